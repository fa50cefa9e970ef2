// Documents, document templates, the application's template list and the
// framework's document texts.
#include <afxdlgs.h>
#include <afxwin.h>

#include <cstdio>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

const AFX_RESOURCE kDocumentStrings[] = {
    AFX_STRING(AFX_IDS_UNTITLED, "Untitled"),
    AFX_STRING(AFX_IDS_SAVEFILE, "Save As"),
    AFX_STRING(AFX_IDS_SAVEFILECOPY, "Save Copy As"),
    AFX_STRING(AFX_IDS_ALLFILTER, "All Files (*.*)"),
    AFX_STRING(AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"),
    AFX_STRING(AFX_IDP_FAILED_TO_CREATE_DOC, "Could not create an empty document."),
    AFX_STRING(AFX_IDP_FAILED_TO_OPEN_DOC, "Could not open the document."),
    AFX_STRING(AFX_IDP_FAILED_TO_SAVE_DOC, "Could not save the document."),
};
AFX_MODULE_RESOURCES theDocumentStrings(kDocumentStrings);

}  // namespace

void AFXAPI AfxFormatString1(CString &out, UINT id, LPCSTR arg) {
  CString text;
  text.LoadString(id);
  CString a = arg ? arg : "";
  CString result;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '%' && i + 1 < text.GetLength() && text[i + 1] == '1') {
      result += a;
      ++i;
    } else {
      result += text[i];
    }
  }
  out = result;
}

