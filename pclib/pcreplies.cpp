// Replies of the node and segment requests a PC agent answers.
#include "pcreplies.h"

#include <cstring>
#include <new>

#include "pcnode.h"
#include "pcnodepc.h"
#include "pcwanman.h"

#define MSGTRACE(level, ...)                                                   \
  do {                                                                         \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {

char *copyText(const char *text) {
  if (!text) text = "";
  char *copy = new (std::nothrow) char[strlen(text) + 1];
  if (copy) strcpy(copy, text);
  return copy;
}

CZdNodePC *pcNode(CZdNodeBase *node) { return static_cast<CZdNodePC *>(node); }

// A record of one node: size and version words, the fixed texts cut to
// their fields.
void nodeRecord(tagZDNODELIST &r, const char *domain, const char *user, const char *host, const BYTE *mac,
                USHORT port, ULONG ip) {
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  zdPutText(r.domainName, sizeof r.domainName, domain);
  zdPutText(r.userName, sizeof r.userName, user);
  zdPutText(r.hostName, sizeof r.hostName, host);
  if (mac) memcpy(r.macAddress, mac, 6);
  r.port = port;
  r.ipAddress = ip;
}

}  // namespace

// ---- node list and node verification ----

CZdMsgSendNodeList::CZdMsgSendNodeList(CZdNodePC *node, const tagZDNODEID *asker, const char *computerName,
                                       void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDNODELIST), ZD_DT_NODELIST, nullptr),
      m_pszComputerName(copyText(computerName)) {}

CZdMsgSendNodeList::~CZdMsgSendNodeList() { delete[] m_pszComputerName; }

short CZdMsgSendNodeList::addNodes(bool withPath) {
  CZdNodePC *node = pcNode(m_pNode);
  if (!node) return ZD_ERR_INVALID_ARGS;
  char *cdp = withPath ? CZdNodeBase::networkPath(node->netPath(), m_pszComputerName) : nullptr;
  CObjList list;
  short rc = node->nodeList(&list);
  while (!list.IsEmpty()) {
    CPcFileNetData *data = static_cast<CPcFileNetData *>(list.RemoveHead());
    if (rc == 0) {
      tagZDNODELIST r;
      nodeRecord(r, data->domainName(), data->userName(), data->hostName(), data->macAddress(), data->port(),
                 data->ipAddress());
      r.isMaster = data->isMaster();
      r.isActive = data->isActive();
      if (withPath) {
        zdPutText(r.cdp, sizeof r.cdp, cdp);
        r.osVer = data->osVer();
      }
      rc = add(&r, ZD_MSG_RECSIZE);
    }
    delete data;
  }
  delete[] cdp;
  return rc;
}

short CZdMsgSendNodeList::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received node list request.");
  short rc = addNodes(true);
  if (rc != 0) return rc;
  if (m_Msgs.count() == 0) return 0;  // nothing to send
  return CZdMsgSendBase::process();
}

CZdMsgSendNodeVerify::CZdMsgSendNodeVerify(CZdNodePC *node, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendNodeList(node, asker, "", conn) {
  m_ucDataType = ZD_DT_NODEVERIFY;
}

short CZdMsgSendNodeVerify::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received node verify request.");
  short rc = addNodes(false);
  if (rc == 0) rc = add(nullptr, 0);
  if (rc != 0) return rc;
  return CZdMsgSendBase::process();
}

// ---- masters ----

CZdMsgSendPcMasters::CZdMsgSendPcMasters(CZdNodePC *node, const tagZDNODEID *asker, const char *computerName,
                                         void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDNODELIST), ZD_DT_PCMASTERS, nullptr),
      m_pszComputerName(copyText(computerName)) {}

CZdMsgSendPcMasters::~CZdMsgSendPcMasters() { delete[] m_pszComputerName; }

