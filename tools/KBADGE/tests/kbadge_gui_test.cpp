// KBADGE offscreen: the dialog's template, icons and modal results, and its
// painting while minimised.
#include "badge.h"

#include <gtest/gtest.h>
#include <kuser.h>

#include <functional>

namespace {

// A dialog whose icon-erase paints the whole paint DC red, so the picture
// shows what the erase reached and what was drawn after it.
class TestBadgeDialog : public CBadgeDialog {
 public:
  int erases = 0;
  HDC eraseDC = nullptr;
  HWND eraseDCWindow = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ICONERASEBKGND) {
      ++erases;
      eraseDC = reinterpret_cast<HDC>(wParam);
      eraseDCWindow = ::WindowFromDC(eraseDC);
      RECT rc;
      ::GetClientRect(m_hWnd, &rc);
      HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
      ::FillRect(eraseDC, &rc, red);
      ::DeleteObject(red);
      return 1;
    }
    return CBadgeDialog::WindowProc(message, wParam, lParam);
  }
};

// Runs script once the modal loop of the dialog runs (a thread timer).
std::function<void(HWND)> g_script;
bool g_scriptRan = false;
CDialog *g_dialog = nullptr;
void CALLBACK runScript(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  CWnd *wnd = g_dialog ? g_dialog : AfxGetMainWnd();
  HWND h = wnd ? wnd->m_hWnd : nullptr;
  if (!h) {
    ADD_FAILURE() << "no dialog";
    return;
  }
  g_scriptRan = true;
  if (g_script) g_script(h);
}

// Ends a dialog that a failed script left open.
UINT_PTR g_fallback = 0;
void CALLBACK endLeftOpen(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  g_fallback = 0;
  if (CWnd *wnd = g_dialog ? g_dialog : AfxGetMainWnd()) {
    ADD_FAILURE() << "the script left the dialog open";
    ::EndDialog(wnd->m_hWnd, -2);
  }
}
void startScript() {
  g_scriptRan = false;
  ::SetTimer(nullptr, 0, 30, runScript);
  g_fallback = ::SetTimer(nullptr, 0, 5000, endLeftOpen);
}
void stopScript() {
  if (g_fallback) ::KillTimer(nullptr, g_fallback);
  g_fallback = 0;
  g_dialog = nullptr;
}

INT_PTR runModal(CDialog &dlg, std::function<void(HWND)> script) {
  g_dialog = &dlg;
  g_script = std::move(script);
  startScript();
  INT_PTR r = dlg.DoModal();
  stopScript();
  EXPECT_TRUE(g_scriptRan) << "the dialog ended before its script ran";
  return r;
}

