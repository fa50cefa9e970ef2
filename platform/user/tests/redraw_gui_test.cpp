// WM_SETREDRAW: while a window's redrawing is off its invalidations wait.
#include <gtest/gtest.h>

#include <cstdlib>

#include "commctrl.h"
#include "kuser.h"
#include "windows.h"

namespace {

int g_paints = 0;

LRESULT countingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) ++g_paints;
  return DefWindowProcA(h, m, wp, lp);
}

class Redraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-redrawXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = "kRedrawCounter";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void SetUp() override {
    wnd = CreateWindowExA(0, "kRedrawCounter", "r", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(wnd, nullptr);
    kuser::pumpMessages(20);
    g_paints = 0;
  }
  void TearDown() override { DestroyWindow(wnd); }
  static bool paintWaits(HWND h) {
    MSG m;
    return PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
  }
  HWND wnd = nullptr;
};

TEST_F(Redraw, OffHoldsInvalidationsUntilSwitchedOn) {
  RECT before{0, 0, 5, 5}, during{50, 30, 60, 40};
  InvalidateRect(wnd, &before, TRUE);  // already waiting when switched off: held too
  SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(wnd, &during, TRUE);
  EXPECT_FALSE(paintWaits(wnd));
  UpdateWindow(wnd);
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kuser::pumpMessages(20);
  EXPECT_EQ(g_paints, 0);
  RECT upd{};
  EXPECT_TRUE(GetUpdateRect(wnd, &upd, FALSE));  // kept, not dropped

  SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);
  EXPECT_EQ(g_paints, 0);  // switching on paints nothing by itself
  EXPECT_TRUE(paintWaits(wnd));
  kuser::pumpMessages(20);
  EXPECT_EQ(g_paints, 1);
  EXPECT_FALSE(GetUpdateRect(wnd, &upd, FALSE));
}

TEST_F(Redraw, SwitchingOnWithNothingInvalidAddsNoPaint) {
  SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
  SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);
  EXPECT_FALSE(paintWaits(wnd));
  SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);  // on twice is harmless
  kuser::pumpMessages(20);
  EXPECT_EQ(g_paints, 0);
}

TEST_F(Redraw, ListViewWaitsWhileOffAndRepaintsWhenOn) {
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 100, 60, wnd, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  kuser::pumpMessages(20);
  EXPECT_FALSE(paintWaits(list));
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 60;
  col.pszText = const_cast<char *>("Name");
  EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col)), 0);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<char *>("one");
  EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_FALSE(paintWaits(list));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(paintWaits(list));
  kuser::pumpMessages(20);
  EXPECT_FALSE(paintWaits(list));
  DestroyWindow(list);
}

}  // namespace
