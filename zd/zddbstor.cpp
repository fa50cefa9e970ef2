// Storage and shared-server lists.
#include "zddbstor.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zddbsessrow.h"

#define ZD_NCOLS(cols) (sizeof cols / sizeof cols[0])

namespace {

// A filter text: cut to max characters, NULL when empty.
void setFilter(char *dst, size_t cap, const char *src, short &ind) {
  dst[0] = 0;
  if (src && *src) {
    snprintf(dst, cap, "%s", src);
    ind = 0;
  } else {
    ind = -1;
  }
}

constexpr ZdCol kSegFailMinCols[] = {{ZDCOL_DBL, 0, 0, "seg_failmin"}};
static_assert(zdRowSize(kSegFailMinCols) == 8 && zdRecSize(kSegFailMinCols) == sizeof(tagZDDBSEGFAILMIN));

constexpr ZdCol kSegFailCols[] = {
    {ZDCOL_VAR, 34, 31, "seg_schema"},     {ZDCOL_VAR, 34, 31, "seg_name"},
    {ZDCOL_VAR, 34, 31, "seg_type"},       {ZDCOL_VAR, 34, 31, "seg_tbsname"},
    {ZDCOL_VAR, 14, 11, "seg_failreason"}, {ZDCOL_VAR, 22, 20, "seg_faildate"},
    {ZDCOL_DBL, 0, 0, "seg_failmin"},
};
static_assert(zdRowSize(kSegFailCols) == 192 && zdRecSize(kSegFailCols) == sizeof(tagZDDBSEGFAIL));

constexpr ZdCol kSegmentCols[] = {
    {ZDCOL_VAR, 34, 31, "seg_tbsname"}, {ZDCOL_VAR, 34, 31, "seg_schema"}, {ZDCOL_VAR, 34, 31, "seg_name"},
    {ZDCOL_VAR, 22, 21, "seg_type"},    {ZDCOL_DBL, 0, 0, "seg_size_KB"},
};
static_assert(zdRowSize(kSegmentCols) == 140 && zdRecSize(kSegmentCols) == sizeof(tagZDDBSEGMENT));

constexpr ZdCol kSynonymCols[] = {
    {ZDCOL_VAR, 34, 31, "syn_name"},    {ZDCOL_VAR, 34, 31, "syn_schema"},   {ZDCOL_VAR, 34, 31, "syn_tblschema"},
    {ZDCOL_VAR, 34, 31, "syn_tblname"}, {ZDCOL_VAR, 130, 129, "syn_dblink"},
};
static_assert(zdRowSize(kSynonymCols) == 276 && zdRecSize(kSynonymCols) == sizeof(tagZDDBSYNONYM));

constexpr ZdCol kDbLinkCols[] = {
    {ZDCOL_VAR, 130, 129, "dbl_linkname"},       {ZDCOL_VAR, 34, 31, "dbl_schema"},
    {ZDCOL_VAR, 34, 31, "dbl_remote_schema"},    {ZDCOL_VAR, 258, 256, "dbl_connect_string"},
    {ZDCOL_VAR, 22, 20, "dbl_create_date"},      {ZDCOL_VAR, 34, 31, "dbl_remote_passwd"},
    {ZDCOL_VAR, 6, 6, "dbl_isopen"},
};
static_assert(zdRowSize(kDbLinkCols) == 532 && zdRecSize(kDbLinkCols) == sizeof(tagZDDBDBLINK));

constexpr ZdCol kRollbackCols[] = {
    {ZDCOL_DBL, 0, 0, "rbs_id"},           {ZDCOL_VAR, 34, 31, "rbs_name"},      {ZDCOL_VAR, 22, 21, "rbs_status"},
    {ZDCOL_VAR, 34, 31, "rbs_tbsname"},    {ZDCOL_DBL, 0, 0, "rbs_xacts"},       {ZDCOL_DBL, 0, 0, "rbs_unused"},
    {ZDCOL_DBL, 0, 0, "rbs_byteswritten"}, {ZDCOL_DBL, 0, 0, "rbs_size_KB"},     {ZDCOL_DBL, 0, 0, "rbs_highwater_KB"},
    {ZDCOL_DBL, 0, 0, "rbs_aveactive_KB"}, {ZDCOL_DBL, 0, 0, "rbs_aveshrink_KB"}, {ZDCOL_DBL, 0, 0, "rbs_optimal_KB"},
    {ZDCOL_DBL, 0, 0, "rbs_shrinks"},      {ZDCOL_DBL, 0, 0, "rbs_extents"},     {ZDCOL_DBL, 0, 0, "rbs_maxextents"},
    {ZDCOL_DBL, 0, 0, "rbs_wraps"},        {ZDCOL_DBL, 0, 0, "rbs_gets"},        {ZDCOL_DBL, 0, 0, "rbs_waits"},
};
static_assert(zdRowSize(kRollbackCols) == 216 && zdRecSize(kRollbackCols) == sizeof(tagZDDBROLLBACKSEG));

constexpr ZdCol kUndoCols[] = {
    {ZDCOL_DBL, 0, 0, "trx_rbsid"},   {ZDCOL_VAR, 34, 31, "trx_rbsname"},        {ZDCOL_VAR, 34, 31, "trx_usrname"},
    {ZDCOL_DBL, 0, 0, "trx_sessid"}, {ZDCOL_VAR, 16386, 16384, "trx_SQLstmt"},
};
static_assert(zdRowSize(kUndoCols) == 16476 && zdRecSize(kUndoCols) == sizeof(tagZDDBUNDOSEGTRX));

constexpr ZdCol kDispBusyCols[] = {
    {ZDCOL_VAR, 6, 6, "disp_name"}, {ZDCOL_DBL, 0, 0, "disp_idle"}, {ZDCOL_DBL, 0, 0, "disp_busy"}};
static_assert(zdRowSize(kDispBusyCols) == 24 && zdRecSize(kDispBusyCols) == sizeof(tagZDDBMTSDISPBUSY));

constexpr ZdCol kServBusyCols[] = {
    {ZDCOL_VAR, 6, 6, "serv_name"}, {ZDCOL_DBL, 0, 0, "serv_idle"}, {ZDCOL_DBL, 0, 0, "serv_busy"}};
static_assert(zdRowSize(kServBusyCols) == 24 && zdRecSize(kServBusyCols) == sizeof(tagZDDBMTSSERVBUSY));

constexpr ZdCol kDispCols[] = {
    {ZDCOL_VAR, 6, 6, "disp_name"},     {ZDCOL_VAR, 18, 17, "disp_status"}, {ZDCOL_VAR, 22, 21, "disp_protocol"},
    {ZDCOL_DBL, 0, 0, "disp_idle"},     {ZDCOL_DBL, 0, 0, "disp_busy"},     {ZDCOL_DBL, 0, 0, "disp_sessions"},
    {ZDCOL_DBL, 0, 0, "disp_queued"},
};
static_assert(zdRowSize(kDispCols) == 84 && zdRecSize(kDispCols) == sizeof(tagZDDBMTSDISP));

constexpr ZdCol kServCols[] = {
    {ZDCOL_VAR, 6, 6, "serv_name"},   {ZDCOL_VAR, 18, 17, "serv_status"}, {ZDCOL_DBL, 0, 0, "serv_requests"},
    {ZDCOL_DBL, 0, 0, "serv_idle"},   {ZDCOL_DBL, 0, 0, "serv_busy"},     {ZDCOL_DBL, 0, 0, "serv_sid"},
    {ZDCOL_VAR, 34, 31, "serv_username"},
};
static_assert(zdRowSize(kServCols) == 96 && zdRecSize(kServCols) == sizeof(tagZDDBMTSSERV));

constexpr ZdCol kRespCols[] = {
    {ZDCOL_VAR, 6, 6, "disp_name"}, {ZDCOL_DBL, 0, 0, "queue_size"}, {ZDCOL_DBL, 0, 0, "queue_wait"},
    {ZDCOL_DBL, 0, 0, "queue_total"}};
static_assert(zdRowSize(kRespCols) == 32 && zdRecSize(kRespCols) == sizeof(tagZDDBMTSRESP));

constexpr ZdCol kReqCols[] = {
    {ZDCOL_DBL, 0, 0, "sess_id"},         {ZDCOL_VAR, 34, 31, "sess_username"}, {ZDCOL_VAR, 14, 11, "circuit_status"},
    {ZDCOL_VAR, 18, 17, "queue_name"},    {ZDCOL_VAR, 6, 6, "disp_name"},
};
static_assert(zdRowSize(kReqCols) == 88 && zdRecSize(kReqCols) == sizeof(tagZDDBMTSREQ));

}  // namespace

