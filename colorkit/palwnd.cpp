// Palette-aware dialogs, form views, frames and dialog bars.
#include "palwnd.h"

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"
#include "roundbtn.h"

////////////////////////////////////////////////////////////////////////////
// CKPaletteDialog

IMPLEMENT_DYNAMIC(CKPaletteDialog, CDialogDocAware)

BEGIN_MESSAGE_MAP(CKPaletteDialog, CDialogDocAware)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CKPaletteDialog::CKPaletteDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument)
    : CDialogDocAware(nIDTemplate, pParent, pDocument), m_bShowAlternateCursor(FALSE), m_bFirstShow(TRUE) {}

CDocumentPage *CKPaletteDialog::GetDocument() const {
  CDocumentWndAware *doc = CDocAwareness::GetDocument();
  if (!IsValidObject(doc) || !doc->IsKindOf(RUNTIME_CLASS(CDocumentPage))) return nullptr;
  return static_cast<CDocumentPage *>(doc);
}

CString CKPaletteDialog::GetDocumentTitleString() const {
  CDocumentPage *page = GetDocument();
  return page ? page->GetTitleString() : CString("");
}

void CKPaletteDialog::DoDataExchange(CDataExchange *pDX) { CDialogDocAware::DoDataExchange(pDX); }

INT_PTR CKPaletteDialog::DoModal() { return CDialogDocAware::DoModal(); }

BOOL CKPaletteDialog::ContinueModal() {
  if (m_bFirstShow) {
    ShowWindow(SW_SHOWNORMAL);
    Invalidate(TRUE);
    UpdateWindow();
    m_bFirstShow = FALSE;
  }
  return CDialogDocAware::ContinueModal();
}

BOOL CKPaletteDialog::OnInitDialog() {
  CDialogDocAware::OnInitDialog();
  CString caption;
  GetWindowText(caption);
  CRuntimeClass *cls = GetRuntimeClass();
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, "KPALDLG", __LINE__, "%s::OnInitDialog(), \"%s\", %s",
                               cls ? cls->m_lpszClassName : "", (LPCSTR)caption,
                               (LPCSTR)CTime::GetCurrentTime().Format("%x, %X"));
  return TRUE;
}

void CKPaletteDialog::OnOK() { CDialogDocAware::OnOK(); }
void CKPaletteDialog::OnCancel() { CDialogDocAware::OnCancel(); }

HBRUSH CKPaletteDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (!KIsTreeControl(pWnd))
    if (HBRUSH brush = OnCtlColorInternal(this, pDC, pWnd, nCtlColor)) return brush;
  return CDialogDocAware::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CKPaletteDialog::OnEraseBkgnd(CDC *pDC) {
  return OnEraseBkgndInternal(this, pDC) || CDialogDocAware::OnEraseBkgnd(pDC);
}

int CKPaletteDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialogDocAware::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CKPaletteDialog::OnClose() {
  CDialogDocAware::OnClose();
  // Leave no remains of the dialog on the main window.
  if (CWnd *main = AfxGetMainWnd(); main && main->m_hWnd) {
    main->Invalidate(TRUE);
    main->UpdateWindow();
  }
}

BOOL CKPaletteDialog::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (!m_bShowAlternateCursor) return CDialogDocAware::OnSetCursor(pWnd, nHitTest, message);
  if (HCURSOR cursor = CRoundBitmapButton::GetAlternateHCursor()) ::SetCursor(cursor);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CKPaletteFormView

IMPLEMENT_DYNCREATE(CKPaletteFormView, CFormView)

BEGIN_MESSAGE_MAP(CKPaletteFormView, CFormView)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

CKPaletteFormView::CKPaletteFormView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

CString CKPaletteFormView::GetDocumentTitleString() {
  CDocument *doc = GetDocument();
  if (!IsValidObject(doc) || !doc->IsKindOf(RUNTIME_CLASS(CDocumentFolder))) return "";
  return static_cast<CDocumentFolder *>(doc)->GetTitleString();
}

void CKPaletteFormView::DoDataExchange(CDataExchange *) {}

HBRUSH CKPaletteFormView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (!KIsTreeControl(pWnd))
    if (HBRUSH brush = OnCtlColorInternal(this, pDC, pWnd, nCtlColor)) return brush;
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CKPaletteFormView::OnEraseBkgnd(CDC *pDC) { return OnEraseBkgndInternal(this, pDC) || CFormView::OnEraseBkgnd(pDC); }

void CKPaletteFormView::OnPaletteChanged(CWnd *pFocusWnd) {
  CFormView::OnPaletteChanged(pFocusWnd);
  Invalidate(TRUE);
}

////////////////////////////////////////////////////////////////////////////
// Frames

IMPLEMENT_DYNCREATE(CKPaletteFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CKPaletteFrameWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

int CKPaletteFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CFrameWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}
void CKPaletteFrameWnd::OnPaletteChanged(CWnd *pFocusWnd) { CFrameWnd::OnPaletteChanged(pFocusWnd); }
BOOL CKPaletteFrameWnd::OnQueryNewPalette() { return CFrameWnd::OnQueryNewPalette(); }

IMPLEMENT_DYNCREATE(CKPaletteMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CKPaletteMDIFrameWnd, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int CKPaletteMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CMDIFrameWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}
void CKPaletteMDIFrameWnd::OnPaletteChanged(CWnd *pFocusWnd) { CMDIFrameWnd::OnPaletteChanged(pFocusWnd); }
BOOL CKPaletteMDIFrameWnd::OnQueryNewPalette() {
  int realized = OnQueryNewPaletteInternal(this);
  if (realized == -1) return CMDIFrameWnd::OnQueryNewPalette();
  return realized > 0;
}
BOOL CKPaletteMDIFrameWnd::OnEraseBkgnd(CDC *pDC) { return CMDIFrameWnd::OnEraseBkgnd(pDC); }

////////////////////////////////////////////////////////////////////////////
// CKPaletteDialogBar

IMPLEMENT_DYNAMIC(CKPaletteDialogBar, CDialogBar)

BEGIN_MESSAGE_MAP(CKPaletteDialogBar, CDialogBar)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CKPaletteDialogBar::OnEraseBkgnd(CDC *pDC) {
  CKPaletteScope palette(pDC);
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, CKColors::GetSplitterWindowBorderColor(pDC));
  return TRUE;
}

HBRUSH CKPaletteDialogBar::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  CClientDC client(this);
  if (!CKColors::IsKColorSupported(&client)) return CDialogBar::OnCtlColor(pDC, pWnd, nCtlColor);
  switch (nCtlColor) {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_SCROLLBAR:
      return nullptr;
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_DLG:
    case CTLCOLOR_BTN:
    case CTLCOLOR_STATIC: {
      HBRUSH brush = KApplyControlColors(pDC, &client, nCtlColor, TRUE);
      if (pWnd && pWnd->m_hWnd && (pWnd->GetExStyle() & WS_EX_TRANSPARENT)) {
        pDC->SetBkMode(TRANSPARENT);
        return HBRUSH(GetStockObject(NULL_BRUSH));
      }
      return brush;
    }
    default:
      return CDialogBar::OnCtlColor(pDC, pWnd, nCtlColor);
  }
}

int CKPaletteDialogBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialogBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}
