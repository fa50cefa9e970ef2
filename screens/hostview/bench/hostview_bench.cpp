// A "Process List" refill (request, rows, column sizing, frame) on an agent
// whose PC runs 1,000 more processes, beside the bare process request and its
// record loop on the same endpoint; the ratio of the two is printed last.
// Runs on PC2 of scripts/netns with the agent on PC1 (needs root).
#include <afxwin.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/hostview_fixture.h"
#include "hostview.h"
#include "kuser.h"
#include "netns_agents.h"
#include "zdmsgpc.h"
#include "zdnode.h"

namespace {

using hostviewtest::g_template;
using hostviewtest::theApp;

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

CZdNodeConsole *g_node = nullptr;
tagZDNODEID g_id{};
CDocument *g_page = nullptr;
CStandardDialogView *g_view = nullptr;
double g_ns[2];

void BM_ProcessListRefill(benchmark::State &state) {
  auto start = std::chrono::steady_clock::now();
  int64_t rounds = 0;
  for (auto _ : state) {
    g_page->UpdateAllViews(nullptr, 0, nullptr);
    benchmark::DoNotOptimize(g_view->m_nRowCount);
    ++rounds;
  }
  g_ns[0] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
            double(rounds);
  state.counters["rows"] = g_view->m_nRowCount;
}
BENCHMARK(BM_ProcessListRefill)->Unit(benchmark::kMillisecond);

void BM_BareExchange(benchmark::State &state) {
  auto start = std::chrono::steady_clock::now();
  int64_t rounds = 0, records = 0;
  for (auto _ : state) {
    CZdMsgGetPcProcesses request(g_node->comms(), &g_id);
    tagZDPCPROCESS r{};
    records = 0;
    if (request.run() == 0)
      while (request.next(&r, 1) == 0) ++records;
    benchmark::DoNotOptimize(records);
    ++rounds;
  }
  g_ns[1] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
            double(rounds);
  state.counters["records"] = double(records);
}
BENCHMARK(BM_BareExchange)->Unit(benchmark::kMillisecond);

std::vector<std::pair<std::string, std::string>> agentEnv(int pc) {
  return {{"K_MACHINE_DIR", netns::pcDir(pc)}, {"PATH", "/usr/bin:/bin"}};
}

}  // namespace

int main(int argc, char **argv) {
  netns::reexecInside(2, 2);
  std::string exe = netns::selfExe(), bin = exe.substr(0, exe.rfind('/'));
  std::string cdp = netns::env("K_NETNS_DIR") + "/cdp";
  mkdir(cdp.c_str(), 0777);
  pid_t launchers[2] = {}, agents[2] = {};
  unsigned short ports[2] = {};
  netns::startAgents(1, agentEnv, bin, cdp, launchers, agents, ports);
  if (!ports[1]) {
    printf("the agent did not start\n");
    return 1;
  }
  netns::inProcess(agents[1], "sh -c 'for i in $(seq 1000); do sleep 900 >/dev/null 2>&1 & done'");

  hostviewtest::registerControlsAndColors();
  QuietSink sink;
  g_node = new CZdNodeConsole(cdp.c_str());
  if (g_node->init(&sink, "") != 0 || g_node->initComms() != 0) return 2;
  theApp.setNode(g_node);
  auto *main = new hostviewtest::CTestMainFrame;
  main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800));
  theApp.m_pMainWnd = main;
  g_template = new CVirtualDialogDocTemplate;
  kuser::setMessageBoxHook([](HWND, const std::string &text, const std::string &, UINT) {
    printf("box: %s\n", text.c_str());
    return IDOK;
  });
  g_id.ipAddress = (10UL << 24) | (77UL << 16) | 11;
  g_id.port = ports[1];
  strcpy(g_id.hostName, "PC1");
  strcpy(g_id.userName, "root");
  auto *doc = static_cast<CPcViewerDocument *>(RUNTIME_CLASS(CPcViewerDocument)->CreateObject());
  if (!doc->ChoosePC(g_id)) return 3;
  doc->DisplayProcessList();
  for (POSITION pos = g_template->GetFirstDocPosition(); pos;) {
    CDocument *page = g_template->GetNextDoc(pos);
    POSITION v = page->GetFirstViewPosition();
    if (auto *view = v ? dynamic_cast<CStandardDialogView *>(page->GetNextView(v)) : nullptr) g_page = page, g_view = view;
  }
  if (!g_view) return 4;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ns[0] > 0 && g_ns[1] > 0) printf("process list refill / bare exchange: %.2f\n", g_ns[0] / g_ns[1]);
  fflush(stdout);
  kuser::setMessageBoxHook(nullptr);
  theApp.m_pMainWnd = nullptr;
  g_node->shutdown();
  theApp.setNode(nullptr);
  netns::stopAgents(1, launchers);
  _exit(0);
}
