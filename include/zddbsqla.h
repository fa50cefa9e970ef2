// SQL area, cache and file I/O lists.
#pragma once

#include <stdint.h>

#include "zddb.h"

// Row records: byte-packed, every offset part of the format.
#pragma pack(push, 1)

// Record of CZdDbDataSqlArea.
struct tagZDDBSQLAREA {
  double sqla_diskrds;
  double sqla_diskrds_exec;
  double sqla_bufgets;
  double sqla_bufgets_exec;
  double sqla_sorts;
  double sqla_execs;
  double sqla_parses;
  double sqla_totmem_KB;
  double sqla_usrsopen;
  char sqla_addr[17];
  double sqla_hash;
  char sqla_sqlcmd_30[31];
  double sqla_rows_proc;
  char sqla_parse_user[31];
};
static_assert(sizeof(tagZDDBSQLAREA) == 167, "tagZDDBSQLAREA layout");

// Record of CZdDbDataUserOpens.
struct tagZDDBUSEROPEN {
  double sess_id;
  double sess_serial;
  char sess_usrname[31];
  char sess_sqlactive[6];
};
static_assert(sizeof(tagZDDBUSEROPEN) == 53, "tagZDDBUSEROPEN layout");

// Record of CZdDbDataLibCache.
struct tagZDDBLIBCACHE {
  char cache_namespace[16];
  double shpool_mem_KB;
  double gets;
  double gethits;
  double pins;
  double pinhits;
  double reloads;
};
static_assert(sizeof(tagZDDBLIBCACHE) == 64, "tagZDDBLIBCACHE layout");

// Record of CZdDbDataDiCache.
struct tagZDDBDICACHE {
  double cache_id;
  char cache_name[33];
  double usage;
  double gets;
  double getmisses;
};
static_assert(sizeof(tagZDDBDICACHE) == 65, "tagZDDBDICACHE layout");

// Record of CZdDbDataWaitStat.
struct tagZDDBWAITSTAT {
  char blk_class[19];
  double wait_count;
  double wait_time;
};
static_assert(sizeof(tagZDDBWAITSTAT) == 35, "tagZDDBWAITSTAT layout");

// Record of CZdDbDataLatchGetmissDetail.
struct tagZDDBLATCHSTAT {
  double latch_id;
  char latch_name[65];
  double gets;
  double misses;
  double sleeps;
  double immed_gets;
  double immed_misses;
};
static_assert(sizeof(tagZDDBLATCHSTAT) == 113, "tagZDDBLATCHSTAT layout");

// Record of CZdDbDataHogList.
struct tagZDDBHOG {
  double sess_sid;
  double sess_serial;
  char sess_usrname[31];
  char sess_status[11];
  char sess_conn_type[11];
  double sess_conn_secs;
  double sess_idle_secs;
  double sess_cpu;
  double sess_physrds;
  double sess_blkchgs;
  double sess_disksorts;
  double sess_blkgets;
  double sess_congets;
  double sess_HOGstat;
  char sess_machine[65];
};
static_assert(sizeof(tagZDDBHOG) == 206, "tagZDDBHOG layout");

// Record of CZdDbDataDataFileDetail.
struct tagZDDBFILEWAIT {
  char event_name[65];
  double total_waits;
  double total_waittime;
};
static_assert(sizeof(tagZDDBFILEWAIT) == 81, "tagZDDBFILEWAIT layout");

// Record of CZdDbDataDatafileIOList2.
struct tagZDDBDATAFILEIO2 {
  char dbf_name[258];
  char dbf_tbsname[31];
  double dbf_physrds;
  double dbf_physwrts;
  double dbf_physblksrd;
  double dbf_physblkswrt;
  double dbf_blks_per_rd;
};
static_assert(sizeof(tagZDDBDATAFILEIO2) == 329, "tagZDDBDATAFILEIO2 layout");

#pragma pack(pop)

class CZdDbDataSqlArea : public CZdDbDataBase {
 public:
  CZdDbDataSqlArea(CZdDb *db, int diskReads, double diskReadsPerExec, int bufferGets, double bufferGetsPerExec,
                   int sorts, int executions, int parses, double totalMemKB, int usersOpening, int rowsProcessed);
  struct Params {
    int nDiskRds;
    double dDiskRdsExec;
    int nBufGets;
    double dBufGetsExec;
    int nSorts;
    int nExecs;
    int nParses;
    double dTotMemKB;
    int nUsersOpen;
    int nRowsProc;
    short ind[10];  // always 0: 0 is sent as a value
  };
  static const char statement[];
};

class CZdDbDataUserOpens : public CZdDbDataBase {
 public:
  CZdDbDataUserOpens(CZdDb *db, const char *sqlAddress, double sqlHash);
  struct Params {
    char sqlAddr[17];
    double sqlHash;
    short IsqlAddr;
    short IsqlHash;
  };
  static const char statement[];
};

class CZdDbDataLibCache : public CZdDbDataBase {
 public:
  explicit CZdDbDataLibCache(CZdDb *db);
  static const char statement[];
};

class CZdDbDataDiCache : public CZdDbDataBase {
 public:
  explicit CZdDbDataDiCache(CZdDb *db);
  static const char statement[];
};

class CZdDbDataWaitStat : public CZdDbDataBase {
 public:
  explicit CZdDbDataWaitStat(CZdDb *db);
  static const char statement[];
};

class CZdDbDataLatchGetmissDetail : public CZdDbDataBase {
 public:
  explicit CZdDbDataLatchGetmissDetail(CZdDb *db);
  static const char statement[];
};

class CZdDbDataHogList : public CZdDbDataBase {
 public:
  explicit CZdDbDataHogList(CZdDb *db);
  static const char statement[];
};

class CZdDbDataDataFileDetail : public CZdDbDataBase {
 public:
  explicit CZdDbDataDataFileDetail(CZdDb *db);
  static const char statement[];
};

class CZdDbDataRedoLogFileDetail : public CZdDbDataBase {
 public:
  explicit CZdDbDataRedoLogFileDetail(CZdDb *db);
  static const char statement[];
};

class CZdDbDataDatafileIOList2 : public CZdDbDataBase {
 public:
  explicit CZdDbDataDatafileIOList2(CZdDb *db);
  static const char statement[];
};
