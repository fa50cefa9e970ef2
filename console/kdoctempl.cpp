#include "kdoctempl.h"

#include "conndoc.h"
#include "dbwatch.h"
#include "eventlog.h"
#include "hostview.h"
#include "kchild.h"
#include "kconsres.h"
#include "kframes.h"
#include "kstdapp.h"
#include "kzdnodeid.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdcomms.h"

IMPLEMENT_DYNAMIC(CKDocTemplate, CDocPageTemplate)
IMPLEMENT_DYNAMIC(CInstanceOverviewDocTemplate, CKDocTemplate)
IMPLEMENT_DYNAMIC(CPcViewerDocTemplate, CKDocTemplate)
IMPLEMENT_DYNAMIC(CSessionDetailDocTemplate, CKDocTemplate)
IMPLEMENT_DYNAMIC(CSqlAreaDocTemplate, CKDocTemplate)
IMPLEMENT_DYNAMIC(CSqlWindowDocTemplate, CKDocTemplate)

int CKDocTemplate::m_nInstanceCount = 0;
CPtrList CKDocTemplate::m_HistoryList(10);
POSITION CKDocTemplate::m_CurrentHistoryListPosition = nullptr;
CPtrList CKDocTemplate::m_MRUDocList(10);

namespace {

constexpr const char *kSourceK = "dt_k";
#define KDT_POST(type, ...) CKEventLog::PostEventMessage(type, nullptr, "CKDocTemplate", kSourceK, __LINE__, __VA_ARGS__)
#define KDT_WARN(...) KDT_POST(EVT_WARNING, __VA_ARGS__)

BOOL validConnectionDocument(const void *p) {
  return p && AfxIsLiveObject(p) && static_cast<const CObject *>(p)->IsKindOf(RUNTIME_CLASS(CConnectionDocument));
}

CString upper(const CString &text) {
  CString s = text;
  s.MakeUpper();
  return s;
}

CString oracleKey(const CDocumentKZD &doc) {
  CString key;
  key.Format("%s,%s", LPCSTR(upper(doc.GetUserID())), LPCSTR(doc.GetConnectString()));
  return key;
}

CString pcKey(const char *ipAddress, UINT port) {
  CString key;
  key.Format("%lx,%x", static_cast<unsigned long>(CZdNodeInfo::ipAddress(ipAddress ? ipAddress : "")), port);
  return key;
}

void untitled(CDocument *doc) {
  CString title;
  title.LoadString(AFX_IDS_UNTITLED);
  doc->SetTitle(title);
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CKDocTemplate

CKDocTemplate::CKDocTemplate(UINT id, CRuntimeClass *doc, CRuntimeClass *frame, CRuntimeClass *pane,
                             CRuntimeClass *folder)
    : CDocPageTemplate(id, doc, frame, pane, folder) {
  ++m_nInstanceCount;
}

CKDocTemplate::~CKDocTemplate() {
  if (--m_nInstanceCount == 0) {
    if (!m_HistoryList.IsEmpty()) KDT_WARN("Deleting Last CKDocTemplate with History List Not Empty!");
    if (!m_MRUDocList.IsEmpty()) KDT_WARN("Deleting Last CKDocTemplate with MRU Doc List Not Empty!");
  }
}

void CKDocTemplate::removeHistoryAt(POSITION pos) {
  if (pos == m_CurrentHistoryListPosition) {
    POSITION prev = pos;
    m_HistoryList.GetPrev(prev);
    m_CurrentHistoryListPosition = prev;
  }
  m_HistoryList.RemoveAt(pos);
  if (m_HistoryList.IsEmpty()) m_CurrentHistoryListPosition = nullptr;
}

void CKDocTemplate::RemoveDocument(CDocument *doc) {
  CDocPageTemplate::RemoveDocument(doc);
  for (POSITION pos = m_MRUDocList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    if (m_MRUDocList.GetNext(pos) == doc) m_MRUDocList.RemoveAt(at);
  }
  for (POSITION pos = m_HistoryList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    if (m_HistoryList.GetNext(pos) == doc) removeHistoryAt(at);
  }
}

void CKDocTemplate::ActivateAnotherDocument(CDocumentFolder *doc) {
  for (POSITION pos = m_MRUDocList.GetHeadPosition(); pos;) {
    void *entry = m_MRUDocList.GetNext(pos);
    if (entry != doc && validConnectionDocument(entry)) {
      if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(static_cast<CConnectionDocument *>(entry), FALSE);
      return;
    }
  }
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) main->ActivateChildFrame(nullptr);
}

void CKDocTemplate::AddDocToMRUList(CDocument *doc) {
  if (!doc || !AfxIsLiveObject(doc) || !doc->IsKindOf(RUNTIME_CLASS(CDocumentFolder))) {
    KDT_WARN("Attempt to Add NULL or Invalid Document to MRU List!");
    return;
  }
  if (m_MRUDocList.IsEmpty()) {
    m_MRUDocList.AddHead(doc);
    return;
  }
  POSITION pos = m_MRUDocList.GetHeadPosition();
  void *head = m_MRUDocList.GetNext(pos);
  if (!validConnectionDocument(head)) {
    KDT_WARN("Found NULL or Invalid Document to MRU List!");
    return;
  }
  if (head == doc) return;
  while (pos) {
    POSITION at = pos;
    void *entry = m_MRUDocList.GetNext(pos);
    if (!validConnectionDocument(entry)) {
      KDT_WARN("Found NULL or Invalid Document to MRU List!");
      return;
    }
    if (entry == doc) m_MRUDocList.RemoveAt(at);
  }
  m_MRUDocList.AddHead(doc);
}

BOOL CKDocTemplate::SetCurrentHistoryListPosition(POSITION pos) {
  if (m_HistoryList.IsEmpty()) {
    if (pos)
      KDT_WARN("Attempt to set m_CurrentHistoryListPosition for empty History List!");
    else
      m_CurrentHistoryListPosition = nullptr;
  } else if (!pos) {
    KDT_WARN("Attempt to set m_CurrentHistoryListPosition NULL for non-empty History List!");
  } else {
    bool found = false;
    for (POSITION p = m_HistoryList.GetHeadPosition(); p && !found; m_HistoryList.GetNext(p)) found = p == pos;
    if (found)
      m_CurrentHistoryListPosition = pos;
    else
      KDT_WARN("Attempt to set m_CurrentHistoryListPosition to invalid POSITION!");
  }
  return m_CurrentHistoryListPosition == pos;
}

namespace {
// The checks the three history readers share; FALSE when the caller returns NULL.
BOOL historyReadable(POSITION pos, LPCSTR op) {
  if (!pos) {
    KDT_WARN("NULL rPos invalid in CKDocTemplate::%s!", op);
    return FALSE;
  }
  if (CKDocTemplate::m_HistoryList.IsEmpty()) {
    KDT_WARN("Attempt to call CKDocTemplate::%s with empty History List!", op);
    return FALSE;
  }
  return TRUE;
}
}  // namespace

CConnectionDocument *CKDocTemplate::GetHistoryListNextDocument(POSITION &pos) {
  if (!historyReadable(pos, "GetHistoryListNextDocument")) return nullptr;
  return static_cast<CConnectionDocument *>(m_HistoryList.GetNext(pos));
}

CConnectionDocument *CKDocTemplate::GetHistoryListPrevDocument(POSITION &pos) {
  if (!historyReadable(pos, "GetHistoryListPrevDocument")) return nullptr;
  return static_cast<CConnectionDocument *>(m_HistoryList.GetPrev(pos));
}

CConnectionDocument *CKDocTemplate::GetHistoryListDocumentAt(POSITION pos) {
  if (!historyReadable(pos, "GetHistoryListDocumentAt")) return nullptr;
  return static_cast<CConnectionDocument *>(m_HistoryList.GetAt(pos));
}

POSITION CKDocTemplate::AddDocToHistoryList(CConnectionDocument *doc) { return m_HistoryList.AddTail(doc); }

POSITION CKDocTemplate::InsertDocInHistoryList(POSITION pos, CConnectionDocument *doc) {
  return pos ? m_HistoryList.InsertAfter(pos, doc) : m_HistoryList.AddTail(doc);
}

int CKDocTemplate::RemoveDocFromHistoryList(CConnectionDocument *doc, POSITION start) {
  if (!doc) {
    KDT_WARN("NULL pDocRemove CKDocTemplate::RemoveDocFromHistoryList!");
    return 0;
  }
  if (m_HistoryList.IsEmpty()) {
    KDT_POST(EVT_DEBUG, "Attempt to Find %s %p in empty history list!", doc->GetRuntimeClass()->m_lpszClassName,
             static_cast<void *>(doc));
    return 0;
  }
  int removed = 0;
  for (POSITION pos = start ? start : m_HistoryList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto *entry = static_cast<CConnectionDocument *>(m_HistoryList.GetNext(pos));
    if (validConnectionDocument(entry) && *entry == *doc) {
      removeHistoryAt(at);
      ++removed;
    }
  }
  return removed;
}

BOOL CKDocTemplate::CompareDocuments(CConnectionDocument *a, CConnectionDocument *b) {
  if (a == b) return TRUE;
  if (!a || !b) return FALSE;
  return a->IsEqualTo(*b);
}

int CKDocTemplate::SortLexical(CConnectionDocument *a, CConnectionDocument *b) {
  if (!a || !b) return 0;
  if (a == b)
    KDT_POST(EVT_DEBUG,
             "CConnectionDocument::SortLexical, compared an object to itself, Cannot resolve sort order.");
  CRuntimeClass *rt1 = a->GetRuntimeClass(), *rt2 = b->GetRuntimeClass();
  if (rt1 == rt2) return a->SortLexical(*b);
  static CRuntimeClass *const known[] = {
      RUNTIME_CLASS(COracleInstanceDocument), RUNTIME_CLASS(CInstanceOverviewDocument),
      RUNTIME_CLASS(CSessionDetailDocument),  RUNTIME_CLASS(CSqlAreaDocument),
      RUNTIME_CLASS(CSqlWindowDocument),      RUNTIME_CLASS(CPcConnectionDocument),
      RUNTIME_CLASS(CPcViewerDocument)};
  auto recognised = [](CRuntimeClass *rt) {
    for (CRuntimeClass *k : known)
      if (k == rt) return true;
    return false;
  };
  if (!recognised(rt1)) {
    KDT_WARN("KDocTemplate::SortLexical, unrecognized RuntimeClass pRT1 \"%s\" , Cannot resolve sort order.",
             rt1->m_lpszClassName);
    return 0;
  }
  if (!recognised(rt2)) {
    KDT_WARN("KDocTemplate::SortLexical, unrecognized RuntimeClass pRT2 \"%s\" , Cannot resolve sort order.",
             rt2->m_lpszClassName);
    return 0;
  }
  const BOOL oracle1 = a->IsKindOf(RUNTIME_CLASS(COracleInstanceDocument));
  const BOOL oracle2 = b->IsKindOf(RUNTIME_CLASS(COracleInstanceDocument));
  const BOOL pc1 = a->IsKindOf(RUNTIME_CLASS(CPcConnectionDocument));
  const BOOL pc2 = b->IsKindOf(RUNTIME_CLASS(CPcConnectionDocument));
  if (oracle1) {
    if (pc2) return -1;
    if (!oracle2) return 0;
    static CRuntimeClass *const order[] = {RUNTIME_CLASS(CInstanceOverviewDocument),
                                           RUNTIME_CLASS(CSessionDetailDocument), RUNTIME_CLASS(CSqlAreaDocument)};
    for (CRuntimeClass *k : order) {
      if (rt1 == k) return -1;
      if (rt2 == k) return 1;
    }
  } else if (pc1) {
    if (oracle2) return 1;
    if (!pc2) return 0;
    if (rt1 == RUNTIME_CLASS(CPcViewerDocument)) return -1;
    if (rt2 == RUNTIME_CLASS(CPcViewerDocument)) return 1;
  } else {
    return 0;
  }
  KDT_WARN("KDocTemplate::SortLexical, Cannot resolve sort order, internal Error.");
  return 0;
}

void CKDocTemplate::ShowNewFrame(CFrameWnd *frame, const std::function<void()> &between) {
  frame->ShowWindow(SW_HIDE);
  frame->SendMessage(WM_INITIALUPDATE, 0, 0);
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  if (between) between();
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
}

CConnectionDocument *CKDocTemplate::CreateScreen(LPCSTR source, LPCSTR createFailed,
                                                 CInstanceOverviewDocument *folder,
                                                 const std::function<void(CConnectionDocument *)> &beforeShow) {
  CDocument *made = CreateNewDocument();
  auto *doc = made && made->IsKindOf(RUNTIME_CLASS(CConnectionDocument)) ? static_cast<CConnectionDocument *>(made)
                                                                          : nullptr;
  if (!doc) {
    delete made;
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, source, __LINE__, "%s", createFailed);
    return nullptr;
  }
  CFrameWnd *frame = CreateDocumentFolderFrame(doc, FALSE);
  if (!frame) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, source, __LINE__,
                                 "CKMDIApp::OnActionServerConnect failed to create FRAME.");
    delete doc;
    return nullptr;
  }
  if (folder) doc->SetDocumentFolder(folder);
  ShowNewFrame(frame, [&] {
    if (beforeShow) beforeShow(doc);
  });
  return doc;
}

