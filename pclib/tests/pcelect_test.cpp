// The election lock between holders in one process and across processes.
#include <windows.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../../platform/kernel/tests/ktest.h"
#include "kpath.h"
#include "pcelect.h"

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class ElectionLock : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::string cdp() const { return kplat::PathResolver::current().platformPath(dir.path); }
};

TEST_F(ElectionLock, OneHolderAtATime) {
  CPcElectionLock a, b;
  ASSERT_EQ(a.acquire(cdp().c_str()), 1);
  EXPECT_TRUE(a.held());
  auto t0 = Clock::now();
  EXPECT_EQ(b.acquire(cdp().c_str(), 300), 0);
  EXPECT_GE(msSince(t0), 300);
  EXPECT_FALSE(b.held());

  // Another process waits as well.
  int rc = ktest::inChild([&] {
    CPcElectionLock c;
    return c.acquire(cdp().c_str(), 200) == 0 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);

  // Released while the other waits: it gets the lock.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    a.release();
  });
  t0 = Clock::now();
  EXPECT_EQ(b.acquire(cdp().c_str(), 5000), 1);
  EXPECT_LT(msSince(t0), 4000);
  releaser.join();

  // A holder that ends lets go of it.
  b.release();
  rc = ktest::inChild([&] {
    CPcElectionLock c;
    return c.acquire(cdp().c_str(), 0) == 1 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(a.acquire((cdp() + "\\").c_str(), 0), 1);
}

TEST_F(ElectionLock, UnusableFolderFailsAtOnce) {
  CPcElectionLock a;
  auto t0 = Clock::now();
  EXPECT_EQ(a.acquire((cdp() + "\\missing").c_str()), 0);
  EXPECT_EQ(a.acquire(nullptr), 0);
  EXPECT_LT(msSince(t0), 1000);
  EXPECT_FALSE(a.held());
}

}  // namespace
