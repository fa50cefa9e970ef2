// The console's screens with the real screen libraries on the fixture's
// server: screen keys and their creation, connect failures, the history and
// MRU list, the order of screens, activators, the child frames' commands and
// geometry.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "dbwatch.h"
#include "hostview.h"
#include "kchild.h"
#include "kcolors.h"
#include "kconsres.h"
#include "keyring.h"
#include "kuser.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdcomms.h"

using namespace ktest;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// An overview and a PC viewer that the test can take off line: a real one
// counts as connected whenever it holds its connect string and user (an
// overview) or its context (a PC viewer), which no server fault takes away.
// Then a PC viewer that cannot choose its PC.
template <class Base>
class COffline : public Base {
 public:
  BOOL offline = FALSE;
  BOOL IsConnected() override { return offline ? FALSE : Base::IsConnected(); }
};
class COfflineOverview : public COffline<CInstanceOverviewDocument> {
  DECLARE_DYNCREATE(COfflineOverview)
};
IMPLEMENT_DYNCREATE(COfflineOverview, CInstanceOverviewDocument)
class COfflinePcViewer : public COffline<CPcViewerDocument> {
  DECLARE_DYNCREATE(COfflinePcViewer)
};
IMPLEMENT_DYNCREATE(COfflinePcViewer, CPcViewerDocument)

class CUnreachablePcViewer : public CPcViewerDocument {
  DECLARE_DYNCREATE(CUnreachablePcViewer)
 public:
  BOOL ChoosePC(tagZDNODEID &) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CUnreachablePcViewer, CPcViewerDocument)

// A session detail screen the test puts in replay (a real one never replays).
class CReplayingDetail : public CSessionDetailDocument {
  DECLARE_DYNCREATE(CReplayingDetail)
 public:
  BOOL replaying = FALSE;
  BOOL IsInReplayMode() override { return replaying || CSessionDetailDocument::IsInReplayMode(); }
};
IMPLEMENT_DYNCREATE(CReplayingDetail, CSessionDetailDocument)

// An Oracle instance document of no kind of its own (its class is the base's).
class COracleDoc : public COracleInstanceDocument {
 public:
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
};

namespace {

CConsoleTestApp theApp;

CKZdNodeID nodeOf(const char *ip, USHORT port) {
  tagZDNODEID id{};
  id.ipAddress = CZdNodeInfo::ipAddress(ip);
  id.port = port;
  return CKZdNodeID(id);
}

int countDocs(CDocTemplate *t) {
  int n = 0;
  for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos)) ++n;
  return n;
}

class CHintView : public CView {
 public:
  std::vector<LPARAM> hints;
  void OnDraw(CDC *) override {}
  void OnUpdate(CView *, LPARAM hint, CObject *) override { hints.push_back(hint); }
};

// Records what a command's update handlers set.
class CStateUI : public CCmdUI {
 public:
  int enabled = -1, checked = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  void SetCheck(int check) override { checked = check; }
};

CStateUI updateOf(CCmdTarget *target, UINT id) {
  CStateUI ui;
  ui.m_nID = id;
  ui.DoUpdate(target, TRUE);
  return ui;
}

CKMDIChildFrame *frameOf(CConnectionDocument *doc) {
  return dynamic_cast<CKMDIChildFrame *>(doc->GetFrameFromTemplate(FALSE, FALSE));
}

// While it stands, the template makes its documents of another class.
class MadeAs {
 public:
  MadeAs(CDocTemplate *t, CRuntimeClass *c) : t_(t), saved_(Access::of(t)) { Access::of(t) = c; }
  ~MadeAs() { Access::of(t_) = saved_; }

 private:
  struct Access : CDocTemplate {
    static CRuntimeClass *&of(CDocTemplate *t) { return static_cast<Access *>(t)->m_pDocClass; }
  };
  CDocTemplate *t_;
  CRuntimeClass *saved_;
};

