// Host-side wrapper of the VUZARU two-state switch: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum ToggleDispid {
  kToggleAspect = 1, kToggleState, kToggleTrueCaption, kToggleFalseCaption, kToggleSeparation, kToggleConfigure,
  kToggleSetShowToolTip, kToggleSetToolTipText, kToggleLoadStandardBitmaps, kToggleLoadDisabledBitmaps,
  kToggleLoadBitmaps
};
// The switch's own event: StateChange (BOOL bState, the new state).
enum { kToggleEventStateChange = 1 };
// Set selectors of the bitmap loading methods.
enum { kToggleSet1 = 1, kToggleSet2 = 2, kToggleBothSets = 3 };

class CToggle : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_VUZARU); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  short GetAspect() {
    short v = 0;
    GetProperty(kToggleAspect, VT_I2, &v);
    return v;
  }
  void SetAspect(short v) { SetProperty(kToggleAspect, VT_I2, v); }
  BOOL GetState() {
    BOOL v = FALSE;
    GetProperty(kToggleState, VT_BOOL, &v);
    return v;
  }
  void SetState(BOOL v) { SetProperty(kToggleState, VT_BOOL, v); }
  CString GetTrueCaption() { return getText(kToggleTrueCaption); }
  void SetTrueCaption(LPCSTR v) { SetProperty(kToggleTrueCaption, VT_BSTR, v); }
  CString GetFalseCaption() { return getText(kToggleFalseCaption); }
  void SetFalseCaption(LPCSTR v) { SetProperty(kToggleFalseCaption, VT_BSTR, v); }
  short GetSeparation() {
    short v = 0;
    GetProperty(kToggleSeparation, VT_I2, &v);
    return v;
  }
  void SetSeparation(short v) { SetProperty(kToggleSeparation, VT_I2, v); }
  // The caption font as its description ("face,points,weight,italic,underline,strike,charset").
  CString GetFontDescription() { return getText(K_DISPID_FONT); }
  void SetFontDescription(LPCSTR v) { SetProperty(K_DISPID_FONT, VT_BSTR, v); }
  void Configure(short aspect, LPCSTR trueCaption, LPCSTR falseCaption) {
    static BYTE parms[] = VTS_I2 VTS_BSTR VTS_BSTR;
    InvokeHelper(kToggleConfigure, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, aspect, trueCaption, falseCaption);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kToggleSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kToggleSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  BOOL LoadStandardBitmaps(short sets, LPCSTR mask, LPCSTR upEnabled, LPCSTR downEnabled) {
    static BYTE parms[] = VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR;
    BOOL r = FALSE;
    InvokeHelper(kToggleLoadStandardBitmaps, DISPATCH_METHOD, VT_BOOL, &r, parms, sets, mask, upEnabled,
                 downEnabled);
    return r;
  }
  BOOL LoadDisabledBitmaps(short sets, LPCSTR upDisabled, LPCSTR downDisabled) {
    static BYTE parms[] = VTS_I2 VTS_BSTR VTS_BSTR;
    BOOL r = FALSE;
    InvokeHelper(kToggleLoadDisabledBitmaps, DISPATCH_METHOD, VT_BOOL, &r, parms, sets, upDisabled, downDisabled);
    return r;
  }
  BOOL LoadBitmaps(short sets, LPCSTR mask, LPCSTR upEnabled, LPCSTR downEnabled, LPCSTR upDisabled,
                   LPCSTR downDisabled) {
    static BYTE parms[] = VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR;
    BOOL r = FALSE;
    InvokeHelper(kToggleLoadBitmaps, DISPATCH_METHOD, VT_BOOL, &r, parms, sets, mask, upEnabled, downEnabled,
                 upDisabled, downDisabled);
    return r;
  }
  void AboutBox() { InvokeHelper(K_DISPID_ABOUTBOX, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }

 private:
  CString getText(DISPID id) {
    CString v;
    GetProperty(id, VT_BSTR, &v);
    return v;
  }
};
