// PC data messages: requests and the replies built from the collectors.
#include "zdmsgpc.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include "pcperf.h"
#include "pcfileio.h"
#include "pcnode.h"
#include "pctrends.h"
#include "share.h"

#define MSGTRACE(level, ...) \
  do {                       \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {
template <class R>
R blank() {
  R r;
  memset(&r, 0, sizeof r);
  r.size = sizeof(R);
  r.version = ZD_RECORD_VERSION;
  return r;
}
// A process or module record: its program file and process id.
template <class R>
R fileRecord(CPcProcessData &d) {
  R r = blank<R>();
  zdPutText(r.path, sizeof r.path, d.path());
  zdPutText(r.fileName, sizeof r.fileName, d.fileName());
  zdPutText(r.fileVersion, sizeof r.fileVersion, d.version());
  r.date = d.date();
  r.fileSize = d.size();
  r.pid = d.pid();
  return r;
}
}  // namespace

CZdMsgGetPcGlobal::CZdMsgGetPcGlobal(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCGLOBAL), ZD_DT_PCGLOBAL, nullptr) {}
CZdMsgGetPcStatus::CZdMsgGetPcStatus(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCSTATUS), ZD_DT_PCSTATUS, nullptr) {}
CZdMsgGetPcTrends::CZdMsgGetPcTrends(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCTREND), ZD_DT_PCTRENDS, nullptr) {}
CZdMsgGetPcReboots::CZdMsgGetPcReboots(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCREBOOT), ZD_DT_PCREBOOTS, nullptr) {}
CZdMsgGetNetTrends::CZdMsgGetNetTrends(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDNETTRENDS), ZD_DT_NETTRENDS, nullptr) {}
CZdMsgGetPcEnv::CZdMsgGetPcEnv(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCENV), ZD_DT_PCENV, nullptr) {}
CZdMsgGetPcProcesses::CZdMsgGetPcProcesses(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCPROCESS), ZD_DT_PCPROCESSES, nullptr) {}
CZdMsgGetPcDisks::CZdMsgGetPcDisks(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCDISK), ZD_DT_PCDISKS, nullptr) {}
CZdMsgGetPcModules::CZdMsgGetPcModules(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCMODULE), ZD_DT_PCMODULES, nullptr), m_ulProcessId(processId) {}

short CZdMsgGetPcModules::modifyMsg(CZdCommsMsg *msg) {
  msg->msgHdr()->param1 = m_ulProcessId;
  return 0;
}

// ---- replies

CZdMsgSendPcGlobal::CZdMsgSendPcGlobal(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCGLOBAL), ZD_DT_PCGLOBAL, nullptr) {}

short CZdMsgSendPcGlobal::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC global info request.");
  tagZDPCGLOBAL r = blank<tagZDPCGLOBAL>();
  {
    CPcMachineInfo info;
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
  }
  CPcNetworkAdapter adapter;
  if (adapter.first()) {
    zdPutText(r.tcpipVendor, sizeof r.tcpipVendor, adapter.tcpipVendor());
    zdPutText(r.tcpipPath, sizeof r.tcpipPath, adapter.tcpipPath());
    zdPutText(r.tcpipVersion, sizeof r.tcpipVersion, adapter.tcpipVersion());
    zdPutText(r.type, sizeof r.type, adapter.type());
    zdPutText(r.driver, sizeof r.driver, adapter.driver());
    zdPutText(r.adapterVersion, sizeof r.adapterVersion, adapter.version());
  }
  r.subnetMask = m_pComms->nodeInfo().subnetMask();
  short rc = add(&r, ZD_MSG_RECSIZE);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcStatus::CZdMsgSendPcStatus(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCSTATUS), ZD_DT_PCSTATUS, nullptr) {}

LONG CZdMsgSendPcStatus::daysActive(LONG seconds) { return seconds / 86400 + (seconds % 86400 ? 1 : 0); }

