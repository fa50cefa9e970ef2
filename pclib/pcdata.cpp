// Replies of the PC data requests, the file search's reply and the trend
// summary over the node files of the Client Data Path.
#include "pcdata.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "pcfileio.h"
#include "pcfind.h"
#include "pcnode.h"
#include "pcnodepc.h"
#include "pcos.h"
#include "pcperf.h"

#define MSGTRACE(level, ...)                                                   \
  do {                                                                         \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {

template <class R>
void stamp(R &r) {
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
}

template <size_t N>
void put(char (&field)[N], const char *text) {
  zdPutText(field, N, text);
}

}  // namespace

// ---- records from readings ----

void pcGlobalRecord(tagZDPCGLOBAL &r, CPcMachineInfoData &info, const CPcNetworkAdapterData *adapter,
                    ULONG subnetMask) {
  stamp(r);
  r.osVersion = info.osVersion();
  r.osVersionMajor = info.osVersionMajor();
  r.osVersionMinor = info.osVersionMinor();
  r.osVersionBuild = info.osVersionBuild();
  r.processor = info.processor();
  r.processorLevel = info.processorLevel();
  r.processorRevision = info.processorRevision();
  r.processorMhz = CPcMachineInfoData::processorMhz();
  r.hasCdrom = SHORT(info.hasCdrom());
  r.cdromID = info.cdromID();
  if (adapter) {
    put(r.tcpipVendor, adapter->tcpipVendor());
    put(r.tcpipPath, adapter->tcpipPath());
    put(r.tcpipVersion, adapter->tcpipVersion());
    put(r.type, adapter->type());
    put(r.driver, adapter->driver());
    put(r.driverVersion, adapter->version());
  }
  r.subnetMask = subnetMask;
}

void pcEnvRecord(tagZDPCENV &r, const char *name, const char *value) {
  stamp(r);
  put(r.name, name);
  put(r.value, value);
}

void pcStatusRecord(tagZDPCSTATUS &r, CPcMachineInfoData &info, CPcMachineStatusData &status) {
  stamp(r);
  r.tmStarted = info.tmStarted();
  r.tmDuration = info.tmDuration();
  LONG d = r.tmDuration;
  r.daysActive = d / 86400 + (d % 86400 ? 1 : 0);
  r.cpuUsage = USHORT(status.cpuUsage());
  r.memoryLoad = USHORT(status.memoryLoad());
  r.totalPhys = status.totalPhys();
  r.availPhys = status.availPhys();
  r.availVirtual = status.availVirtual();
  r.maxPageFile = status.maxPageFile();
  r.totalPageFile = status.totalPageFile();
  r.availPageFile = status.availPageFile();
  r.pageFileDrive = status.pageFileDrive();
  r.swapFileType = status.swapFileType();
  put(r.swapFilePath, status.swapFilePath());
  for (char &c : r.swapFilePath) c = char(tolower((unsigned char)c));
  r.sockets = status.sockets();
  r.DNSEnabled = status.DNSEnabled();
  r.WINSEnabled = status.WINSEnabled();
  r.bytesRcvd = status.bytesRcvd();
  r.bytesSent = status.bytesSent();
}

void pcStatusDrive(tagZDPCSTATUS &r, CPcDiskData &drive, int &entries) {
  if (drive.isLow()) r.lowDisk = 1;
  char name[3] = {char(tolower((unsigned char)drive.id())), ':', 0};
  char path[sizeof r.swapFilePath + 1];
  zdFieldText(path, sizeof path, r.swapFilePath, sizeof r.swapFilePath);
  if (entries < 16 && strstr(path, name)) r.mbFree[entries++] = drive.size() - drive.used();
}

namespace {
template <class R>
void fileFields(R &r, CPcProcessData &p) {
  put(r.path, p.path());
  put(r.fileName, p.fileName());
  put(r.fileVersion, p.version());
  r.date = p.date();
  r.fileSize = p.size();
  r.pid = p.pid();
}
}  // namespace

void pcProcessRecord(tagZDPCPROCESS &r, CPcProcessData &p) {
  stamp(r);
  fileFields(r, p);
  r.timeStarted = p.timeStarted();
  r.priority = p.priority();
}

void pcModuleRecord(tagZDPCMODULE &r, CPcModuleData &m) {
  stamp(r);
  fileFields(r, m);
  r.mid = m.mid();
}

void pcDiskRecord(tagZDPCDISK &r, CPcDiskData &d, int isLocal) {
  stamp(r);
  r.id = d.id();
  r.isLocal = isLocal ? 1 : 0;
  r.isLow = d.size() == 0 || (1.0 - double(d.used()) / double(d.size())) * 100.0 < 10.0 ? 1 : 0;
  r.sizeMB = d.size();
  r.usedMB = d.used();
  if (!isLocal) {
    put(r.userLogin, d.userLogin());
    put(r.uncPath, d.uncPath());
  }
}

void pcTrendRecord(tagZDPCTREND &r, CPcTrendData &t) {
  stamp(r);
  r.startTime = t.startTime();
  r.endTime = t.endTime();
  r.cpuUsage = t.cpuUsage();
  r.bytesRcvd = t.bytesRcvd();
  r.bytesSent = t.bytesSent();
}

void pcRebootRecord(tagZDPCREBOOT &r, const CPcRebootData &b) {
  stamp(r);
  r.startTime = b.startTime();
  r.endTime = b.endTime();
}

void pcNetTrendsRecord(tagZDNETTRENDS &r, CZdNetTrendsList &lists) {
  stamp(r);
  ULONG cpu = 0;
  bool first = true;
  for (void *pos = lists.GetHeadPosition(); pos;) {
    CZdNetTrends *node = lists.GetNext(pos);
    if (!node || node->IsEmpty() || node->GetHead()->startTime() == 0) continue;
    ++r.nodes;
    for (void *at = node->GetHeadPosition(); at;) {
      CPcTrendData *s = node->GetNext(at);
      if (first || s->startTime() < r.start) r.start = s->startTime();
      if (first || s->endTime() > r.stop) r.stop = s->endTime();
      first = false;
      cpu += ULONG(USHORT(s->cpuUsage()));
      r.bytesRcvdTotal += s->bytesRcvd();
      r.bytesSentTotal += s->bytesSent();
    }
  }
  if (r.nodes) {
    r.cpuUsage = USHORT(cpu / r.nodes);
    r.bytesRcvdMean = r.bytesRcvdTotal / r.nodes;
    r.bytesSentMean = r.bytesSentTotal / r.nodes;
  } else {
    stamp(r);
  }
}

void pcFileFindRecord(tagZDPCFILEFIND &r, const CPcFileFindData &found) {
  stamp(r);
  put(r.result.path, found.path());
  put(r.result.name, found.name());
  put(r.result.fileVersion, found.version());
  r.result.date = found.date();
  r.result.fileSize = found.size();
  r.includeNetwork = SHORT(found.isPath());  // isPath
}

// ---- replies ----

CZdMsgSendPcData::CZdMsgSendPcData(CZdNodePC *node, const tagZDNODEID *asker, ULONG recSize, unsigned char dataType,
                                   void *conn)
    : CZdMsgSendBase(node, conn, asker, recSize, dataType, nullptr) {}

CZdNodePC *CZdMsgSendPcData::pcNode() const { return static_cast<CZdNodePC *>(m_pNode); }

short CZdMsgSendPcData::process() {
  short rc = gather();
  if (rc != 0) return rc;
  // A reply without records and without a header-only chunk sends nothing
  // (-19): the asker's receive ends without a reply.
  return CZdMsgSendBase::process();
}

#define PC_REPLY_CTOR(NAME, RECORD, TYPE, TRACE)                                                  \
  NAME::NAME(CZdNodePC *node, const tagZDNODEID *asker, void *conn)                               \
      : CZdMsgSendPcData(node, asker, sizeof(RECORD), TYPE, conn) {                               \
    MSGTRACE(ZD_TRACE_MESSAGE, TRACE);                                                            \
  }
PC_REPLY_CTOR(CZdMsgSendPcGlobal, tagZDPCGLOBAL, ZD_DT_PCGLOBAL, "Received PC global info request.")
PC_REPLY_CTOR(CZdMsgSendPcEnv, tagZDPCENV, ZD_DT_PCENV, "Received PC environment request.")
PC_REPLY_CTOR(CZdMsgSendPcStatus, tagZDPCSTATUS, ZD_DT_PCSTATUS, "Received PC machine status request.")
PC_REPLY_CTOR(CZdMsgSendPcProcesses, tagZDPCPROCESS, ZD_DT_PCPROCESSES, "Received PC open processes request.")
PC_REPLY_CTOR(CZdMsgSendPcDisks, tagZDPCDISK, ZD_DT_PCDISKS, "Received PC disk mappings/info request.")
PC_REPLY_CTOR(CZdMsgSendPcTrends, tagZDPCTREND, ZD_DT_PCTRENDS, "Received PC trends request.")
PC_REPLY_CTOR(CZdMsgSendPcReboots, tagZDPCREBOOT, ZD_DT_PCREBOOTS, "Received PC reboot history request.")
PC_REPLY_CTOR(CZdMsgSendNetTrends, tagZDNETTRENDS, ZD_DT_NETTRENDS, "Received Net trends request.")
#undef PC_REPLY_CTOR

CZdMsgSendPcModules::CZdMsgSendPcModules(CZdNodePC *node, const tagZDNODEID *asker, ULONG processId, void *conn)
    : CZdMsgSendPcData(node, asker, sizeof(tagZDPCMODULE), ZD_DT_PCMODULES, conn), m_ulProcessId(processId) {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC open modules for PID 0x%lX request.", (unsigned long)processId);
}

short CZdMsgSendPcGlobal::gather() {
  CPcMachineInfo info;
  CPcNetworkAdapter adapter;
  tagZDPCGLOBAL r;
  pcGlobalRecord(r, info, adapter.first() ? &adapter : nullptr, m_pComms ? m_pComms->nodeInfo().subnetMask() : 0);
  return add(&r, ZD_MSG_RECSIZE);
}

short CZdMsgSendPcEnv::gather() {
  CPcMachineInfo info;
  short rc = 0;
  for (int i = 0; i < info.envCount() && rc == 0; ++i) {
    tagZDPCENV r;
    pcEnvRecord(r, info.envParm(i), info.envValue(i));
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc;
}

short CZdMsgSendPcStatus::gather() {
  CPcMachineInfo info;
  CPcMachineStatus status;
  status.first();
  tagZDPCSTATUS r;
  pcStatusRecord(r, info, status);
  CPcDiskLocal drives;
  int entries = 0;
  for (int ok = drives.first(); ok; ok = drives.next()) pcStatusDrive(r, drives, entries);
  return add(&r, ZD_MSG_RECSIZE);
}

short CZdMsgSendPcProcesses::gather() {
  CPcProcess p;
  short rc = 0;
  for (int ok = p.first(); ok && rc == 0; ok = p.next()) {
    tagZDPCPROCESS r;
    pcProcessRecord(r, p);
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc;
}

short CZdMsgSendPcModules::gather() {
  CPcModule m(m_ulProcessId);
  short rc = 0;
  for (int ok = m.first(); ok && rc == 0; ok = m.next()) {
    tagZDPCMODULE r;
    pcModuleRecord(r, m);
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc == 0 ? add(nullptr, 0) : rc;
}

short CZdMsgSendPcDisks::gather() {
  short rc = 0;
  {
    CPcDiskLocal local;
    for (int ok = local.first(); ok && rc == 0; ok = local.next()) {
      tagZDPCDISK r;
      pcDiskRecord(r, local, 1);
      rc = add(&r, ZD_MSG_RECSIZE);
    }
  }
  if (rc != 0) return rc;
  CPcDiskRemote remote;
  for (int ok = remote.first(); ok && rc == 0; ok = remote.next()) {
    tagZDPCDISK r;
    pcDiskRecord(r, remote, 0);
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc;
}

short CZdMsgSendPcTrends::gather() {
  CPcTrendDatas samples;
  CPcTrends *trends = pcNode() ? pcNode()->trends() : nullptr;
  if (trends) trends->copyTrends(samples);
  short rc = 0;
  for (void *pos = samples.GetHeadPosition(); pos && rc == 0;) {
    tagZDPCTREND r;
    pcTrendRecord(r, *samples.GetNext(pos));
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc == 0 ? add(nullptr, 0) : rc;
}

short CZdMsgSendPcReboots::gather() {
  CPcRebootDatas periods;
  CPcTrends *trends = pcNode() ? pcNode()->trends() : nullptr;
  if (trends) trends->rebootData(periods);
  short rc = 0;
  while (CPcRebootData *b = periods.RemoveHead()) {
    if (rc == 0) {
      tagZDPCREBOOT r;
      pcRebootRecord(r, *b);
      rc = add(&r, ZD_MSG_RECSIZE);
    }
    delete b;
  }
  return rc == 0 ? add(nullptr, 0) : rc;
}

short CZdMsgSendNetTrends::gather() {
  CZdNetTrendsList *lists = pcNode() ? pcNode()->netTrends() : nullptr;
  CZdNetTrendsList none;
  tagZDNETTRENDS r;
  pcNetTrendsRecord(r, lists ? *lists : none);
  delete lists;
  return add(&r, ZD_MSG_RECSIZE);
}

// ---- the trend summary's readings ----

LONG CZdNodePC::m_lTrendWaitMs = 120000;

namespace {

struct NetTrendsScan {
  CZdNetTrendsList *lists;
};

int readNodeTrends(const char *path, void *user) {
  auto *scan = static_cast<NetTrendsScan *>(user);
  CPcFileIOStream file;
  // As the sampler writes it: at most 6 opens, 330 ms apart, then skipped.
  for (int attempt = 0; attempt < 6 && !file.open(path, CPcFileIOBase::accessRead); ++attempt)
    if (attempt < 5) Sleep(330);
  if (!file.isOpen()) return 0;
  auto *samples = new (std::nothrow) CZdNetTrends;
  if (!samples) return 0;
  for (;;) {
    auto *s = new (std::nothrow) CPcTrendData;
    if (!s) break;
    if (CPcTrends::readTrendRecord(file, *s) != 0) {
      delete s;
      break;
    }
    samples->AddTail(s);
  }
  if (samples->IsEmpty())
    delete samples;
  else
    scan->lists->AddTail(samples);
  return 0;
}

}  // namespace

CZdNetTrendsList *CZdNodePC::netTrends() {
  auto *lists = new (std::nothrow) CZdNetTrendsList;
  if (!lists) return nullptr;
  // A node with its own sampler waits until the trend files may be read.
  if (m_pTrends)
    for (LONG waited = 0; !CPcTrends::canAccess() && waited < m_lTrendWaitMs; waited += 250) Sleep(250);
  CPcTrends::stopTrending();
  if (m_pNet) {
    NetTrendsScan scan = {lists};
    m_pNet->netStats(readNodeTrends, &scan);
  }
  CPcTrends::startTrending();
  return lists;
}

// ---- file search ----

LONG CZdMsgSendPcFileFind::m_lBatchSeconds = 8;

namespace {

// A batch of results: its own reply message on a new connection.
class CZdMsgSendFileFindBatch : public CZdMsgSendBase {
 public:
  CZdMsgSendFileFindBatch(CZdComms *comms, const tagZDNODEID *asker, USHORT msgId)
      : CZdMsgSendBase(comms, nullptr, asker, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, nullptr) {
    setMsgID(msgId);
  }
};

// The search, pointing back to its reply.
class CZdFileFindSearch : public CPcFileFind {
 public:
  CZdFileFindSearch(CZdMsgSendPcFileFind *reply, const char *folder, int network, int cdrom, int path)
      : CPcFileFind(folder, network, cdrom, path), m_pReply(reply), m_lLastBatch(0), m_nSent(0) {}

  int timer(int final) override {
    if (m_pReply->cancelled()) return 1;
    LONG now = pcNow();
    if (!final && now - m_lLastBatch < CZdMsgSendPcFileFind::m_lBatchSeconds) return 0;
    m_lLastBatch = now;
    return m_pReply->sendBatch(resultSet(), m_nSent);
  }

 private:
  CZdMsgSendPcFileFind *m_pReply;
  LONG m_lLastBatch;
  int m_nSent;
};

}  // namespace

CZdMsgSendPcFileFind::CZdMsgSendPcFileFind(CZdNodePC *node, const tagZDNODEID *asker,
                                           const tagZDPCFILEFIND *request, void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, nullptr), m_fCancelled(0) {
  if (request)
    memcpy(&m_Request, request, sizeof m_Request);
  else
    memset(&m_Request, 0, sizeof m_Request);
}

int CZdMsgSendPcFileFind::sendBatch(CPcFileFinds &results, int &sent) {
  int count = results.GetCount();
  if (count <= sent) return 0;
  CZdMsgSendFileFindBatch batch(m_pComms, &m_Dest, m_usMsgID);
  short rc = 0;
  int index = 0;
  for (void *pos = results.GetHeadPosition(); pos && rc == 0; ++index) {
    CPcFileFindData *found = results.GetNext(pos);
    if (index < sent) continue;
    tagZDPCFILEFIND r;
    pcFileFindRecord(r, *found);
    rc = batch.add(&r, ZD_MSG_RECSIZE);
  }
  // The results count as sent whether or not the batch went out.
  sent = count;
  if (rc == 0) rc = batch.run();
  return rc == 0 ? 0 : 1;
}

short CZdMsgSendPcFileFind::process() {
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  // The request's texts, ended inside their fields.
  char drives[sizeof m_Request.request.drives + 1], folder[sizeof m_Request.request.folder + 1],
      specs[sizeof m_Request.request.fileSpecs + 1];
  zdFieldText(drives, sizeof drives, m_Request.request.drives, sizeof m_Request.request.drives);
  zdFieldText(folder, sizeof folder, m_Request.request.folder, sizeof m_Request.request.folder);
  zdFieldText(specs, sizeof specs, m_Request.request.fileSpecs, sizeof m_Request.request.fileSpecs);
  {
    CZdFileFindSearch search(this, folder, m_Request.includeNetwork, m_Request.includeCdrom, m_Request.searchPath);
    if (!drives[0]) search.addDriveLetter('0');
    for (const char *d = drives; *d; ++d) search.addDriveLetter(*d);
    for (char *token = specs; *token;) {
      size_t n = strcspn(token, ";,\t");
      char *end = token + n;
      bool last = *end == 0;
      *end = 0;
      if (*token) search.addFileSpec(token);
      if (last) break;
      token = end + 1;
    }
    MSGTRACE(ZD_TRACE_MESSAGE, "Beginning FileFind");
    m_pComms->add(this);
    search.search();
    m_pComms->remove(this);
  }
  // The end marker: one header-only chunk with the search's message id.
  startConn();
  short rc = add(nullptr, 0);
  if (rc != 0) return rc;
  MSGTRACE(ZD_TRACE_MESSAGE, "FileFind complete, sending final notification");
  return CZdMsgSendBase::process();
}

short CZdMsgSendPcFileFind::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  if (!comms || !msgs || msgs->count() == 0) return 0;
  PZDMSGHDR h = (*msgs)[0]->msgHdr();
  if (!h || h->msgType != ZD_MSG_CANCEL || h->dataType != ZD_DT_PCFILEFIND || h->msgId != m_usMsgID ||
      h->sender.ipAddress != m_Dest.ipAddress || h->sender.port != m_Dest.port)
    return 0;
  tagZDNODEID sender = h->sender;
  CZdNodeInfo s(sender);
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Received FileFind CANCEL from %s, %s (%s, %s, %hu)",
               s.userName(), s.hostName(), s.domainName(), CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_PCFILEFIND, 0, 0, 0, 0);
  InterlockedExchange(&m_fCancelled, 1);
  return ZD_ERR_PROCESSED;
}

// ---- the rows of the PC handler ----

short pcDataReply(CZdNodePC *node, void *&connection, PZDMSGHDR hdr) {
  if (!node || !hdr || hdr->msgType != ZD_MSG_REQUEST) return 0;
  tagZDNODEID asker = hdr->sender;
  CZdMsgSendBase *reply = nullptr;
  switch (hdr->dataType) {
    case ZD_DT_PCGLOBAL:
      reply = new (std::nothrow) CZdMsgSendPcGlobal(node, &asker, connection);
      break;
    case ZD_DT_PCENV:
      reply = new (std::nothrow) CZdMsgSendPcEnv(node, &asker, connection);
      break;
    case ZD_DT_PCSTATUS:
      reply = new (std::nothrow) CZdMsgSendPcStatus(node, &asker, connection);
      break;
    case ZD_DT_PCPROCESSES:
      reply = new (std::nothrow) CZdMsgSendPcProcesses(node, &asker, connection);
      break;
    case ZD_DT_PCMODULES:
      reply = new (std::nothrow) CZdMsgSendPcModules(node, &asker, hdr->param1, connection);
      break;
    case ZD_DT_PCDISKS:
      reply = new (std::nothrow) CZdMsgSendPcDisks(node, &asker, connection);
      break;
    case ZD_DT_PCTRENDS:
      reply = new (std::nothrow) CZdMsgSendPcTrends(node, &asker, connection);
      break;
    case ZD_DT_PCREBOOTS:
      reply = new (std::nothrow) CZdMsgSendPcReboots(node, &asker, connection);
      break;
    case ZD_DT_NETTRENDS:
      reply = new (std::nothrow) CZdMsgSendNetTrends(node, &asker, connection);
      break;
    default:
      return 0;
  }
  if (reply) {
    reply->setMsgID(hdr->msgId);
    reply->run();
    delete reply;
  }
  return ZD_ERR_PROCESSED;
}
