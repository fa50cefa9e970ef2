// Storage and shared-server lists against the fixture.
#include <gtest/gtest.h>

#include "zddbstor.h"
#include "zddbsess_pg.h"

using namespace zdtest;

const std::string StatsPg::table = "\"k$oraq\".t_stor";

namespace {

class StoragePg : public StatsPg {
 protected:
  void SetUp() override {
    StatsPg::SetUp();
    if (IsSkipped()) return;
    connect();
  }
};

TEST_F(StoragePg, SegmentsAreRelationsWithSizes) {
  CZdDbDataSegmentList all(&db, "", nullptr, "", nullptr);
  std::vector<tagZDDBSEGMENT> rows = drainList<tagZDDBSEGMENT>(db, all);
  const tagZDDBSEGMENT *mine = nullptr;
  for (auto &r : rows)
    if (!strcmp(r.seg_schema, "k$oraq") && !strcmp(r.seg_name, "t_stor")) mine = &r;
  ASSERT_NE(mine, nullptr);
  EXPECT_STREQ(mine->seg_type, "TABLE");
  EXPECT_STREQ(mine->seg_tbsname, "pg_default");
  double kb = atof(view("SELECT pg_total_relation_size('\"k$oraq\".t_stor') / 1024.0").c_str());
  EXPECT_DOUBLE_EQ(+mine->seg_size_KB, kb);
  EXPECT_GT(rows.size(), 10u);
  // Filters compare without case and take LIKE patterns.
  CZdDbDataSegmentList some(&db, "K$ORAQ", "T_STO%", "PG_DEFAULT", "table");
  rows = drainList<tagZDDBSEGMENT>(db, some);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].seg_name, "t_stor");
  CZdDbDataSegmentList none(&db, "no_such_schema", nullptr, nullptr, nullptr);
  EXPECT_TRUE(drainList<tagZDDBSEGMENT>(db, none).empty());
}

TEST_F(StoragePg, DatabaseLinksNeverShowThePassword) {
  ASSERT_EQ(psqlAdmin(pg,
                      "CREATE EXTENSION IF NOT EXISTS dblink; DROP SERVER IF EXISTS k_orarepl_link CASCADE; "
                      "CREATE SERVER k_orarepl_link FOREIGN DATA WRAPPER dblink_fdw "
                      "OPTIONS (host 'remote.example', port '5433', dbname 'sales'); "
                      "CREATE USER MAPPING FOR " + pg.user + " SERVER k_orarepl_link "
                      "OPTIONS (user 'scott', password 'tiger-secret'); "
                      "CREATE USER MAPPING FOR PUBLIC SERVER k_orarepl_link OPTIONS (user 'guest');"),
            0);
  CZdDbDataDbLinkList q(&db, "K_ORAREPL%");
  std::vector<tagZDDBDBLINK> rows = drainList<tagZDDBDBLINK>(db, q);
  ASSERT_EQ(rows.size(), 2u);
  for (auto &r : rows) {
    EXPECT_STREQ(r.dbl_linkname, "k_orarepl_link");
    EXPECT_STREQ(r.dbl_connect_string, "remote.example:5433/sales");
    std::string bytes(reinterpret_cast<const char *>(&r), sizeof r);
    EXPECT_EQ(bytes.find("tiger"), std::string::npos);
  }
  const tagZDDBDBLINK &pub = strcmp(rows[0].dbl_schema, "PUBLIC") == 0 ? rows[0] : rows[1];
  const tagZDDBDBLINK &own = &pub == &rows[0] ? rows[1] : rows[0];
  EXPECT_STREQ(own.dbl_schema, pg.user.c_str());
  EXPECT_STREQ(own.dbl_remote_schema, "scott");
  EXPECT_STREQ(own.dbl_remote_passwd, "****");
  EXPECT_STREQ(pub.dbl_remote_schema, "guest");
  EXPECT_STREQ(pub.dbl_remote_passwd, "");
  // The collector's own link is not a database link of the instance.
  CZdDbDataDbLinkList all(&db, nullptr);
  for (auto &r : drainList<tagZDDBDBLINK>(db, all)) EXPECT_STRNE(r.dbl_linkname, "k$self");
  psqlAdmin(pg, "DROP SERVER IF EXISTS k_orarepl_link CASCADE");
}

TEST_F(StoragePg, ListsWithoutACounterpartAreEmpty) {
  CZdDbDataSegmentFailMin a(&db, 0);
  CZdDbDataSegmentFail b(&db, 0);
  CZdDbDataSynonymList c(&db, nullptr, nullptr, nullptr, nullptr);
  CZdDbDataRollbackSeg d(&db);
  CZdDbDataUndoSegtrx e(&db, 1);
  CZdDbDataMTSdispBusyList f(&db);
  CZdDbDataMTSservBusyList g(&db);
  CZdDbDataMTSdispList h(&db);
  CZdDbDataMTSservList i(&db);
  CZdDbDataMTSrespList j(&db);
  CZdDbDataMTSreqList k(&db);
  CZdDbDataBase *lists[] = {&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k};
  for (CZdDbDataBase *q : lists) {
    EXPECT_EQ(q->run(), ZD_ERR_LIST_FETCH) << CZdDb::getLastError();
    EXPECT_EQ(db.extError(), 1403);
    char rec[16462];
    EXPECT_EQ(q->next(rec), ZD_ERR_NO_DATA);
  }
}

}  // namespace
