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