void clickButton(HWND dlg, int id) { ::SendMessageA(::GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

class Badge : public ::testing::Test {
 protected:
  CBadgeApp app;  // the dialog loads its icon through the application
};

TEST_F(Badge, ClosedByOkCancelOrEscape) {
  struct Case {
    const char *what;
    std::function<void(HWND)> close;
    INT_PTR result;
  } cases[] = {
      {"OK", [](HWND h) { clickButton(h, IDOK); }, IDOK},
      {"Cancel", [](HWND h) { clickButton(h, IDCANCEL); }, IDCANCEL},
      {"Escape",
       [](HWND h) {
         ::SetFocus(::GetDlgItem(h, IDOK));
         ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
       },
       IDCANCEL},
  };
  for (auto &c : cases) {
    CBadgeDialog dlg;
    EXPECT_EQ(runModal(dlg, c.close), c.result) << c.what;
  }
}

TEST_F(Badge, InitInstanceRunsTheDialogAsMainWindowAndEnds) {
  // InitInstance's own dialog: found as the main window from inside its loop.
  bool seen = false;
  g_dialog = nullptr;
  g_script = [&seen](HWND h) {
    CWnd *main = AfxGetMainWnd();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_hWnd, h);
    EXPECT_TRUE(main->IsKindOf(RUNTIME_CLASS(CDialog)));
    seen = true;
    clickButton(h, IDOK);
  };
  startScript();
  EXPECT_FALSE(app.InitInstance());
  stopScript();
  EXPECT_TRUE(seen);
  // The main window's end posted the quit that ends the program; drop it.
  MSG m;
  while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_F(Badge, TemplateAndIcons) {
  CBadgeDialog dlg;
  runModal(dlg, [](HWND h) {
    LONG style = ::GetWindowLongA(h, GWL_STYLE), ex = ::GetWindowLongA(h, GWL_EXSTYLE);
    EXPECT_NE(style & WS_POPUP, 0);
    EXPECT_NE(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(ex & WS_EX_APPWINDOW, 0);
    RECT want{0, 0, 185, 92}, client;
    ::MapDialogRect(h, &want);
    ::GetClientRect(h, &client);
    EXPECT_EQ(client.right, want.right);
    EXPECT_EQ(client.bottom, want.bottom);
    for (int id : {IDOK, IDCANCEL}) {
      HWND b = ::GetDlgItem(h, id);
      ASSERT_NE(b, nullptr) << id;
      RECT r;
      ::GetWindowRect(b, &r);
      POINT p{r.left, r.top};
      ::ScreenToClient(h, &p);
      EXPECT_GT(p.x, client.right / 2) << id;
      EXPECT_TRUE(::IsWindowVisible(b)) << id;
    }
    char text[16];
    ::GetWindowTextA(::GetDlgItem(h, IDOK), text, sizeof text);
    EXPECT_STREQ(text, "OK");
    HWND label = ::GetDlgItem(h, -1);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(::IsWindowVisible(label));

    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_BADGE));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(h, WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(h, WM_GETICON, ICON_SMALL, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(h, WM_QUERYDRAGICON, 0, 0)), icon);
    clickButton(h, IDOK);
  });
}

// Opaque pixels of icon 128: drawn on two backgrounds, those that agree.
struct IconPicture {
  COLORREF at[32][32];
  bool opaque[32][32];
};
IconPicture iconPicture(HICON icon) {
  IconPicture pic{};
  COLORREF bgs[2] = {RGB(255, 0, 255), RGB(0, 255, 0)};
  COLORREF got[2][32][32];
  HDC screen = ::GetDC(nullptr);
  for (int k = 0; k < 2; ++k) {
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    RECT rc{0, 0, 32, 32};
    HBRUSH b = ::CreateSolidBrush(bgs[k]);
    ::FillRect(mem, &rc, b);
    ::DeleteObject(b);
    ::DrawIcon(mem, 0, 0, icon);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) got[k][y][x] = ::GetPixel(mem, x, y);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
  }
  ::ReleaseDC(nullptr, screen);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      pic.opaque[y][x] = got[0][y][x] == got[1][y][x];
      pic.at[y][x] = got[0][y][x];
    }
  return pic;
}

TEST_F(Badge, MinimisedPaintsTheIconCentred) {
  TestBadgeDialog dlg;
  runModal(dlg, [&dlg](HWND h) {
    EXPECT_FALSE(::IsIconic(h));
    ::ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(::IsIconic(h));
    EXPECT_TRUE(dlg.IsIconic());
    ::UpdateWindow(h);
    EXPECT_EQ(dlg.erases, 1);
    EXPECT_EQ(dlg.eraseDCWindow, h);

    RECT client;
    ::GetClientRect(h, &client);
    int x0 = (client.right - 32 + 1) / 2, y0 = (client.bottom - 32 + 1) / 2;
    IconPicture icon = iconPicture(reinterpret_cast<HICON>(::SendMessageA(h, WM_QUERYDRAGICON, 0, 0)));
    int opaque = 0, mismatches = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        COLORREF shown = kuser::windowPixel(h, x0 + x, y0 + y);
        if (icon.opaque[y][x]) {
          ++opaque;
          if (shown != icon.at[y][x]) ++mismatches;
        } else if (shown != RGB(255, 0, 0)) {
          ++mismatches;  // the erase's red shows through
        }
      }
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(kuser::windowPixel(h, 2, 2), RGB(255, 0, 0));  // the erase covered the client area

    // Restored: the default painting, no icon.
    ::ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(::IsIconic(h));
    ::UpdateWindow(h);
    EXPECT_EQ(dlg.erases, 1);
    COLORREF face = kuser::windowPixel(h, 2, 2);
    EXPECT_NE(face, RGB(255, 0, 0));
    EXPECT_EQ(kuser::windowPixel(h, client.right / 2, client.bottom / 2), face);
    clickButton(h, IDCANCEL);
  });
}

}  // namespace
