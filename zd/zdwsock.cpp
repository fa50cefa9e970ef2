// Windows Sockets, bound by name from "WSOCK32.DLL" on first use.  Every
// socket call of the library goes through the guarded wrapper of its name.
#include <windows.h>
#include <winsock.h>

#include <cstring>

namespace {

struct Binding {
  HMODULE module = nullptr;
  int failed = 0;
  int (*WSAStartup)(WORD, LPWSADATA);
  int (*WSACleanup)();
  int (*WSAGetLastError)();
  int (*WSAFDIsSet)(SOCKET, fd_set *);
  SOCKET (*accept)(SOCKET, sockaddr *, int *);
  int (*bind)(SOCKET, const sockaddr *, int);
  int (*closesocket)(SOCKET);
  int (*connect)(SOCKET, const sockaddr *, int);
  hostent *(*gethostbyaddr)(const char *, int, int);
  hostent *(*gethostbyname)(const char *);
  int (*gethostname)(char *, int);
  int (*getsockname)(SOCKET, sockaddr *, int *);
  int (*getsockopt)(SOCKET, int, int, char *, int *);
  u_long (*htonl)(u_long);
  u_short (*htons)(u_short);
  unsigned long (*inet_addr)(const char *);
  char *(*inet_ntoa)(in_addr);
  int (*ioctlsocket)(SOCKET, long, u_long *);
  int (*listen)(SOCKET, int);
  u_long (*ntohl)(u_long);
  u_short (*ntohs)(u_short);
  int (*recv)(SOCKET, char *, int, int);
  int (*recvfrom)(SOCKET, char *, int, int, sockaddr *, int *);
  int (*select)(int, fd_set *, fd_set *, fd_set *, const timeval *);
  int (*send)(SOCKET, const char *, int, int);
  int (*setsockopt)(SOCKET, int, int, const char *, int);
  int (*shutdown)(SOCKET, int);
  SOCKET (*socket)(int, int, int);
};
Binding g_ws;

// The error of this thread's last failed connect, read back from the socket:
// the next WSAGetLastError reports it in place of the would-block code.
thread_local int t_connectError = 0;

template <class F>
bool resolve(F &slot, const char *name) {
  slot = reinterpret_cast<F>(GetProcAddress(g_ws.module, name));
  return slot != nullptr;
}

// Loads the library and resolves every name once; a failure is final.
bool bound() {
  if (g_ws.failed) return false;
  if (g_ws.module) return true;
  g_ws.failed = 1;
  g_ws.module = LoadLibraryA("WSOCK32.DLL");
  if (!g_ws.module) return false;
  bool ok = resolve(g_ws.WSAStartup, "WSAStartup") && resolve(g_ws.WSACleanup, "WSACleanup") &&
            resolve(g_ws.WSAGetLastError, "WSAGetLastError") && resolve(g_ws.WSAFDIsSet, "__WSAFDIsSet") &&
            resolve(g_ws.accept, "accept") && resolve(g_ws.bind, "bind") &&
            resolve(g_ws.closesocket, "closesocket") && resolve(g_ws.connect, "connect") &&
            resolve(g_ws.gethostbyaddr, "gethostbyaddr") && resolve(g_ws.gethostbyname, "gethostbyname") &&
            resolve(g_ws.gethostname, "gethostname") && resolve(g_ws.getsockname, "getsockname") &&
            resolve(g_ws.getsockopt, "getsockopt") && resolve(g_ws.htonl, "htonl") && resolve(g_ws.htons, "htons") &&
            resolve(g_ws.inet_addr, "inet_addr") && resolve(g_ws.inet_ntoa, "inet_ntoa") &&
            resolve(g_ws.ioctlsocket, "ioctlsocket") && resolve(g_ws.listen, "listen") &&
            resolve(g_ws.ntohl, "ntohl") && resolve(g_ws.ntohs, "ntohs") && resolve(g_ws.recv, "recv") &&
            resolve(g_ws.recvfrom, "recvfrom") && resolve(g_ws.select, "select") && resolve(g_ws.send, "send") &&
            resolve(g_ws.setsockopt, "setsockopt") && resolve(g_ws.shutdown, "shutdown") &&
            resolve(g_ws.socket, "socket");
  if (!ok) {
    FreeLibrary(g_ws.module);
    g_ws.module = nullptr;
    return false;
  }
  g_ws.failed = 0;
  return true;
}

}  // namespace

// The endpoint binds explicitly before starting Windows Sockets.
int zdBindWinsock() { return bound() ? 1 : 0; }

