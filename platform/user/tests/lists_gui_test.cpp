// List boxes, combo boxes, scroll bars, menus, accelerators and the module resource store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kuser.h"
#include "windows.h"

namespace {

enum { IDM_MAIN = 300, IDA_MAIN = 301, IDB_PICTURE = 302, ID_OPEN = 4001, ID_SAVE = 4002, ID_QUIT = 4003, ID_VIEW = 4010 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.menus.push_back({IDM_MAIN,
                     {{"&File", 0, 0,
                       {{"&Open...\tCtrl+O", ID_OPEN, 0, {}},
                        {"&Save", ID_SAVE, MF_GRAYED, {}},
                        {"", 0, 0, {}},
                        {"E&xit", ID_QUIT, 0, {}}}},
                      {"&View", ID_VIEW, MF_CHECKED, {}}}});
  t.accelerators.push_back({IDA_MAIN, {{FVIRTKEY, VK_F5, ID_VIEW}, {0, 'q', ID_QUIT}}});
  t.bitmaps.push_back({IDB_PICTURE, "kuser_lists_test.bmp", ""});
  t.strings = {{900, "Nine hundred"}};
  return t;
}());

struct Note {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Note> g_notes;

LRESULT parentProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_COMMAND: case WM_VSCROLL: case WM_HSCROLL: case WM_INITMENUPOPUP: case WM_INITMENU:
      g_notes.push_back({m, wp, lp});
      return 0;
    default: return DefWindowProcA(h, m, wp, lp);
  }
}

std::vector<UINT> codesFrom(HWND ctl) {
  std::vector<UINT> v;
  for (auto &n : g_notes)
    if (n.msg == WM_COMMAND && reinterpret_cast<HWND>(n.lp) == ctl) v.push_back(HIWORD(n.wp));
  return v;
}

class Lists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-listsXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = parentProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ListsParent";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    g_notes.clear();
    parent = CreateWindowExA(0, "ListsParent", "Lists", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent);
    kuser::setMenuHook(nullptr);
  }
  HWND child(LPCSTR cls, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    SendMessageA(c, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
  }
  std::string lbText(HWND lb, int i) {
    char buf[64] = {0};
    SendMessageA(lb, LB_GETTEXT, i, LPARAM(buf));
    return buf;
  }
  HWND parent = nullptr;
};

TEST_F(Lists, ListBoxKeepsSortedItemsDataAndReportsUserSelection) {
  HWND lb = child("LISTBOX", LBS_NOTIFY | LBS_SORT | WS_BORDER, 10, 10, 120, 100, 50);
  for (const char *s : {"pear", "Apple", "fig"}) SendMessageA(lb, LB_ADDSTRING, 0, LPARAM(s));
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(lbText(lb, 0), "Apple");
  EXPECT_EQ(lbText(lb, 1), "fig");
  EXPECT_EQ(lbText(lb, 2), "pear");
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 1, 77), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, WPARAM(-1), LPARAM("PE")), 2);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("pe")), LB_ERR);
  // Bad indexes fail and change nothing.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);

  SendMessageA(lb, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETHORIZONTALEXTENT, 0, 0), 400);

  // A program's selection is silent; a user's click notifies.
  SendMessageA(lb, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(codesFrom(lb).empty());
  int ih = int(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(ih, 5);
  kuser::pumpMessages(30);
  kuser::injectMouse(parent, WM_LBUTTONDOWN, 30, 10 + 1 + ih * 2 + ih / 2);
  kuser::injectMouse(parent, WM_LBUTTONUP, 30, 10 + 1 + ih * 2 + ih / 2);
  kuser::pumpMessages(30);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  auto codes = codesFrom(lb);
  EXPECT_NE(std::find(codes.begin(), codes.end(), UINT(LBN_SELCHANGE)), codes.end());

  // Keys move the selection.
  g_notes.clear();
  SendMessageA(lb, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(codesFrom(lb), std::vector<UINT>{LBN_SELCHANGE});

  // The selected item is painted highlighted.
  kuser::pumpMessages(30);
  RECT r;
  ASSERT_EQ(SendMessageA(lb, LB_GETITEMRECT, 1, LPARAM(&r)), 0);
  EXPECT_EQ(kuser::windowPixel(parent, 10 + r.right - 4, 10 + r.top + 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(kuser::windowPixel(parent, 10 + r.right - 4, 10 + r.bottom + ih + 2), GetSysColor(COLOR_WINDOW));

  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

// Items inserted at an index stay there in a sorted list (item i is record i);
// a double click on an item reports LBN_DBLCLK.
TEST_F(Lists, SortedListBoxKeepsInsertedIndexesAndReportsDoubleClicks) {
  HWND lb = child("LISTBOX", LBS_NOTIFY | LBS_SORT | WS_BORDER, 10, 10, 120, 100, 51);
  const char *records[] = {"zeta", "alpha", "mid"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, i, LPARAM(records[i])), i);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lbText(lb, i), records[i]) << i;
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 1, LPARAM("beta")), 1);
  EXPECT_EQ(lbText(lb, 1), "beta");
  EXPECT_EQ(lbText(lb, 2), "alpha");
  // Adding still sorts.
  SendMessageA(lb, LB_ADDSTRING, 0, LPARAM("aaa"));
  EXPECT_EQ(lbText(lb, 0), "aaa");

  int ih = int(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  kuser::pumpMessages(30);
  g_notes.clear();
  const int y = 10 + 1 + ih + ih / 2;
  kuser::injectMouse(parent, WM_LBUTTONDOWN, 30, y);
  kuser::injectMouse(parent, WM_LBUTTONUP, 30, y);
  kuser::injectMouse(parent, WM_LBUTTONDBLCLK, 30, y);
  kuser::injectMouse(parent, WM_LBUTTONUP, 30, y);
  kuser::pumpMessages(30);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  auto codes = codesFrom(lb);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), UINT(LBN_DBLCLK)), 1);
}

