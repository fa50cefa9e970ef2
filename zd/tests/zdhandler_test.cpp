// A handler that removes and deletes itself inside its own call: the
// dispatch reads nothing of it afterwards, and the next message goes past it.
#include <gtest/gtest.h>

#include <atomic>

#include "zdcomms.h"
#include "zdmsgnode.h"

namespace {

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

std::atomic<int> g_alive{0};

// Answers one chat text, then leaves the endpoint and frees itself.
class OneShotIO : public CZdMsgIO {
 public:
  OneShotIO() { ++g_alive; }
  ~OneShotIO() override { --g_alive; }
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (h->dataType != ZD_DT_CHAT) return 0;
    CZdMsgSendChat reply(comms, &h->sender, 0, conn);
    reply.setMsgID(h->msgId);
    short rc = reply.run();
    comms->remove(this);
    delete this;
    return rc != 0 ? rc : ZD_ERR_PROCESSED;
  }
};

TEST(ZdHandler, RemovesAndDeletesItselfInsideItsCall) {
  QuietSink sink;
  CZdComms pc(&sink), console(&sink);
  ASSERT_EQ(pc.init(ZD_ROLE_CONSOLE), 0);
  ASSERT_EQ(console.init(ZD_ROLE_CONSOLE), 0);
  int before = pc.msgHandlers().GetCount();
  pc.add(new OneShotIO);
  EXPECT_EQ(pc.msgHandlers().GetCount(), before + 1);
  tagZDNODEID dest{};
  dest.ipAddress = pc.nodeInfo().ipAddress();
  dest.port = pc.nodeInfo().port();
  {
    CZdMsgGetChat first(&console, &dest, "first");
    EXPECT_EQ(first.run(), 0);
  }
  EXPECT_EQ(g_alive.load(), 0);
  EXPECT_EQ(pc.msgHandlers().GetCount(), before);
  // Nobody takes the second text any more.
  {
    CZdMsgGetChat second(&console, &dest, "second");
    EXPECT_NE(second.run(), 0);
  }
  console.shutdown();
  pc.shutdown();
}

}  // namespace
