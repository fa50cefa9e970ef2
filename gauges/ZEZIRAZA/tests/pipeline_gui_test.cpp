// The pipeline gauge hosted by class identifier: registration, its dispatch
// map, value texts, the linear fill, the animated stripes and the timer,
// reduced colours and clicks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <sstream>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "pipeline.h"
#include "pipetext.h"

using kgaugetest::GaugeHost;

namespace {

class Pipeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::eventLogText();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"ZEZIRAZA.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override {
    unsetenv("K_DISPLAYDEPTH");
    CClientDC dc(nullptr);
    m_colors.InitPalette("", &dc);
  }
  void TearDown() override { unsetenv("K_DISPLAYDEPTH"); }
  CKColors m_colors;
};

const CRect kAt(10, 10, 210, 50);  // 200 x 40

struct OnePipe {
  GaugeHost host;
  CPipeline pipe;
  CRect at;
  explicit OnePipe(const CRect &r = kAt) : host(240, 100), at(r) {
    EXPECT_TRUE(pipe.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &host, 1));
    host.pump(50);
  }
  void repaint() {
    pipe.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF px(int x, int y) { return host.pixel(at.left + x, at.top + y); }
  void mouse(UINT kind, int x, int y) {
    kuser::injectMouse(host.m_hWnd, kind, at.left + x, at.top + y);
    host.pump(20);
  }
};

COLORREF screenColor(COLORREF (*get)(CDC *)) {
  CClientDC dc(nullptr);
  return get(&dc) & 0xFFFFFF;
}

}  // namespace

TEST_F(Pipeline, RegistrationAndDispatchMap) {
  kgaugetest::expectRegistration("Orvane.PipelineCtrl.1", KGaugeClassId(K_GAUGE_BASE_ZEZIRAZA), "Pipeline Control",
                                 false, "ZEZIRAZA.PipelinePropPage.1", K_GAUGE_BASE_ZEZIRAZA);

  OnePipe p;
  kgaugetest::expectDispatchMap(p.pipe, {{"Description", 1}, {"Units", 2}, {"FillMode", 3}, {"FillFromRight", 4},
                                 {"ShowCaption", 5}, {"ShowScale", 6}, {"MaxValue", 7}, {"MinValue", 8},
                                 {"ShowValue", 9}, {"SendValue", 10}, {"ReceiveValue", 11}, {"FullDuplex", 12},
                                 {"ShowHatchMarks", 13}, {"SetToolTipText", 14}, {"SetShowToolTip", 15},
                                 {"Configure", 16}, {"Update", 17}});
  EXPECT_EQ(kgaugetest::eventIds(p.pipe), (std::vector<std::string>{"Click -600", "DblClick -601"}));
  // Start values and the methods through the wrapper.
  EXPECT_EQ(p.pipe.GetFillMode(), 2);
  EXPECT_EQ(p.pipe.GetDouble(kPipeMaxValue), 1000.0);
  p.pipe.Configure(5, 50, "Link", "B");
  p.pipe.Update(7, 9, "kB");
  EXPECT_EQ(p.pipe.GetDouble(kPipeMinValue), 5.0);
  EXPECT_EQ(p.pipe.GetDouble(kPipeMaxValue), 50.0);
  EXPECT_EQ(p.pipe.GetDouble(kPipeSendValue), 7.0);
  EXPECT_EQ(p.pipe.GetDouble(kPipeReceiveValue), 9.0);
}

TEST_F(Pipeline, ValueTexts) {
  struct Case {
    double v;
    bool binary;
    const char *text;
  } cases[] = {
      {1536, true, "1.5 kB"},          {100, true, "100 B"},           {1048576.0 * 1048576.0 * 1024, true, "1.0 PB"},
      {1099511627776.0 * 1024 * 1024 * 1024, true, "1.0 XXB"},      {999, false, " 999 B"},
      {1500, false, " 1.5 kB"},        {1e15, false, " 1.0 PB"},       {1e18, false, " 1.0 EB"},
      {1e21, false, " 1.0 XXB"},       {25000, false, "  25 kB"},      {-2500, false, "-2.5 kB"},
  };
  for (auto &c : cases) {
    CString t = c.binary ? PipeBinaryText(c.v, "B") : PipeDecimalText(c.v, "B");
    EXPECT_EQ(std::string(t), c.text) << c.v;
  }
}

