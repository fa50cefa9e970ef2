#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "kpath.h"
#include "kplatform.h"
#include "winerror.h"

namespace kplat {
namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return char(std::toupper((unsigned char)c)); }

bool sameNoCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::vector<std::string> splitComponents(const std::string &s, size_t from) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = from; i <= s.size(); ++i) {
    if (i == s.size() || isSep(s[i])) {
      if (cur == "..") {
        if (!out.empty()) out.pop_back();
      } else if (!cur.empty() && cur != ".") {
        out.push_back(cur);
      }
      cur.clear();
    } else {
      cur += s[i];
    }
  }
  return out;
}

std::string join(const std::vector<std::string> &c, char sep) {
  std::string out;
  for (size_t i = 0; i < c.size(); ++i) {
    if (i) out += sep;
    out += c[i];
  }
  return out;
}

// mountinfo escapes blanks and backslashes as \ooo.
std::string unescape(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && std::isdigit((unsigned char)s[i + 1]) &&
        std::isdigit((unsigned char)s[i + 2]) && std::isdigit((unsigned char)s[i + 3])) {
      out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool under(const std::string &path, const std::string &folder) {
  if (folder == "/") return true;
  return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

const char *const kPseudo[] = {"proc",     "sysfs",      "cgroup",    "cgroup2",  "devpts",    "mqueue",
                               "debugfs",  "tracefs",    "securityfs", "pstore",  "bpf",       "autofs",
                               "configfs", "fusectl",    "hugetlbfs", "binfmt_misc", "devtmpfs", "efivarfs",
                               "rpc_pipefs", "nsfs",     "selinuxfs", "overlay",  "fuse.lxcfs", "ramfs_ignored"};

bool isPseudo(const std::string &t) {
  for (const char *p : kPseudo)
    if (t == p) return true;
  return false;
}

// Remote name of a network mount's source: "//srv/share", "srv:/export" or
// "user@srv:/path" become "\\srv\share".
std::string remoteOf(const std::string &source) {
  std::string host, rest;
  if (source.size() > 2 && isSep(source[0]) && isSep(source[1])) {
    size_t s = source.find_first_of("/\\", 2);
    host = source.substr(2, s == std::string::npos ? std::string::npos : s - 2);
    rest = s == std::string::npos ? "" : source.substr(s);
  } else {
    size_t c = source.find(':');
    if (c == std::string::npos) return "";
    host = source.substr(0, c);
    size_t at = host.find('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    rest = source.substr(c + 1);
  }
  auto comps = splitComponents(rest, 0);
  std::string out = "\\\\" + host;
  if (!comps.empty()) out += "\\" + join(comps, '\\');
  return out;
}

}  // namespace

std::string normalHostPath(const std::string &path) {
  std::string base;
  if (path.empty() || !isSep(path[0])) {
    char buf[PATH_MAX];
    base = getcwd(buf, sizeof buf) ? buf : "/";
    base += "/";
  }
  auto comps = splitComponents(base + path, 0);
  return "/" + join(comps, '/');
}

std::string programFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "/";
  std::string p(buf, size_t(n));
  size_t s = p.rfind('/');
  return s == 0 || s == std::string::npos ? "/" : p.substr(0, s);
}

unsigned driveTypeOf(const std::string &t) {
  if (t == "nfs" || t == "nfs4" || t == "cifs" || t == "smb3" || t == "smbfs" || t == "fuse.sshfs" || t == "sshfs")
    return kDriveRemote;
  if (t == "iso9660" || t == "udf") return kDriveCdRom;
  if (t == "tmpfs" || t == "ramfs") return kDriveRamDisk;
  return kDriveFixed;
}

std::vector<Share> parseShares(const std::string &table) {
  std::vector<Share> out;
  std::stringstream ss(table);
  std::string item;
  while (std::getline(ss, item, ';')) {
    size_t s = 0;
    while (s < item.size() && std::isspace((unsigned char)item[s])) ++s;
    item = item.substr(s);
    Share sh;
    if (item.size() > 2 && std::isalpha((unsigned char)item[0]) && item[1] == ':') {
      sh.letter = upper(item[0]);
      item = item.substr(2);
    }
    size_t eq = item.find('=');
    if (eq == std::string::npos || item.size() < 2 || !isSep(item[0]) || !isSep(item[1])) continue;
    auto comps = splitComponents(item.substr(0, eq), 0);
    std::string folder = item.substr(eq + 1);
    while (!folder.empty() && std::isspace((unsigned char)folder.back())) folder.pop_back();
    if (comps.size() != 2 || folder.empty() || folder[0] != '/') continue;
    sh.host = comps[0];
    sh.share = comps[1];
    sh.folder = normalHostPath(folder);
    if (sh.letter && (sh.letter < 'D' || sh.letter > 'Z')) sh.letter = 0;
    out.push_back(sh);
  }
  return out;
}

std::vector<Drive> drivesFromMountinfo(const std::string &mountinfo, const std::vector<Share> &shares,
                                       const std::function<bool(const std::string &)> &isFolder) {
  struct Mount {
    uint64_t dev;
    std::string point, type, source;
  };
  std::vector<Mount> mounts;
  std::stringstream in(mountinfo);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ls(line);
    std::vector<std::string> f;
    std::string w;
    while (ls >> w) f.push_back(w);
    auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash == f.end() || f.end() - dash < 3) continue;
    Mount m;
    unsigned maj = 0, mnr = 0;
    if (sscanf(f[2].c_str(), "%u:%u", &maj, &mnr) != 2) continue;
    m.dev = (uint64_t(maj) << 32) | mnr;
    m.point = unescape(f[4]);
    m.type = *(dash + 1);
    m.source = unescape(*(dash + 2));
    mounts.push_back(m);
  }

  std::vector<Drive> drives;
  Drive c;
  c.letter = 'C';
  c.root = "/";
  for (const auto &m : mounts)
    if (m.point == "/") {
      c.fsType = m.type;
      c.device = m.dev;
      c.type = m.type == "overlay" ? kDriveFixed : driveTypeOf(m.type);
      if (c.type == kDriveRemote) c.remote = remoteOf(m.source);
    }
  drives.push_back(c);

  bool taken[26] = {};
  taken['C' - 'A'] = true;
  for (const auto &s : shares)
    if (s.letter) taken[s.letter - 'A'] = true;
  std::vector<uint64_t> lettered{c.device};
  std::vector<std::string> pseudoPoints;
  char next = 'D';
  for (const auto &m : mounts) {
    if (m.point == "/") continue;
    bool pseudo = isPseudo(m.type);
    if (pseudo && (m.type == "proc" || m.type == "sysfs")) pseudoPoints.push_back(m.point);
    if (pseudo) continue;
    bool inside = false;
    for (const auto &p : pseudoPoints) inside = inside || under(m.point, p);
    if (inside) continue;
    unsigned type = driveTypeOf(m.type);
    bool block = (m.dev >> 32) != 0 || m.source.rfind("/dev/", 0) == 0;
    if (type == kDriveFixed && !block) continue;
    if (std::find(lettered.begin(), lettered.end(), m.dev) != lettered.end()) continue;
    if (!isFolder(m.point)) continue;
    while (next <= 'Z' && taken[next - 'A']) ++next;
    if (next > 'Z') break;
    Drive d;
    d.letter = next;
    taken[next - 'A'] = true;
    d.root = m.point;
    d.type = type;
    d.fsType = m.type;
    d.device = m.dev;
    if (type == kDriveRemote) d.remote = remoteOf(m.source);
    lettered.push_back(m.dev);
    drives.push_back(d);
  }
  for (const auto &s : shares) {
    if (!s.letter) continue;
    Drive d;
    d.letter = s.letter;
    d.root = s.folder;
    d.type = kDriveRemote;
    d.fsType = "share";
    d.remote = "\\\\" + s.host + "\\" + s.share;
    drives.push_back(d);
  }
  std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) { return a.letter < b.letter; });
  return drives;
}

