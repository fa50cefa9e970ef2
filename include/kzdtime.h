// Server times and numbers as times and display text.
#pragma once
#include <afx.h>

class CKTime {
 public:
  CKTime() {}
  ~CKTime() {}

  // "year:month:day:hour:minute:second" as local time; 1 January 1970
  // local time unless all six parts are there.
  static CTime GetOracleCTime(CString text);
  static CTime GetTTimeCTime(long seconds);
  // Total hours, minutes and seconds: "hh:mm:ss", hours not split into days.
  static CString GetDurationInDHMS(long seconds);
  static long GetTotalDurationDays(long seconds) { return (seconds / 3600) / 24; }
  static long GetTotalDurationHours(long seconds) { return seconds / 3600; }
  static long GetTotalDurationMinutes(long seconds) { return seconds / 60; }
  static long GetTotalDurationSeconds(long seconds) { return seconds; }
  static CString GetTimeInAMPM(CTime time) { return time.Format("%I:%M:%S %p"); }
  static CString GetTimeInAMPMNoSec(CTime time) { return time.Format("%I:%M %p"); }
  static CString GetTimeIn24(CTime time) { return time.Format("%X"); }
};

class CKString {
 public:
  CKString() {}
  ~CKString() {}

  static CString GetString(double value);      // "%1.01f"
  static CString GetString(const char *text);  // a copy; null gives ""
  static CString GetString(int value);         // "%d"
};
