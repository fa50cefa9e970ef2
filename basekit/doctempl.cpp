// Folder and page templates.
#include "doctempl.h"

#include "eventlog.h"

IMPLEMENT_DYNAMIC(CDocFolderTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CDocPageTemplate, CDocFolderTemplate)

#define KPOST(type, ...) CKEventLog::PostEventMessage(type, nullptr, this, __FILE__, __LINE__, __VA_ARGS__)
#define KWARN(...) KPOST(EVT_WARNING, __VA_ARGS__)

namespace {

// Runs `body` with the document's auto-delete flag off, so that nothing it does deletes the document.
template <class F>
auto withoutAutoDelete(CDocument *doc, F body) {
  BOOL saved = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  auto r = body();
  doc->m_bAutoDelete = saved;
  return r;
}

bool isFolder(const CObject *p) { return IsValidObject(p) && p->IsKindOf(RUNTIME_CLASS(CDocumentFolder)); }

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CDocFolderTemplate

CDocFolderTemplate::CDocFolderTemplate(UINT id, CRuntimeClass *doc, CRuntimeClass *frame, CRuntimeClass *view)
    : CMultiDocTemplate(id, doc, frame, view), m_MapDocToFrame(10) {}

CDocFolderTemplate::~CDocFolderTemplate() { m_MapDocToFrame.RemoveAll(); }

void CDocFolderTemplate::AddDocument(CDocument *doc) {
  CMultiDocTemplate::AddDocument(doc);
  if (doc) m_MapDocToFrame.SetAt(doc, nullptr);
}

void CDocFolderTemplate::RemoveDocument(CDocument *doc) {
  CMultiDocTemplate::RemoveDocument(doc);
  m_MapDocToFrame.RemoveKey(doc);
}

POSITION CDocFolderTemplate::GetFirstDocPosition() const { return m_MapDocToFrame.GetStartPosition(); }

CDocument *CDocFolderTemplate::GetNextDoc(POSITION &pos) const {
  if (!pos) return nullptr;
  void *doc = nullptr, *frame = nullptr;
  m_MapDocToFrame.GetNextAssoc(pos, doc, frame);
  return static_cast<CDocument *>(doc);
}

CDocument *CDocFolderTemplate::CreateNewDocument() { return CMultiDocTemplate::CreateNewDocument(); }

BOOL CDocFolderTemplate::IsOneOfOurs(CDocumentFolder *folder) const {
  if (!folder) return FALSE;
  if (m_pDocClass && !folder->IsKindOf(m_pDocClass)) return FALSE;
  void *frame = nullptr;
  return m_MapDocToFrame.Lookup(folder, frame);
}

CFrameWnd *CDocFolderTemplate::CreateNewFrame(CDocument *doc, CFrameWnd *other) {
  if (!doc) {
    KWARN("NULL Document NOT Permitted in CDocFolderTemplate::CreateNewFrame!");
    return nullptr;
  }
  if (!isFolder(doc)) {
    KWARN("Invalid Document RUNTIME_CLASS in CDocFolderTemplate::CreateNewFrame!");
    return nullptr;
  }
  void *mapped = nullptr;
  if (!m_MapDocToFrame.Lookup(doc, mapped)) {
    KWARN("Document Not Found in our m_MapDocToFrame in CDocFolderTemplate::CreateNewFrame!");
    return nullptr;
  }
  if (mapped) {
    KWARN("Document Already Mapped to a frame in CDocFolderTemplate::CreateNewFrame!");
    return nullptr;
  }
  CFrameWnd *frame = CMultiDocTemplate::CreateNewFrame(doc, other);
  if (!frame) {
    KWARN("Base CreateNewFrame Failed in CDocFolderTemplate::CreateNewFrame!");
    return nullptr;
  }
  m_MapDocToFrame.SetAt(doc, frame);
  return frame;
}

CFrameWnd *CDocFolderTemplate::CreateDocumentFolderFrame(CDocumentFolder *folder, BOOL visible) {
  if (!folder) return nullptr;
  return withoutAutoDelete(folder, [&] {
    CFrameWnd *frame = CreateNewFrame(folder, nullptr);
    if (frame) InitialUpdateFrame(frame, folder, visible);
    return frame;
  });
}

BOOL CDocFolderTemplate::checkFolder(CDocumentFolder *folder, LPCSTR where) const {
  if (!folder) {
    KWARN("NULL Document NOT Permitted in CDocFolderTemplate::%s!", where);
    return FALSE;
  }
  if (!isFolder(folder)) {
    KWARN("Invalid Document RUNTIME_CLASS in CDocFolderTemplate::%s!", where);
    return FALSE;
  }
  return TRUE;
}

CFrameWnd *CDocFolderTemplate::GetDocumentFolderFrame(CDocumentFolder *folder, BOOL create, BOOL visible) {
  if (!checkFolder(folder, "GetFrameFromDocument")) return nullptr;
  void *mapped = nullptr;
  if (!m_MapDocToFrame.Lookup(folder, mapped)) {
    KWARN("Document Not Found in our m_MapDocToFrame in CDocFolderTemplate::GetFrameFromDocument!");
    return nullptr;
  }
  if (mapped) {
    auto *obj = static_cast<CObject *>(mapped);
    if (!IsValidObject(obj)) {
      KWARN("Invalid Address of Frame in CDocFolderTemplate::GetFrameFromDocument!");
      return nullptr;
    }
    if (!obj->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
      KWARN("Invalid Object Type in CDocFolderTemplate::GetFrameFromDocument!");
      return nullptr;
    }
    return static_cast<CFrameWnd *>(obj);
  }
  return create ? CreateDocumentFolderFrame(folder, visible) : nullptr;
}

BOOL CDocFolderTemplate::DestroyDocumentFolderFrame(CDocumentFolder *folder) {
  if (!checkFolder(folder, "DestroyDocumentFolderFrame")) return FALSE;
  void *mapped = nullptr;
  if (!m_MapDocToFrame.Lookup(folder, mapped)) {
    GetDocumentFolderFrame(folder, FALSE, FALSE);  // reports the folder that is not ours
    return TRUE;
  }
  return withoutAutoDelete(folder, [&] {
    if (CFrameWnd *frame = GetDocumentFolderFrame(folder, FALSE, FALSE); frame && frame->m_hWnd) frame->DestroyWindow();
    m_MapDocToFrame.SetAt(folder, nullptr);
    return TRUE;
  });
}

void CDocFolderTemplate::HideAllDocuments(BOOL hide) {
  for (POSITION pos = m_MapDocToFrame.GetStartPosition(); pos;) {
    void *doc = nullptr, *mapped = nullptr;
    m_MapDocToFrame.GetNextAssoc(pos, doc, mapped);
    auto *frame = static_cast<CFrameWnd *>(mapped);
    if (!frame || !IsValidObject(frame) || !::IsWindow(frame->m_hWnd)) continue;
    bool visible = frame->IsWindowVisible();
    if (hide && visible) frame->ShowWindow(SW_HIDE);
    else if (!hide && !visible) frame->ShowWindow(SW_SHOWNORMAL);
  }
}

int CDocFolderTemplate::SendDocumentCmdMsg(CCmdTarget *sender, UINT nID, int nCode, void *pExtra,
                                           AFX_CMDHANDLERINFO *pHandlerInfo, BOOL recursive) {
  if (!sender) return -1;
  int n = 0;
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument *doc = GetNextDoc(pos);
    if (doc == sender || !isFolder(doc)) continue;
    n += static_cast<CDocumentFolder *>(doc)->SendDocumentCmdMsg(sender, nID, nCode, pExtra, pHandlerInfo, recursive);
  }
  return n;
}

