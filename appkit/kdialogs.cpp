#include "kdialogs.h"

#include <algorithm>

#include "conndoc.h"
#include "docfolder.h"
#include "eventlog.h"
#include "kcolors.h"

namespace {
kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{.dialogs = {{IDD_CANCLOSE,
                                      "Confirm Close of Screen That Has Dependent Screens",
                                      "MS Sans Serif",
                                      8,
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                      0,
                                      0,
                                      240,
                                      150,
                                      {{IDC_CANCLOSE_TEXT, "STATIC", "", SS_SUNKEN, 7, 7, 226, 36},
                                       {IDC_CANCLOSE_LIST, "LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP,
                                        7, 48, 226, 72},
                                       {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 64, 128, 50, 14},
                                       {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 126, 128, 50, 14}}},
                                     {IDD_EDITBTN,
                                      "",
                                      "MS Sans Serif",
                                      8,
                                      WS_POPUP | WS_BORDER | WS_VISIBLE,
                                      0,
                                      0,
                                      120,
                                      12,
                                      {{IDC_EDITBTN_EDIT, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, 0, 0, 108, 12},
                                       {IDC_EDITBTN_BUTTON, "BUTTON", "...", BS_PUSHBUTTON | WS_TABSTOP, 108, 0, 12, 12}}},
                                     {IDD_EDITFULL,
                                      "",
                                      "MS Sans Serif",
                                      8,
                                      WS_POPUP | WS_BORDER | WS_VISIBLE,
                                      0,
                                      0,
                                      120,
                                      12,
                                      {{IDC_EDITFULL_EDIT, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY, 0, 0, 120, 12}}}}});
}  // namespace

BEGIN_MESSAGE_MAP(CCanCloseDialog, CKPaletteDialog)
END_MESSAGE_MAP()

CCanCloseDialog::CCanCloseDialog(CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_CANCLOSE, pParent, pDocument) {}

void CCanCloseDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CANCLOSE_LIST, m_listPages);
  DDX_Text(pDX, IDC_CANCLOSE_TEXT, m_strMessage);
}

BOOL CCanCloseDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  if (CDocumentPage *page = GetDocument()) {
    m_strMessage = page->FormatPendingCloseMessage();
    UpdateData(FALSE);
    AddDependentPages(page, m_listPages);
  }
  return TRUE;
}

int CCanCloseDialog::AddDependentPages(CDocument *pDoc, CListBox &list) {
  if (!pDoc || !pDoc->IsKindOf(RUNTIME_CLASS(CDocumentFolder))) return 0;
  auto *folder = static_cast<CDocumentFolder *>(pDoc);
  int count = 0;
  POSITION pos = folder->GetFirstDocPagePosition();
  while (pos) {
    CDocumentPage *page = folder->GetNextDocumentPage(pos);
    if (!page || !page->IsKindOf(RUNTIME_CLASS(CDocumentFolder))) break;
    count += AddDependentPages(page, list);
  }
  list.AddString(folder->GetTypeAndTitle());
  return count + 1;
}

// ---- CCaretEdit ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCaretEdit, CEdit)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CCaretEdit::CCaretEdit() : m_nCaretHeight(0) {}

void CCaretEdit::OnSetFocus(CWnd *) {
  Default();
  {
    // One line of the control's text.
    CClientDC dc(this);
    CFont *font = GetFont();
    CFont *old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    m_nCaretHeight = tm.tmHeight;
    if (old) dc.SelectObject(old);
  }
  m_ptCaret = GetCaretPos();
  CreateSolidCaret(std::max(3, ::GetSystemMetrics(SM_CXBORDER)), m_nCaretHeight);
  SetCaretPos(m_ptCaret);
  ShowCaret();
}

void CCaretEdit::OnKillFocus(CWnd *) {
  Default();
  HideCaret();
  m_ptCaret = GetCaretPos();
  ::DestroyCaret();
}

// ---- CConnectionDialog ------------------------------------------------------

IMPLEMENT_DYNAMIC(CConnectionDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CConnectionDialog, CKPaletteDialog)
END_MESSAGE_MAP()

CConnectionDialog::CConnectionDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(nIDTemplate, pParent, pDocument) {}

