// Request handlers of every node (run a program, system shutdown, database
// connect test) and of a PC agent (node, master and segment requests, end a
// process), with the workers of the slow requests.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kplatform.h"
#include "pccache.h"
#include "pcdata.h"
#include "pcnodepc.h"
#include "pcreplies.h"
#include "pcsetcdp.h"
#include "pcwanman.h"
#include "zddb.h"
#include "zdmsgnode.h"
#include "zdregistry.h"

const char *const CZdNodeMsgIO::kShutdownCommandValue = "Shutdown Command";

namespace {

// The request's record: at most size bytes of what the chunk carries, the
// rest zero-filled; false when it carries no record.
bool requestRecord(PZDMSGHDR hdr, void *out, size_t size) {
  memset(out, 0, size);
  if (!hdr || hdr->recordCount < 1 || hdr->totalSize <= ZD_MSG_HDR_SIZE) return false;
  size_t have = size_t(hdr->totalSize) - ZD_MSG_HDR_SIZE;
  memcpy(out, hdr + 1, have < size ? have : size);
  return true;
}

// Starts program (found on the search path) with args, without waiting,
// in folder when it is not empty.  True when it started.
bool startProgram(const char *program, const std::vector<std::string> &args, const char *folder) {
  char found[MAX_PATH];
  if (!program || !program[0] || !SearchPathA(nullptr, program, nullptr, sizeof found, found, nullptr)) return false;
  std::vector<std::string> argv{found};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string line = kplat::joinCommandLine(argv);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  memset(&info, 0, sizeof info);
  if (!CreateProcessA(found, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder && folder[0] ? folder : nullptr,
                      &startup, &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

// A REG_SZ value under HKLM\Software\Orvane; empty when absent.
std::string machineValue(const char *name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char text[1024];
  DWORD type = 0, size = sizeof text - 1;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return "";
  text[size < sizeof text ? size : sizeof text - 1] = 0;
  return text;
}

// A fixed text of a received record, ended inside its field.
template <size_t N>
std::string fieldText(const char (&field)[N]) {
  char out[N + 1];
  zdFieldText(out, sizeof out, field, N);
  return out;
}

}  // namespace

// ---- every node ----

short CZdNodeMsgIO::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  if (!comms || !msgs || msgs->count() == 0) return 0;
  PZDMSGHDR hdr = (*msgs)[0]->msgHdr();
  if (hdr && hdr->msgType == ZD_MSG_REQUEST && hdr->dataType == ZD_DT_REGISTRY) {
    short rc = zdStartRegistryWorker(comms, connection, hdr);
    return rc == 0 ? ZD_ERR_PROCESSED : rc;
  }
  if (!hdr || hdr->msgType != ZD_MSG_COMMAND) return 0;
  short rc;
  switch (hdr->dataType) {
    case ZD_DT_EXECPROG:
      rc = execProg(comms, connection, hdr);
      break;
    case ZD_DT_SHUTDOWNSYS:
      rc = shutdownSystem(comms, connection, hdr);
      break;
    case ZD_DT_CONNECTDB:
      rc = connectDatabaseTest(comms, connection, hdr);
      break;
    default:
      return 0;
  }
  return rc == 0 ? ZD_ERR_PROCESSED : rc;
}

short CZdNodeMsgIO::execProg(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  tagZDNODEID sender = hdr->sender;
  CZdNodeInfo s(sender);
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Received execprog request from %s, %s (%s %s, %hu)",
               s.userName(), s.hostName(), s.domainName(), CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  tagZDEXECPROG record;
  bool ok = requestRecord(hdr, &record, sizeof record);
  if (ok) {
    std::string directory = fieldText(record.directory), program = fieldText(record.program),
                arguments = fieldText(record.arguments);
    std::vector<std::string> args;
    if (!arguments.empty()) args.push_back(arguments);
    // The child starts in the folder; this process's own stays.
    ok = startProgram(program.c_str(), args, directory.c_str());
    if (!ok)
      comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Could not start %s (%lu)", program.c_str(),
                   (unsigned long)GetLastError());
  }
  return comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_EXECPROG, ok ? 0 : ZD_ERR_UNKNOWN, 0, 0, hdr->msgId);
}