short CZdMsgSendPcStatus::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC machine status request.");
  tagZDPCSTATUS r = blank<tagZDPCSTATUS>();
  {
    CPcMachineInfo info;
    r.tmStarted = info.tmStarted();
    r.tmDuration = info.tmDuration();
    r.daysActive = daysActive(r.tmDuration);
  }
  CPcMachineStatus status;
  status.first();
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
  zdPutText(r.swapFilePath, sizeof r.swapFilePath, status.swapFilePath());
  for (char *c = r.swapFilePath; *c; ++c) *c = char(tolower((unsigned char)*c));
  r.sockets = status.sockets();
  r.DNSEnabled = status.DNSEnabled();
  r.WINSEnabled = status.WINSEnabled();
  r.bytesRcvd = status.bytesRcvd();
  r.bytesSent = status.bytesSent();
  int entries = 0;
  CPcDiskLocal local;
  for (int ok = local.first(); ok; ok = local.next()) {
    if (local.isLow()) r.lowDisk = 1;
    char drive[3] = {char(tolower((unsigned char)local.id())), ':', 0};
    if (entries < 16 && strstr(r.swapFilePath, drive)) r.mbFree[entries++] = local.size() - local.used();
  }
  short rc = add(&r, ZD_MSG_RECSIZE);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcTrends::CZdMsgSendPcTrends(CZdComms *comms, const tagZDNODEID *asker, CPcTrends *trends, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCTREND), ZD_DT_PCTRENDS, nullptr), m_pTrends(trends) {}

short CZdMsgSendPcTrends::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC trends request.");
  short rc = 0;
  if (m_pTrends) {
    CPcTrendDatas samples;
    m_pTrends->copyTrends(samples);
    for (void *pos = samples.GetHeadPosition(); pos && rc == 0;) {
      CPcTrendData *t = static_cast<CPcTrendData *>(samples.GetNext(pos));
      tagZDPCTREND r = blank<tagZDPCTREND>();
      r.startTime = t->startTime();
      r.endTime = t->endTime();
      r.cpuUsage = t->cpuUsage();
      r.bytesRcvd = t->bytesRcvd();
      r.bytesSent = t->bytesSent();
      rc = add(&r, ZD_MSG_RECSIZE);
    }
  }
  if (rc == 0) rc = add(nullptr, 0);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcReboots::CZdMsgSendPcReboots(CZdComms *comms, const tagZDNODEID *asker, CPcTrends *trends, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCREBOOT), ZD_DT_PCREBOOTS, nullptr), m_pTrends(trends) {}

short CZdMsgSendPcReboots::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC reboot history request.");
  short rc = 0;
  if (m_pTrends) {
    CPcRebootDatas boots;
    m_pTrends->rebootData(boots);
    for (void *pos = boots.GetHeadPosition(); pos;) {
      CPcRebootData *b = static_cast<CPcRebootData *>(boots.GetNext(pos));
      if (rc == 0) {
        tagZDPCREBOOT r = blank<tagZDPCREBOOT>();
        r.startTime = b->startTime();
        r.endTime = b->endTime();
        rc = add(&r, ZD_MSG_RECSIZE);
      }
      delete b;
    }
  }
  if (rc == 0) rc = add(nullptr, 0);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcEnv::CZdMsgSendPcEnv(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCENV), ZD_DT_PCENV, nullptr) {}

short CZdMsgSendPcEnv::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC environment request.");
  CPcMachineInfo *info = new (std::nothrow) CPcMachineInfo;
  if (!info) return ZD_ERR_MEMORY;
  short rc = 0;
  for (int i = 0; i < info->envCount() && rc == 0; ++i) {
    tagZDPCENV r = blank<tagZDPCENV>();
    zdPutText(r.name, sizeof r.name, info->envParm(i));
    zdPutText(r.value, sizeof r.value, info->envValue(i));
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  delete info;
  // No variable: nothing is sent.
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcProcesses::CZdMsgSendPcProcesses(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCPROCESS), ZD_DT_PCPROCESSES, nullptr) {}

short CZdMsgSendPcProcesses::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC open processes request.");
  CPcProcess procs;
  short rc = 0;
  for (int ok = procs.first(); ok && rc == 0; ok = procs.next()) {
    tagZDPCPROCESS r = fileRecord<tagZDPCPROCESS>(procs);
    r.timeStarted = procs.timeStarted();
    r.priority = procs.priority();
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcModules::CZdMsgSendPcModules(CZdComms *comms, const tagZDNODEID *asker, ULONG processId, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCMODULE), ZD_DT_PCMODULES, nullptr), m_ulProcessId(processId) {}

