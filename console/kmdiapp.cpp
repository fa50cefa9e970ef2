#include "kmdiapp.h"

#include <cstring>

#include "conndoc.h"
#include "dbwatch.h"
#include "dlgtempl.h"
#include "eventlog.h"
#include "hostview.h"
#include "kchild.h"
#include "kconsres.h"
#include "kdoctempl.h"
#include "keyring.h"
#include "kframes.h"
#include "kmainfrm.h"
#include "kzdio.h"
#include "kzdnodeid.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdnode.h"

IMPLEMENT_DYNAMIC(CKMDIApp, CKStdApp)

BEGIN_MESSAGE_MAP(CKMDIApp, CKStdApp)
  ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
  ON_COMMAND(ID_HELP_INDEX, OnHelpContents)
  ON_COMMAND(ID_HELP, OnHelpContents)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

namespace {

constexpr const char *kSourceApp = "kconsole";
constexpr const char *kSourceOvr = "kconsole_ovr";

const char *const kModuleFiles[] = {
    "ZDCOMM.dll",   "K_BASEKIT.dll", "K_COLORKIT.dll", "K_GAUGEKIT.dll", "LOADSTRIP.ocx", "DIZOZEV.ocx",
    "TANKLEVEL.ocx", "VERIRA.ocx",   "XYCHART.ocx",    "TRENDLINE.ocx",  "ZEZIRAZA.ocx",  "MEMGRID.ocx",
    "ZARU.ocx",     "DIVA.ocx",      "RIDAZUZE.ocx",   "VUZARU.ocx",     "K_SNAPDATA.dll", "K_APPKIT.dll",
    "K_DLGKIT.dll", "ALERTFRAME.dll", "DBWATCH.dll",   "SQLWATCH.dll",   "SESSWATCH.dll",  "HOSTVIEW.dll"};

const char *const kOracleLibraries[] = {"SQLLIB18.DLL", "SQLLIB80.DLL", "SQLLIB17.DLL"};

void debug(int line, LPCSTR format, LPCSTR arg) {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, "CKMDIApp", kSourceApp, line, format, arg);
}

}  // namespace

CKMDIApp *K_MDIApp() {
  CWinApp *app = AfxGetApp();
  return app && app->IsKindOf(RUNTIME_CLASS(CKMDIApp)) ? static_cast<CKMDIApp *>(app) : nullptr;
}

CKMDIApp::CKMDIApp()
    : CKStdApp("K"),
      m_ModuleFiles(10),
      m_pDocTemplateIOV(nullptr),
      m_pDocTemplatePCV(nullptr),
      m_pDocTemplateSSD(nullptr),
      m_pDocTemplateSqlArea(nullptr),
      m_pDocTemplateSqlWindow(nullptr),
      m_pDocTemplateVirtualDialog(nullptr) {
  for (const char *name : kModuleFiles) m_ModuleFiles.AddTail(name);
}

CKMDIApp::~CKMDIApp() { m_ModuleFiles.RemoveAll(); }

BOOL CKMDIApp::CreateDocTemplates() {
  AddDocTemplate(m_pDocTemplateIOV = new CInstanceOverviewDocTemplate);
  AddDocTemplate(m_pDocTemplatePCV = new CPcViewerDocTemplate);
  AddDocTemplate(m_pDocTemplateSSD = new CSessionDetailDocTemplate);
  AddDocTemplate(m_pDocTemplateSqlArea = new CSqlAreaDocTemplate);
  AddDocTemplate(m_pDocTemplateSqlWindow = new CSqlWindowDocTemplate);
  AddDocTemplate(m_pDocTemplateVirtualDialog = new CVirtualDialogDocTemplate);
  return TRUE;
}

