// List kinds of the Oracle kinds: paired by index, or by a key field of
// the row against the same field of the old record (texts as they stand,
// numbers as "%1.01f").
#pragma once
#include "kzdfetch.h"

inline CString kzdKeyText(double v) { return CKString::GetString(v); }
inline const CString &kzdKeyText(const CString &s) { return s; }
template <size_t N>
inline CString kzdKeyText(const char (&field)[N]) {
  return kzdText(field);
}

// ROWKEY: the row's key member; RECKEY: the record's accessor of it.
template <class REC, class ROW, auto ROWKEY, auto RECKEY>
const KZDLISTKIND &kzdKeyKind() {
  static const KZDLISTKIND kind = {
      sizeof(ROW), kzdNewRecord<REC>,
      [](const void *row) -> CString { return kzdKeyText(static_cast<const ROW *>(row)->*ROWKEY); },
      [](const CKZdData *r) -> CString { return kzdKeyText((static_cast<const REC *>(r)->*RECKEY)()); }};
  return kind;
}

// A stored parameter text; null gives the empty text.
inline CString kzdParmText(const char *text) { return CKString::GetString(text); }

class CZdDbDataBase;
typedef CZdDbDataBase *(*KZDMAKEQUERY)(CZdDb *db);

// A list whose records are filled from two rows: the one row of a first
// query (the same for every record) and each row of a second query.  A
// first query that fails, or gives no row, leaves the container empty with
// its status and builds no second query; a failed second query leaves one
// record of zero rows; a second list without rows leaves none and gives 0;
// an exception gives -23.  The old records are deleted on every path.
short kzdFetchHeadedList(CKZdContextData *container, CObArray &data, CZdDb *db, KZDMAKEQUERY makeHead,
                         UINT headSize, KZDMAKEQUERY makeRows, UINT rowSize, KZDNEWRECORD create);
