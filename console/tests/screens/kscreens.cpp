// Test classes of the screen libraries' public names.
#include "kscreens.h"

#include "dbwatch.h"
#include "hostview.h"
#include "sesswatch.h"
#include "sqlwatch.h"

#include <algorithm>

namespace kscreens {

Script &script() {
  static Script s;
  return s;
}

namespace {
std::map<const CObject *, DocState> &states() {
  static std::map<const CObject *, DocState> m;
  return m;
}
void record(const std::string &call) { script().calls.push_back(call); }
}  // namespace

DocState &state(const CObject *doc) {
  auto &m = states();
  auto it = m.find(doc);
  if (it == m.end()) {
    it = m.emplace(doc, DocState{}).first;
    it->second.connected = script().newConnected;
  }
  return it->second;
}

void reset() {
  script() = Script{};
  states().clear();
}

bool called(const std::string &call) {
  auto &c = script().calls;
  return std::find(c.begin(), c.end(), call) != c.end();
}

}  // namespace kscreens

using kscreens::state;

namespace {
void record(const std::string &call) { kscreens::script().calls.push_back(call); }
std::string title(CDocument *doc) { return std::string(LPCSTR(doc->GetTitle())); }
// A page reports its folder's instance.
const kscreens::DocState &instanceOf(const CDocumentPage *doc) {
  CDocumentFolder *folder = doc->GetDocumentFolder();
  if (folder && AfxIsLiveObject(folder) && folder->IsKindOf(RUNTIME_CLASS(COracleInstanceDocument)))
    return state(folder);
  return state(doc);
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// DBWATCH

IMPLEMENT_DYNCREATE(COracleInstanceDocument, CConnectionDocument)
IMPLEMENT_DYNCREATE(CInstanceOverviewDocument, COracleInstanceDocument)
IMPLEMENT_DYNCREATE(CInstanceOverviewDocumentPage, COracleInstanceDocument)
IMPLEMENT_DYNCREATE(CInstanceOverviewSplitterWnd, CFixedPaneSplitterWnd)
IMPLEMENT_DYNAMIC(CConnectOracleInstanceDialog, CKPaletteDialog)

COracleInstanceDocument::COracleInstanceDocument(CDocumentFolder *folder) : CConnectionDocument(folder) {}
COracleInstanceDocument::~COracleInstanceDocument() = default;
CZdDb *COracleInstanceDocument::GetZdDb() { return nullptr; }
CKZdContext *COracleInstanceDocument::GetConnectionContext() { return nullptr; }
CKZdNodeID *COracleInstanceDocument::GetDestNodeID() { return nullptr; }
void *COracleInstanceDocument::GetInstancePosition() { return instanceOf(this).instancePosition; }
BOOL COracleInstanceDocument::IsConnected() { return state(this).connected; }
BOOL COracleInstanceDocument::IsReplayEnabled() { return TRUE; }
BOOL COracleInstanceDocument::IsInReplayMode() { return state(this).replaying; }
CString COracleInstanceDocument::GetUserID() const { return instanceOf(this).user; }
CString COracleInstanceDocument::GetConnectString() const { return instanceOf(this).connect; }
CString COracleInstanceDocument::GetPassword() const { return instanceOf(this).password; }
CString COracleInstanceDocument::GetAlias() const { return instanceOf(this).alias; }
void COracleInstanceDocument::DoSessionList() { record("DoSessionList " + title(this)); }
void COracleInstanceDocument::DoActivityLocks() { record("DoActivityLocks " + title(this)); }
void COracleInstanceDocument::DoActivityRollbackSegments() { record("DoActivityRollbackSegments " + title(this)); }
void COracleInstanceDocument::DoActivityTemporarySegments() { record("DoActivityTemporarySegments " + title(this)); }
void COracleInstanceDocument::DoObjectSegmentList() { record("DoObjectSegmentList " + title(this)); }
void COracleInstanceDocument::DoObjectSynonymList() { record("DoObjectSynonymList " + title(this)); }
void COracleInstanceDocument::DoObjectDbLinkList() { record("DoObjectDbLinkList " + title(this)); }
void COracleInstanceDocument::DoObjectDatafileIOList() { record("DoObjectDatafileIOList " + title(this)); }
void COracleInstanceDocument::DoSessionHogList() { record("DoSessionHogList " + title(this)); }
void COracleInstanceDocument::DoSessionWaitList() { record("DoSessionWaitList " + title(this)); }
BOOL COracleInstanceDocument::IsEqualTo(CConnectionDocument &other) { return &other == this; }
int COracleInstanceDocument::SortLexical(CConnectionDocument &other) {
  return GetConnectString().Compare(other.GetConnectString());
}

CInstanceOverviewDocument::CInstanceOverviewDocument() = default;
CInstanceOverviewDocument::~CInstanceOverviewDocument() = default;
BOOL CInstanceOverviewDocument::ChooseInstance(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias, int) {
  auto &s = state(this);
  s.connect = connect, s.user = userId, s.password = password, s.alias = alias;
  SetTitle(CString(userId) + "@" + connect);
  record(std::string("ChooseInstance ") + userId + "@" + connect);
  return kscreens::script().chooseInstance;
}
int CInstanceOverviewDocument::GetCurrentTrendType() { return state(this).trendType; }
void CInstanceOverviewDocument::SetCurrentTrendType(int type) { state(this).trendType = type; }
void CInstanceOverviewDocument::DisplayBgProcessStatus() { record("DisplayBgProcessStatus " + title(this)); }

CInstanceOverviewDocumentPage::CInstanceOverviewDocumentPage() = default;
CInstanceOverviewDocumentPage::~CInstanceOverviewDocumentPage() = default;
CInstanceOverviewDocument *CInstanceOverviewDocumentPage::GetDocumentFolder() const {
  CDocumentFolder *folder = CDocumentPage::GetDocumentFolder();
  return folder && folder->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument))
             ? static_cast<CInstanceOverviewDocument *>(folder)
             : nullptr;
}