short CZdMsgSendPcModules::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC open modules for PID 0x%lX request.", (unsigned long)m_ulProcessId);
  CPcModule mods(m_ulProcessId);
  short rc = 0;
  for (int ok = mods.first(); ok && rc == 0; ok = mods.next()) {
    tagZDPCMODULE r = fileRecord<tagZDPCMODULE>(mods);
    r.mid = mods.mid();
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  // A process without modules (or none at all) gets a header-only reply.
  if (rc == 0) rc = add(nullptr, 0);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcDisks::CZdMsgSendPcDisks(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCDISK), ZD_DT_PCDISKS, nullptr) {}

SHORT CZdMsgSendPcDisks::isLow(ULONG megabytes, ULONG used) {
  if (megabytes == 0) return 1;
  return (1.0 - double(used) / double(megabytes)) * 100.0 < 10.0 ? 1 : 0;
}

short CZdMsgSendPcDisks::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC disk mappings/info request.");
  short rc = 0;
  {
    CPcDiskLocal local;
    for (int ok = local.first(); ok && rc == 0; ok = local.next()) {
      tagZDPCDISK r = blank<tagZDPCDISK>();
      r.id = local.id();
      r.isLocal = 1;
      r.megabytes = local.size();
      r.used = local.used();
      r.isLow = isLow(r.megabytes, r.used);
      rc = add(&r, ZD_MSG_RECSIZE);
    }
  }
  CPcDiskRemote remote;
  for (int ok = remote.first(); ok && rc == 0; ok = remote.next()) {
    tagZDPCDISK r = blank<tagZDPCDISK>();
    r.id = remote.id();
    r.isLocal = 0;
    r.megabytes = remote.size();
    r.used = remote.used();
    r.isLow = isLow(r.megabytes, r.used);
    zdPutText(r.userLogin, sizeof r.userLogin, remote.userLogin());
    zdPutText(r.uncPath, sizeof r.uncPath, remote.uncPath());
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

// ---- file search

CZdMsgGetPcFileFind::CZdMsgGetPcFileFind(CZdComms *comms, const tagZDNODEID *dest, const tagZDPCFILEFIND *request,
                                         void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, nullptr) {
  if (request) memcpy(&m_Record, request, sizeof m_Record);
  else memset(&m_Record, 0, sizeof m_Record);
  m_Record.size = sizeof m_Record;
  m_Record.version = ZD_RECORD_VERSION;
}

short CZdMsgGetPcFileFind::modifyMsg(CZdCommsMsg *msg) {
  PZDMSGHDR h = msg->msgHdr();
  h->recordCount = 1;
  h->recordSize = sizeof m_Record;
  memcpy(reinterpret_cast<BYTE *>(h) + h->totalSize, &m_Record, sizeof m_Record);
  h->totalSize = USHORT(h->totalSize + sizeof m_Record);
  return 0;
}

CZdMsgCancelPcFileFind::CZdMsgCancelPcFileFind(CZdComms *comms, const tagZDNODEID *dest, USHORT msgId, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, nullptr) {
  m_ucMsgType = ZD_MSG_CANCEL;
  setMsgID(msgId);
}

LONG CZdMsgSendPcFileFind::m_lBatchSeconds = 8;

namespace {
// The search that hands its results to the reply in batches.
class CZdFileFindSearch : public CPcFileFind {
 public:
  CZdFileFindSearch(CZdMsgSendPcFileFind *reply, const char *folder, int network, int cdrom, int searchPath)
      : CPcFileFind(folder, network, cdrom, searchPath), m_pReply(reply), m_lLastBatch(0) {}
  int timer(int final) override {
    if (m_pReply->cancelled()) return 1;
    LONG now = LONG(time(nullptr));
    if (!final && now - m_lLastBatch < CZdMsgSendPcFileFind::m_lBatchSeconds) return 0;
    m_lLastBatch = now;
    return m_pReply->sendBatch(resultSet());
  }

 private:
  CZdMsgSendPcFileFind *m_pReply;
  LONG m_lLastBatch;
};

// One batch: a reply of the search's message id on a connection of its own.
class CZdFileFindBatch : public CZdMsgSendBase {
 public:
  CZdFileFindBatch(CZdComms *comms, const tagZDNODEID *asker, USHORT msgId)
      : CZdMsgSendBase(comms, nullptr, asker, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, nullptr) {
    setMsgID(msgId);
  }
};

struct FileFindWork {
  CZdComms *comms;  // an endpoint copy of the worker's own
  tagZDNODEID asker;
  USHORT msgId;
  tagZDPCFILEFIND request;
};

DWORD WINAPI fileFindThread(LPVOID param) {
  auto *work = static_cast<FileFindWork *>(param);
  {
    CZdMsgSendPcFileFind reply(work->comms, &work->asker, &work->request, work->msgId);
    reply.run();
  }
  work->comms->shutdown();
  delete work->comms;
  delete work;
  return 0;
}
}  // namespace

CZdMsgSendPcFileFind::CZdMsgSendPcFileFind(CZdComms *comms, const tagZDNODEID *asker, const tagZDPCFILEFIND *request,
                                           USHORT msgId)
    : CZdMsgSendBase(comms, nullptr, asker, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, nullptr),
      m_fCancel(0),
      m_nSent(0) {
  memcpy(&m_Request, request, sizeof m_Request);
  setMsgID(msgId);
}

int CZdMsgSendPcFileFind::sendBatch(CPcFileFinds &results) {
  int count = results.GetCount();
  if (count <= m_nSent) return 0;
  CZdFileFindBatch batch(m_pComms, &m_Dest, m_usMsgID);
  short rc = 0;
  int index = 0;
  for (void *pos = results.GetHeadPosition(); pos && rc == 0; ++index) {
    CPcFileFindData *found = results.GetNext(pos);
    if (index < m_nSent || !found) continue;
    tagZDPCFILEFIND r = blank<tagZDPCFILEFIND>();
    zdPutText(r.res.path, sizeof r.res.path, found->path());
    zdPutText(r.res.name, sizeof r.res.name, found->name());
    zdPutText(r.res.fileVersion, sizeof r.res.fileVersion, found->version());
    r.res.date = found->date();
    r.res.fileSize = found->size();
    r.includeNetwork = SHORT(found->isPath());
    rc = batch.add(&r, ZD_MSG_RECSIZE);
  }
  m_nSent = count;  // sent or not, these are done
  if (rc == 0) rc = batch.run();
  return rc == 0 ? 0 : 1;
}

short CZdMsgSendPcFileFind::process() {
  char folder[sizeof m_Request.req.folder], drives[sizeof m_Request.req.drives], specs[sizeof m_Request.req.fileSpecs];
  zdFieldText(folder, sizeof folder, m_Request.req.folder, sizeof m_Request.req.folder);
  zdFieldText(drives, sizeof drives, m_Request.req.drives, sizeof m_Request.req.drives);
  zdFieldText(specs, sizeof specs, m_Request.req.fileSpecs, sizeof m_Request.req.fileSpecs);
  {
    CZdFileFindSearch search(this, folder, m_Request.includeNetwork, m_Request.includeCdrom, m_Request.searchPath);
    if (!drives[0]) search.addDriveLetter('0');
    for (const char *d = drives; *d; ++d) search.addDriveLetter(*d);
    for (char *tok = specs; *tok;) {
      size_t n = strcspn(tok, ";,\t");
      bool more = tok[n] != 0;
      tok[n] = 0;
      if (n) search.addFileSpec(tok);
      tok += n + (more ? 1 : 0);
    }
    MSGTRACE(ZD_TRACE_MESSAGE, "Beginning FileFind");
    m_pComms->add(this);
    search.search();
    m_pComms->remove(this);
  }
  // The end marker: one header-only reply.
  startConn();
  short rc = add(nullptr, 0);
  MSGTRACE(ZD_TRACE_MESSAGE, "FileFind complete, sending final notification");
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

short CZdMsgSendPcFileFind::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  PZDMSGHDR h = msgs && msgs->count() ? (*msgs)[0]->msgHdr() : nullptr;
  if (!h || h->msgType != ZD_MSG_CANCEL || h->dataType != ZD_DT_PCFILEFIND || h->msgId != m_usMsgID ||
      h->sender.ipAddress != m_Dest.ipAddress || h->sender.port != m_Dest.port)
    return 0;
  CZdNodeInfo s(h->sender);
  comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Received FileFind CANCEL from %s, %s (%s, %s, %hu)", s.userName(),
               s.hostName(), s.domainName(), CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  tagZDNODEID sender = h->sender;
  comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_PCFILEFIND, 0, 0, 0, 0);
  InterlockedExchange(&m_fCancel, 1);
  return ZD_ERR_PROCESSED;
}

