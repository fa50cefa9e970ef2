// CString semantics the system relies on.
#include <afx.h>
#include <gtest/gtest.h>

#include "afxtest.h"

#include <cstring>

namespace {

TEST(CStringTest, FormatTable) {
  struct Case {
    CString got;
    const char *want;
  };
  auto fmt = [](auto... args) {
    CString s;
    s.Format(args...);
    return s;
  };
  Case cases[] = {
      {fmt("%d-%s", 42, "x"), "42-x"},
      {fmt("%08lX", 0xBEEFul), "0000BEEF"},
      {fmt("%5.2f|%-4s|", 3.14159, "ab"), " 3.14|ab  |"},
      {fmt("%s", ""), ""},
      {fmt("%c%c", 'o', 'k'), "ok"},
      {fmt("(%s:%d)", "file.cpp", 7), "(file.cpp:7)"},
  };
  for (const Case &c : cases) EXPECT_STREQ(c.got, c.want);

  // Longer than any inner buffer, and formatting from the string's own text.
  CString big;
  big.Format("%s", std::string(5000, 'a').c_str());
  EXPECT_EQ(big.GetLength(), 5000);
  CString self("abc");
  self.Format("%s-%s", (LPCSTR)self, (LPCSTR)self);
  EXPECT_STREQ(self, "abc-abc");
}

TEST(CStringTest, TrimmingTable) {
  struct Case {
    const char *in, *left, *right;
  } cases[] = {
      {"  ab c \t\r\n", "ab c \t\r\n", "  ab c"},
      {"", "", ""},
      {"   ", "", ""},
      {"x", "x", "x"},
      {"\tx\t", "x\t", "\tx"},
  };
  for (const Case &c : cases) {
    CString l(c.in), r(c.in);
    l.TrimLeft();
    r.TrimRight();
    EXPECT_STREQ(l, c.left) << "[" << c.in << "]";
    EXPECT_STREQ(r, c.right) << "[" << c.in << "]";
  }
}

TEST(CStringTest, ComparisonTable) {
  struct Case {
    const char *a, *b;
    int exact, noCase;  // signs
  } cases[] = {
      {"Instances", "instances", -1, 0}, {"ABC", "abd", -1, -1}, {"abc", "ABC", 1, 0},
      {"", "", 0, 0},                    {"a", "", 1, 1},        {"PROD", "PRODUCTION", -1, -1},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case &c : cases) {
    CString a(c.a);
    EXPECT_EQ(sign(a.Compare(c.b)), c.exact) << c.a << " " << c.b;
    EXPECT_EQ(sign(a.CompareNoCase(c.b)), c.noCase) << c.a << " " << c.b;
  }
  CString s("abc");
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE("abc" == s);
  EXPECT_TRUE(s != CString("abd"));
  EXPECT_TRUE(s < "abd");
  EXPECT_GT(s.Compare(nullptr), 0);  // NULL compares as empty
  EXPECT_EQ(CString().Compare(nullptr), 0);
}

TEST(CStringTest, ExtractionAndSearchTable) {
  CString s("Hello, World");
  struct Case {
    CString got;
    const char *want;
  } cases[] = {
      {s.Left(5), "Hello"},  {s.Left(0), ""},       {s.Left(99), "Hello, World"}, {s.Left(-1), ""},
      {s.Mid(7), "World"},   {s.Mid(7, 3), "Wor"},  {s.Mid(20), ""},              {s.Mid(-2, 3), "Hel"},
      {s.Right(5), "World"}, {s.Right(99), "Hello, World"}, {s.Right(0), ""},
      {s.SpanIncluding("leH"), "Hell"}, {s.SpanExcluding(","), "Hello"},
  };
  for (const Case &c : cases) EXPECT_STREQ(c.got, c.want);

  EXPECT_EQ(s.Find('o'), 4);
  EXPECT_EQ(s.Find('o', 5), 8);
  EXPECT_EQ(s.Find("World"), 7);
  EXPECT_EQ(s.Find("world"), -1);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.Find('o', 50), -1);
  EXPECT_EQ(s.ReverseFind('o'), 8);
  EXPECT_EQ(s.FindOneOf(",W"), 5);
  EXPECT_EQ(s.GetAt(0), 'H');
  EXPECT_EQ(s[4], 'o');
}

TEST(CStringTest, CaseAndConcatenation) {
  CString s("MiXeD 1");
  s.MakeUpper();
  EXPECT_STREQ(s, "MIXED 1");
  s.MakeLower();
  EXPECT_STREQ(s, "mixed 1");
  s.MakeReverse();
  EXPECT_STREQ(s, "1 dexim");
  CString t = CString("Instances") + ": " + CString("PROD") + '!';
  EXPECT_STREQ(t, "Instances: PROD!");
  t += t;
  EXPECT_EQ(t.GetLength(), 32);
  CString rep('*', 3);
  EXPECT_STREQ(rep, "***");
  t = (LPCSTR)t + 11;  // assigning a part of itself
  EXPECT_STREQ(t, "PROD!Instances: PROD!");
  t.Empty();
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_STREQ(CString((LPCSTR) nullptr), "");
}

TEST(CStringTest, BufferAccess) {
  CString s("ab");
  char *p = s.GetBuffer(10);
  std::strcpy(p, "filled");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 6);
  EXPECT_STREQ(s, "filled");

  p = s.GetBuffer(3);  // never shorter than the text
  EXPECT_STREQ(p, "filled");
  s.ReleaseBuffer(3);
  EXPECT_STREQ(s, "fil");

  p = s.GetBufferSetLength(5);
  std::memcpy(p, "12345", 5);
  s.ReleaseBuffer(5);
  EXPECT_STREQ(s, "12345");
}

}  // namespace
