// Kernel objects behind HANDLE values.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include "windows.h"

namespace kplat {

// Every waitable object signals through one process-wide condition so that
// waits on several objects need no per-object plumbing.
std::mutex &waitMutex();
std::condition_variable &waitCond();

struct KObject {
  std::atomic<int> refs{1};
  virtual ~KObject() = default;
  // Called with waitMutex() held.
  virtual bool signaled() const { return false; }
  // Called with waitMutex() held when a wait is satisfied.
  virtual void acquire() {}
  void addRef() { refs.fetch_add(1); }
  void release() {
    if (refs.fetch_sub(1) == 1) delete this;
  }
};

// Registers the object and returns its handle; nullptr when not known.
HANDLE makeHandle(KObject *obj);
// Drops the handle from the table and its reference; false when unknown.
bool closeHandle(HANDLE h);
// Looks the handle up and adds a reference (caller releases); nullptr when invalid.
KObject *fromHandle(HANDLE h);

}  // namespace kplat
