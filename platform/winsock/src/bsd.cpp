// Windows Sockets 1.1 over BSD sockets.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kplatform.h"
#include "wsimpl.h"

namespace kws {
namespace {

// Layouts of the Windows Sockets structures (see winsock.h).
constexpr int kSetSize = 64;
struct WsFdSet {
  unsigned int count;
  uintptr_t sockets[kSetSize];
};
struct WsHostent {
  char *name;
  char **aliases;
  short addrtype;
  short length;
  char **addrList;
};
struct WsLinger {
  unsigned short onoff, linger;
};
struct WsData {
  uint16_t version, highVersion;
  char description[257];
  char systemStatus[129];
  unsigned short maxSockets, maxUdpDg;
  char *vendorInfo;
};
struct WsTimeval {
  long sec, usec;  // the C library's struct timeval on this platform
};
static_assert(sizeof(WsTimeval) == sizeof(timeval));

constexpr int kSolSocket = 0xffff;
constexpr long kFionread = 0x4004667FL;
constexpr long kFionbio = long(0x8004667EUL);
constexpr uintptr_t kInvalid = ~uintptr_t(0);

enum : int {
  EINTR_ = 10004, EBADF_ = 10009, EACCES_ = 10013, EFAULT_ = 10014, EINVAL_ = 10022, EMFILE_ = 10024,
  EWOULDBLOCK_ = 10035, EINPROGRESS_ = 10036, EALREADY_ = 10037, ENOTSOCK_ = 10038, EDESTADDRREQ_ = 10039,
  EMSGSIZE_ = 10040, EPROTOTYPE_ = 10041, ENOPROTOOPT_ = 10042, EPROTONOSUPPORT_ = 10043,
  ESOCKTNOSUPPORT_ = 10044, EOPNOTSUPP_ = 10045, EPFNOSUPPORT_ = 10046, EAFNOSUPPORT_ = 10047,
  EADDRINUSE_ = 10048, EADDRNOTAVAIL_ = 10049, ENETDOWN_ = 10050, ENETUNREACH_ = 10051, ENETRESET_ = 10052,
  ECONNABORTED_ = 10053, ECONNRESET_ = 10054, ENOBUFS_ = 10055, EISCONN_ = 10056, ENOTCONN_ = 10057,
  ESHUTDOWN_ = 10058, ETOOMANYREFS_ = 10059, ETIMEDOUT_ = 10060, ECONNREFUSED_ = 10061, ELOOP_ = 10062,
  ENAMETOOLONG_ = 10063, EHOSTDOWN_ = 10064, EHOSTUNREACH_ = 10065, VERNOTSUPPORTED_ = 10092,
  HOST_NOT_FOUND_ = 11001, TRY_AGAIN_ = 11002, NO_RECOVERY_ = 11003, NO_DATA_ = 11004,
};

thread_local int t_lastError = 0;
std::atomic<int> g_started{0};

int mapErrno(int e) {
  switch (e) {
    case EINTR: return EINTR_;
    case EBADF: return ENOTSOCK_;
    case EACCES: case EPERM: return EACCES_;
    case EFAULT: return EFAULT_;
    case EINVAL: return EINVAL_;
    case EMFILE: case ENFILE: return EMFILE_;
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EWOULDBLOCK: return EWOULDBLOCK_;
    case EINPROGRESS: return EWOULDBLOCK_;  // a pending connect reads as would-block
    case EALREADY: return EALREADY_;
    case ENOTSOCK: return ENOTSOCK_;
    case EDESTADDRREQ: return EDESTADDRREQ_;
    case EMSGSIZE: return EMSGSIZE_;
    case EPROTOTYPE: return EPROTOTYPE_;
    case ENOPROTOOPT: return ENOPROTOOPT_;
    case EPROTONOSUPPORT: return EPROTONOSUPPORT_;
    case ESOCKTNOSUPPORT: return ESOCKTNOSUPPORT_;
    case EOPNOTSUPP: return EOPNOTSUPP_;
    case EPFNOSUPPORT: return EPFNOSUPPORT_;
    case EAFNOSUPPORT: return EAFNOSUPPORT_;
    case EADDRINUSE: return EADDRINUSE_;
    case EADDRNOTAVAIL: return EADDRNOTAVAIL_;
    case ENETDOWN: return ENETDOWN_;
    case ENETUNREACH: return ENETUNREACH_;
    case ENETRESET: return ENETRESET_;
    case ECONNABORTED: return ECONNABORTED_;
    case ECONNRESET: return ECONNRESET_;
    case ENOBUFS: case ENOMEM: return ENOBUFS_;
    case EISCONN: return EISCONN_;
    case ENOTCONN: return ENOTCONN_;
    case EPIPE: case ESHUTDOWN: return ESHUTDOWN_;
    case ETOOMANYREFS: return ETOOMANYREFS_;
    case ETIMEDOUT: return ETIMEDOUT_;
    case ECONNREFUSED: return ECONNREFUSED_;
    case ELOOP: return ELOOP_;
    case ENAMETOOLONG: return ENAMETOOLONG_;
    case EHOSTDOWN: return EHOSTDOWN_;
    case EHOSTUNREACH: return EHOSTUNREACH_;
    default: return EINVAL_;
  }
}

int fail(int wsaError) {
  t_lastError = wsaError;
  return -1;
}
int failErrno() { return fail(mapErrno(errno)); }

// The C library's own calls whose names this module exports: taken from the
// C library itself, so a call here never comes back into this module.
struct Libc {
  int (*socket)(int, int, int);
  int (*bind)(int, const sockaddr *, socklen_t);
  int (*connect)(int, const sockaddr *, socklen_t);
  int (*listen)(int, int);
  int (*getsockname)(int, sockaddr *, socklen_t *);
  int (*getsockopt)(int, int, int, void *, socklen_t *);
  int (*setsockopt)(int, int, int, const void *, socklen_t);
  int (*shutdown)(int, int);
  Libc() {
    void *h = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!h) h = RTLD_NEXT;
    socket = reinterpret_cast<decltype(socket)>(dlsym(h, "socket"));
    bind = reinterpret_cast<decltype(bind)>(dlsym(h, "bind"));
    connect = reinterpret_cast<decltype(connect)>(dlsym(h, "connect"));
    listen = reinterpret_cast<decltype(listen)>(dlsym(h, "listen"));
    getsockname = reinterpret_cast<decltype(getsockname)>(dlsym(h, "getsockname"));
    getsockopt = reinterpret_cast<decltype(getsockopt)>(dlsym(h, "getsockopt"));
    setsockopt = reinterpret_cast<decltype(setsockopt)>(dlsym(h, "setsockopt"));
    shutdown = reinterpret_cast<decltype(shutdown)>(dlsym(h, "shutdown"));
  }
};
const Libc &libc() {
  static const Libc l;
  return l;
}

// A handle in the range of descriptors; calls that the kernel refuses for a
// descriptor that is not a socket (ENOTSOCK, EBADF) need no more.
bool handleFd(uintptr_t s, int &fd) {
  if (s == kInvalid || s > uintptr_t(0x7fffffff)) {
    t_lastError = ENOTSOCK_;
    return false;
  }
  fd = int(s);
  return true;
}

// Descriptors this module made sockets of (socket, accept) and has not
// closed: known without asking the kernel.
constexpr int kKnownFds = 1 << 16;
constexpr unsigned char kOurs = 1, kNonBlocking = 2, kStream = 4;
std::atomic<unsigned char> g_ourSocket[kKnownFds];
void markSocket(int fd, unsigned char state) {
  if (fd >= 0 && fd < kKnownFds) g_ourSocket[fd].store(state, std::memory_order_relaxed);
}
// The socket's state bits, or -1 when this module does not know it.
int socketState(int fd) {
  unsigned char st = fd >= 0 && fd < kKnownFds ? g_ourSocket[fd].load(std::memory_order_relaxed) : 0;
  return st & kOurs ? st : -1;
}

// Bytes a stream socket of this module received ahead of its reader: a read
// of fewer bytes than this takes what the kernel holds, up to this many, so
// the readiness checks and reads that follow are answered without a system
// call.  One record per descriptor number, reused, never freed.
constexpr size_t kAheadSize = 8192;
struct Ahead {
  std::mutex mutex;
  std::atomic<size_t> pending{0};  // end - begin, readable without the lock
  std::atomic<bool> reading{false};  // one read ahead at a time
  uint64_t generation = 0;  // raised when the socket is closed
  size_t begin = 0, end = 0;
  char data[kAheadSize];
};
std::atomic<Ahead *> g_ahead[kKnownFds];

Ahead *aheadOf(int fd, bool create) {
  if (fd < 0 || fd >= kKnownFds) return nullptr;
  Ahead *a = g_ahead[fd].load(std::memory_order_acquire);
  if (a || !create) return a;
  Ahead *made = new (std::nothrow) Ahead;
  if (!made) return nullptr;
  if (g_ahead[fd].compare_exchange_strong(a, made, std::memory_order_acq_rel)) return made;
  delete made;
  return a;
}

// Bytes received ahead on the descriptor, not yet read.
size_t aheadBytes(int fd) {
  Ahead *a = aheadOf(fd, false);
  return a ? a->pending.load(std::memory_order_acquire) : 0;
}

// The socket on the descriptor is closed (or a new one made on it).
void dropAhead(int fd) {
  Ahead *a = aheadOf(fd, false);
  if (!a) return;
  std::lock_guard<std::mutex> g(a->mutex);
  ++a->generation;
  a->begin = a->end = 0;
  a->pending.store(0, std::memory_order_release);
}

// Up to len bytes of what was received ahead; -1 when there is none.
int takeAhead(Ahead *a, char *buf, int len, bool peek) {
  if (!a || a->pending.load(std::memory_order_acquire) == 0) return -1;
  std::lock_guard<std::mutex> g(a->mutex);
  size_t have = a->end - a->begin;
  if (have == 0) return -1;
  size_t n = size_t(len) < have ? size_t(len) : have;
  memcpy(buf, a->data + a->begin, n);
  if (!peek) {
    a->begin += n;
    if (a->begin == a->end) a->begin = a->end = 0;
    a->pending.store(a->end - a->begin, std::memory_order_release);
  }
  return int(n);
}

// A handle names a descriptor that is a socket (for the calls that would
// act on any descriptor).
bool toFd(uintptr_t s, int &fd) {
  if (!handleFd(s, fd)) return false;
  if (socketState(fd) >= 0) return true;
  int type;
  socklen_t len = sizeof type;
  if (libc().getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0) {
    t_lastError = ENOTSOCK_;
    return false;
  }
  return true;
}

bool addrIn(const void *name, int namelen, sockaddr_in &out) {
  if (!name || namelen < int(sizeof(sockaddr_in))) {
    t_lastError = EFAULT_;
    return false;
  }
  memcpy(&out, name, sizeof out);
  if (out.sin_family != AF_INET) {
    t_lastError = EAFNOSUPPORT_;
    return false;
  }
  return true;
}

int addrOut(const sockaddr_in &a, void *name, int *namelen) {
  if (!name || !namelen || *namelen < int(sizeof(sockaddr_in))) return fail(EFAULT_);
  memcpy(name, &a, sizeof a);
  *namelen = sizeof a;
  return 0;
}

// Socket options: (level, name) of the platform -> the C library's.
bool mapOption(int level, int opt, int &lvl, int &name) {
  if (level == kSolSocket) {
    lvl = SOL_SOCKET;
    switch (opt) {
      case 0x0001: name = SO_DEBUG; return true;
      case 0x0002: name = SO_ACCEPTCONN; return true;
      case 0x0004: name = SO_REUSEADDR; return true;
      case 0x0008: name = SO_KEEPALIVE; return true;
      case 0x0010: name = SO_DONTROUTE; return true;
      case 0x0020: name = SO_BROADCAST; return true;
      case 0x0080: name = SO_LINGER; return true;
      case 0x0100: name = SO_OOBINLINE; return true;
      case 0x1001: name = SO_SNDBUF; return true;
      case 0x1002: name = SO_RCVBUF; return true;
      case 0x1005: name = SO_SNDTIMEO; return true;
      case 0x1006: name = SO_RCVTIMEO; return true;
      case 0x1007: name = SO_ERROR; return true;
      case 0x1008: name = SO_TYPE; return true;
      default: return false;
    }
  }
  if (level == IPPROTO_TCP && opt == 0x0001) {
    lvl = IPPROTO_TCP;
    name = TCP_NODELAY;
    return true;
  }
  if (level == IPPROTO_IP || level == IPPROTO_UDP || level == IPPROTO_TCP) return false;
  return false;
}

struct HostBuf {
  WsHostent ent{};
  std::string name;
  std::vector<std::string> aliasText;
  std::vector<char *> aliases;
  std::vector<uint32_t> addrs;
  std::vector<char *> addrList;
  void publish() {
    ent.name = name.data();
    aliases.clear();
    for (auto &a : aliasText) aliases.push_back(a.data());
    aliases.push_back(nullptr);
    addrList.clear();
    for (auto &a : addrs) addrList.push_back(reinterpret_cast<char *>(&a));
    addrList.push_back(nullptr);
    ent.aliases = aliases.data();
    ent.addrtype = AF_INET;
    ent.length = 4;
    ent.addrList = addrList.data();
  }
};
thread_local HostBuf t_host;
thread_local char t_ntoa[16];

int mapGai(int rc) {
  switch (rc) {
    case EAI_AGAIN: return TRY_AGAIN_;
    case EAI_FAIL: return NO_RECOVERY_;
#ifdef EAI_NODATA
    case EAI_NODATA: return NO_DATA_;
#endif
    case EAI_SYSTEM: return mapErrno(errno);
    default: return HOST_NOT_FOUND_;
  }
}

}  // namespace

