// HOSTWARD on PCs of their own (scripts/netns) sharing one Client Data
// Path: start-up from the registry, its log, a second agent on the same PC
// (quiet, asked and answered No, and "/CLOSE"), the move to a master's
// path stored in the registry, and a console's shutdown command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "agent.h"
#include "agenttest.h"
#include "zdmsgnode.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;
using netns::exists;

std::string g_exe;

std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
std::string work() { return env("K_NETNS_DIR") + "/work"; }
// The Client Data Path as the agents store it (upper case, backslashes).
std::string platformPath(const std::string &path) {
  std::string out;
  for (char c : path) out += c == '/' ? '\\' : char(toupper((unsigned char)c));
  return out;
}
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

using agenttest::lines;
using agenttest::readAll;

// ---------------------------------------------------------------- roles

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

// The agent a role asks: address and port from the environment.
tagZDNODEID agentOfEnv() {
  tagZDNODEID agent{};
  agent.ipAddress = ULONG(strtoul(env("K_AGENT_IP").c_str(), nullptr, 10));
  agent.port = USHORT(atoi(env("K_AGENT_PORT").c_str()));
  return agent;
}

int runRole(const std::string &role) {
  if (role == "regset") {
    if (!env("K_AGENT_VALUE").empty()) agentWriteValue(AGENT_CDP_VALUE, env("K_AGENT_VALUE").c_str());
    return agentWriteValue(AGENT_MAC_VALUE, env("K_AGENT_MAC").c_str()) ? 0 : 1;
  }
  if (role == "regget") {
    char value[AGENT_CMDLINE_SIZE];
    agentReadValue(AGENT_CDP_VALUE, value, sizeof value);
    std::ofstream(env("K_AGENT_OUT")) << value;
    return 0;
  }
  if (role == "shutdown") {
    QuietSink sink;
    CZdComms ep(&sink);
    if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
    tagZDNODEID agent = agentOfEnv();
    CZdMsgShutdown msg(&ep, &agent);
    short rc = msg.run();
    ep.shutdown();
    return rc == 0 ? 0 : 12;
  }
  return 2;
}

// ------------------------------------------------------- orchestrating side

void agentEnv() {
  setenv("K_CLOCK_SCALE", "10", 1);
  std::string unc;
  for (int i = 1; i <= 3; ++i) unc += "\\\\PC" + std::to_string(i) + "\\C=/;";
  setenv("K_UNC", unc.c_str(), 1);
}

// Runs a role of this program on a PC (its machine folder is the PC's).
int roleOnPc(int pc, const std::string &role, const std::function<void()> &more = [] {}) {
  pid_t pid = netns::startOnPc(pc, g_exe, [&] {
    setenv("K_AGENT_ROLE", role.c_str(), 1);
    more();
  });
  return netns::waitChild(pid, 60);
}

// Starts HOSTWARD on a PC with a command line.
pid_t startAgent(int pc, const std::string &commandLine) {
  return netns::startProgram(
      {"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(pc), "--", binDir() + "/HOSTWARD",
       commandLine},
      agentEnv);
}

// Waits until a PC's log holds a line containing text; the log then.
std::string waitLog(int pc, const std::string &text, int seconds = 60) {
  std::string log;
  for (int i = 0; i < seconds * 10; ++i) {
    log = readAll(netns::pcDir(pc) + "/hostward.log");
    if (log.find(text) != std::string::npos) break;
    usleep(100000);
  }
  return log;
}

USHORT portInLog(const std::string &log) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex("Connected as [^\\n]*, ([0-9]+)\\)"))) return 0;
  return USHORT(atoi(m[1].str().c_str()));
}

class Agents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mkdir(cdp().c_str(), 0777);
    mkdir(work().c_str(), 0777);
  }
};

