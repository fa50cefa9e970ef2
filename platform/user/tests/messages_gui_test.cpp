// Window messages: creation order, queue priorities, timers, threads, subclassing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kuser.h"
#include "windows.h"

namespace {

struct Rec {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  DWORD thread;
};
std::vector<Rec> g_log;
LRESULT g_createResult = 0;
HWND g_createdAs = nullptr;

bool interesting(UINT m) {
  switch (m) {
    case WM_NCCREATE: case WM_CREATE: case WM_SIZE: case WM_MOVE: case WM_DESTROY: case WM_NCDESTROY:
    case WM_PAINT: case WM_TIMER: case WM_CLOSE: case WM_ERASEBKGND:
      return true;
    default: return m >= WM_USER;
  }
}

LRESULT recordProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (interesting(m)) g_log.push_back({m, wp, lp, GetCurrentThreadId()});
  if (m == WM_CREATE) {
    g_createdAs = h;
    return g_createResult;
  }
  if (m == WM_USER + 100) {
    delete reinterpret_cast<std::string *>(lp);
    return 0;
  }
  if (m == WM_USER + 10) return 4242;
  return DefWindowProcA(h, m, wp, lp);
}

class Messages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/kuser-msgXXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = recordProc;
    wc.lpszClassName = "kRecorder";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void SetUp() override {
    g_log.clear();
    g_createResult = 0;
  }
  void TearDown() override {
    if (IsWindow(wnd)) DestroyWindow(wnd);
    drain();
  }
  HWND make(DWORD style = 0, int x = 10, int y = 20, int cx = 120, int cy = 80) {
    wnd = CreateWindowExA(0, "kRecorder", "rec", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    return wnd;
  }
  // Dispatches everything that waits now.
  static void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  std::vector<UINT> names() {
    std::vector<UINT> v;
    for (auto &r : g_log) v.push_back(r.msg);
    return v;
  }
  HWND wnd = nullptr;
};

