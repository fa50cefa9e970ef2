// Window table, window classes and per-thread message queues (plain classes).
#pragma once
#include <QRegion>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "windows.h"

class QWidget;

namespace kwin {

struct WindowClass {
  std::string name;  // as registered
  WNDCLASSEXA wc{};
  std::string menuName;
  std::vector<char> clsExtra;
  bool system = false;
};

struct Timer {
  HWND wnd;
  UINT_PTR id;
  UINT interval;  // ms of the process clock
  TIMERPROC proc;
  uint64_t due;
};

// A message sent to a window of another thread; the sender waits for it.
struct Sent {
  MSG msg{};
  LRESULT result = 0;
  bool done = false;
  class MessageQueue *replyTo = nullptr;
};

// Per-thread message queue: posted and input messages, sent messages from
// other threads, the quit flag, timers and the windows that need painting.
class MessageQueue {
 public:
  explicit MessageQueue(DWORD thread) : thread(thread) {}
  const DWORD thread;

  void post(const MSG &m);                 // any thread
  void postInput(const MSG &m);            // mouse and keys
  void send(Sent *s);                      // any thread
  void quit(int code);

  // The owner thread takes messages in the platform's order.
  enum class Got { None, Posted, Input, Quit, Paint, Timer };
  Got next(MSG &out, HWND filter, UINT lo, UINT hi, bool remove, uint64_t now,
           const std::function<bool(HWND)> &paintable);
  bool takeSent(Sent *&out);
  bool hasWork(uint64_t now);
  UINT status(uint64_t now);  // QS_ flags of what waits

  UINT_PTR setTimer(HWND wnd, UINT_PTR id, UINT ms, TIMERPROC proc, uint64_t now);
  bool killTimer(HWND wnd, UINT_PTR id);
  void killTimers(HWND wnd);
  uint64_t nextDue();  // UINT64_MAX when none

  void needPaint(HWND wnd, bool on);
  void dropWindow(HWND wnd);

  // Wakes a thread that waits in GetMessage.
  void wake();
  bool waitSignal(int64_t realMicros);  // non-toolkit threads
  std::function<void()> waker;          // set for the toolkit thread

  std::mutex m;
  std::condition_variable cv;
  bool signalled = false;
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
  int sendDepth = 0;  // > 0 while a sent message is being handled

