// PC data requests and the file view's reply.
#include "zdmsgpc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include <share.h>

#define MSGTRACE(level, ...)                                                   \
  do {                                                                         \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

// ---- requests ----

CZdMsgGetPcModules::CZdMsgGetPcModules(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn)
    : CZdMsgGetPcData(comms, dest, sizeof(tagZDPCMODULE), ZD_DT_PCMODULES, conn), m_ulProcessId(processId) {}

short CZdMsgGetPcModules::modifyMsg(CZdCommsMsg *msg) {
  msg->msgHdr()->param1 = m_ulProcessId;
  return 0;
}

CZdMsgGetPcFileFind::CZdMsgGetPcFileFind(CZdComms *comms, const tagZDNODEID *dest, const tagZDPCFILEFIND *request,
                                         void *conn)
    : CZdMsgGetRecord(comms, conn, dest, sizeof(tagZDPCFILEFIND), ZD_DT_PCFILEFIND, request) {
  if (m_pRecord) {
    auto *r = reinterpret_cast<tagZDPCFILEFIND *>(m_pRecord);
    r->size = sizeof(tagZDPCFILEFIND);
    r->version = ZD_RECORD_VERSION;
  }
}

namespace {
tagZDFILEVIEW fileViewRecord(const char *path) {
  tagZDFILEVIEW r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  zdPutText(r.path, sizeof r.path, path);
  return r;
}
}  // namespace

CZdMsgGetFileView::CZdMsgGetFileView(CZdComms *comms, const tagZDNODEID *dest, const char *path, void *conn)
    : CZdMsgGetRecord(comms, conn, dest, sizeof(tagZDFILEVIEW), ZD_DT_FILEVIEW, nullptr) {
  if (m_pRecord) {
    tagZDFILEVIEW r = fileViewRecord(path);
    memcpy(m_pRecord, &r, sizeof r);
  }
}

short CZdMsgGetFileView::next(void *, int) { return ZD_ERR_UNKNOWN; }

short CZdMsgGetFileView::result(ULONG *error) const {
  if (error) *error = 0;
  for (int i = 0; i < m_Msgs.count(); ++i) {
    PZDMSGHDR h = m_Msgs[i]->msgHdr();
    if (h && h->result != 0) {
      if (error) *error = h->param1;
      return h->result;
    }
  }
  return 0;
}

// ---- the file view's reply ----

ULONGLONG CZdMsgSendFileView::m_ullMaxBytes = ZD_MAX_FILEVIEW_BYTES;

CZdMsgSendFileView::CZdMsgSendFileView(CZdComms *comms, const tagZDNODEID *asker, const tagZDFILEVIEW *request,
                                       void *conn)
    : CZdMsgSendBase(comms, conn, asker, ZD_MSG_VARSIZE, ZD_DT_FILEVIEW, nullptr) {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received view file request.");
  m_szPath[0] = 0;
  if (request) zdFieldText(m_szPath, sizeof m_szPath, request->path, sizeof request->path);
}

namespace {

// One chunk of the reply: its header and room for one piece.
struct Chunk {
  PZDMSGHDR hdr = nullptr;
  ~Chunk() { zdFreeChunk(hdr); }
  BYTE *piece() { return reinterpret_cast<BYTE *>(hdr) + ZD_MSG_HDR_SIZE; }
  void set(ULONG length) {
    hdr->recordCount = length ? 1 : 0;
    hdr->recordSize = USHORT(length);
    hdr->totalSize = USHORT(ZD_MSG_HDR_SIZE + length);
  }
};

// Reads up to one piece; false on a read error (errno kept in error).
bool readPiece(FILE *file, Chunk &chunk, int &error) {
  errno = 0;
  size_t n = fread(chunk.piece(), 1, ZD_FILEVIEW_PIECE, file);
  chunk.set(ULONG(n));
  if (n < ZD_FILEVIEW_PIECE && ferror(file)) {
    error = errno ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace

short CZdMsgSendFileView::process() {
  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  Chunk current, ahead;
  current.hdr = zdAllocChunk(ZD_MSG_HDR_SIZE + ZD_FILEVIEW_PIECE);
  ahead.hdr = zdAllocChunk(ZD_MSG_HDR_SIZE + ZD_FILEVIEW_PIECE);
  if (!current.hdr || !ahead.hdr) return ZD_ERR_MEMORY;
  PZDMSGHDR both[] = {current.hdr, ahead.hdr};
  for (PZDMSGHDR h : both) {
    h->msgType = m_ucMsgType;
    h->dataType = m_ucDataType;
    h->msgId = m_usMsgID;
    h->recipient = m_Dest;
  }
  current.set(0);

  int error = 0;
  FILE *file = m_szPath[0] ? _fsopen(m_szPath, "rb", _SH_DENYNO) : nullptr;
  if (!file) error = m_szPath[0] && errno ? errno : ENOENT;
  if (file) {
    // The size first: a file above the limit is refused before any read.
    if (fseek(file, 0, SEEK_END) != 0) {
      error = errno ? errno : EIO;
    } else {
      long length = ftell(file);
      if (length < 0)
        error = errno ? errno : EIO;
      else if (ULONGLONG(length) > m_ullMaxBytes)
        error = EFBIG;
      else if (fseek(file, 0, SEEK_SET) != 0)
        error = errno ? errno : EIO;
    }
    if (!error) readPiece(file, current, error);
  }
  if (error) {
    // Nothing was sent: one header-only chunk carries the failure.
    if (file) fclose(file);
    current.set(0);
    current.hdr->result = ZD_RC_FILE_ACCESS;
    current.hdr->param1 = ULONG(error);
    current.hdr->sequence = 0;
    MSGTRACE(ZD_TRACE_EVENT, "Could not read %s (%d)", m_szPath, error);
    return m_pComms->sendMsg(m_pConn, current.hdr);
  }

  USHORT sequence = 0;
  short rc = 0;
  while (rc == 0) {
    if (current.hdr->recordSize < ZD_FILEVIEW_PIECE) {
      // A short piece is the last one.
      current.hdr->sequence = sequence ? ZD_SEQ_LAST : 0;
      rc = m_pComms->sendMsg(m_pConn, current.hdr);
      break;
    }
    bool read = readPiece(file, ahead, error);
    if (read && ahead.hdr->recordSize == 0) {
      current.hdr->sequence = sequence ? ZD_SEQ_LAST : 0;
      rc = m_pComms->sendMsg(m_pConn, current.hdr);
      break;
    }
    current.hdr->sequence = ++sequence;
    rc = m_pComms->sendMsg(m_pConn, current.hdr);
    if (rc != 0) break;
    if (!read) {
      MSGTRACE(ZD_TRACE_EVENT, "Read error in %s after %hu pieces (%d)", m_szPath, sequence, error);
      ahead.set(0);
      ahead.hdr->result = ZD_RC_FILE_ACCESS;
      ahead.hdr->param1 = ULONG(error);
      ahead.hdr->sequence = ZD_SEQ_LAST;
      rc = m_pComms->sendMsg(m_pConn, ahead.hdr);
      break;
    }
    std::swap(current.hdr, ahead.hdr);
  }
  fclose(file);
  return rc;
}
