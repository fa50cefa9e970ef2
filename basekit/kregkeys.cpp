// Alias, aliases, dialog and event-log keys; sealed passwords.
#include "kregkeys.h"

#include <wincrypt.h>

#include <cstring>

#include "eventlog.h"
#include "keyring.h"

IMPLEMENT_DYNAMIC(CKAliasesKey, CRegistryKey)
IMPLEMENT_DYNAMIC(CKReadOnlyAliasesKey, CKAliasesKey)
IMPLEMENT_DYNAMIC(CKWritableAliasesKey, CKAliasesKey)
IMPLEMENT_DYNAMIC(CKAliasKey, CRegistryKey)
IMPLEMENT_DYNAMIC(CKReadOnlyAliasKey, CKAliasKey)
IMPLEMENT_DYNAMIC(CKWritableAliasKey, CKAliasKey)
IMPLEMENT_DYNAMIC(CKDialogKey, CRegistryKey)
IMPLEMENT_DYNAMIC(CKReadOnlyDialogKey, CKDialogKey)
IMPLEMENT_DYNAMIC(CKWritableDialogKey, CKDialogKey)
IMPLEMENT_DYNAMIC(CKEventLogKey, CRegistryKey)
IMPLEMENT_DYNAMIC(CKReadOnlyEventLogKey, CKEventLogKey)
IMPLEMENT_DYNAMIC(CKWritableEventLogKey, CKEventLogKey)

namespace {

const char kPasswordValue[] = "Password";
// A sealed value: this prefix, then base64 of the protected blob.
const char kSealPrefix[] = "KSEAL1:";
constexpr int kSealPrefixLength = int(sizeof kSealPrefix - 1);

// The sealed text of a password; FALSE when it cannot be sealed.
BOOL sealPassword(LPCSTR clear, CString &sealed) {
  DATA_BLOB in{DWORD(strlen(clear)), reinterpret_cast<BYTE *>(const_cast<char *>(clear))}, out{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN,
                        &out))
    return FALSE;
  DWORD chars = 0;
  BOOL ok = CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars);
  if (ok) {
    CString text;
    LPSTR buf = text.GetBuffer(int(chars));
    ok = CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, buf, &chars);
    text.ReleaseBuffer(ok ? int(chars) : 0);
    if (ok) sealed = CString(kSealPrefix) + text;
  }
  memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  return ok;
}

// The clear text of a sealed value; FALSE when it does not open.
BOOL openPassword(const CString &stored, CString &clear) {
  LPCSTR b64 = LPCSTR(stored) + kSealPrefixLength;
  DWORD textLength = DWORD(stored.GetLength() - kSealPrefixLength), size = 0;
  if (textLength == 0 || !CryptStringToBinaryA(b64, textLength, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
    return FALSE;
  std::string blob(size, '\0');
  if (!CryptStringToBinaryA(b64, textLength, CRYPT_STRING_BASE64, reinterpret_cast<BYTE *>(blob.data()), &size,
                            nullptr, nullptr))
    return FALSE;
  DATA_BLOB in{size, reinterpret_cast<BYTE *>(blob.data())}, out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                          CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out))
    return FALSE;
  clear = CString(reinterpret_cast<LPCSTR>(out.pbData), int(out.cbData));
  memset(out.pbData, 0, out.cbData);
  LocalFree(out.pbData);
  return TRUE;
}

void writePassword(CRegistryKey &key, LPCSTR clear) {
  if (!key.IsKey()) {
    key.WriteValue(kPasswordValue, "");  // posts the missing-handle line; stores nothing
    return;
  }
  CString sealed;
  if (!sealPassword(clear ? clear : "", sealed)) {
    CKEventLog::PostEventMessage(EVT_ALERT, nullptr, &key, __FILE__, __LINE__,
                                 "Cannot seal the \"%s\" value, error %lu; nothing was stored.", kPasswordValue,
                                 (unsigned long)GetLastError());
    return;
  }
  key.WriteValue(kPasswordValue, sealed);
}

}  // namespace

// A sealed value opens to its clear text; any other text is an earlier
// installation's clear password, returned as it stands.
CString KReadSealedValue(CRegistryKey &key, LPCSTR lpszValueName, LPCSTR lpszDefault) {
  CString def(lpszDefault ? lpszDefault : "");
  if (!key.IsKey()) return key.GetValue(lpszValueName, lpszDefault);
  CString stored;
  if (!key.QueryText(lpszValueName, stored)) return def;
  if (stored.Left(kSealPrefixLength) != kSealPrefix) return stored;
  CString clear;
  if (openPassword(stored, clear)) return clear;
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, &key, __FILE__, __LINE__,
                               "The sealed \"%s\" value of \"%s\" does not open; the default is used.",
                               lpszValueName, (LPCSTR)key.m_strKey);
  return def;
}

CString KReadPassword(CRegistryKey &key, LPCSTR lpszDefault) { return KReadSealedValue(key, kPasswordValue, lpszDefault); }

////////////////////////////////////////////////////////////////////////////
// CKAliasesKey

