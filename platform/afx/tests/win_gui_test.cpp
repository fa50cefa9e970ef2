// Framework windows: message maps, creation and destruction, handle maps,
// painting through CPaintDC, timers, cross-thread posts, reflection and the
// application's message loop.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kuser.h"

namespace {

constexpr UINT WM_TAKE = WM_APP + 1;   // lParam: heap std::string owned by the receiver
constexpr UINT WM_ANSWER = WM_APP + 2;  // answers wParam * 2
constexpr UINT WM_QUITWITH = WM_APP + 3;

class TestWnd : public CWnd {
 public:
  std::vector<std::string> created;  // window names seen by OnCreate
  int createResult = 0;
  int sizes = 0, lastCx = -1, lastCy = -1;
  int paints = 0, erases = 0;
  std::vector<UINT_PTR> timers;
  int takes = 0;
  std::string taken;
  DWORD takeThread = 0;
  int destroys = 0, ncDestroys = 0;
  int buttonsDown = 0;
  CPoint lastDown{-1, -1}, lastMove{-1, -1};
  bool deleteOnNcDestroy = false;
  int *ncDestroyCounter = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    created.push_back(cs->lpszName ? cs->lpszName : "");
    if (createResult == -1) return -1;
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    ++sizes;
    lastCx = cx, lastCy = cy;
    CWnd::OnSize(type, cx, cy);
  }
  afx_msg BOOL OnEraseBkgnd(CDC *dc) {
    ++erases;
    CRect r;
    GetClientRect(&r);
    CBrush white(RGB(255, 255, 255));
    dc->FillRect(&r, &white);
    return TRUE;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    dc.FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CPen green(PS_SOLID, 1, RGB(0, 255, 0));
    CBrush *oldBrush = dc.SelectObject(&blue);
    CPen *oldPen = dc.SelectObject(&green);
    dc.Rectangle(40, 10, 60, 30);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
  }
  afx_msg void OnTimer(UINT_PTR id) { timers.push_back(id); }
  afx_msg LRESULT OnTake(WPARAM, LPARAM lParam) {
    auto *s = reinterpret_cast<std::string *>(lParam);
    ++takes;
    taken = *s;
    takeThread = ::GetCurrentThreadId();
    delete s;
    return 0;
  }
  afx_msg LRESULT OnAnswer(WPARAM wParam, LPARAM) { return LRESULT(wParam * 2); }
  afx_msg LRESULT OnQuitWith(WPARAM wParam, LPARAM) {
    AfxPostQuitMessage(int(wParam));
    return 0;
  }
  afx_msg void OnLButtonDown(UINT flags, CPoint p) {
    ++buttonsDown;
    lastDown = p;
    SetCapture();
    CWnd::OnLButtonDown(flags, p);
  }
  afx_msg void OnLButtonUp(UINT flags, CPoint p) {
    if (GetCapture() == this) ::ReleaseCapture();
    CWnd::OnLButtonUp(flags, p);
  }
  afx_msg void OnMouseMove(UINT, CPoint p) { lastMove = p; }
  afx_msg void OnDestroy() {
    ++destroys;
    CWnd::OnDestroy();
  }
  void PostNcDestroy() override {
    ++ncDestroys;
    if (ncDestroyCounter) ++*ncDestroyCounter;
    if (deleteOnNcDestroy) delete this;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_TAKE, OnTake)
  ON_MESSAGE(WM_ANSWER, OnAnswer)
  ON_MESSAGE(WM_QUITWITH, OnQuitWith)
END_MESSAGE_MAP()

class Win : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static char dir[] = "/tmp/afxwin-XXXXXX";
    setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  }
  void TearDown() override {
    kuser::pumpMessages(0);
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
  }
  static BOOL makeTop(CWnd &w, LPCSTR name = "Test", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    return w.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), name, style, 50, 60, 200, 120, nullptr, nullptr);
  }
};

