// The overview document against the fixture's server: connecting (and each
// way a connect fails), the process's one connection moving between
// documents, refresh failures with their one box, the per-alias settings
// and the trend type.
#include "dbwatch_fixture.h"

#include <stdexcept>

#include "kzdinst.h"

namespace {

using dbwtest::app;
using dbwtest::backends;
using dbwtest::backendsBecome;
using dbwtest::CTestOverview;
using dbwtest::has;

const char kDbName[] = "k_dbwatch_iovdoc";

class IovDocPg : public dbwtest::PgScreenTest {
 protected:
  void SetUp() override { openDb(kDbName); }
  void TearDown() override {
    for (CTestOverview *d : docs) {
      d->DeleteContents();
      delete d;
    }
    docs.clear();
    ScreenTest::TearDown();
  }
  CTestOverview *newDoc() {
    docs.push_back(new CTestOverview);
    return docs.back();
  }
  void forget(CTestOverview *d) { docs.erase(std::find(docs.begin(), docs.end(), d)); }
  int listed() { return app().GetNode()->dbs().GetCount(); }
  // A per-user alias value, or -1 when missing.
  static long aliasValue(const char *alias, const char *value) {
    HKEY k = nullptr;
    std::string path = std::string("Software\\Orvane\\Aliases\\") + alias;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
    DWORD v = 0, size = 4, type = 0;
    LONG rc = RegQueryValueExA(k, value, nullptr, &type, (BYTE *)&v, &size);
    RegCloseKey(k);
    return rc == ERROR_SUCCESS ? long(v) : -1;
  }
  void killBackends() {
    db->value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '" + pg.user +
              "' AND datname = current_database()");
    ASSERT_TRUE(backendsBecome(*db, 0));
  }

  std::vector<CTestOverview *> docs;
};

TEST_F(IovDocPg, ChooseInstanceResults) {
  struct Row {
    const char *what;
    std::string connect, user, password;
    BOOL result;
    std::string box;  // a part of the one box, "" for none
    int listed, backends;
  };
  std::string wrongPassword = pg.password + "x";
  std::vector<Row> rows = {
      {"empty user ID", connect, "", pg.password, FALSE, "", 0, 0},
      {"empty connect string", "", pg.user, pg.password, FALSE, "", 0, 0},
      {"wrong password", connect, pg.user, wrongPassword, FALSE, "(-42, ", 0, 0},
      {"the fixture's login", connect, pg.user, pg.password, TRUE, "", 1, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    boxes.clear();
    size_t at = dbwtest::logMark();
    CTestOverview *doc = newDoc();
    BOOL got = doc->ChooseInstance(r.connect.c_str(), r.user.c_str(), r.password.c_str(), "", 1);
    std::string lines = dbwtest::logSince(at);
    EXPECT_EQ(got, r.result);
    EXPECT_TRUE(has(lines, "Attempt to ResetContext when it's not Ours!")) << lines;
    if (r.result) {
      EXPECT_STREQ(doc->GetTitle(), ("Instance Overview: //" + r.connect + "/" + r.user).c_str());
      EXPECT_TRUE(doc->IsReallyConnected());
    } else {
      EXPECT_STREQ(doc->GetTitle(), "Disconnected");
    }
    if (r.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
      if (!r.result) {
        EXPECT_FALSE(has(lines, "Error creating database connection")) << lines;
      }
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(has(boxes[0].text, "Error creating database connection.  Return code")) << boxes[0].text;
      EXPECT_TRUE(has(boxes[0].text, r.box)) << boxes[0].text;
      EXPECT_TRUE(has(boxes[0].text, "password authentication failed")) << boxes[0].text;
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
      EXPECT_FALSE(has(boxes[0].text, wrongPassword)) << boxes[0].text;
    }
    EXPECT_FALSE(has(lines, wrongPassword));
    EXPECT_EQ(listed(), r.listed);
    EXPECT_TRUE(backendsBecome(*db, r.backends)) << backends(*db);
    doc->DeleteContents();
    EXPECT_TRUE(backendsBecome(*db, 0));
    EXPECT_EQ(listed(), 0);
  }
}

TEST_F(IovDocPg, AChangedInstallRecordIsTheVersionMismatch) {
  db->value("UPDATE public.\"k$install\" SET major = major + 1");
  CTestOverview *doc = newDoc();
  BOOL got = doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1);
  db->value("UPDATE public.\"k$install\" SET major = major - 1");
  EXPECT_FALSE(got);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(has(boxes[0].text, "Possible mismatch between K Probecore and Oracle versions")) << boxes[0].text;
  EXPECT_TRUE(has(boxes[0].text, "(3)")) << boxes[0].text;
  // The connection stays until the document closes.
  EXPECT_EQ(backends(*db), 1);
  EXPECT_EQ(listed(), 1);
  doc->DeleteContents();
  EXPECT_TRUE(backendsBecome(*db, 0));
}

