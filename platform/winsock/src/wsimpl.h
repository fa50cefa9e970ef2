// Socket calls of the module on BSD sockets, with plain types; exports.cpp
// gives them their Windows Sockets names (it cannot see the C library's).
#pragma once
#include <cstdint>

namespace kws {
uintptr_t accept(uintptr_t s, void *addr, int *addrlen);
int bind(uintptr_t s, const void *name, int namelen);
int closesocket(uintptr_t s);
int connect(uintptr_t s, const void *name, int namelen);
void *gethostbyaddr(const char *addr, int len, int type);
void *gethostbyname(const char *name);
int gethostname(char *name, int namelen);
int getsockname(uintptr_t s, void *name, int *namelen);
int getsockopt(uintptr_t s, int level, int optname, char *optval, int *optlen);
unsigned long inet_addr(const char *cp);
char *inet_ntoa(uint32_t in);
int ioctlsocket(uintptr_t s, long cmd, unsigned long *argp);
int listen(uintptr_t s, int backlog);
int recv(uintptr_t s, char *buf, int len, int flags);
int recvfrom(uintptr_t s, char *buf, int len, int flags, void *from, int *fromlen);
int select(int nfds, void *readfds, void *writefds, void *exceptfds, const void *timeout);
int send(uintptr_t s, const char *buf, int len, int flags);
int setsockopt(uintptr_t s, int level, int optname, const char *optval, int optlen);
int shutdown(uintptr_t s, int how);
uintptr_t socket(int af, int type, int protocol);
int startup(uint16_t version, void *data);
int cleanup();
int lastError();
int fdIsSet(uintptr_t s, void *set);
}  // namespace kws
