// The wait, file, cache, free memory and system performance lists against
// the fixture's server, checked against PostgreSQL's own views read in the
// same test; the list commands' windows as pages of the folder.
#include "dbwlists2_fixture.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using dbwtest::app;
using dbwtest::cell;
using dbwtest::rowOf;
using dbwtest::sidApp;

const char kDbName[] = "k_dbwatch_lists2";

double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double num(const std::string &s) { return s.empty() ? -1 : std::stod(s); }

class Lists2Pg : public dbwtest::ListsPgTest {
 protected:
  Lists2Pg() : ListsPgTest(kDbName) {}
  static void delta(CInstOvwDlgView *v) { setSigma(v, false); }
  std::string saved(CStandardDialogView *v, const char *name) {
    std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/" + name;
    EXPECT_TRUE(v->SaveFile(path.c_str()));
    return ktest::readFile(path);
  }
};

TEST_F(Lists2Pg, RedoLogWritesLieBetweenTwoReadingsOfTheServer) {
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewRedoLogFile));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_bSigmaMode, 1);
  db->value("CREATE TABLE IF NOT EXISTS kt_wal (a int); INSERT INTO kt_wal SELECT generate_series(1, 1000)");
  double before = num(db->value("SELECT wal_write FROM pg_stat_wal"));
  refresh(v);
  double after = num(db->value("SELECT wal_write FROM pg_stat_wal"));
  int r = rowOf(v, 0, "log file parallel write");
  ASSERT_GE(r, 0);
  double shown = num(cell(v, r, 1));
  EXPECT_GE(shown, before);
  EXPECT_LE(shown, after);
  EXPECT_GT(shown, 0);
  EXPECT_GE(rowOf(v, 0, "log file sync"), 0);
}

TEST_F(Lists2Pg, DataFileWaitsInDeltaModeShowACheckpoint) {
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewDataFile));
  ASSERT_NE(v, nullptr);
  delta(v);
  ASSERT_EQ(v->m_bSigmaMode, 0);
  std::string count = "SELECT checkpoints_timed + checkpoints_req FROM pg_stat_bgwriter";
  refresh(v);
  double c0 = num(db->value(count));
  db->value("CHECKPOINT");
  ASSERT_TRUE(zdtest::waitFor([&] { return num(db->value(count)) > c0; }));
  refresh(v);
  int r = rowOf(v, 0, "checkpoint completed");
  ASSERT_GE(r, 0);
  EXPECT_GE(num(cell(v, r, 1)), 1);
  // An event without waits over an interval averages 0.0.
  bool seen = false;
  for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
    refresh(v);
    for (int i = 0; i < v->m_list.GetItemCount(); ++i)
      if (cell(v, i, 1) == "0") {
        EXPECT_EQ(cell(v, i, 3), "0.0") << cell(v, i, 0);
        seen = true;
      }
  }
  EXPECT_TRUE(seen);
}

TEST_F(Lists2Pg, DataFileIOListKeepsEachFileInItsPlace) {
  // A table larger than a quarter of the shared buffers: a scan reads it from the files again.
  // Written through a bulk ring, most of it is not in the shared buffers either.
  db->value("DROP TABLE IF EXISTS kt_big; CREATE TABLE kt_big WITH (autovacuum_enabled = false) AS "
            "SELECT g AS a, repeat('x', 500) AS b FROM generate_series(1, 80000) g");
  ASSERT_GT(num(db->value("SELECT pg_relation_size('kt_big')")),
            num(db->value("SELECT setting::float8 * 8192 / 4 FROM pg_settings WHERE name = 'shared_buffers'")));
  std::string reads = "SELECT heap_blks_read FROM pg_statio_all_tables WHERE relname = 'kt_big'";
  std::string upsecs = "SELECT extract(epoch FROM clock_timestamp() - pg_postmaster_start_time())";
  std::string scan = "SELECT pg_stat_force_next_flush(); SELECT count(*) FROM kt_big";
  db->value(scan);
  std::string file = db->value("SELECT pg_relation_filepath('kt_big')");

  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewDatafileIOList));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->m_bSigmaMode, 1);
  double u0 = num(db->value(upsecs)), t1a = seconds();
  refresh(v);
  double t1b = seconds(), u1 = num(db->value(upsecs));
  double h1 = num(db->value(reads));
  // One row per relation that the instance counts as a file, in oid order.
  std::string files = db->value("SELECT string_agg(COALESCE(pg_relation_filepath(oid), relname::text), '|' ORDER BY oid) "
                                "FROM pg_class WHERE relkind IN ('r', 'i', 't', 'm', 'S')");
  std::string listed;
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) listed += (i ? "|" : "") + cell(v, i, 0);
  EXPECT_EQ(listed, files);
  int r = rowOf(v, 0, file);
  ASSERT_GE(r, 0);
  EXPECT_EQ(num(cell(v, r, 2)), h1);  // sigma: what the server counts
  EXPECT_EQ(num(cell(v, r, 4)), h1);
  // Sigma rates count from the server's start.
  double perMin = num(cell(v, r, 8));
  EXPECT_GE(perMin, std::floor(h1 * 60 / u1) - 1);
  EXPECT_LE(perMin, std::ceil(h1 * 60 / u0) + 1);
  std::vector<double> s1;
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) s1.push_back(num(cell(v, i, 2)));

  db->value(scan);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double h2 = num(db->value(reads));
  ASSERT_GT(h2, h1);
  double t2a = seconds();
  refresh(v);
  double t2b = seconds();
  std::string again;
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) again += (i ? "|" : "") + cell(v, i, 0);
  ASSERT_EQ(again, listed);  // every row in its place
  std::vector<double> s2;
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) s2.push_back(num(cell(v, i, 2)));
  EXPECT_EQ(s2[size_t(r)], h2);

  delta(v);  // the held records shown as changes
  ASSERT_EQ(int(s2.size()), v->m_list.GetItemCount());
  for (int i = 0; i < v->m_list.GetItemCount(); ++i)
    EXPECT_EQ(num(cell(v, i, 2)), s2[size_t(i)] - s1[size_t(i)]) << cell(v, i, 0);
  double change = h2 - h1;
  EXPECT_EQ(num(cell(v, r, 2)), change);
  double shortest = t2a - t1b, longest = t2b - t1a;
  double rate = num(cell(v, r, 8));
  EXPECT_GE(rate, std::floor(change * 60 / (longest + 1)));
  EXPECT_LE(rate, std::ceil(change * 60 / (shortest - 1)));
  EXPECT_EQ(cell(v, r, 6), "1.0");  // a block per read
}

