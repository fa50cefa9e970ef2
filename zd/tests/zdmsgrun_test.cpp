// Request and reply objects over real connections between two processes:
// a reply of two chunks, a remote error code, and a slow request that is
// acknowledged at once and answered later on a new connection (with a
// decoy answer from another address that must not be taken).
#include <windows.h>
#include <winsock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zdmsg.h"

#include "../../testsupport/netns_child.h"

namespace {

const USHORT kRecSize = 568;
const BYTE kTypeList = 200, kTypeError = 201, kTypeSlow = 202, kTypeDelayed = 203;

using netns::env;
using netns::exists;

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

std::vector<BYTE> record(int index, BYTE mark) {
  std::vector<BYTE> r(kRecSize);
  for (size_t i = 0; i < r.size(); ++i) r[i] = BYTE(index + i);
  r[0] = mark;
  return r;
}

// A reply of count records; a non-zero result goes into its first chunk.
class TestReply : public CZdMsgSendBase {
 public:
  TestReply(CZdComms *comms, void *conn, const tagZDNODEID *dest, BYTE dataType, int count, BYTE mark,
            short result = 0)
      : CZdMsgSendBase(comms, conn, dest, kRecSize, dataType, nullptr), m_count(count), m_mark(mark), m_result(result) {}
  short process() override {
    for (int i = 0; i < m_count; ++i) {
      short rc = add(record(i, m_mark).data(), ZD_MSG_RECSIZE);
      if (rc) return rc;
    }
    short rc = add(nullptr, 0);
    if (rc) return rc;
    (*msgs())[0]->msgHdr()->result = m_result;
    return CZdMsgSendBase::process();
  }

 private:
  int m_count;
  BYTE m_mark;
  short m_result;
};

class TestRequest : public CZdMsgGetBase {
 public:
  TestRequest(CZdComms *comms, const tagZDNODEID *dest, BYTE dataType, ULONG param1 = 0)
      : CZdMsgGetBase(comms, nullptr, dest, kRecSize, dataType, nullptr), m_param1(param1) {}
  short modifyMsg(CZdCommsMsg *msg) override {
    msg->msgHdr()->param1 = m_param1;
    return 0;
  }

 private:
  ULONG m_param1;
};

// ------------------------------------------------------- answering process

struct SlowWork {
  CZdComms *master;
  tagZDNODEID asker;
  USHORT msgId;
  DWORD delay = 0;  // a delayed answer: after this many ms, without a decoy
};

// One answer from the worker's own endpoint copy; run's status.
short answerOnce(CZdComms *copy, const tagZDNODEID &to, USHORT msgId, BYTE dataType, int count, BYTE mark) {
  TestReply r(copy, nullptr, &to, dataType, count, mark);
  r.setMsgID(msgId);
  return r.run();
}

DWORD slowWorker(LPVOID param) {
  SlowWork *w = static_cast<SlowWork *>(param);
  Sleep(w->delay ? w->delay : 200);
  CZdComms *copy = static_cast<CZdComms *>(w->master->newObject(w->master));
  if (w->delay) {
    answerOnce(copy, w->asker, w->msgId, kTypeDelayed, 2, BYTE(w->delay / 100));
  } else {
    // A decoy from another address of this machine, then the real answer.
    tagZDNODEID decoy = w->asker;
    decoy.ipAddress = INADDR_LOOPBACK;
    std::ofstream(env("K_ZDMSG_DIR") + "/decoy") << answerOnce(copy, decoy, w->msgId, kTypeSlow, 3, 0xEE) << "\n";
    answerOnce(copy, w->asker, w->msgId, kTypeSlow, 5, 0x11);
  }
  copy->shutdown();
  delete copy;
  delete w;
  return 0;
}

class AnswerIO : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (h->msgType != ZD_MSG_REQUEST) return 0;
    if (h->dataType == kTypeList || h->dataType == kTypeError) {
      bool list = h->dataType == kTypeList;
      TestReply r(comms, conn, &h->sender, h->dataType, list ? 200 : 0, 0x22, list ? 0 : ZD_RC_ORACLE);
      r.setMsgID(h->msgId);
      r.run();
      return r.startedConn() ? 1 : ZD_ERR_PROCESSED;
    }
    if (h->dataType == kTypeSlow || h->dataType == kTypeDelayed) {
      SlowWork *w = new SlowWork{comms_, h->sender, h->msgId, h->dataType == kTypeDelayed ? DWORD(h->param1) : 0};
      HANDLE t = CreateThread(nullptr, 0, slowWorker, w, 0, nullptr);
      if (t) CloseHandle(t);
      comms->sendAck(conn, &h->sender, ZD_MSG_ACK, h->dataType, t ? 0 : ZD_ERR_UNKNOWN, 0, 0, h->msgId);
      return ZD_ERR_PROCESSED;
    }
    return 0;
  }
  CZdComms *comms_ = nullptr;
};

