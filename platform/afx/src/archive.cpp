// CArchive: buffered binary streams of values and objects over a CFile.
//
// Byte layout (little-endian):
//   BYTE, char, bool 1 byte; WORD, short 2; LONG, DWORD, float 4;
//   LONGLONG, ULONGLONG, double, CTime, CTimeSpan 8.
//   CString: its length as BYTE (< 0xFF), else 0xFF and a WORD (< 0xFFFF),
//   else 0xFF, 0xFFFF and a DWORD; then the characters, no NUL.
//   Object: a WORD tag.  0 is a NULL object.  0xFFFF starts a class not yet
//   seen in this archive: WORD schema, WORD name length, the class name; the
//   object's own data follows.  0x8000 | n is a new object of class number n.
//   1..0x7FFE is object number n, stored earlier.  Classes and objects are
//   numbered together from 1, in the order they first appear.
#include <afx.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

static_assert(std::endian::native == std::endian::little, "archives are written in the host's little-endian order");

namespace {

const WORD kNullTag = 0;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const UINT kMaxIndex = 0x7FFE;
const UINT kMaxClassName = 255;

}  // namespace

struct CArchive::Maps {
  // Storing: number of each object and class written.
  std::unordered_map<const void *, UINT> stored;
  // Loading: entry n is a class or an object.
  struct Entry {
    CRuntimeClass *cls;
    CObject *obj;
  };
  std::vector<Entry> loaded{Entry{nullptr, nullptr}};
  UINT next = 1;
};

CArchive::CArchive(CFile *file, UINT mode, int bufSize, void *buf)
    : m_nMode(mode), m_pFile(file), m_buf(static_cast<BYTE *>(buf)), m_ownBuf(buf == nullptr || bufSize <= 0),
      m_bufSize(bufSize > 0 ? UINT(bufSize) : 4096) {
  if (m_ownBuf) {
    m_buf = new (std::nothrow) BYTE[m_bufSize];
    if (!m_buf) AfxThrowMemoryException();
  }
}

CArchive::~CArchive() {
  if (m_pFile && !m_closed && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException *e) {
      e->Delete();
    }
  }
  if (m_ownBuf) delete[] m_buf;
  delete m_maps;
}

UINT CArchive::GetObjectSchema() {
  UINT s = m_nObjectSchema;
  m_nObjectSchema = UINT(-1);
  return s;
}

void CArchive::checkLoading() const {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile ? (LPCSTR)m_pFile->GetFilePath() : nullptr);
  if (!m_pFile) AfxThrowArchiveException(CArchiveException::generic);
}

void CArchive::checkStoring() const {
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile ? (LPCSTR)m_pFile->GetFilePath() : nullptr);
  if (!m_pFile) AfxThrowArchiveException(CArchiveException::generic);
}

void CArchive::fill() {
  m_pos = 0;
  m_avail = m_pFile->Read(m_buf, m_bufSize);
}

UINT CArchive::Read(void *buf, UINT count) {
  checkLoading();
  BYTE *out = static_cast<BYTE *>(buf);
  UINT done = 0;
  while (done < count) {
    if (m_pos >= m_avail) {
      fill();
      if (m_avail == 0) break;
    }
    UINT n = std::min(count - done, m_avail - m_pos);
    memcpy(out + done, m_buf + m_pos, n);
    m_pos += n;
    done += n;
  }
  return done;
}

void CArchive::Write(const void *buf, UINT count) {
  checkStoring();
  const BYTE *in = static_cast<const BYTE *>(buf);
  while (count > 0) {
    if (m_pos == m_bufSize) Flush();
    UINT n = std::min(count, m_bufSize - m_pos);
    memcpy(m_buf + m_pos, in, n);
    m_pos += n;
    in += n;
    count -= n;
  }
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    if (m_pos > 0) m_pFile->Write(m_buf, m_pos);
    m_pos = 0;
    m_pFile->Flush();
  } else if (m_avail > m_pos) {
    // Give the unread bytes back to the file.
    m_pFile->Seek(-LONG(m_avail - m_pos), CFile::current);
    m_pos = m_avail = 0;
  }
}

void CArchive::Close() {
  if (m_closed) return;
  if (m_pFile && IsStoring()) Flush();
  m_closed = true;
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_closed = true;
  m_pFile = nullptr;
  m_pos = m_avail = 0;
}

CArchive &CArchive::put(const void *p, UINT n) {
  Write(p, n);
  return *this;
}

CArchive &CArchive::get(void *p, UINT n) {
  if (Read(p, n) != n)
    AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile ? (LPCSTR)m_pFile->GetFilePath() : nullptr);
  return *this;
}

void CRuntimeClass::Store(CArchive &ar) const {
  WORD len = WORD(std::strlen(m_lpszClassName));
  ar << WORD(m_wSchema & 0xFFFF) << len;
  ar.Write(m_lpszClassName, len);
}

CRuntimeClass *CRuntimeClass::Load(CArchive &ar, UINT *schema) {
  WORD s, len;
  ar >> s >> len;
  if (schema) *schema = s;
  if (len == 0 || len > kMaxClassName) return nullptr;
  char name[kMaxClassName + 1];
  if (ar.Read(name, len) != len) AfxThrowArchiveException(CArchiveException::endOfFile);
  name[len] = 0;
  return FromName(name);
}

