// In-memory chunks, chunk lists, node identities and discovered masters.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zdcomms.h"

char *assignString(char **slot, const char *text) {
  if (!slot) return nullptr;
  size_t n = text ? strlen(text) : 0;
  char *copy = new char[n + 1];
  if (n) memcpy(copy, text, n);
  copy[n] = 0;
  delete[] *slot;
  *slot = copy;
  return copy;
}

int currentOsType() {
  OSVERSIONINFOA info;
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 0;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s: return 3;
    case VER_PLATFORM_WIN32_WINDOWS: return 2;
    case VER_PLATFORM_WIN32_NT: return 1;
    default: return 0;
  }
}

// --- CZdCommsMsg

CZdCommsMsg::CZdCommsMsg(const CZdCommsMsg &other) : m_pHdr(nullptr) { *this = other; }

CZdCommsMsg &CZdCommsMsg::operator=(const CZdCommsMsg &other) {
  if (this == &other) return *this;
  PZDMSGHDR copy = nullptr;
  if (other.m_pHdr) {
    size_t n = other.m_pHdr->totalSize;
    if (n < ZD_MSG_HDR_SIZE) n = ZD_MSG_HDR_SIZE;
    copy = zdAllocChunk(n);
    if (copy) memcpy(copy, other.m_pHdr, n);
  }
  zdFreeChunk(m_pHdr);
  m_pHdr = copy;
  return *this;
}

CZdCommsMsg::~CZdCommsMsg() { zdFreeChunk(m_pHdr); }

// --- CZdCommsMsgs

CZdCommsMsgs::~CZdCommsMsgs() {
  destroyAll();
  free(m_ppMsgs);
}

int CZdCommsMsgs::add(CZdCommsMsg *msg) {
  if (m_nCount == m_nCapacity) {
    void *p = realloc(m_ppMsgs, sizeof(CZdCommsMsg *) * size_t(m_nCapacity + 2));
    if (!p) return 0;
    m_ppMsgs = static_cast<CZdCommsMsg **>(p);
    m_nCapacity += 2;
  }
  m_ppMsgs[m_nCount++] = msg;
  return 1;
}

CZdCommsMsg *CZdCommsMsgs::remove() {
  if (m_nCount == 0) return nullptr;
  CZdCommsMsg *first = m_ppMsgs[0];
  memmove(m_ppMsgs, m_ppMsgs + 1, sizeof(CZdCommsMsg *) * size_t(m_nCount - 1));
  --m_nCount;
  return first;
}

void CZdCommsMsgs::destroy() { delete remove(); }

void CZdCommsMsgs::destroyAll() {
  for (int i = 0; i < m_nCount; ++i) delete m_ppMsgs[i];
  m_nCount = 0;
}

CZdCommsMsg *CZdCommsMsgs::operator[](int index) const {
  return (index >= 0 && index < m_nCount) ? m_ppMsgs[index] : nullptr;
}

// --- CZdNodeInfo

CZdNodeInfo::CZdNodeInfo()
    : m_ulIp(0), m_usPort(0), m_pszUser(nullptr), m_pszHost(nullptr), m_pszDomain(nullptr), m_ulMask(0) {
  memset(m_Mac, 0, sizeof m_Mac);
  assignString(&m_pszUser, "");
  assignString(&m_pszHost, "");
  assignString(&m_pszDomain, "");
}

// The assignments set every text: no empty ones first.
CZdNodeInfo::CZdNodeInfo(const CZdNodeInfo &other)
    : m_ulIp(0), m_usPort(0), m_pszUser(nullptr), m_pszHost(nullptr), m_pszDomain(nullptr), m_ulMask(0) {
  *this = other;
}
CZdNodeInfo::CZdNodeInfo(const tagZDNODEID &id)
    : m_ulIp(0), m_usPort(0), m_pszUser(nullptr), m_pszHost(nullptr), m_pszDomain(nullptr), m_ulMask(0) {
  *this = id;
}

CZdNodeInfo::~CZdNodeInfo() {
  delete[] m_pszUser;
  delete[] m_pszHost;
  delete[] m_pszDomain;
}

