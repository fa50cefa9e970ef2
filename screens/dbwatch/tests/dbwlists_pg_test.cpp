// The session and lock lists against the fixture's server, checked against
// PostgreSQL's own views read in the same test.
#include "dbwatch_fixture.h"
#include "dbwlists.h"

#include <csignal>
#include <deque>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>

#include "dlgkitres.h"
#include "kcolors.h"
#include "roundbtn.h"
#include "kgaugefixture.h"
#include "pg_listproc.h"

namespace {

using dbwtest::app;
using dbwtest::CTestOverview;

const char kDbName[] = "k_dbwatch_lists";

// A psql child running sql with its own application name; killed at the end.
class PsqlChild {
 public:
  PsqlChild(const zdtest::PgEnv &env, const std::string &appName, const std::string &sql) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("PGAPPNAME", appName.c_str(), 1);
      setenv("PGPASSWORD", env.password.c_str(), 1);
      execlp("psql", "psql", "-q", "-X", env.conninfo(env.user).c_str(), "-c", sql.c_str(), (char *)nullptr);
      _exit(127);
    }
  }
  ~PsqlChild() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// Steps run inside modal loops by a timer of the main frame: each waits for
// its window (caption, and no picker above it unless it is the picker).
struct Step {
  const char *caption;
  std::function<void(HWND)> act;
};
std::deque<Step> g_steps;
void CALLBACK stepTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_steps.empty()) return;
  HWND w = FindWindowA(nullptr, g_steps.front().caption);
  if (!w || !::IsWindowVisible(w)) return;
  if (strcmp(g_steps.front().caption, "Session List") != 0 && FindWindowA(nullptr, "Session List")) return;
  Step step = std::move(g_steps.front());
  g_steps.pop_front();
  step.act(w);
}
void clickId(HWND dlg, int id) { ::SendMessage(::GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
void selectInBox(HWND dlg, int id, int index) {
  ::SendMessage(::GetDlgItem(dlg, id), LB_SETCURSEL, index, 0);
  ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(::GetDlgItem(dlg, id)));
}
std::string boxText(HWND dlg, int id, int index) {
  char buf[256] = "";
  if (::SendMessage(::GetDlgItem(dlg, id), LB_GETTEXT, index, LPARAM(buf)) == LB_ERR) return "<none>";
  return buf;
}
std::string selectedText(HWND dlg, int id) {
  LRESULT i = ::SendMessage(::GetDlgItem(dlg, id), LB_GETCURSEL, 0, 0);
  return i == LB_ERR ? "<none>" : boxText(dlg, id, int(i));
}
CRect windowRect(HWND w) {
  CRect r;
  ::GetWindowRect(w, &r);
  return r;
}
// The picker's rows as "<id>|<user>".
std::vector<std::string> pickerRows(HWND w) {
  auto *p = dynamic_cast<dbw::CSessionListDialog *>(CWnd::FromHandlePermanent(w));
  std::vector<std::string> rows;
  for (int i = 0; p && i < p->m_list.GetItemCount(); ++i)
    rows.push_back(std::string(p->m_list.GetItemText(i, 0)) + "|" + std::string(p->m_list.GetItemText(i, 1)));
  return rows;
}
void pickRow(HWND w, int row) {
  auto *p = dynamic_cast<dbw::CSessionListDialog *>(CWnd::FromHandlePermanent(w));
  if (p && row >= 0) p->m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ::SendMessage(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

class ListsPg : public dbwtest::PgScreenTest {
 protected:
  static void SetUpTestSuite() {
    dbwtest::listSuiteSetUp();
    setenv("K_DISPLAYDEPTH", "24", 1);
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"RIDAZUZE.OCX"});  // the replay bar
    ASSERT_EQ(r.code, 0) << r.err;
  }
  CTestOverview *doc = nullptr;
  void SetUp() override {
    openDb(kDbName);
    if (IsSkipped() || HasFatalFailure()) return;
    ktest::deleteTree(HKEY_CURRENT_USER, "Software\\Orvane\\K\\Popup Dialogs");
    endChildren();
    doc = new CTestOverview;
    ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  }
  // Ends the server side of the test's children: a killed psql leaves its query running.
  void endChildren() {
    if (db) db->value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
                      "current_database() AND application_name LIKE 'klist%'");
  }
  void TearDown() override {
    endChildren();
    if (CVirtualDialogDocTemplate *t = app().m_pListTemplate)
      for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition())
        t->GetNextDoc(pos)->OnCloseDocument();
    delete doc;
    ScreenTest::TearDown();
  }
  template <class V>
  V *open(CRuntimeClass *cls) {
    CDocumentPage *page = doc->OpenDetailList(cls);
    if (!page) return nullptr;
    kuser::pumpMessages(20);
    POSITION pos = page->GetFirstViewPosition();
    return dynamic_cast<V *>(page->GetNextView(pos));
  }
  // A user refresh of the view's list document: refetch and fill.
  static void refresh(CView *v) {
    static_cast<CConnectionDocument *>(v->GetDocument())->OnViewRefreshNow();
    kuser::pumpMessages(20);
  }
  // The list row whose column 0 reads id; -1 when none.
  static int rowOf(CStandardDialogView *v, const std::string &id) {
    for (int i = 0; i < v->m_list.GetItemCount(); ++i)
      if (std::string(v->m_list.GetItemText(i, 0)) == id) return i;
    return -1;
  }
  std::string pidOf(const std::string &appName) {
    return zdtest::waitFor([&] { return !db->value("SELECT pid FROM pg_stat_activity WHERE application_name = '" +
                                                   appName + "'").empty(); })
               ? db->value("SELECT pid FROM pg_stat_activity WHERE application_name = '" + appName + "'")
               : "";
  }
};

