// ZARU through its wrapper: registration, multipliers, the scale by mode read
// from the fill's right edge, the hard-limit bar, the texture, the tool tip,
// clicks inside the wedge and the page.
#include <gtest/gtest.h>

#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "kramp.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 5;
const CRect kAt(20, 20, 120, 40);  // 100 x 20: k = 5, x0 = 10, len 89 (86 with the bar)

class Ramp : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::EventLogWatch::file();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"ZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override { setDepth("4"); }
};

struct RampHost {
  GaugeHost host;
  CRamp ramp;
  RampHost() {
    EXPECT_TRUE(ramp.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    ramp.ShowWindow(SW_SHOW);
    host.pump(50);
  }
  void repaint() {
    ramp.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF at(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  COLORREF fill() {
    CClientDC dc(&ramp);
    return CKColors::GetGreyScaleLightColor(&dc) & 0xFFFFFF;
  }
  COLORREF frame() {
    CClientDC dc(&ramp);
    return CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF;
  }
  // xV: one right of the last filled column on the row above the bottom (-1 for no fill).
  int fillEnd() {
    for (int x = kAt.Width() - 1; x >= 0; --x)
      if (at(x, 18) == fill()) return x + 1;
    return -1;
  }
};

TEST_F(Ramp, RegistrationDispatchMapAndMultipliers) {
  kgaugetest::expectRegistration("Orvane.RampCtrl.1", CRamp::GetClsid(), "Ramp Control", false, "ZARU.RampPropPage.1",
                                 K_GAUGE_BASE_ZARU);
  RampHost r;
  kgaugetest::expectDispatchMap(
      r.ramp, {{"MinValue", 1},       {"MaxValue", 2},       {"MeanValue", 3},      {"Value", 4},
               {"MinMultiplier", 5},  {"MaxMultiplier", 6},  {"Sigma", 7},          {"Mode", 8},
               {"PeakValue", 9},      {"UpdateMax", 10},     {"SetMultipliers", 11}, {"SetToolTipText", 12},
               {"SetShowToolTip", 13}, {"Configure", 14},     {"Update", 15},        {"SetShowAlternateCursor", 16},
               {"AboutBox", -552}});
  EXPECT_EQ(r.ramp.GetMaxValue(), 1e308);
  EXPECT_EQ(r.ramp.GetMinMultiplier(), 1.0);
  EXPECT_EQ(r.ramp.GetMode(), 0);
  EXPECT_EQ(r.ramp.GetPeakValue(), 0);
  kgaugetest::EventLogWatch log;
  r.ramp.SetMultipliers(0.05, 2.0);
  EXPECT_EQ(r.ramp.GetMinMultiplier(), 0.1);
  EXPECT_EQ(r.ramp.GetMaxMultiplier(), 2.0);
  std::string text = log.since();
  EXPECT_NE(text.find("Illegal Min Multiplier value 0, must be >= 0.1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Illegal", text.find("Illegal") + 1), std::string::npos) << "one event: " << text;
  EXPECT_NE(text.find("rampCtl"), std::string::npos) << text;
  r.ramp.SetMaxMultiplier(-3);
  EXPECT_EQ(r.ramp.GetMaxMultiplier(), 0.1);
  EXPECT_NE(log.since().find("Illegal Max Multiplier value -3, must be >= 0.1"), std::string::npos);
  r.ramp.SetMinMultiplier(0.1);
  EXPECT_EQ(r.ramp.GetMinMultiplier(), 0.1);
  r.ramp.Configure(1, 9, 7);
  r.ramp.Update(4, 8, 5, 2);
  r.ramp.UpdateMax(3, 6, 10);
  EXPECT_EQ(r.ramp.GetMinValue(), 1);
  EXPECT_EQ(r.ramp.GetMaxValue(), 10);
  EXPECT_EQ(r.ramp.GetMode(), 7);
  EXPECT_EQ(r.ramp.GetValue(), 3);
  EXPECT_EQ(r.ramp.GetPeakValue(), 8);
  EXPECT_EQ(r.ramp.GetMeanValue(), 6);
  EXPECT_EQ(r.ramp.GetSigma(), 2);
}

TEST_F(Ramp, ScaleByModeTable) {
  RampHost r;
  struct Case {
    double min, max;
    long mode;
    double value, mean, sigma;
    int xV, xM;
    bool bar;
  } cases[] = {
      {0, 100, 0, 50, 0, 0, 55, -1, false},  // mean at x0: outside the wedge on this row
      {0, 100, 6, 55, 50, 10, 77, 55, false},            // 40 .. 60
      {0, 100, 6, 50.025, 50, 0, 77, 55, false},         // 49.95 .. 50.05
      {0, 55, 7, 50, 50, 10, 67, 67, true},              // 40 .. 55 with the bar: len 86
      {0, 100, 6, 99, 50, 10, 99, 55, false},            // beyond hi: at the end
      {45, 100, 7, 30, 50, 10, -1, 40, false},  // 45 .. 60: at the hard lower limit, no fill
      {0, 0, 0, 0.5, 0, 0, 99, -1, false},               // equal ends: 0 .. 0.5
  };
  for (const Case &c : cases) {
    r.ramp.Configure(c.min, c.max, c.mode);
    r.ramp.Update(c.value, 0, c.mean, c.sigma);
    r.repaint();
    std::string what = std::to_string(c.mode) + " value " + std::to_string(c.value);
    int end = r.fillEnd();
    EXPECT_EQ(end, c.xV) << what;
    if (c.xM >= 0) {
      EXPECT_EQ(r.at(c.xM, 18), CKOleControl::m_ColorRefMean & 0xFFFFFF) << what;
    }
    EXPECT_EQ(r.at(98, 10) == r.frame(), c.bar) << what;
  }
}

TEST_F(Ramp, TextureAndClicks) {
  setDepth("24");
  RampHost r;
  r.ramp.Configure(0, 100, 0);
  r.ramp.Update(80, 0, 0, 0);
  r.repaint();
  int shown = 0, clear = 0;
  for (int x = 20; x < 40; ++x) (x % 2 == 0 ? shown : clear) += r.at(x, 18) == r.fill();
  EXPECT_EQ(shown, 10) << "black mask columns take the fill";
  EXPECT_EQ(clear, 0) << "white ones keep the wedge";
  EXPECT_NE(r.at(95, 18), r.fill()) << "right of the value";

  r.host.click(kAt.left + 90, kAt.top + 15);
  EXPECT_EQ(r.host.count(std::to_string(kId) + ":Click"), 1);
  r.host.click(kAt.left + 10, kAt.top + 2);  // above the slope
  EXPECT_EQ(r.host.count(std::to_string(kId) + ":Click"), 1);
}

TEST_F(Ramp, EqualEndsPostADebugEventOnEveryPaint) {
  RampHost r;
  r.ramp.Configure(0, 0, 0);
  r.ramp.Update(0, 0, 0, 0);
  for (int paint = 0; paint < 2; ++paint) {
    kgaugetest::EventLogWatch log;
    r.repaint();
    EXPECT_NE(log.since().find("MinValue == MaxValue in CRampCtrl::OnDraw."), std::string::npos) << paint;
  }
  EXPECT_EQ(r.fillEnd(), -1) << "0 on the scale 0 .. 1: nothing filled";
  EXPECT_EQ(r.ramp.GetMaxValue(), 0) << "the properties keep their values";
}

// Without height only the background is painted: no wedge and no hit region.
TEST_F(Ramp, NoHeightDrawsTheBackgroundOnly) {
  RampHost r;
  r.ramp.Configure(0, 100, 7);
  r.ramp.Update(50, 0, 50, 10);
  CKOleControl *c = kgaugetest::controlObject<CKOleControl>(r.ramp);
  ASSERT_NE(c, nullptr);
  for (int h : {0, -4}) {
    kgaugetest::drawOffscreen(r.ramp, CRect(0, 10, 100, 10 + h));
    EXPECT_EQ(c->GetHitTestRgn().GetSafeHandle(), nullptr) << h;
  }
  kgaugetest::drawOffscreen(r.ramp, CRect(0, 0, 100, 20));
  EXPECT_NE(c->GetHitTestRgn().GetSafeHandle(), nullptr);
}

TEST_F(Ramp, ToolTipTextAndPage) {
  RampHost r;
  CKOleControl *c = kgaugetest::controlObject<CKOleControl>(r.ramp);
  ASSERT_NE(c, nullptr);
  r.ramp.Update(12.4, 30, 2, 5);
  r.ramp.SetToolTipText("Active sessions");
  EXPECT_STREQ(c->GetToolTipText(), "Active sessions\nCurrent\t12\nPeak\t30\nAverage\t2.0\nNormal Range\t0 to 7.0");

  r.ramp.SetMode(6);
  UINT shown = 0;
  long modeAfterClick = -1, modeAfterSecond = -1;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    kgaugetest::editAndLeave(page, 206, "250");
    shown = page->IsDlgButtonChecked(204);
    CWnd *box = page->GetDlgItem(204);
    ASSERT_NE(box, nullptr);
    box->SendMessage(BM_CLICK);  // "Hard Limit" on: applied at once
    modeAfterClick = r.ramp.GetMode();
    r.ramp.SetMode(3);
    box->SendMessage(BM_CLICK);  // off again: only the hard-limit bit changes
    modeAfterSecond = r.ramp.GetMode();
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(r.ramp.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(r.ramp.GetMaxValue(), 250);
  EXPECT_EQ(shown, UINT(BST_UNCHECKED)) << "mode 6 has no hard limits";
  EXPECT_EQ(modeAfterClick, 7);
  EXPECT_EQ(modeAfterSecond, 2);

  r.ramp.SetMode(5);
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    shown = frame.GetActivePage()->IsDlgButtonChecked(204);
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(r.ramp.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(shown, UINT(BST_CHECKED));
  EXPECT_EQ(r.ramp.GetMode(), 5);

  EXPECT_TRUE(kgaugetest::closesModalBox("About Ramp", [&] { r.ramp.AboutBox(); }));
}

}  // namespace
