// The date and time edit control of EDT32D20: window class "fp32DateTime2x",
// six fields (year, month, day, hour, minute, second) edited in place (each
// change of the value, also by a setter, sends EN_CHANGE to the parent), and
// the wrapper CfpDateTime.  Loading the library registers the class.
#pragma once
#include <afxwin.h>

#define FP_DATETIME_CLASS "fp32DateTime2x"

// Messages of the control: wParam a field, lParam the value (set).
enum { FPM_GETFIELD = WM_USER + 0x640, FPM_SETFIELD, FPM_GETSELFIELD };
enum FpDateTimeField { fpYear = 0, fpMonth, fpDay, fpHour, fpMinute, fpSecond };

// Makes sure the class is registered (it is once the library is loaded).
BOOL FpRegisterDateTimeClass();

class CfpDateTime : public CWnd {
  DECLARE_DYNAMIC(CfpDateTime)
 public:
  BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

  int GetYear() const { return field(fpYear); }
  int GetMonth() const { return field(fpMonth); }
  int GetDay() const { return field(fpDay); }
  int GetHour() const { return field(fpHour); }
  int GetMinute() const { return field(fpMinute); }
  int GetSecond() const { return field(fpSecond); }
  void SetYear(int v) { setField(fpYear, v); }
  void SetMonth(int v) { setField(fpMonth, v); }
  void SetDay(int v) { setField(fpDay, v); }
  void SetHour(int v) { setField(fpHour, v); }
  void SetMinute(int v) { setField(fpMinute, v); }
  void SetSecond(int v) { setField(fpSecond, v); }

 private:
  int field(int f) const { return int(::SendMessageA(m_hWnd, FPM_GETFIELD, WPARAM(f), 0)); }
  void setField(int f, int v) { ::SendMessageA(m_hWnd, FPM_SETFIELD, WPARAM(f), LPARAM(v)); }
};
