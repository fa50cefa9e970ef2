// Dialog templates, controls, the dialog manager's keys, message boxes and the program entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kuser.h"
#include "windows.h"

namespace {

enum { IDD_CHAT = 101, IDC_SEND_TEXT = 1003, IDC_PARTNER = 1000, IDC_LOG = 1001, IDC_FLAG = 1005 };

kuser::Resources g_res(kuser::thisModule(), {
  {{IDD_CHAT, "Chat Panel", "MS Sans Serif", 8, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 220, 150,
    {
      {-1, "STATIC", "&Message To Send:", SS_LEFT, 7, 7, 80, 8},
      {IDC_SEND_TEXT, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 150, 12},
      {IDOK, "BUTTON", "&Send", BS_DEFPUSHBUTTON | WS_TABSTOP, 163, 17, 50, 14},
      {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 34, 50, 14},
      {IDC_FLAG, "BUTTON", "Flag", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 34, 50, 10},
      {-1, "STATIC", "Chatting With:", SS_LEFT, 7, 50, 80, 8},
      {IDC_PARTNER, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 7, 60, 206, 12},
      {IDC_LOG, "EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 7, 80, 206, 60},
    }}},
  {}, {}, {{7, "seven"}}});

struct Seen {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Seen> g_seen;

INT_PTR chatProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: g_seen.push_back({m, wp, lp}); return TRUE;
    case WM_COMMAND: g_seen.push_back({m, wp, lp}); return TRUE;
    default: return FALSE;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-dlgXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  }
  void SetUp() override { g_seen.clear(); }
  void TearDown() override {
    if (IsWindow(dlg)) DestroyWindow(dlg);
    kuser::setMessageBoxHook(nullptr);
    kuser::setMessageBeepHook(nullptr);
  }
  HWND open() {
    dlg = CreateDialogParamA(kuser::thisModule(), MAKEINTRESOURCE(IDD_CHAT), nullptr, chatProc, 55);
    return dlg;
  }
  // The agent's loop: the dialog's messages go through the dialog manager first.
  void run(int ms) {
    uint64_t end = GetTickCount64() + uint64_t(ms);
    while (GetTickCount64() < end) {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dlg, &m)) {
          TranslateMessage(&m);
          DispatchMessageA(&m);
        }
      Sleep(2);
    }
  }
  std::vector<WPARAM> commands() {
    std::vector<WPARAM> v;
    for (auto &s : g_seen)
      if (s.msg == WM_COMMAND && HIWORD(s.wp) == BN_CLICKED) v.push_back(s.wp);
    return v;
  }
  HWND dlg = nullptr;
};

TEST_F(Dialogs, TemplateBuildsTheControlsAndInitialises) {
  ASSERT_TRUE(open());
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].msg, UINT(WM_INITDIALOG));
  EXPECT_EQ(g_seen[0].lp, 55);
  EXPECT_EQ(reinterpret_cast<HWND>(g_seen[0].wp), GetDlgItem(dlg, IDC_SEND_TEXT));  // first tab stop
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_SEND_TEXT));
  char caption[32];
  GetWindowTextA(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "Chat Panel");
  for (int id : {int(IDC_SEND_TEXT), IDOK, IDCANCEL, int(IDC_PARTNER), int(IDC_LOG)}) EXPECT_TRUE(GetDlgItem(dlg, id)) << id;
  char cls[16];
  GetClassNameA(GetDlgItem(dlg, IDOK), cls, sizeof cls);
  EXPECT_STREQ(cls, "BUTTON");
  // Dialog units scale with the font; every control got it.
  HFONT f = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));
  ASSERT_TRUE(f);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(dlg, IDOK, WM_GETFONT, 0, 0)), f);
  RECT client, mapped{0, 0, 220, 150};
  GetClientRect(dlg, &client);
  MapDialogRect(dlg, &mapped);
  EXPECT_EQ(client.right, mapped.right);
  EXPECT_EQ(client.bottom, mapped.bottom);
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  EXPECT_FALSE(IsWindowVisible(dlg));  // the template has no WS_VISIBLE
}

TEST_F(Dialogs, MissingTemplateFails) {
  EXPECT_EQ(CreateDialogParamA(kuser::thisModule(), MAKEINTRESOURCE(999), nullptr, chatProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), 1814u);
  EXPECT_EQ(CreateDialogParamA(kuser::moduleOf(reinterpret_cast<void *>(&GetDC)), MAKEINTRESOURCE(IDD_CHAT), nullptr,
                               chatProc, 0),
            nullptr);  // another module does not have it
}

