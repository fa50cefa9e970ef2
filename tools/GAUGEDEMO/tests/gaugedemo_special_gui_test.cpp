// The Timeline, "Random!", Shared Memory and Toggle pages, and a picture of
// every page.
#include <set>

#include "demoharness.h"

namespace {

using namespace demotest;

// "<control>.<dispid>" of each call, the arguments left out.
std::vector<std::string> targets(const std::vector<std::string> &calls) {
  std::vector<std::string> out;
  for (const std::string &c : calls) out.push_back(c.substr(0, c.find_first_of("(=")));
  return out;
}
std::string T(int ctl, int dispid) { return std::to_string(ctl) + "." + std::to_string(dispid); }

TEST_F(GaugeDemo, TimelineStreamsAndStyles) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    showPage(s, 11);
    CPpgTimeline &p = s.m_ppgTimeline;
    ASSERT_EQ(s.GetActivePage(), &p);
    // "Deterministic": 1000 points 100 s apart valued i mod 100, spanning 99,900 s.
    long before = long(CTime::GetCurrentTime().GetTime());
    click(p, IDC_TM_DETERMINISTIC);
    ASSERT_EQ(p.m_timeline.GetPointCount(), 1000);
    double v = 0;
    long t0 = 0, t = 0;
    ASSERT_TRUE(p.m_timeline.GetPoint(0, &v, &t0));
    EXPECT_GE(t0, before);
    for (long i : {1L, 99L, 100L, 555L, 999L}) {
      ASSERT_TRUE(p.m_timeline.GetPoint(i, &v, &t));
      EXPECT_EQ(v, double(i % 100)) << i;
      EXPECT_EQ(t, t0 + 100 * i) << i;
    }
    long a = 0, b = 0;
    p.m_timeline.GetTimeSpan(&a, &b);
    EXPECT_EQ(a, t0);
    EXPECT_EQ(b - a, 99900);
    EXPECT_EQ(text(p.GetDlgItem(IDC_TM_TMIN)), CString(std::to_string(t0).c_str()));

    // "Border" twice leaves the style; the box shows the bit.
    long style = p.m_timeline.GetStyle();
    click(p, IDC_TM_BORDER);
    EXPECT_EQ(p.m_timeline.GetStyle(), style ^ 0x4);
    EXPECT_EQ(p.IsDlgButtonChecked(IDC_TM_BORDER) != 0, ((style ^ 0x4) & 0x4) != 0);
    click(p, IDC_TM_BORDER);
    EXPECT_EQ(p.m_timeline.GetStyle(), style);
    EXPECT_EQ(p.IsDlgButtonChecked(IDC_TM_BORDER) != 0, (style & 0x4) != 0);
    // Changed behind the page: a click flips the control's own bit.
    p.m_timeline.SetStyle(style ^ 0x4);
    click(p, IDC_TM_BORDER);
    EXPECT_EQ(p.m_timeline.GetStyle(), style);
    EXPECT_EQ(p.IsDlgButtonChecked(IDC_TM_BORDER) != 0, (style & 0x4) != 0);

    // "Generate DataStream": five points; d = 51 (style 3, x 1000), 52 (the step), then x 60.
    click(p, IDC_DYNAMIC_TOOLTIPS);
    scriptRand({0, 16712, 32767, 17039, 0, 0, 16383, 0, 16383, 0, 16383}, 0);
    click(p, IDC_TM_GENERATE);
    ASSERT_EQ(p.m_timeline.GetPointCount(), 5);
    std::vector<long> times(5), styles(5);
    std::vector<double> values(5);
    for (long i = 0; i < 5; ++i) {
      ASSERT_TRUE(p.m_timeline.GetPoint(i, &values[size_t(i)], &times[size_t(i)]));
      ASSERT_TRUE(p.m_timeline.GetPointStyle(i, &styles[size_t(i)]));
    }
    EXPECT_EQ(styles, (std::vector<long>{3, 0, 0, 0, 0}));
    EXPECT_EQ(values, (std::vector<double>{100, 0, 49, 49, 49}));
    EXPECT_EQ(times[1] - times[0], 2);
    EXPECT_EQ(times[2] - times[1], 120);
    EXPECT_EQ(times[4] - times[3], 120);
    p.m_timeline.GetTimeSpan(&a, &b);
    EXPECT_EQ(a, times[0]);
    EXPECT_EQ(b, times[4]);
    CString tip = text(p.GetDlgItem(IDC_TM_TIPTEXT));
    EXPECT_NE(tip.Find("Points\t5"), -1) << tip;
    EXPECT_NE(tip.Find("Highest\t100"), -1) << tip;

