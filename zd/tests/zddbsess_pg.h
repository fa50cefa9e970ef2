// Helpers of the session, instance and SQL area tests against the fixture:
// a psql session kept open by the test, list and single-row drains.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zddb.h"
#include "zddb_support.h"

namespace zdtest {

// A psql process whose standard input and output the test holds: a real
// session of the server that stays open between statements.
class PsqlSession {
 public:
  PsqlSession(const PgEnv &pg, const std::string &user, const std::string &password, const std::string &app) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    std::string conninfo = pg.conninfo(user) + " application_name=" + app;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[1]);
      close(out[0]);
      setenv("PGPASSWORD", password.c_str(), 1);
      execlp("psql", "psql", "-X", "-q", "-A", "-t", conninfo.c_str(), (char *)nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  PsqlSession(const PsqlSession &) = delete;
  PsqlSession &operator=(const PsqlSession &) = delete;
  ~PsqlSession() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) {
      int st;
      for (int i = 0; i < 50 && waitpid(pid_, &st, WNOHANG) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid_, &st, WNOHANG) == 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, &st, 0);
      }
    }
  }
  void send(const std::string &sql) {
    fputs((sql + "\n").c_str(), to_);
    fflush(to_);
  }
  std::string line() {
    char buf[4096];
    if (!fgets(buf, sizeof buf, from_)) return "";
    std::string s = buf;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  // Runs a query and returns its first output line.
  std::string query(const std::string &sql) {
    send(sql);
    return line();
  }
  bool ok() const { return to_ && from_; }

 private:
  pid_t pid_ = -1;
  FILE *to_ = nullptr;
  FILE *from_ = nullptr;
};

// A value read by the administrator (psql -A -t).
inline std::string adminValue(const PgEnv &pg, const std::string &sql) {
  std::string out;
  runProgram({"psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", pg.adminConninfo(), "-c", sql},
             {"PGPASSWORD=" + pg.adminPassword}, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A database of the test's own with the packages installed, the monitoring
// role granted, the collector stopped and its history empty.  It is kept
// afterwards: dropping a database takes its counters out of the cluster's
// sums, which other test programs watch grow (the fixture's cluster goes
// with the fixture).
class PackagedDb {
 public:
  PackagedDb(const PgEnv &pg, const std::string &name) {
    env_ = pg;
    env_.connect = pg.connect.substr(0, pg.connect.find('/') + 1) + name;
    std::string out;
    const std::string src = K_SOURCE_DIR;
    if (adminValue(pg, "SELECT count(*) FROM pg_database WHERE datname = '" + name + "'") != "1")
      psqlAdmin(pg, "CREATE DATABASE " + name, &out);
    // The role is the cluster's: programs granting it at the same time may
    // collide on its row ("tuple concurrently updated"); such a grant is retried.
    auto grant = [&] {
      for (int attempt = 0;; ++attempt) {
        out.clear();
        int rc = runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", env_.adminConninfo(), "-v", "role=" + pg.user,
                             "-v", "password=" + pg.password, "-f", src + "/platform/server/k_grant.sql"},
                            {"PGPASSWORD=" + pg.adminPassword}, &out);
        if (rc == 0) return true;
        if (attempt >= 20 || out.find("concurrently") == std::string::npos) return false;
        usleep(100000 + 50000 * attempt);
      }
    };
    ok_ = runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", env_.adminConninfo(), "-f",
                      src + "/platform/server/k_install.sql"},
                     {"PGPASSWORD=" + pg.adminPassword}, &out) == 0 &&
          grant() &&
          psqlAdmin(env_,
                    "SELECT \"k$bgproc\".stop_driver(); "
                    "TRUNCATE \"k$bgproc\".snapshot, \"k$bgproc\".detail; "
                    "UPDATE \"k$bgproc\".driver_run SET run_id = NULL, pid = NULL, last_pass = NULL, space_err = false",
                    &out) == 0;
    if (!ok_) fprintf(stderr, "installing into %s failed: %s\n", name.c_str(), out.c_str());
  }
  PackagedDb(const PackagedDb &) = delete;
  PackagedDb &operator=(const PackagedDb &) = delete;
  ~PackagedDb() { value("SELECT \"k$bgproc\".stop_driver()"); }
  bool ok() const { return ok_; }
  // The fixture's environment with this database as the connect string.
  const PgEnv &env() const { return env_; }
  // A value read by the administrator in this database.
  std::string value(const std::string &sql) const { return adminValue(env_, sql); }

 private:
  PgEnv env_;
  bool ok_ = false;
};

