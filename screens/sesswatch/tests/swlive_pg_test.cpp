// The session detail screen, its jumps, the kill, the four lists and the
// open-cursors pop-up against psql children, checked against the server's
// own views read alongside.
#include "sesswatch_fixture.h"

#include "dlgkitres.h"

namespace {

using namespace swtest;

const char kDbName[] = "k_sesswatch_live";

// What one activation carried (the activators live on the caller's stack).
struct Request {
  std::string kind, statement, explainAs, address, machine;
  double hash = 0;
  UINT sid = 0;
};

class CRecordingApp : public dbwtest::CTestApp {
 public:
  std::vector<Request> requests;
  using dbwtest::CTestApp::ActivateDocument;
  BOOL ActivateDocument(CDocumentActivator *activator, BOOL activate) override {
    Request r;
    r.kind = activator->GetRuntimeClass()->m_lpszClassName;
    if (auto *w = dynamic_cast<CSqlWindowActivator *>(activator)) {
      r.statement = s(w->m_strStatement), r.explainAs = s(w->m_strExplainAs), r.address = s(w->m_strSqlAddress);
      r.hash = w->m_dHashValue;
    }
    if (auto *p = dynamic_cast<CPcViewActivator *>(activator)) r.machine = s(p->m_strMachine);
    if (auto *d = dynamic_cast<CSessionDetailActivator *>(activator)) r.sid = d->m_nSessionID;
    requests.push_back(r);
    return dbwtest::CTestApp::ActivateDocument(activator, activate);
  }
};
CRecordingApp &rapp() { return static_cast<CRecordingApp &>(app()); }

class LiveTest : public SessionPgTest {
 protected:
  static void SetUpTestSuite() { suiteSetUp(); }
  void SetUp() override {
    connectOverview(kDbName);
    if (IsSkipped() || HasFatalFailure()) return;
    rapp().requests.clear();
    main->ShowWindow(SW_SHOW);
  }
  // Waits for a child's backend.
  int backend(const std::string &name) {
    int pid = 0;
    zdtest::waitFor([&] { return (pid = backendOf(*db, name)) != 0; });
    return pid;
  }
  std::string activity(int pid, const std::string &column) {
    return db->value("SELECT " + column + " FROM pg_stat_activity WHERE pid = " + std::to_string(pid));
  }
  // The page views of the list template, newest last.
  std::vector<CStandardDialogView *> listViews() {
    std::vector<CStandardDialogView *> views;
    for (POSITION pos = app().m_pListTemplate->GetFirstDocPosition(); pos;) {
      CDocument *d = app().m_pListTemplate->GetNextDoc(pos);
      POSITION v = d->GetFirstViewPosition();
      if (v) views.push_back(dynamic_cast<CStandardDialogView *>(d->GetNextView(v)));
    }
    return views;
  }
  // The list view that opening added.
  template <class D>
  CStandardDialogView *openedList(void (D::*open)(), D *doc) {
    auto before = listViews();
    (doc->*open)();
    kuser::pumpMessages(50);
    for (CStandardDialogView *v : listViews())
      if (std::find(before.begin(), before.end(), v) == before.end()) return v;
    return nullptr;
  }
  static std::string cell(CStandardDialogView *v, int row, int col) { return s(v->m_list.GetItemText(row, col)); }
};

TEST_F(LiveTest, ASessionAsTheServerSeesIt) {
  PsqlChild child(db->env(), "k_sd_sleep", "SELECT pg_sleep(60)");
  int pid = backend("k_sd_sleep");
  ASSERT_GT(pid, 0);
  zdtest::waitFor([&] { return activity(pid, "state") == "active"; });
  Screen sc(overview, UINT(pid));
  ASSERT_TRUE(sc.setResult);
  std::string id = std::to_string(pid);
  EXPECT_EQ(s(sc.doc->GetUserName()), pg.user);
  EXPECT_EQ(s(sc.doc->GetProgram()), "k_sd_sleep");
  EXPECT_EQ(sc.doc->GetSessionID(), pid);
  EXPECT_EQ(s(sc.doc->GetOsPid()), id);
  EXPECT_EQ(s(sc.doc->GetStatus()), "ACTIVE");
  EXPECT_EQ(s(sc.doc->GetCurrentSQL()), "SELECT pg_sleep(60)");
  EXPECT_EQ(s(sc.doc->GetWaitEvent()),
            db->value("SELECT sess_wait_event FROM \"k$sess\".get_session_data(" + id + ")"));
  EXPECT_EQ(Screen::text(sc.info(), IDC_SD_SESSIONID), id);
  EXPECT_EQ(Screen::text(sc.info(), IDC_SD_PROGRAM), "k_sd_sleep");
  // Figures the server does not keep per session show 0.
  EXPECT_EQ(Screen::text(sc.activity(), IDC_SD_COMMITS), "0");

  // The current statement's double click asks for the SQL window.
  sc.info()->m_editSql.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(rapp().requests.size(), 1u);
  const Request &r = rapp().requests[0];
  EXPECT_EQ(r.kind, "CSqlWindowActivator");
  EXPECT_EQ(r.statement, "SELECT pg_sleep(60)");
  std::string parser = db->value("SELECT \"k$sess\".currSQLparsusr(" + id + ")");
  EXPECT_EQ(r.explainAs, parser.empty() ? pg.user : parser);
  EXPECT_EQ(r.address, "");
  EXPECT_EQ(r.hash, 0.0);

  // A client machine "<NONE>" does nothing; another asks for "Choose a PC".
  CSqlNetView *net = sc.sqlnet();
  rapp().requests.clear();
  net->m_strMachine = "<NONE>";
  net->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_MACHINE, LBN_DBLCLK), LPARAM(net->m_listMachine.m_hWnd));
  EXPECT_TRUE(rapp().requests.empty());
  net->m_strMachine = "WKS7";
  net->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_MACHINE, LBN_DBLCLK), LPARAM(net->m_listMachine.m_hWnd));
  ASSERT_EQ(rapp().requests.size(), 1u);
  EXPECT_EQ(rapp().requests[0].kind, "CPcViewActivator");
  EXPECT_EQ(rapp().requests[0].machine, "WKS7");
}

