// User statements, explain, SQL text and session commands against the fixture.
#include <gtest/gtest.h>

#include "zddbstmt.h"
#include "zddbsess_pg.h"

using namespace zdtest;

const std::string StatsPg::table = "\"k$oraq\".t_stmt";

namespace {

class StatementsPg : public StatsPg {
 protected:
  static void SetUpTestSuite() {
    StatsPg::SetUpTestSuite();
    PgEnv pg = PgEnv::get();
    if (!pg.present()) return;
    std::string out;
    ready = psqlAdmin(pg,
                      "DROP TABLE IF EXISTS \"k$oraq\".t_cols; "
                      "CREATE TABLE \"k$oraq\".t_cols (id integer, name varchar(20), price numeric(5,2), "
                      "amount numeric, day date, note text, flag boolean, a_rather_long_column_name int2); "
                      "INSERT INTO \"k$oraq\".t_cols VALUES (1, 'one', 1.5, 10, '1998-03-02', 'first', true, 7), "
                      "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL), (3, 'three', 3.25, 30, '1998-03-04', 'x', false, 9); "
                      "GRANT USAGE ON SCHEMA \"k$oraq\" TO " + pg.user + "; "
                      "GRANT SELECT, UPDATE ON ALL TABLES IN SCHEMA \"k$oraq\" TO " + pg.user + "; "
                      "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'k_orarepl_parser') THEN "
                      "CREATE ROLE k_orarepl_parser; END IF; END$$; "
                      "CREATE SCHEMA IF NOT EXISTS k_orarepl_parser; "
                      "CREATE TABLE IF NOT EXISTS k_orarepl_parser.parsed_only (x integer); "
                      "GRANT USAGE ON SCHEMA k_orarepl_parser TO " + pg.user + "; "
                      "GRANT SELECT ON k_orarepl_parser.parsed_only TO " + pg.user + "; "
                      "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'k_orarepl_pathed') THEN "
                      "CREATE ROLE k_orarepl_pathed; END IF; END$$; "
                      "CREATE SCHEMA IF NOT EXISTS k_orarepl_extra; "
                      "CREATE TABLE IF NOT EXISTS k_orarepl_extra.extra_only (y integer); "
                      "GRANT USAGE ON SCHEMA k_orarepl_extra TO " + pg.user + "; "
                      "GRANT SELECT ON k_orarepl_extra.extra_only TO " + pg.user + "; "
                      "ALTER ROLE k_orarepl_pathed SET search_path = k_orarepl_extra, \"$user\";",
                      &out) == 0;
    if (!ready) fprintf(stderr, "%s\n", out.c_str());
  }
  void SetUp() override {
    StatsPg::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(ready);
    connect();
  }
  // Runs a statement; returns its rows as texts (each value trimmed of blanks).
  short exec(const char *text, tagZDSQLEXEC &r, std::vector<std::vector<std::string>> *rows = nullptr,
             const char *schema = nullptr) {
    CZdDbDataSqlExec q(&db, text, &r, schema);
    short rc = q.run();
    if (rc != 0) return rc;
    headings.clear();
    values.clear();
    statement = r.pszStatement ? r.pszStatement : "";
    for (int i = 0; i < r.nColumns; i++) headings.push_back(r.ppszHeadings[i]);
    for (;;) {
      short st = q.next(nullptr);
      if (st != 0) break;
      std::vector<std::string> row;
      for (int i = 0; i < r.nColumns; i++) row.push_back(r.ppszValues[i]);
      values.push_back(row);
    }
    if (rows) *rows = values;
    return 0;
  }
  std::vector<tagZDDBEXPLAIN> explain(const char *addr, double hash, const char *stmt, const char *user,
                                      short *rc = nullptr) {
    CZdDbDataExplain q(&db, addr, hash, stmt, user);
    short st = q.run();
    if (rc) *rc = st;
    std::vector<tagZDDBEXPLAIN> out;
    if (st != 0) return out;
    auto rec = std::make_unique<tagZDDBEXPLAIN>();
    out.push_back(*rec);
    while (q.next(rec.get()) == 0) out.push_back(*rec);
    out.erase(out.begin());
    return out;
  }
  static bool ready;
  std::string statement;  // the object's copy, read while it lives
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> values;
};
bool StatementsPg::ready = false;

TEST_F(StatementsPg, QueryHeadingsWidthsAndRows) {
  tagZDSQLEXEC r;
  ASSERT_EQ(exec("select * from \"k$oraq\".t_cols order by id ;  ", r), 0) << CZdDb::getLastError();
  EXPECT_TRUE(r.fIsSelect);
  EXPECT_FALSE(r.fIsRollback);
  EXPECT_EQ(r.nRowsProcessed, -1);
  EXPECT_EQ(statement, "select * from \"k$oraq\".t_cols order by id ");  // blanks before the ";" stay
  ASSERT_EQ(r.nColumns, 8);
  // int4 NUMBER(10), varchar(20), NUMBER(5,2) 7, NUMBER 40, DATE 20, LONG 240, VARCHAR2(5), NUMBER(5)
  const char *names[] = {"ID", "NAME", "PRICE", "AMOUNT", "DAY", "NOTE", "FLAG", "A_RATHER_LONG_COLUMN_NAME"};
  size_t widths[] = {10, 20, 7, 40, 20, 240, 5, 25};
  for (int i = 0; i < 8; i++) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(headings[i].size(), widths[i]);
    EXPECT_EQ(headings[i].substr(0, strlen(names[i])), names[i]);
  }
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0][0], std::string("1") + std::string(9, ' '));
  EXPECT_EQ(values[0][1].substr(0, 4), "one ");
  EXPECT_EQ(values[0][1].size(), 20u);
  EXPECT_EQ(values[0][2].substr(0, 4), "1.50");
  EXPECT_EQ(values[0][6].substr(0, 1), "t");
  EXPECT_EQ(values[1][1], "");  // NULL values are empty
  EXPECT_EQ(values[1][2], "");
  EXPECT_EQ(values[2][5].substr(0, 1), "x");
}

