// The node endpoint: start and shutdown, identity, connections, ping and
// acknowledgement.
#include <windows.h>
#include <winsock.h>
#include <nb30.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pccache.h"
#include "zdcomms.h"

#define TRACE(level, ...) debug(level, __FILE__, __LINE__, __VA_ARGS__)

int zdBindWinsock();

USHORT CZdComms::m_nServerPort = ZD_UDP_PORT;
int CZdComms::m_fInit = 0;
WSADATA CZdComms::m_WSAData;
int CZdComms::m_fStopListen = 0;
int CZdComms::m_fIsInUdp = 0;
int CZdComms::m_nDgramReference = 0;
int CZdComms::m_nMaxDgramSize = 0;
char *CZdComms::m_pDgramBuffer = nullptr;
int CZdComms::m_usDgramSize = 0;
int CZdComms::m_usDgramUsed = 0;
int CZdComms::m_usDgramIdx = 0;
ULONG CZdComms::m_ulDgramSource = 0;
int CZdComms::m_nDgramLoads = 0;
CZdListener *CZdComms::m_pListener = nullptr;
CZdComms *CZdComms::m_pListenMaster = nullptr;

static const char kKeyOrvane[] = "Software\\Orvane";
// Connections waiting to be accepted: a burst from one host must not fill
// the queue, which would drop the handshakes of every other peer.
static const int kListenBacklog = 64;

CZdComms::CZdComms(CZdIO *sink, CZdComms *master)
    : CZdBase(sink), m_fTerminatedListen(1), m_sListen(INVALID_SOCKET), m_sUdp(INVALID_SOCKET),
      m_fLookupByAddress(false), m_ulPeerHint(0), m_usPortHint(0), m_sReadable(INVALID_SOCKET) {
  memset(m_MacCache, 0, sizeof m_MacCache);
  EnterCriticalSection(&m_CriticalSection);
  if (!master) {
    CZdBase::add(new CZdCommsMsgIO);
    ++m_nDgramReference;
  } else {
    copyFrom(master);
  }
  LeaveCriticalSection(&m_CriticalSection);
}

void CZdComms::copyFrom(CZdComms *master) {
  joinMaster(master);
  CZdComms *root = static_cast<CZdComms *>(CZdBase::master() ? CZdBase::master() : master);
  m_NodeInfo = root->m_NodeInfo;
  m_MasterInfo = root->m_MasterInfo;
  memcpy(m_MacCache, root->m_MacCache, sizeof m_MacCache);
  setRole(root->role());
  m_sListen = root->m_sListen;
  m_sUdp = root->m_sUdp;
  setIsInit(1);
}

CZdComms::~CZdComms() {
  // A master endpoint still serving the listener stops it first.
  if (!isCopy() && m_pListenMaster == this && m_pListener) shutdown();
  EnterCriticalSection(&m_CriticalSection);
  if (isCopy()) {
    leaveMaster();
  } else if (--m_nDgramReference <= 0) {
    m_nDgramReference = 0;
    free(m_pDgramBuffer);
    m_pDgramBuffer = nullptr;
    m_usDgramSize = m_usDgramUsed = m_usDgramIdx = 0;
  }
  LeaveCriticalSection(&m_CriticalSection);
}

CZdBase *CZdComms::newObject(CZdBase *master) { return new CZdComms(m_pIO, static_cast<CZdComms *>(master)); }

short CZdComms::fail(short code, bool withSocketError) {
  m_sLastError = code;
  if (withSocketError && code != ZD_ERR_INVALID_ARGS) m_lExtError = WSAGetLastError();
  TRACE(ZD_TRACE_ERROR, "%s", "");
  return code;
}

u_long CZdComms::htonl(u_long v) { return ::htonl(v); }
u_short CZdComms::htons(u_short v) { return ::htons(v); }
u_long CZdComms::ntohl(u_long v) { return ::ntohl(v); }
u_short CZdComms::ntohs(u_short v) { return ::ntohs(v); }

// --- start