// A list class without inputs: its statement steps over one column table.
#define ZD_PLAIN_LIST(Class, cols, text)                                                                      \
  const char Class::statement[] = text;                                                                      \
  namespace {                                                                                                \
  const ZdSqlList &Class##List() {                                                                           \
    static const ZdSqlList list("zddbstor", Class::statement, {}, cols, ZD_NCOLS(cols));                     \
    return list;                                                                                             \
  }                                                                                                          \
  long open##Class(const char *, void *c, tagZDFETCHDATA *d) { return Class##List().open(c, d); }            \
  long fetch##Class(void *c, tagZDFETCHDATA *d) { return Class##List().fetch(c, d); }                        \
  long xlat##Class(void *r, void *b, int i) { return Class##List().xlat(r, b, i); }                          \
  }                                                                                                          \
  Class::Class(CZdDb *db) : CZdDbDataBase(db, open##Class, fetch##Class, nullptr, xlat##Class, zdRowSize(cols)) {}

ZD_PLAIN_LIST(CZdDbDataRollbackSeg, kRollbackCols, "begin k$cvar . open_rollback_seglist ( :curvar ) ; END ;")
ZD_PLAIN_LIST(CZdDbDataMTSdispBusyList, kDispBusyCols, "begin k$cvar . open_MTSdisp_busylist ( :curvar ) ; END ;")
ZD_PLAIN_LIST(CZdDbDataMTSservBusyList, kServBusyCols, "begin k$cvar . open_MTSserv_busylist ( :curvar ) ; END ;")
ZD_PLAIN_LIST(CZdDbDataMTSdispList, kDispCols, "begin k$cvar . open_MTSdisp_list ( :curvar ) ; END ;")
ZD_PLAIN_LIST(CZdDbDataMTSservList, kServCols, "begin k$cvar . open_MTSserv_list ( :curvar ) ; END ;")
ZD_PLAIN_LIST(CZdDbDataMTSrespList, kRespCols, "begin k$cvar . open_MTSresponse_list ( :curvar ) ; END ;")
ZD_PLAIN_LIST(CZdDbDataMTSreqList, kReqCols, "begin k$cvar . open_MTSrequest_list ( :curvar ) ; END ;")

// --- CZdDbDataSegmentFailMin

const char CZdDbDataSegmentFailMin::statement[] =
    "begin k$cvar . open_segfailmin_list ( :curvar , :nWindowMin:InWindowMin ) ; END ;";

namespace {
const ZdSqlList &SegFailMinList() {
  static const ZdSqlList list("zddbstor", CZdDbDataSegmentFailMin::statement, {{KSQL_T_INT, KSQL_IN}},
                              kSegFailMinCols, ZD_NCOLS(kSegFailMinCols));
  return list;
}
long openSegFailMin(const char *, void *c, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataSegmentFailMin::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nWindowMin, 4, &p->InWindowMin)};
  return SegFailMinList().open(c, d, in, 1);
}
}  // namespace

