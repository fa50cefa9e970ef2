// The WAN segment manager: segment records, "segment.dat" and
// "instseg.dat", merging other masters' lists, the ping round and the
// lookup of a segment's master.
#include "pcwanman.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#define WANTRACE(level, ...)                                           \
  do {                                                                 \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {

// One lock for every manager of the process.
std::mutex g_countMutex;
int g_nManagers = 0;
CRITICAL_SECTION g_Lock;

struct Locked {
  Locked() { EnterCriticalSection(&g_Lock); }
  ~Locked() { LeaveCriticalSection(&g_Lock); }
};

LONG now() { return LONG(time(nullptr)); }

char *copyText(const char *text) {
  size_t n = text ? strnlen(text, PC_FILEIO_MAX_TEXT - 1) : 0;
  char *c = new char[n + 1];
  if (n) memcpy(c, text, n);
  c[n] = 0;
  return c;
}

char *joinPath(const char *cdp, const char *name) {
  size_t n = strlen(cdp ? cdp : "") + strlen(name) + 2;
  char *p = new char[n];
  snprintf(p, n, "%s\\%s", cdp ? cdp : "", name);
  return p;
}

const BYTE kZeroMac[6] = {0};

}  // namespace

LONG CPcWanMan::m_fWait = 0;

// ---- CPcWanData ----

CPcWanData::CPcWanData()
    : m_ulIp(0), m_ulRevision(0), m_sNoCDP(0), m_sActive(0), m_pszDomain(copyText("")), m_pszHost(copyText("")),
      m_usPort(0), m_lLastConnect(0) {
  memset(m_Mac, 0, sizeof m_Mac);
}

CPcWanData::CPcWanData(const CPcWanData &other) : CPcWanData() { *this = other; }

CPcWanData::~CPcWanData() {
  delete[] m_pszDomain;
  delete[] m_pszHost;
}

CPcWanData &CPcWanData::operator=(const CPcWanData &other) {
  if (this == &other) return *this;
  m_ulIp = other.m_ulIp;
  m_ulRevision = other.m_ulRevision;
  m_sNoCDP = other.m_sNoCDP;
  m_sActive = other.m_sActive;
  memcpy(m_Mac, other.m_Mac, sizeof m_Mac);
  setDomainName(other.m_pszDomain);
  setHostName(other.m_pszHost);
  m_usPort = other.m_usPort;
  m_lLastConnect = other.m_lLastConnect;
  return *this;
}

void CPcWanData::setMacAddress(const BYTE *mac, int length) {
  if (mac && length == 6) memcpy(m_Mac, mac, 6);
}

bool CPcWanData::hasMacAddress() const { return memcmp(m_Mac, kZeroMac, 6) != 0; }

void CPcWanData::setDomainName(const char *name) {
  char *c = copyText(name);
  delete[] m_pszDomain;
  m_pszDomain = c;
}

void CPcWanData::setHostName(const char *name) {
  char *c = copyText(name);
  delete[] m_pszHost;
  m_pszHost = c;
}

int CPcWanData::write(CPcFileIOBase &f) const {
  if (!f.write(m_ulIp) || !f.write(m_ulRevision) || !f.write(m_sNoCDP) || !f.write(m_sActive) ||
      f.write(m_Mac, 1, 6) != 6 || !f.write(m_pszDomain) || !f.write(m_pszHost) || !f.write(m_usPort) ||
      !f.write(m_lLastConnect))
    return 1;
  return 0;
}

int CPcWanData::read(CPcFileIOBase &f) {
  if (!f.read(m_ulIp) || !f.read(m_ulRevision) || !f.read(m_sNoCDP) || !f.read(m_sActive) ||
      f.read(m_Mac, 1, 6) != 6)
    return 1;
  char *text = nullptr;
  ULONG length = 0;
  if (!f.read(text, length)) return 1;
  delete[] m_pszDomain;
  m_pszDomain = text;
  if (!f.read(text, length)) return 1;
  delete[] m_pszHost;
  m_pszHost = text;
  if (!f.read(m_usPort) || !f.read(m_lLastConnect)) return 1;
  return 0;
}

bool CPcWanData::sameSegment(ULONG address, const BYTE *mac) const {
  if (address != m_ulIp) return false;
  if (!mac || memcmp(mac, kZeroMac, 6) == 0 || !hasMacAddress()) return true;
  return memcmp(mac, m_Mac, 6) == 0;
}

void CPcWanData::toRecord(tagZDWANSEGLIST &r) const {
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  r.ipAddress = m_ulIp;
  r.revisionNumber = m_ulRevision;
  r.lastConnectTime = m_lLastConnect;
  r.noCDP = m_sNoCDP;
  r.isActive = m_sActive;
  r.port = m_usPort;
  memcpy(r.macAddress, m_Mac, 6);
}

// ---- the warning ----

void pcWarnNewerAgent() {
  typedef int (*MessageBoxFn)(HWND, LPCSTR, LPCSTR, UINT);
  HMODULE user = LoadLibraryA("USER32.DLL");
  MessageBoxFn box = user ? reinterpret_cast<MessageBoxFn>(GetProcAddress(user, "MessageBoxA")) : nullptr;
  if (box)
    box(nullptr,
        "A newer, incompatible version of the agent is running on the network.\n"
        "Please update the agent on this machine.",
        "Newer agent on the network", 0x30 /* exclamation */);
}

// ---- CPcWanMan ----

CPcWanMan::CPcWanMan(const char *cdp, CPcFileIOBase *, CZdComms *comms)
    : m_pszSegmentPath(joinPath(cdp, "segment.dat")), m_pszInstSegPath(joinPath(cdp, "instseg.dat")),
      m_pSegmentFile(nullptr), m_pInstSegFile(nullptr), m_pComms(comms), m_fStop(0), m_fFinished(1) {
  {
    std::lock_guard<std::mutex> g(g_countMutex);
    if (g_nManagers++ == 0) InitializeCriticalSection(&g_Lock);
  }
  m_fWait = 0;
}

CPcWanMan::~CPcWanMan() {
  ++m_fWait;
  m_fStop = 1;
  while (!m_fFinished) Sleep(330);
  {
    Locked l;
    clearList();
  }
  delete[] m_pszSegmentPath;
  delete[] m_pszInstSegPath;
  delete m_pSegmentFile;
  delete m_pInstSegFile;
  std::lock_guard<std::mutex> g(g_countMutex);
  if (--g_nManagers == 0) DeleteCriticalSection(&g_Lock);
}

void CPcWanMan::startWanManager() { --m_fWait; }
void CPcWanMan::stopWanManager() { ++m_fWait; }

void CPcWanMan::clearList() {
  while (!m_List.IsEmpty()) delete static_cast<CPcWanData *>(m_List.RemoveHead());
}

CPcWanData *CPcWanMan::find(ULONG address, const BYTE *mac) {
  void *pos = m_List.GetHeadPosition();
  while (pos) {
    CPcWanData *d = static_cast<CPcWanData *>(m_List.GetNext(pos));
    if (mac ? d->sameSegment(address, mac) : d->ipAddress() == address) return d;
  }
  return nullptr;
}

CPcWanData *CPcWanMan::ownEntry() {
  void *pos = m_List.FindIndex(1);
  return pos ? static_cast<CPcWanData *>(m_List.GetAt(pos)) : nullptr;
}

bool CPcWanMan::append(CPcWanData *entry) {
  if (m_List.GetCount() >= PC_WAN_MAX_SEGMENTS) {
    WANTRACE(ZD_TRACE_ERROR, "Refused segment %s: the list holds %d segments", CZdNodeInfo::ipAddress(entry->ipAddress()),
             PC_WAN_MAX_SEGMENTS);
    delete entry;
    return false;
  }
  m_List.AddTail(entry);
  return true;
}

ULONG CPcWanMan::ownRevision() {
  Locked l;
  CPcWanData *own = ownEntry();
  return own ? own->revisionNumber() : 0;
}

short CPcWanMan::init(const char *cdp, int startThread) {
  Locked l;
  clearList();
  if (cdp) {
    delete[] m_pszSegmentPath;
    delete[] m_pszInstSegPath;
    m_pszSegmentPath = joinPath(cdp, "segment.dat");
    m_pszInstSegPath = joinPath(cdp, "instseg.dat");
  }
  if (!m_pSegmentFile) m_pSegmentFile = new CPcFileIOStream;
  if (!m_pInstSegFile) m_pInstSegFile = new CPcFileIOStream;

  readInstSeg();

  if (!m_pComms) return ZD_ERR_INVALID_ARGS;
  BYTE mac[6];
  short rc = m_pComms->getMacAddress(mac, 6);
  if (rc != 0) {
    WANTRACE(ZD_TRACE_MESSAGE, "Could not obtain MAC address");
    return rc;
  }
  CZdNodeInfo &me = m_pComms->nodeInfo();
  CPcWanData *own = new CPcWanData;
  own->setIpAddress(pcSegmentAddress(me.ipAddress(), me.subnetMask()));
  own->setMacAddress(mac, 6);
  own->setDomainName(me.domainName());
  own->setHostName(me.hostName());
  own->setPort(me.port());
  own->setIsActive(1);
  own->setLastConnectTime(now());
  own->setRevisionNumber(1);
  // The own segment replaces any entry of its address, at the head.
  void *pos = m_List.GetHeadPosition();
  while (pos) {
    void *at = pos;
    CPcWanData *d = static_cast<CPcWanData *>(m_List.GetNext(pos));
    if (d->ipAddress() == own->ipAddress()) {
      m_List.RemoveAt(at);
      delete d;
    }
  }
  m_List.AddHead(own);
  CPcWanData *tag = new CPcWanData;
  tag->setIpAddress(PC_WAN_TAG);
  tag->setRevisionNumber(1);
  tag->setLastConnectTime(own->lastConnectTime());
  m_List.AddHead(tag);

  prepareSegmentFile();
  readSegmentFile();

  if (startThread) {
    m_fStop = 0;
    m_fFinished = 0;
    HANDLE t = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
    if (t)
      CloseHandle(t);
    else
      m_fFinished = 1;
  }
  return 0;
}

void CPcWanMan::readInstSeg() {
  CPcFileIOStream &f = *m_pInstSegFile;
  if (!f.open(m_pszInstSegPath, CPcFileIOBase::accessRead)) return;
  ULONG tag = 0;
  if (f.size() >= 4 && f.read(tag)) {
    int major = pcIsWanTag(tag) ? pcWanTagMajor(tag) : 1;
    if (major < 2) {
      WANTRACE(ZD_TRACE_ERROR, "instseg.dat of version %d.%d is older than 2.0", major, pcIsWanTag(tag) ? int(tag & 0xFF) : 0);
      pcWarnNewerAgent();
    } else {
      ULONG address;
      while (f.read(address)) {
        if (find(address)) continue;
        CPcWanData *d = new CPcWanData;
        d->setIpAddress(address);
        if (!append(d)) break;
      }
    }
  }
  f.close();
}

int CPcWanMan::checkSegmentFile() {
  CPcFileIOStream &f = *m_pSegmentFile;
  if (!f.open(m_pszSegmentPath, CPcFileIOBase::accessRead)) return 0;
  CPcWanData first;
  int failed = first.read(f);
  f.close();
  if (failed) return 0;
  if (pcIsWanTag(first.ipAddress())) {
    if (pcWanTagMajor(first.ipAddress()) <= PC_WAN_MAJOR) return 1;
    // A newer agent wrote it: this one must not run on.
    WANTRACE(ZD_TRACE_ERROR, "segment.dat was written by a newer agent (version %d.%d)",
             pcWanTagMajor(first.ipAddress()), int(first.ipAddress() & 0xFF));
    pcWarnNewerAgent();
    exit(1);
  }
  if (!first.hasMacAddress())
    WANTRACE(ZD_TRACE_ERROR, "Version 1.1a did not find a revision tag in the segment.dat file.");
  else
    WANTRACE(ZD_TRACE_ERROR, "Segment.dat file with no VERSION tag and a Zero Mac Address at the head was found.");
  return 0;
}

void CPcWanMan::prepareSegmentFile() {
  CPcFileIOStream &f = *m_pSegmentFile;
  bool ok = true;
  if (checkSegmentFile()) {
    if (!f.open(m_pszSegmentPath, CPcFileIOBase::accessUpdate)) {
      WANTRACE(ZD_TRACE_ERROR, "Could not initialize segment.dat file.");
      return;
    }
    std::vector<CPcWanData> records;
    for (;;) {
      CPcWanData d;
      if (d.read(f) || int(records.size()) >= PC_WAN_MAX_SEGMENTS) break;
      records.push_back(d);
    }
    auto carried = [&](ULONG address) {
      for (const CPcWanData &r : records)
        if (r.ipAddress() == address) return true;
      return false;
    };
    bool rewrite = false;
    if (!records.empty() && !carried(PC_WAN_TAG)) {
      records.insert(records.begin() + 1, *static_cast<CPcWanData *>(m_List.GetHead()));
      rewrite = true;
    }
    size_t known = records.size();
    void *pos = m_List.GetHeadPosition();
    while (pos) {
      CPcWanData *d = static_cast<CPcWanData *>(m_List.GetNext(pos));
      if (!carried(d->ipAddress()) && int(records.size()) < PC_WAN_MAX_SEGMENTS) records.push_back(*d);
    }
    if (rewrite || records.size() != known) {
      f.seek(0, CPcFileIOBase::seekStart);
      for (const CPcWanData &r : records)
        if (r.write(f)) {
          ok = false;
          break;
        }
    }
  } else {
    if (!f.open(m_pszSegmentPath, CPcFileIOBase::accessWrite)) {
      WANTRACE(ZD_TRACE_ERROR, "Could not initialize segment.dat file.");
      return;
    }
    void *pos = m_List.GetHeadPosition();
    while (pos && ok) ok = static_cast<CPcWanData *>(m_List.GetNext(pos))->write(f) == 0;
  }
  if (f.flush() != 0) ok = false;
  f.close();
  if (!ok) WANTRACE(ZD_TRACE_ERROR, "Could not initialize segment.dat file.");
}

void CPcWanMan::readSegmentFile() {
  CPcFileIOStream &f = *m_pSegmentFile;
  if (!f.open(m_pszSegmentPath, CPcFileIOBase::accessRead)) {
    WANTRACE(ZD_TRACE_ERROR, "Could not update segment list from segment.dat file.");
    return;
  }
  CObjList read;
  for (;;) {
    CPcWanData *d = new CPcWanData;
    if (d->read(f)) {
      delete d;
      break;
    }
    if (read.GetCount() >= PC_WAN_MAX_SEGMENTS) {
      WANTRACE(ZD_TRACE_ERROR, "Refused segment %s: the list holds %d segments", CZdNodeInfo::ipAddress(d->ipAddress()),
               PC_WAN_MAX_SEGMENTS);
      delete d;
      break;
    }
    read.AddTail(d);
  }
  f.close();
  if (read.GetCount() < 2) {
    // Not a list of this format: keep the one built.
    while (!read.IsEmpty()) delete static_cast<CPcWanData *>(read.RemoveHead());
    WANTRACE(ZD_TRACE_ERROR, "Could not update segment list from segment.dat file.");
    return;
  }
  clearList();
  while (!read.IsEmpty()) m_List.AddTail(read.RemoveHead());
}

void CPcWanMan::writeSegmentFile() {
  Locked l;
  CPcFileIOStream &f = *m_pSegmentFile;
  if (!f.open(m_pszSegmentPath, CPcFileIOBase::accessWrite)) return;
  void *pos = m_List.GetHeadPosition();
  while (pos)
    if (static_cast<CPcWanData *>(m_List.GetNext(pos))->write(f)) break;
  f.flush();
  f.close();
}

short CPcWanMan::addSegment(const tagZDNODEID *node) {
  if (!node) return ZD_ERR_UNKNOWN;
  if (node->subnetMask == 0 || node->subnetMask < 0x00010000UL) return 0;
  ULONG segment = pcSegmentAddress(node->ipAddress, node->subnetMask);
  Locked l;
  if (find(segment)) return 0;
  CZdNodeInfo who(*node);
  CPcWanData *d = new CPcWanData;
  d->setIpAddress(segment);
  d->setLastConnectTime(now());
  d->setIsActive(1);
  d->setDomainName(who.domainName());
  d->setHostName(who.hostName());
  d->setPort(node->port);
  return append(d) ? 0 : ZD_ERR_UNKNOWN;
}

CPcWanData *CPcWanMan::addReceived(const tagZDWANSEGLIST &r, const tagZDNODEID &from) {
  CPcWanData *own = ownEntry();
  if (own && r.ipAddress == own->ipAddress() && memcmp(r.macAddress, kZeroMac, 6) == 0) {
    WANTRACE(ZD_TRACE_ERROR, "Got our own segment address with a Zero MAC address");
    return nullptr;
  }
  CZdNodeInfo who(from);
  CPcWanData *d = new CPcWanData;
  d->setIpAddress(r.ipAddress);
  d->setLastConnectTime(r.lastConnectTime);
  d->setNoCDP(r.noCDP);
  d->setIsActive(r.isActive);
  d->setMacAddress(r.macAddress, 6);
  d->setDomainName(who.domainName());
  d->setHostName(who.hostName());
  d->setPort(from.port);
  return append(d) ? d : nullptr;
}

int CPcWanMan::mergeSegmentList(const tagZDWANSEGLIST *records, int count, const tagZDNODEID &from) {
  if (!records || count < 2 || !pcIsWanTag(records[0].ipAddress) || pcWanTagMajor(records[0].ipAddress) > PC_WAN_MAJOR)
    return 0;
  Locked l;
  CPcWanData *own = ownEntry();
  if (!own) return 0;
  const tagZDWANSEGLIST &theirs = records[1];
  CZdNodeInfo who(from);
  // A list that names our own segment as its master's changes nothing here.
  if (own->sameSegment(theirs.ipAddress, theirs.macAddress)) {
    if (memcmp(theirs.macAddress, kZeroMac, 6) == 0)
      WANTRACE(ZD_TRACE_ERROR, "Got our own segment address with a Zero MAC address");
    return 1;
  }
  // Their own segment: learn its master's MAC address, or the segment.
  CPcWanData *entry = find(theirs.ipAddress, theirs.macAddress);
  if (entry) {
    if (!entry->hasMacAddress() && memcmp(theirs.macAddress, kZeroMac, 6) != 0) {
      entry->setMacAddress(theirs.macAddress, 6);
      own->incRevisionNumber();
    }
  } else {
    entry = addReceived(theirs, from);
    if (!entry) return 1;
    own->incRevisionNumber();
  }
  entry->setLastConnectTime(now());
  entry->setIsActive(1);
  entry->setNoCDP(theirs.noCDP);
  entry->setDomainName(who.domainName());
  entry->setHostName(who.hostName());
  entry->setPort(from.port);
  if (memcmp(theirs.macAddress, kZeroMac, 6) != 0) entry->setMacAddress(theirs.macAddress, 6);
  if (entry->revisionNumber() >= theirs.revisionNumber) return 1;
  entry->setRevisionNumber(theirs.revisionNumber);
  int added = 0;
  for (int i = 1; i < count; ++i) {
    if (pcIsWanTag(records[i].ipAddress) || find(records[i].ipAddress, records[i].macAddress)) continue;
    if (addReceived(records[i], from)) ++added;
  }
  if (added) own->incRevisionNumber();
  return 1;
}

int CPcWanMan::segmentRecords(tagZDWANSEGLIST *records, int most) {
  Locked l;
  int n = 0;
  void *pos = m_List.GetHeadPosition();
  while (pos && n < most) static_cast<CPcWanData *>(m_List.GetNext(pos))->toRecord(records[n++]);
  return n;
}

short CPcWanMan::askForList(const tagZDNODEID &master, tagZDWANSEGLIST *&records, int &count) {
  records = nullptr;
  count = 0;
  CZdMsgGetWanSegList m(m_pComms, &master);
  short rc = m.run();
  if (rc != 0) return rc;
  std::vector<tagZDWANSEGLIST> got;
  tagZDWANSEGLIST r;
  while (int(got.size()) < PC_WAN_MAX_SEGMENTS && m.next(&r, 1) == 0) got.push_back(r);
  if (got.empty()) return 0;
  records = new tagZDWANSEGLIST[got.size()];
  memcpy(records, got.data(), got.size() * sizeof r);
  count = int(got.size());
  return 0;
}

short CPcWanMan::pingOurWorld() {
  void *cur;
  {
    Locked l;
    if (m_List.IsEmpty()) {
      WANTRACE(ZD_TRACE_ERROR, "PingOurWorld called with empty segment list.");
      return ZD_ERR_UNKNOWN;
    }
    cur = m_List.FindIndex(1);  // after the revision tag
  }
  // Positions stay valid (entries are only appended), so segments added
  // during the round are walked too.
  while (cur && !m_fStop) {
    ULONG segment;
    {
      Locked l;
      segment = static_cast<CPcWanData *>(m_List.GetAt(cur))->ipAddress();
    }
    WANTRACE(ZD_TRACE_MESSAGE, "Processing segment %s", CZdNodeInfo::ipAddress(segment));
    CZdMasterCDPs masters;
    m_pComms->gatherMasters(&masters, segment);
    void *m = masters.GetHeadPosition();
    while (m && !m_fStop) {
      CZdMasterCDP *master = masters.GetNext(m);
      tagZDWANSEGLIST *records = nullptr;
      int count = 0;
      if (askForList(master->master, records, count) == 0 && count > 0) mergeSegmentList(records, count, master->master);
      delete[] records;
    }
    Locked l;
    m_List.GetNext(cur);
  }
  if (!m_fStop) writeSegmentFile();
  return 0;
}

short CPcWanMan::getSegmentMaster(ULONG segment, const BYTE *mac, int macLen, tagZDNODEID *master) {
  if (!master || !mac || macLen != 6 || !m_pComms) return ZD_ERR_INVALID_ARGS;
  Locked l;
  CPcWanData *own = ownEntry();
  if (own && memcmp(own->macAddress(), mac, 6) == 0) {
    m_pComms->nodeInfo().setNodeID(master);
    memcpy(master->macAddress, mac, 6);
    return 0;
  }
  WANTRACE(ZD_TRACE_MESSAGE, "Processing segment %s", CZdNodeInfo::ipAddress(segment));
  CZdMasterCDPs masters;
  m_pComms->gatherMasters(&masters, segment);
  short last = ZD_ERR_NO_DATA;
  void *m = masters.GetHeadPosition();
  while (m && !m_fStop) {
    CZdMasterCDP *candidate = masters.GetNext(m);
    tagZDWANSEGLIST *records = nullptr;
    int count = 0;
    short rc = askForList(candidate->master, records, count);
    if (rc != 0) last = rc;
    bool match = rc == 0 && count >= 2 && pcIsWanTag(records[0].ipAddress) && memcmp(records[1].macAddress, mac, 6) == 0;
    delete[] records;
    if (match) {
      *master = candidate->master;
      return 0;
    }
  }
  return last;
}

DWORD CPcWanMan::threadMain(LPVOID param) {
  CPcWanMan *self = static_cast<CPcWanMan *>(param);
  while (!self->m_fStop) {
    self->pingOurWorld();
    for (int i = 0; i < 3000 && !self->m_fStop; ++i) Sleep(300);
  }
  self->m_fFinished = 1;
  return 0;
}
