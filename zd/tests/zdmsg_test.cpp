// Message objects in memory: records cut into chunks, handed out one at a
// time across chunk boundaries, the size-mismatch rule and chunks whose
// header claims more than they hold; the matcher of later answers.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "zdmsg.h"

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/zdmsg_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return true;
}();

class Msg : public CZdMsgGetSendBase {
 public:
  explicit Msg(ULONG recSize, CZdMsgSwapper *swapper = nullptr, const tagZDNODEID *dest = nullptr)
      : CZdMsgGetSendBase(nullptr, nullptr, dest, recSize, ZD_MSG_REPLY, 42, swapper) {}
  short process() override { return 0; }
  short newMsg(CZdCommsMsg *msg) override { return refuse ? refuse : CZdMsgGetSendBase::newMsg(msg); }
  short refuse = 0;
};

// Moves the chunks of one message into another, as the wire does.
void deliver(Msg &from, Msg &to) {
  while (CZdCommsMsg *m = from.msgs()->remove()) to.msgs()->add(m);
}

std::vector<BYTE> rec(size_t size, int index) {
  std::vector<BYTE> r(size);
  for (size_t i = 0; i < size; ++i) r[i] = BYTE(index * 7 + i);
  return r;
}

PZDMSGHDR hdr(Msg &m, int i) { return (*m.msgs())[i]->msgHdr(); }

TEST(ZdMsg, TwoHundredRecordsTravelInTwoChunksAndComeOutInOrder) {
  tagZDNODEID dest;
  memset(&dest, 0, sizeof dest);
  dest.ipAddress = 0x0A4D000BUL;
  strcpy(dest.hostName, "PC1");
  Msg out(568, nullptr, &dest);
  out.setMsgID(77);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(out.add(rec(568, i).data(), ZD_MSG_RECSIZE), 0);
  ASSERT_EQ(out.msgs()->count(), 2);
  struct Want {
    USHORT count, total, seq;
  } want[] = {{112, 1208 + 112 * 568, 1}, {88, 1208 + 88 * 568, 0xFFFF}};
  for (int i = 0; i < 2; ++i) {
    PZDMSGHDR h = hdr(out, i);
    EXPECT_EQ(h->recordCount, want[i].count);
    EXPECT_EQ(h->totalSize, want[i].total);
    EXPECT_EQ(h->sequence, want[i].seq);
    EXPECT_EQ(h->recordSize, 568);
    EXPECT_EQ(h->msgId, 77);
    EXPECT_EQ(h->msgType, ZD_MSG_REPLY);
    EXPECT_EQ(h->dataType, 42);
    EXPECT_EQ(h->recipient.ipAddress, 0x0A4D000BUL);
    EXPECT_STREQ(h->recipient.hostName, "PC1");
  }

  Msg in(568);
  deliver(out, in);
  std::vector<BYTE> buf(568);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(in.next(buf.data(), 1), 0) << i;
    ASSERT_EQ(buf, rec(568, i)) << i;
  }
  EXPECT_EQ(in.next(buf.data(), 1), ZD_ERR_NO_DATA);
  EXPECT_EQ(in.msgs()->count(), 0);
}