uintptr_t socket(int af, int type, int protocol) {
  if (af != AF_INET) return fail(EAFNOSUPPORT_), kInvalid;
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return fail(ESOCKTNOSUPPORT_), kInvalid;
  int fd = libc().socket(AF_INET, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) return failErrno(), kInvalid;
  dropAhead(fd);
  markSocket(fd, (unsigned char)(kOurs | (type == SOCK_STREAM ? kStream : 0)));
  return uintptr_t(fd);
}

int closesocket(uintptr_t s) {
  int fd;
  if (!toFd(s, fd)) return -1;
  dropAhead(fd);
  markSocket(fd, 0);
  return ::close(fd) == 0 ? 0 : failErrno();
}

int bind(uintptr_t s, const void *name, int namelen) {
  int fd;
  sockaddr_in a;
  if (!handleFd(s, fd) || !addrIn(name, namelen, a)) return -1;
  return libc().bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 ? 0 : failErrno();
}

int connect(uintptr_t s, const void *name, int namelen) {
  int fd;
  sockaddr_in a;
  if (!handleFd(s, fd) || !addrIn(name, namelen, a)) return -1;
  if (libc().connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return 0;
  return failErrno();
}

int listen(uintptr_t s, int backlog) {
  int fd;
  if (!handleFd(s, fd)) return -1;
  return libc().listen(fd, backlog) == 0 ? 0 : failErrno();
}

uintptr_t accept(uintptr_t s, void *addr, int *addrlen) {
  int fd;
  if (!handleFd(s, fd)) return kInvalid;
  if (addr && (!addrlen || *addrlen < int(sizeof(sockaddr_in)))) return fail(EFAULT_), kInvalid;
  // An accepted socket keeps the listening socket's blocking mode.
  int flags = SOCK_CLOEXEC, st = socketState(fd);
  bool nonBlocking = st >= 0 ? (st & kNonBlocking) != 0 : (fcntl(fd, F_GETFL) & O_NONBLOCK) != 0;
  if (nonBlocking) flags |= SOCK_NONBLOCK;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  int c = ::accept4(fd, reinterpret_cast<sockaddr *>(&a), &len, flags);
  if (c < 0) return failErrno(), kInvalid;
  dropAhead(c);
  markSocket(c, kOurs | kStream | (nonBlocking ? kNonBlocking : 0));
  if (addr) addrOut(a, addr, addrlen);
  return uintptr_t(c);
}

int getsockname(uintptr_t s, void *name, int *namelen) {
  int fd;
  if (!handleFd(s, fd)) return -1;
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (libc().getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) return failErrno();
  return addrOut(a, name, namelen);
}

int getsockopt(uintptr_t s, int level, int optname, char *optval, int *optlen) {
  int fd, lvl, name;
  if (!handleFd(s, fd)) return -1;
  if (!optval || !optlen) return fail(EFAULT_);
  if (!mapOption(level, optname, lvl, name)) return fail(ENOPROTOOPT_);
  if (lvl == SOL_SOCKET && name == SO_LINGER) {
    if (*optlen < int(sizeof(WsLinger))) return fail(EFAULT_);
    ::linger l{};
    socklen_t len = sizeof l;
    if (libc().getsockopt(fd, lvl, name, &l, &len) != 0) return failErrno();
    WsLinger w{static_cast<unsigned short>(l.l_onoff), static_cast<unsigned short>(l.l_linger)};
    memcpy(optval, &w, sizeof w);
    *optlen = sizeof w;
    return 0;
  }
  if (*optlen < int(sizeof(int))) return fail(EFAULT_);
  int v = 0;
  socklen_t len = sizeof v;
  if (lvl == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO)) {
    timeval tv{};
    len = sizeof tv;
    if (libc().getsockopt(fd, lvl, name, &tv, &len) != 0) return failErrno();
    v = int(tv.tv_sec * 1000 + tv.tv_usec / 1000);
  } else {
    if (libc().getsockopt(fd, lvl, name, &v, &len) != 0) return failErrno();
    if (lvl == SOL_SOCKET && name == SO_ERROR && v != 0) v = mapErrno(v);
    if (lvl == SOL_SOCKET && (name == SO_RCVBUF || name == SO_SNDBUF)) v /= 2;  // Linux reports twice the size set
  }
  memcpy(optval, &v, sizeof v);
  *optlen = sizeof v;
  return 0;
}

