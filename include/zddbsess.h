// Session queries: session list, session detail block, open cursors, session
// events, locks and session waits.
#pragma once

#include <stdint.h>

#include "zddb.h"

// Row records: byte-packed, every offset part of the format.
#pragma pack(push, 1)

// Record of CZdDbDataSessions.
struct tagZDDBSESSIONS {
  double SessionID;
  double serialNumber;
  char userName[31];
  char status[11];
  char connType[11];
  char machine[65];
  char connTime[20];
};
static_assert(sizeof(tagZDDBSESSIONS) == 154, "tagZDDBSESSIONS layout");

// Record of CZdDbDataSessionData.
struct tagZDDBSESSIONDATA {
  double open_cursors;
  double commits;
  double CPU_used;
  double CPU_call_start;
  double CPU_this_call;
  double connect_hsecs;
  double logical_reads;
  double db_block_gets;
  double consistent_gets;
  double physical_reads;
  double db_block_changes;
  double user_calls;
  double parse_count;
  double execute_count;
  double recursive_calls;
  double sorts_disk;
  double sorts_memory;
  double table_scan_rows_gotten;
  double table_scan_blocks_gotten;
  double table_fetch_rowid;
  double table_scans_short;
  double table_scans_long;
  double table_fetch_cont_row;
  double uga_memory_KB;
  double uga_memory_max_KB;
  double pga_memory_KB;
  double pga_memory_max_KB;
  double SQLnet_rndtrips;
  double SQLnetKB_to_client;
  double SQLnetKB_from_client;
  double dblink_rndtrips;
  double dblinkKB_to_client;
  double dblinkKB_from_client;
  char sesstat_date[20];
  double sess_sid;
  double sess_serial;
  char sess_usrname[31];
  char sess_status[11];
  char sess_conn_type[11];
  char sess_lockwait_TF[6];
  double sess_lockhold_sid;
  char sess_lockwait_objname[31];
  char sess_lockwait_objschema[31];
  char sess_latchwait_TF[6];
  char sess_latchname[65];
  double sess_latchhold_sid;
  char sess_program[65];
  char sess_machine[65];
  char sess_ospid[11];
  char sess_sqltext[16384];
  char sess_wait_event[65];
  char sess_wait_state[21];
  char sess_trx_rbsname[31];
  char sess_trx_rbs_TF[6];
  char sess_conn_time[20];
  double sess_conn_dur_s;
  double sess_tot_waittime_s;
  double db_physical_reads;
  double db_logical_reads;
};
static_assert(sizeof(tagZDDBSESSIONDATA) == 17208, "tagZDDBSESSIONDATA layout");

// Record of CZdDbDataOpenCursors.
struct tagZDDBOPENCURSOR {
  char sqladdr[17];
  double sqlhash;
  char sqlcmd[1001];
};
static_assert(sizeof(tagZDDBOPENCURSOR) == 1026, "tagZDDBOPENCURSOR layout");

// Record of CZdDbDataSessionEvents.
struct tagZDDBSESSIONEVENT {
  char event[65];
  double waits;
  double timeouts;
  double waittime;
};
static_assert(sizeof(tagZDDBSESSIONEVENT) == 89, "tagZDDBSESSIONEVENT layout");

// Record of CZdDbDataLocks.
struct tagZDDBLOCK {
  char userName[31];
  double SessionID;
  char type[41];
  char heldMode[41];
  char requestMode[41];
  char resource1[41];
  char resource2[41];
  char objectName[31];
  char objectSchema[31];
  char objectType[13];
};
static_assert(sizeof(tagZDDBLOCK) == 319, "tagZDDBLOCK layout");

// Record of CZdDbDataSessionWaitList.
struct tagZDDBSESSIONWAIT {
  double sess_id;
  char username[31];
  char wait_event[65];
  double wait_time;
  char wait_state[31];
};
static_assert(sizeof(tagZDDBSESSIONWAIT) == 143, "tagZDDBSESSIONWAIT layout");

#pragma pack(pop)

class CZdDbDataSessions : public CZdDbDataBase {
 public:
  explicit CZdDbDataSessions(CZdDb *db);
  static const char statement[];
};

class CZdDbDataSessionData : public CZdDbDataBase {
 public:
  CZdDbDataSessionData(CZdDb *db, int sessionId);
  struct Params {
    int nID;
  };
  static const char statement[];
};

class CZdDbDataOpenCursors : public CZdDbDataBase {
 public:
  CZdDbDataOpenCursors(CZdDb *db, int sessionId);
  struct Params {
    int nSid;
  };
  static const char statement[];
};

class CZdDbDataSessionEvents : public CZdDbDataBase {
 public:
  CZdDbDataSessionEvents(CZdDb *db, int sessionId);
  struct Params {
    int nSid;
  };
  static const char statement[];
};

class CZdDbDataLocks : public CZdDbDataBase {
 public:
  CZdDbDataLocks(CZdDb *db, int sessionId, int allLocks);
  struct Params {
    int nSid;
    short ISid;
    char szType[81];
    short IszType;
  };
  static const char statement[];
};

class CZdDbDataSessionWaitList : public CZdDbDataBase {
 public:
  explicit CZdDbDataSessionWaitList(CZdDb *db);
  static const char statement[];
};