std::string upper(std::string s) {
  for (char &c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

// The console's screens on the program's database; message boxes answered OK and kept.
class ScreensTest : public ConsoleTest {
 protected:
  static void SetUpTestSuite() { registerControls(); }
  void SetUp() override {
    if (!zdtest::PgEnv::get().present()) GTEST_SKIP() << "K_PG_CONNECT is not set (the pg fixture is not running)";
    ASSERT_TRUE(db().present());
    // The SQL area's stored threshold: its first query asks nothing.
    CKWritableKeyRing().WriteExecutions(1);
    ConsoleTest::SetUp();
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  static ScreensDb &db() { return ScreensDb::get("k_console_screens"); }
  static std::string connect(int i) { return db().connect(i); }
  static std::string user() { return db().env().user; }
  static std::string password() { return db().env().password; }
  // An overview of spelling i of the database's connect string.
  CInstanceOverviewDocument *overview(int i) {
    return app().GetInstanceOverviewDocument(connect(i).c_str(), user().c_str(), password().c_str(), "", TRUE);
  }
  // An overview the test can take off line.
  COfflineOverview *offline(int i) {
    MadeAs as(app().GetDocTemplateIOV(), RUNTIME_CLASS(COfflineOverview));
    return dynamic_cast<COfflineOverview *>(overview(i));
  }
  std::vector<std::string> boxes;
};

}  // namespace

////////////////////////////////////////////////////////////////////////////
// Keys

TEST_F(ScreensTest, KeysGiveOneScreenPerIdentity) {
  CInstanceOverviewDocument *a = overview(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(app().GetInstanceOverviewDocument(connect(0).c_str(), upper(user()).c_str(), "", "", TRUE), a);
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 1);
  EXPECT_NE(overview(1), a);
  EXPECT_EQ(app().GetInstanceOverviewDocument(connect(2).c_str(), user().c_str(), "", "", FALSE), nullptr);
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 2);

  // The PC viewer by address text never creates one; by node identity it does.
  size_t mark = logMark();
  EXPECT_EQ(app().GetPCViewerDocument("10.1.2.3", 7000, TRUE), nullptr);
  EXPECT_TRUE(has(logSince(mark), "CPcViewerDocTemplate Autocreate not implemented yet!"));
  EXPECT_EQ(countDocs(app().GetDocTemplatePCV()), 0);
  CKZdNodeID node = nodeOf("10.1.2.3", 7000);
  CPcViewerDocument *pc = app().GetPCViewerDocument(&node, TRUE);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(app().GetPCViewerDocument("10.1.2.3", 7000, TRUE), pc);
  EXPECT_EQ(app().GetPCViewerDocument(&node, TRUE), pc);
  EXPECT_EQ(app().GetPCViewerDocument("10.1.2.3", 7001, FALSE), nullptr);
  EXPECT_EQ(app().GetPCViewerDocument(static_cast<CKZdNodeID *>(nullptr), TRUE), nullptr);

  // Session 0 or no folder is refused before anything is made (a session
  // that cannot be set up would leave its screen open).
  EXPECT_EQ(app().GetSessionDetailDocument(0, a, TRUE), nullptr);
  EXPECT_EQ(app().GetSessionDetailDocument(5, static_cast<CInstanceOverviewDocument *>(nullptr), TRUE), nullptr);
  EXPECT_EQ(countDocs(app().GetDocTemplateSSD()), 0);
  UINT sid = db().session(0);
  CSessionDetailDocument *s5 = app().GetSessionDetailDocument(sid, a, TRUE);
  ASSERT_NE(s5, nullptr);
  EXPECT_EQ(s5->GetDocumentFolder(), a);
  EXPECT_EQ(app().GetSessionDetailDocument(sid, connect(0).c_str(), upper(user()).c_str(), "", "", FALSE), s5);
  CSessionDetailDocument *s6 = app().GetSessionDetailDocument(db().session(1), a, TRUE);
  ASSERT_NE(s6, nullptr);
  EXPECT_NE(s6, s5);
  CSqlAreaDocument *area = app().GetSqlAreaDocument(a, TRUE);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(app().GetSqlAreaDocument(connect(0).c_str(), upper(user()).c_str(), "", "", FALSE), area);
  // Its first query ran with the stored threshold.
  EXPECT_EQ(area->m_nExecutions, 1);
  EXPECT_NE(area->GetDataSQA(), nullptr);
  // The PC viewer finds no agent at its address; nothing else failed.
  for (const std::string &b : boxes) EXPECT_EQ(b.rfind("Failed to refresh HostLens screen.", 0), 0u) << b;
}

TEST_F(ScreensTest, SqlWindowLookupSetsTheStatement) {
  CInstanceOverviewDocument *a = overview(0);
  ASSERT_NE(a, nullptr);
  CSqlWindowDocument *w = app().GetSqlWindowDocument(a, "select 1", "SYS", "ADDR1", 42.0, TRUE);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(countDocs(app().GetDocTemplateSqlWindow()), 1);
  EXPECT_EQ(w->GetSqlStatement(), "select 1");
  EXPECT_STREQ(w->GetExplainAsUser(), "SYS");
  EXPECT_STREQ(w->GetSqlAddr(), "ADDR1");
  EXPECT_EQ(w->GetSqlHashValue(), 42.0);
  // The window's own pane is registered; its lower pane shows the execution.
  CSqlWindowSplitterWnd *pane = w->GetRegisteredSqlWindowSplitter();
  ASSERT_NE(pane, nullptr);
  auto lower = [&] {
    CWnd *p = pane->GetPane(1, 0);
    return std::string(p ? p->GetRuntimeClass()->m_lpszClassName : "");
  };
  ASSERT_TRUE(pane->ShowExecuteSqlPane());
  EXPECT_EQ(lower(), "CExecuteSqlView");

  // On the open window: the explain pane, then the new statement and hint 10.
  CHintView view;
  w->AddView(&view);
  EXPECT_EQ(app().GetSqlWindowDocument(connect(0).c_str(), upper(user()).c_str(), "", "", "select 2",
                                       upper(user()).c_str(), "ADDR2", 7.5, TRUE),
            w);
  w->RemoveView(&view);
  EXPECT_EQ(lower(), "CExplainPlanSplitterWnd");
  EXPECT_EQ(w->GetSqlStatement(), "select 2");
  EXPECT_EQ(std::string(w->GetExplainAsUser()), upper(user()));
  EXPECT_STREQ(w->GetSqlAddr(), "ADDR2");
  EXPECT_EQ(w->GetSqlHashValue(), 7.5);
  EXPECT_EQ(view.hints, std::vector<LPARAM>{10});
  EXPECT_EQ(countDocs(app().GetDocTemplateSqlWindow()), 1);
}

////////////////////////////////////////////////////////////////////////////
// Connect failures

TEST_F(ScreensTest, AFailedOverviewClosesAndBringsTheLatestOtherFolderForward) {
  CInstanceOverviewDocument *o1 = overview(0);
  CInstanceOverviewDocument *o2 = overview(1);
  ASSERT_NE(o1, nullptr);
  ASSERT_NE(o2, nullptr);
  app().ActivateDocument(o1, TRUE);
  app().ActivateDocument(o2, TRUE);
  // No user ID: the overview cannot choose its instance.
  auto failing = [&] {
    return app().GetInstanceOverviewDocument(connect(2).c_str(), "", password().c_str(), "", TRUE);
  };
  size_t mark = logMark();
  main->m_activated.clear();
  EXPECT_EQ(failing(), nullptr);
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "CKMDIApp::OnActionServerConnect failed to Connect Document to instance."));
  EXPECT_TRUE(has(log, "CInstanceOverviewDocument Autocreate Failed!"));
  ASSERT_FALSE(main->m_activated.empty());
  EXPECT_EQ(main->m_activated.back(), o2);
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 2);

  o1->OnCloseDocument();
  o2->OnCloseDocument();
  main->m_activated.clear();
  EXPECT_EQ(failing(), nullptr);
  ASSERT_FALSE(main->m_activated.empty());
  EXPECT_EQ(main->m_activated.back(), nullptr);  // the no-screen state
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 0);
}