TEST_F(Pipeline, FillModeOutsideTheRangeBecomesLinear) {
  OnePipe p;
  kgaugetest::LogMark mark;
  p.pipe.SetFillMode(3);
  EXPECT_EQ(p.pipe.GetFillMode(), 0);
  EXPECT_EQ(mark.count("Invalid Fill Mode, Using Linear!"), 1u) << mark.added();
}

TEST_F(Pipeline, LinearFillIsTheFrameColourThroughXorAndClampsAboveMax) {
  OnePipe p;
  p.pipe.SetFillMode(0);
  COLORREF frame = screenColor(CKColors::GetWindowFrameColor), window = screenColor(CKColors::GetWindowColor);
  p.pipe.SetDouble(kPipeSendValue, 500);
  p.repaint();
  EXPECT_EQ(p.px(60, 20), frame);
  EXPECT_EQ(p.px(150, 20), window);
  kgaugetest::LogMark mark;
  p.pipe.SetDouble(kPipeSendValue, 2000);
  p.repaint();
  EXPECT_EQ(p.px(60, 20), frame);
  EXPECT_EQ(p.px(185, 20), frame);
  EXPECT_NE(mark.added().find("Max > Min &&  Value > Max in PipeLineCtrl."), std::string::npos);
}

TEST_F(Pipeline, LogBandHeightAndLengthByDecadeAndUnit) {
  OnePipe p;
  p.pipe.SetFillMode(1);
  p.pipe.SetBool(kPipeShowValue, FALSE);
  COLORREF frame = screenColor(CKColors::GetWindowFrameColor), window = screenColor(CKColors::GetWindowColor);
  // 1000: no unit step, the band is an eighth of 40 (made even: 6 rows, 17..22), reaching the far point.
  p.pipe.SetDouble(kPipeSendValue, 1000);
  p.repaint();
  // (The frame pen in XOR leaves the window colour on the band's outline.)
  EXPECT_EQ(p.px(100, 18), frame);
  EXPECT_EQ(p.px(100, 21), frame);
  EXPECT_EQ(p.px(100, 16), window);
  EXPECT_EQ(p.px(100, 23), window);
  EXPECT_EQ(p.px(180, 20), frame);
  // 10^4: one step ("k"), a quarter of the height (rows 15..24), ending at the first decade (near point + 60).
  p.pipe.SetDouble(kPipeSendValue, 10000);
  p.repaint();
  EXPECT_EQ(p.px(60, 16), frame);
  EXPECT_EQ(p.px(60, 23), frame);
  EXPECT_EQ(p.px(60, 14), window);
  EXPECT_EQ(p.px(60, 25), window);
  EXPECT_EQ(p.px(90, 20), window);
}

TEST_F(Pipeline, FullDuplexReceiveFillsFromTheOtherSide) {
  OnePipe p(CRect(10, 10, 110, 50));
  p.pipe.SetBool(kPipeShowValue, FALSE);
  p.pipe.Update(0, 3000, "B");
  p.repaint();
  COLORREF window = screenColor(CKColors::GetWindowColor);
  // Lower half rows 19..36: a band of 3 rows (26..28) from the right end.
  EXPECT_NE(p.px(80, 27), window);
  EXPECT_EQ(p.px(30, 27), window);
  EXPECT_EQ(p.px(80, 25), window);
  // The send half: one row at 10, three pixels long from the left.
  EXPECT_NE(p.px(12, 10), window);
  EXPECT_EQ(p.px(30, 10), window);
}

// Stripe k of a band from its filling side at phase p.
COLORREF stripe(int k, int phase) {
  BYTE r, g, b;
  CKColors::SpectrumRGBRainbow((k - phase + 18) % 18, 18, r, g, b);
  return RGB(r, g, b);
}

// The phase the stripes at x0.. of row y show, -1 when none fits.
int phaseOf(OnePipe &p, int x0, int n, int y) {
  for (int phase = 0; phase < 18; ++phase) {
    bool all = true;
    for (int k = 0; k < n && all; ++k) all = p.px(x0 + k, y) == stripe(k, phase);
    if (all) return phase;
  }
  return -1;
}

