// The console's main frame with the real screens on the fixture's server:
// slots, title and menus by screen, routing, the clock tick, the top bar's
// state machine and its controls by class of screen, the replay button's
// face, replay entered and left through the overview's command, and a
// screenshot of an Oracle screen.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console_frame_fixture.h"
#include "keyring.h"
#include "kregkeys.h"

using namespace ktest;

namespace {

class FramePgTest : public FrameTest {
 protected:
  void SetUp() override {
    if (!zdtest::PgEnv::get().present()) GTEST_SKIP() << "K_PG_CONNECT is not set (the pg fixture is not running)";
    ASSERT_TRUE(db().present());
    // The SQL area's stored threshold: its first query asks nothing.
    CKWritableKeyRing().WriteExecutions(1);
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    FrameTest::TearDown();
    // A PC viewer finds no agent at its address; nothing else may fail.
    for (const std::string &b : boxes) EXPECT_EQ(b.rfind("Failed to refresh HostLens screen.", 0), 0u) << b;
  }
  std::vector<std::string> boxes;
  static ScreensDb &db() { return ScreensDb::get("k_console_frame"); }
  // An overview of spelling i of the database's connect string.
  CInstanceOverviewDocument *overview(int i, const char *alias = "") {
    return theApp.GetInstanceOverviewDocument(db().connect(i).c_str(), db().env().user.c_str(),
                                              db().env().password.c_str(), alias, TRUE);
  }
};

// Which bars stand in the slots, the server bar's face, the title and the
// menu follow the active screen; the last screen closed brings the empty bar.
TEST_F(FramePgTest, SlotsTitleAndMenuFollowTheActiveScreen) {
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

  CInstanceOverviewDocument *iov = overview(0);
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  EXPECT_EQ(f.GetBottomSlotBar(), &f.m_wndDialogBarServer);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarServer));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarPc));
  EXPECT_EQ(::GetMenu(f.m_hWnd), theApp.GetDocTemplateIOV()->m_hMenuShared);
  EXPECT_EQ(textOf(&f), "K Watchdesk (" + textOf(f.MDIGetActive()) + ")");

  // A session detail hides the four storage and object buttons; the overview shows them again.
  CSessionDetailDocument *ssd = theApp.GetSessionDetailDocument(db().session(0), iov, TRUE);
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

// A command that the active extra frame and the screen both handle reaches
// the extra frame; the bars are asked before either.
TEST_F(FramePgTest, CommandsGoToTheBarsThenTheExtraFrameThenTheScreen) {
  CKMDIMainFrame &f = *frame();
  CInstanceOverviewDocument *iov = overview(0);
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
  EXPECT_TRUE(openLists(theApp, iov).empty());
  f.SetActiveExtraFrame(nullptr);
  extra->DestroyWindow();
  f.SendMessage(WM_COMMAND, ID_SERVER_SESSION_LIST);
  EXPECT_EQ(openLists(theApp, iov), std::vector<std::string>{"CViewSessionList"});

  // The top bar's list handles its own notification; the screen never sees it.
  f.m_wndDialogBarTop.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOP_REFRESH_INTERVAL, CBN_DROPDOWN),
                                  LPARAM(f.m_wndDialogBarTop.m_comboInterval.m_hWnd));
  EXPECT_TRUE(has(logSince(mark), "OnDropdownComboRefreshInterval()"));
  EXPECT_FALSE(iov->GetAutoRefresh());
}

