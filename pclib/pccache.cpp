#include "pccache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pcos.h"
#include "pcperf.h"
#include "zdcomms.h"

namespace {

CRITICAL_SECTION g_lock;
int g_users = 0;
bool g_lockMade = false;

struct FileInfoEntry {
  char *path = nullptr;
  ZDFILEINFO info{};
  ~FileInfoEntry() { delete[] path; }
};
CObjList g_fileInfos;

void dropFileInfos() {
  while (!g_fileInfos.IsEmpty()) delete static_cast<FileInfoEntry *>(g_fileInfos.RemoveHead());
}

CPcDiskData *g_drives[32] = {};

void dropDrives() {
  for (auto &d : g_drives) {
    delete d;
    d = nullptr;
  }
}

CRITICAL_SECTION g_ntLock;
bool g_ntLockMade = false;

short g_clockMhz = 0;  // 0 not yet measured, -1 unknown

// The folder of the running program, with a trailing backslash.
std::string programFolder() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return "";
  std::string p(buf, n);
  size_t slash = p.find_last_of("\\/");
  return slash == std::string::npos ? "" : p.substr(0, slash + 1);
}

// The first line of a text file (at most max characters) as a number.
long firstLineNumber(const std::string &path, int max) {
  FILE *f = fopen(path.c_str(), "r");
  if (!f) return 0;
  std::string line;
  for (int c; (c = fgetc(f)) != EOF && c != '\n' && int(line.size()) < max;) line += char(c);
  fclose(f);
  return strtol(line.c_str(), nullptr, 10);
}

short measureClock() {
  std::string folder = programFolder();
  // A clock figure placed beside the program wins.
  if (long v = firstLineNumber(folder + "tickrate.dat", 30)) return short(v);
  // The helper of the program's own folder only.
  char found[MAX_PATH];
  std::string dir = folder.substr(0, folder.size() ? folder.size() - 1 : 0);
  DWORD len = SearchPathA(dir.c_str(), "tickrate.exe", nullptr, sizeof found, found, nullptr);
  if (!len || len >= sizeof found) return -1;
  std::string helper = found;
  char tmpDir[MAX_PATH], out[MAX_PATH];
  if (!GetTempPathA(sizeof tmpDir, tmpDir) || !GetTempFileNameA(tmpDir, "tck", 0, out)) return -1;
  short value = -1;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE file = CreateFileA(out, GENERIC_WRITE, FILE_SHARE_READ, &sa, TRUNCATE_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    char cmd[MAX_PATH + 40];
    snprintf(cmd, sizeof cmd, "\"%s\" %d", helper.c_str(), si.dwProcessorType == PROCESSOR_INTEL_386 ? 3 : 4);
    const WORD kShowMinNoActive = 7;
    STARTUPINFOA st{};
    st.cb = sizeof st;
    st.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    st.wShowWindow = kShowMinNoActive;
    st.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    st.hStdOutput = file;
    st.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessA(nullptr, cmd, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr, &st, &pi);
    CloseHandle(file);
    if (started) {
      DWORD code = STILL_ACTIVE;
      while (GetExitCodeProcess(pi.hProcess, &code) && code == STILL_ACTIVE) Sleep(100);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
      char host[MAX_PATH];
      // Read through the platform's path of the file.
      HANDLE in = CreateFileA(out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      if (in != INVALID_HANDLE_VALUE) {
        DWORD n = 0;
        if (ReadFile(in, host, sizeof host - 1, &n, nullptr)) {
          host[n] = 0;
          long v = strtol(host, nullptr, 10);
          value = v ? short(v) : short(-1);
        }
        CloseHandle(in);
      }
    }
  }
  DeleteFileA(out);
  return value;
}

}  // namespace

// ---- CPcCache

CPcCache::~CPcCache() { delete m_pCache; }

int CPcCache::init() {
  if (!m_pCache) {
    switch (currentOsType()) {
      case 3: m_pCache = new CPcOS16Cache; break;
      case 2: m_pCache = new CPcOS95Cache; break;
      case 1: m_pCache = new CPcOSNTCache; break;
      default: break;
    }
  }
  int rc = m_pCache ? m_pCache->init() : 0;
  if (g_users == 0 && !g_lockMade) {
    InitializeCriticalSection(&g_lock);
    g_lockMade = true;
  }
  ++g_users;
  return rc;
}

int CPcCache::shutdown() {
  if (!m_pCache) return 0;
  if (g_users > 0 && --g_users == 0) {
    EnterCriticalSection(&g_lock);
    dropFileInfos();
    dropDrives();
    LeaveCriticalSection(&g_lock);
    DeleteCriticalSection(&g_lock);
    g_lockMade = false;
  }
  if (g_users < 0) g_users = 0;
  int rc = m_pCache->shutdown();
  delete m_pCache;
  m_pCache = nullptr;
  return rc;
}

