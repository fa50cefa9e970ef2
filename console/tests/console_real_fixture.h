// What the console's tests on the screen libraries share: a modal dialog
// answered from a timer once it shows, the fixture's server under service
// names of the test's own, the console started on a Client Data Path of the
// test's choosing, and the network tests' split into an orchestrating side
// (agents on the harness's PCs) and the console's side on a PC of its own.
#pragma once
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../snapdata/tests/kbcastdlgtest.h"
#include "../../testsupport/ktoolrecorder.h"
#include "../../testsupport/netns_child.h"
#include "../../zd/tests/zddbsess_pg.h"
#include "console_fixture.h"
#include "hostview.h"
#include "keyring.h"
#include "kmainfrm.h"
#include "kuser.h"

namespace ktest {

// ---- modal dialogs ----------------------------------------------------------------------------

// Acts on a modal dialog once a visible window with that caption shows and
// `ready` holds for it (checked on a timer of the window thread).
inline std::function<void(HWND)> g_act;
inline std::function<bool(HWND)> g_ready;
inline std::string g_caption;
inline UINT_PTR g_timer = 0;
inline void CALLBACK onDialogTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND d = ::FindWindowA(nullptr, g_caption.c_str());
  if (!d || !::IsWindowVisible(d) || (g_ready && !g_ready(d))) return;
  ::KillTimer(nullptr, id);
  if (g_timer == id) g_timer = 0;
  auto act = g_act;
  act(d);
}
inline void whenShown(const std::string &caption, std::function<void(HWND)> act,
                      std::function<bool(HWND)> ready = nullptr) {
  g_caption = caption;
  g_act = std::move(act);
  g_ready = std::move(ready);
  g_timer = ::SetTimer(nullptr, 0, 20, onDialogTimer);
}
// Drops a pending whenShown (for a dialog that must not show).
inline void notShown() {
  if (g_timer) ::KillTimer(nullptr, g_timer);
  g_timer = 0;
}
template <class D>
D *dialogOf(HWND h) {
  return dynamic_cast<D *>(CWnd::FromHandlePermanent(h));
}
inline void press(HWND dlg, int id) {
  ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dlg, id)));
}
// Types into an edit of a dialog as the user's keys end up: the text and its change notice.
inline void typeInto(HWND dlg, int id, const std::string &text) { ::SetDlgItemTextA(dlg, id, text.c_str()); }

// The message boxes ("caption|text|icon") and beeps while it lives.
struct Boxes {
  std::vector<std::string> boxes;
  std::vector<UINT> beeps;
  Boxes() {
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &caption, UINT type) {
      boxes.push_back(caption + "|" + text + "|" + std::to_string(type & MB_ICONMASK));
      return IDOK;
    });
    kuser::setMessageBeepHook([this](UINT type) { beeps.push_back(type); });
  }
  ~Boxes() {
    kuser::setMessageBoxHook(nullptr);
    kuser::setMessageBeepHook(nullptr);
  }
  int count(const std::string &text) const {
    int n = 0;
    for (const std::string &b : boxes) n += b.find("|" + text + "|") != std::string::npos;
    return n;
  }
};

