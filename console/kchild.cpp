#include "kchild.h"

#include "kbcastdlg.h"

#include "conndoc.h"
#include "dbwatch.h"
#include "eventlog.h"
#include "hostview.h"
#include "kcolors.h"
#include "kconsres.h"
#include "kframes.h"
#include "kmdiapp.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdnode.h"

IMPLEMENT_DYNCREATE(CKMDIChildFrame, CConnectionDocumentMDIChildWnd)
IMPLEMENT_DYNCREATE(COracleInstanceChildFrame, CKMDIChildFrame)
IMPLEMENT_DYNCREATE(CInstanceOverviewChildFrame, COracleInstanceChildFrame)
IMPLEMENT_DYNCREATE(CSessionDetailChildFrame, COracleInstanceChildFrame)
IMPLEMENT_DYNCREATE(CSqlAreaChildFrame, COracleInstanceChildFrame)
IMPLEMENT_DYNCREATE(CSqlWindowChildFrame, COracleInstanceChildFrame)
IMPLEMENT_DYNCREATE(CPcViewerChildFrame, CKMDIChildFrame)

namespace {
constexpr const char *kSourceChild = "kconsolechld";
constexpr const char *kSourceOracle = "frm_ori";
constexpr const char *kSourceOverview = "frm_iov";
constexpr const char *kSourcePc = "frm_pcvw";
}  // namespace