TEST_F(StatementsPg, TypesAreDescribedInOracleTerms) {
  struct Case {
    const char *expr;
    size_t width;
  } cases[] = {
      {"1::int2", 5},          {"1::int4", 10},          {"1::int8", 19},        {"1.5::numeric(7,0)", 7},
      {"1.5::numeric(6,3)", 8}, {"1.5::numeric", 40},     {"1.5::float4", 40},    {"1.5::float8", 40},
      {"'a'::varchar(12)", 12}, {"'a'::char(3)", 3},      {"'a'::text", 240},     {"'{}'::json", 240},
      {"now()::date", 20},     {"now()::timestamp", 20}, {"'\\x01'::bytea", 4000}, {"true", 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expr);
    tagZDSQLEXEC r;
    std::string text = std::string("select ") + c.expr + " as v";
    ASSERT_EQ(exec(text.c_str(), r), 0) << CZdDb::getLastError();
    ASSERT_EQ(r.nColumns, 1);
    EXPECT_EQ(headings[0].size(), c.width);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0][0].size(), c.width);
  }
}

TEST_F(StatementsPg, QueriesAreKnownByTheirColumns) {
  struct Case {
    const char *text;
    size_t rows;
  } cases[] = {
      {"   select id from \"k$oraq\".t_cols ;  ", 3},
      {"with w as (select id from \"k$oraq\".t_cols where id > 1) select * from w", 2},
      {"/* lead */ -- line\n  SELECT 1 AS one", 1},
      {"values (1), (2)", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    tagZDSQLEXEC r;
    ASSERT_EQ(exec(c.text, r), 0) << CZdDb::getLastError();
    EXPECT_TRUE(r.fIsSelect);
    EXPECT_EQ(r.nRowsProcessed, -1);
    EXPECT_EQ(values.size(), +c.rows);
  }
}

TEST_F(StatementsPg, UpdateCountsRowsAndRollbackIsFlagged) {
  tagZDSQLEXEC r;
  ASSERT_EQ(exec("update \"k$oraq\".t_cols set note = note where id <= 2;", r), 0) << CZdDb::getLastError();
  EXPECT_FALSE(r.fIsSelect);
  EXPECT_EQ(r.nRowsProcessed, 2);
  EXPECT_EQ(r.nColumns, 0);
  ASSERT_EQ(values.size(), 1u);  // one empty row
  EXPECT_TRUE(values[0].empty());
  ASSERT_EQ(exec("  /* undo */ RollBack", r), 0) << CZdDb::getLastError();
  EXPECT_TRUE(r.fIsRollback);
  EXPECT_FALSE(r.fIsSelect);
}

TEST_F(StatementsPg, ErrorsCarryCodeAndMessage) {
  struct Case {
    const char *text;
    long code;
    const char *words;
  } cases[] = {
      {"select * from no_such_table", 942, "no_such_table"},
      {"selec 1", 900, "syntax"},
      {"select 1; delete from \"k$oraq\".t_cols", 900, "multiple commands"},
      {"select nope from \"k$oraq\".t_cols", 904, "nope"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    tagZDSQLEXEC r;
    EXPECT_EQ(exec(c.text, r), ZD_ERR_LIST_OPEN);
    EXPECT_EQ(db.extError(), c.code);
    EXPECT_NE(std::string(CZdDb::getLastError()).find(c.words), std::string::npos) << CZdDb::getLastError();
  }
  EXPECT_EQ(view("SELECT count(*) FROM \"k$oraq\".t_cols"), "3");
  // The session goes on.
  tagZDSQLEXEC r;
  EXPECT_EQ(exec("select 1", r), 0);
}

TEST_F(StatementsPg, SchemaSwitchForAStatement) {
  tagZDSQLEXEC r;
  EXPECT_EQ(exec("select * from parsed_only", r), ZD_ERR_LIST_OPEN);
  EXPECT_EQ(db.extError(), 942);
  EXPECT_EQ(exec("select x from parsed_only", r, nullptr, "k_orarepl_parser"), ZD_ERR_LIST_FETCH);
  EXPECT_EQ(db.extError(), 1403);
  EXPECT_EQ(exec("select * from parsed_only", r), ZD_ERR_LIST_OPEN);
  // The user's schema, then the stand-ins (dual is found); the user's own
  // search_path setting is not taken.
  std::vector<std::vector<std::string>> rows;
  EXPECT_EQ(exec("select (select dummy from dual)", r, &rows, "k_orarepl_pathed"), 0) << CZdDb::getLastError();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].substr(0, 1), "X");
  EXPECT_EQ(exec("select y from extra_only", r, nullptr, "k_orarepl_pathed"), ZD_ERR_LIST_OPEN);
  EXPECT_EQ(db.extError(), 942);
  // A user that does not exist.
  EXPECT_EQ(exec("select 1", r, nullptr, "k_orarepl_nobody"), ZD_ERR_LIST_OPEN);
  EXPECT_EQ(db.extError(), 1435);
  EXPECT_EQ(exec("select * from parsed_only", r, nullptr, "k_orarepl_pathed"), ZD_ERR_LIST_OPEN);
}

