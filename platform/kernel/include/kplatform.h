// Services of the stand-in platform itself (not platform API): the machine
// folder, the test clock, errno mapping.  The system's code does not call these.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <ctime>

namespace kplat {

// Folder of this simulated machine: $K_MACHINE_DIR, else /var/lib/orvane.
// It holds the HKLM hive and the machine settings (machine.conf).
std::string machineDir();
// Folder of the current user's settings: $K_MACHINE_DIR/user when the machine
// folder is set by the environment, else $XDG_CONFIG_HOME/orvane (~/.config/orvane).
std::string userDir();

// One machine setting from machine.conf in the machine folder ("name=value"
// lines); the environment variable K_<NAME> (upper-cased) overrides it.
std::string machineSetting(const std::string &name, const std::string &fallback = "");

// The process clock.  With K_CLOCK_SCALE=s (s > 0) every interval passes s
// times faster, counted from the origin K_CLOCK_ORIGIN (Unix seconds, shared
// by the processes of a test) or else the process's start.
double clockScale();
// Scaled wall clock, microseconds since the Unix epoch.
int64_t nowMicros();
// Scaled time since boot, milliseconds.
uint64_t uptimeMillis();
// Real duration (microseconds) for an interval of the scaled clock.
int64_t realMicros(int64_t scaledMicros);
// Scaled time() and a real struct timespec deadline for a scaled interval.
std::time_t nowSeconds();
void sleepMillis(uint32_t scaledMs);

// A command line split into arguments by the platform's rules: blanks
// separate, double quotes group, 2n backslashes before a quote give n and
// the quote groups, 2n+1 give n and a literal quote.
std::vector<std::string> splitCommandLine(const std::string &line);
// The inverse: one command line that splitCommandLine turns back into exactly
// these arguments (an argument without blanks, tabs or quotes stays as it is).
std::string joinCommandLine(const std::vector<std::string> &args);

// The entries of /proc/swaps: host path, size and use in kilobytes.
struct SwapEntry {
  std::string path;
  uint64_t sizeKb = 0, usedKb = 0;
};
std::vector<SwapEntry> swapEntries();

// errno -> platform error code.
uint32_t errnoToWin(int err);

}  // namespace kplat
