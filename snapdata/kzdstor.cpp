// Storage and collector kinds.
#include "kzdstor.h"

#include "kzdcoll.h"
#include "kzdorakind.h"
#include "kzdrec.h"
#include "zddbinst.h"
#include "zddbrepl.h"
#include "zddbstor.h"

IMPLEMENT_DYNAMIC(CKZdDataSegmentFailMin, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSegmentFail, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSegmentList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSynonymList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDbLinkList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataShPoolFree, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataBgStatus, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataBgConfig, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataReplayList, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataSegmentFailMin, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSegmentFail, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSegmentList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSynonymList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataDbLinkList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataShPoolFree, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataBgStatus, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataBgConfig, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataReplayList, CKZdContextData)

////////////////////////////////////////////////////////////////////////////
// Records

void CKZdDataSegmentFailMin::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSEGFAILMIN *r = kzdOneRow<tagZDDBSEGFAILMIN>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(seg_failmin)
}

void CKZdDataSegmentFail::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSEGFAIL *r = kzdOneRow<tagZDDBSEGFAIL>(rows);
  if (!r) return;
  KZD_FILL_TEXT(seg_schema)
  KZD_FILL_TEXT(seg_name)
  KZD_FILL_TEXT(seg_type)
  KZD_FILL_TEXT(seg_tbsname)
  KZD_FILL_TEXT(seg_failreason)
  KZD_FILL_TEXT(seg_faildate)
  KZD_FILL_PLAIN(seg_failmin)
}

void CKZdDataSegmentList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSEGMENT *r = kzdOneRow<tagZDDBSEGMENT>(rows);
  if (!r) return;
  KZD_FILL_TEXT(seg_tbsname)
  KZD_FILL_TEXT(seg_schema)
  KZD_FILL_TEXT(seg_name)
  KZD_FILL_TEXT(seg_type)
  KZD_FILL_PLAIN(seg_size_KB)
}

void CKZdDataSynonymList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSYNONYM *r = kzdOneRow<tagZDDBSYNONYM>(rows);
  if (!r) return;
  KZD_FILL_TEXT(syn_name)
  KZD_FILL_TEXT(syn_schema)
  KZD_FILL_TEXT(syn_tblschema)
  KZD_FILL_TEXT(syn_tblname)
  KZD_FILL_TEXT(syn_dblink)
}

void CKZdDataDbLinkList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBDBLINK *r = kzdOneRow<tagZDDBDBLINK>(rows);
  if (!r) return;
  KZD_FILL_TEXT(dbl_linkname)
  KZD_FILL_TEXT(dbl_schema)
  KZD_FILL_TEXT(dbl_remote_schema)
  KZD_FILL_TEXT(dbl_connect_string)
  KZD_FILL_TEXT(dbl_create_date)
  KZD_FILL_TEXT(dbl_remote_passwd)
  KZD_FILL_TEXT(dbl_isopen)
}

void CKZdDataShPoolFree::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSHPOOLFREE *r = kzdOneRow<tagZDDBSHPOOLFREE>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(shpool_free_KB)
  KZD_FILL_PLAIN(shpool_maxfree_KB)
  KZD_FILL_PLAIN(shpool_free_exts)
}

void CKZdDataBgStatus::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBBGSTATUS *r = kzdOneRow<tagZDDBBGSTATUS>(rows);
  if (!r) return;
  KZD_FILL_TEXT(exec_status)
  KZD_FILL_TEXT(collect_status)
  KZD_FILL_TEXT(bench_status)
  KZD_FILL_TEXT(alarm_status)
  KZD_FILL_TEXT(segwatch_status)
  KZD_FILL_TEXT(detail_status)
  KZD_FILL_TEXT(debug_status)
  KZD_FILL_TEXT(keep_pkgs)
  KZD_FILL_PLAIN(collect_interval)
  KZD_FILL_PLAIN(bench_interval)
  KZD_FILL_PLAIN(alarm_interval)
  KZD_FILL_PLAIN(job_no)
  KZD_FILL_TEXT(start_sysdate)
}

void CKZdDataBgConfig::xfer(CObjList &rows, const CKZdData *) {
  const C_driver_config_rectype *r = kzdOneRow<C_driver_config_rectype>(rows);
  if (!r) return;
  KZD_FILL_TEXT(collect)
  KZD_FILL_TEXT(segwatch)
  KZD_FILL_TEXT(keep_pkgs)
  KZD_FILL_PLAIN(collect_interval)
  KZD_FILL_TEXT(detail_mode)
  KZD_FILL_TEXT(detail_purge)
  KZD_FILL_TEXT(detail_start_date)
  KZD_FILL_TEXT(detail_end_date)
}

