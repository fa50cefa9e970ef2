#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "kobject.h"

namespace kplat {
namespace {

struct Thread : KObject {
  pthread_t tid{};
  pid_t lwp = 0;
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  bool done = false;
  bool suspended = false;
  DWORD exitCode = STILL_ACTIVE;
  int priority = THREAD_PRIORITY_NORMAL;
  bool signaled() const override { return done; }
};

thread_local Thread *t_self = nullptr;

struct ThreadExit {
  DWORD code;
};

void finish(Thread *t, DWORD code) {
  {
    std::lock_guard<std::mutex> g(waitMutex());
    t->exitCode = code;
    t->done = true;
  }
  waitCond().notify_all();
}

void *trampoline(void *arg) {
  auto *t = static_cast<Thread *>(arg);
  t_self = t;
  {
    std::unique_lock<std::mutex> lk(waitMutex());
    t->lwp = static_cast<pid_t>(syscall(SYS_gettid));
    waitCond().notify_all();  // the creator may wait for the id
    waitCond().wait(lk, [t] { return !t->suspended; });
  }
  if (t->priority != THREAD_PRIORITY_NORMAL) setpriority(PRIO_PROCESS, t->lwp, -t->priority);
  DWORD code = 0;
  try {
    code = t->start(t->param);
  } catch (const ThreadExit &e) {
    code = e.code;
  }
  finish(t, code);
  t->release();
  return nullptr;
}

}  // namespace
}  // namespace kplat

using namespace kplat;

extern "C" {

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stack, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  auto *t = new Thread;
  t->start = start;
  t->param = param;
  t->suspended = (flags & CREATE_SUSPENDED) != 0;
  HANDLE h = makeHandle(t);
  t->addRef();  // the running thread's own reference
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (stack) pthread_attr_setstacksize(&attr, stack < 65536 ? 65536 : stack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  int rc = pthread_create(&t->tid, &attr, trampoline, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    t->release();
    closeHandle(h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) {
    // The id is the kernel's thread id, known once the thread runs.
    std::unique_lock<std::mutex> lk(waitMutex());
    waitCond().wait(lk, [t] { return t->lwp != 0; });
    *threadId = static_cast<DWORD>(t->lwp);
  }
  return h;
}

DWORD ResumeThread(HANDLE h) {
  KObject *o = fromHandle(h);
  auto *t = dynamic_cast<Thread *>(o);
  DWORD prev = (DWORD)-1;
  if (t) {
    {
      std::lock_guard<std::mutex> g(waitMutex());
      prev = t->suspended ? 1 : 0;
      t->suspended = false;
    }
    waitCond().notify_all();
  }
  if (o) o->release();
  return prev;
}

BOOL SetThreadPriority(HANDLE h, int priority) {
  if (h == GetCurrentThread()) {
    if (t_self) t_self->priority = priority;
    setpriority(PRIO_PROCESS, 0, priority < 0 ? -priority : 0);
    return TRUE;
  }
  KObject *o = fromHandle(h);
  auto *t = dynamic_cast<Thread *>(o);
  if (t) {
    t->priority = priority;
    // Lowering priority is allowed for everyone; raising needs privileges and is ignored.
    if (t->lwp && priority < 0) setpriority(PRIO_PROCESS, t->lwp, -priority);
  }
  if (o) o->release();
  return t != nullptr;
}

int GetThreadPriority(HANDLE h) {
  if (h == GetCurrentThread()) return t_self ? t_self->priority : THREAD_PRIORITY_NORMAL;
  KObject *o = fromHandle(h);
  auto *t = dynamic_cast<Thread *>(o);
  int p = t ? t->priority : THREAD_PRIORITY_NORMAL;
  if (o) o->release();
  return p;
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD code) {
  KObject *o = fromHandle(h);
  auto *t = dynamic_cast<Thread *>(o);
  if (t) {
    std::lock_guard<std::mutex> g(waitMutex());
    *code = t->exitCode;
  }
  if (o) o->release();
  if (!t) SetLastError(ERROR_INVALID_HANDLE);
  return t != nullptr;
}

void ExitThread(DWORD code) {
  if (t_self) throw ThreadExit{code};
  pthread_exit(nullptr);
}

HANDLE GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

}  // extern "C"
