// The PC agent's node: collectors, the node file in the Client Data Path,
// trends, the WAN segment manager of a segment master, the election of the
// segment's master, and the request handlers of every node and of a PC.
#pragma once
#include <windows.h>

#include "objlist.h"
#include "zdbase.h"
#include "zdnode.h"

class CPcCache;
class CPcFileIOBase;
class CPcFileNet;
class CPcFileNetData;
class CPcTrends;
class CPcWanMan;
struct CPcCdpState;
class CZdNetTrendsList;

class CZdNodePC : public CZdNodeBase {
 public:
  explicit CZdNodePC(const char *netPath);
  // A copy shares the collectors, node file manager, WAN manager and trends
  // of the node and frees none of them.
  CZdNodePC(const CZdNodePC &other);
  CZdNodePC &operator=(const CZdNodePC &other);
  virtual ~CZdNodePC();

  // Start-up and election: 0, -36 cache, -31 endpoint, -32 MAC address,
  // -29 another agent holds this node's file, -33 node file write, -40 the
  // Client Data Path was replaced by a master's (netPath() is the new one),
  // or the node file manager's status when no path worked.
  short init(CZdIO *sink, const char *macOverride) override;
  short shutdown() override;
  // The base poll, then trends and WAN work, then checkMaster on a slave
  // every check period.
  short poll(LONG microseconds) override;
  // Kinds 1 (CPcCache), 2 (CPcFileIOStream), 4 (CPcTrends), 5 (CPcWanMan on
  // the Client Data Path, the file stream and the endpoint); the rest as the
  // base makes them.
  void *createObject(int kind, void *arg) override;
  // A node copy of other (a CZdNodePC).
  CZdNodeBase *newObject(const CZdNodeBase &other) override;

  // Heap CPcFileNetData of every node file in the Client Data Path (the
  // caller deletes them).  0, or the scan's failure.
  virtual short nodeList(CObjList *list);
  // 0 on the segment master (the list is left as it is), else -39.
  virtual short wanSegList(CObjList *list);
  // 0 on the segment master (the WAN manager verifies the node), else -39.
  virtual short wanVerifyNode(const tagZDNODEID *node);
  // Restarts the endpoint as master, marks the node file, new WAN manager.
  // 0, or -35 when the endpoint could not start as master.
  virtual short becomeMaster();
  // Pings the master of the node files; becomes master when none answers.
  virtual short checkMaster();
  // The trend samples of every node file's trend file, one list per node
  // with samples, read while trending is paused (the caller deletes it).
  virtual CZdNetTrendsList *netTrends();

  CPcFileIOBase *&io() { return m_pIO; }
  CPcFileIOBase *safeIo() const { return m_pIO; }
  CPcFileNet *&net() { return m_pNet; }
  CPcFileNet *safeNet() const { return m_pNet; }
  CPcWanMan *&wan() { return m_pWan; }
  CPcTrends *&trends() { return m_pTrends; }
  CPcCache *&cache() { return m_pCache; }
  // Whether this node's file marks it as the segment master.
  int isMaster() const;

  // A Client Data Path change (data type 61): prepare (message type 1),
  // commit (3) and cancel (5).  Each answers on connection when it is not
  // null and returns its status.
  virtual short handleReqSetCDP(void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk);
  virtual short handleCmdSetCDP(void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk);
  virtual short handleCancelSetCDP(void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk);
  // Shared by the node and its copies.
  CPcCdpState *cdpState() const { return m_pCdpState; }
  // Takes the node's current collectors (under the state's shared lock).
  void syncObjects();
  // Seconds a prepared node waits for the commit or cancel before it
  // rebuilds on its current path.
  static DWORD m_dwPreparedLimit;

  // Seconds between two master checks of a slave (its poll runs checkMaster
  // when the time in whole seconds is a multiple of it).
  static DWORD m_dwCheckPeriod;
  // How long init and checkMaster wait for the election lock (milliseconds).
  static DWORD m_dwElectionWaitMs;
  // How long netTrends waits for the node's sampler to free the trend
  // files (milliseconds).
  static LONG m_lTrendWaitMs;

 protected:
  // Deletes the collectors, trends, WAN manager, node file manager and
  // file stream of a node that is not a copy.
  void deleteObjects();
  // Fills an identity from node file data.
  static void nodeIdOf(const CPcFileNetData &data, tagZDNODEID *id);

  CPcFileIOBase *m_pIO;
  CPcFileNet *m_pNet;
  CPcWanMan *m_pWan;
  CPcTrends *m_pTrends;
  CPcCache *m_pCache;
  LONG m_lLastCheck;  // second of the last master check
  LONG m_lUnclaimedSince;  // since when the master answers without its claim (0: it claims)
  CPcCdpState *m_pCdpState;  // owned by a node that is not a copy

  // Replaces the collectors of the owner with new ones on path.
  short rebuildObjects(const char *path, int master);
  // Rebuilds on the current path when a prepared change ran out of time.
  void checkPrepared();
};

// The handler every node registers: run a program (34), system shutdown
// (35), database connect test (36).
class CZdNodeMsgIO : public CZdMsgIO {
 public:
  explicit CZdNodeMsgIO(CZdNodeBase *node) : m_pNode(node) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  CZdNodeBase *node() const { return m_pNode; }

  // The setting (REG_SZ under HKLM\Software\Orvane) naming the command that
  // a system shutdown request runs; without it the request is refused.
  static const char *const kShutdownCommandValue;

 protected:
  short execProg(CZdComms *comms, void *&connection, PZDMSGHDR hdr);
  short shutdownSystem(CZdComms *comms, void *&connection, PZDMSGHDR hdr);
  short connectDatabaseTest(CZdComms *comms, void *&connection, PZDMSGHDR hdr);

  CZdNodeBase *m_pNode;
};

// The handler of a PC agent: Client Data Path query and discovery, node
// lists, masters, node verification, WAN segment lists and masters, end a
// process.
class CZdNodePCMsgIO : public CZdMsgIO {
 public:
  explicit CZdNodePCMsgIO(CZdNodePC *node) : m_pNode(node) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  CZdNodePC *node() const { return m_pNode; }

 protected:
  // Data type 61 (prepare, commit, cancel) and the change request 62.
  short cdpChange(CZdComms *comms, void *&connection, PZDMSGHDR hdr);
  CZdNodePC *m_pNode;
};

// Request workers: each takes its item (new'd by the handler) and frees it.
DWORD WINAPI pcMastersThread(LPVOID item);
DWORD WINAPI nodeVerifyThread(LPVOID item);
DWORD WINAPI fileFindThread(LPVOID item);
