// Framed transport: sending and receiving chunks with their deadlines.
#include <windows.h>
#include <winsock.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zdcomms.h"

#define TRACE(level, ...) debug(level, __FILE__, __LINE__, __VA_ARGS__)

namespace {

ULONGLONG nowSeconds() { return GetTickCount64() / 1000; }

// Waits until s can be written (or read) but no later than deadline, which
// is after now; returns what select returns.
int selectUntil(SOCKET s, bool writing, ULONGLONG now, ULONGLONG deadline) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv;
  tv.tv_sec = long(deadline - now);
  tv.tv_usec = 0;
  return writing ? select(0, nullptr, &set, nullptr, &tv) : select(0, &set, nullptr, nullptr, &tv);
}

USHORT hton16(USHORT v) { return ::htons(v); }
ULONG hton32(ULONG v) { return ULONG(::htonl(v)); }
USHORT ntoh16(USHORT v) { return ::ntohs(v); }
ULONG ntoh32(ULONG v) { return ULONG(::ntohl(v)); }

// Reads a chunk's bytes from a socket through the endpoint.
class SocketSource : public CZdChunkSource {
 public:
  SocketSource(CZdComms *comms, SOCKET s, int datagram) : m_pComms(comms), m_s(s), m_fDatagram(datagram) {}
  short read(void *buffer, int length) override { return m_pComms->recvBuffer(m_s, buffer, length, m_fDatagram); }
  USHORT toHost16(USHORT v) override { return ntoh16(v); }
  ULONG toHost32(ULONG v) override { return ntoh32(v); }
  void trace(int level, const char *format, ...) override {
    va_list args;
    va_start(args, format);
    m_pComms->vdebug(level, __FILE__, __LINE__, format, args);
    va_end(args);
  }

 private:
  CZdComms *m_pComms;
  SOCKET m_s;
  int m_fDatagram;
};

}  // namespace

short CZdComms::sendBuffer(SOCKET s, const void *data, int length) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_SEND_BUFFER, __FILE__, __LINE__);
  const char *p = static_cast<const char *>(data);
  ULONGLONG deadline = nowSeconds() + 30;
  int sent = 0;
  bool broken = false;
  // The connection's sockets do not block: a send that finds no room says
  // so, and only then is there a wait.
  bool full = false;
  while (sent < length && !broken) {
    ULONGLONG now = nowSeconds();
    if (now >= deadline) break;
    if (full) {
      int n = selectUntil(s, true, now, deadline);
      if (n == SOCKET_ERROR) {
        fail(ZD_ERR_SELECT);
        break;
      }
      if (n == 0) continue;
    }
    int part = length - sent > 32767 ? 32767 : length - sent;
    int r = send(s, p + sent, part, 0);
    TRACE(ZD_TRACE_SOCKET, "send() returned %d", r);
    full = r <= 0;
    if (r > 0) {
      sent += r;
      TRACE(ZD_TRACE_MESSAGE, "Sent %hu bytes of %hu bytes so far", USHORT(sent), USHORT(length));
    } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
      broken = true;  // a reset or closed connection will not take the rest
    }
  }
  TRACE(ZD_TRACE_SOCKET, "Finished send loop.");
  if (m_sLastError == 0 && sent < length) fail(ZD_ERR_SEND);
  popLocus();
  return m_sLastError;
}

