// Find-file, folders, drives, temporary files, the search path and the
// environment in the platform's form.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "kfile.h"
#include "kpath.h"
#include "kplatform.h"

extern char **environ;

namespace kplat {

namespace {
char lower(char c) { return char(std::tolower((unsigned char)c)); }

bool glob(const char *p, const char *n) {
  // Iterative match with one backtrack point per '*'.
  const char *star = nullptr, *resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p && lower(*p) == lower(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}
}  // namespace

bool matchPattern(const std::string &pattern, const std::string &name) {
  if (name == "." || name == "..")
    return pattern == "*" || pattern == "*.*" || pattern == "*." || glob(pattern.c_str(), name.c_str());
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
    if (glob(pattern.c_str(), name.c_str())) return true;
    return glob(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
  }
  if (!pattern.empty() && pattern.back() == '.') {
    std::string base = pattern;
    while (!base.empty() && base.back() == '.') base.pop_back();
    return name.find('.') == std::string::npos && glob(base.c_str(), name.c_str());
  }
  return glob(pattern.c_str(), name.c_str());
}

}  // namespace kplat

using namespace kplat;

namespace {

struct Find : KObject {
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

void fileTime(const timespec &ts, FILETIME *ft) {
  uint64_t v = uint64_t(int64_t(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + 116444736000000000LL);
  ft->dwLowDateTime = DWORD(v);
  ft->dwHighDateTime = DWORD(v >> 32);
}

// Fills one entry; a symbolic link is reported as a file with its target's
// size and times when the target exists.
void fill(const std::string &host, const std::string &name, bool link, const struct stat &st,
          WIN32_FIND_DATAA *d) {
  memset(d, 0, sizeof *d);
  d->dwFileAttributes = (!link && S_ISDIR(st.st_mode)) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) d->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  fileTime(st.st_mtim, &d->ftCreationTime);
  fileTime(st.st_atim, &d->ftLastAccessTime);
  fileTime(st.st_mtim, &d->ftLastWriteTime);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  d->nFileSizeHigh = DWORD(size >> 32);
  d->nFileSizeLow = DWORD(size);
  snprintf(d->cFileName, sizeof d->cFileName, "%s", name.c_str());
}

bool entryStat(const std::string &path, struct stat *st, bool *link) {
  if (lstat(path.c_str(), st) != 0) return false;
  *link = S_ISLNK(st->st_mode);
  if (*link) {
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) *st = target;
  }
  return true;
}

// Identity of the mount a path lies on (a bind mount of a folder of the same
// device is another mount); the device number when statx cannot tell.
uint64_t mountId(const std::string &path) {
  struct statx sx;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID))
    return sx.stx_mnt_id;
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? (uint64_t(1) << 63) | uint64_t(st.st_dev) : 0;
}

bool hasWild(const std::string &s) { return s.find_first_of("*?") != std::string::npos; }

std::string cwdHost() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? buf : "/";
}

// Host folder of a drive root or UNC root given in any of the platform's forms.
const Drive *driveOfRoot(LPCSTR root) {
  const PathResolver &r = PathResolver::current();
  if (!root) return r.drive(r.platformPath(cwdHost())[0]);
  std::string s = root;
  if (s.size() >= 2 && std::isalpha((unsigned char)s[0]) && s[1] == ':' &&
      (s.size() == 2 || (s.size() == 3 && (s[2] == '\\' || s[2] == '/'))))
    return r.drive(s[0]);
  return nullptr;
}

std::string rootHost(LPCSTR root, uint32_t *err) {
  if (const Drive *d = driveOfRoot(root)) return d->root;
  std::string s = root ? root : "";
  if (s.size() > 2 && (s[0] == '\\' || s[0] == '/') && (s[1] == '\\' || s[1] == '/'))
    return PathResolver::current().hostPath(s, err);
  *err = ERROR_INVALID_DRIVE;
  return "";
}

std::string systemFolder(bool windowsOnly) {
  std::string win = normalHostPath(machineDir() + "/windows");
  if (windowsOnly) return PathResolver::current().platformPath(win);
  std::string p = machineSetting("Platform", "NT");
  bool nt = !(strcasecmp(p.c_str(), "95") == 0 || strcasecmp(p.c_str(), "WIN32S") == 0);
  return PathResolver::current().platformPath(win + (nt ? "/system32" : "/system"));
}

std::vector<std::string> split(const std::string &s, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, sep)) {
    size_t a = 0, b = item.size();
    while (a < b && std::isspace((unsigned char)item[a])) ++a;
    while (b > a && std::isspace((unsigned char)item[b - 1])) --b;
    if (b > a) out.push_back(item.substr(a, b - a));
  }
  return out;
}

