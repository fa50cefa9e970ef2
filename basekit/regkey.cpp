// One registry key with typed values.
#include "regkey.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eventlog.h"

IMPLEMENT_DYNAMIC(CRegistryKey, CObject)

namespace {

constexpr DWORD kSubKeyNameMax = 256;
const char kPlacementFormat[] = "%u,%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

// "44,0,1,..." into the eleven fields; FALSE unless exactly eleven numbers
// (a single trailing comma allowed) with 44 first.
BOOL parsePlacement(const CString &text, WINDOWPLACEMENT &out) {
  int values[11] = {0};
  LPCSTR p = text;
  LPCSTR end = p + text.GetLength();
  for (int i = 0; i < 11; ++i) {
    if (p >= end) return FALSE;
    LPCSTR comma = static_cast<LPCSTR>(memchr(p, ',', size_t(end - p)));
    LPCSTR stop = comma ? comma : end;
    values[i] = atoi(std::string(p, size_t(stop - p)).c_str());
    p = comma ? comma + 1 : end;
  }
  if (p != end) return FALSE;
  if (values[0] != int(sizeof(WINDOWPLACEMENT))) return FALSE;
  out.length = UINT(values[0]);
  out.flags = UINT(values[1]);
  out.showCmd = UINT(values[2]);
  out.ptMinPosition = {values[3], values[4]};
  out.ptMaxPosition = {values[5], values[6]};
  out.rcNormalPosition = {values[7], values[8], values[9], values[10]};
  return TRUE;
}

}  // namespace

CRegistryKey::CRegistryKey(HKEY hKeyParent, LPCSTR lpszKey, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions,
                           REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
    : m_hKey(nullptr),
      m_strKey(lpszKey ? lpszKey : ""),
      m_hKeyParent(hKeyParent),
      m_dwDisposition(0),
      m_lLastError(-1) {
  InitKey(hKeyParent, lpszKey, bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

void CRegistryKey::InitKey(HKEY hKeyParent, LPCSTR lpszKey, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions,
                           REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  m_hKeyParent = hKeyParent;
  m_strKey = lpszKey ? lpszKey : "";
  if (!m_hKeyParent || m_strKey.IsEmpty()) return;
  if (!OpenKey(samDesired) && bCreate) CreateKey(lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

CRegistryKey::~CRegistryKey() {
  if (m_hKey) CloseKey();
}

BOOL CRegistryKey::OpenKey(REGSAM samDesired) {
  if (m_hKey)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, __FILE__, __LINE__,
                                 "Opening RegKey with NON-NULL m_hKey, possible Resource Leak!");
  HKEY h = nullptr;
  m_lLastError = RegOpenKeyExA(m_hKeyParent, m_strKey, 0, samDesired, &h);
  if (m_lLastError != ERROR_SUCCESS) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "::RegOpenKey ( \"%s\" ) failed, ErrorCode %ld.", (LPCSTR)m_strKey, m_lLastError);
    return FALSE;
  }
  m_hKey = h;
  return TRUE;
}

BOOL CRegistryKey::CreateKey(LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                             LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  if (m_hKey)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, __FILE__, __LINE__,
                                 "Opening RegKey with NON-NULL m_hKey, possible Resource Leak!");
  HKEY h = nullptr;
  DWORD disposition = 0;
  m_lLastError = RegCreateKeyExA(m_hKeyParent, m_strKey, 0, lpszClass, dwOptions, samDesired, lpSecurityAttributes,
                                 &h, &disposition);
  if (m_lLastError != ERROR_SUCCESS) {
    m_hKey = nullptr;
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "::RegCreateKeyEx( Key \"%s\", Class \"%s\" ) failed, ErrorCode %ld.",
                                 (LPCSTR)m_strKey, lpszClass ? lpszClass : "", m_lLastError);
    return FALSE;
  }
  m_hKey = h;
  m_dwDisposition = disposition;
  return TRUE;
}

BOOL CRegistryKey::OpenKey(HKEY hKeyParent, LPCSTR lpszKey, REGSAM samDesired) {
  if (!hKeyParent) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "NULL hKeyParent in CRegistryKey::OpenKey, cannot open subkey \"%s.\"",
                                 lpszKey ? lpszKey : "");
    return FALSE;
  }
  if (!lpszKey || !*lpszKey) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "Invalid lpszKey in CRegistryKey::OpenKey, cannot open subkey.");
    return FALSE;
  }
  CloseKey();
  m_hKeyParent = hKeyParent;
  m_strKey = lpszKey;
  return OpenKey(samDesired);
}

