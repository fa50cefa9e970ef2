// The session detail document and the document of its list windows.
#include <cstdlib>

#include "eventlog.h"
#include "kbcastdlg.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kzdtime.h"
#include "sesswatch.h"
#include "swlists.h"
#include "zdbase.h"
#include "zddb.h"
#include "zddbstmt.h"
#include "zdnode.h"

namespace {
const char kSource[] = "DOC_SDTL";
const char kNone[] = "<none>";

CString orNone(const CString &text) { return text.IsEmpty() ? CString(kNone) : text; }

template <class C>
auto *firstRecord(C &container) {
  return container.data().GetSize() ? container.data()[0] : nullptr;
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// CSessionDetailDocument

const char CSessionDetailDocument::m_strType[] = "Session Detail";

IMPLEMENT_DYNCREATE(CSessionDetailDocument, CInstanceOverviewDocumentPage)
BEGIN_MESSAGE_MAP(CSessionDetailDocument, CInstanceOverviewDocumentPage)
END_MESSAGE_MAP()

CSessionDetailDocument::CSessionDetailDocument()
    : m_nDeltaMode(0), m_bKilled(FALSE), m_nSID(0), m_pSessionContext(nullptr), m_bLastRefresh(TRUE) {}

CSessionDetailDocument::~CSessionDetailDocument() {
  if (m_pSessionContext) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "%s",
                                 "Deleting CSessionDetailDocument with m_pSessionContext still alive.");
    delete m_pSessionContext;
    m_pSessionContext = nullptr;
  }
}

void CSessionDetailDocument::Serialize(CArchive &) {}

BOOL CSessionDetailDocument::SetSID(UINT sessionId) {
  if (!CInstanceOverviewDocumentPage::OnNewDocument()) return FALSE;
  m_nSID = sessionId;
  m_SessionStatus.setSID(int(sessionId));
  m_SessionActivity.setSID(int(sessionId));
  m_SessionInformation.setSID(int(sessionId));
  m_Memory.setSID(int(sessionId));
  m_SQLNet.setSID(int(sessionId));
  m_Contention.setSID(int(sessionId));
  m_DbHitRatio.setSID(int(sessionId));
  if (sessionId) return OnInitDocument();
  DeleteContents();
  return TRUE;
}

int CSessionDetailDocument::InitContext() {
  CKWaitCursor wait(AfxGetMainWnd());
  if (!m_nSID) return FALSE;
  if (!m_pSessionContext) {
    try {
      m_pSessionContext = new CKZdContextSessionDetail(GetNode(), int(m_nSID));
    } catch (...) {
      CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, __LINE__, "%s", "");
      ResetContext();
    }
  }
  return m_pSessionContext != nullptr;
}

int CSessionDetailDocument::RefreshContext(tagEnumUpdateFlags flags) {
  if (m_bKilled) return FALSE;
  CKWaitCursor wait(AfxGetMainWnd());
  if (!IsConnected()) return FALSE;
  CKZdContextData *containers[] = {&m_SessionStatus, &m_SessionActivity, &m_SessionInformation, &m_Memory,
                                   &m_SQLNet,        &m_Contention,      &m_DbHitRatio};
  try {
    for (CKZdContextData *c : containers) c->attach(m_pSessionContext);
    short status = m_pSessionContext->get(GetInstancePosition());
    for (CKZdContextData *c : containers) c->detach();
    if (status != 0) {
      if (GetAutoRefresh()) SetAutoRefresh(FALSE);
      m_bLastRefresh = FALSE;
      CZdDb *db = GetZdDb();
      int style = MB_ICONEXCLAMATION;
      CKEventLog::PostEventMessage(EVT_ERROR, &style, this, kSource, __LINE__,
                                   "Failed to refresh Session Detail screen.  Return code \"%s\" (%hd, %ld).",
                                   CZdIO::rc(status), status, long(db ? db->extError() : 0));
    } else {
      m_bLastRefresh = TRUE;
    }
  } catch (...) {
    for (CKZdContextData *c : containers) c->detach();
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, __LINE__, "%s", "");
  }
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnRefreshCurrentDocument(this);
  // After a failed fetch the panes keep showing the last good snapshot.
  if (m_bLastRefresh) RefreshAllContextDatasInViews(flags);
  return m_bLastRefresh;
}

