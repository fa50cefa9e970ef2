// The console on a simulated PC (scripts/netns) with its network side
// running: Broadcast from a PC viewer opens the broadcast dialog, an Oracle screen without an instance position opens nothing, and
// "Choose a PC" answered OK opens the chosen PC's viewer.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "../../testsupport/netns_child.h"
#include "console_fixture.h"
#include "dbwatch.h"
#include "hostview.h"
#include "kbcastdlg.h"
#include "kchild.h"
#include "kconsres.h"
#include "kuser.h"
#include "zdcomms.h"

using namespace ktest;

namespace {

const int g_mode = [] {
  netns::reexecInside(1, 1);
  return 0;
}();

::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
// Torn down first: ends the process with the tests' result while the
// console node's network side still runs, as the other programs with a
// started endpoint do (deleting a started node under its own threads at the
// end of a test program crashed now and then).
class ExitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    bool passed = ::testing::UnitTest::GetInstance()->Passed();
    std::printf("[  %s  ] ConsoleNet\n", passed ? "PASSED" : "FAILED");
    std::fflush(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(machineDir(), ec);
    _exit(passed ? 0 : 1);
  }
};
::testing::Environment *const exitEnv = ::testing::AddGlobalTestEnvironment(new ExitEnvironment);

CConsoleTestApp theApp;

class ConsoleNet : public ConsoleTest {};

TEST_F(ConsoleNet, BroadcastAndChooseAPcWithTheNetworkRunning) {
  if (netns::env("K_NETNS_ID").empty()) GTEST_SKIP() << "needs the simulated PCs";
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });

  // "Choose a PC" answered OK: the chosen PC's viewer, by its identity.
  tagZDNODEID id{};
  id.ipAddress = CZdNodeInfo::ipAddress("10.77.0.12");
  id.port = 7001;
  kscreens::script().choosePcAnswer = IDOK;
  kscreens::script().chosen = id;
  CPcViewActivator act("PC2");
  EXPECT_TRUE(app().ActivateDocument(&act, TRUE));
  EXPECT_TRUE(kscreens::called("CChoosePCDialog PC2"));
  CKZdNodeID node(id);
  CPcViewerDocument *pc = app().GetPCViewerDocument(&node, FALSE);
  ASSERT_NE(pc, nullptr);
  EXPECT_TRUE(boxes.empty());
  // Cancel opens nothing more.
  kscreens::script().choosePcAnswer = IDCANCEL;
  EXPECT_FALSE(app().ActivateDocument(&act, TRUE));

  // Broadcast from the PC viewer opens the dialog (with no agent on the
  // segment it says so and closes).
  CFrameWnd *frame = pc->GetFrameFromTemplate(FALSE, FALSE);
  ASSERT_NE(frame, nullptr);
  frame->SendMessage(WM_COMMAND, ID_LEFTBAR_BROADCAST);
  EXPECT_EQ(boxes, std::vector<std::string>{"No destination nodes available; canceling panel!"});

  // An Oracle screen without an instance position opens nothing.
  CInstanceOverviewDocument *iov = overview("scott", "svc");
  ASSERT_NE(iov, nullptr);
  iov->GetFrameFromTemplate(FALSE, FALSE)->SendMessage(WM_COMMAND, ID_LEFTBAR_BROADCAST);
  EXPECT_EQ(boxes.size(), 1u);
  kuser::setMessageBoxHook(nullptr);
}

}  // namespace
