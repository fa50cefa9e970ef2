// TRENDLINE through its wrapper: registration and dispatch map, the pairs
// (resizing, the current pair, bounds), init data, the plot by pixels, and
// the "Data Point Details" list reached by a double click.
#include <gtest/gtest.h>

#include <fstream>

#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "ktrendline.h"
#include "palist.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 6;
const CRect kAt(20, 20, 220, 80);  // 200 x 60: plot rows 1..58, points 2..58, x 0..189

class Trendline : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"TRENDLINE.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

struct TrendHost {
  GaugeHost host{260, 120};
  CTrendline trend;
  explicit TrendHost(CFile *persist = nullptr) {
    EXPECT_TRUE(trend.CreateControl(CTrendline::GetClsid(), "", WS_CHILD | WS_VISIBLE, kAt, &host, kId, persist));
    trend.ShowWindow(SW_SHOW);
    host.pump(50);
  }
  void repaint() {
    trend.Invalidate();
    trend.UpdateWindow();
    host.pump(30);
  }
  COLORREF at(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  COLORREF ink() {
    CClientDC dc(&trend);
    return CKColors::GetWindowTextColor(&dc) & 0xFFFFFF;
  }
  COLORREF severity(int n) {
    CClientDC dc(&trend);
    return CKColors::GetSeverityColor(&dc, n) & 0xFFFFFF;
  }
  int countNear(int x, int y, int r, COLORREF c) {
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) n += at(x + dx, y + dy) == c;
    return n;
  }
  std::vector<std::pair<double, long>> pairs() {
    std::vector<std::pair<double, long>> all;
    for (long i = 0; i < trend.GetMaxIdx(); ++i) {
      trend.SetCurIdx(i);
      all.push_back({trend.GetCurValue(), trend.GetCurTime()});
    }
    return all;
  }
};

TEST_F(Trendline, RegistrationAndDispatchMap) {
  kgaugetest::expectRegistration("Orvane.TrendlineCtrl.1", CTrendline::GetClsid(), "Trendline Control", false,
                                 "TRENDLINE.TrendlinePropPage.1", K_GAUGE_BASE_TRENDLINE);
  TrendHost t;
  kgaugetest::expectDispatchMap(
      t.trend, {{"Mean", 1},          {"Sigma", 2},          {"CurIdx", 3},          {"CurTime", 4},
                {"CurValue", 5},       {"MaxIdx", 6},         {"Mult", 7},            {"MaxValue", 8},
                {"SetPair", 9},        {"Invalidate", 10},    {"SetShowToolTip", 11}, {"SetToolTipText", 12},
                {"Configure", 13},     {"SetShowAlternateCursor", 14},                {"BackColor", -501},
                {"AboutBox", -552}});
  EXPECT_TRUE(kgaugetest::controlObject<CKOleControl>(t.trend)->GetShowAlternateCursor());
  t.trend.SetToolTipText("System Performance\nBenchmark Average\t12");
  EXPECT_STREQ(kgaugetest::controlObject<CKOleControl>(t.trend)->GetToolTipText(),
               "System Performance\nBenchmark Average\t12");
  EXPECT_TRUE(kgaugetest::closesModalBox("About Trendline", [&] { t.trend.AboutBox(); }));
}