void CSessionDetailDocument::ResetContext() {
  delete m_pSessionContext;
  m_pSessionContext = nullptr;
}

BOOL CSessionDetailDocument::IsConnected() {
  return CInstanceOverviewDocumentPage::IsConnected() && m_nSID && m_pSessionContext && !m_bKilled;
}

int CSessionDetailDocument::GetDeltaMode() { return m_nDeltaMode; }

void CSessionDetailDocument::SetDeltaMode(int mode) {
  m_nDeltaMode = mode;
  SetDeltaMode(mode, 0, 1);
}

void CSessionDetailDocument::SetDeltaMode(int mode, int children, int views) {
  m_SessionStatus.setDelta(mode);
  m_SessionActivity.setDelta(mode);
  m_SessionInformation.setDelta(mode);
  m_Memory.setDelta(mode);
  m_SQLNet.setDelta(mode);
  m_Contention.setDelta(mode);
  m_DbHitRatio.setDelta(mode);
  CInstanceOverviewDocumentPage::SetDeltaMode(mode, children, views);
}

BOOL CSessionDetailDocument::IsEqualTo(CConnectionDocument &other) {
  auto *o = dynamic_cast<CSessionDetailDocument *>(&other);
  return o && COracleInstanceDocument::IsEqualTo(other) && o->m_nSID == m_nSID;
}

int CSessionDetailDocument::SortLexical(CConnectionDocument &other) {
  auto *o = dynamic_cast<CSessionDetailDocument *>(&other);
  if (!o) return 0;
  if (int order = COracleInstanceDocument::SortLexical(other)) return order;
  return m_nSID < o->m_nSID ? -1 : m_nSID > o->m_nSID ? 1 : 0;
}

CString CSessionDetailDocument::GetTitleString() const {
  CInstanceOverviewDocument *overview = GetInstanceOverviewDocument();
  if (!overview || !overview->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument))) return CString();
  CString title = overview->GetTitleString();
  if (title.IsEmpty()) return CString();
  CString text;
  text.Format("%s%d%s", LPCSTR(title + "/"), int(m_nSID), m_bKilled ? " (Killed)" : "");
  return text;
}

CString CSessionDetailDocument::GetTypeString() const { return m_strType; }

CString CSessionDetailDocument::FormatPendingCloseMessage() const {
  CString text;
  text.Format("Closing this screen will disconnect you from session %d on the \"%s\" instance.  This will cause the "
              "following screens, which depend on this connection, to close as well.",
              int(m_nSID), LPCSTR(GetConnectString()));
  return text;
}

BOOL CSessionDetailDocument::KillCurrentSession() {
  BOOL result = TRUE;
  CString message;
  int sid = int(GetSessionID());
  int serial = int(GetSessionSerial());
  if (!sid || !serial) {
    message = "Cannot get Session ID and/or Serial # for current session!";
    result = FALSE;
  } else {
    CZdDb *db = GetZdDb();
    short status = -1;
    if (db) {
      auto *kill = new CZdDbDataKillSession(db, sid, serial);
      status = kill->run();
      delete kill;
    }
    if (status == 0) {
      message = "Session killed successfully!\n";
      m_bKilled = TRUE;
      SetTitle(GetTypeAndTitle());
    } else {
      message.Format("Cannot kill session!\n%s", CZdDb::getLastError());
      result = FALSE;
    }
  }
  AfxMessageBox(message, MB_OK);
  UpdateAllViews(nullptr, 0, nullptr);
  return result;
}

BOOL CSessionDetailDocument::DisplayNoClickEvent() {
  if (getenv("K_SHOW_AFXMESSAGEBOX")) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("No action for this event!", MB_ICONEXCLAMATION);
  }
  return TRUE;
}

void CSessionDetailDocument::OnUpdateBroadcast(CCmdUI *pCmdUI) { pCmdUI->Enable(TRUE); }

void CSessionDetailDocument::OnBroadcast() {
  CKEventLog::PostUserEvent(this, "OnBroadcast()", GetTitleString(), kSource, __LINE__, nullptr);
  CBroadcastDialog dlg(GetNode(), nullptr, AfxGetMainWnd(), this);
  dlg.DoModal();
}

