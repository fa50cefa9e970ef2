// Moving a segment's agents to a new Client Data Path: the console's
// request, the coordinating agent's reply, the file moves, and what each
// agent keeps while a change is prepared.
#pragma once
#include <windows.h>

#include <shared_mutex>
#include <string>
#include <vector>

#include "objlist.h"
#include "zdmsg.h"
#include "zdmsgnode.h"

class CZdNodePC;
class CPcFileNetData;

// Shared by a node and its copies: the collectors are read under the
// shared lock and replaced under the exclusive one.
struct CPcCdpState {
  explicit CPcCdpState(CZdNodePC *node) : owner(node) {}
  CZdNodePC *owner;  // the node that is not a copy
  std::shared_mutex lock;
  int prepared = 0;
  LONG preparedAt = 0;  // seconds (pcNow) of the prepare
  int wasMaster = 0;    // the node file's master mark before the prepare
  std::string newPath;
  std::vector<std::string> created;  // files and folders the prepare made, in order
};

// Holds a node's collectors in place for one message or worker; while the
// node is prepared, its data requests are refused.
class CPcCollectorReader {
 public:
  explicit CPcCollectorReader(CZdNodePC *node);
  ~CPcCollectorReader();
  // Data types whose answers read the collectors.
  static int isDataRequest(unsigned char msgType, unsigned char dataType);
  // True (after answering 2) when the node is prepared and hdr is a data
  // request.
  bool refused(CZdComms *comms, void *&connection, PZDMSGHDR hdr);

 private:
  CPcCdpState *m_pState;
};

// The console's request (data type 62) to move the agents of the node's
// segment to path; run returns the outcome and next the record with the
// veto text.
class CZdMsgGetPcSetCDP : public CZdMsgGetBase {
 public:
  CZdMsgGetPcSetCDP(CZdComms *comms, const tagZDNODEID *dest, const char *path, const char *computerName,
                    void *conn = nullptr);
  virtual ~CZdMsgGetPcSetCDP();
  short modifyMsg(CZdCommsMsg *msg) override;
  const char *path() const { return m_pszPath ? m_pszPath : ""; }

 private:
  char *m_pszPath;
};

// The coordinator: built by the agent's handler for data type 62.
class CZdMsgSendPcSetCDP : public CZdMsgSendBase {
 public:
  CZdMsgSendPcSetCDP(CZdNodePC *node, const tagZDNODEID *asker, const char *path, void *conn);
  short pre() override { return startConn(); }
  short process() override;

  // File moves between two Client Data Paths (public for the tests).
  static short moveDataFiles(CZdBase *tracer, const char *from, const char *to, std::vector<std::string> *created);
  static short deleteDataFiles(CZdBase *tracer, const char *folder);
  // Whether name is a node folder's: four characters of 0-9, A-F (any case).
  static int isNodeFolder(const char *name);
  // Names compared in capitals.
  static int sameName(const char *a, const char *b);

 private:
  int processNodes(PZDMSGHDR chunk, CObjList *list, short &status, int limit, tagZDNODEID *blame);
  static short moveNodeFolder(CZdBase *tracer, const std::string &from, const std::string &to, const char *node,
                              std::vector<std::string> *created);
  static short moveFile(CZdBase *tracer, const std::string &from, const std::string &to, const char *node,
                        const char *file, std::vector<std::string> *created);
  static short deleteNodeFolder(CZdBase *tracer, const std::string &folder, const char *node);
  void setNodeID(tagZDNODEID *id, const CPcFileNetData &data);
  CZdNodePC *pcNode() const;

  std::string m_NewPath;
};
