// PC kinds: record fills and the fetches from a PC's agent.
#include "kzdpc.h"

#include <share.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "kzdrec.h"
#include "pcperf.h"
#include "zdmsgpc.h"
#include "zdnode.h"

IMPLEMENT_DYNAMIC(CKZdDataPcDisks, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcReboots, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcReboot, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcSwapFile, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcMemory, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcNetworkRate, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcNetwork, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcStatus, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataPcSegment, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataHost, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataProcessInstance, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataProcess, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataModuleList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataFileRetrieve, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataHost, CKZdContextData)
IMPLEMENT_DYNAMIC(CKZdContextDataProcess, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataModuleList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataPcDisks, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataPcReboots, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataPcStatus, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataPcSegment, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataFileRetrieve, CKZdContextData)

namespace {

// Offsets of the swap file pieces from the status record's memory load field.
const size_t kSwapBase = offsetof(tagZDPCSTATUS, memoryLoad);
const size_t kSwapPath = offsetof(tagZDPCSTATUS, swapFilePath) - kSwapBase;
const size_t kSwapTable = offsetof(tagZDPCSTATUS, mbFree) - kSwapBase;
const int kSwapEntries = 16;

// The two rows of a fill given exactly two; false otherwise.
bool twoRows(CObjList &rows, void *&first, void *&second) {
  if (rows.GetCount() != 2) return false;
  void *pos = rows.GetHeadPosition();
  first = rows.GetNext(pos);
  second = rows.GetNext(pos);
  return true;
}

template <class REC>
void deleteAll(CTypedPtrArray<CObArray, REC *> &array) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i) delete array[i];
  array.RemoveAll();
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// Fills

void CKZdDataPcDisks::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCDISK *r = kzdOneRow<tagZDPCDISK>(rows);
  if (!r) return;
  m_chID = r->id;
  m_fIsLocal = r->isLocal;
  m_fIsLow = r->isLow;
  m_lSize = long(r->sizeMB);
  m_lUsed = long(r->usedMB);
  m_szUserLogin = kzdText(r->userLogin);
  m_szUncPath = kzdText(r->uncPath);
}

void CKZdDataPcReboots::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCREBOOT *r = kzdOneRow<tagZDPCREBOOT>(rows);
  if (!r) return;
  m_tmStart = r->startTime;
  m_tmEnd = r->endTime;
}

void CKZdDataPcReboot::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCSTATUS *r = kzdOneRow<tagZDPCSTATUS>(rows);
  if (!r) return;
  m_started = r->tmStarted;
  m_Duration = r->tmDuration;
  m_daysActive = r->daysActive;
  LONG rate;
  memcpy(&rate, r->reserved1, sizeof rate);
  m_ratePerDay = rate;
}

void CKZdDataPcSwapFile::xfer(CObjList &rows, const CKZdData *) {
  void *index, *from;
  if (!twoRows(rows, index, from) || !from) return;
  intptr_t entry = reinterpret_cast<intptr_t>(index);
  if (entry < 0 || entry >= kSwapEntries) return;
  const char *base = static_cast<const char *>(from);
  CString text = kzdText(base + kSwapPath, sizeof(tagZDPCSTATUS::swapFilePath));
  const char *rest = text;
  for (intptr_t i = 0; i < entry && *rest; ++i) {
    const char *semi = strchr(rest, ';');
    if (!semi) break;
    rest = semi + 1;
  }
  const char *end = strchr(rest, ';');
  m_path = end ? CString(rest, int(end - rest)) : CString(rest);
  ULONG mb;
  memcpy(&mb, base + kSwapTable + size_t(entry) * sizeof(ULONG), sizeof mb);
  m_mbFree = mb;
}

CKZdDataPcMemory::~CKZdDataPcMemory() { deleteAll(m_swapFile); }

