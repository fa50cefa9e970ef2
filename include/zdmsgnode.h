// Node, segment and command messages: the data types of the protocol, the
// records of node lists, WAN segments, Client Data Paths, program starts and
// database tests, the request classes that send them, and the chat and
// broadcast answers.
#pragma once
#include <windows.h>

#include <cstddef>

#include "zdmsg.h"
#include "zdwire.h"

// Data types.
#define ZD_DT_SHUTDOWN 1
#define ZD_DT_NODEINFO 2
#define ZD_DT_NODEINFO_ANY 3
#define ZD_DT_FILEVIEW 4
#define ZD_DT_CDP 5
#define ZD_DT_NODELIST 31
#define ZD_DT_CHAT 32
#define ZD_DT_BROADCAST 33
#define ZD_DT_EXECPROG 34
#define ZD_DT_SHUTDOWNSYS 35
#define ZD_DT_CONNECTDB 36
#define ZD_DT_REGISTRY 37
#define ZD_DT_PCGLOBAL 51
#define ZD_DT_PCENV 52
#define ZD_DT_PCSTATUS 53
#define ZD_DT_PCPROCESSES 54
#define ZD_DT_PCMODULES 55
#define ZD_DT_PCDISKS 56
#define ZD_DT_PCTRENDS 57
#define ZD_DT_PCREBOOTS 58
#define ZD_DT_PCFILEFIND 59
#define ZD_DT_PCMASTERS 60
#define ZD_DT_CDPCHANGE 61
#define ZD_DT_PCSETCDP 62
#define ZD_DT_NETTRENDS 86
#define ZD_DT_NODEVERIFY 101
#define ZD_DT_WANSEGLIST 102
#define ZD_DT_WANMASTER 103
#define ZD_DT_KILLPROCESS 116

// The version word of every fixed-size record: 1.0.
#define ZD_RECORD_VERSION 0x00010000UL

#pragma pack(push, 1)
typedef struct tagZDNODELIST {
  ULONG size;  // 1056
  ULONG version;
  char domainName[256];
  char userName[256];
  char hostName[256];
  char cdp[256];  // a Client Data Path in network form
  BYTE macAddress[6];
  USHORT port;
  ULONG ipAddress;
  SHORT isMaster;
  SHORT isActive;
  LONG osVer;
  BYTE reserved[4];
} ZDNODELIST, *PZDNODELIST;

typedef struct tagZDWANSEGLIST {
  ULONG size;  // 32
  ULONG version;
  ULONG ipAddress;  // the segment's master
  ULONG revisionNumber;
  LONG lastConnectTime;
  SHORT noCDP;
  SHORT isActive;
  USHORT port;
  BYTE macAddress[6];
} ZDWANSEGLIST, *PZDWANSEGLIST;

typedef struct tagZDWANGETMASTER {
  ULONG size;  // 484
  ULONG version;
  tagZDNODEID master;  // filled by the answering node
  ULONG ipAddress;     // the segment asked about
  BYTE macAddress[6];
  BYTE reserved[6];
} ZDWANGETMASTER, *PZDWANGETMASTER;

typedef struct tagZDCDPPATH {
  ULONG size;  // 264
  ULONG version;
  char path[256];
} ZDCDPPATH, *PZDCDPPATH;

typedef struct tagZDEXECPROG {
  ULONG size;  // 2568
  ULONG version;
  char directory[1024];
  char program[1024];
  char arguments[512];
} ZDEXECPROG, *PZDEXECPROG;

typedef struct tagZDCONNECTDB {
  ULONG size;  // 168
  ULONG version;
  char userName[40];
  char password[40];
  char dbName[40];
  char connect[40];
} ZDCONNECTDB, *PZDCONNECTDB;
#pragma pack(pop)

static_assert(sizeof(tagZDNODELIST) == 1056);
static_assert(offsetof(tagZDNODELIST, domainName) == 8 && offsetof(tagZDNODELIST, userName) == 264 &&
              offsetof(tagZDNODELIST, hostName) == 520 && offsetof(tagZDNODELIST, cdp) == 776 &&
              offsetof(tagZDNODELIST, macAddress) == 1032 && offsetof(tagZDNODELIST, port) == 1038 &&
              offsetof(tagZDNODELIST, ipAddress) == 1040 && offsetof(tagZDNODELIST, isMaster) == 1044 &&
              offsetof(tagZDNODELIST, isActive) == 1046 && offsetof(tagZDNODELIST, osVer) == 1048 &&
              offsetof(tagZDNODELIST, reserved) == 1052);
static_assert(sizeof(tagZDWANSEGLIST) == 32);
static_assert(offsetof(tagZDWANSEGLIST, ipAddress) == 8 && offsetof(tagZDWANSEGLIST, revisionNumber) == 12 &&
              offsetof(tagZDWANSEGLIST, lastConnectTime) == 16 && offsetof(tagZDWANSEGLIST, noCDP) == 20 &&
              offsetof(tagZDWANSEGLIST, isActive) == 22 && offsetof(tagZDWANSEGLIST, port) == 24 &&
              offsetof(tagZDWANSEGLIST, macAddress) == 26);
static_assert(sizeof(tagZDWANGETMASTER) == 484);
static_assert(offsetof(tagZDWANGETMASTER, master) == 8 && offsetof(tagZDWANGETMASTER, ipAddress) == 468 &&
              offsetof(tagZDWANGETMASTER, macAddress) == 472 && offsetof(tagZDWANGETMASTER, reserved) == 478);