TEST_F(ListsPg, SessionListShowsAChildBackend) {
  PsqlChild child(db->env(), "klist_sess", "SELECT pg_sleep(30)");
  std::string pid = pidOf("klist_sess");
  ASSERT_FALSE(pid.empty());
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewSessionList));
  ASSERT_NE(v, nullptr);
  int row = rowOf(v, pid);
  ASSERT_GE(row, 0);
  EXPECT_EQ(std::string(v->m_list.GetItemText(row, 1)), pg.user);
  // Connect time: " %x " and the 12-hour time of the backend's start.
  std::string start = db->value("SELECT to_char(backend_start AT TIME ZONE 'UTC', 'MM/DD/YY HH12:MI:SS AM') FROM "
                                "pg_stat_activity WHERE pid = " + pid);
  std::string shown(v->m_list.GetItemText(row, 6));
  EXPECT_EQ(shown, " " + start.substr(0, 8) + " " + start.substr(9));
  EXPECT_EQ(std::string((*v->m_table[row + 2])[6]), start.substr(0, 8) + " " + start.substr(9));
}

// Connect times the server never gives, through a replaced session list: the
// text the time conversion makes of each.
TEST_F(ListsPg, SessionListConnectTimesOfAReplacedList) {
  zdtest::ReplacedListProc proc(db->env(), "\"k$cvar\".open_session_list2",
                                "sid float8, serial float8, usr varchar, status varchar, conn_type varchar, "
                                "machine varchar, conn_time varchar");
  ASSERT_TRUE(proc.ok()) << proc.error();
  ASSERT_TRUE(proc.setRows({{"11", "1", "'u1'", "'ACTIVE'", "'DEDICATED'", "'m1'", "''"},
                            {"12", "2", "'u2'", "'INACTIVE'", "'DEDICATED'", "'m2'", "'1969:13:00'"},
                            {"13", "3", "'u3'", "'ACTIVE'", "'BACKGROUND'", "'m3'", "'1998:2:1:8:5:9'"}}))
      << proc.error();
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewSessionList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 3);
  struct Row {
    const char *id, *user, *status, *shown;
  } rows[] = {{"11", "u1", "ACTIVE", " 01/01/70 12:00:00 AM"},
              {"12", "u2", "INACTIVE", " 01/01/70 12:00:00 AM"},
              {"13", "u3", "ACTIVE", " 02/01/98 08:05:09 AM"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i].id);
    EXPECT_EQ(std::string(v->m_list.GetItemText(i, 0)), rows[i].id);
    EXPECT_EQ(std::string(v->m_list.GetItemText(i, 1)), rows[i].user);
    EXPECT_EQ(std::string(v->m_list.GetItemText(i, 3)), rows[i].status);
    EXPECT_EQ(std::string(v->m_list.GetItemText(i, 6)), rows[i].shown);
    EXPECT_EQ(std::string((*v->m_table[i + 2])[6]), std::string(rows[i].shown).substr(1));
  }
  EXPECT_EQ(proc.calls(), std::vector<std::string>{""});

  // The next refresh fetches the rows as they stand then.
  ASSERT_TRUE(proc.setRows({{"14", "4", "'u4'", "'ACTIVE'", "'DEDICATED'", "'m4'", "'2001:6:15:13:0:0'"}}));
  refresh(v);
  ASSERT_EQ(v->m_list.GetItemCount(), 1);
  EXPECT_EQ(std::string(v->m_list.GetItemText(0, 6)), " 06/15/01 01:00:00 PM");
  EXPECT_EQ(proc.calls().size(), 2u);
}

