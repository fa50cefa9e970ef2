// SQL area, cache and file I/O lists against the PostgreSQL fixture, checked
// against the server's own views.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zddbsqla.h"
#include "zddbsess_pg.h"

using zdtest::drainList;
using zdtest::getOne;
using zdtest::PsqlSession;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_sqla";

namespace {

TEST_F(StatsPg, SqlAreaCountsTheRunsOfAStatement) {
  if (view("SELECT count(*) FROM pg_extension WHERE extname = 'pg_stat_statements'") != "1" ||
      view("SELECT count(*) > 0 FROM pg_stat_statements") != "t")
    GTEST_SKIP() << "pg_stat_statements is not loaded on this server";
  PsqlSession s = session("oraq_sqla");
  std::string pid = s.query("SELECT pg_backend_pid();");
  const std::string stmt = "SELECT count(*) AS oraq_area FROM " + table + " WHERE id > 41;";
  for (int i = 0; i < 3; i++) ASSERT_EQ(s.query(stmt), "59");
  std::string key = " FROM pg_stat_statements WHERE query LIKE 'SELECT count(*) AS oraq_area FROM " + table +
                    " %' AND userid = (SELECT oid FROM "
                    "pg_roles WHERE rolname = current_user)";
  std::string qid = view("SELECT queryid" + key), userId = view("SELECT userid" + key);
  ASSERT_FALSE(qid.empty());
  std::string addr = view("SELECT upper(lpad(to_hex(" + qid + "::bigint), 16, '0'))");
  ASSERT_EQ(view("SELECT query_id FROM pg_stat_activity WHERE pid = " + pid), qid);
  connect();
  auto area = [&]() -> double {
    CZdDbDataSqlArea q(&db, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto rows = drainList<tagZDDBSQLAREA>(db, q);
    for (auto &r : rows)
      if (addr == r.sqla_addr && r.sqla_hash == std::stod(userId)) {
        EXPECT_STREQ(r.sqla_sqlcmd_30, "SELECT count(*) AS oraq_area F");
        EXPECT_STREQ(r.sqla_parse_user, pg.adminUser.c_str());
        EXPECT_EQ(+r.sqla_rows_proc, +r.sqla_execs);
        EXPECT_GE(+r.sqla_usrsopen, 1);
        return r.sqla_execs;
      }
    return -1;
  };
  double before = area();
  EXPECT_EQ(std::to_string(long(before)), view("SELECT calls" + key));
  EXPECT_GE(before, 3);
  for (int i = 0; i < 4; i++) ASSERT_EQ(s.query(stmt), "59");
  EXPECT_EQ(area(), before + 4);

  // The session that has it open, looked up by address and hash.
  CZdDbDataUserOpens opens(&db, addr.c_str(), std::stod(userId));
  auto o = drainList<tagZDDBUSEROPEN>(db, opens);
  auto mine = std::find_if(o.begin(), o.end(), [&](auto &r) { return r.sess_id == std::stod(pid); });
  ASSERT_NE(mine, o.end());
  EXPECT_STREQ(mine->sess_usrname, pg.adminUser.c_str());
  EXPECT_STREQ(mine->sess_sqlactive, "FALSE");
  // Another hash, or an address that is no query id: nothing.
  CZdDbDataUserOpens otherUser(&db, addr.c_str(), std::stod(userId) + 1);
  EXPECT_TRUE(drainList<tagZDDBUSEROPEN>(db, otherUser).empty());
  CZdDbDataUserOpens bad(&db, "XYZ' OR 1=1", 10);
  EXPECT_TRUE(drainList<tagZDDBUSEROPEN>(db, bad).empty());
  // A threshold above every statement.
  CZdDbDataSqlArea high(&db, 0, 0, 0, 0, 0, 2147483647, 0, 0, 0, 0);
  EXPECT_TRUE(drainList<tagZDDBSQLAREA>(db, high).empty());
  EXPECT_EQ(db.shutdown(), 0);
}

TEST_F(StatsPg, CacheWaitAndHogLists) {
  connect();
  CZdDbDataLibCache lib(&db);
  auto l = drainList<tagZDDBLIBCACHE>(db, lib);
  ASSERT_EQ(l.size(), 6u);
  EXPECT_STREQ(l[0].cache_namespace, "SQL AREA");
  EXPECT_STREQ(l[1].cache_namespace, "TABLE/PROCEDURE");

  std::vector<tagZDDBDICACHE> d;
  double classes = steadyCount(pg, "SELECT count(*) FROM pg_class", [&] {
    CZdDbDataDiCache di(&db);
    d = drainList<tagZDDBDICACHE>(db, di);
  });
  auto objects = std::find_if(d.begin(), d.end(), [](auto &r) { return std::string(r.cache_name) == "dc_objects"; });
  ASSERT_NE(objects, d.end());
  EXPECT_EQ(+objects->usage, classes);

  CZdDbDataWaitStat ws(&db);
  auto w = drainList<tagZDDBWAITSTAT>(db, ws);
  ASSERT_EQ(w.size(), 5u);
  EXPECT_STREQ(w[0].blk_class, "data block");

  CZdDbDataLatchGetmissDetail latch(&db);
  auto la = drainList<tagZDDBLATCHSTAT>(db, latch);
  EXPECT_GE(la.size(), 8u);
  for (size_t i = 0; i < la.size(); i++) EXPECT_EQ(+la[i].latch_id, double(i));

  PsqlSession s = session("oraq_hog");
  std::string pid = s.query("SELECT pg_backend_pid();");
  CZdDbDataHogList hog(&db);
  auto h = drainList<tagZDDBHOG>(db, hog);
  auto mine = std::find_if(h.begin(), h.end(), [&](auto &r) { return r.sess_sid == std::stod(pid); });
  ASSERT_NE(mine, h.end());
  EXPECT_STREQ(mine->sess_usrname, pg.adminUser.c_str());
  EXPECT_STREQ(mine->sess_status, "INACTIVE");
  for (size_t i = 1; i < h.size(); i++) EXPECT_GE(+h[i - 1].sess_HOGstat, +h[i].sess_HOGstat);

  double readsBefore = std::stod(view("SELECT sum(blks_read) FROM pg_stat_database"));
  CZdDbDataDataFileDetail dbwr(&db);
  auto dw = drainList<tagZDDBFILEWAIT>(db, dbwr);
  ASSERT_EQ(dw.size(), 3u);
  EXPECT_STREQ(dw[0].event_name, "db file sequential read");
  EXPECT_GE(+dw[0].total_waits, readsBefore);
  EXPECT_LE(+dw[0].total_waits, std::stod(view("SELECT sum(blks_read) FROM pg_stat_database")));
  CZdDbDataRedoLogFileDetail lgwr(&db);
  auto lw = drainList<tagZDDBFILEWAIT>(db, lgwr);
  ASSERT_EQ(lw.size(), 2u);
  EXPECT_STREQ(lw[0].event_name, "log file parallel write");
  EXPECT_STREQ(lw[1].event_name, "log file sync");
  EXPECT_EQ(db.shutdown(), 0);
}

}  // namespace