BOOL CRegistryKey::CreateKey(HKEY hKeyParent, LPCSTR lpszKey, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                             LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  if (!hKeyParent) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "NULL hKeyParent in CRegistryKey::CreateKey, cannot create subkey \"%s.\"",
                                 lpszKey ? lpszKey : "");
    return FALSE;
  }
  if (!lpszKey || !*lpszKey) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "Invalid lpszKey in CRegistryKey::CreateKey, cannot create subkey.");
    return FALSE;
  }
  CloseKey();
  m_hKeyParent = hKeyParent;
  m_strKey = lpszKey;
  return CreateKey(lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

BOOL CRegistryKey::OpenKey(HKEY hKeyParent, LPCSTR lpszKey, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                           LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  if (!hKeyParent) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "NULL hKeyParent in CRegistryKey::OpenKey, cannot create subkey \"%s.\"",
                                 lpszKey ? lpszKey : "");
    return FALSE;
  }
  if (!lpszKey || !*lpszKey) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 "Invalid lpszKey in CRegistryKey::OpenKey, cannot create subkey.\n");
    return FALSE;
  }
  CloseKey();
  m_hKeyParent = hKeyParent;
  m_strKey = lpszKey;
  if (OpenKey(samDesired)) return TRUE;
  return CreateKey(lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

BOOL CRegistryKey::CloseKey() {
  if (m_hKey) RegCloseKey(m_hKey);
  m_hKey = nullptr;
  return TRUE;
}

int CRegistryKey::GetSubKeyList(CStringList &list) {
  int added = 0;
  if (!m_hKey) return 0;
  for (DWORD index = 0;; ++index) {
    char name[kSubKeyNameMax];
    DWORD length = kSubKeyNameMax;
    m_lLastError = RegEnumKeyExA(m_hKey, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (m_lLastError != ERROR_SUCCESS) break;
    list.AddTail(CString(name, int(length)));
    ++added;
  }
  return added;
}

BOOL CRegistryKey::DeleteKey() {
  if (!m_hKey) return FALSE;
  CStringList subKeys;
  GetSubKeyList(subKeys);
  while (!subKeys.IsEmpty()) {
    CString name = subKeys.RemoveHead();
    CRegistryKey sub(m_hKey, name, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
    if (!sub.DeleteKey()) return FALSE;
  }
  CloseKey();
  m_lLastError = RegDeleteKeyA(m_hKeyParent, m_strKey);
  return m_lLastError == ERROR_SUCCESS;
}

////////////////////////////////////////////////////////////////////////////
// Reads

BOOL CRegistryKey::CheckAccess(LPCSTR lpszValueName, BOOL bWrite, const CString &noHandle) {
  if (!m_hKey) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__, "%s", (LPCSTR)noHandle);
    return FALSE;
  }
  if (!lpszValueName || !*lpszValueName) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                                 bWrite ? "Invalid lpszValueName in CRegistryKey::WriteValue."
                                        : "Invalid lpszValueName in CRegistryKey::GetValue.");
    return FALSE;
  }
  return TRUE;
}