TEST_F(Lists2Pg, LibraryCacheCountsTheStatementsBetweenTwoRefreshes) {
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewLibCacheList));
  ASSERT_NE(v, nullptr);
  delta(v);
  refresh(v);
  std::string many;
  for (int i = 0; i < 20; ++i) many += "SELECT " + std::to_string(i) + ";";
  db->value(many);
  refresh(v);
  int sql = rowOf(v, 0, "SQL AREA");
  ASSERT_GE(sql, 0);
  EXPECT_GE(num(cell(v, sql, 2)), 20);
  int idle = 0;
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) {
    if (i == sql) continue;
    SCOPED_TRACE(cell(v, i, 0));
    EXPECT_EQ(cell(v, i, 2), "0");
    EXPECT_EQ(cell(v, i, 4), "100%");
    EXPECT_EQ(cell(v, i, 7), "100%");
    EXPECT_EQ(cell(v, i, 9), "100%");
    ++idle;
  }
  EXPECT_GT(idle, 0);
}

TEST_F(Lists2Pg, DictionaryCacheUsageIdsAndTheSavedFile) {
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewDictCacheList));
  ASSERT_NE(v, nullptr);
  double classes = zdtest::steadyCount(db->env(), "SELECT count(*) FROM pg_class", [&] { refresh(v); });
  int r = rowOf(v, 1, "dc_objects");
  ASSERT_GE(r, 0);
  EXPECT_EQ(num(cell(v, r, 2)), classes);
  EXPECT_EQ(cell(v, r, 0), " 2.0");
  EXPECT_EQ(dbwtest::stored(v, r, 0), "2.0");
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) EXPECT_EQ(cell(v, i, 5), "100%") << cell(v, i, 1);
  std::string text = saved(v, "kdcache_test.txt");
  EXPECT_NE(text.find("\r\n2.0,dc_objects," + cell(v, r, 2) + ",0,0,100%\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(" 2.0"), std::string::npos);
}

TEST_F(Lists2Pg, FreeMemoryShowsItsThreeRows) {
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewFreeMemory));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_bToggle, 0);
  EXPECT_EQ(dbwtest::deltaModeEnabled(v), 0);
  std::string free = "SELECT COALESCE(sum(allocated_size), 0) FROM pg_shmem_allocations WHERE name IS NULL";
  double bytes = zdtest::steadyCount(db->env(), free, [&] { refresh(v); });
  ASSERT_EQ(v->m_list.GetItemCount(), 3);
  EXPECT_EQ(v->m_nRowCount, 3);
  EXPECT_EQ(v->m_nTableRows, 6);
  EXPECT_EQ(cell(v, 0, 0), "Total Free (KB)");
  EXPECT_EQ(cell(v, 1, 0), "Largest Free Extent (KB)");
  EXPECT_EQ(cell(v, 2, 0), "Total Free Extents");
  char want[64];
  std::snprintf(want, sizeof want, "%1.0f", bytes / 1024);
  EXPECT_EQ(cell(v, 0, 1), want);
  std::snprintf(want, sizeof want, "%1.1f", bytes / 1024);
  EXPECT_EQ(cell(v, 1, 1), want);
  EXPECT_EQ(cell(v, 2, 1), bytes > 0 ? "1" : "0");
}