namespace {
void openList(CSessionDetailDocument *doc, CRuntimeClass *view) {
  if (CKStdApp *app = K_AfxGetApp())
    app->CreateVirtualDialog(doc, view, RUNTIME_CLASS(CKDVISDDocument), 0, nullptr, TRUE);
}
}  // namespace

void CSessionDetailDocument::DoActivityLocks() {
  if (!IsInReplayMode()) openList(this, RUNTIME_CLASS(CViewLockList));
}
void CSessionDetailDocument::DoObjectSegmentList() {
  if (!IsInReplayMode()) openList(this, RUNTIME_CLASS(CViewSegmentList));
}
void CSessionDetailDocument::DoObjectSynonymList() {
  if (!IsInReplayMode()) openList(this, RUNTIME_CLASS(CViewSynonymList));
}
void CSessionDetailDocument::DoSessionWaitList() { openList(this, RUNTIME_CLASS(CViewSessionWait)); }

// Validity: a session context, a good last fetch and a record in the container.

BOOL CSessionDetailDocument::IsValidSessionContext() {
  return m_pSessionContext && m_pSessionContext->IsKindOf(RUNTIME_CLASS(CKZdContextSessionDetail)) && m_bLastRefresh;
}
BOOL CSessionDetailDocument::IsValidContextDataSessionActivity() {
  return IsValidSessionContext() && m_SessionActivity.data().GetSize() > 0;
}
BOOL CSessionDetailDocument::IsValidContextDataSessionInformation() {
  return IsValidSessionContext() && m_SessionInformation.data().GetSize() > 0;
}
BOOL CSessionDetailDocument::IsValidContextDataSessionStatus() {
  return IsValidSessionContext() && m_SessionStatus.data().GetSize() > 0;
}
BOOL CSessionDetailDocument::IsValidContextDataMemory() {
  return IsValidSessionContext() && m_Memory.data().GetSize() > 0;
}
BOOL CSessionDetailDocument::IsVaildContextDataSQLNet() {
  return IsValidSessionContext() && m_SQLNet.data().GetSize() > 0;
}
BOOL CSessionDetailDocument::IsValidContextDataContention() {
  return IsValidSessionContext() && m_Contention.data().GetSize() > 0;
}
BOOL CSessionDetailDocument::IsValidContextDataDbHitRatio() {
  return IsValidSessionContext() && m_DbHitRatio.data().GetSize() > 0;
}

// The getters: a value of the container's record, else the default.
#define K_SD_GETTER(type, name, valid, container, expr, fallback) \
  type CSessionDetailDocument::name() {                            \
    if (!valid()) return fallback;                                 \
    const auto &r = *firstRecord(container);                       \
    return expr;                                                   \
  }

K_SD_GETTER(CString, GetStatus, IsValidContextDataSessionStatus, m_SessionStatus, orNone(r.status()), kNone)
K_SD_GETTER(double, GetSessionSerial, IsValidContextDataSessionStatus, m_SessionStatus, r.serial(), 0)
K_SD_GETTER(CString, GetLastRefresh, IsValidContextDataSessionActivity, m_SessionActivity, orNone(r.sesstat_date()),
            kNone)
K_SD_GETTER(double, GetCommits, IsValidContextDataSessionActivity, m_SessionActivity, r.commits(), 0)
K_SD_GETTER(double, GetOpenCursorCount, IsValidContextDataSessionActivity, m_SessionActivity, r.openCursors(), 0)
K_SD_GETTER(double, GetTotalSorts, IsValidContextDataSessionActivity, m_SessionActivity, r.totalSorts_DER(), 0)
K_SD_GETTER(double, GetDiskSorts, IsValidContextDataSessionActivity, m_SessionActivity, r.diskSorts(), 0)
K_SD_GETTER(double, GetMemorySorts, IsValidContextDataSessionActivity, m_SessionActivity, r.memorySorts(), 0)
K_SD_GETTER(double, GetTotalTableScans, IsValidContextDataSessionActivity, m_SessionActivity,
            r.totalTableScans_DER(), 0)
K_SD_GETTER(double, GetLongTableScans, IsValidContextDataSessionActivity, m_SessionActivity, r.longTableScans(), 0)
K_SD_GETTER(double, GetLongTableScansFetches, IsValidContextDataSessionActivity, m_SessionActivity,
            r.long_table_scan_fetches_DER(), 0)
