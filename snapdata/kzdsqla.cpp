// SQL area and cache kinds.
#include "kzdsqla.h"

#include "kzdorakind.h"
#include "kzdrec.h"
#include "zddbsqla.h"
#include "zddbstmt.h"

IMPLEMENT_DYNAMIC(CKZdDataSqlArea, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataUserOpens, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataExplain, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataLibCache, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDiCache, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataWaitStat, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataSqlArea, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataUserOpens, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataExplain, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataLibCache, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataDiCache, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataWaitStat, CKZdContextData)

namespace {
// A plan text without its trailing line feeds.
CString planText(const CString &text) {
  int n = text.GetLength();
  while (n > 0 && text[n - 1] == '\n') --n;
  return text.Left(n);
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// Records

void CKZdDataSqlArea::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSQLAREA *r = kzdOneRow<tagZDDBSQLAREA>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(sqla_diskrds)
  KZD_FILL_PLAIN(sqla_diskrds_exec)
  KZD_FILL_PLAIN(sqla_bufgets)
  KZD_FILL_PLAIN(sqla_bufgets_exec)
  KZD_FILL_PLAIN(sqla_sorts)
  KZD_FILL_PLAIN(sqla_execs)
  KZD_FILL_PLAIN(sqla_parses)
  KZD_FILL_PLAIN(sqla_totmem_KB)
  KZD_FILL_PLAIN(sqla_usrsopen)
  KZD_FILL_TEXT(sqla_addr)
  KZD_FILL_PLAIN(sqla_hash)
  KZD_FILL_TEXT(sqla_sqlcmd_30)
  KZD_FILL_PLAIN(sqla_rows_proc)
  KZD_FILL_TEXT(sqla_parse_user)
}

void CKZdDataUserOpens::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBUSEROPEN *r = kzdOneRow<tagZDDBUSEROPEN>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(sess_id)
  KZD_FILL_PLAIN(sess_serial)
  KZD_FILL_TEXT(sess_usrname)
  KZD_FILL_TEXT(sess_sqlactive)
}

void CKZdDataExplain::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBEXPLAIN *r = kzdOneRow<tagZDDBEXPLAIN>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(level)
  KZD_FILL_TEXT(query_plan)
  KZD_FILL_PLAIN(id)
  KZD_FILL_PLAIN(rows)
  KZD_FILL_PLAIN(bytes)
  KZD_FILL_PLAIN(cost)
  KZD_FILL_TEXT(optimizer)
  KZD_FILL_TEXT(object_node)
  KZD_FILL_TEXT(other_tag)
  KZD_FILL_TEXT(other)
  for (CString *text : {&m_query_plan, &m_optimizer, &m_object_node, &m_other_tag, &m_other}) *text = planText(*text);
}

void CKZdDataLibCache::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataLibCache R;
  const tagZDDBLIBCACHE *r = kzdOneRow<tagZDDBLIBCACHE>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(cache_namespace)
  KZD_FILL_PLAIN(shpool_mem_KB)
  KZD_FILL_TRIPLE(gets)
  KZD_FILL_TRIPLE(gethits)
  KZD_FILL_TRIPLE(pins)
  KZD_FILL_TRIPLE(pinhits)
  KZD_FILL_TRIPLE(reloads)
}

void CKZdDataDiCache::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataDiCache R;
  const tagZDDBDICACHE *r = kzdOneRow<tagZDDBDICACHE>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_PLAIN(cache_id)
  KZD_FILL_TEXT(cache_name)
  KZD_FILL_TRIPLE(usage)
  KZD_FILL_TRIPLE(gets)
  KZD_FILL_TRIPLE(getmisses)
}

void CKZdDataWaitStat::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataWaitStat R;
  const tagZDDBWAITSTAT *r = kzdOneRow<tagZDDBWAITSTAT>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(blk_class)
  KZD_FILL_TRIPLE(wait_count)
  KZD_FILL_TRIPLE(wait_time)
}

////////////////////////////////////////////////////////////////////////////
// Containers

