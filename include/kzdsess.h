// Session kinds: the session list, one session's open cursors and wait
// events, the locks, what every session waits for, and the session detail
// context with the kinds that read its session block.
#pragma once
#include "kzdkind.h"

class CZdDb;
class CZdDbDataBase;

////////////////////////////////////////////////////////////////////////////
// Session list kinds

class CKZdDataSessions : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSessions)
 public:
  CKZdDataSessions() = default;
  explicit CKZdDataSessions(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const double &SessionID() const { return m_SessionID; }
  const double &serialNumber() const { return m_serialNumber; }
  const CString &userName() const { return m_userName; }
  const CString &status() const { return m_status; }
  const CString &connType() const { return m_connType; }
  const CString &machine() const { return m_machine; }
  const CString &connTime() const { return m_connTime; }

 private:
  double m_SessionID = 0;
  double m_serialNumber = 0;
  CString m_userName, m_status, m_connType, m_machine, m_connTime;
};

class CKZdDataOpenCursors : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataOpenCursors)
 public:
  enum { addressBytes = 17 };
  CKZdDataOpenCursors() = default;
  explicit CKZdDataOpenCursors(const CKZdContextData *owner) : CKZdData(owner) {}
  ~CKZdDataOpenCursors() override;
  void xfer(CObjList &rows, const CKZdData *previous) override;

  // The statement's address bytes as the server gives them; null when
  // not filled or when the copy could not be allocated.
  unsigned char *const &sqladdr() const { return m_sqladdr; }
  const double &sqlhash() const { return m_sqlhash; }
  const CString &sqlcmd() const { return m_sqlcmd; }

 private:
  unsigned char *m_sqladdr = nullptr;  // malloc'd
  double m_sqlhash = 0;
  CString m_sqlcmd;
  CKZdDataOpenCursors(const CKZdDataOpenCursors &) = delete;
  CKZdDataOpenCursors &operator=(const CKZdDataOpenCursors &) = delete;
};

class CKZdDataSessionEvents : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSessionEvents)
 public:
  CKZdDataSessionEvents() = default;
  explicit CKZdDataSessionEvents(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &event() const { return m_event; }
  const double &waits() const { return sel(m_waits); }
  const double &timeouts() const { return sel(m_timeouts); }
  const double &waittime() const { return sel(m_waittime); }

 private:
  CString m_event;
  CKZdTriple m_waits, m_timeouts, m_waittime;
};

class CKZdDataLocks : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataLocks)
 public:
  CKZdDataLocks() = default;
  explicit CKZdDataLocks(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &userName() const { return m_userName; }
  const int &SessionID() const { return m_SessionID; }
  const CString &type() const { return m_type; }
  const CString &heldMode() const { return m_heldMode; }
  const CString &requestMode() const { return m_requestMode; }
  const CString &resource1() const { return m_resource1; }
  const CString &resource2() const { return m_resource2; }
  const CString &objectName() const { return m_objectName; }
  const CString &objectSchema() const { return m_objectSchema; }
  const CString &objectType() const { return m_objectType; }

 private:
  CString m_userName;
  int m_SessionID = 0;
  CString m_type, m_heldMode, m_requestMode, m_resource1, m_resource2, m_objectName, m_objectSchema,
      m_objectType;
};

class CKZdDataSessionWaitList : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSessionWaitList)
 public:
  CKZdDataSessionWaitList() = default;
  explicit CKZdDataSessionWaitList(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const double &sess_id() const { return m_sess_id; }
  const CString &username() const { return m_username; }
  const CString &wait_event() const { return m_wait_event; }
  const double &wait_time() const { return m_wait_time; }
  const CString &wait_state() const { return m_wait_state; }

 private:
  double m_sess_id = 0;
  CString m_username, m_wait_event;
  double m_wait_time = 0;
  CString m_wait_state;
};

KZD_DB_KIND(CKZdContextDataSessions, CKZdDataSessions, )

KZD_DB_KIND(CKZdContextDataOpenCursors, CKZdDataOpenCursors, KZD_SET_SID)

KZD_DB_KIND(CKZdContextDataSessionEvents, CKZdDataSessionEvents, KZD_SET_SID)

// All locks (flag non-zero) or those in contention (0), of every session
// (session id 0) or of one.
KZD_SID_ALL_KIND(CKZdContextDataLocks, CKZdDataLocks)

KZD_DB_KIND(CKZdContextDataSessionWaitList, CKZdDataSessionWaitList, )

////////////////////////////////////////////////////////////////////////////
// The session detail context: one session block per fetch

class CKZdContextSessionDetail : public CKZdContext {
  DECLARE_DYNAMIC(CKZdContextSessionDetail)
 public:
  enum { blockSize = 17208 };
  CKZdContextSessionDetail(CZdNodeBase *node, int sid);

  // Fetches the block of the session, then refreshes every attached
  // container from it (from zeros when the query failed); the status of
  // the query.  -23, refreshing nothing, when the block cannot be had.
  short get(void *position) override;
  short get(tagZDNODEID *node) override;

