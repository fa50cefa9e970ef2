// Settings files ("NAME.INI"): sections of "key=value" lines, names without
// case.  The Windows folder's "SYSTEM.INI" is written from the machine's own
// state whenever it is read.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "kfile.h"
#include "kpath.h"
#include "kplatform.h"
#include "windows.h"

using namespace kplat;

namespace kplat {

std::vector<SwapEntry> swapEntries() {
  std::vector<SwapEntry> out;
  std::ifstream in("/proc/swaps");
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    SwapEntry e;
    std::string type;
    if (ss >> e.path >> type >> e.sizeKb >> e.usedKb) out.push_back(e);
  }
  return out;
}

std::string systemIniText() {
  std::string out = "[386Enh]\r\n";
  std::vector<SwapEntry> swaps = swapEntries();
  if (!swaps.empty()) {
    std::string platform = PathResolver::current().platformPath(swaps[0].path);
    out += "PagingFile=" + (platform.empty() ? swaps[0].path : platform) + "\r\n";
    out += "MaxPagingFileSize=" + std::to_string(swaps[0].sizeKb) + "\r\n";
  }
  out += "\r\n[Network]\r\n";
  char user[256];
  DWORD n = sizeof user;
  if (GetUserNameA(user, &n)) out += std::string("UserName=") + user + "\r\n";
  return out;
}

}  // namespace kplat

namespace {

std::string trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

std::string windowsHost() { return normalHostPath(machineDir() + "/windows"); }

// Rewrites SYSTEM.INI when it differs from the machine's state (written
// aside and renamed, so a reader never sees half a file).
void refreshSystemIni(const std::string &host) {
  std::string text = systemIniText();
  std::ifstream in(host, std::ios::binary);
  std::stringstream old;
  old << in.rdbuf();
  if (in && old.str() == text) return;
  std::string dir = host.substr(0, host.rfind('/'));
  mkdir(machineDir().c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  std::string tmp = host + "." + std::to_string(getpid()) + ".new";
  FILE *f = fopen(tmp.c_str(), "wbx");
  if (!f) return;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = fclose(f) == 0 && ok;
  if (!ok || rename(tmp.c_str(), host.c_str()) != 0) unlink(tmp.c_str());
}

// Host path of a settings file: a bare name lies in the Windows folder.
std::string profileHost(LPCSTR file) {
  std::string name = file ? file : "win.ini";
  std::string host;
  if (name.find_first_of("\\/:") == std::string::npos) {
    std::string win = windowsHost();
    std::string e = findEntry(win, name);
    host = win + "/" + (e.empty() ? name : e);
  } else {
    uint32_t err = 0;
    host = PathResolver::current().hostPath(name, &err);
  }
  if (!host.empty() && strcasecmp(host.c_str(), (windowsHost() + "/system.ini").c_str()) == 0)
    refreshSystemIni(host);
  return host;
}

struct Entry {
  std::string key, value;
};
struct Section {
  std::string name;
  std::vector<Entry> entries;
};

std::vector<Section> parse(const std::string &host) {
  std::vector<Section> out;
  std::ifstream in(host, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      size_t close = t.find(']');
      out.push_back({trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
      continue;
    }
    if (out.empty()) continue;
    size_t eq = t.find('=');
    Entry e;
    e.key = trim(t.substr(0, eq));
    if (eq != std::string::npos) e.value = trim(t.substr(eq + 1));
    if (e.value.size() >= 2 && ((e.value.front() == '"' && e.value.back() == '"') ||
                                (e.value.front() == '\'' && e.value.back() == '\'')))
      e.value = e.value.substr(1, e.value.size() - 2);
    out.back().entries.push_back(std::move(e));
  }
  return out;
}

// A list of names, each NUL-terminated, ending with a second NUL; cut to the
// buffer as the platform does (the result is then size - 2).
DWORD putList(const std::vector<std::string> &names, LPSTR buf, DWORD size) {
  if (size == 0) return 0;
  if (size == 1) {
    buf[0] = 0;
    return 0;
  }
  DWORD pos = 0;
  for (const auto &n : names) {
    if (pos + n.size() + 1 > size - 1) {
      DWORD room = size - 2 - pos;
      memcpy(buf + pos, n.data(), room);
      buf[size - 2] = 0;
      buf[size - 1] = 0;
      return size - 2;
    }
    memcpy(buf + pos, n.c_str(), n.size() + 1);
    pos += DWORD(n.size() + 1);
  }
  buf[pos] = 0;
  return pos;
}

DWORD putText(const std::string &s, LPSTR buf, DWORD size) {
  if (size == 0) return 0;
  DWORD n = DWORD(std::min<size_t>(s.size(), size - 1));
  memcpy(buf, s.data(), n);
  buf[n] = 0;
  return n;
}

}  // namespace

extern "C" {

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buf, DWORD size, LPCSTR file) {
  if (!buf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string host = profileHost(file);
  std::vector<Section> all = host.empty() ? std::vector<Section>{} : parse(host);
  if (!section) {
    std::vector<std::string> names;
    for (const auto &s : all) names.push_back(s.name);
    return putList(names, buf, size);
  }
  const Section *sec = nullptr;
  for (const auto &s : all)
    if (strcasecmp(s.name.c_str(), section) == 0 && !sec) sec = &s;
  if (!key) {
    std::vector<std::string> names;
    if (sec)
      for (const auto &e : sec->entries) names.push_back(e.key);
    return putList(names, buf, size);
  }
  if (sec)
    for (const auto &e : sec->entries)
      if (strcasecmp(e.key.c_str(), key) == 0) return putText(e.value, buf, size);
  std::string d = fallback ? fallback : "";
  while (!d.empty() && d.back() == ' ') d.pop_back();
  SetLastError(ERROR_FILE_NOT_FOUND);
  return putText(d, buf, size);
}

}  // extern "C"
