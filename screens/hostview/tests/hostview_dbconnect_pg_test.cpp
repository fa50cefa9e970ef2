// "Remote Database Connection" against the PostgreSQL fixture: the agent on
// PC1 (scripts/netns) tries the logins through the fixture's service file,
// the console on PC2 drives the dialog; PC1 stopped mid-way gives the
// timeout texts.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../../snapdata/tests/kbcastdlgtest.h"
#include "hostview.h"
#include "driven_dialog.h"
#include "hostview_fixture.h"
#include "hvcdp.h"
#include "hvchpc.h"
#include "kgaugefixture.h"
#include "kuser.h"
#include "netns_agents.h"
#include "netns_steps.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace {

using bcast::joined;
using hvsteps::signalStep;
using hvsteps::waitStep;
using netns::env;
using netns::fails;

using hostviewtest::CTestMainFrame;
using hostviewtest::theApp;

const int kPcs = 2, kAgent = 1, kConsole = 2;

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
ULONG pcAddress(int pc) { return 0x0A4D0000UL + ULONG(10 + pc); }

struct Box {
  std::string text, caption;
};
std::vector<Box> g_boxes;
std::string boxTexts() {
  std::string s;
  for (auto &b : g_boxes) s += "[" + b.caption + ": " + b.text + "]";
  return s;
}


// The dialog driven from inside its modal loop; Cancel after the script.
using DbDialog = hostviewtest::Driven<CDBConnect>;

void typeText(DbDialog &d, int id, const std::string &text) { d.SetDlgItemText(id, text.c_str()); }
void typeChars(DbDialog &d, int id, const std::string &text) {
  CWnd *edit = d.GetDlgItem(id);
  for (char c : text) edit->SendMessage(WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
}
// Presses Connect and keeps the result it shows.
void connect(DbDialog &d, std::vector<std::string> &results) {
  d.click(IDOK);
  results.push_back(LPCSTR(d.m_strResults));
}

int runDatabase(CZdNodeConsole &node) {
  kgaugetest::eventLogText();  // the event log, at every level
  const std::string user = env("K_PG_USER"), password = env("K_PG_PASSWORD");
  tagZDNODEID pc1{};
  pc1.ipAddress = pcAddress(kAgent);
  pc1.port = USHORT(atoi(env("K_AGENT_PORT").c_str()));
  strcpy(pc1.hostName, "PC1");
  strcpy(pc1.userName, "root");
  // What PC1's attempt with a wrong password reports.
  CString wrongText;
  {
    CZdMsgConnectDB bad(node.comms(), &pc1, user.c_str(), "wrong-password", nullptr, "ksvc");
    short rc = bad.run();
    wrongText = hostview::DbConnectResult(rc, bad.msgs()->count() ? (*bad.msgs())[0]->msgHdr() : nullptr, 1);
  }
  std::string via, limited, connectBefore;
  std::vector<std::string> results;
  DbDialog dlg(
      [&](DbDialog &d) {
        via = LPCSTR(d.m_strConnectingVia);
        typeText(d, IDC_DBC_USER, user);
        typeText(d, IDC_DBC_PASSWORD, password);
        connectBefore = d.enabled(IDOK) ? "enabled" : "disabled";
        typeText(d, IDC_DBC_CONNECT, "ksvc");
        connect(d, results);
        typeText(d, IDC_DBC_PASSWORD, "wrong-password");
        connect(d, results);
        typeText(d, IDC_DBC_CONNECT, "");
        typeChars(d, IDC_DBC_CONNECT, std::string(40, 'k'));
        d.UpdateData(TRUE);
        limited = LPCSTR(d.m_strConnectString);
      },
      &node, &pc1, nullptr, nullptr);
  dlg.DoModal();
  NETNS_CHECK(via == "root on PC1", "connecting via %s", via.c_str());
  NETNS_CHECK(connectBefore == "disabled", "Connect %s with two of three texts", connectBefore.c_str());
  NETNS_CHECK(results.size() == 2 && results[0] == "Connection was successful!" && results[1] == LPCSTR(wrongText) &&
                  results[1].find("Oracle returned an error") == 0,
              "results %s (wrong password: %s)", joined(results).c_str(), LPCSTR(wrongText));
  NETNS_CHECK(limited.size() == 39, "the connect string took %zu characters", limited.size());

  // PC1 stops answering: the first and the later timeout texts.
  std::vector<std::string> timeouts;
  DbDialog stopped(
      [&](DbDialog &d) {
        signalStep("dbopened");
        if (!waitStep("dbstopped")) return;
        typeText(d, IDC_DBC_USER, user);
        typeText(d, IDC_DBC_PASSWORD, password);
        typeText(d, IDC_DBC_CONNECT, "ksvc");
        connect(d, timeouts);
        connect(d, timeouts);
      },
      &node, &pc1, nullptr, nullptr);
  stopped.DoModal();
  signalStep("dbdone");
  const char *first =
      "Encountered a timeout waiting for a response from the remote PC.  This may simply indicate a slow attempted "
      "connection to Oracle.  Please retry this operation.";
  const char *later =
      "The timeout appears to show a definite problem with attempting to connect with Oracle.  Assume that the "
      "remote PC cannot communicate with the database.";
  NETNS_CHECK(timeouts == (std::vector<std::string>{first, later}), "results %s", joined(timeouts).c_str());

  // An identity without an agent: one box, the edits off, Connect never on.
  tagZDNODEID nobody = pc1;
  nobody.ipAddress = pcAddress(kConsole) + 50;
  bool editsOff = false, connectOff = false;
  DbDialog lone(
      [&](DbDialog &d) {
        editsOff = !d.enabled(IDC_DBC_USER) && !d.enabled(IDC_DBC_PASSWORD) && !d.enabled(IDC_DBC_CONNECT);
        for (int id : {IDC_DBC_USER, IDC_DBC_PASSWORD, IDC_DBC_CONNECT}) typeChars(d, id, "x");
        connectOff = !d.enabled(IDOK);
      },
      &node, &nobody, nullptr, nullptr);
  size_t before = g_boxes.size();
  lone.DoModal();
  NETNS_CHECK(g_boxes.size() == before + 1 &&
                  g_boxes.back().text == "Cannot communicate with remote PC!\nYou must exit this panel." &&
                  g_boxes.back().caption == "Error" && editsOff && connectOff,
              "boxes %s, edits off %d, Connect off %d", boxTexts().c_str(), int(editsOff), int(connectOff));
  std::string log = kgaugetest::eventLogText();
  NETNS_CHECK(log.find("OnOK()") != std::string::npos && log.find(password) == std::string::npos &&
                  log.find("wrong-password") == std::string::npos,
              "the event log holds the password or no OnOK(): %zu bytes", log.size());
  return 0;
}

int runConsole() {
  if (hostviewtest::registerControlsAndColors() != 0) return 10;
  bcast::Sink sink;
  auto *node = new CZdNodeConsole(cdp().c_str());
  if (node->init(&sink, "") != 0) return 11;
  if (node->initComms() != 0) return 12;
  theApp.setNode(node);
  auto *main = new CTestMainFrame;
  if (!main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800))) return 13;
  theApp.m_pMainWnd = main;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &caption, UINT) {
    g_boxes.push_back({text, caption});
    return IDOK;
  });
  int rc = runDatabase(*node);
  kuser::setMessageBoxHook(nullptr);
  theApp.m_pMainWnd = nullptr;
  node->shutdown();
  theApp.setNode(nullptr);
  fflush(stdout);
  return rc ? rc : fails ? 1 : 0;
}

