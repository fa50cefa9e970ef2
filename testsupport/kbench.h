// What the window benchmarks share: a control module registered on the
// bench's machine folder, and one timed run.
#pragma once
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

extern char **environ;

namespace kbench {

// Registers module (e.g. "VUZARU.OCX") with the output folder's regsvr; TRUE when it did.
inline bool registerModule(const char *module) {
  std::string program = std::string(K_OUT_DIR) + "/regsvr";
  const char *argv[] = {program.c_str(), "/s", module, nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Nanoseconds of one run of f.
template <class F>
double timed(F &&f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace kbench
