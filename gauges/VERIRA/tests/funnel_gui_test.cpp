// VERIRA through its wrapper: registration and dispatch map, the ranges and
// fill heights, the checks and their log texts, the tool tip, the plain and
// the artwork painting by pixels, clicks, the page and the About box.
#include <gtest/gtest.h>

#include <cmath>

#include "funnelmath.h"
#include "kcolors.h"
#include "kfunnel.h"
#include "kgaugefixture.h"
#include "kolectl.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 4;

class Funnel : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::EventLogWatch::file();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"VERIRA.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

struct FunnelHost {
  GaugeHost host;
  CFunnel funnel;
  CRect at;
  explicit FunnelHost(const CRect &r = CRect(20, 20, 100, 120)) : at(r) {
    EXPECT_TRUE(funnel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &host, kId));
    funnel.ShowWindow(SW_SHOW);
    host.pump(50);
  }
  void repaint() {
    funnel.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF at_(int x, int y) { return host.pixel(at.left + x, at.top + y); }
  COLORREF color(COLORREF (*get)(CDC *)) {
    CClientDC dc(&funnel);
    return get(&dc) & 0xFFFFFF;
  }
  COLORREF severity(int n) {
    CClientDC dc(&funnel);
    return CKColors::GetSeverityColor(&dc, n) & 0xFFFFFF;
  }
};

TEST_F(Funnel, RegistrationDispatchMapAndDefaults) {
  kgaugetest::expectRegistration("Orvane.FunnelCtrl.1", CFunnel::GetClsid(), "*", true, "VERIRA.FunnelPropPage.1",
                                 K_GAUGE_BASE_VERIRA);
  FunnelHost f;
  kgaugetest::expectDispatchMap(
      f.funnel, {{"QueueMean", 1},          {"QueueSigma", 2},          {"QueueValue", 3},
                 {"WaitMean", 4},           {"WaitSigma", 5},           {"WaitValue", 6},
                 {"QueueMinMultiplier", 7}, {"WaitMinMultiplier", 8},   {"QueueMaxMultiplier", 9},
                 {"WaitMaxMultiplier", 10}, {"QueuePeak", 11},          {"WaitPeak", 12},
                 {"Severity", 13},          {"Configure", 14},          {"SetShowToolTip", 15},
                 {"SetToolTipText", 16},    {"UpdateWait", 17},         {"UpdateQueue", 18},
                 {"SetShowAlternateCursor", 19}, {"AboutBox", -552}});

  const struct {
    DISPID id;
    double value;
  } defaults[] = {{kFunnelQueueMean, 100},        {kFunnelQueueSigma, 1},         {kFunnelQueueValue, 0},
                  {kFunnelWaitMean, 100},         {kFunnelWaitSigma, 1},          {kFunnelWaitValue, 0},
                  {kFunnelQueueMinMultiplier, 1}, {kFunnelWaitMinMultiplier, 1},  {kFunnelQueueMaxMultiplier, 3},
                  {kFunnelWaitMaxMultiplier, 3},  {kFunnelQueuePeak, 105},        {kFunnelWaitPeak, 105}};
  for (const auto &v : defaults) EXPECT_EQ(f.funnel.GetDouble(v.id), v.value) << v.id;
  EXPECT_EQ(f.funnel.GetSeverity(), 0);
  EXPECT_TRUE(kgaugetest::controlObject<CKOleControl>(f.funnel)->GetShowAlternateCursor());

  f.funnel.UpdateQueue(7, 8, 2, 20, FALSE);
  f.funnel.UpdateWait(3, 4, 1, 9, 5, TRUE);
  EXPECT_EQ(f.funnel.GetQueueValue(), 7);
  EXPECT_EQ(f.funnel.GetQueueMean(), 8);
  EXPECT_EQ(f.funnel.GetQueueSigma(), 2);
  EXPECT_EQ(f.funnel.GetQueuePeak(), 20);
  EXPECT_EQ(f.funnel.GetWaitValue(), 3);
  EXPECT_EQ(f.funnel.GetWaitMean(), 4);
  EXPECT_EQ(f.funnel.GetWaitSigma(), 1);
  EXPECT_EQ(f.funnel.GetWaitPeak(), 9);
  EXPECT_EQ(f.funnel.GetSeverity(), 5);
}

