// The session detail document and its panes over a row the test writes: the
// session package's fetch is replaced by one answering that row.
#include "sesswatch_fixture.h"

#include <cstdio>

#include "olecalls.h"

namespace {

using namespace swtest;

const char kDbName[] = "k_sesswatch_doc";

// The text of the last tool-tip call made of a gauge.
std::string lastTip(const kole::CallRecorder &rec, const CWnd &gauge, int dispid) {
  std::string tip = "<none>";
  for (const kole::RecordedCall &c : rec.of(gauge))
    if (c.id == dispid && c.kind == kole::RecordedCall::Method && c.args.size() == 1) tip = c.args[0];
  return tip;
}

class ScriptedTest : public SessionPgTest {
 protected:
  static void SetUpTestSuite() { suiteSetUp(); }
  void SetUp() override {
    connectOverview(kDbName);
    if (IsSkipped() || HasFatalFailure()) return;
    static bool replaced = false;
    if (!replaced) {
      replaced = true;
      // The row has the fetch's own columns; the replacement answers it.
      std::string args =
          db->value("SELECT pg_get_function_arguments('\"k$sess\".get_session_data'::regproc)");
      ASSERT_FALSE(args.empty());
      ASSERT_EQ(zdtest::psqlAdmin(db->env(),
                                  "DROP TABLE IF EXISTS public.k_sd_row; "
                                  "CREATE TABLE public.k_sd_row AS SELECT * FROM \"k$sess\".get_session_data(pg_backend_pid()); "
                                  "CREATE OR REPLACE FUNCTION \"k$sess\".get_session_data(" + args +
                                      ") LANGUAGE sql SECURITY DEFINER AS $$ SELECT * FROM public.k_sd_row $$"),
                0);
    }
    row("nrc = 0, open_cursors = 3, commits = 10, cpu_used = 1234, logical_reads = 1000, physical_reads = 100, "
        "db_block_gets = 400, consistent_gets = 600, db_block_changes = 77, sorts_disk = 2, sorts_memory = 5, "
        "table_scans_short = 4, table_scans_long = 1, table_scan_rows_gotten = 50, table_scan_blocks_gotten = 9, "
        "table_fetch_rowid = 11, uga_memory_kb = 64, pga_memory_kb = 256, sqlnet_rndtrips = 8, "
        "sqlnetkb_to_client = 3, sqlnetkb_from_client = 5, dblink_rndtrips = 2, dblinkkb_to_client = 7, "
        "dblinkkb_from_client = 1, sesstat_date = '2026/12/29 09:00:00', sess_sid = 4242, sess_serial = 17, "
        "sess_usrname = 'SCOTT', sess_status = 'ACTIVE', sess_conn_type = 'DEDICATED', sess_lockhold_sid = 0, "
        "sess_lockwait_objname = '', sess_lockwait_objschema = '', sess_latchname = 'cache buffers', "
        "sess_latchhold_sid = 57, sess_program = 'sqlplus.exe', sess_machine = 'WKS7', sess_ospid = '999', "
        "sess_sqltext = 'select 1 from dual', sess_wait_event = 'db file read', sess_wait_state = 'WAITING', "
        "sess_trx_rbsname = 'RBS01', sess_conn_time = '2026:12:28:14:05:06', sess_conn_dur_s = 3723, "
        "sess_tot_waittime_s = 61");
  }
  void row(const std::string &set) {
    ASSERT_EQ(zdtest::psqlAdmin(db->env(), "UPDATE public.k_sd_row SET " + set), 0);
  }
};

TEST_F(ScriptedTest, GettersOverTheRowAndWithout) {
  // Without a record every getter answers its default.
  CTestDetail empty;
  empty.SetDocumentFolder(overview);
  EXPECT_TRUE(empty.SetSID(0));
  EXPECT_EQ(empty.GetSessionContext(), nullptr);

  Screen sc(overview, 4242);
  ASSERT_TRUE(sc.setResult);
  CTestDetail &d = *sc.doc;
  ASSERT_NE(d.GetSessionContext(), nullptr);
  struct Text {
    const char *name;
    CString (CSessionDetailDocument::*get)();
    const char *with, *without;
  } const texts[] = {
      {"status", &CSessionDetailDocument::GetStatus, "ACTIVE", "<none>"},
      {"last refresh", &CSessionDetailDocument::GetLastRefresh, "2026/12/29 09:00:00", "<none>"},
      {"rollback", &CSessionDetailDocument::GetRollbackSegment, "RBS01", "<none>"},
      {"user", &CSessionDetailDocument::GetUserName, "SCOTT", "<none>"},
      {"program", &CSessionDetailDocument::GetProgram, "sqlplus.exe", "<none>"},
      {"sql", &CSessionDetailDocument::GetCurrentSQL, "select 1 from dual", "<none>"},
      {"duration", &CSessionDetailDocument::GetDuration, "01:02:03", "0"},
      {"os pid", &CSessionDetailDocument::GetOsPid, "999", "<none>"},
      {"server", &CSessionDetailDocument::GetServerType, "DEDICATED", "<none>"},
      {"machine", &CSessionDetailDocument::GetClientMachine, "WKS7", "<none>"},
      {"lock sid", &CSessionDetailDocument::GetLockSid, "<none>", "<none>"},
      {"lock object", &CSessionDetailDocument::GetLockObject, "", "<none>"},
      {"lock owner", &CSessionDetailDocument::GetLockOwner, "", "<none>"},
      {"latch sid", &CSessionDetailDocument::GetLatchSid, "57", "<none>"},
      {"latch name", &CSessionDetailDocument::GetLatchName, "cache buffers", "<none>"},
      {"wait event", &CSessionDetailDocument::GetWaitEvent, "db file read", "<none>"},
      {"wait state", &CSessionDetailDocument::GetWaitState, "WAITING", "<none>"},
      {"connect time", &CSessionDetailDocument::GetConnectTime, "12/28/26\n02:05:06 PM", "<none>"},
  };
  for (const Text &t : texts) {
    EXPECT_EQ(s((d.*t.get)()), t.with) << t.name;
    EXPECT_EQ(s((empty.*t.get)()), t.without) << t.name;
  }
  EXPECT_EQ(s(empty.GetWaitTime()), "0");
  struct Number {
    const char *name;
    double (CSessionDetailDocument::*get)();
    double with;
  } const numbers[] = {
      {"serial", &CSessionDetailDocument::GetSessionSerial, 17},
      {"commits", &CSessionDetailDocument::GetCommits, 10},
      {"open cursors", &CSessionDetailDocument::GetOpenCursorCount, 3},
      {"disk sorts", &CSessionDetailDocument::GetDiskSorts, 2},
      {"memory sorts", &CSessionDetailDocument::GetMemorySorts, 5},
      {"total sorts", &CSessionDetailDocument::GetTotalSorts, 7},
      {"long scans", &CSessionDetailDocument::GetLongTableScans, 1},
      {"total scans", &CSessionDetailDocument::GetTotalTableScans, 5},
      {"block changes", &CSessionDetailDocument::GetBlockChanges, 77},
      {"session id", &CSessionDetailDocument::GetSessionID, 4242},
      {"cpu", &CSessionDetailDocument::GetCpuUsed, 1234},
      {"pga", &CSessionDetailDocument::GetPGA, 256},
      {"uga", &CSessionDetailDocument::GetUGA, 64},
      {"physical reads", &CSessionDetailDocument::GetPhysicalReads, 100},
      {"client calls", &CSessionDetailDocument::GetClientCalls, 8},
      {"client sent", &CSessionDetailDocument::GetClientKbSent, 5},
      {"client received", &CSessionDetailDocument::GetClientKbReceived, 3},
      {"link calls", &CSessionDetailDocument::GetLinkCalls, 2},
      {"link sent", &CSessionDetailDocument::GetLinkKbSent, 1},
      {"link received", &CSessionDetailDocument::GetLinkKbReceived, 7},
  };
  for (const Number &n : numbers) {
    EXPECT_DOUBLE_EQ((d.*n.get)(), n.with) << n.name;
    EXPECT_DOUBLE_EQ((empty.*n.get)(), 0) << n.name;
  }
  // Derived values come from the records' own rules.
  const CKZdDataMemory &m = *d.GetContextDataMemory()->data()[0];
  EXPECT_DOUBLE_EQ(d.GetSessionHitRatio(), m.hitRatioSession_DER());
  EXPECT_DOUBLE_EQ(d.GetTotalKBUsed(), m.totalKBUsed_DER());
  EXPECT_DOUBLE_EQ(d.GetDatabaseHitRatio(), d.GetContextDataDbHitRatio()->data()[0]->hitRatioDb_DER());
  const CKZdDataSessionActivity &a = *d.GetContextDataSessionActivity()->data()[0];
  EXPECT_DOUBLE_EQ(d.GetLongTableScansFetches(), a.long_table_scan_fetches_DER());
  EXPECT_DOUBLE_EQ(empty.GetSessionHitRatio(), 0);
  empty.SetDocumentFolder(nullptr);
}

TEST_F(ScriptedTest, CountersInDeltaAndCurrentModeOverTwoRefreshes) {
  Screen sc(overview, 4242);
  ASSERT_TRUE(sc.setResult);
  row("commits = 25, sorts_disk = 6, cpu_used = 1500, sess_tot_waittime_s = 90");
  ASSERT_TRUE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_DOUBLE_EQ(sc.doc->GetCommits(), 25);
  EXPECT_DOUBLE_EQ(sc.doc->GetDiskSorts(), 6);
  EXPECT_DOUBLE_EQ(sc.doc->GetCpuUsed(), 1500);
  sc.doc->SetDeltaMode(1);
  EXPECT_EQ(sc.doc->GetDeltaMode(), 1);
  EXPECT_DOUBLE_EQ(sc.doc->GetCommits(), 15);
  EXPECT_DOUBLE_EQ(sc.doc->GetDiskSorts(), 4);
  EXPECT_DOUBLE_EQ(sc.doc->GetCpuUsed(), 266);
  EXPECT_EQ(s(sc.doc->GetWaitTime()), "00:00:29");
  // The panes follow the switch at once.
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "15");
  EXPECT_EQ(Screen::text(sc.info(), IDC_SD_CPU), "2.7");
  sc.doc->SetDeltaMode(0);
  EXPECT_DOUBLE_EQ(sc.doc->GetCommits(), 25);
}

