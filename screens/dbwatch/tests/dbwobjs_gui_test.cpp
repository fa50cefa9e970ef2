// The object and time-to-failure lists without a database: their names,
// columns and alignments read from the live windows, the empty fill without
// a connection, the filter dialogs' limits, the SQL tool launch through a
// recording program, and the collector record built from control states.
#include "dbwatch_fixture.h"
#include "dbwobjs.h"
#include "dbwobjs_fixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "../../../testsupport/ktoolrecorder.h"
#include "kpath.h"
#include "kplatform.h"

namespace fs = std::filesystem;

namespace {

using dbwtest::app;
using dbwtest::has;

// An overview whose login the test sets, never connected.
class CLoginOverview : public dbwtest::CTestOverview {
 public:
  void set(const char *connect, const char *user, const char *password) {
    m_strConnectString = connect, m_strUserID = user, m_strPassword = password;
  }
};

class ObjectLists : public dbwtest::ScreenTest {
 protected:
  static void SetUpTestSuite() { dbwtest::listSuiteSetUp(); }
  CLoginOverview *folder = nullptr;
  void SetUp() override {
    ScreenTest::SetUp();
    folder = new CLoginOverview;
  }
  void TearDown() override {
    dbwtest::closeLists();
    delete folder;
    ScreenTest::TearDown();
  }
  template <class V>
  V *open(CRuntimeClass *cls) {
    return dbwtest::openList<V>(folder, cls);
  }
};

TEST_F(ObjectLists, ColumnSpecsOfTheFiveViews) {
  struct Row {
    CRuntimeClass *cls;
    const char *name, *file, *bitmap, *mask;
    BOOL filters;
    std::vector<std::string> headings;
    std::string right;  // 'R' for each right-aligned column
    bool warns;         // fetches in its fill: warns without a connection
  } rows[] = {
      {DBW_CLASS(CViewSegmentList), "Segment List Details", "KSeg.txt", "SGLIST.bmp", "SGLISTM.bmp", 1,
       {"Schema", "Name", "Tablespace Name", "Type", "Size KB"}, "....R", true},
      {DBW_CLASS(CViewTempSegment), "Temporary Segment Details", "KTmpSeg.txt", "TSGLIST.bmp", "TSGLISTM.bmp", 0,
       {"Tablespace Name", "Schema", "Name", "Type", "Size KB"}, "..R.R", true},
      {DBW_CLASS(CViewSynonymList), "Synonym List Details", "KSyn.txt", "SYLIST.bmp", "SYLISTM.bmp", 1,
       {"Synonym Name", "Schema", "Table Name", "Table Schema", "DbLink"}, ".....", true},
      {DBW_CLASS(CViewDBLinkList), "Database Link List", "KDBLink.txt", "LILIST.bmp", "LILISTM.bmp", 0,
       {"Dblink Name", "Owner", "Remote User", "Connect String", "Create Date", "Remote Password"}, ".RRRRR",
       false},
      {DBW_CLASS(CViewTimeFail), "Time Fail Details", "KSegFail.txt", "timfl.bmp", "timflm.bmp", 0,
       {"Schema", "Name", "Type", "Tablespace", "Fail Reason", "Fail Date", "Fail Min"}, "......R", true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    size_t at = dbwtest::logMark();
    auto *v = open<CInstOvwDlgView>(r.cls);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v->m_strViewName), r.name);
    EXPECT_EQ(std::string(v->m_strFileName), r.file);
    EXPECT_EQ(std::string(v->m_strBitmap), r.bitmap);
    EXPECT_EQ(std::string(v->m_strBitmapMask), r.mask);
    EXPECT_TRUE(fs::exists(fs::path(K_OUT_DIR) / r.bitmap));
    EXPECT_TRUE(fs::exists(fs::path(K_OUT_DIR) / r.mask));
    EXPECT_EQ(v->m_bFilters, r.filters);
    EXPECT_FALSE(v->m_bToggle);
    EXPECT_FALSE(v->m_bBusy);  // no drill-down cursor
    ASSERT_EQ(v->m_nColumnCount, int(r.headings.size()));
    ASSERT_EQ(v->m_list.GetTrackedColumnCount(), int(r.headings.size()));
    for (int c = 0; c < v->m_nColumnCount; ++c) {
      SCOPED_TRACE(c);
      char text[64] = {};
      LVCOLUMN col{};
      col.mask = LVCF_FMT | LVCF_TEXT;
      col.pszText = text;
      col.cchTextMax = sizeof text;
      ASSERT_TRUE(v->m_list.GetColumn(c, &col));
      EXPECT_EQ(std::string(text), r.headings[size_t(c)]);
      EXPECT_EQ(std::string((*v->m_table[1])[c]), r.headings[size_t(c)]);
      bool right = r.right[size_t(c)] == 'R';
      EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, right ? LVCFMT_RIGHT : LVCFMT_LEFT);
      EXPECT_EQ(std::string((*v->m_table[0])[c]), right ? "RIGHT" : "LEFT");
    }
    EXPECT_EQ(v->m_list.GetItemCount(), 0);
    EXPECT_EQ(has(dbwtest::logSince(at), "Could not get Database Context"), r.warns);
  }
}

