// Host-side wrapper of the RIDAZUZE replay timeline: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum TimelineDispid {
  kTimelineCursorIndex = 1, kTimelineDefaultPointStyle, kTimelineSetShowAlternateCursor, kTimelineSetShowToolTip,
  kTimelineSetToolTipText, kTimelineInvalidate, kTimelineSetPointCount, kTimelineGetPoint, kTimelineSetPoint,
  kTimelineSetPointGrow, kTimelineGetUpperBound, kTimelineGetPointCount, kTimelineCenterCursorInViewPort,
  kTimelineSetStyle, kTimelineGetStyle, kTimelineSetPointStyle, kTimelineGetPointStyle, kTimelineSetTimeSpan,
  kTimelineGetTimeSpan, kTimelineGetTimePerViewPortPixel
};
// The timeline's own event: CursorIndexChanged (long index, double value, long time).
enum { kTimelineEventCursorIndexChanged = 1 };

class CTimeline : public CKGaugeWnd<K_GAUGE_BASE_RIDAZUZE> {
 public:
  long GetCursorIndex() { return getLong(kTimelineCursorIndex); }
  void SetCursorIndex(long v) { SetProperty(kTimelineCursorIndex, VT_I4, v); }
  long GetDefaultPointStyle() { return getLong(kTimelineDefaultPointStyle); }
  void SetDefaultPointStyle(long v) { SetProperty(kTimelineDefaultPointStyle, VT_I4, v); }
  void SetShowAlternateCursor(BOOL show) { call(kTimelineSetShowAlternateCursor, parms(VTS_BOOL), show); }
  void SetShowToolTip(BOOL show) { call(kTimelineSetShowToolTip, parms(VTS_BOOL), show); }
  void SetToolTipText(LPCSTR text) { call(kTimelineSetToolTipText, parms(VTS_BSTR), text); }
  // Rebuilds the tool tip and repaints the control.
  void Invalidate() { call(kTimelineInvalidate, nullptr); }
  BOOL SetPointCount(long count) { return callBool(kTimelineSetPointCount, parms(VTS_I4), count); }
  BOOL GetPoint(long index, double *value, long *time) {
    return callBool(kTimelineGetPoint, parms(VTS_I4 VTS_PR8 VTS_PI4), index, value, time);
  }
  BOOL SetPoint(long index, double value, long time) {
    return callBool(kTimelineSetPoint, parms(VTS_I4 VTS_R8 VTS_I4), index, value, time);
  }
  BOOL SetPointGrow(long index, double value, long time) {
    return callBool(kTimelineSetPointGrow, parms(VTS_I4 VTS_R8 VTS_I4), index, value, time);
  }
  long GetUpperBound() { return callLong(kTimelineGetUpperBound); }
  long GetPointCount() { return callLong(kTimelineGetPointCount); }
  void CenterCursorInViewPort() { call(kTimelineCenterCursorInViewPort, nullptr); }
  void SetStyle(long style) { call(kTimelineSetStyle, parms(VTS_I4), style); }
  long GetStyle() { return callLong(kTimelineGetStyle); }
  BOOL SetPointStyle(long index, long style) {
    return callBool(kTimelineSetPointStyle, parms(VTS_I4 VTS_I4), index, style);
  }
  BOOL GetPointStyle(long index, long *style) {
    return callBool(kTimelineGetPointStyle, parms(VTS_I4 VTS_PI4), index, style);
  }
  void SetTimeSpan(long start, long end) { call(kTimelineSetTimeSpan, parms(VTS_I4 VTS_I4), start, end); }
  void GetTimeSpan(long *start, long *end) { call(kTimelineGetTimeSpan, parms(VTS_PI4 VTS_PI4), start, end); }
  double GetTimePerViewPortPixel() {
    double v = 0;
    InvokeHelper(kTimelineGetTimePerViewPortPixel, DISPATCH_METHOD, VT_R8, &v, nullptr);
    return v;
  }

 private:
  static const BYTE *parms(const char *vts) { return reinterpret_cast<const BYTE *>(vts); }
  long callLong(DISPID id) {
    LONG r = 0;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &r, nullptr);
    return r;
  }
};
