// Message objects: the exchange, the cutting of records into chunks and
// their hand-out, and the recognition of answers that come later.
#include "zdmsg.h"

#include <atomic>
#include <cstring>
#include <new>

#include "zdnode.h"

#define MSGTRACE(level, ...) \
  do {                       \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

// ---- CZdMsgBase ----

CZdMsgBase::CZdMsgBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize, CZdMsgSwapper *swapper)
    : m_pComms(comms),
      m_pConn(conn),
      m_ulRecSize(recSize),
      m_pSwapper(swapper),
      m_usMsgID(0),
      m_fStartedConn(0),
      m_usRow(0),
      m_pHeaderOnly(nullptr) {
  if (dest)
    m_Dest = *dest;
  else
    memset(&m_Dest, 0, sizeof m_Dest);
}

CZdMsgBase::~CZdMsgBase() {
  delete m_pSwapper;
  m_Msgs.destroyAll();
}

short CZdMsgBase::newMsg(CZdCommsMsg *) { return 0; }

short CZdMsgBase::add(const void *record, ULONG length) {
  int chunks = m_Msgs.count();
  if (!record && chunks > 0) return 0;
  ULONG len = length == ZD_MSG_RECSIZE ? m_ulRecSize : (record ? length : 0);
  if (record && len > ZD_MSG_MAX_RECORD) return ZD_ERR_INVALID_ARGS;
  bool variable = m_ulRecSize == ZD_MSG_VARSIZE;

  CZdCommsMsg *last = chunks ? m_Msgs[chunks - 1] : nullptr;
  if (!last || last == m_pHeaderOnly || len + last->msgHdr()->totalSize > ZD_MAX_CHUNK_SIZE) {
    PZDMSGHDR h = zdAllocChunk(record ? ZD_MAX_CHUNK_SIZE : ZD_MSG_HDR_SIZE);
    CZdCommsMsg *msg = h ? new (std::nothrow) CZdCommsMsg(h) : nullptr;
    if (!msg) {
      zdFreeChunk(h);
      return ZD_ERR_MEMORY;
    }
    h->totalSize = ZD_MSG_HDR_SIZE;
    h->recordSize = variable ? 0 : USHORT(m_ulRecSize);
    h->msgId = m_usMsgID;
    h->recipient = m_Dest;
    USHORT previous = last ? last->msgHdr()->sequence : 0;
    if (last) {
      h->sequence = ZD_SEQ_LAST;
      last->msgHdr()->sequence = USHORT(chunks);
    }
    short rc = newMsg(msg);
    if (rc == 0 && !m_Msgs.add(msg)) rc = ZD_ERR_MEMORY;
    if (rc != 0) {
      if (last) last->msgHdr()->sequence = previous;
      delete msg;
      return rc;
    }
    if (!record) m_pHeaderOnly = msg;
    last = msg;
  }
  if (!record) return 0;

  PZDMSGHDR h = last->msgHdr();
  BYTE *copy = reinterpret_cast<BYTE *>(h) + h->totalSize;
  if (len) memcpy(copy, record, len);
  if (m_pSwapper) {
    short rc = m_pSwapper->swap(copy);
    if (rc != 0) return rc;
  }
  h->recordCount = variable ? 1 : USHORT(h->recordCount + 1);
  h->totalSize = USHORT(h->totalSize + len);
  if (variable) h->recordSize = USHORT(h->totalSize - ZD_MSG_HDR_SIZE);
  return 0;
}

namespace {
// Records of a chunk that lie wholly inside it, whatever its header claims.
USHORT usableRecords(PZDMSGHDR h) {
  if (!h || h->totalSize < ZD_MSG_HDR_SIZE) return 0;
  if (h->recordSize == 0) return h->recordCount;
  unsigned fit = unsigned(h->totalSize - ZD_MSG_HDR_SIZE) / h->recordSize;
  return USHORT(h->recordCount < fit ? h->recordCount : fit);
}
}  // namespace

