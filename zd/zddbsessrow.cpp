// Column-table statement steps shared by the session, instance and SQL area
// calls.
#include "zddbsessrow.h"

#include <stdlib.h>
#include <string.h>

namespace {

KSqlVarDef outDef(const ZdCol &c) {
  KSqlVarDef d;
  d.type = c.type == ZDCOL_DBL   ? KSQL_T_DOUBLE
           : c.type == ZDCOL_INT ? KSQL_T_INT
           : c.type == ZDCOL_STR ? KSQL_T_STRING
                                 : KSQL_T_VARCHAR;
  d.dir = KSQL_OUT;
  return d;
}

// Host variables over a row laid out at buf; VARCHAR lengths set to capacity.
void bindRow(const ZdCol *cols, unsigned ncols, char *buf, short *inds, std::vector<KSqlHostVar> &vars,
             std::vector<unsigned> *offsets = nullptr) {
  unsigned off = 0;
  for (unsigned i = 0; i < ncols; i++) {
    const ZdCol &c = cols[i];
    unsigned n = zdColRowBytes(c);
    if (offsets) offsets->push_back(off);
    if (c.type != ZDCOL_RSV) {
      if (c.type == ZDCOL_VAR) {
        unsigned short cap = c.cap;
        memcpy(buf + off, &cap, 2);
      }
      if (!offsets) vars.push_back(zdHost(buf + off, n, &inds[i]));
    }
    off += n;
  }
}

// A NULL column leaves 0 or an empty text.
void clearNulls(const ZdCol *cols, unsigned ncols, char *buf, const short *inds) {
  unsigned off = 0;
  for (unsigned i = 0; i < ncols; i++) {
    unsigned n = zdColRowBytes(cols[i]);
    if (cols[i].type == ZDCOL_RSV || inds[i] < 0) memset(buf + off, 0, n);
    off += n;
  }
}

}  // namespace

long zdRowXlat(const ZdCol *cols, unsigned ncols, void *record, const void *rowBuffer, int index) {
  unsigned rowSize = 0, recSize = 0;
  for (unsigned i = 0; i < ncols; i++) {
    rowSize += zdColRowBytes(cols[i]);
    recSize += zdColRecBytes(cols[i]);
  }
  char *rec = static_cast<char *>(record);
  const char *row = static_cast<const char *>(rowBuffer) + size_t(index) * rowSize;
  memset(rec, 0, recSize);
  for (unsigned i = 0; i < ncols; i++) {
    const ZdCol &c = cols[i];
    switch (c.type) {
      case ZDCOL_DBL:
        memcpy(rec, row, 8);
        break;
      case ZDCOL_INT:
        memcpy(rec, row, 4);
        break;
      case ZDCOL_STR:
        memcpy(rec, row, c.width < c.cap ? c.width : c.cap);
        if (c.width) rec[c.width - 1] = 0;
        break;
      case ZDCOL_VAR:
        zdCopyVarchar(rec, c.width, row);
        break;
      default:
        break;
    }
    row += zdColRowBytes(c);
    rec += zdColRecBytes(c);
  }
  return 0;
}

ZdSqlList::ZdSqlList(const char *module, const char *openText, std::vector<KSqlVarDef> inputs, const ZdCol *cols,
                     unsigned ncols)
    : m_openText(openText), m_cols(cols), m_ncols(ncols), m_rowSize(0) {
  m_openVars.push_back({KSQL_T_CURSOR, KSQL_INOUT});
  for (const KSqlVarDef &d : inputs) m_openVars.push_back(d);
  m_fetchVars.push_back({KSQL_T_CURSOR, KSQL_IN});
  m_fetchText = "FETCH :curvar INTO ";
  for (unsigned i = 0; i < ncols; i++) {
    m_rowSize += zdColRowBytes(cols[i]);
    m_fetchVars.push_back(outDef(cols[i]));
    if (i) m_fetchText += " , ";
    m_fetchText += std::string(":") + cols[i].name + ":I" + cols[i].name;
  }
  m_table[0] = {KSQL_BLOCK, static_cast<uint16_t>(m_openVars.size()), m_openVars.data()};
  m_table[1] = {KSQL_CURSOR_FETCH, static_cast<uint16_t>(m_fetchVars.size()), m_fetchVars.data()};
  m_fd = {KSQL_FD_MAGIC, module, 2, m_table};
}

