// Framework wrappers of GDI objects and device contexts.
#pragma GCC optimize("no-delete-null-pointer-checks")
#include <afxwin.h>

#include <cstdint>
#include <cstring>

#include "handlemap.h"

using afxwin::handleOf;
using afxwin::hdcOf;
using afxwin::hwndOf;

namespace {

bool isNull(const void *p) { return reinterpret_cast<std::uintptr_t>(p) == 0; }

afxwin::PermanentMap<CGdiObject> &gdiObjects() {
  static auto *m = new afxwin::PermanentMap<CGdiObject>;
  return *m;
}
afxwin::TempMap<CGdiObject> &tempGdiObjects() {
  thread_local afxwin::TempMap<CGdiObject> m([](CGdiObject *o) { o->m_hObject = nullptr; });
  return m;
}
afxwin::PermanentMap<CDC> &dcs() {
  static auto *m = new afxwin::PermanentMap<CDC>;
  return *m;
}
afxwin::TempMap<CDC> &tempDCs() {
  thread_local afxwin::TempMap<CDC> m([](CDC *d) { d->m_hDC = d->m_hAttribDC = nullptr; });
  return m;
}

template <class T>
T *gdiFromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  if (CGdiObject *p = gdiObjects().find(h))
    if (T *t = dynamic_cast<T *>(p)) return t;
  return tempGdiObjects().get<T>(h, [h](T *o) { o->m_hObject = h; });
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CGdiObject

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CResourceException, CException)

BOOL CResourceException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext) {
  if (helpContext) *helpContext = 0;
  if (!error || maxError == 0) return FALSE;
  std::strncpy(error, "A required resource was unavailable.", maxError - 1);
  error[maxError - 1] = 0;
  return TRUE;
}

void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

CGdiObject::CGdiObject() : m_hObject(nullptr) {}
CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ CGdiObject::GetSafeHandle() const { return isNull(this) ? nullptr : m_hObject; }

CGdiObject *CGdiObject::FromHandle(HGDIOBJ h) { return gdiFromHandle<CGdiObject>(h); }
void CGdiObject::DeleteTempMap() { tempGdiObjects().clear(); }

BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h) return FALSE;
  if (m_hObject) DeleteObject();
  m_hObject = h;
  gdiObjects().add(h, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) gdiObjects().remove(h, this);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int count, LPVOID out) const { return ::GetObjectA(m_hObject, count, out); }
UINT CGdiObject::GetObjectType() const { return UINT(::GetObjectType(m_hObject)); }
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

