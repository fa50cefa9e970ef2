// KCONSOLE as a whole program among simulated PCs, for the end-to-end tests.
//
// In scripts/netns with three PCs: HOSTWARD agents on PC1 and PC2 (PC1's with
// its own test driver, agentUi()), and KCONSOLE on PC3, offscreen, with its
// test driver (ui()), on a screen of 1600 x 1200, as a user other than root
// (nobody), on the real clock.
// The console's machine folder is set as scripts/console sets it: "Client
// Data Path" (the agents' folder), "ORVANE_HOME" (the output folder),
// "EXECUTE_SQL" under "Software\Oracle" (here a copy of k_toolrecorder named
// sqlplus, recording into recordFile()), the alias profile "local" with "SID"
// (the service name) and "User ID" and no password, the output folder's
// control modules registered; "K.LOG" at the Debug level.  The PostgreSQL
// fixture's cluster is reached through a service file (PGSERVICEFILE) by the
// console and the agents.  TZ is UTC and LC_ALL C.UTF-8 for both.
//
// Interface (kept stable for the other end-to-end tests):
//   static void KConsoleFixture::enterHarness();   from a static initializer
//   static bool havePg();                          the pg fixture's environment is there
//   std::string start(const KConsoleOptions &);    "" once all runs, else why not
//   void stop();                                   console, agents (also in the destructor)
//   ktest::UiDriver &ui(), &agentUi();             connected drivers
//   pid_t consolePid(), agentPid(pc); unsigned short agentPort(pc);
//   int waitExit(seconds);                         the console's exit code (-1: still running)
//   std::string log(), logPath(), errors();        K.LOG and the console's standard error
//   std::string alias(), connectString(), user(), password();
//   std::string machineDir(), cdp(), serviceFile(), recordFile(), binDir();
//   uid_t uid(); gid_t gid();                      the console's user
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kuidriver.h"
#include "netns_agents.h"

namespace ktest {

struct KConsoleOptions {
  bool clientDataPath = true;    // the console's "Client Data Path" is set
  bool agents = true;            // the agents on PC1 and PC2 start
  std::vector<std::string> env;  // more NAME=value for the console
};

class KConsoleFixture {
 public:
  static constexpr int kAgents = 2;
  static constexpr int kConsolePc = 3;

  KConsoleFixture() = default;
  ~KConsoleFixture() { stop(); }
  KConsoleFixture(const KConsoleFixture &) = delete;
  KConsoleFixture &operator=(const KConsoleFixture &) = delete;

  // Re-runs the test program inside scripts/netns with the three PCs (exit
  // code 77, a skipped test, without root).
  static void enterHarness() { netns::reexecInside(kConsolePc); }
  static bool havePg() { return !netns::env("K_PG_SOCKET_DIR").empty() && !netns::env("K_PG_CONNECT").empty(); }

  static std::string binDir() { return K_OUT_DIR; }
  static std::string alias() { return "local"; }
  static std::string connectString() { return "kwatch"; }
  static std::string user() { return netns::env("K_PG_USER"); }
  static std::string password() { return netns::env("K_PG_PASSWORD"); }

  std::string machineDir() const { return netns::pcDir(kConsolePc); }
  std::string cdp() const { return netns::env("K_NETNS_DIR") + "/cdp"; }
  std::string serviceFile() const { return netns::env("K_NETNS_DIR") + "/pg_service.conf"; }
  std::string recordFile() const { return machineDir() + "/tools/record.txt"; }
  std::string logPath() const { return machineDir() + "/log/K.LOG"; }
  std::string log() const { return netns::fileText(logPath()); }
  std::string errors() const { return netns::fileText(netns::env("K_NETNS_DIR") + "/console.err"); }
  uid_t uid() const { return m_uid; }
  gid_t gid() const { return m_gid; }

