// The round bitmap button on real offscreen windows: hit region from the
// mask, the four state images through the mask, caption, cursor.
#include <afxwin.h>
#include <kuser.h>

#include "colorkit_fixture.h"
#include "../../tools/tests/bmpfixture.h"
#include "kcolors.h"
#include "roundbtn.h"

using ktest::LogCapture;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

constexpr UINT ID_BUTTON = 101;
const COLORREF kBackground = RGB(183, 187, 209);

// A parent that paints a plain background.
class Parent : public CWnd {
 public:
  afx_msg BOOL OnEraseBkgnd(CDC *dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, kBackground);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class RoundButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Round", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                120, nullptr, nullptr));
  }
  void TearDown() override {
    if (parent.m_hWnd) parent.DestroyWindow();
    ktest::settleWindows();
  }
  // A button at (20, 20) of the given size, loaded with the test artwork.
  void makeButton(CRoundBitmapButton &b, int cx, int cy, const char *caption = "", DWORD style = 0) {
    ASSERT_TRUE(b.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | style, CRect(20, 20, 20 + cx, 20 + cy),
                         &parent, ID_BUTTON));
    ASSERT_TRUE(b.LoadBitmaps("ktestu.bmp", "ktestd.bmp", "ktestf.bmp", "ktestx.bmp", "36rndm.bmp"));
  }
  COLORREF shown(int x, int y) {
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return kuser::windowPixel(parent.m_hWnd, x, y);
  }
  Parent parent;
  LogCapture log;
};

// Inside the 36-pixel disc drawn by the generator.
bool inDisc(int x, int y) {
  double dx = x + 0.5 - 18, dy = y + 0.5 - 18;
  return dx * dx + dy * dy <= 18.0 * 18.0;
}

}  // namespace

TEST_F(RoundButtonTest, HitRegionCoversExactlyTheMasksDisc) {
  CRoundBitmapButton b;
  makeButton(b, 36, 36);
  EXPECT_FALSE(b.HasHitTestRgn());
  b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(18, 18));
  ASSERT_TRUE(b.HasHitTestRgn());
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(b.m_hWnd, rgn), ERROR);
  int mismatches = 0;
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x) mismatches += bool(rgn.PtInRegion(x, y)) != inDisc(x, y);
  EXPECT_EQ(mismatches, 0);
  // A click one pixel below the disc's lowest pixel in a column misses the button.
  CPoint below(20 + 18, 20 + 36), inside(20 + 18, 20 + 35), corner(20 + 1, 20 + 1);
  EXPECT_EQ(::ChildWindowFromPoint(parent.m_hWnd, inside), b.m_hWnd);
  EXPECT_NE(::ChildWindowFromPoint(parent.m_hWnd, corner), b.m_hWnd);
  EXPECT_NE(::ChildWindowFromPoint(parent.m_hWnd, below), b.m_hWnd);
  // A new size drops it; the next move builds it again.
  b.SetWindowPos(nullptr, 0, 0, 40, 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(b.HasHitTestRgn());
  b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(18, 18));
  EXPECT_TRUE(b.HasHitTestRgn());
}

TEST_F(RoundButtonTest, BottomRowPixelOfAColumnBelongsToTheRegion) {
  std::string dir = std::string(K_OUT_DIR);
  std::string name = "t_rbtn_mask_" + std::to_string(getpid()) + ".bmp";
  bmpfix::write(dir + "/" + name, bmpfix::make(8, 8, [](int x, int y) -> bmpfix::Rgb {
                  bool black = (x == 3 && y == 7) || (x == 5 && y >= 2 && y <= 4);
                  return black ? bmpfix::Rgb{0, 0, 0} : bmpfix::Rgb{255, 255, 255};
                }));
  CRoundBitmapButton b;
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 8, 8), &parent, ID_BUTTON));
  b.LoadBitmaps("ktestu.bmp", "ktestd.bmp", "ktestf.bmp", "ktestx.bmp", name.c_str());
  b.SendMessage(WM_MOUSEMOVE, 0, 0);
  std::filesystem::remove(dir + "/" + name);
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(b.m_hWnd, rgn), ERROR);
  EXPECT_TRUE(rgn.PtInRegion(3, 7));
  EXPECT_FALSE(rgn.PtInRegion(3, 6));
  EXPECT_TRUE(rgn.PtInRegion(5, 2));
  EXPECT_TRUE(rgn.PtInRegion(5, 4));
  EXPECT_FALSE(rgn.PtInRegion(5, 5));
  EXPECT_FALSE(rgn.PtInRegion(4, 3));
}

