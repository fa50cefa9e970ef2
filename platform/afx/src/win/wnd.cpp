// CWnd: a framework object wrapping a window handle.  The window's procedure
// is the framework's, which finds the object for the handle and dispatches
// through its message map, falling back to the procedure it replaced.
#pragma GCC optimize("no-delete-null-pointer-checks")
#include <afxwin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "handlemap.h"

using afxwin::handleOf;
using afxwin::hdcOf;
using afxwin::hwndOf;

namespace {

afxwin::PermanentMap<CWnd> &windows() {
  static auto *m = new afxwin::PermanentMap<CWnd>;
  return *m;
}
afxwin::TempMap<CWnd> &tempWindows() {
  thread_local afxwin::TempMap<CWnd> m([](CWnd *w) { w->m_hWnd = nullptr; });
  return m;
}

// The object whose window is being created on this thread (attached at the first message).
thread_local CWnd *t_wndInit = nullptr;
// The message being dispatched on this thread.
thread_local MSG t_lastMsg{};

bool isNull(const void *p) { return reinterpret_cast<std::uintptr_t>(p) == 0; }

bool isCtlColor(UINT m) { return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC; }

}  // namespace

////////////////////////////////////////////////////////////////////////////
// Message maps

const AFX_MSGMAP_ENTRY *AFXAPI AfxFindMessageEntry(const AFX_MSGMAP *map, UINT message, UINT code) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
      switch (e->nSig) {
        case AfxSig_msg:
          if (e->nMessage == message) return e;
          break;
        case AfxSig_reflect:
          if (e->nMessage == message && e->nCode == code) return e;
          break;
        case AfxSig_registered:
          if (e->pRegistered && *e->pRegistered != 0 && *e->pRegistered == message) return e;
          break;
        default: break;
      }
    }
  }
  return nullptr;
}

BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget *target, const AFX_MSGMAP *map, UINT nID, int nCode, void *pExtra,
                              AFX_CMDHANDLERINFO *pHandlerInfo) {
  UINT code = UINT(nCode);
  UINT message = 0;
  if (code != CN_UPDATE_COMMAND_UI) {
    message = HIWORD(code);
    code = LOWORD(code);
  }
  if (message == 0) message = WM_COMMAND;
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e && e->nSig != AfxSig_end; ++e) {
      if (e->nSig != AfxSig_cmd && e->nSig != AfxSig_cmdui && e->nSig != AfxSig_notify) continue;
      if (e->nMessage != message || e->nCode != code || nID < e->nID || nID > e->nLastID) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = target;
        pHandlerInfo->pEntry = e;
        return TRUE;
      }
      AFX_MSGCALL call{message, 0, 0, nID, code, pExtra, 0};
      if (e->pfn(target, call)) return TRUE;
    }
  }
  return FALSE;
}

////////////////////////////////////////////////////////////////////////////
// Window classes and the framework procedure

LPCSTR AFXAPI AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex lock;
  static auto *names = new std::set<std::string>;
  HINSTANCE inst = AfxGetInstanceHandle();
  char name[128];
  std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void *>(inst), classStyle,
                static_cast<void *>(cursor), static_cast<void *>(background), static_cast<void *>(icon));
  std::lock_guard<std::mutex> g(lock);
  auto it = names->find(name);
  if (it != names->end()) return it->c_str();
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = inst;
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  WNDCLASSA existing{};
  if (!::GetClassInfoA(inst, name, &existing) && !::RegisterClassA(&wc)) AfxThrowResourceException();
  return names->insert(name).first->c_str();
}

