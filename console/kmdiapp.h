// The console's application object: its screen templates, the lookups and
// activation through which the screen libraries open screens, the order and
// comparison of screens, and the search for the Oracle run-time library.
#pragma once
#include <afxwin.h>

#include "kstdapp.h"

class CKDocTemplate;

class CKMDIApp : public CKStdApp {
  DECLARE_DYNAMIC(CKMDIApp)
 public:
  CKMDIApp();
  ~CKMDIApp() override;

  // Creates and registers the five screen templates and the list-screen
  // template, in that order; FALSE when one cannot be made.
  BOOL CreateDocTemplates();
  // Base start-up, templates, the main frame at its placement, the no-screen
  // state, then the Connect command posted to the frame.
  BOOL InitInstance() override;
  // Shuts the console node down while the program still runs.
  int ExitInstance() override;
  // The placement rule of the main frame for a screen of width x height.
  static void PlaceMainFrame(WINDOWPLACEMENT &wp, int width, int height);

  CString GetOraclePath() const override;
  BOOL ActivateDocument(CConnectionDocument *doc, BOOL addToHistory) override;
  BOOL ActivateDocument(CDocumentActivator *activator, BOOL addToHistory) override;
  CDocumentPage *CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass, CRuntimeClass *docClass,
                                     UINT resourceId, CRuntimeClass *frameClass, BOOL visible) override;
  int SendDocumentCmdMsg(CObject *sender, UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo,
                         BOOL recursive) override;
  BOOL CompareDocuments(CConnectionDocument &a, CConnectionDocument &b) override;
  int SortLexical(CConnectionDocument &a, CConnectionDocument &b) override;
  CInstanceOverviewDocument *GetInstanceOverviewDocument(LPCSTR connect, LPCSTR userId, LPCSTR password,
                                                         LPCSTR alias, BOOL create) override;
  POSITION GetFirstInstanceOverviewDocPosition() override;
  CInstanceOverviewDocument *GetNextInstanceOverviewDocument(POSITION &pos) override;
  CPcViewerDocument *GetPCViewerDocument(const char *ipAddress, UINT port, BOOL create) override;
  CPcViewerDocument *GetPCViewerDocument(CKZdNodeID *node, BOOL create) override;
  POSITION GetFirstPCViewerDocPosition() override;
  CPcViewerDocument *GetNextPCViewerDocument(POSITION &pos) override;
  CSessionDetailDocument *GetSessionDetailDocument(UINT sessionId, LPCSTR connect, LPCSTR userId, LPCSTR password,
                                                   LPCSTR alias, BOOL create) override;
  CSessionDetailDocument *GetSessionDetailDocument(UINT sessionId, CInstanceOverviewDocument *overview,
                                                   BOOL create) override;
  POSITION GetFirstSessionDetailDocPosition(CInstanceOverviewDocument *overview) override;
  CSessionDetailDocument *GetNextSessionDetailDocument(CInstanceOverviewDocument *overview, POSITION &pos) override;
  CSqlAreaDocument *GetSqlAreaDocument(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias,
                                       BOOL create) override;
  CSqlAreaDocument *GetSqlAreaDocument(CInstanceOverviewDocument *overview, BOOL create) override;
  POSITION GetFirstSqlAreaDocPosition() override;
  CSqlAreaDocument *GetNextSqlAreaDocument(POSITION &pos) override;
  POSITION GetFirstSqlWindowDocPosition() override;
  CSqlWindowDocument *GetNextSqlWindowDocument(POSITION &pos) override;
  CInstanceOverviewDocTemplate *GetDocTemplateIOV() override { return m_pDocTemplateIOV; }
  CPcViewerDocTemplate *GetDocTemplatePCV() override { return m_pDocTemplatePCV; }
  CSessionDetailDocTemplate *GetDocTemplateSSD() override { return m_pDocTemplateSSD; }
  CSqlAreaDocTemplate *GetDocTemplateSqlArea() override { return m_pDocTemplateSqlArea; }
  CSqlWindowDocTemplate *GetDocTemplateSqlWindow() override { return m_pDocTemplateSqlWindow; }
  CVirtualDialogDocTemplate *GetDocTemplateVirtualDialog() override { return m_pDocTemplateVirtualDialog; }

  using CKStdApp::GetSqlWindowDocument;
  virtual CSqlWindowDocument *GetSqlWindowDocument(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias,
                                                   LPCSTR statement, LPCSTR explainAs, LPCSTR sqlAddress,
                                                   double hashValue, BOOL create);
  virtual CSqlWindowDocument *GetSqlWindowDocument(CInstanceOverviewDocument *overview, LPCSTR statement,
                                                   LPCSTR explainAs, LPCSTR sqlAddress, double hashValue,
                                                   BOOL create);

  CStringList m_ModuleFiles;

 protected:
  CInstanceOverviewDocTemplate *m_pDocTemplateIOV;
  CPcViewerDocTemplate *m_pDocTemplatePCV;
  CSessionDetailDocTemplate *m_pDocTemplateSSD;
  CSqlAreaDocTemplate *m_pDocTemplateSqlArea;
  CSqlWindowDocTemplate *m_pDocTemplateSqlWindow;
  CVirtualDialogDocTemplate *m_pDocTemplateVirtualDialog;
  // Set once the start-up went through; a failed one ends the program with 1.
  BOOL m_bStartedUp = FALSE;

  afx_msg void OnHelpContents();
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

// The application object as a CKMDIApp; NULL when it is none.
CKMDIApp *K_MDIApp();
