// The node endpoint: identity, sockets, framed messages, the listener and
// worker threads, dispatch to the message handlers and discovery.
#pragma once
#include <windows.h>
#include <winsock.h>

#include "objlist.h"
#include "zdbase.h"
#include "zdlists.h"
#include "zdwire.h"

// Heap text helper: frees the slot's text, stores a copy (null gives "").
char *assignString(char **slot, const char *text);
// Platform code of the running system: 1 Windows NT, 2 Windows 95, 3 Win32s, 0 unknown.
int currentOsType();

// A connection: a heap-held socket handle.  The socket comes first, so the
// handle reads as a pointer to the socket; the peer is who the transport says.
typedef struct tagZDCONN {
  SOCKET socket;
  ULONG peerAddress;  // host order, 0 when unknown
  USHORT peerPort;
  USHORT localPort;  // this end's port, 0 when not known
} ZDCONN, *PZDCONN;

// One chunk in memory: owns its block (header and records).
class CZdCommsMsg {
 public:
  CZdCommsMsg() : m_pHdr(nullptr) {}
  explicit CZdCommsMsg(PZDMSGHDR block) : m_pHdr(block) {}
  CZdCommsMsg(const CZdCommsMsg &other);
  CZdCommsMsg &operator=(const CZdCommsMsg &other);
  virtual ~CZdCommsMsg();
  PZDMSGHDR &msgHdr() { return m_pHdr; }
  PZDMSGHDR msgHdr() const { return m_pHdr; }

 private:
  PZDMSGHDR m_pHdr;
};

// The chunks of one message, in order; owns them.
class CZdCommsMsgs {
 public:
  CZdCommsMsgs() : m_ppMsgs(nullptr), m_nCount(0), m_nCapacity(0) {}
  virtual ~CZdCommsMsgs();
  int add(CZdCommsMsg *msg);
  CZdCommsMsg *remove();
  void destroy();
  void destroyAll();
  int count() const { return m_nCount; }
  CZdCommsMsg *operator[](int index) const;

 private:
  CZdCommsMsgs(const CZdCommsMsgs &) = delete;
  CZdCommsMsgs &operator=(const CZdCommsMsgs &) = delete;
  CZdCommsMsg **m_ppMsgs;
  int m_nCount;
  int m_nCapacity;
};

// A node identity in memory.
class CZdNodeInfo {
 public:
  CZdNodeInfo();
  CZdNodeInfo(const CZdNodeInfo &other);
  explicit CZdNodeInfo(const tagZDNODEID &id);
  virtual ~CZdNodeInfo();
  CZdNodeInfo &operator=(const CZdNodeInfo &other);
  CZdNodeInfo &operator=(const tagZDNODEID &id);
  bool operator==(const CZdNodeInfo &other) const { return m_ulIp == other.m_ulIp && m_usPort == other.m_usPort; }
  bool operator<(const CZdNodeInfo &other) const {
    return m_ulIp != other.m_ulIp ? m_ulIp < other.m_ulIp : m_usPort < other.m_usPort;
  }

  ULONG ipAddress() const { return m_ulIp; }
  USHORT port() const { return m_usPort; }
  const char *userName() const { return m_pszUser; }
  const char *hostName() const { return m_pszHost; }
  const char *domainName() const { return m_pszDomain; }
  ULONG subnetMask() const { return m_ulMask; }
  const BYTE *macAddress() const { return m_Mac; }
  int macLen() const { return 6; }

  void setIpAddress(ULONG ip) { m_ulIp = ip; }
  void setSubnetMask(ULONG mask) { m_ulMask = mask; }
  void setPort(USHORT port) { m_usPort = port; }
  void setUserName(const char *name);
  void setHostName(const char *name);
  void setDomainName(const char *name);
  void setMacAddress(const BYTE *mac, int length);
  void setNodeID(tagZDNODEID *id) const;

  // Host-order address <-> dotted text (one buffer per helper and thread).
  static const char *ipAddress(ULONG ip);
  static ULONG ipAddress(const char *text);
  static const char *subnetMask(ULONG mask);
  static ULONG subnetMask(const char *text);