TEST_F(ScreensTest, FailedPcViewerClosesAndFailedSessionDetailStaysOpenOutsideTheMap) {
  size_t mark = logMark();
  CKZdNodeID node = nodeOf("10.0.0.9", 7000);
  {
    MadeAs as(app().GetDocTemplatePCV(), RUNTIME_CLASS(CUnreachablePcViewer));
    EXPECT_EQ(app().GetPCViewerDocument(&node, TRUE), nullptr);
  }
  EXPECT_TRUE(has(logSince(mark), "CPcViewerDocTemplate::ConnectDocumentToNode failed to Connect Document to instance."));
  EXPECT_EQ(countDocs(app().GetDocTemplatePCV()), 0);

  // A session the server does not have: its fetch answers no data.
  const UINT gone = 2000000000u;
  ASSERT_EQ(db().db().value("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(gone)), "0");
  CInstanceOverviewDocument *o = overview(0);
  ASSERT_NE(o, nullptr);
  app().ActivateDocument(o, TRUE);
  mark = logMark();
  EXPECT_EQ(app().GetSessionDetailDocument(gone, o, TRUE), nullptr);
  EXPECT_TRUE(has(logSince(mark), "CSessionDetailDocTemplate::ConnectDocumentToSession failed to Connect Document."));
  ASSERT_EQ(countDocs(app().GetDocTemplateSSD()), 1);
  POSITION pos = app().GetFirstSessionDetailDocPosition(o);
  CSessionDetailDocument *page = app().GetNextSessionDetailDocument(o, pos);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetDocumentFolder(), o);
  EXPECT_EQ(app().GetSessionDetailDocument(gone, o, FALSE), nullptr);

  // Session Detail from the overview still finds it.
  main->m_activated.clear();
  frameOf(o)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_SESSION_DETAIL);
  ASSERT_FALSE(main->m_activated.empty());
  EXPECT_EQ(main->m_activated.back(), page);
}

////////////////////////////////////////////////////////////////////////////
// History and MRU list

namespace {
std::map<const void *, char> g_names;
std::string history() {
  std::string out;
  for (POSITION pos = CKDocTemplate::GetHistoryListHeadPosition(); pos;) {
    bool current = pos == CKDocTemplate::GetCurrentHistoryListPosition();
    out += g_names[CKDocTemplate::GetHistoryListNextDocument(pos)];
    if (current) out += '*';
  }
  return out;
}
std::string mru() {
  std::string out;
  for (POSITION pos = CKDocTemplate::m_MRUDocList.GetHeadPosition(); pos;)
    out += g_names[CKDocTemplate::m_MRUDocList.GetNext(pos)];
  return out;
}
POSITION positionOf(char name) {
  for (POSITION pos = CKDocTemplate::GetHistoryListHeadPosition(); pos;) {
    POSITION at = pos;
    if (g_names[CKDocTemplate::GetHistoryListNextDocument(pos)] == name) return at;
  }
  return nullptr;
}
}  // namespace

