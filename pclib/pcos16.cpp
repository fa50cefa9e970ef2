// Win32s collectors: "TOOLHELP.DLL", "SYSTEM.INI" and the IPX resident
// program (there is none here); no CPU figure (always 100).
#include <cstring>
#include <string>

#include "pcos.h"

TASKFIRSTPROC CPcOS16ProcessBase::m_pTaskFirst = nullptr;
TASKNEXTPROC CPcOS16ProcessBase::m_pTaskNext = nullptr;
MODULEFIRSTPROC CPcOS16ProcessBase::m_pModuleFirst = nullptr;
MODULENEXTPROC CPcOS16ProcessBase::m_pModuleNext = nullptr;
MODULEFINDHANDLEPROC CPcOS16ProcessBase::m_pModuleFindHandle = nullptr;
int CPcOS16ProcessBase::m_fInit = 0;

CPcOS16ProcessBase::CPcOS16ProcessBase() {
  m_fFinished = 1;
  CPcCache::enter();
  if (m_fInit++ == 0) {
    HMODULE th = CPcOS16Cache::toolHelp();
    pcBind(th, "ModuleFirst", m_pModuleFirst);
    pcBind(th, "ModuleNext", m_pModuleNext);
    pcBind(th, "TaskFirst", m_pTaskFirst);
    pcBind(th, "TaskNext", m_pTaskNext);
    pcBind(th, "ModuleFindHandle", m_pModuleFindHandle);
  }
  CPcCache::leave();
}

int CPcOS16Process::first() {
  memset(&m_entry, 0, sizeof m_entry);
  m_entry.dwSize = sizeof m_entry;
  m_fFinished = !m_pTaskFirst || !m_pTaskFirst(&m_entry);
  return !m_fFinished;
}

int CPcOS16Process::next() {
  m_fFinished = m_fFinished || !m_pTaskNext || !m_pTaskNext(&m_entry);
  return !m_fFinished;
}

void CPcOS16Process::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcProcessData *>(perf);
  if (!rec) return;
  MODULEENTRY me;
  memset(&me, 0, sizeof me);
  me.dwSize = sizeof me;
  if (m_pModuleFindHandle && !m_pModuleFindHandle(&me, m_entry.hModule)) strcpy(me.szExePath, "<error>");
  rec->setPath(me.szExePath);
  rec->setFileName(me.szModule);
  CPcProcessBase::setFileInfo(me.szExePath, rec);
  rec->pid() = m_entry.hTask;
  m_ulPid = m_entry.hTask;
  CPcOSProcessBase::xfer(perf);
}

int CPcOS16Module::first() {
  memset(&m_entry, 0, sizeof m_entry);
  m_entry.dwSize = sizeof m_entry;
  m_fFinished = !m_pModuleFirst || !m_pModuleFirst(&m_entry);
  return !m_fFinished;
}

int CPcOS16Module::next() {
  m_fFinished = m_fFinished || !m_pModuleNext || !m_pModuleNext(&m_entry);
  return !m_fFinished;
}

void CPcOS16Module::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcModuleData *>(perf);
  if (!rec) return;
  rec->setPath(m_entry.szExePath);
  rec->setFileName(m_entry.szModule);
  CPcProcessBase::setFileInfo(m_entry.szExePath, rec);
  rec->pid() = m_ulPid;
  rec->mid() = m_entry.hModule;
}

FARPROC CPcOS16MachineStatus::m_pGlobalFirst = nullptr;
FARPROC CPcOS16MachineStatus::m_pGlobalNext = nullptr;
int CPcOS16MachineStatus::m_fInit = 0;

CPcOS16MachineStatus::CPcOS16MachineStatus() {
  CPcCache::enter();
  if (m_fInit++ == 0) {
    HMODULE th = CPcOS16Cache::toolHelp();
    pcBind(th, "GlobalFirst", m_pGlobalFirst);
    pcBind(th, "GlobalNext", m_pGlobalNext);
  }
  CPcCache::leave();
}