 private:
  ULONG m_ulIp;
  USHORT m_usPort;
  BYTE m_Mac[6];
  char *m_pszUser;
  char *m_pszHost;
  char *m_pszDomain;
  ULONG m_ulMask;
};

// One master found by discovery.
class CZdMasterCDP {
 public:
  CZdMasterCDP(const tagZDNODEID &node, const char *cdp);
  virtual ~CZdMasterCDP();
  void setCDP(const char *cdp) { assignString(&m_pszCDP, cdp); }
  tagZDNODEID master;
  const char *cdp() const { return m_pszCDP; }

 private:
  char *m_pszCDP;
};
class CZdMasterCDPs : public CZdOwningList<CZdMasterCDP> {};

class CZdListener;

class CZdComms : public CZdBase {
 public:
  CZdComms(CZdIO *sink, CZdComms *master = nullptr);
  virtual ~CZdComms();

  CZdMsgIO *add(CZdMsgIO *handler) override;
  short remove(CZdMsgIO *handler) override;
  short init(int mode) override;
  short shutdown() override;
  short poll(LONG microseconds) override;
  CZdBase *newObject(CZdBase *master) override;

  virtual short gatherSubnetMasters(unsigned long address, CObjList *list) { return 0; }
  virtual short beginConn(void **connection, tagZDNODEID *node);
  virtual short sendMsgs(void *connection, CZdCommsMsgs *msgs);

 protected:
  virtual short receiveMsgs(SOCKET socket, CZdCommsMsgs *msgs, PZDCONN accepted, int datagram, LONG timeout);

 public:
  virtual short receiveMsgs(void *connection, CZdCommsMsgs *msgs, int datagram);
  virtual short endConn(void **connection);
  virtual short ping(tagZDNODEID *node);
  virtual short sendAck(void *connection, tagZDNODEID *node, unsigned char msgType, unsigned char dataType,
                        short result, unsigned long param1, unsigned long param2, unsigned short msgId);
  virtual short gatherMasters(CZdMasterCDPs *list, unsigned long broadcast);
  virtual short stopListen();
  virtual short startListen();
  virtual short pollInternal(LONG microseconds);
  virtual short waitServer() { return ZD_ERR_UNSUPPORTED; }
  virtual short locateMaster() { return ZD_ERR_UNSUPPORTED; }
  virtual short handleSocketRead(SOCKET socket, int datagram);
  virtual short closeSocket(SOCKET *socket);
  virtual short initMaster();
  virtual short createListen();
  virtual short handleUdp();
  virtual short handleStream();
  virtual short nonblockSocket(SOCKET socket);
  virtual short recvBuffer(SOCKET socket, void *buffer, int length, int datagram);
  virtual short receiveMsg(SOCKET socket, PZDMSGHDR &hdr, int datagram);
  virtual short udpSubnetBroadcast(unsigned long address) { return 0; }
  virtual short sendBuffer(SOCKET socket, const void *data, int length);
  virtual short sendMsg(void *connection, CZdCommsMsg *msg);
  virtual short sendMsg(void *connection, PZDMSGHDR hdr);
  virtual short dispatch(void **connection, CZdCommsMsgs *msgs);

  CZdNodeInfo &nodeInfo() { return m_NodeInfo; }
  CZdNodeInfo &masterInfo() { return m_MasterInfo; }
  short getMacAddress(BYTE *buffer, int length);
  short setMacAddress(const BYTE *mac, int length);
  short setMacAddress(const char *text);
  short udpBroadcast(unsigned char dataType, unsigned short msgId, const void *records, unsigned short recordSize,
                     unsigned short recordCount, unsigned long broadcast);
  short udpBroadcast(unsigned char dataType, unsigned short msgId, unsigned long broadcast) {
    return udpBroadcast(dataType, msgId, nullptr, 0, 0, broadcast);
  }
  short udpBroadcast(unsigned char dataType, unsigned long broadcast) {
    return udpBroadcast(dataType, 0, nullptr, 0, 0, broadcast);
  }
  int &terminatedListen() { return m_fTerminatedListen; }
  SOCKET listenSocket() const { return m_sListen; }
  SOCKET udpSocket() const { return m_sUdp; }

