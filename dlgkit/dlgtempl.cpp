// The list screens' page template: per-call classes and resources, cached
// menus and accelerator tables, and a map from lookup strings to pages.
#include "dlgtempl.h"

#include "dlgframe.h"
#include "dlgkitres.h"
#include "conndoc.h"
#include "eventlog.h"
#include "kframes.h"

IMPLEMENT_DYNAMIC(CKStandardDialogDocTemplate, CDocPageTemplate)
IMPLEMENT_DYNAMIC(CVirtualDialogDocTemplate, CKStandardDialogDocTemplate)

#define KPOST(type, ...) CKEventLog::PostEventMessage(type, nullptr, this, "dt_stdlg", __LINE__, __VA_ARGS__)
#define KWARN(...) KPOST(EVT_WARNING, __VA_ARGS__)

namespace {
const CDocPageTemplate::DocMapReport kReport{"dt_stdlg", EVT_DEBUG, EVT_WARNING};

LPCSTR classNameOf(const CObject *o) { return o->GetRuntimeClass()->m_lpszClassName; }
LPCSTR classNameOf(const CRuntimeClass *c) { return c ? c->m_lpszClassName : ""; }

// A new object of the class when it is a T; NULL (and nothing left) otherwise.
template <class T>
T *createAs(CRuntimeClass *cls) {
  CObject *obj = cls->CreateObject();
  T *made = dynamic_cast<T *>(obj);
  if (!made) delete obj;
  return made;
}
}  // namespace

CKStandardDialogDocTemplate::CKStandardDialogDocTemplate(UINT nIDResource, CRuntimeClass *pDocClass,
                                                         CRuntimeClass *pFrameClass, CRuntimeClass *pViewClass,
                                                         CRuntimeClass *pParentDocClass)
    : CDocPageTemplate(nIDResource, pDocClass, pFrameClass, pViewClass, nullptr),
      m_mapMenus(10),
      m_mapAccelerators(10),
      m_pParentDocClass(pParentDocClass),
      m_mapDocuments(10) {
  m_mapMenus.InitHashTable(17);
  m_mapAccelerators.InitHashTable(17);
  // The base loaded the shared resources already; this files them in the caches.
  CKStandardDialogDocTemplate::LoadTemplate();
}

CKStandardDialogDocTemplate::~CKStandardDialogDocTemplate() {
  for (POSITION pos = m_mapMenus.GetStartPosition(); pos;) {
    UINT id;
    HMENU menu;
    m_mapMenus.GetNextAssoc(pos, id, menu);
    if (menu && menu != m_hMenuShared) ::DestroyMenu(menu);
  }
  m_mapMenus.RemoveAll();
  m_mapAccelerators.RemoveAll();
  m_pParentDocClass = nullptr;
}

void CKStandardDialogDocTemplate::LoadTemplate() {
  CDocPageTemplate::LoadTemplate();
  if (m_hMenuShared) m_mapMenus.SetAt(m_nIDResource, m_hMenuShared);
  if (m_hAccelTable) m_mapAccelerators.SetAt(m_nIDResource, m_hAccelTable);
}

void CKStandardDialogDocTemplate::RemoveDocument(CDocument *pDoc) {
  CDocPageTemplate::RemoveDocument(pDoc);
  for (POSITION pos = m_mapDocuments.GetStartPosition(); pos;) {
    CString key;
    void *page = nullptr;
    m_mapDocuments.GetNextAssoc(pos, key, page);
    if (page == pDoc) {
      m_mapDocuments.RemoveKey(key);
      break;
    }
  }
}

void CKStandardDialogDocTemplate::InitialUpdateFrame(CFrameWnd *pFrame, CDocument *pDoc, BOOL bMakeVisible) {
  CDocPageTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
}

CString CKStandardDialogDocTemplate::GenerateLookupString(CDocumentPage *) const {
  KWARN("Must Override CKStandardDialogDocTemplate::LookupDocumentPage to use document mapping!");
  return "";
}

BOOL CKStandardDialogDocTemplate::AddDocToMap(CDocumentPage *pPage) {
  return CDocPageTemplate::AddDocToMap(m_mapDocuments, pPage, kReport);
}

BOOL CKStandardDialogDocTemplate::RemoveDocFromMap(CDocumentPage *pPage) {
  return CDocPageTemplate::RemoveDocFromMap(m_mapDocuments, pPage, kReport);
}

CDocumentPage *CKStandardDialogDocTemplate::LookupDocumentPage(const char *lpszLookup) {
  return CDocPageTemplate::LookupDocumentPage(m_mapDocuments, lpszLookup, kReport);
}

CDocumentPage *CKStandardDialogDocTemplate::CreateNewDocumentPage(CDocumentFolder *pFolder) {
  CDocument *doc = CreateNewDocument();
  auto *page = doc && doc->IsKindOf(RUNTIME_CLASS(CDocumentPage)) ? static_cast<CDocumentPage *>(doc) : nullptr;
  if (page && pFolder) page->SetDocumentFolder(pFolder);
  return page;
}

