// Non-client areas: frames, captions and edges from the style, window scroll
// bars taking client room, and WM_SIZE/WM_MOVE from WM_WINDOWPOSCHANGED.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kuser.h"
#include "windows.h"

namespace {

struct Got {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Got> g_got;
bool g_skipDefaultPosChanged = false;

LRESULT frameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_SIZE || m == WM_MOVE || m == WM_VSCROLL || m == WM_HSCROLL) g_got.push_back({m, wp, lp});
  if (m == WM_WINDOWPOSCHANGED && g_skipDefaultPosChanged) return 0;
  return DefWindowProcA(h, m, wp, lp);
}

class Frames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-frameXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "kFramed";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void SetUp() override {
    g_got.clear();
    g_skipDefaultPosChanged = false;
    top = CreateWindowExA(0, "kFramed", "top", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
  }
  void TearDown() override {
    DestroyWindow(top);
    kuser::pumpMessages(10);
  }
  static std::vector<Got> only(UINT msg) {
    std::vector<Got> v;
    for (auto &g : g_got)
      if (g.msg == msg) v.push_back(g);
    return v;
  }
  HWND top = nullptr;
};

// The window less its client area is what AdjustWindowRectEx adds, for
// top-level windows (whose caption and frame the window manager draws) and
// for child windows alike.
TEST_F(Frames, AdjustWindowRectExEqualsWindowLessClient) {
  const struct {
    DWORD style, ex;
    RECT insets;  // left, top, right, bottom
  } rows[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
      {WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
      {WS_POPUP | WS_THICKFRAME, 0, {4, 4, 4, 4}},
      {WS_OVERLAPPED | WS_CAPTION, 0, {3, 22, 3, 3}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 23, 4, 4}},
      {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, {6, 25, 6, 6}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 19, 3, 3}},
      {WS_POPUP, WS_EX_STATICEDGE, {1, 1, 1, 1}},
      {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
  };
  for (const auto &r : rows) {
    for (bool child : {false, true}) {
      DWORD style = child ? (r.style & ~DWORD(WS_POPUP)) | WS_CHILD : r.style;
      HWND h = CreateWindowExA(r.ex, "kFramed", "t", style, 10, 20, 200, 150, child ? top : nullptr, nullptr, nullptr,
                               nullptr);
      ASSERT_TRUE(h);
      RECT wr, cr;
      GetWindowRect(h, &wr);
      GetClientRect(h, &cr);
      POINT o{0, 0};
      ClientToScreen(h, &o);
      RECT adj{0, 0, 0, 0};
      AdjustWindowRectEx(&adj, style, FALSE, r.ex);
      EXPECT_EQ(wr.right - wr.left, 200) << std::hex << style;
      EXPECT_EQ(o.x - wr.left, -adj.left) << std::hex << style << " child " << child;
      EXPECT_EQ(o.y - wr.top, -adj.top) << std::hex << style << " child " << child;
      EXPECT_EQ(wr.right - (o.x + cr.right), adj.right) << std::hex << style << " child " << child;
      EXPECT_EQ(wr.bottom - (o.y + cr.bottom), adj.bottom) << std::hex << style << " child " << child;
      EXPECT_EQ(-adj.left, r.insets.left) << std::hex << style;
      EXPECT_EQ(-adj.top, r.insets.top) << std::hex << style;
      EXPECT_EQ(adj.right, r.insets.right) << std::hex << style;
      EXPECT_EQ(adj.bottom, r.insets.bottom) << std::hex << style;
      DestroyWindow(h);
    }
  }
}

// A window bar shows while the range exceeds the page and takes its room
// from the client; WM_SIZE comes from the default WM_WINDOWPOSCHANGED.
TEST_F(Frames, ScrollBarShowsWhileTheRangeExceedsThePage) {
  HWND h = CreateWindowExA(0, "kFramed", "c", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 202, 152, top, nullptr, nullptr,
                           nullptr);
  ASSERT_TRUE(h);
  g_got.clear();
  RECT cr;
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 200);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);

  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 599, 150, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 200 - bar);
  EXPECT_EQ(cr.bottom, 150);
  auto sizes = only(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lp, MAKELPARAM(200 - bar, 150));
  EXPECT_TRUE(only(WM_MOVE).empty());  // the client's origin stayed
  // The bar hangs on the right, inside the border.
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(200 - bar / 2, 70)), HTVSCROLL);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(20, 70)), HTCLIENT);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(0, 70)), HTBORDER);

  // A press below the thumb pages down, above it pages up, on the arrows steps a line.
  g_got.clear();
  kuser::injectMouse(top, WM_LBUTTONDOWN, 200 - bar / 2, 100);
  kuser::injectMouse(top, WM_LBUTTONUP, 200 - bar / 2, 100);
  kuser::injectMouse(top, WM_LBUTTONDOWN, 200 - bar / 2, 5);
  kuser::injectMouse(top, WM_LBUTTONUP, 200 - bar / 2, 5);
  auto scrolls = only(WM_VSCROLL);
  ASSERT_EQ(scrolls.size(), 4u);
  EXPECT_EQ(LOWORD(scrolls[0].wp), SB_PAGEDOWN);
  EXPECT_EQ(LOWORD(scrolls[1].wp), SB_ENDSCROLL);
  EXPECT_EQ(LOWORD(scrolls[2].wp), SB_LINEUP);

  // A range within the page hides it again; the client widens back.
  g_got.clear();
  si = {sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 150, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL, 0);
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 200);
  ASSERT_EQ(only(WM_SIZE).size(), 1u);
  EXPECT_EQ(only(WM_SIZE)[0].lp, MAKELPARAM(200, 150));

  // ShowScrollBar shows both; an empty range keeps a bar hidden.
  ShowScrollBar(h, SB_BOTH, TRUE);
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 200 - bar);
  EXPECT_EQ(cr.bottom, 150 - GetSystemMetrics(SM_CYHSCROLL));
  si = {sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 200);
  EXPECT_EQ(cr.bottom, 150);
  DestroyWindow(h);
}

// After creation WM_SIZE and WM_MOVE come only from the default handling of
// WM_WINDOWPOSCHANGED; they carry the client area.
TEST_F(Frames, SizeAndMoveOnlyFromTheDefaultPositionChange) {
  HWND h = CreateWindowExA(0, "kFramed", "c", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 0, 0, 200, 150, top,
                           nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  g_got.clear();
  SetWindowPos(h, nullptr, 30, 40, 220, 160, SWP_NOZORDER);
  auto sizes = only(WM_SIZE), moves = only(WM_MOVE);
  ASSERT_EQ(sizes.size(), 1u);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(sizes[0].lp, MAKELPARAM(220 - 8, 160 - 27));
  EXPECT_EQ(moves[0].lp, MAKELPARAM(30 + 4, 40 + 23));  // the client's origin in the parent

  g_got.clear();
  g_skipDefaultPosChanged = true;
  SetWindowPos(h, nullptr, 10, 10, 250, 170, SWP_NOZORDER);
  ShowScrollBar(h, SB_VERT, TRUE);
  EXPECT_TRUE(g_got.empty());
  RECT cr;
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, 250 - 8 - GetSystemMetrics(SM_CXVSCROLL));
  DestroyWindow(h);
}

}  // namespace
