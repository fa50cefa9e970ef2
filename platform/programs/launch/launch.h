// Runs an outside terminal program for a launcher: in a new xterm when there
// is a display, else in the terminal on standard input; else says why and
// fails.  The launcher waits for it, so what it leaves behind can go after.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace klaunch {

inline const char kXterm[] = "/usr/bin/xterm";

inline bool haveDisplay() {
  const char *d = getenv("DISPLAY");
  return d && *d && access(kXterm, X_OK) == 0;
}

// argv[0] is the tool's absolute path; input, when given, becomes its
// standard input (it is the terminal to run in without a display).  Returns
// the exit code to end with.
inline int run(const char *me, const char *title, const std::vector<std::string> &argv,
               const std::vector<std::string> &env = {}, int input = -1) {
  if (access(argv[0].c_str(), X_OK) != 0) {
    fprintf(stderr, "%s: %s is not installed\n", me, argv[0].c_str());
    return 1;
  }
  std::vector<std::string> args;
  if (haveDisplay()) {
    args = {kXterm, "-T", title, "-e"};
  } else if (!isatty(input >= 0 ? input : STDIN_FILENO)) {
    fprintf(stderr, "%s: no display and no terminal to run %s in\n", me, title);
    return 1;
  }
  args.insert(args.end(), argv.begin(), argv.end());
  std::vector<char *> cargs;
  for (auto &a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    fprintf(stderr, "%s: cannot start %s: %s\n", me, args[0].c_str(), strerror(errno));
    return 1;
  }
  if (pid == 0) {
    for (const auto &e : env) putenv(strdup(e.c_str()));
    if (input >= 0 && input != STDIN_FILENO) dup2(input, STDIN_FILENO);
    execv(cargs[0], cargs.data());
    fprintf(stderr, "%s: cannot start %s: %s\n", me, cargs[0], strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace klaunch
