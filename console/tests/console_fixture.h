// The console's test application, a main frame that shows the screen of a
// document, and the event log read back.
#pragma once
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "../../zd/tests/zddbsess_pg.h"
#include "kzdio.h"
#include "zdnode.h"
#include "conndoc.h"
#include "kdoctempl.h"
#include "keyring.h"
#include "kframes.h"
#include "kmdiapp.h"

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

// Registers the gauge controls of the bars and the screens in the machine folder.
inline void registerControls() {
  pid_t pid = fork();
  if (pid == 0) {
    std::string prog = std::string(K_OUT_DIR) + "/regsvr";
    execl(prog.c_str(), prog.c_str(), "/s", "TANKLEVEL.OCX", "VUZARU.OCX", "DIVA.OCX", "DIZOZEV.OCX", "LOADSTRIP.OCX",
          "MEMGRID.OCX", "RIDAZUZE.OCX", "TRENDLINE.OCX", "VERIRA.OCX", "XYCHART.OCX", "ZARU.OCX", "ZEZIRAZA.OCX",
          static_cast<char *>(nullptr));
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
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app().m_pMainWnd = main;
  }
  void TearDown() override {
    if (!main) return;
    closeAll();
    app().m_pMainWnd = nullptr;
    main->DestroyWindow();
    kuser::setMessageBoxHook(nullptr);
    kuser::setWinHelpHook(nullptr);
  }
  void closeAll() {
    CDocTemplate *ts[] = {(CDocTemplate *)app().GetDocTemplateVirtualDialog(), (CDocTemplate *)app().GetDocTemplateSSD(), (CDocTemplate *)app().GetDocTemplateSqlArea(),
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

// The fixture's server for the screens' tests: a database of the program's
// own with the server packages (made once, kept), skipped without the
// fixture.  Each spelling of its connect string is a screen identity of its
// own: host by address or by name, port given or taken from PGPORT.
class ScreensDb {
 public:
  static ScreensDb &get(const std::string &name) {
    static ScreensDb d(name);
    return d;
  }
  bool present() const { return db_ && db_->ok(); }
  const zdtest::PgEnv &env() const { return db_->env(); }
  zdtest::PackagedDb &db() { return *db_; }
  // Spelling i (0 to 3) of the connect string.
  std::string connect(int i) const {
    const std::string &c = db_->env().connect;
    std::string rest = c.substr(c.find(':') + 1);
    std::string port = rest.substr(0, rest.find('/')), path = rest.substr(rest.find('/'));
    const char *host = i % 2 ? "localhost" : "127.0.0.1";
    return i < 2 ? host + (":" + port) + path : host + path;
  }
  // The backend id of live session i of the fixture's monitoring login, kept open for the program.
  UINT session(size_t i) {
    while (sessions_.size() <= i) {
      auto s = std::make_unique<zdtest::PsqlSession>(env(), env().user, env().password,
                                                     "k_console_" + std::to_string(sessions_.size()));
      ids_.push_back(UINT(atoi(s->query("SELECT pg_backend_pid();").c_str())));
      sessions_.push_back(std::move(s));
    }
    return ids_[i];
  }

 private:
  explicit ScreensDb(const std::string &name) {
    zdtest::PgEnv pg = zdtest::PgEnv::get();
    if (!pg.present()) return;
    db_ = std::make_unique<zdtest::PackagedDb>(pg, name);
    const std::string &c = db_->env().connect;
    setenv("PGPORT", c.substr(c.find(':') + 1, c.find('/') - c.find(':') - 1).c_str(), 1);
  }
  std::unique_ptr<zdtest::PackagedDb> db_;
  std::vector<std::unique_ptr<zdtest::PsqlSession>> sessions_;
  std::vector<UINT> ids_;
};

// While it stands, dialogs are refused their window (so no modal loop
// waits) and their captions noted.
class DialogCatcher {
 public:
  DialogCatcher() {
    captions().clear();
    hook_ = ::SetWindowsHookExA(WH_CBT, &DialogCatcher::cbt, nullptr, ::GetCurrentThreadId());
  }
  ~DialogCatcher() { ::UnhookWindowsHookEx(hook_); }
  DialogCatcher(const DialogCatcher &) = delete;
  DialogCatcher &operator=(const DialogCatcher &) = delete;
  static std::vector<std::string> &captions() {
    static std::vector<std::string> c;
    return c;
  }

 private:
  static LRESULT CALLBACK cbt(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA *cs = reinterpret_cast<CBT_CREATEWNDA *>(l)->lpcs;
      if (cs->lpszClass && std::string(cs->lpszClass) == "#32770" && !(cs->style & WS_CHILD)) {
        captions().push_back(cs->lpszName ? cs->lpszName : "");
        return 1;
      }
    }
    return ::CallNextHookEx(nullptr, code, w, l);
  }
  HHOOK hook_;
};

// The list windows open for a folder, by their view's class name, sorted.
inline std::vector<std::string> openLists(CKMDIApp &app, CDocumentFolder *folder) {
  std::vector<std::string> out;
  CDocTemplate *t = (CDocTemplate *)app.GetDocTemplateVirtualDialog();
  for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;) {
    auto *page = dynamic_cast<CDocumentPage *>(t->GetNextDoc(pos));
    if (!page || page->GetDocumentFolder() != folder) continue;
    POSITION v = page->GetFirstViewPosition();
    CView *view = v ? page->GetNextView(v) : nullptr;
    out.push_back(view ? view->GetRuntimeClass()->m_lpszClassName : "");
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ktest
