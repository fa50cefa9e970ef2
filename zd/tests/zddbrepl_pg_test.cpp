// Collector and replay against the fixture: the collector runs inside the
// server, outlives the session that started it, and its history is replayed.
#include <gtest/gtest.h>

#include "zddbinst.h"
#include "zddbrepl.h"
#include "zddbsess_pg.h"

using namespace zdtest;

const std::string StatsPg::table = "\"k$oraq\".t_repl";

namespace {

// The collector's backend of this database.
const std::string kCollector =
    " FROM pg_stat_activity WHERE application_name = 'k$collector' AND datname = current_database()";

C_driver_config_rectype config(const char *collect, const char *segwatch, const char *keep, double interval,
                               const char *mode, const char *purge, const char *start, const char *end) {
  C_driver_config_rectype c;
  memset(&c, 0, sizeof c);
  snprintf(c.collect, sizeof c.collect, "%s", collect);
  snprintf(c.segwatch, sizeof c.segwatch, "%s", segwatch);
  snprintf(c.keep_pkgs, sizeof c.keep_pkgs, "%s", keep);
  c.collect_interval = interval;
  snprintf(c.detail_mode, sizeof c.detail_mode, "%s", mode);
  snprintf(c.detail_purge, sizeof c.detail_purge, "%s", purge);
  snprintf(c.detail_start_date, sizeof c.detail_start_date, "%s", start);
  snprintf(c.detail_end_date, sizeof c.detail_end_date, "%s", end);
  return c;
}

// In a database of its own: the shared one's collector is started and
// stopped by other test programs.
class CollectorPg : public OwnDbPg {
 protected:
  static void SetUpTestSuite() { openOwn("k_orarepl_db"); }
  void TearDown() override {
    if (own) view("SELECT \"k$bgproc\".stop_driver()");
  }
  short op(int n) {
    CZdDbBgUtils u(&db, n);
    return u.run();
  }
  std::unique_ptr<tagZDDBBGSTATUS> state() {
    CZdDbDataBgStatus q(&db);
    return getOne<tagZDDBBGSTATUS>(db, q);
  }
  std::unique_ptr<C_driver_config_rectype> readConfig() {
    CZdDbDataBgConfig q(&db);
    return getOne<C_driver_config_rectype>(db, q);
  }
  std::vector<tagZDDBREPLAYPOINT> points(int days = 0, const char *end = nullptr) {
    CZdDbDataReplayList q(&db, days, end);
    return drainList<tagZDDBREPLAYPOINT>(db, q);
  }
};

TEST_F(CollectorPg, ConfigurationIsCheckedOnTheServer) {
  connect();
  C_driver_config_rectype good = config("COLLECT", "ALL_SEGS", "KEEP", 60, "DAILY", "PURGE", "1998:03:02:10:05:09",
                                        "1998:03:02:10:05:09 and the rest of a long text");
  CZdDbBgUtils up(&db, &good);
  ASSERT_EQ(up.run(), 0) << db.extError() << " " << CZdDb::getLastError();
  auto c = readConfig();
  ASSERT_TRUE(c);
  EXPECT_STREQ(c->collect, "COLLECT");
  EXPECT_STREQ(c->segwatch, "ALL_SEGS");
  EXPECT_STREQ(c->keep_pkgs, "KEEP");
  EXPECT_EQ(+c->collect_interval, 60);
  EXPECT_STREQ(c->detail_mode, "DAILY");
  EXPECT_STREQ(c->detail_purge, "PURGE");
  EXPECT_STREQ(c->detail_start_date, "1998:03:02:10:05:09");
  EXPECT_STREQ(c->detail_end_date, "1998:03:02:10:05:09");  // sent as its first 19 characters
  // An empty detail mode keeps the stored one.
  C_driver_config_rectype keep = config("NO_COLLECT", "TEMP_SEGS", "NO_KEEP", 86400, "", "NO_PURGE", "", "");
  CZdDbBgUtils up2(&db, &keep);
  ASSERT_EQ(up2.run(), 0);
  c = readConfig();
  EXPECT_STREQ(c->detail_mode, "DAILY");
  EXPECT_STREQ(c->detail_start_date, "");
  EXPECT_EQ(+c->collect_interval, 86400);
  struct Bad {
    const char *what;
    C_driver_config_rectype c;
  } bad[] = {
      {"interval 0", config("COLLECT", "ALL_SEGS", "KEEP", 0, "DAILY", "PURGE", "", "")},
      {"interval 86401", config("COLLECT", "ALL_SEGS", "KEEP", 86401, "DAILY", "PURGE", "", "")},
      {"interval 1.5", config("COLLECT", "ALL_SEGS", "KEEP", 1.5, "DAILY", "PURGE", "", "")},
      {"collect", config("YES", "ALL_SEGS", "KEEP", 5, "DAILY", "PURGE", "", "")},
      {"segwatch", config("COLLECT", "SOME", "KEEP", 5, "DAILY", "PURGE", "", "")},
      {"keep", config("COLLECT", "ALL_SEGS", "keep", 5, "DAILY", "PURGE", "", "")},
      {"mode", config("COLLECT", "ALL_SEGS", "KEEP", 5, "WEEKLY", "PURGE", "", "")},
      {"purge", config("COLLECT", "ALL_SEGS", "KEEP", 5, "DAILY", "", "", "")},
      {"date", config("COLLECT", "ALL_SEGS", "KEEP", 5, "DAILY", "PURGE", "1998-03-02 10:05:09", "")},
      {"day", config("COLLECT", "ALL_SEGS", "KEEP", 5, "DAILY", "PURGE", "", "1998:02:30:10:05:09")},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.what);
    CZdDbBgUtils u(&db, &b.c);
    EXPECT_EQ(u.run(), ZD_ERR_UNKNOWN);
    EXPECT_EQ(db.extError(), 1);
  }
  c = readConfig();
  EXPECT_STREQ(c->collect, "NO_COLLECT");
  EXPECT_EQ(+c->collect_interval, 86400);
}

