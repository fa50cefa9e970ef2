// DIZOZEV through its wrapper: registration and values, severities by the value
// line's colour, the trend dot kept inside the ellipse, the sigma circle, the
// tool-tip text, clicks inside the ellipse, the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kcolors.h"
#include "keyeball.h"
#include "kgaugefixture.h"
#include "kolectl.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 9;
const CRect kAt(20, 20, 200, 60);  // 180 x 40: the ellipse spans rows 0..40, centre row 20

class EyeBall : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::EventLogWatch::file();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"DIZOZEV.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

struct Eye {
  GaugeHost host;
  CEyeBall eye;
  int left = -1, right = -1;  // the ellipse's E.left and E.right, found on the centre row
  Eye() {
    EXPECT_TRUE(eye.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kAt, &host, kId));
    eye.ShowWindow(SW_SHOW);
    host.pump(50);
  }
  COLORREF at(int x, int y) { return host.pixel(kAt.left + x, kAt.top + y); }
  COLORREF color(int which) {
    CClientDC dc(&eye);
    switch (which) {
      case 0: return CKColors::GetSplitterWindowBorderColor(&dc) & 0xFFFFFF;
      case 1: return CKColors::GetDialogFaceColor(&dc) & 0xFFFFFF;
      default: return CKColors::GetSeverityColor(&dc, which - 10) & 0xFFFFFF;
    }
  }
  COLORREF severity(int s) { return color(10 + s); }
  // Repaints and finds the outline on the centre row (-1 when none is drawn).
  void repaint() {
    eye.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
    left = right = -1;
    for (int x = 0; x < kAt.Width(); ++x)
      if (at(x, 20) == color(0)) {
        if (left < 0) left = x;
        right = x + 1;
      }
  }
  int W() const { return right - left - 5; }
  int xOf(double v, double min, double max) { return left + 2 + int(std::trunc((v - min) / (max - min) * W() + 0.5)); }
};

TEST_F(EyeBall, RegistrationDispatchMapValuesAndTheChangeRule) {
  kgaugetest::expectRegistration("Orvane.EyeBallCtrl.1", CEyeBall::GetClsid(), "EyeBall Control", true,
                                 "DIZOZEV.EyeBallPropPage.1", K_GAUGE_BASE_DIZOZEV);
  CLSID page{};
  ASSERT_EQ(CLSIDFromProgID("DIZOZEV.EyeBallPropPage.1", &page), S_OK);
  EXPECT_EQ(kgaugetest::classesValue("CLSID\\" + kgaugetest::guidText(page)), "EyeBall Property Page");

  Eye e;
  kgaugetest::expectDispatchMap(
      e.eye, {{"MinValue", 1},         {"MaxValue", 2},       {"Value", 3},          {"Mean", 4},
              {"Sigma", 5},            {"QSum", 6},           {"Margin", 7},         {"SetMaxMinValues", 8},
              {"SetValues", 9},        {"SetToolTipText", 10}, {"SetShowToolTip", 11},
              {"SetShowAlternateCursor", 12}});
  EXPECT_EQ(e.eye.GetMinValue(), 0);
  EXPECT_EQ(e.eye.GetMaxValue(), 100);
  EXPECT_EQ(e.eye.GetValue(), 50);
  EXPECT_EQ(e.eye.GetMean(), 50);
  EXPECT_EQ(e.eye.GetSigma(), 10);
  EXPECT_EQ(e.eye.GetQSum(), 0);
  EXPECT_EQ(e.eye.GetMargin(), "");
  EXPECT_TRUE(kgaugetest::controlObject<CKOleControl>(e.eye)->GetShowAlternateCursor());
  e.eye.SetMaxMinValues(80, 20);
  EXPECT_EQ(e.eye.GetMaxValue(), 80);
  EXPECT_EQ(e.eye.GetMinValue(), 20);

  // Each value is taken only when it moved by more than 0.0005; a change of sign counts.
  e.eye.SetValues(-50, 50.0004, 10.001, -0.0004);
  EXPECT_EQ(e.eye.GetValue(), -50);
  EXPECT_EQ(e.eye.GetMean(), 50);
  EXPECT_EQ(e.eye.GetSigma(), 10.001);
  EXPECT_EQ(e.eye.GetQSum(), 0);
  e.eye.SetValues(61, 40, 3, 2);
  EXPECT_EQ(e.eye.GetValue(), 61);
  EXPECT_EQ(e.eye.GetMean(), 40);
  EXPECT_EQ(e.eye.GetSigma(), 3);
  EXPECT_EQ(e.eye.GetQSum(), 2);
  double byDefault = 0;  // the default property (identifier 0) is Value
  e.eye.GetProperty(DISPID_VALUE, VT_R8, &byDefault);
  EXPECT_EQ(byDefault, 61);
  e.eye.SetProperty(DISPID_VALUE, VT_R8, 12.5);
  EXPECT_EQ(e.eye.GetValue(), 12.5);
}

