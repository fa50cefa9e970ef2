// The SQL area against the fixture's server: the thresholds through the
// "Query Filtering" dialog and the registry to the server call, the live
// list of a statement a child ran, loading a row into the SQL window, and
// the cursor users list with its jump to session detail.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "dlgkitres.h"
#include "pg_listproc.h"
#include "sqlwatch_fixture.h"

using namespace sqlwtest;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

const char kAreaColumns[] =
    "diskrds float8, drx float8, bufgets float8, bgx float8, sorts float8, execs float8, parses float8, "
    "mem float8, users float8, addr varchar, hash float8, cmd varchar, nrows float8, usr varchar";
const char kUserColumns[] = "sid float8, serial float8, usr varchar, active varchar";
const char kFilters[] = "Software\\Orvane\\K\\Query Filters";

// Runs `script` on the dialog captioned `caption` once it shows, from a
// timer of the modal loop that `open` starts; whether it showed.
bool withDialog(const char *caption, const std::function<void(HWND)> &script, const std::function<void()> &open) {
  static const char *s_caption;
  static const std::function<void(HWND)> *s_script;
  static bool s_seen;
  s_caption = caption, s_script = &script, s_seen = false;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dlg = ::FindWindowA(nullptr, s_caption);
    if (!dlg || s_seen) return;
    ::KillTimer(nullptr, id);
    s_seen = true;
    (*s_script)(dlg);
  });
  open();
  ::KillTimer(nullptr, timer);
  return s_seen;
}

// Records what a command's update handlers set.
class CStateUI : public CCmdUI {
 public:
  int enabled = -1, checked = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  void SetCheck(int check) override { checked = check; }
};