namespace {

bool readText(HKEY key, const char *name, char *buf, DWORD size) {
  DWORD type = 0, n = size;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(buf), &n) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_MULTI_SZ && type != REG_EXPAND_SZ) return false;
  buf[size - 1] = 0;
  if (n < size) buf[n] = 0;
  return true;  // a multi-string reads as its first text
}

bool readDword(HKEY key, const char *name, DWORD &out) {
  DWORD type = 0, n = sizeof out;
  return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&out), &n) == ERROR_SUCCESS &&
         type == REG_DWORD;
}

// Dotted text -> host-order address; false when it does not parse.
bool parseAddress(const char *text, ULONG &out) {
  unsigned long net = inet_addr(text);
  if (net == INADDR_NONE) return false;
  out = ULONG(ntohl(net));
  return true;
}

struct Candidate {
  bool found = false;
  ULONG ip = 0, mask = 0;
};

Candidate ntCandidate() {
  Candidate c;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ, &k) !=
      ERROR_SUCCESS)
    return c;
  char name[256];
  DWORD n = sizeof name;
  LONG rc = RegEnumKeyExA(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return c;
  std::string adapter(name);
  while (!adapter.empty()) {
    std::string path = "System\\CurrentControlSet\\Services\\" + adapter + "\\Parameters\\Tcpip";
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) break;
    DWORD dhcp = 0;
    bool useDhcp = readDword(k, "EnableDHCP", dhcp) && dhcp == 1;
    char ip[256], mask[256];
    bool ok = readText(k, useDhcp ? "DhcpIPAddress" : "IPAddress", ip, sizeof ip) &&
              readText(k, useDhcp ? "DhcpSubnetMask" : "SubnetMask", mask, sizeof mask);
    RegCloseKey(k);
    if (ok) {
      c.found = parseAddress(ip, c.ip) && parseAddress(mask, c.mask);
      if (!c.found) c.ip = c.mask = 0;
      return c;
    }
    adapter.pop_back();
  }
  return c;
}

Candidate w95Candidate(Candidate &dhcp) {
  Candidate c;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\NetTrans", 0, KEY_READ, &k) ==
      ERROR_SUCCESS) {
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD n = sizeof name;
      if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      HKEY sub;
      if (RegOpenKeyExA(k, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
      char ip[256], mask[256];
      ULONG a = 0, m = 0;
      bool ok = readText(sub, "IPAddress", ip, sizeof ip) && readText(sub, "IPMask", mask, sizeof mask) &&
                parseAddress(ip, a) && parseAddress(mask, m) && a && m;
      RegCloseKey(sub);
      if (ok) {
        c.found = true;
        c.ip = a;
        c.mask = m;
        break;
      }
    }
    RegCloseKey(k);
  }
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\DHCP\\DhcpInfo00", 0, KEY_READ,
                    &k) == ERROR_SUCCESS) {
    BYTE info[64];
    DWORD type = 0, n = sizeof info;
    if (RegQueryValueExA(k, "DhcpInfo", nullptr, &type, info, &n) == ERROR_SUCCESS && type == REG_BINARY && n >= 12) {
      ULONG a, m;
      memcpy(&a, info + 4, 4);
      memcpy(&m, info + 8, 4);
      a = ULONG(ntohl(a));
      m = ULONG(ntohl(m));
      if (a && m) {
        dhcp.found = true;
        dhcp.ip = a;
        dhcp.mask = m;
      }
    }
    RegCloseKey(k);
  }
  return c;
}

ULONG classMask(ULONG ip) {
  unsigned first = ip >> 24;
  return first < 128 ? 0xff000000UL : first < 192 ? 0xffff0000UL : 0xffffff00UL;
}

}  // namespace

