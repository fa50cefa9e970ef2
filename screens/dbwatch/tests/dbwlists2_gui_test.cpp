// The fourteen list windows and the undo segment dialog as live windows
// without a connection: names, files, bitmaps, flags, headings, both
// alignments, tool tips and the column that leads to session detail; the
// undo dialog's columns, place and its answers without a double click.
#include "dbwlists2_fixture.h"

namespace {

using dbwtest::app;
using dbwtest::sidApp;

class Lists2 : public dbwtest::ScreenTest {
 protected:
  static void SetUpTestSuite() { dbwtest::listSuiteSetUp(); }
  dbwtest::CTestOverview *folder = nullptr;
  void SetUp() override {
    ScreenTest::SetUp();
    folder = new dbwtest::CTestOverview;
    sidApp().m_sids.clear();
  }
  void TearDown() override {
    dbwtest::closeLists();
    delete folder;
    ScreenTest::TearDown();
  }
};

// "L" / "R" per column.
std::string screenAlignments(CStandardDialogView *v) {
  std::string out;
  for (int c = 0; c < v->m_nColumnCount; ++c) {
    LVCOLUMN col{};
    col.mask = LVCF_FMT;
    if (!v->m_list.GetColumn(c, &col)) return out + "?";
    out += (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? "R" : "L";
  }
  return out;
}
std::string printAlignments(CStandardDialogView *v) {
  std::string out;
  for (int c = 0; c < v->m_nColumnCount; ++c) out += (*v->m_table[0])[c] == "RIGHT" ? "R" : "L";
  return out;
}
std::vector<std::string> headings(CStandardDialogView *v) {
  std::vector<std::string> out;
  for (int c = 0; c < v->m_nColumnCount; ++c) out.push_back(std::string((*v->m_table[1])[c]));
  return out;
}

TEST_F(Lists2, ColumnSpecsOfTheFourteenViews) {
  struct Spec {
    CRuntimeClass *cls;
    const char *name, *file, *bitmap, *mask, *source;
    BOOL toggle, busy;
    std::vector<std::string> headings;
    const char *screen, *print;
    int tips;         // tools of the view's tool tip
    int drillColumn;  // -1: a double click leads nowhere
  } specs[] = {
      {DBW_CLASS(CViewMTSReqList), "MTS Request Queue Details", "KMTSReq.txt", "MTREQ.bmp", "MTREQM.bmp", "DVMTSRq", 1, 1,
       {"Session Id", "User Name", "Circuit Status", "Queue Name", "Dispatcher"}, "RLLLL", "RLLLL", 1, 0},
      {DBW_CLASS(CViewMTSServList), "MTS Servers Details", "KMTSSrv.txt", "MTSELST.bmp", "MTSELSTM.bmp", "DVMTSSv", 1,
       1, {"Name", "Status", "Requests", "Idle", "Busy", "Busy Rate", "SID", "User Name"}, "LLRRRRRL", "LLRRRRRL", 1, 6},
      {DBW_CLASS(CViewMTSDispList), "MTS Dispatchers Details", "KMTSDisp.txt", "MTDI.bmp", "MTDIM.bmp", "DVMTSdi", 1, 0,
       {"Name", "Status", "Protocol", "Idle", "Busy", "Busy Rate", "Sessions", "Queued"}, "LLLRRRRR", "RRRLLLLL", 0,
       -1},
      {DBW_CLASS(CViewMTSRespList), "MTS Response Queue Details", "KMTSRsp.txt", "MTSRESQ.bmp", "MTSRESQM.bmp",
       "DVMTSRp", 1, 0, {"Dispatcher", "Queue Size", "Queue Wait", "Queue Total", "Average Wait"}, "LRRRR", "RLLLL", 0,
       -1},
      {DBW_CLASS(CViewDBBufferList), "Database Buffer Busy Wait Details", "KBufBsy.txt", "dbulst.bmp", "dbulstm.bmp",
       "DVDBBuf", 1, 0, {"Block Class", "Wait Count", "Wait Time", "Avg Wait"}, "LRRR", "LRRR", 0, -1},
      {DBW_CLASS(CViewLatchGetMiss), "Latch Get Miss Details", "KLatch.txt", "lalist.bmp", "lalistm.bmp", "DVLtGetM", 1,
       0,
       {"Id", "Latch Name", "Gets", "Misses", "GetMiss Ratio", "Sleeps", "Immed Gets", "Immed Misses",
        "Immed GetMiss Ratio"},
       "RLRRRRRRR", "RLRRRRRRR", 0, -1},
      {DBW_CLASS(CViewSysPerf), "System Performance Details", "SysPerf.txt", "SysPLst.bmp", "SysPLstm.bmp", "dvsysp", 0,
       0, {"Collection Date", "Data Point Value"}, "LR", "LR", 0, -1},
      {DBW_CLASS(CViewRollbackSeg), "Rollback Segment Details", "KRBSeg.txt", "RSGLIST.bmp", "RSGLISTM.bmp", "DVRBSeg", 1,
       0,
       {"Id", "Name", "Status", "Tbs Name", "Trx", "Hdr Getmissratio", "Gets", "Waits", "Bytes Written", "Wraps",
        "Size KB", "Highwater KB", "Avg Active KB", "Avg Shrink KB", "Optimal KB", "Shrinks", "Extents", "Max Extents"},
       "LRLRRRRRRRRRRRRRRR", "LRLRRRRRRRRRRRRRRR", 1, -1},
      {DBW_CLASS(CViewDataFile), "Data File Details", "KDFilIO.txt", "DFQ.bmp", "DFQM.bmp", "dvdataf", 1, 0,
       {"Event Name", "Total Waits", "Total Wait Time", "Avg Wait"}, "LRRR", "LRRR", 0, -1},
      {DBW_CLASS(CViewRedoLogFile), "Redo Logfile Details", "KLgFilIO.txt", "REDO.bmp", "REDOM.bmp", "DVRdLgF", 1, 0,
       {"Event Name", "Total Waits", "Total Wait Time", "Avg Wait"}, "LRRR", "LRRR", 0, -1},
      {DBW_CLASS(CViewDatafileIOList), "Data File IO List", "KDatFil.txt", "DFLIST.bmp", "DFLISTM.bmp", "DVDfIoL", 1, 0,
       {"File Name", "Tablespace Name", "Physical Reads", "Physical Writes", "Blks Read", "Blks Written", "Avg Blks/Read",
        "Avg Blks/Write", "Blk Reads/Min", "Blk Writes/Min"},
       "LLRRRRRRRR", "LLRRRRRRRR", 0, -1},
      {DBW_CLASS(CViewDictCacheList), "Dictionary Cache Details", "KDCache.txt", "DILIST.bmp", "DILISTM.bmp",
       "DVDCache", 1, 0, {"Cache Id", "Cache Name", "Usage", "Gets", "Getmisses", "Get Hit Ratio"}, "RLRRRR", "RLRRRR",
       0, -1},
      {DBW_CLASS(CViewLibCacheList), "Library Cache Details", "KLCache.txt", "Liblst.bmp", "Liblstm.bmp", "DVLbCach", 1,
       0,
       {"Cache Namespace", "ShPool Mem kB", "Gets", "GetHits", "GetHit Ratio", "Pins", "PinHits", "PinHit Ratio",
        "Reloads", "Reload/Pin Ratio"},
       "LRRRRRRRRR", "LRRRRRRRRR", 0, -1},
      {DBW_CLASS(CViewFreeMemory), "Free Memory Details", "KSPFree.txt", "FRLST.bmp", "FRLSTM.bmp", "DVFMem", 0, 0,
       {"Description", "Data"}, "LR", "LR", 0, -1},
  };
  for (const Spec &s : specs) {
    SCOPED_TRACE(s.name);
    sidApp().m_sids.clear();
    auto *v = dbwtest::openList<CInstOvwDlgView>(folder, s.cls);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v->m_strViewName), s.name);
    EXPECT_EQ(std::string(v->m_strFileName), s.file);
    EXPECT_EQ(std::string(v->m_strBitmap), s.bitmap);
    EXPECT_EQ(std::string(v->m_strBitmapMask), s.mask);
    EXPECT_EQ(std::string(v->GetSourceName()), s.source);
    EXPECT_EQ(v->m_bToggle, s.toggle);
    EXPECT_EQ(v->m_bBusy, s.busy);
    EXPECT_EQ(v->m_bFilters, FALSE);
    EXPECT_EQ(dbwtest::deltaModeEnabled(v), s.toggle);
    EXPECT_EQ(headings(v), s.headings);
    EXPECT_EQ(v->m_list.GetTrackedColumnCount(), int(s.headings.size()));
    EXPECT_EQ(screenAlignments(v), s.screen);
    EXPECT_EQ(printAlignments(v), s.print);
    EXPECT_EQ(v->GetListContextData() != nullptr, true);
    EXPECT_EQ(v->m_list.GetItemCount(), 0);  // nothing fetched without a connection
    int tips = 0;
    if (auto *rows = dynamic_cast<dbw::CSessionRowsView *>(v)) tips = rows->m_toolTip.GetToolCount();
    if (auto *rbs = dynamic_cast<dbw::CViewRollbackSeg *>(v)) tips = rbs->m_toolTip.GetToolCount();
    EXPECT_EQ(tips, s.tips);
    // Over the list: the hand where a double click leads somewhere, else not.
    if (HCURSOR hand = CRoundBitmapButton::GetAlternateHCursor()) {
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      v->SendMessage(WM_SETCURSOR, WPARAM(v->m_list.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      EXPECT_EQ(::GetCursor() == hand, bool(s.busy));
    } else {
      ADD_FAILURE() << "no alternate cursor";
    }

    // A double click on a row whose drill-down cell reads 42 (the others 7).
    HWND frame = v->GetParentFrame()->m_hWnd;
    v->m_list.InsertItem(0, s.drillColumn == 0 ? "42" : "7");
    for (int c = 1; c < v->m_nColumnCount; ++c) v->m_list.SetItemText(0, c, c == s.drillColumn ? "42" : "7");
    dbwtest::selectRow(v, 0);
    if (s.cls == DBW_CLASS(CViewRollbackSeg)) continue;  // opens the undo dialog: its own test
    v->OnClickListCtrl();
    kuser::pumpMessages(10);
    if (s.drillColumn >= 0) {
      EXPECT_EQ(sidApp().m_sids, std::vector<UINT>{42});
      EXPECT_FALSE(::IsWindow(frame));
    } else {
      EXPECT_TRUE(sidApp().m_sids.empty());
      EXPECT_TRUE(::IsWindow(frame));
    }
  }
}

TEST_F(Lists2, TheUndoDialogWithoutAConnection) {
  main->ShowWindow(SW_SHOWNORMAL);  // a dialog centres on a visible owner
  CRect mainRect;
  main->GetWindowRect(&mainRect);
  struct Seen {
    std::vector<std::string> headings;
    std::string alignments;
    CRect rect;
    int rows = -1;
  } seen;
  dbw::CUndoSegmentDialog dlg(main, nullptr, 3);
  EXPECT_EQ(dlg.m_nSelectedSid, 0);
  EXPECT_EQ(dlg.m_bSidChosen, 0);
  dbwtest::duringUndoDialog(main, [&](dbw::CUndoSegmentDialog &d) {
    for (int c = 0; c < 5; ++c) {
      char text[64] = "";
      LVCOLUMN col{};
      col.mask = LVCF_FMT | LVCF_TEXT;
      col.pszText = text;
      col.cchTextMax = sizeof text;
      d.m_list.GetColumn(c, &col);
      seen.headings.push_back(text);
      seen.alignments += (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? "R" : "L";
    }
    d.GetWindowRect(&seen.rect);
    seen.rows = d.m_list.GetItemCount();
    d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Enter without a double click
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seen.headings, (std::vector<std::string>{"RBS Id", "RBS Name", "User Name", "Session ID",
                                                     "          SQL Statement         "}));
  EXPECT_EQ(seen.alignments, "RLLRL");
  EXPECT_EQ(seen.rows, 0);
  EXPECT_EQ(dlg.m_nSelectedSid, 0);
  EXPECT_NE(log().find("Could not get Database Context"), std::string::npos) << log();
  // Centred on the main window, then 80 right and 114 down.
  EXPECT_EQ(seen.rect.left + seen.rect.Width() / 2, mainRect.left + mainRect.Width() / 2 + 80);
  EXPECT_EQ(seen.rect.top + seen.rect.Height() / 2, mainRect.top + mainRect.Height() / 2 + 114);
  EXPECT_EQ(dbw::CUndoSegmentDialog::Headings().GetCount(), 5);
}

}  // namespace

dbwtest::CSidApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
