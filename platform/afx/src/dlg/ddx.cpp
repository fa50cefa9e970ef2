// Dialog data exchange and validation, and the framework's prompts.
#include <afxwin.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const AFX_RESOURCE kFrameworkStrings[] = {
    AFX_STRING(AFX_IDP_PARSE_INT, "Please enter a whole number."),
    AFX_STRING(AFX_IDP_PARSE_REAL, "Please enter a number."),
    AFX_STRING(AFX_IDP_PARSE_INT_RANGE, "Please enter a whole number from %ld to %ld."),
    AFX_STRING(AFX_IDP_PARSE_REAL_RANGE, "Please enter a number from %s to %s."),
    AFX_STRING(AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %d characters."),
    AFX_STRING(AFX_IDP_PARSE_RADIO_BUTTON, "Please choose one of the options."),
    AFX_STRING(AFX_IDP_PARSE_BYTE, "Please enter a whole number from 0 to 255."),
    AFX_STRING(AFX_IDP_PARSE_UINT, "Please enter a whole number of 0 or more."),
    AFX_STRING(AFX_IDS_PROPSHT_CAPTION, "Properties"),
};
AFX_MODULE_RESOURCES theFrameworkStrings(kFrameworkStrings);

[[noreturn]] void refuse(CDataExchange *dx, const CString &prompt) {
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  dx->Fail();
}

[[noreturn]] void refuse(CDataExchange *dx, UINT promptId) {
  CString prompt;
  prompt.LoadString(promptId);
  refuse(dx, prompt);
}

CString windowText(HWND h) {
  CString s;
  int n = ::GetWindowTextLengthA(h);
  ::GetWindowTextA(h, s.GetBuffer(n + 1), n + 1);
  s.ReleaseBuffer();
  return s;
}

// A whole number with optional blanks around it; false when it is not one or out of range.
bool parseLong(const char *text, bool isSigned, long long lo, long long hi, long long &out) {
  const char *p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!isSigned && *p == '-') return false;
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool parseDouble(const char *text, double &out) {
  const char *p = text;
  while (*p == ' ' || *p == '\t') ++p;
  char *end = nullptr;
  errno = 0;
  double v = std::strtod(p, &end);
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  out = v;
  return true;
}

template <class T>
void textNumber(CDataExchange *dx, int id, T &value, bool isSigned, long long lo, long long hi, UINT prompt) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    long long v = 0;
    if (!parseLong(windowText(h), isSigned, lo, hi, v)) refuse(dx, prompt);
    value = T(v);
  } else {
    CString s;
    if (isSigned) s.Format("%lld", static_cast<long long>(value));
    else s.Format("%llu", static_cast<unsigned long long>(value));
    ::SetWindowTextA(h, s);
  }
}

template <class T>
void textReal(CDataExchange *dx, int id, T &value, int digits) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double v = 0;
    if (!parseDouble(windowText(h), v)) refuse(dx, AFX_IDP_PARSE_REAL);
    value = T(v);
  } else {
    CString s;
    s.Format("%.*g", digits, double(value));
    ::SetWindowTextA(h, s);
  }
}

void rangeInt(CDataExchange *dx, long long value, long long lo, long long hi) {
  if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  CString fmt, prompt;
  fmt.LoadString(AFX_IDP_PARSE_INT_RANGE);
  prompt.Format(static_cast<LPCSTR>(fmt), long(lo), long(hi));
  refuse(dx, prompt);
}

void rangeReal(CDataExchange *dx, double value, double lo, double hi, int digits) {
  if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  CString fmt, a, b, prompt;
  fmt.LoadString(AFX_IDP_PARSE_REAL_RANGE);
  a.Format("%.*g", digits, lo);
  b.Format("%.*g", digits, hi);
  prompt.Format(static_cast<LPCSTR>(fmt), static_cast<LPCSTR>(a), static_cast<LPCSTR>(b));
  refuse(dx, prompt);
}

