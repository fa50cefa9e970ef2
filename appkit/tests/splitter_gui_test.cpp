// Splitters of form views on the offscreen platform: fitting as a pure
// function, a nested parent-tracking splitter in a frame, fixed bars, pane
// replacement, the last active view climbing, drawing colours, formatters.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "kcolors.h"
#include "ksplit.h"
#include "kuser.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

enum { IDD_A = 9101, IDD_B = 9102, IDD_C = 9103 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_A, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 160, 40, {{1001, "EDIT", "", WS_BORDER, 4, 4, 60, 12}}});
  t.dialogs.push_back({IDD_B, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 60, 30, {}});
  t.dialogs.push_back({IDD_C, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 90, 50, {}});
  return t;
}());

int g_initialUpdates = 0;

class CViewA : public CSplitterFormView {
  DECLARE_DYNCREATE(CViewA)
 public:
  CViewA() : CSplitterFormView(IDD_A) {}
};
IMPLEMENT_DYNCREATE(CViewA, CSplitterFormView)

class CViewB : public CSplitterFormView {
  DECLARE_DYNCREATE(CViewB)
 public:
  CViewB() : CSplitterFormView(IDD_B) {}
};
IMPLEMENT_DYNCREATE(CViewB, CSplitterFormView)

class CViewC : public CSplitterFormView {
  DECLARE_DYNCREATE(CViewC)
 public:
  CViewC() : CSplitterFormView(IDD_C) {}
  void OnInitialUpdate() override {
    ++g_initialUpdates;
    CSplitterFormView::OnInitialUpdate();
  }
};
IMPLEMENT_DYNCREATE(CViewC, CSplitterFormView)

