// The instance overview screen without a server: its layout, the calls its
// panes make of their gauges on hand-built snapshots, and what real mouse
// clicks and moves do, live and in replay.
#include "dbwobjs_fixture.h"
#include "iovpanes_fixture.h"

#include <filesystem>

namespace {

using namespace iovtest;

class Panes : public PaneScreen<dbwtest::ScreenTest> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    prepare();
    doc = new CPaneOverview;
  }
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

// A pane's form taken out of the resource store, in a child run of this
// program: the splitter's Create answers FALSE and the template makes no frame.
TEST_F(Panes, MissingFormMakesNoScreen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (UINT form : {305u, 304u, 303u, 308u, 301u}) {
    SCOPED_TRACE(form);
    EXPECT_EXIT(
        {
          int taken = 0;
          std::string faults;
          while (HINSTANCE m = AfxFindResourceHandle(MAKEINTRESOURCE(form), RT_DIALOG)) {
            int n = kuser::removeResource(m, MAKEINTRESOURCE(form), RT_DIALOG);
            if (!n) break;
            taken += n;
          }
          if (AfxFindResourceHandle(MAKEINTRESOURCE(form), RT_DIALOG)) faults += "form still found; ";
          if (!taken) faults += "form not found; ";
          CCreateContext context;
          context.m_pCurrentDoc = doc;
          CWnd host;
          host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800), nullptr, 0);
          auto *direct = new CInstanceOverviewSplitterWnd;
          if (direct->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &host, AFX_IDW_PANE_FIRST, &context))
            faults += "Create TRUE; ";
          if (!direct->m_hWnd) delete direct;  // no window came: the object is the caller's
          host.DestroyWindow();                 // a window that came deletes itself
          if (tmpl->CreateNewFrame(doc, nullptr)) faults += "a frame; ";
          if (::GetWindow(main->m_hWndMDIClient, GW_CHILD)) faults += "a child window; ";
          if (doc->GetFirstViewPosition()) faults += "a view left on the document; ";
          std::fputs(faults.c_str(), stderr);
          std::fflush(stderr);
          std::exit(faults.empty() ? 0 : 1);  // with the leak check at exit
        },
        ::testing::ExitedWithCode(0), "");
  }
  // This run still has every form.
  open();
  EXPECT_TRUE(splitter);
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


// The texts the recorder writes.
std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}
template <class... A>
std::string M(int id, const A &...args) {
  return kole::CallRecorder::method(id, args...);
}
std::string P(int id, const std::string &v) { return kole::CallRecorder::put(id, v); }

tagZDDBINSTANCEDATA overviewRow() {
  tagZDDBINSTANCEDATA r;
  memset(&r, 0, sizeof r);
  r.logons = 5;
  r.open_cursors = 17;
  r.rbs_xacts = 2;
  r.active_tempsegs = 1;
  r.SGA_size_KB = 2048;
  r.db_buffer_KB = 800, r.db_buffer_free_KB = 300, r.redo_buffer_KB = 64, r.fixed_area_KB = 32;
  r.shpool_KB = 1000, r.shpool_free_KB = 100, r.dictionary_cache_KB = 200, r.library_cache_KB = 300;
  r.SQLarea_KB = 150, r.sess_MTS_KB = 50;
  r.conn_dedicated = 3, r.conn_shared = 0;
  strcpy(r.archivelog_mode, "NOARCHIVELOG");
  strcpy(r.Xlock_waits_exist, "true");
  strcpy(r.open_dblinks_exist, "FALSE");
  strcpy(r.bgproc_exec_stat, "ACTIVE");
  return r;
}

tagZDDBINSTANCETREND trendRow() {
  tagZDDBINSTANCETREND t;
  memset(&t, 0, sizeof t);
  t.logons_avg = 4, t.logons_std = 0, t.logons_pk = 9;
  t.open_cursors_avg = 16, t.open_cursors_std = 0.0001, t.open_cursors_pk = 30;
  t.db_buf_hitratio_avg = 90, t.db_buf_hitratio_std = 0;
  t.sysperf_avg = 10, t.sysperf_std = 15;
  return t;
}

tagZDDBSYSPERF perfRow(const char *when, double value) {
  tagZDDBSYSPERF p;
  memset(&p, 0, sizeof p);
  strcpy(p.collect_sysdate, when);
  p.sysperf_value = value;
  return p;
}

tagZDDBSEGFAIL failRow(const char *type, double minutes) {
  tagZDDBSEGFAIL f;
  memset(&f, 0, sizeof f);
  strcpy(f.seg_type, type);
  f.seg_failmin = minutes;
  return f;
}