void CKMDIApp::PlaceMainFrame(WINDOWPLACEMENT &wp, int width, int height) {
  if (width >= 1024 && height >= 740) {
    int x = width > 1024 ? (width - 1024) / 2 : 0;
    int y = height > 768 ? (height - 740) / 3 : 0;
    wp.rcNormalPosition = {x, y, x + 1024, y + 740};
    wp.showCmd = SW_SHOWNORMAL;
  } else {
    wp.showCmd = SW_SHOWMAXIMIZED;
  }
}

BOOL CKMDIApp::InitInstance() {
  if (!CKStdApp::InitInstance()) return FALSE;
  if (!CreateDocTemplates()) return FALSE;
  auto *frame = new CKMDIMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) return FALSE;
  m_pMainWnd = frame;

  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  frame->GetWindowPlacement(&wp);
  PlaceMainFrame(wp, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  CKReadOnlyKeyRing().GetMainFramePlacement(wp);
  int show = wp.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  wp.showCmd = SW_HIDE;
  frame->SetWindowPlacement(&wp);

  frame->ActivateChildFrame(nullptr);
  frame->ShowWindow(show);
  frame->UpdateWindow();
  frame->BringWindowToTop();
  frame->PostMessage(WM_COMMAND, ID_ACTION_SERVER_CONNECT, 0);
  m_bStartedUp = TRUE;
  return TRUE;
}

int CKMDIApp::ExitInstance() {
  delete m_pNode;
  m_pNode = nullptr;
  delete m_pSink;
  m_pSink = nullptr;
  int rc = CKStdApp::ExitInstance();
  return m_bStartedUp ? rc : 1;
}

void CKMDIApp::OnHelpContents() { WinHelp(0, HELP_CONTENTS); }

////////////////////////////////////////////////////////////////////////////
// The Oracle run-time library

CString CKMDIApp::GetOraclePath() const {
  CString result;
  char found[MAX_PATH] = {};
  for (const char *name : kOracleLibraries)
    if (::SearchPath(nullptr, name, nullptr, sizeof found, found, nullptr) != 0) {
      result = found;
      break;
    }
  debug(__LINE__, "Oracle Path is %s", result);
  if (!result.IsEmpty()) return result;

  CString folder;
  HKEY key = nullptr;
  LONG rc = ::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, KEY_READ, &key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, "CKMDIApp", kSourceApp, __LINE__,
                               "Attempt to open Software\\Oracle = %ld", long(rc));
  if (rc == ERROR_SUCCESS) {
    char home[512] = {};
    DWORD type = 0, size = sizeof home;
    rc = ::RegQueryValueEx(key, "ORACLE_HOME", nullptr, &type, reinterpret_cast<LPBYTE>(home), &size);
    // A text that does not end inside the buffer counts as missing.
    bool ended = rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && memchr(home, 0, sizeof home);
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, "CKMDIApp", kSourceApp, __LINE__,
                                 "Attempt to get ORACLE_HOME = %ld", long(ended ? ERROR_SUCCESS : rc ? rc : ERROR_MORE_DATA));
    ::RegCloseKey(key);
    if (ended) {
      debug(__LINE__, "ORACLE_HOME is %s", home);
      size_t n = strlen(home);
      if (n > 0) folder.Format(home[n - 1] == '\\' ? "%sBIN" : "%s\\BIN", home);
    }
  }
  if (!folder.IsEmpty()) {
    for (const char *name : kOracleLibraries) {
      CString file = folder + "\\" + name;
      debug(__LINE__, "Checking for %s", file);
      HANDLE h = ::CreateFile(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        debug(__LINE__, "Found ORACLE library%s", "");
        result = file;
        break;
      }
    }
    char path[32768] = {};
    ::GetEnvironmentVariable("PATH", path, sizeof path);
    debug(__LINE__, "PATH is %s", path);
    CString setting;
    setting.Format("PATH=%s;%s", LPCSTR(folder), path);
    debug(__LINE__, "Setting %s", setting);
    ::SetEnvironmentVariable("PATH", setting.Mid(5));
  }
  return result;
}

////////////////////////////////////////////////////////////////////////////
// Activation

