// The receive path, the listener and worker threads, dispatch to the
// handlers, the default handler, the sender check and discovery.
#include <windows.h>
#include <winsock.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "zdcomms.h"
#include "zdmsgpc.h"

#define TRACE(level, ...) debug(level, __FILE__, __LINE__, __VA_ARGS__)

namespace {

// Handler calls in flight, so that a handler is not removed (and deleted)
// while another thread is inside it.
struct InFlight {
  std::mutex mutex;
  std::condition_variable done;
  std::map<CZdMsgIO *, int> calls;
};
InFlight &inFlight() {
  static InFlight f;
  return f;
}
thread_local std::vector<CZdMsgIO *> t_calling;

void enterCall(CZdMsgIO *h) {
  InFlight &f = inFlight();
  std::lock_guard<std::mutex> g(f.mutex);
  ++f.calls[h];
}
void leaveCall(CZdMsgIO *h) {
  InFlight &f = inFlight();
  std::lock_guard<std::mutex> g(f.mutex);
  auto it = f.calls.find(h);
  if (it != f.calls.end() && --it->second <= 0) f.calls.erase(it);
  f.done.notify_all();
}
short callHandler(CZdMsgIO *h, CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) {
  t_calling.push_back(h);
  short rc;
  try {
    rc = h->notify(comms, conn, msgs);
  } catch (...) {
    t_calling.pop_back();
    leaveCall(h);
    throw;
  }
  t_calling.pop_back();
  leaveCall(h);
  return rc;
}

unsigned char answerType(unsigned char msgType) {
  switch (msgType) {
    case ZD_MSG_DATA:
    case ZD_MSG_COMMAND:
    case ZD_MSG_CANCEL: return ZD_MSG_ACK;
    case ZD_MSG_REQUEST: return ZD_MSG_REPLY;
    default: return msgType;
  }
}

struct WorkItem {
  CZdListener *listener;
  CZdComms *copy;
  void *connection;
  CZdCommsMsgs *msgs;
  int datagram;
  int toRead;  // a connection whose message the worker reads first
};

// Connections whose message is being read, at most this many from one
// address and in all; datagram workers running at once; datagrams and
// connections taken in one pass of the listener.
const int kReadersPerAddress = 8;
const int kReadersInAll = 256;
const int kDatagramWorkers = 32;
const int kTakenPerPass = 64;

// The listener's bookkeeping, under CZdBase::m_CriticalSection (a process
// has one listener).
struct Readers {
  std::map<ULONG, int> fromAddress;
  std::vector<SOCKET> sockets;
  int inAll = 0;
  int datagramWorkers = 0;
};
Readers &readers() {
  static Readers r;
  return r;
}

// Worker threads: each message is handled on a thread of its own; a thread
// that has finished waits a while for the next message before it ends.
// One idle worker (the acceptor) waits on the listen socket itself: it reads
// and handles the message of the connection it accepts, and hands the
// waiting on to another idle worker (or a new one) first.
struct Pool {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable roleFree;  // the acceptor gave up its role
  std::deque<void *> items;
  int idle = 0;
  int threads = 0;
  bool stopping = false;
  CZdListener *accepting = nullptr;  // whose listen socket workers wait on
  SOCKET listen = INVALID_SOCKET;
  bool acceptor = false;
};
Pool &pool() {
  static Pool p;
  return p;
}
const auto kIdleWorkerLife = std::chrono::seconds(5);

bool workerAccepts(CZdComms *listener) {
  Pool &p = pool();
  std::lock_guard<std::mutex> g(p.mutex);
  return p.accepting == listener && p.acceptor;
}

void forgetReader(SOCKET s, ULONG peer) {
  Readers &r = readers();
  for (size_t i = 0; i < r.sockets.size(); ++i)
    if (r.sockets[i] == s) {
      r.sockets.erase(r.sockets.begin() + long(i));
      break;
    }
  auto it = r.fromAddress.find(peer);
  if (it != r.fromAddress.end() && --it->second <= 0) r.fromAddress.erase(it);
  if (r.inAll > 0) --r.inAll;
}

// "a.b.c.d" or "a.b.c.d/bits" or "a.b.c.d/m.m.m.m" -> address and mask (host order).
bool parseEntry(const std::string &text, ULONG &addr, ULONG &mask) {
  std::string a = text, m;
  size_t slash = text.find('/');
  if (slash != std::string::npos) {
    a = text.substr(0, slash);
    m = text.substr(slash + 1);
  }
  unsigned long net = inet_addr(a.c_str());
  if (net == INADDR_NONE) return false;
  addr = ULONG(ntohl(net));
  mask = 0xffffffffUL;
  if (!m.empty()) {
    if (m.find('.') != std::string::npos) {
      unsigned long mn = inet_addr(m.c_str());
      if (mn == INADDR_NONE && m != "255.255.255.255") return false;
      mask = ULONG(ntohl(mn));
    } else {
      char *end = nullptr;
      long bits = strtol(m.c_str(), &end, 10);
      if (!end || *end || bits < 0 || bits > 32) return false;
      mask = bits == 0 ? 0 : ULONG(0xffffffffUL << (32 - bits));
    }
  }
  return true;
}

}  // namespace

