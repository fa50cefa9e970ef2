// kreg: one typed value of the machine folder's hives (K_MACHINE_DIR).
//   kreg set <root>\<key> <name> <type> <value>   type: sz, expand_sz, dword, binary (hex)
//   kreg get <root>\<key> <name>                  prints the value; "" names the default value
// Roots: HKEY_LOCAL_MACHINE (HKLM), HKEY_CURRENT_USER (HKCU), HKEY_CLASSES_ROOT
// (HKCR), HKEY_USERS (HKU).  Exit code 0, or 1 with the reason on standard error.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"
#include "winreg.h"

namespace {

int fail(const std::string &why) {
  std::fprintf(stderr, "kreg: %s\n", why.c_str());
  return 1;
}

int usage() {
  return fail("usage: kreg set <root>\\<key> <name> <sz|expand_sz|dword|binary> <value> | kreg get <root>\\<key> <name>");
}

bool rootOf(const std::string &name, HKEY &root) {
  struct {
    const char *a, *b;
    HKEY k;
  } roots[] = {{"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
               {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
               {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
               {"HKEY_USERS", "HKU", HKEY_USERS}};
  for (auto &r : roots)
    if (strcasecmp(name.c_str(), r.a) == 0 || strcasecmp(name.c_str(), r.b) == 0) return root = r.k, true;
  return false;
}

bool splitPath(const std::string &path, HKEY &root, std::string &key) {
  size_t slash = path.find('\\');
  if (!rootOf(path.substr(0, slash), root)) return false;
  key = slash == std::string::npos ? "" : path.substr(slash + 1);
  return true;
}

bool parseDword(const std::string &s, DWORD &out) {
  if (s.empty()) return false;
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (errno || *end || v > 0xFFFFFFFFull || s[0] == '-') return false;
  out = DWORD(v);
  return true;
}

bool parseHex(const std::string &s, std::vector<BYTE> &out) {
  std::string digits;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
  if (digits.size() % 2) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(digits[i])) || !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
      return false;
    out.push_back(BYTE(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return true;
}

int set(const std::string &path, const std::string &name, const std::string &type, const std::string &value) {
  HKEY root, key;
  std::string sub;
  if (!splitPath(path, root, sub)) return fail("unknown root in " + path);
  std::vector<BYTE> data;
  DWORD t;
  if (type == "sz" || type == "expand_sz") {
    t = type == "sz" ? REG_SZ : REG_EXPAND_SZ;
    data.assign(value.begin(), value.end());
    data.push_back(0);
  } else if (type == "dword") {
    DWORD d;
    if (!parseDword(value, d)) return fail("not a 32-bit number: " + value);
    t = REG_DWORD;
    data.resize(sizeof d);
    std::memcpy(data.data(), &d, sizeof d);
  } else if (type == "binary") {
    if (!parseHex(value, data)) return fail("not hexadecimal bytes: " + value);
    t = REG_BINARY;
  } else {
    return fail("unknown type " + type);
  }
  LONG rc = RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return fail("cannot create " + path + " (" + std::to_string(rc) + ")");
  rc = RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, t, data.data(), DWORD(data.size()));
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return fail("cannot set " + name + " (" + std::to_string(rc) + ")");
  return 0;
}

int get(const std::string &path, const std::string &name) {
  HKEY root, key;
  std::string sub;
  if (!splitPath(path, root, sub)) return fail("unknown root in " + path);
  if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return fail("no key " + path);
  DWORD type = 0, size = 0;
  const char *n = name.empty() ? nullptr : name.c_str();
  LONG rc = RegQueryValueExA(key, n, nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size + 1);
  if (rc == ERROR_SUCCESS) rc = RegQueryValueExA(key, n, nullptr, &type, data.data(), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return fail("no value " + name + " in " + path);
  if (type == REG_DWORD && size == 4) {
    DWORD d;
    std::memcpy(&d, data.data(), 4);
    std::printf("%u\n", unsigned(d));
  } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const char *text = reinterpret_cast<const char *>(data.data());
    std::printf("%.*s\n", int(strnlen(text, size)), text);
  } else {
    for (DWORD i = 0; i < size; ++i) std::printf("%02x", data[i]);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 6 && std::strcmp(argv[1], "set") == 0) return set(argv[2], argv[3], argv[4], argv[5]);
  if (argc == 4 && std::strcmp(argv[1], "get") == 0) return get(argv[2], argv[3]);
  return usage();
}