bool isComboList(HWND h) { return (::GetWindowLongA(h, GWL_STYLE) & 3) == CBS_DROPDOWNLIST; }

}  // namespace

CDataExchange::CDataExchange(CWnd *dlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd), m_hWndLastControl(nullptr), m_bEditLastControl(FALSE) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (!h) AfxThrowNotSupportedException();  // the template has no such control
  m_hWndLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (m_hWndLastControl && m_pDlgWnd) {
    ::SendMessageA(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, WPARAM(m_hWndLastControl), TRUE);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void AFXAPI DDX_Text(CDataExchange *dx, int id, CString &value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = windowText(h);
  else ::SetWindowTextA(h, value);
}

void AFXAPI DDX_Text(CDataExchange *dx, int id, int &value) {
  textNumber(dx, id, value, true, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange *dx, int id, UINT &value) {
  textNumber(dx, id, value, false, 0, UINT_MAX, AFX_IDP_PARSE_UINT);
}
void AFXAPI DDX_Text(CDataExchange *dx, int id, long &value) {
  textNumber(dx, id, value, true, LONG_MIN, LONG_MAX, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange *dx, int id, short &value) {
  textNumber(dx, id, value, true, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT);
}
void AFXAPI DDX_Text(CDataExchange *dx, int id, BYTE &value) {
  textNumber(dx, id, value, false, 0, 255, AFX_IDP_PARSE_BYTE);
}
void AFXAPI DDX_Text(CDataExchange *dx, int id, double &value) { textReal(dx, id, value, DBL_DIG); }
void AFXAPI DDX_Text(CDataExchange *dx, int id, float &value) { textReal(dx, id, value, FLT_DIG); }

void AFXAPI DDX_Control(CDataExchange *dx, int id, CWnd &control) {
  if (control.m_hWnd || control.m_pCtrlSite) return;
  if (AfxBindControlSite(dx->m_pDlgWnd, UINT(id), control)) return;  // an ActiveX control
  HWND h = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(h)) AfxThrowNotSupportedException();
}

void AFXAPI DDX_Check(CDataExchange *dx, int id, int &value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = int(::SendMessageA(h, BM_GETCHECK, 0, 0));
  else ::SendMessageA(h, BM_SETCHECK, WPARAM(value), 0);
}

void AFXAPI DDX_Radio(CDataExchange *dx, int id, int &value) {
  HWND first = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group: from the first button up to the next control that starts a group.
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (::GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageA(h, BM_GETCHECK, 0, 0) && value == -1) value = index;
    } else {
      ::SendMessageA(h, BM_SETCHECK, index == value, 0);
    }
    ++index;
  }
}

void AFXAPI DDX_CBIndex(CDataExchange *dx, int id, int &index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) index = int(::SendMessageA(h, CB_GETCURSEL, 0, 0));
  else ::SendMessageA(h, CB_SETCURSEL, WPARAM(index), 0);
}

namespace {
void comboString(CDataExchange *dx, int id, CString &value, UINT findMsg) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    if (isComboList(h)) {
      int cur = int(::SendMessageA(h, CB_GETCURSEL, 0, 0));
      if (cur < 0) value.Empty();
      else {
        int n = int(::SendMessageA(h, CB_GETLBTEXTLEN, WPARAM(cur), 0));
        ::SendMessageA(h, CB_GETLBTEXT, WPARAM(cur), LPARAM(value.GetBuffer(n + 1)));
        value.ReleaseBuffer();
      }
    } else {
      value = windowText(h);
    }
    return;
  }
  int at = int(::SendMessageA(h, findMsg, WPARAM(-1), LPARAM(static_cast<LPCSTR>(value))));
  if (at >= 0) ::SendMessageA(h, CB_SETCURSEL, WPARAM(at), 0);
  else if (isComboList(h)) ::SendMessageA(h, CB_SETCURSEL, WPARAM(-1), 0);
  else ::SetWindowTextA(h, value);
}

