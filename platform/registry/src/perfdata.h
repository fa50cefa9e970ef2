// Performance data computed on read: HKEY_PERFORMANCE_DATA (counter titles
// and data blocks) and the dynamic statistics of HKEY_DYN_DATA.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "keytree.h"
#include "provider.h"

namespace kreg {

struct PerfTitle {
  uint32_t index;
  const char *name;
};
// Every title, ascending by index; the last index is "Last Counter".
const std::vector<PerfTitle> &perfTitles();
uint32_t perfLastCounter();
uint32_t perfTitleIndex(const char *name);
// "Counter 009": pairs of index and title, each NUL-terminated, then a NUL.
std::vector<uint8_t> perfCounterText();

// What one block is built from.
struct PerfReadings {
  struct Process {
    uint32_t pid = 0;
    std::string name;
    std::vector<std::string> images;  // base names of the files it maps
  };
  struct Swap {
    std::string name;
    uint64_t sizeKb = 0, usedKb = 0;
  };
  std::vector<Process> processes;
  uint64_t idle100ns = 0;    // idle + iowait of all CPUs over their number
  int64_t perfTime = 0;      // real monotonic clock, 100 ns
  uint64_t fileTime = 0;     // time of day, 100 ns since 1601
  std::vector<Swap> swaps;
  uint64_t rxBytes = 0, txBytes = 0;  // non-loopback interfaces
  std::string systemName;
};

// The objects named by a query value ("230 740 786", or "Global" for all),
// in the order named; unknown or unsupported ones are left out.
std::vector<uint32_t> perfObjectsOf(const std::string &query);
// Reads the machine for the objects.
PerfReadings perfRead(const std::vector<uint32_t> &objects);
// The data block of the objects, in that order.
std::vector<uint8_t> perfBlock(const std::vector<uint32_t> &objects, const PerfReadings &r);

// Interface byte totals of this network namespace, loopback left out.
void interfaceBytes(uint64_t &rx, uint64_t &tx);

// The root providers.
std::shared_ptr<Provider> performanceProvider();
std::unique_ptr<KeyNode> dynDataKeys();

// Called by the value query when the caller's buffer was too small, so that
// its retry gets the same block.
void noteValueTooSmall();

}  // namespace kreg