CKZdContextDataSqlArea::CKZdContextDataSqlArea(CKZdContext *context, int nDiskRds, double dDiskRdsExec, int nBufGets,
                                               double dBufGetsExec, int nSorts, int nExecs, int nParses,
                                               double dTotMemKB, int nUsersOpen, int nRowsProc)
    : CKZdDbKindData(context) {
  SetParms(nDiskRds, dDiskRdsExec, nBufGets, dBufGetsExec, nSorts, nExecs, nParses, dTotMemKB, nUsersOpen, nRowsProc);
}

void CKZdContextDataSqlArea::SetParms(int nDiskRds, double dDiskRdsExec, int nBufGets, double dBufGetsExec,
                                      int nSorts, int nExecs, int nParses, double dTotMemKB, int nUsersOpen,
                                      int nRowsProc) {
  m_nDiskRds = nDiskRds;
  m_dDiskRdsExec = dDiskRdsExec;
  m_nBufGets = nBufGets;
  m_dBufGetsExec = dBufGetsExec;
  m_nSorts = nSorts;
  m_nExecs = nExecs;
  m_nParses = nParses;
  m_dTotMemKB = dTotMemKB;
  m_nUsersOpen = nUsersOpen;
  m_nRowsProc = nRowsProc;
}

short CKZdContextDataSqlArea::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSqlArea, tagZDDBSQLAREA>(), [this](CZdDb *db) {
    return new CZdDbDataSqlArea(db, m_nDiskRds, m_dDiskRdsExec, m_nBufGets, m_dBufGetsExec, m_nSorts, m_nExecs,
                                m_nParses, m_dTotMemKB, m_nUsersOpen, m_nRowsProc);
  });
}

CKZdContextDataUserOpens::CKZdContextDataUserOpens(CKZdContext *context, const char *address, double hash)
    : CKZdDbKindData(context) {
  SetParms(address, hash);
}

void CKZdContextDataUserOpens::SetParms(const char *address, double hash) {
  m_sqlAddr = kzdParmText(address);
  m_sqlHash = hash;
}

short CKZdContextDataUserOpens::get(void *position) {
  m_sqlAddr.TrimRight();
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataUserOpens, tagZDDBUSEROPEN>(),
                      [this](CZdDb *db) { return new CZdDbDataUserOpens(db, m_sqlAddr, m_sqlHash); });
}

CKZdContextDataExplain::CKZdContextDataExplain(CKZdContext *context, const char *address, double hash,
                                               const char *text, const char *parseUser)
    : CKZdDbKindData(context) {
  SetParms(address, hash, text, parseUser);
}

void CKZdContextDataExplain::SetParms(const char *address, double hash, const char *text, const char *parseUser) {
  m_sqlAddr = kzdParmText(address);
  m_sqlHash = hash;
  m_sqlText = kzdParmText(text);
  m_parseUser = kzdParmText(parseUser);
}

short CKZdContextDataExplain::get(void *position) {
  m_sqlAddr.TrimRight();
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataExplain, tagZDDBEXPLAIN>(), [this](CZdDb *db) {
    return new CZdDbDataExplain(db, m_sqlAddr, m_sqlHash, m_sqlText, m_parseUser);
  });
}

short CKZdContextDataLibCache::get(void *position) {
  return kzdFetchList(this, m_data, position,
                      kzdKeyKind<CKZdDataLibCache, tagZDDBLIBCACHE, &tagZDDBLIBCACHE::cache_namespace,
                                 &CKZdDataLibCache::cache_namespace>(),
                      [](CZdDb *db) { return new CZdDbDataLibCache(db); });
}

short CKZdContextDataDiCache::get(void *position) {
  return kzdFetchList(
      this, m_data, position,
      kzdKeyKind<CKZdDataDiCache, tagZDDBDICACHE, &tagZDDBDICACHE::cache_id, &CKZdDataDiCache::cache_id>(),
      [](CZdDb *db) { return new CZdDbDataDiCache(db); });
}

short CKZdContextDataWaitStat::get(void *position) {
  return kzdFetchList(
      this, m_data, position,
      kzdKeyKind<CKZdDataWaitStat, tagZDDBWAITSTAT, &tagZDDBWAITSTAT::blk_class, &CKZdDataWaitStat::blk_class>(),
      [](CZdDb *db) { return new CZdDbDataWaitStat(db); });
}
