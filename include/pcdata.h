// Replies of the PC data requests: one record per item of the collectors,
// the trend store, the node files' trend files or the file search, and the
// functions that fill each record from its readings.
#pragma once
#include <windows.h>

#include "pctrends.h"
#include "zdlists.h"
#include "zdmsg.h"
#include "zdmsgpc.h"

class CZdNodePC;
class CPcFileFindData;
class CPcFileFinds;

// The trend samples of one node file, and one such list per node file.
class CZdNetTrends : public CZdOwningList<CPcTrendData> {};
class CZdNetTrendsList : public CZdOwningList<CZdNetTrends> {};

// ---- records from readings

void pcGlobalRecord(tagZDPCGLOBAL &r, CPcMachineInfoData &info, const CPcNetworkAdapterData *adapter,
                    ULONG subnetMask);
void pcEnvRecord(tagZDPCENV &r, const char *name, const char *value);
// The machine fields; then pcStatusDrive once per local drive, in drive
// order, with the count of mbFree entries written so far (0 at first).
void pcStatusRecord(tagZDPCSTATUS &r, CPcMachineInfoData &info, CPcMachineStatusData &status);
void pcStatusDrive(tagZDPCSTATUS &r, CPcDiskData &drive, int &entries);
void pcProcessRecord(tagZDPCPROCESS &r, CPcProcessData &p);
void pcModuleRecord(tagZDPCMODULE &r, CPcModuleData &m);
void pcDiskRecord(tagZDPCDISK &r, CPcDiskData &d, int isLocal);
void pcTrendRecord(tagZDPCTREND &r, CPcTrendData &t);
void pcRebootRecord(tagZDPCREBOOT &r, const CPcRebootData &b);
// The summary over every node's samples (nodes whose list is empty or
// whose first sample starts at 0 are not counted).
void pcNetTrendsRecord(tagZDNETTRENDS &r, CZdNetTrendsList &lists);
void pcFileFindRecord(tagZDPCFILEFIND &r, const CPcFileFindData &found);

// ---- replies (node copy, asker, connection)

// A reply that gathers its records in gather and then sends them.
class CZdMsgSendPcData : public CZdMsgSendBase {
 public:
  CZdMsgSendPcData(CZdNodePC *node, const tagZDNODEID *asker, ULONG recSize, unsigned char dataType, void *conn);
  short process() override;

 protected:
  virtual short gather() = 0;
  CZdNodePC *pcNode() const;
};

#define ZD_PC_DATA_REPLY(NAME)                                              \
  class NAME : public CZdMsgSendPcData {                                    \
   public:                                                                  \
    NAME(CZdNodePC *node, const tagZDNODEID *asker, void *conn);            \
                                                                            \
   protected:                                                               \
    short gather() override;                                                \
  };
ZD_PC_DATA_REPLY(CZdMsgSendPcGlobal)
ZD_PC_DATA_REPLY(CZdMsgSendPcEnv)
ZD_PC_DATA_REPLY(CZdMsgSendPcStatus)
ZD_PC_DATA_REPLY(CZdMsgSendPcProcesses)
ZD_PC_DATA_REPLY(CZdMsgSendPcDisks)
ZD_PC_DATA_REPLY(CZdMsgSendPcTrends)
ZD_PC_DATA_REPLY(CZdMsgSendPcReboots)
ZD_PC_DATA_REPLY(CZdMsgSendNetTrends)
#undef ZD_PC_DATA_REPLY

class CZdMsgSendPcModules : public CZdMsgSendPcData {
 public:
  CZdMsgSendPcModules(CZdNodePC *node, const tagZDNODEID *asker, ULONG processId, void *conn);

 protected:
  short gather() override;
  ULONG m_ulProcessId;
};

// The file search: runs the search, sends what it found in batches on new
// connections to the asker (the first at the first timer call, then at
// least m_lBatchSeconds apart, then the rest), then a header-only final
// message.  Registered as a handler while it runs, it takes the asker's
// cancel of this search.
class CZdMsgSendPcFileFind : public CZdMsgSendBase, public CZdMsgIO {
 public:
  CZdMsgSendPcFileFind(CZdNodePC *node, const tagZDNODEID *asker, const tagZDPCFILEFIND *request, void *conn);
  short pre() override { return 0; }
  short process() override;
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;

  int cancelled() const { return m_fCancelled != 0; }
  // Sends the results after the first sent ones in one batch; 1 stops the
  // search (a failing add, connect or send).
  int sendBatch(CPcFileFinds &results, int &sent);

  static LONG m_lBatchSeconds;  // 8

 protected:
  tagZDPCFILEFIND m_Request;
  volatile LONG m_fCancelled;
};

// Runs the reply of a PC data request (data types 51 to 58 and 86) on the
// node copy: -25 when it was one, else 0.
short pcDataReply(CZdNodePC *node, void *&connection, PZDMSGHDR hdr);