////////////////////////////////////////////////////////////////////////////
// CInstanceOverviewDocTemplate

namespace {
constexpr const char *kSourceIov = "dt_iov";
constexpr const char *kSourcePcv = "dt_pcvw";
constexpr const char *kSourceSdtl = "dt_sdtl";
constexpr const char *kSourceSqla = "dt_sqla";
constexpr const char *kSourceSqlw = "dt_sqlw";
}  // namespace

CInstanceOverviewDocTemplate::CInstanceOverviewDocTemplate()
    : CKDocTemplate(IDR_KCONSOLE_IOV, RUNTIME_CLASS(CInstanceOverviewDocument),
                    RUNTIME_CLASS(CInstanceOverviewChildFrame), RUNTIME_CLASS(CInstanceOverviewSplitterWnd), nullptr) {}
CInstanceOverviewDocTemplate::~CInstanceOverviewDocTemplate() = default;
void CInstanceOverviewDocTemplate::SetDefaultTitle(CDocument *doc) { untitled(doc); }

CString CInstanceOverviewDocTemplate::GenerateLookupString(CDocumentPage *page) const {
  if (!page || !page->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument))) return CString();
  return oracleKey(*static_cast<CInstanceOverviewDocument *>(page));
}

CInstanceOverviewDocument *CInstanceOverviewDocTemplate::GetInstanceOverviewDocument(LPCSTR connect, LPCSTR userId,
                                                                                     LPCSTR password, LPCSTR alias,
                                                                                     BOOL autoCreate) {
  CString key;
  key.Format("%s,%s", LPCSTR(upper(userId ? userId : "")), connect ? connect : "");
  CDocumentPage *page = nullptr;
  if (FindDocInMap(key, page)) return static_cast<CInstanceOverviewDocument *>(page);
  if (!autoCreate) return nullptr;
  CInstanceOverviewDocument *doc = ConnectDocumentToInstance(connect, userId, password, alias);
  if (!doc)
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, kSourceIov, __LINE__,
                                 "CInstanceOverviewDocument Autocreate Failed!\n");
  return doc;
}

