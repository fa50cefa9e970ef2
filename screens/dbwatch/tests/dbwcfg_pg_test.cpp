// "Configure Oracle Probecore" against the test program's own database and
// collector, driven by control ids inside its modal loop: the state with
// and without a job, starting and stopping the collector and its detail
// collection, Update and its refusal, what enables Update, and a screenshot.
#include "dbwatch_fixture.h"
#include "dbwobjs.h"
#include "dbwobjs_fixture.h"

#include <filesystem>

#include "fpdatetime.h"
#include "zddbrepl.h"

namespace {

using dbwtest::app;
using dbwtest::CTestOverview;
using dbwtest::has;

const char kDbName[] = "k_dbwatch_collector";

class CScriptedStatus : public dbwobjs::CScripted<dbw::CBgProcessStatusDialog> {
 public:
  using CScripted::CScripted;

  CString text(int id) {
    CString s;
    GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  void click(int id) { dbwobjs::click(m_hWnd, id); }
  void select(int id, const char *entry) {
    auto *list = static_cast<CComboBox *>(GetDlgItem(id));
    list->SetCurSel(list->FindStringExact(-1, entry));
    SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list->m_hWnd));
  }
  CString selected(int id) {
    auto *list = static_cast<CComboBox *>(GetDlgItem(id));
    CString s;
    if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), s);
    return s;
  }
  BOOL enabled(int id) { return GetDlgItem(id)->IsWindowEnabled(); }
  BOOL visible(int id) { return GetDlgItem(id)->IsWindowVisible(); }
};

class CollectorDialog : public dbwobjs::ConnectedTest {
 protected:
  void SetUp() override {
    if (!connectTo(kDbName)) return;
    db->value("SELECT \"k$bgproc\".stop_driver()");
    db->value("UPDATE \"k$bgproc\".driver_ctl SET detail = false");
    db->value("UPDATE \"k$bgproc\".driver_config SET collect = 'COLLECT', segwatch = 'NO_SEGWATCH', "
              "keep_pkgs = 'KEEP', collect_interval = 300, detail_mode = 'MANUAL', detail_purge = 'NO_PURGE', "
              "detail_start_date = '1998-02-01 08:05:09', detail_end_date = '1998-02-03 20:00:00'");
    ASSERT_TRUE(collectorGone());
  }
  void TearDown() override {
    if (db) db->value("SELECT \"k$bgproc\".stop_driver()");
    ConnectedTest::TearDown();
  }
  std::string collectorPid() {
    return db->value("SELECT pid FROM pg_stat_activity WHERE application_name = 'k$collector' AND "
                     "datname = current_database()");
  }
  bool collectorGone() {
    return zdtest::waitFor([&] { return collectorPid().empty(); });
  }
  std::string config() {
    return db->value("SELECT concat_ws('|', collect, segwatch, keep_pkgs, collect_interval, detail_mode, detail_purge, "
                     "detail_start_date, detail_end_date) FROM \"k$bgproc\".get_driver_config()");
  }
};

