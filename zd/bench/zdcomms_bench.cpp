// Request/reply exchanges over loopback: the endpoint's ping (a node
// information request on a connection of its own, answered through the
// listener and a worker thread) beside a raw socket loop that also connects
// per exchange, and a raw loop over one persistent connection.  Prints the
// ratios at the end, the endpoint against the raw connect-per-exchange last
// (the median of turns that run the two one after the other).  Runs on a PC
// of the harness (scripts/netns, as root): the endpoints resolve their names.
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "zdcomms.h"

namespace {

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
};

QuietSink g_sink;
CZdComms *g_server = nullptr;  // answers pings through its listener
CZdComms *g_client = nullptr;

sockaddr_in loopback(u_short port) {
  sockaddr_in a;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool readAll(SOCKET s, char *buf, int n) {
  for (int got = 0; got < n;) {
    int r = recv(s, buf + got, n - got, 0);
    if (r <= 0) return false;
    got += r;
  }
  return true;
}

// A raw echo server of one header per exchange, on its own thread.
struct RawServer {
  SOCKET listen = INVALID_SOCKET;
  u_short port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
  void start() {
    listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    bind(listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    int len = sizeof a;
    getsockname(listen, reinterpret_cast<sockaddr *>(&a), &len);
    port = ntohs(a.sin_port);
    ::listen(listen, 16);
    thread = std::thread([this] {
      char buf[ZD_MSG_HDR_SIZE];
      while (!stop) {
        SOCKET c = accept(listen, nullptr, nullptr);
        if (c == INVALID_SOCKET) break;
        while (readAll(c, buf, sizeof buf)) send(c, buf, sizeof buf, 0);
        closesocket(c);
      }
    });
  }
  void end() {
    stop = true;
    SOCKET c = socket(AF_INET, SOCK_STREAM, 0);  // wakes the accept
    sockaddr_in a = loopback(port);
    connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
    closesocket(c);
    thread.join();
    closesocket(listen);
  }
};
RawServer g_raw;

void BM_EndpointPing(benchmark::State &state) {
  tagZDNODEID node;
  memset(&node, 0, sizeof node);
  node.ipAddress = INADDR_LOOPBACK;
  node.port = g_server->nodeInfo().port();
  for (auto _ : state)
    if (g_client->ping(&node) != 0) state.SkipWithError("ping failed");
}

void BM_RawConnectPerExchange(benchmark::State &state) {
  char buf[ZD_MSG_HDR_SIZE] = {};
  sockaddr_in a = loopback(g_raw.port);
  for (auto _ : state) {
    SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
    connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
    send(c, buf, sizeof buf, 0);
    if (!readAll(c, buf, sizeof buf)) state.SkipWithError("exchange failed");
    closesocket(c);
  }
}

void BM_RawPersistent(benchmark::State &state) {
  char buf[ZD_MSG_HDR_SIZE] = {};
  sockaddr_in a = loopback(g_raw.port);
  SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
  connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
  for (auto _ : state) {
    send(c, buf, sizeof buf, 0);
    if (!readAll(c, buf, sizeof buf)) state.SkipWithError("exchange failed");
  }
  closesocket(c);
}

// Keeps each run's real time per exchange, in the order of the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (r.iterations > 0 && r.run_type == Run::RT_Iteration)
        perExchange[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::vector<double>> perExchange;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The endpoint and its reference run in turns, so both see the same load.
const int kTurns = 9;

}  // namespace

int main(int argc, char **argv) {
  if (!getenv("K_NETNS_ID")) {
    std::vector<std::string> args = {"bash", std::string(K_SOURCE_DIR) + "/scripts/netns", "run", "--pcs", "1",
                                     "--on", "1", "--", "/proc/self/exe"};
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = 0;
    args.back() = exe;
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    std::vector<char *> v;
    for (auto &a : args) v.push_back(a.data());
    v.push_back(nullptr);
    execv("/bin/bash", v.data());
    return 77;
  }
  benchmark::Initialize(&argc, argv);
  for (int i = 0; i < kTurns; ++i) {
    benchmark::RegisterBenchmark("BM_EndpointPing", BM_EndpointPing)->UseRealTime()->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_RawConnectPerExchange", BM_RawConnectPerExchange)->UseRealTime()->MinTime(0.5);
  }
  benchmark::RegisterBenchmark("BM_RawPersistent", BM_RawPersistent)->UseRealTime();
  g_server = new CZdComms(&g_sink);
  g_client = new CZdComms(&g_sink);
  if (g_server->init(ZD_ROLE_INIT_ONLY) != 0 || g_client->init(ZD_ROLE_INIT_ONLY) != 0) {
    fprintf(stderr, "endpoint init failed\n");
    return 1;
  }
  g_raw.start();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  g_raw.end();
  std::vector<double> &pings = reporter.perExchange["BM_EndpointPing"];
  std::vector<double> &perConns = reporter.perExchange["BM_RawConnectPerExchange"];
  std::vector<double> ratios;
  for (size_t i = 0; i < pings.size() && i < perConns.size(); ++i)
    if (perConns[i] > 0) ratios.push_back(pings[i] / perConns[i]);
  double persistent = median(reporter.perExchange["BM_RawPersistent"]);
  double ping = median(pings), perConn = median(perConns);
  if (!ratios.empty() && persistent > 0) {
    printf("\nper exchange (median of %zu turns): endpoint %.1f us, raw connect-per-exchange %.1f us\n", ratios.size(),
           ping / 1000, perConn / 1000);
    printf("raw connect-per-exchange / raw persistent: %.1f\n", perConn / persistent);
    printf("ping / raw persistent connection: %.1f\n", ping / persistent);
    printf("node information through the endpoint / raw connect-per-exchange: %.2f (median of %zu turns, %.2f to %.2f)\n",
           median(ratios), ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
           *std::max_element(ratios.begin(), ratios.end()));
  }
  g_client->shutdown();
  g_server->shutdown();
  delete g_client;
  delete g_server;
  return 0;
}
