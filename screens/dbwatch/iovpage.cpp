// Pages of the overview folder, the detail list windows' document and the
// activators built from an overview document.
#include "dbwatch.h"

#include "kstdapp.h"

////////////////////////////////////////////////////////////////////////////
// CInstanceOverviewDocumentPage

IMPLEMENT_DYNCREATE(CInstanceOverviewDocumentPage, COracleInstanceDocument)
BEGIN_MESSAGE_MAP(CInstanceOverviewDocumentPage, COracleInstanceDocument)
END_MESSAGE_MAP()

CInstanceOverviewDocumentPage::CInstanceOverviewDocumentPage() = default;
CInstanceOverviewDocumentPage::~CInstanceOverviewDocumentPage() = default;

COracleInstanceDocument *CInstanceOverviewDocumentPage::GetDocumentFolder() const {
  CDocumentFolder *folder = CDocumentPage::GetDocumentFolder();
  if (!folder || !GetInstanceOverviewDocument()) return nullptr;
  return static_cast<COracleInstanceDocument *>(folder);
}

CInstanceOverviewDocument *CInstanceOverviewDocumentPage::GetInstanceOverviewDocument() const {
  const CDocumentPage *d = this;
  for (;;) {
    CDocumentFolder *folder = d->CDocumentPage::GetDocumentFolder();
    if (!folder || !IsValidObject(folder)) return nullptr;
    if (folder->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument))) return static_cast<CInstanceOverviewDocument *>(folder);
    if (!folder->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocumentPage))) return nullptr;
    d = static_cast<CDocumentPage *>(folder);
  }
}

void CInstanceOverviewDocumentPage::ActivateAnotherDocument() {
  CDocumentFolder *folder = CDocumentPage::GetDocumentFolder();
  CKStdApp *app = K_AfxGetApp();
  if (folder && app && folder->IsKindOf(RUNTIME_CLASS(CConnectionDocument)))
    app->ActivateDocument(static_cast<CConnectionDocument *>(folder), FALSE);
}

#define K_PAGE_FORWARD(type, name, fallback)                          \
  type CInstanceOverviewDocumentPage::name() {                        \
    CInstanceOverviewDocument *owner = GetInstanceOverviewDocument(); \
    return owner ? owner->name() : fallback;                          \
  }
#define K_PAGE_FORWARD_CONST(type, name, fallback)                    \
  type CInstanceOverviewDocumentPage::name() const {                  \
    CInstanceOverviewDocument *owner = GetInstanceOverviewDocument(); \
    return owner ? owner->name() : fallback;                          \
  }
K_PAGE_FORWARD(CZdDb *, GetZdDb, nullptr)
K_PAGE_FORWARD(CKZdContext *, GetConnectionContext, nullptr)
K_PAGE_FORWARD(void *, GetInstancePosition, nullptr)
K_PAGE_FORWARD(BOOL, IsConnected, FALSE)
K_PAGE_FORWARD_CONST(CString, GetAlias, CString())
K_PAGE_FORWARD_CONST(CString, GetUserID, CString())
K_PAGE_FORWARD_CONST(CString, GetPassword, CString())
K_PAGE_FORWARD_CONST(CString, GetDatabaseName, CString())
K_PAGE_FORWARD_CONST(CString, GetConnectString, CString())
K_PAGE_FORWARD(CTime, GetStartTime, CTime(0))
K_PAGE_FORWARD(double, GetTotalSizeKB, 0.0)
K_PAGE_FORWARD(double, GetTotalFreeKB, 0.0)
K_PAGE_FORWARD(CKZdContextDataInstanceOverview *, GetContextDataIOV, nullptr)
// Without an owner the settings are the application's defaults.
K_PAGE_FORWARD(int, GetRefreshOnActivate, CConnectionDocument::GetRefreshOnActivate())
K_PAGE_FORWARD(int, GetAutoRefresh, CConnectionDocument::GetAutoRefresh())
K_PAGE_FORWARD(int, GetDeltaMode, CConnectionDocument::GetDeltaMode())
K_PAGE_FORWARD(int, GetRefreshIntervalIndex, CConnectionDocument::GetRefreshIntervalIndex())
#undef K_PAGE_FORWARD
#undef K_PAGE_FORWARD_CONST

#define K_PAGE_SETTER(name)                                                 \
  void CInstanceOverviewDocumentPage::name(int value) {                     \
    if (CInstanceOverviewDocument *owner = GetInstanceOverviewDocument())   \
      owner->name(value);                                                   \
  }
K_PAGE_SETTER(SetAutoRefresh)
K_PAGE_SETTER(SetRefreshOnActivate)
K_PAGE_SETTER(SetRefreshIntervalIndex)
K_PAGE_SETTER(SetDeltaMode)
#undef K_PAGE_SETTER

void CInstanceOverviewDocumentPage::SetDeltaMode(int mode, int children, int views) {
  COracleInstanceDocument::SetDeltaMode(mode, children, views);
}

////////////////////////////////////////////////////////////////////////////
// CKInstOvwDlgDocument

