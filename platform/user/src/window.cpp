// Window classes, windows, messages, timers, painting and input state.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "gdi.h"
#include "glue.h"
#include "kplatform.h"
#include "window.h"

namespace kwin {

thread_local HWND focusWnd = nullptr;
HWND captureWnd = nullptr;
HWND cursorWnd = nullptr;
thread_local DLGPROC pendingDlgProc = nullptr;

namespace {
std::unordered_map<uintptr_t, std::shared_ptr<Window>> &windows() {
  static auto *t = new std::unordered_map<uintptr_t, std::shared_ptr<Window>>;
  return *t;
}
std::map<std::string, std::shared_ptr<WindowClass>> &classes() {
  static auto *c = new std::map<std::string, std::shared_ptr<WindowClass>>;
  return *c;
}
std::atomic<uintptr_t> g_nextHandle{0x10000};
std::atomic<uint64_t> g_seq{0};
std::atomic<ATOM> g_nextAtom{0xC000};
SHORT g_keys[256];
thread_local int t_inSend = 0;
const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t(0x10));

std::string lower(const char *s) {
  std::string r(s ? s : "");
  for (char &c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
std::string classKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(uintptr_t(name));
  return lower(name);
}
}  // namespace

std::recursive_mutex &tableMutex() {
  static std::recursive_mutex m;
  return m;
}

std::shared_ptr<Window> get(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tableMutex());
  auto it = windows().find(reinterpret_cast<uintptr_t>(h));
  return it == windows().end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Window>> all() {
  std::vector<std::shared_ptr<Window>> v;
  {
    std::lock_guard<std::recursive_mutex> lock(tableMutex());
    for (auto &kv : windows()) v.push_back(kv.second);
  }
  std::sort(v.begin(), v.end(), [](auto &a, auto &b) { return a->seq < b->seq; });
  return v;
}

void setKeyState(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  SHORT toggle = g_keys[vk] & 1;
  if (down && !(g_keys[vk] & 0x8000)) toggle ^= 1;
  g_keys[vk] = SHORT((down ? 0x8000 : 0) | toggle);
}

std::shared_ptr<WindowClass> findClass(LPCSTR name) {
  registerSystemClasses();
  std::lock_guard<std::recursive_mutex> lock(tableMutex());
  auto it = classes().find(classKey(name));
  return it == classes().end() ? nullptr : it->second;
}

void registerSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto add = [](const char *name, WNDPROC proc, int extra, HBRUSH bg, UINT style) {
      auto c = std::make_shared<WindowClass>();
      c->name = name;
      c->wc.cbSize = sizeof(WNDCLASSEXA);
      c->wc.style = style | CS_GLOBALCLASS;
      c->wc.lpfnWndProc = proc;
      c->wc.cbWndExtra = extra;
      c->wc.hbrBackground = bg;
      c->wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      c->system = true;
      std::lock_guard<std::recursive_mutex> lock(tableMutex());
      classes()[lower(name)] = c;
    };
    add("STATIC", staticProc, 0, nullptr, CS_PARENTDC);
    add("BUTTON", buttonProc, 0, nullptr, CS_DBLCLKS | CS_PARENTDC);
    add("EDIT", editProc, 0, nullptr, CS_DBLCLKS | CS_PARENTDC);
    add("LISTBOX", listBoxProc, 0, nullptr, CS_DBLCLKS | CS_PARENTDC);
    add("ComboLBox", listBoxProc, 0, nullptr, CS_DBLCLKS | CS_SAVEBITS);
    add("COMBOBOX", comboBoxProc, 0, nullptr, CS_DBLCLKS | CS_PARENTDC);
    add("SCROLLBAR", scrollBarProc, 0, nullptr, CS_DBLCLKS | CS_PARENTDC);
    add("MDICLIENT", mdiClientProc, 0, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1), 0);
    add("SysListView32", listViewProc, 0, nullptr, CS_DBLCLKS);
    add("SysTreeView32", treeViewProc, 0, nullptr, CS_DBLCLKS);
    add("tooltips_class32", toolTipProc, 0, nullptr, CS_DBLCLKS | CS_SAVEBITS);
    add("SysAnimate32", animateProc, 0, nullptr, 0);
    add("#32770", DefDlgProcA, DLGWINDOWEXTRA, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), CS_SAVEBITS | CS_DBLCLKS);
    classes()["edit"]->wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  });
}

LRESULT callProc(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  return proc(h, msg, wp, lp);
}

LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(h, msg, wp, lp); }

bool visibleTree(const Window &w) {
  if (!(w.style & WS_VISIBLE)) return false;
  if (!w.parent) return true;
  auto p = get(w.parent);
  return p && visibleTree(*p);
}

void invalidate(Window &w, const QRegion &r, bool erase) {
  QRegion add = r & QRegion(0, 0, w.width(), w.height());
  if (add.isEmpty()) return;
  w.update |= add;
  if (erase) w.erase = true;
  w.queue->needPaint(w.h, true);
}

POINT windowOrigin(const Window &w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.parent)
    if (auto par = get(w.parent)) {
      POINT o = clientOrigin(*par);
      p.x += o.x, p.y += o.y;
    }
  return p;
}

POINT clientOrigin(const Window &w) {
  POINT p = windowOrigin(w);
  return {p.x + w.nc.left, p.y + w.nc.top};
}

POINT clientPos(const Window &w) { return {w.rect.left + w.nc.left, w.rect.top + w.nc.top}; }

RECT normalRectOf(HWND h) {
  auto w = get(h);
  return w ? w->normalRect : RECT{};
}

void setNormalRect(HWND h, const RECT &r) {
  if (auto w = get(h)) w->normalRect = r;
}

RECT styleInsets(DWORD style, DWORD exStyle) {
  int bx = 0, by = 0;
  if (style & WS_THICKFRAME) {
    bx = GetSystemMetrics(SM_CXFRAME), by = GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    bx = GetSystemMetrics(SM_CXDLGFRAME), by = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) bx += GetSystemMetrics(SM_CXEDGE), by += GetSystemMetrics(SM_CYEDGE);
  if (exStyle & WS_EX_STATICEDGE) bx += GetSystemMetrics(SM_CXBORDER), by += GetSystemMetrics(SM_CYBORDER);
  RECT r{bx, by, bx, by};
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return r;
}

bool hasNonClient(const Window &w) { return !w.cls->system || w.dialog; }

void computeNonClient(Window &w) {
  if (w.cls->system && lstrcmpiA(w.cls->name.c_str(), "MDICLIENT") == 0) {
    // The MDI client's only frame is its edge; it shows no bars of its own.
    w.nc = styleInsets(0, w.exStyle);
    w.ncWm = RECT{};
    return;
  }
  if (!hasNonClient(w)) {
    w.nc = w.ncWm = RECT{};
    return;
  }
  w.nc = styleInsets(w.style, w.exStyle);
  // A top-level window with a caption gets its caption and frame from the window manager.
  w.ncWm = (!w.parent && (w.style & WS_CAPTION) == WS_CAPTION) ? styleInsets(w.style, w.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
                                                                 : RECT{};
  if (w.menuBar && !w.parent && !(w.style & WS_CHILD)) w.nc.top += GetSystemMetrics(SM_CYMENU);
  if (w.style & WS_VSCROLL) w.nc.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) w.nc.bottom += GetSystemMetrics(SM_CYHSCROLL);
}

