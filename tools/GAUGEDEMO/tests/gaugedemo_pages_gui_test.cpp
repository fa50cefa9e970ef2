// The regular pages, row by row: what is typed or clicked and the calls that
// follow, in order; and the timer on each of them.
#include "demoharness.h"

namespace {

using namespace demotest;

std::string M(int dispid, const std::string &args = "") { return std::to_string(dispid) + "(" + args + ")"; }
std::string P(int dispid, const std::string &value) { return std::to_string(dispid) + "=" + value; }
// The render rule's call: SetToolTipText with the page's default text unescaped.
const std::string TIP = "TIP";

struct RegularPage {
  int tab, control, tipDispid;
  std::vector<int> numberBoxes;  // set to "0" before the rows
};

const RegularPage kPages[] = {
    {0, IDC_LOADSTRIP, kStripSetToolTipText, {IDC_LS_TOTAL, IDC_LS_INDEX, IDC_LS_VALUE}},
    {1, IDC_EYEBALL, kEyeSetToolTipText, {IDC_EB_VALUE, IDC_EB_MEAN, IDC_EB_SIGMA, IDC_EB_QSUM, IDC_EB_MAX, IDC_EB_MIN}},
    {2, IDC_TANKLEVEL, kTankSetToolTipText, {IDC_TL_MAX, IDC_TL_VALUE, IDC_TL_MIN}},
    {3, IDC_FUNNEL, kFunnelSetToolTipText,
     {IDC_FN_QVALUE, IDC_FN_QPEAK, IDC_FN_QMEAN, IDC_FN_QSIGMA, IDC_FN_WVALUE, IDC_FN_WPEAK, IDC_FN_WMEAN, IDC_FN_WSIGMA,
      IDC_FN_QMAX, IDC_FN_QMIN, IDC_FN_WMAX, IDC_FN_WMIN, IDC_FN_SEVERITY}},
    {4, IDC_TRENDLINE, kTrendlineSetToolTipText, {}},
    {5, IDC_PIPELINE, kPipeSetToolTipText, {IDC_PL_TX, IDC_PL_RX, IDC_PL_MIN, IDC_PL_MAX}},
    {6, IDC_RAMP, kRampSetToolTipText,
     {IDC_RP_CURRENT, IDC_RP_PEAK, IDC_RP_MEAN, IDC_RP_SIGMA, IDC_RP_MIN, IDC_RP_MAX, IDC_RP_MINMULT, IDC_RP_MAXMULT}},
    {9, IDC_SKEW, kSkewSetToolTipText, {IDC_SK_CURRENT, IDC_SK_MEAN}},
    {10, IDC_XYCHART, kXySetToolTipText,
     {IDC_TTF_FAILURE1, IDC_TTF_FAILURE2, IDC_TTF_FAILURE3, IDC_TTF_FAILURE4, IDC_TTF_REDALERT, IDC_TTF_MINTIME,
      IDC_TTF_MAXTIME}},
};

struct Row {
  int tab, box;
  const char *typed;  // null: the box is clicked
  std::vector<std::string> calls;  // "%c": the clicked box's state after the click
  size_t messages = 0;             // the framework's messages the row brings
};

const std::vector<Row> kRows = {
    // LoadStrip: no default tip is rendered until its box is ticked.
    {0, IDC_LS_TOTAL, "5", {P(kStripThreadCount, "5")}},
    {0, IDC_LS_INDEX, "2", {}},
    {0, IDC_LS_VALUE, "7", {}},
    {0, IDC_LS_SETVALUE, nullptr, {M(kStripSetThreadValue, "2,7")}},
    {0, IDC_LS_REDRAW, nullptr, {M(kStripInvalidate)}},
    {0, IDC_LS_SHOWUNITS, nullptr, {P(kStripShowUnits, "%c")}},
    {0, IDC_LS_UNITS, "CPU", {P(kStripUnits, "CPU")}},
    {0, IDC_LS_SHOWTIP, nullptr, {M(kStripSetShowToolTip, "%c")}},
    {0, IDC_LS_RENDER, nullptr, {TIP}},
    {0, IDC_LS_TOTAL, "6", {P(kStripThreadCount, "6"), TIP}},
    {0, IDC_LS_VALUE, "101", {}},
    {0, IDC_LS_SETVALUE, nullptr, {}, 1},
    {0, IDC_LS_VALUE, "100", {}},
    {0, IDC_LS_TIPTEXT, "a\\tb", {M(kStripSetToolTipText, "a\tb")}},
    // Eyeball (T: render ticked at the start).
    {1, IDC_EB_VALUE, "1", {M(kEyeSetValues, "1,0,0,0"), TIP}},
    {1, IDC_EB_MEAN, "2", {M(kEyeSetValues, "1,2,0,0"), TIP}},
    {1, IDC_EB_SIGMA, "3", {M(kEyeSetValues, "1,2,3,0"), TIP}},
    {1, IDC_EB_QSUM, "4", {M(kEyeSetValues, "1,2,3,4"), TIP}},
    {1, IDC_EB_MAX, "100", {M(kEyeSetMaxMinValues, "100,0"), TIP}},
    {1, IDC_EB_MIN, "5", {M(kEyeSetMaxMinValues, "100,5"), TIP}},
    {1, IDC_EB_MARGIN, "9", {}},
    {1, IDC_EB_SHOWTIP, nullptr, {M(kEyeSetShowToolTip, "%c"), TIP}},
    {1, IDC_EB_RENDER, nullptr, {}},
    {1, IDC_EB_VALUE, "8", {M(kEyeSetValues, "8,2,3,4")}},
    {1, IDC_EB_TIPTEXT, "x\\ny", {M(kEyeSetToolTipText, "x\ny")}},
    // Fuel Tank.
    {2, IDC_TL_MAX, "200", {P(kTankMaxValue, "200")}},
    {2, IDC_TL_VALUE, "70", {P(kTankValue, "70")}},
    {2, IDC_TL_MIN, "10", {P(kTankMinValue, "10")}},
    {2, IDC_TL_SHOWFREE, nullptr, {P(kTankShowFree, "%c")}},
    {2, IDC_TL_SHOWTIP, nullptr, {M(kTankSetShowToolTip, "%c")}},
    {2, IDC_TL_RENDER, nullptr, {}},
    {2, IDC_TL_RENDER, nullptr, {TIP}},
    {2, IDC_TL_VALUE, "abc", {}, 1},
    {2, IDC_TL_VALUE, "", {}, 1},
    {2, IDC_TL_VALUE, "71", {P(kTankValue, "71")}},
    // Funnel.
    {3, IDC_FN_QVALUE, "5", {M(kFunnelUpdateQueue, "5,0,0,0,1"), TIP}},
    {3, IDC_FN_QPEAK, "6", {M(kFunnelUpdateQueue, "5,0,0,6,1"), TIP}},
    {3, IDC_FN_QMEAN, "7", {M(kFunnelUpdateQueue, "5,7,0,6,1"), TIP}},
    {3, IDC_FN_QSIGMA, "8", {M(kFunnelUpdateQueue, "5,7,8,6,1"), TIP}},
    {3, IDC_FN_WVALUE, "1", {M(kFunnelUpdateWait, "1,0,0,0,0,1"), TIP}},
    {3, IDC_FN_WPEAK, "2", {M(kFunnelUpdateWait, "1,0,0,2,0,1"), TIP}},
    {3, IDC_FN_WMEAN, "3", {M(kFunnelUpdateWait, "1,3,0,2,0,1"), TIP}},
    {3, IDC_FN_WSIGMA, "4", {M(kFunnelUpdateWait, "1,3,4,2,0,1"), TIP}},
    {3, IDC_FN_QMAX, "3", {M(kFunnelConfigure, "0,3,0,0"), TIP}},
    {3, IDC_FN_QMIN, "2", {M(kFunnelConfigure, "2,3,0,0"), TIP}},
    {3, IDC_FN_WMAX, "4", {M(kFunnelConfigure, "2,3,0,4"), TIP}},
    {3, IDC_FN_WMIN, "1", {M(kFunnelConfigure, "2,3,1,4"), TIP}},
    {3, IDC_FN_SEVERITY, "5", {P(kFunnelSeverity, "5")}},
    {3, IDC_FN_SEVERITY, "7", {}, 1},
    {3, IDC_FN_SEVERITY, "6", {P(kFunnelSeverity, "6")}},
    {3, IDC_FN_WVALUE, "9", {M(kFunnelUpdateWait, "9,3,4,2,6,1"), TIP}},
    {3, IDC_FN_SHOWTIP, nullptr, {M(kFunnelSetShowToolTip, "%c"), TIP}},
    // Line Graph: only the tip box does something.
    {4, IDC_LG_TIPTEXT, "a\\nb", {M(kTrendlineSetToolTipText, "a\nb")}},
    {4, IDC_LG_SHOWTIP, nullptr, {}},
    {4, IDC_LG_RENDER, nullptr, {}},
    // Pipeline.
    {5, IDC_PL_TX, "5", {P(kPipeSendValue, "5"), TIP}},
    {5, IDC_PL_RX, "6", {P(kPipeReceiveValue, "6"), TIP}},
    {5, IDC_PL_MIN, "1", {M(kPipeConfigure, "1,0,,"), TIP}},
    {5, IDC_PL_MAX, "9", {M(kPipeConfigure, "1,9,,"), TIP}},
    {5, IDC_PL_DESCRIPTION, "Pipe", {M(kPipeConfigure, "1,9,Pipe,")}},
    {5, IDC_PL_UNITS, "KB", {M(kPipeUpdate, "5,6,KB")}},
    {5, IDC_PL_SHOWSCALE, nullptr, {P(kPipeShowScale, "%c")}},
    {5, IDC_PL_RIGHTFILL, nullptr, {P(kPipeFillFromRight, "%c")}},
    {5, IDC_PL_SHOWCAPTION, nullptr, {P(kPipeShowCaption, "%c")}},
    {5, IDC_PL_HATCH, nullptr, {P(kPipeShowHatchMarks, "%c")}},
    {5, IDC_PL_SHOWVALUE, nullptr, {P(kPipeShowValue, "%c")}},
    {5, IDC_PL_DUPLEX, nullptr, {P(kPipeFullDuplex, "%c")}},
    {5, IDC_PL_LOG10, nullptr, {P(kPipeFillMode, "1")}},
    {5, IDC_PL_LOG2, nullptr, {P(kPipeFillMode, "2")}},
    {5, IDC_PL_LINEAR, nullptr, {P(kPipeFillMode, "0")}},
    {5, IDC_PL_SHOWTIP, nullptr, {M(kPipeSetShowToolTip, "%c")}},
    // Ramp: the mode is 1 + 2 + 4 of the three boxes.
    {6, IDC_RP_CURRENT, "5", {P(kRampValue, "5"), TIP}},
    {6, IDC_RP_PEAK, "9", {P(kRampPeakValue, "9"), TIP}},
    {6, IDC_RP_MEAN, "4", {P(kRampMeanValue, "4"), TIP}},
    {6, IDC_RP_SIGMA, "1", {P(kRampSigma, "1"), TIP}},
    {6, IDC_RP_MIN, "1", {P(kRampMinValue, "1"), TIP}},
    {6, IDC_RP_MAX, "10", {P(kRampMaxValue, "10"), TIP}},
    {6, IDC_RP_MINMULT, "2", {P(kRampMinMultiplier, "2"), TIP}},
    {6, IDC_RP_MAXMULT, "3", {P(kRampMaxMultiplier, "3"), TIP}},
    {6, IDC_RP_HARD, nullptr, {M(kRampConfigure, "1,10,%m"), TIP}},
    {6, IDC_RP_USEMINMULT, nullptr, {M(kRampConfigure, "1,10,%m"), TIP}},
    {6, IDC_RP_USEMAXMULT, nullptr, {M(kRampConfigure, "1,10,%m"), TIP}},
    {6, IDC_RP_SHOWTIP, nullptr, {M(kRampSetShowToolTip, "%c")}},
    // Skew.
    {9, IDC_SK_CURRENT, "5", {M(kSkewUpdate, "5,0")}},
    {9, IDC_SK_MEAN, "6", {M(kSkewUpdate, "5,6")}},
    {9, IDC_SK_HANDLED, nullptr, {}, 1},
    {9, IDC_SK_UNHANDLED, nullptr, {}},
    {9, IDC_SK_SHOWTIP, nullptr, {M(kSkewSetShowToolTip, "%c")}},
    {9, IDC_SK_RENDER, nullptr, {}},
    {9, IDC_SK_RENDER, nullptr, {TIP}},
    // Time To Failure: failures 1 and 3 take flag 1 when edited.
    {10, IDC_TTF_FAILURE1, "10", {M(kXySetFailureTime, "0,10,1"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_FAILURE2, "20", {M(kXySetFailureTime, "1,20,0"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_FAILURE3, "30", {M(kXySetFailureTime, "2,30,1"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_FAILURE4, "40", {M(kXySetFailureTime, "3,40,0"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_REDALERT, "50", {P(kXyRedAlertTime, "50"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_MINTIME, "5", {P(kXyMinTime, "5"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_MAXTIME, "100", {P(kXyMaxTime, "100"), M(kXyInvalidate), TIP}},
    {10, IDC_TTF_HATCH, nullptr, {P(kXyShowHatchMarks, "%c")}},
    {10, IDC_TTF_SHOWTIP, nullptr, {TIP, M(kXySetShowToolTip, "%c")}},
};

const RegularPage &pageOf(int tab) {
  for (const RegularPage &p : kPages)
    if (p.tab == tab) return p;
  throw std::logic_error("no such page");
}

std::string replaceAll(std::string s, const std::string &from, const std::string &to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

TEST_F(GaugeDemo, RegularPagesCallTheirControlsRowByRow) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    CallLog log;
    int shown = -1;
    for (size_t i = 0; i < kRows.size(); ++i) {
      const Row &row = kRows[i];
      const RegularPage &pg = pageOf(row.tab);
      if (row.tab != shown) {
        showPage(s, row.tab);
        shown = row.tab;
        CWnd *page = s.GetActivePage();
        for (int box : pg.numberBoxes) type(*page, box, "0");
        boxes.clear();
        log.take();
      }
      auto *page = static_cast<COcxPropertyPage *>(s.GetActivePage());
      ASSERT_EQ(s.GetActiveIndex(), row.tab);
      if (row.typed) type(*page, row.box, row.typed);
      else click(*page, row.box);
      std::string state = page->IsDlgButtonChecked(row.box) ? "1" : "0";
      int mode = (page->IsDlgButtonChecked(IDC_RP_HARD) ? 1 : 0) + (page->IsDlgButtonChecked(IDC_RP_USEMINMULT) ? 2 : 0) +
                 (page->IsDlgButtonChecked(IDC_RP_USEMAXMULT) ? 4 : 0);
      std::vector<std::string> want;
      for (const std::string &c : row.calls) {
        if (c == TIP)
          want.push_back(callOf(pg.control, pg.tipDispid,
                                std::string(COcxPropertyPage::UnescapeToolTipText(page->GetDefaultToolTipText()))));
        else
          want.push_back(std::to_string(pg.control) + "." +
                         replaceAll(replaceAll(c, "%c", state), "%m", std::to_string(mode)));
      }
      EXPECT_EQ(log.take(), want) << "row " << i << " (page " << row.tab << ", box " << row.box << ")";
      EXPECT_EQ(boxes.size(), row.messages) << "row " << i;
      boxes.clear();
    }
  });
}

TEST_F(GaugeDemo, TheTPagesStartWithTheirDefaultTipAndTimeToFailureWithItsFlags) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    CallLog log;
    // Pages first shown here: Funnel, Pipeline, Ramp, Skew, Time To Failure.
    for (int tab : {3, 5, 6, 9, 10}) {
      showPage(s, tab);
      const RegularPage &pg = pageOf(tab);
      auto *page = static_cast<COcxPropertyPage *>(s.GetActivePage());
      std::vector<std::string> calls = log.take();
      std::string tip = callOf(pg.control, pg.tipDispid,
                               std::string(COcxPropertyPage::UnescapeToolTipText(page->GetDefaultToolTipText())));
      auto at = std::find(calls.begin(), calls.end(), tip);
      ASSERT_NE(at, calls.end()) << tab;
      ASSERT_NE(at, calls.begin()) << tab;
      EXPECT_NE((at - 1)->find("(1)"), std::string::npos) << *(at - 1);  // SetShowToolTip(1) just before
      if (tab == 10) {
        std::vector<std::string> rest(at + 1, calls.end());
        EXPECT_EQ(rest, (std::vector<std::string>{putOf(IDC_XYCHART, kXyFailureCount, "4"),
                                                  callOf(IDC_XYCHART, kXySetFailureTime, "0,0,0"),
                                                  callOf(IDC_XYCHART, kXySetFailureTime, "1,0,1"),
                                                  callOf(IDC_XYCHART, kXySetFailureTime, "2,0,0"),
                                                  callOf(IDC_XYCHART, kXySetFailureTime, "3,0,1"),
                                                  callOf(IDC_XYCHART, kXyInvalidate)}));
      }
      CString box;
      page->GetDlgItemText(tab == 3   ? IDC_FN_TIPTEXT
                           : tab == 5 ? IDC_PL_TIPTEXT
                           : tab == 6 ? IDC_RP_TIPTEXT
                           : tab == 9 ? IDC_SK_TIPTEXT
                                      : IDC_TTF_TIPTEXT,
                           box);
      EXPECT_EQ(box, page->GetDefaultToolTipText()) << tab;  // the box holds the escaped line
      EXPECT_NE(box.Find("\\n"), -1);
    }
  });
}

// The timer on every regular page: which flags give which calls.
TEST_F(GaugeDemo, TheTimerFeedsTheActivePageAsTheFlagsSay) {
  struct Tick {
    int tab;
    std::vector<int> valueCalls;  // dispids of the value calls with "Dynamic Values", in order (first of each run)
  };
  const Tick ticks[] = {
      {0, {kStripThreadCount, kStripInvalidate}},
      {1, {kEyeSetValues}},
      {2, {kTankUpdate}},
      {3, {kFunnelUpdateQueue, kFunnelUpdateWait}},
      {4, {kTrendlineConfigure}},
      {5, {kPipeUpdate}},
      {6, {kRampUpdate}},
      {10, {kXyFailureCount, kXyInvalidate}},
  };
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    CallLog log;
    for (const Tick &t : ticks) {
      showPage(s, t.tab);
      const RegularPage &pg = pageOf(t.tab);
      CWnd *page = s.GetActivePage();
      // Only "Dynamic Tool Tips": one SetToolTipText with the dated title, no value call.
      if (page->IsDlgButtonChecked(IDC_DYNAMIC_VALUES)) click(*page, IDC_DYNAMIC_VALUES);
      if (!page->IsDlgButtonChecked(IDC_DYNAMIC_TOOLTIPS)) click(*page, IDC_DYNAMIC_TOOLTIPS);
      scriptRand({}, 16383);
      log.take();
      s.SendMessage(WM_TIMER, 1);
      std::vector<std::string> calls = log.take();
      ASSERT_EQ(calls.size(), 1u) << t.tab << " " << (calls.empty() ? "" : calls[0]);
      std::string title = std::string(COcxPropertyPage::TimeTitle());
      EXPECT_EQ(calls[0].rfind(std::to_string(pg.control) + "." + std::to_string(pg.tipDispid) + "(" + title + "\n", 0), 0u)
          << calls[0];
      // Only "Dynamic Values": the value calls alone.
      click(*page, IDC_DYNAMIC_TOOLTIPS);
      click(*page, IDC_DYNAMIC_VALUES);
      log.take();
      s.SendMessage(WM_TIMER, 1);
      calls = log.take();
      ASSERT_FALSE(calls.empty()) << t.tab;
      EXPECT_EQ(calls.front().rfind(std::to_string(pg.control) + "." + std::to_string(t.valueCalls.front()), 0), 0u)
          << t.tab << " " << calls.front();
      for (const std::string &c : calls)
        EXPECT_EQ(c.find("." + std::to_string(pg.tipDispid) + "("), std::string::npos) << t.tab << " " << c;
      // Neither: nothing.
      click(*page, IDC_DYNAMIC_VALUES);
      log.take();
      s.SendMessage(WM_TIMER, 1);
      EXPECT_TRUE(log.take().empty()) << t.tab;
    }
    // The Skew page gets nothing, whatever the flags.
    showPage(s, 9);
    click(*s.GetActivePage(), IDC_DYNAMIC_VALUES);
    click(*s.GetActivePage(), IDC_DYNAMIC_TOOLTIPS);
    log.take();
    s.SendMessage(WM_TIMER, 1);
    EXPECT_TRUE(log.take().empty());
    // A hidden page gets nothing: only the active one is fed.
    showPage(s, 2);
    log.take();
    s.SendMessage(WM_TIMER, 1);
    for (const std::string &c : log.take()) EXPECT_EQ(c.rfind(std::to_string(IDC_TANKLEVEL) + ".", 0), 0u) << c;
  });
}

}  // namespace
