// Runs the registration program of the output folder as a child, on the
// test's machine folder, and keeps what it wrote to standard error.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../afx/tests/afxtest.h"

extern char **environ;

namespace oletest {

struct ProgramRun {
  int code = -1;
  std::string err;
};

// workDir: the child's current folder (null: this process's).
inline ProgramRun regsvr(const std::vector<std::string> &args, const char *workDir = nullptr) {
  std::string errFile = afxtest::machineFolder / "regsvr.err";
  std::vector<std::string> all{std::string(K_OUT_DIR) + "/regsvr"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (auto &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (workDir) posix_spawn_file_actions_addchdir_np(&fa, workDir);
  pid_t pid;
  ProgramRun r;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

}  // namespace oletest
