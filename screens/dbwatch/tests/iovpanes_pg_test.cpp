// The overview screen on a live server: its gauges and texts against
// PostgreSQL's own views, the collector's state, trend baselines over seeded
// history, and a grabbed image. Run alone: sessions, lock waits and hit
// ratios count the whole server.
#include "iovpanes_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "kmisc.h"
#include "kregkeys.h"
#include "kreplay.h"

namespace {

using namespace iovtest;

const char kDbName[] = "k_dbwatch_iovpanes";

std::string wholeNumber(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%1.0lf", v);
  return b;
}

class PanesPg : public PaneScreen<dbwtest::PgScreenTest> {
 protected:
  void SetUp() override {
    openDb(kDbName);
    if (IsSkipped() || HasFatalFailure()) return;
    prepare();
    db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
    doc = new CPaneOverview;
    ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
    open();
  }
  void TearDown() override {
    if (db) db->value("SELECT \"k$bgproc\".stop_driver()");
    if (db) db->value("DELETE FROM \"k$bgproc\".snapshot WHERE collect_time < timestamptz '2002-01-01 00:00:00+00'");
    PaneScreen<dbwtest::PgScreenTest>::TearDown();
  }
  int clientBackends() {
    return std::stoi(db->value("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend'"));
  }
  // The refresh the Refresh Now command makes.
  void refresh() {
    ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
    kgaugetest::GaugeHost::pump(30);
  }
  std::string psqlApp(const char *name) { return std::string("k_iovpanes_") + name; }
};

TEST_F(PanesPg, LiveFiguresAgainstTheServer) {
  doc->SetDeltaMode(1);
  zdtest::PsqlSession a(db->env(), pg.adminUser, pg.adminPassword, psqlApp("a")),
      b(db->env(), pg.adminUser, pg.adminPassword, psqlApp("b")),
      c(db->env(), pg.adminUser, pg.adminPassword, psqlApp("c"));
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  for (auto *s : {&a, &b, &c}) ASSERT_EQ(s->query("SELECT 1;"), "1");
  db->value("CREATE TABLE IF NOT EXISTS public.t_iovpanes AS SELECT generate_series(1, 50) AS n");
  // A transaction that holds an id.
  a.send("BEGIN;");
  ASSERT_FALSE(a.query("SELECT txid_current();").empty());

  int before = clientBackends();
  std::string lsn0 = db->value("SELECT pg_current_wal_lsn()");
  refresh();
  auto start = std::chrono::steady_clock::now();
  const int k = 30;
  for (int i = 0; i < k; ++i) c.send("SELECT count(*) FROM public.t_iovpanes;");
  c.send("INSERT INTO public.t_iovpanes SELECT generate_series(1, 2000);");
  c.send("SELECT 'flushed' FROM pg_stat_force_next_flush();");
  for (int i = 0; i <= k + 2 && c.line() != "flushed"; ++i) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  double wal = std::stod(db->value("SELECT pg_current_wal_lsn() - '" + lsn0 + "'::pg_lsn"));
  refresh();
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int after = clientBackends();

  double sessions = session->m_rampSessions.GetValue();
  EXPECT_GE(sessions, std::min(before, after) - 1);
  EXPECT_LE(sessions, std::max(before, after));
  EXPECT_EQ(std::string(LPCSTR(text(session, 1762))), wholeNumber(sessions));
  EXPECT_EQ(std::string(LPCSTR(text(sqlnet, 1816))), wholeNumber(sessions));
  EXPECT_GE(session->m_rampRbs.GetValue(), 1);
  EXPECT_GE(session->m_rampScans.GetValue(), k * 60.0 / (t + 1)) << "t " << t;
  double redo = io->m_rampRedoSize.GetValue();
  EXPECT_GE(redo, wal * 60.0 / (t + 1)) << "t " << t;
  EXPECT_EQ(text(io, 1759), GetScaledString(redo, "B"));
  double shmem = std::stod(db->value("SELECT sum(allocated_size) FROM pg_shmem_allocations"));
  EXPECT_NEAR(doc->GetSGASizeKB() * 1024, shmem, 1024);
  EXPECT_EQ(text(sga, 1768), GetScaledString(doc->GetSGASizeKB() * 1024, "B"));
  if (db->value("SHOW archive_mode") == "off") {
    EXPECT_EQ(text(io, 1797), "NOARCHIVELOG");
  }
  a.send("COMMIT;");

  // Cumulative figures: the buffer hit ratio over the databases.
  doc->SetDeltaMode(0);
  refresh();
  double ratio = std::stod(db->value(
      "SELECT 100.0 * sum(blks_hit) / nullif(sum(blks_hit) + sum(blks_read), 0) FROM pg_stat_database"));
  EXPECT_NEAR(sga->m_eyeDbBuffer.GetValue(), ratio, 0.5);
  doc->SetDeltaMode(1);

  // A session waiting for another's row lock.
  db->value("CREATE TABLE IF NOT EXISTS public.t_iovpanes_lock (n int)");
  db->value("TRUNCATE public.t_iovpanes_lock");
  db->value("INSERT INTO public.t_iovpanes_lock VALUES (1)");
  a.send("BEGIN;");
  a.send("UPDATE public.t_iovpanes_lock SET n = n;");
  ASSERT_EQ(a.query("SELECT 'locked';"), "locked");
  b.send("BEGIN;");
  b.send("UPDATE public.t_iovpanes_lock SET n = n;");
  ASSERT_TRUE(zdtest::waitFor([&] {
    return db->value("SELECT count(*) FROM pg_locks WHERE NOT granted") != "0";
  }));
  refresh();
  EXPECT_EQ(lamp(sysperf->m_btnXlock), RGB(200, 32, 32));
  EXPECT_EQ(text(sysperf, 1932), "Xlock Waits Active");
  a.send("COMMIT;");
  ASSERT_TRUE(zdtest::waitFor([&] {
    return db->value("SELECT count(*) FROM pg_locks WHERE NOT granted") == "0";
  })) << db->value("SELECT string_agg(l.locktype || ':' || l.mode || ':' || coalesce(a.application_name, '') || ':' || "
                   "coalesce(a.query, ''), ' | ') FROM pg_locks l LEFT JOIN pg_stat_activity a USING (pid) "
                   "WHERE NOT l.granted");
  b.send("COMMIT;");
  refresh();
  EXPECT_EQ(lamp(sysperf->m_btnXlock), RGB(128, 128, 136));
  EXPECT_EQ(text(sysperf, 1932), "Xlock Waits Inactive");

  // The image, kept as an artefact.
  std::filesystem::create_directories(std::string(K_OUT_DIR) + "/artefacts");
  EXPECT_TRUE(kuser::grabWindow(main->m_hWnd, std::string(K_OUT_DIR) + "/artefacts/instance_overview.png"));
}

TEST_F(PanesPg, CollectorState) {
  refresh();
  EXPECT_EQ(lamp(sysperf->m_btnBkgStatus), RGB(200, 32, 32));
  EXPECT_EQ(text(sysperf, 1934), "Probecore\nInactive");
  db->value("UPDATE \"k$bgproc\".driver_config SET collect_interval = 1, collect = 'COLLECT'");
  ASSERT_EQ(db->value("SELECT \"k$bgproc\".start_driver()"), "0");
  EXPECT_TRUE(zdtest::waitFor([&] {
    refresh();
    return text(sysperf, 1934) == "Probecore\nActive";
  }));
  EXPECT_EQ(lamp(sysperf->m_btnBkgStatus), RGB(32, 168, 64));
  db->value("SELECT \"k$bgproc\".stop_driver()");
}

TEST_F(PanesPg, TrendBaselinesOverSeededHistory) {
  auto seed = [&](const std::vector<std::pair<std::string, int>> &points) {
    db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
    for (const auto &[when, logons] : points)
      db->value("SELECT \"k$bgproc\".store_snapshot(1, " + when +
                ", jsonb_populate_record(NULL::\"k$inst2\".instance_t, '{\"logons\": " + std::to_string(logons) +
                ", \"sysstat_secs\": 3600}'))");
  };
  kole::CallRecorder rec;
  auto rampUpdate = [&]() -> std::vector<std::string> {
    for (const kole::RecordedCall &c : rec.of(session->m_rampSessions))
      if (c.id == kRampUpdate) return c.args;
    return {};
  };
  // Last 24 hours: the mean, sample deviation and maximum of the seeded logons.
  seed({{"now() - interval '3 hours'", 10}, {"now() - interval '2 hours'", 14}, {"now() - interval '1 hour'", 18}});
  doc->SetCurrentTrendType(5);
  rec.clear();
  refresh();
  std::vector<std::string> args = rampUpdate();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[1], "18");
  EXPECT_EQ(args[2], "14");
  EXPECT_EQ(args[3], "4");
  EXPECT_EQ(text(sysperf, 1908), "Last 24 Hours");
  // Equal logons: no deviation, which the ramp takes as 1.
  seed({{"now() - interval '3 hours'", 12}, {"now() - interval '2 hours'", 12}, {"now() - interval '1 hour'", 12}});
  rec.clear();
  refresh();
  args = rampUpdate();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[2], "12");
  EXPECT_EQ(args[3], "1");
  // The same hour yesterday.
  seed({{"date_trunc('hour', now()) - interval '1 day' + interval '5 minutes'", 19},
        {"date_trunc('hour', now()) - interval '1 day' + interval '10 minutes'", 23}});
  doc->SetCurrentTrendType(2);
  rec.clear();
  refresh();
  EXPECT_EQ(text(sysperf, 1908), "Same Hr, Yesteday");
  args = rampUpdate();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[2], "21");
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
}

