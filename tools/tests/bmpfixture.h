// BMP files made by tests: 24-bit images of given pixels, with header fields
// that can be bent to make bad files.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bmpfix {

struct Rgb {
  uint8_t r, g, b;
};

struct Options {
  uint32_t infoSize = 40;    // 40, 108 (V4) or 124 (V5)
  uint16_t bitCount = 24;
  uint16_t planes = 1;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  bool topDown = false;       // negative height
  int64_t fileSizeDelta = 0;  // added to bfSize
  int64_t heightOverride = 0; // when not 0, written as biHeight
  int32_t widthOverride = 0;
};

inline void put16(std::vector<uint8_t> &v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
inline void put32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// pixel(x, y) with y = 0 the top row.
inline std::vector<uint8_t> make(int width, int height, const std::function<Rgb(int, int)> &pixel,
                                 const Options &o = {}) {
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  size_t off = 14 + o.infoSize;
  std::vector<uint8_t> v(off + stride * size_t(height), 0);
  v[0] = 'B';
  v[1] = 'M';
  put32(v, 2, uint32_t(int64_t(v.size()) + o.fileSizeDelta));
  put32(v, 10, uint32_t(off));
  put32(v, 14, o.infoSize);
  put32(v, 18, uint32_t(o.widthOverride ? o.widthOverride : width));
  int64_t h = o.heightOverride ? o.heightOverride : (o.topDown ? -int64_t(height) : height);
  put32(v, 22, uint32_t(int32_t(h)));
  put16(v, 26, o.planes);
  put16(v, 28, o.bitCount);
  put32(v, 30, o.compression);
  put32(v, 34, uint32_t(stride * size_t(height)));
  put32(v, 46, o.coloursUsed);
  for (int y = 0; y < height; ++y) {
    int fileRow = o.topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      Rgb c = pixel(x, y);
      uint8_t *p = &v[off + size_t(fileRow) * stride + 3 * size_t(x)];
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
  return v;
}

inline void write(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string read(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace bmpfix