TEST_F(Messages, CreationSendsCreateThenSizeThenMove) {
  ASSERT_TRUE(make());
  EXPECT_EQ(names(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(g_log[2].lp, MAKELPARAM(120, 80));
  EXPECT_EQ(g_log[3].lp, MAKELPARAM(10, 20));
  EXPECT_EQ(g_createdAs, wnd);
  RECT rc;
  GetClientRect(wnd, &rc);
  EXPECT_EQ(rc.right, 120);
  EXPECT_EQ(rc.bottom, 80);
}

TEST_F(Messages, CreateReturningMinusOneEndsTheCreation) {
  g_createResult = -1;
  EXPECT_EQ(make(), nullptr);
  EXPECT_FALSE(IsWindow(g_createdAs));
  EXPECT_EQ(names(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Messages, UnknownClassFails) {
  EXPECT_EQ(CreateWindowExA(0, "kNoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));
}

TEST_F(Messages, PostedFirstInFirstOutAndSentBeforePosted) {
  ASSERT_TRUE(make());
  g_log.clear();
  for (UINT i = 1; i <= 3; ++i) ASSERT_TRUE(PostMessageA(wnd, WM_USER + i, i, 0));
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] { answer = SendMessageA(wnd, WM_USER + 10, 0, 0); });
  // Wait until the sent message waits in this thread's queue.
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
  MSG m;
  std::vector<UINT> got;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    got.push_back(m.message);
    DispatchMessageA(&m);
  }
  sender.join();
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  ASSERT_EQ(names(), (std::vector<UINT>{WM_USER + 10, WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(g_log[0].thread, GetCurrentThreadId());  // run on the window's thread
  EXPECT_EQ(answer.load(), 4242);
}

TEST_F(Messages, PaintOnlyWhenInvalidAndNoPostedMessageWaits) {
  ASSERT_TRUE(make(WS_VISIBLE));
  kuser::pumpMessages(50);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, wnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));  // valid: no paint
  g_log.clear();
  RECT part{0, 0, 10, 10};
  InvalidateRect(wnd, &part, TRUE);
  PostMessageA(wnd, WM_USER + 1, 0, 0);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  DispatchMessageA(&m);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  EXPECT_EQ(m.hwnd, wnd);
  DispatchMessageA(&m);  // DefWindowProc validates
  EXPECT_FALSE(PeekMessageA(&m, wnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  EXPECT_EQ(names(), (std::vector<UINT>{WM_USER + 1, WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(Messages, HiddenWindowGetsNoPaint) {
  ASSERT_TRUE(make());
  InvalidateRect(wnd, nullptr, TRUE);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, wnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Messages, TimerHasLowPriorityAndNeverMoreThanOnePending) {
  ASSERT_TRUE(make());
  ASSERT_EQ(SetTimer(wnd, 7, 100, nullptr), UINT_PTR(7));
  Sleep(450);  // several intervals pass unserved
  PostMessageA(wnd, WM_USER + 1, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_EQ(m.wParam, WPARAM(7));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));  // only one was pending
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));  // the next comes after another interval
  EXPECT_EQ(m.message, UINT(WM_TIMER));
  EXPECT_TRUE(KillTimer(wnd, 7));
  EXPECT_FALSE(KillTimer(wnd, 7));
  Sleep(50);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

TEST_F(Messages, HeapCopiesPostedFromOtherThreadsArriveOnceOnTheWindowThread) {
  ASSERT_TRUE(make());
  g_log.clear();
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        auto *copy = new std::string(std::to_string(t * 1000 + i));
        ASSERT_TRUE(PostMessageA(wnd, WM_USER + 100, WPARAM(t * 1000 + i), reinterpret_cast<LPARAM>(copy)));
      }
    });
  for (auto &t : threads) t.join();
  kuser::pumpMessages(2000, [] { return g_log.size() >= size_t(kThreads * kEach); });
  std::set<WPARAM> seen;
  for (auto &r : g_log) {
    EXPECT_EQ(r.msg, UINT(WM_USER + 100));
    EXPECT_EQ(r.thread, GetCurrentThreadId());
    EXPECT_TRUE(seen.insert(r.wp).second) << "received twice: " << r.wp;
  }
  EXPECT_EQ(seen.size(), size_t(kThreads * kEach));
}

TEST_F(Messages, GetMessageWakesForAPostFromAnotherThread) {
  ASSERT_TRUE(make());
  std::thread t([this] {
    Sleep(50);
    PostMessageA(wnd, WM_USER + 5, 0, 0);
  });
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  t.join();
  EXPECT_EQ(m.message, UINT(WM_USER + 5));
}

TEST_F(Messages, QuitComesAfterPostedMessages) {
  ASSERT_TRUE(make());
  PostMessageA(wnd, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, WPARAM(3));
}

LRESULT (*g_prev)(HWND, UINT, WPARAM, LPARAM) = nullptr;
LRESULT subclassProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 20) return 77;
  return CallWindowProcA(g_prev, h, m, wp, lp);
}

TEST_F(Messages, SubclassingReplacesTheProcedure) {
  ASSERT_TRUE(make());
  g_prev = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
  EXPECT_EQ(g_prev, recordProc);
  EXPECT_EQ(SendMessageA(wnd, WM_USER + 20, 0, 0), 77);
  EXPECT_EQ(SendMessageA(wnd, WM_USER + 10, 0, 0), 4242);  // passed on
}

TEST_F(Messages, DestroyOrderAndCloseDefault) {
  ASSERT_TRUE(make());
  g_log.clear();
  SendMessageA(wnd, WM_CLOSE, 0, 0);  // the default destroys
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(names(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Messages, ClassCursorIsSetWhenTheMouseMovesOverTheWindow) {
  ASSERT_TRUE(make(WS_VISIBLE | WS_POPUP));
  kuser::pumpMessages(20);
  kuser::injectMouse(wnd, WM_MOUSEMOVE, 5, 5);
  kuser::pumpMessages(20);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_NE(LoadCursorA(nullptr, IDC_HAND), LoadCursorA(nullptr, IDC_ARROW));
  // A child with a cursor of its own shows it inside the parent.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "kHandChild";
  wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
  RegisterClassA(&wc);
  ASSERT_TRUE(CreateWindowExA(0, "kHandChild", "", WS_CHILD | WS_VISIBLE, 50, 10, 20, 20, wnd, nullptr, nullptr, nullptr));
  kuser::pumpMessages(20);
  kuser::injectMouse(wnd, WM_MOUSEMOVE, 55, 15);
  kuser::pumpMessages(20);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  kuser::injectMouse(wnd, WM_MOUSEMOVE, 5, 5);
  kuser::pumpMessages(20);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
}

TEST_F(Messages, GrabWritesAPng) {
  ASSERT_TRUE(make(WS_VISIBLE | WS_POPUP));
  kuser::pumpMessages(20);
  HDC dc = GetDC(wnd);
  RECT rc{0, 0, 20, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &rc, red);
  ReleaseDC(wnd, dc);
  DeleteObject(red);
  EXPECT_EQ(kuser::windowPixel(wnd, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(kuser::windowPixel(wnd, 50, 50), RGB(255, 255, 255));  // erased with the class brush
  std::string path = std::string(getenv("K_MACHINE_DIR")) + "/grab.png";
  ASSERT_TRUE(kuser::grabWindow(wnd, path));
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  unsigned char sig[8] = {};
  EXPECT_EQ(fread(sig, 1, 8, f), 8u);
  fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
}

}  // namespace

namespace {
HHOOK g_hook = nullptr;
bool g_refuse = false;
std::vector<UINT> g_early;
WNDPROC g_orig = nullptr;
LRESULT earlyProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  g_early.push_back(m);
  return CallWindowProcA(g_orig, h, m, wp, lp);
}
LRESULT cbt(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    auto *c = reinterpret_cast<CBT_CREATEWNDA *>(lp);
    if (g_refuse) return 1;
    if (c->lpcs && c->lpcs->lpszName && std::string(c->lpcs->lpszName) == "hooked") {
      // Subclassed before the window sees its first message.
      g_orig = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(reinterpret_cast<HWND>(wp), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(earlyProc)));
    }
  }
  return CallNextHookEx(g_hook, code, wp, lp);
}

TEST_F(Messages, CreationHookSeesTheWindowBeforeItsFirstMessage) {
  g_hook = SetWindowsHookExA(WH_CBT, cbt, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(g_hook);
  g_early.clear();
  wnd = CreateWindowExA(0, "kRecorder", "hooked", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(wnd);
  ASSERT_GE(g_early.size(), 2u);
  EXPECT_EQ(g_early[0], UINT(WM_GETMINMAXINFO));
  EXPECT_EQ(g_early[1], UINT(WM_NCCREATE));
  g_refuse = true;
  g_log.clear();
  EXPECT_EQ(CreateWindowExA(0, "kRecorder", "no", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(g_log.empty());  // refused before any message
  g_refuse = false;
  EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
  EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
}
}  // namespace
