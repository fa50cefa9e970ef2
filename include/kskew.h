// Host-side wrapper of the DIVA skew gauge: creates it by class identifier (or
// binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum SkewDispid { kSkewCurrentValue = 1, kSkewMeanValue, kSkewUpdate, kSkewSetToolTipText, kSkewSetShowToolTip };

class CSkew : public CKGaugeWnd<K_GAUGE_BASE_DIVA> {
 public:
  double GetCurrentValue() { return getDouble(kSkewCurrentValue); }
  void SetCurrentValue(double v) { SetProperty(kSkewCurrentValue, VT_R8, v); }
  double GetMeanValue() { return getDouble(kSkewMeanValue); }
  void SetMeanValue(double v) { SetProperty(kSkewMeanValue, VT_R8, v); }
  void Update(double current, double mean) {
    static BYTE parms[] = VTS_R8 VTS_R8;
    call(kSkewUpdate, parms, current, mean);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kSkewSetToolTipText, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kSkewSetShowToolTip, parms, show);
  }
};
