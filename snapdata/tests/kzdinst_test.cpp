// Instance kinds and shared-server kinds on hand-built rows: field maps
// against the row layouts, the derived values with their defaults, the
// delta choice at the fill and after it, and pairing by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kzdinst.h"
#include "kzdmtskind.h"
#include "kzdprobe.h"
#include "zddbinst.h"

namespace {

typedef std::vector<unsigned char> Bytes;

void putD(Bytes &b, size_t at, double v) { memcpy(&b[at], &v, sizeof v); }
void putS(Bytes &b, size_t at, const char *s) { memcpy(&b[at], s, strlen(s) + 1); }

// A query that answers with its rows, or fails its run.
class RowsQuery : public CZdDbDataBase {
 public:
  RowsQuery(CZdDb *db, std::vector<Bytes> rows, short runStatus)
      : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_rows(std::move(rows)), m_run(runStatus) {
    ++g_liveQueries;
  }
  ~RowsQuery() override { --g_liveQueries; }
  short run() override { return m_run; }
  short next(void *row) override {
    if (m_next >= m_rows.size()) return ZD_ERR_NO_DATA;
    memcpy(row, m_rows[m_next].data(), m_rows[m_next].size());
    ++m_next;
    return 0;
  }

 private:
  std::vector<Bytes> m_rows;
  short m_run;
  size_t m_next = 0;
};

// One fetch of a container of kind KIND over scripted rows.
template <class CONTAINER>
short fetchRows(CONTAINER &c, ProbeNode &n, const KZDLISTKIND &kind, std::vector<Bytes> rows, short run = 0) {
  return kzdFetchList(&c, c.data(), n.db, new RowsQuery(n.db, std::move(rows), run), kind);
}

////////////////////////////////////////////////////////////////////////////
// Instance overview

// Every figure of the overview: sub-record, accessor, row offset, triple.
#define OVERVIEW_FIGURES(F) \
  F(init, db_block_size, 278, false) \
  F(init, processes, 286, false) \
  F(init, sessions, 294, false) \
  F(init, transactions, 302, false) \
  F(init, enqueue_resources, 310, false) \
  F(init, dml_locks, 318, false) \
  F(init, temporary_table_locks, 326, false) \
  F(init, db_files, 334, false) \
  F(init, open_links, 342, false) \
  F(init, open_cursors, 350, false) \
  F(id, log_sequence, 690, false) \
  F(id, tot_size_KB, 698, false) \
  F(id, tot_free_KB, 706, false) \
  F(io, dbfile_waits, 755, true) \
  F(io, dbfile_waittime, 763, true) \
  F(io, lgfile_waits, 771, true) \
  F(io, lgfile_waittime, 779, true) \
  F(io, dbf_physrds, 787, true) \
  F(io, dbf_physwrts, 795, true) \
  F(io, dbf_physblksrd, 803, true) \
  F(io, dbf_physblkswrt, 811, true) \
  F(io, IOstat_secs, 827, true) \
  F(io, IOskew, 819, false) \
  F(sgaActive, buffer_busy_waits, 855, true) \
  F(sgaActive, buffer_busy_waittime, 863, true) \
  F(sgaActive, latch_gets, 871, true) \
  F(sgaActive, latch_misses, 879, true) \
  F(sgaActive, latch_sleeps, 887, true) \
  F(sgaActive, latch_imm_gets, 895, true) \
  F(sgaActive, latch_imm_misses, 903, true) \
  F(sgaActive, dicache_gets, 911, true) \
  F(sgaActive, dicache_getmisses, 919, true) \
  F(sgaActive, libcache_gets, 927, true) \
  F(sgaActive, libcache_gethits, 935, true) \
  F(sgaActive, libcache_pins, 943, true) \
  F(sgaActive, libcache_pinhits, 951, true) \
  F(sgaActive, libcache_reloads, 959, true) \
  F(sgaActive, rbs_gets, 967, true) \
  F(sgaActive, rbs_waits, 975, true) \
  F(sgaActive, rbs_xacts, 983, false) \
  F(sgaActive, crit_tempseg_extents, 991, false) \
  F(sgaActive, crit_tempseg_maxexts, 999, false) \
  F(sgaActive, crit_rbseg_extents, 1007, false) \
  F(sgaActive, crit_rbseg_maxexts, 1015, false) \
  F(sgaActive, active_tempsegs, 1023, false) \
  F(sgaActive, sysstat_secs, 1471, false) \
  F(sgaData, SGA_size_KB, 1031, false) \
  F(sgaData, fixed_area_KB, 1039, false) \
  F(sgaData, db_buffer_KB, 1047, false) \
  F(sgaData, db_buffer_free_KB, 1055, false) \
  F(sgaData, redo_buffer_KB, 1063, false) \
  F(sgaData, shpool_KB, 1071, false) \
  F(sgaData, shpool_free_KB, 1079, false) \
  F(sgaData, shpool_maxfree_KB, 1087, false) \
  F(sgaData, shpool_free_exts, 1095, false) \
  F(sgaData, dictionary_cache_KB, 1103, false) \
  F(sgaData, library_cache_KB, 1111, false) \
  F(sgaData, SQLarea_KB, 1119, false) \
  F(sgaData, sess_MTS_KB, 1127, false) \
  F(sys, commits, 1167, true) \
  F(sys, db_block_gets, 1175, true) \
  F(sys, consistent_gets, 1183, true) \
  F(sys, logical_reads, 1191, true) \
  F(sys, physical_reads, 1199, true) \
  F(sys, enqueue_requests, 1207, true) \
  F(sys, enqueue_timeouts, 1215, true) \
  F(sys, user_calls, 1223, true) \
  F(sys, parse_count, 1231, true) \
  F(sys, execute_count, 1239, true) \
  F(sys, recursive_calls, 1247, true) \
  F(sys, sorts_disk, 1255, true) \
  F(sys, sorts_memory, 1263, true) \
  F(sys, table_scan_rows_gotten, 1271, true) \
  F(sys, table_fetch_rowid, 1279, true) \
  F(sys, table_scans_short, 1287, true) \
  F(sys, table_scans_long, 1295, true) \
  F(sys, table_fetch_cont_row, 1303, true) \
  F(sys, redo_size, 1311, true) \
  F(sys, redo_log_space_req, 1319, true) \
  F(sys, redo_buf_alloc_retries, 1327, true) \
  F(sys, redo_writes, 1335, true) \
  F(sys, redo_log_space_wait_time, 1343, true) \
  F(sys, redo_entries, 1351, true) \
  F(sys, redo_blocks_written, 1359, true) \
  F(sys, summed_dirty_queue_len, 1367, true) \
  F(sys, write_requests, 1375, true) \
  F(sys, dirty_buf_inspected, 1383, true) \
  F(sys, DBWR_make_free_req, 1391, true) \
  F(sys, DBWR_free_buf_found, 1399, true) \
  F(sys, SQLnet_rndtrips, 1423, true) \
  F(sys, SQLnetKB_to_client, 1431, true) \
  F(sys, SQLnetKB_from_client, 1439, true) \
  F(sys, dblink_rndtrips, 1447, true) \
  F(sys, dblinkKB_to_client, 1455, true) \
  F(sys, dblinkKB_from_client, 1463, true) \
  F(sys, sysstat_secs, 1471, true) \
  F(sys, logons, 1135, false) \
  F(sys, logons_cum, 1143, false) \
  F(sys, open_cursors, 1151, false) \
  F(sys, open_cursors_cum, 1159, false) \
  F(sys, sess_uga_memory, 1407, false) \
  F(sys, sess_pga_memory, 1415, false) \
  F(sqlNet, disp_busy_hsec, 1531, true) \
  F(sqlNet, disp_idle_hsec, 1539, true) \
  F(sqlNet, disp_waittime_hsec, 1547, true) \
  F(sqlNet, disp_totalqueue, 1555, true) \
  F(sqlNet, serv_busy_hsec, 1563, true) \
  F(sqlNet, serv_idle_hsec, 1571, true) \
  F(sqlNet, serv_waittime_hsec, 1579, true) \
  F(sqlNet, serv_totalqueue, 1587, true) \
  F(sqlNet, conn_dedicated, 1499, false) \
  F(sqlNet, conn_shared, 1507, false) \
  F(sqlNet, MTS_dispatchers, 1515, false) \
  F(sqlNet, MTS_servers, 1523, false) \
  F(sqlNet, sysstat_secs, 1471, false)

double figureAt(size_t offset) { return 10000 + offset; }

Bytes overviewRow(double scale = 1) {
  Bytes r(sizeof(tagZDDBINSTANCEDATA), 0);
#define PUT(sub, name, offset, triple) putD(r, offset, scale * figureAt(offset));
  OVERVIEW_FIGURES(PUT)
#undef PUT
  return r;
}

void putOverviewTexts(Bytes &r) {
  const std::pair<size_t, const char *> texts[] = {
      {0, "kwatch"},     {20, "init.domain"}, {358, "kwatch2"},  {378, "id.domain"},  {636, "15.4"},
      {657, "1998:03:29:10:00:00"},           {677, "NOARCHIVELOG"}, {714, "TRUE"}, {720, "FALSE"},
      {726, "T"},        {732, "F"},          {738, "YES"},      {744, "RUNNING"},    {835, "1998:03:29:10:00:01"},
      {1479, "1998:03:29:10:00:02"},          {1595, "KEY-0123456789"}, {1616, "1998:03:29:10:00:03"},
  };
  for (auto &t : texts) putS(r, t.first, t.second);
  int32_t hsecs = 123456789;
  memcpy(&r[1636], &hsecs, 4);
}

const KZDLISTKIND &overviewKind() { return kzdIndexKind<CKZdDataInstanceOverview, tagZDDBINSTANCEDATA>(); }

struct Overview {
  ProbeNode n;
  CKZdContext context{&n.node};
  CKZdContextDataInstanceOverview c;
  Overview() { c.attach(&context); }
  short fetch(const Bytes &row, short run = 0) { return fetchRows(c, n, overviewKind(), {row}, run); }
  const CKZdDataInstanceOverview &rec() { return *c.data()[0]; }
};

struct Fig {
  std::string what;
  double got;
  size_t offset;
  bool triple;
};
std::vector<Fig> figures(const CKZdDataInstanceOverview &rec) {
  return {
#define READ(sub, name, offset, triple) {#sub "." #name, rec.sub().name(), offset, triple},
      OVERVIEW_FIGURES(READ)
#undef READ
  };
}

TEST(KZdInstanceOverview, FieldMaps) {
  Overview o;
  Bytes row = overviewRow();
  putOverviewTexts(row);
  ASSERT_EQ(o.fetch(row), 0);
  ASSERT_EQ(o.c.data().GetSize(), 1);
  const CKZdDataInstanceOverview &r = o.rec();
  for (const Fig &f : figures(r)) EXPECT_EQ(f.got, figureAt(f.offset)) << f.what;
  struct Text {
    const CString &got;
    const char *want;
  } texts[] = {
      {r.init().db_name(), "kwatch"},
      {r.init().db_domain(), "init.domain"},
      {r.id().db_name(), "kwatch2"},
      {r.id().db_domain(), "id.domain"},
      {r.id().O7kernel_rel(), "15.4"},
      {r.id().inst_start_date(), "1998:03:29:10:00:00"},
      {r.id().archivelog_mode(), "NOARCHIVELOG"},
      {r.tf().snapshots_exist(), "TRUE"},
      {r.tf().dblinks_exist(), "FALSE"},
      {r.tf().open_dblinks_exist(), "T"},
      {r.tf().Xlock_waits_exist(), "F"},
      {r.tf().tempsegs_exist(), "YES"},
      {r.tf().bgproc_exec_stat(), "RUNNING"},
      {r.io().IOstat_date(), "1998:03:29:10:00:01"},
      {r.sys().sysstat_date(), "1998:03:29:10:00:02"},
      {r.returnKey(), "KEY-0123456789"},
      {r.collectSysDate(), "1998:03:29:10:00:03"},
  };
  for (const Text &t : texts) EXPECT_STREQ(t.got, t.want);
  EXPECT_EQ(r.collectHSecs(), 123456789);

  // The second fetch in delta mode: triples give their growth, figures
  // their values; sgaActive keeps the seconds' delta.
  o.context.setDelta(1);
  ASSERT_EQ(o.fetch(overviewRow(2)), 0);
  for (const Fig &f : figures(o.rec())) {
    double want = f.triple ? figureAt(f.offset) : 2 * figureAt(f.offset);
    if (f.what == "sgaActive.sysstat_secs") want = figureAt(1471);
    EXPECT_EQ(f.got, want) << f.what;
  }
}

TEST(KZdInstanceOverview, RowListsOfOtherLengthsFillNothing) {
  CKZdContextDataInstanceOverview owner;
  Bytes row = overviewRow();
  putOverviewTexts(row);
  CObjList two;
  two.AddTail(row.data());
  two.AddTail(row.data());
  CKZdDataInstanceOverview rec(&owner);
  rec.xfer(two, nullptr);
  for (const Fig &f : figures(rec)) EXPECT_EQ(f.got, 0) << f.what;
  EXPECT_TRUE(rec.init().db_name().IsEmpty());
  EXPECT_TRUE(rec.returnKey().IsEmpty());
  EXPECT_EQ(rec.collectHSecs(), 0);

  CObjList one;
  one.AddTail(row.data());
  CKZdDataInstanceOverviewSGAActive active(&owner);
  active.xfer(one, nullptr);
  EXPECT_EQ(active.buffer_busy_waits(), 0);
  EXPECT_EQ(active.rbs_xacts(), 0);
  EXPECT_EQ(active.sysstat_secs(), 0);
}

struct DerivedCase {
  const char *what;
  std::vector<std::pair<size_t, double>> before;  // empty: one fetch
  std::vector<std::pair<size_t, double>> now;
  int deltaAtFill, deltaAtRead;
  std::function<double(const CKZdDataInstanceOverview &)> derived;
  double want;
};

typedef const CKZdDataInstanceOverview &O;
const std::function<double(O)> kAllDerived[] = {
    [](O r) { return r.io().dbf_physrds_min_DER(); },
    [](O r) { return r.io().dbf_physwrts_min_DER(); },
    [](O r) { return r.io().dbfile_waits_min_DER(); },
    [](O r) { return r.io().lgfile_waits_min_DER(); },
    [](O r) { return r.io().dbfile_avgwait_DER(); },
    [](O r) { return r.io().lgfile_avgwait_DER(); },
    [](O r) { return r.sgaActive().buffer_busy_waits_min_DER(); },
    [](O r) { return r.sgaActive().bufferbusy_avgwait_DER(); },
    [](O r) { return r.sgaActive().dicache_hitratio_DER(); },
    [](O r) { return r.sgaActive().libcache_hitratio_DER(); },
    [](O r) { return r.sgaActive().latch_getmiss_ratio_DER(); },
    [](O r) { return r.sys().totsorts_min_DER(); },
    [](O r) { return r.sys().totscans_min_DER(); },
    [](O r) { return r.sys().redosize_min_DER(); },
    [](O r) { return r.sys().DB_buf_hitratio_DER(); },
    [](O r) { return r.sqlNet().server_busyrate_DER(); },
    [](O r) { return r.sqlNet().dispatcher_busyrate_DER(); },
    [](O r) { return r.sqlNet().server_queue_avgwait_DER(); },
    [](O r) { return r.sqlNet().dispatcher_queue_avgwait_DER(); },
    [](O r) { return r.sqlNet().disp_totalqueue_min_DER(); },
    [](O r) { return r.sqlNet().serv_totalqueue_min_DER(); },
};
// The value of each derived figure when its divisor is too small.
const double kDefaults[] = {0, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0};
static_assert(std::size(kAllDerived) == 21 && std::size(kDefaults) == 21);

enum : size_t {
  dbfile_waits = 755, dbfile_waittime = 763, lgfile_waits = 771, lgfile_waittime = 779, dbf_physrds = 787,
  dbf_physwrts = 795, IOstat_secs = 827, buffer_busy_waits = 855, buffer_busy_waittime = 863, latch_gets = 871,
  latch_misses = 879, dicache_gets = 911, dicache_getmisses = 919, libcache_gets = 927, libcache_gethits = 935,
  db_block_gets = 1175, consistent_gets = 1183, physical_reads = 1199, sorts_disk = 1255, sorts_memory = 1263,
  table_scans_short = 1287, table_scans_long = 1295, redo_size = 1311, sysstat_secs = 1471,
  disp_busy_hsec = 1531, disp_idle_hsec = 1539, disp_waittime_hsec = 1547, disp_totalqueue = 1555,
  serv_busy_hsec = 1563, serv_idle_hsec = 1571, serv_waittime_hsec = 1579, serv_totalqueue = 1587,
};

TEST(KZdInstanceOverview, DerivedValues) {
  std::vector<DerivedCase> cases = {
      {"reads per minute", {}, {{dbf_physrds, 300}, {IOstat_secs, 60}}, 0, 0, kAllDerived[0], 300},
      {"writes per minute", {}, {{dbf_physwrts, 10}, {IOstat_secs, 120}}, 0, 0, kAllDerived[1], 5},
      {"file waits per minute", {}, {{dbfile_waits, 4}, {IOstat_secs, 30}}, 0, 0, kAllDerived[2], 8},
      {"log waits per minute", {}, {{lgfile_waits, 1}, {IOstat_secs, 0.4}}, 0, 0, kAllDerived[3], 0},
      {"file average wait", {}, {{dbfile_waittime, 50}, {dbfile_waits, 10}}, 0, 0, kAllDerived[4], 5},
      {"log average wait", {}, {{lgfile_waittime, 9}, {lgfile_waits, -0.6}}, 0, 0, kAllDerived[5], -15},
      {"600 more buffer busy waits in 30 seconds", {{buffer_busy_waits, 1000}, {sysstat_secs, 100}},
       {{buffer_busy_waits, 1600}, {sysstat_secs, 130}}, 1, 1, kAllDerived[6], 1200},
      {"busy waits after delta mode went off", {{buffer_busy_waits, 1000}, {sysstat_secs, 100}},
       {{buffer_busy_waits, 1600}, {sysstat_secs, 130}}, 1, 0, kAllDerived[6], 1600 * 60 / 30.0},
      {"busy waits, first fetch in delta mode", {}, {{buffer_busy_waits, 100}, {sysstat_secs, 600}}, 1, 1,
       kAllDerived[6], 10},
      {"busy waits, absolute fill read in delta mode", {{buffer_busy_waits, 1000}, {sysstat_secs, 100}},
       {{buffer_busy_waits, 1600}, {sysstat_secs, 130}}, 0, 1, kAllDerived[6], 600 * 60 / 130.0},
      {"busy average wait", {}, {{buffer_busy_waittime, 30}, {buffer_busy_waits, 20}}, 0, 0, kAllDerived[7], 1.5},
      {"dictionary hits", {}, {{dicache_gets, 200}, {dicache_getmisses, 10}}, 0, 0, kAllDerived[8], 95},
      {"no dictionary gets in the interval", {{dicache_gets, 200}}, {{dicache_gets, 200}}, 1, 1, kAllDerived[8],
       100},
      {"library hits", {}, {{libcache_gets, 400}, {libcache_gethits, 100}}, 0, 0, kAllDerived[9], 25},
      {"latch misses", {}, {{latch_gets, 50}, {latch_misses, 2}}, 0, 0, kAllDerived[10], 4},
      {"no latch gets", {}, {{latch_misses, 2}}, 0, 0, kAllDerived[10], 0},
      {"sorts per minute", {}, {{sorts_memory, 5}, {sorts_disk, 1}, {sysstat_secs, 30}}, 0, 0, kAllDerived[11],
       12},
      {"scans per minute", {}, {{table_scans_long, 2}, {table_scans_short, 8}, {sysstat_secs, 60}}, 0, 0,
       kAllDerived[12], 10},
      {"redo per minute", {}, {{redo_size, 1000}, {sysstat_secs, 600}}, 0, 0, kAllDerived[13], 100},
      {"buffer hits", {}, {{physical_reads, 30}, {consistent_gets, 100}, {db_block_gets, 100}}, 0, 0,
       kAllDerived[14], 85},
      {"server busy", {}, {{serv_busy_hsec, 10}, {serv_idle_hsec, 30}}, 0, 0, kAllDerived[15], 25},
      {"dispatcher busy 0.2 and 0.2", {}, {{disp_busy_hsec, 0.2}, {disp_idle_hsec, 0.2}}, 0, 0, kAllDerived[16],
       0},
      {"server queue wait", {}, {{serv_waittime_hsec, 50}, {serv_totalqueue, 10}}, 0, 0, kAllDerived[17], 5},
      {"dispatcher queue wait", {}, {{disp_waittime_hsec, 8}, {disp_totalqueue, 4}}, 0, 0, kAllDerived[18], 2},
      {"dispatcher queue, absolute", {{disp_totalqueue, 100}, {sysstat_secs, 1000}},
       {{disp_totalqueue, 400}, {sysstat_secs, 1030}}, 0, 0, kAllDerived[19], 400 / 1030.0},
      {"dispatcher queue, delta over the whole seconds", {{disp_totalqueue, 100}, {sysstat_secs, 1000}},
       {{disp_totalqueue, 400}, {sysstat_secs, 1030}}, 1, 1, kAllDerived[19], 300 / 1030.0},
      {"server queue, delta over the whole seconds", {{serv_totalqueue, 10}, {sysstat_secs, 1000}},
       {{serv_totalqueue, 40}, {sysstat_secs, 1500}}, 1, 1, kAllDerived[20], 30 / 1500.0},
  };
  for (const DerivedCase &c : cases) {
    SCOPED_TRACE(c.what);
    Overview o;
    o.context.setDelta(c.deltaAtFill);
    if (!c.before.empty()) {
      Bytes row(sizeof(tagZDDBINSTANCEDATA), 0);
      for (auto [at, v] : c.before) putD(row, at, v);
      ASSERT_EQ(o.fetch(row), 0);
    }
    Bytes row(sizeof(tagZDDBINSTANCEDATA), 0);
    for (auto [at, v] : c.now) putD(row, at, v);
    ASSERT_EQ(o.fetch(row), 0);
    o.context.setDelta(c.deltaAtRead);
    EXPECT_DOUBLE_EQ(c.derived(o.rec()), c.want);
  }
}

TEST(KZdInstanceOverview, DefaultsOfIdenticalRowsAndOfAFailedFetch) {
  Overview o;
  o.context.setDelta(1);
  ASSERT_EQ(o.fetch(overviewRow()), 0);
  // The first fetch in delta mode: sgaActive has the whole seconds.
  EXPECT_EQ(o.rec().sgaActive().sysstat_secs(), figureAt(1471));
  EXPECT_EQ(o.rec().sys().sysstat_secs(), figureAt(1471));
  ASSERT_EQ(o.fetch(overviewRow()), 0);
  // Triples and the seconds' delta that sgaActive kept are 0.
  for (const Fig &f : figures(o.rec()))
    EXPECT_EQ(f.got, f.triple || f.what == "sgaActive.sysstat_secs" ? 0 : figureAt(f.offset)) << f.what;
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(kAllDerived[i](o.rec()), kDefaults[i]) << i;

  // A failed run: one record from a zero row, deltas minus the last values.
  EXPECT_EQ(o.fetch(overviewRow(), -44), -44);
  ASSERT_EQ(o.c.data().GetSize(), 1);
  EXPECT_EQ(g_liveQueries.load(), 0);
  for (const Fig &f : figures(o.rec())) {
    double want = f.triple ? -figureAt(f.offset) : 0;
    if (f.what == "sgaActive.sysstat_secs") want = -figureAt(1471);
    EXPECT_EQ(f.got, want) << f.what;
  }
  EXPECT_TRUE(o.rec().id().db_name().IsEmpty());
  EXPECT_EQ(o.rec().collectHSecs(), 0);
  o.context.setDelta(0);
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(kAllDerived[i](o.rec()), kDefaults[i]) << i;
}

////////////////////////////////////////////////////////////////////////////
// Trend and series

TEST(KZdInstanceTrend, FieldMapsIgnoreTheReservedBytes) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataInstanceTrend c(&context, 3);
  Bytes row(sizeof(tagZDDBINSTANCETREND), 0);
  for (size_t at = 0; at < row.size(); at += 8) putD(row, at, 500 + at);
  Bytes clean = row;
  memset(&clean[464], 0, 40);
  const KZDLISTKIND &kind = kzdIndexKind<CKZdDataInstanceTrend, tagZDDBINSTANCETREND>();
  for (const Bytes &r : {row, clean}) {
    ASSERT_EQ(fetchRows(c, n, kind, {r}), 0);
    ASSERT_EQ(c.data().GetSize(), 1);
    const CKZdDataInstanceTrend &t = *c.data()[0];
    std::vector<double> got = {
#define T(name) t.trend().name(),
        KZD_TREND_TREND_FIELDS(T)
#undef T
#define C(name) t.cusum().name(),
            KZD_TREND_CUSUM_FIELDS(C)
#undef C
#define S(name) t.sysperf().name(),
                KZD_TREND_SYSPERF_FIELDS(S)
#undef S
    };
    ASSERT_EQ(got.size(), 66u);
    for (size_t k = 0; k < 58; ++k) EXPECT_EQ(got[k], 500 + 8 * k) << k;
    for (size_t k = 58; k < 66; ++k) EXPECT_EQ(got[k], 500 + 504 + 8 * (k - 58)) << k;
    // No triple: the delta flag changes nothing.
    context.setDelta(1 - context.isDelta());
    EXPECT_EQ(t.trend().logons_pk(), 500);
  }
  EXPECT_EQ(c.SID(), 0);
  EXPECT_EQ(fetchRows(c, n, kind, {row}, -44), -44);
  ASSERT_EQ(c.data().GetSize(), 1);
  EXPECT_EQ(c.data()[0]->trend().serv_queue_avgwait_std(), 0);
  EXPECT_EQ(c.data()[0]->sysperf().sysperf_pk(), 0);
}

