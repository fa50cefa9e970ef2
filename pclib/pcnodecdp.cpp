// A PC node's side of a Client Data Path change: prepare on the new path,
// commit to it or cancel, and the collectors readers hold meanwhile.
#include <share.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "pccache.h"
#include "pcfileio.h"
#include "pcnode.h"
#include "pcnodepc.h"
#include "pcos.h"
#include "pcsetcdp.h"
#include "pctrends.h"
#include "pcwanman.h"

#define NODETRACE(level, ...)                                                   \
  do {                                                                          \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

DWORD CZdNodePC::m_dwPreparedLimit = 300;

namespace {

// The path of a data type 61 chunk, ended inside its field.
std::string chunkPath(PZDMSGHDR chunk) {
  tagZDCDPPATH r;
  memset(&r, 0, sizeof r);
  if (chunk && chunk->recordCount >= 1 && chunk->totalSize > ZD_MSG_HDR_SIZE) {
    size_t have = size_t(chunk->totalSize) - ZD_MSG_HDR_SIZE;
    memcpy(&r, chunk + 1, have < sizeof r ? have : sizeof r);
  }
  char text[sizeof r.path + 1];
  zdFieldText(text, sizeof text, r.path, sizeof r.path);
  return text;
}

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether a file can be created (and is then removed) in folder.
bool writable(const std::string &folder) {
  std::string probe = folder + "/~CDPTEST.TMP";
  FILE *f = _fsopen(probe.c_str(), "wb", _SH_DENYWR);
  if (!f) return false;
  fclose(f);
  DeleteFileA(probe.c_str());
  return true;
}

// Whether a running agent holds the file (it keeps it open for writing).
bool heldOpen(const std::string &path) {
  FILE *f = _fsopen(path.c_str(), "rb", _SH_DENYWR);
  if (f) {
    fclose(f);
    return false;
  }
  return exists(path);
}

// Answers one step of a change when a connection was offered.
void ackChange(CZdComms *comms, void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk, short status) {
  if (!comms || !connection || !sender) return;
  tagZDNODEID to = *sender;
  comms->sendAck(connection, &to, ZD_MSG_ACK, ZD_DT_CDPCHANGE, status, 0, 0, chunk ? chunk->msgId : 0);
}

void removeCreated(std::vector<std::string> &created) {
  for (auto it = created.rbegin(); it != created.rend(); ++it)
    if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
  created.clear();
}

// Checks that a node with this MAC address could run on path; existing
// files are only read.  What it had to create is added to created.
short checkNewPath(const char *path, const BYTE *mac, int master, std::vector<std::string> &created) {
  {
    CPcCache cache;
    if (cache.init() != 0) return ZD_ERR_CACHE_INIT;
    cache.shutdown();
  }
  std::string root = path;
  if (!exists(root)) {
    if (!CreateDirectoryA(root.c_str(), nullptr)) return ZD_ERR_INVALID_CDP;
    created.push_back(root);
  }
  char dir[8], file[12];
  snprintf(dir, sizeof dir, "%02X%02X", mac[0], mac[1]);
  snprintf(file, sizeof file, "%02X%02X%02X%02X", mac[2], mac[3], mac[4], mac[5]);
  std::string folder = root + "/" + dir, own = folder + "/" + file;
  if (!exists(folder)) {
    if (!CreateDirectoryA(folder.c_str(), nullptr)) return ZD_ERR_INVALID_CDP;
    created.push_back(folder);
  }
  if (!writable(folder)) return ZD_ERR_INVALID_CDP;
  if (exists(own)) {
    if (heldOpen(own)) return ZD_ERR_ALREADY_RUNNING;
    CPcFileIOStream f;
    if (!f.open(own.c_str(), CPcFileIOBase::accessRead)) return ZD_ERR_INVALID_CDP;
  }
  // Another live master there.
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((root + "/*.*").c_str(), &fd);
  short rc = 0;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !CZdMsgSendPcSetCDP::isNodeFolder(fd.cFileName))
        continue;
      std::string sub = root + "/" + fd.cFileName;
      WIN32_FIND_DATAA nf;
      HANDLE n = FindFirstFileA((sub + "/*.*").c_str(), &nf);
      if (n == INVALID_HANDLE_VALUE) continue;
      do {
        if ((nf.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strlen(nf.cFileName) != 8) continue;
        std::string node = sub + "/" + nf.cFileName;
        if (CZdMsgSendPcSetCDP::sameName(node.c_str(), own.c_str())) continue;
        CPcFileIOStream f;
        CPcFileNetData data;
        if (!f.open(node.c_str(), CPcFileIOBase::accessRead) || pcReadNodeRecord(f, data) != 0) continue;
        f.close();
        if (data.isMaster() && heldOpen(node)) rc = ZD_ERR_BECOME_MASTER;
      } while (rc == 0 && FindNextFileA(n, &nf));
      FindClose(n);
    } while (rc == 0 && FindNextFileA(h, &fd));
    FindClose(h);
  }
  if (rc != 0) return rc;
  // Trends write in the node folder, checked above; the segment file lies in the path.
  if (master && !writable(root)) return ZD_ERR_WAN_INIT;
  return 0;
}

}  // namespace

