// SQL area, cache, latch, file, rollback and hog kinds against the
// PostgreSQL fixture: the statements a child session runs, the sessions
// that hold them, a plan, the statement area's gets between two fetches,
// and the lists that have no counterpart here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../basekit/tests/basekit_fixture.h"
#include "kzdpg.h"
#include "kzdfile.h"
#include "kzdsqla.h"

using zdtest::PsqlSession;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_kzdsqla";

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

class SqlKindsPg : public KZdKindsPg {
 protected:
  bool statementsLoaded() {
    return view("SELECT count(*) FROM pg_extension WHERE extname = 'pg_stat_statements'") == "1";
  }
  static ktest::LogCapture &log() {
    static ktest::LogCapture capture;
    return capture;
  }
};

TEST_F(SqlKindsPg, StatementsTheirSessionsAndPlans) {
  if (!statementsLoaded()) GTEST_SKIP() << "pg_stat_statements is not loaded on this server";
  PsqlSession s = session("kzd_sqla");
  std::string pid = s.query("SELECT pg_backend_pid();");
  const std::string stmt = "SELECT count(*) AS kzd_area FROM " + table + " WHERE id > 40;";
  for (int i = 0; i < 6; i++) ASSERT_EQ(s.query(stmt), "60");
  std::string key = " FROM pg_stat_statements WHERE query LIKE 'SELECT count(*) AS kzd_area FROM " + table +
                    " %' AND userid = (SELECT oid FROM pg_roles WHERE rolname = current_user)";
  std::string qid = view("SELECT queryid" + key), userId = view("SELECT userid" + key);
  ASSERT_FALSE(qid.empty());
  std::string addr = view("SELECT upper(lpad(to_hex(" + qid + "::bigint), 16, '0'))");

  // Statements run at least six times.
  CKZdContextDataSqlArea area(nullptr, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0);
  ASSERT_EQ(area.Get(&context, pos), 0);
  const CKZdDataSqlArea *mine = nullptr;
  for (int i = 0; i < area.data().GetSize(); i++) {
    EXPECT_GE(area.data()[i]->sqla_execs(), 6);
    if (addr == (const char *)area.data()[i]->sqla_addr()) mine = area.data()[i];
  }
  ASSERT_TRUE(mine) << addr;
  EXPECT_EQ(mine->sqla_hash(), std::stod(userId));
  EXPECT_STREQ(mine->sqla_parse_user(), pg.adminUser.c_str());
  EXPECT_STREQ(mine->sqla_sqlcmd_30(), "SELECT count(*) AS kzd_area FR");
  EXPECT_EQ(mine->sqla_execs(), std::stod(view("SELECT calls" + key)));
  // Above the count: not listed.
  area.SetParms(0, 0, 0, 0, 0, int(mine->sqla_execs()) + 1000, 0, 0, 0, 0);
  ASSERT_EQ(area.Get(&context, pos), 0);
  for (int i = 0; i < area.data().GetSize(); i++) EXPECT_STRNE(area.data()[i]->sqla_addr(), addr.c_str());

  // The session that holds it, found by an address stored with blanks.
  CKZdContextDataUserOpens opens(nullptr, (addr + "   ").c_str(), std::stod(userId));
  ASSERT_EQ(opens.Get(&context, pos), 0);
  EXPECT_EQ(std::string(opens.sqlAddress()), addr);
  bool child = false;
  for (int i = 0; i < opens.data().GetSize(); i++)
    if (opens.data()[i]->sess_id() == std::stod(pid)) {
      child = true;
      EXPECT_STREQ(opens.data()[i]->sess_usrname(), pg.adminUser.c_str());
      EXPECT_STREQ(opens.data()[i]->sess_sqlactive(), "FALSE");
    }
  EXPECT_TRUE(child) << pid;

  // A plan of a statement text, in order, with levels and costs.
  std::string join =
      "select c.relname from pg_class c join pg_namespace n on c.relnamespace = n.oid where c.relpages > 3";
  CKZdContextDataExplain plan(nullptr, (addr + " ").c_str(), std::stod(userId), join.c_str(), nullptr);
  ASSERT_EQ(plan.Get(&context, pos), 0);
  EXPECT_EQ(std::string(plan.sqlAddress()), addr);
  ASSERT_GE(plan.data().GetSize(), 3) << (const char *)plan.data()[0]->query_plan();
  EXPECT_EQ(plan.data()[0]->level(), 0);
  EXPECT_GT(plan.data()[0]->cost(), 0);
  EXPECT_NE(std::string(plan.data()[0]->query_plan()).find("JOIN"), std::string::npos);
  bool deeper = false;
  for (int i = 0; i < plan.data().GetSize(); i++) {
    EXPECT_EQ(plan.data()[i]->id(), i);
    EXPECT_GE(plan.data()[i]->cost(), 0);
    deeper = deeper || plan.data()[i]->level() > 0;
  }
  EXPECT_TRUE(deeper);

  // The hog list holds the child by its id.
  CKZdContextDataHogList hogs;
  ASSERT_EQ(hogs.Get(&context, pos), 0);
  bool held = false;
  for (int i = 0; i < hogs.data().GetSize(); i++)
    if (hogs.data()[i]->sess_sid() == std::stod(pid)) {
      held = true;
      EXPECT_STREQ(hogs.data()[i]->sess_usrname(), pg.adminUser.c_str());
    }
  EXPECT_TRUE(held);
}