TEST_F(IovDocPg, OneConnectionMovesBetweenDocuments) {
  CTestOverview *a = newDoc(), *b = newDoc();
  ASSERT_TRUE(a->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  ASSERT_TRUE(backendsBecome(*db, 1));
  size_t at = dbwtest::logMark();
  ASSERT_TRUE(b->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  EXPECT_LE(backends(*db), 1);
  EXPECT_TRUE(backendsBecome(*db, 1));
  std::string lines = dbwtest::logSince(at);
  EXPECT_FALSE(has(lines, "Warning")) << lines;
  EXPECT_FALSE(has(lines, "Error")) << lines;
  EXPECT_TRUE(a->IsConnected());
  EXPECT_FALSE(a->IsReallyConnected());
  EXPECT_TRUE(b->IsReallyConnected());
  EXPECT_EQ(CInstanceOverviewDocument::GetConnectedDocument(), b);
  EXPECT_EQ(listed(), 1);

  // A's refresh takes it back, then B's.
  EXPECT_TRUE(a->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_LE(backends(*db), 1);
  EXPECT_TRUE(a->IsReallyConnected());
  EXPECT_FALSE(b->IsReallyConnected());
  EXPECT_TRUE(b->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_LE(backends(*db), 1);
  EXPECT_TRUE(b->IsReallyConnected());
  EXPECT_EQ(listed(), 1);
  EXPECT_TRUE(boxes.empty());

  // B deleted while connected: both warnings, its backend gone, A connects at once.
  at = dbwtest::logMark();
  forget(b);
  delete b;
  lines = dbwtest::logSince(at);
  EXPECT_TRUE(has(lines, "Deleting Instance Overview Document with Current Connection!")) << lines;
  EXPECT_TRUE(has(lines, "Deleting Instance Overview Document with live context!")) << lines;
  EXPECT_EQ(CInstanceOverviewDocument::GetConnectedDocument(), nullptr);
  EXPECT_EQ(listed(), 0);
  EXPECT_TRUE(backendsBecome(*db, 0));
  EXPECT_TRUE(a->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_TRUE(a->IsReallyConnected());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(IovDocPg, RefreshFailuresBoxOncePerRun) {
  CTestOverview *doc = newDoc();
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "PGFAIL", 1));
  doc->SetAutoRefresh(1);
  killBackends();
  EXPECT_FALSE(doc->RefreshContext(CDocumentKZD::updateTimer));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(has(boxes[0].text, "Failed to refresh Instance Overview screen.  Return code")) << boxes[0].text;
  EXPECT_EQ(doc->GetAutoRefresh(), 0);
  EXPECT_EQ(aliasValue("PGFAIL", "Auto Refresh"), 0);
  // A user refresh of the same run of failures shows no box.
  EXPECT_FALSE(doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(boxes.size(), 1u);

  // The connection back: a refresh succeeds, the next failure boxes again.
  doc->ResetContext();
  EXPECT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(boxes.size(), 1u);
  killBackends();
  EXPECT_FALSE(doc->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(IovDocPg, ASecondaryFetchFailureKeepsTheRefresh) {
  const std::string fn =
      "(SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
      "WHERE n.nspname = 'k$trend' AND p.proname = 'get_instance_trend')";
  auto grant = [&](const char *how) {
    db->value("DO $$ BEGIN EXECUTE format('" + std::string(how) + " EXECUTE ON FUNCTION %s " +
              (how[0] == 'G' ? "TO" : "FROM") + " %I', " + fn + ", '" + pg.user + "'); END $$");
  };
  CTestOverview *doc = newDoc();
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  const CKZdDataInstanceOverview *before = doc->GetContextDataIOV()->data()[0];
  grant("REVOKE");
  size_t at = dbwtest::logMark();
  BOOL got = doc->RefreshContext(CDocumentKZD::updateUser);
  grant("GRANT");
  EXPECT_TRUE(got);
  std::string lines = dbwtest::logSince(at);
  EXPECT_TRUE(has(lines, "Could Not Refresh IOVTrend Context")) << lines;
  EXPECT_TRUE(boxes.empty());
  // Fresh figures: the overview was fetched anew.
  ASSERT_EQ(doc->GetContextDataIOV()->data().GetSize(), 1);
  EXPECT_NE(doc->GetContextDataIOV()->data()[0], before);
  EXPECT_GT(doc->GetLogons(), 0);
}

// A document whose delta mode throws in the middle of a refresh.
class CThrowingOverview : public CTestOverview {
 public:
  bool throwNow = false;
  int GetDeltaMode() override {
    if (throwNow) throw std::runtime_error("delta mode");
    return CTestOverview::GetDeltaMode();
  }
};

TEST_F(IovDocPg, AnExceptionInTheFetchesDropsTheConnection) {
  auto *doc = new CThrowingOverview;
  docs.push_back(doc);
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  doc->throwNow = true;
  size_t at = dbwtest::logMark();
  EXPECT_FALSE(doc->RefreshContext(CDocumentKZD::updateUser));
  std::string lines = dbwtest::logSince(at);
  EXPECT_TRUE(has(lines, "Exception")) << lines;
  EXPECT_FALSE(doc->IsReallyConnected());
  EXPECT_TRUE(doc->GetConnectString().IsEmpty());
  EXPECT_TRUE(doc->GetUserID().IsEmpty());
  EXPECT_TRUE(backendsBecome(*db, 0));
  EXPECT_EQ(listed(), 0);
}

TEST_F(IovDocPg, AliasSettings) {
  dbwtest::deleteAlias("PGNEW");
  CTestOverview *doc = newDoc();
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "PGNEW", 1));
  EXPECT_EQ(aliasValue("PGNEW", "Refresh On Activate"), app().GetRefreshOnActivate());
  EXPECT_EQ(aliasValue("PGNEW", "Auto Refresh"), app().GetAutoRefresh());
  EXPECT_EQ(aliasValue("PGNEW", "Refresh Interval Index"), app().GetRefreshIntervalIndex());
  EXPECT_EQ(aliasValue("PGNEW", "Delta Mode"), -1);
  EXPECT_EQ(doc->GetCurrentTrendType(), 5);

  // Stored values win over the defaults, "Trend Type" included.
  doc->DeleteContents();
  {
    CKWritableAliasKey key("PGNEW", HKEY_CURRENT_USER);
    key.WriteAutoRefresh(0);
    key.WriteRefreshIntervalIndex(2);
    key.WriteTrendType(3);
    key.WriteDeltaMode(0);
  }
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "PGNEW", 1));
  EXPECT_EQ(doc->GetAutoRefresh(), 0);
  EXPECT_EQ(doc->GetRefreshIntervalIndex(), 2);
  EXPECT_EQ(doc->GetDeltaMode(), 0);
  EXPECT_EQ(doc->GetCurrentTrendType(), 3);
  EXPECT_EQ(doc->GetConnectionContext()->isDelta(), 0);

  // An empty alias writes nothing.
  std::string before = dbwtest::userHive();
  CTestOverview *plain = newDoc();
  ASSERT_TRUE(plain->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  plain->SetAutoRefresh(0);
  plain->SetCurrentTrendType(2);
  plain->SetDeltaMode(0);
  EXPECT_EQ(plain->GetCurrentTrendType(), 2);
  EXPECT_EQ(dbwtest::userHive(), before);
}

// Counts the updates its document sends.
class CCountView : public CView {
 public:
  int updates = 0;
  void OnDraw(CDC *) override {}
  void OnUpdate(CView *, LPARAM, CObject *) override { ++updates; }
};

TEST_F(IovDocPg, TrendTypeAndDeltaMode) {
  dbwtest::deleteAlias("PGTREND");
  CTestOverview *doc = newDoc();
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "PGTREND", 1));
  auto *view = new CCountView;
  doc->AddView(view);
  struct Row {
    int type;
    bool warning;
    int updates;
    long stored;  // "Trend Type" afterwards, -1 missing
  } rows[] = {{0, true, 0, -1}, {6, true, 0, -1}, {5, false, 1, -1}, {2, false, 1, 2}, {2, false, 1, 2}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.type);
    view->updates = 0;
    size_t at = dbwtest::logMark();
    doc->SetCurrentTrendType(r.type);
    std::string lines = dbwtest::logSince(at);
    EXPECT_EQ(has(lines, "Attempt to set trend type to " + std::to_string(r.type) + ",out of range!"), r.warning)
        << lines;
    EXPECT_EQ(view->updates, r.updates);
    EXPECT_EQ(aliasValue("PGTREND", "Trend Type"), r.stored);
  }
  EXPECT_EQ(doc->GetCurrentTrendType(), 2);

  doc->SetDeltaMode(1);
  ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
  view->updates = 0;
  doc->SetDeltaMode(0);
  EXPECT_EQ(aliasValue("PGTREND", "Delta Mode"), 0);
  EXPECT_EQ(doc->GetConnectionContext()->isDelta(), 0);
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(doc->realtime().GetContextDataAt(slot)->isDelta(), 0) << slot;
    EXPECT_EQ(doc->replay().GetContextDataAt(slot)->isDelta(), 0) << slot;
  }
  EXPECT_EQ(view->updates, 1);
  doc->RemoveView(view);
  delete view;
}

