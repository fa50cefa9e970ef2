// PC data messages: the records a console reads from one PC (environment,
// processes, modules, drives), their request classes and the replies the
// PC's node builds from its collectors.
#pragma once
#include <windows.h>

#include <cstddef>

#include "zdmsg.h"
#include "pcfind.h"
#include "pctrends.h"
#include "zdlists.h"
#include "zdmsgnode.h"

class CPcTrends;
class CPcFileNet;

#pragma pack(push, 1)
typedef struct tagZDPCGLOBAL {
  ULONG size;  // 1296
  ULONG version;
  LONG osVersion;
  ULONG osVersionMajor;
  ULONG osVersionMinor;
  ULONG osVersionBuild;
  LONG processor;
  USHORT processorLevel;
  USHORT processorRevision;
  SHORT processorMhz;
  BYTE reserved1[62];
  SHORT hasCdrom;
  char cdromID;
  BYTE reserved2[5];
  char tcpipVendor[256];
  char tcpipPath[256];
  char tcpipVersion[80];
  char type[256];
  char driver[256];
  char adapterVersion[80];
  ULONG subnetMask;
  BYTE reserved3[4];
} ZDPCGLOBAL, *PZDPCGLOBAL;

typedef struct tagZDPCSTATUS {
  ULONG size;  // 2200
  ULONG version;
  LONG tmStarted;
  LONG tmDuration;
  LONG daysActive;
  BYTE reserved1[4];
  SHORT lowDisk;
  BYTE reserved2[2];
  USHORT cpuUsage;
  BYTE reserved3[2];
  USHORT memoryLoad;
  BYTE reserved4[2];
  ULONG totalPhys;
  ULONG availPhys;
  ULONG availVirtual;
  ULONG maxPageFile;
  ULONG totalPageFile;
  ULONG availPageFile;
  char pageFileDrive;
  BYTE swapFileType;
  BYTE reserved5[2];
  char swapFilePath[2048];
  ULONG mbFree[16];
  ULONG sockets;
  SHORT DNSEnabled;
  SHORT WINSEnabled;
  double bytesRcvd;
  double bytesSent;
} ZDPCSTATUS, *PZDPCSTATUS;

typedef struct tagZDPCTREND {
  ULONG size;  // 40
  ULONG version;
  LONG startTime;
  LONG endTime;
  SHORT cpuUsage;
  BYTE reserved[6];
  double bytesRcvd;
  double bytesSent;
} ZDPCTREND, *PZDPCTREND;

typedef struct tagZDPCREBOOT {
  ULONG size;  // 16
  ULONG version;
  LONG startTime;
  LONG endTime;
} ZDPCREBOOT, *PZDPCREBOOT;

typedef struct tagZDFILEVIEW {
  ULONG size;  // 264
  ULONG version;
  char path[256];
} ZDFILEVIEW, *PZDFILEVIEW;

typedef struct tagZDNETTRENDS {
  ULONG size;  // 56
  ULONG version;
  LONG start;
  LONG stop;
  USHORT nodes;
  USHORT cpuUsage;
  BYTE reserved[4];
  double bytesRcvdTotal;
  double bytesSentTotal;
  double bytesRcvdMean;
  double bytesSentMean;
} ZDNETTRENDS, *PZDNETTRENDS;

// Request and result share one layout.
typedef struct tagZDPCFILEFIND {
  ULONG size;  // 560
  ULONG version;
  union {
    struct {
      char drives[32];  // empty, or holding '0': no drive walk
      char folder[256];
      char fileSpecs[256];  // separated by ';', ',' or a tab
    } req;
    struct {
      char path[256];
      char name[256];
      char fileVersion[24];
      LONG date;
      LONG fileSize;
    } res;
  };
  SHORT includeNetwork;  // in a result: isPath
  SHORT includeCdrom;
  SHORT searchPath;
  SHORT reserved;
} ZDPCFILEFIND, *PZDPCFILEFIND;

typedef struct tagZDPCENV {
  ULONG size;  // 1288
  ULONG version;
  char name[256];
  char value[1024];
} ZDPCENV, *PZDPCENV;

typedef struct tagZDPCPROCESS {
  ULONG size;  // 568
  ULONG version;
  char path[256];
  char fileName[256];
  char fileVersion[24];
  LONG date;
  ULONG fileSize;
  ULONG pid;
  LONG timeStarted;
  ULONG priority;
  BYTE reserved[4];
} ZDPCPROCESS, *PZDPCPROCESS;

typedef struct tagZDPCMODULE {
  ULONG size;  // 560
  ULONG version;
  char path[256];
  char fileName[256];
  char fileVersion[24];
  LONG date;
  ULONG fileSize;
  ULONG pid;
  ULONG mid;
} ZDPCMODULE, *PZDPCMODULE;

