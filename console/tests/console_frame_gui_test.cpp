// The console's main frame as the application's start-up makes it: bars in
// their slots, routing, title and menus, the clock tick, the top bar's state
// machine and storage figures, the bottom bars, size bounds and screenshots.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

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

using namespace ktest;

// Twenty times the real clock: the splash's five seconds pass in a quarter.
static const bool clockScaled = (setenv("K_CLOCK_SCALE", "20", 1), setenv("K_NO_MEM_CHECKPOINT", "1", 1), true);
static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

// A screen whose storage figures, connect string and last error the test sets.
class CStorageDoc : public CConnectionDocument {
 public:
  CStorageDoc() : CConnectionDocument(nullptr) {}
  double totalKB = 0, freeKB = 0;
  double GetTotalSizeKB() override { return totalKB; }
  double GetTotalFreeKB() override { return freeKB; }
  CString GetConnectString() const override { return "svc"; }
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
  void setLastError(int e) { m_nLastError = e; }
};

bool styleVisible(CWnd *w) { return w && w->m_hWnd && (w->GetStyle() & WS_VISIBLE); }
bool itemVisible(CWnd &bar, int id) { return styleVisible(bar.GetDlgItem(id)); }
CString textOf(CWnd *w) {
  CString s;
  if (w) w->GetWindowText(s);
  return s;
}
CRect windowRect(CWnd &w) {
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

class FrameTest : public ConsoleTest {
 protected:
  static CKMDIMainFrame *frame() { return static_cast<CKMDIMainFrame *>(theApp.m_pMainWnd); }
  static void SetUpTestSuite() {
    registerControls();
    startApp(theApp, true);
    ASSERT_NE(dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd), nullptr);
  }
  void SetUp() override { kscreens::reset(); }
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
    return withView(theApp.GetPCViewerDocument(&node, TRUE));
  }
  CInstanceOverviewDocument *overview(const char *user, const char *connect) {
    return withView(ConsoleTest::overview(user, connect));
  }
};

// The start-up posted the Connect command exactly once; the frame starts in
// the no-screen state with its own title, menu and bars.
TEST_F(FrameTest, StartsInTheNoScreenStateWithConnectPosted) {
  MSG m;
  int connects = 0;
  while (PeekMessageA(&m, frame()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
    if (LOWORD(m.wParam) == ID_ACTION_SERVER_CONNECT) ++connects;
  EXPECT_EQ(connects, 1);

  CKMDIMainFrame &f = *frame();
  EXPECT_EQ(textOf(&f), "K Watchdesk");
  HMENU menu = ::GetMenu(f.m_hWnd);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(::GetMenuItemCount(menu), 3);
  char text[64];
  ::GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Options");
  EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarTop);
  EXPECT_EQ(f.GetBottomSlotBar(), &f.m_wndDialogBarEmpty);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarTop));
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarEmpty));
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarLeftEdge));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarServer));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarPc));
  EXPECT_EQ(f.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_EQ(f.m_wndMDIClient.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_TRUE(f.m_strSQLScriptPath.IsEmpty());

  // Bars at their edges, the MDI client between them.
  CRect client, top = windowRect(f.m_wndDialogBarTop), bottom = windowRect(f.m_wndDialogBarEmpty),
                left = windowRect(f.m_wndDialogBarLeftEdge), mdi = windowRect(f.m_wndMDIClient);
  f.GetClientRect(&client);
  f.ClientToScreen(&client);
  EXPECT_EQ(top.TopLeft(), client.TopLeft());
  EXPECT_EQ(top.Width(), client.Width());
  EXPECT_EQ(bottom.bottom, client.bottom);
  EXPECT_EQ(bottom.Width(), client.Width());
  EXPECT_EQ(left.left, client.left);
  EXPECT_EQ(left.top, top.bottom);
  EXPECT_EQ(left.bottom, bottom.top);
  EXPECT_EQ(mdi, CRect(left.right, top.bottom, client.right, bottom.top));

  // Without a screen the top bar shows only the clock and the labels of the times.
  CDialogBarTop &bar = f.m_wndDialogBarTop;
  for (int id : {IDC_TOP_CONNECT, IDC_TOP_INSTANCE_START, IDC_TOP_REFRESH_INTERVAL, ID_VIEW_REFRESH_NOW,
                 ID_SERVER_REPLAY_MODE, IDC_TOP_TOGGLE_AM, IDC_TOP_TOGGLE_SD, IDC_TOP_STORAGE, IDC_TOP_STATUS})
    EXPECT_FALSE(itemVisible(bar, id)) << id;
  EXPECT_TRUE(itemVisible(bar, IDC_TOP_CLOCK));
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_CONNECT)), " ");
  // Buttons whose commands nobody handles are disabled.
  EXPECT_FALSE(bar.GetDlgItem(ID_VIEW_REFRESH_NOW)->IsWindowEnabled());
}

