// Application framework, core: objects with run-time classes, the live-object
// registry, exceptions, strings, time, geometry, files and archives, the
// command target base.  Single-byte text throughout.
#pragma once
#include <windows.h>
#include <wingdi.h>
#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <string>

#define AFXAPI
#define AFX_CDECL
#define AFX_DATA
#define AFX_EXT_CLASS
#define AFX_EXT_API
#define AFX_EXT_DATA
#define AFX_CORE_DATA
#define AFX_INLINE inline
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#define DEBUG_NEW new
#define AFX_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

class CObject;
class CArchive;
class CDumpContext;
class CString;
class CDocument;

// Position of an element in a list or map.
struct __POSITION {};
typedef __POSITION *POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

// Diagnostics: assertions check only in _DEBUG builds, traces go to the debug output.
void AFX_CDECL AfxTrace(LPCSTR format, ...) AFX_PRINTF(1, 2);
BOOL AFXAPI AfxAssertFailedLine(LPCSTR file, int line);
#ifdef _DEBUG
#define ASSERT(f) ((void)((f) || AfxAssertFailedLine(__FILE__, __LINE__)))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(p) AfxAssertValidObject((p), __FILE__, __LINE__)
#define TRACE ::AfxTrace
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define TRACE 1 ? (void)0 : ::AfxTrace
#endif
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE0(s) TRACE("%s", s)
#define TRACE1(s, a) TRACE(s, a)
#define TRACE2(s, a, b) TRACE(s, a, b)
#define TRACE3(s, a, b, c) TRACE(s, a, b, c)

// Memory probes read nothing: any non-null pointer is a valid address.
BOOL AFXAPI AfxIsValidAddress(const void *p, UINT_PTR bytes, BOOL readWrite = TRUE);
BOOL AFXAPI AfxIsValidString(LPCSTR s, int length = -1);
// TRUE while p is the address of a constructed, not yet destroyed CObject.
// Answered from the registry of live objects; the memory at p is never read.
BOOL AFXAPI AfxIsLiveObject(const void *p);
// How many objects the registry holds now (tests compare it before and after).
size_t AFXAPI AfxLiveObjectCount();
void AFXAPI AfxAssertValidObject(const CObject *p, LPCSTR file, int line);

////////////////////////////////////////////////////////////////////////////
// Run-time classes

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject *(*m_pfnCreateObject)();
  CRuntimeClass *m_pBaseClass;
  CRuntimeClass *m_pNextClass;  // unused; the class registry keeps its own list

  // A new object of the class; NULL when the class is not creatable.
  CObject *CreateObject();
  BOOL IsDerivedFrom(const CRuntimeClass *base) const;
  // Registered class by name (exact case); NULL when none is loaded.
  static CRuntimeClass *FromName(LPCSTR className);
  static CObject *CreateObject(LPCSTR className);

  void Store(CArchive &ar) const;
  static CRuntimeClass *Load(CArchive &ar, UINT *schema);
};

// Enters a run-time class in the process's class registry for the life of its module.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass *cls);
  ~AFX_CLASSINIT();
  CRuntimeClass *m_pClass;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define VERSIONABLE_SCHEMA (0x80000000u)

// The declaration works in classes that mark their overrides and in classes that do not.
#ifdef __clang__
#define AFX_OVERRIDE_ANY_BEGIN \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Winconsistent-missing-override\"")
#define AFX_OVERRIDE_ANY_END _Pragma("clang diagnostic pop")
#else
#define AFX_OVERRIDE_ANY_BEGIN
#define AFX_OVERRIDE_ANY_END
#endif

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static CRuntimeClass class##class_name;       \
  AFX_OVERRIDE_ANY_BEGIN                        \
  virtual CRuntimeClass *GetRuntimeClass() const; \
  AFX_OVERRIDE_ANY_END

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject *CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive &operator>>(CArchive &ar, class_name *&pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                              \
  CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), wSchema, pfnNew, \
                                                 RUNTIME_CLASS(base_class_name), nullptr};                \
  static AFX_CLASSINIT _afxInit_##class_name(&class_name::class##class_name);                            \
  CRuntimeClass *class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)      \
  CObject *class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                       \
  CObject *class_name::CreateObject() { return new class_name; }                        \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  [[maybe_unused]] CArchive &operator>>(CArchive &ar, class_name *&pOb) {               \
    pOb = (class_name *)ar.ReadObject(RUNTIME_CLASS(class_name));                        \
    return ar;                                                                           \
  }

