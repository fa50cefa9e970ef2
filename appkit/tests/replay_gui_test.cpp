// The replay bar and its configure dialog on the offscreen platform, with
// the real timeline and toggle controls: the walk and rhythm rules, the bar
// above the MDI client, its start state without a document, stepping over
// points, the buttons, the layout, and the dialog's date rules.
#include <afxwin.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conndoc.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kreplay.h"
#include "replayfixture.h"
#include "kstdapp.h"
#include "kuser.h"

namespace {

using replaytest::CTestMainFrame;
replaytest::CTestApp theApp;

// A document without a connection.
class CTestDoc : public CConnectionDocument {
 public:
  CTestDoc() : CConnectionDocument(nullptr) { m_bAutoDelete = FALSE; }
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
  BOOL IsConnected() override { return TRUE; }
  BOOL IsReplayEnabled() override { return TRUE; }
  CString GetAlias() const override { return "REPLAYTEST"; }

 protected:
  int InitContext() override { return TRUE; }
  int RefreshContext(tagEnumUpdateFlags) override { return TRUE; }
  void ResetContext() override {}
};

class ReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"RIDAZUZE.OCX", "VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  CTestMainFrame *frame = nullptr;
  CReplayDialogBar *bar = nullptr;
  void SetUp() override {
    setenv("K_DISPLAYDEPTH", "24", 1);
    frame = new CTestMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 480)));
    theApp.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    kuser::setMessageBeepHook(nullptr);
    if (bar && ::IsWindow(bar->m_hWnd)) bar->DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    unsetenv("K_DISPLAYDEPTH");
  }
  void makeBar(CConnectionDocument *doc = nullptr) {
    bar = new CReplayDialogBar(frame, doc);
    ASSERT_TRUE(bar->Create(frame));
    kuser::pumpMessages(30);
  }
  // Points at the given times (seconds after a fixed origin), value i.
  void points(const std::vector<long> &times) {
    bar->m_timeline.SetPointCount(long(times.size()));
    for (size_t i = 0; i < times.size(); ++i) bar->m_timeline.SetPoint(long(i), double(i), kOrigin + times[i]);
    bar->m_timeline.SetTimeSpan(kOrigin, kOrigin + (times.empty() ? 60 : times.back()));
  }
  void selectStep(long seconds) {
    for (int i = 0; i < bar->m_comboStep.GetCount(); ++i)
      if (long(bar->m_comboStep.GetItemData(i)) == seconds) bar->m_comboStep.SetCurSel(i);
    ASSERT_EQ(bar->GetReplayStepSeconds(), seconds);
  }
  CRect rectOf(CWnd &c) {
    CRect r;
    c.GetWindowRect(&r);
    bar->ScreenToClient(&r);
    return r;
  }
  static constexpr long kOrigin = 1800000000;
};

TEST(ReplayRules, WalkPicksTheNearerPointAndStopsAtTheEnd) {
  struct Case {
    const char *what;
    std::vector<long> times;
    long cursor, step, expected;
    bool ranOff;
  } cases[] = {
      {"All moves one point", {0, 300, 900, 5000}, 0, 0, 1, false},
      {"All from the middle", {0, 300, 900, 5000}, 1, 0, 2, false},
      {"10 minutes over 5-minute points", {0, 300, 600, 900, 1200}, 0, 600, 2, false},
      {"+4, +7, +10 with 5 minutes", {0, 240, 420, 600, 900}, 0, 300, 1, false},
      {"a tie takes the later point", {0, 240, 360, 900}, 0, 300, 2, false},
      {"the first point after is taken even when far", {0, 1000, 2000, 3000}, 0, 300, 1, false},
      {"the upper bound is taken and ends", {0, 300, 600}, 0, 3600, 2, true},
      {"from the point before the last", {0, 300, 600}, 1, 60, 2, true},
  };
  for (const Case &c : cases) {
    bool ranOff = false;
    EXPECT_EQ(KReplayStepTarget(c.times, c.cursor, c.step, ranOff), c.expected) << c.what;
    EXPECT_EQ(ranOff, c.ranOff) << c.what;
  }
}

