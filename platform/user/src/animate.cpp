// The animation control ("SysAnimate32").  No clip format is decoded here:
// opening a clip fails, so nothing ever plays; the control paints its
// parent's static background.
#include "window.h"

#include "commctrl.h"

namespace kwin {

LRESULT animateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HWND parent = GetParent(h);
      HBRUSH bg = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(h)))
                         : nullptr;
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case ACM_OPENA:
      // Closing (no name) succeeds; any clip cannot be opened.
      if (!lp) return TRUE;
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    case ACM_PLAY:
    case ACM_STOP:
    case ACM_ISPLAYING: return FALSE;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace kwin