CZdMsgIO *CZdComms::add(CZdMsgIO *handler) { return CZdBase::add(handler); }

short CZdComms::remove(CZdMsgIO *handler) {
  short rc = CZdBase::remove(handler);
  if (isCopy() && master()) return rc;  // the master object waited
  // Wait, outside the section, for calls of the handler on other threads.
  int mine = 0;
  for (CZdMsgIO *h : t_calling) mine += (h == handler);
  InFlight &f = inFlight();
  std::unique_lock<std::mutex> g(f.mutex);
  f.done.wait(g, [&] {
    auto it = f.calls.find(handler);
    return it == f.calls.end() || it->second <= mine;
  });
  return rc;
}

int CZdComms::needsAdmission(unsigned char msgType, unsigned char dataType) {
  static const unsigned char checked[][2] = {{1, 4},  {1, 37}, {3, 34}, {3, 35}, {3, 36}, {1, 59},
                                             {3, 116}, {1, 61}, {3, 61}, {5, 61}, {1, 62}, {3, 1}};
  for (const auto &c : checked)
    if (c[0] == msgType && c[1] == dataType) return 1;
  return 0;
}

int CZdComms::isAdmitted(const tagZDNODEID *sender) {
  if (!sender) return 0;
  ULONG ip = sender->ipAddress, own = m_NodeInfo.ipAddress(), mask = m_NodeInfo.subnetMask();
  if (own && mask && (ip & mask) == (own & mask)) return 1;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
  char list[4096];
  DWORD type = 0, n = sizeof list - 2;
  LONG rc = RegQueryValueExA(k, "Admitted Senders", nullptr, &type, reinterpret_cast<BYTE *>(list), &n);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_MULTI_SZ)) return 0;
  list[n] = 0;
  list[n + 1] = 0;
  for (DWORD i = 0; i < n; ++i)
    if (list[i] == 0 || list[i] == ';' || list[i] == ',' || list[i] == ' ' || list[i] == '\t') list[i] = '\n';
  std::string all(list, n);
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    std::string entry = all.substr(pos, end - pos);
    ULONG a, m;
    if (!entry.empty() && parseEntry(entry, a, m) && (ip & m) == (a & m)) return 1;
    pos = end + 1;
  }
  return 0;
}

// --- receive path

