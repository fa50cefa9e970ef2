// Reads arbitrary bytes as a colour frequency file, then writes what it read
// back as frequency and palette files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "colorfreq.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string base = "/tmp/k_colorfreq_fuzz_" + std::to_string(getpid());
  const std::string in = base + ".dat", out = base + ".out", pal = base + ".pal";
  FILE *f = fopen(in.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  CColorFrequencies t;
  if (ReadFrequencyFile(t, in.c_str())) {
    WriteFrequencyTable(t, out.c_str(), 0, FALSE);
    WritePaletteFile(pal.c_str(), t, 0);
  }
  unlink(in.c_str());
  unlink(out.c_str());
  unlink(pal.c_str());
  return 0;
}