CInstanceOverviewDocument *CInstanceOverviewDocTemplate::ConnectDocumentToInstance(LPCSTR connect, LPCSTR userId,
                                                                                   LPCSTR password, LPCSTR alias) {
  auto *doc = static_cast<CInstanceOverviewDocument *>(
      CreateScreen(kSourceIov, "CKMDIApp::OnActionServerConnect failed to create DOCUMENT.", nullptr, nullptr));
  if (!doc) return nullptr;
  if (!doc->ChooseInstance(connect, userId, password, alias, TRUE)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceIov, __LINE__,
                                 "CKMDIApp::OnActionServerConnect failed to Connect Document to instance.");
    ActivateAnotherDocument(doc);
    doc->OnCloseDocument();
    return nullptr;
  }
  AddDocToMap(doc);
  return doc;
}

////////////////////////////////////////////////////////////////////////////
// CPcViewerDocTemplate

CPcViewerDocTemplate::CPcViewerDocTemplate()
    : CKDocTemplate(IDR_KCONSOLE_PCV, RUNTIME_CLASS(CPcViewerDocument), RUNTIME_CLASS(CPcViewerChildFrame),
                    RUNTIME_CLASS(CPCViewerSplitterWnd), nullptr) {}
CPcViewerDocTemplate::~CPcViewerDocTemplate() = default;
void CPcViewerDocTemplate::SetDefaultTitle(CDocument *doc) { untitled(doc); }

