// The operating-system readers of Windows NT, Windows 95 and Win32s.
#pragma once
#include <windows.h>
#include <tlhelp32.h>
#include <toolhelp.h>
#include <winperf.h>

#include "pcperf.h"

// Seconds since 1970 of a platform time (0 before 1970).
inline LONG pcUnixTime(const FILETIME &ft) {
  uint64_t v = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return v < 116444736000000000ull ? 0 : LONG((v - 116444736000000000ull) / 10000000);
}
// Seconds since 1970 on the platform's clock.
LONG pcNow();

// Binds an entry point of a loaded module by name (null when absent).
template <class F>
void pcBind(HMODULE h, const char *name, F &slot) {
  slot = h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
}

// ---- Windows NT: the performance data

// Cursors over a data block; an ended cursor reads as an empty object.
class CPcPerfCursor {
 public:
  virtual ~CPcPerfCursor() {}
  virtual const void *current() const = 0;
  int ended() const { return m_fEnd; }
  DWORD index() const { return m_dwIndex; }

 protected:
  const uint8_t *m_pCur = nullptr;
  DWORD m_dwIndex = 0, m_dwCount = 0;
  int m_fEnd = 1;
  static const PERF_OBJECT_TYPE s_empty;
  void settle() { m_fEnd = !m_pCur || m_dwCount == 0 || m_dwIndex >= m_dwCount; }
};

class CPcPerfObjectCursor : public CPcPerfCursor {
 public:
  explicit CPcPerfObjectCursor(const PERF_DATA_BLOCK *block) : m_pBlock(block) { reset(); }
  void reset();
  void advance();
  void findTitle(DWORD title);
  const void *current() const override;
  const PERF_OBJECT_TYPE *object() const { return static_cast<const PERF_OBJECT_TYPE *>(current()); }

 private:
  const PERF_DATA_BLOCK *m_pBlock;
};

class CPcPerfInstanceCursor : public CPcPerfCursor {
 public:
  explicit CPcPerfInstanceCursor(const PERF_OBJECT_TYPE *object) : m_pObject(object) { reset(); }
  void reset();
  void advance();
  DWORD instanceIndex() const { return m_dwIndex; }
  // The name in single bytes (the low byte of each character).
  std::string instanceName() const;
  const void *current() const override;
  const PERF_INSTANCE_DEFINITION *instance() const {
    return m_fEnd ? nullptr : reinterpret_cast<const PERF_INSTANCE_DEFINITION *>(m_pCur);
  }

 private:
  const PERF_OBJECT_TYPE *m_pObject;
};

class CPcPerfCounterCursor : public CPcPerfCursor {
 public:
  explicit CPcPerfCounterCursor(const PERF_OBJECT_TYPE *object) : m_pObject(object) { reset(); }
  void reset();
  void advance();
  void findTitle(DWORD title);
  const void *current() const override;
  // The counter's data for an instance (or the counter block of an object
  // without instances); null when the cursor has ended or p is null.
  const uint8_t *counterValue(const void *p) const;

 private:
  const PERF_OBJECT_TYPE *m_pObject;
};

class CPcOSNt {
 public:
  CPcOSNt();
  virtual ~CPcOSNt();
  int readRegistry(const char *valueName);
  uint8_t *&data() { return m_pData; }
  DWORD &dataSize() { return m_dwSize; }
  static DWORD titleIndex(int slot) { return slot >= 0 && slot < 19 ? m_apx[slot] : 0; }
  static const char *processObj() { return m_szProcessObj; }
  static const char *moduleObj() { return m_szModuleObj; }
  static const char *machineStatusObj() { return m_szMachineStatusObj; }
  static const char *trendObj() { return m_szTrendObj; }
  static int initFailed() { return m_fInitFailed; }

