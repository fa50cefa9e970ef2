// The console's screens on the offscreen platform: screen keys and their
// creation, connect failures, the history and MRU list, the order of screens,
// activators, the child frames' commands and geometry, and the resources.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "dbwatch.h"
#include "hostview.h"
#include "kchild.h"
#include "kcolors.h"
#include "kconsres.h"
#include "kuser.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdcomms.h"

using namespace ktest;
using kscreens::called;
using kscreens::script;
using kscreens::state;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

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

int countCalls(const std::string &call) {
  int n = 0;
  for (const auto &c : script().calls) n += c == call;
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

}  // namespace

////////////////////////////////////////////////////////////////////////////
// Keys

TEST_F(ConsoleTest, KeysGiveOneScreenPerIdentity) {
  CInstanceOverviewDocument *a = overview("scott", "db1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(app().GetInstanceOverviewDocument("db1", "SCOTT", "", "", TRUE), a);
  EXPECT_EQ(countCalls("ChooseInstance scott@db1"), 1);
  EXPECT_NE(overview("scott", "db2"), a);
  EXPECT_EQ(app().GetInstanceOverviewDocument("db3", "scott", "", "", FALSE), nullptr);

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

  // Session 0 or no folder is refused before anything is made.
  EXPECT_EQ(app().GetSessionDetailDocument(0, a, TRUE), nullptr);
  EXPECT_EQ(app().GetSessionDetailDocument(5, static_cast<CInstanceOverviewDocument *>(nullptr), TRUE), nullptr);
  EXPECT_EQ(countDocs(app().GetDocTemplateSSD()), 0);
  EXPECT_FALSE(called("SetSID 0"));
  CSessionDetailDocument *s5 = app().GetSessionDetailDocument(5, a, TRUE);
  ASSERT_NE(s5, nullptr);
  EXPECT_EQ(s5->GetDocumentFolder(), a);
  EXPECT_EQ(app().GetSessionDetailDocument(5, "db1", "Scott", "", "", FALSE), s5);
  EXPECT_NE(app().GetSessionDetailDocument(6, a, TRUE), s5);
  CSqlAreaDocument *area = app().GetSqlAreaDocument(a, TRUE);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(app().GetSqlAreaDocument("db1", "SCOTT", "", "", FALSE), area);
  EXPECT_TRUE(called("DoFirstQuery"));
}

TEST_F(ConsoleTest, SqlWindowLookupSetsTheStatement) {
  CInstanceOverviewDocument *a = overview("scott", "db1");
  CSqlWindowDocument *w = app().GetSqlWindowDocument(a, "select 1 from dual", "SYS", "ADDR1", 42.0, TRUE);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(called("OnNewDocument"));
  EXPECT_FALSE(called("ShowExplainPlanPane"));
  EXPECT_EQ(state(w).statement, "select 1 from dual");

  // On an open window with its pane registered: the explain pane, then the new statement and hint 10.
  CSqlWindowSplitterWnd pane;
  state(w).splitter = &pane;
  CHintView view;
  w->AddView(&view);
  EXPECT_EQ(app().GetSqlWindowDocument("db1", "SCOTT", "", "", "select 2 from dual", "SCOTT", "ADDR2", 7.5, TRUE), w);
  w->RemoveView(&view);
  EXPECT_TRUE(called("ShowExplainPlanPane"));
  EXPECT_EQ(state(w).statement, "select 2 from dual");
  EXPECT_EQ(state(w).explainAs, "SCOTT");
  EXPECT_EQ(state(w).sqlAddress, "ADDR2");
  EXPECT_EQ(state(w).hashValue, 7.5);
  EXPECT_EQ(view.hints, std::vector<LPARAM>{10});
  EXPECT_EQ(countCalls("OnNewDocument"), 1);
}

////////////////////////////////////////////////////////////////////////////
// Connect failures

TEST_F(ConsoleTest, AFailedOverviewClosesAndBringsTheLatestOtherFolderForward) {
  CInstanceOverviewDocument *o1 = overview("a", "db1");
  CInstanceOverviewDocument *o2 = overview("b", "db2");
  app().ActivateDocument(o1, TRUE);
  app().ActivateDocument(o2, TRUE);
  script().chooseInstance = FALSE;
  size_t mark = logMark();
  main->m_activated.clear();
  EXPECT_EQ(overview("c", "db3"), nullptr);
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "CKMDIApp::OnActionServerConnect failed to Connect Document to instance."));
  EXPECT_TRUE(has(log, "CInstanceOverviewDocument Autocreate Failed!"));
  ASSERT_FALSE(main->m_activated.empty());
  EXPECT_EQ(main->m_activated.back(), o2);
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 2);

  o1->OnCloseDocument();
  o2->OnCloseDocument();
  main->m_activated.clear();
  EXPECT_EQ(overview("c", "db3"), nullptr);
  ASSERT_FALSE(main->m_activated.empty());
  EXPECT_EQ(main->m_activated.back(), nullptr);  // the no-screen state
  EXPECT_EQ(countDocs(app().GetDocTemplateIOV()), 0);
}