// ---- readers ----

CPcCollectorReader::CPcCollectorReader(CZdNodePC *node) : m_pState(node ? node->cdpState() : nullptr) {
  if (m_pState) m_pState->lock.lock_shared();
}

CPcCollectorReader::~CPcCollectorReader() {
  if (m_pState) m_pState->lock.unlock_shared();
}

int CPcCollectorReader::isDataRequest(unsigned char msgType, unsigned char dataType) {
  return msgType == ZD_MSG_REQUEST &&
         ((dataType >= ZD_DT_PCGLOBAL && dataType <= ZD_DT_PCFILEFIND) || dataType == ZD_DT_NETTRENDS);
}

bool CPcCollectorReader::refused(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  if (!m_pState || !m_pState->prepared || !hdr || !isDataRequest(hdr->msgType, hdr->dataType)) return false;
  tagZDNODEID sender = hdr->sender;
  comms->sendAck(connection, &sender, ZD_MSG_REPLY, hdr->dataType, ZD_RC_UNAVAILABLE, 0, 0, hdr->msgId);
  return true;
}

void CZdNodePC::syncObjects() {
  CZdNodePC *o = m_pCdpState ? m_pCdpState->owner : nullptr;
  if (!o || o == this) return;
  m_pIO = o->m_pIO;
  m_pNet = o->m_pNet;
  m_pWan = o->m_pWan;
  m_pTrends = o->m_pTrends;
  m_pCache = o->m_pCache;
  setNetPath(o->netPath());
}

// ---- the node's side ----

namespace {

// The collectors of a node, taken out or put in as one.
struct Objects {
  CPcFileIOBase *io = nullptr;
  CPcFileNet *net = nullptr;
  CPcWanMan *wan = nullptr;
  CPcTrends *trends = nullptr;
  CPcCache *cache = nullptr;
};

void freeObjects(Objects &o) {
  if (o.trends) {
    o.trends->stop();
    delete o.trends;
  }
  delete o.wan;
  if (o.cache) {
    o.cache->shutdown();
    delete o.cache;
  }
  delete o.net;
  delete o.io;
  o = Objects();
}

}  // namespace

// Puts objects in place of the owner's collectors (inside the process-wide
// and the endpoint's sections) and returns the ones it had.
static Objects swapObjects(CZdNodePC *o, const Objects &in) {
  EnterCriticalSection(&CZdBase::m_CriticalSection);
  CZdComms *comms = o->comms();
  if (comms) comms->enterCritical();
  Objects out{o->io(), o->net(), o->wan(), o->trends(), o->cache()};
  o->io() = in.io;
  o->net() = in.net;
  o->wan() = in.wan;
  o->trends() = in.trends;
  o->cache() = in.cache;
  if (comms) comms->leaveCritical();
  LeaveCriticalSection(&CZdBase::m_CriticalSection);
  return out;
}

short CZdNodePC::rebuildObjects(const char *path, int master) {
  CZdNodePC *o = m_pCdpState->owner;
  CZdComms *comms = o->m_pComms;
  Objects old = swapObjects(o, Objects());
  freeObjects(old);
  Objects n;
  short rc = 0;
  n.io = static_cast<CPcFileIOBase *>(o->createObject(ZD_OBJECT_FILEIO, nullptr));
  n.cache = static_cast<CPcCache *>(o->createObject(ZD_OBJECT_CACHE, nullptr));
  if (!n.io || !n.cache || n.cache->init() != 0) rc = ZD_ERR_CACHE_INIT;
  if (rc == 0) {
    n.net = new (std::nothrow) CPcFileNet(path, o->macAddress(), o->macLen(), n.io, 1);
    if (!n.net) {
      rc = ZD_ERR_MEMORY;
    } else {
      n.net->setTracer(comms);
      rc = n.net->init(0);
    }
  }
  if (rc == 0 && comms) {
    // This node's record, with the role it keeps.
    CPcFileNetData &data = n.net->data();
    CZdNodeInfo &self = comms->nodeInfo();
    data.setUserName(self.userName());
    data.setDomainName(self.domainName());
    data.setHostName(self.hostName());
    data.setIpAddress(self.ipAddress());
    data.setPort(self.port());
    data.setMacAddress(o->macAddress(), o->macLen());
    data.setOsVer(currentOsType());
    data.setIsActive(1);
    data.setIsMaster(short(master ? 1 : 0));
    if (n.io->seek(0, CPcFileIOBase::seekStart) != 0 || pcWriteNodeRecord(*n.io, data) != 0 || n.io->flush() != 0)
      rc = ZD_ERR_FILE_WRITE;
  }
  if (rc == 0) {
    n.trends = static_cast<CPcTrends *>(o->createObject(ZD_OBJECT_TRENDS, nullptr));
    if (n.trends && !n.trends->init(n.net->macPath()))
      NODETRACE(ZD_TRACE_ERROR, "Trends did not start on %s", n.net->macPath());
    if (master) {
      n.wan = new (std::nothrow) CPcWanMan(path, n.io, comms);
      if (n.wan) n.wan->init(path, 1);
    }
  }
  if (rc != 0) freeObjects(n);
  swapObjects(o, n);
  return rc;
}

