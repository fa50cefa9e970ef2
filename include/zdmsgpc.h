// PC data messages: the records with which a console reads one PC's data,
// searches its files and views a file, and the request classes that ask for
// them; the file view's reply, which every endpoint answers.
#pragma once
#include <windows.h>

#include <cstddef>

#include "zdmsg.h"
#include "zdmsgnode.h"
#include "zdwire.h"

// One piece of a viewed file: a whole chunk's room for its record.
#define ZD_FILEVIEW_PIECE 63792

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
  char type[256];    // adapter type
  char driver[256];
  char driverVersion[80];
  ULONG subnetMask;  // of the answering endpoint's identity
  BYTE reserved3[4];
} ZDPCGLOBAL, *PZDPCGLOBAL;

typedef struct tagZDPCENV {
  ULONG size;  // 1288
  ULONG version;
  char name[256];
  char value[1024];
} ZDPCENV, *PZDPCENV;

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
  char swapFilePath[2048];  // lower case
  ULONG mbFree[16];         // free MB of each local drive named in swapFilePath
  ULONG sockets;
  SHORT DNSEnabled;
  SHORT WINSEnabled;
  double bytesRcvd;
  double bytesSent;
} ZDPCSTATUS, *PZDPCSTATUS;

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
  ULONG sizeMB;
  ULONG usedMB;
  char userLogin[256];
  char uncPath[256];
} ZDPCDISK, *PZDPCDISK;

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

// The file search's request and its result records share one layout.
typedef struct tagZDPCFILEFIND {
  ULONG size;  // 560
  ULONG version;
  union {
    struct {
      char drives[32];  // empty, or containing '0', for none
      char folder[256];
      char fileSpecs[256];  // separated by ';', ',' or a tab
    } request;
    struct {
      char path[256];
      char name[256];
      char fileVersion[24];
      LONG date;
      LONG fileSize;
    } result;
  };
  SHORT includeNetwork;  // result: isPath
  SHORT includeCdrom;
  SHORT searchPath;
  BYTE reserved2[2];
} ZDPCFILEFIND, *PZDPCFILEFIND;

typedef struct tagZDFILEVIEW {
  ULONG size;  // 264
  ULONG version;
  char path[256];
} ZDFILEVIEW, *PZDFILEVIEW;
#pragma pack(pop)

static_assert(sizeof(tagZDPCGLOBAL) == 1296);
static_assert(offsetof(tagZDPCGLOBAL, osVersion) == 8 && offsetof(tagZDPCGLOBAL, processor) == 24 &&
              offsetof(tagZDPCGLOBAL, processorLevel) == 28 && offsetof(tagZDPCGLOBAL, processorMhz) == 32 &&
              offsetof(tagZDPCGLOBAL, hasCdrom) == 96 && offsetof(tagZDPCGLOBAL, cdromID) == 98 &&
              offsetof(tagZDPCGLOBAL, tcpipVendor) == 104 && offsetof(tagZDPCGLOBAL, tcpipPath) == 360 &&
              offsetof(tagZDPCGLOBAL, tcpipVersion) == 616 && offsetof(tagZDPCGLOBAL, type) == 696 &&
              offsetof(tagZDPCGLOBAL, driver) == 952 && offsetof(tagZDPCGLOBAL, driverVersion) == 1208 &&
              offsetof(tagZDPCGLOBAL, subnetMask) == 1288);
static_assert(sizeof(tagZDPCENV) == 1288 && offsetof(tagZDPCENV, name) == 8 && offsetof(tagZDPCENV, value) == 264);
static_assert(sizeof(tagZDPCSTATUS) == 2200);
static_assert(offsetof(tagZDPCSTATUS, tmStarted) == 8 && offsetof(tagZDPCSTATUS, daysActive) == 16 &&
              offsetof(tagZDPCSTATUS, lowDisk) == 24 && offsetof(tagZDPCSTATUS, cpuUsage) == 28 &&
              offsetof(tagZDPCSTATUS, memoryLoad) == 32 && offsetof(tagZDPCSTATUS, totalPhys) == 36 &&
              offsetof(tagZDPCSTATUS, availPageFile) == 56 && offsetof(tagZDPCSTATUS, pageFileDrive) == 60 &&
              offsetof(tagZDPCSTATUS, swapFileType) == 61 && offsetof(tagZDPCSTATUS, swapFilePath) == 64 &&
              offsetof(tagZDPCSTATUS, mbFree) == 2112 && offsetof(tagZDPCSTATUS, sockets) == 2176 &&
              offsetof(tagZDPCSTATUS, DNSEnabled) == 2180 && offsetof(tagZDPCSTATUS, WINSEnabled) == 2182 &&
              offsetof(tagZDPCSTATUS, bytesRcvd) == 2184 && offsetof(tagZDPCSTATUS, bytesSent) == 2192);