TEST_F(CollectorDialog, StatesCommandsAndUpdate) {
  CScriptedStatus dlg(main, doc);
  std::string png = std::string(K_OUT_DIR) + "/screens_dbwatch_collector_315.png";
  std::filesystem::remove(png);
  std::string configBefore;
  dlg.script = [&](auto &s) {
    auto &d = static_cast<CScriptedStatus &>(s);
    // Job 0: only the execution status of the state; the configuration shown.
    EXPECT_EQ(std::string(d.text(2008)), "STOPPED");
    for (int id : {2006, 2007, 2009, 2010, 2012, 2011, 2005, 2013}) EXPECT_EQ(std::string(d.text(id)), "") << id;
    EXPECT_EQ(std::string(d.text(2022)), "Start");
    EXPECT_FALSE(d.visible(2023));
    EXPECT_FALSE(d.enabled(1999));
    EXPECT_EQ(std::string(d.text(2014)), "ON");   // COLLECT
    EXPECT_EQ(std::string(d.text(2015)), "OFF");  // NO_SEGWATCH
    EXPECT_EQ(std::string(d.selected(2000)), "OFF");
    EXPECT_EQ(std::string(d.text(2018)), "ON");   // KEEP
    EXPECT_EQ(std::string(d.text(2019)), "OFF");  // NO_PURGE
    EXPECT_EQ(std::string(d.text(2017)), "300");
    EXPECT_EQ(std::string(d.text(2020)), "300");
    EXPECT_EQ(std::string(d.text(2016)), "MANUAL");
    EXPECT_EQ(d.m_pStart->GetYear(), 1998);
    EXPECT_EQ(d.m_pStart->GetMonth(), 2);
    EXPECT_EQ(d.m_pStart->GetSecond(), 9);
    EXPECT_EQ(d.m_pStop->GetDay(), 3);

    // Start: the job number is the collector backend's pid.
    d.click(2022);
    std::string pid = collectorPid();
    EXPECT_FALSE(pid.empty());
    EXPECT_EQ(std::string(d.text(2006)), pid);
    EXPECT_EQ(std::string(d.text(2008)), "RUNNING");
    EXPECT_EQ(std::string(d.text(2022)), "Stop");
    EXPECT_EQ(std::string(d.text(2009)), "COLLECT");
    EXPECT_EQ(std::string(d.text(2013)), "INACTIVE");
    EXPECT_FALSE(d.text(2007).IsEmpty());
    // MANUAL with a running job: the detail button, Start, Stop after its click, Start again.
    EXPECT_TRUE(d.visible(2023));
    EXPECT_EQ(std::string(d.text(2023)), "Start");
    d.click(2023);
    EXPECT_EQ(std::string(d.text(2013)), "ACTIVE");
    EXPECT_EQ(std::string(d.text(2023)), "Stop");
    d.ShowWindow(SW_SHOW);
    d.UpdateWindow();
    EXPECT_TRUE(kuser::grabWindow(d.m_hWnd, png));
    d.click(2023);
    EXPECT_EQ(std::string(d.text(2023)), "Start");

    // A refresh enables nothing; a date change alone does.
    d.click(2021);
    EXPECT_FALSE(d.enabled(1999));
    d.m_pStart->SetDay(d.m_pStart->GetDay() == 5 ? 6 : 5);
    EXPECT_TRUE(d.enabled(1999));
    d.click(2021);
    EXPECT_FALSE(d.enabled(1999));

    // Update with ALL_SEGS and 120 stores them; Update is disabled again.
    d.select(2000, "ALL_SEGS");
    EXPECT_TRUE(d.enabled(1999));
    d.GetDlgItem(2020)->SetWindowText("120");
    d.click(1999);
    EXPECT_TRUE(has(config(), "COLLECT|ALL_SEGS|KEEP|120|MANUAL|NO_PURGE|1998:02:01:08:05:09|1998:02:03:20:00:00"))
        << config();
    EXPECT_FALSE(d.enabled(1999));
    EXPECT_EQ(std::string(d.text(2015)), "ALL_SEGS");
    EXPECT_TRUE(boxes.empty());

    // "abc" sends 0.0, which the server refuses: the box, the configuration kept.
    std::string kept = config();
    d.GetDlgItem(2020)->SetWindowText("abc");
    d.click(1999);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Couldn't update background collector!");
    EXPECT_EQ(config(), kept);
    EXPECT_EQ(std::string(d.text(2020)), "120");

    // DAILY hides the detail button.
    db->value("UPDATE \"k$bgproc\".driver_config SET detail_mode = 'DAILY'");
    d.click(2021);
    EXPECT_FALSE(d.visible(2023));

    // Stop: job 0 again.
    d.click(2022);
    EXPECT_TRUE(collectorGone());
    d.click(2021);
    EXPECT_EQ(std::string(d.text(2006)), "");
    EXPECT_EQ(std::string(d.text(2022)), "Start");
    configBefore = config();
    d.click(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(config(), configBefore);  // OK writes nothing
  EXPECT_TRUE(std::filesystem::exists(png));
  EXPECT_EQ(dlg.m_strSegwatch, "ALL_SEGS");
}

TEST_F(CollectorDialog, CancelWritesNothingAndAnUnconnectedDocumentSendsNothing) {
  std::string before = config();
  {
    CScriptedStatus dlg(main, doc);
    dlg.script = [&](auto &s) {
    auto &d = static_cast<CScriptedStatus &>(s);
      d.select(1997, "OFF");
      d.click(2003);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  EXPECT_EQ(config(), before);

  CTestOverview offline;
  CScriptedStatus dlg(main, &offline);
  dlg.script = [&](auto &s) {
    auto &d = static_cast<CScriptedStatus &>(s);
    for (int id : {2008, 2006, 2014, 2015, 2017, 2020}) EXPECT_EQ(std::string(d.text(id)), "") << id;
    d.click(2022);
    d.GetDlgItem(2020)->SetWindowText("60");
    d.click(1999);
    d.click(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(collectorPid().empty());
  EXPECT_EQ(config(), before);
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
