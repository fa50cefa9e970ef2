// The round bitmap button.
#include "roundbtn.h"

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"

IMPLEMENT_DYNAMIC(CRoundBitmapButton, CButton)

// The module's cursor: a hand, drawn by the artwork generator.
static kuser::Resources s_resources(kuser::thisModule(),
                                    kuser::ResourceTable{.cursors = {{IDC_KHAND_CURSOR, "khand.png", IDC_HAND, 7, 1}}});

HCURSOR CRoundBitmapButton::m_hAlternateCursor = nullptr;

namespace {
const char kSource[] = "btn_rbmp";

CSize sizeOf(CBitmap24 &bmp) {
  BITMAP bm{};
  if (!bmp.m_hObject || !bmp.GetBitmap(&bm)) return CSize(0, 0);
  return CSize(bm.bmWidth, bm.bmHeight);
}
}  // namespace

BEGIN_MESSAGE_MAP(CRoundBitmapButton, CButton)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

CRoundBitmapButton::CRoundBitmapButton() : m_bRgnSet(FALSE), m_bShowAlternateCursor(FALSE) {}

CRoundBitmapButton::~CRoundBitmapButton() {
  for (CBitmap24 *bmp : {&m_bmpUp, &m_bmpDown, &m_bmpFocus, &m_bmpDisabled, &m_bmpMask}) {
    bmp->unload();
    bmp->close();
  }
  m_rgnHitTest.DeleteObject();
}

HCURSOR CRoundBitmapButton::GetAlternateHCursor() {
  if (!m_hAlternateCursor)
    m_hAlternateCursor = ::LoadCursor(AfxModuleFromAddress(&m_hAlternateCursor), MAKEINTRESOURCE(IDC_KHAND_CURSOR));
  return m_hAlternateCursor;
}

BOOL CRoundBitmapButton::LoadBitmaps(const char *lpszUp, const char *lpszDown, const char *lpszFocus,
                                     const char *lpszDisabled, const char *lpszMask) {
  ResetHitTestRgn();
  CBitmap24 *bitmaps[] = {&m_bmpUp, &m_bmpDown, &m_bmpFocus, &m_bmpDisabled, &m_bmpMask};
  CString *names[] = {&m_strUp, &m_strDown, &m_strFocus, &m_strDisabled, &m_strMask};
  const char *given[] = {lpszUp, lpszDown, lpszFocus, lpszDisabled, lpszMask};
  for (CBitmap24 *bmp : bitmaps) {
    bmp->unload();
    bmp->close();
  }
  CClientDC dc(m_hWnd ? this : nullptr);
  BOOL ok = TRUE;
  {
    CKPaletteScope palette(&dc);
    for (int i = 0; i < 5; ++i) {
      *names[i] = given[i] ? given[i] : "";
      if (names[i]->IsEmpty() || !bitmaps[i]->load(*names[i], nullptr) || !bitmaps[i]->create(&dc, TRUE)) ok = FALSE;
    }
  }
  return ok;
}

void CRoundBitmapButton::SizeToContent() {
  CSize size = sizeOf(m_bmpUp);
  if (m_hWnd && size.cx > 0)
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

CRect CRoundBitmapButton::MaskPlacement(const CRect &rcClient) const {
  CSize mask = sizeOf(const_cast<CBitmap24 &>(m_bmpMask));
  CRect r = rcClient;
  if (mask.cx < rcClient.Width()) {
    r.left = rcClient.left + (rcClient.Width() - mask.cx) / 2;
    r.right = r.left + mask.cx;
  }
  if (mask.cy < rcClient.Height()) {
    r.top = rcClient.top + (rcClient.Height() - mask.cy) / 2;
    r.bottom = r.top + mask.cy;
  }
  return r;
}

void CRoundBitmapButton::ResetHitTestRgn() {
  if (m_hWnd) SetWindowRgn(nullptr, FALSE);
  m_rgnHitTest.DeleteObject();
  m_bRgnSet = FALSE;
}

void CRoundBitmapButton::InitHitTestRgn(CDC *pDC) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Attempt to InitHitTestRgn() with invalid hWnd!");
    return;
  }
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  CDC mem;
  CBitmap canvas;
  if (!mem.CreateCompatibleDC(pDC) || !canvas.CreateCompatibleBitmap(pDC, client.Width(), client.Height())) return;
  CBitmap *oldCanvas = mem.SelectObject(&canvas);
  {
    CKPaletteScope palette(&mem);
    mem.FillSolidRect(&client, RGB(255, 255, 255));
    if (m_bmpMask.m_hObject) {
      CDC src;
      src.CreateCompatibleDC(pDC);
      CBitmap *old = src.SelectObject(&m_bmpMask);
      CRect r = MaskPlacement(client);
      mem.BitBlt(r.left, r.top, r.Width(), r.Height(), &src, 0, 0, SRCCOPY);
      src.SelectObject(old);
    }
    // One rectangle a pixel wide for every vertical run of black.
    m_rgnHitTest.DeleteObject();
    m_rgnHitTest.CreateRectRgn(0, 0, 0, 0);
    for (int x = 0; x < client.Width(); ++x) {
      for (int y = 0; y < client.Height();) {
        if (mem.GetPixel(x, y) != RGB(0, 0, 0)) {
          ++y;
          continue;
        }
        int start = y;
        while (y < client.Height() && mem.GetPixel(x, y) == RGB(0, 0, 0)) ++y;
        CRgn run;
        run.CreateRectRgn(x, start, x + 1, y);
        m_rgnHitTest.CombineRgn(&m_rgnHitTest, &run, RGN_OR);
      }
    }
  }
  mem.SelectObject(oldCanvas);
  CRect box;
  if (m_rgnHitTest.GetRgnBox(&box) != NULLREGION && !box.IsRectEmpty()) {
    SetWindowRgn(HRGN(m_rgnHitTest.Detach()), FALSE);  // the window owns it now
    m_bRgnSet = TRUE;
  } else {
    m_rgnHitTest.DeleteObject();
  }
}

void CRoundBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC *dc = CDC::FromHandle(dis->hDC);
  CRect client;
  GetClientRect(&client);
  if (m_bmpUp.m_hObject && m_bmpDown.m_hObject && m_bmpFocus.m_hObject && m_bmpDisabled.m_hObject &&
      m_bmpMask.m_hObject) {
    CBitmap24 *image = &m_bmpUp;
    if ((dis->itemState & ODS_SELECTED) && m_bmpDown.m_hObject)
      image = &m_bmpDown;
    else if (dis->itemState & ODS_FOCUS)
      image = &m_bmpFocus;
    else if (dis->itemState & ODS_DISABLED)
      image = &m_bmpDisabled;
    CRect r = MaskPlacement(client);
    CSize mask = sizeOf(m_bmpMask);
    CDC work, shape, src;
    CBitmap workBmp, shapeBmp;
    if (work.CreateCompatibleDC(dc) && shape.CreateCompatibleDC(dc) && src.CreateCompatibleDC(dc) &&
        workBmp.CreateCompatibleBitmap(dc, mask.cx, mask.cy) && shapeBmp.CreateCompatibleBitmap(dc, mask.cx, mask.cy)) {
      CBitmap *oldWork = work.SelectObject(&workBmp);
      CBitmap *oldShape = shape.SelectObject(&shapeBmp);
      {
        CKPaletteScope palette(&work);
        // Background under the button, with the button's shape made black.
        work.BitBlt(0, 0, mask.cx, mask.cy, dc, r.left, r.top, SRCCOPY);
        CBitmap *oldSrc = src.SelectObject(&m_bmpMask);
        work.BitBlt(0, 0, mask.cx, mask.cy, &src, 0, 0, SRCAND);
        // The image inside the shape, black outside it.
        shape.BitBlt(0, 0, mask.cx, mask.cy, &src, 0, 0, NOTSRCCOPY);
        src.SelectObject(image);
        shape.BitBlt(0, 0, mask.cx, mask.cy, &src, 0, 0, SRCAND);
        src.SelectObject(oldSrc);
        work.BitBlt(0, 0, mask.cx, mask.cy, &shape, 0, 0, SRCPAINT);
        dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &work, 0, 0, SRCCOPY);
      }
      shape.SelectObject(oldShape);
      work.SelectObject(oldWork);
    }
  }

  CString caption;
  GetWindowText(caption);
  if (caption.IsEmpty()) return;
  DWORD style = GetStyle();
  UINT format;
  if (style & BS_MULTILINE) {
    format = DT_WORDBREAK;
  } else {
    format = DT_SINGLELINE;
    if (style & BS_TOP)
      format |= DT_TOP;
    else if (style & BS_BOTTOM)
      format |= DT_BOTTOM;
    else
      format |= DT_VCENTER;
  }
  if (style & BS_LEFT)
    format |= DT_LEFT;
  else if (style & BS_RIGHT)
    format |= DT_RIGHT;
  else
    format |= DT_CENTER;
  int oldMode = dc->SetBkMode(TRANSPARENT);
  HFONT font = HFONT(SendMessage(WM_GETFONT));
  CFont *oldFont = font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
  COLORREF oldColor = 0;
  bool grey = (dis->itemState & ODS_DISABLED) && !(style & BS_FLAT);
  if (grey) oldColor = dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  CRect text = client;
  dc->DrawText(caption, &text, format);
  if (grey) dc->SetTextColor(oldColor);
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetBkMode(oldMode);
}

void CRoundBitmapButton::OnSize(UINT nType, int cx, int cy) {
  CButton::OnSize(nType, cx, cy);
  ResetHitTestRgn();
}

HBRUSH CRoundBitmapButton::OnCtlColor(CDC *, CWnd *, UINT) { return HBRUSH(GetStockObject(NULL_BRUSH)); }

BOOL CRoundBitmapButton::OnEraseBkgnd(CDC *) { return TRUE; }

void CRoundBitmapButton::OnDestroy() {
  ResetHitTestRgn();
  CButton::OnDestroy();
}

void CRoundBitmapButton::OnLButtonDown(UINT nFlags, CPoint point) { CButton::OnLButtonDown(nFlags, point); }
void CRoundBitmapButton::OnLButtonUp(UINT nFlags, CPoint point) { CButton::OnLButtonUp(nFlags, point); }

void CRoundBitmapButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bRgnSet || !IsWindowEnabled()) {
    CButton::OnMouseMove(nFlags, point);
    return;
  }
  CClientDC dc(this);
  InitHitTestRgn(&dc);
}

BOOL CRoundBitmapButton::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (message != 0 && m_bShowAlternateCursor && GetAlternateHCursor()) {
    ::SetCursor(GetAlternateHCursor());
    return TRUE;
  }
  return CButton::OnSetCursor(pWnd, nHitTest, message);
}
