#include "conndoc.h"

#include "eventlog.h"
#include "kdialogs.h"
#include "kframes.h"
#include "kreplay.h"
#include "kstdapp.h"
#include "stdbar.h"
#include "zddbrepl.h"
#include "zdnode.h"

enum { ID_VIEW_REFRESH_NOW = 33235, ID_BROADCAST = 241 };

IMPLEMENT_DYNAMIC(CConnectionDocument, CDocumentKZD)
BEGIN_MESSAGE_MAP(CConnectionDocument, CDocumentKZD)
  ON_COMMAND(ID_VIEW_REFRESH_NOW, OnViewRefreshNow)
  ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH_NOW, OnUpdateRefresh)
  ON_COMMAND(ID_BROADCAST, OnBroadcast)
  ON_UPDATE_COMMAND_UI(ID_BROADCAST, OnUpdateBroadcast)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

static const char kSource[] = "DOC_CONN";

const char *const CConnectionDocument::m_lpszRefreshTypes[5] = {"None", "Timer", "User", "Init", "Unknown"};

CConnectionDocument::CConnectionDocument(CDocumentFolder *pFolder)
    : CDocumentKZD(pFolder),
      m_nParentUpdateMask(0),
      m_nChildUpdateMask(15),
      m_nLastError(1),
      m_bAutoUpdate(1),
      m_pReplayDialogBar(nullptr),
      m_timeLastRefresh(0) {}

CConnectionDocument::~CConnectionDocument() {
  if (m_pReplayDialogBar) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, 189,
                                 "Deleting CConnectionDocument with live Replay Dialog Bar!");
    if (CReplayDialogBar *bar = replayBar()) bar->ForgetDocument();
    m_pReplayDialogBar = nullptr;
  }
}

BOOL CConnectionDocument::IsConnected() { return FALSE; }

CZdNodeConsole *CConnectionDocument::GetNode() {
  CDocumentFolder *folder = GetDocumentFolder();
  if (folder && IsValidObject(folder) && folder->IsKindOf(RUNTIME_CLASS(CConnectionDocument)))
    return static_cast<CConnectionDocument *>(folder)->GetNode();
  CKStdApp *app = K_AfxGetApp();
  return app ? app->GetNode() : nullptr;
}

void CConnectionDocument::Serialize(CArchive &) {}

void CConnectionDocument::detachBar() {
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) {
    frame->SetTopDialogBar(nullptr);
    frame->UpdateWindow();
  }
  CKStandardDialogBar *bar = m_pReplayDialogBar;
  m_pReplayDialogBar = nullptr;
  if (IsValidObject(bar) && ::IsWindow(bar->m_hWnd)) bar->DestroyWindow();
}

void CConnectionDocument::DeleteContents() {
  CDocumentKZD::DeleteContents();
  m_timeLastRefresh = CTime(0);
  if (m_pReplayDialogBar) detachBar();
  ResetContext();
}

BOOL CConnectionDocument::CanCloseFrame(CFrameWnd *frame) { return CDocumentKZD::CanCloseFrame(frame); }

BOOL CConnectionDocument::IsInReplayMode() { return IsReplayEnabled() && m_pReplayDialogBar != nullptr; }
BOOL CConnectionDocument::IsReplayEnabled() { return FALSE; }
CTime CConnectionDocument::GetLastRefreshTime() {
  if (CReplayDialogBar *bar = replayBar()) return bar->GetPointTime();
  return m_timeLastRefresh;
}

CReplayDialogBar *CConnectionDocument::replayBar() const {
  if (!m_pReplayDialogBar || !IsValidObject(m_pReplayDialogBar)) return nullptr;
  return m_pReplayDialogBar->IsKindOf(RUNTIME_CLASS(CReplayDialogBar)) ? static_cast<CReplayDialogBar *>(m_pReplayDialogBar)
                                                                       : nullptr;
}

void CConnectionDocument::OnReplayMode() {
  if (!IsInReplayMode()) EnterReplay();
  else ExitReplay();
}

void CConnectionDocument::OnUpdateReplayMode(CCmdUI *pCmdUI) {
  pCmdUI->Enable(IsConnected());
  pCmdUI->SetCheck(IsInReplayMode());
}

