// PC data messages: requests and the replies built from the collectors.
#include "zdmsgpc.h"

#include <cstring>
#include <new>

#include "pcperf.h"

#define MSGTRACE(level, ...) \
  do {                       \
    if (m_pComms) m_pComms->debug(level, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

namespace {
template <class R>
R blank() {
  R r;
  memset(&r, 0, sizeof r);
  r.size = sizeof(R);
  r.version = ZD_RECORD_VERSION;
  return r;
}
}  // namespace

CZdMsgGetPcEnv::CZdMsgGetPcEnv(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCENV), ZD_DT_PCENV, nullptr) {}
CZdMsgGetPcProcesses::CZdMsgGetPcProcesses(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCPROCESS), ZD_DT_PCPROCESSES, nullptr) {}
CZdMsgGetPcDisks::CZdMsgGetPcDisks(CZdComms *comms, const tagZDNODEID *dest, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCDISK), ZD_DT_PCDISKS, nullptr) {}
CZdMsgGetPcModules::CZdMsgGetPcModules(CZdComms *comms, const tagZDNODEID *dest, ULONG processId, void *conn)
    : CZdMsgGetBase(comms, conn, dest, sizeof(tagZDPCMODULE), ZD_DT_PCMODULES, nullptr), m_ulProcessId(processId) {}

short CZdMsgGetPcModules::modifyMsg(CZdCommsMsg *msg) {
  msg->msgHdr()->param1 = m_ulProcessId;
  return 0;
}

// ---- replies

CZdMsgSendPcEnv::CZdMsgSendPcEnv(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCENV), ZD_DT_PCENV, nullptr) {}

short CZdMsgSendPcEnv::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC environment request.");
  CPcMachineInfo *info = new (std::nothrow) CPcMachineInfo;
  if (!info) return ZD_ERR_MEMORY;
  short rc = 0;
  for (int i = 0; i < info->envCount() && rc == 0; ++i) {
    tagZDPCENV r = blank<tagZDPCENV>();
    zdPutText(r.name, sizeof r.name, info->envParm(i));
    zdPutText(r.value, sizeof r.value, info->envValue(i));
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  delete info;
  // No variable: nothing is sent.
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcProcesses::CZdMsgSendPcProcesses(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCPROCESS), ZD_DT_PCPROCESSES, nullptr) {}

short CZdMsgSendPcProcesses::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC open processes request.");
  CPcProcess procs;
  short rc = 0;
  for (int ok = procs.first(); ok && rc == 0; ok = procs.next()) {
    tagZDPCPROCESS r = blank<tagZDPCPROCESS>();
    zdPutText(r.path, sizeof r.path, procs.path());
    zdPutText(r.fileName, sizeof r.fileName, procs.fileName());
    zdPutText(r.fileVersion, sizeof r.fileVersion, procs.version());
    r.date = procs.date();
    r.fileSize = procs.size();
    r.pid = procs.pid();
    r.timeStarted = procs.timeStarted();
    r.priority = procs.priority();
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcModules::CZdMsgSendPcModules(CZdComms *comms, const tagZDNODEID *asker, ULONG processId, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCMODULE), ZD_DT_PCMODULES, nullptr), m_ulProcessId(processId) {}

short CZdMsgSendPcModules::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC open modules for PID 0x%lX request.", (unsigned long)m_ulProcessId);
  CPcModule mods(m_ulProcessId);
  short rc = 0;
  for (int ok = mods.first(); ok && rc == 0; ok = mods.next()) {
    tagZDPCMODULE r = blank<tagZDPCMODULE>();
    zdPutText(r.path, sizeof r.path, mods.path());
    zdPutText(r.fileName, sizeof r.fileName, mods.fileName());
    zdPutText(r.fileVersion, sizeof r.fileVersion, mods.version());
    r.date = mods.date();
    r.fileSize = mods.size();
    r.pid = mods.pid();
    r.mid = mods.mid();
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  // A process without modules (or none at all) gets a header-only reply.
  if (rc == 0) rc = add(nullptr, 0);
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

CZdMsgSendPcDisks::CZdMsgSendPcDisks(CZdComms *comms, const tagZDNODEID *asker, void *conn)
    : CZdMsgSendBase(comms, conn, asker, sizeof(tagZDPCDISK), ZD_DT_PCDISKS, nullptr) {}

SHORT CZdMsgSendPcDisks::isLow(ULONG megabytes, ULONG used) {
  if (megabytes == 0) return 1;
  return (1.0 - double(used) / double(megabytes)) * 100.0 < 10.0 ? 1 : 0;
}

short CZdMsgSendPcDisks::process() {
  MSGTRACE(ZD_TRACE_MESSAGE, "Received PC disk mappings/info request.");
  short rc = 0;
  {
    CPcDiskLocal local;
    for (int ok = local.first(); ok && rc == 0; ok = local.next()) {
      tagZDPCDISK r = blank<tagZDPCDISK>();
      r.id = local.id();
      r.isLocal = 1;
      r.megabytes = local.size();
      r.used = local.used();
      r.isLow = isLow(r.megabytes, r.used);
      rc = add(&r, ZD_MSG_RECSIZE);
    }
  }
  CPcDiskRemote remote;
  for (int ok = remote.first(); ok && rc == 0; ok = remote.next()) {
    tagZDPCDISK r = blank<tagZDPCDISK>();
    r.id = remote.id();
    r.isLocal = 0;
    r.megabytes = remote.size();
    r.used = remote.used();
    r.isLow = isLow(r.megabytes, r.used);
    zdPutText(r.userLogin, sizeof r.userLogin, remote.userLogin());
    zdPutText(r.uncPath, sizeof r.uncPath, remote.uncPath());
    rc = add(&r, ZD_MSG_RECSIZE);
  }
  return rc == 0 ? CZdMsgSendBase::process() : rc;
}

short zdPcDataRequest(CZdComms *comms, void *&connection, PZDMSGHDR hdr) {
  if (!comms || !hdr || hdr->msgType != ZD_MSG_REQUEST) return 0;
  tagZDNODEID sender = hdr->sender;
  CZdMsgSendBase *reply = nullptr;
  switch (hdr->dataType) {
    case ZD_DT_PCENV: reply = new (std::nothrow) CZdMsgSendPcEnv(comms, &sender, connection); break;
    case ZD_DT_PCPROCESSES: reply = new (std::nothrow) CZdMsgSendPcProcesses(comms, &sender, connection); break;
    case ZD_DT_PCMODULES:
      reply = new (std::nothrow) CZdMsgSendPcModules(comms, &sender, hdr->param1, connection);
      break;
    case ZD_DT_PCDISKS: reply = new (std::nothrow) CZdMsgSendPcDisks(comms, &sender, connection); break;
    default: return 0;
  }
  if (!reply) return ZD_ERR_MEMORY;
  reply->setMsgID(hdr->msgId);
  reply->run();
  delete reply;
  return ZD_ERR_PROCESSED;
}
