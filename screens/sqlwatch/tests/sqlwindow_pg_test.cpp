// The SQL window against the fixture's server: what reaches the server,
// execution results, the read-only rule, the statement pane's buttons and
// edit commands, explain with its tree and step details, formatting,
// saving, and the lower pane's changes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <fstream>
#include <sstream>

#include "sqlwatch_fixture.h"
#include "zddbstmt.h"

using namespace sqlwtest;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Records what a command's update handlers set.
class CStateUI : public CCmdUI {
 public:
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};
// A view that records the hints it gets.
class CHintView : public CView {
 public:
  std::vector<LPARAM> hints;
  void OnDraw(CDC *) override {}
  void OnUpdate(CView *, LPARAM hint, CObject *) override { hints.push_back(hint); }
};

std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A plan step of a hand-built container.
CKZdDataExplain *step(CKZdContextDataExplain &owner, double level, const char *text, double cost) {
  tagZDDBEXPLAIN row{};
  row.level = level;
  strncpy(row.query_plan, text, sizeof row.query_plan - 1);
  row.cost = cost;
  row.rows = 7;
  row.bytes = 70;
  CObjList rows;
  rows.AddTail(&row);
  auto *r = new CKZdDataExplain(&owner);
  r->xfer(rows, nullptr);
  owner.data().Add(r);
  return r;
}

// The plan steps of psql's JSON plan, in plan order: node type, level, total cost.
struct JsonStep {
  std::string node;
  int level;
  double cost;
};
std::vector<JsonStep> jsonPlan(const std::string &json) {
  std::vector<JsonStep> steps;
  int depth = 0;
  for (size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (c == '{') ++depth;
    if (c == '}') --depth;
    if (c == '"' && json.compare(i, 13, "\"Node Type\": ") == 0) {
      size_t start = i + 14, end = json.find('"', start);
      steps.push_back({json.substr(start, end - start), depth - 2, 0});
      i = end;
    } else if (c == '"' && !steps.empty() && json.compare(i, 14, "\"Total Cost\": ") == 0) {
      steps.back().cost = atof(json.c_str() + i + 14);
      i += 14;
    }
  }
  return steps;
}

std::string upper(std::string s) {
  for (char &c : s) c = char(toupper((unsigned char)c));
  return s;
}

bool expanded(CTreeCtrl &tree, HTREEITEM item) { return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

int enabledOf(CCmdTarget *target, UINT id) {
  CStateUI ui;
  ui.m_nID = id;
  ui.DoUpdate(target, FALSE);
  return ui.enabled;
}


class SqlWindowPg : public SqlScreenTest {
 protected:
  void SetUp() override {
    SqlScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string u = "\"" + pg.user + "\"";
    std::string out;
    ASSERT_EQ(zdtest::psqlAdmin(db->env(),
                                "CREATE TABLE IF NOT EXISTS sqlw_a (id int PRIMARY KEY, name text);"
                                "CREATE TABLE IF NOT EXISTS sqlw_b (id int, a_id int, v int);"
                                "CREATE TABLE IF NOT EXISTS sqlw_log (n int);"
                                "CREATE OR REPLACE FUNCTION sqlw_write() RETURNS int LANGUAGE sql AS "
                                "'INSERT INTO sqlw_log VALUES (1) RETURNING 1';"
                                "TRUNCATE sqlw_a, sqlw_b, sqlw_log;"
                                "INSERT INTO sqlw_a SELECT g, 'n' || g FROM generate_series(1, 50) g;"
                                "INSERT INTO sqlw_b VALUES (1, 1, 10), (2, 2, 20), (3, 3, 30);"
                                "ANALYZE sqlw_a; ANALYZE sqlw_b;"
                                "GRANT ALL ON sqlw_a, sqlw_b, sqlw_log TO " +
                                    u + "; GRANT EXECUTE ON FUNCTION sqlw_write() TO " + u,
                                &out),
              0)
        << out;
  }

  // Types a statement into the pane and presses a button of it.
  void press(CSqlStatementView *pane, const char *text, int button) {
    pane->m_editStatement.SetWindowText(text);
    pane->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(pane->GetDlgItem(button)->m_hWnd));
    kuser::pumpMessages(20);
  }
};

