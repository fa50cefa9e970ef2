// Binds the sockets module by name, as the system does, for the tests.
#pragma once
#define K_WINSOCK_NO_PROTOTYPES
#include "winsock.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

struct Ws {
  void *h = nullptr;
  SOCKET (*socket)(int, int, int);
  int (*closesocket)(SOCKET);
  int (*bind)(SOCKET, const sockaddr *, int);
  int (*listen)(SOCKET, int);
  int (*connect)(SOCKET, const sockaddr *, int);
  SOCKET (*accept)(SOCKET, sockaddr *, int *);
  int (*getsockname)(SOCKET, sockaddr *, int *);
  int (*getsockopt)(SOCKET, int, int, char *, int *);
  int (*setsockopt)(SOCKET, int, int, const char *, int);
  int (*ioctlsocket)(SOCKET, long, u_long *);
  int (*recv)(SOCKET, char *, int, int);
  int (*recvfrom)(SOCKET, char *, int, int, sockaddr *, int *);
  int (*send)(SOCKET, const char *, int, int);
  int (*select)(int, fd_set *, fd_set *, fd_set *, const timeval *);
  int (*shutdown)(SOCKET, int);
  int (*WSAStartup)(WORD, LPWSADATA);
  int (*WSACleanup)();
  int (*WSAGetLastError)();
  int (*isSet)(SOCKET, fd_set *);
  unsigned long (*inet_addr)(const char *);
  char *(*inet_ntoa)(in_addr);
  u_short (*htons)(u_short);
  u_long (*htonl)(u_long);
  int (*gethostname)(char *, int);
  hostent *(*gethostbyname)(const char *);

  template <class F>
  void get(F &f, const char *name) {
    f = reinterpret_cast<F>(dlsym(h, name));
    ASSERT_NE(f, nullptr) << name;
  }
  void load() {
    h = dlopen(K_OUT_DIR "/WSOCK32.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    get(socket, "socket"); get(closesocket, "closesocket"); get(bind, "bind"); get(listen, "listen");
    get(connect, "connect"); get(accept, "accept"); get(getsockname, "getsockname");
    get(getsockopt, "getsockopt"); get(setsockopt, "setsockopt"); get(ioctlsocket, "ioctlsocket");
    get(recv, "recv"); get(recvfrom, "recvfrom"); get(send, "send"); get(select, "select"); get(shutdown, "shutdown");
    get(WSAStartup, "WSAStartup"); get(WSACleanup, "WSACleanup"); get(WSAGetLastError, "WSAGetLastError");
    get(isSet, "__WSAFDIsSet"); get(inet_addr, "inet_addr"); get(inet_ntoa, "inet_ntoa");
    get(htons, "htons"); get(htonl, "htonl"); get(gethostname, "gethostname"); get(gethostbyname, "gethostbyname");
  }
  // The address of ip (host order) and port.
  sockaddr_in address(u_long ip, u_short port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ip);
    return a;
  }
};