 protected:
  virtual void *allocateBlock(size_t bytes);
  virtual CZdDbDataBase *newQuery(CZdDb *db, int sid);

 private:
  int m_sid;
};

////////////////////////////////////////////////////////////////////////////
// Session block kinds

class CKZdDataSessionStatus : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSessionStatus)
 public:
  CKZdDataSessionStatus() = default;
  explicit CKZdDataSessionStatus(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &status() const { return m_status; }
  const double &serial() const { return m_serial; }

 private:
  CString m_status;
  double m_serial = 0;
};

class CKZdDataSessionActivity : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSessionActivity)
 public:
  CKZdDataSessionActivity() = default;
  explicit CKZdDataSessionActivity(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &sesstat_date() const { return m_sesstat_date; }
  const double &openCursors() const { return m_openCursors; }
  const double &commits() const { return sel(m_commits); }
  const double &diskSorts() const { return sel(m_diskSorts); }
  const double &memorySorts() const { return sel(m_memorySorts); }
  const double &longTableScans() const { return sel(m_longTableScans); }
  const double &shortTableScans() const { return sel(m_shortTableScans); }
  const CString &rollbackSegment() const { return m_rollbackSegment; }
  const double &blockChanges() const { return sel(m_blockChanges); }
  const double &table_scan_rows_gotten() const { return sel(m_table_scan_rows_gotten); }
  const double &table_scan_blocks_gotten() const { return sel(m_table_scan_blocks_gotten); }
  const double &index_fetches() const { return sel(m_index_fetches); }

  double totalSorts_DER() const;
  double totalTableScans_DER() const;
  // Rows of all table scans less four blocks' worth for each short scan.
  double long_table_scan_fetches_DER() const;

 private:
  CString m_sesstat_date;
  double m_openCursors = 0;
  CKZdTriple m_commits, m_diskSorts, m_memorySorts, m_longTableScans, m_shortTableScans;
  CString m_rollbackSegment;
  CKZdTriple m_blockChanges, m_table_scan_rows_gotten, m_table_scan_blocks_gotten, m_index_fetches;
};

class CKZdDataSessionInformation : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSessionInformation)
 public:
  CKZdDataSessionInformation() = default;
  explicit CKZdDataSessionInformation(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &userName() const { return m_userName; }
  const int &SessionID() const { return m_SessionID; }
  const CString &program() const { return m_program; }
  const CString &currentSQL() const { return m_currentSQL; }
  const CString &connectTime() const { return m_connectTime; }
  const CString &osPID() const { return m_osPID; }
  const double &duration() const { return m_duration; }
  const double &waitTime() const { return sel(m_waitTime); }
  const double &cpuUsed() const { return sel(m_cpuUsed); }

 private:
  CString m_userName;
  int m_SessionID = 0;
  CString m_program, m_currentSQL, m_connectTime, m_osPID;
  double m_duration = 0;
  CKZdTriple m_waitTime, m_cpuUsed;
};

class CKZdDataDbHitRatio : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataDbHitRatio)
 public:
  CKZdDataDbHitRatio() = default;
  explicit CKZdDataDbHitRatio(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const double &db_physical_reads() const { return sel(m_db_physical_reads); }
  const double &db_logical_reads() const { return sel(m_db_logical_reads); }
  double hitRatioDb_DER() const;

 private:
  CKZdTriple m_db_physical_reads, m_db_logical_reads;
};

class CKZdDataMemory : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataMemory)
 public:
  CKZdDataMemory() = default;
  explicit CKZdDataMemory(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const double &pga() const { return m_pga; }
  const double &uga() const { return m_uga; }
  const double &physicalReads() const { return sel(m_physicalReads); }
  const double &logicalReads() const { return sel(m_logicalReads); }
  const double &consistentGets() const { return sel(m_consistentGets); }
  const double &dbBlockGets() const { return sel(m_dbBlockGets); }
  double hitRatioSession_DER() const;
  double totalKBUsed_DER() const;

 private:
  double m_pga = 0, m_uga = 0;
  CKZdTriple m_physicalReads, m_logicalReads, m_consistentGets, m_dbBlockGets;
};

class CKZdDataSQLNetInfo : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSQLNetInfo)
 public:
  CKZdDataSQLNetInfo() = default;
  explicit CKZdDataSQLNetInfo(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const double &duration() const { return sel(m_duration); }
  const double &clientCalls() const { return sel(m_clientCalls); }
  const double &dblinkCalls() const { return sel(m_dblinkCalls); }
  const double &clientKbSent() const { return sel(m_clientKbSent); }
  const double &clientKbRcvd() const { return sel(m_clientKbRcvd); }
  const double &dblinkKbSent() const { return sel(m_dblinkKbSent); }
  const double &dblinkKbRcvd() const { return sel(m_dblinkKbRcvd); }
  // Kilobytes per minute of duration.
  double clientKbMinSent_DER() const;
  double clientKbMinRcvd_DER() const;
  double dblinkKbMinSent_DER() const;
  double dblinkKbMinRcvd_DER() const;

 private:
  CKZdTriple m_duration, m_clientCalls, m_dblinkCalls, m_clientKbSent, m_clientKbRcvd, m_dblinkKbSent,
      m_dblinkKbRcvd;
};