CZdNodeInfo &CZdNodeInfo::operator=(const CZdNodeInfo &other) {
  if (this == &other) return *this;
  m_ulIp = other.m_ulIp;
  m_usPort = other.m_usPort;
  m_ulMask = other.m_ulMask;
  memcpy(m_Mac, other.m_Mac, sizeof m_Mac);
  assignString(&m_pszUser, other.m_pszUser);
  assignString(&m_pszHost, other.m_pszHost);
  assignString(&m_pszDomain, other.m_pszDomain);
  return *this;
}

namespace {
// A text field of an identity, read up to its size even without a terminator.
void fieldText(char **slot, const char *field, size_t size) {
  char buf[257];
  size_t n = strnlen(field, size);
  if (n >= sizeof buf) n = sizeof buf - 1;
  memcpy(buf, field, n);
  buf[n] = 0;
  assignString(slot, buf);
}
void putText(char *field, size_t size, const char *text) {
  if (!text) text = "";
  size_t n = strlen(text);
  if (n >= size) n = size - 1;
  memcpy(field, text, n);
  field[n] = 0;
}
}  // namespace

CZdNodeInfo &CZdNodeInfo::operator=(const tagZDNODEID &id) {
  m_ulIp = id.ipAddress;
  m_usPort = id.port;
  m_ulMask = id.subnetMask;
  memcpy(m_Mac, id.macAddress, sizeof m_Mac);
  fieldText(&m_pszUser, id.userName, sizeof id.userName);
  fieldText(&m_pszHost, id.hostName, sizeof id.hostName);
  fieldText(&m_pszDomain, id.domainName, sizeof id.domainName);
  return *this;
}

void CZdNodeInfo::setUserName(const char *name) { assignString(&m_pszUser, name); }
void CZdNodeInfo::setHostName(const char *name) { assignString(&m_pszHost, name); }
void CZdNodeInfo::setDomainName(const char *name) { assignString(&m_pszDomain, name); }

void CZdNodeInfo::setMacAddress(const BYTE *mac, int length) {
  if (mac && length == 6) memcpy(m_Mac, mac, 6);
}

void CZdNodeInfo::setNodeID(tagZDNODEID *id) const {
  if (!id) return;
  memset(id, 0, sizeof *id);
  id->ipAddress = m_ulIp;
  id->port = m_usPort;
  memcpy(id->macAddress, m_Mac, 6);
  putText(id->domainName, sizeof id->domainName, m_pszDomain);
  putText(id->userName, sizeof id->userName, m_pszUser);
  putText(id->hostName, sizeof id->hostName, m_pszHost);
  id->subnetMask = m_ulMask;
}

namespace {
// "a.b.c.d" of a host-order address (at most 16 bytes with the terminator).
void dotted(char *buf, ULONG v) {
  char *p = buf;
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned part = unsigned(v >> shift) & 0xff;
    if (part >= 100) *p++ = char('0' + part / 100);
    if (part >= 10) *p++ = char('0' + part / 10 % 10);
    *p++ = char('0' + part % 10);
    if (shift) *p++ = '.';
  }
  *p = 0;
}
ULONG parseDotted(const char *text) {
  if (!text) return 0;
  unsigned long net = inet_addr(text);
  if (net == INADDR_NONE) return strcmp(text, "255.255.255.255") == 0 ? 0xffffffffUL : 0;
  return ULONG(ntohl(net));
}
}  // namespace

// One buffer per thread: the listener, worker and window threads format
// addresses at the same time.
const char *CZdNodeInfo::ipAddress(ULONG ip) {
  static thread_local char buf[16];
  dotted(buf, ip);
  return buf;
}
ULONG CZdNodeInfo::ipAddress(const char *text) { return parseDotted(text); }

const char *CZdNodeInfo::subnetMask(ULONG mask) {
  static thread_local char buf[16];
  dotted(buf, mask);
  return buf;
}
ULONG CZdNodeInfo::subnetMask(const char *text) { return parseDotted(text); }

// --- CZdMasterCDP

CZdMasterCDP::CZdMasterCDP(const tagZDNODEID &node, const char *cdp) : master(node), m_pszCDP(nullptr) {
  assignString(&m_pszCDP, cdp);
}
CZdMasterCDP::~CZdMasterCDP() { delete[] m_pszCDP; }