  // A class's shared snapshot (the last block read and its time).
  struct Snapshot {
    uint8_t *data = nullptr;
    DWORD size = 0;
    LONG time = 0;
  };
  // Takes the class's snapshot when it is at most 60 s old, else reads the
  // list anew; returns the finished flag (1 when reading failed).
  int takeSnapshot(Snapshot &shared, const char *list);
  static void dropSnapshot(Snapshot &s);

 protected:
  const PERF_DATA_BLOCK *block() const { return reinterpret_cast<const PERF_DATA_BLOCK *>(m_pData); }
  uint8_t *m_pData = nullptr;
  DWORD m_dwSize = 51200;

 private:
  static void init();
  static int setupTitles(char **text, char ***table, DWORD *last);
  static DWORD titleIdx(char **table, DWORD last, const char *title);
  static int setupIndexes(char **table, DWORD last);
  static int m_fInit, m_fInitFailed;
  static DWORD m_apx[19];
  static char m_szProcessObj[16], m_szModuleObj[48], m_szMachineStatusObj[64], m_szTrendObj[48];
};

// CPU use from the System object's idle counter and its time.
struct CPcNtCpu {
  double prevCounter = 0, prevTime = 0;
  // The use since the previous reading (0 at first); reused tells that the
  // time had not moved (the previous use stands).
  short sample(const CPcPerfObjectCursor &system, short lastUse, bool *reused);
};

class CPcOSNtProcess : public CPcOSProcessBase, public CPcOSNt {
 public:
  CPcOSNtProcess();
  ~CPcOSNtProcess() override;
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
  static Snapshot m_snapshot;

 private:
  CPcPerfObjectCursor *m_pObject = nullptr;
  CPcPerfCounterCursor *m_pPid = nullptr;
  CPcPerfInstanceCursor *m_pInstance = nullptr;
};

class CPcOSNtModule : public CPcOSPerfBase, public CPcOSNt {
 public:
  explicit CPcOSNtModule(ULONG pid);
  ~CPcOSNtModule() override;
  ULONG &pid() { return m_ulPid; }
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
  static Snapshot m_snapshot;

 private:
  ULONG m_ulPid;
  ULONG m_ulModule = 0;
  CPcPerfObjectCursor *m_pProcess = nullptr, *m_pImage = nullptr, *m_pSpace = nullptr;
  CPcPerfCounterCursor *m_pProcessPid = nullptr, *m_pSpacePid = nullptr;
  CPcPerfInstanceCursor *m_pSpaces = nullptr, *m_pImages = nullptr;
};

class CPcOSNtMachineStatus : public CPcOSMachineStatus, public CPcOSNt {
 public:
  CPcOSNtMachineStatus();
  ~CPcOSNtMachineStatus() override;
  int first() override;
  static Snapshot m_snapshot;

 private:
  CPcPerfObjectCursor *m_pObj[5] = {};  // System, Paging File, NWLink IPX, NBT Connection, Netware
};

class CPcOSNtNetworkAdapter : public CPcOSNetworkAdapter, public CPcOSNt {
 public:
  int first() override;
  static CPcNetworkAdapterData *m_pPrev;
};

class CPcOSNtTrend : public CPcOSTrend, public CPcOSNt {
 public:
  int first() override;

 private:
  CPcNtCpu m_cpu;
  double m_dPrevRcvd = 0, m_dPrevSent = 0;
};

// Byte totals of a block: NBT Connection "Total" and Client Service for Netware.
void pcNtByteTotals(const PERF_DATA_BLOCK *block, double *rcvd, double *sent);
// Frees the NT caches (snapshots, adapter, process paths); by the NT cache's shutdown.
void pcNtRelease();

// ---- Windows 95: ToolHelp32, the dynamic statistics, the idle meter

