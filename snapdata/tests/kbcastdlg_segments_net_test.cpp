// The broadcast dialog over two IP segments joined by a router
// (scripts/netns --segment-b): segment A holds agents PC1 (its master) and
// PC2 and the console on PC3; segment B holds agents PC4 (its master), PC5
// named "local", PC6 named "PC(6,b)" and PC7, which has ended.  A's master
// knows B from the installer's segment file.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "../../zd/tests/zddbsess_pg.h"
#include "kbcastdlgtest.h"
#include "kuser.h"
#include "zddb.h"
#include "zdmsgnode.h"

namespace {

using netns::env;
using netns::fails;
using bcast::joined;
using bcast::texts;

CWinApp theApp("KBCASTSEG");

const int kPcs = 7, kConsole = 3, kEnded = 7;
const ULONG kSegB = 0x0A4D01FFUL;
const char kGetting[] = "Getting PC's from around the world...";
const char kScanning[] = "Scanning for segment masters...";

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
bool inB(int pc) { return pc >= 4; }
std::string cdpOf(int pc) { return env("K_NETNS_DIR") + (inB(pc) ? "/cdpB" : "/cdpA"); }
ULONG pcAddress(int pc) { return (inB(pc) ? 0x0A4D0100UL : 0x0A4D0000UL) + ULONG(10 + pc); }
std::string computerName(int pc) { return pc == 5 ? "local" : pc == 6 ? "PC(6,b)" : "PC" + std::to_string(pc); }
USHORT portOf(int pc) { return USHORT(atoi(env(("K_PORT" + std::to_string(pc)).c_str()).c_str())); }
std::string entryOf(int pc) { return bcast::entryOf(computerName(pc), pcAddress(pc), portOf(pc)); }

const UINT WM_STEP = WM_APP + 7;

// Drives the dialog from inside its modal loop: each posted step, and every
// discovery result it handles, is recorded.
class DrivenDialog : public CBroadcastDialog {
 public:
  enum Mode { listAndSend, cancelInNodeListScan, instance };
  DrivenDialog(CZdNodeBase *node, void *position, Mode mode)
      : CBroadcastDialog(node, position, nullptr, nullptr), m_mode(mode) {}

  std::vector<std::string> statuses;  // each status text, as it changed
  std::vector<COLORREF> colours;      // of the status static while blinking
  std::vector<std::string> candidates, afterSelectAll, afterDeselectOne, recipients, afterSend, afterSelectBare;
  std::string okAfterSend;
  bool cancelled = false, hiddenAtCancel = true;