TEST_F(StatementsPg, ExplainGivesPlanRows) {
  std::vector<tagZDDBEXPLAIN> plan =
      explain(nullptr, 0, "select c.id from \"k$oraq\".t_cols c join \"k$oraq\".t_cols d on c.id = d.id ;", nullptr);
  ASSERT_GE(plan.size(), 3u);
  EXPECT_EQ(+plan[0].level, 0);
  EXPECT_EQ(+plan[0].id, 0);
  EXPECT_GT(+plan[0].cost, 0);
  EXPECT_GT(+plan[0].rows, 0);
  EXPECT_NE(std::string(plan[0].query_plan).find("JOIN"), std::string::npos) << plan[0].query_plan;
  bool scan = false;
  for (auto &p : plan) scan = scan || (p.level > 0 && strstr(p.query_plan, "t_cols") && p.query_plan[0] == ' ');
  EXPECT_TRUE(scan);
  // A statement with an error: one row with the message.
  plan = explain(nullptr, 0, "selec nothing", nullptr);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_NE(std::string(plan[0].query_plan).find("ORA-00900"), std::string::npos) << plan[0].query_plan;
  EXPECT_EQ(+plan[0].id, 0);
  // Under the parse user's schema.
  plan = explain(nullptr, 0, "select * from parsed_only", nullptr);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_NE(std::string(plan[0].query_plan).find("ORA-00942"), std::string::npos) << plan[0].query_plan;
  plan = explain(nullptr, 0, "select * from parsed_only", "k_orarepl_parser");
  ASSERT_GE(plan.size(), 1u);
  EXPECT_NE(std::string(plan[0].query_plan).find("parsed_only"), std::string::npos) << plan[0].query_plan;
  // The switch is undone.
  tagZDSQLEXEC r;
  EXPECT_EQ(exec("select * from parsed_only", r), ZD_ERR_LIST_OPEN);
  // An explain never changes data.
  plan = explain(nullptr, 0, "delete from \"k$oraq\".t_cols", nullptr);
  ASSERT_GE(plan.size(), 1u);
  EXPECT_EQ(view("SELECT count(*) FROM \"k$oraq\".t_cols"), "3");
}

