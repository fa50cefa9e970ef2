#include "kmainfrm.h"

#include <cstdlib>

#include "conndoc.h"
#include "dbwatch.h"
#include "eventlog.h"
#include "hostview.h"
#include "kcolors.h"
#include "keyring.h"
#include "kconsres.h"
#include "kmdiapp.h"
#include "sesswatch.h"
#include "splash.h"
#include "sqlwatch.h"

namespace {

const char kSource[] = "KCONSOLEMain";
const DWORD kSplashMillis = 5000;

// An error of the frame's creation: its event and a message box.
void creationError(CWnd *frame, int line, const char *text) {
  int flags = MB_ICONEXCLAMATION | MB_OK;
  CKEventLog::PostEventMessage(EVT_ERROR, &flags, frame, kSource, line, "%s", text);
}

bool isWindow(const CWnd *w) { return w && w->m_hWnd && ::IsWindow(w->m_hWnd); }

}  // namespace

IMPLEMENT_DYNAMIC(CKMDIMainFrame, CKMDIFrameWnd)

BEGIN_MESSAGE_MAP(CKMDIMainFrame, CKMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_COMMAND(ID_VIEW_DELTA_MODE, OnViewDeltaMode)
  ON_UPDATE_COMMAND_UI(ID_VIEW_DELTA_MODE, OnUpdateViewDeltaMode)
  ON_COMMAND(ID_VIEW_AUTO_REFRESH, OnViewAutoRefresh)
  ON_UPDATE_COMMAND_UI(ID_VIEW_AUTO_REFRESH, OnUpdateViewAutoRefresh)
  ON_COMMAND(ID_VIEW_REFRESH_ON_ACTIVATE, OnViewRefreshOnActivate)
  ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH_ON_ACTIVATE, OnUpdateViewRefreshOnActivate)
  ON_COMMAND(ID_VIEW_TOP_TOOLBAR, OnViewTopToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOP_TOOLBAR, OnUpdateViewTopToolbar)
  ON_COMMAND(ID_VIEW_LEFT_TOOLBAR, OnViewLeftToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_LEFT_TOOLBAR, OnUpdateViewLeftToolbar)
  ON_COMMAND(ID_VIEW_BOTTOM_TOOLBAR, OnViewBottomToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_BOTTOM_TOOLBAR, OnUpdateViewBottomToolbar)
  ON_COMMAND(ID_ACTION_BACK, OnLeftBarBack)
  ON_UPDATE_COMMAND_UI(ID_ACTION_BACK, OnUpdateLeftBarBack)
  ON_COMMAND(ID_ACTION_FORWARD, OnLeftBarForward)
  ON_UPDATE_COMMAND_UI(ID_ACTION_FORWARD, OnUpdateLeftBarForward)
  ON_COMMAND(ID_ACTION_GOTO, OnLeftBarHistory)
  ON_UPDATE_COMMAND_UI(ID_ACTION_GOTO, OnUpdateLeftBarHistory)
  ON_COMMAND(ID_OPTIONS_EVENT_LOG, OnOptionsEventLog)
  ON_COMMAND(ID_OPTIONS_SQLSCRIPT, OnOptionsSQLScriptDir)
  ON_COMMAND(ID_ACTION_SERVER_CONNECT, OnLeftbarConnectInstance)
  ON_COMMAND(ID_ACTION_PC_VIEWER, OnLeftbarPcviewer)
  ON_COMMAND(ID_OPTIONS_TELNET, OnLeftbarTelnet)
  ON_COMMAND(ID_OPTIONS_SQLPLUS, OnLeftbarSQLPlus)
  ON_COMMAND(ID_OPTIONS_SQLSCRIPT_PROMPT, OnLeftbarSQLScript)
END_MESSAGE_MAP()

CKMDIMainFrame::CKMDIMainFrame() : m_ModuleHandles(10), m_pTopDialogBar(nullptr), m_pBottomDialogBar(nullptr) {}

CKMDIMainFrame::~CKMDIMainFrame() = default;

