// PC discovery threads: gatherers and their manager.
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>

#include "kzdgather.h"
#include "zdmsgnode.h"

namespace {

CRITICAL_SECTION g_crit;

// Made once, at first use, and kept to the end of the process: a section
// deleted by the last gatherer could be in use by a manager just made.
CRITICAL_SECTION *gatherCrit() {
  static std::once_flag once;
  std::call_once(once, [] { InitializeCriticalSection(&g_crit); });
  return &g_crit;
}

// The dotted text of an address up to its last dot: its network here.
std::string networkText(ULONG ip) {
  std::string text = CZdNodeInfo::ipAddress(ip);
  size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(0, dot);
}

bool sameText(const std::string &a, const std::string &b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

}  // namespace

LONG volatile CPcGatherer::m_nRefCnt = 0;

struct CPcGatherer::MasterJob {
  CPcGatherer *gatherer;
  CZdMasterCDP *master;
};

CPcGatherer::CPcGatherer(unsigned long ip, CZdComms *basedOn, CPcGathererMgr *mgr)
    : CZdComms(basedOn->io(), basedOn), m_ulIp(ip), m_pBasedOn(basedOn), m_pMgr(mgr), m_nMasterThreads(0) {
  gatherCrit();
  memset(&m_Master, 0, sizeof m_Master);
  InterlockedIncrement(&m_nRefCnt);
}

CPcGatherer::CPcGatherer(tagZDNODEID *master, CZdComms *basedOn, CPcGathererMgr *mgr)
    : CZdComms(basedOn->io(), basedOn), m_ulIp(0), m_pBasedOn(basedOn), m_pMgr(mgr), m_nMasterThreads(0) {
  gatherCrit();
  if (master)
    m_Master = *master;
  else
    memset(&m_Master, 0, sizeof m_Master);
  InterlockedIncrement(&m_nRefCnt);
}

CPcGatherer::~CPcGatherer() {
  InterlockedDecrement(&m_nRefCnt);
  setMgr(nullptr);
  m_pBasedOn = nullptr;
}

void CPcGatherer::enterGathererCritical() { EnterCriticalSection(gatherCrit()); }
void CPcGatherer::leaveGathererCritical() { LeaveCriticalSection(gatherCrit()); }
short CPcGatherer::enterCritical() {
  enterGathererCritical();
  return 0;
}
short CPcGatherer::leaveCritical() {
  leaveGathererCritical();
  return 0;
}

void CPcGatherer::setMgr(CPcGathererMgr *mgr) {
  enterGathererCritical();
  m_pMgr = mgr;
  leaveGathererCritical();
}

CZdBase *CPcGatherer::newObject(CZdBase *source) {
  CPcGatherer *from = dynamic_cast<CPcGatherer *>(source);
  if (!from) from = this;
  enterGathererCritical();
  CPcGathererMgr *mgr = from->m_pMgr;
  leaveGathererCritical();
  if (from->m_ulIp) return new CPcGatherer(from->m_ulIp, from->m_pBasedOn, mgr);
  tagZDNODEID master = from->m_Master;
  return new CPcGatherer(&master, from->m_pBasedOn, mgr);
}

short CPcGatherer::process() {
  CZdMasterCDPs *list = new CZdMasterCDPs;
  short rc = m_ulIp ? scanNetwork(list) : readNodeList(list);
  if (rc != 0) list->DeleteAll();
  enterGathererCritical();
  bool given = false;
  if (m_pMgr) {
    try {
      m_pMgr->notify(this, list);
      given = true;
    } catch (...) {
    }
  }
  if (!given) delete list;
  leaveGathererCritical();
  return rc;
}

short CPcGatherer::scanNetwork(CZdMasterCDPs *list) {
  short rc = gatherMasters(list, m_ulIp | 0xFFUL);
  void *pos = list->GetHeadPosition();
  while (pos) {
    MasterJob *job = new MasterJob{this, list->GetNext(pos)};
    InterlockedIncrement(&m_nMasterThreads);
    HANDLE t = CreateThread(nullptr, 0, masterMacThread, job, 0, nullptr);
    if (t) {
      CloseHandle(t);
    } else {
      InterlockedDecrement(&m_nMasterThreads);
      delete job;
    }
  }
  while (InterlockedCompareExchange(&m_nMasterThreads, 0, 0) > 0) Sleep(100);
  return rc;
}

DWORD CPcGatherer::masterMacThread(LPVOID param) {
  MasterJob *job = static_cast<MasterJob *>(param);
  tagZDNODEID &master = job->master->master;
  {
    // An endpoint copy of this thread's own.
    CZdComms own(job->gatherer->m_pBasedOn->io(), job->gatherer->m_pBasedOn);
    CZdMsgGetWanSegList m(&own, &master);
    if (m.run() == 0) {
      tagZDWANSEGLIST first;
      const BYTE *raw = reinterpret_cast<const BYTE *>(&first);
      if (m.next(&first, 1) != 0 || (first.ipAddress >> 16) != 0xFFFF || raw[9] > 2) {
        memset(master.macAddress, 0, sizeof master.macAddress);
      } else {
        tagZDWANSEGLIST second;
        if (m.next(&second, 1) == 0) memcpy(master.macAddress, second.macAddress, sizeof master.macAddress);
      }
    }
    own.shutdown();
  }
  InterlockedDecrement(&job->gatherer->m_nMasterThreads);
  delete job;
  return 0;
}

short CPcGatherer::readNodeList(CZdMasterCDPs *list) {
  CZdMsgGetNodeList m(this, &m_Master);
  short rc = m.run();
  if (rc != 0) return rc;
  tagZDNODELIST r;
  while (m.next(&r, 1) == 0) {
    if (r.isActive == 0) continue;
    char text[257];
    CZdNodeInfo node;
    node.setIpAddress(r.ipAddress);
    node.setPort(r.port);
    zdFieldText(text, sizeof text, r.userName, sizeof r.userName);
    node.setUserName(text);
    zdFieldText(text, sizeof text, r.hostName, sizeof r.hostName);
    node.setHostName(text);
    zdFieldText(text, sizeof text, r.domainName, sizeof r.domainName);
    node.setDomainName(text);
    node.setMacAddress(r.macAddress, sizeof r.macAddress);
    tagZDNODEID id;
    memset(&id, 0, sizeof id);
    node.setNodeID(&id);
    zdFieldText(text, sizeof text, r.cdp, sizeof r.cdp);
    list->AddTail(new CZdMasterCDP(id, text));
  }
  return 0;
}

// --- manager

CPcGathererMgr::CPcGathererMgr(HWND wnd, CZdComms *base)
    : m_hWnd(wnd), m_pBase(base), m_pIdle(new CPcGatherer(0UL, base, this)), m_nType(0) {}

CPcGathererMgr::~CPcGathererMgr() {
  CPcGatherer::enterGathererCritical();
  void *pos = m_Running.GetHeadPosition();
  while (pos) static_cast<CPcGatherer *>(m_Running.GetNext(pos))->setMgr(nullptr);
  m_Running.RemoveAll();
  freeSegments();
  CPcGatherer::leaveGathererCritical();
  delete m_pIdle;
}

void CPcGathererMgr::freeSegments() {
  while (!m_Segments.IsEmpty()) delete static_cast<tagZDWANSEGLIST *>(m_Segments.RemoveHead());
}

short CPcGathererMgr::process(CObjList *segments, int type) {
  if (!segments || (type != 0 && type != 1)) return ZD_ERR_INVALID_ARGS;
  m_nType = type;
  CObjList kept;
  void *pos = segments->GetHeadPosition();
  while (pos) {
    const tagZDWANSEGLIST *r = static_cast<const tagZDWANSEGLIST *>(segments->GetNext(pos));
    if (!r || r->ipAddress == 0 || r->isActive == 0) continue;
    if (type == 0) {
      std::string net = networkText(r->ipAddress);
      bool known = false;
      void *k = kept.GetHeadPosition();
      while (k && !known) {
        const tagZDWANSEGLIST *other = static_cast<tagZDWANSEGLIST *>(kept.GetNext(k));
        known = sameText(networkText(other->ipAddress), net);
      }
      if (known) continue;
    }
    kept.AddTail(new tagZDWANSEGLIST(*r));
  }

  CPcGatherer::enterGathererCritical();
  freeSegments();
  int started = 0;
  bool first = true;
  while (!kept.IsEmpty()) {
    tagZDWANSEGLIST *r = static_cast<tagZDWANSEGLIST *>(kept.RemoveHead());
    m_Segments.AddTail(r);
    CPcGatherer *g;
    if (type == 0) {
      g = new CPcGatherer((unsigned long)r->ipAddress, m_pBase, this);
    } else {
      CZdNodeInfo node;
      node.setIpAddress(r->ipAddress);
      node.setPort(r->port);
      node.setMacAddress(r->macAddress, sizeof r->macAddress);
      tagZDNODEID master;
      memset(&master, 0, sizeof master);
      node.setNodeID(&master);
      g = new CPcGatherer(&master, m_pBase, this);
    }
    HANDLE t = CreateThread(nullptr, 0, gathererThread, g, 0, nullptr);
    if (!t) {
      delete g;
    } else {
      CloseHandle(t);
      m_Running.AddTail(g);
      ++started;
      Sleep(first ? 1000 : 0);
    }
    first = false;
  }
  CPcGatherer::leaveGathererCritical();
  return started ? 0 : ZD_ERR_NO_DATA;
}

DWORD CPcGathererMgr::gathererThread(LPVOID param) {
  CPcGatherer *g = static_cast<CPcGatherer *>(param);
  g->process();
  delete g;
  return 0;
}

void CPcGathererMgr::notify(CPcGatherer *gatherer, CZdMasterCDPs *list) {
  CPcGatherer::enterGathererCritical();
  void *pos = m_Running.Find(gatherer);
  if (pos) m_Running.RemoveAt(pos);
  bool window = m_hWnd && IsWindow(m_hWnd);
  if (!window || !PostMessageA(m_hWnd, WM_USER, PC_GATHER_WPARAM, reinterpret_cast<LPARAM>(list))) delete list;
  if (window && m_Running.IsEmpty()) PostMessageA(m_hWnd, WM_USER, PC_GATHER_WPARAM, 0);
  CPcGatherer::leaveGathererCritical();
}
