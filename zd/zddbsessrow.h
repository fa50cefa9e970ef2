// Column tables of the session, instance and SQL area calls: one table per
// call describes the host variables of a row (and so the byte-packed row
// buffer) and the record the translate step writes.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "zddb.h"
#include "zddbsql.h"

enum ZdColType : unsigned char {
  ZDCOL_DBL,  // 8-byte double
  ZDCOL_INT,  // 32-bit integer
  ZDCOL_STR,  // NUL-terminated text of cap bytes, copied whole
  ZDCOL_VAR,  // VARCHAR of capacity cap, cut to the record field
  ZDCOL_RSV   // cap bytes in row and record, never bound, always 0
};

struct ZdCol {
  unsigned char type;
  unsigned short cap;    // text capacity (ZDCOL_STR, ZDCOL_VAR, ZDCOL_RSV)
  unsigned short width;  // record width of a text field
  const char *name;      // host variable name
};

constexpr unsigned zdColRowBytes(const ZdCol &c) {
  return c.type == ZDCOL_DBL ? 8u : c.type == ZDCOL_INT ? 4u : c.type == ZDCOL_VAR ? c.cap + 2u : c.cap;
}
constexpr unsigned zdColRecBytes(const ZdCol &c) {
  return c.type == ZDCOL_DBL ? 8u : c.type == ZDCOL_INT ? 4u : c.type == ZDCOL_RSV ? c.cap : c.width;
}
template <size_t N>
constexpr unsigned zdRowSize(const ZdCol (&cols)[N]) {
  unsigned n = 0;
  for (const ZdCol &c : cols) n += zdColRowBytes(c);
  return n;
}
template <size_t N>
constexpr unsigned zdRecSize(const ZdCol (&cols)[N]) {
  unsigned n = 0;
  for (const ZdCol &c : cols) n += zdColRecBytes(c);
  return n;
}

// Clears the record and fills it from row index of the row buffer.
long zdRowXlat(const ZdCol *cols, unsigned ncols, void *record, const void *rowBuffer, int index);

// A cursor list: the block that opens the cursor variable (the cursor and
// then the inputs) and one FETCH per row into the columns.
class ZdSqlList {
 public:
  ZdSqlList(const char *module, const char *openText, std::vector<KSqlVarDef> inputs, const ZdCol *cols,
            unsigned ncols);
  template <size_t NC>
  ZdSqlList(const char *module, const char *openText, std::vector<KSqlVarDef> inputs, const ZdCol (&cols)[NC])
      : ZdSqlList(module, openText, std::move(inputs), cols, unsigned(NC)) {}
  long open(void *cursor, tagZDFETCHDATA *d, KSqlHostVar *inputs = nullptr, unsigned ninputs = 0) const;
  long fetch(void *cursor, tagZDFETCHDATA *d) const;
  long xlat(void *record, const void *rowBuffer, int index) const {
    return zdRowXlat(m_cols, m_ncols, record, rowBuffer, index);
  }
  unsigned rowSize() const { return m_rowSize; }

 private:
  const char *m_openText;
  std::string m_fetchText;
  const ZdCol *m_cols;
  unsigned m_ncols;
  unsigned m_rowSize;
  std::vector<KSqlVarDef> m_openVars, m_fetchVars;
  KSqlStmtDef m_table[2];
  KSqlFd m_fd;
};

// A single-row call: one block with output columns and extra variables
// (status outputs, inputs) that are not part of the row.  binds lists the
// distinct host variables in order of first appearance: a column index, or
// -1 - k for extra k.
class ZdSqlCall {
 public:
  ZdSqlCall(const char *module, const char *text, const ZdCol *cols, unsigned ncols, std::vector<short> binds,
            std::vector<KSqlVarDef> extras);
  template <size_t NC, size_t NB>
  ZdSqlCall(const char *module, const char *text, const ZdCol (&cols)[NC], const short (&binds)[NB],
            std::vector<KSqlVarDef> extras)
      : ZdSqlCall(module, text, cols, unsigned(NC), std::vector<short>(binds, binds + NB), std::move(extras)) {}
  // Executes the block; on return code 0 the row buffer holds the outputs.
  // Returns the return code, or 1 for a row buffer of the wrong size.
  long get(tagZDFETCHDATA *d, KSqlHostVar *extras, unsigned nextras) const;
  // get() for a fetch callback: the one row is read and the rows end (1403);
  // a non-zero *status (when given) is returned instead.
  long getRow(tagZDFETCHDATA *d, KSqlHostVar *extras, unsigned nextras, const int *status = nullptr) const {
    long rc = get(d, extras, nextras);
    if (rc != 0) return rc;
    if (status && *status != 0) return *status;
    if (d->pRowsRead) *d->pRowsRead = 1;
    return 1403;
  }
  long xlat(void *record, const void *rowBuffer, int index) const {
    return zdRowXlat(m_cols, m_ncols, record, rowBuffer, index);
  }
  unsigned rowSize() const { return m_rowSize; }

 private:
  const char *m_text;
  const ZdCol *m_cols;
  unsigned m_ncols;
  unsigned m_rowSize;
  std::vector<short> m_binds;
  std::vector<unsigned> m_offsets;
  std::vector<KSqlVarDef> m_vars;
  KSqlStmtDef m_table[1];
  KSqlFd m_fd;
};

// Callbacks of CZdDbDataBase that go to the list (or call) that Get returns.
template <auto Get>
long zdOpen(const char *, void *cursor, tagZDFETCHDATA *d) {
  return Get().open(cursor, d);
}
template <auto Get>
long zdFetch(void *cursor, tagZDFETCHDATA *d) {
  return Get().fetch(cursor, d);
}
template <auto Get>
long zdXlat(void *record, void *rowBuffer, int index) {
  return Get().xlat(record, rowBuffer, index);
}

// Parameter blocks are freed with free().
template <typename T>
T *zdParams() {
  return static_cast<T *>(calloc(1, sizeof(T)));
}
