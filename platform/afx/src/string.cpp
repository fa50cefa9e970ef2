// CString.
#include <afx.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

namespace {

LPCSTR orEmpty(LPCSTR s) { return s ? s : ""; }

// Clamps a (first, count) pair to the string, as Mid does.
void clampRange(int length, int &first, int &count) {
  if (first < 0) first = 0;
  if (first > length) first = length;
  if (count < 0) count = 0;
  if (count > length - first) count = length - first;
}

[[noreturn]] void outOfMemory() { AfxThrowMemoryException(); }

}  // namespace

CString::CString(LPCSTR s) {
  if (s && IS_INTRESOURCE(s)) {
    // A string id passed as MAKEINTRESOURCE(id).
    LoadString(UINT(ULONG_PTR(s)));
    return;
  }
  try {
    if (s) m_str = s;
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}

CString::CString(LPCSTR s, int length) {
  if (s && length > 0) m_str.assign(s, strnlen(s, size_t(length)));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(size_t(repeat), ch);
}

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return 0;
  return m_str[size_t(index)];
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) m_str[size_t(index)] = ch;
}

CString &CString::operator=(LPCSTR s) {
  if (s && s >= m_str.data() && s <= m_str.data() + m_str.size())
    m_str = std::string(s);  // a part of this string
  else
    m_str = orEmpty(s);
  return *this;
}

CString &CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString &CString::operator+=(const CString &s) {
  m_str += s.m_str;
  return *this;
}

CString &CString::operator+=(LPCSTR s) {
  m_str += std::string(orEmpty(s));
  return *this;
}

CString &CString::operator+=(char ch) {
  m_str += ch;
  return *this;
}

CString operator+(const CString &a, const CString &b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString &a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCSTR a, const CString &b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString &a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString &b) {
  CString r(a);
  r += b;
  return r;
}

int CString::Compare(LPCSTR s) const { return std::strcmp(m_str.c_str(), orEmpty(s)); }
int CString::CompareNoCase(LPCSTR s) const { return strcasecmp(m_str.c_str(), orEmpty(s)); }
int CString::Collate(LPCSTR s) const { return std::strcoll(m_str.c_str(), orEmpty(s)); }

int CString::CollateNoCase(LPCSTR s) const {
  CString a(*this), b(s);
  a.MakeLower();
  b.MakeLower();
  return a.Collate(b);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  clampRange(GetLength(), first, count);
  return CString(m_str.data() + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count > GetLength()) count = GetLength();
  return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(LPCSTR set) const {
  return Left(int(std::strspn(m_str.c_str(), orEmpty(set))));
}

CString CString::SpanExcluding(LPCSTR set) const {
  return Left(int(std::strcspn(m_str.c_str(), orEmpty(set))));
}

void CString::MakeUpper() {
  for (char &c : m_str) c = char(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
  for (char &c : m_str) c = char(std::tolower(static_cast<unsigned char>(c)));
}

void CString::MakeReverse() { std::reverse(m_str.begin(), m_str.end()); }

void CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && std::isspace(static_cast<unsigned char>(m_str[i]))) ++i;
  m_str.erase(0, i);
}

void CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && std::isspace(static_cast<unsigned char>(m_str[n - 1]))) --n;
  m_str.resize(n);
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  size_t p = m_str.find(ch, size_t(start));
  return p == std::string::npos ? -1 : int(p);
}

int CString::Find(LPCSTR sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  size_t p = m_str.find(sub, size_t(start));
  return p == std::string::npos ? -1 : int(p);
}

int CString::ReverseFind(char ch) const {
  size_t p = m_str.rfind(ch);
  return p == std::string::npos ? -1 : int(p);
}

int CString::FindOneOf(LPCSTR set) const {
  if (!set || !*set) return -1;
  size_t p = m_str.find_first_of(set);
  return p == std::string::npos ? -1 : int(p);
}

void CString::FormatV(LPCSTR format, va_list args) {
  if (!format) {
    Empty();
    return;
  }
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) {
    Empty();
    return;
  }
  if (size_t(n) < sizeof small) {
    m_str.assign(small, size_t(n));
    return;
  }
  std::string out;
  try {
    out.resize(size_t(n));
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  std::vsnprintf(out.data(), size_t(n) + 1, format, args);
  m_str.swap(out);
}

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::Format(UINT formatId, ...) {
  CString format;
  format.LoadString(formatId);
  va_list args;
  va_start(args, formatId);
  FormatV(format, args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_STRING);
  const AFX_RESOURCE *r = module ? AfxFindResource(module, MAKEINTRESOURCE(id), RT_STRING) : nullptr;
  if (!r || !r->pData) {
    Empty();
    return FALSE;
  }
  m_str.assign(static_cast<const char *>(r->pData), r->nSize);
  return TRUE;
}

LPSTR CString::GetBuffer(int minLength) {
  try {
    if (minLength > GetLength()) m_str.resize(size_t(minLength));
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = int(std::strlen(m_str.c_str()));
  if (newLength < GetLength()) m_str.resize(size_t(newLength));
}

LPSTR CString::GetBufferSetLength(int newLength) {
  if (newLength < 0) newLength = 0;
  GetBuffer(newLength);
  m_str.resize(size_t(newLength));
  return m_str.data();
}

bool operator==(const CString &a, const CString &b) { return a.Compare(b) == 0; }
bool operator==(const CString &a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString &b) { return b.Compare(a) == 0; }
bool operator!=(const CString &a, const CString &b) { return a.Compare(b) != 0; }
bool operator!=(const CString &a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString &b) { return b.Compare(a) != 0; }
bool operator<(const CString &a, const CString &b) { return a.Compare(b) < 0; }
bool operator<(const CString &a, LPCSTR b) { return a.Compare(b) < 0; }
bool operator<(LPCSTR a, const CString &b) { return b.Compare(a) > 0; }
bool operator>(const CString &a, const CString &b) { return a.Compare(b) > 0; }
bool operator>(const CString &a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCSTR a, const CString &b) { return b.Compare(a) < 0; }
bool operator<=(const CString &a, const CString &b) { return a.Compare(b) <= 0; }
bool operator<=(const CString &a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCSTR a, const CString &b) { return b.Compare(a) >= 0; }
bool operator>=(const CString &a, const CString &b) { return a.Compare(b) >= 0; }
bool operator>=(const CString &a, LPCSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCSTR a, const CString &b) { return b.Compare(a) <= 0; }