short zdStartFileFind(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  tagZDNODEID sender = hdr->sender;
  auto *work = new (std::nothrow) FileFindWork{};
  HANDLE thread = nullptr;
  if (work) {
    work->asker = sender;
    work->msgId = hdr->msgId;
    memset(&work->request, 0, sizeof work->request);
    size_t have = hdr->totalSize > ZD_MSG_HDR_SIZE ? size_t(hdr->totalSize - ZD_MSG_HDR_SIZE) : 0;
    memcpy(&work->request, reinterpret_cast<const BYTE *>(hdr) + ZD_MSG_HDR_SIZE,
           have < sizeof work->request ? have : sizeof work->request);
    CZdBase *root = comms->master() ? comms->master() : comms;
    work->comms = static_cast<CZdComms *>(comms->newObject(root));
    if (work->comms) thread = CreateThread(nullptr, 0, fileFindThread, work, 0, nullptr);
    if (thread) {
      CloseHandle(thread);
    } else {
      if (work->comms) {
        work->comms->shutdown();
        delete work->comms;
      }
      delete work;
    }
  }
  short rc = comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_PCFILEFIND, thread ? 0 : ZD_ERR_UNKNOWN, 0, 0,
                            hdr->msgId);
  return rc == 0 ? ZD_ERR_PROCESSED : rc;
}