TEST_F(LiveTest, CpuSecondsGrowWhileTheChildBurns) {
  PsqlChild child(db->env(), "k_sd_burn", "SELECT count(*) FROM (SELECT generate_series(1, 2000000000)) s");
  int pid = backend("k_sd_burn");
  ASSERT_GT(pid, 0);
  Screen sc(overview, UINT(pid));
  ASSERT_TRUE(sc.setResult);
  double first = sc.doc->GetCpuUsed();
  kuser::pumpMessages(1500);
  ASSERT_TRUE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_GT(sc.doc->GetCpuUsed(), first);
  EXPECT_NE(Screen::text(sc.info(), IDC_SD_CPU), "0.0");
}

TEST_F(LiveTest, ABlockedSessionLeadsToItsHolder) {
  db->value("CREATE TABLE IF NOT EXISTS public.k_sd_locked (n int)");
  db->value("GRANT ALL ON public.k_sd_locked TO " + pg.user);
  PsqlChild holder(db->env(), "k_sd_holder",
                   "BEGIN; LOCK TABLE public.k_sd_locked IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(60);");
  int a = backend("k_sd_holder");
  ASSERT_GT(a, 0);
  zdtest::waitFor([&] {
    return db->value("SELECT count(*) FROM pg_locks WHERE pid = " + std::to_string(a) + " AND mode = 'AccessExclusiveLock'") != "0";
  });
  PsqlChild blocked(db->env(), "k_sd_blocked", "SELECT * FROM public.k_sd_locked");
  int b = backend("k_sd_blocked");
  ASSERT_GT(b, 0);
  zdtest::waitFor([&] { return activity(b, "wait_event_type") == "Lock"; });
  Screen sc(overview, UINT(b));
  ASSERT_TRUE(sc.setResult);
  EXPECT_EQ(Screen::text(sc.contention(), IDC_SD_LOCKSID), std::to_string(a));
  EXPECT_EQ(Screen::text(sc.contention(), IDC_SD_OBJECT), "public.k_sd_locked");
  CContentionView *c = sc.contention();
  c->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_LOCKSID, LBN_DBLCLK), LPARAM(c->m_listLockSid.m_hWnd));
  ASSERT_EQ(rapp().requests.size(), 1u);
  EXPECT_EQ(rapp().requests[0].kind, "CSessionDetailActivator");
  EXPECT_EQ(rapp().requests[0].sid, UINT(a));
  // The latch holder is "<none>": nothing.
  rapp().requests.clear();
  EXPECT_EQ(Screen::text(c, IDC_SD_LATCHSID), "<none>");
  c->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_LATCHSID, LBN_DBLCLK), LPARAM(c->m_listLatchSid.m_hWnd));
  EXPECT_TRUE(rapp().requests.empty());

  // The holder's lock list: the session's locks as pg_locks has them.
  Screen holderScreen(overview, UINT(a));
  ASSERT_TRUE(holderScreen.setResult);
  CStandardDialogView *locks = openedList(&CSessionDetailDocument::DoActivityLocks, static_cast<CSessionDetailDocument *>(holderScreen.doc));
  ASSERT_NE(locks, nullptr);
  EXPECT_STREQ(locks->GetRuntimeClass()->m_lpszClassName, "CViewLockList");
  EXPECT_NE(dynamic_cast<CInstSDDlgView *>(locks), nullptr);
  EXPECT_FALSE(locks->m_bFilters);
  std::string count = db->value("SELECT count(*) FROM pg_locks WHERE pid = " + std::to_string(a));
  EXPECT_EQ(std::to_string(locks->m_list.GetItemCount()), count);
  for (int r = 0; r < locks->m_list.GetItemCount(); ++r) EXPECT_EQ(cell(locks, r, 0), std::to_string(a)) << r;
  // The overview's own lock list is the instance screens' class, with its filters.
  CStandardDialogView *instance = openedList(&COracleInstanceDocument::DoActivityLocks,
                                             static_cast<COracleInstanceDocument *>(overview));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(dynamic_cast<CInstSDDlgView *>(instance), nullptr);
  EXPECT_TRUE(instance->m_bFilters);
}