TEST_F(Win, CreateDeliversCreateAndSizeThroughTheMap) {
  TestWnd w;
  ASSERT_TRUE(makeTop(w, "First"));
  ASSERT_TRUE(::IsWindow(w.m_hWnd));
  ASSERT_EQ(w.created, std::vector<std::string>{"First"});
  CRect client;
  w.GetClientRect(&client);
  EXPECT_GE(w.sizes, 1);
  EXPECT_EQ(w.lastCx, client.Width());
  EXPECT_EQ(w.lastCy, client.Height());

  w.MoveWindow(50, 60, 300, 150);
  w.GetClientRect(&client);
  EXPECT_EQ(w.lastCx, client.Width());
  EXPECT_EQ(w.lastCy, client.Height());
  CString text;
  w.SetWindowText("Renamed");
  w.GetWindowText(text);
  EXPECT_STREQ(text, "Renamed");
  EXPECT_TRUE(w.DestroyWindow());
}

static int g_ownProcCreates = 0;
static LRESULT CALLBACK OwnClassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) ++g_ownProcCreates;
  if (msg == WM_ANSWER) return LRESULT(wp + 1000);  // the map answers first
  return ::DefWindowProcA(h, msg, wp, lp);
}

TEST_F(Win, WindowOfAForeignClassSeesItsCreationThroughTheMap) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnClassProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.lpszClassName = "KOwnProcClass";
  ASSERT_NE(::RegisterClassA(&wc), 0);
  g_ownProcCreates = 0;
  TestWnd w;
  ASSERT_TRUE(w.CreateEx(0, "KOwnProcClass", "Foreign", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr));
  EXPECT_EQ(w.created, std::vector<std::string>{"Foreign"});
  EXPECT_EQ(g_ownProcCreates, 1);  // the map's default passes it on to the class's procedure
  EXPECT_EQ(w.SendMessage(WM_ANSWER, 21, 0), 42);
  EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
  EXPECT_TRUE(w.DestroyWindow());
}

TEST_F(Win, CreateFailsWhenOnCreateRefuses) {
  TestWnd w;
  w.createResult = -1;
  EXPECT_FALSE(makeTop(w, "Refused"));
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(w.created.size(), 1u);
  EXPECT_EQ(w.ncDestroys, 1);  // the failed window still ends through PostNcDestroy

  // The same object can then make a window.
  w.createResult = 0;
  ASSERT_TRUE(makeTop(w, "Second"));
  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_EQ(w.ncDestroys, 2);
}

