// Figures of a live overview that count the whole server: logons between
// two independent counts, and table scans per minute after scans made
// between two refreshes. Run alone (the counts are the cluster's).
#include "dbwatch_fixture.h"

#include <chrono>
#include <thread>

namespace {

using dbwtest::CTestOverview;

const char kDbName[] = "k_dbwatch_iovlive";

class IovLivePg : public dbwtest::PgScreenTest {
 protected:
  void SetUp() override {
    openDb(kDbName);
    if (IsSkipped() || HasFatalFailure()) return;
    doc = new CTestOverview;
    ASSERT_TRUE(doc->ChooseInstance(db->env().connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  }
  void TearDown() override {
    if (doc) {
      doc->DeleteContents();
      delete doc;
    }
    ScreenTest::TearDown();
  }
  int clientBackends() {
    return std::stoi(db->value("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend'"));
  }

  CTestOverview *doc = nullptr;
};

TEST_F(IovLivePg, LogonsLieBetweenTwoCounts) {
  int before = clientBackends();
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  int after = clientBackends();
  // Each count's own session is one of the backends it counts.
  EXPECT_GE(doc->GetLogons(), std::min(before, after) - 1);
  EXPECT_LE(doc->GetLogons(), std::max(before, after));
}

TEST_F(IovLivePg, TableScansPerMinute) {
  doc->SetDeltaMode(1);
  db->value("CREATE TABLE IF NOT EXISTS public.t_dbwatch_scans AS SELECT generate_series(1, 50) AS n");
  zdtest::PsqlSession scans(db->env(), pg.adminUser, pg.adminPassword, "dbwatch-scans");
  ASSERT_TRUE(scans.ok());
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  auto start = std::chrono::steady_clock::now();
  const int k = 40;
  for (int i = 0; i < k; ++i) scans.send("SELECT count(*) FROM public.t_dbwatch_scans;");
  scans.send("SELECT 'flushed' FROM pg_stat_force_next_flush();");
  for (int i = 0; i <= k && scans.line() != "flushed"; ++i) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(doc->GetTotscansMinDER(), k * 60.0 / (t + 1)) << "t " << t;
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
