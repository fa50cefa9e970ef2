// Child windows and controls: owner draw, control colours, focus, capture, activation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kuser.h"
#include "windows.h"
#include "commctrl.h"

namespace {

struct Seen {
  HWND wnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Seen> g_seen;
std::vector<DRAWITEMSTRUCT> g_draws;
HBRUSH g_staticBrush = nullptr;

LRESULT parentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_DRAWITEM: {
      auto *dis = reinterpret_cast<DRAWITEMSTRUCT *>(lp);
      g_draws.push_back(*dis);
      // Draws only a blue square in the middle: the rest shows what lies behind.
      RECT mid{10, 5, 20, 15};
      HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dis->hDC, &mid, b);
      DeleteObject(b);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      if (g_staticBrush) {
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<LRESULT>(g_staticBrush);
      }
      break;
    case WM_COMMAND:
    case WM_QUERYNEWPALETTE:
    case WM_ACTIVATE:
      g_seen.push_back({h, m, wp, lp});
      break;
    default: break;
  }
  return DefWindowProcA(h, m, wp, lp);
}

LRESULT childProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_SETFOCUS: case WM_KILLFOCUS: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      g_seen.push_back({h, m, wp, lp});
      break;
    default: break;
  }
  return DefWindowProcA(h, m, wp, lp);
}

class Controls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-ctlXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = "kParent";
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
    RegisterClassA(&wc);
    wc.lpfnWndProc = childProc;
    wc.lpszClassName = "kChild";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
  }
  void SetUp() override {
    g_seen.clear();
    g_draws.clear();
    g_staticBrush = nullptr;
    top = CreateWindowExA(0, "kParent", "top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
  }
  void TearDown() override {
    DestroyWindow(top);
    kuser::pumpMessages(5);
  }
  HWND child(const char *cls, const char *text, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top,
                           reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }
  std::vector<Seen> of(HWND h, UINT m) {
    std::vector<Seen> v;
    for (auto &s : g_seen)
      if (s.wnd == h && s.msg == m) v.push_back(s);
    return v;
  }
  HWND top = nullptr;
};

TEST_F(Controls, OwnerDrawButtonDrawsOverWhatLiesBehindIt) {
  HWND btn = child("BUTTON", "", BS_OWNERDRAW, 42, 50, 20, 30, 20);
  ASSERT_TRUE(btn);
  kuser::pumpMessages(30);
  ASSERT_FALSE(g_draws.empty());
  const DRAWITEMSTRUCT &d = g_draws.back();
  EXPECT_EQ(d.CtlType, UINT(ODT_BUTTON));
  EXPECT_EQ(d.CtlID, 42u);
  EXPECT_EQ(d.hwndItem, btn);
  EXPECT_EQ(d.rcItem.right, 30);
  EXPECT_EQ(d.rcItem.bottom, 20);
  EXPECT_EQ(kuser::windowPixel(top, 50 + 15, 20 + 10), RGB(0, 0, 255));
  EXPECT_EQ(kuser::windowPixel(top, 50 + 1, 20 + 1), RGB(255, 0, 0));  // the parent's background
  // Pressing redraws it selected; releasing inside clicks it.
  g_draws.clear();
  kuser::injectMouse(top, WM_LBUTTONDOWN, 60, 30);
  kuser::pumpMessages(20);
  ASSERT_FALSE(g_draws.empty());
  EXPECT_TRUE(g_draws.back().itemState & ODS_SELECTED);
  EXPECT_TRUE(g_draws.back().itemState & ODS_FOCUS);
  kuser::injectMouse(top, WM_LBUTTONUP, 60, 30);
  kuser::pumpMessages(20);
  EXPECT_FALSE(g_draws.back().itemState & ODS_SELECTED);
  auto cmds = of(top, WM_COMMAND);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].wp, MAKEWPARAM(42, BN_CLICKED));
  EXPECT_EQ(reinterpret_cast<HWND>(cmds[0].lp), btn);
}