// Which bars stand in the slots, the server bar's face, the title and the
// menu follow the active screen; the last screen closed brings the empty bar.
TEST_F(FrameTest, SlotsTitleAndMenuFollowTheActiveScreen) {
  CKMDIMainFrame &f = *frame();
  CPcViewerDocument *pc = pcViewer();
  ASSERT_NE(pc, nullptr);
  ASSERT_TRUE(theApp.ActivateDocument(pc, TRUE));
  EXPECT_EQ(f.GetBottomSlotBar(), &f.m_wndDialogBarPc);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarPc));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarEmpty));
  CMDIChildWnd *child = f.MDIGetActive();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(textOf(&f), "K Watchdesk (" + textOf(child) + ")");
  EXPECT_EQ(::GetMenu(f.m_hWnd), theApp.GetDocTemplatePCV()->m_hMenuShared);
  // The Modules button stays hidden and disabled.
  CWnd *modules = f.m_wndDialogBarPc.GetDlgItem(ID_PC_MOD);
  EXPECT_FALSE(styleVisible(modules));
  EXPECT_FALSE(modules->IsWindowEnabled());

  CInstanceOverviewDocument *iov = overview("scott", "svc");
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  EXPECT_EQ(f.GetBottomSlotBar(), &f.m_wndDialogBarServer);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarServer));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarPc));
  EXPECT_EQ(::GetMenu(f.m_hWnd), theApp.GetDocTemplateIOV()->m_hMenuShared);
  EXPECT_EQ(textOf(&f), "K Watchdesk (" + textOf(f.MDIGetActive()) + ")");

  // A session detail hides the four storage and object buttons; the overview shows them again.
  CSessionDetailDocument *ssd = withView(theApp.GetSessionDetailDocument(12, iov, TRUE));
  ASSERT_NE(ssd, nullptr);
  ASSERT_TRUE(theApp.ActivateDocument(ssd, TRUE));
  const int storageButtons[] = {ID_SERVER_ACTIVITY_ROLLBACK, ID_SERVER_ACTIVITY_TEMPORARY,
                                ID_SERVER_OBJECT_DATAFILE_IO, ID_SERVER_OBJECT_DBLINKS};
  for (int id : storageButtons) EXPECT_FALSE(itemVisible(f.m_wndDialogBarServer, id)) << id;
  EXPECT_TRUE(itemVisible(f.m_wndDialogBarServer, ID_SERVER_ACTIVITY_LOCKS));
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  for (int id : storageButtons) EXPECT_TRUE(itemVisible(f.m_wndDialogBarServer, id)) << id;

  closeAll();
  EXPECT_EQ(f.MDIGetActive(), nullptr);
  f.ActivateChildFrame(nullptr);
  EXPECT_EQ(f.GetBottomSlotBar(), &f.m_wndDialogBarEmpty);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarEmpty));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarServer));
  EXPECT_EQ(textOf(&f), "K Watchdesk");
  EXPECT_EQ(::GetMenu(f.m_hWnd), f.m_hMenuDefault);
}

// A slot the user hid stays hidden when another bar takes it, and when the
// standard bar comes back.
TEST_F(FrameTest, AHiddenSlotStaysHidden) {
  CKMDIMainFrame &f = *frame();
  CDialogBarEmpty other;
  ASSERT_TRUE(other.Create(&f));
  other.ShowWindow(SW_HIDE);
  f.ShowControlBar(&f.m_wndDialogBarTop, FALSE, FALSE);
  f.SetTopDialogBar(&other);
  EXPECT_EQ(f.GetTopSlotBar(), &other);
  EXPECT_FALSE(styleVisible(&other));
  f.SetTopDialogBar(nullptr);
  EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarTop);
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarTop));
  // Shown again, the next bar in the slot is shown.
  f.ShowControlBar(&f.m_wndDialogBarTop, TRUE, FALSE);
  f.SetTopDialogBar(&other);
  EXPECT_TRUE(styleVisible(&other));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarTop));
  f.SetTopDialogBar(nullptr);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarTop));
  other.DestroyWindow();
}

