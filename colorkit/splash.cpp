// The start-up splash.
#include "splash.h"

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"

namespace {
constexpr UINT_PTR kTimerId = 1;

// Template 725: pop-up, visible, modal frame, no caption, no controls.
kuser::Resources s_resources(kuser::thisModule(),
                             kuser::ResourceTable{.dialogs = {{IDD_KSPLASH, "", "MS Sans Serif", 8,
                                                               WS_POPUP | WS_VISIBLE | DS_MODALFRAME, 0, 0, 188, 98,
                                                               {}}}});
}  // namespace

BEGIN_MESSAGE_MAP(CKSplashDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_CREATE()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CKSplashDialog::CKSplashDialog(CWnd *pParent, const char *lpszBitmap, long lTimeout)
    : CDialog(IDD_KSPLASH, pParent),
      m_strBitmap(lpszBitmap ? lpszBitmap : ""),
      m_lTimeout(lTimeout),
      m_nWidth(0),
      m_nHeight(0) {}

CKSplashDialog::~CKSplashDialog() {
  m_bitmap.unload();
  m_bitmap.close();
}

int CKSplashDialog::Display(CWnd *pParent) {
  m_pParentWnd = pParent;
  if (m_lTimeout) return int(DoModal());
  return Create(IDD_KSPLASH, pParent);
}

void CKSplashDialog::DoDataExchange(CDataExchange *) {}

int CKSplashDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  _SetBitmap(m_strBitmap);
  return 0;
}

HBITMAP CKSplashDialog::_SetBitmap(const char *lpszBitmap) {
  try {
    CClientDC dc(this);
    m_bitmap.unload();
    m_bitmap.close();
    if (lpszBitmap && *lpszBitmap) {
      CKPaletteScope palette(&dc);
      if (m_bitmap.load(lpszBitmap)) m_bitmap.create(&dc, TRUE);
    }
    BITMAP bm{};
    if (m_bitmap.m_hObject && m_bitmap.GetBitmap(&bm)) {
      m_nWidth = bm.bmWidth;
      m_nHeight = bm.bmHeight;
    }
    return m_bitmap.bmp();
  } catch (CException *e) {
    e->Delete();
  } catch (...) {
  }
  CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, "k_splash", __LINE__, "Caught Exception in SetBitmap(%s)!",
                               lpszBitmap ? lpszBitmap : "");
  return nullptr;
}

HBITMAP CKSplashDialog::SetBitmap(const char *lpszBitmap) {
  m_strBitmap = lpszBitmap ? lpszBitmap : "";
  return _SetBitmap(m_strBitmap);
}

BOOL CKSplashDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ScaleWindow();
  if (m_lTimeout) SetTimer(kTimerId, UINT(m_lTimeout));
  return TRUE;
}

void CKSplashDialog::ScaleWindow() {
  if (m_bitmap.m_hObject && m_nWidth > 0)
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(GetDesktopWindow());
}

void CKSplashDialog::OnPaint() {
  CPaintDC dc(this);
  if (!m_bitmap.m_hObject) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(&dc)) return;
  CKPaletteScope palette(&dc);
  CBitmap *old = mem.SelectObject(&m_bitmap);
  dc.BitBlt(0, 0, m_nWidth, m_nHeight, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}

void CKSplashDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerId) return CDialog::OnTimer(nIDEvent);
  KillTimer(kTimerId);
  EndDialog(IDOK);
}

BOOL CKSplashDialog::RealizeSharedPalette() {
  CClientDC dc(this);
  CKPaletteScope palette(&dc);
  BOOL changed = dc.RealizePalette() > 0;
  if (changed) Invalidate(TRUE);
  return changed;
}

BOOL CKSplashDialog::OnQueryNewPalette() {
  CClientDC dc(this);
  if (!CKColors::IsKPaletteNeeded(&dc)) return CDialog::OnQueryNewPalette();
  return RealizeSharedPalette();
}

void CKSplashDialog::OnPaletteChanged(CWnd *pFocusWnd) {
  CClientDC dc(this);
  if (!CKColors::IsKPaletteNeeded(&dc)) return CDialog::OnPaletteChanged(pFocusWnd);
  if (!pFocusWnd || pFocusWnd->m_hWnd != m_hWnd) RealizeSharedPalette();
}

void CKSplashDialog::OnClose() {
  ShowWindow(SW_HIDE);
  CDialog::OnClose();
}