TEST_F(ConsoleTest, FailedPcViewerClosesAndFailedSessionDetailStaysOpenOutsideTheMap) {
  script().choosePC = FALSE;
  size_t mark = logMark();
  CKZdNodeID node = nodeOf("10.0.0.9", 7000);
  EXPECT_EQ(app().GetPCViewerDocument(&node, TRUE), nullptr);
  EXPECT_TRUE(has(logSince(mark), "CPcViewerDocTemplate::ConnectDocumentToNode failed to Connect Document to instance."));
  EXPECT_EQ(countDocs(app().GetDocTemplatePCV()), 0);

  CInstanceOverviewDocument *o = overview("scott", "db1");
  app().ActivateDocument(o, TRUE);
  script().setSID = FALSE;
  mark = logMark();
  EXPECT_EQ(app().GetSessionDetailDocument(9, o, TRUE), nullptr);
  EXPECT_TRUE(has(logSince(mark), "CSessionDetailDocTemplate::ConnectDocumentToSession failed to Connect Document."));
  ASSERT_EQ(countDocs(app().GetDocTemplateSSD()), 1);
  POSITION pos = app().GetFirstSessionDetailDocPosition(o);
  CSessionDetailDocument *page = app().GetNextSessionDetailDocument(o, pos);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetTitle(), "Disconnected");
  EXPECT_EQ(app().GetSessionDetailDocument(9, o, FALSE), nullptr);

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

