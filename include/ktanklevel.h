// Host-side wrapper of the TANKLEVEL storage tank gauge: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum TankLevelDispid {
  kTankMinValue = 1, kTankMaxValue, kTankValue, kTankShowFree, kTankShowText, kTankUpdate, kTankSetToolTipText,
  kTankSetShowToolTip
};

class CTankLevel : public CKGaugeWnd<K_GAUGE_BASE_TANKLEVEL> {
 public:
  double GetMinValue() { return getDouble(kTankMinValue); }
  void SetMinValue(double v) { SetProperty(kTankMinValue, VT_R8, v); }
  double GetMaxValue() { return getDouble(kTankMaxValue); }
  void SetMaxValue(double v) { SetProperty(kTankMaxValue, VT_R8, v); }
  double GetValue() { return getDouble(kTankValue); }
  void SetValue(double v) { SetProperty(kTankValue, VT_R8, v); }
  BOOL GetShowFree() { return getBool(kTankShowFree); }
  void SetShowFree(BOOL v) { SetProperty(kTankShowFree, VT_BOOL, v); }
  BOOL GetShowText() { return getBool(kTankShowText); }
  void SetShowText(BOOL v) { SetProperty(kTankShowText, VT_BOOL, v); }
  void Update(double minValue, double value, double maxValue) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8;
    call(kTankUpdate, parms, minValue, value, maxValue);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kTankSetToolTipText, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kTankSetShowToolTip, parms, show);
  }
};
