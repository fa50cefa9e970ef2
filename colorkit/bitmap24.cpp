// 24-bit bitmaps.
#include "bitmap24.h"

#include <share.h>

#include <cstdint>
#include <cstring>

#include "eventlog.h"
#include "kcolors.h"

IMPLEMENT_DYNAMIC(CBitmap24, CBitmap)

namespace {

const char kSource[] = "bitmap24";
constexpr int kMaxPath = 260;
// Pixel data larger than this are refused before anything is allocated.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 30;

}  // namespace

CBitmap24::CBitmap24() : m_pBits(nullptr), m_lLength(0), m_lRowWidth(0), m_lTotalBytes(0) {
  memset(&m_fileHdr, 0, sizeof m_fileHdr);
  memset(&m_infoHdr, 0, sizeof m_infoHdr);
}

CBitmap24::~CBitmap24() {
  unload();
  close();
}

BOOL CBitmap24::unload() {
  delete[] m_pBits;
  m_pBits = nullptr;
  return TRUE;
}

BOOL CBitmap24::close() {
  if (!m_hObject) return FALSE;
  DeleteObject();
  return TRUE;
}

BOOL CBitmap24::load(const char *name, const char *dir) {
  unload();
  close();
  memset(&m_fileHdr, 0, sizeof m_fileHdr);
  memset(&m_infoHdr, 0, sizeof m_infoHdr);
  m_lLength = m_lRowWidth = m_lTotalBytes = 0;
  CString path = CKColors::MakeBmpPath(name, dir);
  if (path.GetLength() >= kMaxPath) return FALSE;
  FILE *file = _fsopen(path, "rb", _SH_DENYNO);
  if (!file) return FALSE;
  DWORD colorsUsed = 0;
  BOOL ok = loadFileHdr(file, colorsUsed) && loadBits(file);
  if (!ok) unload();
  fclose(file);
  return ok;
}

// Both headers, checked before anything is allocated: "BM", width above 0,
// height not 0, one plane, 24 bits, no compression, no colour table.
BOOL CBitmap24::loadFileHdr(FILE *file, DWORD &colorsUsed) {
  if (fread(&m_fileHdr, 1, sizeof m_fileHdr, file) != sizeof m_fileHdr || m_fileHdr.bfType != 0x4D42) return FALSE;
  if (fread(&m_infoHdr, 1, sizeof m_infoHdr, file) != sizeof m_infoHdr) return FALSE;
  colorsUsed = m_infoHdr.biClrUsed;
  if (colorsUsed == 0) {
    switch (m_infoHdr.biBitCount) {
      case 1: colorsUsed = 2; break;
      case 4: colorsUsed = 16; break;
      case 8: colorsUsed = 256; break;
      default: colorsUsed = 0;
    }
  }
  return colorsUsed == 0 && m_infoHdr.biBitCount == 24 && m_infoHdr.biCompression == BI_RGB &&
         m_infoHdr.biWidth > 0 && m_infoHdr.biHeight != 0 && m_infoHdr.biPlanes == 1 &&
         m_infoHdr.biSize >= sizeof(BITMAPINFOHEADER);
}

// The pixel rows from bfOffBits: all sizes in 64 bits, the declared data
// within the file and the rows within the data.
BOOL CBitmap24::loadBits(FILE *file) {
  if (fseek(file, 0, SEEK_END) != 0) return FALSE;
  long fileSize = ftell(file);
  if (fileSize < 0) return FALSE;
  uint64_t offBits = m_fileHdr.bfOffBits, size = m_fileHdr.bfSize;
  if (offBits < sizeof(BITMAPFILEHEADER) + uint64_t(m_infoHdr.biSize) || size <= offBits || size > uint64_t(fileSize)) return FALSE;
  uint64_t length = size - offBits;
  uint64_t rowWidth = (uint64_t(uint32_t(m_infoHdr.biWidth)) * 3 + 3) / 4 * 4;
  int64_t height = m_infoHdr.biHeight;
  uint64_t rows = uint64_t(height < 0 ? -height : height);
  uint64_t total = rows * rowWidth;  // both below 2^34: no overflow
  if (total > length || length > kMaxPixelBytes) return FALSE;
  BYTE *bits = new (std::nothrow) BYTE[length];
  if (!bits) return FALSE;
  if (fseek(file, long(offBits), SEEK_SET) != 0 || fread(bits, 1, length, file) != length) {
    delete[] bits;
    return FALSE;
  }
  m_pBits = bits;
  m_lLength = long(length);
  m_lRowWidth = long(rowWidth);
  m_lTotalBytes = long(total);
  return TRUE;
}

HBITMAP CBitmap24::create(CDC *pDC, BOOL freeBits) {
  if (!m_pBits) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "CBitmap24::create Failed, No Bitmap Data Loaded!");
    return nullptr;
  }
  if (!pDC || !AfxIsLiveObject(pDC) || !pDC->IsKindOf(RUNTIME_CLASS(CDC)) || !pDC->GetSafeHdc()) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "CBitmap24::create Failed, Device Context Null or Invalid!");
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader = m_infoHdr;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  HBITMAP h = CreateDIBitmap(pDC->GetSafeHdc(), &info.bmiHeader, CBM_INIT, m_pBits, &info, DIB_RGB_COLORS);
  if (h) {
    close();
    Attach(h);
    if (freeBits) unload();
  }
  return h;
}

HBITMAP CBitmap24::GetSafeHBitmap(CDC *pDC) {
  if (m_hObject) return HBITMAP(m_hObject);
  if (!m_pBits) return nullptr;
  HBITMAP h = create(pDC, TRUE);
  if (!h)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Bitmap Create Failed in CBitmap24::GetSafeBitmap!");
  return h;
}