    // "Set" moves the cursor; the page reports the change.
    type(p, IDC_TM_CURSOR, "3");
    click(p, IDC_TM_SETCURSOR);
    EXPECT_EQ(p.m_timeline.GetCursorIndex(), 3);
    CString status;
    status.Format("PointChange: nPoint 3/5; dValue 49.00; tmTime %ld", times[3]);
    EXPECT_EQ(text(p.GetDlgItem(IDC_TM_STATUS)), status);
  });
}

TEST_F(GaugeDemo, RandomPageFeedsItsTickedControlsInOrder) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    showPage(s, 7);
    CPpgRandom &p = s.m_ppgRandom;
    for (int id : {IDC_RND_LOADSTRIP, IDC_RND_EYEBALL, IDC_RND_TANKLEVEL, IDC_RND_FUNNEL, IDC_RND_XYCHART,
                   IDC_RND_PIPELINE, IDC_RND_RAMP, IDC_RND_MEMGRID, IDC_RND_TRENDLINE})
      EXPECT_NE(::GetDlgItem(p.m_hWnd, id), nullptr) << id;
    EXPECT_FALSE(p.GetDlgItem(IDC_DYNAMIC_VALUES)->IsWindowVisible());
    CallLog log;
    scriptRand({}, 0);  // no threads, no failures, 25 trend points, one memory cell
    s.SendMessage(WM_TIMER, 1);
    std::vector<std::string> want = {
        T(1131, kStripThreadCount), T(1131, kStripSetToolTipText), T(1131, kStripInvalidate),
        T(1117, kEyeSetValues),     T(1117, kEyeSetToolTipText),
        T(1128, kTankUpdate),       T(1128, kTankSetToolTipText),
        T(1129, kFunnelUpdateQueue), T(1129, kFunnelUpdateWait), T(1129, kFunnelSetToolTipText),
        T(1127, kXyFailureCount),   T(1127, kXyInvalidate),    T(1127, kXySetToolTipText),
        T(1143, kTrendlineConfigure)};
    for (int i = 0; i < 25; ++i) want.push_back(T(1143, kTrendlineSetPair));
    for (const std::string &c : std::vector<std::string>{
             T(1143, kTrendlineSetToolTipText), T(1132, kPipeUpdate), T(1132, kPipeSetToolTipText), T(1126, kRampUpdate),
             T(1126, kRampSetToolTipText), T(1130, kGridSetColumns), T(1130, kGridSetRowsPerCol),
             T(1130, kGridSetRowValues), T(1130, kGridInvalidate)})
      want.push_back(c);
    std::vector<std::string> calls = log.take();
    EXPECT_EQ(targets(calls), want);
    EXPECT_NE(std::find(calls.begin(), calls.end(), callOf(1132, kPipeUpdate, "0,0,B")), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), callOf(1130, kGridSetRowValues, "0,0,(0,0),0,0")), calls.end());
    // Box 1135 cleared: the eyeball alone is left out.
    click(p, IDC_RND_USE_EYEBALL);
    s.SendMessage(WM_TIMER, 1);
    std::vector<std::string> without;
    for (const std::string &c : want)
      if (c.rfind("1117.", 0) != 0) without.push_back(c);
    EXPECT_EQ(targets(log.take()), without);
  });
}

