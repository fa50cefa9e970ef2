// MEMGRID through its wrapper: registration and its maps, the tree setters,
// the proportional layout with its cap and carry and log scaling, the size
// texts, the cell events and the painted cells, caption and bitmap.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "kcolors.h"
#include "kgaugefixture.h"
#include "kmemgrid.h"
#include "memgridctl.h"
#include "memtext.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 7;
const CRect kAt(10, 10, 130, 210);  // 120 x 200

class Memgrid : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::eventLogText();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"MEMGRID.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

// A host that also records the grid's cell events ("ClickEx 0 1").
class GridHost : public GaugeHost {
 public:
  GridHost() : GaugeHost(240, 240) {}
  void OnCell(const char *name, long c, long r) {
    events.push_back(std::string(name) + " " + std::to_string(c) + " " + std::to_string(r));
  }
  void OnClickEx(UINT, long c, long r) { OnCell("ClickEx", c, r); }
  void OnMouseMoveEx(UINT, long c, long r) { OnCell("MouseMoveEx", c, r); }
  void OnMouseDownEx(UINT, long c, long r) { OnCell("MouseDownEx", c, r); }
  void OnMouseUpEx(UINT, long c, long r) { OnCell("MouseUpEx", c, r); }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(GridHost, GaugeHost)
  ON_EVENT_RANGE(GridHost, 1, 0xFFFF, kGridClickEx, OnClickEx, VTS_I4 VTS_I4)
  ON_EVENT_RANGE(GridHost, 1, 0xFFFF, kGridMouseMoveEx, OnMouseMoveEx, VTS_I4 VTS_I4)
  ON_EVENT_RANGE(GridHost, 1, 0xFFFF, kGridMouseDownEx, OnMouseDownEx, VTS_I4 VTS_I4)
  ON_EVENT_RANGE(GridHost, 1, 0xFFFF, kGridMouseUpEx, OnMouseUpEx, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

struct Grid {
  GridHost host;
  Cmemgrid grid;
  Grid() {
    EXPECT_TRUE(grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    host.pump(50);
  }
  void repaint() {
    grid.Invalidate();
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  // A pixel of the control's picture.
  COLORREF at(int x, int y) {
    CClientDC dc(&grid);
    return dc.GetPixel(x, y) & 0xFFFFFF;
  }
  COLORREF color(COLORREF (*get)(CDC *)) {
    CClientDC dc(&grid);
    return get(&dc) & 0xFFFFFF;
  }
  std::pair<long, long> cell(int x, int y) {
    long c = -7, r = -7;
    grid.GetRowColFromPoint(x, y, &c, &r);
    return {c, r};
  }
  // The first row of each cell down the column at x.
  std::vector<int> rowStarts(int x) {
    std::vector<int> starts;
    long last = -2;
    for (int y = 0; y < kAt.Height(); ++y) {
      long r = cell(x, y).second;
      if (r != last && r >= 0) starts.push_back(y);
      last = r;
    }
    return starts;
  }
  void mouse(UINT kind, int x, int y) {
    kuser::injectMouse(host.m_hWnd, kind, kAt.left + x, kAt.top + y);
    host.pump(20);
  }
  std::vector<std::string> cellEvents() {
    std::vector<std::string> out;
    for (auto &e : host.events)
      if (e.find("Ex ") != std::string::npos) out.push_back(e);
    host.events.clear();
    return out;
  }
};

// One column of rows with these values (and max box fill for row 0).
void oneColumn(Cmemgrid &g, std::vector<double> values, double fill0 = 1.0) {
  g.SetColumns(1);
  g.SetRowsPerCol(0, long(values.size()));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(g.SetRowValues(0, long(i), "", values[i], 1));
  EXPECT_TRUE(g.SetMaxBoxFill(0, 0, fill0));
}

// The line height h (not known to the test: it is the container's font's)
// for which `predict` gives exactly the measured row starts; -1 when none does.
int solveLineHeight(const std::vector<int> &measured, const std::function<std::vector<int>(int)> &predict) {
  for (int h = 4; h < 40; ++h)
    if (predict(h) == measured) return h;
  return -1;
}

// Row starts of a column from y = 0 to kAt.Height() by the layout rule:
// proportional parts d[i] from the shares after their cap and carry.
std::vector<int> starts(int h, const std::vector<double> &parts, double total) {
  const int n = int(parts.size());
  const int avail = kAt.Height() - n * h + 1;
  const double scale = double(avail) / total;
  std::vector<int> s{0};
  int y = 0;
  for (int i = 0; i + 1 < n; ++i) {
    y += h + int(std::trunc(parts[size_t(i)] * scale + 0.5));
    s.push_back(y);
  }
  return s;
}

}  // namespace

TEST_F(Memgrid, RegistrationMapsAndStartValues) {
  kgaugetest::expectRegistration("Orvane.memgridCtrl.1", Cmemgrid::GetClsid(), "memgrid Control",
                                 true, "MEMGRID.memgridPropPage.1", K_GAUGE_BASE_MEMGRID);
  EXPECT_EQ(kgaugetest::classesValue("CLSID\\" + kgaugetest::guidText(K_GAUGE_GUID(K_GAUGE_BASE_MEMGRID, 4))),
            "memgrid Property Page");

  Grid g;
  kgaugetest::expectDispatchMap(g.grid, {{"CenterString", 1}, {"bAutoScale", 2}, {"strUnits", 3},
                                 {"SetColumns", 4}, {"SetRowsPerCol", 5}, {"SetRowValues", 6},
                                 {"SetColumnValues", 7}, {"Invalidate", 8}, {"GetRowColFromPoint", 9},
                                 {"SetShowToolTip", 10}, {"SetToolTipText", 11}, {"Configure", 12},
                                 {"SetRowColor", 13}, {"SetShowAlternateCursor", 14}, {"SetLogScaling", 15},
                                 {"SetPenStyle", 16}, {"SetMaxBoxFill", 17}});
  EXPECT_EQ(kgaugetest::eventIds(g.grid),
            (std::vector<std::string>{"ClickEx 1", "MouseMoveEx 2", "MouseDownEx 3", "MouseUpEx 4", "MouseDown -605",
                                      "MouseMove -606", "MouseUp -607", "Click -600", "DblClick -601"}));
  EXPECT_EQ(g.grid.GetCenterString(), "");
  EXPECT_FALSE(g.grid.GetbAutoScale());
  EXPECT_EQ(g.grid.GetstrUnits(), "");
  g.grid.Configure(TRUE, "B", nullptr);  // no bitmap
  EXPECT_TRUE(g.grid.GetbAutoScale());
  EXPECT_EQ(g.grid.GetstrUnits(), "B");
  g.grid.SetToolTipText("SGA");
  EXPECT_STREQ(kgaugetest::controlObject<CKOleControl>(g.grid)->GetToolTipText(), "SGA");
}

TEST_F(Memgrid, TreeSettersCheckTheirIndexes) {
  Grid g;
  Cmemgrid &m = g.grid;
  kgaugetest::LogMark mark;
  EXPECT_TRUE(m.SetColumns(3));
  EXPECT_FALSE(m.SetColumns(-1));  // and nothing changes
  EXPECT_TRUE(m.SetColumnValues(2, "c2", 5, 0));
  EXPECT_FALSE(m.SetColumnValues(3, "c3", 5, 0));
  EXPECT_FALSE(m.SetColumnValues(-1, "c", 5, 0));
  EXPECT_FALSE(m.SetRowsPerCol(3, 1));
  EXPECT_FALSE(m.SetRowsPerCol(-1, 1));
  EXPECT_TRUE(m.SetRowsPerCol(0, 4));
  EXPECT_FALSE(m.SetRowsPerCol(0, -2));  // the four rows stay
  struct Case {
    long col, row;
    bool ok;
  } cases[] = {{0, 0, true}, {0, 3, true}, {0, 4, false}, {0, -1, false}, {1, 0, false},  // a column without rows
               {3, 0, false}, {-1, 0, false}};
  for (auto &c : cases) {
    EXPECT_EQ(m.SetRowValues(c.col, c.row, "r", 1, 1), c.ok) << c.col << "," << c.row;
    EXPECT_EQ(m.SetRowColor(c.col, c.row, RGB(1, 2, 3)), c.ok) << c.col << "," << c.row;
    EXPECT_EQ(m.SetPenStyle(c.col, c.row, PS_DOT), c.ok) << c.col << "," << c.row;
    EXPECT_EQ(m.SetMaxBoxFill(c.col, c.row, 0.5), c.ok) << c.col << "," << c.row;
  }
  // Shrinking deletes from the new count on.
  EXPECT_TRUE(m.SetRowsPerCol(0, 2));
  EXPECT_FALSE(m.SetRowValues(0, 2, "r", 1, 1));
  EXPECT_TRUE(m.SetRowValues(0, 1, "r", 1, 1));
  EXPECT_TRUE(m.SetColumns(1));
  EXPECT_FALSE(m.SetRowsPerCol(1, 1));
  EXPECT_FALSE(m.SetColumnValues(2, "c2", 5, 0));
  EXPECT_TRUE(m.SetColumns(2));  // a new, empty column
  EXPECT_FALSE(m.SetRowValues(1, 0, "r", 1, 1));
  EXPECT_TRUE(m.SetRowValues(0, 1, "r", 1, 1));  // the rows of column 0 are kept
  EXPECT_EQ(mark.count("Null Row Element"), 0u) << mark.added();

  // A column slot that lost its node warns, names the column and refuses.
  CSharedMemoryCtrl *ctl = static_cast<CSharedMemoryCtrl *>(kgaugetest::controlObject<CKOleControl>(m));
  ASSERT_NE(ctl, nullptr);
  CObject *node = ctl->m_ShMemArray.GetAt(1);
  ctl->m_ShMemArray.SetAt(1, nullptr);
  kgaugetest::LogMark lost;
  EXPECT_FALSE(m.SetRowsPerCol(1, 2));
  EXPECT_FALSE(m.SetRowValues(1, 0, "r", 1, 1));
  EXPECT_FALSE(m.SetColumnValues(1, "c", 1, 1));
  EXPECT_FALSE(m.SetRowColor(1, 0, 0));
  EXPECT_FALSE(m.SetPenStyle(1, 0, 0));
  EXPECT_FALSE(m.SetMaxBoxFill(1, 0, 0.5));
  EXPECT_TRUE(m.SetRowValues(0, 0, "r", 1, 1));
  g.repaint();  // the layout passes over the empty slot
  std::string log = lost.added();
  EXPECT_EQ(lost.count("Null Row Element in m_ShMemArray at Index 1."), 6u) << log;
  for (const char *method : {"SetColumnValues", "SetRowColor", "SetPenStyle", "SetMaxBoxFill"})
    EXPECT_EQ(lost.count(std::string("CSharedMemoryCtrl::") + method + ", Null Row Element in m_ShMemArray at Index 1."),
              1u)
        << method;
  ctl->m_ShMemArray.SetAt(1, node);
}

TEST_F(Memgrid, CappedRowCarriesItsExcessToTheRowsAfterIt) {
  Grid g;
  // 8, 1, 1 (and 0) with the first row capped at half the total: parts 5, 2.5, 1.75 (and 0).
  oneColumn(g.grid, {8, 1, 1, 0}, 0.5);
  g.repaint();
  std::vector<int> measured = g.rowStarts(5);
  int h = solveLineHeight(measured, [](int h) { return starts(h, {5, 2.5, 1.75, 0}, 10); });
  EXPECT_GT(h, 0) << "row starts " << ::testing::PrintToString(measured);
  // The last row reaches the bottom edge (rectangles hold their top, not their bottom line).
  EXPECT_EQ(g.cell(5, kAt.Height() - 2), (std::pair<long, long>{0, 3}));
  EXPECT_EQ(g.cell(5, kAt.Height() - 1), (std::pair<long, long>{0, -1}));

  // A capped row that holds the whole total leaves nothing to carry to.
  oneColumn(g.grid, {10, 0, 0}, 0.5);
  g.repaint();
  measured = g.rowStarts(5);
  EXPECT_GT(solveLineHeight(measured, [](int h) { return starts(h, {5, 0, 0}, 10); }), 0)
      << ::testing::PrintToString(measured);
  EXPECT_EQ(g.cell(5, kAt.Height() - 2), (std::pair<long, long>{0, 2}));

  // Log scaling: 1 takes no proportional space, 0 is used unchanged.
  oneColumn(g.grid, {1, 100, 0, 10});
  g.grid.SetLogScaling(TRUE);
  g.repaint();
  measured = g.rowStarts(5);
  EXPECT_GT(solveLineHeight(measured, [](int h) { return starts(h, {0, 2, 0, 1}, 3); }), 0)
      << ::testing::PrintToString(measured);
  g.grid.SetLogScaling(FALSE);
  g.repaint();
  measured = g.rowStarts(5);
  EXPECT_GT(solveLineHeight(measured, [](int h) { return starts(h, {1, 100, 0, 10}, 111); }), 0)
      << ::testing::PrintToString(measured);
}

TEST_F(Memgrid, RowsWithoutRoomWarnAndAreSkipped) {
  Grid g;
  std::vector<double> many(40, 1.0);
  oneColumn(g.grid, many);
  kgaugetest::LogMark mark;
  g.repaint();
  EXPECT_GE(mark.count("in DrawHorizontalBoxRecurse!"), 1u);
  EXPECT_EQ(mark.count("Cannot draw box 39 in DrawHorizontalBoxRecurse!"), 1u) << mark.added();
  EXPECT_EQ(mark.count("Cannot draw box 0 in DrawHorizontalBoxRecurse!"), 0u);
  // The rows that found room are laid out from the top, in order.
  std::vector<int> rows = g.rowStarts(5);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(g.cell(5, 0), (std::pair<long, long>{0, 0}));
  EXPECT_EQ(g.cell(5, rows[1]), (std::pair<long, long>{0, 1}));
}

TEST_F(Memgrid, SizeTexts) {
  struct Case {
    double v;
    const char *units, *text;
  } cases[] = {{2048, "B", " 2 kB"},          {5000000, "B", " 4.8 MB"},      {0, "B", " 0 kB"},
               {1048575, "", " 1024 k"},      {1048576, "B", " 1.0 MB"},      {20000000, "B", " 19 MB"},
               {1610612736.0, "B", " 1.5 GB"}, {4294967296.0, "B", " 4.0 GB"}};
  for (auto &c : cases) EXPECT_EQ(std::string(MemgridSizeText(c.v, c.units)), c.text) << c.v;
}

TEST_F(Memgrid, CellEvents) {
  Grid g;
  Cmemgrid &m = g.grid;
  m.SetColumns(2);
  m.SetRowsPerCol(0, 2);
  m.SetRowValues(0, 0, "a", 100, 1);
  m.SetRowValues(0, 1, "b", 100, 1);
  m.SetColumnValues(1, "c", 100, 1);
  g.repaint();
  // Find a point in each cell.
  int split = 0;
  while (split < kAt.Width() && g.cell(split, 100).first != 1) ++split;
  ASSERT_LT(split, kAt.Width() - 10);
  std::vector<int> rows = g.rowStarts(5);
  ASSERT_EQ(rows.size(), 2u);
  const CPoint c00(5, rows[1] / 2), c01(5, rows[1] + 10), c10(split + 5, 50), none(kAt.Width() - 1, 50);
  EXPECT_EQ(g.cell(c10.x, c10.y), (std::pair<long, long>{1, 0}));  // a column without rows is row 0
  long c = 5, r = 5;
  EXPECT_FALSE(m.GetRowColFromPoint(none.x, none.y, &c, &r));  // the last column ends before the right edge
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
  EXPECT_FALSE(m.GetRowColFromPoint(-3, 50, &c, &r));

  auto press = [&](CPoint down, CPoint up) {
    g.mouse(WM_LBUTTONDOWN, down.x, down.y);
    g.mouse(WM_LBUTTONUP, up.x, up.y);
    return g.cellEvents();
  };
  using V = std::vector<std::string>;
  g.cellEvents();
  EXPECT_EQ(press(c01, c01), (V{"MouseDownEx 0 1", "MouseUpEx 0 1", "ClickEx 0 1"}));
  EXPECT_EQ(press(c00, c01), (V{"MouseDownEx 0 0", "MouseUpEx 0 1"}));
  EXPECT_EQ(press(c10, c10), (V{"MouseDownEx 1 0", "MouseUpEx 1 0", "ClickEx 1 0"}));
  EXPECT_EQ(press(none, none), (V{"MouseUpEx -1 -1", "ClickEx -1 -1"}));
  EXPECT_EQ(press(none, c00), (V{"MouseUpEx 0 0"}));
  EXPECT_EQ(press(c00, none), (V{"MouseDownEx 0 0", "MouseUpEx -1 -1"}));

  // Moves report each new valid cell once; the stock MouseMove is raised too.
  g.host.events.clear();
  for (CPoint p : {c00, CPoint(c00.x + 1, c00.y), c01, none, c01, c10})
    g.mouse(WM_MOUSEMOVE, p.x, p.y);
  EXPECT_GE(g.host.count(std::to_string(kId) + ":MouseMove"), 6);
  EXPECT_EQ(g.cellEvents(), (V{"MouseMoveEx 0 0", "MouseMoveEx 0 1", "MouseMoveEx 0 1", "MouseMoveEx 1 0"}));
}

TEST_F(Memgrid, PaintedCellsCaptionAndBitmap) {
  Grid g;
  Cmemgrid &m = g.grid;
  const COLORREF face = g.color(CKColors::GetShmemFaceColor), frame = g.color(CKColors::GetWindowFrameColor),
                 text = g.color(CKColors::GetWindowTextColor), caption = g.color(CKColors::GetShmemTextColor);
  // An empty grid: one box over the control with " 0" at its top right.
  g.repaint();
  auto inkIn = [&](const CRect &r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += g.at(x, y) == c;
    return n;
  };
  const int W = kAt.Width(), H = kAt.Height();
  EXPECT_GT(inkIn(CRect(W - 20, 2, W - 3, 20), text), 0);
  EXPECT_EQ(inkIn(CRect(3, 2, W - 20, 20), text), 0);
  // Its right and bottom edges lie on the bounds' right and bottom, outside the picture.
  EXPECT_EQ(g.at(0, 50), frame);
  EXPECT_EQ(g.at(50, 0), frame);
  EXPECT_EQ(g.at(W - 1, 50), face);
  EXPECT_EQ(g.at(50, H - 1), face);
  EXPECT_EQ(g.at(50, 100), face);

  // Two rows: the first red, the second face-coloured with dotted sides.
  m.SetColumns(1);
  m.SetRowsPerCol(0, 2);
  m.SetRowValues(0, 0, "", 1, 1);
  m.SetRowValues(0, 1, "", 1, 1);
  m.SetRowColor(0, 0, RGB(200, 0, 0));
  m.SetPenStyle(0, 1, PS_DOT);
  g.repaint();
  std::vector<int> rows = g.rowStarts(5);
  ASSERT_EQ(rows.size(), 2u);
  const int y1 = rows[1];
  EXPECT_EQ(g.at(50, y1 / 2 + 5), RGB(200, 0, 0));
  EXPECT_EQ(g.at(50, (y1 + H) / 2 + 5), face);
  EXPECT_EQ(g.at(50, y1), frame);  // the shared border
  int solid = 0, dotted = 0;
  for (int y = 1; y < y1; ++y) solid += g.at(0, y) == frame;
  for (int y = y1 + 1; y < H - 1; ++y) dotted += g.at(0, y) == frame;
  EXPECT_EQ(solid, y1 - 1);
  EXPECT_GT(dotted, 0);
  EXPECT_LT(dotted, H - 2 - y1 - 10);  // gaps in the dotted edge

  // The caption across the grid, in the memory-map text colour.
  const CRect middle(10, y1 + 20, W - 10, H - 10);
  EXPECT_EQ(inkIn(middle, caption), 0);
  m.SetCenterString("SGA");
  g.repaint();
  EXPECT_GT(inkIn(CRect(10, 20, W - 10, H - 20), caption), 50);

  // The cell bitmap is the bitmap XOR the drawing under it, centred; the
  // cell edges and texts (black) are drawn over it.
  m.SetCenterString("");
  g.repaint();
  std::vector<COLORREF> before;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) before.push_back(g.at(x, y));
  m.Configure(FALSE, "", "memphys.bmp");
  g.repaint();
  std::ifstream file(std::string(K_OUT_DIR) + "/memphys.bmp", std::ios::binary);
  std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(file)), {});
  ASSERT_GT(bmp.size(), 54u);
  const int bw = bmp[18] | bmp[19] << 8, bh = bmp[22] | bmp[23] << 8, stride = (bw * 3 + 3) & ~3;
  const int ox = (W - bw) / 2, oy = (H - bh) / 2;
  int wrong = 0, changed = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      COLORREF want = before[size_t(y * W + x)];
      if (x >= ox && x < ox + bw && y >= oy && y < oy + bh && want != frame) {
        const unsigned char *p = &bmp[54 + size_t(bh - 1 - (y - oy)) * size_t(stride) + 3 * size_t(x - ox)];
        want ^= RGB(p[2], p[1], p[0]);
      }
      COLORREF got = g.at(x, y);
      wrong += got != want;
      changed += got != before[size_t(y * W + x)];
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(changed, 200);
  g.host.grab(std::string(K_OUT_DIR) + "/artefacts/memgrid.png");
  // An empty name unloads it.
  m.Configure(FALSE, "", "");
  g.repaint();
  int back = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) back += g.at(x, y) != before[size_t(y * W + x)];
  EXPECT_EQ(back, 0);
}

TEST_F(Memgrid, PageAppliesEveryChangeOfTheCentreString) {
  Grid g;
  g.grid.SetCenterString("SGA");
  CString shown, during;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    page->GetDlgItemText(201, shown);
    page->SetDlgItemText(201, "PGA");  // sends the change, no leaving the edit
    during = g.grid.GetCenterString();
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(g.grid.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(shown, "SGA");
  EXPECT_EQ(during, "PGA");
}
