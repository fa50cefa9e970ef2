// The PC node without a network: the Client Data Path answer's delay, the
// WAN calls of a node that is not the segment master, the object kinds and
// node copies.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pccache.h"
#include "pcfileio.h"
#include "pcnodepc.h"
#include "pcreplies.h"
#include "pctrends.h"

namespace {

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int level, const char *, int, const char *text) override {
    lines.push_back(std::to_string(level) + " " + text);
    return 0;
  }
  std::vector<std::string> lines;
};

TEST(PcNodeCdpDelay, FollowsMacBytesTwoToFive) {
  struct Case {
    BYTE mac[6];
    DWORD ms;
  } cases[] = {
      {{0x12, 0x34, 0, 0, 0, 0}, 1},                    // all zero: 1 ms
      {{0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 1001},           // every bit: about a second
      {{0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1001},           // top bit of byte 5 cleared
      {{0, 0, 0, 0, 0, 0x40}, 501},                     // half the range
      {{0xAA, 0xBB, 0x00, 0x00, 0x00, 0x01}, 8},        // 7.8 + 1, cut to whole ms
      {{0xAA, 0xBB, 0x00, 0x00, 0x00, 0x02}, 16},       // 15.6 + 1
  };
  for (const auto &c : cases) EXPECT_EQ(CZdMsgSendCDP::macDelay(c.mac), c.ms) << int(c.mac[5]);
  // Bytes 0 and 1 do not count: equal bytes 2 to 5, equal delays.
  const BYTE a[6] = {1, 2, 9, 8, 7, 6}, b[6] = {0xFE, 0xFD, 9, 8, 7, 6};
  EXPECT_EQ(CZdMsgSendCDP::macDelay(a), CZdMsgSendCDP::macDelay(b));
}

TEST(PcNodeWan, ASlaveRefusesWanCallsWithALevelZeroTrace) {
  Sink sink;
  CZdNodePC node("C:\\CDP");
  node.comms() = new CZdComms(&sink);
  CObjList list;
  EXPECT_EQ(node.wanSegList(&list), ZD_ERR_NOT_MASTER);
  tagZDNODEID id = {};
  EXPECT_EQ(node.wanVerifyNode(&id), ZD_ERR_NOT_MASTER);
  std::vector<std::string> want = {"0 CZdNodePC::wanSegList() called for non Master Node",
                                   "0 CZdNodePC::wanVerifyNode() called for non Master Node"};
  std::vector<std::string> got;
  for (auto &l : sink.lines)
    if (l[0] == '0') got.push_back(l.substr(0, l.find(" (0x")));
  EXPECT_EQ(got, want);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PcNodeObjects, KindsAndCopies) {
  Sink sink;
  CZdNodePC node("C:\\CDP");
  node.comms() = new CZdComms(&sink);
  void *cache = node.createObject(ZD_OBJECT_CACHE, nullptr);
  void *io = node.createObject(ZD_OBJECT_FILEIO, nullptr);
  void *trends = node.createObject(ZD_OBJECT_TRENDS, nullptr);
  void *comms = node.createObject(ZD_OBJECT_COMMS, nullptr);
  EXPECT_NE(dynamic_cast<CPcCache *>(static_cast<CPcCache *>(cache)), nullptr);
  EXPECT_NE(dynamic_cast<CPcFileIOStream *>(static_cast<CPcFileIOBase *>(io)), nullptr);
  EXPECT_NE(trends, nullptr);
  EXPECT_NE(comms, nullptr);
  EXPECT_EQ(node.createObject(3, nullptr), nullptr);
  delete static_cast<CPcCache *>(cache);
  delete static_cast<CPcTrends *>(trends);
  delete static_cast<CZdComms *>(comms);

  // A copy shares the node's objects and frees none of them.
  node.io() = static_cast<CPcFileIOBase *>(io);
  CZdNodeBase *copy = node.newObject(node);
  ASSERT_NE(copy, nullptr);
  CZdNodePC *pc = static_cast<CZdNodePC *>(copy);
  EXPECT_TRUE(pc->isCopy());
  EXPECT_EQ(pc->io(), node.io());
  EXPECT_EQ(pc->comms(), node.comms());
  EXPECT_STREQ(pc->netPath(), "C:\\CDP");
  delete copy;
  EXPECT_TRUE(CZdBase::isLiveObject(node.comms()));
  EXPECT_EQ(node.io()->isOpen(), 0);  // still a live stream
}

}  // namespace