BOOL AFXAPI AfxRegisterClass(WNDCLASS *wc) {
  if (!wc) return FALSE;
  WNDCLASSA existing{};
  if (::GetClassInfoA(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
  WNDCLASSA copy = *wc;
  if (!copy.lpfnWndProc || copy.lpfnWndProc == ::DefWindowProcA) copy.lpfnWndProc = AfxWndProc;
  return ::RegisterClassA(&copy) != 0;
}

WNDPROC AFXAPI AfxGetAfxWndProc() { return AfxWndProc; }

namespace {
LPCSTR defaultClass() {
  static LPCSTR name = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = AFX_WND_CLASS;
    WNDCLASSA existing{};
    if (!::GetClassInfoA(wc.hInstance, AFX_WND_CLASS, &existing)) ::RegisterClassA(&wc);
    return AFX_WND_CLASS;
  }();
  return name;
}
}  // namespace

LRESULT AfxWndProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd *wnd = CWnd::FromHandlePermanent(h);
  if (!wnd) {
    CWnd *init = t_wndInit;
    // Only a window being created takes the pending object.
    bool creating = message == WM_GETMINMAXINFO || message == WM_NCCREATE || message == WM_NCCALCSIZE ||
                    message == WM_CREATE;
    if (!init || init->m_hWnd || !creating) return ::DefWindowProcA(h, message, wParam, lParam);
    t_wndInit = nullptr;
    init->attachHook(h);
    wnd = init;
  }
  return AfxCallWndProc(wnd, h, message, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd *wnd, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG saved = t_lastMsg;
  t_lastMsg = MSG{h, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (CException *e) {
    // A handler failed: creation fails, painting is given up, other messages answer 0.
    if (message == WM_CREATE) result = -1;
    if (message == WM_PAINT) ::ValidateRect(h, nullptr);
    e->Delete();
  }
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(h) == wnd) wnd->finishNcDestroy();
  t_lastMsg = saved;
  return result;
}

void AFXAPI AfxHookWindowCreate(CWnd *wnd) { t_wndInit = wnd; }

BOOL AFXAPI AfxUnhookWindowCreate() {
  CWnd *pending = t_wndInit;
  t_wndInit = nullptr;
  return pending == nullptr;
}

static thread_local HHOOK t_createHook = nullptr;

static LRESULT CALLBACK createHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_wndInit) AfxAttachPendingWindow(reinterpret_cast<HWND>(wParam));
  return ::CallNextHookEx(t_createHook, code, wParam, lParam);
}

BOOL AFXAPI AfxAttachPendingWindow(HWND h) {
  CWnd *init = t_wndInit;
  if (!init || init->m_hWnd || !::IsWindow(h) || CWnd::FromHandlePermanent(h)) return FALSE;
  t_wndInit = nullptr;
  init->attachHook(h);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CWnd: handle maps, attaching and subclassing

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr) {}
CWnd::CWnd(HWND h) : m_hWnd(h), m_pfnSuper(nullptr) {}

CWnd::~CWnd() {
  if (m_pCtrlSite && m_pCtrlSite->m_pWndCtrl == this) m_pCtrlSite->BindWrapper(nullptr);
  AfxDestroyControlContainer(this);
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    if (::IsWindow(h)) ::DestroyWindow(h);
    if (m_hWnd == h) Detach();
  }
}

HWND CWnd::GetSafeHwnd() const { return isNull(this) ? nullptr : m_hWnd; }

CWnd *CWnd::FromHandle(HWND h) {
  if (!h) return nullptr;
  if (CWnd *w = FromHandlePermanent(h)) return w;
  return tempWindows().get<CWnd>(h, [h](CWnd *w) { w->m_hWnd = h; });
}

CWnd *CWnd::FromHandlePermanent(HWND h) { return h ? windows().find(h) : nullptr; }
void CWnd::DeleteTempMap() { tempWindows().clear(); }

BOOL CWnd::Attach(HWND h) {
  if (!h || m_hWnd || FromHandlePermanent(h)) return FALSE;
  m_hWnd = h;
  windows().add(h, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) windows().remove(h, this);
  m_hWnd = nullptr;
  return h;
}

void CWnd::attachHook(HWND h) {
  Attach(h);
  auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWLP_WNDPROC));
  if (current != AfxWndProc) {
    m_pfnSuper = current;
    ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc));
  } else {
    m_pfnSuper = nullptr;
  }
  PreSubclassWindow();
}

