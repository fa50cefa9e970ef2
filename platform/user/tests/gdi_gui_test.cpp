// Drawing: raster operations, masked blits, regions, text layout, palettes and depths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kuser.h"
#include "windows.h"

namespace {

class Gdi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-gdiXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  }
  void SetUp() override { setenv("K_DISPLAYDEPTH", "24", 1); }
  void TearDown() override {
    for (HDC dc : dcs) DeleteDC(dc);
    for (HGDIOBJ o : objs) DeleteObject(o);
    unsetenv("K_DISPLAYDEPTH");
  }
  // A memory DC holding a fresh w x h bitmap filled with `fill`.
  HDC surface(int w, int h, COLORREF fill) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, bm);
    HBRUSH b = CreateSolidBrush(fill);
    RECT rc{0, 0, w, h};
    FillRect(dc, &rc, b);
    DeleteObject(b);
    dcs.push_back(dc);
    return dc;
  }
  std::vector<HDC> dcs;
  std::vector<HGDIOBJ> objs;
};

TEST_F(Gdi, RasterOperationsOnKnownPixels) {
  const COLORREF S = RGB(0x33, 0xCC, 0xAA), D = RGB(0x0F, 0xF0, 0x55), P = RGB(0x81, 0x42, 0x24);
  struct Case {
    const char *name;
    DWORD rop;
    DWORD expect;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, S},
      {"SRCAND", SRCAND, S & D},
      {"SRCPAINT", SRCPAINT, S | D},
      {"SRCINVERT", SRCINVERT, S ^ D},
      {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
      {"MERGEPAINT", MERGEPAINT, (~S | D) & 0xFFFFFF},
      {"SRCERASE", SRCERASE, S & ~D & 0xFFFFFF},
      {"PATCOPY", PATCOPY, P},
      {"PATINVERT", PATINVERT, P ^ D},
      {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  HDC src = surface(2, 2, S);
  for (const Case &c : cases) {
    HDC dst = surface(2, 2, D);
    HBRUSH pb = CreateSolidBrush(P);
    objs.push_back(pb);
    SelectObject(dst, pb);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 2, 2, src, 0, 0, c.rop)) << c.name;
    EXPECT_EQ(GetPixel(dst, 1, 1), c.expect) << c.name;
  }
}

TEST_F(Gdi, MaskedBlitKeepsTheBackgroundWhereTheMaskIsWhite) {
  const COLORREF bg = RGB(200, 30, 30), pic = RGB(20, 40, 220);
  HDC screen = surface(6, 1, bg);
  HDC image = surface(6, 1, pic);
  HDC mask = surface(6, 1, RGB(255, 255, 255));
  SetPixel(mask, 2, 0, RGB(0, 0, 0));
  SetPixel(mask, 3, 0, RGB(0, 0, 0));
  // work = screen AND mask; second = (NOT mask) AND image; work OR= second.
  HDC work = surface(6, 1, 0);
  HDC second = surface(6, 1, 0);
  BitBlt(work, 0, 0, 6, 1, screen, 0, 0, SRCCOPY);
  BitBlt(work, 0, 0, 6, 1, mask, 0, 0, SRCAND);
  BitBlt(second, 0, 0, 6, 1, mask, 0, 0, NOTSRCCOPY);
  BitBlt(second, 0, 0, 6, 1, image, 0, 0, SRCAND);
  BitBlt(work, 0, 0, 6, 1, second, 0, 0, SRCPAINT);
  BitBlt(screen, 0, 0, 6, 1, work, 0, 0, SRCCOPY);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(screen, x, 0), (x == 2 || x == 3) ? pic : bg) << x;
}

TEST_F(Gdi, StretchBltScalesAndClipsToTheSurface) {
  HDC src = surface(2, 1, RGB(0, 0, 0));
  SetPixel(src, 1, 0, RGB(255, 255, 255));
  HDC dst = surface(4, 2, RGB(9, 9, 9));
  ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(dst, 0, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst, 2, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst, 3, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst, 4, 0), CLR_INVALID);
  EXPECT_TRUE(BitBlt(dst, 3, 1, 5, 5, src, 0, 0, SRCCOPY));  // partly outside: clipped
}