BOOL CKMDIMainFrame::PreCreateWindow(CREATESTRUCT &cs) {
  if (!CKMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  return TRUE;
}

int CKMDIMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKMDIFrameWnd::OnCreate(lpCreateStruct) == -1) {
    creationError(this, __LINE__, "Failed to create Watchdesk Application Window.  Process Terminating!");
    return -1;
  }
  if (!m_wndMDIClient.SubclassWindow(m_hWndMDIClient)) {
    creationError(this, __LINE__, "Failed to create essential Watchdesk MDI Window.  Process Terminating!");
    return -1;
  }
  m_wndMDIClient.ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "%s",
                               "CKMDIMainFrame::OnCreate(), MDIClient subclassed.");

  CKSplashDialog splash(this, "Splash24.bmp", 0);
  DWORD shown;
  {
    CClientDC dc(this);
    m_colors.InitPalette("splash.dat", &dc);
    splash.Display(this);
    shown = ::GetTickCount();
  }
  m_colors.InitPalette("kpal24.dat");
  if (!getenv("K_NO_MEM_CHECKPOINT")) PreloadModules();
  // The splash stands at least five seconds of the tick count.
  while (::GetTickCount() - shown < kSplashMillis) ::Sleep(500);
  if (splash.m_hWnd) {
    splash.ShowWindow(SW_HIDE);
    splash.DestroyWindow();
  }
  {
    CClientDC dc(this);
    m_colors.RealizePalette(&dc);
  }

  struct Step {
    CKStandardDialogBar *bar;
    BOOL (*create)(CKStandardDialogBar *, CWnd *);
    const char *failure;
  };
  const Step steps[] = {
      {&m_wndDialogBarTop, [](CKStandardDialogBar *b, CWnd *p) { return static_cast<CDialogBarTop *>(b)->Create(p); },
       "Failed to create top dialog bar!"},
      {&m_wndDialogBarEmpty,
       [](CKStandardDialogBar *b, CWnd *p) { return static_cast<CDialogBarEmpty *>(b)->Create(p); },
       "Failed to create Empty dialog bar!"},
      {&m_wndDialogBarServer,
       [](CKStandardDialogBar *b, CWnd *p) { return static_cast<CDialogBarServer *>(b)->Create(p); },
       "Failed to create Server dialog bar!"},
      {&m_wndDialogBarPc, [](CKStandardDialogBar *b, CWnd *p) { return static_cast<CDialogBarPc *>(b)->Create(p); },
       "Failed to create PC dialog bar!"},
      {&m_wndDialogBarLeftEdge,
       [](CKStandardDialogBar *b, CWnd *p) { return static_cast<CDialogBarLeftEdge *>(b)->Create(p); },
       "Failed to create Left-Edge Dialog bar!"}};
  for (const Step &s : steps) {
    if (!s.create(s.bar, this)) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "%s", s.failure);
      return -1;
    }
    if (s.bar == &m_wndDialogBarEmpty) m_pBottomDialogBar = &m_wndDialogBarEmpty;
  }
  m_wndDialogBarPc.ShowWindow(SW_HIDE);
  m_wndDialogBarServer.ShowWindow(SW_HIDE);
  for (const Step &s : steps) s.bar->SetBarStyle(s.bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);

  if (!SetTimer(K_MAINFRAME_TIMER, 200)) {
    creationError(this, __LINE__, "Failed to create a system timer for K Watchdesk.  Process Terminating!");
    return -1;
  }
  RecalcLayout(TRUE);
  Tick();
  return 0;
}

void CKMDIMainFrame::PreloadModules() {
  auto *app = K_MDIApp();
  if (!app) return;
  for (POSITION pos = app->m_ModuleFiles.GetHeadPosition(); pos;) {
    CString path = CKColors::MakeBmpPath(app->m_ModuleFiles.GetNext(pos), nullptr);
    if (HMODULE h = ::LoadLibraryA(path)) m_ModuleHandles.AddHead(h);
  }
}

void CKMDIMainFrame::FreeModules() {
  while (!m_ModuleHandles.IsEmpty()) ::FreeLibrary(m_ModuleHandles.RemoveHead());
}

void CKMDIMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == K_MAINFRAME_TIMER) Tick();
  else CKMDIFrameWnd::OnTimer(nIDEvent);
}

void CKMDIMainFrame::Tick() {
  if (!isWindow(&m_wndDialogBarTop)) return;
  if (!m_wndDialogBarTop.UpdateClock()) return;
  CDocument *doc = GetActiveChildDocument();
  if (doc && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument)))
    static_cast<CConnectionDocument *>(doc)->OnUpdateTime(m_wndDialogBarTop.GetRefreshInterval());
}

BOOL CKMDIMainFrame::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (isWindow(&m_wndDialogBarLeftEdge) && m_wndDialogBarLeftEdge.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  if (isWindow(m_pTopDialogBar) && m_pTopDialogBar->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (isWindow(m_pBottomDialogBar) && m_pBottomDialogBar->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CFrameWnd *extra = GetActiveExtraFrame(); isWindow(extra) && extra->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  return CKMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CKMDIMainFrame::updateBars(CConnectionDocument *doc) {
  CControlBar *bars[] = {m_pTopDialogBar, &m_wndDialogBarLeftEdge, m_pBottomDialogBar};
  for (CControlBar *b : bars)
    if (auto *std = dynamic_cast<CKStandardDialogBar *>(b); isWindow(std)) std->OnUpdate(doc);
}

void CKMDIMainFrame::OnRefreshCurrentDocument(CConnectionDocument *doc) {
  if (doc && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument))) updateBars(doc);
}

BOOL CKMDIMainFrame::ActivateChildFrame(CConnectionDocument *doc) {
  CMDIChildWnd *active = MDIGetActive();
  CFrameWnd *frame = nullptr;
  bool connection = doc && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument));
  if (connection) {
    CKStandardDialogBar *own = doc->GetTopDialogBar();
    SetTopDialogBar(own && IsValidObject(own) && own->IsKindOf(RUNTIME_CLASS(CKStandardDialogBar)) ? own : nullptr);
    SetBottomDialogBar(doc->IsKindOf(RUNTIME_CLASS(CPcViewerDocument)) ? static_cast<CControlBar *>(&m_wndDialogBarPc)
                                                                       : &m_wndDialogBarServer);
    for (POSITION pos = doc->GetFirstViewPosition(); pos && !frame;) {
      CView *view = doc->GetNextView(pos);
      CFrameWnd *parent = view ? view->GetParentFrame() : nullptr;
      if (!parent || parent == this) continue;
      CFrameWnd *top = parent;
      while (CFrameWnd *up = top->GetParentFrame()) top = up;
      if (top == this) frame = parent;
    }
    if (doc->IsKindOf(RUNTIME_CLASS(CSessionDetailDocument)) || doc->IsKindOf(RUNTIME_CLASS(CSqlWindowDocument)))
      OnSetReplayMode(TRUE);
    else if (doc->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument)))
      OnSetReplayMode(doc->IsInReplayMode());
  } else {
    SetTopDialogBar(nullptr);
    SetBottomDialogBar(&m_wndDialogBarEmpty);
  }
  if (!doc || connection) updateBars(doc);
  if (isWindow(frame) && frame != active) ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(frame->m_hWnd), 0);
  if (!doc || connection) {
    CControlBar *bars[] = {m_pTopDialogBar, &m_wndDialogBarLeftEdge, m_pBottomDialogBar};
    for (CControlBar *b : bars)
      if (isWindow(b)) b->OnUpdateCmdUI(this, TRUE);
  }
  OnUpdateFrameTitle(TRUE);
  return frame != nullptr;
}

void CKMDIMainFrame::setSlot(CControlBar *&slot, CControlBar *bar) {
  if (bar == slot) return;
  bool visible = !slot || (isWindow(slot) && slot->IsWindowVisible());
  if (isWindow(slot)) slot->ShowWindow(SW_HIDE);
  if (isWindow(bar) && bar->IsKindOf(RUNTIME_CLASS(CControlBar)) && bar->GetParent() == this && visible) {
    bar->ShowWindow(SW_SHOWNA);
    bar->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    bar->Invalidate(TRUE);
    bar->UpdateWindow();
  } else if (!visible && isWindow(bar)) {
    // The user hid the slot: a bar made visible (a replay bar) keeps it hidden.
    bar->ShowWindow(SW_HIDE);
  }
  slot = bar;
  RecalcLayout();
}