int setsockopt(uintptr_t s, int level, int optname, const char *optval, int optlen) {
  int fd, lvl, name;
  if (!handleFd(s, fd)) return -1;
  if (!optval) return fail(EFAULT_);
  if (!mapOption(level, optname, lvl, name)) return fail(ENOPROTOOPT_);
  if (lvl == SOL_SOCKET && name == SO_LINGER) {
    if (optlen < int(sizeof(WsLinger))) return fail(EFAULT_);
    WsLinger w;
    memcpy(&w, optval, sizeof w);
    ::linger l{w.onoff, w.linger};
    return libc().setsockopt(fd, lvl, name, &l, sizeof l) == 0 ? 0 : failErrno();
  }
  int v = 0;
  if (optlen >= int(sizeof(int)))
    memcpy(&v, optval, sizeof v);
  else if (optlen >= 1)
    v = static_cast<unsigned char>(optval[0]);
  else
    return fail(EFAULT_);
  if (lvl == SOL_SOCKET && (name == SO_RCVTIMEO || name == SO_SNDTIMEO)) {
    timeval tv{v / 1000, (v % 1000) * 1000};
    return libc().setsockopt(fd, lvl, name, &tv, sizeof tv) == 0 ? 0 : failErrno();
  }
  return libc().setsockopt(fd, lvl, name, &v, sizeof v) == 0 ? 0 : failErrno();
}

