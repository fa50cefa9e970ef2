// DIVA: a ratio as the slope of a line through the centre of a sunken frame,
// solid for the current value and dotted for the mean.
#include <afxctl.h>

#include <cmath>

#include "kcolors.h"
#include "kgaugemodule.h"

namespace {
enum { IDC_CURRENT = 201, IDC_MEAN = 202 };

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 44,
                                            {{-1, "STATIC", "Current", 0, 6, 6, 50, 10},
                                             {IDC_CURRENT, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 6, 80, 12},
                                             {-1, "STATIC", "Mean", 0, 6, 24, 50, 10},
                                             {IDC_MEAN, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 24, 80, 12}}});
  return t;
}());

// The line of slope x through the centre of r, ending on its sides when it is
// flatter than the diagonal (always for slope 0) and on its top and bottom otherwise.
void slopeLine(CDC *dc, const CRect &r, double x, CPen *pen) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  CPen *old = dc->SelectObject(pen);
  if (x == 0 || double(cy) / double(cx) > x) {
    const int d = int(std::trunc(x * (r.right - r.left) * 0.5));
    dc->MoveTo(r.left, cy + d);
    dc->LineTo(r.right - 1, cy - d);
  } else {
    const int d = int(std::trunc((r.bottom - r.top) / x * 0.5));
    dc->MoveTo(cx + d, r.top);
    dc->LineTo(cx - d, r.bottom - 1);
  }
  dc->SelectObject(old);
}
}  // namespace

class CSkewCtrl : public CKOleControl {
 public:
  CSkewCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(50, 50);
  }

  double m_dCurrentValue = 0.0;
  double m_dMeanValue = 0.0;

  void OnChanged() { InvalidateControl(); }
  void Update(double dCurrentValue, double dMeanValue) {
    m_dCurrentValue = dCurrentValue, m_dMeanValue = dMeanValue;
    InvalidateControl();
  }
  void SetToolTipTitle(LPCTSTR lpszTitle) {
    SetTooltipTitle(lpszTitle);
    RebuildToolTipText();
  }
  void SetShowTip(BOOL bShow) { SetShowToolTip(bShow); }

  void RebuildToolTipText() override {
    CString text;
    text.Format("%s", static_cast<LPCSTR>(GetTooltipTitle()));
    SetToolTipText(text);
  }
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }

  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    CKOleControl::DoPropExchange(px);
  }
  void OnResetState() override { CKOleControl::OnResetState(); }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CSkewCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

void CSkewCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  dc->FillSolidRect(&rcBounds, CKColors::GetWindowColor(dc));
  CPen shadow(PS_SOLID, 1, CKColors::GetBtnShadowColor(dc));
  CPen frame(PS_SOLID, 1, CKColors::GetWindowFrameColor(dc));
  CPen highlight(PS_SOLID, 1, CKColors::GetBtnHighlightColor(dc));
  CPen face(PS_SOLID, 1, CKColors::GetBtnFaceColor(dc));
  CPen dotted(PS_DOT, 1, CKColors::GetWindowFrameColor(dc));

  CRect mean = rcBounds, current = rcBounds;
  if (m_dMeanValue > 1) {
    ++mean.left;
    --current.right;
  } else {
    ++mean.top;
    --current.bottom;
  }
  slopeLine(dc, mean, m_dMeanValue, &dotted);
  slopeLine(dc, current, m_dCurrentValue, &frame);

  CPen *old = dc->SelectObject(&shadow);
  dc->MoveTo(L, B);
  dc->LineTo(L, T);
  dc->LineTo(R, T);
  dc->SelectObject(&frame);
  dc->MoveTo(L + 1, B - 1);
  dc->LineTo(L + 1, T + 1);
  dc->LineTo(R - 1, T + 1);
  dc->SelectObject(&highlight);
  dc->MoveTo(R - 1, T + 1);
  dc->LineTo(R - 1, B - 1);
  dc->LineTo(L + 1, B - 1);
  dc->SelectObject(&face);
  dc->MoveTo(R - 2, T + 2);
  dc->LineTo(R - 2, B - 2);
  dc->LineTo(L + 1, B - 2);
  dc->SelectObject(old);
}

class CSkewPropPage : public COlePropertyPage {
 public:
  CSkewPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dCurrentValue = 0, m_dMeanValue = 0;
  void DoDataExchange(CDataExchange *dx) override {
    kgauge::exchangeField(dx, IDC_CURRENT, m_dCurrentValue, "CurrentValue");
    kgauge::exchangeField(dx, IDC_MEAN, m_dMeanValue, "MeanValue");
    DDP_PostProcessing(dx);
  }
  K_DECLARE_GAUGE_PAGE(CSkewPropPage)
};

BEGIN_DISPATCH_MAP(CSkewCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CSkewCtrl, "CurrentValue", m_dCurrentValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CSkewCtrl, "MeanValue", m_dMeanValue, OnChanged, VT_R8)
  DISP_FUNCTION(CSkewCtrl, "Update", Update, VT_EMPTY, VTS_R8 VTS_R8)
  DISP_FUNCTION(CSkewCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CSkewCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CSkewCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CSkewCtrl, CSkewPropPage, K_GAUGE_BASE_DIVA, "SKEWLib", "Skew", "Orvane.SkewCtrl.1", "Skew Control",
               "DIVA.SkewPropPage.1", 0, 0x20191)