TEST(ReplayRules, RhythmBreaks) {
  EXPECT_FALSE(KReplayRhythmBreak(1000, 1060, 1180, 1240));  // d1 = 120 is not above 2.002225 x 60
  EXPECT_TRUE(KReplayRhythmBreak(1000, 1060, 1200, 1260));   // d1 = 140, 60 x 1.415 < 140
  EXPECT_FALSE(KReplayRhythmBreak(1000, 1060, 1200, 1390));  // d2 = 190: neither side 1.415 apart
  EXPECT_TRUE(KReplayRhythmBreak(1000, 1060, 1200, 1500));   // 140 x 1.415 < 300
  EXPECT_FALSE(KReplayRhythmBreak(0, 1060, 1200, 1260));     // a zero time is not weighed
}

TEST_F(ReplayTest, WithoutDocumentStartsAtTheFirstEntriesAboveTheMdiClient) {
  makeBar();
  EXPECT_EQ(bar->GetDaysBefore(), 1);
  EXPECT_EQ(bar->m_comboStep.GetCurSel(), 0);
  EXPECT_EQ(bar->m_comboRate.GetCurSel(), 0);
  EXPECT_EQ(bar->GetReplayStepSeconds(), 0);
  EXPECT_EQ(bar->GetReplayRateSeconds(), 10);
  EXPECT_EQ(bar->m_comboStep.GetCount(), 14);
  EXPECT_EQ(bar->m_comboRate.GetCount(), 11);
  EXPECT_EQ(bar->m_comboRate.GetItemData(10), 600u);
  EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(bar->GetBarStyle() & CBRS_TOOLTIPS);

  // The bar stands above the MDI client, over the whole width.
  CRect client, barRect, mdi;
  frame->GetClientRect(&client);
  bar->GetWindowRect(&barRect);
  frame->ScreenToClient(&barRect);
  ::GetWindowRect(frame->m_hWndMDIClient, &mdi);
  frame->ScreenToClient(&mdi);
  EXPECT_EQ(barRect.top, 0);
  EXPECT_EQ(barRect.Width(), client.Width());
  EXPECT_EQ(mdi.top, barRect.bottom);
  EXPECT_EQ(mdi.bottom, client.bottom);

  // No document: no points, the first-point message finds none.
  bar->LoadReplayList(1, CTime::GetCurrentTime());
  kuser::pumpMessages(30);
  EXPECT_EQ(bar->m_timeline.GetPointCount(), 0);
  CString status;
  bar->m_staticStatus.GetWindowText(status);
  EXPECT_EQ(status, "Loading Data Points ...");
  EXPECT_FALSE(bar->m_btnGoPause.IsWindowEnabled());
  EXPECT_FALSE(bar->m_btnRewind.IsWindowEnabled());

  // A stored step of 1000 seconds selects "15 min".
  CKStandardDialogBar::SetNearestComboIndex(bar->m_comboStep, 1000);
  CString text;
  bar->m_comboStep.GetLBText(bar->m_comboStep.GetCurSel(), text);
  EXPECT_EQ(text, "15 min");
}

TEST_F(ReplayTest, LayoutFollowsTheWidth) {
  makeBar();
  for (int width : {900, 700}) {
    frame->SetWindowPos(nullptr, 0, 0, width, 480, SWP_NOZORDER | SWP_NOMOVE);
    kuser::pumpMessages(30);
    CRect c;
    bar->GetClientRect(&c);
    int w = c.Width(), frameW = ::GetSystemMetrics(SM_CXFRAME);
    int gap = rectOf(bar->m_staticReplay).left - rectOf(bar->m_btnTopIcon).right;
    ASSERT_GT(gap, 0);
    CRect ret = rectOf(bar->m_btnReturn), step = rectOf(bar->m_comboStep), rate = rectOf(bar->m_comboRate);
    CRect stepLabel = rectOf(bar->m_staticStep), rateLabel = rectOf(bar->m_staticRate);
    CRect conf = rectOf(bar->m_btnConfigure), toggle = rectOf(bar->m_toggle), status = rectOf(bar->m_staticStatus);
    CRect timeline = rectOf(bar->m_timeline);
    EXPECT_EQ(ret.right, w - frameW) << width;
    EXPECT_EQ(step.right, ret.left - frameW) << width;
    EXPECT_EQ(rate.left, step.left);
    EXPECT_EQ(rate.Width(), step.Width());
    EXPECT_EQ(stepLabel.right, step.left - 1);
    EXPECT_EQ(rateLabel.left, stepLabel.left);
    int x2 = stepLabel.left - gap;
    EXPECT_EQ(conf.right, x2);
    EXPECT_EQ(toggle.right, conf.left - gap);
    EXPECT_EQ(status.left, toggle.left);
    EXPECT_EQ(status.right, x2);
    EXPECT_EQ(timeline.right, toggle.left - gap);
    EXPECT_EQ(toggle.Width(), 32);  // twice the 16-pixel toggle image
    EXPECT_EQ(toggle.Height(), 16);
  }
}

