// SQL area, cache and file I/O lists.
#include "zddbsqla.h"

#include <stdlib.h>
#include <string.h>

#include "zddbsessrow.h"

// --- CZdDbDataSqlArea

const char CZdDbDataSqlArea::statement[] =
    "begin k$cvar . open_sqlarea_list ( :curvar , :nDiskRds:IDiskRds , :dDiskRdsExec:IDiskRdsExec , "
    ":nBufGets:IBufGets , :dBufGetsExec:IBufGetsExec , :nSorts:ISorts , :nExecs:IExecs , "
    ":nParses:IParses , :dTotMemKB:ITotMemKB , :nUsersOpen:IUsersOpen , "
    ":nRowsProc:IRowsProc ) ; END ;";

namespace {

constexpr ZdCol kSqlAreaCols[] = {
    {ZDCOL_DBL, 0, 0, "sqla_diskrds"},   {ZDCOL_DBL, 0, 0, "sqla_diskrds_exec"},
    {ZDCOL_DBL, 0, 0, "sqla_bufgets"},   {ZDCOL_DBL, 0, 0, "sqla_bufgets_exec"},
    {ZDCOL_DBL, 0, 0, "sqla_sorts"},     {ZDCOL_DBL, 0, 0, "sqla_execs"},
    {ZDCOL_DBL, 0, 0, "sqla_parses"},    {ZDCOL_DBL, 0, 0, "sqla_totmem_KB"},
    {ZDCOL_DBL, 0, 0, "sqla_usrsopen"},  {ZDCOL_STR, 17, 17, "sqla_addr"},
    {ZDCOL_DBL, 0, 0, "sqla_hash"},      {ZDCOL_VAR, 34, 31, "sqla_sqlcmd_30"},
    {ZDCOL_DBL, 0, 0, "sqla_rows_proc"}, {ZDCOL_VAR, 34, 31, "sqla_parse_user"},
};
static_assert(zdRowSize(kSqlAreaCols) == 177 && zdRecSize(kSqlAreaCols) == sizeof(tagZDDBSQLAREA),
              "CZdDbDataSqlArea row");

const ZdSqlList &SqlAreaList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataSqlArea::statement,
                              {{KSQL_T_INT, KSQL_IN},
                               {KSQL_T_DOUBLE, KSQL_IN},
                               {KSQL_T_INT, KSQL_IN},
                               {KSQL_T_DOUBLE, KSQL_IN},
                               {KSQL_T_INT, KSQL_IN},
                               {KSQL_T_INT, KSQL_IN},
                               {KSQL_T_INT, KSQL_IN},
                               {KSQL_T_DOUBLE, KSQL_IN},
                               {KSQL_T_INT, KSQL_IN},
                               {KSQL_T_INT, KSQL_IN}},
                              kSqlAreaCols);
  return list;
}

long openSqlArea(const char *, void *cursor, tagZDFETCHDATA *d) {
  CZdDbDataSqlArea::Params *p = static_cast<CZdDbDataSqlArea::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nDiskRds, 4, &p->ind[0]),   zdHost(&p->dDiskRdsExec, 8, &p->ind[1]),
                      zdHost(&p->nBufGets, 4, &p->ind[2]),   zdHost(&p->dBufGetsExec, 8, &p->ind[3]),
                      zdHost(&p->nSorts, 4, &p->ind[4]),     zdHost(&p->nExecs, 4, &p->ind[5]),
                      zdHost(&p->nParses, 4, &p->ind[6]),    zdHost(&p->dTotMemKB, 8, &p->ind[7]),
                      zdHost(&p->nUsersOpen, 4, &p->ind[8]), zdHost(&p->nRowsProc, 4, &p->ind[9])};
  return SqlAreaList().open(cursor, d, in, sizeof in / sizeof in[0]);
}

}  // namespace

