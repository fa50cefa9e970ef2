// Session kinds against the PostgreSQL fixture, checked with the server's
// own views: sessions, waits and events of a sleeping session, locks held
// and waited for, and the session detail context around a session's life.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "kzddetail.h"
#include "kzdpg.h"
#include "zdnode.h"

using zdtest::PsqlSession;
using zdtest::StatsPg;

const std::string StatsPg::table = "\"k$oraq\".t_kzdsess";

namespace {

class SessKindsPg : public KZdKindsPg {
 protected:
  std::string activity(const std::string &what, const std::string &pid) {
    return view("SELECT " + what + " FROM pg_stat_activity WHERE pid = " + pid);
  }
  bool waitsOn(const std::string &pid, const std::string &type) {
    return zdtest::waitFor([&] { return activity("wait_event_type", pid) == type; });
  }
};

template <class REC, class PRED>
const REC *findRecord(CTypedPtrArray<CObArray, REC *> &data, PRED pred) {
  for (int i = 0; i < data.GetSize(); ++i)
    if (pred(*data[i])) return data[i];
  return nullptr;
}

TEST_F(SessKindsPg, SleepingSessionIsListedWaitingWithItsEvent) {
  PsqlSession s = session("kzd_sleeper");
  ASSERT_TRUE(s.ok());
  std::string pid = s.query("SELECT pg_backend_pid();");
  ASSERT_FALSE(pid.empty());
  s.send("SELECT pg_sleep(60);");
  ASSERT_TRUE(waitsOn(pid, "Timeout"));
  std::string waitEvent = activity("wait_event_type || ':' || wait_event", pid);
  std::string serial = activity("floor(extract(epoch FROM backend_start))::bigint % 2147483648", pid);
  std::string machine = activity("host(client_addr)", pid);

  CKZdContextDataSessions sessions;
  ASSERT_EQ(sessions.Get(&context, pos), 0);
  const CKZdDataSessions *me =
      findRecord(sessions.data(), [&](const CKZdDataSessions &r) { return r.SessionID() == std::stod(pid); });
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(me->serialNumber(), std::stod(serial));
  EXPECT_STREQ(me->userName(), pg.adminUser.c_str());
  EXPECT_STREQ(me->machine(), machine.c_str());
  EXPECT_STREQ(me->status(), "ACTIVE");

  CKZdContextDataSessionWaitList waits;
  ASSERT_EQ(waits.Get(&context, pos), 0);
  const CKZdDataSessionWaitList *w = findRecord(
      waits.data(), [&](const CKZdDataSessionWaitList &r) { return r.sess_id() == std::stod(pid); });
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->wait_event(), waitEvent.c_str());
  EXPECT_STREQ(w->username(), pg.adminUser.c_str());

  CKZdContextDataSessionEvents events;
  events.setSID(std::stoi(pid));
  ASSERT_EQ(events.Get(&context, pos), 0);
  EXPECT_NE(findRecord(events.data(),
                       [&](const CKZdDataSessionEvents &r) { return r.event() == waitEvent.c_str(); }),
            nullptr)
      << waitEvent;
  events.setSID(0x7ffffff0);  // no such session
  EXPECT_EQ(events.Get(&context, pos), 0);
  EXPECT_EQ(events.data().GetSize(), 0);

  CKZdContextDataOpenCursors cursors;
  cursors.setSID(0x7ffffff0);
  EXPECT_EQ(cursors.Get(&context, pos), 0);
  EXPECT_EQ(cursors.data().GetSize(), 0);
  view("SELECT pg_cancel_backend(" + pid + ")");
}