class CKZdDataSQLNet : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataSQLNet)
 public:
  CKZdDataSQLNet() = default;
  explicit CKZdDataSQLNet(const CKZdContextData *owner) : CKZdData(owner), m_netInfo(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &connectionType() const { return m_connectionType; }
  const CString &clientMachine() const { return m_clientMachine; }
  const CKZdDataSQLNetInfo &netInfo() const { return m_netInfo; }

 private:
  CString m_connectionType, m_clientMachine;
  CKZdDataSQLNetInfo m_netInfo;
};

class CKZdDataContention : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataContention)
 public:
  CKZdDataContention() = default;
  explicit CKZdDataContention(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const int &lockWaitSID() const { return m_lockWaitSID; }
  const CString &lockWaitObjectName() const { return m_lockWaitObjectName; }
  const CString &lockWaitOwnerName() const { return m_lockWaitOwnerName; }
  const int &latchWaitSID() const { return m_latchWaitSID; }
  const CString &latchWaitLatchName() const { return m_latchWaitLatchName; }
  const CString &sessionWaitWaitEvent() const { return m_sessionWaitWaitEvent; }
  const CString &sessionWaitWaitState() const { return m_sessionWaitWaitState; }

 private:
  int m_lockWaitSID = 0;
  CString m_lockWaitObjectName, m_lockWaitOwnerName;
  int m_latchWaitSID = 0;
  CString m_latchWaitLatchName, m_sessionWaitWaitEvent, m_sessionWaitWaitState;
};

class CKZdDataMiscstat : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataMiscstat)
 public:
  CKZdDataMiscstat() = default;
  explicit CKZdDataMiscstat(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const double &cpuCallStart() const { return m_cpuCallStart; }
  const double &cpuThisCall() const { return m_cpuThisCall; }
  const double &connect_hsecs() const { return m_connect_hsecs; }
  const double &ugaMemoryMaxKB() const { return m_ugaMemoryMaxKB; }
  const double &pgaMemoryMaxKB() const { return m_pgaMemoryMaxKB; }
  const double &sqlNetRndTrips() const { return m_sqlNetRndTrips; }
  const double &sqlNetKBToClient() const { return m_sqlNetKBToClient; }
  const double &sqlNetKBFromClient() const { return m_sqlNetKBFromClient; }
  const double &dblinkRndTrips() const { return m_dblinkRndTrips; }

 private:
  double m_cpuCallStart = 0, m_cpuThisCall = 0, m_connect_hsecs = 0, m_ugaMemoryMaxKB = 0, m_pgaMemoryMaxKB = 0;
  double m_sqlNetRndTrips = 0, m_sqlNetKBToClient = 0, m_sqlNetKBFromClient = 0, m_dblinkRndTrips = 0;
};

class CKZdDataMiscdat : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataMiscdat)
 public:
  CKZdDataMiscdat() = default;
  explicit CKZdDataMiscdat(const CKZdContextData *owner) : CKZdData(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CString &sessLockwaitTF() const { return m_sessLockwaitTF; }
  const CString &sessLatchwaitTF() const { return m_sessLatchwaitTF; }
  const CString &sessTrxRbsTF() const { return m_sessTrxRbsTF; }

 private:
  CString m_sessLockwaitTF, m_sessLatchwaitTF, m_sessTrxRbsTF;
};

// Containers of the session block kinds: one record per fetch, built from
// the block of the session detail context they are attached to (none and
// -15 without one).  Their session id and flag select nothing.
KZD_DB_KIND(CKZdContextDataSessionStatus, CKZdDataSessionStatus, KZD_SET_SID)
KZD_DB_KIND(CKZdContextDataSessionActivity, CKZdDataSessionActivity, KZD_SET_SID)
KZD_DB_KIND(CKZdContextDataSessionInformation, CKZdDataSessionInformation, KZD_SET_SID)
KZD_DB_KIND(CKZdContextDataDbHitRatio, CKZdDataDbHitRatio, KZD_SET_SID)
KZD_DB_KIND(CKZdContextDataMemory, CKZdDataMemory, KZD_SET_SID)
KZD_DB_KIND(CKZdContextDataSQLNet, CKZdDataSQLNet, KZD_SET_SID)
KZD_DB_KIND(CKZdContextDataContention, CKZdDataContention, KZD_SET_SID)

KZD_SID_ALL_KIND(CKZdContextDataMiscstat, CKZdDataMiscstat)

KZD_SID_ALL_KIND(CKZdContextDataMiscdat, CKZdDataMiscdat)