short CZdComms::pollInternal(LONG microseconds) {
  EnterCriticalSection(&m_CriticalSection);
  int paused = m_fStopListen > 0;
  int inUdp = m_fIsInUdp;
  LeaveCriticalSection(&m_CriticalSection);
  if (paused) {
    Sleep(DWORD(microseconds > 0 ? microseconds / 1000 : 0));
    return 0;
  }
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_POLL, __FILE__, __LINE__);
  if (m_sListen == INVALID_SOCKET) {
    fail(ZD_ERR_UNINITIALIZED, false);
  } else {
    fd_set r;
    FD_ZERO(&r);
    bool stream = !workerAccepts(this);
    if (stream) FD_SET(m_sListen, &r);
    bool udp = m_sUdp != INVALID_SOCKET && !inUdp;
    if (udp) FD_SET(m_sUdp, &r);
    timeval tv;
    tv.tv_sec = microseconds > 0 ? microseconds / 1000000 : 0;
    tv.tv_usec = microseconds > 0 ? microseconds % 1000000 : 0;
    int n = 0;
    if (stream || udp)
      n = select(0, &r, nullptr, nullptr, microseconds < 0 ? nullptr : &tv);
    else
      Sleep(DWORD(microseconds > 0 ? microseconds / 1000 : 0));
    if (n == SOCKET_ERROR) {
      fail(ZD_ERR_SELECT);
    } else if (n > 0) {
      TRACE(ZD_TRACE_SOCKET, "select returned %d sockets", n);
      TRACE(ZD_TRACE_SOCKET, "Received notification that we have data.");
      if (udp && FD_ISSET(m_sUdp, &r)) {
        TRACE(ZD_TRACE_SOCKET, "Received readable data on UDP.");
        // Every datagram waiting, in one pass.
        for (int k = 0; k < kTakenPerPass; ++k) {
          if (k > 0) {
            fd_set more;
            FD_ZERO(&more);
            FD_SET(m_sUdp, &more);
            timeval now = {0, 0};
            if (select(0, &more, nullptr, nullptr, &now) != 1) break;
          }
          u_long pending = 0;
          int rc = ioctlsocket(m_sUdp, FIONREAD, &pending);
          if (rc != 0) break;
          if (pending == 0) {
            // An empty datagram would stay first in the queue: drop it.
            char none[1];
            recv(m_sUdp, none, sizeof none, 0);
            continue;
          }
          EnterCriticalSection(&m_CriticalSection);
          m_fIsInUdp = 1;
          LeaveCriticalSection(&m_CriticalSection);
          TRACE(ZD_TRACE_EVENT, "Turned off UDP");
          handleUdp();
          EnterCriticalSection(&m_CriticalSection);
          int still = m_fIsInUdp;
          LeaveCriticalSection(&m_CriticalSection);
          if (still) break;
        }
      }
      if (stream && FD_ISSET(m_sListen, &r)) handleStream();
    }
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::handleUdp() {
  pushLocus(ZD_LOCUS_HANDLE_UDP, __FILE__, __LINE__);
  short rc = handleSocketRead(m_sUdp, 1);
  popLocus();
  return rc;
}

short CZdComms::handleStream() {
  pushLocus(ZD_LOCUS_HANDLE_STREAM, __FILE__, __LINE__);
  short rc = handleSocketRead(m_sListen, 0);
  popLocus();
  return rc;
}

short CZdComms::handleSocketRead(SOCKET s, int datagram) {
  if (!datagram) {
    if (CZdListener *l = dynamic_cast<CZdListener *>(this)) return l->acceptAll(s);
  }
  CZdCommsMsgs *msgs = new CZdCommsMsgs;
  PZDCONN conn = nullptr;
  if (!datagram) {
    conn = static_cast<PZDCONN>(calloc(1, sizeof(ZDCONN)));
    if (!conn) {
      delete msgs;
      return m_sLastError = ZD_ERR_MEMORY;
    }
    conn->socket = INVALID_SOCKET;
  }
  short rc = receiveMsgs(s, msgs, conn, datagram, 30);
  bool dispatched = false;
  if (rc == 0 && msgs->count() > 0) {
    PZDMSGHDR first = (*msgs)[0]->msgHdr();
    if (first->sender.ipAddress == m_NodeInfo.ipAddress() && first->sender.port == m_NodeInfo.port()) {
      TRACE(ZD_TRACE_MESSAGE, "Ignoring msg from ourself");
    } else {
      void *c = conn;
      conn = nullptr;
      CZdCommsMsgs *m = msgs;
      msgs = nullptr;
      dispatched = true;
      rc = dispatch(&c, m);
    }
  }
  bool inThisThread = dispatched && dynamic_cast<CZdListener *>(this) == nullptr;
  if (datagram && (!dispatched || inThisThread)) {
    EnterCriticalSection(&m_CriticalSection);
    m_fIsInUdp = 0;
    LeaveCriticalSection(&m_CriticalSection);
    TRACE(ZD_TRACE_EVENT, "Turned on UDP");
  }
  if (!dispatched) {
    delete msgs;
    if (conn) {
      if (conn->socket != INVALID_SOCKET) closeSocket(&conn->socket);
      free(conn);
    }
  }
  return rc;
}

short CZdComms::dispatch(void **connection, CZdCommsMsgs *msgs) {
  PZDCONN orig = connection ? static_cast<PZDCONN>(*connection) : nullptr;
  if (connection) *connection = nullptr;
  bool datagram = orig == nullptr;
  PZDMSGHDR first = (msgs && msgs->count() > 0) ? (*msgs)[0]->msgHdr() : nullptr;
  short status = 0;
  PZDCONN second = nullptr;
  void *offered = nullptr;
  if (orig && first && first->replyWanted) {
    second = static_cast<PZDCONN>(malloc(sizeof(ZDCONN)));
    if (second) {
      *second = *orig;
      offered = second;
    } else {
      status = ZD_ERR_MEMORY;
    }
  }
  m_sLastError = 0;
  pushLocus(ZD_LOCUS_USER_FUNC, __FILE__, __LINE__);

  // Whatever a handler does, the handles and the chunks are freed here.
  auto finish = [&]() {
    if (!second) {
      if (orig) closeSocket(&orig->socket);
    } else if (offered) {
      endConn(&offered);
    }
    delete msgs;
    free(orig);
  };
  try {
    // A datagram's source proves nothing: what acts on this PC or reads its
    // files comes over a connection.
    if (status == 0 && first && datagram && needsAdmission(first->msgType, first->dataType)) {
      TRACE(ZD_TRACE_EVENT, "Dropped MsgType %d; DataType %d datagram from %s: needs a connection", first->msgType,
            first->dataType, CZdNodeInfo::ipAddress(first->sender.ipAddress));
      status = ZD_ERR_PROCESSED;
    }
    // A request that acts on this PC or reads its files needs an admitted sender.
    if (status == 0 && first && needsAdmission(first->msgType, first->dataType) && !isAdmitted(&first->sender)) {
      TRACE(ZD_TRACE_EVENT, "Refused MsgType %d; DataType %d from %s: sender not admitted", first->msgType,
            first->dataType, CZdNodeInfo::ipAddress(first->sender.ipAddress));
      tagZDNODEID sender = first->sender;
      short rc = sendAck(offered, &sender, answerType(first->msgType), first->dataType, ZD_RC_DENIED, 0, 0, 0);
      status = rc == 0 ? ZD_ERR_PROCESSED : rc;
    }

    // Newest first, all but the default handler.  A message that wants no
    // reply on its connection goes on down the list until one takes it.
    bool haveConn = offered != nullptr;
    for (int i = 0; status == 0 && msgs; ++i) {
      EnterCriticalSection(&m_CriticalSection);
      int count = m_MsgHandlers.GetCount();
      CZdMsgIO *h = nullptr;
      if (i < count - 1) {
        h = static_cast<CZdMsgIO *>(m_MsgHandlers.GetAt(m_MsgHandlers.FindIndex(i)));
        if (h) enterCall(h);
      }
      LeaveCriticalSection(&m_CriticalSection);
      if (i >= count - 1) break;
      if (!h) continue;
      status = callHandler(h, this, offered, msgs);
      haveConn = offered != nullptr;
      if (status != 0 || msgs->count() == 0 || (second && !haveConn)) break;
    }
    if (status == 0 && msgs && msgs->count() > 0 && (haveConn || datagram) && m_pIO)
      status = m_pIO->notify(this, offered, msgs);
    haveConn = offered != nullptr;
    if (status == 0 && msgs && msgs->count() > 0 && (haveConn || datagram)) {
      EnterCriticalSection(&m_CriticalSection);
      CZdMsgIO *last = m_MsgHandlers.IsEmpty() ? nullptr : static_cast<CZdMsgIO *>(m_MsgHandlers.GetTail());
      if (last) enterCall(last);
      LeaveCriticalSection(&m_CriticalSection);
      if (last) status = callHandler(last, this, offered, msgs);
    }
  } catch (...) {
    popLocus();
    finish();
    throw;
  }
  popLocus();
  if (status == ZD_ERR_PROCESSED) status = 0;
  finish();
  m_sLastError = status;
  return status;
}

// --- listener and workers

CZdListener::CZdListener(CZdComms *master)
    : CZdComms(master->io(), master), m_fThreadStarted(0), m_hThread(nullptr) {}

CZdListener::~CZdListener() {
  if (m_hThread) CloseHandle(m_hThread);
}

short CZdListener::init(int mode) {
  EnterCriticalSection(&m_CriticalSection);
  CZdComms *root = static_cast<CZdComms *>(master());
  m_pListenMaster = root;
  if (root) {
    m_sListen = root->m_sListen;
    m_sUdp = root->m_sUdp;
    m_NodeInfo = root->m_NodeInfo;
    m_MasterInfo = root->m_MasterInfo;
    memcpy(m_MacCache, root->m_MacCache, sizeof m_MacCache);
  }
  short rc = 0;
  if (!m_fThreadStarted) {
    if (mode != ZD_ROLE_CONSOLE) SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    m_hThread = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
    if (!m_hThread)
      rc = ZD_ERR_UNINITIALIZED;
    else
      m_fThreadStarted = 1;
  }
  LeaveCriticalSection(&m_CriticalSection);
  return rc;
}

DWORD CZdListener::threadMain(LPVOID param) {
  CZdListener *self = static_cast<CZdListener *>(param);
  CZdComms *root = static_cast<CZdComms *>(self->master());
  {
    Pool &p = pool();
    std::lock_guard<std::mutex> g(p.mutex);
    p.accepting = self;
    p.listen = self->m_sListen;
  }
  startAcceptor();
  for (;;) {
    EnterCriticalSection(&m_CriticalSection);
    int quit = root->quit();
    LeaveCriticalSection(&m_CriticalSection);
    if (quit) break;
    try {
      // Waits for a message at most 100 ms, so quit is seen that often.
      self->pollInternal(100000);
    } catch (...) {
      // The listener keeps listening; the fault is reported as on the platform.
      unsigned long tid = (unsigned long)GetCurrentThreadId();
      self->TRACE(ZD_TRACE_EVENT, "Caught unhandled access violation @%08lX from thread %lu", 0UL, tid);
      self->TRACE(ZD_TRACE_EVENT, "  attempted '%s' operation @%08lX", "unknown", 0UL);
    }
  }
  {
    // No worker waits on the listen socket any more.
    Pool &p = pool();
    std::unique_lock<std::mutex> g(p.mutex);
    p.accepting = nullptr;
    p.listen = INVALID_SOCKET;
    p.roleFree.wait(g, [&] { return !p.acceptor; });
  }
  // Connections still waiting for their message end now.
  EnterCriticalSection(&m_CriticalSection);
  for (SOCKET s : readers().sockets) ::shutdown(s, SD_BOTH);
  LeaveCriticalSection(&m_CriticalSection);
  for (;;) {
    EnterCriticalSection(&m_CriticalSection);
    int live = root->liveCopies();
    LeaveCriticalSection(&m_CriticalSection);
    if (live <= 1) break;
    Sleep(330);
  }
  endWorkers();
  EnterCriticalSection(&m_CriticalSection);
  root->terminatedListen() = 1;
  LeaveCriticalSection(&m_CriticalSection);
  return 0;
}

int CZdListener::acceptOne(CZdComms *on, SOCKET s, PZDCONN *out) {
  *out = nullptr;
  on->TRACE(ZD_TRACE_SOCKET, "Calling accept on the passed socket.");
  sockaddr_in from;
  memset(&from, 0, sizeof from);
  int len = sizeof from;
  SOCKET c = accept(s, reinterpret_cast<sockaddr *>(&from), &len);
  if (c == INVALID_SOCKET) {
    if (WSAGetLastError() == WSAEWOULDBLOCK) return 0;
    on->pushLocus(ZD_LOCUS_RECEIVE_MSGS, __FILE__, __LINE__);
    on->fail(ZD_ERR_ACCEPT);
    on->popLocus();
    return -1;
  }
  PZDCONN conn = static_cast<PZDCONN>(calloc(1, sizeof(ZDCONN)));
  if (!conn) {
    closesocket(c);
    on->m_sLastError = ZD_ERR_MEMORY;
    return -1;
  }
  conn->socket = c;
  conn->peerAddress = ULONG(::ntohl(from.sin_addr.s_addr));
  conn->peerPort = ::ntohs(from.sin_port);
  conn->localPort = on->m_NodeInfo.port();  // the listen socket's
  *out = conn;
  return 1;
}

short CZdListener::acceptAll(SOCKET s) {
  m_sLastError = 0;
  m_lExtError = 0;
  for (int k = 0; k < kTakenPerPass; ++k) {
    PZDCONN conn;
    if (acceptOne(this, s, &conn) <= 0) break;
    startReader(conn);
  }
  return m_sLastError;
}

void *CZdListener::admit(CZdComms *on, PZDCONN conn, CZdComms *copy) {
  ULONG peer = conn->peerAddress;
  EnterCriticalSection(&m_CriticalSection);
  Readers &r = readers();
  int fromPeer = r.fromAddress.count(peer) ? r.fromAddress[peer] : 0;
  if (fromPeer >= kReadersPerAddress || r.inAll >= kReadersInAll) {
    int busy = r.inAll;
    LeaveCriticalSection(&m_CriticalSection);
    on->TRACE(ZD_TRACE_EVENT, "Refused connection from %s: %d of its connections and %d in all are being read",
              CZdNodeInfo::ipAddress(peer), fromPeer, busy);
    closesocket(conn->socket);
    free(conn);
    return nullptr;
  }
  ++r.fromAddress[peer];
  ++r.inAll;
  r.sockets.push_back(conn->socket);
  if (!copy) copy = newCopy();
  WorkItem *item = new WorkItem{m_pListener, copy, conn, nullptr, 0, 1};
  LeaveCriticalSection(&m_CriticalSection);
  return item;
}

short CZdListener::startReader(PZDCONN conn) {
  WorkItem *item = static_cast<WorkItem *>(admit(this, conn, nullptr));
  if (!item) return ZD_ERR_UNKNOWN;
  if (runOnWorker(item)) return 0;
  EnterCriticalSection(&m_CriticalSection);
  forgetReader(conn->socket, conn->peerAddress);
  LeaveCriticalSection(&m_CriticalSection);
  item->copy->shutdown();
  delete item->copy;
  delete item;
  closesocket(conn->socket);
  free(conn);
  return ZD_ERR_UNKNOWN;
}

short CZdListener::dispatch(void **connection, CZdCommsMsgs *msgs) {
  void *conn = connection ? *connection : nullptr;
  if (connection) *connection = nullptr;
  bool datagram = conn == nullptr;
  EnterCriticalSection(&m_CriticalSection);
  if (datagram && readers().datagramWorkers >= kDatagramWorkers) {
    m_fIsInUdp = 0;
    LeaveCriticalSection(&m_CriticalSection);
    TRACE(ZD_TRACE_EVENT, "Dropped datagram: %d datagram workers are running", kDatagramWorkers);
    TRACE(ZD_TRACE_EVENT, "Turned on UDP");
    delete msgs;
    return ZD_ERR_UNKNOWN;
  }
  CZdComms *root = m_pListenMaster ? m_pListenMaster : static_cast<CZdComms *>(master());
  CZdComms *copy = static_cast<CZdComms *>(root->newObject(root));
  WorkItem *item = new WorkItem{this, copy, conn, msgs, datagram ? 1 : 0, 0};
  if (datagram) ++readers().datagramWorkers;
  short rc = 0;
  if (!runOnWorker(item)) {
    if (datagram) --readers().datagramWorkers;
    copy->shutdown();
    delete copy;
    delete item;
    if (conn) {
      PZDCONN c = static_cast<PZDCONN>(conn);
      closeSocket(&c->socket);
      free(c);
    }
    delete msgs;
    rc = ZD_ERR_UNKNOWN;
  }
  // The worker holds its own chunks: UDP can be read again.
  if (datagram) {
    m_fIsInUdp = 0;
    TRACE(ZD_TRACE_EVENT, "Turned on UDP");
  }
  LeaveCriticalSection(&m_CriticalSection);
  return rc;
}

bool CZdListener::runOnWorker(void *item) {
  Pool &p = pool();
  std::unique_lock<std::mutex> g(p.mutex);
  p.items.push_back(item);
  if (p.idle >= int(p.items.size())) {
    g.unlock();  // the woken worker takes the lock at once
    p.wake.notify_one();
    return true;
  }
  HANDLE t = CreateThread(nullptr, 0, poolMain, nullptr, 0, nullptr);
  if (!t) {
    p.items.pop_back();
    return false;
  }
  CloseHandle(t);
  ++p.threads;
  return true;
}

DWORD CZdListener::poolMain(LPVOID) {
  Pool &p = pool();
  std::unique_lock<std::mutex> g(p.mutex);
  for (;;) {
    if (p.items.empty() && !p.acceptor && p.accepting && !p.stopping) {
      p.acceptor = true;
      SOCKET s = p.listen;
      g.unlock();
      void *item = acceptOnWorker(s);
      if (item) workerMain(item);
      g.lock();
      continue;
    }
    if (p.items.empty()) {
      ++p.idle;
      p.wake.wait_for(g, kIdleWorkerLife, [&] {
        return !p.items.empty() || p.stopping || (!p.acceptor && p.accepting);
      });
      --p.idle;
      if (p.items.empty() && !p.acceptor && p.accepting && !p.stopping) continue;
    }
    if (p.items.empty()) break;
    void *item = p.items.front();
    p.items.pop_front();
    g.unlock();
    workerMain(item);
    g.lock();
  }
  --p.threads;
  p.wake.notify_all();
  return 0;
}

void CZdListener::startAcceptor() {
  Pool &p = pool();
  std::unique_lock<std::mutex> g(p.mutex);
  if (p.acceptor || !p.accepting || p.stopping) return;
  if (p.idle > 0) {
    g.unlock();  // the woken worker takes the lock at once
    p.wake.notify_one();
    return;
  }
  HANDLE t = CreateThread(nullptr, 0, poolMain, nullptr, 0, nullptr);
  if (!t) return;  // the listener accepts meanwhile
  CloseHandle(t);
  ++p.threads;
}

void *CZdListener::acceptOnWorker(SOCKET s) {
  Pool &p = pool();
  // The endpoint copy of this thread, made when a connection waits and
  // handed on with the connection taken.
  CZdComms *own = nullptr;
  void *item = nullptr;
  for (;;) {
    {
      std::lock_guard<std::mutex> g(p.mutex);
      if (!p.accepting || p.stopping) break;
    }
    fd_set r;
    FD_ZERO(&r);
    FD_SET(s, &r);
    timeval tv = {0, 100000};  // sees the listener's end at least this often
    int n = select(0, &r, nullptr, nullptr, &tv);
    if (n == SOCKET_ERROR) {
      Sleep(100);
      continue;
    }
    if (n != 1) continue;
    if (!own && !(own = newCopy())) break;
    PZDCONN conn;
    int got = acceptOne(own, s, &conn);
    if (got < 0) Sleep(10);  // out of descriptors, say: the queue waits
    if (got <= 0) continue;
    item = admit(own, conn, own);
    if (item) break;
  }
  if (!item && own) {
    own->shutdown();
    delete own;
  }
  {
    std::lock_guard<std::mutex> g(p.mutex);
    p.acceptor = false;
  }
  p.roleFree.notify_all();
  // Another worker waits on the socket while this one reads its message.
  if (item) startAcceptor();
  return item;
}

CZdComms *CZdListener::newCopy() {
  EnterCriticalSection(&m_CriticalSection);
  CZdComms *root = m_pListenMaster;
  CZdComms *copy = root ? static_cast<CZdComms *>(root->newObject(root)) : nullptr;
  LeaveCriticalSection(&m_CriticalSection);
  return copy;
}

void CZdListener::endWorkers() {
  Pool &p = pool();
  std::unique_lock<std::mutex> g(p.mutex);
  p.stopping = true;
  p.wake.notify_all();
  p.wake.wait_for(g, std::chrono::seconds(2), [&] { return p.threads == 0; });
  p.stopping = false;
}

DWORD CZdListener::workerMain(LPVOID param) {
  WorkItem *item = static_cast<WorkItem *>(param);
  CZdComms *copy = item->copy;
  CZdComms *root = static_cast<CZdComms *>(copy->master());
  unsigned long tid = (unsigned long)GetCurrentThreadId();
  copy->TRACE(ZD_TRACE_EVENT, "Spawning thread 0x%08lX to handle message", tid);
  try {
    if (item->toRead) {
      // The message of a new connection, read with its own deadline.
      PZDCONN c = static_cast<PZDCONN>(item->connection);
      SOCKET s = c->socket;
      item->msgs = new CZdCommsMsgs;
      short rc = copy->receiveMsgs(c, item->msgs, 0);
      EnterCriticalSection(&m_CriticalSection);
      forgetReader(s, c->peerAddress);
      LeaveCriticalSection(&m_CriticalSection);
      bool ours = false;
      if (rc == 0 && item->msgs->count() > 0) {
        PZDMSGHDR first = (*item->msgs)[0]->msgHdr();
        ours = first->sender.ipAddress == copy->nodeInfo().ipAddress() && first->sender.port == copy->nodeInfo().port();
        if (ours) copy->TRACE(ZD_TRACE_MESSAGE, "Ignoring msg from ourself");
      }
      if (rc != 0 || item->msgs->count() == 0 || ours) {
        copy->closeSocket(&c->socket);
        free(c);
        item->connection = nullptr;
        delete item->msgs;
        item->msgs = nullptr;
      }
    }
    if (item->msgs) {
      // dispatch owns the connection and the chunks from here, whatever happens.
      void *conn = item->connection;
      item->connection = nullptr;
      CZdCommsMsgs *msgs = item->msgs;
      item->msgs = nullptr;
      copy->CZdComms::dispatch(&conn, msgs);
    }
    int quit = copy->quit();
    copy->shutdown();
    if (quit && root) {
      EnterCriticalSection(&m_CriticalSection);
      root->setQuit(root->quit() + 1);
      LeaveCriticalSection(&m_CriticalSection);
    }
  } catch (...) {
    copy->TRACE(ZD_TRACE_EVENT, "Caught an access violation from thread %lu", tid);
    if (item->connection) {
      PZDCONN c = static_cast<PZDCONN>(item->connection);
      copy->closeSocket(&c->socket);
      free(c);
    }
    delete item->msgs;
  }
  if (item->datagram) {
    EnterCriticalSection(&m_CriticalSection);
    --readers().datagramWorkers;
    LeaveCriticalSection(&m_CriticalSection);
  }
  copy->TRACE(ZD_TRACE_EVENT, "Thread 0x%08lX terminating", tid);
  delete copy;  // the listener waits for the last copy before it ends
  delete item;
  return 0;
}

// --- default handler

short CZdCommsMsgIO::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  if (!comms || !msgs || msgs->count() == 0) return 0;
  PZDMSGHDR first = (*msgs)[0]->msgHdr();
  if (!first) return 0;
  tagZDNODEID sender = first->sender;
  CZdNodeInfo s(sender);
  const char *ip = CZdNodeInfo::ipAddress(s.ipAddress());
  unsigned char type = first->msgType, data = first->dataType;
  short rc;
  if (type == ZD_MSG_REQUEST && (data == 2 || data == 3)) {
    comms->TRACE(ZD_TRACE_MESSAGE, "Received nodeinfo request from %s, %s (%s %s, %hu)", s.userName(), s.hostName(),
                 s.domainName(), ip, s.port());
    rc = comms->sendAck(connection, &sender, ZD_MSG_REPLY, data, 0, 0, 0, 0);
  } else if (type == ZD_MSG_REQUEST && data == ZD_DT_FILEVIEW) {
    tagZDFILEVIEW record;
    memset(&record, 0, sizeof record);
    if (first->recordCount > 0 && first->totalSize > ZD_MSG_HDR_SIZE) {
      size_t have = size_t(first->totalSize) - ZD_MSG_HDR_SIZE;
      memcpy(&record, first + 1, have < sizeof record ? have : sizeof record);
    }
    CZdMsgSendFileView reply(comms, &sender, &record, connection);
    reply.setMsgID(first->msgId);
    reply.run();
    rc = 0;
  } else if (type == ZD_MSG_COMMAND && data == 1) {
    comms->TRACE(ZD_TRACE_EVENT, "Received shutdown message from %s, %s (%s %s, %hu)", s.userName(), s.hostName(),
                 s.domainName(), ip, s.port());
    int consent = comms->io() ? comms->io()->shutdown(comms) : 0;
    rc = comms->sendAck(connection, &sender, ZD_MSG_ACK, 1, consent ? 0 : ZD_ERR_UNKNOWN, 0, 0, 0);
    if (consent) comms->setQuit(comms->quit() + 1);
  } else {
    comms->TRACE(ZD_TRACE_MESSAGE, "Received unhandled msg from %s, %s (%s %s, %hu): MsgType %d; DataType %d; Ack %hd",
                 s.userName(), s.hostName(), s.domainName(), ip, s.port(), type, data, (short)ZD_RC_NO_HANDLER);
    rc = comms->sendAck(connection, &sender, answerType(type), data, ZD_RC_NO_HANDLER, 0, 0, 0);
  }
  return rc == 0 ? ZD_ERR_PROCESSED : rc;
}

