// Storage kinds: segments expected to fail within a window, the segment,
// synonym and database link lists that match their filter texts, and the
// shared pool's free memory.  All pair by index and have no counters.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

class CKZdDataSegmentFailMin : public CKZdData {
  KZD_RECORD(CKZdDataSegmentFailMin)
  KZD_PLAIN_FIELD(seg_failmin)
};

class CKZdDataSegmentFail : public CKZdData {
  KZD_RECORD(CKZdDataSegmentFail)
  KZD_TEXT_FIELD(seg_schema)
  KZD_TEXT_FIELD(seg_name)
  KZD_TEXT_FIELD(seg_type)
  KZD_TEXT_FIELD(seg_tbsname)
  KZD_TEXT_FIELD(seg_failreason)
  KZD_TEXT_FIELD(seg_faildate)
  KZD_PLAIN_FIELD(seg_failmin)
};

class CKZdDataSegmentList : public CKZdData {
  KZD_RECORD(CKZdDataSegmentList)
  KZD_TEXT_FIELD(seg_tbsname)
  KZD_TEXT_FIELD(seg_schema)
  KZD_TEXT_FIELD(seg_name)
  KZD_TEXT_FIELD(seg_type)
  KZD_PLAIN_FIELD(seg_size_KB)
};

class CKZdDataSynonymList : public CKZdData {
  KZD_RECORD(CKZdDataSynonymList)
  KZD_TEXT_FIELD(syn_name)
  KZD_TEXT_FIELD(syn_schema)
  KZD_TEXT_FIELD(syn_tblschema)
  KZD_TEXT_FIELD(syn_tblname)
  KZD_TEXT_FIELD(syn_dblink)
};

// dbl_remote_passwd is what the server gives for the password column: a
// mask when the link has one, never the password.
class CKZdDataDbLinkList : public CKZdData {
  KZD_RECORD(CKZdDataDbLinkList)
  KZD_TEXT_FIELD(dbl_linkname)
  KZD_TEXT_FIELD(dbl_schema)
  KZD_TEXT_FIELD(dbl_remote_schema)
  KZD_TEXT_FIELD(dbl_connect_string)
  KZD_TEXT_FIELD(dbl_create_date)
  KZD_TEXT_FIELD(dbl_remote_passwd)
  KZD_TEXT_FIELD(dbl_isopen)
};

class CKZdDataShPoolFree : public CKZdData {
  KZD_RECORD(CKZdDataShPoolFree)
  KZD_PLAIN_FIELD(shpool_free_KB)
  KZD_PLAIN_FIELD(shpool_maxfree_KB)
  KZD_PLAIN_FIELD(shpool_free_exts)
};

// The segments expected to fail within a window of minutes.
#define KZD_SEGFAIL_KIND(CONTAINER, RECORD)                                                              \
  class CONTAINER : public CKZdDbKindData<RECORD> {                                                      \
    DECLARE_DYNCREATE(CONTAINER)                                                                         \
   public:                                                                                               \
    explicit CONTAINER(CKZdContext *context = nullptr, int windowMin = 0)                                \
        : CKZdDbKindData(context), m_nWindowMin(windowMin) {}                                            \
    void SetWindowMin(int windowMin) { m_nWindowMin = windowMin; }                                       \
    int windowMin() const { return m_nWindowMin; }                                                       \
    short get(void *position) override;                                                                  \
    using CKZdDbKindData::get;                                                                           \
                                                                                                         \
   private:                                                                                              \
    int m_nWindowMin;                                                                                    \
  };
KZD_SEGFAIL_KIND(CKZdContextDataSegmentFailMin, CKZdDataSegmentFailMin)
KZD_SEGFAIL_KIND(CKZdContextDataSegmentFail, CKZdDataSegmentFail)
#undef KZD_SEGFAIL_KIND

// Segments by owner, name, tablespace and type.
class CKZdContextDataSegmentList : public CKZdDbKindData<CKZdDataSegmentList> {
  DECLARE_DYNCREATE(CKZdContextDataSegmentList)
 public:
  explicit CKZdContextDataSegmentList(CKZdContext *context = nullptr, const char *schema = nullptr,
                                      const char *name = nullptr, const char *tablespace = nullptr,
                                      const char *type = nullptr);
  void SetParms(const char *schema, const char *name, const char *tablespace, const char *type);
  const CString &segSchema() const { return m_segSchema; }
  const CString &segName() const { return m_segName; }
  const CString &segTbsname() const { return m_segTbsname; }
  const CString &segType() const { return m_segType; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  CString m_segSchema, m_segName, m_segTbsname, m_segType;
};

// Synonyms by owner, name, object name and object owner.
class CKZdContextDataSynonymList : public CKZdDbKindData<CKZdDataSynonymList> {
  DECLARE_DYNCREATE(CKZdContextDataSynonymList)
 public:
  explicit CKZdContextDataSynonymList(CKZdContext *context = nullptr, const char *schema = nullptr,
                                      const char *name = nullptr, const char *table = nullptr,
                                      const char *tableSchema = nullptr);
  void SetParms(const char *schema, const char *name, const char *table, const char *tableSchema);
  const CString &synSchema() const { return m_synSchema; }
  const CString &synName() const { return m_synName; }
  const CString &synTblname() const { return m_synTblname; }
  const CString &synTblschema() const { return m_synTblschema; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  CString m_synSchema, m_synName, m_synTblname, m_synTblschema;
};

// Database links by name.
class CKZdContextDataDbLinkList : public CKZdDbKindData<CKZdDataDbLinkList> {
  DECLARE_DYNCREATE(CKZdContextDataDbLinkList)
 public:
  explicit CKZdContextDataDbLinkList(CKZdContext *context = nullptr, const char *name = nullptr);
  void SetDbLinkName(const char *name);
  const CString &dbLinkName() const { return m_dblName; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  CString m_dblName;
};

KZD_DB_KIND(CKZdContextDataShPoolFree, CKZdDataShPoolFree, )