TEST_F(ConsoleTest, HistoryAndMruOverScriptedActivations) {
  std::map<char, CConnectionDocument *> docs;
  docs['A'] = overview("a", "db");
  docs['B'] = overview("b", "db");
  docs['C'] = overview("c", "db");
  docs['D'] = overview("d", "db");
  state(docs['D']).connected = FALSE;
  CKZdNodeID node = nodeOf("10.0.0.5", 7000);
  docs['P'] = app().GetPCViewerDocument(&node, TRUE);
  docs['S'] = app().GetSessionDetailDocument(3, static_cast<CInstanceOverviewDocument *>(docs['A']), TRUE);
  for (auto &[name, doc] : docs) g_names[doc] = name;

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

TEST_F(ConsoleTest, HistoryGuardsAndTheLastTemplatesWarnings) {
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

  CInstanceOverviewDocument *a = overview("a", "db");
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

TEST_F(ConsoleTest, SortLexicalOverTheSevenClasses) {
  std::map<std::string, CConnectionDocument *> d;
  const std::pair<const char *, CRuntimeClass *> kinds[] = {
      {"ORA", RUNTIME_CLASS(COracleInstanceDocument)}, {"IOV", RUNTIME_CLASS(CInstanceOverviewDocument)},
      {"IOV2", RUNTIME_CLASS(CInstanceOverviewDocument)}, {"SSD", RUNTIME_CLASS(CSessionDetailDocument)},
      {"SQLA", RUNTIME_CLASS(CSqlAreaDocument)},       {"SQLW", RUNTIME_CLASS(CSqlWindowDocument)},
      {"PCC", RUNTIME_CLASS(CPcConnectionDocument)},   {"PCV", RUNTIME_CLASS(CPcViewerDocument)},
      {"PAGE", RUNTIME_CLASS(CInstanceOverviewDocumentPage)}};
  for (auto &[name, rt] : kinds) d[name] = static_cast<CConnectionDocument *>(rt->CreateObject());
  state(d["IOV"]).connect = "alpha";
  state(d["IOV2"]).connect = "beta";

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
    int got = app().SortLexical(*d[r.a], *d[r.b]);
    EXPECT_EQ((got > 0) - (got < 0), r.sign);
    if (*r.warning) EXPECT_TRUE(has(logSince(mark), r.warning));
  }
  size_t mark = logMark();
  app().SortLexical(*d["IOV"], *d["IOV"]);
  EXPECT_TRUE(has(logSince(mark), "compared an object to itself, Cannot resolve sort order."));
  EXPECT_TRUE(app().CompareDocuments(*d["IOV"], *d["IOV"]));
  EXPECT_FALSE(app().CompareDocuments(*d["IOV"], *d["IOV2"]));
  for (auto &[name, doc] : d) delete doc;
}

////////////////////////////////////////////////////////////////////////////
// Activators

TEST_F(ConsoleTest, ActivatorsReachTheirLookupsWithAutoCreate) {
  // A session detail of an instance without an overview opens the overview first.
  CSessionDetailActivator detail(7, "db9", "u", "p", "a");
  EXPECT_TRUE(app().ActivateDocument(&detail, TRUE));
  auto &calls = script().calls;
  auto choose = std::find(calls.begin(), calls.end(), "ChooseInstance u@db9");
  auto sid = std::find(calls.begin(), calls.end(), "SetSID 7");
  ASSERT_NE(choose, calls.end());
  ASSERT_NE(sid, calls.end());
  EXPECT_LT(choose, sid);
  CSessionDetailDocument *page = app().GetSessionDetailDocument(7, "db9", "U", "", "", FALSE);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->m_activated.back(), page);

  CInstanceOverviewActivator iov("db9", "U", "", "");
  EXPECT_TRUE(app().ActivateDocument(&iov, TRUE));
  EXPECT_EQ(main->m_activated.back(), app().GetInstanceOverviewDocument("db9", "u", "", "", FALSE));
  EXPECT_EQ(countCalls("ChooseInstance u@db9"), 1);

  CSqlAreaActivator area("db9", "u", "", "");
  EXPECT_TRUE(app().ActivateDocument(&area, TRUE));
  EXPECT_TRUE(called("DoFirstQuery"));
  CSqlWindowActivator window("db9", "u", "", "", "select 3", "SYS", "A3", 3.0);
  EXPECT_TRUE(app().ActivateDocument(&window, TRUE));
  POSITION pos = app().GetFirstSqlWindowDocPosition();
  CSqlWindowDocument *w = app().GetNextSqlWindowDocument(pos);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(state(w).statement, "select 3");

  CKZdNodeID node = nodeOf("10.0.0.7", 7100);
  CZdNodeActivator zd(node);
  EXPECT_TRUE(app().ActivateDocument(&zd, TRUE));
  EXPECT_TRUE(called("ChoosePC 10.0.0.7"));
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

TEST_F(ConsoleTest, EnableAndCheckMatrix) {
  CInstanceOverviewDocument *o = overview("scott", "db1");
  CSessionDetailDocument *s = app().GetSessionDetailDocument(4, o, TRUE);
  CSqlAreaDocument *qa = app().GetSqlAreaDocument(o, TRUE);
  CSqlWindowDocument *qw = app().GetSqlWindowDocument(o, "", "", "", 0, TRUE);
  CKZdNodeID node = nodeOf("10.0.0.3", 7000);
  CPcViewerDocument *pc = app().GetPCViewerDocument(&node, TRUE);
  std::map<std::string, CConnectionDocument *> docs{{"IOV", o}, {"SSD", s}, {"SQLA", qa}, {"SQLW", qw}, {"PCV", pc}};
  state(o).trendType = 3;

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
    state(doc).connected = r.connected;
    state(doc).replaying = r.replaying;
    CStateUI ui = updateOf(frameOf(doc), r.id);
    EXPECT_EQ(ui.enabled, r.enabled);
    EXPECT_EQ(ui.checked, r.checked);
    state(doc).connected = TRUE;
    state(doc).replaying = FALSE;
  }
  // Database Sessions needs an open overview.
  o->OnCloseDocument();
  EXPECT_EQ(updateOf(frameOf(pc), ID_PC_SESSIONS).enabled, 0);
}