// ---- network trends

namespace {
int collectTrendFile(const char *path, void *user) {
  auto *out = static_cast<CZdNetTrendsList *>(user);
  CPcFileIOStream file;
  bool open = false;
  for (int attempt = 0; attempt < 6 && !open; ++attempt) {
    if (attempt) Sleep(330);
    open = file.open(path, CPcFileIOBase::accessRead) != 0;
  }
  if (!open) return 0;  // skip this node
  CZdNetTrends *samples = new (std::nothrow) CZdNetTrends;
  if (!samples) return 0;
  for (;;) {
    CPcTrendData *t = new (std::nothrow) CPcTrendData;
    if (!t || CPcTrends::readTrendRecord(file, *t) != 0) {
      delete t;
      break;
    }
    samples->AddTail(t);
  }
  if (samples->IsEmpty())
    delete samples;
  else
    out->AddTail(samples);
  return 0;
}
}  // namespace

CZdNetTrendsList *zdNetTrends(CPcFileNet *net) {
  CZdNetTrendsList *out = new (std::nothrow) CZdNetTrendsList;
  if (!out || !net) return out;
  // The sampler is between writes; one that never wrote yet is not waited for long.
  for (int i = 0; i < 20 && !CPcTrends::canAccess(); ++i) Sleep(250);
  CPcTrends::stopTrending();
  net->netStats(collectTrendFile, out);
  CPcTrends::startTrending();
  return out;
}

CZdMsgSendNetTrends::CZdMsgSendNetTrends(CZdComms *comms, const tagZDNODEID *asker, CPcFileNet *net, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDNETTRENDS), ZD_DT_NETTRENDS, nullptr), m_pNet(net) {}

