// Window placement: the show state and the normal rectangle of a window.
#include <windows.h>

#include "window.h"

BOOL GetWindowPlacement(HWND wnd, WINDOWPLACEMENT *placement) {
  if (!placement || !IsWindow(wnd)) return FALSE;
  RECT rc;
  GetWindowRect(wnd, &rc);
  if (HWND parent = GetParent(wnd); parent && (GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rc), 2);
  placement->length = sizeof *placement;
  placement->flags = 0;
  placement->showCmd = IsIconic(wnd) ? SW_SHOWMINIMIZED : IsZoomed(wnd) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = rc;
  if (IsZoomed(wnd) && !GetParent(wnd)) placement->rcNormalPosition = kwin::normalRectOf(wnd);
  return TRUE;
}

BOOL SetWindowPlacement(HWND wnd, const WINDOWPLACEMENT *placement) {
  if (!placement || !IsWindow(wnd)) return FALSE;
  const RECT &rc = placement->rcNormalPosition;
  if (IsZoomed(wnd) && !GetParent(wnd)) kwin::setNormalRect(wnd, rc);
  if (!IsIconic(wnd) && !IsZoomed(wnd))
    SetWindowPos(wnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
  UINT now = IsIconic(wnd) ? SW_SHOWMINIMIZED : IsZoomed(wnd) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (placement->showCmd != now || !IsWindowVisible(wnd)) ShowWindow(wnd, int(placement->showCmd));
  return TRUE;
}
