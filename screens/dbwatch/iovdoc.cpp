// The Oracle instance document and the instance overview folder: the
// process's one live connection, its fetch context and the two tables of
// containers, the refresh settings per alias and the list commands.
#include "dbwatch.h"

#include <cstdlib>
#include <stdexcept>

#include "kbcastdlg.h"
#include "kframes.h"
#include "kmisc.h"
#include "kregkeys.h"
#include "kstdapp.h"
#include "kzdinst.h"
#include "kzdmts.h"
#include "kzdstor.h"
#include "zddb.h"
#include "zddbstmt.h"
#include "zdnode.h"


// The list views of this library by their class name; NULL for others.
CRuntimeClass *dbwOwnListClass(LPCSTR name);
CRuntimeClass *dbwOwnListClass2(LPCSTR name);

namespace {
const char kSourceIov[] = "DOC_IOV";
const char kSourceOri[] = "DOC_ORI";
const int kSysPerfInterval = 120;
const int kSegmentFailWindowMin = 2880;
}  // namespace

////////////////////////////////////////////////////////////////////////////
// CContextDataManagerIOV

IMPLEMENT_DYNAMIC(CContextDataManagerIOV, CContextDataManager)

CContextDataManagerIOV::CContextDataManagerIOV() : CContextDataManager(6) {
  SetRuntimeClassAt(0, RUNTIME_CLASS(CKZdContextDataInstanceOverview));
  SetRuntimeClassAt(1, RUNTIME_CLASS(CKZdContextDataInstanceTrend));
  SetRuntimeClassAt(2, RUNTIME_CLASS(CKZdContextDataSysPerfList));
  SetRuntimeClassAt(3, RUNTIME_CLASS(CKZdContextDataSegmentFail));
  SetRuntimeClassAt(4, RUNTIME_CLASS(CKZdContextDataMTSdispBusyList));
  SetRuntimeClassAt(5, RUNTIME_CLASS(CKZdContextDataMTSservBusyList));
}
CContextDataManagerIOV::~CContextDataManagerIOV() = default;

CKZdContextDataInstanceOverview *CContextDataManagerIOV::GetContextDataIOV() {
  return static_cast<CKZdContextDataInstanceOverview *>(GetContextDataAt(0));
}
CKZdContextDataInstanceTrend *CContextDataManagerIOV::GetContextDataInstanceTrend() {
  return static_cast<CKZdContextDataInstanceTrend *>(GetContextDataAt(1));
}
CKZdContextDataSysPerfList *CContextDataManagerIOV::GetContextDataSysPerfList() {
  return static_cast<CKZdContextDataSysPerfList *>(GetContextDataAt(2));
}
CKZdContextDataSegmentFail *CContextDataManagerIOV::GetContextDataSegmentFail() {
  return static_cast<CKZdContextDataSegmentFail *>(GetContextDataAt(3));
}
CKZdContextDataMTSdispBusyList *CContextDataManagerIOV::GetContextDataMTSdispBusy() {
  return static_cast<CKZdContextDataMTSdispBusyList *>(GetContextDataAt(4));
}
CKZdContextDataMTSservBusyList *CContextDataManagerIOV::GetContextDataMTSservBusy() {
  return static_cast<CKZdContextDataMTSservBusyList *>(GetContextDataAt(5));
}

////////////////////////////////////////////////////////////////////////////
// COracleInstanceDocument

IMPLEMENT_DYNAMIC(COracleInstanceDocument, CConnectionDocument)
BEGIN_MESSAGE_MAP(COracleInstanceDocument, CConnectionDocument)
END_MESSAGE_MAP()

COracleInstanceDocument::COracleInstanceDocument(CDocumentFolder *pFolder) : CConnectionDocument(pFolder) {}
COracleInstanceDocument::~COracleInstanceDocument() = default;

void COracleInstanceDocument::Serialize(CArchive &) {}