namespace {

// The names of a folder by their upper-case form (the first in byte order
// wins), kept while the folder is unchanged: searches of many names in big
// folders read each folder once.
struct FolderNames {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {}, ctime{};
  std::unordered_map<std::string, std::string> byUpper;
};

std::string upperOf(const std::string &s) {
  std::string u = s;
  for (auto &c : u) c = upper(c);
  return u;
}

}  // namespace

std::string findEntry(const std::string &folder, const std::string &name) {
  if (name.empty()) return "";
  std::string base = folder == "/" ? "/" : folder + "/";
  struct stat st;
  if (lstat((base + name).c_str(), &st) == 0) return name;
  struct stat fst;
  if (stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode)) return "";
  static std::mutex mu;
  static std::unordered_map<std::string, FolderNames> cache;
  auto same = [](const struct timespec &a, const struct timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  {
    std::lock_guard<std::mutex> g(mu);
    auto it = cache.find(folder);
    if (it != cache.end() && it->second.dev == fst.st_dev && it->second.ino == fst.st_ino &&
        same(it->second.mtime, fst.st_mtim) && same(it->second.ctime, fst.st_ctim)) {
      auto hit = it->second.byUpper.find(upperOf(name));
      return hit == it->second.byUpper.end() ? "" : hit->second;
    }
  }
  DIR *d = opendir(folder.c_str());
  if (!d) return "";
  FolderNames names;
  names.dev = fst.st_dev;
  names.ino = fst.st_ino;
  names.mtime = fst.st_mtim;
  names.ctime = fst.st_ctim;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    auto [slot, added] = names.byUpper.emplace(upperOf(n), n);
    if (!added && n < slot->second) slot->second = n;
  }
  closedir(d);
  auto hit = names.byUpper.find(upperOf(name));
  std::string best = hit == names.byUpper.end() ? "" : hit->second;
  std::lock_guard<std::mutex> g(mu);
  if (cache.size() > 256) cache.clear();
  cache[folder] = std::move(names);
  return best;
}

