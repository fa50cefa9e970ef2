// Windows 95 collectors: ToolHelp32 bound by name from "KERNEL32.DLL", the
// dynamic statistics of HKEY_DYN_DATA, the registry, and CPU use from the
// machine's idle time.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "pcos.h"

// ---- process and module readers

HANDLE (*CPcOS95ProcessBase::m_pCreateToolhelp32Snapshot)(DWORD, DWORD) = nullptr;
BOOL (*CPcOS95ProcessBase::m_pModule32First)(HANDLE, LPMODULEENTRY32) = nullptr;
BOOL (*CPcOS95ProcessBase::m_pModule32Next)(HANDLE, LPMODULEENTRY32) = nullptr;
BOOL (*CPcOS95ProcessBase::m_pProcess32First)(HANDLE, LPPROCESSENTRY32) = nullptr;
BOOL (*CPcOS95ProcessBase::m_pProcess32Next)(HANDLE, LPPROCESSENTRY32) = nullptr;
BOOL (*CPcOS95ProcessBase::m_pThread32First)(HANDLE, LPTHREADENTRY32) = nullptr;
BOOL (*CPcOS95ProcessBase::m_pThread32Next)(HANDLE, LPTHREADENTRY32) = nullptr;
int CPcOS95ProcessBase::m_fInit = 0;

CPcOS95ProcessBase::CPcOS95ProcessBase() {
  m_fFinished = 1;
  CPcCache::enter();
  if (m_fInit++ == 0) {
    HMODULE k = LoadLibraryA("KERNEL32.DLL");
    pcBind(k, "CreateToolhelp32Snapshot", m_pCreateToolhelp32Snapshot);
    pcBind(k, "Module32First", m_pModule32First);
    pcBind(k, "Module32Next", m_pModule32Next);
    pcBind(k, "Process32First", m_pProcess32First);
    pcBind(k, "Process32Next", m_pProcess32Next);
    pcBind(k, "Thread32First", m_pThread32First);
    pcBind(k, "Thread32Next", m_pThread32Next);
  }
  CPcCache::leave();
}

CPcOS95ProcessBase::~CPcOS95ProcessBase() {
  if (m_hSnapshot && m_hSnapshot != INVALID_HANDLE_VALUE) CloseHandle(m_hSnapshot);
}

int CPcOS95ProcessBase::first(DWORD flags, DWORD pid) {
  if (!m_pCreateToolhelp32Snapshot) return 0;
  if (m_hSnapshot && m_hSnapshot != INVALID_HANDLE_VALUE) CloseHandle(m_hSnapshot);
  m_hSnapshot = m_pCreateToolhelp32Snapshot(flags, pid);
  return m_hSnapshot != INVALID_HANDLE_VALUE ? 1 : 0;
}

int CPcOS95Process::first() {
  m_fFinished = !CPcOS95ProcessBase::first(TH32CS_SNAPPROCESS, 0);
  if (!m_fFinished) {
    m_entry.dwSize = sizeof m_entry;
    m_fFinished = !m_pProcess32First || !m_pProcess32First(m_hSnapshot, &m_entry);
  }
  return !m_fFinished;
}

int CPcOS95Process::next() {
  m_fFinished = m_fFinished || !m_pProcess32Next || !m_pProcess32Next(m_hSnapshot, &m_entry);
  return !m_fFinished;
}

void CPcOS95Process::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcProcessData *>(perf);
  if (!rec) return;
  std::string name;
  CPcOS95Module mods(m_entry.th32ProcessID);
  for (int ok = mods.first(); ok; ok = mods.next())
    if (mods.entry().th32ModuleID == m_entry.th32ModuleID) {
      name = mods.entry().szModule;
      break;
    }
  rec->setPath(m_entry.szExeFile);
  rec->setFileName(name.c_str());
  CPcProcessBase::setFileInfo(m_entry.szExeFile, rec);
  rec->pid() = m_entry.th32ProcessID;
  m_ulPid = m_entry.th32ProcessID;
  CPcOSProcessBase::xfer(perf);
}

