// The main frame's PC Viewer command on a simulated PC (scripts/netns) with
// the console node's network side starting for real: "Choose a PC" over the
// frame, and OK opens the chosen PC's viewer; Cancel opens nothing.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "../../testsupport/netns_child.h"
#include "console_fixture.h"
#include "hostview.h"
#include "kconsres.h"
#include "kmainfrm.h"
#include "kuser.h"
#include "zdcomms.h"

using namespace ktest;

namespace {

const int g_mode = [] {
  netns::reexecInside(1, 1);
  setenv("K_CLOCK_SCALE", "20", 1);
  setenv("K_NO_MEM_CHECKPOINT", "1", 1);
  return 0;
}();

::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
// Ends the process with the result while the node's network side still runs
// (as the console's other network test does).
class ExitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    bool passed = ::testing::UnitTest::GetInstance()->Passed();
    std::printf("[  %s  ] PcViewerNet\n", passed ? "PASSED" : "FAILED");
    std::fflush(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(machineDir(), ec);
    _exit(passed ? 0 : 1);
  }
};
::testing::Environment *const exitEnv = ::testing::AddGlobalTestEnvironment(new ExitEnvironment);

CConsoleTestApp theApp;

TEST(PcViewerNet, ChoosesAPcOverTheFrameAndOpensItsViewer) {
  if (netns::env("K_NETNS_ID").empty()) GTEST_SKIP() << "needs the simulated PCs";
  registerControls();
  startApp(theApp, true);
  auto *frame = dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  kscreens::reset();
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  tagZDNODEID id{};
  id.ipAddress = CZdNodeInfo::ipAddress("10.77.0.12");
  id.port = 7001;
  CKZdNodeID node(id);

  kscreens::script().choosePcAnswer = IDCANCEL;
  frame->SendMessage(WM_COMMAND, ID_ACTION_PC_VIEWER, 0);
  EXPECT_TRUE(kscreens::called("CChoosePCDialog "));  // no machine to preselect
  EXPECT_EQ(theApp.GetPCViewerDocument(&node, FALSE), nullptr);

  kscreens::script().choosePcAnswer = IDOK;
  kscreens::script().chosen = id;
  frame->SendMessage(WM_COMMAND, ID_ACTION_PC_VIEWER, 0);
  CPcViewerDocument *pc = theApp.GetPCViewerDocument(&node, FALSE);
  ASSERT_NE(pc, nullptr);
  POSITION cur = CKDocTemplate::GetCurrentHistoryListPosition();
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(CKDocTemplate::GetHistoryListDocumentAt(cur), pc);
  EXPECT_TRUE(boxes.empty());
  kuser::setMessageBoxHook(nullptr);
}

}  // namespace