CString CPcViewerDocTemplate::GenerateLookupString(CDocumentPage *page) const {
  if (!page || !page->IsKindOf(RUNTIME_CLASS(CPcViewerDocument))) return CString();
  CKZdNodeID *node = static_cast<CPcViewerDocument *>(page)->GetDestNodeID();
  if (!node) return CString();
  return pcKey(node->GetIpAddress(), node->GetPort());
}

CPcViewerDocument *CPcViewerDocTemplate::GetPCViewerDocument(const char *ipAddress, UINT port, BOOL autoCreate) {
  CDocumentPage *page = nullptr;
  if (FindDocInMap(pcKey(ipAddress, port), page)) return static_cast<CPcViewerDocument *>(page);
  if (autoCreate)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourcePcv, __LINE__,
                                 "CPcViewerDocTemplate Autocreate not implemented yet!");
  return nullptr;
}

CPcViewerDocument *CPcViewerDocTemplate::GetPCViewerDocument(CKZdNodeID *node, BOOL autoCreate) {
  if (!node) return nullptr;
  CDocumentPage *page = nullptr;
  if (FindDocInMap(pcKey(node->GetIpAddress(), node->GetPort()), page)) return static_cast<CPcViewerDocument *>(page);
  return autoCreate ? ConnectDocumentToNode(node) : nullptr;
}

