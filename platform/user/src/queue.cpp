// Per-thread message queues: the order in which a thread receives messages.
#include <algorithm>
#include <chrono>

#include "kplatform.h"
#include "window.h"

namespace kwin {

namespace {
std::mutex g_queuesMutex;
std::map<DWORD, std::shared_ptr<MessageQueue>> &queues() {
  static auto *q = new std::map<DWORD, std::shared_ptr<MessageQueue>>;
  return *q;
}
// Queues of ended threads whose windows still point at them.
std::vector<std::shared_ptr<MessageQueue>> &orphans() {
  static auto *o = new std::vector<std::shared_ptr<MessageQueue>>;
  return *o;
}

struct QueueHolder {
  std::shared_ptr<MessageQueue> q;
  ~QueueHolder() {
    if (!q) return;
    {
      std::lock_guard<std::mutex> lock(g_queuesMutex);
      queues().erase(q->thread);
    }
    // Senders still waiting get 0.
    Sent *s;
    while (q->takeSent(s)) {
      std::lock_guard<std::mutex> lock(s->replyTo->m);
      s->done = true;
      s->replyTo->signalled = true;
      s->replyTo->cv.notify_all();
      if (s->replyTo->waker) s->replyTo->waker();
    }
    // A window of this thread still holds the queue: keep it.
    for (auto &w : all())
      if (w->thread == q->thread) {
        std::lock_guard<std::mutex> lock(g_queuesMutex);
        orphans().push_back(q);
        break;
      }
  }
};
thread_local QueueHolder t_queue;
}  // namespace

MessageQueue &currentQueue() {
  if (!t_queue.q) {
    t_queue.q = std::make_shared<MessageQueue>(GetCurrentThreadId());
    std::lock_guard<std::mutex> lock(g_queuesMutex);
    queues()[t_queue.q->thread] = t_queue.q;
  }
  return *t_queue.q;
}

std::shared_ptr<MessageQueue> queueOf(DWORD thread) {
  std::lock_guard<std::mutex> lock(g_queuesMutex);
  auto it = queues().find(thread);
  return it == queues().end() ? nullptr : it->second;
}

uint64_t nowMs() { return kplat::uptimeMillis(); }

bool MessageQueue::match(const MSG &m, HWND filter, UINT lo, UINT hi) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

void MessageQueue::post(const MSG &msg) {
  {
    std::lock_guard<std::mutex> lock(m);
    posted_.push_back(msg);
  }
  wake();
}

void MessageQueue::postInput(const MSG &msg) {
  {
    std::lock_guard<std::mutex> lock(m);
    input_.push_back(msg);
  }
  wake();
}

void MessageQueue::send(Sent *s) {
  {
    std::lock_guard<std::mutex> lock(m);
    sent_.push_back(s);
  }
  wake();
}

void MessageQueue::quit(int code) {
  {
    std::lock_guard<std::mutex> lock(m);
    quit_ = true;
    quitCode_ = code;
  }
  wake();
}

bool MessageQueue::takeSent(Sent *&out) {
  std::lock_guard<std::mutex> lock(m);
  if (sent_.empty()) return false;
  out = sent_.front();
  sent_.pop_front();
  return true;
}

MessageQueue::Got MessageQueue::next(MSG &out, HWND filter, UINT lo, UINT hi, bool remove, uint64_t now,
                                     const std::function<bool(HWND)> &paintable) {
  std::unique_lock<std::mutex> lock(m);
  for (auto *q : {&posted_, &input_}) {
    for (auto it = q->begin(); it != q->end(); ++it) {
      if (!match(*it, filter, lo, hi)) continue;
      out = *it;
      if (remove) q->erase(it);
      return q == &posted_ ? Got::Posted : Got::Input;
    }
  }
  if (quit_ && ((lo == 0 && hi == 0) || (WM_QUIT >= lo && WM_QUIT <= hi))) {
    out = MSG{};
    out.message = WM_QUIT;
    out.wParam = WPARAM(quitCode_);
    if (remove) quit_ = false;
    return Got::Quit;
  }
  if ((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi)) {
    std::vector<HWND> paint = paint_;
    lock.unlock();
    for (HWND h : paint) {
      if (filter && h != filter && !IsChild(filter, h)) continue;
      if (!paintable(h)) continue;
      out = MSG{};
      out.hwnd = h;
      out.message = WM_PAINT;
      return Got::Paint;  // stays until the window is validated
    }
    lock.lock();
  }
  if ((lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi)) {
    Timer *best = nullptr;
    for (Timer &t : timers_) {
      if (t.due > now) continue;
      if (filter && t.wnd != filter) continue;
      if (!best || t.due < best->due) best = &t;
    }
    if (best) {
      out = MSG{};
      out.hwnd = best->wnd;
      out.message = WM_TIMER;
      out.wParam = best->id;
      out.lParam = reinterpret_cast<LPARAM>(best->proc);
      // One pending tick at most: the next one is counted from now.
      if (remove) best->due = now + std::max<UINT>(best->interval, 1);
      return Got::Timer;
    }
  }
  return Got::None;
}

bool MessageQueue::hasWork(uint64_t now) {
  std::lock_guard<std::mutex> lock(m);
  if (!posted_.empty() || !input_.empty() || !sent_.empty() || quit_ || !paint_.empty()) return true;
  for (const Timer &t : timers_)
    if (t.due <= now) return true;
  return false;
}

UINT MessageQueue::status(uint64_t now) {
  std::lock_guard<std::mutex> lock(m);
  UINT s = 0;
  if (!posted_.empty() || quit_) s |= QS_POSTMESSAGE;
  for (const MSG &i : input_)
    s |= i.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : (i.message >= WM_MOUSEFIRST && i.message <= WM_MOUSELAST) ? QS_MOUSEBUTTON : QS_KEY;
  if (!sent_.empty()) s |= QS_SENDMESSAGE;
  if (!paint_.empty()) s |= QS_PAINT;
  for (const Timer &t : timers_)
    if (t.due <= now) s |= QS_TIMER;
  return s;
}

UINT_PTR MessageQueue::setTimer(HWND wnd, UINT_PTR id, UINT ms, TIMERPROC proc, uint64_t now) {
  std::lock_guard<std::mutex> lock(m);
  if (!wnd) id = ++nextTimerId_;
  ms = std::max<UINT>(ms, 10);
  for (Timer &t : timers_)
    if (t.wnd == wnd && t.id == id) {
      t.interval = ms, t.proc = proc, t.due = now + ms;
      return wnd ? (id ? id : 1) : id;
    }
  timers_.push_back({wnd, id, ms, proc, now + ms});
  return wnd ? (id ? id : 1) : id;
}

bool MessageQueue::killTimer(HWND wnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(m);
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer &t) { return t.wnd == wnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void MessageQueue::killTimers(HWND wnd) {
  std::lock_guard<std::mutex> lock(m);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer &t) { return t.wnd == wnd; }),
                timers_.end());
}

