// The settings key ring: the eight keys under which the window programs keep
// their per-user and per-machine settings, with one accessor per setting.
// Build one on the stack around a group of reads or writes.
#pragma once
#include "regkey.h"

class CKRegistryKeyRing : public CObject {
  DECLARE_DYNAMIC(CKRegistryKeyRing)
 public:
  ~CKRegistryKeyRing() override;

  // The framework application's name; without one, the program's file name
  // without folder and extension.
  static CString GetApplicationName();

  int GetLastAliasUsed(int nDefault) { return m_keyUserApp.GetValue("Last Alias Used", nDefault); }
  void WriteLastAliasUsed(int nValue) { m_keyUserApp.WriteValue("Last Alias Used", nValue); }
  WINDOWPLACEMENT &GetMainFramePlacement(WINDOWPLACEMENT &wp) {
    return m_keyUserApp.GetValue("Window Placement", wp);
  }
  void WriteMainFramePlacement(WINDOWPLACEMENT &wp) { m_keyUserApp.WriteValue("Window Placement", wp); }
  // The default goes to the result first; a text of exactly four numbers replaces it.
  void GetMainFramePos(CRect &rcResult, const CRect &rcDefault);
  void WriteMainFramePos(const CRect &rc);
  UINT GetMainFrameState(UINT nDefault) { return m_keyUserApp.GetValue("Window State", nDefault); }
  void WriteMainFrameState(UINT nValue) { m_keyUserApp.WriteValue("Window State", nValue); }
  UINT GetTrendType(UINT nDefault) { return m_keyUserApp.GetValue("Trend Type", nDefault); }
  void WriteTrendType(UINT nValue) { m_keyUserApp.WriteValue("Trend Type", nValue); }
  UINT GetRefreshInterval(UINT nDefault) { return m_keyUserApp.GetValue("Refresh Interval", nDefault); }
  void WriteRefreshInterval(UINT nValue) { m_keyUserApp.WriteValue("Refresh Interval", nValue); }
  UINT GetRefreshIntervalIndex(UINT nDefault) { return m_keyUserApp.GetValue("Refresh Interval Index", nDefault); }
  void WriteRefreshIntervalIndex(UINT nValue) { m_keyUserApp.WriteValue("Refresh Interval Index", nValue); }
  UINT GetDeltaMode(UINT nDefault) { return m_keyUserApp.GetValue("Delta Mode", nDefault); }
  void WriteDeltaMode(UINT nValue) { m_keyUserApp.WriteValue("Delta Mode", nValue); }
  UINT GetAutoRefresh(UINT nDefault) { return m_keyUserApp.GetValue("Auto Refresh", nDefault); }
  void WriteAutoRefresh(UINT nValue) { m_keyUserApp.WriteValue("Auto Refresh", nValue); }
  UINT GetRefreshOnActivate(UINT nDefault) { return m_keyUserApp.GetValue("Refresh On Activate", nDefault); }
  void WriteRefreshOnActivate(UINT nValue) { m_keyUserApp.WriteValue("Refresh On Activate", nValue); }

  BOOL GetLeanNMean(BOOL bDefault) { return m_keyMachineApp.GetValue("Lean'n'Mean", int(bDefault)); }
  void WriteLeanNMean(BOOL bValue) { m_keyMachineApp.WriteValue("Lean'n'Mean", int(bValue)); }
  BOOL GetLeanNMeanMenu(BOOL bDefault) { return m_keyMachineApp.GetValue("Lean'n'MeanMenu", int(bDefault)); }
  void WriteLeanNMeanMenu(BOOL bValue) { m_keyMachineApp.WriteValue("Lean'n'MeanMenu", int(bValue)); }
  BOOL GetReadOnly(BOOL bDefault) { return m_keyMachineApp.GetValue("Read Only", int(bDefault)); }
  void WriteReadOnly(BOOL bValue) { m_keyMachineApp.WriteValue("Read Only", int(bValue)); }

