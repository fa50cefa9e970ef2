// Helpers of the kernel tests: a temporary folder and child processes.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace ktest {

// A fresh temporary folder, removed with everything in it at the end.
struct TempDir {
  std::string path;
  explicit TempDir(const std::string &base = "") {
    std::string root = base.empty() ? std::filesystem::temp_directory_path().string() : base;
    std::string tmpl = root + "/ktest-XXXXXX";
    char *p = mkdtemp(tmpl.data());
    if (p) path = p;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string &name) const { return path + "/" + name; }
};

// Every test program runs on a machine folder of its own (children started
// with KTEST_CHILD keep their parent's).
struct MachineFolder {
  TempDir dir;
  MachineFolder() : dir(getenv("KTEST_CHILD") ? "/nonexistent" : "") {
    if (!getenv("KTEST_CHILD")) setenv("K_MACHINE_DIR", dir.path.c_str(), 1);
  }
};
inline MachineFolder machineFolder;

// The whole content of a file ("" when it cannot be read).
inline std::string slurp(const std::string &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs fn in a forked child; returns its exit code (or 128 + signal).
inline int inChild(const std::function<int()> &fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace ktest

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

extern char **environ;

namespace ktest {

// A test program that can also run as its own child: when KTEST_CHILD is set
// the function runs before the tests and its result is the exit code.
struct ChildMain {
  explicit ChildMain(int (*fn)(const std::string &mode)) {
    if (const char *m = getenv("KTEST_CHILD")) {
      int rc = fn(m);
      fflush(stdout);
      _exit(rc);
    }
  }
};

struct ChildResult {
  int code = -1;
  std::string out;
};

// Runs program (argument vector, no shell) with extra "NAME=value" settings
// added to this process's environment; collects its standard output.
inline ChildResult runChild(const std::string &program, const std::vector<std::string> &env) {
  int fds[2];
  ChildResult r;
  if (pipe(fds) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<std::string> all;
    for (char **e = environ; *e; ++e) {
      std::string s = *e;
      bool replaced = false;
      for (const auto &x : env) replaced = replaced || s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
      if (!replaced) all.push_back(s);
    }
    for (const auto &x : env) all.push_back(x);
    std::vector<char *> envp;
    for (auto &s : all) envp.push_back(s.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Puts a file into a folder as a hard link (so that the program's own path
// is the link's), or as a copy across file systems.
inline bool placeFile(const std::string &from, const std::string &to) {
  if (link(from.c_str(), to.c_str()) == 0) return true;
  std::error_code ec;
  std::filesystem::copy_file(from, to, ec);
  return !ec;
}

inline std::string selfPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : "";
}

}  // namespace ktest