short CZdMsgBase::next(void *buffer, int count) {
  if (m_Msgs.count() == 0) return ZD_ERR_NO_DATA;
  PZDMSGHDR h = m_Msgs[0]->msgHdr();
  USHORT usable = usableRecords(h);
  if (usable <= m_usRow) {
    if (usable < h->recordCount)
      MSGTRACE(ZD_TRACE_EVENT, "Dropped %hu records beyond the end of a chunk", USHORT(h->recordCount - usable));
    if (m_Msgs[0] == m_pHeaderOnly) m_pHeaderOnly = nullptr;
    m_Msgs.destroy();
    m_usRow = 0;
    return ZD_ERR_NO_DATA;
  }
  if (!buffer || count <= 0) return ZD_ERR_INVALID_ARGS;
  bool variable = m_ulRecSize == ZD_MSG_VARSIZE;
  BYTE *out = static_cast<BYTE *>(buffer);
  for (int i = 0; i < count; ++i) {
    h = m_Msgs[0]->msgHdr();
    usable = usableRecords(h);
    ULONG stride = h->recordSize;
    const BYTE *src = reinterpret_cast<const BYTE *>(h) + ZD_MSG_HDR_SIZE + stride * m_usRow;
    ULONG copied;
    if (variable) {
      // The caller's buffer holds one chunk's payload of this side's size.
      if (stride > ZD_MSG_MAX_RECORD) {
        MSGTRACE(ZD_TRACE_ERROR, "Refused a record of %lu bytes (at most %d)", (unsigned long)stride,
                 ZD_MSG_MAX_RECORD);
        m_usRow = 0;
        if (m_Msgs[0] == m_pHeaderOnly) m_pHeaderOnly = nullptr;
        m_Msgs.destroy();
        return ZD_ERR_INVALID_ARGS;
      }
      memcpy(out, src, stride);
      copied = stride;
    } else {
      if (stride != m_ulRecSize)
        MSGTRACE(ZD_TRACE_EVENT, "Msg/Data: %d/%d; %hu bytes req, %hu bytes avail", h->msgType, h->dataType,
                 USHORT(m_ulRecSize), USHORT(stride));
      if (stride < m_ulRecSize) {
        memset(out, 0, m_ulRecSize);
        memcpy(out, src, stride);
      } else {
        memcpy(out, src, m_ulRecSize);
      }
      copied = m_ulRecSize;
    }
    if (m_pSwapper) {
      short rc = m_pSwapper->swap(out);
      if (rc != 0) return rc;
    }
    ++m_usRow;
    out += copied;
    if (m_usRow >= usable) {
      if (usable < h->recordCount)
        MSGTRACE(ZD_TRACE_EVENT, "Dropped %hu records beyond the end of a chunk", USHORT(h->recordCount - usable));
      m_usRow = 0;
      if (m_Msgs[0] == m_pHeaderOnly) m_pHeaderOnly = nullptr;
      m_Msgs.destroy();
      if (i + 1 < count) {
        // Chunks without records hold nothing to hand out.
        while (m_Msgs.count() > 0 && usableRecords(m_Msgs[0]->msgHdr()) == 0) m_Msgs.destroy();
        if (m_Msgs.count() == 0) return ZD_ERR_NO_DATA;
      }
    }
  }
  return 0;
}

short CZdMsgBase::run() {
  short rc = pre();
  if (rc != 0) return rc;
  rc = process();
  short after = post();
  return rc != 0 ? rc : after;
}

short CZdMsgBase::pre() { return startConn(); }

short CZdMsgBase::startConn() {
  if (m_pConn) return 0;
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  MSGTRACE(ZD_TRACE_MESSAGE, "Starting connection for message handler");
  short rc = m_pComms->beginConn(&m_pConn, &m_Dest);
  if (rc == 0) m_fStartedConn = 1;
  MSGTRACE(ZD_TRACE_MESSAGE, "Start connection = %d", rc == 0 ? 1 : 0);
  return rc;
}

short CZdMsgBase::post() {
  if (!m_fStartedConn) return 0;
  MSGTRACE(ZD_TRACE_MESSAGE, "Ending connection for message handler");
  short rc = m_pComms->endConn(&m_pConn);
  m_fStartedConn = 0;
  MSGTRACE(ZD_TRACE_MESSAGE, "endConn result = %hd", rc);
  return rc;
}

// ---- CZdMsgGetSendBase ----

CZdMsgGetSendBase::CZdMsgGetSendBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize,
                                     unsigned char msgType, unsigned char dataType, CZdMsgSwapper *swapper)
    : CZdMsgBase(comms, conn, dest, recSize, swapper), m_ucMsgType(msgType), m_ucDataType(dataType) {}

short CZdMsgGetSendBase::newMsg(CZdCommsMsg *msg) {
  msg->msgHdr()->msgType = m_ucMsgType;
  msg->msgHdr()->dataType = m_ucDataType;
  return 0;
}

// ---- CZdMsgGetBase ----

CZdMsgGetBase::CZdMsgGetBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize,
                             unsigned char dataType, CZdMsgSwapper *swapper)
    : CZdMsgGetSendBase(comms, conn, dest, recSize, ZD_MSG_REQUEST, dataType, swapper) {}

short CZdMsgGetBase::modifyMsg(CZdCommsMsg *) { return 0; }