TEST_F(ReplayTest, StepsOverPointsAndTheButtonsFollow) {
  makeBar();
  // 0, 1 and n points.
  points({});
  bar->UpdateReplayButtons();
  EXPECT_FALSE(bar->m_btnGoPause.IsWindowEnabled());
  points({0});
  bar->m_timeline.SetCursorIndex(0);
  bar->UpdateReplayButtons();
  EXPECT_FALSE(bar->m_btnGoPause.IsWindowEnabled());
  EXPECT_FALSE(bar->m_btnStep.IsWindowEnabled());
  EXPECT_FALSE(bar->m_btnRewind.IsWindowEnabled());

  points({0, 300, 600, 900, 1200});
  // Before the first point is chosen a step goes to point 0.
  ASSERT_EQ(bar->m_timeline.GetCursorIndex(), -1);
  bar->StepReplay();
  kuser::pumpMessages(30);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 0);
  bar->UpdateReplayButtons();
  EXPECT_TRUE(bar->m_btnGoPause.IsWindowEnabled());
  EXPECT_TRUE(bar->m_btnStep.IsWindowEnabled());
  EXPECT_FALSE(bar->m_btnRewind.IsWindowEnabled());

  selectStep(600);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_STEP, BN_CLICKED), LPARAM(bar->m_btnStep.m_hWnd));
  kuser::pumpMessages(30);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 2);
  bar->UpdateReplayButtons();
  EXPECT_TRUE(bar->m_btnRewind.IsWindowEnabled());

  // Go: stepping on; a step past the end takes the last point and ends stepping.
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_GOPAUSE, BN_CLICKED), LPARAM(bar->m_btnGoPause.m_hWnd));
  EXPECT_TRUE(bar->IsStepping());
  selectStep(3600);
  bar->StepReplay();
  kuser::pumpMessages(30);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 4);
  EXPECT_FALSE(bar->IsStepping());
  bar->UpdateReplayButtons();
  EXPECT_FALSE(bar->m_btnStep.IsWindowEnabled());

  // Go on the last point rewinds first.
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_GOPAUSE, BN_CLICKED), LPARAM(bar->m_btnGoPause.m_hWnd));
  CString status;
  bar->m_staticStatus.GetWindowText(status);
  EXPECT_EQ(status, "Rewinding ...");
  kuser::pumpMessages(30);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 0);
  EXPECT_TRUE(bar->IsStepping());

  // A combo drop-down stops stepping.
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_COMBO_RATE, CBN_DROPDOWN), LPARAM(bar->m_comboRate.m_hWnd));
  EXPECT_FALSE(bar->IsStepping());

  // Rewind from the middle.
  bar->m_timeline.SetCursorIndex(3);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_REWIND, BN_CLICKED), LPARAM(bar->m_btnRewind.m_hWnd));
  kuser::pumpMessages(30);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 0);
}

TEST_F(ReplayTest, TickMovesTheSpanEndWithTheClock) {
  makeBar();
  points({0, 300, 600});
  long start = 0, end = 0;
  bar->OnReplayTick();
  bar->m_timeline.GetTimeSpan(&start, &end);
  EXPECT_EQ(start, kOrigin);
  EXPECT_GE(end, long(CTime::GetCurrentTime().GetTime()) - 1);
}

TEST_F(ReplayTest, GoButtonTip) {
  makeBar();
  points({0, 300});  // the button is enabled with two points
  bar->UpdateReplayButtons();
  ASSERT_TRUE(bar->m_btnGoPause.IsWindowEnabled());
  ASSERT_NE(bar->GetToolTips(), nullptr);
  HWND tip = bar->GetToolTips()->m_hWnd;
  CRect r;
  bar->m_btnGoPause.GetWindowRect(&r);
  frame->ScreenToClient(&r);
  CPoint p = r.CenterPoint();
  kuser::injectMouse(frame->m_hWnd, WM_MOUSEMOVE, p.x, p.y);
  kuser::pumpMessages(20);
  kuser::injectMouse(frame->m_hWnd, WM_MOUSEMOVE, p.x + 1, p.y);
  kuser::pumpMessages(1500, [&] { return ::IsWindowVisible(tip) != FALSE; });
  ASSERT_TRUE(::IsWindowVisible(tip));
  char text[128] = "";
  ::GetWindowTextA(tip, text, int(sizeof text));
  EXPECT_STREQ(text, "Start / Stop automatic stepping through replay data points.");
}

