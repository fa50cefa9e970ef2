// Collector records, the parts every platform shares, and the facades.
#include "pcperf.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "pcos.h"
#include "zdcomms.h"

// Seconds since 1970 on the platform's clock.
LONG pcNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return pcUnixTime(ft);
}

// ---- records

CPcProcessData::CPcProcessData()
    : m_pszPath(nullptr), m_pszFileName(nullptr), m_pszVersion(nullptr), m_lDate(0), m_ulSize(0), m_ulPid(0),
      m_lTimeStarted(0), m_ulPriority(0) {}
CPcProcessData::~CPcProcessData() {
  delete[] m_pszPath;
  delete[] m_pszFileName;
  delete[] m_pszVersion;
}
void CPcProcessData::setPath(const char *s) { assignString(&m_pszPath, s); }
void CPcProcessData::setFileName(const char *s) { assignString(&m_pszFileName, s); }
void CPcProcessData::setVersion(const char *s) { assignString(&m_pszVersion, s); }
void CPcProcessData::copyProcess(const CPcProcessData &o) {
  assignString(&m_pszPath, o.m_pszPath);
  assignString(&m_pszFileName, o.m_pszFileName);
  assignString(&m_pszVersion, o.m_pszVersion);
  m_lDate = o.m_lDate;
  m_ulSize = o.m_ulSize;
  m_ulPid = o.m_ulPid;
  m_lTimeStarted = o.m_lTimeStarted;
  m_ulPriority = o.m_ulPriority;
}

CPcDiskData::CPcDiskData() : m_cId('A'), m_iIsLow(0), m_ulSize(0), m_ulUsed(0), m_pszUserLogin(nullptr), m_pszUncPath(nullptr) {
  assignString(&m_pszUserLogin, "");
  assignString(&m_pszUncPath, "");
}
CPcDiskData::~CPcDiskData() {
  delete[] m_pszUserLogin;
  delete[] m_pszUncPath;
}
void CPcDiskData::setUserLogin(const char *s) { assignString(&m_pszUserLogin, s); }
void CPcDiskData::setUncPath(const char *s) { assignString(&m_pszUncPath, s); }

short CPcMachineInfoData::m_sProcessorMhz = 0;

CPcMachineInfoData::CPcMachineInfoData()
    : m_lOsVersion(0), m_ulMajor(0), m_ulMinor(0), m_ulBuild(0), m_lProcessor(0), m_usLevel(0), m_usRevision(0),
      m_szScratch{}, m_iEnvCount(0), m_ppszEnvParm(nullptr), m_ppszEnvValue(nullptr), m_iHasCdrom(0), m_cCdromID(0),
      m_lTmStarted(0), m_lTmDuration(0) {}

CPcMachineInfoData::~CPcMachineInfoData() {
  for (int i = 0; i < m_iEnvCount; ++i) {
    delete[] m_ppszEnvParm[i];
    delete[] m_ppszEnvValue[i];
  }
  delete[] m_ppszEnvParm;
  delete[] m_ppszEnvValue;
}

static const char *cutInto(const char *text, char *out, unsigned size) {
  if (!out || !size) return out;
  snprintf(out, size, "%s", text);
  return out;
}

const char *CPcMachineInfoData::osVersion(char *out, unsigned size) {
  static const char *const kType[] = {"<unknown>", "Windows/NT", "Windows/95", "Windows"};
  const char *type = m_lOsVersion >= 0 && m_lOsVersion <= 3 ? kType[m_lOsVersion] : kType[0];
  int n = snprintf(m_szScratch, sizeof m_szScratch, "%s %lu.%lu", type, (unsigned long)m_ulMajor, (unsigned long)m_ulMinor);
  if ((m_ulBuild & 0x00FF0000u) || m_ulBuild > 0xFFFFFFu)
    snprintf(m_szScratch + n, sizeof m_szScratch - size_t(n), " (Build %d.%d.%hu)", int(m_ulBuild >> 24),
             int((m_ulBuild >> 16) & 0xFF), (unsigned short)(m_ulBuild & 0xFFFF));
  else if (m_ulBuild & 0xFFFF)
    snprintf(m_szScratch + n, sizeof m_szScratch - size_t(n), " (Build %hu)", (unsigned short)(m_ulBuild & 0xFFFF));
  return cutInto(m_szScratch, out, size);
}