TEST_F(Win, PaintDrawsThroughCPaintDC) {
  TestWnd w;
  ASSERT_TRUE(makeTop(w, "Paint", WS_POPUP | WS_VISIBLE));
  w.Invalidate();
  w.UpdateWindow();
  kuser::pumpMessages(200, [&] { return w.paints > 0; });
  ASSERT_GE(w.paints, 1);
  EXPECT_GE(w.erases, 1);
  EXPECT_EQ(kuser::windowPixel(w.m_hWnd, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(kuser::windowPixel(w.m_hWnd, 50, 20), RGB(0, 0, 255));  // brush inside the rectangle
  EXPECT_EQ(kuser::windowPixel(w.m_hWnd, 40, 20), RGB(0, 255, 0));  // pen on its edge
  EXPECT_EQ(kuser::windowPixel(w.m_hWnd, 100, 80), RGB(255, 255, 255));

  // Validated windows are not painted again; invalidated ones are.
  int before = w.paints;
  w.ValidateRect(nullptr);
  kuser::pumpMessages(50);
  EXPECT_EQ(w.paints, before);
  CRect part(0, 0, 5, 5);
  w.InvalidateRect(&part, FALSE);
  kuser::pumpMessages(200, [&] { return w.paints > before; });
  EXPECT_EQ(w.paints, before + 1);
  w.DestroyWindow();
}

TEST_F(Win, TimerReachesOnTimerUntilKilled) {
  TestWnd w;
  ASSERT_TRUE(makeTop(w));
  EXPECT_EQ(w.SetTimer(7, 10), UINT_PTR(7));
  kuser::pumpMessages(2000, [&] { return w.timers.size() >= 2; });
  ASSERT_GE(w.timers.size(), 2u);
  for (UINT_PTR id : w.timers) EXPECT_EQ(id, UINT_PTR(7));
  EXPECT_TRUE(w.KillTimer(7));
  size_t n = w.timers.size();
  kuser::pumpMessages(60);
  EXPECT_EQ(w.timers.size(), n);
  w.DestroyWindow();
}

TEST_F(Win, PostFromAnotherThreadDeliversTheHeapPointerOnce) {
  TestWnd w;
  ASSERT_TRUE(makeTop(w));
  HWND h = w.m_hWnd;
  std::atomic<BOOL> posted{FALSE};
  std::thread t([&] { posted = ::PostMessageA(h, WM_TAKE, 0, reinterpret_cast<LPARAM>(new std::string("payload"))); });
  t.join();
  ASSERT_TRUE(posted);
  kuser::pumpMessages(1000, [&] { return w.takes > 0; });
  kuser::pumpMessages(30);
  EXPECT_EQ(w.takes, 1);
  EXPECT_EQ(w.taken, "payload");
  EXPECT_EQ(w.takeThread, ::GetCurrentThreadId());

  // SendMessage from another thread runs on the window's thread and returns the handler's result.
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread s([&] {
    answer = ::SendMessageA(h, WM_ANSWER, 21, 0);
    done = true;
    ::PostMessageA(h, WM_NULL, 0, 0);  // wakes the pump
  });
  kuser::pumpMessages(2000, [&] { return done.load(); });
  s.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(w.SendMessage(WM_ANSWER, 5), 10);
  w.DestroyWindow();
}

TEST_F(Win, HandleMapsAndDestruction) {
  int ncDestroyed = 0;
  auto *w = new TestWnd;
  w->deleteOnNcDestroy = true;
  w->ncDestroyCounter = &ncDestroyed;
  ASSERT_TRUE(makeTop(*w));
  HWND h = w->m_hWnd;
  EXPECT_EQ(CWnd::FromHandle(h), w);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), w);
  EXPECT_EQ(CWnd::FromHandle(h)->m_hWnd, h);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  EXPECT_EQ((HWND)*w, h);

  // A window the framework did not make gets a temporary object, the same one each time.
  HWND raw = ::CreateWindowExA(0, AfxRegisterWndClass(0), "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(raw, nullptr);
  CWnd *temp = CWnd::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, raw);
  EXPECT_EQ(CWnd::FromHandle(raw), temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  ::DestroyWindow(raw);

  EXPECT_TRUE(w->DestroyWindow());  // deletes the object through PostNcDestroy
  EXPECT_EQ(ncDestroyed, 1);
  EXPECT_FALSE(AfxIsLiveObject(w));
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

  // An object kept after its window: no handle, OnDestroy and PostNcDestroy once.
  TestWnd kept;
  ASSERT_TRUE(makeTop(kept));
  HWND k = kept.m_hWnd;
  ::DestroyWindow(k);
  EXPECT_EQ(kept.m_hWnd, nullptr);
  EXPECT_EQ(kept.destroys, 1);
  EXPECT_EQ(kept.ncDestroys, 1);
  EXPECT_FALSE(kept.DestroyWindow());
  EXPECT_EQ(kept.ncDestroys, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(k), nullptr);
}

TEST_F(Win, ChildrenMessageOnlyAndPositions) {
  TestWnd parent;
  ASSERT_TRUE(makeTop(parent));
  TestWnd child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(5, 6, 45, 36), &parent, 1234));
  EXPECT_EQ(child.GetParent(), &parent);
  EXPECT_EQ(parent.GetDlgItem(1234), &child);
  EXPECT_EQ(child.GetDlgCtrlID(), 1234);
  EXPECT_TRUE(parent.IsChild(&child));
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(5, 6, 45, 36));
  child.EnableWindow(FALSE);
  EXPECT_FALSE(child.IsWindowEnabled());
  child.ShowWindow(SW_HIDE);
  EXPECT_FALSE(child.IsWindowVisible());

  EXPECT_TRUE(parent.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_TRUE(parent.GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(parent.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_FALSE(parent.GetExStyle() & WS_EX_TOPMOST);

  // Destroying the parent takes the child object's window with it.
  parent.DestroyWindow();
  EXPECT_EQ(child.m_hWnd, nullptr);
  EXPECT_EQ(child.ncDestroys, 1);

  // A hidden window that only receives messages.
  TestWnd sink;
  ASSERT_TRUE(sink.CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
  EXPECT_FALSE(sink.IsWindowVisible());
  EXPECT_EQ(sink.SendMessage(WM_ANSWER, 4), 8);
  ASSERT_TRUE(sink.PostMessage(WM_TAKE, 0, reinterpret_cast<LPARAM>(new std::string("quiet"))));
  kuser::pumpMessages(1000, [&] { return sink.takes > 0; });
  EXPECT_EQ(sink.taken, "quiet");
  sink.DestroyWindow();
}

TEST_F(Win, MouseButtonsAndCapture) {
  TestWnd w;
  ASSERT_TRUE(makeTop(w, "Mouse", WS_POPUP | WS_VISIBLE));
  kuser::pumpMessages(20);
  kuser::injectMouse(w.m_hWnd, WM_MOUSEMOVE, 30, 40);
  kuser::injectMouse(w.m_hWnd, WM_LBUTTONDOWN, 12, 13);
  kuser::pumpMessages(200, [&] { return w.buttonsDown > 0; });
  EXPECT_EQ(w.buttonsDown, 1);
  EXPECT_EQ(w.lastDown, CPoint(12, 13));
  EXPECT_EQ(CWnd::GetCapture(), &w);
  kuser::injectMouse(w.m_hWnd, WM_LBUTTONUP, 12, 13);
  kuser::pumpMessages(200, [&] { return CWnd::GetCapture() == nullptr; });
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  w.DestroyWindow();
}

// Subclassing a window of a class with its own procedure: the map first, the old procedure for the rest.
LRESULT plainProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP + 50) return 77;
  if (m == WM_ANSWER) return 1000;
  return ::DefWindowProcA(h, m, wp, lp);
}

TEST_F(Win, SubclassRoutesTheMapThenThePreviousProcedure) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = "afxPlain";
  ASSERT_NE(::RegisterClassA(&wc), 0);
  HWND h = ::CreateWindowExA(0, "afxPlain", "plain", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(::SendMessageA(h, WM_ANSWER, 3, 0), 1000);
  {
    TestWnd w;
    ASSERT_TRUE(w.SubclassWindow(h));
    EXPECT_FALSE(TestWnd().SubclassWindow(h));  // one object per window
    EXPECT_EQ(::SendMessageA(h, WM_ANSWER, 3, 0), 6);
    EXPECT_EQ(::SendMessageA(h, WM_APP + 50, 0, 0), 77);
    EXPECT_EQ(w.UnsubclassWindow(), h);
  }
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ(::SendMessageA(h, WM_ANSWER, 3, 0), 1000);

  // A CWnd created on that class is subclassed after creation.
  TestWnd made;
  ASSERT_TRUE(made.CreateEx(0, "afxPlain", "made", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
  EXPECT_EQ(made.SendMessage(WM_ANSWER, 4), 8);
  EXPECT_EQ(made.SendMessage(WM_APP + 50), 77);
  made.DestroyWindow();
  EXPECT_EQ(made.ncDestroys, 1);
  ::DestroyWindow(h);
}

// Commands, notifications, control colours and owner draw between a parent and its control.
constexpr UINT ID_CHILD = 300;
constexpr UINT ID_MENUCMD = 400;
constexpr UINT NM_PRIVATE = 0xFFFFFF00u;  // negative codes, as the list controls use
constexpr UINT NM_OTHER = 0xFFFFFF01u;

class Control : public CWnd {
 public:
  CBrush brush{RGB(1, 2, 3)};
  int reflectedNotify = 0, reflectedClicks = 0, drawn = 0;
  UINT lastCtlColor = 99;

 protected:
  afx_msg void OnReflectedNotify(NMHDR *nm, LRESULT *result) {
    ++reflectedNotify;
    *result = 55;
  }
  afx_msg void OnReflectedClick() { ++reflectedClicks; }
  afx_msg HBRUSH CtlColor(CDC *dc, UINT ctlColor) {
    lastCtlColor = ctlColor;
    dc->SetTextColor(RGB(9, 9, 9));
    return brush;
  }
  void DrawItem(LPDRAWITEMSTRUCT) { ++drawn; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Control, CWnd)
  ON_NOTIFY_REFLECT(NM_PRIVATE, OnReflectedNotify)
  ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class Parent : public CWnd {
 public:
  int menuCommands = 0, otherNotify = 0, childClicks = 0;
  UINT parentCtlColor = 99;
  bool answerCtlColor = false;
  CBrush own{RGB(200, 100, 50)};

 protected:
  afx_msg void OnMenuCommand() { ++menuCommands; }
  afx_msg void OnChildClicked() { ++childClicks; }
  afx_msg void OnOtherNotify(NMHDR *, LRESULT *result) {
    ++otherNotify;
    *result = 66;
  }
  afx_msg void OnUpdateMenuCommand(CCmdUI *) {}
  afx_msg HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    parentCtlColor = ctlColor;
    if (answerCtlColor) return own;
    return CWnd::OnCtlColor(dc, wnd, ctlColor);
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_COMMAND(ID_MENUCMD, OnMenuCommand)
  ON_UPDATE_COMMAND_UI(ID_MENUCMD, OnUpdateMenuCommand)
  ON_BN_CLICKED(ID_CHILD, OnChildClicked)
  ON_NOTIFY(NM_PRIVATE, ID_CHILD, OnOtherNotify)
  ON_NOTIFY(NM_OTHER, ID_CHILD, OnOtherNotify)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(Win, CommandsNotificationsAndReflection) {
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  Control child;
  ASSERT_TRUE(child.Create(nullptr, "ctl", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, ID_CHILD));

  // A menu command by id reaches ON_COMMAND; an unknown one is not handled.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_MENUCMD, 0), 0);
  EXPECT_EQ(parent.menuCommands, 1);
  AFX_CMDHANDLERINFO info{};
  EXPECT_TRUE(parent.OnCmdMsg(ID_MENUCMD, CN_UPDATE_COMMAND_UI, nullptr, &info));
  EXPECT_EQ(info.pTarget, &parent);
  EXPECT_FALSE(parent.OnCmdMsg(ID_MENUCMD + 1, CN_COMMAND, nullptr, nullptr));

  // The control's own notification is reflected to it first.
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.reflectedClicks, 1);
  EXPECT_EQ(parent.childClicks, 0);
  NMHDR nm{child.m_hWnd, ID_CHILD, NM_PRIVATE};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&nm)), 55);
  EXPECT_EQ(child.reflectedNotify, 1);
  EXPECT_EQ(parent.otherNotify, 0);
  nm.code = NM_OTHER;
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&nm)), 66);
  EXPECT_EQ(parent.otherNotify, 1);

  // Control colours: the parent's handler first, its default reflects to the control.
  CClientDC dc(&child);
  LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                                     reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(parent.parentCtlColor, UINT(CTLCOLOR_STATIC));
  EXPECT_EQ(child.lastCtlColor, UINT(CTLCOLOR_STATIC));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(child.brush));
  EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
  parent.answerCtlColor = true;
  child.lastCtlColor = 99;
  brush = parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                             reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(parent.parentCtlColor, UINT(CTLCOLOR_EDIT));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(parent.own));
  EXPECT_EQ(child.lastCtlColor, 99u);

  // Owner draw goes to the control's DrawItem.
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = ID_CHILD;
  dis.hwndItem = child.m_hWnd;
  dis.hDC = dc.m_hDC;
  parent.SendMessage(WM_DRAWITEM, ID_CHILD, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(child.drawn, 1);
  parent.DestroyWindow();
}