TEST_F(Panes, CallsOnHandBuiltSnapshots) {
  kole::CallRecorder rec;
  open();
  // The set-up of the initial update, then its update on empty containers.
  EXPECT_EQ(rec.texts(session->m_rampSessions),
            (std::vector<std::string>{P(kRampMode, "7"), M(kRampSetMultipliers, "3", "3"),
                                      M(kRampUpdate, "0", "0", "0", "1"), M(kRampSetToolTipText, "Session Count")}));
  EXPECT_EQ(rec.texts(sga->m_eyeLatch),
            (std::vector<std::string>{P(kEyeMargin, "100"), M(kEyeSetMaxMinValues, "0", "100"),
                                      M(kEyeSetShowAlternateCursor, "1"), M(kEyeSetValues, "0", "0", "0", "0"),
                                      M(kEyeSetToolTipText, "Latch Gets|Miss Ratio")}));
  EXPECT_EQ(rec.texts(sga->m_eyeDbBuffer).at(2), M(kEyeSetShowAlternateCursor, "0"));
  EXPECT_EQ(rec.texts(sqlnet->m_pipeClient).at(0), M(kPipeConfigure, "0", "1000", "", "B"));
  EXPECT_EQ(rec.texts(sqlnet->m_pipeClient).at(1), P(kPipeFillMode, "2"));
  EXPECT_EQ(rec.texts(sqlnet->m_lineServers).at(0), P(kStripUnits, "Servers"));
  EXPECT_EQ(rec.texts(sqlnet->m_lineDispatchers).at(0), P(kStripUnits, "Dispatchers"));
  EXPECT_EQ(rec.texts(sqlnet->m_funnelRequest).at(0), M(kFunnelConfigure, "2", "3", "2", "3"));
  // No trend record yet: the queue funnels keep their look.
  EXPECT_EQ(rec.texts(sqlnet->m_funnelRequest).size(), 2u);
  EXPECT_EQ(rec.texts(io->m_funnelRedoLog).at(0), M(kFunnelConfigure, "2", "3", "2", "3"));
  EXPECT_EQ(text(sysperf, 1932), "XlockWaits Inactive");

  tagZDDBINSTANCEDATA first = overviewRow(), now = overviewRow();
  fillRows(first, now, trendRow());
  ASSERT_EQ((fill<CKZdDataSysPerfList>(doc->realtime().GetContextDataSysPerfList(), &fakeDb,
                                       std::vector<tagZDDBSYSPERF>{perfRow("2026:12:29:08:00:00", 7),
                                                                   perfRow("2026:12:29:08:02:00", 12.5)})),
            0);
  ASSERT_EQ((fill<CKZdDataSegmentFail>(doc->realtime().GetContextDataSegmentFail(), &fakeDb,
                                       std::vector<tagZDDBSEGFAIL>{failRow("TEMPORARY", 12.9), failRow("temp", 12.9),
                                                                   failRow("TMP", 12.9)})),
            0);
  auto busy = [](const char *name, double idle, double busyHsec) {
    tagZDDBMTSDISPBUSY b;
    memset(&b, 0, sizeof b);
    strcpy(b.disp_name, name);
    b.disp_idle = idle, b.disp_busy = busyHsec;
    return b;
  };
  for (int k = 0; k < 2; ++k)
    ASSERT_EQ((fill<CKZdDataMTSdispBusyList>(doc->realtime().GetContextDataMTSdispBusy(), &fakeDb,
                                             std::vector<tagZDDBMTSDISPBUSY>{busy("D000", 42.1 * k, 57.9 * k),
                                                                             busy("D001", 99.6 * k, 0.4 * k)})),
              0);
  rec.clear();
  doc->RefreshAllContextDatasInViews(CDocumentKZD::updateUser);
  kgaugetest::GaugeHost::pump(20);

  // A deviation of 0 reaches a ramp as 1, 0.0001 as it is.
  EXPECT_EQ(rec.texts(session->m_rampSessions),
            (std::vector<std::string>{M(kRampUpdate, "5", "9", "4", "1"), M(kRampSetToolTipText, "Session Count")}));
  EXPECT_EQ(rec.texts(session->m_rampCursors),
            (std::vector<std::string>{M(kRampUpdate, "17", "30", "16", "0.0001"),
                                      M(kRampSetToolTipText, "Open Cursors")}));
  EXPECT_EQ(text(session, 1762), "5");
  EXPECT_EQ(text(session, 1763), "17");
  // Failures: temporary segments flagged by their first four letters.
  EXPECT_EQ(rec.texts(session->m_failures),
            (std::vector<std::string>{P(kXyFailureCount, "0"), M(kXySetToolTipText, "Pending Failures\nClick for details"),
                                      P(kXyFailureCount, "3"), M(kXySetFailureTime, "0", "12", "1"),
                                      M(kXySetFailureTime, "1", "12", "1"), M(kXySetFailureTime, "2", "12", "0"),
                                      M(kXyInvalidate)}));
  // The benchmark deviation above its average starts the range at 0.
  std::string tip = LPCSTR(CSplitterFormView::FormatLineGraphToolTipText("System Performance", "Benchmark Average", 10,
                                                                         "Normal Range", 0, 25));
  EXPECT_TRUE(has(tip, "\t0 to 25"));
  EXPECT_EQ(rec.texts(sysperf->m_graph),
            (std::vector<std::string>{M(kTrendlineConfigure, "2", "10", "15", "0", "2"), M(kTrendlineSetToolTipText, tip),
                                      M(kTrendlineSetPair, "0", "7", num(double(CTime(2026, 12, 29, 8, 0, 0).GetTime()))),
                                      M(kTrendlineSetPair, "1", "12.5",
                                        num(double(CTime(2026, 12, 29, 8, 2, 0).GetTime()))),
                                      M(kTrendlineSetShowAlternateCursor, "1")}));
  EXPECT_EQ(text(sysperf, 1932), "Xlock Waits Active");
  EXPECT_EQ(text(sysperf, 1933), "DB Links Inactive");
  EXPECT_EQ(text(sysperf, 1934), "Probecore\nActive");
  EXPECT_EQ(lamp(sysperf->m_btnXlock), RGB(200, 32, 32));
  EXPECT_EQ(lamp(sysperf->m_btnDbLinks), RGB(128, 128, 136));
  EXPECT_EQ(lamp(sysperf->m_btnBkgStatus), RGB(32, 168, 64));
  // Busy lines: rates cut toward zero.
  EXPECT_EQ(rec.texts(sqlnet->m_lineDispatchers),
            (std::vector<std::string>{P(kStripThreadCount, "2"), M(kStripSetThreadValue, "0", "57"),
                                      M(kStripSetThreadValue, "1", "0"), M(kStripSetToolTipText, "Dispatchers"),
                                      M(kStripInvalidate), M(kStripSetShowAlternateCursor, "1")}));
  EXPECT_EQ(rec.texts(sqlnet->m_lineServers),
            (std::vector<std::string>{P(kStripThreadCount, "0"), M(kStripSetToolTipText, "Servers"), M(kStripInvalidate),
                                      M(kStripSetShowAlternateCursor, "1")}));
  EXPECT_EQ(text(sqlnet, 1816), "3");
  // The queue funnels: trend record present, every figure small.
  EXPECT_EQ(rec.texts(sqlnet->m_funnelResponse),
            (std::vector<std::string>{M(kFunnelUpdateQueue, "0", "0", "0", "1e+308", "0"),
                                      M(kFunnelUpdateWait, "0", "0", "0", "1e+308", "0", "1"),
                                      M(kFunnelSetToolTipText, "Response Queue"),
                                      M(kFunnelSetShowAlternateCursor, "1")}));
  // The I/O funnels: zero deviations reach them as 1, severity too.
  int severity = CKColors::GetSeverity(doc->GetDbfileAvgwaitDER(), doc->GetDbfileioAvgwaitAvg(), 1.0);
  EXPECT_EQ(rec.texts(io->m_funnelDataFile),
            (std::vector<std::string>{M(kFunnelUpdateQueue, num(doc->GetDbfileWaitsMinDER()), "0", "1", "1e+308", "0"),
                                      M(kFunnelUpdateWait, num(doc->GetDbfileAvgwaitDER()), "0", "1", "1e+308",
                                        std::to_string(severity), "1"),
                                      M(kFunnelSetToolTipText, "Data Files"), M(kFunnelSetShowAlternateCursor, "1")}));
  EXPECT_EQ(text(io, 1797), "NOARCHIVELOG");
  // The SGA map.
  COLORREF freeCell;
  {
    CClientDC dc(sga);
    freeCell = CKColors::GetShmemFreeCellColor(&dc);
  }
  std::vector<std::string> map = {P(kGridCenterString, "SGA"), M(kGridSetColumns, "2"),
                                  M(kGridSetRowsPerCol, "0", "4"), M(kGridSetRowsPerCol, "1", "6"),
                                  M(kGridSetRowColor, "0", "0", std::to_string(long(freeCell))),
                                  M(kGridSetRowColor, "1", "0", std::to_string(long(freeCell))),
                                  M(kGridConfigure, "1", "B", "")};
  const struct {
    const char *cell;
    double kb;
    int flag;
  } cells[] = {{"0,0,Free Buffers", 300, 0}, {"0,1,DB Buffers", 500, 1},     {"0,2,Redo Buffers", 64, 1},
               {"0,3,Fixed Area", 32, 1},    {"1,0,Free Shared Pool", 100, 0}, {"1,1,SQL Area", 150, 1},
               {"1,2,Dict Cache", 200, 1},   {"1,3,Lib Cache", 300, 1},       {"1,4,Session MTS", 50, 1},
               {"1,5,Other", 200, 1}};
  for (const auto &c : cells)
    map.push_back(std::to_string(kGridSetRowValues) + "(" + c.cell + "," + num(c.kb * 1024) + "," +
                  std::to_string(c.flag) + ")");
  map.push_back(M(kGridInvalidate));
  EXPECT_EQ(rec.texts(sga->m_grid), map);
  EXPECT_EQ(text(sga, 1768), " 2.0 MB");
  // The eyeball takes the deviation as it is.
  EXPECT_EQ(rec.texts(sga->m_eyeDbBuffer).at(1), M(kEyeSetValues, num(doc->GetDBBufHitratioDER()), "90", "0", "0"));

  // Unknown collector states show the grey image and keep the text.
  for (const char *status : {"", "STOPPED"}) {
    tagZDDBINSTANCEDATA other = overviewRow();
    strcpy(other.bgproc_exec_stat, status);
    fillRows(other, other, trendRow());
    doc->RefreshAllContextDatasInViews(CDocumentKZD::updateUser);
    EXPECT_EQ(text(sysperf, 1934), "Probecore\nActive") << status;
    EXPECT_EQ(lamp(sysperf->m_btnBkgStatus), RGB(128, 128, 136)) << status;
  }
}