short CZdMsgSendPcMasters::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received master/CDP request.");
  if (!m_pNode) return ZD_ERR_INVALID_ARGS;
  CZdMasterCDPs masters;
  short rc = m_pNode->getMasterCDPs(&masters);
  if (rc != 0) return rc;
  rc = startConn();
  for (void *pos = masters.GetHeadPosition(); pos && rc == 0;) {
    CZdMasterCDP *m = masters.GetNext(pos);
    CZdNodeInfo id(m->master);
    tagZDNODELIST r;
    nodeRecord(r, id.domainName(), id.userName(), id.hostName(), id.macAddress(), id.port(), id.ipAddress());
    zdPutText(r.cdp, sizeof r.cdp, m->cdp());
    r.isMaster = 1;
    r.isActive = 1;
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  if (rc == 0) rc = add(nullptr, 0);
  if (rc != 0) return rc;
  return CZdMsgSendBase::process();
}

// ---- WAN segments ----

CZdMsgSendWanSegList::CZdMsgSendWanSegList(CZdNodePC *node, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDWANSEGLIST), ZD_DT_WANSEGLIST, nullptr) {}

short CZdMsgSendWanSegList::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received WAN segment list request.");
  CZdNodePC *node = pcNode(m_pNode);
  short rc = 0;
  CPcWanMan *wan = node ? node->wan() : nullptr;
  if (wan) {
    tagZDWANSEGLIST *records = new (std::nothrow) tagZDWANSEGLIST[PC_WAN_MAX_SEGMENTS + 1];
    if (!records) return ZD_ERR_MEMORY;
    int count = wan->segmentRecords(records, PC_WAN_MAX_SEGMENTS + 1);
    for (int i = 0; i < count && rc == 0; ++i) rc = add(&records[i], ZD_MSG_RECSIZE);
    delete[] records;
  }
  if (rc == 0) rc = add(nullptr, 0);
  if (rc != 0) return rc;
  return CZdMsgSendBase::process();
}

CZdMsgSendWanMaster::CZdMsgSendWanMaster(CZdNodePC *node, const tagZDNODEID *asker, const tagZDWANGETMASTER *request,
                                         void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDWANGETMASTER), ZD_DT_WANMASTER, nullptr) {
  if (request)
    memcpy(&m_Record, request, sizeof m_Record);
  else
    memset(&m_Record, 0, sizeof m_Record);
}

short CZdMsgSendWanMaster::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received WAN master request.");
  CZdNodePC *node = pcNode(m_pNode);
  CPcWanMan *wan = node ? node->wan() : nullptr;
  short status = ZD_ERR_NOT_MASTER;
  if (wan) {
    // The record's master changes only when the lookup found one.
    tagZDNODEID master = m_Record.master;
    status = wan->getSegmentMaster(m_Record.ipAddress, m_Record.macAddress, 6, &master);
    if (status == 0) m_Record.master = master;
  }
  short rc = add(&m_Record, ZD_MSG_RECSIZE);
  if (rc != 0) return rc;
  m_Msgs[0]->msgHdr()->result = status;
  return CZdMsgSendBase::process();
}

// ---- Client Data Path ----

CZdMsgSendCDP::CZdMsgSendCDP(CZdNodePC *node, const tagZDNODEID *asker, const char *computerName, void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDCDPPATH), ZD_DT_CDP, nullptr),
      m_pszComputerName(copyText(computerName)) {}

CZdMsgSendCDP::~CZdMsgSendCDP() { delete[] m_pszComputerName; }

DWORD CZdMsgSendCDP::macDelay(const BYTE *mac) {
  ULONG v = ULONG(mac[2]) | ULONG(mac[3]) << 8 | ULONG(mac[4]) << 16 | ULONG(mac[5] & 0x7F) << 24;
  return DWORD(double(v) / 2147483647.0 * 1000.0 + 1.0);
}

short CZdMsgSendCDP::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC Client Data Path request.");
  if (!m_pNode) return ZD_ERR_INVALID_ARGS;
  tagZDCDPPATH r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  char *cdp = CZdNodeBase::networkPath(m_pNode->netPath(), m_pszComputerName);
  zdPutText(r.path, sizeof r.path, cdp);
  delete[] cdp;
  short rc = add(&r, ZD_MSG_RECSIZE);
  if (rc != 0) return rc;
  // Masters that hear one broadcast answer one after another.
  Sleep(macDelay(m_pNode->macAddress()));
  return CZdMsgSendBase::process();
}
