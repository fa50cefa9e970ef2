// Moving a segment's agents to a new Client Data Path: the console's
// request, the coordinator's steps and the moves and deletions of the data
// files.
#include "pcsetcdp.h"

#include <share.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "pcnode.h"
#include "pcnodepc.h"

#define CDPTRACE(tracer, ...)                                                             \
  do {                                                                                    \
    if (tracer) (tracer)->debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {

const ULONG kChunkSize = ZD_MSG_HDR_SIZE + sizeof(tagZDCDPPATH);

std::string upper(const char *text) {
  std::string out = text ? text : "";
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// Upper case and ended with a slash.
std::string folderOf(const char *path) {
  std::string out = upper(path);
  if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
  return out;
}

bool sameText(const char *a, const char *b) { return upper(a) == upper(b); }

// Names of the entries matching pattern; folders or files.
std::vector<std::string> entries(const std::string &pattern, bool folders) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    bool dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (dir != folders || !strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, "..")) continue;
    out.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

}  // namespace

// ---- the console's request ----

CZdMsgGetPcSetCDP::CZdMsgGetPcSetCDP(CZdComms *comms, const tagZDNODEID *dest, const char *path,
                                     const char *computerName, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDCDPPATH), ZD_DT_PCSETCDP, nullptr),
      m_pszPath(CZdNodeBase::networkPath(path, computerName)) {}

CZdMsgGetPcSetCDP::~CZdMsgGetPcSetCDP() { delete[] m_pszPath; }

short CZdMsgGetPcSetCDP::modifyMsg(CZdCommsMsg *msg) {
  if (!m_pszPath) return ZD_ERR_MEMORY;
  PZDMSGHDR h = msg->msgHdr();
  tagZDCDPPATH r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  zdPutText(r.path, sizeof r.path, m_pszPath);
  memcpy(reinterpret_cast<BYTE *>(h) + h->totalSize, &r, sizeof r);
  h->totalSize = USHORT(h->totalSize + sizeof r);
  h->recordCount = 1;
  h->recordSize = sizeof r;
  return 0;
}

// ---- the coordinator ----

CZdMsgSendPcSetCDP::CZdMsgSendPcSetCDP(CZdNodePC *node, const tagZDNODEID *asker, const char *path, void *conn)
    : CZdMsgSendBase(node, conn, asker, sizeof(tagZDCDPPATH), ZD_DT_PCSETCDP, nullptr), m_NewPath(path ? path : "") {
  if (m_NewPath.size() >= sizeof(tagZDCDPPATH::path)) m_NewPath.resize(sizeof(tagZDCDPPATH::path) - 1);
  CDPTRACE(m_pComms, "Received PC SET Client Data Path request.");
}

CZdNodePC *CZdMsgSendPcSetCDP::pcNode() const { return static_cast<CZdNodePC *>(m_pNode); }

void CZdMsgSendPcSetCDP::setNodeID(tagZDNODEID *id, const CPcFileNetData &data) {
  CZdNodeInfo info(*id);
  info.setUserName(data.userName());
  info.setHostName(data.hostName());
  info.setDomainName(data.domainName());
  info.setMacAddress(data.macAddress(), data.macLen());
  info.setIpAddress(data.ipAddress());
  info.setPort(data.port());
  info.setNodeID(id);
}

int CZdMsgSendPcSetCDP::processNodes(PZDMSGHDR chunk, CObjList *list, short &status, int limit,
                                     tagZDNODEID *blame) {
  status = 0;
  int passed = 0;
  bool blamed = false;
  if (!list || list->IsEmpty()) return 0;
  CZdNodeInfo &self = m_pComms->nodeInfo();
  for (void *pos = list->GetHeadPosition(); pos && status == 0;) {
    CPcFileNetData *data = static_cast<CPcFileNetData *>(list->GetNext(pos));
    tagZDNODEID id;
    self.setNodeID(&id);
    setNodeID(&id, *data);
    if ((id.ipAddress == self.ipAddress() && id.port == self.port()) || !data->isActive()) {
      ++passed;
      continue;
    }
    CZdNodeInfo who(id);
    CDPTRACE(m_pComms, "CDP::processNodes - Processing %s, %s (%s, %s, %hu)", who.userName(), who.hostName(),
             who.domainName(), CZdNodeInfo::ipAddress(who.ipAddress()), who.port());
    chunk->recipient = id;
    void *conn = nullptr;
    status = m_pComms->beginConn(&conn, &id);
    if (status == 0) {
      // A copy goes out; the chunk stays here.
      PZDMSGHDR copy = zdAllocChunk(kChunkSize);
      CZdCommsMsg *msg = copy ? new (std::nothrow) CZdCommsMsg(copy) : nullptr;
      CZdCommsMsgs out, answer;
      if (!msg) {
        zdFreeChunk(copy);
        status = ZD_ERR_MEMORY;
      } else {
        memcpy(copy, chunk, kChunkSize);
        out.add(msg);
        status = m_pComms->sendMsgs(conn, &out);
        if (status == 0) status = m_pComms->receiveMsgs(conn, &answer, 0);
        if (status == 0) status = answer.count() > 0 ? answer[0]->msgHdr()->result : ZD_ERR_NO_DATA;
      }
      out.destroyAll();
      answer.destroyAll();
    }
    if (conn) m_pComms->endConn(&conn);
    CDPTRACE(m_pComms, "CDP::processNodes - Return code %s (%hd)", CZdIO::rc(status), status);
    if (status != 0 && blame && !blamed) {
      *blame = id;
      blamed = true;
    }
    if (status == 0 || limit) ++passed;
    if (limit) {
      // A failing agent does not stop a cancel or a command.
      status = 0;
      if (passed >= limit) {
        CDPTRACE(m_pComms, "CDP::processNodes - Terminating loop abnormally");
        break;
      }
    }
  }
  return passed;
}

