// Trend baselines and the performance list from the collector's history,
// in a database of the test's own: snapshots stored at chosen times with
// chosen figures, windows seen through a replay point.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "zddbinst.h"
#include "zddbrepl.h"
#include "zddbsess_pg.h"

using namespace zdtest;

const std::string StatsPg::table = "\"k$oraq\".t_trend";

namespace {

struct Snap {
  const char *when;  // server local time
  int run;
  double logons, redo, phys, log;
};

// Thursday 2001-03-15 10:50 is the replay point c.
const Snap kSnaps[] = {
    /* 0 a */ {"2001-03-15 10:10", 1, 11, 2500, 100, 1000},
    /* 1 b */ {"2001-03-15 10:30", 1, 13, 8500, 150, 2000},
    /* 2 c */ {"2001-03-15 10:50", 1, 17, 12500, 300, 4000},
    /* 3 d */ {"2001-03-14 10:20", 1, 19, 500, 10, 100},
    /* 4 e */ {"2001-03-14 11:00", 1, 23, 900, 20, 300},
    /* 5 f */ {"2001-03-08 10:40", 3, 29, 700, 50, 500},
    /* 6 g */ {"2001-03-07 10:05", 3, 31, 300, 40, 400},
    /* 7 h */ {"2001-02-08 10:15", 4, 37, 100, 5, 50},
    /* 8 i */ {"2001-03-15 09:55", 1, 41, 1000, 80, 900},
    /* 9 j */ {"2001-03-15 09:45", 2, 43, 99999, 70, 800},
    /* 10 k */ {"2001-05-09 23:50", 5, 47, 100, 1, 10},
    /* 11 m */ {"2001-05-10 00:20", 5, 53, 200, 2, 20},
};
constexpr double kUpMinutes = 60;  // every snapshot's up-time

double mean(const std::vector<double> &v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / v.size();
}
double sampleStd(const std::vector<double> &v) {
  if (v.size() < 2) return 0;
  double m = mean(v), s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / (v.size() - 1));
}
double hit(const Snap &s) { return 100 * (1 - s.phys / s.log); }

// The figures the test expects of a window: members by index, time order.
struct Expected {
  double logonsPk, logonsAvg, logonsStd, spAvg, spStd, spMin, spPk, redoPk, redoAvg, redoStd, hitAvg, hitCsum;
};
Expected expect(const std::vector<int> &members, bool perDay) {
  Expected e{};
  std::vector<double> logons, sp, rates;
  double dPhys = 0, dLog = 0;
  for (int m : members) {
    logons.push_back(kSnaps[m].logons);
    sp.push_back(hit(kSnaps[m]));
  }
  // Consecutive members of one run (of one day for the per-day windows).
  auto minutes = [](const char *t) {
    struct tm tm = {};
    strptime(t, "%Y-%m-%d %H:%M", &tm);
    return double(timegm(&tm)) / 60;
  };
  for (size_t k = 1; k < members.size(); k++)
    for (size_t p = k; p-- > 0;) {
      const Snap &a = kSnaps[members[p]], &b = kSnaps[members[k]];
      if (a.run != b.run) continue;
      if (!perDay || std::string(a.when).substr(0, 10) == std::string(b.when).substr(0, 10)) {
        rates.push_back((b.redo - a.redo) / (minutes(b.when) - minutes(a.when)));
        dPhys += b.phys - a.phys;
        dLog += b.log - a.log;
      }
      break;
    }
  const Snap &last = kSnaps[members.back()];
  e.logonsPk = *std::max_element(logons.begin(), logons.end());
  e.logonsAvg = mean(logons);
  e.logonsStd = sampleStd(logons);
  e.spAvg = mean(sp);
  e.spStd = sampleStd(sp);
  e.spMin = *std::min_element(sp.begin(), sp.end());
  e.spPk = *std::max_element(sp.begin(), sp.end());
  e.hitCsum = hit(last);
  if (rates.empty()) {
    e.redoPk = e.redoAvg = last.redo / kUpMinutes;
    e.hitAvg = e.hitCsum;
  } else {
    e.redoPk = *std::max_element(rates.begin(), rates.end());
    e.redoAvg = mean(rates);
    e.redoStd = sampleStd(rates);
    e.hitAvg = 100 * (1 - dPhys / dLog);
  }
  return e;
}

