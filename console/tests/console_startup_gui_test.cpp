// The console's start-up as its users start it, each run a child from a
// program folder of its own on the scaled clock: the frame's events, the
// splash's five seconds, the preloaded modules, the Connect command, the
// placement rule and the stored placement, a missing bar template, and a
// folder without artwork.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "kbars.h"
#include "kconsres.h"
#include "keyring.h"
#include "kmainfrm.h"
#include "kuser.h"
#include "splash.h"

namespace fs = std::filesystem;
using namespace ktest;

// A child works in the parent's machine folder: controls registered there,
// the placement stored there by the run before.
static const bool childOfTest = getenv("K_CONSOLE_CHILD") && getenv("K_MACHINE_DIR") &&
                                (machineDir() = getenv("K_MACHINE_DIR"), true);
static ::testing::Environment *const machineEnv =
    childOfTest ? nullptr : ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

// Runs this program's StartupChild.<name> from a folder of its own holding
// the output folder's modules (and its artwork unless told not to) on the
// scaled clock.
int runChild(const std::string &name, std::map<std::string, std::string> env, bool artwork = true) {
  env.emplace("K_CLOCK_SCALE", "20");
  return runChildFrom(
      "StartupChild." + name,
      [&](const std::string &file) {
        std::string ext = fs::path(file).extension().string();
        return ext == ".so" || (artwork && (ext == ".bmp" || ext == ".dat" || ext == ".png"));
      },
      env);
}

CKMDIMainFrame *mainFrame() { return dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd); }

// Closes the frame as the user does and ends the application.
void closeAndExit() {
  if (CKMDIMainFrame *f = mainFrame()) f->SendMessage(WM_CLOSE);
  theApp.m_pMainWnd = nullptr;
  theApp.ExitInstance();
}

// When the splash was made and destroyed, by the tick count.
DWORD g_splashMade = 0, g_splashGone = 0;
std::map<HWND, DWORD> g_made;
LRESULT CALLBACK cbt(int code, WPARAM wParam, LPARAM lParam) {
  HWND h = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_CREATEWND) g_made[h] = ::GetTickCount();
  if (code == HCBT_DESTROYWND && dynamic_cast<CKSplashDialog *>(CWnd::FromHandlePermanent(h))) {
    g_splashMade = g_made[h];
    g_splashGone = ::GetTickCount();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void clearStoredPlacement() {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\K", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
    RegDeleteValueA(k, "Window Placement");
    RegCloseKey(k);
  }
}

WINDOWPLACEMENT storedPlacement() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.showCmd = 99;
  CKReadOnlyKeyRing().GetMainFramePlacement(wp);
  return wp;
}

}  // namespace

class ConsoleStartup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerControls(); }
};

TEST_F(ConsoleStartup, StartsWithSplashModulesAndConnect) {
  EXPECT_EQ(runChild("StartUp", {}), 0);
  EXPECT_EQ(runChild("StartUp", {{"K_NO_MEM_CHECKPOINT", "1"}}), 0);
}

TEST_F(ConsoleStartup, PlacementRule) {
  struct Row {
    const char *screen, *expect;
  };
  const Row rows[] = {{"1024x768", "0,0,1024,740"},
                      {"1280x1024", "128,94,1024,740"},
                      {"1024x740", "0,0,1024,740"},
                      {"800x600", "max"},
                      {"1600x1200", "288,153,1024,740"}};
  for (const Row &r : rows)
    EXPECT_EQ(runChild("Placement", {{"K_SCREENSIZE", r.screen}, {"K_TEST_EXPECT", r.expect}}), 0) << r.screen;
  // The last run stored its placement; the next start takes it whatever the screen.
  EXPECT_EQ(runChild("Placement", {{"K_SCREENSIZE", "800x600"}, {"K_TEST_EXPECT", "288,153,1024,740"},
                                   {"K_TEST_KEEP", "1"}}),
            0);
}

TEST_F(ConsoleStartup, AMissingBarTemplateEndsTheStartUp) {
  EXPECT_EQ(runChild("MissingTemplate", {{"K_NO_MEM_CHECKPOINT", "1"}}), 0);
}

TEST_F(ConsoleStartup, WithoutArtworkEveryBarIsCreated) {
  EXPECT_EQ(runChild("NoArtwork", {{"K_NO_MEM_CHECKPOINT", "1"}}, false), 0);
  EXPECT_EQ(runChild("FourBits", {{"K_NO_MEM_CHECKPOINT", "1"}, {"K_DISPLAYDEPTH", "4"}}), 0);
}

