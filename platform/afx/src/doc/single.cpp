// The single-document template.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT id, CRuntimeClass *doc, CRuntimeClass *frame, CRuntimeClass *view)
    : CDocTemplate(id, doc, frame, view), m_pOnlyDoc(nullptr) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr; }

CDocument *CSingleDocTemplate::GetNextDoc(POSITION &pos) const {
  CDocument *doc = pos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
  pos = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument *doc) {
  if (!doc || m_pOnlyDoc) return;
  CDocTemplate::AddDocument(doc);
  m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument *doc) {
  if (!doc || doc != m_pOnlyDoc) return;
  CDocTemplate::RemoveDocument(doc);
  m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument *doc) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
  doc->SetTitle(name);
}

CDocument *CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  if (CDocument *doc = m_pOnlyDoc) {
    // The one document is used again for the new contents.
    if (!doc->SaveModified()) return nullptr;
    if (!path) {
      SetDefaultTitle(doc);
      if (!doc->OnNewDocument()) return nullptr;
    } else {
      if (!doc->OnOpenDocument(path)) return nullptr;
      doc->SetPathName(path);
    }
    return doc;
  }
  CDocument *doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;
  CFrameWnd *frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete doc;
    return nullptr;
  }
  BOOL ok;
  if (!path) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(path);
    if (ok) doc->SetPathName(path);
  }
  if (!ok) {
    frame->DestroyWindow();
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}
