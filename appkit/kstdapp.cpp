#include "kstdapp.h"

#include <afxdisp.h>

#include <clocale>
#include <new>

#include "keyring.h"
#include "kzdio.h"
#include "zdnode.h"

IMPLEMENT_DYNAMIC(CDocumentActivator, CObject)
IMPLEMENT_DYNAMIC(COracleInstanceActivator, CDocumentActivator)
IMPLEMENT_DYNAMIC(CInstanceOverviewActivator, COracleInstanceActivator)
IMPLEMENT_DYNAMIC(CSessionDetailActivator, COracleInstanceActivator)
IMPLEMENT_DYNAMIC(CSqlAreaActivator, COracleInstanceActivator)
IMPLEMENT_DYNAMIC(CSqlWindowActivator, COracleInstanceActivator)
IMPLEMENT_DYNAMIC(CIpNodeActivator, CDocumentActivator)
IMPLEMENT_DYNAMIC(CZdNodeActivator, CDocumentActivator)
IMPLEMENT_DYNAMIC(CPcViewActivator, CDocumentActivator)

IMPLEMENT_DYNAMIC(CKStdApp, CWinApp)
IMPLEMENT_DYNAMIC(CKSingleDocTemplate, CSingleDocTemplate)
BEGIN_MESSAGE_MAP(CKStdApp, CWinApp)
  ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

static const char kSource[] = "k_stdapp";

CKStdApp::CKStdApp(const char *lpszAppName)
    : CWinApp(lpszAppName),
      m_bRefreshOnActivate(1),
      m_bAutoRefresh(1),
      m_nDeltaMode(1),
      m_nRefreshIntervalIndex(4),
      m_pNode(nullptr),
      m_pSink(nullptr),
      m_strAppName(lpszAppName) {}

CKStdApp::~CKStdApp() {
  delete m_pNode;
  m_pNode = nullptr;
  delete m_pSink;
  m_pSink = nullptr;
}

BOOL CKStdApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();
  setlocale(LC_ALL, "");
  m_eventLog.Init(m_strAppName);

  CKReadOnlyKeyRing ring;
  CString path = ring.GetClientDataPath("");
  if (path.IsEmpty()) {
    CString text;
    text.Format(
        "No Client Data Path!\nYou must configure a client path at the following registry key:\n"
        "'HKEY_LOCAL_MACHINE\\%s\\%s\\%s'.\nEither re-install K or use the Registry Editor to manually\n"
        "configure your registry!",
        "Software", "Orvane", "Client Data Path");
    AfxMessageBox(text, MB_ICONSTOP);
    return FALSE;
  }
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__,
                               "Obtained Client Data Path \"%s\" from Registry.", LPCSTR(path));
  m_bRefreshOnActivate = int(ring.GetRefreshOnActivate(1));
  m_bAutoRefresh = int(ring.GetAutoRefresh(1));
  m_nDeltaMode = int(ring.GetDeltaMode(1));
  m_nRefreshIntervalIndex = int(ring.GetRefreshIntervalIndex(4));

  try {
    m_pNode = new CZdNodeConsole(path);
    m_pSink = new CKZdIO;
  } catch (...) {
    delete m_pNode;
    m_pNode = nullptr;
    delete m_pSink;
    m_pSink = nullptr;
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, __LINE__,
                                 "Could not create Console Node.  Cannot Continue.");
    return FALSE;
  }

  short status = m_pNode->init(m_pSink, nullptr);
  if (status != 0) {
    int flags = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(EVT_ERROR, &flags, this, kSource, __LINE__,
                                 "Failed to initialize K Watchdesk Communications Layer.  Return code \"%s\" (%hd).",
                                 CZdIO::rc(status), status);
    return FALSE;
  }
  LoadStdProfileSettings(0);
  return TRUE;
}

void CKStdApp::SetRefreshOnActivate(int value) {
  m_bRefreshOnActivate = value;
  CKWritableKeyRing().WriteRefreshOnActivate(UINT(value));
}
void CKStdApp::SetAutoRefresh(int value) {
  m_bAutoRefresh = value;
  CKWritableKeyRing().WriteAutoRefresh(UINT(value));
}
void CKStdApp::SetDeltaMode(int value) {
  m_nDeltaMode = value;
  CKWritableKeyRing().WriteDeltaMode(UINT(value));
}
void CKStdApp::SetRefreshIntervalIndex(int value) {
  m_nRefreshIntervalIndex = value;
  CKWritableKeyRing().WriteRefreshIntervalIndex(UINT(value));
}

