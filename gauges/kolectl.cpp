// The gauge control base.
#include "kolectl.h"

#include <algorithm>
#include <cmath>

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"
#include "roundbtn.h"

namespace {
const char kSource[] = "KOLECTL";
const CPoint kUnset(-1, -1);
// A device context's handle as the platform prints a pointer (eight hex digits).
unsigned long hdcText(CDC *pdc) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pdc ? pdc->m_hDC : nullptr)); }
}  // namespace

IMPLEMENT_DYNAMIC(CKOleControl, COleControl)

int CKOleControl::m_nRefCount = 0;
CRITICAL_SECTION CKOleControl::m_csGDILock;
COLORREF CKOleControl::m_ColorRefMean = RGB(0, 0, 0);
const char *CKOleControl::pszDummyToolTipText = "Dummy Tool Tip Text";

BEGIN_MESSAGE_MAP(CKOleControl, COleControl)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CKOleControl, COleControl)
  DISP_FUNCTION(CKOleControl, "SetToolTipText", SetToolTipText, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CKOleControl, "SetShowToolTip", SetShowToolTip, VT_EMPTY, VTS_BOOL)
END_DISPATCH_MAP()

CKOleControl::CKOleControl()
    : m_dwStyle(0),
      m_bShowAlternateCursor(FALSE),
      m_ptLastMouseDown(kUnset),
      m_pTargetDC(nullptr),
      m_pMemBitmap(nullptr),
      m_pOldBitmap(nullptr),
      m_pOldMemPalette(nullptr),
      m_pOldTargetPalette(nullptr),
      m_pMemDC(nullptr),
      m_pPen(nullptr),
      m_pOldPen(nullptr),
      m_pBrush(nullptr),
      m_pOldBrush(nullptr),
      m_pOldFont(nullptr),
      m_bFontSelected(FALSE),
      m_bToolTipUsable(TRUE),
      m_bShowToolTip(TRUE) {
  if (++m_nRefCount == 1) InitializeCriticalSection(&m_csGDILock);
}

CKOleControl::~CKOleControl() {
  if (--m_nRefCount == 0) DeleteCriticalSection(&m_csGDILock);
}

BOOL CKOleControl::CanDoFatNHappy() {
  if (CKColors::IsLeanNMean() || !m_hWnd) return FALSE;
  CClientDC dc(this);
  return CKColors::IsKColorSupported(&dc);
}

void CKOleControl::SetStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle;
  OnStyleChanged();
}

void CKOleControl::SetToolTipText(const char *lpszText) {
  m_strToolTipText.Empty();
  if (lpszText) m_strToolTipText = lpszText;
  if (m_ToolTip.m_hWnd && AmbientUserMode()) {
    m_ToolTip.Activate(FALSE);
    m_ToolTip.UpdateMultiLineTipText(m_strToolTipText);
    m_ToolTip.Activate(m_bShowToolTip);
    SetModifiedFlag();
  }
}

void CKOleControl::SetShowToolTip(BOOL bShow) {
  m_bShowToolTip = bShow;
  if (m_ToolTip.m_hWnd && AmbientUserMode()) {
    m_ToolTip.Activate(m_bShowToolTip);
    SetModifiedFlag();
  }
}

HCURSOR CKOleControl::GetAlternateHCursor() { return CRoundBitmapButton::GetAlternateHCursor(); }
BOOL CKOleControl::IsFullPaletteSupported(CDC *pDC) { return CKColors::IsFullPaletteSupported(pDC); }
CPalette *CKOleControl::GetPalette() { return CKColors::GetPalette(); }
BOOL CKOleControl::IsLeanNMean() { return CKColors::IsLeanNMean(); }

