// Document folders and their pages: a folder keeps (without owning) the
// pages that depend on it, asks them before it saves or closes, and closes
// them first; a page is a folder that belongs to another folder.
#pragma once
#include "docaware.h"

class CDocFolderTemplate;
class CDocumentPage;

class CDocumentFolder : public CDocumentWndAware {
  DECLARE_DYNCREATE(CDocumentFolder)
 protected:
  CDocumentFolder();

 public:
  ~CDocumentFolder() override;

  CObList m_listPages;
  int m_nFilterCount;
  CString m_strDefaultExt;
  CString m_strFilterName;

  // Pages.
  POSITION AddDocumentPage(CDocumentPage *page);
  POSITION GetFirstDocPagePosition() const;
  CDocumentPage *GetNextDocumentPage(POSITION &pos) const;
  CDocumentPage *GetDocumentPageAt(POSITION &pos) const;
  CDocumentPage *RemoveDocumentPageAt(POSITION pos);
  int GetDocPageCount(BOOL recursive) const;

  // Texts.
  virtual CString GetTitleString() const;
  virtual CString GetTypeString() const;
  virtual void SetTypeString(LPCSTR type);
  virtual CString FormatPendingCloseMessage() const;
  CString GetTypeAndTitle() const;

  // Frame and template.
  CDocFolderTemplate *GetDocFolderTemplate() const;
  CFrameWnd *GetFrameFromTemplate(BOOL create, BOOL visible);
  CFrameWnd *CreateFrameFromTemplate(BOOL visible);
  BOOL DestroyFrameFromTemplate();
  void HideAllDocuments(BOOL hide);

  // Commands.
  afx_msg virtual void OnUpdateFileSave(CCmdUI *ui);
  afx_msg virtual void OnUpdateFileSaveAs(CCmdUI *ui);
  // Offers a command to this folder and, when recursive, to every page below
  // it but the sender; how many handled it (-1 for a NULL sender).
  virtual int SendDocumentCmdMsg(CCmdTarget *sender, UINT nID, int nCode, void *pExtra,
                                 AFX_CMDHANDLERINFO *pHandlerInfo, BOOL recursive);
  virtual void ActivateAnotherDocument();
  virtual void ActivateDocument(CDocumentFolder *folder);

  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  void OnFinalRelease() override;
  void DeleteContents() override;
  // Pages close first (oldest first, theirs before them), then the folder.
  void OnCloseDocument() override;
  BOOL SaveModified() override;
  BOOL DoSave(LPCSTR path, BOOL replace = TRUE) override;
  void Serialize(CArchive &ar) override;

 protected:
  afx_msg void OnFileClose();
  DECLARE_MESSAGE_MAP()
  friend class CDocumentPage;

 private:
  static BOOL isPage(const CObject *entry);
  // The page at a position, or NULL with the warnings of operation `op`.
  CDocumentPage *pageAt(POSITION pos, LPCSTR op) const;
};

class CDocumentPage : public CDocumentFolder {
  DECLARE_DYNCREATE(CDocumentPage)
 protected:
  explicit CDocumentPage(CDocumentFolder *folder = nullptr);

 public:
  ~CDocumentPage() override;  // leaves its folder

  CDocumentFolder *GetDocumentFolder() const { return m_pDocumentFolder; }
  POSITION GetDocumentFolderPosition() const { return m_posDocumentFolder; }
  // Moves the page; the previous folder (NULL for an argument that is not a folder).
  CDocumentFolder *SetDocumentFolder(CDocumentFolder *folder);

  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  // The folder's final release first (which takes a listed page with it), then the page's own.
  void OnFinalRelease() override;
  void OnCloseDocument() override;
  void Serialize(CArchive &ar) override;

 protected:
  CDocumentFolder *m_pDocumentFolder;
  POSITION m_posDocumentFolder;
  DECLARE_MESSAGE_MAP()
  friend class CDocumentFolder;

 private:
  void leaveFolder();
};
