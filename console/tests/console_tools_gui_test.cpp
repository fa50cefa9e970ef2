// The main frame's own commands on the frame the start-up makes that need no
// server: About and the technical details; the outside tools that fail to
// start or fall back; PC Viewer without the network; the SQL script list
// and its folder dialog.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <strings.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "console_real_fixture.h"
#include "kaboutdlg.h"
#include "kconsres.h"
#include "kmainfrm.h"
#include "ksqldlg.h"
#include "ktools.h"
#include "kuser.h"

namespace fs = std::filesystem;
using namespace ktest;

static const bool clockScaled = (setenv("K_CLOCK_SCALE", "20", 1), setenv("K_NO_MEM_CHECKPOINT", "1", 1),
                                 setenv("TZ", "UTC", 1), true);
static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

// About shows the version; Tech Details one row per module file, in list
// order, with the version and size found on disk.
TEST_F(ToolsTest, AboutAndTechDetails) {
  std::vector<std::vector<std::string>> rows;
  whenShown("About R Uzurud...", [&](HWND h) {
    char text[128] = {};
    ::GetDlgItemTextA(h, IDC_ABOUT_VERSION, text, sizeof text);
    EXPECT_STREQ(text, "K Version Version 1.1a (Build v0101030)");
    whenShown("R Uzurud Technical Details", [&rows](HWND t) {
      auto *dlg = dialogOf<CTechDialog>(t);
      CKListCtrlEx &list = dlg->m_listCtrl;
      for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back({std::string(LPCSTR(list.GetItemText(i, 0))), std::string(LPCSTR(list.GetItemText(i, 1))),
                        std::string(LPCSTR(list.GetItemText(i, 2)))});
      press(t, IDOK);
    });
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_TECH, BN_CLICKED), 0);
    press(h, IDOK);
  });
  theApp.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr);

  ASSERT_EQ(rows.size(), size_t(theApp.m_ModuleFiles.GetCount()));
  ASSERT_EQ(rows.size(), 24u);
  POSITION pos = theApp.m_ModuleFiles.GetHeadPosition();
  bool sawZdcomm = false, sawMissing = false;
  for (auto &row : rows) {
    std::string name = LPCSTR(theApp.m_ModuleFiles.GetNext(pos));
    EXPECT_EQ(row[0], name);
    fs::path file = fs::path(K_OUT_DIR) / name;
    // Modules are looked for beside the program; a library stands in for "NAME.dll".
    std::string stem = name.substr(0, name.rfind('.'));
    fs::path so = fs::path(K_OUT_DIR) / (stem + ".so");
    if (!fs::exists(file) && !fs::exists(so)) {
      EXPECT_EQ(row[1], "<unknown>") << name;
      EXPECT_EQ(row[2], "0") << name;
      sawMissing = true;
    }
    if (strcasecmp(name.c_str(), "ZDCOMM.DLL") == 0) {
      sawZdcomm = true;
      ASSERT_TRUE(fs::exists(so));
      struct stat st {};
      ASSERT_EQ(stat(so.c_str(), &st), 0);
      EXPECT_EQ(row[2], std::to_string(st.st_size));
      EXPECT_NE(row[1], "<unknown>");
      EXPECT_EQ(std::count(row[1].begin(), row[1].end(), '.'), 3) << row[1];
    }
  }
  EXPECT_TRUE(sawZdcomm);
  // Once every module is built none is missing; a missing one shows "<unknown>" and 0 (above).
  (void)sawMissing;
}

// The program run again from a folder of its own, which holds the output
// folder's libraries and the recording program as "sqlplus" but no
// "telnet.exe": the fallback to "sqlplus" and telnet failing to start.
TEST_F(ToolsTest, FallbackToolAndTelnetFailureInAProgramFolder) {
  Recorder rec;
  int code = runChildFrom(
      "ToolsChild.FallbackToolAndTelnetFailure",
      [](const std::string &name) { return fs::path(name).extension() == ".so"; }, {{"PATH", "<child folder>"}});
  EXPECT_EQ(code, 0);
}

// PC Viewer with the network side failing (no sockets module beside the
// program): the communications error over the frame, no dialog.
TEST_F(ToolsTest, PcViewerWithoutTheNetworkOpensNoDialog) {
  int code = runChildFrom(
      "ToolsChild.PcViewerWithoutNetwork",
      [](const std::string &name) {
        return fs::path(name).extension() == ".so" && strncasecmp(name.c_str(), "WSOCK32", 7) != 0;
      },
      {{"PATH", "<child folder>"}});
  EXPECT_EQ(code, 0);
}

