// Session queries: session list, session detail block, open cursors, session
// events, locks and session waits.
#include "zddbsess.h"

#include <stdlib.h>
#include <string.h>

#include "zddbsessrow.h"

// --- CZdDbDataSessions

const char CZdDbDataSessions::statement[] = "begin k$cvar . open_session_list2 ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kSessionsCols[] = {
    {ZDCOL_DBL, 0, 0, "SessionID"},  {ZDCOL_DBL, 0, 0, "serialNumber"}, {ZDCOL_VAR, 34, 31, "userName"},
    {ZDCOL_VAR, 14, 11, "status"},   {ZDCOL_VAR, 14, 11, "connType"},   {ZDCOL_VAR, 66, 65, "machine"},
    {ZDCOL_VAR, 22, 20, "connTime"},
};
static_assert(zdRowSize(kSessionsCols) == 176 && zdRecSize(kSessionsCols) == sizeof(tagZDDBSESSIONS),
              "CZdDbDataSessions row");

const ZdSqlList &SessionsList() {
  static const ZdSqlList list("zddbsess", CZdDbDataSessions::statement, {}, kSessionsCols);
  return list;
}

}  // namespace

CZdDbDataSessions::CZdDbDataSessions(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<SessionsList>, zdFetch<SessionsList>, nullptr, zdXlat<SessionsList>,
                    zdRowSize(kSessionsCols)) {}

// --- CZdDbDataSessionData

const char CZdDbDataSessionData::statement[] =
    "begin k$sess . get_dbhitratio_data ( :nRc:InRc , :db_physical_reads:Idb_physical_reads , "
    ":db_logical_reads:Idb_logical_reads ) ; k$sess . get_session_data ( :nID:InID , :nRc:InRc , "
    ":open_cursors:Iopen_cursors , :commits:Icommits , :CPU_used:ICPU_used , "
    ":CPU_call_start:ICPU_call_start , :CPU_this_call:ICPU_this_call , "
    ":connect_hsecs:Iconnect_hsecs , :logical_reads:Ilogical_reads , :db_block_gets:Idb_block_gets , "
    ":consistent_gets:Iconsistent_gets , :physical_reads:Iphysical_reads , "
    ":db_block_changes:Idb_block_changes , :user_calls:Iuser_calls , :parse_count:Iparse_count , "
    ":execute_count:Iexecute_count , :recursive_calls:Irecursive_calls , :sorts_disk:Isorts_disk , "
    ":sorts_memory:Isorts_memory , :table_scan_rows_gotten:Itable_scan_rows_gotten , "
    ":table_scan_blocks_gotten:Itable_scan_blocks_gotten , :table_fetch_rowid:Itable_fetch_rowid , "
    ":table_scans_short:Itable_scans_short , :table_scans_long:Itable_scans_long , "
    ":table_fetch_cont_row:Itable_fetch_cont_row , :uga_memory_KB:Iuga_memory_KB , "
    ":uga_memory_max_KB:Iuga_memory_max_KB , :pga_memory_KB:Ipga_memory_KB , "
    ":pga_memory_max_KB:Ipga_memory_max_KB , :SQLnet_rndtrips:ISQLnet_rndtrips , "
    ":SQLnetKB_to_client:ISQLnetKB_to_client , :SQLnetKB_from_client:ISQLnetKB_from_client , "
    ":dblink_rndtrips:Idblink_rndtrips , :dblinkKB_to_client:IdblinkKB_to_client , "
    ":dblinkKB_from_client:IdblinkKB_from_client , :sesstat_date:Isesstat_date , "
    ":sess_sid:Isess_sid , :sess_serial:Isess_serial , :sess_usrname:Isess_usrname , "
    ":sess_status:Isess_status , :sess_conn_type:Isess_conn_type , "
    ":sess_lockwait_TF:Isess_lockwait_TF , :sess_lockhold_sid:Isess_lockhold_sid , "
    ":sess_lockwait_objname:Isess_lockwait_objname , "
    ":sess_lockwait_objschema:Isess_lockwait_objschema , :sess_latchwait_TF:Isess_latchwait_TF , "
    ":sess_latchname:Isess_latchname , :sess_latchhold_sid:Isess_latchhold_sid , "
    ":sess_program:Isess_program , :sess_machine:Isess_machine , :sess_ospid:Isess_ospid , "
    ":sess_sqltext:Isess_sqltext , :sess_wait_event:Isess_wait_event , "
    ":sess_wait_state:Isess_wait_state , :sess_trx_rbsname:Isess_trx_rbsname , "
    ":sess_trx_rbs_TF:Isess_trx_rbs_TF , :sess_conn_time:Isess_conn_time , "
    ":sess_conn_dur_s:Isess_conn_dur_s , :sess_tot_waittime_s:Isess_tot_waittime_s ) ; END ;";