CInstanceOverviewSplitterWnd::CInstanceOverviewSplitterWnd() = default;
CInstanceOverviewSplitterWnd::~CInstanceOverviewSplitterWnd() = default;

CConnectOracleInstanceDialog::CConnectOracleInstanceDialog(CWnd *parent) : CKPaletteDialog(0, parent, nullptr) {}
CConnectOracleInstanceDialog::~CConnectOracleInstanceDialog() = default;
INT_PTR CConnectOracleInstanceDialog::DoModal() {
  record("CConnectOracleInstanceDialog");
  auto &s = kscreens::script();
  m_strConnect = s.connectString;
  m_strUserID = s.connectUser;
  m_strPassword = s.connectPassword;
  m_strAlias = s.connectAlias;
  return s.connectAnswer;
}
CString CConnectOracleInstanceDialog::GetConnectString() const { return m_strConnect; }
CString CConnectOracleInstanceDialog::GetUserID() const { return m_strUserID; }
CString CConnectOracleInstanceDialog::GetPassword() const { return m_strPassword; }
CString CConnectOracleInstanceDialog::GetAliasName() const { return m_strAlias; }

////////////////////////////////////////////////////////////////////////////
// SESSWATCH

IMPLEMENT_DYNCREATE(CSessionDetailDocument, CInstanceOverviewDocumentPage)
IMPLEMENT_DYNCREATE(CSessionDetailSplitterWnd, CParentTrackingFixedPaneSplitterWnd)

CSessionDetailDocument::CSessionDetailDocument() = default;
CSessionDetailDocument::~CSessionDetailDocument() = default;
BOOL CSessionDetailDocument::SetSID(UINT sid) {
  record("SetSID " + std::to_string(sid));
  CString t;
  t.Format("Session %u", sid);
  SetTitle(kscreens::script().setSID ? t : CString("Disconnected"));
  return kscreens::script().setSID;
}
CSessionDetailSplitterWnd::CSessionDetailSplitterWnd() = default;
CSessionDetailSplitterWnd::~CSessionDetailSplitterWnd() = default;

////////////////////////////////////////////////////////////////////////////
// SQLWATCH

IMPLEMENT_DYNCREATE(CSqlWindowDocument, CInstanceOverviewDocumentPage)
IMPLEMENT_DYNCREATE(CSqlAreaDocument, CSqlWindowDocument)
IMPLEMENT_DYNCREATE(CSqlWindowSplitterWnd, CFixedPaneSplitterWnd)
IMPLEMENT_DYNCREATE(CSqlAreaSplitterWnd, CFixedPaneSplitterWnd)