int CPcOS95Module::first() {
  m_fFinished = !CPcOS95ProcessBase::first(TH32CS_SNAPMODULE, DWORD(m_ulPid));
  if (!m_fFinished) {
    m_entry.dwSize = sizeof m_entry;
    m_fFinished = !m_pModule32First || !m_pModule32First(m_hSnapshot, &m_entry);
  }
  return !m_fFinished;
}

int CPcOS95Module::next() {
  m_fFinished = m_fFinished || !m_pModule32Next || !m_pModule32Next(m_hSnapshot, &m_entry);
  return !m_fFinished;
}

void CPcOS95Module::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcModuleData *>(perf);
  if (!rec) return;
  rec->setPath(m_entry.szExePath);
  rec->setFileName(m_entry.szModule);
  CPcProcessBase::setFileInfo(m_entry.szExePath, rec);
  rec->pid() = m_entry.th32ProcessID;
  rec->mid() = m_entry.th32ModuleID;
}

// ---- idle meter

CPcIdleMeter &CPcIdleMeter::instance() {
  static CPcIdleMeter meter;
  return meter;
}

double CPcIdleMeter::idleCount() {
  FILETIME idle;
  if (!GetSystemTimes(&idle, nullptr, nullptr)) return 0;
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  uint64_t v = (uint64_t(idle.dwHighDateTime) << 32) | idle.dwLowDateTime;
  return double(v) / 10000.0 / double(si.dwNumberOfProcessors ? si.dwNumberOfProcessors : 1);
}

short CPcIdleMeter::sample(ULONG &prevTime, double &prevCount) {
  // The previous use of each caller, for a reading at the same time.
  static std::mutex mu;
  static std::map<const void *, short> last;
  double count = idleCount();
  ULONG now = GetTickCount();
  std::lock_guard<std::mutex> g(mu);
  short use = last[&prevTime];
  if (now != prevTime) {
    double u = 100.0 - ((count - prevCount) / (double(now - prevTime) * 1.0)) * 100.0;
    use = short(u < 0 ? 0 : u > 100 ? 100 : u);
    last[&prevTime] = use;
  }
  prevTime = now;
  prevCount = count;
  return use;
}

// ---- machine status, adapter, trend

ULONG CPcOS95MachineStatus::m_dwPrevTime = 0;
double CPcOS95MachineStatus::m_dPrevCpuCount = 0;

CPcOS95MachineStatus::CPcOS95MachineStatus() {
  CPcCache::enter();
  if (m_dwPrevTime == 0) {
    m_dwPrevTime = GetTickCount();
    m_dPrevCpuCount = CPcIdleMeter::idleCount();
  }
  CPcCache::leave();
}

static DWORD dynValue(HKEY k, const char *name, bool *read) {
  DWORD v = 0, size = sizeof v;
  *read = RegQueryValueExA(k, name, nullptr, nullptr, (BYTE *)&v, &size) == ERROR_SUCCESS && size == 4;
  return *read ? v : 0;
}

// CPU use, sockets and byte counts of the dynamic statistics.
static bool dynFigures(ULONG &prevTime, double &prevCount, short *cpu, ULONG *sockets, double *rcvd, double *sent) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  *cpu = CPcIdleMeter::instance().sample(prevTime, prevCount);
  bool read;
  *sockets = dynValue(k, "Nwlink\\IPX_SocketsOpen", &read);
  *rcvd = 0;
  *sent = 0;
  for (const char *n : {"NWREDIR\\BReadsSec", "SMBRedir\\BReadsSec"}) *rcvd += dynValue(k, n, &read);
  for (const char *n : {"NWREDIR\\BWritesSec", "SMBRedir\\BWritesSec"}) *sent += dynValue(k, n, &read);
  RegCloseKey(k);
  return true;
}

