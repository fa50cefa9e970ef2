// Connection and query engine against the PostgreSQL fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "zddb.h"
#include "zddbsql.h"
#include "zddb_child.h"
#include "zddb_support.h"

using zdtest::PgEnv;
using zdtest::Sink;

namespace {

// --- test-only statements ------------------------------------------------------

enum {
  ST_OPEN_ROWS,
  ST_FETCH_ROWS,
  ST_GET_ONE,
  ST_OPEN_BAD,
  ST_OPEN_RAISE,
  ST_ECHO_LONG,
  ST_REFUSED_BLOCK,
  ST_REFUSED_IMMEDIATE,
  ST_COUNT
};

const KSqlVarDef kOpenRows[] = {{KSQL_T_CURSOR, KSQL_INOUT}, {KSQL_T_INT, KSQL_IN}};
const KSqlVarDef kFetchRows[] = {
    {KSQL_T_CURSOR, KSQL_IN}, {KSQL_T_DOUBLE, KSQL_OUT}, {KSQL_T_VARCHAR, KSQL_OUT}, {KSQL_T_DOUBLE, KSQL_OUT}};
const KSqlVarDef kGetOne[] = {{KSQL_T_INT, KSQL_IN},
                              {KSQL_T_INT, KSQL_OUT},
                              {KSQL_T_DOUBLE, KSQL_OUT},
                              {KSQL_T_VARCHAR, KSQL_OUT},
                              {KSQL_T_VARCHAR, KSQL_OUT}};
const KSqlVarDef kCursorOnly[] = {{KSQL_T_CURSOR, KSQL_INOUT}};
const KSqlVarDef kEcho[] = {{KSQL_T_VARCHAR, KSQL_OUT}};

const KSqlStmtDef kTable[ST_COUNT] = {
    {KSQL_BLOCK, 2, kOpenRows},         {KSQL_CURSOR_FETCH, 4, kFetchRows}, {KSQL_BLOCK, 5, kGetOne},
    {KSQL_BLOCK, 1, kCursorOnly},       {KSQL_BLOCK, 1, kCursorOnly},       {KSQL_BLOCK, 1, kEcho},
    {KSQL_BLOCK, 0, nullptr},           {KSQL_EXEC_IMMEDIATE, 0, nullptr},
};
const KSqlFd kModule = {KSQL_FD_MAGIC, "zddb_pg_test", ST_COUNT, kTable};

#pragma pack(push, 1)
struct Row {
  double a;
  ZdVarchar<20> b;
  double c;
};
struct Rec {
  double a;
  char b[6];
  double c;
};
struct OneRow {
  double val;
  ZdVarchar<40> txt;
  ZdVarchar<40> ts;
};
struct OneRec {
  double val;
  char txt[41];
  char ts[41];
};
#pragma pack(pop)

long openRows(const char *, void *cursor, tagZDFETCHDATA *d) {
  if (!cursor) return 1;
  int n = *static_cast<int *>(d->pParams);
  KSqlHostVar v[2] = {zdHost(cursor, sizeof(KSqlCursor)), zdHost(&n, 4)};
  long rc = zdSqlExec(&kModule, ST_OPEN_ROWS, "begin k$test . open_rows ( :curvar , :nRows ) ; END ;", v, 2);
  if (rc == 0) d->fOpen = 1;
  return rc;
}

long openCursorOnly(const char *, void *cursor, tagZDFETCHDATA *d, int stmt, const char *text) {
  if (!cursor) return 1;
  KSqlHostVar v[1] = {zdHost(cursor, sizeof(KSqlCursor))};
  long rc = zdSqlExec(&kModule, stmt, text, v, 1);
  if (rc == 0) d->fOpen = 1;
  return rc;
}
long openBad(const char *db, void *cursor, tagZDFETCHDATA *d) {
  return openCursorOnly(db, cursor, d, ST_OPEN_BAD, "begin k$test . open_bad ( :curvar ) ; END ;");
}
long openRaise(const char *db, void *cursor, tagZDFETCHDATA *d) {
  return openCursorOnly(db, cursor, d, ST_OPEN_RAISE, "begin k$test . open_raise ( :curvar ) ; END ;");
}

long fetchRows(void *cursor, tagZDFETCHDATA *d) {
  if (!cursor || d->nRowSize != sizeof(Row)) return 1;
  Row r;
  memset(&r, 0, sizeof r);
  double a = 0, c = 0;
  ZdVarchar<20> b;
  memset(&b, 0, sizeof b);
  b.len = 20;
  short ia = 0, ib = 0, ic = 0;
  KSqlHostVar v[4] = {zdHost(cursor, sizeof(KSqlCursor)), zdHost(&a, 8, &ia), zdHost(&b, sizeof b, &ib),
                      zdHost(&c, 8, &ic)};
  long rc = zdSqlExec(&kModule, ST_FETCH_ROWS, "FETCH :curvar INTO :a:Ia , :b:Ib , :c:Ic", v, 4);
  if (rc == 0 || (rc == 1403 && zdSqlca().rows != 0)) {
    *d->pRowsRead = zdSqlca().rows;
    r.a = a;
    r.b = b;
    r.c = c;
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

long getOne(const char *, tagZDFETCHDATA *d) {
  if (d->nRowSize != sizeof(OneRow)) return 1;
  int want = *static_cast<int *>(d->pParams);
  int rc = -1;
  OneRow r;
  memset(&r, 0, sizeof r);
  r.txt.len = 40;
  r.ts.len = 40;
  short iv = 0, it = 0, its = 0;
  KSqlHostVar v[5] = {zdHost(&want, 4), zdHost(&rc, 4), zdHost(&r.val, 8, &iv), zdHost(&r.txt, sizeof r.txt, &it),
                      zdHost(&r.ts, sizeof r.ts, &its)};
  long code = zdSqlExec(&kModule, ST_GET_ONE,
                        "begin k$test . get_one ( :nWant , :nRc , :val:Ival , :txt:Itxt , :ts:Its ) ; END ;", v, 5);
  if (code != 0) return code;
  memcpy(d->pRowBuffer, &r, sizeof r);
  if (rc != 0) return rc;
  *d->pRowsRead = 1;
  return 1403;
}

long xlatOne(void *record, void *buffer, int index) {
  OneRec *rec = static_cast<OneRec *>(record);
  const OneRow *row = static_cast<const OneRow *>(buffer) + index;
  memset(rec, 0, sizeof *rec);
  rec->val = row->val;
  zdCopyVarchar(rec->txt, sizeof rec->txt, &row->txt);
  zdCopyVarchar(rec->ts, sizeof rec->ts, &row->ts);
  return 0;
}

int *intBlock(int v) {
  int *p = static_cast<int *>(malloc(sizeof(int)));
  *p = v;
  return p;
}

class RowList : public CZdDbDataBase {
 public:
  RowList(CZdDb *db, int rows, ZDDB_OPEN open = openRows, ZDDB_FETCH fetch = fetchRows)
      : CZdDbDataBase(db, open, fetch, nullptr, xlatRows, sizeof(Row)) {
    m_pFetchData = intBlock(rows);
  }
};

class OneCall : public CZdDbDataBase {
 public:
  OneCall(CZdDb *db, int want) : CZdDbDataBase(db, nullptr, nullptr, getOne, xlatOne, sizeof(OneRow)) {
    m_pFetchData = intBlock(want);
  }
};

class NoSteps : public CZdDbDataBase {
 public:
  explicit NoSteps(CZdDb *db) : CZdDbDataBase(db, nullptr, nullptr, nullptr, xlatOne, 0) {}
};

const char *kTestSql = R"SQL(
CREATE SCHEMA IF NOT EXISTS "k$test";
CREATE OR REPLACE FUNCTION "k$test".open_rows(n integer, OUT curvar refcursor) LANGUAGE plpgsql AS $f$
BEGIN
  OPEN curvar FOR SELECT x::float8,
    CASE WHEN x = 2 THEN NULL ELSE repeat(chr(96 + x), x * 3) END::varchar,
    CASE WHEN x = 3 THEN NULL ELSE x * 1.5 END::float8
    FROM generate_series(1, n) x ORDER BY x;
END $f$;
CREATE OR REPLACE FUNCTION "k$test".open_bad(OUT curvar refcursor) LANGUAGE plpgsql AS $f$
BEGIN
  OPEN curvar FOR SELECT (1.0 / (x - 2))::float8, 'a'::varchar, 0::float8 FROM generate_series(1, 3) x;
END $f$;
CREATE OR REPLACE FUNCTION "k$test".open_raise(OUT curvar refcursor) LANGUAGE plpgsql AS $f$
BEGIN
  RAISE EXCEPTION 'refused by the test';
END $f$;
CREATE OR REPLACE FUNCTION "k$test".get_one(want integer, OUT nRc integer, OUT val float8, OUT txt varchar,
  OUT ts varchar) LANGUAGE plpgsql AS $f$
BEGIN
  nRc := want; val := 42.5; txt := NULL; ts := to_char(now(), 'HH24:MI:SS.US');
END $f$;
CREATE TABLE IF NOT EXISTS "k$test".parent (id integer PRIMARY KEY);
CREATE TABLE IF NOT EXISTS "k$test".child (ref integer REFERENCES "k$test".parent DEFERRABLE INITIALLY DEFERRED);
CREATE OR REPLACE FUNCTION "k$test".echo(s varchar, OUT r varchar) LANGUAGE plpgsql AS $f$
BEGIN
  r := s;
END $f$;
)SQL";

class OraclePg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PgEnv pg = PgEnv::get();
    if (!pg.present()) return;
    std::string out;
    std::string sql = std::string(kTestSql) + "GRANT USAGE ON SCHEMA \"k$test\" TO " + pg.user +
                      "; GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA \"k$test\" TO " + pg.user +
                      "; GRANT INSERT ON \"k$test\".child TO " + pg.user + ";";
    installed = zdtest::psqlAdmin(pg, sql, &out) == 0;
    if (!installed) fprintf(stderr, "installing the test procedures failed: %s\n", out.c_str());
  }
  void SetUp() override {
    pg = PgEnv::get();
    if (!pg.present()) GTEST_SKIP() << "K_PG_CONNECT is not set (the pg fixture is not running)";
    ASSERT_TRUE(installed);
  }
  short connect(CZdDb &db) { return db.init(pg.user.c_str(), pg.password.c_str(), "kwatch", pg.connect.c_str()); }