TEST_F(ScriptedTest, PanesByControlId) {
  kole::CallRecorder rec;
  Screen sc(overview, 4242);
  ASSERT_TRUE(sc.setResult);
  ASSERT_NE(sc.splitter, nullptr);
  struct Field {
    CWnd *pane;
    int id;
    const char *text;
  } const fields[] = {
      {sc.status(), IDC_SD_STATUS, "ACTIVE"},
      {sc.activity(), IDC_SD_COMMITS, "10"},
      {sc.activity(), IDC_SD_OPENCURSORS, "3"},
      {sc.activity(), IDC_SD_OPENCUR, "select 1 from dual"},
      {sc.activity(), IDC_SD_TOTALSORTS, "7"},
      {sc.activity(), IDC_SD_TABLESCANS, "5"},
      {sc.activity(), IDC_SD_ROLLBACK, "RBS01"},
      {sc.activity(), IDC_SD_BLOCKCHANGES, "77"},
      {sc.activity(), IDC_SD_READS, "100\n1000"},
      {sc.info(), IDC_SD_USER, "SCOTT"},
      {sc.info(), IDC_SD_PROGRAM, "sqlplus.exe"},
      {sc.info(), IDC_SD_SESSIONID, "4242"},
      {sc.info(), IDC_SD_OSPID, "999"},
      {sc.info(), IDC_SD_CONNECTTIME, "12/28/26\n02:05:06 PM"},
      {sc.info(), IDC_SD_CPU, "12.3"},
      {sc.info(), IDC_SD_DURATION, "01:02:03"},
      {sc.info(), IDC_SD_SQL, "select 1 from dual"},
      {sc.memory(), IDC_SD_TOTALKB, "320"},
      {sc.sqlnet(), IDC_SD_SERVERTYPE, "DEDICATED"},
      {sc.sqlnet(), IDC_SD_MACHINE, "WKS7"},
      {sc.sqlnet(), IDC_SD_CLIENTCALLS, "8"},
      {sc.sqlnet(), IDC_SD_LINKCALLS, "2"},
      {sc.contention(), IDC_SD_LOCKSID, "<none>"},
      {sc.contention(), IDC_SD_OBJECT, "<none>"},
      {sc.contention(), IDC_SD_LATCHSID, "57"},
      {sc.contention(), IDC_SD_LATCHNAME, "cache buffers"},
      {sc.contention(), IDC_SD_WAITEVENT, "db file read"},
      {sc.contention(), IDC_SD_WAITSTATE, "WAITING"},
  };
  for (const Field &f : fields) EXPECT_EQ(Screen::text(f.pane, f.id), f.text) << f.id;
  CString ratios;
  ratios.Format("%1.0f%%\n%1.0f%%", sc.doc->GetSessionHitRatio(), sc.doc->GetDatabaseHitRatio());
  EXPECT_EQ(Screen::text(sc.memory(), IDC_SD_HITRATIOS), s(ratios));

  // The gauges through their wrappers: kB as bytes, the link pipe swapped.
  CSqlNetView *net = sc.sqlnet();
  EXPECT_DOUBLE_EQ(net->m_clientPipe.GetDouble(kPipeSendValue), 5 * 1024.0);
  EXPECT_DOUBLE_EQ(net->m_clientPipe.GetDouble(kPipeReceiveValue), 3 * 1024.0);
  EXPECT_DOUBLE_EQ(net->m_linkPipe.GetDouble(kPipeSendValue), 7 * 1024.0);
  EXPECT_DOUBLE_EQ(net->m_linkPipe.GetDouble(kPipeReceiveValue), 1 * 1024.0);
  CEyeBall &eye = sc.memory()->m_eyeball;
  EXPECT_NEAR(eye.GetValue(), sc.doc->GetSessionHitRatio(), 1e-9);
  EXPECT_DOUBLE_EQ(eye.GetMean(), overview->GetDbBufHitratioAvg());
  if (overview->GetDbBufHitratioStd() == 0) EXPECT_DOUBLE_EQ(eye.GetSigma(), 1.0);

  // The gauges' tips: title, then label and figure per line.
  char fetches[160];
  std::snprintf(fetches, sizeof fetches, "Table Fetches\nLong Table Scans Fetches\t%1.0f\nIndex Fetches\t%1.0f",
                sc.doc->GetLongTableScansFetches(), sc.doc->GetIndexFetches());
  struct Tip {
    CWnd *gauge;
    int dispid;
    std::string text;
  } const tips[] = {
      {&sc.activity()->m_sorts, kGridSetToolTipText, "Sorts\nDisk\t2\nMemory\t5"},
      {&sc.activity()->m_fetches, kGridSetToolTipText, fetches},
      {&sc.memory()->m_memgrid, kGridSetToolTipText, "Memory\nPGA\t256\nUGA\t64"},
      {&eye, kEyeSetToolTipText, "Session Hit Ratio|Hit Ratio"},
      {&net->m_clientPipe, kPipeSetToolTipText, "Client SQLNet\nSent\t5120 B\nReceived\t3072 B"},
      {&net->m_linkPipe, kPipeSetToolTipText, "Dblink SQLNet\nSent\t7168 B\nReceived\t1024 B"},
  };
  for (const Tip &t : tips) EXPECT_EQ(lastTip(rec, *t.gauge, t.dispid), t.text) << t.gauge->GetDlgCtrlID();

  // A lock holder and its object: "owner.name".
  row("sess_lockhold_sid = 88, sess_lockwait_objname = 'EMP', sess_lockwait_objschema = 'SCOTT'");
  ASSERT_TRUE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(Screen::text(sc.contention(), IDC_SD_LOCKSID), "88");
  EXPECT_EQ(Screen::text(sc.contention(), IDC_SD_OBJECT), "SCOTT.EMP");

  // The six panes at their places, Session Activity active.
  EXPECT_EQ(sc.splitter->m_wndSplitter1.GetActivePane(), sc.activity());
  CRect r[6];
  CWnd *panes[] = {sc.status(), sc.activity(), sc.info(), sc.memory(), sc.sqlnet(), sc.contention()};
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(panes[i], nullptr) << i;
    panes[i]->GetWindowRect(&r[i]);
  }
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(r[2 * col].left, r[2 * col + 1].left) << col;
    EXPECT_LE(r[2 * col].bottom, r[2 * col + 1].top) << col;
    if (col) EXPECT_GE(r[2 * col].left, r[2 * col - 2].right) << col;
  }
}