TEST_F(StatementsPg, SqlAreaTextIsReadAndExplained) {
  std::string out;
  ASSERT_EQ(runProgram({"psql", "-X", "-q", "-A", "-t", pg.adminConninfo(), "-c",
                        "SELECT count(*) FROM \"k$oraq\".t_cols WHERE id = 42 AND name <> 'zz'"},
                       {"PGPASSWORD=" + pg.adminPassword}, &out),
            0);
  std::string row = view(
      "SELECT upper(lpad(to_hex(queryid), 16, '0')) || '|' || userid FROM pg_stat_statements "
      "WHERE query LIKE '%t_cols WHERE id = $1 AND name <> $2%' AND userid = (SELECT oid FROM pg_roles "
      "WHERE rolname = current_user) LIMIT 1");
  if (row.empty()) GTEST_SKIP() << "pg_stat_statements is not loaded";
  std::string addr = row.substr(0, row.find('|'));
  double hash = atof(row.substr(row.find('|') + 1).c_str());
  CZdDbDataSqlText text(&db, addr.c_str(), hash);
  auto rec = getOne<tagZDDBSQLTEXT>(db, text);
  ASSERT_TRUE(rec);
  EXPECT_NE(std::string(rec->text).find("id = $1"), std::string::npos) << rec->text;
  EXPECT_EQ(+rec->len, strlen(rec->text));
  CZdDbGetParseUser parse(&db, addr.c_str(), hash);
  ASSERT_EQ(parse.run(), 0);
  EXPECT_EQ(std::string(parse.parseUser()), pg.adminUser);
  // Placeholders are explained with NULL arguments.
  std::vector<tagZDDBEXPLAIN> plan = explain(addr.c_str(), hash, nullptr, nullptr);
  ASSERT_GE(plan.size(), 1u);
  EXPECT_EQ(std::string(plan[0].query_plan).find("ORA-"), std::string::npos) << plan[0].query_plan;
}

TEST_F(StatementsPg, KillSessionNeedsItsSerial) {
  PsqlSession victim(pg, pg.user, pg.password, "k_orarepl_kill");
  ASSERT_TRUE(victim.ok());
  EXPECT_EQ(victim.query("SELECT 1;"), "1");
  std::string row = view(
      "SELECT pid || ',' || (floor(extract(epoch FROM backend_start))::bigint % 2147483648) "
      "FROM pg_stat_activity WHERE application_name = 'k_orarepl_kill'");
  ASSERT_FALSE(row.empty());
  int pid = atoi(row.c_str());
  int serial = atoi(row.substr(row.find(',') + 1).c_str());
  CZdDbCurrParseUser who(&db, pid);
  ASSERT_EQ(who.run(), 0);
  EXPECT_EQ(std::string(who.CurrParseUser()), pg.user);
  for (int wrong : {serial + 1, 0, serial % 65536 == serial ? serial - 1 : serial % 65536}) {
    CZdDbDataKillSession k(&db, pid, wrong);
    EXPECT_EQ(k.run(), ZD_ERR_LIST_FETCH);
    EXPECT_EQ(db.extError(), 30);
  }
  EXPECT_EQ(view("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid)), "1");
  CZdDbDataKillSession k(&db, pid, serial);
  ASSERT_EQ(k.run(), 0) << db.extError() << " " << CZdDb::getLastError();
  EXPECT_EQ(k.next(nullptr), ZD_ERR_NO_DATA);
  EXPECT_TRUE(waitFor([&] { return view("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid)) == "0"; }));
}

TEST_F(StatementsPg, VersionCheck) {
  CZdDbGetKOraMismatch m(&db);
  ASSERT_EQ(m.run(), 0) << CZdDb::getLastError();
  EXPECT_EQ(m.KOraMismatch(), 0);
}

}  // namespace
