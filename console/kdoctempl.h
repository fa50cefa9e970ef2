// The screen templates: their shared history of screens, the list of most
// recently activated folder screens and the order of screens of different
// kinds; each template finds an open screen by its key or makes one.
#pragma once
#include <afxwin.h>

#include <functional>
#include <map>

#include "doctempl.h"

class CConnectionDocument;
class CInstanceOverviewDocument;
class CPcViewerDocument;
class CSessionDetailDocument;
class CSqlAreaDocument;
class CSqlWindowDocument;
class CKZdNodeID;

class CKDocTemplate : public CDocPageTemplate {
  DECLARE_DYNAMIC(CKDocTemplate)
 public:
  CKDocTemplate(UINT nIDResource, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass, CRuntimeClass *pPaneClass,
                CRuntimeClass *pFolderClass);
  ~CKDocTemplate() override;

  void RemoveDocument(CDocument *pDoc) override;
  void ActivateAnotherDocument(CDocumentFolder *pDoc) override;

  static int m_nInstanceCount;
  static CPtrList m_HistoryList;
  static POSITION m_CurrentHistoryListPosition;
  static CPtrList m_MRUDocList;

  static void AddDocToMRUList(CDocument *pDoc);
  static POSITION GetCurrentHistoryListPosition() { return m_CurrentHistoryListPosition; }
  static BOOL SetCurrentHistoryListPosition(POSITION pos);
  static POSITION GetHistoryListHeadPosition() { return m_HistoryList.GetHeadPosition(); }
  static POSITION GetHistoryListTailPosition() { return m_HistoryList.GetTailPosition(); }
  static CConnectionDocument *GetHistoryListNextDocument(POSITION &rPos);
  static CConnectionDocument *GetHistoryListPrevDocument(POSITION &rPos);
  static CConnectionDocument *GetHistoryListDocumentAt(POSITION pos);
  static POSITION AddDocToHistoryList(CConnectionDocument *pDoc);
  static POSITION InsertDocInHistoryList(POSITION pos, CConnectionDocument *pDoc);
  static int RemoveDocFromHistoryList(CConnectionDocument *pDoc, POSITION start = nullptr);
  static BOOL CompareDocuments(CConnectionDocument *pDoc1, CConnectionDocument *pDoc2);
  static int SortLexical(CConnectionDocument *pDoc1, CConnectionDocument *pDoc2);

 protected:
  // Hides the new frame, sends the initial update down its tree, lets `between`
  // act on the document, then shows the frame.
  static void ShowNewFrame(CFrameWnd *pFrame, const std::function<void()> &between);
  // Steps shared by the connect operations: a new document with its hidden
  // frame, joined to pFolder when given; NULL (and nothing left) on failure.
  CConnectionDocument *CreateScreen(LPCSTR source, LPCSTR createFailed, CInstanceOverviewDocument *pFolder,
                                    const std::function<void(CConnectionDocument *)> &beforeShow);

 private:
  static void removeHistoryAt(POSITION pos);
};

class CInstanceOverviewDocTemplate : public CKDocTemplate {
  DECLARE_DYNAMIC(CInstanceOverviewDocTemplate)
 public:
  CInstanceOverviewDocTemplate();
  ~CInstanceOverviewDocTemplate() override;
  void SetDefaultTitle(CDocument *pDoc) override;

  CInstanceOverviewDocument *GetInstanceOverviewDocument(LPCSTR connect, LPCSTR userId, LPCSTR password,
                                                         LPCSTR alias, BOOL bAutoCreate);
  CInstanceOverviewDocument *ConnectDocumentToInstance(LPCSTR connect, LPCSTR userId, LPCSTR password,
                                                       LPCSTR alias);

 protected:
  CString GenerateLookupString(CDocumentPage *pPage) const override;
};

class CPcViewerDocTemplate : public CKDocTemplate {
  DECLARE_DYNAMIC(CPcViewerDocTemplate)
 public:
  CPcViewerDocTemplate();
  ~CPcViewerDocTemplate() override;
  void SetDefaultTitle(CDocument *pDoc) override;

  CPcViewerDocument *GetPCViewerDocument(const char *ipAddress, UINT port, BOOL bAutoCreate);
  CPcViewerDocument *GetPCViewerDocument(CKZdNodeID *pNode, BOOL bAutoCreate);
  CPcViewerDocument *ConnectDocumentToNode(CKZdNodeID *pNode);

 protected:
  CString GenerateLookupString(CDocumentPage *pPage) const override;
};

class CSessionDetailDocTemplate : public CKDocTemplate {
  DECLARE_DYNAMIC(CSessionDetailDocTemplate)
 public:
  CSessionDetailDocTemplate();
  ~CSessionDetailDocTemplate() override;
  void SetDefaultTitle(CDocument *pDoc) override;

  CSessionDetailDocument *GetSessionDetailDocument(CInstanceOverviewDocument *pFolder, UINT sessionId,
                                                   BOOL bAutoCreate);
  CSessionDetailDocument *ConnectDocumentToSession(CInstanceOverviewDocument *pFolder, UINT sessionId);
  void RemoveDocument(CDocument *pDoc) override;

 protected:
  CString GenerateLookupString(CDocumentPage *pPage) const override;

 private:
  std::map<const CDocument *, UINT> m_sessionIds;  // the session each page was made for
};

class CSqlAreaDocTemplate : public CKDocTemplate {
  DECLARE_DYNAMIC(CSqlAreaDocTemplate)
 public:
  CSqlAreaDocTemplate();
  ~CSqlAreaDocTemplate() override;
  void SetDefaultTitle(CDocument *pDoc) override;

  CSqlAreaDocument *GetSqlAreaDocument(CInstanceOverviewDocument *pFolder, BOOL bAutoCreate);
  CSqlAreaDocument *ConnectDocumentToSqlArea(CInstanceOverviewDocument *pFolder);

 protected:
  CString GenerateLookupString(CDocumentPage *pPage) const override;
};

class CSqlWindowDocTemplate : public CKDocTemplate {
  DECLARE_DYNAMIC(CSqlWindowDocTemplate)
 public:
  CSqlWindowDocTemplate();
  ~CSqlWindowDocTemplate() override;
  void SetDefaultTitle(CDocument *pDoc) override;

  CSqlWindowDocument *GetSqlWindowDocument(CInstanceOverviewDocument *pFolder, LPCSTR statement, LPCSTR explainAs,
                                           LPCSTR sqlAddress, double hashValue, BOOL bAutoCreate);
  CSqlWindowDocument *ConnectDocumentToSqlWindow(CInstanceOverviewDocument *pFolder);

 protected:
  CString GenerateLookupString(CDocumentPage *pPage) const override;
};