TEST(ZdMsg, ChunkSequencesAndAskingForMoreThanIsLeft) {
  Msg one(100);
  ASSERT_EQ(one.add(rec(100, 1).data(), ZD_MSG_RECSIZE), 0);
  EXPECT_EQ(hdr(one, 0)->sequence, 0);

  Msg three(30000);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(three.add(rec(30000, i).data(), ZD_MSG_RECSIZE), 0);
  ASSERT_EQ(three.msgs()->count(), 3);
  EXPECT_EQ(hdr(three, 0)->sequence, 1);
  EXPECT_EQ(hdr(three, 1)->sequence, 2);
  EXPECT_EQ(hdr(three, 2)->sequence, 0xFFFF);

  // Across a boundary in one call, then one left of three wanted.
  Msg in(30000);
  deliver(three, in);
  std::vector<BYTE> buf(3 * 30000, 0xAA);
  ASSERT_EQ(in.next(buf.data(), 3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, memcmp(buf.data() + i * 30000, rec(30000, i).data(), 30000)) << i;
  std::vector<BYTE> rest(3 * 30000, 0xAA);
  EXPECT_EQ(in.next(rest.data(), 3), ZD_ERR_NO_DATA);
  EXPECT_EQ(0, memcmp(rest.data(), rec(30000, 3).data(), 30000));
  EXPECT_EQ(0, memcmp(rest.data() + 30000, rec(30000, 4).data(), 30000));
  EXPECT_EQ(rest[60000], 0xAA);
}

TEST(ZdMsg, SenderRecordSizeDecidesTheStrideAndShortRecordsReadZero) {
  struct Case {
    ULONG sent, wanted;
  } cases[] = {{560, 568}, {576, 568}};
  for (const Case &c : cases) {
    Msg out(c.sent);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(out.add(rec(c.sent, i).data(), ZD_MSG_RECSIZE), 0);
    Msg in(c.wanted);
    deliver(out, in);
    for (int i = 0; i < 3; ++i) {
      std::vector<BYTE> buf(c.wanted, 0xAA);
      ASSERT_EQ(in.next(buf.data(), 1), 0);
      size_t common = std::min(c.sent, c.wanted);
      EXPECT_EQ(0, memcmp(buf.data(), rec(c.sent, i).data(), common)) << c.sent << " record " << i;
      for (size_t k = common; k < c.wanted; ++k) ASSERT_EQ(buf[k], 0) << k;
    }
    std::vector<BYTE> buf(c.wanted);
    EXPECT_EQ(in.next(buf.data(), 1), ZD_ERR_NO_DATA);
  }
}

TEST(ZdMsg, ANullRecordMakesOneHeaderOnlyChunk) {
  Msg empty(568);
  ASSERT_EQ(empty.add(nullptr, 0), 0);
  ASSERT_EQ(empty.add(nullptr, 0), 0);
  ASSERT_EQ(empty.msgs()->count(), 1);
  EXPECT_EQ(hdr(empty, 0)->recordCount, 0);
  EXPECT_EQ(hdr(empty, 0)->totalSize, ZD_MSG_HDR_SIZE);
  EXPECT_EQ(hdr(empty, 0)->sequence, 0);
  // A record after it needs a chunk made for records.
  ASSERT_EQ(empty.add(rec(568, 0).data(), ZD_MSG_RECSIZE), 0);
  ASSERT_EQ(empty.msgs()->count(), 2);
  EXPECT_EQ(hdr(empty, 0)->recordCount, 0);
  EXPECT_EQ(hdr(empty, 1)->recordCount, 1);

  Msg some(568);
  ASSERT_EQ(some.add(rec(568, 0).data(), ZD_MSG_RECSIZE), 0);
  ASSERT_EQ(some.add(nullptr, 0), 0);
  EXPECT_EQ(some.msgs()->count(), 1);
  EXPECT_EQ(hdr(some, 0)->recordCount, 1);

  Msg sent(568), in(568);
  ASSERT_EQ(sent.add(nullptr, 0), 0);
  deliver(sent, in);
  std::vector<BYTE> buf(568);
  EXPECT_EQ(in.next(buf.data(), 1), ZD_ERR_NO_DATA);
  EXPECT_EQ(in.msgs()->count(), 0);
}

TEST(ZdMsg, VariableSizeDataFillsOneRecordPerChunk) {
  std::vector<BYTE> data = rec(100000, 3);
  Msg out(ZD_MSG_VARSIZE);
  ASSERT_EQ(out.add(data.data(), 63792), 0);
  ASSERT_EQ(out.add(data.data() + 63792, 100000 - 63792), 0);
  ASSERT_EQ(out.msgs()->count(), 2);
  EXPECT_EQ(hdr(out, 0)->recordCount, 1);
  EXPECT_EQ(hdr(out, 0)->recordSize, 63792);
  EXPECT_EQ(hdr(out, 1)->recordCount, 1);
  EXPECT_EQ(hdr(out, 1)->recordSize, 36208);
  // Pieces that fit go into the same chunk.
  Msg small(ZD_MSG_VARSIZE);
  ASSERT_EQ(small.add(data.data(), 100), 0);
  ASSERT_EQ(small.add(data.data() + 100, 50), 0);
  ASSERT_EQ(small.msgs()->count(), 1);
  EXPECT_EQ(hdr(small, 0)->recordCount, 1);
  EXPECT_EQ(hdr(small, 0)->recordSize, 150);

  Msg in(ZD_MSG_VARSIZE);
  deliver(out, in);
  std::vector<BYTE> buf(ZD_MSG_MAX_RECORD);
  ASSERT_EQ(in.next(buf.data(), 1), 0);
  EXPECT_EQ(0, memcmp(buf.data(), data.data(), 63792));
  ASSERT_EQ(in.next(buf.data(), 1), 0);
  EXPECT_EQ(0, memcmp(buf.data(), data.data() + 63792, 36208));
  EXPECT_EQ(in.next(buf.data(), 1), ZD_ERR_NO_DATA);
}

TEST(ZdMsg, RecordsTooLongForAChunkAreRefused) {
  std::vector<BYTE> big(ZD_MSG_MAX_RECORD + 1);
  for (ULONG recSize : {ULONG(ZD_MSG_MAX_RECORD + 1), ZD_MSG_VARSIZE}) {
    Msg out(recSize);
    EXPECT_EQ(out.add(big.data(), ZD_MSG_MAX_RECORD + 1), ZD_ERR_INVALID_ARGS);
    EXPECT_EQ(out.msgs()->count(), 0);
  }
  Msg fits(ZD_MSG_MAX_RECORD);
  EXPECT_EQ(fits.add(big.data(), ZD_MSG_RECSIZE), 0);
  EXPECT_EQ(hdr(fits, 0)->totalSize, ZD_MAX_CHUNK_SIZE);
}

// A received chunk whose count and size claim more than its bytes.
CZdCommsMsg *lyingChunk(USHORT count, USHORT size, USHORT bytes) {
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + bytes);
  h->headerSize = ZD_MSG_HDR_SIZE;
  h->totalSize = USHORT(ZD_MSG_HDR_SIZE + bytes);
  h->recordCount = count;
  h->recordSize = size;
  BYTE *r = reinterpret_cast<BYTE *>(h) + ZD_MSG_HDR_SIZE;
  for (USHORT i = 0; i < bytes; ++i) r[i] = BYTE(i + 1);
  return new CZdCommsMsg(h);
}

