// Printing: print information, the print dialog, the page loop of views,
// the application's printer settings and the print preview window.
#include <afxdlgs.h>
#include <afxpriv.h>
#include <afxwin.h>

#include <algorithm>

#include "kuser.h"

////////////////////////////////////////////////////////////////////////////
// CDC

int CDC::StartDoc(LPCSTR docName) {
  DOCINFO di{sizeof(DOCINFO), docName, nullptr, nullptr, 0};
  return StartDoc(&di);
}

////////////////////////////////////////////////////////////////////////////
// CPrintInfo

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

void CPrintInfo::SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = WORD(page); }
void CPrintInfo::SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = WORD(page); }
UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }
UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
UINT CPrintInfo::GetFromPage() const { return m_pPD->m_pd.nFromPage; }
UINT CPrintInfo::GetToPage() const { return m_pPD->m_pd.nToPage; }

////////////////////////////////////////////////////////////////////////////
// CPrintDialog

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd *parent) : CDialog(UINT(0), parent), m_pd{} {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0) | PD_RETURNDC;
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  PrintSettingsFree(m_pd.hDevMode);
  PrintSettingsFree(m_pd.hDevNames);
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  CWnd *owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_pd.hwndOwner = owner ? owner->m_hWnd : nullptr;
  if (m_pd.hDC) {
    ::DeleteDC(m_pd.hDC);
    m_pd.hDC = nullptr;
  }
  return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL ok = ::PrintDlgA(&m_pd);
  m_pd.Flags = (m_pd.Flags & ~DWORD(PD_RETURNDEFAULT)) | (flags & PD_RETURNDEFAULT);
  return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDC) ::DeleteDC(m_pd.hDC);
  auto *dn = static_cast<const DEVNAMES *>(m_pd.hDevNames);
  if (!dn) return m_pd.hDC = nullptr;
  const char *base = reinterpret_cast<const char *>(dn);
  m_pd.hDC = ::CreateDCA(base + dn->wDriverOffset, base + dn->wDeviceOffset, base + dn->wOutputOffset,
                         m_pd.hDevMode);
  return m_pd.hDC;
}

CString CPrintDialog::GetDeviceName() const {
  auto *dn = static_cast<const DEVNAMES *>(m_pd.hDevNames);
  return dn ? CString(reinterpret_cast<const char *>(dn) + dn->wDeviceOffset) : CString();
}

CString CPrintDialog::GetPortName() const {
  auto *dn = static_cast<const DEVNAMES *>(m_pd.hDevNames);
  return dn ? CString(reinterpret_cast<const char *>(dn) + dn->wOutputOffset) : CString();
}

////////////////////////////////////////////////////////////////////////////
// CWinApp

namespace {
void replaceBlock(HANDLE &slot, HANDLE from) {
  PrintSettingsFree(slot);
  slot = PrintSettingsCopy(from);
}
}  // namespace

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG *pd) {
  if (!pd) return FALSE;
  if (!m_hDevNames) {
    PRINTDLG defaults{};
    defaults.lStructSize = sizeof defaults;
    defaults.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlgA(&defaults)) return FALSE;
    m_hDevMode = defaults.hDevMode;
    m_hDevNames = defaults.hDevNames;
  }
  replaceBlock(pd->hDevMode, m_hDevMode);
  replaceBlock(pd->hDevNames, m_hDevNames);
  return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog *dlg) {
  if (!dlg) return IDCANCEL;
  GetPrinterDeviceDefaults(&dlg->m_pd);
  INT_PTR r = dlg->DoModal();
  if (r == IDOK) {
    // What the user chose is the setting of later jobs.
    replaceBlock(m_hDevMode, dlg->m_pd.hDevMode);
    replaceBlock(m_hDevNames, dlg->m_pd.hDevNames);
  }
  return r;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dlg(TRUE);
  DoPrintDialog(&dlg);
}

BOOL CWinApp::CreatePrinterDC(CDC &dc) {
  CPrintDialog dlg(FALSE);
  if (!GetPrinterDeviceDefaults(&dlg.m_pd)) return FALSE;
  HDC h = dlg.CreatePrinterDC();
  if (!h) return FALSE;
  dlg.m_pd.hDC = nullptr;
  return dc.Attach(h);
}

////////////////////////////////////////////////////////////////////////////
// CView

BOOL CView::OnPreparePrinting(CPrintInfo *info) { return DoPreparePrinting(info); }
void CView::OnBeginPrinting(CDC *, CPrintInfo *) {}
void CView::OnEndPrinting(CDC *, CPrintInfo *) {}
void CView::OnPrint(CDC *dc, CPrintInfo *) { OnDraw(dc); }

