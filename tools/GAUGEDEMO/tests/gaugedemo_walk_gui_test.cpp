// "Take A Walk" on the Timeline page, on a clock twenty times as fast: the
// cursor visits every point in turn, 50 ms apiece.
#include <cstdlib>

#include "demoharness.h"

namespace {

using namespace demotest;

// Set before the process first reads its clock.
const bool g_fastClock = (setenv("K_CLOCK_SCALE", "20", 1), true);

TEST_F(GaugeDemo, TakeAWalkVisitsEveryPointInTurn) {
  ASSERT_TRUE(g_fastClock);
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    showPage(s, 11);
    CPpgTimeline &p = s.m_ppgTimeline;
    click(p, IDC_TM_DETERMINISTIC);
    ASSERT_EQ(p.m_timeline.GetPointCount(), 1000);
    double v = 0;
    long last = 0;
    ASSERT_TRUE(p.m_timeline.GetPoint(999, &v, &last));
    CallLog log;
    DWORD start = ::GetTickCount();
    click(p, IDC_TM_WALK);
    EXPECT_GE(::GetTickCount() - start, 50000u);  // 50 ms a point
    std::vector<std::string> cursor;
    for (const std::string &c : log.take())
      if (c.rfind(putOf(IDC_TIMELINE, kTimelineCursorIndex, ""), 0) == 0) cursor.push_back(c);
    ASSERT_EQ(cursor.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(cursor[size_t(i)], putOf(IDC_TIMELINE, kTimelineCursorIndex, std::to_string(i)));
    CString status;
    status.Format("PointChange: nPoint 999/1000; dValue 99.00; tmTime %ld", last);
    EXPECT_EQ(text(p.GetDlgItem(IDC_TM_STATUS)), status);
    EXPECT_EQ(text(p.GetDlgItem(IDC_TM_CURSOR)), CString("999"));
  });
}

}  // namespace