TEST(FunnelMath, RangesTable) {
  const struct {
    double mean, sigma, minM, maxM, peak, lower, upper;
  } cases[] = {
      {100, 1, 1, 3, 105, 0, 400},     // sigma x 100 = mean: 0 .. mean + mean x 3
      {100, 10, 1, 3, 105, 90, 105},   // capped by the peak
      {100, 10, 2, 3, 500, 80, 130},   // mean + 3 x sigma
      {10, 50, 1, 3, 500, 0, 40},      // lower not below 0, deviation at most the mean
      {100, 0.5, 2, 3, 105, 0, 200},   // min multiplier above 1 divides the upper end
      {100, 0.5, 0.5, 3, 105, 0, 400}, // ... at most 1 does not
      {0, 1, 1, 3, 105, 0, 0},         // idle statistic: an empty range
  };
  for (const auto &c : cases) {
    FunnelRange r = FunnelRangeOf(c.mean, c.sigma, c.minM, c.maxM, c.peak);
    EXPECT_DOUBLE_EQ(r.lower, c.lower) << c.mean << " " << c.sigma;
    EXPECT_DOUBLE_EQ(r.upper, c.upper) << c.mean << " " << c.sigma;
  }
  EXPECT_EQ(FunnelShare(5, 5, 5), 0.0);
  EXPECT_EQ(FunnelShare(-3, 0, 10), 0.0);
  EXPECT_EQ(FunnelShare(30, 0, 10), 1.0);
  EXPECT_EQ(FunnelShare(2.5, 0, 10), 0.25);
}