void CConnectionDocument::EnterReplay() {
  CZdDb *db = GetZdDb();
  CZdDbReplaySetInterval interval(db, 0, CZdDbReplayUnits::SECONDS);
  if (!db || interval.run() != 0) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, 544,
                                 "Could Not SetReplayInterval in CConnectionDocument::EnterReplay!");
    return;
  }
  CKMDIFrameWnd *frame = K_AfxGetMainWnd();
  auto *bar = new CReplayDialogBar(frame, this);
  if (!frame || !bar->Create(frame)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, 551,
                                 "Could Not Create Replay Dialog Bar in CConnectionDocument::EnterReplay!");
    delete bar;
    return;
  }
  m_pReplayDialogBar = bar;
  frame->OnSetReplayMode(TRUE);
  FlushReplayContexts(TRUE);
  frame->SetTopDialogBar(bar);
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  bar->LoadReplayList(bar->GetDaysBefore(), bar->GetEndTime());
}

void CConnectionDocument::endServerReplay() {
  if (CZdDb *db = GetZdDb()) {
    CZdDbReplayStop stop(db);
    stop.run();
  }
  RefreshAllContextDatasInViews(updateInit);
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnRefreshCurrentDocument(this);
}

void CConnectionDocument::ExitReplay() {
  if (m_pReplayDialogBar) {
    if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnSetReplayMode(FALSE);
    FlushReplayContexts(TRUE);
    detachBar();
  }
  endServerReplay();
}

void CConnectionDocument::OnReplayDialogDestroying() {
  if (!m_pReplayDialogBar) return;
  // The frame must not keep the going bar in its top place.
  m_pReplayDialogBar = nullptr;
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) {
    frame->OnSetReplayMode(FALSE);
    frame->SetTopDialogBar(nullptr);
  }
  endServerReplay();
}

BOOL CConnectionDocument::OnInitDocument() {
  if (InitContext()) {
    m_timeLastRefresh = CTime::GetCurrentTime();
    if (RefreshContext(updateInit)) {
      SetTitle(GetTypeAndTitle());
      return TRUE;
    }
  }
  m_timeLastRefresh = CTime(0);
  SetTitle("Disconnected");
  return FALSE;
}

static CKStdApp *app() { return K_AfxGetApp(); }

int CConnectionDocument::GetRefreshOnActivate() { return app() ? app()->GetRefreshOnActivate() : 1; }
int CConnectionDocument::GetAutoRefresh() { return app() ? app()->GetAutoRefresh() : 1; }
int CConnectionDocument::GetDeltaMode() { return app() ? app()->GetDeltaMode() : 1; }
BOOL CConnectionDocument::HasDeltaMode() { return FALSE; }
int CConnectionDocument::GetRefreshIntervalIndex() { return app() ? app()->GetRefreshIntervalIndex() : 4; }
void CConnectionDocument::SetAutoRefresh(int value) {
  if (app()) app()->SetAutoRefresh(value);
}
void CConnectionDocument::SetRefreshOnActivate(int value) {
  if (app()) app()->SetRefreshOnActivate(value);
}
void CConnectionDocument::SetRefreshIntervalIndex(int value) {
  if (app()) app()->SetRefreshIntervalIndex(value);
}
void CConnectionDocument::SetDeltaMode(int mode) {
  if (app()) app()->SetDeltaMode(mode);
}

void CConnectionDocument::forEachPage(int line, const char *warning,
                                      const std::function<void(CConnectionDocument *)> &visit) {
  POSITION pos = GetFirstDocPagePosition();
  while (pos) {
    CDocumentPage *page = GetNextDocumentPage(pos);
    if (!page) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, line, "%s", warning);
      break;
    }
    if (page->IsKindOf(RUNTIME_CLASS(CConnectionDocument))) visit(static_cast<CConnectionDocument *>(page));
  }
}

void CConnectionDocument::SetDeltaMode(int mode, int children, int views) {
  if (views) UpdateAllViews(nullptr);
  if (!children) return;
  forEachPage(206, "Null Page in DocPage List in CConnectionDocument::SetDeltaMode.",
              [&](CConnectionDocument *page) { page->SetDeltaMode(mode, children, views); });
}

BOOL CConnectionDocument::IsEqualTo(CConnectionDocument &other) {
  if (&other == this) {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 112,
                                 "CConnectionDocument::IsEqual, compared an object to itself.");
    return TRUE;
  }
  return strcmp(GetRuntimeClass()->m_lpszClassName, other.GetRuntimeClass()->m_lpszClassName) == 0;
}

