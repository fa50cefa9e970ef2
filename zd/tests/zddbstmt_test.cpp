// SQL text, explain, user statements, session commands: layouts and texts.
#include <gtest/gtest.h>

#include "zddbstmt.h"
#include "zddbsess_layout.h"

using zdtest::Field;
using zdtest::Probe;

namespace {

static_assert(offsetof(tagZDDBEXPLAIN, query_plan) == 8 && offsetof(tagZDDBEXPLAIN, id) == 264 &&
              offsetof(tagZDDBEXPLAIN, rows) == 272 && offsetof(tagZDDBEXPLAIN, bytes) == 280 &&
              offsetof(tagZDDBEXPLAIN, cost) == 288 && offsetof(tagZDDBEXPLAIN, optimizer) == 296 &&
              offsetof(tagZDDBEXPLAIN, object_node) == 552 && offsetof(tagZDDBEXPLAIN, other_tag) == 681 &&
              offsetof(tagZDDBEXPLAIN, other) == 937);
static_assert(offsetof(tagZDDBSQLTEXT, text) == 2);
const Field kExplain[] = {{'d', 0, 0, 8},        {'v', 258, 8, 256},   {'d', 0, 264, 8},     {'d', 0, 272, 8},
                          {'d', 0, 280, 8},      {'d', 0, 288, 8},     {'v', 258, 296, 256}, {'v', 130, 552, 129},
                          {'v', 258, 681, 256}, {'v', 16386, 937, 16384}};

class StatementCalls : public ::testing::Test {
 protected:
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(StatementCalls, ExplainRecord) {
  Probe<CZdDbDataExplain> x(&db, "ABC", 1, "select 1", "scott");
  EXPECT_EQ(x.dataSize(), 17340u);
  zdtest::checkXlat(x.pXlat(), kExplain, std::size(kExplain), 17340, 17321);
  zdtest::checkRowSizeRefused(&x, x.pFetch(), nullptr, 17340);
  tagZDFETCHDATA block = {nullptr, 0, nullptr, 0, nullptr};
  EXPECT_EQ(x.pOpen()("db", nullptr, &block), 1);
  auto *p = static_cast<CZdDbDataExplain::Params *>(x.fetchData());
  EXPECT_STREQ(p->statement, "select 1");
  EXPECT_STREQ(p->parseUser, "scott");
  Probe<CZdDbDataExplain> none(&db, "ABC", 1, "", nullptr);
  p = static_cast<CZdDbDataExplain::Params *>(none.fetchData());
  EXPECT_EQ(p->statement, nullptr);
  EXPECT_EQ(p->parseUser, nullptr);
}

TEST_F(StatementCalls, SqlTextRecordKeepsTheReportedLength) {
  Probe<CZdDbDataSqlText> t(&db, "0123456789ABCDEF77", 5);
  EXPECT_EQ(t.dataSize(), 16386u);
  EXPECT_STREQ(static_cast<CZdDbDataSqlText::Params *>(t.fetchData())->sqlAddr, "0123456789ABCDEF");
  for (unsigned len : {0u, 5u, 16383u, 16384u}) {
    std::vector<char> row(2 * 16386, 'q');
    uint16_t l = static_cast<uint16_t>(len);
    memcpy(row.data() + 16386, &l, 2);
    auto rec = std::make_unique<tagZDDBSQLTEXT>();
    memset(rec.get(), 0x55, sizeof *rec);
    EXPECT_EQ(t.pXlat()(rec.get(), row.data(), 1), 0);
    EXPECT_EQ(rec->len, len);
    EXPECT_EQ(strlen(rec->text), std::min(len, 16383u));
  }
  zdtest::checkRowSizeRefused(&t, nullptr, t.pGet(), 16386);
}

TEST_F(StatementCalls, CommandTexts) {
  EXPECT_STREQ(CZdDbDataSqlText::statement,
               "begin :data := k$cvar . get_sqlcmd ( :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;");
  EXPECT_STREQ(CZdDbGetParseUser::statement,
               "begin :data:Idata := k$decl . get_parse_user ( :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;");
  EXPECT_STREQ(CZdDbCurrParseUser::statement,
               "begin :currSQLparusr:IcurrSQLparusr := k$sess . currSQLparsusr ( :sessId:IsessId ) ; END ;");
  EXPECT_STREQ(CZdDbGetKOraMismatch::statement,
               "select count(*)  into :b0:b1  from ALL_OBJECTS where ((object_name in "
               "('K$ACCESS','K$SESSION','K$TBSSEG') and object_type='VIEW') and status='INVALID')");
  EXPECT_STREQ(CZdDbDataExplain::statementList,
               "begin k$cvar . open_explain_list ( :rc , :stmt_id:Istmt_id , :curvar ) ; END ;");
  EXPECT_STREQ(CZdDbDataExplain::statementError,
               "begin OPEN :curvar FOR SELECT NULL , :error_msg , NULL , NULL , NULL , NULL , NULL , NULL , NULL , "
               "NULL FROM dual ; END ;");
  CZdDbDataKillSession kill(&db, 12, 345);
  EXPECT_STREQ(kill.text(), "ALTER SYSTEM KILL SESSION '12,345'");
  EXPECT_EQ(kill.next(&kill), ZD_ERR_INVALID_ARGS);
  CZdDbGetParseUser pu(&db, "A", 1);
  EXPECT_STREQ(pu.parseUser(), "");
  EXPECT_EQ(pu.next(nullptr), ZD_ERR_UNSUPPORTED);
  CZdDbCurrParseUser cu(&db, 1);
  EXPECT_STREQ(cu.CurrParseUser(), "");
  CZdDbGetKOraMismatch m(&db);
  EXPECT_EQ(m.KOraMismatch(), 0);
}

TEST_F(StatementCalls, SchemaSwitchIsAQuotedIdentifier) {
  char text[100];
  struct Case {
    const char *name, *want;
  } cases[] = {
      {"SCOTT", "ALTER SESSION SET CURRENT_SCHEMA = \"SCOTT\""},
      {"a\"b", "ALTER SESSION SET CURRENT_SCHEMA = \"a\"\"b\""},
      {"x\"; DROP TABLE t; --", "ALTER SESSION SET CURRENT_SCHEMA = \"x\"\"; DROP TABLE t; --\""},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(zdSchemaSwitchText(text, sizeof text, c.name));
    EXPECT_STREQ(text, c.want);
  }
  std::string longName(70, 'n');
  EXPECT_FALSE(zdSchemaSwitchText(text, sizeof text, longName.c_str()));
  EXPECT_STREQ(text, "");
}

TEST_F(StatementCalls, UserStatementTakesOnlyANullRecord) {
  tagZDSQLEXEC r;
  memset(&r, 0x7f, sizeof r);
  CZdDbDataSqlExec q(&db, "select 1", &r, nullptr);
  char rec[8];
  EXPECT_EQ(q.next(rec), ZD_ERR_INVALID_ARGS);
}

}  // namespace
