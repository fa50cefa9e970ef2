// Collection templates shared by afxcoll.h and afxtempl.h: CArray, CList, CMap.
#pragma once
#include "afx.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// Element helpers the templates use; specialise them for a key or element type.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  return UINT(ULONG_PTR(key) >> 4);
}
template <>
inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) {
  UINT h = 0;
  if (key)
    while (*key) h = (h << 5) + h + UINT(BYTE(*key++));
  return h;
}
template <>
inline UINT AFXAPI HashKey<const CString &>(const CString &key) {
  return HashKey<LPCSTR>(key);
}

template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE *a, const ARG_TYPE *b) {
  return *a == *b;
}

namespace afx_impl {
template <class T>
using bare = std::remove_cv_t<std::remove_reference_t<T>>;
template <class T, class... A>
T *make(A &&...args) {
  T *p = nullptr;
  try {
    p = new (std::nothrow) T(std::forward<A>(args)...);
  } catch (const std::bad_alloc &) {  // from the element's own copy
  }
  if (!p) AfxThrowMemoryException();
  return p;
}
[[noreturn]] inline void badIndex() { throw std::out_of_range("collection index out of range"); }
}  // namespace afx_impl

////////////////////////////////////////////////////////////////////////////
// CArray: a growable array; indexes outside the array throw std::out_of_range.

template <class TYPE, class ARG_TYPE = const TYPE &>
class CArray : public CObject {
 public:
  using ElementType = TYPE;
  CArray() = default;
  ~CArray() override = default;

  int GetSize() const { return int(m_data.size()); }
  int GetUpperBound() const { return GetSize() - 1; }
  void SetSize(int newSize, int growBy = -1) {
    if (growBy >= 0) m_nGrowBy = growBy;
    resize(newSize < 0 ? 0 : newSize);
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  TYPE GetAt(int i) const { return at(i); }
  void SetAt(int i, ARG_TYPE v) { at(i) = v; }
  TYPE &ElementAt(int i) { return at(i); }
  const TYPE *GetData() const { return m_data.data(); }
  TYPE *GetData() { return m_data.data(); }

  void SetAtGrow(int i, ARG_TYPE v) {
    if (i < 0) afx_impl::badIndex();
    if (i >= GetSize()) {
      TYPE copy(v);  // v may refer into the array
      resize(i + 1);
      m_data[size_t(i)] = copy;
    } else {
      m_data[size_t(i)] = v;
    }
  }
  int Add(ARG_TYPE v) {
    int i = GetSize();
    SetAtGrow(i, v);
    return i;
  }
  int Append(const CArray &src) {
    int old = GetSize();
    guard([&] { m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end()); });
    return old;
  }
  void Copy(const CArray &src) {
    if (&src != this) guard([&] { m_data = src.m_data; });
  }

  TYPE operator[](int i) const { return GetAt(i); }
  TYPE &operator[](int i) { return ElementAt(i); }

  void InsertAt(int i, ARG_TYPE v, int count = 1) {
    if (i < 0 || count <= 0) {
      if (i < 0) afx_impl::badIndex();
      return;
    }
    TYPE copy(v);
    if (i >= GetSize()) resize(i);
    guard([&] { m_data.insert(m_data.begin() + i, size_t(count), copy); });
  }
  void InsertAt(int start, CArray *src) {
    if (!src || src->GetSize() == 0) return;
    if (start < 0) afx_impl::badIndex();
    std::vector<TYPE> copy(src->m_data);
    if (start > GetSize()) resize(start);
    guard([&] { m_data.insert(m_data.begin() + start, copy.begin(), copy.end()); });
  }
  void RemoveAt(int i, int count = 1) {
    if (i < 0 || count < 0 || i + count > GetSize()) afx_impl::badIndex();
    m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
  }

 protected:
  template <class F>
  void guard(F f) {
    try {
      f();
    } catch (const std::bad_alloc &) {
      AfxThrowMemoryException();
    }
  }
  void resize(int n) {
    guard([&] { m_data.resize(size_t(n)); });
  }
  TYPE &at(int i) {
    if (i < 0 || i >= GetSize()) afx_impl::badIndex();
    return m_data[size_t(i)];
  }
  const TYPE &at(int i) const {
    if (i < 0 || i >= GetSize()) afx_impl::badIndex();
    return m_data[size_t(i)];
  }

