// Rows per second through the SQL run-time and CZdDbDataBase::next, beside
// the same rows read with plain libpq (loaded by dlopen), as a ratio.
// Needs the pg fixture's environment (scripts/fixtures/pg up).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/zddb_support.h"
#include "bench_support.h"
#include "zddb.h"
#include "zddbsql.h"

namespace {

const int kRows = 20000;
zdtest::PgEnv g_pg;

const KSqlVarDef kOpen[] = {{KSQL_T_CURSOR, KSQL_INOUT}, {KSQL_T_INT, KSQL_IN}};
const KSqlVarDef kFetch[] = {
    {KSQL_T_CURSOR, KSQL_IN}, {KSQL_T_DOUBLE, KSQL_OUT}, {KSQL_T_VARCHAR, KSQL_OUT}, {KSQL_T_DOUBLE, KSQL_OUT}};
const KSqlStmtDef kTable[] = {{KSQL_BLOCK, 2, kOpen}, {KSQL_CURSOR_FETCH, 4, kFetch}};
const KSqlFd kModule = {KSQL_FD_MAGIC, "bench", 2, kTable};

#pragma pack(push, 1)
struct Row {
  double a;
  ZdVarchar<64> b;
  double c;
};
struct Rec {
  double a;
  char b[65];
  double c;
};
#pragma pack(pop)

long openRows(const char *, void *cursor, tagZDFETCHDATA *d) {
  if (!cursor) return 1;
  int n = *static_cast<int *>(d->pParams);
  KSqlHostVar v[2] = {zdHost(cursor, sizeof(KSqlCursor)), zdHost(&n, 4)};
  long rc = zdSqlExec(&kModule, 0, "begin k$bench . open_rows ( :curvar , :nRows ) ; END ;", v, 2);
  if (rc == 0) d->fOpen = 1;
  return rc;
}

long fetchRows(void *cursor, tagZDFETCHDATA *d) {
  if (!cursor || d->nRowSize != sizeof(Row)) return 1;
  Row r;
  memset(&r, 0, sizeof r);
  r.b.len = 64;
  short ia = 0, ib = 0, ic = 0;
  KSqlHostVar v[4] = {zdHost(cursor, sizeof(KSqlCursor)), zdHost(&r.a, 8, &ia), zdHost(&r.b, sizeof r.b, &ib),
                      zdHost(&r.c, 8, &ic)};
  long rc = zdSqlExec(&kModule, 1, "FETCH :curvar INTO :a:Ia , :b:Ib , :c:Ic", v, 4);
  if (rc == 0 || (rc == 1403 && zdSqlca().rows != 0)) {
    *d->pRowsRead = zdSqlca().rows;
    memcpy(d->pRowBuffer, &r, sizeof r);
  }
  return rc;
}

long xlatRows(void *record, void *buffer, int index) {
  Rec *rec = static_cast<Rec *>(record);
  const Row *row = static_cast<const Row *>(buffer) + index;
  memset(rec, 0, sizeof *rec);
  rec->a = row->a;
  zdCopyVarchar(rec->b, sizeof rec->b, &row->b);
  rec->c = row->c;
  return 0;
}

class RowList : public CZdDbDataBase {
 public:
  RowList(CZdDb *db, int rows) : CZdDbDataBase(db, openRows, fetchRows, nullptr, xlatRows, sizeof(Row)) {
    m_pFetchData = malloc(sizeof(int));
    *static_cast<int *>(m_pFetchData) = rows;
  }
};

void BM_RuntimeNext(benchmark::State &state) {
  QuietSink sink;
  CZdDb db(&sink, nullptr);
  if (db.init(g_pg.user.c_str(), g_pg.password.c_str(), "", g_pg.connect.c_str()) != 0) {
    state.SkipWithError(CZdDb::getLastError());
    return;
  }
  long rows = 0;
  for (auto _ : state) {
    RowList list(&db, kRows);
    Rec rec;
    if (list.run() != 0) {
      state.SkipWithError(CZdDb::getLastError());
      break;
    }
    while (list.next(&rec) == 0) {
      benchmark::DoNotOptimize(rec);
      rows++;
    }
  }
  state.SetItemsProcessed(rows);
  db.shutdown();
}

void BM_PlainLibpq(benchmark::State &state) {
  Pq pq;
  if (!pq.load()) {
    state.SkipWithError("libpq.so.5 not loadable");
    return;
  }
  std::string ci = g_pg.adminConninfo();
  ci = ci.substr(0, ci.find(" user=")) + " user=" + g_pg.user + " password=" + g_pg.password;
  void *conn = pq.connectdb(ci.c_str());
  if (!conn || pq.status(conn) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::string sql = "SELECT * FROM \"k$bench\".rows(" + std::to_string(kRows) + ")";
  long rows = 0;
  for (auto _ : state) {
    void *r = pq.exec(conn, sql.c_str());
    int n = pq.ntuples(r);
    for (int i = 0; i < n; i++) {
      Rec rec;
      memset(&rec, 0, sizeof rec);
      rec.a = strtod(pq.getvalue(r, i, 0), nullptr);
      if (!pq.getisnull(r, i, 1)) snprintf(rec.b, sizeof rec.b, "%s", pq.getvalue(r, i, 1));
      rec.c = pq.getisnull(r, i, 2) ? 0 : strtod(pq.getvalue(r, i, 2), nullptr);
      benchmark::DoNotOptimize(rec);
      rows++;
    }
    pq.clear(r);
  }
  state.SetItemsProcessed(rows);
  pq.finish(conn);
}

const char *kBenchSql = R"SQL(
CREATE SCHEMA IF NOT EXISTS "k$bench";
CREATE OR REPLACE FUNCTION "k$bench".rows(n integer) RETURNS TABLE(a float8, b varchar, c float8)
LANGUAGE sql AS $f$
  SELECT x::float8, 'row text ' || x, CASE WHEN x % 10 = 0 THEN NULL ELSE x * 0.25 END
    FROM generate_series(1, n) x
$f$;
CREATE OR REPLACE FUNCTION "k$bench".open_rows(n integer, OUT curvar refcursor) LANGUAGE plpgsql AS $f$
BEGIN
  OPEN curvar FOR SELECT * FROM "k$bench".rows(n);
END $f$;
)SQL";

}  // namespace

int main(int argc, char **argv) {
  if (!fixtureEnv(g_pg)) return 0;
  std::string out;
  std::string sql = std::string(kBenchSql) + "GRANT USAGE ON SCHEMA \"k$bench\" TO " + g_pg.user +
                    "; GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA \"k$bench\" TO " + g_pg.user + ";";
  if (zdtest::psqlAdmin(g_pg, sql, &out) != 0) {
    printf("installing the benchmark functions failed: %s\n", out.c_str());
    return 1;
  }
  PairedRatio reporter("BM_RuntimeNext", BM_RuntimeNext, "BM_PlainLibpq", BM_PlainLibpq, 5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("rows/s through the run-time and next: %s\n", reporter.summary("plain libpq").c_str());
  benchmark::Shutdown();
  return 0;
}