void click(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
std::string itemText(HWND dlg, int id) {
  char text[64] = "";
  ::GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

std::string columnText(CListCtrl &list, int c) {
  char text[128] = "";
  LVCOLUMN col{};
  col.mask = LVCF_TEXT;
  col.pszText = text;
  col.cchTextMax = sizeof text;
  list.GetColumn(c, &col);
  return text;
}

void notify(CWnd &view, CWnd &list, UINT code) {
  NMHDR hdr{list.m_hWnd, UINT_PTR(list.GetDlgCtrlID()), code};
  view.SendMessage(WM_NOTIFY, WPARAM(hdr.idFrom), LPARAM(&hdr));
}

class SqlAreaPg : public SqlScreenTest {
 protected:
  static void SetUpTestSuite() { listSuiteSetUp(); }
  void SetUp() override {
    SqlScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ktest::deleteTree(HKEY_CURRENT_USER, kFilters);
  }
  void TearDown() override {
    closeLists();
    SqlScreenTest::TearDown();
  }
  void closeLists() {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    while (t) {
      POSITION pos = t->GetFirstDocPosition();
      if (!pos) break;
      t->GetNextDoc(pos)->OnCloseDocument();
    }
  }
  CSqlAreaDocument *area() { return page<CSqlAreaDocument>(RUNTIME_CLASS(CSqlAreaDocument)); }
  Screen showArea(CSqlAreaDocument *doc) { return show(doc, RUNTIME_CLASS(CSqlAreaSplitterWnd)); }
  CSqlAreaView *areaPane(const Screen &s) { return dynamic_cast<CSqlAreaView *>(s.splitter->GetPane(0, 0)); }
  CFormViewSplitterWnd *windowPart(const Screen &s) {
    return dynamic_cast<CFormViewSplitterWnd *>(s.splitter->GetPane(1, 0));
  }
  // The only cursor users list open.
  CViewCursorUsers *usersList() {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    POSITION pos = t ? t->GetFirstDocPosition() : nullptr;
    CDocument *doc = pos ? t->GetNextDoc(pos) : nullptr;
    POSITION v = doc ? doc->GetFirstViewPosition() : nullptr;
    return v ? dynamic_cast<CViewCursorUsers *>(doc->GetNextView(v)) : nullptr;
  }
  static void storeAll(int first) {
    CKWritableKeyRing ring;
    ring.WriteDiskReads(first);
    ring.WriteDiskReadsExec(2.5);
    ring.WriteBufferGets(3);
    ring.WriteBufferGetsExec(4);
    ring.WriteSorts(10);
    ring.WriteExecutions(6);
    ring.WriteParses(7);
    ring.WriteMemoryKB(8);
    ring.WriteUsersOpening(9);
    ring.WriteRowsProcessed(11);
  }
  // A row of the replaced list: address, hash, statement, user.
  static std::vector<std::string> areaRow(const char *addr, const char *hash, const char *cmd) {
    return {"1", "2", "3", "4", "5", "6", "7", "8", "9", std::string("'") + addr + "'", hash,
            std::string("'") + cmd + "'", "11", "'scott'"};
  }
};

TEST_F(SqlAreaPg, ThresholdsReachTheServerCall) {
  zdtest::ReplacedListProc list(db->env(), "\"k$cvar\".open_sqlarea_list", kAreaColumns);
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_TRUE(list.setRows({areaRow("00000000000000A1", "10", "select 1"), areaRow("00000000000000A2", "10", "select 2")}));

  // Nothing stored: the dialog opens; Cancel gives FALSE and no call.
  CSqlAreaDocument *doc = area();
  BOOL first = TRUE;
  EXPECT_TRUE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDCANCEL); },
                         [&] { first = doc->DoFirstQuery(); }));
  EXPECT_FALSE(first);
  EXPECT_TRUE(list.calls().empty());
  // OK with all fields 0 lists everything.
  Screen s = showArea(doc);
  CSqlAreaView *pane = areaPane(s);
  ASSERT_NE(pane, nullptr);
  std::string shown;
  EXPECT_TRUE(withDialog("Query Filtering",
                         [&](HWND dlg) {
                           shown = itemText(dlg, IDC_QBE_SORTS) + itemText(dlg, IDC_QBE_DISKREADS_EXEC);
                           click(dlg, IDOK);
                         },
                         [&] { first = doc->DoFirstQuery(); }));
  EXPECT_TRUE(first);
  EXPECT_EQ(shown, "00");
  EXPECT_EQ(list.calls(), std::vector<std::string>{"0, 0, 0, 0, 0, 0, 0, 0, 0, 0"});
  EXPECT_EQ(pane->m_list.GetItemCount(), 2);
  EXPECT_EQ(columnText(pane->m_list, 4), "Sorts");
  EXPECT_EQ(str(pane->m_list.GetItemText(1, 12)), "00000000000000A2");
  EXPECT_EQ(str(pane->m_list.GetItemText(1, 11)), "scott");
  EXPECT_EQ(str(pane->m_list.GetItemText(1, 4)), "5");

  // Stored values: each reaches its own argument, and the headings show them.
  storeAll(1);
  CSqlAreaDocument *stored = area();
  Screen t = showArea(stored);
  EXPECT_FALSE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDCANCEL); },
                          [&] { first = stored->DoFirstQuery(); }));
  EXPECT_TRUE(first);
  ASSERT_EQ(list.calls().size(), 2u);
  EXPECT_EQ(list.calls()[1], "1, 2.5, 3, 4, 10, 6, 7, 8, 9, 11");
  CSqlAreaView *storedPane = areaPane(t);
  const char *headings[10] = {"Disk Reads >= 1",    "Disk Reads/Exec >= 2.50", "Buffer Gets >= 3",
                              "Buffer Gets/Exec >= 4.00", "Sorts >= 10",        "Executions >= 6",
                              "Parse Calls >= 7",   "Memory KBytes >= 8.00",   "Users Opening >= 9",
                              "Rows Proc >= 11"};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(columnText(storedPane->m_list, c), headings[c]);
  EXPECT_EQ(columnText(storedPane->m_list, 11), "Parse User");

  // A stored 2.5 shows as "2" and is 2 after OK; Save writes the registry
  // while the list keeps its thresholds until OK.
  EXPECT_TRUE(withDialog("Query Filtering",
                         [&](HWND dlg) {
                           shown = itemText(dlg, IDC_QBE_DISKREADS_EXEC);
                           ::SetDlgItemTextA(dlg, IDC_QBE_SORTS, "12");
                           click(dlg, IDC_QBE_SAVE);
                           click(dlg, IDCANCEL);
                         },
                         [&] { first = stored->DoQueryFilter(); }));
  EXPECT_FALSE(first);
  EXPECT_EQ(shown, "2");
  EXPECT_EQ(CKReadOnlyKeyRing().GetSorts(0), 12);
  EXPECT_EQ(CKReadOnlyKeyRing().GetDiskReadsExec(0), 2.0);
  EXPECT_EQ(stored->m_nSorts, 10);
  EXPECT_EQ(stored->m_dDiskReadsExec, 2.5);
  EXPECT_TRUE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDOK); },
                         [&] { stored->OnCmdMsg(IDC_SQLA_FILTERS, CN_COMMAND, nullptr, nullptr); }));
  EXPECT_EQ(stored->m_dDiskReadsExec, 2.0);
  ASSERT_EQ(list.calls().size(), 3u);
  EXPECT_EQ(list.calls()[2], "1, 2, 3, 4, 10, 6, 7, 8, 9, 11");
  EXPECT_EQ(columnText(storedPane->m_list, 1), "Disk Reads/Exec >= 2.00");

  // The server found none: a first record without an address leaves the
  // list empty, and no row to load.
  storedPane->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  notify(*storedPane, storedPane->m_list, NM_CLICK);
  EXPECT_EQ(storedPane->m_nSelected, 1);
  EXPECT_TRUE(storedPane->m_btnSqlWindow.IsWindowEnabled());
  ASSERT_TRUE(list.setRows({areaRow("", "0", "")}));
  EXPECT_TRUE(stored->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(storedPane->m_list.GetItemCount(), 0);
  EXPECT_EQ(storedPane->m_nSelected, -1);
  EXPECT_FALSE(storedPane->m_btnSqlWindow.IsWindowEnabled());
  EXPECT_FALSE(storedPane->m_btnCursorUsers.IsWindowEnabled());

  // Outside an instance's folder: no refresh and no container.
  auto *alone = static_cast<CSqlAreaDocument *>(RUNTIME_CLASS(CSqlAreaDocument)->CreateObject());
  EXPECT_FALSE(alone->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(alone->GetDataSQA(), nullptr);
  EXPECT_FALSE(alone->IsConnected());
  EXPECT_EQ(str(alone->GetTypeString()), "SQL Area");
  delete alone;
}


// A statement an administrator's child session ran: its address (16 hex
// digits of the query id) and hash (the user's id) as the SQL area gives them.
struct Shared {
  std::string addr, hash, text;
};

class SqlAreaLivePg : public SqlAreaPg {
 protected:
  void SetUp() override {
    SqlAreaPg::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string out;
    ASSERT_EQ(zdtest::psqlAdmin(db->env(),
                                "CREATE TABLE IF NOT EXISTS sqla_t (id int); TRUNCATE sqla_t; "
                                "INSERT INTO sqla_t SELECT generate_series(1, 20)",
                                &out),
              0)
        << out;
  }
  std::unique_ptr<zdtest::PsqlSession> child(const char *app) {
    return std::make_unique<zdtest::PsqlSession>(db->env(), pg.adminUser, pg.adminPassword, app);
  }
  Shared shared(const std::string &like) {
    std::string key = " FROM pg_stat_statements WHERE query LIKE '" + like +
                      "%' AND dbid = (SELECT oid FROM pg_database WHERE datname = current_database()) AND userid = "
                      "(SELECT oid FROM pg_roles WHERE rolname = current_user)";
    Shared s;
    std::string qid = admin("SELECT queryid" + key);
    if (qid.empty()) return s;
    s.addr = admin("SELECT upper(lpad(to_hex(" + qid + "::bigint), 16, '0'))");
    s.hash = admin("SELECT userid" + key);
    s.text = admin("SELECT query" + key);
    return s;
  }
  int rowOf(CSqlAreaView *pane, const std::string &addr) {
    for (int i = 0; i < pane->m_list.GetItemCount(); ++i)
      if (str(pane->m_list.GetItemText(i, 12)) == addr) return i;
    return -1;
  }
};

TEST_F(SqlAreaLivePg, ListedLoadedAndItsCursorUsers) {
  auto a = child("sqla_child");
  std::string pid = a->query("SELECT 'pid:' || pg_backend_pid();").substr(4);
  const std::string five = "SELECT count(*) AS sqla_five FROM sqla_t WHERE id > 3;";
  ASSERT_EQ(a->query(five), "17");
  Shared st = shared("SELECT count(*) AS sqla_five FROM sqla_t");
  ASSERT_FALSE(st.addr.empty());
  // Counted from 0 again (the server's statistics outlive the test), then run five times.
  admin("SELECT pg_stat_statements_reset(" + st.hash + ", (SELECT oid FROM pg_database WHERE datname = "
        "current_database()), ('x' || '" + st.addr + "')::bit(64)::bigint)");
  for (int i = 0; i < 5; ++i) ASSERT_EQ(a->query(five), "17");

  CKWritableKeyRing().WriteExecutions(5);
  CSqlAreaDocument *doc = area();
  Screen s = showArea(doc);
  CSqlAreaView *pane = areaPane(s);
  ASSERT_TRUE(doc->DoFirstQuery());
  int row = rowOf(pane, st.addr);
  ASSERT_GE(row, 0) << st.addr;
  EXPECT_EQ(columnText(pane->m_list, 5), "Executions >= 5");
  EXPECT_EQ(str(pane->m_list.GetItemText(row, 10)), "SELECT count(*) AS sqla_five F");
  EXPECT_EQ(str(pane->m_list.GetItemText(row, 11)), pg.adminUser);
  EXPECT_EQ(str(pane->m_list.GetItemText(row, 13)), st.hash);
  EXPECT_EQ(str(pane->m_list.GetItemText(row, 5)), "5");
  doc->m_nExecutions = 6;
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(rowOf(pane, st.addr), -1);
  doc->m_nExecutions = 5;
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  row = rowOf(pane, st.addr);
  ASSERT_GE(row, 0);

  // A click and SQL Window load the full text and parse user.
  pane->m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  notify(*pane, pane->m_list, NM_CLICK);
  EXPECT_EQ(pane->m_nSelected, row);
  EXPECT_TRUE(has(log(), "OnClickListSqlArea")) << log();
  EXPECT_TRUE(pane->m_btnSqlWindow.IsWindowEnabled());
  pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SQLA_SQLWINDOW, BN_CLICKED), LPARAM(pane->m_btnSqlWindow.m_hWnd));
  EXPECT_EQ(str(doc->GetSqlStatement()), st.text);
  EXPECT_EQ(std::string(doc->GetExplainAsUser()), pg.adminUser);
  EXPECT_EQ(std::string(doc->GetSqlAddr()), st.addr);
  CSqlStatementView *statement = statementPane(windowPart(s));
  ASSERT_NE(statement, nullptr);
  CString typed;
  statement->m_editStatement.GetWindowText(typed);
  EXPECT_EQ(str(typed), st.text);
  EXPECT_EQ(statement->m_comboUser.GetCount(), 1);
  EXPECT_EQ(statement->m_bExplainAs, 1);
  EXPECT_TRUE(statement->m_checkExplainAs.IsWindowEnabled());

  // A double click shows the plan pane first.
  doc->SetSqlStatement("select 1");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  EXPECT_NE(resultPane(windowPart(s)), nullptr);
  notify(*pane, pane->m_list, NM_DBLCLK);
  EXPECT_NE(treePane(windowPart(s)), nullptr);
  EXPECT_EQ(str(doc->GetSqlStatement()), st.text);
  // Show All of the plan pane is the tree's, not the filter's.
  CExplainPlanTreeView *tree = treePane(windowPart(s));
  EXPECT_FALSE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDCANCEL); }, [&] {
    tree->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_XPL_SHOWALL, BN_CLICKED), LPARAM(tree->m_btnShowAll.m_hWnd));
    kuser::pumpMessages(100);
  }));

  // Cursor users: the child, as pg_stat_activity gives it.
  pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SQLA_CURSORUSERS, BN_CLICKED), LPARAM(pane->m_btnCursorUsers.m_hWnd));
  EXPECT_EQ(str(doc->GetSQLAAddr()), st.addr);
  EXPECT_EQ(doc->GetSQLAHash(), std::stod(st.hash));
  EXPECT_EQ(app().lastListRequest.view, RUNTIME_CLASS(CViewCursorUsers));
  EXPECT_EQ(app().lastListRequest.doc, RUNTIME_CLASS(CKDVSQLAreaDoc));
  EXPECT_EQ(app().lastListRequest.folder, doc);
  CViewCursorUsers *users = usersList();
  ASSERT_NE(users, nullptr);
  kuser::pumpMessages(20);
  ASSERT_EQ(users->m_list.GetItemCount(), 1);
  EXPECT_EQ(str(users->m_list.GetItemText(0, 0)), pid);
  EXPECT_EQ(str(users->m_list.GetItemText(0, 1)), pg.adminUser);
  EXPECT_EQ(str(users->m_list.GetItemText(0, 2)), "FALSE");
  EXPECT_EQ(str(users->m_list.GetItemText(0, 3)),
            admin("SELECT \"k$instat\".serial_of(backend_start)::bigint FROM pg_stat_activity WHERE pid = " + pid));
  EXPECT_EQ(str(users->m_strViewName), "Cursor Users List");
  CFrameWnd *frame = users->GetParentFrame();
  users->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  users->OnClickListCtrl();
  ASSERT_EQ(app().m_activations.size(), 1u);
  auto *jump = dynamic_cast<CSessionDetailActivator *>(app().m_activations[0].what);
  EXPECT_EQ(app().m_activations[0].runtimeClass, CString("CSessionDetailActivator"));
  (void)jump;
  kuser::pumpMessages(20);
  EXPECT_FALSE(AfxIsLiveObject(frame));

  // A refresh that removes the selected row disables SQL Window and Cursor Users.
  pane->m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  notify(*pane, pane->m_list, NM_CLICK);
  doc->m_nExecutions = 1000000;
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(pane->m_list.GetItemCount(), 0);
  EXPECT_FALSE(pane->m_btnSqlWindow.IsWindowEnabled());
  EXPECT_FALSE(pane->m_btnCursorUsers.IsWindowEnabled());

  // A failing server call empties the list; the kind's Alert is the only line.
  doc->m_nExecutions = 5;
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_GT(pane->m_list.GetItemCount(), 0);
  const std::string fn = "\"k$cvar\".open_sqlarea_list(integer, float8, integer, float8, integer, integer, integer, "
                         "float8, integer, integer)";
  ASSERT_EQ(zdtest::psqlAdmin(db->env(), "REVOKE EXECUTE ON FUNCTION " + fn + " FROM PUBLIC, \"" + pg.user + "\""), 0);
  size_t mark = logMark();
  EXPECT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  // Only this process's lines: a child program of another test may log into the same file meanwhile.
  std::string lines;
  {
    std::istringstream all(logSince(mark));
    const std::string own = " p" + std::to_string(getpid()) + " ";
    for (std::string line; std::getline(all, line);)
      if (line.find(own) != std::string::npos) lines += line + "\n";
  }
  zdtest::psqlAdmin(db->env(), "GRANT EXECUTE ON FUNCTION " + fn + " TO \"" + pg.user + "\"");
  EXPECT_EQ(pane->m_list.GetItemCount(), 0);
  // Beside the connection's own trace: one Alert of the kind, nothing of the screen.
  EXPECT_EQ(countOf(lines, "Alert: "), 1) << lines;
  EXPECT_EQ(countOf(lines, "CKZdContextDataSqlArea"), 1) << lines;
  EXPECT_EQ(countOf(lines, "Error: ") + countOf(lines, "Exception: ") + countOf(lines, "Event: "), 0) << lines;
  EXPECT_FALSE(has(lines, "DOC_SQLA")) << lines;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SqlAreaLivePg, AHandedOverStatementListsItsUsersOnce) {
  auto a = child("sqla_one"), b = child("sqla_two");
  for (auto *c : {a.get(), b.get()}) ASSERT_EQ(c->query("SELECT count(*) AS sqla_two FROM sqla_t WHERE id < 5;"), "4");
  Shared st = shared("SELECT count(*) AS sqla_two FROM sqla_t");
  ASSERT_FALSE(st.addr.empty());
  CSqlWindowDocument *doc = window();
  Screen s = showWindow(doc);
  CSqlStatementView *pane = statementPane(s.splitter);
  doc->SetSqlStatement(st.text.c_str());
  doc->SetExplainAsUser("");
  doc->SetSqlHashAddr(std::stod(st.hash), st.addr.c_str());
  doc->UpdateAllViews(nullptr, 10, nullptr);
  ASSERT_EQ(pane->m_comboUser.GetCount(), 1);
  CString user;
  pane->m_comboUser.GetLBText(0, user);
  EXPECT_EQ(str(user), pg.adminUser);
  EXPECT_EQ(str(pane->m_strExplainAsUser), pg.adminUser);
  EXPECT_EQ(pane->m_checkExplainAs.GetCheck(), 1);
  EXPECT_TRUE(pane->m_checkExplainAs.IsWindowEnabled());
  // Without a hash only the explain-as user.
  doc->SetExplainAsUser("SCOTT");
  doc->SetSqlHashAddr(0, st.addr.c_str());
  doc->UpdateAllViews(nullptr, 10, nullptr);
  ASSERT_EQ(pane->m_comboUser.GetCount(), 1);
  pane->m_comboUser.GetLBText(0, user);
  EXPECT_EQ(str(user), "SCOTT");
}