  std::vector<TYPE> m_data;
  int m_nGrowBy = 0;
};

////////////////////////////////////////////////////////////////////////////
// CList: a doubly linked list; a POSITION is a node and stays valid until
// that node is removed.

template <class TYPE, class ARG_TYPE = const TYPE &>
class CList : public CObject {
 protected:
  struct CNode {
    CNode *pNext;
    CNode *pPrev;
    TYPE data;
  };

 public:
  using ElementType = TYPE;
  explicit CList(int blockSize = 10) : m_nBlockSize(blockSize) {}
  ~CList() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE &GetHead() { return checked(m_pNodeHead)->data; }
  const TYPE &GetHead() const { return checked(m_pNodeHead)->data; }
  TYPE &GetTail() { return checked(m_pNodeTail)->data; }
  const TYPE &GetTail() const { return checked(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode *n = checked(m_pNodeHead);
    TYPE v(n->data);
    unlink(n);
    return v;
  }
  TYPE RemoveTail() {
    CNode *n = checked(m_pNodeTail);
    TYPE v(n->data);
    unlink(n);
    return v;
  }

  POSITION AddHead(ARG_TYPE v) { return link(v, nullptr, m_pNodeHead); }
  POSITION AddTail(ARG_TYPE v) { return link(v, m_pNodeTail, nullptr); }
  void AddHead(CList *other) {
    // Keeps the other list's order in front of this one's.
    if (!other) return;
    CNode *first = other->m_pNodeHead;
    for (CNode *n = other->m_pNodeTail; n; n = n->pPrev) {
      AddHead(n->data);
      if (n == first) break;
    }
  }
  void AddTail(CList *other) {
    if (!other) return;
    CNode *last = other->m_pNodeTail;
    for (CNode *n = other->m_pNodeHead; n; n = n->pNext) {
      AddTail(n->data);
      if (n == last) break;
    }
  }

  void RemoveAll() {
    CNode *n = m_pNodeHead;
    while (n) {
      CNode *next = n->pNext;
      delete n;
      n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return pos(m_pNodeTail); }
  // The element at pos; pos moves to the next (previous) element, NULL after the last.
  TYPE &GetNext(POSITION &p) {
    CNode *n = node(p);
    p = pos(n->pNext);
    return n->data;
  }
  const TYPE &GetNext(POSITION &p) const {
    CNode *n = node(p);
    p = pos(n->pNext);
    return n->data;
  }
  TYPE &GetPrev(POSITION &p) {
    CNode *n = node(p);
    p = pos(n->pPrev);
    return n->data;
  }
  const TYPE &GetPrev(POSITION &p) const {
    CNode *n = node(p);
    p = pos(n->pPrev);
    return n->data;
  }
  TYPE &GetAt(POSITION p) { return node(p)->data; }
  const TYPE &GetAt(POSITION p) const { return node(p)->data; }
  void SetAt(POSITION p, ARG_TYPE v) { node(p)->data = v; }
  void RemoveAt(POSITION p) { unlink(node(p)); }

  POSITION InsertBefore(POSITION p, ARG_TYPE v) {
    if (!p) return AddHead(v);
    CNode *n = node(p);
    return link(v, n->pPrev, n);
  }
  POSITION InsertAfter(POSITION p, ARG_TYPE v) {
    if (!p) return AddTail(v);
    CNode *n = node(p);
    return link(v, n, n->pNext);
  }

  // First element equal to v after startAfter (from the head when NULL).
  POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const {
    CNode *n = startAfter ? node(startAfter)->pNext : m_pNodeHead;
    for (; n; n = n->pNext)
      if (CompareElements<TYPE, afx_impl::bare<ARG_TYPE>>(&n->data, &v)) return pos(n);
    return nullptr;
  }
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= m_nCount) return nullptr;
    CNode *n = m_pNodeHead;
    while (index-- > 0) n = n->pNext;
    return pos(n);
  }