TEST_F(EyeBall, ValueLineTakesTheSeverityColour) {
  Eye e;
  struct Case {
    double min, max, value, mean, sigma;
    int severity;
  } cases[] = {
      {0, 100, 60, 50, 10, 0}, {0, 100, 50, 50, 10, 1}, {0, 100, 40, 50, 10, 2}, {0, 100, 20, 50, 10, 4},
      {0, 100, 0, 50, 10, 6},
      // Sigma below 1 counts as 1: band 1 x e^1.8 (6.05), half band 3.02.
      {0, 100, 47.5, 50, 0.2, 1}, {0, 100, 46.5, 50, 0.2, 2},
      // Low is good: severities grow above the mean.
      {100, 0, 40, 50, 10, 0}, {100, 0, 60, 50, 10, 2}, {100, 0, 20, 50, 10, 0}, {100, 0, 80, 50, 10, 4},
      // Outside the scale: drawn at the end, severity from the value as set.
      {0, 100, 150, 50, 10, 0},
  };
  EXPECT_NE(e.severity(0), e.severity(4));
  for (const Case &c : cases) {
    e.eye.SetMaxMinValues(c.max, c.min);
    e.eye.SetValues(c.value, c.mean, c.sigma, 0);
    e.eye.SetValue(c.value);
    e.repaint();
    ASSERT_GT(e.left, 0);
    double v = std::clamp(c.value, std::min(c.min, c.max), std::max(c.min, c.max));
    int x = e.xOf(v, c.min, c.max);
    EXPECT_EQ(e.at(x, 16), e.severity(c.severity)) << c.min << ".." << c.max << " value " << c.value;
    EXPECT_NE(e.at(x - 3, 16), e.severity(c.severity)) << "one pixel wide";
  }
  // MinValue 100, MaxValue 0: the value 20 lies 80% of the way from the left.
  e.eye.SetMaxMinValues(0, 100);
  e.eye.SetValues(20, 50, 10, 0);
  e.repaint();
  EXPECT_EQ(e.at(e.left + 2 + int(0.8 * e.W() + 0.5), 16), e.severity(0));
}

TEST_F(EyeBall, TrendDotStaysInsideTheEllipse) {
  Eye e;
  e.eye.SetValue(40);
  e.eye.SetValues(50, 50, 10, 1000);  // trend far above: severity 0, value severity 1
  e.repaint();
  int x = e.xOf(50, 0, 100);
  EXPECT_EQ(e.at(x + 1, 2), e.severity(0)) << "dot at the top edge";
  EXPECT_NE(e.at(x + 1, 20), e.severity(0));
  e.eye.SetValues(50, 50, 10, -1000);  // the trend turns: the dot goes to the other side
  e.repaint();
  EXPECT_EQ(e.at(x + 1, 37), e.severity(6)) << "dot at the bottom edge";
  EXPECT_NE(e.at(x + 1, 2), e.severity(6));
  // A small trend: QSum 3 lifts the dot trunc(3 x W / 100) rows above the centre.
  e.eye.SetValues(50, 50, 10, 3);
  e.repaint();
  int k = int(3.0 * e.W() / 100);
  EXPECT_EQ(e.at(x + 1, 20 - k), e.severity(1));
  EXPECT_NE(e.at(x + 1, 20 - k - 3), e.severity(1));
}