CKZdNodeID *COracleInstanceDocument::GetDestNodeID() {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOri, __LINE__,
                               "GetZdNodeID() Not Used in Documents of type %s.", GetRuntimeClass()->m_lpszClassName);
  return nullptr;
}

BOOL COracleInstanceDocument::IsConnected() { return GetZdDb() != nullptr; }

#define K_ORI_MUST_OVERRIDE(name)                                                                        \
  CString COracleInstanceDocument::name() const {                                                        \
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOri, __LINE__,                       \
                                 "Must Override " #name "() in COracleInstanceDocument.");               \
    return CString();                                                                                    \
  }
K_ORI_MUST_OVERRIDE(GetAlias)
K_ORI_MUST_OVERRIDE(GetUserID)
K_ORI_MUST_OVERRIDE(GetPassword)
K_ORI_MUST_OVERRIDE(GetDatabaseName)
K_ORI_MUST_OVERRIDE(GetConnectString)
#undef K_ORI_MUST_OVERRIDE

CTime COracleInstanceDocument::GetStartTime() {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOri, __LINE__,
                               "Must Override GetInstanceStartTime() in COracleInstanceDocument.");
  return CTime(0);
}
double COracleInstanceDocument::GetTotalSizeKB() {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOri, __LINE__,
                               "Must Override GetTotalSizeKB() in COracleInstanceDocument.");
  return 0.0;
}
double COracleInstanceDocument::GetTotalFreeKB() {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOri, __LINE__,
                               "Must Override GetTotalFreeKB() in COracleInstanceDocument.");
  return 0.0;
}
CKZdContextDataInstanceOverview *COracleInstanceDocument::GetContextDataIOV() {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceOri, __LINE__,
                               "Must Override GetContextDataIOV() in COracleInstanceDocument.");
  return nullptr;
}

BOOL COracleInstanceDocument::HasDeltaMode() { return TRUE; }

BOOL COracleInstanceDocument::IsEqualTo(CConnectionDocument &other) {
  if (!other.IsKindOf(RUNTIME_CLASS(COracleInstanceDocument))) return FALSE;
  if (!CConnectionDocument::IsEqualTo(other)) return FALSE;
  return GetUserID().CompareNoCase(other.GetUserID()) == 0 &&
         GetConnectString().CompareNoCase(other.GetConnectString()) == 0;
}

int COracleInstanceDocument::SortLexical(CConnectionDocument &other) {
  if (!other.IsKindOf(RUNTIME_CLASS(COracleInstanceDocument))) return 0;
  int order = CConnectionDocument::SortLexical(other);
  if (order) return order;
  if (strcmp(GetRuntimeClass()->m_lpszClassName, other.GetRuntimeClass()->m_lpszClassName) != 0) return 0;
  order = GetConnectString().CompareNoCase(other.GetConnectString());
  return order ? order : GetUserID().CompareNoCase(other.GetUserID());
}

CRuntimeClass *COracleInstanceDocument::GetDetailListViewClass(LPCSTR lpszViewClass) {
  if (!lpszViewClass) return nullptr;
  if (CRuntimeClass *own = dbwOwnListClass(lpszViewClass)) return own;  // before other libraries' namesakes
  if (CRuntimeClass *own = dbwOwnListClass2(lpszViewClass)) return own;
  return CRuntimeClass::FromName(lpszViewClass);
}

CDocumentPage *COracleInstanceDocument::OpenDetailList(CRuntimeClass *pViewClass) {
  CKStdApp *app = K_AfxGetApp();
  if (!pViewClass || !app) return nullptr;
  return app->CreateVirtualDialog(this, pViewClass, RUNTIME_CLASS(CKInstOvwDlgDocument), 0, nullptr, TRUE);
}

void COracleInstanceDocument::DoDetailList(LPCSTR lpszViewClass, BOOL bInReplayToo) {
  if (!bInReplayToo && IsInReplayMode()) return;
  OpenDetailList(GetDetailListViewClass(lpszViewClass));
}