TEST(KZdSysPerfList, FieldMapAndSeries) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataSysPerfList c(&context, 15);
  const KZDLISTKIND &kind = kzdIndexKind<CKZdDataSysPerfList, tagZDDBSYSPERF>();
  std::vector<Bytes> rows;
  for (int i = 0; i < 50; ++i) {
    Bytes r(sizeof(tagZDDBSYSPERF), 0);
    putS(r, 0, ("1998:03:29:10:" + std::to_string(10 + i % 50) + ":00").c_str());
    putD(r, 20, 40 + i);
    rows.push_back(r);
  }
  ASSERT_EQ(fetchRows(c, n, kind, rows), 0);
  ASSERT_EQ(c.data().GetSize(), 50);
  EXPECT_STREQ(c.data()[7]->collect_sysdate(), "1998:03:29:10:17:00");
  EXPECT_EQ(c.data()[7]->sysperf_value(), 47);
  rows.resize(10);
  ASSERT_EQ(fetchRows(c, n, kind, rows), 0);
  EXPECT_EQ(c.data().GetSize(), 10);
  EXPECT_EQ(fetchRows(c, n, kind, {}, 0), 0);
  EXPECT_EQ(c.data().GetSize(), 0);
}

////////////////////////////////////////////////////////////////////////////
// Shared-server kinds

