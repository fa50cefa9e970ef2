#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "kplatform.h"
#include "windows.h"

namespace kplat {

std::string machineDir() {
  const char *d = getenv("K_MACHINE_DIR");
  return (d && *d) ? std::string(d) : std::string("/var/lib/orvane");
}

std::string userDir() {
  const char *d = getenv("K_MACHINE_DIR");
  if (d && *d) return std::string(d) + "/user";
  const char *x = getenv("XDG_CONFIG_HOME");
  if (x && *x) return std::string(x) + "/orvane";
  const char *h = getenv("HOME");
  return std::string(h && *h ? h : "/tmp") + "/.config/orvane";
}

std::string machineSetting(const std::string &name, const std::string &fallback) {
  std::string env = "K_";
  for (char c : name) env += char(std::isalnum((unsigned char)c) ? std::toupper((unsigned char)c) : '_');
  if (const char *v = getenv(env.c_str())) return v;
  std::ifstream in(machineDir() + "/machine.conf");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto eq = line.find('=');
    if (eq == std::string::npos || line[0] == '#') continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && std::isspace((unsigned char)key.back())) key.pop_back();
    size_t s = 0;
    while (s < key.size() && std::isspace((unsigned char)key[s])) ++s;
    key = key.substr(s);
    if (key.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower((unsigned char)key[i]) == std::tolower((unsigned char)name[i]);
    if (!same) continue;
    std::string val = line.substr(eq + 1);
    s = 0;
    while (s < val.size() && std::isspace((unsigned char)val[s])) ++s;
    return val.substr(s);
  }
  return fallback;
}

uint32_t errnoToWin(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EAGAIN: return ERROR_SHARING_VIOLATION;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EBUSY: return ERROR_BUSY;
    default: return ERROR_INVALID_FUNCTION;
  }
}

}  // namespace kplat
