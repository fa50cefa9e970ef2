#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zdsqlfmt.h"

namespace {

struct Layout {
  std::vector<std::string> lines;
  short end = 0;  // status that ended the text
};

Layout format(const char *text) {
  CZdDbDataSqlFormat f(nullptr, text);
  EXPECT_EQ(f.run(), 0);
  Layout out;
  for (int guard = 0; guard < 1000; guard++) {
    char *line = nullptr;
    short rc = f.next(&line);
    if (rc != 0) {
      EXPECT_EQ(line, nullptr);
      out.end = rc;
      char *again = nullptr;
      if (rc == ZD_ERR_NO_DATA) {
        EXPECT_EQ(f.next(&again), ZD_ERR_NO_DATA);
      }
      break;
    }
    out.lines.push_back(line);
    free(line);
  }
  return out;
}

std::string blanks(int n) { return std::string(size_t(n), ' '); }

TEST(SqlFormat, GoldenLayouts) {
  struct Case {
    const char *text;
    std::vector<std::string> lines;
  } cases[] = {
      {"select a, b from t where x = 1 and y = 2",
       {"SELECT", blanks(7) + "a", blanks(6) + ",b", "FROM", blanks(7) + "t", "WHERE", blanks(7) + "x = 1",
        blanks(7) + "AND y = 2"}},
      {"select count(*) from emp e where e.deptno in (select deptno from dept)",
       {"SELECT", blanks(7) + "count(*)", "FROM", blanks(7) + "emp E", "WHERE", blanks(7) + "E.deptno IN (",
        blanks(11) + "SELECT", blanks(18) + "deptno", blanks(11) + "FROM", blanks(18) + "dept)"}},
      {"select a from t where b in (select c from d) and e = 1",
       {"SELECT", blanks(7) + "a", "FROM", blanks(7) + "t", "WHERE", blanks(7) + "b IN (", blanks(11) + "SELECT",
        blanks(18) + "c", blanks(11) + "FROM", blanks(18) + "d)", blanks(7) + "AND e = 1"}},
      {"select distinct a from t", {"SELECT DISTINCT", blanks(7) + "a", "FROM", blanks(7) + "t"}},
      {"select a from t union all select b from u",
       {"SELECT", blanks(7) + "a", "FROM", blanks(7) + "t", "UNION all", blanks(7) + "SELECT b", "FROM",
        blanks(7) + "u"}},
      {"select nvl(a,0) from t", {"SELECT", blanks(7) + "nvl (a, 0)", "FROM", blanks(7) + "t"}},
      {"select  a ,\n\t  b from   t", {"SELECT", blanks(7) + "a", blanks(6) + ",b", "FROM", blanks(7) + "t"}},
      {"select 'x  y,z' from t where c = 'p AND q' AND d = 2",
       {"SELECT", blanks(7) + "'x y, z'", "FROM", blanks(7) + "t", "WHERE", blanks(7) + "c = 'p AND q'",
        blanks(7) + "AND d = 2"}},
      {"update t set a = 1", {"UPDATE", blanks(7) + "t", "SET", blanks(7) + "a = 1"}},
      {"select /*+ full(t) */ a from t", {"SELECT", blanks(7) + "/*+ FULL (T) */ a", "FROM", blanks(7) + "t"}},
  };
  for (auto &c : cases) {
    Layout l = format(c.text);
    EXPECT_EQ(l.lines, c.lines) << c.text;
    EXPECT_EQ(l.end, ZD_ERR_NO_DATA) << c.text;
  }
}

TEST(SqlFormat, Errors) {
  Layout l = format("begin k$x . y ; end ;");
  EXPECT_TRUE(l.lines.empty());
  EXPECT_EQ(l.end, ZD_ERR_SQL_FORMAT);
  CZdDbDataSqlFormat f(nullptr, "select a from t");
  ASSERT_EQ(f.run(), 0);
  EXPECT_EQ(f.next(nullptr), ZD_ERR_INVALID_ARGS);
  char *line = nullptr;
  ASSERT_EQ(f.next(&line), 0);
  EXPECT_STREQ(line, "SELECT");
  free(line);
}

TEST(SqlFormat, NestingBeyondTheStackStaysInTheItem) {
  std::string text = "select a from t where x in ";
  const int depth = 20;
  for (int i = 0; i < depth; i++) text += "(select a from t where x in ";
  text += "(1)";
  text += std::string(depth, ')');
  Layout l = format(text.c_str());
  EXPECT_EQ(l.end, ZD_ERR_NO_DATA);
  int selects = 0, inline_ = 0;
  for (auto &s : l.lines) {
    size_t p = s.find_first_not_of(' ');
    selects += s.compare(p, 6, "SELECT") == 0;
    inline_ += s.find("(SELECT") != std::string::npos;
  }
  EXPECT_EQ(selects, 1 + CZdDbDataSqlFormat::MAX_NESTING);
  EXPECT_EQ(inline_, 1);  // the 16th nested SELECT stays in its item's text
}

}  // namespace