// --- discovery

unsigned short zdNextGatherNumber() {
  static std::mutex mutex;
  static unsigned short number = 0;
  std::lock_guard<std::mutex> g(mutex);
  number = number == 65535 ? 1 : number + 1;
  return number;
}

short CZdComms::udpBroadcast(unsigned char dataType, unsigned short msgId, const void *records,
                             unsigned short recordSize, unsigned short recordCount, unsigned long broadcast) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_UDP_BROADCAST, __FILE__, __LINE__);
  unsigned long total = ZD_MSG_HDR_SIZE + (unsigned long)recordSize * recordCount;
  SOCKET s = INVALID_SOCKET;
  PZDMSGHDR block = nullptr;
  do {
    // One datagram, moved by one send call.
    unsigned long most = m_WSAData.iMaxUdpDg ? m_WSAData.iMaxUdpDg : ZD_MSG_HDR_SIZE;
    if (most > 32767) most = 32767;
    if (total > ZD_MAX_CHUNK_SIZE || total > most || (total > ZD_MSG_HDR_SIZE && !records)) {
      TRACE(ZD_TRACE_EVENT, "Refused broadcast of %lu bytes: one datagram takes at most %lu", total, most);
      fail(ZD_ERR_INVALID_ARGS);
      break;
    }
    s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) {
      fail(ZD_ERR_SOCKET);
      break;
    }
    nonblockSocket(s);
    BOOL on = TRUE;
    if (setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on) == SOCKET_ERROR) {
      fail(ZD_ERR_SETSOCKOPT);
      break;
    }
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(m_nServerPort);
    to.sin_addr.s_addr = ULONG(htonl(broadcast));
    if (connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == SOCKET_ERROR) {
      fail(ZD_ERR_CONNECT);
      break;
    }
    block = zdAllocChunk(total);
    if (!block) {
      fail(ZD_ERR_MEMORY, false);
      break;
    }
    block->totalSize = USHORT(total);
    block->sequence = 0;
    block->msgId = msgId;
    block->recordCount = recordCount;
    block->recordSize = recordSize;
    block->msgType = ZD_MSG_DISCOVERY;
    block->dataType = dataType;
    block->recipient.ipAddress = ULONG(broadcast);
    block->recipient.port = m_nServerPort;
    if (total > ZD_MSG_HDR_SIZE) memcpy(block + 1, records, total - ZD_MSG_HDR_SIZE);
    block->version = ZD_MSG_VERSION;
    block->headerSize = ZD_MSG_HDR_SIZE;
    block->totalSizeCopy = block->totalSize;
    m_NodeInfo.setNodeID(&block->sender);
    zdConvertMsgHdr(
        block, [](USHORT v) -> USHORT { return ::htons(v); }, [](ULONG v) -> ULONG { return ULONG(::htonl(v)); });
    int sent = send(s, reinterpret_cast<const char *>(block), int(total), 0);
    TRACE(ZD_TRACE_SOCKET, "send() returned %d", sent);
    if (sent != int(total)) fail(ZD_ERR_SEND);
  } while (false);
  if (s != INVALID_SOCKET && closesocket(s) == SOCKET_ERROR && m_sLastError == 0) fail(ZD_ERR_CLOSESOCKET);
  zdFreeChunk(block);
  popLocus();
  return m_sLastError;
}