////////////////////////////////////////////////////////////////////////////
// CObject

class CObject {
 public:
  virtual CRuntimeClass *GetRuntimeClass() const;
  virtual ~CObject();
  virtual void Serialize(CArchive &ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext &dc) const;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass *cls) const;

  static CRuntimeClass classCObject;

 protected:
  CObject();

 private:
  CObject(const CObject &) = delete;
  CObject &operator=(const CObject &) = delete;
};

// Diagnostic output (to the debug output).
class CDumpContext {
 public:
  CDumpContext() = default;
  int GetDepth() const { return m_nDepth; }
  void SetDepth(int depth) { m_nDepth = depth; }
  void Flush() {}
  CDumpContext &operator<<(LPCSTR s);
  CDumpContext &operator<<(const CString &s);
  CDumpContext &operator<<(const void *p);
  CDumpContext &operator<<(const CObject *p);
  CDumpContext &operator<<(const CObject &o) { return *this << &o; }
  CDumpContext &operator<<(int n);
  CDumpContext &operator<<(UINT n);
  CDumpContext &operator<<(long n);
  CDumpContext &operator<<(unsigned long n);
  CDumpContext &operator<<(double d);

 private:
  int m_nDepth = 0;
};
extern CDumpContext afxDump;

////////////////////////////////////////////////////////////////////////////
// Exceptions: thrown and caught as pointers; the catcher deletes them with
// Delete() (the TRY/CATCH macros do that at END_CATCH unless rethrown).

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL autoDelete = TRUE);
  ~CException() override;
  void Delete();
  virtual BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr);

  BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() = default;
  BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) override;
};

class CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException() = default;
  BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) override;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();

// Holds the exception of one CATCH block and deletes it when the block ends,
// unless it was rethrown or already deleted.
struct AFX_EXCEPTION_LINK {
  explicit AFX_EXCEPTION_LINK(CException *e);
  ~AFX_EXCEPTION_LINK();
  void Keep() { m_pException = nullptr; }
  CException *m_pException;
  AFX_EXCEPTION_LINK *m_pLinkPrev;
};