TEST_F(Lists2Pg, LatchAndBufferBusyListsHoldThePackagesRows) {
  auto *latches = open<CInstOvwDlgView>(DBW_CLASS(CViewLatchGetMiss));
  ASSERT_NE(latches, nullptr);
  for (const char *name : {"BufferContent", "BufferMapping", "CLogControl", "LockManager", "ProcArray", "WALInsert",
                           "WALWrite", "XidGen"})
    EXPECT_GE(rowOf(latches, 1, name), 0) << name;
  for (int i = 0; i < latches->m_list.GetItemCount(); ++i) {
    EXPECT_EQ(cell(latches, i, 0), std::to_string(i) + ".0");
    EXPECT_EQ(cell(latches, i, 2), "0");
    EXPECT_EQ(cell(latches, i, 4), "0%");
    EXPECT_EQ(cell(latches, i, 8), "0%");
  }
  auto *buffers = open<CInstOvwDlgView>(DBW_CLASS(CViewDBBufferList));
  ASSERT_NE(buffers, nullptr);
  std::vector<std::string> classes;
  for (int i = 0; i < buffers->m_list.GetItemCount(); ++i) {
    classes.push_back(cell(buffers, i, 0));
    EXPECT_EQ(cell(buffers, i, 3), "0.0");  // no wait time
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"data block", "segment header", "undo header", "undo block", "free list"}));
}

TEST_F(Lists2Pg, SystemPerformanceListsTheLast120Minutes) {
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
  // Minutes ago and physical reads per 100 logical ones: the value is 100 minus them.
  const std::pair<int, int> stored[] = {{300, 5}, {10, 30}, {130, 15}, {100, 10}, {45, 20}};
  for (auto [ago, phys] : stored)
    db->value("SELECT \"k$bgproc\".store_snapshot(1, now() - interval '" + std::to_string(ago) +
              " min', jsonb_populate_record(NULL::\"k$inst2\".instance_t, '{\"logical_reads\": 100, "
              "\"physical_reads\": " + std::to_string(phys) + "}'))");
  std::string dates = db->value("SELECT string_agg(\"k$bgproc\".fmt(collect_time), '|' ORDER BY collect_time) FROM "
                                "\"k$bgproc\".snapshot WHERE collect_time > now() - interval '120 min'");
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewSysPerf));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_bToggle, 0);
  EXPECT_EQ(dbwtest::deltaModeEnabled(v), 0);
  ASSERT_EQ(v->m_list.GetItemCount(), 3);
  std::string listed;
  for (int i = 0; i < 3; ++i) listed += (i ? "|" : "") + cell(v, i, 0);
  EXPECT_EQ(listed, dates);
  EXPECT_EQ(cell(v, 0, 1), "90");
  EXPECT_EQ(cell(v, 1, 1), "80");
  EXPECT_EQ(cell(v, 2, 1), "70");
  // A double click does nothing.
  HWND frame = v->GetParentFrame()->m_hWnd;
  dbwtest::selectRow(v, 0);
  v->OnClickListCtrl();
  kuser::pumpMessages(10);
  EXPECT_TRUE(::IsWindow(frame));
  EXPECT_TRUE(app().m_activations.empty());
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
}

TEST_F(Lists2Pg, ListCommandsOpenPagesOfTheFolder) {
  struct Row {
    std::function<void()> command;
    CRuntimeClass *view;
  } rows[] = {{[&] { doc->DoActivityRollbackSegments(); }, DBW_CLASS(CViewRollbackSeg)},
              {[&] { doc->DoObjectDatafileIOList(); }, DBW_CLASS(CViewDatafileIOList)}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.view->m_lpszClassName);
    app().listRequests = 0;
    r.command();
    kuser::pumpMessages(20);
    ASSERT_EQ(app().listRequests, 1);
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    CKInstOvwDlgDocument *page = nullptr;
    for (POSITION pos = t->GetFirstDocPosition(); pos;)
      if (auto *d = dynamic_cast<CKInstOvwDlgDocument *>(t->GetNextDoc(pos))) page = d;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDocumentFolder(), doc);
    POSITION pos = page->GetFirstViewPosition();
    CView *view = page->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRuntimeClass(), r.view);
    dbwtest::closeLists();
  }
  // Rollback segments: the headings and no rows on this server.
  auto *v = open<CInstOvwDlgView>(DBW_CLASS(CViewRollbackSeg));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_nFetchStatus, 0);
  EXPECT_EQ(v->m_list.GetItemCount(), 0);
  EXPECT_EQ(v->m_list.GetTrackedColumnCount(), 18);
}

}  // namespace

dbwtest::CSidApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
