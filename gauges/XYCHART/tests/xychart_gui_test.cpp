// XYCHART through its wrapper: registration and its maps, start values, the
// failure list that only grows, the log axis labels and ticks, the red zone,
// the curves by type and an axis that cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "kxychart.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 6;
const CRect kAt(5, 5, 335, 85);  // 330 x 80
const COLORREF kBlack = RGB(0, 0, 0), kGreen = RGB(0, 255, 0), kRed = RGB(255, 0, 0);

class Xychart : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"XYCHART.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

struct Chart {
  GaugeHost host{360, 100};
  CXychart chart;
  int top = -1;  // first row of the chart area, below the axis strip
  Chart() {
    EXPECT_TRUE(chart.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    host.pump(50);
  }
  void failures(std::initializer_list<std::pair<long, long>> entries) {
    chart.SetFailureCount(long(entries.size()));
    long i = 0;
    for (auto &e : entries) EXPECT_TRUE(chart.SetFailureTime(i++, e.first, e.second));
  }
  void repaint() {
    chart.Invalidate();
    chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
    const COLORREF shadow = color(CKColors::GetBtnShadowColor);
    for (top = 0; top < 40 && at(100, top) != shadow; ++top) {
    }
  }
  // A pixel of the control's picture (reading the shown host is slower by far).
  COLORREF at(int x, int y) {
    CClientDC dc(&chart);
    return dc.GetPixel(x, y) & 0xFFFFFF;
  }
  COLORREF color(COLORREF (*get)(CDC *)) {
    CClientDC dc(&chart);
    return get(&dc) & 0xFFFFFF;
  }
  // The inner chart area (the area less its outer frame line) and an axis position in it.
  CRect inner() const { return CRect(1, top + 1, kAt.Width() - 1, kAt.Height() - 1); }
  int axisX(double t, int left, int right, double minT = 1, double maxT = 1920) const {
    return left + int(std::trunc((std::log10(t) - std::log10(minT)) * (right - left) /
                                 (std::log10(maxT) - std::log10(minT))));
  }
  // Columns of the axis strip holding text ink between from and to.
  std::pair<int, int> ink(int from, int to) {
    const COLORREF frame = color(CKColors::GetWindowFrameColor);
    int lo = 1000, hi = -1;
    for (int y = 0; y < top; ++y)
      for (int x = from; x < to; ++x)
        if (at(x, y) == frame) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
  }
  int countIn(const CRect &r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at(x, y) == c;
    return n;
  }
};

}  // namespace

TEST_F(Xychart, RegistrationMapsStartValuesAndTheFailureList) {
  kgaugetest::expectRegistration("Orvane.XychartCtrl.1", CXychart::GetClsid(), "Xychart Control",
                                 false, "XYCHART.XychartPropPage.1", K_GAUGE_BASE_XYCHART);

  Chart c;
  kgaugetest::expectDispatchMap(c.chart, {{"FailureRate", 1}, {"TimeAxis", 2}, {"TimeToFail", 3}, {"MaxTime", 4},
                                 {"MinTime", 5}, {"RedAlertTime", 6}, {"FailureCount", 7}, {"ShowHatchMarks", 8},
                                 {"SetShowToolTip", 9}, {"SetToolTipText", 10}, {"Update", 11}, {"Invalidate", 12},
                                 {"SetFailureTime", 13}});
  EXPECT_EQ(kgaugetest::eventIds(c.chart), (std::vector<std::string>{"Click -600", "DblClick -601"}));
  EXPECT_EQ(c.chart.GetFailureRate(), 0.0);
  EXPECT_EQ(c.chart.GetTimeAxis(), 0);
  EXPECT_EQ(c.chart.GetTimeToFail(), 1);
  EXPECT_EQ(c.chart.GetMaxTime(), 1920);
  EXPECT_EQ(c.chart.GetMinTime(), 1);
  EXPECT_EQ(c.chart.GetRedAlertTime(), 30);
  EXPECT_EQ(c.chart.GetFailureCount(), 0);
  EXPECT_FALSE(c.chart.GetShowHatchMarks());
  EXPECT_TRUE(kgaugetest::controlObject<CKOleControl>(c.chart)->GetShowAlternateCursor());
  c.chart.Update(7, 2.5);  // no effect
  EXPECT_EQ(c.chart.GetTimeToFail(), 1);
  EXPECT_EQ(c.chart.GetFailureRate(), 0.0);

  {
    kgaugetest::LogMark mark;
    c.chart.SetTimeToFail(0);
    EXPECT_EQ(c.chart.GetTimeToFail(), 1);
    EXPECT_EQ(mark.count("Invalid TimeTo Failure, Must be >= 1!"), 1u) << mark.added();
    c.chart.SetTimeToFail(12);
    EXPECT_EQ(c.chart.GetTimeToFail(), 12);
  }

  EXPECT_FALSE(c.chart.SetFailureTime(0, 10, 0));
  c.chart.SetFailureCount(5);
  EXPECT_TRUE(c.chart.SetFailureTime(4, 10, 0));
  EXPECT_FALSE(c.chart.SetFailureTime(5, 10, 0));
  EXPECT_FALSE(c.chart.SetFailureTime(-1, 10, 0));
  c.chart.SetFailureCount(2);
  EXPECT_EQ(c.chart.GetFailureCount(), 2);
  EXPECT_TRUE(c.chart.SetFailureTime(4, 10, 0));  // five entries kept
  EXPECT_FALSE(c.chart.SetFailureTime(5, 10, 0));
}