class TrendPg : public OwnDbPg {
 protected:
  static void SetUpTestSuite() {
    openOwn("k_oratrend_db");
    if (!own || !own->ok()) return;
    for (const Snap &s : kSnaps) {
      char sql[1024];
      snprintf(sql, sizeof sql,
               "SELECT \"k$bgproc\".store_snapshot(%d, '%s'::timestamptz, jsonb_populate_record("
               "NULL::\"k$inst2\".instance_t, '{\"logons\": %g, \"open_cursors\": 7, \"redo_size\": %g, "
               "\"physical_reads\": %g, \"logical_reads\": %g, \"sysstat_secs\": %g}'))",
               s.run, s.when, s.logons, s.redo, s.phys, s.log, kUpMinutes * 60);
      seqs.push_back(atoi(own->value(sql).c_str()));
    }
  }
  void SetUp() override {
    OwnDbPg::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    connect();
  }
  std::unique_ptr<tagZDDBINSTANCETREND> trend(int type) {
    CZdDbDataInstanceTrend q(&db, type);
    return getOne<tagZDDBINSTANCETREND>(db, q);
  }
  void replayAt(int snap) {
    CZdDbReplayInit init(&db, seqs[snap]);
    ASSERT_EQ(init.run(), 0) << db.extError();
  }
  std::vector<tagZDDBSYSPERF> sysperf(int interval) {
    CZdDbDataSysPerfList q(&db, interval);
    return drainList<tagZDDBSYSPERF>(db, q);
  }
  static std::vector<int> seqs;
};
std::vector<int> TrendPg::seqs;

TEST_F(TrendPg, WindowsAndTheirFigures) {
  replayAt(2);
  struct Case {
    int type;
    std::vector<int> members;  // in time order
  } cases[] = {
      {1, {8, 0, 1, 2}},           // past hour, current day
      {2, {3}},                    // same hour yesterday (11:00 is the next hour)
      {3, {6, 5, 3}},              // hour 10 of the 30 days before today
      {4, {5}},                    // ... on Thursdays
      {5, {4, 9, 8, 0, 1, 2}},     // last 24 hours
      {0, {8, 0, 1, 2}},           // below 1: as 1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("trend type " + std::to_string(c.type));
    auto t = trend(c.type);
    ASSERT_TRUE(t);
    Expected e = expect(c.members, c.type == 3 || c.type == 4);
    EXPECT_DOUBLE_EQ(t->logons_pk, e.logonsPk);
    EXPECT_DOUBLE_EQ(t->logons_avg, e.logonsAvg);
    EXPECT_NEAR(t->logons_std, e.logonsStd, 1e-9);
    EXPECT_EQ(t->open_cursors_pk, 7);
    EXPECT_EQ(t->open_cursors_std, 0);  // never changed
    EXPECT_NEAR(t->sysperf_avg, e.spAvg, 1e-9);
    EXPECT_NEAR(t->sysperf_std, e.spStd, 1e-9);
    EXPECT_NEAR(t->sysperf_min, e.spMin, 1e-9);
    EXPECT_NEAR(t->sysperf_pk, e.spPk, 1e-9);
    EXPECT_NEAR(t->redo_size_min_pk, e.redoPk, 1e-9);
    EXPECT_NEAR(t->redo_size_min_avg, e.redoAvg, 1e-9);
    EXPECT_NEAR(t->redo_size_min_std, e.redoStd, 1e-9);
    EXPECT_NEAR(t->db_buf_hitratio_avg, e.hitAvg, 1e-9);
    EXPECT_NEAR(t->db_buf_hitratio_csum, e.hitCsum, 1e-9);
    for (double r : t->reserved) EXPECT_EQ(r, 0);
  }
  // The per-minute figures of the past hour: 100, 300 and 200 a minute.
  auto t = trend(1);
  EXPECT_DOUBLE_EQ(t->redo_size_min_pk, 300);
  EXPECT_DOUBLE_EQ(t->redo_size_min_avg, 200);
  EXPECT_NEAR(t->redo_size_min_std, 100, 1e-9);

  // Just after midnight the past hour holds only today's snapshot.
  replayAt(11);
  t = trend(1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->logons_pk, 53);
  EXPECT_EQ(t->logons_std, 0);
  EXPECT_EQ(t->sysperf_std, 0);
  EXPECT_EQ(t->redo_size_min_std, 0);
  EXPECT_DOUBLE_EQ(t->redo_size_min_avg, 200 / kUpMinutes);  // no interval: the rate since start

  CZdDbReplayStop stop(&db);
  ASSERT_EQ(stop.run(), 0);
}

