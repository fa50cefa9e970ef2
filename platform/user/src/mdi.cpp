// The MDI client window class and the default frame and child procedures.
// The client's children are its MDI windows; it keeps their activation order,
// so that closing the active one activates the one active before it.
#include <algorithm>

#include "window.h"

namespace kwin {

namespace {

// Private message: a child tells its client that it is going.
constexpr UINT kChildGone = WM_USER + 0x7F01;

struct MdiState {
  std::vector<HWND> order;  // activation order, most recent last
  HWND active = nullptr;
  bool maximized = false;
  UINT firstId = 0;
  HMENU windowMenu = nullptr;
  std::vector<std::pair<HWND, RECT>> normal;  // rectangles of maximised children before maximising
  std::vector<std::pair<HWND, DWORD>> caption;  // the caption bits maximising took from them
  int cascade = 0;
};

MdiState *stateOf(HWND client) {
  auto w = get(client);
  if (!w) return nullptr;
  if (!w->control) w->control = std::make_shared<MdiState>();
  return static_cast<MdiState *>(w->control.get());
}

HWND clientOf(HWND child) {
  HWND p = GetParent(child);
  auto w = get(p);
  return w && w->cls && lstrcmpiA(w->cls->name.c_str(), "MDICLIENT") == 0 ? p : nullptr;
}

bool alive(HWND h) {
  auto w = get(h);
  return w && !w->destroying;
}

void fillClient(HWND client, HWND child) {
  RECT rc;
  GetClientRect(client, &rc);
  // The child's frame lies outside the client area: its client fills it.
  if (auto w = get(child)) AdjustWindowRectEx(&rc, w->style, FALSE, w->exStyle);
  SetWindowPos(child, HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void maximize(HWND client, MdiState &st, HWND child) {
  auto w = get(child);
  if (!w) return;
  if (!(w->style & WS_MAXIMIZE)) {
    st.normal.emplace_back(child, w->rect);
    st.caption.emplace_back(child, w->style & WS_CAPTION);
    // A maximised child has no caption of its own: the frame shows its title.
    w->style = (w->style | WS_MAXIMIZE) & ~DWORD(WS_CAPTION);
  }
  st.maximized = true;
  fillClient(client, child);
}

void restore(MdiState &st, HWND child) {
  auto w = get(child);
  if (!w || !(w->style & WS_MAXIMIZE)) return;
  // A child made without a caption gets none back.
  DWORD captionBits = WS_CAPTION;
  auto c = std::find_if(st.caption.begin(), st.caption.end(), [&](auto &p) { return p.first == child; });
  if (c != st.caption.end()) {
    captionBits = c->second;
    st.caption.erase(c);
  }
  w->style = (w->style & ~DWORD(WS_MAXIMIZE)) | captionBits;
  auto it = std::find_if(st.normal.begin(), st.normal.end(), [&](auto &p) { return p.first == child; });
  if (it != st.normal.end()) {
    RECT r = it->second;
    st.normal.erase(it);
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void activate(HWND client, MdiState &st, HWND child) {
  if (child == st.active || (child && !alive(child))) return;
  HWND old = st.active;
  if (old && alive(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_MDIACTIVATE, WPARAM(old), LPARAM(child));
  }
  st.active = child;
  if (!child) return;
  st.order.erase(std::remove(st.order.begin(), st.order.end(), child), st.order.end());
  st.order.push_back(child);
  if (st.maximized) {
    if (old && alive(old)) restore(st, old);
    maximize(client, st, child);
  }
  if (!IsWindowVisible(child)) ShowWindow(child, SW_SHOWNA);
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
  SendMessageA(child, WM_MDIACTIVATE, WPARAM(old), LPARAM(child));
  if (st.active == child && alive(child)) SetFocus(child);
}

void childGone(HWND client, MdiState &st, HWND child) {
  st.order.erase(std::remove(st.order.begin(), st.order.end(), child), st.order.end());
  st.normal.erase(std::remove_if(st.normal.begin(), st.normal.end(), [&](auto &p) { return p.first == child; }),
                  st.normal.end());
  st.caption.erase(std::remove_if(st.caption.begin(), st.caption.end(), [&](auto &p) { return p.first == child; }),
                   st.caption.end());
  if (st.active != child) return;
  st.active = nullptr;
  HWND next = nullptr;
  for (auto it = st.order.rbegin(); it != st.order.rend() && !next; ++it)
    if (alive(*it) && IsWindowVisible(*it)) next = *it;
  if (!next) {
    st.maximized = false;
    return;
  }
  activate(client, st, next);
}

std::vector<HWND> childrenOf(HWND client) {
  std::vector<HWND> out;
  if (auto w = get(client))
    for (HWND c : w->children)
      if (alive(c)) out.push_back(c);
  return out;
}

LRESULT createChild(HWND client, MdiState &st, const MDICREATESTRUCTA *mc) {
  if (!mc) return 0;
  RECT rc;
  GetClientRect(client, &rc);
  int x = mc->x, y = mc->y, cx = mc->cx, cy = mc->cy;
  if (x == CW_USEDEFAULT) {
    int step = 20 * (st.cascade++ % 8);
    x = step, y = step;
  }
  if (cx == CW_USEDEFAULT) cx = std::max(100, rc.right * 3 / 4), cy = std::max(80, rc.bottom * 3 / 4);
  DWORD style = (mc->style & ~DWORD(WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
  bool visible = style & WS_VISIBLE;
  bool wantMax = (style & WS_MAXIMIZE) || st.maximized;
  style &= ~DWORD(WS_VISIBLE | WS_MAXIMIZE);
  UINT id = st.firstId + UINT(childrenOf(client).size());
  HWND h = CreateWindowExA(WS_EX_MDICHILD, mc->szClass, mc->szTitle, style, x, y, cx, cy, client,
                           reinterpret_cast<HMENU>(UINT_PTR(id)), static_cast<HINSTANCE>(mc->hOwner),
                           const_cast<MDICREATESTRUCTA *>(mc));
  if (!h) return 0;
  if (wantMax) {
    if (st.active && alive(st.active)) restore(st, st.active);
    maximize(client, st, h);
  }
  if (visible) {
    ShowWindow(h, SW_SHOWNA);
    activate(client, st, h);
  }
  return reinterpret_cast<LRESULT>(h);
}

void arrange(HWND client, bool tile) {
  std::vector<HWND> kids;
  for (HWND c : childrenOf(client))
    if (IsWindowVisible(c)) kids.push_back(c);
  if (kids.empty()) return;
  MdiState *st = stateOf(client);
  if (st->maximized && st->active) restore(*st, st->active);
  st->maximized = false;
  RECT rc;
  GetClientRect(client, &rc);
  int n = int(kids.size());
  for (int i = 0; i < n; ++i) {
    if (tile) {
      int h = rc.bottom / n;
      SetWindowPos(kids[size_t(i)], nullptr, 0, i * h, rc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      int step = 20 * i;
      SetWindowPos(kids[size_t(i)], nullptr, step, step, std::max(100, rc.right * 3 / 4),
                   std::max(80, rc.bottom * 3 / 4), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

}  // namespace

LRESULT mdiClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MdiState *st = stateOf(h);
  if (!st) return 0;
  switch (msg) {
    case WM_CREATE: {
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      if (cs && cs->lpCreateParams) {
        auto *ccs = static_cast<CLIENTCREATESTRUCT *>(cs->lpCreateParams);
        st->firstId = ccs->idFirstChild;
        st->windowMenu = static_cast<HMENU>(ccs->hWindowMenu);
      }
      return 0;
    }
    case WM_MDICREATE: return createChild(h, *st, reinterpret_cast<const MDICREATESTRUCTA *>(lp));
    case WM_MDIDESTROY: {
      HWND c = reinterpret_cast<HWND>(wp);
      if (c && GetParent(c) == h) DestroyWindow(c);
      return 0;
    }
    case WM_MDIACTIVATE: {
      HWND c = reinterpret_cast<HWND>(wp);
      if (c && GetParent(c) == h) activate(h, *st, c);
      return 0;
    }
    case WM_MDIGETACTIVE:
      if (lp) *reinterpret_cast<BOOL *>(lp) = st->active && st->maximized;
      return reinterpret_cast<LRESULT>(st->active);
    case WM_MDINEXT: {
      std::vector<HWND> kids;
      for (HWND c : childrenOf(h))
        if (IsWindowVisible(c)) kids.push_back(c);
      if (kids.empty()) return 0;
      HWND from = wp ? reinterpret_cast<HWND>(wp) : st->active;
      auto it = std::find(kids.begin(), kids.end(), from);
      size_t i = it == kids.end() ? 0 : size_t(it - kids.begin());
      size_t n = kids.size();
      size_t next = lp ? (i + n - 1) % n : (i + 1) % n;
      activate(h, *st, kids[next]);
      return 0;
    }
    case WM_MDIMAXIMIZE: {
      HWND c = reinterpret_cast<HWND>(wp);
      if (!c || GetParent(c) != h) return 0;
      if (st->active && st->active != c) restore(*st, st->active);
      maximize(h, *st, c);
      if (st->active != c) activate(h, *st, c);
      return 0;
    }
    case WM_MDIRESTORE: {
      HWND c = reinterpret_cast<HWND>(wp);
      if (!c || GetParent(c) != h) return 0;
      restore(*st, c);
      if (c == st->active) st->maximized = false;
      return 0;
    }
    case WM_MDICASCADE: arrange(h, false); return TRUE;
    case WM_MDITILE: arrange(h, true); return TRUE;
    case WM_MDIICONARRANGE: return 0;
    case WM_MDISETMENU: {
      HMENU old = st->windowMenu;
      if (lp) st->windowMenu = reinterpret_cast<HMENU>(lp);
      return reinterpret_cast<LRESULT>(old);
    }
    case kChildGone: childGone(h, *st, reinterpret_cast<HWND>(wp)); return 0;
    case WM_SIZE:
      if (st->maximized && st->active && alive(st->active)) fillClient(h, st->active);
      return DefWindowProcA(h, msg, wp, lp);
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace kwin

using namespace kwin;

extern "C" {

LRESULT DefFrameProcA(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (client && IsWindow(client)) MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (client && IsWindow(client)) {
        HWND active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        SetFocus(active ? active : client);
      }
      return 0;
    case WM_COMMAND:
      if (client && IsWindow(client) && lp == 0) {
        MdiState *st = stateOf(client);
        UINT id = LOWORD(wp);
        if (st && st->firstId && id >= st->firstId)
          for (HWND c : childrenOf(client))
            if (UINT(GetDlgCtrlID(c)) == id) {
              SendMessageA(client, WM_MDIACTIVATE, WPARAM(c), 0);
              return 0;
            }
      }
      return DefWindowProcA(frame, msg, wp, lp);
    default: return DefWindowProcA(frame, msg, wp, lp);
  }
}

LRESULT DefMDIChildProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND client = clientOf(h);
  if (!client) return DefWindowProcA(h, msg, wp, lp);
  switch (msg) {
    case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, WPARAM(h), 0); return 0;
    case WM_DESTROY: SendMessageA(client, kChildGone, WPARAM(h), 0); return 0;
    case WM_CHILDACTIVATE:
    case WM_MOUSEACTIVATE:
      SendMessageA(client, WM_MDIACTIVATE, WPARAM(h), 0);
      return msg == WM_MOUSEACTIVATE ? MA_ACTIVATE : 0;
    case WM_SETFOCUS:
      if (reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) != h)
        SendMessageA(client, WM_MDIACTIVATE, WPARAM(h), 0);
      return 0;
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, WPARAM(h), 0); return 0;
        case SC_RESTORE: SendMessageA(client, WM_MDIRESTORE, WPARAM(h), 0); return 0;
        case SC_CLOSE: SendMessageA(h, WM_CLOSE, 0, 0); return 0;
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, WPARAM(h), 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, WPARAM(h), 1); return 0;
        default: return DefWindowProcA(h, msg, wp, lp);
      }
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

HWND CreateMDIWindowA(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND client,
                      HINSTANCE inst, LPARAM lp) {
  MDICREATESTRUCTA mc{cls, title, inst, x, y, cx, cy, style, lp};
  return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
}
}