int shutdown(uintptr_t s, int how) {
  int fd;
  if (!handleFd(s, fd)) return -1;
  if (how < 0 || how > 2) return fail(EINVAL_);
  return libc().shutdown(fd, how) == 0 ? 0 : failErrno();
}

int ioctlsocket(uintptr_t s, long cmd, unsigned long *argp) {
  int fd;
  if (!toFd(s, fd)) return -1;
  if (!argp) return fail(EFAULT_);
  if (cmd == kFionbio) {
    int st = socketState(fd);
    if (st < 0) {
      int fl = fcntl(fd, F_GETFL);
      if (fl < 0) return failErrno();
      fl = *argp ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
      return fcntl(fd, F_SETFL, fl) == 0 ? 0 : failErrno();
    }
    // A socket of this module has no other status flag set.
    if (fcntl(fd, F_SETFL, *argp ? O_NONBLOCK : 0) != 0) return failErrno();
    markSocket(fd, (unsigned char)((st & ~kNonBlocking) | (*argp ? kNonBlocking : 0)));
    return 0;
  }
  if (cmd == kFionread) {
    // What one recv returns: what was received ahead, else the kernel's count.
    if (size_t ahead = aheadBytes(fd)) {
      *argp = static_cast<unsigned long>(ahead);
      return 0;
    }
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0) return failErrno();
    *argp = static_cast<unsigned long>(n);
    return 0;
  }
  return fail(EINVAL_);
}