void CDocFolderTemplate::ActivateAnotherDocument(CDocumentFolder *) {}

////////////////////////////////////////////////////////////////////////////
// CDocPageTemplate

CDocPageTemplate::CDocPageTemplate(UINT id, CRuntimeClass *doc, CRuntimeClass *frame, CRuntimeClass *view,
                                   CRuntimeClass *extra)
    : CDocFolderTemplate(id, doc, frame, view), m_DocMap(10), m_pExtraClass(extra) {}

CDocPageTemplate::~CDocPageTemplate() {
  if (int n = m_DocMap.GetCount(); n != 0) KWARN("Deleting CDocPageTemplate with %d documents still in DocMap.", n);
  m_DocMap.RemoveAll();
}

BOOL CDocPageTemplate::validPage(CDocumentPage *page) const {
  return page && IsValidObject(page) && (!m_pDocClass || page->IsKindOf(m_pDocClass)) && IsOneOfOurs(page);
}

namespace {
const CDocPageTemplate::DocMapReport *baseReport() {
  static const CDocPageTemplate::DocMapReport r{__FILE__, EVT_EVENT, EVT_DEBUG};
  return &r;
}
}  // namespace

#define KMAPPOST(type, ...) \
  CKEventLog::PostEventMessage(tagEventMessageTypes(type), nullptr, this, report.source, __LINE__, __VA_ARGS__)