CConnectionDocument *CConnectionDialog::GetConnectionDocument() const {
  CDocumentWndAware *doc = m_pDocument;
  return doc && IsValidObject(doc) && doc->IsKindOf(RUNTIME_CLASS(CConnectionDocument))
             ? static_cast<CConnectionDocument *>(doc)
             : nullptr;
}

CString CConnectionDialog::GetConnectionTitleString() const {
  CConnectionDocument *doc = GetConnectionDocument();
  return doc ? doc->GetTitleString() : CString();
}

void CConnectionDialog::DoDataExchange(CDataExchange *pDX) { CKPaletteDialog::DoDataExchange(pDX); }

// ---- CDoaDialog ---------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDoaDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CDoaDialog, CKPaletteDialog)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CDoaDialog::CDoaDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(nIDTemplate, pParent, pDocument), m_bAutoDelete(FALSE), m_bDoModal(FALSE) {}

INT_PTR CDoaDialog::DoModal() {
  m_bDoModal = TRUE;
  return CKPaletteDialog::DoModal();
}

BOOL CDoaDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  m_bAutoDelete = TRUE;
  return TRUE;
}

void CDoaDialog::OnActivate(UINT nState, CWnd *, BOOL) {
  Default();
  if (nState == WA_INACTIVE && !m_bDoModal && m_bAutoDelete) {
    m_bAutoDelete = FALSE;
    DestroyWindow();  // deletes this object
  }
}

BOOL CDoaDialog::DestroyWindow() {
  m_bAutoDelete = FALSE;
  return CKPaletteDialog::DestroyWindow();
}

void CDoaDialog::PostNcDestroy() {
  CKPaletteDialog::PostNcDestroy();
  if (!m_bDoModal) delete this;
}

void CDoaDialog::OnCancel() {
  if (m_bDoModal) CKPaletteDialog::OnCancel();
  else DestroyWindow();
}

void CDoaDialog::DoDataExchange(CDataExchange *pDX) { CKPaletteDialog::DoDataExchange(pDX); }

void CDoaDialog::OnSizeDetail(CListCtrl *pList, int cx, int cy) {
  if (!pList || !::IsWindow(pList->m_hWnd)) return;
  CRect r;
  pList->GetWindowRect(&r);
  ScreenToClient(&r);
  pList->MoveWindow(0, r.top, cx, cy - r.top, TRUE);
}

// ---- CKListDialog -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CKListDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CKListDialog, CKPaletteDialog)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

CKListDialog::CKListDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(nIDTemplate, pParent, pDocument), m_nIDTemplate(nIDTemplate), m_bDoModal(FALSE) {}

BOOL CKListDialog::Create(CWnd *pParent) { return CKPaletteDialog::Create(m_nIDTemplate, pParent); }

INT_PTR CKListDialog::DoModal() {
  m_bDoModal = TRUE;
  return CKPaletteDialog::DoModal();
}

void CKListDialog::DoDataExchange(CDataExchange *pDX) { CKPaletteDialog::DoDataExchange(pDX); }

void CKListDialog::PostNcDestroy() {
  CKPaletteDialog::PostNcDestroy();
  if (!m_bDoModal) delete this;
}

BOOL CKListDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  return TRUE;
}

int CKListDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CKPaletteDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

void CKListDialog::ResizeListCtrl() {
  if (!::IsWindow(m_listCtrl.m_hWnd)) return;
  CRect client, list;
  GetClientRect(&client);
  m_listCtrl.GetWindowRect(&list);
  ScreenToClient(&list);
  m_listCtrl.MoveWindow(client.left - 1, list.top, client.Width() + 2, client.bottom + 1 - list.top, TRUE);
}

void CKListDialog::OnSize(UINT, int, int) {
  Default();
  ResizeListCtrl();
}

void CKListDialog::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  Default();
  if (!lpwndpos || !::IsWindow(m_listCtrl.m_hWnd)) return;
  CRect win, list;
  GetWindowRect(&win);
  m_listCtrl.GetWindowRect(&list);
  int least = list.top - win.top + 60;
  if (lpwndpos->cy < least) lpwndpos->cy = least;
}

