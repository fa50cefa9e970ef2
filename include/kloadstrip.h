// Host-side wrapper of the LOADSTRIP thread load strip: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum LoadStripDispid {
  kStripThreadCount = 1, kStripUnits, kStripShowUnits, kStripSetShowToolTip, kStripSetToolTipText,
  kStripSetThreadValue, kStripInvalidate, kStripSetShowAlternateCursor, kStripAboutBox = -552
};

class CLoadStrip : public CKGaugeWnd<K_GAUGE_BASE_LOADSTRIP> {
 public:
  long GetThreadCount() { return getLong(kStripThreadCount); }
  void SetThreadCount(long v) { SetProperty(kStripThreadCount, VT_I4, v); }
  CString GetUnits() { return getText(kStripUnits); }
  void SetUnits(LPCSTR v) { SetProperty(kStripUnits, VT_BSTR, v); }
  BOOL GetShowUnits() { return getBool(kStripShowUnits); }
  void SetShowUnits(BOOL v) { SetProperty(kStripShowUnits, VT_BOOL, v); }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kStripSetShowToolTip, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kStripSetToolTipText, parms, text);
  }
  BOOL SetThreadValue(long index, long value) {
    static BYTE parms[] = VTS_I4 VTS_I4;
    return callBool(kStripSetThreadValue, parms, index, value);
  }
  void Invalidate() { call(kStripInvalidate, nullptr); }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kStripSetShowAlternateCursor, parms, show);
  }
  void AboutBox() { call(kStripAboutBox, nullptr); }
};