CSqlWindowDocument::CSqlWindowDocument() = default;
CSqlWindowDocument::~CSqlWindowDocument() = default;
void CSqlWindowDocument::SetSqlStatement(const char *s) { state(this).statement = s; }
void CSqlWindowDocument::SetExplainAsUser(const char *u) { state(this).explainAs = u; }
void CSqlWindowDocument::SetSqlHashAddr(double hash, const char *addr) {
  state(this).hashValue = hash;
  state(this).sqlAddress = addr;
}
CSqlWindowSplitterWnd *CSqlWindowDocument::GetRegisteredSqlWindowSplitter() { return state(this).splitter; }
BOOL CSqlWindowDocument::OnNewDocument() {
  record("OnNewDocument");
  return TRUE;
}

CSqlAreaDocument::CSqlAreaDocument() = default;
CSqlAreaDocument::~CSqlAreaDocument() = default;
BOOL CSqlAreaDocument::DoFirstQuery() {
  record("DoFirstQuery");
  return TRUE;
}

CSqlWindowSplitterWnd::CSqlWindowSplitterWnd() = default;
CSqlWindowSplitterWnd::~CSqlWindowSplitterWnd() = default;
void CSqlWindowSplitterWnd::ShowExplainPlanPane() { record("ShowExplainPlanPane"); }
CSqlAreaSplitterWnd::CSqlAreaSplitterWnd() = default;
CSqlAreaSplitterWnd::~CSqlAreaSplitterWnd() = default;

////////////////////////////////////////////////////////////////////////////
// HOSTVIEW

IMPLEMENT_DYNCREATE(CPcConnectionDocument, CConnectionDocument)
IMPLEMENT_DYNCREATE(CPcViewerDocument, CPcConnectionDocument)
IMPLEMENT_DYNCREATE(CPCViewerSplitterWnd, CFixedPaneSplitterWnd)

CPcConnectionDocument::CPcConnectionDocument(CDocumentFolder *folder) : CConnectionDocument(folder) {}
CPcConnectionDocument::~CPcConnectionDocument() = default;
CZdDb *CPcConnectionDocument::GetZdDb() { return nullptr; }
CKZdContext *CPcConnectionDocument::GetConnectionContext() { return nullptr; }
CKZdNodeID *CPcConnectionDocument::GetDestNodeID() {
  auto &s = state(this);
  return s.hasNode ? &s.node : nullptr;
}
void *CPcConnectionDocument::GetInstancePosition() { return nullptr; }
BOOL CPcConnectionDocument::IsConnected() { return state(this).connected; }
BOOL CPcConnectionDocument::IsReplayEnabled() { return FALSE; }
BOOL CPcConnectionDocument::IsInReplayMode() { return state(this).replaying; }

BEGIN_MESSAGE_MAP(CPcViewerDocument, CPcConnectionDocument)
  ON_COMMAND(33234, OnPcFileFinder)
  ON_COMMAND(33246, OnPcDbConnection)
  ON_COMMAND(33247, OnPcRegistry)
  ON_COMMAND(33248, OnPcChat)
  ON_UPDATE_COMMAND_UI_RANGE(33246, 33248, OnUpdatePcCommand)
  ON_UPDATE_COMMAND_UI(33234, OnUpdatePcCommand)
END_MESSAGE_MAP()

CPcViewerDocument::CPcViewerDocument() = default;
CPcViewerDocument::~CPcViewerDocument() = default;
BOOL CPcViewerDocument::ChoosePC(tagZDNODEID &node) {
  auto &s = state(this);
  s.node = node;
  s.hasNode = true;
  SetTitle(s.node.GetIpAddress());
  record("ChoosePC " + std::string(LPCSTR(s.node.GetIpAddress())));
  return kscreens::script().choosePC;
}
void CPcViewerDocument::DisplayEnvList() { record("DisplayEnvList"); }
void CPcViewerDocument::DisplayPathList() { record("DisplayPathList"); }
void CPcViewerDocument::DisplayProcessList() { record("DisplayProcessList"); }
void CPcViewerDocument::DisplaySessionList() { record("DisplaySessionList"); }
void CPcViewerDocument::OnUpdatePcCommand(CCmdUI *ui) { ui->Enable(TRUE); }
void CPcViewerDocument::OnPcFileFinder() { record("OnPcFileFinder"); }
void CPcViewerDocument::OnPcDbConnection() { record("OnPcDbConnection"); }
void CPcViewerDocument::OnPcRegistry() { record("OnPcRegistry"); }
void CPcViewerDocument::OnPcChat() { record("OnPcChat"); }

CPCViewerSplitterWnd::CPCViewerSplitterWnd() = default;
CPCViewerSplitterWnd::~CPCViewerSplitterWnd() = default;

