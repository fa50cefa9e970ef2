// The overview's broadcast command on a console PC of the namespace harness
// (scripts/netns): PC1 runs the segment master, an agent named "local",
// PC3 an agent of its own name.  The overview is connected over the
// server's Unix socket (its sessions' machine "local"), and a session from
// outside the namespaces comes from "127.0.0.1": the dialog offers the
// agent of "local" and the bare machine, not PC3.
#include "dbwatch_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "kbcastdlg.h"
#include "kbcastdlgtest.h"

// Before the role switch below, which runs the console side in the child.
dbwtest::CTestApp theApp;

namespace {

using netns::env;
using netns::fails;

const char kCaption[] = "Broadcast Message to Multiple Stations";

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

// What the timer saw of the dialog once its scan ended.
std::vector<std::string> g_candidates;
bool g_done = false;
int g_ticks = 0;

std::vector<std::string> boxLines(HWND list) {
  std::vector<std::string> out;
  int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = "";
    ::SendMessage(list, LB_GETTEXT, i, LPARAM(text));
    out.push_back(text);
  }
  return out;
}

void CALLBACK dialogTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_done) return;
  HWND dlg = FindWindowA(nullptr, kCaption);
  if (!dlg) return;
  bool scanning = ::IsWindowVisible(::GetDlgItem(dlg, IDC_BC_STATUS));
  if (scanning && ++g_ticks < 2400) return;
  g_done = true;
  g_candidates = boxLines(::GetDlgItem(dlg, IDC_BC_LIST_NOT_SELECTED));
  ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The console's side, on PC2.
int runConsole() {
  std::string machine = netns::pcDir(2) + "/machine";
  mkdir(machine.c_str(), 0777);
  setenv("K_MACHINE_DIR", machine.c_str(), 1);
  dbwtest::startApp(cdp().c_str());
  zdtest::PgEnv pg = zdtest::PgEnv::get();
  // The fixture over its Unix socket: the connect string names no host.
  std::string connect = pg.connect.substr(pg.connect.find(':'));
  setenv("PGHOST", env("K_PG_SOCKET_DIR").c_str(), 1);
  auto *main = new dbwtest::CTestMainFrame;
  if (!main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600))) return 21;
  dbwtest::app().m_pMainWnd = main;
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  {
    dbwtest::CTestOverview doc;
    NETNS_CHECK(doc.ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1), "connect %s",
                connect.c_str());
    NETNS_CHECK(doc.GetNode() && doc.GetNode()->initComms() == 0, "the node's comms");
    ::SetTimer(main->m_hWnd, 5, 50, dialogTimer);
    doc.OnBroadcast();
    ::KillTimer(main->m_hWnd, 5);
    NETNS_CHECK(g_done, "the dialog was not seen");
    std::vector<std::string> want = {
        bcast::entryOf("local", pcAddress(1), USHORT(atoi(env("K_PORT1").c_str()))),
        "127.0.0.1 --> K Not Installed!"};
    std::vector<std::string> got = g_candidates;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    NETNS_CHECK(got == want, "candidates %s, not %s", bcast::joined(g_candidates).c_str(), bcast::joined(want).c_str());
    doc.DeleteContents();
  }
  NETNS_CHECK(boxes.empty(), "message boxes: %s", bcast::joined(boxes).c_str());
  kuser::setMessageBoxHook(nullptr);
  dbwtest::app().m_pMainWnd = nullptr;
  main->DestroyWindow();
  dbwtest::app().DropNode();
  fflush(stdout);
  return fails ? 1 : 0;
}

void agentEnv() { bcast::agentEnv(3); }

TEST(OverviewBroadcastNet, OffersThePCsOfTheInstanceSessionMachines) {
  zdtest::PgEnv pg = zdtest::PgEnv::get();
  if (!pg.present() || env("K_PG_SOCKET_DIR").empty()) GTEST_SKIP() << "no PostgreSQL fixture";
  mkdir(cdp().c_str(), 0777);
  pid_t a1 = bcast::startAgent(1, binDir(), cdp(), [] {
    agentEnv();
    setenv("K_COMPUTERNAME", "local", 1);
  });
  USHORT port1 = bcast::portInLog(bcast::waitLog(1, "MAC Address is"));
  pid_t a3 = bcast::startAgent(3, binDir(), cdp(), agentEnv);
  USHORT port3 = bcast::portInLog(bcast::waitLog(3, "MAC Address is"));
  ASSERT_NE(port1, 0);
  ASSERT_NE(port3, 0);
  // A session held over TCP from outside the namespaces: machine "127.0.0.1".
  zdtest::PsqlSession held(pg, pg.user, pg.password, "kiov_bcast_tcp");
  ASSERT_TRUE(held.ok());
  ASSERT_EQ(held.query("select 1;"), "1");
  std::string errFile = netns::pcDir(2) + "/console.err";
  pid_t console = netns::startOnPc(2, g_exe, [&] {
    agentEnv();
    setenv("K_IOV_ROLE", "console", 1);
    setenv("K_PORT1", std::to_string(port1).c_str(), 1);
    freopen(errFile.c_str(), "w", stderr);
  });
  EXPECT_EQ(netns::waitChild(console, 240), 0) << netns::fileText(errFile);
  for (pid_t a : {a1, a3}) {
    kill(a, SIGTERM);
    netns::waitChild(a, 30);
  }
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_IOV_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace

const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