void listString(CDataExchange *dx, int id, CString &value, UINT findMsg) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    int cur = int(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    if (cur < 0) value.Empty();
    else {
      int n = int(::SendMessageA(h, LB_GETTEXTLEN, WPARAM(cur), 0));
      ::SendMessageA(h, LB_GETTEXT, WPARAM(cur), LPARAM(value.GetBuffer(n + 1)));
      value.ReleaseBuffer();
    }
    return;
  }
  int at = int(::SendMessageA(h, findMsg, WPARAM(-1), LPARAM(static_cast<LPCSTR>(value))));
  ::SendMessageA(h, LB_SETCURSEL, WPARAM(at >= 0 ? at : -1), 0);
}
}  // namespace

void AFXAPI DDX_CBString(CDataExchange *dx, int id, CString &value) { comboString(dx, id, value, CB_FINDSTRING); }
void AFXAPI DDX_CBStringExact(CDataExchange *dx, int id, CString &value) {
  comboString(dx, id, value, CB_FINDSTRINGEXACT);
}

void AFXAPI DDX_LBIndex(CDataExchange *dx, int id, int &index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) index = int(::SendMessageA(h, LB_GETCURSEL, 0, 0));
  else ::SendMessageA(h, LB_SETCURSEL, WPARAM(index), 0);
}
void AFXAPI DDX_LBString(CDataExchange *dx, int id, CString &value) { listString(dx, id, value, LB_FINDSTRING); }
void AFXAPI DDX_LBStringExact(CDataExchange *dx, int id, CString &value) {
  listString(dx, id, value, LB_FINDSTRINGEXACT);
}

void AFXAPI DDX_Scroll(CDataExchange *dx, int id, int &value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = ::GetScrollPos(h, SB_CTL);
  else ::SetScrollPos(h, SB_CTL, value, TRUE);
}

void AFXAPI DDV_MaxChars(CDataExchange *dx, const CString &value, int maxChars) {
  if (dx->m_bSaveAndValidate) {
    if (value.GetLength() <= maxChars) return;
    CString fmt, prompt;
    fmt.LoadString(AFX_IDP_PARSE_STRING_SIZE);
    prompt.Format(static_cast<LPCSTR>(fmt), maxChars);
    refuse(dx, prompt);
  }
  // Loading: the field itself takes no more.
  if (dx->m_hWndLastControl && dx->m_bEditLastControl) {
    HWND h = dx->m_hWndLastControl;
    char cls[16] = {0};
    ::GetClassNameA(h, cls, sizeof cls);
    ::SendMessageA(h, strcasecmp(cls, "COMBOBOX") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT, WPARAM(maxChars), 0);
  }
}

void AFXAPI DDV_MinMaxInt(CDataExchange *dx, int value, int lo, int hi) { rangeInt(dx, value, lo, hi); }
void AFXAPI DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT lo, UINT hi) { rangeInt(dx, value, lo, hi); }
void AFXAPI DDV_MinMaxLong(CDataExchange *dx, long value, long lo, long hi) { rangeInt(dx, value, lo, hi); }
void AFXAPI DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD lo, DWORD hi) { rangeInt(dx, value, lo, hi); }
void AFXAPI DDV_MinMaxShort(CDataExchange *dx, short value, short lo, short hi) { rangeInt(dx, value, lo, hi); }
void AFXAPI DDV_MinMaxByte(CDataExchange *dx, BYTE value, BYTE lo, BYTE hi) { rangeInt(dx, value, lo, hi); }
void AFXAPI DDV_MinMaxDouble(CDataExchange *dx, const double &value, double lo, double hi) {
  rangeReal(dx, value, lo, hi, DBL_DIG);
}
void AFXAPI DDV_MinMaxFloat(CDataExchange *dx, const float &value, float lo, float hi) {
  rangeReal(dx, value, lo, hi, FLT_DIG);
}