CZdDbDataSqlArea::CZdDbDataSqlArea(CZdDb *db, int diskReads, double diskReadsPerExec, int bufferGets,
                                   double bufferGetsPerExec, int sorts, int executions, int parses, double totalMemKB,
                                   int usersOpening, int rowsProcessed)
    : CZdDbDataBase(db, openSqlArea, zdFetch<SqlAreaList>, nullptr, zdXlat<SqlAreaList>, zdRowSize(kSqlAreaCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nDiskRds = diskReads;
  p->dDiskRdsExec = diskReadsPerExec;
  p->nBufGets = bufferGets;
  p->dBufGetsExec = bufferGetsPerExec;
  p->nSorts = sorts;
  p->nExecs = executions;
  p->nParses = parses;
  p->dTotMemKB = totalMemKB;
  p->nUsersOpen = usersOpening;
  p->nRowsProc = rowsProcessed;
}

// --- CZdDbDataUserOpens

const char CZdDbDataUserOpens::statement[] =
    "begin k$cvar . open_sql_usropens ( :curvar , :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;";

namespace {

constexpr ZdCol kUserOpensCols[] = {
    {ZDCOL_DBL, 0, 0, "sess_id"},
    {ZDCOL_DBL, 0, 0, "sess_serial"},
    {ZDCOL_VAR, 34, 31, "sess_usrname"},
    {ZDCOL_VAR, 6, 6, "sess_sqlactive"},
};
static_assert(zdRowSize(kUserOpensCols) == 60 && zdRecSize(kUserOpensCols) == sizeof(tagZDDBUSEROPEN),
              "CZdDbDataUserOpens row");

const ZdSqlList &UserOpensList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataUserOpens::statement,
                              {{KSQL_T_STRING, KSQL_IN}, {KSQL_T_DOUBLE, KSQL_IN}}, kUserOpensCols);
  return list;
}

long openUserOpens(const char *, void *cursor, tagZDFETCHDATA *d) {
  CZdDbDataUserOpens::Params *p = static_cast<CZdDbDataUserOpens::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(p->sqlAddr, sizeof p->sqlAddr, &p->IsqlAddr), zdHost(&p->sqlHash, 8, &p->IsqlHash)};
  return UserOpensList().open(cursor, d, in, sizeof in / sizeof in[0]);
}

}  // namespace

CZdDbDataUserOpens::CZdDbDataUserOpens(CZdDb *db, const char *sqlAddress, double sqlHash)
    : CZdDbDataBase(db, openUserOpens, zdFetch<UserOpensList>, nullptr, zdXlat<UserOpensList>,
                    zdRowSize(kUserOpensCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  if (sqlAddress) strncpy(p->sqlAddr, sqlAddress, sizeof p->sqlAddr - 1);
  p->sqlHash = sqlHash;
}

// --- CZdDbDataLibCache

const char CZdDbDataLibCache::statement[] = "begin k$cvar . open_libcache ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kLibCacheCols[] = {
    {ZDCOL_VAR, 18, 16, "cache_namespace"}, {ZDCOL_DBL, 0, 0, "shpool_mem_KB"}, {ZDCOL_DBL, 0, 0, "gets"},
    {ZDCOL_DBL, 0, 0, "gethits"},           {ZDCOL_DBL, 0, 0, "pins"},          {ZDCOL_DBL, 0, 0, "pinhits"},
    {ZDCOL_DBL, 0, 0, "reloads"},
};
static_assert(zdRowSize(kLibCacheCols) == 68 && zdRecSize(kLibCacheCols) == sizeof(tagZDDBLIBCACHE),
              "CZdDbDataLibCache row");

const ZdSqlList &LibCacheList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataLibCache::statement, {}, kLibCacheCols);
  return list;
}

}  // namespace

CZdDbDataLibCache::CZdDbDataLibCache(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<LibCacheList>, zdFetch<LibCacheList>, nullptr, zdXlat<LibCacheList>,
                    zdRowSize(kLibCacheCols)) {}

// --- CZdDbDataDiCache

const char CZdDbDataDiCache::statement[] = "begin k$cvar . open_dicache ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kDiCacheCols[] = {
    {ZDCOL_DBL, 0, 0, "cache_id"}, {ZDCOL_VAR, 34, 33, "cache_name"}, {ZDCOL_DBL, 0, 0, "usage"},
    {ZDCOL_DBL, 0, 0, "gets"},     {ZDCOL_DBL, 0, 0, "getmisses"},
};
static_assert(zdRowSize(kDiCacheCols) == 68 && zdRecSize(kDiCacheCols) == sizeof(tagZDDBDICACHE),
              "CZdDbDataDiCache row");