K_SD_GETTER(double, GetIndexFetches, IsValidContextDataSessionActivity, m_SessionActivity, r.index_fetches(), 0)
K_SD_GETTER(CString, GetRollbackSegment, IsValidContextDataSessionActivity, m_SessionActivity,
            orNone(r.rollbackSegment()), kNone)
K_SD_GETTER(double, GetBlockChanges, IsValidContextDataSessionActivity, m_SessionActivity, r.blockChanges(), 0)
K_SD_GETTER(CString, GetUserName, IsValidContextDataSessionInformation, m_SessionInformation, orNone(r.userName()),
            kNone)
K_SD_GETTER(double, GetSessionID, IsValidContextDataSessionInformation, m_SessionInformation, r.SessionID(), 0)
K_SD_GETTER(CString, GetProgram, IsValidContextDataSessionInformation, m_SessionInformation, orNone(r.program()),
            kNone)
K_SD_GETTER(CString, GetCurrentSQL, IsValidContextDataSessionInformation, m_SessionInformation,
            orNone(r.currentSQL()), kNone)
K_SD_GETTER(CString, GetDuration, IsValidContextDataSessionInformation, m_SessionInformation,
            CKTime::GetDurationInDHMS(long(r.duration())), "0")
K_SD_GETTER(CString, GetWaitTime, IsValidContextDataSessionInformation, m_SessionInformation,
            CKTime::GetDurationInDHMS(long(r.waitTime())), "0")
K_SD_GETTER(double, GetCpuUsed, IsValidContextDataSessionInformation, m_SessionInformation, r.cpuUsed(), 0)
K_SD_GETTER(CString, GetOsPid, IsValidContextDataSessionInformation, m_SessionInformation, orNone(r.osPID()), kNone)
K_SD_GETTER(double, GetTotalKBUsed, IsValidContextDataMemory, m_Memory, r.totalKBUsed_DER(), 0)
K_SD_GETTER(double, GetPGA, IsValidContextDataMemory, m_Memory, r.pga(), 0)
K_SD_GETTER(double, GetUGA, IsValidContextDataMemory, m_Memory, r.uga(), 0)
K_SD_GETTER(double, GetPhysicalReads, IsValidContextDataMemory, m_Memory, r.physicalReads(), 0)
K_SD_GETTER(double, GetLogicalReads, IsValidContextDataMemory, m_Memory, r.logicalReads(), 0)
K_SD_GETTER(double, GetSessionHitRatio, IsValidContextDataMemory, m_Memory, r.hitRatioSession_DER(), 0)
K_SD_GETTER(double, GetDatabaseHitRatio, IsValidContextDataDbHitRatio, m_DbHitRatio, r.hitRatioDb_DER(), 0)
K_SD_GETTER(CString, GetServerType, IsVaildContextDataSQLNet, m_SQLNet, orNone(r.connectionType()), kNone)
K_SD_GETTER(CString, GetClientMachine, IsVaildContextDataSQLNet, m_SQLNet, orNone(r.clientMachine()), kNone)
K_SD_GETTER(double, GetClientCalls, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().clientCalls(), 0)
K_SD_GETTER(double, GetClientKbSent, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().clientKbSent(), 0)
K_SD_GETTER(double, GetClientKbReceived, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().clientKbRcvd(), 0)
K_SD_GETTER(double, GetLinkCalls, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().dblinkCalls(), 0)
K_SD_GETTER(double, GetLinkKbSent, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().dblinkKbSent(), 0)
K_SD_GETTER(double, GetLinkKbReceived, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().dblinkKbRcvd(), 0)
K_SD_GETTER(double, GetClientKbMinSent, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().clientKbMinSent_DER(), 0)
K_SD_GETTER(double, GetClientKbMinReceived, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().clientKbMinRcvd_DER(),
            0)