// A point of the grid in the sheet's client coordinates, and the cell under it.
struct GridPoint {
  CPoint sheet, grid;
  long column, row;
};

TEST_F(GaugeDemo, SharedMemoryPageReportsTheMouseOnItsGrid) {
  COcxPropertySheet sheet;
  std::vector<UINT> beeps;
  kuser::setMessageBeepHook([&](UINT t) { beeps.push_back(t); });
  runSheet(sheet, [&](COcxPropertySheet &s) {
    showPage(s, 8);
    CPpgShmem &p = s.m_ppgShmem;
    CallLog log;
    click(p, IDC_SM_UPDATE);
    std::vector<std::string> want = {callOf(1096, kGridSetColumns, "2"), callOf(1096, kGridSetRowsPerCol, "0,4"),
                                     callOf(1096, kGridSetRowsPerCol, "1,6"),
                                     callOf(1096, kGridSetRowValues, "0,0,Free Buffers,0,2"),
                                     callOf(1096, kGridSetRowValues, "0,1,DB Buffers,800,1"),
                                     callOf(1096, kGridSetRowValues, "0,2,Redo Buffers,16,1"),
                                     callOf(1096, kGridSetRowColor, "0,3," + std::to_string(RGB(255, 0, 255))),
                                     callOf(1096, kGridSetRowValues, "0,3,Fixed Area,37.9,1"),
                                     callOf(1096, kGridSetRowValues, "1,0,Free Shared Pool,456,2"),
                                     callOf(1096, kGridSetRowValues, "1,1,SQL Area,1113.4,1"),
                                     callOf(1096, kGridSetRowValues, "1,2,Dict Cache,271.5,1"),
                                     callOf(1096, kGridSetRowColor, "1,2," + std::to_string(RGB(255, 255, 0))),
                                     callOf(1096, kGridSetRowValues, "1,3,Lib Cache,615,1"),
                                     callOf(1096, kGridSetRowValues, "1,4,Session MTS,0,1"),
                                     callOf(1096, kGridSetRowValues, "1,5,Other,1312.6,1"),
                                     callOf(1096, kGridInvalidate)};
    EXPECT_EQ(log.take(), want);
    EXPECT_EQ(p.m_events.GetCount(), 0);
    kgaugetest::GaugeHost::pump(50);

    // Two points in one cell and one in another.
    CRect r;
    p.m_grid.GetWindowRect(&r);
    s.ScreenToClient(&r);
    std::vector<GridPoint> found;
    for (int y = 4; y < r.Height() && found.size() < 3; y += 3)
      for (int x = 4; x < r.Width() && found.size() < 3; x += 3) {
        long c = -1, w = -1;
        p.m_grid.GetRowColFromPoint(x, y, &c, &w);
        if (c < 0 || w < 0) continue;
        GridPoint g{CPoint(r.left + x, r.top + y), CPoint(x, y), c, w};
        if (found.empty() || (found.size() == 1 && c == found[0].column && w == found[0].row &&
                              std::abs(x - found[0].grid.x) >= 2) ||
            (found.size() == 2 && (c != found[0].column || w != found[0].row)))
          found.push_back(g);
      }
    ASSERT_EQ(found.size(), 3u);
    log.take();
    auto move = [&](const GridPoint &g) {
      kuser::injectMouse(s.m_hWnd, WM_MOUSEMOVE, g.sheet.x, g.sheet.y);
      kgaugetest::GaugeHost::pump(20);
    };
    auto lines = [&] {
      std::vector<std::string> v;
      for (int i = 0; i < p.m_events.GetCount(); ++i) {
        CString l;
        p.m_events.GetText(i, l);
        v.push_back(std::string(l));
      }
      return v;
    };
    auto count = [&](const std::string &line) {
      auto v = lines();
      return std::count(v.begin(), v.end(), line);
    };
    CString cell1, cell2;
    cell1.Format("Shmem Cell (%ld,%ld)", found[0].column, found[0].row);
    cell2.Format("Shmem Cell (%ld,%ld)", found[2].column, found[2].row);
    move(found[0]);
    move(found[1]);
    EXPECT_EQ(count(std::string(cell1)), 1);
    move(found[2]);
    EXPECT_EQ(count(std::string(cell2)), 1);
    std::vector<std::string> tips;
    for (const std::string &c : log.take())
      if (c.rfind(T(1096, kGridSetToolTipText), 0) == 0) tips.push_back(c);
    EXPECT_EQ(tips, (std::vector<std::string>{callOf(1096, kGridSetToolTipText, std::string(cell1)),
                                               callOf(1096, kGridSetToolTipText, std::string(cell2))}));
    // Press and release in the cell: the reports, newest on top.
    p.m_events.ResetContent();
    const GridPoint &g = found[2];
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONDOWN, g.sheet.x, g.sheet.y);
    kgaugetest::GaugeHost::pump(20);
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONUP, g.sheet.x, g.sheet.y);
    kgaugetest::GaugeHost::pump(20);
    CString down, up, downEx, upEx, clickEx;
    down.Format("MouseDown: Pixel (%ld, %ld) ... Row %ld, Col %ld", long(g.grid.x), long(g.grid.y), g.row, g.column);
    up.Format("MouseUp: Pixel (%ld, %ld) ... Row %ld, Col %ld", long(g.grid.x), long(g.grid.y), g.row, g.column);
    downEx.Format("MouseDownEx ... Row %ld, Col %ld", g.row, g.column);
    upEx.Format("MouseUpEx ... Row %ld, Col %ld", g.row, g.column);
    clickEx.Format("ClickEx ... Row %ld, Col %ld", g.row, g.column);
    std::vector<std::string> v = lines();
    // The grid raises no stock press or release (only moves), so those two handlers stay quiet.
    EXPECT_EQ(v, (std::vector<std::string>{"Click!", std::string(clickEx), std::string(upEx), std::string(downEx)}));
    EXPECT_EQ(std::count(v.begin(), v.end(), std::string(down)) + std::count(v.begin(), v.end(), std::string(up)), 0);
    EXPECT_EQ(std::count(beeps.begin(), beeps.end(), UINT(MB_ICONASTERISK)), 1);
  });
  kuser::setMessageBeepHook(nullptr);
}

