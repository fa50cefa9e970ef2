// Host-side wrapper of the DIVA skew gauge: creates it by class identifier (or
// binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum SkewDispid { kSkewCurrentValue = 1, kSkewMeanValue, kSkewUpdate, kSkewSetToolTipText, kSkewSetShowToolTip };

class CSkew : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_DIVA); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  double GetCurrentValue() { return getDouble(kSkewCurrentValue); }
  void SetCurrentValue(double v) { SetProperty(kSkewCurrentValue, VT_R8, v); }
  double GetMeanValue() { return getDouble(kSkewMeanValue); }
  void SetMeanValue(double v) { SetProperty(kSkewMeanValue, VT_R8, v); }
  void Update(double current, double mean) {
    static BYTE parms[] = VTS_R8 VTS_R8;
    InvokeHelper(kSkewUpdate, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, current, mean);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kSkewSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kSkewSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }

 private:
  double getDouble(DISPID id) {
    double v = 0;
    GetProperty(id, VT_R8, &v);
    return v;
  }
};
