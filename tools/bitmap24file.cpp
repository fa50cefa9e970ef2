#include "bitmap24file.h"

#include <share.h>

#include <cstdio>
#include <new>

namespace {

uint32_t le32(const unsigned char *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool CheckBmp24Header(const unsigned char *fileHdr, const unsigned char *infoHdr, uint64_t fileSize,
                      Bmp24Layout *out) {
  if (fileHdr[0] != 'B' || fileHdr[1] != 'M') return false;
  uint64_t fileBytes = le32(fileHdr + 2);
  uint64_t offBits = le32(fileHdr + 10);
  uint64_t infoSize = le32(infoHdr);
  int32_t width = int32_t(le32(infoHdr + 4));
  int32_t height = int32_t(le32(infoHdr + 8));
  uint16_t planes = le16(infoHdr + 12);
  uint16_t bitCount = le16(infoHdr + 14);
  uint32_t compression = le32(infoHdr + 16);
  uint32_t coloursUsed = le32(infoHdr + 32);

  if (infoSize < kBmpInfoHeaderSize) return false;
  if (width <= 0 || height == 0) return false;
  if (planes != 1 || bitCount != 24 || compression != 0 || coloursUsed != 0) return false;
  if (offBits < kBmpFileHeaderSize + infoSize) return false;
  if (fileBytes <= offBits || fileBytes > fileSize) return false;

  Bmp24Layout l;
  l.offBits = uint32_t(offBits);
  l.length = fileBytes - offBits;
  l.width = uint32_t(width);
  l.topDown = height < 0;
  l.rows = height < 0 ? uint32_t(-int64_t(height)) : uint32_t(height);
  l.stride = (uint64_t(l.width) * 3 + 3) & ~uint64_t(3);
  l.imageBytes = uint64_t(l.rows) * l.stride;
  if (l.imageBytes > l.length) return false;
  if (out) *out = l;
  return true;
}

void CBitmap24File::Unload() {
  delete[] m_pBits;
  m_pBits = nullptr;
  m_layout = Bmp24Layout();
}

BOOL CBitmap24File::Load(const char *fileName) {
  Unload();
  if (!fileName || !*fileName) return FALSE;
  FILE *f = _fsopen(fileName, "rb", _SH_DENYNO);
  if (!f) return FALSE;
  BOOL ok = FALSE;
  Bmp24Layout layout;
  long size = -1;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  if (size >= 0 && fseek(f, 0, SEEK_SET) == 0 &&
      fread(m_fileHdr, 1, sizeof m_fileHdr, f) == sizeof m_fileHdr &&
      fread(m_infoHdr, 1, sizeof m_infoHdr, f) == sizeof m_infoHdr &&
      CheckBmp24Header(m_fileHdr, m_infoHdr, uint64_t(size), &layout) &&
      fseek(f, long(layout.offBits), SEEK_SET) == 0) {
    BYTE *bits = new (std::nothrow) BYTE[layout.length];
    if (bits && fread(bits, 1, layout.length, f) == layout.length) {
      m_pBits = bits;
      m_layout = layout;
      ok = TRUE;
    } else {
      delete[] bits;
    }
  }
  fclose(f);
  return ok;
}