void CKZdDataPcMemory::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCSTATUS *r = kzdOneRow<tagZDPCSTATUS>(rows);
  if (!r) return;
  m_load = r->memoryLoad;
  m_physTotal = r->totalPhys;
  m_physAvail = r->availPhys;
  m_physUsage = (unsigned long)(ULONG(r->totalPhys - r->availPhys));
  m_virtAvail = r->availVirtual;
  m_virtUsage = 1250;
  m_pageMax = r->maxPageFile;
  m_pageTotal = r->totalPageFile;
  m_pageAvail = r->availPageFile;
  static const char *const kTypes[] = {"None", "Temporary", "Permanent", "Dynamic"};
  if (r->swapFileType < 4) m_swapFileType = kTypes[r->swapFileType];
  char path[4] = {r->pageFileDrive ? r->pageFileDrive : 'C', ':', '\\', 0};
  m_swapFilePath = path;
  // A refill replaces the swap files.
  deleteAll(m_swapFile);
  const char *from = reinterpret_cast<const char *>(r) + kSwapBase;
  for (int i = 0; i < kSwapEntries && r->mbFree[i] != 0; ++i) {
    CObjList entry;
    entry.AddTail(reinterpret_cast<void *>(intptr_t(i)));
    entry.AddTail(const_cast<char *>(from));
    auto *swap = new CKZdDataPcSwapFile(owner());
    m_swapFile.Add(swap);
    swap->xfer(entry, nullptr);
  }
}

void CKZdDataPcNetworkRate::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCTREND *r = kzdOneRow<tagZDPCTREND>(rows);
  if (!r) return;
  m_start = r->startTime;
  m_stop = r->endTime;
  m_cpuUsage = (unsigned short)r->cpuUsage;
  m_bytesRcvd = r->bytesRcvd;
  m_bytesSent = r->bytesSent;
}

CKZdDataPcNetwork::~CKZdDataPcNetwork() { deleteAll(m_rate); }

void CKZdDataPcNetwork::xfer(CObjList &rows, const CKZdData *) {
  void *status, *trend;
  if (!twoRows(rows, status, trend) || !status) return;
  const tagZDPCSTATUS *r = static_cast<const tagZDPCSTATUS *>(status);
  m_sockets = r->sockets;
  m_bytesRcvd = r->bytesRcvd;
  m_bytesSent = r->bytesSent;
  m_winsEnabled = r->WINSEnabled;
  m_dnsEnabled = r->DNSEnabled;
  deleteAll(m_rate);
  if (!trend) return;  // the status without a sample
  CObjList one;
  one.AddTail(trend);
  auto *rate = new CKZdDataPcNetworkRate(owner());
  m_rate.Add(rate);
  rate->xfer(one, nullptr);
}

void CKZdDataPcStatus::xfer(CObjList &rows, const CKZdData *previous) {
  void *status, *trend;
  if (!twoRows(rows, status, trend) || !status) return;
  const tagZDPCSTATUS *r = static_cast<const tagZDPCSTATUS *>(status);
  const CKZdDataPcStatus *was = static_cast<const CKZdDataPcStatus *>(previous);
  CObjList one;
  one.AddTail(status);
  m_reboot.xfer(one, was ? &was->m_reboot : nullptr);
  m_lowDisk = r->lowDisk;
  SHORT active;
  memcpy(&active, r->reserved2, sizeof active);
  m_activeDB = active;
  m_cpuUsage = r->cpuUsage;
  m_memory.xfer(one, was ? &was->m_memory : nullptr);
  m_network.xfer(rows, was ? &was->m_network : nullptr);
}

void CKZdDataPcSegment::xfer(CObjList &rows, const CKZdData *) {
  const tagZDNETTRENDS *r = kzdOneRow<tagZDNETTRENDS>(rows);
  if (!r) return;
  m_start = r->start;
  m_stop = r->stop;
  m_nodes = r->nodes;
  m_cpuUsage = r->cpuUsage;
  m_bytesRcvdTotal = r->bytesRcvdTotal;
  m_bytesSentTotal = r->bytesSentTotal;
  m_bytesRcvdMean = r->bytesRcvdMean;
  m_bytesSentMean = r->bytesSentMean;
}

