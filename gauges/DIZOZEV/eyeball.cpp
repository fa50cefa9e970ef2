// DIZOZEV: a ratio on a horizontal ellipse from MinValue to MaxValue, with the
// value line, the trend dot, the mean cross and the clear sigma circle.
#include <afxctl.h>

#include <algorithm>
#include <cmath>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugemodule.h"

namespace {
const char kSource[] = "EBCtl";
enum { IDC_MAXVALUE = 201, IDC_MINVALUE, IDC_VALUE, IDC_MEAN, IDC_SIGMA, IDC_QSUM, IDC_MARGIN };

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  kuser::DialogTemplate d{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 134, {}};
  const char *labels[] = {"MaxValue", "MinValue", "Value", "Mean", "Sigma", "QSum", "Margin"};
  for (int i = 0; i < 7; ++i) {
    const short y = short(6 + 18 * i);
    d.items.push_back({-1, "STATIC", labels[i], 0, 6, y, 50, 10});
    d.items.push_back({IDC_MAXVALUE + i, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, y, 80, 12});
  }
  t.dialogs.push_back(d);
  return t;
}());

// 0 (good) to 6 (bad): how far v lies from the mean m, in bands that widen with sigma.
int severityOf(double v, double m, double sigma, bool highIsGood) {
  const double s = std::max(sigma, 1.0);
  const double b = s * std::exp(4.0 / (s + 1.0) - 0.2), h = b / 2;
  const double steps[] = {h, -h, -b, -2 * b, -3 * b, -4 * b};
  for (int i = 0; i < 6; ++i) {
    if (highIsGood ? v > m + steps[i] : v < m - steps[i]) return i;
  }
  return 6;
}

bool moved(double before, double after) { return std::fabs(after - before) > 0.0005; }
}  // namespace

class CEyeBallCtrl : public CKOleControl {
 public:
  CEyeBallCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(120, 40);
    ++m_nEyeBalls;
    SetShowAlternateCursor(TRUE);
  }
  ~CEyeBallCtrl() override {
    if (--m_nEyeBalls == 0 && m_bmpEyeBall.bmp()) LoadBitmap24(&m_bmpEyeBall, "");
  }

  double m_dMinValue = 0.0;
  double m_dMaxValue = 100.0;
  double m_dValue = 50.0;
  double m_dMean = 50.0;
  double m_dSigma = 10.0;
  double m_dQSum = 0.0;
  CString m_strMargin;

  static CBitmap24 m_bmpEyeBall;
  static int m_nEyeBalls;

  void OnChanged() { InvalidateControl(); }
  void SetMaxMinValues(double dMax, double dMin) {
    m_dMaxValue = dMax;
    m_dMinValue = dMin;
    InvalidateControl();
  }
  void SetValues(double dValue, double dMean, double dSigma, double dTrend) {
    bool taken = false;
    auto take = [&](double &member, double v) {
      if (moved(member, v)) member = v, taken = true;
    };
    take(m_dValue, dValue);
    take(m_dMean, dMean);
    take(m_dSigma, dSigma);
    take(m_dQSum, dTrend);
    if (taken) InvalidateControl();
  }
  void SetToolTipTitle(LPCTSTR lpszTitle) {
    SetTooltipTitle(lpszTitle);
    RebuildToolTipText();
  }
  void SetShowTip(BOOL bShow) { SetShowToolTip(bShow); }
  void SetShowAltCursor(BOOL bShow) { SetShowAlternateCursor(bShow); }

  void RebuildToolTipText() override {
    const CString &title = GetTooltipTitle();
    int bar = title.Find('|');
    CString head = bar < 0 ? CString() : title.Left(bar);
    CString tail = bar < 0 ? title : title.Mid(bar + 1);
    CString text;
    text.Format("%s\n%s\t%s%%\nAverage\t%s%%\nNormal Range\t%s%% to %s%%\nQsum\t%s%%\n", static_cast<LPCSTR>(head),
                static_cast<LPCSTR>(tail), static_cast<LPCSTR>(getValue(m_dValue, -1e20, 1e20)),
                static_cast<LPCSTR>(getValue(m_dMean, -1e20, 1e20)),
                static_cast<LPCSTR>(getMinValue(m_dMean - m_dSigma, m_dMinValue)),
                static_cast<LPCSTR>(getMaxValue(m_dMean + m_dSigma, m_dMaxValue)),
                static_cast<LPCSTR>(getValue(m_dQSum, -1e20, 1e20)));
    SetToolTipText(text);
  }
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }

  BOOL CanDoFatNHappy() override {
    if (CKOleControl::CanDoFatNHappy()) {
      if (!m_bmpEyeBall.bmp()) LoadBitmap24(&m_bmpEyeBall, "eb_bkg.bmp");
      return m_bmpEyeBall.bmp() != nullptr;
    }
    if (m_bmpEyeBall.bmp()) LoadBitmap24(&m_bmpEyeBall, "");
    return FALSE;
  }

  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    CKOleControl::DoPropExchange(px);
  }
  void OnResetState() override { CKOleControl::OnResetState(); }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CEyeBallCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