// The tick refreshes only the active screen, once per change of the clock text.
TEST_F(FramePgTest, TheTickRefreshesOnlyTheActiveScreen) {
  CKMDIMainFrame &f = *frame();
  CInstanceOverviewDocument *a = overview(0), *b = overview(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (CInstanceOverviewDocument *d : {a, b}) {
    d->SetRefreshIntervalIndex(3);  // 20 seconds
    d->SetAutoRefresh(TRUE);
  }
  ASSERT_TRUE(theApp.ActivateDocument(a, TRUE));
  ASSERT_TRUE(theApp.ActivateDocument(b, TRUE));
  ASSERT_EQ(f.GetActiveConnectionDocument(), b);
  EXPECT_EQ(f.m_wndDialogBarTop.GetRefreshInterval().GetTotalSeconds(), 20);
  CTime aBefore = a->GetLastRefreshTime(), bBefore = b->GetLastRefreshTime();
  CWnd *clock = f.m_wndDialogBarTop.GetDlgItem(IDC_TOP_CLOCK);
  std::set<std::string> texts;
  // Sixty seconds of the (scaled) tick count; the refreshes keep the queue
  // busy, so the time is checked after every message.
  const DWORD start = ::GetTickCount();
  kuser::pumpMessages(60000, [&] {
    texts.insert(LPCSTR(textOf(clock)));
    return ::GetTickCount() - start >= 60000;
  });
  // The refreshes run against the server and may hold the queue for some
  // seconds on a loaded machine: the clock must have moved on, not every second shown.
  EXPECT_GE(texts.size(), 3u);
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
TEST_F(FramePgTest, TopBarRefreshStateMachine) {
  CKMDIMainFrame &f = *frame();
  CDialogBarTop &bar = f.m_wndDialogBarTop;
  CInstanceOverviewDocument *doc = overview(0);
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
TEST_F(FramePgTest, TopBarVisibilityByScreenClass) {
  CKMDIMainFrame &f = *frame();
  CDialogBarTop &bar = f.m_wndDialogBarTop;
  CInstanceOverviewDocument *iov = overview(0);
  CConnectionDocument *docs[] = {iov, theApp.GetSessionDetailDocument(db().session(0), iov, TRUE),
                                 theApp.GetSqlAreaDocument(iov, TRUE),
                                 theApp.GetSqlWindowDocument(iov, "select 1", "", "", 0.0, TRUE),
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

// The replay button shows the replay set on a live overview and the overview
// set on a session detail screen.
TEST_F(FramePgTest, ReplayFaceByScreen) {
  CKMDIMainFrame &f = *frame();
  CInstanceOverviewDocument *iov = overview(0);
  ASSERT_NE(iov, nullptr);
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  CWnd *button = f.m_wndDialogBarServer.GetDlgItem(ID_ACTION_SERVER_INSTANCE_OVERVIEW);
  std::vector<COLORREF> replaySet = faceOf(f.m_wndDialogBarServer, button);
  f.OnSetReplayMode(TRUE);
  std::vector<COLORREF> overviewSet = faceOf(f.m_wndDialogBarServer, button);
  EXPECT_NE(overviewSet, replaySet);
  f.OnSetReplayMode(FALSE);
  EXPECT_EQ(faceOf(f.m_wndDialogBarServer, button), replaySet);
  CSessionDetailDocument *ssd = theApp.GetSessionDetailDocument(db().session(0), iov, TRUE);
  ASSERT_NE(ssd, nullptr);
  ASSERT_TRUE(theApp.ActivateDocument(ssd, TRUE));
  EXPECT_EQ(faceOf(f.m_wndDialogBarServer, button), overviewSet);
}

// The overview's Instance Overview command enters replay over the collector's
// history: the replay bar takes the top slot (hidden when the user had hidden
// the top bar), the button shows the overview set; the command again leaves
// it: the standard bar back, as shown or hidden as before, the replay set.
TEST_F(FramePgTest, ReplayEnteredAndLeftThroughTheOverviewCommand) {
  CKMDIMainFrame &f = *frame();
  db().db().value("INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, sysperf, figures) VALUES "
                  "(now() - interval '10 minutes', now() - interval '1 day', 1, "
                  "'{\"logons\": 7, \"sysstat_secs\": 3600}')");
  {
    CKWritableAliasKey key("CONSREPLAY", HKEY_CURRENT_USER);
    key.WriteReplayStepIntervalSeconds(0);
    key.WriteReplayRefreshIntervalSeconds(15);
  }
  CInstanceOverviewDocument *iov = overview(0, "CONSREPLAY");
  ASSERT_NE(iov, nullptr);
  ASSERT_TRUE(theApp.ActivateDocument(iov, TRUE));
  CWnd *button = f.m_wndDialogBarServer.GetDlgItem(ID_ACTION_SERVER_INSTANCE_OVERVIEW);
  f.m_wndDialogBarServer.SetReplayMode(TRUE);
  const std::vector<COLORREF> iovFace = faceOf(f.m_wndDialogBarServer, button);
  f.m_wndDialogBarServer.SetReplayMode(FALSE);
  const std::vector<COLORREF> repFace = faceOf(f.m_wndDialogBarServer, button);
  ASSERT_NE(iovFace, repFace);
  CFrameWnd *child = iov->GetFrameFromTemplate(FALSE, FALSE);
  ASSERT_NE(child, nullptr);

  for (bool topHidden : {false, true}) {
    SCOPED_TRACE(topHidden ? "top bar hidden" : "top bar shown");
    f.ShowControlBar(&f.m_wndDialogBarTop, !topHidden, FALSE);
    size_t mark = logMark();
    child->SendMessage(WM_COMMAND, ID_ACTION_SERVER_INSTANCE_OVERVIEW);
    kuser::pumpMessages(100);
    EXPECT_FALSE(has(logSince(mark), "EnterReplay!"));
    ASSERT_TRUE(iov->IsInReplayMode());
    CControlBar *bar = iov->GetTopDialogBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(f.GetTopSlotBar(), bar);
    EXPECT_EQ(styleVisible(bar), !topHidden);
    EXPECT_FALSE(styleVisible(&f.m_wndDialogBarTop));
    EXPECT_EQ(faceOf(f.m_wndDialogBarServer, button), iovFace);
    // Brought forward again while replaying, the face stays.
    ASSERT_TRUE(theApp.ActivateDocument(iov, FALSE));
    EXPECT_EQ(faceOf(f.m_wndDialogBarServer, button), iovFace);

    child->SendMessage(WM_COMMAND, ID_ACTION_SERVER_INSTANCE_OVERVIEW);
    kuser::pumpMessages(100);
    EXPECT_FALSE(iov->IsInReplayMode());
    EXPECT_EQ(iov->GetTopDialogBar(), nullptr);
    EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarTop);
    EXPECT_EQ(styleVisible(&f.m_wndDialogBarTop), !topHidden);
    EXPECT_EQ(faceOf(f.m_wndDialogBarServer, button), repFace);
  }
  f.ShowControlBar(&f.m_wndDialogBarTop, TRUE, FALSE);
  db().db().value("DELETE FROM \"k$bgproc\".snapshot");
}

// A screenshot of an Oracle screen, kept as an artefact.
TEST_F(FramePgTest, OracleScreenshot) {
  CKMDIMainFrame &f = *frame();
  std::string dir = std::string(K_OUT_DIR) + "/artifacts";
  std::filesystem::create_directories(dir);
  CInstanceOverviewDocument *iov = overview(0);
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