// A gauge's pixels as shown.
struct Pixels {
  std::vector<COLORREF> px;
  int w = 0, h = 0;
  COLORREF at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; }
  // The longest vertical run of that colour in any column.
  int longestColumnRun(COLORREF c) const {
    int best = 0;
    for (int x = 0; x < w; ++x)
      for (int y = 0, run = 0; y < h; ++y) {
        run = at(x, y) == c ? run + 1 : 0;
        best = std::max(best, run);
      }
    return best;
  }
  // How many pixels have that colour, and their mean row.
  int count(COLORREF c, double *meanRow = nullptr) const {
    int n = 0;
    double rows = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) == c) ++n, rows += y;
    if (meanRow) *meanRow = n ? rows / n : -1;
    return n;
  }
};

Pixels grab(CWnd &gauge) {
  gauge.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kgaugetest::GaugeHost::pump(20);
  Pixels p;
  EXPECT_TRUE(kuser::windowPixels(gauge.m_hWnd, p.px, p.w, p.h));
  return p;
}

// The trend baselines' colours on the gauges: the DB buffer eyeball's value
// line and the trend line's points, by grabbed pixels.
TEST_F(Panes, SeverityColoursOnTheGauges) {
  open();
  COLORREF sev[7];
  {
    CClientDC dc(sga);
    for (int i = 0; i < 7; ++i) sev[i] = CKColors::GetSeverityColor(&dc, i) & 0xFFFFFF;
  }
  for (int i = 1; i < 7; ++i) ASSERT_NE(sev[i], sev[i - 1]) << i;

  // Eyeball 1775 over a mean of 90 with a deviation of 0 (taken as it is, the
  // gauge's bands as for 1): the value line's colour by how far the ratio lies
  // below the mean. The trend dot (no cumulative sum) has the colour of band 1.
  const struct {
    double ratio;
    int band;
  } ratios[] = {{95, 0}, {90, 1}, {85, 2}, {80, 3}, {75, 4}, {70, 5}, {50, 6}};
  for (const auto &c : ratios) {
    SCOPED_TRACE(c.ratio);
    tagZDDBINSTANCEDATA first = overviewRow(), now = overviewRow();
    now.consistent_gets = 1000;
    now.physical_reads = 1000 - c.ratio * 10;
    fillRows(first, now, trendRow());
    doc->RefreshAllContextDatasInViews(CDocumentKZD::updateUser);
    ASSERT_NEAR(sga->m_eyeDbBuffer.GetValue(), c.ratio, 1e-9);
    ASSERT_EQ(sga->m_eyeDbBuffer.GetMean(), 90);
    Pixels p = grab(sga->m_eyeDbBuffer);
    EXPECT_GE(p.longestColumnRun(sev[c.band]), 8) << "value line";
    for (int i = 0; i < 7; ++i)
      if (i != c.band && i != 1) EXPECT_LT(p.longestColumnRun(sev[i]), 6) << "band " << i;
    EXPECT_GT(p.count(sev[1]), 0) << "trend dot";
  }

  // Trend line 1828 over a benchmark mean of 10 and deviation of 15: each
  // sample's point in its band's colour; the current mark covers the last
  // point, on the row of the earlier point of the same figure.
  tagZDDBINSTANCEDATA r = overviewRow();
  fillRows(r, r, trendRow());
  ASSERT_EQ((fill<CKZdDataSysPerfList>(doc->realtime().GetContextDataSysPerfList(), &fakeDb,
                                       std::vector<tagZDDBSYSPERF>{perfRow("2026:12:29:08:00:00", 1),
                                                                   perfRow("2026:12:29:08:10:00", 12),
                                                                   perfRow("2026:12:29:08:20:00", 20),
                                                                   perfRow("2026:12:29:08:30:00", 30),
                                                                   perfRow("2026:12:29:08:40:00", 12)})),
            0);
  doc->RefreshAllContextDatasInViews(CDocumentKZD::updateUser);
  Pixels g = grab(sysperf->m_graph);
  for (int band : {0, 1, 2, 3}) EXPECT_GT(g.count(sev[band]), 0) << "band " << band;
  for (int band : {4, 5, 6}) EXPECT_EQ(g.count(sev[band]), 0) << "band " << band;
  double lastRow = 0, markRow = 0;
  ASSERT_GT(g.count(sev[1], &lastRow), 0);
  ASSERT_GT(g.count(RGB(255, 255, 0), &markRow), 0) << "current mark";
  EXPECT_NEAR(markRow, lastRow, 2.0);
  std::filesystem::create_directories(std::string(K_OUT_DIR) + "/artefacts");
  EXPECT_TRUE(kuser::grabWindow(sysperf->m_graph.m_hWnd, std::string(K_OUT_DIR) + "/artefacts/instance_overview_trend.png"));
}