// GDI wrappers over a memory device context.
TEST_F(Win, MemoryDCAndGdiObjects) {
  CClientDC screen(nullptr);
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 32, 16));
  BITMAP info{};
  ASSERT_TRUE(bmp.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 16);
  CBitmap *old = mem.SelectObject(&bmp);
  ASSERT_NE(old, nullptr);
  mem.FillSolidRect(0, 0, 32, 16, RGB(10, 20, 30));
  EXPECT_EQ(mem.GetBkColor(), RGB(10, 20, 30));
  mem.SetPixel(3, 4, RGB(250, 0, 0));
  EXPECT_EQ(mem.GetPixel(3, 4), RGB(250, 0, 0));
  EXPECT_EQ(mem.GetPixel(31, 15), RGB(10, 20, 30));
  // The selected bitmap is found again as the same framework object.
  EXPECT_EQ(mem.GetCurrentBitmap(), &bmp);
  CDC other;
  ASSERT_TRUE(other.CreateCompatibleDC(&mem));
  CBitmap copy;
  ASSERT_TRUE(copy.CreateCompatibleBitmap(&mem, 32, 16));
  CBitmap *oldCopy = other.SelectObject(&copy);
  ASSERT_TRUE(other.BitBlt(0, 0, 32, 16, &mem, 0, 0, SRCCOPY));
  EXPECT_EQ(other.GetPixel(3, 4), RGB(250, 0, 0));
  other.SelectObject(oldCopy);
  mem.SelectObject(old);

  // Attach, Detach, FromHandle.
  HBRUSH raw = ::CreateSolidBrush(RGB(1, 1, 1));
  CBrush *temp = CBrush::FromHandle(raw);
  EXPECT_EQ(temp->m_hObject, raw);
  EXPECT_EQ(CBrush::FromHandle(raw), temp);
  {
    CBrush owner;
    ASSERT_TRUE(owner.Attach(raw));
    EXPECT_EQ(CBrush::FromHandle(raw), &owner);
    EXPECT_EQ(owner.Detach(), raw);
  }
  LOGBRUSH lb{};
  EXPECT_GT(::GetObjectA(raw, sizeof lb, &lb), 0);  // detached: still alive
  EXPECT_EQ(lb.lbColor, RGB(1, 1, 1));
  CGdiObject::DeleteTempMap();
  EXPECT_GT(::GetObjectA(raw, sizeof lb, &lb), 0);  // temporary wrappers never delete
  ::DeleteObject(raw);
  CBrush none;
  EXPECT_EQ(none.GetSafeHandle(), nullptr);

  // Regions.
  CRgn a, b, both;
  ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
  ASSERT_TRUE(b.CreateRectRgn(20, 0, 30, 10));
  ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(both.PtInRegion(25, 5));
  EXPECT_FALSE(both.PtInRegion(15, 5));
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 30, 10));

  // Palettes.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[3];
  } lp{};
  lp.head.palVersion = 0x300;
  lp.head.palNumEntries = 4;
  PALETTEENTRY *e = lp.head.palPalEntry;
  e[0] = {0, 0, 0, 0};
  e[1] = {255, 0, 0, 0};
  e[2] = {0, 255, 0, 0};
  e[3] = {0, 0, 255, 0};
  CPalette pal;
  ASSERT_TRUE(pal.CreatePalette(&lp.head));
  EXPECT_EQ(pal.GetEntryCount(), 4);
  EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(0, 250, 5)), 2u);
  CPalette *oldPal = mem.SelectPalette(&pal, FALSE);
  EXPECT_EQ(mem.GetCurrentPalette(), &pal);
  mem.SelectPalette(oldPal, FALSE);
}