  static bool installed;
  PgEnv pg;
  Sink sink;
};
bool OraclePg::installed = false;

TEST_F(OraclePg, ConnectSecondInitAndShutdown) {
  CZdDb db(&sink, "SQLLIB18.DLL");
  ASSERT_EQ(connect(db), 0) << CZdDb::getLastError();
  EXPECT_TRUE(db.isConnected());
  EXPECT_EQ(CZdDb::libraryRefCount(), 1);
  EXPECT_STREQ(CZdDb::libraryLastTried(), "SQLLIB18.DLL");
  EXPECT_EQ(sink.count("Using SQLLIB18.DLL to interface to SQL"), 1);
  EXPECT_EQ(connect(db), 0);  // already initialised: no second CONNECT
  EXPECT_EQ(sink.count("Using SQLLIB18.DLL"), 1);
  EXPECT_EQ(db.shutdown(), 0);
  EXPECT_FALSE(db.isConnected());
  EXPECT_EQ(CZdDb::libraryRefCount(), 0);
  EXPECT_EQ(db.shutdown(), 0);
  // A new connection binds the library again.
  ASSERT_EQ(connect(db), 0);
  EXPECT_EQ(sink.count("Loading SQL Library"), 2);
}

TEST_F(OraclePg, WrongPasswordGives42WithCodeAndMessage) {
  CZdDb db(&sink, nullptr);
  const char *bad = "Wr0ngSecret!";
  EXPECT_EQ(db.init(pg.user.c_str(), bad, "kwatch", pg.connect.c_str()), ZD_ERR_DB_CONNECT);
  EXPECT_EQ(db.extError(), 1017);
  std::string msg = CZdDb::getLastError();
  EXPECT_EQ(msg.rfind("ORA-01017: ", 0), 0u) << msg;
  EXPECT_NE(msg.find("password authentication failed"), std::string::npos) << msg;
  EXPECT_EQ(msg.find(bad), std::string::npos);
  for (auto &l : sink.lines) EXPECT_EQ(l.text.find(bad), std::string::npos) << l.text;
  EXPECT_FALSE(db.isInit());
  EXPECT_TRUE(db.holdsLibrary());
  EXPECT_EQ(CZdDb::libraryRefCount(), 1);
  // A second init after -42 takes no second library reference.
  EXPECT_EQ(connect(db), 0);
  EXPECT_EQ(CZdDb::libraryRefCount(), 1);
  EXPECT_EQ(db.shutdown(), 0);
  EXPECT_EQ(CZdDb::libraryRefCount(), 0);
}

TEST_F(OraclePg, BadConnectStrings) {
  struct Case {
    std::string connect;
    long code;
  } cases[] = {
      {std::string(40, 'x'), 12154},       // longer than the 39-character field
      {"127.0.0.1:1/kwatch", 12541},       // nothing listens
      {pg.connect + "_none", 12514},       // no such database
  };
  for (auto &c : cases) {
    CZdDb db(&sink, nullptr);
    EXPECT_EQ(db.init(pg.user.c_str(), pg.password.c_str(), "", c.connect.c_str()), ZD_ERR_DB_CONNECT) << c.connect;
    EXPECT_EQ(db.extError(), c.code) << c.connect << ": " << CZdDb::getLastError();
  }
}