typedef struct tagZDPCDISK {
  ULONG size;  // 536
  ULONG version;
  char id;
  BYTE reserved1;
  SHORT isLocal;
  SHORT isLow;
  BYTE reserved2[2];
  ULONG megabytes;
  ULONG used;
  char userLogin[256];
  char uncPath[256];
} ZDPCDISK, *PZDPCDISK;
#pragma pack(pop)

static_assert(sizeof(tagZDPCGLOBAL) == 1296);
static_assert(offsetof(tagZDPCGLOBAL, processor) == 24 && offsetof(tagZDPCGLOBAL, processorMhz) == 32 &&
              offsetof(tagZDPCGLOBAL, hasCdrom) == 96 && offsetof(tagZDPCGLOBAL, cdromID) == 98 &&
              offsetof(tagZDPCGLOBAL, tcpipVendor) == 104 && offsetof(tagZDPCGLOBAL, tcpipPath) == 360 &&
              offsetof(tagZDPCGLOBAL, tcpipVersion) == 616 && offsetof(tagZDPCGLOBAL, type) == 696 &&
              offsetof(tagZDPCGLOBAL, driver) == 952 && offsetof(tagZDPCGLOBAL, adapterVersion) == 1208 &&
              offsetof(tagZDPCGLOBAL, subnetMask) == 1288);
static_assert(sizeof(tagZDPCSTATUS) == 2200);
static_assert(offsetof(tagZDPCSTATUS, daysActive) == 16 && offsetof(tagZDPCSTATUS, lowDisk) == 24 &&
              offsetof(tagZDPCSTATUS, cpuUsage) == 28 && offsetof(tagZDPCSTATUS, memoryLoad) == 32 &&
              offsetof(tagZDPCSTATUS, totalPhys) == 36 && offsetof(tagZDPCSTATUS, availPageFile) == 56 &&
              offsetof(tagZDPCSTATUS, pageFileDrive) == 60 && offsetof(tagZDPCSTATUS, swapFileType) == 61 &&
              offsetof(tagZDPCSTATUS, swapFilePath) == 64 && offsetof(tagZDPCSTATUS, mbFree) == 2112 &&
              offsetof(tagZDPCSTATUS, sockets) == 2176 && offsetof(tagZDPCSTATUS, DNSEnabled) == 2180 &&
              offsetof(tagZDPCSTATUS, WINSEnabled) == 2182 && offsetof(tagZDPCSTATUS, bytesRcvd) == 2184 &&
              offsetof(tagZDPCSTATUS, bytesSent) == 2192);
static_assert(sizeof(tagZDPCTREND) == 40 && offsetof(tagZDPCTREND, cpuUsage) == 16 &&
              offsetof(tagZDPCTREND, bytesRcvd) == 24 && offsetof(tagZDPCTREND, bytesSent) == 32);
static_assert(sizeof(tagZDPCREBOOT) == 16 && offsetof(tagZDPCREBOOT, endTime) == 12);
static_assert(sizeof(tagZDNETTRENDS) == 56 && offsetof(tagZDNETTRENDS, nodes) == 16 &&
              offsetof(tagZDNETTRENDS, cpuUsage) == 18 && offsetof(tagZDNETTRENDS, bytesRcvdTotal) == 24 &&
              offsetof(tagZDNETTRENDS, bytesSentMean) == 48);
static_assert(sizeof(tagZDPCFILEFIND) == 560);
static_assert(offsetof(tagZDPCFILEFIND, req.drives) == 8 && offsetof(tagZDPCFILEFIND, req.folder) == 40 &&
              offsetof(tagZDPCFILEFIND, req.fileSpecs) == 296 && offsetof(tagZDPCFILEFIND, res.path) == 8 &&
              offsetof(tagZDPCFILEFIND, res.name) == 264 && offsetof(tagZDPCFILEFIND, res.fileVersion) == 520 &&
              offsetof(tagZDPCFILEFIND, res.date) == 544 && offsetof(tagZDPCFILEFIND, res.fileSize) == 548 &&
              offsetof(tagZDPCFILEFIND, includeNetwork) == 552 && offsetof(tagZDPCFILEFIND, searchPath) == 556);