BOOL CWnd::SubclassWindow(HWND h) {
  if (!::IsWindow(h) || !Attach(h)) return FALSE;
  auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  m_pfnSuper = old == AfxWndProc ? nullptr : old;
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd *parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  if (AfxBindControlSite(parent, id, *this)) return TRUE;  // an ActiveX control: this is its wrapper
  HWND h = ::GetDlgItem(parent->m_hWnd, int(id));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  WNDPROC restore = m_pfnSuper ? m_pfnSuper : ::DefWindowProcA;
  ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(restore));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::finishNcDestroy() {
  AfxDestroyControlContainer(this);
  HWND h = m_hWnd;
  if (m_pfnSuper && ::IsWindow(h))
    ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();  // may delete this
}

////////////////////////////////////////////////////////////////////////////
// Creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT &cs) {
  if (!cs.lpszClass) cs.lpszClass = defaultClass();
  return TRUE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{param, AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x, LONG(style), windowName,
                  className, exStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The creation hook attaches this object before the window's first
  // message, whatever its class, so the map sees WM_NCCREATE and WM_CREATE.
  CWnd *savedInit = t_wndInit;
  t_wndInit = this;
  // One hook per thread: a window created while another is being created
  // (a view in its frame's OnCreate) reuses it, so the chain never calls itself.
  bool ownHook = t_createHook == nullptr;
  if (ownHook) t_createHook = ::SetWindowsHookExA(WH_CBT, createHook, nullptr, ::GetCurrentThreadId());
  HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                             cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (ownHook && t_createHook) {
    ::UnhookWindowsHookEx(t_createHook);
    t_createHook = nullptr;
  }
  bool consumed = t_wndInit != this;
  t_wndInit = savedInit;
  if (!h) return FALSE;  // the object may be gone: its PostNcDestroy has run
  if (!consumed && !SubclassWindow(h)) return FALSE;
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                  CCreateContext *context) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow() {
  if (m_pCtrlSite) {
    // A control's wrapper: the control goes with its window.
    COleControlSite *site = m_pCtrlSite;
    site->DestroyControl();
    if (site->m_pCtrlCont) site->m_pCtrlCont->RemoveSite(site);
    return TRUE;
  }
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  bool permanent = FromHandlePermanent(h) == this;
  BOOL ok = ::DestroyWindow(h);
  if (!permanent && m_hWnd == h) m_hWnd = nullptr;  // a temporary object
  return ok;
}

////////////////////////////////////////////////////////////////////////////
// Dispatch

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

const MSG *CWnd::GetCurrentMessage() { return &t_lastMsg; }

LRESULT CWnd::Default() {
  MSG m = t_lastMsg;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  LRESULT local = 0;
  if (!pResult) pResult = &local;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto *nm = reinterpret_cast<NMHDR *>(lParam);
    if (!nm || !nm->hwndFrom) return FALSE;
    LRESULT r = 0;
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }

  const AFX_MSGMAP *map = GetMessageMap();
  AFX_MSGCALL call{message, wParam, lParam, 0, 0, nullptr, 0};
  AFX_NOTIFY notify{pResult, nullptr};
  const AFX_MSGMAP_ENTRY *e = nullptr;
  if (message == WM_REFLECT_BASE + WM_COMMAND) {
    call.nCode = HIWORD(wParam);
    call.nID = LOWORD(wParam);
    e = AfxFindMessageEntry(map, message, call.nCode);
  } else if (message == WM_REFLECT_BASE + WM_NOTIFY) {
    notify.pNMHDR = reinterpret_cast<NMHDR *>(lParam);
    if (!notify.pNMHDR) return FALSE;
    notify.pResult = &call.result;
    call.nCode = WORD(notify.pNMHDR->code);
    call.nID = UINT(notify.pNMHDR->idFrom);
    call.pExtra = &notify;
    e = AfxFindMessageEntry(map, message, call.nCode);
  } else {
    e = AfxFindMessageEntry(map, message, 0);
    UINT base = message >= WM_REFLECT_BASE ? WM_REFLECT_BASE : 0;
    if (!e && isCtlColor(message - base)) {
      call.nCode = message - base - WM_CTLCOLORMSGBOX;
      e = AfxFindMessageEntry(map, base + WM_CTLCOLOR, 0);
    }
  }
  if (!e) return FALSE;
  // The handler may destroy and delete this object: nothing of it is used afterwards.
  if (!e->pfn(this, call)) return FALSE;
  *pResult = call.result;
  return TRUE;
}