BOOL CKMDIApp::ActivateDocument(CConnectionDocument *doc, BOOL addToHistory) {
  if (!doc || !AfxIsLiveObject(doc) || !doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument))) return FALSE;
  CKEventLog::PostUserEvent("CKMDIApp", "ActivateDocument()", doc->GetTitle(), kSourceOvr, __LINE__, "%s", "");
  if (doc->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument)) || doc->IsKindOf(RUNTIME_CLASS(CPcViewerDocument)))
    CKDocTemplate::AddDocToMRUList(doc);
  if (addToHistory) {
    CKDocTemplate::RemoveDocFromHistoryList(doc);
    if (doc->IsConnected()) {
      try {
        POSITION pos = CKDocTemplate::InsertDocInHistoryList(CKDocTemplate::GetCurrentHistoryListPosition(), doc);
        CKDocTemplate::SetCurrentHistoryListPosition(pos);
      } catch (const std::bad_alloc &) {
        return FALSE;
      }
    }
  }
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) main->ActivateChildFrame(doc);
  return TRUE;
}

BOOL CKMDIApp::ActivateDocument(CDocumentActivator *act, BOOL addToHistory) {
  if (!act) return FALSE;
  CConnectionDocument *doc = nullptr;
  if (auto *a = dynamic_cast<CInstanceOverviewActivator *>(act)) {
    doc = GetInstanceOverviewDocument(a->m_strConnect, a->m_strUserID, a->m_strPassword, a->m_strAlias, TRUE);
  } else if (auto *a = dynamic_cast<CPcViewActivator *>(act)) {
    CKMDIFrameWnd *main = K_AfxGetMainWnd();
    if (!KEnsureNetworkSide(main)) return FALSE;
    CChoosePCDialog dialog(main, GetNode(), a->m_strMachine, nullptr);
    if (dialog.DoModal() == IDOK) {
      CKZdNodeID node(dialog.m_NodeID);
      doc = GetPCViewerDocument(&node, TRUE);
    }
  } else if (auto *a = dynamic_cast<CZdNodeActivator *>(act)) {
    CKZdNodeID node(a->m_nodeID);
    doc = GetPCViewerDocument(&node, TRUE);
  } else if (auto *a = dynamic_cast<CIpNodeActivator *>(act)) {
    doc = GetPCViewerDocument(a->m_strIpAddress, a->m_nPort, TRUE);
  } else if (auto *a = dynamic_cast<COracleInstanceActivator *>(act)) {
    CInstanceOverviewDocument *overview =
        GetInstanceOverviewDocument(a->m_strConnect, a->m_strUserID, a->m_strPassword, a->m_strAlias, TRUE);
    if (overview) {
      if (auto *s = dynamic_cast<CSessionDetailActivator *>(act))
        doc = GetSessionDetailDocument(s->m_nSessionID, overview, TRUE);
      else if (dynamic_cast<CSqlAreaActivator *>(act))
        doc = GetSqlAreaDocument(overview, TRUE);
      else if (auto *w = dynamic_cast<CSqlWindowActivator *>(act))
        doc = GetSqlWindowDocument(overview, w->m_strStatement, w->m_strExplainAs, w->m_strSqlAddress,
                                   w->m_dHashValue, TRUE);
    }
  }
  return doc ? ActivateDocument(doc, addToHistory) : FALSE;
}

CDocumentPage *CKMDIApp::CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass,
                                             CRuntimeClass *docClass, UINT resourceId, CRuntimeClass *frameClass,
                                             BOOL visible) {
  if (!m_pDocTemplateVirtualDialog) return nullptr;
  return m_pDocTemplateVirtualDialog->CreateVirtualDialog(folder, viewClass, docClass, resourceId, frameClass,
                                                          visible);
}