// A view that cannot be made.
class CFailView : public CSplitterFormView {
  DECLARE_DYNCREATE(CFailView)
 public:
  CFailView() : CSplitterFormView(IDD_B) {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFailView, CSplitterFormView)
BEGIN_MESSAGE_MAP(CFailView, CSplitterFormView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class CCountingSplitter : public CFormViewSplitterWnd {
 public:
  int recalcs = 0;
  void RecalcLayout() override {
    ++recalcs;
    CFormViewSplitterWnd::RecalcLayout();
  }
};

KPaneFit level(int rows, int cols, std::vector<int> rowCur, std::vector<int> colCur) {
  KPaneFit g;
  g.rows = rows, g.cols = cols;
  g.rowCur = std::move(rowCur), g.colCur = std::move(colCur);
  g.cxBorder = g.cyBorder = 2;
  g.cxGap = g.cyGap = 7;
  g.cells.assign(size_t(rows * cols), KPaneFit::Cell());
  return g;
}
KPaneFit::Cell view(int cx, int cy) {
  KPaneFit::Cell c;
  c.kind = KPaneFit::ScrollView;
  c.total = CSize(cx, cy);
  return c;
}

TEST(SplitterFit, PanesGrowToTheirViewsAndNeverShrink) {
  struct Row {
    const char *what;
    KPaneFit grid;
    CSize fit;
    std::vector<int> rowFit, colFit;
  };
  std::vector<Row> rows;
  {
    KPaneFit g = level(1, 2, {0}, {0, 0});
    g.cells = {view(100, 50), view(80, 70)};
    rows.push_back({"two views: total plus twice the border, one gap", g, CSize(104 + 7 + 84, 74), {74}, {104, 84}});
  }
  {
    KPaneFit g = level(1, 2, {200}, {150, 10});
    g.cells = {view(100, 50), view(80, 70)};
    rows.push_back({"a larger pane keeps its size, a smaller one grows", g, CSize(150 + 7 + 84, 200), {200}, {150, 84}});
  }
  {
    KPaneFit g = level(2, 1, {0, 0}, {0});
    g.cells = {KPaneFit::Cell(), view(40, 20)};
    g.cells[0].kind = KPaneFit::Other;
    rows.push_back({"a foreign pane counts zero", g, CSize(44, 0 + 7 + 24), {0, 24}, {44}});
  }
  {
    KPaneFit g = level(2, 1, {0, 0}, {0});
    KPaneFit in = level(1, 2, {0}, {0, 0});
    in.cells = {view(60, 30), view(90, 50)};
    g.nested.push_back(in);
    g.cells = {view(200, 40), KPaneFit::Cell()};
    g.cells[1].kind = KPaneFit::Nested;
    g.cells[1].nested = 0;
    // The nested splitter counts its own fit (64 + 7 + 94 by 54), without borders around it.
    rows.push_back({"a nested splitter counts its own fit", g, CSize(204, 44 + 7 + 54), {44, 54}, {204}});
  }
  {
    KPaneFit g = level(1, 3, {0}, {0, 0, 0});
    g.cells = {view(10, 10), KPaneFit::Cell(), view(10, 30)};  // a missing pane between
    rows.push_back({"gaps between every pane, missing ones included", g, CSize(14 + 7 + 0 + 7 + 14, 34), {34}, {14, 0, 14}});
  }
  for (Row &r : rows) {
    EXPECT_EQ(KFitPanes(r.grid), r.fit) << r.what;
    EXPECT_EQ(r.grid.rowFit, r.rowFit) << r.what;
    EXPECT_EQ(r.grid.colFit, r.colFit) << r.what;
  }
  EXPECT_EQ(rows[3].grid.nested[0].colFit, (std::vector<int>{64, 94}));
  EXPECT_EQ(rows[3].grid.nested[0].fit, CSize(165, 54));
}

TEST(SplitterFormViewText, FormattersAsTheGaugesShowThem) {
  const struct {
    CString got;
    const char *want;
  } rows[] = {
      {CSplitterFormView::FormatPipeToolTipText("Net", 1234.6, 0, "kB"), "Net\nSent\t1235 kB\nReceived\t0 kB"},
      {CSplitterFormView::FormatEyeballToolTipText("CPU", "Busy", 42.4, 40.5, 3.2, 99.9),
       "CPU\nBusy\t42%\nAverage\t40%\nStd Deviation\t3%\nQsum\t100%\n"},
      {CSplitterFormView::FormatFunnelToolTipText("Locks", 1, 2.5, 3.49, 4, 5, 6),
       "Locks\nQueue Value\t1\nMean\t2\nStd Deviation\t3\nWait Value\t4\nMean\t5\nStd Deviation\t6"},
      {CSplitterFormView::FormatRampToolTipTextPeak("Users", 10, 20, 15, 2), "Users\nCurrent\t10\nPeak\t20\nAverage\t15\nStd Dev\t2"},
      {CSplitterFormView::FormatRampToolTipTextMax("Users", 10, 15, 30), "Users\nCurrent\t10\nAverage\t15\nMax\t30"},
      {CSplitterFormView::FormatSkewToolTipText("I/O", "Read", 7, "Write", 8.6), "I/O\nRead\t7\nWrite\t9"},
      {CSplitterFormView::FormatLineGraphToolTipText("Trend", "Now", 5, "Range", 1, 9), "Trend\nNow\t5\nRange\t1 to 9"},
  };
  for (const auto &r : rows) EXPECT_EQ(std::string(LPCSTR(r.got)), r.want);
}

class SplitterTest : public ::testing::Test {
 protected:
  ktest::LogCapture log;
  CFrameWnd *frame = nullptr;
  CCountingSplitter *outer = nullptr;
  CParentTrackingFixedPaneSplitterWnd *inner = nullptr;
  CSize fit;

  void SetUp() override {
    g_initialUpdates = 0;
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Screen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500)));
    frame->ShowWindow(SW_SHOW);
    outer = new CCountingSplitter;
    outer->SetAutoDelete(TRUE);
    ASSERT_TRUE(outer->CreateStatic(frame, 2, 1));
    CCreateContext ctx;
    ASSERT_TRUE(outer->CreateView(0, 0, RUNTIME_CLASS(CViewA), CSize(0, 0), &ctx));
    inner = new CParentTrackingFixedPaneSplitterWnd;
    inner->SetAutoDelete(TRUE);
    ASSERT_TRUE(inner->CreateStatic(outer, 1, 2, WS_CHILD | WS_VISIBLE, 1, 0));
    EXPECT_EQ(inner->m_pParentSplitter, outer);
    EXPECT_EQ(inner->GetDlgCtrlID(), outer->IdFromRowCol(1, 0));
    ASSERT_TRUE(inner->CreateView(0, 0, RUNTIME_CLASS(CViewB), CSize(0, 0), &ctx));
    ASSERT_TRUE(inner->CreateView(0, 1, RUNTIME_CLASS(CViewC), CSize(0, 0), &ctx));
    outer->InitialUpdateViews();
    EXPECT_EQ(g_initialUpdates, 1);
    outer->recalcs = 0;
    int cx = 0, cy = 0;
    outer->GetPaneSizeToFitChildViews(cx, cy, TRUE);
    fit = CSize(cx, cy);
    EXPECT_EQ(outer->recalcs, 1);  // once, at the end of the outermost call
    frame->RecalcLayout();
  }
  void TearDown() override {
    frame->DestroyWindow();
    kuser::pumpMessages(10);
  }
  CSplitterFormView *pane(CSplitterWnd *s, int r, int c) { return static_cast<CSplitterFormView *>(s->GetPane(r, c)); }
  static CSize sizeOf(CWnd *w) {
    CRect r;
    w->GetWindowRect(&r);
    return r.Size();
  }
  // The panes take the fitted sizes: a view's cell is its total size plus the
  // borders along the axes the splitter fits; the tracking splitter its fit.
  void expectFitted() {
    CSize a = pane(outer, 0, 0)->GetTotalSize(), b = pane(inner, 0, 0)->GetTotalSize(), c = pane(inner, 0, 1)->GetTotalSize();
    CSize in(b.cx + 4 + 7 + c.cx + 4, std::max(b.cy, c.cy) + 4);
    EXPECT_EQ(sizeOf(inner), in);
    EXPECT_EQ(sizeOf(pane(inner, 0, 0)), CSize(b.cx, in.cy - 4));
    EXPECT_EQ(sizeOf(pane(inner, 0, 1)), CSize(c.cx, in.cy - 4));
    EXPECT_EQ(sizeOf(pane(outer, 0, 0)).cy, a.cy);
    int cur, mn;
    inner->GetColumnInfo(0, cur, mn);
    EXPECT_EQ(cur, b.cx + 4);
    inner->GetColumnInfo(1, cur, mn);
    EXPECT_EQ(cur, c.cx + 4);
    inner->GetRowInfo(0, cur, mn);
    EXPECT_EQ(cur, in.cy);
    outer->GetRowInfo(0, cur, mn);
    EXPECT_EQ(cur, a.cy + 4);
    EXPECT_EQ(fit, CSize(std::max(a.cx + 4, in.cx), a.cy + 4 + 7 + in.cy));
    EXPECT_EQ(pane(inner, 0, 0)->GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
  }
  // A press, a drag and a release in the splitter's client coordinates.
  void drag(CWnd *s, CPoint from, CPoint to) {
    s->ClientToScreen(&from);
    s->ClientToScreen(&to);
    frame->ScreenToClient(&from);
    frame->ScreenToClient(&to);
    kuser::injectMouse(frame->m_hWnd, WM_LBUTTONDOWN, from.x, from.y);
    kuser::injectMouse(frame->m_hWnd, WM_MOUSEMOVE, to.x, to.y);
    kuser::injectMouse(frame->m_hWnd, WM_LBUTTONUP, to.x, to.y);
    kuser::pumpMessages(50);
  }
};