// A child burning CPU leads the hog list: its CPU the total in sigma, the
// change between the last two fetches in delta; switching shows the same
// fetch and changes only the counter columns.
TEST_F(ListsPg, HogListSigmaAndDeltaOfABurningChild) {
  PsqlChild burn(db->env(), "klist_burn", "SELECT count(*) FROM (SELECT generate_series(1, 4000000000)) s");
  std::string pid = pidOf("klist_burn");
  ASSERT_FALSE(pid.empty());
  auto num = [](const std::string &text) {
    char *end = nullptr;
    double v = strtod(text.c_str(), &end);
    if (text.empty() || *end) ADD_FAILURE() << "not a number: [" << text << "]";
    return v;
  };
  auto cpu = [&] { return num(db->value("SELECT cpu_hsecs FROM \"k$instat\".proc_usage(" + pid + ")")); };
  ASSERT_TRUE(zdtest::waitFor([&] { return cpu() >= 20; }));
  // Under an overview in delta a new window starts in delta; sigma there shows totals.
  doc->SetDeltaMode(1);
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewHogList));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_bSigmaMode, 0);
  v->SendMessage(WM_COMMAND, ID_STDDLG_SIGMA);
  EXPECT_EQ(v->m_bSigmaMode, 1);
  auto rowCells = [&] {
    std::vector<std::string> c;
    int row = rowOf(v, pid);
    for (int i = 0; row >= 0 && i < 15; ++i) c.push_back(std::string(v->m_list.GetItemText(row, i)));
    return c;
  };
  double before = cpu();
  refresh(v);
  double after = cpu();
  auto first = rowCells();
  ASSERT_EQ(first.size(), 15u);
  EXPECT_GE(num(first[7]), before);
  EXPECT_LE(num(first[7]), after);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  refresh(v);
  auto sigma = rowCells();
  ASSERT_EQ(sigma.size(), 15u);
  double grown = num(sigma[7]) - num(first[7]);
  EXPECT_GT(grown, 0);

  v->SendMessage(WM_COMMAND, ID_STDDLG_DELTA);  // the same fetch, as changes
  EXPECT_EQ(v->m_bSigmaMode, 0);
  auto delta = rowCells();
  ASSERT_EQ(delta.size(), 15u);
  EXPECT_DOUBLE_EQ(num(delta[7]), grown);
  for (int c : {0, 1, 2, 4, 5, 6, 13, 14}) EXPECT_EQ(delta[size_t(c)], sigma[size_t(c)]) << "column " << c;
  v->SendMessage(WM_COMMAND, ID_STDDLG_SIGMA);
  EXPECT_EQ(rowCells()[7], sigma[7]);  // no fetch in between

  v->SendMessage(WM_COMMAND, ID_STDDLG_DELTA);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  double last = cpu();
  refresh(v);
  double now = cpu();
  double change = num(rowCells()[7]);
  EXPECT_GE(change, last - num(sigma[7]));
  EXPECT_LE(change, now - num(sigma[7]));
  EXPECT_LT(change, now);
  // In delta the burning child leads the sessions of this database (others
  // belong to test programs running beside this one).
  std::string ours = "," + db->value("SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE datname = "
                                     "current_database()") + ",";
  int compared = 0;
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) {
    std::string id(v->m_list.GetItemText(i, 0));
    if (id == pid || ours.find("," + id + ",") == std::string::npos) continue;
    ++compared;
    EXPECT_LT(num(std::string(v->m_list.GetItemText(i, 7))), change) << id;
  }
  EXPECT_GT(compared, 0);  // the console's own session at least
}

