// The registry browser's parts without a window: value texts by type code,
// the request and its path limit, which replies a fetch takes, and the
// whole-string match.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hvreg.h"
#include "zdmsgnode.h"

namespace {

TEST(Registry, ValueTexts) {
  const BYTE le[4] = {0x04, 0x03, 0x02, 0x01}, two[2] = {0xAB, 0xCD};
  BYTE twenty[20];
  for (int i = 0; i < 20; ++i) twenty[i] = BYTE(0xF0 + i % 16);
  struct {
    ULONG type;
    const void *data;
    ULONG size;
    const char *text;
    int image;
  } cases[] = {
      {4, le, 4, "16909060 (04 03 02 01)", 4},
      {5, le, 4, "67305985 (04 03 02 01)", 4},  // most significant byte first
      {6, "run.exe", 8, "run.exe", 3},
      {6, "abcdef", 3, "abc", 3},  // no NUL inside the value
      {7, "%TEMP%\\x", 9, "%TEMP%\\x", 3},
      {8, "alpha\0beta\0", 12, "alpha; beta; ", 3},
      {8, "alpha\0beta", 10, "alpha; beta; ", 3},  // the last string ends at the size
      {8, "", 1, "", 3},
      {3, twenty, 20, "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF ", 4},
      {4, two, 2, "AB CD ", 4},  // too short for a number
      {5, two, 2, "AB CD ", 4},
      {10, "ab", 2, "61 62 ", 4},
      {6, nullptr, 0, "", 3},
  };
  for (const auto &c : cases) {
    hostview::RegistryValueShown s = hostview::RegistryValueText(c.type, static_cast<const BYTE *>(c.data), c.size);
    EXPECT_STREQ(LPCSTR(s.text), c.text) << c.type << " " << c.size;
    EXPECT_EQ(s.image, c.image) << c.type;
  }
}

TEST(Registry, RequestAndItsPathLimit) {
  ZDREGISTRYREQ r;
  ASSERT_TRUE(hostview::RegistryRequest(2, "Software\\Orvane", r));
  std::vector<unsigned char> want(1032, 0);
  want[8] = 2;
  memcpy(&want[12], "Software\\Orvane", 15);
  EXPECT_EQ(memcmp(&r, want.data(), 1032), 0);
  ASSERT_TRUE(hostview::RegistryRequest(5, "", r));
  EXPECT_EQ(r.root, 5u);
  EXPECT_EQ(r.path[0], 0);
  EXPECT_TRUE(hostview::RegistryRequest(0, std::string(1019, 'k').c_str(), r));
  EXPECT_EQ(strnlen(r.path, 1020), 1019u);
  r.root = 77;
  EXPECT_FALSE(hostview::RegistryRequest(0, std::string(1020, 'k').c_str(), r));
  EXPECT_EQ(r.root, 77u);  // nothing filled
}

TEST(Registry, RepliesTakenByAFetch) {
  ZDMSGHDR h{};
  h.msgType = ZD_MSG_REPLY;
  h.dataType = ZD_DT_REGISTRY;
  h.msgId = 7;
  h.sender.ipAddress = 0x0A4D000B;
  h.sender.port = 4100;
  EXPECT_TRUE(hostview::ReplyAccepts(&h, ZD_DT_REGISTRY, 7, 0x0A4D000B, 4100));
  EXPECT_FALSE(hostview::ReplyAccepts(nullptr, ZD_DT_REGISTRY, 7, 0x0A4D000B, 4100));
  struct {
    void (*change)(ZDMSGHDR &);
  } wrong[] = {{[](ZDMSGHDR &m) { m.msgType = ZD_MSG_ACK; }},
               {[](ZDMSGHDR &m) { m.dataType = ZD_DT_PCFILEFIND; }},
               {[](ZDMSGHDR &m) { m.msgId = 8; }},
               {[](ZDMSGHDR &m) { m.sender.ipAddress = 0x0A4D000C; }},
               {[](ZDMSGHDR &m) { m.sender.port = 4101; }}};
  for (const auto &w : wrong) {
    ZDMSGHDR m = h;
    w.change(m);
    EXPECT_FALSE(hostview::ReplyAccepts(&m, ZD_DT_REGISTRY, 7, 0x0A4D000B, 4100));
  }
}

TEST(Registry, MatchText) {
  struct {
    const char *text, *pattern;
    BOOL whole, match;
  } cases[] = {
      {"run", "run", TRUE, TRUE},       {"run.exe", "run", TRUE, TRUE},     {"rundll", "run", TRUE, FALSE},
      {"Run", "run", TRUE, TRUE},       {"a,run.", "run", TRUE, TRUE},      {"rundll", "run", FALSE, TRUE},
      {"prune run", "run", TRUE, TRUE},  // a failed occurrence, then a bounded one
      {"brun", "run", TRUE, FALSE},     {"RunOnce", "RUNONCE", FALSE, TRUE}, {"", "run", FALSE, FALSE},
  };
  for (const auto &c : cases)
    EXPECT_EQ(hostview::MatchText(c.text, c.pattern, c.whole), c.match) << c.text << " / " << c.pattern << " " << c.whole;
}

TEST(Registry, Placeholders) {
  EXPECT_TRUE(hostview::IsRegistryPlaceholder("use <refresh> to retrieve"));
  EXPECT_TRUE(hostview::IsRegistryPlaceholder("RETRIEVING..."));
  EXPECT_TRUE(hostview::IsRegistryPlaceholder("Failed to retrieve!"));
  EXPECT_FALSE(hostview::IsRegistryPlaceholder("Retrieving"));
}

}  // namespace