CBitmap24 CEyeBallCtrl::m_bmpEyeBall;
int CEyeBallCtrl::m_nEyeBalls = 0;

void CEyeBallCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  ResetHitTestRgn(m_rgnHitTest);
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  const double lo = std::min(m_dMinValue, m_dMaxValue), hi = std::max(m_dMinValue, m_dMaxValue);
  const double v = std::clamp(m_dValue, lo, hi), m = std::clamp(m_dMean, lo, hi);

  CString minLabel, maxLabel;
  minLabel.Format("%1.0lf", m_dMinValue);
  maxLabel.Format("%1.0lf", m_dMaxValue);
  int w = std::max({int(dc->GetTextExtent(m_strMargin).cx), int(dc->GetTextExtent(minLabel).cx),
                    int(dc->GetTextExtent(maxLabel).cx)});
  COLORREF oldText = dc->SetTextColor(CKColors::GetBtnTextColor(dc));
  CRect left(L, T, L + w, B), right(R - w, T, R, B);
  dc->DrawText(minLabel, &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc->DrawText(maxLabel, &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc->SetTextColor(oldText);
  w += 2;

  const double span = m_dMaxValue - m_dMinValue;
  if (span == 0) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Cannot draw statistical elements because MaxValue == MinValue.\n");
    return;
  }
  CRect E(L + w, T, R - w, B);
  if (E.Width() > 0 && E.Width() % 2) --E.right;
  if (E.Height() % 2) --E.bottom;
  if (E.Width() <= 0) {  // a one-pixel ellipse is left without width by the even step
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Cannot Draw statistical elements because rcEllipse is too small.\n");
    return;
  }
  const int cy = E.top + (E.bottom - E.top) / 2, x0 = E.left + 2, W = E.right - E.left - 5;
  const int xV = x0 + int(std::trunc((v - m_dMinValue) / span * W + 0.5));
  const int xM = x0 + int(std::trunc((m - m_dMinValue) / span * W + 0.5));
  const int r = int(std::trunc(m_dSigma * W / std::fabs(span) + 0.5));
  const int k = int(std::trunc(m_dQSum * W / span));
  const int yT = cy - k;
  CRect box(xV - 2, yT - 2, xV + 3, yT + 3);

  const bool highIsGood = m_dMaxValue > m_dMinValue;
  const int valueSeverity = severityOf(m_dValue, m_dMean, m_dSigma, highIsGood);
  const int trendSeverity = severityOf(m_dMean + m_dQSum, m_dMean, m_dSigma, highIsGood);

  CRgn ellipse;
  ellipse.CreateEllipticRgn(E.left, E.top, E.right + 1, E.bottom + 1);
  InitHitTestRgn(m_rgnHitTest, ellipse);

  CRgn fill;
  fill.CreateRectRgn(0, 0, 0, 0);
  fill.CopyRgn(&ellipse);
  if (r > 0) {
    CRgn circle;
    circle.CreateEllipticRgn(xM - r, cy - r, xM + 1 + r, cy + 1 + r);
    fill.CombineRgn(&fill, &circle, RGN_DIFF);
  }
  dc->SelectClipRgn(&fill);
  if (!CanDoFatNHappy()) {
    dc->FillSolidRect(&E, CKColors::GetSplitterWindowBorderColor(dc));
  } else {
    CDC src;
    if (src.CreateCompatibleDC(dc)) {
      BITMAP bm{};
      m_bmpEyeBall.GetBitmap(&bm);
      CBitmap *old = src.SelectObject(&m_bmpEyeBall);
      int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
      dc->StretchBlt(L, T, R - L, B - T, &src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
      dc->SetStretchBltMode(oldMode);
      src.SelectObject(old);
    }
  }

  dc->SelectClipRgn(&ellipse);
  const int a = (E.right + E.left) / 2 - E.left, dx = xV - (E.right + E.left) / 2;
  const double q = double(dx) / a;  // a >= 1: E is at least two pixels wide
  const int e = int(std::trunc(std::sqrt(std::max(0.0, 1 - q * q)) * (cy - E.top)));
  if (cy + e < box.bottom) box.OffsetRect(0, -(box.bottom - e - cy));
  if (box.top < cy - e) box.OffsetRect(0, cy - e - box.top);

  CPoint from(E.left, cy), to(E.right, cy);
  DrawLine(dc, from, to, CKColors::GetWindowColor(dc), PS_SOLID, 1);
  CPoint top(xV, E.top), bottom(xV, E.bottom);
  DrawLine(dc, top, bottom, CKColors::GetSeverityColor(pdc, valueSeverity), PS_SOLID, 1);
  {
    COLORREF trend = CKColors::GetSeverityColor(pdc, trendSeverity);
    CPen pen(PS_SOLID, 1, trend);
    CBrush brush(trend);
    CPen *oldPen = dc->SelectObject(&pen);
    CBrush *oldBrush = dc->SelectObject(&brush);
    dc->Ellipse(&box);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  CPoint c1(xM - 2, cy - 2), c2(xM + 3, cy + 3), c3(xM + 2, cy - 2), c4(xM - 3, cy + 3);
  DrawLine(dc, c1, c2, m_ColorRefMean, PS_SOLID, 1);
  DrawLine(dc, c3, c4, m_ColorRefMean, PS_SOLID, 1);
  dc->SelectClipRgn(nullptr);

  CPen outline(PS_SOLID, 1, CKColors::GetSplitterWindowBorderColor(dc));
  CPen *oldPen = dc->SelectObject(&outline);
  CGdiObject *oldBrush = dc->SelectStockObject(NULL_BRUSH);
  dc->Ellipse(&E);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

class CEyeBallPropPage : public COlePropertyPage {
 public:
  CEyeBallPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dMaxValue = 0, m_dMinValue = 0, m_dValue = 0, m_dMean = 0, m_dSigma = 0, m_dQSum = 0;
  CString m_strMargin;
  void DoDataExchange(CDataExchange *dx) override {
    kgauge::exchangeField(dx, IDC_MAXVALUE, m_dMaxValue, "MaxValue");
    kgauge::exchangeField(dx, IDC_MINVALUE, m_dMinValue, "MinValue");
    kgauge::exchangeField(dx, IDC_VALUE, m_dValue, "Value");
    kgauge::exchangeField(dx, IDC_MEAN, m_dMean, "Mean");
    kgauge::exchangeField(dx, IDC_SIGMA, m_dSigma, "Sigma");
    kgauge::exchangeField(dx, IDC_QSUM, m_dQSum, "QSum");
    kgauge::exchangeField(dx, IDC_MARGIN, m_strMargin, "Margin");
    DDV_MaxChars(dx, m_strMargin, 6);
    DDP_PostProcessing(dx);
  }
  // Each edit applies to the control when it loses the focus.
  afx_msg void OnKillFocusEdit() { UpdateData(TRUE); }
  K_DECLARE_GAUGE_PAGE(CEyeBallPropPage)
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEyeBallPropPage, COlePropertyPage)
  ON_EN_KILLFOCUS(IDC_MAXVALUE, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_MINVALUE, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_VALUE, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_MEAN, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_SIGMA, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_QSUM, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_MARGIN, OnKillFocusEdit)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CEyeBallCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "MinValue", m_dMinValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "MaxValue", m_dMaxValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "Value", m_dValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "Mean", m_dMean, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "Sigma", m_dSigma, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "QSum", m_dQSum, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CEyeBallCtrl, "Margin", m_strMargin, OnChanged, VT_BSTR)
  DISP_FUNCTION(CEyeBallCtrl, "SetMaxMinValues", SetMaxMinValues, VT_EMPTY, VTS_R8 VTS_R8)
  DISP_FUNCTION(CEyeBallCtrl, "SetValues", SetValues, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8 VTS_R8)
  DISP_FUNCTION(CEyeBallCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CEyeBallCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CEyeBallCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_DEFVALUE(CEyeBallCtrl, "Value")
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CEyeBallCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CEyeBallCtrl, CEyeBallPropPage, K_GAUGE_BASE_DIZOZEV, "EYEBALLLib", "EyeBall", "Orvane.EyeBallCtrl.1",
               "EyeBall Control", "DIZOZEV.EyeBallPropPage.1", afxRegInsertable, 0x20191)
