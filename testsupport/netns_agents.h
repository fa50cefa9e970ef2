// HOSTWARD agents on the PCs of scripts/netns, for the tests that ask them:
// starting one with a fixed environment, finding its port and process, and
// readings taken in its namespaces.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "netns_child.h"

namespace netns {

// Starts HOSTWARD of binDir on PC pc with exactly the environment given.
inline pid_t startAgent(int pc, const std::vector<std::pair<std::string, std::string>> &environment,
                        const std::string &binDir, const std::string &cdp) {
  std::vector<std::string> argv = {"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), std::to_string(pc), "--",
                                   "/usr/bin/env", "-i"};
  for (auto &kv : environment) argv.push_back(kv.first + "=" + kv.second);
  argv.push_back(binDir + "/HOSTWARD");
  argv.push_back(cdp);
  return startProgram(argv, [] {});
}

// Output of a shell command.
inline std::string output(const std::string &command) {
  std::string out;
  if (FILE *p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
// A command run in a PC's network namespace.
inline std::string inNet(int pc, const std::string &command) {
  return output("ip netns exec " + env("K_NETNS_ID") + "-pc" + std::to_string(pc) + " " + command);
}
// A command run in the namespaces of a process (nsenter options, e.g. "-p -m").
inline std::string inProcess(pid_t pid, const std::string &command, const std::string &namespaces = "-p -m") {
  return output("nsenter -t " + std::to_string(pid) + " " + namespaces + " " + command);
}

// The agent's process: the only child of the namespace's first process.
inline pid_t agentPid(pid_t launcher) {
  for (int i = 0; i < 100; ++i) {
    std::string kids = fileText("/proc/" + std::to_string(launcher) + "/task/" + std::to_string(launcher) + "/children");
    if (!kids.empty()) return pid_t(atol(kids.c_str()));
    usleep(100000);
  }
  return 0;
}

// The process ids that ps sees in the agent's namespaces.
inline std::set<unsigned long> psPids(pid_t agent) {
  std::set<unsigned long> out;
  std::stringstream ss(inProcess(agent, "ps -e -o pid="));
  for (unsigned long p; ss >> p;) out.insert(p);
  return out;
}

// The listen port of an agent on PC pc, once its log says it is connected
// (within a minute); 0 when it did not start.
inline unsigned short agentPort(int pc) {
  std::string log;
  for (int i = 0; i < 600 && (log = fileText(pcDir(pc) + "/hostward.log")).find("MAC Address is") == std::string::npos;
       ++i)
    usleep(100000);
  std::smatch m;
  if (!std::regex_search(log, m, std::regex("Connected as [^\\n]*, ([0-9]+)\\)"))) return 0;
  return (unsigned short)atoi(m[1].str().c_str());
}

// Starts agents on PCs 1..count (environment(pc) gives each one's) and
// waits for each: launchers, agent processes and ports by PC number.
template <class ENV>
void startAgents(int count, ENV environment, const std::string &binDir, const std::string &cdp, pid_t *launchers,
                 pid_t *agents, unsigned short *ports) {
  for (int pc = 1; pc <= count; ++pc) launchers[pc] = startAgent(pc, environment(pc), binDir, cdp);
  for (int pc = 1; pc <= count; ++pc) {
    ports[pc] = agentPort(pc);
    agents[pc] = agentPid(launchers[pc]);
  }
}

// The launcher (unshare) ignores SIGTERM while it waits; killing it takes its
// namespace's first process, the agent, with it.
inline void stopAgents(int count, const pid_t *launchers) {
  for (int pc = 1; pc <= count; ++pc) {
    if (launchers[pc] <= 0) continue;
    kill(launchers[pc], SIGKILL);
    waitChild(launchers[pc], 20);
  }
}

}  // namespace netns
