// Palette-aware windows.
#include "palaware.h"

#include <afxcmn.h>

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"

////////////////////////////////////////////////////////////////////////////
// The mix-in

BOOL CKPaletteAwareness::OnEraseBkgndInternal(CWnd *pWnd, CDC *pDC) {
  CClientDC client(pWnd);
  if (!CKColors::IsKColorSupported(&client) || !pDC) return FALSE;
  CKPaletteScope palette(pDC, &client);
  CRect r;
  pWnd->GetClientRect(&r);
  pDC->FillSolidRect(&r, CKColors::GetDialogFaceColor(&client));
  return TRUE;
}

BOOL CKPaletteAwareness::OnPaletteChangedInternal(CWnd *pWnd, CWnd *pFocusWnd) {
  CClientDC client(pWnd);
  if (!CKColors::IsKColorSupported(&client)) return FALSE;
  if (pFocusWnd && pFocusWnd->m_hWnd == pWnd->m_hWnd) return TRUE;
  CKPaletteScope palette(&client);
  if (client.RealizePalette() > 0) pWnd->Invalidate(TRUE);
  return TRUE;
}

int CKPaletteAwareness::OnQueryNewPaletteInternal(CWnd *pWnd) {
  if (!CKColors::GetPalette()->m_hObject) return -1;
  CClientDC client(pWnd);
  if (!CKColors::IsKPaletteNeeded(&client)) return 0;
  CKPaletteScope palette(&client);
  int realized = int(client.RealizePalette());
  if (realized > 0) pWnd->Invalidate(TRUE);
  return realized;
}

HBRUSH KApplyControlColors(CDC *pDC, CDC *pClientDC, UINT nCtlColor, BOOL bEditAsWindow) {
  if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);  // stays selected
  switch (nCtlColor) {
    case CTLCOLOR_EDIT:
      if (!bEditAsWindow) {
        pDC->SetTextColor(CKColors::GetWindowTextColor(pClientDC));
        pDC->SetBkColor(CKColors::GetEdtWindowColor(pClientDC));
        return CKColors::GetEdtWindowHBRUSH();
      }
      [[fallthrough]];
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_DLG:
      pDC->SetTextColor(CKColors::GetWindowTextColor(pClientDC));
      pDC->SetBkColor(CKColors::GetWindowColor(pClientDC));
      return CKColors::GetWindowHBRUSH();
    case CTLCOLOR_BTN:
      pDC->SetTextColor(CKColors::GetBtnTextColor(pClientDC));
      pDC->SetBkColor(CKColors::GetBtnFaceColor(pClientDC));
      return CKColors::GetBtnFaceHBRUSH();
    case CTLCOLOR_STATIC:
      pDC->SetTextColor(CKColors::GetBtnTextColor(pClientDC));
      pDC->SetBkColor(CKColors::GetDialogFaceColor(pClientDC));
      return CKColors::GetDlgFaceHBRUSH();
    default:  // message boxes and scroll bars
      return nullptr;
  }
}

HBRUSH CKPaletteAwareness::OnCtlColorInternal(CWnd *pWnd, CDC *pDC, CWnd *, UINT nCtlColor) {
  CClientDC client(pWnd);
  if (!CKColors::IsKColorSupported(&client) || !pDC) return nullptr;
  return KApplyControlColors(pDC, &client, nCtlColor, FALSE);
}

BOOL KIsTreeControl(CWnd *pWnd) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  if (pWnd->IsKindOf(RUNTIME_CLASS(CTreeCtrl))) return TRUE;
  char cls[64] = {0};
  ::GetClassNameA(pWnd->m_hWnd, cls, sizeof cls);
  return lstrcmpiA(cls, WC_TREEVIEWA) == 0;
}

////////////////////////////////////////////////////////////////////////////
// Property pages and sheets

IMPLEMENT_DYNCREATE(CKPalettePropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKPalettePropertyPage, CPropertyPage)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CKPalettePropertyPage::CKPalettePropertyPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}

void CKPalettePropertyPage::DoDataExchange(CDataExchange *) {}