CPcViewerDocument *CPcViewerDocTemplate::ConnectDocumentToNode(CKZdNodeID *node) {
  if (!node) return nullptr;
  auto *doc = static_cast<CPcViewerDocument *>(
      CreateScreen(kSourcePcv, "CCPcViewerDocTemplate::ConnectDocumentToNode failed to create document.", nullptr,
                   nullptr));
  if (!doc) return nullptr;
  tagZDNODEID id = node->GetZdNodeID();
  if (!doc->ChoosePC(id)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourcePcv, __LINE__,
                                 "CPcViewerDocTemplate::ConnectDocumentToNode failed to Connect Document to instance.");
    doc->OnCloseDocument();
    return nullptr;
  }
  AddDocToMap(doc);
  return doc;
}

////////////////////////////////////////////////////////////////////////////
// CSessionDetailDocTemplate

CSessionDetailDocTemplate::CSessionDetailDocTemplate()
    : CKDocTemplate(IDR_KCONSOLE_SSD, RUNTIME_CLASS(CSessionDetailDocument), RUNTIME_CLASS(CSessionDetailChildFrame),
                    RUNTIME_CLASS(CSessionDetailSplitterWnd), RUNTIME_CLASS(CInstanceOverviewDocument)) {}
CSessionDetailDocTemplate::~CSessionDetailDocTemplate() = default;
void CSessionDetailDocTemplate::SetDefaultTitle(CDocument *doc) { untitled(doc); }

