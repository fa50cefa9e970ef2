// "Database Sessions" of a PC viewer against the PostgreSQL fixture: the
// agent on PC2 (scripts/netns) is named "local", the machine the server
// gives sessions over its Unix socket. The console on PC3 connects three
// overviews (two logins, the third on the first again) over that socket, a
// psql child of the first login waits in the server, and PC2's viewer lists
// the child once per login; a double click on either opens that session's
// detail on the overview of the row's login and closes the list.
#include "sesswatch_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hostview.h"
#include "kbcastdlgtest.h"
#include "netns_agents.h"

namespace {

// The console's application: the overviews it holds, and session details
// opened on the overview of the activator's login.
class SessionsApp : public dbwtest::CTestApp {
 public:
  using dbwtest::CTestApp::ActivateDocument;
  std::vector<CInstanceOverviewDocument *> overviews;
  std::unique_ptr<swtest::Screen> detail;
  CInstanceOverviewDocument *detailOverview = nullptr;
  UINT detailSession = 0;

  POSITION GetFirstInstanceOverviewDocPosition() override {
    return overviews.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
  }
  CInstanceOverviewDocument *GetNextInstanceOverviewDocument(POSITION &pos) override {
    size_t i = size_t(reinterpret_cast<uintptr_t>(pos)) - 1;
    pos = i + 1 < overviews.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return i < overviews.size() ? overviews[i] : nullptr;
  }
  BOOL ActivateDocument(CDocumentActivator *activator, BOOL addToHistory) override {
    dbwtest::CTestApp::ActivateDocument(activator, addToHistory);
    auto *s = dynamic_cast<CSessionDetailActivator *>(activator);
    if (!s) return FALSE;
    detail.reset();
    for (CInstanceOverviewDocument *o : overviews)
      if (o->GetConnectString().CompareNoCase(s->m_strConnect) == 0 &&
          o->GetUserID().CompareNoCase(s->m_strUserID) == 0) {
        detailOverview = o;
        detailSession = s->m_nSessionID;
        detail = std::make_unique<swtest::Screen>(o, s->m_nSessionID);
        return detail->setResult;
      }
    return FALSE;
  }
};

}  // namespace

SessionsApp theApp;

namespace {

using bcast::joined;
using netns::env;
using netns::fails;

const int kPcs = 3, kAgent = 2, kConsole = 3;
const char kDbName[] = "k_hostview_sessions";
const char kSecondLogin[] = "k_hv_second";

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
ULONG pcAddress(int pc) { return 0x0A4D0000UL + ULONG(10 + pc); }

std::string cellText(const CString &c) { return std::string(LPCSTR(c)); }

// The list view of the newest page whose view has that name.
CStandardDialogView *listNamed(const char *name) {
  CStandardDialogView *found = nullptr;
  CVirtualDialogDocTemplate *t = theApp.m_pListTemplate;
  for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;) {
    CDocument *doc = t->GetNextDoc(pos);
    POSITION v = doc->GetFirstViewPosition();
    auto *view = v ? dynamic_cast<CStandardDialogView *>(doc->GetNextView(v)) : nullptr;
    if (view && view->m_strViewName == name) found = view;
  }
  return found;
}

std::vector<std::vector<std::string>> rowsOf(CStandardDialogView *view) {
  std::vector<std::vector<std::string>> rows;
  if (!view) return rows;
  for (int r = 0; r < view->m_list.GetItemCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 8; ++c) cells.push_back(cellText(view->m_list.GetItemText(r, c)));
    rows.push_back(cells);
  }
  return rows;
}
std::string rowText(const std::vector<std::string> &cells) {
  std::string s;
  for (const std::string &c : cells) s += (s.empty() ? "" : "|") + c;
  return s;
}

void closeList(CStandardDialogView *view) {
  if (view && view->GetDocument()) view->GetDocument()->OnCloseDocument();
  kuser::pumpMessages(20);
}