TEST(ZdMsg, NextNeverReadsOutsideItsChunk) {
  struct Case {
    USHORT count, size, bytes;
    int handedOut;
  } cases[] = {{10, 100, 250, 2}, {1, 60000, 100, 0}, {65535, 1, 3, 3}, {3, 100, 300, 3}};
  for (const Case &c : cases) {
    Msg in(100);
    in.msgs()->add(lyingChunk(c.count, c.size, c.bytes));
    std::vector<BYTE> buf(100);
    int n = 0;
    while (in.next(buf.data(), 1) == 0) ++n;
    EXPECT_EQ(n, c.handedOut) << c.count << "x" << c.size << " in " << c.bytes;
  }
}

// A sender whose header is 24 bytes long and whose chunk totals 64,351
// bytes: read in, its payload is longer than a chunk's largest record.
TEST(ZdMsg, AVariableSizeRecordLongerThanAChunkCanHoldIsRefused) {
  const USHORT senderHdr = 24, total = 64351, payload = total - senderHdr;
  std::vector<BYTE> wire(total, 0x5A);
  auto put16 = [&](size_t at, USHORT v) {
    wire[at] = BYTE(v >> 8);
    wire[at + 1] = BYTE(v);
  };
  put16(0, ZD_MSG_VERSION);
  put16(2, senderHdr);
  put16(4, total);
  put16(6, total);
  put16(8, 0);        // sequence
  put16(10, 0);       // message id
  put16(12, 0);       // result
  put16(14, 1);       // record count
  put16(16, payload); // record size
  wire[18] = ZD_MSG_REPLY;
  wire[19] = 42;
  wire[20] = wire[21] = wire[22] = wire[23] = 0;
  CZdMemoryChunkSource source(wire.data(), wire.size());
  PZDMSGHDR block = nullptr;
  ASSERT_EQ(zdReadChunk(source, block), 0);
  ASSERT_GT(block->recordSize, ZD_MSG_MAX_RECORD);

  Msg in(ZD_MSG_VARSIZE);
  in.msgs()->add(new CZdCommsMsg(block));
  // The caller's buffer holds the largest record, then a guard.
  std::vector<BYTE> buf(ZD_MSG_MAX_RECORD + 1024, 0xC3);
  EXPECT_EQ(in.next(buf.data(), 1), ZD_ERR_INVALID_ARGS);
  for (size_t i = 0; i < buf.size(); ++i)
    ASSERT_EQ(buf[i], 0xC3) << "written at " << i;
  EXPECT_EQ(in.msgs()->count(), 0);
  EXPECT_EQ(in.next(buf.data(), 1), ZD_ERR_NO_DATA);
}