void CKZdDataReplayList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBREPLAYPOINT *r = kzdOneRow<tagZDDBREPLAYPOINT>(rows);
  if (!r) return;
  KZD_FILL_TEXT(collect_sysdate)
  KZD_FILL_PLAIN(sysperf_value)
  KZD_FILL_PLAIN(collect_seq)
  KZD_FILL_TEXT(inst_start_date)
}

////////////////////////////////////////////////////////////////////////////
// Containers

short CKZdContextDataSegmentFailMin::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSegmentFailMin, tagZDDBSEGFAILMIN>(),
                      [this](CZdDb *db) { return new CZdDbDataSegmentFailMin(db, m_nWindowMin); });
}

short CKZdContextDataSegmentFail::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSegmentFail, tagZDDBSEGFAIL>(),
                      [this](CZdDb *db) { return new CZdDbDataSegmentFail(db, m_nWindowMin); });
}

CKZdContextDataSegmentList::CKZdContextDataSegmentList(CKZdContext *context, const char *schema, const char *name,
                                                       const char *tablespace, const char *type)
    : CKZdDbKindData(context) {
  SetParms(schema, name, tablespace, type);
}

void CKZdContextDataSegmentList::SetParms(const char *schema, const char *name, const char *tablespace,
                                          const char *type) {
  m_segSchema = kzdParmText(schema);
  m_segName = kzdParmText(name);
  m_segTbsname = kzdParmText(tablespace);
  m_segType = kzdParmText(type);
}

short CKZdContextDataSegmentList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSegmentList, tagZDDBSEGMENT>(), [this](CZdDb *db) {
    return new CZdDbDataSegmentList(db, m_segSchema, m_segName, m_segTbsname, m_segType);
  });
}

CKZdContextDataSynonymList::CKZdContextDataSynonymList(CKZdContext *context, const char *schema, const char *name,
                                                       const char *table, const char *tableSchema)
    : CKZdDbKindData(context) {
  SetParms(schema, name, table, tableSchema);
}

void CKZdContextDataSynonymList::SetParms(const char *schema, const char *name, const char *table,
                                          const char *tableSchema) {
  m_synSchema = kzdParmText(schema);
  m_synName = kzdParmText(name);
  m_synTblname = kzdParmText(table);
  m_synTblschema = kzdParmText(tableSchema);
}

short CKZdContextDataSynonymList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSynonymList, tagZDDBSYNONYM>(), [this](CZdDb *db) {
    return new CZdDbDataSynonymList(db, m_synSchema, m_synName, m_synTblname, m_synTblschema);
  });
}

CKZdContextDataDbLinkList::CKZdContextDataDbLinkList(CKZdContext *context, const char *name)
    : CKZdDbKindData(context), m_dblName(kzdParmText(name)) {}

void CKZdContextDataDbLinkList::SetDbLinkName(const char *name) { m_dblName = kzdParmText(name); }

short CKZdContextDataDbLinkList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataDbLinkList, tagZDDBDBLINK>(),
                      [this](CZdDb *db) { return new CZdDbDataDbLinkList(db, m_dblName); });
}

short CKZdContextDataShPoolFree::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataShPoolFree, tagZDDBSHPOOLFREE>(),
                      [](CZdDb *db) { return new CZdDbDataShPoolFree(db); });
}

short CKZdContextDataBgStatus::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataBgStatus, tagZDDBBGSTATUS>(),
                      [](CZdDb *db) { return new CZdDbDataBgStatus(db); });
}

short CKZdContextDataBgConfig::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataBgConfig, C_driver_config_rectype>(),
                      [](CZdDb *db) { return new CZdDbDataBgConfig(db); });
}

CKZdContextDataReplayList::CKZdContextDataReplayList(CKZdContext *context, int timeSpanDays, const char *endDate)
    : CKZdDbKindData(context), m_nTimeSpanDays(timeSpanDays), m_endDate(kzdParmText(endDate)) {}

void CKZdContextDataReplayList::SetEndDate(const char *endDate) { m_endDate = kzdParmText(endDate); }

short CKZdContextDataReplayList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataReplayList, tagZDDBREPLAYPOINT>(),
                      [this](CZdDb *db) { return new CZdDbDataReplayList(db, m_nTimeSpanDays, m_endDate); });
}