TEST_F(OraclePg, AnotherInitWaitsForTheConnection) {
  CZdDb first(&sink, nullptr);
  ASSERT_EQ(connect(first), 0);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    first.shutdown();
  });
  CZdDb second(&sink, nullptr);
  EXPECT_EQ(connect(second), 0);  // waited for the first to release
  releaser.join();
  EXPECT_FALSE(first.isConnected());
  EXPECT_TRUE(second.isConnected());
  // While second holds the connection a third init fails after the bounded wait.
  CZdDb third(&sink, nullptr);
  EXPECT_EQ(connect(third), ZD_ERR_DB_CONNECT);
  EXPECT_EQ(second.shutdown(), 0);
}

TEST_F(OraclePg, FailedCommitReleaseGives24AndFreesTheConnection) {
  CZdDb db(&sink, nullptr);
  ASSERT_EQ(connect(db), 0);
  // A user statement leaves a change that only COMMIT can refuse.
  const KSqlVarDef textIn[] = {{KSQL_T_STRING, KSQL_IN}};
  KSqlStmtDef defs[] = {{KSQL_DYN_PREPARE, 1, textIn}, {KSQL_DYN_OPEN, 0, nullptr}};
  KSqlFd fd = {KSQL_FD_MAGIC, "dyn", 2, defs};
  {
    ZdSqlGuard g;
    char text[] = "insert into \"k$test\".child values (12345)";
    KSqlHostVar v = zdHost(text, sizeof text);
    ASSERT_EQ(zdSqlExec(&fd, 0, "PREPARE S FROM :stmt", &v, 1), 0) << CZdDb::getLastError();
    ASSERT_EQ(zdSqlExec(&fd, 1, "OPEN C", nullptr, 0), 0) << CZdDb::getLastError();
  }
  EXPECT_EQ(db.shutdown(), ZD_ERR_UNKNOWN);
  EXPECT_EQ(db.extError(), 2291);
  EXPECT_TRUE(db.isConnected());  // the flag stays set
  EXPECT_EQ(CZdDb::libraryRefCount(), 0);
  // The library dropped the connection: another object connects at once.
  CZdDb next(&sink, nullptr);
  EXPECT_EQ(connect(next), 0);
  EXPECT_EQ(db.shutdown(), ZD_ERR_UNKNOWN);  // runs nothing on next's connection
  EXPECT_EQ(db.extError(), 1012);
  EXPECT_TRUE(next.isConnected());
  EXPECT_EQ(next.shutdown(), 0);
}

TEST_F(OraclePg, OldInterfaceRunsThroughSqlcexAndSqlbuf) {
  std::string out;
  EXPECT_EQ(zdtest::runScenario("oldpg", K_OUT_DIR "/sqlold", &out), 0) << out;
}

class OracleEngine : public OraclePg {
 protected:
  void SetUp() override {
    OraclePg::SetUp();
    if (IsSkipped()) return;
    db = new CZdDb(&sink, nullptr);
    ASSERT_EQ(connect(*db), 0) << CZdDb::getLastError();
  }
  void TearDown() override {
    if (db) {
      EXPECT_EQ(db->shutdown(), 0);
      delete db;
    }
  }
  CZdDb *db = nullptr;
};

TEST_F(OracleEngine, CursorListStatuses) {
  {
    RowList empty(db, 0);
    EXPECT_EQ(empty.run(), ZD_ERR_LIST_FETCH);
    EXPECT_EQ(db->extError(), 1403);
    Rec rec;
    EXPECT_EQ(empty.next(&rec), ZD_ERR_NO_DATA);
  }
  Rec rec[3];
  {
    RowList list(db, 3);
    ASSERT_EQ(list.run(), 0) << CZdDb::getLastError();
    for (int i = 0; i < 3; i++) ASSERT_EQ(list.next(&rec[i]), 0) << i;
    Rec extra;
    EXPECT_EQ(list.next(&extra), ZD_ERR_LIST_FETCH);
    EXPECT_EQ(db->extError(), 1403);
    EXPECT_EQ(list.next(&extra), ZD_ERR_NO_DATA);
    EXPECT_EQ(list.next(&extra), ZD_ERR_NO_DATA);
  }
  // Deleting the finished list closes its cursor cleanly.
  EXPECT_EQ(zdSqlca().code, 0) << CZdDb::getLastError();
  // row 1: values; row 2: NULL text; row 3: NULL number, text cut to the field
  EXPECT_EQ(double(rec[0].a), 1.0);
  EXPECT_STREQ(rec[0].b, "aaa");
  EXPECT_EQ(double(rec[0].c), 1.5);
  EXPECT_STREQ(rec[1].b, "");
  EXPECT_EQ(double(rec[1].c), 3.0);
  EXPECT_STREQ(rec[2].b, "ccccc");
  EXPECT_EQ(double(rec[2].c), 0.0);
}

// Every fetch text reaches a sink that shows all levels; a sink that shows
// events and errors only gets none of them.
TEST_F(OracleEngine, FetchTracesFollowTheSinksLevel) {
  auto fetchTexts = [&](CZdDb *on) {
    RowList list(on, 2);
    EXPECT_EQ(list.run(), 0) << CZdDb::getLastError();
    Rec rec;
    while (list.next(&rec) == 0) {
    }
  };
  sink.lines.clear();
  fetchTexts(db);
  auto has = [&](const zdtest::Sink &s, int level, const std::string &start) {
    for (const std::string &t : s.texts(level))
      if (t.compare(0, start.size(), start) == 0) return true;
    return false;
  };
  for (const char *t : {"Created new database object 0x", "  this->pFetch = 0x", "  this->size = ", "Data list open for 0x",
                        "Initial data list fetch for 0x", "Called database fetch routine 0x", "Fetch returned 1 more records"})
    EXPECT_TRUE(has(sink, ZD_TRACE_MESSAGE, t)) << t;
  EXPECT_EQ(db->shutdown(), 0);

  class EventSink : public zdtest::Sink {
   public:
    int traceLevel() const override { return ZD_TRACE_EVENT; }
  } events;
  CZdDb quiet(&events, nullptr);
  ASSERT_EQ(connect(quiet), 0) << CZdDb::getLastError();
  fetchTexts(&quiet);
  for (auto &l : events.lines) EXPECT_LE(l.level, ZD_TRACE_EVENT) << l.text;
  EXPECT_EQ(quiet.shutdown(), 0);
  ASSERT_EQ(connect(*db), 0);
}

TEST_F(OracleEngine, SingleRowCall) {
  OneCall ok(db, 0);
  ASSERT_EQ(ok.run(), 0) << CZdDb::getLastError();
  EXPECT_EQ(db->extError(), 1403);
  OneRec rec;
  ASSERT_EQ(ok.next(&rec), 0);
  EXPECT_EQ(double(rec.val), 42.5);
  EXPECT_STREQ(rec.txt, "");  // NULL output
  EXPECT_EQ(ok.next(&rec), ZD_ERR_NO_DATA);

  OneCall refused(db, 7);
  EXPECT_EQ(refused.run(), ZD_ERR_LIST_FETCH);
  EXPECT_EQ(db->extError(), 7);
}