int recv(uintptr_t s, char *buf, int len, int flags) { return recvfrom(s, buf, len, flags, nullptr, nullptr); }

namespace {

// A stream socket's sender has no address to give.
void noSource(void *from, int *fromlen) {
  if (!from) return;
  memset(from, 0, sizeof(sockaddr_in));
  *fromlen = 0;
}

}  // namespace

int recvfrom(uintptr_t s, char *buf, int len, int flags, void *from, int *fromlen) {
  int fd;
  if (!handleFd(s, fd)) return -1;
  if (len < 0 || (!buf && len > 0)) return fail(EFAULT_);
  if (from && (!fromlen || *fromlen < int(sizeof(sockaddr_in)))) return fail(EFAULT_);
  if (flags & ~0x3) return fail(EOPNOTSUPP_);
  int st = socketState(fd);
  bool stream = st >= 0 && (st & kStream) && !(flags & MSG_OOB);
  // Bytes received ahead come first; a short read of a stream takes what
  // the kernel holds into the socket's record.
  Ahead *ahead = nullptr;
  uint64_t generation = 0;
  char more[kAheadSize];
  iovec iov{buf, size_t(len)};
  if (stream && len > 0) {
    int got = takeAhead(aheadOf(fd, false), buf, len, flags & MSG_PEEK);
    if (got >= 0) {
      noSource(from, fromlen);
      return got;
    }
    if (size_t(len) < kAheadSize && !(flags & MSG_PEEK) && (ahead = aheadOf(fd, true)) &&
        !ahead->reading.exchange(true, std::memory_order_acq_rel)) {
      got = takeAhead(ahead, buf, len, false);  // another reader's bytes came meanwhile
      if (got >= 0) {
        ahead->reading.store(false, std::memory_order_release);
        noSource(from, fromlen);
        return got;
      }
      std::lock_guard<std::mutex> g(ahead->mutex);
      generation = ahead->generation;
      iov = iovec{more, sizeof more};
    } else {
      ahead = nullptr;
    }
  }
  sockaddr_in src{};
  msghdr m{};
  m.msg_name = &src;
  m.msg_namelen = sizeof src;
  m.msg_iov = &iov;
  m.msg_iovlen = 1;
  ssize_t n;
  do n = ::recvmsg(fd, &m, flags); while (n < 0 && errno == EINTR);
  int err = errno;
  if (ahead) {
    // The caller's part now, the rest kept for its next reads (unless the
    // socket was closed meanwhile).
    if (n > 0) {
      size_t mine = size_t(n) < size_t(len) ? size_t(n) : size_t(len);
      memcpy(buf, more, mine);
      std::lock_guard<std::mutex> g(ahead->mutex);
      if (ahead->generation == generation && size_t(n) > mine) {
        memcpy(ahead->data, more + mine, size_t(n) - mine);
        ahead->begin = 0;
        ahead->end = size_t(n) - mine;
        ahead->pending.store(ahead->end, std::memory_order_release);
      }
      n = ssize_t(mine);
    }
    ahead->reading.store(false, std::memory_order_release);
  }
  if (n < 0) return fail(mapErrno(err));
  // A datagram larger than the buffer fills it and is reported as too long.
  if (m.msg_flags & MSG_TRUNC) return fail(EMSGSIZE_);
  if (from) {
    if (m.msg_namelen >= sizeof(sockaddr_in))
      addrOut(src, from, fromlen);
    else
      noSource(from, fromlen);
  }
  return int(n);
}