namespace {

constexpr ZdCol kSessionDataCols[] = {
    {ZDCOL_DBL, 0, 0, "open_cursors"},
    {ZDCOL_DBL, 0, 0, "commits"},
    {ZDCOL_DBL, 0, 0, "CPU_used"},
    {ZDCOL_DBL, 0, 0, "CPU_call_start"},
    {ZDCOL_DBL, 0, 0, "CPU_this_call"},
    {ZDCOL_DBL, 0, 0, "connect_hsecs"},
    {ZDCOL_DBL, 0, 0, "logical_reads"},
    {ZDCOL_DBL, 0, 0, "db_block_gets"},
    {ZDCOL_DBL, 0, 0, "consistent_gets"},
    {ZDCOL_DBL, 0, 0, "physical_reads"},
    {ZDCOL_DBL, 0, 0, "db_block_changes"},
    {ZDCOL_DBL, 0, 0, "user_calls"},
    {ZDCOL_DBL, 0, 0, "parse_count"},
    {ZDCOL_DBL, 0, 0, "execute_count"},
    {ZDCOL_DBL, 0, 0, "recursive_calls"},
    {ZDCOL_DBL, 0, 0, "sorts_disk"},
    {ZDCOL_DBL, 0, 0, "sorts_memory"},
    {ZDCOL_DBL, 0, 0, "table_scan_rows_gotten"},
    {ZDCOL_DBL, 0, 0, "table_scan_blocks_gotten"},
    {ZDCOL_DBL, 0, 0, "table_fetch_rowid"},
    {ZDCOL_DBL, 0, 0, "table_scans_short"},
    {ZDCOL_DBL, 0, 0, "table_scans_long"},
    {ZDCOL_DBL, 0, 0, "table_fetch_cont_row"},
    {ZDCOL_DBL, 0, 0, "uga_memory_KB"},
    {ZDCOL_DBL, 0, 0, "uga_memory_max_KB"},
    {ZDCOL_DBL, 0, 0, "pga_memory_KB"},
    {ZDCOL_DBL, 0, 0, "pga_memory_max_KB"},
    {ZDCOL_DBL, 0, 0, "SQLnet_rndtrips"},
    {ZDCOL_DBL, 0, 0, "SQLnetKB_to_client"},
    {ZDCOL_DBL, 0, 0, "SQLnetKB_from_client"},
    {ZDCOL_DBL, 0, 0, "dblink_rndtrips"},
    {ZDCOL_DBL, 0, 0, "dblinkKB_to_client"},
    {ZDCOL_DBL, 0, 0, "dblinkKB_from_client"},
    {ZDCOL_VAR, 20, 20, "sesstat_date"},
    {ZDCOL_DBL, 0, 0, "sess_sid"},
    {ZDCOL_DBL, 0, 0, "sess_serial"},
    {ZDCOL_VAR, 31, 31, "sess_usrname"},
    {ZDCOL_VAR, 11, 11, "sess_status"},
    {ZDCOL_VAR, 11, 11, "sess_conn_type"},
    {ZDCOL_VAR, 6, 6, "sess_lockwait_TF"},
    {ZDCOL_DBL, 0, 0, "sess_lockhold_sid"},
    {ZDCOL_VAR, 31, 31, "sess_lockwait_objname"},
    {ZDCOL_VAR, 31, 31, "sess_lockwait_objschema"},
    {ZDCOL_VAR, 6, 6, "sess_latchwait_TF"},
    {ZDCOL_VAR, 65, 65, "sess_latchname"},
    {ZDCOL_DBL, 0, 0, "sess_latchhold_sid"},
    {ZDCOL_VAR, 65, 65, "sess_program"},
    {ZDCOL_VAR, 65, 65, "sess_machine"},
    {ZDCOL_VAR, 11, 11, "sess_ospid"},
    {ZDCOL_VAR, 16384, 16384, "sess_sqltext"},
    {ZDCOL_VAR, 65, 65, "sess_wait_event"},
    {ZDCOL_VAR, 21, 21, "sess_wait_state"},
    {ZDCOL_VAR, 31, 31, "sess_trx_rbsname"},
    {ZDCOL_VAR, 6, 6, "sess_trx_rbs_TF"},
    {ZDCOL_VAR, 20, 20, "sess_conn_time"},
    {ZDCOL_DBL, 0, 0, "sess_conn_dur_s"},
    {ZDCOL_DBL, 0, 0, "sess_tot_waittime_s"},
    {ZDCOL_DBL, 0, 0, "db_physical_reads"},
    {ZDCOL_DBL, 0, 0, "db_logical_reads"},
};
static_assert(zdRowSize(kSessionDataCols) == 17244 && zdRecSize(kSessionDataCols) == sizeof(tagZDDBSESSIONDATA),
              "CZdDbDataSessionData row");

// Host variables in order of first appearance: columns, or -1 - k for extra k.
const short kSessionDataBinds[] = {-1, 57, 58, -2, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                   38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};

const ZdSqlCall &SessionDataCall() {
  static const ZdSqlCall call(
      "zddbsess", CZdDbDataSessionData::statement, kSessionDataCols, kSessionDataBinds,
      {{KSQL_T_INT, KSQL_OUT}, {KSQL_T_INT, KSQL_IN}});
  return call;
}

long getSessionData(const char *, tagZDFETCHDATA *d) {
  const ZdSqlCall &call = SessionDataCall();
  CZdDbDataSessionData::Params *p = static_cast<CZdDbDataSessionData::Params *>(d->pParams);
  if (!p) return 1;
  int nRc = 0;
  short InRc = 0, InID = 0;
  KSqlHostVar extras[2] = {zdHost(&nRc, 4, &InRc), zdHost(&p->nID, 4, &InID)};
  return call.getRow(d, extras, 2, &nRc);
}

}  // namespace

