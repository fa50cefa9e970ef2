// Folder templates (one frame per document) and page templates (pages found
// again by a lookup string).
#pragma once
#include "docfolder.h"

class CDocFolderTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CDocFolderTemplate)
 public:
  CDocFolderTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
  ~CDocFolderTemplate() override;

  // Every document of the template, with its frame or NULL.
  CMapPtrToPtr m_MapDocToFrame;

  virtual void ActivateAnotherDocument(CDocumentFolder *folder);
  // The sum of SendDocumentCmdMsg over the template's folders but the sender (-1 for a NULL sender).
  virtual int SendDocumentCmdMsg(CCmdTarget *sender, UINT nID, int nCode, void *pExtra,
                                 AFX_CMDHANDLERINFO *pHandlerInfo, BOOL recursive);

  POSITION GetFirstDocPosition() const override;
  CDocument *GetNextDoc(POSITION &pos) const override;
  void AddDocument(CDocument *doc) override;
  void RemoveDocument(CDocument *doc) override;
  CDocument *CreateNewDocument() override;
  // The folder's one frame; NULL when it has one already.
  CFrameWnd *CreateNewFrame(CDocument *doc, CFrameWnd *other) override;

  BOOL IsOneOfOurs(CDocumentFolder *folder) const;
  void HideAllDocuments(BOOL hide);

 protected:
  CFrameWnd *CreateDocumentFolderFrame(CDocumentFolder *folder, BOOL visible);
  CFrameWnd *GetDocumentFolderFrame(CDocumentFolder *folder, BOOL create, BOOL visible);
  BOOL DestroyDocumentFolderFrame(CDocumentFolder *folder);
  LPCSTR className() const { return GetRuntimeClass()->m_lpszClassName; }
  friend class CDocumentFolder;

 private:
  // Posts the warning for a folder that is NULL, not a folder or not ours.
  BOOL checkFolder(CDocumentFolder *folder, LPCSTR where) const;
};

class CDocPageTemplate : public CDocFolderTemplate {
  DECLARE_DYNAMIC(CDocPageTemplate)
 public:
  CDocPageTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass,
                   CRuntimeClass *extraClass);
  ~CDocPageTemplate() override;

  CMapStringToPtr m_DocMap;
  CRuntimeClass *m_pExtraClass;  // kept for derived templates
  // How a template reports on a document map: the source its events name and
  // the types of the two events that differ between templates.
  struct DocMapReport {
    LPCSTR source;
    int notMapped;     // removing a key that is not mapped
    int lookupFailed;  // looking up an empty or unmapped key
  };

  // Closes the documents that are not pages of a folder (those go with their folders).
  void CloseAllDocuments(BOOL endSession) override;
  // The template's removal, then every DocMap entry of the page (found by value).
  void RemoveDocument(CDocument *doc) override;
  CDocumentPage *CreateNewDocumentPage(CDocumentFolder *folder);
  CDocumentPage *OpenDocumentPage(CDocumentFolder *folder, BOOL visible);
  CDocumentPage *OpenDocumentPageFile(CDocumentFolder *folder, LPCSTR path, BOOL visible);

 protected:
  virtual CString GenerateLookupString(CDocumentPage *page) const = 0;
  BOOL AddDocToMap(CDocumentPage *page);
  BOOL RemoveDocFromMap(CDocumentPage *page);
  BOOL FindDocInMap(LPCSTR key, CDocumentPage *&page) const;
  CDocumentPage *LookupDocumentPage(LPCSTR key) const;

  // The document-map operations on `map` (the template's own or a derived one's).
  BOOL AddDocToMap(CMapStringToPtr &map, CDocumentPage *page, const DocMapReport &report);
  BOOL RemoveDocFromMap(CMapStringToPtr &map, CDocumentPage *page, const DocMapReport &report);
  CDocumentPage *LookupDocumentPage(const CMapStringToPtr &map, LPCSTR key, const DocMapReport &report) const;

 private:
  BOOL validPage(CDocumentPage *page) const;
  CFrameWnd *pageFrame(CDocumentPage *page);
};
