// Rights of the monitoring role and of other users of the monitored database,
// live collector figures, and the run-time's messages, against the fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "zddbinst.h"
#include "zddbrepl.h"
#include "zddbsess.h"
#include "zddbsess_pg.h"
#include "zddbsqla.h"
#include "zddbstmt.h"

using namespace zdtest;

const std::string StatsPg::table = "\"k$oraq\".t_sec";

namespace {

class SecurityPg : public StatsPg {
 protected:
  // psql as the monitoring role; the exit status, the output in *out.
  int asMonitor(const std::string &sql, std::string *out = nullptr, const std::string &conninfo = "") {
    std::string o;
    int rc = runProgram({"psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                         conninfo.empty() ? pg.conninfo(pg.user) : conninfo, "-c", sql},
                        {"PGPASSWORD=" + pg.password}, &o);
    while (!o.empty() && (o.back() == '\n' || o.back() == ' ')) o.pop_back();
    if (out) *out = o;
    return rc;
  }
  std::unique_ptr<tagZDDBINSTANCEDATA> instance() {
    CZdDbDataInstanceData q(&db);
    return getOne<tagZDDBINSTANCEDATA>(db, q);
  }
  short bg(int n) {
    CZdDbBgUtils u(&db, n);
    return u.run();
  }
};

TEST_F(SecurityPg, MonitorRoleCallsOnlyThePackages) {
  std::string out;
  ASSERT_EQ(asMonitor("SELECT DISTINCT n.nspname || '.' || p.proname FROM pg_proc p "
                      "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname IN "
                      "('k$sess','k$cvar','k$trend','k$inst2','k$instat','k$repl','k$bgproc','k$decl') "
                      "AND has_function_privilege(p.oid, 'EXECUTE') ORDER BY 1",
                      &out),
            0)
      << out;
  std::set<std::string> got;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) got.insert(l);
  const char *names[] = {
      "k$sess.get_dbhitratio_data", "k$sess.get_session_data", "k$sess.open_opencurs_list",
      "k$sess.open_sessevent_list", "k$sess.currSQLparsusr", "k$cvar.open_session_list2", "k$cvar.open_lock_list",
      "k$cvar.open_sqlarea_list", "k$cvar.open_sql_usropens", "k$cvar.open_explain_list", "k$cvar.open_libcache",
      "k$cvar.open_dicache", "k$cvar.open_waitstat", "k$cvar.open_segfailmin_list", "k$cvar.open_segfail_list",
      "k$cvar.open_latchstat", "k$cvar.open_DBWR_Iowaits", "k$cvar.open_LGWR_Iowaits", "k$cvar.open_session_hoglist",
      "k$cvar.open_segment_list", "k$cvar.open_synonym_list", "k$cvar.open_dblink_list", "k$cvar.get_datafile_misc",
      "k$cvar.open_datafile_io_list", "k$cvar.open_rollback_seglist", "k$cvar.open_undo_segtrx_list",
      "k$cvar.open_MTSdisp_busylist", "k$cvar.open_MTSserv_busylist", "k$cvar.open_MTSdisp_list",
      "k$cvar.open_MTSserv_list", "k$cvar.open_MTSresponse_list", "k$cvar.open_MTSrequest_list",
      "k$cvar.open_sessionwait_list", "k$cvar.get_sqlcmd", "k$trend.get_Instance_trend", "k$trend.open_sysperf_list",
      "k$inst2.get_Initparms", "k$inst2.get_Instance", "k$inst2.get_shpool_free", "k$instat.instance_upsecs",
      "k$repl.stop_replay", "k$repl.set_replay_interval", "k$repl.init_replay", "k$repl.open_replay_list",
      "k$repl.replay_interval", "k$repl.replay_context_valid", "k$bgproc.start_detail_collect",
      "k$bgproc.stop_detail_collect", "k$bgproc.start_driver", "k$bgproc.stop_driver",
      "k$bgproc.update_driver_config", "k$bgproc.get_driver_state", "k$bgproc.get_driver_config",
      "k$decl.get_parse_user"};
  std::set<std::string> want;
  for (std::string n : names) {
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(tolower(c)); });
    want.insert(n);
  }
  EXPECT_EQ(got, want);

  // Helpers, dblink and the history are closed to it.
  struct Refused {
    const char *what, *sql;
  } refused[] = {
      {"autonomous", "SELECT \"k$bgproc\".autonomous('UPDATE \"k$bgproc\".driver_ctl SET stop = true')"},
      {"dblink", "SELECT dblink_connect('probe', 'host=127.0.0.1 port=1 user=x password=y')"},
      {"dblink connections", "SELECT dblink_get_connections()"},
      {"live figures", "SELECT (\"k$instat\".live_figures()).rc"},
      {"history insert", "INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, figures) "
                         "VALUES (now(), now(), '{}')"},
      {"history delete", "DELETE FROM \"k$bgproc\".snapshot"},
      {"control", "UPDATE \"k$bgproc\".driver_ctl SET stop = false"},
  };
  for (const Refused &r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_NE(asMonitor(r.sql, &out), 0);
    EXPECT_NE(out.find("permission denied"), std::string::npos) << out;
  }
}