TEST_F(SplitterTest, NestedTrackingSplitterKeepsTheFittedSizes) {
  EXPECT_EQ(pane(outer, 0, 0)->GetTotalSize(), pane(outer, 0, 0)->m_sizeTemplate);
  expectFitted();
  frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOMOVE);
  expectFitted();
  frame->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(sizeOf(inner), CSize(pane(inner, 0, 0)->GetTotalSize().cx + pane(inner, 0, 1)->GetTotalSize().cx + 15,
                                 std::max(pane(inner, 0, 0)->GetTotalSize().cy, pane(inner, 0, 1)->GetTotalSize().cy) + 4))
      << "not cut to the parent";
}

TEST_F(SplitterTest, FixedBarsCannotBeDraggedOthersCan) {
  int before, mn;
  inner->GetColumnInfo(0, before, mn);
  CPoint bar(before + 3, 10);
  drag(inner, bar, bar + CPoint(-25, 0));
  int after;
  inner->GetColumnInfo(0, after, mn);
  EXPECT_EQ(after, before);
  expectFitted();

  // The outer splitter's bar moves with the mouse.
  outer->GetRowInfo(0, before, mn);
  drag(outer, CPoint(10, before + 3), CPoint(10, before + 33));
  outer->GetRowInfo(0, after, mn);
  EXPECT_EQ(after, before + 30);
}