// A command that the active extra frame and the screen both handle reaches
// the extra frame; the bars are asked before either.
TEST_F(FrameTest, CommandsGoToTheBarsThenTheExtraFrameThenTheScreen) {
  CKMDIMainFrame &f = *frame();
  CInstanceOverviewDocument *iov = overview("scott", "svc");
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  size_t mark = logMark();

  // The extra frame's own map handles the Session List command.
  class CExtraFrame : public CFrameWnd {
   public:
    int hits = 0;
    BOOL OnCmdMsg(UINT nID, int nCode, void *, AFX_CMDHANDLERINFO *) override {
      if (nID == ID_SERVER_SESSION_LIST && nCode == CN_COMMAND) return ++hits, TRUE;
      return FALSE;
    }
  };
  auto *extra = new CExtraFrame;
  ASSERT_TRUE(extra->Create(nullptr, "Extra", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  f.SetActiveExtraFrame(extra);
  f.SendMessage(WM_COMMAND, ID_SERVER_SESSION_LIST);
  EXPECT_EQ(extra->hits, 1);
  EXPECT_FALSE(kscreens::called("DoSessionList scott@svc"));
  f.SetActiveExtraFrame(nullptr);
  extra->DestroyWindow();
  f.SendMessage(WM_COMMAND, ID_SERVER_SESSION_LIST);
  EXPECT_TRUE(kscreens::called("DoSessionList scott@svc"));

  // The top bar's list handles its own notification; the screen never sees it.
  f.m_wndDialogBarTop.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOP_REFRESH_INTERVAL, CBN_DROPDOWN),
                                  LPARAM(f.m_wndDialogBarTop.m_comboInterval.m_hWnd));
  EXPECT_TRUE(has(logSince(mark), "OnDropdownComboRefreshInterval()"));
  EXPECT_FALSE(iov->GetAutoRefresh());
}

// The tick refreshes only the active screen, once per change of the clock text.
TEST_F(FrameTest, TheTickRefreshesOnlyTheActiveScreen) {
  CKMDIMainFrame &f = *frame();
  CInstanceOverviewDocument *a = overview("scott", "one"), *b = overview("scott", "two");
  for (CInstanceOverviewDocument *d : {a, b}) {
    d->SetRefreshIntervalIndex(1);  // 10 seconds
    d->SetAutoRefresh(TRUE);
  }
  ASSERT_TRUE(theApp.ActivateDocument(a, TRUE));
  ASSERT_TRUE(theApp.ActivateDocument(b, TRUE));
  ASSERT_EQ(f.GetActiveConnectionDocument(), b);
  EXPECT_EQ(f.m_wndDialogBarTop.GetRefreshInterval().GetTotalSeconds(), 10);
  CTime aBefore = a->GetLastRefreshTime(), bBefore = b->GetLastRefreshTime();
  CWnd *clock = f.m_wndDialogBarTop.GetDlgItem(IDC_TOP_CLOCK);
  std::set<std::string> texts;
  int paints = 0;
  kuser::pumpMessages(30000, [&] {
    texts.insert(LPCSTR(textOf(clock)));
    return false;
  });
  (void)paints;
  EXPECT_GE(texts.size(), 20u);  // thirty scaled seconds
  EXPECT_EQ(a->GetLastRefreshTime(), aBefore);
  EXPECT_GT(b->GetLastRefreshTime(), bBefore);

  // An unchanged clock text is not drawn again.
  CString now = textOf(clock);
  clock->ValidateRect(nullptr);
  if (!f.m_wndDialogBarTop.UpdateClock()) {
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, clock->m_hWnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  }
}

