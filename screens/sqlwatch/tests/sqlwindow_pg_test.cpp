// The SQL window against the fixture's server: what reaches the server,
// execution results, the read-only rule, the statement pane's buttons and
// edit commands, explain with its tree and step details, formatting,
// saving, and the lower pane's changes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "sqlwatch_fixture.h"

using namespace sqlwtest;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Records what a command's update handlers set.
class CStateUI : public CCmdUI {
 public:
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};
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

}  // namespace
dbwtest::CTestApp theApp;
