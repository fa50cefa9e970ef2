// Instance and trend calls against the PostgreSQL fixture, checked against
// the server's own views.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zddbinst.h"
#include "zddbsess_pg.h"
#include "zddbsqla.h"

using zdtest::drainList;
using zdtest::getOne;
using zdtest::PsqlSession;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_inst";

namespace {

TEST_F(StatsPg, InstanceFiguresGrowWithWork) {
  connect();
  auto read = [&] {
    CZdDbDataInstanceData q(&db);
    return getOne<tagZDDBINSTANCEDATA>(db, q);
  };
  auto first = read();
  ASSERT_TRUE(first);
  EXPECT_STREQ(first->db_name1, "kwatch");
  EXPECT_STREQ(first->db_name, "kwatch");
  EXPECT_EQ(+first->db_block_size, std::stod(view("SHOW block_size")));
  EXPECT_EQ(+first->sessions, std::stod(view("SHOW max_connections")));
  EXPECT_STREQ(first->O7kernel_rel, view("SELECT split_part(current_setting('server_version'), ' ', 1)").c_str());
  EXPECT_STREQ(first->inst_start_date,
               view("SELECT to_char(pg_postmaster_start_time(), 'YYYY:MM:DD:HH24:MI:SS')").c_str());
  EXPECT_STREQ(first->archivelog_mode, "NOARCHIVELOG");
  EXPECT_TRUE(zdtest::isDate(first->collect_sysdate) && zdtest::isDate(first->sysstat_date));
  EXPECT_EQ(strlen(first->returnKey), 14u);
  EXPECT_GT(+first->collect_hsecs, 0);
  EXPECT_EQ(first->SGA_size_KB * 1024, std::stod(view("SELECT sum(allocated_size) FROM pg_shmem_allocations")));
  EXPECT_LE(+first->commits, std::stod(view("SELECT sum(xact_commit) FROM pg_stat_database")));
  EXPECT_GE(+first->logons, 1);

  PsqlSession w = session("oraq_work");
  for (int i = 0; i < 5; i++) ASSERT_EQ(w.query("SELECT count(*) FROM " + table + ";"), "100");
  w.query("SELECT pg_stat_force_next_flush();");
  std::unique_ptr<tagZDDBINSTANCEDATA> later;
  EXPECT_TRUE(zdtest::waitFor([&] {
    later = read();
    return later && later->commits >= first->commits + 5 && later->logical_reads > first->logical_reads;
  })) << "commits "
      << first->commits << " -> " << (later ? later->commits : -1);
  EXPECT_LE(+later->commits, std::stod(view("SELECT sum(xact_commit) FROM pg_stat_database")));
  EXPECT_GE(+later->sysstat_secs, +first->sysstat_secs);
  EXPECT_EQ(db.shutdown(), 0);
}

TEST_F(StatsPg, TrendPerformanceFilesAndSharedPool) {
  connect();
  for (int type : {0, 1, 5}) {
    CZdDbDataInstanceTrend t(&db, type);
    auto rec = getOne<tagZDDBINSTANCETREND>(db, t);
    ASSERT_TRUE(rec) << type;
    EXPECT_GE(+rec->sysperf_pk, 0);
    EXPECT_LE(+rec->sysperf_pk, 100);
    EXPECT_LE(+rec->sysperf_min, +rec->sysperf_avg);
    EXPECT_LE(+rec->sysperf_avg, +rec->sysperf_pk);
    EXPECT_GE(+rec->logons_pk, 1);
    for (int k = 0; k < 5; k++) EXPECT_EQ(+rec->reserved[k], 0);
  }
  std::unique_ptr<tagZDDBDATAFILEIO1> f;
  double relations = steadyCount(pg, "SELECT count(*) FROM pg_class WHERE relkind IN ('r','i','t','m','S')", [&] {
    CZdDbDataDatafileIOList1 files(&db);
    f = getOne<tagZDDBDATAFILEIO1>(db, files);
  });
  ASSERT_TRUE(f);
  EXPECT_EQ(+f->dbf_totfiles, relations);
  EXPECT_EQ(+f->dbf_maxfiles, std::stod(view("SHOW max_files_per_process")));
  EXPECT_NEAR(+f->instUpSecs, std::stod(view("SELECT extract(epoch FROM now() - pg_postmaster_start_time())")), 5);

  CZdDbDataShPoolFree pool(&db);
  auto p = getOne<tagZDDBSHPOOLFREE>(db, pool);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->shpool_free_KB * 1024,
            std::stod(view("SELECT COALESCE(sum(allocated_size), 0) FROM pg_shmem_allocations WHERE name IS NULL")));