int CConnectionDocument::SortLexical(CConnectionDocument &) { return 0; }

BOOL CConnectionDocument::CanRefreshNow(tagEnumUpdateFlags) { return m_bAutoUpdate && IsConnected(); }

void CConnectionDocument::OnUpdateRefresh(CCmdUI *pCmdUI) { pCmdUI->Enable(IsConnected() && !IsInReplayMode()); }
void CConnectionDocument::OnUpdateBroadcast(CCmdUI *pCmdUI) { pCmdUI->Enable(IsConnected()); }

void CConnectionDocument::OnBroadcast() {
  CString text;
  text.Format("OnBroadcast Implementation under construction for Document class \"%s\"",
              GetRuntimeClass()->m_lpszClassName);
  AfxMessageBox(text);
}

int CConnectionDocument::InitContext() {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 300, "Must Override InitContext in CConnectDocument...");
  return FALSE;
}
int CConnectionDocument::RefreshContext(tagEnumUpdateFlags) {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 305,
                               "Must Override RefreshContext in CConnectDocument...");
  return FALSE;
}
void CConnectionDocument::ResetContext() {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 310, "Must Override ResetContext in CConnectDocument...");
}

void CConnectionDocument::OnUpdateTime(CTimeSpan interval) {
  if (CZdNodeConsole *node = GetNode()) node->poll(50);
  if (CReplayDialogBar *bar = replayBar()) {
    bar->OnReplayTick();
    return;
  }
  if (!GetAutoRefresh() || !IsConnected()) return;
  if (CTime::GetCurrentTime() < m_timeLastRefresh + interval) return;
  OnRefresh(updateTimer);
}

void CConnectionDocument::OnViewRefreshNow() {
  CKEventLog::PostUserEvent(this, "OnViewRefreshNow()", GetTitleString(), kSource, 444, "%s", "");
  OnRefresh(updateUser);
}

void CConnectionDocument::OnFileClose() {
  if (GetDocPageCount(TRUE) > 0) {
    CCanCloseDialog dlg(AfxGetMainWnd(), this);
    if (dlg.DoModal() != IDOK) return;
  }
  CDocumentKZD::OnFileClose();
}

void CConnectionDocument::OnRefresh(tagEnumUpdateFlags flags) {
  if (!CanRefreshNow(flags)) return;
  CKMDIFrameWnd *frame = K_AfxGetMainWnd();
  if (frame && !frame->CanDoRefresh()) return;
  if (!IsInReplayMode()) m_timeLastRefresh = CTime::GetCurrentTime();
  int kind = int(flags);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 485, "%s::OnRefresh, %s by %s",
                               GetRuntimeClass()->m_lpszClassName, LPCSTR(m_timeLastRefresh.Format("%x, %X")),
                               kind >= 0 && kind <= 4 ? m_lpszRefreshTypes[kind] : "Illegal Type!");
  m_nLastError = 0;
  if (!RefreshContext(flags)) m_nLastError = 2;
  if (!(m_nChildUpdateMask & kind)) return;
  forEachPage(506, "Null Page in DocPage List in CConnectionDocument::RefreshChildren.",
              [&](CConnectionDocument *page) {
                if (page->m_nParentUpdateMask & kind) page->OnRefresh(flags);
              });
}

BOOL operator==(CConnectionDocument &a, CConnectionDocument &b) {
  CKStdApp *app = K_AfxGetApp();
  return app ? app->CompareDocuments(a, b) : FALSE;
}
BOOL operator!=(CConnectionDocument &a, CConnectionDocument &b) { return !(a == b); }
BOOL operator<(CConnectionDocument &a, CConnectionDocument &b) {
  CKStdApp *app = K_AfxGetApp();
  return app && app->SortLexical(a, b) < 0;
}
BOOL operator>(CConnectionDocument &a, CConnectionDocument &b) {
  CKStdApp *app = K_AfxGetApp();
  return app && app->SortLexical(a, b) > 0;
}
BOOL operator<=(CConnectionDocument &a, CConnectionDocument &b) { return a < b || a == b; }
BOOL operator>=(CConnectionDocument &a, CConnectionDocument &b) { return a > b || a == b; }