// The statement the run-time prepared is what reached the server; a
// query that reads it reports its own text.
TEST_F(SqlWindowPg, WhatReachesTheServer) {
  CSqlWindowDocument *doc = window();
  const std::string from = " from pg_prepared_statements where name = 'k_dyn'";
  struct Case {
    std::string typed, sent, headings;
  } cases[] = {
      {"select  statement\r\n\r\n   as q" + from, "select statement as q" + from, "Row #|Q"},
      {"select statement as q,\n'a  b' as l" + from, "select statement as q, 'a  b' as l" + from, "Row #|Q|L"},
      {"select statement as q,  'x' as l" + from, "select statement as q,  'x' as l" + from, "Row #|Q|L"},
      {"select\tstatement as q" + from, "select\tstatement as q" + from, "Row #|Q"},
      {"select statement as q -- it's\n, 2 as n" + from, "select statement as q -- it's\n, 2 as n" + from,
       "Row #|Q|N"},
      {"select statement as q /* it's */, 'a  b'  as l" + from,
       "select statement as q /* it's */, 'a  b' as l" + from, "Row #|Q|L"},
      {"select statement as \"a  b\"" + from, "select statement as \"a  b\"" + from, "Row #|A  B"},
  };
  for (const Case &c : cases) {
    doc->SetSqlStatement(c.typed.c_str());
    ASSERT_TRUE(doc->ExecuteSQL("")) << c.typed;
    EXPECT_EQ(headings(*doc), c.headings) << c.typed;
    ASSERT_EQ(doc->GetExecData().GetSize(), 1) << c.typed;
    EXPECT_EQ(str((*doc->GetExecData()[0])[1]), c.sent) << c.typed;
  }
}

TEST_F(SqlWindowPg, ExecutionResults) {
  CSqlWindowDocument *doc = window();
  doc->SetSqlStatement("select generate_series(1, 1500) as n");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  EXPECT_TRUE(doc->IsResultSet());
  EXPECT_EQ(headings(*doc), "Row #|N");
  std::vector<std::string> rows = resultRows(*doc);
  ASSERT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows.front(), "1|1");
  EXPECT_EQ(rows.back(), "1000|1000");
  EXPECT_EQ(admin("SELECT string_agg(state, ',') FROM pg_stat_activity WHERE datname = current_database() AND "
                  "backend_type = 'client backend' AND usename = '" +
                  pg.user + "'"),
            "idle");

  doc->SetSqlStatement("ROLLBACK");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  EXPECT_EQ(headings(*doc), "Execution Result");
  EXPECT_EQ(resultRows(*doc), std::vector<std::string>{"Rollback successful!"});

  doc->SetSqlStatement("update sqlw_b set v = v + 1");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  EXPECT_EQ(resultRows(*doc), std::vector<std::string>{"3 row(s) processed."});
  doc->SetSqlStatement("commit");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  EXPECT_EQ(admin("SELECT sum(v) FROM sqlw_b"), "63");

  doc->SetSqlStatement("select * from sqlw_missing");
  EXPECT_FALSE(doc->ExecuteSQL(""));
  EXPECT_EQ(doc->GetLastDbRc(), -44);
  EXPECT_EQ(doc->GetExecHeadings().GetSize(), 0);
  EXPECT_EQ(doc->GetExecData().GetSize(), 0);

  // The same through the pane: the execution error's box.
  Screen s = showWindow(doc);
  CSqlStatementView *pane = statementPane(s.splitter);
  ASSERT_NE(pane, nullptr);
  boxes.clear();
  press(pane, "select * from sqlw_missing", IDC_SQLW_EXECUTE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("Execution error '", 0), 0u) << boxes[0].text;
  EXPECT_TRUE(has(boxes[0].text, "'\nOracle Error ")) << boxes[0].text;
  EXPECT_TRUE(boxes[0].type & MB_ICONEXCLAMATION);
  EXPECT_NE(resultPane(s.splitter), nullptr);
}