// The limit holds for typing; a text the program sets is kept whole.
TEST_F(Lists, EditLimitStopsTypingOnly) {
  HWND ed = child("EDIT", WS_BORDER, 10, 10, 120, 20, 80);
  SendMessageA(ed, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageA(ed, EM_GETLIMITTEXT, 0, 0), 3);
  SetWindowTextA(ed, "abcdef");
  EXPECT_EQ(GetWindowTextLengthA(ed), 6);
  SetFocus(ed);
  SendMessageA(ed, EM_SETSEL, 6, 6);
  g_notes.clear();
  kuser::injectKey('X', "x");
  kuser::pumpMessages(20);
  EXPECT_EQ(GetWindowTextLengthA(ed), 6);
  EXPECT_EQ(codesFrom(ed), std::vector<UINT>{EN_MAXTEXT});
  SetWindowTextA(ed, "ab");
  SendMessageA(ed, EM_SETSEL, 2, 2);
  kuser::injectKey('X', "x");
  kuser::injectKey('Y', "y");
  kuser::pumpMessages(20);
  char buf[16];
  GetWindowTextA(ed, buf, sizeof buf);
  EXPECT_STREQ(buf, "abx");
}

TEST_F(Lists, ComboBoxListSelectsByKeysMessagesAndItsDropDown) {
  HWND cb = child("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 120, 20, 60);
  for (const char *s : {"NT", "95", "Win32s"}) SendMessageA(cb, CB_ADDSTRING, 0, LPARAM(s));
  char buf[32];
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 0, LPARAM(buf)), 2);
  EXPECT_STREQ(buf, "95");
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 1, 0), 1);
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "NT");
  EXPECT_TRUE(codesFrom(cb).empty());
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 2, 5), 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 2, 0), 5);

  SendMessageA(cb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(codesFrom(cb), std::vector<UINT>{CBN_SELCHANGE});

  // A click opens the list below; a click on an item selects it and closes the list.
  g_notes.clear();
  kuser::pumpMessages(20);
  kuser::injectMouse(parent, WM_LBUTTONDOWN, 115, 18);
  kuser::injectMouse(parent, WM_LBUTTONUP, 115, 18);
  kuser::pumpMessages(20);
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  HWND drop = FindWindowA("ComboLBox", nullptr);
  EXPECT_EQ(GetFocus(), cb);
  ASSERT_NE(drop, nullptr);
  int ih = int(SendMessageA(drop, LB_GETITEMHEIGHT, 0, 0));
  kuser::injectMouse(drop, WM_LBUTTONDOWN, 10, 1 + ih * 2 + 2);
  kuser::injectMouse(drop, WM_LBUTTONUP, 10, 1 + ih * 2 + 2);
  kuser::pumpMessages(20);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  GetWindowTextA(cb, buf, sizeof buf);
  EXPECT_STREQ(buf, "Win32s");
  auto codes = codesFrom(cb);
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

  // An editable combo keeps its text in its edit field.
  HWND ed = child("COMBOBOX", CBS_DROPDOWN, 10, 40, 120, 20, 61);
  SetWindowTextA(ed, "typed");
  GetWindowTextA(ed, buf, sizeof buf);
  EXPECT_STREQ(buf, "typed");
  SendMessageA(ed, CB_ADDSTRING, 0, LPARAM("listed"));
  SendMessageA(ed, CB_SETCURSEL, 0, 0);
  GetWindowTextA(ed, buf, sizeof buf);
  EXPECT_STREQ(buf, "listed");
}