// Environment names compare without case, as on the platform.
const char *findEnv(const char *name, std::string *key) {
  if (const char *v = getenv(name)) {
    *key = name;
    return v;
  }
  size_t n = strlen(name);
  for (char **e = environ; e && *e; ++e)
    if (strncasecmp(*e, name, n) == 0 && (*e)[n] == '=') {
      key->assign(*e, n);
      return *e + n + 1;
    }
  return nullptr;
}

}  // namespace

extern "C" {

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !data || !*pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string raw = pattern;
  if (raw.back() == '\\' || raw.back() == '/') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const PathResolver &r = PathResolver::current();
  uint32_t err = 0;
  std::string full = r.fullPath(raw, &err);
  if (full.empty()) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  size_t cut = full.rfind('\\');
  std::string folder = full.substr(0, cut + 1), name = full.substr(cut + 1);
  if (!PathResolver::isRoot(folder)) folder.pop_back();
  std::string hostFolder = r.hostPath(folder, &err);
  struct stat fst;
  if (hostFolder.empty() || stat(hostFolder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode)) {
    SetLastError(hostFolder.empty() ? err : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string base = hostFolder == "/" ? "/" : hostFolder + "/";
  auto *find = new Find;
  if (!hasWild(name)) {
    std::string host = r.hostPath(full, &err);
    std::string real = host.substr(host.rfind('/') + 1);
    struct stat st;
    bool link;
    if (!host.empty() && entryStat(host, &st, &link)) {
      WIN32_FIND_DATAA d;
      fill(host, real, link, st, &d);
      find->entries.push_back(d);
    }
  } else {
    std::vector<std::string> names;
    if (DIR *dir = opendir(hostFolder.c_str())) {
      while (dirent *e = readdir(dir)) names.push_back(e->d_name);
      closedir(dir);
    }
    // Listed by name without case, as the platform's file system keeps them.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
      int c = strcasecmp(a.c_str(), b.c_str());
      return c != 0 ? c < 0 : a < b;
    });
    uint64_t folderMount = mountId(hostFolder);
    bool root = PathResolver::isRoot(folder);
    for (const auto &n : names) {
      if (root && (n == "." || n == "..")) continue;
      if (!matchPattern(name, n)) continue;
      struct stat st;
      bool link = false;
      if (!entryStat(base + n, &st, &link)) continue;
      // A walk stays on its drive: other mounts are not listed as folders.
      if (!link && S_ISDIR(st.st_mode) && n != "." && n != ".." &&
          (st.st_dev != fst.st_dev || mountId(base + n) != folderMount))
        continue;
      WIN32_FIND_DATAA d;
      fill(base + n, n, link, st, &d);
      find->entries.push_back(d);
    }
  }
  if (find->entries.empty()) {
    delete find;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = find->entries[0];
  find->next = 1;
  return makeHandle(find);
}

BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
  KObject *o = fromHandle(h);
  auto *f = dynamic_cast<Find *>(o);
  BOOL ok = FALSE;
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
  } else if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
  } else {
    *data = f->entries[f->next++];
    ok = TRUE;
  }
  if (o) o->release();
  return ok;
}