TEST_F(ConsoleTest, ScreenCommandsSwitchScreensAndOpenLists) {
  CInstanceOverviewDocument *o = overview("scott", "db1");
  CSqlAreaDocument *qa = app().GetSqlAreaDocument(o, TRUE);
  o->SetTitle("OV");
  qa->SetTitle("AREA");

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
  EXPECT_TRUE(called("DoSessionList OV"));
  CSessionDetailDocument *s = app().GetSessionDetailDocument(12, o, TRUE);
  frameOf(qa)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_SESSION_DETAIL);
  EXPECT_EQ(main->m_activated.back(), s);

  // List commands run for a connected document only.
  frameOf(qa)->SendMessage(WM_COMMAND, ID_SERVER_ACTIVITY_LOCKS);
  EXPECT_TRUE(called("DoActivityLocks AREA"));
  state(o).connected = FALSE;
  frameOf(o)->SendMessage(WM_COMMAND, ID_SERVER_SESSION_WAIT);
  EXPECT_FALSE(called("DoSessionWaitList OV"));
  state(o).connected = TRUE;

  // Trend types and the collector settings.
  frameOf(o)->SendMessage(WM_COMMAND, ID_VIEW_TT_LAST24HOURS);
  EXPECT_EQ(state(o).trendType, 5);
  frameOf(o)->SendMessage(WM_COMMAND, ID_OPTIONS_BG_COLLECTOR);
  EXPECT_TRUE(called("DisplayBgProcessStatus OV"));

  CKZdNodeID node = nodeOf("10.0.0.4", 7000);
  CPcViewerDocument *pc = app().GetPCViewerDocument(&node, TRUE);
  frameOf(pc)->SendMessage(WM_COMMAND, ID_PC_PATH);
  frameOf(pc)->SendMessage(WM_COMMAND, ID_PC_SESSIONS);
  EXPECT_TRUE(called("DisplayPathList"));
  EXPECT_TRUE(called("DisplaySessionList"));
}

TEST_F(ConsoleTest, HelpContextsAndTheContentsWithoutAScreen) {
  std::vector<std::pair<UINT, ULONG_PTR>> help;
  std::string file;
  kuser::setWinHelpHook([&](HWND, const std::string &f, UINT cmd, ULONG_PTR data) {
    help.push_back({cmd, data});
    file = f;
  });
  CInstanceOverviewDocument *o = overview("scott", "db1");
  CConnectionDocument *docs[] = {o, app().GetSessionDetailDocument(3, o, TRUE), app().GetSqlAreaDocument(o, TRUE),
                                 app().GetSqlWindowDocument(o, "", "", "", 0, TRUE), nullptr};
  CKZdNodeID node = nodeOf("10.0.0.6", 7000);
  docs[4] = app().GetPCViewerDocument(&node, TRUE);
  for (CConnectionDocument *doc : docs) frameOf(doc)->SendMessage(WM_COMMAND, ID_HELP);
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

TEST_F(ConsoleTest, ScreenFramesCoverTheMdiClientOneAtATime) {
  CInstanceOverviewDocument *o = overview("scott", "db1");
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
  for (CKMDIChildFrame *f : {f2}) {
    CRect r;
    f->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, main->m_hWndMDIClient, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(r, mdi);
    CRect client, pane;
    f->GetClientRect(&client);
    f->m_pPaneWnd->GetWindowRect(&pane);
    f->ScreenToClient(&pane);
    EXPECT_EQ(pane, client);
  }

  // Strips wider than a pixel around the pane show the splitter border colour.
  CRect client;
  f2->GetClientRect(&client);
  f2->m_pPaneWnd->MoveWindow(1, 6, client.Width() - 7, client.Height() - 7, FALSE);
  f2->RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
  CClientDC dc(f2);
  COLORREF border = CKColors::GetSplitterWindowBorderColor(&dc) & 0xFFFFFF;
  EXPECT_EQ(kuser::windowPixel(f2->m_hWnd, client.Width() / 2, 3), border);  // top strip of 6
  EXPECT_EQ(kuser::windowPixel(f2->m_hWnd, client.Width() - 3, client.Height() / 2), border);  // right strip of 6
  EXPECT_NE(kuser::windowPixel(f2->m_hWnd, 0, client.Height() / 2), border);  // left strip of 1

  // WM_USER+1 destroys the frame.
  HWND h = f2->m_hWnd;
  EXPECT_EQ(::SendMessage(h, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(::IsWindow(h));
}

////////////////////////////////////////////////////////////////////////////
// Resources

namespace {
void walkMenu(HMENU menu, const std::string &path, std::vector<std::string> &out) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    ::GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      walkMenu(sub, path + text + ">", out);
    } else {
      UINT id = ::GetMenuItemID(menu, i);
      out.push_back(path + (id == 0 && !*text ? std::string("-") : std::string(text) + "=" + std::to_string(id)));
    }
  }
}

std::vector<std::string> menuLines(UINT id) {
  HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(id));
  std::vector<std::string> out;
  if (menu) walkMenu(menu, "", out);
  if (menu) ::DestroyMenu(menu);
  return out;
}