TEST_F(Lists, ScrollBarsClampTheirPositionAndReportClicks) {
  HWND sb = child("SCROLLBAR", SBS_VERT, 200, 10, 16, 150, 70);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 90);  // the last page starts at 90
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 90);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, -5, TRUE), 90);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(sb, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);

  kuser::pumpMessages(20);
  kuser::injectMouse(parent, WM_LBUTTONDOWN, 207, 10 + 150 - 5);  // the down arrow
  kuser::injectMouse(parent, WM_LBUTTONUP, 207, 10 + 150 - 5);
  kuser::injectMouse(parent, WM_LBUTTONDOWN, 207, 10 + 100);  // the track below the thumb
  kuser::injectMouse(parent, WM_LBUTTONUP, 207, 10 + 100);
  kuser::pumpMessages(20);
  std::vector<UINT> codes;
  for (auto &n : g_notes)
    if (n.msg == WM_VSCROLL && reinterpret_cast<HWND>(n.lp) == sb) codes.push_back(LOWORD(n.wp));
  EXPECT_EQ(codes, (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));

  // A window's own scroll bars keep their information too.
  SCROLLINFO w{sizeof w, SIF_RANGE | SIF_POS, 10, 20, 0, 15, 0};
  SetScrollInfo(parent, SB_HORZ, &w, FALSE);
  SCROLLINFO got{sizeof got, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(parent, SB_HORZ, &got));
  EXPECT_EQ(got.nMin, 10);
  EXPECT_EQ(got.nMax, 20);
  EXPECT_EQ(got.nPos, 15);
  EXPECT_FALSE(GetScrollInfo(parent, 7, &got));
}