BOOL CKOleControl::IsClick(const CPoint &point, const CPoint &down) {
  if (point == kUnset || down == kUnset) return FALSE;
  if (m_rgnHitTest.m_hObject && (!m_rgnHitTest.PtInRegion(point) || !m_rgnHitTest.PtInRegion(down))) return FALSE;
  CRect r(down, point);
  r.NormalizeRect();
  return r.Width() <= GetSystemMetrics(SM_CXDOUBLECLK) && r.Height() < GetSystemMetrics(SM_CYDOUBLECLK);
}

void CKOleControl::RelayEvent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_ToolTip.m_hWnd) return;
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = 0;
  msg.pt = {LOWORD(lParam), HIWORD(lParam)};
  m_ToolTip.RelayEvent(&msg);
}

BOOL CKOleControl::IsToolTipLive() {
  return m_bToolTipUsable && m_ToolTip.m_hWnd && m_bShowToolTip && !m_strToolTipText.IsEmpty() &&
         AmbientUserMode();
}

////////////////////////////////////////////////////////////////////////////
// Hit-test regions

namespace {
void orInto(CRgn &rgn, int l, int t, int r, int b) {
  if (!rgn.m_hObject) {
    rgn.CreateRectRgn(l, t, r, b);
    return;
  }
  CRgn part;
  part.CreateRectRgn(l, t, r, b);
  rgn.CombineRgn(&rgn, &part, RGN_OR);
}
}  // namespace

void CKOleControl::InitHitTestRgn(CRgn &rgn, CRgn &part) {
  if (!rgn.m_hObject) {
    rgn.CreateRectRgn(0, 0, 0, 0);
    rgn.CopyRgn(&part);
  } else {
    rgn.CombineRgn(&rgn, &part, RGN_OR);
  }
}

void CKOleControl::InitHitTestRgn(CRgn &rgn, const CRect &rect) { orInto(rgn, rect.left, rect.top, rect.right, rect.bottom); }

void CKOleControl::InitHitTestRgn(CRgn &rgn, CDC *pDC, CBitmap24 &mask, CRect place) {
  if (!mask.bmp() || !pDC) return;
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  CDC mem;
  CBitmap canvas;
  if (!mem.CreateCompatibleDC(pDC) || !canvas.CreateCompatibleBitmap(pDC, client.Width(), client.Height())) return;
  CBitmap *oldCanvas = mem.SelectObject(&canvas);
  {
    CKPaletteScope palette(&mem, pDC);
    mem.FillSolidRect(&client, RGB(255, 255, 255));
    if (!place.IsRectEmpty()) {
      CDC src;
      src.CreateCompatibleDC(pDC);
      CBitmap *old = src.SelectObject(&mask);
      mem.BitBlt(place.left, place.top, place.Width(), place.Height(), &src, 0, 0, SRCCOPY);
      src.SelectObject(old);
    }
    const int w = client.Width(), h = client.Height();
    for (int x = 0; x < w; ++x) {
      int open = -1;
      for (int y = 0; y < h; ++y) {
        bool black = mem.GetPixel(x, y) == RGB(0, 0, 0);
        if (open < 0) {
          if (black && y < h - 1) open = y;  // a run started on the bottom row adds nothing
        } else if (!black || y == h - 1) {
          orInto(rgn, x, open, x + 1, y + 1);  // the closing pixel belongs to the run
          open = -1;
        }
      }
    }
  }
  mem.SelectObject(oldCanvas);
}

////////////////////////////////////////////////////////////////////////////
// Artwork and drawing helpers

HBITMAP CKOleControl::LoadBitmap24(CBitmap24 *pBitmap, const char *lpszFile) {
  if (!pBitmap) return nullptr;
  pBitmap->unload();
  pBitmap->close();
  if (!lpszFile || !*lpszFile || !CKColors::IsKColorSupported(nullptr)) return nullptr;
  CClientDC dc(m_hWnd ? this : nullptr);
  CKPaletteScope palette(&dc);
  if (!pBitmap->load(lpszFile, nullptr)) return nullptr;
  return pBitmap->create(&dc, TRUE);
}