TEST_F(ScreensTest, HistoryAndMruOverScriptedActivations) {
  std::map<char, CConnectionDocument *> docs;
  docs['A'] = overview(0);
  docs['B'] = overview(1);
  docs['C'] = overview(2);
  COfflineOverview *d = offline(3);
  ASSERT_NE(d, nullptr);
  d->offline = TRUE;
  docs['D'] = d;
  CKZdNodeID node = nodeOf("10.0.0.5", 7000);
  docs['P'] = app().GetPCViewerDocument(&node, TRUE);
  docs['S'] = app().GetSessionDetailDocument(db().session(0), static_cast<CInstanceOverviewDocument *>(docs['A']), TRUE);
  for (auto &[name, doc] : docs) {
    ASSERT_NE(doc, nullptr) << name;
    g_names[doc] = name;
  }

  struct Step {
    const char *op;  // "+X" activate with history, "=X" without, "-X" close, "@X" make current
    const char *history;
    const char *mru;
  };
  const Step steps[] = {
      {"+A", "A*", "A"},         {"+B", "AB*", "BA"},     {"+C", "ABC*", "CBA"},
      {"@B", "AB*C", "CBA"},     {"+A", "BA*C", "ACB"},   {"+D", "BA*C", "DACB"},  // D is not connected
      {"+S", "BAS*C", "DACB"},   {"=C", "BAS*C", "CDAB"}, {"+P", "BASP*C", "PCDAB"},
      {"-S", "BAP*C", "PCDAB"},  {"-P", "BA*C", "CDAB"},  {"-A", "B*C", "CDB"},  // A's page S went before
      {"@B", "B*C", "CDB"},      {"-B", "C", "CD"},       {"-C", "", "D"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.op);
    CConnectionDocument *doc = docs[s.op[1]];
    switch (s.op[0]) {
      case '+': EXPECT_TRUE(app().ActivateDocument(doc, TRUE)); break;
      case '=': EXPECT_TRUE(app().ActivateDocument(doc, FALSE)); break;
      case '-': doc->OnCloseDocument(); break;
      case '@': EXPECT_TRUE(CKDocTemplate::SetCurrentHistoryListPosition(positionOf(s.op[1]))); break;
    }
    EXPECT_EQ(history(), s.history);
    EXPECT_EQ(mru(), s.mru);
  }
  EXPECT_EQ(main->m_activated.back(), docs['P']);
}

TEST_F(ScreensTest, HistoryGuardsAndTheLastTemplatesWarnings) {
  size_t mark = logMark();
  EXPECT_TRUE(CKDocTemplate::SetCurrentHistoryListPosition(nullptr));  // empty list: NULL is right
  CPtrList other;
  POSITION foreign = other.AddTail(static_cast<void *>(nullptr));
  EXPECT_FALSE(CKDocTemplate::SetCurrentHistoryListPosition(foreign));
  POSITION none = nullptr;
  EXPECT_EQ(CKDocTemplate::GetHistoryListNextDocument(foreign), nullptr);
  EXPECT_EQ(CKDocTemplate::GetHistoryListPrevDocument(none), nullptr);
  EXPECT_EQ(CKDocTemplate::RemoveDocFromHistoryList(nullptr), 0);
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "Attempt to set m_CurrentHistoryListPosition for empty History List!"));
  EXPECT_TRUE(has(log, "Attempt to call CKDocTemplate::GetHistoryListNextDocument with empty History List!"));
  EXPECT_TRUE(has(log, "NULL rPos invalid in CKDocTemplate::GetHistoryListPrevDocument!"));
  EXPECT_TRUE(has(log, "NULL pDocRemove CKDocTemplate::RemoveDocFromHistoryList!"));

  CInstanceOverviewDocument *a = overview(0);
  ASSERT_NE(a, nullptr);
  app().ActivateDocument(a, TRUE);
  mark = logMark();
  EXPECT_FALSE(CKDocTemplate::SetCurrentHistoryListPosition(nullptr));
  EXPECT_FALSE(CKDocTemplate::SetCurrentHistoryListPosition(foreign));
  EXPECT_EQ(CKDocTemplate::GetHistoryListDocumentAt(nullptr), nullptr);
  EXPECT_NE(CKDocTemplate::GetCurrentHistoryListPosition(), nullptr);
  log = logSince(mark);
  EXPECT_TRUE(has(log, "Attempt to set m_CurrentHistoryListPosition NULL for non-empty History List!"));
  EXPECT_TRUE(has(log, "Attempt to set m_CurrentHistoryListPosition to invalid POSITION!"));
  EXPECT_TRUE(has(log, "NULL rPos invalid in CKDocTemplate::GetHistoryListDocumentAt!"));

  // The last template to go warns about lists that are not empty.
  int live = CKDocTemplate::m_nInstanceCount;
  CKDocTemplate::m_nInstanceCount = 0;
  mark = logMark();
  delete new CSqlAreaDocTemplate;
  CKDocTemplate::m_nInstanceCount = live;
  log = logSince(mark);
  EXPECT_TRUE(has(log, "Deleting Last CKDocTemplate with History List Not Empty!"));
  EXPECT_TRUE(has(log, "Deleting Last CKDocTemplate with MRU Doc List Not Empty!"));

  // An invalid MRU entry stops the walk.
  mark = logMark();
  CKDocTemplate::AddDocToMRUList(nullptr);
  EXPECT_TRUE(has(logSince(mark), "Attempt to Add NULL or Invalid Document to MRU List!"));
}

////////////////////////////////////////////////////////////////////////////
// Order of screens