  const CString GetClientDataPath(LPCSTR lpszDefault) {
    return m_keyMachineMaker.GetValue("Client Data Path", lpszDefault);
  }
  void WriteClientDataPath(LPCSTR lpszValue) { m_keyMachineMaker.WriteValue("Client Data Path", lpszValue); }
  const CString GetSQLScriptPath(LPCSTR lpszDefault) {
    return m_keyMachineMaker.GetValue("SQLSCRIPT_DIR", lpszDefault);
  }
  void WriteSQLScriptPath(LPCSTR lpszValue) { m_keyMachineMaker.WriteValue("SQLSCRIPT_DIR", lpszValue); }

  int GetBufferGets(int nDefault) { return m_keyUserQueryFilters.GetValue("Buffer Gets", nDefault); }
  BOOL WriteBufferGets(int nValue) { return m_keyUserQueryFilters.WriteValue("Buffer Gets", nValue); }
  double GetBufferGetsExec(double dDefault) {
    return m_keyUserQueryFilters.GetValue("Buffer Gets Executed", dDefault);
  }
  BOOL WriteBufferGetsExec(double dValue) {
    return m_keyUserQueryFilters.WriteValue("Buffer Gets Executed", dValue);
  }
  int GetDiskReads(int nDefault) { return m_keyUserQueryFilters.GetValue("Disk Reads", nDefault); }
  BOOL WriteDiskReads(int nValue) { return m_keyUserQueryFilters.WriteValue("Disk Reads", nValue); }
  double GetDiskReadsExec(double dDefault) {
    return m_keyUserQueryFilters.GetValue("Disk Reads Executed", dDefault);
  }
  BOOL WriteDiskReadsExec(double dValue) { return m_keyUserQueryFilters.WriteValue("Disk Reads Executed", dValue); }
  int GetExecutions(int nDefault) { return m_keyUserQueryFilters.GetValue("Executions", nDefault); }
  BOOL WriteExecutions(int nValue) { return m_keyUserQueryFilters.WriteValue("Executions", nValue); }
  double GetMemoryKB(double dDefault) { return m_keyUserQueryFilters.GetValue("Memory KB", dDefault); }
  BOOL WriteMemoryKB(double dValue) { return m_keyUserQueryFilters.WriteValue("Memory KB", dValue); }
  int GetParses(int nDefault) { return m_keyUserQueryFilters.GetValue("Parses", nDefault); }
  BOOL WriteParses(int nValue) { return m_keyUserQueryFilters.WriteValue("Parses", nValue); }
  int GetSorts(int nDefault) { return m_keyUserQueryFilters.GetValue("Sorts", nDefault); }
  BOOL WriteSorts(int nValue) { return m_keyUserQueryFilters.WriteValue("Sorts", nValue); }
  int GetRowsProcessed(int nDefault) { return m_keyUserQueryFilters.GetValue("Rows Processed", nDefault); }
  BOOL WriteRowsProcessed(int nValue) { return m_keyUserQueryFilters.WriteValue("Rows Processed", nValue); }
  int GetUsersOpening(int nDefault) { return m_keyUserQueryFilters.GetValue("Users Opening", nDefault); }
  BOOL WriteUsersOpening(int nValue) { return m_keyUserQueryFilters.WriteValue("Users Opening", nValue); }

 protected:
  CKRegistryKeyRing(BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                    LPSECURITY_ATTRIBUTES lpSecurityAttributes);

  CRegistryKey m_keyUserSoftware;
  CRegistryKey m_keyUserMaker;
  CRegistryKey m_keyUserApp;
  CRegistryKey m_keyUserQueryFilters;
  CRegistryKey m_keyMachineSoftware;
  CRegistryKey m_keyMachineMaker;
  CRegistryKey m_keyMachineApp;
  CRegistryKey m_keyMachineAliases;
};

// Opens existing keys for reading and creates nothing.
class CKReadOnlyKeyRing : public CKRegistryKeyRing {
  DECLARE_DYNAMIC(CKReadOnlyKeyRing)
 public:
  CKReadOnlyKeyRing();
};

// Opens the keys with full access, creating the missing ones.
class CKWritableKeyRing : public CKRegistryKeyRing {
  DECLARE_DYNAMIC(CKWritableKeyRing)
 public:
  CKWritableKeyRing();
};