// A child in pg_sleep shows its wait event in the session wait list.
TEST_F(ListsPg, SessionWaitListShowsASleepingChild) {
  PsqlChild child(db->env(), "klist_wait", "SELECT pg_sleep(30)");
  std::string pid = pidOf("klist_wait");
  ASSERT_FALSE(pid.empty());
  ASSERT_TRUE(zdtest::waitFor([&] {
    return db->value("SELECT wait_event FROM pg_stat_activity WHERE pid = " + pid) == "PgSleep";
  }));
  std::string event = db->value("SELECT wait_event_type || ':' || wait_event FROM pg_stat_activity WHERE pid = " + pid);
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewSessionWait));
  ASSERT_NE(v, nullptr);
  int row = rowOf(v, pid);
  ASSERT_GE(row, 0);
  EXPECT_EQ(std::string(v->m_list.GetItemText(row, 1)), pg.user);
  EXPECT_EQ(std::string(v->m_list.GetItemText(row, 2)), event);
  EXPECT_EQ(std::string(v->m_list.GetItemText(row, 4)), "WAITING");
}

// Child A holds a table exclusively, child B waits to read it: the
// contention list shows B's waiting and A's blocking lock, and neither once A
// commits.
TEST_F(ListsPg, ContentionListShowsTheWaiterAndTheBlocker) {
  db->value("CREATE TABLE IF NOT EXISTS klist_contended (a int)");
  db->value("GRANT ALL ON klist_contended TO " + pg.user);
  zdtest::PsqlSession a(db->env(), pg.user, pg.password, "klist_holder");
  ASSERT_TRUE(a.ok());
  std::string pa = a.query("BEGIN; LOCK TABLE klist_contended IN ACCESS EXCLUSIVE MODE; SELECT pg_backend_pid();");
  ASSERT_EQ(pa, pidOf("klist_holder"));
  auto b = std::make_unique<PsqlChild>(db->env(), "klist_waiter", "SELECT count(*) FROM klist_contended");
  std::string pb = pidOf("klist_waiter");
  ASSERT_FALSE(pb.empty());
  ASSERT_TRUE(zdtest::waitFor([&] {
    return db->value("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = " + pb) != "0";
  }));
  std::string waitMode = db->value("SELECT mode FROM pg_locks WHERE NOT granted AND pid = " + pb);
  auto *w = open<dbw::CViewExLockWaits>(DBW_CLASS(CViewExLockWaits));
  ASSERT_NE(w, nullptr);
  std::vector<std::string> waiting, blocking, others;
  for (int i = 0; i < w->m_list.GetItemCount(); ++i) {
    std::string id(w->m_list.GetItemText(i, 0)), object(w->m_list.GetItemText(i, 3));
    std::string held(w->m_list.GetItemText(i, 4)), requested(w->m_list.GetItemText(i, 5));
    if (id == pb) waiting.push_back(object + "|" + held + "|" + requested);
    else if (id == pa) blocking.push_back(object + "|" + held + "|" + requested);
  }
  EXPECT_EQ(waiting, std::vector<std::string>{"public.klist_contended|None|" + waitMode});
  EXPECT_EQ(blocking, std::vector<std::string>{"public.klist_contended|AccessExclusiveLock|None"});

  a.send("COMMIT;");
  ASSERT_TRUE(zdtest::waitFor([&] {
    return db->value("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = " + pb) == "0";
  }));
  refresh(w);
  EXPECT_EQ(rowOf(w, pa), -1);
  EXPECT_EQ(rowOf(w, pb), -1);
}

// Auto refresh: a new window leaves the folder's timer refreshes alone and
// follows its Refresh button; after the Auto button it follows them too.
TEST_F(ListsPg, AutoRefreshFollowsTheFolderAfterTheAutoButton) {
  zdtest::ReplacedListProc proc(db->env(), "\"k$cvar\".open_session_hoglist",
                                "sid float8, serial float8, usr varchar, status varchar, conn_type varchar, "
                                "conn_secs float8, idle_secs float8, cpu float8, physrds float8, blkchgs float8, "
                                "disksorts float8, blkgets float8, congets float8, hogstat float8, machine varchar");
  ASSERT_TRUE(proc.ok()) << proc.error();
  ASSERT_TRUE(proc.setRows({{"21", "1", "'u'", "'ACTIVE'", "'DEDICATED'", "5", "0", "7", "0", "0", "0", "0", "0",
                             "7", "'m'"}}));
  doc->SetAutoRefresh(1);
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewHogList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 1);
  auto fetches = [&] { return proc.calls().size(); };
  EXPECT_EQ(fetches(), 1u);
  auto timer = [&] {
    doc->OnUpdateTime(CTimeSpan(0));
    kuser::pumpMessages(20);
  };
  timer();
  EXPECT_EQ(fetches(), 1u);  // the folder's timer refresh passes the window by
  v->SendMessage(WM_COMMAND, IDC_STDBAR_REFRESH);
  kuser::pumpMessages(20);
  EXPECT_EQ(fetches(), 2u);
  v->SendMessage(WM_COMMAND, IDC_STDBAR_AUTOREFRESH);
  EXPECT_EQ(v->m_bAutoRefreshMode, 1);
  timer();
  EXPECT_EQ(fetches(), 3u);
  v->SendMessage(WM_COMMAND, IDC_STDBAR_AUTOREFRESH);
  timer();
  EXPECT_EQ(fetches(), 3u);
}

