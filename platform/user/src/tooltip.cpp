// The tool-tip control ("tooltips_class32"): tools are windows or rectangles
// of windows; when the mouse rests on one for the initial delay, the tip shows
// below the cursor as a topmost popup that takes no activation, and hides when
// the mouse leaves, a button goes down or the tip is deactivated.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "commctrl.h"
#include "window.h"

namespace kwin {

namespace {

constexpr UINT_PTR kShowTimer = 1;   // the initial delay
constexpr UINT_PTR kWatchTimer = 2;  // watches for the mouse leaving the tool
constexpr UINT kInitialDelay = 500;
constexpr UINT kWatchInterval = 50;

struct Tool {
  UINT flags = 0;
  HWND owner = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE inst = nullptr;
  std::string text;
  HWND window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : owner; }
};

struct TipState {
  bool active = true;
  std::vector<Tool> tools;
  int pending = -1;  // tool under the resting mouse
  int shown = -1;    // tool whose text shows
  POINT at{-1, -1};  // screen point of the last move
};

// Tool windows subclassed by a tip: the tip and the procedure before it.
struct Subclass {
  HWND tip;
  WNDPROC old;
};
std::map<HWND, Subclass> &subclassed() {
  static auto *m = new std::map<HWND, Subclass>;
  return *m;
}

TipState *stateOf(HWND h) {
  auto w = get(h);
  return w ? static_cast<TipState *>(w->control.get()) : nullptr;
}

bool isMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

int findTool(TipState &st, HWND wnd, POINT client) {
  for (size_t i = 0; i < st.tools.size(); ++i) {
    const Tool &t = st.tools[i];
    if (t.flags & TTF_IDISHWND) {
      if (t.window() == wnd) return int(i);
    } else if (t.owner == wnd && PtInRect(&t.rect, client)) {
      return int(i);
    }
  }
  return -1;
}

void hide(HWND tip, TipState &st) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kWatchTimer);
  st.pending = -1;
  if (st.shown >= 0) {
    st.shown = -1;
    ShowWindow(tip, SW_HIDE);
  }
}

// Without TTS_ALWAYSTIP a tip shows only while the tool's top-level window is active.
bool mayShow(HWND tip, const Tool &t) {
  if (GetWindowLongA(tip, GWL_STYLE) & TTS_ALWAYSTIP) return true;
  HWND top = t.window();
  while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  return top && GetActiveWindow() == top;
}

// The mouse is still over the tool (screen point).
bool overTool(const Tool &t, POINT screen) {
  HWND wnd = t.window();
  if (!IsWindow(wnd) || !IsWindowVisible(wnd)) return false;
  RECT r;
  if (t.flags & TTF_IDISHWND) {
    GetWindowRect(wnd, &r);
  } else {
    r = t.rect;
    POINT o{0, 0};
    ClientToScreen(wnd, &o);
    OffsetRect(&r, o.x, o.y);
  }
  return PtInRect(&r, screen);
}

void relay(HWND tip, TipState &st, const MSG &m) {
  if (!isMouseMessage(m.message)) return;
  if (m.message != WM_MOUSEMOVE) {  // a button goes down or up
    hide(tip, st);
    return;
  }
  if (!st.active) return;
  POINT client{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
  POINT screen = client;
  ClientToScreen(m.hwnd, &screen);
  int tool = findTool(st, m.hwnd, client);
  if (tool < 0 || !mayShow(tip, st.tools[size_t(tool)])) {
    hide(tip, st);
    return;
  }
  bool moved = screen.x != st.at.x || screen.y != st.at.y;
  st.at = screen;
  if (st.shown == tool) return;  // moving within the tool that shows keeps it
  if (st.shown >= 0) hide(tip, st);
  if (moved || st.pending != tool) {
    st.pending = tool;
    SetTimer(tip, kShowTimer, kInitialDelay, nullptr);
    SetTimer(tip, kWatchTimer, kWatchInterval, nullptr);
  }
}

HFONT tipFont(HWND tip) {
  HFONT f = reinterpret_cast<HFONT>(SendMessageA(tip, WM_GETFONT, 0, 0));
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void show(HWND tip, TipState &st) {
  KillTimer(tip, kShowTimer);
  if (st.pending < 0 || size_t(st.pending) >= st.tools.size()) return;
  const Tool &t = st.tools[size_t(st.pending)];
  if (!mayShow(tip, t)) return hide(tip, st);
  st.shown = st.pending;
  SetWindowTextA(tip, t.text.c_str());
  SIZE ext{0, 0};
  if (HDC dc = GetDC(tip)) {
    HGDIOBJ old = SelectObject(dc, tipFont(tip));
    GetTextExtentPoint32A(dc, t.text.c_str(), int(t.text.size()), &ext);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
  }
  POINT c = st.at;
  // Below the cursor; the tip's own WM_WINDOWPOSCHANGING may change size and place.
  SetWindowPos(tip, HWND_TOPMOST, c.x, c.y + GetSystemMetrics(SM_CYCURSOR), ext.cx + 8, ext.cy + 4,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, TRUE);
}

void drop(HWND tip) {
  for (auto &kv : subclassed())
    if (kv.second.tip == tip) kv.second.tip = nullptr;
}

LRESULT CALLBACK subclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto it = subclassed().find(h);
  if (it == subclassed().end()) return DefWindowProcA(h, msg, wp, lp);
  Subclass sc = it->second;
  if (msg == WM_NCDESTROY) {
    subclassed().erase(it);
    if (sc.tip)
      if (TipState *st = stateOf(sc.tip)) {
        hide(sc.tip, *st);
        st->tools.erase(std::remove_if(st->tools.begin(), st->tools.end(),
                                       [h](const Tool &t) { return t.window() == h; }),
                        st->tools.end());
      }
    if (GetWindowLongPtrA(h, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&subclassProc))
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sc.old));
  } else if (sc.tip && isMouseMessage(msg)) {
    if (TipState *st = stateOf(sc.tip)) {
      MSG m{h, msg, wp, lp, 0, {}};
      relay(sc.tip, *st, m);
    }
  }
  return CallWindowProcA(sc.old, h, msg, wp, lp);
}

