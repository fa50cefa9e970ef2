// Run-time classes, the class registry, the live-object registry and CObject.
#include <afx.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

struct ClassRegistry {
  std::mutex lock;
  std::vector<CRuntimeClass *> classes;  // in registration order
};

// Never destroyed: modules may unregister while the process ends.
ClassRegistry &classRegistry() {
  static ClassRegistry *r = new ClassRegistry;
  return *r;
}

struct LiveObjects {
  std::mutex lock;
  std::unordered_set<const void *> objects;
};

LiveObjects &liveObjects() {
  static LiveObjects *r = new LiveObjects;
  return *r;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _afxInit_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass *cls) : m_pClass(cls) {
  ClassRegistry &r = classRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.classes.push_back(cls);
}

AFX_CLASSINIT::~AFX_CLASSINIT() {
  ClassRegistry &r = classRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  for (auto it = r.classes.begin(); it != r.classes.end(); ++it)
    if (*it == m_pClass) {
      r.classes.erase(it);
      break;
    }
}

CObject *CRuntimeClass::CreateObject() {
  if (!m_pfnCreateObject) return nullptr;
  return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass *base) const {
  if (!base) return FALSE;
  for (const CRuntimeClass *c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass *CRuntimeClass::FromName(LPCSTR className) {
  if (!className) return nullptr;
  ClassRegistry &r = classRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  // The latest registration of a name wins.
  for (auto it = r.classes.rbegin(); it != r.classes.rend(); ++it)
    if (std::strcmp((*it)->m_lpszClassName, className) == 0) return *it;
  return nullptr;
}

CObject *CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass *c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

BOOL AFXAPI AfxIsValidAddress(const void *p, UINT_PTR, BOOL) { return p != nullptr; }
BOOL AFXAPI AfxIsValidString(LPCSTR s, int) { return s != nullptr; }

BOOL AFXAPI AfxIsLiveObject(const void *p) {
  if (!p) return FALSE;
  LiveObjects &r = liveObjects();
  std::lock_guard<std::mutex> g(r.lock);
  return r.objects.count(p) != 0;
}

size_t AFXAPI AfxLiveObjectCount() {
  LiveObjects &r = liveObjects();
  std::lock_guard<std::mutex> g(r.lock);
  return r.objects.size();
}

void AFXAPI AfxAssertValidObject(const CObject *p, LPCSTR file, int line) {
  if (!p || !AfxIsLiveObject(p)) {
    AfxAssertFailedLine(file, line);
    return;
  }
  p->AssertValid();
}

void AFX_CDECL AfxTrace(LPCSTR format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  OutputDebugStringA(buf);
}

BOOL AFXAPI AfxAssertFailedLine(LPCSTR file, int line) {
  std::fprintf(stderr, "Assertion failed: %s(%d)\n", file ? file : "?", line);
  return FALSE;
}

CObject::CObject() {
  LiveObjects &r = liveObjects();
  std::lock_guard<std::mutex> g(r.lock);
  r.objects.insert(this);
}

CObject::~CObject() {
  LiveObjects &r = liveObjects();
  std::lock_guard<std::mutex> g(r.lock);
  r.objects.erase(this);
}

CRuntimeClass *CObject::GetRuntimeClass() const { return &classCObject; }
void CObject::Serialize(CArchive &) {}
void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext &dc) const {
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void *>(this) << "\n";
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CDumpContext afxDump;

CDumpContext &CDumpContext::operator<<(LPCSTR s) {
  if (s) OutputDebugStringA(s);
  return *this;
}
CDumpContext &CDumpContext::operator<<(const CString &s) { return *this << static_cast<LPCSTR>(s); }
CDumpContext &CDumpContext::operator<<(const void *p) {
  char b[32];
  std::snprintf(b, sizeof b, "$%p", p);
  return *this << b;
}
CDumpContext &CDumpContext::operator<<(const CObject *p) {
  if (!p) return *this << "NULL";
  p->Dump(*this);
  return *this;
}
CDumpContext &CDumpContext::operator<<(int n) {
  char b[32];
  std::snprintf(b, sizeof b, "%d", n);
  return *this << b;
}
CDumpContext &CDumpContext::operator<<(UINT n) {
  char b[32];
  std::snprintf(b, sizeof b, "%u", n);
  return *this << b;
}
CDumpContext &CDumpContext::operator<<(long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%ld", n);
  return *this << b;
}
CDumpContext &CDumpContext::operator<<(unsigned long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%lu", n);
  return *this << b;
}
CDumpContext &CDumpContext::operator<<(double d) {
  char b[64];
  std::snprintf(b, sizeof b, "%f", d);
  return *this << b;
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
// CCmdTarget's constructor and destructor: src/ole/cmdtarget.cpp (automation).
