// Helpers of the row-record tests: field tables, a probe into the query
// classes' statement steps, the statement text rules.
#pragma once

#include <gtest/gtest.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "zddb.h"
#include "zddbsql.h"
#include "zddb_support.h"

namespace zdtest {

// One record field with the row column that fills it: type 'd' double,
// 'i' 32-bit integer, 's' NUL-terminated text of cap bytes, 'v' VARCHAR of
// capacity cap, 'r' reserved bytes.
struct Field {
  char type;
  unsigned cap;
  unsigned off;
  unsigned width;
};

inline unsigned rowBytes(const Field &f) {
  return f.type == 'd' ? 8 : f.type == 'i' ? 4 : f.type == 'v' ? f.cap + 2 : f.cap;
}

template <class T>
struct Probe : T {
  using CZdDbDataBase::dataSize;
  using CZdDbDataBase::fetchData;
  using CZdDbDataBase::pFetch;
  using CZdDbDataBase::pGet;
  using CZdDbDataBase::pOpen;
  using CZdDbDataBase::pXlat;
  using T::T;
};

// Builds two rows (translating the second), once with full-length texts and
// once with short ones, and checks every field of the record and that
// nothing beyond the record is written.
inline void checkXlat(ZDDB_XLAT xlat, const Field *fields, size_t n, unsigned rowSize, unsigned recSize) {
  ASSERT_NE(xlat, nullptr);
  unsigned sum = 0;
  for (size_t i = 0; i < n; i++) sum += rowBytes(fields[i]);
  ASSERT_EQ(sum, rowSize);
  for (int pass = 0; pass < 2; pass++) {
    std::vector<unsigned char> buf(2 * rowSize, 0x11);
    unsigned char *row = buf.data() + rowSize;
    unsigned off = 0;
    for (size_t i = 0; i < n; i++) {
      const Field &f = fields[i];
      char letter = char('A' + i % 26);
      if (f.type == 'd') {
        double v = pass ? 0.0 : 1000.25 + double(i);
        memcpy(row + off, &v, 8);
      } else if (f.type == 'i') {
        int32_t v = pass ? -5 : 70000 + int32_t(i);
        memcpy(row + off, &v, 4);
      } else if (f.type == 'v') {
        uint16_t len = pass ? 2 : uint16_t(f.cap);
        memcpy(row + off, &len, 2);
        memset(row + off + 2, letter, f.cap);
      } else if (f.type == 's') {
        memset(row + off, 0, f.cap);
        memset(row + off, letter, pass ? 2 : f.cap - 1);
      } else {
        memset(row + off, 0x5A, f.cap);
      }
      off += rowBytes(f);
    }
    std::vector<unsigned char> rec(recSize + 16, 0xEE);
    EXPECT_EQ(xlat(rec.data(), buf.data(), 1), 0);
    for (size_t i = 0; i < n; i++) {
      const Field &f = fields[i];
      const unsigned char *p = rec.data() + f.off;
      char letter = char('A' + i % 26);
      SCOPED_TRACE("pass " + std::to_string(pass) + " field " + std::to_string(i) + " at " + std::to_string(f.off));
      if (f.type == 'd') {
        double v;
        memcpy(&v, p, 8);
        EXPECT_EQ(v, pass ? 0.0 : 1000.25 + double(i));
      } else if (f.type == 'i') {
        int32_t v;
        memcpy(&v, p, 4);
        EXPECT_EQ(v, pass ? -5 : 70000 + int32_t(i));
      } else if (f.type == 'r') {
        for (unsigned k = 0; k < f.cap; k++) EXPECT_EQ(p[k], 0) << "reserved byte " << k;
      } else {
        unsigned full = f.type == 'v' ? std::min(f.cap, f.width - 1) : std::min(f.cap - 1, f.width - 1);
        unsigned want = pass ? 2 : full;
        std::string got(reinterpret_cast<const char *>(p), strnlen(reinterpret_cast<const char *>(p), f.width));
        EXPECT_EQ(got, std::string(want, letter));
        for (unsigned k = want; k < f.width; k++) EXPECT_EQ(p[k], 0) << "byte " << k << " after the text";
      }
    }
    for (unsigned k = recSize; k < recSize + 16; k++) EXPECT_EQ(rec[k], 0xEE) << "written beyond the record";
  }
}

// A statement step refuses a row buffer of the wrong size (and a missing
// cursor) without running anything.
inline void checkRowSizeRefused(CZdDbDataBase *obj, ZDDB_FETCH fetch, ZDDB_GET get, unsigned rowSize) {
  std::vector<char> buf(rowSize + 1);
  long rows = 0;
  tagZDFETCHDATA small = {buf.data(), rowSize - 1, &rows, 0, nullptr};
  tagZDFETCHDATA large = {buf.data(), rowSize + 1, &rows, 0, nullptr};
  tagZDFETCHDATA right = {buf.data(), rowSize, &rows, 0, nullptr};
  (void)obj;
  if (fetch) {
    KSqlCursor c;
    memset(&c, 0, sizeof c);
    EXPECT_EQ(fetch(&c, &small), 1);
    EXPECT_EQ(fetch(&c, &large), 1);
    EXPECT_EQ(fetch(nullptr, &right), 1);
  }
  if (get) {
    EXPECT_EQ(get("db", &small), 1);
    EXPECT_EQ(get("db", &large), 1);
  }
  EXPECT_EQ(rows, 0);
}

// ":name:Iname" for each name, joined by " , ".
inline std::string withIndicators(const std::vector<std::string> &names) {
  std::string out;
  for (size_t i = 0; i < names.size(); i++) out += (i ? " , :" : ":") + names[i] + ":I" + names[i];
  return out;
}

// Distinct host variable names of a statement in order of first appearance.
inline std::vector<std::string> hostNames(const std::string &text) {
  std::vector<std::string> out;
  std::regex re(":([A-Za-z_][A-Za-z0-9_]*)(:I[A-Za-z0-9_]+)?");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    std::string n = (*it)[1];
    bool seen = false;
    for (auto &s : out) seen = seen || s == n;
    if (!seen) out.push_back(n);
  }
  return out;
}

inline std::vector<std::string> words(const char *text) {
  std::vector<std::string> out;
  std::string cur;
  for (const char *p = text;; p++) {
    if (*p == 0 || *p == ' ' || *p == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      if (*p == 0) break;
    } else {
      cur += *p;
    }
  }
  return out;
}

}  // namespace zdtest