TEST_F(GaugeDemo, TogglePageStartsItsSwitchesWithTheirArtwork) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    CallLog log;
    showPage(s, 12);
    CPpgToggle &p = s.m_ppgToggle;
    std::vector<std::string> want = {
        putOf(1123, kToggleSeparation, "3"),
        putOf(1124, kToggleSeparation, "3"),
        callOf(1123, kToggleConfigure, "1,A,M"),
        callOf(1124, kToggleConfigure, "1,S,D"),
        callOf(1123, kToggleSetToolTipText, "Toggle Collection mode between automatic and manual refresh."),
        callOf(1124, kToggleSetToolTipText, "Toggle Collection mode between summation (sigma) and difference (delta)."),
        callOf(1123, kToggleSetShowToolTip, "1"),
        callOf(1124, kToggleSetShowToolTip, "1"),
        putOf(1123, kToggleAspect, "0"),
        callOf(1124, kToggleLoadStandardBitmaps, "1,32iovm.bmp,32iovu.bmp,32iovd.bmp"),
        callOf(1124, kToggleLoadStandardBitmaps, "2,16msk.bmp,16u.bmp,16d.bmp"),
        callOf(1123, kToggleLoadStandardBitmaps, "1,16msk.bmp,16u.bmp,16d.bmp")};
    EXPECT_EQ(log.take(), want);
    // The artwork is there and fits its masks.
    EXPECT_TRUE(p.m_tall.LoadStandardBitmaps(1, "32iovm.bmp", "32iovu.bmp", "32iovd.bmp"));
    EXPECT_TRUE(p.m_tall.LoadStandardBitmaps(2, "16msk.bmp", "16u.bmp", "16d.bmp"));
    p.m_tall.Invalidate();
    kgaugetest::GaugeHost::pump(50);
    // Drawn: set 1's blue face shows inside the tall switch.
    CRect r;
    p.m_tall.GetClientRect(&r);
    std::set<COLORREF> colours;
    for (int y = 0; y < r.Height(); y += 2)
      for (int x = 0; x < r.Width(); x += 2) colours.insert(kuser::windowPixel(p.m_tall.m_hWnd, x, y));
    EXPECT_GT(colours.size(), 3u);
  });
}

