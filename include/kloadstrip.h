// Host-side wrapper of the LOADSTRIP thread load strip: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum LoadStripDispid {
  kStripThreadCount = 1, kStripUnits, kStripShowUnits, kStripSetShowToolTip, kStripSetToolTipText,
  kStripSetThreadValue, kStripInvalidate, kStripSetShowAlternateCursor
};

class CLoadStrip : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_LOADSTRIP); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  long GetThreadCount() {
    long v = 0;
    GetProperty(kStripThreadCount, VT_I4, &v);
    return v;
  }
  void SetThreadCount(long v) { SetProperty(kStripThreadCount, VT_I4, v); }
  CString GetUnits() {
    CString v;
    GetProperty(kStripUnits, VT_BSTR, &v);
    return v;
  }
  void SetUnits(LPCSTR v) { SetProperty(kStripUnits, VT_BSTR, v); }
  BOOL GetShowUnits() {
    BOOL v = FALSE;
    GetProperty(kStripShowUnits, VT_BOOL, &v);
    return v;
  }
  void SetShowUnits(BOOL v) { SetProperty(kStripShowUnits, VT_BOOL, v); }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kStripSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kStripSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  BOOL SetThreadValue(long index, long value) {
    static BYTE parms[] = VTS_I4 VTS_I4;
    BOOL result = FALSE;
    InvokeHelper(kStripSetThreadValue, DISPATCH_METHOD, VT_BOOL, &result, parms, index, value);
    return result;
  }
  void Invalidate() { InvokeHelper(kStripInvalidate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kStripSetShowAlternateCursor, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void AboutBox() { InvokeHelper(K_DISPID_ABOUTBOX, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
};
