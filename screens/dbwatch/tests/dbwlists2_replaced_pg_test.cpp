// The shared server and rollback segment lists and the undo segment dialog
// over list procedures replaced in the test program's own database, with
// rows the test changes between two refreshes: counters and rates in both
// modes, going to session detail, printing, sorting, the timer, the undo
// dialog's paths, and a procedure that fails.
#include "dbwlists2_fixture.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "kpdftext.h"

namespace {

using dbwtest::app;
using dbwtest::cell;
using dbwtest::rowOf;
using dbwtest::sidApp;

const char kDbName[] = "k_dbwatch_lists2r";

// A package function replaced for one test and put back afterwards.
class Replaced {
 public:
  Replaced(const zdtest::PackagedDb &db, const std::string &proname, const std::string &definition) : db_(db) {
    saved_ = db.value("SELECT pg_get_functiondef(p.oid) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                      "WHERE n.nspname = 'k$cvar' AND p.proname = lower('" + proname + "')");
    db.value(definition);
  }
  Replaced(const Replaced &) = delete;
  Replaced &operator=(const Replaced &) = delete;
  ~Replaced() {
    if (!saved_.empty()) db_.value(saved_);
  }

 private:
  const zdtest::PackagedDb &db_;
  std::string saved_;
};

// A list procedure of k$cvar over a table of this database.
std::string cursorOver(const std::string &proc, const std::string &args, const std::string &select) {
  return "CREATE OR REPLACE FUNCTION \"k$cvar\"." + proc + "(" + args +
         "OUT curvar refcursor) LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$ "
         "BEGIN OPEN curvar FOR " + select + "; END $f$";
}

class Lists2Replaced : public dbwtest::ListsPgTest {
 protected:
  Lists2Replaced() : ListsPgTest(kDbName) {}
  void prepareDb() override {
    db->value(
        "CREATE TABLE IF NOT EXISTS kt_serv (ord int, name text, status text, requests float8, idle float8, busy float8,"
        " sid float8, username text);"
        "CREATE TABLE IF NOT EXISTS kt_req (ord int, sid float8, username text, circuit text, queue text, disp text);"
        "CREATE TABLE IF NOT EXISTS kt_disp (ord int, name text, status text, protocol text, idle float8, busy float8,"
        " sessions float8, queued float8);"
        "CREATE TABLE IF NOT EXISTS kt_resp (ord int, disp text, size float8, wait float8, total float8);"
        "CREATE TABLE IF NOT EXISTS kt_rbs (id float8, name text, xacts float8, gets float8, waits float8);"
        "CREATE TABLE IF NOT EXISTS kt_trx (rbs int, username text, sid float8, stmt text);"
        "TRUNCATE kt_serv, kt_req, kt_disp, kt_resp, kt_rbs, kt_trx");
  }
  Replaced servers() {
    return Replaced(*db, "open_MTSserv_list",
                    cursorOver("open_MTSserv_list", "",
                               "SELECT name::varchar, status::varchar, requests, idle, busy, sid, username::varchar "
                               "FROM public.kt_serv ORDER BY ord"));
  }
  Replaced requests() {
    return Replaced(*db, "open_MTSrequest_list",
                    cursorOver("open_MTSrequest_list", "",
                               "SELECT sid, username::varchar, circuit::varchar, queue::varchar, disp::varchar "
                               "FROM public.kt_req ORDER BY ord"));
  }
  // Rollback segments with the size columns set from the id; the undo
  // transactions answer the id they were given.
  Replaced segments() {
    return Replaced(*db, "open_rollback_seglist",
                    cursorOver("open_rollback_seglist", "",
                               "SELECT id, name::varchar, 'ONLINE'::varchar, 'UNDO'::varchar, xacts, 0::float8, 0::float8, "
                               "id * 10, 0::float8, 0::float8, 0::float8, 0::float8, 0::float8, 0::float8, 0::float8, "
                               "0::float8, gets, waits FROM public.kt_rbs ORDER BY id"));
  }
  Replaced transactions() {
    return Replaced(*db, "open_undo_segtrx_list",
                    cursorOver("open_undo_segtrx_list", "rbsId integer, ",
                               "SELECT rbsId::float8, 'RBS'::varchar || rbsId, username::varchar, sid, stmt::varchar "
                               "FROM public.kt_trx WHERE rbs = rbsId ORDER BY sid"));
  }
};

TEST_F(Lists2Replaced, ServerBusyRatesInBothModesAndGoingToASession) {
  Replaced proc = servers();
  db->value("INSERT INTO kt_serv VALUES (1, 'S000', 'WAIT', 5, 100, 50, 0, 'NONE'), "
            "(2, 'S001', 'EXEC', 9, 0, 0, 42, 'SCOTT')");
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewMTSServList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 2);
  db->value("UPDATE kt_serv SET idle = 170, busy = 80 WHERE ord = 1");
  refresh(v);
  ASSERT_EQ(v->m_bSigmaMode, 1);
  EXPECT_EQ(cell(v, 0, 3), "170");
  EXPECT_EQ(cell(v, 0, 4), "80");
  EXPECT_EQ(cell(v, 0, 5), "32%");  // 80 of 250
  EXPECT_EQ(cell(v, 1, 5), "0%");
  setSigma(v, false);
  EXPECT_EQ(cell(v, 0, 3), "70");
  EXPECT_EQ(cell(v, 0, 4), "30");
  EXPECT_EQ(cell(v, 0, 5), "30%");  // the last interval only
  EXPECT_EQ(cell(v, 1, 5), "0%");
  EXPECT_EQ(cell(v, 1, 2), "9");
  EXPECT_EQ(cell(v, 1, 7), "SCOTT");