  std::string start(const KConsoleOptions &o = {}) {
    if (netns::env("K_NETNS_ID").empty()) return "not inside scripts/netns";
    if (!havePg()) return "no PostgreSQL fixture (eval \"$(scripts/fixtures/pg up)\")";
    if (struct passwd *pw = getpwnam("nobody")) {
      m_uid = pw->pw_uid;
      m_gid = pw->pw_gid;
    } else {
      return "no user nobody";
    }
    namespace fs = std::filesystem;
    std::string top = netns::env("K_NETNS_DIR");
    // The console's user passes through the harness's folder to its own and
    // lists it: its paths resolve without case, folder by folder, and the
    // console's node keeps the Client Data Path in capitals.
    chmod(top.c_str(), 0755);
    for (const std::string &d : {cdp(), machineDir(), machineDir() + "/home", machineDir() + "/ui",
                                 machineDir() + "/tools", machineDir() + "/log"}) {
      fs::create_directories(d);
      if (chown(d.c_str(), m_uid, m_gid) != 0) return "cannot give " + d + " to the console's user";
    }
    chmod(cdp().c_str(), 0755);
    chmod((machineDir() + "/ui").c_str(), 0700);
    std::string port = netns::env("K_PG_CONNECT");
    port = port.substr(port.find(':') + 1, port.find('/') - port.find(':') - 1);
    {
      std::ofstream f(serviceFile());
      f << "[" << connectString() << "]\nhost=" << netns::env("K_PG_SOCKET_DIR") << "\nport=" << port
        << "\ndbname=kwatch\n";
    }
    chmod(serviceFile().c_str(), 0644);
    // A person's screen, not the offscreen platform's small default one.
    {
      std::ofstream f(machineDir() + "/screen.json");
      f << R"({"screens": [{"name": "K", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96,)"
        << R"( "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    fs::copy_file(binDir() + "/k_toolrecorder", machineDir() + "/tools/sqlplus", fs::copy_options::overwrite_existing);

    if (o.clientDataPath && !kreg("HKLM\\Software\\Orvane", "Client Data Path", "sz", cdp())) return m_why;
    if (!kreg("HKLM\\Software\\Orvane", "ORVANE_HOME", "sz", binDir()) ||
        !kreg("HKLM\\Software\\Oracle", "EXECUTE_SQL", "sz", platformPath(machineDir() + "/tools/sqlplus")) ||
        !kreg("HKLM\\Software\\Orvane\\Aliases\\" + alias(), "SID", "sz", connectString()) ||
        !kreg("HKLM\\Software\\Orvane\\Aliases\\" + alias(), "User ID", "sz", user()) ||
        !kreg("HKLM\\Software\\Orvane\\Event Logging", "Path", "sz", machineDir() + "/log") ||
        !kreg("HKLM\\Software\\Orvane\\Event Logging", "Level", "dword", "1") ||
        !kreg("HKLM\\Software\\Orvane\\Event Logging", "Enabled", "dword", "1"))
      return m_why;
    std::string reg = "cd '" + binDir() + "' && " + asUser() + " env K_MACHINE_DIR='" + machineDir() +
                      "' ./regsvr /s LOADSTRIP.OCX DIZOZEV.OCX TANKLEVEL.OCX VERIRA.OCX TRENDLINE.OCX ZEZIRAZA.OCX "
                      "ZARU.OCX MEMGRID.OCX DIVA.OCX XYCHART.OCX RIDAZUZE.OCX VUZARU.OCX";
    if (std::system(reg.c_str()) != 0) return "the control modules did not register";

    if (o.agents) {
      netns::startAgents(
          kAgents, [&](int pc) { return agentEnv(pc); }, binDir(), cdp(), m_launchers, m_agents, m_ports);
      for (int pc = 1; pc <= kAgents; ++pc)
        if (!m_ports[pc]) return "the agent on PC" + std::to_string(pc) + " did not start";
      m_agentsStarted = true;
    }

    std::vector<std::string> args = {netns::env("K_NETNS"), "exec", netns::env("K_NETNS_ID"),
                                     std::to_string(kConsolePc), "--", "setpriv",
                                     "--reuid=" + std::to_string(m_uid), "--regid=" + std::to_string(m_gid),
                                     "--clear-groups", "env", "-i"};
    std::vector<std::string> env = {"HOME=" + machineDir() + "/home", "USER=nobody", "LOGNAME=nobody",
                                    "PATH=" + binDir() + ":/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                                    "K_MACHINE_DIR=" + machineDir(), "PGSERVICEFILE=" + serviceFile(),
                                    "QT_QPA_PLATFORM=offscreen:configfile=" + machineDir() + "/screen.json",
                                    "K_UI_DRIVER=" + uiSocket(), "TZ=UTC",
                                    "LC_ALL=C.UTF-8", "K_TOOL_RECORD=" + recordFile()};
    for (const char *pass : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char *v = getenv(pass)) env.push_back(std::string(pass) + "=" + v);
    for (auto &e : o.env) env.push_back(e);
    args.insert(args.end(), env.begin(), env.end());
    args.push_back(binDir() + "/KCONSOLE");
    m_console = std::make_unique<DrivenProgram>("/bin/bash", args, std::vector<std::string>{},
                                                top + "/console.err");
    m_consolePid = netns::agentPid(m_console->pid());
    if (!m_ui.connect(uiSocket(), 120)) return "the console's driver did not answer: " + errors();
    return "";
  }

  void stop() {
    if (m_console) {
      if (m_ui.connected()) m_ui.disconnect();
      m_console.reset();  // killed with its namespace's processes
    }
    if (m_agentsStarted) {
      m_agentUi.disconnect();
      netns::stopAgents(kAgents, m_launchers);
      m_agentsStarted = false;
    }
  }

  UiDriver &ui() { return m_ui; }
  // PC1's agent, driven as the console is (its chat panel, its windows).
  UiDriver &agentUi() {
    if (!m_agentUi.connected()) m_agentUi.connect(agentSocket(), 60);
    return m_agentUi;
  }
  pid_t consolePid() const { return m_consolePid; }
  pid_t agentPid(int pc) const { return pc >= 1 && pc <= kAgents ? m_agents[pc] : 0; }
  unsigned short agentPort(int pc) const { return pc >= 1 && pc <= kAgents ? m_ports[pc] : 0; }
  int waitExit(int seconds) { return m_console ? m_console->wait(seconds) : -1; }

  // A host path in the platform's form (C:\...).
  static std::string platformPath(const std::string &p) {
    std::string s = "C:" + p;
    for (char &c : s)
      if (c == '/') c = '\\';
    return s;
  }

 private:
  std::string asUser() const {
    return "setpriv --reuid=" + std::to_string(m_uid) + " --regid=" + std::to_string(m_gid) + " --clear-groups";
  }
  static std::string quoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
  bool kreg(const std::string &key, const std::string &name, const std::string &type, const std::string &value) {
    std::string cmd = asUser() + " env K_MACHINE_DIR=" + quoted(machineDir()) + " " + quoted(binDir() + "/kreg") +
                      " set " + quoted(key) + " " + quoted(name) + " " + type + " " + quoted(value);
    if (std::system(cmd.c_str()) == 0) return true;
    m_why = "kreg could not set " + key + "\\" + name;
    return false;
  }
  std::string uiSocket() const { return machineDir() + "/ui/console.sock"; }
  std::string agentSocket() const { return netns::pcDir(1) + "/ui/agent.sock"; }
  std::vector<std::pair<std::string, std::string>> agentEnv(int pc) const {
    std::vector<std::pair<std::string, std::string>> e = {{"K_MACHINE_DIR", netns::pcDir(pc)},
                                                          {"PATH", "/usr/bin:/bin"},
                                                          {"PGSERVICEFILE", serviceFile()},
                                                          {"QT_QPA_PLATFORM", "offscreen"},
                                                          {"TZ", "UTC"},
                                                          {"LC_ALL", "C.UTF-8"}};
    if (pc == 1) {
      std::string dir = netns::pcDir(1) + "/ui";
      std::filesystem::create_directories(dir);
      chmod(dir.c_str(), 0700);
      e.push_back({"K_UI_DRIVER", agentSocket()});
    }
    for (const char *pass : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char *v = getenv(pass)) e.push_back({pass, v});
    return e;
  }

  uid_t m_uid = 0;
  gid_t m_gid = 0;
  std::string m_why;
  std::unique_ptr<DrivenProgram> m_console;
  pid_t m_consolePid = 0;
  UiDriver m_ui, m_agentUi;
  pid_t m_launchers[kAgents + 1] = {};
  pid_t m_agents[kAgents + 1] = {};
  unsigned short m_ports[kAgents + 1] = {};
  bool m_agentsStarted = false;
};

}  // namespace ktest