const std::vector<std::string> kMenu129 = {
    "&File>Close\tCtrl+F4=57602", "&File>E&xit\tAlt+F4=57665", "&Edit>&Undo\tCtrl+Z=57643", "&Edit>-",
    "&Edit>Cu&t\tCtrl+X=57635", "&Edit>&Copy\tCtrl+C=57634", "&Edit>&Paste\tCtrl+V=57637",
    "&Edit>Paste &Special...=57639", "&Edit>-", "&Edit>Insert &New Object...=57856", "&Edit>Lin&ks...=57857",
    "&Edit>&Object=57872", "&Actions>&Back\tShift+Ctrl+Tab=33242", "&Actions>&Forward\tCtrl+Tab=33243",
    "&Actions>&Go To\tCtrl+G=33244", "&Actions>-", "&Actions>&Server>&Connect=33236", "&Actions>&Server>-",
    "&Actions>&Server>&Instance Overview=33230", "&Actions>&Server>Replay Mode=32776",
    "&Actions>&Server>Session &Detail=33201", "&Actions>&Server>SQL &Area=33203",
    "&Actions>&Server>S&QL Window=33204", "&Actions>&Server>-",
    "&Actions>&Server>&Sessions>Session &List=33220", "&Actions>&Server>&Sessions>Session &Wait=33218",
    "&Actions>&Server>&Sessions>&Hog Sessions=33219", "&Actions>&Server>&Activity>&Locks=33210",
    "&Actions>&Server>&Activity>&Rollback Segments=33211",
    "&Actions>&Server>&Activity>&Temporary Segments=33212", "&Actions>&Server>&Objects>&Segment List=33213",
    "&Actions>&Server>&Objects>Sy&nonym List=33214", "&Actions>&Server>&Objects>Datafile &I/O List=33216",
    "&Actions>&Server>&Objects>&Database Links=33215", "&Actions>&PC>PC &Viewer=33231", "&Actions>&PC>-",
    "&Actions>&PC>&File Finder=33234", "&Actions>&PC>&DB Connection=33246", "&Actions>&PC>Registry=33247",
    "&Actions>&PC>Chat=33248", "&Actions>&PC>-", "&Actions>&PC>&Client>&Environment=33255",
    "&Actions>&PC>&Client>&Path=33256", "&Actions>&PC>&Activity>&Processes=33258",
    "&Actions>&PC>&Activity>&Modules=33259", "&Actions>&PC>&Database>&Sessions=33261", "&Actions>-",
    "&Actions>&Broadcast=33241", "&Actions>-", "&Actions>&Alarms=32800", "&Actions>&Network=33000",
    "&View>&Top Toolbar=32769", "&View>&Left Toolbar=32770", "&View>&Bottom Toolbar=32771", "&View>-",
    "&View>&Delta Mode=33238", "&View>Refresh &On Activate=33240", "&View>-", "&View>&Refresh Now=33235",
    "&View>&Trend Type>&Past Hour, Current Day=33249", "&View>&Trend Type>Same Hour, &Yesterday=33250",
    "&View>&Trend Type>&Same Hour, Last 30 Days=33251",
    "&View>&Trend Type>Same Hour, Same &Day, Last 30 Days=33252", "&View>&Trend Type>&Last 24 Hours=33253",
    "&Options>Event Log ...=32772", "&Options>Probecore Settings ...=33262", "&Options>Telnet=1057",
    "&Options>SQL Script=33263", "&Options>SQL Plus=1053", "&Window>&Refresh=33235", "&Help>&Contents=32773",
    "&Help>&Index=57666", "&Help>Screen Overview\tF1=57670", "&Help>-", "&Help>&About K Watchdesk...=57664"};

