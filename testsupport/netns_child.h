// Helpers of the test programs that run on the PCs of scripts/netns: the
// program re-runs itself inside the harness, and starts copies of itself on
// one PC or another as child processes.
#pragma once
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace netns {

// An environment setting, or fallback when it is not set.
inline std::string env(const char *name, const char *fallback = "") {
  const char *v = getenv(name);
  return v ? v : fallback;
}

inline bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The path of this test program.
inline std::string selfExe() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = 0;
  return exe;
}

// Outside the harness, re-runs this program (with its arguments) through
// scripts/netns with pcs PCs (and the harness's options), on PC on when it
// is not 0; exits 77 when that cannot start. Inside the harness it returns at once.
inline void reexecInside(int pcs, int on = 0, const std::vector<std::string> &options = {}) {
  if (!env("K_NETNS_ID").empty()) return;
  std::vector<std::string> args = {"bash", std::string(K_SOURCE_DIR) + "/scripts/netns", "run", "--pcs",
                                   std::to_string(pcs)};
  for (const auto &o : options) args.push_back(o);
  if (on) {
    args.push_back("--on");
    args.push_back(std::to_string(on));
  }
  args.push_back("--");
  args.push_back(selfExe());
  std::ifstream cmd("/proc/self/cmdline");
  std::string arg;
  for (bool first = true; std::getline(cmd, arg, '\0'); first = false)
    if (!first) args.push_back(arg);
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv("/bin/bash", argv.data());
  _exit(77);
}

// A file's bytes ("" when it cannot be read).
inline std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The folder of PC pc of the harness.
inline std::string pcDir(int pc) { return env("K_NETNS_DIR") + "/pc" + std::to_string(pc); }

// Failures of NETNS_CHECK, a check in a PC's process (GoogleTest runs only
// in the harness process): each is counted here and printed.
inline int fails = 0;
#define NETNS_CHECK(cond, ...)      \
  do {                              \
    if (!(cond)) {                  \
      ++netns::fails;               \
      printf("FAILED %s: ", #cond); \
      printf(__VA_ARGS__);          \
      printf("\n");                 \
    }                               \
  } while (0)

// Starts a program (argv[0] is its path) as a child; setup runs in the child
// first (to set its environment).
inline pid_t startProgram(std::vector<std::string> argv, const std::function<void()> &setup) {
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    setup();
    std::vector<char *> args;
    for (auto &a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Starts exe on PC pc of the harness.
inline pid_t startOnPc(int pc, const std::string &exe, const std::function<void()> &setup) {
  return startProgram({"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(pc), "--", exe}, setup);
}

// Starts the test node program (k_testnode, beside `testExe`) on PC `pc` with
// its Client Data Path and a MAC of the PC's number, clock scaled by 10; its
// old state files are removed first.
inline pid_t startTestNode(const std::string &testExe, int pc, const std::string &cdp) {
  char mac[13];
  snprintf(mac, sizeof mac, "0277000000%02X", pc);
  std::string exe = testExe.substr(0, testExe.rfind('/')) + "/k_testnode";
  for (const char *f : {"/init.rc", "/state", "/stop", "/node.log"}) unlink((pcDir(pc) + f).c_str());
  return startProgram({"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(pc), "--", exe, cdp, mac},
                      [] { setenv("K_CLOCK_SCALE", "10", 1); });
}

// The child's exit code, -1 when it did not exit normally, or -2 when it was
// still running after seconds (it is then killed).
inline int waitChild(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(100000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -2;
}

}  // namespace netns
