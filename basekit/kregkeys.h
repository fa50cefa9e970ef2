// Keys of the settings layout besides the key ring: connection profiles
// (aliases), one profile, a pop-up dialog and the event log's settings.
// Each object is the innermost key and holds the keys above it.
#pragma once
#include "regkey.h"

// <hive>\Software\Orvane\Aliases: the list of profiles and their values by name.
class CKAliasesKey : public CRegistryKey {
  DECLARE_DYNAMIC(CKAliasesKey)
 public:
  ~CKAliasesKey() override;

  POSITION GetAliasListHeadPosition();
  CString GetAliasListNext(POSITION &pos);
  BOOL IsAlias(LPCSTR lpszAlias);
  void DeleteAlias(LPCSTR lpszAlias);

  CString GetSIDName(LPCSTR lpszAlias, LPCSTR lpszDefault);
  void WriteSIDName(LPCSTR lpszAlias, LPCSTR lpszValue);
  CString GetUserID(LPCSTR lpszAlias, LPCSTR lpszDefault);
  void WriteUserID(LPCSTR lpszAlias, LPCSTR lpszValue);
  // Stored sealed; a clear text left by an earlier installation reads unchanged.
  CString GetPassword(LPCSTR lpszAlias, LPCSTR lpszDefault);
  void WritePassword(LPCSTR lpszAlias, LPCSTR lpszValue);

  BOOL GetRefreshOnActivate(LPCSTR lpszAlias, BOOL bDefault);
  void WriteRefreshOnActivate(LPCSTR lpszAlias, BOOL bValue);
  BOOL GetAutoRefresh(LPCSTR lpszAlias, BOOL bDefault);
  void WriteAutoRefresh(LPCSTR lpszAlias, BOOL bValue);
  BOOL GetDeltaMode(LPCSTR lpszAlias, BOOL bDefault);
  void WriteDeltaMode(LPCSTR lpszAlias, BOOL bValue);
  long GetRefreshInterval(LPCSTR lpszAlias, long lDefault);
  void WriteRefreshInterval(LPCSTR lpszAlias, long lValue);
  int GetRefreshIntervalIndex(LPCSTR lpszAlias, int nDefault);
  void WriteRefreshIntervalIndex(LPCSTR lpszAlias, int nValue);
  long GetReplayStepIntervalSeconds(LPCSTR lpszAlias, long lDefault);
  void WriteReplayStepIntervalSeconds(LPCSTR lpszAlias, long lValue);
  long GetReplayRefreshIntervalSeconds(LPCSTR lpszAlias, long lDefault);
  void WriteReplayRefreshIntervalSeconds(LPCSTR lpszAlias, long lValue);
  int GetReplayDaysBefore(LPCSTR lpszAlias, int nDefault);
  void WriteReplayDaysBefore(LPCSTR lpszAlias, int nValue);

 protected:
  friend class CKAliasKey;  // holds one on the same hive
  CKAliasesKey(HKEY hKeyHive, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
               LPSECURITY_ATTRIBUTES lpSecurityAttributes);

  template <class T>
  T ReadAlias(LPCSTR lpszAlias, LPCSTR lpszValueName, T def);
  template <class T>
  void WriteAlias(LPCSTR lpszAlias, LPCSTR lpszValueName, T value);

  CStringList m_listAliases;
  CRegistryKey m_keySoftware;
  CRegistryKey m_keyMaker;
};

class CKReadOnlyAliasesKey : public CKAliasesKey {
  DECLARE_DYNAMIC(CKReadOnlyAliasesKey)
 public:
  explicit CKReadOnlyAliasesKey(HKEY hKeyHive);
};

class CKWritableAliasesKey : public CKAliasesKey {
  DECLARE_DYNAMIC(CKWritableAliasesKey)
 public:
  explicit CKWritableAliasesKey(HKEY hKeyHive);
};

// <hive>\Software\Orvane\Aliases\<alias>: one profile's own settings.
class CKAliasKey : public CRegistryKey {
  DECLARE_DYNAMIC(CKAliasKey)
 public:
  ~CKAliasKey() override;

