// The broadcast dialog without a live segment master: it says so and
// cancels itself; its user events reach the event log.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "kbcastdlg.h"
#include "kuser.h"
#include "zdnode.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

CWinApp theApp("KBCASTTEST");

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

struct Box {
  std::string text;
  UINT type;
};

TEST(BroadcastDialog, WithoutALiveMasterItCancelsItself) {
  ktest::LogCapture log;
  size_t before = log.size();
  std::string cdp = ktest::machineDir() + "/emptycdp";
  std::filesystem::create_directories(cdp);
  Sink sink;
  CZdNodeConsole node(cdp.c_str());
  ASSERT_EQ(node.init(&sink, ""), 0);

  std::vector<Box> boxes;
  std::vector<UINT> beeps;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT type) {
    boxes.push_back({text, type});
    return IDOK;
  });
  kuser::setMessageBeepHook([&](UINT type) { beeps.push_back(type); });
  INT_PTR rc;
  {
    CBroadcastDialog dlg(&node, nullptr, nullptr, nullptr);
    rc = dlg.DoModal();
  }
  kuser::setMessageBoxHook(nullptr);
  kuser::setMessageBeepHook(nullptr);

  EXPECT_EQ(rc, IDCANCEL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No destination nodes available; canceling panel!");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONSTOP));
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0], UINT(MB_ICONSTOP));
  std::string events = log.since(before);
  EXPECT_NE(events.find("OnBcBtnFind()"), std::string::npos) << events;
  EXPECT_NE(events.find("dlg_bcst"), std::string::npos) << events;
  node.shutdown();
}

}  // namespace
