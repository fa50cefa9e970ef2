// Host-side wrapper of the TANKLEVEL storage tank gauge: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum TankLevelDispid {
  kTankMinValue = 1, kTankMaxValue, kTankValue, kTankShowFree, kTankShowText, kTankUpdate, kTankSetToolTipText,
  kTankSetShowToolTip
};

class CTankLevel : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_TANKLEVEL); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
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
    InvokeHelper(kTankUpdate, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, minValue, value, maxValue);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kTankSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kTankSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }

 private:
  double getDouble(DISPID id) {
    double v = 0;
    GetProperty(id, VT_R8, &v);
    return v;
  }
  BOOL getBool(DISPID id) {
    BOOL v = FALSE;
    GetProperty(id, VT_BOOL, &v);
    return v;
  }
};
