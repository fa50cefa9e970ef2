#include "kzddoc.h"

IMPLEMENT_DYNAMIC(CDocumentKZD, CDocumentPage)
BEGIN_MESSAGE_MAP(CDocumentKZD, CDocumentPage)
END_MESSAGE_MAP()

CDocumentKZD::CDocumentKZD(CDocumentFolder *folder) : CDocumentPage(folder) {}
CDocumentKZD::~CDocumentKZD() = default;

int CDocumentKZD::IsValidInstance() { return 0; }
CString CDocumentKZD::GetAlias() const { return CString(); }
CString CDocumentKZD::GetUserID() const { return CString(); }
CString CDocumentKZD::GetPassword() const { return CString(); }
CString CDocumentKZD::GetDatabaseName() const { return CString(); }
CString CDocumentKZD::GetConnectString() const { return CString(); }
CTime CDocumentKZD::GetStartTime() { return CTime(0); }
double CDocumentKZD::GetTotalSizeKB() { return 0.0; }
double CDocumentKZD::GetTotalFreeKB() { return 0.0; }
void CDocumentKZD::FlushRealtimeContexts(int) {}
void CDocumentKZD::FlushReplayContexts(int) {}

void CDocumentKZD::Serialize(CArchive &) {}
void CDocumentKZD::OnCloseDocument() { CDocumentPage::OnCloseDocument(); }

void CDocumentKZD::RefreshAllContextDatasInViews(tagEnumUpdateFlags flags) {
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView *view = GetNextView(pos);
    if (view && view->IsKindOf(RUNTIME_CLASS(CFormViewKZD)))
      static_cast<CFormViewKZD *>(view)->OnRefreshContextData(flags);
  }
}

IMPLEMENT_DYNAMIC(CFormViewKZD, CKPaletteFormView)
BEGIN_MESSAGE_MAP(CFormViewKZD, CKPaletteFormView)
END_MESSAGE_MAP()

CFormViewKZD::CFormViewKZD(UINT nIDTemplate) : CKPaletteFormView(nIDTemplate) {}
CFormViewKZD::~CFormViewKZD() = default;

CDocumentKZD *CFormViewKZD::GetDocument() const {
  CDocument *doc = CKPaletteFormView::GetDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(CDocumentKZD)) ? static_cast<CDocumentKZD *>(doc) : nullptr;
}

CZdDb *CFormViewKZD::GetZdDb() const {
  CDocumentKZD *doc = GetDocument();
  return doc ? doc->GetZdDb() : nullptr;
}
CKZdContext *CFormViewKZD::GetConnectionContext() const {
  CDocumentKZD *doc = GetDocument();
  return doc ? doc->GetConnectionContext() : nullptr;
}
CKZdNodeID *CFormViewKZD::GetDestNodeID() const {
  CDocumentKZD *doc = GetDocument();
  return doc ? doc->GetDestNodeID() : nullptr;
}
void *CFormViewKZD::GetInstancePosition() const {
  CDocumentKZD *doc = GetDocument();
  return doc ? doc->GetInstancePosition() : nullptr;
}
BOOL CFormViewKZD::IsConnected() const {
  CDocumentKZD *doc = GetDocument();
  return doc ? doc->IsConnected() : 0;
}
CZdNodeConsole *CFormViewKZD::GetNode() const {
  CDocumentKZD *doc = GetDocument();
  return doc ? doc->GetNode() : nullptr;
}

void CFormViewKZD::DoDataExchange(CDataExchange *pDX) { CKPaletteFormView::DoDataExchange(pDX); }

void CFormViewKZD::OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags) { OnUpdate(nullptr, 0, nullptr); }