TEST_F(Trendline, InitDataAndDefaults) {
  {
    TrendHost t;
    EXPECT_EQ(t.trend.GetMean(), 50);
    EXPECT_EQ(t.trend.GetSigma(), 25);
    EXPECT_EQ(t.trend.GetMult(), 2);
    EXPECT_EQ(t.trend.GetMaxValue(), 0);
    EXPECT_EQ(t.trend.GetMaxIdx(), 0);
    EXPECT_EQ(t.trend.GetCurIdx(), 0);
  }
  kole::PropertyBag bag;
  bag.SetDouble("Mean", 40);
  bag.SetDouble("Sigma", 7.5);
  bag.SetDouble("Mult", 3);
  std::string file = kgaugetest::machineFolder / "trendline.state";
  {
    std::ofstream out(file, std::ios::binary);
    std::string bytes = bag.Serialize();
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  CFile in(file.c_str(), CFile::modeRead);
  TrendHost t(&in);
  in.Close();
  EXPECT_EQ(t.trend.GetMean(), 40);
  EXPECT_EQ(t.trend.GetSigma(), 7.5);
  EXPECT_EQ(t.trend.GetMult(), 3);
}

TEST_F(Trendline, PairsResizeAndTheCurrentPair) {
  TrendHost t;
  using Pairs = std::vector<std::pair<double, long>>;
  t.trend.SetMaxIdx(3);
  for (long i = 0; i < 3; ++i) t.trend.SetPair(i, 1.5 * (i + 1), 100 + i);
  EXPECT_EQ(t.trend.GetCurIdx(), 2);
  EXPECT_EQ(t.trend.GetCurValue(), 4.5);
  EXPECT_EQ(t.trend.GetCurTime(), 102);
  t.trend.SetPair(3, 9, 9);  // outside: ignored
  t.trend.SetPair(-1, 9, 9);
  EXPECT_EQ(t.trend.GetCurIdx(), 2);
  t.trend.SetMaxIdx(5);
  EXPECT_EQ(t.pairs(), (Pairs{{1.5, 100}, {3, 101}, {4.5, 102}, {0, 0}, {0, 0}}));
  t.trend.SetMaxIdx(2);
  EXPECT_EQ(t.pairs(), (Pairs{{1.5, 100}, {3, 101}}));

  // CurIdx clamps and loads its pair; CurValue and CurTime write through it.
  t.trend.SetCurIdx(10);
  EXPECT_EQ(t.trend.GetCurIdx(), 1);
  EXPECT_EQ(t.trend.GetCurValue(), 3);
  t.trend.SetCurIdx(-4);
  EXPECT_EQ(t.trend.GetCurIdx(), 0);
  t.trend.SetCurValue(8);
  t.trend.SetCurTime(900);
  EXPECT_EQ(t.pairs(), (Pairs{{8, 900}, {3, 101}}));

  // A current index left beyond the end after shrinking: the setters reset.
  t.trend.SetMaxIdx(4);
  t.trend.SetCurIdx(3);
  t.trend.SetMaxIdx(2);
  EXPECT_EQ(t.trend.GetCurIdx(), 3);
  t.trend.SetCurTime(77);
  t.trend.SetCurValue(77);
  EXPECT_EQ(t.trend.GetCurTime(), 0);
  EXPECT_EQ(t.trend.GetCurValue(), 0);
  EXPECT_EQ(t.pairs(), (Pairs{{8, 900}, {3, 101}}));

  t.trend.SetMaxIdx(-3);
  EXPECT_EQ(t.trend.GetMaxIdx(), 0);
  EXPECT_EQ(t.trend.GetCurIdx(), 0);
  EXPECT_EQ(t.trend.GetCurValue(), 0);
  t.trend.SetCurIdx(2);
  EXPECT_EQ(t.trend.GetCurIdx(), 0);
  t.trend.SetPair(0, 1, 1);
  EXPECT_EQ(t.trend.GetCurValue(), 0);

  t.trend.Configure(3, 10, 2, 30, 4);
  EXPECT_EQ(t.trend.GetMaxIdx(), 3);
  EXPECT_EQ(t.trend.GetMean(), 10);
  EXPECT_EQ(t.trend.GetSigma(), 2);
  EXPECT_EQ(t.trend.GetMaxValue(), 30);
  EXPECT_EQ(t.trend.GetMult(), 4);
}

TEST_F(Trendline, ScaleTopAndTheLines) {
  TrendHost t;
  const COLORREF navy = RGB(0, 0, 128), white = RGB(255, 255, 255);
  // Mean row on the 57-row plot: 58 - trunc(57 x mean / top).
  const struct {
    double mean, sigma, mult, maxValue;
    int meanRow, upperRow, lowerRow;  // -1: no line
  } cases[] = {
      {50, 25, 2, 0, 30, 16, 44},   // top 100 = 2 x 25 + 50
      {50, 5, 2, 0, 30, 27, 33},    // top 100 = 2 x 50
      {50, 25, 2, 200, 44, 37, 51}, // MaxValue overrides
      {50, 50, 2, 0, 39, 20, -1},   // top 150; sigma = mean: no lower line
  };
  for (const auto &c : cases) {
    t.trend.Configure(0, c.mean, c.sigma, c.maxValue, c.mult);
    t.repaint();
    std::string what = std::to_string(c.mean) + "/" + std::to_string(c.sigma) + "/" + std::to_string(c.maxValue);
    int inked = 0, blank = 0;
    for (int x = 0; x < 180; ++x) (t.at(x, c.meanRow) == t.ink() ? inked : blank)++;
    EXPECT_GT(inked, 180 / 2) << what << " dash-dot-dot";
    EXPECT_GT(blank, 180 / 5) << what << " dash-dot-dot";
    EXPECT_EQ(t.at(100, c.upperRow), navy) << what;
    if (c.lowerRow >= 0) {
      EXPECT_EQ(t.at(100, c.lowerRow), navy) << what;
    }
    EXPECT_NE(t.at(100, 58), navy) << what;
  }
  EXPECT_EQ(t.at(100, 0), t.ink());
  EXPECT_EQ(t.at(0, 59), t.ink());
  EXPECT_EQ(t.at(198, 59), t.ink());
  EXPECT_NE(t.at(199, 0), t.ink());
  EXPECT_EQ(t.at(189, 10), white) << "the point area's right edge";
  EXPECT_EQ(t.at(189, 57), white);
  EXPECT_NE(t.at(189, 1), white);
  EXPECT_NE(t.at(188, 10), white);
}

TEST_F(Trendline, PointsInTheirSeverityAndTheNewestMark) {
  TrendHost t;
  const COLORREF yellow = RGB(255, 255, 0);
  t.trend.Configure(5, 50, 25, 0, 2);
  const double values[] = {50, 10, 80, 150, 60};
  for (long i = 0; i < 5; ++i) t.trend.SetPair(i, values[i], 1000 + 10 * i);
  t.repaint();
  t.host.grab("artefacts/trendline.png");
  // x = trunc(189 x i / 4); y = 58 - trunc(56 x v / 100), 150 held at the top (2).
  EXPECT_GE(t.countNear(0, 30, 2, t.severity(1)), 1);
  EXPECT_GE(t.countNear(47, 53, 2, t.severity(0)), 1);
  EXPECT_GE(t.countNear(94, 14, 2, t.severity(3)), 1);
  EXPECT_GE(t.countNear(141, 3, 3, t.severity(6)), 4) << "the larger point at the top";
  EXPECT_EQ(t.countNear(47, 53, 2, t.severity(3)), 0);
  EXPECT_EQ(t.at(189, 25), yellow);
  EXPECT_EQ(t.at(186, 25), yellow);
  EXPECT_NE(t.at(189, 20), yellow);
  EXPECT_GE(t.countNear(120, 7, 1, RGB(255, 255, 255)), 1) << "the line from 80 to 150";

  // One pair: the mark alone; the newest above the top: no mark.
  t.trend.Configure(1, 50, 25, 0, 2);
  t.trend.SetPair(0, 60, 5000);
  t.repaint();
  EXPECT_EQ(t.at(189, 25), yellow);
  EXPECT_EQ(t.countNear(0, 25, 2, t.severity(1)), 0);
  t.trend.Configure(2, 50, 25, 0, 2);
  t.trend.SetPair(0, 60, 5000);
  t.trend.SetPair(1, 300, 5000);  // same times: both at the left edge
  t.repaint();
  EXPECT_EQ(t.countNear(189, 2, 4, yellow), 0);
  EXPECT_GE(t.countNear(0, 2, 3, t.severity(6)), 2);
}

struct DetailsSeen {
  bool open = false;
  std::vector<std::string> headings, rows;
  std::vector<int> widths, expectedWidths;
  CRect list, client;
};
DetailsSeen g_seen;

void CALLBACK readDetails(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dlg = ::FindWindowA(nullptr, "Data Point Details");
  if (!dlg) return;
  ::KillTimer(nullptr, id);
  g_seen.open = true;
  auto *list = dynamic_cast<CKPaletteListCtrl *>(CWnd::FromHandlePermanent(::GetDlgItem(dlg, 211)));
  if (list) {
    CClientDC dc(list);
    CFont *font = list->GetFont();
    CFont *old = font ? dc.SelectObject(font) : nullptr;
    for (int c = 0; c < 2; ++c) {
      char text[64] = {};
      LVCOLUMN col{};
      col.mask = LVCF_TEXT;
      col.pszText = text;
      col.cchTextMax = sizeof text;
      list->GetColumn(c, &col);
      g_seen.headings.push_back(text);
      g_seen.widths.push_back(list->GetColumnWidth(c));
      g_seen.expectedWidths.push_back(int(dc.GetTextExtent(text).cx) + 4);
    }
    if (old) dc.SelectObject(old);
    for (int i = 0; i < list->GetItemCount(); ++i)
      g_seen.rows.push_back(std::string(list->GetItemText(i, 0)) + "|" + std::string(list->GetItemText(i, 1)));
    ::GetWindowRect(list->m_hWnd, &g_seen.list);
    ::ScreenToClient(dlg, reinterpret_cast<POINT *>(&g_seen.list.left));
    ::ScreenToClient(dlg, reinterpret_cast<POINT *>(&g_seen.list.right));
    ::GetClientRect(dlg, &g_seen.client);
  }
  ::SendMessageA(dlg, WM_CLOSE, 0, 0);
}

TEST_F(Trendline, DetailsOpenOnADoubleClickWithPairs) {
  TrendHost t;
  EXPECT_EQ(::SendMessageA(t.trend.m_hWnd, WM_TRENDLINE_DETAILS, 0, 0), 0);
  EXPECT_EQ(::FindWindowA(nullptr, "Data Point Details"), nullptr);

  const long noon = long(CTime(2024, 5, 6, 12, 0, 0).GetTime());
  t.trend.Configure(2, 50, 25, 0, 2);
  t.trend.SetPair(0, 42.126, noon);
  t.trend.SetPair(1, 7, noon + 3 * 3600 + 4 * 60 + 5);
  g_seen = DetailsSeen();
  UINT_PTR timer = ::SetTimer(nullptr, 0, 20, readDetails);
  const int x = kAt.left + 100, y = kAt.top + 30;
  for (UINT kind : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
    kuser::injectMouse(t.host.m_hWnd, kind, x, y);
    t.host.pump(20);
  }
  t.host.pump(300, [] { return g_seen.open; });
  ::KillTimer(nullptr, timer);
  ASSERT_TRUE(g_seen.open);
  EXPECT_EQ(t.host.count(std::to_string(kId) + ":DblClick"), 1);
  EXPECT_EQ(g_seen.headings, (std::vector<std::string>{"   Data Point Time    ", "  Data Value  "}));
  EXPECT_EQ(g_seen.widths, g_seen.expectedWidths);
  EXPECT_EQ(g_seen.rows, (std::vector<std::string>{"2024/05/06 12:00:00|42.13", "2024/05/06 15:04:05|7.00"}));
  EXPECT_EQ(g_seen.list.left, 1);
  EXPECT_EQ(g_seen.list.right, g_seen.client.right - 1);
  EXPECT_EQ(g_seen.list.bottom, g_seen.client.bottom - 1);
  t.host.pump(30);
  EXPECT_EQ(::FindWindowA(nullptr, "Data Point Details"), nullptr);

  // A plain click stays the host's.
  g_seen = DetailsSeen();
  timer = ::SetTimer(nullptr, 0, 20, readDetails);
  t.host.click(x, y);
  t.host.pump(100);
  ::KillTimer(nullptr, timer);
  EXPECT_FALSE(g_seen.open);
  EXPECT_GE(t.host.count(std::to_string(kId) + ":Click"), 1);
}

TEST_F(Trendline, PageAppliesItsFields) {
  TrendHost t;
  t.trend.SetMaxIdx(3);
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    page->SetDlgItemText(204, "12.5");
    page->SetDlgItemText(210, "1.5");
    page->SetDlgItemText(208, "2");
    frame.PostMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(t.trend.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(t.trend.GetMean(), 12.5);
  EXPECT_EQ(t.trend.GetMult(), 1.5);
  EXPECT_EQ(t.trend.GetCurIdx(), 2);
  EXPECT_EQ(t.trend.GetMaxIdx(), 3);
}

}  // namespace