const ZdSqlList &DiCacheList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataDiCache::statement, {}, kDiCacheCols);
  return list;
}

}  // namespace

CZdDbDataDiCache::CZdDbDataDiCache(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<DiCacheList>, zdFetch<DiCacheList>, nullptr, zdXlat<DiCacheList>,
                    zdRowSize(kDiCacheCols)) {}

// --- CZdDbDataWaitStat

const char CZdDbDataWaitStat::statement[] = "begin k$cvar . open_waitstat ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kWaitStatCols[] = {
    {ZDCOL_VAR, 22, 19, "blk_class"},
    {ZDCOL_DBL, 0, 0, "wait_count"},
    {ZDCOL_DBL, 0, 0, "wait_time"},
};
static_assert(zdRowSize(kWaitStatCols) == 40 && zdRecSize(kWaitStatCols) == sizeof(tagZDDBWAITSTAT),
              "CZdDbDataWaitStat row");

const ZdSqlList &WaitStatList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataWaitStat::statement, {}, kWaitStatCols);
  return list;
}

}  // namespace

CZdDbDataWaitStat::CZdDbDataWaitStat(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<WaitStatList>, zdFetch<WaitStatList>, nullptr, zdXlat<WaitStatList>,
                    zdRowSize(kWaitStatCols)) {}

// --- CZdDbDataLatchGetmissDetail

const char CZdDbDataLatchGetmissDetail::statement[] = "begin k$cvar . open_latchstat ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kLatchGetmissDetailCols[] = {
    {ZDCOL_DBL, 0, 0, "latch_id"},     {ZDCOL_VAR, 66, 65, "latch_name"}, {ZDCOL_DBL, 0, 0, "gets"},
    {ZDCOL_DBL, 0, 0, "misses"},       {ZDCOL_DBL, 0, 0, "sleeps"},       {ZDCOL_DBL, 0, 0, "immed_gets"},
    {ZDCOL_DBL, 0, 0, "immed_misses"},
};
static_assert(zdRowSize(kLatchGetmissDetailCols) == 116 &&
                  zdRecSize(kLatchGetmissDetailCols) == sizeof(tagZDDBLATCHSTAT),
              "CZdDbDataLatchGetmissDetail row");

const ZdSqlList &LatchGetmissDetailList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataLatchGetmissDetail::statement, {}, kLatchGetmissDetailCols);
  return list;
}

}  // namespace

CZdDbDataLatchGetmissDetail::CZdDbDataLatchGetmissDetail(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<LatchGetmissDetailList>, zdFetch<LatchGetmissDetailList>, nullptr,
                    zdXlat<LatchGetmissDetailList>, zdRowSize(kLatchGetmissDetailCols)) {}

// --- CZdDbDataHogList

const char CZdDbDataHogList::statement[] = "begin k$cvar . open_session_hoglist ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kHogListCols[] = {
    {ZDCOL_DBL, 0, 0, "sess_sid"},       {ZDCOL_DBL, 0, 0, "sess_serial"},      {ZDCOL_VAR, 34, 31, "sess_usrname"},
    {ZDCOL_VAR, 14, 11, "sess_status"},  {ZDCOL_VAR, 14, 11, "sess_conn_type"}, {ZDCOL_DBL, 0, 0, "sess_conn_secs"},
    {ZDCOL_DBL, 0, 0, "sess_idle_secs"}, {ZDCOL_DBL, 0, 0, "sess_cpu"},         {ZDCOL_DBL, 0, 0, "sess_physrds"},
    {ZDCOL_DBL, 0, 0, "sess_blkchgs"},   {ZDCOL_DBL, 0, 0, "sess_disksorts"},   {ZDCOL_DBL, 0, 0, "sess_blkgets"},
    {ZDCOL_DBL, 0, 0, "sess_congets"},   {ZDCOL_DBL, 0, 0, "sess_HOGstat"},     {ZDCOL_VAR, 66, 65, "sess_machine"},
};
static_assert(zdRowSize(kHogListCols) == 224 && zdRecSize(kHogListCols) == sizeof(tagZDDBHOG), "CZdDbDataHogList row");