tagZDNETTRENDS CZdMsgSendNetTrends::summary(CZdNetTrendsList &lists) {
  tagZDNETTRENDS r = blank<tagZDNETTRENDS>();
  ULONG nodes = 0, cpu = 0;
  bool first = true;
  for (void *pos = lists.GetHeadPosition(); pos;) {
    CZdNetTrends *samples = lists.GetNext(pos);
    if (!samples || samples->IsEmpty() || samples->GetHead()->startTime() == 0) continue;
    ++nodes;
    for (void *s = samples->GetHeadPosition(); s;) {
      CPcTrendData *t = samples->GetNext(s);
      if (first || t->startTime() < r.start) r.start = t->startTime();
      if (first || t->endTime() > r.stop) r.stop = t->endTime();
      first = false;
      cpu += ULONG(t->cpuUsage());
      r.bytesRcvdTotal += t->bytesRcvd();
      r.bytesSentTotal += t->bytesSent();
    }
  }
  if (nodes == 0) return blank<tagZDNETTRENDS>();
  r.nodes = USHORT(nodes);
  r.cpuUsage = USHORT(cpu / nodes);
  r.bytesRcvdMean = r.bytesRcvdTotal / nodes;
  r.bytesSentMean = r.bytesSentTotal / nodes;
  return r;
}

short CZdMsgSendNetTrends::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received Net trends request.");
  CZdNetTrendsList *lists = zdNetTrends(m_pNet);
  if (!lists) return ZD_ERR_MEMORY;
  tagZDNETTRENDS r = summary(*lists);
  delete lists;
  short rc = add(&r, ZD_MSG_RECSIZE);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

// ---- file view

CZdMsgGetFileView::CZdMsgGetFileView(CZdComms *comms, const tagZDNODEID *dest, const char *path, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDFILEVIEW), ZD_DT_FILEVIEW, nullptr),
      m_Record(blank<tagZDFILEVIEW>()) {
  zdPutText(m_Record.path, sizeof m_Record.path, path);
}

short CZdMsgGetFileView::modifyMsg(CZdCommsMsg *msg) {
  PZDMSGHDR h = msg->msgHdr();
  h->recordCount = 1;
  h->recordSize = sizeof m_Record;
  memcpy(reinterpret_cast<BYTE *>(h) + h->totalSize, &m_Record, sizeof m_Record);
  h->totalSize = USHORT(h->totalSize + sizeof m_Record);
  return 0;
}

short CZdMsgGetFileView::chunkResult(ULONG *param1) {
  for (int i = 0; i < m_Msgs.count(); ++i) {
    PZDMSGHDR h = m_Msgs[i]->msgHdr();
    if (h && h->result != 0) {
      if (param1) *param1 = h->param1;
      return h->result;
    }
  }
  if (param1) *param1 = 0;
  return 0;
}

ULONGLONG CZdMsgSendFileView::m_ullMaxBytes = ZD_MAX_FILEVIEW_BYTES;

CZdMsgSendFileView::CZdMsgSendFileView(CZdComms *comms, const tagZDNODEID *asker, const char *path, void *conn)
    : CZdMsgSendBase(comms, conn, asker, ZD_MSG_VARSIZE, ZD_DT_FILEVIEW, nullptr), m_pszPath(nullptr) {
  assignString(&m_pszPath, path);
}

CZdMsgSendFileView::~CZdMsgSendFileView() { delete[] m_pszPath; }

short CZdMsgSendFileView::sendChunk(const BYTE *piece, ULONG length, USHORT sequence, short result, ULONG param1) {
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + length);
  if (!h) return ZD_ERR_MEMORY;
  h->totalSize = USHORT(ZD_MSG_HDR_SIZE + length);
  h->sequence = sequence;
  h->msgId = m_usMsgID;
  h->result = result;
  h->recordCount = length ? 1 : 0;
  h->recordSize = USHORT(length);
  h->msgType = ZD_MSG_REPLY;
  h->dataType = ZD_DT_FILEVIEW;
  h->param1 = param1;
  h->recipient = m_Dest;
  if (length) memcpy(reinterpret_cast<BYTE *>(h) + ZD_MSG_HDR_SIZE, piece, length);
  short rc = m_pComms->sendMsg(m_pConn, h);
  zdFreeChunk(h);
  return rc;
}

