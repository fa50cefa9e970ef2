// The run-time's rand/srand: range, seeding, per-thread state, the test hook,
// and the C library's generator left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// The C library's generator, named before the run-time's header takes the names.
int libcRand() { return std::rand(); }
void libcSrand(unsigned s) { std::srand(s); }
}  // namespace

#include "kcrt.h"

namespace {

std::vector<int> draw(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(rand());
  return v;
}

TEST(CrtRand, SeedRepeatsTheSequenceWithinRange) {
  srand(7);
  std::vector<int> a = draw(2000);
  srand(7);
  EXPECT_EQ(draw(2000), a);
  int top = 0;
  for (int x : a) {
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 32767);
    top = std::max(top, x);
  }
  EXPECT_GT(top, 30000);  // the whole range is used
  srand(8);
  EXPECT_NE(draw(2000), a);
}

TEST(CrtRand, StartsAtSeedOneAndEachThreadHasItsOwnState) {
  srand(1);
  std::vector<int> first = draw(5);
  std::vector<int> other;
  std::thread([&] { other = draw(5); }).join();  // a fresh thread starts at seed 1
  EXPECT_EQ(other, first);
  EXPECT_EQ(first[0], 41);  // the first number of seed 1
}

TEST(CrtRand, HookScriptsTheNumbersAndTheCLibraryIsUntouched) {
  int n = 0;
  int numbers[] = {0, 16383, 32767, 40000};
  kplat::setRandHook([&] { return numbers[n++]; });
  EXPECT_EQ(draw(4), (std::vector<int>{0, 16383, 32767, 40000 & 0x7FFF}));
  kplat::setRandHook(nullptr);
  libcSrand(3);
  int c = libcRand();
  libcSrand(3);
  srand(3);
  (void)draw(10);
  EXPECT_EQ(libcRand(), c);
}

}  // namespace