const char *CPcMachineInfoData::processor(char *out, unsigned size) {
  m_szScratch[0] = 0;
  if (m_lProcessor == 0) {
    int n = snprintf(m_szScratch, sizeof m_szScratch, "Intel ");
    const char *chip = m_usLevel == 0 ? "386" : "486";
    if (m_usLevel <= 1) {
      if (m_lOsVersion == 3)
        snprintf(m_szScratch + n, sizeof m_szScratch - size_t(n), "%s", chip);
      else
        snprintf(m_szScratch + n, sizeof m_szScratch - size_t(n), "%s (%c%02d chip)", chip,
                 char('A' + (m_usRevision >> 8)), int(m_usRevision & 0xFF));
    } else if (m_usLevel == 2) {
      snprintf(m_szScratch + n, sizeof m_szScratch - size_t(n), "Pentium Model %d Stepping %d", int(m_usRevision >> 8),
               int(m_usRevision & 0xFF));
    }
  } else if (m_lProcessor == 4) {
    snprintf(m_szScratch, sizeof m_szScratch, "<unknown>");
  }
  return cutInto(m_szScratch, out, size);
}

CPcMachineStatusData::CPcMachineStatusData()
    : m_ulCpuUsage(0), m_ulMemoryLoad(0), m_ulTotalPhys(0), m_ulAvailPhys(0), m_ulTotalPageFile(0),
      m_ulAvailPageFile(0), m_ulMaxPageFile(0), m_ulAvailVirtual(0), m_ulSockets(0), m_dBytesRcvd(0), m_dBytesSent(0),
      m_sDNSEnabled(0), m_sWINSEnabled(0), m_cPageFileDrive(0), m_ucSwapFileType(0), m_pszSwapFilePath(nullptr) {
  assignString(&m_pszSwapFilePath, "");
}
CPcMachineStatusData::~CPcMachineStatusData() { delete[] m_pszSwapFilePath; }
void CPcMachineStatusData::setSwapFilePath(const char *s) { assignString(&m_pszSwapFilePath, s); }
void CPcMachineStatusData::copyStatus(CPcMachineStatusData &o) {
  m_ulCpuUsage = o.m_ulCpuUsage;
  m_ulMemoryLoad = o.m_ulMemoryLoad;
  m_ulTotalPhys = o.m_ulTotalPhys;
  m_ulAvailPhys = o.m_ulAvailPhys;
  m_ulTotalPageFile = o.m_ulTotalPageFile;
  m_ulAvailPageFile = o.m_ulAvailPageFile;
  m_ulMaxPageFile = o.m_ulMaxPageFile;
  m_ulAvailVirtual = o.m_ulAvailVirtual;
  m_ulSockets = o.m_ulSockets;
  m_dBytesRcvd = o.m_dBytesRcvd;
  m_dBytesSent = o.m_dBytesSent;
  m_sDNSEnabled = o.m_sDNSEnabled;
  m_sWINSEnabled = o.m_sWINSEnabled;
  m_cPageFileDrive = o.m_cPageFileDrive;
  m_ucSwapFileType = o.m_ucSwapFileType;
  assignString(&m_pszSwapFilePath, o.m_pszSwapFilePath);
}

CPcNetworkAdapterData::CPcNetworkAdapterData() {
  for (auto &p : m_psz) {
    p = nullptr;
    assignString(&p, "");
  }
}
CPcNetworkAdapterData::~CPcNetworkAdapterData() {
  for (auto *p : m_psz) delete[] p;
}
void CPcNetworkAdapterData::setType(const char *s) { assignString(&m_psz[0], s); }
void CPcNetworkAdapterData::setDriver(const char *s) { assignString(&m_psz[1], s); }
void CPcNetworkAdapterData::setVersion(const char *s) { assignString(&m_psz[2], s); }
void CPcNetworkAdapterData::setTcpipVendor(const char *s) { assignString(&m_psz[3], s); }
void CPcNetworkAdapterData::setTcpipPath(const char *s) { assignString(&m_psz[4], s); }
void CPcNetworkAdapterData::setTcpipVersion(const char *s) { assignString(&m_psz[5], s); }
void CPcNetworkAdapterData::copyAdapter(const CPcNetworkAdapterData &o) {
  for (int i = 0; i < 6; ++i) assignString(&m_psz[i], o.m_psz[i]);
}

// ---- shared parts of the readers