TEST_F(OracleEngine, FailedSteps) {
  {
    NoSteps none(db);
    db->extError() = 55;
    EXPECT_EQ(none.run(), ZD_ERR_UNKNOWN);
    EXPECT_EQ(db->extError(), 55);
  }
  {
    RowList raising(db, 0, openRaise);
    EXPECT_EQ(raising.run(), ZD_ERR_LIST_OPEN);
    EXPECT_EQ(db->extError(), 6510);
    EXPECT_NE(std::string(CZdDb::getLastError()).find("refused by the test"), std::string::npos);
  }
  {
    RowList bad(db, 0, openBad);
    EXPECT_EQ(bad.run(), ZD_ERR_LIST_FETCH);
    EXPECT_EQ(db->extError(), 1476);  // division by zero during FETCH
  }
  // One error never aborts the session.
  RowList after(db, 2);
  EXPECT_EQ(after.run(), 0) << CZdDb::getLastError();
}

TEST_F(OracleEngine, CursorNotAllocatedWithoutConnection) {
  ASSERT_EQ(db->shutdown(), 0);
  CZdDb other(&sink, nullptr);
  // Holds the library after a failed CONNECT, but no connection.
  ASSERT_EQ(other.init(pg.user.c_str(), "nope", "", pg.connect.c_str()), ZD_ERR_DB_CONNECT);
  {
    RowList list(&other, 3);
    EXPECT_EQ(list.run(), ZD_ERR_CURSOR_ALLOC);
    EXPECT_EQ(other.extError(), 1012);
  }
  other.shutdown();
  ASSERT_EQ(connect(*db), 0);
}

TEST_F(OracleEngine, TransactionEndsWhenNoCursorIsOpen) {
  auto stamp = [&] {
    OneCall c(db, 0);
    OneRec rec;
    EXPECT_EQ(c.run(), 0);
    EXPECT_EQ(c.next(&rec), 0);
    return std::string(rec.ts);
  };
  std::string a = stamp();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string b = stamp();
  EXPECT_NE(a, b);  // each call in its own transaction
  {
    RowList open(db, 3);
    ASSERT_EQ(open.run(), 0);
    std::string c = stamp();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(stamp(), c);  // within the list's transaction
  }
  std::string d = stamp();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NE(stamp(), d);
}

TEST_F(OracleEngine, LongStatementTextAndRefusedShapes) {
  std::string payload(1500, 'q');
  payload.replace(1020, 8, "PIECE-OK");
  std::string text = "begin k$test . echo ( '" + payload + "' , :r:Ir ) ; END ;";
  ASSERT_GT(text.size(), 1024u);
  ZdVarchar<2000> r;
  memset(&r, 0, sizeof r);
  r.len = 2000;
  short ir = 0;
  KSqlHostVar v = zdHost(&r, sizeof r, &ir);
  {
    ZdSqlGuard g;
    ASSERT_EQ(zdSqlExec(&kModule, ST_ECHO_LONG, text.c_str(), &v, 1), 0) << CZdDb::getLastError();
  }
  EXPECT_EQ(std::string(r.arr, r.len), payload);

  struct Case {
    int stmt;
    const char *text;
  } cases[] = {
      {ST_REFUSED_BLOCK, "begin DROP TABLE x ; END ;"},
      {ST_REFUSED_BLOCK, "begin k$test . echo ( 'a' , 'b' ) ; DROP TABLE y ; END ;"},
      {ST_REFUSED_BLOCK, "SELECT 1 ; SELECT 2"},
      {ST_REFUSED_IMMEDIATE, "TRUNCATE TABLE x"},
      {ST_REFUSED_IMMEDIATE, "ALTER SESSION SET CURRENT_SCHEMA = \"a\" ; DROP TABLE x"},
      {ST_REFUSED_IMMEDIATE, "DELETE FROM K$PLAN_TABLE WHERE STATEMENT_ID='x' ; DROP TABLE K$PLAN_TABLE"},
      {ST_REFUSED_BLOCK, "begin k$test . echo ( ( select 1 ; select 2 ) ) ; END ;"},
  };
  for (auto &c : cases) {
    ZdSqlGuard g;
    EXPECT_EQ(zdSqlExec(&kModule, c.stmt, c.text, nullptr, 0), 900) << c.text;
    EXPECT_STREQ(CZdDb::getLastError(), "ORA-00900: invalid SQL statement");
  }
}

// --- server packages: every call of the console with its binds ---------------

struct Bind {
  std::string name;
  char type;  // C cursor, I/i int in/out, D/d double in/out, S/s text in/out
  bool ind;
};

// A package call statement as the query classes write it.
std::string callText(const std::string &call, const std::vector<Bind> &binds) {
  std::string t = call + " ( ";
  for (size_t i = 0; i < binds.size(); i++) {
    if (i) t += " , ";
    t += ":" + binds[i].name;
    if (binds[i].ind) t += ":I" + binds[i].name;
  }
  return t + " )";
}

struct HostSet {
  std::vector<KSqlVarDef> defs;
  std::vector<KSqlHostVar> vars;
  std::vector<std::vector<char>> store;
  std::vector<short> inds;
  std::map<std::string, int> index;
  void add(const Bind &b) {
    if (index.count(b.name)) return;
    index[b.name] = int(defs.size());
    KSqlVarDef d;
    switch (b.type) {
      case 'C': d = {KSQL_T_CURSOR, KSQL_INOUT}; break;
      case 'I': d = {KSQL_T_INT, KSQL_IN}; break;
      case 'i': d = {KSQL_T_INT, KSQL_OUT}; break;
      case 'D': d = {KSQL_T_DOUBLE, KSQL_IN}; break;
      case 'd': d = {KSQL_T_DOUBLE, KSQL_OUT}; break;
      case 'S': d = {KSQL_T_STRING, KSQL_IN}; break;
      default: d = {KSQL_T_VARCHAR, KSQL_OUT}; break;
    }
    defs.push_back(d);
    size_t size = d.type == KSQL_T_CURSOR ? sizeof(KSqlCursor) : d.type == KSQL_T_VARCHAR ? 2 + 16386 : d.type == KSQL_T_STRING ? 32 : 8;
    store.emplace_back(size, 0);
    if (d.type == KSQL_T_VARCHAR) {
      unsigned short cap = 16386;
      memcpy(store.back().data(), &cap, 2);
    }
  }
  void finish(KSqlCursor *cursor) {
    inds.assign(defs.size(), 0);
    vars.clear();
    for (size_t i = 0; i < defs.size(); i++) {
      if (defs[i].type == KSQL_T_CURSOR)
        vars.push_back(zdHost(cursor, sizeof(KSqlCursor), &inds[i]));
      else
        vars.push_back(zdHost(store[i].data(), unsigned(store[i].size()), &inds[i]));
    }
  }
};