// A name of 6 characters fills its field without a NUL.
Bytes dispBusy(const char *name, double idle, double busy) {
  Bytes r(sizeof(tagZDDBMTSDISPBUSY), 0);
  memcpy(&r[0], name, std::min<size_t>(strlen(name) + 1, 6));
  putD(r, 6, idle);
  putD(r, 14, busy);
  return r;
}

TEST(KZdMts, DispatchersPairByName) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataMTSdispBusyList c;
  c.attach(&context);
  const KZDLISTKIND &kind =
      kzdMtsNameKind<CKZdDataMTSdispBusyList, tagZDDBMTSDISPBUSY, &CKZdDataMTSdispBusyList::disp_name>();
  struct Want {
    const char *name;
    double idleDelta, busyDelta;
  };
  struct Step {
    const char *what;
    std::vector<Bytes> rows;
    short run;
    std::vector<Want> want;
  } steps[] = {
      {"first", {dispBusy("D000", 100, 10), dispBusy("D001", 200, 20)}, 0, {{"D000", 100, 10}, {"D001", 200, 20}}},
      {"reordered", {dispBusy("D001", 230, 30), dispBusy("D000", 150, 15)}, 0, {{"D001", 30, 10}, {"D000", 50, 5}}},
      {"new and gone", {dispBusy("D002", 7, 1), dispBusy("D000", 160, 16)}, 0, {{"D002", 7, 1}, {"D000", 10, 1}}},
      {"repeated", {dispBusy("D000", 170, 20), dispBusy("D000", 180, 30), dispBusy("d000", 1, 1)}, 0,
       {{"D000", 10, 4}, {"D000", 20, 14}, {"d000", 1, 1}}},
      {"a name filling its field", {dispBusy("D000", 200, 40), dispBusy("DISP01", 5, 5)}, 0,
       {{"D000", 30, 20}, {"DISP01", 5, 5}}},
      {"failed run: empty", {dispBusy("D000", 1, 1)}, -44, {}},
      {"after the failure", {dispBusy("D000", 300, 50)}, 0, {{"D000", 300, 50}}},
  };
  context.setDelta(1);
  for (Step &s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(fetchRows(c, n, kind, s.rows, s.run), s.run);
    ASSERT_EQ(c.data().GetSize(), int(s.want.size()));
    for (size_t i = 0; i < s.want.size(); ++i) {
      const CKZdDataMTSdispBusyList &r = *c.data()[int(i)];
      EXPECT_STREQ(r.disp_name(), s.want[i].name);
      EXPECT_EQ(r.uniqueKey(), r.disp_name());
      EXPECT_EQ(r.disp_idle(), s.want[i].idleDelta) << i;
      EXPECT_EQ(r.disp_busy(), s.want[i].busyDelta) << i;
    }
  }
}