DWORD CRegistryKey::QueryDword(LPCSTR lpszValueName, DWORD dwDefault) {
  DWORD type = 0, value = 0, size = sizeof value;
  m_lLastError = RegQueryValueExA(m_hKey, lpszValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  if (m_lLastError == ERROR_MORE_DATA) m_lLastError = ERROR_SUCCESS;  // another size: not a DWORD
  else if (m_lLastError == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value) return value;
  return dwDefault;
}

namespace {
CString noHandleRead(LPCSTR name, unsigned long shown) {
  CString s;
  s.Format("Invalid m_hKey in CRegistryKey::GetValue ( %s, %lu ).", name ? name : "", shown);
  return s;
}
CString noHandleWrite(LPCSTR name, unsigned long shown) {
  CString s;
  s.Format("Invalid m_hKey in CRegistryKey::WriteValue ( %s, %lu ).", name ? name : "", shown);
  return s;
}
}  // namespace

int CRegistryKey::GetValue(LPCSTR lpszValueName, int nDefault) {
  if (!CheckAccess(lpszValueName, FALSE, noHandleRead(lpszValueName, (unsigned long)nDefault))) return nDefault;
  return int(QueryDword(lpszValueName, DWORD(nDefault)));
}

UINT CRegistryKey::GetValue(LPCSTR lpszValueName, UINT nDefault) {
  if (!CheckAccess(lpszValueName, FALSE, noHandleRead(lpszValueName, nDefault))) return nDefault;
  return QueryDword(lpszValueName, nDefault);
}

long CRegistryKey::GetValue(LPCSTR lpszValueName, long lDefault) {
  if (!CheckAccess(lpszValueName, FALSE, noHandleRead(lpszValueName, (unsigned long)lDefault))) return lDefault;
  DWORD type = 0, size = 4;
  int32_t value = 0;
  m_lLastError = RegQueryValueExA(m_hKey, lpszValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  if (m_lLastError == ERROR_MORE_DATA) m_lLastError = ERROR_SUCCESS;
  else if (m_lLastError == ERROR_SUCCESS && type == REG_DWORD && size == 4) return long(value);
  return lDefault;
}

double CRegistryKey::GetValue(LPCSTR lpszValueName, double dDefault) {
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::GetValue ( %s, %f ).", lpszValueName ? lpszValueName : "",
                  dDefault);
  if (!CheckAccess(lpszValueName, FALSE, noHandle)) return dDefault;
  DWORD type = 0, size = sizeof(double);
  double value = 0;
  m_lLastError = RegQueryValueExA(m_hKey, lpszValueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  if (m_lLastError == ERROR_MORE_DATA) m_lLastError = ERROR_SUCCESS;
  else if (m_lLastError == ERROR_SUCCESS && type == REG_BINARY && size == sizeof(double)) return value;
  return dDefault;
}

BOOL CRegistryKey::QueryText(LPCSTR lpszValueName, CString &text) {
  DWORD type = 0, size = 0;
  m_lLastError = RegQueryValueExA(m_hKey, lpszValueName, nullptr, &type, nullptr, &size);
  if (m_lLastError != ERROR_SUCCESS || type != REG_SZ) return FALSE;
  // The value may change between the two calls: a larger one reads as missing.
  std::vector<char> buf(size_t(size) + 1, '\0');
  DWORD got = size;
  m_lLastError = RegQueryValueExA(m_hKey, lpszValueName, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()), &got);
  if (m_lLastError != ERROR_SUCCESS || type != REG_SZ || got > size) return FALSE;
  // Other writers end their texts with a NUL that counts in the size.
  if (got > 0 && buf[got - 1] == '\0') --got;
  text = CString(buf.data(), int(got));
  return TRUE;
}

CString CRegistryKey::GetValue(LPCSTR lpszValueName, LPCSTR lpszDefault) {
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::GetValue ( %s, %s ).", lpszValueName ? lpszValueName : "",
                  lpszDefault ? lpszDefault : "");
  CString text;
  if (CheckAccess(lpszValueName, FALSE, noHandle) && QueryText(lpszValueName, text)) return text;
  return CString(lpszDefault ? lpszDefault : "");
}

WINDOWPLACEMENT &CRegistryKey::GetValue(LPCSTR lpszValueName, WINDOWPLACEMENT &wp) {
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::GetValue ( \"%s\", WINDOWPLACEMENT& ).",
                  lpszValueName ? lpszValueName : "");
  CString text;
  if (!CheckAccess(lpszValueName, FALSE, noHandle) || !QueryText(lpszValueName, text) || text.IsEmpty()) return wp;
  WINDOWPLACEMENT parsed{};
  if (parsePlacement(text, parsed)) {
    UINT length = wp.length;
    wp = parsed;
    wp.length = length;
  }
  return wp;
}

int CRegistryKey::GetValue(LPCSTR lpszValueName, LPCSTR lpszDefault, LPSTR lpszBuffer, int nSize) {
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::GetValue ( %s, %s ).", lpszValueName ? lpszValueName : "",
                  lpszDefault ? lpszDefault : "");
  if (!CheckAccess(lpszValueName, FALSE, noHandle)) return -1;
  if (!lpszBuffer || nSize <= 0) return nSize;
  auto place = [&](LPCSTR text, int length) {
    int n = length < nSize - 1 ? length : nSize - 1;
    memcpy(lpszBuffer, text, size_t(n));
    lpszBuffer[n] = '\0';
  };
  LPCSTR def = lpszDefault ? lpszDefault : "";
  place(def, int(strlen(def)));
  CString text;
  if (QueryText(lpszValueName, text)) place(text, text.GetLength());
  return nSize;
}