static_assert(sizeof(tagZDPCPROCESS) == 568);
static_assert(offsetof(tagZDPCPROCESS, path) == 8 && offsetof(tagZDPCPROCESS, fileName) == 264 &&
              offsetof(tagZDPCPROCESS, fileVersion) == 520 && offsetof(tagZDPCPROCESS, date) == 544 &&
              offsetof(tagZDPCPROCESS, fileSize) == 548 && offsetof(tagZDPCPROCESS, pid) == 552 &&
              offsetof(tagZDPCPROCESS, timeStarted) == 556 && offsetof(tagZDPCPROCESS, priority) == 560);
static_assert(sizeof(tagZDPCMODULE) == 560 && offsetof(tagZDPCMODULE, fileVersion) == 520 &&
              offsetof(tagZDPCMODULE, pid) == 552 && offsetof(tagZDPCMODULE, mid) == 556);
static_assert(sizeof(tagZDPCDISK) == 536);
static_assert(offsetof(tagZDPCDISK, id) == 8 && offsetof(tagZDPCDISK, isLocal) == 10 &&
              offsetof(tagZDPCDISK, isLow) == 12 && offsetof(tagZDPCDISK, sizeMB) == 16 &&
              offsetof(tagZDPCDISK, usedMB) == 20 && offsetof(tagZDPCDISK, userLogin) == 24 &&
              offsetof(tagZDPCDISK, uncPath) == 280);
static_assert(sizeof(tagZDPCTREND) == 40 && offsetof(tagZDPCTREND, cpuUsage) == 16 &&
              offsetof(tagZDPCTREND, bytesRcvd) == 24 && offsetof(tagZDPCTREND, bytesSent) == 32);
static_assert(sizeof(tagZDPCREBOOT) == 16 && offsetof(tagZDPCREBOOT, endTime) == 12);
static_assert(sizeof(tagZDNETTRENDS) == 56);
static_assert(offsetof(tagZDNETTRENDS, start) == 8 && offsetof(tagZDNETTRENDS, stop) == 12 &&
              offsetof(tagZDNETTRENDS, nodes) == 16 && offsetof(tagZDNETTRENDS, cpuUsage) == 18 &&
              offsetof(tagZDNETTRENDS, bytesRcvdTotal) == 24 && offsetof(tagZDNETTRENDS, bytesSentTotal) == 32 &&
              offsetof(tagZDNETTRENDS, bytesRcvdMean) == 40 && offsetof(tagZDNETTRENDS, bytesSentMean) == 48);
static_assert(sizeof(tagZDPCFILEFIND) == 560);
static_assert(offsetof(tagZDPCFILEFIND, request.drives) == 8 && offsetof(tagZDPCFILEFIND, request.folder) == 40 &&
              offsetof(tagZDPCFILEFIND, request.fileSpecs) == 296 && offsetof(tagZDPCFILEFIND, result.path) == 8 &&
              offsetof(tagZDPCFILEFIND, result.name) == 264 && offsetof(tagZDPCFILEFIND, result.fileVersion) == 520 &&
              offsetof(tagZDPCFILEFIND, result.date) == 544 && offsetof(tagZDPCFILEFIND, result.fileSize) == 548 &&
              offsetof(tagZDPCFILEFIND, includeNetwork) == 552 && offsetof(tagZDPCFILEFIND, includeCdrom) == 554 &&
              offsetof(tagZDPCFILEFIND, searchPath) == 556);
static_assert(sizeof(tagZDFILEVIEW) == 264 && offsetof(tagZDFILEVIEW, path) == 8);

