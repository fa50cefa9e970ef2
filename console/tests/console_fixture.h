// The console's test application, a main frame that shows the screen of a
// document, and the event log read back.
#pragma once
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "kzdio.h"
#include "zdnode.h"
#include "conndoc.h"
#include "kdoctempl.h"
#include "keyring.h"
#include "kframes.h"
#include "kmdiapp.h"
#if __has_include("kscreens.h")
#include "kscreens.h"
#define K_CONSOLE_SCRIPTED_SCREENS 1
#endif

namespace ktest {

// Shows the frame of the document it is asked for; records every request.
class CTestMainFrame : public CKMDIFrameWnd {
 public:
  std::vector<CConnectionDocument *> m_activated;
  BOOL ActivateChildFrame(CConnectionDocument *doc) override {
    m_activated.push_back(doc);
    if (!doc) {
      for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ::ShowWindow(c, SW_HIDE);
      return TRUE;
    }
    CFrameWnd *frame = doc->GetFrameFromTemplate(FALSE, FALSE);
    if (!frame) return FALSE;
    MDIActivate(frame);
    frame->ShowWindow(SW_SHOW);
    return TRUE;
  }
  void SetTopDialogBar(CControlBar *) override {}
  void OnRefreshCurrentDocument(CConnectionDocument *) override {}
};

// The console's application with the node shut down while the process still
// runs (its going logs, and the log needs the file layer).
class CConsoleTestApp : public CKMDIApp {
 public:
  void DropNode() {
    delete m_pNode;
    m_pNode = nullptr;
    delete m_pSink;
    m_pSink = nullptr;
  }
};

class AppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (auto *app = dynamic_cast<CConsoleTestApp *>(AfxGetApp())) app->DropNode();
  }
};

// Runs this program's test `filter` again as a child, from a folder of its
// own holding the output folder's files that `take` accepts (by name), with
// K_CONSOLE_CHILD naming that folder and the given environment on top of ours.
inline int runChildFrom(const std::string &filter, const std::function<bool(const std::string &)> &take,
                        const std::map<std::string, std::string> &env) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/kconsole.XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::copy_file("/proc/self/exe", dir / "t_child");
  for (const auto &e : fs::directory_iterator(K_OUT_DIR))
    if (take(e.path().filename().string())) fs::create_symlink(e.path(), dir / e.path().filename());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("K_CONSOLE_CHILD", dir.c_str(), 1);
    for (const auto &[k, v] : env) setenv(k.c_str(), v == "<child folder>" ? dir.c_str() : v.c_str(), 1);
    std::string arg = "--gtest_filter=" + filter;
    execl((dir / "t_child").c_str(), "t_child", arg.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  fs::remove_all(dir);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool inChild() { return getenv("K_CONSOLE_CHILD") != nullptr; }

// A view in a screen's pane, as the screen libraries put there: the main
// frame knows the active screen through it.
class CTestView : public CView {
 public:
  void OnDraw(CDC *) override {}
};

template <class D>
D *withView(D *doc) {
  if (!doc) return nullptr;
  CFrameWnd *frame = doc->GetFrameFromTemplate(FALSE, FALSE);
  CWnd *pane = frame ? frame->GetDlgItem(AFX_IDW_PANE_FIRST) : nullptr;
  if (!pane) return doc;
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  auto *view = new CTestView;
  if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pane, 0xE901, &context))
    frame->SetActiveView(view, FALSE);
  return doc;
}

// Registers the gauge controls of the top bar in the machine folder.
inline void registerControls() {
  pid_t pid = fork();
  if (pid == 0) {
    std::string prog = std::string(K_OUT_DIR) + "/regsvr";
    execl(prog.c_str(), prog.c_str(), "/s", "TANKLEVEL.OCX", "VUZARU.OCX", static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The event log of the application ("K"), read from a mark.
inline std::string logPath() { return machineDir() + "/log/K.LOG"; }
inline size_t logMark() { return readFile(logPath()).size(); }
inline std::string logSince(size_t mark) {
  std::string t = readFile(logPath());
  return mark < t.size() ? t.substr(mark) : "";
}
inline bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Starts the application once: event log at every level, a Client Data
// Path, the base start-up and the templates; `whole`: the application's own
// start-up with its main frame.
inline void prepareApp() {
  std::string dir = machineDir() + "/log";
  std::filesystem::create_directories(dir);
  HKEY k = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                  nullptr);
  DWORD zero = 0, one = 1;
  RegSetValueExA(k, "Path", 0, REG_SZ, (const BYTE *)dir.c_str(), DWORD(dir.size()));
  RegSetValueExA(k, "Level", 0, REG_DWORD, (const BYTE *)&zero, 4);
  RegSetValueExA(k, "Enabled", 0, REG_DWORD, (const BYTE *)&one, 4);
  RegCloseKey(k);
  CKWritableKeyRing().WriteClientDataPath("C:\\tmp");
}

inline void startApp(CKMDIApp &app, bool whole = false) {
  static bool started = false;
  if (started) return;
  started = true;
  prepareApp();
  if (whole) {
    ASSERT_TRUE(app.InitInstance());
    return;
  }
  ASSERT_TRUE(app.CKStdApp::InitInstance());
  ASSERT_TRUE(app.CreateDocTemplates());
}

// One main frame with its MDI client for each test; every screen closed after.
class ConsoleTest : public ::testing::Test {
 protected:
  static CKMDIApp &app() { return *K_MDIApp(); }
  void SetUp() override {
    startApp(app());
#ifdef K_CONSOLE_SCRIPTED_SCREENS
    kscreens::reset();
#endif
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app().m_pMainWnd = main;
  }
  void TearDown() override {
    closeAll();
    app().m_pMainWnd = nullptr;
    main->DestroyWindow();
    kuser::setMessageBoxHook(nullptr);
    kuser::setWinHelpHook(nullptr);
  }
  void closeAll() {
    CDocTemplate *ts[] = {(CDocTemplate *)app().GetDocTemplateSSD(), (CDocTemplate *)app().GetDocTemplateSqlArea(),
                          (CDocTemplate *)app().GetDocTemplateSqlWindow(), (CDocTemplate *)app().GetDocTemplatePCV(),
                          (CDocTemplate *)app().GetDocTemplateIOV()};
    for (CDocTemplate *t : ts)
      for (;;) {
        POSITION pos = t->GetFirstDocPosition();
        if (!pos) break;
        t->GetNextDoc(pos)->OnCloseDocument();
      }
    CKDocTemplate::m_HistoryList.RemoveAll();
    CKDocTemplate::m_MRUDocList.RemoveAll();
    CKDocTemplate::m_CurrentHistoryListPosition = nullptr;
  }
  CInstanceOverviewDocument *overview(const char *user, const char *connect) {
    return app().GetInstanceOverviewDocument(connect, user, "pw", "alias", TRUE);
  }
  CTestMainFrame *main = nullptr;
};

}  // namespace ktest
