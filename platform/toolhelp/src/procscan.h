// Processes, their modules and threads as /proc shows them, for the
// ToolHelp32 snapshots of the kernel and the 16-bit TOOLHELP module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kth {

struct ProcInfo {
  uint32_t pid = 0, ppid = 0, threads = 0;
  int32_t priorityBase = 8;  // of the priority class, as the platform numbers it
  std::string comm;          // /proc/<pid>/comm
  std::string exe;           // host path of the executable, empty when unreadable
  uint32_t moduleId = 0;     // the executable's module identifier, 0 when unknown
};

struct ModInfo {
  uint32_t id = 0;
  uint64_t base = 0, size = 0;
  std::string path;  // host path
};

// Process identifiers of /proc, ascending.
std::vector<uint32_t> listPids();
bool readProcess(uint32_t pid, ProcInfo &out);
// The files a process maps, its executable first; false when its map
// cannot be read.
bool readModules(uint32_t pid, std::vector<ModInfo> &out);
std::vector<uint32_t> listThreads(uint32_t pid);
// The same number for the same file in every process (from device and inode).
uint32_t moduleId(uint64_t dev, uint64_t ino);
// Platform form of a host path, cut to fit a buffer of `size` characters.
void platformName(const std::string &host, char *out, size_t size);
const char *baseName(const std::string &path);

}  // namespace kth
