// The network figures of the performance data and of the dynamic
// statistics on a PC of the harness, after traffic to another PC, against
// the interface counters of /sys (this program re-runs itself on PC 1).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "../../../testsupport/netns_child.h"
#include "perfblock.h"

namespace {

const int g_inside = [] {
  netns::reexecInside(2, 1);
  return 0;
}();

using perftest::sysBytes;

TEST(PerfDataNet, TotalFollowsTheInterfacesAfterTraffic) {
  uint64_t rx0, tx0;
  sysBytes(rx0, tx0);
  // 200 datagrams of 1000 bytes to PC 2 (its answers, if any, only add to rx).
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(9);
  inet_pton(AF_INET, "10.77.0.12", &to.sin_addr);
  char data[1000] = {};
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(sendto(s, data, sizeof data, 0, reinterpret_cast<sockaddr *>(&to), sizeof to), ssize_t(sizeof data));
  close(s);
  usleep(200000);

  uint64_t rx1, tx1, rx2, tx2;
  sysBytes(rx1, tx1);
  auto objs = perftest::objects(perftest::query("502"));
  sysBytes(rx2, tx2);
  ASSERT_EQ(objs.size(), 1u);
  ASSERT_EQ(objs[0].instances.size(), 1u);
  EXPECT_EQ(objs[0].instances[0].name, "Total");
  uint64_t rx = objs[0].value(objs[0].instances[0].counters, 264), tx = objs[0].value(objs[0].instances[0].counters, 506);
  EXPECT_GE(tx1 - tx0, 200u * 1000u);
  EXPECT_GE(tx, tx1);
  EXPECT_LE(tx, tx2);
  EXPECT_GE(rx, rx1);
  EXPECT_LE(rx, rx2);

  // The same sums, low 32 bits, in the dynamic statistics of Windows 95.
  setenv("K_PLATFORM", "95", 1);
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_QUERY_VALUE, &k), ERROR_SUCCESS);
  DWORD reads = 0, writes = 0, size = 4;
  sysBytes(rx1, tx1);
  EXPECT_EQ(RegQueryValueExA(k, "SMBRedir\\BReadsSec", nullptr, nullptr, (BYTE *)&reads, &size), ERROR_SUCCESS);
  size = 4;
  EXPECT_EQ(RegQueryValueExA(k, "SMBRedir\\BWritesSec", nullptr, nullptr, (BYTE *)&writes, &size), ERROR_SUCCESS);
  sysBytes(rx2, tx2);
  RegCloseKey(k);
  unsetenv("K_PLATFORM");
  EXPECT_GE(writes, DWORD(tx1));
  EXPECT_LE(writes, DWORD(tx2));
  EXPECT_GE(reads, DWORD(rx1));
  EXPECT_LE(reads, DWORD(rx2));
}

}  // namespace
