// A private tmux server for driving the terminal launchers.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

class Tmux {
 public:
  Tmux() : socket_("/tmp/k-tmux-" + std::to_string(getpid())) {}
  ~Tmux() { run("kill-server"); }

  // Single-quoted for the shell that runs tmux.
  static std::string quote(const std::string &s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }
  std::string run(const std::string &args) const {
    std::string cmd = "tmux -S " + quote(socket_) + " " + args + " 2>&1";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      pclose(p);
    }
    return out;
  }
  // A detached session of 160 x 50 running command (a shell line), without a display.
  void start(const std::string &command) {
    run("new-session -d -s t -x 160 -y 50 " + quote("unset DISPLAY; " + command + "; echo EXITED=$?; sleep 60"));
  }
  std::string screen() const { return run("capture-pane -p -t t"); }
  void keys(const std::string &text) const { run("send-keys -t t -l " + quote(text)); }
  void enter() const { run("send-keys -t t Enter"); }
  // Waits up to 20 s for text on the screen.
  bool waitFor(const std::string &text) const {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string socket_;
};
