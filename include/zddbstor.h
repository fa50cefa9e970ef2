// Storage and shared-server lists.
#pragma once

#include <stdint.h>

#include "zddb.h"

#pragma pack(push, 1)

struct tagZDDBSEGFAILMIN {
  double seg_failmin;
};
static_assert(sizeof(tagZDDBSEGFAILMIN) == 8, "tagZDDBSEGFAILMIN layout");

struct tagZDDBSEGFAIL {
  char seg_schema[31];
  char seg_name[31];
  char seg_type[31];
  char seg_tbsname[31];
  char seg_failreason[11];
  char seg_faildate[20];
  double seg_failmin;
};
static_assert(sizeof(tagZDDBSEGFAIL) == 163, "tagZDDBSEGFAIL layout");

struct tagZDDBSEGMENT {
  char seg_tbsname[31];
  char seg_schema[31];
  char seg_name[31];
  char seg_type[21];
  double seg_size_KB;
};
static_assert(sizeof(tagZDDBSEGMENT) == 122, "tagZDDBSEGMENT layout");

struct tagZDDBSYNONYM {
  char syn_name[31];
  char syn_schema[31];
  char syn_tblschema[31];
  char syn_tblname[31];
  char syn_dblink[129];
};
static_assert(sizeof(tagZDDBSYNONYM) == 253, "tagZDDBSYNONYM layout");

struct tagZDDBDBLINK {
  char dbl_linkname[129];
  char dbl_schema[31];
  char dbl_remote_schema[31];
  char dbl_connect_string[256];
  char dbl_create_date[20];
  char dbl_remote_passwd[31];
  char dbl_isopen[6];
};
static_assert(sizeof(tagZDDBDBLINK) == 504, "tagZDDBDBLINK layout");

struct tagZDDBROLLBACKSEG {
  double rbs_id;
  char rbs_name[31];
  char rbs_status[21];
  char rbs_tbsname[31];
  double rbs_xacts;
  double rbs_unused;  // delivered, not read by the data model
  double rbs_byteswritten;
  double rbs_size_KB;
  double rbs_highwater_KB;
  double rbs_aveactive_KB;
  double rbs_aveshrink_KB;
  double rbs_optimal_KB;
  double rbs_shrinks;
  double rbs_extents;
  double rbs_maxextents;
  double rbs_wraps;
  double rbs_gets;
  double rbs_waits;
};
static_assert(sizeof(tagZDDBROLLBACKSEG) == 203, "tagZDDBROLLBACKSEG layout");

struct tagZDDBUNDOSEGTRX {
  double trx_rbsid;
  char trx_rbsname[31];
  char trx_usrname[31];
  double trx_sessid;
  char trx_SQLstmt[16384];
};
static_assert(sizeof(tagZDDBUNDOSEGTRX) == 16462, "tagZDDBUNDOSEGTRX layout");

struct tagZDDBMTSDISPBUSY {
  char disp_name[6];
  double disp_idle;
  double disp_busy;
};
static_assert(sizeof(tagZDDBMTSDISPBUSY) == 22, "tagZDDBMTSDISPBUSY layout");

struct tagZDDBMTSSERVBUSY {
  char serv_name[6];
  double serv_idle;
  double serv_busy;
};
static_assert(sizeof(tagZDDBMTSSERVBUSY) == 22, "tagZDDBMTSSERVBUSY layout");

struct tagZDDBMTSDISP {
  char disp_name[6];
  char disp_status[17];
  char disp_protocol[21];
  double disp_idle;
  double disp_busy;
  double disp_sessions;
  double disp_queued;
};
static_assert(sizeof(tagZDDBMTSDISP) == 76, "tagZDDBMTSDISP layout");

struct tagZDDBMTSSERV {
  char serv_name[6];
  char serv_status[17];
  double serv_requests;
  double serv_idle;
  double serv_busy;
  double serv_sid;
  char serv_username[31];
};
static_assert(sizeof(tagZDDBMTSSERV) == 86, "tagZDDBMTSSERV layout");

struct tagZDDBMTSRESP {
  char disp_name[6];
  double queue_size;
  double queue_wait;
  double queue_total;
};
static_assert(sizeof(tagZDDBMTSRESP) == 30, "tagZDDBMTSRESP layout");

struct tagZDDBMTSREQ {
  double sess_id;
  char sess_username[31];
  char circuit_status[11];
  char queue_name[17];
  char disp_name[6];
};
static_assert(sizeof(tagZDDBMTSREQ) == 73, "tagZDDBMTSREQ layout");

#pragma pack(pop)

class CZdDbDataSegmentFailMin : public CZdDbDataBase {
 public:
  CZdDbDataSegmentFailMin(CZdDb *db, int windowMinutes);
  struct Params {
    int nWindowMin;
    short InWindowMin;
  };
  static const char statement[];
};

class CZdDbDataSegmentFail : public CZdDbDataBase {
 public:
  CZdDbDataSegmentFail(CZdDb *db, int windowMinutes);
  struct Params {
    int nWindowMin;
    short InWindowMin;
  };
  static const char statement[];
};

class CZdDbDataSegmentList : public CZdDbDataBase {
 public:
  CZdDbDataSegmentList(CZdDb *db, const char *schema, const char *segment, const char *tablespace, const char *type);
  struct Params {
    char segSchema[71];
    char segName[71];
    char segTbsname[71];
    char segType[61];
    short ind[4];
  };
  static const char statement[];
};

class CZdDbDataSynonymList : public CZdDbDataBase {
 public:
  CZdDbDataSynonymList(CZdDb *db, const char *schema, const char *synonym, const char *table,
                       const char *tableSchema);
  struct Params {
    char synSchema[71];
    char synName[71];
    char synTblname[71];
    char synTblshema[71];
    short ind[4];
  };
  static const char statement[];
};

class CZdDbDataDbLinkList : public CZdDbDataBase {
 public:
  CZdDbDataDbLinkList(CZdDb *db, const char *linkName);
  struct Params {
    char dblName[100];
    short IdblName;
  };
  static const char statement[];
};

class CZdDbDataRollbackSeg : public CZdDbDataBase {
 public:
  explicit CZdDbDataRollbackSeg(CZdDb *db);
  static const char statement[];
};

class CZdDbDataUndoSegtrx : public CZdDbDataBase {
 public:
  CZdDbDataUndoSegtrx(CZdDb *db, int rollbackSegmentId);
  struct Params {
    int rbsId;
  };
  static const char statement[];
};

class CZdDbDataMTSdispBusyList : public CZdDbDataBase {
 public:
  explicit CZdDbDataMTSdispBusyList(CZdDb *db);
  static const char statement[];
};

class CZdDbDataMTSservBusyList : public CZdDbDataBase {
 public:
  explicit CZdDbDataMTSservBusyList(CZdDb *db);
  static const char statement[];
};

class CZdDbDataMTSdispList : public CZdDbDataBase {
 public:
  explicit CZdDbDataMTSdispList(CZdDb *db);
  static const char statement[];
};

class CZdDbDataMTSservList : public CZdDbDataBase {
 public:
  explicit CZdDbDataMTSservList(CZdDb *db);
  static const char statement[];
};

class CZdDbDataMTSrespList : public CZdDbDataBase {
 public:
  explicit CZdDbDataMTSrespList(CZdDb *db);
  static const char statement[];
};

class CZdDbDataMTSreqList : public CZdDbDataBase {
 public:
  explicit CZdDbDataMTSreqList(CZdDb *db);
  static const char statement[];
};
