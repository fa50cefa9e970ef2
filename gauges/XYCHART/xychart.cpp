// XYCHART: a rising curve per expected failure over a logarithmic time axis
// in minutes, reaching the chart's top at the failure's time; the axis start
// turns red when a failure is due within the red-alert time.
#include <afxctl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugemodule.h"
#include "ktitlegauge.h"

namespace {
const char kSource[] = "XyCtl";

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 62, {}});
  return t;
}());

const long kTicks[] = {10, 20, 25, 45, 90, 180, 360, 720, 960, 1200};
const struct {
  long minutes;
  const char *text;
} kLabels[] = {{2, "2min"}, {5, "5"}, {15, "15"}, {30, "30"}, {60, "1hr"}, {120, "2"}, {240, "4"}, {480, "8"},
               {1440, "24"}};
}  // namespace

class CXychartCtrl : public CKTitledGauge {
 public:
  CXychartCtrl() {
    KInitGaugeIIDs();
    SetShowAlternateCursor(TRUE);
  }

  struct Failure {
    long time = -1, type = 0;
  };
  std::vector<Failure> m_failures;
  double m_dFailureRate = 0.0;
  long m_lTimeAxis = 0;
  long m_lTimeToFail = 1;
  long m_lMaxTime = 1920;
  long m_lMinTime = 1;
  long m_lRedAlertTime = 30;
  long m_lFailureCount = 0;
  BOOL m_bShowHatchMarks = FALSE;

  void OnChanged() { InvalidateControl(); }
  void OnAxisChanged() {
    SetModifiedFlag();
    InvalidateControl();
  }
  void OnTimeToFailChanged() {
    if (m_lTimeToFail <= 0) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                   "Invalid TimeTo Failure, Must be >= 1!");
      m_lTimeToFail = 1;
    }
    InvalidateControl();
  }
  // The list only grows; a smaller count draws fewer curves.
  void OnFailureCountChanged() {
    GrowToCount(m_failures, m_lFailureCount);
    SetModifiedFlag();
  }
  BOOL SetFailureTime(long lIndex, long lValue, long lType) {
    if (lIndex < 0 || lIndex >= long(m_failures.size())) return FALSE;
    m_failures[size_t(lIndex)] = Failure{lValue, lType};
    return TRUE;
  }
  void Update(long, double) {}
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CXychartCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 private:
  // x of a time (minutes) on the axis from left to right.
  int axisX(double t, int left, int right) const {
    const double lo = std::log10(double(m_lMinTime)), hi = std::log10(double(m_lMaxTime));
    return left + int(std::trunc((std::log10(t) - lo) * (right - left) / (hi - lo)));
  }
  void DrawAxis(CDC *dc, const CRect &strip, int y0);
};