void CKZdDataHost::xfer(CObjList &rows, const CKZdData *) {
  void *header, *record;
  if (!twoRows(rows, header, record) || !header || !record) return;
  const tagZDNODEID &sender = static_cast<const tagZDMSGHDR *>(header)->sender;
  const tagZDPCGLOBAL *r = static_cast<const tagZDPCGLOBAL *>(record);
  const BYTE *mac = sender.macAddress;
  m_macAddress.Format("0x%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  m_ipAddress = CZdNodeInfo::ipAddress(sender.ipAddress);
  m_hostName = kzdText(sender.hostName);
  CPcMachineInfoData info;
  info.osVersion() = r->osVersion;
  info.osVersionMajor() = r->osVersionMajor;
  info.osVersionMinor() = r->osVersionMinor;
  info.osVersionBuild() = r->osVersionBuild;
  info.processor() = r->processor;
  info.processorLevel() = r->processorLevel;
  info.processorRevision() = r->processorRevision;
  char text[256];
  m_chip = info.processor(text, sizeof text);
  m_mhz = r->processorMhz;
  m_os = info.osVersion(text, sizeof text);
  m_subnetMask = CZdNodeInfo::subnetMask(r->subnetMask);
  m_ipVendor = kzdText(r->tcpipVendor);
  m_ipVersion = kzdText(r->tcpipVersion);
  m_AdapterType = kzdText(r->type);
  m_AdapterDriver = kzdText(r->driver);
  m_AdapterVersion = kzdText(r->driverVersion);
}

void CKZdDataProcessInstance::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCPROCESS *r = kzdOneRow<tagZDPCPROCESS>(rows);
  if (!r) return;
  m_name = kzdText(r->fileName);
  m_timeStarted = r->timeStarted;
  m_status = r->priority;
  m_PID = r->pid;
  m_szVersion = kzdText(r->fileVersion);
}

CKZdDataProcess::~CKZdDataProcess() {
  deleteAll(m_processes);
  deleteAll(m_working);
}

void CKZdDataProcess::xfer(CObjList &rows, const CKZdData *) {
  void *record, *index;
  if (!twoRows(rows, record, index)) return;
  intptr_t i = reinterpret_cast<intptr_t>(index);
  if (i == -1) {
    deleteAll(m_processes);
    m_processes.Append(m_working);
    m_working.RemoveAll();
    return;
  }
  if (i < 0 || !record) return;
  CObjList one;
  one.AddTail(record);
  auto *instance = new CKZdDataProcessInstance(owner());
  m_working.Add(instance);
  instance->xfer(one, nullptr);
}

void CKZdDataModuleList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDPCMODULE *r = kzdOneRow<tagZDPCMODULE>(rows);
  if (!r) return;
  m_szPath = kzdText(r->path);
  m_szName = kzdText(r->fileName);
  m_szVersion = kzdText(r->fileVersion);
  m_tmDate = r->date;
  m_lSize = long(r->fileSize);
  m_ulPID = r->pid;
  m_ulMID = r->mid;
}

void CKZdDataFileRetrieve::xfer(CObjList &rows, const CKZdData *) {
  void *remote, *local;
  if (!twoRows(rows, remote, local) || !remote || !local) return;
  m_szFileName = static_cast<const char *>(remote);
  m_szTmpFileName = static_cast<const char *>(local);
}

////////////////////////////////////////////////////////////////////////////
// Fetches

