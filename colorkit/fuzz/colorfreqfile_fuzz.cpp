// The palette colour file reader on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "colorfreqfile.h"

namespace {
std::string path() {
  static const std::string p = "/tmp/f_colorfreqfile_" + std::to_string(getpid()) + ".dat";
  return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FILE *f = fopen(path().c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  CColorFreqFile file;
  if (file.Read(path().c_str())) {
    long total = 0;
    for (POSITION pos = file.GetColorList().GetHeadPosition(); pos;)
      total += static_cast<CColorFreq *>(file.GetColorList().GetNext(pos))->m_count != 0;
    if (total != file.GetColorList().GetCount()) __builtin_trap();  // a zero count was accepted
  }
  return 0;
}