  // The relation file with the most reads, as the server's view shows it now.
  std::string top = view(
      "SELECT pg_relation_filepath(relid) || '|' || heap_blks_read FROM pg_statio_all_tables "
      "WHERE heap_blks_read > 0 ORDER BY heap_blks_read DESC, relid LIMIT 1");
  ASSERT_FALSE(top.empty());
  std::string path = top.substr(0, top.find('|'));
  double reads = std::stod(top.substr(top.find('|') + 1));
  // Every relation the instance counts as a file, read or not, in oid order (the same
  // list before and after the fetch, as other programs make tables meanwhile).
  const std::string names =
      "SELECT string_agg(COALESCE(pg_relation_filepath(oid), relname::text), '|' ORDER BY oid) FROM pg_class "
      "WHERE relkind IN ('r','i','t','m','S')";
  std::vector<tagZDDBDATAFILEIO2> rows;
  std::string before, after = "?";
  for (int attempt = 0; attempt < 5 && before != after; attempt++) {
    before = view(names);
    CZdDbDataDatafileIOList2 io(&db);
    rows = drainList<tagZDDBDATAFILEIO2>(db, io);
    after = view(names);
  }
  std::string listed;
  for (auto &r : rows) listed += (listed.empty() ? "" : "|") + std::string(r.dbf_name);
  EXPECT_EQ(listed, after);
  auto file = std::find_if(rows.begin(), rows.end(), [&](auto &r) { return path == r.dbf_name; });
  ASSERT_NE(file, rows.end()) << path;
  EXPECT_STREQ(file->dbf_tbsname, "pg_default");
  EXPECT_GE(+file->dbf_physrds, reads);
  EXPECT_EQ(+file->dbf_physblksrd, +file->dbf_physrds);
  EXPECT_EQ(db.shutdown(), 0);
}

// The performance list in a database of the test's own: other programs store
// samples of their own choosing in the shared one.
class OwnSamplesPg : public zdtest::OwnDbPg {
 protected:
  static void SetUpTestSuite() { openOwn("k_orainst_db"); }
  void SetUp() override {
    OwnDbPg::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    connect();
  }
  std::vector<tagZDDBSYSPERF> list(int interval) {
    CZdDbDataSysPerfList s(&db, interval);
    return drainList<tagZDDBSYSPERF>(db, s);
  }
  void store(int minutesAgo, int phys, int log) {
    view("SELECT \"k$bgproc\".store_snapshot(1, now() - interval '" + std::to_string(minutesAgo) +
         " minutes', jsonb_populate_record(NULL::\"k$inst2\".instance_t, '{\"physical_reads\": " +
         std::to_string(phys) + ", \"logical_reads\": " + std::to_string(log) + "}'))");
  }
};

TEST_F(OwnSamplesPg, PerformanceListHoldsStoredSamplesElseTheLiveOne) {
  view("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
  for (int interval : {0, 15}) {
    auto rows = list(interval);
    ASSERT_EQ(rows.size(), 1u) << interval;
    EXPECT_TRUE(zdtest::isDate(rows[0].collect_sysdate)) << rows[0].collect_sysdate;
    EXPECT_GT(+rows[0].sysperf_value, 0);
    EXPECT_LE(+rows[0].sysperf_value, 100);
  }
  store(2, 25, 100);
  store(30, 50, 100);
  store(10, 10, 100);
  struct Case {
    int interval;
    std::vector<double> values;  // in time order
  } cases[] = {{0, {50, 90, 75}}, {15, {90, 75}}, {-1, {50, 90, 75}}};
  for (const Case &c : cases) {
    auto rows = list(c.interval);
    ASSERT_EQ(rows.size(), c.values.size()) << c.interval;
    for (size_t i = 0; i < rows.size(); i++) {
      EXPECT_TRUE(zdtest::isDate(rows[i].collect_sysdate)) << rows[i].collect_sysdate;
      EXPECT_DOUBLE_EQ(+rows[i].sysperf_value, c.values[i]) << c.interval << " row " << i;
      if (i) EXPECT_LT(std::string(rows[i - 1].collect_sysdate), std::string(rows[i].collect_sysdate));
    }
  }
  view("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
  EXPECT_EQ(db.shutdown(), 0);
}

}  // namespace
