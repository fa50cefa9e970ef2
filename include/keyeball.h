// Host-side wrapper of the DIZOZEV statistical ratio gauge: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum EyeBallDispid {
  kEyeMinValue = 1, kEyeMaxValue, kEyeValue, kEyeMean, kEyeSigma, kEyeQSum, kEyeMargin, kEyeSetMaxMinValues,
  kEyeSetValues, kEyeSetToolTipText, kEyeSetShowToolTip, kEyeSetShowAlternateCursor
};

class CEyeBall : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_DIZOZEV); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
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
    InvokeHelper(kEyeSetMaxMinValues, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, dMax, dMin);
  }
  void SetValues(double value, double mean, double sigma, double qsum) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    InvokeHelper(kEyeSetValues, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, value, mean, sigma, qsum);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kEyeSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kEyeSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kEyeSetShowAlternateCursor, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }

 private:
  double getDouble(DISPID id) {
    double v = 0;
    GetProperty(id, VT_R8, &v);
    return v;
  }
};
