#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "kobject.h"
#include "kplatform.h"

namespace kplat {

std::mutex &waitMutex() {
  static std::mutex m;
  return m;
}
std::condition_variable &waitCond() {
  static std::condition_variable c;
  return c;
}

namespace {
std::mutex &tableMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<KObject *> &table() {
  static auto *t = new std::unordered_set<KObject *>;
  return *t;
}
}  // namespace

HANDLE makeHandle(KObject *obj) {
  std::lock_guard<std::mutex> g(tableMutex());
  table().insert(obj);
  return reinterpret_cast<HANDLE>(obj);
}

KObject *fromHandle(HANDLE h) {
  std::lock_guard<std::mutex> g(tableMutex());
  auto *obj = reinterpret_cast<KObject *>(h);
  if (!table().count(obj)) return nullptr;
  obj->addRef();
  return obj;
}

bool closeHandle(HANDLE h) {
  KObject *obj;
  {
    std::lock_guard<std::mutex> g(tableMutex());
    obj = reinterpret_cast<KObject *>(h);
    if (!table().erase(obj)) return false;
  }
  obj->release();
  return true;
}

namespace {
thread_local DWORD t_lastError = 0;

struct Event : KObject {
  bool manual, state;
  Event(bool m, bool s) : manual(m), state(s) {}
  bool signaled() const override { return state; }
  void acquire() override {
    if (!manual) state = false;
  }
};

struct Mutex : KObject {
  DWORD owner = 0;
  int depth = 0;
  bool signaled() const override { return depth == 0 || owner == GetCurrentThreadId(); }
  void acquire() override {
    owner = GetCurrentThreadId();
    ++depth;
  }
};
}  // namespace

}  // namespace kplat

using namespace kplat;

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  auto *m = new pthread_mutex_t;
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(m, &a);
  pthread_mutexattr_destroy(&a);
  cs->impl = m;
}
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs->impl) return;
  auto *m = static_cast<pthread_mutex_t *>(cs->impl);
  pthread_mutex_destroy(m);
  delete m;
  cs->impl = nullptr;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(static_cast<pthread_mutex_t *>(cs->impl)); }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(static_cast<pthread_mutex_t *>(cs->impl)); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return pthread_mutex_trylock(static_cast<pthread_mutex_t *>(cs->impl)) == 0;
}

LONG InterlockedIncrement(LONG volatile *p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile *p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile *p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
LONG InterlockedExchangeAdd(LONG volatile *p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
LONG InterlockedCompareExchange(LONG volatile *p, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

DWORD GetLastError(void) { return t_lastError; }
void SetLastError(DWORD err) { t_lastError = err; }

namespace {
// The thread's id, asked of the kernel once per thread; a forked child
// starts over, its thread being a new one.
thread_local DWORD t_threadId = 0;
void forgetThreadId() { t_threadId = 0; }
const int g_threadIdAtFork = pthread_atfork(nullptr, nullptr, forgetThreadId);
}  // namespace

DWORD GetCurrentThreadId(void) {
  DWORD id = t_threadId;
  if (id == 0) t_threadId = id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}
DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
  return makeHandle(new Event(manualReset != 0, initialState != 0));
}

static BOOL setEventState(HANDLE h, bool state) {
  KObject *o = fromHandle(h);
  auto *e = dynamic_cast<Event *>(o);
  if (!e) {
    if (o) o->release();
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> g(waitMutex());
    e->state = state;
  }
  if (state) waitCond().notify_all();
  e->release();
  return TRUE;
}
BOOL SetEvent(HANDLE ev) { return setEventState(ev, true); }
BOOL ResetEvent(HANDLE ev) { return setEventState(ev, false); }

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR) {
  auto *m = new Mutex;
  if (initialOwner) m->acquire();
  return makeHandle(m);
}
BOOL ReleaseMutex(HANDLE h) {
  KObject *o = fromHandle(h);
  auto *m = dynamic_cast<Mutex *>(o);
  BOOL ok = FALSE;
  if (m) {
    std::lock_guard<std::mutex> g(waitMutex());
    if (m->depth > 0 && m->owner == GetCurrentThreadId()) {
      if (--m->depth == 0) m->owner = 0;
      ok = TRUE;
    }
  }
  if (o) o->release();
  if (ok) waitCond().notify_all();
  else SetLastError(ERROR_ACCESS_DENIED);
  return ok;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD ms) {
  std::vector<KObject *> objs;
  for (DWORD i = 0; i < count; ++i) {
    KObject *o = fromHandle(handles[i]);
    if (!o) {
      for (auto *p : objs) p->release();
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objs.push_back(o);
  }
  DWORD result = WAIT_TIMEOUT;
  {
    std::unique_lock<std::mutex> lk(waitMutex());
    auto ready = [&]() -> bool {
      if (waitAll) {
        for (auto *o : objs)
          if (!o->signaled()) return false;
        for (auto *o : objs) o->acquire();
        result = WAIT_OBJECT_0;
        return true;
      }
      for (DWORD i = 0; i < objs.size(); ++i)
        if (objs[i]->signaled()) {
          objs[i]->acquire();
          result = WAIT_OBJECT_0 + i;
          return true;
        }
      return false;
    };
    if (ms == INFINITE) {
      waitCond().wait(lk, ready);
    } else {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(realMicros(int64_t(ms) * 1000));
      waitCond().wait_until(lk, deadline, ready);
    }
  }
  for (auto *o : objs) o->release();
  return result;
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) { return WaitForMultipleObjects(1, &h, FALSE, ms); }

BOOL CloseHandle(HANDLE h) {
  if (h == GetCurrentThread() || h == GetCurrentProcess()) return TRUE;
  if (!closeHandle(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