TEST_F(ScriptedTest, WithoutDataTheActivityPaneShowsZerosAndEmptyGrids) {
  row("nrc = 1403");
  answer = [](const std::string &, UINT) { return IDOK; };
  Screen sc(overview, 4242);
  EXPECT_FALSE(sc.setResult);
  kole::CallRecorder rec;
  sc.redraw();
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "0");
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_OPENCUR), "<none>");
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_READS), "0\n0");
  EXPECT_EQ(Screen::text(sc.info(), IDC_SD_DURATION), "0");
  // Owner and object each answer their default: the pair is written as it is.
  EXPECT_EQ(Screen::text(sc.contention(), IDC_SD_OBJECT), "<none>.<none>");
  EXPECT_EQ(sc.activity()->m_sorts.GetCenterString(), "");
  // Two grids of two columns of one empty cell each, their tips at 0.
  CSessionActivityView *act = sc.activity();
  struct Grid {
    Cmemgrid *grid;
    const char *tip;
  } const grids[] = {{&act->m_sorts, "Sorts\nDisk\t0\nMemory\t0"},
                     {&act->m_fetches, "Table Fetches\nLong Table Scans Fetches\t0\nIndex Fetches\t0"}};
  for (const Grid &g : grids) {
    SCOPED_TRACE(g.grid->GetDlgCtrlID());
    using R = kole::CallRecorder;
    EXPECT_EQ(rec.texts(*g.grid),
              (std::vector<std::string>{R::method(kGridSetColumns, "2"), R::method(kGridSetRowsPerCol, "0", "1"),
                                        R::method(kGridSetRowsPerCol, "1", "1"),
                                        R::method(kGridSetRowValues, "0", "0", "", "0", "0"),
                                        R::method(kGridSetRowValues, "1", "0", "", "0", "0"),
                                        R::method(kGridSetToolTipText, g.tip), R::method(kGridInvalidate)}));
    // The control itself: the left half is column 0, the right half column 1, one row each.
    CRect r;
    g.grid->GetClientRect(&r);
    long column = -1, line = -1;
    EXPECT_TRUE(g.grid->GetRowColFromPoint(r.Width() / 4, r.Height() / 2, &column, &line));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(line, 0);
    EXPECT_TRUE(g.grid->GetRowColFromPoint(3 * r.Width() / 4, r.Height() / 2, &column, &line));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(line, 0);
  }
}

