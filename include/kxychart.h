// Host-side wrapper of the XYCHART time-to-failure chart: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum XychartDispid {
  kXyFailureRate = 1, kXyTimeAxis, kXyTimeToFail, kXyMaxTime, kXyMinTime, kXyRedAlertTime, kXyFailureCount,
  kXyShowHatchMarks, kXySetShowToolTip, kXySetToolTipText, kXyUpdate, kXyInvalidate, kXySetFailureTime
};

class CXychart : public CKGaugeWnd<K_GAUGE_BASE_XYCHART> {
 public:
  double GetFailureRate() { return getDouble(kXyFailureRate); }
  void SetFailureRate(double v) { SetProperty(kXyFailureRate, VT_R8, v); }
  // TimeAxis, TimeToFail, MaxTime, MinTime, RedAlertTime and FailureCount.
  long GetLong(XychartDispid id) { return getLong(id); }
  void SetLong(XychartDispid id, long v) { SetProperty(id, VT_I4, v); }
  long GetTimeAxis() { return getLong(kXyTimeAxis); }
  void SetTimeAxis(long v) { SetLong(kXyTimeAxis, v); }
  long GetTimeToFail() { return getLong(kXyTimeToFail); }
  void SetTimeToFail(long v) { SetLong(kXyTimeToFail, v); }
  long GetMaxTime() { return getLong(kXyMaxTime); }
  void SetMaxTime(long v) { SetLong(kXyMaxTime, v); }
  long GetMinTime() { return getLong(kXyMinTime); }
  void SetMinTime(long v) { SetLong(kXyMinTime, v); }
  long GetRedAlertTime() { return getLong(kXyRedAlertTime); }
  void SetRedAlertTime(long v) { SetLong(kXyRedAlertTime, v); }
  long GetFailureCount() { return getLong(kXyFailureCount); }
  void SetFailureCount(long v) { SetLong(kXyFailureCount, v); }
  BOOL GetShowHatchMarks() { return getBool(kXyShowHatchMarks); }
  void SetShowHatchMarks(BOOL v) { SetProperty(kXyShowHatchMarks, VT_BOOL, v); }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kXySetShowToolTip, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kXySetToolTipText, parms, text);
  }
  void Update(long timeToFail, double failureRate) {
    static BYTE parms[] = VTS_I4 VTS_R8;
    call(kXyUpdate, parms, timeToFail, failureRate);
  }
  void Invalidate() { call(kXyInvalidate, nullptr); }
  BOOL SetFailureTime(long index, long time, long type) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    return callBool(kXySetFailureTime, parms, index, time, type);
  }
};