CZdDbDataSegmentFailMin::CZdDbDataSegmentFailMin(CZdDb *db, int windowMinutes)
    : CZdDbDataBase(db, openSegFailMin, zdFetch<SegFailMinList>, nullptr, zdXlat<SegFailMinList>, zdRowSize(kSegFailMinCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nWindowMin = windowMinutes;
  p->InWindowMin = windowMinutes == 0 ? -1 : 0;
}

// --- CZdDbDataSegmentFail

const char CZdDbDataSegmentFail::statement[] =
    "begin k$cvar . open_segfail_list ( :curvar , :nWindowMin:InWindowMin ) ; END ;";

namespace {
const ZdSqlList &SegFailList() {
  static const ZdSqlList list("zddbstor", CZdDbDataSegmentFail::statement, {{KSQL_T_INT, KSQL_IN}}, kSegFailCols,
                              ZD_NCOLS(kSegFailCols));
  return list;
}
long openSegFail(const char *, void *c, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataSegmentFail::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nWindowMin, 4, &p->InWindowMin)};
  return SegFailList().open(c, d, in, 1);
}
}  // namespace

CZdDbDataSegmentFail::CZdDbDataSegmentFail(CZdDb *db, int windowMinutes)
    : CZdDbDataBase(db, openSegFail, zdFetch<SegFailList>, nullptr, zdXlat<SegFailList>, zdRowSize(kSegFailCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (p) p->nWindowMin = windowMinutes;
}

// --- CZdDbDataSegmentList

const char CZdDbDataSegmentList::statement[] =
    "begin k$cvar . open_segment_list ( :curvar , :segSchema:IsegSchema , :segName:IsegName , "
    ":segTbsname:IsegTbsname , :segType:IsegType ) ; END ;";

namespace {
const ZdSqlList &SegmentList() {
  static const ZdSqlList list(
      "zddbstor", CZdDbDataSegmentList::statement,
      {{KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}},
      kSegmentCols, ZD_NCOLS(kSegmentCols));
  return list;
}
long openSegment(const char *, void *c, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataSegmentList::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(p->segSchema, sizeof p->segSchema, &p->ind[0]),
                      zdHost(p->segName, sizeof p->segName, &p->ind[1]),
                      zdHost(p->segTbsname, sizeof p->segTbsname, &p->ind[2]),
                      zdHost(p->segType, sizeof p->segType, &p->ind[3])};
  return SegmentList().open(c, d, in, 4);
}
}  // namespace

