// DIVA through its wrapper: registration, the slope lines by pixels (flat and
// steep, rising and falling, the one-pixel insets), the dotted mean, the
// sunken frame, the tool tip, clicks anywhere and the page.
#include <gtest/gtest.h>

#include "kgaugefixture.h"
#include "kolectl.h"
#include "kskew.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 3;
const CRect kAt(20, 20, 120, 70);  // 100 x 50

class Skew : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"DIVA.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

struct SkewHost {
  GaugeHost host;
  CSkew skew;
  SkewHost() {
    EXPECT_TRUE(skew.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    skew.ShowWindow(SW_SHOW);
    host.pump(50);
  }
  void show(double current, double mean) {
    skew.Update(current, mean);
    skew.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF at(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  COLORREF ink() {
    CClientDC dc(&skew);
    return CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF;
  }
  // Whether the line passes within one pixel of (x, y).
  bool near(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x + dx, y + dy) == ink()) return true;
    return false;
  }
};

TEST_F(Skew, RegistrationDispatchMapAndValues) {
  kgaugetest::expectRegistration("Orvane.SkewCtrl.1", CSkew::GetClsid(), "Skew Control", false, "DIVA.SkewPropPage.1",
                                 K_GAUGE_BASE_DIVA);
  SkewHost s;
  kgaugetest::expectDispatchMap(s.skew, {{"CurrentValue", 1},
                                         {"MeanValue", 2},
                                         {"Update", 3},
                                         {"SetToolTipText", 4},
                                         {"SetShowToolTip", 5}});
  EXPECT_EQ(s.skew.GetCurrentValue(), 0);
  EXPECT_EQ(s.skew.GetMeanValue(), 0);
  s.skew.Update(0.7, 1.3);
  EXPECT_EQ(s.skew.GetCurrentValue(), 0.7);
  EXPECT_EQ(s.skew.GetMeanValue(), 1.3);
  s.skew.SetToolTipText("Reads per write");
  EXPECT_STREQ(kgaugetest::controlObject<CKOleControl>(s.skew)->GetToolTipText(), "Reads per write");
}

TEST_F(Skew, SlopeLines) {
  SkewHost s;
  struct Case {
    double current, mean;
    CPoint from, to;  // of the current line
  } cases[] = {
      // Mean at most 1: the current rectangle is (0, 0, 100, 49), centre (50, 24).
      {0.25, 0, {0, 36}, {99, 12}},
      {-0.25, 0, {0, 12}, {99, 36}},
      // Mean above 1: the current rectangle is (0, 0, 99, 50), centre (49, 25); 2 is steeper than the diagonal.
      {2, 5, {61, 0}, {37, 49}},
      {-2, 5, {37, 0}, {61, 49}},
  };
  for (const Case &c : cases) {
    s.show(c.current, c.mean);
    for (int i = 1; i < 10; ++i) {
      int x = c.from.x + (c.to.x - c.from.x) * i / 10, y = c.from.y + (c.to.y - c.from.y) * i / 10;
      EXPECT_TRUE(s.near(x, y)) << c.current << " at " << x << "," << y;
    }
    // Off the line, away from the mean line through the centre.
    bool steep = c.from.y == 0;
    EXPECT_FALSE(s.near((c.from.x + c.to.x) / 2 + (steep ? 12 : 0), (c.from.y + c.to.y) / 2 + (steep ? 0 : 8)))
        << c.current;
  }
}

// 100 x 51 with a mean of at most 1: the current line's rectangle is (0, 0, 100, 50).
TEST_F(Skew, SlopeLinesInAHundredByFifty) {
  SkewHost s;
  s.skew.MoveWindow(kAt.left, kAt.top, 100, 51);
  struct Case {
    double current;
    CPoint from, to;
  } cases[] = {{0.25, {0, 37}, {99, 13}}, {2, {62, 0}, {38, 49}}};
  for (const Case &c : cases) {
    s.show(c.current, 0);
    for (int i = 0; i <= 10; ++i) {
      int x = c.from.x + (c.to.x - c.from.x) * i / 10, y = c.from.y + (c.to.y - c.from.y) * i / 10;
      if (x < 2 || x > 97 || y < 2 || y > 48) continue;  // under the frame
      EXPECT_TRUE(s.near(x, y)) << c.current << " at " << x << "," << y;
    }
  }
  // No height: slope 0 takes the horizontal branch; nothing divides by it.
  for (int h : {0, 1, -3}) kgaugetest::drawOffscreen(s.skew, CRect(0, 5, 100, 5 + h));
}

TEST_F(Skew, DottedMeanSolidCurrentAndTheFrame) {
  SkewHost s;
  s.show(0, 0);  // current on row 24 (solid), mean on row 25 (dotted)
  int solid = 0, dotted = 0;
  for (int x = 10; x < 90; ++x) solid += s.at(x, 24) == s.ink(), dotted += s.at(x, 25) == s.ink();
  EXPECT_EQ(solid, 80);
  EXPECT_GT(dotted, 20);
  EXPECT_LT(dotted, 60);
  EXPECT_NE(s.at(50, 30), s.ink());

  CClientDC dc(&s.skew);
  EXPECT_EQ(s.at(0, 10), CKColors::GetBtnShadowColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(s.at(50, 0), CKColors::GetBtnShadowColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(s.at(1, 10), s.ink());
  EXPECT_EQ(s.at(99, 10), CKColors::GetBtnHighlightColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(s.at(50, 49), CKColors::GetBtnHighlightColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(s.at(98, 10), CKColors::GetBtnFaceColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(s.at(30, 10), CKColors::GetWindowColor(&dc) & 0xFFFFFF);
}

TEST_F(Skew, ClicksAnywhereAndThePage) {
  SkewHost s;
  s.host.click(kAt.left + 3, kAt.top + 3);
  s.host.click(kAt.left + 95, kAt.top + 45);
  EXPECT_EQ(s.host.count(std::to_string(kId) + ":Click"), 2);

  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    page->SetDlgItemText(201, "0.5");
    page->SetDlgItemText(202, "1.5");
    frame.SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(s.skew.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(s.skew.GetCurrentValue(), 0.5);
  EXPECT_EQ(s.skew.GetMeanValue(), 1.5);
}

}  // namespace
