// The application base of every console program: event log, console node and
// sink, refresh defaults, and the lookup and activation interface through
// which screen libraries find and open each other's screens.
#pragma once
#include <afxwin.h>

#include "eventlog.h"
#include "kzdnodeid.h"

class CZdNodeConsole;
class CKZdIO;
class CConnectionDocument;
class CDocumentFolder;
class CDocumentPage;
class CInstanceOverviewDocument;
class CPcViewerDocument;
class CSessionDetailDocument;
class CSqlAreaDocument;
class CSqlWindowDocument;
class CInstanceOverviewDocTemplate;
class CPcViewerDocTemplate;
class CSessionDetailDocTemplate;
class CSqlAreaDocTemplate;
class CSqlWindowDocTemplate;
class CVirtualDialogDocTemplate;

// Request objects a screen builds on its stack for ActivateDocument.
class CDocumentActivator : public CObject {
  DECLARE_DYNAMIC(CDocumentActivator)
 public:
  CDocumentActivator() = default;
  ~CDocumentActivator() override = default;
};

class COracleInstanceActivator : public CDocumentActivator {
  DECLARE_DYNAMIC(COracleInstanceActivator)
 protected:
  COracleInstanceActivator(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias)
      : m_strConnect(connect), m_strUserID(userId), m_strPassword(password), m_strAlias(alias) {}

 public:
  CString m_strConnect;
  CString m_strUserID;
  CString m_strPassword;
  CString m_strAlias;
};

class CInstanceOverviewActivator : public COracleInstanceActivator {
  DECLARE_DYNAMIC(CInstanceOverviewActivator)
 public:
  CInstanceOverviewActivator(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias)
      : COracleInstanceActivator(connect, userId, password, alias) {}
};

class CSessionDetailActivator : public COracleInstanceActivator {
  DECLARE_DYNAMIC(CSessionDetailActivator)
 public:
  CSessionDetailActivator(UINT sessionId, LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias)
      : COracleInstanceActivator(connect, userId, password, alias), m_nSessionID(sessionId) {}
  UINT m_nSessionID;
};

class CSqlAreaActivator : public COracleInstanceActivator {
  DECLARE_DYNAMIC(CSqlAreaActivator)
 public:
  CSqlAreaActivator(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias)
      : COracleInstanceActivator(connect, userId, password, alias) {}
};

class CSqlWindowActivator : public COracleInstanceActivator {
  DECLARE_DYNAMIC(CSqlWindowActivator)
 public:
  CSqlWindowActivator(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias, LPCSTR statement,
                      LPCSTR explainAs, LPCSTR sqlAddress, double hashValue)
      : COracleInstanceActivator(connect, userId, password, alias),
        m_strStatement(statement),
        m_strExplainAs(explainAs),
        m_strSqlAddress(sqlAddress),
        m_dHashValue(hashValue) {}
  CString m_strStatement;
  CString m_strExplainAs;
  CString m_strSqlAddress;
  double m_dHashValue;
};

class CIpNodeActivator : public CDocumentActivator {
  DECLARE_DYNAMIC(CIpNodeActivator)
 public:
  CIpNodeActivator(LPCSTR ipAddress, UINT port) : m_strIpAddress(ipAddress), m_nPort(port) {}
  CString m_strIpAddress;
  UINT m_nPort;
};

class CZdNodeActivator : public CDocumentActivator {
  DECLARE_DYNAMIC(CZdNodeActivator)
 public:
  explicit CZdNodeActivator(CKZdNodeID &node) : m_nodeID(node) {}
  CKZdNodeID m_nodeID;
};

class CPcViewActivator : public CDocumentActivator {
  DECLARE_DYNAMIC(CPcViewActivator)
 public:
  explicit CPcViewActivator(LPCSTR machine) : m_strMachine(machine) {}
  CString m_strMachine;
};

class CKStdApp : public CWinApp {
  DECLARE_DYNAMIC(CKStdApp)
 public:
  explicit CKStdApp(const char *lpszAppName);
  ~CKStdApp() override;  // node first, then sink

  BOOL InitInstance() override;

  CZdNodeConsole *GetNode() const { return m_pNode; }
  int GetRefreshOnActivate() const { return m_bRefreshOnActivate; }
  int GetAutoRefresh() const { return m_bAutoRefresh; }
  int GetDeltaMode() const { return m_nDeltaMode; }
  int GetRefreshIntervalIndex() const { return m_nRefreshIntervalIndex; }
  // Each stores and writes the value at once.
  void SetRefreshOnActivate(int value);
  void SetAutoRefresh(int value);
  void SetDeltaMode(int value);
  void SetRefreshIntervalIndex(int value);