BOOL KEnsureNetworkSide(CWnd *parent) {
  CKStdApp *app = K_AfxGetApp();
  CZdNodeConsole *node = app ? app->GetNode() : nullptr;
  if (!node) return FALSE;
  if (node->comms() && node->comms()->isInit()) return TRUE;
  short status = node->initComms();
  if (status == 0) return TRUE;
  LONG ext = node->comms() ? node->comms()->extError() : 0;
  CString text;
  text.Format("Error initializing TCP/IP layer of the R Uzurud.\nThe error was \"%s\" (%ld)", CZdIO::rc(status),
              long(ext));
  ::MessageBeep(MB_ICONEXCLAMATION);
  ::MessageBox(parent ? parent->m_hWnd : nullptr, text, "Communications error", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

////////////////////////////////////////////////////////////////////////////
// CKMDIChildFrame

BEGIN_MESSAGE_MAP(CKMDIChildFrame, CConnectionDocumentMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_ERASEBKGND()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_MDIACTIVATE()
  ON_WM_DESTROY()
  ON_WM_PALETTECHANGED()
  ON_MESSAGE(WM_USER + 1, OnCloseScreen)
END_MESSAGE_MAP()

CKMDIChildFrame::CKMDIChildFrame() : m_pPaneWnd(nullptr) {}
CKMDIChildFrame::~CKMDIChildFrame() = default;

BOOL CKMDIChildFrame::PreCreateWindow(CREATESTRUCT &cs) {
  if (!CConnectionDocumentMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~DWORD(WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  cs.style |= WS_MAXIMIZE;
  return TRUE;
}

void CKMDIChildFrame::SetMaximizedPlacement(CWnd *wnd) {
  if (!wnd || !::IsWindow(wnd->m_hWnd)) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wnd->GetWindowPlacement(&wp);
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.flags = WPF_RESTORETOMAXIMIZED;
  wnd->SetWindowPlacement(&wp);
}

int CKMDIChildFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CConnectionDocumentMDIChildWnd::OnCreate(cs) == -1) return -1;
  SetMaximizedPlacement(this);
  return 0;
}

BOOL CKMDIChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext *context) {
  if (context && context->m_pNewViewClass) m_pPaneWnd = CreateView(context, AFX_IDW_PANE_FIRST);
  if (!m_pPaneWnd) return FALSE;
  SetMaximizedPlacement(this);
  return TRUE;
}

void CKMDIChildFrame::OnSize(UINT type, int cx, int cy) {
  CConnectionDocumentMDIChildWnd::OnSize(type, cx, cy);
  if (m_pPaneWnd && ::IsWindow(m_pPaneWnd->m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    m_pPaneWnd->MoveWindow(0, 0, client.Width(), client.Height(), FALSE);
  }
}

void CKMDIChildFrame::OnShowWindow(BOOL show, UINT status) { CConnectionDocumentMDIChildWnd::OnShowWindow(show, status); }

BOOL CKMDIChildFrame::OnEraseBkgnd(CDC *dc) {
  if (!m_pPaneWnd || !::IsWindow(m_pPaneWnd->m_hWnd) || !m_pPaneWnd->IsWindowVisible())
    return CConnectionDocumentMDIChildWnd::OnEraseBkgnd(dc);
  CRect client, pane;
  GetClientRect(&client);
  m_pPaneWnd->GetWindowRect(&pane);
  ScreenToClient(&pane);
  CPalette *old = nullptr;
  if (CKColors::IsKPaletteNeeded(dc)) {
    old = dc->SelectPalette(CKColors::GetPalette(), FALSE);
    dc->RealizePalette();
  }
  CBrush brush(CKColors::GetSplitterWindowBorderColor(dc));
  if (pane.top > 1) dc->FillRect(CRect(client.left, client.top, client.right, pane.top), &brush);
  if (client.bottom - pane.bottom > 1) dc->FillRect(CRect(client.left, pane.bottom, client.right, client.bottom), &brush);
  if (pane.left > 1) dc->FillRect(CRect(client.left, pane.top, pane.left, pane.bottom), &brush);
  if (client.right - pane.right > 1) dc->FillRect(CRect(pane.right, pane.top, client.right, pane.bottom), &brush);
  if (old) dc->SelectPalette(old, FALSE);
  return TRUE;
}

void CKMDIChildFrame::SetClientEdge(BOOL edge) {
  CMDIFrameWnd *frame = GetMDIFrame();
  if (!frame || !frame->m_hWndMDIClient || !::IsWindow(frame->m_hWndMDIClient)) return;
  HWND client = frame->m_hWndMDIClient;
  LONG ex = ::GetWindowLong(client, GWL_EXSTYLE);
  LONG now = edge ? (ex | WS_EX_CLIENTEDGE) : (ex & ~LONG(WS_EX_CLIENTEDGE));
  if (now == ex) return;
  ::SetWindowLong(client, GWL_EXSTYLE, now);
  ::SetWindowPos(client, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOCOPYBITS);
}

void CKMDIChildFrame::OnWindowPosChanging(WINDOWPOS *pos) {
  CConnectionDocumentMDIChildWnd::OnWindowPosChanging(pos);
  SetClientEdge(FALSE);
  CMDIFrameWnd *frame = GetMDIFrame();
  if (!frame || !frame->m_hWndMDIClient) return;
  CRect rc;
  ::GetClientRect(frame->m_hWndMDIClient, &rc);
  pos->x = rc.left;
  pos->y = rc.top;
  pos->cx = rc.Width();
  pos->cy = rc.Height();
  pos->flags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
}

namespace {
CString windowText(CWnd *wnd) {
  if (!wnd) return "NULL";
  return wnd->GetRuntimeClass()->m_lpszClassName;
}
}  // namespace

void CKMDIChildFrame::OnMDIActivate(BOOL activate, CWnd *activated, CWnd *deactivated) {
  if (activated) SetMaximizedPlacement(activated);
  CConnectionDocumentMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  SetClientEdge(FALSE);
  CDocument *doc = GetActiveDocument();
  if (!doc) doc = GetFrameDocument();
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourceChild, __LINE__,
                               "OnMDIActivate ( %s, %p(%s), %p(%s) )\n\tActive DOCUMENT RUNTIME_CLASS(%s).",
                               activate ? "TRUE" : "FALSE", static_cast<void *>(activated),
                               LPCSTR(windowText(activated)), static_cast<void *>(deactivated),
                               LPCSTR(windowText(deactivated)), doc ? doc->GetRuntimeClass()->m_lpszClassName : "NULL");
  if (activate && activated && deactivated && ::IsWindow(deactivated->m_hWnd)) deactivated->ShowWindow(SW_HIDE);
}

void CKMDIChildFrame::OnDestroy() {
  CConnectionDocumentMDIChildWnd::OnDestroy();
  SetClientEdge(FALSE);
}

void CKMDIChildFrame::OnPaletteChanged(CWnd *focus) { CConnectionDocumentMDIChildWnd::OnPaletteChanged(focus); }

LRESULT CKMDIChildFrame::OnCloseScreen(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

CConnectionDocument *CKMDIChildFrame::GetFrameDocument() const {
  CDocument *doc = const_cast<CKMDIChildFrame *>(this)->GetActiveDocument();
  if (doc && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument))) return static_cast<CConnectionDocument *>(doc);
  return GetConnectionDocument();
}

void CKMDIChildFrame::Help(DWORD context) {
  if (CWinApp *app = AfxGetApp()) app->WinHelp(context, HELP_CONTEXT);
}

////////////////////////////////////////////////////////////////////////////
// COracleInstanceChildFrame

BEGIN_MESSAGE_MAP(COracleInstanceChildFrame, CKMDIChildFrame)
  ON_COMMAND(ID_SERVER_SESSION_LIST, OnServerSessionList)
  ON_COMMAND(ID_SERVER_ACTIVITY_LOCKS, OnServerActivityLocks)
  ON_COMMAND(ID_SERVER_ACTIVITY_ROLLBACK, OnServerActivityRollbackSegments)
  ON_COMMAND(ID_SERVER_ACTIVITY_TEMPORARY, OnServerActivityTemporarySegments)
  ON_COMMAND(ID_SERVER_OBJECT_SEGMENTS, OnServerObjectSegmentList)
  ON_COMMAND(ID_SERVER_OBJECT_SYNONYMS, OnServerObjectSynonymList)
  ON_COMMAND(ID_SERVER_OBJECT_DBLINKS, OnServerObjectDatabaseLinks)
  ON_COMMAND(ID_SERVER_OBJECT_DATAFILE_IO, OnServerObjectDatafileIo)
  ON_COMMAND(ID_SERVER_SESSION_HOGS, OnServerSessionHogs)
  ON_COMMAND(ID_SERVER_SESSION_WAIT, OnServerSessionWait)
  ON_COMMAND(ID_ACTION_SERVER_INSTANCE_OVERVIEW, OnActionServerInstanceOverview)
  ON_COMMAND(ID_ACTION_SERVER_SESSION_DETAIL, OnActionServerSessionDetail)
  ON_COMMAND(ID_ACTION_SERVER_SQL_AREA, OnActionServerSqlArea)
  ON_COMMAND(ID_ACTION_SERVER_SQL_WINDOW, OnActionServerSqlWindow)
  ON_COMMAND(ID_LEFTBAR_BROADCAST, OnLeftbarBroadcast)
  ON_UPDATE_COMMAND_UI(ID_SERVER_SESSION_LIST, OnUpdateLive)
  ON_UPDATE_COMMAND_UI_RANGE(ID_SERVER_ACTIVITY_LOCKS, ID_SERVER_OBJECT_DATAFILE_IO, OnUpdateLive)
  ON_UPDATE_COMMAND_UI(ID_SERVER_SESSION_HOGS, OnUpdateLive)
  ON_UPDATE_COMMAND_UI(ID_SERVER_SESSION_WAIT, OnUpdateConnected)
  ON_UPDATE_COMMAND_UI(ID_ACTION_SERVER_INSTANCE_OVERVIEW, OnUpdateLive)
  ON_UPDATE_COMMAND_UI(ID_ACTION_SERVER_SESSION_DETAIL, OnUpdateLive)
  ON_UPDATE_COMMAND_UI(ID_ACTION_SERVER_SQL_AREA, OnUpdateLive)
  ON_UPDATE_COMMAND_UI(ID_ACTION_SERVER_SQL_WINDOW, OnUpdateLive)
  ON_UPDATE_COMMAND_UI(ID_LEFTBAR_BROADCAST, OnUpdateLive)
END_MESSAGE_MAP()

COracleInstanceChildFrame::COracleInstanceChildFrame() = default;
COracleInstanceChildFrame::~COracleInstanceChildFrame() = default;

COracleInstanceDocument *COracleInstanceChildFrame::GetOracleDocument() const {
  CConnectionDocument *doc = GetFrameDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(COracleInstanceDocument)) ? static_cast<COracleInstanceDocument *>(doc)
                                                                      : nullptr;
}