// A psql session of a login over the fixture's Unix socket (its machine
// "local"), ended at the end.
class SocketChild {
 public:
  SocketChild(const zdtest::PgEnv &pg, const std::string &db, const std::string &user, const std::string &password,
              const std::string &appName) {
    std::string port = pg.connect.substr(pg.connect.find(':') + 1, pg.connect.find('/') - pg.connect.find(':') - 1);
    std::string conninfo = "host=" + env("K_PG_SOCKET_DIR") + " port=" + port + " dbname=" + db + " user=" + user;
    pid_ = fork();
    if (pid_ == 0) {
      setenv("PGAPPNAME", appName.c_str(), 1);
      setenv("PGPASSWORD", password.c_str(), 1);
      execlp("psql", "psql", "-q", "-X", conninfo.c_str(), "-c", "SELECT pg_sleep(300)", (char *)nullptr);
      _exit(127);
    }
  }
  ~SocketChild() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// The second login: the monitoring role's grants under a name and password of its own.
bool makeSecondLogin(const zdtest::PgEnv &pg, const std::string &password) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string out;
    int rc = zdtest::runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", pg.adminConninfo(), "-v",
                                 std::string("role=") + kSecondLogin, "-v", "password=" + password, "-f",
                                 std::string(K_SOURCE_DIR) + "/platform/server/k_grant.sql"},
                                {"PGPASSWORD=" + pg.adminPassword}, &out);
    if (rc == 0) return true;
    if (out.find("concurrently") == std::string::npos) {
      fprintf(stderr, "the second login: %s\n", out.c_str());
      return false;
    }
    usleep(200000);
  }
  return false;
}

