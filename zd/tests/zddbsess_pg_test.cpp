// Session calls against the PostgreSQL fixture, checked against the server's
// own views: session list and detail, events, open statements, locks, waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zddbsess.h"
#include "zddbsess_pg.h"

using zdtest::drainList;
using zdtest::getOne;
using zdtest::PsqlSession;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_sess";

namespace {

TEST_F(StatsPg, SessionListAndDetailShowAnOpenSession) {
  PsqlSession s = session("oraq_sess");
  ASSERT_TRUE(s.ok());
  std::string pidText = s.query("SELECT pg_backend_pid();");
  ASSERT_FALSE(pidText.empty());
  int pid = std::stoi(pidText);
  ASSERT_EQ(s.query("SELECT 'oraq-marker-1' AS m;"), "oraq-marker-1");
  std::string where = " FROM pg_stat_activity WHERE pid = " + pidText;
  ASSERT_TRUE(zdtest::waitFor([&] { return view("SELECT state" + where) == "idle"; }));
  std::string serial = view("SELECT floor(extract(epoch FROM backend_start))::bigint % 2147483648" + where);
  std::string machine = view("SELECT host(client_addr)" + where);
  std::string queryId = view("SELECT query_id" + where);
  std::string userId = view("SELECT usesysid" + where);
  std::string waitEvent = view("SELECT wait_event_type || ':' || wait_event" + where);
  connect();

  CZdDbDataSessions list(&db);
  auto rows = drainList<tagZDDBSESSIONS>(db, list);
  auto it = std::find_if(rows.begin(), rows.end(), [&](auto &r) { return r.SessionID == pid; });
  ASSERT_NE(it, rows.end()) << "session " << pid << " not listed";
  EXPECT_STREQ(it->userName, pg.adminUser.c_str());
  EXPECT_STREQ(it->status, "INACTIVE");
  EXPECT_STREQ(it->machine, machine.c_str());
  EXPECT_STREQ(it->connType, "DEDICATED");
  EXPECT_EQ(+it->serialNumber, std::stod(serial));
  EXPECT_TRUE(zdtest::isDate(it->connTime)) << it->connTime;
  // The console's own session is listed too.
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](auto &r) { return std::string(r.userName) == pg.user; }));

  CZdDbDataSessionData detail(&db, pid);
  auto rec = getOne<tagZDDBSESSIONDATA>(db, detail);
  ASSERT_TRUE(rec);
  EXPECT_EQ(+rec->sess_sid, pid);
  EXPECT_EQ(+rec->sess_serial, std::stod(serial));
  EXPECT_STREQ(rec->sess_sqltext, "SELECT 'oraq-marker-1' AS m;");
  EXPECT_STREQ(rec->sess_usrname, pg.adminUser.c_str());
  EXPECT_STREQ(rec->sess_status, "INACTIVE");
  EXPECT_STREQ(rec->sess_program, "oraq_sess");
  EXPECT_STREQ(rec->sess_machine, machine.c_str());
  EXPECT_STREQ(rec->sess_ospid, pidText.c_str());
  EXPECT_STREQ(rec->sess_lockwait_TF, "FALSE");
  EXPECT_STREQ(rec->sess_wait_event, waitEvent.c_str());
  EXPECT_TRUE(zdtest::isDate(rec->sess_conn_time) && zdtest::isDate(rec->sesstat_date));
  EXPECT_GT(+rec->connect_hsecs, 0);
  EXPECT_GT(+rec->db_logical_reads, 0);
  EXPECT_GE(+rec->db_logical_reads, +rec->db_physical_reads);

  // A session that does not exist: refused by the package.
  CZdDbDataSessionData gone(&db, 0x7ffffff0);
  EXPECT_EQ(gone.run(), ZD_ERR_LIST_FETCH);
  EXPECT_EQ(db.extError(), 1403);

  // The idle session waits for its client.
  CZdDbDataSessionEvents events(&db, pid);
  auto ev = drainList<tagZDDBSESSIONEVENT>(db, events);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_STREQ(ev[0].event, waitEvent.c_str());
  EXPECT_EQ(+ev[0].waits, 1);

  // Its statement, keyed as in the SQL area (only where the server computes query ids).
  CZdDbDataOpenCursors cursors(&db, pid);
  auto cur = drainList<tagZDDBOPENCURSOR>(db, cursors);
  if (queryId.empty()) {
    EXPECT_TRUE(cur.empty());
  } else {
    ASSERT_EQ(cur.size(), 1u);
    EXPECT_STREQ(cur[0].sqladdr, view("SELECT upper(lpad(to_hex(" + queryId + "::bigint), 16, '0'))").c_str());
    EXPECT_EQ(+cur[0].sqlhash, std::stod(userId));
    EXPECT_STREQ(cur[0].sqlcmd, "SELECT 'oraq-marker-1' AS m;");
  }
  // Session 0 is sent as a value: no such session, empty lists.
  CZdDbDataOpenCursors none(&db, 0);
  EXPECT_TRUE(drainList<tagZDDBOPENCURSOR>(db, none).empty());
  CZdDbDataSessionEvents noEvents(&db, 0);
  EXPECT_TRUE(drainList<tagZDDBSESSIONEVENT>(db, noEvents).empty());
  EXPECT_EQ(db.shutdown(), 0);
}