void CZdComms::findLocalAddress() {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyOrvane, 0, KEY_READ, &k) == ERROR_SUCCESS) {
    DWORD manual = 0;
    char ip[64], mask[64];
    ULONG a, m;
    bool ok = readDword(k, "Manual Tcpip", manual) && manual == 1 && readText(k, "Local IPAddress", ip, sizeof ip) &&
              readText(k, "SubnetMask", mask, sizeof mask) && parseAddress(ip, a) && parseAddress(mask, m);
    RegCloseKey(k);
    if (ok) {
      m_NodeInfo.setIpAddress(a);
      m_NodeInfo.setSubnetMask(m);
      return;
    }
  }
  Candidate reg, dhcp;
  switch (currentOsType()) {
    case 1: reg = ntCandidate(); break;
    case 2: reg = w95Candidate(dhcp); break;
    default: break;
  }
  auto take = [this](const Candidate &c) {
    m_NodeInfo.setIpAddress(c.ip);
    m_NodeInfo.setSubnetMask(c.mask);
  };
  // The host's own addresses, in order.
  ULONG firstHost = 0;
  char host[256];
  if (gethostname(host, int(sizeof host)) == 0) {
    if (hostent *he = gethostbyname(host)) {
      for (int i = 0; he->h_addr_list && he->h_addr_list[i]; ++i) {
        ULONG net;
        memcpy(&net, he->h_addr_list[i], 4);
        ULONG a = ULONG(ntohl(net));
        if (!firstHost) firstHost = a;
        if (reg.found && a == reg.ip) return take(reg);
        if (dhcp.found && a == dhcp.ip) return take(dhcp);
      }
    }
  }
  // The interface that would carry traffic off the machine (nothing is sent).
  ULONG probed = 0;
  ULONG probe = 0xC0000201UL;  // 192.0.2.1, never routed
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKeyOrvane, 0, KEY_READ, &k) == ERROR_SUCCESS) {
    char text[64];
    ULONG a;
    if (readText(k, "Probe Address", text, sizeof text) && parseAddress(text, a)) probe = a;
    RegCloseKey(k);
  }
  SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s != INVALID_SOCKET) {
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(7);
    to.sin_addr.s_addr = ULONG(htonl(probe));
    if (connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
      sockaddr_in me;
      int len = sizeof me;
      if (getsockname(s, reinterpret_cast<sockaddr *>(&me), &len) == 0) probed = ULONG(ntohl(me.sin_addr.s_addr));
    }
    closesocket(s);
  }
  if (probed) {
    if (reg.found && probed == reg.ip) return take(reg);
    if (dhcp.found && probed == dhcp.ip) return take(dhcp);
  }
  ULONG a = firstHost ? firstHost : probed;
  m_NodeInfo.setIpAddress(a);
  m_NodeInfo.setSubnetMask(a ? classMask(a) : 0);
}