int runConsole() {
  setvbuf(stdout, nullptr, _IONBF, 0);  // what was checked survives a crash
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C", 1);
  tzset();
  std::string machine = netns::pcDir(kConsole) + "/machine";
  mkdir(machine.c_str(), 0777);
  setenv("K_MACHINE_DIR", machine.c_str(), 1);
  ktest::machineDir() = machine;
  kgaugetest::ProgramRun modules =
      kgaugetest::registerModules({"TRENDLINE.OCX", "MEMGRID.OCX", "ZEZIRAZA.OCX", "DIZOZEV.OCX", "VUZARU.OCX"});
  if (modules.code != 0) {
    fprintf(stderr, "modules: %s\n", modules.err.c_str());
    return 10;
  }
  static CKColors colors;
  {
    CClientDC dc(nullptr);
    colors.InitPalette("", &dc);
  }
  dbwtest::startApp(("C:" + cdp()).c_str());
  if (!theApp.GetNode() || theApp.GetNode()->initComms() != 0) return 11;
  auto *main = new dbwtest::CTestMainFrame;
  if (!main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800))) return 12;
  theApp.m_pMainWnd = main;
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });

  zdtest::PgEnv pg = zdtest::PgEnv::get();
  const std::string secondPassword = env("K_SECOND_PASSWORD");
  // The overviews over the server's Unix socket: the connect string names no host.
  setenv("PGHOST", env("K_PG_SOCKET_DIR").c_str(), 1);
  const std::string connect = pg.connect.substr(pg.connect.find(':'), pg.connect.find('/') - pg.connect.find(':') + 1) + kDbName;

  // PC2's viewer, whose host is "local".
  tagZDNODEID id{};
  id.ipAddress = pcAddress(kAgent);
  id.port = USHORT(atoi(env("K_AGENT_PORT").c_str()));
  strcpy(id.hostName, "local");
  strcpy(id.userName, "root");
  auto *viewer = static_cast<CPcViewerDocument *>(RUNTIME_CLASS(CPcViewerDocument)->CreateObject());
  NETNS_CHECK(viewer->ChoosePC(id), "the viewer did not open");
  NETNS_CHECK(viewer->GetHostName() == "local", "the viewer's host is %s", LPCSTR(viewer->GetHostName()));

  // Without overviews the list is empty.
  viewer->DisplaySessionList();
  kuser::pumpMessages(20);
  CStandardDialogView *list = listNamed("Database Sessions");
  NETNS_CHECK(list && rowsOf(list).empty(), "without overviews: list %p, %zu rows", static_cast<void *>(list),
              rowsOf(list).size());
  closeList(list);

  std::vector<std::unique_ptr<dbwtest::CTestOverview>> overviews;
  const std::pair<std::string, std::string> logins[] = {
      {pg.user, pg.password}, {kSecondLogin, secondPassword}, {pg.user, pg.password}};
  for (const auto &login : logins) {
    overviews.push_back(std::make_unique<dbwtest::CTestOverview>());
    NETNS_CHECK(overviews.back()->ChooseInstance(connect.c_str(), login.first.c_str(), login.second.c_str(), "", 1),
                "overview of %s on %s", login.first.c_str(), connect.c_str());
    theApp.overviews.push_back(overviews.back().get());
  }

  // The child as the server shows it (read outside the namespaces).
  const std::string childPid = env("K_CHILD_PID"), childUser = env("K_CHILD_USER"),
                    childSerial = env("K_CHILD_SERIAL"), childStart = env("K_CHILD_START");

  // Each double click on one of the child's rows, the list opened afresh.
  std::set<std::string> activatedLogins;
  for (int pick = 0; pick < 2; ++pick) {
    viewer->DisplaySessionList();
    kuser::pumpMessages(20);
    list = listNamed("Database Sessions");
    std::vector<std::vector<std::string>> rows = rowsOf(list);
    std::vector<int> childRows;
    std::string all;
    for (size_t r = 0; r < rows.size(); ++r) {
      all += "[" + rowText(rows[r]) + "]";
      if (rows[r][2] == childPid) childRows.push_back(int(r));
    }
    NETNS_CHECK(childRows.size() == 2, "the child %s in %zu rows: %s", childPid.c_str(), childRows.size(),
                all.c_str());
    for (int r : childRows) {
      const std::vector<std::string> want = {"Live",      connect,    childPid,    childUser,
                                             "ACTIVE",    childStart, childSerial, "DEDICATED"};
      NETNS_CHECK(rows[size_t(r)] == want, "row %s, not %s", rowText(rows[size_t(r)]).c_str(), rowText(want).c_str());
    }
    if (childRows.size() != 2 || !list) break;
    HWND frame = list->GetParentFrame() ? list->GetParentFrame()->m_hWnd : nullptr;
    list->m_list.SetItemState(childRows[size_t(pick)], LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    size_t before = theApp.m_activations.size();
    list->OnClickListCtrl();
    kuser::pumpMessages(50);
    NETNS_CHECK(theApp.m_activations.size() == before + 1, "%zu activations", theApp.m_activations.size() - before);
    NETNS_CHECK(theApp.detail && theApp.detail->setResult, "no session detail opened");
    if (theApp.detail) {
      activatedLogins.insert(LPCSTR(theApp.detailOverview->GetUserID()));
      NETNS_CHECK(std::to_string(theApp.detailSession) == childPid &&
                      theApp.detail->doc->GetUserName() == childUser.c_str() &&
                      theApp.detail->doc->GetDocumentFolder() == theApp.detailOverview,
                  "detail of session %u, %s", theApp.detailSession, LPCSTR(theApp.detail->doc->GetUserName()));
    }
    NETNS_CHECK(!frame || !::IsWindow(frame), "the list's frame is still open");
    theApp.detail.reset();
  }
  NETNS_CHECK(activatedLogins == (std::set<std::string>{pg.user, kSecondLogin}), "details opened on %zu logins",
              activatedLogins.size());
  NETNS_CHECK(boxes.empty(), "message boxes: %s", joined(boxes).c_str());

  if (CVirtualDialogDocTemplate *t = theApp.m_pListTemplate)
    for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition())
      t->GetNextDoc(pos)->OnCloseDocument();
  theApp.overviews.clear();
  for (auto &o : overviews) o->DeleteContents();
  overviews.clear();
  kuser::setMessageBoxHook(nullptr);
  theApp.m_pMainWnd = nullptr;
  main->DestroyWindow();
  theApp.DropNode();
  fflush(stdout);
  return fails ? 1 : 0;
}