TEST_F(Gdi, MonochromeBitmapsUseTheColoursOfTheContexts) {
  HDC color = surface(2, 1, RGB(10, 20, 30));
  SetPixel(color, 1, 0, RGB(200, 100, 50));
  HDC mono = CreateCompatibleDC(color);
  dcs.push_back(mono);
  HBITMAP mbm = CreateBitmap(2, 1, 1, 1, nullptr);
  objs.push_back(SelectObject(mono, mbm));
  objs.push_back(mbm);
  SetBkColor(color, RGB(10, 20, 30));  // the background colour becomes white
  BitBlt(mono, 0, 0, 2, 1, color, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));
  HDC out = surface(2, 1, 0);
  SetTextColor(out, RGB(1, 2, 3));
  SetBkColor(out, RGB(4, 5, 6));
  BitBlt(out, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(out, 0, 0), RGB(4, 5, 6));  // white -> background
  EXPECT_EQ(GetPixel(out, 1, 0), RGB(1, 2, 3));  // black -> text
}

TEST_F(Gdi, RectanglesLinesAndPensStayInsideTheirBounds) {
  HDC dc = surface(10, 10, RGB(255, 255, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH br = CreateSolidBrush(RGB(0, 0, 255));
  objs.push_back(pen), objs.push_back(br);
  SelectObject(dc, pen);
  SelectObject(dc, br);
  Rectangle(dc, 1, 1, 5, 5);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));  // right and bottom excluded
  MoveToEx(dc, 0, 8, nullptr);
  LineTo(dc, 6, 8);  // the last point is not drawn
  EXPECT_EQ(GetPixel(dc, 0, 8), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 8), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 8), RGB(255, 255, 255));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, 10, 10);  // draws nothing
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  // Styles and widths.
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 128, 0));
  objs.push_back(dot), objs.push_back(wide);
  SelectObject(dc, dot);
  MoveToEx(dc, 0, 9, nullptr);
  LineTo(dc, 6, 9);
  EXPECT_EQ(GetPixel(dc, 0, 9), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 9), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 2, 9), RGB(0, 0, 0));
  SelectObject(dc, wide);
  MoveToEx(dc, 7, 5, nullptr);
  LineTo(dc, 7, 9);
  EXPECT_EQ(GetPixel(dc, 6, 6), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 8, 6), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 4, 6), RGB(255, 255, 255));
  SelectObject(dc, GetStockObject(NULL_PEN));
  RECT f{6, 0, 10, 4};
  DrawFocusRect(dc, &f);
  EXPECT_EQ(GetPixel(dc, 6, 0), RGB(0, 0, 0));  // inverted
  DrawFocusRect(dc, &f);
  EXPECT_EQ(GetPixel(dc, 6, 0), RGB(255, 255, 255));  // and back
}

