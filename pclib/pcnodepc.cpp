// The PC agent's node: start-up with the master election, the periodic
// master check and the change to master.
#include "pcnodepc.h"

#include <cstring>
#include <new>
#include <string>

#include "pccache.h"
#include "pcelect.h"
#include "pcfileio.h"
#include "pcnode.h"
#include "pcos.h"
#include "pcsetcdp.h"
#include "pctrends.h"
#include "pcwanman.h"

#define NODETRACE(level, ...)                                                   \
  do {                                                                          \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

// This node's record over its node file.
static bool writeRecord(CPcFileIOBase *io, const CPcFileNetData &data) {
  return io->seek(0, CPcFileIOBase::seekStart) == 0 && pcWriteNodeRecord(*io, data) == 0 && io->flush() == 0;
}

DWORD CZdNodePC::m_dwCheckPeriod = 120;
DWORD CZdNodePC::m_dwElectionWaitMs = PC_ELECTION_LOCK_WAIT_MS;

CZdNodePC::CZdNodePC(const char *netPath)
    : CZdNodeBase(netPath, ""),
      m_pIO(nullptr),
      m_pNet(nullptr),
      m_pWan(nullptr),
      m_pTrends(nullptr),
      m_pCache(nullptr),
      m_lLastCheck(0),
      m_lUnclaimedSince(0),
      m_pCdpState(new CPcCdpState(this)) {}

CZdNodePC::CZdNodePC(const CZdNodePC &other)
    : CZdNodeBase(other),
      m_pIO(other.m_pIO),
      m_pNet(other.m_pNet),
      m_pWan(other.m_pWan),
      m_pTrends(other.m_pTrends),
      m_pCache(other.m_pCache),
      m_lLastCheck(other.m_lLastCheck),
      m_lUnclaimedSince(other.m_lUnclaimedSince),
      m_pCdpState(other.m_pCdpState) {}

CZdNodePC &CZdNodePC::operator=(const CZdNodePC &other) {
  if (this == &other) return *this;
  if (!isCopy()) deleteObjects();
  CZdNodeBase::operator=(other);
  m_pIO = other.m_pIO;
  m_pNet = other.m_pNet;
  m_pWan = other.m_pWan;
  m_pTrends = other.m_pTrends;
  m_pCache = other.m_pCache;
  m_lLastCheck = other.m_lLastCheck;
  m_lUnclaimedSince = other.m_lUnclaimedSince;
  return *this;
}

CZdNodePC::~CZdNodePC() {
  if (!isCopy()) {
    deleteObjects();
    delete m_pCdpState;
  }
}

void CZdNodePC::deleteObjects() {
  if (!isCopy()) {
    if (m_pTrends) {
      m_pTrends->stop();
      delete m_pTrends;
    }
    delete m_pWan;
    if (m_pCache) {
      m_pCache->shutdown();
      delete m_pCache;
    }
    delete m_pNet;  // writes the file's last record through the stream
    delete m_pIO;
  }
  m_pTrends = nullptr;
  m_pWan = nullptr;
  m_pCache = nullptr;
  m_pNet = nullptr;
  m_pIO = nullptr;
}

void *CZdNodePC::createObject(int kind, void *arg) {
  switch (kind) {
    case ZD_OBJECT_CACHE:
      return new (std::nothrow) CPcCache;
    case ZD_OBJECT_FILEIO:
      return new (std::nothrow) CPcFileIOStream;
    case ZD_OBJECT_TRENDS:
      return new (std::nothrow) CPcTrends;
    case ZD_OBJECT_WANMAN:
      return new (std::nothrow) CPcWanMan(netPath(), m_pIO, m_pComms);
    default:
      return CZdNodeBase::createObject(kind, arg);
  }
}

CZdNodeBase *CZdNodePC::newObject(const CZdNodeBase &other) {
  const CZdNodePC *pc = dynamic_cast<const CZdNodePC *>(&other);
  return pc ? new (std::nothrow) CZdNodePC(*pc) : nullptr;
}

int CZdNodePC::isMaster() const { return m_pNet && m_pNet->data().isMaster() ? 1 : 0; }

void CZdNodePC::nodeIdOf(const CPcFileNetData &data, tagZDNODEID *id) {
  memset(id, 0, sizeof *id);
  CZdNodeInfo info;
  info.setIpAddress(data.ipAddress());
  info.setPort(data.port());
  info.setUserName(data.userName());
  info.setHostName(data.hostName());
  info.setDomainName(data.domainName());
  info.setMacAddress(data.macAddress(), 6);
  info.setNodeID(id);
}

namespace {
// The election lock over one Client Data Path; a wait that runs out is
// traced and the election goes on without it.
void lockElection(CPcElectionLock &lock, const char *cdp, CZdComms *comms) {
  if (!lock.acquire(cdp, CZdNodePC::m_dwElectionWaitMs) && comms)
    comms->debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "Could not lock %s\\%s; electing without it", cdp,
                 PC_ELECTION_LOCK_NAME);
}
}  // namespace