TEST(PcViewerSessions, ListsTheInstanceSessionsOfThePcAndLeadsToTheirDetail) {
  zdtest::PgEnv pg = zdtest::PgEnv::get();
  if (!pg.present() || env("K_PG_SOCKET_DIR").empty()) GTEST_SKIP() << "no PostgreSQL fixture";
  mkdir(cdp().c_str(), 0777);
  pid_t launcher = bcast::startAgent(kAgent, binDir(), cdp(), [] {
    bcast::agentEnv(kPcs);
    setenv("K_COMPUTERNAME", "local", 1);
  });
  USHORT port = bcast::portInLog(bcast::waitLog(kAgent, "MAC Address is"));
  ASSERT_NE(port, 0) << "the agent did not start";
  // A password of this run for the second login.
  char secret[33] = "";
  {
    std::ifstream random("/dev/urandom", std::ios::binary);
    unsigned char bytes[16];
    random.read(reinterpret_cast<char *>(bytes), sizeof bytes);
    for (int i = 0; i < 16; ++i) snprintf(secret + 2 * i, 3, "%02x", bytes[i]);
  }
  zdtest::PackagedDb db(pg, kDbName);
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(makeSecondLogin(db.env(), secret));
  // The child's backend sleeps on after psql ends: it is ended by the server.
  const std::string appName = "k_hv_child_" + std::to_string(getpid());
  struct Terminate {
    const zdtest::PackagedDb &db;
    std::string app;
    ~Terminate() { db.value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" + app + "'"); }
  } terminate{db, appName};
  SocketChild child(pg, kDbName, pg.user, pg.password, appName);
  std::string childPid;
  zdtest::waitFor([&] {
    childPid = db.value("SELECT pid FROM pg_stat_activity WHERE application_name = '" + appName + "' AND state = 'active'");
    return !childPid.empty();
  });
  ASSERT_FALSE(childPid.empty()) << "the child's session did not start";
  const std::string where = " FROM pg_stat_activity WHERE pid = " + childPid;
  const std::string childUser = db.value("SELECT usename" + where);
  const std::string childSerial = db.value("SELECT round(\"k$instat\".serial_of(backend_start))::bigint" + where);
  const std::string childStart =
      db.value("SELECT to_char(backend_start AT TIME ZONE 'UTC', 'YYYY/MM/DD HH24:MI:SS')" + where);
  std::string errFile = netns::pcDir(kConsole) + "/console.err";
  auto setup = [&] {
    bcast::agentEnv(kPcs);
    setenv("K_HVS_ROLE", "console", 1);
    setenv("K_AGENT_PORT", std::to_string(port).c_str(), 1);
    setenv("K_SECOND_PASSWORD", secret, 1);
    setenv("K_CHILD_PID", childPid.c_str(), 1);
    setenv("K_CHILD_USER", childUser.c_str(), 1);
    setenv("K_CHILD_SERIAL", childSerial.c_str(), 1);
    setenv("K_CHILD_START", childStart.c_str(), 1);
    freopen(errFile.c_str(), "w", stderr);
  };
  pid_t console = netns::startOnPc(kConsole, g_exe, setup);
  EXPECT_EQ(netns::waitChild(console, 300), 0) << netns::fileText(errFile);
  kill(launcher, SIGKILL);
  netns::waitChild(launcher, 20);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_HVS_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs);
  return 0;
}();

}  // namespace
