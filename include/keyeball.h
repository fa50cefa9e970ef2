// Host-side wrapper of the DIZOZEV statistical ratio gauge: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum EyeBallDispid {
  kEyeMinValue = 1, kEyeMaxValue, kEyeValue, kEyeMean, kEyeSigma, kEyeQSum, kEyeMargin, kEyeSetMaxMinValues,
  kEyeSetValues, kEyeSetToolTipText, kEyeSetShowToolTip, kEyeSetShowAlternateCursor
};

class CEyeBall : public CKGaugeWnd<K_GAUGE_BASE_DIZOZEV> {
 public:
  double GetMinValue() { return getDouble(kEyeMinValue); }
  void SetMinValue(double v) { SetProperty(kEyeMinValue, VT_R8, v); }
  double GetMaxValue() { return getDouble(kEyeMaxValue); }
  void SetMaxValue(double v) { SetProperty(kEyeMaxValue, VT_R8, v); }
  double GetValue() { return getDouble(kEyeValue); }
  void SetValue(double v) { SetProperty(kEyeValue, VT_R8, v); }
  double GetMean() { return getDouble(kEyeMean); }
  void SetMean(double v) { SetProperty(kEyeMean, VT_R8, v); }
  double GetSigma() { return getDouble(kEyeSigma); }
  void SetSigma(double v) { SetProperty(kEyeSigma, VT_R8, v); }
  double GetQSum() { return getDouble(kEyeQSum); }
  void SetQSum(double v) { SetProperty(kEyeQSum, VT_R8, v); }
  CString GetMargin() {
    CString s;
    GetProperty(kEyeMargin, VT_BSTR, &s);
    return s;
  }
  void SetMargin(LPCSTR s) { SetProperty(kEyeMargin, VT_BSTR, s); }
  void SetMaxMinValues(double dMax, double dMin) {
    static BYTE parms[] = VTS_R8 VTS_R8;
    call(kEyeSetMaxMinValues, parms, dMax, dMin);
  }
  void SetValues(double value, double mean, double sigma, double qsum) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    call(kEyeSetValues, parms, value, mean, sigma, qsum);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kEyeSetToolTipText, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kEyeSetShowToolTip, parms, show);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kEyeSetShowAlternateCursor, parms, show);
  }
};