void CXychartCtrl::DrawAxis(CDC *dc, const CRect &strip, int y0) {
  if (m_bShowHatchMarks)
    for (long t : kTicks) {
      const int x = axisX(double(t), strip.left, strip.right);
      dc->MoveTo(x, y0);
      dc->LineTo(x, y0 + 3);
    }
  const COLORREF oldText = dc->SetTextColor(CKColors::GetWindowFrameColor(dc));
  for (auto &label : kLabels) {
    const int x = axisX(double(label.minutes), strip.left, strip.right);
    if (m_bShowHatchMarks) {
      dc->MoveTo(x, y0);
      dc->LineTo(x, y0 + 5);
    }
    const int w = dc->GetTextExtent(label.text, int(strlen(label.text))).cx;
    int left = x - w / 2;
    if (left < strip.left) left = strip.left;
    if (left + w > strip.right) left = strip.right - w;
    CRect box(left, strip.top, left + w, strip.bottom);
    dc->DrawText(label.text, -1, &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc->SetTextColor(oldText);
}

void CXychartCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  ResetHitTestRgn(m_rgnHitTest);
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  const int h = dc->GetTextExtent("T", 1).cy;
  const CRect strip(L, T, R, T + h);
  CRect area(L, T + h, R, B);
  InitHitTestRgn(m_rgnHitTest, area);

  // A time axis needs 1 <= MinTime < MaxTime: log10 of the ends and their difference divide.
  const bool axis = m_lMinTime >= 1 && m_lMinTime < m_lMaxTime;
  if (!axis)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Invalid Time Axis, MinTime must be >= 1 and below MaxTime!");

  const size_t shown = std::min(m_failures.size(), size_t(std::max(0L, m_lFailureCount)));
  long earliest = 2147483647;
  for (size_t i = 0; i < shown; ++i)
    if (m_failures[i].time > 0 && m_failures[i].time < earliest) earliest = m_failures[i].time;

  dc->FillSolidRect(&area, m_lMaxTime < earliest ? CKColors::GetDialogFaceColor(dc) : CKColors::GetWindowColor(dc));
  if (axis && earliest <= m_lRedAlertTime) {
    CRect red(area.left, area.top, std::min<int>(area.right, axisX(double(m_lRedAlertTime), area.left, area.right) + 1),
              area.bottom);
    if (!red.IsRectEmpty()) dc->FillSolidRect(&red, RGB(255, 0, 0));
  }
  dc->Draw3dRect(&area, CKColors::GetBtnShadowColor(dc), CKColors::GetBtnHighlightColor(dc));
  area.DeflateRect(1, 1);
  dc->Draw3dRect(&area, CKColors::GetWindowFrameColor(dc), CKColors::GetBtnFaceColor(dc));

  dc->FillSolidRect(&strip, CKColors::GetDialogFaceColor(dc));
  if (!axis) return;
  DrawAxis(dc, strip, area.top);

  CRgn clip;
  clip.CreateRectRgnIndirect(&area);
  dc->SelectClipRgn(&clip);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0)), green(PS_DOT, 1, RGB(0, 255, 0));
  CPen *oldPen = dc->GetCurrentPen();
  const int H = area.Height();
  for (size_t i = 0; i < shown; ++i) {
    const long v = m_failures[i].time;
    if (v <= 0) continue;
    dc->SelectObject(m_failures[i].type == 0 ? &black : &green);
    dc->MoveTo(area.left, area.bottom);
    for (int j = 0; j < H; ++j) {
      const double t = double(j) * double(v) / double(H);
      // Time 0 has no place on the log axis: it is the left edge.
      const int x = j == 0 ? area.left : axisX(t, area.left, area.right);
      const int y = area.bottom - j - 1;
      dc->LineTo(x, y);
      if (x > area.right || y < area.top) break;
    }
  }
  dc->SelectObject(oldPen);
  dc->SelectClipRgn(nullptr);
}

class CXychartPropPage : public COlePropertyPage {
 public:
  CXychartPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  void DoDataExchange(CDataExchange *dx) override { DDP_PostProcessing(dx); }
  K_DECLARE_GAUGE_PAGE(CXychartPropPage)
};

BEGIN_DISPATCH_MAP(CXychartCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "FailureRate", m_dFailureRate, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "TimeAxis", m_lTimeAxis, OnChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "TimeToFail", m_lTimeToFail, OnTimeToFailChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "MaxTime", m_lMaxTime, OnAxisChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "MinTime", m_lMinTime, OnAxisChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "RedAlertTime", m_lRedAlertTime, OnAxisChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "FailureCount", m_lFailureCount, OnFailureCountChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CXychartCtrl, "ShowHatchMarks", m_bShowHatchMarks, OnChanged, VT_BOOL)
  DISP_FUNCTION(CXychartCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CXychartCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CXychartCtrl, "Update", Update, VT_EMPTY, VTS_I4 VTS_R8)
  DISP_FUNCTION(CXychartCtrl, "Invalidate", Repaint, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CXychartCtrl, "SetFailureTime", SetFailureTime, VT_BOOL, VTS_I4 VTS_I4 VTS_I4)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CXychartCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CXychartCtrl, CXychartPropPage, K_GAUGE_BASE_XYCHART, "XYCHARTLib", "Xychart",
               "Orvane.XychartCtrl.1", "Xychart Control", "XYCHART.XychartPropPage.1", 0, 0x20191)