TEST_F(SqlAreaPg, ACursorUserOfIdZeroGoesNowhere) {
  zdtest::ReplacedListProc list(db->env(), "\"k$cvar\".open_sqlarea_list", kAreaColumns);
  zdtest::ReplacedListProc users(db->env(), "\"k$cvar\".open_sql_usropens", kUserColumns);
  ASSERT_TRUE(list.ok() && users.ok()) << list.error() << users.error();
  ASSERT_TRUE(list.setRows({areaRow("00000000000000B1", "10", "select 1")}));
  ASSERT_TRUE(users.setRows({{"0", "1", "'nobody'", "'FALSE'"}}));
  storeAll(1);
  CSqlAreaDocument *doc = area();
  Screen s = showArea(doc);
  CSqlAreaView *pane = areaPane(s);
  ASSERT_TRUE(doc->DoFirstQuery());
  ASSERT_EQ(pane->m_list.GetItemCount(), 1);
  pane->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  notify(*pane, pane->m_list, NM_CLICK);
  pane->OnCursorUsers();
  EXPECT_EQ(users.calls(), std::vector<std::string>{"00000000000000B1, 10"});
  CViewCursorUsers *view = usersList();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->m_list.GetItemCount(), 1);
  view->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  size_t mark = logMark();
  view->OnClickListCtrl();
  EXPECT_TRUE(app().m_activations.empty());
  EXPECT_TRUE(has(logSince(mark), "OnClickListCtrl()")) << logSince(mark);
  EXPECT_TRUE(has(logSince(mark), ", index 0")) << logSince(mark);
  EXPECT_EQ(usersList(), view);

  // The list's modes: summation and deltas, and the auto switch.
  auto *listDoc = dynamic_cast<CKDVSQLAreaDoc *>(view->GetDocument());
  ASSERT_NE(listDoc, nullptr);
  EXPECT_EQ(str(listDoc->GetTitleString()), str(doc->GetTitleString()) + "/");
  EXPECT_EQ(view->m_bSigmaMode, !doc->GetDeltaMode());  // the SQL area's (its overview's) mode
  view->SendMessage(WM_COMMAND, ID_STDDLG_DELTA);
  EXPECT_FALSE(view->m_bSigmaMode);
  EXPECT_EQ(listDoc->GetDeltaMode(), 1);
  view->SendMessage(WM_COMMAND, ID_STDDLG_SIGMA);
  EXPECT_TRUE(view->m_bSigmaMode);
  EXPECT_EQ(listDoc->GetDeltaMode(), 0);
  CStateUI ui;
  ui.m_nID = ID_STDDLG_AUTO_REFRESH;
  ui.DoUpdate(view, FALSE);
  EXPECT_EQ(ui.enabled, 0);
  EXPECT_FALSE(listDoc->CanRefreshNow(CDocumentKZD::updateTimer));
  view->SendMessage(WM_COMMAND, ID_STDDLG_AUTO_REFRESH);
  EXPECT_EQ(listDoc->m_bListAutoRefresh, 1);
  ui.DoUpdate(view, FALSE);
  EXPECT_EQ(ui.enabled, 1);
  EXPECT_EQ(ui.checked, 0);
  EXPECT_TRUE(listDoc->CanRefreshNow(CDocumentKZD::updateTimer));
}
}  // namespace

const char *sqlwtest::programDb() { return "k_sqlw_area"; }

dbwtest::CTestApp theApp;