// A picture of each page, kept as an artefact; the gauges are drawn, not one plain colour.
TEST_F(GaugeDemo, EveryPageIsDrawn) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    const int gauges[] = {IDC_LOADSTRIP, IDC_EYEBALL, IDC_TANKLEVEL, IDC_FUNNEL,   IDC_TRENDLINE, IDC_PIPELINE, IDC_RAMP,
                          IDC_RND_TANKLEVEL, IDC_SHMEM, IDC_SKEW, IDC_XYCHART, IDC_TIMELINE, IDC_TOGGLE_TALL};
    ::CreateDirectoryA((std::string(K_OUT_DIR) + "/artefacts").c_str(), nullptr);
    click(s.m_ppgLoadStrip, IDC_DYNAMIC_VALUES);  // each page draws a sample before its picture
    for (int i = 0; i < 13; ++i) {
      showPage(s, i);
      CWnd *page = s.GetActivePage();
      if (i == 1) type(*page, IDC_EB_MAX, "100");
      s.SendMessage(WM_TIMER, 1);
      kgaugetest::GaugeHost::pump(50);
      EXPECT_TRUE(kuser::grabWindow(s.m_hWnd, std::string(K_OUT_DIR) + "/artefacts/gaugedemo_page" +
                                                  std::to_string(i) + ".png"));
      HWND g = ::GetDlgItem(page->m_hWnd, gauges[i]);
      ASSERT_NE(g, nullptr) << i;
      CRect r;
      ::GetClientRect(g, &r);
      std::set<COLORREF> colours;
      for (int y = 0; y < r.Height(); y += 3)
        for (int x = 0; x < r.Width(); x += 3) colours.insert(kuser::windowPixel(g, x, y));
      EXPECT_GT(colours.size(), 1u) << "page " << i;
    }
  });
}

}  // namespace

namespace {

// FillMemgridSample over scripted numbers, on a real grid: columns, rows, values, kinds, labels.
TEST_F(GaugeDemo, MemgridSampleFillsTheGridInOrder) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    showPage(s, 8);
    CallLog log;
    // c = r(3) + 1 = 2; column 0: r(12) + 1 = 1 row; column 1: 2 rows.
    scriptRand({10923, 0, 500, 32767, 2731, 700, 0, 32767, 16384});
    COcxPropertyPage::FillMemgridSample(s.m_ppgShmem.m_grid);
    EXPECT_EQ(log.take(), (std::vector<std::string>{callOf(IDC_SHMEM, kGridSetColumns, "2"),
                                                    callOf(IDC_SHMEM, kGridSetRowsPerCol, "0,1"),
                                                    callOf(IDC_SHMEM, kGridSetRowValues, "0,0,(0,0),500,2"),
                                                    callOf(IDC_SHMEM, kGridSetRowsPerCol, "1,2"),
                                                    callOf(IDC_SHMEM, kGridSetRowValues, "1,0,(1,0),700,0"),
                                                    callOf(IDC_SHMEM, kGridSetRowValues, "1,1,(1,1),32767,1"),
                                                    callOf(IDC_SHMEM, kGridInvalidate)}));
  });
}

}  // namespace