CPen::CPen(int style, int width, COLORREF color) {
  if (!CreatePen(style, width, color)) AfxThrowResourceException();
}
CPen *CPen::FromHandle(HPEN h) { return gdiFromHandle<CPen>(h); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CPen::CreatePenIndirect(LPLOGPEN pen) { return Attach(::CreatePenIndirect(pen)); }

CBrush::CBrush(COLORREF color) {
  if (!CreateSolidBrush(color)) AfxThrowResourceException();
}
CBrush::CBrush(int hatch, COLORREF color) {
  if (!CreateHatchBrush(hatch, color)) AfxThrowResourceException();
}
CBrush::CBrush(CBitmap *bitmap) {
  if (!CreatePatternBrush(bitmap)) AfxThrowResourceException();
}
CBrush *CBrush::FromHandle(HBRUSH h) { return gdiFromHandle<CBrush>(h); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH *brush) { return Attach(::CreateBrushIndirect(brush)); }
BOOL CBrush::CreatePatternBrush(CBitmap *bitmap) {
  if (!bitmap || !bitmap->m_hObject) return FALSE;
  return Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}
// A brush of its own in the colour, so that deleting it never touches the shared one.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }

CFont *CFont::FromHandle(HFONT h) { return gdiFromHandle<CFont>(h); }
BOOL CFont::CreateFontIndirect(const LOGFONT *font) { return Attach(::CreateFontIndirectA(font)); }
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outPrecision, clipPrecision, quality, pitchAndFamily, face));
}
BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC *dc) {
  LOGFONT lf{};
  HDC h = dc ? dc->m_hDC : ::GetDC(nullptr);
  int dpi = h ? ::GetDeviceCaps(h, LOGPIXELSY) : 96;
  if (!dc && h) ::ReleaseDC(nullptr, h);
  if (dpi <= 0) dpi = 96;
  lf.lfHeight = -((pointSize * dpi + 360) / 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

CBitmap *CBitmap::FromHandle(HBITMAP h) { return gdiFromHandle<CBitmap>(h); }
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP bm) {
  if (!bm) return FALSE;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}
BOOL CBitmap::CreateCompatibleBitmap(CDC *dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
CSize CBitmap::GetBitmapDimension() const {
  SIZE s{0, 0};
  ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
  return CSize(s);
}

CPalette *CPalette::FromHandle(HPALETTE h) { return gdiFromHandle<CPalette>(h); }
BOOL CPalette::CreatePalette(LPLOGPALETTE palette) { return Attach(::CreatePalette(palette)); }
int CPalette::GetEntryCount() const {
  WORD n = 0;
  if (!m_hObject || !::GetObjectA(m_hObject, sizeof n, &n)) return 0;
  return n;
}
UINT CPalette::GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const {
  return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
UINT CPalette::SetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) {
  return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
UINT CPalette::GetNearestPaletteIndex(COLORREF color) const {
  return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), color);
}

CRgn *CRgn::FromHandle(HRGN h) { return gdiFromHandle<CRgn>(h); }
BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
BOOL CRgn::CreatePolygonRgn(LPPOINT points, int count, int fillMode) {
  return Attach(::CreatePolygonRgn(points, count, fillMode));
}
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
}
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
void CRgn::SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
int CRgn::CombineRgn(CRgn *a, CRgn *b, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(handleOf(a)),
                      static_cast<HRGN>(handleOf(b)), mode);
}
int CRgn::CopyRgn(CRgn *src) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(handleOf(src)), nullptr, RGN_COPY);
}
BOOL CRgn::EqualRgn(CRgn *other) const {
  return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(handleOf(other)));
}
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::RectInRegion(LPCRECT rect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), rect); }

////////////////////////////////////////////////////////////////////////////
// CDC

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr) {}
CDC::~CDC() {
  if (m_hDC) DeleteDC();
}

HDC CDC::GetSafeHdc() const { return isNull(this) ? nullptr : m_hDC; }
CWnd *CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

CDC *CDC::FromHandle(HDC h) {
  if (!h) return nullptr;
  if (CDC *p = dcs().find(h)) return p;
  return tempDCs().get<CDC>(h, [h](CDC *d) { d->m_hDC = d->m_hAttribDC = h; });
}
void CDC::DeleteTempMap() { tempDCs().clear(); }

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = m_hAttribDC = h;
  dcs().add(h, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) dcs().remove(h, this);
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC *dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init) {
  return Attach(::CreateDCA(driver, device, output, init));
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC ? m_hAttribDC : m_hDC, index); }