 protected:
  static POSITION pos(CNode *n) { return reinterpret_cast<POSITION>(n); }
  static CNode *node(POSITION p) {
    if (!p || p == BEFORE_START_POSITION) afx_impl::badIndex();
    return reinterpret_cast<CNode *>(p);
  }
  static CNode *checked(CNode *n) {
    if (!n) afx_impl::badIndex();
    return n;
  }
  POSITION link(ARG_TYPE v, CNode *prev, CNode *next) {
    CNode *n = afx_impl::make<CNode>(CNode{next, prev, TYPE(v)});
    if (prev) prev->pNext = n; else m_pNodeHead = n;
    if (next) next->pPrev = n; else m_pNodeTail = n;
    ++m_nCount;
    return pos(n);
  }
  void unlink(CNode *n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pNodeHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pNodeTail = n->pPrev;
    --m_nCount;
    delete n;
  }

  CNode *m_pNodeHead = nullptr;
  CNode *m_pNodeTail = nullptr;
  int m_nCount = 0;
  int m_nBlockSize;
};

////////////////////////////////////////////////////////////////////////////
// CMap: a hash table of key/value pairs.  Iteration (GetStartPosition,
// GetNextAssoc) walks the buckets in order; GetNextAssoc has already moved
// to the next pair when it returns one, so that pair may be removed.

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  struct CAssoc {
    CAssoc *pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

 public:
  explicit CMap(int blockSize = 10) : m_nBlockSize(blockSize) {}
  ~CMap() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  BOOL Lookup(ARG_KEY key, VALUE &value) const {
    UINT h;
    CAssoc *a = find(key, h);
    if (!a) return FALSE;
    value = a->value;
    return TRUE;
  }
  VALUE &operator[](ARG_KEY key) {
    UINT h;
    CAssoc *a = find(key, h);
    if (a) return a->value;
    if (m_buckets.empty()) InitHashTable(m_nHashTableSize);
    a = afx_impl::make<CAssoc>(CAssoc{nullptr, h, KEY(key), VALUE()});
    size_t b = h % m_nHashTableSize;
    a->pNext = m_buckets[b];
    m_buckets[b] = a;
    ++m_nCount;
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }

  BOOL RemoveKey(ARG_KEY key) {
    if (m_buckets.empty()) return FALSE;
    UINT h = HashKey<ARG_KEY>(key);
    CAssoc **link = &m_buckets[h % m_nHashTableSize];
    for (CAssoc *a = *link; a; link = &a->pNext, a = a->pNext) {
      if (a->nHashValue == h && CompareElements<KEY, afx_impl::bare<ARG_KEY>>(&a->key, &key)) {
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    for (CAssoc *&head : m_buckets) {
      for (CAssoc *a = head; a;) {
        CAssoc *next = a->pNext;
        delete a;
        a = next;
      }
      head = nullptr;
    }
    m_buckets.clear();
    m_nCount = 0;
  }

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION &p, KEY &key, VALUE &value) const {
    CAssoc *a = reinterpret_cast<CAssoc *>(p);
    if (!p) afx_impl::badIndex();
    if (p == BEFORE_START_POSITION) a = nextFrom(0);
    if (!a) afx_impl::badIndex();
    CAssoc *next = a->pNext ? a->pNext : nextFrom(a->nHashValue % m_nHashTableSize + 1);
    p = reinterpret_cast<POSITION>(next);
    key = a->key;
    value = a->value;
  }

  // Sets the number of buckets; only while the map is empty.
  void InitHashTable(UINT size, BOOL allocNow = TRUE) {
    if (m_nCount != 0 || size == 0) return;
    m_nHashTableSize = size;
    m_buckets.clear();
    if (allocNow) {
      try {
        m_buckets.assign(size, nullptr);
      } catch (const std::bad_alloc &) {
        AfxThrowMemoryException();
      }
    }
  }

 protected:
  CAssoc *find(ARG_KEY key, UINT &h) const {
    h = HashKey<ARG_KEY>(key);
    if (m_buckets.empty()) return nullptr;
    for (CAssoc *a = m_buckets[h % m_nHashTableSize]; a; a = a->pNext)
      if (a->nHashValue == h && CompareElements<KEY, afx_impl::bare<ARG_KEY>>(&a->key, &key)) return a;
    return nullptr;
  }
  CAssoc *nextFrom(size_t bucket) const {
    for (; bucket < m_buckets.size(); ++bucket)
      if (m_buckets[bucket]) return m_buckets[bucket];
    return nullptr;
  }

  std::vector<CAssoc *> m_buckets;
  UINT m_nHashTableSize = 17;
  int m_nCount = 0;
  int m_nBlockSize;
};
