// Version identity, system information, names, and the string helpers.
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "kplatform.h"
#include "windows.h"

namespace {

enum class Identity { NT, W95, W32s };

Identity identity() {
  std::string p = kplat::machineSetting("Platform", "NT");
  if (strcasecmp(p.c_str(), "95") == 0) return Identity::W95;
  if (strcasecmp(p.c_str(), "WIN32S") == 0) return Identity::W32s;
  return Identity::NT;
}

void kernelVersion(DWORD *major, DWORD *minor, DWORD *patch) {
  struct utsname u;
  unsigned a = 0, b = 0, c = 0;
  if (uname(&u) == 0) sscanf(u.release, "%u.%u.%u", &a, &b, &c);
  *major = a;
  *minor = b;
  *patch = c;
}

constexpr DWORD kBuild95 = 950;
// Architecture code reported on processors other than x86.
[[maybe_unused]] constexpr WORD kArchitectureUnknown = 4;

uint64_t meminfo(const char *key) {
  std::ifstream in("/proc/meminfo");
  std::string k;
  uint64_t v;
  std::string unit;
  while (in >> k >> v) {
    std::getline(in, unit);
    if (k.size() > 1 && k.back() == ':' && k.compare(0, k.size() - 1, key) == 0) return v * 1024;
  }
  return 0;
}

int cpuField(const char *key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    size_t c = line.find(':');
    if (c == std::string::npos) continue;
    std::string k = line.substr(0, c);
    while (!k.empty() && std::isspace((unsigned char)k.back())) k.pop_back();
    if (k == key) return atoi(line.c_str() + c + 1);
  }
  return 0;
}

}  // namespace

extern "C" {

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memset(reinterpret_cast<char *>(info) + sizeof(DWORD), 0, sizeof(OSVERSIONINFOA) - sizeof(DWORD));
  switch (identity()) {
    case Identity::NT: {
      DWORD patch;
      kernelVersion(&info->dwMajorVersion, &info->dwMinorVersion, &patch);
      info->dwBuildNumber = patch;
      info->dwPlatformId = VER_PLATFORM_WIN32_NT;
      break;
    }
    case Identity::W95:
      info->dwMajorVersion = 4;
      info->dwMinorVersion = 0;
      // The build of this family carries the version in its high word.
      info->dwBuildNumber = (4u << 24) | (0u << 16) | kBuild95;
      info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
      break;
    case Identity::W32s:
      info->dwMajorVersion = 3;
      info->dwMinorVersion = 10;
      info->dwBuildNumber = 0;
      info->dwPlatformId = VER_PLATFORM_WIN32s;
      break;
  }
  return TRUE;
}

DWORD GetVersion(void) {
  OSVERSIONINFOA v;
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionExA(&v);
  DWORD low = (v.dwMinorVersion << 8) | (v.dwMajorVersion & 0xFF);
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) return low | ((v.dwBuildNumber & 0x7FFF) << 16);
  return low | 0x80000000u | ((v.dwBuildNumber & 0x7FFF) << 16);
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  memset(info, 0, sizeof *info);
#if defined(__i386__) || defined(__x86_64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#else
  info->wProcessorArchitecture = kArchitectureUnknown;
#endif
  long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = DWORD(page > 0 ? page : 4096);
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFEFFFF);
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = DWORD(n > 0 ? n : 1);
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= 8 * sizeof(DWORD_PTR) ? ~DWORD_PTR(0) : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 5;
  int model = cpuField("model"), stepping = cpuField("stepping");
  info->wProcessorRevision = WORD(((model & 0xFF) << 8) | (stepping & 0xFF));
}

void GlobalMemoryStatus(LPMEMORYSTATUS st) {
  uint64_t total = meminfo("MemTotal"), avail = meminfo("MemAvailable");
  if (!avail) avail = meminfo("MemFree");
  if (avail > total) avail = total;
  uint64_t swapTotal = meminfo("SwapTotal"), swapFree = meminfo("SwapFree");
  // Byte figures stop at 4 GiB - 1, as a 32-bit caller sees them.
  auto clamp = [](uint64_t v) { return SIZE_T(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v); };
  st->dwLength = sizeof *st;
  st->dwMemoryLoad = total ? DWORD((total - avail) * 100 / total) : 0;
  st->dwTotalPhys = clamp(total);
  st->dwAvailPhys = clamp(avail);
  st->dwTotalPageFile = clamp(swapTotal);
  st->dwAvailPageFile = clamp(swapFree);
  st->dwTotalVirtual = 0xFFFFFFFFu;
  st->dwAvailVirtual = 0xFFFFFFFFu;
}