TEST_F(ListsPg, LockListFilteredToOneSessionAndTheFilterFlow) {
  db->value("CREATE TABLE IF NOT EXISTS klist_locked (a int)");
  db->value("GRANT ALL ON klist_locked TO " + pg.user);
  PsqlChild a(db->env(), "klist_a", "BEGIN; LOCK TABLE klist_locked IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(30);");
  std::string pid = pidOf("klist_a");
  ASSERT_FALSE(pid.empty());
  ASSERT_TRUE(zdtest::waitFor([&] {
    return db->value("SELECT count(*) FROM pg_locks WHERE pid = " + pid + " AND mode = 'AccessExclusiveLock'") != "0";
  }));
  {
    CKWritableDialogKey key("Lock List Details");
    key.WriteValue("Filter SID", pid.c_str());
    key.WriteValue("Filter Lock Type", "ALL LOCKS");
  }
  auto *v = open<dbw::CViewLockList>(DBW_CLASS(CViewLockList));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::to_string(v->m_nFilterSid), pid);
  EXPECT_EQ(v->m_bFilterAllLocks, 1);
  ASSERT_GT(v->m_list.GetItemCount(), 0);
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) EXPECT_EQ(std::string(v->m_list.GetItemText(i, 0)), pid);

  // The exclusive lock wait list starts with every session and contention only.
  auto *w = open<dbw::CViewExLockWaits>(DBW_CLASS(CViewExLockWaits));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_nFilterSid, 0);
  EXPECT_EQ(w->m_bFilterAllLocks, 0);
  EXPECT_EQ(rowOf(w, pid), -1);  // nobody waits for A yet
}