 protected:
  BOOL OnInitDialog() override {
    CBroadcastDialog::OnInitDialog();
    seen();
    PostMessage(WM_STEP);
    return TRUE;
  }
  void seen() {
    std::string now = LPCSTR(m_strStatus);
    if (!now.empty() && (statuses.empty() || statuses.back() != now)) statuses.push_back(now);
  }
  void click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(id)->m_hWnd)); }
  std::string okText() {
    CString t;
    m_btnOK.GetWindowText(t);
    return LPCSTR(t);
  }
  // Selects as a click on the entry does: the list tells the dialog.
  void select(CListBox &list, int index) {
    list.SetCurSel(index);
    SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), LPARAM(list.m_hWnd));
  }
  int indexOf(CListBox &list, const std::string &text) {
    auto all = texts(list);
    auto it = std::find(all.begin(), all.end(), text);
    return it == all.end() ? -1 : int(it - all.begin());
  }

  afx_msg LRESULT OnUserSeen(WPARAM wParam, LPARAM lParam) {
    LRESULT rc = CBroadcastDialog::OnUser(wParam, lParam);
    seen();
    if (m_mode == cancelInNodeListScan && !cancelled && m_strStatus == kGetting) {
      // The node lists are being read: Cancel now.
      cancelled = true;
      hiddenAtCancel = !m_staticStatus.IsWindowVisible();
      click(IDCANCEL);
    }
    return rc;
  }

  afx_msg LRESULT OnStep(WPARAM, LPARAM) {
    seen();
    if (isBlinking() && colours.size() < 4) {
      // Two control-colour rounds in a row: the phases alternate.
      CClientDC dc(&m_staticStatus);
      for (int i = 0; i < 2; ++i) {
        SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.GetSafeHdc()), LPARAM(m_staticStatus.m_hWnd));
        colours.push_back(dc.GetTextColor());
      }
    }
    if (m_staticStatus.IsWindowVisible() && ++m_waits < 1200) {
      Sleep(100);
      PostMessage(WM_STEP);
      return 0;
    }
    candidates = texts(m_listNotSelected);
    if (m_mode == instance) {
      // The machine without an agent cannot be selected, alone or with all.
      int bare = indexOf(m_listNotSelected, "127.0.0.1 --> K Not Installed!");
      if (bare >= 0) {
        select(m_listNotSelected, bare);
        click(IDC_BC_BTN_SEL_ONE);
      }
      afterSelectBare = texts(m_listSelected);
      click(IDC_BC_BTN_SEL_ALL);
      afterSelectAll = texts(m_listSelected);
      click(IDCANCEL);
      return 0;
    }
    if (m_mode != listAndSend) {
      click(IDCANCEL);
      return 0;
    }
    click(IDC_BC_BTN_SEL_ALL);
    afterSelectAll = texts(m_listSelected);
    select(m_listSelected, 0);
    click(IDC_BC_BTN_DESEL_ONE);
    afterDeselectOne = texts(m_listSelected);
    click(IDC_BC_BTN_DESEL_ALL);
    // Only the agent whose name holds "(", "," and ")".
    select(m_listNotSelected, indexOf(m_listNotSelected, entryOf(6)));
    click(IDC_BC_BTN_SEL_ONE);
    recipients = texts(m_listSelected);
    m_editMessage.SetWindowText("Hello (6,b)");
    click(IDOK);
    afterSend = texts(m_listSelected);
    okAfterSend = okText();
    click(IDOK);  // Done
    if (IsWindowVisible()) EndDialog(IDABORT);  // nothing was sent
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  Mode m_mode;
  int m_waits = 0;
};
BEGIN_MESSAGE_MAP(DrivenDialog, CBroadcastDialog)
  ON_MESSAGE(WM_STEP, OnStep)
  ON_MESSAGE(WM_USER, OnUserSeen)
END_MESSAGE_MAP()

// Until A's master lists segment B (its first ping round merges it).
bool masterKnowsB(CZdNodeConsole &node) {
  for (int i = 0; i < 120; ++i) {
    tagZDNODEID master{};
    if (node.discover(&master) == 0) {
      CZdMsgGetWanSegList m(node.comms(), &master);
      if (m.run() == 0) {
        tagZDWANSEGLIST r;
        while (m.next(&r, 1) == 0)
          if (r.ipAddress == kSegB && r.isActive) return true;
      }
    }
    Sleep(500);
  }
  return false;
}

std::string colourText(const std::vector<COLORREF> &v) {
  std::string s;
  for (COLORREF c : v) s += "(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
                            std::to_string(GetBValue(c)) + ")";
  return s;
}

void checkBlinking(const DrivenDialog &dlg) {
  const COLORREF yellow = RGB(255, 255, 0), black = RGB(0, 0, 0);
  bool alternate = dlg.colours.size() >= 2;
  for (size_t i = 0; i < dlg.colours.size(); ++i) {
    COLORREF c = dlg.colours[i];
    alternate = alternate && (c == yellow || c == black) && (i == 0 || c != dlg.colours[i - 1]);
  }
  NETNS_CHECK(alternate, "status colours %s", colourText(dlg.colours).c_str());
}

int runListAndSend(CZdNodeConsole &node) {
  DrivenDialog dlg(&node, nullptr, DrivenDialog::listAndSend);
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDOK, "DoModal %d", int(rc));
  NETNS_CHECK(dlg.statuses == (std::vector<std::string>{kScanning, kGetting}), "statuses %s",
              joined(dlg.statuses).c_str());
  NETNS_CHECK(!dlg.isBlinking(), "still blinking");
  checkBlinking(dlg);
  // Every active PC of both segments once; the ended one not at all.
  std::vector<std::string> want = {entryOf(1), entryOf(2), entryOf(4), entryOf(5), entryOf(6)};
  std::vector<std::string> got = dlg.candidates;
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  NETNS_CHECK(got == want, "candidates %s, not %s", joined(dlg.candidates).c_str(), joined(want).c_str());
  std::vector<std::string> all = dlg.afterSelectAll;
  std::sort(all.begin(), all.end());
  NETNS_CHECK(all == want, "after Select All %s", joined(dlg.afterSelectAll).c_str());
  std::vector<std::string> less(dlg.afterSelectAll.begin() + (dlg.afterSelectAll.empty() ? 0 : 1),
                                dlg.afterSelectAll.end());
  NETNS_CHECK(dlg.afterDeselectOne == less, "after Deselect %s", joined(dlg.afterDeselectOne).c_str());
  NETNS_CHECK(dlg.recipients == std::vector<std::string>{entryOf(6)}, "recipients %s",
              joined(dlg.recipients).c_str());
  NETNS_CHECK(dlg.afterSend == std::vector<std::string>{entryOf(6) + " Success!"} && dlg.okAfterSend == "Done",
              "after the send %s, OK reads %s", joined(dlg.afterSend).c_str(), dlg.okAfterSend.c_str());
  return 0;
}