// From the "cpu" line of /proc/stat: idle is idle plus iowait, kernel
// includes idle (as the platform counts it), user is user plus nice.
BOOL GetSystemTimes(LPFILETIME idle, LPFILETIME kernel, LPFILETIME user) {
  std::ifstream in("/proc/stat");
  std::string name;
  uint64_t f[8] = {};
  if (!(in >> name) || name != "cpu") {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  for (auto &x : f) in >> x;
  long hz = sysconf(_SC_CLK_TCK);
  uint64_t tick = hz > 0 ? 10000000 / uint64_t(hz) : 100000;
  uint64_t idl = (f[3] + f[4]) * tick, sys = (f[2] + f[5] + f[6]) * tick + idl, usr = (f[0] + f[1]) * tick;
  auto put = [](LPFILETIME ft, uint64_t v) {
    if (!ft) return;
    ft->dwLowDateTime = DWORD(v);
    ft->dwHighDateTime = DWORD(v >> 32);
  };
  put(idle, idl);
  put(kernel, sys);
  put(user, usr);
  return TRUE;
}

BOOL GetComputerNameA(LPSTR buf, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name = kplat::machineSetting("ComputerName");
  if (name.empty()) {
    struct utsname u;
    if (uname(&u) == 0) name = u.nodename;
    for (auto &c : name) c = char(std::toupper((unsigned char)c));
    if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
  }
  if (!buf || *size < name.size() + 1) {
    *size = DWORD(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  memcpy(buf, name.c_str(), name.size() + 1);
  *size = DWORD(name.size());
  return TRUE;
}

BOOL GetUserNameA(LPSTR buf, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  struct passwd pw, *res = nullptr;
  char tmp[4096];
  if (getpwuid_r(geteuid(), &pw, tmp, sizeof tmp, &res) == 0 && res) name = res->pw_name;
  if (name.empty()) {
    const char *u = getenv("USER");
    if (u) name = u;
  }
  if (name.empty()) {
    SetLastError(ERROR_BAD_USERNAME);
    return FALSE;
  }
  if (!buf || *size < name.size() + 1) {
    *size = DWORD(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(buf, name.c_str(), name.size() + 1);
  *size = DWORD(name.size() + 1);
  return TRUE;
}

// Probes of plain memory answer "valid" for any non-null pointer.
BOOL IsBadReadPtr(const void *p, UINT_PTR size) { return p == nullptr && size != 0; }
BOOL IsBadWritePtr(LPVOID p, UINT_PTR size) { return p == nullptr && size != 0; }

void OutputDebugStringA(LPCSTR text) {
  if (text) fputs(text, stderr);
}

int lstrlenA(LPCSTR s) { return s ? int(strlen(s)) : 0; }

LPSTR lstrcpyA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  return strcpy(dst, src);
}

LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int max) {
  if (!dst || !src || max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPSTR lstrcatA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  return strcat(dst, src);
}

int lstrcmpA(LPCSTR a, LPCSTR b) {
  int r = strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  int r = strcasecmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// The platform's formatter: %c %d %i %u %x %X %s with flags '-', '0', '#',
// width, precision and the size prefixes h (16 bits), l (32 bits) and I64;
// no floating point; output of at most 1024 characters.
int wvsprintfA(LPSTR out, LPCSTR fmt, va_list ap) {
  const size_t kMax = 1024;
  std::string s;
  for (const char *p = fmt; p && *p; ++p) {
    if (*p != '%') {
      s += *p;
      continue;
    }
    ++p;
    if (*p == '%') {
      s += '%';
      continue;
    }
    std::string conv = "%";
    while (*p == '-' || *p == '#' || *p == '0') conv += *p++;
    while (std::isdigit((unsigned char)*p)) conv += *p++;
    if (*p == '.') {
      conv += *p++;
      while (std::isdigit((unsigned char)*p)) conv += *p++;
    }
    int size = 32;
    if (*p == 'h') size = 16, ++p;
    else if (*p == 'l') size = 32, ++p;
    else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') size = 64, p += 3;
    char buf[kMax + 64];
    char type = *p;
    switch (type) {
      case 'c':
      case 'C':
        conv += 'c';
        snprintf(buf, sizeof buf, conv.c_str(), va_arg(ap, int));
        break;
      case 'd':
      case 'i': {
        long long v = size == 64 ? va_arg(ap, long long) : size == 16 ? (short)va_arg(ap, int) : va_arg(ap, int);
        conv += "lld";
        snprintf(buf, sizeof buf, conv.c_str(), v);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v = size == 64   ? va_arg(ap, unsigned long long)
                               : size == 16 ? (unsigned short)va_arg(ap, unsigned)
                                            : va_arg(ap, unsigned);
        conv += "ll";
        conv += type;
        snprintf(buf, sizeof buf, conv.c_str(), v);
        break;
      }
      case 's':
      case 'S': {
        const char *str = va_arg(ap, const char *);
        conv += 's';
        snprintf(buf, sizeof buf, conv.c_str(), str ? str : "(null)");
        break;
      }
      case 0:
        --p;
        buf[0] = 0;
        break;
      default:
        buf[0] = type;
        buf[1] = 0;
        break;
    }
    s += buf;
    if (s.size() >= kMax) break;
  }
  if (s.size() > kMax - 1) s.resize(kMax - 1);
  memcpy(out, s.c_str(), s.size() + 1);
  return int(s.size());
}

int wsprintfA(LPSTR out, LPCSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = wvsprintfA(out, fmt, ap);
  va_end(ap);
  return n;
}

}  // extern "C"