TEST_F(Gdi, RegionHitTests) {
  HRGN disc = CreateEllipticRgn(0, 0, 20, 20);
  HRGN box = CreateRectRgn(0, 0, 10, 20);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  objs.insert(objs.end(), {disc, box, out});
  EXPECT_TRUE(PtInRegion(disc, 10, 10));
  EXPECT_FALSE(PtInRegion(disc, 0, 0));
  EXPECT_FALSE(PtInRegion(disc, 19, 19));
  EXPECT_EQ(CombineRgn(out, disc, box, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(out, 5, 10));
  EXPECT_TRUE(PtInRegion(out, 15, 10));
  EXPECT_EQ(CombineRgn(out, disc, box, RGN_AND), COMPLEXREGION);
  RECT bb;
  GetRgnBox(out, &bb);
  EXPECT_EQ(bb.left, 0);
  EXPECT_EQ(bb.right, 10);
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  objs.push_back(t);
  EXPECT_TRUE(PtInRegion(t, 1, 1));
  EXPECT_FALSE(PtInRegion(t, 9, 9));
  EXPECT_EQ(CombineRgn(out, box, box, RGN_XOR), NULLREGION);
  EXPECT_EQ(CombineRgn(out, nullptr, box, RGN_OR), ERROR);
}

int g_clicks = 0;
POINT g_clickAt{};
LRESULT clickProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN) {
    ++g_clicks;
    g_clickAt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

TEST_F(Gdi, WindowRegionDecidesWhereClicksLand) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = clickProc;
  wc.lpszClassName = "kClickTarget";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND disc = CreateWindowExA(0, "kClickTarget", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(disc);
  SetWindowRgn(disc, CreateEllipticRgn(0, 0, 40, 40), TRUE);
  kuser::pumpMessages(20);
  g_clicks = 0;
  kuser::injectMouse(top, WM_LBUTTONDOWN, 11, 11);  // a clipped-away corner
  kuser::injectMouse(top, WM_LBUTTONUP, 11, 11);
  kuser::pumpMessages(20);
  EXPECT_EQ(g_clicks, 0);
  kuser::injectMouse(top, WM_LBUTTONDOWN, 30, 30);
  kuser::injectMouse(top, WM_LBUTTONUP, 30, 30);
  kuser::pumpMessages(20);
  EXPECT_EQ(g_clicks, 1);
  EXPECT_EQ(g_clickAt.x, 20);
  EXPECT_EQ(g_clickAt.y, 20);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(disc, copy), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  DeleteObject(copy);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(disc));
}

// Text: the ink's columns and rows on a white surface.
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink inkOf(HDC dc, int w, int h) {
  Ink k;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        k.left = std::min(k.left, x), k.right = std::max(k.right, x);
        k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      }
  return k;
}

HFONT sansFont(int px, const char *face = "MS Sans Serif") {
  LOGFONTA lf{};
  lf.lfHeight = -px;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirectA(&lf);
}

TEST_F(Gdi, FontMapSendsEveryFaceToTheTwoFamilies) {
  HDC dc = surface(4, 4, 0);
  struct Case {
    const char *face;
    BYTE pitch;
    const char *family;
  } cases[] = {{"Arial", 0, "DejaVu Sans"},
               {"MS Sans Serif", 0, "DejaVu Sans"},
               {"Courier New", 0, "DejaVu Sans Mono"},
               {"Anything", FIXED_PITCH, "DejaVu Sans Mono"},
               {"Terminal", 0, "DejaVu Sans Mono"}};
  for (const Case &c : cases) {
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfPitchAndFamily = c.pitch;
    std::strcpy(lf.lfFaceName, c.face);
    HFONT f = CreateFontIndirectA(&lf);
    objs.push_back(f);
    SelectObject(dc, f);
    char face[64];
    GetTextFaceA(dc, sizeof face, face);
    EXPECT_STREQ(face, c.family) << c.face;
  }
  SIZE i, w;
  GetTextExtentPoint32A(dc, "iii", 3, &i);
  GetTextExtentPoint32A(dc, "WWW", 3, &w);
  EXPECT_EQ(i.cx, w.cx);  // the last one is fixed pitch
  LOGFONTA back{};
  EXPECT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof back, &back), int(sizeof back));
  EXPECT_STREQ(back.lfFaceName, "Terminal");
}

