#include "colorfreq.h"

#include <share.h>
#include <winbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "bitmap24file.h"

void CColorFrequencies::Empty() {
  m_ordered.RemoveAll();
  for (auto &list : m_hash) list.DeleteAll();
  m_names.DeleteAll();
}

void CColorFrequencies::AddName(const char *name) { m_names.AddTail(new std::string(name ? name : "")); }

void CColorFrequencies::AddPixels(COLORREF color, long count) {
  CZdOwningList<CColorCount> &list = m_hash[ColorHash(color)];
  for (void *pos = list.GetHeadPosition(); pos;) {
    CColorCount *c = list.GetNext(pos);
    if (c->m_color == color) {
      c->m_count += count;
      return;
    }
  }
  list.AddTail(new CColorCount(color, count));
}

void CColorFrequencies::CountPixels(const BYTE *bits, uint32_t width, uint32_t rows, uint64_t stride) {
  for (uint32_t i = 0; i < rows; ++i) {
    const BYTE *row = bits + i * stride;
    for (uint32_t j = 0; j < width; ++j) {
      const BYTE *p = row + 3 * uint64_t(j);
      AddPixels(COLORREF(p[2]) | COLORREF(p[1]) << 8 | COLORREF(p[0]) << 16, 1);
    }
  }
}

void CColorFrequencies::CountBitmap(const char *name, const CBitmap24File &bitmap) {
  AddName(name);
  if (bitmap.Bits()) CountPixels(bitmap.Bits(), bitmap.Width(), bitmap.Rows(), bitmap.Stride());
}

int CColorFrequencies::ColorCount() const {
  int n = 0;
  for (const auto &list : m_hash) n += list.GetCount();
  return n;
}

void CColorFrequencies::OrderByCount() {
  m_ordered.RemoveAll();
  std::vector<CColorCount *> all;
  all.reserve(size_t(ColorCount()));
  for (auto &list : m_hash)
    for (void *pos = list.GetHeadPosition(); pos;) all.push_back(list.GetNext(pos));
  std::sort(all.begin(), all.end(), [](const CColorCount *a, const CColorCount *b) {
    if (a->m_count != b->m_count) return a->m_count > b->m_count;
    return a->m_color < b->m_color;
  });
  for (CColorCount *c : all) m_ordered.AddTail(c);
}

BOOL CColorFrequencies::AppendRead(COLORREF color, long count) {
  CColorCount *c = new CColorCount(color, count);
  m_hash[ColorHash(color)].AddTail(c);
  return m_ordered.AddTail(c) != nullptr;
}

BOOL WriteFrequencyTable(const CColorFrequencies &table, const char *fileName, long filter, BOOL append,
                         FreqWriteStatus *status) {
  FreqWriteStatus dummy;
  FreqWriteStatus &st = status ? *status : dummy;
  st = kFreqNothingToWrite;
  const CZdTypedList<CColorCount> &colors = table.Ordered();
  if (colors.IsEmpty()) return FALSE;
  if (filter != 0) {
    bool any = false;
    for (void *pos = colors.GetHeadPosition(); pos && !any;) any = colors.GetNext(pos)->m_count <= filter;
    if (!any) return FALSE;
  }
  FILE *f = _fsopen(fileName, append ? "a" : "w", _SH_DENYWR);
  if (!f) {
    st = kFreqOpenFailed;
    return FALSE;
  }
  fprintf(f, "%d bitmap file(s) represented.\n", table.Names().GetCount());
  for (void *pos = table.Names().GetHeadPosition(); pos;) fprintf(f, "%s\n", table.Names().GetNext(pos)->c_str());
  fprintf(f, "\n%d color(s) represented.\n", table.ColorCount());
  for (void *pos = colors.GetHeadPosition(); pos;) {
    const CColorCount *c = colors.GetNext(pos);
    if (filter != 0 && c->m_count > filter) continue;
    unsigned r = c->m_color & 0xFF, g = c->m_color >> 8 & 0xFF, b = c->m_color >> 16 & 0xFF;
    fprintf(f, "00%02X%02X%02X  Count: %ld  R: %u  G: %u  B: %u\n", b, g, r, c->m_count, r, g, b);
  }
  fputs("\n\n", f);
  bool failed = fflush(f) != 0 || ferror(f);
  failed = fclose(f) != 0 || failed;
  if (failed) DeleteFileA(fileName);  // never leave a cut file behind
  st = failed ? kFreqWriteFailed : kFreqWritten;
  return failed ? FALSE : TRUE;
}