TEST_F(Dialogs, EditTextAndSelection) {
  ASSERT_TRUE(open());
  EXPECT_TRUE(SetDlgItemTextA(dlg, IDC_PARTNER, "alice, host (dom 10.0.0.1, 4747)"));
  char buf[128];
  EXPECT_EQ(GetDlgItemTextA(dlg, IDC_PARTNER, buf, sizeof buf), 32u);
  EXPECT_STREQ(buf, "alice, host (dom 10.0.0.1, 4747)");
  EXPECT_EQ(GetDlgItemTextA(dlg, IDC_PARTNER, buf, 6), 5u);  // cut to the buffer
  EXPECT_STREQ(buf, "alice");
  // Appending lines at the end of a multi-line read-only edit.
  for (const char *line : {"RX: one\r\n", "TX: two\r\n"}) {
    int len = GetWindowTextLengthA(GetDlgItem(dlg, IDC_LOG));
    SendDlgItemMessageA(dlg, IDC_LOG, EM_SETSEL, WPARAM(len), len);
    SendDlgItemMessageA(dlg, IDC_LOG, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
  }
  GetDlgItemTextA(dlg, IDC_LOG, buf, sizeof buf);
  EXPECT_STREQ(buf, "RX: one\r\nTX: two\r\n");
  EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(dlg, IDC_LOG)), 18);
  // Positions count CR LF as two characters.
  SendDlgItemMessageA(dlg, IDC_LOG, EM_SETSEL, 9, 11);
  DWORD s = 0, e = 0;
  SendDlgItemMessageA(dlg, IDC_LOG, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(s, 9u);
  EXPECT_EQ(e, 11u);
  SendDlgItemMessageA(dlg, IDC_LOG, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("RX"));
  GetDlgItemTextA(dlg, IDC_LOG, buf, sizeof buf);
  EXPECT_STREQ(buf, "RX: one\r\nRX: two\r\n");
  EXPECT_FALSE(SetDlgItemTextA(dlg, 4444, "x"));
  EXPECT_EQ(GetDlgItemTextA(dlg, 4444, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");
}

TEST_F(Dialogs, KeysThroughTheDialogManager) {
  ASSERT_TRUE(open());
  ShowWindow(dlg, SW_SHOW);
  run(20);
  HWND edit = GetDlgItem(dlg, IDC_SEND_TEXT);
  SetFocus(edit);
  kuser::injectKey('H', "h");
  kuser::injectKey('I', "I", true);
  run(20);
  char buf[32];
  GetDlgItemTextA(dlg, IDC_SEND_TEXT, buf, sizeof buf);
  EXPECT_STREQ(buf, "hI");
  kuser::injectKey(VK_BACK);
  run(20);
  GetDlgItemTextA(dlg, IDC_SEND_TEXT, buf, sizeof buf);
  EXPECT_STREQ(buf, "h");
  // Enter presses the default button, Escape cancels, Tab moves on.
  kuser::injectKey(VK_RETURN, "\r");
  run(20);
  kuser::injectKey(VK_ESCAPE, "\x1b");
  run(20);
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
  kuser::injectKey(VK_TAB, "\t");
  run(20);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));
  kuser::injectKey(VK_TAB, "\t", true);
  run(20);
  EXPECT_EQ(GetFocus(), edit);
  // A disabled default button is not pressed.
  g_seen.clear();
  EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
  kuser::injectKey(VK_RETURN, "\r");
  run(20);
  EXPECT_TRUE(commands().empty());
  EnableWindow(GetDlgItem(dlg, IDOK), TRUE);
}

TEST_F(Dialogs, ButtonsClickWithTheMouse) {
  ASSERT_TRUE(open());
  ShowWindow(dlg, SW_SHOW);
  run(20);
  RECT rc;
  GetWindowRect(GetDlgItem(dlg, IDC_FLAG), &rc);
  POINT p{rc.left + 3, rc.top + 3};
  ScreenToClient(dlg, &p);
  kuser::injectMouse(dlg, WM_LBUTTONDOWN, p.x, p.y);
  kuser::injectMouse(dlg, WM_LBUTTONUP, p.x, p.y);
  run(20);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FLAG), UINT(BST_CHECKED));
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(IDC_FLAG, BN_CLICKED)}));
  // Released outside: no click.
  kuser::injectMouse(dlg, WM_LBUTTONDOWN, p.x, p.y);
  kuser::injectMouse(dlg, WM_MOUSEMOVE, 1, 1);
  kuser::injectMouse(dlg, WM_LBUTTONUP, 1, 1);
  run(20);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_FLAG), UINT(BST_CHECKED));
  EXPECT_EQ(commands().size(), 1u);
}

