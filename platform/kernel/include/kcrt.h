// The run-time's pseudo-random numbers, 0 to 32767, per thread, apart from
// the C library's own generator: code that includes this header after its
// standard headers calls rand and srand here.
#pragma once
#include <cstdlib>
#include <functional>

int KCrtRand();
void KCrtSrand(unsigned seed);

namespace kplat {
// Tests: numbers to hand out in place of the generator's (masked to 0..32767); null restores it.
void setRandHook(std::function<int()> hook);
}  // namespace kplat

#define rand KCrtRand
#define srand KCrtSrand