int CPcOS16MachineStatus::first() {
  if (!CPcOSMachineStatus::first()) return 0;
  m_ulCpuUsage = 100;
  m_ulSockets = 0;
  m_dBytesRcvd = 0;
  m_dBytesSent = 0;
  m_ulTotalPhys = 0;
  if (IPXTSR_DATA *ipx = CPcOS16Cache::ipxtsrData()) {
    m_dBytesRcvd = ipx->bytesRcvd;
    m_dBytesSent = ipx->bytesSent;
    m_ulTotalPhys = ipx->memoryKb * 1024;
  }
  if (m_ulTotalPhys == 0) {
    uint8_t regs[50] = {};
    regs[28] = 0x00;
    regs[29] = 0x88;  // AX 0x8800: extended memory size
    if (callRealModeInterrupt(regs, 0x15) && !(regs[32] & 1)) {
      uint16_t ax;
      memcpy(&ax, regs + 28, 2);
      m_ulTotalPhys = ULONG(ax) * 1024;
    }
  }
  m_ulAvailPhys = 0;
  const SWAPFILE_DATA &swap = CPcOS16Cache::swapfileData();
  m_ulTotalPageFile = m_ulAvailPageFile = swap.size;
  m_cPageFileDrive = char(swap.drive);
  m_ucSwapFileType = swap.type;
  setSwapFilePath(swap.path);
  m_sDNSEnabled = swap.domain;
  m_sWINSEnabled = swap.wins;
  // The global heap walk needs "GlobalFirst", which the module does not export.
  ULONG used = 0;
  m_ulMaxPageFile = m_ulTotalPageFile;
  if (used > m_ulTotalPhys) used = m_ulTotalPhys;
  m_ulAvailPhys = m_ulTotalPhys - used;
  if (m_ulTotalPhys) {
    double load = 100.0 - double(m_ulAvailPhys) / double(m_ulTotalPhys) * 100.0;
    m_ulMemoryLoad = ULONG(load < 0 ? 0 : load > 100 ? 100 : load);
  } else {
    m_ulMemoryLoad = 0;
  }
  return 1;
}

int CPcOS16NetworkAdapter::first() {
  char win[MAX_PATH];
  UINT n = GetWindowsDirectoryA(win, sizeof win);
  if (n && n < sizeof win) {
    std::string folder = win;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    char card[81] = {};
    if (GetPrivateProfileStringA("386Enh", "netcard", "", card, sizeof card, (folder + "SYSTEM.INI").c_str())) {
      std::string driver = folder + "System\\" + card;
      ZDFILEINFO fi;
      setFileInfo(driver.c_str(), &fi);
      setType(fi.description);
      setDriver(driver.c_str());
      setVersion(fi.version);
    }
  }
  pcTcpipTexts(this, "WINSOCK.DLL");
  return 1;
}

ULONG CPcOS16Trend::m_dwPrevBytesRcvd = 0, CPcOS16Trend::m_dwPrevBytesSent = 0;

int CPcOS16Trend::first() {
  CPcOSTrend::first();
  m_sCpuUsage = 100;
  m_dBytesRcvd = 0;
  m_dBytesSent = 0;
  if (IPXTSR_DATA *ipx = CPcOS16Cache::ipxtsrData()) {
    m_dBytesRcvd = ipx->bytesRcvd;
    m_dBytesSent = ipx->bytesSent;
  }
  if (m_dBytesRcvd != 0) {
    ULONG count = ULONG(m_dBytesRcvd);
    m_dBytesRcvd = double(ULONG(count - m_dwPrevBytesRcvd));
    m_dwPrevBytesRcvd = count;
  }
  if (m_dBytesSent != 0) {
    ULONG count = ULONG(m_dBytesSent);
    m_dBytesSent = double(ULONG(count - m_dwPrevBytesSent));
    m_dwPrevBytesSent = count;
  }
  return 1;
}

// ---- the readers of each platform

CPcOSPerf *pcNewProcessReader(int os) {
  switch (os) {
    case 3: return new CPcOS16Process;
    case 2: return new CPcOS95Process;
    case 1: return new CPcOSNtProcess;
    default: return nullptr;
  }
}

CPcOSPerf *pcNewModuleReader(int os, ULONG pid) {
  switch (os) {
    case 3: return new CPcOS16Module(pid);
    case 2: return new CPcOS95Module(pid);
    case 1: return new CPcOSNtModule(pid);
    default: return nullptr;
  }
}

CPcOSPerf *pcNewMachineStatusReader(int os) {
  switch (os) {
    case 3: return new CPcOS16MachineStatus;
    case 2: return new CPcOS95MachineStatus;
    case 1: return new CPcOSNtMachineStatus;
    default: return nullptr;
  }
}

CPcOSPerf *pcNewAdapterReader(int os) {
  switch (os) {
    case 3: return new CPcOS16NetworkAdapter;
    case 2: return new CPcOS95NetworkAdapter;
    case 1: return new CPcOSNtNetworkAdapter;
    default: return nullptr;
  }
}

CPcOSPerf *pcNewTrendReader(int os) {
  switch (os) {
    case 3: return new CPcOS16Trend;
    case 2: return new CPcOS95Trend;
    case 1: return new CPcOSNtTrend;
    default: return nullptr;
  }
}