const ZdSqlList &HogListList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataHogList::statement, {}, kHogListCols);
  return list;
}

}  // namespace

CZdDbDataHogList::CZdDbDataHogList(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<HogListList>, zdFetch<HogListList>, nullptr, zdXlat<HogListList>,
                    zdRowSize(kHogListCols)) {}

// --- CZdDbDataDataFileDetail

const char CZdDbDataDataFileDetail::statement[] = "begin k$cvar . open_DBWR_Iowaits ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kDataFileDetailCols[] = {
    {ZDCOL_VAR, 66, 65, "event_name"},
    {ZDCOL_DBL, 0, 0, "total_waits"},
    {ZDCOL_DBL, 0, 0, "total_waittime"},
};
static_assert(zdRowSize(kDataFileDetailCols) == 84 && zdRecSize(kDataFileDetailCols) == sizeof(tagZDDBFILEWAIT),
              "CZdDbDataDataFileDetail row");

const ZdSqlList &DataFileDetailList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataDataFileDetail::statement, {}, kDataFileDetailCols);
  return list;
}

}  // namespace

CZdDbDataDataFileDetail::CZdDbDataDataFileDetail(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<DataFileDetailList>, zdFetch<DataFileDetailList>, nullptr, zdXlat<DataFileDetailList>,
                    zdRowSize(kDataFileDetailCols)) {}

// --- CZdDbDataRedoLogFileDetail

const char CZdDbDataRedoLogFileDetail::statement[] = "begin k$cvar . open_LGWR_Iowaits ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kRedoLogFileDetailCols[] = {
    {ZDCOL_VAR, 66, 65, "event_name"},
    {ZDCOL_DBL, 0, 0, "total_waits"},
    {ZDCOL_DBL, 0, 0, "total_waittime"},
};
static_assert(zdRowSize(kRedoLogFileDetailCols) == 84 && zdRecSize(kRedoLogFileDetailCols) == sizeof(tagZDDBFILEWAIT),
              "CZdDbDataRedoLogFileDetail row");

const ZdSqlList &RedoLogFileDetailList() {
  static const ZdSqlList list("zddbsqla", CZdDbDataRedoLogFileDetail::statement, {}, kRedoLogFileDetailCols);
  return list;
}

}  // namespace

CZdDbDataRedoLogFileDetail::CZdDbDataRedoLogFileDetail(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<RedoLogFileDetailList>, zdFetch<RedoLogFileDetailList>, nullptr,
                    zdXlat<RedoLogFileDetailList>, zdRowSize(kRedoLogFileDetailCols)) {}

// --- CZdDbDataDatafileIOList2

const char CZdDbDataDatafileIOList2::statement[] = "begin k$cvar . open_datafile_io_list ( :curvar ) ; END ;";

namespace {

constexpr ZdCol kDatafileIOList2Cols[] = {
    {ZDCOL_VAR, 258, 258, "dbf_name"},    {ZDCOL_VAR, 34, 31, "dbf_tbsname"},  {ZDCOL_DBL, 0, 0, "dbf_physrds"},
    {ZDCOL_DBL, 0, 0, "dbf_physwrts"},    {ZDCOL_DBL, 0, 0, "dbf_physblksrd"}, {ZDCOL_DBL, 0, 0, "dbf_physblkswrt"},
    {ZDCOL_DBL, 0, 0, "dbf_blks_per_rd"},
};
static_assert(zdRowSize(kDatafileIOList2Cols) == 336 && zdRecSize(kDatafileIOList2Cols) == sizeof(tagZDDBDATAFILEIO2),
              "CZdDbDataDatafileIOList2 row");

const ZdSqlList &DatafileIOList2List() {
  static const ZdSqlList list("zddbsqla", CZdDbDataDatafileIOList2::statement, {}, kDatafileIOList2Cols);
  return list;
}

}  // namespace

CZdDbDataDatafileIOList2::CZdDbDataDatafileIOList2(CZdDb *db)
    : CZdDbDataBase(db, zdOpen<DatafileIOList2List>, zdFetch<DatafileIOList2List>, nullptr, zdXlat<DatafileIOList2List>,
                    zdRowSize(kDatafileIOList2Cols)) {}
