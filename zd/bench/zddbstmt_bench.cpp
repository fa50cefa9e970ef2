// A user query of many rows through CZdDbDataSqlExec (prepare, describe,
// one row per next), beside psql -AtX -c on the same query writing to
// /dev/null, as a ratio of rows per second.
// Needs the pg fixture's environment (scripts/fixtures/pg up).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/zddb_support.h"
#include "bench_support.h"
#include "zddbstmt.h"

namespace {

const int kRows = 50000;
const std::string kQuery = "select g as id, md5(g::text) as digest, g * 0.25 as quarter, now()::date as day "
                           "from generate_series(1, " + std::to_string(kRows) + ") g";
zdtest::PgEnv g_pg;

void BM_SqlExecNext(benchmark::State &state) {
  QuietSink sink;
  CZdDb db(&sink, nullptr);
  if (db.init(g_pg.user.c_str(), g_pg.password.c_str(), "kwatch", g_pg.connect.c_str()) != 0) {
    state.SkipWithError(CZdDb::getLastError());
    return;
  }
  long rows = 0;
  for (auto _ : state) {
    tagZDSQLEXEC r;
    CZdDbDataSqlExec q(&db, kQuery.c_str(), &r, nullptr);
    if (q.run() != 0) {
      state.SkipWithError(CZdDb::getLastError());
      break;
    }
    long n = 0;
    size_t bytes = 0;
    while (q.next(nullptr) == 0) {
      n++;
      bytes += r.ppszValues[0][0];
    }
    benchmark::DoNotOptimize(bytes);
    rows += n;
    if (n != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(rows);
  db.shutdown();
}

void BM_PsqlToDevNull(benchmark::State &state) {
  std::string host = g_pg.connect.substr(0, g_pg.connect.find(':'));
  std::string port =
      g_pg.connect.substr(g_pg.connect.find(':') + 1, g_pg.connect.find('/') - g_pg.connect.find(':') - 1);
  std::string dbname = g_pg.connect.substr(g_pg.connect.find('/') + 1);
  std::string conninfo = "host=" + host + " port=" + port + " dbname=" + dbname + " user=" + g_pg.user;
  std::string pw = "PGPASSWORD=" + g_pg.password;
  long rows = 0;
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open("/dev/null", O_WRONLY);
      dup2(fd, 1);
      putenv(const_cast<char *>(pw.c_str()));
      execlp("psql", "psql", "-AtX", conninfo.c_str(), "-c", kQuery.c_str(), (char *)nullptr);
      _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      state.SkipWithError("psql failed");
      break;
    }
    rows += kRows;
  }
  state.SetItemsProcessed(rows);
}

}  // namespace

int main(int argc, char **argv) {
  if (!fixtureEnv(g_pg)) return 0;
  PairedRatio reporter("BM_SqlExecNext", BM_SqlExecNext, "BM_PsqlToDevNull", BM_PsqlToDevNull, 5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("user query rows/s through the fetch: %s\n", reporter.summary("psql -AtX").c_str());
  benchmark::Shutdown();
  return 0;
}