static_assert(sizeof(tagZDCDPPATH) == 264 && offsetof(tagZDCDPPATH, path) == 8);
static_assert(sizeof(tagZDEXECPROG) == 2568);
static_assert(offsetof(tagZDEXECPROG, directory) == 8 && offsetof(tagZDEXECPROG, program) == 1032 &&
              offsetof(tagZDEXECPROG, arguments) == 2056);
static_assert(sizeof(tagZDCONNECTDB) == 168);
static_assert(offsetof(tagZDCONNECTDB, userName) == 8 && offsetof(tagZDCONNECTDB, password) == 48 &&
              offsetof(tagZDCONNECTDB, dbName) == 88 && offsetof(tagZDCONNECTDB, connect) == 128);

// Copies text into a fixed field, cut to the field with its terminating NUL
// (null is taken as empty).
void zdPutText(char *field, size_t size, const char *text);
// The text of a received fixed field, ended inside the field.
void zdFieldText(char *out, size_t outSize, const char *field, size_t fieldSize);
// The text line of a received chunk (data types 32 and 33), bounded by the
// chunk; false when the chunk carries no record.
bool zdChunkText(PZDMSGHDR chunk, char *out, size_t outSize);

// A request whose single chunk carries one fixed record (record count 1).
class CZdMsgGetRecord : public CZdMsgGetBase {
 public:
  CZdMsgGetRecord(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize, unsigned char dataType,
                  const void *record);
  virtual ~CZdMsgGetRecord();
  short modifyMsg(CZdCommsMsg *msg) override;

 protected:
  BYTE *m_pRecord;  // recSize bytes, owned
};

// Plain requests: no record; next hands out the reply's records.
class CZdMsgGetNodeList : public CZdMsgGetBase {
 public:
  CZdMsgGetNodeList(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetPcMasters : public CZdMsgGetBase {
 public:
  CZdMsgGetPcMasters(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetNodeVerify : public CZdMsgGetBase {
 public:
  CZdMsgGetNodeVerify(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetWanSegList : public CZdMsgGetBase {
 public:
  CZdMsgGetWanSegList(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgGetCDP : public CZdMsgGetBase {
 public:
  CZdMsgGetCDP(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};

// The master of an IP segment, asked of a segment master: the caller fills
// ipAddress and macAddress; run returns the lookup's result code and the
// reply record comes through next.
class CZdMsgGetWanMaster : public CZdMsgGetRecord {
 public:
  CZdMsgGetWanMaster(CZdComms *comms, const tagZDNODEID *dest, const tagZDWANGETMASTER *query, void *conn = nullptr);
};

// Chat: 0 opens a chat (request), 1 ends it (command); or one text line.
class CZdMsgGetChat : public CZdMsgGetBase {
 public:
  CZdMsgGetChat(CZdComms *comms, const tagZDNODEID *dest, int kind, void *conn = nullptr);
  CZdMsgGetChat(CZdComms *comms, const tagZDNODEID *dest, const char *text, void *conn = nullptr);
  virtual ~CZdMsgGetChat();
  short modifyMsg(CZdCommsMsg *msg) override;

 private:
  char *m_pszText;  // null for the open and end requests
};
class CZdMsgGetBroadcast : public CZdMsgGetChat {
 public:
  CZdMsgGetBroadcast(CZdComms *comms, const tagZDNODEID *dest, const char *text, void *conn = nullptr);
};

// Commands without a record: end the agent; shut the machine down.
class CZdMsgShutdown : public CZdMsgGetBase {
 public:
  CZdMsgShutdown(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};
class CZdMsgShutdownSys : public CZdMsgShutdown {
 public:
  CZdMsgShutdownSys(CZdComms *comms, const tagZDNODEID *dest, void *conn = nullptr);
};

// The identity of a node known by address and port: after a successful
// exchange the reply's sender identity is copied over the caller's.
class CZdMsgNodeinfo : public CZdMsgGetBase {
 public:
  CZdMsgNodeinfo(CZdComms *comms, tagZDNODEID *dest, void *conn = nullptr);
  short process() override;

 private:
  tagZDNODEID *m_pCaller;
};

// Starts a program on the node (null texts are empty).
class CZdMsgExecProg : public CZdMsgGetRecord {
 public:
  CZdMsgExecProg(CZdComms *comms, const tagZDNODEID *dest, const char *directory, const char *program,
                 const char *arguments, void *conn = nullptr);
};

// Tests an Oracle connection on the node; the first reply chunk's header
// then holds the result (0 or 8), parameter 1 the connection status and
// parameter 2 the Oracle error number.
class CZdMsgConnectDB : public CZdMsgGetRecord {
 public:
  CZdMsgConnectDB(CZdComms *comms, const tagZDNODEID *dest, const char *userName, const char *password,
                  const char *dbName, const char *connect, void *conn = nullptr);
};

// Ends a process on the node; the process id goes in parameter 1.
class CZdMsgKillProcess : public CZdMsgGetBase {
 public:
  CZdMsgKillProcess(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn = nullptr);
  short modifyMsg(CZdCommsMsg *msg) override;

 private:
  ULONG m_ulProcessId;
};

// The header-only answer to a chat request or text line, with a result.
class CZdMsgSendChat : public CZdMsgSendBase {
 public:
  CZdMsgSendChat(CZdComms *comms, const tagZDNODEID *asker, short result, void *conn);
  short process() override;

 protected:
  short m_sResult;
};
class CZdMsgSendBroadcast : public CZdMsgSendChat {
 public:
  CZdMsgSendBroadcast(CZdComms *comms, const tagZDNODEID *asker, short result, void *conn);
  short process() override;
};