void COracleInstanceDocument::DoSessionList() { DoDetailList("CViewSessionList", FALSE); }
void COracleInstanceDocument::DoActivityLocks() { DoDetailList("CViewLockList", FALSE); }
void COracleInstanceDocument::DoActivityRollbackSegments() { DoDetailList("CViewRollbackSeg", FALSE); }
void COracleInstanceDocument::DoActivityTemporarySegments() { DoDetailList("CViewTempSegment", FALSE); }
void COracleInstanceDocument::DoObjectDbLinkList() { DoDetailList("CViewDBLinkList", FALSE); }
void COracleInstanceDocument::DoObjectDatafileIOList() { DoDetailList("CViewDatafileIOList", FALSE); }
void COracleInstanceDocument::DoSessionHogList() { DoDetailList("CViewHogList", FALSE); }
void COracleInstanceDocument::DoSessionWaitList() { DoDetailList("CViewSessionWait", TRUE); }

void COracleInstanceDocument::DoObjectSegmentList() {
  if (DisplaySegmentFilterDlg()) DoDetailList("CViewSegmentList", FALSE);
}
void COracleInstanceDocument::DoObjectSynonymList() {
  if (DisplaySynonymFilterDlg()) DoDetailList("CViewSynonymList", FALSE);
}

// DisplaySegmentFilterDlg and DisplaySynonymFilterDlg: dbwobjs.cpp.

////////////////////////////////////////////////////////////////////////////
// CInstanceOverviewDocument

IMPLEMENT_DYNCREATE(CInstanceOverviewDocument, COracleInstanceDocument)
BEGIN_MESSAGE_MAP(CInstanceOverviewDocument, COracleInstanceDocument)
END_MESSAGE_MAP()

const CString CInstanceOverviewDocument::m_strType = "Instance Overview";
int CInstanceOverviewDocument::m_nRefCount = 0;
CInstanceOverviewDocument *CInstanceOverviewDocument::m_pConnectedDoc = nullptr;

CInstanceOverviewDocument::CInstanceOverviewDocument()
    : m_pZdDb(nullptr),
      m_pConnectionContext(nullptr),
      m_pInstancePosition(nullptr),
      m_bAutoRefresh(0),
      m_bRefreshOnActivate(0),
      m_nDeltaMode(0),
      m_nRefreshIntervalIndex(0),
      m_bLastRefreshSucceeded(TRUE),
      m_nCurrentTrendType(5) {
  ++m_nRefCount;
}

CInstanceOverviewDocument::~CInstanceOverviewDocument() {
  --m_nRefCount;
  if (m_pConnectedDoc == this) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceIov, __LINE__,
                                 "Deleting Instance Overview Document with Current Connection!");
    m_pConnectedDoc = nullptr;
  }
  if (m_pConnectionContext)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceIov, __LINE__,
                                 "Deleting Instance Overview Document with live context!");
  ReleaseConnection();
}

void CInstanceOverviewDocument::Serialize(CArchive &) {}

void CInstanceOverviewDocument::DeleteContents() {
  m_strAlias.Empty();
  m_strUserID.Empty();
  m_strPassword.Empty();
  m_strDatabaseName.Empty();
  m_strConnectString.Empty();
  COracleInstanceDocument::DeleteContents();
}

CString CInstanceOverviewDocument::GetTitleString() const {
  if (m_strConnectString.IsEmpty() || m_strUserID.IsEmpty()) return CString();
  CString title;
  title.Format("//%s/%s", LPCSTR(m_strConnectString), LPCSTR(m_strUserID));
  return title;
}

CString CInstanceOverviewDocument::GetTypeString() const { return m_strType; }

CString CInstanceOverviewDocument::FormatPendingCloseMessage() const {
  CString text;
  text.Format(
      "Closing this screen will disconnect you from the \"%s\" instance.  This will close the following screens, "
      "which depend on this connection.",
      LPCSTR(m_strConnectString));
  return text;
}