// The trend line holds the stored samples of the last 120 minutes, oldest
// first, the newest one last.
TEST_F(PanesPg, TrendLineHoldsTheLastTwoHours) {
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
  const std::pair<int, int> samples[] = {{150, 11}, {121, 22}, {100, 33}, {30, 44}, {5, 55}};  // minutes ago, value
  for (const auto &[ago, value] : samples)
    db->value("INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, sysperf, figures) VALUES "
              "(now() - interval '" + std::to_string(ago) + " minutes', pg_postmaster_start_time(), " +
              std::to_string(value) + ", '{\"logons\": 1, \"sysstat_secs\": 3600}')");
  kole::CallRecorder rec;
  refresh();
  std::vector<std::string> values;
  std::vector<double> times;
  for (const kole::RecordedCall &c : rec.of(sysperf->m_graph))
    if (c.id == kTrendlineSetPair) {
      ASSERT_EQ(c.args.size(), 3u);
      values.push_back(c.args[1]);
      times.push_back(std::stod(c.args[2]));
    }
  EXPECT_EQ(values, (std::vector<std::string>{"33", "44", "55"}));
  ASSERT_EQ(times.size(), 3u);
  EXPECT_LT(times[0], times[1]);
  EXPECT_LT(times[1], times[2]);
  EXPECT_NEAR(times[2], double(time(nullptr)) - 5 * 60, 120);
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
}