CKAliasesKey::CKAliasesKey(HKEY hKeyHive, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                           LPSECURITY_ATTRIBUTES lpSecurityAttributes)
    : CRegistryKey(nullptr, nullptr),
      m_keySoftware(hKeyHive, "Software", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes),
      m_keyMaker(m_keySoftware.GetKey(), "Orvane", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes) {
  InitKey(m_keyMaker.GetKey(), "Aliases", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

CKAliasesKey::~CKAliasesKey() {
  m_keyMaker.CloseKey();
  m_keySoftware.CloseKey();
}

POSITION CKAliasesKey::GetAliasListHeadPosition() {
  m_listAliases.RemoveAll();
  GetSubKeyList(m_listAliases);
  return m_listAliases.GetHeadPosition();
}

CString CKAliasesKey::GetAliasListNext(POSITION &pos) { return m_listAliases.GetNext(pos); }

BOOL CKAliasesKey::IsAlias(LPCSTR lpszAlias) {
  if (!lpszAlias || !*lpszAlias) return FALSE;
  CRegistryKey key(m_hKey, lpszAlias, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  return key.IsKey();
}

void CKAliasesKey::DeleteAlias(LPCSTR lpszAlias) {
  if (!lpszAlias || !*lpszAlias) return;
  CRegistryKey key(m_hKey, lpszAlias, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  if (key.IsKey()) key.DeleteKey();
}

template <class T>
T CKAliasesKey::ReadAlias(LPCSTR lpszAlias, LPCSTR lpszValueName, T def) {
  CRegistryKey key(m_hKey, lpszAlias, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  if (!key.IsKey()) return def;
  return key.GetValue(lpszValueName, def);
}

template <class T>
void CKAliasesKey::WriteAlias(LPCSTR lpszAlias, LPCSTR lpszValueName, T value) {
  CRegistryKey key(m_hKey, lpszAlias, TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  key.WriteValue(lpszValueName, value);
}

CString CKAliasesKey::GetSIDName(LPCSTR lpszAlias, LPCSTR lpszDefault) {
  // Read through the key even when it did not open (and say so).
  CRegistryKey key(m_hKey, lpszAlias, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  return key.GetValue("SID", lpszDefault);
}
void CKAliasesKey::WriteSIDName(LPCSTR lpszAlias, LPCSTR lpszValue) { WriteAlias(lpszAlias, "SID", lpszValue); }
CString CKAliasesKey::GetUserID(LPCSTR lpszAlias, LPCSTR lpszDefault) {
  CRegistryKey key(m_hKey, lpszAlias, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  if (!key.IsKey()) return CString(lpszDefault ? lpszDefault : "");
  return key.GetValue("User ID", lpszDefault);
}
void CKAliasesKey::WriteUserID(LPCSTR lpszAlias, LPCSTR lpszValue) { WriteAlias(lpszAlias, "User ID", lpszValue); }

CString CKAliasesKey::GetPassword(LPCSTR lpszAlias, LPCSTR lpszDefault) {
  CRegistryKey key(m_hKey, lpszAlias, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  if (!key.IsKey()) return CString(lpszDefault ? lpszDefault : "");
  return KReadPassword(key, lpszDefault);
}

void CKAliasesKey::WritePassword(LPCSTR lpszAlias, LPCSTR lpszValue) {
  CRegistryKey key(m_hKey, lpszAlias, TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
  writePassword(key, lpszValue);
}

BOOL CKAliasesKey::GetRefreshOnActivate(LPCSTR a, BOOL d) { return ReadAlias(a, "Refresh On Activate", int(d)); }
void CKAliasesKey::WriteRefreshOnActivate(LPCSTR a, BOOL v) { WriteAlias(a, "Refresh On Activate", int(v)); }
BOOL CKAliasesKey::GetAutoRefresh(LPCSTR a, BOOL d) { return ReadAlias(a, "Auto Refresh", int(d)); }
void CKAliasesKey::WriteAutoRefresh(LPCSTR a, BOOL v) { WriteAlias(a, "Auto Refresh", int(v)); }
BOOL CKAliasesKey::GetDeltaMode(LPCSTR a, BOOL d) { return ReadAlias(a, "Delta Mode", int(d)); }
void CKAliasesKey::WriteDeltaMode(LPCSTR a, BOOL v) { WriteAlias(a, "Delta Mode", int(v)); }
long CKAliasesKey::GetRefreshInterval(LPCSTR a, long d) { return ReadAlias(a, "Refresh Interval", d); }
void CKAliasesKey::WriteRefreshInterval(LPCSTR a, long v) { WriteAlias(a, "Refresh Interval", v); }
int CKAliasesKey::GetRefreshIntervalIndex(LPCSTR a, int d) { return ReadAlias(a, "Refresh Interval Index", d); }
void CKAliasesKey::WriteRefreshIntervalIndex(LPCSTR a, int v) { WriteAlias(a, "Refresh Interval Index", v); }
long CKAliasesKey::GetReplayStepIntervalSeconds(LPCSTR a, long d) { return ReadAlias(a, "Replay Step Interval", d); }
void CKAliasesKey::WriteReplayStepIntervalSeconds(LPCSTR a, long v) { WriteAlias(a, "Replay Step Interval", v); }
long CKAliasesKey::GetReplayRefreshIntervalSeconds(LPCSTR a, long d) {
  return ReadAlias(a, "Replay Refresh Interval", d);
}
void CKAliasesKey::WriteReplayRefreshIntervalSeconds(LPCSTR a, long v) {
  WriteAlias(a, "Replay Refresh Interval", v);
}
int CKAliasesKey::GetReplayDaysBefore(LPCSTR a, int d) { return ReadAlias(a, "Replay Days Before", d); }
void CKAliasesKey::WriteReplayDaysBefore(LPCSTR a, int v) { WriteAlias(a, "Replay Days Before", v); }

CKReadOnlyAliasesKey::CKReadOnlyAliasesKey(HKEY hKeyHive)
    : CKAliasesKey(hKeyHive, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr) {}
CKWritableAliasesKey::CKWritableAliasesKey(HKEY hKeyHive)
    : CKAliasesKey(hKeyHive, TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr) {}

////////////////////////////////////////////////////////////////////////////
// CKAliasKey

CKAliasKey::CKAliasKey(LPCSTR lpszAlias, HKEY hKeyHive, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions,
                       REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes)
    : CRegistryKey(nullptr, nullptr),
      m_keyAliases(hKeyHive, bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes) {
  InitKey(m_keyAliases.GetKey(), lpszAlias, bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

CKAliasKey::~CKAliasKey() { m_keyAliases.CloseKey(); }

CString CKAliasKey::GetPassword(LPCSTR lpszDefault) { return KReadPassword(*this, lpszDefault); }
void CKAliasKey::WritePassword(LPCSTR lpszValue) { writePassword(*this, lpszValue); }

CKReadOnlyAliasKey::CKReadOnlyAliasKey(LPCSTR lpszAlias, HKEY hKeyHive)
    : CKAliasKey(lpszAlias, hKeyHive, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr) {}
CKWritableAliasKey::CKWritableAliasKey(LPCSTR lpszAlias, HKEY hKeyHive)
    : CKAliasKey(lpszAlias, hKeyHive, TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr) {}

////////////////////////////////////////////////////////////////////////////
// CKDialogKey

CKDialogKey::CKDialogKey(LPCSTR lpszDialog, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                         LPSECURITY_ATTRIBUTES lpSecurityAttributes)
    : CRegistryKey(nullptr, nullptr),
      m_keySoftware(HKEY_CURRENT_USER, "Software", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes),
      m_keyMaker(m_keySoftware.GetKey(), "Orvane", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes),
      m_keyApp(m_keyMaker.GetKey(), CKRegistryKeyRing::GetApplicationName(), bCreate, lpszClass, dwOptions,
               samDesired, lpSecurityAttributes),
      m_keyPopupDialogs(m_keyApp.GetKey(), "Popup Dialogs", bCreate, lpszClass, dwOptions, samDesired,
                        lpSecurityAttributes) {
  InitKey(m_keyPopupDialogs.GetKey(), lpszDialog, bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

CKDialogKey::~CKDialogKey() {
  m_keyPopupDialogs.CloseKey();
  m_keyApp.CloseKey();
  m_keyMaker.CloseKey();
  m_keySoftware.CloseKey();
}

CKReadOnlyDialogKey::CKReadOnlyDialogKey(LPCSTR lpszDialog)
    : CKDialogKey(lpszDialog, FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr) {}
CKWritableDialogKey::CKWritableDialogKey(LPCSTR lpszDialog)
    : CKDialogKey(lpszDialog, TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr) {}

////////////////////////////////////////////////////////////////////////////
// CKEventLogKey

CKEventLogKey::CKEventLogKey(LPCSTR lpszSubKey, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                             LPSECURITY_ATTRIBUTES lpSecurityAttributes)
    : CRegistryKey(nullptr, nullptr),
      m_keySoftware(HKEY_LOCAL_MACHINE, "Software", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes),
      m_keyMaker(m_keySoftware.GetKey(), "Orvane", bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes) {
  InitKey(m_keyMaker.GetKey(), lpszSubKey, bCreate, lpszClass, dwOptions, samDesired, lpSecurityAttributes);
}

CKEventLogKey::~CKEventLogKey() {
  m_keyMaker.CloseKey();
  m_keySoftware.CloseKey();
}

CString CKEventLogKey::GetStandardEventLogPath() {
  char module[261] = {0};
  DWORD n = GetModuleFileNameA(nullptr, module, 260);
  CString path(module, int(n > 260 ? 260 : n));
  int slash = path.ReverseFind('\\');
  if (path.GetLength() > 4 && slash >= 0) return path.Left(slash) + "\\EventLog";
  return path;
}

CKReadOnlyEventLogKey::CKReadOnlyEventLogKey()
    : CKEventLogKey("Event Logging", FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr) {}
CKWritableEventLogKey::CKWritableEventLogKey()
    : CKEventLogKey("Event Logging", TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr) {}