BOOL FindClose(HANDLE h) {
  KObject *o = fromHandle(h);
  bool isFind = dynamic_cast<Find *>(o) != nullptr;
  if (o) o->release();
  if (!isFind || !closeHandle(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetTempPathA(DWORD size, LPSTR buf) {
  const PathResolver &r = PathResolver::current();
  std::string folder;
  for (const char *v : {"TMP", "TEMP"}) {
    const char *s = getenv(v);
    if (s && *s && folder.empty()) folder = r.fullPath(s);
  }
  if (folder.empty()) {
    const char *t = getenv("TMPDIR");
    folder = r.platformPath(t && *t ? t : "/tmp");
  }
  if (folder.back() != '\\') folder += '\\';
  return copyOut(folder, buf, size);
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out) {
  if (!path || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = path;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  std::string pre = prefix ? std::string(prefix).substr(0, 3) : "";
  DWORD attrs = GetFileAttributesA(path);
  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  auto name = [&](UINT n) {
    char hex[8];
    snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
    return folder + pre + hex + ".TMP";
  };
  if (unique) {
    snprintf(out, MAX_PATH, "%s", name(unique).c_str());
    return unique & 0xFFFF;
  }
  UINT start = (UINT(GetTickCount()) ^ UINT(getpid())) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = ((start + i) & 0xFFFF);
    if (n == 0) continue;
    std::string candidate = name(n);
    // Made owner-only: the folder may be shared with other users.
    uint32_t err = 0;
    std::string host = PathResolver::current().hostPath(candidate, &err);
    if (host.empty()) {
      SetLastError(err ? err : ERROR_PATH_NOT_FOUND);
      return 0;
    }
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      snprintf(out, MAX_PATH, "%s", candidate.c_str());
      SetLastError(0);
      return n;
    }
    if (errno != EEXIST) {
      SetLastError(pathError(errno, host));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buf) {
  return copyOut(PathResolver::current().platformPath(cwdHost()), buf, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  uint32_t err = 0;
  std::string host = path ? PathResolver::current().hostPath(path, &err) : "";
  if (!path) err = ERROR_INVALID_PARAMETER;
  if (host.empty() || chdir(host.c_str()) != 0) {
    SetLastError(host.empty() ? err : errno == ENOTDIR ? ERROR_DIRECTORY : pathError(errno, host));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buf, LPSTR *filePart) {
  uint32_t err = 0;
  std::string full = name ? PathResolver::current().fullPath(name, &err) : "";
  if (full.empty()) {
    SetLastError(name ? err : ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string n = name;
  if ((n.back() == '\\' || n.back() == '/') && full.back() != '\\') full += '\\';
  DWORD r = copyOut(full, buf, size);
  if (filePart && r < size) {
    char *slash = strrchr(buf, '\\');
    *filePart = slash && slash[1] ? slash + 1 : nullptr;
  }
  return r;
}

UINT GetDriveTypeA(LPCSTR root) {
  if (const Drive *d = driveOfRoot(root)) return d->type;
  std::string s = root ? root : "";
  if (s.size() > 2 && (s[0] == '\\' || s[0] == '/') && (s[1] == '\\' || s[1] == '/')) {
    const PathResolver &r = PathResolver::current();
    std::string full = r.fullPath(s);
    uint32_t err = 0;
    if (PathResolver::isRoot(full) && !r.hostPath(full, &err).empty()) return DRIVE_REMOTE;
  }
  return DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives(void) {
  DWORD mask = 0;
  for (const auto &d : PathResolver::current().drives()) mask |= 1u << (d.letter - 'A');
  return mask;
}

DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buf) {
  std::string all;
  for (const auto &d : PathResolver::current().drives()) {
    all += d.letter;
    all += ":\\";
    all += '\0';
  }
  if (!buf || size < all.size() + 1) return DWORD(all.size() + 1);
  memcpy(buf, all.data(), all.size());
  buf[all.size()] = 0;
  return DWORD(all.size());
}

BOOL GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters) {
  uint32_t err = 0;
  std::string host = rootHost(root, &err);
  struct statvfs vs;
  if (host.empty() || statvfs(host.c_str(), &vs) != 0) {
    SetLastError(host.empty() ? err : errnoToWin(errno));
    return FALSE;
  }
  uint64_t unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
  uint64_t spc = unit >= 512 ? unit / 512 : 1;
  uint64_t total = uint64_t(vs.f_blocks) * unit / (spc * 512);
  uint64_t avail = uint64_t(vs.f_bavail) * unit / (spc * 512);
  while (total > 0xFFFFFFFFull) {
    spc *= 2;
    total /= 2;
    avail /= 2;
  }
  if (sectorsPerCluster) *sectorsPerCluster = DWORD(spc);
  if (bytesPerSector) *bytesPerSector = 512;
  if (freeClusters) *freeClusters = DWORD(avail);
  if (totalClusters) *totalClusters = DWORD(total);
  return TRUE;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serial,
                           LPDWORD maxComponent, LPDWORD fsFlags, LPSTR fsName, DWORD fsNameSize) {
  uint32_t err = 0;
  std::string host = rootHost(root, &err);
  struct stat st;
  struct statvfs vs;
  if (host.empty() || stat(host.c_str(), &st) != 0 || statvfs(host.c_str(), &vs) != 0) {
    SetLastError(host.empty() ? err : errnoToWin(errno));
    return FALSE;
  }
  std::string type = "UNKNOWN";
  if (const Drive *d = driveOfRoot(root)) type = d->fsType;
  for (auto &c : type) c = char(std::toupper((unsigned char)c));
  if (volumeName && volumeNameSize) volumeName[0] = 0;
  if (serial) *serial = DWORD(uint64_t(st.st_dev) * 2654435761u) ^ DWORD(uint64_t(st.st_dev) >> 32);
  if (maxComponent) *maxComponent = DWORD(vs.f_namemax ? vs.f_namemax : 255);
  if (fsFlags) *fsFlags = FILE_CASE_PRESERVED_NAMES;
  if (fsName && fsNameSize) snprintf(fsName, fsNameSize, "%s", type.c_str());
  return TRUE;
}

UINT GetWindowsDirectoryA(LPSTR buf, UINT size) { return copyOut(systemFolder(true), buf, size); }
UINT GetSystemDirectoryA(LPSTR buf, UINT size) { return copyOut(systemFolder(false), buf, size); }

DWORD SearchPathA(LPCSTR path, LPCSTR file, LPCSTR ext, DWORD size, LPSTR buf, LPSTR *filePart) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const PathResolver &r = PathResolver::current();
  std::string name = file;
  size_t slash = name.find_last_of("\\/:");
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  if (ext && *ext && last.find('.') == std::string::npos) name += ext;
  std::vector<std::string> folders;
  if (slash != std::string::npos) {
    folders.push_back("");
  } else if (path) {
    folders = split(path, ';');
  } else {
    folders.push_back(r.platformPath(programFolder()));
    folders.push_back(r.platformPath(cwdHost()));
    folders.push_back(systemFolder(false));
    folders.push_back(systemFolder(true));
    const char *p = getenv("PATH");
    for (const auto &f : split(p ? p : "", ':')) folders.push_back(r.platformPath(f));
  }
  // A program of our own output folder, "NAME.EXE", is the file NAME there.
  std::string own = r.platformPath(programFolder());
  size_t dot = name.rfind('.');
  bool exe = dot != std::string::npos && strcasecmp(name.c_str() + dot, ".exe") == 0;
  for (const auto &folder : folders) {
    std::string candidate = folder.empty() ? name : folder + "\\" + name;
    uint32_t err = 0;
    std::string host = r.hostPath(candidate, &err);
    struct stat st;
    bool found = !host.empty() && stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    if (!found && exe && !folder.empty() && strcasecmp(folder.c_str(), own.c_str()) == 0) {
      candidate = folder + "\\" + name.substr(0, dot);
      host = r.hostPath(candidate, &err);
      found = !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      if (found) candidate = folder + "\\" + host.substr(host.rfind('/') + 1);
    }
    if (!found) continue;
    std::string full = r.fullPath(candidate);
    DWORD n = copyOut(full, buf, size);
    if (filePart && n < size) {
      char *s = strrchr(buf, '\\');
      *filePart = s ? s + 1 : buf;
    }
    return n;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buf, DWORD size) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string key;
  const char *v = findEnv(name, &key);
  if (!v) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::string value = v;
  if (strcasecmp(name, "PATH") == 0) {
    // The platform's PATH: drive paths joined by ';'.
    std::string out;
    for (const auto &f : split(value, ':')) {
      if (!out.empty()) out += ';';
      out += PathResolver::current().fullPath(f);
    }
    value = out;
  }
  return copyOut(value, buf, size);
}

LPSTR GetEnvironmentStringsA(void) {
  std::string block;
  for (char **e = environ; e && *e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    if (eq != std::string::npos && strcasecmp(entry.substr(0, eq).c_str(), "PATH") == 0) {
      std::vector<char> v(GetEnvironmentVariableA(entry.substr(0, eq).c_str(), nullptr, 0) + 1);
      GetEnvironmentVariableA(entry.substr(0, eq).c_str(), v.data(), DWORD(v.size()));
      entry = entry.substr(0, eq + 1) + v.data();
    }
    block += entry;
    block += '\0';
  }
  block += '\0';
  auto *out = static_cast<char *>(malloc(block.size()));
  if (!out) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  memcpy(out, block.data(), block.size());
  return out;
}

BOOL FreeEnvironmentStringsA(LPSTR block) {
  free(block);
  return TRUE;
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (!name || !*name || strchr(name, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string key;
  if (!findEnv(name, &key)) key = name;
  if (!value) {
    unsetenv(key.c_str());
    return TRUE;
  }
  std::string v = value;
  if (strcasecmp(name, "PATH") == 0) {
    std::string out;
    for (const auto &f : split(v, ';')) {
      uint32_t err = 0;
      std::string host = PathResolver::current().hostPath(f, &err);
      if (host.empty()) continue;
      if (!out.empty()) out += ':';
      out += host;
    }
    v = out;
  }
  return setenv(key.c_str(), v.c_str(), 1) == 0;
}

}  // extern "C"
