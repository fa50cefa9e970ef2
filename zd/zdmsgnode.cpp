// Node, segment and command messages: request classes and the chat and
// broadcast answers.
#include "zdmsgnode.h"

#include <cstring>
#include <new>

#define MSGTRACE(level, ...) \
  do {                       \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

void zdPutText(char *field, size_t size, const char *text) {
  if (!field || size == 0) return;
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) memcpy(field, text, n);
  memset(field + n, 0, size - n);
}

void zdFieldText(char *out, size_t outSize, const char *field, size_t fieldSize) {
  if (!out || outSize == 0) return;
  size_t n = field ? strnlen(field, fieldSize) : 0;
  if (n >= outSize) n = outSize - 1;
  if (n) memcpy(out, field, n);
  out[n] = 0;
}

bool zdChunkText(PZDMSGHDR chunk, char *out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = 0;
  if (!chunk || chunk->recordCount == 0 || chunk->totalSize <= ZD_MSG_HDR_SIZE) return false;
  zdFieldText(out, outSize, reinterpret_cast<const char *>(chunk) + ZD_MSG_HDR_SIZE,
              size_t(chunk->totalSize - ZD_MSG_HDR_SIZE));
  return true;
}

namespace {
// A fixed record with its size and version words.
template <class R>
R stamped() {
  R r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  return r;
}
}  // namespace

// ---- requests with one record ----

CZdMsgGetRecord::CZdMsgGetRecord(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize,
                                 unsigned char dataType, const void *record)
    : CZdMsgGetBase(comms, conn, dest, recSize, dataType, nullptr), m_pRecord(new (std::nothrow) BYTE[recSize]) {
  if (m_pRecord) {
    if (record)
      memcpy(m_pRecord, record, recSize);
    else
      memset(m_pRecord, 0, recSize);
  }
}

CZdMsgGetRecord::~CZdMsgGetRecord() {
  if (m_pRecord) memset(m_pRecord, 0, m_ulRecSize);  // a password may be in it
  delete[] m_pRecord;
}

short CZdMsgGetRecord::modifyMsg(CZdCommsMsg *msg) {
  if (!m_pRecord) return ZD_ERR_MEMORY;
  PZDMSGHDR h = msg->msgHdr();
  h->recordCount = 1;
  memcpy(reinterpret_cast<BYTE *>(h) + h->totalSize, m_pRecord, m_ulRecSize);
  h->totalSize = USHORT(h->totalSize + m_ulRecSize);
  return 0;
}

// ---- plain requests ----

CZdMsgGetNodeList::CZdMsgGetNodeList(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDNODELIST), ZD_DT_NODELIST, nullptr) {}
CZdMsgGetPcMasters::CZdMsgGetPcMasters(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDNODELIST), ZD_DT_PCMASTERS, nullptr) {}
CZdMsgGetNodeVerify::CZdMsgGetNodeVerify(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDNODELIST), ZD_DT_NODEVERIFY, nullptr) {}
CZdMsgGetWanSegList::CZdMsgGetWanSegList(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDWANSEGLIST), ZD_DT_WANSEGLIST, nullptr) {}
CZdMsgGetCDP::CZdMsgGetCDP(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDCDPPATH), ZD_DT_CDP, nullptr) {}

// ---- segment master ----

CZdMsgGetWanMaster::CZdMsgGetWanMaster(CZdComms *comms, const tagZDNODEID *dest, const tagZDWANGETMASTER *query,
                                       void *conn)
    : CZdMsgGetRecord(comms, conn, dest, sizeof(tagZDWANGETMASTER), ZD_DT_WANMASTER, query) {
  if (m_pRecord) {
    PZDWANGETMASTER r = reinterpret_cast<PZDWANGETMASTER>(m_pRecord);
    r->size = sizeof(tagZDWANGETMASTER);
    r->version = ZD_RECORD_VERSION;
  }
}

// ---- chat and broadcast ----

CZdMsgGetChat::CZdMsgGetChat(CZdComms *comms, const tagZDNODEID *dest, int kind, void *conn)
    : CZdMsgGetBase(comms, conn, dest, ZD_MSG_VARSIZE, ZD_DT_CHAT, nullptr), m_pszText(nullptr) {
  m_ucMsgType = kind == 1 ? ZD_MSG_COMMAND : ZD_MSG_REQUEST;
}

CZdMsgGetChat::CZdMsgGetChat(CZdComms *comms, const tagZDNODEID *dest, const char *text, void *conn)
    : CZdMsgGetBase(comms, conn, dest, ZD_MSG_VARSIZE, ZD_DT_CHAT, nullptr), m_pszText(nullptr) {
  m_ucMsgType = ZD_MSG_DATA;
  // A line and its NUL fit one chunk.
  size_t n = text ? strnlen(text, ZD_MSG_MAX_RECORD - 1) : 0;
  m_pszText = new (std::nothrow) char[n + 1];
  if (m_pszText) {
    if (n) memcpy(m_pszText, text, n);
    m_pszText[n] = 0;
  }
}

CZdMsgGetChat::~CZdMsgGetChat() { delete[] m_pszText; }