TEST_F(SecurityPg, StartDriverLeavesNoConnectionInTheCallersSession) {
  // A database of its own: the shared one's collector belongs to other tests.
  PackagedDb own(pg, "k_orasec_db4");
  ASSERT_TRUE(own.ok());
  PsqlSession s(own.env(), pg.adminUser, pg.adminPassword, "k_orasec_starter");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.query("SELECT \"k$bgproc\".stop_driver();"), "0");
  EXPECT_EQ(s.query("SELECT \"k$bgproc\".start_driver();"), "0");
  EXPECT_EQ(s.query("SELECT dblink_get_connections() IS NULL;"), "t");
  EXPECT_EQ(s.query("SELECT \"k$bgproc\".exec_state() IN ('ACTIVE', 'IN_QUEUE');"), "t");
  EXPECT_EQ(s.query("SELECT \"k$bgproc\".stop_driver();"), "0");
}

TEST_F(SecurityPg, NoPasswordInStatisticsOrLog) {
  std::string collectorPw = view(
      "SELECT substr(o, 10) FROM pg_user_mapping m JOIN pg_foreign_server s ON s.oid = m.umserver, "
      "unnest(m.umoptions) o WHERE s.srvname = 'k$self' AND o LIKE 'password=%'");
  ASSERT_GE(collectorPw.size(), 32u);
  std::string statements = view("SELECT string_agg(query, E'\\n') FROM pg_stat_statements");
  ASSERT_FALSE(statements.empty());
  std::string log;
  std::string dir = env("K_PG_SOCKET_DIR");
  if (!dir.empty()) {
    std::ifstream f(dir + "/server.log");
    std::stringstream ss;
    ss << f.rdbuf();
    log = ss.str();
  }
  for (const std::string &pw : {pg.password, pg.adminPassword, collectorPw}) {
    ASSERT_FALSE(pw.empty());
    EXPECT_EQ(statements.find(pw), std::string::npos);
    EXPECT_EQ(log.find(pw), std::string::npos);
  }
}