TEST_F(Lists, MenusFromResourcesKeepStatesAndPopUpsAnswerThroughTheHook) {
  HMENU bar = LoadMenuA(kuser::thisModule(), MAKEINTRESOURCE(IDM_MAIN));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(LoadMenuA(kuser::thisModule(), MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT(MF_POPUP | (4 << 8)));
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 2), 0u);  // the separator
  EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
  char text[32];
  EXPECT_EQ(GetMenuStringA(bar, ID_OPEN, text, sizeof text, MF_BYCOMMAND), 15);
  EXPECT_STREQ(text, "&Open...\tCtrl+O");
  EXPECT_EQ(GetMenuState(bar, ID_SAVE, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar, ID_VIEW, MF_BYCOMMAND), UINT(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(bar, ID_VIEW, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(file, ID_SAVE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(bar, ID_SAVE, MF_BYCOMMAND), 0u);
  EXPECT_EQ(GetMenuState(bar, 4999, MF_BYCOMMAND), UINT(-1));
  EXPECT_TRUE(SetMenu(parent, bar));
  EXPECT_EQ(GetMenu(parent), bar);

  // The owner is asked to set up the pop-up before it shows; the choice comes as a command.
  EnableMenuItem(file, ID_SAVE, MF_BYCOMMAND | MF_GRAYED);
  std::vector<UINT> stateSeen;
  kuser::setMenuHook([&](HMENU m, HWND owner, int x, int y) -> UINT {
    EXPECT_EQ(owner, parent);
    EXPECT_EQ(x, 40);
    stateSeen.push_back(GetMenuState(m, ID_SAVE, MF_BYCOMMAND));
    return stateSeen.size() == 1 ? ID_OPEN : ID_SAVE;
  });
  EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTALIGN, 40, 50, 0, parent, nullptr));
  kuser::pumpMessages(20);
  ASSERT_GE(g_notes.size(), 3u);
  EXPECT_EQ(g_notes[0].msg, UINT(WM_INITMENU));
  EXPECT_EQ(g_notes[1].msg, UINT(WM_INITMENUPOPUP));
  EXPECT_EQ(g_notes[1].wp, WPARAM(file));
  EXPECT_EQ(g_notes[2].msg, UINT(WM_COMMAND));
  EXPECT_EQ(g_notes[2].wp, WPARAM(ID_OPEN));
  // A grayed item cannot be chosen.
  g_notes.clear();
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 40, 50, 0, parent, nullptr), 0);
  EXPECT_EQ(stateSeen.back(), UINT(MF_GRAYED));
  kuser::pumpMessages(20);
  for (auto &n : g_notes) EXPECT_NE(n.msg, UINT(WM_COMMAND));

  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(file));  // the pop-up went with its item
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(Lists, AcceleratorsTurnKeysIntoCommands) {
  HACCEL acc = LoadAcceleratorsA(kuser::thisModule(), MAKEINTRESOURCE(IDA_MAIN));
  ASSERT_NE(acc, nullptr);
  MSG f5{parent, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  MSG f6{parent, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
  MSG q{parent, WM_CHAR, 'q', 0, 0, {0, 0}};
  MSG up{parent, WM_KEYUP, VK_F5, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAcceleratorA(parent, acc, &f5), 1);
  EXPECT_EQ(TranslateAcceleratorA(parent, acc, &f6), 0);
  EXPECT_EQ(TranslateAcceleratorA(parent, acc, &q), 1);
  EXPECT_EQ(TranslateAcceleratorA(parent, acc, &up), 0);
  ASSERT_EQ(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[0].wp, MAKEWPARAM(ID_VIEW, 1));
  EXPECT_EQ(g_notes[1].wp, MAKEWPARAM(ID_QUIT, 1));
  EXPECT_TRUE(DestroyAcceleratorTable(acc));
  EXPECT_EQ(TranslateAcceleratorA(parent, acc, &f5), 0);
}

// A 2x1 24-bit BMP: red then blue.
void writeBmp(const std::string &path) {
  unsigned char b[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                       0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 255, 255, 0, 0, 0, 0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char *>(b), sizeof b);
}

TEST_F(Lists, ModuleStoreFindsTypedEntriesByModuleAndWithdrawsThem) {
  HINSTANCE me = kuser::thisModule();
  EXPECT_TRUE(kuser::hasResource(me, MAKEINTRESOURCE(IDM_MAIN), RT_MENU));
  EXPECT_FALSE(kuser::hasResource(me, MAKEINTRESOURCE(IDM_MAIN), RT_DIALOG));
  EXPECT_EQ(kuser::findResourceModule(MAKEINTRESOURCE(IDA_MAIN), RT_ACCELERATOR, nullptr), me);
  char buf[32];
  EXPECT_EQ(LoadStringA(me, 900, buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "Nine hundred");
  const kuser::RawResource *raw = kuser::findRaw(me, MAKEINTRESOURCE(900), RT_STRING);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->nSize, 12u);

  {
    // A later table of the same module wins while it lives.
    kuser::ResourceTable t;
    t.strings = {{900, "Replaced"}, {901, "New"}};
    kuser::Resources later(me, t);
    EXPECT_EQ(LoadStringA(me, 900, buf, sizeof buf), 8);
    EXPECT_EQ(LoadStringA(me, 901, buf, sizeof buf), 3);
  }
  EXPECT_EQ(LoadStringA(me, 900, buf, sizeof buf), 12);
  EXPECT_EQ(LoadStringA(me, 901, buf, sizeof buf), 0);
  EXPECT_EQ(kuser::findResourceModule(MAKEINTRESOURCE(901), RT_STRING, nullptr), nullptr);

  // Bitmaps are artwork files of the program's folder.
  std::string path = std::string(K_OUT_DIR) + "/kuser_lists_test.bmp";
  EXPECT_EQ(LoadBitmapA(me, MAKEINTRESOURCE(IDB_PICTURE)), nullptr);  // no file yet
  writeBmp(path);
  HBITMAP bm = LoadBitmapA(me, MAKEINTRESOURCE(IDB_PICTURE));
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  DeleteDC(dc);
  DeleteObject(bm);
  // A bitmap static of a template names its bitmap.
  HWND pic = CreateWindowExA(0, "STATIC", "#302", WS_CHILD | WS_VISIBLE | SS_BITMAP, 20, 30, 10, 10, parent, nullptr, me,
                             nullptr);
  ASSERT_NE(pic, nullptr);
  EXPECT_NE(SendMessageA(pic, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  kuser::pumpMessages(30);
  EXPECT_EQ(kuser::windowPixel(parent, 20, 30), RGB(255, 0, 0));
  EXPECT_EQ(kuser::windowPixel(parent, 21, 30), RGB(0, 0, 255));
  std::remove(path.c_str());
  EXPECT_EQ(LoadBitmapA(me, MAKEINTRESOURCE(999)), nullptr);
}

}  // namespace