TEST_F(Gdi, DrawTextAlignmentAgainstTheTextExtent) {
  const int W = 200, H = 40;
  HFONT f = sansFont(14);
  objs.push_back(f);
  const char *text = "Hello";
  SIZE ext;
  {
    HDC dc = surface(W, H, RGB(255, 255, 255));
    SelectObject(dc, f);
    GetTextExtentPoint32A(dc, text, 5, &ext);
  }
  struct Case {
    UINT fmt;
    int expectLeft;  // where the text box starts
    int expectTop;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, 0, 0},
      {DT_RIGHT | DT_SINGLELINE, W - int(ext.cx), 0},
      {DT_CENTER | DT_SINGLELINE, (W - int(ext.cx)) / 2, 0},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, (W - int(ext.cx)) / 2, (H - int(ext.cy)) / 2},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, W - int(ext.cx), H - int(ext.cy)},
  };
  for (const Case &c : cases) {
    HDC dc = surface(W, H, RGB(255, 255, 255));
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    RECT rc{0, 0, W, H};
    DrawTextA(dc, text, -1, &rc, c.fmt);
    Ink k = inkOf(dc, W, H);
    // The ink lies inside the text box, within a glyph's side bearing of its edges.
    EXPECT_GE(k.left, c.expectLeft) << c.fmt;
    EXPECT_LE(k.left, c.expectLeft + 3) << c.fmt;
    EXPECT_LE(k.right, c.expectLeft + int(ext.cx)) << c.fmt;
    EXPECT_GE(k.right, c.expectLeft + int(ext.cx) - 3) << c.fmt;
    EXPECT_GE(k.top, c.expectTop) << c.fmt;
    EXPECT_LE(k.bottom, c.expectTop + int(ext.cy)) << c.fmt;
  }
}

TEST_F(Gdi, DrawTextWordBreakAndCalcRect) {
  HDC dc = surface(300, 200, RGB(255, 255, 255));
  HFONT f = sansFont(13);
  objs.push_back(f);
  SelectObject(dc, f);
  SIZE two, all, one;
  GetTextExtentPoint32A(dc, "alpha beta", 10, &two);
  GetTextExtentPoint32A(dc, "alpha beta gamma", 16, &all);
  GetTextExtentPoint32A(dc, "alpha", 5, &one);
  int width = (two.cx + all.cx) / 2;  // room for two words, not three
  RECT rc{0, 0, width, 0};
  int h = DrawTextA(dc, "alpha beta gamma", -1, &rc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 2 * one.cy);
  EXPECT_EQ(rc.bottom, 2 * one.cy);
  EXPECT_EQ(rc.right, width);
  RECT single{0, 0, 0, 0};
  DrawTextA(dc, "alpha beta gamma", -1, &single, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(single.right, all.cx);
  EXPECT_EQ(single.bottom, all.cy);
  RECT lines{0, 0, 0, 0};
  EXPECT_EQ(DrawTextA(dc, "a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * one.cy);
  // Drawn: the second line starts one line height down at the left edge.
  RECT box{0, 0, width, 100};
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, "alpha beta gamma", -1, &box, DT_WORDBREAK);
  Ink k = inkOf(dc, 300, 200);
  EXPECT_LT(k.right, width);
  EXPECT_GE(k.bottom, one.cy);
  EXPECT_LT(k.bottom, 2 * one.cy);
  // An ellipsis keeps a long line within its rectangle.
  RECT el{0, 0, one.cx, 0};
  DrawTextA(dc, "alpha beta gamma", -1, &el, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_LE(el.right, one.cx);
  // A prefix character is not drawn and not measured.
  RECT p1{0, 0, 0, 0}, p2{0, 0, 0, 0};
  DrawTextA(dc, "&Send", -1, &p1, DT_SINGLELINE | DT_CALCRECT);
  DrawTextA(dc, "Send", -1, &p2, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(p1.right, p2.right);
}

TEST_F(Gdi, OpaqueTextFillsItsBackground) {
  HDC dc = surface(100, 30, RGB(255, 255, 255));
  HFONT f = sansFont(12);
  objs.push_back(f);
  SelectObject(dc, f);
  SetBkColor(dc, RGB(0, 255, 0));
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 0, 0, "ab", 2);
  SIZE e;
  GetTextExtentPoint32A(dc, "ab", 2, &e);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, e.cx, 0), RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 50, 0, "ab", 2);
  EXPECT_EQ(GetPixel(dc, 50, 0), RGB(255, 255, 255));
}

LOGPALETTE *makePalette(std::vector<PALETTEENTRY> &store, const std::vector<COLORREF> &colors) {
  store.assign(2 + colors.size(), {});
  auto *lp = reinterpret_cast<LOGPALETTE *>(store.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(colors.size());
  for (size_t i = 0; i < colors.size(); ++i)
    lp->palPalEntry[i] = {GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]), 0};
  return lp;
}

