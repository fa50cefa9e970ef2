// Replies of the node and segment requests a PC agent answers: node lists,
// masters, node verification, WAN segment lists and masters, the Client
// Data Path.
#pragma once
#include <windows.h>

#include "zdmsg.h"
#include "zdmsgnode.h"

class CZdNodePC;

// One tagZDNODELIST per node file; cdp is the answering node's Client Data
// Path in network form (built with computerName).
class CZdMsgSendNodeList : public CZdMsgSendBase {
 public:
  CZdMsgSendNodeList(CZdNodePC *node, const tagZDNODEID *asker, const char *computerName, void *conn);
  virtual ~CZdMsgSendNodeList();
  short process() override;

 protected:
  // Adds one record per node file; withPath fills cdp and osVer.
  short addNodes(bool withPath);
  char *m_pszComputerName;
};

// The node list without cdp and osVer.
class CZdMsgSendNodeVerify : public CZdMsgSendNodeList {
 public:
  CZdMsgSendNodeVerify(CZdNodePC *node, const tagZDNODEID *asker, void *conn);
  short process() override;
};

// One tagZDNODELIST per master the node knows (itself first when it is a
// master, then those that answer discovery); connects after gathering.
class CZdMsgSendPcMasters : public CZdMsgSendBase {
 public:
  CZdMsgSendPcMasters(CZdNodePC *node, const tagZDNODEID *asker, const char *computerName, void *conn);
  virtual ~CZdMsgSendPcMasters();
  short pre() override { return 0; }
  short process() override;

 protected:
  char *m_pszComputerName;
};

// One tagZDWANSEGLIST per segment of the WAN manager; header-only on a
// node without one.
class CZdMsgSendWanSegList : public CZdMsgSendBase {
 public:
  CZdMsgSendWanSegList(CZdNodePC *node, const tagZDNODEID *asker, void *conn);
  short process() override;
};

// The request record back, its master field filled by the WAN manager's
// lookup; the lookup's status is the reply's result code.
class CZdMsgSendWanMaster : public CZdMsgSendBase {
 public:
  CZdMsgSendWanMaster(CZdNodePC *node, const tagZDNODEID *asker, const tagZDWANGETMASTER *request, void *conn);
  short process() override;

 protected:
  tagZDWANGETMASTER m_Record;
};

// The node's Client Data Path in network form, sent after a delay derived
// from the node's MAC address.
class CZdMsgSendCDP : public CZdMsgSendBase {
 public:
  CZdMsgSendCDP(CZdNodePC *node, const tagZDNODEID *asker, const char *computerName, void *conn);
  virtual ~CZdMsgSendCDP();
  short process() override;
  // The delay in milliseconds for a MAC address: bytes 2 to 5 as a
  // little-endian integer without its top bit, scaled to 1..1001 ms.
  static DWORD macDelay(const BYTE *mac);

 protected:
  char *m_pszComputerName;
};
