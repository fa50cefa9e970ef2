// The instance overview screen without a server: its layout, the calls its
// panes make of their gauges on hand-built snapshots, and what real mouse
// clicks and moves do, live and in replay.
#include "dbwatch_fixture.h"
#include "dbwlists.h"
#include "iovpanes.h"

#include <cmath>
#include <cstring>

#include "kchildfrm.h"
#include "kolectl.h"
#include "kzdfetch.h"
#include "kzdinst.h"
#include "kzdmts.h"
#include "kzdstor.h"
#include "olecalls.h"
#include "zddbinst.h"
#include "zddbstor.h"

namespace {

using dbwtest::app;
using dbwtest::countOf;
using dbwtest::has;
using namespace dbw;

typedef std::vector<unsigned char> Bytes;

// A query that answers with its rows.
class RowsQuery : public CZdDbDataBase {
 public:
  RowsQuery(CZdDb *db, std::vector<Bytes> rows) : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_rows(rows) {}
  short run() override { return 0; }
  short next(void *row) override {
    if (m_next >= m_rows.size()) return ZD_ERR_NO_DATA;
    memcpy(row, m_rows[m_next].data(), m_rows[m_next].size());
    ++m_next;
    return 0;
  }

 private:
  std::vector<Bytes> m_rows;
  size_t m_next = 0;
};

template <class REC, class ROW, class CONTAINER>
short fill(CONTAINER *c, CZdDb *db, const std::vector<ROW> &rows) {
  std::vector<Bytes> b;
  for (const ROW &r : rows) {
    b.emplace_back(sizeof r);
    memcpy(b.back().data(), &r, sizeof r);
  }
  return kzdFetchList(c, c->data(), db, new RowsQuery(db, b), kzdIndexKind<REC, ROW>());
}

// An overview whose replay state the tests set.
class CPaneOverview : public dbwtest::CTestOverview {
 public:
  BOOL replaying = FALSE;
  BOOL IsInReplayMode() override { return replaying; }
  CString GetTitleString() const override { return "scott@panes"; }
};

// Reads a splitter's protected border.
struct SplitterPeek : CSplitterWnd {
  static int border(const CSplitterWnd &s) { return static_cast<const SplitterPeek &>(s).m_cxBorder; }
};

CString text(CWnd *pane, int id) {
  CString s;
  if (CWnd *w = pane->GetDlgItem(id)) w->GetWindowText(s);
  return s;
}

class Panes : public dbwtest::ScreenTest {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"TRENDLINE.OCX", "ZARU.OCX", "XYCHART.OCX", "MEMGRID.OCX",
                                                            "DIZOZEV.OCX", "VERIRA.OCX", "LOADSTRIP.OCX",
                                                            "ZEZIRAZA.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    keepList = app().m_pListTemplate;
    app().m_pListTemplate = nullptr;  // list requests are recorded, no window made
    tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CInstanceOverviewDocument), RUNTIME_CLASS(CConnectionDocumentMDIChildWnd),
                                 RUNTIME_CLASS(CInstanceOverviewSplitterWnd));
    doc = new CPaneOverview;
  }
  void TearDown() override {
    close();
    delete doc;
    delete tmpl;
    app().m_pListTemplate = keepList;
    ScreenTest::TearDown();
  }
  // The screen of the document, made as the template makes it.
  void open() {
    frame = tmpl->CreateNewFrame(doc, nullptr);
    ASSERT_TRUE(frame);
    tmpl->InitialUpdateFrame(frame, doc, TRUE);
    splitter = dynamic_cast<CInstanceOverviewSplitterWnd *>(CWnd::FromHandlePermanent(
        ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_TRUE(splitter);
    sysperf = dynamic_cast<CSystemPerformanceView *>(splitter->m_wndSplitterLeft.GetPane(0, 0));
    session = dynamic_cast<CSessionActivityView *>(splitter->m_wndSplitterLeft.GetPane(1, 0));
    sga = dynamic_cast<CSgaMemoryView *>(splitter->GetPane(0, 1));
    sqlnet = dynamic_cast<CSqlNetInfoView *>(splitter->m_wndSplitterRight.GetPane(0, 0));
    io = dynamic_cast<CIOSubSystemView *>(splitter->m_wndSplitterRight.GetPane(1, 0));
    ASSERT_TRUE(sysperf && session && sga && sqlnet && io);
    kgaugetest::GaugeHost::pump(50);
  }
  void close() {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    frame = nullptr;
    splitter = nullptr;
  }

  // Hand-built snapshots: two overview rows (so rates exist), a trend row
  // and the lists.
  void fillRows(const tagZDDBINSTANCEDATA &first, const tagZDDBINSTANCEDATA &now, const tagZDDBINSTANCETREND &trend) {
    ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->realtime().GetContextDataIOV(), &db,
                                              std::vector<tagZDDBINSTANCEDATA>{first})), 0);
    ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->realtime().GetContextDataIOV(), &db,
                                              std::vector<tagZDDBINSTANCEDATA>{now})), 0);
    ASSERT_EQ((fill<CKZdDataInstanceTrend>(doc->realtime().GetContextDataInstanceTrend(), &db,
                                           std::vector<tagZDDBINSTANCETREND>{trend})), 0);
  }

  // A point of the gauge that its hit region takes (its centre without one).
  CPoint clickPoint(CWnd &gauge) {
    CRect r;
    gauge.GetClientRect(&r);
    CKOleControl *c = kgaugetest::controlObject<CKOleControl>(gauge);
    if (c && c->GetHitTestRgn().GetSafeHandle())
      for (int y = r.bottom - 2; y > 0; y -= 2)
        for (int x = 1; x < r.right; x += 2)
          if (c->GetHitTestRgn().PtInRegion(x, y)) return CPoint(x, y);
    return r.CenterPoint();
  }
  // A press and release at a point of a control, by real mouse messages.
  void clickAt(CWnd &w, CPoint p) {
    w.ClientToScreen(&p);
    main->ScreenToClient(&p);
    kuser::injectMouse(main->m_hWnd, WM_MOUSEMOVE, p.x, p.y);
    kuser::injectMouse(main->m_hWnd, WM_LBUTTONDOWN, p.x, p.y);
    kuser::injectMouse(main->m_hWnd, WM_LBUTTONUP, p.x, p.y);
    kgaugetest::GaugeHost::pump(30);
  }
  void moveTo(CWnd &w, CPoint p) {
    w.ClientToScreen(&p);
    main->ScreenToClient(&p);
    kuser::injectMouse(main->m_hWnd, WM_MOUSEMOVE, p.x, p.y);
    kgaugetest::GaugeHost::pump(30);
  }
  // A point of each SGA map cell.
  CPoint cellPoint(long column, long row) {
    CRect r;
    sga->m_grid.GetClientRect(&r);
    for (int y = 1; y < r.bottom; y += 2)
      for (int x = 1; x < r.right; x += 2) {
        long c = -1, w = -1;
        sga->m_grid.GetRowColFromPoint(x, y, &c, &w);
        if (c == column && w == row) return CPoint(x, y);
      }
    ADD_FAILURE() << "no point of cell " << column << "," << row;
    return CPoint(0, 0);
  }

  CVirtualDialogDocTemplate *keepList = nullptr;
  CMultiDocTemplate *tmpl = nullptr;
  CPaneOverview *doc = nullptr;
  CFrameWnd *frame = nullptr;
  CInstanceOverviewSplitterWnd *splitter = nullptr;
  CSystemPerformanceView *sysperf = nullptr;
  CSessionActivityView *session = nullptr;
  CSgaMemoryView *sga = nullptr;
  CSqlNetInfoView *sqlnet = nullptr;
  CIOSubSystemView *io = nullptr;
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(Panes, LayoutFitsTheForms) {
  open();
  struct Pane {
    CView *view;
    const char *cls;
    UINT form;
    int cx, cy;  // dialog units
  } panes[] = {{sysperf, "CSystemPerformanceView", 305, 146, 85},
               {session, "CSessionActivityView", 304, 146, 207},
               {sga, "CSgaMemoryView", 303, 201, 302},
               {sqlnet, "CSqlNetInfoView", 308, 275, 171},
               {io, "CIOSubSystemView", 301, 271, 122}};
  for (const Pane &p : panes) {
    SCOPED_TRACE(p.cls);
    EXPECT_STREQ(p.view->GetRuntimeClass()->m_lpszClassName, p.cls);
    EXPECT_EQ(static_cast<CFormView *>(p.view)->m_lpszTemplateName, MAKEINTRESOURCE(p.form));
    EXPECT_EQ(p.view->GetDocument(), doc);
    // The form's pixels are its dialog units at 8-point Arial.
    CRect units(0, 0, p.cx, p.cy);
    ::MapDialogRect(p.view->m_hWnd, &units);
    EXPECT_EQ(static_cast<CScrollView *>(p.view)->GetTotalSize(), CSize(units.right, units.bottom));
  }
  int active = -1, col = -1;
  splitter->GetActivePane(&active, &col);
  EXPECT_EQ(splitter->GetPane(active, col), sga);

  auto total = [](CView *v) { return static_cast<CScrollView *>(v)->GetTotalSize(); };
  int b = SplitterPeek::border(*splitter), bl = SplitterPeek::border(splitter->m_wndSplitterLeft),
      br = SplitterPeek::border(splitter->m_wndSplitterRight);
  int cur = 0, least = 0;
  splitter->GetColumnInfo(0, cur, least);
  EXPECT_EQ(cur, std::max(total(sysperf).cx, total(session).cx) + 2 * bl);
  splitter->GetColumnInfo(1, cur, least);
  EXPECT_EQ(cur, total(sga).cx + 2 * b);
  splitter->GetColumnInfo(2, cur, least);
  EXPECT_EQ(cur, std::max(total(sqlnet).cx, total(io).cx) + 2 * br);
  splitter->m_wndSplitterLeft.GetRowInfo(0, cur, least);
  EXPECT_EQ(cur, total(sysperf).cy + 2 * bl);
  // The bottom rows take what their column leaves.
  splitter->m_wndSplitterLeft.GetRowInfo(1, cur, least);
  EXPECT_GE(cur, total(session).cy + 2 * bl);
  splitter->m_wndSplitterRight.GetRowInfo(0, cur, least);
  EXPECT_EQ(cur, total(sqlnet).cy + 2 * br);
  splitter->m_wndSplitterRight.GetRowInfo(1, cur, least);
  EXPECT_GE(cur, total(io).cy + 2 * br);
  int leftRows = 0, rightRows = 0, gap = 0;
  for (int r = 0; r < 2; ++r) {
    splitter->m_wndSplitterLeft.GetRowInfo(r, cur, least);
    leftRows += cur;
    splitter->m_wndSplitterRight.GetRowInfo(r, cur, least);
    rightRows += cur;
  }
  CRect left, right;
  splitter->m_wndSplitterLeft.GetClientRect(&left);
  gap = left.Height() - leftRows;  // the nested splitter's bar between its rows
  splitter->GetRowInfo(0, cur, least);
  EXPECT_EQ(cur, std::max({leftRows + gap, total(sga).cy + 2 * b, rightRows + gap}));

  // Titles in the main frame's bold font, the other texts in the form's.
  HFONT bold = main->GetHFontBold();
  ASSERT_TRUE(bold);
  for (auto [pane, id] : std::vector<std::pair<CWnd *, int>>{{sysperf, 1808}, {session, 1804}, {session, 1805},
                                                             {session, 1806}, {sga, 1807}, {sqlnet, 1826},
                                                             {sqlnet, 1861}, {io, 1800}, {io, 1801}, {io, 1802}})
    EXPECT_EQ(HFONT(pane->GetDlgItem(id)->SendMessage(WM_GETFONT)), bold) << id;
  for (auto [pane, id] : std::vector<std::pair<CWnd *, int>>{{sysperf, 1932}, {session, 1762}, {sga, 1768},
                                                             {sqlnet, 1816}, {io, 1797}})
    EXPECT_NE(HFONT(pane->GetDlgItem(id)->SendMessage(WM_GETFONT)), bold) << id;

  // Another style, rectangle and id give the same visible layout.
  auto *other = new CInstanceOverviewSplitterWnd;
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            CRect(0, 0, 1200, 800), nullptr, 0));
  ASSERT_TRUE(other->Create(nullptr, nullptr, WS_CHILD | WS_DISABLED, CRect(5, 5, 20, 20), &host, 4711, &context));
  EXPECT_TRUE(other->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(other->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_TRUE(other->GetAutoDelete());
  other->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);  // it keeps its fitted size
  CRect theirs, ours;
  other->GetWindowRect(&theirs);
  splitter->GetWindowRect(&ours);
  EXPECT_EQ(theirs.Size(), ours.Size());
  for (int c = 0; c < 3; ++c) {
    int a = 0, bb = 0;
    splitter->GetColumnInfo(c, a, least);
    other->GetColumnInfo(c, bb, least);
    EXPECT_EQ(a, bb) << c;
  }
  host.DestroyWindow();  // the splitter deletes itself and its nested splitters once
}

TEST_F(Panes, TemplateTextsBeforeTheFirstRefresh) {
  open();
  EXPECT_EQ(text(sysperf, 1932), "XlockWaits Inactive");
  EXPECT_EQ(text(sysperf, 1933), "DB Links Inactive");
  EXPECT_EQ(text(sysperf, 1934), "");
  // The initial update shows the getters' defaults.
  EXPECT_EQ(text(io, 1797), "<none>");
  EXPECT_EQ(text(sysperf, 1908), "Last 24 Hours");
  EXPECT_EQ(text(session, 1762), "0");
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
