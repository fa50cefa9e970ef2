// PC kinds: the host, its processes, the modules of one process, drives,
// reboot history, machine status with trend samples, the segment's trend
// summary and a file copied from the PC.  Each container fetches from the
// agent of one PC by its node identity, on the console node's endpoint.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

// A field of any type with its constant accessor.
#define KZD_PC_FIELD(TYPE, name)                \
 public:                                        \
  const TYPE &name() const { return m_##name; } \
                                                \
 private:                                       \
  TYPE m_##name = 0;

////////////////////////////////////////////////////////////////////////////
// Records

class CKZdDataPcDisks : public CKZdData {
  KZD_RECORD(CKZdDataPcDisks)
  KZD_PC_FIELD(char, chID)
  KZD_PC_FIELD(short, fIsLocal)
  KZD_PC_FIELD(short, fIsLow)
  KZD_PC_FIELD(long, lSize)
  KZD_PC_FIELD(long, lUsed)
  KZD_TEXT_FIELD(szUserLogin)
  KZD_TEXT_FIELD(szUncPath)
};

class CKZdDataPcReboots : public CKZdData {
  KZD_RECORD(CKZdDataPcReboots)
  KZD_PC_FIELD(long, tmStart)
  KZD_PC_FIELD(long, tmEnd)
};

// Start and up-time of the PC, from the status record.
class CKZdDataPcReboot : public CKZdData {
  KZD_RECORD(CKZdDataPcReboot)
  KZD_PC_FIELD(long, started)
  KZD_PC_FIELD(long, Duration)
  KZD_PC_FIELD(long, daysActive)
  KZD_PC_FIELD(long, ratePerDay)
};

// One swap file: rows are the entry number (as the pointer's value) and the
// status record from its memory load field on.
class CKZdDataPcSwapFile : public CKZdData {
  KZD_RECORD(CKZdDataPcSwapFile)
  KZD_TEXT_FIELD(path)
  KZD_PC_FIELD(unsigned long, mbFree)
};

class CKZdDataPcMemory : public CKZdData {
  KZD_RECORD(CKZdDataPcMemory)
  ~CKZdDataPcMemory() override;
  KZD_PC_FIELD(unsigned short, load)
  KZD_PC_FIELD(unsigned long, physTotal)
  KZD_PC_FIELD(unsigned long, physAvail)
  KZD_PC_FIELD(unsigned long, physUsage)
  KZD_PC_FIELD(unsigned long, virtAvail)
  KZD_PC_FIELD(unsigned long, virtUsage)
  KZD_PC_FIELD(unsigned long, pageMax)
  KZD_PC_FIELD(unsigned long, pageTotal)
  KZD_PC_FIELD(unsigned long, pageAvail)
  KZD_TEXT_FIELD(swapFileType)
  KZD_TEXT_FIELD(swapFilePath)

 public:
  const CTypedPtrArray<CObArray, CKZdDataPcSwapFile *> &swapFile() const { return m_swapFile; }

 private:
  CTypedPtrArray<CObArray, CKZdDataPcSwapFile *> m_swapFile;
};

// One trend sample.
class CKZdDataPcNetworkRate : public CKZdData {
  KZD_RECORD(CKZdDataPcNetworkRate)
  KZD_PC_FIELD(long, start)
  KZD_PC_FIELD(long, stop)
  KZD_PC_FIELD(unsigned short, cpuUsage)
  KZD_PC_FIELD(double, bytesRcvd)
  KZD_PC_FIELD(double, bytesSent)
};

// Rows: the status record, then a trend record (null: no sample, rate
// stays empty).
class CKZdDataPcNetwork : public CKZdData {
  KZD_RECORD(CKZdDataPcNetwork)
  ~CKZdDataPcNetwork() override;
  KZD_PC_FIELD(unsigned long, sockets)
  KZD_PC_FIELD(double, bytesRcvd)
  KZD_PC_FIELD(double, bytesSent)
  KZD_PC_FIELD(double, winsEnabled)
  KZD_PC_FIELD(double, dnsEnabled)

 public:
  const CTypedPtrArray<CObArray, CKZdDataPcNetworkRate *> &rate() const { return m_rate; }

 private:
  CTypedPtrArray<CObArray, CKZdDataPcNetworkRate *> m_rate;
};

// Machine status with one trend sample; rows: status record, trend record.
class CKZdDataPcStatus : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataPcStatus)
 public:
  CKZdDataPcStatus() = default;
  explicit CKZdDataPcStatus(const CKZdContextData *owner)
      : CKZdData(owner), m_reboot(owner), m_memory(owner), m_network(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CKZdDataPcReboot &reboot() const { return m_reboot; }
  const CKZdDataPcMemory &memory() const { return m_memory; }
  const CKZdDataPcNetwork &network() const { return m_network; }

 private:
  CKZdDataPcReboot m_reboot;
  KZD_PC_FIELD(short, lowDisk)
  KZD_PC_FIELD(short, activeDB)
  KZD_PC_FIELD(unsigned short, cpuUsage)

 private:
  CKZdDataPcMemory m_memory;
  CKZdDataPcNetwork m_network;
};

class CKZdDataPcSegment : public CKZdData {
  KZD_RECORD(CKZdDataPcSegment)
  KZD_PC_FIELD(long, start)
  KZD_PC_FIELD(long, stop)
  KZD_PC_FIELD(unsigned short, nodes)
  KZD_PC_FIELD(unsigned short, cpuUsage)
  KZD_PC_FIELD(double, bytesRcvdTotal)
  KZD_PC_FIELD(double, bytesSentTotal)
  KZD_PC_FIELD(double, bytesRcvdMean)
  KZD_PC_FIELD(double, bytesSentMean)
};