TEST_F(SqlWindowPg, ReadOnly) {
  CSqlWindowDocument *doc = window();
  Screen s = showWindow(doc);
  CSqlStatementView *pane = statementPane(s.splitter);
  ASSERT_NE(pane, nullptr);
  struct Case {
    BOOL readOnly;
    const char *statement;
    const char *sum, *logged;  // sqlw_b's sum and sqlw_log's rows afterwards
    const char *box;           // start of the box shown, or ""
  } cases[] = {
      {TRUE, "update sqlw_b set v = v + 1", "60", "0", "Only SELECT statements allowed!"},
      {TRUE, "select sqlw_write()", "60", "0", "Execution error '"},
      {TRUE, "select count(*) from sqlw_a", "60", "0", ""},
      {FALSE, "update sqlw_b set v = v + 1", "60", "0", ""},
      // A read-only run needs a transaction of its own: not while a change is pending.
      {TRUE, "select count(*) from sqlw_a", "60", "0", "Execution error 'ORA-01453"},
      {FALSE, "commit", "63", "0", ""},
      {FALSE, "select sqlw_write()", "63", "1", ""},
      {FALSE, "select count(*) from sqlw_a", "63", "1", ""},
  };
  for (const Case &c : cases) {
    CKWritableKeyRing().WriteReadOnly(c.readOnly);
    boxes.clear();
    pane->m_editStatement.SetWindowText(c.statement);
    pane->OnExecuteSql();
    EXPECT_EQ(admin("SELECT sum(v) FROM sqlw_b"), c.sum) << c.statement << " read only " << c.readOnly;
    EXPECT_EQ(admin("SELECT count(*) FROM sqlw_log"), c.logged) << c.statement;
    if (*c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.statement;
      EXPECT_EQ(boxes[0].text.rfind(c.box, 0), 0u) << boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.statement << ": " << (boxes.empty() ? "" : boxes[0].text);
    }
  }
  doc->SetSqlStatement("select count(*) from sqlw_a");
  CKWritableKeyRing().WriteReadOnly(TRUE);
  ASSERT_TRUE(doc->ExecuteSQL(""));
  EXPECT_EQ(resultRows(*doc), std::vector<std::string>{"1|50"});
}

TEST_F(SqlWindowPg, ButtonRulesAndEditCommands) {
  CSqlWindowDocument *doc = window();
  Screen s = showWindow(doc);
  CSqlStatementView *pane = statementPane(s.splitter);
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->m_btnExecute.IsWindowEnabled());
  EXPECT_FALSE(pane->m_checkExplainAs.IsWindowEnabled());
  struct Case {
    const char *text;
    bool execute, others;
  } cases[] = {
      {"  SELECT 1 from dual", true, true}, {"select", true, true}, {"update sqlw_b set v = 1", false, true},
      {"selec", false, true},               {"", false, false},     {" \r\n ", false, false},
  };
  for (const Case &c : cases) {
    pane->m_editStatement.SetWindowText(c.text);
    EXPECT_EQ(str(doc->GetSqlStatement()), c.text);
    EXPECT_EQ(bool(pane->m_btnExecute.IsWindowEnabled()), c.execute) << c.text;
    EXPECT_EQ(bool(pane->m_btnExplain.IsWindowEnabled()), c.others) << c.text;
    EXPECT_EQ(bool(pane->m_btnFormat.IsWindowEnabled()), c.others) << c.text;
  }

  pane->m_editStatement.SetWindowText("select 1");
  pane->m_editStatement.SetSel(0, 0);
  EXPECT_EQ(enabledOf(pane, ID_EDIT_CUT), 0);
  EXPECT_EQ(enabledOf(pane, ID_EDIT_COPY), 0);
  pane->m_editStatement.SetSel(0, 6);
  EXPECT_EQ(enabledOf(pane, ID_EDIT_CUT), 1);
  EXPECT_EQ(enabledOf(pane, ID_EDIT_COPY), 1);
  pane->SendMessage(WM_COMMAND, ID_EDIT_COPY);
  EXPECT_EQ(enabledOf(pane, ID_EDIT_PASTE), 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  pane->SendMessage(WM_COMMAND, ID_EDIT_CUT);
  CString left;
  pane->m_editStatement.GetWindowText(left);
  EXPECT_EQ(str(left), " 1");
  EXPECT_EQ(str(doc->GetSqlStatement()), " 1");
  EXPECT_EQ(enabledOf(pane, ID_EDIT_UNDO), 1);
  pane->m_editStatement.SetSel(2, 2);
  pane->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
  pane->m_editStatement.GetWindowText(left);
  EXPECT_EQ(str(left), " 1select");
  pane->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  pane->m_editStatement.GetWindowText(left);
  EXPECT_EQ(str(left), " 1");

  // Enter in the statement inserts a line.
  pane->m_editStatement.SetWindowText("select 1");
  pane->m_editStatement.SetSel(6, 6);
  pane->m_editStatement.SendMessage(WM_CHAR, '\r', 0);
  pane->m_editStatement.GetWindowText(left);
  EXPECT_EQ(str(left), "select\r\n 1");

  // The user combo: an empty text clears and disables the box.
  pane->m_comboUser.AddString("SCOTT");
  pane->m_comboUser.SetCurSel(0);
  pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SQLW_USER, CBN_SELCHANGE), LPARAM(pane->m_comboUser.m_hWnd));
  EXPECT_TRUE(pane->m_checkExplainAs.IsWindowEnabled());
  pane->m_checkExplainAs.SetCheck(1);
  pane->m_comboUser.SetWindowText("");
  pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SQLW_USER, CBN_EDITUPDATE), LPARAM(pane->m_comboUser.m_hWnd));
  EXPECT_FALSE(pane->m_checkExplainAs.IsWindowEnabled());
  EXPECT_EQ(pane->m_checkExplainAs.GetCheck(), 0);
}