TEST_F(ReplayTest, TickStepsAtTheRate) {
  makeBar();
  points({0, 300, 600, 900, 1200});
  bar->m_timeline.SetCursorIndex(0);
  ASSERT_EQ(bar->GetReplayRateSeconds(), 10);
  bar->OnReplayTick();  // not stepping: nothing
  kuser::pumpMessages(20);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 0);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_GOPAUSE, BN_CLICKED), LPARAM(bar->m_btnGoPause.m_hWnd));
  ASSERT_TRUE(bar->IsStepping());
  bar->OnReplayTick();  // the last step is long past: a step
  kuser::pumpMessages(20);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 1);
  bar->OnReplayTick();  // within 10 seconds of it: none
  kuser::pumpMessages(20);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 1);
}

// Runs this test program again for one test with the clock ten times faster.
int runScaled(const std::string &test, std::string &output) {
  std::string out = "/tmp/k_replay_scaled_" + std::to_string(getpid()) + ".log";
  std::string filter = "--gtest_filter=" + test;
  std::string self = "/proc/self/exe";
  std::vector<char *> argv = {self.data(), filter.data(), nullptr};
  std::vector<std::string> env = {"K_CLOCK_SCALE=10"};
  for (char **e = environ; *e; ++e)
    if (strncmp(*e, "K_CLOCK_SCALE=", 14) != 0) env.push_back(*e);
  std::vector<char *> envp;
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  int code = -1;
  if (posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ifstream in(out);
  output.assign(std::istreambuf_iterator<char>(in), {});
  unlink(out.c_str());
  return code;
}

// On a clock ten times faster, the test driving the tick: at a rate of 10
// seconds a step comes on the first tick more than 10 seconds after the
// last one, and the span's end follows the clock.
TEST_F(ReplayTest, TickOnTheScaledClock) {
  if (!getenv("K_CLOCK_SCALE")) {
    std::string output;
    EXPECT_EQ(runScaled("ReplayTest.TickOnTheScaledClock", output), 0) << output;
    return;
  }
  makeBar();
  ASSERT_EQ(bar->GetReplayRateSeconds(), 10);
  // Points of the last 20 minutes: a pixel spans a few seconds.
  long now = long(CTime::GetCurrentTime().GetTime());
  const long ago[] = {1200, 900, 600, 300, 240, 180, 120, 60};
  bar->m_timeline.SetPointCount(8);
  for (int i = 0; i < 8; ++i) bar->m_timeline.SetPoint(i, double(i), now - ago[i]);
  bar->m_timeline.SetTimeSpan(now - 1200, now);
  bar->m_timeline.SetCursorIndex(0);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_GOPAUSE, BN_CLICKED), LPARAM(bar->m_btnGoPause.m_hWnd));
  ASSERT_TRUE(bar->IsStepping());
  // Each tick is bracketed by the clock read before and after it.
  auto tick = [&](long &before, long &after) {
    long c = bar->m_timeline.GetCursorIndex();
    before = long(CTime::GetCurrentTime().GetTime());
    bar->OnReplayTick();
    after = long(CTime::GetCurrentTime().GetTime());
    kuser::pumpMessages(0);
    return bar->m_timeline.GetCursorIndex() != c;
  };
  long lastBefore = 0, lastAfter = 0, before = 0, after = 0;
  ASSERT_TRUE(tick(lastBefore, lastAfter));  // no step yet: the first tick steps
  int steps = 1, ticks = 0;
  for (; steps < 3 && ticks < 200; ++ticks) {
    Sleep(500);
    if (tick(before, after)) {
      ++steps;
      EXPECT_GT(after, lastBefore + 10) << "step " << steps;
      lastBefore = before;
      lastAfter = after;
    } else {
      EXPECT_LE(before, lastAfter + 10) << "a tick more than 10 s after the last step did not step";
    }
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(bar->m_timeline.GetCursorIndex(), 3);
  EXPECT_GE(ticks, 30);  // about 11 s apart at 0.5 s a tick
  long start = 0, end = 0;
  bar->m_timeline.GetTimeSpan(&start, &end);
  long perPixel = long(bar->m_timeline.GetTimePerViewPortPixel() + 0.5);
  EXPECT_EQ(start, now - 1200);
  EXPECT_GT(end, now);
  EXPECT_GE(end, before - perPixel - 1);
}