TEST_F(IovDocPg, TrendTypesReadTheirWindowsOfHistory) {
  if (db->value("SELECT now()::time < '00:25'") == "t") GTEST_SKIP() << "the past hour would cross midnight";
  struct Stored {
    const char *when;
    int logons;
  } const history[] = {
      {"now() - interval '10 minutes'", 11},
      {"now() - interval '20 minutes'", 13},
      {"date_trunc('hour', now()) - interval '1 day' + interval '5 minutes'", 19},
      {"date_trunc('hour', now()) - interval '1 day' + interval '10 minutes'", 23},
  };
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
  for (const Stored &h : history)
    db->value(std::string("SELECT \"k$bgproc\".store_snapshot(1, ") + h.when +
              ", jsonb_populate_record(NULL::\"k$inst2\".instance_t, '{\"logons\": " + std::to_string(h.logons) +
              ", \"sysstat_secs\": 3600}'))");
  CTestOverview *doc = newDoc();
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  struct Row {
    int type;
    double logonsAvg;
  } rows[] = {{1, (11 + 13) / 2.0}, {2, (19 + 23) / 2.0}};
  for (const Row &r : rows) {
    doc->SetCurrentTrendType(r.type);
    ASSERT_TRUE(doc->RefreshContext(CDocumentKZD::updateUser));
    EXPECT_DOUBLE_EQ(doc->GetLogonsAvg(), r.logonsAvg) << "trend type " << r.type;
  }
  db->value("TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail");
}

TEST_F(IovDocPg, LiveFiguresMatchTheServer) {
  CTestOverview *doc = newDoc();
  ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  EXPECT_TRUE(doc->IsValidInstance());
  std::string start = db->value("SELECT extract(epoch FROM pg_postmaster_start_time())::bigint");
  EXPECT_NEAR(double(doc->GetStartTime().GetTime()), std::stod(start), 1.0);
  double shmem = std::stod(db->value("SELECT sum(allocated_size) FROM pg_shmem_allocations"));
  EXPECT_NEAR(doc->GetSGASizeKB() * 1024, shmem, 1024);
  EXPECT_GT(doc->GetTotalSizeKB(), 0);
  EXPECT_NE(doc->GetArchiveLogStatus(), "<none>");
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