short CZdMsgSendPcSetCDP::process() {
  CZdNodePC *node = pcNode();
  if (!node || !m_pComms) return ZD_ERR_INVALID_ARGS;
  tagZDCDPPATH record;
  memset(&record, 0, sizeof record);
  record.size = sizeof record;
  record.version = ZD_RECORD_VERSION;
  zdPutText(record.path, sizeof record.path, m_NewPath.c_str());
  tagZDNODEID own, blame;
  m_pComms->nodeInfo().setNodeID(&own);
  blame = own;
  short status = 0;

  CDPTRACE(m_pComms, "Checking CDP %s...", m_NewPath.c_str());
  std::string oldPath = node->netPath();
  char *current = CZdNodeBase::networkPath(node->netPath(), node->computerName());
  if (current && sameName(current, m_NewPath.c_str())) {
    CDPTRACE(m_pComms, "Duplicate CDP.  Exiting.");
    status = ZD_RC_CDP_SELF;
  }
  delete[] current;

  // The data type 61 chunk, reused for every step.
  PZDMSGHDR chunk = zdAllocChunk(kChunkSize);
  if (!chunk) return ZD_ERR_MEMORY;
  chunk->totalSize = USHORT(kChunkSize);
  chunk->sequence = 0;
  chunk->recordCount = 1;
  chunk->recordSize = sizeof(tagZDCDPPATH);
  chunk->dataType = ZD_DT_CDPCHANGE;
  chunk->replyWanted = 1;
  chunk->msgId = m_usMsgID;
  chunk->sender = own;
  memcpy(chunk + 1, &record, sizeof record);

  CDPTRACE(m_pComms, "CDP STEP 1:  Verifying writability...");
  bool madeFolder = false;
  if (status == 0) {
    madeFolder = CreateDirectoryA(m_NewPath.c_str(), nullptr) != 0;
    std::string probe = folderOf(m_NewPath.c_str()) + "~CDPTEST.TMP";
    FILE *f = _fsopen(probe.c_str(), "wb", _SH_DENYWR);
    if (f) {
      fclose(f);
      DeleteFileA(probe.c_str());
    } else {
      CDPTRACE(m_pComms, "CDP STEP 1:  Failure; unwritable CDP.");
      status = ZD_RC_CDP_WRITE;
    }
  }
  CObjList list;
  if (status == 0) status = node->nodeList(&list);
  bool ownFailure = false;
  void *none = nullptr;
  if (status == 0) {
    CDPTRACE(m_pComms, "CDP STEP 2:  Verifying we can change our CDP...");
    status = node->handleReqSetCDP(none, &own, chunk);
    if (status != 0) {
      CDPTRACE(m_pComms, "CDP STEP 2:  Failed; error %s", CZdIO::rc(status));
      ownFailure = true;
    }
  }
  int passed = 0, count = list.GetCount();
  std::vector<std::string> moved;
  if (status == 0) {
    CDPTRACE(m_pComms, "CDP STEP 3:  Iterating all nodes to request CDP change...");
    chunk->msgType = ZD_MSG_REQUEST;
    passed = processNodes(chunk, &list, status, 0, &blame);
    CDPTRACE(m_pComms, "CDP STEP 3:  Processed %d of %d nodes", passed, count);
    if (passed == count) {
      blame = own;
      CDPTRACE(m_pComms, "CDP STEP 3:  Moving data files from %s to %s...", oldPath.c_str(), m_NewPath.c_str());
      status = moveDataFiles(m_pComms, oldPath.c_str(), m_NewPath.c_str(), &moved);
      CDPTRACE(m_pComms, "CDP STEP 3:  Move result = %s (%hd)", CZdIO::rc(status), status);
    }
  }
  if (status != 0 && !ownFailure) {
    CDPTRACE(m_pComms, "CDP STEP 4:  Canceling our changes");
    node->handleCancelSetCDP(none, &own, chunk);
    // Every agent that acknowledged gets the cancel, also when the move failed.
    if (passed > 0) {
      chunk->msgType = ZD_MSG_CANCEL;
      CDPTRACE(m_pComms, "CDP STEP 4:  Canceling changes for all nodes");
      short ignored;
      processNodes(chunk, &list, ignored, passed, nullptr);
    }
    CDPTRACE(m_pComms, "CDP STEP 4:  Attempting to delete created data files");
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
    if (madeFolder) RemoveDirectoryA(m_NewPath.c_str());
  }
  if (status == 0 && passed == count) {
    CDPTRACE(m_pComms, "CDP STEP 5:  Changing our CDP internally");
    chunk->msgType = ZD_MSG_COMMAND;
    short own5 = node->handleCmdSetCDP(none, &own, chunk);
    CDPTRACE(m_pComms, "CDP STEP 5:  Telling all nodes to change CDP");
    tagZDNODEID failed = own;
    // Agents report their commit; the first failure is the outcome.
    short agents = 0;
    {
      int sent = 0;
      for (void *pos = list.GetHeadPosition(); pos;) {
        CPcFileNetData *data = static_cast<CPcFileNetData *>(list.GetNext(pos));
        CObjList one;
        one.AddTail(data);
        short rc = 0;
        tagZDNODEID who = own;
        processNodes(chunk, &one, rc, 0, &who);
        one.RemoveAll();
        if (rc != 0 && agents == 0) {
          agents = rc;
          failed = who;
        }
        if (++sent >= passed) break;
      }
    }
    if (own5 != 0) {
      status = own5;
      blame = own;
    } else if (agents != 0) {
      status = agents;
      blame = failed;
    }
    if (status == 0) {
      CDPTRACE(m_pComms, "CDP STEP 3:  Deleting data files...");
      deleteDataFiles(m_pComms, oldPath.c_str());
    }
  }

  if (status != 0) {
    CZdNodeInfo who(blame);
    char text[sizeof record.path];
    snprintf(text, sizeof text, "Change vetoed by %s, %s (%s) because '%s'", who.userName(), who.hostName(),
             who.domainName(), CZdIO::rc(status));
    zdPutText(record.path, sizeof record.path, text);
  } else {
    record.path[0] = 0;
  }
  zdFreeChunk(chunk);
  for (void *pos = list.GetHeadPosition(); pos;) delete static_cast<CPcFileNetData *>(list.GetNext(pos));
  list.RemoveAll();
  short rc = add(&record, sizeof record);
  if (rc != 0) return rc;
  m_Msgs[0]->msgHdr()->result = status;
  return CZdMsgSendBase::process();
}

