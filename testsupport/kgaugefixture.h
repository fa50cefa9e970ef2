// Gauge controls in tests: a machine folder of the test's own into which the
// output folder's control modules are registered (by the registration
// program), a host window on the offscreen platform that creates a control
// by class identifier and records the events it fires, and the pixels of
// what it painted.
#pragma once
#include <afxctl.h>
#include <afxwin.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eventlog.h"
#include "kcolors.h"
#include "kuser.h"
#include "../platform/afx/tests/afxtest.h"
#include "../platform/ole/tests/regsvrrun.h"

extern char **environ;

namespace kgaugetest {

// The test's machine folder (K_MACHINE_DIR), removed at the end.
using afxtest::machineFolder;

using oletest::ProgramRun;

// Runs the registration program of the output folder on modules of the
// output folder ("NAME.OCX"), in the test's machine folder.
inline ProgramRun regsvr(const std::vector<std::string> &args) { return oletest::regsvr(args, K_OUT_DIR); }

// Registers modules silently; the registration program's exit code.
inline ProgramRun registerModules(const std::vector<std::string> &modules) {
  std::vector<std::string> args{"/s"};
  args.insert(args.end(), modules.begin(), modules.end());
  return regsvr(args);
}

// The default (or named) value of a key of HKEY_CLASSES_ROOT; "<none>" when
// the key is missing, "<no value>" when the value is.
inline std::string classesValue(const std::string &key, const char *name = nullptr) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  char buf[1024];
  DWORD type = 0, size = sizeof buf - 1;
  LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return "<no value>";
  buf[size] = 0;
  return buf;
}

inline std::string guidText(const GUID &g) {
  char s[64];
  StringFromGUID2(g, s, int(sizeof s));
  return s;
}

// A top-level host window with a known font; controls are its children and
// their events land in `events` ("<id>:Click", "<id>:DblClick", "<id>:MouseDown", ...).
class GaugeHost : public CWnd {
 public:
  static constexpr COLORREF kBackground = RGB(0, 128, 128);  // unlike any colour of the product
  std::vector<std::string> events;
  CFont font;

  explicit GaugeHost(int width = 240, int height = 160, int x = 0, int y = 0) {
    font.CreatePointFont(90, "Arial");
    static HBRUSH back = CreateSolidBrush(kBackground);
    CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, back), "Gauge host",
             WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr);
    SendMessage(WM_SETFONT, WPARAM(font.m_hObject), FALSE);
    kuser::pumpMessages(20);
  }
  ~GaugeHost() override {
    if (m_hWnd) DestroyWindow();
  }

  // Lets the window system run: paints, timers, input.
  static void pump(int ms, const std::function<bool()> &until = nullptr) { kuser::pumpMessages(ms, until); }
  // Pixel of the host's client area as shown (children included).
  COLORREF pixel(int x, int y) { return kuser::windowPixel(m_hWnd, x, y); }
  bool grab(const std::string &png) { return kuser::grabWindow(m_hWnd, png); }
  // A left-button press and release at a client point of the host.
  void click(int x, int y) {
    kuser::injectMouse(m_hWnd, WM_LBUTTONDOWN, x, y);
    pump(20);
    kuser::injectMouse(m_hWnd, WM_LBUTTONUP, x, y);
    pump(20);
  }
  int count(const std::string &event) const {
    int n = 0;
    for (auto &e : events) n += e == event;
    return n;
  }

  void OnClick(UINT id) { events.push_back(std::to_string(id) + ":Click"); }
  void OnDblClick(UINT id) { events.push_back(std::to_string(id) + ":DblClick"); }
  void OnMouseDown(UINT id, short, short, long, long) { events.push_back(std::to_string(id) + ":MouseDown"); }
  void OnMouseMove(UINT id, short, short, long, long) { events.push_back(std::to_string(id) + ":MouseMove"); }
  void OnMouseUp(UINT id, short, short, long, long) { events.push_back(std::to_string(id) + ":MouseUp"); }
  DECLARE_EVENTSINK_MAP()
};

#define K_GAUGEHOST_MOUSE VTS_I2 VTS_I2 VTS_I4 VTS_I4
BEGIN_EVENTSINK_MAP(GaugeHost, CWnd)
  ON_EVENT_RANGE(GaugeHost, 1, 0xFFFF, DISPID_CLICK, OnClick, VTS_NONE)
  ON_EVENT_RANGE(GaugeHost, 1, 0xFFFF, DISPID_DBLCLICK, OnDblClick, VTS_NONE)
  ON_EVENT_RANGE(GaugeHost, 1, 0xFFFF, DISPID_MOUSEDOWN, OnMouseDown, K_GAUGEHOST_MOUSE)
  ON_EVENT_RANGE(GaugeHost, 1, 0xFFFF, DISPID_MOUSEMOVE, OnMouseMove, K_GAUGEHOST_MOUSE)
  ON_EVENT_RANGE(GaugeHost, 1, 0xFFFF, DISPID_MOUSEUP, OnMouseUp, K_GAUGEHOST_MOUSE)
END_EVENTSINK_MAP()
#undef K_GAUGEHOST_MOUSE

// The control object behind a wrapper (the test runs in the control's process).
template <class T>
T *controlObject(CWnd &wrapper) {
  IUnknown *u = wrapper.GetControlUnknown();
  if (!u) return nullptr;
  IDispatch *d = nullptr;
  if (u->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&d)) != S_OK || !d) return nullptr;
  CCmdTarget *t = CCmdTarget::FromIDispatch(d);
  d->Release();
  return dynamic_cast<T *>(t);
}