class CPcOS95ProcessBase : public CPcOSProcessBase {
 public:
  CPcOS95ProcessBase();
  ~CPcOS95ProcessBase() override;
  int first(DWORD flags, DWORD pid);
  using CPcOSProcessBase::first;
  static HANDLE(*m_pCreateToolhelp32Snapshot)(DWORD, DWORD);
  static BOOL (*m_pModule32First)(HANDLE, LPMODULEENTRY32);
  static BOOL (*m_pModule32Next)(HANDLE, LPMODULEENTRY32);
  static BOOL (*m_pProcess32First)(HANDLE, LPPROCESSENTRY32);
  static BOOL (*m_pProcess32Next)(HANDLE, LPPROCESSENTRY32);
  static BOOL (*m_pThread32First)(HANDLE, LPTHREADENTRY32);
  static BOOL (*m_pThread32Next)(HANDLE, LPTHREADENTRY32);

 protected:
  HANDLE m_hSnapshot = nullptr;
  static int m_fInit;
};

class CPcOS95Process : public CPcOS95ProcessBase {
 public:
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
  PROCESSENTRY32 &entry() { return m_entry; }

 private:
  PROCESSENTRY32 m_entry{};
};

class CPcOS95Module : public CPcOS95ProcessBase {
 public:
  explicit CPcOS95Module(ULONG pid) : m_ulPid(pid) {}
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
  MODULEENTRY32 &entry() { return m_entry; }

 private:
  ULONG m_ulPid;
  MODULEENTRY32 m_entry{};
};

// CPU use from the machine's idle time.
class CPcIdleMeter {
 public:
  short sample(ULONG &prevTime, double &prevCount);
  void halt() {}
  static CPcIdleMeter &instance();
  // Idle milliseconds of the machine (all processors over their number).
  static double idleCount();
};

class CPcOS95MachineStatus : public CPcOSMachineStatus {
 public:
  CPcOS95MachineStatus();
  int first() override;
  static ULONG m_dwPrevTime;
  static double m_dPrevCpuCount;
};

class CPcOS95NetworkAdapter : public CPcOSNetworkAdapter {
 public:
  int first() override;
};

class CPcOS95Trend : public CPcOSTrend {
 public:
  CPcOS95Trend();
  int first() override;
  static ULONG m_dwPrevTime, m_dwPrevBytesRcvd, m_dwPrevBytesSent;
  static double m_dPrevCpuCount;
};

// The tcpip texts of an adapter record from the sockets library.
void pcTcpipTexts(CPcNetworkAdapterData *rec, const char *library);

// ---- Win32s: TOOLHELP.DLL and SYSTEM.INI

class CPcOS16ProcessBase : public CPcOSProcessBase {
 public:
  CPcOS16ProcessBase();
  static TASKFIRSTPROC m_pTaskFirst;
  static TASKNEXTPROC m_pTaskNext;
  static MODULEFIRSTPROC m_pModuleFirst;
  static MODULENEXTPROC m_pModuleNext;
  static MODULEFINDHANDLEPROC m_pModuleFindHandle;

 protected:
  static int m_fInit;
};

class CPcOS16Process : public CPcOS16ProcessBase {
 public:
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
  TASKENTRY &entry() { return m_entry; }

 private:
  TASKENTRY m_entry{};
};

class CPcOS16Module : public CPcOS16ProcessBase {
 public:
  explicit CPcOS16Module(ULONG pid) : m_ulPid(pid) {}
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
  MODULEENTRY &entry() { return m_entry; }

 private:
  ULONG m_ulPid;
  MODULEENTRY m_entry{};
};

class CPcOS16MachineStatus : public CPcOSMachineStatus {
 public:
  CPcOS16MachineStatus();
  int first() override;
  static FARPROC m_pGlobalFirst, m_pGlobalNext;
  static int m_fInit;
};

class CPcOS16NetworkAdapter : public CPcOSNetworkAdapter {
 public:
  int first() override;
};

class CPcOS16Trend : public CPcOSTrend {
 public:
  int first() override;
  static ULONG m_dwPrevBytesRcvd, m_dwPrevBytesSent;
};