TEST_F(SplitterTest, ReplacePaneKeepsTheSameClassAndMakesANewOne) {
  HWND was = pane(inner, 0, 0)->m_hWnd;
  EXPECT_TRUE(inner->ReplacePane(0, 0, RUNTIME_CLASS(CViewB), nullptr));
  EXPECT_EQ(pane(inner, 0, 0)->m_hWnd, was);

  g_initialUpdates = 0;
  EXPECT_TRUE(inner->ReplacePane(0, 0, RUNTIME_CLASS(CViewC), nullptr));
  EXPECT_FALSE(::IsWindow(was));
  ASSERT_TRUE(pane(inner, 0, 0)->IsKindOf(RUNTIME_CLASS(CViewC)));
  EXPECT_EQ(g_initialUpdates, 1);
  EXPECT_EQ(pane(inner, 0, 0)->GetRow(), 0);
  EXPECT_EQ(pane(inner, 0, 0)->GetCol(), 0);
  EXPECT_TRUE(pane(inner, 0, 0)->IsWindowVisible());

  std::vector<std::string> boxes;
  std::vector<UINT> styles;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT style) {
    boxes.push_back(text);
    styles.push_back(style);
    return IDOK;
  });
  EXPECT_FALSE(inner->ReplacePane(0, 1, RUNTIME_CLASS(CFailView), nullptr));
  kuser::setMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Error creating a display window for the K Watchdesk.  This indicates that system resources are probably "
            "very low.  Close some other applications and restart the Watchdesk.");
  EXPECT_EQ(styles[0] & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  EXPECT_EQ(inner->GetPane(0, 1), nullptr);
  EXPECT_FALSE(inner->ReplacePane(0, 1, nullptr, nullptr));
}

TEST_F(SplitterTest, LastActiveViewClimbsAndActivationIsLogged) {
  CView *b = pane(inner, 0, 0);
  EXPECT_EQ(inner->SetLastActiveView(b), nullptr);
  EXPECT_EQ(inner->GetLastActiveView(), b);
  EXPECT_EQ(outer->GetLastActiveView(), b);
  // The outer default is its pane (0, 0); a nested splitter answers its own.
  EXPECT_EQ(outer->SetDefaultActiveView(), pane(outer, 0, 0));
  EXPECT_EQ(outer->SetActiveView(1, 0), pane(inner, 0, 0));

  size_t from = log.size();
  EXPECT_EQ(outer->SetActiveView(5, 0), nullptr);
  EXPECT_EQ(outer->SetActiveView(0, -1), nullptr);
  std::string text = log.since(from);
  EXPECT_NE(text.find("Cannot SetActiveView at Row 5, Col 0, Row or Col Out of range!"), std::string::npos) << text;
  EXPECT_NE(text.find("Cannot SetActiveView at Row 0, Col -1, Row or Col Out of range!"), std::string::npos) << text;

  from = log.size();
  inner->SetActivePane(0, 1);
  EXPECT_EQ(frame->GetActiveView(), pane(inner, 0, 1));
  EXPECT_EQ(inner->GetActivePane(), pane(inner, 0, 1));
  text = log.since(from);
  EXPECT_NE(text.find("CViewC::OnActivateView ( TRUE, AVw CViewC, DVw NULL )"), std::string::npos) << text;
  EXPECT_NE(text.find("vw_split"), std::string::npos) << text;

  // Deleting the active pane hands the activation to the next one first.
  inner->DeleteView(0, 1);
  EXPECT_EQ(frame->GetActiveView(), pane(inner, 0, 0));
}

TEST(SplitterDraw, BarAndBorderInThePaletteColours) {
  for (const char *depth : {"24", "8"}) {
    setenv("K_DISPLAYDEPTH", depth, 1);
    auto *frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Draw", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
    CKColors colors;
    {
      CClientDC dc(frame);
      ASSERT_TRUE(colors.InitPalette("", &dc));
    }
    auto *s = new CFixedPaneSplitterWnd;
    s->SetAutoDelete(TRUE);
    ASSERT_TRUE(s->CreateStatic(frame, 1, 2));
    CCreateContext ctx;
    ASSERT_TRUE(s->CreateView(0, 0, RUNTIME_CLASS(CViewB), CSize(0, 0), &ctx));
    ASSERT_TRUE(s->CreateView(0, 1, RUNTIME_CLASS(CViewC), CSize(0, 0), &ctx));
    int cx, cy;
    s->GetPaneSizeToFitChildViews(cx, cy, TRUE);
    frame->RecalcLayout();
    s->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const COLORREF border = RGB(CKColors::GetKColorRed(11), CKColors::GetKColorGreen(11), CKColors::GetKColorBlue(11));
    int col0, mn;
    s->GetColumnInfo(0, col0, mn);
    EXPECT_EQ(kuser::windowPixel(s->m_hWnd, col0 + 3, 20), border) << "bar at " << depth;
    EXPECT_EQ(kuser::windowPixel(s->m_hWnd, 0, 20), border) << "outer border at " << depth;
    EXPECT_EQ(kuser::windowPixel(s->m_hWnd, 1, 20), border) << "inner border at " << depth;
    EXPECT_EQ(kuser::windowPixel(s->m_hWnd, col0 + 7, 20), border) << "next pane's border at " << depth;
    frame->DestroyWindow();
    kuser::pumpMessages(10);
  }
  unsetenv("K_DISPLAYDEPTH");
}

}  // namespace