HWND &AFXAPI AfxNotifyLockout() {
  static thread_local HWND h = nullptr;
  return h;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (!control) {
    if (id == 0) return FALSE;
    code = CN_COMMAND;
  } else if (m_hWnd && AfxNotifyLockout() == m_hWnd) {
    return TRUE;
  } else if (ReflectLastMsg(control)) {
    return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *pResult) {
  auto *nm = reinterpret_cast<NMHDR *>(lParam);
  if (m_hWnd && AfxNotifyLockout() == m_hWnd) return TRUE;
  if (ReflectLastMsg(nm->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, nm};
  return OnCmdMsg(UINT(nm->idFrom), int(MAKELONG(WORD(nm->code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return AfxDispatchCmdMsg(this, GetMessageMap(), nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  switch (message) {
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_HSCROLL: case WM_VSCROLL: case WM_PARENTNOTIFY:
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
      if (isCtlColor(message)) return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
      return FALSE;
  }
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT *pResult) {
  CWnd *wnd = FromHandlePermanent(child);
  return wnd ? wnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT *pResult) {
  MSG m = t_lastMsg;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG *) { return FALSE; }

////////////////////////////////////////////////////////////////////////////
// The framework's own map and default handlers

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

void CWnd::OnNcDestroy() {
  if (CWinThread *thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
    ::PostQuitMessage(0);
    thread->m_pMainWnd = nullptr;
  }
  if (CWinApp *app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  Default();
  finishNcDestroy();
}

HBRUSH CWnd::OnCtlColor(CDC *, CWnd *wnd, UINT) {
  LRESULT r = 0;
  if (wnd && ReflectLastMsg(wnd->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  if (dis && dis->CtlType != ODT_MENU && ReflectLastMsg(dis->hwndItem)) return;
  Default();
}

void CWnd::OnMeasureItem(int idCtl, LPMEASUREITEMSTRUCT mis) {
  if (mis && mis->CtlType != ODT_MENU && idCtl != 0)
    if (HWND child = ::GetDlgItem(m_hWnd, idCtl); child && ReflectLastMsg(child)) return;
  Default();
}

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return BOOL(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
BOOL CWnd::OnEraseBkgnd(CDC *) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd *, UINT, UINT) { return BOOL(Default()); }
int CWnd::OnMouseActivate(CWnd *, UINT, UINT) { return int(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd *) { Default(); }
void CWnd::OnKillFocus(CWnd *) { Default(); }
void CWnd::OnCaptureChanged(CWnd *) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaletteChanged(CWnd *) { Default(); }
void CWnd::OnPaletteIsChanging(CWnd *) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return BOOL(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO *) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS *) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS *) { Default(); }
void CWnd::OnActivate(UINT, CWnd *, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
UINT CWnd::OnNcHitTest(CPoint) { return UINT(Default()); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar *bar) {
  if (bar && ReflectLastMsg(reinterpret_cast<CWnd *>(bar)->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar *bar) {
  if (bar && ReflectLastMsg(reinterpret_cast<CWnd *>(bar)->m_hWnd)) return;
  Default();
}

////////////////////////////////////////////////////////////////////////////
// Window operations

DWORD CWnd::GetStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL modifyStyle(HWND h, int index, DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = DWORD(::GetWindowLongA(h, index));
  DWORD next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLongA(h, index, LONG(next));
  if (swpFlags)
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  return modifyStyle(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  return modifyStyle(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}
BOOL CWnd::ShowWindow(int cmd) {
  if (!m_hWnd && m_pCtrlSite && cmd != SW_HIDE) m_pCtrlSite->ActivateControl();  // shown first: made now
  return ::ShowWindow(m_hWnd, cmd);
}
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, LPARAM(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

void CWnd::CenterWindow(CWnd *alternateOwner) {
  RECT self{};
  ::GetWindowRect(m_hWnd, &self);
  DWORD style = GetStyle();
  HWND around = alternateOwner ? alternateOwner->m_hWnd : nullptr;
  if (!around) around = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (around && ::IsWindowVisible(around) && !::IsIconic(around)) ::GetWindowRect(around, &area);
  int w = self.right - self.left, h = self.bottom - self.top;
  POINT p{(area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2};
  if (style & WS_CHILD) {
    HWND parent = ::GetParent(m_hWnd);
    ::ScreenToClient(parent, &p);
  }
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::MapWindowPoints(CWnd *to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, hwndOf(to), points, count);
}
void CWnd::MapWindowPoints(CWnd *to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, hwndOf(to), reinterpret_cast<LPPOINT>(rect), 2);
}
int CWnd::SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
int CWnd::GetWindowRgn(HRGN rgn) const { return ::GetWindowRgn(m_hWnd, rgn); }

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowText(LPSTR text, int count) const { return ::GetWindowTextA(m_hWnd, text, count); }
void CWnd::GetWindowText(CString &text) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, text.GetBuffer(n), n + 1);
  text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetFont(CFont *font, BOOL redraw) {
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(handleOf(font)), redraw);
}
CFont *CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

CWnd *CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd *CWnd::SetParent(CWnd *newParent) { return FromHandle(::SetParent(m_hWnd, hwndOf(newParent))); }
CWnd *CWnd::GetOwner() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CWnd *CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  while (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) {
    HWND p = ::GetParent(h);
    if (!p) break;
    h = p;
  }
  return FromHandle(h);
}
CWnd *CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd *CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return int(::SetWindowLongA(m_hWnd, GWL_ID, id)); }
BOOL CWnd::IsChild(const CWnd *wnd) const { return ::IsChild(m_hWnd, hwndOf(wnd)); }
CWnd *CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd *CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd *CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd *CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd *CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd *CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd *CWnd::FindWindow(LPCSTR className, LPCSTR windowName) { return FromHandle(::FindWindowA(className, windowName)); }
CWnd *CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd *CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd *CWnd::WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
CWnd *CWnd::ChildWindowFromPoint(POINT p) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, p)); }

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPSTR text, int count) const {
  return int(::GetDlgItemTextA(m_hWnd, id, text, count));
}
int CWnd::GetDlgItemText(int id, CString &text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) {
    text.Empty();
    return 0;
  }
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL *translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

CDC *CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC *CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC *dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
CDC *CWnd::BeginPaint(LPPAINTSTRUCT ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
void CWnd::EndPaint(LPPAINTSTRUCT ps) { ::EndPaint(m_hWnd, ps); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::InvalidateRgn(CRgn *rgn, BOOL erase) {
  ::InvalidateRgn(m_hWnd, static_cast<HRGN>(handleOf(rgn)), erase);
}
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::ValidateRgn(CRgn *rgn) { ::ValidateRgn(m_hWnd, static_cast<HRGN>(handleOf(rgn))); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn *rgn, UINT flags) {
  return ::RedrawWindow(m_hWnd, rect, static_cast<HRGN>(handleOf(rgn)), flags);
}
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageA(child, message, wParam, lParam);
    if (deep && ::IsWindow(child) && ::GetWindow(child, GW_CHILD))
      FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
  DWORD style = GetStyle();
  ::AdjustWindowRectEx(lpClientRect, style, FALSE, GetExStyle());
  if (nAdjustType == adjustOutside) {
    if (style & WS_VSCROLL) lpClientRect->right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) lpClientRect->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
  }
}