TEST_F(ScriptedTest, FailedFetchesKeepThePanesAndTurnAutoRefreshOff) {
  overview->SetAutoRefresh(1);
  Screen sc(overview, 4242);
  ASSERT_TRUE(sc.setResult);
  ASSERT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "10");
  boxes.clear();
  row("nrc = 1403");
  EXPECT_FALSE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(overview->GetAutoRefresh(), 0);
  EXPECT_EQ(dbwtest::countOf(log(), "Failed to refresh Session Detail screen."), 1);
  EXPECT_FALSE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("Failed to refresh Session Detail screen.  Return code \""), std::string::npos);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  // The panes keep the last good texts; a redraw then shows the defaults,
  // never a negative counter.
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "10");
  EXPECT_EQ(Screen::text(sc.status(), IDC_SD_STATUS), "ACTIVE");
  sc.doc->SetDeltaMode(1);
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "0");
  EXPECT_EQ(Screen::text(sc.status(), IDC_SD_STATUS), "<none>");
  // The next good fetch shows figures again (the change since the failed
  // fetch's zero record).
  row("nrc = 0, commits = 12");
  EXPECT_TRUE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(Screen::text(sc.status(), IDC_SD_STATUS), "ACTIVE");
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "12");
}

TEST_F(ScriptedTest, KillWithoutSerialAsksNothingOfTheServer) {
  row("sess_serial = 0");
  Screen sc(overview, 4242);
  ASSERT_TRUE(sc.setResult);
  boxes.clear();
  EXPECT_FALSE(sc.doc->KillCurrentSession());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot get Session ID and/or Serial # for current session!");
  EXPECT_FALSE(sc.doc->IsKilled());
  // No at the confirmation: nothing else.
  boxes.clear();
  sc.status()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_KILL, BN_CLICKED), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Are you SURE you want to kill this session?");
}

