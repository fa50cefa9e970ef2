// The SQL window's pure steps: the statement clean-up, the plan tree's
// shape over plan levels and the walk's rule.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "sqlwpriv.h"

namespace {

TEST(SqlWindowCalc, CleanStatement) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"select  *\r\n\r\n  from\n   dual", "select * from dual"},
      {"select\n*\nfrom dual", "select * from dual"},
      {"select 'a  b' from dual", "select 'a  b' from dual"},
      {"select x,  'q' from dual", "select x,  'q' from dual"},
      {"select 1 from dual  ", "select 1 from dual  "},
      {"select\t1\t\tfrom dual", "select\t1\t\tfrom dual"},
      {"select 1 as \"a  b\"  from dual", "select 1 as \"a  b\" from dual"},
      {"delete from t -- old\nwhere id = 1", "delete from t -- old\nwhere id = 1"},
      {"delete from t -- old\n   where id = 1", "delete from t -- old\n where id = 1"},
      {"select 1 -- it's\n, 'a  b' from dual", "select 1 -- it's\n, 'a  b' from dual"},
      {"select /* it's\n\n  */ 'a  b'  from dual", "select /* it's\n\n  */ 'a  b' from dual"},
      {"select 'it''s  here'  from dual", "select 'it''s  here' from dual"},
      {"select 'open", "select 'open"},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(ksqlw::CleanStatement(c.in), c.out) << c.in;
  EXPECT_EQ(ksqlw::CleanStatement(nullptr), "");
}

TEST(SqlWindowCalc, PlanShape) {
  struct Case {
    std::vector<double> levels;
    std::vector<int> parent;
    int maxLevel;
  } cases[] = {
      {{1, 2, 3, 3, 2}, {-1, 0, 1, 1, 0}, 2},
      {{1}, {-1}, 0},
      {{}, {}, 0},
      {{1, 2, 2, 2}, {-1, 0, 0, 0}, 1},
      {{1, 2, 3, 4, 2}, {-1, 0, 1, 2, 0}, 3},
      // After the top step's level ends nothing more is built.
      {{2, 1}, {-1, -2}, 0},
      {{1, 1}, {-1, -1}, 0},
  };
  for (const Case &c : cases) {
    ksqlw::PlanShape s = ksqlw::BuildPlanShape(c.levels);
    EXPECT_EQ(s.parent, c.parent);
    EXPECT_EQ(s.maxLevel, c.maxLevel);
  }
}

TEST(SqlWindowCalc, WalkRule) {
  using ksqlw::WalkActionFor;
  struct Case {
    int mode, depth, shown;
    bool kids, allKidsHaveKids;
    ksqlw::WalkAction want;
  } cases[] = {
      {0, 3, 0, false, false, ksqlw::WalkExpand},     {1, 0, 5, true, true, ksqlw::WalkCollapse},
      {2, 0, 1, true, false, ksqlw::WalkExpand},      {2, 1, 1, true, false, ksqlw::WalkCollapse},
      {2, 2, 1, false, false, ksqlw::WalkCollapse},   {3, 0, 0, true, true, ksqlw::WalkExpand},
      {3, 0, 0, true, false, ksqlw::WalkNone},        {3, 0, 0, false, false, ksqlw::WalkNone},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WalkActionFor(c.mode, c.depth, c.shown, c.kids, c.allKidsHaveKids), c.want) << c.mode << c.depth;
}

// The library exports its four public classes and hides the rest (looked up
// in a child, which loads the library beside this program's own copy).
TEST(SqlWatchModule, ExportsOnlyItsPublicClasses) {
  pid_t pid = fork();
  if (pid == 0) {
    void *h = dlopen((std::string(K_OUT_DIR) + "/SQLWATCH.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) _exit(2);
    int bad = 0;
    for (const char *name : {"_ZTI18CSqlWindowDocument", "_ZTI16CSqlAreaDocument", "_ZTI21CSqlWindowSplitterWnd",
                             "_ZTI19CSqlAreaSplitterWnd", "_ZN18CSqlWindowDocument15m_nSaveWhatMaskE"})
      if (!dlsym(h, name)) bad |= 4;
    for (const char *name : {"_ZTI17CSqlStatementView", "_ZTI10CDialogQBE", "_ZTI16CViewCursorUsers",
                             "_ZN5ksqlw14CleanStatementEPKc"})
      if (dlsym(h, name)) bad |= 8;
    _exit(bad);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