BOOL COracleInstanceChildFrame::IsConnectedOracle() const {
  COracleInstanceDocument *doc = GetOracleDocument();
  return doc && doc->IsConnected();
}

BOOL COracleInstanceChildFrame::IsLive() const {
  CConnectionDocument *doc = GetFrameDocument();
  return doc && doc->IsConnected() && !doc->IsInReplayMode();
}

void COracleInstanceChildFrame::OnUpdateLive(CCmdUI *ui) { ui->Enable(IsConnectedOracle() && IsLive()); }
void COracleInstanceChildFrame::OnUpdateConnected(CCmdUI *ui) { ui->Enable(IsConnectedOracle()); }

BOOL COracleInstanceChildFrame::ServerListCommand(LPCSTR action) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSourceOracle, __LINE__, "%s", "");
  return IsConnectedOracle();
}

#define K_SERVER_LIST(handler, action, op) \
  void COracleInstanceChildFrame::handler() {  \
    if (ServerListCommand(action)) GetOracleDocument()->op(); \
  }
K_SERVER_LIST(OnServerSessionList, "OnServerSessionList()", DoSessionList)
K_SERVER_LIST(OnServerActivityLocks, "OnServerActivityLocks()", DoActivityLocks)
K_SERVER_LIST(OnServerActivityRollbackSegments, "OnServerActivityRollbackSegments()", DoActivityRollbackSegments)
K_SERVER_LIST(OnServerActivityTemporarySegments, "OnServerActivityTemporarySegments()", DoActivityTemporarySegments)
K_SERVER_LIST(OnServerObjectSegmentList, "OnServerObjectSegmentList()", DoObjectSegmentList)
K_SERVER_LIST(OnServerObjectSynonymList, "OnServerObjectSynonymList()", DoObjectSynonymList)
K_SERVER_LIST(OnServerObjectDatabaseLinks, "OnServerObjectDatabaseLinks()", DoObjectDbLinkList)
K_SERVER_LIST(OnServerObjectDatafileIo, "OnServerObjectDatafileIo()", DoObjectDatafileIOList)
K_SERVER_LIST(OnServerSessionHogs, "OnServerSessionHogs()", DoSessionHogList)
K_SERVER_LIST(OnServerSessionWait, "OnServerSessionWait()", DoSessionWaitList)
#undef K_SERVER_LIST