BOOL CKStandardDialogDocTemplate::GetResources(UINT nIDResource, HMENU &hMenu, HACCEL &hAccel) {
  if (nIDResource == 0) {
    KWARN("No Resource ID in CKStandardDialogDocTemplate::GetResources!");
    return FALSE;
  }
  if (nIDResource == m_nIDResource) {
    hMenu = m_hMenuShared;
    hAccel = m_hAccelTable;
    return TRUE;
  }
  LPCSTR id = MAKEINTRESOURCE(nIDResource);
  HINSTANCE module = AfxFindResourceHandle(id, RT_MENU);
  if (!module) {
    hMenu = nullptr;
    hAccel = nullptr;
    return TRUE;
  }
  if (!m_mapMenus.Lookup(nIDResource, hMenu)) {
    hMenu = ::LoadMenuA(module, id);
    m_mapMenus.SetAt(nIDResource, hMenu);
  }
  if (!m_mapAccelerators.Lookup(nIDResource, hAccel)) {
    hAccel = AfxFindResourceHandle(id, RT_ACCELERATOR) == module ? ::LoadAcceleratorsA(module, id) : nullptr;
    m_mapAccelerators.SetAt(nIDResource, hAccel);
  }
  return TRUE;
}

CDocumentPage *CKStandardDialogDocTemplate::OpenDocumentPage(CDocumentFolder *pFolder, CRuntimeClass *pViewClass,
                                                             CRuntimeClass *pDocClass, UINT nIDResource,
                                                             CRuntimeClass *pFrameClass, BOOL bMakeVisible) {
  if (nIDResource == 0) nIDResource = m_nIDResource;
  if (!pDocClass) pDocClass = m_pDocClass;
  if (!pViewClass) pViewClass = m_pViewClass;
  if (!pFrameClass) pFrameClass = m_pFrameClass;
  LPCSTR self = classNameOf(this);
  if (nIDResource == 0) {
    KWARN("Illegal Resource ID in %s:OpenDocumentPage.", self);
    return nullptr;
  }
  if (!pDocClass || !pDocClass->IsDerivedFrom(RUNTIME_CLASS(CDocumentPage))) {
    KWARN("Illegal Doc Class in %s:OpenDocumentPage.", self);
    return nullptr;
  }
  if (!pViewClass || !pViewClass->IsDerivedFrom(RUNTIME_CLASS(CView))) {
    KWARN("Illegal View Class in %s:OpenDocumentPage.", self);
    return nullptr;
  }
  if (!pFrameClass || !pFrameClass->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd))) {
    KWARN("Illegal Frame Class in %s:OpenDocumentPage.", self);
    return nullptr;
  }
  auto *page = createAs<CDocumentPage>(pDocClass);
  if (!page) {
    KWARN("Dynamic create of document type %s failed.", classNameOf(m_pDocClass));
    return nullptr;
  }
  if (pFolder) page->SetDocumentFolder(pFolder);
  AddDocument(page);
  BOOL autoDelete = page->m_bAutoDelete;
  page->m_bAutoDelete = FALSE;
  CFrameWnd *frame = CreateNewFrame(page, nIDResource, pFrameClass, pViewClass);
  page->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK);
    if (pFolder) page->SetDocumentFolder(nullptr);
    delete page;
    return nullptr;
  }
  m_MapDocToFrame.SetAt(page, frame);
  InitialUpdateFrame(frame, page, bMakeVisible);
  return page;
}

CFrameWnd *CKStandardDialogDocTemplate::CreateNewFrame(CDocument *pDoc, UINT nIDResource, CRuntimeClass *pFrameClass,
                                                       CRuntimeClass *pViewClass) {
  if (nIDResource == 0) {
    KWARN("Illegal Resource ID in %s:CreateNewFrame.", classNameOf(this));
    return nullptr;
  }
  CCreateContext context;
  context.m_pNewViewClass = pViewClass;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewDocTemplate = this;
  if (!pFrameClass) {
    KWARN("You must provide a frame class in CKStandardDialogDocTemplate::CreateNewFrame.");
    return nullptr;
  }
  auto *frame = createAs<CFrameWnd>(pFrameClass);
  if (!frame) {
    KWARN("Dynamic create of frame %s failed.", classNameOf(m_pFrameClass));
    return nullptr;
  }
  if (!pViewClass) KWARN("Creating frame with no default view.");
  if (!frame->LoadFrame(nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, K_AfxGetMainWnd(), &context)) {
    KWARN("CDocTemplate couldn't load frame.");
    return nullptr;
  }
  return frame;
}

CVirtualDialogDocTemplate::CVirtualDialogDocTemplate()
    : CKStandardDialogDocTemplate(IDR_STDDIALOG, nullptr, RUNTIME_CLASS(CKStandardDialogFrame), nullptr,
                                  RUNTIME_CLASS(CConnectionDocument)) {}

CDocumentPage *CVirtualDialogDocTemplate::CreateVirtualDialog(CDocumentFolder *pFolder, CRuntimeClass *pViewClass,
                                                              CRuntimeClass *pDocClass, UINT nIDResource,
                                                              CRuntimeClass *pFrameClass, BOOL bMakeVisible) {
  return OpenDocumentPage(pFolder, pViewClass, pDocClass, nIDResource, pFrameClass, bMakeVisible);
}