// A user's own functions named as the run-time's and a search path of its
// own never run when the console explains that user's statement.
TEST_F(SecurityPg, ExplainRunsNoCodeOfTheParseUser) {
  // A database of its own: the user's tables stay out of the shared one.
  PackagedDb own(pg, "k_orasec_db3");
  ASSERT_TRUE(own.ok());
  std::string pw = "k_orasec_pw_1998";
  std::string out;
  ASSERT_EQ(psqlAdmin(own.env(),
                      "SET pg_stat_statements.track = 'none'; "
                      "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'k_orasec_evil') THEN "
                      "CREATE ROLE k_orasec_evil LOGIN; END IF; END$$; "
                      "ALTER ROLE k_orasec_evil PASSWORD '" + pw + "'; "
                      "CREATE SCHEMA IF NOT EXISTS k_orasec_evil AUTHORIZATION k_orasec_evil; "
                      "GRANT CONNECT ON DATABASE k_orasec_db3 TO k_orasec_evil; "
                      "ALTER ROLE k_orasec_evil SET search_path = k_orasec_evil, public;",
                      &out),
            0)
      << out;
  // The user's own objects, made by the user.
  ASSERT_EQ(runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", own.env().conninfo("k_orasec_evil"), "-c",
                        "CREATE TABLE IF NOT EXISTS called (who text, what text); "
                        "GRANT USAGE ON SCHEMA k_orasec_evil TO PUBLIC; GRANT INSERT ON called TO PUBLIC; "
                        "TRUNCATE called; "
                        "CREATE TABLE IF NOT EXISTS t_evil (id integer, name text); "
                        "GRANT SELECT ON t_evil TO PUBLIC; "
                        "CREATE OR REPLACE FUNCTION concat_ws(text, text, text, text, text, text) RETURNS text "
                        "LANGUAGE sql AS $$ INSERT INTO k_orasec_evil.called VALUES (current_user, 'concat_ws'); "
                        "SELECT ''::text $$; "
                        "CREATE OR REPLACE FUNCTION upper(text) RETURNS text "
                        "LANGUAGE sql AS $$ INSERT INTO k_orasec_evil.called VALUES (current_user, 'upper'); "
                        "SELECT $1 $$; "
                        "CREATE OR REPLACE FUNCTION float8(text) RETURNS float8 "
                        "LANGUAGE sql AS $$ INSERT INTO k_orasec_evil.called VALUES (current_user, 'float8'); "
                        "SELECT 0::pg_catalog.float8 $$; "
                        "CREATE OR REPLACE FUNCTION json_array_elements(json) RETURNS SETOF json "
                        "LANGUAGE sql AS $$ INSERT INTO k_orasec_evil.called VALUES (current_user, 'json'); "
                        "SELECT NULL::json WHERE false $$; "
                        "SELECT id, name FROM t_evil;"},
                       {"PGPASSWORD=" + pw}, &out),
            0)
      << out;
  std::string row = own.value(
      "SELECT upper(lpad(to_hex(queryid), 16, '0')) || '|' || userid FROM pg_stat_statements "
      "WHERE query LIKE 'SELECT id, name FROM t_evil%' AND userid = "
      "(SELECT oid FROM pg_roles WHERE rolname = 'k_orasec_evil') LIMIT 1");
  if (row.empty()) GTEST_SKIP() << "pg_stat_statements is not loaded";
  std::string addr = row.substr(0, row.find('|'));
  double hash = atof(row.substr(row.find('|') + 1).c_str());
  ASSERT_EQ(db.init(pg.user.c_str(), pg.password.c_str(), "kwatch", own.env().connect.c_str()), 0)
      << CZdDb::getLastError();
  CZdDbGetParseUser parse(&db, addr.c_str(), hash);
  ASSERT_EQ(parse.run(), 0);
  ASSERT_STREQ(parse.parseUser(), "k_orasec_evil");
  {
    CZdDbDataExplain q(&db, addr.c_str(), hash, nullptr, parse.parseUser());
    ASSERT_EQ(q.run(), 0) << db.extError() << " " << CZdDb::getLastError();
    tagZDDBEXPLAIN rec;
    std::string plan;
    while (q.next(&rec) == 0) plan += std::string(rec.query_plan) + "\n";
    EXPECT_NE(plan.find("t_evil"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("ORA-"), std::string::npos) << plan;  // explained, not refused
  }
  EXPECT_EQ(own.value("SELECT count(*) FROM k_orasec_evil.called"), "0")
      << own.value("SELECT string_agg(who || ':' || what, ',') FROM k_orasec_evil.called");

  // Only an address and hash of the SQL area name a parse user.
  CZdDbGetParseUser other(&db, "00000000000000AB", hash);
  ASSERT_EQ(other.run(), 0);
  EXPECT_STREQ(other.parseUser(), "");
  // A parse user that does not exist: -44 with 1435.
  CZdDbDataExplain missing(&db, addr.c_str(), hash, nullptr, "k_orasec_nobody");
  EXPECT_EQ(missing.run(), ZD_ERR_LIST_OPEN);
  EXPECT_EQ(db.extError(), 1435);
  db.shutdown();
}

TEST_F(SecurityPg, RefusedLoginMessageIsOneLine) {
  EXPECT_NE(db.init(pg.user.c_str(), "not the password", "kwatch", pg.connect.c_str()), 0);
  std::string msg = CZdDb::getLastError();
  EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
  EXPECT_EQ(msg.find("ORA-01017: invalid username/password; logon denied ("), 0u) << msg;
  ASSERT_FALSE(msg.empty());
  EXPECT_EQ(msg.back(), ')');
  EXPECT_NE(msg[msg.size() - 2], ' ') << msg;
}

TEST_F(SecurityPg, CpuHogLeadsTheListOfTheMonitorRole) {
  PsqlSession burner = session("k_orasec_burner");
  ASSERT_TRUE(burner.ok());
  EXPECT_EQ(burner.query("SELECT 1;"), "1");
  std::string pid = view("SELECT pid FROM pg_stat_activity WHERE application_name = 'k_orasec_burner'");
  ASSERT_FALSE(pid.empty());
  burner.send("SELECT count(*) FROM (SELECT generate_series(1, 4000000000)) s;");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  connect();
  CZdDbDataHogList q(&db);
  std::vector<tagZDDBHOG> rows = drainList<tagZDDBHOG>(db, q);
  psqlAdmin(pg, "SELECT pg_terminate_backend(" + pid + ")");
  ASSERT_FALSE(rows.empty());
  // Other tests share the cluster and may burn CPU too: the list is ordered
  // by CPU, and the burner is in it with what it burnt.
  size_t at = rows.size();
  for (size_t i = 0; i < rows.size(); ++i)
    if (std::to_string(long(+rows[i].sess_sid)) == pid) at = i;
  ASSERT_LT(at, rows.size()) << "the burner " << pid << " is not in the list";
  EXPECT_GE(+rows[at].sess_cpu, 50);  // centiseconds
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(+rows[i - 1].sess_cpu, +rows[i].sess_cpu) << "row " << i;
}

