// What the session detail tests share: the instance screens' fixture, the
// gauges registered, an overview connected to the program's own database,
// and a session detail screen (document, frame, six panes) over it.
#pragma once
#include "dbwatch_fixture.h"

#include <strings.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "kcolors.h"
#include "sesswatch.h"
#include "swlists.h"
#include "swpanes.h"

namespace swtest {

using dbwtest::app;
using dbwtest::CTestOverview;

inline std::string s(const CString &c) { return std::string(LPCSTR(c)); }

inline void suiteSetUp() {
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C", 1);
  tzset();
  kgaugetest::ProgramRun r = kgaugetest::registerModules({"MEMGRID.OCX", "ZEZIRAZA.OCX", "DIZOZEV.OCX", "VUZARU.OCX"});
  ASSERT_EQ(r.code, 0) << r.err;
  static CKColors colors;
  CClientDC dc(nullptr);
  colors.InitPalette("", &dc);
}

// A session detail document the tests reach into.
class CTestDetail : public CSessionDetailDocument {
 public:
  CTestDetail() { m_bAutoDelete = FALSE; }
  using CSessionDetailDocument::RefreshContext;
  BOOL lastRefresh() const { return m_bLastRefresh; }
  void setId(UINT id) { m_nSID = id; }
};

// The list-window document, reachable.
class CTestListDoc : public CKDVISDDocument {
 public:
  CTestListDoc() { m_bAutoDelete = FALSE; }
};

// One screen: the document as a page of the overview, a frame with the
// splitter and its panes.
struct Screen {
  CTestDetail *doc = nullptr;
  CFrameWnd *frame = nullptr;
  CSessionDetailSplitterWnd *splitter = nullptr;

  Screen(CInstanceOverviewDocument *overview, UINT sid) {
    doc = new CTestDetail;
    doc->SetDocumentFolder(overview);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSessionDetailSplitterWnd);
    context.m_pCurrentDoc = doc;
    frame = new CFrameWnd;
    frame->Create(nullptr, "Session", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, nullptr, 0,
                  &context);
    frame->InitialUpdateFrame(doc, TRUE);
    splitter = dynamic_cast<CSessionDetailSplitterWnd *>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    setResult = doc->SetSID(sid);
    kuser::pumpMessages(20);
  }
  ~Screen() {
    // Its list windows close first.
    if (CVirtualDialogDocTemplate *t = app().m_pListTemplate) {
      std::vector<CDocument *> pages;
      for (POSITION pos = t->GetFirstDocPosition(); pos;) {
        auto *page = dynamic_cast<CDocumentPage *>(t->GetNextDoc(pos));
        if (page && page->GetDocumentFolder() == doc) pages.push_back(page);
      }
      for (CDocument *page : pages) page->OnCloseDocument();
    }
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    doc->OnCloseDocument();
    delete doc;
  }
  BOOL setResult = FALSE;

  template <class T>
  T *pane(int col, int row) {
    CFixedPaneSplitterWnd *column[] = {&splitter->m_wndSplitter1, &splitter->m_wndSplitter2, &splitter->m_wndSplitter3};
    return dynamic_cast<T *>(column[col]->GetPane(row, 0));
  }
  CSessionStatusView *status() { return pane<CSessionStatusView>(0, 0); }
  CSessionActivityView *activity() { return pane<CSessionActivityView>(0, 1); }
  CSessionInfoView *info() { return pane<CSessionInfoView>(1, 0); }
  CSessionMemoryView *memory() { return pane<CSessionMemoryView>(1, 1); }
  CSqlNetView *sqlnet() { return pane<CSqlNetView>(2, 0); }
  CContentionView *contention() { return pane<CContentionView>(2, 1); }

  // The text a control of a pane shows (a list box: its first line).
  static std::string text(CWnd *pane, int id) {
    CWnd *c = pane ? pane->GetDlgItem(id) : nullptr;
    if (!c) return "<no control>";
    char cls[32] = "";
    ::GetClassNameA(c->m_hWnd, cls, sizeof cls);
    if (strcasecmp(cls, "ListBox") == 0) {
      if (c->SendMessage(LB_GETCOUNT) <= 0) return "";
      char line[1024] = "";
      c->SendMessage(LB_GETTEXT, 0, LPARAM(line));
      return line;
    }
    CString t;
    c->GetWindowText(t);
    return s(t);
  }
  // Every pane redrawn from the document (as a delta switch does).
  void redraw() { doc->UpdateAllViews(nullptr, 0, nullptr); }
};

// A database session of its own, killed at the end.
class PsqlChild {
 public:
  PsqlChild(const zdtest::PgEnv &env, const std::string &appName, const std::string &sql, const std::string &user = "",
            const std::string &password = "") {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("PGAPPNAME", appName.c_str(), 1);
      setenv("PGPASSWORD", (password.empty() ? env.password : password).c_str(), 1);
      execlp("psql", "psql", "-q", "-X", env.conninfo(user.empty() ? env.user : user).c_str(), "-c", sql.c_str(),
             (char *)nullptr);
      _exit(127);
    }
  }
  ~PsqlChild() { stop(); }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

// The backend id of a session by its application name (0 while it is not there).
inline int backendOf(const zdtest::PackagedDb &db, const std::string &appName) {
  std::string v = db.value("SELECT pid FROM pg_stat_activity WHERE application_name = '" + appName + "' LIMIT 1");
  return v.empty() ? 0 : std::stoi(v);
}

// A test on the program's own database with a connected overview.
class SessionPgTest : public dbwtest::PgScreenTest {
 protected:
  void connectOverview(const char *dbName) {
    openDb(dbName);
    if (IsSkipped() || HasFatalFailure()) return;
    overview = new CTestOverview;
    ASSERT_TRUE(overview->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
  }
  void TearDown() override {
    if (CVirtualDialogDocTemplate *t = app().m_pListTemplate)
      for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition())
        t->GetNextDoc(pos)->OnCloseDocument();
    delete overview;
    overview = nullptr;
    if (main) ScreenTest::TearDown();
  }
  CTestOverview *overview = nullptr;
};

}  // namespace swtest
