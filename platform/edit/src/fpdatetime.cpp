#include "fpdatetime.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "kuser.h"

namespace {

struct State {
  int v[6];
  int sel = fpYear;
  int typed = 0;  // digits typed into the selected field so far
  HFONT font = nullptr;
};

const int kMin[6] = {1970, 1, 1, 0, 0, 0};
const int kMax[6] = {2999, 12, 31, 23, 59, 59};

int daysIn(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

int maxOf(const State &s, int f) { return f == fpDay ? daysIn(s.v[fpYear], s.v[fpMonth]) : kMax[f]; }

void clampAll(State &s) {
  for (int f = 0; f < 6; ++f) s.v[f] = std::clamp(s.v[f], kMin[f], maxOf(s, f));
}

State *stateOf(HWND h) { return reinterpret_cast<State *>(::GetWindowLongPtrA(h, 0)); }

// The text and where each field lies in it: "YYYY-MM-DD HH:MM:SS".
void format(const State &s, char *out, size_t n) {
  snprintf(out, n, "%04d-%02d-%02d %02d:%02d:%02d", s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
}
const int kStart[6] = {0, 5, 8, 11, 14, 17};
const int kLen[6] = {4, 2, 2, 2, 2, 2};

void paint(HWND h, State &s) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT rc;
  ::GetClientRect(h, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW));
  ::FrameRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNSHADOW));
  HGDIOBJ old = s.font ? ::SelectObject(dc, s.font) : nullptr;
  char text[32];
  format(s, text, sizeof text);
  ::SetBkMode(dc, TRANSPARENT);
  int x = 4;
  TEXTMETRICA tm;
  ::GetTextMetricsA(dc, &tm);
  int y = (rc.bottom - tm.tmHeight) / 2;
  bool focused = ::GetFocus() == h;
  for (int i = 0; text[i]; ++i) {
    SIZE sz;
    ::GetTextExtentPoint32A(dc, text + i, 1, &sz);
    bool inSel = focused && i >= kStart[s.sel] && i < kStart[s.sel] + kLen[s.sel];
    if (inSel) {
      RECT r{x, y, x + sz.cx, y + tm.tmHeight};
      ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    ::SetTextColor(dc, ::GetSysColor(inSel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::TextOutA(dc, x, y, text + i, 1);
    x += sz.cx;
  }
  if (old) ::SelectObject(dc, old);
  ::EndPaint(h, &ps);
}

// Tells the parent (EN_CHANGE) when the value differs from `before`.
void changed(HWND h, const State &s, const int before[6]) {
  if (std::equal(before, before + 6, s.v)) return;
  if (HWND parent = ::GetParent(h))
    ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), EN_CHANGE), LPARAM(h));
}

void setField(HWND h, State &s, int f, int value) {
  if (f < 0 || f > 5) return;
  int before[6];
  std::copy(s.v, s.v + 6, before);
  s.v[f] = value;
  clampAll(s);
  ::InvalidateRect(h, nullptr, TRUE);
  changed(h, s, before);
}

void step(HWND h, State &s, int by) {
  int before[6];
  std::copy(s.v, s.v + 6, before);
  int f = s.sel, lo = kMin[f], hi = maxOf(s, f), span = hi - lo + 1;
  s.v[f] = lo + ((s.v[f] - lo + by) % span + span) % span;
  s.typed = 0;
  clampAll(s);
  ::InvalidateRect(h, nullptr, TRUE);
  changed(h, s, before);
}

void typeDigit(HWND h, State &s, int digit) {
  int before[6];
  std::copy(s.v, s.v + 6, before);
  int f = s.sel;
  int value = s.typed ? s.v[f] * 10 + digit : digit;
  if (f == fpYear && s.typed == 0) value = digit;
  ++s.typed;
  s.v[f] = std::min(value, f == fpYear ? 9999 : 99);
  if (s.typed >= kLen[f]) {
    s.typed = 0;
    clampAll(s);
    if (s.sel < fpSecond) ++s.sel;
  }
  ::InvalidateRect(h, nullptr, TRUE);
  changed(h, s, before);
}

LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  State *s = stateOf(h);
  switch (msg) {
    case WM_NCCREATE: {
      auto *st = new State;
      time_t now = time(nullptr);
      struct tm t;
      localtime_r(&now, &t);
      int init[6] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
      std::copy(init, init + 6, st->v);
      clampAll(*st);
      ::SetWindowLongPtrA(h, 0, LONG_PTR(st));
      break;
    }
    case WM_NCDESTROY:
      delete s;
      ::SetWindowLongPtrA(h, 0, 0);
      break;
    case WM_PAINT:
      if (s) paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      if (s) s->font = HFONT(wp);
      if (lp) ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s ? LRESULT(s->font) : 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      ::SetFocus(h);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (s) s->typed = 0;
      ::InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_KEYDOWN:
      if (!s) return 0;
      switch (wp) {
        case VK_LEFT: s->sel = std::max(0, s->sel - 1), s->typed = 0, ::InvalidateRect(h, nullptr, TRUE); return 0;
        case VK_RIGHT: s->sel = std::min(5, s->sel + 1), s->typed = 0, ::InvalidateRect(h, nullptr, TRUE); return 0;
        case VK_UP: step(h, *s, 1); return 0;
        case VK_DOWN: step(h, *s, -1); return 0;
        case VK_HOME: s->sel = 0, s->typed = 0, ::InvalidateRect(h, nullptr, TRUE); return 0;
        case VK_END: s->sel = 5, s->typed = 0, ::InvalidateRect(h, nullptr, TRUE); return 0;
      }
      break;
    case WM_CHAR:
      if (s && wp >= '0' && wp <= '9') typeDigit(h, *s, int(wp - '0'));
      return 0;
    case FPM_GETFIELD:
      return s && wp < 6 ? s->v[wp] : 0;
    case FPM_SETFIELD:
      if (s) setField(h, *s, int(wp), int(lp));
      return 0;
    case FPM_GETSELFIELD:
      return s ? s->sel : 0;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

BOOL FpRegisterDateTimeClass() {
  static BOOL registered = [] {
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = kuser::thisModule();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = FP_DATETIME_CLASS;
    return BOOL(::RegisterClassA(&wc) != 0);
  }();
  return registered;
}

namespace {
const BOOL s_registeredAtLoad = FpRegisterDateTimeClass();
}

IMPLEMENT_DYNAMIC(CfpDateTime, CWnd)

BOOL CfpDateTime::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) {
  FpRegisterDateTimeClass();
  return CWnd::Create(FP_DATETIME_CLASS, "", dwStyle, rect, pParentWnd, nID);
}
