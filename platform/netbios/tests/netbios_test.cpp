// Adapter status against the interfaces as /sys lists them.
#include "nb30.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <vector>
#include <string>

#include <gtest/gtest.h>

namespace {

// The adapters as they must be numbered: interfaces with a hardware
// address, the loopback left out, those that are up first, each group by
// interface index.
std::vector<std::string> sysMacs() {
  struct Entry {
    bool up;
    int index;
    std::string mac;
  };
  std::vector<Entry> all;
  for (const auto &e : std::filesystem::directory_iterator("/sys/class/net")) {
    if (e.path().filename() == "lo") continue;
    std::ifstream a(e.path() / "address"), i(e.path() / "ifindex"), f(e.path() / "flags");
    std::string mac, flags;
    Entry en{};
    if (a >> mac && i >> en.index && f >> flags && mac != "00:00:00:00:00:00" && mac.size() == 17) {
      en.up = (std::stoul(flags, nullptr, 16) & 1) != 0;
      en.mac = mac;
      all.push_back(en);
    }
  }
  std::sort(all.begin(), all.end(), [](const Entry &x, const Entry &y) { return x.up != y.up ? x.up : x.index < y.index; });
  std::vector<std::string> out;
  for (auto &en : all) out.push_back(en.mac);
  return out;
}

UCHAR run(UCHAR cmd, UCHAR lana, void *buf, WORD len) {
  NCB ncb{};
  ncb.ncb_command = cmd;
  ncb.ncb_lana_num = lana;
  ncb.ncb_buffer = static_cast<PUCHAR>(buf);
  ncb.ncb_length = len;
  memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
  UCHAR rc = Netbios(&ncb);
  EXPECT_EQ(rc, ncb.ncb_retcode);
  return rc;
}

TEST(Netbios, AdapterStatusGivesEachInterfaceAddressLiveOnesFirst) {
  std::vector<std::string> expected = sysMacs();
  LANA_ENUM e{};
  ASSERT_EQ(run(NCBENUM, 0, &e, sizeof e), NRC_GOODRET);
  ASSERT_EQ(e.length, expected.size());
  std::vector<std::string> seen;
  for (UCHAR lana = 0; lana < e.length; ++lana) {
    EXPECT_EQ(run(NCBRESET, lana, nullptr, 0), NRC_GOODRET);
    unsigned char buf[600] = {};
    ASSERT_EQ(run(NCBASTAT, lana, buf, sizeof buf), NRC_GOODRET);
    char text[18];
    snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", buf[0], buf[1], buf[2], buf[3], buf[4], buf[5]);
    seen.push_back(text);
  }
  EXPECT_EQ(seen, expected);
}

TEST(Netbios, BadAdapterAndShortBuffers) {
  LANA_ENUM e{};
  ASSERT_EQ(run(NCBENUM, 0, &e, sizeof e), NRC_GOODRET);
  unsigned char buf[600];
  EXPECT_EQ(run(NCBASTAT, e.length, buf, sizeof buf), NRC_BRIDGE);
  EXPECT_EQ(run(NCBRESET, e.length, nullptr, 0), NRC_BRIDGE);
  EXPECT_EQ(run(0x7e, 0, buf, sizeof buf), NRC_ILLCMD);
  if (e.length == 0) return;
  EXPECT_EQ(run(NCBASTAT, 0, nullptr, 0), NRC_BUFLEN);
  memset(buf, 0xAA, sizeof buf);
  EXPECT_EQ(run(NCBASTAT, 0, buf, 6), NRC_INCOMP);  // the address fits, nothing more is written
  EXPECT_EQ(buf[6], 0xAA);
}

}  // namespace