CZdDbDataSegmentList::CZdDbDataSegmentList(CZdDb *db, const char *schema, const char *segment,
                                           const char *tablespace, const char *type)
    : CZdDbDataBase(db, openSegment, zdFetch<SegmentList>, nullptr, zdXlat<SegmentList>, zdRowSize(kSegmentCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  setFilter(p->segSchema, sizeof p->segSchema, schema, p->ind[0]);
  setFilter(p->segName, sizeof p->segName, segment, p->ind[1]);
  setFilter(p->segTbsname, sizeof p->segTbsname, tablespace, p->ind[2]);
  setFilter(p->segType, sizeof p->segType, type, p->ind[3]);
}

// --- CZdDbDataSynonymList

const char CZdDbDataSynonymList::statement[] =
    "begin k$cvar . open_synonym_list ( :curvar , :synSchema:IsynSchema , :synName:IsynName , "
    ":synTblname:IsynTblname , :synTblshema:IsynTblshema ) ; END ;";

namespace {
const ZdSqlList &SynonymList() {
  static const ZdSqlList list(
      "zddbstor", CZdDbDataSynonymList::statement,
      {{KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}},
      kSynonymCols, ZD_NCOLS(kSynonymCols));
  return list;
}
long openSynonym(const char *, void *c, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataSynonymList::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(p->synSchema, sizeof p->synSchema, &p->ind[0]),
                      zdHost(p->synName, sizeof p->synName, &p->ind[1]),
                      zdHost(p->synTblname, sizeof p->synTblname, &p->ind[2]),
                      zdHost(p->synTblshema, sizeof p->synTblshema, &p->ind[3])};
  return SynonymList().open(c, d, in, 4);
}
}  // namespace

CZdDbDataSynonymList::CZdDbDataSynonymList(CZdDb *db, const char *schema, const char *synonym, const char *table,
                                           const char *tableSchema)
    : CZdDbDataBase(db, openSynonym, zdFetch<SynonymList>, nullptr, zdXlat<SynonymList>, zdRowSize(kSynonymCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  setFilter(p->synSchema, sizeof p->synSchema, schema, p->ind[0]);
  setFilter(p->synName, sizeof p->synName, synonym, p->ind[1]);
  setFilter(p->synTblname, sizeof p->synTblname, table, p->ind[2]);
  setFilter(p->synTblshema, sizeof p->synTblshema, tableSchema, p->ind[3]);
}

// --- CZdDbDataDbLinkList

const char CZdDbDataDbLinkList::statement[] = "begin k$cvar . open_dblink_list ( :curvar , :dblName:IdblName ) ; END ;";

namespace {
const ZdSqlList &DbLinkList() {
  static const ZdSqlList list("zddbstor", CZdDbDataDbLinkList::statement, {{KSQL_T_STRING, KSQL_IN}}, kDbLinkCols,
                              ZD_NCOLS(kDbLinkCols));
  return list;
}
long openDbLink(const char *, void *c, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataDbLinkList::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(p->dblName, sizeof p->dblName, &p->IdblName)};
  return DbLinkList().open(c, d, in, 1);
}
}  // namespace

CZdDbDataDbLinkList::CZdDbDataDbLinkList(CZdDb *db, const char *linkName)
    : CZdDbDataBase(db, openDbLink, zdFetch<DbLinkList>, nullptr, zdXlat<DbLinkList>, zdRowSize(kDbLinkCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (p) setFilter(p->dblName, sizeof p->dblName, linkName, p->IdblName);
}

// --- CZdDbDataUndoSegtrx

const char CZdDbDataUndoSegtrx::statement[] = "begin k$cvar . open_undo_segtrx_list ( :curvar , :rbsId ) ; END ;";

namespace {
const ZdSqlList &UndoList() {
  static const ZdSqlList list("zddbstor", CZdDbDataUndoSegtrx::statement, {{KSQL_T_INT, KSQL_IN}}, kUndoCols,
                              ZD_NCOLS(kUndoCols));
  return list;
}
long openUndo(const char *, void *c, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataUndoSegtrx::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->rbsId, 4)};
  return UndoList().open(c, d, in, 1);
}
}  // namespace

CZdDbDataUndoSegtrx::CZdDbDataUndoSegtrx(CZdDb *db, int rollbackSegmentId)
    : CZdDbDataBase(db, openUndo, zdFetch<UndoList>, nullptr, zdXlat<UndoList>, zdRowSize(kUndoCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (p) p->rbsId = rollbackSegmentId;
}
