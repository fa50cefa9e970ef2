// Declarations of record classes: the common members, and each field with
// its constant accessor.  Each leaves the class in private access, except
// KZD_RECORD, which leaves it public.
#pragma once
#include "kzd.h"

// What every record class declares first: run-time class information, the
// two constructors and the fill.
#define KZD_RECORD(CLASS)                                            \
  DECLARE_DYNAMIC(CLASS)                                             \
 public:                                                             \
  CLASS() = default;                                                 \
  explicit CLASS(const CKZdContextData *owner) : CKZdData(owner) {}  \
  void xfer(CObjList &rows, const CKZdData *previous) override;

// A figure.
#define KZD_PLAIN_FIELD(name)                     \
 public:                                          \
  const double &name() const { return m_##name; } \
                                                  \
 private:                                         \
  double m_##name = 0;

// A counter triple: the delta in delta mode, else the current value.
#define KZD_TRIPLE_FIELD(name)                         \
 public:                                               \
  const double &name() const { return sel(m_##name); } \
                                                       \
 private:                                              \
  CKZdTriple m_##name;

// A text.
#define KZD_TEXT_FIELD(name)                       \
 public:                                           \
  const CString &name() const { return m_##name; } \
                                                   \
 private:                                          \
  CString m_##name;