long ZdSqlList::open(void *cursor, tagZDFETCHDATA *d, KSqlHostVar *inputs, unsigned ninputs) const {
  if (!cursor) return 1;
  std::vector<KSqlHostVar> vars;
  vars.push_back(zdHost(cursor, sizeof(KSqlCursor)));
  for (unsigned i = 0; i < ninputs; i++) vars.push_back(inputs[i]);
  long rc = zdSqlExec(&m_fd, 0, m_openText, vars.data(), static_cast<unsigned>(vars.size()));
  if (rc == 0 && d) d->fOpen = 1;
  return rc;
}

long ZdSqlList::fetch(void *cursor, tagZDFETCHDATA *d) const {
  if (!cursor || !d || d->nRowSize != m_rowSize) return 1;
  std::vector<char> row(m_rowSize, 0);
  std::vector<short> inds(m_ncols, 0);
  std::vector<KSqlHostVar> vars;
  vars.push_back(zdHost(cursor, sizeof(KSqlCursor)));
  bindRow(m_cols, m_ncols, row.data(), inds.data(), vars);
  ZdSqlGuard guard;
  long rc = zdSqlExec(&m_fd, 1, m_fetchText.c_str(), vars.data(), static_cast<unsigned>(vars.size()));
  long rows = zdSqlca().rows;
  if (rc == 0 || (rc == 1403 && rows != 0)) {
    clearNulls(m_cols, m_ncols, row.data(), inds.data());
    if (d->pRowsRead) *d->pRowsRead = rows;
    memcpy(d->pRowBuffer, row.data(), m_rowSize);
  }
  return rc;
}

ZdSqlCall::ZdSqlCall(const char *module, const char *text, const ZdCol *cols, unsigned ncols, std::vector<short> binds,
                     std::vector<KSqlVarDef> extras)
    : m_text(text), m_cols(cols), m_ncols(ncols), m_rowSize(0), m_binds(std::move(binds)) {
  for (unsigned i = 0; i < ncols; i++) {
    m_offsets.push_back(m_rowSize);
    m_rowSize += zdColRowBytes(cols[i]);
  }
  for (short b : m_binds) m_vars.push_back(b >= 0 ? outDef(cols[b]) : extras[size_t(-1 - b)]);
  m_table[0] = {KSQL_BLOCK, static_cast<uint16_t>(m_vars.size()), m_vars.data()};
  m_fd = {KSQL_FD_MAGIC, module, 1, m_table};
}

long ZdSqlCall::get(tagZDFETCHDATA *d, KSqlHostVar *extras, unsigned nextras) const {
  if (!d || d->nRowSize != m_rowSize) return 1;
  std::vector<char> row(m_rowSize, 0);
  std::vector<short> inds(m_ncols, 0);
  std::vector<KSqlHostVar> unused;
  std::vector<unsigned> offsets;
  bindRow(m_cols, m_ncols, row.data(), inds.data(), unused, &offsets);
  std::vector<KSqlHostVar> vars;
  for (short b : m_binds) {
    if (b >= 0)
      vars.push_back(zdHost(row.data() + offsets[size_t(b)], zdColRowBytes(m_cols[b]), &inds[size_t(b)]));
    else if (size_t(-1 - b) < nextras)
      vars.push_back(extras[size_t(-1 - b)]);
    else
      return 1;
  }
  long rc = zdSqlExec(&m_fd, 0, m_text, vars.data(), static_cast<unsigned>(vars.size()));
  if (rc != 0) return rc;
  clearNulls(m_cols, m_ncols, row.data(), inds.data());
  memcpy(d->pRowBuffer, row.data(), m_rowSize);
  return 0;
}