short CZdNodeMsgIO::shutdownSystem(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  tagZDNODEID sender = hdr->sender;
  CZdNodeInfo s(sender);
  comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Received system shutdown message from %s, %s (%s %s, %hu)",
               s.userName(), s.hostName(), s.domainName(), CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  // Only the command the machine's setting names shuts down; none refuses.
  std::string command = machineValue(kShutdownCommandValue);
  short rc = comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_SHUTDOWNSYS, command.empty() ? ZD_ERR_UNKNOWN : 0,
                            0, 0, hdr->msgId);
  if (command.empty()) {
    comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "No shutdown command is set; refused");
    return rc;
  }
  char message[1024];
  snprintf(message, sizeof message, "Shutting down system per %s, %s (%s)", s.userName(), s.hostName(),
           s.domainName());
  if (!startProgram(command.c_str(), {message, "30", "restart"}, nullptr))
    comms->debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "Could not start %s (%lu)", command.c_str(),
                 (unsigned long)GetLastError());
  return rc;
}

short CZdNodeMsgIO::connectDatabaseTest(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  tagZDNODEID sender = hdr->sender;
  CZdNodeInfo s(sender);
  comms->debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Received request to connect to DB from %s, %s (%s %s, %hu)",
               s.userName(), s.hostName(), s.domainName(), CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
  tagZDCONNECTDB record;
  requestRecord(hdr, &record, sizeof record);
  std::string user = fieldText(record.userName), password = fieldText(record.password),
              dbName = fieldText(record.dbName), connect = fieldText(record.connect);
  memset(&record, 0, sizeof record);
  HANDLE thread = GetCurrentThread();
  int priority = GetThreadPriority(thread);
  BOOL raised = SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  comms->debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Attemped to reset priority to highest...result = %s.",
               raised ? "OK" : "<!!failure!!>");
  comms->debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Connecting to %s as %s",
               dbName.empty() ? connect.c_str() : dbName.c_str(), user.c_str());
  short status = ZD_ERR_MEMORY;
  LONG oraError = 0;
  CZdDb *db = new (std::nothrow) CZdDb(comms->io(), nullptr);
  if (db) {
    status = db->init(user.c_str(), password.c_str(), dbName.c_str(), connect.c_str());
    oraError = db->extError();
    db->shutdown();
    delete db;
  }
  password.assign(password.size(), '\0');
  comms->debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Finished connection attempt; result = %s (%hd, %ld)",
               CZdIO::rc(status), status, (long)oraError);
  SetThreadPriority(thread, priority);
  return comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_CONNECTDB, status ? ZD_RC_ORACLE : 0,
                        (unsigned long)(long)status, (unsigned long)(long)oraError, hdr->msgId);
}

// ---- PC agent ----

namespace {

// What a slow request's worker needs: its node copy (with its own endpoint
// copy), the message id and the asker.
struct WorkerItem {
  CZdNodePC *node;
  USHORT msgId;
  tagZDNODEID asker;
  char *computerName;
  BYTE *record = nullptr;  // the request record, when the worker needs it
};

void freeItem(WorkerItem *item) {
  if (item->node) {
    CZdComms *comms = item->node->comms();
    if (comms) {
      comms->shutdown();
      delete comms;
    }
    delete item->node;
  }
  delete[] item->computerName;
  delete[] item->record;
  delete item;
}

// Hands the request to a worker thread on a node copy with a new endpoint
// copy, and acknowledges it (-24 when the thread could not start).
short startWorker(CZdNodePC *node, CZdComms *comms, void *&connection, PZDMSGHDR hdr, LPTHREAD_START_ROUTINE entry,
                  const char *what, size_t recordSize = 0) {
  tagZDNODEID sender = hdr->sender;
  WorkerItem *item = new (std::nothrow) WorkerItem{nullptr, hdr->msgId, sender, nullptr};
  short result = ZD_ERR_UNKNOWN;
  if (item) {
    CZdBase *root = comms->master() ? comms->master() : comms;
    CZdComms *copy = static_cast<CZdComms *>(comms->newObject(root));
    item->node = new (std::nothrow) CZdNodePC(*node);
    if (item->node) item->node->comms() = copy;
    else if (copy) delete copy;
    const char *name = node->computerName();
    item->computerName = new (std::nothrow) char[strlen(name) + 1];
    if (item->computerName) strcpy(item->computerName, name);
    if (recordSize) {
      item->record = new (std::nothrow) BYTE[recordSize];
      if (item->record) requestRecord(hdr, item->record, recordSize);
    }
    DWORD id = 0;
    HANDLE thread = item->node && copy && item->computerName && (item->record || !recordSize) ? CreateThread(nullptr, 0, entry, item, 0, &id) : nullptr;
    if (thread) {
      comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Spawning thread %lu to process %s", (unsigned long)id,
                   what);
      CloseHandle(thread);
      result = 0;
    } else {
      freeItem(item);
    }
  }
  return comms->sendAck(connection, &sender, ZD_MSG_ACK, hdr->dataType, result, 0, 0, hdr->msgId);
}