// Drops the Connect command the whole start-up posted to the main frame
// (its dialog would wait for an answer).
inline void dropStartupConnect() {
  MSG m;
  while (PeekMessageA(&m, AfxGetApp()->m_pMainWnd->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
  }
}

// ---- the main frame's commands ---------------------------------------------------------------

// The state a command's update handler gives.
struct StateUI : CCmdUI {
  int enabled = -1, checked = -1;
  void Enable(BOOL on) override {
    enabled = on ? 1 : 0;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int c) override { checked = c; }
};

// The console's whole start-up once for the suite; each test ends with no
// screen open and no box hook.
class ToolsTest : public ConsoleTest {
 protected:
  static CKMDIMainFrame *frame() { return static_cast<CKMDIMainFrame *>(AfxGetApp()->m_pMainWnd); }
  static void SetUpTestSuite() {
    registerControls();
    startApp(app(), true);
    ASSERT_NE(dynamic_cast<CKMDIMainFrame *>(AfxGetApp()->m_pMainWnd), nullptr);
    dropStartupConnect();
  }
  void SetUp() override {}
  void TearDown() override {
    closeAll();
    frame()->ActivateChildFrame(nullptr);
    kuser::setMessageBoxHook(nullptr);
  }
  StateUI state(UINT id) {
    StateUI ui;
    ui.m_nID = id;
    ui.m_pOther = nullptr;
    frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  void command(UINT id) { frame()->SendMessage(WM_COMMAND, id, 0); }
  static std::vector<CConnectionDocument *> history() {
    std::vector<CConnectionDocument *> out;
    for (POSITION p = CKDocTemplate::GetHistoryListHeadPosition(); p;)
      out.push_back(CKDocTemplate::GetHistoryListNextDocument(p));
    return out;
  }
  static CConnectionDocument *current() {
    POSITION p = CKDocTemplate::GetCurrentHistoryListPosition();
    return p ? CKDocTemplate::GetHistoryListDocumentAt(p) : nullptr;
  }
  static POSITION positionOf(CConnectionDocument *doc) {
    for (POSITION p = CKDocTemplate::GetHistoryListHeadPosition(); p;) {
      POSITION at = p;
      if (CKDocTemplate::GetHistoryListNextDocument(p) == doc) return at;
    }
    return nullptr;
  }
};

// ---- outside tools ---------------------------------------------------------------------------

inline void setOracle(const char *value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(k, "EXECUTE_SQL", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
  else
    RegDeleteValueA(k, "EXECUTE_SQL");
  RegCloseKey(k);
}
inline void dropOracle() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Oracle"); }

// ---- the fixture's server ---------------------------------------------------------------------

// A database of the program's own on the fixture's server (packages and
// grants installed) reached under each of `services` through a service file
// of the program's own (PGSERVICEFILE); `socketDir` reaches it over the
// server's Unix socket (from inside the harness's PCs). Null without the fixture.
inline zdtest::PackagedDb *serviceDb(const std::string &name, const std::vector<std::string> &services,
                                     const std::string &file, bool overSocket = false) {
  static std::unique_ptr<zdtest::PackagedDb> db;
  zdtest::PgEnv pg = zdtest::PgEnv::get();
  if (!pg.present() || (overSocket && netns::env("K_PG_SOCKET_DIR").empty())) return nullptr;
  if (!db) db = std::make_unique<zdtest::PackagedDb>(pg, name);
  if (!db->ok()) return nullptr;
  std::string host = pg.connect.substr(0, pg.connect.find(':'));
  std::string port = pg.connect.substr(pg.connect.find(':') + 1, pg.connect.find('/') - pg.connect.find(':') - 1);
  std::ofstream out(file);
  for (const std::string &s : services)
    out << "[" << s << "]\nhost=" << (overSocket ? netns::env("K_PG_SOCKET_DIR") : host) << "\nport=" << port
        << "\ndbname=" << name << "\n";
  out.close();
  setenv("PGSERVICEFILE", file.c_str(), 1);
  return db.get();
}

// ---- the console -----------------------------------------------------------------------------

// The console's whole start-up (main frame, templates, node) on a Client
// Data Path of the host's folder `cdp`.
inline void startConsoleOn(CKMDIApp &app, const std::string &cdp) {
  prepareApp();
  CKWritableKeyRing().WriteClientDataPath(("C:" + cdp).c_str());
  ASSERT_TRUE(app.InitInstance());
  dropStartupConnect();
}

// The PC viewers open, in the template's order.
inline std::vector<CPcViewerDocument *> pcViewers(CKMDIApp &app) {
  std::vector<CPcViewerDocument *> out;
  for (POSITION p = app.GetFirstPCViewerDocPosition(); p;) out.push_back(app.GetNextPCViewerDocument(p));
  return out;
}

// ---- network tests ----------------------------------------------------------------------------

namespace consolenet {

using netns::env;

inline std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
inline ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }
inline USHORT portOf(int pc) { return USHORT(atoi(env(("K_PORT" + std::to_string(pc)).c_str()).c_str())); }
// The identity of the agent on PC pc as the console's side knows it.
inline tagZDNODEID agentId(int pc) {
  tagZDNODEID id{};
  id.ipAddress = pcAddress(pc);
  id.port = portOf(pc);
  return id;
}
// Whether this process is the console's side of a network test.
inline bool consoleSide() { return !env("K_CONSOLE_SIDE").empty(); }
inline std::string stopRequest() { return env("K_NETNS_DIR") + "/stop-agents"; }
inline std::string stopped() { return env("K_NETNS_DIR") + "/agents-stopped"; }

// Agents (HOSTWARD) on PCs 1..agents sharing one Client Data Path; this
// program's tests `filter` then run on PC `on` as the console's side, with
// each agent's port in K_PORT<pc>. While that side runs, its request
// (stopAgentsNow) stops the agents. Returns the side's exit code, -2 when
// it did not end within five minutes, -3 when an agent did not start.
inline int runWithAgents(int agents, int on, const std::string &filter) {
  mkdir(cdp().c_str(), 0777);
  unlink(stopRequest().c_str());
  unlink(stopped().c_str());
  bcast::agentEnv(on);
  std::string exe = netns::selfExe();
  std::string bin = exe.substr(0, exe.rfind('/'));
  std::vector<pid_t> launchers(agents + 1, 0);
  std::vector<USHORT> ports(agents + 1, 0);
  for (int pc = 1; pc <= agents; ++pc) launchers[pc] = bcast::startAgent(pc, bin, cdp(), [] {});
  bool started = true;
  for (int pc = 1; pc <= agents; ++pc) {
    ports[pc] = bcast::portInLog(bcast::waitLog(pc, "MAC Address is"));
    started = started && ports[pc] != 0;
  }
  auto stopAll = [&] {
    for (int pc = 1; pc <= agents; ++pc)
      if (launchers[pc] > 0) {
        kill(launchers[pc], SIGKILL);
        netns::waitChild(launchers[pc], 20);
        launchers[pc] = 0;
      }
  };
  if (!started) {
    stopAll();
    return -3;
  }
  pid_t side = netns::startProgram(
      {"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(on), "--", exe,
       "--gtest_filter=" + filter},
      [&] {
        setenv("K_CONSOLE_SIDE", "1", 1);
        for (int pc = 1; pc <= agents; ++pc)
          setenv(("K_PORT" + std::to_string(pc)).c_str(), std::to_string(ports[pc]).c_str(), 1);
      });
  int rc = -2;
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    if (waitpid(side, &status, WNOHANG) == side) {
      rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (netns::exists(stopRequest()) && !netns::exists(stopped())) {
      stopAll();
      std::ofstream(stopped()) << "stopped\n";
    }
    usleep(100000);
  }
  if (rc == -2) {
    kill(side, SIGKILL);
    waitpid(side, nullptr, 0);
  }
  stopAll();
  return rc;
}

// From the console's side: asks the orchestrating side to stop the agents
// and waits (pumping messages) until it did.
inline bool stopAgentsNow() {
  std::ofstream(stopRequest()) << "stop\n";
  for (int i = 0; i < 600 && !netns::exists(stopped()); ++i) kuser::pumpMessages(100);
  return netns::exists(stopped());
}

}  // namespace consolenet

// Ends the process with the tests' result while the console node's network
// side still runs (deleting a started node under its own threads at the
// end of a test program crashed now and then).
class ExitEnvironment : public ::testing::Environment {
 public:
  explicit ExitEnvironment(const char *name) : m_name(name) {}
  void TearDown() override {
    bool passed = ::testing::UnitTest::GetInstance()->Passed();
    std::printf("[  %s  ] %s\n", passed ? "PASSED" : "FAILED", m_name);
    std::fflush(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(machineDir(), ec);
    _exit(passed ? 0 : 1);
  }

 private:
  const char *m_name;
};

}  // namespace ktest