void CPcOSProcessBase::xfer(CPcPerf *perf) {
  m_lTimeStarted = 0;
  m_ulPriority = 0;
  HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, DWORD(m_ulPid));
  if (h) {
    FILETIME created, exited, kernel, user;
    // The true UTC second of the start.
    if (GetProcessTimes(h, &created, &exited, &kernel, &user)) m_lTimeStarted = pcUnixTime(created);
    switch (GetPriorityClass(h)) {
      case NORMAL_PRIORITY_CLASS: m_ulPriority = 3; break;
      case IDLE_PRIORITY_CLASS: m_ulPriority = 2; break;
      case HIGH_PRIORITY_CLASS: m_ulPriority = 1; break;
      case REALTIME_PRIORITY_CLASS: m_ulPriority = 4; break;
      default: m_ulPriority = 0; break;
    }
    CloseHandle(h);
  }
  if (auto *rec = dynamic_cast<CPcProcessData *>(perf)) {
    rec->timeStarted() = m_lTimeStarted;
    rec->priority() = m_ulPriority;
  }
}

int CPcOSDiskBase::first(int kind) {
  m_cLetter = 'C';
  m_fFinished = 0;
  if (diskInfo() == kind) return 1;
  return next(kind);
}

int CPcOSDiskBase::next(int kind) {
  do {
    ++m_cLetter;
    m_fFinished = m_cLetter > 'Z';
    if (!m_fFinished && diskInfo() == kind) return 1;
  } while (!m_fFinished);
  return 0;
}

int CPcOSDiskBase::diskInfo() {
  char root[4] = {m_cLetter, ':', '\\', 0};
  UINT type = GetDriveTypeA(root);
  int kind = type == DRIVE_FIXED ? 1 : type == DRIVE_REMOTE ? 2 : 0;
  if (!kind) return 0;
  DWORD spc = 0, bps = 0, freeC = 0, total = 0;
  if (!GetDiskFreeSpaceA(root, &spc, &bps, &freeC, &total)) return 0;
  // In 64 bits: the product of the 32-bit figures passes 4 GiB.
  uint64_t cluster = uint64_t(spc) * bps;
  uint64_t sizeMb = uint64_t(total) * cluster / (1u << 20), freeMb = uint64_t(freeC) * cluster / (1u << 20);
  m_cId = m_cLetter;
  m_ulSize = ULONG(sizeMb);
  m_ulUsed = ULONG(sizeMb - freeMb);
  m_iIsLow = sizeMb ? (uint64_t(m_ulUsed) * 100 / sizeMb > 80) : 1;
  return sizeMb ? kind : 0;
}

void CPcOSDiskBase::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcDiskData *>(perf);
  if (!rec) return;
  rec->id() = m_cLetter;
  rec->isLow() = m_iIsLow;
  rec->size() = m_ulSize;
  rec->used() = m_ulUsed;
  CPcCache::enter();
  CPcDiskData *slot = CPcCache::driveSlot(m_cLetter);
  if (slot && slot->uncPath() && *slot->uncPath()) {
    setUserLogin(slot->userLogin());
    setUncPath(slot->uncPath());
  } else {
    char local[3] = {m_cLetter, ':', 0};
    char user[256];
    DWORD n = sizeof user;
    setUserLogin(WNetGetUserA(local, user, &n) == NO_ERROR ? user : "<unknown>");
    setUncPath("<unknown>");
    char small[4];
    DWORD len = sizeof small;
    DWORD rc = WNetGetConnectionA(local, small, &len);
    if (rc == NO_ERROR && small[0]) {
      setUncPath(small);
    } else if (rc == ERROR_MORE_DATA && len) {
      char *buf = new char[len];
      if (WNetGetConnectionA(local, buf, &len) == NO_ERROR && buf[0]) setUncPath(buf);
      delete[] buf;
    }
    if (slot) {
      slot->setUserLogin(userLogin());
      slot->setUncPath(uncPath());
    }
  }
  CPcCache::leave();
  rec->setUserLogin(userLogin());
  rec->setUncPath(uncPath());
}

namespace {
// The Windows 95 swap file, looked for once per process.
char g_swapDrive = 0;
char g_swapPath[MAX_PATH] = "";
bool g_swapSearched = false;
}  // namespace

