// One idle HOSTWARD: three agents on a segment of simulated PCs
// (scripts/netns), then a slave's resident memory and CPU share over 60
// seconds of idling.  The reference beside it is the same reading of an
// idle process of the same PC (sleep); the agent's figures are printed last.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pcfileio.h"
#include "pcnode.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;

std::string readAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first child of a process (the program that a PC's unshare runs).
pid_t childOf(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::stringstream ss(readAll("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
    pid_t c = 0;
    if (ss >> c) return c;
    usleep(100000);
  }
  return 0;
}

double cpuSeconds(pid_t pid) {
  std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::stringstream ss(stat.substr(close + 2));
  std::string field;
  std::vector<std::string> f;
  while (ss >> field) f.push_back(field);
  if (f.size() < 13) return -1;
  return (atof(f[11].c_str()) + atof(f[12].c_str())) / double(sysconf(_SC_CLK_TCK));
}

double rssMb(pid_t pid) {
  std::stringstream ss(readAll("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(ss, line);)
    if (line.rfind("VmRSS:", 0) == 0) return atof(line.c_str() + 6) / 1024.0;
  return -1;
}

std::string g_bin;
double g_agentRss = -1, g_agentCpu = -1, g_refRss = -1, g_refCpu = -1;

void BM_IdleSlaveAgent(benchmark::State &state) {
  std::string cdp = env("K_NETNS_DIR") + "/cdp";
  mkdir(cdp.c_str(), 0777);
  std::vector<pid_t> wrappers;
  for (int pc = 1; pc <= 3; ++pc)
    wrappers.push_back(netns::startProgram({"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"),
                                            std::to_string(pc), "--", g_bin + "/HOSTWARD", cdp},
                                           [] {}));
  pid_t ref = netns::startProgram({"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), "3", "--", "/bin/sleep",
                                   "600"},
                                  [] {});
  // Every agent has written its three start-up lines.
  for (int pc = 1; pc <= 3; ++pc)
    for (int i = 0; i < 600; ++i) {
      std::string log = readAll(netns::pcDir(pc) + "/hostward.log");
      if (log.find("MAC Address is") != std::string::npos) break;
      usleep(100000);
    }
  // A slave, as the node files mark it.
  int slave = 0;
  std::error_code ec;
  for (auto &dir : std::filesystem::directory_iterator(cdp, ec))
    for (auto &f : std::filesystem::directory_iterator(dir.path(), ec)) {
      CPcFileIOStream io;
      CPcFileNetData data;
      if (slave || f.path().filename().string().size() != 8 ||
          !io.open(f.path().c_str(), CPcFileIOBase::accessRead) || pcReadNodeRecord(io, data) != 0 || data.isMaster())
        continue;
      slave = int(data.ipAddress() & 0xFF) - 10;
    }
  pid_t agent = 0;
  for (pid_t p = slave >= 1 && slave <= 3 ? wrappers[slave - 1] : 0; p; p = childOf(p))
    if (readAll("/proc/" + std::to_string(p) + "/comm").rfind("HOSTWARD", 0) == 0) {
      agent = p;
      break;
    }
  pid_t refPid = 0;
  for (pid_t p = ref; p;) {
    if (readAll("/proc/" + std::to_string(p) + "/comm").rfind("sleep", 0) == 0) {
      refPid = p;
      break;
    }
    p = childOf(p);
  }
  if (!agent || !refPid) {
    state.SkipWithError("no slave agent or reference process found");
    return;
  }
  for (auto _ : state) {
    double a0 = cpuSeconds(agent), r0 = cpuSeconds(refPid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(60));
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    g_agentCpu = 100.0 * (cpuSeconds(agent) - a0) / wall;
    g_refCpu = 100.0 * (cpuSeconds(refPid) - r0) / wall;
    g_agentRss = rssMb(agent);
    g_refRss = rssMb(refPid);
    state.SetIterationTime(wall);
  }
  state.counters["agent_rss_MB"] = g_agentRss;
  state.counters["agent_cpu_pct"] = g_agentCpu;
  state.counters["sleep_rss_MB"] = g_refRss;
  state.counters["sleep_cpu_pct"] = g_refCpu;
  state.counters["slave_pc"] = slave;
  for (pid_t w : wrappers) kill(w, SIGKILL);
  kill(ref, SIGKILL);
}
BENCHMARK(BM_IdleSlaveAgent)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) {
  std::string self = netns::selfExe();
  g_bin = self.substr(0, self.rfind('/'));
  netns::reexecInside(4);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printf("idle sleep (reference): resident %.1f MB, CPU %.3f %% of one core\n", g_refRss, g_refCpu);
  printf("idle slave agent: resident %.1f MB, CPU %.3f %% of one core\n", g_agentRss, g_agentCpu);
  return 0;
}