TEST_F(Controls, StaticTakesTheParentsControlColours) {
  g_staticBrush = CreateSolidBrush(RGB(0, 128, 0));
  HWND st = child("STATIC", "", SS_LEFT, 5, 10, 10, 40, 20);
  ASSERT_TRUE(st);
  kuser::pumpMessages(30);
  EXPECT_EQ(kuser::windowPixel(top, 12, 12), RGB(0, 128, 0));
  DeleteObject(g_staticBrush);
  g_staticBrush = nullptr;
  InvalidateRect(st, nullptr, TRUE);
  kuser::pumpMessages(30);
  EXPECT_EQ(kuser::windowPixel(top, 12, 12), GetSysColor(COLOR_BTNFACE));  // the default
  char buf[8];
  SetWindowTextA(st, "abc");
  EXPECT_EQ(GetWindowTextA(st, buf, sizeof buf), 3);
}

TEST_F(Controls, ClicksOnALabelReachItsParent) {
  HWND st = child("STATIC", "label", SS_LEFT, 5, 10, 10, 40, 20);
  ASSERT_TRUE(st);
  HWND a = child("kChild", "", 0, 1, 100, 10, 40, 20);
  HWND inner = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  kuser::pumpMessages(20);
  g_seen.clear();
  kuser::injectMouse(top, WM_LBUTTONDOWN, 103, 13);  // on the label inside the child
  kuser::injectMouse(top, WM_LBUTTONUP, 103, 13);
  kuser::pumpMessages(20);
  auto downs = of(a, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lp), 3);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lp), 3);
  EXPECT_TRUE(IsWindow(inner));
}

TEST_F(Controls, FocusMessagesNameTheOtherWindow) {
  HWND a = child("kChild", "", 0, 1, 0, 0, 20, 20);
  HWND b = child("kChild", "", 0, 2, 30, 0, 20, 20);
  SetFocus(a);
  g_seen.clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  auto kill = of(a, WM_KILLFOCUS), set = of(b, WM_SETFOCUS);
  ASSERT_EQ(kill.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wp), b);
  EXPECT_EQ(reinterpret_cast<HWND>(set[0].wp), a);
  EnableWindow(b, FALSE);  // a disabled window loses the focus
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

// The focused edit shows the thread's caret at its insertion point, drawn
// over its text field, and gives it up with the focus.
TEST_F(Controls, FocusedEditShowsTheCaretOverItsText) {
  HWND edit = child("EDIT", "", WS_BORDER, 3, 10, 10, 150, 24);
  HWND other = child("kChild", "", 0, 4, 170, 10, 20, 20);
  ASSERT_TRUE(edit && other);
  SetFocus(edit);
  HWND owner = nullptr;
  SIZE size{};
  bool visible = false;
  ASSERT_TRUE(kuser::caretOf(owner, size, visible));
  EXPECT_EQ(owner, edit);
  EXPECT_TRUE(visible);
  EXPECT_EQ(size.cx, 1);
  EXPECT_GT(size.cy, 8);
  kuser::pumpMessages(10);
  POINT empty{};
  GetCaretPos(&empty);
  EXPECT_GT(empty.y, 0);  // inside the border, on the text line
  EXPECT_LT(empty.y + size.cy, 24);

  // Typing moves the insertion point and the caret with it.
  SendMessageA(edit, WM_SETTEXT, 0, LPARAM("wwwww"));
  SendMessageA(edit, EM_SETSEL, 5, 5);
  POINT after{};
  GetCaretPos(&after);
  EXPECT_GT(after.x, empty.x + 10);
  EXPECT_EQ(after.y, empty.y);

  // A wide caret past the text: shown, it inverts the field's own pixels there.
  ASSERT_TRUE(CreateCaret(edit, nullptr, 4, size.cy));
  SetCaretPos(after.x + 2, after.y);
  int cx = after.x + 4, cy = after.y + size.cy / 2;
  kuser::pumpMessages(5);
  COLORREF hidden = kuser::windowPixel(edit, cx, cy);
  EXPECT_EQ(hidden, RGB(255, 255, 255));
  ShowCaret(edit);
  kuser::pumpMessages(5);
  EXPECT_EQ(kuser::windowPixel(edit, cx, cy), RGB(0, 0, 0));
  HideCaret(edit);
  kuser::pumpMessages(5);
  EXPECT_EQ(kuser::windowPixel(edit, cx, cy), hidden);

  SetFocus(other);
  EXPECT_FALSE(kuser::caretOf(owner, size, visible));
}

