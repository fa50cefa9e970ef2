// An uncompressed 24-bit bitmap file read into memory, and the device
// bitmap made from it for a device context (colours mapped through the
// palette selected into it).
#pragma once
#include <afxwin.h>

#include <cstdio>

class CBitmap24 : public CBitmap {
  DECLARE_DYNAMIC(CBitmap24)
 public:
  CBitmap24();
  ~CBitmap24() override;

  // Reads MakeBmpPath(name, dir) (dir NULL: beside the program); FALSE, with
  // nothing loaded, for a missing file or one outside the accepted layout.
  BOOL load(const char *name, const char *dir = nullptr);
  BOOL unload();
  // The device bitmap for pDC from the loaded bytes (freed when asked).
  HBITMAP create(CDC *pDC, BOOL freeBits);
  // The device bitmap, made (and the bytes freed) on first use.
  HBITMAP GetSafeHBitmap(CDC *pDC);
  BOOL close();

  HBITMAP bmp() const { return HBITMAP(m_hObject); }
  operator HBITMAP() const { return HBITMAP(m_hObject); }
  BITMAPFILEHEADER *fileHdr() { return &m_fileHdr; }
  BITMAPINFOHEADER *infoHdr() { return &m_infoHdr; }
  BYTE *bits() { return m_pBits; }
  long rowWidth() const { return m_lRowWidth; }
  long totalBytes() const { return m_lTotalBytes; }
  long length() const { return m_lLength; }

 protected:
  BOOL loadFileHdr(FILE *file, DWORD &colorsUsed);
  BOOL loadBits(FILE *file);

  BITMAPFILEHEADER m_fileHdr;
  BITMAPINFOHEADER m_infoHdr;
  BYTE *m_pBits;
  long m_lLength;
  long m_lRowWidth;
  long m_lTotalBytes;
};