CString CInstanceOverviewDocument::GetAlias() const { return m_strAlias; }
CString CInstanceOverviewDocument::GetUserID() const { return m_strUserID; }
CString CInstanceOverviewDocument::GetPassword() const { return m_strPassword; }
CString CInstanceOverviewDocument::GetDatabaseName() const { return m_strDatabaseName; }
CString CInstanceOverviewDocument::GetConnectString() const { return m_strConnectString; }

BOOL CInstanceOverviewDocument::IsReallyConnected() const {
  return m_pConnectedDoc == this && m_pConnectionContext && m_pInstancePosition && m_pZdDb;
}

CZdDb *CInstanceOverviewDocument::GetZdDb() {
  if (!m_pZdDb) InitContext();
  return m_pZdDb;
}
CKZdContext *CInstanceOverviewDocument::GetConnectionContext() {
  if (!m_pConnectionContext) InitContext();
  return m_pConnectionContext;
}
void *CInstanceOverviewDocument::GetInstancePosition() {
  if (!m_pInstancePosition) InitContext();
  return m_pInstancePosition;
}

BOOL CInstanceOverviewDocument::IsConnected() {
  if (m_pConnectedDoc == this) return m_pConnectionContext && m_pInstancePosition && m_pZdDb;
  return !m_strConnectString.IsEmpty() && !m_strUserID.IsEmpty();
}

BOOL CInstanceOverviewDocument::IsReplayEnabled() { return TRUE; }

CContextDataManagerIOV &CInstanceOverviewDocument::CurrentManager() {
  return IsInReplayMode() ? m_ReplayManager : m_RealtimeManager;
}

CKZdContextDataInstanceOverview *CInstanceOverviewDocument::GetContextDataIOV() {
  return CurrentManager().GetContextDataIOV();
}
CKZdContextDataInstanceTrend *CInstanceOverviewDocument::GetContextDataInstanceTrend() {
  return CurrentManager().GetContextDataInstanceTrend();
}
CKZdContextDataSysPerfList *CInstanceOverviewDocument::GetContextDataSysPerfList() {
  return CurrentManager().GetContextDataSysPerfList();
}
CKZdContextDataSegmentFail *CInstanceOverviewDocument::GetContextDataSegmentFail() {
  return CurrentManager().GetContextDataSegmentFail();
}
CKZdContextDataMTSdispBusyList *CInstanceOverviewDocument::GetContextDataMTSdispBusy() {
  return CurrentManager().GetContextDataMTSdispBusy();
}
CKZdContextDataMTSservBusyList *CInstanceOverviewDocument::GetContextDataMTSservBusy() {
  return CurrentManager().GetContextDataMTSservBusy();
}

int CInstanceOverviewDocument::IsValidInstance() { return IsValidIOVdata(); }

// Refresh settings: the members, written to the alias's per-user key.

int CInstanceOverviewDocument::GetRefreshOnActivate() { return m_bRefreshOnActivate; }
int CInstanceOverviewDocument::GetAutoRefresh() { return m_bAutoRefresh; }
int CInstanceOverviewDocument::GetDeltaMode() { return m_nDeltaMode; }
int CInstanceOverviewDocument::GetRefreshIntervalIndex() { return m_nRefreshIntervalIndex; }

void CInstanceOverviewDocument::SetAutoRefresh(int value) {
  m_bAutoRefresh = value;
  if (!m_strAlias.IsEmpty()) CKWritableAliasKey(m_strAlias, HKEY_CURRENT_USER).WriteAutoRefresh(value);
}
void CInstanceOverviewDocument::SetRefreshOnActivate(int value) {
  m_bRefreshOnActivate = value;
  if (!m_strAlias.IsEmpty()) CKWritableAliasKey(m_strAlias, HKEY_CURRENT_USER).WriteRefreshOnActivate(value);
}
void CInstanceOverviewDocument::SetRefreshIntervalIndex(int value) {
  m_nRefreshIntervalIndex = value;
  if (!m_strAlias.IsEmpty()) CKWritableAliasKey(m_strAlias, HKEY_CURRENT_USER).WriteRefreshIntervalIndex(value);
}