TEST_F(LiveTest, KillNoSendsNothingYesEndsTheBackend) {
  PsqlChild child(db->env(), "k_sd_victim", "SELECT pg_sleep(60)");
  int pid = backend("k_sd_victim");
  ASSERT_GT(pid, 0);
  Screen sc(overview, UINT(pid));
  ASSERT_TRUE(sc.setResult);
  CSessionStatusView *st = sc.status();
  st->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_KILL, BN_CLICKED), 0);
  kuser::pumpMessages(200);
  EXPECT_EQ(backendOf(*db, "k_sd_victim"), pid);
  EXPECT_FALSE(sc.doc->IsKilled());
  answer = [](const std::string &, UINT type) { return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK; };
  boxes.clear();
  st->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_KILL, BN_CLICKED), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Session killed successfully!\n");
  EXPECT_TRUE(zdtest::waitFor([&] { return backendOf(*db, "k_sd_victim") == 0; }));
  EXPECT_TRUE(sc.doc->IsKilled());
  std::string title = s(sc.doc->GetTitle());
  EXPECT_EQ(title.substr(title.size() - 9), " (Killed)");
  EXPECT_FALSE(sc.doc->IsConnected());
  size_t mark = dbwtest::logMark();
  EXPECT_FALSE(sc.doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(dbwtest::logSince(mark).find("Failed to refresh"), std::string::npos);
  // The getters still answer the last snapshot.
  EXPECT_EQ(s(sc.doc->GetProgram()), "k_sd_victim");
}

