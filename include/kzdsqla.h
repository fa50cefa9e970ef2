// SQL area and cache kinds: statements over thresholds, the sessions that
// hold one open, a statement's plan, and the library cache, dictionary
// cache and buffer wait lists (these three paired by key).
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

class CKZdDataSqlArea : public CKZdData {
  KZD_RECORD(CKZdDataSqlArea)
  KZD_PLAIN_FIELD(sqla_diskrds)
  KZD_PLAIN_FIELD(sqla_diskrds_exec)
  KZD_PLAIN_FIELD(sqla_bufgets)
  KZD_PLAIN_FIELD(sqla_bufgets_exec)
  KZD_PLAIN_FIELD(sqla_sorts)
  KZD_PLAIN_FIELD(sqla_execs)
  KZD_PLAIN_FIELD(sqla_parses)
  KZD_PLAIN_FIELD(sqla_totmem_KB)
  KZD_PLAIN_FIELD(sqla_usrsopen)
  KZD_TEXT_FIELD(sqla_addr)
  KZD_PLAIN_FIELD(sqla_hash)
  KZD_TEXT_FIELD(sqla_sqlcmd_30)
  KZD_PLAIN_FIELD(sqla_rows_proc)
  KZD_TEXT_FIELD(sqla_parse_user)
};

class CKZdDataUserOpens : public CKZdData {
  KZD_RECORD(CKZdDataUserOpens)
  KZD_PLAIN_FIELD(sess_id)
  KZD_PLAIN_FIELD(sess_serial)
  KZD_TEXT_FIELD(sess_usrname)
  KZD_TEXT_FIELD(sess_sqlactive)
};

// One plan step; its texts lose trailing line feeds.
class CKZdDataExplain : public CKZdData {
  KZD_RECORD(CKZdDataExplain)
  KZD_PLAIN_FIELD(level)
  KZD_TEXT_FIELD(query_plan)
  KZD_PLAIN_FIELD(id)
  KZD_PLAIN_FIELD(rows)
  KZD_PLAIN_FIELD(bytes)
  KZD_PLAIN_FIELD(cost)
  KZD_TEXT_FIELD(optimizer)
  KZD_TEXT_FIELD(object_node)
  KZD_TEXT_FIELD(other_tag)
  KZD_TEXT_FIELD(other)
};

class CKZdDataLibCache : public CKZdData {
  KZD_RECORD(CKZdDataLibCache)
  KZD_TEXT_FIELD(cache_namespace)
  KZD_PLAIN_FIELD(shpool_mem_KB)
  KZD_TRIPLE_FIELD(gets)
  KZD_TRIPLE_FIELD(gethits)
  KZD_TRIPLE_FIELD(pins)
  KZD_TRIPLE_FIELD(pinhits)
  KZD_TRIPLE_FIELD(reloads)
 public:
  double gethitratio_DER() const { return kzdDivide(gethits(), gets(), 1) * 100; }
  double pinhitratio_DER() const { return kzdDivide(pinhits(), pins(), 1) * 100; }
  double reloadpinratio_DER() const { return kzdDivide(reloads(), pins(), 1) * 100; }
};

class CKZdDataDiCache : public CKZdData {
  KZD_RECORD(CKZdDataDiCache)
  KZD_PLAIN_FIELD(cache_id)
  KZD_TEXT_FIELD(cache_name)
  KZD_TRIPLE_FIELD(usage)
  KZD_TRIPLE_FIELD(gets)
  KZD_TRIPLE_FIELD(getmisses)
 public:
  double gethitratio_DER() const { return (1 - kzdDivide(getmisses(), gets(), 0)) * 100; }
};

class CKZdDataWaitStat : public CKZdData {
  KZD_RECORD(CKZdDataWaitStat)
  KZD_TEXT_FIELD(blk_class)
  KZD_TRIPLE_FIELD(wait_count)
  KZD_TRIPLE_FIELD(wait_time)
 public:
  double waitavg_DER() const { return kzdDivide(wait_time(), wait_count(), 0); }
};

// Statements over the ten thresholds (0: no threshold).
class CKZdContextDataSqlArea : public CKZdDbKindData<CKZdDataSqlArea> {
  DECLARE_DYNCREATE(CKZdContextDataSqlArea)
 public:
  explicit CKZdContextDataSqlArea(CKZdContext *context = nullptr, int nDiskRds = 0, double dDiskRdsExec = 0,
                                  int nBufGets = 0, double dBufGetsExec = 0, int nSorts = 0, int nExecs = 0,
                                  int nParses = 0, double dTotMemKB = 0, int nUsersOpen = 0, int nRowsProc = 0);
  void SetParms(int nDiskRds, double dDiskRdsExec, int nBufGets, double dBufGetsExec, int nSorts, int nExecs,
                int nParses, double dTotMemKB, int nUsersOpen, int nRowsProc);
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  int m_nDiskRds;
  double m_dDiskRdsExec;
  int m_nBufGets;
  double m_dBufGetsExec;
  int m_nSorts;
  int m_nExecs;
  int m_nParses;
  double m_dTotMemKB;
  int m_nUsersOpen;
  int m_nRowsProc;
};

// The sessions that hold one statement open.
class CKZdContextDataUserOpens : public CKZdDbKindData<CKZdDataUserOpens> {
  DECLARE_DYNCREATE(CKZdContextDataUserOpens)
 public:
  explicit CKZdContextDataUserOpens(CKZdContext *context = nullptr, const char *address = nullptr, double hash = 0);
  void SetParms(const char *address, double hash);
  const CString &sqlAddress() const { return m_sqlAddr; }
  double sqlHash() const { return m_sqlHash; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  CString m_sqlAddr;
  double m_sqlHash;
};

// The plan of a statement: by its text, or by address and hash without
// one; explained as the parse user when one is given.
class CKZdContextDataExplain : public CKZdDbKindData<CKZdDataExplain> {
  DECLARE_DYNCREATE(CKZdContextDataExplain)
 public:
  explicit CKZdContextDataExplain(CKZdContext *context = nullptr, const char *address = nullptr, double hash = 0,
                                  const char *text = nullptr, const char *parseUser = nullptr);
  void SetParms(const char *address, double hash, const char *text, const char *parseUser);
  const CString &sqlAddress() const { return m_sqlAddr; }
  double sqlHash() const { return m_sqlHash; }
  const CString &sqlText() const { return m_sqlText; }
  const CString &parseUser() const { return m_parseUser; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  CString m_sqlAddr;
  double m_sqlHash;
  CString m_sqlText;
  CString m_parseUser;
};

KZD_DB_KIND(CKZdContextDataLibCache, CKZdDataLibCache, )
KZD_DB_KIND(CKZdContextDataDiCache, CKZdDataDiCache, )
KZD_DB_KIND(CKZdContextDataWaitStat, CKZdDataWaitStat, )