HBRUSH CKPalettePropertyPage::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (HBRUSH brush = OnCtlColorInternal(this, pDC, pWnd, nCtlColor)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CKPalettePropertyPage::OnEraseBkgnd(CDC *pDC) {
  return OnEraseBkgndInternal(this, pDC) || CPropertyPage::OnEraseBkgnd(pDC);
}

IMPLEMENT_DYNAMIC(CKPalettePropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CKPalettePropertySheet, CPropertySheet)
  ON_WM_ERASEBKGND()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_CREATE()
END_MESSAGE_MAP()

CKPalettePropertySheet::CKPalettePropertySheet(UINT nIDCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}
CKPalettePropertySheet::CKPalettePropertySheet(const char *pszCaption, CWnd *pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

BOOL CKPalettePropertySheet::OnEraseBkgnd(CDC *pDC) {
  return OnEraseBkgndInternal(this, pDC) || CPropertySheet::OnEraseBkgnd(pDC);
}

void CKPalettePropertySheet::OnPaletteChanged(CWnd *pFocusWnd) {
  if (!OnPaletteChangedInternal(this, pFocusWnd)) CPropertySheet::OnPaletteChanged(pFocusWnd);
}

BOOL CKPalettePropertySheet::OnQueryNewPalette() {
  int realized = OnQueryNewPaletteInternal(this);
  if (realized == -1) return CPropertySheet::OnQueryNewPalette();
  return realized > 0;
}

int CKPalettePropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CPropertySheet::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

////////////////////////////////////////////////////////////////////////////
// The MDI client area

BEGIN_MESSAGE_MAP(CKPaletteMDIClientWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

BOOL CKPaletteMDIClientWnd::PreCreateWindow(CREATESTRUCT &cs) {
  BOOL ok = CWnd::PreCreateWindow(cs);
  cs.dwExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  return ok;
}

int CKPaletteMDIClientWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  ResetScrollBars();
  return 0;
}

void CKPaletteMDIClientWnd::ResetScrollBars() {
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, bar, &si);
    si.fMask = SIF_ALL;
    si.nMin = si.nMax = 0;
    si.nPage = 0;
    si.nPos = si.nTrackPos = 0;
    ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
  }
}

BOOL CKPaletteMDIClientWnd::OnEraseBkgnd(CDC *pDC) {
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, "kpalmdcl", __LINE__, "CKPaletteMDIClientWnd::OnEraseBkgnd");
  CKPaletteScope palette(pDC);
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, CKColors::GetSplitterWindowBorderColor(pDC));
  return TRUE;
}

void CKPaletteMDIClientWnd::OnPaint() { CPaintDC dc(this); }

void CKPaletteMDIClientWnd::OnPaletteChanged(CWnd *pFocusWnd) {
  CWnd::OnPaletteChanged(pFocusWnd);
  Invalidate(TRUE);
}

////////////////////////////////////////////////////////////////////////////
// Statics and elliptic buttons

BEGIN_MESSAGE_MAP(CKStatic, CStatic)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CKStatic::CKStatic() : m_crText(GetSysColor(COLOR_WINDOWTEXT)) {}

BOOL CKStatic::OnEraseBkgnd(CDC *) { return TRUE; }

HBRUSH CKStatic::CtlColor(CDC *, UINT) { return HBRUSH(GetStockObject(NULL_BRUSH)); }

void CKStatic::OnPaint() {
  CPaintDC dc(this);
  HFONT font = HFONT(SendMessage(WM_GETFONT));
  CFont *oldFont = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
  CString text;
  GetWindowText(text);
  CRect r;
  GetClientRect(&r);
  DWORD type = GetStyle() & SS_TYPEMASK;
  UINT format = DT_WORDBREAK | (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  COLORREF oldColor = dc.SetTextColor(m_crText);
  dc.DrawText(text, &r, format);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  if (oldFont) dc.SelectObject(oldFont);
}

BEGIN_MESSAGE_MAP(CKPaletteButton, CButton)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

HBRUSH CKPaletteButton::CtlColor(CDC *, UINT) { return nullptr; }
BOOL CKPaletteButton::OnEraseBkgnd(CDC *pDC) { return CButton::OnEraseBkgnd(pDC); }
void CKPaletteButton::OnLButtonDown(UINT nFlags, CPoint point) { CButton::OnLButtonDown(nFlags, point); }
void CKPaletteButton::OnLButtonUp(UINT nFlags, CPoint point) { CButton::OnLButtonUp(nFlags, point); }

void CKPaletteButton::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.Ellipse(&r);
}
