// A file held in memory for the fuzz targets: reads come from the input
// bytes, writes append to a buffer of its own.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "pcfileio.h"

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
  unsigned write(const void *data, unsigned itemSize, unsigned itemCount) override {
    const auto *p = static_cast<const uint8_t *>(data);
    m_written.insert(m_written.end(), p, p + size_t(itemSize) * itemCount);
    return itemCount;
  }
  int seek(LONG, SEEKENUM) override { return -1; }
  LONG tell() override { return LONG(m_pos); }
  LONG size() override { return LONG(m_size); }
  int eof() override { return m_eof; }
  int flush() override { return 0; }
  const std::vector<uint8_t> &written() const { return m_written; }

 private:
  const uint8_t *m_data;
  size_t m_size;
  size_t m_pos = 0;
  int m_eof = 0;
  std::vector<uint8_t> m_written;
};