TEST_F(LiveTest, SegmentSynonymAndWaitLists) {
  const std::string role = "k_sd_owner";
  zdtest::psqlAdmin(db->env(), "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" + role +
                                   "') THEN CREATE ROLE " + role + " LOGIN PASSWORD 'owner'; END IF; END $$; "
                                   "GRANT CONNECT ON DATABASE " + std::string(kDbName) + " TO " + role + "; "
                                   "CREATE SCHEMA IF NOT EXISTS " + role + " AUTHORIZATION " + role + "; "
                                   "CREATE TABLE IF NOT EXISTS " + role + ".k_sd_seg AS SELECT generate_series(1, 5000) n;");
  PsqlChild child(db->env(), "k_sd_owner_app", "SELECT pg_sleep(60)", role, "owner");
  int pid = backend("k_sd_owner_app");
  ASSERT_GT(pid, 0);
  Screen sc(overview, UINT(pid));
  ASSERT_TRUE(sc.setResult);
  ASSERT_EQ(s(sc.doc->GetUserName()), role);

  CStandardDialogView *seg = openedList(&CSessionDetailDocument::DoObjectSegmentList, static_cast<CSessionDetailDocument *>(sc.doc));
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(s(seg->m_strViewName), "Segment List Details");
  bool found = false;
  for (int r = 0; r < seg->m_list.GetItemCount(); ++r) {
    EXPECT_EQ(cell(seg, r, 0), role) << r;
    if (cell(seg, r, 1) == "k_sd_seg") {
      found = true;
      std::string kb = db->value("SELECT pg_total_relation_size('" + role + ".k_sd_seg') / 1024");
      EXPECT_EQ(cell(seg, r, 4), kb);
    }
  }
  EXPECT_TRUE(found);

  size_t mark = dbwtest::logMark();
  CStandardDialogView *syn = openedList(&CSessionDetailDocument::DoObjectSynonymList, static_cast<CSessionDetailDocument *>(sc.doc));
  ASSERT_NE(syn, nullptr);
  EXPECT_EQ(syn->m_list.GetItemCount(), 0);
  EXPECT_EQ(dbwtest::logSince(mark).find("Could not get Database Context"), std::string::npos);

  // Delta Mode greyed in the first lists, working in the wait list.
  struct State : CCmdUI {
    BOOL enabled = -1;
    void Enable(BOOL on) override { enabled = on; }
  };
  for (CStandardDialogView *v : {seg, syn}) {
    State ui;
    ui.m_nID = ID_STDDLG_DELTA_MODE;
    ui.DoUpdate(v, FALSE);
    EXPECT_EQ(ui.enabled, FALSE);
  }
  mark = dbwtest::logMark();
  auto *wait = dynamic_cast<CViewSessionWait *>(openedList(&CSessionDetailDocument::DoSessionWaitList, static_cast<CSessionDetailDocument *>(sc.doc)));
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(dbwtest::countOf(dbwtest::logSince(mark), "OnEventsRefresh()"), 1);
  State ui;
  ui.m_nID = ID_STDDLG_DELTA_MODE;
  ui.DoUpdate(wait, FALSE);
  EXPECT_EQ(ui.enabled, TRUE);
  ASSERT_GT(wait->m_list.GetItemCount(), 0);
  // Timer refreshes pass only once Auto is on; each that passes posts one event.
  auto *listDoc = static_cast<CKDVISDDocument *>(wait->GetDocument());
  overview->SetAutoRefresh(1);
  mark = dbwtest::logMark();
  sc.doc->OnUpdateTime(CTimeSpan(0));
  EXPECT_EQ(dbwtest::countOf(dbwtest::logSince(mark), "OnEventsRefresh()"), 0);
  wait->SendMessage(WM_COMMAND, IDC_STDBAR_AUTOREFRESH);
  EXPECT_EQ(listDoc->m_bListAutoRefresh, 1);
  // In delta mode an event without new waits shows an average of "0".
  wait->SendMessage(WM_COMMAND, ID_STDDLG_DELTA);
  mark = dbwtest::logMark();
  sc.doc->OnUpdateTime(CTimeSpan(0));
  EXPECT_EQ(dbwtest::countOf(dbwtest::logSince(mark), "OnEventsRefresh()"), 1);
  ASSERT_GT(wait->m_list.GetItemCount(), 0);
  for (int r = 0; r < wait->m_list.GetItemCount(); ++r)
    if (cell(wait, r, 1) == "0") EXPECT_EQ(cell(wait, r, 4), "0") << r;
}