int CPcOSMachineStatus::first() {
  if (m_fFinished) return 0;
  m_fFinished = 0;
  MEMORYSTATUS ms;
  ms.dwLength = sizeof ms;
  GlobalMemoryStatus(&ms);
  m_ulMemoryLoad = ms.dwMemoryLoad;
  m_ulTotalPhys = ULONG(ms.dwTotalPhys);
  m_ulAvailPhys = ULONG(ms.dwAvailPhys);
  m_ulTotalPageFile = ULONG(ms.dwTotalPageFile);
  m_ulAvailPageFile = ULONG(ms.dwAvailPageFile);
  m_ulAvailVirtual = ULONG(ms.dwAvailVirtual);
  m_ulMaxPageFile = m_ulTotalPageFile;
  m_ucSwapFileType = m_ulTotalPageFile ? 3 : 0;

  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_QUERY_VALUE, &k) == ERROR_SUCCESS) {
    RegCloseKey(k);
    CPcCache::enter();
    if (!g_swapSearched && m_ucSwapFileType == 3) {
      g_swapSearched = true;
      char found[MAX_PATH];
      if (SearchPathA(nullptr, "WIN386.SWP", nullptr, sizeof found, found, nullptr) && found[0]) {
        g_swapDrive = found[0];
        snprintf(g_swapPath, sizeof g_swapPath, "%s", found);
      } else {
        CPcDiskLocal disks;
        for (int ok = disks.first(); ok; ok = disks.next()) {
          char candidate[MAX_PATH];
          snprintf(candidate, sizeof candidate, "%c:\\%s", disks.id(), "WIN386.SWP");
          if (GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES) {
            g_swapDrive = disks.id();
            snprintf(g_swapPath, sizeof g_swapPath, "%s", candidate);
            break;
          }
        }
      }
    }
    m_cPageFileDrive = g_swapDrive;
    setSwapFilePath(g_swapPath);
    CPcCache::leave();
    WIN32_FIND_DATAA fd;
    HANDLE f = g_swapPath[0] ? FindFirstFileA(g_swapPath, &fd) : INVALID_HANDLE_VALUE;
    if (f != INVALID_HANDLE_VALUE) {
      FindClose(f);
      ULONG used = m_ulTotalPageFile - m_ulAvailPageFile;
      m_ulTotalPageFile = fd.nFileSizeLow;
      if (used > m_ulTotalPageFile) used = m_ulTotalPageFile;
      m_ulAvailPageFile = m_ulTotalPageFile - used;
    }
  }
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\ControlSet001\\Control\\Session Manager\\Memory Management", 0,
                    KEY_QUERY_VALUE, &k) == ERROR_SUCCESS) {
    m_ucSwapFileType = 0;
    char files[2048];
    DWORD size = sizeof files - 2, type = 0;
    if (RegQueryValueExA(k, "PagingFiles", nullptr, &type, (BYTE *)files, &size) == ERROR_SUCCESS && size && files[0]) {
      files[size] = 0;
      files[size + 1] = 0;
      m_cPageFileDrive = files[0];
      m_ucSwapFileType = 3;
      std::string joined;
      for (const char *p = files; *p && p < files + size; p += strlen(p) + 1) {
        const char *space = strchr(p, ' ');
        if (!joined.empty()) joined += ';';
        joined.append(p, space ? size_t(space - p) : strlen(p));
        int initial, maximum;
        if (space && sscanf(space, "%d %d", &initial, &maximum) == 2) m_ulMaxPageFile = ULONG(maximum);
      }
      setSwapFilePath(joined.c_str());
    }
    RegCloseKey(k);
  }
  return 1;
}

int CPcOSMachineStatus::next() {
  m_fFinished = 1;
  return 0;
}

void CPcOSMachineStatus::xfer(CPcPerf *perf) {
  if (auto *rec = dynamic_cast<CPcMachineStatusData *>(perf)) rec->copyStatus(*this);
}

int CPcOSNetworkAdapter::next() {
  m_fFinished = 1;
  return 0;
}

void CPcOSNetworkAdapter::xfer(CPcPerf *perf) {
  if (auto *rec = dynamic_cast<CPcNetworkAdapterData *>(perf)) rec->copyAdapter(*this);
}

int CPcOSTrend::first() {
  m_lStartTime = m_lEndTime;
  m_lEndTime = pcNow();
  return 1;
}

int CPcOSTrend::next() {
  m_fFinished = 1;
  return 0;
}

void CPcOSTrend::xfer(CPcPerf *perf) {
  auto *rec = dynamic_cast<CPcTrendData *>(perf);
  if (!rec) return;
  rec->startTime() = m_lStartTime;
  rec->endTime() = m_lEndTime;
  rec->cpuUsage() = m_sCpuUsage;
  rec->bytesRcvd() = m_dBytesRcvd;
  rec->bytesSent() = m_dBytesSent;
}

