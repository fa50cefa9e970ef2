// Frame windows, MDI frames and children, control bars and dialog bars.
#include <afxwin.h>
#include <afxcmn.h>

#include <cstdio>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd *AFXAPI AfxParentFrameOf(const CWnd *wnd) {
  if (!wnd || !wnd->m_hWnd) return nullptr;
  for (HWND h = ::GetParent(wnd->m_hWnd); h; h = ::GetParent(h))
    if (auto *f = dynamic_cast<CFrameWnd *>(CWnd::FromHandlePermanent(h))) return f;
  return nullptr;
}

CFrameWnd *CWnd::GetParentFrame() const { return AfxParentFrameOf(this); }

namespace {

// The title part of a frame's resource string (before the first "\n").
CString titleOf(UINT id) {
  CString s;
  s.LoadString(id);
  int nl = s.Find('\n');
  return nl >= 0 ? s.Left(nl) : s;
}

// x, y, cx, cy of a rectangle that may be rectDefault.
void placement(const RECT &r, int &x, int &y, int &cx, int &cy) {
  if (r.left == CW_USEDEFAULT) {
    x = y = cx = cy = CW_USEDEFAULT;
    return;
  }
  x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
}

// The pane (view) of a frame: its first child with the pane id.
HWND paneOf(HWND frame) {
  for (HWND c = ::GetWindow(frame, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::GetDlgCtrlID(c) == AFX_IDW_PANE_FIRST) return c;
  return nullptr;
}

// Views among a window's descendants, in window order.
void viewsBelow(HWND h, CPtrList &out) {
  for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (auto *v = dynamic_cast<CView *>(CWnd::FromHandlePermanent(c))) out.AddTail(v);
    viewsBelow(c, out);
  }
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CFrameWnd

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_pViewActive(nullptr), m_hAccelTable(nullptr), m_hMenuDefault(nullptr), m_nIDHelp(0), m_bAutoMenuEnable(TRUE),
      m_nWindow(-1) {}

CFrameWnd::~CFrameWnd() {
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT &cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  cs.style &= ~DWORD(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
  return CWnd::PreCreateWindow(cs);
}

void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, CWnd *parent, LPCSTR menuName,
                       DWORD exStyle, CCreateContext *context) {
  m_strTitle = title ? title : "";
  HMENU menu = nullptr;
  if (menuName)
    if (HINSTANCE inst = AfxFindResourceHandle(menuName, RT_MENU)) menu = ::LoadMenuA(inst, menuName);
  int x, y, cx, cy;
  placement(rect, x, y, cx, cy);
  m_pCreateContext = context;
  BOOL ok = CreateEx(exStyle, className, title, style, x, y, cx, cy, parent ? parent->m_hWnd : nullptr, menu, context);
  if (!ok && menu) ::DestroyMenu(menu);
  return ok;
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd *parent, CCreateContext *context) {
  m_nIDHelp = id;
  CString title = titleOf(id);
  HINSTANCE menuModule = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_MENU);
  if (!Create(nullptr, title, style, rectDefault, parent, menuModule ? MAKEINTRESOURCE(id) : nullptr, 0, context))
    return FALSE;
  if (HINSTANCE inst = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_ACCELERATOR))
    m_hAccelTable = ::LoadAcceleratorsA(inst, MAKEINTRESOURCE(id));
  m_hMenuDefault = ::GetMenu(m_hWnd);
  if (style & FWS_ADDTOTITLE) m_strTitle = title;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CCreateContext *context = m_pCreateContext;
  m_pCreateContext = nullptr;
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext *context) {
  if (context && context->m_pNewViewClass && !CreateView(context, AFX_IDW_PANE_FIRST)) return FALSE;
  return TRUE;
}

