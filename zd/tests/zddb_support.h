// Helpers of the Oracle access tests: a recording sink, the fixture's
// environment, psql as the administrator, child processes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zdbase.h"

namespace zdtest {

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int level, const char *file, int line, const char *text) override {
    lines.push_back({level, text ? text : ""});
    return 0;
  }
  // Texts without the thread suffix.
  std::vector<std::string> texts(int level = -1) const {
    std::vector<std::string> out;
    for (auto &l : lines)
      if (level < 0 || l.level == level) out.push_back(l.text.substr(0, l.text.rfind(" (0x")));
    return out;
  }
  int count(const std::string &part) const {
    int n = 0;
    for (auto &l : lines) n += l.text.find(part) != std::string::npos;
    return n;
  }
  struct Line {
    int level;
    std::string text;
  };
  std::vector<Line> lines;
};

inline std::string env(const char *name) {
  const char *v = getenv(name);
  return v ? v : "";
}

struct PgEnv {
  std::string connect, user, password, adminUser, adminPassword;
  bool present() const { return !connect.empty() && !user.empty(); }
  static PgEnv get() {
    return {env("K_PG_CONNECT"), env("K_PG_USER"), env("K_PG_PASSWORD"), env("K_PG_ADMIN_USER"),
            env("K_PG_ADMIN_PASSWORD")};
  }
  // libpq conninfo of user for "host:port/db".
  std::string conninfo(const std::string &user) const {
    std::string host = connect.substr(0, connect.find(':'));
    std::string port = connect.substr(connect.find(':') + 1, connect.find('/') - connect.find(':') - 1);
    std::string db = connect.substr(connect.find('/') + 1);
    return "host=" + host + " port=" + port + " dbname=" + db + " user=" + user;
  }
  std::string adminConninfo() const { return conninfo(adminUser); }
};

// Runs a program with arguments and extra environment; returns its exit status.
inline int runProgram(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv,
                      std::string *output = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    for (auto &e : extraEnv) putenv(strdup(e.c_str()));
    std::vector<char *> args;
    for (auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int psqlAdmin(const PgEnv &pg, const std::string &sql, std::string *output = nullptr) {
  return runProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", pg.adminConninfo(), "-c", sql},
                    {"PGPASSWORD=" + pg.adminPassword}, output);
}

}  // namespace zdtest