namespace {
enum { kToOverview, kToSqlArea, kToSqlWindow };
}

void COracleInstanceChildFrame::SwitchTo(int kind, LPCSTR name) {
  COracleInstanceDocument *doc = GetOracleDocument();
  if (!doc) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOracle, __LINE__,
                                 "NULL document when switching to %s!", name);
    return;
  }
  CKStdApp *app = K_AfxGetApp();
  if (!app) return;
  CString connect = doc->GetConnectString(), user = doc->GetUserID();
  switch (kind) {
    case kToOverview: {
      CInstanceOverviewActivator act(connect, user, "", "");
      app->ActivateDocument(&act, TRUE);
      break;
    }
    case kToSqlArea: {
      CSqlAreaActivator act(connect, user, "", "");
      app->ActivateDocument(&act, TRUE);
      break;
    }
    default: {
      CSqlWindowActivator act(connect, user, "", "", "", "", "", 0.0);
      app->ActivateDocument(&act, TRUE);
      break;
    }
  }
}

void COracleInstanceChildFrame::OnActionServerInstanceOverview() {
  CKEventLog::PostUserEvent(this, "OnActionServerInstanceOverview()", GetDocumentTitleString(), kSourceOracle,
                            __LINE__, "%s", "");
  SwitchTo(kToOverview, "InstanceOverview");
}

void COracleInstanceChildFrame::OnActionServerSqlArea() {
  CKEventLog::PostUserEvent(this, "OnActionServerSqlArea()", GetDocumentTitleString(), kSourceOracle, __LINE__, "%s",
                            "");
  SwitchTo(kToSqlArea, "SqlArea");
}