// The volume below height x of the solid, by its closed form; the root is
// found by halving so it does not share the closed-form solution's algebra.
double volumeBelow(double x, double H, double g, double h) {
  return 4 * std::atan(1.0) * (g * g * x + g * h * x * x / H + h * h * x * x * x / (3 * H * H));
}
double numericHeight(double phi, double H, double g, double h) {
  const double target = phi * volumeBelow(H, H, g, h);
  double lo = 0, hi = H;
  for (int i = 0; i < 200; ++i) {
    double mid = (lo + hi) / 2;
    (volumeBelow(mid, H, g, h) < target ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

TEST(FunnelMath, FillHeightsMatchTheVolumeRoot) {
  const struct {
    double H, g, h;
  } shapes[] = {{60, 16, 32}, {36, 12, 18}, {100, 1, 50}, {10, 40, 2}, {25, 0, 10}};
  for (const auto &s : shapes) {
    EXPECT_EQ(FunnelLiquidHeight(0, s.H, s.g, s.h), 0.0) << s.H;
    EXPECT_NEAR(FunnelLiquidHeight(1, s.H, s.g, s.h), s.H, 1e-9 * s.H) << s.H;
    double last = 0;
    for (double phi = 0.05; phi < 1; phi += 0.05) {
      double x = FunnelLiquidHeight(phi, s.H, s.g, s.h);
      EXPECT_NEAR(x, numericHeight(phi, s.H, s.g, s.h), 1e-6 * s.H) << s.H << " " << phi;
      EXPECT_GT(x, last) << s.H << " " << phi;
      last = x;
    }
  }
  // A liquid area no wider than the spout fills linearly; no height gives 0.
  EXPECT_DOUBLE_EQ(FunnelLiquidHeight(0.25, 40, 12, 0), 10);
  EXPECT_EQ(FunnelLiquidHeight(0.5, 0, 12, 10), 0);
  EXPECT_EQ(FunnelLiquidPixels(0.5, 60, 16, 32), int(std::lround(numericHeight(0.5, 60, 16, 32))));
}

TEST_F(Funnel, ChecksCorrectAndLogTheirTexts) {
  FunnelHost f;
  kgaugetest::EventLogWatch log;
  f.funnel.SetQueueMinMultiplier(0.05);
  EXPECT_EQ(f.funnel.GetQueueMinMultiplier(), 0.1);
  f.funnel.SetWaitMaxMultiplier(0.1);
  EXPECT_EQ(f.funnel.GetWaitMaxMultiplier(), 0.1);
  std::string text = log.since();
  EXPECT_NE(text.find("Illegal Queue Min Multiplier value 0.05, must be >= 0.1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Wait Max"), std::string::npos) << "0.1 itself is taken";

  kgaugetest::EventLogWatch configure;
  f.funnel.Configure(0.02, 4, 0.01, 0);
  EXPECT_EQ(f.funnel.GetQueueMinMultiplier(), 0.1);
  EXPECT_EQ(f.funnel.GetQueueMaxMultiplier(), 4);
  EXPECT_EQ(f.funnel.GetWaitMinMultiplier(), 0.1);
  EXPECT_EQ(f.funnel.GetWaitMaxMultiplier(), 0.1);
  text = configure.since();
  size_t waitMin = text.find("Illegal Wait Min Multiplier value 0.01"),
         queueMin = text.find("Illegal Queue Min Multiplier value 0.02"),
         waitMax = text.find("Illegal Wait Max Multiplier value 0,");
  ASSERT_NE(waitMin, std::string::npos) << text;
  ASSERT_NE(queueMin, std::string::npos) << text;
  ASSERT_NE(waitMax, std::string::npos) << text;
  EXPECT_LT(waitMin, queueMin);
  EXPECT_LT(queueMin, waitMax);
  EXPECT_EQ(text.find("Queue Max"), std::string::npos);

  kgaugetest::EventLogWatch severity;
  f.funnel.UpdateWait(1, 1, 1, 1, 9, FALSE);
  EXPECT_EQ(f.funnel.GetSeverity(), 6);
  f.funnel.SetSeverity(-1);
  EXPECT_EQ(f.funnel.GetSeverity(), 0);
  f.funnel.SetSeverity(6);
  EXPECT_EQ(f.funnel.GetSeverity(), 6);
  text = severity.since();
  EXPECT_NE(text.find("Severity level 9 Too High, Adjusted to Maximum 6."), std::string::npos) << text;
  EXPECT_NE(text.find("Severity level -1 Too Low, Adjusted to Minimum 0."), std::string::npos) << text;
  EXPECT_NE(text.find("funnelCt"), std::string::npos) << text;
}

TEST_F(Funnel, ToolTipTextIsBuiltOnlyBySetToolTipText) {
  FunnelHost f;
  CKOleControl *c = kgaugetest::controlObject<CKOleControl>(f.funnel);
  ASSERT_NE(c, nullptr);
  f.funnel.UpdateQueue(12.4, 3, 5, 20, TRUE);
  f.funnel.UpdateWait(150, 120, 30, 200, 2, TRUE);
  f.funnel.SetToolTipText("Request Queue");
  EXPECT_STREQ(c->GetToolTipText(),
               "Request Queue\nQueue Value\t12\nMean\t3.0\nNormal Range\t0 to 8.0\n"
               "Wait Value\t150\nMean\t120\nNormal Range\t90 to 150");
  f.funnel.SetQueueValue(99);
  EXPECT_EQ(std::string(c->GetToolTipText()).find("99"), std::string::npos);
}

// Plain painting: 80 x 100, spout 16 wide (32..48), cone bottom at row 60.
TEST_F(Funnel, PlainPainting) {
  setDepth("4");
  FunnelHost f;
  const COLORREF window = f.color(CKColors::GetWindowColor), shadow = f.color(CKColors::GetBtnShadowColor);
  const COLORREF mean = CKOleControl::m_ColorRefMean & 0xFFFFFF;
  ASSERT_NE(window, shadow);
  f.funnel.UpdateQueue(97.5, 100, 10, 105, FALSE);  // 90 .. 105: half the volume
  f.funnel.UpdateWait(93, 100, 10, 105, 0, TRUE);   // a fifth of the spout
  f.repaint();
  const int x = FunnelLiquidPixels(0.5, 60, 16, 32), xm = FunnelLiquidPixels(10 / 15.0, 60, 16, 32);
  ASSERT_GT(xm, x + 1);
  EXPECT_EQ(f.at_(40, 0), shadow) << "outline";
  EXPECT_EQ(f.at_(40, 60 - x - 2), shadow) << "above the liquid";
  for (int y = 60 - x - 1; y < 60; ++y) EXPECT_EQ(f.at_(40, y), window) << y;
  const int row = 60 - x / 2, edge = 32 * row / 60;  // the cone's left side on that row
  EXPECT_EQ(f.at_(edge + 2, row), window) << "across the cone";
  EXPECT_EQ(f.at_(edge - 2, row), f.color(CKColors::GetDialogFaceColor)) << "outside the cone";
  EXPECT_EQ(f.at_(40, 60 - xm), mean);
  EXPECT_EQ(f.at_(30, 60 - xm), mean);
  // Spout 40 high: level 8, mean line at 27 from the bottom.
  EXPECT_EQ(f.at_(40, 98), window);
  EXPECT_EQ(f.at_(40, 92), window);
  EXPECT_EQ(f.at_(40, 91), shadow);
  EXPECT_EQ(f.at_(40, 100 - 27), mean);
  EXPECT_EQ(f.at_(31, 80), f.color(CKColors::GetDialogFaceColor)) << "beside the spout";

  // At or below the lower end one row; at or above the upper end all of it.
  f.funnel.UpdateQueue(50, 100, 10, 105, FALSE);
  f.funnel.UpdateWait(500, 100, 10, 105, 0, TRUE);
  f.repaint();
  EXPECT_EQ(f.at_(40, 59), window);
  EXPECT_EQ(f.at_(40, 58), shadow);
  EXPECT_EQ(f.at_(40, 62), window);
  EXPECT_EQ(f.at_(40, 98), window);
  f.funnel.UpdateQueue(200, 100, 10, 105, TRUE);
  f.repaint();
  EXPECT_EQ(f.at_(40, 1), window);
  EXPECT_EQ(f.at_(40, 0), shadow);

  // An idle statistic (mean 0, sigma 1) draws the outline only.
  f.funnel.UpdateQueue(0, 0, 1, 105, FALSE);
  f.funnel.UpdateWait(0, 0, 1, 105, 0, TRUE);
  f.repaint();
  EXPECT_EQ(f.at_(40, 59), shadow);
  EXPECT_EQ(f.at_(40, 98), shadow);
}

TEST_F(Funnel, TooThinDrawsNothing) {
  setDepth("4");
  FunnelHost f(CRect(20, 20, 50, 120));  // 30 < 2 x 16
  kgaugetest::EventLogWatch log;
  f.repaint();
  EXPECT_NE(log.since().find("Funnel too thin, please widen it!"), std::string::npos);
  for (int y = 0; y < 100; y += 10) EXPECT_NE(f.at_(15, y), f.color(CKColors::GetBtnShadowColor)) << y;
}

// Artwork painting: 80 x 80 holds the 48 x 64 picture at (16, 8): the cone
// 48 x 40, its liquid area 44 x 36 at (18, 12), the spout 12 x 24 at (34, 48).
TEST_F(Funnel, ArtworkPainting) {
  FunnelHost f(CRect(20, 20, 100, 100));
  const COLORREF glass = RGB(224, 232, 240), liquid = RGB(96, 96, 96), spoutWall = RGB(112, 120, 136);
  f.funnel.UpdateQueue(97.5, 100, 10, 105, FALSE);
  f.funnel.UpdateWait(97.5, 100, 10, 105, 3, TRUE);
  f.repaint();
  f.host.grab("artefacts/funnel_artwork.png");
  // The cone inside its mask only.
  EXPECT_EQ(f.at_(16, 8 + 39), f.color(CKColors::GetDialogFaceColor)) << "outside the cone's mask";
  EXPECT_EQ(f.at_(16 + 24, 8 + 10), glass);
  // Liquid below the level: the tiled image on the mask's black columns.
  const int x = FunnelLiquidPixels(0.5, 36, 12, 18);
  const int bottom = 8 + 39;  // the area's last row
  EXPECT_EQ(f.at_(18 + 22, bottom), liquid);
  EXPECT_EQ(f.at_(18 + 22, bottom - x + 1), liquid);
  EXPECT_EQ(f.at_(18 + 22, bottom - x - 1), glass) << "above the level";
  EXPECT_EQ(f.at_(18 + 23, bottom), glass) << "a white column of the liquid's mask";
  // The mean line across the area's inside on its row.
  const int xm = FunnelLiquidPixels(10 / 15.0, 36, 12, 18);
  EXPECT_EQ(f.at_(18 + 22, 8 + 40 - xm), CKOleControl::m_ColorRefMean & 0xFFFFFF);
  EXPECT_EQ(f.at_(16 + 1, 8 + 40 - xm), f.color(CKColors::GetDialogFaceColor));

  // Spout 24 high: level 12 from the bottom, the splash's 6 rows above the
  // solid part, the stream above them; the wait mean 16 from the bottom.
  const int spoutBottom = 72, splashTop = spoutBottom - 12;
  EXPECT_EQ(f.at_(34 + 6, spoutBottom - 1), f.severity(3));
  EXPECT_EQ(f.at_(34 + 0, splashTop + 6), f.severity(3)) << "across the whole spout";
  EXPECT_EQ(f.at_(34 + 5, splashTop - 2), RGB(240, 176, 48)) << "the stream takes the overlay's top colour";
  EXPECT_EQ(f.at_(34 + 1, splashTop - 2), glass) << "the spout's own picture beside the stream";
  EXPECT_EQ(f.at_(34 + 0, splashTop - 2), spoutWall);
  EXPECT_EQ(f.at_(34 + 8, spoutBottom - 16), CKOleControl::m_ColorRefMean & 0xFFFFFF);

  // Severity 6 and a full spout: solid to the top.
  f.funnel.UpdateWait(200, 100, 10, 105, 6, TRUE);
  f.repaint();
  EXPECT_EQ(f.at_(34 + 2, 48), f.severity(6));
  // No queue liquid and no stream when both values are 0 and the range is empty.
  f.funnel.UpdateQueue(0, 0, 1, 105, FALSE);
  f.funnel.UpdateWait(0, 0, 1, 105, 0, TRUE);
  f.repaint();
  EXPECT_EQ(f.at_(18 + 22, bottom), glass);
  EXPECT_EQ(f.at_(34 + 5, 60), glass);
}

TEST_F(Funnel, ArtworkTooSmallIsLoggedAndDrawn) {
  FunnelHost f(CRect(20, 20, 60, 70));  // 40 x 50
  kgaugetest::EventLogWatch log;
  f.repaint();
  std::string text = log.since();
  EXPECT_NE(text.find("Funnel Control Not Tall Enough, is 50, needs 64."), std::string::npos) << text;
  EXPECT_NE(text.find("Funnel Control Not Wide Enough, is 40, needs 48."), std::string::npos) << text;
  EXPECT_EQ(f.at_(20, 10), RGB(224, 232, 240)) << "the cone from the left edge";
}

TEST_F(Funnel, ClicksInsideTheOutline) {
  FunnelHost f(CRect(20, 20, 100, 100));
  const std::string click = std::to_string(kId) + ":Click";
  f.host.click(f.at.left + 40, f.at.top + 20);  // cone
  EXPECT_EQ(f.host.count(click), 1);
  f.host.click(f.at.left + 40, f.at.top + 65);  // spout
  EXPECT_EQ(f.host.count(click), 2);
  f.host.click(f.at.left + 20, f.at.top + 65);  // beside the spout
  f.host.click(f.at.left + 5, f.at.top + 4);    // above the picture
  EXPECT_EQ(f.host.count(click), 2);
}

TEST_F(Funnel, PageAppliesOnLeavingAMeanAndAboutBoxIsModal) {
  FunnelHost f;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    page->SetDlgItemText(206, "7.5");
    kgaugetest::editAndLeave(page, 201, "42");
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(f.funnel.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(f.funnel.GetQueueMean(), 42);
  EXPECT_EQ(f.funnel.GetQueueMaxMultiplier(), 7.5);

  EXPECT_TRUE(kgaugetest::closesModalBox("About Funnel", [&] { f.funnel.AboutBox(); }));
}

}  // namespace