////////////////////////////////////////////////////////////////////////////
// Writes

BOOL CRegistryKey::SetDword(LPCSTR lpszValueName, DWORD dwValue) {
  m_lLastError = RegSetValueExA(m_hKey, lpszValueName, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dwValue), 4);
  if (m_lLastError == ERROR_SUCCESS) return TRUE;
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                               "::RegSetValueEx( ( \"%s\\%s\", DWORD value %ld) failed, ErrorCode %ld.",
                               (LPCSTR)m_strKey, lpszValueName, long(int32_t(dwValue)), m_lLastError);
  return FALSE;
}

BOOL CRegistryKey::WriteValue(LPCSTR lpszValueName, int nValue) {
  if (!CheckAccess(lpszValueName, TRUE, noHandleWrite(lpszValueName, (unsigned long)nValue))) return FALSE;
  return SetDword(lpszValueName, DWORD(nValue));
}

BOOL CRegistryKey::WriteValue(LPCSTR lpszValueName, UINT nValue) {
  if (!CheckAccess(lpszValueName, TRUE, noHandleWrite(lpszValueName, nValue))) return FALSE;
  return SetDword(lpszValueName, nValue);
}

BOOL CRegistryKey::WriteValue(LPCSTR lpszValueName, long lValue) {
  if (!CheckAccess(lpszValueName, TRUE, noHandleWrite(lpszValueName, (unsigned long)lValue))) return FALSE;
  return SetDword(lpszValueName, DWORD(lValue));
}

BOOL CRegistryKey::WriteValue(LPCSTR lpszValueName, double dValue) {
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::WriteValue ( %s, %f ).", lpszValueName ? lpszValueName : "",
                  dValue);
  if (!CheckAccess(lpszValueName, TRUE, noHandle)) return FALSE;
  m_lLastError = RegSetValueExA(m_hKey, lpszValueName, 0, REG_BINARY, reinterpret_cast<const BYTE *>(&dValue),
                                sizeof dValue);
  if (m_lLastError == ERROR_SUCCESS) return TRUE;
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                               "::RegSetValueEx( ( \"%s\\%s\", binary (double) value %f) failed, ErrorCode %ld.",
                               (LPCSTR)m_strKey, lpszValueName, dValue, m_lLastError);
  return FALSE;
}

BOOL CRegistryKey::WriteValue(LPCSTR lpszValueName, LPCSTR lpszValue) {
  // Neither line shows the text: it may be a password.
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::WriteValue ( %s, LPCSTR ).", lpszValueName ? lpszValueName : "");
  if (!CheckAccess(lpszValueName, TRUE, noHandle)) return FALSE;
  LPCSTR text = lpszValue ? lpszValue : "";
  m_lLastError = RegSetValueExA(m_hKey, lpszValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                                DWORD(strlen(text)));
  if (m_lLastError == ERROR_SUCCESS) return TRUE;
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                               "::RegSetValueEx( ( \"%s\\%s\", SZ value %s ) failed, ErrorCode %ld.",
                               (LPCSTR)m_strKey, lpszValueName, lpszValueName, m_lLastError);
  return FALSE;
}

BOOL CRegistryKey::WriteValue(LPCSTR lpszValueName, WINDOWPLACEMENT &wp) {
  CString noHandle;
  noHandle.Format("Invalid m_hKey in CRegistryKey::WriteValue ( \"%s\", WINDOWPLACEMENT& ).",
                  lpszValueName ? lpszValueName : "");
  if (!CheckAccess(lpszValueName, TRUE, noHandle)) return FALSE;
  CString text;
  text.Format(kPlacementFormat, wp.length, wp.flags, wp.showCmd, int(wp.ptMinPosition.x), int(wp.ptMinPosition.y),
              int(wp.ptMaxPosition.x), int(wp.ptMaxPosition.y), int(wp.rcNormalPosition.left),
              int(wp.rcNormalPosition.top), int(wp.rcNormalPosition.right), int(wp.rcNormalPosition.bottom));
  m_lLastError = RegSetValueExA(m_hKey, lpszValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>((LPCSTR)text),
                                DWORD(text.GetLength()));
  if (m_lLastError == ERROR_SUCCESS) return TRUE;
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, __FILE__, __LINE__,
                               "::RegSetValueEx( ( \"%s\\%s\" ) failed, ErrorCode %ld.", (LPCSTR)m_strKey,
                               lpszValueName, m_lLastError);
  return FALSE;
}