short CZdComms::init(int mode) {
  m_sLastError = 0;
  if (isInit()) return 0;
  m_lExtError = 0;
  setRole(mode);
  pushLocus(ZD_LOCUS_INIT, __FILE__, __LINE__);
  do {
    if (m_fInit == 0) {
      if (!zdBindWinsock()) {
        TRACE(ZD_TRACE_EVENT, "Failure processing WinSock!");
        fail(ZD_ERR_DYNALINK, false);
        break;
      }
      int rc = WSAStartup(MAKEWORD(1, 1), &m_WSAData);
      if (rc != 0 && rc != WSAVERNOTSUPPORTED) {
        TRACE(ZD_TRACE_EVENT, "Failure processing WinSock!");
        m_lExtError = rc;
        fail(ZD_ERR_WINSOCK, false);
        break;
      }
      EnterCriticalSection(&m_CriticalSection);
      m_nMaxDgramSize = m_WSAData.iMaxUdpDg ? m_WSAData.iMaxUdpDg : 8192;
      if (!m_pDgramBuffer) {
        m_pDgramBuffer = static_cast<char *>(malloc(size_t(m_nMaxDgramSize)));
        m_usDgramSize = m_pDgramBuffer ? m_nMaxDgramSize : 0;
        m_usDgramUsed = m_usDgramIdx = 0;
      }
      LeaveCriticalSection(&m_CriticalSection);
    }
    ++m_fInit;

    findLocalAddress();

    char host[256] = "";
    m_fLookupByAddress = false;
    if (gethostname(host, int(sizeof host)) != 0) {
      strcpy(host, CZdNodeInfo::ipAddress(m_NodeInfo.ipAddress()));
      TRACE(ZD_TRACE_DISCOVERY, "gethostname() failed, attempting to resolve via IP address %s", host);
      if (inet_addr(host) != INADDR_NONE && strcmp(host, "255.255.255.255") != 0) {
        TRACE(ZD_TRACE_DISCOVERY, "inet_addr returned success...will use gethostbyaddr");
        m_fLookupByAddress = true;
      } else {
        fail(ZD_ERR_GETHOSTNAME);
        break;
      }
    }
    char name[256];
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size) || !name[0]) {
      hostent *he = nullptr;
      if (m_fLookupByAddress) {
        ULONG net = ULONG(htonl(m_NodeInfo.ipAddress()));
        he = gethostbyaddr(reinterpret_cast<const char *>(&net), 4, AF_INET);
      } else {
        he = gethostbyname(host);
      }
      if (he && he->h_name) {
        strncpy(name, he->h_name, sizeof name - 1);
        name[sizeof name - 1] = 0;
      } else {
        strcpy(name, "<error>");
      }
    }
    m_NodeInfo.setHostName(name);
    // The user logged on; on Win32s the one the collector cache read.
    char user[256];
    size = sizeof user;
    if (currentOsType() == 3)
      snprintf(user, sizeof user, "%s", CPcOS16Cache::userName() ? CPcOS16Cache::userName() : "<error>");
    else if (!GetUserNameA(user, &size))
      strcpy(user, "<error>");
    m_NodeInfo.setUserName(user);
    m_NodeInfo.setDomainName("");
    if (mode != ZD_ROLE_INIT_ONLY)
      TRACE(ZD_TRACE_EVENT, "Running as %s %s on %s on domain %s (%s)", CZdIO::role(mode), m_NodeInfo.userName(),
            m_NodeInfo.hostName(), m_NodeInfo.domainName(), CZdNodeInfo::ipAddress(m_NodeInfo.ipAddress()));

    if (mode == ZD_ROLE_MASTER && m_sUdp == INVALID_SOCKET && initMaster() != 0) break;

    BYTE mac[6];
    if (getMacAddress(mac, 6) == 0) m_NodeInfo.setMacAddress(mac, 6);
    m_sLastError = 0;
    m_lExtError = 0;

    if (m_sListen == INVALID_SOCKET && createListen() != 0) break;

    EnterCriticalSection(&m_CriticalSection);
    if (!m_pListener) m_pListener = new CZdListener(this);
    short rc = m_pListener->init(mode);
    if (rc != 0) {
      m_pListener->CZdComms::shutdown();
      delete m_pListener;
      m_pListener = nullptr;
      m_pListenMaster = nullptr;
      LeaveCriticalSection(&m_CriticalSection);
      fail(rc, false);
      break;
    }
    m_fTerminatedListen = 0;
    LeaveCriticalSection(&m_CriticalSection);
  } while (false);

  if (m_sLastError != 0) {
    setIsInit(0);
  } else {
    if (m_sUdp != INVALID_SOCKET) TRACE(ZD_TRACE_EVENT, "Started as a MASTER; UDP port is %hu", m_MasterInfo.port());
    if (m_sListen != INVALID_SOCKET) TRACE(ZD_TRACE_EVENT, "Listen socket created on port %hu", m_NodeInfo.port());
    setIsInit(mode != ZD_ROLE_INIT_ONLY);
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::nonblockSocket(SOCKET s) {
  u_long on = 1;
  if (ioctlsocket(s, FIONBIO, &on) == SOCKET_ERROR) return ZD_ERR_IOCTLSOCKET;
  return 0;
}

short CZdComms::createListen() {
  m_sLastError = 0;
  pushLocus(ZD_LOCUS_CREATE_LISTEN, __FILE__, __LINE__);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    fail(ZD_ERR_SOCKET);
  } else {
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = INADDR_ANY;
    a.sin_port = 0;
    int len = sizeof a;
    if (nonblockSocket(s) != 0) {
      fail(ZD_ERR_IOCTLSOCKET);
    } else if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == SOCKET_ERROR) {
      fail(ZD_ERR_BIND);
    } else if (getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == SOCKET_ERROR) {
      fail(ZD_ERR_GETSOCKNAME);
    } else if (listen(s, kListenBacklog) == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
      fail(ZD_ERR_LISTEN);
    } else {
      m_NodeInfo.setPort(ntohs(a.sin_port));
      m_sListen = s;
    }
    if (m_sLastError != 0) closesocket(s);
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::initMaster() {
  m_sLastError = 0;
  pushLocus(ZD_LOCUS_INIT_MASTER, __FILE__, __LINE__);
  SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s == INVALID_SOCKET) {
    fail(ZD_ERR_SOCKET);
  } else {
    BOOL on = TRUE;
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = INADDR_ANY;
    a.sin_port = htons(m_nServerPort);
    int len = sizeof a;
    if (setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on) == SOCKET_ERROR) {
      fail(ZD_ERR_SETSOCKOPT);
    } else if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == SOCKET_ERROR) {
      fail(ZD_ERR_INIT_MASTER);
    } else if (getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == SOCKET_ERROR) {
      fail(ZD_ERR_GETSOCKNAME);
    } else {
      m_MasterInfo.setPort(ntohs(a.sin_port));
      m_sUdp = s;
    }
    if (m_sLastError != 0) closesocket(s);
  }
  popLocus();
  return m_sLastError;
}