short CZdComms::sendMsg(void *connection, PZDMSGHDR hdr) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_SEND_MSG, __FILE__, __LINE__);
  PZDCONN conn = static_cast<PZDCONN>(connection);
  if (!conn || conn->socket == INVALID_SOCKET || !hdr) {
    fail(ZD_ERR_INVALID_ARGS);
  } else {
    hdr->version = ZD_MSG_VERSION;
    hdr->headerSize = ZD_MSG_HDR_SIZE;
    hdr->totalSizeCopy = hdr->totalSize;
    hdr->reserved1 = 0;
    m_NodeInfo.setNodeID(&hdr->sender);
    int total = hdr->totalSize;
    zdConvertMsgHdr(hdr, hton16, hton32);
    short rc = sendBuffer(conn->socket, hdr, total);
    zdConvertMsgHdr(hdr, ntoh16, ntoh32);
    m_sLastError = rc;
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::sendMsg(void *connection, CZdCommsMsg *msg) {
  if (!msg || !msg->msgHdr()) {
    m_sLastError = 0;
    pushLocus(ZD_LOCUS_SEND_MSG, __FILE__, __LINE__);
    fail(ZD_ERR_INVALID_ARGS);
    popLocus();
    return m_sLastError;
  }
  return sendMsg(connection, msg->msgHdr());
}

short CZdComms::sendMsgs(void *connection, CZdCommsMsgs *msgs) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_SEND_MSGS, __FILE__, __LINE__);
  if (!msgs || !connection) {
    fail(ZD_ERR_INVALID_ARGS);
  } else if (msgs->count() == 0) {
    fail(ZD_ERR_NO_DATA, false);
  } else {
    for (int i = 0; i < msgs->count(); ++i) {
      short rc = sendMsg(connection, (*msgs)[i]);
      if (rc != 0) {
        m_sLastError = rc;
        break;
      }
    }
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::recvBuffer(SOCKET s, void *buffer, int length, int datagram) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_RECV_BUFFER, __FILE__, __LINE__);
  char *out = static_cast<char *>(buffer);
  ULONGLONG deadline = nowSeconds() + (datagram ? 3 : 30);
  int got = 0;
  while (got < length && m_sLastError == 0) {
    if (datagram && m_usDgramUsed > m_usDgramIdx) {
      int take = m_usDgramUsed - m_usDgramIdx;
      if (take > length - got) take = length - got;
      memcpy(out + got, m_pDgramBuffer + m_usDgramIdx, size_t(take));
      m_usDgramIdx += take;
      got += take;
      continue;
    }
    if (datagram && m_nDgramLoads <= 0) {
      // A chunk lies within one datagram: one that needs the next is incomplete.
      fail(ZD_ERR_HUNG_UP, false);
      break;
    }
    ULONGLONG now = nowSeconds();
    if (now >= deadline) break;
    // The caller's select may just have found the socket readable.
    bool ready = s == m_sReadable;
    m_sReadable = INVALID_SOCKET;
    if (!ready) {
      TRACE(ZD_TRACE_SOCKET, "Calling select on socket %d", int(s));
      int n = selectUntil(s, false, now, deadline);
      TRACE(ZD_TRACE_SOCKET, "select completed. Sockets = %d", n);
      if (n == SOCKET_ERROR) {
        fail(ZD_ERR_SELECT);
        break;
      }
      if (n == 0) continue;
    }
    if (datagram) {
      u_long pending = 0;
      if (ioctlsocket(s, FIONREAD, &pending) == SOCKET_ERROR) {
        fail(ZD_ERR_IOCTLSOCKET);
        break;
      }
      --m_nDgramLoads;
      // The next whole datagram into the process's datagram buffer.
      int need = int(pending) > m_usDgramSize ? int(pending) : m_usDgramSize;
      if (need < 1) need = 1;
      if (!m_pDgramBuffer || need > m_usDgramSize) {
        char *b = static_cast<char *>(realloc(m_pDgramBuffer, size_t(need)));
        if (!b) {
          fail(ZD_ERR_MEMORY, false);
          break;
        }
        m_pDgramBuffer = b;
        m_usDgramSize = need;
      }
      sockaddr_in from;
      memset(&from, 0, sizeof from);
      int fromLen = sizeof from;
      int rc = recvfrom(s, m_pDgramBuffer, m_usDgramSize, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
      TRACE(ZD_TRACE_SOCKET, "recv() returned %d", rc);
      if (rc == SOCKET_ERROR) {
        fail(ZD_ERR_RECV);
        break;
      }
      m_usDgramUsed = rc;
      m_usDgramIdx = 0;
      m_ulDgramSource = ULONG(::ntohl(from.sin_addr.s_addr));
      continue;
    }
    // Readable with nothing pending is the end of the stream: recv tells.
    int part = length - got > 32767 ? 32767 : length - got;
    int rc = recv(s, out + got, part, 0);
    TRACE(ZD_TRACE_SOCKET, "recv() returned %d", rc);
    if (rc == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
      fail(ZD_ERR_RECV);
    } else if (rc == 0) {
      fail(ZD_ERR_HUNG_UP);
    } else {
      got += rc;
      TRACE(ZD_TRACE_MESSAGE, "Received %hu bytes of %hu bytes so far", USHORT(got), USHORT(length));
    }
  }
  TRACE(ZD_TRACE_SOCKET, "Finished receive loop.");
  if (m_sLastError == 0 && got < length) fail(ZD_ERR_HUNG_UP);
  if (m_sLastError != 0 && datagram) m_usDgramUsed = m_usDgramIdx = 0;
  popLocus();
  return m_sLastError;
}