TEST_F(ScreensTest, SortLexicalOverTheSevenClasses) {
  std::map<std::string, CConnectionDocument *> d;
  const std::pair<const char *, CRuntimeClass *> kinds[] = {
      {"SSD", RUNTIME_CLASS(CSessionDetailDocument)}, {"SQLA", RUNTIME_CLASS(CSqlAreaDocument)},
      {"SQLW", RUNTIME_CLASS(CSqlWindowDocument)},   {"PCC", RUNTIME_CLASS(CPcConnectionDocument)},
      {"PCV", RUNTIME_CLASS(CPcViewerDocument)},     {"PAGE", RUNTIME_CLASS(CInstanceOverviewDocumentPage)}};
  for (auto &[name, rt] : kinds) d[name] = static_cast<CConnectionDocument *>(rt->CreateObject());
  d["ORA"] = new COracleDoc;
  // Overviews sort by their connect strings: "127.0.0.1:..." before "localhost:...".
  CInstanceOverviewDocument *iov = overview(0), *iov2 = overview(1);
  ASSERT_NE(iov, nullptr);
  ASSERT_NE(iov2, nullptr);
  ASSERT_LT(iov->GetConnectString(), iov2->GetConnectString());

  struct Row {
    const char *a, *b;
    int sign;
    const char *warning;  // expected in the log, or ""
  };
  const Row rows[] = {
      {"SSD", "IOV", 1, ""},    {"IOV", "SSD", -1, ""},   {"PCV", "SQLA", 1, ""},  {"SQLA", "PCV", -1, ""},
      {"IOV", "IOV2", -1, ""},  {"IOV2", "IOV", 1, ""},   {"SQLW", "SQLA", 1, ""}, {"SQLA", "SQLW", -1, ""},
      {"SSD", "SQLW", -1, ""},  {"PCC", "PCV", 1, ""},    {"PCV", "PCC", -1, ""},  {"ORA", "PCC", -1, ""},
      {"PCC", "ORA", 1, ""},
      {"ORA", "SQLW", 0, "KDocTemplate::SortLexical, Cannot resolve sort order, internal Error."},
      {"PAGE", "IOV", 0, "unrecognized RuntimeClass pRT1 \"CInstanceOverviewDocumentPage\""},
      {"IOV", "PAGE", 0, "unrecognized RuntimeClass pRT2 \"CInstanceOverviewDocumentPage\""},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.a) + " " + r.b);
    size_t mark = logMark();
    auto doc = [&](const std::string &n) -> CConnectionDocument & {
      return n == "IOV" ? *iov : n == "IOV2" ? *iov2 : *d[n];
    };
    int got = app().SortLexical(doc(r.a), doc(r.b));
    EXPECT_EQ((got > 0) - (got < 0), r.sign);
    if (*r.warning) {
      EXPECT_TRUE(has(logSince(mark), r.warning));
    }
  }
  size_t mark = logMark();
  app().SortLexical(*iov, *iov);
  EXPECT_TRUE(has(logSince(mark), "compared an object to itself, Cannot resolve sort order."));
  EXPECT_TRUE(app().CompareDocuments(*iov, *iov));
  EXPECT_FALSE(app().CompareDocuments(*iov, *iov2));
  for (auto &[name, doc] : d) delete doc;
}

////////////////////////////////////////////////////////////////////////////
// Activators

TEST_F(ScreensTest, ActivatorsReachTheirLookupsWithAutoCreate) {
  // A session detail of an instance without an overview opens the overview first.
  UINT sid = db().session(0);
  CSessionDetailActivator detail(sid, connect(2).c_str(), user().c_str(), password().c_str(), "");
  EXPECT_TRUE(app().ActivateDocument(&detail, TRUE));
  CInstanceOverviewDocument *o = app().GetInstanceOverviewDocument(connect(2).c_str(), user().c_str(), "", "", FALSE);
  ASSERT_NE(o, nullptr);
  CSessionDetailDocument *page = app().GetSessionDetailDocument(sid, connect(2).c_str(), upper(user()).c_str(), "", "",
                                                                FALSE);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetDocumentFolder(), o);
  EXPECT_EQ(main->m_activated.back(), page);

  CInstanceOverviewActivator iov(connect(2).c_str(), upper(user()).c_str(), "", "");
  EXPECT_TRUE(app().ActivateDocument(&iov, TRUE));
  EXPECT_EQ(main->m_activated.back(), o);
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 1);

  CSqlAreaActivator area(connect(2).c_str(), user().c_str(), "", "");
  EXPECT_TRUE(app().ActivateDocument(&area, TRUE));
  CSqlAreaDocument *qa = app().GetSqlAreaDocument(o, FALSE);
  ASSERT_NE(qa, nullptr);
  EXPECT_EQ(main->m_activated.back(), qa);
  EXPECT_NE(qa->GetDataSQA(), nullptr);  // its first query ran
  CSqlWindowActivator window(connect(2).c_str(), user().c_str(), "", "", "select 3", "SYS", "A3", 3.0);
  EXPECT_TRUE(app().ActivateDocument(&window, TRUE));
  POSITION pos = app().GetFirstSqlWindowDocPosition();
  CSqlWindowDocument *w = app().GetNextSqlWindowDocument(pos);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetSqlStatement(), "select 3");

  CKZdNodeID node = nodeOf("10.0.0.7", 7100);
  CZdNodeActivator zd(node);
  EXPECT_TRUE(app().ActivateDocument(&zd, TRUE));
  CPcViewerDocument *pc = app().GetPCViewerDocument("10.0.0.7", 7100, FALSE);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(main->m_activated.back(), pc);
  CIpNodeActivator ip("10.0.0.7", 7100);
  EXPECT_TRUE(app().ActivateDocument(&ip, TRUE));
  CIpNodeActivator unknown("10.0.0.8", 7100);
  EXPECT_FALSE(app().ActivateDocument(&unknown, TRUE));
  CDocumentActivator other;
  EXPECT_FALSE(app().ActivateDocument(&other, TRUE));
  EXPECT_FALSE(app().ActivateDocument(static_cast<CConnectionDocument *>(nullptr), TRUE));

  EXPECT_EQ(app().SendDocumentCmdMsg(nullptr, ID_VIEW_REFRESH_NOW, CN_COMMAND, nullptr, nullptr, TRUE), -1);
}