short CZdNodePC::init(CZdIO *sink, const char *macOverride) {
  deleteObjects();
  m_pIO = static_cast<CPcFileIOBase *>(createObject(ZD_OBJECT_FILEIO, nullptr));
  m_pCache = static_cast<CPcCache *>(createObject(ZD_OBJECT_CACHE, nullptr));
  if (!m_pIO || !m_pCache || m_pCache->init() != 0) return ZD_ERR_CACHE_INIT;

  short rc = CZdNodeBase::init(sink, macOverride);
  if (rc != 0) return rc;
  if (m_pComms->init(ZD_ROLE_INIT_ONLY) != 0) return ZD_ERR_NETWORK_INIT;

  BYTE mac[6];
  if (m_pComms->getMacAddress(mac, 6) != 0) return ZD_ERR_NO_MAC_ADDRESS;
  setMacAddress(mac, 6);
  NODETRACE(ZD_TRACE_DISCOVERY, "MAC Address %02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
            mac[5]);

  CZdMasterCDPs masters;
  rc = getMasterCDPs(&masters);
  NODETRACE(ZD_TRACE_DISCOVERY, "Return code from getMasterCDPs = %hd", rc);

  // Held from the scan to the write of this node's record.
  CPcElectionLock lock;
  lockElection(lock, netPath(), m_pComms);
  NODETRACE(ZD_TRACE_DISCOVERY, "About to initialize network IO manager");
  m_pNet = new (std::nothrow) CPcFileNet(netPath(), macAddress(), macLen(), m_pIO, 1);
  if (!m_pNet) return ZD_ERR_MEMORY;
  m_pNet->setTracer(m_pComms);
  NODETRACE(ZD_TRACE_DISCOVERY, "Created the network IO manager");
  short netRc = m_pNet->init(1);
  NODETRACE(ZD_TRACE_DISCOVERY, "Network IO manager returned %hd", netRc);

  bool switched = false;
  if (netRc != 0 && netRc != ZD_ERR_ALREADY_RUNNING) {
    NODETRACE(ZD_TRACE_EVENT, "Net path %s is invalid %hd", netPath(), netRc);
    delete m_pNet;
    m_pNet = nullptr;
    lock.release();
    for (void *pos = masters.GetHeadPosition(); pos;) {
      CZdMasterCDP *master = masters.GetNext(pos);
      if (!master || !master->cdp() || !master->cdp()[0]) continue;
      NODETRACE(ZD_TRACE_EVENT, "Retrying CDP with %s", master->cdp());
      lockElection(lock, master->cdp(), m_pComms);
      CPcFileNet *net = new (std::nothrow) CPcFileNet(master->cdp(), macAddress(), macLen(), m_pIO, 1);
      if (!net) return ZD_ERR_MEMORY;
      net->setTracer(m_pComms);
      netRc = net->init(0);
      if (netRc == 0) {
        m_pNet = net;
        setNetPath(master->cdp());
        switched = true;
        break;
      }
      NODETRACE(ZD_TRACE_EVENT, "(didn't work!)");
      delete net;
      lock.release();
    }
  }
  if (!m_pNet || netRc != 0) return netRc;

  int role = m_pNet->data().isMaster() ? ZD_ROLE_MASTER : ZD_ROLE_SLAVE;
  NODETRACE(ZD_TRACE_EVENT, "Initializing...");
  rc = m_pComms->init(role);
  NODETRACE(ZD_TRACE_EVENT, "Init result %s (%hd)", CZdIO::rc(rc), rc);
  if (rc != 0) return ZD_ERR_NETWORK_INIT;
  if (!computerName()[0]) setComputerName(m_pComms->nodeInfo().hostName());

  // This node's record; the file stays held through the same open.
  CPcFileNetData &data = m_pNet->data();
  CZdNodeInfo &self = m_pComms->nodeInfo();
  data.setUserName(self.userName());
  data.setDomainName(self.domainName());
  data.setHostName(self.hostName());
  data.setIpAddress(self.ipAddress());
  data.setPort(self.port());
  data.setMacAddress(macAddress(), macLen());
  data.setOsVer(currentOsType());
  data.setIsActive(1);
  if (!writeRecord(m_pIO, data)) return ZD_ERR_FILE_WRITE;
  lock.release();

  if (role == ZD_ROLE_SLAVE) {
    tagZDNODEID id;
    nodeIdOf(m_pNet->masterData(), &id);
    m_pComms->masterInfo() = id;
  }

  CZdNodePCMsgIO *handler = new (std::nothrow) CZdNodePCMsgIO(this);
  if (handler) m_pComms->add(handler);
  m_pTrends = static_cast<CPcTrends *>(createObject(ZD_OBJECT_TRENDS, nullptr));
  if (m_pTrends && !m_pTrends->init(m_pNet->macPath()))
    NODETRACE(ZD_TRACE_ERROR, "Trends did not start on %s", m_pNet->macPath());
  if (role == ZD_ROLE_MASTER) {
    m_pWan = static_cast<CPcWanMan *>(createObject(ZD_OBJECT_WANMAN, nullptr));
    if (m_pWan) m_pWan->init(netPath(), 1);
  }
  m_lLastCheck = pcNow();
  return switched ? ZD_ERR_CDP_RESET : 0;
}