TEST_F(StatsPg, LockListShowsHolderAndWaiter) {
  PsqlSession a = session("oraq_holder"), b = session("oraq_waiter");
  std::string pidA = a.query("SELECT pg_backend_pid();"), pidB = b.query("SELECT pg_backend_pid();");
  ASSERT_FALSE(pidA.empty() || pidB.empty());
  a.send("BEGIN;");
  a.send("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE;");
  ASSERT_EQ(a.query("SELECT 'locked';"), "locked");
  b.send("SELECT count(*) FROM " + table + ";");
  ASSERT_TRUE(zdtest::waitFor(
      [&] { return view("SELECT wait_event_type FROM pg_stat_activity WHERE pid = " + pidB) == "Lock"; }));
  ASSERT_EQ(view("SELECT pg_blocking_pids(" + pidB + ")::text"), "{" + pidA + "}");
  connect();

  CZdDbDataLocks contention(&db, 0, 0);
  auto rows = drainList<tagZDDBLOCK>(db, contention);
  auto find = [&](const std::vector<tagZDDBLOCK> &v, const std::string &pid, bool held) {
    return std::find_if(v.begin(), v.end(), [&](auto &r) {
      return r.SessionID == std::stod(pid) && std::string(r.objectName) == "t_sess" &&
             std::string(held ? r.heldMode : r.requestMode) != "None";
    });
  };
  auto holder = find(rows, pidA, true), waiter = find(rows, pidB, false);
  ASSERT_NE(holder, rows.end());
  ASSERT_NE(waiter, rows.end());
  EXPECT_STREQ(holder->heldMode, "AccessExclusiveLock");
  EXPECT_STREQ(holder->requestMode, "None");
  EXPECT_STREQ(holder->type, "RELATION");
  EXPECT_STREQ(holder->objectSchema, "k$oraq");
  EXPECT_STREQ(holder->objectType, "TABLE");
  EXPECT_STREQ(holder->userName, pg.adminUser.c_str());
  EXPECT_STREQ(waiter->requestMode, "AccessShareLock");
  EXPECT_STREQ(waiter->heldMode, "None");
  EXPECT_STREQ(waiter->resource1, holder->resource1);
  // Contention lists no lock that nobody waits for (the holder's own transaction id).
  for (auto &r : rows) EXPECT_STRNE(r.type, "VIRTUALXID") << r.SessionID;

  // One session only; all its locks.
  CZdDbDataLocks onlyB(&db, std::stoi(pidB), 0);
  auto bRows = drainList<tagZDDBLOCK>(db, onlyB);
  ASSERT_FALSE(bRows.empty());
  for (auto &r : bRows) EXPECT_EQ(+r.SessionID, std::stod(pidB));
  CZdDbDataLocks allA(&db, std::stoi(pidA), 1);
  auto aRows = drainList<tagZDDBLOCK>(db, allA);
  EXPECT_EQ(std::to_string(aRows.size()), view("SELECT count(*) FROM pg_locks WHERE pid = " + pidA));
  EXPECT_NE(find(aRows, pidA, true), aRows.end());

  CZdDbDataSessionData detail(&db, std::stoi(pidB));
  auto rec = getOne<tagZDDBSESSIONDATA>(db, detail);
  ASSERT_TRUE(rec);
  EXPECT_STREQ(rec->sess_lockwait_TF, "TRUE");
  EXPECT_EQ(+rec->sess_lockhold_sid, std::stod(pidA));
  EXPECT_STREQ(rec->sess_lockwait_objname, "t_sess");
  EXPECT_STREQ(rec->sess_lockwait_objschema, "k$oraq");
  EXPECT_STREQ(rec->sess_wait_event, "Lock:relation");
  EXPECT_STREQ(rec->sess_wait_state, "WAITING");
  EXPECT_STREQ(rec->sess_status, "ACTIVE");

  CZdDbDataSessionWaitList waits(&db);
  auto w = drainList<tagZDDBSESSIONWAIT>(db, waits);
  auto wb = std::find_if(w.begin(), w.end(), [&](auto &r) { return r.sess_id == std::stod(pidB); });
  ASSERT_NE(wb, w.end());
  EXPECT_STREQ(wb->wait_event, "Lock:relation");
  EXPECT_STREQ(wb->username, pg.adminUser.c_str());
  EXPECT_STREQ(wb->wait_state, "WAITING");
  EXPECT_EQ(db.shutdown(), 0);

  a.send("ROLLBACK;");
  EXPECT_EQ(b.line(), "100");
  connect();
  CZdDbDataLocks after(&db, std::stoi(pidB), 0);
  EXPECT_TRUE(drainList<tagZDDBLOCK>(db, after).empty());
  EXPECT_EQ(db.shutdown(), 0);
}

}  // namespace