TEST(KZdMts, FieldMapsAndDerivedValues) {
  CKZdContextDataMTSdispList owner;
  Bytes d(sizeof(tagZDDBMTSDISP), 0);
  putS(d, 0, "D000");
  putS(d, 6, "WAIT");
  putS(d, 23, "(ADDRESS=TCP)");
  putD(d, 44, 30);
  putD(d, 52, 10);
  putD(d, 60, 4);
  putD(d, 68, 2);
  CObjList rows;
  rows.AddTail(d.data());
  CKZdDataMTSdispList disp(&owner);
  disp.xfer(rows, nullptr);
  EXPECT_STREQ(disp.disp_status(), "WAIT");
  EXPECT_STREQ(disp.disp_protocol(), "(ADDRESS=TCP)");
  EXPECT_EQ(disp.disp_sessions(), 4);
  EXPECT_EQ(disp.disp_queued(), 2);
  EXPECT_EQ(disp.disp_busyrate_DER(), 25);

  Bytes s(sizeof(tagZDDBMTSSERV), 0);
  putS(s, 0, "S000");
  putS(s, 6, "EXEC");
  putD(s, 23, 77);
  putD(s, 31, 0.2);
  putD(s, 39, 0.2);
  putD(s, 47, 12);
  putS(s, 55, "SCOTT");
  rows.RemoveAll();
  rows.AddTail(s.data());
  CKZdDataMTSservList serv(&owner);
  serv.xfer(rows, nullptr);
  EXPECT_STREQ(serv.serv_name(), "S000");
  EXPECT_STREQ(serv.serv_status(), "EXEC");
  EXPECT_EQ(serv.serv_requests(), 77);
  EXPECT_EQ(serv.serv_sid(), 12);
  EXPECT_STREQ(serv.serv_username(), "SCOTT");
  EXPECT_EQ(serv.serv_busyrate_DER(), 0);

  Bytes sb(sizeof(tagZDDBMTSSERVBUSY), 0);
  putS(sb, 0, "S001");
  putD(sb, 6, 30);
  putD(sb, 14, 10);
  rows.RemoveAll();
  rows.AddTail(sb.data());
  CKZdDataMTSservBusyList servBusy(&owner);
  servBusy.xfer(rows, nullptr);
  EXPECT_STREQ(servBusy.serv_name(), "S001");
  EXPECT_EQ(servBusy.serv_busyrate_DER(), 25);
  EXPECT_EQ(CKZdDataMTSdispBusyList().disp_busyrate_DER(), 0);

  // Response queues: wait per queued item, switched with the flag.
  Bytes q1(sizeof(tagZDDBMTSRESP), 0), q2(sizeof(tagZDDBMTSRESP), 0);
  putS(q1, 0, "D000");
  putD(q1, 6, 3);
  putD(q1, 14, 50);
  putD(q1, 22, 10);
  q2 = q1;
  putD(q2, 14, 80);
  putD(q2, 22, 10);
  rows.RemoveAll();
  rows.AddTail(q1.data());
  CKZdDataMTSrespList first(&owner), second(&owner);
  first.xfer(rows, nullptr);
  EXPECT_EQ(first.queue_size(), 3);
  EXPECT_EQ(first.queue_avg_wait_DER(), 5);
  rows.RemoveAll();
  rows.AddTail(q2.data());
  second.xfer(rows, &first);
  EXPECT_EQ(second.queue_avg_wait_DER(), 8);
  owner.setDelta(1);
  EXPECT_EQ(second.queue_wait(), 30);
  EXPECT_EQ(second.queue_total(), 0);
  EXPECT_EQ(second.queue_avg_wait_DER(), 0);  // total 0 in the interval
  EXPECT_EQ(disp.disp_busyrate_DER(), 25);    // first snapshot: deltas are the values
}