int send(uintptr_t s, const char *buf, int len, int flags) {
  int fd;
  if (!handleFd(s, fd)) return -1;
  if (len < 0 || (!buf && len > 0)) return fail(EFAULT_);
  if (flags & ~0x5) return fail(EOPNOTSUPP_);
  ssize_t n;
  do n = ::sendto(fd, buf, size_t(len), flags | MSG_NOSIGNAL, nullptr, 0); while (n < 0 && errno == EINTR);
  return n < 0 ? failErrno() : int(n);
}

int select(int, void *readfds, void *writefds, void *exceptfds, const void *timeout) {
  WsFdSet *sets[3] = {static_cast<WsFdSet *>(readfds), static_cast<WsFdSet *>(writefds),
                      static_cast<WsFdSet *>(exceptfds)};
  // One poll entry per distinct handle of the three sets.
  pollfd pf[3 * kSetSize];
  uintptr_t handles[3 * kSetSize];
  bool ahead[3 * kSetSize];
  bool anyAhead = false;
  size_t used = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    if (sets[k]->count > unsigned(kSetSize)) return fail(EINVAL_);
    for (unsigned i = 0; i < sets[k]->count; ++i) {
      uintptr_t h = sets[k]->sockets[i];
      int fd;
      if (!toFd(h, fd)) return -1;
      size_t j = 0;
      while (j < used && handles[j] != h) ++j;
      if (j == used) {
        handles[used] = h;
        ahead[used] = false;
        pf[used++] = pollfd{fd, 0, 0};
      }
      pf[j].events |= k == 0 ? POLLIN : k == 1 ? POLLOUT : POLLPRI;
      if (k == 0 && !ahead[j] && aheadBytes(fd) > 0) anyAhead = ahead[j] = true;
    }
  }
  if (used == 0) return fail(EINVAL_);
  int64_t waitUs = -1;
  if (timeout) {
    WsTimeval tv;
    memcpy(&tv, timeout, sizeof tv);
    if (tv.sec < 0 || tv.usec < 0) return fail(EINVAL_);
    waitUs = kplat::realMicros(int64_t(tv.sec) * 1000000 + tv.usec);
  }
  // A socket with bytes received ahead is readable now: no wait, and no
  // system call when it is all that is asked.
  if (anyAhead) waitUs = 0;
  bool allAhead = anyAhead;
  for (size_t j = 0; j < used && allAhead; ++j) allAhead = ahead[j] && pf[j].events == POLLIN;
  auto monotonicUs = [] {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  };
  int64_t deadline = waitUs > 0 ? monotonicUs() + waitUs : 0;
  int rc;
  for (;;) {
    timespec ts, *pts = nullptr;
    if (waitUs >= 0) {
      ts.tv_sec = waitUs / 1000000;
      ts.tv_nsec = (waitUs % 1000000) * 1000;
      pts = &ts;
    }
    if (allAhead) {
      for (size_t j = 0; j < used; ++j) pf[j].revents = 0;
      rc = 0;
      break;
    }
    rc = ::ppoll(pf, used, pts, nullptr);
    if (rc >= 0 || errno != EINTR) break;
    // A signal cut the wait short: wait out the rest.
    if (waitUs > 0) {
      waitUs = deadline - monotonicUs();
      if (waitUs < 0) waitUs = 0;
    }
  }
  if (rc < 0) return failErrno();
  for (size_t j = 0; j < used; ++j)
    if (ahead[j]) pf[j].revents |= POLLIN;
  // Readable: data, end of stream or an error to read; writable: the
  // connection is up and has room; exception: a failed connect or urgent data.
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    unsigned out = 0;
    for (unsigned i = 0; i < sets[k]->count; ++i) {
      uintptr_t h = sets[k]->sockets[i];
      size_t j = 0;
      while (handles[j] != h) ++j;
      short re = pf[j].revents;
      bool hit;
      if (k == 0)
        hit = re & (POLLIN | POLLHUP | POLLERR);
      else if (k == 1)
        hit = (re & POLLOUT) && !(re & POLLERR);
      else
        hit = re & (POLLPRI | POLLERR);
      if (hit) sets[k]->sockets[out++] = h;
    }
    sets[k]->count = out;
    count += int(out);
  }
  return count;
}