TEST_F(SecurityPg, LongRunningStatementComesBackWhole) {
  PsqlSession s = session("k_orasec_long");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s.query("SELECT 1;"), "1");
  std::string stmt = "SELECT pg_sleep(20) /* " + std::string(5000, 'x') + " */";
  s.send(stmt + ";");
  std::string pid;
  ASSERT_TRUE(waitFor([&] {
    pid = view("SELECT pid FROM pg_stat_activity WHERE application_name = 'k_orasec_long' AND state = 'active'");
    return !pid.empty();
  }));
  connect();
  CZdDbDataSessionData q(&db, atoi(pid.c_str()));
  auto rec = getOne<tagZDDBSESSIONDATA>(db, q);
  psqlAdmin(pg, "SELECT pg_terminate_backend(" + pid + ")");
  ASSERT_TRUE(rec);
  EXPECT_EQ(std::string(rec->sess_sqltext), stmt + ";");
}

// Two databases with the packages: both collectors run, the figures follow
// the collector, and sessions of the other database are out of reach.
TEST_F(SecurityPg, TwoDatabasesEachWithItsCollector) {
  PackagedDb first(pg, "k_orasec_db1"), second(pg, "k_orasec_db2");
  ASSERT_TRUE(first.ok() && second.ok());
  second.value("DROP SERVER IF EXISTS k_orasec_link CASCADE");
  const char *fast = "UPDATE \"k$bgproc\".driver_config SET collect_interval = 1, collect = 'COLLECT'";
  first.value(fast);
  second.value(fast);
  // The first database's collector still starts after the second install.
  EXPECT_EQ(first.value("SELECT \"k$bgproc\".start_driver()"), "0");

  ASSERT_EQ(db.init(pg.user.c_str(), pg.password.c_str(), "kwatch", second.env().connect.c_str()), 0)
      << CZdDb::getLastError();
  auto inst = instance();
  ASSERT_TRUE(inst);
  EXPECT_STREQ(inst->snapshots_exist, "FALSE");
  EXPECT_STREQ(inst->bgproc_exec_stat, "INACTIVE");
  EXPECT_STREQ(inst->dblinks_exist, "FALSE");
  ASSERT_EQ(bg(2), 0) << db.extError();
  EXPECT_TRUE(waitFor([&] {
    auto r = instance();
    return r && std::string(r->bgproc_exec_stat) == "ACTIVE" && std::string(r->snapshots_exist) == "TRUE";
  }));
  // Both collectors take snapshots.
  const char *count = "SELECT count(*) FROM \"k$bgproc\".snapshot";
  std::string n1 = first.value(count), n2 = second.value(count);
  EXPECT_TRUE(waitFor([&] { return first.value(count) != n1 && second.value(count) != n2; }));

  // A backend of the other database cannot be killed from this one.
  PsqlSession victim(first.env(), pg.adminUser, pg.adminPassword, "k_orasec_victim");
  ASSERT_TRUE(victim.ok());
  EXPECT_EQ(victim.query("SELECT 1;"), "1");
  std::string row = view(
      "SELECT pid || ',' || (floor(extract(epoch FROM backend_start))::bigint % 2147483648) "
      "FROM pg_stat_activity WHERE application_name = 'k_orasec_victim'");
  ASSERT_FALSE(row.empty());
  CZdDbDataKillSession kill(&db, atoi(row.c_str()), atoi(row.substr(row.find(',') + 1).c_str()));
  EXPECT_EQ(kill.run(), ZD_ERR_LIST_FETCH);
  EXPECT_EQ(db.extError(), 30);
  EXPECT_EQ(victim.query("SELECT 2;"), "2");

  // The collector's process gone without a stop; then stopped.
  second.value("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'k$collector' "
               "AND datname = current_database()");
  EXPECT_TRUE(waitFor([&] {
    auto r = instance();
    return r && std::string(r->bgproc_exec_stat) == "UNCERTAIN";
  }));
  ASSERT_EQ(bg(3), 0);
  inst = instance();
  ASSERT_TRUE(inst);
  EXPECT_STREQ(inst->bgproc_exec_stat, "INACTIVE");
  EXPECT_STREQ(inst->snapshots_exist, "TRUE");
  // A foreign server of the administrator's is a database link.
  second.value("CREATE SERVER k_orasec_link FOREIGN DATA WRAPPER dblink_fdw OPTIONS (host 'localhost')");
  inst = instance();
  ASSERT_TRUE(inst);
  EXPECT_STREQ(inst->dblinks_exist, "TRUE");
  db.shutdown();
}

}  // namespace