std::string moduleFileName(const std::string &name) {
  size_t slash = name.find_last_of("/\\:");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  return base + ".so";
}

PathResolver::PathResolver(std::vector<Drive> drives, std::vector<Share> shares)
    : drives_(std::move(drives)), shares_(std::move(shares)) {}

namespace {

// The mount table of this process, read again only when it changed: the
// open table signals a change through poll, and a new mount namespace
// (after unshare) is a new table.
std::string mountTable() {
  static int fd = -1;
  static ino_t ns = 0;
  static std::string text;
  struct stat nst;
  ino_t now = stat("/proc/self/ns/mnt", &nst) == 0 ? nst.st_ino : 0;
  bool reread = fd < 0 || now != ns;
  if (!reread) {
    pollfd pf{fd, POLLPRI, 0};
    reread = poll(&pf, 1, 0) > 0 && (pf.revents & (POLLPRI | POLLERR));
  }
  if (fd >= 0 && now != ns) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    ns = now;
    reread = true;
  }
  if (reread) {
    text.clear();
    // pread: a forked child shares the open file and its offset.
    char buf[65536];
    ssize_t n;
    while (fd >= 0 && (n = pread(fd, buf, sizeof buf, off_t(text.size()))) > 0) text.append(buf, size_t(n));
  }
  return text;
}

}  // namespace