TEST_F(SqlWindowPg, ExplainTreeAndStepDetails) {
  const std::string join = "select a.name, b.v from sqlw_a a join sqlw_b b on b.a_id = a.id where a.id < 40";
  CSqlWindowDocument *doc = window();
  Screen s = showWindow(doc);
  CSqlStatementView *pane = statementPane(s.splitter);
  ASSERT_NE(pane, nullptr);
  press(pane, join.c_str(), IDC_SQLW_EXPLAIN);
  kuser::pumpMessages(100);
  CKZdContextDataExplain *plan = doc->GetExplainData();
  ASSERT_NE(plan, nullptr);
  EXPECT_FALSE(doc->IsResultSet());
  std::vector<JsonStep> want = jsonPlan(admin("EXPLAIN (FORMAT JSON) " + join));
  ASSERT_EQ(plan->data().GetSize(), INT_PTR(want.size()));
  ASSERT_GE(want.size(), 3u);
  for (size_t i = 0; i < want.size(); ++i) {
    const CKZdDataExplain &r = *plan->data()[INT_PTR(i)];
    EXPECT_TRUE(has(str(r.query_plan()), upper(want[i].node))) << str(r.query_plan()) << " / " << want[i].node;
    EXPECT_EQ(r.level(), want[i].level) << i;
    EXPECT_DOUBLE_EQ(r.cost(), want[i].cost) << i;
  }

  // The tree: items in plan order, "%s (%.0f)".
  CExplainPlanTreeView *tree = treePane(s.splitter);
  CExplainPlanListView *details = stepPane(s.splitter);
  ASSERT_TRUE(tree && details);
  ASSERT_EQ(tree->m_tree.GetCount(), UINT(want.size()));
  HTREEITEM root = tree->m_tree.GetRootItem();
  CString text;
  text.Format("%s (%.0f)", LPCSTR(plan->data()[0]->query_plan()), plan->data()[0]->cost());
  EXPECT_EQ(str(tree->m_tree.GetItemText(root)), str(text));
  HTREEITEM first = tree->m_tree.GetChildItem(root);
  ASSERT_NE(first, nullptr);
  auto *record = reinterpret_cast<CKZdDataExplain *>(tree->m_tree.GetItemData(first));
  EXPECT_EQ(record, plan->data()[1]);
  EXPECT_TRUE(tree->m_btnShowAll.IsWindowEnabled());
  EXPECT_FALSE(tree->m_btnPrev.IsWindowEnabled());

  // A selected step fills the details.
  tree->m_tree.SelectItem(first);
  kuser::pumpMessages(20);
  CString cost;
  cost.Format("%.0f", record->cost());
  EXPECT_EQ(str(details->m_strCost), str(cost));
  CString shown;
  details->GetDlgItemText(IDC_XPL_COST, shown);
  EXPECT_EQ(str(shown), str(cost));
  CString rows;
  rows.Format("%.0f", record->rows());
  EXPECT_EQ(str(details->m_strRows), str(rows));
  EXPECT_EQ(str(details->m_strNode), str(record->object_node()));
  EXPECT_EQ(str(details->m_strOptimizer), str(record->optimizer()));
  EXPECT_EQ(str(details->m_strOtherTag), str(record->other_tag()));
  EXPECT_EQ(str(details->m_strOther), str(record->other()));
  EXPECT_EQ(bool(details->m_editOther.IsWindowEnabled()), !record->other().IsEmpty());

  // A failing explain empties tree and details.
  EXPECT_FALSE(doc->ExplainPlan("sqlw_nobody"));
  kuser::pumpMessages(20);
  EXPECT_EQ(tree->m_tree.GetCount(), 0u);
  EXPECT_EQ(doc->GetExplainData()->data().GetSize(), 0);
  EXPECT_EQ(str(details->m_strCost), "");
  EXPECT_FALSE(tree->m_btnShowAll.IsWindowEnabled());

  // Explain pressed twice before the first walk's steps ran: the new plan's tree.
  pane->OnExplainPlan();
  pane->OnExplainPlan();
  kuser::pumpMessages(100);
  EXPECT_EQ(tree->m_tree.GetCount(), UINT(want.size()));
  EXPECT_EQ(reinterpret_cast<CKZdDataExplain *>(tree->m_tree.GetItemData(tree->m_tree.GetRootItem())),
            doc->GetExplainData()->data()[0]);
}

