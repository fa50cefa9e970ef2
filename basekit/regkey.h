// One open registry key below a parent key, with typed values read against
// a default.  Never throws and never shows anything: failures go to the
// event log and reach the caller as defaults, FALSE and GetLastError().
#pragma once
#include <afx.h>
#include <afxcoll.h>
#include <winreg.h>
#include <winuser.h>

class CRegistryKey : public CObject {
  DECLARE_DYNAMIC(CRegistryKey)
 public:
  // Opens lpszKey below hKeyParent with samDesired; when that fails and
  // bCreate is TRUE, creates it.  A NULL parent or empty path opens nothing.
  CRegistryKey(HKEY hKeyParent, LPCSTR lpszKey, BOOL bCreate = FALSE, LPSTR lpszClass = nullptr,
               DWORD dwOptions = REG_OPTION_NON_VOLATILE, REGSAM samDesired = KEY_ALL_ACCESS,
               LPSECURITY_ATTRIBUTES lpSecurityAttributes = nullptr);
  ~CRegistryKey() override;

  operator HKEY() const { return m_hKey; }
  HKEY GetKey() const { return m_hKey; }
  BOOL IsKey() const { return m_hKey != nullptr; }
  long GetLastError() const { return m_lLastError; }

  // Re-target the object (close, replace parent and path, open / create).
  BOOL OpenKey(HKEY hKeyParent, LPCSTR lpszKey, REGSAM samDesired);
  BOOL CreateKey(HKEY hKeyParent, LPCSTR lpszKey, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                 LPSECURITY_ATTRIBUTES lpSecurityAttributes);
  BOOL OpenKey(HKEY hKeyParent, LPCSTR lpszKey, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
               LPSECURITY_ATTRIBUTES lpSecurityAttributes);
  BOOL CloseKey();
  // Deletes the key with all its subkeys, depth first; the object keeps no handle.
  BOOL DeleteKey();
  // Appends the direct subkeys' names; returns how many were appended.
  int GetSubKeyList(CStringList &list);

  int GetValue(LPCSTR lpszValueName, int nDefault);
  UINT GetValue(LPCSTR lpszValueName, UINT nDefault);  // also DWORD
  long GetValue(LPCSTR lpszValueName, long lDefault);
  double GetValue(LPCSTR lpszValueName, double dDefault);
  CString GetValue(LPCSTR lpszValueName, LPCSTR lpszDefault);
  // The structure is changed only by a valid stored placement (never its length).
  WINDOWPLACEMENT &GetValue(LPCSTR lpszValueName, WINDOWPLACEMENT &wp);
  // The default, then as much of the stored text as fits, always terminated;
  // returns nSize, or -1 without a handle or with an empty name.
  int GetValue(LPCSTR lpszValueName, LPCSTR lpszDefault, LPSTR lpszBuffer, int nSize);

  BOOL WriteValue(LPCSTR lpszValueName, int nValue);
  BOOL WriteValue(LPCSTR lpszValueName, UINT nValue);
  BOOL WriteValue(LPCSTR lpszValueName, long lValue);
  BOOL WriteValue(LPCSTR lpszValueName, double dValue);
  BOOL WriteValue(LPCSTR lpszValueName, LPCSTR lpszValue);
  BOOL WriteValue(LPCSTR lpszValueName, WINDOWPLACEMENT &wp);

 protected:
  // What the constructor does, for keys whose parent opens after the base
  // (the chained key classes): takes parent and path, opens or creates.
  void InitKey(HKEY hKeyParent, LPCSTR lpszKey, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
               LPSECURITY_ATTRIBUTES lpSecurityAttributes);
  BOOL OpenKey(REGSAM samDesired);
  BOOL CreateKey(LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
  // The REG_SZ text of a value (one trailing NUL dropped); FALSE for a
  // missing value or one of another type.  The caller checked handle and name.
  BOOL QueryText(LPCSTR lpszValueName, CString &text);
  // Handle and name checks of a read or write: FALSE (with its Alert) when
  // the call must not reach the registry; noHandle is the Alert without a handle.
  BOOL CheckAccess(LPCSTR lpszValueName, BOOL bWrite, const CString &noHandle);
  // A REG_DWORD of exactly 4 bytes, else the default.
  DWORD QueryDword(LPCSTR lpszValueName, DWORD dwDefault);
  BOOL SetDword(LPCSTR lpszValueName, DWORD dwValue);

  friend CString KReadPassword(CRegistryKey &key, LPCSTR lpszDefault);
  // A password value by name: sealed, or clear text of an earlier installation.
  friend CString KReadSealedValue(CRegistryKey &key, LPCSTR lpszValueName, LPCSTR lpszDefault);

  HKEY m_hKey;
  CString m_strKey;
  HKEY m_hKeyParent;
  DWORD m_dwDisposition;
  long m_lLastError;
};
