// Server time of the trend baselines over 30 days of snapshots at the
// default interval (8,640), beside one count(*) over the same snapshots, as
// a ratio.  Needs the pg fixture's environment (scripts/fixtures/pg up); the
// snapshots go into a database of the benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../tests/zddb_support.h"
#include "bench_support.h"

namespace {

const char *kDb = "k_orabench_trend";
zdtest::PgEnv g_pg;
Pq g_pq;
void *g_conn = nullptr;

void timeQuery(benchmark::State &state, const std::string &sql) {
  if (!g_conn) {
    state.SkipWithError("not connected");
    return;
  }
  for (auto _ : state) {
    void *r = g_pq.exec(g_conn, sql.c_str());
    if (g_pq.ntuples(r) != 1) {
      state.SkipWithError(("no row from " + sql).c_str());
      g_pq.clear(r);
      break;
    }
    benchmark::DoNotOptimize(g_pq.getvalue(r, 0, 0));
    g_pq.clear(r);
  }
}

void BM_TrendSameHour30Days(benchmark::State &state) {
  timeQuery(state, "SELECT nrc, logons_pk, sysperf_std FROM \"k$trend\".get_Instance_trend(3)");
}
void BM_TrendLast24Hours(benchmark::State &state) {
  timeQuery(state, "SELECT nrc, logons_pk, sysperf_std FROM \"k$trend\".get_Instance_trend(5)");
}
void BM_CountSnapshots(benchmark::State &state) {
  timeQuery(state, "SELECT count(*) FROM \"k$bgproc\".snapshot");
}

BENCHMARK(BM_TrendSameHour30Days)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrendLast24Hours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountSnapshots)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      double ms = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("SameHour") != std::string::npos) trend30 = ms;
      if (r.benchmark_name().find("24Hours") != std::string::npos) trend24 = ms;
      if (r.benchmark_name().find("Count") != std::string::npos) count = ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double trend30 = 0, trend24 = 0, count = 0;
};

int admin(const zdtest::PgEnv &pg, const std::string &sql, std::string *out) {
  return zdtest::runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", pg.adminConninfo(), "-c", sql},
                            {"PGPASSWORD=" + pg.adminPassword}, out);
}

}  // namespace

int main(int argc, char **argv) {
  if (!fixtureEnv(g_pg)) return 0;
  zdtest::PgEnv own = g_pg;
  own.connect = g_pg.connect.substr(0, g_pg.connect.find('/') + 1) + kDb;
  const std::string src = K_SOURCE_DIR;
  std::string out;
  admin(g_pg, std::string("DROP DATABASE IF EXISTS ") + kDb + " WITH (FORCE)", &out);
  bool ok = admin(g_pg, std::string("CREATE DATABASE ") + kDb, &out) == 0 &&
            zdtest::runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", own.adminConninfo(), "-f",
                                src + "/platform/server/k_install.sql"},
                               {"PGPASSWORD=" + g_pg.adminPassword}, &out) == 0 &&
            zdtest::runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", own.adminConninfo(), "-v",
                                "role=" + g_pg.user, "-v", "password=" + g_pg.password, "-f",
                                src + "/platform/server/k_grant.sql"},
                               {"PGPASSWORD=" + g_pg.adminPassword}, &out) == 0 &&
            // 30 days every 5 minutes, figures that grow as a server's do.
            admin(own,
                  "WITH f AS (SELECT \"k$instat\".live_figures() AS r) "
                  "SELECT count(\"k$bgproc\".store_snapshot(1, t, jsonb_populate_record(f.r, jsonb_build_object("
                  "'logons', 5 + n % 7, 'redo_size', n * 4096.0, 'physical_reads', n * 10.0, "
                  "'logical_reads', n * 1000.0, 'sorts_memory', n * 3.0, 'dbf_physrds', n * 10.0)))) "
                  "FROM f, generate_series(now() - interval '30 days' + interval '5 min', now(), interval '5 min') "
                  "WITH ORDINALITY AS g(t, n); ANALYZE \"k$bgproc\".snapshot",
                  &out) == 0;
  if (!ok || !g_pq.load()) {
    printf("setting up the benchmark database failed: %s\n", out.c_str());
    return 1;
  }
  // The package owner, who may also count the history's rows.
  std::string ci = own.adminConninfo() + " password=" + g_pg.adminPassword;
  g_conn = g_pq.connectdb(ci.c_str());
  if (!g_conn || g_pq.status(g_conn) != 0) {
    printf("connect failed\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  g_pq.finish(g_conn);
  admin(g_pg, std::string("DROP DATABASE IF EXISTS ") + kDb + " WITH (FORCE)", &out);
  if (reporter.count > 0)
    printf("8640 snapshots: trend type 3 %.2f ms, type 5 %.2f ms, count(*) %.2f ms; ratio type 3 / count %.2f\n",
           reporter.trend30, reporter.trend24, reporter.count, reporter.trend30 / reporter.count);
  benchmark::Shutdown();
  return 0;
}
