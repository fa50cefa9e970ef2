#include <gtest/gtest.h>

#include "sqlparse.h"

using ksql::Token;

TEST(SqlParse, BlockTokens) {
  std::vector<Token> t;
  ASSERT_TRUE(ksql::tokenize("begin k$sess . get_x ( :nRc:InRc , :a ) ; :b := 'it''s' || x ; END ;", t));
  std::vector<std::string> texts;
  for (auto &k : t) texts.push_back(k.text);
  std::vector<std::string> want = {"begin", "k$sess", ".", "get_x", "(", "nRc", ",", "a", ")", ";",
                                   "b", ":=", "it's", "||", "x", ";", "END", ";"};
  EXPECT_EQ(texts, want);
  EXPECT_EQ(t[5].kind, Token::Host);
  EXPECT_EQ(t[12].kind, Token::String);
  EXPECT_EQ(t[1].offset, 6u);
}

TEST(SqlParse, QuotedIdentifierAndErrors) {
  std::vector<Token> t;
  ASSERT_TRUE(ksql::tokenize("ALTER SESSION SET CURRENT_SCHEMA = \"a\"\"b\" /* c */ -- d", t));
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[5].kind, Token::QIdent);
  EXPECT_EQ(t[5].text, "a\"b");
  std::vector<Token> u;
  EXPECT_FALSE(ksql::tokenize("select 'open", u));
  EXPECT_FALSE(ksql::tokenize("select /* open", u));
}