// The top bar's refresh controls, one row per step of the state machine.
TEST_F(FrameTest, TopBarRefreshStateMachine) {
  CKMDIMainFrame &f = *frame();
  CDialogBarTop &bar = f.m_wndDialogBarTop;
  CInstanceOverviewDocument *doc = overview("scott", "svc");
  doc->SetRefreshIntervalIndex(3);
  doc->SetAutoRefresh(TRUE);
  ASSERT_TRUE(theApp.ActivateDocument(doc, TRUE));

  auto select = [&](int i) {
    bar.m_comboInterval.SetCurSel(i);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOP_REFRESH_INTERVAL, CBN_SELCHANGE), LPARAM(bar.m_comboInterval.m_hWnd));
  };
  auto command = [&](UINT code) {
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOP_REFRESH_INTERVAL, code), LPARAM(bar.m_comboInterval.m_hWnd));
  };
  struct Row {
    const char *step;
    std::function<void()> act;
    int sel, saved;
    BOOL autoRefresh;
    long seconds;
  };
  const Row rows[] = {
      {"activated", [] {}, 3, 3, TRUE, 20},
      {"manual", [&] { select(0); }, 0, 3, FALSE, 0},
      {"toggle back to auto", [&] { bar.OnStateChangeToggleAM(TRUE); }, 3, 3, TRUE, 20},
      {"2 minutes", [&] { select(7); }, 7, 7, TRUE, 120},
      {"list opened", [&] { command(CBN_DROPDOWN); }, 7, 7, FALSE, 120},
      {"closed without a choice", [&] { command(CBN_CLOSEUP); }, 7, 7, TRUE, 120},
      {"toggle to manual", [&] { bar.OnStateChangeToggleAM(FALSE); }, 0, 7, FALSE, 0},
      {"manual list opened and closed", [&] { command(CBN_DROPDOWN), command(CBN_CLOSEUP); }, 0, 7, FALSE, 0},
      {"stored index 20", [&] { doc->SetRefreshIntervalIndex(20), doc->SetAutoRefresh(TRUE), bar.OnUpdate(doc); },
       CB_ERR, 20, FALSE, 0},
  };
  for (const Row &r : rows) {
    r.act();
    SCOPED_TRACE(r.step);
    EXPECT_EQ(bar.m_comboInterval.GetCurSel(), r.sel);
    EXPECT_EQ(bar.GetSavedIntervalIndex(), r.saved);
    EXPECT_EQ(bar.GetAutoRefresh(), r.autoRefresh);
    EXPECT_EQ(bar.m_toggleAM.GetState(), r.autoRefresh);
    EXPECT_EQ(doc->GetAutoRefresh(), r.autoRefresh);
    EXPECT_EQ(doc->GetRefreshIntervalIndex(), r.saved);
    if (std::string(r.step) != "list opened") EXPECT_EQ(bar.GetRefreshInterval().GetTotalSeconds(), r.seconds);
  }

  // Every update writes the screen's auto refresh to the user's settings.
  doc->SetRefreshIntervalIndex(2);
  doc->SetAutoRefresh(TRUE);
  bar.OnUpdate(doc);
  EXPECT_EQ(CKReadOnlyKeyRing().GetAutoRefresh(7), 1u);
  doc->SetAutoRefresh(FALSE);
  bar.OnUpdate(doc);
  EXPECT_EQ(CKReadOnlyKeyRing().GetAutoRefresh(7), 0u);

  // The summation/difference toggle writes the delta mode into the screen.
  bar.OnStateChangeToggleSD(TRUE);
  EXPECT_FALSE(bar.GetDeltaMode());
  EXPECT_FALSE(doc->GetDeltaMode());
  bar.OnStateChangeToggleSD(FALSE);
  EXPECT_TRUE(doc->GetDeltaMode());
}

// Which controls of the top bar each class of screen shows.
TEST_F(FrameTest, TopBarVisibilityByScreenClass) {
  CKMDIMainFrame &f = *frame();
  CDialogBarTop &bar = f.m_wndDialogBarTop;
  CInstanceOverviewDocument *iov = overview("scott", "svc");
  CConnectionDocument *docs[] = {iov, withView(theApp.GetSessionDetailDocument(5, iov, TRUE)),
                                 withView(theApp.GetSqlAreaDocument(iov, TRUE)),
                                 withView(theApp.GetSqlWindowDocument(iov, "select 1", "", "", 0.0, TRUE)),
                                 pcViewer()};
  const int ids[] = {IDC_TOP_CONNECT_LABEL, IDC_TOP_CONNECT,       ID_SERVER_REPLAY_MODE,   IDC_TOP_INSTANCE_START_LABEL,
                     IDC_TOP_INSTANCE_START, IDC_TOP_TOGGLE_SD,    IDC_TOP_REFRESH_INTERVAL, IDC_TOP_TOGGLE_AM,
                     ID_VIEW_REFRESH_NOW};
  // Columns: overview, session detail, SQL area, SQL window, PC viewer.
  const char *expected[] = {"11110", "11110", "10000", "11000", "11000", "11000", "11001", "11001", "11111"};
  for (size_t d = 0; d < std::size(docs); ++d) {
    ASSERT_NE(docs[d], nullptr);
    bar.OnUpdate(docs[d]);
    for (size_t i = 0; i < std::size(ids); ++i)
      EXPECT_EQ(itemVisible(bar, ids[i]), expected[i][d] == '1') << "control " << ids[i] << " screen " << d;
  }
}

