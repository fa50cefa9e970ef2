// Collector kinds against the PostgreSQL fixture: its state and
// configuration around a start and a stop, and the replay points of two
// collections a second apart.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../../basekit/tests/basekit_fixture.h"
#include "kzdpg.h"
#include "kzdcoll.h"
#include "zddbrepl.h"

using zdtest::StatsPg;
using zdtest::waitFor;

const std::string StatsPg::table = "\"k$oraq\".t_kzdcoll";

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

C_driver_config_rectype config(const char *collect, const char *mode, double interval, const char *start) {
  C_driver_config_rectype c;
  memset(&c, 0, sizeof c);
  snprintf(c.collect, sizeof c.collect, "%s", collect);
  snprintf(c.segwatch, sizeof c.segwatch, "%s", "NO_SEGWATCH");
  snprintf(c.keep_pkgs, sizeof c.keep_pkgs, "%s", "NO_KEEP");
  c.collect_interval = interval;
  snprintf(c.detail_mode, sizeof c.detail_mode, "%s", mode);
  snprintf(c.detail_purge, sizeof c.detail_purge, "%s", "NO_PURGE");
  snprintf(c.detail_start_date, sizeof c.detail_start_date, "%s", start);
  return c;
}

class CollKindsPg : public KZdKindsPg {
 protected:
  void SetUp() override {
    KZdKindsPg::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db = node.dbs().GetHead();
  }
  void TearDown() override {
    if (pg.present()) view("SELECT \"k$bgproc\".stop_driver()");
  }
  short op(int n) {
    CZdDbBgUtils u(db, n);
    return u.run();
  }
  std::string collectorPid() {
    return view("SELECT pid FROM pg_stat_activity WHERE usename = 'k$collector'");
  }

  CZdDb *db = nullptr;
};

TEST_F(CollKindsPg, StateAndConfigurationAroundAStart) {
  C_driver_config_rectype c = config("COLLECT", "MANUAL", 1, "1998:03:02:10:05:09");
  CZdDbBgUtils up(db, &c);
  ASSERT_EQ(up.run(), 0) << db->extError() << " " << CZdDb::getLastError();
  ASSERT_EQ(op(3), 0);
  ASSERT_TRUE(waitFor([&] { return collectorPid().empty(); }));

  CKZdContextDataBgConfig cfg;
  ASSERT_EQ(cfg.Get(&context, pos), 0);
  ASSERT_EQ(cfg.data().GetSize(), 1);
  const CKZdDataBgConfig *r = cfg.data()[0];
  EXPECT_STREQ(r->collect(), "COLLECT");
  EXPECT_STREQ(r->segwatch(), "NO_SEGWATCH");
  EXPECT_STREQ(r->keep_pkgs(), "NO_KEEP");
  EXPECT_EQ(r->collect_interval(), 1);
  EXPECT_STREQ(r->detail_mode(), "MANUAL");
  EXPECT_STREQ(r->detail_purge(), "NO_PURGE");
  EXPECT_STREQ(r->detail_start_date(), "1998:03:02:10:05:09");
  EXPECT_STREQ(r->detail_end_date(), "");

  CKZdContextDataBgStatus state;
  ASSERT_EQ(state.Get(&context, pos), 0);
  ASSERT_EQ(state.data().GetSize(), 1);
  EXPECT_STREQ(state.data()[0]->exec_status(), "STOPPED");
  EXPECT_EQ(state.data()[0]->job_no(), 0);

  ASSERT_EQ(op(2), 0);
  ASSERT_TRUE(waitFor([&] { return !collectorPid().empty(); }));
  ASSERT_EQ(state.Get(&context, pos), 0);
  ASSERT_EQ(state.data().GetSize(), 1);
  EXPECT_STREQ(state.data()[0]->exec_status(), "RUNNING");
  EXPECT_STREQ(state.data()[0]->collect_status(), "COLLECT");
  EXPECT_EQ(state.data()[0]->collect_interval(), 1);
  EXPECT_EQ(std::to_string(long(state.data()[0]->job_no())), collectorPid());
  EXPECT_GT(CKTime::GetOracleCTime(state.data()[0]->start_sysdate()).GetTime(), 86400);

  ASSERT_EQ(op(3), 0);
  ASSERT_TRUE(waitFor([&] { return collectorPid().empty(); }));
  ASSERT_EQ(state.Get(&context, pos), 0);
  EXPECT_STREQ(state.data()[0]->exec_status(), "STOPPED");
  EXPECT_EQ(state.data()[0]->job_no(), 0);
}

TEST_F(CollKindsPg, ReplayPointsOfTwoCollections) {
  C_driver_config_rectype c = config("COLLECT", "MANUAL", 1, "");
  CZdDbBgUtils up(db, &c);
  ASSERT_EQ(up.run(), 0);
  CKZdContextDataReplayList replay;
  ASSERT_EQ(replay.Get(&context, pos), 0);
  int before = replay.data().GetSize();
  ASSERT_EQ(op(2), 0);
  // Up to a minute: the collector runs behind under a loaded machine.
  bool two = false;
  for (int i = 0; i < 600 && !two; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    two = replay.Get(&context, pos) == 0 && replay.data().GetSize() >= before + 2;
  }
  ASSERT_TRUE(two) << before << " points before, " << replay.data().GetSize() << " now";
  ASSERT_EQ(op(3), 0);
  ASSERT_TRUE(waitFor([&] { return collectorPid().empty(); }));

  ASSERT_EQ(replay.Get(&context, pos), 0);
  int n = replay.data().GetSize();
  ASSERT_GE(n, before + 2);
  for (int i = 1; i < n; i++) EXPECT_GT(replay.data()[i]->collect_seq(), replay.data()[i - 1]->collect_seq());
  time_t last = CKTime::GetOracleCTime(replay.data()[n - 1]->collect_sysdate()).GetTime();
  time_t prev = CKTime::GetOracleCTime(replay.data()[n - 2]->collect_sysdate()).GetTime();
  EXPECT_GT(prev, 86400);
  EXPECT_GE(last, prev);
  EXPECT_LE(last - prev, 60);
  EXPECT_GT(CKTime::GetOracleCTime(replay.data()[n - 1]->inst_start_date()).GetTime(), 86400);

  // An end date before the first point: empty, 0.
  replay.SetEndDate("1998:03:02:10:05:09");
  EXPECT_EQ(replay.Get(&context, pos), 0);
  EXPECT_EQ(replay.data().GetSize(), 0);
  // A span of days up to now holds the new points.
  replay.SetEndDate(nullptr);
  replay.SetTimeSpanDays(1);
  ASSERT_EQ(replay.Get(&context, pos), 0);
  EXPECT_GE(replay.data().GetSize(), 2);
}

}  // namespace