uint64_t MessageQueue::nextDue() {
  std::lock_guard<std::mutex> lock(m);
  uint64_t d = UINT64_MAX;
  for (const Timer &t : timers_) d = std::min(d, t.due);
  return d;
}

void MessageQueue::needPaint(HWND wnd, bool on) {
  std::lock_guard<std::mutex> lock(m);
  auto it = std::find(paint_.begin(), paint_.end(), wnd);
  if (on && it == paint_.end()) {
    // Keep creation order (handles grow with creation).
    auto pos = std::upper_bound(paint_.begin(), paint_.end(), wnd,
                                [](HWND a, HWND b) { return uintptr_t(a) < uintptr_t(b); });
    paint_.insert(pos, wnd);
  } else if (!on && it != paint_.end()) {
    paint_.erase(it);
  }
}

void MessageQueue::dropWindow(HWND wnd) {
  std::lock_guard<std::mutex> lock(m);
  paint_.erase(std::remove(paint_.begin(), paint_.end(), wnd), paint_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer &t) { return t.wnd == wnd; }),
                timers_.end());
}

void MessageQueue::wake() {
  {
    std::lock_guard<std::mutex> lock(m);
    signalled = true;
  }
  cv.notify_all();
  if (waker) waker();
}

bool MessageQueue::waitSignal(int64_t realMicros) {
  std::unique_lock<std::mutex> lock(m);
  if (!signalled) {
    if (realMicros < 0) cv.wait(lock, [&] { return signalled; });
    else cv.wait_for(lock, std::chrono::microseconds(realMicros), [&] { return signalled; });
  }
  bool s = signalled;
  signalled = false;
  return s;
}

}  // namespace kwin
