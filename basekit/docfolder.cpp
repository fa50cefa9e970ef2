// Document folders and pages.
#include "docfolder.h"

#include <afxdlgs.h>

#include "doctempl.h"
#include "eventlog.h"

IMPLEMENT_DYNCREATE(CDocumentFolder, CDocumentWndAware)
IMPLEMENT_DYNCREATE(CDocumentPage, CDocumentFolder)

#define KWARN(...) CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, __FILE__, __LINE__, __VA_ARGS__)

BEGIN_MESSAGE_MAP(CDocumentFolder, CDocumentWndAware)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSaveAs)
END_MESSAGE_MAP()

CDocumentFolder::CDocumentFolder()
    : m_listPages(10), m_nFilterCount(1), m_strDefaultExt(".txt"), m_strFilterName("Text Files (*.txt)") {}

CDocumentFolder::~CDocumentFolder() {
  if (!m_listPages.IsEmpty()) {
    KWARN("Deleting Document Folder with non-zero page count.");
    // Pages still listed must not keep pointing here.
    for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
      CObject *entry = m_listPages.GetNext(pos);
      if (isPage(entry) && static_cast<CDocumentPage *>(entry)->m_pDocumentFolder == this) {
        static_cast<CDocumentPage *>(entry)->m_pDocumentFolder = nullptr;
        static_cast<CDocumentPage *>(entry)->m_posDocumentFolder = nullptr;
      }
    }
    m_listPages.RemoveAll();
  }
}

BOOL CDocumentFolder::isPage(const CObject *entry) {
  return IsValidObject(entry) && entry->IsKindOf(RUNTIME_CLASS(CDocumentPage));
}

void CDocumentFolder::Serialize(CArchive &) {}

POSITION CDocumentFolder::AddDocumentPage(CDocumentPage *page) {
  if (!isPage(page)) {
    KWARN("NULL or invalid CDocumentPage in CDocumentFolder::AddDocumentPage.");
    return nullptr;
  }
  try {
    return m_listPages.AddTail(page);
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, __FILE__, __LINE__,
                                 "Could not add Page to Document Page List in CDocumentFolder::AddDocumentPage.");
    return nullptr;
  }
}

POSITION CDocumentFolder::GetFirstDocPagePosition() const { return m_listPages.GetHeadPosition(); }

CDocumentPage *CDocumentFolder::pageAt(POSITION pos, LPCSTR op) const {
  if (!pos) {
    KWARN("NULL POSITION parameter in CDocumentFolder::%s.", op);
    return nullptr;
  }
  CObject *entry = m_listPages.GetAt(pos);
  if (!isPage(entry)) {
    KWARN("NULL or Invalid CDocumentPage in CDocumentFolder::%s.", op);
    return nullptr;
  }
  return static_cast<CDocumentPage *>(entry);
}

CDocumentPage *CDocumentFolder::GetNextDocumentPage(POSITION &pos) const {
  POSITION at = pos;
  if (pos) m_listPages.GetNext(pos);  // advanced even past an entry that is not a page
  return pageAt(at, "GetNextDocumentPage");
}

CDocumentPage *CDocumentFolder::GetDocumentPageAt(POSITION &pos) const { return pageAt(pos, "GetDocumentPage"); }

CDocumentPage *CDocumentFolder::RemoveDocumentPageAt(POSITION pos) {
  CDocumentPage *page = pageAt(pos, "RemoveDocumentPage");
  if (page) m_listPages.RemoveAt(pos);
  return page;
}

int CDocumentFolder::GetDocPageCount(BOOL recursive) const {
  int n = m_listPages.GetCount();
  if (recursive)
    for (POSITION pos = m_listPages.GetHeadPosition(); pos;)
      if (CObject *entry = m_listPages.GetNext(pos); isPage(entry))
        n += static_cast<CDocumentPage *>(entry)->m_listPages.GetCount();
  return n;
}

CString CDocumentFolder::GetTitleString() const { return ""; }
CString CDocumentFolder::GetTypeString() const { return ""; }

void CDocumentFolder::SetTypeString(LPCSTR) {
  KWARN("Must override in CDocumentFolder::SetTypeString in class %s!", GetRuntimeClass()->m_lpszClassName);
}

CString CDocumentFolder::GetTypeAndTitle() const {
  CString type = GetTypeString(), title = GetTitleString();
  if (type.IsEmpty()) return title;
  if (title.IsEmpty()) return type;
  return type + ": " + title;
}