void CInstanceOverviewDocument::SetDeltaMode(int mode) {
  m_nDeltaMode = mode;
  if (!m_strAlias.IsEmpty()) CKWritableAliasKey(m_strAlias, HKEY_CURRENT_USER).WriteDeltaMode(mode);
  SetDeltaMode(mode, 0, 1);
}

void CInstanceOverviewDocument::SetDeltaMode(int mode, int children, int views) {
  if (m_pConnectionContext) m_pConnectionContext->setDelta(mode);
  m_RealtimeManager.SetDeltaMode(mode, -1);
  m_ReplayManager.SetDeltaMode(mode, -1);
  COracleInstanceDocument::SetDeltaMode(mode, children, views);
}

// Connecting.

BOOL CInstanceOverviewDocument::ChooseInstance(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias, int) {
  if (!OnNewDocument()) return FALSE;
  m_strAlias = alias ? alias : "";
  m_strUserID = userId ? userId : "";
  m_strPassword = password ? password : "";
  m_strConnectString = connect ? connect : "";

  CKStdApp *app = K_AfxGetApp();
  int refreshOnActivate = app ? app->GetRefreshOnActivate() : 1;
  int autoRefresh = app ? app->GetAutoRefresh() : 1;
  int deltaMode = app ? app->GetDeltaMode() : 1;
  int intervalIndex = app ? app->GetRefreshIntervalIndex() : 4;
  if (!m_strAlias.IsEmpty()) {
    CKReadOnlyAliasKey key(m_strAlias, HKEY_CURRENT_USER);
    refreshOnActivate = key.GetRefreshOnActivate(refreshOnActivate);
    autoRefresh = key.GetAutoRefresh(autoRefresh);
    intervalIndex = key.GetRefreshIntervalIndex(intervalIndex);
    deltaMode = key.GetDeltaMode(deltaMode);
  }
  SetRefreshOnActivate(refreshOnActivate);
  SetAutoRefresh(autoRefresh);
  SetRefreshIntervalIndex(intervalIndex);
  m_nDeltaMode = deltaMode;
  SetDeltaMode(m_nDeltaMode, 0, 0);
  return OnInitDocument();
}

int CInstanceOverviewDocument::InitContext() {
  if (m_strConnectString.IsEmpty() || m_strUserID.IsEmpty()) return FALSE;
  if (IsReallyConnected()) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceIov, __LINE__,
                                 "Initializing Context That is Already Connected!");
    return FALSE;
  }
  CWaitCursor wait;
  if (m_pConnectedDoc) m_pConnectedDoc->ResetContext();
  m_pConnectedDoc = this;

  CZdNodeConsole *node = GetNode();
  CKStdApp *app = K_AfxGetApp();
  try {
    if (!node) throw std::runtime_error("no console node");
    CZdIO *sink = node->comms() ? node->comms()->io() : nullptr;
    CString path = app ? app->GetOraclePath() : CString();
    m_pZdDb = new CZdDb(sink, path);
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSourceIov, __LINE__,
                                 "Exception creating CZdDb object");
    DeleteContents();
    return FALSE;
  }
  m_pInstancePosition = node->dbs().AddTail(m_pZdDb);

  short status;
  try {
    status = m_pZdDb->init(m_strUserID, m_strPassword, m_strAlias, m_strConnectString);
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSourceIov, __LINE__,
                                 "Exception calling CZdDb::init");
    DeleteContents();
    return FALSE;
  }
  if (status != 0) {
    int style = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(
        EVT_ERROR, &style, this, kSourceIov, __LINE__,
        "Error creating database connection.  Return code \"%s\" (%hd, %ld).  Oracle Error \"%s\".", CZdIO::rc(status),
        status, long(m_pZdDb->extError()), CZdDb::getLastError());
    // The half-made connection would hold the process's one connection.
    ReleaseConnection();
    return FALSE;
  }

  try {
    delete m_pConnectionContext;
    m_pConnectionContext = nullptr;
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSourceIov, __LINE__,
                                 "Exception deleting existing m_pConnectionContext");
    DeleteContents();
    return FALSE;
  }
  try {
    m_pConnectionContext = new CKZdContext(node);
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSourceIov, __LINE__,
                                 "Exception creating new m_pConnectionContext");
    DeleteContents();
    return FALSE;
  }
  m_pConnectionContext->setDelta(m_nDeltaMode);

  m_nCurrentTrendType = 5;
  if (!m_strAlias.IsEmpty()) m_nCurrentTrendType = int(CKReadOnlyAliasKey(m_strAlias, HKEY_CURRENT_USER).GetTrendType(5));

  if (!IsReallyConnected()) return FALSE;
  int count = 0;
  {
    CKWaitCursor cursor(AfxGetMainWnd());
    CZdDbGetKOraMismatch *check = new CZdDbGetKOraMismatch(m_pZdDb);
    check->run();
    count = check->KOraMismatch();
    delete check;
  }
  if (count) {
    int style = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(
        EVT_ERROR, &style, this, kSourceIov, __LINE__,
        "Error!  Possible mismatch between K Probecore and Oracle versions.  \n      If Oracle has been upgraded or "
        "downgraded since K was installed, \n           K must be reinstalled to work properly!   (%d)",
        count);
    return FALSE;
  }
  return TRUE;
}