TEST_F(Dialogs, DialogPaintsWithTheControlColours) {
  ASSERT_TRUE(open());
  ShowWindow(dlg, SW_SHOW);
  run(30);
  EXPECT_EQ(kuser::windowPixel(dlg, 2, 2), GetSysColor(COLOR_BTNFACE));
  SetWindowPos(dlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongA(dlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(Dialogs, ModalDialogEndsWithItsResult) {
  static HWND seen = nullptr;
  auto proc = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      seen = h;
      PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    }
    if (m == WM_COMMAND) {
      EndDialog(h, 33);
      return TRUE;
    }
    return FALSE;
  };
  EXPECT_EQ(DialogBoxParamA(kuser::thisModule(), MAKEINTRESOURCE(IDD_CHAT), nullptr, proc, 0), 33);
  EXPECT_FALSE(IsWindow(seen));
}

TEST_F(Dialogs, MessageBoxHookAnswers) {
  struct Box {
    std::string text, caption;
    UINT type;
  };
  std::vector<Box> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &t, const std::string &c, UINT type) {
    boxes.push_back({t, c, type});
    return IDYES;
  });
  std::vector<UINT> beeps;
  kuser::setMessageBeepHook([&](UINT t) { beeps.push_back(t); });
  EXPECT_EQ(MessageBoxA(nullptr, "HostWarden already running!  Shut it down?", "Orvane HostWarden Query", MB_YESNO), IDYES);
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(MessageBoxA(nullptr, "text", "cap", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND), IDYES);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Orvane HostWarden Query");
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, UINT(MB_YESNO));
  EXPECT_TRUE(boxes[1].type & MB_SETFOREGROUND);
  EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONEXCLAMATION}));
}

TEST_F(Dialogs, MessageBoxWithoutDisplayOrHookLogsAndAnswers) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Shut it down?", "Query", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Invalid command line!", "Orvane HostWarden", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Q3", MB_YESNOCANCEL), IDNO);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Query: Shut it down?"), std::string::npos) << err;
  EXPECT_NE(err.find("Orvane HostWarden: Invalid command line!"), std::string::npos) << err;
}

TEST_F(Dialogs, ResourcesOfTheModule) {
  char buf[16];
  EXPECT_EQ(LoadStringA(kuser::thisModule(), 7, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "seven");
  EXPECT_EQ(LoadStringA(kuser::thisModule(), 8, buf, sizeof buf), 0);
  EXPECT_EQ(kuser::thisModule(), GetModuleHandleA(nullptr));  // the program's handle
  EXPECT_TRUE(LoadIconA(nullptr, IDI_APPLICATION));
  EXPECT_EQ(LoadIconA(kuser::thisModule(), MAKEINTRESOURCE(102)), nullptr);  // not in the table
  kuser::addResources(kuser::thisModule(), {{}, {{102, "", IDI_APPLICATION}}, {{730, "missing.png", IDC_HAND}}, {}});
  EXPECT_TRUE(LoadIconA(kuser::thisModule(), MAKEINTRESOURCE(102)));
  HCURSOR hand = LoadCursorA(kuser::thisModule(), MAKEINTRESOURCE(730));
  EXPECT_TRUE(hand);
  EXPECT_EQ(LoadCursorA(kuser::thisModule(), MAKEINTRESOURCE(730)), hand);  // loaded once
}

TEST(WinMain, CommandLineIsTheArgumentsJoinedByBlanks) {
  std::string probe = std::string(K_OUT_DIR) + "/kuser_winmain_probe";
  FILE *p = popen((probe + " /log=3 'c:\\data path'  x").c_str(), "r");
  ASSERT_TRUE(p);
  char buf[256] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, p);
  int rc = pclose(p);
  EXPECT_EQ(std::string(buf, n), "[/log=3 c:\\data path x] prev=0 same=1\n");
  EXPECT_EQ(WEXITSTATUS(rc), 7);
}

}  // namespace