const PathResolver &PathResolver::current() {
  static std::mutex m;
  static std::string lastInfo, lastTable;
  static std::shared_ptr<PathResolver> cached;
  std::string table = machineSetting("UNC");
  std::lock_guard<std::mutex> g(m);
  std::string info = mountTable();
  if (!cached || info != lastInfo || table != lastTable) {
    auto shares = parseShares(table);
    auto drives = drivesFromMountinfo(info, shares, [](const std::string &p) {
      struct stat st;
      return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    // Resolvers handed out earlier stay alive: the old one is kept until
    // the process ends (mounts rarely change).
    static std::vector<std::shared_ptr<PathResolver>> old;
    if (cached) old.push_back(cached);
    cached = std::make_shared<PathResolver>(std::move(drives), std::move(shares));
    lastInfo = info;
    lastTable = table;
  }
  return *cached;
}

const Drive *PathResolver::drive(char letter) const {
  letter = upper(letter);
  for (const auto &d : drives_)
    if (d.letter == letter) return &d;
  return nullptr;
}

std::string PathResolver::platformPath(const std::string &host) const {
  std::string h = normalHostPath(host);
  const Drive *best = nullptr;
  for (const auto &d : drives_)
    if (under(h, d.root) && (!best || d.root.size() > best->root.size())) best = &d;
  if (!best) return "";
  std::string rest = best->root == "/" ? h.substr(1) : h.substr(std::min(h.size(), best->root.size() + 1));
  std::string out = std::string(1, best->letter) + ":\\";
  for (char ch : rest) out += ch == '/' ? '\\' : ch;
  return out;
}

std::string PathResolver::fullPath(const std::string &path, uint32_t *err) const {
  if (err) *err = 0;
  if (path.empty()) {
    if (err) *err = ERROR_INVALID_NAME;
    return "";
  }
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    // "\\HOST\SHARE" stays; dot components below it cannot climb above it.
    std::vector<std::string> head;
    size_t i = 2;
    while (head.size() < 2 && i < path.size()) {
      size_t j = i;
      while (j < path.size() && !isSep(path[j])) ++j;
      if (j > i) head.push_back(path.substr(i, j - i));
      i = j + 1;
    }
    if (head.size() < 2 || head[0] == "." || head[0] == ".." || head[1] == "." || head[1] == "..") {
      if (err) *err = ERROR_BAD_PATHNAME;
      return "";
    }
    auto rest = i < path.size() ? splitComponents(path, i) : std::vector<std::string>{};
    return "\\\\" + head[0] + "\\" + head[1] + "\\" + join(rest, '\\');
  }
  if (path[0] == '/') return platformPath(path);
  char buf[PATH_MAX];
  std::string cwd = platformPath(getcwd(buf, sizeof buf) ? buf : "/");
  std::string prefix, rest;
  if (path.size() >= 2 && std::isalpha((unsigned char)path[0]) && path[1] == ':') {
    prefix = std::string(1, upper(path[0])) + ":";
    rest = path.substr(2);
    if (rest.empty() || !isSep(rest[0])) {
      if (!cwd.empty() && upper(cwd[0]) == prefix[0]) rest = cwd.substr(2) + "\\" + rest;
    }
  } else if (isSep(path[0])) {
    prefix = cwd.substr(0, 2);
    rest = path;
  } else {
    prefix = cwd.substr(0, 2);
    rest = cwd.substr(2) + "\\" + path;
  }
  return prefix + "\\" + join(splitComponents(rest, 0), '\\');
}

bool PathResolver::isRoot(const std::string &full) {
  if (full.size() == 3 && full[1] == ':' && full[2] == '\\') return true;
  if (full.size() > 2 && full[0] == '\\' && full[1] == '\\') {
    auto comps = splitComponents(full, 2);
    return comps.size() == 2;
  }
  return false;
}

std::string PathResolver::hostPath(const std::string &path, uint32_t *err) const {
  uint32_t e = 0;
  std::string full = fullPath(path, &e);
  if (err) *err = e;
  if (full.empty()) return "";
  std::string cur;
  std::vector<std::string> comps;
  if (full[0] == '\\') {
    comps = splitComponents(full, 2);
    bool hostKnown = false;
    const Share *found = nullptr;
    for (const auto &s : shares_) {
      if (!sameNoCase(s.host, comps[0])) continue;
      hostKnown = true;
      if (sameNoCase(s.share, comps[1])) found = &s;
    }
    if (!found) {
      if (err) *err = hostKnown ? ERROR_BAD_NET_NAME : ERROR_BAD_NETPATH;
      return "";
    }
    cur = found->folder;
    comps.erase(comps.begin(), comps.begin() + 2);
  } else {
    const Drive *d = drive(full[0]);
    if (!d) {
      if (err) *err = ERROR_PATH_NOT_FOUND;
      return "";
    }
    cur = d->root;
    comps = splitComponents(full, 2);
  }
  bool missing = false;
  for (size_t i = 0; i < comps.size(); ++i) {
    std::string name = comps[i];
    if (!missing) {
      std::string e2 = findEntry(cur, name);
      if (e2.empty() && i + 1 == comps.size()) {
        size_t dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (sameNoCase(ext, ".DLL") || sameNoCase(ext, ".OCX")) e2 = findEntry(cur, moduleFileName(name));

      }
      if (e2.empty()) missing = true;
      else name = e2;
    }
    cur += (cur == "/" ? "" : "/") + name;
  }
  return cur;
}

}  // namespace kplat