  // "SID" 0: the user event and nothing more; 42: that session, and the list is gone.
  HWND frame = v->GetParentFrame()->m_hWnd;
  dbwtest::selectRow(v, 0);
  v->OnClickListCtrl();
  kuser::pumpMessages(10);
  EXPECT_NE(log().find("OnClickListCtrl()"), std::string::npos);
  EXPECT_TRUE(sidApp().m_sids.empty());
  EXPECT_TRUE(::IsWindow(frame));
  dbwtest::selectRow(v, 1);
  v->OnClickListCtrl();
  kuser::pumpMessages(10);
  EXPECT_EQ(sidApp().m_sids, std::vector<UINT>{42});
  EXPECT_FALSE(::IsWindow(frame));
}

TEST_F(Lists2Replaced, RequestQueueRowsStayAcrossModesAndLeadToSessions) {
  Replaced proc = requests();
  db->value("INSERT INTO kt_req VALUES (1, 0, 'NONE', 'NORMAL', 'COMMON', 'D000'), "
            "(2, 17, 'SCOTT', 'NORMAL', 'DISPATCHER', 'D001')");
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewMTSReqList));
  ASSERT_NE(v, nullptr);
  auto rows = dbwtest::shown(v);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"17", "SCOTT", "NORMAL", "DISPATCHER", "D001"}));
  db->value("UPDATE kt_req SET username = 'CHANGED'");  // not fetched by a mode switch
  setSigma(v, false);
  EXPECT_EQ(dbwtest::shown(v), rows);
  setSigma(v, true);
  EXPECT_EQ(dbwtest::shown(v), rows);

  HWND frame = v->GetParentFrame()->m_hWnd;
  dbwtest::selectRow(v, 0);
  v->OnClickListCtrl();
  EXPECT_TRUE(sidApp().m_sids.empty());
  EXPECT_TRUE(::IsWindow(frame));
  dbwtest::selectRow(v, 1);
  v->OnClickListCtrl();
  kuser::pumpMessages(10);
  EXPECT_EQ(sidApp().m_sids, std::vector<UINT>{17});
  EXPECT_FALSE(::IsWindow(frame));
}