short CZdNodePC::shutdown() {
  if (!isCopy()) deleteObjects();
  return CZdNodeBase::shutdown();
}

short CZdNodePC::poll(LONG microseconds) {
  short rc = CZdNodeBase::poll(microseconds);
  if (isCopy()) return rc;
  checkPrepared();
  std::shared_lock<std::shared_mutex> collectors(m_pCdpState->lock);
  if (m_pTrends) m_pTrends->poll();
  if (m_pWan) m_pWan->poll();
  if (m_pNet && !isMaster() && m_dwCheckPeriod) {
    // Once in every period: a poll that misses the very second still checks.
    LONG now = pcNow();
    if (LONG(now / LONG(m_dwCheckPeriod)) != LONG(m_lLastCheck / LONG(m_dwCheckPeriod))) {
      m_lLastCheck = now;
      checkMaster();
    }
  }
  return rc;
}

short CZdNodePC::nodeList(CObjList *list) {
  if (!m_pNet) return ZD_ERR_UNINITIALIZED;
  short rc = m_pNet->nodeList(list);
  return rc == ZD_ERR_NO_MASTER ? 0 : rc;  // a scan that went through every file
}

short CZdNodePC::wanSegList(CObjList *) {
  if (isMaster() && m_pWan) return 0;
  NODETRACE(ZD_TRACE_ERROR, "CZdNodePC::wanSegList() called for non Master Node");
  return ZD_ERR_NOT_MASTER;
}

short CZdNodePC::wanVerifyNode(const tagZDNODEID *node) {
  if (isMaster() && m_pWan) {
    m_pWan->verifyNode(node);
    return 0;
  }
  NODETRACE(ZD_TRACE_ERROR, "CZdNodePC::wanVerifyNode() called for non Master Node");
  return ZD_ERR_NOT_MASTER;
}

short CZdNodePC::checkMaster() {
  if (!m_pNet || !m_pComms) return ZD_ERR_UNINITIALIZED;
  if (isMaster()) return 0;
  // Held from locating the master to the end of the change to master.
  CPcElectionLock lock;
  lockElection(lock, netPath(), m_pComms);
  CPcFileNetData known = m_pNet->masterData();
  short rc = m_pNet->locateMaster();
  if (rc != 0) return rc;
  if (isMaster()) {
    m_pNet->data().setIsMaster(0);
    tagZDNODEID last;
    nodeIdOf(known, &last);
    // A master prepared for a change of path lets its file go until the
    // commit or cancel: it stays the master while it answers, for as long
    // as a prepare can last.
    LONG now = pcNow();
    if (!m_lUnclaimedSince) m_lUnclaimedSince = now;
    bool inPrepare = !m_dwPreparedLimit || now - m_lUnclaimedSince <= LONG(m_dwPreparedLimit);
    if (known.isMaster() && inPrepare && m_pComms->ping(&last) == 0) {
      NODETRACE(ZD_TRACE_EVENT, "Master %s left its node file but answers", CZdNodeInfo::ipAddress(last.ipAddress));
      m_pNet->masterData() = known;
      if (!writeRecord(m_pIO, m_pNet->data())) NODETRACE(ZD_TRACE_ERROR, "Could not write %s", m_pNet->macPath());
      return 0;
    }
    m_lUnclaimedSince = 0;
    return becomeMaster();
  }
  m_lUnclaimedSince = 0;
  tagZDNODEID master;
  nodeIdOf(m_pNet->masterData(), &master);
  if (m_pComms->ping(&master) == 0) return 0;
  NODETRACE(ZD_TRACE_EVENT, "Master %s did not answer", CZdNodeInfo::ipAddress(master.ipAddress));
  return becomeMaster();
}

short CZdNodePC::becomeMaster() {
  if (!m_pNet || !m_pComms) return ZD_ERR_UNINITIALIZED;
  if (isMaster()) return 0;
  m_pComms->shutdown();
  if (m_pComms->init(ZD_ROLE_MASTER) != 0) {
    // Still a slave: the next check tries again.
    m_pComms->shutdown();
    m_pComms->init(ZD_ROLE_SLAVE);
    m_pNet->data().setPort(m_pComms->nodeInfo().port());
    writeRecord(m_pIO, m_pNet->data());
    return ZD_ERR_BECOME_MASTER;
  }
  CPcFileNetData &data = m_pNet->data();
  data.setPort(m_pComms->nodeInfo().port());
  data.setIsMaster(1);
  data.setIsActive(1);
  if (!writeRecord(m_pIO, data)) NODETRACE(ZD_TRACE_ERROR, "Could not mark %s as the master's", m_pNet->macPath());
  NODETRACE(ZD_TRACE_EVENT, "Became the master of the segment");
  delete m_pWan;
  m_pWan = static_cast<CPcWanMan *>(createObject(ZD_OBJECT_WANMAN, nullptr));
  if (m_pWan) m_pWan->init(netPath(), 1);
  return 0;
}
