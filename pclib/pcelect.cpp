// The election lock file.
#include "pcelect.h"

#include <string>

int CPcElectionLock::acquire(const char *cdp, DWORD waitMs) {
  release();
  if (!cdp) return 0;
  std::string path = cdp;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += PC_ELECTION_LOCK_NAME;
  ULONGLONG deadline = GetTickCount64() + waitMs;
  for (;;) {
    m_hFile = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile != INVALID_HANDLE_VALUE) return 1;
    if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount64() >= deadline) return 0;
    Sleep(100);
  }
}

void CPcElectionLock::release() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
}