TEST_F(EyeBall, SigmaCircleShowsTheFaceAndWarningsDrawOnlyLabels) {
  setDepth("4");  // plain drawing: the ellipse filled with the border colour
  Eye e;
  e.eye.SetValues(80, 50, 10, 0);
  e.repaint();
  int xM = e.xOf(50, 0, 100), r = int(10.0 * e.W() / 100 + 0.5);
  ASSERT_GT(r, 6);
  EXPECT_EQ(e.at(xM + 4, 24), e.color(1)) << "inside the circle";
  EXPECT_EQ(e.at(xM + r + 3, 24), e.color(0)) << "outside it";
  EXPECT_EQ(e.at(xM + 2, 22), CKOleControl::m_ColorRefMean & 0xFFFFFF) << "the mean cross";
  e.eye.SetSigma(0);
  e.repaint();
  EXPECT_EQ(e.at(xM + 4, 24), e.color(0)) << "no circle for sigma 0";

  e.eye.SetMaxMinValues(50, 50);
  e.repaint();
  EXPECT_EQ(e.left, -1) << "equal ends: no ellipse";
  e.eye.SetMaxMinValues(100, 0);
  e.eye.SetMargin("WWWWWW");
  e.eye.MoveWindow(kAt.left, kAt.top, 60, kAt.Height());
  e.repaint();
  EXPECT_EQ(e.left, -1) << "too narrow: no ellipse";
}

// Narrowing the control: every width without room for an ellipse two pixels wide
// (incl. the one the even-width step leaves 0 wide) warns and draws no ellipse.
TEST_F(EyeBall, NarrowestEllipseIsTwoPixelsWide) {
  setDepth("4");
  Eye e;
  e.eye.SetValues(50, 50, 0, 0);
  int narrowest = -1;
  for (int cx = 80; cx >= 2; --cx) {
    e.eye.MoveWindow(kAt.left, kAt.top, cx, kAt.Height());
    kgaugetest::EventLogWatch log;
    e.repaint();
    bool warned = log.since().find("because rcEllipse is too small") != std::string::npos;
    if (e.left >= 0) {
      EXPECT_FALSE(warned) << cx;
      EXPECT_GE(e.right - e.left, 2) << cx;
      narrowest = cx;
    } else {
      EXPECT_TRUE(warned) << cx;
    }
  }
  // The labels "0" and "100", in the host's font, take w pixels on each side.
  CClientDC screen(&e.eye);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
  if (HFONT font = reinterpret_cast<HFONT>(e.host.SendMessage(WM_GETFONT))) dc.SelectObject(CFont::FromHandle(font));
  const int w = std::max(dc.GetTextExtent("0").cx, dc.GetTextExtent("100").cx) + 2;
  EXPECT_EQ(narrowest, 2 * w + 2);
}

TEST_F(EyeBall, ToolTipText) {
  Eye e;
  CKOleControl *c = kgaugetest::controlObject<CKOleControl>(e.eye);
  ASSERT_NE(c, nullptr);
  e.eye.SetValues(93.25, 90, 4, -1.5);
  e.eye.SetToolTipText("PROD|Buffer cache hit ratio");
  EXPECT_STREQ(c->GetToolTipText(),
               "PROD\nBuffer cache hit ratio\t93%\nAverage\t90%\nNormal Range\t86% to 94%\nQsum\t-1.5%\n");
  e.eye.SetValues(99, 98, 4, 0);  // not rebuilt until the title is set again
  e.eye.SetToolTipText("Hit ratio");
  EXPECT_STREQ(c->GetToolTipText(), "\nHit ratio\t99%\nAverage\t98%\nNormal Range\t94% to 100%\nQsum\t0%\n");
}

TEST_F(EyeBall, ClicksInsideTheEllipseOnlyAndThePageApplies) {
  Eye e;
  e.repaint();
  e.host.click(kAt.left + 90, kAt.top + 20);
  EXPECT_EQ(e.host.count(std::to_string(kId) + ":Click"), 1);
  e.host.click(kAt.left + e.left + 1, kAt.top + 1);  // the ellipse's corner box
  e.host.click(kAt.left + 2, kAt.top + 20);          // the left label
  EXPECT_EQ(e.host.count(std::to_string(kId) + ":Click"), 1);

  CString during;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    kgaugetest::editAndLeave(page, 207, "000");
    kgaugetest::editAndLeave(page, 204, "42");
    during = e.eye.GetMargin();
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(e.eye.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(during, "000");
  EXPECT_EQ(e.eye.GetMean(), 42);
  e.host.grab(std::string(K_OUT_DIR) + "/artefacts/eyeball.png");
}

}  // namespace