void CInstanceOverviewDocument::ReleaseConnection() {
  if (m_pConnectedDoc == this) m_pConnectedDoc = nullptr;
  delete m_pConnectionContext;
  m_pConnectionContext = nullptr;
  if (m_pInstancePosition) {
    if (CZdNodeConsole *node = GetNode()) node->dbs().RemoveAt(m_pInstancePosition);
    m_pInstancePosition = nullptr;
  }
  delete m_pZdDb;
  m_pZdDb = nullptr;
}

void CInstanceOverviewDocument::ResetContext() {
  if (!IsReallyConnected())
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourceIov, __LINE__,
                                 "Attempt to ResetContext when it's not Ours!");
  ReleaseConnection();
}

int CInstanceOverviewDocument::RefreshContext(tagEnumUpdateFlags flags) {
  CKWaitCursor cursor(AfxGetMainWnd());
  CContextDataManagerIOV &manager = CurrentManager();
  CKZdContextDataInstanceOverview *overview = manager.GetContextDataIOV();
  CKZdContextDataInstanceTrend *trend = manager.GetContextDataInstanceTrend();
  CKZdContextDataSysPerfList *sysperf = manager.GetContextDataSysPerfList();
  CKZdContextDataSegmentFail *segfail = manager.GetContextDataSegmentFail();
  CKZdContextDataMTSdispBusyList *dispBusy = manager.GetContextDataMTSdispBusy();
  CKZdContextDataMTSservBusyList *servBusy = manager.GetContextDataMTSservBusy();
  if (!overview || !trend || !sysperf || !segfail || !dispBusy || !servBusy) return FALSE;
  trend->SetTrendType(m_nCurrentTrendType);
  sysperf->SetInterval(kSysPerfInterval);
  segfail->SetWindowMin(kSegmentFailWindowMin);

  // One connect attempt per refresh: the position only once the context came back.
  CKZdContext *context = GetConnectionContext();
  void *position = context ? GetInstancePosition() : nullptr;
  if (!IsReallyConnected()) return FALSE;

  try {
    context->setDelta(GetDeltaMode());
    short status = overview->Get(context, position);
    if (status != 0) {
      if (GetAutoRefresh()) SetAutoRefresh(FALSE);
      if (m_bLastRefreshSucceeded) {
        m_bLastRefreshSucceeded = FALSE;
        int style = MB_ICONEXCLAMATION;
        CKEventLog::PostEventMessage(EVT_ERROR, &style, this, kSourceIov, __LINE__,
                                     "Failed to refresh Instance Overview screen.  Return code \"%s\" (%hd, %ld).",
                                     CZdIO::rc(status), status, long(m_pZdDb ? m_pZdDb->extError() : 0));
      }
    } else {
      struct Secondary {
        CKZdContextData *data;
        const char *failure;
      } const secondaries[] = {
          {trend, "Could Not Refresh IOVTrend Context"},
          {sysperf, "Could Not Refresh IOVSysPerfList Context."},
          {segfail, "Could Not Refresh IOVSegmentFail Context."},
          {dispBusy, "Could Not Refresh IOVMTSdispBusy Context."},
          {servBusy, "Could Not Refresh IOVMTSservBusy Context."},
      };
      for (const Secondary &s : secondaries)
        if (s.data->Get(context, position) != 0)
          CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourceIov, __LINE__, "%s", s.failure);
      m_bLastRefreshSucceeded = TRUE;
    }
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSourceIov, __LINE__, "%s", "");
    DeleteContents();
    m_bLastRefreshSucceeded = FALSE;
  }
  RefreshAllContextDatasInViews(flags);
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnRefreshCurrentDocument(this);
  return m_bLastRefreshSucceeded;
}

