// Replay mode of a connection document against the PostgreSQL fixture, with
// history seeded in the collector's snapshot table: entering (bar in the top
// place, points and their marks, the first point replayed), the walk with its
// flushes, a point whose sequence went away, and Return; the stored figures
// of seeded and really collected points read while replaying; a reload after
// the connection's backend ended.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../snapdata/tests/kzdpg.h"
#include "conndoc.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kregkeys.h"
#include "kreplay.h"
#include "replayfixture.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zddbinst.h"
#include "zddbrepl.h"

const std::string zdtest::StatsPg::table = "\"k$oraq\".t_appkit_replay";

namespace {

using replaytest::CTestMainFrame;
replaytest::CTestApp theApp;

class CPgDoc : public CConnectionDocument {
 public:
  CPgDoc(CZdDb *db, CKZdContext *context, void *pos)
      : CConnectionDocument(nullptr), m_db(db), m_context(context), m_pos(pos) {
    m_bAutoDelete = FALSE;
  }
  CZdDb *GetZdDb() override { return m_db; }
  CKZdContext *GetConnectionContext() override { return m_context; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return m_pos; }
  BOOL IsConnected() override { return TRUE; }
  BOOL IsReplayEnabled() override { return TRUE; }
  CString GetAlias() const override { return "PGREPLAY"; }
  void FlushReplayContexts(int all) override { flushes.push_back(all); }
  void SetDeltaMode(int mode) override { deltaModes.push_back(mode); }
  std::vector<int> refreshes, flushes, deltaModes;

 protected:
  int InitContext() override { return TRUE; }
  int RefreshContext(tagEnumUpdateFlags flags) override {
    refreshes.push_back(int(flags));
    return TRUE;
  }
  void ResetContext() override {}

 private:
  CZdDb *m_db;
  CKZdContext *m_context;
  void *m_pos;
};

// Local ports of this process's established TCP connections to port.
std::vector<int> ownPortsTo(int port) {
  std::set<std::string> sockets;
  char link[64];
  for (int fd = 0; fd < 1024; ++fd) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n <= 0) continue;
    link[n] = 0;
    std::string l = link;
    if (l.rfind("socket:[", 0) == 0) sockets.insert(l.substr(8, l.size() - 9));
  }
  std::vector<int> out;
  std::ifstream in("/proc/self/net/tcp");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream ss(line);
    std::string slot, local, remote, state, queues, timer, retr, uid, timeout, inode;
    ss >> slot >> local >> remote >> state >> queues >> timer >> retr >> uid >> timeout >> inode;
    if (state != "01" || !sockets.count(inode)) continue;
    if (strtol(remote.substr(remote.find(':') + 1).c_str(), nullptr, 16) != port) continue;
    out.push_back(int(strtol(local.substr(local.find(':') + 1).c_str(), nullptr, 16)));
  }
  return out;
}