// Replay through the real replay bar over two seeded points: the panes show
// the replayed point, refuse what replay refuses, and show the last live
// figures again after leaving.
TEST_F(PanesPg, ReplayShowsTheReplayedPoint) {
  for (int offset : {0, 60})
    db->value("INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, sysperf, figures) VALUES "
              "(timestamptz '2001-06-15 10:00:00+00' + interval '" +
              std::to_string(offset) + " seconds', timestamptz '2001-06-01 08:00:00+00', 1, '{\"logons\": " +
              std::to_string(77 + offset) + ", \"open_cursors\": " + std::to_string(5 + offset) +
              ", \"sysstat_secs\": 3600}')");
  {
    CKWritableAliasKey key("PGPANES", HKEY_CURRENT_USER);
    key.WriteReplayStepIntervalSeconds(0);
    key.WriteReplayRefreshIntervalSeconds(15);
  }
  close();
  doc->DeleteContents();
  delete doc;
  doc = new CPaneOverview;
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "PGPANES", 1));
  open();
  refresh();
  CString live = text(session, 1762);

  doc->OnReplayMode();
  ASSERT_TRUE(doc->IsInReplayMode());
  auto *bar = static_cast<CReplayDialogBar *>(doc->GetTopDialogBar());
  ASSERT_TRUE(bar);
  kuser::pumpMessages(40);
  bar->LoadReplayList(1, CTime(2001, 6, 15, 12, 0, 0));
  kuser::pumpMessages(60);
  ASSERT_EQ(bar->GetCurrentIndex(), 0);
  EXPECT_EQ(text(session, 1762), "77");
  EXPECT_EQ(session->m_rampSessions.GetValue(), 77);
  EXPECT_EQ(text(session, 1763), "5");
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_STEP, BN_CLICKED), LPARAM(bar->GetDlgItem(IDC_REPLAY_STEP)->m_hWnd));
  kuser::pumpMessages(40);
  EXPECT_EQ(text(session, 1762), "137");
  EXPECT_EQ(session->m_rampSessions.GetValue(), 137);

  // In replay the lock and link buttons post nothing; the collector button acts.
  const std::pair<CWnd *, const char *> buttons[] = {{&sysperf->m_btnXlock, "OnExclusiveLockWaits()"},
                                                     {&sysperf->m_btnDbLinks, "OnOpenLinks()"}};
  for (const auto &[button, handler] : buttons) {
    size_t at = dbwtest::logMark();
    app().listRequests = 0;
    clickAt(*button, CPoint(7, 7));
    EXPECT_FALSE(has(dbwtest::logSince(at), handler)) << dbwtest::logSince(at);
    EXPECT_EQ(app().listRequests, 0);
  }
  // Live, the same click posts its event.
  size_t liveMark = dbwtest::logMark();
  doc->replaying = FALSE;
  clickAt(sysperf->m_btnDbLinks, CPoint(7, 7));
  doc->replaying = -1;
  EXPECT_TRUE(has(dbwtest::logSince(liveMark), "CSystemPerformanceView::OnOpenLinks() (VW_SYSPF:"));
  EXPECT_FALSE(sysperf->m_btnXlock.GetShowAlternateCursor());
  EXPECT_TRUE(sysperf->m_btnBkgStatus.GetShowAlternateCursor());

  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_CLOSE, BN_CLICKED), LPARAM(bar->GetDlgItem(IDC_REPLAY_CLOSE)->m_hWnd));
  kuser::pumpMessages(40);
  EXPECT_FALSE(doc->IsInReplayMode());
  EXPECT_EQ(text(session, 1762), live);
  EXPECT_TRUE(sysperf->m_btnXlock.GetShowAlternateCursor());
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