////////////////////////////////////////////////////////////////////////////
// Child frames

TEST_F(ScreensTest, EnableAndCheckMatrix) {
  COfflineOverview *o = offline(0);
  ASSERT_NE(o, nullptr);
  CReplayingDetail *s = nullptr;
  {
    MadeAs as(app().GetDocTemplateSSD(), RUNTIME_CLASS(CReplayingDetail));
    s = dynamic_cast<CReplayingDetail *>(app().GetSessionDetailDocument(db().session(0), o, TRUE));
  }
  ASSERT_NE(s, nullptr);
  CSqlAreaDocument *qa = app().GetSqlAreaDocument(o, TRUE);
  CSqlWindowDocument *qw = app().GetSqlWindowDocument(o, "", "", "", 0, TRUE);
  CKZdNodeID node = nodeOf("10.0.0.3", 7000);
  COfflinePcViewer *pc = nullptr;
  {
    MadeAs as(app().GetDocTemplatePCV(), RUNTIME_CLASS(COfflinePcViewer));
    pc = dynamic_cast<COfflinePcViewer *>(app().GetPCViewerDocument(&node, TRUE));
  }
  ASSERT_NE(pc, nullptr);
  std::map<std::string, CConnectionDocument *> docs{{"IOV", o}, {"SSD", s}, {"SQLA", qa}, {"SQLW", qw}, {"PCV", pc}};
  for (auto &[name, doc] : docs) ASSERT_NE(doc, nullptr) << name;
  o->SetCurrentTrendType(3);
  // Replaying: the screen in replay over the collector's empty history.
  auto replay = [&](CConnectionDocument *doc, BOOL on) {
    if (doc == s)
      s->replaying = on;
    else if (doc->IsInReplayMode() != on)
      doc->OnReplayMode();
    ASSERT_EQ(doc->IsInReplayMode(), on);
  };

  struct Row {
    const char *frame;
    BOOL connected, replaying;
    UINT id;
    int enabled, checked;  // -1: not set
  };
  const Row rows[] = {
      {"IOV", TRUE, FALSE, ID_SERVER_SESSION_LIST, 1, -1},
      {"IOV", TRUE, FALSE, ID_SERVER_ACTIVITY_LOCKS, 1, -1},
      {"IOV", TRUE, FALSE, ID_SERVER_SESSION_WAIT, 1, -1},
      {"IOV", TRUE, FALSE, ID_ACTION_SERVER_SESSION_DETAIL, 1, -1},
      {"IOV", TRUE, FALSE, ID_LEFTBAR_BROADCAST, 1, -1},
      {"IOV", TRUE, FALSE, ID_ACTION_SERVER_INSTANCE_OVERVIEW, -1, 0},
      {"IOV", TRUE, FALSE, ID_VIEW_TT_PASTHR, -1, 0},
      {"IOV", TRUE, FALSE, ID_VIEW_TT_LAST30DAYS, -1, 1},
      {"IOV", TRUE, FALSE, ID_OPTIONS_BG_COLLECTOR, 1, -1},
      {"IOV", TRUE, TRUE, ID_SERVER_SESSION_LIST, 0, -1},
      {"IOV", TRUE, TRUE, ID_SERVER_OBJECT_DATAFILE_IO, 0, -1},
      {"IOV", TRUE, TRUE, ID_SERVER_SESSION_WAIT, 1, -1},
      {"IOV", TRUE, TRUE, ID_ACTION_SERVER_SQL_AREA, 0, -1},
      {"IOV", TRUE, TRUE, ID_ACTION_SERVER_INSTANCE_OVERVIEW, -1, 1},
      {"IOV", FALSE, FALSE, ID_SERVER_SESSION_WAIT, 0, -1},
      {"IOV", FALSE, FALSE, ID_SERVER_SESSION_HOGS, 0, -1},
      {"IOV", FALSE, FALSE, ID_OPTIONS_BG_COLLECTOR, 1, -1},
      {"IOV", TRUE, FALSE, ID_ACTIONS_ALARMS, 0, -1},
      {"IOV", TRUE, FALSE, ID_ACTIONS_NETWORK, 0, -1},
      {"SSD", TRUE, FALSE, ID_SERVER_OBJECT_DATAFILES, 0, -1},
      {"SSD", TRUE, FALSE, ID_ACTION_SERVER_SESSION_DETAIL, 0, -1},
      {"SSD", TRUE, FALSE, ID_ACTION_SERVER_SQL_AREA, 1, -1},
      {"SSD", TRUE, FALSE, ID_ACTION_SERVER_INSTANCE_OVERVIEW, 1, -1},
      {"SSD", TRUE, TRUE, ID_ACTION_SERVER_INSTANCE_OVERVIEW, 0, -1},
      {"SSD", TRUE, FALSE, ID_VIEW_TT_PASTHR, 0, -1},
      {"SQLA", TRUE, FALSE, ID_ACTION_SERVER_SQL_AREA, 0, -1},
      {"SQLA", TRUE, FALSE, ID_ACTION_SERVER_SQL_WINDOW, 1, -1},
      {"SQLW", TRUE, FALSE, ID_ACTION_SERVER_SQL_WINDOW, 0, -1},
      {"SQLW", TRUE, FALSE, ID_ACTION_SERVER_SESSION_DETAIL, 1, -1},
      {"SQLW", TRUE, FALSE, ID_OPTIONS_BG_COLLECTOR, 0, -1},
      {"PCV", TRUE, FALSE, ID_PC_ENV, 1, -1},
      {"PCV", TRUE, FALSE, ID_PC_PROC, 1, -1},
      {"PCV", TRUE, FALSE, ID_PC_MOD, 0, -1},
      {"PCV", TRUE, FALSE, ID_PC_SESSIONS, 1, -1},  // an overview is open
      {"PCV", TRUE, FALSE, ID_PC_FILE_FINDER, 1, -1},
      {"PCV", TRUE, FALSE, ID_PC_REGISTRY, 1, -1},
      {"PCV", TRUE, FALSE, ID_LEFTBAR_BROADCAST, 1, -1},
      {"PCV", TRUE, FALSE, ID_SERVER_SESSION_LIST, 0, -1},
      {"PCV", FALSE, FALSE, ID_PC_PATH, 0, -1},
      {"PCV", FALSE, FALSE, ID_PC_DB_CONNECTION, 0, -1},
      {"PCV", FALSE, FALSE, ID_PC_SESSIONS, 0, -1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.frame) + " " + std::to_string(r.id) + (r.connected ? " connected" : "") +
                 (r.replaying ? " replaying" : ""));
    CConnectionDocument *doc = docs[r.frame];
    o->offline = pc->offline = !r.connected;
    replay(doc, r.replaying);
    CStateUI ui = updateOf(frameOf(doc), r.id);
    EXPECT_EQ(ui.enabled, r.enabled);
    EXPECT_EQ(ui.checked, r.checked);
    o->offline = pc->offline = FALSE;
    replay(doc, FALSE);
  }
  // Database Sessions needs an open overview.
  o->OnCloseDocument();
  EXPECT_EQ(updateOf(frameOf(pc), ID_PC_SESSIONS).enabled, 0);
}