TEST_F(SessKindsPg, LocksHeldAndInContention) {
  PsqlSession a = session("kzd_holder"), b = session("kzd_waiter");
  std::string pidA = a.query("SELECT pg_backend_pid();"), pidB = b.query("SELECT pg_backend_pid();");
  ASSERT_FALSE(pidA.empty() || pidB.empty());
  a.send("BEGIN;");
  a.send("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE;");
  ASSERT_EQ(a.query("SELECT 'locked';"), "locked");
  ASSERT_EQ(view("SELECT l.mode FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE c.relname = "
                 "'t_kzdsess' AND l.pid = " + pidA),
            "AccessExclusiveLock");

  auto lockOf = [](CKZdContextDataLocks &locks, const std::string &pid) {
    return findRecord(locks.data(), [&](const CKZdDataLocks &r) {
      return r.SessionID() == std::stoi(pid) && r.objectName() == "t_kzdsess";
    });
  };
  std::unique_ptr<CKZdContextDataLocks> all(
      static_cast<CKZdContextDataLocks *>(RUNTIME_CLASS(CKZdContextDataLocks)->CreateObject()));
  ASSERT_EQ(all->Get(&context, pos), 0);
  const CKZdDataLocks *held = lockOf(*all, pidA);
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(held->heldMode(), "AccessExclusiveLock");
  EXPECT_STREQ(held->userName(), pg.adminUser.c_str());
  CKZdContextDataLocks contention(nullptr, 0, 0);
  ASSERT_EQ(contention.Get(&context, pos), 0);
  EXPECT_EQ(lockOf(contention, pidA), nullptr);  // nobody waits yet

  b.send("SELECT count(*) FROM " + table + ";");
  ASSERT_TRUE(waitsOn(pidB, "Lock"));
  ASSERT_EQ(view("SELECT pg_blocking_pids(" + pidB + ")::text"), "{" + pidA + "}");
  ASSERT_EQ(contention.Get(&context, pos), 0);
  EXPECT_NE(lockOf(contention, pidA), nullptr);
  const CKZdDataLocks *waiting = lockOf(contention, pidB);
  ASSERT_NE(waiting, nullptr);
  EXPECT_STREQ(waiting->requestMode(), "AccessShareLock");

  // The waiter's detail: who holds the lock, on what.
  CKZdContextSessionDetail detail(&node, std::stoi(pidB));
  CKZdContextDataContention who;
  CKZdContextDataMiscdat flags;
  CKZdContextDataSessionInformation info;
  who.attach(&detail);
  flags.attach(&detail);
  info.attach(&detail);
  ASSERT_EQ(detail.get(pos), 0);
  ASSERT_EQ(who.data().GetSize(), 1);
  EXPECT_EQ(who.data()[0]->lockWaitSID(), std::stoi(pidA));
  EXPECT_STREQ(who.data()[0]->lockWaitObjectName(), "t_kzdsess");
  EXPECT_STREQ(who.data()[0]->sessionWaitWaitEvent(), activity("wait_event_type || ':' || wait_event", pidB).c_str());
  EXPECT_STREQ(flags.data()[0]->sessLockwaitTF(), "TRUE");
  EXPECT_STREQ(info.data()[0]->currentSQL(), activity("query", pidB).c_str());

  a.send("ROLLBACK;");
  EXPECT_EQ(b.line(), "100");
  ASSERT_EQ(contention.Get(&context, pos), 0);
  EXPECT_EQ(lockOf(contention, pidA), nullptr);
  EXPECT_EQ(lockOf(contention, pidB), nullptr);
}

TEST_F(SessKindsPg, SessionDetailOverASessionsLife) {
  std::unique_ptr<PsqlSession> s(new PsqlSession(pg, pg.adminUser, pg.adminPassword, "kzd_detail"));
  ASSERT_TRUE(s->ok());
  std::string pid = s->query("SELECT pg_backend_pid();");
  ASSERT_EQ(s->query("SELECT 'kzd-marker' AS m;"), "kzd-marker");
  ASSERT_TRUE(zdtest::waitFor([&] { return activity("state", pid) == "idle"; }));

  CKZdContextSessionDetail detail(&node, std::stoi(pid));
  detail.setDelta(1);
  DetailKinds k;
  k.attach(&detail);
  CKZdContextDataSessionStatus &status = k.status;
  CKZdContextDataSessionActivity &act = k.activity;
  CKZdContextDataSessionInformation &info = k.info;
  CKZdContextDataMemory &memory = k.memory;
  CKZdContextDataSQLNet &net = k.net;
  CKZdContextDataMiscdat &miscdat = k.miscdat;
  auto sizes = [&] { return k.sizes(); };

  ASSERT_EQ(detail.get(pos), 0) << CZdDb::getLastError();
  auto first = std::chrono::steady_clock::now();
  EXPECT_EQ(sizes(), std::vector<int>(9, 1));
  EXPECT_EQ(info.data()[0]->SessionID(), std::stoi(pid));
  EXPECT_STREQ(info.data()[0]->program(), "kzd_detail");
  EXPECT_STREQ(info.data()[0]->currentSQL(), "SELECT 'kzd-marker' AS m;");
  EXPECT_STREQ(status.data()[0]->status(), "INACTIVE");
  EXPECT_STREQ(miscdat.data()[0]->sessLockwaitTF(), "FALSE");
  double duration = info.data()[0]->duration();
  EXPECT_GE(duration, 0);

  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_EQ(detail.get(pos), 0);
  double between = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
  EXPECT_NEAR(net.data()[0]->netInfo().duration(), between, 1.0);
  EXPECT_GT(info.data()[0]->duration(), duration);

  s.reset();  // the session ends
  ASSERT_TRUE(zdtest::waitFor([&] { return activity("count(*)", pid) == "0"; }));
  EXPECT_EQ(detail.get(pos), ZD_ERR_LIST_FETCH);
  EXPECT_EQ(sizes(), std::vector<int>(9, 1));
  EXPECT_EQ(info.data()[0]->SessionID(), 0);
  EXPECT_TRUE(info.data()[0]->program().IsEmpty());
  EXPECT_TRUE(status.data()[0]->status().IsEmpty());
  EXPECT_EQ(status.data()[0]->serial(), 0);
  EXPECT_EQ(memory.data()[0]->pga(), 0);
  detail.setDelta(0);
  EXPECT_EQ(net.data()[0]->netInfo().duration(), 0);
  EXPECT_EQ(act.data()[0]->commits(), 0);
}

}  // namespace
