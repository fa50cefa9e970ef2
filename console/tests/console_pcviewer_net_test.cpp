// The main frame's PC Viewer command with agents on PC1 and PC2 of the
// harness (scripts/netns) and the console on PC3: "Choose a PC" shows over
// the frame with no machine preselected; Cancel opens nothing, and OK on
// PC1's row opens PC1's viewer, connected to its agent.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_real_fixture.h"
#include "hostview.h"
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
::testing::Environment *const exitEnv = ::testing::AddGlobalTestEnvironment(new ExitEnvironment("PcViewerNet"));

CConsoleTestApp theApp;

int rowOf(CChoosePCDialog &dlg, const char *host) {
  for (int r = 0; r < dlg.m_listPc.GetItemCount(); ++r)
    if (dlg.m_listPc.GetItemText(r, 0) == host) return r;
  return -1;
}

TEST(PcViewerNet, ChoosesAPcOverTheFrameAndOpensItsViewer) {
  if (consoleSide()) GTEST_SKIP() << "the orchestrating side";
  if (netns::env("K_NETNS_ID").empty()) GTEST_SKIP() << "needs the simulated PCs";
  EXPECT_EQ(consolenet::runWithAgents(2, 3, "PcViewerConsole.*"), 0);
}

TEST(PcViewerConsole, ChoosesAPcOverTheFrameAndOpensItsViewer) {
  if (!consoleSide()) GTEST_SKIP() << "runs on PC3 for PcViewerNet";
  registerControls();
  startConsoleOn(theApp, consolenet::cdp());
  auto *frame = dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  Boxes shown;

  // Cancel: the dialog showed over the frame with no machine to look for.
  std::string machine = "<not shown>";
  HWND owner = nullptr;
  whenShown("Choose a PC", [&](HWND h) {
    machine = LPCSTR(dialogOf<CChoosePCDialog>(h)->m_strMachine);
    owner = ::GetParent(h);
    press(h, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, ID_ACTION_PC_VIEWER, 0);
  EXPECT_EQ(machine, "");
  EXPECT_EQ(owner, frame->m_hWnd);
  EXPECT_TRUE(pcViewers(theApp).empty());

  // OK on PC1's row once the segment's PCs are listed.
  std::vector<std::string> hosts;
  int waited = 0;
  whenShown(
      "Choose a PC",
      [&](HWND h) {
        auto *dlg = dialogOf<CChoosePCDialog>(h);
        for (int r = 0; r < dlg->m_listPc.GetItemCount(); ++r) hosts.push_back(LPCSTR(dlg->m_listPc.GetItemText(r, 0)));
        int row = rowOf(*dlg, "PC1");
        if (row < 0) {
          press(h, IDCANCEL);
          return;
        }
        dlg->m_listPc.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        press(h, IDOK);
      },
      [&](HWND h) {
        auto *dlg = dialogOf<CChoosePCDialog>(h);
        return (dlg && rowOf(*dlg, "PC1") >= 0 && rowOf(*dlg, "PC2") >= 0) || ++waited > 3000;
      });
  frame->SendMessage(WM_COMMAND, ID_ACTION_PC_VIEWER, 0);
  std::sort(hosts.begin(), hosts.end());
  EXPECT_EQ(hosts, (std::vector<std::string>{"PC1", "PC2"}));

  CKZdNodeID node(consolenet::agentId(1));
  CPcViewerDocument *pc = theApp.GetPCViewerDocument(&node, FALSE);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pcViewers(theApp), std::vector<CPcViewerDocument *>{pc});
  EXPECT_STREQ(pc->GetTitle(), "PC Viewer: //PC1/root");
  EXPECT_STREQ(pc->GetIPAddress(), "10.77.0.11");
  EXPECT_STREQ(pc->GetHostName(), "PC1");
  CFrameWnd *viewer = pc->GetFrameFromTemplate(FALSE, FALSE);
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->IsWindowVisible());
  POSITION cur = CKDocTemplate::GetCurrentHistoryListPosition();
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(CKDocTemplate::GetHistoryListDocumentAt(cur), pc);
  EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();
}

}  // namespace