void CPcCache::enter() {
  if (g_lockMade) EnterCriticalSection(&g_lock);
}
void CPcCache::leave() {
  if (g_lockMade) LeaveCriticalSection(&g_lock);
}
int CPcCache::fileInfoCount() { return g_fileInfos.GetCount(); }

CPcDiskData *CPcCache::driveSlot(char letter) {
  int i = (letter >= 'a' && letter <= 'z' ? letter - 'a' : letter - 'A');
  if (!g_lockMade || i < 0 || i >= 32) return nullptr;
  if (!g_drives[i]) g_drives[i] = new CPcDiskData;
  return g_drives[i];
}

// ---- the platform caches

int CPcOSNTCache::init() {
  if (!g_ntLockMade) {
    InitializeCriticalSection(&g_ntLock);
    g_ntLockMade = true;
  }
  return 0;
}

int CPcOSNTCache::shutdown() {
  if (g_ntLockMade) {
    EnterCriticalSection(&g_ntLock);
    pcNtRelease();
    LeaveCriticalSection(&g_ntLock);
    DeleteCriticalSection(&g_ntLock);
    g_ntLockMade = false;
  }
  return 0;
}

void CPcOSNTCache::enter() {
  if (g_ntLockMade) EnterCriticalSection(&g_ntLock);
}
void CPcOSNTCache::leave() {
  if (g_ntLockMade) LeaveCriticalSection(&g_ntLock);
}

HMODULE CPcOS16Cache::m_hToolHelp = nullptr;
unsigned char CPcOS16Cache::m_byIpxID = 0xC0;
unsigned int CPcOS16Cache::m_uiSelector = 0;
IPXTSR_DATA *CPcOS16Cache::m_pIpxtsrData = nullptr;
SWAPFILE_DATA CPcOS16Cache::m_SwapFileData = {};
char *CPcOS16Cache::m_lpszUserName = nullptr;
int CPcOS16Cache::m_bDNSEnabled = 0;
FARPROC CPcOS16Cache::m_fpWNetGetUser = nullptr;
FARPROC CPcOS16Cache::m_fpMNetGetResourceNet = nullptr;
FARPROC CPcOS16Cache::m_fpMNetSetNextTarget = nullptr;

short callRealModeInterrupt(void *, int) { return 0; }

CPcOS16Cache::~CPcOS16Cache() {
  if (m_hToolHelp) FreeLibrary(m_hToolHelp);
}

int CPcOS16Cache::init() {
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  if (!m_hToolHelp) m_hToolHelp = LoadLibraryA("TOOLHELP.DLL");
  SetErrorMode(mode);

  // The IPX resident program answers interrupt 0x2F at a multiplex
  // identifier from 0xC0 up with AL 0xFF and BX 0x4142.  Registers are the
  // 50-byte real-mode call block (EBX at 16, EAX at 28).  Here the interrupt
  // helper always fails, which ends the search with no program found.
  for (;;) {
    uint8_t regs[50] = {};
    regs[29] = m_byIpxID;  // AH
    if (!callRealModeInterrupt(regs, 0x2F)) break;
    uint16_t bx;
    memcpy(&bx, regs + 16, 2);
    if (regs[28] == 0xFF && bx == 0x4142) {
      uint8_t fn[50] = {};
      fn[29] = m_byIpxID;
      fn[28] = 1;
      if (callRealModeInterrupt(fn, 0x2F)) {
        uint8_t dpmi[50] = {};
        dpmi[28] = 0x02;                // segment to descriptor
        memcpy(dpmi + 16, fn + 20, 2);  // the segment (DX)
        uint16_t selector = 0;
        if (callRealModeInterrupt(dpmi, 0x31)) memcpy(&selector, dpmi + 28, 2);
        m_uiSelector = selector;
      }
      break;
    }
    if (m_byIpxID == 0xFF) break;
    ++m_byIpxID;
  }

  memset(&m_SwapFileData, 0, sizeof m_SwapFileData);
  char win[MAX_PATH];
  UINT n = GetWindowsDirectoryA(win, sizeof win);
  if (n && n < sizeof win) {
    std::string ini = win;
    if (ini.back() != '\\' && ini.back() != '/') ini += '\\';
    ini += "SYSTEM.INI";
    char value[261] = {}, sizeText[21] = {};
    GetPrivateProfileStringA("386Enh", "PermSwapDOSDrive", "", value, sizeof value, ini.c_str());
    if (strlen(value) == 1) {
      m_SwapFileData.type = 2;
      snprintf(m_SwapFileData.path, sizeof m_SwapFileData.path, "%c:\\386SPART.PAR", value[0]);
      GetPrivateProfileStringA("386Enh", "PermSwapSizeK", "0", sizeText, sizeof sizeText, ini.c_str());
    } else if (GetPrivateProfileStringA("386Enh", "PagingFile", "", value, sizeof value, ini.c_str())) {
      m_SwapFileData.type = 1;
      snprintf(m_SwapFileData.path, sizeof m_SwapFileData.path, "%s", value);
      GetPrivateProfileStringA("386Enh", "MaxPagingFileSize", "0", sizeText, sizeof sizeText, ini.c_str());
    }
    if (unsigned long kb = strtoul(sizeText, nullptr, 10)) {
      m_SwapFileData.drive = (unsigned char)value[0];
      m_SwapFileData.size = uint32_t(kb * 1024);
    }
    char user[257] = {};
    if (GetPrivateProfileStringA("Network", "UserName", "", user, sizeof user, ini.c_str()))
      assignString(&m_lpszUserName, user);
    char domain[33] = {};
    if (GetPrivateProfileStringA("DNS", "DomainName", "", domain, sizeof domain, ini.c_str()))
      m_SwapFileData.domain = 1;
  }

  HMODULE user = LoadLibraryA("USER.EXE");
  if (reinterpret_cast<uintptr_t>(user) > 32) {
    m_fpWNetGetUser = GetProcAddress(user, "WNETGETUSER");
    m_fpMNetGetResourceNet = GetProcAddress(user, "MNETGETRESOURCENET");
    m_fpMNetSetNextTarget = GetProcAddress(user, "MNETSETNEXTTARGET");
    FreeLibrary(user);
  }
  return 0;
}