TEST_F(ObjectLists, DoubleClickOnAnEmptyTimeFailListPostsNothing) {
  auto *v = open<dbw::CViewTimeFail>(DBW_CLASS(CViewTimeFail));
  ASSERT_NE(v, nullptr);
  size_t at = dbwtest::logMark();
  v->OnClickListCtrl();
  std::string lines = dbwtest::logSince(at);
  EXPECT_FALSE(has(lines, "OnClickListCtrl()"));
  EXPECT_FALSE(has(lines, "Attempt to open"));
}

using dbwobjs::CScripted;

void typeInto(CWnd *w, const std::string &text) {
  w->SetFocus();
  for (char c : text) w->SendMessage(WM_CHAR, WPARAM(c), 1);
}

TEST_F(ObjectLists, FilterEditsTakeWhatTheQueryBindsAndLongSavedValuesLoadCut) {
  struct Row {
    const char *what;
    bool segment;
    std::vector<std::pair<int, size_t>> limits;  // control, characters kept
  } rows[] = {{"segment", true, {{1884, 70}, {1883, 70}, {1885, 70}, {1886, 60}}},
              {"synonym", false, {{1884, 70}, {1883, 70}, {1891, 70}, {1890, 70}}}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const char *key = r.segment ? "Segment Filter Test" : "Synonym Filter Test";
    const char *names[2][4] = {{"Filter Name", "Filter Schema", "Filter TBS", "Filter Type"},
                               {"Filter Name", "Filter Schema", "Filter Tbl Name", "Filter Tbl Schema"}};
    {
      CKWritableDialogKey saved(key);
      for (const char *n : names[r.segment ? 0 : 1]) saved.WriteValue(n, std::string(100, 'S').c_str());
    }
    std::vector<std::string> loaded, typed;
    auto script = [&](auto &dlg) {
      dlg.ShowWindow(SW_SHOW);
      dlg.UpdateWindow();
      EXPECT_TRUE(kuser::grabWindow(dlg.m_hWnd, std::string(K_OUT_DIR) + "/screens_dbwatch_" + r.what +
                                                    "_filters.png"));
      for (auto [id, keep] : r.limits) {
        CString s;
        dlg.GetDlgItem(id)->GetWindowText(s);
        loaded.push_back(LPCSTR(s));
        dlg.GetDlgItem(id)->SetWindowText("");
        typeInto(dlg.GetDlgItem(id), std::string(80, 'x'));
        dlg.GetDlgItem(id)->GetWindowText(s);
        typed.push_back(LPCSTR(s));
      }
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1995, BN_CLICKED), LPARAM(dlg.GetDlgItem(1995)->m_hWnd));
    };
    std::vector<std::string> got;
    if (r.segment) {
      CScripted<dbw::CSegmentFilterDialog> dlg(main, folder, key);
      dlg.script = script;
      ASSERT_EQ(dlg.DoModal(), IDOK);
      got = {LPCSTR(dlg.GetFilterName()), LPCSTR(dlg.GetFilterSchema()), LPCSTR(dlg.GetFilterTBS()),
             LPCSTR(dlg.GetFilterType())};
    } else {
      CScripted<dbw::CSynonymFilterDialog> dlg(main, folder, key);
      dlg.script = script;
      ASSERT_EQ(dlg.DoModal(), IDOK);
      got = {LPCSTR(dlg.GetFilterName()), LPCSTR(dlg.GetFilterSchema()), LPCSTR(dlg.GetFilterTblName()),
             LPCSTR(dlg.GetFilterTblSchema())};
    }
    ASSERT_EQ(typed.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      size_t keep = r.limits[i].second;
      EXPECT_EQ(loaded[i], std::string(keep, 'S'));
      EXPECT_EQ(typed[i], std::string(keep, 'x'));
      EXPECT_EQ(got[i], std::string(keep, 'x'));
    }
  }
}

