// Server times and numbers as times and display text.
#include "kzdtime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
// atoi's reading (leading blanks, sign, digits up to the first other
// character, 0 when none), held to the int range instead of overflowing.
int number(const char *s) {
  errno = 0;
  long v = strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}
}  // namespace

CTime CKTime::GetOracleCTime(CString text) {
  int v[6] = {1970, 1, 1, 0, 0, 0};
  const char *s = text;
  const char *part[6] = {};
  bool all = *s != 0;
  for (int i = 0; all && i < 5; ++i) {
    part[i] = s;
    const char *colon = strchr(s, ':');
    if (!colon || !colon[1]) all = false;
    else s = colon + 1;
  }
  if (all) {
    part[5] = s;
    // Each of the first five parts ends at its colon: copy it out to convert.
    for (int i = 0; i < 6; ++i) {
      const char *end = i < 5 ? strchr(part[i], ':') : part[i] + strlen(part[i]);
      CString piece(part[i], int(end - part[i]));
      v[i] = number(piece);
    }
  }
  if (v[0] < 1970) v[0] = 1970;
  if (v[1] < 1) v[1] = 1;
  if (v[2] < 1) v[2] = 1;

  struct tm tm;
  memset(&tm, 0, sizeof tm);
  tm.tm_year = v[0] - 1900;
  tm.tm_mon = v[1] - 1;
  tm.tm_mday = v[2];
  tm.tm_hour = v[3];
  tm.tm_min = v[4];
  tm.tm_sec = v[5];
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  if (t == time_t(-1)) return CTime(time_t(0));
  return CTime(t);
}

CTime CKTime::GetTTimeCTime(long seconds) { return CTime(time_t(seconds)); }

CString CKTime::GetDurationInDHMS(long seconds) {
  long hours = seconds / 3600;
  long minutes = seconds / 60 - hours * 60;
  long secs = seconds - (hours * 60 + minutes) * 60;
  CString text;
  text.Format("%02ld:%02ld:%02ld", hours, minutes, secs);
  return text;
}

CString CKString::GetString(double value) {
  CString text;
  text.Format("%1.01f", value);
  return text;
}

CString CKString::GetString(const char *text) { return text ? CString(text) : CString(); }

CString CKString::GetString(int value) {
  CString text;
  text.Format("%d", value);
  return text;
}