int runAnswerer() {
  std::string dir = env("K_ZDMSG_DIR");
  Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  AnswerIO io;
  io.comms_ = &ep;
  ep.add(&io);
  {
    std::ofstream(dir + "/port.tmp") << ep.nodeInfo().port() << "\n";
    rename((dir + "/port.tmp").c_str(), (dir + "/port").c_str());
  }
  for (int i = 0; i < 600 && !exists(dir + "/stop"); ++i) Sleep(100);
  ep.remove(&io);
  ep.shutdown();
  return 0;
}

const int g_role = [] {
  if (env("K_ZDMSG_ROLE") == "answerer") {
    fflush(stdout);
    _exit(runAnswerer());
  }
  static char dir[] = "/tmp/zdmsgrun_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return 0;
}();

// ------------------------------------------------------------ asking side

class ZdMsgRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = env("K_MACHINE_DIR");
    child = netns::startProgram({netns::selfExe()}, [] {
      setenv("K_ZDMSG_ROLE", "answerer", 1);
      setenv("K_ZDMSG_DIR", dir.c_str(), 1);
    });
    for (int i = 0; i < 300 && !exists(dir + "/port"); ++i) usleep(50000);
    std::ifstream in(dir + "/port");
    int port = 0;
    in >> port;
    sink = new Sink;
    ep = new CZdComms(sink);
    ASSERT_EQ(ep->init(ZD_ROLE_CONSOLE), 0);
    memset(&peer, 0, sizeof peer);
    peer.ipAddress = ep->nodeInfo().ipAddress();
    peer.port = USHORT(port);
    strcpy(peer.hostName, "ANSWERER");
  }
  static void TearDownTestSuite() {
    std::ofstream(dir + "/stop") << "\n";
    netns::waitChild(child, 10);
    ep->shutdown();
    delete ep;
    delete sink;
  }
  void SetUp() override {
    ASSERT_NE(peer.port, 0) << "the answering process did not start";
  }

  static std::string dir;
  static pid_t child;
  static Sink *sink;
  static CZdComms *ep;
  static tagZDNODEID peer;
};
std::string ZdMsgRun::dir;
pid_t ZdMsgRun::child;
Sink *ZdMsgRun::sink;
CZdComms *ZdMsgRun::ep;
tagZDNODEID ZdMsgRun::peer;

TEST_F(ZdMsgRun, AReplyOfTwoChunksIsHandedOutRecordByRecord) {
  TestRequest req(ep, &peer, kTypeList);
  ASSERT_EQ(req.run(), 0);
  EXPECT_EQ(req.startedConn(), 0);  // closed again by post
  ASSERT_EQ(req.msgs()->count(), 2);
  EXPECT_EQ((*req.msgs())[0]->msgHdr()->sequence, 1);
  EXPECT_EQ((*req.msgs())[1]->msgHdr()->sequence, 0xFFFF);
  std::vector<BYTE> buf(kRecSize);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(req.next(buf.data(), 1), 0) << i;
    ASSERT_EQ(buf, record(i, 0x22)) << i;
  }
  EXPECT_EQ(req.next(buf.data(), 1), ZD_ERR_NO_DATA);
}

TEST_F(ZdMsgRun, ARemoteErrorCodeIsTheStatusOfRun) {
  TestRequest req(ep, &peer, kTypeError);
  EXPECT_EQ(req.run(), ZD_RC_ORACLE);
  ASSERT_EQ(req.msgs()->count(), 1);
  std::vector<BYTE> buf(kRecSize);
  EXPECT_EQ(req.next(buf.data(), 1), ZD_ERR_NO_DATA);
}