// ---- The SQL tool launch ------------------------------------------------------------------------

using ktest::platformPath;
using ktest::Recorder;
using ktest::ToolRun;

void setMachineValue(const char *key, const char *name, const char *value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
  else
    RegDeleteValueA(k, name);
  RegCloseKey(k);
}

TEST_F(ObjectLists, SqlToolLaunchVectorsAndLogin) {
  Recorder rec;
  std::string tool = rec.tool("rec");
  const char *secret = "Tig'er s3cret";
  // The fixture's installation folder (the output folder).
  const std::string home = kplat::PathResolver::current().platformPath(K_OUT_DIR);
  const std::string script = "@'" + home + "\\ksql\\KTFAIL1.sql'";
  EXPECT_TRUE(fs::exists(fs::path(K_OUT_DIR) / "ksql" / "KTFAIL1.sql"));
  auto *v = open<dbw::CViewTimeFail>(DBW_CLASS(CViewTimeFail));
  ASSERT_NE(v, nullptr);
  std::vector<std::string> beeps, shown;
  kuser::setMessageBeepHook([&](UINT type) { beeps.push_back(std::to_string(type)); });
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &caption, UINT type) {
    shown.push_back(caption + "|" + text + "|" + std::to_string(type & MB_ICONMASK));
    return IDOK;
  });
  auto rows = [&](std::vector<std::vector<std::string>> cells, int selected) {
    v->m_list.DeleteAllItems();
    for (size_t r = 0; r < cells.size(); ++r) {
      v->m_list.InsertItem(int(r), cells[r][0].c_str());
      for (int c = 1; c < 7; ++c) v->m_list.SetItemText(int(r), c, cells[r][size_t(c)].c_str());
    }
    if (selected >= 0) v->m_list.SetItemState(selected, LVIS_SELECTED, LVIS_SELECTED);
  };
  const std::vector<std::string> orders = {"SALES", "ORDERS", "TABLE", "DATA1", "EXTENT", "x", "10"};
  const std::vector<std::string> odd = {"A B", "MY SEG's", "INDEX", "TS \"1\"", "EXTENT", "x", "5"};
  using V = std::vector<std::string>;
  struct Row {
    const char *what;
    std::function<void()> setup;
    V args;            // "<tool>" stands for the recorder's path
    std::string login;  // on standard input; empty: not a pipe
  } table[] = {
      {"a row", [&] { rows({orders}, 0); }, {"<tool>", script, "DATA1", "SALES", "ORDERS"},
       std::string("scott/") + secret + "@db1"},
      {"names with blanks and a quote", [&] { rows({orders, odd}, 1); },
       {"<tool>", script, "TS \"1\"", "A B", "MY SEG's"}, std::string("scott/") + secret + "@db1"},
      {"no selection", [&] { rows({orders}, -1); }, {"<tool>", script, "NULL", "NULL", "NULL"},
       std::string("scott/") + secret + "@db1"},
      {"the windowed variant", [&] { rows({orders}, 0), rec.tool("recw.exe"); },
       {"<tool>w", script, "DATA1", "SALES", "ORDERS"}, std::string("scott/") + secret + "@db1"},
      {"no ORVANE_HOME",
       [&] {
         fs::remove(rec.dir / "recw.exe");
         setMachineValue("Software\\Orvane", "ORVANE_HOME", nullptr);
         rows({orders}, 0);
       },
       {"<tool>", "DATA1", "SALES", "ORDERS"}, std::string("scott/") + secret + "@db1"},
      {"an empty password",
       [&] {
         setMachineValue("Software\\Orvane", "ORVANE_HOME", home.c_str());
         folder->set("db1", "scott", "");
         rows({orders}, 0);
       },
       {"<tool>", script, "DATA1", "SALES", "ORDERS"}, ""},
  };
  setMachineValue("Software\\Orvane", "ORVANE_HOME", home.c_str());
  setMachineValue("Software\\Oracle", "EXECUTE_SQL", tool.c_str());
  folder->set("db1", "scott", secret);
  size_t at = dbwtest::logMark();
  for (const Row &r : table) {
    SCOPED_TRACE(r.what);
    r.setup();
    v->OnClickListCtrl();
    ToolRun run = rec.nextRun();
    V want = r.args;
    if (want[0] == "<tool>") want[0] = tool;
    if (want[0] == "<tool>w") want[0] = tool + "w";
    EXPECT_EQ(run.args, want);
    EXPECT_FALSE(has(run.environment, secret));
    for (const std::string &a : run.args) EXPECT_FALSE(has(a, "s3cret"));
    if (r.login.empty()) {
      EXPECT_NE(run.kind, "pipe");
      EXPECT_EQ(run.input, "");
    } else {
      EXPECT_EQ(run.kind, "pipe");
      EXPECT_EQ(run.input, r.login + "\n");
      EXPECT_TRUE(run.eof);  // the console's end is closed
    }
    // The child holds no other end of its input's pipe (a write end would show the same pipe).
    std::istringstream fds(run.fds);
    std::map<int, std::string> targets;
    for (std::string line; std::getline(fds, line);)
      targets[std::stoi(line)] = line.substr(line.find(' ') + 1);
    for (const auto &[fd, target] : targets)
      if (fd != 0 && !r.login.empty()) EXPECT_NE(target, targets[0]) << fd;
  }
  EXPECT_TRUE(shown.empty());
  std::string lines = dbwtest::logSince(at);
  EXPECT_FALSE(has(lines, "s3cret"));
  EXPECT_TRUE(has(lines, "Attempt to open Software\\Orvane = 0"));
  EXPECT_TRUE(has(lines, "Attempt to get ORVANE_HOME = 0"));
  EXPECT_TRUE(has(lines, "Attempt to open Software\\Oracle = 0"));
  EXPECT_TRUE(has(lines, "Attempt to get EXECUTE_SQL = 0"));
  EXPECT_TRUE(has(lines, ", index 1"));
  EXPECT_TRUE(has(lines, ", index -1"));

  // Without "EXECUTE_SQL": "sqlplus" alone, no login to hand over.
  folder->set("db1", "scott", secret);
  setMachineValue("Software\\Oracle", "EXECUTE_SQL", nullptr);
  rows({orders}, 0);
  dbw::KSqlLaunch launch;
  ASSERT_TRUE(v->ComposeLaunch(launch));
  EXPECT_EQ(launch.args, V{"sqlplus"});
  EXPECT_TRUE(launch.login.IsEmpty());

  // Without "Software\Oracle" nothing starts.
  ktest::deleteTree(HKEY_LOCAL_MACHINE, "Software\\Oracle");
  at = dbwtest::logMark();
  v->OnClickListCtrl();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(rec.ran());
  EXPECT_TRUE(has(dbwtest::logSince(at), "Attempt to open Software\\Oracle = 2"));
  EXPECT_TRUE(shown.empty());

  // A tool that cannot start: beep and box.
  setMachineValue("Software\\Oracle", "EXECUTE_SQL", "C:\\no\\such\\tool");
  v->OnClickListCtrl();
  EXPECT_EQ(shown, V{"SQL Execution Error|Error executing SQL Plus!|" + std::to_string(MB_ICONEXCLAMATION)});
  EXPECT_EQ(beeps, V{std::to_string(MB_ICONEXCLAMATION)});
  kuser::setMessageBeepHook(nullptr);
  ktest::deleteTree(HKEY_LOCAL_MACHINE, "Software\\Oracle");
}