#define TRY try
#define CATCH(class_name, e) \
  catch (class_name * e) {   \
    AFX_EXCEPTION_LINK _afxExceptionLink(e);
#define AND_CATCH(class_name, e) \
  }                              \
  catch (class_name * e) {       \
    AFX_EXCEPTION_LINK _afxExceptionLink(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST() \
  do {               \
    _afxExceptionLink.Keep(); \
    throw;           \
  } while (0)

////////////////////////////////////////////////////////////////////////////
// CString: single-byte text with value semantics.

class CString {
 public:
  CString() = default;
  CString(const CString &s) = default;
  CString(CString &&s) noexcept = default;
  CString(LPCSTR s);  // MAKEINTRESOURCE(id) loads string id
  CString(LPCSTR s, int length);
  CString(const unsigned char *s) : CString(reinterpret_cast<LPCSTR>(s)) {}
  explicit CString(char ch, int repeat = 1);
  ~CString() = default;

  // A BSTR (objbase.h) holding a copy, for automation callers.
  char *AllocSysString() const;
  char *SetSysString(char **bstr) const;
  int GetLength() const { return int(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch);
  operator LPCSTR() const { return m_str.c_str(); }

  CString &operator=(const CString &s) = default;
  CString &operator=(CString &&s) noexcept = default;
  CString &operator=(LPCSTR s);
  CString &operator=(char ch);
  CString &operator+=(const CString &s);
  CString &operator+=(LPCSTR s);
  CString &operator+=(char ch);

  friend CString operator+(const CString &a, const CString &b);
  friend CString operator+(const CString &a, LPCSTR b);
  friend CString operator+(LPCSTR a, const CString &b);
  friend CString operator+(const CString &a, char b);
  friend CString operator+(char a, const CString &b);

  // <0, 0, >0 as strcmp; a NULL text compares as the empty text.
  int Compare(LPCSTR s) const;
  int CompareNoCase(LPCSTR s) const;
  int Collate(LPCSTR s) const;
  int CollateNoCase(LPCSTR s) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(LPCSTR set) const;
  CString SpanExcluding(LPCSTR set) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  void TrimLeft();   // white space
  void TrimRight();

  // Index of the first match at or after start, -1 when none.
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR set) const;

  void AFX_CDECL Format(LPCSTR format, ...) AFX_PRINTF(2, 3);
  void AFX_CDECL Format(UINT formatId, ...);
  void FormatV(LPCSTR format, va_list args);

  // The string of the given id from the module resources (AfxFindResourceHandle);
  // FALSE and an empty string when no module has it.
  BOOL LoadString(UINT id);

  // Direct access: the buffer holds at least minLength characters and a
  // terminating NUL; ReleaseBuffer(-1) takes the length up to the first NUL.
  LPSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);
  LPSTR GetBufferSetLength(int newLength);
  void FreeExtra() { m_str.shrink_to_fit(); }
  LPSTR LockBuffer() { return m_str.data(); }
  void UnlockBuffer() {}

 private:
  std::string m_str;
};

bool operator==(const CString &a, const CString &b);
bool operator==(const CString &a, LPCSTR b);
bool operator==(LPCSTR a, const CString &b);
bool operator!=(const CString &a, const CString &b);
bool operator!=(const CString &a, LPCSTR b);
bool operator!=(LPCSTR a, const CString &b);
bool operator<(const CString &a, const CString &b);
bool operator<(const CString &a, LPCSTR b);
bool operator<(LPCSTR a, const CString &b);
bool operator>(const CString &a, const CString &b);
bool operator>(const CString &a, LPCSTR b);
bool operator>(LPCSTR a, const CString &b);
bool operator<=(const CString &a, const CString &b);
bool operator<=(const CString &a, LPCSTR b);
bool operator<=(LPCSTR a, const CString &b);
bool operator>=(const CString &a, const CString &b);
bool operator>=(const CString &a, LPCSTR b);
bool operator>=(LPCSTR a, const CString &b);

#include "afxrestable.h"

////////////////////////////////////////////////////////////////////////////
// Time: seconds since the epoch, shown in local time.  The current time comes
// from the process clock.

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(time_t span) : m_timeSpan(span) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONG GetDays() const { return LONG(m_timeSpan / (24 * 3600)); }
  LONG GetTotalHours() const { return LONG(m_timeSpan / 3600); }
  int GetHours() const { return int(GetTotalHours() - GetDays() * 24); }
  LONG GetTotalMinutes() const { return LONG(m_timeSpan / 60); }
  int GetMinutes() const { return int(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetTotalSeconds() const { return LONG(m_timeSpan); }
  int GetSeconds() const { return int(GetTotalSeconds() - GetTotalMinutes() * 60); }
  time_t GetTimeSpan() const { return m_timeSpan; }

  CTimeSpan operator-(CTimeSpan s) const { return m_timeSpan - s.m_timeSpan; }
  CTimeSpan operator+(CTimeSpan s) const { return m_timeSpan + s.m_timeSpan; }
  CTimeSpan &operator+=(CTimeSpan s) { m_timeSpan += s.m_timeSpan; return *this; }
  CTimeSpan &operator-=(CTimeSpan s) { m_timeSpan -= s.m_timeSpan; return *this; }
  bool operator==(CTimeSpan s) const { return m_timeSpan == s.m_timeSpan; }
  bool operator!=(CTimeSpan s) const { return m_timeSpan != s.m_timeSpan; }
  bool operator<(CTimeSpan s) const { return m_timeSpan < s.m_timeSpan; }
  bool operator>(CTimeSpan s) const { return m_timeSpan > s.m_timeSpan; }
  bool operator<=(CTimeSpan s) const { return m_timeSpan <= s.m_timeSpan; }
  bool operator>=(CTimeSpan s) const { return m_timeSpan >= s.m_timeSpan; }

  // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCSTR format) const;
  CString Format(UINT formatId) const;

 private:
  time_t m_timeSpan = 0;
};

class CTime {
 public:
  static CTime GetCurrentTime();

  CTime() = default;
  CTime(time_t t) : m_time(t) {}
  // Local time; dst < 0 lets the time zone decide.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  CTime(const SYSTEMTIME &st, int dst = -1);
  CTime(const FILETIME &ft, int dst = -1);

  time_t GetTime() const { return m_time; }
  struct tm *GetLocalTm(struct tm *out = nullptr) const;
  struct tm *GetGmtTm(struct tm *out = nullptr) const;
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  BOOL GetAsSystemTime(SYSTEMTIME &st) const;

  CTimeSpan operator-(CTime t) const { return m_time - t.m_time; }
  CTime operator-(CTimeSpan s) const { return m_time - s.GetTimeSpan(); }
  CTime operator+(CTimeSpan s) const { return m_time + s.GetTimeSpan(); }
  CTime &operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
  CTime &operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
  bool operator==(CTime t) const { return m_time == t.m_time; }
  bool operator!=(CTime t) const { return m_time != t.m_time; }
  bool operator<(CTime t) const { return m_time < t.m_time; }
  bool operator>(CTime t) const { return m_time > t.m_time; }
  bool operator<=(CTime t) const { return m_time <= t.m_time; }
  bool operator>=(CTime t) const { return m_time >= t.m_time; }

  // strftime codes, local time (Format) or UTC (FormatGmt).
  CString Format(LPCSTR format) const;
  CString Format(UINT formatId) const;
  CString FormatGmt(LPCSTR format) const;
  CString FormatGmt(UINT formatId) const;

 private:
  time_t m_time = 0;
};

////////////////////////////////////////////////////////////////////////////
// Geometry

class CSize;
class CRect;

class CPoint : public tagPOINT {
 public:
  CPoint() { x = 0; y = 0; }
  CPoint(int initX, int initY) { x = initX; y = initY; }
  CPoint(POINT p) { x = p.x; y = p.y; }
  CPoint(SIZE s) { x = s.cx; y = s.cy; }
  explicit CPoint(DWORD packed) { x = (short)LOWORD(packed); y = (short)HIWORD(packed); }

  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(POINT p) { Offset(p.x, p.y); }
  void Offset(SIZE s) { Offset(s.cx, s.cy); }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  void operator+=(SIZE s) { Offset(s); }
  void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) { Offset(p); }
  void operator-=(POINT p) { Offset(-p.x, -p.y); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CSize operator-(POINT p) const;
  CRect operator+(const RECT *r) const;
  CRect operator-(const RECT *r) const;
};

class CSize : public tagSIZE {
 public:
  CSize() { cx = 0; cy = 0; }
  CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }
  CSize(POINT p) { cx = p.x; cy = p.y; }
  explicit CSize(DWORD packed) { cx = (short)LOWORD(packed); cy = (short)HIWORD(packed); }

  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx; cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
  CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
};

inline CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }

class CRect : public tagRECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT &r) { CopyRect(&r); }
  CRect(const RECT *r) { CopyRect(r); }
  CRect(POINT topLeft, SIZE size) { left = topLeft.x; top = topLeft.y; right = left + size.cx; bottom = top + size.cy; }
  CRect(POINT topLeft, POINT bottomRight) { left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y; }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint &TopLeft() { return *reinterpret_cast<CPoint *>(&left); }
  CPoint &BottomRight() { return *reinterpret_cast<CPoint *>(&right); }
  const CPoint &TopLeft() const { return *reinterpret_cast<const CPoint *>(&left); }
  const CPoint &BottomRight() const { return *reinterpret_cast<const CPoint *>(&right); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT *r) { left = r->left; top = r->top; right = r->right; bottom = r->bottom; }
  BOOL EqualRect(const RECT *r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

  void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(const RECT *r) { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(const RECT *r) { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void NormalizeRect();

  // The overlap of two rectangles; FALSE and an empty (all zero) rectangle when they do not overlap.
  BOOL IntersectRect(const RECT *a, const RECT *b);
  // The smallest rectangle holding both; empty rectangles do not count.
  BOOL UnionRect(const RECT *a, const RECT *b);

  void operator=(const RECT &r) { CopyRect(&r); }
  bool operator==(const RECT &r) const { return EqualRect(&r); }
  bool operator!=(const RECT &r) const { return !EqualRect(&r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator+=(SIZE s) { OffsetRect(s); }
  void operator+=(const RECT *r) { InflateRect(r); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  void operator-=(const RECT *r) { DeflateRect(r); }
  void operator&=(const RECT &r) { IntersectRect(this, &r); }
  void operator|=(const RECT &r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect operator+(SIZE s) const { CRect r(*this); r.OffsetRect(s); return r; }
  CRect operator-(SIZE s) const { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
  CRect operator+(const RECT *o) const { CRect r(*this); r.InflateRect(o); return r; }
  CRect operator-(const RECT *o) const { CRect r(*this); r.DeflateRect(o); return r; }
  CRect operator&(const RECT &o) const { CRect r; r.IntersectRect(this, &o); return r; }
  CRect operator|(const RECT &o) const { CRect r; r.UnionRect(this, &o); return r; }
};

inline CRect CPoint::operator+(const RECT *r) const { return CRect(r) + *this; }
inline CRect CPoint::operator-(const RECT *r) const { return CRect(r) - *this; }

static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) && sizeof(CRect) == sizeof(RECT));

////////////////////////////////////////////////////////////////////////////
// Files

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr);
  BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) override;

  static int OsErrorToException(LONG osError);
  static int ErrnoToException(int err);
  [[noreturn]] static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
  [[noreturn]] static void ThrowErrno(int err, LPCSTR fileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG osError = -1, LPCSTR fileName = nullptr);

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = (int)0x8000
  };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
  static const HANDLE hFileNull;

  CFile();
  explicit CFile(HANDLE file);
  // Opens or throws CFileException*.
  CFile(LPCSTR fileName, UINT openFlags);
  ~CFile() override;

  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException *error = nullptr);
  virtual UINT Read(void *buf, UINT count);
  virtual void Write(const void *buf, UINT count);
  virtual LONG Seek(LONG offset, UINT from);
  DWORD SeekToEnd();
  void SeekToBegin();
  virtual DWORD GetPosition() const;
  virtual DWORD GetLength() const;
  virtual void SetLength(DWORD newLength);
  virtual void Flush();
  virtual void Close();
  virtual void Abort();

  CString GetFileName() const;   // last component
  CString GetFilePath() const;   // as opened
  CString GetFileTitle() const;  // last component without extension
  void SetFilePath(LPCSTR path) { m_strFileName = path; }

  static void Rename(LPCSTR oldName, LPCSTR newName);
  static void Remove(LPCSTR fileName);

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

////////////////////////////////////////////////////////////////////////////
// Archives

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr);
  BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCSTR fileName = nullptr);

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile *file, UINT mode, int bufSize = 4096, void *buf = nullptr);
  ~CArchive();
  CArchive(const CArchive &) = delete;
  CArchive &operator=(const CArchive &) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile *GetFile() const { return m_pFile; }
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

  // Raw bytes: Read returns how many were available (less at the end of the file).
  UINT Read(void *buf, UINT count);
  void Write(const void *buf, UINT count);
  void Flush();
  void Close();
  void Abort();

  // Objects with their class, each object stored once per archive.
  CObject *ReadObject(const CRuntimeClass *requested);
  void WriteObject(const CObject *obj);

  CArchive &operator<<(BYTE v) { return put(&v, 1); }
  CArchive &operator<<(char v) { return put(&v, 1); }
  CArchive &operator<<(bool v) { BYTE b = v; return put(&b, 1); }
  CArchive &operator<<(WORD v) { return put(&v, 2); }
  CArchive &operator<<(short v) { return put(&v, 2); }
  CArchive &operator<<(LONG v) { return put(&v, 4); }
  CArchive &operator<<(DWORD v) { return put(&v, 4); }
  CArchive &operator<<(LONGLONG v) { return put(&v, 8); }
  CArchive &operator<<(ULONGLONG v) { return put(&v, 8); }
  CArchive &operator<<(float v) { return put(&v, 4); }
  CArchive &operator<<(double v) { return put(&v, 8); }
  CArchive &operator>>(BYTE &v) { return get(&v, 1); }
  CArchive &operator>>(char &v) { return get(&v, 1); }
  CArchive &operator>>(bool &v) { BYTE b; get(&b, 1); v = b != 0; return *this; }
  CArchive &operator>>(WORD &v) { return get(&v, 2); }
  CArchive &operator>>(short &v) { return get(&v, 2); }
  CArchive &operator>>(LONG &v) { return get(&v, 4); }
  CArchive &operator>>(DWORD &v) { return get(&v, 4); }
  CArchive &operator>>(LONGLONG &v) { return get(&v, 8); }
  CArchive &operator>>(ULONGLONG &v) { return get(&v, 8); }
  CArchive &operator>>(float &v) { return get(&v, 4); }
  CArchive &operator>>(double &v) { return get(&v, 8); }

  friend CArchive &operator<<(CArchive &ar, const CString &s);
  friend CArchive &operator>>(CArchive &ar, CString &s);
  friend CArchive &operator<<(CArchive &ar, CTime t);
  friend CArchive &operator>>(CArchive &ar, CTime &t);
  friend CArchive &operator<<(CArchive &ar, CTimeSpan t);
  friend CArchive &operator>>(CArchive &ar, CTimeSpan &t);
  friend CArchive &operator<<(CArchive &ar, const CObject *obj) { ar.WriteObject(obj); return ar; }
  friend CArchive &operator>>(CArchive &ar, CObject *&obj) { obj = ar.ReadObject(nullptr); return ar; }

  CDocument *m_pDocument = nullptr;  // the document being serialised, set by its owner

 private:
  struct Maps;
  CArchive &put(const void *p, UINT n);
  CArchive &get(void *p, UINT n);
  void fill();
  void checkLoading() const;
  void checkStoring() const;

  UINT m_nMode;
  CFile *m_pFile;
  BYTE *m_buf;
  bool m_ownBuf;
  UINT m_bufSize;
  UINT m_pos = 0;    // next byte to read or write
  UINT m_avail = 0;  // bytes held when loading
  bool m_closed = false;
  UINT m_nObjectSchema = UINT(-1);
  Maps *m_maps = nullptr;
};

