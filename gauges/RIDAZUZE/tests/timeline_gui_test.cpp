// RIDAZUZE through its wrapper: registration and maps, the point arrays, the
// layout read from markers and picks, the mean line, red spans, gaps, the
// cursor and the strip on grabbed pixels, events, paging and dragging, the
// tool tip, and a host that makes the replay bar's calls.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "ktimeline.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 11;
const CRect kAt(0, 0, 200, 40);  // viewport 198; plot rows 2..38
enum : long { kMarkers = 0x8, kAlign = 0x10, kMean = 0x20, kStrip = 0x400, kFullAxis = 0x1 };


using Change = std::tuple<long, double, long>;

class TimelineHost : public GaugeHost {
 public:
  TimelineHost() : GaugeHost(240, 60) {}
  std::vector<Change> changes;
  void OnCursorIndexChanged(long index, double value, long time) { changes.emplace_back(index, value, time); }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(TimelineHost, GaugeHost)
  ON_EVENT(TimelineHost, kId, kTimelineEventCursorIndexChanged, OnCursorIndexChanged, VTS_I4 VTS_R8 VTS_I4)
END_EVENTSINK_MAP()

struct Timeline {
  TimelineHost host;
  CTimeline tl;
  explicit Timeline(long style = -1) {
    EXPECT_TRUE(tl.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    if (style >= 0) tl.SetStyle(style);
    host.pump(30);
  }
  void points(const std::vector<long> &times, const std::vector<double> &values) {
    ASSERT_TRUE(tl.SetPointCount(long(times.size())));
    for (size_t i = 0; i < times.size(); ++i) ASSERT_TRUE(tl.SetPoint(long(i), values[i], times[i]));
  }
  void repaint() {
    tl.Invalidate();
    host.pump(30);
  }
  COLORREF px(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  void press(int x, int y) { host.click(kAt.left + x, kAt.top + y); }
  // The point a click at graph x picks (the cursor is cleared first so the pick always reports).
  long pick(int x) {
    tl.SetCursorIndex(-1);
    host.changes.clear();
    press(x, 10);
    return host.changes.empty() ? -99 : std::get<0>(host.changes.back());
  }
  COLORREF colour(COLORREF (*get)(CDC *)) {
    CClientDC dc(&tl);
    return get(&dc) & 0xFFFFFF;
  }
  // A marker at screen (x, y): white centre and middle row, grey corners (the
  // right ones: a marker on the graph's first column loses its left column).
  bool marker(int x, int y) {
    return px(x, y) == RGB(255, 255, 255) && px(x + 1, y) == RGB(255, 255, 255) &&
           px(x + 1, y + 1) == RGB(127, 127, 127) && px(x + 1, y - 1) == RGB(127, 127, 127);
  }
};

std::vector<long> evenTimes(int n, long step = 60) {
  std::vector<long> t;
  for (int i = 0; i < n; ++i) t.push_back(i * step);
  return t;
}

class TimelineTest : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    setenv("LC_TIME", "C", 1);
    tzset();
    kgaugetest::EventLogWatch::file();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"RIDAZUZE.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

TEST_F(TimelineTest, RegistrationMapsAndPointArrays) {
  using kgaugetest::classesValue;
  using kgaugetest::guidText;
  kgaugetest::expectRegistration("RIDAZUZE.TimelineCtrl.1", CTimeline::GetClsid(), "Timeline Control", false,
                                 "RIDAZUZE.TimelinePropPage.1", K_GAUGE_BASE_RIDAZUZE);
  std::string key = "CLSID\\" + guidText(CTimeline::GetClsid());
  EXPECT_EQ(classesValue(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(classesValue("TypeLib\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_RIDAZUZE, 0)) + "\\1.0"), "TIMELINELib");
  EXPECT_EQ(classesValue("Interface\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_RIDAZUZE, 1))), "_DTimeline");
  EXPECT_EQ(classesValue("Interface\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_RIDAZUZE, 2))), "_DTimelineEvents");
  EXPECT_EQ(classesValue("CLSID\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_RIDAZUZE, 4))), "Timeline Property Page");

  Timeline t;
  kgaugetest::expectDispatchMap(
      t.tl, {{"CursorIndex", 1},     {"DefaultPointStyle", 2},        {"SetShowAlternateCursor", 3},
             {"SetShowToolTip", 4},  {"SetToolTipText", 5},           {"Invalidate", 6},
             {"SetPointCount", 7},   {"GetPoint", 8},                 {"SetPoint", 9},
             {"SetPointGrow", 10},   {"GetUpperBound", 11},           {"GetPointCount", 12},
             {"CenterCursorInViewPort", 13}, {"SetStyle", 14},        {"GetStyle", 15},
             {"SetPointStyle", 16},  {"GetPointStyle", 17},           {"SetTimeSpan", 18},
             {"GetTimeSpan", 19},    {"GetTimePerViewPortPixel", 20}});
  EXPECT_EQ(kgaugetest::eventIds(t.tl),
            (std::vector<std::string>{"CursorIndexChanged 1", "Click -600", "DblClick -601"}));

  EXPECT_EQ(t.tl.GetStyle(), 0xC70);
  EXPECT_EQ(t.tl.GetCursorIndex(), -1);
  EXPECT_EQ(t.tl.GetPointCount(), 0);
  EXPECT_EQ(t.tl.GetUpperBound(), -1);
  EXPECT_FALSE(t.tl.SetPointCount(-1));
  EXPECT_FALSE(t.tl.SetPoint(0, 1, 1));
  EXPECT_FALSE(t.tl.SetPointGrow(-1, 1, 1)) << "a negative index grows nothing";
  EXPECT_EQ(t.tl.GetPointCount(), 0);
  EXPECT_TRUE(t.tl.SetPointGrow(4, 7.5, 500));
  EXPECT_EQ(t.tl.GetPointCount(), 5);
  double v = 0;
  long when = 0, style = -1;
  EXPECT_TRUE(t.tl.GetPoint(4, &v, &when));
  EXPECT_EQ(v, 7.5);
  EXPECT_EQ(when, 500);
  EXPECT_TRUE(t.tl.GetPoint(0, &v, &when));
  EXPECT_EQ(when, 0);
  EXPECT_FALSE(t.tl.GetPoint(5, &v, &when));
  EXPECT_FALSE(t.tl.SetPointStyle(5, 1));
  EXPECT_TRUE(t.tl.SetPointStyle(1, 3));
  t.tl.SetDefaultPointStyle(8);  // the points with the old default take the new one
  EXPECT_TRUE(t.tl.GetPointStyle(1, &style));
  EXPECT_EQ(style, 3);
  EXPECT_TRUE(t.tl.GetPointStyle(2, &style));
  EXPECT_EQ(style, 8);
  EXPECT_TRUE(t.tl.SetPoint(1, 2, 60));
  EXPECT_TRUE(t.tl.GetPointStyle(1, &style));
  EXPECT_EQ(style, 8) << "SetPoint gives the default style";
  EXPECT_FALSE(t.tl.GetPointStyle(-1, &style));
  long start = 0, end = 0;
  t.tl.SetTimeSpan(100, 900);
  t.tl.GetTimeSpan(&start, &end);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 900);
}

TEST_F(TimelineTest, LayoutFromMarkersAndPicks) {
  // Screen x = x position + alignment + (first point - axis start) / time per pixel - scroll + 1.
  struct Case {
    long style;
    long spanStart, spanEnd;
    int first;  // screen x of the first point; the others follow 3 apart
  } cases[] = {
      {kMarkers, 0, 0, 1},
      {kMarkers, -60, 600, 4},               // the span starts 3 pixels before the first point
      {kMarkers | kFullAxis, -60, 600, 1},   // the span is ignored
      {kMarkers | kAlign, 0, 0, 189},        // 198 - 9 - 1 + 1
  };
  for (const Case &c : cases) {
    Timeline t(c.style);
    t.points({0, 60, 120, 180}, {10, 20, 30, 40});
    t.tl.SetTimeSpan(c.spanStart, c.spanEnd);
    t.repaint();
    EXPECT_NEAR(t.tl.GetTimePerViewPortPixel(), 60 * 0.3333333333333333, 1e-12);
    const int rows[] = {37, 25, 13, 1};  // y 38, 26, 14, 2 drawn one above
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(t.marker(c.first + 3 * i, rows[i])) << "style " << c.style << " point " << i;
    EXPECT_EQ(t.px(c.first + 9, rows[3]), RGB(255, 255, 255)) << "style " << c.style;
  }
  {
    // Two or three points: the time per pixel stays INT_MAX / 3 and they lie one pixel apart.
    Timeline t(0);
    t.points({0, 100, 5000}, {1, 2, 3});
    t.repaint();
    EXPECT_EQ(t.tl.GetTimePerViewPortPixel(), INT_MAX * 0.3333333333333333);
    EXPECT_EQ(t.pick(1), 0);
    EXPECT_EQ(t.pick(2), 1);
    EXPECT_EQ(t.pick(3), 2);
  }
  {
    // All points at one time: no series width, one pixel apart, nothing divides by zero.
    Timeline t(kMarkers);
    t.points({100, 100, 100, 100}, {1, 2, 3, 4});
    t.repaint();
    EXPECT_EQ(t.pick(3), 2);
    EXPECT_EQ(t.pick(150), 3);
  }
  {
    // One point: the bounds in the splitter-border colour; a click still makes it the cursor.
    Timeline t;
    t.points({100}, {5});
    t.repaint();
    EXPECT_EQ(t.px(100, 20), t.colour(CKColors::GetSplitterWindowBorderColor));
    EXPECT_EQ(t.px(0, 0), t.colour(CKColors::GetSplitterWindowBorderColor));
    t.host.changes.clear();
    t.press(150, 20);
    EXPECT_EQ(t.host.changes, std::vector<Change>{Change(0, 5.0, 100)});
  }
}

TEST_F(TimelineTest, MeanRedSpansGapsAndCursorOnPixels) {
  {
    // The mean of all points but the last: 1, 2 of 1, 2, 3 is 1.5, half way between 1 and 2.
    Timeline t(kMean);
    t.points({0, 60, 120}, {1, 2, 3});
    t.repaint();
    COLORREF ink = t.colour(CKColors::GetWindowTextColor);
    auto inked = [&](int y) {
      int n = 0;
      for (int x = 10; x < 190; ++x) n += t.px(x, y) == ink;
      return n;
    };
    EXPECT_GT(inked(20), 60);  // 38 - 36 * 0.5
    EXPECT_EQ(inked(19), 0);
    EXPECT_EQ(inked(21), 0);
  }
  {
    Timeline t(0);
    t.points({0, 60, 120, 180}, {10, 20, 30, 40});
    ASSERT_TRUE(t.tl.SetPointStyle(2, 2));
    t.repaint();
    EXPECT_EQ(t.px(5, 33), RGB(255, 0, 0)) << "between point 1 (x 4) and point 2 (x 7)";
    EXPECT_EQ(t.px(6, 3), RGB(255, 0, 0));
    EXPECT_NE(t.px(8, 33), RGB(255, 0, 0));
    EXPECT_NE(t.px(3, 33), RGB(255, 0, 0));
    // The cursor line over the graph's height.
    COLORREF dark = t.colour(CKColors::GetGreyScaleDarkColor);
    EXPECT_NE(t.px(10, 33), dark);
    t.tl.SetCursorIndex(3);
    t.repaint();
    EXPECT_EQ(t.px(10, 33), dark);
    EXPECT_EQ(t.px(10, 20), dark);
  }
  // A gap point has no line before it.
  for (bool gap : {false, true}) {
    Timeline t(0);
    t.points({0, 60, 120, 180}, {10, 40, 10, 40});
    if (gap) ASSERT_TRUE(t.tl.SetPointStyle(2, 1));
    t.repaint();
    int white = 0;
    for (int y = 0; y < 40; ++y) white += (t.px(5, y) == RGB(255, 255, 255)) + (t.px(6, y) == RGB(255, 255, 255));
    EXPECT_EQ(white > 0, !gap) << gap;
  }
}

TEST_F(TimelineTest, StripOnlyWhenWiderWithItsBit) {
  struct Case {
    int points;
    long style;
    bool strip;
  } cases[] = {{100, 0xC70, true}, {10, 0xC70, false}, {100, 0xC70 & ~kStrip, false}};
  for (const Case &c : cases) {
    Timeline t(c.style);
    t.points(evenTimes(c.points), std::vector<double>(size_t(c.points), 50.0));
    t.repaint();
    COLORREF face = t.colour(CKColors::GetDialogFaceColor), border = t.colour(CKColors::GetSplitterWindowBorderColor);
    std::string what = std::to_string(c.points) + " points, style " + std::to_string(c.style);
    if (c.strip) {
      EXPECT_EQ(t.px(180, 33), face) << what << ": strip outside the thumb";
      EXPECT_EQ(t.px(60, 33), border) << what << ": the thumb";
      EXPECT_EQ(t.px(60, 10), border) << what << ": graph background";
    } else {
      COLORREF graph = (c.style & kStrip) ? border : face;
      EXPECT_EQ(t.px(180, 33), graph) << what;
      EXPECT_EQ(t.px(60, 33), graph) << what;
    }
  }
  Timeline t;
  t.points(evenTimes(100), std::vector<double>(100, 50.0));
  t.repaint();
  t.host.grab(std::string(K_OUT_DIR) + "/artefacts/timeline.png");
}

TEST_F(TimelineTest, PagingDraggingAndCentring) {
  // 200 points 3 pixels apart: series 597, viewport 198; a pick at x 100 shows the scroll.
  Timeline t;
  t.points(evenTimes(200), std::vector<double>(200, 50.0));
  t.repaint();
  auto scrolledPick = [&](int scroll) { return (99 + scroll + 1) / 3; };  // the nearer, the left on a tie
  EXPECT_EQ(t.pick(100), scrolledPick(0));
  struct Step {
    int x;
    int scroll;
  } pages[] = {{150, 198}, {150, 396}, {199, 400}, {1, 202}, {1, 4}, {1, 0}};
  for (const Step &s : pages) {
    t.press(s.x, 33);
    t.host.pump(20);
    EXPECT_EQ(t.pick(100), scrolledPick(s.scroll)) << "after a press at " << s.x;
  }
  // Drag the thumb [1, 66]: pressed at 30 (offset 29).
  HWND top = t.host.m_hWnd;
  kuser::injectMouse(top, WM_LBUTTONDOWN, 30, 33);
  t.host.pump(20);
  kuser::injectMouse(top, WM_MOUSEMOVE, 130, 33);  // (130 - 29) * 597 / 198 = 304
  t.host.pump(20);
  kuser::injectMouse(top, WM_LBUTTONUP, 130, 33);
  t.host.pump(20);
  EXPECT_EQ(t.pick(100), scrolledPick(304));
  t.host.changes.clear();
  kuser::injectMouse(top, WM_LBUTTONDOWN, 100 + 1, 33);  // on the thumb [101, 167]
  t.host.pump(20);
  kuser::injectMouse(top, WM_MOUSEMOVE, 199, 33);  // clamped to 400
  t.host.pump(20);
  kuser::injectMouse(top, WM_LBUTTONUP, 199, 33);
  t.host.pump(20);
  EXPECT_TRUE(t.host.changes.empty()) << "a drag's release picks no point";
  EXPECT_EQ(t.pick(100), scrolledPick(400));

  t.tl.SetCursorIndex(150);
  t.tl.CenterCursorInViewPort();  // 450 - 99
  t.host.pump(20);
  EXPECT_EQ(t.pick(100), scrolledPick(351));
  t.tl.SetCursorIndex(-1);
  t.tl.CenterCursorInViewPort();  // no cursor: to the start
  t.host.pump(20);
  EXPECT_EQ(t.pick(100), scrolledPick(0));
}

TEST_F(TimelineTest, EventsAndToolTip) {
  Timeline t(0);
  CKOleControl *c = kgaugetest::controlObject<CKOleControl>(t.tl);
  ASSERT_NE(c, nullptr);
  t.points({0, 60, 120, 180, 300}, {1, 2, 3, 4, 5});  // x 0, 3, 6, 9, 15
  t.repaint();
  EXPECT_TRUE(c->GetShowToolTip());
  EXPECT_EQ(std::string(c->GetToolTipText()),
            "Replay Timeline\n\nStart\t01/01/70 at 00:00:00\nEnd\t01/01/70 at 00:05:00\n\nDataPoint\t0/5");

  t.host.changes.clear();
  kgaugetest::EventLogWatch log;
  t.tl.SetCursorIndex(5);
  EXPECT_NE(log.since().find("OnCursorIndexChanged:  Attempt to Set Cursor Index to 5, Out Of Range!"),
            std::string::npos);
  EXPECT_EQ(t.host.changes, std::vector<Change>{Change(-1, 0.0, 0)});
  EXPECT_EQ(t.tl.GetCursorIndex(), -1);

  // Clicks pick the nearest point; a tie (12 between 9 and 15) takes the left.
  struct Pick {
    int x;
    Change want;
  } picks[] = {{2, {0, 1.0, 0}}, {3, {1, 2.0, 60}}, {13, {3, 4.0, 180}}, {14, {4, 5.0, 300}}, {199, {4, 5.0, 300}}};
  for (const Pick &p : picks) {
    t.tl.SetCursorIndex(-1);
    t.host.changes.clear();
    t.press(p.x, 20);
    EXPECT_EQ(t.host.changes, std::vector<Change>{p.want}) << "click at " << p.x;
  }
  t.host.changes.clear();
  t.press(14, 20);  // the cursor already: nothing
  EXPECT_TRUE(t.host.changes.empty());
  t.tl.SetCursorIndex(3);
  EXPECT_EQ(std::string(c->GetToolTipText()),
            "Replay Timeline\n\nStart\t01/01/70 at 00:00:00\nCursor\t01/01/70 at 00:03:00\nEnd\t01/01/70 at "
            "00:05:00\n\nDataPoint\t4/5");

  t.host.changes.clear();
  EXPECT_TRUE(t.tl.SetPointCount(0));
  EXPECT_FALSE(c->GetShowToolTip());
  EXPECT_EQ(t.host.changes, std::vector<Change>{Change(-1, 0.0, 0)});
  EXPECT_EQ(std::string(c->GetToolTipText()), "");
  t.repaint();  // no points: the splitter-border colour, no fault
  EXPECT_EQ(t.px(50, 20), t.colour(CKColors::GetSplitterWindowBorderColor));
  t.host.changes.clear();
  t.press(50, 20);
  EXPECT_TRUE(t.host.changes.empty()) << "nothing to pick";
}

// A host making the replay bar's calls: the points of a window, restarts and
// broken rhythm marked, then its own message choosing a point.
class ReplayHost : public TimelineHost {
 public:
  CTimeline timeline;
  afx_msg LRESULT OnSetReplayCursor(WPARAM index, LPARAM centre) {
    timeline.SetCursorIndex(long(index));
    if (centre) timeline.CenterCursorInViewPort();
    timeline.Invalidate();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReplayHost, TimelineHost)
  ON_MESSAGE(WM_USER + 1, OnSetReplayCursor)
END_MESSAGE_MAP()

TEST_F(TimelineTest, ReplayBarCallsReportEveryPoint) {
  ReplayHost host;
  ASSERT_TRUE(host.timeline.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
  host.pump(30);
  const long start = 1700000000;
  std::vector<long> t;
  std::vector<double> v;
  for (int i = 0; i < 30; ++i) t.push_back(start + 600 * i + (i >= 20 ? 3000 : 0)), v.push_back(10.0 + i);
  host.timeline.SetPointCount(0);
  host.timeline.SetTimeSpan(start, t.back() + 600);
  ASSERT_TRUE(host.timeline.SetPointCount(long(t.size())));
  for (size_t i = 0; i < t.size(); ++i) ASSERT_TRUE(host.timeline.SetPoint(long(i), v[i], t[i]));
  ASSERT_TRUE(host.timeline.SetPointStyle(10, 3));
  ASSERT_TRUE(host.timeline.SetPointStyle(19, 1));
  host.changes.clear();
  for (long i = 0; i < long(t.size()); ++i) {
    host.PostMessage(WM_USER + 1, WPARAM(i), 1);
    host.pump(20);
  }
  ASSERT_EQ(host.changes.size(), t.size());
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(host.changes[i], Change(long(i), v[i], t[i])) << i;
  long style = 0;
  EXPECT_TRUE(host.timeline.GetPointStyle(10, &style));
  EXPECT_EQ(style, 3);
  host.grab(std::string(K_OUT_DIR) + "/artefacts/timeline_replay.png");
}

}  // namespace
