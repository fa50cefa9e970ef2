// CTime and CTimeSpan.
#include <afx.h>
#include <kplatform.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// strftime into a CString; grows the buffer for long results.
CString formatTm(LPCSTR format, const struct tm &tm) {
  if (!format || !*format) return CString();
  std::vector<char> buf(128);
  for (int tries = 0; tries < 8; ++tries) {
    size_t n = std::strftime(buf.data(), buf.size(), format, &tm);
    if (n > 0) return CString(buf.data(), int(n));
    buf.resize(buf.size() * 4);
  }
  return CString();  // formats that give an empty result
}

// 100-ns ticks between 1601-01-01 and 1970-01-01.
const int64_t kFileTimeEpoch = 116444736000000000LL;

}  // namespace

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_timeSpan(time_t(seconds) + 60 * (time_t(minutes) + 60 * (time_t(hours) + 24 * time_t(days)))) {}

CString CTimeSpan::Format(LPCSTR format) const {
  CString out;
  if (!format) return out;
  char num[32];
  for (const char *p = format; *p; ++p) {
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    switch (*++p) {
      case 'D': std::snprintf(num, sizeof num, "%ld", long(GetDays())); out += num; break;
      case 'H': std::snprintf(num, sizeof num, "%02d", GetHours()); out += num; break;
      case 'M': std::snprintf(num, sizeof num, "%02d", GetMinutes()); out += num; break;
      case 'S': std::snprintf(num, sizeof num, "%02d", GetSeconds()); out += num; break;
      case '%': out += '%'; break;
      default: out += '%'; out += *p; break;
    }
  }
  return out;
}

CString CTimeSpan::Format(UINT formatId) const {
  CString f;
  f.LoadString(formatId);
  return Format(static_cast<LPCSTR>(f));
}

CTime CTime::GetCurrentTime() { return CTime(kplat::nowSeconds()); }

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = dst;
  m_time = mktime(&tm);
}

CTime::CTime(const SYSTEMTIME &st, int dst)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst) {}

CTime::CTime(const FILETIME &ft, int) {
  int64_t ticks = int64_t((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  m_time = time_t((ticks - kFileTimeEpoch) / 10000000);
}

struct tm *CTime::GetLocalTm(struct tm *out) const {
  static thread_local struct tm local;
  struct tm *r = out ? out : &local;
  return localtime_r(&m_time, r) ? r : nullptr;
}

struct tm *CTime::GetGmtTm(struct tm *out) const {
  static thread_local struct tm gmt;
  struct tm *r = out ? out : &gmt;
  return gmtime_r(&m_time, r) ? r : nullptr;
}

// Local fields; all zero for a time the C library cannot convert.
static struct tm localFields(const CTime &t) {
  struct tm tm {};
  t.GetLocalTm(&tm);
  return tm;
}

int CTime::GetYear() const { return localFields(*this).tm_year + 1900; }
int CTime::GetMonth() const { return localFields(*this).tm_mon + 1; }
int CTime::GetDay() const { return localFields(*this).tm_mday; }
int CTime::GetHour() const { return localFields(*this).tm_hour; }
int CTime::GetMinute() const { return localFields(*this).tm_min; }
int CTime::GetSecond() const { return localFields(*this).tm_sec; }
int CTime::GetDayOfWeek() const { return localFields(*this).tm_wday + 1; }

BOOL CTime::GetAsSystemTime(SYSTEMTIME &st) const {
  struct tm tm;
  if (!GetLocalTm(&tm)) return FALSE;
  st.wYear = WORD(tm.tm_year + 1900);
  st.wMonth = WORD(tm.tm_mon + 1);
  st.wDayOfWeek = WORD(tm.tm_wday);
  st.wDay = WORD(tm.tm_mday);
  st.wHour = WORD(tm.tm_hour);
  st.wMinute = WORD(tm.tm_min);
  st.wSecond = WORD(tm.tm_sec);
  st.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(LPCSTR format) const {
  struct tm tm;
  if (!GetLocalTm(&tm)) return CString();
  return formatTm(format, tm);
}

CString CTime::FormatGmt(LPCSTR format) const {
  struct tm tm;
  if (!GetGmtTm(&tm)) return CString();
  return formatTm(format, tm);
}

CString CTime::Format(UINT formatId) const {
  CString f;
  f.LoadString(formatId);
  return Format(static_cast<LPCSTR>(f));
}

CString CTime::FormatGmt(UINT formatId) const {
  CString f;
  f.LoadString(formatId);
  return FormatGmt(static_cast<LPCSTR>(f));
}