CWnd *CFrameWnd::CreateView(CCreateContext *context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  CObject *obj = context->m_pNewViewClass->CreateObject();
  auto *view = dynamic_cast<CWnd *>(obj);
  if (!view) {
    delete obj;
    return nullptr;
  }
  CRect client;
  GetClientRect(&client);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, id, context)) return nullptr;
  return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument *doc, BOOL makeVisible) {
  CView *view = nullptr;
  if (!m_pViewActive)
    if (HWND pane = paneOf(m_hWnd))
      if ((view = dynamic_cast<CView *>(CWnd::FromHandlePermanent(pane)))) SetActiveView(view, FALSE);
  if (makeVisible) {
    CPtrList views;
    viewsBelow(m_hWnd, views);
    for (POSITION pos = views.GetHeadPosition(); pos;) static_cast<CView *>(views.GetNext(pos))->OnInitialUpdate();
    if (view) view->OnActivateFrame(WA_INACTIVE, this);
    ActivateFrame(-1);
    if (view) view->OnActivateView(TRUE, view, view);
  }
  if (doc) doc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  if (cmdShow == -1) cmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
  ShowWindow(cmdShow);
  if (!GetParent()) BringWindowToTop();
}

CDocument *CFrameWnd::GetActiveDocument() {
  CView *v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView *view, BOOL notify) {
  CView *old = m_pViewActive;
  if (view == old) return;
  m_pViewActive = view;
  if (notify && old && ::IsWindow(old->m_hWnd)) old->OnActivateView(FALSE, view, old);
  if (notify && view) view->OnActivateView(TRUE, view, old);
}