// --- MAC address

short CZdComms::getMacAddress(BYTE *buffer, int length) {
  static const BYTE zero[6] = {0};
  if (!buffer || length != 6) return ZD_ERR_INVALID_ARGS;
  if (memcmp(m_MacCache, zero, 6) != 0) {
    memcpy(buffer, m_MacCache, 6);
    return 0;
  }
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_GET_MAC_ADDRESS, __FILE__, __LINE__);
  short rc = ZD_ERR_MAC_ADDRESS;
  NCB ncb;
  memset(&ncb, 0, sizeof ncb);
  ncb.ncb_command = NCBRESET;
  ncb.ncb_lana_num = 0;
  Netbios(&ncb);
  for (UCHAR lana = 0; lana < 5 && rc != 0; ++lana) {
    BYTE status[600];
    memset(&ncb, 0, sizeof ncb);
    memset(status, 0, sizeof status);
    ncb.ncb_command = NCBASTAT;
    ncb.ncb_lana_num = lana;
    memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
    ncb.ncb_buffer = status;
    ncb.ncb_length = sizeof status;
    if (Netbios(&ncb) != NRC_GOODRET) continue;
    if (memcmp(status, zero, 6) == 0) continue;
    memcpy(m_MacCache, status, 6);
    rc = 0;
  }
  if (rc != 0) {
    // IPX address option.
    SOCKET s = socket(AF_IPX, SOCK_DGRAM, 1000);
    if (s != INVALID_SOCKET) {
      BYTE addr[24];
      int len = sizeof addr;
      memset(addr, 0, sizeof addr);
      if (getsockopt(s, 1000, 16391, reinterpret_cast<char *>(addr), &len) != SOCKET_ERROR &&
          memcmp(addr + 8, zero, 6) != 0) {
        memcpy(m_MacCache, addr + 8, 6);
        rc = 0;
      }
      closesocket(s);
    }
  }
  if (rc == 0)
    memcpy(buffer, m_MacCache, 6);
  else
    fail(rc);
  popLocus();
  return m_sLastError;
}

short CZdComms::setMacAddress(const BYTE *mac, int length) {
  if (!mac || length != 6) return ZD_ERR_INVALID_ARGS;
  memcpy(m_MacCache, mac, 6);
  return 0;
}

short CZdComms::setMacAddress(const char *text) {
  static const char digits[] = "0123456789ABCDEF";
  if (!text || strlen(text) != 12) return ZD_ERR_INVALID_ARGS;
  BYTE mac[6];
  for (int i = 0; i < 12; ++i) {
    const char *p = strchr(digits, text[i]);
    if (!p || !*p) return ZD_ERR_INVALID_ARGS;
    int v = int(p - digits);
    if (i % 2 == 0)
      mac[i / 2] = BYTE(v << 4);
    else
      mac[i / 2] |= BYTE(v);
  }
  memcpy(m_MacCache, mac, 6);
  return 0;
}

