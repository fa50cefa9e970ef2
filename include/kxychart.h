// Host-side wrapper of the XYCHART time-to-failure chart: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum XychartDispid {
  kXyFailureRate = 1, kXyTimeAxis, kXyTimeToFail, kXyMaxTime, kXyMinTime, kXyRedAlertTime, kXyFailureCount,
  kXyShowHatchMarks, kXySetShowToolTip, kXySetToolTipText, kXyUpdate, kXyInvalidate, kXySetFailureTime
};

class CXychart : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_XYCHART); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  double GetFailureRate() {
    double v = 0;
    GetProperty(kXyFailureRate, VT_R8, &v);
    return v;
  }
  void SetFailureRate(double v) { SetProperty(kXyFailureRate, VT_R8, v); }
  // TimeAxis, TimeToFail, MaxTime, MinTime, RedAlertTime and FailureCount.
  long GetLong(XychartDispid id) {
    long v = 0;
    GetProperty(id, VT_I4, &v);
    return v;
  }
  void SetLong(XychartDispid id, long v) { SetProperty(id, VT_I4, v); }
  long GetTimeAxis() { return GetLong(kXyTimeAxis); }
  void SetTimeAxis(long v) { SetLong(kXyTimeAxis, v); }
  long GetTimeToFail() { return GetLong(kXyTimeToFail); }
  void SetTimeToFail(long v) { SetLong(kXyTimeToFail, v); }
  long GetMaxTime() { return GetLong(kXyMaxTime); }
  void SetMaxTime(long v) { SetLong(kXyMaxTime, v); }
  long GetMinTime() { return GetLong(kXyMinTime); }
  void SetMinTime(long v) { SetLong(kXyMinTime, v); }
  long GetRedAlertTime() { return GetLong(kXyRedAlertTime); }
  void SetRedAlertTime(long v) { SetLong(kXyRedAlertTime, v); }
  long GetFailureCount() { return GetLong(kXyFailureCount); }
  void SetFailureCount(long v) { SetLong(kXyFailureCount, v); }
  BOOL GetShowHatchMarks() {
    BOOL v = FALSE;
    GetProperty(kXyShowHatchMarks, VT_BOOL, &v);
    return v;
  }
  void SetShowHatchMarks(BOOL v) { SetProperty(kXyShowHatchMarks, VT_BOOL, v); }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kXySetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kXySetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void Update(long timeToFail, double failureRate) {
    static BYTE parms[] = VTS_I4 VTS_R8;
    InvokeHelper(kXyUpdate, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, timeToFail, failureRate);
  }
  void Invalidate() { InvokeHelper(kXyInvalidate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
  BOOL SetFailureTime(long index, long time, long type) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    BOOL result = FALSE;
    InvokeHelper(kXySetFailureTime, DISPATCH_METHOD, VT_BOOL, &result, parms, index, time, type);
    return result;
  }
};