int g_paletteChanged = 0;
HWND g_changedBy = nullptr;
LRESULT paletteProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PALETTECHANGED) ++g_paletteChanged, g_changedBy = reinterpret_cast<HWND>(wp);
  return DefWindowProcA(h, m, wp, lp);
}

TEST_F(Gdi, PaletteRealisationCountsAtEightBitsAndNoneAtTwentyFour) {
  setenv("K_DISPLAYDEPTH", "8", 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = paletteProc;
  wc.lpszClassName = "kPaletteWnd";
  RegisterClassA(&wc);
  HWND wnd = CreateWindowExA(0, "kPaletteWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HDC dc = GetDC(wnd);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES), 8);
  EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
  EXPECT_NE(GetDeviceCaps(dc, DRIVERVERSION), 0);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  // Black and white are held by the display already; the other three are new.
  std::vector<PALETTEENTRY> store;
  std::vector<COLORREF> colors = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(183, 187, 209), RGB(48, 44, 90),
                                  RGB(220, 222, 236)};
  HPALETTE pal = CreatePalette(makePalette(store, colors));
  ASSERT_TRUE(pal);
  HPALETTE old = SelectPalette(dc, pal, FALSE);
  EXPECT_TRUE(old);
  g_paletteChanged = 0;
  EXPECT_EQ(RealizePalette(dc), 3u);
  EXPECT_EQ(g_paletteChanged, 1);
  EXPECT_EQ(g_changedBy, wnd);
  EXPECT_EQ(RealizePalette(dc), 0u);  // nothing changes the second time
  // Palette colours draw exactly; a plain colour maps to the display's fixed ones.
  EXPECT_EQ(SetPixel(dc, 0, 0, PALETTERGB(183, 187, 209)), RGB(183, 187, 209));
  EXPECT_EQ(SetPixel(dc, 0, 0, PALETTEINDEX(3)), RGB(48, 44, 90));
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(183, 187, 209)), RGB(192, 192, 192));
  // A background palette takes free entries only.
  HDC other = GetDC(wnd);
  std::vector<PALETTEENTRY> store2;
  HPALETTE pal2 = CreatePalette(makePalette(store2, {RGB(183, 187, 209), RGB(1, 99, 201)}));
  SelectPalette(other, pal2, TRUE);
  EXPECT_EQ(RealizePalette(other), 1u);
  ReleaseDC(wnd, other);
  // Bitmaps made on this context take the palette's colours.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  BYTE px[4] = {205, 188, 182, 0};  // near (182, 188, 205)
  HBITMAP bm = CreateDIBitmap(dc, &bi.bmiHeader, CBM_INIT, px, &bi, DIB_RGB_COLORS);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ ob = SelectObject(mem, bm);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(183, 187, 209));
  SelectObject(mem, ob);
  DeleteDC(mem);
  DeleteObject(bm);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(wnd, dc);
  DeleteObject(pal);
  DeleteObject(pal2);
  DestroyWindow(wnd);

  setenv("K_DISPLAYDEPTH", "24", 1);
  HDC tc = GetDC(nullptr);
  std::vector<PALETTEENTRY> store3;
  HPALETTE pal3 = CreatePalette(makePalette(store3, {RGB(7, 77, 177)}));
  SelectPalette(tc, pal3, FALSE);
  EXPECT_EQ(RealizePalette(tc), 0u);
  EXPECT_FALSE(GetDeviceCaps(tc, RASTERCAPS) & RC_PALETTE);
  ReleaseDC(nullptr, tc);
  DeleteObject(pal3);
}

