// Counted texts and typed values read from untrusted file bytes.
#include <cstdint>
#include <cstring>

#include "pcfileio.h"

namespace {

// A file held in memory, read through the stream interface.
class MemoryFile : public CPcFileIOBase {
 public:
  MemoryFile(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
  using CPcFileIOBase::read;
  using CPcFileIOBase::write;
  int open(const char *, ACCESS) override { return 1; }
  int close() override { return 0; }
  unsigned read(void *buffer, unsigned itemSize, unsigned itemCount) override {
    if (!itemSize) return 0;
    size_t items = (m_size - m_pos) / itemSize;
    if (items > itemCount) items = itemCount;
    memcpy(buffer, m_data + m_pos, items * itemSize);
    m_pos += items * itemSize;
    if (items < itemCount) m_eof = 1;
    return unsigned(items);
  }
  unsigned write(const void *, unsigned, unsigned) override { return 0; }
  int seek(LONG, SEEKENUM) override { return -1; }
  LONG tell() override { return LONG(m_pos); }
  LONG size() override { return LONG(m_size); }
  int eof() override { return m_eof; }
  int flush() override { return 0; }

 private:
  const uint8_t *m_data;
  size_t m_size;
  size_t m_pos = 0;
  int m_eof = 0;
};

}  // namespace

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
