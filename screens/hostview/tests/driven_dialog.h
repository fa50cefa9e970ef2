// A modal dialog driven from inside its own modal loop: the script runs
// once the dialog is up, then Close is pressed until the dialog ends.
#pragma once
#include <afxwin.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kuser.h"
#include "zdcomms.h"

namespace hostviewtest {

template <class BASE>
class Driven : public BASE {
 public:
  template <class... A>
  explicit Driven(std::function<void(Driven &)> script, A &&...args)
      : BASE(std::forward<A>(args)...), m_script(std::move(script)) {}

  void click(int id) {
    this->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(this->GetDlgItem(id)->m_hWnd));
  }
  void notify(int id, UINT code) {
    NMHDR n{this->GetDlgItem(id)->m_hWnd, UINT_PTR(id), code};
    this->SendMessage(WM_NOTIFY, WPARAM(id), LPARAM(&n));
  }
  bool enabled(int id) { return this->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  bool visible(int id) { return this->GetDlgItem(id)->IsWindowVisible() != FALSE; }
  std::string text(int id) {
    CString t;
    this->GetDlgItem(id)->GetWindowText(t);
    return LPCSTR(t);
  }
  // Pumps until the condition holds or about five seconds pass.
  static bool waitFor(const std::function<bool()> &done) {
    for (int i = 0; i < 250 && !done(); ++i) kuser::pumpMessages(20);
    return done();
  }
  // Runs f once the dialog's thread takes its messages again (inside a
  // nested modal loop too).
  void later(std::function<void()> f) {
    m_later.push_back(std::move(f));
    this->PostMessage(WM_LATER);
  }
  bool ran = false;
  // Runs after the dialog's own WM_DESTROY handling, while its window is
  // still a window.
  std::function<void()> onDestroyed;

 protected:
  static constexpr UINT WM_STEP = WM_APP + 9;
  static constexpr UINT WM_LATER = WM_APP + 10;
  BOOL OnInitDialog() override {
    BASE::OnInitDialog();
    this->PostMessage(WM_STEP);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LATER && !m_later.empty()) {
      std::function<void()> f = std::move(m_later.front());
      m_later.erase(m_later.begin());
      f();
      return 0;
    }
    if (message == WM_DESTROY && onDestroyed) {
      LRESULT r = BASE::WindowProc(message, wParam, lParam);
      onDestroyed();
      return r;
    }
    if (message != WM_STEP) return BASE::WindowProc(message, wParam, lParam);
    ran = true;
    m_script(*this);
    for (int i = 0; i < 3 && this->m_hWnd && this->IsWindowVisible(); ++i) click(IDCANCEL);
    return 0;
  }

 private:
  std::function<void(Driven &)> m_script;
  std::vector<std::function<void()>> m_later;
};

}  // namespace hostviewtest

#include <atomic>
#include <thread>

namespace hostviewtest {

// Takes the messages of an endpoint that is not the process's listener
// (the test's PCs) on a thread of its own while it lives.  A PC of its own
// would go on listening while the console stops its listener, so this one
// waits on the endpoint's socket itself.
class Poller {
 public:
  explicit Poller(CZdComms &ep) : m_thread([this, &ep] {
    while (!m_stop) {
      SOCKET s = ep.listenSocket();
      fd_set r;
      FD_ZERO(&r);
      FD_SET(s, &r);
      timeval tv{0, 20000};
      if (select(0, &r, nullptr, nullptr, &tv) > 0) ep.handleSocketRead(s, 0);
    }
  }) {}
  ~Poller() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace hostviewtest