CString CSessionDetailDocTemplate::GenerateLookupString(CDocumentPage *page) const {
  if (!page || !page->IsKindOf(RUNTIME_CLASS(CSessionDetailDocument))) return CString();
  auto it = m_sessionIds.find(page);
  if (it == m_sessionIds.end()) return CString();
  CString key;
  key.Format("%u,%s", it->second, LPCSTR(oracleKey(*static_cast<CSessionDetailDocument *>(page))));
  return key;
}

void CSessionDetailDocTemplate::RemoveDocument(CDocument *doc) {
  CKDocTemplate::RemoveDocument(doc);
  m_sessionIds.erase(doc);
}

CSessionDetailDocument *CSessionDetailDocTemplate::GetSessionDetailDocument(CInstanceOverviewDocument *folder,
                                                                            UINT sessionId, BOOL autoCreate) {
  if (!folder) return nullptr;
  CString key;
  key.Format("%u,%s", sessionId, LPCSTR(oracleKey(*folder)));
  CDocumentPage *page = nullptr;
  if (FindDocInMap(key, page)) return static_cast<CSessionDetailDocument *>(page);
  return autoCreate ? ConnectDocumentToSession(folder, sessionId) : nullptr;
}

CSessionDetailDocument *CSessionDetailDocTemplate::ConnectDocumentToSession(CInstanceOverviewDocument *folder,
                                                                            UINT sessionId) {
  if (!folder || sessionId == 0) return nullptr;
  auto *doc = static_cast<CSessionDetailDocument *>(
      CreateScreen(kSourceSdtl, "CSessionDetailDocTemplate::ConnectDocumentToSession failed to create document.",
                   folder, [folder](CConnectionDocument *page) { page->SetDeltaMode(folder->GetDeltaMode()); }));
  if (!doc) return nullptr;
  if (!doc->SetSID(sessionId)) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, kSourceSdtl, __LINE__,
                                 "CSessionDetailDocTemplate::ConnectDocumentToSession failed to Connect Document.");
    return nullptr;
  }
  m_sessionIds[doc] = sessionId;
  AddDocToMap(doc);
  return doc;
}

////////////////////////////////////////////////////////////////////////////
// CSqlAreaDocTemplate

CSqlAreaDocTemplate::CSqlAreaDocTemplate()
    : CKDocTemplate(IDR_KCONSOLE_SQLA, RUNTIME_CLASS(CSqlAreaDocument), RUNTIME_CLASS(CSqlAreaChildFrame),
                    RUNTIME_CLASS(CSqlAreaSplitterWnd), RUNTIME_CLASS(CInstanceOverviewDocument)) {}
CSqlAreaDocTemplate::~CSqlAreaDocTemplate() = default;
void CSqlAreaDocTemplate::SetDefaultTitle(CDocument *doc) { untitled(doc); }

CString CSqlAreaDocTemplate::GenerateLookupString(CDocumentPage *page) const {
  if (!page || !page->IsKindOf(RUNTIME_CLASS(CSqlAreaDocument))) return CString();
  return oracleKey(*static_cast<CSqlAreaDocument *>(page));
}