// Storage figures from the screen's totals; a failed refresh's mark; a
// document of the wrong class changes nothing.
TEST_F(FrameTest, TopBarStorageStatusAndWrongClass) {
  CDialogBarTop &bar = frame()->m_wndDialogBarTop;
  CStorageDoc doc;
  doc.totalKB = double(1 << 20);
  doc.freeKB = double(1 << 18);
  bar.OnUpdate(&doc);
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_FREE_PERCENT)), "25%\nFree");
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_TOTAL_SIZE)), " 1.0 GB Total");
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_FREE_SIZE)), " 256 MB Free");
  EXPECT_EQ(bar.m_gaugeStorage.GetMinValue(), 0.0);
  EXPECT_EQ(bar.m_gaugeStorage.GetValue(), 805306368.0);
  EXPECT_EQ(bar.m_gaugeStorage.GetMaxValue(), 1073741824.0);
  for (int id : {IDC_TOP_STORAGE, IDC_TOP_FREE_PERCENT, IDC_TOP_TOTAL_SIZE, IDC_TOP_FREE_SIZE})
    EXPECT_TRUE(itemVisible(bar, id)) << id;
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_CONNECT)), " svc");
  EXPECT_EQ(bar.GetStatusText(), "");

  doc.setLastError(2);
  bar.OnUpdate(&doc);
  EXPECT_EQ(bar.GetStatusText(), "!FAILED!");
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_STATUS)), "!FAILED!");
  EXPECT_FALSE(itemVisible(bar, IDC_TOP_STATUS));  // the field stays hidden

  doc.totalKB = 0;
  doc.setLastError(0);
  bar.OnUpdate(&doc);
  for (int id : {IDC_TOP_STORAGE, IDC_TOP_FREE_PERCENT, IDC_TOP_TOTAL_SIZE, IDC_TOP_FREE_SIZE})
    EXPECT_FALSE(itemVisible(bar, id)) << id;

  size_t mark = logMark();
  CDocument plain;
  bar.OnUpdate(reinterpret_cast<CConnectionDocument *>(&plain));
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "NULL or Invalid pDocFrom in CDialogBarTop::OnUpdate!"));
  EXPECT_TRUE(has(log, "DB_TOP"));
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_CONNECT)), " svc");
}

