// "sqlplus [user@connect] [@script]": Debian's psql logged on as user to the
// connect string ("service" or "host:port/dbname"), asking for the password
// itself, running the script (a platform path, "@'path'" or "@path") before
// its prompt.
#include <sys/stat.h>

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

}  // namespace

int main(int argc, char **argv) {
  std::string logon, script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 1 && a[0] == '@') {
      script = a.substr(1);
      if (script.size() >= 2 && script.front() == '\'' && script.back() == '\'')
        script = script.substr(1, script.size() - 2);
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
    uint32_t err = 0;
    std::string host = kplat::PathResolver::current().hostPath(script, &err);
    if (host.empty()) host = script;
    // psql reads its start-up file after logging on and before the prompt.
    char tmpl[] = "/tmp/sqlplus-rc.XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) {
      fprintf(stderr, "sqlplus: cannot write the start-up file: %s\n", strerror(errno));
      return 1;
    }
    rc = tmpl;
    std::string line = "\\i " + metaArgument(host) + "\n";
    bool ok = write(fd, line.data(), line.size()) == ssize_t(line.size());
    close(fd);
    if (!ok) {
      unlink(rc.c_str());
      fprintf(stderr, "sqlplus: cannot write the start-up file\n");
      return 1;
    }
    env.push_back("PSQLRC=" + rc);
  }
  int code = klaunch::run("sqlplus", "SQL Plus", args, env);
  if (!rc.empty()) unlink(rc.c_str());
  return code;
}
