// Replay of an overview over history seeded in the collector's snapshot
// table, through the real replay bar: the figures are the replayed point's,
// in the replay slots apart from the live ones; a list page follows the
// replay state and time; flushing empties the replay slots; leaving shows
// the last live snapshot again without a fetch.
#include "dbwatch_fixture.h"

#include "kgaugefixture.h"
#include "kreplay.h"
#include "kzdinst.h"

namespace {

using dbwtest::CTestOverview;

const char kDbName[] = "k_dbwatch_iovreplay";

class CReplayListDoc : public CKInstOvwDlgDocument {
 public:
  CReplayListDoc() { m_bAutoDelete = FALSE; }
};

class IovReplayPg : public dbwtest::PgScreenTest {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    setenv("PGTZ", "UTC", 1);
    tzset();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"RIDAZUZE.OCX", "VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override {
    setenv("K_DISPLAYDEPTH", "24", 1);
    openDb(kDbName);
  }
  void TearDown() override {
    if (db) db->value("DELETE FROM \"k$bgproc\".snapshot WHERE collect_time < timestamptz '2002-01-01 00:00:00+00'");
    ScreenTest::TearDown();
  }
  void click(CReplayDialogBar *bar, int id) {
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(bar->GetDlgItem(id)->m_hWnd));
    kuser::pumpMessages(40);
  }
};

TEST_F(IovReplayPg, GettersFollowTheReplayedPoint) {
  for (int offset : {0, 60})
    db->value("INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, sysperf, figures) VALUES "
              "(timestamptz '2001-06-15 10:00:00+00' + interval '" +
              std::to_string(offset) + " seconds', timestamptz '2001-06-01 08:00:00+00', 1, '{\"logons\": " +
              std::to_string(77 + offset) + ", \"sysstat_secs\": 3600}')");
  {
    CKWritableAliasKey key("PGREPLAY", HKEY_CURRENT_USER);
    key.WriteReplayStepIntervalSeconds(0);
    key.WriteReplayRefreshIntervalSeconds(15);
  }
  CTestOverview doc;
  ASSERT_TRUE(doc.ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "PGREPLAY", 1));
  double live = doc.GetLogons();
  ASSERT_GT(live, 0);
  CReplayListDoc list;
  list.SetDocumentFolder(&doc);

  doc.OnReplayMode();
  ASSERT_TRUE(doc.IsInReplayMode());
  auto *bar = static_cast<CReplayDialogBar *>(doc.GetTopDialogBar());
  kuser::pumpMessages(40);
  bar->LoadReplayList(1, CTime(2001, 6, 15, 12, 0, 0));
  kuser::pumpMessages(60);
  ASSERT_EQ(bar->GetCurrentIndex(), 0);
  // The point was fetched into the replay slots, apart from the live ones.
  ASSERT_EQ(doc.replay().GetContextDataIOV()->data().GetSize(), 1);
  EXPECT_NE(doc.replay().GetContextDataIOV()->data()[0], doc.realtime().GetContextDataIOV()->data()[0]);
  EXPECT_EQ(doc.GetContextDataIOV(), doc.replay().GetContextDataIOV());
  EXPECT_EQ(doc.GetLogons(), 77);
  EXPECT_TRUE(list.IsInReplayMode());
  EXPECT_EQ(list.GetLastRefreshTime(), CTime(2001, 6, 15, 10, 0, 0));
  // The live containers keep their snapshot meanwhile.
  ASSERT_GT(doc.realtime().GetContextDataIOV()->data().GetSize(), 0);
  EXPECT_EQ(doc.realtime().GetContextDataIOV()->data()[0]->sys().logons(), live);

  click(bar, IDC_REPLAY_STEP);
  EXPECT_EQ(bar->GetCurrentIndex(), 1);
  EXPECT_EQ(doc.GetLogons(), 137);

  main->m_refreshed.clear();
  doc.FlushReplayContexts(TRUE);
  EXPECT_EQ(doc.replay().GetContextDataIOV()->data().GetSize(), 0);
  EXPECT_EQ(doc.GetLogons(), 0);
  EXPECT_FALSE(main->m_refreshed.empty());

  click(bar, IDC_REPLAY_CLOSE);
  EXPECT_FALSE(doc.IsInReplayMode());
  EXPECT_FALSE(list.IsInReplayMode());
  EXPECT_EQ(doc.GetLogons(), live);
  list.SetDocumentFolder(nullptr);
  doc.DeleteContents();
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