TEST_F(ScreensTest, ScreenCommandsSwitchScreensAndOpenLists) {
  COfflineOverview *o = offline(0);
  ASSERT_NE(o, nullptr);
  CSqlAreaDocument *qa = app().GetSqlAreaDocument(o, TRUE);
  ASSERT_NE(qa, nullptr);

  // Instance Overview from a page brings the overview forward.
  frameOf(qa)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_INSTANCE_OVERVIEW);
  EXPECT_EQ(main->m_activated.back(), o);
  // SQL Window from the overview opens it.
  frameOf(o)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_SQL_WINDOW);
  POSITION pos = app().GetFirstSqlWindowDocPosition();
  CSqlWindowDocument *qw = app().GetNextSqlWindowDocument(pos);
  ASSERT_NE(qw, nullptr);
  EXPECT_EQ(main->m_activated.back(), qw);

  // Session Detail without a session detail screen opens the session list; with one, brings it forward.
  frameOf(o)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_SESSION_DETAIL);
  EXPECT_EQ(openLists(app(), o), std::vector<std::string>{"CViewSessionList"});
  CSessionDetailDocument *s = app().GetSessionDetailDocument(db().session(0), o, TRUE);
  ASSERT_NE(s, nullptr);
  frameOf(qa)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_SESSION_DETAIL);
  EXPECT_EQ(main->m_activated.back(), s);

  // List commands run for a connected document only.
  frameOf(qa)->SendMessage(WM_COMMAND, ID_SERVER_ACTIVITY_LOCKS);
  EXPECT_EQ(openLists(app(), qa), std::vector<std::string>{"CViewLockList"});
  o->offline = TRUE;
  frameOf(o)->SendMessage(WM_COMMAND, ID_SERVER_SESSION_WAIT);
  EXPECT_EQ(openLists(app(), o), std::vector<std::string>{"CViewSessionList"});
  o->offline = FALSE;

  // Trend types and the collector settings (its dialog refused, its caption noted).
  frameOf(o)->SendMessage(WM_COMMAND, ID_VIEW_TT_LAST24HOURS);
  EXPECT_EQ(o->GetCurrentTrendType(), 5);
  {
    DialogCatcher dialogs;
    frameOf(o)->SendMessage(WM_COMMAND, ID_OPTIONS_BG_COLLECTOR);
    EXPECT_EQ(DialogCatcher::captions().size(), 1u);
  }

  CKZdNodeID node = nodeOf("10.0.0.4", 7000);
  CPcViewerDocument *pc = app().GetPCViewerDocument(&node, TRUE);
  ASSERT_NE(pc, nullptr);
  frameOf(pc)->SendMessage(WM_COMMAND, ID_PC_PATH);
  frameOf(pc)->SendMessage(WM_COMMAND, ID_PC_SESSIONS);
  EXPECT_EQ(openLists(app(), pc), (std::vector<std::string>{"CViewPathList", "CViewSessionList"}));
}

