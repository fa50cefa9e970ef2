// The 24-bit bitmap loader and the device bitmap made from it, on arbitrary bytes.
#include <afxwin.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bitmap24.h"

namespace {
const std::string &dir() {
  static const std::string d = "/tmp";
  return d;
}
std::string name() { return "f_bitmap24_" + std::to_string(getpid()) + ".bmp"; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string file = name();
  FILE *f = fopen((dir() + "/" + file).c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  CBitmap24 bmp;
  if (bmp.load(file.c_str(), dir().c_str())) {
    // Every accepted file's rows lie inside what was read.
    if (bmp.totalBytes() > bmp.length()) __builtin_trap();
    if (int64_t(bmp.infoHdr()->biWidth) * std::abs(int64_t(bmp.infoHdr()->biHeight)) <= 4096) {
      CClientDC screen(nullptr);
      bmp.create(&screen, TRUE);
    }
  }
  return 0;
}
