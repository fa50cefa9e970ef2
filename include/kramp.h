// Host-side wrapper of the ZARU ramp gauge: creates it by class identifier (or
// binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum RampDispid {
  kRampMinValue = 1, kRampMaxValue, kRampMeanValue, kRampValue, kRampMinMultiplier, kRampMaxMultiplier, kRampSigma,
  kRampMode, kRampPeakValue, kRampUpdateMax, kRampSetMultipliers, kRampSetToolTipText, kRampSetShowToolTip,
  kRampConfigure, kRampUpdate, kRampSetShowAlternateCursor,
  kRampAboutBox = -552
};

class CRamp : public CKGaugeWnd<K_GAUGE_BASE_ZARU> {
 public:
  double GetMinValue() { return getDouble(kRampMinValue); }
  void SetMinValue(double v) { SetProperty(kRampMinValue, VT_R8, v); }
  double GetMaxValue() { return getDouble(kRampMaxValue); }
  void SetMaxValue(double v) { SetProperty(kRampMaxValue, VT_R8, v); }
  double GetMeanValue() { return getDouble(kRampMeanValue); }
  void SetMeanValue(double v) { SetProperty(kRampMeanValue, VT_R8, v); }
  double GetValue() { return getDouble(kRampValue); }
  void SetValue(double v) { SetProperty(kRampValue, VT_R8, v); }
  double GetMinMultiplier() { return getDouble(kRampMinMultiplier); }
  void SetMinMultiplier(double v) { SetProperty(kRampMinMultiplier, VT_R8, v); }
  double GetMaxMultiplier() { return getDouble(kRampMaxMultiplier); }
  void SetMaxMultiplier(double v) { SetProperty(kRampMaxMultiplier, VT_R8, v); }
  double GetSigma() { return getDouble(kRampSigma); }
  void SetSigma(double v) { SetProperty(kRampSigma, VT_R8, v); }
  long GetMode() { return getLong(kRampMode); }
  void SetMode(long v) { SetProperty(kRampMode, VT_I4, v); }
  double GetPeakValue() { return getDouble(kRampPeakValue); }
  void SetPeakValue(double v) { SetProperty(kRampPeakValue, VT_R8, v); }
  void UpdateMax(double value, double mean, double max) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8;
    call(kRampUpdateMax, parms, value, mean, max);
  }
  void SetMultipliers(double minMultiplier, double maxMultiplier) {
    static BYTE parms[] = VTS_R8 VTS_R8;
    call(kRampSetMultipliers, parms, minMultiplier, maxMultiplier);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kRampSetToolTipText, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kRampSetShowToolTip, parms, show);
  }
  void Configure(double minValue, double maxValue, long mode) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_I4;
    call(kRampConfigure, parms, minValue, maxValue, mode);
  }
  void Update(double value, double peak, double mean, double sigma) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    call(kRampUpdate, parms, value, peak, mean, sigma);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kRampSetShowAlternateCursor, parms, show);
  }
  void AboutBox() { call(kRampAboutBox, nullptr); }
};