TEST_F(ReplayTest, EnteringWithoutServerStaysLive) {
  CTestDoc doc;
  kgaugetest::EventLogWatch log;
  doc.OnReplayMode();
  EXPECT_NE(log.since().find("Could Not SetReplayInterval in CConnectionDocument::EnterReplay!"), std::string::npos);
  EXPECT_FALSE(doc.IsReplayDialogUp());
  EXPECT_TRUE(frame->m_replayModes.empty());
}

// Runs the configure dialog; `act` runs once it is up, with the dialog.
INT_PTR runConfigure(CReplayConfigureDialog &dlg, const std::function<void(HWND)> &act) {
  static std::function<void(HWND)> s_act;
  s_act = act;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND h = ::FindWindowA(nullptr, "Replay Configure");
    if (!h || !::IsWindowVisible(h)) return;
    ::KillTimer(nullptr, id);
    s_act(h);
  });
  INT_PTR r = dlg.DoModal();
  ::KillTimer(nullptr, timer);
  return r;
}

void setDate(HWND dlg, const CTime &t, int hour = 12) {
  HWND edit = ::GetDlgItem(dlg, IDC_REPLAY_DATETIME);
  int v[6] = {t.GetYear(), t.GetMonth(), t.GetDay(), hour, 0, 0};
  for (int f = 0; f < 6; ++f) ::SendMessageA(edit, FPM_SETFIELD, WPARAM(f), LPARAM(v[f]));
}

void press(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

TEST_F(ReplayTest, ConfigureDialogDateRules) {
  std::vector<std::string> boxes;
  std::vector<UINT> beeps;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &caption, UINT) {
    boxes.push_back(caption + ": " + text);
    return IDOK;
  });
  kuser::setMessageBeepHook([&](UINT type) { beeps.push_back(type); });

  // Today keeps the current time of day (the typed hour is not used).
  CTime now = CTime::GetCurrentTime();
  {
    CReplayConfigureDialog dlg(frame, nullptr);
    dlg.m_nDaysBefore = 3;
    int started[6] = {};
    ASSERT_EQ(runConfigure(dlg,
                           [&](HWND h) {
                             HWND edit = ::GetDlgItem(h, IDC_REPLAY_DATETIME);
                             for (int f = 0; f < 6; ++f) started[f] = int(::SendMessageA(edit, FPM_GETFIELD, f, 0));
                             setDate(h, now, 0);
                             press(h, IDOK);
                           }),
              IDOK);
    EXPECT_EQ(started[0], now.GetYear());
    EXPECT_EQ(started[2], now.GetDay());
    EXPECT_EQ(dlg.m_nDaysBefore, 3);
    EXPECT_EQ(dlg.m_timeEnd.GetDay(), now.GetDay());
    EXPECT_LE(std::abs(long(dlg.m_timeEnd.GetTime() - now.GetTime())), 5);
  }
  // Yesterday ends at 23:59:59.
  {
    CReplayConfigureDialog dlg(frame, nullptr);
    CTime yesterday = now - CTimeSpan(1, 0, 0, 0);
    ASSERT_EQ(runConfigure(dlg, [&](HWND h) { setDate(h, yesterday); press(h, IDOK); }), IDOK);
    EXPECT_EQ(dlg.m_strEndTime,
              CString(yesterday.Format("%Y:%m:%d")) + ":23:59:59");
    EXPECT_EQ(dlg.m_timeEnd.GetHour(), 23);
    EXPECT_EQ(dlg.m_timeEnd.GetSecond(), 59);
  }
  // A future date and 0 or 31 days keep the dialog open.
  {
    CReplayConfigureDialog dlg(frame, nullptr);
    std::vector<bool> openAfter;
    ASSERT_EQ(runConfigure(dlg,
                           [&](HWND h) {
                             setDate(h, now + CTimeSpan(2, 0, 0, 0));
                             press(h, IDOK);
                             openAfter.push_back(::IsWindowVisible(h));
                             setDate(h, now - CTimeSpan(2, 0, 0, 0));
                             for (const char *days : {"0", "31"}) {
                               ::SetDlgItemTextA(h, IDC_REPLAY_DAYS, days);
                               press(h, IDOK);
                               openAfter.push_back(::IsWindowVisible(h));
                             }
                             press(h, IDCANCEL);
                           }),
              IDCANCEL);
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "Date Error: Please do not enter future dates!");
    EXPECT_NE(boxes[1].find("1"), std::string::npos);
    EXPECT_NE(boxes[1].find("30"), std::string::npos);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  }
}

}  // namespace
