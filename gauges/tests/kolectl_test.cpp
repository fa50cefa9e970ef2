// The gauge base without windows: value texts, the click test, the tool-tip
// text parser, the scaling the tip font uses.
#include <gtest/gtest.h>

#include "kolectl.h"
#include "mltooltip.h"

namespace {

class BareGauge : public CKOleControl {
 public:
  HRESULT GetClassID(LPCLSID) override { return E_NOTIMPL; }
  UINT GetUserTypeNameID() override { return 1; }
  DWORD GetMiscStatus() override { return 0; }
  void RebuildToolTipText() override {}
  void FireClickEvent() override {}
  void FireDblClickEvent() override {}
  CRgn &Region() { return m_rgnHitTest; }
};

TEST(GaugeValues, FormatsByMagnitudeAfterClamping) {
  struct Case {
    double value, min, max;
    const char *text;
  } cases[] = {
      {5e21, 0, 1e22, "<high value>"},  {-0.004, -1, 1, "0"},  {0.5, 1, 10, "1.0"},   {123.4, 0, 100, "100"},
      {12.5, 0, 100, "12"},             {9.96, 0, 100, "10.0"}, {1.25, 0, 10, "1.2"}, {0.0123, 0, 1, "0.01"},
      {-0.5, -1, 1, "-0.50"},           {-25.0, -100, 0, "-25"}, {0.0099, 0, 1, "0"},  {5, 10, 1, "10"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(getValue(c.value, c.min, c.max), c.text) << c.value << " in " << c.min << ".." << c.max;
  EXPECT_STREQ(getMinValue(1e21, 0), "100000000000000000000");
  EXPECT_STREQ(getMaxValue(-1e21, 0), "-100000000000000000000");
  EXPECT_STREQ(getMaxValue(3.14159, 2), "2.0");
}

TEST(GaugeClick, TableOfPointsAndRegions) {
  ASSERT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  ASSERT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 4);
  BareGauge g;
  struct Case {
    CPoint point, down;
    bool region;
    BOOL click;
  } cases[] = {
      {{-1, -1}, {5, 5}, false, FALSE}, {{5, 5}, {-1, -1}, false, FALSE}, {{-1, -1}, {-1, -1}, false, FALSE},
      {{5, 5}, {5, 5}, false, TRUE},    {{9, 8}, {5, 5}, false, TRUE},     {{8, 9}, {5, 5}, false, FALSE},
      {{1, 2}, {5, 5}, false, TRUE},    {{10, 5}, {5, 5}, false, FALSE},   {{5, 5}, {5, 5}, true, TRUE},
      {{25, 5}, {5, 5}, true, FALSE},   {{5, 5}, {25, 5}, true, FALSE},    {{19, 19}, {18, 18}, true, TRUE},
      {{20, 19}, {19, 19}, true, FALSE},
  };
  for (const Case &c : cases) {
    g.ResetHitTestRgn(g.Region());
    if (c.region) g.InitHitTestRgn(g.Region(), CRect(0, 0, 20, 20));
    EXPECT_EQ(g.IsClick(c.point, c.down), c.click)
        << "(" << c.point.x << "," << c.point.y << ") after (" << c.down.x << "," << c.down.y << ") region "
        << c.region;
  }
}

TEST(GaugeClick, RegionsGrowByOr) {
  BareGauge g;
  EXPECT_EQ(g.Region().m_hObject, nullptr);
  g.InitHitTestRgn(g.Region(), CRect(0, 0, 10, 10));
  CRgn part;
  part.CreateRectRgn(30, 0, 40, 10);
  g.InitHitTestRgn(g.Region(), part);
  EXPECT_TRUE(g.Region().PtInRegion(5, 5));
  EXPECT_TRUE(g.Region().PtInRegion(35, 5));
  EXPECT_FALSE(g.Region().PtInRegion(20, 5));
  g.ResetHitTestRgn(g.Region());
  EXPECT_EQ(g.Region().m_hObject, nullptr);
}

TEST(GaugeControl, StyleTitleAndOneLockForAllInstances) {
  BareGauge a;
  int live = CKOleControl::m_nRefCount;
  {
    BareGauge b;
    EXPECT_EQ(CKOleControl::m_nRefCount, live + 1);
  }
  EXPECT_EQ(CKOleControl::m_nRefCount, live);
  a.SetStyle(0x12);
  EXPECT_EQ(a.GetStyle(), 0x12u);
  a.SetTooltipTitle("Title");
  EXPECT_STREQ(a.GetTooltipTitle(), "Title");
  a.SetToolTipText(nullptr);
  EXPECT_STREQ(a.GetToolTipText(), "");
  a.SetToolTipText("x\ty");
  EXPECT_STREQ(a.GetToolTipText(), "x\ty");
  EXPECT_STREQ(CKOleControl::pszDummyToolTipText, "Dummy Tool Tip Text");
  EXPECT_EQ(CKOleControl::m_ColorRefMean, RGB(0, 0, 0));
}

TEST(MultiLineTip, ParsesLinesAndColumns) {
  struct Line {
    const char *left, *center, *right;
  };
  struct Case {
    const char *text;
    std::vector<Line> lines;
  } cases[] = {
      {"A\tB\tC", {{"A", "B", "C"}}},
      {"A\tC", {{"A", "", "C"}}},
      {"B", {{"", "B", ""}}},
      {"A\tB\tX\tC", {{"A", "X", "C"}}},
      {"one\n\nthree", {{"", "one", ""}, {"", "", ""}, {"", "three", ""}}},
      {"one\n", {{"", "one", ""}}},
      {"\t", {{"", "", ""}}},
      {"", {}},
      {"T\nL\tR\n\tc\t", {{"", "T", ""}, {"L", "", "R"}, {"", "c", ""}}},
  };
  CMultiLineToolTipCtrl tip;
  for (const Case &c : cases) {
    int n = tip.ParseToolTipString(c.text);
    ASSERT_EQ(n, int(c.lines.size())) << c.text;
    for (int i = 0; i < n; ++i) {
      EXPECT_STREQ(tip.GetLeft()[i], c.lines[size_t(i)].left) << c.text << " line " << i;
      EXPECT_STREQ(tip.GetCenter()[i], c.lines[size_t(i)].center) << c.text << " line " << i;
      EXPECT_STREQ(tip.GetRight()[i], c.lines[size_t(i)].right) << c.text << " line " << i;
    }
  }
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "line" + std::to_string(i) + "\n";
  EXPECT_EQ(tip.ParseToolTipString(twenty.c_str()), 16);
  EXPECT_STREQ(tip.GetCenter()[15], "line15");
  tip.UpdateMultiLineTipText("a\nb");
  EXPECT_EQ(tip.GetLineCount(), 2);
  tip.UpdateMultiLineTipText(nullptr);
  EXPECT_EQ(tip.GetLineCount(), 0);
}

TEST(MulDiv, RoundsAndRefuses) {
  EXPECT_EQ(-MulDiv(-10, 96, 72), 13);
  EXPECT_EQ(MulDiv(10, 96, 72), 13);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(5, 2, 4), 3);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x40000000, 8, 1), -1);
  EXPECT_EQ(MulDiv(0x40000000, 8, 16), 0x20000000);
}

}  // namespace
