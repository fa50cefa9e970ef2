// Instance kinds against the PostgreSQL fixture: overview deltas around
// work a session does, trend baselines of every type, the performance
// series, and the shared-server lists (empty here) without event lines.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "../../basekit/tests/basekit_fixture.h"
#include "kzdinst.h"
#include "kzdpg.h"
#include "kzdmts.h"
#include "zdnode.h"

using zdtest::PsqlSession;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_kzdinst";

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

class InstKindsPg : public KZdKindsPg {
 protected:
  static ktest::LogCapture &log() {
    static ktest::LogCapture capture;
    return capture;
  }
};

TEST_F(InstKindsPg, OverviewDeltasAroundWork) {
  context.setDelta(1);
  CKZdContextDataInstanceOverview overview;
  overview.attach(&context);  // Get returns it here: its readers see the context's deltas
  ASSERT_EQ(overview.Get(&context, pos), 0);
  auto first = std::chrono::steady_clock::now();
  ASSERT_EQ(overview.data().GetSize(), 1);
  EXPECT_STREQ(overview.data()[0]->init().db_name(), "kwatch");
  double commitsBefore = overview.data()[0]->sys().commits();  // first fetch: the whole count
  EXPECT_GT(commitsBefore, 0);

  const int work = 5;
  {
    PsqlSession w = session("kzd_work");
    ASSERT_TRUE(w.ok());
    for (int i = 0; i < work; ++i)
      ASSERT_EQ(w.query("INSERT INTO " + table + " VALUES (" + std::to_string(i) + ") RETURNING id;"),
                std::to_string(i));
    ASSERT_EQ(w.query("SELECT count(*) >= " + std::to_string(work) + " FROM " + table + ";"), "t");
    w.query("SELECT pg_stat_force_next_flush();");
  }
  ASSERT_TRUE(zdtest::waitFor([&] {
    return std::stod(view("SELECT sum(xact_commit) FROM pg_stat_database")) >= commitsBefore + work;
  }));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_EQ(overview.Get(&context, pos), 0);
  double between = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
  const CKZdDataInstanceOverview &r = *overview.data()[0];
  EXPECT_GE(r.sys().commits(), work);
  EXPECT_NEAR(r.sys().sysstat_secs(), between, 1.0);
  EXPECT_EQ(r.sgaActive().sysstat_secs(), r.sys().sysstat_secs());
  context.setDelta(0);
  EXPECT_GE(r.sys().commits(), commitsBefore + work);
}

TEST_F(InstKindsPg, TrendsSeriesAndSharedServerLists) {
  size_t logAt = log().size();
  for (int type = 1; type <= 5; ++type) {
    CKZdContextDataInstanceTrend trend(nullptr, type);
    EXPECT_EQ(trend.Get(&context, pos), 0) << type;
    ASSERT_EQ(trend.data().GetSize(), 1) << type;
    EXPECT_GE(trend.data()[0]->trend().logons_pk(), 1) << type;
  }
  CKZdContextDataInstanceTrend unset;  // type 0 asks for the first
  EXPECT_EQ(unset.Get(&context, pos), 0);
  EXPECT_EQ(unset.data().GetSize(), 1);

  // Points of other programs share the database: collector runs older than this test, and
  // history other tests seeded at chosen past dates. Every point is a real date no later
  // than now, and the collector runs since the server's start are among them.
  long since = std::stol(view("SELECT floor(extract(epoch FROM pg_postmaster_start_time()))::bigint"));
  const long year2000 = 946684800;
  for (int interval : {0, 15}) {
    CKZdContextDataSysPerfList series(nullptr, interval);
    EXPECT_EQ(series.Get(&context, pos), 0);
    ASSERT_GT(series.data().GetSize(), 0);
    int sinceStart = 0;
    for (int i = 0; i < series.data().GetSize(); ++i) {
      const CKZdDataSysPerfList &p = *series.data()[i];
      time_t at = CKTime::GetOracleCTime(p.collect_sysdate()).GetTime();
      EXPECT_GE(long(at), year2000) << p.collect_sysdate();
      EXPECT_LE(long(at), long(time(nullptr)) + 60) << p.collect_sysdate();
      if (long(at) >= since - 60) ++sinceStart;
    }
    EXPECT_GT(sinceStart, 0) << interval;
  }

  CKZdContextDataMTSdispBusyList dispBusy;
  CKZdContextDataMTSservBusyList servBusy;
  CKZdContextDataMTSdispList disp;
  CKZdContextDataMTSservList serv;
  CKZdContextDataMTSrespList resp;
  CKZdContextDataMTSreqList req;
  CKZdContextData *lists[] = {&dispBusy, &servBusy, &disp, &serv, &resp, &req};
  for (CKZdContextData *l : lists) EXPECT_EQ(l->Get(&context, pos), 0) << l->GetRuntimeClass()->m_lpszClassName;
  EXPECT_EQ(dispBusy.data().GetSize() + servBusy.data().GetSize() + disp.data().GetSize() +
                serv.data().GetSize() + resp.data().GetSize() + req.data().GetSize(),
            0);
  EXPECT_EQ(log().since(logAt), "");

  // The log does catch a failing fetch.
  EXPECT_EQ(req.Get(&context, &node), ZD_ERR_UNINITIALIZED);
  EXPECT_NE(log().since(logAt).find("failed, rc -15"), std::string::npos) << log().since(logAt);
}

}  // namespace
