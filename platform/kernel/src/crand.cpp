// The run-time's linear congruential generator (0 to 32767), one state per thread.
#include <mutex>

#include "kcrt.h"

namespace {
thread_local unsigned t_seed = 1;
std::mutex g_hookLock;
std::function<int()> g_hook;
}  // namespace

int KCrtRand() {
  {
    std::lock_guard<std::mutex> lock(g_hookLock);
    if (g_hook) return g_hook() & 0x7FFF;
  }
  t_seed = t_seed * 214013u + 2531011u;
  return int((t_seed >> 16) & 0x7FFF);
}

void KCrtSrand(unsigned seed) { t_seed = seed; }

void kplat::setRandHook(std::function<int()> hook) {
  std::lock_guard<std::mutex> lock(g_hookLock);
  g_hook = std::move(hook);
}