void CFrameWnd::RepositionBars(CRect &client) {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto *bar = static_cast<CControlBar *>(m_listControlBars.GetNext(pos));
    if (!bar->m_hWnd || !bar->IsVisible()) continue;
    DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    bool horizontal = align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    CSize size = bar->CalcFixedLayout(TRUE, horizontal);
    CRect r = client;
    if (align & CBRS_ALIGN_TOP) r.bottom = client.top + size.cy, client.top = r.bottom;
    else if (align & CBRS_ALIGN_BOTTOM) r.top = client.bottom - size.cy, client.bottom = r.top;
    else if (align & CBRS_ALIGN_LEFT) r.right = client.left + size.cx, client.left = r.right;
    else if (align & CBRS_ALIGN_RIGHT) r.left = client.right - size.cx, client.right = r.left;
    else continue;
    bar->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (client.bottom < client.top) client.bottom = client.top;
  if (client.right < client.left) client.right = client.left;
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  RepositionBars(client);
  if (HWND pane = paneOf(m_hWnd))
    ::SetWindowPos(pane, nullptr, client.left, client.top, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd *old) {
  if (m_pViewActive && m_pViewActive->m_hWnd) m_pViewActive->SetFocus();
  else CWnd::OnSetFocus(old);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CString title = m_strTitle;
  CDocument *doc = addToTitle ? GetActiveDocument() : nullptr;
  if (doc && !doc->GetTitle().IsEmpty()) {
    CString docTitle = doc->GetTitle();
    if (m_nWindow > 0) {
      char n[16];
      std::snprintf(n, sizeof n, ":%d", m_nWindow);
      docTitle += n;
    }
    title = title.IsEmpty() ? docTitle : title + " - " + docTitle;
  }
  CString now;
  GetWindowText(now);
  if (now != title) SetWindowText(title);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR docName) {
  CString title = m_strTitle;
  if (docName && *docName) title = title.IsEmpty() ? CString(docName) : title + " - " + docName;
  SetWindowText(title);
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

BOOL CFrameWnd::PreTranslateMessage(MSG *msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
    if (HACCEL a = GetDefaultAccelerator(); a && ::TranslateAcceleratorA(m_hWnd, a, msg)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (CView *v = GetActiveView(); v && v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands the frame does not handle go to the application.
  if (nCode != CN_COMMAND && nCode != int(CN_UPDATE_COMMAND_UI)) return FALSE;
  if (CWinApp *app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

void CFrameWnd::OnClose() {
  CDocument *doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp *app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    if (!::IsWindow(m_hWnd)) return;
  }
  if (doc && doc->m_bAutoDelete) {
    // The last frame of a document closes the document (and with it this frame).
    bool other = false;
    for (POSITION pos = doc->GetFirstViewPosition(); pos && !other;) {
      CView *v = doc->GetNextView(pos);
      other = v && v->GetParentFrame() != this;
    }
    if (!other) {
      doc->OnCloseDocument();
      return;
    }
    doc->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  m_pViewActive = nullptr;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
    static_cast<CControlBar *>(m_listControlBars.GetNext(pos))->m_pDockSite = nullptr;
  m_listControlBars.RemoveAll();
  CWnd::OnDestroy();
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  OnUpdateFrameTitle(TRUE);
  return 0;
}

void CFrameWnd::OnPaletteChanged(CWnd *focusWnd) {
  CWnd::OnPaletteChanged(focusWnd);
  SendMessageToDescendants(WM_PALETTECHANGED, WPARAM(focusWnd ? focusWnd->m_hWnd : nullptr), 0, TRUE);
}

BOOL CFrameWnd::OnQueryNewPalette() {
  CFrameWnd *active = GetActiveFrame();
  if (CView *v = active ? active->GetActiveView() : nullptr; v && v->m_hWnd && v->SendMessage(WM_QUERYNEWPALETTE))
    return TRUE;
  return CWnd::OnQueryNewPalette();
}

void CFrameWnd::OnInitMenuPopup(CMenu *popup, UINT, BOOL sysMenu) {
  if (!sysMenu && m_bAutoMenuEnable) AfxUpdateMenuCmdUI(this, popup, TRUE);
}

void CFrameWnd::AddControlBar(CControlBar *bar) {
  if (bar && !m_listControlBars.Find(bar)) m_listControlBars.AddTail(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar *bar) {
  if (POSITION pos = bar ? m_listControlBars.Find(bar) : nullptr) m_listControlBars.RemoveAt(pos);
}

CControlBar *CFrameWnd::GetControlBar(UINT id) {
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    auto *bar = static_cast<CControlBar *>(m_listControlBars.GetNext(pos));
    if (bar->m_hWnd && UINT(bar->GetDlgCtrlID()) == id) return bar;
  }
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar *bar, BOOL show, BOOL delay) {
  if (!bar || !bar->m_hWnd) return;
  bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (!delay) RecalcLayout();
}

////////////////////////////////////////////////////////////////////////////
// CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
  ON_COMMAND(ID_NEXT_PANE, OnWindowNext)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr) {}

BOOL CMDIFrameWnd::LoadFrame(UINT id, DWORD style, CWnd *parent, CCreateContext *context) {
  return CFrameWnd::LoadFrame(id, style, parent, context);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext *) { return CreateClient(cs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu *windowMenu) {
  CLIENTCREATESTRUCT ccs{windowMenu ? windowMenu->m_hMenu : nullptr, AFX_IDM_FIRST_MDICHILD};
  CRect client;
  GetClientRect(&client);
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                      client.Width(), client.Height(), m_hWnd,
                                      reinterpret_cast<HMENU>(UINT_PTR(AFX_IDW_PANE_FIRST)), AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  RepositionBars(client);
  if (m_hWndMDIClient && ::IsWindow(m_hWndMDIClient))
    ::SetWindowPos(m_hWndMDIClient, nullptr, client.left, client.top, client.Width(), client.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The frame lays out its client itself (RecalcLayout).
  if (message == WM_SIZE) return CWnd::DefWindowProc(message, wParam, lParam);
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The window menu's entries activate children.
  if (lParam == 0 && LOWORD(wParam) >= AFX_IDM_FIRST_MDICHILD) {
    ::DefFrameProcA(m_hWnd, m_hWndMDIClient, WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

void CMDIFrameWnd::MDIActivate(CWnd *child) {
  if (child && m_hWndMDIClient) ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(child->m_hWnd), 0);
}

CMDIChildWnd *CMDIFrameWnd::MDIGetActive(BOOL *maximized) const {
  if (maximized) *maximized = FALSE;
  if (!m_hWndMDIClient) return nullptr;
  BOOL max = FALSE;
  HWND h = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, LPARAM(&max)));
  auto *child = dynamic_cast<CMDIChildWnd *>(CWnd::FromHandlePermanent(h));
  if (child && maximized) *maximized = max;
  return child;
}

void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd *child) {
  if (child) ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(child->m_hWnd), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd *child) {
  if (child) ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, WPARAM(child->m_hWnd), 0);
}
void CMDIFrameWnd::OnWindowCascade() { MDICascade(); }
void CMDIFrameWnd::OnWindowTile() { MDITile(); }
void CMDIFrameWnd::OnWindowNext() { MDINext(); }

CFrameWnd *CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd *child = MDIGetActive();
  return child ? static_cast<CFrameWnd *>(child) : this;
}

CDocument *CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd *child = MDIGetActive();
  return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CString title = m_strTitle;
  BOOL maximized = FALSE;
  CMDIChildWnd *child = addToTitle ? MDIGetActive(&maximized) : nullptr;
  if (child) {
    // A maximised child has no caption of its own: the frame shows it.
    CString text;
    child->GetWindowText(text);
    if (maximized && !text.IsEmpty()) title = title.IsEmpty() ? "[" + text + "]" : title + " - [" + text + "]";
    else if (CDocument *doc = child->GetActiveDocument(); doc && !doc->GetTitle().IsEmpty())
      title = title.IsEmpty() ? doc->GetTitle() : title + " - " + doc->GetTitle();
  }
  CString now;
  GetWindowText(now);
  if (now != title) SetWindowText(title);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
  HMENU menu = menuAlt ? menuAlt : m_hMenuDefault;
  if (menu && ::GetMenu(m_hWnd) != menu) ::SetMenu(m_hWnd, menu);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG *msg) {
  if (CMDIChildWnd *child = MDIGetActive(); child && child->PreTranslateMessage(msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (CMDIChildWnd *child = MDIGetActive(); child && child->CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CMDIChildWnd *child = MDIGetActive())
    if (CView *v = child->GetActiveView(); v && v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::OnClose() {
  CWinApp *app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
  } else if (m_hWndMDIClient) {
    // Each child asks its document; one that refuses keeps the frame open.
    HWND c;
    while ((c = ::GetWindow(m_hWndMDIClient, GW_CHILD)) != nullptr) {
      ::SendMessageA(c, WM_CLOSE, 0, 0);
      if (::IsWindow(c) && ::GetParent(c) == m_hWndMDIClient) return;
    }
  }
  if (::IsWindow(m_hWnd)) DestroyWindow();
}

////////////////////////////////////////////////////////////////////////////
// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT &cs) {
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT &rect, CMDIFrameWnd *parent,
                          CCreateContext *context) {
  if (!parent) parent = dynamic_cast<CMDIFrameWnd *>(AfxGetMainWnd());
  if (!parent || !parent->m_hWndMDIClient || m_hWnd) return FALSE;
  m_strTitle = title ? title : "";
  int x, y, cx, cy;
  placement(rect, x, y, cx, cy);
  CREATESTRUCT cs{context, AfxGetInstanceHandle(), nullptr, parent->m_hWndMDIClient, cy, cx, y, x, LONG(style),
                  title, className, WS_EX_MDICHILD};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  MDICREATESTRUCTA mc{cs.lpszClass, title, cs.hInstance, cs.x, cs.y, cs.cx, cs.cy, DWORD(cs.style),
                      reinterpret_cast<LPARAM>(context)};
  m_pCreateContext = context;
  AfxHookWindowCreate(this);
  HWND h = reinterpret_cast<HWND>(::SendMessageA(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
  AfxUnhookWindowCreate();
  return h != nullptr;  // a child whose creation failed has deleted itself
}

BOOL CMDIChildWnd::LoadFrame(UINT id, DWORD style, CWnd *parent, CCreateContext *context) {
  m_nIDHelp = id;
  auto *frame = dynamic_cast<CMDIFrameWnd *>(parent);
  CString title = titleOf(id);
  if (auto *multi = context ? dynamic_cast<CMultiDocTemplate *>(context->m_pNewDocTemplate) : nullptr)
    m_hMenuShared = multi->m_hMenuShared;
  if (!Create(nullptr, title, style, rectDefault, frame, context)) return FALSE;
  if (style & FWS_ADDTOTITLE) m_strTitle = title;
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT cs) { return CFrameWnd::OnCreate(cs); }

CMDIFrameWnd *CMDIChildWnd::GetMDIFrame() const {
  HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  HWND frame = client ? ::GetParent(client) : nullptr;
  return dynamic_cast<CMDIFrameWnd *>(CWnd::FromHandlePermanent(frame));
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) return CWnd::DefWindowProc(message, wParam, lParam);
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  if (HWND client = ::GetParent(m_hWnd)) {
    CMDIFrameWnd *frame = GetMDIFrame();
    ::SendMessageA(client, WM_MDIDESTROY, WPARAM(m_hWnd), 0);
    // The last child gone: the frame's own menu again.
    if (frame && ::IsWindow(frame->m_hWnd) && !frame->MDIGetActive()) frame->OnUpdateFrameMenu(nullptr);
    return TRUE;
  }
  return CWnd::DestroyWindow();
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }
void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd *f = GetMDIFrame()) f->MDIActivate(this);
}
void CMDIChildWnd::MDIMaximize() {
  if (CMDIFrameWnd *f = GetMDIFrame()) f->MDIMaximize(this);
}
void CMDIChildWnd::MDIRestore() {
  if (CMDIFrameWnd *f = GetMDIFrame()) f->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  if (cmdShow == -1) cmdShow = SW_SHOW;
  ShowWindow(cmdShow == SW_SHOWNORMAL ? SW_SHOW : cmdShow);
  MDIActivate();
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd *activated, CWnd *) {
  if (CView *v = GetActiveView()) v->OnActivateView(activate, v, v);
  if (CMDIFrameWnd *f = GetMDIFrame()) {
    if (activate) f->OnUpdateFrameMenu(m_hMenuShared);
    else if (!activated) f->OnUpdateFrameMenu(nullptr);
    f->OnUpdateFrameTitle(TRUE);
  }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  // A child shows its document's title alone.
  CDocument *doc = addToTitle ? GetActiveDocument() : nullptr;
  CString title = m_strTitle;
  if (doc && !doc->GetTitle().IsEmpty()) {
    title = doc->GetTitle();
    if (m_nWindow > 0) {
      char n[16];
      std::snprintf(n, sizeof n, ":%d", m_nWindow);
      title += n;
    }
  }
  CString now;
  GetWindowText(now);
  if (now != title) SetWindowText(title);
  if (CMDIFrameWnd *f = GetMDIFrame()) f->OnUpdateFrameTitle(TRUE);
}

////////////////////////////////////////////////////////////////////////////
// Control bars

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() : m_bAutoDelete(FALSE), m_dwStyle(0), m_pDockSite(nullptr) {}

CControlBar::~CControlBar() {
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  delete m_pToolTip;
}

void CControlBar::SetBarStyle(DWORD style) {
  m_dwStyle = style;
  updateToolTips();
}

void CControlBar::updateToolTips() {
  if (!(m_dwStyle & CBRS_TOOLTIPS) || m_pToolTip || !m_hWnd) return;
  m_pToolTip = new CToolTipCtrl;
  if (!m_pToolTip->Create(this, TTS_ALWAYSTIP)) {
    delete m_pToolTip;
    m_pToolTip = nullptr;
    return;
  }
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    CString prompt;
    int id = ::GetDlgCtrlID(child);
    if (id <= 0 || !prompt.LoadString(UINT(id))) continue;
    int nl = prompt.Find('\n');
    if (nl < 0) continue;
    CString tip = prompt.Mid(nl + 1);
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(child);
    ti.lpszText = const_cast<LPSTR>(LPCSTR(tip));
    m_pToolTip->SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void CControlBar::PostNcDestroy() {
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this), m_pDockSite = nullptr;
  if (m_bAutoDelete) delete this;
}

BOOL CControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE); }

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  CSize s = m_sizeDefault;
  if (stretch && m_pDockSite && m_pDockSite->m_hWnd) {
    CRect r;
    m_pDockSite->GetClientRect(&r);
    if (horizontal) s.cx = r.Width();
    else s.cy = r.Height();
  }
  return s;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler) {
  AfxUpdateDialogControls(this, target, disableIfNoHandler);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (IsVisible()) {
    CFrameWnd *target = m_pDockSite ? m_pDockSite : AfxParentFrameOf(this);
    if (target) OnUpdateCmdUI(target, BOOL(wParam));
  }
  return 0;
}

CDialogBar::CDialogBar() : m_lpszTemplateName(nullptr) {}
CDialogBar::~CDialogBar() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialogBar::Create(CWnd *parent, UINT templateId, UINT style, UINT id) {
  return Create(parent, MAKEINTRESOURCE(templateId), style, id);
}

BOOL CDialogBar::Create(CWnd *parent, LPCSTR templateName, UINT style, UINT id) {
  if (!templateName) return FALSE;
  if (IS_INTRESOURCE(templateName)) {
    m_lpszTemplateName = templateName;
  } else {
    m_strTemplateName = templateName;
    m_lpszTemplateName = m_strTemplateName;
  }
  m_dwStyle = style & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  if (!AfxCreateDlgChild(this, m_lpszTemplateName, parent, id, 0, nullptr)) return FALSE;
  updateToolTips();
  CRect r;
  GetWindowRect(&r);
  m_sizeDefault = CSize(r.Width(), r.Height());
  m_pDockSite = dynamic_cast<CFrameWnd *>(parent);
  if (!m_pDockSite) m_pDockSite = AfxParentFrameOf(this);
  if (!OnInitDialog()) {
    DestroyWindow();
    return FALSE;
  }
  ShowWindow(SW_SHOWNA);
  if (m_pDockSite) {
    m_pDockSite->AddControlBar(this);
    m_pDockSite->RecalcLayout();
  }
  return TRUE;
}

BOOL CDialogBar::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialogBar::DoDataExchange(CDataExchange *) {}

BOOL CDialogBar::UpdateData(BOOL saveAndValidate) {
  return AfxRunDataExchange(this, saveAndValidate, [this](CDataExchange *dx) { DoDataExchange(dx); });
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) { return CControlBar::CalcFixedLayout(stretch, horizontal); }

BOOL CDialogBar::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return CControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// What the bar does not handle itself goes to its frame, as its owner.
BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CControlBar::OnCommand(wParam, lParam)) return TRUE;
  CWnd *owner = m_pDockSite ? static_cast<CWnd *>(m_pDockSite) : GetParent();
  if (!owner || !owner->m_hWnd) return FALSE;
  owner->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

BOOL CDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) {
  if (CControlBar::OnNotify(wParam, lParam, result)) return TRUE;
  CWnd *owner = m_pDockSite ? static_cast<CWnd *>(m_pDockSite) : GetParent();
  if (!owner || !owner->m_hWnd) return FALSE;
  *result = owner->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

BOOL CDialogBar::PreTranslateMessage(MSG *msg) {
  if (!m_hWnd || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}
