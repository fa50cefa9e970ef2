// What the instance overview screens' tests share: a machine folder with
// the event log, the application (Oracle run-time path, list windows through
// a real list-window template, activations recorded), an offscreen main
// frame, message boxes answered and kept, and a database of the test
// program's own on the fixture's server with the packages installed and
// the monitoring role granted.
#pragma once
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "../../../zd/tests/zddbsess_pg.h"
#include "dbwatch.h"
#include "dlgtempl.h"
#include "keyring.h"
#include "kgaugefixture.h"
#include "kframes.h"
#include "kpath.h"
#include "kregkeys.h"
#include "kstdapp.h"
#include "kuser.h"
#include "kzdfetch.h"
#include "zddb.h"
#include "kzdio.h"
#include "zdnode.h"

namespace dbwtest {

// Every screen the code under test asked the application to activate.
struct Activation {
  CObject *what;
  CString runtimeClass;
};

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("K") {}
  CVirtualDialogDocTemplate *m_pListTemplate = nullptr;
  std::vector<Activation> m_activations;

  CString GetOraclePath() const override { return "SQLLIB18.DLL"; }
  CDocumentPage *CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass, CRuntimeClass *docClass,
                                     UINT id, CRuntimeClass *frameClass, BOOL visible) override {
    lastListRequest = {folder, viewClass, docClass, id, frameClass, visible};
    ++listRequests;
    return m_pListTemplate ? m_pListTemplate->CreateVirtualDialog(folder, viewClass, docClass, id, frameClass, visible)
                           : nullptr;
  }
  BOOL ActivateDocument(CConnectionDocument *doc, BOOL) override {
    m_activations.push_back({doc, doc ? doc->GetRuntimeClass()->m_lpszClassName : ""});
    return doc != nullptr;
  }
  BOOL ActivateDocument(CDocumentActivator *activator, BOOL) override {
    m_activations.push_back({activator, activator ? activator->GetRuntimeClass()->m_lpszClassName : ""});
    return TRUE;
  }
  void DropNode() {
    delete m_pNode;
    m_pNode = nullptr;
    delete m_pSink;
    m_pSink = nullptr;
  }

  struct ListRequest {
    CDocumentFolder *folder = nullptr;
    CRuntimeClass *view = nullptr, *doc = nullptr;
    UINT id = 99;
    CRuntimeClass *frame = nullptr;
    BOOL visible = FALSE;
  } lastListRequest;
  int listRequests = 0;
};

inline CTestApp &app() { return *static_cast<CTestApp *>(K_AfxGetApp()); }

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  std::vector<CConnectionDocument *> m_refreshed;
  void SetTopDialogBar(CControlBar *) override {}
  void OnSetReplayMode(BOOL) override {}
  void OnRefreshCurrentDocument(CConnectionDocument *doc) override { m_refreshed.push_back(doc); }
};

// The log of the application ("K"), read from a mark.
inline std::string logPath() { return ktest::machineDir() + "/log/K.LOG"; }
inline size_t logMark() { return ktest::readFile(logPath()).size(); }
inline std::string logSince(size_t mark) {
  std::string t = ktest::readFile(logPath());
  return mark < t.size() ? t.substr(mark) : "";
}
inline bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
inline int countOf(const std::string &text, const std::string &part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The application started once: event log at every level, a Client Data
// Path, the console node, the list-window template.
inline void startApp(const char *clientDataPath = nullptr) {
  static bool started = false;
  if (started) return;
  started = true;
  std::string dir = ktest::machineDir() + "/log";
  std::filesystem::create_directories(dir);
  HKEY k = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                  nullptr);
  DWORD zero = 0, one = 1;
  RegSetValueExA(k, "Path", 0, REG_SZ, (const BYTE *)dir.c_str(), DWORD(dir.size()));
  RegSetValueExA(k, "Level", 0, REG_DWORD, (const BYTE *)&zero, 4);
  RegSetValueExA(k, "Enabled", 0, REG_DWORD, (const BYTE *)&one, 4);
  RegCloseKey(k);
  // The installation folder: the output folder, which holds ksql\KTFAIL1.sql.
  std::string home = kplat::PathResolver::current().platformPath(K_OUT_DIR);
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  RegSetValueExA(k, "ORVANE_HOME", 0, REG_SZ, (const BYTE *)home.c_str(), DWORD(home.size() + 1));
  RegCloseKey(k);
  // By default a Client Data Path of the program's own: node discovery reads every file in it.
  std::string cdp = ktest::machineDir() + "/cdp";
  if (!clientDataPath) std::filesystem::create_directories(cdp);
  CKWritableKeyRing().WriteClientDataPath(clientDataPath ? clientDataPath : ("C:" + cdp).c_str());
  ASSERT_TRUE(app().InitInstance());
  app().m_pListTemplate = new CVirtualDialogDocTemplate;
  app().AddDocTemplate(app().m_pListTemplate);
}

// What the list windows' tests set before their first window: time zone,
// locale, and the tool bar's toggle control registered.
inline void listSuiteSetUp() {
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C", 1);
  tzset();
  kgaugetest::ProgramRun r = kgaugetest::registerModules({"VUZARU.OCX"});
  ASSERT_EQ(r.code, 0) << r.err;
}

class AppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { app().DropNode(); }
};

// A message box seen by the hook.
struct Box {
  std::string text;
  UINT type;
};

