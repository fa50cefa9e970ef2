// A private machine folder (hives, key file) for one test program, and an
// event log written into it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <winreg.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eventlog.h"

namespace ktest {

inline std::string &machineDir() {
  static std::string dir;
  return dir;
}

// Sets K_MACHINE_DIR before anything touches the registry.
class MachineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/kbasekit-XXXXXX";
    machineDir() = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", machineDir().c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(machineDir()); }
};

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Deletes a key tree below a root (test clean-up).
inline void deleteTree(HKEY root, const char *path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
  char name[256];
  for (;;) {
    DWORD n = sizeof name;
    if (RegEnumKeyExA(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    deleteTree(k, name);
  }
  RegCloseKey(k);
  RegDeleteKeyA(root, path);
}

inline bool keyExists(HKEY root, const char *path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// The program's log, started at level 0 in <machine folder>/log, for tests
// that look at the lines other classes post.
class LogCapture {
 public:
  LogCapture() {
    dir_ = machineDir() + "/log";
    std::filesystem::create_directories(dir_);
    HKEY k = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &k, nullptr);
    DWORD zero = 0, one = 1;
    RegSetValueExA(k, "Path", 0, REG_SZ, (const BYTE *)dir_.c_str(), DWORD(dir_.size()));
    RegSetValueExA(k, "Level", 0, REG_DWORD, (const BYTE *)&zero, 4);
    RegSetValueExA(k, "Enabled", 0, REG_DWORD, (const BYTE *)&one, 4);
    RegCloseKey(k);
    if (!CKEventLog::m_bInit) log_.Init("KTEST");
    CKEventLog::ReInit(TRUE, EVT_EVENT, dir_.c_str());
  }
  std::string path() const { return dir_ + "/KTEST.LOG"; }
  std::string text() const { return readFile(path()); }
  size_t size() const { return text().size(); }
  // What was written since the given size.
  std::string since(size_t from) const {
    std::string t = text();
    return from < t.size() ? t.substr(from) : "";
  }

 private:
  std::string dir_;
  CKEventLog log_;
};

}  // namespace ktest