class ReplayPg : public KZdKindsPg {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    setenv("PGTZ", "UTC", 1);
    tzset();
    KZdKindsPg::SetUpTestSuite();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"RIDAZUZE.OCX", "VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override {
    KZdKindsPg::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("K_DISPLAYDEPTH", "24", 1);
    frame = new CTestMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 480)));
    theApp.m_pMainWnd = frame;
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    if (pg.present()) view("DELETE FROM \"k$bgproc\".snapshot WHERE collect_time < timestamptz '2002-01-01 00:00:00+00'");
    theApp.m_pMainWnd = nullptr;
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  // Points at 2001-06-15 10:00 UTC plus the offsets, of one instance start
  // each; their sequence numbers.
  std::vector<long> seed(const std::vector<std::pair<int, const char *>> &points) {
    std::vector<long> seqs;
    for (auto [offset, start] : points) {
      std::string s = view("INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, sysperf, figures) VALUES "
                           "(timestamptz '2001-06-15 10:00:00+00' + interval '" + std::to_string(offset) +
                           " seconds', timestamptz '" + start + "+00', " + std::to_string(offset) +
                           ", '{}') RETURNING seq");
      seqs.push_back(atol(s.c_str()));
    }
    return seqs;
  }
  // Ends the server backends of this process's connections.
  int endOwnBackends() {
    int port = atoi(pg.connect.substr(pg.connect.find(':') + 1).c_str());
    std::string list;
    for (int p : ownPortsTo(port)) list += (list.empty() ? "" : ",") + std::to_string(p);
    if (list.empty()) return 0;
    return atoi(view("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE client_port IN (" + list +
                     ") AND client_addr = '127.0.0.1'")
                    .c_str());
  }
  std::unique_ptr<tagZDDBINSTANCEDATA> instance(CZdDb *db) {
    CZdDbDataInstanceData q(db);
    return zdtest::getOne<tagZDDBINSTANCEDATA>(*db, q);
  }
  // Moves the cursor to point i and lets the replay run.
  void replayPoint(CReplayDialogBar *bar, int i) {
    bar->PostMessage(WM_REPLAY_SETCURSOR, WPARAM(i), 1);
    kuser::pumpMessages(40);
  }
  // Configure through its dialog: 2 days ending on 2001-06-15 (an earlier
  // date, so the end is 23:59:59).
  void configureTwoDaysToJune15(CReplayDialogBar *bar) {
    UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND h = ::FindWindowA(nullptr, "Replay Configure");
      if (!h || !::IsWindowVisible(h)) return;
      ::KillTimer(nullptr, id);
      ::SetDlgItemTextA(h, IDC_REPLAY_DAYS, "2");
      HWND edit = ::GetDlgItem(h, IDC_REPLAY_DATETIME);
      int v[6] = {2001, 6, 15, 8, 0, 0};
      for (int f = 0; f < 6; ++f) ::SendMessageA(edit, FPM_SETFIELD, WPARAM(f), LPARAM(v[f]));
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    click(bar, IDC_REPLAY_CONFIGURE);
    ::KillTimer(nullptr, timer);
  }
  // Enters replay and lets the first load's message run.
  CReplayDialogBar *enter(CPgDoc &doc) {
    doc.OnReplayMode();
    kuser::pumpMessages(40);
    return barOf(doc);
  }
  CReplayDialogBar *barOf(CPgDoc &doc) { return static_cast<CReplayDialogBar *>(doc.GetTopDialogBar()); }
  void click(CReplayDialogBar *bar, int id) {
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(bar->GetDlgItem(id)->m_hWnd));
    kuser::pumpMessages(40);
  }

  CTestMainFrame *frame = nullptr;
  std::vector<std::string> boxes;
  const CTime origin{2001, 6, 15, 10, 0, 0};
};