TEST(StartupChild, StartUp) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  clearStoredPlacement();
  HHOOK hook = SetWindowsHookExA(WH_CBT, cbt, nullptr, GetCurrentThreadId());
  size_t mark = logMark();
  startApp(theApp, true);
  UnhookWindowsHookEx(hook);
  CKMDIMainFrame *f = mainFrame();
  ASSERT_NE(f, nullptr);

  // The splash stood five seconds of the (scaled) tick count.
  ASSERT_NE(g_splashGone, 0u);
  EXPECT_GE(g_splashGone - g_splashMade, 5000u);

  // The frame's one event of a sound start, nothing failed.
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "CKMDIMainFrame::OnCreate(), MDIClient subclassed."));
  EXPECT_TRUE(has(log, "KCONSOLEMain"));
  EXPECT_FALSE(has(log, "Failed to create"));

  // The modules of the program folder, most recent first; none with the variable set.
  std::vector<std::string> expected;
  std::string folder = getenv("K_CONSOLE_CHILD");
  if (!getenv("K_NO_MEM_CHECKPOINT"))
    for (POSITION pos = theApp.m_ModuleFiles.GetHeadPosition(); pos;) {
      CString name = theApp.m_ModuleFiles.GetNext(pos);
      std::string so = std::string(LPCSTR(name.Left(name.Find('.')))) + ".so";
      if (fs::exists(fs::path(folder) / so)) expected.insert(expected.begin(), so);
    }
  std::vector<std::string> loaded;
  for (POSITION pos = f->m_ModuleHandles.GetHeadPosition(); pos;) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(f->m_ModuleHandles.GetNext(pos), path, MAX_PATH);
    std::string p = path;
    loaded.push_back(p.substr(p.find_last_of("\\/") + 1));
  }
  EXPECT_EQ(loaded, expected);
  if (!getenv("K_NO_MEM_CHECKPOINT")) EXPECT_GE(loaded.size(), 19u);

  // Connect is posted to the frame once.
  MSG m;
  int connects = 0;
  while (PeekMessageA(&m, f->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(m.wParam) == ID_ACTION_SERVER_CONNECT) ++connects;
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(f->IsWindowVisible());
  closeAndExit();
}

TEST(StartupChild, Placement) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  if (!getenv("K_TEST_KEEP")) clearStoredPlacement();
  setenv("K_NO_MEM_CHECKPOINT", "1", 1);
  startApp(theApp, true);
  CKMDIMainFrame *f = mainFrame();
  ASSERT_NE(f, nullptr);
  std::string expect = getenv("K_TEST_EXPECT");
  CRect r;
  f->GetWindowRect(&r);
  int fx = GetSystemMetrics(SM_CXFRAME);
  if (expect == "max") {
    EXPECT_TRUE(f->IsZoomed());
  } else {
    EXPECT_FALSE(f->IsZoomed());
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%d,%d", long(r.left), long(r.top), r.Width(), r.Height());
    EXPECT_EQ(std::string(text), expect);
    // Maximised on a wide screen the frame is no wider than 1024 and its borders.
    f->ShowWindow(SW_SHOWMAXIMIZED);
    f->GetWindowRect(&r);
    EXPECT_LE(r.Width(), 1024 + 2 * fx);
    f->ShowWindow(SW_RESTORE);
  }
  WINDOWPLACEMENT before{};
  before.length = sizeof before;
  f->GetWindowPlacement(&before);
  closeAndExit();
  // After close the key holds the frame's placement.
  WINDOWPLACEMENT stored = storedPlacement();
  EXPECT_EQ(stored.showCmd, before.showCmd);
  EXPECT_TRUE(EqualRect(&stored.rcNormalPosition, &before.rcNormalPosition));
}

TEST(StartupChild, MissingTemplate) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  // The server bar's template replaced by one that cannot be made.
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_DIALOGBAR_SERVER, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 100, 20,
                       {{1, "NoSuchWindowClass", "", 0, 0, 0, 10, 10}}});
  kuser::addResources(kuser::thisModule(), t);
  prepareApp();
  size_t mark = logMark();
  EXPECT_FALSE(theApp.InitInstance());
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "Failed to create Server dialog bar!"));
  EXPECT_FALSE(has(log, "Failed to create PC dialog bar!"));
  theApp.m_pMainWnd = nullptr;
  theApp.ExitInstance();
}

TEST(StartupChild, NoArtwork) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  clearStoredPlacement();
  startApp(theApp, true);
  CKMDIMainFrame *f = mainFrame();
  ASSERT_NE(f, nullptr);
  for (CWnd *bar : std::initializer_list<CWnd *>{&f->m_wndDialogBarTop, &f->m_wndDialogBarEmpty,
                                                 &f->m_wndDialogBarServer, &f->m_wndDialogBarPc,
                                                 &f->m_wndDialogBarLeftEdge})
    EXPECT_TRUE(::IsWindow(bar->m_hWnd));
  EXPECT_NE(f->m_wndDialogBarServer.GetDlgItem(ID_ACTION_SERVER_SESSION_DETAIL), nullptr);
  closeAndExit();
}

TEST(StartupChild, FourBits) {
  if (!inChild()) GTEST_SKIP() << "runs as a child of the tests above";
  clearStoredPlacement();
  startApp(theApp, true);
  CKMDIMainFrame *f = mainFrame();
  ASSERT_NE(f, nullptr);
  {
    // The posted Connect opens its dialog, refused here.
    DialogCatcher dialogs;
    kuser::pumpMessages(200);
    EXPECT_EQ(DialogCatcher::captions(), std::vector<std::string>{"Connect to Oracle Instance"});
  }
  CClientDC dc(&f->m_wndDialogBarLeftEdge);
  EXPECT_FALSE(CKColors::IsKColorSupported(&dc));
  CRect r;
  f->m_wndDialogBarLeftEdge.GetClientRect(&r);
  // The left-edge bar takes the standard erase, not the product's splitter colour.
  COLORREF product = RGB(CKColors::GetKColorRed(11), CKColors::GetKColorGreen(11), CKColors::GetKColorBlue(11));
  EXPECT_NE(kuser::windowPixel(f->m_wndDialogBarLeftEdge.m_hWnd, 0, r.bottom - 1), product);
  closeAndExit();
}
