// Costs of the drawing and message paths the window programs use on every paint.
#include <benchmark/benchmark.h>

#include "windows.h"

namespace {

HDC surface(int w, int h) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  SelectObject(dc, CreateCompatibleBitmap(screen, w, h));
  ReleaseDC(nullptr, screen);
  return dc;
}

// The masked composite of a 36 x 36 round button: five block transfers.
void BM_MaskedComposite(benchmark::State &state) {
  HDC screen = surface(36, 36), mask = surface(36, 36), image = surface(36, 36);
  HDC work = surface(36, 36), second = surface(36, 36);
  for (auto _ : state) {
    BitBlt(work, 0, 0, 36, 36, screen, 0, 0, SRCCOPY);
    BitBlt(work, 0, 0, 36, 36, mask, 0, 0, SRCAND);
    BitBlt(second, 0, 0, 36, 36, mask, 0, 0, NOTSRCCOPY);
    BitBlt(second, 0, 0, 36, 36, image, 0, 0, SRCAND);
    BitBlt(work, 0, 0, 36, 36, second, 0, 0, SRCPAINT);
    BitBlt(screen, 0, 0, 36, 36, work, 0, 0, SRCCOPY);
  }
}
BENCHMARK(BM_MaskedComposite);

// Building a hit-test region from a 36 x 36 mask, one pixel read at a time.
void BM_MaskRegionScan(benchmark::State &state) {
  HDC mask = surface(36, 36);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT all{0, 0, 36, 36};
  FillRect(mask, &all, white);
  SelectObject(mask, GetStockObject(BLACK_BRUSH));
  SelectObject(mask, GetStockObject(NULL_PEN));
  Ellipse(mask, 0, 0, 37, 37);
  for (auto _ : state) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    for (int x = 0; x < 36; ++x)
      for (int y = 0; y < 36; ++y) {
        if (GetPixel(mask, x, y) != 0) continue;
        int top = y;
        while (y + 1 < 36 && GetPixel(mask, x, y + 1) == 0) ++y;
        HRGN col = CreateRectRgn(x, top, x + 1, y + 1);
        CombineRgn(rgn, rgn, col, RGN_OR);
        DeleteObject(col);
      }
    DeleteObject(rgn);
  }
}
BENCHMARK(BM_MaskRegionScan);

LRESULT quietProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(h, m, wp, lp); }

// One posted message through the queue and the window procedure.
void BM_PostAndDispatch(benchmark::State &state) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = quietProc;
  wc.lpszClassName = "kBench";
  RegisterClassA(&wc);
  HWND wnd = CreateWindowExA(0, "kBench", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  MSG m;
  for (auto _ : state) {
    PostMessageA(wnd, WM_USER, 0, 0);
    GetMessageA(&m, nullptr, 0, 0);
    DispatchMessageA(&m);
  }
  DestroyWindow(wnd);
}
BENCHMARK(BM_PostAndDispatch);

}  // namespace

BENCHMARK_MAIN();