// One offscreen main frame per test, boxes answered with `answer`.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startApp();
    if (HasFatalFailure()) return;
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    app().m_pMainWnd = main;
    app().m_activations.clear();
    app().listRequests = 0;
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT type) {
      boxes.push_back({text, type});
      return answer(text, type);
    });
    mark = logMark();
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    app().m_pMainWnd = nullptr;
    if (main) main->DestroyWindow();
  }
  std::string log() const { return logSince(mark); }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> t;
    for (const Box &b : boxes) t.push_back(b.text);
    return t;
  }

  CTestMainFrame *main = nullptr;
  std::vector<Box> boxes;
  std::function<int(const std::string &, UINT)> answer = [](const std::string &, UINT type) {
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  };
  size_t mark = 0;
};

// The database of one test program: made (or reused) with the packages and
// the monitoring role's grants; its name is the program's.
class ProgramDb {
 public:
  static zdtest::PackagedDb *get(const std::string &name) {
    static std::unique_ptr<zdtest::PackagedDb> db;
    if (!db && zdtest::PgEnv::get().present()) db = std::make_unique<zdtest::PackagedDb>(zdtest::PgEnv::get(), name);
    return db.get();
  }
};

// A screen test on the program's own database of the fixture's server;
// skipped without the fixture.
class PgScreenTest : public ScreenTest {
 protected:
  void openDb(const char *name) {
    pg = zdtest::PgEnv::get();
    if (!pg.present()) GTEST_SKIP() << "K_PG_CONNECT is not set (the pg fixture is not running)";
    db = ProgramDb::get(name);
    ASSERT_TRUE(db && db->ok());
    ScreenTest::SetUp();
    connect = db->env().connect;
  }
  zdtest::PgEnv pg;
  zdtest::PackagedDb *db = nullptr;
  std::string connect;
};

// Client backends of the monitoring role in a database.
inline int backends(const zdtest::PackagedDb &db) {
  std::string v = db.value("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend' AND "
                           "datname = current_database() AND usename = '" +
                           zdtest::PgEnv::get().user + "'");
  return v.empty() ? -1 : std::stoi(v);
}

// Polls up to 10 seconds for a backend count.
inline bool backendsBecome(const zdtest::PackagedDb &db, int want) {
  return zdtest::waitFor([&] { return backends(db) == want; });
}

// A key tree as text: key names, value names, types and data, in order.
inline std::string dumpKey(HKEY root, const std::string &path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
  std::string out = "[" + path + "]\n";
  for (DWORD i = 0;; ++i) {
    char name[256];
    BYTE data[2048];
    DWORD n = sizeof name, size = sizeof data, type = 0;
    if (RegEnumValueA(k, i, name, &n, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    out += std::string(name) + "=" + std::to_string(type) + ":" + std::string((const char *)data, size) + "\n";
  }
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD n = sizeof name;
    if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out += dumpKey(root, path + "\\" + name);
  }
  RegCloseKey(k);
  return out;
}
inline std::string userHive() { return dumpKey(HKEY_CURRENT_USER, "Software\\Orvane"); }
inline std::string machineHive() { return dumpKey(HKEY_LOCAL_MACHINE, "Software\\Orvane"); }
inline void deleteAlias(const char *alias) {
  ktest::deleteTree(HKEY_CURRENT_USER, (std::string("Software\\Orvane\\Aliases\\") + alias).c_str());
}

typedef std::vector<unsigned char> Bytes;

// A query that answers with its rows.
class RowsQuery : public CZdDbDataBase {
 public:
  RowsQuery(CZdDb *db, std::vector<Bytes> rows) : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_rows(rows) {}
  short run() override { return 0; }
  short next(void *row) override {
    if (m_next >= m_rows.size()) return ZD_ERR_NO_DATA;
    memcpy(row, m_rows[m_next].data(), m_rows[m_next].size());
    ++m_next;
    return 0;
  }

 private:
  std::vector<Bytes> m_rows;
  size_t m_next = 0;
};

// A container filled from hand-built rows, as one snapshot.
template <class REC, class ROW, class CONTAINER>
short fill(CONTAINER *c, CZdDb *db, const std::vector<ROW> &rows) {
  std::vector<Bytes> b;
  for (const ROW &r : rows) {
    b.emplace_back(sizeof r);
    memcpy(b.back().data(), &r, sizeof r);
  }
  return kzdFetchList(c, c->data(), db, new RowsQuery(db, b), kzdIndexKind<REC, ROW>());
}
template <class REC, class ROW, class CONTAINER>
short fill(CONTAINER *c, CZdDb *db, const ROW &row) {
  return fill<REC>(c, db, std::vector<ROW>{row});
}

// An overview document the tests create and delete themselves, with the
// refresh steps reachable.
class CTestOverview : public CInstanceOverviewDocument {
 public:
  CTestOverview() { m_bAutoDelete = FALSE; }
  using CInstanceOverviewDocument::InitContext;
  using CInstanceOverviewDocument::IsReallyConnected;
  using CInstanceOverviewDocument::RefreshContext;
  using CInstanceOverviewDocument::ResetContext;
  using CInstanceOverviewDocument::OnBroadcast;
  CContextDataManagerIOV &realtime() { return m_RealtimeManager; }
  CContextDataManagerIOV &replay() { return m_ReplayManager; }
  BOOL lastRefreshSucceeded() const { return m_bLastRefreshSucceeded; }
};

}  // namespace dbwtest