TEST_F(Xychart, AxisLabelsAndTicks) {
  Chart c;
  c.repaint();
  ASSERT_GT(c.top, 5);
  // MinTime 1, MaxTime 1920 over 330 pixels: 60 minutes sit at 178; the "1hr" ink is centred there.
  ASSERT_EQ(c.axisX(60, 0, 330), 178);
  auto [lo, hi] = c.ink(160, 200);
  ASSERT_LE(lo, hi) << "no label ink";
  EXPECT_LE(std::abs((lo + hi + 1) - 2 * 178), 2) << lo << ".." << hi;
  // The shown host has the same picture.
  EXPECT_EQ(c.host.pixel(kAt.left + 178, kAt.top + 2), c.at(178, 2));

  // Labels that would stick out are moved in: "2min" to start at the left end, "24" to end at the right end.
  c.chart.SetMinTime(2);
  c.chart.SetMaxTime(1440);
  c.repaint();
  EXPECT_LT(c.ink(0, 30).first, 3);
  EXPECT_GE(c.ink(300, 330).second, 326);
  c.chart.SetMinTime(1);
  c.chart.SetMaxTime(1920);

  const COLORREF frame = c.color(CKColors::GetWindowFrameColor);
  const int y0 = c.top + 1;
  EXPECT_NE(c.at(100, y0 + 2), frame);  // no ticks without hatch marks
  c.chart.SetShowHatchMarks(TRUE);
  c.repaint();
  const int x10 = c.axisX(10, 0, 330);
  for (int y = y0; y < y0 + 3; ++y) EXPECT_EQ(c.at(x10, y), frame) << y;
  EXPECT_NE(c.at(x10, y0 + 3), frame);
  for (int y = y0; y < y0 + 5; ++y) EXPECT_EQ(c.at(178, y), frame) << y;
  EXPECT_NE(c.at(178, y0 + 5), frame);
}

TEST_F(Xychart, AreaColourAndTheRedZone) {
  Chart c;
  const COLORREF face = c.color(CKColors::GetDialogFaceColor), window = c.color(CKColors::GetWindowColor);
  c.repaint();
  const CRect in = c.inner();
  const CRect inside(in.left + 1, in.top + 1, in.right - 1, in.bottom - 1);
  EXPECT_EQ(c.countIn(inside, face), inside.Width() * inside.Height());  // no entries

  const int redRight = c.axisX(30, 0, 330);  // the red zone ends on column 148
  struct Case {
    long time;
    bool red;
    COLORREF area;
  } cases[] = {{20, true, window}, {30, true, window}, {45, false, window}, {3000, false, face}};
  for (auto &k : cases) {
    c.failures({{k.time, 0}});
    c.repaint();
    EXPECT_EQ(c.at(redRight - 1, in.bottom - 3), k.red ? kRed : k.area) << k.time;
    EXPECT_EQ(c.at(redRight + 1, in.bottom - 3), k.area) << k.time;
    EXPECT_EQ(c.at(redRight, in.top + 2) == kRed, k.red) << k.time;
  }
}