TEST_F(Panes, QueueFunnelRule) {
  kole::CallRecorder rec;
  open();
  rec.clear();
  struct Case {
    double q, qm, qs, w, wm, ws;
    std::string queue, wait;
  } cases[] = {
      // A queue value at most 0.001 zeroes the wait too.
      {0.0005, 5, 2, 12, 6, 3, M(kFunnelUpdateQueue, "0", "5", "2", "1e+308", "0"),
       M(kFunnelUpdateWait, "0", "6", "3", "1e+308", "0", "1")},
      // A wait mean of 0.001 becomes 0 (and so the severity).
      {4, 5, 2, 12, 0.001, 3, M(kFunnelUpdateQueue, "4", "5", "2", "1e+308", "0"),
       M(kFunnelUpdateWait, "12", "0", "3", "1e+308", "0", "1")},
      {4, 5, 2, 12, 6, 3, M(kFunnelUpdateQueue, "4", "5", "2", "1e+308", "0"),
       M(kFunnelUpdateWait, "12", "6", "3", "1e+308", std::to_string(CKColors::GetSeverity(12, 6, 3)), "1")},
  };
  for (const Case &c : cases) {
    rec.clear();
    CSqlNetInfoView::UpdateQueueFunnel(sqlnet->m_funnelRequest, c.q, c.qm, c.qs, c.w, c.wm, c.ws, "Request Queue");
    EXPECT_EQ(rec.texts(sqlnet->m_funnelRequest),
              (std::vector<std::string>{c.queue, c.wait, M(kFunnelSetToolTipText, "Request Queue")}));
  }
  // The calls reached the control.
  EXPECT_EQ(sqlnet->m_funnelRequest.GetWaitMean(), 6);
  EXPECT_EQ(sqlnet->m_funnelRequest.GetQueueValue(), 4);
}