TEST_F(Gdi, DisplayDepthSetting) {
  struct Case {
    const char *depth;
    int bits;
    bool palette;
    COLORREF in, shown;
  } cases[] = {
      {"24", 24, false, RGB(1, 2, 3), RGB(1, 2, 3)},
      {"16", 16, false, RGB(1, 2, 3), RGB(0, 0, 0)},
      {"16", 16, false, RGB(255, 130, 9), RGB(255, 130, 8)},
      {"8", 8, true, RGB(250, 5, 5), RGB(255, 0, 0)},
      {"4", 4, false, RGB(200, 10, 10), RGB(255, 0, 0)},
      {"4", 4, false, RGB(190, 190, 190), RGB(192, 192, 192)},
      {"bogus", 24, false, RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const Case &c : cases) {
    setenv("K_DISPLAYDEPTH", c.depth, 1);
    HDC dc = surface(1, 1, 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits) << c.depth;
    EXPECT_EQ((GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0, c.palette) << c.depth;
    EXPECT_EQ(SetPixel(dc, 0, 0, c.in), c.shown) << c.depth;
    EXPECT_EQ(GetPixel(dc, 0, 0), c.shown) << c.depth;
  }
}

TEST_F(Gdi, CreateDIBitmapReadsBottomUpRows) {
  HDC dc = surface(1, 1, 0);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Rows of 6 bytes padded to 8; the first row in memory is the bottom one.
  BYTE px[16] = {0, 0, 255, 0, 255, 0, 0, 0,   // bottom: red, green
                 255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
  HBITMAP bm = CreateDIBitmap(dc, &bi.bmiHeader, CBM_INIT, px, &bi, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  objs.push_back(bm);
  HDC mem = CreateCompatibleDC(dc);
  dcs.push_back(mem);
  SelectObject(mem, bm);
  EXPECT_EQ(GetPixel(mem, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
  BITMAP info;
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 2);
  bi.bmiHeader.biCompression = BI_RLE8;
  EXPECT_EQ(CreateDIBitmap(dc, &bi.bmiHeader, CBM_INIT, px, &bi, DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(dc, &bi.bmiHeader, CBM_INIT, px, &bi, DIB_PAL_COLORS), nullptr);
}

TEST_F(Gdi, SysColorsAndStockObjects) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
  EXPECT_EQ(GetStockObject(NULL_BRUSH), GetStockObject(HOLLOW_BRUSH));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects survive
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
  EXPECT_FALSE(DeleteObject(nullptr));
}

}  // namespace

namespace {
// The ink of one text drawn at the top left of a fresh surface, as rows of '#' and '.'.
std::string ink(HDC dc, HFONT font, const char *text) {
  RECT all{0, 0, 40, 30};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 2, 2, text, int(std::strlen(text)));
  std::string rows;
  for (int y = 0; y < 30; ++y, rows += '\n')
    for (int x = 0; x < 40; ++x) rows += GetPixel(dc, x, y) == RGB(0, 0, 0) ? '#' : '.';
  return rows;
}
}  // namespace

TEST_F(Gdi, SymbolCharsetDrawsLatinLettersAsGreek) {
  HDC dc = surface(40, 30, RGB(255, 255, 255));
  LOGFONTA lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Symbol");
  lf.lfCharSet = SYMBOL_CHARSET;
  HFONT symbol = CreateFontIndirectA(&lf);
  lf.lfCharSet = ANSI_CHARSET;
  HFONT plain = CreateFontIndirectA(&lf);
  objs.push_back(symbol);
  objs.push_back(plain);
  // Greek capitals that share their Latin look-alike's shape, and the two that do not.
  struct Case {
    const char *symbolText, *plainText;
    bool same;
  } cases[] = {{"R", "P", true},  {"C", "X", true},  {"A", "A", true},  {"1", "1", true},
               {"S", "S", false}, {"D", "D", false}, {"P", "P", false}, {"Q", "O", false}};
  for (const Case &c : cases) {
    std::string greek = ink(dc, symbol, c.symbolText), latin = ink(dc, plain, c.plainText);
    EXPECT_EQ(greek == latin, c.same) << c.symbolText << " against " << c.plainText << "\n" << greek << latin;
  }
  TEXTMETRICA tm{};
  SelectObject(dc, symbol);
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
}
