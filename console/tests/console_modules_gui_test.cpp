// The console in a program folder of its own, run again as a child: without
// the sockets module a PC request shows the communications error and opens
// nothing; without the Oracle run-time modules the library is looked for
// under the registered Oracle home.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "hostview.h"
#include "kchild.h"
#include "kconsres.h"
#include "kuser.h"
#include "zdcomms.h"

namespace fs = std::filesystem;
using namespace ktest;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

// Runs this program's ConsoleChild.<name> from a folder of its own that holds
// the output folder's libraries but those `skip` names (a prefix).
int runChild(const std::string &name, const std::string &skip) {
  return runChildFrom(
      "ConsoleChild." + name,
      [&](const std::string &file) {
        return file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0 && file.rfind(skip, 0) != 0;
      },
      {{"PATH", "<child folder>"}});
}

// A host path in the platform's form.
std::string platformPath(const fs::path &p) {
  std::string s = "C:" + p.string();
  for (char &c : s)
    if (c == '/') c = '\\';
  return s;
}

void setOracleHome(const std::string &home) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(k, "ORACLE_HOME", 0, REG_SZ, reinterpret_cast<const BYTE *>(home.c_str()), DWORD(home.size() + 1));
  RegCloseKey(k);
}

std::string envPath() {
  char buf[32768] = {};
  GetEnvironmentVariableA("PATH", buf, sizeof buf);
  return buf;
}

}  // namespace

TEST(ConsoleModules, WithoutTheSocketsModulePcRequestsShowTheCommunicationsError) {
  EXPECT_EQ(runChild("NoSockets", "WSOCK32"), 0);
}

TEST(ConsoleModules, OraclePathWithoutTheRunTimeModules) { EXPECT_EQ(runChild("OraclePath", "SQLLIB"), 0); }

TEST(ConsoleChild, NoSockets) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  startApp(theApp);
  DialogCatcher dialogs;
  struct Box {
    HWND owner;
    std::string text, caption;
    UINT type;
  };
  std::vector<Box> boxes;
  std::vector<UINT> beeps;
  kuser::setMessageBoxHook([&](HWND owner, const std::string &text, const std::string &caption, UINT type) {
    boxes.push_back({owner, text, caption, type});
    return IDOK;
  });
  kuser::setMessageBeepHook([&](UINT type) { beeps.push_back(type); });

  CPcViewActivator act("PC1");
  EXPECT_FALSE(theApp.ActivateDocument(&act, TRUE));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Communications error");
  EXPECT_TRUE(boxes[0].type & MB_ICONEXCLAMATION);
  const std::string prefix = "Error initializing TCP/IP layer of the R Uzurud.\nThe error was \"";
  EXPECT_EQ(boxes[0].text.substr(0, prefix.size()), prefix);
  EXPECT_EQ(boxes[0].text.back(), ')');
  EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  EXPECT_EQ(DialogCatcher::captions(), std::vector<std::string>{});  // no "Choose a PC"
  // The next request tries again.
  EXPECT_FALSE(theApp.ActivateDocument(&act, TRUE));
  EXPECT_EQ(boxes.size(), 2u);

  // Broadcast from a PC viewer: the same box, over its frame.
  auto *main = new CTestMainFrame;
  ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
  theApp.m_pMainWnd = main;
  tagZDNODEID id{};
  id.ipAddress = CZdNodeInfo::ipAddress("10.0.0.1");
  id.port = 7000;
  CKZdNodeID node(id);
  CPcViewerDocument *pc = theApp.GetPCViewerDocument(&node, TRUE);
  ASSERT_NE(pc, nullptr);
  CFrameWnd *frame = pc->GetFrameFromTemplate(FALSE, FALSE);
  size_t opened = boxes.size();
  frame->SendMessage(WM_COMMAND, ID_LEFTBAR_BROADCAST);
  std::string texts;
  for (const Box &b : boxes) texts += b.caption + ": " + b.text + "\n";
  ASSERT_EQ(boxes.size(), opened + 1) << texts;
  EXPECT_EQ(boxes.back().caption, "Communications error");
  EXPECT_EQ(boxes.back().owner, frame->m_hWnd);
  pc->OnCloseDocument();
  theApp.m_pMainWnd = nullptr;
  main->DestroyWindow();
  kuser::setMessageBoxHook(nullptr);
  kuser::setMessageBeepHook(nullptr);
}

TEST(ConsoleChild, OraclePath) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  startApp(theApp);
  const std::string original = envPath();
  fs::path root = fs::path(getenv("K_CONSOLE_CHILD")) / "oracle";
  fs::create_directories(root / "home1" / "BIN");
  fs::create_directories(root / "home2" / "BIN");
  for (const char *name : {"SQLLIB80.DLL", "SQLLIB17.DLL"}) std::ofstream(root / "home1" / "BIN" / name) << "x";

  // No registry key: nothing, and only the debug lines.
  size_t mark = logMark();
  EXPECT_EQ(theApp.GetOraclePath(), "");
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "Oracle Path is "));
  EXPECT_TRUE(has(log, "Attempt to open Software\\Oracle = "));
  EXPECT_FALSE(has(log, "Checking for"));
  EXPECT_EQ(envPath(), original);

  // With and without its trailing backslash the home gives one BIN folder;
  // the first name that opens wins and the folder stands first on PATH.
  const std::string home1 = platformPath(root / "home1");
  const std::string bin1 = home1 + "\\BIN";
  for (const std::string &home : {home1 + "\\", home1}) {
    SCOPED_TRACE(home);
    setOracleHome(home);
    mark = logMark();
    EXPECT_EQ(std::string(LPCSTR(theApp.GetOraclePath())), bin1 + "\\SQLLIB80.DLL");
    log = logSince(mark);
    EXPECT_TRUE(has(log, "ORACLE_HOME is " + home));
    EXPECT_TRUE(has(log, "Checking for " + bin1 + "\\SQLLIB18.DLL"));
    EXPECT_TRUE(has(log, "Found ORACLE library"));
    EXPECT_FALSE(has(log, "Checking for " + bin1 + "\\SQLLIB17.DLL"));
    std::string path = envPath();
    EXPECT_EQ(path.substr(0, bin1.size() + 1), bin1 + ";");
    EXPECT_EQ(path.substr(bin1.size() + 1), original);
    SetEnvironmentVariableA("PATH", original.c_str());
  }

  // A home without a library: nothing found, yet its BIN folder goes first on PATH.
  const std::string bin2 = platformPath(root / "home2") + "\\BIN";
  setOracleHome(platformPath(root / "home2"));
  EXPECT_EQ(theApp.GetOraclePath(), "");
  EXPECT_EQ(envPath().substr(0, bin2.size() + 1), bin2 + ";");
  SetEnvironmentVariableA("PATH", original.c_str());

  // A home longer than its buffer counts as missing.
  setOracleHome(std::string(600, 'x'));
  mark = logMark();
  EXPECT_EQ(theApp.GetOraclePath(), "");
  EXPECT_FALSE(has(logSince(mark), "ORACLE_HOME is"));
  EXPECT_EQ(envPath(), original);
}