// ---- moves and deletions ----

int CZdMsgSendPcSetCDP::sameName(const char *a, const char *b) { return sameText(a, b) ? 1 : 0; }

int CZdMsgSendPcSetCDP::isNodeFolder(const char *name) {
  if (!name || strlen(name) != 4) return 0;
  for (const char *p = name; *p; ++p)
    if (!strchr("0123456789ABCDEF", toupper((unsigned char)*p))) return 0;
  return 1;
}

short CZdMsgSendPcSetCDP::moveDataFiles(CZdBase *tracer, const char *fromPath, const char *toPath,
                                        std::vector<std::string> *created) {
  std::string from = folderOf(fromPath), to = folderOf(toPath);
  CDPTRACE(tracer, "CDP::moveDataFiles - using SRC=%s; DEST=%s", from.c_str(), to.c_str());
  std::string pattern = from + "*.DAT";
  CDPTRACE(tracer, "CDP::moveDataFiles - moving the TORVO files %s", pattern.c_str());
  for (const auto &name : entries(pattern, false)) {
    short rc = moveFile(tracer, from, to, "", name.c_str(), created);
    if (rc != 0) return rc;
  }
  pattern = from + "*.*";
  CDPTRACE(tracer, "CDP::moveDataFiles - scanning files matching %s", pattern.c_str());
  for (const auto &name : entries(pattern, true)) {
    if (!isNodeFolder(name.c_str())) continue;
    short rc = moveNodeFolder(tracer, from, to, name.c_str(), created);
    if (rc != 0) return rc;
  }
  return 0;
}