// Rows: the first reply chunk's header (the answering PC's identity as
// sender), then the machine record.
class CKZdDataHost : public CKZdData {
  KZD_RECORD(CKZdDataHost)
  KZD_TEXT_FIELD(macAddress)
  KZD_TEXT_FIELD(ipAddress)
  KZD_TEXT_FIELD(hostName)
  KZD_TEXT_FIELD(chip)
  KZD_PC_FIELD(short, mhz)
  KZD_TEXT_FIELD(os)
  KZD_TEXT_FIELD(subnetMask)
  KZD_TEXT_FIELD(ipVendor)
  KZD_TEXT_FIELD(ipVersion)
  KZD_TEXT_FIELD(AdapterType)
  KZD_TEXT_FIELD(AdapterDriver)
  KZD_TEXT_FIELD(AdapterVersion)
};

class CKZdDataProcessInstance : public CKZdData {
  KZD_RECORD(CKZdDataProcessInstance)
  KZD_TEXT_FIELD(name)
  KZD_PC_FIELD(long, timeStarted)
  KZD_PC_FIELD(unsigned long, status)
  KZD_PC_FIELD(unsigned long, PID)
  KZD_TEXT_FIELD(szVersion)
};

// All processes of one fetch.  Rows: a process record and its index (as
// the pointer's value); index -1 ends the list and publishes it.
class CKZdDataProcess : public CKZdData {
  KZD_RECORD(CKZdDataProcess)
  ~CKZdDataProcess() override;
  const CTypedPtrArray<CObArray, CKZdDataProcessInstance *> &processes() const { return m_processes; }

 private:
  CTypedPtrArray<CObArray, CKZdDataProcessInstance *> m_processes;
  CTypedPtrArray<CObArray, CKZdDataProcessInstance *> m_working;
};

class CKZdDataModuleList : public CKZdData {
  KZD_RECORD(CKZdDataModuleList)
  KZD_TEXT_FIELD(szPath)
  KZD_TEXT_FIELD(szName)
  KZD_TEXT_FIELD(szVersion)
  KZD_PC_FIELD(long, tmDate)
  KZD_PC_FIELD(long, lSize)
  KZD_PC_FIELD(unsigned long, ulPID)
  KZD_PC_FIELD(unsigned long, ulMID)
};

// Rows: the remote name, then the local copy's path (NUL-ended texts).
class CKZdDataFileRetrieve : public CKZdData {
  KZD_RECORD(CKZdDataFileRetrieve)
  KZD_TEXT_FIELD(szFileName)
  KZD_TEXT_FIELD(szTmpFileName)
};

////////////////////////////////////////////////////////////////////////////
// Containers

// A PC kind: fetched by node identity only.
template <class REC>
class CKZdPcKindData : public CKZdKindData<REC> {
 public:
  short get(void *) override { return 1; }
  using CKZdKindData<REC>::get;

 protected:
  CKZdPcKindData() = default;
  explicit CKZdPcKindData(CKZdContext *context) : CKZdKindData<REC>(context) {}
};

#define KZD_PC_KIND(CONTAINER, RECORD, DECLARE)                           \
  class CONTAINER : public CKZdPcKindData<RECORD> {                      \
    DECLARE(CONTAINER)                                                   \
   public:                                                               \
    CONTAINER() = default;                                               \
    short get(tagZDNODEID *node) override;                               \
    using CKZdPcKindData::get;                                           \
                                                                         \
   protected:                                                            \
    explicit CONTAINER(CKZdContext *context) : CKZdPcKindData(context) {} \
  };

KZD_PC_KIND(CKZdContextDataHost, CKZdDataHost, DECLARE_DYNCREATE)
KZD_PC_KIND(CKZdContextDataProcess, CKZdDataProcess, DECLARE_DYNAMIC)
KZD_PC_KIND(CKZdContextDataPcDisks, CKZdDataPcDisks, DECLARE_DYNCREATE)
KZD_PC_KIND(CKZdContextDataPcReboots, CKZdDataPcReboots, DECLARE_DYNCREATE)
KZD_PC_KIND(CKZdContextDataPcStatus, CKZdDataPcStatus, DECLARE_DYNCREATE)
KZD_PC_KIND(CKZdContextDataPcSegment, CKZdDataPcSegment, DECLARE_DYNCREATE)

class CKZdContextDataModuleList : public CKZdPcKindData<CKZdDataModuleList> {
  DECLARE_DYNCREATE(CKZdContextDataModuleList)
 public:
  explicit CKZdContextDataModuleList(CKZdContext *context = nullptr, unsigned long pid = 0)
      : CKZdPcKindData(context), m_ulPID(pid) {}
  short get(tagZDNODEID *node) override;
  using CKZdPcKindData::get;
  void SetPID(unsigned long pid) { m_ulPID = pid; }
  unsigned long PID() const { return m_ulPID; }

 private:
  unsigned long m_ulPID;
};

// A file of the PC copied into a local temporary file ("NET" in the
// temporary folder); the copy belongs to the caller.
class CKZdContextDataFileRetrieve : public CKZdPcKindData<CKZdDataFileRetrieve> {
  DECLARE_DYNCREATE(CKZdContextDataFileRetrieve)
 public:
  CKZdContextDataFileRetrieve() = default;
  short get(tagZDNODEID *) override { return 1; }
  using CKZdPcKindData::get;
  // Replaces the records by the new copy (none when it fails).
  short get(tagZDNODEID *node, CString remotePath);

 protected:
  explicit CKZdContextDataFileRetrieve(CKZdContext *context) : CKZdPcKindData(context) {}
};