// --- connections

short CZdComms::beginConn(void **connection, tagZDNODEID *node) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_BEGIN_CONN, __FILE__, __LINE__);
  PZDCONN conn = nullptr;
  SOCKET s = INVALID_SOCKET;
  do {
    if (!connection || !node) {
      fail(ZD_ERR_INVALID_ARGS);
      break;
    }
    conn = static_cast<PZDCONN>(calloc(1, sizeof(ZDCONN)));
    if (!conn) {
      fail(ZD_ERR_MEMORY, false);
      break;
    }
    conn->socket = INVALID_SOCKET;
    s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
      fail(ZD_ERR_SOCKET);
      break;
    }
    if (nonblockSocket(s) != 0) {
      fail(ZD_ERR_IOCTLSOCKET);
      break;
    }
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(node->port);
    to.sin_addr.s_addr = ULONG(htonl(node->ipAddress));
    if (connect(s, reinterpret_cast<sockaddr *>(&to), sizeof to) == SOCKET_ERROR) {
      fail(ZD_ERR_CONNECT);
      break;
    }
    CZdNodeInfo info(*node);
    TRACE(ZD_TRACE_MESSAGE, "Connected to %s, %s (%s %s, %hu)", info.userName(), info.hostName(), info.domainName(),
          CZdNodeInfo::ipAddress(info.ipAddress()), info.port());
    if (traces(ZD_TRACE_MESSAGE)) {
      sockaddr_in me;
      int len = sizeof me;
      if (getsockname(s, reinterpret_cast<sockaddr *>(&me), &len) == 0) {
        conn->localPort = ntohs(me.sin_port);
        TRACE(ZD_TRACE_MESSAGE, "Port is %hu", conn->localPort);
      }
    }
    conn->socket = s;
    conn->peerAddress = node->ipAddress;
    conn->peerPort = node->port;
    *connection = conn;
  } while (false);
  if (m_sLastError != 0 && connection && node) {
    TRACE(ZD_TRACE_MESSAGE, "Auto-closing connection %d after error in beginConn()", int(s));
    if (s != INVALID_SOCKET) closesocket(s);
    free(conn);
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::endConn(void **connection) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_END_CONN, __FILE__, __LINE__);
  if (!connection || !*connection) {
    TRACE(ZD_TRACE_MESSAGE, "NULL phConn detected.");
    fail(ZD_ERR_INVALID_ARGS);
  } else {
    PZDCONN conn = static_cast<PZDCONN>(*connection);
    if (conn->socket == INVALID_SOCKET) {
      TRACE(ZD_TRACE_MESSAGE, "Invalid socket detected.");
      fail(ZD_ERR_INVALID_ARGS);
    } else {
      TRACE(ZD_TRACE_MESSAGE, "Closing socket 0x%08lX", (unsigned long)conn->socket);
      closeSocket(&conn->socket);
    }
    free(conn);
    *connection = nullptr;
  }
  popLocus();
  return m_sLastError;
}

short CZdComms::closeSocket(SOCKET *s) {
  if (!s || *s == INVALID_SOCKET) return 0;
  ::shutdown(*s, SD_SEND);
  TRACE(ZD_TRACE_MESSAGE, "Closing socket %d", int(*s));
  // What the peer still sends, up to its end: readable and nothing to read
  // is the end (or an error).
  for (;;) {
    fd_set r;
    FD_ZERO(&r);
    FD_SET(*s, &r);
    timeval tv;
    tv.tv_sec = 1;
    tv.tv_usec = 0;
    int n = select(0, &r, nullptr, nullptr, &tv);
    TRACE(ZD_TRACE_SOCKET, "select returned %d", n);
    if (n <= 0) break;
    char buf[32];
    int rc = recv(*s, buf, sizeof buf, 0);
    TRACE(ZD_TRACE_SOCKET, "recv returned %d", rc);
    if (rc <= 0) break;
  }
  closesocket(*s);
  *s = INVALID_SOCKET;
  return 0;
}