K_SD_GETTER(double, GetLinkKbMinSent, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().dblinkKbMinSent_DER(), 0)
K_SD_GETTER(double, GetLinkKbMinReceived, IsVaildContextDataSQLNet, m_SQLNet, r.netInfo().dblinkKbMinRcvd_DER(), 0)
K_SD_GETTER(CString, GetLockObject, IsValidContextDataContention, m_Contention, r.lockWaitObjectName(), kNone)
K_SD_GETTER(CString, GetLockOwner, IsValidContextDataContention, m_Contention, r.lockWaitOwnerName(), kNone)
K_SD_GETTER(CString, GetLatchName, IsValidContextDataContention, m_Contention, orNone(r.latchWaitLatchName()),
            kNone)
K_SD_GETTER(CString, GetWaitEvent, IsValidContextDataContention, m_Contention, orNone(r.sessionWaitWaitEvent()),
            kNone)
K_SD_GETTER(CString, GetWaitState, IsValidContextDataContention, m_Contention, orNone(r.sessionWaitWaitState()),
            kNone)
#undef K_SD_GETTER

namespace {
// A holder's session id, "<none>" for 0.
CString holderText(int sid) {
  CString text;
  text.Format("%d", sid);
  return text == "0" ? CString(kNone) : text;
}
}  // namespace

CString CSessionDetailDocument::GetLockSid() {
  if (!IsValidContextDataContention()) return kNone;
  return holderText(firstRecord(m_Contention)->lockWaitSID());
}

CString CSessionDetailDocument::GetLatchSid() {
  if (!IsValidContextDataContention()) return kNone;
  return holderText(firstRecord(m_Contention)->latchWaitSID());
}

CString CSessionDetailDocument::GetConnectTime() {
  if (!IsValidContextDataSessionInformation()) return kNone;
  CTime t = CKTime::GetOracleCTime(firstRecord(m_SessionInformation)->connectTime());
  return t.Format("%x") + "\n" + CKTime::GetTimeInAMPM(t);
}

double CSessionDetailDocument::GetDbBufHitratioAvg() {
  auto *overview = dynamic_cast<CInstanceOverviewDocument *>(GetDocumentFolder());
  return overview ? overview->GetDbBufHitratioAvg() : 0;
}

double CSessionDetailDocument::GetDbBufHitratioStd() {
  auto *overview = dynamic_cast<CInstanceOverviewDocument *>(GetDocumentFolder());
  return overview ? overview->GetDbBufHitratioStd() : 0;
}

////////////////////////////////////////////////////////////////////////////
// CKDVISDDocument

IMPLEMENT_DYNCREATE(CKDVISDDocument, CInstanceOverviewDocumentPage)
BEGIN_MESSAGE_MAP(CKDVISDDocument, CInstanceOverviewDocumentPage)
END_MESSAGE_MAP()

CKDVISDDocument::CKDVISDDocument() : m_strTypeString("K Detailed Data Dialog"), m_nDeltaMode(0), m_bListAutoRefresh(0) {}
CKDVISDDocument::~CKDVISDDocument() = default;

void CKDVISDDocument::SetTitle(LPCSTR) { CInstanceOverviewDocumentPage::SetTitle(GetTypeAndTitle()); }
BOOL CKDVISDDocument::OnNewDocument() { return OnNewListDocument(); }

CString CKDVISDDocument::GetTitleString() const {
  CSessionDetailDocument *detail = GetSessionDetailDocument();
  return detail ? detail->GetTitleString() + "/" : CString();
}
CString CKDVISDDocument::GetTypeString() const { return m_strTypeString; }
void CKDVISDDocument::SetTypeString(LPCSTR type) { m_strTypeString = type ? type : ""; }

int CKDVISDDocument::InitContext() { return TRUE; }
int CKDVISDDocument::RefreshContext(tagEnumUpdateFlags flags) {
  RefreshAllContextDatasInViews(flags);
  return TRUE;
}

int CKDVISDDocument::GetDeltaMode() { return m_nDeltaMode; }
void CKDVISDDocument::SetDeltaMode(int mode) { m_nDeltaMode = mode; }

BOOL CKDVISDDocument::CanRefreshNow(tagEnumUpdateFlags flags) { return CanRefreshListNow(flags, m_bListAutoRefresh); }

CSessionDetailDocument *CKDVISDDocument::GetSessionDetailDocument() const {
  CDocumentFolder *folder = CDocumentPage::GetDocumentFolder();
  return folder && AfxIsLiveObject(folder) ? dynamic_cast<CSessionDetailDocument *>(folder) : nullptr;
}