struct PackageCall {
  std::string text;
  std::vector<Bind> binds;
  std::string fetch;  // column types of the cursor: d double, t text
  size_t length;      // expected text length, 0 when not checked
};

std::vector<Bind> binds(const std::string &spec) {
  // "name:t name:t" with a trailing '+' for an indicator
  std::vector<Bind> out;
  size_t p = 0;
  while (p < spec.size()) {
    size_t e = spec.find(' ', p);
    if (e == std::string::npos) e = spec.size();
    std::string w = spec.substr(p, e - p);
    bool ind = w.back() == '+';
    if (ind) w.pop_back();
    out.push_back({w.substr(0, w.find(':')), w[w.find(':') + 1], ind});
    p = e + 1;
  }
  return out;
}

std::vector<Bind> withInd(const std::string &names, char type) {
  std::vector<Bind> out;
  size_t p = 0;
  while (p < names.size()) {
    size_t e = names.find(' ', p);
    if (e == std::string::npos) e = names.size();
    out.push_back({names.substr(p, e - p), type, true});
    p = e + 1;
  }
  return out;
}

template <typename T>
void append(std::vector<T> &a, const std::vector<T> &b) {
  a.insert(a.end(), b.begin(), b.end());
}

std::vector<PackageCall> packageCalls() {
  std::vector<PackageCall> calls;
  auto block = [](const std::string &call) { return "begin " + call + " ; END ;"; };
  auto list = [&](const std::string &call, const std::string &spec, const std::string &fetch) {
    auto b = binds(spec);
    calls.push_back({block(callText(call, b)), b, fetch, 0});
  };
  auto single = [&](const std::string &call, const std::string &spec) {
    auto b = binds(spec);
    calls.push_back({block(callText(call, b)), b, "", 0});
  };
  // session detail block
  {
    std::vector<Bind> b1 = binds("nRc:i+ db_physical_reads:d+ db_logical_reads:d+");
    std::vector<Bind> b2 = binds("nID:I+ nRc:i+");
    append(b2, withInd("open_cursors commits CPU_used CPU_call_start CPU_this_call connect_hsecs logical_reads "
                       "db_block_gets consistent_gets physical_reads db_block_changes user_calls parse_count "
                       "execute_count recursive_calls sorts_disk sorts_memory table_scan_rows_gotten "
                       "table_scan_blocks_gotten table_fetch_rowid table_scans_short table_scans_long "
                       "table_fetch_cont_row uga_memory_KB uga_memory_max_KB pga_memory_KB pga_memory_max_KB "
                       "SQLnet_rndtrips SQLnetKB_to_client SQLnetKB_from_client dblink_rndtrips "
                       "dblinkKB_to_client dblinkKB_from_client",
                       'd'));
    append(b2, binds("sesstat_date:s+ sess_sid:d+ sess_serial:d+ sess_usrname:s+ sess_status:s+ sess_conn_type:s+ "
                     "sess_lockwait_TF:s+ sess_lockhold_sid:d+ sess_lockwait_objname:s+ sess_lockwait_objschema:s+ "
                     "sess_latchwait_TF:s+ sess_latchname:s+ sess_latchhold_sid:d+ sess_program:s+ sess_machine:s+ "
                     "sess_ospid:s+ sess_sqltext:s+ sess_wait_event:s+ sess_wait_state:s+ sess_trx_rbsname:s+ "
                     "sess_trx_rbs_TF:s+ sess_conn_time:s+ sess_conn_dur_s:d+ sess_tot_waittime_s:d+"));
    std::string text = "begin " + callText("k$sess . get_dbhitratio_data", b1) + " ; " +
                       callText("k$sess . get_session_data", b2) + " ; END ;";
    std::vector<Bind> all = b1;
    append(all, b2);
    calls.push_back({text, all, "", 2210});
  }
  list("k$sess . open_opencurs_list", "curvar:C nSid:I", "tdt");
  list("k$sess . open_sessevent_list", "curvar:C nSid:I", "tddd");
  list("k$cvar . open_session_list2", "curvar:C", "ddttttt");
  list("k$cvar . open_lock_list", "curvar:C nSid:I+ szType:S+", "tdtttttttt");
  list("k$cvar . open_sessionwait_list", "curvar:C", "dttdt");
  // instance block
  {
    std::vector<Bind> b1 = binds("db_name1:s+ db_domain1:s+");
    append(b1, withInd("db_block_size processes sessions transactions enqueue_resources dml_locks "
                       "temporary_table_locks db_files open_links open_cursors1",
                       'd'));
    std::vector<Bind> b2 = binds("rc:i returnKey:s+ collect_sysdate:s+ collect_hsecs:i+ db_name:s+ db_domain:s+ "
                                 "O7kernel_rel:s+ inst_start_date:s+ archivelog_mode:s+ log_sequence:d+ "
                                 "tot_size_KB:d+ tot_free_KB:d+ snapshots_exist:s+ dblinks_exist:s+ "
                                 "open_dblinks_exist:s+ Xlock_waits_exist:s+ tempsegs_exist:s+ bgproc_exec_stat:s+");
    append(b2, withInd("dbfile_waits dbfile_waittime lgfile_waits lgfile_waittime dbf_physrds dbf_physwrts "
                       "dbf_physblksrd dbf_physblkswrt IOskew IOstat_secs",
                       'd'));
    append(b2, binds("IOstat_date:s+"));
    append(b2, withInd("buffer_busy_waits buffer_busy_waittime latch_gets latch_misses latch_sleeps latch_imm_gets "
                       "latch_imm_misses dicache_gets dicache_getmisses libcache_gets libcache_gethits libcache_pins "
                       "libcache_pinhits libcache_reloads rbs_gets rbs_waits rbs_xacts crit_tempseg_extents "
                       "crit_tempseg_maxexts crit_rbseg_extents crit_rbseg_maxexts active_tempsegs SGA_size_KB "
                       "fixed_area_KB db_buffer_KB db_buffer_free_KB redo_buffer_KB shpool_KB shpool_free_KB "
                       "shpool_maxfree_KB shpool_free_exts dictionary_cache_KB library_cache_KB SQLarea_KB "
                       "sess_MTS_KB logons logons_cum open_cursors open_cursors_cum commits db_block_gets "
                       "consistent_gets logical_reads physical_reads enqueue_requests enqueue_timeouts user_calls "
                       "parse_count execute_count recursive_calls sorts_disk sorts_memory table_scan_rows_gotten "
                       "table_fetch_rowid table_scans_short table_scans_long table_fetch_cont_row redo_size "
                       "redo_log_space_req redo_buf_alloc_retries redo_writes redo_log_space_wait_time "
                       "redo_entries redo_blocks_written summed_dirty_queue_len write_requests "
                       "dirty_buf_inspected DBWR_make_free_req DBWR_free_buf_found sess_uga_memory "
                       "sess_pga_memory SQLnet_rndtrips SQLnetKB_to_client SQLnetKB_from_client dblink_rndtrips "
                       "dblinkKB_to_client dblinkKB_from_client sysstat_secs",
                       'd'));
    append(b2, binds("sysstat_date:s+"));
    append(b2, withInd("conn_dedicated conn_shared MTS_dispatchers MTS_servers disp_busy_hsec disp_idle_hsec "
                       "disp_waittime_hsec disp_totalqueue serv_busy_hsec serv_idle_hsec serv_waittime_hsec "
                       "serv_totalqueue",
                       'd'));
    std::string text = "begin " + callText("k$inst2 . get_Initparms", b1) + " ; " +
                       callText("k$inst2 . get_Instance", b2) + " ; END ;";
    std::vector<Bind> all = b1;
    append(all, b2);
    EXPECT_EQ(all.size(), 132u);
    calls.push_back({text, all, "", 4528});
  }
  {
    std::vector<Bind> b = binds("nTrendType:I+ nRc:i+");
    append(b, withInd("logons_pk open_cursors_pk sorts_min_pk table_scans_min_pk rbs_xacts_pk active_tempsegs_pk "
                      "redo_size_min_pk dbf_physrds_min_pk dbf_physwrts_min_pk db_buf_hitratio_avg "
                      "db_buf_hitratio_std dicache_hitratio_avg dicache_hitratio_std libcache_hitratio_avg "
                      "libcache_hitratio_std latch_getmissratio_avg latch_getmissratio_std IOskew_avg logons_avg "
                      "open_cursors_avg sorts_min_avg table_scans_min_avg rbs_xacts_avg active_tempsegs_avg "
                      "redo_size_min_avg dbf_physrds_min_avg dbf_physwrts_min_avg bufbusy_waits_min_avg "
                      "bufbusy_waits_min_std bufbusy_avgwait_avg bufbusy_avgwait_std dbfileio_waits_min_avg "
                      "dbfileio_waits_min_std dbfileio_avgwait_avg dbfileio_avgwait_std lgfileio_waits_min_avg "
                      "lgfileio_waits_min_std lgfileio_avgwait_avg lgfileio_avgwait_std db_buf_hitratio_csum "
                      "dicache_hitratio_csum libcache_hitratio_csum latch_getmissratio_csum logons_std "
                      "open_cursors_std sorts_min_std table_scans_min_std rbs_xacts_std active_tempsegs_std "
                      "redo_size_min_std dbf_physrds_min_std dbf_physwrts_min_std disp_busyrate_avg "
                      "serv_busyrate_avg disp_queue_min_avg disp_queue_min_std serv_queue_min_avg "
                      "serv_queue_min_std disp_queue_avgwait_avg disp_queue_avgwait_std serv_queue_avgwait_avg "
                      "serv_queue_avgwait_std sysperf_avg sysperf_std sysperf_min sysperf_pk",
                      'd'));
    calls.push_back({block(callText("k$trend . get_Instance_trend", b)), b, "", 2826});
  }
  list("k$trend . open_sysperf_list", "curvar:C nInterval:I+", "td");
  calls.push_back({"begin k$cvar . get_datafile_misc ( :rc , :dbf_totfiles:Idbf_totfiles , :dbf_maxfiles:Idbf_maxfiles , "
                   ":dbf_multiblkrd:Idbf_multiblkrd ) ; :instUpSecs:IinstUpSecs := k$instat . instance_upsecs ; END ;",
                   binds("rc:i dbf_totfiles:d+ dbf_maxfiles:d+ dbf_multiblkrd:d+ instUpSecs:d+"), "", 0});
  single("k$inst2 . get_shpool_free", "nRc:i shpool_free_KB:d+ shpool_maxfree_KB:d+ shpool_free_exts:d+");
  list("k$cvar . open_sqlarea_list",
       "curvar:C nDiskRds:I+ dDiskRdsExec:D+ nBufGets:I+ dBufGetsExec:D+ nSorts:I+ nExecs:I+ nParses:I+ dTotMemKB:D+ "
       "nUsersOpen:I+ nRowsProc:I+",
       "dddddddddtdtdt");
  list("k$cvar . open_sql_usropens", "curvar:C sqlAddr:S+ sqlHash:D+", "ddtt");
  list("k$cvar . open_libcache", "curvar:C", "tdddddd");
  list("k$cvar . open_dicache", "curvar:C", "dtddd");
  list("k$cvar . open_waitstat", "curvar:C", "tdd");
  list("k$cvar . open_latchstat", "curvar:C", "dtddddd");
  list("k$cvar . open_session_hoglist", "curvar:C", "ddtttdddddddddt");
  list("k$cvar . open_DBWR_Iowaits", "curvar:C", "tdd");
  list("k$cvar . open_LGWR_Iowaits", "curvar:C", "tdd");
  list("k$cvar . open_datafile_io_list", "curvar:C", "ttddddd");
  calls.push_back({"begin k$repl . stop_replay ; END ;", {}, "", 0});
  calls.push_back({"begin :interval:Iinterval := k$repl . replay_interval ( :units:Iunits ) ; END ;",
                   binds("interval:d+ units:S+"), "", 0});
  single("k$repl . set_replay_interval", "interval:I+ units:S+ rc:i+");
  calls.push_back({"declare temp_result BOOLEAN ; BEGIN temp_result := k$repl . replay_context_valid ; IF temp_result "
                   "THEN :result:Iresult := 1 ; END IF ; END ;",
                   binds("result:i+"), "", 0});
  single("k$repl . init_replay", "startDate:S+ rc:i+");
  single("k$repl . init_replay", "start_seq:I+ rc:i+");
  list("k$repl . open_replay_list", "curvar:C nTimeSpanDays:I+ end_date:S+", "tddt");
  for (const char *p : {"start_detail_collect", "stop_detail_collect", "start_driver", "stop_driver"})
    single(std::string("k$bgproc . ") + p, "result:i+");
  single("k$bgproc . update_driver_config",
         "result:i+ collect:S+ segwatch:S+ keep_pkgs:S+ collect_interval:D+ detail_mode:S+ detail_purge:S+ "
         "detail_start_date:S+ detail_end_date:S+");
  single("k$bgproc . get_driver_state",
         "nRc:i exec_status:s+ collect_status:s+ bench_status:s+ alarm_status:s+ segwatch_status:s+ detail_status:s+ "
         "debug_status:s+ keep_pkgs:s+ collect_interval:d+ bench_interval:d+ alarm_interval:d+ job_no:d+ "
         "start_sysdate:s+");
  single("k$bgproc . get_driver_config",
         "nRc:i collect:s+ segwatch:s+ keep_pkgs:s+ collect_interval:d+ detail_mode:s+ detail_purge:s+ "
         "detail_start_date:s+ detail_end_date:s+");
  calls.push_back({"begin :data := k$cvar . get_sqlcmd ( :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;",
                   binds("data:s sqlAddr:S+ sqlHash:D+"), "", 0});
  calls.push_back({"begin :data:Idata := k$decl . get_parse_user ( :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;",
                   binds("data:s+ sqlAddr:S+ sqlHash:D+"), "", 0});
  calls.push_back(
      {"begin :currSQLparusr:IcurrSQLparusr := k$sess . currSQLparsusr ( :sessId:IsessId ) ; END ;",
       binds("currSQLparusr:s+ sessId:D+"), "", 0});
  calls.push_back({"begin k$cvar . open_explain_list ( :rc , :stmt_id:Istmt_id , :curvar ) ; END ;",
                   binds("rc:i stmt_id:S+ curvar:C"), "dtddddtttt", 0});
  list("k$cvar . open_segfailmin_list", "curvar:C nWindowMin:I+", "d");
  list("k$cvar . open_segfail_list", "curvar:C nWindowMin:I+", "ttttttd");
  list("k$cvar . open_segment_list", "curvar:C segSchema:S+ segName:S+ segTbsname:S+ segType:S+", "ttttd");
  list("k$cvar . open_synonym_list", "curvar:C synSchema:S+ synName:S+ synTblname:S+ synTblshema:S+", "ttttt");
  list("k$cvar . open_dblink_list", "curvar:C dblName:S+", "ttttttt");
  list("k$cvar . open_rollback_seglist", "curvar:C", "dtttdddddddddddddd");
  list("k$cvar . open_undo_segtrx_list", "curvar:C rbsId:I", "dttdt");
  list("k$cvar . open_MTSdisp_busylist", "curvar:C", "tdd");
  list("k$cvar . open_MTSserv_busylist", "curvar:C", "tdd");
  list("k$cvar . open_MTSdisp_list", "curvar:C", "tttdddd");
  list("k$cvar . open_MTSserv_list", "curvar:C", "ttddddt");
  list("k$cvar . open_MTSresponse_list", "curvar:C", "tddd");
  list("k$cvar . open_MTSrequest_list", "curvar:C", "dtttt");
  return calls;
}