class Swapper : public CZdMsgSwapper {
 public:
  explicit Swapper(int *calls, short failAt = -1) : m_calls(calls), m_failAt(failAt) {}
  short swap(void *record) override {
    BYTE *b = static_cast<BYTE *>(record);
    b[0] ^= 0xFF;
    return (*m_calls)++ == m_failAt ? 99 : 0;
  }

 private:
  int *m_calls;
  short m_failAt;
};

TEST(ZdMsg, SwapperAndNewMsgHooks) {
  int calls = 0;
  Msg out(4, new Swapper(&calls));
  BYTE r[4] = {1, 2, 3, 4};
  ASSERT_EQ(out.add(r, ZD_MSG_RECSIZE), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reinterpret_cast<BYTE *>(hdr(out, 0))[ZD_MSG_HDR_SIZE], 0xFE);
  EXPECT_EQ(r[0], 1);  // the caller's record is left alone

  int inCalls = 0;
  Msg in(4, new Swapper(&inCalls, 0));
  deliver(out, in);
  BYTE back[4] = {};
  EXPECT_EQ(in.next(back, 1), 99);  // not advanced
  EXPECT_EQ(in.next(back, 1), 0);
  EXPECT_EQ(back[0], 0xFE ^ 0xFF);

  Msg refused(4);
  refused.refuse = 55;
  EXPECT_EQ(refused.add(r, ZD_MSG_RECSIZE), 55);
  EXPECT_EQ(refused.msgs()->count(), 0);
}

CZdCommsMsgs *answer(BYTE type, BYTE data, USHORT id, ULONG from, USHORT port) {
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE);
  h->msgType = type;
  h->dataType = data;
  h->msgId = id;
  h->sender.ipAddress = from;
  h->sender.port = port;
  CZdCommsMsgs *m = new CZdCommsMsgs;
  m->add(new CZdCommsMsg(h));
  return m;
}

TEST(ZdMsgAnswer, MatchesByDataTypeIdAndAddressNotPort) {
  CZdMsgAnswerMatch match(59, 1234, 0x0A4D000BUL);
  struct Case {
    BYTE type, data;
    USHORT id;
    ULONG from;
    USHORT port;
    bool taken;
  } cases[] = {
      {2, 59, 1234, 0x0A4D000BUL, 4000, true},  {2, 59, 1234, 0x0A4D000BUL, 5555, true},
      {2, 59, 1234, 0x0A4D000CUL, 4000, false}, {2, 59, 1235, 0x0A4D000BUL, 4000, false},
      {2, 37, 1234, 0x0A4D000BUL, 4000, false}, {1, 59, 1234, 0x0A4D000BUL, 4000, false},
      {5, 59, 1234, 0x0A4D000BUL, 4000, false},
  };
  for (const Case &c : cases) {
    CZdCommsMsgs *m = answer(c.type, c.data, c.id, c.from, c.port);
    EXPECT_EQ(match.matches(m), c.taken) << int(c.type) << "/" << int(c.data) << " id " << c.id;
    CZdMsgAnswerIO io(match);
    void *conn = nullptr;
    EXPECT_EQ(io.notify(nullptr, conn, m), c.taken ? ZD_ERR_PROCESSED : 0);
    EXPECT_EQ(m->count(), c.taken ? 0 : 1);
    CZdCommsMsgs got;
    EXPECT_EQ(io.receive(&got, 0), c.taken ? 0 : ZD_ERR_SELECT);
    EXPECT_EQ(got.count(), c.taken ? 1 : 0);
    delete m;
  }
  CZdCommsMsgs none;
  EXPECT_FALSE(match.matches(&none));
  EXPECT_FALSE(match.matches(nullptr));
}

TEST(ZdMsgAnswer, FreshIdsSkipZero) {
  USHORT prev = zdNextMsgID();
  bool sawWrap = false;
  for (int i = 0; i < 70000; ++i) {
    USHORT id = zdNextMsgID();
    ASSERT_NE(id, 0);
    if (id < prev) {
      EXPECT_EQ(id, 1);
      sawWrap = true;
    }
    prev = id;
  }
  EXPECT_TRUE(sawWrap);
}

}  // namespace