TEST_F(Pipeline, AnimatedBandStripesAndTimer) {
  // 100 x 40, one band: near point 11, band rows 17..20 (one eighth of 35, at least 3).
  OnePipe p(CRect(10, 10, 110, 50));
  p.pipe.SetBool(kPipeFullDuplex, FALSE);
  p.pipe.SetBool(kPipeShowValue, FALSE);
  p.pipe.SetDouble(kPipeSendValue, 3000);
  p.repaint();
  COLORREF window = screenColor(CKColors::GetWindowColor);
  int thick = 0;
  for (int y = 5; y < 35; ++y) thick += p.px(15, y) != window;  // clear of the cap's outline
  EXPECT_EQ(thick, 4);
  int phase = phaseOf(p, 11, 9, 18);
  EXPECT_GE(phase, 0);
  // Reload 2: the phase moves on within a second of timer ticks.
  p.host.pump(1000);
  int later = phaseOf(p, 11, 9, 18);
  EXPECT_GE(later, 0);
  EXPECT_NE(later, phase);
}

TEST_F(Pipeline, TimerStepsAdvanceWhenTheCountdownExpiresAndWaitForTheLock) {
  OnePipe p(CRect(10, 10, 110, 50));
  p.pipe.SetBool(kPipeFullDuplex, FALSE);
  p.pipe.SetBool(kPipeShowValue, FALSE);
  p.pipe.SetDouble(kPipeSendValue, 3000);  // reload 2
  HWND h = p.pipe.GetSafeHwnd();
  ::KillTimer(h, 1);
  p.repaint();
  // Ticks by hand: the phase moves back by one on every second tick.
  int phase = phaseOf(p, 11, 9, 18), changes = 0;
  ASSERT_GE(phase, 0);
  for (int i = 0; i < 6; ++i) {
    ::SendMessage(h, WM_TIMER, 1, 0);
    int now = phaseOf(p, 11, 9, 18);
    ASSERT_GE(now, 0);
    if (now != phase) {
      EXPECT_EQ(now, (phase + 17) % 18);
      ++changes;
    }
    phase = now;
  }
  EXPECT_EQ(changes, 3);
  // A step waits while another thread holds the drawing lock.
  p.pipe.SetDouble(kPipeSendValue, 1e15);  // reload 0: every tick steps
  p.repaint();
  ::KillTimer(h, 1);
  std::atomic<bool> held{false}, released{false};
  std::thread other([&] {
    EnterCriticalSection(&CKOleControl::m_csGDILock);
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    released = true;
    LeaveCriticalSection(&CKOleControl::m_csGDILock);
  });
  while (!held) std::this_thread::yield();
  int before = phaseOf(p, 11, 9, 18);
  ::SendMessage(h, WM_TIMER, 1, 0);
  EXPECT_TRUE(released.load());
  other.join();
  EXPECT_NE(phaseOf(p, 11, 9, 18), before);
}

TEST_F(Pipeline, ReducedColoursGiveAFrameColouredBand) {
  setenv("K_DISPLAYDEPTH", "4", 1);
  OnePipe p(CRect(10, 10, 110, 50));
  p.pipe.SetBool(kPipeFullDuplex, FALSE);
  p.pipe.SetBool(kPipeShowValue, FALSE);
  p.pipe.SetDouble(kPipeSendValue, 3000);
  p.repaint();
  COLORREF frame = screenColor(CKColors::GetWindowFrameColor);
  for (int x = 11; x < 20; ++x) EXPECT_EQ(p.px(x, 18), frame) << x;
  p.host.pump(400);
  for (int x = 11; x < 20; ++x) EXPECT_EQ(p.px(x, 18), frame) << x;
}

TEST_F(Pipeline, ClicksOnlyOnThePipeAndCaps) {
  OnePipe p;
  p.pipe.SetBool(kPipeShowScale, TRUE);
  p.repaint();
  p.mouse(WM_LBUTTONDOWN, 100, 38);  // in the scale band below the pipe
  p.mouse(WM_LBUTTONUP, 100, 38);
  EXPECT_EQ(p.host.count("1:Click"), 0);
  p.mouse(WM_LBUTTONDOWN, 100, 15);
  p.mouse(WM_LBUTTONUP, 100, 15);
  EXPECT_EQ(p.host.count("1:Click"), 1);
}