std::vector<std::string> without(std::vector<std::string> lines, const std::string &prefix) {
  std::vector<std::string> out;
  for (auto &l : lines)
    if (l.rfind(prefix, 0) != 0) out.push_back(l);
  return out;
}
}  // namespace

TEST(ConsoleResources, MenusAcceleratorsAndPrompts) {
  EXPECT_EQ(menuLines(IDR_KCONSOLE_IOV), kMenu129);
  // The page screens and the PC viewer: no Replay Mode, Data File List, no Probecore Settings, no Window menu.
  std::vector<std::string> page = without(without(without(kMenu129, "&Actions>&Server>Replay"), "&Options>Probe"),
                                          "&Window>");
  auto links = std::find(page.begin(), page.end(), "&Actions>&Server>&Objects>&Database Links=33215");
  page.insert(links + 1, "&Actions>&Server>&Objects>Data &File List=33217");
  EXPECT_EQ(menuLines(IDR_KCONSOLE_SSD), page);
  EXPECT_EQ(menuLines(IDR_KCONSOLE_PCV), page);
  std::vector<std::string> sql = without(page, "&Edit>&Object");
  EXPECT_EQ(menuLines(IDR_KCONSOLE_SQLA), sql);
  EXPECT_EQ(menuLines(IDR_KCONSOLE_SQLW), sql);

  for (UINT id = IDR_KCONSOLE_IOV; id <= IDR_KCONSOLE_SQLW; ++id) {
    SCOPED_TRACE(id);
    HACCEL accel = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(id));
    ASSERT_NE(accel, nullptr);
    ACCEL entries[16];
    int n = ::CopyAcceleratorTable(accel, entries, 16);
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i)
      got.push_back(std::to_string(entries[i].fVirt & ~FNOINVERT) + "," + std::to_string(entries[i].key) + "=" +
                    std::to_string(entries[i].cmd));
    const int v = FVIRTKEY, c = FCONTROL, s = FSHIFT, a = FALT;
    auto e = [](int flags, int key, int cmd) {
      return std::to_string(flags) + "," + std::to_string(key) + "=" + std::to_string(cmd);
    };
    EXPECT_EQ(got, (std::vector<std::string>{e(v | c, 'G', 33244), e(v, VK_ESCAPE, 32768), e(v, VK_F1, 57670),
                                             e(v | s, VK_F1, 57669), e(v | c, VK_F4, 57602), e(v | a, VK_F4, 57665),
                                             e(v, VK_F6, 57680), e(v | s, VK_F6, 57681), e(v | c, VK_TAB, 33243),
                                             e(v | s | c, VK_TAB, 33242)}));
    CString doc;
    EXPECT_TRUE(doc.LoadString(id));
    EXPECT_EQ(doc, "\nKconsole\nKconsole\n\n\nKconsole.Document\nKconsole Document");
  }

  const std::pair<UINT, const char *> prompts[] = {
      {1053, "\nSQL Plus"}, {1054, "\nSQL script"}, {32772, "\nTurns event logging on/off"},
      {32776, "\nEnter Replay Mode for this Instance"}, {32800, "\nAlarms:  Fall, 1997"},
      {33000, "\nNetwork:  Winter, 1997-98"}, {33217, "\nIn progress"}, {33230, "\nReplay/Instance Overview"},
      {33237, "\nToggles Auto Refresh Mode On/Off."}, {33250, "\nSame Hour of Day, Yesterday"},
      {33261, "\nDatabase Sessions"}, {33267, "\nGoto Telnet"}};
  for (const auto &[id, text] : prompts) {
    CString s;
    EXPECT_TRUE(s.LoadString(id)) << id;
    EXPECT_EQ(s, text) << id;
  }
  // The framework's own commands keep the framework's prompts.
  for (UINT id : {ID_EDIT_UNDO, ID_EDIT_COPY, ID_HELP, ID_APP_ABOUT, ID_NEXT_PANE}) {
    CString s;
    EXPECT_TRUE(s.LoadString(id)) << id;
  }
  CString untitled;
  untitled.LoadString(AFX_IDS_UNTITLED);
  EXPECT_FALSE(untitled.IsEmpty());
}
