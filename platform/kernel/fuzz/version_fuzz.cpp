// The version block reader: any file a search finds is read, so any bytes
// must give a checked block or none, and every query of a block stays inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kversion.h"
#include "windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> desc;
  if (!kplat::readVersionNote(data, size, desc)) return 0;
  if (desc.size() < kplat::kVersionMinSize || desc.size() > kplat::kVersionMaxSize) __builtin_trap();
  // The caller's block as the version functions hand it out.
  std::vector<uint8_t> block(8 + desc.size());
  uint32_t total = uint32_t(block.size()), magic = 0x3149564Bu;
  memcpy(block.data(), &total, 4);
  memcpy(block.data() + 4, &magic, 4);
  memcpy(block.data() + 8, desc.data(), desc.size());
  const uint8_t *lo = block.data(), *hi = block.data() + block.size();
  for (const char *q : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\CompanyName",
                        "\\StringFileInfo\\040904E4\\FileDescription", "\\StringFileInfo\\040904E4\\x"}) {
    void *p = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), q, &p, &len)) continue;
    auto *b = static_cast<const uint8_t *>(p);
    if (b < lo || b + len > hi) __builtin_trap();
  }
  return 0;
}