void CArchive::WriteObject(const CObject *obj) {
  checkStoring();
  if (!obj) {
    *this << kNullTag;
    return;
  }
  if (!m_maps) m_maps = new Maps;
  auto known = m_maps->stored.find(obj);
  if (known != m_maps->stored.end()) {
    *this << WORD(known->second);
    return;
  }
  CRuntimeClass *cls = obj->GetRuntimeClass();
  if ((cls->m_wSchema & 0xFFFF) == 0xFFFF) AfxThrowArchiveException(CArchiveException::badClass);
  if (m_maps->next + 2 > kMaxIndex) AfxThrowArchiveException(CArchiveException::badIndex);
  auto c = m_maps->stored.find(cls);
  if (c != m_maps->stored.end()) {
    *this << WORD(kClassTag | c->second);
  } else {
    *this << kNewClassTag;
    cls->Store(*this);
    m_maps->stored[cls] = m_maps->next++;
  }
  m_maps->stored[obj] = m_maps->next++;
  const_cast<CObject *>(obj)->Serialize(*this);
}

CObject *CArchive::ReadObject(const CRuntimeClass *requested) {
  checkLoading();
  if (!m_maps) m_maps = new Maps;
  CString file = m_pFile ? m_pFile->GetFilePath() : CString();
  WORD tag;
  *this >> tag;
  if (tag == kNullTag) return nullptr;
  CRuntimeClass *cls = nullptr;
  UINT schema = UINT(-1);
  if (tag == kNewClassTag) {
    cls = CRuntimeClass::Load(*this, &schema);
    if (!cls) AfxThrowArchiveException(CArchiveException::badClass, file);
    UINT own = cls->m_wSchema & 0xFFFF;
    if (own == 0xFFFF) AfxThrowArchiveException(CArchiveException::badClass, file);
    if (own != schema && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
      AfxThrowArchiveException(CArchiveException::badSchema, file);
    if (m_maps->next > kMaxIndex) AfxThrowArchiveException(CArchiveException::badIndex, file);
    m_maps->loaded.push_back({cls, nullptr});
    m_maps->next++;
  } else if (tag & kClassTag) {
    UINT n = tag & ~kClassTag;
    if (n == 0 || n >= m_maps->loaded.size() || !m_maps->loaded[n].cls)
      AfxThrowArchiveException(CArchiveException::badIndex, file);
    cls = m_maps->loaded[n].cls;
    schema = cls->m_wSchema & 0xFFFF;
  } else {
    if (tag >= m_maps->loaded.size() || !m_maps->loaded[tag].obj)
      AfxThrowArchiveException(CArchiveException::badIndex, file);
    CObject *obj = m_maps->loaded[tag].obj;
    if (requested && !obj->IsKindOf(requested)) AfxThrowArchiveException(CArchiveException::badClass, file);
    return obj;
  }
  if (requested && !cls->IsDerivedFrom(requested)) AfxThrowArchiveException(CArchiveException::badClass, file);
  if (m_maps->next > kMaxIndex) AfxThrowArchiveException(CArchiveException::badIndex, file);
  CObject *obj = cls->CreateObject();
  if (!obj) AfxThrowArchiveException(CArchiveException::badClass, file);
  size_t slot = m_maps->loaded.size();
  m_maps->loaded.push_back({nullptr, obj});
  m_maps->next++;
  UINT keepSchema = m_nObjectSchema;
  m_nObjectSchema = schema;
  try {
    obj->Serialize(*this);
  } catch (...) {
    m_maps->loaded[slot].obj = nullptr;
    delete obj;
    m_nObjectSchema = keepSchema;
    throw;
  }
  m_nObjectSchema = keepSchema;
  return obj;
}

CArchive &operator<<(CArchive &ar, const CString &s) {
  DWORD len = DWORD(s.GetLength());
  if (len < 0xFF) {
    ar << BYTE(len);
  } else if (len < 0xFFFF) {
    ar << BYTE(0xFF) << WORD(len);
  } else {
    ar << BYTE(0xFF) << WORD(0xFFFF) << len;
  }
  ar.Write(static_cast<LPCSTR>(s), len);
  return ar;
}

CArchive &operator>>(CArchive &ar, CString &s) {
  BYTE b;
  ar >> b;
  DWORD len = b;
  if (b == 0xFF) {
    WORD w;
    ar >> w;
    len = w;
    if (w == 0xFFFF) ar >> len;
  }
  // Read in pieces so that a damaged length runs into the end of the data
  // before it can claim memory it does not hold.
  CString out;
  char chunk[4096];
  while (len > 0) {
    UINT n = std::min<DWORD>(len, sizeof chunk);
    if (ar.Read(chunk, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    out += CString(chunk, int(n));
    len -= n;
  }
  s = std::move(out);
  return ar;
}

CArchive &operator<<(CArchive &ar, CTime t) { return ar << LONGLONG(t.GetTime()); }
CArchive &operator>>(CArchive &ar, CTime &t) {
  LONGLONG v;
  ar >> v;
  t = CTime(time_t(v));
  return ar;
}
CArchive &operator<<(CArchive &ar, CTimeSpan t) { return ar << LONGLONG(t.GetTimeSpan()); }
CArchive &operator>>(CArchive &ar, CTimeSpan &t) {
  LONGLONG v;
  ar >> v;
  t = CTimeSpan(time_t(v));
  return ar;
}