  UINT GetTrendType(UINT nDefault) { return GetValue("Trend Type", nDefault); }
  void WriteTrendType(UINT nValue) { WriteValue("Trend Type", nValue); }
  BOOL GetRefreshOnActivate(BOOL bDefault) { return GetValue("Refresh On Activate", int(bDefault)); }
  void WriteRefreshOnActivate(BOOL bValue) { WriteValue("Refresh On Activate", int(bValue)); }
  BOOL GetAutoRefresh(BOOL bDefault) { return GetValue("Auto Refresh", int(bDefault)); }
  void WriteAutoRefresh(BOOL bValue) { WriteValue("Auto Refresh", int(bValue)); }
  BOOL GetDeltaMode(BOOL bDefault) { return GetValue("Delta Mode", int(bDefault)); }
  void WriteDeltaMode(BOOL bValue) { WriteValue("Delta Mode", int(bValue)); }
  int GetRefreshIntervalIndex(int nDefault) { return GetValue("Refresh Interval Index", nDefault); }
  void WriteRefreshIntervalIndex(int nValue) { WriteValue("Refresh Interval Index", nValue); }
  long GetRefreshInterval(long lDefault) { return GetValue("Refresh Interval", lDefault); }
  void WriteRefreshInterval(long lValue) { WriteValue("Refresh Interval", lValue); }
  long GetReplayStepIntervalSeconds(long lDefault) { return GetValue("Replay Step Interval", lDefault); }
  void WriteReplayStepIntervalSeconds(long lValue) { WriteValue("Replay Step Interval", lValue); }
  long GetReplayRefreshIntervalSeconds(long lDefault) { return GetValue("Replay Refresh Interval", lDefault); }
  void WriteReplayRefreshIntervalSeconds(long lValue) { WriteValue("Replay Refresh Interval", lValue); }
  int GetReplayDaysBefore(int nDefault) { return GetValue("Replay Days Before", nDefault); }
  void WriteReplayDaysBefore(int nValue) { WriteValue("Replay Days Before", nValue); }
  CString GetSIDName(LPCSTR lpszDefault) { return GetValue("SID", lpszDefault); }
  void WriteSIDName(LPCSTR lpszValue) { WriteValue("SID", lpszValue); }
  CString GetUserID(LPCSTR lpszDefault) { return GetValue("User ID", lpszDefault); }
  void WriteUserID(LPCSTR lpszValue) { WriteValue("User ID", lpszValue); }
  CString GetPassword(LPCSTR lpszDefault);
  void WritePassword(LPCSTR lpszValue);

 protected:
  CKAliasKey(LPCSTR lpszAlias, HKEY hKeyHive, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
             LPSECURITY_ATTRIBUTES lpSecurityAttributes);

  CKAliasesKey m_keyAliases;
};

class CKReadOnlyAliasKey : public CKAliasKey {
  DECLARE_DYNAMIC(CKReadOnlyAliasKey)
 public:
  CKReadOnlyAliasKey(LPCSTR lpszAlias, HKEY hKeyHive);
};

class CKWritableAliasKey : public CKAliasKey {
  DECLARE_DYNAMIC(CKWritableAliasKey)
 public:
  CKWritableAliasKey(LPCSTR lpszAlias, HKEY hKeyHive);
};

// HKCU\Software\Orvane\<application>\Popup Dialogs\<dialog>; its users read
// and write values with GetValue and WriteValue.
class CKDialogKey : public CRegistryKey {
  DECLARE_DYNAMIC(CKDialogKey)
 public:
  ~CKDialogKey() override;

 protected:
  CKDialogKey(LPCSTR lpszDialog, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
              LPSECURITY_ATTRIBUTES lpSecurityAttributes);

  CRegistryKey m_keySoftware;
  CRegistryKey m_keyMaker;
  CRegistryKey m_keyApp;
  CRegistryKey m_keyPopupDialogs;
};

class CKReadOnlyDialogKey : public CKDialogKey {
  DECLARE_DYNAMIC(CKReadOnlyDialogKey)
 public:
  explicit CKReadOnlyDialogKey(LPCSTR lpszDialog);
};

class CKWritableDialogKey : public CKDialogKey {
  DECLARE_DYNAMIC(CKWritableDialogKey)
 public:
  explicit CKWritableDialogKey(LPCSTR lpszDialog);
};

// HKLM\Software\Orvane\Event Logging.
class CKEventLogKey : public CRegistryKey {
  DECLARE_DYNAMIC(CKEventLogKey)
 public:
  ~CKEventLogKey() override;

  CString GetEventLogPath(LPCSTR lpszDefault) { return GetValue("Path", lpszDefault); }
  void WriteEventLogPath(LPCSTR lpszValue) { WriteValue("Path", lpszValue); }
  BOOL GetEventLogEnabled(BOOL bDefault) { return GetValue("Enabled", int(bDefault)); }
  void WriteEventLogEnabled(BOOL bValue) { WriteValue("Enabled", int(bValue)); }
  UINT GetEventLogLevel(UINT nDefault) { return GetValue("Level", nDefault); }
  void WriteEventLogLevel(UINT nValue) { WriteValue("Level", nValue); }
  // The running program's folder followed by "\EventLog".
  static CString GetStandardEventLogPath();

 protected:
  CKEventLogKey(LPCSTR lpszSubKey, BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                LPSECURITY_ATTRIBUTES lpSecurityAttributes);

  CRegistryKey m_keySoftware;
  CRegistryKey m_keyMaker;
};

class CKReadOnlyEventLogKey : public CKEventLogKey {
  DECLARE_DYNAMIC(CKReadOnlyEventLogKey)
 public:
  CKReadOnlyEventLogKey();
};

class CKWritableEventLogKey : public CKEventLogKey {
  DECLARE_DYNAMIC(CKWritableEventLogKey)
 public:
  CKWritableEventLogKey();
};