short CZdComms::gatherMasters(CZdMasterCDPs *list, unsigned long broadcast) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_WAIT_SERVER, __FILE__, __LINE__);
  TRACE(ZD_TRACE_EVENT, "Waiting for response from masters");
  stopListen();
  unsigned short number = zdNextGatherNumber();
  CZdMasterGatherMsgIO *h = new CZdMasterGatherMsgIO(list, number);
  add(h);
  startListen();
  TRACE(ZD_TRACE_SOCKET, "Made it past adding new handler");
  ULONGLONG start = GetTickCount64();
  short rc = udpBroadcast(0, number, broadcast);
  TRACE(ZD_TRACE_SOCKET, "Got past sending udpBroadcast");
  while (rc == 0) {
    ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= 15000) break;
    LONG left = LONG((15000 - elapsed + 999) / 1000);
    TRACE(ZD_TRACE_SOCKET, "Polling for %ld seconds", (long)left);
    poll(left * 1000000L);
  }
  TRACE(ZD_TRACE_SOCKET, "Finished with gatherMasters wait loop");
  m_sLastError = rc;
  if (rc != 0) TRACE(ZD_TRACE_ERROR, "%s", "");
  TRACE(ZD_TRACE_SOCKET, "About to remove temp msg handler");
  remove(h);
  delete h;
  TRACE(ZD_TRACE_SOCKET, "Removed temp msg handler");
  m_sLastError = rc;
  popLocus();
  return rc;
}