TEST_F(OracleEngine, EveryPackageCallHasItsShape) {
  for (const PackageCall &call : packageCalls()) {
    SCOPED_TRACE(call.text.substr(0, 80));
    if (call.length) {
      EXPECT_EQ(call.text.size(), call.length);
    }
    HostSet hs;
    for (auto &b : call.binds) hs.add(b);
    KSqlCursor cursor;
    memset(&cursor, 0, sizeof cursor);
    hs.finish(&cursor);
    // Text inputs: a value, and one NULL filter to show NULL is taken.
    bool nulled = false;
    for (size_t i = 0; i < hs.defs.size(); i++)
      if (hs.defs[i].type == KSQL_T_STRING) {
        if (!nulled) {
          hs.inds[i] = -1;
          nulled = true;
        } else {
          strcpy(hs.store[i].data(), "MIN");
        }
      }
    KSqlStmtDef defs[3] = {{KSQL_BLOCK, uint16_t(hs.defs.size()), hs.defs.data()},
                           {KSQL_CURSOR_ALLOCATE, 1, kCursorOnly},
                           {KSQL_CURSOR_FETCH, 0, nullptr}};
    std::vector<KSqlVarDef> fetchDefs = {{KSQL_T_CURSOR, KSQL_IN}};
    for (char c : call.fetch) fetchDefs.push_back({c == 'd' ? uint16_t(KSQL_T_DOUBLE) : uint16_t(KSQL_T_VARCHAR), KSQL_OUT});
    defs[2] = {KSQL_CURSOR_FETCH, uint16_t(fetchDefs.size()), fetchDefs.data()};
    KSqlFd fd = {KSQL_FD_MAGIC, "shapes", 3, defs};
    ZdSqlGuard g;
    KSqlHostVar cv = zdHost(&cursor, sizeof cursor);
    ASSERT_EQ(zdSqlExec(&fd, 1, "ALLOCATE :curvar", &cv, 1), 0);
    long rc = zdSqlExec(&fd, 0, call.text.c_str(), hs.vars.data(), unsigned(hs.vars.size()));
    EXPECT_EQ(rc, 0) << CZdDb::getLastError();
    if (rc != 0 || call.fetch.empty()) continue;
    std::string fetch = "FETCH :curvar INTO ";
    std::vector<std::vector<char>> cols;
    std::vector<KSqlHostVar> fv = {cv};
    for (size_t i = 0; i < call.fetch.size(); i++) {
      fetch += (i ? " , :c" : ":c") + std::to_string(i);
      cols.emplace_back(call.fetch[i] == 'd' ? 8 : 2 + 300, 0);
    }
    for (size_t i = 0; i < cols.size(); i++) {
      if (call.fetch[i] != 'd') {  // text column
        unsigned short cap = 300;
        memcpy(cols[i].data(), &cap, 2);
      }
      fv.push_back(zdHost(cols[i].data(), unsigned(cols[i].size())));
    }
    rc = zdSqlExec(&fd, 2, fetch.c_str(), fv.data(), unsigned(fv.size()));
    EXPECT_TRUE(rc == 0 || rc == 1403) << rc << " " << CZdDb::getLastError();
    zdSqlExec(zdSqlModule(), ZDSQL_CLOSE, "CLOSE :curvar", &cv, 1);
  }
}