namespace {

// The console node's endpoint of the owning context; null without a node
// or before the endpoint is started.
CZdComms *pcComms(const CKZdContextData *container) {
  CKZdContext *context = container->owner();
  CZdNodeBase *node = context ? context->node() : nullptr;
  CZdComms *comms = node ? node->comms() : nullptr;
  return comms && comms->isInit() ? comms : nullptr;
}

// The previous snapshot, taken out of data() in order and deleted at the end.
class OldRecords {
 public:
  explicit OldRecords(CObArray &data) {
    for (INT_PTR i = 0; i < data.GetSize(); ++i) m_old.push_back(static_cast<CKZdData *>(data[i]));
    data.RemoveAll();
  }
  ~OldRecords() {
    for (CKZdData *r : m_old) delete r;
  }
  const CKZdData *at(size_t i) const { return i < m_old.size() ? m_old[i] : nullptr; }

 private:
  std::vector<CKZdData *> m_old;
};

// A new record of class REC appended to data() and filled from rows.
template <class REC>
void addRecord(CKZdContextData *container, CObArray &data, CObjList &rows, const CKZdData *was) {
  REC *rec = new REC(container);
  data.Add(rec);
  rec->xfer(rows, was);
}

enum FailShape { kEmpty, kZeroRecord };

// One request, one record per reply record; a failed run leaves a record
// from zero bytes (kZeroRecord) or none.  With a header row, rows are the
// first reply chunk's header and the record.
template <class REC, class REQ, class RECORD, class... ARGS>
short fetchEach(CKZdContextData *container, CObArray &data, tagZDNODEID *id, FailShape shape, bool headerRow,
                ARGS... args) {
  OldRecords old(data);
  CZdComms *comms = pcComms(container);
  std::unique_ptr<REQ> request;
  short rc = ZD_ERR_UNINITIALIZED;
  if (comms) {
    request.reset(new REQ(comms, id, args...));
    rc = request->run();
  }
  tagZDMSGHDR header = {};
  RECORD buffer = {};
  CObjList rows;
  if (headerRow) rows.AddTail(&header);
  rows.AddTail(&buffer);
  if (rc != 0) {
    if (shape == kZeroRecord) addRecord<REC>(container, data, rows, old.at(0));
    return rc;
  }
  if (headerRow && request->msgs()->count() > 0) header = *(*request->msgs())[0]->msgHdr();
  for (size_t i = 0; request->next(&buffer, 1) == 0; ++i) addRecord<REC>(container, data, rows, old.at(i));
  return 0;
}

}  // namespace

short CKZdContextDataPcDisks::get(tagZDNODEID *node) {
  return fetchEach<CKZdDataPcDisks, CZdMsgGetPcDisks, tagZDPCDISK>(this, m_data, node, kZeroRecord, false);
}

short CKZdContextDataPcReboots::get(tagZDNODEID *node) {
  return fetchEach<CKZdDataPcReboots, CZdMsgGetPcReboots, tagZDPCREBOOT>(this, m_data, node, kZeroRecord, false);
}

short CKZdContextDataPcSegment::get(tagZDNODEID *node) {
  return fetchEach<CKZdDataPcSegment, CZdMsgGetNetTrends, tagZDNETTRENDS>(this, m_data, node, kZeroRecord, false);
}

short CKZdContextDataModuleList::get(tagZDNODEID *node) {
  return fetchEach<CKZdDataModuleList, CZdMsgGetPcModules, tagZDPCMODULE>(this, m_data, node, kZeroRecord, false,
                                                                         ULONG(m_ulPID));
}

short CKZdContextDataHost::get(tagZDNODEID *node) {
  return fetchEach<CKZdDataHost, CZdMsgGetPcGlobal, tagZDPCGLOBAL>(this, m_data, node, kEmpty, true);
}