void paint(HWND tip) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tip, &ps);
  RECT rc;
  GetClientRect(tip, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  char text[1024];
  int n = GetWindowTextA(tip, text, int(sizeof text));
  HGDIOBJ old = SelectObject(dc, tipFont(tip));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT in = rc;
  InflateRect(&in, -4, -2);
  DrawTextA(dc, text, n, &in, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(tip, &ps);
}

}  // namespace

LRESULT toolTipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  if (msg == WM_NCCREATE) w->control = std::make_shared<TipState>();
  TipState *st = static_cast<TipState *>(w->control.get());
  if (!st) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case TTM_ADDTOOLA: {
      auto *ti = reinterpret_cast<const TOOLINFOA *>(lp);
      if (!ti) return FALSE;
      Tool t;
      t.flags = ti->uFlags;
      t.owner = ti->hwnd;
      t.id = ti->uId;
      t.rect = ti->rect;
      t.inst = ti->hinst;
      if (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKA) {
        if (IS_INTRESOURCE(ti->lpszText)) {
          char buf[1024];
          if (LoadStringA(ti->hinst, UINT(uintptr_t(ti->lpszText)), buf, int(sizeof buf)) > 0) t.text = buf;
        } else {
          t.text = ti->lpszText;
        }
      }
      HWND tool = t.window();
      if (!IsWindow(tool)) return FALSE;
      if (t.flags & TTF_SUBCLASS) {
        auto &map = subclassed();
        auto it = map.find(tool);
        if (it != map.end()) {
          it->second.tip = h;
        } else {
          auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(tool, GWLP_WNDPROC));
          map[tool] = {h, old};
          SetWindowLongPtrA(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc));
        }
      }
      st->tools.push_back(std::move(t));
      return TRUE;
    }
    case TTM_DELTOOLA: {
      auto *ti = reinterpret_cast<const TOOLINFOA *>(lp);
      if (!ti) return 0;
      hide(h, *st);
      st->tools.erase(std::remove_if(st->tools.begin(), st->tools.end(),
                                     [ti](const Tool &t) { return t.owner == ti->hwnd && t.id == ti->uId; }),
                      st->tools.end());
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      auto *ti = reinterpret_cast<const TOOLINFOA *>(lp);
      if (!ti) return 0;
      for (Tool &t : st->tools)
        if (t.owner == ti->hwnd && t.id == ti->uId)
          t.text = ti->lpszText && !IS_INTRESOURCE(ti->lpszText) && ti->lpszText != LPSTR_TEXTCALLBACKA
                       ? ti->lpszText
                       : "";
      return 0;
    }
    case TTM_GETTEXTA: {
      auto *ti = reinterpret_cast<TOOLINFOA *>(lp);
      if (!ti || !ti->lpszText || IS_INTRESOURCE(ti->lpszText) || ti->lpszText == LPSTR_TEXTCALLBACKA) return 0;
      const size_t room = wp ? size_t(wp) : 80;  // without a size: the classic 80-character buffer
      std::string text;
      for (const Tool &t : st->tools)
        if (t.owner == ti->hwnd && t.id == ti->uId) {
          text = t.text;
          break;
        }
      size_t n = std::min(text.size(), room - 1);
      text.copy(ti->lpszText, n);
      ti->lpszText[n] = '\0';
      return LRESULT(n);
    }
    case TTM_GETTOOLCOUNT: return LRESULT(st->tools.size());
    case TTM_RELAYEVENT:
      if (auto *m = reinterpret_cast<const MSG *>(lp)) relay(h, *st, *m);
      return 0;
    case TTM_ACTIVATE:
      st->active = wp != 0;
      if (!st->active) hide(h, *st);
      return 0;
    case TTM_POP: hide(h, *st); return 0;
    case WM_TIMER:
      if (wp == kShowTimer) {
        show(h, *st);
      } else if (wp == kWatchTimer) {
        int tool = st->shown >= 0 ? st->shown : st->pending;
        POINT p;
        GetCursorPos(&p);
        if (tool < 0 || size_t(tool) >= st->tools.size() || !overTool(st->tools[size_t(tool)], p)) hide(h, *st);
      }
      return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: paint(h); return 0;
    case WM_DESTROY:
      hide(h, *st);
      drop(h);
      break;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace kwin