TEST_F(SqlWindowPg, TreeLevelsAndWalks) {
  CSqlWindowDocument *doc = window();
  Screen s = showWindow(doc);
  CExplainPlanTreeView *view = treePane(s.splitter);
  ASSERT_NE(view, nullptr);
  CTreeCtrl &tree = view->m_tree;
  // 1, 2, 3, 3, 2: one root, two children, the first with two of its own.
  CKZdContextDataExplain plan;
  for (double l : {1, 2, 3, 3, 2}) step(plan, l, "STEP", l * 10);
  doc->UpdateAllViews(nullptr, 0, &plan);
  kuser::pumpMessages(50);
  EXPECT_EQ(view->m_nMaxLevel, 2);
  HTREEITEM root = tree.GetRootItem(), a = tree.GetChildItem(root), b = tree.GetNextSiblingItem(a);
  ASSERT_TRUE(root && a && b);
  EXPECT_EQ(tree.GetNextSiblingItem(root), nullptr);
  EXPECT_EQ(tree.GetParentItem(a), root);
  HTREEITEM a1 = tree.GetChildItem(a), a2 = tree.GetNextSiblingItem(a1);
  ASSERT_TRUE(a1 && a2);
  EXPECT_EQ(tree.GetChildItem(b), nullptr);
  EXPECT_EQ(str(tree.GetItemText(a1)), "STEP (30)");
  // The first walk opens only steps whose children all have children.
  EXPECT_FALSE(expanded(tree, root));
  EXPECT_FALSE(expanded(tree, a));

  struct Step {
    int button;
    int level;
    bool prev, next;
    bool rootOpen, aOpen;
  } steps[] = {
      {IDC_XPL_HIDEALL, 0, false, true, false, false}, {IDC_XPL_NEXT, 1, true, true, true, false},
      {IDC_XPL_NEXT, 2, true, false, true, true},      {IDC_XPL_PREV, 1, true, true, true, false},
      {IDC_XPL_PREV, 0, false, true, false, false},    {IDC_XPL_SHOWALL, 2, true, false, true, true},
  };
  for (const Step &st : steps) {
    view->SendMessage(WM_COMMAND, MAKEWPARAM(st.button, BN_CLICKED), LPARAM(view->GetDlgItem(st.button)->m_hWnd));
    kuser::pumpMessages(50);
    EXPECT_EQ(view->m_nShownLevel, st.level) << st.button;
    EXPECT_EQ(bool(view->m_btnPrev.IsWindowEnabled()), st.prev) << st.button << " " << st.level;
    EXPECT_EQ(bool(view->m_btnNext.IsWindowEnabled()), st.next) << st.button << " " << st.level;
    EXPECT_EQ(expanded(tree, root), st.rootOpen) << st.button << " " << st.level;
    EXPECT_EQ(expanded(tree, a), st.aOpen) << st.button << " " << st.level;
    EXPECT_EQ(view->m_nWalkMode, 0);
  }
  // While a walk that is not Show All runs, the buttons wait.
  view->OnHideAll();
  view->OnNext();
  EXPECT_EQ(view->m_nShownLevel, 0);
  kuser::pumpMessages(50);

  // 1, 2, 3, 2, 3: both children have children, so the root opens.
  CKZdContextDataExplain other;
  for (double l : {1, 2, 3, 2, 3}) step(other, l, "STEP", 1);
  doc->UpdateAllViews(nullptr, 0, &other);
  kuser::pumpMessages(50);
  root = tree.GetRootItem();
  EXPECT_TRUE(expanded(tree, root));
  EXPECT_FALSE(expanded(tree, tree.GetChildItem(root)));
  doc->UpdateAllViews(nullptr, 0, nullptr);
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(SqlWindowPg, FormatJoinsClauses) {
  CSqlWindowDocument *doc = window();
  CHintView hints;
  doc->AddView(&hints);
  doc->SetSqlStatement("select a.name, b.v from sqlw_a a, sqlw_b b where b.a_id = a.id and a.id < 40 order by 1");
  EXPECT_TRUE(doc->FormatSql());
  EXPECT_EQ(str(doc->GetSqlStatement()),
            "SELECT\r\n       A.name\r\n      ,B.v\r\nFROM\r\n       sqlw_a A\r\n      ,sqlw_b B\r\nWHERE\r\n"
            "       B.a_id = A.id\r\n       AND A.id < 40\r\nORDER BY\r\n       1");
  EXPECT_FALSE(doc->IsResultSet());
  EXPECT_EQ(hints.hints, std::vector<LPARAM>{2});
  // A text the formatter refuses stays as it was; the views hear of it all the same.
  doc->SetSqlStatement("hello world");
  doc->FormatSql();
  EXPECT_EQ(str(doc->GetSqlStatement()), "hello world");
  EXPECT_EQ(hints.hints, (std::vector<LPARAM>{2, 2}));
  doc->RemoveView(&hints);
}

TEST_F(SqlWindowPg, SavedFiles) {
  CSqlWindowDocument *doc = window();
  std::string dir = ktest::machineDir() + "/saved";
  std::filesystem::create_directories(dir);
  doc->SetSqlStatement("  select id, name from sqlw_a where id <= 2 order by id \r\n");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  const std::string a = "<(A) SQL Statement>\r\nselect id, name from sqlw_a where id <= 2 order by id\r\n\r\n";
  const std::string b = "<(B) SQL Result>\r\nID,NAME\r\n1,n1\r\n2,n2\r\n";
  struct Case {
    const char *file, *read;
    std::string want;
  } cases[] = {{"out.log", "out.log", a + b},
               {"out.sql", "out.sql", a},
               {"out.txt", "out.txt", b},
               {"out.csv", "out.csv", ""},
               {"OUT.SQL", "out.sql", a}};
  for (const Case &c : cases) {
    saveAs(dir + "/" + c.file);
    EXPECT_TRUE(doc->DoSave(nullptr, TRUE)) << c.file;
    EXPECT_EQ(readAll(dir + "/" + c.read), c.want) << c.file;
  }
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].filter, "SQL Statement (*.sql)|*.sql|SQL Result (*.txt)|*.txt|SQL Statement/Result (*.log)|*.log");
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].defExt, ".txt");
  EXPECT_EQ(dialogs[0].flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER),
            DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER));

  // After an explain: the plan only.
  ASSERT_TRUE(doc->ExplainPlan(""));
  std::string c = "<(C) Explain Result>\r\n";
  for (INT_PTR i = 0; i < doc->GetExplainData()->data().GetSize(); ++i) {
    const CKZdDataExplain &r = *doc->GetExplainData()->data()[i];
    CString line;
    line.Format("%s|%.0f|%.0f|%.0f|%.0f|%.0f|%s|%s|%s|%s\r\n", LPCSTR(r.query_plan()), r.level(), r.id(), r.rows(),
                r.bytes(), r.cost(), LPCSTR(r.optimizer()), LPCSTR(r.object_node()), LPCSTR(r.other_tag()),
                LPCSTR(r.other()));
    c += str(line);
  }
  saveAs(dir + "/plan.txt");
  EXPECT_TRUE(doc->DoSave(nullptr, TRUE));
  EXPECT_EQ(readAll(dir + "/plan.txt"), c);
  EXPECT_TRUE(has(c, "|0|0|")) << c;

  // After a failed execution: the heading line is empty.
  doc->SetSqlStatement("select * from sqlw_missing");
  EXPECT_FALSE(doc->ExecuteSQL(""));
  saveAs(dir + "/failed.txt");
  EXPECT_TRUE(doc->DoSave(nullptr, TRUE));
  EXPECT_EQ(readAll(dir + "/failed.txt"), "<(B) SQL Result>\r\n\r\n");

  // Cancel saves nothing.
  saveAs("");
  EXPECT_FALSE(doc->DoSave(nullptr, TRUE));

  // The Save command of the screen opens the dialog.
  Screen s = showWindow(doc);
  dialogs.clear();
  saveAs("");
  s.frame->SetActiveView(statementPane(s.splitter));
  s.frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_EQ(dialogs.size(), 1u);
}