IMPLEMENT_DYNCREATE(CKInstOvwDlgDocument, CInstanceOverviewDocumentPage)
BEGIN_MESSAGE_MAP(CKInstOvwDlgDocument, CInstanceOverviewDocumentPage)
END_MESSAGE_MAP()

CKInstOvwDlgDocument::CKInstOvwDlgDocument()
    : m_bListAutoRefresh(0), m_strTypeString("K Detailed Data Dialog"), m_nDeltaMode(0) {}
CKInstOvwDlgDocument::~CKInstOvwDlgDocument() = default;

void CKInstOvwDlgDocument::SetTitle(LPCSTR) { CInstanceOverviewDocumentPage::SetTitle(GetTypeAndTitle()); }

BOOL CInstanceOverviewDocumentPage::OnNewListDocument() {
  if (!CInstanceOverviewDocumentPage::OnNewDocument()) return FALSE;
  SetParentUpdateMask(updateTimer);
  return OnInitDocument();
}

BOOL CInstanceOverviewDocumentPage::CanRefreshListNow(tagEnumUpdateFlags flags, int listAutoRefresh) {
  if (!CInstanceOverviewDocumentPage::CanRefreshNow(flags)) return FALSE;
  if (flags & (updateUser | updateInit)) return TRUE;
  if (flags & updateTimer) return listAutoRefresh == 1;
  return FALSE;
}

BOOL CKInstOvwDlgDocument::OnNewDocument() { return OnNewListDocument(); }

CString CKInstOvwDlgDocument::GetTitleString() const {
  CInstanceOverviewDocument *owner = GetInstanceOverviewDocument();
  return owner ? owner->GetTitleString() + "/" : CString();
}
CString CKInstOvwDlgDocument::GetTypeString() const { return m_strTypeString; }
void CKInstOvwDlgDocument::SetTypeString(LPCSTR type) { m_strTypeString = type ? type : ""; }

int CKInstOvwDlgDocument::InitContext() { return TRUE; }
int CKInstOvwDlgDocument::RefreshContext(tagEnumUpdateFlags flags) {
  RefreshAllContextDatasInViews(flags);
  return TRUE;
}
void CKInstOvwDlgDocument::ResetContext() { CConnectionDocument::ResetContext(); }

BOOL CKInstOvwDlgDocument::IsInReplayMode() {
  CInstanceOverviewDocument *owner = GetInstanceOverviewDocument();
  return owner ? owner->IsInReplayMode() : FALSE;
}

CTime CKInstOvwDlgDocument::GetLastRefreshTime() {
  CInstanceOverviewDocument *owner = GetInstanceOverviewDocument();
  if (owner && owner->IsInReplayMode()) return owner->GetLastRefreshTime();
  return CInstanceOverviewDocumentPage::GetLastRefreshTime();
}

int CKInstOvwDlgDocument::GetDeltaMode() { return m_nDeltaMode; }
void CKInstOvwDlgDocument::SetDeltaMode(int mode) { m_nDeltaMode = mode; }

BOOL CKInstOvwDlgDocument::CanRefreshNow(tagEnumUpdateFlags flags) {
  return CanRefreshListNow(flags, m_bListAutoRefresh);
}

////////////////////////////////////////////////////////////////////////////
// Activators

namespace {
// The overview's texts, or "" for anything that is not an overview.
struct OverviewTexts {
  CString connect, user, password, alias;
  explicit OverviewTexts(CInstanceOverviewDocument *doc) {
    if (!doc || !IsValidObject(doc) || !doc->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument))) return;
    connect = doc->GetConnectString();
    user = doc->GetUserID();
    password = doc->GetPassword();
    alias = doc->GetAlias();
  }
};
}  // namespace

IMPLEMENT_DYNAMIC(CSessionDetailActivatorByDocument, CSessionDetailActivator)
IMPLEMENT_DYNAMIC(CSqlAreaActivatorByDocument, CSqlAreaActivator)
IMPLEMENT_DYNAMIC(CSqlWindowActivatorByDocument, CSqlWindowActivator)

CSessionDetailActivatorByDocument::CSessionDetailActivatorByDocument(CInstanceOverviewDocument *pDoc, UINT nSessionID)
    : CSessionDetailActivator(nSessionID, "", "", "", "") {
  OverviewTexts t(pDoc);
  m_strConnect = t.connect, m_strUserID = t.user, m_strPassword = t.password, m_strAlias = t.alias;
}

CSqlAreaActivatorByDocument::CSqlAreaActivatorByDocument(CInstanceOverviewDocument *pDoc)
    : CSqlAreaActivator("", "", "", "") {
  OverviewTexts t(pDoc);
  m_strConnect = t.connect, m_strUserID = t.user, m_strPassword = t.password, m_strAlias = t.alias;
}

CSqlWindowActivatorByDocument::CSqlWindowActivatorByDocument(CInstanceOverviewDocument *pDoc, LPCSTR statement,
                                                             LPCSTR explainAs, LPCSTR sqlAddress, double hashValue)
    : CSqlWindowActivator("", "", "", "", statement, explainAs, sqlAddress, hashValue) {
  OverviewTexts t(pDoc);
  m_strConnect = t.connect, m_strUserID = t.user, m_strPassword = t.password, m_strAlias = t.alias;
}