short CZdMsgGetChat::modifyMsg(CZdCommsMsg *msg) {
  PZDMSGHDR h = msg->msgHdr();
  h->recordCount = 1;
  if (m_ucMsgType != ZD_MSG_DATA) return 0;  // open and end carry no bytes
  if (!m_pszText) return ZD_ERR_MEMORY;
  USHORT n = USHORT(strlen(m_pszText) + 1);
  memcpy(reinterpret_cast<BYTE *>(h) + h->totalSize, m_pszText, n);
  h->totalSize = USHORT(h->totalSize + n);
  h->recordSize = n;
  return 0;
}

CZdMsgGetBroadcast::CZdMsgGetBroadcast(CZdComms *comms, const tagZDNODEID *dest, const char *text, void *conn)
    : CZdMsgGetChat(comms, dest, text, conn) {
  m_ucDataType = ZD_DT_BROADCAST;
}

// ---- commands ----

CZdMsgShutdown::CZdMsgShutdown(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, 0, ZD_DT_SHUTDOWN, nullptr) {
  m_ucMsgType = ZD_MSG_COMMAND;
}

CZdMsgShutdownSys::CZdMsgShutdownSys(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgShutdown(comms, dest, conn) {
  m_ucDataType = ZD_DT_SHUTDOWNSYS;
}

CZdMsgNodeinfo::CZdMsgNodeinfo(CZdComms *comms, tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, 0, ZD_DT_NODEINFO, nullptr), m_pCaller(dest) {}

short CZdMsgNodeinfo::process() {
  short rc = CZdMsgGetBase::process();
  if (rc == 0 && m_pCaller && m_Msgs.count() > 0) *m_pCaller = m_Msgs[0]->msgHdr()->sender;
  return rc;
}

CZdMsgExecProg::CZdMsgExecProg(CZdComms *comms, const tagZDNODEID *dest, const char *directory, const char *program,
                               const char *arguments, void *conn)
    : CZdMsgGetRecord(comms, conn, dest, sizeof(tagZDEXECPROG), ZD_DT_EXECPROG, nullptr) {
  m_ucMsgType = ZD_MSG_COMMAND;
  if (m_pRecord) {
    tagZDEXECPROG r = stamped<tagZDEXECPROG>();
    zdPutText(r.directory, sizeof r.directory, directory);
    zdPutText(r.program, sizeof r.program, program);
    zdPutText(r.arguments, sizeof r.arguments, arguments);
    memcpy(m_pRecord, &r, sizeof r);
  }
}

CZdMsgConnectDB::CZdMsgConnectDB(CZdComms *comms, const tagZDNODEID *dest, const char *userName,
                                 const char *password, const char *dbName, const char *connect, void *conn)
    : CZdMsgGetRecord(comms, conn, dest, sizeof(tagZDCONNECTDB), ZD_DT_CONNECTDB, nullptr) {
  m_ucMsgType = ZD_MSG_COMMAND;
  if (m_pRecord) {
    tagZDCONNECTDB r = stamped<tagZDCONNECTDB>();
    zdPutText(r.userName, sizeof r.userName, userName);
    zdPutText(r.password, sizeof r.password, password);
    zdPutText(r.dbName, sizeof r.dbName, dbName);
    zdPutText(r.connect, sizeof r.connect, connect);
    memcpy(m_pRecord, &r, sizeof r);
    memset(&r, 0, sizeof r);
  }
}

CZdMsgKillProcess::CZdMsgKillProcess(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn)
    : CZdMsgGetBase(comms, conn, dest, 0, ZD_DT_KILLPROCESS, nullptr), m_ulProcessId(processId) {
  m_ucMsgType = ZD_MSG_COMMAND;
}

short CZdMsgKillProcess::modifyMsg(CZdCommsMsg *msg) {
  msg->msgHdr()->param1 = m_ulProcessId;
  return 0;
}

// ---- chat and broadcast answers ----

CZdMsgSendChat::CZdMsgSendChat(CZdComms *comms, const tagZDNODEID *asker, short result, void *conn)
    : CZdMsgSendBase(comms, conn, asker, 0, ZD_DT_CHAT, nullptr), m_sResult(result) {}

short CZdMsgSendChat::process() {
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE);
  CZdCommsMsg *msg = h ? new (std::nothrow) CZdCommsMsg(h) : nullptr;
  if (!msg) {
    zdFreeChunk(h);
    return ZD_ERR_MEMORY;
  }
  h->totalSize = ZD_MSG_HDR_SIZE;
  h->recordSize = 0;
  h->msgId = m_usMsgID;
  h->recipient = m_Dest;
  h->result = m_sResult;
  short rc = newMsg(msg);
  if (rc == 0 && !m_Msgs.add(msg)) rc = ZD_ERR_MEMORY;
  if (rc != 0) {
    delete msg;
    return rc;
  }
  return CZdMsgSendBase::process();
}

CZdMsgSendBroadcast::CZdMsgSendBroadcast(CZdComms *comms, const tagZDNODEID *asker, short result, void *conn)
    : CZdMsgSendChat(comms, asker, result, conn) {
  m_ucDataType = ZD_DT_BROADCAST;
}

short CZdMsgSendBroadcast::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received broadcast.");
  return CZdMsgSendChat::process();
}