// ---- CEditBtnDialog -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEditBtnDialog, CDoaDialog)
BEGIN_MESSAGE_MAP(CEditBtnDialog, CDoaDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_EDITBTN_BUTTON, OnButtonDeb)
  ON_EN_CHANGE(IDC_EDITBTN_EDIT, OnChangeDebEdit)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CEditBtnDialog::CEditBtnDialog(CWnd *pParent, CRect rect, CString strText, UINT nCommand)
    : CDoaDialog(IDD_EDITBTN, pParent, nullptr), m_strText(strText), m_rect(rect), m_pParent(pParent),
      m_nCommand(nCommand) {}

BOOL CEditBtnDialog::Create() { return CDoaDialog::Create(IDD_EDITBTN, m_pParent); }

void CEditBtnDialog::DoDataExchange(CDataExchange *pDX) {
  CDoaDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDITBTN_EDIT, m_editDeb);
  DDX_Control(pDX, IDC_EDITBTN_BUTTON, m_btnDeb);
  DDX_Text(pDX, IDC_EDITBTN_EDIT, m_strText);
}

BOOL CEditBtnDialog::OnInitDialog() {
  CDoaDialog::OnInitDialog();
  MoveWindow(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), FALSE);
  m_editDeb.SetFocus();
  return FALSE;
}

void CEditBtnDialog::OnSize(UINT, int cx, int cy) {
  Default();
  if (!::IsWindow(m_editDeb.m_hWnd) || !::IsWindow(m_btnDeb.m_hWnd)) return;
  m_editDeb.MoveWindow(0, 0, cx - cy, cy, FALSE);
  m_btnDeb.MoveWindow(cx - cy + 1, 0, cy - 1, cy, FALSE);
}

void CEditBtnDialog::OnChangeDebEdit() { UpdateData(FALSE); }

void CEditBtnDialog::OnButtonDeb() {
  m_bAutoDelete = FALSE;
  ShowWindow(SW_HIDE);
  if (m_pParent) m_pParent->OnCmdMsg(m_nCommand, CN_COMMAND, nullptr, nullptr);
  DestroyWindow();
}

HBRUSH CEditBtnDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkColor(CKColors::GetShmemFreeCellColor(pDC));
    return CKColors::GetShmemFreeCellHBRUSH();
  }
  return CDoaDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- CEditFullDialog ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEditFullDialog, CDoaDialog)
BEGIN_MESSAGE_MAP(CEditFullDialog, CDoaDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CEditFullDialog::CEditFullDialog(CWnd *pParent, CRect rect, int nFitMode, CString strText)
    : CDoaDialog(IDD_EDITFULL, pParent, nullptr), m_strText(strText), m_rect(rect), m_pParent(pParent),
      m_nFitMode(nFitMode) {
  m_rect.bottom += 5;
}

BOOL CEditFullDialog::Create() { return CDoaDialog::Create(IDD_EDITFULL, m_pParent); }

void CEditFullDialog::DoDataExchange(CDataExchange *pDX) {
  CDoaDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDITFULL_EDIT, m_editFull);
  DDX_Text(pDX, IDC_EDITFULL_EDIT, m_strText);
}

BOOL CEditFullDialog::OnInitDialog() {
  CDoaDialog::OnInitDialog();
  if (!::IsWindow(m_editFull.m_hWnd)) return TRUE;
  if (m_nFitMode == 0) {
    CClientDC dc(this);
    CSize ext = dc.GetTextExtent(m_strText);
    if (ext.cx > m_rect.Width()) m_rect.right += ext.cx - m_rect.Width();
  }
  MoveWindow(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), FALSE);
  m_editFull.SetFocus();
  return FALSE;
}

void CEditFullDialog::OnSize(UINT, int cx, int cy) {
  Default();
  if (::IsWindow(m_editFull.m_hWnd)) m_editFull.MoveWindow(0, 0, cx, cy, FALSE);
}

HBRUSH CEditFullDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkColor(CKColors::GetNewGreyScaleLightColor(pDC));
    return CKColors::GetNewGreyScaleLightHBRUSH();
  }
  return CDoaDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
