#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "kplatform.h"

namespace {

DWORD addMany(LPVOID p) {
  auto *n = static_cast<LONG *>(p);
  for (int i = 0; i < 10000; ++i) InterlockedIncrement(n);
  return 7;
}

TEST(KernelSync, ThreadsEventsAndExitCodes) {
  LONG n = 0;
  HANDLE t[4];
  for (auto &h : t) {
    h = CreateThread(nullptr, 0, addMany, &n, 0, nullptr);
    ASSERT_NE(h, nullptr);
  }
  EXPECT_EQ(WaitForMultipleObjects(4, t, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(n, 40000);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t[0], &code));
  EXPECT_EQ(code, 7u);
  for (auto h : t) EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(t[0]));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(ev, 10), (DWORD)WAIT_TIMEOUT);
  SetEvent(ev);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), (DWORD)WAIT_TIMEOUT);  // auto-reset
  CloseHandle(ev);
}

TEST(KernelSync, ThreadIdIsReportedAndSuspendedThreadWaits) {
  LONG n = 0;
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, addMany, &n, CREATE_SUSPENDED, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(h, 50), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(n, 0);
  ResumeThread(h);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(n, 10000);
  CloseHandle(h);
}

TEST(KernelSync, CriticalSectionIsRecursive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(KernelSync, InterlockedCompareExchangeReturnsOld) {
  LONG v = 5;
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 4), 5);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 9, 5), 5);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedExchange(&v, 1), 9);
}

TEST(KernelTime, FileTimeRoundTripAndEpoch) {
  SYSTEMTIME st{1970, 1, 4, 1, 0, 0, 0, 0}, back{};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 116444736000000000ULL);
  SYSTEMTIME s2{2026, 12, 0, 26, 13, 45, 30, 250};
  ASSERT_TRUE(SystemTimeToFileTime(&s2, &ft));
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2026);
  EXPECT_EQ(back.wDay, 26);
  EXPECT_EQ(back.wDayOfWeek, 6);  // a Saturday
  EXPECT_EQ(back.wSecond, 30);
  EXPECT_EQ(back.wMilliseconds, 250);
  SYSTEMTIME bad{2026, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(KernelTime, TickCountAdvances) {
  ULONGLONG a = GetTickCount64();
  Sleep(20);
  ULONGLONG b = GetTickCount64();
  EXPECT_GE(b - a, 15u);
}

}  // namespace