// ---- facades

CPcPerf::CPcPerf() : m_iOsType(currentOsType()), m_pOS(nullptr) {}
CPcPerf::~CPcPerf() { delete m_pOS; }

int CPcPerf::first() {
  if (!m_pOS) return 0;
  int r = m_pOS->first();
  if (r) m_pOS->xfer(this);
  return r;
}

int CPcPerf::next() {
  if (!m_pOS) return 0;
  int r = m_pOS->next();
  if (r) m_pOS->xfer(this);
  return r;
}

int CPcPerf::end() { return m_pOS ? m_pOS->end() : 1; }

void CPcProcessBase::setFileInfo(const char *path, CPcProcessData *data) {
  ZDFILEINFO fi;
  ::setFileInfo(path, &fi);
  data->setVersion(fi.version);
  data->date() = fi.time;
  data->size() = ULONG(fi.size);
  data->setFileName(fi.description);
}

CPcProcess::CPcProcess() { m_pOS = pcNewProcessReader(m_iOsType); }
CPcModule::CPcModule(ULONG pid) { m_pOS = pcNewModuleReader(m_iOsType, pid); }
CPcDiskLocal::CPcDiskLocal() { m_pOS = new CPcOSDiskLocal; }
CPcDiskRemote::CPcDiskRemote() { m_pOS = new CPcOSDiskRemote; }
CPcMachineStatus::CPcMachineStatus() { m_pOS = pcNewMachineStatusReader(m_iOsType); }
CPcNetworkAdapter::CPcNetworkAdapter() { m_pOS = pcNewAdapterReader(m_iOsType); }
CPcTrend::CPcTrend() { m_pOS = pcNewTrendReader(m_iOsType); }

void splitEnvEntry(const char *entry, char **name, char **value) {
  *name = nullptr;
  *value = nullptr;
  if (!entry) return;
  const char *eq = strchr(entry, '=');
  if (!eq) {
    assignString(name, entry);
    return;
  }
  std::string n(entry, size_t(eq - entry));
  assignString(name, n.c_str());
  const char *v = eq + 1;
  while (*v && isspace((unsigned char)*v)) ++v;
  assignString(value, v);
}

CPcMachineInfo::CPcMachineInfo() {
  for (char c = 'C'; c <= 'Z'; ++c) {
    char root[4] = {c, ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_CDROM) {
      m_iHasCdrom = 1;
      m_cCdromID = c;
      break;
    }
  }
  m_lOsVersion = currentOsType();
  OSVERSIONINFOA vi;
  memset(&vi, 0, sizeof vi);
  vi.dwOSVersionInfoSize = sizeof vi;
  if (GetVersionExA(&vi)) {
    m_ulMajor = vi.dwMajorVersion;
    m_ulMinor = vi.dwMinorVersion;
    m_ulBuild = vi.dwBuildNumber;
  }
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  switch (si.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_INTEL: m_lProcessor = 0; break;
    case 1: m_lProcessor = 1; break;
    case 2: m_lProcessor = 2; break;
    case 3: m_lProcessor = 3; break;
    default: m_lProcessor = 4; break;
  }
  if (si.dwProcessorType == PROCESSOR_INTEL_386) m_usLevel = 0;
  else if (si.dwProcessorType == PROCESSOR_INTEL_486) m_usLevel = 1;
  else if (si.dwProcessorType == PROCESSOR_INTEL_PENTIUM) m_usLevel = 2;
  m_usRevision = si.wProcessorRevision;
  if (LPSTR block = GetEnvironmentStringsA()) {
    int n = 0;
    for (const char *e = block; *e; e += strlen(e) + 1) ++n;
    m_ppszEnvParm = new char *[size_t(n)];
    m_ppszEnvValue = new char *[size_t(n)];
    for (const char *e = block; *e; e += strlen(e) + 1) {
      splitEnvEntry(e, &m_ppszEnvParm[m_iEnvCount], &m_ppszEnvValue[m_iEnvCount]);
      ++m_iEnvCount;
    }
    FreeEnvironmentStringsA(block);
  }
  m_lTmDuration = LONG(GetTickCount64() / 1000);
  m_lTmStarted = pcNow() - m_lTmDuration;
  m_sProcessorMhz = processorClockMhz();
}
