// The file finder's reply handler on a real endpoint: records posted to the
// window in order, other replies left alone, the end notice, and the
// handler freeing what it cannot post and leaving by itself once the window
// is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hvfind.h"
#include "kuser.h"
#include "zdcomms.h"
#include "zdmsgnode.h"

namespace {

struct Posted {
  WPARAM wp;
  LPARAM lp;
};
std::vector<Posted> g_posted;

LRESULT CALLBACK recordProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1) {
    g_posted.push_back({wp, lp});
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

tagZDNODEID pcId() {
  tagZDNODEID id{};
  id.ipAddress = 0x0A4D000B;
  id.port = 4100;
  return id;
}

// One reply chunk with records named name<first>, name<first+1>, ...
CZdCommsMsg *chunk(int count, int first, USHORT msgId = 9, ULONG ip = 0x0A4D000B) {
  size_t total = ZD_MSG_HDR_SIZE + size_t(count) * sizeof(ZDPCFILEFIND);
  PZDMSGHDR h = zdAllocChunk(total);
  h->totalSize = USHORT(total);
  h->recordCount = USHORT(count);
  h->recordSize = sizeof(ZDPCFILEFIND);
  h->msgId = msgId;
  h->msgType = ZD_MSG_REPLY;
  h->dataType = ZD_DT_PCFILEFIND;
  h->sender.ipAddress = ip;
  h->sender.port = 4100;
  auto *recs = reinterpret_cast<ZDPCFILEFIND *>(reinterpret_cast<char *>(h) + ZD_MSG_HDR_SIZE);
  for (int i = 0; i < count; ++i) snprintf(recs[i].result.name, sizeof recs[i].result.name, "name%d", first + i);
  return new CZdCommsMsg(h);
}

class FileFindIO : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = recordProc;
    wc.lpszClassName = "findio_test";
    RegisterClassA(&wc);
    wnd = CreateWindowA("findio_test", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(ep.init(ZD_ROLE_CONSOLE), 0);
    g_posted.clear();
  }
  void TearDown() override {
    for (const Posted &p : g_posted)
      if (p.wp == 1) free(reinterpret_cast<void *>(p.lp));
    if (IsWindow(wnd)) DestroyWindow(wnd);
    ep.shutdown();
  }
  short deliver(CZdMsgIO *io, CZdCommsMsgs &msgs) {
    void *conn = nullptr;
    return io->notify(&ep, conn, &msgs);
  }
  QuietSink sink;
  CZdComms ep{&sink};
  HWND wnd = nullptr;
};

TEST_F(FileFindIO, RecordsInOrderThenTheEndNotice) {
  auto *io = new CFileFindMsgIO(nullptr, wnd, 9, pcId());
  ep.add(io);
  CZdCommsMsgs other;
  other.add(chunk(1, 0, 8));
  EXPECT_EQ(deliver(io, other), 0);
  EXPECT_EQ(other.count(), 1);
  CZdCommsMsgs stranger;
  stranger.add(chunk(1, 0, 9, 0x0A4D000C));
  EXPECT_EQ(deliver(io, stranger), 0);

  CZdCommsMsgs two;
  two.add(chunk(2, 1));
  two.add(chunk(1, 3));
  EXPECT_EQ(deliver(io, two), ZD_ERR_PROCESSED);
  EXPECT_EQ(two.count(), 0);
  kuser::pumpMessages(50);
  ASSERT_EQ(g_posted.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_posted[i].wp, 1u);
    EXPECT_STREQ(reinterpret_cast<ZDPCFILEFIND *>(g_posted[i].lp)->result.name, ("name" + std::to_string(i + 1)).c_str());
  }
  CZdCommsMsgs end;
  end.add(chunk(0, 0));
  EXPECT_EQ(deliver(io, end), ZD_ERR_PROCESSED);
  kuser::pumpMessages(50);
  ASSERT_EQ(g_posted.size(), 4u);
  EXPECT_EQ(g_posted[3].wp, 2u);
  EXPECT_EQ(g_posted[3].lp, reinterpret_cast<LPARAM>(io));
  // The window's side removes and deletes it.
  ep.remove(io);
  delete io;
}

TEST_F(FileFindIO, WithoutTheWindowItFreesRecordsAndLeavesByItself) {
  int before = ep.msgHandlers().GetCount();
  auto *io = new CFileFindMsgIO(nullptr, wnd, 9, pcId());
  ep.add(io);
  DestroyWindow(wnd);
  CZdCommsMsgs late;
  late.add(chunk(2, 1));
  EXPECT_EQ(deliver(io, late), ZD_ERR_PROCESSED);
  CZdCommsMsgs end;
  end.add(chunk(0, 0));
  EXPECT_EQ(deliver(io, end), ZD_ERR_PROCESSED);
  EXPECT_EQ(ep.msgHandlers().GetCount(), before);
  kuser::pumpMessages(20);
  EXPECT_TRUE(g_posted.empty());
}

}  // namespace