// A control module's registration row: ProgID to class, user type, the
// insertable mark, misc status 0x20191 and the page's ProgID to base + 4.
inline void expectRegistration(const char *progId, REFCLSID clsid, const char *userType, bool insertable,
                               const char *pageProgId, uint32_t base) {
  CLSID found{};
  ASSERT_EQ(CLSIDFromProgID(progId, &found), S_OK) << progId;
  EXPECT_TRUE(found == clsid) << progId;
  std::string key = "CLSID\\" + guidText(clsid);
  EXPECT_EQ(classesValue(key), userType);
  EXPECT_EQ(classesValue(key + "\\Insertable"), insertable ? "<no value>" : "<none>");
  EXPECT_EQ(classesValue(key + "\\MiscStatus\\1"), "131473");
  CLSID page{};
  ASSERT_EQ(CLSIDFromProgID(pageProgId, &page), S_OK) << pageProgId;
  EXPECT_EQ(page.Data1, base + 4);
}

// Each member of a control's dispatch map answers its identifier.
struct DispatchEntry {
  const char *name;
  DISPID id;
};
inline void expectDispatchMap(CWnd &wrapper, std::initializer_list<DispatchEntry> map) {
  IDispatch *d = nullptr;
  ASSERT_EQ(wrapper.GetControlUnknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&d)), S_OK);
  for (const DispatchEntry &m : map) {
    LPOLESTR n = const_cast<LPOLESTR>(m.name);
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
  }
  d->Release();
}

// The events of the control behind a wrapper as "name id", in map order
// (custom events numbered by their position).
inline std::vector<std::string> eventIds(CWnd &wrapper) {
  std::vector<std::string> out;
  COleControl *c = controlObject<COleControl>(wrapper);
  if (!c) return out;
  for (const AFX_EVENTMAP *m = c->GetEventMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
    DISPID position = 1;
    for (const AFX_EVENTMAP_ENTRY *e = m->lpEntries; e->pszName; ++e, ++position)
      out.push_back(std::string(e->pszName) + " " + std::to_string(e->dispid == DISPID_UNKNOWN ? position : e->dispid));
  }
  return out;
}

// The process event log, started once at every level into the machine
// folder; its whole text so far.
inline std::string eventLogText() {
  static std::string file;
  static CKEventLog log;
  if (file.empty()) {
    std::string dir = machineFolder / "log";
    std::filesystem::create_directories(dir);
    if (!CKEventLog::m_bInit) log.Init("KGAUGELOG");
    CKEventLog::ReInit(TRUE, EVT_EVENT, dir.c_str());
    file = dir + "/KGAUGELOG.LOG";
  }
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the event log gained since the mark was made.
struct LogMark {
  size_t from = eventLogText().size();
  std::string added() const { return eventLogText().substr(from); }
  size_t count(const std::string &text) const {
    std::string a = added();
    size_t n = 0;
    for (size_t at = a.find(text); at != std::string::npos; at = a.find(text, at + 1)) ++n;
    return n;
  }
};

// Types a text into an edit of a property page and leaves the edit.
inline void editAndLeave(CWnd *page, int id, const char *text) {
  page->SetDlgItemText(id, text);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(page->GetDlgItem(id)->m_hWnd));
}

// The process's event log, switched on into the machine folder; `since()`
// gives what was written after the object was made.
class EventLogWatch {
 public:
  EventLogWatch() : m_from(text().size()) {}
  std::string since() const { return text().substr(std::min(m_from, text().size())); }
  static std::string text() {
    std::ifstream in(file());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static const std::string &file() {
    static std::string path;
    static CKEventLog log;
    if (path.empty()) {
      std::string dir = machineFolder / "log";
      std::filesystem::create_directories(dir);
      if (!CKEventLog::m_bInit) log.Init("KGAUGETEST");
      CKEventLog::ReInit(TRUE, EVT_EVENT, dir.c_str());
      path = dir + "/" + std::string(CKEventLog::m_strExeLogFileName);
    }
    return path;
  }

 private:
  size_t m_from;
};

// Draws the control into a memory DC with the given bounds (which may be empty
// or upside down, as a host may pass them).
inline void drawOffscreen(CWnd &wrapper, const CRect &bounds) {
  COleControl *c = controlObject<COleControl>(wrapper);
  ASSERT_NE(c, nullptr);
  CClientDC screen(&wrapper);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, std::max(1, int(bounds.right)), std::max(1, int(bounds.bottom))));
  CBitmap *old = dc.SelectObject(&bmp);
  c->OnDraw(&dc, bounds, bounds);
  dc.SelectObject(old);
}

// Runs open(), which shows a modal dialog, and closes the dialog captioned
// caption with OK once it is up; true when it was up and closed.
inline bool closesModalBox(const char *caption, const std::function<void()> &open) {
  static const char *s_caption;
  static bool s_closed;
  s_caption = caption, s_closed = false;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dlg = ::FindWindowA(nullptr, s_caption);
    if (!dlg) return;
    ::KillTimer(nullptr, id);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    s_closed = true;
  });
  open();
  ::KillTimer(nullptr, timer);
  return s_closed;
}

// A test of one control module at a chosen display depth (24 bits unless set).
class DepthTest : public ::testing::Test {
 protected:
  void SetUp() override { setDepth("24"); }
  void TearDown() override {
    unsetenv("K_DISPLAYDEPTH");
    afxctl::setPropertyFrameHook(nullptr);
  }
  void setDepth(const char *depth) {
    setenv("K_DISPLAYDEPTH", depth, 1);
    CClientDC dc(nullptr);
    m_colors.InitPalette("", &dc);
  }
  CKColors m_colors;
};

}  // namespace kgaugetest
