// TANKLEVEL: an upright cylindrical tank filled to the value's height.
#include <afxctl.h>

#include <cmath>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugemodule.h"
#include "ktitlegauge.h"

namespace {
const char kSource[] = "TLCtrl";
enum { IDC_MAXIMUM = 201, IDC_PRESENT = 202, IDC_MINIMUM = 203 };

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 62,
                                            {{-1, "STATIC", "Maximum", 0, 6, 6, 50, 10},
                                             {IDC_MAXIMUM, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 6, 80, 12},
                                             {-1, "STATIC", "Present", 0, 6, 24, 50, 10},
                                             {IDC_PRESENT, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 24, 80, 12},
                                             {-1, "STATIC", "Minimum", 0, 6, 42, 50, 10},
                                             {IDC_MINIMUM, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 42, 80, 12}}});
  return t;
}());
}  // namespace

class CTankLevelCtrl : public CKTitledGauge {
 public:
  CTankLevelCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(40, 80);
  }

  double m_dMinValue = 0.0;
  double m_dMaxValue = 100.0;
  double m_dValue = 0.0;
  BOOL m_bShowFree = TRUE;
  BOOL m_bShowText = FALSE;

  static CBitmap24 m_bmpBackground24;
  static CBitmap24 m_bmpForeground24;

  void OnChanged() { InvalidateControl(); }
  void Update(double dMinValue, double dValue, double dMaxValue) {
    m_dMinValue = dMinValue, m_dValue = dValue, m_dMaxValue = dMaxValue;
    InvalidateControl();
  }

  BOOL CanDoFatNHappy() override {
    if (!CKOleControl::CanDoFatNHappy()) {
      if (m_bmpBackground24.bmp()) LoadBitmap24(&m_bmpBackground24, "");
      if (m_bmpForeground24.bmp()) LoadBitmap24(&m_bmpForeground24, "");
      return FALSE;
    }
    if (!m_bmpBackground24.bmp() && !LoadBitmap24(&m_bmpBackground24, "fuel_bkg.bmp")) return FALSE;
    if (!m_bmpForeground24.bmp()) LoadBitmap24(&m_bmpForeground24, "fuel_frg.bmp");
    return m_bmpBackground24.bmp() && m_bmpForeground24.bmp();
  }


  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CTankLevelCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 private:
  void stretch(CDC *dc, CBitmap24 &bmp, const CRect &bounds) {
    CDC src;
    if (!src.CreateCompatibleDC(dc)) return;
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    CBitmap *old = src.SelectObject(&bmp);
    dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchBlt(bounds.left, bounds.top, bounds.Width(), bounds.Height(), &src, 0, 0, bm.bmWidth, bm.bmHeight,
                   SRCCOPY);
    src.SelectObject(old);
  }
};

CBitmap24 CTankLevelCtrl::m_bmpBackground24;
CBitmap24 CTankLevelCtrl::m_bmpForeground24;

void CTankLevelCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  if (std::fabs(m_dMaxValue - m_dMinValue) < 0.001) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Cannot draw value in TankLevelCtrl, MaxValue == MinValue.\n");
    return;
  }
  ResetHitTestRgn(m_rgnHitTest);
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, FALSE);
  CDC *dc = draw.dc();
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  const int e = (R - L) / 6;
  const CRect top(L, T, R, T + e), bottom(L, B - e, R, B);
  const int topMid = (T + T + e) / 2, botMid = (B - e + B) / 2, D = topMid - botMid;
  if (D >= 0) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Cannot draw value in TankLevelCtrl, no pixel height.\n");
    return;
  }
  double lo = std::min(m_dMinValue, m_dMaxValue), hi = std::max(m_dMinValue, m_dMaxValue);
  double v = std::min(std::max(m_dValue, lo), hi);
  const int P = int(std::trunc((v - m_dMinValue) * D / (m_dMaxValue - m_dMinValue)));
  const CRect level(L, B - e + P, R, B + P);
  const int levelMid = botMid + P;

  CRgn tank, free, liquid;
  tank.CreateEllipticRgnIndirect(&top);
  {
    CRgn body, bot;
    body.CreateRectRgn(L, topMid, R, botMid);
    bot.CreateEllipticRgnIndirect(&bottom);
    tank.CombineRgn(&tank, &body, RGN_OR);
    tank.CombineRgn(&tank, &bot, RGN_OR);
  }
  InitHitTestRgn(m_rgnHitTest, tank);
  free.CreateRectRgn(0, 0, 0, 0);
  free.CopyRgn(&tank);
  if (P < 0) {
    CRgn rect, lev;
    liquid.CreateEllipticRgnIndirect(&bottom);
    rect.CreateRectRgn(L, levelMid, R, botMid);
    lev.CreateEllipticRgnIndirect(&level);
    liquid.CombineRgn(&liquid, &rect, RGN_OR);
    liquid.CombineRgn(&liquid, &lev, RGN_OR);
    free.CombineRgn(&free, &liquid, RGN_DIFF);
  }
  auto present = [](CRgn &r) {
    CRect box;
    return r.m_hObject && r.GetRgnBox(&box) != NULLREGION && !box.IsRectEmpty();
  };
  CGdiObject *oldBrush = dc->SelectStockObject(NULL_BRUSH);
  CPen border(PS_SOLID, 1, CKColors::GetSplitterWindowBorderColor(dc));
  if (CanDoFatNHappy()) {
    if (present(liquid)) {
      dc->SelectClipRgn(&liquid);
      stretch(dc, m_bmpForeground24, rcBounds);
      dc->SelectClipRgn(nullptr);
      CPen *old = dc->SelectObject(&border);
      dc->Ellipse(&level);
      dc->SelectObject(old);
    }
    if (present(free)) {
      dc->SelectClipRgn(&free);
      stretch(dc, m_bmpBackground24, rcBounds);
      dc->SelectClipRgn(nullptr);
    }
    CPen *old = dc->SelectObject(&border);
    dc->Ellipse(&top);
    dc->SelectObject(old);
  } else {
    if (present(free)) {
      CBrush b(CKColors::GetSplitterWindowBorderColor(dc));
      dc->FillRgn(&free, &b);
    }
    if (present(liquid)) {
      CBrush b(CKColors::GetWindowColor(dc));
      dc->FillRgn(&liquid, &b);
      CPen *old = dc->SelectObject(&border);
      dc->Ellipse(&level);
      dc->SelectObject(old);
    }
    CPen frame(PS_SOLID, 1, CKColors::GetWindowFrameColor(dc));
    CPen *old = dc->SelectObject(&frame);
    dc->MoveTo(L, topMid);
    dc->LineTo(L, botMid);
    dc->MoveTo(R - 1, topMid);
    dc->LineTo(R - 1, botMid);
    dc->Ellipse(&top);
    dc->Arc(L, B - e, R, B, L, botMid, R - 1, botMid);
    dc->SelectObject(old);
  }
  dc->SelectObject(oldBrush);
  double share = (m_bShowFree ? m_dMaxValue - v : v - m_dMinValue) * 100 / (m_dMaxValue - m_dMinValue);
  if (m_bShowText) {
    CString text;
    text.Format("%2.0lf%%", share);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect upper(L, T, R, T + (B - T) / 2), lower(L, B - (B - T) / 2, R, B);
    dc->DrawText(text, &upper, DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
    dc->DrawText(m_bShowFree ? "Free" : "Used", 4, &lower, DT_CENTER | DT_SINGLELINE | DT_TOP);
    dc->SetBkMode(oldMode);
  }
}

class CTankLevelPropPage : public COlePropertyPage {
 public:
  CTankLevelPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dMaxValue = 0, m_dValue = 0, m_dMinValue = 0;
  void DoDataExchange(CDataExchange *dx) override {
    kgauge::exchangeField(dx, IDC_MAXIMUM, m_dMaxValue, "MaxValue");
    kgauge::exchangeField(dx, IDC_PRESENT, m_dValue, "Value");
    kgauge::exchangeField(dx, IDC_MINIMUM, m_dMinValue, "MinValue");
    DDP_PostProcessing(dx);
  }
  // Each edit applies to the control when it loses the focus.
  afx_msg void OnKillFocusEdit() { UpdateData(TRUE); }
  K_DECLARE_GAUGE_PAGE(CTankLevelPropPage)
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTankLevelPropPage, COlePropertyPage)
  ON_EN_KILLFOCUS(IDC_MAXIMUM, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_PRESENT, OnKillFocusEdit)
  ON_EN_KILLFOCUS(IDC_MINIMUM, OnKillFocusEdit)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CTankLevelCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CTankLevelCtrl, "MinValue", m_dMinValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CTankLevelCtrl, "MaxValue", m_dMaxValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CTankLevelCtrl, "Value", m_dValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CTankLevelCtrl, "ShowFree", m_bShowFree, OnChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CTankLevelCtrl, "ShowText", m_bShowText, OnChanged, VT_BOOL)
  DISP_FUNCTION(CTankLevelCtrl, "Update", Update, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8)
  DISP_FUNCTION(CTankLevelCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CTankLevelCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_DEFVALUE(CTankLevelCtrl, "Value")
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTankLevelCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CTankLevelCtrl, CTankLevelPropPage, K_GAUGE_BASE_TANKLEVEL, "TANKLEVELLib", "TankLevel",
               "Orvane.TankLevelCtrl.1", "TankLevel Control", "TANKLEVEL.TankLevelPropPage.1", afxRegInsertable,
               0x20091)