// The lock filter driven by control ids inside its modal loop, with the
// session picker inside it.
TEST_F(ListsPg, LockFilterAndPickerDrivenModally) {
  db->value("CREATE TABLE IF NOT EXISTS klist_filtered (a int)");
  db->value("CREATE TABLE IF NOT EXISTS klist_read (a int)");
  db->value("GRANT ALL ON klist_filtered, klist_read TO " + pg.user);
  zdtest::PsqlSession a(db->env(), pg.user, pg.password, "klist_fa");
  zdtest::PsqlSession b(db->env(), pg.user, pg.password, "klist_fb");
  std::string pa = a.query("BEGIN; LOCK TABLE klist_filtered IN ACCESS EXCLUSIVE MODE; SELECT pg_backend_pid();");
  std::string pb = b.query("BEGIN; SELECT count(*) FROM klist_read; SELECT pg_backend_pid();");
  pb = b.line();
  ASSERT_EQ(pa, pidOf("klist_fa"));
  ASSERT_EQ(pb, pidOf("klist_fb"));
  auto saved = [](const char *window, const char *value) {
    CKReadOnlyDialogKey key(window);
    return std::string(key.GetValue(value, "<none>"));
  };
  auto onlyRowsOf = [](CStandardDialogView *v, const std::string &id) {
    if (v->m_list.GetItemCount() == 0) return false;
    for (int i = 0; i < v->m_list.GetItemCount(); ++i)
      if (std::string(v->m_list.GetItemText(i, 0)) != id) return false;
    return true;
  };
  ::SetTimer(main->m_hWnd, 77, 20, stepTimer);

  auto *v = open<dbw::CViewLockList>(DBW_CLASS(CViewLockList));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(rowOf(v, pb), -1);  // contention only: B blocks nobody
  CRect box, picker;
  std::vector<std::string> rows;
  std::string shown, typeShown;
  g_steps = {
      {"Lock Filters",
       [&](HWND d) {
         typeShown = selectedText(d, 1881);
         shown = boxText(d, 1948, 0);
         box = windowRect(::GetDlgItem(d, 1948));
         selectInBox(d, 1948, 0);  // opens the picker
       }},
      {"Session List",
       [&](HWND p) {
         picker = windowRect(p);
         rows = pickerRows(p);
         auto at = std::find(rows.begin(), rows.end(), pa + "|" + pg.user);
         pickRow(p, at == rows.end() ? -1 : int(at - rows.begin()));
       }},
      {"Lock Filters",
       [&](HWND d) {
         shown = boxText(d, 1948, 0);
         EXPECT_EQ(selectedText(d, 1948), "<none>");  // one click opens the picker again
         clickId(d, 1994);
         selectInBox(d, 1881, 0);
         clickId(d, 1995);
       }}};
  v->DisplayFilterDialog();
  EXPECT_TRUE(g_steps.empty());
  EXPECT_EQ(typeShown, "CONTENTION");
  EXPECT_EQ(picker, CRect(box.left, box.top, box.right + 70, box.bottom + 150));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "0|ALL");
  EXPECT_NE(std::find(rows.begin(), rows.end(), pb + "|" + pg.user), rows.end());
  EXPECT_EQ(shown, pa + " : " + pg.user);
  EXPECT_EQ(saved("Lock List Details", "Filter SID"), pa);
  EXPECT_EQ(saved("Lock List Details", "Filter Lock Type"), "ALL LOCKS");
  EXPECT_TRUE(onlyRowsOf(v, pa));

  // A new lock list fetches with the saved filter at once; its dialog shows the digits alone; Cancel keeps all.
  auto *v2 = open<dbw::CViewLockList>(DBW_CLASS(CViewLockList));
  ASSERT_NE(v2, nullptr);
  EXPECT_TRUE(onlyRowsOf(v2, pa));
  int count = v2->m_list.GetItemCount();
  std::string before = dbwtest::userHive();
  g_steps = {{"Lock Filters", [&](HWND d) {
                shown = boxText(d, 1948, 0);
                typeShown = selectedText(d, 1881);
                selectInBox(d, 1881, 1);
                clickId(d, 1996);
              }}};
  v2->DisplayFilterDialog();
  EXPECT_EQ(shown, pa);
  EXPECT_EQ(typeShown, "ALL LOCKS");
  EXPECT_EQ(dbwtest::userHive(), before);
  EXPECT_EQ(v2->m_list.GetItemCount(), count);
  EXPECT_EQ(v2->m_nFilterSid, std::stoi(pa));

  // The wait list opens with every session and contention, its dialog with its own (no) saved values.
  auto *w = open<dbw::CViewExLockWaits>(DBW_CLASS(CViewExLockWaits));
  ASSERT_NE(w, nullptr);
  g_steps = {{"Lock Filters", [&](HWND d) {
                shown = boxText(d, 1948, 0);
                typeShown = selectedText(d, 1881);
                clickId(d, 1996);
              }}};
  w->DisplayFilterDialog();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(typeShown, "CONTENTION");

  // Enter in the picker without a selection: "ALL" and every session; without Save the list changes only.
  g_steps = {{"Lock Filters", [&](HWND d) { selectInBox(d, 1948, 0); }},
             {"Session List", [&](HWND p) { pickRow(p, -1); }},
             {"Lock Filters", [&](HWND d) {
                shown = boxText(d, 1948, 0);
                clickId(d, 1995);
              }}};
  v2->DisplayFilterDialog();
  EXPECT_EQ(shown, "ALL");
  EXPECT_EQ(v2->m_nFilterSid, 0);
  EXPECT_GE(rowOf(v2, pb), 0);
  EXPECT_GE(rowOf(v2, pa), 0);
  EXPECT_EQ(dbwtest::userHive(), before);

  // "0 : ALL" picked and saved: an empty "Filter SID".
  g_steps = {{"Lock Filters", [&](HWND d) { selectInBox(d, 1948, 0); }},
             {"Session List", [&](HWND p) { pickRow(p, 0); }},
             {"Lock Filters", [&](HWND d) {
                shown = boxText(d, 1948, 0);
                clickId(d, 1994);
                clickId(d, 1995);
              }}};
  v2->DisplayFilterDialog();
  EXPECT_EQ(shown, "0 : ALL");
  EXPECT_EQ(saved("Lock List Details", "Filter SID"), "");
  EXPECT_EQ(saved("Lock List Details", "Filter Lock Type"), "ALL LOCKS");
  ::KillTimer(main->m_hWnd, 77);
  g_steps.clear();
}

