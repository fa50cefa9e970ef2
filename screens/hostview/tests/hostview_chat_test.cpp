// The chat window's pure parts: reading a received chat chunk and the
// answer it gets, and the form's layout and smallest size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hvchat.h"
#include "zdmsgnode.h"

namespace {

const ULONG kPc = 0x0A4D000B;
const USHORT kPort = 4100;

// A received chunk: header, then `body` bytes.
std::vector<unsigned char> chunk(BYTE dataType, BYTE msgType, const std::string &body, ULONG ip = kPc,
                                 USHORT port = kPort) {
  std::vector<unsigned char> b(ZD_MSG_HDR_SIZE + body.size() + 8, 0xEE);
  auto *h = reinterpret_cast<ZDMSGHDR *>(b.data());
  memset(h, 0, sizeof *h);
  h->version = 0x0100;
  h->headerSize = ZD_MSG_HDR_SIZE;
  h->totalSize = USHORT(ZD_MSG_HDR_SIZE + body.size());
  h->msgId = 77;
  h->result = 5;
  h->recordCount = 1;
  h->recordSize = USHORT(body.size());
  h->dataType = dataType;
  h->msgType = msgType;
  h->replyWanted = 1;
  h->param1 = 9;
  h->sender.ipAddress = ip;
  h->sender.port = port;
  strcpy(h->sender.hostName, "PC1");
  memcpy(b.data() + ZD_MSG_HDR_SIZE, body.data(), body.size());
  return b;
}
const ZDMSGHDR *hdr(const std::vector<unsigned char> &b) { return reinterpret_cast<const ZDMSGHDR *>(b.data()); }

TEST(ChatChunk, KindsByDataTypeSenderAndMessageType) {
  using K = hostview::ChatReceipt;
  struct Case {
    BYTE dataType, msgType;
    ULONG ip;
    USHORT port;
    K::Kind kind;
  } cases[] = {
      {ZD_DT_BROADCAST, 0, kPc, kPort, K::NotMine},   // data type 33
      {ZD_DT_CHAT, 0, kPc + 1, kPort, K::NotMine},    // another address
      {ZD_DT_CHAT, 0, kPc, kPort + 1, K::NotMine},    // another port
      {ZD_DT_CHAT, 1, kPc, kPort, K::Other},          // an open: answered only
      {ZD_DT_CHAT, 0, kPc, kPort, K::Text},
      {ZD_DT_CHAT, 3, kPc, kPort, K::HangUp},
  };
  for (const Case &c : cases) {
    auto b = chunk(c.dataType, c.msgType, std::string("hello", 6), c.ip, c.port);
    EXPECT_EQ(hostview::ReadChatChunk(hdr(b), kPc, kPort).kind, c.kind) << int(c.dataType) << "/" << int(c.msgType);
  }
  EXPECT_EQ(hostview::ReadChatChunk(nullptr, kPc, kPort).kind, K::NotMine);
}

TEST(ChatChunk, TextEndsAtItsNulOrAtTheChunksEnd) {
  auto withNul = chunk(ZD_DT_CHAT, 0, std::string("hello\0tail", 10));
  EXPECT_STREQ(LPCSTR(hostview::ReadChatChunk(hdr(withNul), kPc, kPort).text), "hello");
  // No NUL inside the chunk: the bytes after it (0xEE) are not read.
  auto cut = chunk(ZD_DT_CHAT, 0, "no end");
  EXPECT_STREQ(LPCSTR(hostview::ReadChatChunk(hdr(cut), kPc, kPort).text), "no end");
  auto empty = chunk(ZD_DT_CHAT, 0, "");
  hostview::ChatReceipt r = hostview::ReadChatChunk(hdr(empty), kPc, kPort);
  EXPECT_EQ(r.kind, hostview::ChatReceipt::Text);
  EXPECT_TRUE(r.text.IsEmpty());
}

TEST(ChatChunk, TheAnswerIsTheHeaderWithSizesAndCountsReset) {
  auto b = chunk(ZD_DT_CHAT, 0, std::string("hi", 3));
  hostview::ChatReceipt r = hostview::ReadChatChunk(hdr(b), kPc, kPort);
  const auto *a = reinterpret_cast<const unsigned char *>(&r.answer);
  auto u16 = [&](int off) { return unsigned(a[off] | (a[off + 1] << 8)); };
  EXPECT_EQ(u16(2), 1208u);
  EXPECT_EQ(u16(4), 1208u);
  EXPECT_EQ(u16(12), 0u);
  EXPECT_EQ(u16(14), 0u);
  EXPECT_EQ(u16(16), 0u);
  EXPECT_EQ(a[21], 0);
  // The rest is the received header's.
  EXPECT_EQ(u16(10), 77u);
  EXPECT_EQ(a[18], 0);
  EXPECT_EQ(a[19], ZD_DT_CHAT);
  EXPECT_EQ(r.answer.param1, 9u);
  EXPECT_EQ(memcmp(&r.answer.sender, &hdr(b)->sender, sizeof r.answer.sender), 0);
}

TEST(ChatLayout, ButtonsRightOfTheEditAndListAndTheSmallestSize) {
  CRect client(0, 0, 400, 200), edit(5, 18, 250, 40), list(5, 60, 250, 150);
  hostview::ChatLayout l = hostview::LayoutChat(client, CSize(86, 23), edit, list);
  const int x = 400 - 86 - 6;
  EXPECT_EQ(l.send, CRect(x, 18, x + 86, 41));
  EXPECT_EQ(l.clear, CRect(x, 60, x + 86, 83));
  EXPECT_EQ(l.hangUp, CRect(x, 92, x + 86, 115));
  EXPECT_EQ(l.close, CRect(x, 124, x + 86, 147));
  EXPECT_EQ(l.edit, CRect(6, 18, 6 + 400 - 86 - 18, 40));
  EXPECT_EQ(l.history, CRect(6, 60, 6 + 400 - 86 - 18, 191));
  EXPECT_EQ(hostview::ChatMinimumSize(CSize(86, 23)), CSize(190, 137));
}

}  // namespace

#include <windows.h>

#include "kuser.h"

namespace {

// The library's artwork: the preset arrow and the five 16-pixel icons.
TEST(HostViewArtwork, TriangleBitmapAndIcons) {
  HINSTANCE module = kuser::moduleOf(reinterpret_cast<const void *>(&hostview::ChatMinimumSize));
  HBITMAP tri = LoadBitmapA(module, MAKEINTRESOURCEA(2096));
  ASSERT_NE(tri, nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(tri, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmHeight, 11);
  DeleteObject(tri);
  for (int id = 2076; id <= 2080; ++id) {
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(id));
    ASSERT_NE(icon, nullptr) << id;
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii)) << id;
    EXPECT_EQ(ii.xHotspot, 8u) << id;
    EXPECT_EQ(ii.yHotspot, 8u) << id;
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
  }
}

}  // namespace