void menuBarChanged(HWND h, bool hasMenu) {
  auto w = get(h);
  if (!w || w->menuBar == hasMenu) return;
  w->menuBar = hasMenu;
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void frameChanged(HWND h) {
  auto w = get(h);
  if (!w) return;
  RECT old = w->nc;
  computeNonClient(*w);
  if (std::memcmp(&old, &w->nc, sizeof old) == 0) return;
  syncGeometry(*w);
  invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
  bool sized = (old.left + old.right != w->nc.left + w->nc.right) || (old.top + old.bottom != w->nc.top + w->nc.bottom);
  bool moved = old.left != w->nc.left || old.top != w->nc.top;
  WINDOWPOS wp{h, nullptr, w->rect.left, w->rect.top, w->windowWidth(), w->windowHeight(),
               UINT(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED) |
                   (sized ? 0u : kNoClientSize) | (moved ? 0u : kNoClientMove)};
  send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

namespace {
struct Hook {
  uintptr_t id;
  HOOKPROC proc;
};
thread_local std::vector<Hook> t_cbt;  // newest first
std::atomic<uintptr_t> g_nextHook{0x5000};
}  // namespace

LRESULT callCbt(int code, WPARAM wp, LPARAM lp) {
  if (t_cbt.empty()) return 0;
  Hook first = t_cbt.front();
  return first.proc(code, wp, lp);
}

namespace {
void processSent(MessageQueue &q) {
  Sent *s;
  while (q.takeSent(s)) {
    LRESULT r = 0;
    if (auto w = get(s->msg.hwnd)) {
      ++t_inSend;
      r = callProc(w->proc, s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam);
      --t_inSend;
    }
    MessageQueue *reply = s->replyTo;
    {
      std::lock_guard<std::mutex> lock(reply->m);
      s->result = r;
      s->done = true;
      reply->signalled = true;
    }
    reply->cv.notify_all();
    if (reply->waker) reply->waker();
  }
}

bool paintable(HWND h) {
  auto w = get(h);
  return w && !w->destroying && !w->redrawOff && visibleTree(*w) && !w->update.isEmpty();
}

BOOL getMessage(LPMSG msg, HWND filter, UINT lo, UINT hi, UINT remove, bool wait) {
  MessageQueue &q = currentQueue();
  bool gui = isGuiThread();
  bool pumped = false;
  for (;;) {
    processSent(q);
    MSG m{};
    auto got = q.next(m, filter, lo, hi, (remove & PM_REMOVE) != 0, nowMs(), paintable);
    if (got != MessageQueue::Got::None) {
      if ((got == MessageQueue::Got::Posted || got == MessageQueue::Got::Input) && !m.hwnd && m.message &&
          m.message == driverMessage() && (remove & PM_REMOVE)) {
        runDriverRequest(m.wParam, m.lParam);
        continue;
      }
      if (got == MessageQueue::Got::Input && (remove & PM_REMOVE) && m.message >= WM_MOUSEFIRST &&
          m.message <= WM_MOUSELAST) {
        cursorWnd = m.hwnd;
        if (!captureWnd && IsWindow(m.hwnd)) send(m.hwnd, WM_SETCURSOR, WPARAM(m.hwnd), MAKELPARAM(HTCLIENT, m.message));
      }
      if (got == MessageQueue::Got::Timer || got == MessageQueue::Got::Paint) m.time = DWORD(nowMs());
      if (m.time) q.lastTime = m.time;
      // Only input moves the cursor; other messages carry where it is.
      if (got == MessageQueue::Got::Input)
        q.lastPos = m.pt;
      else
        m.pt = q.lastPos;
      *msg = m;
      return m.message == WM_QUIT ? FALSE : TRUE;
    }
    if (gui && !pumped) {
      waitEvents(0);  // toolkit events may turn into messages
      pumped = true;
      continue;
    }
    if (!wait) return FALSE;
    uint64_t due = q.nextDue(), now = nowMs();
    int64_t us = -1;
    if (due != UINT64_MAX) us = due <= now ? 0 : kplat::realMicros(int64_t(due - now) * 1000);
    if (us == 0) continue;
    if (gui) waitEvents(us);
    else q.waitSignal(us);
  }
}
}  // namespace

// Sends WM_PALETTECHANGED to every top-level window.
}  // namespace kwin

namespace kgdi {
void paletteChanged(HWND by) {
  static thread_local int depth = 0;
  if (depth > 2) return;
  ++depth;
  for (auto &w : kwin::all())
    if (!w->parent && !w->destroying && w->thread == GetCurrentThreadId())
      SendMessageA(w->h, WM_PALETTECHANGED, WPARAM(by), 0);
  --depth;
}
}  // namespace kgdi

using namespace kwin;

extern "C" {

// ---- classes ------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA *wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  registerSystemClasses();
  std::string key = classKey(wc->lpszClassName);
  std::lock_guard<std::recursive_mutex> lock(tableMutex());
  auto it = classes().find(key);
  if (it != classes().end() && !it->second->system) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->name = IS_INTRESOURCE(wc->lpszClassName) ? key : std::string(wc->lpszClassName);
  c->wc = *wc;
  c->wc.cbSize = sizeof(WNDCLASSEXA);
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  c->wc.lpszClassName = nullptr;
  c->clsExtra.resize(size_t(wc->cbClsExtra));
  classes()[key] = c;
  return g_nextAtom++;
}

ATOM RegisterClassA(const WNDCLASSA *wc) {
  if (!wc) return 0;
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  std::string key = classKey(name);
  std::lock_guard<std::recursive_mutex> lock(tableMutex());
  auto it = classes().find(key);
  if (it == classes().end() || it->second->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto &kv : windows())
    if (kv.second->cls == it->second) return FALSE;  // still in use
  classes().erase(it);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR name, LPWNDCLASSEXA out) {
  auto c = findClass(name);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = c->wc;
  out->lpszClassName = name;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE inst, LPCSTR name, LPWNDCLASSA out) {
  WNDCLASSEXA ex;
  if (!out || !GetClassInfoExA(inst, name, &ex)) return FALSE;
  *out = {ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor,
          ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

int GetClassNameA(HWND h, LPSTR name, int count) {
  auto w = get(h);
  if (!w || !name || count <= 0) return 0;
  int n = std::min<int>(count - 1, int(w->cls->name.size()));
  std::memcpy(name, w->cls->name.data(), size_t(n));
  name[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND h, int index) {
  auto w = get(h);
  if (!w) return 0;
  WNDCLASSEXA &wc = w->cls->wc;
  switch (index) {
    case GCLP_HBRBACKGROUND: return ULONG_PTR(wc.hbrBackground);
    case GCLP_HCURSOR: return ULONG_PTR(wc.hCursor);
    case GCLP_HICON: return ULONG_PTR(wc.hIcon);
    case GCLP_WNDPROC: return ULONG_PTR(wc.lpfnWndProc);
    case GCL_STYLE: return wc.style;
    default:
      if (index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= w->cls->clsExtra.size()) {
        ULONG_PTR v;
        std::memcpy(&v, w->cls->clsExtra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

ULONG_PTR SetClassLongPtrA(HWND h, int index, LONG_PTR value) {
  auto w = get(h);
  if (!w) return 0;
  ULONG_PTR old = GetClassLongPtrA(h, index);
  WNDCLASSEXA &wc = w->cls->wc;
  switch (index) {
    case GCLP_HBRBACKGROUND: wc.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: wc.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: wc.hIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: wc.style = UINT(value); break;
    default:
      if (index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= w->cls->clsExtra.size())
        std::memcpy(w->cls->clsExtra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

// ---- windows --------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  auto cls = findClass(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  HWND owner = nullptr;
  bool messageOnly = parent == HWND_MESSAGE;
  if (messageOnly) parent = nullptr;
  if (style & WS_CHILD) {
    if (!parent || !get(parent)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  } else if (parent) {
    auto p = get(parent);
    if (!p) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    while (p->parent) p = get(p->parent);
    owner = p->h;
    parent = nullptr;
  }
  // A message-only window has no widget: the toolkit waits for the first window that has one.
  if (!messageOnly) ensureApp();
  bool child = (style & WS_CHILD) != 0;
  if (x == CW_USEDEFAULT) x = y = child ? 0 : 100;
  if (cx == CW_USEDEFAULT) cx = child ? 0 : 640, cy = child ? 0 : 480;
  cx = std::max(cx, 0), cy = std::max(cy, 0);

  auto w = std::make_shared<Window>();
  w->h = reinterpret_cast<HWND>(g_nextHandle.fetch_add(4));
  w->seq = ++g_seq;
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  // Tool tips are topmost tool windows that take no activation.
  if (cls->system && lower(cls->name.c_str()) == "tooltips_class32")
    w->exStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  w->parent = child ? parent : nullptr;
  w->owner = owner;
  w->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
  w->inst = inst;
  w->extra.assign(size_t(std::max(cls->wc.cbWndExtra, 0)), 0);
  w->rect = {x, y, x + cx, y + cy};
  w->thread = GetCurrentThreadId();
  w->queue = &currentQueue();
  w->dialog = cls->wc.lpfnWndProc == DefDlgProcA;
  w->menuBar = !child && menu && IsMenu(menu);
  computeNonClient(*w);
  if (w->dialog && pendingDlgProc && w->extra.size() >= DWLP_DLGPROC + sizeof(LONG_PTR)) {
    std::memcpy(w->extra.data() + DWLP_DLGPROC, &pendingDlgProc, sizeof pendingDlgProc);
    pendingDlgProc = nullptr;
  }
  HWND h = w->h;
  {
    std::lock_guard<std::recursive_mutex> lock(tableMutex());
    windows()[reinterpret_cast<uintptr_t>(h)] = w;
    if (w->parent) get(w->parent)->children.push_back(h);
  }
  if (!messageOnly) createWidget(*w);
  // A top-level window's menu argument is its menu bar.
  if (!child && menu) SetMenu(h, menu);

  CREATESTRUCTA cs{param, inst, menu, child ? parent : owner, cy, cx, y, x, LONG(style), windowName, className, exStyle};
  CBT_CREATEWNDA cbt{&cs, HWND_TOP};
  if (callCbt(HCBT_CREATEWND, WPARAM(h), LPARAM(&cbt))) {
    finalDestroySilently(h);
    return nullptr;
  }
  if (!child) {
    MINMAXINFO mm{};
    mm.ptMaxSize = {1024, 768};
    mm.ptMaxTrackSize = {1024, 768};
    send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  }
  if (!send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  if (send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width(), w->height()));
  send(h, WM_MOVE, 0, MAKELPARAM(clientPos(*w).x, clientPos(*w).y));
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(parent))
    send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(h));
  if (!IsWindow(h)) return nullptr;
  if ((style & WS_VISIBLE) && !messageOnly) ShowWindow(h, SW_SHOW);
  return h;
}

namespace {
void sendDestroy(HWND h) {
  send(h, WM_DESTROY, 0, 0);
  auto w = get(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids)
    if (auto cw = get(c)) {
      cw->destroying = true;
      sendDestroy(c);
    }
}
void finalDestroy(HWND h) {
  auto w = get(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) finalDestroy(c);
  send(h, WM_NCDESTROY, 0, 0);
  w->queue->dropWindow(h);
  if (w->rgn) DeleteObject(w->rgn), w->rgn = nullptr;
  if (cursorWnd == h) cursorWnd = nullptr;
  dropScrollBars(h);
  dropMenus(h);
  dropCaret(h);
  destroyWidget(*w);
  std::lock_guard<std::recursive_mutex> lock(tableMutex());
  if (w->parent)
    if (auto p = get(w->parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
  windows().erase(reinterpret_cast<uintptr_t>(h));
}
bool isSelfOrChild(HWND top, HWND h) { return h && (h == top || IsChild(top, h)); }
}  // namespace

}  // extern "C"

// Takes a window out again that a creation hook refused.
void kwin::finalDestroySilently(HWND h) {
  auto w = get(h);
  if (!w) return;
  destroyWidget(*w);
  std::lock_guard<std::recursive_mutex> lock(tableMutex());
  if (w->parent)
    if (auto p = get(w->parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
  windows().erase(reinterpret_cast<uintptr_t>(h));
}

extern "C" {

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD thread) {
  if (type != WH_CBT || !proc || (thread && thread != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uintptr_t id = g_nextHook.fetch_add(4);
  t_cbt.insert(t_cbt.begin(), Hook{id, proc});
  return reinterpret_cast<HHOOK>(id);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto it = std::find_if(t_cbt.begin(), t_cbt.end(), [&](const Hook &x) { return x.id == uintptr_t(hook); });
  if (it == t_cbt.end()) return FALSE;
  t_cbt.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp) {
  auto it = std::find_if(t_cbt.begin(), t_cbt.end(), [&](const Hook &x) { return x.id == uintptr_t(hook); });
  if (it == t_cbt.end() || ++it == t_cbt.end()) return 0;
  return it->proc(code, wp, lp);
}

BOOL DestroyWindow(HWND h) {
  auto w = get(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  if (callCbt(HCBT_DESTROYWND, WPARAM(h), 0)) return FALSE;
  w->destroying = true;
  for (auto &o : all())
    if (o->owner == h) DestroyWindow(o->h);
  if (isSelfOrChild(h, captureWnd)) captureWnd = nullptr;
  if (isSelfOrChild(h, focusWnd)) focusWnd = nullptr;
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    showWidget(*w, false, false);
  }
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(h));
  sendDestroy(h);
  finalDestroy(h);
  return TRUE;
}

BOOL IsWindow(HWND h) { return get(h) != nullptr; }

BOOL IsWindowVisible(HWND h) {
  auto w = get(h);
  return w && visibleTree(*w);
}

BOOL IsWindowEnabled(HWND h) {
  auto w = get(h);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsChild(HWND parent, HWND h) {
  auto w = get(h);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = get(w->parent);
  }
  return FALSE;
}

namespace {
std::vector<HWND> ownedBy(HWND h) {
  std::vector<HWND> out;
  for (auto &o : all())
    if (o->owner == h && !o->parent && !o->destroying) out.push_back(o->h);
  return out;
}
// Owned windows go with their owner: hidden while it is hidden or minimised, shown again after.
void hideOwned(HWND h) {
  for (HWND o : ownedBy(h)) {
    auto w = get(o);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    ShowWindow(o, SW_HIDE);
    if (auto still = get(o)) still->hiddenWithOwner = true;
  }
}
void showOwned(HWND h) {
  for (HWND o : ownedBy(h)) {
    auto w = get(o);
    if (!w || !w->hiddenWithOwner) continue;
    w->hiddenWithOwner = false;
    ShowWindow(o, SW_SHOWNA);
  }
}
}  // namespace

// Owned windows stay above their owner when it comes to the top.
void raiseOwned(HWND h) {
  for (HWND o : ownedBy(h))
    if (auto w = get(o); w && w->frame && (w->style & WS_VISIBLE)) {
      w->frame->raise();
      raiseOwned(o);
    }
}

BOOL ShowWindow(HWND h, int cmd) {
  auto w = get(h);
  if (!w) return FALSE;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE;
  bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOWDEFAULT;
  if ((minimize && !w->iconic) || (restore && w->iconic)) {
    // A minimised window keeps its size and picture; it paints as an icon.
    w->iconic = minimize;
    if (minimize) w->style |= WS_MINIMIZE;
    else w->style &= ~WS_MINIMIZE;
    setWidgetMinimized(*w, minimize);
    invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
    if (!w->parent) {
      if (minimize) hideOwned(h);
      else if (w->style & WS_VISIBLE) showOwned(h);
    }
  }
  if (!w->parent && !minimize && show) {
    // A top-level window maximises over the screen with its sizing frame
    // outside it; the window may limit the size (WM_WINDOWPOSCHANGING).
    bool maximize = cmd == SW_SHOWMAXIMIZED;
    bool zoomed = (w->style & WS_MAXIMIZE) != 0;
    if (maximize && !zoomed) {
      w->normalRect = w->rect;
      w->style |= WS_MAXIMIZE;
      int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
      SetWindowPos(h, nullptr, -fx, -fy, GetSystemMetrics(SM_CXSCREEN) + 2 * fx, GetSystemMetrics(SM_CYSCREEN) + 2 * fy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (!IsWindow(h)) return was;
    } else if (zoomed && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) {
      w->style &= ~WS_MAXIMIZE;
      RECT r = w->normalRect;
      SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (!IsWindow(h)) return was;
    }
  }
  if (show == was) return was;
  // Hiding the active top-level window deactivates it and hands activation to its owner.
  bool deactivate = !show && !w->parent && GetActiveWindow() == h;
  HWND heir = w->owner;
  send(h, WM_SHOWWINDOW, show, 0);
  if (!IsWindow(h)) return was;
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  if (show && !w->parent) driverNoteShown(*w);
  bool activate = show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
  showWidget(*w, show, activate);
  if (show) invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
  else if (isSelfOrChild(h, focusWnd)) SetFocus(w->parent);
  if (!w->parent) {
    if (!show) hideOwned(h);
    else if (!w->iconic) showOwned(h);
    if (show && activate) raiseOwned(h);
  }
  if (deactivate) {
    send(h, WM_ACTIVATE, WA_INACTIVE, LPARAM(heir));
    if (auto o = get(heir))
      if (o->style & WS_VISIBLE) SetActiveWindow(heir);
  }
  return was;
}

BOOL UpdateWindow(HWND h) {
  auto w = get(h);
  if (!w) return FALSE;
  if (visibleTree(*w) && !w->redrawOff && !w->update.isEmpty()) send(h, WM_PAINT, 0, 0);
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) UpdateWindow(c);
  return TRUE;
}

BOOL EnableWindow(HWND h, BOOL enable) {
  auto w = get(h);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  if (!enable && isSelfOrChild(h, focusWnd)) SetFocus(nullptr);
  setWidgetEnabled(*w, enable != FALSE);
  send(h, WM_ENABLE, enable != FALSE, 0);
  return wasDisabled;
}

HWND SetFocus(HWND h) {
  if (h && !IsWindow(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = focusWnd;
  if (h == old) return old;
  if (h && !IsWindowEnabled(h)) return nullptr;
  if (old && IsWindow(old)) send(old, WM_KILLFOCUS, WPARAM(h), 0);
  focusWnd = h;
  if (h) {
    if (auto w = get(h)) focusWidget(*w);
    send(h, WM_SETFOCUS, WPARAM(old), 0);
  }
  return old;
}

HWND GetFocus(void) { return focusWnd; }

HWND GetActiveWindow(void) {
  HWND f = focusWnd;
  auto w = get(f);
  while (w && w->parent) w = get(w->parent);
  return w ? w->h : nullptr;
}
HWND SetActiveWindow(HWND h) {
  HWND old = GetActiveWindow();
  if (auto w = get(h)) {
    showWidget(*w, (w->style & WS_VISIBLE) != 0, true);
    if (!w->parent) raiseOwned(h);
  }
  return old;
}
BOOL SetForegroundWindow(HWND h) {
  auto w = get(h);
  if (!w) return FALSE;
  if (w->style & WS_VISIBLE) showWidget(*w, true, true);
  if (!w->parent) raiseOwned(h);
  return TRUE;
}
HWND GetForegroundWindow(void) { return GetActiveWindow(); }
BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

HWND GetParent(HWND h) {
  auto w = get(h);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND h, HWND parent) {
  auto w = get(h);
  if (!w || !w->parent || !get(parent)) return nullptr;  // children only
  HWND old = w->parent;
  {
    std::lock_guard<std::recursive_mutex> lock(tableMutex());
    auto o = get(old);
    o->children.erase(std::remove(o->children.begin(), o->children.end(), h), o->children.end());
    get(parent)->children.push_back(h);
    w->parent = parent;
  }
  if (QWidget *outer = w->frame ? w->frame : w->widget) {
    outer->setParent(widgetOf(parent));
    syncGeometry(*w);
    if (w->style & WS_VISIBLE) outer->show();
  }
  return old;
}

HWND GetWindow(HWND h, UINT cmd) {
  auto w = get(h);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  std::vector<HWND> sib;
  if (w->parent) {
    sib = get(w->parent)->children;
  } else {
    for (auto &o : all())
      if (!o->parent) sib.push_back(o->h);
  }
  auto it = std::find(sib.begin(), sib.end(), h);
  switch (cmd) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front();
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back();
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetDesktopWindow(void) { return kDesktop; }

HWND GetDlgItem(HWND dlg, int id) {
  auto w = get(dlg);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (auto cw = get(c))
      if (int(cw->id) == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND h) {
  auto w = get(h);
  return w && w->parent ? int(w->id) : 0;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::string key = className ? classKey(className) : "";
  for (auto &w : all()) {
    if (w->parent || w->destroying) continue;
    if (className && lower(w->cls->name.c_str()) != key) continue;
    if (windowName && w->text != windowName) continue;
    return w->h;
  }
  return nullptr;
}

namespace {
bool containsWindow(const Window &w, POINT pt) {  // pt in the window's own coordinates
  if (pt.x < 0 || pt.y < 0 || pt.x >= w.windowWidth() || pt.y >= w.windowHeight()) return false;
  if (w.rgn)
    if (QRegion *r = kgdi::regionOf(w.rgn)) return r->contains(QPoint(pt.x, pt.y));
  return true;
}
HWND deepest(HWND h, POINT screen) {
  auto w = get(h);
  std::vector<HWND> kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto c = get(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    POINT o = windowOrigin(*c);
    if (containsWindow(*c, {screen.x - o.x, screen.y - o.y})) return deepest(*it, screen);
  }
  return h;
}
}  // namespace

HWND WindowFromPoint(POINT pt) {
  auto v = all();
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    auto &w = *it;
    if (w->parent || !(w->style & WS_VISIBLE) || w->destroying) continue;
    if (containsWindow(*w, {pt.x - w->rect.left, pt.y - w->rect.top})) return deepest(w->h, pt);
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  auto w = get(parent);
  if (!w || pt.x < 0 || pt.y < 0 || pt.x >= w->width() || pt.y >= w->height()) return nullptr;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    auto c = get(*it);
    if (c && containsWindow(*c, {pt.x - c->rect.left, pt.y - c->rect.top})) return *it;
  }
  return parent;
}

DWORD GetWindowThreadProcessId(HWND h, LPDWORD pid) {
  auto w = get(h);
  if (!w) return 0;
  if (pid) *pid = GetCurrentProcessId();
  return w->thread;
}

LONG_PTR GetWindowLongPtrA(HWND h, int index) {
  auto w = get(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->inst);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return LONG_PTR(w->id);
    case GWL_STYLE: return LONG_PTR(LONG(w->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->exStyle));
    case GWLP_USERDATA: return w->user;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND h, int index, LONG_PTR value) {
  auto w = get(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrA(h, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->inst = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT: if (!w->parent) w->owner = reinterpret_cast<HWND>(value); break;
    case GWLP_ID: w->id = UINT_PTR(value); break;
    case GWL_STYLE: {
      DWORD vis = w->style & WS_VISIBLE;
      w->style = (DWORD(value) & ~WS_VISIBLE) | vis;
      break;
    }
    case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
    case GWLP_USERDATA: w->user = value; break;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        break;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND h, int index) {
  auto w = get(h);
  if (w && index >= 0 && size_t(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return LONG(GetWindowLongPtrA(h, index));
}

LONG SetWindowLongA(HWND h, int index, LONG value) {
  auto w = get(h);
  if (w && index >= 0 && size_t(index) + sizeof(LONG) <= w->extra.size()) {
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  return LONG(SetWindowLongPtrA(h, index, value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) { return callProc(proc, h, msg, wp, lp); }

BOOL SetWindowTextA(HWND h, LPCSTR text) {
  if (!IsWindow(h)) return FALSE;
  return send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowTextA(HWND h, LPSTR text, int count) {
  if (!text || count <= 0) return 0;
  text[0] = 0;
  if (!IsWindow(h)) return 0;
  return int(send(h, WM_GETTEXT, WPARAM(count), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND h) { return IsWindow(h) ? int(send(h, WM_GETTEXTLENGTH, 0, 0)) : 0; }

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto w = get(h);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) {
      w->exStyle |= WS_EX_TOPMOST;
      setTopmost(*w, true);
    } else if (after == HWND_NOTOPMOST) {
      w->exStyle &= ~WS_EX_TOPMOST;
      setTopmost(*w, false);
    } else if (after == HWND_TOP && w->frame) {
      w->frame->raise();
      if (!w->parent) raiseOwned(h);
    }
  }
  RECT old = w->rect;
  RECT oldNc = w->nc;
  if (flags & SWP_FRAMECHANGED) computeNonClient(*w);
  RECT nr = old;
  if (!(flags & SWP_NOMOVE)) nr = {x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
  if (!(flags & SWP_NOSIZE)) nr.right = nr.left + std::max(cx, 0), nr.bottom = nr.top + std::max(cy, 0);
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    // The window may change the proposed place and size.
    WINDOWPOS pos{h, after, nr.left, nr.top, nr.right - nr.left, nr.bottom - nr.top, flags};
    send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!IsWindow(h)) return FALSE;
    if (!(pos.flags & SWP_NOMOVE)) nr = {pos.x, pos.y, pos.x + (nr.right - nr.left), pos.y + (nr.bottom - nr.top)};
    if (!(pos.flags & SWP_NOSIZE)) nr.right = nr.left + std::max(pos.cx, 0), nr.bottom = nr.top + std::max(pos.cy, 0);
  }
  bool moved = nr.left != old.left || nr.top != old.top;
  bool sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
  bool ncChanged = std::memcmp(&oldNc, &w->nc, sizeof oldNc) != 0;
  if (moved || sized || ncChanged || (flags & SWP_FRAMECHANGED)) {
    int oldCw = std::max(0, int(old.right - old.left - oldNc.left - oldNc.right));
    int oldCh = std::max(0, int(old.bottom - old.top - oldNc.top - oldNc.bottom));
    w->rect = nr;
    bool clientSized = oldCw != w->width() || oldCh != w->height();
    bool clientMoved = moved || oldNc.left != w->nc.left || oldNc.top != w->nc.top;
    syncGeometry(*w);
    if ((sized || ncChanged) && !(flags & SWP_NOREDRAW)) invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
    WINDOWPOS wp{h, after, nr.left, nr.top, nr.right - nr.left, nr.bottom - nr.top,
                 (flags & ~(kNoClientSize | kNoClientMove)) | (moved ? 0u : UINT(SWP_NOMOVE)) | (sized ? 0u : UINT(SWP_NOSIZE)) |
                     (clientSized ? 0u : kNoClientSize) | (clientMoved ? 0u : kNoClientMove)};
    send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  if (!IsWindow(h)) return TRUE;
  if (flags & SWP_SHOWWINDOW) ShowWindow(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
  if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE)) showWidget(*w, true, true);
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND h, LPRECT rc) {
  if (!rc) return FALSE;
  if (h == kDesktop) {
    *rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  auto w = get(h);
  if (!w) return FALSE;
  POINT o = windowOrigin(*w);
  *rc = {o.x, o.y, o.x + w->windowWidth(), o.y + w->windowHeight()};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  RECT in = styleInsets(style, exStyle);
  if (menu && !(style & WS_CHILD)) in.top += GetSystemMetrics(SM_CYMENU);
  rc->left -= in.left, rc->top -= in.top, rc->right += in.right, rc->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }

BOOL GetClientRect(HWND h, LPRECT rc) {
  if (!rc) return FALSE;
  if (h == kDesktop) return GetWindowRect(h, rc);
  auto w = get(h);
  if (!w) return FALSE;
  *rc = {0, 0, w->width(), w->height()};
  return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT pt) {
  auto w = get(h);
  if (!w || !pt) return FALSE;
  POINT o = clientOrigin(*w);
  pt->x += o.x, pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT pt) {
  auto w = get(h);
  if (!w || !pt) return FALSE;
  POINT o = clientOrigin(*w);
  pt->x -= o.x, pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (auto w = get(from)) a = clientOrigin(*w);
  if (auto w = get(to)) b = clientOrigin(*w);
  for (UINT i = 0; i < count; ++i) pts[i].x += a.x - b.x, pts[i].y += a.y - b.y;
  return MAKELONG(a.x - b.x, a.y - b.y);
}

BOOL IsIconic(HWND h) {
  auto w = get(h);
  return w && w->iconic ? TRUE : FALSE;
}
BOOL IsZoomed(HWND h) {
  auto w = get(h);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnumChildWindows(HWND parent, BOOL (*proc)(HWND, LPARAM), LPARAM lp) {
  auto w = get(parent);
  if (!w || !proc) return FALSE;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    if (!IsWindow(c)) continue;
    if (!proc(c, lp)) return FALSE;
    if (!EnumChildWindows(c, proc, lp) && get(c) && !get(c)->children.empty()) return FALSE;
  }
  return TRUE;
}

int SetWindowRgn(HWND h, HRGN rgn, BOOL redraw) {
  auto w = get(h);
  if (!w) return 0;
  if (rgn && !kgdi::regionOf(rgn)) return 0;
  if (w->rgn && w->rgn != rgn) DeleteObject(w->rgn);
  w->rgn = rgn;  // the window owns it from now on
  setWidgetMask(*w, rgn ? kgdi::regionOf(rgn) : nullptr);
  if (redraw) invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
  return 1;
}

int GetWindowRgn(HWND h, HRGN rgn) {
  auto w = get(h);
  QRegion *dst = kgdi::regionOf(rgn);
  if (!w || !w->rgn || !dst) return ERROR;
  QRegion *src = kgdi::regionOf(w->rgn);
  if (!src) return ERROR;
  *dst = *src;
  return dst->isEmpty() ? NULLREGION : dst->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---- messages ----------------------------------------------------------------------

BOOL GetMessageA(LPMSG msg, HWND wnd, UINT first, UINT last) {
  if (!msg) return -1;
  if (wnd && !IsWindow(wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  return getMessage(msg, wnd, first, last, PM_REMOVE, true);
}

BOOL PeekMessageA(LPMSG msg, HWND wnd, UINT first, UINT last, UINT remove) {
  if (!msg) return FALSE;
  MSG m{};
  BOOL r = getMessage(&m, wnd, first, last, remove, false);
  if (r || m.message == WM_QUIT) {
    *msg = m;
    return TRUE;
  }
  return FALSE;
}

BOOL WaitMessage(void) {
  MessageQueue &q = currentQueue();
  while (!q.hasWork(nowMs())) {
    uint64_t due = q.nextDue(), now = nowMs();
    int64_t us = due == UINT64_MAX ? -1 : (due <= now ? 0 : kplat::realMicros(int64_t(due - now) * 1000));
    if (isGuiThread()) waitEvents(us);
    else q.waitSignal(us);
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG *msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  std::string text = takeKeyText(msg->lParam);
  if (text.empty()) {
    int vk = int(msg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (vk >= 'A' && vk <= 'Z') text = std::string(1, char(shift ? vk : vk + 32));
    else if (vk >= '0' && vk <= '9' && !shift) text = std::string(1, char(vk));
    else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
      text = std::string(1, char(vk));
  }
  if (text.empty()) return FALSE;
  auto w = get(msg->hwnd);
  if (!w) return FALSE;
  for (char c : text) {
    MSG m = *msg;
    m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = WPARAM(static_cast<unsigned char>(c));
    w->queue->post(m);
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG *msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  auto w = get(msg->hwnd);
  if (!w) return 0;
  return callProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (!h) return PostThreadMessageA(GetCurrentThreadId(), message, wp, lp);
  MSG m{h, message, wp, lp, DWORD(nowMs()), {0, 0}};
  if (h == HWND_BROADCAST) {
    for (auto &w : all())
      if (!w->parent) m.hwnd = w->h, w->queue->post(m);
    return TRUE;
  }
  auto w = get(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->queue->post(m);
  return TRUE;
}

BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wp, LPARAM lp) {
  std::shared_ptr<MessageQueue> other = thread == GetCurrentThreadId() ? nullptr : queueOf(thread);
  MessageQueue *q = thread == GetCurrentThreadId() ? &currentQueue() : other.get();
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q->post(MSG{nullptr, message, wp, lp, DWORD(nowMs()), {0, 0}});
  return TRUE;
}

LRESULT SendMessageA(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    for (auto &w : all())
      if (!w->parent) SendMessageA(w->h, message, wp, lp);
    return 0;
  }
  auto w = get(h);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->thread == GetCurrentThreadId()) return callProc(w->proc, h, message, wp, lp);
  // Another thread's window: its thread runs the procedure while this one waits.
  MessageQueue &mine = currentQueue();
  Sent s;
  s.msg = MSG{h, message, wp, lp, DWORD(nowMs()), {0, 0}};
  s.replyTo = &mine;
  w->queue->send(&s);
  for (;;) {
    processSent(mine);
    {
      std::lock_guard<std::mutex> lock(mine.m);
      if (s.done) break;
    }
    if (!IsWindow(h)) {
      // The window went away before its thread took the message.
      std::this_thread::yield();
    }
    mine.waitSignal(50000);
  }
  return s.result;
}

BOOL SendNotifyMessageA(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return FALSE;
  if (w->thread == GetCurrentThreadId()) {
    callProc(w->proc, h, message, wp, lp);
    return TRUE;
  }
  return PostMessageA(h, message, wp, lp);
}

void PostQuitMessage(int code) { currentQueue().quit(code); }
DWORD GetMessageTime(void) { return currentQueue().lastTime; }
DWORD GetMessagePos(void) {
  POINT p = currentQueue().lastPos;
  return DWORD(MAKELONG(p.x, p.y));
}
BOOL InSendMessage(void) { return t_inSend > 0; }

UINT RegisterWindowMessageA(LPCSTR name) {
  static std::mutex m;
  static std::map<std::string, UINT> names;
  if (!name || !*name) return 0;
  std::lock_guard<std::mutex> lock(m);
  auto it = names.find(lower(name));
  if (it != names.end()) return it->second;
  UINT id = 0xC000 + UINT(names.size());
  names[lower(name)] = id;
  return id;
}

DWORD GetQueueStatus(UINT flags) {
  UINT s = currentQueue().status(nowMs()) & flags;
  return DWORD(MAKELONG(s, s));
}

// ---- timers --------------------------------------------------------------------------

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (h) {
    auto w = get(h);
    if (!w || w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    return w->queue->setTimer(h, id, elapse, proc, nowMs());
  }
  return currentQueue().setTimer(nullptr, 0, elapse, proc, nowMs());
}

BOOL KillTimer(HWND h, UINT_PTR id) {
  if (h) {
    auto w = get(h);
    if (!w) return FALSE;
    return w->queue->killTimer(h, id);
  }
  return currentQueue().killTimer(nullptr, id);
}

// ---- default procedure --------------------------------------------------------------------

namespace {
// SC_MOVE: the window system moves the window with the mouse, where it can.
void startSystemMove(HWND h) {
  auto w = get(h);
  if (!w || !w->widget || !w->widget->windowHandle()) return;
  w->widget->windowHandle()->startSystemMove();
}
}  // namespace

LRESULT DefWindowProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      setWidgetTitle(*w);
      return TRUE;
    }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND:
      switch (wp & 0xFFF0) {
        case SC_CLOSE: SendMessageA(h, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
        case SC_MOVE: startSystemMove(h); return 0;
        case SC_KEYMENU:
          // Alt+Space: the system menu at the window's corner; the item chosen is carried out.
          if (lp == ' ' && (GetWindowLongA(h, GWL_STYLE) & WS_SYSMENU)) {
            HMENU menu = GetSystemMenu(h, FALSE);
            RECT r{};
            GetWindowRect(h, &r);
            UINT id = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.top, 0, h, nullptr));
            if (id) SendMessageA(h, WM_SYSCOMMAND, id, 0);
          }
          return 0;
        default: return 0;
      }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = w->cls->wc.hbrBackground;
      if (!b) return 0;
      RECT rc{0, 0, w->width(), w->height()};
      FillRect(reinterpret_cast<HDC>(wp), &rc, b);
      return 1;
    }
    case WM_SETTEXT:
      w->text = lp ? reinterpret_cast<const char *>(lp) : "";
      setWidgetTitle(*w);
      return TRUE;
    case WM_GETTEXT: {
      if (wp == 0 || !lp) return 0;
      char *out = reinterpret_cast<char *>(lp);
      size_t n = std::min<size_t>(wp - 1, w->text.size());
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_SETREDRAW:
      // Off holds invalidations back; on lets them paint and adds none.
      w->redrawOff = wp == 0;
      return 0;
    case WM_SETCURSOR: {
      if (w->parent && send(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
      if (reinterpret_cast<HWND>(wp) != h) return FALSE;  // asked for a child: the child decides
      if (LOWORD(lp) == HTCLIENT && w->cls->wc.hCursor) {
        SetCursor(w->cls->wc.hCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !w->parent && !isSelfOrChild(h, focusWnd)) SetFocus(h);
      return 0;
    case WM_MOUSEACTIVATE:
      // A child asks its parent first; an MDI child's procedure activates it there.
      if (w->parent && (w->style & WS_CHILD))
        if (LRESULT r = send(w->parent, WM_MOUSEACTIVATE, wp, lp)) return r;
      return MA_ACTIVATE;
    case WM_NCHITTEST: {
      POINT o = windowOrigin(*w), c = clientOrigin(*w);
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      int cx = x - c.x, cy = y - c.y;
      if (cx >= 0 && cy >= 0 && cx < w->width() && cy < w->height()) return HTCLIENT;
      int wx = x - o.x, wy = y - o.y;
      if (wx < 0 || wy < 0 || wx >= w->windowWidth() || wy >= w->windowHeight()) return HTNOWHERE;
      int right = w->windowWidth() - w->nc.right, bottom = w->windowHeight() - w->nc.bottom;
      bool inV = (w->style & WS_VSCROLL) && wx >= right && wx < right + GetSystemMetrics(SM_CXVSCROLL);
      bool inH = (w->style & WS_HSCROLL) && wy >= bottom && wy < bottom + GetSystemMetrics(SM_CYHSCROLL);
      if (inV && wy >= w->nc.top && wy < bottom) return HTVSCROLL;
      if (inH && wx >= w->nc.left && wx < right) return HTHSCROLL;
      if (inV && inH) return HTSIZE;
      for (const RECT &r : menuBarItems(h))
        if (wy >= r.top && wy < r.bottom && wx >= w->nc.left && wx < right) return HTMENU;
      int capBottom = w->nc.top - (w->menuBar ? GetSystemMetrics(SM_CYMENU) : 0);
      if ((w->style & WS_CAPTION) == WS_CAPTION && wy < capBottom && wy >= capBottom - GetSystemMetrics(SM_CYCAPTION)) return HTCAPTION;
      return HTBORDER;
    }
    case WM_WINDOWPOSCHANGED: {
      // The only source of WM_SIZE and WM_MOVE after creation; they carry the client area.
      auto *pos = reinterpret_cast<WINDOWPOS *>(lp);
      if (!pos) return 0;
      if (!(pos->flags & kNoClientSize))
        send(h, WM_SIZE, w->iconic ? SIZE_MINIMIZED : IsZoomed(h) ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(w->width(), w->height()));
      if (!(pos->flags & kNoClientMove)) {
        POINT p = w->parent ? clientPos(*w) : clientOrigin(*w);
        send(h, WM_MOVE, 0, MAKELPARAM(p.x, p.y));
      }
      return 0;
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wp ? w->icon : w->smallIcon);
    case WM_SETICON: {
      HICON old = wp ? w->icon : w->smallIcon;
      (wp ? w->icon : w->smallIcon) = reinterpret_cast<HICON>(lp);
      if (wp == ICON_BIG) setWidgetIcon(*w, w->icon);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCLBUTTONDOWN:
      if (wp == HTMENU) {
        POINT o = windowOrigin(*w);
        pressMenuBar(h, POINT{GET_X_LPARAM(lp) - o.x, GET_Y_LPARAM(lp) - o.y});
      }
      return 0;
    case WM_ICONERASEBKGND: return DefWindowProcA(h, WM_ERASEBKGND, wp, lp);
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(w->cls->wc.hIcon);
    case WM_SYSKEYDOWN:
      if (wp == VK_F4) send(h, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCHAR:
      // Alt with a key: the top-level window's menu command.
      {
        HWND top = h;
        while ((GetWindowLongA(top, GWL_STYLE) & WS_CHILD) && GetParent(top)) top = GetParent(top);
        send(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wp));
      }
      return 0;
    default: return 0;
  }
}

// ---- painting ----------------------------------------------------------------------------------

HDC GetDC(HWND h) {
  if (!h || h == kDesktop) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    return dc;
  }
  auto w = get(h);
  if (!w) return nullptr;
  return kgdi::windowDC(h, nullptr);
}

HDC GetWindowDC(HWND h) { return GetDC(h); }

int ReleaseDC(HWND h, HDC dc) {
  if (!kgdi::dcOf(dc)) return 0;
  kgdi::removeDC(dc);
  if (h) kgdi::windowDrawn(h);
  return 1;
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  auto w = get(h);
  if (!w || !ps) return nullptr;
  QRegion upd = w->update & QRegion(0, 0, w->width(), w->height());
  bool erase = w->erase;
  w->update = QRegion();
  w->erase = false;
  w->queue->needPaint(h, false);
  // A child starts from what its parent shows beneath it.
  if (w->parent && !upd.isEmpty()) {
    QImage *mine = kgdi::windowImage(h), *theirs = kgdi::windowImage(w->parent);
    if (mine && theirs) {
      for (const QRect &r : upd) {
        POINT at = clientPos(*w);
        QRect src = r.translated(at.x, at.y) & theirs->rect();
        for (int y = src.top(); y <= src.bottom(); ++y) {
          int dy = y - at.y;
          if (dy < 0 || dy >= mine->height()) continue;
          const QRgb *in = reinterpret_cast<const QRgb *>(theirs->constScanLine(y));
          QRgb *out = reinterpret_cast<QRgb *>(mine->scanLine(dy));
          for (int x = src.left(); x <= src.right(); ++x) {
            int dx = x - at.x;
            if (dx >= 0 && dx < mine->width()) out[dx] = in[x];
          }
        }
      }
    }
  }
  HDC dc = kgdi::windowDC(h, &upd);
  *ps = {};
  ps->hdc = dc;
  QRect b = upd.boundingRect();
  ps->rcPaint = upd.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  ps->fErase = TRUE;
  if (erase) ps->fErase = send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT *ps) {
  if (!ps) return FALSE;
  kgdi::removeDC(ps->hdc);
  kgdi::windowDrawn(h);
  return TRUE;
}

namespace {
QRegion regionFor(const Window &w, const RECT *rc) {
  if (!rc) return QRegion(0, 0, w.width(), w.height());
  return QRegion(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top));
}
void validate(Window &w, const QRegion &r) {
  w.update -= r;
  if (w.update.isEmpty()) {
    w.erase = false;
    w.queue->needPaint(w.h, false);
  }
}
}  // namespace

BOOL InvalidateRect(HWND h, const RECT *rc, BOOL erase) {
  if (!h) {
    for (auto &w : all()) invalidate(*w, regionFor(*w, nullptr), erase);
    return TRUE;
  }
  auto w = get(h);
  if (!w) return FALSE;
  invalidate(*w, regionFor(*w, rc), erase);
  return TRUE;
}

BOOL InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  auto w = get(h);
  if (!w) return FALSE;
  QRegion *r = rgn ? kgdi::regionOf(rgn) : nullptr;
  invalidate(*w, r ? *r : regionFor(*w, nullptr), erase);
  return TRUE;
}

BOOL ValidateRect(HWND h, const RECT *rc) {
  auto w = get(h);
  if (!w) return FALSE;
  validate(*w, regionFor(*w, rc));
  return TRUE;
}

BOOL ValidateRgn(HWND h, HRGN rgn) {
  auto w = get(h);
  if (!w) return FALSE;
  QRegion *r = rgn ? kgdi::regionOf(rgn) : nullptr;
  validate(*w, r ? *r : regionFor(*w, nullptr));
  return TRUE;
}

BOOL GetUpdateRect(HWND h, LPRECT rc, BOOL) {
  auto w = get(h);
  if (!w) return FALSE;
  QRect b = w->update.boundingRect();
  if (rc) *rc = w->update.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return !w->update.isEmpty();
}

int GetUpdateRgn(HWND h, HRGN rgn, BOOL) {
  auto w = get(h);
  QRegion *r = kgdi::regionOf(rgn);
  if (!w || !r) return ERROR;
  *r = w->update;
  return r->isEmpty() ? NULLREGION : r->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL RedrawWindow(HWND h, const RECT *rc, HRGN rgn, UINT flags) {
  auto w = get(h);
  if (!w) return FALSE;
  QRegion *rr = rgn ? kgdi::regionOf(rgn) : nullptr;
  QRegion area = rr ? *rr : regionFor(*w, rc);
  std::function<void(Window &, const QRegion &)> apply = [&](Window &win, const QRegion &a) {
    if (flags & RDW_INVALIDATE) invalidate(win, a, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) validate(win, a);
    if (flags & RDW_ALLCHILDREN)
      for (HWND c : std::vector<HWND>(win.children))
        if (auto cw = get(c)) apply(*cw, a.translated(-clientPos(*cw).x, -clientPos(*cw).y));
  };
  apply(*w, area);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(h);
  return TRUE;
}

HWND WindowFromDC(HDC h) {
  kgdi::DC *dc = kgdi::dcOf(h);
  return dc ? dc->wnd : nullptr;
}

DWORD GetSysColor(int index) { return kgdi::sysColor(index); }

HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  static std::map<int, HBRUSH> brushes;
  if (index < 0 || index > COLOR_INFOBK) return nullptr;
  std::lock_guard<std::mutex> lock(m);
  auto it = brushes.find(index);
  if (it != brushes.end()) return it->second;
  HBRUSH b = CreateSolidBrush(kgdi::sysColor(index));
  if (auto o = kgdi::find(b)) o->stock = true;
  brushes[index] = b;
  return b;
}

// A machine setting "ScreenSize" ("W x H" or "WxH") names the screen's size
// in place of the display's own.
static bool configuredScreen(int &w, int &h) {
  static const std::string v = kplat::machineSetting("ScreenSize", "");
  int a = 0, b = 0;
  if (v.empty() || std::sscanf(v.c_str(), "%d %*[xX] %d", &a, &b) != 2 || a <= 0 || b <= 0) return false;
  w = a, h = b;
  return true;
}

int GetSystemMetrics(int index) {
  if (int w, h; (index == SM_CXSCREEN || index == SM_CYSCREEN) && configuredScreen(w, h))
    return index == SM_CXSCREEN ? w : h;
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: {
      ensureApp();
      QScreen *s = QGuiApplication::primaryScreen();
      return s ? s->geometry().width() : 1024;
    }
    case SM_CYSCREEN: case SM_CYFULLSCREEN: {
      ensureApp();
      QScreen *s = QGuiApplication::primaryScreen();
      return s ? s->geometry().height() : 768;
    }
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYCAPTION: case SM_CYMENU: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CYSMCAPTION: return 16;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}

// ---- rectangles ----------------------------------------------------------------------------------

BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
  if (!r) return FALSE;
  *r = {l, t, rr, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT *s) {
  if (!d || !s) return FALSE;
  *d = *s;
  return TRUE;
}
BOOL IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL EqualRect(const RECT *a, const RECT *b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL PtInRect(const RECT *r, POINT p) { return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom; }
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT d, const RECT *a, const RECT *b) {
  if (!d || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = {0, 0, 0, 0};
    return FALSE;
  }
  *d = r;
  return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT *a, const RECT *b) {
  if (!d || !a || !b) return FALSE;
  if (IsRectEmpty(a)) return IsRectEmpty(b) ? (SetRectEmpty(d), FALSE) : CopyRect(d, b);
  if (IsRectEmpty(b)) return CopyRect(d, a);
  *d = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return TRUE;
}
BOOL SubtractRect(LPRECT d, const RECT *a, const RECT *b) {
  if (!d || !a || !b) return FALSE;
  *d = *a;
  RECT i;
  if (!IntersectRect(&i, a, b)) return !IsRectEmpty(d);
  if (i.top == a->top && i.bottom == a->bottom) {
    if (i.left == a->left) d->left = i.right;
    else if (i.right == a->right) d->right = i.left;
  } else if (i.left == a->left && i.right == a->right) {
    if (i.top == a->top) d->top = i.bottom;
    else if (i.bottom == a->bottom) d->bottom = i.top;
  }
  return !IsRectEmpty(d);
}

// ---- input ------------------------------------------------------------------------------------------

HWND SetCapture(HWND h) {
  HWND old = captureWnd;
  if (h && !IsWindow(h)) return old;
  captureWnd = h;
  if (old && old != h && IsWindow(old)) send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  return old;
}

BOOL ReleaseCapture(void) {
  HWND old = captureWnd;
  captureWnd = nullptr;
  if (old && IsWindow(old)) send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) { return captureWnd; }

SHORT GetKeyState(int key) {
  if (key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON) {
    if (!QCoreApplication::instance()) return 0;
    Qt::MouseButtons b = QGuiApplication::mouseButtons();
    Qt::MouseButton want = key == VK_LBUTTON ? Qt::LeftButton : key == VK_RBUTTON ? Qt::RightButton : Qt::MiddleButton;
    return (b & want) ? SHORT(0x8000) : 0;
  }
  if (key <= 0 || key > 255) return 0;
  return g_keys[key];
}

SHORT GetAsyncKeyState(int key) { return SHORT(GetKeyState(key) & 0x8000); }

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  *pt = currentQueue().lastPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  currentQueue().lastPos = {x, y};
  return TRUE;
}

int ShowCursor(BOOL show) {
  static std::atomic<int> count{0};
  return show ? ++count : --count;
}

// ---- strings -----------------------------------------------------------------------------------------

LPSTR CharUpperA(LPSTR s) {
  if (IS_INTRESOURCE(s)) return reinterpret_cast<LPSTR>(uintptr_t(std::toupper(int(uintptr_t(s)))));
  for (char *p = s; *p; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
  return s;
}

LPSTR CharLowerA(LPSTR s) {
  if (IS_INTRESOURCE(s)) return reinterpret_cast<LPSTR>(uintptr_t(std::tolower(int(uintptr_t(s)))));
  for (char *p = s; *p; ++p) *p = char(std::tolower(static_cast<unsigned char>(*p)));
  return s;
}


}  // extern "C"