// The frame's size stays within 1024 x 768 plus the borders and at least 640 x 480.
TEST_F(FrameTest, SizeStaysWithinBounds) {
  CKMDIMainFrame &f = *frame();
  CRect saved = windowRect(f);
  int fx = ::GetSystemMetrics(SM_CXFRAME), fy = ::GetSystemMetrics(SM_CYFRAME);
  f.SetWindowPos(nullptr, 0, 0, 1600, 1200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(windowRect(f).Size(), CSize(1024 + 2 * fx, 768 + 2 * fy));
  f.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(windowRect(f).Size(), CSize(640, 480));
  f.SetWindowPos(nullptr, saved.left, saved.top, saved.Width(), saved.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The left-edge bar is painted in the splitter border colour; the server
// bar's replay button swaps its face with the replay mode.
TEST_F(FrameTest, LeftEdgeColourAndReplayFace) {
  CKMDIMainFrame &f = *frame();
  kuser::pumpMessages(50);
  CRect r;
  f.m_wndDialogBarLeftEdge.GetClientRect(&r);
  CClientDC dc(&f.m_wndDialogBarLeftEdge);
  COLORREF border = CKColors::GetSplitterWindowBorderColor(&dc) & 0xFFFFFF;
  EXPECT_EQ(kuser::windowPixel(f.m_wndDialogBarLeftEdge.m_hWnd, 0, r.bottom - 1), border);
  EXPECT_EQ(kuser::windowPixel(f.m_wndDialogBarLeftEdge.m_hWnd, r.right - 1, r.bottom - 1), border);

  CInstanceOverviewDocument *iov = overview("scott", "svc");
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  CWnd *button = f.m_wndDialogBarServer.GetDlgItem(ID_ACTION_SERVER_INSTANCE_OVERVIEW);
  // The button's picture, pixel by pixel.
  auto face = [&] {
    f.m_wndDialogBarServer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    kuser::pumpMessages(300);
    CRect c;
    button->GetClientRect(&c);
    std::vector<COLORREF> px;
    for (int y = 0; y < c.Height(); y += 2)
      for (int x = 0; x < c.Width(); x += 2) px.push_back(kuser::windowPixel(button->m_hWnd, x, y));
    return px;
  };
  std::vector<COLORREF> replaySet = face();
  kscreens::state(iov).replaying = TRUE;
  ASSERT_TRUE(theApp.ActivateDocument(iov, FALSE));
  std::vector<COLORREF> overviewSet = face();
  EXPECT_NE(overviewSet, replaySet);
  // Session detail and SQL window screens show the overview set too.
  kscreens::state(iov).replaying = FALSE;
  f.OnSetReplayMode(FALSE);
  EXPECT_EQ(face(), replaySet);
  ASSERT_TRUE(theApp.ActivateDocument(withView(theApp.GetSessionDetailDocument(3, iov, TRUE)), TRUE));
  EXPECT_EQ(face(), overviewSet);

  // The overview's Instance Overview command is the document's replay switch
  // (a test screen has no database, so entering replay stops at its first step).
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  size_t mark = logMark();
  iov->GetFrameFromTemplate(FALSE, FALSE)->SendMessage(WM_COMMAND, ID_ACTION_SERVER_INSTANCE_OVERVIEW);
  EXPECT_TRUE(has(logSince(mark), "Could Not SetReplayInterval in CConnectionDocument::EnterReplay!"));
  EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarTop);
  kscreens::state(iov).replaying = FALSE;
}

// The frame realises the shared palette only on a palette device: the first
// query answers TRUE and leaves the frame to repaint, a second one FALSE;
// the frame's own palette change does nothing.
TEST_F(FrameTest, PaletteIsRealisedOnAPaletteDeviceOnly) {
  CKMDIMainFrame &f = *frame();
  struct Depth {
    explicit Depth(const char *d) { setenv("K_DISPLAYDEPTH", d, 1); }
    ~Depth() { unsetenv("K_DISPLAYDEPTH"); }
  };
  auto settle = [&] {
    f.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kuser::pumpMessages(50);
  };
  auto pending = [](CWnd &w) {
    CRect r;
    return w.GetUpdateRect(&r, FALSE) != FALSE;
  };
  {
    Depth d("24");
    settle();
    EXPECT_FALSE(f.SendMessage(WM_QUERYNEWPALETTE));
    EXPECT_FALSE(pending(f));
  }
  Depth d("8");
  {
    CClientDC dc(&f);
    ASSERT_TRUE(CKColors::IsKPaletteNeeded(&dc));
  }
  // Nothing has realised the palette at this depth yet.
  EXPECT_TRUE(f.SendMessage(WM_QUERYNEWPALETTE));
  EXPECT_TRUE(pending(f));
  settle();
  EXPECT_FALSE(f.SendMessage(WM_QUERYNEWPALETTE));
  EXPECT_FALSE(pending(f));
  f.SendMessage(WM_PALETTECHANGED, WPARAM(f.m_hWnd));
  EXPECT_FALSE(pending(f));
}

// Screenshots of the no-screen state and of an Oracle screen, kept as artefacts.
TEST_F(FrameTest, Screenshots) {
  CKMDIMainFrame &f = *frame();
  std::string dir = std::string(K_OUT_DIR) + "/artifacts";
  std::filesystem::create_directories(dir);
  kuser::pumpMessages(50);
  ASSERT_TRUE(kuser::grabWindow(f.m_hWnd, dir + "/console_noscreen.png"));
  // The empty bar's background art at the bottom edge.
  CRect r;
  f.m_wndDialogBarEmpty.GetClientRect(&r);
  EXPECT_NE(kuser::windowPixel(f.m_wndDialogBarEmpty.m_hWnd, r.Width() / 2, r.Height() / 2),
            kuser::windowPixel(f.m_wndDialogBarLeftEdge.m_hWnd, 2, 2));

  CInstanceOverviewDocument *iov = overview("scott", "svc");
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  kuser::pumpMessages(50);
  ASSERT_TRUE(kuser::grabWindow(f.m_hWnd, dir + "/console_oracle.png"));
  // A round button: its image inside the mask, the bar's background outside it.
  CWnd *detail = f.m_wndDialogBarServer.GetDlgItem(ID_ACTION_SERVER_SESSION_DETAIL);
  CRect c;
  detail->GetClientRect(&c);
  COLORREF centre = kuser::windowPixel(detail->m_hWnd, c.Width() / 2, c.Height() / 2);
  EXPECT_NE(centre, RGB(255, 0, 255));
  EXPECT_NE(kuser::windowPixel(detail->m_hWnd, 0, 0), RGB(255, 0, 255));
}

}  // namespace