TEST_F(LiveTest, OpenCursorsPopUp) {
  PsqlChild child(db->env(), "k_sd_cursor", "SELECT pg_sleep(60) /* a statement wide enough to need scrolling sideways in "
                                     "the pop-up list of open cursors */");
  int pid = backend("k_sd_cursor");
  ASSERT_GT(pid, 0);
  Screen sc(overview, UINT(pid));
  ASSERT_TRUE(sc.setResult);
  CSessionActivityView *act = sc.activity();
  CRect field;
  act->m_listOpenCursors.GetWindowRect(&field);
  auto open = [&]() -> COpenCursorsDialog * {
    act->m_listOpenCursors.SetCurSel(0);
    act->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_OPENCUR, LBN_SELCHANGE), LPARAM(act->m_listOpenCursors.m_hWnd));
    EXPECT_EQ(act->m_listOpenCursors.GetCurSel(), LB_ERR);
    HWND w = ::GetActiveWindow();
    return dynamic_cast<COpenCursorsDialog *>(CWnd::FromHandlePermanent(w));
  };
  COpenCursorsDialog *popup = open();
  ASSERT_NE(popup, nullptr);
  CRect r;
  popup->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), field.Width() + 250);
  EXPECT_EQ(r.Height(), field.Height() + 150);
  EXPECT_EQ(popup->GetStyle() & (WS_CAPTION | WS_THICKFRAME), DWORD(WS_THICKFRAME));
  ASSERT_EQ(popup->m_list.GetCount(), 1);
  CString line;
  popup->m_list.GetText(0, line);
  EXPECT_EQ(s(line), s(popup->m_cursors.data()[0]->sqlcmd()));
  EXPECT_NE(s(line).find("pg_sleep"), std::string::npos);
  EXPECT_GT(popup->m_list.SendMessage(LB_GETHORIZONTALEXTENT), r.Width());
  CString tip;
  popup->m_toolTip.GetText(tip, &popup->m_list);
  EXPECT_EQ(s(tip), "Goto SQL Window to analyze and explain SQL");
  std::string address = s(OpenCursorAddress(*popup->m_cursors.data()[0]));
  double hash = popup->m_cursors.data()[0]->sqlhash();
  // A double click asks for the SQL window with that record and closes the pop-up.
  HWND hPopup = popup->m_hWnd;
  popup->m_list.SetCurSel(0);
  popup->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_OPENCUR, LBN_DBLCLK), LPARAM(popup->m_list.m_hWnd));
  kuser::pumpMessages(50);
  EXPECT_FALSE(::IsWindow(hPopup));
  ASSERT_EQ(rapp().requests.size(), 1u);
  EXPECT_EQ(rapp().requests[0].kind, "CSqlWindowActivator");
  EXPECT_EQ(rapp().requests[0].statement, s(line));
  EXPECT_EQ(rapp().requests[0].address, address);
  EXPECT_EQ(rapp().requests[0].hash, hash);

  // A click elsewhere only closes it.
  popup = open();
  ASSERT_NE(popup, nullptr);
  hPopup = popup->m_hWnd;
  rapp().requests.clear();
  main->SetActiveWindow();
  kuser::pumpMessages(50);
  EXPECT_FALSE(::IsWindow(hPopup));
  EXPECT_TRUE(rapp().requests.empty());

  // With the cursor procedure answering no row: 50 wider and taller.
  db->value("ALTER FUNCTION \"k$sess\".open_opencurs_list(integer) RENAME TO open_opencurs_list_real");
  zdtest::psqlAdmin(db->env(), "CREATE FUNCTION \"k$sess\".open_opencurs_list(nSid integer, OUT curvar refcursor) "
                               "LANGUAGE plpgsql SECURITY DEFINER AS $f$ BEGIN OPEN curvar FOR SELECT ''::varchar, "
                               "0::float8, ''::varchar WHERE false; END $f$; GRANT EXECUTE ON FUNCTION "
                               "\"k$sess\".open_opencurs_list(integer) TO " + pg.user);
  popup = open();
  ASSERT_NE(popup, nullptr);
  popup->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), field.Width() + 50);
  EXPECT_EQ(r.Height(), field.Height() + 50);
  EXPECT_EQ(popup->m_list.GetCount(), 0);
  main->SetActiveWindow();
  kuser::pumpMessages(50);
  db->value("DROP FUNCTION \"k$sess\".open_opencurs_list(integer)");
  db->value("ALTER FUNCTION \"k$sess\".open_opencurs_list_real(integer) RENAME TO open_opencurs_list");
}

