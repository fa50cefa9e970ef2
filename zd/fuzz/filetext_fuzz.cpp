// Counted texts and typed values read from untrusted file bytes.
#include <cstdint>
#include <cstring>

#include "memfile.h"



extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  MemoryFile file(data + 1, size - 1);
  uint8_t program = data[0];
  for (int step = 0; step < 64 && !file.eof(); ++step) {
    switch ((program >> (step % 4) * 2) & 3) {
      case 0: {
        char *text = nullptr;
        ULONG length = 0;
        if (file.read(text, length)) {
          if (length == 0 || length > PC_FILEIO_MAX_TEXT || text[length - 1] != '\0') __builtin_trap();
          delete[] text;
        } else if (text || length) {
          __builtin_trap();
        }
        break;
      }
      case 1: {
        LONG v;
        file.read(v);
        break;
      }
      case 2: {
        double v;
        file.read(v);
        break;
      }
      default: {
        unsigned short v;
        file.read(v);
        break;
      }
    }
  }
  return 0;
}