TEST_F(ScriptedTest, ReadOnlyKeepsKillDisabled) {
  CKWritableKeyRing().WriteReadOnly(TRUE);
  {
    Screen sc(overview, 4242);
    ASSERT_TRUE(sc.setResult);
    EXPECT_FALSE(sc.status()->m_btnKill.IsWindowEnabled());
    sc.doc->RefreshContext(CDocumentKZD::updateUser);
    EXPECT_FALSE(sc.status()->m_btnKill.IsWindowEnabled());
  }
  CKWritableKeyRing().WriteReadOnly(FALSE);
  Screen sc(overview, 4242);
  EXPECT_TRUE(sc.status()->m_btnKill.IsWindowEnabled());
}

TEST_F(ScriptedTest, TitlesEqualityAndOrder) {
  Screen a(overview, 4242);
  ASSERT_TRUE(a.setResult);
  std::string base = s(overview->GetTitleString());
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(s(a.doc->GetTitleString()), base + "/4242");
  EXPECT_EQ(s(a.doc->GetTypeString()), "Session Detail");
  EXPECT_EQ(s(a.doc->GetTitle()), "Session Detail: " + base + "/4242");
  std::string pending = s(a.doc->FormatPendingCloseMessage());
  EXPECT_EQ(pending, "Closing this screen will disconnect you from session 4242 on the \"" +
                         s(overview->GetConnectString()) +
                         "\" instance.  This will cause the following screens, which depend on this connection, to "
                         "close as well.");

  CTestDetail alone, same, other, lower;
  EXPECT_EQ(s(alone.GetTitleString()), "");
  same.SetDocumentFolder(overview);
  other.SetDocumentFolder(overview);
  lower.SetDocumentFolder(overview);
  same.SetSID(0);
  other.SetSID(0);
  lower.SetSID(0);
  same.setId(4242);
  other.setId(4243);
  lower.setId(7);
  EXPECT_TRUE(a.doc->IsEqualTo(same));
  EXPECT_FALSE(a.doc->IsEqualTo(other));
  EXPECT_FALSE(a.doc->IsEqualTo(*overview));
  EXPECT_EQ(a.doc->SortLexical(same), 0);
  EXPECT_EQ(a.doc->SortLexical(other), -1);
  EXPECT_EQ(other.SortLexical(*a.doc), 1);
  EXPECT_EQ(a.doc->SortLexical(lower), 1);
  EXPECT_EQ(a.doc->SortLexical(*overview), 0);
  other.setId(0x80000000u);
  EXPECT_EQ(a.doc->SortLexical(other), -1);

  // The list document's title and refresh gate.
  CTestListDoc list;
  EXPECT_EQ(s(list.GetTitleString()), "");
  EXPECT_EQ(s(list.GetTypeString()), "K Detailed Data Dialog");
  EXPECT_EQ(list.GetDeltaMode(), 0);
  list.SetDocumentFolder(a.doc);
  EXPECT_EQ(list.GetSessionDetailDocument(), a.doc);
  EXPECT_EQ(s(list.GetTitleString()), base + "/4242/");
  struct Gate {
    int flags, listAuto;
    BOOL want;
  } const gates[] = {{1, 0, FALSE}, {1, 1, TRUE}, {2, 0, TRUE}, {4, 0, TRUE}, {8, 1, FALSE}, {3, 0, TRUE}};
  for (const Gate &g : gates) {
    list.m_bListAutoRefresh = g.listAuto;
    EXPECT_EQ(list.CanRefreshNow(CDocumentKZD::tagEnumUpdateFlags(g.flags)), g.want) << g.flags << "/" << g.listAuto;
  }
  // Without a connection the base says no to every flag.
  list.SetDocumentFolder(&alone);
  list.m_bListAutoRefresh = 1;
  for (int f : {1, 2, 4}) EXPECT_FALSE(list.CanRefreshNow(CDocumentKZD::tagEnumUpdateFlags(f))) << f;
  list.SetDocumentFolder(nullptr);
  for (CTestDetail *d : {&same, &other, &lower}) d->SetDocumentFolder(nullptr);
}