namespace {

// Reads one line into buf; false at the end of the file or on an error,
// whatever the read returned.
bool readLine(FILE *f, char *buf, int size) {
  if (!fgets(buf, size, f)) return false;
  return !feof(f) && !ferror(f);
}

// The n-th (0-based) token of a line, tokens separated by spaces and tabs
// (the line feed ends the last one); null when absent.
const char *token(const char *line, int n, size_t *len) {
  const char *p = line;
  for (int i = 0;; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p || *p == '\n') return nullptr;
    const char *start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
    if (i == n) {
      *len = size_t(p - start);
      return start;
    }
  }
}

// A decimal token as atol reads it; 0 when absent or no number.
long decimalToken(const char *line, int n, bool *present) {
  size_t len = 0;
  const char *t = token(line, n, &len);
  if (present) *present = t != nullptr;
  if (!t) return 0;
  std::string s(t, len);
  return strtol(s.c_str(), nullptr, 10);
}

class FileCloser {
 public:
  explicit FileCloser(FILE *f) : f_(f) {}
  ~FileCloser() {
    if (f_) fclose(f_);
  }

 private:
  FILE *f_;
};

}  // namespace

BOOL ReadFrequencyFile(CColorFrequencies &table, const char *fileName) {
  table.Empty();
  FILE *f = fileName ? _fsopen(fileName, "r", _SH_DENYNO) : nullptr;
  if (!f) return FALSE;
  FileCloser closer(f);
  char line[512];
  if (!readLine(f, line, sizeof line)) return FALSE;
  long names = decimalToken(line, 0, nullptr);
  if (names <= 0) return FALSE;
  for (long i = 0; i < names; ++i) {
    if (!readLine(f, line, sizeof line)) return FALSE;
    size_t n = strlen(line);
    if (n && line[n - 1] == '\n') line[n - 1] = 0;
    table.AddName(line);
  }
  if (!readLine(f, line, sizeof line)) return FALSE;  // the empty line
  if (!readLine(f, line, sizeof line)) return FALSE;
  long colors = decimalToken(line, 0, nullptr);
  if (colors <= 0) return FALSE;
  for (long i = 0; i < colors; ++i) {
    if (!readLine(f, line, sizeof line)) return FALSE;
    size_t len = 0;
    const char *t = token(line, 0, &len);
    if (!t) return FALSE;
    std::string hex(t, len);
    char *end = nullptr;
    unsigned long color = strtoul(hex.c_str(), &end, 16);
    if (end == hex.c_str()) return FALSE;
    bool present = false;
    long count = decimalToken(line, 2, &present);
    if (!present || count == 0) return FALSE;
    if (!table.AppendRead(COLORREF(color), count)) return FALSE;
  }
  return TRUE;
}

PaletteWriteStatus WritePaletteFile(const char *fileName, const CColorFrequencies &table, long minEntries) {
  const CZdTypedList<CColorCount> &colors = table.Ordered();
  long n = std::max<long>(minEntries, colors.GetCount());
  if (n > kMaxPaletteEntries) return kPalTooMany;
  // Header, then the palette: version, count and n entries of red, green,
  // blue, flags.
  size_t bytes = 24 + 4 * size_t(n);
  BYTE *buf = new (std::nothrow) BYTE[bytes];
  if (!buf) return kPalWriteFailed;
  memset(buf, 0, bytes);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) buf[at + i] = BYTE(v >> (8 * i));
  };
  memcpy(buf, "RIFF", 4);
  put32(4, uint32_t(4 * n + 16));
  memcpy(buf + 8, "PAL data", 8);
  put32(16, uint32_t(4 * n + 4));
  buf[20] = 0x00;
  buf[21] = 0x03;
  buf[22] = BYTE(n);
  buf[23] = BYTE(n >> 8);
  BYTE *e = buf + 24;
  for (void *pos = colors.GetHeadPosition(); pos; e += 4) {
    COLORREF c = colors.GetNext(pos)->m_color;
    e[0] = BYTE(c);
    e[1] = BYTE(c >> 8);
    e[2] = BYTE(c >> 16);
  }
  PaletteWriteStatus st = kPalWritten;
  FILE *f = _fsopen(fileName, "wb", _SH_DENYWR);
  if (!f) {
    st = kPalOpenFailed;
  } else {
    bool failed = fwrite(buf, 1, bytes, f) != bytes;
    failed = fflush(f) != 0 || failed;
    failed = fclose(f) != 0 || failed;
    if (failed) {
      DeleteFileA(fileName);
      st = kPalWriteFailed;
    }
  }
  delete[] buf;
  return st;
}
