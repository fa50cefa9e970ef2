// Storage kinds against the PostgreSQL fixture: a table in the segment
// list with its size, a foreign server listed as a database link with its
// password masked everywhere, the shared pool row, and the lists that have
// no counterpart here.
#include <gtest/gtest.h>

#include <string>

#include "../../basekit/tests/basekit_fixture.h"
#include "kzdpg.h"
#include "kzdstor.h"

using zdtest::psqlAdmin;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_kzdstor";

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

class StorKindsPg : public KZdKindsPg {
 protected:
  static ktest::LogCapture &log() {
    static ktest::LogCapture capture;
    return capture;
  }
};

TEST_F(StorKindsPg, TableInTheSegmentList) {
  CKZdContextDataSegmentList segs(nullptr, "k$oraq", "t_kzdstor", nullptr, nullptr);
  ASSERT_EQ(segs.Get(&context, pos), 0);
  ASSERT_EQ(segs.data().GetSize(), 1);
  double kb = std::stod(view("SELECT pg_total_relation_size('" + table + "') / 1024.0"));
  const CKZdDataSegmentList *s = segs.data()[0];
  EXPECT_STREQ(s->seg_schema(), "k$oraq");
  EXPECT_STREQ(s->seg_name(), "t_kzdstor");
  EXPECT_STREQ(s->seg_type(), "TABLE");
  EXPECT_STREQ(s->seg_tbsname(), "pg_default");
  EXPECT_DOUBLE_EQ(s->seg_size_KB(), kb);
  // Another schema: an empty list, 0.
  segs.SetParms("no_such_schema", nullptr, nullptr, nullptr);
  EXPECT_EQ(segs.Get(&context, pos), 0);
  EXPECT_EQ(segs.data().GetSize(), 0);
}

TEST_F(StorKindsPg, DatabaseLinkPasswordIsMasked) {
  const std::string secret = "kzd-tiger-secret";
  ASSERT_EQ(psqlAdmin(pg, "CREATE EXTENSION IF NOT EXISTS dblink; DROP SERVER IF EXISTS k_kzdstor_link CASCADE; "
                          "CREATE SERVER k_kzdstor_link FOREIGN DATA WRAPPER dblink_fdw "
                          "OPTIONS (host 'remote.example', port '5433', dbname 'sales'); "
                          "CREATE USER MAPPING FOR " + pg.user + " SERVER k_kzdstor_link "
                          "OPTIONS (user 'scott', password '" + secret + "');"),
            0);
  size_t before = log().size();
  CKZdContextDataDbLinkList links(nullptr, "K_KZDSTOR%");
  ASSERT_EQ(links.Get(&context, pos), 0);
  ASSERT_EQ(links.data().GetSize(), 1);
  const CKZdDataDbLinkList *l = links.data()[0];
  EXPECT_STREQ(l->dbl_linkname(), "k_kzdstor_link");
  EXPECT_STREQ(l->dbl_schema(), pg.user.c_str());
  EXPECT_STREQ(l->dbl_remote_schema(), "scott");
  EXPECT_STREQ(l->dbl_connect_string(), "remote.example:5433/sales");
  EXPECT_STREQ(l->dbl_remote_passwd(), "****");
  for (const CString *t : {&l->dbl_linkname(), &l->dbl_schema(), &l->dbl_remote_schema(), &l->dbl_connect_string(),
                           &l->dbl_create_date(), &l->dbl_remote_passwd(), &l->dbl_isopen()})
    EXPECT_EQ(std::string(*t).find("tiger"), std::string::npos);
  EXPECT_EQ(log().since(before).find("tiger"), std::string::npos);
  for (auto &line : sink.lines) EXPECT_EQ(line.text.find("tiger"), std::string::npos) << line.text;
  psqlAdmin(pg, "DROP SERVER IF EXISTS k_kzdstor_link CASCADE");
}

TEST_F(StorKindsPg, SharedPoolAndEmptyLists) {
  CKZdContextDataShPoolFree pool;
  ASSERT_EQ(pool.Get(&context, pos), 0);
  ASSERT_EQ(pool.data().GetSize(), 1);
  EXPECT_GE(pool.data()[0]->shpool_free_KB(), 0);
  EXPECT_GE(pool.data()[0]->shpool_free_KB(), pool.data()[0]->shpool_maxfree_KB() - 0.5);

  size_t before = log().size();
  CKZdContextDataSegmentFailMin failMin(nullptr, 60);
  CKZdContextDataSegmentFail fail(nullptr, 60);
  CKZdContextDataSynonymList syns;
  EXPECT_EQ(failMin.Get(&context, pos), 0);
  EXPECT_EQ(fail.Get(&context, pos), 0);
  EXPECT_EQ(syns.Get(&context, pos), 0);
  EXPECT_EQ(failMin.data().GetSize(), 0);
  EXPECT_EQ(fail.data().GetSize(), 0);
  EXPECT_EQ(syns.data().GetSize(), 0);
  EXPECT_EQ(log().since(before), "");
}

}  // namespace
