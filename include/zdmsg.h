// Message objects: one request (CZdMsgGet...) or reply (CZdMsgSend...) per
// exchange, records cut into chunks on the sending side and handed out one
// at a time on the receiving side.
#pragma once
#include <windows.h>

#include "zdbase.h"
#include "zdcomms.h"
#include "zdwire.h"

class CZdNodeBase;

// Record size of a message whose chunks each carry one record of any size.
#define ZD_MSG_VARSIZE ((ULONG)0xFFFFFFFFu)
// add: the length that stands for the message's record size.
#define ZD_MSG_RECSIZE ((ULONG)0xFFFFFFFEu)
// Longest record a chunk can carry.
#define ZD_MSG_MAX_RECORD (ZD_MAX_CHUNK_SIZE - ZD_MSG_HDR_SIZE)

// Per-record hook; the base changes nothing.
class CZdMsgSwapper {
 public:
  virtual ~CZdMsgSwapper() {}
  virtual short swap(void *record) { return 0; }
};

class CZdMsgBase {
 public:
  CZdMsgBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize, CZdMsgSwapper *swapper);
  virtual ~CZdMsgBase();

  // One record (null: make sure a chunk exists); length ZD_MSG_RECSIZE for recSize.
  virtual short add(const void *record, ULONG length);
  // The next count records into buffer (count times recSize bytes; for a
  // variable-size message each record is its chunk's payload, at most
  // ZD_MSG_MAX_RECORD bytes).  0, -19 when none is left, or the swapper's status.
  virtual short next(void *buffer, int count);
  virtual short run();
  virtual short pre();
  virtual short post();
  virtual short process() = 0;
  virtual short newMsg(CZdCommsMsg *msg);
  virtual short startConn();

  CZdComms *comms() const { return m_pComms; }
  void *conn() const { return m_pConn; }
  tagZDNODEID *dest() { return &m_Dest; }
  ULONG recSize() const { return m_ulRecSize; }
  void setRecSize(ULONG recSize) { m_ulRecSize = recSize; }
  USHORT msgID() const { return m_usMsgID; }
  void setMsgID(USHORT msgID) { m_usMsgID = msgID; }
  CZdCommsMsgs *msgs() { return &m_Msgs; }
  int startedConn() const { return m_fStartedConn; }

 protected:
  USHORT &row() { return m_usRow; }

  CZdComms *m_pComms;
  void *m_pConn;
  tagZDNODEID m_Dest;
  ULONG m_ulRecSize;
  CZdMsgSwapper *m_pSwapper;
  USHORT m_usMsgID;
  CZdCommsMsgs m_Msgs;
  int m_fStartedConn;
  USHORT m_usRow;

 private:
  CZdCommsMsg *m_pHeaderOnly;  // the chunk a null record made, which takes no record
  CZdMsgBase(const CZdMsgBase &) = delete;
  CZdMsgBase &operator=(const CZdMsgBase &) = delete;
};

class CZdMsgGetSendBase : public CZdMsgBase {
 public:
  CZdMsgGetSendBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize, unsigned char msgType,
                    unsigned char dataType, CZdMsgSwapper *swapper);
  short newMsg(CZdCommsMsg *msg) override;

  unsigned char msgType() const { return m_ucMsgType; }
  unsigned char dataType() const { return m_ucDataType; }

 protected:
  unsigned char m_ucMsgType;
  unsigned char m_ucDataType;
};

// A request: connects to dest, sends one chunk, reads the reply into msgs.
// run returns the answering node's result code or a local status.
class CZdMsgGetBase : public CZdMsgGetSendBase {
 public:
  CZdMsgGetBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize, unsigned char dataType,
                CZdMsgSwapper *swapper);
  short process() override;
  // Lets the request fill its single chunk before it is sent.
  virtual short modifyMsg(CZdCommsMsg *msg);
};

// A reply: process gathers records with add and then calls this class's
// process, which sends the chunks on conn.
class CZdMsgSendBase : public CZdMsgGetSendBase {
 public:
  // The node's endpoint is used; the node stays available to the reply.
  CZdMsgSendBase(CZdNodeBase *node, void *conn, const tagZDNODEID *dest, ULONG recSize, unsigned char dataType,
                 CZdMsgSwapper *swapper);
  CZdMsgSendBase(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG recSize, unsigned char dataType,
                 CZdMsgSwapper *swapper);
  short process() override;
  CZdNodeBase *node() const { return m_pNode; }

 protected:
  CZdNodeBase *m_pNode;
};

// A fresh id for a request whose answer comes later on another connection:
// a process-wide 16-bit counter that skips 0.
USHORT zdNextMsgID();

// Recognises the later answer to a slow request: a reply of the request's
// data type and message id whose sender address (as the receive path stamps
// it) is the asked node's.  Ports are not compared: the answer comes from
// a fresh endpoint of the answering node.
class CZdMsgAnswerMatch {
 public:
  CZdMsgAnswerMatch(unsigned char dataType, USHORT msgID, ULONG answerer)
      : m_ucDataType(dataType), m_usMsgID(msgID), m_ulAnswerer(answerer) {}
  explicit CZdMsgAnswerMatch(CZdMsgGetBase &request)
      : m_ucDataType(request.dataType()), m_usMsgID(request.msgID()), m_ulAnswerer(request.dest()->ipAddress) {}
  bool matches(const CZdCommsMsgs *msgs) const;

  unsigned char dataType() const { return m_ucDataType; }
  USHORT msgID() const { return m_usMsgID; }
  ULONG answerer() const { return m_ulAnswerer; }

 private:
  unsigned char m_ucDataType;
  USHORT m_usMsgID;
  ULONG m_ulAnswerer;
};

// A handler, registered with CZdBase::add, that waits for the later answer
// to one slow request: it takes the chunks of every matching message (a
// reply may come in several messages; receive drains them) and reports the
// message consumed.
class CZdMsgAnswerIO : public CZdMsgIO {
 public:
  explicit CZdMsgAnswerIO(const CZdMsgAnswerMatch &match);
  virtual ~CZdMsgAnswerIO();
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;

  // Waits up to timeout milliseconds for an answer and moves the chunks of
  // the answers received so far into msgs.  0, or -12 when none arrived.
  short receive(CZdCommsMsgs *msgs, DWORD timeout);
  const CZdMsgAnswerMatch &match() const { return m_Match; }

 private:
  CZdMsgAnswerMatch m_Match;
  CRITICAL_SECTION m_Lock;
  HANDLE m_hArrived;
  CZdCommsMsgs m_Received;
};