TEST_F(SqlKindsPg, StatementAreaGetsBetweenTwoFetches) {
  if (!statementsLoaded()) GTEST_SKIP() << "pg_stat_statements is not loaded on this server";
  PsqlSession s = session("kzd_libcache");
  ASSERT_EQ(s.query("SELECT 1;"), "1");
  context.setDelta(1);
  CKZdContextDataLibCache lib;
  lib.attach(&context);
  ASSERT_EQ(lib.Get(&context, pos), 0);
  const int work = 7;
  for (int i = 0; i < work; i++) ASSERT_EQ(s.query("SELECT count(*) FROM " + table + ";"), "100");
  ASSERT_EQ(lib.Get(&context, pos), 0);
  ASSERT_EQ(lib.data().GetSize(), 6);
  EXPECT_STREQ(lib.data()[0]->cache_namespace(), "SQL AREA");
  EXPECT_GE(lib.data()[0]->gets(), work);
  context.setDelta(0);
  EXPECT_GE(lib.data()[0]->gets(), lib.data()[0]->pins() - 0.5);
  EXPECT_GT(lib.data()[0]->gets(), work);
}

TEST_F(SqlKindsPg, LatchFileAndStorageLists) {
  CKZdContextDataLatchGetmissDetail latches;
  ASSERT_EQ(latches.Get(&context, pos), 0);
  EXPECT_GE(latches.data().GetSize(), 8);
  CKZdContextDataDataFileDetail dbwr;
  ASSERT_EQ(dbwr.Get(&context, pos), 0);
  ASSERT_EQ(dbwr.data().GetSize(), 3);
  EXPECT_STREQ(dbwr.data()[0]->event_name(), "db file sequential read");
  CKZdContextDataRedoLogFileDetail lgwr;
  ASSERT_EQ(lgwr.Get(&context, pos), 0);
  EXPECT_EQ(lgwr.data().GetSize(), 2);
  CKZdContextDataWaitStat waits;
  ASSERT_EQ(waits.Get(&context, pos), 0);
  EXPECT_EQ(waits.data().GetSize(), 5);
  CKZdContextDataDiCache dict;
  ASSERT_EQ(dict.Get(&context, pos), 0);
  EXPECT_GE(dict.data().GetSize(), 3);

  // Data files are the relations' files, with the instance's figures.
  std::string path = view("SELECT pg_relation_filepath('" + table + "')");
  ASSERT_EQ(view("SELECT count(*) FROM " + table), "100");
  CKZdContextDataDatafileIOList files;
  ASSERT_EQ(files.Get(&context, pos), 0);
  ASSERT_GT(files.data().GetSize(), 0);
  double totfiles = files.data()[0]->datafileMisc().dbf_totfiles();
  EXPECT_GT(totfiles, 0);
  std::string known = view("SELECT string_agg(pg_relation_filepath(oid), ' ') FROM pg_class WHERE relfilenode <> 0 "
                           "OR relkind IN ('r','i','t','m','S')");
  for (int i = 0; i < files.data().GetSize(); i++) {
    const CKZdDataDatafileIOList *f = files.data()[i];
    EXPECT_EQ(f->datafileMisc().dbf_totfiles(), totfiles);
    std::string name = std::string(f->datafileIO().dbf_name());
    EXPECT_NE((" " + known + " ").find(" " + name + " "), std::string::npos) << name;
  }

  // No rollback segments here: empty, 0, no event line.
  size_t before = log().size();
  CKZdContextDataRollbackSeg segs;
  EXPECT_EQ(segs.Get(&context, pos), 0);
  EXPECT_EQ(segs.data().GetSize(), 0);
  CKZdContextDataUndoSegtrx trx(nullptr, 1);
  EXPECT_EQ(trx.Get(&context, pos), 0);
  EXPECT_EQ(trx.data().GetSize(), 0);
  EXPECT_EQ(log().since(before), "");
}

}  // namespace