void COracleInstanceChildFrame::OnActionServerSqlWindow() {
  CKEventLog::PostUserEvent(this, "OnActionServerSqlWindow()", GetDocumentTitleString(), kSourceOracle, __LINE__,
                            "%s", "");
  SwitchTo(kToSqlWindow, "SqlWindow");
}

void COracleInstanceChildFrame::OnActionServerSessionDetail() {
  CKEventLog::PostUserEvent(this, "OnActionServerSessionDetail()", GetDocumentTitleString(), kSourceOracle, __LINE__,
                            "%s", "");
  COracleInstanceDocument *doc = GetOracleDocument();
  if (!doc) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOracle, __LINE__,
                                 "NULL document when switching to Session Detail!");
    return;
  }
  CKStdApp *app = K_AfxGetApp();
  CDocTemplate *tmpl = app ? reinterpret_cast<CDocTemplate *>(app->GetDocTemplateSSD()) : nullptr;
  if (tmpl) {
    CString user = doc->GetUserID(), connect = doc->GetConnectString();
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
      CDocument *page = tmpl->GetNextDoc(pos);
      auto *detail = dynamic_cast<CSessionDetailDocument *>(page);
      if (detail && detail->GetUserID() == user && detail->GetConnectString() == connect) {
        app->ActivateDocument(detail, TRUE);
        return;
      }
    }
  }
  doc->DoSessionList();
}

// The modal broadcast dialog with the console node.
static void openBroadcastDialog(void *instancePosition, CWnd *parent, CDocumentFolder *doc) {
  CKStdApp *app = K_AfxGetApp();
  CBroadcastDialog dlg(app ? app->GetNode() : nullptr, instancePosition, parent, doc);
  dlg.DoModal();
}

void COracleInstanceChildFrame::OnLeftbarBroadcast() {
  CKEventLog::PostUserEvent(this, "OnLeftbarBroadcast()", GetDocumentTitleString(), kSourceOracle, __LINE__, "%s",
                            "");
  if (!KEnsureNetworkSide(this)) return;
  COracleInstanceDocument *doc = GetOracleDocument();
  if (!doc || !doc->GetInstancePosition()) return;
  openBroadcastDialog(doc->GetInstancePosition(), this, doc);
}

////////////////////////////////////////////////////////////////////////////
// CInstanceOverviewChildFrame

BEGIN_MESSAGE_MAP(CInstanceOverviewChildFrame, COracleInstanceChildFrame)
  ON_COMMAND(ID_VIEW_TT_PASTHR, OnViewTtPastHr)
  ON_COMMAND(ID_VIEW_TT_YESTERDAY, OnViewTtYesterday)
  ON_COMMAND(ID_VIEW_TT_LAST30DAYS, OnViewTtLast30days)
  ON_COMMAND(ID_VIEW_TT_SAMEDAY_LAST30DAYS, OnViewTtSamedayLast30days)
  ON_COMMAND(ID_VIEW_TT_LAST24HOURS, OnViewTtLast24hours)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TT_PASTHR, ID_VIEW_TT_LAST24HOURS, OnUpdateTrendType)
  ON_COMMAND(ID_OPTIONS_BG_COLLECTOR, OnOptionsBgCollector)
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_BG_COLLECTOR, OnUpdateOptionsBgCollector)
  ON_COMMAND(ID_ACTION_SERVER_INSTANCE_OVERVIEW, OnReplayMode)
  ON_UPDATE_COMMAND_UI(ID_ACTION_SERVER_INSTANCE_OVERVIEW, OnUpdateReplayMode)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CInstanceOverviewChildFrame::CInstanceOverviewChildFrame() = default;
CInstanceOverviewChildFrame::~CInstanceOverviewChildFrame() = default;

CInstanceOverviewDocument *CInstanceOverviewChildFrame::GetOverviewDocument() const {
  CConnectionDocument *doc = GetFrameDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument))
             ? static_cast<CInstanceOverviewDocument *>(doc)
             : nullptr;
}

void CInstanceOverviewChildFrame::SetTrendType(LPCSTR action, int type) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSourceOverview, __LINE__, "%s", "");
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->SetCurrentTrendType(type);
}

