// The console's main frame as the application's start-up makes it, shared
// by the frame's tests with and without a server.
#pragma once
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "console_fixture.h"
#include "dbwatch.h"
#include "hostview.h"
#include "kbars.h"
#include "kchild.h"
#include "kconsres.h"
#include "kmainfrm.h"
#include "kuser.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdcomms.h"

namespace ktest {

inline bool styleVisible(CWnd *w) { return w && w->m_hWnd && (w->GetStyle() & WS_VISIBLE); }
inline bool itemVisible(CWnd &bar, int id) { return styleVisible(bar.GetDlgItem(id)); }
inline CString textOf(CWnd *w) {
  CString s;
  if (w) w->GetWindowText(s);
  return s;
}
inline CRect windowRect(CWnd &w) {
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

// The button's picture, every other pixel.
inline std::vector<COLORREF> faceOf(CWnd &bar, CWnd *button) {
  bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  kuser::pumpMessages(300);
  CRect c;
  button->GetClientRect(&c);
  std::vector<COLORREF> px;
  for (int y = 0; y < c.Height(); y += 2)
    for (int x = 0; x < c.Width(); x += 2) px.push_back(kuser::windowPixel(button->m_hWnd, x, y));
  return px;
}

class FrameTest : public ConsoleTest {
 protected:
  static CKMDIMainFrame *frame() { return static_cast<CKMDIMainFrame *>(app().m_pMainWnd); }
  static void SetUpTestSuite() {
    registerControls();
    startApp(app(), true);
    ASSERT_NE(dynamic_cast<CKMDIMainFrame *>(app().m_pMainWnd), nullptr);
    // The Connect command the start-up posts, taken before a test's messages run it.
    MSG m;
    while (PeekMessageA(&m, frame()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      if (LOWORD(m.wParam) == ID_ACTION_SERVER_CONNECT) ++postedConnects;
  }
  static inline int postedConnects = 0;
  void SetUp() override {}
  void TearDown() override {
    closeAll();
    frame()->ActivateChildFrame(nullptr);
    kuser::setMessageBoxHook(nullptr);
  }
  CPcViewerDocument *pcViewer() {
    tagZDNODEID id{};
    id.ipAddress = CZdNodeInfo::ipAddress("10.0.0.7");
    id.port = 7000;
    CKZdNodeID node(id);
    return app().GetPCViewerDocument(&node, TRUE);
  }
};

}  // namespace ktest

// The frame test program's clock (twenty times the real one: the splash's
// five seconds pass in a quarter), machine folder and application.
namespace {
const bool clockScaled = (setenv("K_CLOCK_SCALE", "20", 1), setenv("K_NO_MEM_CHECKPOINT", "1", 1), true);
::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new ktest::AppEnvironment);
ktest::CConsoleTestApp theApp;
}  // namespace
