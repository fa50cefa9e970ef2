// "sqlplus [user@connect] [@script]": Debian's psql logged on as user to the
// connect string ("service" or "host:port/dbname"), asking for the password
// itself, running the script (a platform path, "@'path'" or "@path") before
// its prompt.
// "sqlplus @script [arg1 [arg2 [arg3]]]": the login is one line on standard
// input ("user/password@connect"; "user@connect" lets psql ask), the
// arguments are the script's variables 1 to 3.  The password reaches psql
// through an in-memory password file only.
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <fstream>

#include "kpath.h"
#include "launch.h"

namespace {

const char kPsql[] = "/usr/bin/psql";

// A conninfo value in single quotes.
std::string conninfoValue(const std::string &v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// A psql meta-command argument in single quotes.
std::string metaArgument(const std::string &v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\'') out += '\'';
    else if (c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string conninfo(const std::string &user, const std::string &connect) {
  std::string info;
  auto add = [&](const char *key, const std::string &v) {
    if (v.empty()) return;
    if (!info.empty()) info += ' ';
    info += std::string(key) + "=" + conninfoValue(v);
  };
  size_t colon = connect.find(':'), slash = connect.find('/');
  if (colon == std::string::npos && slash == std::string::npos) {
    add("service", connect);
  } else {
    add("host", connect.substr(0, std::min(colon, slash)));
    if (colon != std::string::npos)
      add("port", connect.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1));
    if (slash != std::string::npos) add("dbname", connect.substr(slash + 1));
  }
  add("user", user);
  add("application_name", "sqlplus");
  return info;
}

std::string stripScript(const std::string &a) {
  std::string script = a.substr(1);
  if (script.size() >= 2 && script.front() == '\'' && script.back() == '\'')
    script = script.substr(1, script.size() - 2);
  return script;
}

// One line from standard input, read byte by byte so nothing after it is taken.
std::string readLoginLine() {
  std::string line;
  char c;
  while (line.size() < 4096) {
    ssize_t r = read(STDIN_FILENO, &c, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// A password file in memory, readable by its owner only: its descriptor, or -1.
int passwordFile(std::string password) {
  std::string line = "*:*:*:*:";
  for (char c : password) {
    if (c == '\\' || c == ':') line += '\\';
    line += c;
  }
  line += '\n';
  std::fill(password.begin(), password.end(), '\0');
  int fd = memfd_create("pgpass", 0);
  bool ok = fd >= 0 && fchmod(fd, 0600) == 0 && write(fd, line.data(), line.size()) == ssize_t(line.size());
  std::fill(line.begin(), line.end(), '\0');
  if (!ok && fd >= 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// The terminal to run psql in when standard input is the login's pipe.
int terminalInput() {
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  for (int fd : {STDOUT_FILENO, STDERR_FILENO})
    if (isatty(fd))
      if (const char *name = ttyname(fd)) {
        int t = open(name, O_RDWR | O_CLOEXEC);
        if (t >= 0) return t;
      }
  return -1;
}

// Writes the start-up file that runs the script before the prompt; its path or "".
std::string startupFile(const std::string &script) {
  uint32_t err = 0;
  std::string host = kplat::PathResolver::current().hostPath(script, &err);
  if (host.empty()) host = script;
  char tmpl[] = "/tmp/sqlplus-rc.XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd < 0) {
    fprintf(stderr, "sqlplus: cannot write the start-up file: %s\n", strerror(errno));
    return "";
  }
  std::string line = "\\i " + metaArgument(host) + "\n";
  bool ok = write(fd, line.data(), line.size()) == ssize_t(line.size());
  close(fd);
  if (!ok) {
    unlink(tmpl);
    fprintf(stderr, "sqlplus: cannot write the start-up file\n");
    return "";
  }
  return tmpl;
}

// "sqlplus @script [args]" with the login on standard input.
int runScript(int argc, char **argv) {
  if (argc > 5) {
    fprintf(stderr, "sqlplus: at most three script arguments\n");
    return 1;
  }
  std::string login = readLoginLine();
  std::vector<std::string> args{kPsql};
  std::vector<std::string> env;
  int passFd = -1;
  if (!login.empty()) {
    size_t slash = login.find('/'), at = login.rfind('@');
    std::string user, password, connect;
    if (at != std::string::npos && (slash == std::string::npos || at > slash)) connect = login.substr(at + 1);
    std::string head = login.substr(0, at);
    if (slash != std::string::npos && slash < head.size()) {
      user = head.substr(0, slash);
      password = head.substr(slash + 1);
    } else {
      user = head;
    }
    std::fill(login.begin(), login.end(), '\0');
    if (password.empty()) {
      args.push_back("--password");
    } else {
      passFd = passwordFile(password);
      std::fill(password.begin(), password.end(), '\0');
      if (passFd < 0) {
        fprintf(stderr, "sqlplus: cannot hand the password to psql\n");
        return 1;
      }
      env.push_back("PGPASSFILE=/proc/self/fd/" + std::to_string(passFd));
    }
    args.push_back("--dbname=" + conninfo(user, connect));
  }
  for (int i = 2; i < argc; ++i) args.push_back("--set=" + std::to_string(i - 1) + "=" + argv[i]);
  std::string rc = startupFile(stripScript(argv[1]));
  if (rc.empty()) return 1;
  env.push_back("PSQLRC=" + rc);
  int input = terminalInput();
  int code = klaunch::run("sqlplus", "SQL Plus", args, env, input < 0 ? STDIN_FILENO : input);
  unlink(rc.c_str());
  if (passFd >= 0) close(passFd);
  return code;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && argv[1][0] == '@' && argv[1][1]) return runScript(argc, argv);
  std::string logon, script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 1 && a[0] == '@') {
      script = stripScript(a);
    } else if (logon.empty() && !a.empty()) {
      logon = a;
    } else {
      fprintf(stderr, "sqlplus: unexpected argument %s\n", a.c_str());
      return 1;
    }
  }
  std::vector<std::string> args{kPsql};
  if (!logon.empty()) {
    size_t at = logon.find('@');
    std::string user = logon.substr(0, at), connect = at == std::string::npos ? "" : logon.substr(at + 1);
    args.push_back("--password");
    args.push_back("--dbname=" + conninfo(user, connect));
  }
  std::vector<std::string> env;
  std::string rc;
  if (!script.empty()) {
    rc = startupFile(script);
    if (rc.empty()) return 1;
    env.push_back("PSQLRC=" + rc);
  }
  int code = klaunch::run("sqlplus", "SQL Plus", args, env);
  if (!rc.empty()) unlink(rc.c_str());
  return code;
}
