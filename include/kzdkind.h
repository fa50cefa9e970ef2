// What the container classes of the kinds share: the records of the last
// snapshot with the session id, and the parameters of kinds that take a
// session id and an all flag.
#pragma once
#include "kzd.h"

// Deletes every record of an array in order and empties it.
void kzdDeleteRecords(CObArray &data);

// A container of records of class REC.
template <class REC>
class CKZdKindData : public CKZdContextData {
 public:
  ~CKZdKindData() override { kzdDeleteRecords(m_data); }
  CTypedPtrArray<CObArray, REC *> &data() { return m_data; }
  int SID() const { return m_sid; }

 protected:
  CKZdKindData() = default;
  explicit CKZdKindData(CKZdContext *context) : CKZdContextData(context) {}

  int m_sid = 0;
  CTypedPtrArray<CObArray, REC *> m_data;
};

// An Oracle kind: fetched by position only.
template <class REC>
class CKZdDbKindData : public CKZdKindData<REC> {
 public:
  short get(tagZDNODEID *) override { return 1; }
  using CKZdKindData<REC>::get;

 protected:
  CKZdDbKindData() = default;
  explicit CKZdDbKindData(CKZdContext *context) : CKZdKindData<REC>(context) {}
};

// An Oracle kind with a session id and an all flag (1 by default).
template <class REC>
class CKZdSidAllKindData : public CKZdDbKindData<REC> {
 public:
  void SetParms(int sid, int all) {
    this->m_sid = sid;
    m_nAll = all;
  }
  void SetSid(int sid) { this->m_sid = sid; }
  void SetAll(int all) { m_nAll = all; }

 protected:
  explicit CKZdSidAllKindData(CKZdContext *context = nullptr, int sid = 0, int all = 1)
      : CKZdDbKindData<REC>(context), m_nAll(all) {
    this->m_sid = sid;
  }

  int m_nAll;
};

// The container class of an Oracle kind over records of class RECORD, with
// a public default constructor and a protected one that attaches; MEMBERS
// are added in public access.
#define KZD_DB_KIND(CONTAINER, RECORD, MEMBERS)                            \
  class CONTAINER : public CKZdDbKindData<RECORD> {                        \
    DECLARE_DYNCREATE(CONTAINER)                                           \
   public:                                                                 \
    CONTAINER() = default;                                                 \
    short get(void *position) override;                                    \
    using CKZdDbKindData::get;                                             \
    MEMBERS                                                                \
                                                                           \
   protected:                                                              \
    explicit CONTAINER(CKZdContext *context) : CKZdDbKindData(context) {}  \
  };

// The session id setter of kinds that fetch for one session.
#define KZD_SET_SID \
  void setSID(int sid) { m_sid = sid; }

// The container class of an Oracle kind with a session id and an all flag,
// whose public constructor (context, sid, all) is also the default one.
#define KZD_SID_ALL_KIND(CONTAINER, RECORD)                                            \
  class CONTAINER : public CKZdSidAllKindData<RECORD> {                                \
    DECLARE_DYNCREATE(CONTAINER)                                                       \
   public:                                                                             \
    explicit CONTAINER(CKZdContext *context = nullptr, int sid = 0, int all = 1)       \
        : CKZdSidAllKindData(context, sid, all) {}                                     \
    short get(void *position) override;                                               \
    using CKZdSidAllKindData::get;                                                     \
  };