short CZdMasterGatherMsgIO::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  if (!comms || !msgs || msgs->count() == 0) return 0;
  PZDMSGHDR first = (*msgs)[0]->msgHdr();
  if (!first || first->msgType != ZD_MSG_REPLY || first->dataType != 5) return 0;
  if (m_usNumber != 0 && first->msgId != m_usNumber) return 0;
  CZdNodeInfo s(first->sender);
  comms->TRACE(ZD_TRACE_DISCOVERY, "Received async UDP response from %s, %s (%s %s, %hu)", s.userName(),
               s.hostName(), s.domainName(), CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  if (first->recordCount != 1 || first->recordSize != 264) return ZD_ERR_UNKNOWN;
  // The path text follows the record's size and version words.
  char cdp[257];
  memcpy(cdp, reinterpret_cast<const char *>(first + 1) + 8, 256);
  cdp[256] = 0;
  comms->TRACE(ZD_TRACE_DISCOVERY, "UDP response passed all tests");
  comms->TRACE(ZD_TRACE_DISCOVERY, "Received CDP of %s", cdp);
  CZdMasterCDP *entry = new CZdMasterCDP(first->sender, cdp);
  EnterCriticalSection(&CZdBase::m_CriticalSection);
  bool known = false;
  void *pos = m_pList->GetHeadPosition();
  while (pos && !known) known = m_pList->GetNext(pos)->master.ipAddress == entry->master.ipAddress;
  if (!known) m_pList->AddHead(entry);
  LeaveCriticalSection(&CZdBase::m_CriticalSection);
  if (known) {
    delete entry;
  } else {
    comms->TRACE(ZD_TRACE_MESSAGE, "Added master %s, %s (%s %s, %hu)", s.userName(), s.hostName(), s.domainName(),
                 CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  }
  return ZD_ERR_PROCESSED;
}
