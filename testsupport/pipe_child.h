// A program run as a child process and driven over a pipe: one command line
// to its standard input, one answer line from its standard output.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace ktest {

class PipeChild {
 public:
  // Runs exe (no arguments) with this process's environment after
  // `prepare` ran in the child.
  explicit PipeChild(const std::string &exe, const std::function<void()> &prepare = {}) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) || pipe(fromChild)) return;
    fflush(stdout);
    m_pid = fork();
    if (m_pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      if (prepare) prepare();
      std::string path = exe;
      char *argv[] = {path.data(), nullptr};
      execve(path.c_str(), argv, environ);
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    m_in = fdopen(toChild[1], "w");
    m_out = fdopen(fromChild[0], "r");
  }
  ~PipeChild() { stop(); }
  PipeChild(const PipeChild &) = delete;
  PipeChild &operator=(const PipeChild &) = delete;

  std::string ask(const std::string &command) {
    if (!m_in) return "<gone>";
    fprintf(m_in, "%s\n", command.c_str());
    fflush(m_in);
    return readLine();
  }
  // The next line of the child's output without its line end; "<gone>" at its end.
  std::string readLine() {
    char buf[4096];
    if (!m_out || !fgets(buf, sizeof buf, m_out)) return "<gone>";
    std::string s = buf;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Sends "stop", closes its input and waits for it.
  void stop() {
    if (!m_in) return;
    fprintf(m_in, "stop\n");
    fclose(m_in);
    m_in = nullptr;
    int status;
    waitpid(m_pid, &status, 0);
    fclose(m_out);
    m_out = nullptr;
  }

 private:
  pid_t m_pid = -1;
  FILE *m_in = nullptr;
  FILE *m_out = nullptr;
};

}  // namespace ktest
