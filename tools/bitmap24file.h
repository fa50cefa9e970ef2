// Uncompressed 24-bit BMP files: the header checks every reader of the
// artwork applies, and a loader that keeps the pixel rows in memory.
#pragma once
#include <cstdint>

#include <windef.h>

// What a checked header says about the pixel data.
struct Bmp24Layout {
  uint32_t offBits = 0;     // file offset of the first pixel row
  uint64_t length = 0;      // bfSize - bfOffBits: bytes of pixel data declared
  uint32_t width = 0;       // pixels per row
  uint32_t rows = 0;        // |biHeight|
  bool topDown = false;     // negative biHeight: first row is the top one
  uint64_t stride = 0;      // bytes per row: width * 3 rounded up to 4
  uint64_t imageBytes = 0;  // rows * stride
};

enum : unsigned {
  kBmpFileHeaderSize = 14,
  kBmpInfoHeaderSize = 40,
  kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize
};

// Checks the 14-byte file header and the first 40 bytes of the information
// header of a file of fileSize bytes, all sizes in 64 bits: "BM", an
// information header of at least 40 bytes, width above 0, height not 0,
// one plane, 24 bits per pixel, no compression, no colour table, pixel data
// starting after the headers at bfOffBits, bfSize within the file and
// |height| * stride within bfSize - bfOffBits.  Fills *out when accepted.
bool CheckBmp24Header(const unsigned char *fileHdr, const unsigned char *infoHdr, uint64_t fileSize,
                      Bmp24Layout *out);

class CBitmap24File {
 public:
  CBitmap24File() {}
  ~CBitmap24File() { Unload(); }

  // Reads the file (platform paths work); FALSE, with nothing loaded, when
  // it cannot be opened or read or its header is refused.
  BOOL Load(const char *fileName);
  void Unload();

  const unsigned char *FileHeader() const { return m_fileHdr; }
  const unsigned char *InfoHeader() const { return m_infoHdr; }
  const BYTE *Bits() const { return m_pBits; }
  uint64_t Length() const { return m_layout.length; }
  uint64_t Stride() const { return m_layout.stride; }
  uint64_t ImageSize() const { return m_layout.imageBytes; }
  uint32_t Width() const { return m_layout.width; }
  uint32_t Rows() const { return m_layout.rows; }
  bool TopDown() const { return m_layout.topDown; }

 private:
  CBitmap24File(const CBitmap24File &) = delete;
  CBitmap24File &operator=(const CBitmap24File &) = delete;

  unsigned char m_fileHdr[kBmpFileHeaderSize] = {};
  unsigned char m_infoHdr[kBmpInfoHeaderSize] = {};
  BYTE *m_pBits = nullptr;
  Bmp24Layout m_layout;
};