TEST_F(Lists2Replaced, ResponseQueueWithoutTotalAveragesZero) {
  Replaced proc(*db, "open_MTSresponse_list",
                cursorOver("open_MTSresponse_list", "", "SELECT disp::varchar, size, wait, total FROM public.kt_resp ORDER BY ord"));
  db->value("INSERT INTO kt_resp VALUES (1, 'D000', 3, 0, 0), (2, 'D001', 1, 90, 30)");
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewMTSRespList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 2);
  EXPECT_EQ(cell(v, 0, 4), "0");
  EXPECT_EQ(cell(v, 1, 4), "3");
}

TEST_F(Lists2Replaced, DispatchersLeadNowhereAndPrintTheOtherWayRound) {
  Replaced proc(*db, "open_MTSdisp_list",
                cursorOver("open_MTSdisp_list", "",
                           "SELECT name::varchar, status::varchar, protocol::varchar, idle, busy, sessions, queued "
                           "FROM public.kt_disp ORDER BY ord"));
  db->value("INSERT INTO kt_disp VALUES (1, 'D000', 'WAIT', 'TCP', 5, 0, 1, 0), "
            "(2, 'DX001', 'CONNECTED', 'IPC-EXTENDED', 123456, 7, 12, 3), "
            "(3, 'D2', 'OK', 'SPX', 40, 60, 300, 25)");
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewMTSDispList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 3);
  EXPECT_EQ(cell(v, 2, 5), "60%");
  EXPECT_EQ(cell(v, 0, 5), "0%");

  // A double click does nothing; the cursor over the list is the ordinary one.
  HWND frame = v->GetParentFrame()->m_hWnd;
  dbwtest::selectRow(v, 1);
  size_t before = log().size();
  v->OnClickListCtrl();
  kuser::pumpMessages(10);
  EXPECT_EQ(log().substr(before).find("OnClickListCtrl()"), std::string::npos);
  EXPECT_TRUE(sidApp().m_sids.empty());
  EXPECT_TRUE(::IsWindow(frame));
  EXPECT_FALSE(v->m_bBusy);
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  v->SendMessage(WM_SETCURSOR, WPARAM(v->m_list.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  ASSERT_NE(CRoundBitmapButton::GetAlternateHCursor(), nullptr);
  EXPECT_NE(::GetCursor(), CRoundBitmapButton::GetAlternateHCursor());

  // Printed: the texts end where their widest one ends, the figures start at their column.
  std::string pdf = ktest::machineDir() + "/kmtsdisp.pdf";
  std::filesystem::remove(pdf);
  kuser::setPrintDialogHook([&](kuser::PrintDialogRequest &rq) {
    rq.printer.clear();
    rq.outputFile = pdf;
    return true;
  });
  v->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  kuser::setPrintDialogHook(nullptr);
  auto pages = kpdf::read(pdf);
  ASSERT_FALSE(pages.empty());
  const kpdf::Page &page = pages[0];
  auto same = [&](const std::vector<std::string> &words, bool rightEnds) {
    std::vector<double> at;
    for (const std::string &w : words) {
      const kpdf::Word *found = page.find(w);
      if (!found) {
        ADD_FAILURE() << "not printed: " << w;
        return;
      }
      at.push_back(rightEnds ? found->xMax : found->xMin);
    }
    for (double x : at) EXPECT_NEAR(x, at[0], 1.0) << words[0];
  };
  same({"D000", "DX001", "D2"}, true);
  same({"WAIT", "CONNECTED", "OK"}, true);
  same({"TCP", "IPC-EXTENDED", "SPX"}, true);
  same({"123456", "40"}, false);  // Idle
  same({"12", "300"}, false);     // Sessions
  // And on the screen the other way round.
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  ASSERT_TRUE(v->m_list.GetColumn(0, &col));
  EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
}

TEST_F(Lists2Replaced, RollbackSegmentsSortByTrxFollowTheTimerAndRateOverTheShownCounters) {
  Replaced proc = segments();
  db->value("INSERT INTO kt_rbs VALUES (0, 'SYSTEM', 1, 100, 50), (1, 'R01', 5, 10, 0), (2, 'R02', 3, 0, 0)");
  auto *v = open<dbw::CViewRollbackSeg>(DBW_CLASS(CViewRollbackSeg));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_bAutoRefreshMode, 1);
  EXPECT_EQ(v->GetListDocument()->m_bListAutoRefresh, 1);
  auto column = [&](int c) {
    std::vector<std::string> out;
    for (int r = 0; r < v->m_list.GetItemCount(); ++r) out.push_back(cell(v, r, c));
    return out;
  };
  EXPECT_EQ(column(4), (std::vector<std::string>{"5", "3", "1"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"R01", "R02", "SYSTEM"}));
  EXPECT_EQ(column(10), (std::vector<std::string>{"10", "20", "0"}));

  // A timer refresh of the folder reaches the window without Auto pressed.
  db->value("UPDATE kt_rbs SET xacts = CASE id WHEN 0 THEN 7 WHEN 1 THEN 2 ELSE 4 END, "
            "gets = CASE id WHEN 0 THEN 200 ELSE gets END, waits = CASE id WHEN 0 THEN 60 ELSE waits END");
  doc->OnUpdateTime(CTimeSpan(0));
  EXPECT_EQ(column(4), (std::vector<std::string>{"7", "4", "2"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"SYSTEM", "R02", "R01"}));
  int system = rowOf(v, 1, "SYSTEM");
  ASSERT_GE(system, 0);
  EXPECT_EQ(cell(v, system, 5), "30.0%");  // 60 waits of 200 gets
  EXPECT_EQ(cell(v, rowOf(v, 1, "R02"), 5), "0.0%");
  setSigma(v, false);
  system = rowOf(v, 1, "SYSTEM");
  EXPECT_EQ(cell(v, system, 6), "100");
  EXPECT_EQ(cell(v, system, 7), "10");
  EXPECT_EQ(cell(v, system, 5), "10.0%");  // 10 of 100 since the previous snapshot
  EXPECT_EQ(column(4), (std::vector<std::string>{"7", "4", "2"}));  // still sorted
}