int CPcOS16Cache::shutdown() {
  if (m_hToolHelp) FreeLibrary(m_hToolHelp);
  m_hToolHelp = nullptr;
  return 0;
}

// ---- helpers

void setFileInfo(const char *path, ZDFILEINFO *info) {
  memset(info, 0, sizeof *info);
  if (!path) return;
  CPcCache::enter();
  for (void *pos = g_fileInfos.GetHeadPosition(); pos;) {
    auto *e = static_cast<FileInfoEntry *>(g_fileInfos.GetNext(pos));
    if (lstrcmpiA(e->path, path) == 0) {
      *info = e->info;
      CPcCache::leave();
      return;
    }
  }
  bool fixed = false;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size) {
    char *block = new char[size];
    void *p = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoA(path, handle, size, block) && VerQueryValueA(block, "\\", &p, &len) &&
        len == sizeof(VS_FIXEDFILEINFO)) {
      const auto *ffi = static_cast<const VS_FIXEDFILEINFO *>(p);
      fixed = true;
      snprintf(info->version, sizeof info->version, "%hu.%hu.%hu.%hu", HIWORD(ffi->dwProductVersionMS),
               LOWORD(ffi->dwProductVersionMS), HIWORD(ffi->dwProductVersionLS), LOWORD(ffi->dwProductVersionLS));
      if (VerQueryValueA(block, "\\VarFileInfo\\Translation", &p, &len) && len >= 4) {
        WORD pair[2];
        memcpy(pair, p, 4);
        char code[16];
        snprintf(code, sizeof code, "%04X%04X", pair[0], pair[1]);
        std::string base = std::string("\\StringFileInfo\\") + code + "\\";
        if (VerQueryValueA(block, (base + "CompanyName").c_str(), &p, &len) && len)
          snprintf(info->company, sizeof info->company, "%.100s", static_cast<const char *>(p));
        if (VerQueryValueA(block, (base + "FileDescription").c_str(), &p, &len) && len)
          snprintf(info->description, sizeof info->description, "%.100s", static_cast<const char *>(p));
      }
    }
    delete[] block;
  }
  if (!fixed) snprintf(info->version, sizeof info->version, "<unknown>");
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA(path, &fd);
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    info->time = pcUnixTime(fd.ftLastWriteTime);
    info->size = int32_t(fd.nFileSizeLow);
    if (g_fileInfos.GetCount() >= CPcCache::kMaxFileInfos)
      delete static_cast<FileInfoEntry *>(g_fileInfos.RemoveHead());
    auto *e = new FileInfoEntry;
    assignString(&e->path, path);
    e->info = *info;
    g_fileInfos.AddTail(e);
  }
  CPcCache::leave();
}

int killProcess(unsigned long pid) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid));
  if (!h) return 0;
  BOOL ok = TerminateProcess(h, 0);
  CloseHandle(h);
  return ok ? 1 : 0;
}

short processorClockMhz() {
  CPcCache::enter();
  if (g_clockMhz == 0) g_clockMhz = measureClock();
  short v = g_clockMhz;
  CPcCache::leave();
  return v;
}
