// Host-side wrapper of the TRENDLINE trend graph: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum TrendlineDispid {
  kTrendlineMean = 1, kTrendlineSigma, kTrendlineCurIdx, kTrendlineCurTime, kTrendlineCurValue, kTrendlineMaxIdx,
  kTrendlineMult, kTrendlineMaxValue, kTrendlineSetPair, kTrendlineInvalidate, kTrendlineSetShowToolTip,
  kTrendlineSetToolTipText, kTrendlineConfigure, kTrendlineSetShowAlternateCursor,
  kTrendlineBackColor = -501, kTrendlineAboutBox = -552
};

// The message that opens the control's "Data Point Details" list.
#define WM_TRENDLINE_DETAILS (WM_USER + 1000)

class CTrendline : public CKGaugeWnd<K_GAUGE_BASE_TRENDLINE> {
 public:
  double GetMean() { return getDouble(kTrendlineMean); }
  void SetMean(double v) { SetProperty(kTrendlineMean, VT_R8, v); }
  double GetSigma() { return getDouble(kTrendlineSigma); }
  void SetSigma(double v) { SetProperty(kTrendlineSigma, VT_R8, v); }
  long GetCurIdx() { return getLong(kTrendlineCurIdx); }
  void SetCurIdx(long v) { SetProperty(kTrendlineCurIdx, VT_I4, v); }
  long GetCurTime() { return getLong(kTrendlineCurTime); }
  void SetCurTime(long v) { SetProperty(kTrendlineCurTime, VT_I4, v); }
  double GetCurValue() { return getDouble(kTrendlineCurValue); }
  void SetCurValue(double v) { SetProperty(kTrendlineCurValue, VT_R8, v); }
  long GetMaxIdx() { return getLong(kTrendlineMaxIdx); }
  void SetMaxIdx(long v) { SetProperty(kTrendlineMaxIdx, VT_I4, v); }
  double GetMult() { return getDouble(kTrendlineMult); }
  void SetMult(double v) { SetProperty(kTrendlineMult, VT_R8, v); }
  double GetMaxValue() { return getDouble(kTrendlineMaxValue); }
  void SetMaxValue(double v) { SetProperty(kTrendlineMaxValue, VT_R8, v); }
  void SetPair(long index, double value, long time) {
    static BYTE parms[] = VTS_I4 VTS_R8 VTS_I4;
    call(kTrendlineSetPair, parms, index, value, time);
  }
  // Repaints the control.
  void Invalidate() { call(kTrendlineInvalidate, nullptr); }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kTrendlineSetShowToolTip, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kTrendlineSetToolTipText, parms, text);
  }
  void Configure(long count, double mean, double sigma, double maxValue, double mult) {
    static BYTE parms[] = VTS_I4 VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    call(kTrendlineConfigure, parms, count, mean, sigma, maxValue, mult);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kTrendlineSetShowAlternateCursor, parms, show);
  }
  OLE_COLOR GetBackColor() {
    OLE_COLOR v = 0;
    GetProperty(kTrendlineBackColor, VT_COLOR, &v);
    return v;
  }
  void SetBackColor(OLE_COLOR v) { SetProperty(kTrendlineBackColor, VT_COLOR, v); }
  void AboutBox() { call(kTrendlineAboutBox, nullptr); }
};