CString CDocumentFolder::FormatPendingCloseMessage() const {
  CString s;
  s.Format("Closing Document Folder \"%s\" will also cause the following document sheets to close.  Override "
           "CDocumentFolder::FormatPendingCloseMessage to change this text.",
           LPCSTR(GetTypeAndTitle()));
  return s;
}

CDocFolderTemplate *CDocumentFolder::GetDocFolderTemplate() const {
  CDocTemplate *t = GetDocTemplate();
  if (IsValidObject(t) && t->IsKindOf(RUNTIME_CLASS(CDocFolderTemplate))) return static_cast<CDocFolderTemplate *>(t);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, __FILE__, __LINE__,
                               "GetDocFolderTemplate called for DocFolder with NULL or Non-DocFolder Template.");
  return nullptr;
}

CFrameWnd *CDocumentFolder::GetFrameFromTemplate(BOOL create, BOOL visible) {
  CDocFolderTemplate *t = GetDocFolderTemplate();
  return t ? t->GetDocumentFolderFrame(this, create, visible) : nullptr;
}

CFrameWnd *CDocumentFolder::CreateFrameFromTemplate(BOOL visible) {
  CDocFolderTemplate *t = GetDocFolderTemplate();
  return t ? t->CreateDocumentFolderFrame(this, visible) : nullptr;
}

BOOL CDocumentFolder::DestroyFrameFromTemplate() {
  CDocFolderTemplate *t = GetDocFolderTemplate();
  return t ? t->DestroyDocumentFolderFrame(this) : FALSE;
}

void CDocumentFolder::HideAllDocuments(BOOL hide) {
  if (CDocFolderTemplate *t = GetDocFolderTemplate()) t->HideAllDocuments(hide);
}

void CDocumentFolder::ActivateAnotherDocument() {
  if (CDocFolderTemplate *t = GetDocFolderTemplate()) t->ActivateAnotherDocument(this);
}

void CDocumentFolder::ActivateDocument(CDocumentFolder *) {}

void CDocumentFolder::OnUpdateFileSave(CCmdUI *ui) { ui->Enable(GetDocTemplate() != nullptr); }
void CDocumentFolder::OnUpdateFileSaveAs(CCmdUI *ui) { ui->Enable(GetDocTemplate() != nullptr); }

int CDocumentFolder::SendDocumentCmdMsg(CCmdTarget *sender, UINT nID, int nCode, void *pExtra,
                                        AFX_CMDHANDLERINFO *pHandlerInfo, BOOL recursive) {
  if (!sender) return -1;
  int n = AfxDispatchCmdMsg(this, GetMessageMap(), nID, nCode, pExtra, pHandlerInfo) ? 1 : 0;
  if (!recursive) return n;
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    CObject *entry = m_listPages.GetNext(pos);
    if (entry == sender || !isPage(entry)) continue;
    n += static_cast<CDocumentPage *>(entry)->SendDocumentCmdMsg(sender, nID, nCode, pExtra, pHandlerInfo, recursive);
  }
  return n;
}

BOOL CDocumentFolder::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return CDocumentWndAware::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocumentFolder::OnFinalRelease() { CDocumentWndAware::OnFinalRelease(); }

void CDocumentFolder::OnFileClose() {
  CKEventLog::PostUserEvent(this, "OnFileClose()", GetTitleString(), __FILE__, __LINE__, "%s", "");
  if (!SaveModified()) return;
  ActivateAnotherDocument();
  m_bAutoDelete = TRUE;
  OnCloseDocument();
}

void CDocumentFolder::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the folder stays while its pages close
  while (!m_listPages.IsEmpty()) {
    CObject *entry = m_listPages.GetHead();
    if (!isPage(entry)) {
      KWARN("Null Page in CDocumentFolder::OnCloseDocument.");
      m_bAutoDelete = autoDelete;
      return;
    }
    auto *page = static_cast<CDocumentPage *>(entry);
    page->m_bAutoDelete = autoDelete;
    page->OnCloseDocument();
    // A page that did not leave (its close never reached ours) is taken out, so the loop ends.
    if (!m_listPages.IsEmpty() && m_listPages.GetHead() == entry) m_listPages.RemoveHead();
  }
  m_bAutoDelete = autoDelete;
  CDocumentWndAware::OnCloseDocument();
}

BOOL CDocumentFolder::SaveModified() {
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    CObject *entry = m_listPages.GetNext(pos);
    if (!isPage(entry)) {
      KWARN("Null or Invalid Page in CDocumentFolder::SaveModified.");
      return FALSE;
    }
    if (!static_cast<CDocumentPage *>(entry)->SaveModified()) return FALSE;
  }
  return CDocumentWndAware::SaveModified();
}