// The picker without an overview folder: the Warning and the one row.
TEST_F(ListsPg, PickerWithoutAFolderWarnsWithOneRow) {
  ::SetTimer(main->m_hWnd, 77, 20, stepTimer);
  std::vector<std::string> rows;
  g_steps = {{"Session List", [&](HWND p) {
                rows = pickerRows(p);
                ::SendMessage(p, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }}};
  dbw::CSessionListDialog picker(CRect(10, 10, 100, 30), main, nullptr);
  EXPECT_EQ(picker.DoModal(), IDCANCEL);
  ::KillTimer(main->m_hWnd, 77);
  EXPECT_EQ(rows, std::vector<std::string>{"0|ALL"});
  EXPECT_TRUE(dbwtest::has(log(), "Could not get Database Context"));
  EXPECT_EQ(std::string(picker.m_strSelection), "ALL");
  EXPECT_EQ(picker.m_nSelectedSid, 0);
}

// Dialog 345 resized: the group box fills it below its top; the session box
// has the free-cell colour and the alternate cursor.  A screenshot is kept.
TEST_F(ListsPg, LockFilterResizedColoursAndCursor) {
  // The shared palette and its brushes, as the console realises them at start.
  static CKColors colors;
  if (!CKColors::GetShmemFreeCellHBRUSH()) {
    ASSERT_TRUE(colors.InitPalette(""));
    CClientDC screen(nullptr);
    ASSERT_TRUE(colors.RealizePalette(&screen));
  }
  ASSERT_NE(CKColors::GetShmemFreeCellHBRUSH(), nullptr);
  auto *v = open<dbw::CViewLockList>(DBW_CLASS(CViewLockList));
  ASSERT_NE(v, nullptr);
  ::SetTimer(main->m_hWnd, 77, 20, stepTimer);
  CRect group, client, groupBefore;
  COLORREF pixel = 0, want = 1;
  HCURSOR cursor = nullptr;
  std::string png = std::string(K_OUT_DIR) + "/screens_dbwatch_lockfilter_345.png";
  std::filesystem::remove(png);
  g_steps = {{"Lock Filters", [&](HWND d) {
                HWND g = ::GetDlgItem(d, 1993);
                groupBefore = windowRect(g);
                ::ScreenToClient(d, (POINT *)&groupBefore.left);
                ::ScreenToClient(d, (POINT *)&groupBefore.right);
                CRect r = windowRect(d);
                ::SetWindowPos(d, nullptr, 0, 0, r.Width() + 120, r.Height() + 80, SWP_NOMOVE | SWP_NOZORDER);
                ::UpdateWindow(d);
                group = windowRect(g);
                ::ScreenToClient(d, (POINT *)&group.left);
                ::ScreenToClient(d, (POINT *)&group.right);
                ::GetClientRect(d, &client);
                HWND sessions = ::GetDlgItem(d, 1948);
                CRect s = windowRect(sessions);
                POINT mid{s.left + s.Width() - 6, s.top + s.Height() / 2};
                ::ScreenToClient(d, &mid);
                pixel = kuser::windowPixel(d, mid.x, mid.y);
                {
                  CClientDC dc(CWnd::FromHandle(d));
                  want = CKColors::GetShmemFreeCellColor(&dc);
                }
                ::SetCursor(nullptr);
                ::SendMessage(d, WM_SETCURSOR, WPARAM(sessions), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                cursor = ::GetCursor();
                // Apply and Cancel are drawn: more than one colour inside each.
                for (int id : {1995, 1996}) {
                  CRect b = windowRect(::GetDlgItem(d, id));
                  ::ScreenToClient(d, (POINT *)&b.left);
                  ::ScreenToClient(d, (POINT *)&b.right);
                  std::set<COLORREF> seen;
                  for (int x = b.left + 1; x < b.right - 1; x += 2)
                    for (int y = b.top + 1; y < b.bottom - 1; y += 2) seen.insert(kuser::windowPixel(d, x, y));
                  EXPECT_GT(seen.size(), 1u) << "button " << id;
                }
                EXPECT_TRUE(kuser::grabWindow(d, png));
                clickId(d, 1996);
              }}};
  v->DisplayFilterDialog();
  ::KillTimer(main->m_hWnd, 77);
  EXPECT_TRUE(g_steps.empty());
  EXPECT_EQ(group.top, groupBefore.top);
  EXPECT_EQ(group.left, 0);
  EXPECT_EQ(group.right, client.right);
  EXPECT_EQ(group.bottom, client.bottom);
  EXPECT_EQ(pixel & 0xFFFFFF, want & 0xFFFFFF);
  EXPECT_NE(cursor, nullptr);
  EXPECT_EQ(cursor, CRoundBitmapButton::GetAlternateHCursor());
  EXPECT_TRUE(std::filesystem::exists(png));
}

// The four list commands open their windows; while replaying only the wait
// list does.
TEST_F(ListsPg, ListCommandsOpenTheirWindowsAndOnlyTheWaitListInReplay) {
  struct Case {
    const char *title;
    void (COracleInstanceDocument::*command)();
    CRuntimeClass *cls;
    bool inReplay;
  } cases[] = {
      {"Session List Details", &COracleInstanceDocument::DoSessionList, DBW_CLASS(CViewSessionList), false},
      {"Session Hog List", &COracleInstanceDocument::DoSessionHogList, DBW_CLASS(CViewHogList), false},
      {"Lock List Details", &COracleInstanceDocument::DoActivityLocks, DBW_CLASS(CViewLockList), false},
      {"Session Wait list", &COracleInstanceDocument::DoSessionWaitList, DBW_CLASS(CViewSessionWait), true},
  };
  auto windows = [] {
    std::vector<CStandardDialogView *> views;
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    for (POSITION pos = t->GetFirstDocPosition(); pos;) {
      CDocument *d = t->GetNextDoc(pos);
      POSITION v = d->GetFirstViewPosition();
      if (auto *view = v ? dynamic_cast<CStandardDialogView *>(d->GetNextView(v)) : nullptr) views.push_back(view);
    }
    return views;
  };
  for (bool replaying : {false, true}) {
    if (replaying) {
      doc->OnReplayMode();
      kuser::pumpMessages(40);
      ASSERT_TRUE(doc->IsInReplayMode());
    }
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.title) + (replaying ? " while replaying" : ""));
      auto before = windows();
      (doc->*c.command)();
      kuser::pumpMessages(20);
      auto after = windows();
      if (replaying && !c.inReplay) {
        EXPECT_EQ(after.size(), before.size());
        continue;
      }
      ASSERT_EQ(after.size(), before.size() + 1);
      CStandardDialogView *opened = nullptr;
      for (auto *v : after)
        if (std::find(before.begin(), before.end(), v) == before.end()) opened = v;
      ASSERT_NE(opened, nullptr);
      EXPECT_EQ(opened->GetRuntimeClass(), c.cls);
      EXPECT_EQ(std::string(opened->m_strViewName), c.title);
    }
  }
  doc->OnReplayMode();
  kuser::pumpMessages(40);
  EXPECT_FALSE(doc->IsInReplayMode());
}