void CInstanceOverviewChildFrame::OnViewTtPastHr() { SetTrendType("OnViewTtPastHr()", 1); }
void CInstanceOverviewChildFrame::OnViewTtYesterday() { SetTrendType("OnViewTtYesterday()", 2); }
void CInstanceOverviewChildFrame::OnViewTtLast30days() { SetTrendType("OnViewTtLast30days()", 3); }
void CInstanceOverviewChildFrame::OnViewTtSamedayLast30days() { SetTrendType("OnViewTtSamedayLast30days()", 4); }
void CInstanceOverviewChildFrame::OnViewTtLast24hours() { SetTrendType("OnViewTtLast24hours()", 5); }

void CInstanceOverviewChildFrame::OnUpdateTrendType(CCmdUI *ui) {
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  int current = doc ? doc->GetCurrentTrendType() : 0;
  ui->SetCheck(current == int(ui->m_nID - ID_VIEW_TT_PASTHR) + 1);
}

void CInstanceOverviewChildFrame::OnOptionsBgCollector() {
  CKEventLog::PostUserEvent(this, "OnOptionsBgCollector()", GetDocumentTitleString(), kSourceOverview, __LINE__, "%s",
                            "");
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayBgProcessStatus();
}

void CInstanceOverviewChildFrame::OnUpdateOptionsBgCollector(CCmdUI *ui) { ui->Enable(GetOverviewDocument() != nullptr); }

void CInstanceOverviewChildFrame::OnReplayMode() {
  // The document enters or leaves replay; it sets the bars of the main frame.
  if (CConnectionDocument *doc = GetFrameDocument()) doc->OnReplayMode();
}

void CInstanceOverviewChildFrame::OnUpdateReplayMode(CCmdUI *ui) {
  CConnectionDocument *doc = GetFrameDocument();
  ui->SetCheck(doc && doc->IsInReplayMode());
}

void CInstanceOverviewChildFrame::OnHelp() { Help(HIDR_KCONSOLE_IOV); }

////////////////////////////////////////////////////////////////////////////
// Page screens

#define K_PAGE_FRAME(cls, disabled, context)                           \
  BEGIN_MESSAGE_MAP(cls, COracleInstanceChildFrame)                    \
  ON_UPDATE_COMMAND_UI(disabled, OnUpdateDisabled)                     \
  ON_COMMAND(ID_HELP, OnHelp)                                          \
  END_MESSAGE_MAP()                                                    \
  cls::cls() = default;                                                \
  cls::~cls() = default;                                               \
  void cls::OnUpdateDisabled(CCmdUI *ui) { ui->Enable(FALSE); }        \
  void cls::OnHelp() { Help(context); }
K_PAGE_FRAME(CSessionDetailChildFrame, ID_ACTION_SERVER_SESSION_DETAIL, HIDR_KCONSOLE_SSD)
K_PAGE_FRAME(CSqlAreaChildFrame, ID_ACTION_SERVER_SQL_AREA, HIDR_KCONSOLE_SQLA)
K_PAGE_FRAME(CSqlWindowChildFrame, ID_ACTION_SERVER_SQL_WINDOW, HIDR_KCONSOLE_SQLW)
#undef K_PAGE_FRAME

BOOL CSqlWindowChildFrame::PreCreateWindow(CREATESTRUCT &cs) { return CKMDIChildFrame::PreCreateWindow(cs); }

////////////////////////////////////////////////////////////////////////////
// CPcViewerChildFrame