TEST_F(ReplayPg, EnterWalkAndReturn) {
  std::vector<long> seqs = seed({{0, "2001-06-01 08:00:00"},
                                 {60, "2001-06-01 08:00:00"},
                                 {200, "2001-06-01 08:00:00"},
                                 {260, "2001-06-01 08:00:00"},
                                 {560, "2001-06-15 10:08:00"},
                                 {860, "2001-06-15 10:08:00"}});
  CZdDb *db = node.dbs().GetHead();
  CPgDoc doc(db, &context, pos);
  {
    CKWritableAliasKey key("PGREPLAY", HKEY_CURRENT_USER);
    key.WriteReplayStepIntervalSeconds(0);
    key.WriteReplayRefreshIntervalSeconds(15);
  }

  doc.OnReplayMode();
  ASSERT_TRUE(doc.IsReplayDialogUp());
  CReplayDialogBar *bar = barOf(doc);
  EXPECT_EQ(frame->m_pTop, bar);
  EXPECT_EQ(frame->m_replayModes, std::vector<BOOL>{TRUE});
  EXPECT_EQ(doc.flushes, std::vector<int>{TRUE});
  EXPECT_TRUE(doc.IsInReplayMode());
  EXPECT_EQ(bar->GetReplayStepSeconds(), 0);
  EXPECT_EQ(bar->GetReplayRateSeconds(), 15);

  // The first load (a window ending now) runs its first-point message; then
  // the seeded window.
  kuser::pumpMessages(40);
  boxes.clear();
  doc.refreshes.clear();
  bar->LoadReplayList(1, CTime(2001, 6, 15, 12, 0, 0));
  kuser::pumpMessages(60);
  ASSERT_EQ(bar->m_timeline.GetPointCount(), 6);
  long styles[6];
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(bar->m_timeline.GetPointStyle(i, &styles[i]));
  EXPECT_EQ(styles[2], 1);  // 0, 60, 200, 260: the point at 200 breaks the rhythm
  EXPECT_EQ(styles[4], 3);  // a restart
  for (int i : {0, 1, 3, 5}) EXPECT_EQ(styles[i], styles[0]) << i;
  EXPECT_NE(styles[0], 1);

  // Point 0 replayed once the loop ran.
  EXPECT_EQ(bar->GetCurrentIndex(), 0);
  EXPECT_EQ(doc.refreshes, std::vector<int>{8});
  EXPECT_EQ(doc.GetLastRefreshTime(), origin);
  CString status;
  bar->m_staticStatus.GetWindowText(status);
  EXPECT_EQ(status, origin.Format("%x at %I:%M:%S %p"));
  doc.flushes.clear();

  // Forward within one run: no flush; across the restart, and back: flush.
  click(bar, IDC_REPLAY_STEP);
  EXPECT_EQ(bar->GetCurrentIndex(), 1);
  click(bar, IDC_REPLAY_STEP);
  click(bar, IDC_REPLAY_STEP);
  EXPECT_EQ(bar->GetCurrentIndex(), 3);
  EXPECT_TRUE(doc.flushes.empty());
  click(bar, IDC_REPLAY_STEP);
  EXPECT_EQ(bar->GetCurrentIndex(), 4);
  EXPECT_EQ(doc.flushes, std::vector<int>{FALSE});
  click(bar, IDC_REPLAY_REWIND);
  EXPECT_EQ(bar->GetCurrentIndex(), 0);
  EXPECT_EQ(doc.flushes, (std::vector<int>{FALSE, FALSE}));
  EXPECT_EQ(doc.refreshes.size(), 6u);

  // A point whose sequence went away after loading: the box, stepping off.
  view("DELETE FROM \"k$bgproc\".snapshot WHERE seq = " + std::to_string(seqs[5]));
  click(bar, IDC_REPLAY_GOPAUSE);
  EXPECT_TRUE(bar->IsStepping());
  bar->PostMessage(WM_REPLAY_SETCURSOR, 5, 1);
  kuser::pumpMessages(40);
  ASSERT_EQ(boxes.size(), 1u);
  std::ostringstream expected;
  expected << "Failed to replay data point 5 (Sequence No " << seqs[5] << ").  Return code \"";
  EXPECT_EQ(boxes[0].substr(0, expected.str().size()), expected.str());
  EXPECT_FALSE(bar->IsStepping());
  EXPECT_EQ(bar->GetCurrentIndex(), 5);
  EXPECT_EQ(doc.refreshes.size(), 6u);

  // Return: live again, the three values written, the bar gone.
  HWND barWnd = bar->m_hWnd;
  click(bar, IDC_REPLAY_CLOSE);
  EXPECT_FALSE(::IsWindow(barWnd));
  EXPECT_FALSE(doc.IsReplayDialogUp());
  EXPECT_EQ(frame->m_replayModes, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_EQ(frame->m_pTop, nullptr);
  CKReadOnlyAliasKey key("PGREPLAY", HKEY_CURRENT_USER);
  EXPECT_EQ(key.GetReplayDaysBefore(-1), 1);
  EXPECT_EQ(key.GetReplayStepIntervalSeconds(-1), 0);
  EXPECT_EQ(key.GetReplayRefreshIntervalSeconds(-1), 15);
}

TEST_F(ReplayPg, ConfigureCombosAndToggleWriteAndReload) {
  seed({{0, "2001-06-01 08:00:00"}, {60, "2001-06-01 08:00:00"}, {120, "2001-06-01 08:00:00"}});
  CZdDb *db = node.dbs().GetHead();
  CPgDoc doc(db, &context, pos);
  CReplayDialogBar *bar = enter(doc);
  ASSERT_NE(bar, nullptr);

  // Configure: 2 days ending on the seeded day.
  configureTwoDaysToJune15(bar);
  EXPECT_EQ(bar->GetDaysBefore(), 2);
  EXPECT_EQ(bar->GetEndTime(), CTime(2001, 6, 15, 23, 59, 59));
  EXPECT_EQ(bar->m_timeline.GetPointCount(), 3);
  EXPECT_EQ(bar->GetCurrentIndex(), 0);
  CKReadOnlyAliasKey key("PGREPLAY", HKEY_CURRENT_USER);
  EXPECT_EQ(key.GetReplayDaysBefore(-1), 2);

  // A combo selection writes its value at once.
  bar->m_comboStep.SetCurSel(3);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_COMBO_STEP, CBN_SELCHANGE), LPARAM(bar->m_comboStep.m_hWnd));
  bar->m_comboRate.SetCurSel(2);
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REPLAY_COMBO_RATE, CBN_SELCHANGE), LPARAM(bar->m_comboRate.m_hWnd));
  CKReadOnlyAliasKey after("PGREPLAY", HKEY_CURRENT_USER);
  EXPECT_EQ(after.GetReplayStepIntervalSeconds(-1), 300);
  EXPECT_EQ(after.GetReplayRefreshIntervalSeconds(-1), 20);

  // The toggle's right button ("D"): deltas.
  frame->ShowWindow(SW_SHOW);
  kuser::pumpMessages(40);
  CRect r;
  bar->m_toggle.GetWindowRect(&r);
  frame->ScreenToClient(&r);
  CPoint at(r.left + r.Width() * 3 / 4, r.top + r.Height() / 2);
  kuser::injectMouse(frame->m_hWnd, WM_LBUTTONDOWN, at.x, at.y);
  kuser::pumpMessages(20);
  kuser::injectMouse(frame->m_hWnd, WM_LBUTTONUP, at.x, at.y);
  kuser::pumpMessages(20);
  EXPECT_EQ(doc.deltaModes, std::vector<int>{TRUE});
  doc.OnReplayMode();
  EXPECT_FALSE(doc.IsReplayDialogUp());
}