TEST_F(OracleEngine, StandardObjectStandIns) {
  const KSqlVarDef intOut[] = {{KSQL_T_INT, KSQL_OUT}};
  const KSqlVarDef twoOut[] = {{KSQL_T_VARCHAR, KSQL_OUT}, {KSQL_T_VARCHAR, KSQL_OUT}};
  KSqlStmtDef defs[] = {{KSQL_SELECT_INTO, 1, intOut}, {KSQL_BLOCK, 2, twoOut}};
  KSqlFd fd = {KSQL_FD_MAGIC, "std", 2, defs};
  int count = -1;
  short ind = 0;
  KSqlHostVar v = zdHost(&count, 4, &ind);
  ZdSqlGuard g;
  ASSERT_EQ(zdSqlExec(&fd, 0,
                      "select count(*)  into :b0:b1  from ALL_OBJECTS where ((object_name in "
                      "('K$ACCESS','K$SESSION','K$TBSSEG') and object_type='VIEW') and status='INVALID')",
                      &v, 1),
            0)
      << CZdDb::getLastError();
  EXPECT_EQ(count, 0);
  ZdVarchar<30> user;
  ZdVarchar<250> id;
  user.len = 30;
  id.len = 250;
  KSqlHostVar w[2] = {zdHost(&user, sizeof user), zdHost(&id, sizeof id)};
  ASSERT_EQ(zdSqlExec(&fd, 1,
                      "declare session_id_temp VARCHAR2 ( 200 ) ; BEGIN session_id_temp := 'XPLN' || dbms_session . "
                      "unique_session_id ; select USER , session_id_temp into :current_user:Icurrent_user , "
                      ":stmt_id:Istmt_id from dual ; END ;",
                      w, 2),
            0)
      << CZdDb::getLastError();
  EXPECT_EQ(std::string(user.arr, user.len), pg.user);
  EXPECT_EQ(std::string(id.arr, 4), "XPLN");
  EXPECT_GT(id.len, 10);
}