void CView::OnPrepareDC(CDC *, CPrintInfo *info) {
  // Without a known last page, the job stops after the first.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

BOOL CView::DoPreparePrinting(CPrintInfo *info) {
  if (!info) return FALSE;
  CWinApp *app = AfxGetApp();
  CPrintDialog *dlg = info->m_pPD;
  if (info->m_bPreview || info->m_bDirect) {
    if (!app || !app->GetPrinterDeviceDefaults(&dlg->m_pd)) return FALSE;
    if (!dlg->m_pd.hDC && !dlg->CreatePrinterDC()) return FALSE;
  } else {
    dlg->m_pd.nFromPage = WORD(info->GetMinPage());
    dlg->m_pd.nToPage = WORD(info->GetMaxPage());
    if (!app || app->DoPrintDialog(dlg) != IDOK) return FALSE;
    if (!dlg->m_pd.hDC && !dlg->CreatePrinterDC()) return FALSE;
  }
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG *msg = GetCurrentMessage();
  if (msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  HDC h = info.m_pPD->m_pd.hDC;
  if (!h) return;
  info.m_pPD->m_pd.hDC = nullptr;  // the job's DC from now
  CDC dc;
  dc.Attach(h);
  dc.m_bPrinting = TRUE;
  OnBeginPrinting(&dc, &info);
  UINT first = info.GetMinPage(), last = info.GetMaxPage();
  if (info.m_pPD->PrintRange()) {
    first = std::max<UINT>(first, info.GetFromPage());
    last = std::min<UINT>(last, info.GetToPage());
  }
  // No page: no job, no output.
  if (last >= 1 && first <= last) {
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFO di{sizeof(DOCINFO), title, nullptr, nullptr, 0};
    if (dc.StartDoc(&di) == SP_ERROR) {
      AfxMessageBox("The print job could not be started.", MB_OK | MB_ICONEXCLAMATION);
    } else {
      bool failed = false;
      for (UINT page = first; page <= last && info.m_bContinuePrinting; ++page) {
        info.m_nCurPage = page;
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        if (dc.StartPage() < 0) {
          failed = true;
          break;
        }
        OnPrint(&dc, &info);
        if (dc.EndPage() < 0) {
          failed = true;
          break;
        }
      }
      if (failed) dc.AbortDoc();
      else if (dc.EndDoc() < 0) AfxMessageBox("The print job could not be finished.", MB_OK | MB_ICONEXCLAMATION);
    }
  }
  OnEndPrinting(&dc, &info);
}

void CView::OnFilePrintPreview() {
  auto *info = new CPrintInfo;
  info->m_bPreview = TRUE;
  if (!OnPreparePrinting(info) || !info->m_pPD->m_pd.hDC) {
    delete info;
    return;
  }
  CFrameWnd *frame = GetParentFrame();
  if (!frame) {
    delete info;
    return;
  }
  HDC h = info->m_pPD->m_pd.hDC;
  info->m_pPD->m_pd.hDC = nullptr;
  auto *preview = new CPreviewView;
  preview->SetPrintView(this, info, h);
  OnBeginPrinting(&preview->m_dcPrint, info);
  // The preview takes the view's place in the frame until it closes.
  ::SetWindowLongPtrA(m_hWnd, GWLP_ID, LONG_PTR(AFX_IDW_PANE_LAST));
  ShowWindow(SW_HIDE);
  CRect r;
  frame->GetClientRect(&r);
  if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, frame, AFX_IDW_PANE_FIRST)) {
    delete preview;  // not a window: deleted here
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, LONG_PTR(AFX_IDW_PANE_FIRST));
    ShowWindow(SW_SHOW);
    return;
  }
  frame->SetActiveView(preview);
  frame->RecalcLayout();
  preview->SetCurrentPage(info->m_nCurPage);
}

void CView::OnEndPrintPreview(CDC *dc, CPrintInfo *info, POINT, CPreviewView *preview) {
  OnEndPrinting(dc, info);
  CFrameWnd *frame = GetParentFrame();
  if (preview && preview->m_hWnd) {
    ::SetWindowLongPtrA(preview->m_hWnd, GWLP_ID, 0);
    preview->ShowWindow(SW_HIDE);
    // Destroyed once the command that closes it has returned.
    ::PostMessageA(preview->m_hWnd, WM_CLOSE, 0, 0);
  }
  ::SetWindowLongPtrA(m_hWnd, GWLP_ID, LONG_PTR(AFX_IDW_PANE_FIRST));
  ShowWindow(SW_SHOW);
  if (frame) {
    frame->SetActiveView(this);
    frame->RecalcLayout();
  }
}

////////////////////////////////////////////////////////////////////////////
// CPreviewView