HGDIOBJ CDC::SelectObject(HGDIOBJ obj) { return obj ? ::SelectObject(m_hDC, obj) : nullptr; }
CPen *CDC::SelectObject(CPen *pen) {
  return CPen::FromHandle(static_cast<HPEN>(SelectObject(handleOf(pen))));
}
CBrush *CDC::SelectObject(CBrush *brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(handleOf(brush))));
}
CFont *CDC::SelectObject(CFont *font) {
  return CFont::FromHandle(static_cast<HFONT>(SelectObject(handleOf(font))));
}
CBitmap *CDC::SelectObject(CBitmap *bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(handleOf(bitmap))));
}
int CDC::SelectObject(CRgn *rgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(handleOf(rgn))); }
CGdiObject *CDC::SelectObject(CGdiObject *obj) {
  HGDIOBJ h = handleOf(obj);
  if (!h) return nullptr;
  if (::GetObjectType(h) == OBJ_REGION) {
    ::SelectClipRgn(m_hDC, static_cast<HRGN>(h));
    return nullptr;
  }
  return CGdiObject::FromHandle(SelectObject(h));
}
CGdiObject *CDC::SelectStockObject(int index) {
  HGDIOBJ h = ::GetStockObject(index);
  if (!h) return nullptr;
  HGDIOBJ old = h == ::GetStockObject(DEFAULT_PALETTE) ? ::SelectPalette(m_hDC, static_cast<HPALETTE>(h), FALSE)
                                                        : ::SelectObject(m_hDC, h);
  switch (::GetObjectType(old)) {
    case OBJ_PEN: return CPen::FromHandle(static_cast<HPEN>(old));
    case OBJ_BRUSH: return CBrush::FromHandle(static_cast<HBRUSH>(old));
    case OBJ_FONT: return CFont::FromHandle(static_cast<HFONT>(old));
    case OBJ_PAL: return CPalette::FromHandle(static_cast<HPALETTE>(old));
    default: return CGdiObject::FromHandle(old);
  }
}
CPen *CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush *CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont *CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap *CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}
CPalette *CDC::GetCurrentPalette() const {
  return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}
CPalette *CDC::SelectPalette(CPalette *palette, BOOL forceBackground) {
  return CPalette::FromHandle(
      ::SelectPalette(m_hDC, static_cast<HPALETTE>(handleOf(palette)), forceBackground));
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
int CDC::GetROP2() const { return ::GetROP2(m_hDC); }
UINT CDC::SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hDC); }
int CDC::SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT old{0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hDC, &p);
  return CPoint(p);
}
CPoint CDC::OffsetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
COLORREF CDC::GetNearestColor(COLORREF color) const { return ::GetNearestColor(m_hDC, color); }

int CDC::SelectClipRgn(CRgn *rgn) { return ::SelectClipRgn(m_hDC, static_cast<HRGN>(handleOf(rgn))); }
int CDC::IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
int CDC::ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(LPPOINT points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(LPPOINT points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
}
void CDC::FillRect(LPCRECT rect, CBrush *brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(handleOf(brush))); }
void CDC::FrameRect(LPCRECT rect, CBrush *brush) {
  ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(handleOf(brush)));
}
void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
BOOL CDC::FillRgn(CRgn *rgn, CBrush *brush) {
  return ::FillRgn(m_hDC, static_cast<HRGN>(handleOf(rgn)), static_cast<HBRUSH>(handleOf(brush)));
}
BOOL CDC::FrameRgn(CRgn *rgn, CBrush *brush, int w, int h) {
  return ::FrameRgn(m_hDC, static_cast<HRGN>(handleOf(rgn)), static_cast<HBRUSH>(handleOf(brush)), w,
                    h);
}
BOOL CDC::InvertRgn(CRgn *rgn) { return ::InvertRgn(m_hDC, static_cast<HRGN>(handleOf(rgn))); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, hdcOf(src), xSrc, ySrc, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, hdcOf(src), xSrc, ySrc, wSrc, hSrc, rop);
}
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, int *dx) {
  return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx);
}
int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32A(m_hAttribDC ? m_hAttribDC : m_hDC, text, count, &s);
  return CSize(s);
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetricsA(m_hAttribDC ? m_hAttribDC : m_hDC, tm); }
int CDC::GetTextFace(int count, LPSTR face) const { return ::GetTextFaceA(m_hDC, count, face); }
int CDC::GetTextFace(CString &face) const {
  int n = ::GetTextFaceA(m_hDC, LF_FACESIZE, face.GetBuffer(LF_FACESIZE));
  face.ReleaseBuffer();
  return n;
}

CPaintDC::CPaintDC(CWnd *wnd) : m_ps{}, m_hWnd(hwndOf(wnd)) {
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}
CPaintDC::~CPaintDC() {
  if (m_hDC) {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
  }
}

CClientDC::CClientDC(CWnd *wnd) : m_hWnd(hwndOf(wnd)) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}
CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd *wnd) : m_hWnd(hwndOf(wnd)) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}
CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}
