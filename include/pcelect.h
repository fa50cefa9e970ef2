// Serialises the master election of the agents that share one Client Data
// Path: "ELECTION.LCK" in that folder, held open without sharing.
#pragma once
#include <windows.h>

#define PC_ELECTION_LOCK_NAME "ELECTION.LCK"
// How long a node waits for the lock before it goes on without it.
#define PC_ELECTION_LOCK_WAIT_MS 60000u

class CPcElectionLock {
 public:
  CPcElectionLock() : m_hFile(INVALID_HANDLE_VALUE) {}
  ~CPcElectionLock() { release(); }

  // 1 when held; 0 when another holder kept it for waitMs, or when the
  // file cannot be opened at all (then at once).
  int acquire(const char *cdp, DWORD waitMs = PC_ELECTION_LOCK_WAIT_MS);
  void release();
  int held() const { return m_hFile != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_hFile;

  CPcElectionLock(const CPcElectionLock &) = delete;
  CPcElectionLock &operator=(const CPcElectionLock &) = delete;
};
