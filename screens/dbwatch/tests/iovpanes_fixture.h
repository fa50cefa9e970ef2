// What the overview screen's tests share: hand-built snapshots, the screen
// made through a document template over an MDI child frame, its panes, and
// real mouse messages on its gauges.
#pragma once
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

namespace iovtest {

using dbwtest::app;
using dbwtest::countOf;
using dbwtest::has;
using namespace dbw;

using dbwtest::fill;

// An overview whose replay state the tests set.
class CPaneOverview : public dbwtest::CTestOverview {
 public:
  int replaying = -1;  // -1: the document's own replay state
  BOOL IsInReplayMode() override { return replaying < 0 ? CTestOverview::IsInReplayMode() : replaying; }
  CString GetTitleString() const override { return "scott@panes"; }
  using CInstanceOverviewDocument::RefreshAllContextDatasInViews;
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

// The colour in the middle of a round button's picture.
COLORREF lamp(CWnd &button) {
  CWnd *parent = button.GetParent();
  parent->UpdateWindow();
  CRect r;
  button.GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return kuser::windowPixel(parent->m_hWnd, r.left + 7, r.top + 7);
}

// The overview screen made as the console's template makes it, over a
// document the test provides.
template <class Base>
class PaneScreen : public Base {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"TRENDLINE.OCX", "ZARU.OCX", "XYCHART.OCX", "MEMGRID.OCX",
                                                            "DIZOZEV.OCX", "VERIRA.OCX", "LOADSTRIP.OCX",
                                                            "ZEZIRAZA.OCX", "RIDAZUZE.OCX", "VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  // After the base's set-up: a large shown main frame, list requests
  // recorded only, the screen's template.
  void prepare() {
    dbwtest::CTestMainFrame *main = this->main;
    main->SetWindowPos(nullptr, 0, 0, 1400, 860, SWP_NOZORDER);
    main->ShowWindow(SW_SHOW);
    prepared = true;
    keepList = app().m_pListTemplate;
    app().m_pListTemplate = nullptr;  // list requests are recorded, no window made
    tmpl = new CMultiDocTemplate(129, RUNTIME_CLASS(CInstanceOverviewDocument), RUNTIME_CLASS(CConnectionDocumentMDIChildWnd),
                                 RUNTIME_CLASS(CInstanceOverviewSplitterWnd));
  }
  void TearDown() override {
    close();
    if (doc) doc->DeleteContents();
    delete doc;
    doc = nullptr;
    delete tmpl;
    tmpl = nullptr;
    if (prepared) app().m_pListTemplate = keepList;
    Base::TearDown();
  }
  // The screen of the document, made as the template makes it.
  void open() {
    frame = tmpl->CreateNewFrame(doc, nullptr);
    ASSERT_TRUE(frame);
    tmpl->InitialUpdateFrame(frame, doc, TRUE);
    frame->MoveWindow(0, 0, 1380, 780);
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
    ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->realtime().GetContextDataIOV(), &fakeDb,
                                              std::vector<tagZDDBINSTANCEDATA>{first})), 0);
    ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->realtime().GetContextDataIOV(), &fakeDb,
                                              std::vector<tagZDDBINSTANCEDATA>{now})), 0);
    ASSERT_EQ((fill<CKZdDataInstanceTrend>(doc->realtime().GetContextDataInstanceTrend(), &fakeDb,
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
    this->main->ScreenToClient(&p);
    kuser::injectMouse(this->main->m_hWnd, WM_MOUSEMOVE, p.x, p.y);
    kuser::injectMouse(this->main->m_hWnd, WM_LBUTTONDOWN, p.x, p.y);
    kuser::injectMouse(this->main->m_hWnd, WM_LBUTTONUP, p.x, p.y);
    kgaugetest::GaugeHost::pump(30);
  }
  void moveTo(CWnd &w, CPoint p) {
    w.ClientToScreen(&p);
    this->main->ScreenToClient(&p);
    kuser::injectMouse(this->main->m_hWnd, WM_MOUSEMOVE, p.x, p.y);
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

  bool prepared = false;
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
  CZdDb fakeDb{&sink, nullptr};  // what hand-built rows are read through
};

}  // namespace iovtest