short CZdComms::ping(tagZDNODEID *node) {
  m_sLastError = 0;
  m_lExtError = 0;
  pushLocus(ZD_LOCUS_PING, __FILE__, __LINE__);
  void *conn = nullptr;
  short rc = beginConn(&conn, node);
  if (rc == 0) {
    ZDMSGHDR hdr;
    memset(&hdr, 0, sizeof hdr);
    hdr.totalSize = ZD_MSG_HDR_SIZE;
    hdr.msgType = ZD_MSG_REQUEST;
    hdr.dataType = 3;
    hdr.replyWanted = 1;
    hdr.recipient = *node;
    rc = sendMsg(conn, &hdr);
    if (rc == 0) {
      CZdCommsMsgs reply;
      rc = receiveMsgs(conn, &reply, 0);
    }
    endConn(&conn);
  }
  m_sLastError = rc;
  popLocus();
  return m_sLastError;
}

short CZdComms::sendAck(void *connection, tagZDNODEID *node, unsigned char msgType, unsigned char dataType,
                        short result, unsigned long param1, unsigned long param2, unsigned short msgId) {
  PZDMSGHDR hdr = zdAllocChunk(ZD_MSG_HDR_SIZE);
  if (!hdr) return m_sLastError = ZD_ERR_MEMORY;
  hdr->totalSize = ZD_MSG_HDR_SIZE;
  hdr->msgId = msgId;
  hdr->result = result;
  hdr->msgType = msgType;
  hdr->dataType = dataType;
  hdr->param1 = ULONG(param1);
  hdr->param2 = ULONG(param2);
  if (node) hdr->recipient = *node;
  CZdCommsMsgs msgs;
  msgs.add(new CZdCommsMsg(hdr));
  short rc = 0;
  void *own = nullptr;
  if (!connection) {
    rc = beginConn(&own, node);
    connection = own;
  }
  if (rc == 0) rc = sendMsgs(connection, &msgs);
  if (own) endConn(&own);
  m_sLastError = rc;
  return rc;
}

short CZdComms::stopListen() {
  EnterCriticalSection(&m_CriticalSection);
  ++m_fStopListen;
  LeaveCriticalSection(&m_CriticalSection);
  return 0;
}

short CZdComms::startListen() {
  EnterCriticalSection(&m_CriticalSection);
  if (m_fStopListen > 0) --m_fStopListen;
  LeaveCriticalSection(&m_CriticalSection);
  return 0;
}

short CZdComms::poll(LONG microseconds) {
  if (m_pListener && m_pListener->threadStarted()) {
    Sleep(DWORD(microseconds < 0 ? 0 : microseconds / 1000));
    return 0;
  }
  pollInternal(microseconds);
  return 0;
}

short CZdComms::shutdown() {
  if (isCopy()) {
    TRACE(ZD_TRACE_SOCKET, "Thread %lu shutting down copy of master comms object",
          (unsigned long)GetCurrentThreadId());
    return 0;
  }
  if (m_pListenMaster == this && m_pListener) {
    int saved = quit();
    setQuit(1);
    while (!m_fTerminatedListen) Sleep(330);
    setQuit(saved);
    EnterCriticalSection(&m_CriticalSection);
    CZdListener *l = m_pListener;
    m_pListener = nullptr;
    m_pListenMaster = nullptr;
    LeaveCriticalSection(&m_CriticalSection);
    l->CZdComms::shutdown();
    delete l;
  }
  m_sLastError = 0;
  pushLocus(ZD_LOCUS_SHUTDOWN, __FILE__, __LINE__);
  if (m_sUdp != INVALID_SOCKET) {
    TRACE(ZD_TRACE_MESSAGE, "Closing UDP socket.");
    closesocket(m_sUdp);
    m_sUdp = INVALID_SOCKET;
  }
  if (m_sListen != INVALID_SOCKET) {
    TRACE(ZD_TRACE_MESSAGE, "Closing listen socket.");
    closeSocket(&m_sListen);
  }
  if (m_fInit > 0 && --m_fInit == 0) WSACleanup();
  setIsInit(0);
  popLocus();
  return 0;
}
