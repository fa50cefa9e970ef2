// The discovery manager's arguments: nothing starts, nothing is posted.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "kzdgather.h"
#include "zdmsgnode.h"

#include "kzdgathertest.h"

namespace {

TEST(GathererMgr, BadArgumentsAndUnusableSegmentsStartNothing) {
  static char dir[] = "/tmp/kzdgather-XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  HWND wnd = recordingWindow();
  ASSERT_TRUE(wnd);
  CTestSink sink;
  CZdComms base(&sink);
  {
    CPcGathererMgr mgr(wnd, &base);
    EXPECT_EQ(CPcGatherer::m_nRefCnt, 1);  // the idle gatherer
    tagZDWANSEGLIST noAddress = testSegment(0, 1), inactive = testSegment(0x0A4D00FFUL, 0);
    CObjList unusable, empty;
    unusable.AddTail(&noAddress);
    unusable.AddTail(&inactive);
    struct Case {
      CObjList *list;
      int type;
      short rc;
      int typeAfter;  // bad arguments change nothing
    } cases[] = {{&unusable, 1, -19, 1}, {nullptr, 0, -18, 1}, {&unusable, 2, -18, 1}, {&unusable, -1, -18, 1},
                 {&unusable, 0, -19, 0}, {nullptr, 1, -18, 0},  {&empty, 1, -19, 1}};
    for (const Case &c : cases) {
      EXPECT_EQ(mgr.process(c.list, c.type), c.rc) << c.type;
      EXPECT_EQ(mgr.type(), c.typeAfter) << c.type;
      EXPECT_EQ(CPcGatherer::m_nRefCnt, 1);
    }
  }
  EXPECT_EQ(CPcGatherer::m_nRefCnt, 0);
  pumpMessages();
  EXPECT_TRUE(g_posted[wnd].empty());
  dropWindow(wnd);
}

}  // namespace