TEST_F(LiveTest, ClickableFieldsShowTheHandAndAProgramPopUpIsCut) {
  PsqlChild child(db->env(), "k_sd_a_program_name_much_wider_than_its_field_in_the_pane", "SELECT pg_sleep(60)");
  int pid = backend("k_sd_a_program_name_much_wider_than_its_field_in_the_pane");
  ASSERT_GT(pid, 0);
  Screen sc(overview, UINT(pid));
  ASSERT_TRUE(sc.setResult);
  HCURSOR hand = CRoundBitmapButton::GetAlternateHCursor();
  ASSERT_NE(hand, nullptr);
  const char kSessionTip[] = "Goto Session Detail for session performance stats";
  struct Field {
    CWnd *pane, *control;
    CToolTipCtrl &tip;
    const char *text;
  } const fields[] = {
      {sc.activity(), &sc.activity()->m_listOpenCursors, sc.activity()->m_toolTip, "See list of all open cursors"},
      {sc.info(), &sc.info()->m_editSql, sc.info()->m_toolTip, "Goto SQL Window to analyze and explain SQL"},
      {sc.sqlnet(), &sc.sqlnet()->m_listMachine, sc.sqlnet()->m_toolTip, "Goto PC Viewer to diagnose client problems"},
      {sc.contention(), &sc.contention()->m_listLockSid, sc.contention()->m_toolTip, kSessionTip},
      {sc.contention(), &sc.contention()->m_listLatchSid, sc.contention()->m_toolTip, kSessionTip}};
  for (const Field &f : fields) {
    SCOPED_TRACE(f.control->GetDlgCtrlID());
    ::SetCursor(nullptr);
    EXPECT_TRUE(f.pane->SendMessage(WM_SETCURSOR, WPARAM(f.control->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), hand);
    CString tip;
    f.tip.GetText(tip, f.control);
    EXPECT_EQ(s(tip), f.text);
  }
  // The other fields of those panes carry none.
  for (CListBox *other : {&sc.contention()->m_listObject, &sc.contention()->m_listWaitEvent}) {
    CString tip = "stale";
    sc.contention()->m_toolTip.GetText(tip, other);
    EXPECT_EQ(s(tip), "");
  }
  // Each carries its tip: one per field.
  EXPECT_EQ(sc.activity()->m_toolTip.GetToolCount(), 1);
  EXPECT_EQ(sc.info()->m_toolTip.GetToolCount(), 1);
  EXPECT_EQ(sc.sqlnet()->m_toolTip.GetToolCount(), 1);
  EXPECT_EQ(sc.contention()->m_toolTip.GetToolCount(), 2);
  ::SetCursor(nullptr);
  sc.status()->SendMessage(WM_SETCURSOR, WPARAM(sc.status()->m_editStatus.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(::GetCursor(), hand);

  // The program's full text, cut at the main window's edge.
  CSessionInfoView *info = sc.info();
  main->MoveWindow(0, 0, 500, 600);
  CRect list, mainRect;
  info->m_listProgram.GetWindowRect(&list);
  main->GetWindowRect(&mainRect);
  const int limit = mainRect.right - (GetSystemMetrics(SM_CXVSCROLL) + 7);
  ASSERT_GT(list.right, limit);
  info->m_listProgram.SetCurSel(0);
  info->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_PROGRAM, LBN_SELCHANGE), LPARAM(info->m_listProgram.m_hWnd));
  auto *full = dynamic_cast<CEditFullDialog *>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  ASSERT_NE(full, nullptr);
  CRect r;
  full->GetWindowRect(&r);
  EXPECT_EQ(r.right, limit);
  EXPECT_EQ(s(full->m_strText), "k_sd_a_program_name_much_wider_than_its_field_in_the_pane");
  main->SetActiveWindow();
  kuser::pumpMessages(20);
}

}  // namespace

CRecordingApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