#define KMAPWARN(...) KMAPPOST(EVT_WARNING, __VA_ARGS__)

BOOL CDocPageTemplate::AddDocToMap(CDocumentPage *page) { return AddDocToMap(m_DocMap, page, *baseReport()); }
BOOL CDocPageTemplate::RemoveDocFromMap(CDocumentPage *page) { return RemoveDocFromMap(m_DocMap, page, *baseReport()); }
CDocumentPage *CDocPageTemplate::LookupDocumentPage(LPCSTR key) const {
  return LookupDocumentPage(m_DocMap, key, *baseReport());
}

BOOL CDocPageTemplate::AddDocToMap(CMapStringToPtr &map, CDocumentPage *page, const DocMapReport &report) {
  LPCSTR cls = className();
  if (!validPage(page)) {
    KMAPWARN("Attempt to add invalid document %s (%p)  to %s DocMap.",
             page && IsValidObject(page) ? page->GetRuntimeClass()->m_lpszClassName : "", static_cast<void *>(page),
             cls);
    return FALSE;
  }
  CString key = GenerateLookupString(page);
  if (key.IsEmpty()) {
    KMAPWARN("Attempt to add document %p with invalid key \"%s\" to %s DocMap.", static_cast<void *>(page),
             LPCSTR(key), cls);
    return FALSE;
  }
  void *found = nullptr;
  if (map.Lookup(key, found)) {
    if (found == page)
      KMAPWARN("Attempt to add document  %p \"%s\" to %s DocMap twice.", static_cast<void *>(page), LPCSTR(key), cls);
    else
      KMAPWARN("Attempt to add document %p \"%s\" to %s DocMap but found %p there with the same key.",
               static_cast<void *>(page), LPCSTR(key), cls, found);
    return FALSE;
  }
  try {
    map.SetAt(key, page);
  } catch (...) {
    KMAPPOST(EVT_EXCEPTION, "Attempt to add document  %p \"%s\" to %s DocMap Failed.", static_cast<void *>(page),
             LPCSTR(key), cls);
    return FALSE;
  }
  KMAPPOST(EVT_EVENT, "Added document %p \"%s\" to %s DocMap.", static_cast<void *>(page), LPCSTR(key), cls);
  return TRUE;
}

BOOL CDocPageTemplate::RemoveDocFromMap(CMapStringToPtr &map, CDocumentPage *page, const DocMapReport &report) {
  LPCSTR cls = className();
  if (!validPage(page)) {
    KMAPWARN("Attempt to remove invalid %s %p from %s DocMap.",
             page && IsValidObject(page) ? page->GetRuntimeClass()->m_lpszClassName : "", static_cast<void *>(page),
             cls);
    return FALSE;
  }
  CString key = GenerateLookupString(page);
  if (key.IsEmpty()) {
    KMAPWARN("Attempt to remove document %p \"%s\" with invalid key from %s DocMap.", static_cast<void *>(page),
             LPCSTR(key), cls);
    return FALSE;
  }
  void *found = nullptr;
  if (!map.Lookup(key, found)) {
    KMAPPOST(report.notMapped, "Attempt to remove document %p \"%s\" from %s DocMap that isn't in it.",
             static_cast<void *>(page), LPCSTR(key), cls);
    return FALSE;
  }
  if (found != page) {
    KMAPWARN("Found unexpected other document %p in %s DocMap while removing document %p \"%s\".", found, cls,
             static_cast<void *>(page), LPCSTR(key));
    return FALSE;
  }
  if (!map.RemoveKey(key)) {
    KMAPWARN("Failed to Remove document %p \"%s\" in %s DocMap.", static_cast<void *>(page), LPCSTR(key), cls);
    return FALSE;
  }
  KMAPPOST(EVT_DEBUG, "Removed document %p \"%s\" from %s DocMap.", static_cast<void *>(page), LPCSTR(key), cls);
  return TRUE;
}

BOOL CDocPageTemplate::FindDocInMap(LPCSTR key, CDocumentPage *&page) const {
  void *found = nullptr;
  if (!key || !m_DocMap.Lookup(key, found)) return FALSE;
  page = static_cast<CDocumentPage *>(found);
  return TRUE;
}