CString CKStdApp::GetOraclePath() const { return CString(); }
BOOL CKStdApp::ActivateDocument(CConnectionDocument *, BOOL) { return FALSE; }
BOOL CKStdApp::ActivateDocument(CDocumentActivator *, BOOL) { return FALSE; }
CDocumentPage *CKStdApp::CreateVirtualDialog(CDocumentFolder *, CRuntimeClass *, CRuntimeClass *, UINT,
                                             CRuntimeClass *, BOOL) {
  return nullptr;
}
int CKStdApp::SendDocumentCmdMsg(CObject *, UINT, int, void *, AFX_CMDHANDLERINFO *, BOOL) { return -1; }
BOOL CKStdApp::CompareDocuments(CConnectionDocument &, CConnectionDocument &) { return 0; }
int CKStdApp::SortLexical(CConnectionDocument &, CConnectionDocument &) { return 0; }
CInstanceOverviewDocument *CKStdApp::GetInstanceOverviewDocument(LPCSTR, LPCSTR, LPCSTR, LPCSTR, BOOL) {
  return nullptr;
}
POSITION CKStdApp::GetFirstInstanceOverviewDocPosition() { return nullptr; }
CInstanceOverviewDocument *CKStdApp::GetNextInstanceOverviewDocument(POSITION &) { return nullptr; }
CPcViewerDocument *CKStdApp::GetPCViewerDocument(const char *, UINT, BOOL) { return nullptr; }
CPcViewerDocument *CKStdApp::GetPCViewerDocument(CKZdNodeID *, BOOL) { return nullptr; }
POSITION CKStdApp::GetFirstPCViewerDocPosition() { return nullptr; }
CPcViewerDocument *CKStdApp::GetNextPCViewerDocument(POSITION &) { return nullptr; }
CSessionDetailDocument *CKStdApp::GetSessionDetailDocument(UINT, LPCSTR, LPCSTR, LPCSTR, LPCSTR, BOOL) {
  return nullptr;
}
CSessionDetailDocument *CKStdApp::GetSessionDetailDocument(UINT, CInstanceOverviewDocument *, BOOL) {
  return nullptr;
}
POSITION CKStdApp::GetFirstSessionDetailDocPosition(CInstanceOverviewDocument *) { return nullptr; }
CSessionDetailDocument *CKStdApp::GetNextSessionDetailDocument(CInstanceOverviewDocument *, POSITION &) {
  return nullptr;
}
CSqlAreaDocument *CKStdApp::GetSqlAreaDocument(LPCSTR, LPCSTR, LPCSTR, LPCSTR, BOOL) { return nullptr; }
CSqlAreaDocument *CKStdApp::GetSqlAreaDocument(CInstanceOverviewDocument *, BOOL) { return nullptr; }
POSITION CKStdApp::GetFirstSqlAreaDocPosition() { return nullptr; }
CSqlAreaDocument *CKStdApp::GetNextSqlAreaDocument(POSITION &) { return nullptr; }
CSqlWindowDocument *CKStdApp::GetSqlWindowDocument(LPCSTR, LPCSTR, LPCSTR, LPCSTR, BOOL) { return nullptr; }
CSqlWindowDocument *CKStdApp::GetSqlWindowDocument(CInstanceOverviewDocument *, BOOL) { return nullptr; }
POSITION CKStdApp::GetFirstSqlWindowDocPosition() { return nullptr; }
CSqlWindowDocument *CKStdApp::GetNextSqlWindowDocument(POSITION &) { return nullptr; }
CInstanceOverviewDocTemplate *CKStdApp::GetDocTemplateIOV() { return nullptr; }
CPcViewerDocTemplate *CKStdApp::GetDocTemplatePCV() { return nullptr; }
CSessionDetailDocTemplate *CKStdApp::GetDocTemplateSSD() { return nullptr; }
CSqlAreaDocTemplate *CKStdApp::GetDocTemplateSqlArea() { return nullptr; }
CSqlWindowDocTemplate *CKStdApp::GetDocTemplateSqlWindow() { return nullptr; }
CVirtualDialogDocTemplate *CKStdApp::GetDocTemplateVirtualDialog() { return nullptr; }

CKStdApp *K_AfxGetApp() {
  CWinApp *app = AfxGetApp();
  return app && app->IsKindOf(RUNTIME_CLASS(CKStdApp)) ? static_cast<CKStdApp *>(app) : nullptr;
}