////////////////////////////////////////////////////////////////////////////
// Command target: the base that carries command routing.

struct AFX_DISPMAP;
struct AFX_INTERFACEMAP;
struct AFX_EVENTSINKMAP;
struct IDispatch;
struct IUnknown;
struct GUID;
class CAfxDispatch;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;

  // Automation (afxdisp.h).  The reference count starts at 1; the release
  // that brings it to 0 calls OnFinalRelease, which deletes the object.
  void EnableAutomation();
  BOOL IsAutomationEnabled() const { return m_pDispatch != nullptr; }
  DWORD ExternalAddRef();
  DWORD ExternalRelease();
  DWORD InternalAddRef();
  DWORD InternalRelease();
  virtual void OnFinalRelease();
  // The object's IDispatch (NULL before EnableAutomation).
  IDispatch *GetIDispatch(BOOL addRef);
  static CCmdTarget *FromIDispatch(IDispatch *dispatch);
  // The interface of that identifier (IUnknown, IDispatch or the interface map's), with a reference.
  LONG ExternalQueryInterface(const GUID *iid, void **object);
  IUnknown *GetInterface(const GUID *iid);
  virtual const AFX_DISPMAP *GetDispatchMap() const;
  virtual const AFX_INTERFACEMAP *GetInterfaceMap() const;
  virtual const AFX_EVENTSINKMAP *GetEventSinkMap() const;

  LONG m_dwRef = 1;

 protected:
  CAfxDispatch *m_pDispatch = nullptr;
};