TEST(ToolsChild, PcViewerWithoutNetwork) {
  if (!inChild()) GTEST_SKIP() << "runs in the child of PcViewerWithoutTheNetworkOpensNoDialog";
  registerControls();
  startApp(theApp, true);
  auto *frame = dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  dropStartupConnect();
  Boxes shown;
  bool asked = false;
  whenShown("Choose a PC", [&](HWND h) {
    asked = true;
    press(h, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, ID_ACTION_PC_VIEWER, 0);
  notShown();
  EXPECT_FALSE(asked);
  ASSERT_EQ(shown.boxes.size(), 1u);
  EXPECT_EQ(shown.boxes[0].rfind("Communications error|", 0), 0u) << shown.boxes[0];
  EXPECT_EQ(shown.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  EXPECT_EQ(theApp.GetFirstPCViewerDocPosition(), nullptr);
}

TEST(ToolsChild, FallbackToolAndTelnetFailure) {
  if (!inChild()) GTEST_SKIP() << "runs in the child of FallbackToolAndTelnetFailureInAProgramFolder";
  fs::path record = getenv("K_TOOL_RECORD");
  fs::copy_file(fs::path(K_OUT_DIR) / "k_toolrecorder", fs::path(getenv("K_CONSOLE_CHILD")) / "sqlplus");
  using V = std::vector<std::string>;
  // No Oracle key, a key without the value, a value too long for its 512 bytes.
  dropOracle();
  KStartSqlPlus(nullptr, nullptr, "test");
  EXPECT_EQ(nextToolRun(record).args, (V{"sqlplus"}));
  setOracle(nullptr);
  KStartSqlPlus(nullptr, nullptr, "test");
  EXPECT_EQ(nextToolRun(record).args, (V{"sqlplus"}));
  setOracle(std::string(600, 'x').c_str());
  KStartSqlPlus(nullptr, nullptr, "test");
  EXPECT_EQ(nextToolRun(record).args, (V{"sqlplus"}));

  Boxes shown;
  KStartTelnet(nullptr);
  EXPECT_EQ(shown.boxes, (V{"Telnet Execution Error|Error executing Telnet!|" + std::to_string(MB_ICONEXCLAMATION)}));
  EXPECT_EQ(shown.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
}

// A SQL tool that cannot start: the beep and the box.
TEST_F(ToolsTest, SqlToolThatCannotStartSaysIt) {
  Boxes shown;
  setOracle("C:\\no\\such\\tool");
  command(ID_OPTIONS_SQLPLUS);
  dropOracle();
  ASSERT_EQ(shown.boxes.size(), 1u);
  EXPECT_EQ(shown.boxes[0], "SQL Execution Error|Error executing SQL Plus!|" + std::to_string(MB_ICONEXCLAMATION));
  EXPECT_EQ(shown.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
}

// ---- SQL scripts ------------------------------------------------------------------------------

void touch(const fs::path &p, int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  time_t when = timegm(&t);
  struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, p.c_str(), times, 0);
}

struct Listed {
  std::map<std::string, std::string> rows;
  int count = 0;
  CRect window, item;
  int col0 = 0, col1 = 0, widestName = 0, widestDate = 0;
};

// Opens the script list on a folder and reads what it shows.
Listed listScripts(const std::string &folder, CWnd *parent) {
  Listed out;
  whenShown("My SQL Scripts", [&](HWND h) {
    auto *dlg = dialogOf<CSqlScriptsDialog>(h);
    CKListCtrlEx &list = dlg->m_listCtrl;
    out.count = list.GetItemCount();
    for (int i = 0; i < out.count; ++i) {
      CString name = list.GetItemText(i, 0), date = list.GetItemText(i, 1);
      out.rows[LPCSTR(name)] = LPCSTR(date);
      out.widestName = std::max(out.widestName, list.GetStringWidth(name));
      out.widestDate = std::max(out.widestDate, list.GetStringWidth(date));
    }
    dlg->GetWindowRect(&out.window);
    if (out.count) list.GetItemRect(0, &out.item, LVIR_BOUNDS);
    out.col0 = list.GetColumnWidth(0);
    out.col1 = list.GetColumnWidth(1);
    press(h, IDCANCEL);
  });
  CSqlScriptsDialog dlg(folder.c_str(), nullptr, parent);
  dlg.DoModal();
  return out;
}

// Names and dates of files and sub-folders, without "." and ".."; the
// dialog's size for an empty folder, three files and fifty.
TEST_F(ToolsTest, ScriptListNamesDatesAndSizes) {
  Recorder rec;
  fs::path dir = rec.dir / "three";
  fs::create_directories(dir / "older");
  for (const char *f : {"report.sql", "it's my.sql"}) std::ofstream(dir / f) << "select 1;\n";
  touch(dir / "report.sql", 1997, 3, 7, 14, 5);
  touch(dir / "it's my.sql", 2001, 12, 31, 23, 59);
  touch(dir / "older", 1999, 1, 2, 3, 4);
  Listed three = listScripts(platformPath(dir), frame());
  using M = std::map<std::string, std::string>;
  EXPECT_EQ(three.rows, (M{{"report.sql", "03/07/1997  14:05"},
                           {"it's my.sql", "12/31/2001  23:59"},
                           {"older", "01/02/1999  03:04"}}));
  int h = three.item.Height();
  ASSERT_GT(h, 0);
  EXPECT_EQ(three.window.Height(), h * 8);
  EXPECT_EQ(three.window.Width(), three.widestName + three.widestDate + 68);
  EXPECT_EQ(three.col0, three.widestName + 20);
  EXPECT_EQ(three.col1, three.widestDate + 20);

  // An empty folder (its listing still holds "..") keeps the template size, columns equal.
  fs::create_directories(rec.dir / "empty");
  Listed empty = listScripts(platformPath(rec.dir / "empty"), frame());
  Listed missing = listScripts(platformPath(rec.dir / "no such folder"), frame());
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(missing.window.Size(), empty.window.Size());
  EXPECT_EQ(empty.col0, empty.window.Width() / 2 - 7);
  EXPECT_EQ(empty.col1, empty.col0);
  Listed none = listScripts("", frame());
  EXPECT_EQ(none.window.Size(), empty.window.Size());

  // Fifty files: as tall as the list, but no more than 0.8 of the main window.
  fs::create_directories(rec.dir / "fifty");
  for (int i = 0; i < 50; ++i) std::ofstream(rec.dir / "fifty" / ("s" + std::to_string(i) + ".sql")) << "";
  Listed fifty = listScripts(platformPath(rec.dir / "fifty"), frame());
  EXPECT_EQ(fifty.count, 50);
  CRect main;
  frame()->GetWindowRect(&main);
  EXPECT_EQ(fifty.window.Height(), std::min(fifty.item.Height() * 53, int(0.8 * main.Height())));
  EXPECT_LT(fifty.window.Height(), fifty.item.Height() * 53);
}

// The path dialog shows the stored folder and writes nothing; the flow
// asks only when the folder is unknown (SQL Script Dir always) and stores
// it after OK.
TEST_F(ToolsTest, ScriptFolderFlow) {
  Recorder rec;
  std::string folder = platformPath(rec.dir);
  auto stored = [] { return std::string(LPCSTR(CKReadOnlyKeyRing().GetSQLScriptPath("<none>"))); };
  std::vector<std::string> shown;
  auto answerPath = [&](const std::string &newPath, int button) {
    whenShown("My SQL Path", [&, newPath, button](HWND h) {
      char text[600] = {};
      ::GetDlgItemTextA(h, IDC_SQLSCRIPT_PATH, text, sizeof text);
      shown.push_back(text);
      ::SetDlgItemTextA(h, IDC_SQLSCRIPT_PATH, newPath.c_str());
      if (button == IDOK) {
        // The script list follows; note its folder and close it.
        whenShown("My SQL Scripts", [&](HWND s) {
          shown.push_back("list " + std::string(LPCSTR(dialogOf<CSqlScriptsDialog>(s)->m_strFolder)));
          press(s, IDCANCEL);
        });
      }
      press(h, button);
    });
  };
  CKWritableKeyRing().WriteSQLScriptPath("C:\\before");
  // Cancel: nothing stored, no list.
  answerPath("C:\\other", IDCANCEL);
  command(ID_OPTIONS_SQLSCRIPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"C:\\before"}));
  EXPECT_EQ(stored(), "C:\\before");
  // OK: the folder is stored and listed.
  shown.clear();
  answerPath(folder, IDOK);
  command(ID_OPTIONS_SQLSCRIPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"C:\\before", "list " + folder}));
  EXPECT_EQ(stored(), folder);
  EXPECT_EQ(std::string(LPCSTR(frame()->m_strSQLScriptPath)), folder);
  // SQL script with the folder known: the list at once.
  shown.clear();
  whenShown("My SQL Scripts", [&](HWND s) {
    shown.push_back("list " + std::string(LPCSTR(dialogOf<CSqlScriptsDialog>(s)->m_strFolder)));
    press(s, IDCANCEL);
  });
  command(ID_OPTIONS_SQLSCRIPT_PROMPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"list " + folder}));
  // Empty: asked first.
  CKWritableKeyRing().WriteSQLScriptPath("");
  shown.clear();
  answerPath(folder, IDOK);
  command(ID_OPTIONS_SQLSCRIPT_PROMPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"", "list " + folder}));
  // A value too long for its 512 bytes counts as missing: asked first.
  CKWritableKeyRing().WriteSQLScriptPath(std::string(600, 'x').c_str());
  shown.clear();
  answerPath(folder, IDCANCEL);
  command(ID_OPTIONS_SQLSCRIPT_PROMPT);
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