void CKOleControl::DrawBackgroundBitmap(CDC *pDC, const CRect &rect, int) {
  if (!pDC || !m_bmpBackground.GetSafeHBitmap(pDC)) return;
  BITMAP bm{};
  m_bmpBackground.GetBitmap(&bm);
  int x = std::max(0, (rect.Width() - int(bm.bmWidth)) / 2);
  int y = std::max(0, (rect.Height() - int(bm.bmHeight)) / 2);
  CDC src;
  if (!src.CreateCompatibleDC(pDC)) return;
  CBitmap *old = src.SelectObject(&m_bmpBackground);
  pDC->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &src, 0, 0, SRCCOPY);
  src.SelectObject(old);
}

void CKOleControl::DrawMaskedBitmap(CDC *pDC, const CRect &rect, CBitmap24 *pImage, CBitmap24 *pMask,
                                    BOOL bIntermediate) {
  if (!pDC || !pImage || !pMask || !pImage->bmp() || !pMask->bmp() || rect.IsRectEmpty()) return;
  CClientDC client(m_hWnd ? this : nullptr);
  const int w = rect.Width(), h = rect.Height();
  CDC work, image, mask;
  CBitmap workBmp;
  if (!work.CreateCompatibleDC(&client) || !image.CreateCompatibleDC(&client) || !mask.CreateCompatibleDC(&client) ||
      !workBmp.CreateCompatibleBitmap(&client, w, h))
    return;
  CBitmap *oldWork = work.SelectObject(&workBmp);
  CBitmap *oldImage = image.SelectObject(pImage);
  CBitmap *oldMask = mask.SelectObject(pMask);
  {
    CKPaletteScope p1(&work, &client), p2(&image, &client), p3(&mask, &client);
    work.BitBlt(0, 0, w, h, &mask, 0, 0, NOTSRCCOPY);
    work.BitBlt(0, 0, w, h, &image, 0, 0, SRCAND);
    if (!bIntermediate) {
      pDC->BitBlt(rect.left, rect.top, w, h, &mask, 0, 0, SRCAND);
      pDC->BitBlt(rect.left, rect.top, w, h, &work, 0, 0, SRCPAINT);
    } else {
      CDC step;
      CBitmap stepBmp;
      if (step.CreateCompatibleDC(&client) && stepBmp.CreateCompatibleBitmap(&client, w, h)) {
        CBitmap *oldStep = step.SelectObject(&stepBmp);
        {
          CKPaletteScope p4(&step, &client);
          step.BitBlt(0, 0, w, h, pDC, rect.left, rect.top, SRCCOPY);
          step.BitBlt(0, 0, w, h, &mask, 0, 0, SRCAND);
          step.BitBlt(0, 0, w, h, &work, 0, 0, SRCPAINT);
          pDC->BitBlt(rect.left, rect.top, w, h, &step, 0, 0, SRCCOPY);
        }
        step.SelectObject(oldStep);
      }
    }
  }
  mask.SelectObject(oldMask);
  image.SelectObject(oldImage);
  work.SelectObject(oldWork);
}

void CKOleControl::DrawMeanLine(CDC *pDC, const CPoint &from, const CPoint &to) {
  DrawWithPen(pDC, from, to, PS_SOLID, 1, m_ColorRefMean, "Unable to create Pen in CKOleControl::DrawMeanLine!");
}

void CKOleControl::DrawLine(CDC *pDC, CPoint &from, CPoint &to, COLORREF color, int nPenStyle, int nWidth) {
  DrawWithPen(pDC, from, to, nPenStyle, nWidth, color, "Unable to create Pen in CKOleControl::DrawLine!");
}