// Runs read() between two equal readings of an administrator's count, as
// other test programs make tables meanwhile; returns that count.
inline double steadyCount(const PgEnv &pg, const std::string &sql, const std::function<void()> &read) {
  double before = 0, after = -1;
  for (int attempt = 0; attempt < 5 && before != after; attempt++) {
    before = std::stod(adminValue(pg, sql));
    read();
    after = std::stod(adminValue(pg, sql));
  }
  return after;
}

// Waits up to 10 seconds for a condition.
inline bool waitFor(const std::function<bool()> &cond) {
  for (int i = 0; i < 100; i++) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return cond();
}

// Runs a cursor list and reads it to its end, checking the engine's statuses.
template <class Rec>
std::vector<Rec> drainList(CZdDb &db, CZdDbDataBase &q) {
  std::vector<Rec> rows;
  short rc = q.run();
  if (rc != 0) {
    EXPECT_EQ(rc, ZD_ERR_LIST_FETCH) << CZdDb::getLastError();
    EXPECT_EQ(db.extError(), 1403) << CZdDb::getLastError();
    Rec r;
    EXPECT_EQ(q.next(&r), ZD_ERR_NO_DATA);
    return rows;
  }
  for (;;) {
    auto r = std::make_unique<Rec>();
    short st = q.next(r.get());
    if (st != 0) {
      EXPECT_EQ(st, ZD_ERR_LIST_FETCH);
      EXPECT_EQ(db.extError(), 1403);
      break;
    }
    rows.push_back(*r);
    if (rows.size() > 100000) break;
  }
  auto r = std::make_unique<Rec>();
  EXPECT_EQ(q.next(r.get()), ZD_ERR_NO_DATA);
  return rows;
}

// Runs a single-row call: one record, then -19.
template <class Rec>
std::unique_ptr<Rec> getOne(CZdDb &db, CZdDbDataBase &q) {
  auto rec = std::make_unique<Rec>();
  short rc = q.run();
  EXPECT_EQ(rc, 0) << "extError " << db.extError() << " " << CZdDb::getLastError();
  if (rc != 0) return nullptr;
  EXPECT_EQ(q.next(rec.get()), 0);
  auto again = std::make_unique<Rec>();
  EXPECT_EQ(q.next(again.get()), ZD_ERR_NO_DATA);
  return rec;
}

inline bool isDate(const char *s) {
  int y, mo, d, h, mi, se;
  char tail;
  return sscanf(s, "%4d:%2d:%2d:%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail) == 6 && strlen(s) == 19;
}

// Base of the tests: the fixture's environment, the test program's table and
// one connection.
class StatsPg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PgEnv pg = PgEnv::get();
    if (!pg.present()) return;
    std::string out;
    // Test programs running side by side may race on the schema: try again.
    for (int i = 0; i < 3 && !installed; i++)
      installed = psqlAdmin(pg,
                            "CREATE SCHEMA IF NOT EXISTS \"k$oraq\"; CREATE TABLE IF NOT EXISTS " + table +
                                " (id integer); TRUNCATE " + table + "; INSERT INTO " + table +
                                " SELECT generate_series(1, 100);",
                            &out) == 0;
    if (!installed) fprintf(stderr, "creating the test table failed: %s\n", out.c_str());
  }
  void SetUp() override {
    pg = PgEnv::get();
    if (!pg.present()) GTEST_SKIP() << "K_PG_CONNECT is not set (the pg fixture is not running)";
    ASSERT_TRUE(installed);
  }
  void connect() {
    ASSERT_EQ(db.init(pg.user.c_str(), pg.password.c_str(), "kwatch", pg.connect.c_str()), 0) << CZdDb::getLastError();
  }
  PsqlSession session(const std::string &app) { return PsqlSession(pg, pg.adminUser, pg.adminPassword, app); }
  std::string view(const std::string &sql) { return adminValue(pg, sql); }

  static bool installed;
  static const std::string table;  // the test program's own table
  PgEnv pg;
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};
inline bool StatsPg::installed = false;

// A suite whose connection and administrator's view go to a database of its
// own (openOwn in the suite's SetUpTestSuite).
class OwnDbPg : public StatsPg {
 protected:
  static void openOwn(const char *name) {
    StatsPg::SetUpTestSuite();
    PgEnv env = PgEnv::get();
    if (env.present()) own = new PackagedDb(env, name);
  }
  static void TearDownTestSuite() {
    delete own;
    own = nullptr;
  }
  void SetUp() override {
    StatsPg::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(own && own->ok());
  }
  void connect() {
    ASSERT_EQ(db.init(pg.user.c_str(), pg.password.c_str(), "kwatch", own->env().connect.c_str()), 0)
        << CZdDb::getLastError();
  }
  std::string view(const std::string &sql) { return own->value(sql); }
  static PackagedDb *own;
};
inline PackagedDb *OwnDbPg::own = nullptr;

}  // namespace zdtest