CZdDbDataSessionData::CZdDbDataSessionData(CZdDb *db, int sessionId)
    : CZdDbDataBase(db, nullptr, nullptr, getSessionData, zdXlat<SessionDataCall>, zdRowSize(kSessionDataCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nID = sessionId;
}

// --- CZdDbDataOpenCursors

const char CZdDbDataOpenCursors::statement[] = "begin k$sess . open_opencurs_list ( :curvar , :nSid ) ; END ;";

namespace {

constexpr ZdCol kOpenCursorsCols[] = {
    {ZDCOL_STR, 17, 17, "sqladdr"},
    {ZDCOL_DBL, 0, 0, "sqlhash"},
    {ZDCOL_VAR, 1002, 1001, "sqlcmd"},
};
static_assert(zdRowSize(kOpenCursorsCols) == 1029 && zdRecSize(kOpenCursorsCols) == sizeof(tagZDDBOPENCURSOR),
              "CZdDbDataOpenCursors row");

const ZdSqlList &OpenCursorsList() {
  static const ZdSqlList list("zddbsess", CZdDbDataOpenCursors::statement, {{KSQL_T_INT, KSQL_IN}}, kOpenCursorsCols);
  return list;
}

long openOpenCursors(const char *, void *cursor, tagZDFETCHDATA *d) {
  CZdDbDataOpenCursors::Params *p = static_cast<CZdDbDataOpenCursors::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nSid, 4)};
  return OpenCursorsList().open(cursor, d, in, sizeof in / sizeof in[0]);
}

}  // namespace

CZdDbDataOpenCursors::CZdDbDataOpenCursors(CZdDb *db, int sessionId)
    : CZdDbDataBase(db, openOpenCursors, zdFetch<OpenCursorsList>, nullptr, zdXlat<OpenCursorsList>,
                    zdRowSize(kOpenCursorsCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nSid = sessionId;
}

// --- CZdDbDataSessionEvents

const char CZdDbDataSessionEvents::statement[] = "begin k$sess . open_sessevent_list ( :curvar , :nSid ) ; END ;";

namespace {

constexpr ZdCol kSessionEventsCols[] = {
    {ZDCOL_VAR, 66, 65, "event"},
    {ZDCOL_DBL, 0, 0, "waits"},
    {ZDCOL_DBL, 0, 0, "timeouts"},
    {ZDCOL_DBL, 0, 0, "waittime"},
};
static_assert(zdRowSize(kSessionEventsCols) == 92 && zdRecSize(kSessionEventsCols) == sizeof(tagZDDBSESSIONEVENT),
              "CZdDbDataSessionEvents row");

const ZdSqlList &SessionEventsList() {
  static const ZdSqlList list("zddbsess", CZdDbDataSessionEvents::statement, {{KSQL_T_INT, KSQL_IN}},
                              kSessionEventsCols);
  return list;
}

long openSessionEvents(const char *, void *cursor, tagZDFETCHDATA *d) {
  CZdDbDataSessionEvents::Params *p = static_cast<CZdDbDataSessionEvents::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nSid, 4)};
  return SessionEventsList().open(cursor, d, in, sizeof in / sizeof in[0]);
}

}  // namespace