TEST_F(Controls, CaptureRoutesTheMouseInTheCapturingWindowsCoordinates) {
  HWND a = child("kChild", "", 0, 1, 100, 50, 20, 20);
  kuser::pumpMessages(20);
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  g_seen.clear();
  kuser::injectMouse(top, WM_MOUSEMOVE, 10, 10);  // over the parent, outside the child
  kuser::pumpMessages(20);
  auto moves = of(a, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lp), -90);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lp), -40);
  ReleaseCapture();
  EXPECT_EQ(of(a, WM_CAPTURECHANGED).size(), 1u);
  g_seen.clear();
  kuser::injectMouse(top, WM_MOUSEMOVE, 11, 11);
  kuser::pumpMessages(20);
  EXPECT_TRUE(of(a, WM_MOUSEMOVE).empty());
}

TEST_F(Controls, ChildrenAreFoundAndOrdered) {
  HWND a = child("kChild", "", WS_TABSTOP, 1, 0, 0, 20, 20);
  HWND b = child("kChild", "", WS_TABSTOP, 2, 30, 0, 20, 20);
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgCtrlID(a), 1);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetNextDlgTabItem(top, a, FALSE), b);
  EXPECT_EQ(GetNextDlgTabItem(top, b, FALSE), a);
  POINT p{35, 5};
  ClientToScreen(top, &p);
  EXPECT_EQ(WindowFromPoint(p), b);
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 30);
  MoveWindow(b, 40, 10, 25, 25, TRUE);
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.bottom - r.top, 25);
  DestroyWindow(a);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
}

}  // namespace

namespace {
TEST_F(Controls, ShownWindowIsAskedForItsPalette) {
  kuser::pumpMessages(30);
  EXPECT_FALSE(of(top, WM_QUERYNEWPALETTE).empty());
  auto act = of(top, WM_ACTIVATE);
  ASSERT_FALSE(act.empty());
  EXPECT_EQ(LOWORD(act[0].wp), WA_ACTIVE);
}
}  // namespace

namespace {

TEST_F(Controls, BitmapPushButtonShowsItsImageInPlaceOfItsText) {
  HWND btn = child("BUTTON", "Text", BS_PUSHBUTTON | BS_BITMAP, 43, 10, 10, 40, 30);
  ASSERT_TRUE(btn);
  // A 7 by 11 green bitmap.
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(screen, 7, 11);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 7, 11};
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  FillRect(mem, &all, green);
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(SendMessageA(btn, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bm)), 0);
  EXPECT_EQ(HBITMAP(SendMessageA(btn, BM_GETIMAGE, IMAGE_BITMAP, 0)), bm);
  EXPECT_EQ(SendMessageA(btn, BM_SETIMAGE, IMAGE_ICON, 0), 0);  // only bitmaps
  kuser::pumpMessages(30);
  // Centred: columns 16..22, rows 9..19 of the 40 by 30 button.
  EXPECT_EQ(kuser::windowPixel(top, 10 + 19, 10 + 14), RGB(0, 128, 0));
  EXPECT_EQ(kuser::windowPixel(top, 10 + 16, 10 + 9), RGB(0, 128, 0));
  EXPECT_NE(kuser::windowPixel(top, 10 + 14, 10 + 14), RGB(0, 128, 0));
  EXPECT_EQ(HBITMAP(SendMessageA(btn, BM_SETIMAGE, IMAGE_BITMAP, 0)), bm);
  DeleteObject(green);
  DeleteObject(bm);
}