// Each refresh sets the hand cursor of what acts: off in replay where the
// action is refused.
TEST_F(Panes, HandCursorFollowsTheReplayState) {
  kole::CallRecorder rec;
  open();
  tagZDDBINSTANCEDATA r = overviewRow();
  fillRows(r, r, trendRow());
  auto last = [&](CWnd &w, int id) {
    std::string seen;
    for (const kole::RecordedCall &c : rec.of(w))
      if (c.id == id && c.args.size() == 1) seen = c.args[0];
    return seen;
  };
  for (BOOL replay : {FALSE, TRUE}) {
    SCOPED_TRACE(replay ? "in replay" : "live");
    doc->replaying = replay;
    rec.clear();
    doc->RefreshAllContextDatasInViews(CDocumentKZD::updateUser);
    std::string live = replay ? "0" : "1";
    EXPECT_EQ(last(sga->m_eyeDbBuffer, kEyeSetShowAlternateCursor), live);
    for (CEyeBall *eye : {&sga->m_eyeDictCache, &sga->m_eyeLibCache, &sga->m_eyeLatch})
      EXPECT_EQ(last(*eye, kEyeSetShowAlternateCursor), "1");
    EXPECT_EQ(last(sqlnet->m_funnelRequest, kFunnelSetShowAlternateCursor), live);
    EXPECT_EQ(last(sqlnet->m_funnelResponse, kFunnelSetShowAlternateCursor), live);
    EXPECT_EQ(last(sqlnet->m_lineServers, kStripSetShowAlternateCursor), "1");
    EXPECT_EQ(last(sqlnet->m_lineDispatchers, kStripSetShowAlternateCursor), "1");
    EXPECT_EQ(last(io->m_funnelDataFile, kFunnelSetShowAlternateCursor), "1");
    EXPECT_EQ(last(io->m_funnelRedoLog, kFunnelSetShowAlternateCursor), "1");
    EXPECT_EQ(last(sysperf->m_graph, kTrendlineSetShowAlternateCursor), "1");
    EXPECT_EQ(sysperf->m_btnXlock.GetShowAlternateCursor(), !replay);
    EXPECT_EQ(sysperf->m_btnDbLinks.GetShowAlternateCursor(), !replay);
    EXPECT_TRUE(sysperf->m_btnBkgStatus.GetShowAlternateCursor());
  }
}