TEST_F(Xychart, CurvesByTypeReachTheTopAtTheirTime) {
  Chart c;
  c.repaint();
  const CRect in = c.inner();
  const int H = in.Height();
  auto expectedX = [&](double v, int j) { return c.axisX(double(j) * v / H, in.left, in.right); };
  auto near = [&](int x, int y, COLORREF col, int d) {
    for (int dx = -d; dx <= d; ++dx)
      if (c.at(x + dx, y) == col) return true;
    return false;
  };
  struct Case {
    long time, type;
    COLORREF ink;
    bool dotted;
  } cases[] = {{100, 0, kBlack, false}, {400, 1, kGreen, true}, {700, 0, kBlack, false}, {1200, 2, kGreen, true}};
  for (auto &k : cases) {
    c.failures({{k.time, k.type}});
    c.repaint();
    // Row by row it follows its time; dotted ink leaves gaps, so only the solid one is asked for every row.
    int rows = 0, inked = 0;
    for (int j = 2; j < H - 1; ++j) {
      const int x = expectedX(double(k.time), j);
      if (x < in.left + 2) continue;
      ++rows;
      inked += near(x, in.bottom - j - 1, k.ink, 1);
    }
    if (k.dotted)
      EXPECT_GT(inked, rows / 3) << k.time;
    else
      EXPECT_EQ(inked, rows) << k.time;
    // Its last rows reach the top at the failure's axis position.
    int top = 0;
    for (int y = in.top + 1; y < in.top + 4; ++y) top += near(expectedX(double(k.time), in.bottom - y - 1), y, k.ink, 2);
    EXPECT_GT(top, 0) << k.time;
    // The first, flat step along the bottom: every column inked when solid, gaps when dotted.
    const int x1 = expectedX(double(k.time), 1);
    int columns = 0, solid = 0;
    for (int x = in.left + 2; x < x1 - 1; ++x, ++columns)
      solid += c.at(x, in.bottom - 1) == k.ink || c.at(x, in.bottom - 2) == k.ink;
    ASSERT_GT(columns, 8) << k.time;
    if (k.dotted)
      EXPECT_LT(solid, columns - 2) << k.time;
    else
      EXPECT_EQ(solid, columns) << k.time;
    // No ink of the other kind.
    EXPECT_EQ(c.countIn(CRect(in.left + 1, in.top + 1, in.right - 1, in.bottom - 1), k.dotted ? kBlack : kGreen), 0);
  }

  // Entries past FailureCount are kept and not drawn.
  c.failures({{100, 0}, {400, 0}, {800, 0}, {1500, 0}});
  c.chart.SetFailureCount(2);
  c.repaint();
  EXPECT_TRUE(near(expectedX(400, H - 2), in.top + 1, kBlack, 1));
  const CRect right(c.axisX(400, in.left, in.right) + 4, in.top + 1, in.right - 1, in.bottom - 1);
  EXPECT_EQ(c.countIn(right, kBlack), 0);
  c.failures({{20, 0}, {400, 1}, {1500, 0}});
  c.chart.SetShowHatchMarks(TRUE);
  c.repaint();
  c.host.grab(std::string(K_OUT_DIR) + "/artefacts/xychart.png");
}

TEST_F(Xychart, AxisThatCannotBeDrawnWarnsAndDrawsNoCurve) {
  Chart c;
  c.failures({{20, 0}});
  struct Case {
    long min, max;
  } cases[] = {{0, 1920}, {-5, 1920}, {100, 100}, {200, 100}};
  for (auto &k : cases) {
    c.chart.SetMaxTime(k.max);
    c.chart.SetMinTime(k.min);
    kgaugetest::LogMark mark;
    c.repaint();
    EXPECT_GE(mark.count("Invalid Time Axis, MinTime must be >= 1 and below MaxTime!"), 1u) << k.min << " " << k.max;
    const CRect in = c.inner();
    const CRect inside(in.left + 1, in.top + 1, in.right - 1, in.bottom - 1);
    EXPECT_EQ(c.countIn(inside, kBlack), 0);
    EXPECT_EQ(c.countIn(inside, kRed), 0);
    auto [lo, hi] = c.ink(0, 330);
    EXPECT_GT(lo, hi) << "label ink at " << lo;
  }
}