TEST_F(Agents, ASecondAgentOnThePcQuietAskedOrClosing) {
  // The path and the MAC come from the registry; "/LOG" alone keeps the level.
  ASSERT_EQ(roleOnPc(1, "regset", [] {
              setenv("K_AGENT_VALUE", cdp().c_str(), 1);
              setenv("K_AGENT_MAC", "027700000001", 1);
            }),
            0);
  std::string script = work() + "/pc1.sh";
  std::ofstream(script) << "B=" << binDir() << "; W=" << work() << R"SH(
"$B/HOSTWARD" "/log" 2> a.err &
A=$!
for i in $(seq 600); do [ "$(grep -c . hostward.log 2>/dev/null)" -ge 3 ] && break; sleep 0.1; done
sleep 1
cp hostward.log a.log
"$B/HOSTWARD" "/QUIET"; echo $? > quiet.rc
kill -0 $A && echo alive > a.after_quiet
"$B/HOSTWARD" "" 2> plain.err; echo $? > plain.rc
kill -0 $A && echo alive > a.after_plain
cp /bin/sleep "$W/hostwardx"
"$W/hostwardx" 600 &
X=$!
"$B/HOSTWARD" "/close" 2> close.err; echo $? > close.rc
for i in $(seq 100); do kill -0 $A 2>/dev/null || break; sleep 0.1; done
kill -0 $A 2>/dev/null && echo alive > a.after_close
kill -0 $X 2>/dev/null && echo alive > x.after_close
kill $X $A 2>/dev/null
wait
)SH";
  pid_t pid = netns::startProgram(
      {"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), "1", "--", "/bin/bash", script}, agentEnv);
  ASSERT_EQ(netns::waitChild(pid, 240), 0);
  std::string d = netns::pcDir(1) + "/";

  std::vector<std::string> log = lines(readAll(d + "a.log"));
  ASSERT_EQ(log.size(), 3u) << readAll(d + "a.log") << readAll(d + "a.err");
  EXPECT_TRUE(std::regex_match(log[0], std::regex("Connected as [^,]*, PC1 \\( 10\\.77\\.0\\.11, [0-9]+\\)")))
      << log[0];
  EXPECT_EQ(log[1], "Using shared data path '" + platformPath(cdp()) + "'");
  EXPECT_EQ(log[2], "MAC Address is 027700000001");

  EXPECT_EQ(readAll(d + "quiet.rc"), "0\n");
  EXPECT_EQ(readAll(d + "a.after_quiet"), "alive\n");
  // No display and no hook: the question is logged and answered No.
  EXPECT_EQ(readAll(d + "plain.rc"), "0\n");
  EXPECT_NE(readAll(d + "plain.err").find("Orvane HostWarden Query: HostWarden already running!  Shut it down?"),
            std::string::npos)
      << readAll(d + "plain.err");
  EXPECT_EQ(readAll(d + "a.after_plain"), "alive\n");
  // "/CLOSE" ends the running agent without asking, and nothing else.
  EXPECT_EQ(readAll(d + "close.rc"), "0\n");
  EXPECT_EQ(readAll(d + "close.err"), "");
  EXPECT_FALSE(exists(d + "a.after_close"));
  EXPECT_EQ(readAll(d + "x.after_close"), "alive\n");
  // The ended agent's log is still its own.
  EXPECT_EQ(lines(readAll(d + "hostward.log")).size(), 3u);
}

TEST_F(Agents, AnUnusablePathMovesToTheMastersAndIsStored) {
  // One MAC folder for both: a master's path is taken only where this node's folder exists.
  for (int pc : {2, 3})
    ASSERT_EQ(roleOnPc(pc, "regset", [pc] { setenv("K_AGENT_MAC", ("02770000000" + std::to_string(pc)).c_str(), 1); }),
              0);
  pid_t master = startAgent(2, cdp());
  std::string masterLog = waitLog(2, "MAC Address is");
  USHORT masterPort = portInLog(masterLog);
  ASSERT_NE(masterPort, 0) << masterLog;

  pid_t moved = startAgent(3, "/LOG=1 " + work() + "/no/such/folder");
  std::string networkPath = "\\\\PC2\\C" + platformPath(cdp());
  std::string log = waitLog(3, "MAC Address is");
  EXPECT_NE(log.find("Using shared data path '" + networkPath + "'"), std::string::npos) << log;
  EXPECT_NE(log.find("L1 - "), std::string::npos) << log;
  std::string out = work() + "/pc3.value";
  ASSERT_EQ(roleOnPc(3, "regget", [&] { setenv("K_AGENT_OUT", out.c_str(), 1); }), 0);
  EXPECT_EQ(readAll(out), networkPath);

  // A console's shutdown command ends an agent with exit code 0 (the slave
  // first, before its master check could move it to a new port).
  auto shutdown = [&](int pc, USHORT port, pid_t pid) {
    ASSERT_NE(port, 0);
    EXPECT_EQ(roleOnPc(1, "shutdown",
                       [&] {
                         setenv("K_AGENT_IP", std::to_string(pcAddress(pc)).c_str(), 1);
                         setenv("K_AGENT_PORT", std::to_string(port).c_str(), 1);
                       }),
              0);
    EXPECT_EQ(netns::waitChild(pid, 30), 0) << "PC" << pc << ": " << readAll(netns::pcDir(pc) + "/hostward.log");
  };
  shutdown(3, portInLog(log), moved);
  shutdown(2, masterPort, master);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_AGENT_ROLE");
  if (!role.empty()) {
    int rc = runRole(role);
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