class Clicks : public Panes {
 protected:
  void SetUp() override {
    Panes::SetUp();
    if (HasFatalFailure()) return;
    open();
    if (HasFatalFailure()) return;
    tagZDDBINSTANCEDATA r = overviewRow();
    fillRows(r, r, trendRow());
    doc->RefreshAllContextDatasInViews(CDocumentKZD::updateUser);
    kgaugetest::GaugeHost::pump(50);
    kuser::setMessageBeepHook([this](UINT type) { beeps.push_back(type); });
  }
  void TearDown() override {
    kuser::setMessageBeepHook(nullptr);
    unsetenv("K_SHOW_AFXMESSAGEBOX");
    Panes::TearDown();
  }
  // What one click did: the user line's action and the list asked for.
  struct Effect {
    bool event;
    std::string list;
  };
  Effect clickOn(CWnd &pane, CWnd &control, const char *handler, const char *source, bool gauge = true) {
    size_t at = dbwtest::logMark();
    app().listRequests = 0;
    clickAt(control, gauge ? clickPoint(control) : CPoint(7, 7));
    std::string line = std::string("scott@panes; ") + pane.GetRuntimeClass()->m_lpszClassName + "::" + handler + " (" +
                       source + ":";
    Effect e{has(dbwtest::logSince(at), line), ""};
    if (app().listRequests) {
      e.list = app().lastListRequest.view ? app().lastListRequest.view->m_lpszClassName : "?";
      // The library's own list of that name.
      EXPECT_EQ(app().lastListRequest.view, COracleInstanceDocument::GetDetailListViewClass(e.list.c_str()));
      EXPECT_EQ(app().lastListRequest.folder, doc);
      EXPECT_EQ(app().lastListRequest.doc, RUNTIME_CLASS(CKInstOvwDlgDocument));
      EXPECT_EQ(app().lastListRequest.id, 0u);
      EXPECT_EQ(app().lastListRequest.frame, nullptr);
      EXPECT_TRUE(app().lastListRequest.visible);
    }
    return e;
  }
  std::vector<UINT> beeps;
};