SOCKET accept(SOCKET s, sockaddr *addr, int *len) { return bound() ? g_ws.accept(s, addr, len) : INVALID_SOCKET; }
int bind(SOCKET s, const sockaddr *name, int len) { return bound() ? g_ws.bind(s, name, len) : SOCKET_ERROR; }
int closesocket(SOCKET s) { return bound() ? g_ws.closesocket(s) : SOCKET_ERROR; }
hostent *gethostbyaddr(const char *addr, int len, int type) {
  return bound() ? g_ws.gethostbyaddr(addr, len, type) : nullptr;
}
hostent *gethostbyname(const char *name) { return bound() ? g_ws.gethostbyname(name) : nullptr; }
int gethostname(char *name, int len) { return bound() ? g_ws.gethostname(name, len) : SOCKET_ERROR; }
int getsockname(SOCKET s, sockaddr *name, int *len) { return bound() ? g_ws.getsockname(s, name, len) : SOCKET_ERROR; }
int getsockopt(SOCKET s, int level, int opt, char *val, int *len) {
  return bound() ? g_ws.getsockopt(s, level, opt, val, len) : SOCKET_ERROR;
}
u_long htonl(u_long v) { return bound() ? g_ws.htonl(v) : 0; }
u_short htons(u_short v) { return bound() ? g_ws.htons(v) : 0; }
u_long ntohl(u_long v) { return bound() ? g_ws.ntohl(v) : 0; }
u_short ntohs(u_short v) { return bound() ? g_ws.ntohs(v) : 0; }
unsigned long inet_addr(const char *cp) { return bound() ? g_ws.inet_addr(cp) : INADDR_NONE; }
char *inet_ntoa(in_addr in) { return bound() ? g_ws.inet_ntoa(in) : nullptr; }
int ioctlsocket(SOCKET s, long cmd, u_long *argp) { return bound() ? g_ws.ioctlsocket(s, cmd, argp) : SOCKET_ERROR; }
int listen(SOCKET s, int backlog) { return bound() ? g_ws.listen(s, backlog) : SOCKET_ERROR; }
int recv(SOCKET s, char *buf, int len, int flags) { return bound() ? g_ws.recv(s, buf, len, flags) : SOCKET_ERROR; }
int recvfrom(SOCKET s, char *buf, int len, int flags, sockaddr *from, int *fromlen) {
  return bound() ? g_ws.recvfrom(s, buf, len, flags, from, fromlen) : SOCKET_ERROR;
}
int select(int n, fd_set *r, fd_set *w, fd_set *e, const timeval *t) {
  return bound() ? g_ws.select(n, r, w, e, t) : SOCKET_ERROR;
}
int send(SOCKET s, const char *buf, int len, int flags) { return bound() ? g_ws.send(s, buf, len, flags) : SOCKET_ERROR; }
int setsockopt(SOCKET s, int level, int opt, const char *val, int len) {
  return bound() ? g_ws.setsockopt(s, level, opt, val, len) : SOCKET_ERROR;
}
int shutdown(SOCKET s, int how) { return bound() ? g_ws.shutdown(s, how) : SOCKET_ERROR; }
SOCKET socket(int af, int type, int protocol) { return bound() ? g_ws.socket(af, type, protocol) : INVALID_SOCKET; }
int WSAStartup(WORD version, LPWSADATA data) { return bound() ? g_ws.WSAStartup(version, data) : 1; }
int WSACleanup() { return bound() ? g_ws.WSACleanup() : 1; }
int WSAGetLastError() {
  if (int e = t_connectError) {
    t_connectError = 0;
    return e;
  }
  return bound() ? g_ws.WSAGetLastError() : 1;
}
int __WSAFDIsSet(SOCKET s, fd_set *set) { return bound() ? g_ws.WSAFDIsSet(s, set) : 1; }

// A non-blocking connect that would block waits until the socket is
// writable, at most 30 seconds: positive when connected, -1 when it failed
// (reported as an exception, or the error read back from a socket that is
// neither writable nor failed) or the time passed.
int connect(SOCKET s, const sockaddr *name, int len) {
  if (!bound()) return SOCKET_ERROR;
  int rc = g_ws.connect(s, name, len);
  if (rc != SOCKET_ERROR || g_ws.WSAGetLastError() != WSAEWOULDBLOCK) return rc;
  fd_set w, e;
  FD_ZERO(&w);
  FD_ZERO(&e);
  FD_SET(s, &w);
  FD_SET(s, &e);
  timeval tv;
  tv.tv_sec = 30;
  tv.tv_usec = 0;
  t_connectError = 0;
  rc = g_ws.select(0, nullptr, &w, &e, &tv);
  if (rc == 0) t_connectError = WSAETIMEDOUT;
  if (rc <= 0) return SOCKET_ERROR;
  int err = 0, errLen = sizeof err;
  bool failed = g_ws.WSAFDIsSet(s, &e) || !g_ws.WSAFDIsSet(s, &w);
  if (g_ws.getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&err), &errLen) == SOCKET_ERROR) err = 0;
  if (failed || err != 0) {
    // The connect's own error (refused, unreachable, down), not would-block.
    t_connectError = err;
    return SOCKET_ERROR;
  }
  return rc;
}