TEST_F(ZdMsgRun, AReplyOnAHandedInConnectionLeavesItOpen) {
  void *conn = nullptr;
  ASSERT_EQ(ep->beginConn(&conn, &peer), 0);
  TestReply r(ep, conn, &peer, kTypeList, 3, 0x33);
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.conn(), conn);
  EXPECT_EQ(r.startedConn(), 0);
  // Still ours: it carries another message and closes once.
  TestReply again(ep, conn, &peer, kTypeList, 1, 0x34);
  EXPECT_EQ(again.run(), 0);
  EXPECT_EQ(ep->endConn(&conn), 0);
  EXPECT_EQ(conn, nullptr);
}

TEST_F(ZdMsgRun, AnUnansweredRequestFailsLocally) {
  tagZDNODEID nobody = peer;
  nobody.port = 1;  // nothing listens there
  TestRequest req(ep, &nobody, kTypeList);
  EXPECT_LT(req.run(), 0);
  EXPECT_EQ(req.msgs()->count(), 0);
}

TEST_F(ZdMsgRun, ASlowRequestIsAcknowledgedAndAnsweredLater) {
  if (peer.ipAddress == 0 || peer.ipAddress == INADDR_LOOPBACK) GTEST_SKIP() << "no address besides loopback";
  TestRequest req(ep, &peer, kTypeSlow);
  req.setMsgID(zdNextMsgID());
  CZdMsgAnswerIO waiter((CZdMsgAnswerMatch(req)));
  ep->add(&waiter);

  ASSERT_EQ(req.run(), 0);
  ASSERT_EQ(req.msgs()->count(), 1);
  EXPECT_EQ((*req.msgs())[0]->msgHdr()->msgType, ZD_MSG_ACK);
  EXPECT_EQ((*req.msgs())[0]->msgHdr()->recordCount, 0);

  CZdCommsMsgs answer;
  ASSERT_EQ(waiter.receive(&answer, 20000), 0);
  ASSERT_EQ(answer.count(), 1);
  PZDMSGHDR h = answer[0]->msgHdr();
  EXPECT_EQ(h->msgType, ZD_MSG_REPLY);
  EXPECT_EQ(h->msgId, req.msgID());
  EXPECT_EQ(h->sender.ipAddress, peer.ipAddress);
  ASSERT_EQ(h->recordCount, 5);
  EXPECT_EQ(reinterpret_cast<BYTE *>(h)[ZD_MSG_HDR_SIZE], 0x11);  // not the decoy's

  // The decoy went out first, from the loopback address: never taken.
  int decoy = -1;
  std::ifstream(dir + "/decoy") >> decoy;
  EXPECT_EQ(decoy, 0);
  CZdCommsMsgs more;
  EXPECT_EQ(waiter.receive(&more, 1000), ZD_ERR_SELECT);
  ep->remove(&waiter);
}

TEST_F(ZdMsgRun, TwoSlowAnswersInTheOppositeOrderEachReachTheirWaiter) {
  if (peer.ipAddress == 0 || peer.ipAddress == INADDR_LOOPBACK) GTEST_SKIP() << "no address besides loopback";
  // The older request is answered last: its waiter sits behind the newer one.
  TestRequest slow(ep, &peer, kTypeDelayed, 900), quick(ep, &peer, kTypeDelayed, 300);
  slow.setMsgID(zdNextMsgID());
  quick.setMsgID(zdNextMsgID());
  CZdMsgAnswerIO slowWaiter((CZdMsgAnswerMatch(slow))), quickWaiter((CZdMsgAnswerMatch(quick)));
  ep->add(&slowWaiter);
  ep->add(&quickWaiter);
  ASSERT_EQ(slow.run(), 0);
  ASSERT_EQ(quick.run(), 0);
  struct Want {
    CZdMsgAnswerIO *waiter;
    USHORT id;
    BYTE mark;
  } wants[] = {{&quickWaiter, quick.msgID(), 3}, {&slowWaiter, slow.msgID(), 9}};
  for (const Want &w : wants) {
    CZdCommsMsgs answer;
    ASSERT_EQ(w.waiter->receive(&answer, 20000), 0) << int(w.mark);
    ASSERT_EQ(answer.count(), 1);
    PZDMSGHDR h = answer[0]->msgHdr();
    EXPECT_EQ(h->msgId, w.id);
    EXPECT_EQ(reinterpret_cast<BYTE *>(h)[ZD_MSG_HDR_SIZE], w.mark);
  }
  ep->remove(&quickWaiter);
  ep->remove(&slowWaiter);
}

}  // namespace
