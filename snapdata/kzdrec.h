// Helpers of the record fills: the one row of a fill and the triple of the
// previous record.
#pragma once
#include "kzd.h"

// The row of a fill given exactly one; null otherwise.
template <class ROW>
const ROW *kzdOneRow(CObjList &rows) {
  return rows.GetCount() == 1 ? static_cast<const ROW *>(rows.GetHead()) : nullptr;
}

// A triple of the previous record, or null without one.
template <class REC>
const CKZdTriple *kzdWas(const REC *before, CKZdTriple REC::*member) {
  return before ? &(before->*member) : nullptr;
}

// Fills of the fields of kzdfield.h from the row field of the same name;
// r is the row, was the previous record (or null) of class R.
#define KZD_FILL_PLAIN(name) m_##name = r->name;
#define KZD_FILL_TRIPLE(name) m_##name.set(r->name, kzdWas(was, &R::m_##name));
#define KZD_FILL_TEXT(name) m_##name = kzdText(r->name);