int CPcOS95MachineStatus::first() {
  if (!CPcOSMachineStatus::first()) return 0;
  short cpu = 0;
  if (dynFigures(m_dwPrevTime, m_dPrevCpuCount, &cpu, &m_ulSockets, &m_dBytesRcvd, &m_dBytesSent))
    m_ulCpuUsage = ULONG(cpu);
  m_sDNSEnabled = 0;
  m_sWINSEnabled = 0;
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\MSTCP", 0, KEY_QUERY_VALUE, &k) ==
      ERROR_SUCCESS) {
    char text[64] = {};
    DWORD size = sizeof text - 1;
    if (RegQueryValueExA(k, "EnableDNS", nullptr, nullptr, (BYTE *)text, &size) == ERROR_SUCCESS &&
        strcmp(text, "1") == 0)
      m_sDNSEnabled = 1;
    memset(text, 0, sizeof text);
    size = sizeof text - 1;
    if (RegQueryValueExA(k, "NodeType", nullptr, nullptr, (BYTE *)text, &size) == ERROR_SUCCESS && strcmp(text, "1") != 0)
      m_sWINSEnabled = 1;
    RegCloseKey(k);
  }
  return 1;
}

static bool readText(HKEY k, const char *name, std::string &out) {
  DWORD size = 0;
  if (RegQueryValueExA(k, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || !size) return false;
  std::string buf(size, '\0');
  if (RegQueryValueExA(k, name, nullptr, nullptr, (BYTE *)buf.data(), &size) != ERROR_SUCCESS) return false;
  out = buf.c_str();
  return true;
}

int CPcOS95NetworkAdapter::first() {
  HKEY net = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\Net", 0, KEY_READ, &net) ==
      ERROR_SUCCESS) {
    char name[81];
    for (DWORD i = 0; RegEnumKeyA(net, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
      HKEY k = nullptr;
      if (RegOpenKeyExA(net, name, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) continue;
      // The I/O address only has to exist.
      BYTE io[4];
      DWORD size = sizeof io;
      std::string vxd, desc;
      bool qualifies = RegQueryValueExA(k, "IOAddress", nullptr, nullptr, io, &size) == ERROR_SUCCESS &&
                       readText(k, "DeviceVxDs", vxd) && readText(k, "DriverDesc", desc);
      RegCloseKey(k);
      if (!qualifies) continue;
      setType(desc.c_str());
      setDriver(vxd.c_str());
      char found[MAX_PATH];
      DWORD n = SearchPathA(nullptr, vxd.c_str(), nullptr, sizeof found, found, nullptr);
      if (n && n < sizeof found) {
        ZDFILEINFO fi;
        setFileInfo(found, &fi);
        setDriver(found);
        setVersion(fi.version);
      } else {
        setVersion("");
      }
      break;
    }
    RegCloseKey(net);
  }
  pcTcpipTexts(this, "WSOCK32.DLL");
  return 1;
}

ULONG CPcOS95Trend::m_dwPrevTime = 0, CPcOS95Trend::m_dwPrevBytesRcvd = 0, CPcOS95Trend::m_dwPrevBytesSent = 0;
double CPcOS95Trend::m_dPrevCpuCount = 0;

CPcOS95Trend::CPcOS95Trend() {
  CPcCache::enter();
  if (m_dwPrevTime == 0) {
    m_dwPrevTime = GetTickCount();
    m_dPrevCpuCount = CPcIdleMeter::idleCount();
  }
  CPcCache::leave();
}

int CPcOS95Trend::first() {
  CPcOSTrend::first();
  short cpu = 0;
  ULONG sockets = 0;
  double rcvd = 0, sent = 0;
  if (!dynFigures(m_dwPrevTime, m_dPrevCpuCount, &cpu, &sockets, &rcvd, &sent)) return 1;
  m_sCpuUsage = cpu;
  m_dBytesRcvd = rcvd;
  m_dBytesSent = sent;
  if (m_dBytesRcvd != 0) {
    ULONG total = ULONG(uint32_t(rcvd));
    m_dBytesRcvd = double(ULONG(total - m_dwPrevBytesRcvd));
    m_dwPrevBytesRcvd = total;
  }
  if (m_dBytesSent != 0) {
    ULONG total = ULONG(uint32_t(sent));
    m_dBytesSent = double(ULONG(total - m_dwPrevBytesSent));
    m_dwPrevBytesSent = total;
  }
  return 1;
}