void CKOleControl::DrawWithPen(CDC *pDC, const CPoint &from, const CPoint &to, int nPenStyle, int nWidth,
                               COLORREF color, const char *lpszFailure) {
  if (!pDC) return;
  CPen pen;
  CPen *old = nullptr;
  if (pen.CreatePen(nPenStyle, nWidth, color))
    old = pDC->SelectObject(&pen);
  else
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "%s", lpszFailure);
  pDC->MoveTo(from);
  pDC->LineTo(to);
  if (old) pDC->SelectObject(old);
}

////////////////////////////////////////////////////////////////////////////
// Off-screen painting

void CKOleControl::BeginDraw(CDC *pdc, const CRect &rcBounds, const CRect &, BOOL bFill) {
  EnterCriticalSection(&m_csGDILock);
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "BeginDraw(), HDC 0x%08lX, TT-Text %.20s",
                               hdcText(pdc), static_cast<LPCSTR>(m_strToolTipText));
  m_pTargetDC = pdc;
  m_pMemBitmap = new CBitmap;
  m_pMemBitmap->CreateCompatibleBitmap(pdc, rcBounds.Width(), rcBounds.Height());
  m_pMemDC = new CDC;
  m_pMemDC->CreateCompatibleDC(pdc);
  m_pOldBitmap = m_pMemDC->SelectObject(m_pMemBitmap);
  if (CKColors::IsKColorSupported(pdc) && CKColors::IsKPaletteNeeded(pdc)) {
    m_pOldTargetPalette = pdc->SelectPalette(CKColors::GetPalette(), FALSE);
    m_pOldMemPalette = m_pMemDC->SelectPalette(CKColors::GetPalette(), FALSE);
  }
  if (bFill)
    m_pMemDC->FillSolidRect(&rcBounds, CKColors::GetDialogFaceColor(pdc));
  else
    m_pMemDC->BitBlt(rcBounds.left, rcBounds.top, rcBounds.Width(), rcBounds.Height(), pdc, 0, 0, SRCCOPY);
  m_pBrush = new CBrush;
  m_pBrush->CreateSolidBrush(CKColors::GetWindowColor(pdc));
  m_pPen = new CPen;
  m_pPen->CreatePen(PS_SOLID, 1, CKColors::GetWindowFrameColor(pdc));
  m_pOldBrush = m_pMemDC->SelectObject(m_pBrush);
  m_pOldPen = m_pMemDC->SelectObject(m_pPen);
  if (m_hWnd) {
    HWND parent = ::GetParent(m_hWnd);
    HFONT font = parent ? reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0)) : nullptr;
    if (font) {
      m_pOldFont = m_pMemDC->SelectObject(CFont::FromHandle(font));
      m_bFontSelected = TRUE;
    }
  }
}

void CKOleControl::EndDraw(CDC *pdc, const CRect &rcBounds, const CRect &) {
  if (m_pMemDC) {
    if (m_bFontSelected) {
      m_pMemDC->SelectObject(m_pOldFont);
      m_bFontSelected = FALSE;
    }
    m_pMemDC->SelectObject(m_pOldBrush);
    m_pMemDC->SelectObject(m_pOldPen);
    delete m_pBrush;
    delete m_pPen;
    m_pBrush = nullptr, m_pPen = nullptr, m_pOldBrush = nullptr, m_pOldPen = nullptr, m_pOldFont = nullptr;
    pdc->BitBlt(rcBounds.left, rcBounds.top, rcBounds.Width(), rcBounds.Height(), m_pMemDC, 0, 0, SRCCOPY);
    if (CKColors::IsKColorSupported(pdc) && CKColors::IsKPaletteNeeded(pdc)) {
      if (m_pOldMemPalette) m_pMemDC->SelectPalette(m_pOldMemPalette, FALSE);
      if (m_pOldTargetPalette) pdc->SelectPalette(m_pOldTargetPalette, FALSE);
    }
    m_pOldMemPalette = m_pOldTargetPalette = nullptr;
    m_pMemDC->SelectObject(m_pOldBitmap);
    delete m_pMemBitmap;
    delete m_pMemDC;
    m_pMemBitmap = nullptr, m_pMemDC = nullptr, m_pOldBitmap = nullptr;
  }
  m_pTargetDC = nullptr;
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kSource, __LINE__, "EndDraw(), HDC 0x%08lX, TT-Text %.20s",
                               hdcText(pdc), static_cast<LPCSTR>(m_strToolTipText));
  LeaveCriticalSection(&m_csGDILock);
}