void CInstanceOverviewDocument::FlushRealtimeContexts(int bRefreshViews) {
  m_RealtimeManager.Flush(-1);
  if (!bRefreshViews) return;
  RefreshAllContextDatasInViews(updateInit);
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnRefreshCurrentDocument(this);
}

void CInstanceOverviewDocument::FlushReplayContexts(int bRefreshViews) {
  m_ReplayManager.Flush(-1);
  if (!bRefreshViews) return;
  RefreshAllContextDatasInViews(updateInit);
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnRefreshCurrentDocument(this);
}

// Trend type.

int CInstanceOverviewDocument::GetCurrentTrendType() { return m_nCurrentTrendType; }

void CInstanceOverviewDocument::SetCurrentTrendType(int type) {
  if (type < 1 || type > 5) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceIov, __LINE__,
                                 "Attempt to set trend type to %d,out of range!", type);
    return;
  }
  if (type != m_nCurrentTrendType) {
    m_nCurrentTrendType = type;
    if (CKZdContextDataInstanceTrend *t = m_RealtimeManager.GetContextDataInstanceTrend()) t->SetTrendType(type);
    if (CKZdContextDataInstanceTrend *t = m_ReplayManager.GetContextDataInstanceTrend()) t->SetTrendType(type);
    if (!m_strAlias.IsEmpty()) CKWritableAliasKey(m_strAlias, HKEY_CURRENT_USER).WriteTrendType(UINT(type));
  }
  UpdateAllViews(nullptr, 0);
}

// DisplayBgProcessStatus: dbwcfg.cpp.

void CInstanceOverviewDocument::OnUpdateBroadcast(CCmdUI *pCmdUI) { pCmdUI->Enable(TRUE); }

void CInstanceOverviewDocument::OnBroadcast() {
  CKEventLog::PostUserEvent(this, "OnBroadcast()", GetTitleString(), kSourceIov, __LINE__, nullptr);
  CBroadcastDialog dlg(GetNode(), GetInstancePosition(), AfxGetMainWnd(), this);
  dlg.DoModal();
}

// Click stubs.

BOOL CInstanceOverviewDocument::NoAction() {
  if (getenv("K_SHOW_AFXMESSAGEBOX")) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("No action for this event!", MB_ICONEXCLAMATION);
  }
  return TRUE;
}
BOOL CInstanceOverviewDocument::DisplayFreeBufferDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplayRedoBufferDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplayFixedAreaDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplaySQLAreaDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplaySessionMTSDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplayOtherDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplayDbBufferHitRatioDetail(CRect) { return NoAction(); }
BOOL CInstanceOverviewDocument::DisplayNoClickEvent() { return NoAction(); }