static_assert(sizeof(tagZDFILEVIEW) == 264 && offsetof(tagZDFILEVIEW, path) == 8);
static_assert(sizeof(tagZDPCENV) == 1288 && offsetof(tagZDPCENV, name) == 8 && offsetof(tagZDPCENV, value) == 264);
static_assert(sizeof(tagZDPCPROCESS) == 568);
static_assert(offsetof(tagZDPCPROCESS, path) == 8 && offsetof(tagZDPCPROCESS, fileName) == 264 &&
              offsetof(tagZDPCPROCESS, fileVersion) == 520 && offsetof(tagZDPCPROCESS, date) == 544 &&
              offsetof(tagZDPCPROCESS, fileSize) == 548 && offsetof(tagZDPCPROCESS, pid) == 552 &&
              offsetof(tagZDPCPROCESS, timeStarted) == 556 && offsetof(tagZDPCPROCESS, priority) == 560 &&
              offsetof(tagZDPCPROCESS, reserved) == 564);
static_assert(sizeof(tagZDPCMODULE) == 560);
static_assert(offsetof(tagZDPCMODULE, fileVersion) == 520 && offsetof(tagZDPCMODULE, date) == 544 &&
              offsetof(tagZDPCMODULE, fileSize) == 548 && offsetof(tagZDPCMODULE, pid) == 552 &&
              offsetof(tagZDPCMODULE, mid) == 556);
static_assert(sizeof(tagZDPCDISK) == 536);
static_assert(offsetof(tagZDPCDISK, id) == 8 && offsetof(tagZDPCDISK, isLocal) == 10 &&
              offsetof(tagZDPCDISK, isLow) == 12 && offsetof(tagZDPCDISK, megabytes) == 16 &&
              offsetof(tagZDPCDISK, used) == 20 && offsetof(tagZDPCDISK, userLogin) == 24 &&
              offsetof(tagZDPCDISK, uncPath) == 280);