////////////////////////////////////////////////////////////////////////////
// Messages

BOOL CKOleControl::PreCreateWindow(CREATESTRUCT &cs) {
  BOOL ok = COleControl::PreCreateWindow(cs);
  cs.style &= ~WS_CLIPSIBLINGS;
  return ok;
}

int CKOleControl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (COleControl::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Unable to create ToolTip Ctrl in CKOleControl::OnCreate!");
    m_bToolTipUsable = FALSE;
  } else if (!m_ToolTip.AddTool(this, pszDummyToolTipText)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Unable to add tip to ToolTip Ctrl in CKOleControl::OnCreate!");
    m_bToolTipUsable = FALSE;
  } else {
    m_ToolTip.UpdateMultiLineTipText(m_strToolTipText);
    m_ToolTip.Activate(m_bShowToolTip);
  }
  return 0;
}

void CKOleControl::OnLButtonDown(UINT nFlags, CPoint point) {
  m_ptLastMouseDown = point;
  if (IsToolTipLive()) RelayEvent(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CKOleControl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (IsClick(point, m_ptLastMouseDown)) FireClickEvent();
  if (IsToolTipLive()) RelayEvent(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
}

void CKOleControl::OnLButtonDblClk(UINT, CPoint point) {
  if (IsClick(point, m_ptLastMouseDown)) {
    FireDblClickEvent();
    m_ptLastMouseDown = kUnset;
  }
}

void CKOleControl::OnMouseMove(UINT nFlags, CPoint point) {
  COleControl::OnMouseMove(nFlags, point);
  if (IsToolTipLive()) RelayEvent(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}

BOOL CKOleControl::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (m_rgnHitTest.m_hObject) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (!m_rgnHitTest.PtInRegion(pt)) return COleControl::OnSetCursor(pWnd, nHitTest, message);
  }
  if (message != 0 && m_bShowAlternateCursor && GetAlternateHCursor()) {
    ::SetCursor(GetAlternateHCursor());
    return TRUE;
  }
  return COleControl::OnSetCursor(pWnd, nHitTest, message);
}

void CKOleControl::OnPaletteChanged(CWnd *pFocusWnd) {
  CClientDC dc(this);
  if (!CKColors::IsKColorSupported(&dc) || (pFocusWnd && pFocusWnd->m_hWnd == m_hWnd)) return;
  CKPaletteScope palette(&dc);
  if (dc.RealizePalette() > 0) InvalidateControl();
}

BOOL CKOleControl::OnQueryNewPalette() {
  CClientDC dc(this);
  if (!CKColors::IsKPaletteNeeded(&dc)) return COleControl::OnQueryNewPalette();
  CKPaletteScope palette(&dc);
  UINT changed = dc.RealizePalette();
  if (changed > 0) Invalidate(TRUE);
  return changed > 0;
}

////////////////////////////////////////////////////////////////////////////
// Value texts

CString getValue(double value, double min, double max) {
  double v = std::min(value, max);
  v = std::max(v, min);
  double a = std::fabs(v);
  CString s;
  if (a > 1e20)
    s = "<high value>";
  else if (a >= 10)
    s.Format("%1.0f", v);
  else if (a >= 1)
    s.Format("%1.1f", v);
  else if (a >= 0.01)
    s.Format("%1.2f", v);
  else
    s = "0";
  return s;
}

CString getMinValue(double value, double min) { return getValue(value, min, 1e20); }
CString getMaxValue(double value, double max) { return getValue(value, -1e20, max); }