// An overview that can be put in replay.
class CReplayOverview : public CLoginOverview {
 public:
  BOOL replaying = FALSE;
  BOOL IsInReplayMode() override { return replaying; }
};

TEST_F(ObjectLists, ListCommandsFilterOperationsAndTheCollectorDialog) {
  auto *doc = new CReplayOverview;
  using dbwobjs::click;
  using dbwobjs::whenDialog;
  auto apply = [](HWND d) { dbwobjs::applyFilter(d, dbwobjs::kSegmentIds, {"A%", "", "", ""}, false); };
  auto applySynonym = [](HWND d) { dbwobjs::applyFilter(d, dbwobjs::kSynonymIds, {"S%", "", "", ""}, false); };
  struct Row {
    const char *what;
    std::function<void()> command;
    CRuntimeClass *view;
  } rows[] = {
      {"temporary segments", [&] { doc->DoActivityTemporarySegments(); }, DBW_CLASS(CViewTempSegment)},
      {"database links", [&] { doc->DoObjectDbLinkList(); }, DBW_CLASS(CViewDBLinkList)},
      {"segments after Apply",
       [&] {
         whenDialog(main, "Segment List Filters", apply);
         doc->DoObjectSegmentList();
       },
       DBW_CLASS(CViewSegmentList)},
      {"synonyms after Apply",
       [&] {
         whenDialog(main, "Synonym List Filters", applySynonym);
         doc->DoObjectSynonymList();
       },
       DBW_CLASS(CViewSynonymList)},
  };
  for (BOOL replaying : {FALSE, TRUE}) {
    doc->replaying = replaying;
    for (const Row &r : rows) {
      SCOPED_TRACE(std::string(r.what) + (replaying ? " while replaying" : ""));
      app().listRequests = 0;
      r.command();
      EXPECT_EQ(app().listRequests, replaying ? 0 : 1);
      if (!replaying) {
        EXPECT_EQ(app().lastListRequest.view, r.view);
      }
    }
  }
  doc->replaying = FALSE;
  EXPECT_EQ(std::string(doc->GetSegmentName()), "A%");
  EXPECT_EQ(std::string(doc->GetSynonymName()), "S%");

  // The filter operations: TRUE only for Apply; the collector dialog only for OK.
  whenDialog(main, "Segment List Filters", [](HWND d) { click(d, 1996); });
  EXPECT_FALSE(doc->DisplaySegmentFilterDlg());
  whenDialog(main, "Synonym List Filters", [](HWND d) { click(d, 1996); });
  EXPECT_FALSE(doc->DisplaySynonymFilterDlg());
  whenDialog(main, "Segment List Filters", apply);
  EXPECT_TRUE(doc->DisplaySegmentFilterDlg());
  whenDialog(main, "Configure Oracle Probecore", [](HWND d) { click(d, IDOK); });
  EXPECT_TRUE(doc->DisplayBgProcessStatus());
  whenDialog(main, "Configure Oracle Probecore", [](HWND d) { click(d, 2003); });
  EXPECT_FALSE(doc->DisplayBgProcessStatus());
  dbwtest::closeLists();
  delete doc;
}

