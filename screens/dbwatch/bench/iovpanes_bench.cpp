// A user refresh of the live overview screen (six fetches, the figures, the
// five panes and their gauges) beside the same six fetches through their
// query classes alone, on the fixture's server; the ratio is printed last.
// Needs K_PG_CONNECT (scripts/fixtures/pg up).
#include <afxwin.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "../tests/iovpanes_fixture.h"

namespace {

using namespace iovtest;

CPaneOverview *g_doc = nullptr;
double g_ns[2];

void BM_UserRefresh(benchmark::State &state) {
  auto start = std::chrono::steady_clock::now();
  int64_t rounds = 0;
  for (auto _ : state) {
    if (!g_doc->RefreshContext(CDocumentKZD::updateUser)) state.SkipWithError("refresh failed");
    ++rounds;
  }
  g_ns[0] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
            double(rounds);
}
BENCHMARK(BM_UserRefresh)->Unit(benchmark::kMillisecond);

void BM_SixFetches(benchmark::State &state) {
  CZdDb *db = g_doc->GetZdDb();
  const std::vector<std::function<CZdDbDataBase *()>> queries = {
      [db] { return new CZdDbDataInstanceData(db); },
      [db] { return new CZdDbDataInstanceTrend(db, 5); },
      [db] { return new CZdDbDataSysPerfList(db, 120); },
      [db] { return new CZdDbDataSegmentFail(db, 2880); },
      [db] { return new CZdDbDataMTSdispBusyList(db); },
      [db] { return new CZdDbDataMTSservBusyList(db); }};
  static unsigned char row[8192];
  auto start = std::chrono::steady_clock::now();
  int64_t rounds = 0, rows = 0;
  for (auto _ : state) {
    for (const auto &make : queries) {
      CZdDbDataBase *q = make();
      if (q->run() == 0)
        while (q->next(row) == 0) ++rows;
      delete q;
    }
    ++rounds;
  }
  g_ns[1] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
            double(rounds);
  state.counters["rows"] = double(rows) / double(rounds);
}
BENCHMARK(BM_SixFetches)->Unit(benchmark::kMillisecond);

// The screen test's set-up, outside a test.
class Screen : public PaneScreen<dbwtest::PgScreenTest> {
 public:
  void TestBody() override {}
  static void registerGauges() { SetUpTestSuite(); }
  void finish() { TearDown(); }
  bool start() {
    openDb("k_dbw_bench");
    if (!db || !main) {
      printf("no database (%p) or main frame (%p)\n", (void *)db, (void *)main);
      return false;
    }
    prepare();
    doc = new CPaneOverview;
    if (!doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1)) {
      printf("could not connect to %s\n", connect.c_str());
      for (const auto &b : boxes) printf("box: %s\n", b.text.c_str());
      return false;
    }
    open();
    g_doc = doc;
    return frame != nullptr;
  }
};

}  // namespace

dbwtest::CTestApp theApp;

int main(int argc, char **argv) {
  ktest::MachineEnvironment machine;
  machine.SetUp();
  Screen::registerGauges();
  Screen screen;
  if (!screen.start()) {
    printf("the screen could not be opened (is K_PG_CONNECT set?)\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ns[0] > 0 && g_ns[1] > 0) printf("user refresh / six fetches: %.2f\n", g_ns[0] / g_ns[1]);
  fflush(stdout);
  screen.finish();
  dbwtest::app().DropNode();
  machine.TearDown();
  return 0;
}
