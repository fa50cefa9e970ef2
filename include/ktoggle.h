// Host-side wrapper of the VUZARU two-state switch: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum ToggleDispid {
  kToggleAspect = 1, kToggleState, kToggleTrueCaption, kToggleFalseCaption, kToggleSeparation, kToggleConfigure,
  kToggleSetShowToolTip, kToggleSetToolTipText, kToggleLoadStandardBitmaps, kToggleLoadDisabledBitmaps,
  kToggleLoadBitmaps
};
// The switch's own event: StateChange (BOOL bState, the new state).
enum { kToggleEventStateChange = 1 };
// Set selectors of the bitmap loading methods.
enum { kToggleSet1 = 1, kToggleSet2 = 2, kToggleBothSets = 3 };

class CToggle : public CKGaugeWnd<K_GAUGE_BASE_VUZARU> {
 public:
  short GetAspect() { return getShort(kToggleAspect); }
  void SetAspect(short v) { SetProperty(kToggleAspect, VT_I2, v); }
  BOOL GetState() { return getBool(kToggleState); }
  void SetState(BOOL v) { SetProperty(kToggleState, VT_BOOL, v); }
  CString GetTrueCaption() { return getText(kToggleTrueCaption); }
  void SetTrueCaption(LPCSTR v) { SetProperty(kToggleTrueCaption, VT_BSTR, v); }
  CString GetFalseCaption() { return getText(kToggleFalseCaption); }
  void SetFalseCaption(LPCSTR v) { SetProperty(kToggleFalseCaption, VT_BSTR, v); }
  short GetSeparation() { return getShort(kToggleSeparation); }
  void SetSeparation(short v) { SetProperty(kToggleSeparation, VT_I2, v); }
  // The caption font as its description ("face,points,weight,italic,underline,strike,charset").
  CString GetFontDescription() { return getText(K_DISPID_FONT); }
  void SetFontDescription(LPCSTR v) { SetProperty(K_DISPID_FONT, VT_BSTR, v); }
  void Configure(short aspect, LPCSTR trueCaption, LPCSTR falseCaption) {
    call(kToggleConfigure, parms(VTS_I2 VTS_BSTR VTS_BSTR), aspect, trueCaption, falseCaption);
  }
  void SetShowToolTip(BOOL show) { call(kToggleSetShowToolTip, parms(VTS_BOOL), show); }
  void SetToolTipText(LPCSTR text) { call(kToggleSetToolTipText, parms(VTS_BSTR), text); }
  BOOL LoadStandardBitmaps(short sets, LPCSTR mask, LPCSTR upEnabled, LPCSTR downEnabled) {
    return callBool(kToggleLoadStandardBitmaps, parms(VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR), sets, mask, upEnabled,
                    downEnabled);
  }
  BOOL LoadDisabledBitmaps(short sets, LPCSTR upDisabled, LPCSTR downDisabled) {
    return callBool(kToggleLoadDisabledBitmaps, parms(VTS_I2 VTS_BSTR VTS_BSTR), sets, upDisabled, downDisabled);
  }
  BOOL LoadBitmaps(short sets, LPCSTR mask, LPCSTR upEnabled, LPCSTR downEnabled, LPCSTR upDisabled,
                   LPCSTR downDisabled) {
    return callBool(kToggleLoadBitmaps, parms(VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR), sets, mask,
                    upEnabled, downEnabled, upDisabled, downDisabled);
  }
  void AboutBox() { call(K_DISPID_ABOUTBOX, nullptr); }

 private:
  short getShort(DISPID id) {
    short v = 0;
    GetProperty(id, VT_I2, &v);
    return v;
  }
  static const BYTE *parms(const char *vts) { return reinterpret_cast<const BYTE *>(vts); }
};