// ---- The collector record -----------------------------------------------------------------------

TEST(BgConfig, OnOffText) {
  const std::pair<const char *, const char *> rows[] = {
      {"COLLECT", "ON"}, {"NO_COLLECT", "OFF"}, {"NO", "<error>"}, {"KEEP", "ON"}, {"NO_SEGWATCH", "OFF"},
      {"", "<error>"},   {"NO_", "OFF"}};
  for (auto [in, out] : rows) {
    SCOPED_TRACE(in);
    EXPECT_EQ(std::string(dbw::OnOffText(in)), out);
    EXPECT_EQ(dbw::IsOffText(in), std::string(out) == "OFF");
  }
}

TEST(BgConfig, RecordFromTheControlStatesAgainstGoldenBytes) {
  struct Row {
    const char *what;
    dbw::KBgConfigInput in;
    const char *collect, *segwatch, *keep, *mode, *purge;
  } rows[] = {
      {"on", {0, "ALL_SEGS", 0, "120", "DAILY", 0, {1998, 2, 1, 8, 5, 9}, {1998, 2, 3, 20, 0, 0}},
       "COLLECT", "ALL_SEGS", "KEEP", "DAILY", "PURGE"},
      {"off", {1, "OFF", 1, "abc", "MANUAL", 1, {1998, 2, 1, 8, 5, 9}, {1998, 2, 3, 20, 0, 0}},
       "NO_COLLECT", "NO_SEGWATCH", "NO_KEEP", "MANUAL", "NO_PURGE"},
      {"temporary segments", {0, "TEMP_SEGS", 1, "7.5", "CONTINUOUS", 0, {1998, 2, 1, 8, 5, 9}, {1998, 2, 3, 20, 0, 0}},
       "COLLECT", "TEMP_SEGS", "NO_KEEP", "CONTINUOUS", "PURGE"},
      {"no selection", {-1, "", -1, "", "", -1, {1998, 2, 1, 8, 5, 9}, {1998, 2, 3, 20, 0, 0}},
       "NO_COLLECT", "", "NO_KEEP", "", "NO_PURGE"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    C_driver_config_rectype rec = dbw::KBuildBgConfig(r.in);
    unsigned char got[113];
    memcpy(got, &rec, sizeof got);
    // The expected bytes from the layout: zeros, then each field at its offset.
    unsigned char want[113] = {};
    auto put = [&](size_t offset, const char *text) { memcpy(want + offset, text, strlen(text)); };
    put(0, r.collect);
    put(13, r.segwatch);
    put(26, r.keep);
    double interval = atof(r.in.interval);
    unsigned char le[8];
    uint64_t bits;
    memcpy(&bits, &interval, 8);
    for (int i = 0; i < 8; ++i) le[i] = (unsigned char)(bits >> (8 * i));
    memcpy(want + 39, le, 8);
    put(47, r.mode);
    put(60, r.purge);
    put(73, "1998:02:01:08:05:09");
    put(93, "1998:02:03:20:00:00");
    for (size_t i = 0; i < sizeof want; ++i) EXPECT_EQ(int(got[i]), int(want[i])) << "offset " << i;
  }
  // "abc" reads as 0.0.
  // (copied out first: the record is byte-packed)
  double interval = dbw::KBuildBgConfig(rows[1].in).collect_interval;
  EXPECT_EQ(interval, 0.0);
  interval = dbw::KBuildBgConfig(rows[0].in).collect_interval;
  EXPECT_EQ(interval, 120.0);
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