short CZdMsgSendPcSetCDP::moveNodeFolder(CZdBase *tracer, const std::string &from, const std::string &to,
                                         const char *node, std::vector<std::string> *created) {
  std::string folder = to + node;
  if (CreateDirectoryA(folder.c_str(), nullptr) && created) created->push_back(folder);
  CDPTRACE(tracer, "CDP::moveDataFiles - Verifying directory %s", folder.c_str());
  std::string probe = to + "foobar.";
  FILE *f = _fsopen(probe.c_str(), "wb", _SH_DENYWR);
  if (!f) {
    CDPTRACE(tracer, "CDP::moveDataFiles - Directory %s failed!", folder.c_str());
    return ZD_RC_CDP_WRITE;
  }
  fclose(f);
  DeleteFileA(probe.c_str());
  std::string pattern = from + node + "/*.*";
  CDPTRACE(tracer, "CDP::moveDataFiles - scanning %s", pattern.c_str());
  for (const auto &name : entries(pattern, false)) {
    short rc = moveFile(tracer, from, to, node, name.c_str(), created);
    if (rc != 0) return rc;
  }
  return 0;
}

short CZdMsgSendPcSetCDP::moveFile(CZdBase *tracer, const std::string &from, const std::string &to, const char *node,
                                   const char *file, std::vector<std::string> *created) {
  std::string sub = node && node[0] ? std::string(node) + "/" : "";
  std::string src = from + sub + file, dest = to + sub + file;
  CDPTRACE(tracer, "CDP::moveDataFiles - moving %s to %s", src.c_str(), dest.c_str());
  bool existed = GetFileAttributesA(dest.c_str()) != INVALID_FILE_ATTRIBUTES;
  FILE *in = _fsopen(src.c_str(), "rb", _SH_DENYNO);
  FILE *out = in ? _fsopen(dest.c_str(), "wb", _SH_DENYWR) : nullptr;
  if (!in || !out) {
    CDPTRACE(tracer, "CDP::moveDataFiles - fSrc == 0x%08lX", (unsigned long)(uintptr_t)in);
    CDPTRACE(tracer, "CDP::moveDataFiles - fDest == 0x%08lX", (unsigned long)(uintptr_t)out);
    if (in) fclose(in);
    return ZD_RC_FILE_ACCESS;
  }
  if (!existed && created) created->push_back(dest);
  short rc = 0;
  char block[1024];
  for (;;) {
    size_t n = fread(block, 1, sizeof block, in);
    if (n == 0) break;
    CDPTRACE(tracer, "CDP::moveDataFiles - read %d bytes.", int(n));
    size_t w = fwrite(block, 1, n, out);
    CDPTRACE(tracer, "CDP::moveDataFiles - wrote %d bytes.", int(w));
    if (w != n) {
      rc = ZD_RC_FILE_ACCESS;
      break;
    }
  }
  if (fflush(out) != 0) rc = ZD_RC_FILE_ACCESS;
  CDPTRACE(tracer, "CDP::moveDataFiles - Finished moving %s to %s", src.c_str(), dest.c_str());
  fclose(in);
  fclose(out);
  return rc;
}

short CZdMsgSendPcSetCDP::deleteDataFiles(CZdBase *tracer, const char *path) {
  std::string folder = folderOf(path);
  CDPTRACE(tracer, "CDP::deleteDataFiles - Deleting directory %s", folder.c_str());
  CDPTRACE(tracer, "CDP::deleteDataFiles - Attempting to delete SEGMENT.DAT");
  if (!DeleteFileA((folder + "SEGMENT.DAT").c_str()))
    CDPTRACE(tracer, "CDP::deleteDataFiles - failed to delete SEGMENT.DAT");
  std::string pattern = folder + "*.*";
  CDPTRACE(tracer, "CDP::deleteDataFiles - Scanning %s", pattern.c_str());
  for (const auto &name : entries(pattern, true))
    if (isNodeFolder(name.c_str())) deleteNodeFolder(tracer, folder, name.c_str());
  RemoveDirectoryA(folder.c_str());
  return 0;
}

short CZdMsgSendPcSetCDP::deleteNodeFolder(CZdBase *tracer, const std::string &folder, const char *node) {
  std::string pattern = folder + node + "/*.*";
  CDPTRACE(tracer, "CDP::deleteDataFiles - deleting files in %s", pattern.c_str());
  for (const auto &name : entries(pattern, false)) {
    std::string file = folder + node + "/" + name;
    CDPTRACE(tracer, "CDP::deleteDataFiles - deleting file %s", file.c_str());
    if (!DeleteFileA(file.c_str())) CDPTRACE(tracer, "CDP::deleteDataFiles - delete failed on %s!", file.c_str());
  }
  std::string dir = folder + node;
  CDPTRACE(tracer, "CDP::deleteDataFiles - attempting to delete directory %s", dir.c_str());
  if (!RemoveDirectoryA(dir.c_str()))
    CDPTRACE(tracer, "CDP::deleteDataFiles - failed to delete directory %s", dir.c_str());
  return 0;
}