int runCancel(CZdNodeConsole &node) {
  {
    // On the heap: what the dialog held is not left in this frame for the
    // leak check to find.
    auto dlg = std::make_unique<DrivenDialog>(&node, nullptr, DrivenDialog::cancelInNodeListScan);
    INT_PTR rc = dlg->DoModal();
    NETNS_CHECK(rc == IDCANCEL, "DoModal %d", int(rc));
    NETNS_CHECK(dlg->cancelled && !dlg->hiddenAtCancel, "cancelled %d while the scan showed: %d",
                int(dlg->cancelled), int(!dlg->hiddenAtCancel));
  }
  // The node-list threads end with the dialog gone; their lists are freed.
  // Under the sanitizer its leak check reports to standard error, which the
  // test reads (this process ends without the check at exit).
  Sleep(4000);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_recoverable_leak_check();
#endif
  return 0;
}

int runInstance(CZdNodeConsole &node, CZdIO *sink) {
  zdtest::PgEnv pg = zdtest::PgEnv::get();
  // The fixture over its Unix socket (the connect string names no host; the
  // client library's PGHOST names the socket's folder): machine "local".
  std::string connect = pg.connect.substr(pg.connect.find(':'));
  setenv("PGHOST", env("K_PG_SOCKET_DIR").c_str(), 1);
  CZdDb *db = new CZdDb(sink, nullptr);  // the node owns it
  void *position = node.dbs().AddTail(db);
  short init = db->init(pg.user.c_str(), pg.password.c_str(), "kwatch", connect.c_str());
  NETNS_CHECK(init == 0, "connect %s: %s", connect.c_str(), CZdDb::getLastError());
  if (init != 0) return 1;
  DrivenDialog dlg(&node, position, DrivenDialog::instance);
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDCANCEL, "DoModal %d", int(rc));
  std::vector<std::string> want = {entryOf(5), "127.0.0.1 --> K Not Installed!"};
  std::vector<std::string> got = dlg.candidates;
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  NETNS_CHECK(got == want, "candidates %s", joined(dlg.candidates).c_str());
  NETNS_CHECK(dlg.afterSelectBare.empty(), "the bare machine moved: %s", joined(dlg.afterSelectBare).c_str());
  NETNS_CHECK(dlg.afterSelectAll == std::vector<std::string>{entryOf(5)}, "after Select All %s",
              joined(dlg.afterSelectAll).c_str());
  return 0;
}

// On the ended agent's own PC (its segment may end it): asks it to end.
int runShutdown() {
  bcast::Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  tagZDNODEID agent{};
  agent.ipAddress = pcAddress(kEnded);
  agent.port = portOf(kEnded);
  CZdMsgShutdown m(&ep, &agent);
  short rc = m.run();
  ep.shutdown();
  if (rc) printf("shutdown: %d\n", rc);
  return rc == 0 ? 0 : 13;
}