void CKMDIMainFrame::SetTopDialogBar(CControlBar *bar) {
  setSlot(m_pTopDialogBar, bar ? bar : &m_wndDialogBarTop);
}

void CKMDIMainFrame::SetBottomDialogBar(CControlBar *bar) { setSlot(m_pBottomDialogBar, bar); }

void CKMDIMainFrame::OnSetReplayMode(BOOL replay) {
  if (!isWindow(&m_wndDialogBarServer)) return;
  m_wndDialogBarServer.SetReplayMode(replay);
  m_wndDialogBarServer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CKMDIMainFrame::OnUpdateFrameTitle(BOOL) {
  CString title = m_strTitle;
  if (CMDIChildWnd *child = MDIGetActive()) {
    CString text;
    child->GetWindowText(text);
    title.Format("%s (%s)", LPCSTR(m_strTitle), LPCSTR(text));
  }
  CString now;
  GetWindowText(now);
  if (now != title) SetWindowText(title);
}

void CKMDIMainFrame::OnWindowPosChanging(WINDOWPOS *pos) {
  CKMDIFrameWnd::OnWindowPosChanging(pos);
  if (pos->flags & SWP_NOSIZE) return;
  int maxW = 1024 + 2 * ::GetSystemMetrics(SM_CXFRAME), maxH = 768 + 2 * ::GetSystemMetrics(SM_CYFRAME);
  if (pos->cx > maxW) pos->cx = maxW;
  if (pos->cy > maxH) pos->cy = maxH;
  if (pos->cx < 640) pos->cx = 640;
  if (pos->cy < 480) pos->cy = 480;
}

void CKMDIMainFrame::invalidateNow(CWnd *wnd) {
  if (!isWindow(wnd)) return;
  wnd->Invalidate(TRUE);
  wnd->UpdateWindow();
}

BOOL CKMDIMainFrame::realizeAndRepaint() {
  CClientDC dc(this);
  if (!CKColors::IsKPaletteNeeded(&dc)) return FALSE;
  CPalette *old = dc.SelectPalette(CKColors::GetPalette(), FALSE);
  UINT changed = dc.RealizePalette();
  if (old) dc.SelectPalette(old, FALSE);
  if (!changed) return FALSE;
  Invalidate(FALSE);
  invalidateNow(&m_wndMDIClient);
  invalidateNow(m_pTopDialogBar);
  invalidateNow(m_pBottomDialogBar);
  invalidateNow(MDIGetActive());
  invalidateNow(GetActiveExtraFrame());
  return TRUE;
}

void CKMDIMainFrame::OnPaletteChanged(CWnd *pFocusWnd) {
  CKMDIFrameWnd::OnPaletteChanged(pFocusWnd);
  if (pFocusWnd != this) realizeAndRepaint();
}

BOOL CKMDIMainFrame::OnQueryNewPalette() {
  CClientDC dc(this);
  if (!CKColors::IsKColorSupported(&dc)) return CKMDIFrameWnd::OnQueryNewPalette();
  return realizeAndRepaint();
}

void CKMDIMainFrame::OnClose() {
  if (CDocument *doc = GetActiveDocument(); doc && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument)))
    CKEventLog::PostUserEvent(this, "OnClose()", static_cast<CConnectionDocument *>(doc)->GetTitleString(), kSource,
                              __LINE__, "%s", "");
  SetActiveView(nullptr);
  KillTimer(K_MAINFRAME_TIMER);
  CKMDIFrameWnd::OnClose();
}

void CKMDIMainFrame::OnDestroy() {
  CKMDIFrameWnd::OnDestroy();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (GetWindowPlacement(&wp)) CKWritableKeyRing().WriteMainFramePlacement(wp);
  FreeModules();
}