TEST_F(OracleEngine, ExecuteImmediateShapes) {
  KSqlStmtDef defs[] = {{KSQL_EXEC_IMMEDIATE, 0, nullptr}};
  KSqlFd fd = {KSQL_FD_MAGIC, "imm", 1, defs};
  ZdSqlGuard g;
  auto run = [&](const std::string &text) { return zdSqlExec(&fd, 0, text.c_str(), nullptr, 0); };
  EXPECT_EQ(run("DELETE FROM K$PLAN_TABLE WHERE STATEMENT_ID='none'"), 1403);
  EXPECT_EQ(run("ALTER SESSION SET CURRENT_SCHEMA = \"" + pg.user + "\""), 0) << CZdDb::getLastError();
  EXPECT_EQ(run("EXPLAIN PLAN SET STATEMENT_ID='XPLN1' INTO K$PLAN_TABLE FOR select * from dual where 1 = 1"), 0)
      << CZdDb::getLastError();
  EXPECT_EQ(run("EXPLAIN PLAN SET STATEMENT_ID='XPLN2' INTO K$PLAN_TABLE FOR selec nothing"), 900);
  // The explained statement is one statement only.
  EXPECT_NE(run("EXPLAIN PLAN SET STATEMENT_ID='XPLN3' INTO K$PLAN_TABLE FOR select 1 ; delete from K$PLAN_TABLE"), 0);
  EXPECT_STREQ(CZdDb::getLastError(), "ORA-00900: cannot insert multiple commands into a prepared statement");
  EXPECT_EQ(run("DELETE FROM K$PLAN_TABLE WHERE STATEMENT_ID='XPLN1'"), 0);
  EXPECT_GE(zdSqlca().rows, 1);
  // A user that does not exist.
  EXPECT_EQ(run("ALTER SESSION SET CURRENT_SCHEMA = \"a\"\"b\""), 1435);
  EXPECT_STREQ(CZdDb::getLastError(), "ORA-01435: user does not exist");
  EXPECT_EQ(run("ALTER SYSTEM KILL SESSION '999999,1'"), 30);
  EXPECT_EQ(run("ALTER SYSTEM KILL SESSION '12,345'  ; drop table x"), 900);
}

TEST_F(OracleEngine, DynamicUserStatements) {
  ZdSqlBinding &b = zdSqlBinding();
  ASSERT_TRUE(b.sqlald && b.sqlclu && b.sqlprc);
  KSqlDesc *sel = b.sqlald(2048, 45, 0);
  ASSERT_NE(sel, nullptr);
  const KSqlVarDef textIn[] = {{KSQL_T_STRING, KSQL_IN}};
  KSqlStmtDef defs[] = {{KSQL_DYN_PREPARE, 1, textIn},     {KSQL_DYN_DESCRIBE_SELECT, 0, nullptr},
                        {KSQL_DYN_OPEN, 0, nullptr},       {KSQL_DYN_FETCH, 0, nullptr},
                        {KSQL_DYN_CLOSE, 0, nullptr},      {KSQL_DYN_DESCRIBE_BIND, 0, nullptr}};
  KSqlFd fd = {KSQL_FD_MAGIC, "dyn", 6, defs};
  ZdSqlGuard g;
  auto prepare = [&](const char *stmt) {
    char text[512];
    snprintf(text, sizeof text, "%s", stmt);
    KSqlHostVar v = zdHost(text, sizeof text);
    return zdSqlExec(&fd, 0, "PREPARE S FROM :stmt", &v, 1);
  };
  ASSERT_EQ(prepare("select 1.5::numeric(5,2) as amount, 'ab'::varchar(6) as code, NULL::date as day"), 0)
      << CZdDb::getLastError();
  ASSERT_EQ(zdSqlExec(&fd, 1, "DESCRIBE SELECT LIST FOR S INTO select_dp", nullptr, 0, sel), 0);
  ASSERT_EQ(sel->found, 3);
  EXPECT_EQ(std::string(sel->items[0].name, sel->items[0].nameLen), "AMOUNT");
  EXPECT_EQ(sel->items[0].type & 0x7fff, 2);
  uint32_t len = sel->items[0].len;
  int prec = 0, scale = 0;
  b.sqlprc(&len, &prec, &scale);
  EXPECT_EQ(prec, 5);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(sel->items[1].type & 0x7fff, 1);
  EXPECT_EQ(sel->items[1].len, 6u);
  EXPECT_EQ(sel->items[2].type & 0x7fff, 12);
  sel->count = 3;
  char v0[8], v1[7], v2[21];
  short i0, i1, i2;
  char *bufs[3] = {v0, v1, v2};
  short *inds[3] = {&i0, &i1, &i2};
  uint32_t widths[3] = {7, 6, 20};
  for (int i = 0; i < 3; i++) {
    memset(bufs[i], 0, widths[i] + 1);
    sel->items[i].value = bufs[i];
    sel->items[i].ind = inds[i];
    sel->items[i].len = widths[i];
    sel->items[i].type = 96;
  }
  ASSERT_EQ(zdSqlExec(&fd, 2, "OPEN C", nullptr, 0), 0) << CZdDb::getLastError();
  ASSERT_EQ(zdSqlExec(&fd, 3, "FETCH C USING DESCRIPTOR select_dp", nullptr, 0, sel), 0) << CZdDb::getLastError();
  EXPECT_STREQ(v0, "1.50   ");
  EXPECT_STREQ(v1, "ab    ");
  EXPECT_EQ(i2, -1);
  EXPECT_EQ(zdSqlExec(&fd, 3, "FETCH C USING DESCRIPTOR select_dp", nullptr, 0, sel), 1403);
  EXPECT_EQ(zdSqlExec(&fd, 4, "CLOSE C", nullptr, 0), 0);

  // A statement other than a query runs at OPEN; its change stays in the session's transaction.
  ASSERT_EQ(prepare("create temporary table k_scratch (n integer)"), 0) << CZdDb::getLastError();
  ASSERT_EQ(zdSqlExec(&fd, 2, "OPEN C", nullptr, 0), 0) << CZdDb::getLastError();
  ASSERT_EQ(prepare("insert into k_scratch select generate_series(1, 4)"), 0) << CZdDb::getLastError();
  ASSERT_EQ(zdSqlExec(&fd, 2, "OPEN C", nullptr, 0), 0);
  EXPECT_EQ(zdSqlca().rows, 4);
  ASSERT_EQ(prepare("rollback"), 0);
  ASSERT_EQ(zdSqlExec(&fd, 2, "OPEN C", nullptr, 0), 0);
  EXPECT_NE(prepare("select * from k_scratch"), 0);  // rolled back with its table
  // One statement only.
  EXPECT_EQ(prepare("select 1; select 2"), 900);
  b.sqlclu(sel);
}

}  // namespace
