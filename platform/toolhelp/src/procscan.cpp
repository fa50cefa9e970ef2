#include "procscan.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kpath.h"

namespace kth {

namespace {

std::string procPath(uint32_t pid, const char *what) { return "/proc/" + std::to_string(pid) + "/" + what; }

bool numeric(const char *s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

std::vector<uint32_t> numericEntries(const std::string &dir) {
  std::vector<uint32_t> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (numeric(e->d_name)) out.push_back(uint32_t(strtoul(e->d_name, nullptr, 10)));
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

int32_t baseOfNice(long nice) {
  if (nice >= 15) return 4;    // idle
  if (nice >= 5) return 6;     // below normal
  if (nice > -5) return 8;     // normal
  if (nice > -10) return 10;   // above normal
  if (nice > -20) return 13;   // high
  return 24;                   // real time
}

std::string stripDeleted(std::string p) {
  const char tail[] = " (deleted)";
  if (p.size() > sizeof tail - 1 && p.compare(p.size() - (sizeof tail - 1), sizeof tail - 1, tail) == 0)
    p.resize(p.size() - (sizeof tail - 1));
  return p;
}

}  // namespace

uint32_t moduleId(uint64_t dev, uint64_t ino) {
  uint64_t h = 1469598103934665603ull;
  for (uint64_t v : {dev, ino})
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  uint32_t id = uint32_t(h ^ (h >> 32));
  return id ? id : 1;
}

std::vector<uint32_t> listPids() { return numericEntries("/proc"); }

std::vector<uint32_t> listThreads(uint32_t pid) { return numericEntries(procPath(pid, "task")); }

bool readProcess(uint32_t pid, ProcInfo &out) {
  out = ProcInfo{};
  out.pid = pid;
  std::ifstream in(procPath(pid, "stat"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::stringstream ss(text.substr(close + 1));
  std::vector<std::string> f;
  std::string w;
  while (ss >> w) f.push_back(w);
  if (f.size() < 18) return false;  // f[0] is the state (field 3)
  out.ppid = uint32_t(strtoul(f[1].c_str(), nullptr, 10));
  out.priorityBase = baseOfNice(strtol(f[16].c_str(), nullptr, 10));
  out.threads = uint32_t(strtoul(f[17].c_str(), nullptr, 10));
  std::ifstream comm(procPath(pid, "comm"));
  std::getline(comm, out.comm);
  char buf[PATH_MAX];
  ssize_t n = readlink(procPath(pid, "exe").c_str(), buf, sizeof buf - 1);
  struct stat st;
  if (n > 0 && stat(procPath(pid, "exe").c_str(), &st) == 0) {
    out.exe = stripDeleted(std::string(buf, size_t(n)));
    out.moduleId = moduleId(uint64_t(st.st_dev), uint64_t(st.st_ino));
  }
  return true;
}

bool readModules(uint32_t pid, std::vector<ModInfo> &out) {
  out.clear();
  std::ifstream in(procPath(pid, "maps"));
  if (!in) return false;
  ProcInfo p;
  readProcess(pid, p);
  std::string line;
  bool any = false;
  while (std::getline(in, line)) {
    any = true;
    unsigned long long lo, hi, off, ino;
    unsigned maj, min;
    char perms[8];
    int pathAt = 0;
    if (sscanf(line.c_str(), "%llx-%llx %7s %llx %x:%x %llu %n", &lo, &hi, perms, &off, &maj, &min, &ino, &pathAt) < 7)
      continue;
    if (ino == 0 || pathAt <= 0 || size_t(pathAt) >= line.size() || line[size_t(pathAt)] != '/') continue;
    uint32_t id = moduleId(uint64_t(makedev(maj, min)), ino);
    auto it = std::find_if(out.begin(), out.end(), [id](const ModInfo &m) { return m.id == id; });
    if (it == out.end()) {
      out.push_back({id, lo, hi - lo, stripDeleted(line.substr(size_t(pathAt)))});
    } else {
      uint64_t end = std::max(it->base + it->size, uint64_t(hi));
      it->base = std::min(it->base, uint64_t(lo));
      it->size = end - it->base;
    }
  }
  if (!any) {
    // An empty map: a kernel thread, or one we may not read.
    if (access(procPath(pid, "maps").c_str(), R_OK) != 0) return false;
  }
  auto exe = std::find_if(out.begin(), out.end(), [&](const ModInfo &m) { return p.moduleId && m.id == p.moduleId; });
  if (exe != out.end() && exe != out.begin()) std::rotate(out.begin(), exe, exe + 1);
  return true;
}

void platformName(const std::string &host, char *out, size_t size) {
  if (!size) return;
  std::string p = kplat::PathResolver::current().platformPath(host);
  if (p.empty()) p = host;
  snprintf(out, size, "%s", p.c_str());
}

const char *baseName(const std::string &path) {
  size_t s = path.find_last_of("/\\");
  return path.c_str() + (s == std::string::npos ? 0 : s + 1);
}

}  // namespace kth