CDocumentPage *CDocPageTemplate::LookupDocumentPage(const CMapStringToPtr &map, LPCSTR key,
                                                    const DocMapReport &report) const {
  if (!key || !*key) {
    KMAPPOST(report.lookupFailed, "Attempt to lookup invalid key from %s DocMap.", className());
    return nullptr;
  }
  void *found = nullptr;
  if (!map.Lookup(key, found)) {
    KMAPPOST(report.lookupFailed, "Found no document for lookup string \"%s\" in %s DocMap.", key, className());
    return nullptr;
  }
  return static_cast<CDocumentPage *>(found);
}

void CDocPageTemplate::RemoveDocument(CDocument *doc) {
  CDocFolderTemplate::RemoveDocument(doc);
  // By value: the page's key may have changed since it was entered.
  CStringList keys;
  for (POSITION pos = m_DocMap.GetStartPosition(); pos;) {
    CString key;
    void *page = nullptr;
    m_DocMap.GetNextAssoc(pos, key, page);
    if (page == doc) keys.AddTail(key);
  }
  for (POSITION pos = keys.GetHeadPosition(); pos;) m_DocMap.RemoveKey(keys.GetNext(pos));
}

void CDocPageTemplate::CloseAllDocuments(BOOL endSession) {
  // Collected first: a folder's close takes its pages, which leave this template meanwhile.
  CPtrList docs;
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument *doc = GetNextDoc(pos);
    bool page = IsValidObject(doc) && doc->IsKindOf(RUNTIME_CLASS(CDocumentPage));
    if (!page || !static_cast<CDocumentPage *>(doc)->GetDocumentFolder()) docs.AddTail(doc);
  }
  for (POSITION pos = docs.GetHeadPosition(); pos;) {
    auto *doc = static_cast<CDocument *>(docs.GetNext(pos));
    void *frame = nullptr;
    if (!m_MapDocToFrame.Lookup(doc, frame)) continue;  // gone already
    if (endSession) {
      doc->DisconnectViews();
      doc->m_bAutoDelete = TRUE;
    }
    doc->OnCloseDocument();
  }
}

CDocumentPage *CDocPageTemplate::CreateNewDocumentPage(CDocumentFolder *folder) {
  CDocument *doc = CreateNewDocument();
  if (!doc) return nullptr;
  if (!doc->IsKindOf(RUNTIME_CLASS(CDocumentPage))) {
    delete doc;
    return nullptr;
  }
  auto *page = static_cast<CDocumentPage *>(doc);
  if (folder) page->SetDocumentFolder(folder);
  return page;
}

CFrameWnd *CDocPageTemplate::pageFrame(CDocumentPage *page) {
  CFrameWnd *frame = withoutAutoDelete(page, [&] { return CreateNewFrame(page, nullptr); });
  if (!frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK);
    page->SetDocumentFolder(nullptr);
    delete page;
  }
  return frame;
}

CDocumentPage *CDocPageTemplate::OpenDocumentPage(CDocumentFolder *folder, BOOL visible) {
  CDocumentPage *page = CreateNewDocumentPage(folder);
  if (!page) {
    KPOST(EVT_DEBUG, "CDocPageTemplate::OpenDocumentPage returned NULL.");
    return nullptr;
  }
  CFrameWnd *frame = pageFrame(page);
  if (!frame) return nullptr;
  if (!page->OnNewDocument()) {
    KWARN("CDocument::OnNewDocument returned FALSE.");
    frame->DestroyWindow();
    return nullptr;
  }
  InitialUpdateFrame(frame, page, visible);
  return page;
}

CDocumentPage *CDocPageTemplate::OpenDocumentPageFile(CDocumentFolder *folder, LPCSTR path, BOOL visible) {
  CDocumentPage *page = CreateNewDocumentPage(folder);
  if (!page) {
    KWARN("CMultiDocTemplate::CreateNewDocument returned NULL.");
    return nullptr;
  }
  CFrameWnd *frame = pageFrame(page);
  if (!frame) return nullptr;
  if (path) {
    BOOL opened;
    {
      CWaitCursor wait;
      opened = page->OnOpenDocument(path);
    }
    if (!opened) {
      KWARN("CDocument::OnOpenDocument returned FALSE.");
      frame->DestroyWindow();
      return nullptr;
    }
    page->SetPathName(path);
  } else {
    SetDefaultTitle(page);
    if (!visible) page->m_bEmbedded = TRUE;
    if (!page->OnNewDocument()) {
      KWARN("CDocument::OnNewDocument returned FALSE.");
      frame->DestroyWindow();
      return nullptr;
    }
    ++m_nUntitledCount;
  }
  InitialUpdateFrame(frame, page, visible);
  return page;
}