BEGIN_MESSAGE_MAP(CPcViewerChildFrame, CKMDIChildFrame)
  ON_COMMAND(ID_PC_ENV, OnPcEnv)
  ON_COMMAND(ID_PC_PATH, OnPcPath)
  ON_COMMAND(ID_PC_PROC, OnPcProc)
  ON_COMMAND(ID_PC_MOD, OnPcMod)
  ON_COMMAND(ID_PC_SESSIONS, OnPcSessions)
  ON_COMMAND(ID_LEFTBAR_BROADCAST, OnLeftbarBroadcast)
  ON_UPDATE_COMMAND_UI(ID_PC_ENV, OnUpdateConnectedPc)
  ON_UPDATE_COMMAND_UI(ID_PC_PATH, OnUpdateConnectedPc)
  ON_UPDATE_COMMAND_UI(ID_PC_PROC, OnUpdateConnectedPc)
  ON_UPDATE_COMMAND_UI(ID_PC_MOD, OnUpdatePcMod)
  ON_UPDATE_COMMAND_UI(ID_PC_SESSIONS, OnUpdatePcSessions)
  ON_UPDATE_COMMAND_UI(ID_LEFTBAR_BROADCAST, OnUpdateConnectedPc)
  ON_UPDATE_COMMAND_UI(ID_PC_FILE_FINDER, OnUpdateConnectedPc)
  ON_UPDATE_COMMAND_UI(ID_PC_DB_CONNECTION, OnUpdateConnectedPc)
  ON_UPDATE_COMMAND_UI(ID_PC_REGISTRY, OnUpdateConnectedPc)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CPcViewerChildFrame::CPcViewerChildFrame() = default;
CPcViewerChildFrame::~CPcViewerChildFrame() = default;

CPcViewerDocument *CPcViewerChildFrame::GetConnectedPcDocument() const {
  CConnectionDocument *doc = GetFrameDocument();
  if (!doc || !doc->IsKindOf(RUNTIME_CLASS(CPcViewerDocument)) || !doc->IsConnected()) return nullptr;
  return static_cast<CPcViewerDocument *>(doc);
}

void CPcViewerChildFrame::OnPcEnv() {
  CKEventLog::PostUserEvent(this, "OnPcEnv()", GetDocumentTitleString(), kSourcePc, __LINE__, "%s", "");
  if (CPcViewerDocument *doc = GetConnectedPcDocument()) doc->DisplayEnvList();
}
void CPcViewerChildFrame::OnPcPath() {
  CKEventLog::PostUserEvent(this, "OnPcPath()", GetDocumentTitleString(), kSourcePc, __LINE__, "%s", "");
  if (CPcViewerDocument *doc = GetConnectedPcDocument()) doc->DisplayPathList();
}
void CPcViewerChildFrame::OnPcProc() {
  CKEventLog::PostUserEvent(this, "OnPcProc()", GetDocumentTitleString(), kSourcePc, __LINE__, "%s", "");
  if (CPcViewerDocument *doc = GetConnectedPcDocument()) doc->DisplayProcessList();
}
void CPcViewerChildFrame::OnPcMod() {
  CKEventLog::PostUserEvent(this, "OnPcMod()", GetDocumentTitleString(), kSourcePc, __LINE__, "%s", "");
}
void CPcViewerChildFrame::OnPcSessions() {
  if (CPcViewerDocument *doc = GetConnectedPcDocument()) doc->DisplaySessionList();
}

void CPcViewerChildFrame::OnLeftbarBroadcast() {
  CKEventLog::PostUserEvent(this, "OnLeftbarBroadcast()", GetDocumentTitleString(), kSourcePc, __LINE__, "%s", "");
  if (!KEnsureNetworkSide(this)) return;
  CDocument *doc = GetActiveDocument();
  if (!doc) doc = GetFrameDocument();
  if (doc && doc->IsKindOf(RUNTIME_CLASS(CPcViewerDocument)))
    openBroadcastDialog(nullptr, this, static_cast<CPcViewerDocument *>(doc));
}

void CPcViewerChildFrame::OnUpdateConnectedPc(CCmdUI *ui) { ui->Enable(GetConnectedPcDocument() != nullptr); }
void CPcViewerChildFrame::OnUpdatePcMod(CCmdUI *ui) { ui->Enable(FALSE); }
void CPcViewerChildFrame::OnUpdatePcSessions(CCmdUI *ui) {
  CKStdApp *app = K_AfxGetApp();
  ui->Enable(GetConnectedPcDocument() != nullptr && app && app->GetFirstInstanceOverviewDocPosition() != nullptr);
}

void CPcViewerChildFrame::OnHelp() { Help(HIDR_KCONSOLE_PCV); }
