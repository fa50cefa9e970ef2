// Binding scenarios of the SQL library, each run in a child process whose
// program folder holds no library (a copy of the test program in a temporary
// folder), with PATH naming the variant folders.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "zddb.h"
#include "zddbsql.h"
#include "zddb_support.h"

namespace zdtest {

inline bool libraryMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/SQLLIB1") != std::string::npos || line.find("/SQLLIB80") != std::string::npos) return true;
  return false;
}

struct Checker {
  int failures = 0;
  void operator()(bool ok, const std::string &what) {
    if (!ok) {
      failures++;
      printf("CHECK FAILED: %s\n", what.c_str());
    }
  }
};

inline std::string str(long v) { return std::to_string(v); }

inline int childScenario(const std::string &name) {
  Checker check;
  Sink sink;
  const char *nowhere = "127.0.0.1:1/none";
  if (name == "none") {
    check(std::string(CZdDb::getLastError()).empty(), "empty message before binding");
    CZdDb a(&sink, "SQLLIB80.DLL");
    short rc = a.init("u", "p", "d", nowhere);
    check(rc == ZD_ERR_UNSUPPORTED, "first init -21, got " + str(rc));
    check(sink.count("Result of loading SQLLIB18.DLL is 0x00000000") == 1, "tried SQLLIB18");
    check(sink.count("Result of loading SQLLIB80.DLL is 0x00000000") == 1, "tried SQLLIB80");
    check(sink.count("Result of loading SQLLIB17.DLL is 0x00000000") == 1, "tried SQLLIB17");
    auto t = sink.texts(ZD_TRACE_DISCOVERY);
    check(t.size() >= 4 && t[0] == "Loading SQL Library" &&
              t[1] == "SQLLIB80 == SQLLIB80.DLL; SQLLIB18 == SQLLIB18.DLL; SQLLIB17 == SQLLIB17.DLL" &&
              t[2].rfind("Result of loading SQLLIB18.DLL", 0) == 0 && t[3].rfind("Result of loading SQLLIB80.DLL", 0) == 0,
          "binding trace order");
    CZdDb b(&sink, nullptr);
    rc = b.init("u", "p", "d", nowhere);
    check(rc == ZD_ERR_UNSUPPORTED, "second init -21, got " + str(rc));
    check(sink.count("Result of loading") == 3, "no second attempt");
    check(sink.count("Loading SQL Library") == 1, "one binding attempt");
    check(!a.holdsLibrary() && CZdDb::libraryRefCount() == 0, "no reference");
    check(a.shutdown() == 0, "shutdown after -21");
  } else if (name == "old" || name == "oldpg") {
    CZdDb a(&sink, nullptr);
    PgEnv pg = PgEnv::get();
    bool live = name == "oldpg";
    short rc = live ? a.init(pg.user.c_str(), pg.password.c_str(), "kwatch", pg.connect.c_str())
                    : a.init("u", "p", "d", nowhere);
    check(rc == (live ? 0 : ZD_ERR_DB_CONNECT), "init through the old interface, got " + str(rc) + " " +
                                                     CZdDb::getLastError());
    check(CZdDb::libraryIsOld() == 1, "old-interface flag");
    check(std::string(CZdDb::libraryLastTried()) == "SQLLIB17.DLL", "library in use");
    check(sink.count("sqlcxt = 0x00000000") == 1 && sink.count("sqlbuft = 0x00000000") == 1, "no sqlcxt/sqlbuft");
    check(sink.count("Using SQLLIB17.DLL to interface to SQL") == 1, "using trace");
    if (!live) {
      check(a.extError() == 12541, "connect refused code, got " + str(a.extError()));
      check(std::string(CZdDb::getLastError()).rfind("ORA-12541: ", 0) == 0, "message through sqlglm");
    } else {
      // A text over 1,024 characters goes in pieces through sqlbuf.
      KSqlVarDef defs[1] = {{KSQL_T_VARCHAR, KSQL_OUT}};
      KSqlStmtDef st[1] = {{KSQL_BLOCK, 1, defs}};
      KSqlFd fd = {KSQL_FD_MAGIC, "old", 1, st};
      std::string text = "begin :v:Iv := k$cvar . get_sqlcmd (" + std::string(1500, ' ') + "'ADDR' , 1.5 ) ; END ;";
      ZdVarchar<100> v;
      v.len = 100;
      short iv = 0;
      KSqlHostVar hv = zdHost(&v, sizeof v, &iv);
      long code = zdSqlExec(&fd, 0, text.c_str(), &hv, 1);
      check(code == 0, "long statement through sqlbuf, got " + str(code) + " " + CZdDb::getLastError());
      check(iv == -1, "NULL result indicator");
    }
    check(a.shutdown() == 0, "shutdown");
    check(!libraryMapped(), "unloaded");
  } else if (name == "nocxt") {
    CZdDb a(&sink, nullptr);
    short rc = a.init("u", "p", "d", nowhere);
    check(rc == ZD_ERR_UNSUPPORTED, "-21 without sqlcxt, got " + str(rc));
    check(sink.count("Result of loading SQLLIB18.DLL is 0x00000000") == 0 &&
              sink.count("Result of loading SQLLIB18.DLL is 0x") == 1,
          "SQLLIB18 loaded");
    check(sink.count("sqlcxt = 0x00000000") == 1, "sqlcxt missing");
    check(sink.count("SQLLIB80.DLL is") == 0 && sink.count("SQLLIB17.DLL is") == 0, "no fall back");
    check(!libraryMapped(), "incomplete library unloaded");
    CZdDb b(&sink, nullptr);
    check(b.init("u", "p", "d", nowhere) == ZD_ERR_UNSUPPORTED, "later init -21");
    check(sink.count("Loading SQL Library") == 1, "never tried again");
  } else if (name == "refs") {
    check(std::string(CZdDb::getLastError()).empty(), "empty message before binding");
    CZdDb a(&sink, nullptr), b(&sink, nullptr), c(&sink, nullptr);
    check(a.init("u", "p", "d", nowhere) == ZD_ERR_DB_CONNECT, "a -42");
    check(CZdDb::libraryRefCount() == 1 && libraryMapped(), "one reference");
    check(b.init("u", "p", "d", nowhere) == ZD_ERR_DB_CONNECT, "b -42");
    check(CZdDb::libraryRefCount() == 2, "two references");
    check(a.init("u", "p", "d", nowhere) == ZD_ERR_DB_CONNECT, "a again -42");
    check(CZdDb::libraryRefCount() == 2, "no second reference after -42");
    check(c.shutdown() == 0 && CZdDb::libraryRefCount() == 2, "shutdown of an unconnected object");
    check(a.shutdown() == 0 && CZdDb::libraryRefCount() == 1 && libraryMapped(), "a released");
    check(a.shutdown() == 0 && CZdDb::libraryRefCount() == 1, "second shutdown releases nothing");
    check(b.shutdown() == 0 && CZdDb::libraryRefCount() == 0 && !libraryMapped(), "unloaded on the last");
    // A later init binds again.
    check(a.init("u", "p", "d", nowhere) == ZD_ERR_DB_CONNECT, "a rebinds");
    check(sink.count("Loading SQL Library") == 2 && CZdDb::libraryRefCount() == 1, "bound again");
    check(std::string(CZdDb::getLastError()).rfind("ORA-12541", 0) == 0, "message");
    // Without a library statements do not run.
    a.shutdown();
    check(zdSqlExec(zdSqlModule(), ZDSQL_COMMIT_RELEASE, "COMMIT WORK RELEASE", nullptr, 0) == 1012,
          "no statement without a library");
  } else {
    printf("unknown scenario %s\n", name.c_str());
    return 2;
  }
  return check.failures ? 1 : 0;
}

struct ChildHook {
  ChildHook() {
    const char *s = getenv("K_ZDDB_CHILD");
    if (!s) return;
    int rc = childScenario(s);
    fflush(stdout);
    _exit(rc);
  }
};
inline ChildHook childHook;

// Runs a scenario in a copy of this program in a fresh folder.
inline int runScenario(const std::string &name, const std::string &path, std::string *output) {
  char tmpl[] = "/tmp/k-zddb-XXXXXX";
  if (!mkdtemp(tmpl)) return -1;
  std::string dir = tmpl;
  std::string exe = dir + "/bindtest";
  {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::ofstream out(exe, std::ios::binary);
    out << in.rdbuf();
  }
  chmod(exe.c_str(), 0755);
  int rc = runProgram({exe}, {"K_ZDDB_CHILD=" + name, "PATH=" + path, "LD_LIBRARY_PATH=" K_OUT_DIR,
                              "K_MACHINE_DIR=" + dir},
                      output);
  runProgram({"rm", "-rf", dir}, {});
  return rc;
}

}  // namespace zdtest