// Handler signatures: each message's WPARAM/LPARAM reach the handler unpacked.
UINT g_registered = 0;

class SigWnd : public CWnd {
 public:
  std::vector<std::string> log;
  BOOL setCursorResult = TRUE;
  bool keepOnClose = false;

 protected:
  static std::string who(CWnd *w) { return w ? std::to_string(reinterpret_cast<UINT_PTR>(w->m_hWnd)) : "null"; }
  afx_msg BOOL OnSetCursor(CWnd *wnd, UINT hit, UINT message) {
    log.push_back("cursor " + who(wnd) + " " + std::to_string(hit) + " " + std::to_string(message));
    return setCursorResult;
  }
  afx_msg void OnPaletteChanged(CWnd *focus) { log.push_back("palchanged " + who(focus)); }
  afx_msg BOOL OnQueryNewPalette() {
    log.push_back("querypal");
    return TRUE;
  }
  afx_msg void OnKeyDown(UINT ch, UINT rep, UINT flags) {
    log.push_back("key " + std::to_string(ch) + " " + std::to_string(rep) + " " + std::to_string(flags));
  }
  afx_msg void OnSetFocus(CWnd *old) { log.push_back("setfocus " + who(old)); }
  afx_msg void OnKillFocus(CWnd *next) { log.push_back("killfocus " + who(next)); }
  afx_msg void OnMove(int x, int y) { log.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
  afx_msg void OnLButtonDblClk(UINT flags, CPoint p) {
    log.push_back("dblclk " + std::to_string(flags) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  afx_msg void OnClose() {
    log.push_back("close");
    if (!keepOnClose) CWnd::OnClose();
  }
  afx_msg LRESULT OnRegistered(WPARAM wp, LPARAM lp) {
    log.push_back("registered " + std::to_string(wp) + " " + std::to_string(lp));
    return 3;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SigWnd, CWnd)
  ON_WM_SETCURSOR()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_MOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CLOSE()
  ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
END_MESSAGE_MAP()

TEST_F(Win, HandlersReceiveUnpackedArguments) {
  g_registered = ::RegisterWindowMessageA("afxwin-test-message");
  ASSERT_NE(g_registered, 0u);
  SigWnd w, other;
  ASSERT_TRUE(makeTop(w));
  ASSERT_TRUE(makeTop(other));
  std::string o = std::to_string(reinterpret_cast<UINT_PTR>(other.m_hWnd));
  w.log.clear();

  struct Case {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT result;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {WM_SETCURSOR, reinterpret_cast<WPARAM>(other.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), TRUE,
       "cursor " + o + " 1 512"},
      {WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other.m_hWnd), 0, 0, "palchanged " + o},
      {WM_QUERYNEWPALETTE, 0, 0, TRUE, "querypal"},
      {WM_KEYDOWN, VK_F5, MAKELPARAM(2, 0x3F), 0, "key 116 2 63"},
      {WM_SETFOCUS, 0, 0, 0, "setfocus null"},
      {WM_KILLFOCUS, reinterpret_cast<WPARAM>(other.m_hWnd), 0, 0, "killfocus " + o},
      {WM_MOVE, 0, MAKELPARAM(-5, 7), 0, "move -5 7"},
      {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(3, 4), 0, "dblclk 5 3 4"},
      {g_registered, 8, 9, 3, "registered 8 9"},
  };
  for (const Case &c : cases) {
    w.log.clear();
    EXPECT_EQ(w.SendMessage(c.msg, c.wp, c.lp), c.result) << c.logged;
    ASSERT_EQ(w.log.size(), 1u) << c.logged;
    EXPECT_EQ(w.log[0], c.logged);
  }

  // Focus moves report the other window to both handlers.
  other.SetFocus();
  w.log.clear();
  other.log.clear();
  EXPECT_EQ(w.SetFocus(), &other);
  EXPECT_EQ(CWnd::GetFocus(), &w);
  EXPECT_EQ(other.log, std::vector<std::string>{"killfocus " + std::to_string(reinterpret_cast<UINT_PTR>(w.m_hWnd))});
  EXPECT_EQ(w.log, std::vector<std::string>{"setfocus " + o});

  // A handler that does not call the default keeps the window; the default closes it.
  w.keepOnClose = true;
  w.SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(w.m_hWnd));
  w.keepOnClose = false;
  HWND h = w.m_hWnd;
  w.SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(w.m_hWnd, nullptr);
  other.DestroyWindow();
}

// A window made elsewhere (a dialog from its template) joins its object through the creation hook.
INT_PTR hookedDlgProc(HWND h, UINT m, WPARAM, LPARAM) {
  AfxAttachPendingWindow(h);
  return m == WM_INITDIALOG;
}

TEST_F(Win, CreationHookAttachesADialogFromItsFirstMessage) {
  kuser::DialogTemplate t{};
  t.id = 9100;
  t.caption = "Hooked";
  t.pointSize = 8;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 100, t.cy = 50;
  t.items.push_back(kuser::DialogItem{IDOK, "BUTTON", "OK", BS_PUSHBUTTON, 5, 5, 40, 14});
  kuser::addResources(kuser::thisModule(), kuser::ResourceTable{{t}, {}, {}, {}});

  TestWnd dlg;
  AfxHookWindowCreate(&dlg);
  HWND h = ::CreateDialogParamA(kuser::thisModule(), MAKEINTRESOURCE(9100), nullptr, hookedDlgProc, 0);
  EXPECT_TRUE(AfxUnhookWindowCreate());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(dlg.m_hWnd, h);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), &dlg);
  EXPECT_EQ(dlg.created, std::vector<std::string>{"Hooked"});
  EXPECT_EQ(dlg.SendMessage(WM_ANSWER, 6), 12);
  EXPECT_NE(dlg.GetDlgItem(IDOK), nullptr);
  EXPECT_FALSE(AfxAttachPendingWindow(h));  // nothing hooked any more
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.ncDestroys, 1);
  EXPECT_FALSE(::IsWindow(h));
}