  virtual CString GetOraclePath() const;
  virtual BOOL ActivateDocument(CConnectionDocument *doc, BOOL create);
  virtual BOOL ActivateDocument(CDocumentActivator *activator, BOOL create);
  virtual CDocumentPage *CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass,
                                             CRuntimeClass *docClass, UINT resourceId, CRuntimeClass *frameClass,
                                             BOOL visible);
  virtual int SendDocumentCmdMsg(CObject *sender, UINT nID, int nCode, void *pExtra,
                                 AFX_CMDHANDLERINFO *pHandlerInfo, BOOL recursive);
  virtual BOOL CompareDocuments(CConnectionDocument &a, CConnectionDocument &b);
  virtual int SortLexical(CConnectionDocument &a, CConnectionDocument &b);
  virtual CInstanceOverviewDocument *GetInstanceOverviewDocument(LPCSTR connect, LPCSTR userId, LPCSTR password,
                                                                 LPCSTR alias, BOOL create);
  virtual POSITION GetFirstInstanceOverviewDocPosition();
  virtual CInstanceOverviewDocument *GetNextInstanceOverviewDocument(POSITION &pos);
  virtual CPcViewerDocument *GetPCViewerDocument(const char *ipAddress, UINT port, BOOL create);
  virtual CPcViewerDocument *GetPCViewerDocument(CKZdNodeID *node, BOOL create);
  virtual POSITION GetFirstPCViewerDocPosition();
  virtual CPcViewerDocument *GetNextPCViewerDocument(POSITION &pos);
  virtual CSessionDetailDocument *GetSessionDetailDocument(UINT sessionId, LPCSTR connect, LPCSTR userId,
                                                           LPCSTR password, LPCSTR alias, BOOL create);
  virtual CSessionDetailDocument *GetSessionDetailDocument(UINT sessionId, CInstanceOverviewDocument *overview,
                                                           BOOL create);
  virtual POSITION GetFirstSessionDetailDocPosition(CInstanceOverviewDocument *overview);
  virtual CSessionDetailDocument *GetNextSessionDetailDocument(CInstanceOverviewDocument *overview, POSITION &pos);
  virtual CSqlAreaDocument *GetSqlAreaDocument(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias,
                                               BOOL create);
  virtual CSqlAreaDocument *GetSqlAreaDocument(CInstanceOverviewDocument *overview, BOOL create);
  virtual POSITION GetFirstSqlAreaDocPosition();
  virtual CSqlAreaDocument *GetNextSqlAreaDocument(POSITION &pos);
  virtual CSqlWindowDocument *GetSqlWindowDocument(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias,
                                                   BOOL create);
  virtual CSqlWindowDocument *GetSqlWindowDocument(CInstanceOverviewDocument *overview, BOOL create);
  virtual POSITION GetFirstSqlWindowDocPosition();
  virtual CSqlWindowDocument *GetNextSqlWindowDocument(POSITION &pos);
  virtual CInstanceOverviewDocTemplate *GetDocTemplateIOV();
  virtual CPcViewerDocTemplate *GetDocTemplatePCV();
  virtual CSessionDetailDocTemplate *GetDocTemplateSSD();
  virtual CSqlAreaDocTemplate *GetDocTemplateSqlArea();
  virtual CSqlWindowDocTemplate *GetDocTemplateSqlWindow();
  virtual CVirtualDialogDocTemplate *GetDocTemplateVirtualDialog();

 protected:
  int m_bRefreshOnActivate;
  int m_bAutoRefresh;
  int m_nDeltaMode;
  int m_nRefreshIntervalIndex;
  CKEventLog m_eventLog;
  CZdNodeConsole *m_pNode;
  CKZdIO *m_pSink;
  CString m_strAppName;
  DECLARE_MESSAGE_MAP()
};

// A single-document template that carries the console node (not owned).
class CKSingleDocTemplate : public CSingleDocTemplate {
  DECLARE_DYNAMIC(CKSingleDocTemplate)
 public:
  CKSingleDocTemplate(UINT nIDResource, CZdNodeConsole *pNode, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass,
                      CRuntimeClass *pViewClass)
      : CSingleDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pNode(pNode) {}
  CZdNodeConsole *GetNode() const { return m_pNode; }
  // The document-name string, or the framework's untitled text without one.
  void SetDefaultTitle(CDocument *pDocument) override { CSingleDocTemplate::SetDefaultTitle(pDocument); }

 protected:
  CZdNodeConsole *m_pNode;
};

// The application object as a CKStdApp; NULL when it is none.
CKStdApp *K_AfxGetApp();
