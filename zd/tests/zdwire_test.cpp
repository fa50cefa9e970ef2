// Golden bytes of identities and headers, built from their layout tables.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdwire.h"

namespace {

// One field of the layout: offset, width, value, and whether the field is
// sent in network order (else as it is: host order, little-endian here).
struct Field {
  size_t offset;
  int width;
  uint32_t value;
  bool network;
};

std::vector<uint8_t> bytesOf(const std::vector<Field> &table, size_t size, bool converted,
                             const std::vector<std::pair<size_t, std::string>> &texts) {
  std::vector<uint8_t> out(size, 0);
  for (const Field &f : table) {
    bool be = converted && f.network;
    for (int i = 0; i < f.width; ++i) {
      int shift = be ? 8 * (f.width - 1 - i) : 8 * i;
      out[f.offset + size_t(i)] = uint8_t(f.value >> shift);
    }
  }
  for (auto &t : texts) memcpy(out.data() + t.first, t.second.data(), t.second.size());
  return out;
}

// An identity at a base offset: address and port converted; MAC, texts and mask as they are.
void identity(std::vector<Field> &t, std::vector<std::pair<size_t, std::string>> &texts, size_t base, uint32_t ip,
              uint16_t port, uint32_t mask, const std::string &user, const std::string &host) {
  t.push_back({base + 0, 4, ip, true});
  t.push_back({base + 4, 2, port, true});
  for (int i = 0; i < 6; ++i) t.push_back({base + 6 + size_t(i), 1, uint32_t(0xA0 + i), false});
  t.push_back({base + 332, 4, mask, false});
  texts.push_back({base + 268, user});
  texts.push_back({base + 300, host});
}

void fillIdentity(tagZDNODEID &id, uint32_t ip, uint16_t port, uint32_t mask, const char *user, const char *host) {
  memset(&id, 0, sizeof id);
  id.ipAddress = ip;
  id.port = port;
  for (int i = 0; i < 6; ++i) id.macAddress[i] = BYTE(0xA0 + i);
  strcpy(id.userName, user);
  strcpy(id.hostName, host);
  id.subnetMask = mask;
}

TEST(ZdWire, IdentityGoldenBytes) {
  tagZDNODEID id;
  fillIdentity(id, 0x0A4D000B, 0x1234, 0xFFFFFF00, "alice", "PC1");
  std::vector<Field> t;
  std::vector<std::pair<size_t, std::string>> texts;
  identity(t, texts, 0, 0x0A4D000B, 0x1234, 0xFFFFFF00, "alice", "PC1");
  std::vector<uint8_t> host = bytesOf(t, sizeof id, false, texts);
  EXPECT_EQ(0, memcmp(&id, host.data(), sizeof id));
  // The wire form: 0A 4D 00 0B, 12 34, MAC, ..., mask 00 FF FF FF unchanged.
  std::vector<uint8_t> wire = bytesOf(t, sizeof id, true, texts);
  EXPECT_EQ(wire[0], 0x0A);
  EXPECT_EQ(wire[3], 0x0B);
  EXPECT_EQ(wire[4], 0x12);
  EXPECT_EQ(wire[332], 0x00);
  EXPECT_EQ(wire[333], 0xFF);
}

TEST(ZdWire, HeaderGoldenBytesBeforeAndAfterConversion) {
  ZDMSGHDR h;
  memset(&h, 0, sizeof h);
  h.version = 0x0100;
  h.headerSize = 1208;
  h.totalSize = 1224;
  h.totalSizeCopy = 1224;
  h.sequence = 0x0102;
  h.msgId = 0x0A0B;
  h.result = -2;
  h.recordCount = 2;
  h.recordSize = 8;
  h.msgType = 1;
  h.dataType = 3;
  h.replyWanted = 1;
  h.param1 = 0x11223344;
  h.param2 = 0x55667788;
  fillIdentity(h.sender, 0x0A4D000B, 0x1234, 0xFFFFFF00, "alice", "PC1");
  fillIdentity(h.recipient, 0xC0A80109, 0x4747, 0xFFFF0000, "bob", "PC2");

  std::vector<Field> t = {{0, 2, 0x0100, true},  {2, 2, 1208, true},   {4, 2, 1224, true},   {6, 2, 1224, true},
                          {8, 2, 0x0102, true},  {10, 2, 0x0A0B, true}, {12, 2, 0xFFFE, true}, {14, 2, 2, true},
                          {16, 2, 8, true},      {18, 1, 1, false},     {19, 1, 3, false},     {20, 1, 0, false},
                          {21, 1, 1, false},     {22, 2, 0, false},     {24, 4, 0x11223344, true},
                          {28, 4, 0x55667788, true}};
  std::vector<std::pair<size_t, std::string>> texts;
  identity(t, texts, 32, 0x0A4D000B, 0x1234, 0xFFFFFF00, "alice", "PC1");
  identity(t, texts, 492, 0xC0A80109, 0x4747, 0xFFFF0000, "bob", "PC2");

  std::vector<uint8_t> before = bytesOf(t, sizeof h, false, texts);
  ASSERT_EQ(0, memcmp(&h, before.data(), sizeof h));
  zdConvertMsgHdr(&h, zdSwap16, zdSwap32);
  std::vector<uint8_t> after = bytesOf(t, sizeof h, true, texts);
  EXPECT_EQ(0, memcmp(&h, after.data(), sizeof h));
  EXPECT_EQ(after[0], 0x01);  // version 1.0: major byte first on the wire
  EXPECT_EQ(after[2], 0x04);
  EXPECT_EQ(after[3], 0xB8);
  zdConvertMsgHdr(&h, zdSwap16, zdSwap32);
  EXPECT_EQ(0, memcmp(&h, before.data(), sizeof h));
}

}  // namespace