TEST_F(Clicks, EveryGaugeAndButton) {
  struct Row {
    CWnd *pane;
    CWnd *control;
    const char *handler, *source;
    bool gauge;
    const char *list, *replayList;  // what opens live and in replay ("" nothing; NULL: no user event)
  };
  const Row rows[] = {
      {sysperf, &sysperf->m_btnBkgStatus, "OnButtonBkgstatus()", "VW_SYSPF", false, "", ""},
      {sysperf, &sysperf->m_btnXlock, "OnExclusiveLockWaits()", "VW_SYSPF", false, "CViewExLockWaits", nullptr},
      {sysperf, &sysperf->m_btnDbLinks, "OnOpenLinks()", "VW_SYSPF", false, "CViewDBLinkList", nullptr},
      {sysperf, &sysperf->m_graph, "OnClickSystemPerformanceGraph()", "VW_SYSPF", true, "CViewSysPerf",
       "CViewSysPerf"},
      {session, &session->m_rampSessions, "OnClickRampSessions()", "VW_SESAC", true, "CViewSessionList", ""},
      {session, &session->m_rampRbs, "OnClickRampActiveUndoTransactions()", "VW_SESAC", true, "CViewRollbackSeg", ""},
      {session, &session->m_rampTempsegs, "OnClickRampTempSegments()", "VW_SESAC", true, "CViewTempSegment", ""},
      {session, &session->m_rampCursors, "OnClickRampCursors()", "VW_SESAC", true, "", ""},
      {session, &session->m_rampSorts, "OnClickRampSortsMin()", "VW_SESAC", true, "", ""},
      {session, &session->m_rampScans, "OnClickRampTableScansMin()", "VW_SESAC", true, "", ""},
      {session, &session->m_failures, "OnClickGraphPendingFailure()", "VW_SESAC", true, "CViewTimeFail",
       "CViewTimeFail"},
      {sga, &sga->m_eyeDbBuffer, "OnClickEyeballDbBufferHitRatio()", "VW_MEMUS", true, "CViewDBBufferList", ""},
      {sga, &sga->m_eyeDictCache, "OnClickEyeballDictCacheHitRatio()", "VW_MEMUS", true, "CViewDictCacheList",
       "CViewDictCacheList"},
      {sga, &sga->m_eyeLibCache, "OnClickEyeballLibCacheHitRatio()", "VW_MEMUS", true, "CViewLibCacheList",
       "CViewLibCacheList"},
      {sga, &sga->m_eyeLatch, "OnClickEyeballLatchGetMissRatio()", "VW_MEMUS", true, "CViewLatchGetMiss",
       "CViewLatchGetMiss"},
      {sqlnet, &sqlnet->m_funnelRequest, "OnClickFunnelRequest()", "vw_sqlni", true, "CViewMTSReqList", ""},
      {sqlnet, &sqlnet->m_funnelResponse, "OnClickFunnelResponse()", "vw_sqlni", true, "CViewMTSRespList", ""},
      {sqlnet, &sqlnet->m_lineServers, "OnClickLineRequest()", "vw_sqlni", true, "CViewMTSServList",
       "CViewMTSServList"},
      {sqlnet, &sqlnet->m_lineDispatchers, "OnClickLineResponse()", "vw_sqlni", true, "CViewMTSDispList",
       "CViewMTSDispList"},
      {sqlnet, &sqlnet->m_pipeDbLink, "OnClickPipeDblinkToClient()", "vw_sqlni", true, "", ""},
      {sqlnet, &sqlnet->m_pipeClient, "OnClickPipeSqlnetToClient()", "vw_sqlni", true, "", ""},
      {io, &io->m_funnelDataFile, "OnClickFunnelDataFile()", "VW_IOSUB", true, "CViewDataFile", "CViewDataFile"},
      {io, &io->m_funnelRedoLog, "OnClickFunnelRedoLog()", "VW_IOSUB", true, "CViewRedoLogFile", "CViewRedoLogFile"},
      {io, &io->m_rampRedoSize, "OnClickRampBytesPerMinute()", "VW_IOSUB", true, "", ""},
      {io, &io->m_rampReads, "OnClickRampPhysicalReads()", "VW_IOSUB", true, "", ""},
      {io, &io->m_rampWrites, "OnClickRampPhysicalWrites()", "VW_IOSUB", true, "", ""},
  };
  for (BOOL replay : {FALSE, TRUE}) {
    doc->replaying = replay;
    for (const Row &r : rows) {
      SCOPED_TRACE(std::string(r.handler) + (replay ? " in replay" : ""));
      const char *want = replay ? r.replayList : r.list;
      // The collector button's dialog, ended by the test.
      bool collector = r.control == &sysperf->m_btnBkgStatus, dialogSeen = false;
      if (collector)
        dbwobjs::whenDialog(main, "Configure Oracle Probecore", [&](HWND d) {
          dialogSeen = true;
          dbwobjs::click(d, IDCANCEL);
        });
      Effect e = clickOn(*r.pane, *r.control, r.handler, r.source, r.gauge);
      if (collector) {
        KillTimer(main->m_hWnd, 91);
        EXPECT_TRUE(dialogSeen);
      }
      EXPECT_EQ(e.event, want != nullptr);
      EXPECT_EQ(e.list, want ? want : "");
    }
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(beeps.empty());

  // A gauge without a detail screen: a beep and the box when asked for.
  doc->replaying = FALSE;
  setenv("K_SHOW_AFXMESSAGEBOX", "1", 1);
  clickOn(*session, session->m_rampCursors, "OnClickRampCursors()", "VW_SESAC");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No action for this event!");
  EXPECT_EQ(beeps.size(), 1u);
}

TEST_F(Clicks, SgaMapCells) {
  const struct {
    long column, row;
    const char *list;  // "" a detail stub
    bool inReplay;
    const char *tip;
    int hand;  // 0 never, 1 outside replay, 2 always
  } cells[] = {{0, 0, "", false, "Free Buffers", 0},
               {0, 1, "CViewDBBufferList", false, "DB Buffers\t\nClick for details.\t", 1},
               {0, 2, "", false, "Redo Buffer", 0},
               {0, 3, "", false, "Fixed Area\t", 0},
               {1, 0, "CViewFreeMemory", false, "Free Shared Pool\t\nClick for details.\t", 1},
               {1, 1, "", false, "SQL Area", 0},
               {1, 2, "CViewDictCacheList", true, "Dictionary Cache\t\nClick for details.\t", 2},
               {1, 3, "CViewLibCacheList", true, "Library Cache\t\nClick for details.\t", 2},
               {1, 4, "", false, "Session MTS", 0},
               {1, 5, "", false, "Other", 0}};
  kole::CallRecorder rec;
  for (BOOL replay : {FALSE, TRUE}) {
    doc->replaying = replay;
    for (const auto &c : cells) {
      SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + (replay ? " in replay" : ""));
      CPoint p = cellPoint(c.column, c.row);
      // Hovering: the tip, and the hand where the table says.
      moveTo(sga->m_grid, cellPoint(c.column ? 0 : 1, 0));  // from another cell
      rec.clear();
      moveTo(sga->m_grid, p);
      std::vector<std::string> hover = {M(kGridSetShowAlternateCursor, "0"), M(kGridSetToolTipText, c.tip)};
      if (c.hand == 2 || (c.hand == 1 && !replay)) hover.push_back(M(kGridSetShowAlternateCursor, "1"));
      std::vector<std::string> seen;
      for (const std::string &t : rec.texts(sga->m_grid))
        if (t.rfind(std::to_string(kGridGetRowColFromPoint) + "(", 0) != 0) seen.push_back(t);
      EXPECT_EQ(seen, hover);
      // Clicking.
      size_t at = dbwtest::logMark();
      app().listRequests = 0;
      clickAt(sga->m_grid, p);
      std::string log = dbwtest::logSince(at);
      bool acts = !replay || c.inReplay;
      EXPECT_EQ(has(log, "scott@panes; CSgaMemoryView::OnClickExSgaMemory() (VW_MEMUS:"), acts);
      char tail[64];
      std::snprintf(tail, sizeof tail, ") , row %ld, col %ld", c.row, c.column);
      if (acts) {
        EXPECT_TRUE(has(log, tail)) << log;
      }
      std::string opened = app().listRequests ? app().lastListRequest.view->m_lpszClassName : "";
      EXPECT_EQ(opened, acts ? c.list : "");
    }
  }
}

TEST_F(Clicks, HandCursorOverTheSessionRamps) {
  HCURSOR hand = CRoundBitmapButton::GetAlternateHCursor();
  for (BOOL replay : {FALSE, TRUE}) {
    doc->replaying = replay;
    for (CRamp *ramp : {&session->m_rampSessions, &session->m_rampRbs, &session->m_rampTempsegs,
                        &session->m_rampCursors, &session->m_rampSorts, &session->m_rampScans}) {
      SCOPED_TRACE(std::to_string(ramp->GetDlgCtrlID()) + (replay ? " in replay" : ""));
      ::SetCursor(nullptr);
      BOOL handled = BOOL(session->SendMessage(WM_SETCURSOR, WPARAM(ramp->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
      int id = ramp->GetDlgCtrlID();
      bool drill = !replay && (id == 1789 || id == 1793 || id == 1794);
      EXPECT_EQ(handled && ::GetCursor() == hand && hand, drill);
    }
  }
}
}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