void CDocumentFolder::DeleteContents() {
  for (POSITION pos = m_listPages.GetHeadPosition(); pos;) {
    CObject *entry = m_listPages.GetNext(pos);
    if (!isPage(entry)) {
      KWARN("Null Page in CDocumentFolder::DeleteContents.");
      return;
    }
    static_cast<CDocumentPage *>(entry)->DeleteContents();
  }
  CDocumentWndAware::DeleteContents();
}

BOOL CDocumentFolder::DoSave(LPCSTR path, BOOL replace) {
  if (GetDocTemplate()) return CDocumentWndAware::DoSave(path, replace);
  CString name = path ? path : "";
  if (name.IsEmpty()) {
    name = m_strPathName;
    if (replace && name.IsEmpty()) {
      name = m_strTitle;
      int cut = name.FindOneOf(" #%;/\\");
      if (cut >= 0) name = name.Left(cut);
      name += m_strDefaultExt;
    }
    CString all, title;
    all.LoadString(AFX_IDS_ALLFILTER);
    title.LoadString(replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY);
    CString filter = m_strFilterName + "|*" + m_strDefaultExt + "|";
    filter += all + "|*.*||";
    ++m_nFilterCount;
    CFileDialog dlg(FALSE, m_strDefaultExt.IsEmpty() ? nullptr : LPCSTR(m_strDefaultExt) + (m_strDefaultExt[0] == '.'),
                    name, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, filter);
    dlg.m_ofn.lpstrTitle = title;
    dlg.m_ofn.nMaxCustFilter = DWORD(m_nFilterCount);
    if (dlg.DoModal() != IDOK) return FALSE;
    name = dlg.GetPathName();
  }
  BOOL saved;
  {
    CWaitCursor wait;
    saved = OnSaveDocument(name);
  }
  if (!saved) {
    // A file half-written under a new name is removed.
    if (!path && ::GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES && !::DeleteFileA(name))
      CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, __FILE__, __LINE__,
                                   "failed to delete file after failed SaveAs.");
    return FALSE;
  }
  if (replace) SetPathName(name);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CDocumentPage

BEGIN_MESSAGE_MAP(CDocumentPage, CDocumentFolder)
END_MESSAGE_MAP()

CDocumentPage::CDocumentPage(CDocumentFolder *folder) : m_pDocumentFolder(nullptr), m_posDocumentFolder(nullptr) {
  EnableAutomation();
  if (folder)
    if (POSITION pos = folder->AddDocumentPage(this)) m_pDocumentFolder = folder, m_posDocumentFolder = pos;
}

CDocumentPage::~CDocumentPage() { leaveFolder(); }

void CDocumentPage::Serialize(CArchive &) {}

void CDocumentPage::leaveFolder() {
  // Found by value: the folder may have removed the entry itself.
  if (m_pDocumentFolder && IsValidObject(m_pDocumentFolder))
    if (POSITION pos = m_pDocumentFolder->m_listPages.Find(this)) m_pDocumentFolder->m_listPages.RemoveAt(pos);
  m_pDocumentFolder = nullptr;
  m_posDocumentFolder = nullptr;
}

CDocumentFolder *CDocumentPage::SetDocumentFolder(CDocumentFolder *folder) {
  if (folder && (!IsValidObject(folder) || !folder->IsKindOf(RUNTIME_CLASS(CDocumentFolder)))) return nullptr;
  CDocumentFolder *old = m_pDocumentFolder;
  if (folder == old) return old;
  leaveFolder();
  if (folder)
    if (POSITION pos = folder->AddDocumentPage(this)) m_pDocumentFolder = folder, m_posDocumentFolder = pos;
  return old;
}

BOOL CDocumentPage::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return CDocumentFolder::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocumentPage::OnFinalRelease() {
  CDocumentFolder *folder = m_pDocumentFolder;
  if (folder && IsValidObject(folder)) {
    // A folder that closes and deletes its pages takes this one too: nothing of it is used afterwards.
    bool taken = folder->m_listPages.Find(this) != nullptr && folder->m_bAutoDelete;
    folder->OnFinalRelease();
    if (taken) return;
  }
  CDocumentFolder::OnFinalRelease();
}

void CDocumentPage::OnCloseDocument() {
  leaveFolder();
  CDocumentFolder::OnCloseDocument();
}