TEST_F(ReplayPg, DestroyingTheBarOrDeletingTheDocument) {
  seed({{0, "2001-06-01 08:00:00"}, {60, "2001-06-01 08:00:00"}});
  CZdDb *db = node.dbs().GetHead();
  {
    CPgDoc doc(db, &context, pos);
    doc.OnReplayMode();
    ASSERT_TRUE(doc.IsReplayDialogUp());
    barOf(doc)->DestroyWindow();
    EXPECT_FALSE(doc.IsReplayDialogUp());
    EXPECT_EQ(frame->m_replayModes, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_EQ(frame->m_pTop, nullptr);
  }
  // A document deleted with its bar attached: its warning; the bar then
  // acts as one without a document when it goes.
  kgaugetest::EventLogWatch log;
  CReplayDialogBar *bar = nullptr;
  {
    CPgDoc doc(db, &context, pos);
    doc.OnReplayMode();
    bar = barOf(doc);
    ASSERT_NE(bar, nullptr);
  }
  EXPECT_NE(log.since().find("Deleting CConnectionDocument with live Replay Dialog Bar!"), std::string::npos);
  EXPECT_EQ(bar->GetConnectionDocument(), nullptr);
  {
    CKWritableAliasKey key("PGREPLAY", HKEY_CURRENT_USER);
    key.WriteReplayDaysBefore(9);
    key.WriteReplayStepIntervalSeconds(777);
    key.WriteReplayRefreshIntervalSeconds(555);
  }
  frame->m_pTop = nullptr;
  bar->DestroyWindow();
  kuser::pumpMessages(20);
  // Without its document the bar writes no value when it goes.
  CKReadOnlyAliasKey key("PGREPLAY", HKEY_CURRENT_USER);
  EXPECT_EQ(key.GetReplayDaysBefore(-1), 9);
  EXPECT_EQ(key.GetReplayStepIntervalSeconds(-1), 777);
  EXPECT_EQ(key.GetReplayRefreshIntervalSeconds(-1), 555);
}

// The figures the server answers on the document's connection while it
// replays: the stored ones of a seeded point, then of points a real
// collector run stored, and live ones after Return.
TEST_F(ReplayPg, ReplayedPointsAnswerTheirStoredFigures) {
  view("INSERT INTO \"k$bgproc\".snapshot (collect_time, inst_start, sysperf, figures) VALUES "
       "(timestamptz '2001-06-15 10:00:00+00', timestamptz '2001-06-01 08:00:00+00', 50, "
       "'{\"collect_sysdate\": \"2001:06:15:10:00:00\", \"db_name\": \"FIRST\", \"logons\": 3}'), "
       "(timestamptz '2001-06-15 10:05:00+00', timestamptz '2001-06-01 08:00:00+00', 60, "
       "'{\"collect_sysdate\": \"2001:06:15:10:05:00\", \"db_name\": \"SEEDED\", \"logons\": 7}')");
  CZdDb *db = node.dbs().GetHead();
  CPgDoc doc(db, &context, pos);
  CReplayDialogBar *bar = enter(doc);
  ASSERT_NE(bar, nullptr);
  bar->LoadReplayList(1, CTime(2001, 6, 15, 12, 0, 0));
  kuser::pumpMessages(40);
  ASSERT_EQ(bar->m_timeline.GetPointCount(), 2);
  replayPoint(bar, 1);
  ASSERT_EQ(bar->GetCurrentIndex(), 1);
  auto rec = instance(db);
  ASSERT_TRUE(rec);
  EXPECT_STREQ(rec->collect_sysdate, "2001:06:15:10:05:00");
  EXPECT_STREQ(rec->db_name, "SEEDED");
  EXPECT_EQ(+rec->logons, 7);  // a packed record: read by value

  // A collector run of the server; its points come in the window ending now.
  std::string last = view("SELECT coalesce(max(seq), 0) FROM \"k$bgproc\".snapshot");
  CZdDbBgUtils start(db, 2), stop(db, 3);
  ASSERT_EQ(start.run(), 0) << db->extError() << " " << CZdDb::getLastError();
  bool stored = zdtest::waitFor(
      [&] { return view("SELECT count(*) FROM \"k$bgproc\".snapshot WHERE seq > " + last) != "0"; });
  EXPECT_EQ(stop.run(), 0);
  ASSERT_TRUE(stored);
  ASSERT_TRUE(zdtest::waitFor(
      [&] { return view("SELECT count(*) FROM pg_stat_activity WHERE usename = 'k$collector'") == "0"; }));
  std::string seq = view("SELECT min(seq) FROM \"k$bgproc\".snapshot WHERE seq > " + last);
  std::string when = view("SELECT figures->>'collect_sysdate' FROM \"k$bgproc\".snapshot WHERE seq = " + seq);
  std::string name = view("SELECT figures->>'db_name' FROM \"k$bgproc\".snapshot WHERE seq = " + seq);
  // Its time as this program's sessions (UTC) give it; the figures carry the
  // collector session's.
  std::string listed =
      view("SELECT to_char(collect_time, 'YYYY:MM:DD:HH24:MI:SS') FROM \"k$bgproc\".snapshot WHERE seq = " + seq);
  int count = atoi(view("SELECT count(*) FROM \"k$bgproc\".snapshot WHERE collect_time > now() - interval '1 day'").c_str());
  ASSERT_FALSE(when.empty());
  bar->LoadReplayList(1, CTime::GetCurrentTime());
  kuser::pumpMessages(40);
  ASSERT_EQ(bar->m_timeline.GetPointCount(), count);
  // The collected point is the first of the window unless another program's
  // run stored points within the day; find it by its time.
  int at = -1;
  for (int i = 0; i < count; ++i) {
    long t = 0;
    double v = 0;
    bar->m_timeline.GetPoint(i, &v, &t);
    if (CTime(time_t(t)) == CKTime::GetOracleCTime(listed.c_str())) at = i;
  }
  ASSERT_GE(at, 0) << listed;
  replayPoint(bar, at);
  EXPECT_EQ(bar->GetCurrentIndex(), at);
  rec = instance(db);
  ASSERT_TRUE(rec);
  EXPECT_EQ(std::string(rec->collect_sysdate), when);
  EXPECT_EQ(std::string(rec->db_name), name);
  CString status;
  bar->m_staticStatus.GetWindowText(status);
  EXPECT_EQ(status, CKTime::GetOracleCTime(listed.c_str()).Format("%x at %I:%M:%S %p"));

  // Return: live figures again.
  sleep(1);
  click(bar, IDC_REPLAY_CLOSE);
  EXPECT_FALSE(doc.IsReplayDialogUp());
  rec = instance(db);
  ASSERT_TRUE(rec);
  EXPECT_GT(std::string(rec->collect_sysdate), listed);
  view("DELETE FROM \"k$bgproc\".detail WHERE seq > " + last);
  view("DELETE FROM \"k$bgproc\".snapshot WHERE seq > " + last);
}

// The backend of the document's connection ends while it replays: the
// reload of Configure fails with its Error box and status.
TEST_F(ReplayPg, ReloadAfterTheBackendEnded) {
  seed({{0, "2001-06-01 08:00:00"}, {60, "2001-06-01 08:00:00"}});
  CZdDb *db = node.dbs().GetHead();
  CPgDoc doc(db, &context, pos);
  CReplayDialogBar *bar = enter(doc);
  ASSERT_NE(bar, nullptr);
  // An empty window first.
  boxes.clear();
  bar->LoadReplayList(1, CTime(1999, 1, 1, 0, 0, 0));
  kuser::pumpMessages(40);
  CString status;
  bar->m_staticStatus.GetWindowText(status);
  EXPECT_EQ(status, "No Data Points In Range");
  EXPECT_EQ(bar->m_timeline.GetPointCount(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Found No Replay Data Points for the 1 day(s) ending " +
                          std::string(LPCSTR(CTime(1999, 1, 1, 0, 0, 0).Format("%x at %X"))) + ", return Code 0.");
  boxes.clear();
  ASSERT_EQ(endOwnBackends(), 1);
  configureTwoDaysToJune15(bar);
  std::string expected = "There are no Replay Data Points for the 2 day(s) ending " +
                         std::string(LPCSTR(CTime(2001, 6, 15, 23, 59, 59).Format("%x at %X")));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], expected);
  bar->m_staticStatus.GetWindowText(status);
  EXPECT_EQ(status, "Data Point Load Error");
  EXPECT_EQ(bar->m_timeline.GetPointCount(), 0);
  // Return still leaves replay (the stop's status is not looked at).
  click(bar, IDC_REPLAY_CLOSE);
  EXPECT_FALSE(doc.IsReplayDialogUp());
  EXPECT_EQ(frame->m_replayModes, (std::vector<BOOL>{TRUE, FALSE}));
}

}  // namespace