// ---- requests

// A PC data request without a record; next hands out the reply's records.
class CZdMsgGetPcData : public CZdMsgGetBase {
 public:
  CZdMsgGetPcData(CZdComms *comms, const tagZDNODEID *dest, ULONG recSize, unsigned char dataType, void *conn)
      : CZdMsgGetBase(comms, conn, dest, recSize, dataType, nullptr) {}
};

#define ZD_PC_DATA_REQUEST(NAME, RECORD, TYPE)                                   \
  class NAME : public CZdMsgGetPcData {                                          \
   public:                                                                       \
    NAME(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr)         \
        : CZdMsgGetPcData(comms, dest, sizeof(RECORD), TYPE, conn) {}            \
  };
ZD_PC_DATA_REQUEST(CZdMsgGetPcGlobal, tagZDPCGLOBAL, ZD_DT_PCGLOBAL)
ZD_PC_DATA_REQUEST(CZdMsgGetPcEnv, tagZDPCENV, ZD_DT_PCENV)
ZD_PC_DATA_REQUEST(CZdMsgGetPcStatus, tagZDPCSTATUS, ZD_DT_PCSTATUS)
ZD_PC_DATA_REQUEST(CZdMsgGetPcProcesses, tagZDPCPROCESS, ZD_DT_PCPROCESSES)
ZD_PC_DATA_REQUEST(CZdMsgGetPcDisks, tagZDPCDISK, ZD_DT_PCDISKS)
ZD_PC_DATA_REQUEST(CZdMsgGetPcTrends, tagZDPCTREND, ZD_DT_PCTRENDS)
ZD_PC_DATA_REQUEST(CZdMsgGetPcReboots, tagZDPCREBOOT, ZD_DT_PCREBOOTS)
ZD_PC_DATA_REQUEST(CZdMsgGetNetTrends, tagZDNETTRENDS, ZD_DT_NETTRENDS)
#undef ZD_PC_DATA_REQUEST

// The modules of one process; the process id goes in parameter 1.
class CZdMsgGetPcModules : public CZdMsgGetPcData {
 public:
  CZdMsgGetPcModules(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn = nullptr);
  short modifyMsg(CZdCommsMsg *msg) override;

 private:
  ULONG m_ulProcessId;
};

// Starts a file search on the PC: run returns the acknowledgement's result
// (0 when the search started); the results come later on the asker's
// listen port, in messages with this request's message id (give it a fresh
// one first), the last one header-only.
class CZdMsgGetPcFileFind : public CZdMsgGetRecord {
 public:
  CZdMsgGetPcFileFind(CZdComms *comms, const tagZDNODEID *dest, const tagZDPCFILEFIND *request, void *conn = nullptr);
};

// Asks for a file's contents: the reply chunks stay in msgs, each carrying
// one piece of the file (record size bytes behind its header), in order.
// next always returns -24.
class CZdMsgGetFileView : public CZdMsgGetRecord {
 public:
  CZdMsgGetFileView(CZdComms *comms, const tagZDNODEID *dest, const char *path, void *conn = nullptr);
  short next(void *buffer, int count) override;
  // The first failing chunk's result (7) and its error number (parameter
  // 1), else 0: every chunk is checked, since a read error after the first
  // piece ends the stream with a failing chunk.
  short result(ULONG *error) const;
};

// ---- the file view's reply

// Sends the file piece by piece: one piece is read ahead, so the last
// chunk is known and carries 0xFFFF, and the file is never held whole.
// An empty file is one header-only chunk with result 0; a file that cannot
// be opened or read first, or is larger than m_ullMaxBytes, one header-only
// chunk with result 7 and the C run-time error number in parameter 1
// (EFBIG for the size); a read error after the first piece ends the stream
// with a header-only chunk carrying 7 and the error number.
class CZdMsgSendFileView : public CZdMsgSendBase {
 public:
  CZdMsgSendFileView(CZdComms *comms, const tagZDNODEID *asker, const tagZDFILEVIEW *request, void *conn);
  short process() override;

  // Largest file sent (ZD_MAX_FILEVIEW_BYTES unless changed).
  static ULONGLONG m_ullMaxBytes;

 protected:
  char m_szPath[257];
};
