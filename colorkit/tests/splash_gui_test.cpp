// The splash: natural size, centred, the bitmap in the shared palette, time-out.
#include <afxwin.h>
#include <kuser.h>

#include "colorkit_fixture.h"
#include "bitmap24.h"
#include "kcolors.h"
#include "splash.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

class SplashTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ktest::settleWindows();
  }
  ktest::LogCapture log;
};

}  // namespace

TEST_F(SplashTest, ModelessSplashShowsItsBitmapCentredAndStays) {
  CKColors colors;
  CClientDC screen(nullptr);
  ASSERT_TRUE(colors.InitPalette("splash.dat", &screen));
  CKSplashDialog splash(nullptr, "Splash24.bmp", 0);
  ASSERT_TRUE(splash.Display(nullptr));
  ASSERT_TRUE(::IsWindow(splash.m_hWnd));
  CRect r, desk;
  splash.GetWindowRect(&r);
  CWnd::GetDesktopWindow()->GetWindowRect(&desk);
  EXPECT_EQ(r.Width(), 376);
  EXPECT_EQ(r.Height(), 196);
  EXPECT_LE(std::abs(r.CenterPoint().x - desk.CenterPoint().x), 1);
  EXPECT_LE(std::abs(r.CenterPoint().y - desk.CenterPoint().y), 1);
  EXPECT_EQ(splash.GetStyle() & WS_CAPTION, 0u);
  splash.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  for (CPoint p : {CPoint(1, 1), CPoint(188, 98), CPoint(100, 20), CPoint(30, 180)})
    EXPECT_EQ(kuser::windowPixel(splash.m_hWnd, p.x, p.y), ktest::artPixel("Splash24.bmp", p.x, p.y)) << p.x << "," << p.y;
  // A time-out of 0 never ends it.
  kuser::pumpMessages(300);
  EXPECT_TRUE(::IsWindow(splash.m_hWnd));
  EXPECT_TRUE(splash.IsWindowVisible());
  splash.DestroyWindow();
}

TEST_F(SplashTest, ModalSplashEndsAfterItsTimeout) {
  CKSplashDialog splash(nullptr, "Splash24.bmp", 150);
  DWORD start = GetTickCount();
  EXPECT_EQ(splash.Display(nullptr), IDOK);
  EXPECT_GE(GetTickCount() - start, 140u);
  EXPECT_EQ(splash.m_hWnd, nullptr);
}

TEST_F(SplashTest, MissingBitmapKeepsTheTemplateSize) {
  CKSplashDialog splash(nullptr, "no_such_splash.bmp", 0);
  ASSERT_TRUE(splash.Display(nullptr));
  CRect r, expect(0, 0, 188, 98);
  splash.GetWindowRect(&r);
  splash.MapDialogRect(&expect);
  EXPECT_EQ(r.Width(), expect.Width());
  EXPECT_EQ(r.Height(), expect.Height());
  EXPECT_EQ(splash.GetBitmapWidth(), 0);
  EXPECT_NE(splash.SetBitmap("Splash24.bmp"), nullptr);
  EXPECT_EQ(splash.GetBitmapWidth(), 376);
  splash.DestroyWindow();
}