 private:
  static bool match(const MSG &m, HWND filter, UINT lo, UINT hi);
  std::deque<MSG> posted_, input_;
  std::deque<Sent *> sent_;
  bool quit_ = false;
  int quitCode_ = 0;
  std::vector<Timer> timers_;
  std::vector<HWND> paint_;  // in creation order
  UINT_PTR nextTimerId_ = 0x7F00;
};

MessageQueue &currentQueue();
std::shared_ptr<MessageQueue> queueOf(DWORD thread);

struct Window {
  HWND h = nullptr;
  uint64_t seq = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  std::string text;
  DWORD style = 0, exStyle = 0;
  HWND parent = nullptr, owner = nullptr;
  UINT_PTR id = 0;
  UINT_PTR dialogTemplate = 0;  // a dialog's template, when named by number
  HINSTANCE inst = nullptr;
  LONG_PTR user = 0;
  std::vector<char> extra;
  RECT rect{};  // window rectangle, relative to the parent's client area, or the screen
  RECT nc{};    // insets of the non-client area (frame, caption, borders, window scroll bars)
  RECT ncWm{};  // the part of nc that the window manager draws (a top-level window's caption and frame)
  QWidget *frame = nullptr;  // the window less ncWm; widget, the client area, sits inside it
  QRegion update;
  bool erase = false;
  HFONT font = nullptr;
  HRGN rgn = nullptr;
  HICON icon = nullptr, smallIcon = nullptr;
  bool iconic = false;  // minimised, until restored
  RECT normalRect{};    // a maximised top-level window's rectangle before it was maximised
  bool hiddenWithOwner = false;  // an owned window hidden because its owner was hidden or minimised
  bool redrawOff = false;  // WM_SETREDRAW FALSE: invalidations wait, nothing paints
  bool menuBar = false;  // a top-level window with a menu: the bar's height is non-client
  DWORD thread = 0;
  MessageQueue *queue = nullptr;
  QWidget *widget = nullptr;  // owned by the toolkit tree; cleared when gone
  bool destroying = false;
  std::vector<HWND> children;
  std::shared_ptr<void> control;  // state of a control class
  DLGPROC dlgProc = nullptr;
  bool dialog = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  HWND dialogFocus = nullptr;
  // Client area size.
  int width() const { return std::max(0, int(rect.right - rect.left - nc.left - nc.right)); }
  int height() const { return std::max(0, int(rect.bottom - rect.top - nc.top - nc.bottom)); }
  int windowWidth() const { return rect.right - rect.left; }
  int windowHeight() const { return rect.bottom - rect.top; }
};

// The test driver's requests, thread messages of the window thread run by
// every message loop as it takes them.
UINT driverMessage();
void runDriverRequest(WPARAM wp, LPARAM lp);
// A top-level window became visible (kept for the driver's "shown" list).
void driverNoteShown(const Window &w);

std::shared_ptr<Window> get(HWND h);
std::vector<std::shared_ptr<Window>> all();
std::recursive_mutex &tableMutex();

LRESULT callProc(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp);
uint64_t nowMs();
bool visibleTree(const Window &w);
void invalidate(Window &w, const QRegion &r, bool erase);
POINT clientOrigin(const Window &w);  // client origin in screen coordinates
POINT windowOrigin(const Window &w);  // window origin in screen coordinates
POINT clientPos(const Window &w);     // client origin in the parent's client coordinates

// Non-client area. Window scroll bars belong to windows of the program's own classes
// and dialogs; the control classes draw their own frames and bars inside.
constexpr UINT kNoClientSize = 0x0800, kNoClientMove = 0x1000;  // WINDOWPOS flags
RECT styleInsets(DWORD style, DWORD exStyle);  // frame, caption and edges
RECT normalRectOf(HWND h);  // a maximised top-level window's rectangle to restore
void setNormalRect(HWND h, const RECT &r);
// A window's menu was set or taken away: its non-client area follows.
void menuBarChanged(HWND h, bool hasMenu);
bool hasNonClient(const Window &w);
void computeNonClient(Window &w);  // from the style and the visible window scroll bars
// Re-lays the non-client area after a style or scroll bar change: WM_WINDOWPOSCHANGED
// with SWP_FRAMECHANGED, whose default handling sends WM_SIZE when the client changed.
void frameChanged(HWND h);
void registerSystemClasses();
std::shared_ptr<WindowClass> findClass(LPCSTR name);
LRESULT callCbt(int code, WPARAM wp, LPARAM lp);
void finalDestroySilently(HWND h);

// Controls and dialogs.
LRESULT staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT mdiClientProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT treeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT toolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT animateProc(HWND, UINT, WPARAM, LPARAM);
void dropScrollBars(HWND h);  // window scroll bars of a window that is gone
// Window scroll bars: drawing in the window's frame and a press on them (window coordinates).
void paintWindowBars(HWND h, class QPainter &p);
bool pressWindowBar(HWND h, POINT windowPt);
// The menu bar of a top-level window: its items' rectangles in window coordinates, painting, a press.
std::vector<RECT> menuBarItems(HWND h);
void paintMenuBar(HWND h, class QPainter &p);
bool pressMenuBar(HWND h, POINT windowPt);
void trackWindowBar(HWND h, POINT windowPt, bool release);
void dropMenus(HWND h);       // menu bar and system menu of a window that is gone
void dropCaret(HWND h);       // the caret of a window that is gone
// The toolkit field a control draws its text in (an edit's), which a caret
// must be drawn over; nullptr for windows that draw into their own picture.
class QWidget *caretSurface(HWND h);
extern thread_local DLGPROC pendingDlgProc;

// Keyboard and mouse state kept from the toolkit's events.
void setKeyState(int vk, bool down);
extern thread_local HWND focusWnd;
extern HWND captureWnd;
extern HWND cursorWnd;
extern HCURSOR currentCursor;

}  // namespace kwin
