// Snapshot data model: records, containers of one kind, fetch contexts, and
// the inline pieces every record class is built from (counter triples,
// guarded divisions, integer parts, bounded text copies).
#pragma once
#include <afxwin.h>
#include <afxtempl.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "kzdtime.h"
#include "objlist.h"
#include "zdwire.h"

class CZdNodeBase;
class CKZdContext;
class CKZdContextData;

////////////////////////////////////////////////////////////////////////////
// Pieces of the record classes

// A counter that only grows on the server: this snapshot's value, the value
// of the record it follows and their difference, kept in this order.
struct CKZdTriple {
  double delta = 0;
  double current = 0;
  double previous = 0;

  // previous := the previous record's current value (0 without one).
  void set(double now, const CKZdTriple *before) {
    previous = before ? before->current : 0;
    current = now;
    delta = current - previous;
  }
};
static_assert(sizeof(CKZdTriple) == 24);

// Whether a divisor is too small to divide by (magnitude below 0.5).
inline bool kzdTooSmall(double divisor) { return std::fabs(divisor) < 0.5; }

// num / den, or the formula's default when the divisor is too small.
inline double kzdDivide(double num, double den, double fallback) {
  return kzdTooSmall(den) ? fallback : num / den;
}

// A row's float as a whole number: truncated toward zero, NaN 0, values
// beyond 32 bits held at the limits.
inline int kzdInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return int(v);
}

// Text of a fixed-width row field: up to its NUL, never past the field.
inline CString kzdText(const char *field, size_t width) {
  if (!field) return CString();
  const void *nul = memchr(field, 0, width);
  size_t n = nul ? size_t(static_cast<const char *>(nul) - field) : width;
  return CString(field, int(n));
}
template <size_t N>
inline CString kzdText(const char (&field)[N]) {
  return kzdText(field, N);
}

////////////////////////////////////////////////////////////////////////////
// CKZdData: one record of a snapshot

class CKZdData : public CObject {
  DECLARE_DYNAMIC(CKZdData)
 public:
  CKZdData() : m_pOwner(nullptr) {}
  explicit CKZdData(const CKZdContextData *owner) : m_pOwner(owner) {}
  ~CKZdData() override { m_pOwner = nullptr; }

  // Fills the record from the raw rows against the previous snapshot's
  // record of the same place (or key), or null.
  virtual void xfer(CObjList &rows, const CKZdData *previous) = 0;

 protected:
  const CKZdContextData *owner() const { return m_pOwner; }
  void setOwner(CKZdContextData *owner) { m_pOwner = owner; }

  // The effective delta flag of the owner; 0 without one.
  int isDelta() const;
  // A triple as its readers want it: the delta in delta mode, else the
  // current value (always the current value of an ownerless record).
  const double &sel(const CKZdTriple &t) const { return isDelta() ? t.delta : t.current; }

 private:
  const CKZdContextData *m_pOwner;
};

////////////////////////////////////////////////////////////////////////////
// CKZdContextData: the container of one kind

class CKZdContextData : public CObject {
  DECLARE_DYNCREATE(CKZdContextData)
 public:
  CKZdContextData();
  ~CKZdContextData() override;

  CKZdContext *owner() const { return m_pOwner; }
  int isAttached() const { return m_pOwner != nullptr; }
  // Moves the container to a context (detaching first); 0 for null.
  int attach(CKZdContext *context);
  void detach();

  // Fetches one snapshot under the wait cursor, attached to the context for
  // the call; failures and exceptions are posted to the event log.
  short Get(CKZdContext *context, void *position);
  short Get(CKZdContext *context, tagZDNODEID *node);

  int isDelta() const { return m_nDelta; }
  void setDelta(int delta) { m_nDelta = delta; }
  // The effective flag: the own one, else the attached context's, else 0.
  int isDelta(int) const;

  virtual short get(void *position);
  virtual short get(tagZDNODEID *node);

 protected:
  explicit CKZdContextData(CKZdContext *context);

 private:
  template <class KEY>
  short fetch(CKZdContext *context, KEY key);

  CKZdContext *m_pOwner;
  int m_nDelta;

  friend class CKZdContext;
};

inline int CKZdData::isDelta() const { return m_pOwner ? m_pOwner->isDelta(1) : 0; }

////////////////////////////////////////////////////////////////////////////
// CKZdContext: fetches for its containers on one node

class CKZdContext : public CCmdTarget {
  DECLARE_DYNAMIC(CKZdContext)
 public:
  typedef CTypedPtrList<CPtrList, CKZdContextData *> CKZdContextDataList;

  explicit CKZdContext(CZdNodeBase *node);
  ~CKZdContext() override;

  CZdNodeBase *node() const { return m_pNode; }
  const CKZdContextDataList *contextDatas() const { return &m_ContextDatas; }
  void *buffer() const { return m_pBuffer; }
  int isDelta() const { return m_nDelta; }
  void setDelta(int delta) { m_nDelta = delta; }

  // pre, then run and post; the status of pre when it fails, else of run.
  virtual short get(void *position);
  virtual short get(tagZDNODEID *node);

 protected:
  virtual short pre(void *position);
  virtual short pre(tagZDNODEID *node);
  // Every attached container's get in attach order; the first failure.
  virtual short run(void *position);
  virtual short run(tagZDNODEID *node);
  virtual short post(void *position);
  virtual short post(tagZDNODEID *node);
  virtual void add(CKZdContextData *contextData);
  virtual void remove(CKZdContextData *contextData);

  void *m_pBuffer;  // malloc'd by a context that fills it; freed with free

 private:
  template <class KEY>
  short steps(KEY key);
  template <class KEY>
  short runAll(KEY key);

  CZdNodeBase *m_pNode;
  CKZdContextDataList m_ContextDatas;
  int m_nDelta;

  friend class CKZdContextData;
};

// Keeps a container attached to a context for its own lifetime.
class CKZdContextConnector {
 public:
  CKZdContextConnector(CKZdContextData *contextData, CKZdContext *context);
  ~CKZdContextConnector();

 private:
  CKZdContextData *m_pContextData;
  CKZdContextConnector(const CKZdContextConnector &) = delete;
  CKZdContextConnector &operator=(const CKZdContextConnector &) = delete;
};

// The session block a context fetched: *out := its buffer (null when none); 0.
short sessionDetailBuffer(CKZdContext *context, void *position, int sid, void **out);