CSqlAreaDocument *CSqlAreaDocTemplate::GetSqlAreaDocument(CInstanceOverviewDocument *folder, BOOL autoCreate) {
  if (!folder) return nullptr;
  CDocumentPage *page = nullptr;
  if (FindDocInMap(oracleKey(*folder), page)) return static_cast<CSqlAreaDocument *>(page);
  if (!autoCreate) return nullptr;
  CSqlAreaDocument *doc = ConnectDocumentToSqlArea(folder);
  if (!doc)
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, kSourceSqla, __LINE__,
                                 "CSqlAreaDocTemplate Autocreate Failed!\n");
  return doc;
}

CSqlAreaDocument *CSqlAreaDocTemplate::ConnectDocumentToSqlArea(CInstanceOverviewDocument *folder) {
  if (!folder) return nullptr;
  auto *doc = static_cast<CSqlAreaDocument *>(
      CreateScreen(kSourceSqla, "CKMDIApp::OnActionServerConnect failed to create document.", folder, nullptr));
  if (!doc) return nullptr;
  doc->DoFirstQuery();
  AddDocToMap(doc);
  return doc;
}

////////////////////////////////////////////////////////////////////////////
// CSqlWindowDocTemplate

CSqlWindowDocTemplate::CSqlWindowDocTemplate()
    : CKDocTemplate(IDR_KCONSOLE_SQLW, RUNTIME_CLASS(CSqlWindowDocument), RUNTIME_CLASS(CSqlWindowChildFrame),
                    RUNTIME_CLASS(CSqlWindowSplitterWnd), RUNTIME_CLASS(CInstanceOverviewDocument)) {}
CSqlWindowDocTemplate::~CSqlWindowDocTemplate() = default;
void CSqlWindowDocTemplate::SetDefaultTitle(CDocument *doc) { untitled(doc); }

CString CSqlWindowDocTemplate::GenerateLookupString(CDocumentPage *page) const {
  // A SQL area is a kind of SQL window, but not one of this template's.
  if (!page || page->GetRuntimeClass() == RUNTIME_CLASS(CSqlAreaDocument) ||
      !page->IsKindOf(RUNTIME_CLASS(CSqlWindowDocument)))
    return CString();
  return oracleKey(*static_cast<CSqlWindowDocument *>(page));
}

CSqlWindowDocument *CSqlWindowDocTemplate::GetSqlWindowDocument(CInstanceOverviewDocument *folder, LPCSTR statement,
                                                                LPCSTR explainAs, LPCSTR sqlAddress, double hashValue,
                                                                BOOL autoCreate) {
  if (!folder) return nullptr;
  CDocumentPage *page = nullptr;
  CSqlWindowDocument *doc = nullptr;
  if (FindDocInMap(oracleKey(*folder), page)) {
    doc = static_cast<CSqlWindowDocument *>(page);
    if (CSqlWindowSplitterWnd *pane = doc->GetRegisteredSqlWindowSplitter()) pane->ShowExplainPlanPane();
  } else if (autoCreate) {
    doc = ConnectDocumentToSqlWindow(folder);
    if (!doc)
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourceSqlw, __LINE__,
                                   "CSqlWindowDocTemplate Autocreate Failed!\n");
  }
  if (doc) {
    doc->SetSqlStatement(statement ? statement : "");
    doc->SetExplainAsUser(explainAs ? explainAs : "");
    doc->SetSqlHashAddr(hashValue, sqlAddress ? sqlAddress : "");
    doc->UpdateAllViews(nullptr, 10, nullptr);
  }
  return doc;
}

CSqlWindowDocument *CSqlWindowDocTemplate::ConnectDocumentToSqlWindow(CInstanceOverviewDocument *folder) {
  if (!folder) return nullptr;
  auto *doc = static_cast<CSqlWindowDocument *>(
      CreateScreen(kSourceSqlw, "CKMDIApp::OnActionServerConnect failed to create document.", folder, nullptr));
  if (!doc) return nullptr;
  AddDocToMap(doc);
  doc->OnNewDocument();
  return doc;
}
