// Helpers of the colour library's window tests.
#pragma once
#include <afxwin.h>
#include <kuser.h>

#include "../../basekit/tests/basekit_fixture.h"
#include "bitmap24.h"

namespace ktest {

// The pixel (x, y) of an artwork file as a device bitmap of the screen shows it.
inline COLORREF artPixel(const char *file, int x, int y) {
  CClientDC screen(nullptr);
  CBitmap24 bmp;
  if (!bmp.load(file) || !bmp.GetSafeHBitmap(&screen)) return CLR_INVALID;
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap *old = mem.SelectObject(&bmp);
  COLORREF c = mem.GetPixel(x, y);
  mem.SelectObject(old);
  return c;
}

// Runs pending messages and frees the framework's temporary objects.
inline void settleWindows() {
  kuser::pumpMessages(0);
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}

}  // namespace ktest
