// The module's exported names, as a program binds them by name.
#include "wsimpl.h"

extern "C" {
uintptr_t accept(uintptr_t s, void *addr, int *len) { return kws::accept(s, addr, len); }
int bind(uintptr_t s, const void *name, int len) { return kws::bind(s, name, len); }
int closesocket(uintptr_t s) { return kws::closesocket(s); }
int connect(uintptr_t s, const void *name, int len) { return kws::connect(s, name, len); }
void *gethostbyaddr(const char *addr, int len, int type) { return kws::gethostbyaddr(addr, len, type); }
void *gethostbyname(const char *name) { return kws::gethostbyname(name); }
int gethostname(char *name, int len) { return kws::gethostname(name, len); }
int getsockname(uintptr_t s, void *name, int *len) { return kws::getsockname(s, name, len); }
int getsockopt(uintptr_t s, int level, int opt, char *val, int *len) { return kws::getsockopt(s, level, opt, val, len); }
unsigned long htonl(unsigned long v) { return __builtin_bswap32(uint32_t(v)); }
unsigned short htons(unsigned short v) { return __builtin_bswap16(v); }
unsigned long ntohl(unsigned long v) { return __builtin_bswap32(uint32_t(v)); }
unsigned short ntohs(unsigned short v) { return __builtin_bswap16(v); }
unsigned long inet_addr(const char *cp) { return kws::inet_addr(cp); }
char *inet_ntoa(uint32_t in) { return kws::inet_ntoa(in); }
#ifndef K_WSOCK_WITHOUT_IOCTLSOCKET  // a test module lacks one name
int ioctlsocket(uintptr_t s, long cmd, unsigned long *argp) { return kws::ioctlsocket(s, cmd, argp); }
#endif
int listen(uintptr_t s, int backlog) { return kws::listen(s, backlog); }
int recv(uintptr_t s, char *buf, int len, int flags) { return kws::recv(s, buf, len, flags); }
int select(int n, void *r, void *w, void *e, const void *t) { return kws::select(n, r, w, e, t); }
int recvfrom(uintptr_t s, char *buf, int len, int flags, void *from, int *fromlen) {
  return kws::recvfrom(s, buf, len, flags, from, fromlen);
}
int send(uintptr_t s, const char *buf, int len, int flags) { return kws::send(s, buf, len, flags); }
int setsockopt(uintptr_t s, int level, int opt, const char *val, int len) { return kws::setsockopt(s, level, opt, val, len); }
int shutdown(uintptr_t s, int how) { return kws::shutdown(s, how); }
uintptr_t socket(int af, int type, int protocol) { return kws::socket(af, type, protocol); }
int WSAStartup(unsigned short version, void *data) { return kws::startup(version, data); }
int WSACleanup(void) { return kws::cleanup(); }
int WSAGetLastError(void) { return kws::lastError(); }
int __WSAFDIsSet(uintptr_t s, void *set) { return kws::fdIsSet(s, set); }
}
