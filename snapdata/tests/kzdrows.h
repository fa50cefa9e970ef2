// Hand-built rows for the Oracle kinds: raw row buffers written at byte
// offsets, a query that answers with them, and field maps checked accessor
// by accessor.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kzdprobe.h"

namespace kzdtest {

typedef std::vector<unsigned char> Bytes;

// A row of n bytes, zero but for what is written.
struct Row {
  explicit Row(size_t n) : bytes(n, 0) {}
  Row &num(size_t at, double v) {
    EXPECT_LE(at + sizeof v, bytes.size());
    memcpy(&bytes[at], &v, sizeof v);
    return *this;
  }
  Row &text(size_t at, const std::string &s) {
    EXPECT_LE(at + s.size() + 1, bytes.size());
    memcpy(&bytes[at], s.c_str(), s.size() + 1);
    return *this;
  }
  Bytes bytes;
};

// A query that answers with its rows; run fails with runStatus and runExt.
class RowsQuery : public CZdDbDataBase {
 public:
  RowsQuery(CZdDb *db, std::vector<Bytes> rows, short runStatus = 0, LONG runExt = 0)
      : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0),
        m_db(db), m_rows(std::move(rows)), m_run(runStatus), m_ext(runExt) {
    ++g_liveQueries;
  }
  ~RowsQuery() override { --g_liveQueries; }
  short run() override {
    m_db->extError() = m_ext;
    return m_run;
  }
  short next(void *row) override {
    if (m_next >= m_rows.size()) {
      m_db->extError() = 1403;
      return ZD_ERR_LIST_FETCH;
    }
    memcpy(row, m_rows[m_next].data(), m_rows[m_next].size());
    ++m_next;
    return 0;
  }

 private:
  CZdDb *m_db;
  std::vector<Bytes> m_rows;
  short m_run;
  LONG m_ext;
  size_t m_next = 0;
};

// One field of a record: its row offset and its accessor.
template <class REC>
struct Field {
  size_t at;
  const double &(REC::*num)() const;
  const CString &(REC::*text)() const;
};
template <class REC>
Field<REC> num(size_t at, const double &(REC::*f)() const) {
  return {at, f, nullptr};
}
template <class REC>
Field<REC> text(size_t at, const CString &(REC::*f)() const) {
  return {at, nullptr, f};
}

// The distinct value a field map writes at an offset.
inline double numAt(size_t at) { return double(at) + 0.25; }
inline std::string textAt(size_t at) { return "t" + std::to_string(at); }

// A row of size bytes with every field of the map set to its distinct value.
template <class REC>
Row mapRow(size_t size, const std::vector<Field<REC>> &fields) {
  Row r(size);
  for (const Field<REC> &f : fields) f.num ? r.num(f.at, numAt(f.at)) : r.text(f.at, textAt(f.at));
  return r;
}

template <class REC>
void checkMap(const REC &rec, const std::vector<Field<REC>> &fields) {
  for (const Field<REC> &f : fields) {
    SCOPED_TRACE("offset " + std::to_string(f.at));
    if (f.num)
      EXPECT_EQ((rec.*f.num)(), numAt(f.at));
    else
      EXPECT_STREQ((rec.*f.text)(), textAt(f.at).c_str());
  }
}

// An ownerless record filled from the map's row, checked field by field.
template <class REC>
void fieldMap(size_t size, const std::vector<Field<REC>> &fields) {
  Row r = mapRow(size, fields);
  CObjList rows;
  rows.AddTail(r.bytes.data());
  REC rec;
  rec.xfer(rows, nullptr);
  checkMap(rec, fields);
}

template <class CONTAINER>
short fetchRows(CONTAINER &c, ProbeNode &n, const KZDLISTKIND &kind, std::vector<Bytes> rows, short run = 0,
                LONG ext = 0) {
  return kzdFetchList(&c, c.data(), n.db, new RowsQuery(n.db, std::move(rows), run, ext), kind);
}

}  // namespace kzdtest