// Runs one reply and reports the handled message.
short runReply(CZdMsgBase &reply, USHORT msgId) {
  reply.setMsgID(msgId);
  reply.run();
  return ZD_ERR_PROCESSED;
}

}  // namespace

short CZdNodePCMsgIO::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  if (!comms || !msgs || msgs->count() == 0 || !m_pNode) return 0;
  PZDMSGHDR hdr = (*msgs)[0]->msgHdr();
  if (!hdr) return 0;
  unsigned char type = hdr->msgType, data = hdr->dataType;
  tagZDNODEID sender = hdr->sender;
  // A Client Data Path change replaces the collectors under its own lock.
  if (data == ZD_DT_CDPCHANGE || (type == ZD_MSG_REQUEST && data == ZD_DT_PCSETCDP))
    return cdpChange(comms, connection, hdr);
  // The collectors stay in place while this message uses them.
  CPcCollectorReader reader(m_pNode);
  if (reader.refused(comms, connection, hdr)) return ZD_ERR_PROCESSED;
  // The copy works on the endpoint copy that received the message.
  CZdNodePC node(*m_pNode);
  node.comms() = comms;
  short rc = 0;
  if (type == ZD_MSG_REQUEST) {
    switch (data) {
      case ZD_DT_CDP: {
        CZdMsgSendCDP reply(&node, &sender, node.computerName(), connection);
        rc = runReply(reply, hdr->msgId);
        break;
      }
      case ZD_DT_NODELIST: {
        CZdMsgSendNodeList reply(&node, &sender, node.computerName(), connection);
        rc = runReply(reply, hdr->msgId);
        break;
      }
      case ZD_DT_PCMASTERS:
        rc = startWorker(m_pNode, comms, connection, hdr, pcMastersThread, "PC Masters request.");
        if (rc == 0) rc = ZD_ERR_PROCESSED;
        break;
      case ZD_DT_PCFILEFIND:
        rc = startWorker(m_pNode, comms, connection, hdr, fileFindThread, "file find.", sizeof(tagZDPCFILEFIND));
        if (rc == 0) rc = ZD_ERR_PROCESSED;
        break;
      case ZD_DT_NODEVERIFY:
        rc = startWorker(m_pNode, comms, connection, hdr, nodeVerifyThread, "node verify.");
        if (rc == 0) rc = ZD_ERR_PROCESSED;
        break;
      case ZD_DT_WANSEGLIST: {
        if (node.wan()) node.wan()->addSegment(&sender);
        CZdMsgSendWanSegList reply(&node, &sender, connection);
        rc = runReply(reply, hdr->msgId);
        break;
      }
      case ZD_DT_WANMASTER: {
        tagZDWANGETMASTER record;
        requestRecord(hdr, &record, sizeof record);
        CZdMsgSendWanMaster reply(&node, &sender, &record, connection);
        rc = runReply(reply, hdr->msgId);
        break;
      }
      default:
        rc = pcDataReply(&node, connection, hdr);
        break;
    }
  } else if (type == ZD_MSG_COMMAND && data == ZD_DT_KILLPROCESS) {
    ULONG pid = hdr->param1;
    CZdNodeInfo s(sender);
    comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Received kill process %lu request from %s, %s (%s %s, %hu)",
                 (unsigned long)pid, s.userName(), s.hostName(), s.domainName(),
                 CZdNodeInfo::ipAddress(s.ipAddress()), s.port());
    int ended = killProcess(pid);
    rc = comms->sendAck(connection, &sender, ZD_MSG_ACK, ZD_DT_KILLPROCESS, ended ? 0 : ZD_ERR_UNKNOWN, pid, 0,
                        hdr->msgId);
    if (rc == 0) rc = ZD_ERR_PROCESSED;
  } else if (type == ZD_MSG_DISCOVERY && data == 0) {
    // Answered on a new connection to the asker's listen port.
    CZdMsgSendCDP reply(&node, &sender, node.computerName(), nullptr);
    rc = runReply(reply, hdr->msgId);
  }
  return rc;
}