TEST_F(Controls, AnimationControlOpensNoClip) {
  HWND anim = child(ANIMATE_CLASS, "", ACS_CENTER | ACS_TRANSPARENT, 44, 10, 50, 40, 40);
  ASSERT_TRUE(anim);
  EXPECT_FALSE(SendMessageA(anim, ACM_OPEN, 0, LPARAM("search.avi")));
  EXPECT_FALSE(SendMessageA(anim, ACM_OPEN, 0, LPARAM(MAKEINTRESOURCEA(2048))));
  EXPECT_FALSE(SendMessageA(anim, ACM_PLAY, WPARAM(-1), MAKELPARAM(0, 0xFFFF)));
  EXPECT_FALSE(SendMessageA(anim, ACM_ISPLAYING, 0, 0));
  EXPECT_TRUE(SendMessageA(anim, ACM_OPEN, 0, 0));  // closing
}

TEST_F(Controls, ToolTipAnswersEachToolsText) {
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, top, nullptr, nullptr,
                             nullptr);
  ASSERT_TRUE(tip);
  HWND a = child("kChild", "", 0, 1, 0, 0, 50, 20), b = child("kChild", "", 0, 2, 60, 0, 50, 20);
  auto tool = [&](HWND owner, UINT_PTR id, UINT flags, const char *text) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    ti.hwnd = owner;
    ti.uId = id;
    ti.rect = RECT{0, 0, 10, 10};
    ti.lpszText = const_cast<LPSTR>(text);
    return ti;
  };
  auto textOf = [&](HWND owner, UINT_PTR id, WPARAM room) {
    char buf[128];
    std::memset(buf, 'x', sizeof buf);
    TOOLINFOA ti = tool(owner, id, 0, nullptr);
    ti.lpszText = buf;
    LRESULT n = SendMessageA(tip, TTM_GETTEXT, room, LPARAM(&ti));
    EXPECT_EQ(size_t(n), std::strlen(buf));
    return std::string(buf);
  };
  TOOLINFOA ta = tool(top, UINT_PTR(a), TTF_IDISHWND, "Goto\tSQL\nsecond line");
  TOOLINFOA tb = tool(b, 7, 0, "Rectangle tool");
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, LPARAM(&ta)));
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, LPARAM(&tb)));

  EXPECT_EQ(textOf(top, UINT_PTR(a), 128), "Goto\tSQL\nsecond line");
  EXPECT_EQ(textOf(b, 7, 128), "Rectangle tool");
  EXPECT_EQ(textOf(b, 8, 128), "");         // no such tool
  EXPECT_EQ(textOf(top, UINT_PTR(b), 128), "");
  EXPECT_EQ(textOf(b, 7, 5), "Rect");        // cut to the buffer, terminated
  EXPECT_EQ(textOf(b, 7, 0), "Rectangle tool");  // no size: 80 characters
  TOOLINFOA upd = tool(b, 7, 0, "Changed");
  SendMessageA(tip, TTM_UPDATETIPTEXT, 0, LPARAM(&upd));
  EXPECT_EQ(textOf(b, 7, 128), "Changed");
  // A tool without a buffer gets nothing written.
  TOOLINFOA none = tool(b, 7, 0, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTEXT, 128, LPARAM(&none)), 0);
  SendMessageA(tip, TTM_DELTOOL, 0, LPARAM(&tb));
  EXPECT_EQ(textOf(b, 7, 128), "");
  DestroyWindow(tip);
}

TEST(IconInfo, HotSpotAtAnIconsCentreAndACursorsOwn) {
  ICONINFO ii{};
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  BITMAP color{}, mask{};
  ASSERT_TRUE(GetObjectA(ii.hbmColor, sizeof color, &color));
  ASSERT_TRUE(GetObjectA(ii.hbmMask, sizeof mask, &mask));
  EXPECT_TRUE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, DWORD(color.bmWidth / 2));
  EXPECT_EQ(ii.yHotspot, DWORD(color.bmHeight / 2));
  EXPECT_EQ(mask.bmWidth, color.bmWidth);
  EXPECT_EQ(mask.bmBitsPixel, 1);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  ICONINFO ci{};
  ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &ci));
  EXPECT_FALSE(ci.fIcon);
  DeleteObject(ci.hbmColor);
  DeleteObject(ci.hbmMask);
  EXPECT_FALSE(GetIconInfo(nullptr, &ci));
}

}  // namespace
