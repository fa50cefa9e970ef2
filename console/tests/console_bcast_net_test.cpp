// The console on PC3 of the harness (scripts/netns) with agents on PC1 and
// PC2 and its network side running: "Choose a PC" for PC2 opens PC2's
// viewer without asking, for no machine it shows and Cancel opens nothing;
// Broadcast from the viewer offers the segment's agents, and says so when
// none is left; an Oracle screen without an instance position opens nothing.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_real_fixture.h"
#include "dbwatch.h"
#include "hostview.h"
#include "kbcastdlg.h"
#include "kchild.h"
#include "kconsres.h"
#include "kmainfrm.h"

using namespace ktest;
using consolenet::consoleSide;

namespace {

const int g_mode = [] {
  if (!consoleSide()) netns::reexecInside(3);
  setenv("K_NO_MEM_CHECKPOINT", "1", 1);
  return 0;
}();

::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
::testing::Environment *const exitEnv = ::testing::AddGlobalTestEnvironment(new ExitEnvironment("ConsoleNet"));

CConsoleTestApp theApp;

const char kBroadcast[] = "Broadcast Message to Multiple Stations";

TEST(ConsoleNet, BroadcastAndChooseAPcWithTheNetworkRunning) {
  if (consoleSide()) GTEST_SKIP() << "the orchestrating side";
  if (netns::env("K_NETNS_ID").empty()) GTEST_SKIP() << "needs the simulated PCs";
  EXPECT_EQ(consolenet::runWithAgents(2, 3, "ConsoleSide.*"), 0);
}

// Broadcast from a screen's frame: the candidates the dialog offered once
// its search ended (it is then cancelled), or "<not shown>".
std::vector<std::string> broadcastFrom(CFrameWnd *frame) {
  std::vector<std::string> offered{"<not shown>"};
  int waited = 0;
  whenShown(
      kBroadcast,
      [&](HWND h) {
        HWND list = ::GetDlgItem(h, IDC_BC_LIST_NOT_SELECTED);
        offered.clear();
        for (int i = 0; i < int(::SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
          char text[512] = "";
          ::SendMessageA(list, LB_GETTEXT, i, LPARAM(text));
          offered.push_back(text);
        }
        std::sort(offered.begin(), offered.end());
        press(h, IDCANCEL);
      },
      [&](HWND h) { return !::IsWindowVisible(::GetDlgItem(h, IDC_BC_STATUS)) || ++waited > 3000; });
  frame->SendMessage(WM_COMMAND, ID_LEFTBAR_BROADCAST);
  notShown();
  return offered;
}

TEST(ConsoleSide, BroadcastAndChooseAPcWithTheNetworkRunning) {
  if (!consoleSide()) GTEST_SKIP() << "runs on PC3 for ConsoleNet";
  registerControls();
  startConsoleOn(theApp, consolenet::cdp());
  Boxes shown;

  // "Choose a PC" for PC2, an active agent of the segment: its viewer at
  // once, the dialog never shown.
  bool asked = false;
  whenShown("Choose a PC", [&](HWND h) {
    asked = true;
    press(h, IDCANCEL);
  });
  CPcViewActivator act("PC2");
  EXPECT_TRUE(theApp.ActivateDocument(&act, TRUE));
  notShown();
  EXPECT_FALSE(asked);
  CKZdNodeID node(consolenet::agentId(2));
  CPcViewerDocument *pc = theApp.GetPCViewerDocument(&node, FALSE);
  ASSERT_NE(pc, nullptr);
  EXPECT_STREQ(pc->GetTitle(), "PC Viewer: //PC2/root");
  EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();

  // For no machine the dialog shows; Cancel opens nothing more.
  std::string machine = "<not shown>";
  whenShown("Choose a PC", [&](HWND h) {
    machine = LPCSTR(dialogOf<CChoosePCDialog>(h)->m_strMachine);
    press(h, IDCANCEL);
  });
  CPcViewActivator any("");
  EXPECT_FALSE(theApp.ActivateDocument(&any, TRUE));
  EXPECT_EQ(machine, "");
  EXPECT_EQ(pcViewers(theApp), std::vector<CPcViewerDocument *>{pc});

  // Broadcast from the PC viewer offers the segment's agents.
  CFrameWnd *frame = pc->GetFrameFromTemplate(FALSE, FALSE);
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> agents = {
      bcast::entryOf("PC1", consolenet::pcAddress(1), consolenet::portOf(1)),
      bcast::entryOf("PC2", consolenet::pcAddress(2), consolenet::portOf(2))};
  EXPECT_EQ(broadcastFrom(frame), agents);
  EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();

  // An Oracle screen whose connect failed (no user ID) has no instance
  // position: Broadcast opens nothing.
  auto *iov = static_cast<CInstanceOverviewDocument *>(RUNTIME_CLASS(CInstanceOverviewDocument)->CreateObject());
  EXPECT_FALSE(iov->ChooseInstance("svc", "", "pw", "", TRUE));
  // Its frame of the overview's class, with a plain window for the panes
  // (which show only a connected overview).
  CCreateContext context;
  context.m_pCurrentDoc = iov;
  context.m_pNewViewClass = RUNTIME_CLASS(CWnd);
  auto *oracle = new CInstanceOverviewChildFrame;
  ASSERT_TRUE(oracle->LoadFrame(IDR_KCONSOLE_IOV, WS_OVERLAPPEDWINDOW, theApp.m_pMainWnd, &context));
  EXPECT_EQ(broadcastFrom(oracle), std::vector<std::string>{"<not shown>"});
  EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();
  oracle->DestroyWindow();
  iov->DeleteContents();
  delete iov;

  // With the agents gone the dialog says so and closes.
  ASSERT_TRUE(consolenet::stopAgentsNow());
  EXPECT_EQ(broadcastFrom(frame), std::vector<std::string>{"<not shown>"});
  EXPECT_EQ(shown.count("No destination nodes available; canceling panel!"), 1);
}

}  // namespace
