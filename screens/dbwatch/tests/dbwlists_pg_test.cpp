// The session and lock lists against the fixture's server, checked against
// PostgreSQL's own views read in the same test.
#include "dbwatch_fixture.h"
#include "dbwlists.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "kgaugefixture.h"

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

class ListsPg : public dbwtest::PgScreenTest {
 protected:
  static void SetUpTestSuite() {
    dbwtest::listSuiteSetUp();
  }
  CTestOverview *doc = nullptr;
  void SetUp() override {
    openDb(kDbName);
    if (IsSkipped() || HasFatalFailure()) return;
    ktest::deleteTree(HKEY_CURRENT_USER, "Software\\Orvane\\K\\Popup Dialogs");
    doc = new CTestOverview;
    ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  }
  void TearDown() override {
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
