// Loads arbitrary bytes as a 24-bit bitmap file and counts its colours.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bitmap24file.h"
#include "colorfreq.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = "/tmp/k_bmp24_fuzz_" + std::to_string(getpid()) + ".bmp";
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  CBitmap24File bmp;
  if (bmp.Load(path.c_str())) {
    CColorFrequencies t;
    t.CountBitmap(path.c_str(), bmp);
    t.OrderByCount();
  }
  if (size >= kBmpHeadersSize) {
    Bmp24Layout l;
    CheckBmp24Header(data, data + kBmpFileHeaderSize, size, &l);
  }
  unlink(path.c_str());
  return 0;
}