TEST_F(ScreensTest, HelpContextsAndTheContentsWithoutAScreen) {
  std::vector<std::pair<UINT, ULONG_PTR>> help;
  std::string file;
  kuser::setWinHelpHook([&](HWND, const std::string &f, UINT cmd, ULONG_PTR data) {
    help.push_back({cmd, data});
    file = f;
  });
  CInstanceOverviewDocument *o = overview(0);
  ASSERT_NE(o, nullptr);
  CConnectionDocument *docs[] = {o, app().GetSessionDetailDocument(db().session(0), o, TRUE),
                                 app().GetSqlAreaDocument(o, TRUE),
                                 app().GetSqlWindowDocument(o, "", "", "", 0, TRUE), nullptr};
  CKZdNodeID node = nodeOf("10.0.0.6", 7000);
  docs[4] = app().GetPCViewerDocument(&node, TRUE);
  for (CConnectionDocument *doc : docs) {
    ASSERT_NE(doc, nullptr);
    frameOf(doc)->SendMessage(WM_COMMAND, ID_HELP);
  }
  using H = std::pair<UINT, ULONG_PTR>;
  EXPECT_EQ(help, (std::vector<H>{{HELP_CONTEXT, 155}, {HELP_CONTEXT, 177}, {HELP_CONTEXT, 190},
                                  {HELP_CONTEXT, 186}, {HELP_CONTEXT, 194}}));
  EXPECT_TRUE(has(file, ".HLP"));
  closeAll();
  help.clear();
  for (UINT id : {ID_HELP, ID_HELP_CONTENTS, ID_HELP_INDEX}) main->SendMessage(WM_COMMAND, id);
  EXPECT_EQ(help, (std::vector<H>{{HELP_CONTENTS, 0}, {HELP_CONTENTS, 0}, {HELP_CONTENTS, 0}}));
  EXPECT_FALSE(::WinHelp(main->m_hWnd, "K.HLP", HELP_CONTENTS, 0));
}

TEST_F(ScreensTest, ScreenFramesCoverTheMdiClientOneAtATime) {
  CInstanceOverviewDocument *o = overview(0);
  ASSERT_NE(o, nullptr);
  CKZdNodeID node = nodeOf("10.0.0.2", 7000);
  CPcViewerDocument *pc = app().GetPCViewerDocument(&node, TRUE);
  size_t mark = logMark();
  app().ActivateDocument(o, TRUE);
  app().ActivateDocument(pc, TRUE);
  CKMDIChildFrame *f1 = frameOf(o), *f2 = frameOf(pc);
  EXPECT_FALSE(f1->IsWindowVisible());
  EXPECT_TRUE(f2->IsWindowVisible());
  EXPECT_TRUE(has(logSince(mark), "OnMDIActivate ( TRUE, "));
  DWORD style = f2->GetStyle();
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_BORDER), 0u);
  EXPECT_EQ(::GetWindowLong(main->m_hWndMDIClient, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);

  main->MoveWindow(0, 0, 900, 700);
  kuser::pumpMessages(50);
  CRect mdi;
  ::GetClientRect(main->m_hWndMDIClient, &mdi);
  CRect wnd;
  main->GetClientRect(&wnd);
  EXPECT_EQ(mdi.Size(), wnd.Size());  // no edge left on the MDI client
  // The active frame covers the MDI client; its pane, sized to its panes'
  // content, stands at the client's top left corner.
  CRect r;
  f2->GetWindowRect(&r);
  ::MapWindowPoints(nullptr, main->m_hWndMDIClient, reinterpret_cast<POINT *>(&r), 2);
  EXPECT_EQ(r, mdi);
  CRect client, pane;
  f2->GetClientRect(&client);
  f2->m_pPaneWnd->GetWindowRect(&pane);
  f2->ScreenToClient(&pane);
  EXPECT_EQ(pane.TopLeft(), client.TopLeft());
  ASSERT_LT(pane.Height() + 6, client.Height() - 6);  // room for a strip below

  // Strips wider than a pixel around the pane show the splitter border colour.
  f2->m_pPaneWnd->MoveWindow(1, 6, pane.Width(), pane.Height(), FALSE);
  f2->RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
  CClientDC dc(f2);
  COLORREF border = CKColors::GetSplitterWindowBorderColor(&dc) & 0xFFFFFF;
  EXPECT_EQ(kuser::windowPixel(f2->m_hWnd, client.Width() / 2, 3), border);  // top strip of 6
  EXPECT_EQ(kuser::windowPixel(f2->m_hWnd, client.Width() / 2, (6 + pane.Height() + client.Height()) / 2),
            border);                                                            // the strip below
  EXPECT_NE(kuser::windowPixel(f2->m_hWnd, 0, client.Height() / 4), border);  // left strip of 1

  // WM_USER+1 destroys the frame.
  HWND h = f2->m_hWnd;
  EXPECT_EQ(::SendMessage(h, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(::IsWindow(h));
}