int CKMDIApp::SendDocumentCmdMsg(CObject *sender, UINT nID, int nCode, void *pExtra,
                                 AFX_CMDHANDLERINFO *pHandlerInfo, BOOL recursive) {
  if (!sender) return -1;
  auto *target = dynamic_cast<CCmdTarget *>(sender);
  int sum = 0;
  for (CDocFolderTemplate *t : {static_cast<CDocFolderTemplate *>(m_pDocTemplateIOV),
                                static_cast<CDocFolderTemplate *>(m_pDocTemplatePCV)})
    if (t && static_cast<CObject *>(t) != sender)
      sum += t->SendDocumentCmdMsg(target, nID, nCode, pExtra, pHandlerInfo, recursive);
  return sum;
}

BOOL CKMDIApp::CompareDocuments(CConnectionDocument &a, CConnectionDocument &b) {
  return &a == &b ? TRUE : a.IsEqualTo(b);
}

int CKMDIApp::SortLexical(CConnectionDocument &a, CConnectionDocument &b) {
  return CKDocTemplate::SortLexical(&a, &b);
}

////////////////////////////////////////////////////////////////////////////
// Lookups

CInstanceOverviewDocument *CKMDIApp::GetInstanceOverviewDocument(LPCSTR connect, LPCSTR userId, LPCSTR password,
                                                                 LPCSTR alias, BOOL create) {
  return m_pDocTemplateIOV ? m_pDocTemplateIOV->GetInstanceOverviewDocument(connect, userId, password, alias, create)
                           : nullptr;
}

POSITION CKMDIApp::GetFirstInstanceOverviewDocPosition() {
  return m_pDocTemplateIOV ? m_pDocTemplateIOV->GetFirstDocPosition() : nullptr;
}

CInstanceOverviewDocument *CKMDIApp::GetNextInstanceOverviewDocument(POSITION &pos) {
  return m_pDocTemplateIOV ? static_cast<CInstanceOverviewDocument *>(m_pDocTemplateIOV->GetNextDoc(pos)) : nullptr;
}

CPcViewerDocument *CKMDIApp::GetPCViewerDocument(const char *ipAddress, UINT port, BOOL create) {
  return m_pDocTemplatePCV ? m_pDocTemplatePCV->GetPCViewerDocument(ipAddress, port, create) : nullptr;
}

CPcViewerDocument *CKMDIApp::GetPCViewerDocument(CKZdNodeID *node, BOOL create) {
  return m_pDocTemplatePCV ? m_pDocTemplatePCV->GetPCViewerDocument(node, create) : nullptr;
}

POSITION CKMDIApp::GetFirstPCViewerDocPosition() {
  return m_pDocTemplatePCV ? m_pDocTemplatePCV->GetFirstDocPosition() : nullptr;
}

CPcViewerDocument *CKMDIApp::GetNextPCViewerDocument(POSITION &pos) {
  return m_pDocTemplatePCV ? static_cast<CPcViewerDocument *>(m_pDocTemplatePCV->GetNextDoc(pos)) : nullptr;
}

CSessionDetailDocument *CKMDIApp::GetSessionDetailDocument(UINT sessionId, CInstanceOverviewDocument *overview,
                                                           BOOL create) {
  return m_pDocTemplateSSD ? m_pDocTemplateSSD->GetSessionDetailDocument(overview, sessionId, create) : nullptr;
}

CSessionDetailDocument *CKMDIApp::GetSessionDetailDocument(UINT sessionId, LPCSTR connect, LPCSTR userId,
                                                           LPCSTR password, LPCSTR alias, BOOL create) {
  if (!m_pDocTemplateSSD) return nullptr;
  CInstanceOverviewDocument *overview = GetInstanceOverviewDocument(connect, userId, password, alias, create);
  return overview ? GetSessionDetailDocument(sessionId, overview, create) : nullptr;
}