TEST(KZdMts, RequestListKeepsAFailureRecord) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataMTSreqList c;
  c.attach(&context);
  const KZDLISTKIND &kind = kzdIndexKind<CKZdDataMTSreqList, tagZDDBMTSREQ>();
  Bytes r(sizeof(tagZDDBMTSREQ), 0);
  putD(r, 0, 42);
  putS(r, 8, "SCOTT");
  putS(r, 39, "NORMAL");
  putS(r, 50, "COMMON");
  putS(r, 67, "D000");
  ASSERT_EQ(fetchRows(c, n, kind, {r, r}), 0);
  ASSERT_EQ(c.data().GetSize(), 2);
  EXPECT_EQ(c.data()[1]->sess_id(), 42);
  EXPECT_STREQ(c.data()[1]->sess_username(), "SCOTT");
  EXPECT_STREQ(c.data()[1]->circuit_status(), "NORMAL");
  EXPECT_STREQ(c.data()[1]->queue_name(), "COMMON");
  EXPECT_STREQ(c.data()[1]->disp_name(), "D000");
  EXPECT_EQ(fetchRows(c, n, kind, {r}, -44), -44);
  ASSERT_EQ(c.data().GetSize(), 1);
  EXPECT_EQ(c.data()[0]->sess_id(), 0);
  EXPECT_TRUE(c.data()[0]->sess_username().IsEmpty());
  EXPECT_TRUE(c.data()[0]->disp_name().IsEmpty());
}

}  // namespace
