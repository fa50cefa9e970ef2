// The agent's own CPU and network trend and its boot history: a sampling
// thread takes one trend sample at every whole minute, keeps the last 60,
// rewrites the node's network statistics file (stem + ".NET") with the
// newest and keeps the reboot history file (stem + ".TRN").
#pragma once
#include <windows.h>

#include "objlist.h"
#include "pcfileio.h"
#include "pcperf.h"
#include "zdlists.h"

class CPcRebootData {
 public:
  virtual ~CPcRebootData() {}
  LONG startTime() const { return m_lStartTime; }
  LONG endTime() const { return m_lEndTime; }
  LONG &startTime() { return m_lStartTime; }
  LONG &endTime() { return m_lEndTime; }
  void setStartTime(LONG t) { m_lStartTime = t; }
  void setEndTime(LONG t) { m_lEndTime = t; }

 protected:
  LONG m_lStartTime = 0, m_lEndTime = 0;
};

class CPcRebootDatas : public CZdTypedList<CPcRebootData> {};

// A list of heap trend samples that deletes them.
class CPcTrendDatas : public CZdOwningList<CPcTrendData> {};

// Record version of both files.
#define PC_TREND_VERSION 256
// Size of one record of the reboot file and of the statistics file.
#define PC_REBOOT_RECORD_SIZE 10
#define PC_TREND_RECORD_SIZE 28
// Samples kept in memory.
#define PC_TREND_SAMPLES 60

class CPcTrends {
 public:
  CPcTrends();
  virtual ~CPcTrends();

  // 1 when the sampling thread runs; 0 when the reboot history could not be
  // updated (no thread) or the thread could not start.
  int init(const char *stem);
  void stop();
  // Appends one heap record per boot, oldest first (the caller deletes
  // them); the last one ends now.  1 when the file was read to its end.
  int rebootData(CPcRebootDatas &out);
  // The sample list, oldest first; the sampler changes it under trendLock.
  CObjList &trends() { return m_trends; }
  CRITICAL_SECTION &trendLock() { return m_lock; }
  // Heap copies of the samples, oldest first, taken under the lock; returns
  // their number.
  int copyTrends(CPcTrendDatas &out);
  CPcFileIOBase *rebootFile() { return m_pRebootFile; }
  const char *rebootFileName() const { return m_pszRebootName; }
  CPcFileIOBase *netStatsFile() { return m_pNetStatsFile; }
  const char *netStatsName() const { return m_pszNetStatsName; }
  void poll() {}

  // Readers of other nodes' statistics files: wait for canAccess, then
  // stopTrending, read, startTrending.
  static void stopTrending();
  static void startTrending();
  static int canAccess();

  // 0 on success, non-zero at the first failing step; a read fails on a
  // version other than 256.
  static int writeTrendRecord(CPcFileIOBase &file, CPcTrendData &data);
  static int readTrendRecord(CPcFileIOBase &file, CPcTrendData &data);
  static int writeRebootRecord(CPcFileIOBase &file, CPcRebootData &data);
  static int readRebootRecord(CPcFileIOBase &file, CPcRebootData &data);

 protected:
  int updateReboot();
  void performTrending();
  // Writes one record to the statistics file when it is usable, retrying the
  // open; clears the usable flag when every attempt failed.
  void writeNetStats(CPcTrendData &data);
  static DWORD WINAPI threadMain(LPVOID self);

  CPcTrendDatas m_trends;
  CRITICAL_SECTION m_lock;
  CPcTrend *m_pTrend;
  CPcFileIOBase *m_pRebootFile;
  char *m_pszRebootName;
  CPcFileIOBase *m_pNetStatsFile;
  char *m_pszNetStatsName;
  int m_fNetStatsUsable;
  volatile LONG m_fStop;
  volatile LONG m_fEnded;
  LONG m_lLastAttempt;
  HANDLE m_hThread;

  static volatile LONG m_fWait;
  static volatile LONG m_fCanAccess;

 private:
  CPcTrends(const CPcTrends &) = delete;
  CPcTrends &operator=(const CPcTrends &) = delete;
};
