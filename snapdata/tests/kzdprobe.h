// A test kind over scripted queries: one counter triple, a plain number, a
// text and an integer part per row, fetched by index, by a text key or by a
// numeric key.
#pragma once
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <afxwin.h>

#include "kzd.h"
#include "kzdfetch.h"
#include "zddb.h"
#include "zdnode.h"

#pragma pack(push, 1)
struct ProbeRow {
  double counter;
  double plain;
  char name[8];
  double whole;
};
#pragma pack(pop)
static_assert(sizeof(ProbeRow) == 32);

struct ProbeScript {
  short runStatus = 0;
  LONG runExt = 0;
  std::vector<ProbeRow> rows;
  short endStatus = -19;  // the status of next after the last row
  LONG endExt = 0;
  int failAt = -1;  // next fails (endStatus, endExt) at this row instead
  int throwAt = -1;  // next throws at this row
  bool throwFramework = false;  // a CMemoryException* rather than a C++ exception
};

inline ProbeRow probeRow(const char *name, double counter, double plain = 0, double whole = 0) {
  ProbeRow r;
  memset(&r, 0, sizeof r);
  r.counter = counter;
  r.plain = plain;
  strncpy(r.name, name, sizeof r.name);
  r.whole = whole;
  return r;
}

inline std::atomic<int> g_liveQueries{0};

// A query that answers from its script.
class ScriptedQuery : public CZdDbDataBase {
 public:
  ScriptedQuery(CZdDb *db, const ProbeScript &script)
      : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, sizeof(ProbeRow)), m_db(db), m_script(script) {
    ++g_liveQueries;
  }
  ~ScriptedQuery() override { --g_liveQueries; }
  short run() override {
    m_db->extError() = m_script.runExt;
    return m_script.runStatus;
  }
  short next(void *row) override {
    if (m_index == m_script.throwAt) {
      if (m_script.throwFramework) AfxThrowMemoryException();
      throw std::runtime_error("scripted");
    }
    if (m_index == m_script.failAt || size_t(m_index) >= m_script.rows.size()) {
      m_db->extError() = m_script.endExt;
      return m_script.endStatus;
    }
    memcpy(row, &m_script.rows[size_t(m_index++)], sizeof(ProbeRow));
    return 0;
  }

 private:
  CZdDb *m_db;
  ProbeScript m_script;
  int m_index = 0;
};

class CKZdDataProbe : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataProbe)
 public:
  CKZdDataProbe() : m_plain(0), m_whole(0) {}
  explicit CKZdDataProbe(const CKZdContextData *owner) : CKZdData(owner), m_plain(0), m_whole(0) {}
  void xfer(CObjList &rows, const CKZdData *previous) override {
    if (rows.GetCount() != 1) return;
    const ProbeRow *r = static_cast<const ProbeRow *>(rows.GetHead());
    const CKZdDataProbe *before = static_cast<const CKZdDataProbe *>(previous);
    m_counter.set(r->counter, before ? &before->m_counter : nullptr);
    m_plain = r->plain;
    m_name = kzdText(r->name);
    m_whole = kzdInt(r->whole);
  }
  const double &counter() const { return sel(m_counter); }
  const double &plain() const { return m_plain; }
  const CString &name() const { return m_name; }
  const int &whole() const { return m_whole; }
  // Counter per minute over the plain number as seconds.
  double counter_DER() const { return kzdDivide(counter() * 60, plain(), 0); }
  const CKZdTriple &triple() const { return m_counter; }
  void adopt(CKZdContextData *owner) { setOwner(owner); }

 private:
  CKZdTriple m_counter;
  double m_plain;
  CString m_name;
  int m_whole;
};

enum ProbePairing { byIndex, byName, byNumber };

class CKZdContextDataProbe : public CKZdContextData {
  DECLARE_DYNCREATE(CKZdContextDataProbe)
 public:
  explicit CKZdContextDataProbe(CKZdContext *context = nullptr) : CKZdContextData(context) {}
  ~CKZdContextDataProbe() override { kzdDeleteRecords(m_data); }

  CTypedPtrArray<CObArray, CKZdDataProbe *> &data() { return m_data; }
  int SID() const { return m_sid; }
  short get(void *position) override;
  short get(tagZDNODEID *node) override;

  ProbePairing pairing = byIndex;
  ProbeScript script;
  int fetches = 0;
  int ownDuringFetch = -1;  // isDelta(1) seen while fetching
  CKZdContext *ownerDuringFetch = nullptr;
  int waitCountDuringFetch = -1;  // the application's wait-cursor count, -1 without one
  short nodeStatus = 1;           // what the fetch by node identity returns ...
  bool nodeThrows = false;        // ... unless it throws

 private:
  CTypedPtrArray<CObArray, CKZdDataProbe *> m_data;
  int m_sid = 0;
};

inline const KZDLISTKIND &probeKind(ProbePairing pairing) {
  static const KZDLISTKIND kinds[] = {
      {sizeof(ProbeRow), kzdNewRecord<CKZdDataProbe>, nullptr, nullptr},
      {sizeof(ProbeRow), kzdNewRecord<CKZdDataProbe>,
       [](const void *row) { return kzdText(static_cast<const ProbeRow *>(row)->name); },
       [](const CKZdData *r) { return static_cast<const CKZdDataProbe *>(r)->name(); }},
      {sizeof(ProbeRow), kzdNewRecord<CKZdDataProbe>,
       [](const void *row) { return CKString::GetString(static_cast<const ProbeRow *>(row)->plain); },
       [](const CKZdData *r) { return CKString::GetString(static_cast<const CKZdDataProbe *>(r)->plain()); }},
  };
  return kinds[pairing];
}

inline short CKZdContextDataProbe::get(void *position) {
  ++fetches;
  ownDuringFetch = isDelta(1);
  ownerDuringFetch = owner();
  waitCountDuringFetch = AfxGetApp() ? AfxGetApp()->m_nWaitCursorCount : -1;
  return kzdFetchList(this, m_data, position, probeKind(pairing),
                      [this](CZdDb *db) { return new ScriptedQuery(db, script); });
}

inline short CKZdContextDataProbe::get(tagZDNODEID *) {
  ++fetches;
  ownerDuringFetch = owner();
  waitCountDuringFetch = AfxGetApp() ? AfxGetApp()->m_nWaitCursorCount : -1;
  if (nodeThrows) throw 42;
  return nodeStatus;
}

// A console node holding one connection; pos is its place in the list.
struct ProbeNode {
  CZdNodeConsole node{"c:\\tmp"};
  CZdDb *db = new CZdDb(nullptr, nullptr);
  void *pos = node.dbs().AddTail(db);
};

IMPLEMENT_DYNAMIC(CKZdDataProbe, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataProbe, CKZdContextData)