TEST_F(Lists2Replaced, TheUndoDialogAndItsPaths) {
  Replaced segs = segments();
  Replaced trx = transactions();
  db->value("INSERT INTO kt_rbs VALUES (0, 'SYSTEM', 2, 0, 0), (1, 'R01', 1, 0, 0), (2, 'R02', 0, 0, 0);"
            "INSERT INTO kt_trx VALUES (0, 'SCOTT', 31, 'UPDATE emp SET sal = 1'), (0, 'ADAMS', 32, 'DELETE FROM t'),"
            " (1, 'BLAKE', 41, 'INSERT INTO u VALUES (1)')");
  auto *v = open<dbw::CViewRollbackSeg>(DBW_CLASS(CViewRollbackSeg));
  ASSERT_NE(v, nullptr);
  HWND frame = v->GetParentFrame()->m_hWnd;
  main->ShowWindow(SW_SHOWNORMAL);  // a dialog centres on a visible owner
  CRect mainRect;
  main->GetWindowRect(&mainRect);

  // "-1": a warning, no dialog.
  int r = rowOf(v, 1, "R02");
  ASSERT_GE(r, 0);
  v->m_list.SetItemText(r, 0, "-1");
  dbwtest::selectRow(v, r);
  bool opened = false;
  dbwtest::duringUndoDialog(main, [&](dbw::CUndoSegmentDialog &d) {
    opened = true;
    d.EndDialog(IDCANCEL);
  });
  v->OnClickListCtrl();
  kuser::pumpMessages(60);
  EXPECT_FALSE(opened);
  EXPECT_NE(log().find("Invalid Rollback Segment ID"), std::string::npos);
  dbwtest::undoScript() = nullptr;
  ::KillTimer(main->m_hWnd, 0x5e6);

  // Segment 0: its own transactions only; Enter without a double click keeps the window.
  std::vector<std::vector<std::string>> rows;
  CRect placed;
  r = rowOf(v, 1, "SYSTEM");
  dbwtest::selectRow(v, r);
  dbwtest::duringUndoDialog(main, [&](dbw::CUndoSegmentDialog &d) {
    for (int i = 0; i < d.m_list.GetItemCount(); ++i) {
      rows.emplace_back();
      for (int c = 0; c < 5; ++c) rows.back().push_back(std::string(d.m_list.GetItemText(i, c)));
    }
    d.GetWindowRect(&placed);
    d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  v->OnClickListCtrl();
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"0", "RBS0", "SCOTT", "31", "UPDATE emp SET sal = 1"},
                                                         {"0", "RBS0", "ADAMS", "32", "DELETE FROM t"}}));
  EXPECT_EQ(placed.CenterPoint().x, mainRect.CenterPoint().x + 80);
  EXPECT_EQ(placed.CenterPoint().y, mainRect.CenterPoint().y + 114);
  EXPECT_NE(log().find("Invalid Undo Segment Transaction ID"), std::string::npos);
  EXPECT_TRUE(sidApp().m_sids.empty());
  ASSERT_TRUE(::IsWindow(frame));

  // A segment without transactions: an empty list.
  int count = -1;
  dbwtest::selectRow(v, rowOf(v, 1, "R02"));
  v->m_list.SetItemText(rowOf(v, 1, "R02"), 0, "2");
  dbwtest::duringUndoDialog(main, [&](dbw::CUndoSegmentDialog &d) {
    count = d.m_list.GetItemCount();
    d.EndDialog(IDCANCEL);
  });
  v->OnClickListCtrl();
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(::IsWindow(frame));

  // A double click on a transaction: its session, and the segment window closes.
  dbwtest::selectRow(v, rowOf(v, 1, "R01"));
  dbwtest::duringUndoDialog(main, [&](dbw::CUndoSegmentDialog &d) { dbwtest::doubleClick(d, 0); });
  v->OnClickListCtrl();
  kuser::pumpMessages(10);
  EXPECT_EQ(sidApp().m_sids, std::vector<UINT>{41});
  EXPECT_FALSE(::IsWindow(frame));
}