int runConsole() {
  if (env("K_BCAST_ROLE") == "shutdown") return runShutdown();
  bcast::Sink sink;
  CZdNodeConsole node(cdpOf(kConsole).c_str());
  if (node.init(&sink, "") != 0) return 11;
  if (node.initComms() != 0) return 12;
  std::string role = env("K_BCAST_ROLE");
  if (!masterKnowsB(node)) {
    printf("A's master does not list segment B\n");
    return 14;
  }
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  int rc = role == "list" ? runListAndSend(node) : role == "cancel" ? runCancel(node) : runInstance(node, &sink);
  NETNS_CHECK(boxes.empty(), "message boxes: %s", joined(boxes).c_str());
  kuser::setMessageBoxHook(nullptr);
  node.shutdown();
  fflush(stdout);
  return rc ? rc : fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

class BroadcastTwoSegments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string a = cdpOf(1), b = cdpOf(4);
    mkdir(a.c_str(), 0777);
    mkdir(b.c_str(), 0777);
    {
      // The installer's file: the revision tag, then segment B's address.
      std::ofstream f(a + "/instseg.dat", std::ios::binary);
      const ULONG words[2] = {0xFFFF0200UL, kSegB};
      f.write(reinterpret_cast<const char *>(words), sizeof words);
    }
    // Each segment's master first.
    for (int pc : {4, 1, 2, 5, 6, 7}) {
      launchers[pc] = bcast::startAgent(pc, binDir(), cdpOf(pc), [pc] {
        setenv("K_CLOCK_SCALE", "10", 1);
        std::string unc;
        for (int i = 1; i <= kPcs; ++i) unc += "\\\\PC" + std::to_string(i) + "\\C=/;";
        setenv("K_UNC", unc.c_str(), 1);
        if (pc == 5 || pc == 6) setenv("K_COMPUTERNAME", computerName(pc).c_str(), 1);
      });
      ports[pc] = bcast::portInLog(bcast::waitLog(pc, "MAC Address is"));
    }
    // PC7 ends: its node file stays, inactive.
    if (ports[kEnded] && console("shutdown", nullptr, kEnded) == 0 && netns::waitChild(launchers[kEnded], 30) == 0)
      launchers[kEnded] = 0;
  }
  static void TearDownTestSuite() {
    for (int pc = 1; pc <= kPcs; ++pc)
      if (launchers[pc] > 0) {
        kill(launchers[pc], SIGKILL);
        netns::waitChild(launchers[pc], 10);
      }
  }
  void SetUp() override {
    for (int pc : {1, 2, 4, 5, 6}) ASSERT_NE(ports[pc], 0) << "agent " << pc << " did not start";
    ASSERT_EQ(launchers[kEnded], 0) << "agent " << kEnded << " did not end";
  }
  // Runs the console in a role; its exit code. Its standard error goes to err.
  static int console(const std::string &role, std::string *err = nullptr, int pc = kConsole) {
    std::string errFile = netns::pcDir(pc) + "/console-" + role + ".err";
    pid_t pid = netns::startOnPc(pc, g_exe, [&] {
      setenv("K_BCAST_ROLE", role.c_str(), 1);
      setenv("K_CLOCK_SCALE", "10", 1);
      for (int pc = 1; pc <= kPcs; ++pc) setenv(("K_PORT" + std::to_string(pc)).c_str(), std::to_string(ports[pc]).c_str(), 1);
      freopen(errFile.c_str(), "w", stderr);
    });
    int rc = netns::waitChild(pid, 240);
    if (err) *err = netns::fileText(errFile);
    return rc;
  }
  static pid_t launchers[kPcs + 1];
  static USHORT ports[kPcs + 1];
};
pid_t BroadcastTwoSegments::launchers[kPcs + 1];
USHORT BroadcastTwoSegments::ports[kPcs + 1];

TEST_F(BroadcastTwoSegments, ListsBothSegmentsAndSendsToANameWithParentheses) {
  EXPECT_EQ(console("list"), 0);
  std::string err6 = netns::fileText(netns::pcDir(6) + "/agent.err");
  EXPECT_NE(err6.find("Hello (6,b)"), std::string::npos) << err6;
}

TEST_F(BroadcastTwoSegments, CancelDuringTheNodeListScanLeaksNoList) {
  std::string err;
  EXPECT_EQ(console("cancel", &err), 0);
  // Under the sanitizer build: no leak whose allocation is the discovery's.
  EXPECT_EQ(err.find("kzdgather"), std::string::npos) << err;
  EXPECT_EQ(err.find("CZdMasterCDP"), std::string::npos) << err;
}

TEST_F(BroadcastTwoSegments, InstanceOffersThePCsOfItsSessionMachines) {
  zdtest::PgEnv pg = zdtest::PgEnv::get();
  if (!pg.present() || env("K_PG_SOCKET_DIR").empty()) GTEST_SKIP() << "no PostgreSQL fixture";
  // A session held over TCP from outside the namespaces: machine "127.0.0.1".
  zdtest::PsqlSession held(pg, pg.user, pg.password, "kbcast_tcp");
  ASSERT_TRUE(held.ok());
  ASSERT_EQ(held.query("select 1;"), "1");
  EXPECT_EQ(console("instance"), 0);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (!env("K_BCAST_ROLE").empty()) {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs, 0, {"--segment-b", "4"});
  return 0;
}();

}  // namespace
