#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "kplatform.h"
#include "windows.h"

namespace kplat {
namespace {

int64_t realNow(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Clock {
  double scale = 1.0;
  int64_t originWall = 0;  // real wall clock at the origin (us)
  int64_t originBoot = 0;  // real time since boot at the origin (us)
  Clock() {
    if (const char *s = getenv("K_CLOCK_SCALE")) {
      double v = strtod(s, nullptr);
      if (v > 0 && std::isfinite(v)) scale = v;
    }
    int64_t wall = realNow(CLOCK_REALTIME), boot = realNow(CLOCK_BOOTTIME);
    originWall = wall;
    if (const char *o = getenv("K_CLOCK_ORIGIN")) {
      double v = strtod(o, nullptr);
      if (v > 0) originWall = int64_t(v * 1e6);
    }
    originBoot = boot - (wall - originWall);
  }
  int64_t scaled(int64_t realSinceOrigin) const {
    return scale == 1.0 ? realSinceOrigin : int64_t(double(realSinceOrigin) * scale);
  }
};

const Clock &clock() {
  static Clock c;
  return c;
}

}  // namespace

double clockScale() { return clock().scale; }

int64_t nowMicros() {
  const Clock &c = clock();
  return c.originWall + c.scaled(realNow(CLOCK_REALTIME) - c.originWall);
}

uint64_t uptimeMillis() {
  const Clock &c = clock();
  int64_t boot = realNow(CLOCK_BOOTTIME);
  return uint64_t(c.originBoot + c.scaled(boot - c.originBoot)) / 1000;
}

int64_t realMicros(int64_t scaledMicros) {
  double s = clock().scale;
  return s == 1.0 ? scaledMicros : int64_t(double(scaledMicros) / s);
}

std::time_t nowSeconds() { return std::time_t(nowMicros() / 1000000); }

void sleepMillis(uint32_t scaledMs) {
  std::this_thread::sleep_for(std::chrono::microseconds(realMicros(int64_t(scaledMs) * 1000)));
}

}  // namespace kplat

using namespace kplat;

namespace {
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta = 116444736000000000LL;

void toSystemTime(const std::tm &tm, int ms, LPSYSTEMTIME st) {
  st->wYear = WORD(tm.tm_year + 1900);
  st->wMonth = WORD(tm.tm_mon + 1);
  st->wDayOfWeek = WORD(tm.tm_wday);
  st->wDay = WORD(tm.tm_mday);
  st->wHour = WORD(tm.tm_hour);
  st->wMinute = WORD(tm.tm_min);
  st->wSecond = WORD(tm.tm_sec);
  st->wMilliseconds = WORD(ms);
}
}  // namespace

extern "C" {

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  sleepMillis(ms);
}

ULONGLONG GetTickCount64(void) { return uptimeMillis(); }
DWORD GetTickCount(void) { return DWORD(uptimeMillis()); }

void GetLocalTime(LPSYSTEMTIME st) {
  int64_t us = nowMicros();
  std::time_t t = std::time_t(us / 1000000);
  std::tm tm;
  localtime_r(&t, &tm);
  toSystemTime(tm, int((us / 1000) % 1000), st);
}

void GetSystemTime(LPSYSTEMTIME st) {
  int64_t us = nowMicros();
  std::time_t t = std::time_t(us / 1000000);
  std::tm tm;
  gmtime_r(&t, &tm);
  toSystemTime(tm, int((us / 1000) % 1000), st);
}

void GetSystemTimeAsFileTime(LPFILETIME ft) {
  uint64_t v = uint64_t(nowMicros() * 10 + kEpochDelta);
  ft->dwLowDateTime = DWORD(v);
  ft->dwHighDateTime = DWORD(v >> 32);
}

BOOL FileTimeToSystemTime(const FILETIME *ft, LPSYSTEMTIME st) {
  uint64_t v = (uint64_t(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
  int64_t us = (int64_t(v) - kEpochDelta) / 10;
  std::time_t t = std::time_t(us >= 0 ? us / 1000000 : (us - 999999) / 1000000);
  std::tm tm;
  if (!gmtime_r(&t, &tm)) return FALSE;
  toSystemTime(tm, int(((us / 1000) % 1000 + 1000) % 1000), st);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME *st, LPFILETIME ft) {
  std::tm tm{};
  tm.tm_year = st->wYear - 1900;
  tm.tm_mon = st->wMonth - 1;
  tm.tm_mday = st->wDay;
  tm.tm_hour = st->wHour;
  tm.tm_min = st->wMinute;
  tm.tm_sec = st->wSecond;
  if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::time_t t = timegm(&tm);
  uint64_t v = uint64_t((int64_t(t) * 1000 + st->wMilliseconds) * 10000 + kEpochDelta);
  ft->dwLowDateTime = DWORD(v);
  ft->dwHighDateTime = DWORD(v >> 32);
  return TRUE;
}

static int64_t localOffset100ns(int64_t utcSeconds) {
  std::time_t t = std::time_t(utcSeconds);
  std::tm tm;
  localtime_r(&t, &tm);
  return int64_t(tm.tm_gmtoff) * 10000000;
}

BOOL FileTimeToLocalFileTime(const FILETIME *ft, LPFILETIME local) {
  int64_t v = int64_t((uint64_t(ft->dwHighDateTime) << 32) | ft->dwLowDateTime);
  v += localOffset100ns((v - kEpochDelta) / 10000000);
  local->dwLowDateTime = DWORD(uint64_t(v));
  local->dwHighDateTime = DWORD(uint64_t(v) >> 32);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME *local, LPFILETIME ft) {
  int64_t v = int64_t((uint64_t(local->dwHighDateTime) << 32) | local->dwLowDateTime);
  v -= localOffset100ns((v - kEpochDelta) / 10000000);
  ft->dwLowDateTime = DWORD(uint64_t(v));
  ft->dwHighDateTime = DWORD(uint64_t(v) >> 32);
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *count) {
  count->QuadPart = int64_t(uptimeMillis()) * 1000 + (nowMicros() % 1000);
  return TRUE;
}
BOOL QueryPerformanceFrequency(LARGE_INTEGER *freq) {
  freq->QuadPart = 1000000;
  return TRUE;
}

}  // extern "C"