int fdIsSet(uintptr_t s, void *set) {
  const WsFdSet *fs = static_cast<const WsFdSet *>(set);
  if (!fs) return 0;
  for (unsigned i = 0; i < fs->count && i < unsigned(kSetSize); ++i)
    if (fs->sockets[i] == s) return 1;
  return 0;
}

int gethostname(char *name, int namelen) {
  if (!name || namelen <= 0) return fail(EFAULT_);
  utsname u;
  if (uname(&u) != 0) return failErrno();
  size_t n = strlen(u.nodename);
  if (n + 1 > size_t(namelen)) return fail(EFAULT_);
  memcpy(name, u.nodename, n + 1);
  return 0;
}

namespace {

// The IPv4 addresses of the interfaces that are up, in interface order,
// loopback ones last.
std::vector<uint32_t> interfaceAddresses() {
  std::vector<uint32_t> live, loop;
  ifaddrs *all = nullptr;
  if (getifaddrs(&all) != 0) return live;
  std::vector<std::pair<unsigned, uint32_t>> found, foundLoop;
  for (ifaddrs *p = all; p; p = p->ifa_next) {
    if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !(p->ifa_flags & IFF_UP)) continue;
    uint32_t a = reinterpret_cast<sockaddr_in *>(p->ifa_addr)->sin_addr.s_addr;
    unsigned index = if_nametoindex(p->ifa_name);
    ((p->ifa_flags & IFF_LOOPBACK) ? foundLoop : found).push_back({index, a});
  }
  freeifaddrs(all);
  auto byIndex = [](const auto &x, const auto &y) { return x.first < y.first; };
  std::stable_sort(found.begin(), found.end(), byIndex);
  std::stable_sort(foundLoop.begin(), foundLoop.end(), byIndex);
  for (auto &f : found) live.push_back(f.second);
  for (auto &f : foundLoop) live.push_back(f.second);
  return live;
}