CZdDbDataSessionEvents::CZdDbDataSessionEvents(CZdDb *db, int sessionId)
    : CZdDbDataBase(db, openSessionEvents, zdFetch<SessionEventsList>, nullptr, zdXlat<SessionEventsList>,
                    zdRowSize(kSessionEventsCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nSid = sessionId;
}

// --- CZdDbDataLocks

const char CZdDbDataLocks::statement[] =
    "begin k$cvar . open_lock_list ( :curvar , :nSid:ISid , :szType:IszType ) ; END ;";

namespace {

constexpr ZdCol kLocksCols[] = {
    {ZDCOL_VAR, 34, 31, "userName"},   {ZDCOL_DBL, 0, 0, "SessionID"},     {ZDCOL_VAR, 42, 41, "type"},
    {ZDCOL_VAR, 42, 41, "heldMode"},   {ZDCOL_VAR, 42, 41, "requestMode"}, {ZDCOL_VAR, 42, 41, "resource1"},
    {ZDCOL_VAR, 42, 41, "resource2"},  {ZDCOL_VAR, 34, 31, "objectName"},  {ZDCOL_VAR, 34, 31, "objectSchema"},
    {ZDCOL_VAR, 14, 13, "objectType"},
};
static_assert(zdRowSize(kLocksCols) == 352 && zdRecSize(kLocksCols) == sizeof(tagZDDBLOCK), "CZdDbDataLocks row");

const ZdSqlList &LocksList() {
  static const ZdSqlList list("zddbsess", CZdDbDataLocks::statement, {{KSQL_T_INT, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}},
                              kLocksCols);
  return list;
}

long openLocks(const char *, void *cursor, tagZDFETCHDATA *d) {
  CZdDbDataLocks::Params *p = static_cast<CZdDbDataLocks::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nSid, 4, &p->ISid), zdHost(p->szType, sizeof p->szType, &p->IszType)};
  return LocksList().open(cursor, d, in, sizeof in / sizeof in[0]);
}

}  // namespace

CZdDbDataLocks::CZdDbDataLocks(CZdDb *db, int sessionId, int allLocks)
    : CZdDbDataBase(db, openLocks, zdFetch<LocksList>, nullptr, zdXlat<LocksList>, zdRowSize(kLocksCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nSid = sessionId;
  p->ISid = sessionId == 0 ? -1 : 0;
  strcpy(p->szType, allLocks ? "ALL LOCKS" : "CONTENTION");
  p->IszType = 0;
}

// --- CZdDbDataSessionWaitList

const char CZdDbDataSessionWaitList::statement[] = "begin k$cvar . open_sessionwait_list ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kSessionWaitListCols[] = {
    {ZDCOL_DBL, 0, 0, "sess_id"},   {ZDCOL_VAR, 34, 31, "username"},   {ZDCOL_VAR, 66, 65, "wait_event"},
    {ZDCOL_DBL, 0, 0, "wait_time"}, {ZDCOL_VAR, 34, 31, "wait_state"},
};
static_assert(zdRowSize(kSessionWaitListCols) == 156 && zdRecSize(kSessionWaitListCols) == sizeof(tagZDDBSESSIONWAIT),
              "CZdDbDataSessionWaitList row");

const ZdSqlList &SessionWaitListList() {
  static const ZdSqlList list("zddbsess", CZdDbDataSessionWaitList::statement, {}, kSessionWaitListCols);
  return list;
}

}  // namespace

CZdDbDataSessionWaitList::CZdDbDataSessionWaitList(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<SessionWaitListList>, zdFetch<SessionWaitListList>, nullptr, zdXlat<SessionWaitListList>,
                    zdRowSize(kSessionWaitListCols)) {}
