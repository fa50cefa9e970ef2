// A PC's node of ZDCOMM's own classes in an agent's place, for what a real
// agent cannot be made to answer. It answers as an agent does except where
// its environment says:
//   K_PEER_REFUSE=<data type>   requests of that type are refused (ZD_RC_DENIED)
//   K_PEER_SEGMAJOR=<major>     the segment list's header carries that major version
//   K_PEER_OSTYPE=<type>        its node file names that OS type
// It writes its listen port to K_PEER_OUT/port and ends when K_PEER_OUT/stop
// appears.
#pragma once
#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pcfileio.h"
#include "pcnode.h"
#include "pcnodepc.h"
#include "pcwanman.h"
#include "zdbase.h"
#include "zdcomms.h"
#include "zdmsg.h"
#include "zdmsgnode.h"

namespace pcpeer {

inline int envInt(const char *name, int otherwise) {
  const char *v = getenv(name);
  return v && *v ? atoi(v) : otherwise;
}

// The master's segment list with the header's major version replaced.
class SegmentList : public CZdMsgSendBase {
 public:
  SegmentList(CZdNodePC *node, void *conn, const tagZDNODEID *asker, int major)
      : CZdMsgSendBase(node, conn, asker, sizeof(tagZDWANSEGLIST), ZD_DT_WANSEGLIST, nullptr),
        m_node(node),
        m_major(major) {}
  short process() override {
    std::vector<tagZDWANSEGLIST> records(PC_WAN_MAX_SEGMENTS + 1);
    int count = m_node->wan() ? m_node->wan()->segmentRecords(records.data(), int(records.size())) : 0;
    if (count > 0) records[0].ipAddress = (records[0].ipAddress & 0xFFFF00FFUL) | (ULONG(m_major & 0xFF) << 8);
    short rc = 0;
    for (int i = 0; i < count && rc == 0; ++i) rc = add(&records[i], ZD_MSG_RECSIZE);
    if (rc == 0) rc = add(nullptr, 0);
    return rc ? rc : CZdMsgSendBase::process();
  }

 private:
  CZdNodePC *m_node;
  int m_major;
};

// Asked before the node's own handler.
class Changes : public CZdMsgIO {
 public:
  Changes(CZdNodePC *node, int refuse, int segMajor) : m_node(node), m_refuse(refuse), m_segMajor(segMajor) {}
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = msgs && msgs->count() ? (*msgs)[0]->msgHdr() : nullptr;
    if (!h || h->msgType != ZD_MSG_REQUEST) return 0;
    tagZDNODEID sender = h->sender;
    if (h->dataType == m_refuse) {
      short rc = comms->sendAck(conn, &sender, h->msgType, h->dataType, ZD_RC_DENIED, 0, 0, h->msgId);
      return rc ? rc : ZD_ERR_PROCESSED;
    }
    if (h->dataType == ZD_DT_WANSEGLIST && m_segMajor >= 0) {
      SegmentList reply(m_node, conn, &sender, m_segMajor);
      reply.setMsgID(h->msgId);
      reply.run();
      return ZD_ERR_PROCESSED;
    }
    return 0;
  }

 private:
  CZdNodePC *m_node;
  int m_refuse, m_segMajor;
};

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

// The node's own record rewritten with another OS type, as its file holds it.
inline bool setOsType(CZdNodePC &node, int type) {
  CPcFileNet *net = node.safeNet();
  CPcFileIOBase *io = node.safeIo();
  if (!net || !io) return false;
  net->data().setOsVer(type);
  return io->seek(0, CPcFileIOBase::seekStart) == 0 && pcWriteNodeRecord(*io, net->data()) == 0 && io->flush() == 0;
}

// The peer's whole run: 0, or where it stopped.
inline int run(const char *cdp) {
  std::string out = getenv("K_PEER_OUT") ? getenv("K_PEER_OUT") : ".";
  QuietSink sink;
  auto *node = new CZdNodePC(cdp);
  short rc = node->init(&sink, "");
  if (rc != 0) {
    fprintf(stderr, "peer: init %d\n", rc);
    delete node;
    return 11;
  }
  int osType = envInt("K_PEER_OSTYPE", -1);
  if (osType >= 0 && !setOsType(*node, osType)) return 12;
  Changes changes(node, envInt("K_PEER_REFUSE", -1), envInt("K_PEER_SEGMAJOR", -1));
  node->comms()->add(&changes);
  {
    std::ofstream(out + "/port.tmp") << node->comms()->nodeInfo().port() << "\n";
  }
  rename((out + "/port.tmp").c_str(), (out + "/port").c_str());
  for (int i = 0; i < 6000 && access((out + "/stop").c_str(), F_OK) != 0; ++i) node->poll(100000);
  node->comms()->remove(&changes);
  node->shutdown();
  delete node;
  return 0;
}

// The orchestrating side: the port the peer wrote (0 after 30 s without).
inline unsigned short waitPort(const std::string &out) {
  int port = 0;
  for (int i = 0; i < 300 && !(std::ifstream(out + "/port") >> port); ++i) usleep(100000);
  return (unsigned short)port;
}

}  // namespace pcpeer
