// Field declarations of record classes: the member and its constant
// accessor.  Each leaves the class in private access.
#pragma once
#include "kzd.h"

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