namespace {
// Advances pos to the next session detail page of `overview` (any with NULL); that page or NULL.
CSessionDetailDocument *nextDetailOf(CDocTemplate *t, CInstanceOverviewDocument *overview, POSITION &pos) {
  while (pos) {
    auto *doc = static_cast<CSessionDetailDocument *>(t->GetNextDoc(pos));
    if (!overview || (doc && doc->GetDocumentFolder() == overview)) return doc;
  }
  return nullptr;
}
}  // namespace

POSITION CKMDIApp::GetFirstSessionDetailDocPosition(CInstanceOverviewDocument *overview) {
  if (!m_pDocTemplateSSD) return nullptr;
  POSITION pos = m_pDocTemplateSSD->GetFirstDocPosition();
  if (!overview) return pos;
  for (POSITION at = pos; at;) {
    POSITION here = at;
    auto *doc = static_cast<CSessionDetailDocument *>(m_pDocTemplateSSD->GetNextDoc(at));
    if (doc && doc->GetDocumentFolder() == overview) return here;
  }
  return nullptr;
}

CSessionDetailDocument *CKMDIApp::GetNextSessionDetailDocument(CInstanceOverviewDocument *overview, POSITION &pos) {
  return m_pDocTemplateSSD ? nextDetailOf(m_pDocTemplateSSD, overview, pos) : nullptr;
}

CSqlAreaDocument *CKMDIApp::GetSqlAreaDocument(CInstanceOverviewDocument *overview, BOOL create) {
  return m_pDocTemplateSqlArea ? m_pDocTemplateSqlArea->GetSqlAreaDocument(overview, create) : nullptr;
}

CSqlAreaDocument *CKMDIApp::GetSqlAreaDocument(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias,
                                               BOOL create) {
  if (!m_pDocTemplateSqlArea) return nullptr;
  CInstanceOverviewDocument *overview = GetInstanceOverviewDocument(connect, userId, password, alias, create);
  return overview ? GetSqlAreaDocument(overview, create) : nullptr;
}

POSITION CKMDIApp::GetFirstSqlAreaDocPosition() {
  return m_pDocTemplateSqlArea ? m_pDocTemplateSqlArea->GetFirstDocPosition() : nullptr;
}

CSqlAreaDocument *CKMDIApp::GetNextSqlAreaDocument(POSITION &pos) {
  return m_pDocTemplateSqlArea ? static_cast<CSqlAreaDocument *>(m_pDocTemplateSqlArea->GetNextDoc(pos)) : nullptr;
}

POSITION CKMDIApp::GetFirstSqlWindowDocPosition() {
  return m_pDocTemplateSqlWindow ? m_pDocTemplateSqlWindow->GetFirstDocPosition() : nullptr;
}

CSqlWindowDocument *CKMDIApp::GetNextSqlWindowDocument(POSITION &pos) {
  return m_pDocTemplateSqlWindow ? static_cast<CSqlWindowDocument *>(m_pDocTemplateSqlWindow->GetNextDoc(pos))
                                 : nullptr;
}

CSqlWindowDocument *CKMDIApp::GetSqlWindowDocument(CInstanceOverviewDocument *overview, LPCSTR statement,
                                                   LPCSTR explainAs, LPCSTR sqlAddress, double hashValue,
                                                   BOOL create) {
  return m_pDocTemplateSqlWindow ? m_pDocTemplateSqlWindow->GetSqlWindowDocument(overview, statement, explainAs,
                                                                                  sqlAddress, hashValue, create)
                                 : nullptr;
}

CSqlWindowDocument *CKMDIApp::GetSqlWindowDocument(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias,
                                                   LPCSTR statement, LPCSTR explainAs, LPCSTR sqlAddress,
                                                   double hashValue, BOOL create) {
  if (!m_pDocTemplateSqlWindow) return nullptr;
  CInstanceOverviewDocument *overview = GetInstanceOverviewDocument(connect, userId, password, alias, create);
  return overview ? GetSqlWindowDocument(overview, statement, explainAs, sqlAddress, hashValue, create) : nullptr;
}