TEST_F(CollectorPg, CollectsOutlivesItsStarterAndReplays) {
  connect();
  C_driver_config_rectype c = config("COLLECT", "NO_SEGWATCH", "NO_KEEP", 1, "MANUAL", "NO_PURGE", "", "");
  CZdDbBgUtils up(&db, &c);
  ASSERT_EQ(up.run(), 0);
  ASSERT_EQ(op(3), 0);
  ASSERT_TRUE(waitFor([&] { return view("SELECT count(*)" + kCollector) == "0"; }));
  size_t before = points().size();
  ASSERT_EQ(op(2), 0) << db.extError() << " " << CZdDb::getLastError();
  auto s = state();
  ASSERT_TRUE(s);
  EXPECT_STREQ(s->exec_status, "RUNNING");
  EXPECT_EQ(+s->collect_interval, 1);
  EXPECT_TRUE(isDate(s->start_sysdate)) << s->start_sysdate;
  std::string pid = view("SELECT pid" + kCollector);
  EXPECT_EQ(std::to_string(long(+s->job_no)), pid);
  EXPECT_EQ(op(2), 0);  // already running: no second collector
  EXPECT_EQ(view("SELECT count(*)" + kCollector), "1");

  // The collector outlives the session that started it.
  ASSERT_EQ(db.shutdown(), 0);
  connect();
  ASSERT_TRUE(waitFor([&] { return points().size() >= before + 2; }));
  s = state();
  EXPECT_STREQ(s->exec_status, "RUNNING");
  EXPECT_EQ(std::to_string(long(+s->job_no)), pid);
  EXPECT_STREQ(s->detail_status, "INACTIVE");
  EXPECT_EQ(op(0), 0);
  s = state();
  EXPECT_STREQ(s->detail_status, "ACTIVE");
  EXPECT_TRUE(waitFor([&] { return view("SELECT count(*) FROM \"k$bgproc\".detail") != "0"; }));
  EXPECT_EQ(op(1), 0);
  s = state();
  EXPECT_STREQ(s->detail_status, "INACTIVE");

  // Stop: the collector's backend ends.
  ASSERT_EQ(op(3), 0);
  EXPECT_TRUE(waitFor([&] { return view("SELECT count(*)" + kCollector) == "0"; }));
  s = state();
  EXPECT_STREQ(s->exec_status, "STOPPED");
  EXPECT_EQ(+s->job_no, 0);

  // The stored points, in order, each with its figures.
  std::vector<tagZDDBREPLAYPOINT> list = points();
  ASSERT_GE(list.size(), before + 2);
  for (size_t i = 1; i < list.size(); i++) EXPECT_GT(+list[i].collect_seq, +list[i - 1].collect_seq);
  std::string start = view("SELECT to_char(pg_postmaster_start_time(), 'YYYY:MM:DD:HH24:MI:SS')");
  EXPECT_STREQ(list.back().inst_start_date, start.c_str());
  EXPECT_TRUE(isDate(list.back().collect_sysdate));
  EXPECT_GT(+list.back().sysperf_value, 0);
  EXPECT_EQ(points(1, nullptr).size(), list.size());
  EXPECT_EQ(points(0, "1998:03:02:10:05:09").size(), 0u);
  EXPECT_EQ(points(0, "").size(), list.size());

  // Step through the last points: the instance figures follow the replay point.
  CZdDbReplayIsValid live(&db);
  ASSERT_EQ(live.run(), 0);
  EXPECT_EQ(live.isValid(), 0);
  for (size_t i = list.size() - 2; i < list.size(); i++) {
    CZdDbReplayInit init(&db, int(list[i].collect_seq));
    ASSERT_EQ(init.run(), 0) << db.extError();
    CZdDbReplayIsValid valid(&db);
    ASSERT_EQ(valid.run(), 0);
    EXPECT_EQ(valid.isValid(), 1);
    CZdDbDataInstanceData inst(&db);
    auto rec = getOne<tagZDDBINSTANCEDATA>(db, inst);
    ASSERT_TRUE(rec);
    EXPECT_STREQ(rec->collect_sysdate, list[i].collect_sysdate);
  }
  CZdDbReplayInit byDate(&db, list[list.size() - 2].collect_sysdate);
  ASSERT_EQ(byDate.run(), 0);
  {
    CZdDbDataInstanceData inst(&db);
    auto rec = getOne<tagZDDBINSTANCEDATA>(db, inst);
    EXPECT_STREQ(rec->collect_sysdate, list[list.size() - 2].collect_sysdate);
  }
  CZdDbReplayInit missing(&db, int(list.back().collect_seq) + 1000000);
  EXPECT_EQ(missing.run(), ZD_ERR_UNKNOWN);
  EXPECT_EQ(db.extError(), 1);
  CZdDbReplayInit notDate(&db, "yesterday");
  EXPECT_EQ(notDate.run(), ZD_ERR_UNKNOWN);
  EXPECT_EQ(db.extError(), 2);

  // Interval in any unit; a refused one leaves it.
  CZdDbReplaySetInterval set(&db, 2, CZdDbReplayUnits::MINUTES);
  ASSERT_EQ(set.run(), 0);
  CZdDbReplayGetInterval secs(&db, CZdDbReplayUnits::SECONDS), hrs(&db, CZdDbReplayUnits::HOURS);
  ASSERT_EQ(secs.run(), 0);
  EXPECT_EQ(secs.interval(), 120);
  ASSERT_EQ(hrs.run(), 0);
  EXPECT_EQ(hrs.interval(), 0);
  CZdDbReplaySetInterval odd(&db, 174, CZdDbReplayUnits::SECONDS);
  ASSERT_EQ(odd.run(), 0);
  CZdDbReplayGetInterval mins(&db, CZdDbReplayUnits::MINUTES);
  ASSERT_EQ(mins.run(), 0);
  EXPECT_EQ(mins.interval(), 2);  // 2.9 minutes
  // 0: the server keeps no step of its own (the console steps); below 0 is refused.
  CZdDbReplaySetInterval none(&db, 0, CZdDbReplayUnits::SECONDS);
  EXPECT_EQ(none.run(), 0);
  CZdDbReplaySetInterval bad(&db, -1, CZdDbReplayUnits::SECONDS);
  EXPECT_EQ(bad.run(), ZD_ERR_UNKNOWN);
  EXPECT_EQ(db.extError(), 3);

  CZdDbReplayStop stop(&db);
  ASSERT_EQ(stop.run(), 0);
  CZdDbReplayIsValid after(&db);
  ASSERT_EQ(after.run(), 0);
  EXPECT_EQ(after.isValid(), 0);
  CZdDbDataInstanceData inst(&db);
  auto rec = getOne<tagZDDBINSTANCEDATA>(db, inst);
  ASSERT_TRUE(rec);
  EXPECT_GT(std::string(rec->collect_sysdate), std::string(list.back().collect_sysdate));
}

}  // namespace
