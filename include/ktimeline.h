// Host-side wrapper of the RIDAZUZE replay timeline: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum TimelineDispid {
  kTimelineCursorIndex = 1, kTimelineDefaultPointStyle, kTimelineSetShowAlternateCursor, kTimelineSetShowToolTip,
  kTimelineSetToolTipText, kTimelineInvalidate, kTimelineSetPointCount, kTimelineGetPoint, kTimelineSetPoint,
  kTimelineSetPointGrow, kTimelineGetUpperBound, kTimelineGetPointCount, kTimelineCenterCursorInViewPort,
  kTimelineSetStyle, kTimelineGetStyle, kTimelineSetPointStyle, kTimelineGetPointStyle, kTimelineSetTimeSpan,
  kTimelineGetTimeSpan, kTimelineGetTimePerViewPortPixel
};
// The timeline's own event: CursorIndexChanged (long index, double value, long time).
enum { kTimelineEventCursorIndexChanged = 1 };

class CTimeline : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_RIDAZUZE); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  long GetCursorIndex() { return getLong(kTimelineCursorIndex); }
  void SetCursorIndex(long v) { SetProperty(kTimelineCursorIndex, VT_I4, v); }
  long GetDefaultPointStyle() { return getLong(kTimelineDefaultPointStyle); }
  void SetDefaultPointStyle(long v) { SetProperty(kTimelineDefaultPointStyle, VT_I4, v); }
  void SetShowAlternateCursor(BOOL show) { call(kTimelineSetShowAlternateCursor, VTS_BOOL, show); }
  void SetShowToolTip(BOOL show) { call(kTimelineSetShowToolTip, VTS_BOOL, show); }
  void SetToolTipText(LPCSTR text) { call(kTimelineSetToolTipText, VTS_BSTR, text); }
  // Rebuilds the tool tip and repaints the control.
  void Invalidate() { InvokeHelper(kTimelineInvalidate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
  BOOL SetPointCount(long count) { return callBool(kTimelineSetPointCount, VTS_I4, count); }
  BOOL GetPoint(long index, double *value, long *time) {
    return callBool(kTimelineGetPoint, VTS_I4 VTS_PR8 VTS_PI4, index, value, time);
  }
  BOOL SetPoint(long index, double value, long time) {
    return callBool(kTimelineSetPoint, VTS_I4 VTS_R8 VTS_I4, index, value, time);
  }
  BOOL SetPointGrow(long index, double value, long time) {
    return callBool(kTimelineSetPointGrow, VTS_I4 VTS_R8 VTS_I4, index, value, time);
  }
  long GetUpperBound() { return callLong(kTimelineGetUpperBound); }
  long GetPointCount() { return callLong(kTimelineGetPointCount); }
  void CenterCursorInViewPort() {
    InvokeHelper(kTimelineCenterCursorInViewPort, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  }
  void SetStyle(long style) { call(kTimelineSetStyle, VTS_I4, style); }
  long GetStyle() { return callLong(kTimelineGetStyle); }
  BOOL SetPointStyle(long index, long style) { return callBool(kTimelineSetPointStyle, VTS_I4 VTS_I4, index, style); }
  BOOL GetPointStyle(long index, long *style) { return callBool(kTimelineGetPointStyle, VTS_I4 VTS_PI4, index, style); }
  void SetTimeSpan(long start, long end) { call(kTimelineSetTimeSpan, VTS_I4 VTS_I4, start, end); }
  void GetTimeSpan(long *start, long *end) { call(kTimelineGetTimeSpan, VTS_PI4 VTS_PI4, start, end); }
  double GetTimePerViewPortPixel() {
    double v = 0;
    InvokeHelper(kTimelineGetTimePerViewPortPixel, DISPATCH_METHOD, VT_R8, &v, nullptr);
    return v;
  }

 private:
  long getLong(DISPID id) {
    LONG v = 0;
    GetProperty(id, VT_I4, &v);
    return v;
  }
  template <class... A>
  void call(DISPID id, const char *parms, A &&...args) {
    InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE *>(parms),
                 std::forward<A>(args)...);
  }
  template <class... A>
  BOOL callBool(DISPID id, const char *parms, A &&...args) {
    BOOL r = FALSE;
    InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &r, reinterpret_cast<const BYTE *>(parms), std::forward<A>(args)...);
    return r;
  }
  long callLong(DISPID id) {
    LONG r = 0;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &r, nullptr);
    return r;
  }
};
