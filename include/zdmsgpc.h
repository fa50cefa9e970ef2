// PC data messages: the records a console reads from one PC (environment,
// processes, modules, drives), their request classes and the replies the
// PC's node builds from its collectors.
#pragma once
#include <windows.h>

#include <cstddef>

#include "zdmsg.h"
#include "zdmsgnode.h"

#pragma pack(push, 1)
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

// The PC data requests of a node's handler: a reply is built and sent for
// the request (ZD_ERR_PROCESSED); anything else is not taken (0).
short zdPcDataRequest(CZdComms *comms, void *&connection, PZDMSGHDR hdr);