// The application's loop.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("TestApp") {}
  int idles = 0;
  int exits = 0;
  WPARAM quitFromIdle = 0;  // posts WM_QUITWITH with this code at the first idle time
  BOOL OnIdle(LONG count) override {
    if (idles++ == 0 && quitFromIdle) m_pMainWnd->PostMessage(WM_QUITWITH, quitFromIdle);
    return CWinApp::OnIdle(count);
  }
  int ExitInstance() override {
    ++exits;
    return CWinApp::ExitInstance();
  }
};

TEST_F(Win, RunEndsOnPostQuitMessageWithItsCode) {
  TestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(AfxGetAppName(), "TestApp");
  TestWnd main;
  ASSERT_TRUE(makeTop(main));
  app.m_pMainWnd = &main;
  EXPECT_EQ(AfxGetMainWnd(), &main);
  kuser::pumpMessages(20);
  app.quitFromIdle = 7;
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(app.exits, 1);
  EXPECT_GE(app.idles, 1);

  // A quit posted from another thread's message.
  app.quitFromIdle = 0;
  std::thread t([h = main.m_hWnd] { ::PostMessageA(h, WM_QUITWITH, 8, 0); });
  EXPECT_EQ(app.Run(), 8);
  t.join();

  // Destroying the main window ends the loop with 0.
  main.PostMessage(WM_CLOSE);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(main.m_hWnd, nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// The program body: initialise, run, exit code.
class ProgramApp : public CWinApp {
 public:
  bool init = true;
  TestWnd *main = nullptr;
  BOOL InitInstance() override {
    if (!init) return FALSE;
    main = new TestWnd;
    main->deleteOnNcDestroy = true;
    if (!main->CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr))
      return FALSE;
    m_pMainWnd = main;
    main->PostMessage(WM_QUITWITH, 3);
    return TRUE;
  }
  int ExitInstance() override { return init ? CWinApp::ExitInstance() : 42; }
};

TEST_F(Win, ProgramBodyRunsInitInstanceAndTheLoop) {
  char cmd[] = "-x file";
  {
    ProgramApp app;
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, cmd, SW_SHOW), 3);
    EXPECT_STREQ(app.m_lpCmdLine, "-x file");
    EXPECT_EQ(app.m_nCmdShow, SW_SHOW);
    EXPECT_NE(app.m_pszExeName, nullptr);
    EXPECT_STREQ(AfxGetAppName(), app.m_pszExeName);  // no name given: the program's
    EXPECT_EQ(AfxGetMainWnd(), app.main);
    app.main->DestroyWindow();  // deletes itself
    kuser::pumpMessages(0);
  }
  {
    ProgramApp app;
    app.init = false;
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, cmd, SW_SHOW), 42);
  }
  {
    // Without a main window the loop has nothing to run for.
    TestApp app;
    EXPECT_EQ(app.Run(), 0);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

// A worker thread of the framework.
TEST_F(Win, WorkerThreadRunsAndReportsItsCode) {
  std::atomic<int> ran{0};
  auto proc = [](LPVOID p) -> UINT {
    auto *n = static_cast<std::atomic<int> *>(p);
    if (++*n == 2) AfxEndThread(11, FALSE);  // the second run ends early with its own code
    return 9;
  };
  for (UINT expected : {9u, 11u}) {
    CWinThread t(proc, &ran);
    t.m_bAutoDelete = FALSE;
    ASSERT_TRUE(t.CreateThread());
    ASSERT_EQ(::WaitForSingleObject(t.m_hThread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeThread(t.m_hThread, &code);
    EXPECT_EQ(code, expected);
  }
  EXPECT_EQ(ran.load(), 2);

  // A thread that deletes itself at its end.
  std::atomic<int> once{0};
  ASSERT_NE(AfxBeginThread([](LPVOID p) -> UINT { return UINT(++*static_cast<std::atomic<int> *>(p)); }, &once), nullptr);
  for (int i = 0; i < 500 && once.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(once.load(), 1);
}

}  // namespace
