// TANKLEVEL through its wrapper: registration, the level, texts, warnings,
// plain and artwork pixels, clicks inside the outline, the page.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugefixture.h"
#include "ktanklevel.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 7;
const CRect kAt(20, 10, 80, 110);  // 60 x 100: ellipses 10 high, topMid 5, botMid 95

class TankLevel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"TANKLEVEL.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override { setDepth("24"); }
  void TearDown() override {
    unsetenv("K_DISPLAYDEPTH");
    afxctl::setPropertyFrameHook(nullptr);
  }
  void setDepth(const char *depth) {
    setenv("K_DISPLAYDEPTH", depth, 1);
    CClientDC dc(nullptr);
    m_colors.InitPalette("", &dc);
  }
  CKColors m_colors;
};

struct Tank {
  GaugeHost host;
  CTankLevel tank;
  Tank() {
    EXPECT_TRUE(tank.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    tank.ShowWindow(SW_SHOW);
    host.pump(50);
  }
  void repaint() {
    tank.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF at(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  // The first row of the centre column in the window colour: one below the level ellipse's top outline.
  int firstLiquidRow(COLORREF liquid) {
    for (int y = 0; y < kAt.Height(); ++y)
      if (at(30, y) == liquid) return y;
    return -1;
  }
};

TEST_F(TankLevel, RegistrationRowAndDispatchIdentifiers) {
  using kgaugetest::classesValue;
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID("Orvane.TankLevelCtrl.1", &clsid), S_OK);
  EXPECT_TRUE(clsid == CTankLevel::GetClsid());
  std::string key = "CLSID\\" + kgaugetest::guidText(clsid);
  EXPECT_EQ(classesValue(key), "TankLevel Control");
  EXPECT_EQ(classesValue(key + "\\Insertable"), "<no value>");
  EXPECT_EQ(classesValue(key + "\\MiscStatus\\1"), "131217");  // 0x20091
  CLSID page{};
  ASSERT_EQ(CLSIDFromProgID("TANKLEVEL.TankLevelPropPage.1", &page), S_OK);
  EXPECT_EQ(page.Data1, uint32_t(K_GAUGE_BASE_TANKLEVEL + 4));
  EXPECT_EQ(classesValue("CLSID\\" + kgaugetest::guidText(page)), "TankLevel Property Page");

  Tank t;
  t.tank.Update(10, 30, 50);
  EXPECT_EQ(t.tank.GetMinValue(), 10);
  EXPECT_EQ(t.tank.GetValue(), 30);
  EXPECT_EQ(t.tank.GetMaxValue(), 50);
  EXPECT_TRUE(t.tank.GetShowFree());
  EXPECT_FALSE(t.tank.GetShowText());
  double byDefault = 0;
  t.tank.GetProperty(0, VT_R8, &byDefault);
  EXPECT_EQ(byDefault, 30);
  kgaugetest::expectDispatchMap(t.tank, {{"MinValue", 1}, {"MaxValue", 2}, {"Value", 3}, {"ShowFree", 4},
                                         {"ShowText", 5}, {"Update", 6}, {"SetToolTipText", 7},
                                         {"SetShowToolTip", 8}});
  EXPECT_EQ(kgaugetest::eventIds(t.tank), (std::vector<std::string>{"Click -600", "DblClick -601"}));
}

TEST_F(TankLevel, LevelOffsetTable) {
  setDepth("4");  // no product colours: plain drawing
  Tank t;
  CClientDC dc(&t.tank);
  COLORREF liquid = CKColors::GetWindowColor(&dc) & 0xFFFFFF;
  struct Case {
    double min, value, max;
    int P;
  } cases[] = {
      {0, 50, 100, -45}, {0, 100, 100, -90}, {0, -20, 100, 0}, {0, 150, 100, -90}, {100, 25, 0, -67}, {0, 1, 100, 0},
  };
  for (const Case &c : cases) {
    t.tank.Update(c.min, c.value, c.max);
    t.repaint();
    if (c.P == 0) {
      // No liquid region: the whole tank is free space.
      EXPECT_NE(t.at(30, 50), liquid) << c.value;
      EXPECT_NE(t.at(30, 96), liquid) << c.value;
      continue;
    }
    // Level ellipse top = B - e + P = 90 + P; its outline sits there, the liquid below it.
    EXPECT_EQ(t.firstLiquidRow(liquid), 90 + c.P + 1) << c.min << " " << c.value << " " << c.max;
  }
}

TEST_F(TankLevel, PlainAndArtworkPixels) {
  {
    setDepth("4");
    Tank t;
    t.tank.Update(0, 50, 100);
    t.repaint();
    CClientDC dc(&t.tank);
    EXPECT_EQ(t.at(30, 30), CKColors::GetSplitterWindowBorderColor(&dc) & 0xFFFFFF) << "free above the level";
    EXPECT_EQ(t.at(30, 70), CKColors::GetWindowColor(&dc) & 0xFFFFFF) << "liquid below it";
    EXPECT_EQ(t.at(0, 50), CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF) << "the left side";
    EXPECT_EQ(t.at(59, 50), CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF) << "the right side";
    EXPECT_EQ(t.at(1, 1), GaugeHost::kBackground) << "outside the tank the parent shows";
  }
  setDepth("24");
  Tank t;
  t.tank.Update(0, 50, 100);
  t.repaint();
  EXPECT_EQ(t.at(30, 30), RGB(216, 224, 240)) << "fuel_bkg.bmp above the level";
  EXPECT_EQ(t.at(30, 70), RGB(32, 96, 200)) << "fuel_frg.bmp below it";
  EXPECT_EQ(t.at(1, 1), GaugeHost::kBackground);
  t.host.grab(std::string(K_OUT_DIR) + "/artefacts/tanklevel.png");
}

TEST_F(TankLevel, TextsAndWarnings) {
  setDepth("4");
  Tank t;
  // Equal limits draw nothing (a paint that draws nothing shows what lies below the control here).
  t.tank.Update(0, 50, 100);
  t.repaint();
  EXPECT_NE(t.at(30, 70), GaugeHost::kBackground);
  kgaugetest::EventLogWatch equal;
  t.tank.Update(5, 50, 5);
  t.repaint();
  EXPECT_EQ(t.at(30, 70), GaugeHost::kBackground);
  EXPECT_NE(equal.since().find("Cannot draw value in TankLevelCtrl, MaxValue == MinValue."),
            std::string::npos);
  {
    // 60 wide and 10 high: ellipses 10 high leave no body.
    CTankLevel flat;
    ASSERT_TRUE(flat.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(100, 10, 160, 20), &t.host, kId + 1));
    flat.ShowWindow(SW_SHOW);
    kgaugetest::EventLogWatch flatLog;
    flat.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    t.host.pump(30);
    EXPECT_NE(flatLog.since().find("Cannot draw value in TankLevelCtrl, no pixel height."),
              std::string::npos);
    EXPECT_EQ(t.host.pixel(130, 15), GaugeHost::kBackground) << "the unchanged copy of the screen";
  }
  // The share texts: ink in the upper half's bottom line and the lower half's top line.
  struct Case {
    double value;
    BOOL showFree;
    const char *share, *label;
  } cases[] = {{30, TRUE, "70%", "Free"}, {30, FALSE, "30%", "Used"}, {-5, FALSE, " 0%", "Used"}};
  // The ink of the two texts as the parent's font draws them in the control's halves.
  auto inkOf = [&](auto &&black) {
    std::string ink;
    for (int y = 36; y < 64; ++y)
      for (int x = 5; x < 55; ++x) ink += black(x, y) ? '#' : '.';
    return ink;
  };
  auto reference = [&](const char *share, const char *label) {
    CClientDC screen(&t.tank);
    CDC mem;
    CBitmap bmp;
    mem.CreateCompatibleDC(&screen);
    bmp.CreateCompatibleBitmap(&screen, kAt.Width(), kAt.Height());
    CBitmap *oldBmp = mem.SelectObject(&bmp);
    CFont *oldFont = mem.SelectObject(&t.host.font);
    mem.FillSolidRect(0, 0, kAt.Width(), kAt.Height(), RGB(255, 255, 255));
    mem.SetBkMode(TRANSPARENT);
    CRect upper(0, 0, kAt.Width(), kAt.Height() / 2), lower(0, kAt.Height() / 2, kAt.Width(), kAt.Height());
    mem.DrawText(share, -1, &upper, DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
    mem.DrawText(label, -1, &lower, DT_CENTER | DT_SINGLELINE | DT_TOP);
    std::string ink = inkOf([&](int x, int y) { return mem.GetPixel(x, y) == RGB(0, 0, 0); });
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBmp);
    return ink;
  };
  for (const Case &c : cases) {
    t.tank.Update(0, c.value, 100);
    t.tank.SetShowFree(c.showFree);
    t.tank.SetShowText(FALSE);
    t.repaint();
    int plain = 0, texted = 0;
    for (int y = 36; y < 64; ++y)
      for (int x = 5; x < 55; ++x) plain += t.at(x, y) == RGB(0, 0, 0);
    t.tank.SetShowText(TRUE);
    t.repaint();
    for (int y = 36; y < 64; ++y)
      for (int x = 5; x < 55; ++x) texted += t.at(x, y) == RGB(0, 0, 0);
    EXPECT_GT(texted, plain + 20) << c.value;
    EXPECT_EQ(inkOf([&](int x, int y) { return t.at(x, y) == RGB(0, 0, 0); }), reference(c.share, c.label))
        << c.share << " " << c.label;
  }
}

TEST_F(TankLevel, ClicksCountInsideTheOutlineOnly) {
  Tank t;
  t.tank.Update(0, 50, 100);
  t.repaint();
  auto click = [&](int x, int y) {
    kuser::injectMouse(t.host.m_hWnd, WM_LBUTTONDOWN, kAt.left + x, kAt.top + y);
    t.host.pump(20);
    kuser::injectMouse(t.host.m_hWnd, WM_LBUTTONUP, kAt.left + x, kAt.top + y);
    t.host.pump(20);
  };
  click(30, 50);
  EXPECT_EQ(t.host.count(std::to_string(kId) + ":Click"), 1);
  click(1, 1);  // a corner outside the top ellipse
  EXPECT_EQ(t.host.count(std::to_string(kId) + ":Click"), 1);
}

TEST_F(TankLevel, PresentAppliesOnKillFocus) {
  Tank t;
  t.tank.Update(0, 10, 100);
  double during = -1;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    page->SetDlgItemText(202, "42");
    page->SendMessage(WM_COMMAND, MAKEWPARAM(202, EN_KILLFOCUS), LPARAM(page->GetDlgItem(202)->m_hWnd));
    during = t.tank.GetValue();
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(t.tank.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(during, 42);
}

}  // namespace
