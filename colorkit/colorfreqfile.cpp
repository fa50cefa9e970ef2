// The colour frequency file reader.
#include "colorfreqfile.h"

#include <share.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CColorFreq, CObject)
IMPLEMENT_DYNAMIC(CColorFreqList, CObList)

void CColorFreqList::DeleteAll() {
  while (!IsEmpty()) delete static_cast<CColorFreq *>(RemoveHead());
}

namespace {

constexpr int kLineBuffer = 512;
const char kBlanks[] = " \t";

// One line of at most 511 characters; FALSE (a missing line) when the stream
// reports end of file or an error after the read.
bool readLine(FILE *f, char *line) {
  if (!fgets(line, kLineBuffer, f)) return false;
  return !feof(f) && !ferror(f);
}

// The n-th blank-separated token of a line (0 first), NULL when there is none.
const char *token(const char *line, int n, size_t &length) {
  const char *p = line;
  for (int i = 0;; ++i) {
    p += strspn(p, kBlanks);
    if (*p == '\0' || *p == '\n') return nullptr;
    length = strcspn(p, " \t\n");
    if (i == n) return p;
    p += length;
  }
}

// The first token as a decimal integer (atoi rules); 0 without a token.
long firstNumber(const char *line) {
  size_t length = 0;
  const char *t = token(line, 0, length);
  return t ? atol(std::string(t, length).c_str()) : 0;
}

}  // namespace

CColorFreqFile::CColorFreqFile() : m_pBuckets(new CColorFreqList[kBuckets]), m_fileNames(10) {}

CColorFreqFile::~CColorFreqFile() {
  m_colors.RemoveAll();
  delete[] m_pBuckets;
  m_fileNames.RemoveAll();
}

int CColorFreqFile::BucketOf(COLORREF color) {
  return int((GetRValue(color) + GetGValue(color) + GetBValue(color)) % kBuckets);
}

void CColorFreqFile::FreeBuckets() {
  m_colors.RemoveAll();
  delete[] m_pBuckets;
  m_pBuckets = new CColorFreqList[kBuckets];
}

BOOL CColorFreqFile::Read(const char *path) {
  m_fileNames.RemoveAll();
  FreeBuckets();
  if (!path) return FALSE;
  FILE *f = _fsopen(path, "r", _SH_DENYNO);
  if (!f) return FALSE;
  char line[kLineBuffer];
  BOOL ok = FALSE;
  do {
    // Header: the number of bitmaps, their names, one ignored line.
    if (!readLine(f, line)) break;
    long names = firstNumber(line);
    if (names == 0) break;
    bool complete = true;
    for (long i = 0; i < names && complete; ++i) {
      if (!(complete = readLine(f, line))) break;
      size_t n = strlen(line);
      if (n && line[n - 1] == '\n') line[--n] = '\0';
      m_fileNames.AddTail(line);
    }
    if (!complete || !readLine(f, line)) break;
    // The colours of the first table.
    if (!readLine(f, line)) break;
    long colors = firstNumber(line);
    if (colors == 0) break;
    if (colors < 0) {
      readLine(f, line);
      ok = TRUE;
      break;
    }
    long i = 0;
    for (; i < colors; ++i) {
      if (!readLine(f, line)) break;
      size_t length = 0;
      const char *t = token(line, 0, length);
      if (!t) break;
      unsigned long value = 0xFFFFFFFFul;
      if (sscanf(std::string(t, length).c_str(), "%lx", &value) != 1) value = 0xFFFFFFFFul;
      COLORREF color = COLORREF(value);
      if (color == 0xFFFFFFFFu || !token(line, 1, length)) break;
      const char *c = token(line, 2, length);
      if (!c) break;
      long count = atol(std::string(c, length).c_str());
      if (count == 0) break;
      auto *entry = new CColorFreq(color, count);
      m_pBuckets[BucketOf(color)].AddTail(entry);
      m_colors.AddTail(entry);
    }
    ok = i == colors;
  } while (false);
  fclose(f);
  return ok;
}