// Requests without a record; next hands out the reply's records.
class CZdMsgGetPcGlobal : public CZdMsgGetBase {
 public:
  CZdMsgGetPcGlobal(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcStatus : public CZdMsgGetBase {
 public:
  CZdMsgGetPcStatus(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcTrends : public CZdMsgGetBase {
 public:
  CZdMsgGetPcTrends(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcReboots : public CZdMsgGetBase {
 public:
  CZdMsgGetPcReboots(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetNetTrends : public CZdMsgGetBase {
 public:
  CZdMsgGetNetTrends(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcEnv : public CZdMsgGetBase {
 public:
  CZdMsgGetPcEnv(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcProcesses : public CZdMsgGetBase {
 public:
  CZdMsgGetPcProcesses(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcDisks : public CZdMsgGetBase {
 public:
  CZdMsgGetPcDisks(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
// The modules of one process: its id goes in parameter 1.
class CZdMsgGetPcModules : public CZdMsgGetBase {
 public:
  CZdMsgGetPcModules(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn = nullptr);
  short modifyMsg(CZdCommsMsg *msg) override;

 private:
  ULONG m_ulProcessId;
};

// Replies, each from a collector snapshot of its own.
class CZdMsgSendPcGlobal : public CZdMsgSendBase {
 public:
  CZdMsgSendPcGlobal(CZdComms *comms, const tagZDNODEID *asker, void *conn);
  short process() override;
};
class CZdMsgSendPcStatus : public CZdMsgSendBase {
 public:
  CZdMsgSendPcStatus(CZdComms *comms, const tagZDNODEID *asker, void *conn);
  short process() override;
  // Days of an up time: whole days, plus one for a remainder.
  static LONG daysActive(LONG seconds);
};
// The samples and the boot history of the node's trend store (null: none).
class CZdMsgSendPcTrends : public CZdMsgSendBase {
 public:
  CZdMsgSendPcTrends(CZdComms *comms, const tagZDNODEID *asker, CPcTrends *trends, void *conn);
  short process() override;

 private:
  CPcTrends *m_pTrends;
};
class CZdMsgSendPcReboots : public CZdMsgSendBase {
 public:
  CZdMsgSendPcReboots(CZdComms *comms, const tagZDNODEID *asker, CPcTrends *trends, void *conn);
  short process() override;

 private:
  CPcTrends *m_pTrends;
};
class CZdMsgSendPcEnv : public CZdMsgSendBase {
 public:
  CZdMsgSendPcEnv(CZdComms *comms, const tagZDNODEID *asker, void *conn);
  short process() override;
};
class CZdMsgSendPcProcesses : public CZdMsgSendBase {
 public:
  CZdMsgSendPcProcesses(CZdComms *comms, const tagZDNODEID *asker, void *conn);
  short process() override;
};
class CZdMsgSendPcModules : public CZdMsgSendBase {
 public:
  CZdMsgSendPcModules(CZdComms *comms, const tagZDNODEID *asker, ULONG processId, void *conn);
  short process() override;

 private:
  ULONG m_ulProcessId;
};
class CZdMsgSendPcDisks : public CZdMsgSendBase {
 public:
  CZdMsgSendPcDisks(CZdComms *comms, const tagZDNODEID *asker, void *conn);
  short process() override;
  // Less than 10 % free, or no size at all.
  static SHORT isLow(ULONG megabytes, ULONG used);
};

// A file search on the node: run returns the acknowledgement's result (0
// when the search started); the results come later to the asker's listen
// port as replies with the request's message id (give it a fresh one), in
// batches, and a header-only reply ends them.
class CZdMsgGetPcFileFind : public CZdMsgGetBase {
 public:
  CZdMsgGetPcFileFind(CZdComms *comms, const tagZDNODEID *dest, const tagZDPCFILEFIND *request, void *conn = nullptr);
  short modifyMsg(CZdCommsMsg *msg) override;

 private:
  tagZDPCFILEFIND m_Record;
};
// Stops the search of that message id (answered with an acknowledgement).
class CZdMsgCancelPcFileFind : public CZdMsgGetBase {
 public:
  CZdMsgCancelPcFileFind(CZdComms *comms, const tagZDNODEID *dest, USHORT msgId, void *conn = nullptr);
};

// The search on its worker thread: batches of results at least 8 seconds
// apart, each on a connection of its own, then the end marker; takes a
// cancel from the asker while it runs.
class CZdMsgSendPcFileFind : public CZdMsgSendBase, public CZdMsgIO {
 public:
  CZdMsgSendPcFileFind(CZdComms *comms, const tagZDNODEID *asker, const tagZDPCFILEFIND *request, USHORT msgId);
  short process() override;
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  // Sends the results found since the last batch; 1 stops the search.
  int sendBatch(CPcFileFinds &results);
  int cancelled() const { return m_fCancel != 0; }
  // Seconds between two batches.
  static LONG m_lBatchSeconds;

 private:
  tagZDPCFILEFIND m_Request;
  volatile LONG m_fCancel;
  int m_nSent;
};
// Starts the search on a worker thread with its own endpoint copy and
// acknowledges the request (-24 when the worker could not start).
short zdStartFileFind(CZdComms *comms, void *&connection, PZDMSGHDR hdr);

// One node's trend samples, oldest first, and the samples of every node.
class CZdNetTrends : public CPcTrendDatas {};
class CZdNetTrendsList : public CZdOwningList<CZdNetTrends> {};
// The trend file of every node file of the Client Data Path, read while the
// sampler is paused; a file is opened at most 6 times, 330 ms apart, then
// that node is skipped.  A new list (the caller deletes it).
CZdNetTrendsList *zdNetTrends(CPcFileNet *net);

// One record summing the trend files of every node of the Client Data Path.
class CZdMsgSendNetTrends : public CZdMsgSendBase {
 public:
  CZdMsgSendNetTrends(CZdComms *comms, const tagZDNODEID *asker, CPcFileNet *net, void *conn);
  short process() override;
  // The summary of the nodes' samples.
  static tagZDNETTRENDS summary(CZdNetTrendsList &lists);

 private:
  CPcFileNet *m_pNet;
};

// A file of the node, piece by piece: every chunk carries one piece as its
// record.  next hands out nothing (-24); the caller writes each chunk's
// record out in order and checks each chunk's result (0, or 7 with the C
// run-time error number in parameter 1).
class CZdMsgGetFileView : public CZdMsgGetBase {
 public:
  CZdMsgGetFileView(CZdComms *comms, const tagZDNODEID *dest, const char *path, void *conn = nullptr);
  short modifyMsg(CZdCommsMsg *msg) override;
  short next(void *buffer, int count) override { return ZD_ERR_UNKNOWN; }
  // The first non-zero result of the reply's chunks (0 when none), with its parameter 1.
  short chunkResult(ULONG *param1 = nullptr);

 private:
  tagZDFILEVIEW m_Record;
};

// Reads the file one piece ahead and sends each piece as soon as it is read,
// so the last chunk is known when it goes out; never holds the whole file.
class CZdMsgSendFileView : public CZdMsgSendBase {
 public:
  CZdMsgSendFileView(CZdComms *comms, const tagZDNODEID *asker, const char *path, void *conn);
  virtual ~CZdMsgSendFileView();
  short process() override;
  // Files above this size are refused (7, EFBIG).
  static ULONGLONG m_ullMaxBytes;

 private:
  short sendChunk(const BYTE *piece, ULONG length, USHORT sequence, short result, ULONG param1);
  char *m_pszPath;
};

// The PC data requests of a node's handler: a reply is built and sent for
// the request (ZD_ERR_PROCESSED); anything else is not taken (0).
// trends: the node's trend store (null when it has none).
// net: its node file manager (null when it has none).
short zdPcDataRequest(CZdComms *comms, void *&connection, PZDMSGHDR hdr, CPcTrends *trends = nullptr,
                      CPcFileNet *net = nullptr);