TEST_F(TrendPg, EmptyWindowGivesTheLiveRow) {
  // Nothing was stored in this hour of yesterday.
  auto t = trend(2);
  ASSERT_TRUE(t);
  CZdDbDataInstanceData q(&db);
  auto live = getOne<tagZDDBINSTANCEDATA>(db, q);
  ASSERT_TRUE(live);
  EXPECT_GE(t->logons_pk, 1);
  EXPECT_EQ(t->logons_pk, t->logons_avg);
  EXPECT_EQ(t->sysperf_min, t->sysperf_pk);
  EXPECT_EQ(t->logons_std, 0);
  EXPECT_EQ(t->sysperf_std, 0);
  EXPECT_EQ(t->redo_size_min_std, 0);
  EXPECT_GT(t->sysperf_avg, 0);
}

TEST_F(TrendPg, PerformanceListByInterval) {
  replayAt(2);
  auto dates = [](const std::vector<tagZDDBSYSPERF> &rows) {
    std::vector<std::string> out;
    for (auto &r : rows) out.push_back(r.collect_sysdate);
    return out;
  };
  auto text = [](int i) {
    std::string s = kSnaps[i].when;  // "2001-03-15 10:10" as "2001:03:15:10:10:00"
    for (char &ch : s)
      if (ch == '-' || ch == ' ') ch = ':';
    return s + ":00";
  };
  std::vector<std::string> all;
  for (int i : {7, 6, 5, 3, 4, 9, 8, 0, 1, 2}) all.push_back(text(i));
  EXPECT_EQ(dates(sysperf(0)), all);
  EXPECT_EQ(dates(sysperf(10)), std::vector<std::string>({text(2)}));
  std::vector<tagZDDBSYSPERF> hour = sysperf(60);
  EXPECT_EQ(dates(hour), std::vector<std::string>({text(8), text(0), text(1), text(2)}));
  ASSERT_EQ(hour.size(), 4u);
  EXPECT_NEAR(hour[3].sysperf_value, hit(kSnaps[2]), 1e-9);
  CZdDbReplayStop stop(&db);
  ASSERT_EQ(stop.run(), 0);
}

TEST_F(TrendPg, RunningCollectorMovesTheLastDay) {
  own->value("UPDATE \"k$bgproc\".driver_config SET collect_interval = 1, collect = 'COLLECT'");
  CZdDbBgUtils start(&db, 2);
  ASSERT_EQ(start.run(), 0) << db.extError();
  const std::string base = "SELECT count(*) FROM \"k$bgproc\".snapshot WHERE collect_time > now() - interval '1 hour'";
  for (int round = 0; round < 3; round++) {
    std::string before = own->value(base);
    own->value("CREATE TABLE IF NOT EXISTS k_oratrend_work (x integer); "
               "INSERT INTO k_oratrend_work SELECT generate_series(1, 20000); "
               "SELECT count(*) FROM k_oratrend_work");
    ASSERT_TRUE(waitFor([&] { return own->value(base) != before; }));
  }
  CZdDbBgUtils stop(&db, 3);
  ASSERT_EQ(stop.run(), 0);
  auto t = trend(5);
  ASSERT_TRUE(t);
  EXPECT_GT(t->redo_size_min_pk, 0);
  EXPECT_GT(t->redo_size_min_avg, 0);
  EXPECT_GT(t->table_scans_min_pk, 0);
  EXPECT_GE(t->logons_pk, 1);
  // The samples of the last ten minutes, in time order.
  std::vector<tagZDDBSYSPERF> rows = sysperf(10);
  ASSERT_GE(rows.size(), 3u);
  for (size_t i = 1; i < rows.size(); i++)
    EXPECT_LE(std::string(rows[i - 1].collect_sysdate), std::string(rows[i].collect_sysdate));
}

}  // namespace
