// Client of the test driver a program runs when K_UI_DRIVER names a socket:
// one JSON request a line, one answer line each.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace ktest {

class UiDriver {
 public:
  using json = nlohmann::json;

  UiDriver() = default;
  ~UiDriver() { disconnect(); }
  UiDriver(const UiDriver &) = delete;
  UiDriver &operator=(const UiDriver &) = delete;

  // Connects, retrying until the program listens or `seconds` have passed.
  bool connect(const std::string &path, int seconds = 30) {
    disconnect();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
      if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) return true;
      disconnect();
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  void disconnect() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_buf.clear();
  }
  bool connected() const { return m_fd >= 0; }

  // One request; the answer, or {"error": ...} when the program is gone (an
  // action that ends the program may close the connection before its answer).
  json request(const json &in) {
    if (m_fd < 0) return {{"error", "not connected"}};
    std::string line = in.dump() + "\n";
    if (::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
      return {{"error", "send failed"}};
    size_t nl;
    char chunk[65536];
    while ((nl = m_buf.find('\n')) == std::string::npos) {
      ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) return {{"error", "connection closed"}};
      m_buf.append(chunk, size_t(n));
    }
    std::string answer = m_buf.substr(0, nl);
    m_buf.erase(0, nl + 1);
    return json::parse(answer, nullptr, false);
  }

  json windows() { return request({{"op", "windows"}}).value("windows", json::array()); }
  // The first window whose fields match (class, text, id, parent: only those given).
  uintptr_t find(const json &match) {
    for (auto &w : windows()) {
      bool ok = w.value("visible", false) || !match.value("visibleOnly", true);
      for (auto &[k, v] : match.items()) {
        if (k == "visibleOnly") continue;
        json have = w.value(k, json());
        // Class names compare without case, as the platform's do.
        bool same = k == "class" && v.is_string() && have.is_string()
                        ? strcasecmp(have.get<std::string>().c_str(), v.get<std::string>().c_str()) == 0
                        : have == v;
        if (!same) ok = false;
      }
      if (ok) return w.value("hwnd", uintptr_t(0));
    }
    return 0;
  }
  // Waits until a window matches; 0 after `seconds`.
  uintptr_t waitFor(const json &match, int seconds = 30) {
    return until([&] { return find(match); }, seconds);
  }
  uintptr_t child(uintptr_t parent, int id) { return find({{"parent", parent}, {"id", id}, {"visibleOnly", false}}); }
  json state(uintptr_t hwnd) { return request({{"op", "state"}, {"hwnd", hwnd}}).value("state", json::object()); }
  std::string text(uintptr_t hwnd) { return state(hwnd).value("text", ""); }
  json property(uintptr_t hwnd, long dispid) { return request({{"op", "property"}, {"hwnd", hwnd}, {"dispid", dispid}}); }
  bool click(uintptr_t hwnd) { return ok(request({{"op", "click"}, {"hwnd", hwnd}})); }
  bool clickAt(uintptr_t hwnd, int x, int y) {
    return ok(request({{"op", "click"}, {"hwnd", hwnd}, {"x", x}, {"y", y}}));
  }
  // The active child of the first MDI client (0 without one).
  uintptr_t activeChild() {
    json mdi = request({{"op", "active"}}).value("mdi", json::array());
    return mdi.empty() ? 0 : mdi[0].value("active", uintptr_t(0));
  }
  bool doubleClick(uintptr_t hwnd) { return ok(request({{"op", "dblclick"}, {"hwnd", hwnd}})); }
  // A real click (or double click) on row `index` of a list box or list view.
  bool clickItem(uintptr_t hwnd, int index, bool twice = false) {
    json r = request({{"op", "item"}, {"hwnd", hwnd}, {"index", index}});
    if (!ok(r)) return false;
    auto rc = r["rect"];
    int x = rc[0].get<int>() + 4, y = (rc[1].get<int>() + rc[3].get<int>()) / 2;
    return ok(request({{"op", twice ? "dblclick" : "click"}, {"hwnd", hwnd}, {"x", x}, {"y", y}}));
  }
  // A real click on a tree item found by the texts of its path.
  bool clickTreeItem(uintptr_t hwnd, const json &path) {
    json r = request({{"op", "item"}, {"hwnd", hwnd}, {"path", path}});
    if (!ok(r)) return false;
    auto rc = r["rect"];
    int x = (rc[0].get<int>() + rc[2].get<int>()) / 2, y = (rc[1].get<int>() + rc[3].get<int>()) / 2;
    return ok(request({{"op", "click"}, {"hwnd", hwnd}, {"x", x}, {"y", y}}));
  }
  bool type(uintptr_t hwnd, const std::string &text) {
    return ok(request({{"op", "type"}, {"hwnd", hwnd}, {"text", text}}));
  }
  bool key(uintptr_t hwnd, int vk, bool shift = false, bool ctrl = false, bool alt = false) {
    return ok(request({{"op", "keys"},
                       {"hwnd", hwnd},
                       {"keys", json::array({{{"vk", vk}, {"shift", shift}, {"ctrl", ctrl}, {"alt", alt}}})}}));
  }
  bool command(uintptr_t hwnd, int id, bool accelerator = false) {
    return ok(request({{"op", "command"}, {"hwnd", hwnd}, {"id", id}, {"accelerator", accelerator}}));
  }
  bool closeWindow(uintptr_t hwnd) { return ok(request({{"op", "close"}, {"hwnd", hwnd}})); }
  bool answerBox(int answer) { return ok(request({{"op", "answer_box"}, {"answer", answer}})); }
  bool answerFile(const std::string &path) { return ok(request({{"op", "answer_file"}, {"path", path}})); }
  json boxes() { return request({{"op", "boxes"}}).value("boxes", json::array()); }
  // Every top-level window shown so far, in order (hwnd, class, text,
  // template: a dialog's template number, owner), gone ones included.
  json shown() { return request({{"op", "shown"}}).value("shown", json::array()); }
  // Waits until `n` boxes or file dialogs were shown; the last one, or null.
  json waitForBox(size_t n, int seconds = 30) {
    json last;
    until([&] {
      json b = boxes();
      if (b.size() >= n) last = b[n - 1];
      return b.size() >= n;
    }, seconds);
    return last;
  }
  bool grab(uintptr_t hwnd, const std::string &png) {
    return ok(request({{"op", "grab"}, {"hwnd", hwnd}, {"path", png}}));
  }

  static bool ok(const json &answer) { return answer.is_object() && answer.value("ok", false); }

  template <class F>
  static auto until(F f, int seconds) -> decltype(f()) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      auto v = f();
      if (v || std::chrono::steady_clock::now() > end) return v;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

 private:
  int m_fd = -1;
  std::string m_buf;
};

// A program run as a child for the driver: its environment plus `env`
// ("NAME=value"), its standard error into `errFile`; killed if still running
// when this goes.
class DrivenProgram {
 public:
  DrivenProgram(const std::string &exe, const std::vector<std::string> &args, const std::vector<std::string> &env,
                const std::string &errFile) {
    m_pid = fork();
    if (m_pid == 0) {
      for (auto &e : env) putenv(strdup(e.c_str()));
      int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
      std::vector<char *> argv{const_cast<char *>(exe.c_str())};
      for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
  }
  ~DrivenProgram() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  DrivenProgram(const DrivenProgram &) = delete;
  DrivenProgram &operator=(const DrivenProgram &) = delete;
  pid_t pid() const { return m_pid; }
  // The exit code (128 + signal), or -1 when it did not end within `seconds`.
  int wait(int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      int st = 0;
      if (m_pid <= 0) return -1;
      if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
        m_pid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
};

}  // namespace ktest