IMPLEMENT_DYNAMIC(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
END_MESSAGE_MAP()

namespace {
constexpr int kBarHeight = 28;
constexpr int kGap = 8;
struct ButtonDef {
  UINT id;
  const char *text;
};
constexpr ButtonDef kButtons[4] = {{AFX_ID_PREVIEW_PRINT, "&Print..."},
                                   {AFX_ID_PREVIEW_NEXT, "&Next Page"},
                                   {AFX_ID_PREVIEW_PREV, "Pre&v Page"},
                                   {AFX_ID_PREVIEW_CLOSE, "&Close"}};
}  // namespace

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
  delete m_pPreviewInfo;
  if (m_hPage) ::DeleteObject(m_hPage);
}

BOOL CPreviewView::SetPrintView(CView *printView, CPrintInfo *info, HDC printerDC) {
  m_pPrintView = printView;
  m_pPreviewInfo = info;
  m_dcPrint.Attach(printerDC);
  m_dcPrint.m_bPrinting = TRUE;
  return printView && info && printerDC;
}

int CPreviewView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  for (int i = 0; i < 4; ++i) {
    m_buttons[i] = ::CreateWindowExA(0, "BUTTON", kButtons[i].text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 80,
                                     kBarHeight - 6, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kButtons[i].id)),
                                     nullptr, nullptr);
    ::SendMessageA(m_buttons[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  LayoutButtons();
  return 0;
}

void CPreviewView::LayoutButtons() {
  int x = 4;
  for (HWND b : m_buttons) {
    if (!b) continue;
    ::MoveWindow(b, x, 3, 80, kBarHeight - 6, TRUE);
    x += 84;
  }
}

void CPreviewView::UpdateButtons() {
  UINT last = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 0;
  if (m_buttons[1]) ::EnableWindow(m_buttons[1], m_nCurrentPage < last);
  if (m_buttons[2]) ::EnableWindow(m_buttons[2], m_nCurrentPage > 1 && last >= 1);
}

void CPreviewView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  m_nPageShown = 0;  // drawn again at the new size
  Invalidate(TRUE);
}

BOOL CPreviewView::OnEraseBkgnd(CDC *) { return TRUE; }

void CPreviewView::SetCurrentPage(UINT page) {
  UINT last = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 0;
  m_nCurrentPage = std::max<UINT>(1, std::min<UINT>(page, std::max<UINT>(last, 1)));
  m_nPageShown = 0;
  UpdateButtons();
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

CRect CPreviewView::GetPageRect() const {
  CRect client;
  GetClientRect(&client);
  int horz = std::max(1, m_dcPrint.GetDeviceCaps(HORZRES)), vert = std::max(1, m_dcPrint.GetDeviceCaps(VERTRES));
  int availW = std::max(1, client.Width() - 2 * kGap), availH = std::max(1, client.Height() - kBarHeight - 2 * kGap);
  // The whole page, as large as fits, centred below the buttons.
  int w = availW, h = int(int64_t(availW) * vert / horz);
  if (h > availH) h = availH, w = int(int64_t(availH) * horz / vert);
  int left = client.left + (client.Width() - w) / 2, top = client.top + kBarHeight + kGap;
  return CRect(left, top, left + std::max(1, w), top + std::max(1, h));
}

void CPreviewView::OnDraw(CDC *dc) {
  CRect client;
  GetClientRect(&client);
  CBrush grey(::GetSysColor(COLOR_APPWORKSPACE));
  dc->FillRect(&client, &grey);
  UINT last = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 0;
  if (!m_pPrintView || last < 1) return;  // no page to show
  CRect page = GetPageRect();
  if (m_nPageShown != m_nCurrentPage || m_sizePage != page.Size()) {
    if (m_hPage) ::DeleteObject(m_hPage);
    m_hPage = ::CreateCompatibleBitmap(dc->m_hDC, page.Width(), page.Height());
    HDC mem = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(mem, m_hPage);
    RECT all{0, 0, page.Width(), page.Height()};
    ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    // The page as OnPrint draws it at the printer's metrics, scaled down.
    if (HDC h = kuser::createPreviewDC(m_dcPrint.m_hDC, m_hPage)) {
      CDC pageDC;
      pageDC.Attach(h);
      pageDC.m_bPrinting = TRUE;
      m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
      m_pPrintView->OnPrepareDC(&pageDC, m_pPreviewInfo);
      m_pPrintView->OnPrint(&pageDC, m_pPreviewInfo);
    }
    m_nPageShown = m_nCurrentPage;
    m_sizePage = page.Size();
  }
  HDC mem = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(mem, m_hPage);
  ::BitBlt(dc->m_hDC, page.left, page.top, page.Width(), page.Height(), mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  CBrush black(RGB(0, 0, 0));
  CRect frame = page;
  frame.InflateRect(1, 1);
  dc->FrameRect(&frame, &black);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1); }
void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnPreviewClose() {
  if (m_pPrintView) m_pPrintView->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint() {
  CView *view = m_pPrintView;
  OnPreviewClose();
  if (view && view->m_hWnd) ::PostMessageA(view->m_hWnd, WM_COMMAND, ID_FILE_PRINT, 0);
}
