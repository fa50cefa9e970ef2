// LOADSTRIP through its wrapper: registration and its maps, the list that
// only grows, the tool-tip text, the bar pitch, the bar fills, the sunken box
// with its two guide lines and the caption.
#include <gtest/gtest.h>

#include "kcolors.h"
#include "kgaugefixture.h"
#include "kloadstrip.h"
#include "kolectl.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 4;
const CRect kAt(10, 10, 114, 70);  // 104 x 60: the inner area is (2, 2, 102, 58), 100 wide

class LoadStrip : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"LOADSTRIP.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

struct Strip {
  GaugeHost host;
  CLoadStrip strip;
  Strip() {
    EXPECT_TRUE(strip.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    host.pump(50);
  }
  void show(std::initializer_list<long> values, BOOL units = FALSE) {
    strip.SetShowUnits(units);
    strip.SetThreadCount(long(values.size()));
    long i = 0;
    for (long v : values) EXPECT_TRUE(strip.SetThreadValue(i++, v));
    repaint();
  }
  void repaint() {
    strip.Invalidate();
    strip.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF at(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  COLORREF color(COLORREF (*get)(CDC *)) {
    CClientDC dc(&strip);
    return get(&dc) & 0xFFFFFF;
  }
};

}  // namespace

TEST_F(LoadStrip, RegistrationMapsAndStartValues) {
  kgaugetest::expectRegistration("Orvane.LoadStripCtrl.1", CLoadStrip::GetClsid(), "LoadStrip Control",
                                 false, "LOADSTRIP.LoadStripPropPage.1", K_GAUGE_BASE_LOADSTRIP);
  EXPECT_EQ(kgaugetest::classesValue("CLSID\\" + kgaugetest::guidText(K_GAUGE_GUID(K_GAUGE_BASE_LOADSTRIP, 4))),
            "LoadStrip Property Page");

  Strip s;
  kgaugetest::expectDispatchMap(s.strip, {{"ThreadCount", 1}, {"Units", 2}, {"ShowUnits", 3},
                                 {"SetShowToolTip", 4}, {"SetToolTipText", 5}, {"SetThreadValue", 6},
                                 {"Invalidate", 7}, {"SetShowAlternateCursor", 8}, {"AboutBox", -552}});
  EXPECT_EQ(kgaugetest::eventIds(s.strip), (std::vector<std::string>{"Click -600", "DblClick -601"}));
  EXPECT_EQ(s.strip.GetThreadCount(), 0);
  EXPECT_EQ(s.strip.GetUnits(), "");
  EXPECT_TRUE(s.strip.GetShowUnits());
  EXPECT_TRUE(kgaugetest::controlObject<CKOleControl>(s.strip)->GetShowAlternateCursor());
}

TEST_F(LoadStrip, ValueListOnlyGrowsAndTheTipCountsIt) {
  Strip s;
  EXPECT_FALSE(s.strip.SetThreadValue(0, 5));  // empty list
  s.strip.SetThreadCount(5);
  EXPECT_TRUE(s.strip.SetThreadValue(4, 31));
  EXPECT_FALSE(s.strip.SetThreadValue(5, 1));
  EXPECT_FALSE(s.strip.SetThreadValue(-1, 1));
  s.strip.SetThreadCount(2);
  EXPECT_EQ(s.strip.GetThreadCount(), 2);
  EXPECT_TRUE(s.strip.SetThreadValue(4, 31));  // the list kept its five entries
  EXPECT_TRUE(s.strip.SetThreadValue(0, 10));
  EXPECT_TRUE(s.strip.SetThreadValue(1, 20));
  EXPECT_FALSE(s.strip.SetThreadValue(5, 1));

  CKOleControl *c = kgaugetest::controlObject<CKOleControl>(s.strip);
  s.strip.SetToolTipText("Servers");
  EXPECT_STREQ(c->GetToolTipText(), "Servers\nThreads\t5\nBusy Rate\t12");  // 61 / 5
  s.strip.SetThreadValue(2, 100);
  EXPECT_STREQ(c->GetToolTipText(), "Servers\nThreads\t5\nBusy Rate\t12");  // only SetToolTipText rebuilds it
  s.strip.SetToolTipText("Servers");
  EXPECT_STREQ(c->GetToolTipText(), "Servers\nThreads\t5\nBusy Rate\t32");

  Strip empty;
  empty.strip.SetToolTipText("Dispatchers");
  EXPECT_STREQ(kgaugetest::controlObject<CKOleControl>(empty.strip)->GetToolTipText(),
               "Dispatchers\nThreads\t0\nBusy Rate\t0");
}

TEST_F(LoadStrip, BarPitch) {
  Strip s;
  const COLORREF window = s.color(CKColors::GetWindowColor), frame = s.color(CKColors::GetWindowFrameColor);
  struct Case {
    int threads, g, gap, bars;
  } cases[] = {{8, 12, 3, 8}, {100, 2, 1, 49}, {3, 16, 3, 3}, {40, 2, 1, 40}, {20, 5, 1, 19}};
  for (auto &c : cases) {
    s.strip.SetShowUnits(FALSE);
    s.strip.SetThreadCount(c.threads);
    for (int i = 0; i < c.threads; ++i) s.strip.SetThreadValue(i, 100);
    s.repaint();
    const int y = 10;  // a row of the bars away from the guide lines
    std::string got, want;
    for (int x = 2; x < 102; ++x) {
      int i = (x - 2) / c.g, within = (x - 2) % c.g;
      want += i < c.bars && within >= c.gap ? '#' : '.';
      COLORREF p = s.at(x, y);
      got += p == frame ? '#' : p == window ? '.' : '?';
    }
    EXPECT_EQ(got, want) << c.threads << " threads";
  }
}

TEST_F(LoadStrip, BarFillsBoxAndGuideLines) {
  Strip s;
  const COLORREF window = s.color(CKColors::GetWindowColor), frame = s.color(CKColors::GetWindowFrameColor),
                 face = s.color(CKColors::GetBtnFaceColor), shadow = s.color(CKColors::GetBtnShadowColor),
                 highlight = s.color(CKColors::GetBtnHighlightColor);
  // Five threads: g 16, gap 4; bar i spans x 6 + 16 i .. 18 + 16 i, rows 3 .. 57.
  const long values[] = {99, 150, -5, 0, 50, 1};
  s.show({99, 150, -5, 0, 50, 1});
  for (int i = 0; i < 6; ++i) {
    long p = std::min(100L, values[i] < 1 ? 0 : values[i]);
    const int top = 58 + (3 + 4 - 58) * int(p) / 100 - 4;
    const int x = 2 + 16 * i + 10;
    std::string got, want;
    for (int y = 3; y < 58; ++y) {
      if (y == 28 || y == 54) continue;  // the guide lines
      COLORREF c = s.at(x, y);
      got += c == frame ? '#' : c == face ? '-' : c == window ? '.' : '?';
      want += p == 0 ? (y >= 54 ? '-' : '.') : (y >= top ? '#' : '-');
    }
    EXPECT_EQ(got, want) << "value " << values[i];
  }
  // The sunken box and the guide lines across the inner area at 4 pixels and half the box's height.
  EXPECT_EQ(s.at(40, 0), shadow);
  EXPECT_EQ(s.at(0, 30), shadow);
  EXPECT_EQ(s.at(40, 1), frame);
  EXPECT_EQ(s.at(40, 59), highlight);
  EXPECT_EQ(s.at(103, 30), highlight);
  EXPECT_EQ(s.at(40, 58), face);
  EXPECT_EQ(s.at(102, 30), face);
  for (int x = 2; x < 102; ++x) {
    EXPECT_EQ(s.at(x, 54), frame) << x;
    EXPECT_EQ(s.at(x, 28), frame) << x;
  }
  EXPECT_EQ(s.at(2, 27), window);
  EXPECT_EQ(s.at(2, 55), window);
  s.show({99, 150, -5, 0, 50, 1}, TRUE);
  s.host.grab(std::string(K_OUT_DIR) + "/artefacts/loadstrip.png");
}

TEST_F(LoadStrip, NoThreadsLeavesAFaceColouredBoxAndTheCaptionZero) {
  Strip s;
  const COLORREF dialog = s.color(CKColors::GetDialogFaceColor), frame = s.color(CKColors::GetWindowFrameColor);
  s.repaint();
  // The caption strip ends where the box's shadow edge starts; find its ink.
  const COLORREF shadow = s.color(CKColors::GetBtnShadowColor);
  int boxTop = 0;
  while (boxTop < 30 && s.at(0, boxTop) != shadow) ++boxTop;
  ASSERT_GT(boxTop, 5);
  ASSERT_LT(boxTop, 30);
  auto inkSpan = [&](int &from, int &to) {
    from = 1000, to = -1;
    for (int y = 0; y < boxTop; ++y)
      for (int x = 0; x < kAt.Width(); ++x)
        if (s.at(x, y) == frame) from = std::min(from, x), to = std::max(to, x);
  };
  int from, to;
  inkSpan(from, to);
  ASSERT_GE(to, from) << "no caption";
  EXPECT_LE(std::abs((from + to + 1) - kAt.Width()), 2) << from << ".." << to;  // centred
  const int narrow = to - from;
  // Below the caption the box holds no bar: its inner area is the dialog face.
  int faceRows = 0;
  for (int y = boxTop + 2; y < 58; ++y) faceRows += s.at(50, y) == dialog;
  EXPECT_GE(faceRows, 30);
  for (int y = boxTop + 2; y < 58; ++y) {
    COLORREF c = s.at(50, y);
    EXPECT_TRUE(c == dialog || c == frame) << y;  // only the guide lines are not face
  }

  s.strip.SetUnits("Servers");
  s.repaint();
  inkSpan(from, to);
  EXPECT_GT(to - from, narrow + 20);  // "0 Servers"
}
