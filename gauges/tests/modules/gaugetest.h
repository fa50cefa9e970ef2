// What the gauge tests and their two test-only control modules share.
#pragma once
#include "kgaugeids.h"

#define GAUGETEST_BASE_A 0x6A7DF000
#define GAUGETEST_BASE_B 0x6A7DF010

// Dispatch identifiers of the test control (positions in its map).
enum GaugeTestDispid {
  kTestSetToolTipText = 1, kTestSetShowToolTip, kTestSetShowAlternateCursor, kTestFill, kTestSetRegion,
  kTestSetMasked, kTestSeenFont, kTestDraws, kTestSetStyle, kTestGetStyle
};

#ifdef __cplusplus
#include <afxwin.h>

// The host-side wrapper of a test control, as the hosts write theirs.
class CGaugeTest : public CWnd {
 public:
  explicit CGaugeTest(uint32_t base = GAUGETEST_BASE_A) : m_clsid(KGaugeClassId(base)) {}
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(m_clsid, name, style, r, parent, id);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kTestSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kTestSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kTestSetShowAlternateCursor, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetFill(BOOL fill) { SetProperty(kTestFill, VT_BOOL, fill); }
  void SetRegion(long l, long t, long r, long b) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    InvokeHelper(kTestSetRegion, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, l, t, r, b);
  }
  BOOL SetMasked(LPCSTR image, LPCSTR mask, long x, long y, BOOL intermediate) {
    BOOL ok = FALSE;
    static BYTE parms[] = VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_BOOL;
    InvokeHelper(kTestSetMasked, DISPATCH_METHOD, VT_BOOL, &ok, parms, image, mask, x, y, intermediate);
    return ok;
  }
  CString SeenFont() {
    CString s;
    InvokeHelper(kTestSeenFont, DISPATCH_METHOD, VT_BSTR, &s, nullptr);
    return s;
  }
  long Draws() {
    LONG v = 0;
    GetProperty(kTestDraws, VT_I4, &v);
    return v;
  }
  void SetStyle(long s) {
    static BYTE parms[] = VTS_I4;
    InvokeHelper(kTestSetStyle, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, s);
  }
  long GetStyle() {
    LONG v = 0;
    InvokeHelper(kTestGetStyle, DISPATCH_METHOD, VT_I4, &v, nullptr);
    return v;
  }

 private:
  CLSID m_clsid;
};
#endif