short CKZdContextDataProcess::get(tagZDNODEID *node) {
  OldRecords old(m_data);
  CZdComms *comms = pcComms(this);
  if (!comms) return ZD_ERR_UNINITIALIZED;
  CZdMsgGetPcProcesses request(comms, node);
  short rc = request.run();
  if (rc != 0) return rc;
  auto *rec = new CKZdDataProcess(this);
  m_data.Add(rec);
  tagZDPCPROCESS buffer = {};
  CObjList rows;
  rows.AddTail(&buffer);
  void *index = rows.AddTail(nullptr);
  for (intptr_t i = 0; request.next(&buffer, 1) == 0; ++i) {
    rows.SetAt(index, reinterpret_cast<void *>(i));
    rec->xfer(rows, nullptr);
  }
  rows.SetAt(index, reinterpret_cast<void *>(intptr_t(-1)));
  rec->xfer(rows, nullptr);
  return 0;
}

short CKZdContextDataPcStatus::get(tagZDNODEID *node) {
  OldRecords old(m_data);
  CZdComms *comms = pcComms(this);
  if (!comms) return ZD_ERR_UNINITIALIZED;
  short rc;
  try {
    CZdMsgGetPcStatus statusRequest(comms, node);
    tagZDPCSTATUS status = {};
    rc = statusRequest.run();
    if (rc == 0) rc = statusRequest.next(&status, 1);
    if (rc != 0) return rc;
    CZdMsgGetPcTrends trendRequest(comms, node);
    rc = trendRequest.run();
    if (rc != 0) return rc;
    tagZDPCTREND trend = {};
    CObjList rows;
    rows.AddTail(&status);
    void *second = rows.AddTail(&trend);
    size_t i = 0;
    for (; trendRequest.next(&trend, 1) == 0; ++i) addRecord<CKZdDataPcStatus>(this, m_data, rows, old.at(i));
    if (i == 0) {
      // No sample yet: the machine status alone.
      rows.SetAt(second, nullptr);
      addRecord<CKZdDataPcStatus>(this, m_data, rows, old.at(0));
    }
  } catch (CException *e) {
    e->Delete();
    rc = ZD_ERR_MEMORY;
  } catch (...) {
    rc = ZD_ERR_MEMORY;
  }
  return rc;
}

short CKZdContextDataFileRetrieve::get(tagZDNODEID *node, CString remotePath) {
  OldRecords old(m_data);
  CZdComms *comms = pcComms(this);
  if (!comms) return ZD_ERR_UNINITIALIZED;
  CZdMsgGetFileView request(comms, node, remotePath);
  short rc = request.run();
  if (rc < 0) return rc;

  char folder[MAX_PATH + 1] = {};
  char name[MAX_PATH + 1] = {};
  DWORD n = GetTempPath(sizeof folder - 1, folder);
  if (n == 0 || n >= sizeof folder - 1 || GetTempFileName(folder, "NET", 0, name) == 0) return ZD_RC_FILE_ACCESS;
  FILE *file = _fsopen(name, "w+b", _SH_DENYNO);
  if (!file) {
    DeleteFile(name);
    return ZD_RC_FILE_ACCESS;
  }
  bool failed = rc != 0;
  while (!failed && request.msgs()->count() > 0) {
    std::unique_ptr<CZdCommsMsg> chunk(request.msgs()->remove());
    PZDMSGHDR h = chunk ? chunk->msgHdr() : nullptr;
    if (!h) continue;
    if (h->result != 0) {
      rc = h->result;
      failed = true;
      break;
    }
    size_t length = size_t(h->recordCount) * h->recordSize;
    if (length && fwrite(reinterpret_cast<const char *>(h) + ZD_MSG_HDR_SIZE, 1, length, file) != length) {
      rc = ZD_RC_FILE_ACCESS;
      failed = true;
    }
  }
  if (fclose(file) != 0 && !failed) {
    rc = ZD_RC_FILE_ACCESS;
    failed = true;
  }
  if (failed) {
    DeleteFile(name);
    return rc;
  }
  CObjList rows;
  rows.AddTail(const_cast<char *>(static_cast<const char *>(remotePath)));
  rows.AddTail(name);
  addRecord<CKZdDataFileRetrieve>(this, m_data, rows, nullptr);
  return rc;
}