// A write that fails while storing: run in a child whose files may not grow
// beyond a limit.
TEST_F(SqlWindowPg, AFailedWriteIsNoSave) {
  if (const char *limit = getenv("K_SQLW_FSIZE")) {
    std::string path = ktest::machineDir() + "/saved/big.sql";
    signal(SIGXFSZ, SIG_IGN);
    CSqlWindowDocument *doc = window();
    doc->SetSqlStatement(std::string(size_t(atol(limit)) * 2, 'x').c_str());
    rlimit r{rlim_t(atol(limit)), rlim_t(atol(limit))};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    saveAs(path);
    BOOL saved = doc->DoSave(nullptr, TRUE);
    printf("saved=%d size=%ld\n", saved, long(std::filesystem::file_size(path)));
    return;
  }
  std::filesystem::create_directories(ktest::machineDir() + "/saved");
  size_t mark = logMark();
  long limit = long(ktest::readFile(logPath()).size()) + 200000;
  std::string out;
  int rc = zdtest::runProgram({"/proc/self/exe", "--gtest_filter=SqlWindowPg.AFailedWriteIsNoSave"},
                              {"K_SQLW_FSIZE=" + std::to_string(limit)}, &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_TRUE(has(out, "saved=0 size=" + std::to_string(limit))) << out;
  EXPECT_TRUE(has(logSince(mark), "writing to Archive in CSqlWindowDocument::Serialize() ... ")) << logSince(mark);
}

TEST_F(SqlWindowPg, LowerPanes) {
  CSqlWindowDocument *doc = window();
  Screen s = showWindow(doc);
  auto *splitter = dynamic_cast<CSqlWindowSplitterWnd *>(s.splitter);
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(doc->GetRegisteredSqlWindowSplitter(), splitter);
  CWnd *plan = lowerPane(splitter);
  ASSERT_NE(dynamic_cast<CExplainPlanSplitterWnd *>(plan), nullptr);
  doc->SetSqlStatement("select 1 as one");
  ASSERT_TRUE(doc->ExplainPlan(""));
  EXPECT_EQ(lowerPane(splitter), plan);
  ASSERT_TRUE(doc->ExecuteSQL(""));
  CExecuteSqlView *result = resultPane(splitter);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(AfxIsLiveObject(plan));
  doc->UpdateAllViews(nullptr, 6, nullptr);
  EXPECT_EQ(result->m_list.GetItemCount(), 1);
  EXPECT_EQ(str(result->m_list.GetItemText(0, 1)), "1");
  doc->SetSqlStatement("select 1 union all select 2");
  ASSERT_TRUE(doc->ExecuteSQL(""));
  doc->UpdateAllViews(nullptr, 6, nullptr);
  EXPECT_EQ(resultPane(splitter), result);
  EXPECT_EQ(result->m_list.GetItemCount(), 2);
  ASSERT_TRUE(doc->ExplainPlan(""));
  CWnd *again = lowerPane(splitter);
  EXPECT_NE(dynamic_cast<CExplainPlanSplitterWnd *>(again), nullptr);
  EXPECT_FALSE(AfxIsLiveObject(result));

  // Closing frees the splitters and views and unregisters the pane.
  std::vector<CObject *> parts = {splitter, again, statementPane(splitter), treePane(splitter), stepPane(splitter)};
  s.frame->DestroyWindow();
  kuser::pumpMessages(20);
  for (CObject *o : parts) EXPECT_FALSE(AfxIsLiveObject(o));
  EXPECT_EQ(doc->GetRegisteredSqlWindowSplitter(), nullptr);
}

TEST_F(SqlWindowPg, DocumentRules) {
  CSqlWindowDocument *doc = window();
  EXPECT_EQ(str(doc->GetTypeString()), "SQL Window");
  EXPECT_EQ(str(doc->GetTitleString()), str(overview->GetTitleString()));
  EXPECT_TRUE(doc->IsConnected());
  EXPECT_EQ(doc->GetTotalSizeKB(), 0.0);
  // Only user and first refreshes, and then the connection document's rule
  // (the SQL window's own auto update is off).
  for (auto f : {CDocumentKZD::updateTimer, CDocumentKZD::updateUser, CDocumentKZD::updateInit,
                 CDocumentKZD::updateReplay})
    EXPECT_FALSE(doc->CanRefreshNow(f)) << f;
  doc->SetAutoUpdate(TRUE);
  EXPECT_FALSE(doc->CanRefreshNow(CDocumentKZD::updateTimer));
  EXPECT_TRUE(doc->CanRefreshNow(CDocumentKZD::updateUser));
  EXPECT_TRUE(doc->CanRefreshNow(CDocumentKZD::updateInit));

  // Save As follows the statement.
  EXPECT_EQ(enabledOf(doc, ID_FILE_SAVE_AS), 0);
  doc->SetSqlStatement("select 1");
  EXPECT_EQ(enabledOf(doc, ID_FILE_SAVE_AS), 1);
  const UINT broadcast = 241;  // the connection documents' Broadcast command
  EXPECT_EQ(enabledOf(doc, broadcast), 1);

  // A pane that is not the SQL window's is refused with its warning.
  CFormViewSplitterWnd other;
  size_t mark = logMark();
  EXPECT_EQ(doc->RegisterSqlWindowSplitter(reinterpret_cast<CSqlWindowSplitterWnd *>(&other)), nullptr);
  EXPECT_EQ(doc->GetRegisteredSqlWindowSplitter(), nullptr);
  EXPECT_TRUE(has(logSince(mark), "Invalid pSplitter in CSqlWindowDocument::RegisterSqlWindowSplitter!"));
  EXPECT_TRUE(has(logSince(mark), "DOC_SQLW")) << logSince(mark);

  // A document deleted with its plan says so.
  auto *held = static_cast<CSqlWindowDocument *>(RUNTIME_CLASS(CSqlWindowDocument)->CreateObject());
  held->m_bAutoDelete = FALSE;
  held->SetDocumentFolder(overview);
  held->SetSqlStatement("select 1");
  held->ExplainPlan("");
  ASSERT_NE(held->GetExplainData(), nullptr);
  mark = logMark();
  delete held;
  EXPECT_TRUE(has(logSince(mark), "Deleting SQL Window Document with live Data Context!")) << logSince(mark);
}
}  // namespace
const char *sqlwtest::programDb() { return "k_sqlw_window"; }

dbwtest::CTestApp theApp;
