// A key-matched list fetch of 5,000 rows against 5,000 old records, beside
// the index-matched fetch of the same rows (the reference).  Each fetch
// pairs every new row with an old record and frees the old snapshot.
// Prints the ratio of their times last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "../tests/kzdprobe.h"

namespace {

constexpr int kRows = 5000;

ProbeScript script() {
  ProbeScript s;
  s.rows.reserve(kRows);
  char name[8];
  for (int i = 0; i < kRows; ++i) {
    snprintf(name, sizeof name, "R%05d", i);
    s.rows.push_back(probeRow(name, i * 10.0, i));
  }
  // Each refresh the rows come back in another order.
  std::shuffle(s.rows.begin(), s.rows.end(), std::mt19937(7));
  return s;
}

void fetch(benchmark::State &state, ProbePairing pairing) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataProbe probe(&context);
  probe.pairing = pairing;
  probe.script = script();
  probe.get(n.pos);  // the old snapshot
  for (auto _ : state) {
    short rc = probe.get(n.pos);
    benchmark::DoNotOptimize(rc);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_KeyMatchedFetch(benchmark::State &state) { fetch(state, byName); }
void BM_IndexMatchedFetch(benchmark::State &state) { fetch(state, byIndex); }

BENCHMARK(BM_KeyMatchedFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexMatchedFetch)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      if (r.benchmark_name().find("KeyMatched") != std::string::npos) keyed = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("IndexMatched") != std::string::npos) indexed = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double keyed = 0, indexed = 0;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.keyed > 0 && reporter.indexed > 0)
    printf("key-matched / index-matched fetch time, %d rows: %.2f\n", kRows, reporter.keyed / reporter.indexed);
  benchmark::Shutdown();
  return 0;
}