BOOL AFXAPI AfxPromptFileName(CString &name, UINT titleId, DWORD flags, BOOL open, LPCSTR filter, LPCSTR defExt) {
  CString all;
  all.LoadString(AFX_IDS_ALLFILTER);
  CString f = filter ? filter : "";
  f += all;
  f += "|*.*||";
  CFileDialog dlg(open, defExt && *defExt == '.' ? defExt + 1 : defExt, name, flags | (open ? 0 : OFN_OVERWRITEPROMPT),
                  f);
  CString title;
  title.LoadString(titleId);
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return FALSE;
  name = dlg.GetPathName();
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CDocument

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(nullptr), m_bModified(FALSE) {}

CDocument::~CDocument() {
  // Views still attached forget their document.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) static_cast<CView *>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title) {
  m_strTitle = title ? title : "";
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR path, BOOL) {
  m_strPathName = path ? path : "";
  CString name = m_strPathName;
  int cut = name.ReverseFind('\\');
  if (int slash = name.ReverseFind('/'); slash > cut) cut = slash;
  SetTitle(name.Mid(cut + 1));
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView *CDocument::GetNextView(POSITION &pos) const {
  if (!pos) return nullptr;
  return static_cast<CView *>(m_viewList.GetNext(pos));
}

void CDocument::AddView(CView *view) {
  if (!view || m_viewList.Find(view)) return;
  m_viewList.AddTail(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView *view) {
  POSITION pos = view ? m_viewList.Find(view) : nullptr;
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  view->m_pDocument = nullptr;
  OnChangedViewList();  // may delete this document
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // Frames of several views of this document are numbered 1, 2, ...
  CPtrList frames;
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CFrameWnd *f = static_cast<CView *>(m_viewList.GetNext(pos))->GetParentFrame();
    if (f && !frames.Find(f)) frames.AddTail(f);
  }
  int n = frames.GetCount(), i = 1;
  for (POSITION pos = frames.GetHeadPosition(); pos;) {
    auto *f = static_cast<CFrameWnd *>(frames.GetNext(pos));
    f->m_nWindow = n > 1 ? i++ : -1;
    if (f->m_hWnd) f->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::UpdateAllViews(CView *sender, LPARAM hint, CObject *hintObject) {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    auto *v = static_cast<CView *>(m_viewList.GetNext(pos));
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
  }
}

void CDocument::SendInitialUpdate() {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) static_cast<CView *>(m_viewList.GetNext(pos))->OnInitialUpdate();
}

void CDocument::DisconnectViews() {
  while (!m_viewList.IsEmpty()) static_cast<CView *>(m_viewList.RemoveHead())->m_pDocument = nullptr;
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

CFile *CDocument::GetFile(LPCSTR path, UINT flags, CFileException *error) {
  auto *f = new CFile;
  if (!f->Open(path, flags, error)) {
    delete f;
    return nullptr;
  }
  return f;
}

void CDocument::ReleaseFile(CFile *file, BOOL abort) {
  if (!file) return;
  if (abort) file->Abort();
  else file->Close();
  delete file;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
  CFileException fe;
  CFile *file = GetFile(path, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (!file) {
    ReportSaveLoadException(path, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  try {
    CArchive ar(file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (CException *e) {
    ReleaseFile(file, TRUE);
    DeleteContents();
    ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  ReleaseFile(file, FALSE);
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR path) {
  CFileException fe;
  CFile *file = GetFile(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
  if (!file) {
    ReportSaveLoadException(path, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  try {
    CArchive ar(file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (CException *e) {
    ReleaseFile(file, TRUE);
    ReportSaveLoadException(path, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  ReleaseFile(file, FALSE);
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR, CException *e, BOOL, UINT defaultPromptId) {
  if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already reported
  AfxMessageBox(defaultPromptId, MB_ICONEXCLAMATION);
}

void CDocument::Serialize(CArchive &) {}

void CDocument::OnCloseDocument() {
  // The document stays while its frames go; each frame takes its views with it.
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    auto *view = static_cast<CView *>(m_viewList.GetHead());
    CFrameWnd *frame = view->GetParentFrame();
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::OnFinalRelease() { OnCloseDocument(); }

BOOL CDocument::CanCloseFrame(CFrameWnd *frame) {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CFrameWnd *f = static_cast<CView *>(m_viewList.GetNext(pos))->GetParentFrame();
    if (f && f != frame) return TRUE;  // another frame still shows the document
  }
  return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd *) {}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() {
  DWORD attrs = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY)) return DoSave(nullptr);
  return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName));
}

BOOL CDocument::DoSave(LPCSTR path, BOOL replace) {
  CString name = path ? path : "";
  if (name.IsEmpty()) {
    CDocTemplate *t = GetDocTemplate();
    name = m_strPathName;
    CString ext, filterName;
    if (t) t->GetDocString(ext, CDocTemplate::filterExt), t->GetDocString(filterName, CDocTemplate::filterName);
    if (replace && name.IsEmpty()) {
      name = m_strTitle;
      int cut = name.FindOneOf(" #%;/\\");
      if (cut >= 0) name = name.Left(cut);
      name += ext;
    }
    CString filter;
    if (!filterName.IsEmpty() && !ext.IsEmpty()) filter = filterName + "|*" + ext + "|";
    if (!AfxPromptFileName(name, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, filter, ext))
      return FALSE;
  }
  CWaitCursor wait;
  if (!OnSaveDocument(name)) {
    // A new file that failed half-way is not left behind.
    if (!path) ::DeleteFileA(name);
    return FALSE;
  }
  if (replace) SetPathName(name);
  return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (AfxDispatchCmdMsg(this, GetMessageMap(), nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

////////////////////////////////////////////////////////////////////////////
// Templates

BEGIN_MESSAGE_MAP(CDocTemplate, CCmdTarget)
END_MESSAGE_MAP()

CDocTemplate::CDocTemplate(UINT id, CRuntimeClass *doc, CRuntimeClass *frame, CRuntimeClass *view)
    : m_nIDResource(id), m_pDocClass(doc), m_pFrameClass(frame), m_pViewClass(view) {
  m_strDocStrings.LoadString(id);
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString &out, DocStringIndex index) const {
  out.Empty();
  CString all = m_strDocStrings;
  for (int i = 0; i < int(index); ++i) {
    int nl = all.Find('\n');
    if (nl < 0) return FALSE;
    all = all.Mid(nl + 1);
  }
  int nl = all.Find('\n');
  out = nl < 0 ? all : all.Left(nl);
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument *doc) { doc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument *doc) { doc->m_pDocTemplate = nullptr; }

CDocument *CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject *obj = m_pDocClass->CreateObject();
  auto *doc = dynamic_cast<CDocument *>(obj);
  if (!doc) {
    delete obj;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd *CDocTemplate::CreateNewFrame(CDocument *doc, CFrameWnd *other) {
  if (!m_pFrameClass) return nullptr;
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject *obj = m_pFrameClass->CreateObject();
  auto *frame = dynamic_cast<CFrameWnd *>(obj);
  if (!frame) {
    delete obj;
    return nullptr;
  }
  // A frame whose window could not be made has deleted itself.
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::LoadTemplate() {}

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (CDocument *d = GetNextDoc(pos); d && !d->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL endSession) {
  // Collected first: closing one may take others with it.
  CPtrList docs;
  for (POSITION pos = GetFirstDocPosition(); pos;) docs.AddTail(GetNextDoc(pos));
  for (POSITION pos = docs.GetHeadPosition(); pos;) {
    auto *d = static_cast<CDocument *>(docs.GetNext(pos));
    bool still = false;
    for (POSITION p = GetFirstDocPosition(); p && !still;) still = GetNextDoc(p) == d;
    if (!still) continue;
    if (endSession) d->m_bAutoDelete = TRUE;
    d->OnCloseDocument();
  }
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return AfxDispatchCmdMsg(this, GetMessageMap(), nID, nCode, pExtra, pHandlerInfo);
}

CMultiDocTemplate::CMultiDocTemplate(UINT id, CRuntimeClass *doc, CRuntimeClass *frame, CRuntimeClass *view)
    : CDocTemplate(id, doc, frame, view), m_hMenuShared(nullptr), m_hAccelTable(nullptr), m_nUntitledCount(0) {
  CMultiDocTemplate::LoadTemplate();
}

void CMultiDocTemplate::LoadTemplate() {
  LPCSTR id = MAKEINTRESOURCE(m_nIDResource);
  if (!m_hMenuShared)
    if (HINSTANCE inst = AfxFindResourceHandle(id, RT_MENU)) m_hMenuShared = ::LoadMenuA(inst, id);
  if (!m_hAccelTable)
    if (HINSTANCE inst = AfxFindResourceHandle(id, RT_ACCELERATOR)) m_hAccelTable = ::LoadAcceleratorsA(inst, id);
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still held forget the template going away.
  for (POSITION pos = m_docList.GetHeadPosition(); pos;) static_cast<CDocument *>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument *CMultiDocTemplate::GetNextDoc(POSITION &pos) const {
  return pos ? static_cast<CDocument *>(m_docList.GetNext(pos)) : nullptr;
}

void CMultiDocTemplate::AddDocument(CDocument *doc) {
  if (!doc || m_docList.Find(doc)) return;
  CDocTemplate::AddDocument(doc);
  m_docList.AddTail(doc);
}

void CMultiDocTemplate::RemoveDocument(CDocument *doc) {
  POSITION pos = doc ? m_docList.Find(doc) : nullptr;
  if (!pos) return;
  CDocTemplate::RemoveDocument(doc);
  m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument *doc) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
  char n[16];
  std::snprintf(n, sizeof n, "%u", m_nUntitledCount + 1);
  doc->SetTitle(name + n);
}

CDocument *CMultiDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  CDocument *doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // the frame's failure must not delete it under us
  CFrameWnd *frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete doc;
    return nullptr;
  }
  if (!path) {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    if (!doc->OnOpenDocument(path)) {
      frame->DestroyWindow();
      return nullptr;
    }
    doc->SetPathName(path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

////////////////////////////////////////////////////////////////////////////
// The application's templates

void CWinApp::AddDocTemplate(CDocTemplate *tmpl) {
  if (!tmpl) return;
  if (!m_pTemplates) m_pTemplates = new CPtrList;
  m_pTemplates->AddTail(tmpl);
  tmpl->LoadTemplate();
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_pTemplates ? m_pTemplates->GetHeadPosition() : nullptr; }

CDocTemplate *CWinApp::GetNextDocTemplate(POSITION &pos) const {
  return pos && m_pTemplates ? static_cast<CDocTemplate *>(m_pTemplates->GetNext(pos)) : nullptr;
}

CDocument *CWinApp::OpenDocumentFile(LPCSTR fileName) {
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate *t = GetNextDocTemplate(pos);
  return t ? t->OpenDocumentFile(fileName) : nullptr;
}

BOOL CWinApp::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
  POSITION pos = GetFirstDocTemplatePosition();
  if (CDocTemplate *t = GetNextDocTemplate(pos)) t->OpenDocumentFile(nullptr);
}