short CZdMsgGetBase::process() {
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  ULONG room = (m_ulRecSize == ZD_MSG_VARSIZE || m_ulRecSize > ZD_MSG_MAX_RECORD) ? ZD_MSG_MAX_RECORD : m_ulRecSize;
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + room);
  CZdCommsMsg *msg = h ? new (std::nothrow) CZdCommsMsg(h) : nullptr;
  if (!msg) {
    zdFreeChunk(h);
    return ZD_ERR_MEMORY;
  }
  h->totalSize = ZD_MSG_HDR_SIZE;
  h->msgId = m_usMsgID;
  h->msgType = m_ucMsgType;
  h->dataType = m_ucDataType;
  h->replyWanted = 1;
  h->recipient = m_Dest;
  short rc = modifyMsg(msg);
  // The request's record must lie inside its chunk.
  if (rc == 0 && (h->totalSize < ZD_MSG_HDR_SIZE || h->totalSize > ZD_MSG_HDR_SIZE + room)) rc = ZD_ERR_INVALID_ARGS;
  if (rc != 0) {
    delete msg;
    return rc;
  }
  m_ucMsgType = h->msgType;
  MSGTRACE(ZD_TRACE_MESSAGE, "Sending msg type %hu (%02X); data type %hu (%02X) to %.*s, %.*s (%.*s)",
           USHORT(h->msgType), h->msgType, USHORT(h->dataType), h->dataType, int(sizeof m_Dest.userName),
           m_Dest.userName, int(sizeof m_Dest.hostName), m_Dest.hostName, int(sizeof m_Dest.domainName),
           m_Dest.domainName);
  CZdCommsMsgs request;
  if (!request.add(msg)) {
    delete msg;
    return ZD_ERR_MEMORY;
  }
  rc = m_pComms->sendMsgs(m_pConn, &request);
  request.destroyAll();
  if (rc != 0) return rc;
  rc = m_pComms->receiveMsgs(m_pConn, &m_Msgs, 0);
  if (rc != 0) return rc;
  short result = m_Msgs.count() > 0 ? m_Msgs[0]->msgHdr()->result : 0;
  MSGTRACE(ZD_TRACE_MESSAGE, "Response was %hd (%04X)", result, unsigned(USHORT(result)));
  return result;
}

// ---- CZdMsgSendBase ----

CZdMsgSendBase::CZdMsgSendBase(CZdNodeBase *node, void *conn, const tagZDNODEID *dest, ULONG recSize,
                               unsigned char dataType, CZdMsgSwapper *swapper)
    : CZdMsgGetSendBase(node ? node->comms() : nullptr, conn, dest, recSize, ZD_MSG_REPLY, dataType, swapper),
      m_pNode(node) {}

CZdMsgSendBase::CZdMsgSendBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize,
                               unsigned char dataType, CZdMsgSwapper *swapper)
    : CZdMsgGetSendBase(comms, conn, dest, recSize, ZD_MSG_REPLY, dataType, swapper), m_pNode(nullptr) {}

short CZdMsgSendBase::process() {
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  return m_pComms->sendMsgs(m_pConn, &m_Msgs);
}

// ---- answers that come later ----

USHORT zdNextMsgID() {
  static std::atomic<unsigned> counter{0};
  USHORT id;
  do {
    id = USHORT(++counter);
  } while (id == 0);
  return id;
}

bool CZdMsgAnswerMatch::matches(const CZdCommsMsgs *msgs) const {
  if (!msgs || msgs->count() == 0) return false;
  PZDMSGHDR h = (*msgs)[0]->msgHdr();
  return h && h->msgType == ZD_MSG_REPLY && h->dataType == m_ucDataType && h->msgId == m_usMsgID &&
         h->sender.ipAddress == m_ulAnswerer;
}

CZdMsgAnswerIO::CZdMsgAnswerIO(const CZdMsgAnswerMatch &match)
    : m_Match(match), m_hArrived(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  InitializeCriticalSection(&m_Lock);
}

CZdMsgAnswerIO::~CZdMsgAnswerIO() {
  if (m_hArrived) CloseHandle(m_hArrived);
  DeleteCriticalSection(&m_Lock);
}

short CZdMsgAnswerIO::notify(CZdComms *, void *&, CZdCommsMsgs *msgs) {
  if (!m_Match.matches(msgs)) return 0;
  EnterCriticalSection(&m_Lock);
  while (CZdCommsMsg *msg = msgs->remove())
    if (!m_Received.add(msg)) delete msg;
  if (m_hArrived) SetEvent(m_hArrived);
  LeaveCriticalSection(&m_Lock);
  return ZD_ERR_PROCESSED;
}

short CZdMsgAnswerIO::receive(CZdCommsMsgs *msgs, DWORD timeout) {
  if (!msgs || !m_hArrived) return ZD_ERR_INVALID_ARGS;
  WaitForSingleObject(m_hArrived, timeout);
  EnterCriticalSection(&m_Lock);
  short rc = m_Received.count() > 0 ? 0 : ZD_ERR_SELECT;
  while (CZdCommsMsg *msg = m_Received.remove())
    if (!msgs->add(msg)) delete msg;
  ResetEvent(m_hArrived);
  LeaveCriticalSection(&m_Lock);
  return rc;
}