TEST_F(ScriptedTest, GaugeClicksBoxOnlyWithTheVariableSet) {
  Screen sc(overview, 4242);
  ASSERT_TRUE(sc.setResult);
  DISPPARAMS none{};
  unsetenv("K_SHOW_AFXMESSAGEBOX");
  boxes.clear();
  EXPECT_TRUE(AfxDispatchEvent(sc.memory(), IDC_SD_EYEBALL, -600, &none));
  EXPECT_TRUE(boxes.empty());
  setenv("K_SHOW_AFXMESSAGEBOX", "", 1);
  struct Click {
    CWnd *pane;
    int id;
  } const clicks[] = {{sc.memory(), IDC_SD_EYEBALL},    {sc.memory(), IDC_SD_MEMGRID},
                      {sc.activity(), IDC_SD_SORTS},    {sc.activity(), IDC_SD_FETCHES},
                      {sc.sqlnet(), IDC_SD_CLIENTPIPE}, {sc.sqlnet(), IDC_SD_LINKPIPE}};
  for (const Click &c : clicks) {
    boxes.clear();
    EXPECT_TRUE(AfxDispatchEvent(static_cast<CCmdTarget *>(c.pane), c.id, -600, &none)) << c.id;
    ASSERT_EQ(boxes.size(), 1u) << c.id;
    EXPECT_EQ(boxes[0].text, "No action for this event!");
  }
  unsetenv("K_SHOW_AFXMESSAGEBOX");
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
