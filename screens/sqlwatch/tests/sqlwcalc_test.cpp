// The SQL window's pure steps: the statement clean-up, the plan tree's
// shape over plan levels and the walk's rule.
#include <gtest/gtest.h>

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

}  // namespace