short CZdComms::receiveMsg(SOCKET s, PZDMSGHDR &hdr, int datagram) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_RECEIVE_MSG, __FILE__, __LINE__);
  hdr = nullptr;
  if (datagram) m_nDgramLoads = m_usDgramUsed > m_usDgramIdx ? 0 : 1;
  SocketSource source(this, s, datagram);
  PZDMSGHDR block = nullptr;
  short rc = zdReadChunk(source, block);
  if (rc != 0) {
    m_sLastError = rc;
    if (rc == ZD_ERR_HUNG_UP || rc == ZD_ERR_MEMORY) fail(rc, rc != ZD_ERR_MEMORY);
  } else {
    if (block->sequence == 0 || block->sequence == 1) {
      CZdNodeInfo from(block->sender);
      TRACE(ZD_TRACE_MESSAGE, "New msg from %s, %s (%s %s, %hu)", from.userName(), from.hostName(),
            from.domainName(), CZdNodeInfo::ipAddress(from.ipAddress()), from.port());
    }
    hdr = block;
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::readChunks(SOCKET rs, CZdCommsMsgs *msgs, int datagram, ULONG peer) {
  unsigned long bytes = 0;
  for (;;) {
    if (msgs->count() >= ZD_MAX_MSG_CHUNKS) {
      TRACE(ZD_TRACE_EVENT, "Refused message: more than %d chunks", ZD_MAX_MSG_CHUNKS);
      return fail(ZD_ERR_HUNG_UP, false);
    }
    PZDMSGHDR block = nullptr;
    short rc = receiveMsg(rs, block, datagram);
    if (rc != 0) return m_sLastError = rc;
    bytes += block->totalSize;
    if (bytes > ZD_MAX_MSG_BYTES) {
      zdFreeChunk(block);
      TRACE(ZD_TRACE_EVENT, "Refused message: more than %lu bytes", (unsigned long)ZD_MAX_MSG_BYTES);
      return fail(ZD_ERR_HUNG_UP, false);
    }
    // The sender is who the transport says; a datagram that claims another
    // address is dropped.
    ULONG from = datagram ? m_ulDgramSource : peer;
    if (datagram && block->sender.ipAddress != from) {
      char claimed[16];
      strcpy(claimed, CZdNodeInfo::ipAddress(block->sender.ipAddress));
      TRACE(ZD_TRACE_EVENT, "Dropped datagram from %s claiming sender %s", CZdNodeInfo::ipAddress(from), claimed);
      zdFreeChunk(block);
      return fail(ZD_ERR_UNKNOWN, false);
    }
    // A datagram carries a whole message: one that needs another is dropped.
    if (datagram && !zdIsLastChunk(block->sequence)) {
      TRACE(ZD_TRACE_EVENT, "Dropped datagram from %s: chunk %hu is not a message's last", CZdNodeInfo::ipAddress(from),
            block->sequence);
      zdFreeChunk(block);
      return fail(ZD_ERR_UNKNOWN, false);
    }
    if (from) block->sender.ipAddress = from;
    CZdCommsMsg *msg = new CZdCommsMsg(block);
    msgs->add(msg);
    TRACE(ZD_TRACE_MESSAGE, "Sequence # %hu", block->sequence);
    if (zdIsLastChunk(block->sequence)) return 0;
  }
}

short CZdComms::receiveMsgs(SOCKET s, CZdCommsMsgs *msgs, PZDCONN accepted, int datagram, LONG timeout) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_RECEIVE_MSGS, __FILE__, __LINE__);
  SOCKET rs = INVALID_SOCKET;
  ULONG peer = m_ulPeerHint;
  USHORT peerPort = 0, localPort = m_usPortHint;
  m_ulPeerHint = 0;
  m_usPortHint = 0;
  do {
    if (!msgs || s == INVALID_SOCKET) {
      fail(ZD_ERR_INVALID_ARGS);
      break;
    }
    fd_set r;
    FD_ZERO(&r);
    FD_SET(s, &r);
    timeval tv;
    tv.tv_sec = timeout < 0 ? 0 : timeout;
    tv.tv_usec = 0;
    int n = select(0, &r, nullptr, nullptr, &tv);
    if (n == SOCKET_ERROR || n == 0) {
      fail(ZD_ERR_SELECT);
      break;
    }
    if (accepted) {
      TRACE(ZD_TRACE_SOCKET, "Calling accept on the passed socket.");
      sockaddr_in from;
      int len = sizeof from;
      rs = accept(s, reinterpret_cast<sockaddr *>(&from), &len);
      if (rs == INVALID_SOCKET) {
        fail(ZD_ERR_ACCEPT);
        break;
      }
      peer = ULONG(::ntohl(from.sin_addr.s_addr));
      peerPort = ::ntohs(from.sin_port);
    } else {
      rs = s;
    }
    if (traces(ZD_TRACE_MESSAGE)) {
      USHORT port = accepted ? 0 : localPort;
      sockaddr_in me;
      int len = sizeof me;
      if (!port && getsockname(rs, reinterpret_cast<sockaddr *>(&me), &len) == 0) port = ::ntohs(me.sin_port);
      if (port) TRACE(ZD_TRACE_MESSAGE, "Accepting info on %hu", port);
    }
    // A socket of its own was found readable just now; an accepted one was not.
    if (!accepted) m_sReadable = rs;
    readChunks(rs, msgs, datagram, peer);
    m_sReadable = INVALID_SOCKET;
    if (m_sLastError == 0)
      TRACE(ZD_TRACE_SOCKET, "Finished receiving all messages.  Msg Count: %d", msgs->count());
  } while (false);
  // Nothing of a datagram past its message is used.
  if (datagram) m_usDgramUsed = m_usDgramIdx = 0;
  if (m_sLastError != 0) {
    if (msgs) msgs->destroyAll();
    if (accepted && rs != INVALID_SOCKET) closesocket(rs);
  } else if (accepted) {
    accepted->socket = rs;
    accepted->peerAddress = peer;
    accepted->peerPort = peerPort;
    accepted->localPort = m_NodeInfo.port();
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::receiveMsgs(void *connection, CZdCommsMsgs *msgs, int datagram) {
  PZDCONN conn = static_cast<PZDCONN>(connection);
  if (!conn) {
    m_sLastError = 0;
    pushLocus(ZD_LOCUS_RECEIVE_MSGS, __FILE__, __LINE__);
    fail(ZD_ERR_INVALID_ARGS);
    popLocus();
    return m_sLastError;
  }
  m_ulPeerHint = conn->peerAddress;
  m_usPortHint = conn->localPort;
  return receiveMsgs(conn->socket, msgs, nullptr, datagram, 30);
}