TEST_F(RoundButtonTest, StateImagesDrawInsideTheMaskOnly) {
  CRoundBitmapButton b;
  makeButton(b, 56, 46);  // larger than the mask: the image is centred
  const int ox = 20 + 10, oy = 20 + 5;  // where the 36-pixel image lands
  struct Probe {
    int x, y;
  } probes[] = {{18, 8}, {18, 30}, {2, 18}, {18, 18}};
  auto expectImage = [&](const char *file, const char *what) {
    shown(0, 0);
    for (const Probe &p : probes)
      EXPECT_EQ(kuser::windowPixel(parent.m_hWnd, ox + p.x, oy + p.y), ktest::artPixel(file, p.x, p.y))
          << what << " at " << p.x << "," << p.y;
    // Outside the disc (the image's magenta corners) and in the margin: the parent's background.
    EXPECT_EQ(kuser::windowPixel(parent.m_hWnd, ox + 1, oy + 1), kBackground) << what;
    EXPECT_EQ(kuser::windowPixel(parent.m_hWnd, ox + 34, oy + 34), kBackground) << what;
    EXPECT_EQ(kuser::windowPixel(parent.m_hWnd, 20 + 2, 20 + 2), kBackground) << what;
  };
  expectImage("ktestu.bmp", "up");
  ASSERT_NE(ktest::artPixel("ktestu.bmp", 18, 18), ktest::artPixel("ktestd.bmp", 18, 18));
  b.SetState(TRUE);
  expectImage("ktestd.bmp", "down");
  b.SetState(FALSE);
  b.SetFocus();
  expectImage("ktestf.bmp", "focus");
  parent.SetFocus();
  b.EnableWindow(FALSE);
  expectImage("ktestx.bmp", "disabled");
  std::string png = std::string(K_OUT_DIR) + "/artefacts";
  std::filesystem::create_directories(png);
  EXPECT_TRUE(kuser::grabWindow(parent.m_hWnd, png + "/round_button.png"));
}

TEST_F(RoundButtonTest, MissingArtworkDrawsOnlyTheCaption) {
  CRoundBitmapButton b;
  ASSERT_TRUE(b.Create("Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 76, 56), &parent, ID_BUTTON));
  EXPECT_FALSE(b.LoadBitmaps("ktestu.bmp", "nothere.bmp", "ktestf.bmp", "ktestx.bmp", "36rndm.bmp"));
  EXPECT_FALSE(b.LoadBitmaps("ktestu.bmp", "ktestd.bmp", "ktestf.bmp", "ktestx.bmp", ""));
  shown(0, 0);
  int dark = 0;
  for (int y = 20; y < 56; ++y)
    for (int x = 20; x < 76; ++x) dark += kuser::windowPixel(parent.m_hWnd, x, y) != kBackground;
  EXPECT_GT(dark, 0) << "the caption";
  EXPECT_EQ(kuser::windowPixel(parent.m_hWnd, 21, 21), kBackground);
  // Without a mask the region stays empty and the whole rectangle reacts.
  b.SendMessage(WM_MOUSEMOVE, 0, 0);
  EXPECT_FALSE(b.HasHitTestRgn());
  EXPECT_EQ(::ChildWindowFromPoint(parent.m_hWnd, CPoint(21, 21)), b.m_hWnd);
}

TEST_F(RoundButtonTest, DisabledCaptionIsGreyAndSizeToContent) {
  CRoundBitmapButton b;
  makeButton(b, 80, 36, "Disabled", BS_BOTTOM);
  b.EnableWindow(FALSE);
  shown(0, 0);
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  int greyPixels = 0;
  for (int y = 20; y < 56; ++y)
    for (int x = 20; x < 100; ++x) greyPixels += kuser::windowPixel(parent.m_hWnd, x, y) == grey;
  EXPECT_GT(greyPixels, 0);
  b.SizeToContent();
  CRect r;
  b.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(20, 20, 56, 56));
}

TEST_F(RoundButtonTest, HandCursorOnlyOverTheShape) {
  CRoundBitmapButton b;
  makeButton(b, 36, 36);
  b.SetShowAlternateCursor(TRUE);
  ASSERT_NE(CRoundBitmapButton::GetAlternateHCursor(), nullptr);
  EXPECT_EQ(b.GetAlternateCursor(), CRoundBitmapButton::GetAlternateHCursor());
  b.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(18, 18));
  ::SetCursor(nullptr);
  // Over the disc the message reaches the button; over a clipped corner, the parent.
  HWND over = ::ChildWindowFromPoint(parent.m_hWnd, CPoint(20 + 18, 20 + 18));
  ::SendMessage(over, WM_SETCURSOR, WPARAM(over), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(::GetCursor(), CRoundBitmapButton::GetAlternateHCursor());
  ::SetCursor(nullptr);
  HWND corner = ::ChildWindowFromPoint(parent.m_hWnd, CPoint(20, 20));
  EXPECT_EQ(corner, parent.m_hWnd);
  ::SendMessage(corner, WM_SETCURSOR, WPARAM(corner), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(::GetCursor(), CRoundBitmapButton::GetAlternateHCursor());
  b.SetShowAlternateCursor(FALSE);
  ::SendMessage(over, WM_SETCURSOR, WPARAM(over), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(::GetCursor(), CRoundBitmapButton::GetAlternateHCursor());
}