short CZdNodePCMsgIO::cdpChange(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  tagZDNODEID sender = hdr->sender;
  CZdNodePC node(*m_pNode);
  node.comms() = comms;
  CZdNodeInfo s(sender);
  const char *ip = CZdNodeInfo::ipAddress(s.ipAddress());
  short status;
  switch (hdr->msgType) {
    case ZD_MSG_REQUEST:
      if (hdr->dataType == ZD_DT_PCSETCDP) {
        tagZDCDPPATH record;
        requestRecord(hdr, &record, sizeof record);
        CZdMsgSendPcSetCDP reply(&node, &sender, fieldText(record.path).c_str(), connection);
        return runReply(reply, hdr->msgId);
      }
      comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Received REQ: SET CDP from %s, %s (%s, %s, %hu)",
                   s.userName(), s.hostName(), s.domainName(), ip, s.port());
      status = node.handleReqSetCDP(connection, &sender, hdr);
      break;
    case ZD_MSG_COMMAND:
      comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Received CMD: SET CDP from %s, %s (%s, %s, %hu)",
                   s.userName(), s.hostName(), s.domainName(), ip, s.port());
      status = node.handleCmdSetCDP(connection, &sender, hdr);
      break;
    case ZD_MSG_CANCEL:
      comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Received CAN: SET CDP from %s, %s (%s, %s, %hu)",
                   s.userName(), s.hostName(), s.domainName(), ip, s.port());
      status = node.handleCancelSetCDP(connection, &sender, hdr);
      break;
    default:
      return 0;
  }
  comms->debug(ZD_TRACE_EVENT, __FILE__, __LINE__, "Return code %s (%hd)", CZdIO::rc(status), status);
  return ZD_ERR_PROCESSED;
}

namespace {

// Builds, runs and frees one worker's reply.
template <class Reply, class Make>
DWORD runWorker(LPVOID param, const char *start, const char *done, const char *removing, Make make) {
  WorkerItem *item = static_cast<WorkerItem *>(param);
  CZdComms *comms = item->node->comms();
  short rc;
  {
    // The node's collectors as they are now, held while the reply runs.
    CPcCollectorReader reader(item->node);
    item->node->syncObjects();
    Reply *reply = make(item);
    if (!reply) {
      rc = ZD_ERR_MEMORY;
    } else {
      reply->setMsgID(item->msgId);
      comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "%s", start);
      rc = reply->run();
      delete reply;
    }
  }
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, done, rc);
  comms->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "%s", removing);
  freeItem(item);
  return 0;
}

}  // namespace

DWORD WINAPI pcMastersThread(LPVOID param) {
  return runWorker<CZdMsgSendPcMasters>(param, "Starting to process PC Masters.", "PC Masters complete -- return code %hd.",
                                        "Removing created objects -- PC Masters", [](WorkerItem *item) {
                                          return new (std::nothrow)
                                              CZdMsgSendPcMasters(item->node, &item->asker, item->computerName, nullptr);
                                        });
}

DWORD WINAPI nodeVerifyThread(LPVOID param) {
  return runWorker<CZdMsgSendNodeVerify>(param, "Starting to process node verify.",
                                         "Node verify complete -- return code %hd.",
                                         "Removing created objects - node verify.", [](WorkerItem *item) {
                                           return new (std::nothrow) CZdMsgSendNodeVerify(item->node, &item->asker, nullptr);
                                         });
}

DWORD WINAPI fileFindThread(LPVOID param) {
  return runWorker<CZdMsgSendPcFileFind>(
      param, "Starting to process file find.", "File find complete -- return code %hd.",
      "Removing created objects -- file find", [](WorkerItem *item) {
        return new (std::nothrow) CZdMsgSendPcFileFind(item->node, &item->asker,
                                                       reinterpret_cast<tagZDPCFILEFIND *>(item->record), nullptr);
      });
}