TEST_F(Lists2Replaced, AFailingProcedureEmptiesTheListUntilTheNextGoodFetch) {
  Replaced proc = servers();
  db->value("INSERT INTO kt_serv VALUES (1, 'S000', 'WAIT', 5, 100, 50, 0, 'NONE')");
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewMTSServList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 1);
  {
    Replaced failing(*db, "open_MTSserv_list",
                     "CREATE OR REPLACE FUNCTION \"k$cvar\".open_MTSserv_list(OUT curvar refcursor) LANGUAGE plpgsql "
                     "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$ BEGIN RAISE EXCEPTION 'kt out of "
                     "servers'; END $f$");
    size_t before = log().size();
    refresh(v);
    EXPECT_EQ(v->m_list.GetItemCount(), 0);
    EXPECT_EQ(v->m_nRowCount, 0);
    EXPECT_EQ(v->m_nTableRows, 3);
    EXPECT_NE(v->m_nFetchStatus, 0);
    // Above the communications library's own trace, the kind's Alert is the only line.
    std::vector<std::string> events;
    std::istringstream in(log().substr(before));
    for (std::string line; std::getline(in, line);) {
      bool fault = false;
      for (const char *kind : {"Alert: ", "Warning: ", "Error: ", "Exception: "}) fault |= line.rfind(kind, 0) == 0;
      if (fault && line.find(" KIO (") == std::string::npos) events.push_back(line);
    }
    ASSERT_EQ(events.size(), 1u) << log().substr(before);
    EXPECT_EQ(events[0].rfind("Alert: ", 0), 0u);
    EXPECT_NE(events[0].find("CKZdContextDataMTSservList"), std::string::npos);
  }
  refresh(v);
  EXPECT_EQ(v->m_nFetchStatus, 0);
  EXPECT_EQ(v->m_list.GetItemCount(), 1);
}

}  // namespace

dbwtest::CSidApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