short CZdMsgSendFileView::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received view file request.");
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  const ULONG kPiece = ZD_MSG_MAX_RECORD;
  FILE *f = _fsopen(m_pszPath ? m_pszPath : "", "rb", _SH_DENYNO);
  if (!f) return sendChunk(nullptr, 0, 0, ZD_RC_FILE_ACCESS, ULONG(errno ? errno : ENOENT));
  long long total = -1;
  if (fseeko(f, 0, SEEK_END) == 0) total = ftello(f);
  if (total < 0 || fseeko(f, 0, SEEK_SET) != 0) {
    int err = errno ? errno : EIO;
    fclose(f);
    return sendChunk(nullptr, 0, 0, ZD_RC_FILE_ACCESS, ULONG(err));
  }
  if (ULONGLONG(total) > m_ullMaxBytes) {
    fclose(f);
    return sendChunk(nullptr, 0, 0, ZD_RC_FILE_ACCESS, EFBIG);
  }
  BYTE *pieces = new (std::nothrow) BYTE[2 * size_t(kPiece)];
  if (!pieces) {
    fclose(f);
    return ZD_ERR_MEMORY;
  }
  BYTE *cur = pieces, *ahead = pieces + kPiece;
  size_t got = fread(cur, 1, kPiece, f);
  int err = ferror(f) ? (errno ? errno : EIO) : 0;
  short rc = 0;
  USHORT sent = 0;
  if (err || got == 0) {
    // Nothing to send but the answer.
    rc = sendChunk(nullptr, 0, 0, err ? ZD_RC_FILE_ACCESS : short(0), ULONG(err));
  } else {
    for (;;) {
      size_t next = feof(f) ? 0 : fread(ahead, 1, kPiece, f);
      err = ferror(f) ? (errno ? errno : EIO) : 0;
      bool last = next == 0 && !err;
      USHORT seq = last ? (sent == 0 ? USHORT(0) : USHORT(ZD_SEQ_LAST)) : USHORT(sent + 1);
      rc = sendChunk(cur, ULONG(got), seq, 0, 0);
      ++sent;
      if (rc != 0 || last) break;
      if (err) {
        // A read error after pieces went out ends the stream with the error.
        rc = sendChunk(nullptr, 0, ZD_SEQ_LAST, ZD_RC_FILE_ACCESS, ULONG(err));
        break;
      }
      std::swap(cur, ahead);
      got = next;
    }
  }
  delete[] pieces;
  fclose(f);
  return rc;
}

short zdPcDataRequest(CZdComms *comms, void *&connection, PZDMSGHDR hdr, CPcTrends *trends, CPcFileNet *net) {
  if (!comms || !hdr || hdr->msgType != ZD_MSG_REQUEST) return 0;
  if (hdr->dataType == ZD_DT_PCFILEFIND) return zdStartFileFind(comms, connection, hdr);
  tagZDNODEID sender = hdr->sender;
  CZdMsgSendBase *reply = nullptr;
  switch (hdr->dataType) {
    case ZD_DT_PCGLOBAL: reply = new (std::nothrow) CZdMsgSendPcGlobal(comms, &sender, connection); break;
    case ZD_DT_PCSTATUS: reply = new (std::nothrow) CZdMsgSendPcStatus(comms, &sender, connection); break;
    case ZD_DT_PCTRENDS: reply = new (std::nothrow) CZdMsgSendPcTrends(comms, &sender, trends, connection); break;
    case ZD_DT_PCREBOOTS: reply = new (std::nothrow) CZdMsgSendPcReboots(comms, &sender, trends, connection); break;
    case ZD_DT_NETTRENDS: reply = new (std::nothrow) CZdMsgSendNetTrends(comms, &sender, net, connection); break;
    case ZD_DT_PCENV: reply = new (std::nothrow) CZdMsgSendPcEnv(comms, &sender, connection); break;
    case ZD_DT_PCPROCESSES: reply = new (std::nothrow) CZdMsgSendPcProcesses(comms, &sender, connection); break;
    case ZD_DT_PCMODULES:
      reply = new (std::nothrow) CZdMsgSendPcModules(comms, &sender, hdr->param1, connection);
      break;
    case ZD_DT_PCDISKS: reply = new (std::nothrow) CZdMsgSendPcDisks(comms, &sender, connection); break;
    default: return 0;
  }
  if (!reply) return ZD_ERR_MEMORY;
  reply->setMsgID(hdr->msgId);
  reply->run();
  delete reply;
  return ZD_ERR_PROCESSED;
}