bool isOwnHostName(const char *name) {
  utsname u;
  return uname(&u) == 0 && strcasecmp(name, u.nodename) == 0;
}

}  // namespace

void *gethostbyname(const char *name) {
  if (!name) return fail(EFAULT_), nullptr;
  // The machine's own name answers its interfaces, as the platform does,
  // whatever the resolver maps it to.
  if (isOwnHostName(name)) {
    std::vector<uint32_t> own = interfaceAddresses();
    if (!own.empty()) {
      HostBuf &hb = t_host;
      hb.name = name;
      addrinfo hints{}, *res = nullptr;
      hints.ai_family = AF_INET;
      hints.ai_flags = AI_CANONNAME;
      if (getaddrinfo(name, nullptr, &hints, &res) == 0) {
        if (res && res->ai_canonname) hb.name = res->ai_canonname;
        freeaddrinfo(res);
      }
      hb.aliasText.clear();
      hb.addrs = own;
      hb.publish();
      return &hb.ent;
    }
  }
  addrinfo hints{}, *res = nullptr;
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  int rc = getaddrinfo(name, nullptr, &hints, &res);
  if (rc != 0) return fail(mapGai(rc)), nullptr;
  HostBuf &hb = t_host;
  hb.name = (res && res->ai_canonname) ? res->ai_canonname : name;
  hb.aliasText.clear();
  hb.addrs.clear();
  for (addrinfo *p = res; p; p = p->ai_next) {
    if (p->ai_family != AF_INET) continue;
    uint32_t a = reinterpret_cast<sockaddr_in *>(p->ai_addr)->sin_addr.s_addr;
    bool dup = false;
    for (uint32_t b : hb.addrs) dup |= (a == b);
    if (!dup) hb.addrs.push_back(a);
  }
  freeaddrinfo(res);
  if (hb.addrs.empty()) return fail(NO_DATA_), nullptr;
  hb.publish();
  return &hb.ent;
}

void *gethostbyaddr(const char *addr, int len, int type) {
  if (!addr) return fail(EFAULT_), nullptr;
  if (type != AF_INET) return fail(EAFNOSUPPORT_), nullptr;
  if (len < 4) return fail(EFAULT_), nullptr;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  memcpy(&a.sin_addr, addr, 4);
  char host[NI_MAXHOST];
  int rc = getnameinfo(reinterpret_cast<sockaddr *>(&a), sizeof a, host, sizeof host, nullptr, 0, NI_NAMEREQD);
  if (rc != 0) return fail(mapGai(rc)), nullptr;
  HostBuf &hb = t_host;
  hb.name = host;
  hb.aliasText.clear();
  hb.addrs.assign(1, a.sin_addr.s_addr);
  hb.publish();
  return &hb.ent;
}

unsigned long inet_addr(const char *cp) {
  if (!cp) return 0xffffffffUL;
  in_addr a;
  // Dotted forms a.b.c.d, a.b.c, a.b and a, with decimal, octal or hex parts.
  if (inet_aton(cp, &a) == 0) return 0xffffffffUL;
  return a.s_addr;
}

char *inet_ntoa(uint32_t in) {
  const unsigned char *b = reinterpret_cast<const unsigned char *>(&in);
  snprintf(t_ntoa, sizeof t_ntoa, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return t_ntoa;
}

int startup(uint16_t version, void *data) {
  if (!data) return EFAULT_;
  unsigned major = version & 0xff, minor = version >> 8;
  WsData d{};
  d.version = 0x0101;
  d.highVersion = 0x0101;
  snprintf(d.description, sizeof d.description, "Windows Sockets 1.1 on BSD sockets");
  snprintf(d.systemStatus, sizeof d.systemStatus, "Running");
  d.maxSockets = 32767;
  d.maxUdpDg = 65467;
  memcpy(data, &d, sizeof d);
  if (major < 1 || (major == 1 && minor < 1)) return VERNOTSUPPORTED_;
  g_started.fetch_add(1);
  return 0;
}

int cleanup() {
  int n = g_started.load();
  while (n > 0 && !g_started.compare_exchange_weak(n, n - 1)) {
  }
  if (n <= 0) return fail(10093);
  return 0;
}

int lastError() { return t_lastError; }

}  // namespace kws
