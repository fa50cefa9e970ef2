// The text parsers of the kernel: mount tables, the UNC table, command lines,
// find-file patterns and platform paths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kpath.h"
#include "kplatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  auto shares = kplat::parseShares(text);
  auto drives = kplat::drivesFromMountinfo(text, shares, [](const std::string &) { return true; });
  if (drives.empty() || drives[0].letter != 'C') __builtin_trap();
  for (const auto &d : drives)
    if (d.letter < 'C' || d.letter > 'Z') __builtin_trap();
  auto args = kplat::splitCommandLine(text);
  if (text.find('\0') == std::string::npos && kplat::splitCommandLine(kplat::joinCommandLine(args)) != args)
    __builtin_trap();
  size_t nl = text.find('\n');
  if (nl != std::string::npos) kplat::matchPattern(text.substr(0, nl), text.substr(nl + 1));
  kplat::PathResolver r(drives, shares);
  std::string full = r.fullPath(text);
  if (!full.empty() && full.find('/') != std::string::npos) __builtin_trap();
  return 0;
}