TEST(RemoteDatabaseConnection, ThroughTheAgentsServiceFile) {
  if (env("K_PG_USER").empty() || env("K_PG_SOCKET_DIR").empty()) GTEST_SKIP() << "no PostgreSQL fixture";
  mkdir(cdp().c_str(), 0777);
  std::string port = env("K_PG_CONNECT");
  port = port.substr(port.find(':') + 1, port.find('/') - port.find(':') - 1);
  const std::string service = env("K_NETNS_DIR") + "/pg_service.conf";
  std::ofstream(service) << "[ksvc]\nhost=" << env("K_PG_SOCKET_DIR") << "\nport=" << port << "\ndbname=kwatch\n";
  pid_t launcher = bcast::startAgent(kAgent, binDir(), cdp(), [&] {
    bcast::agentEnv(kPcs);
    setenv("PGSERVICEFILE", service.c_str(), 1);
  });
  USHORT agentPort = bcast::portInLog(bcast::waitLog(kAgent, "MAC Address is"));
  ASSERT_NE(agentPort, 0) << "the agent did not start";
  pid_t agent = netns::agentPid(launcher);
  // The console stops PC1's agent once the second dialog is open.
  std::thread orchestrate([&] {
    hvsteps::awaitStep("dbopened");
    kill(agent, SIGSTOP);
    signalStep("dbstopped");
    hvsteps::awaitStep("dbdone");
    kill(agent, SIGCONT);
  });
  pid_t console = netns::startOnPc(kConsole, g_exe, [&] {
    bcast::agentEnv(kPcs);
    setenv("K_DBC_ROLE", "console", 1);
    setenv("K_AGENT_PORT", std::to_string(agentPort).c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(console, 300), 0);
  signalStep("dbdone");
  orchestrate.join();
  kill(agent, SIGCONT);
  kill(launcher, SIGKILL);
  netns::waitChild(launcher, 20);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_DBC_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs);
  return 0;
}();

}  // namespace