short CZdNodePC::handleReqSetCDP(void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk) {
  CPcCdpState *st = m_pCdpState;
  CZdNodePC *o = st->owner;
  std::string path = chunkPath(chunk);
  short status;
  {
    std::unique_lock<std::shared_mutex> lock(st->lock);
    int master = st->prepared ? st->wasMaster : o->isMaster();
    std::vector<std::string> created;
    status = path.empty() ? ZD_ERR_INVALID_CDP : checkNewPath(path.c_str(), o->macAddress(), master, created);
    if (status == 0) {
      if (!st->prepared) {
        st->wasMaster = master;
        Objects old = swapObjects(o, Objects());
        freeObjects(old);
      }
      st->prepared = 1;
      st->preparedAt = pcNow();
      st->newPath = path;
      st->created.insert(st->created.end(), created.begin(), created.end());
    } else {
      removeCreated(created);
    }
  }
  ackChange(m_pComms, connection, sender, chunk, status);
  return status;
}

short CZdNodePC::handleCancelSetCDP(void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk) {
  CPcCdpState *st = m_pCdpState;
  CZdNodePC *o = st->owner;
  short status;
  {
    std::unique_lock<std::shared_mutex> lock(st->lock);
    int master = st->prepared ? st->wasMaster : o->isMaster();
    removeCreated(st->created);
    status = rebuildObjects(o->netPath(), master);
    st->prepared = 0;
  }
  ackChange(m_pComms, connection, sender, chunk, status);
  return status;
}

short CZdNodePC::handleCmdSetCDP(void *&connection, const tagZDNODEID *sender, PZDMSGHDR chunk) {
  CPcCdpState *st = m_pCdpState;
  CZdNodePC *o = st->owner;
  std::string path = chunkPath(chunk);
  short status;
  {
    std::unique_lock<std::shared_mutex> lock(st->lock);
    int master = st->prepared ? st->wasMaster : o->isMaster();
    std::string old = o->netPath();
    status = path.empty() ? ZD_ERR_INVALID_CDP : 0;
    if (status == 0) {
      o->setNetPath(path.c_str());
      status = rebuildObjects(o->netPath(), master);
    }
    if (status != 0) {
      // Back on the old path; what the prepare made goes.
      NODETRACE(ZD_TRACE_ERROR, "Could not switch to %s (%s); staying on %s", path.c_str(), CZdIO::rc(status),
                old.c_str());
      o->setNetPath(old.c_str());
      removeCreated(st->created);
      rebuildObjects(o->netPath(), master);
    }
    st->created.clear();
    st->prepared = 0;
  }
  ackChange(m_pComms, connection, sender, chunk, status);
  if (status != 0 || !chunk) return status;
  // The host program stores the new path.
  CZdIO *sink = o->safeCommsIO();
  if (!sink) return 0;
  PZDMSGHDR copy = zdAllocChunk(chunk->totalSize);
  CZdCommsMsg *msg = copy ? new (std::nothrow) CZdCommsMsg(copy) : nullptr;
  if (!msg) {
    zdFreeChunk(copy);
    return ZD_ERR_MEMORY;
  }
  memcpy(copy, chunk, chunk->totalSize);
  copy->msgType = ZD_MSG_COMMAND;
  CZdCommsMsgs msgs;
  msgs.add(msg);
  void *none = nullptr;
  short rc = sink->notify(m_pComms, none, &msgs);
  msgs.destroyAll();
  return rc == ZD_ERR_PROCESSED ? 0 : rc;
}

void CZdNodePC::checkPrepared() {
  CPcCdpState *st = m_pCdpState;
  if (!st || !st->prepared || !m_dwPreparedLimit) return;
  if (pcNow() - st->preparedAt < LONG(m_dwPreparedLimit)) return;
  NODETRACE(ZD_TRACE_EVENT, "No commit or cancel of the change to %s came; staying on %s", st->newPath.c_str(),
            netPath());
  void *none = nullptr;
  handleCancelSetCDP(none, nullptr, nullptr);
}