TEST_F(ListsPg, LockFilterSavesAndThePickerListsSessions) {
  dbw::CLockFilterDialog dlg(main, doc, "Lock List Details");
  dlg.m_nSid = 0;
  dlg.m_strLockType = "ALL LOCKS";
  EXPECT_EQ(dlg.IsAllLocks(), 1);
  dlg.SaveFilters();
  {
    CKReadOnlyDialogKey key("Lock List Details");
    EXPECT_EQ(std::string(key.GetValue("Filter SID", "x")), "");
    EXPECT_EQ(std::string(key.GetValue("Filter Lock Type", "")), "ALL LOCKS");
  }
  dlg.m_nSid = 42;
  dlg.SaveFilters();
  dbw::CLockFilterDialog again(main, doc, "Lock List Details");
  again.LoadFilters();
  EXPECT_EQ(std::string(again.m_strSid), "42");
  EXPECT_EQ(again.m_nSid, 42);
  EXPECT_EQ(again.m_bAllLocks, 1);

  dbw::CSessionListDialog picker(CRect(10, 20, 110, 40), main, doc);
  EXPECT_EQ(picker.m_rcPosition, CRect(10, 20, 180, 190));
  EXPECT_EQ(std::string(picker.m_strSelection), "ALL");
  EXPECT_EQ(picker.m_nSelectedSid, 0);
  EXPECT_EQ(dbw::CSessionListDialog::Headings().GetCount(), 2);
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