  u_long htonl(u_long v);
  u_short htons(u_short v);
  u_long ntohl(u_long v);
  u_short ntohs(u_short v);

  // Whether this node carries out a request of this type for the sender
  // (address as the transport gave it): the node's own IP segment, or the
  // "Admitted Senders" list under HKLM\Software\Orvane.
  int isAdmitted(const tagZDNODEID *sender);
  // Requests that act on the PC or read its files: only for admitted senders.
  static int needsAdmission(unsigned char msgType, unsigned char dataType);

  static USHORT m_nServerPort;
  static int m_fInit;
  static WSADATA m_WSAData;
  static int m_fStopListen;
  static int m_fIsInUdp;
  static int m_nDgramReference;
  static int m_nMaxDgramSize;
  static char *m_pDgramBuffer;
  static int m_usDgramSize;
  static int m_usDgramUsed;
  static int m_usDgramIdx;
  static ULONG m_ulDgramSource;  // host-order source address of the buffered datagram
  static int m_nDgramLoads;      // datagrams the chunk being read may still take (0 or 1)

  // The process's listener and the master object it serves.
  static CZdListener *m_pListener;
  static CZdComms *m_pListenMaster;

 protected:
  void copyFrom(CZdComms *master);
  void findLocalAddress();
  short fail(short code, bool withSocketError = true);
  short readChunks(SOCKET socket, CZdCommsMsgs *msgs, int datagram, ULONG peer);

  CZdNodeInfo m_NodeInfo;
  CZdNodeInfo m_MasterInfo;
  BYTE m_MacCache[6];
  int m_fTerminatedListen;
  SOCKET m_sListen;
  SOCKET m_sUdp;
  bool m_fLookupByAddress;
  ULONG m_ulPeerHint;  // peer of the connection being read (host order)
  USHORT m_usPortHint;  // its local port, 0 when not known
  SOCKET m_sReadable;  // reported readable, not read from since

  friend class CZdListener;
};

// The process's listener: a copy of the master endpoint with its own thread.
class CZdListener : public CZdComms {
 public:
  explicit CZdListener(CZdComms *master);
  virtual ~CZdListener();
  short init(int mode) override;
  short dispatch(void **connection, CZdCommsMsgs *msgs) override;
  int threadStarted() const { return m_fThreadStarted; }
  // Accepts the connections waiting on the listen socket; each one's
  // message is read and handled on a worker thread of its own.
  short acceptAll(SOCKET listenSocket);

 private:
  // Accepts one connection: 1 (out set), 0 none waiting, -1 failure.
  static int acceptOne(CZdComms *on, SOCKET listenSocket, PZDCONN *out);
  // The work item of an accepted connection (on copy, or a new copy when
  // null), or null when its peer has too many being read (the connection
  // is closed).  on writes the traces.
  static void *admit(CZdComms *on, PZDCONN conn, CZdComms *copy);
  static CZdComms *newCopy();
  short startReader(PZDCONN conn);
  // An idle worker waiting on the listen socket: the work item of the
  // connection it took, or null when the listener ended.
  static void *acceptOnWorker(SOCKET listenSocket);
  static void startAcceptor();
  static DWORD threadMain(LPVOID param);
  static DWORD workerMain(LPVOID param);
  // Hands a work item to a waiting worker thread or a new one; false when
  // no thread could be started.
  static bool runOnWorker(void *item);
  static DWORD poolMain(LPVOID param);
  static void endWorkers();
  int m_fThreadStarted;
  HANDLE m_hThread;
};

// The built-in default handler every master endpoint registers first.
class CZdCommsMsgIO : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
};

// Temporary handler of gatherMasters: collects the masters' answers.
class CZdMasterGatherMsgIO : public CZdMsgIO {
 public:
  CZdMasterGatherMsgIO(CZdMasterCDPs *list, unsigned short number) : m_pList(list), m_usNumber(number) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;

 private:
  CZdMasterCDPs *m_pList;
  unsigned short m_usNumber;
};

// The process-wide gathering number: 1..65535, then 1 again.
unsigned short zdNextGatherNumber();
