// ZARU: a value on a wedge rising from left to right, filled up to the value,
// with the mean line; the scale may follow the mean and deviation.
#include <afxctl.h>

#include <algorithm>
#include <cmath>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugemodule.h"

namespace {
const char kSource[] = "rampCtl";
enum { IDC_MINIMUM = 201, IDC_VALUE = 202, IDC_MEAN = 203, IDC_HARDLIMIT = 204, IDC_MAXIMUM = 206 };
enum { kModeHardLimits = 1, kModeMinMultiplier = 2, kModeMaxMultiplier = 4 };

kuser::Resources g_dialogs(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kgauge::aboutBox("About Ramp", "Ramp Control, Version 1.0"));
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 98,
                                            {{-1, "STATIC", "Minimum", 0, 6, 6, 50, 10},
                                             {IDC_MINIMUM, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 6, 80, 12},
                                             {-1, "STATIC", "Value", 0, 6, 24, 50, 10},
                                             {IDC_VALUE, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 24, 80, 12},
                                             {-1, "STATIC", "Mean Value", 0, 6, 42, 50, 10},
                                             {IDC_MEAN, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 42, 80, 12},
                                             {-1, "STATIC", "Maximum", 0, 6, 60, 50, 10},
                                             {IDC_MAXIMUM, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 60, 80, 12},
                                             {IDC_HARDLIMIT, "BUTTON", "Hard Limit", BS_AUTOCHECKBOX | WS_TABSTOP, 60,
                                              78, 80, 12}}});
  return t;
}());
}  // namespace

class CRampCtrl : public CKOleControl {
 public:
  CRampCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(100, 20);
  }

  double m_dMinValue = 0.0;
  double m_dMaxValue = 1e308;
  double m_dMeanValue = 0.0;
  double m_dValue = 0.0;
  double m_dMinMultiplier = 1.0;
  double m_dMaxMultiplier = 1.0;
  double m_dSigma = 0.0;
  long m_lMode = 0;
  double m_dPeakValue = 0.0;

  static CBitmap24 m_bmpTexture;
  static CBitmap24 m_bmpTextureMask;

  void OnChanged() { InvalidateControl(); }
  void OnMinMultiplierChanged() {
    m_dMinMultiplier = checked(m_dMinMultiplier, "Illegal Min Multiplier value %d, must be >= 0.1\n");
    InvalidateControl();
  }
  void OnMaxMultiplierChanged() {
    m_dMaxMultiplier = checked(m_dMaxMultiplier, "Illegal Max Multiplier value %d, must be >= 0.1\n");
    InvalidateControl();
  }
  void UpdateMax(double dValue, double dMeanValue, double dMaxValue) {
    m_dValue = dValue, m_dMeanValue = dMeanValue, m_dMaxValue = dMaxValue;
    InvalidateControl();
  }
  void SetMultipliers(double dMin, double dMax) {
    m_dMinMultiplier = checked(dMin, "Illegal Min Multiplier value %d, must be >= 0.1\n");
    m_dMaxMultiplier = checked(dMax, "Illegal Max Multiplier value %d, must be >= 0.1\n");
    InvalidateControl();
  }
  void Configure(double dMinValue, double dMaxValue, long lMode) {
    m_dMinValue = dMinValue, m_dMaxValue = dMaxValue, m_lMode = lMode;
    InvalidateControl();
  }
  void Update(double dValue, double dPeak, double dMean, double dSigma) {
    m_dValue = dValue, m_dPeakValue = dPeak, m_dMeanValue = dMean, m_dSigma = dSigma;
    InvalidateControl();
  }
  void SetToolTipTitle(LPCTSTR lpszTitle) {
    SetTooltipTitle(lpszTitle);
    RebuildToolTipText();
  }
  void SetShowTip(BOOL bShow) { SetShowToolTip(bShow); }
  void SetShowAltCursor(BOOL bShow) { SetShowAlternateCursor(bShow); }
  K_DECLARE_GAUGE_ABOUTBOX()

  void RebuildToolTipText() override {
    CString text;
    text.Format("%s\nCurrent\t%s\nPeak\t%s\nAverage\t%s\nNormal Range\t%s to %s",
                static_cast<LPCSTR>(GetTooltipTitle()), static_cast<LPCSTR>(getValue(m_dValue, -1e20, 1e20)),
                static_cast<LPCSTR>(getValue(m_dPeakValue, -1e20, 1e20)),
                static_cast<LPCSTR>(getValue(m_dMeanValue, -1e20, 1e20)),
                static_cast<LPCSTR>(getValue(m_dMeanValue - m_dSigma, 0, 1e20)),
                static_cast<LPCSTR>(getValue(m_dMeanValue + m_dSigma, -1e20, 1e20)));
    SetToolTipText(text);
  }
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }

  BOOL CanDoFatNHappy() override {
    if (CKOleControl::CanDoFatNHappy()) {
      if (!m_bmpTexture.bmp()) LoadBitmap24(&m_bmpTexture, "fnltx.bmp");
      if (!m_bmpTextureMask.bmp()) LoadBitmap24(&m_bmpTextureMask, "fnltxm.bmp");
      return m_bmpTexture.bmp() && m_bmpTextureMask.bmp();
    }
    if (m_bmpTexture.bmp()) LoadBitmap24(&m_bmpTexture, "");
    if (m_bmpTextureMask.bmp()) LoadBitmap24(&m_bmpTextureMask, "");
    return FALSE;
  }

  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    CKOleControl::DoPropExchange(px);
  }
  void OnResetState() override { CKOleControl::OnResetState(); }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CRampCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 private:
  double checked(double multiplier, const char *format) {
    if (multiplier >= 0.1) return multiplier;
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, __LINE__, format, int(multiplier));
    return 0.1;
  }
  void texturedFill(CDC *dc, const CRect &area);
};

CBitmap24 CRampCtrl::m_bmpTexture;
CBitmap24 CRampCtrl::m_bmpTextureMask;

// Where the tiled mask is black the area takes the grey-scale light colour.
void CRampCtrl::texturedFill(CDC *dc, const CRect &area) {
  const int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  BITMAP tile{};
  m_bmpTexture.GetBitmap(&tile);
  if (tile.bmWidth <= 0 || tile.bmHeight <= 0) return;
  CDC maskDC, colorDC, tileDC;
  CBitmap mask, color;
  if (!maskDC.CreateCompatibleDC(dc) || !colorDC.CreateCompatibleDC(dc) || !tileDC.CreateCompatibleDC(dc)) return;
  if (!mask.CreateCompatibleBitmap(dc, w, h) || !color.CreateCompatibleBitmap(dc, w, h)) return;
  CBitmap *oldMask = maskDC.SelectObject(&mask);
  CBitmap *oldColor = colorDC.SelectObject(&color);
  CBitmap *oldTile = tileDC.SelectObject(&m_bmpTextureMask);
  CPalette *palette = IsFullPaletteSupported(dc) ? GetPalette() : nullptr;
  CPalette *oldPalette = palette ? colorDC.SelectPalette(palette, FALSE) : nullptr;
  maskDC.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  for (int y = 0; y < h; y += tile.bmHeight)
    for (int x = 0; x < w; x += tile.bmWidth) maskDC.BitBlt(x, y, tile.bmWidth, tile.bmHeight, &tileDC, 0, 0, SRCCOPY);
  colorDC.FillSolidRect(0, 0, w, h, CKColors::GetGreyScaleLightColor(dc));
  dc->BitBlt(area.left, area.top, w, h, &maskDC, 0, 0, SRCAND);
  colorDC.BitBlt(0, 0, w, h, &maskDC, 0, 0, 0x00220326u);  // colour AND NOT mask
  dc->BitBlt(area.left, area.top, w, h, &colorDC, 0, 0, SRCPAINT);
  if (oldPalette) colorDC.SelectPalette(oldPalette, FALSE);
  tileDC.SelectObject(oldTile);
  colorDC.SelectObject(oldColor);
  maskDC.SelectObject(oldMask);
}

void CRampCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  ResetHitTestRgn(m_rgnHitTest);
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  if (B - T <= 0) return;  // no height: the background only

  POINT outer[] = {{R, B}, {L, B}, {L, B - 1}, {R, T}};
  CRgn wedge;
  wedge.CreatePolygonRgn(outer, 4, WINDING);
  InitHitTestRgn(m_rgnHitTest, wedge);
  dc->SelectClipRgn(&wedge);
  dc->FillSolidRect(&rcBounds, CKColors::GetSplitterWindowBorderColor(dc));
  dc->SelectClipRgn(nullptr);

  const int k = (R - L) / (B - T);
  CRect W = rcBounds;
  double lo = m_dMinValue, hi = m_dMaxValue, v = m_dValue, m = m_dMeanValue;
  const double s = std::max(m_dSigma, m * 0.001), d = std::min(m, s);
  if (m_lMode & kModeMinMultiplier) lo = m - d * m_dMinMultiplier;
  if (m_lMode & kModeMaxMultiplier) hi = m + d * m_dMaxMultiplier;
  if (m_lMode & kModeHardLimits) {
    if (lo <= m_dMinValue) lo = m_dMinValue;
    if (m_dMaxValue <= hi) {
      hi = m_dMaxValue;
      CPoint from(R - 2, T), to(R - 2, B - 1);
      DrawLine(dc, from, to, CKColors::GetWindowFrameColor(dc), PS_SOLID, 3);
      W.right -= 3;
    }
  }
  if (lo == hi) {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, __LINE__,
                                 "MinValue == MaxValue in CRampCtrl::OnDraw.\n");
    if (v > hi) hi = v;
    else if (v < lo) lo = v;
    else if (v > 0) lo = v, hi = 2 * v;
    else if (v < 0) lo = v, hi = 0;
    else lo = 0, hi = 1.0;
  }
  v = std::clamp(v, std::min(lo, hi), std::max(lo, hi));
  m = std::clamp(m, std::min(lo, hi), std::max(lo, hi));

  const int x0 = L + 2 * k, len = W.right - x0 - 1;
  POINT inner[] = {{W.right - 1, B - 1}, {x0 - 1, B - 1}, {W.right - 1, T + 2}};
  CRgn clip;
  clip.CreatePolygonRgn(inner, 3, WINDING);
  const int xV = x0 + int(std::trunc((v - lo) * len / (hi - lo) + 0.5));
  const int xM = x0 + int(std::trunc((m - lo) * len / (hi - lo) + 0.5));

  dc->SelectClipRgn(&clip);
  if (CanDoFatNHappy()) {
    texturedFill(dc, CRect(W.left, W.top, std::max(xV, 0), W.bottom));
  } else if (v != lo) {
    dc->FillSolidRect(CRect(L, T, xV, B), CKColors::GetGreyScaleLightColor(dc));
  }
  DrawMeanLine(dc, CPoint(xM, T), CPoint(xM, B));
  dc->SelectClipRgn(nullptr);
}

class CRampPropPage : public COlePropertyPage {
 public:
  CRampPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dMinValue = 0, m_dValue = 0, m_dMeanValue = 0, m_dMaxValue = 0;
  LONG m_lMode = 0;
  void DoDataExchange(CDataExchange *dx) override {
    kgauge::exchangeField(dx, IDC_MINIMUM, m_dMinValue, "MinValue");
    kgauge::exchangeField(dx, IDC_VALUE, m_dValue, "Value");
    kgauge::exchangeField(dx, IDC_MEAN, m_dMeanValue, "MeanValue");
    kgauge::exchangeField(dx, IDC_MAXIMUM, m_dMaxValue, "MaxValue");
    // "Hard Limit" is the hard-limit bit of Mode; the other bits stay as the control has them.
    GetPropertyByName("Mode", VT_I4, &m_lMode);
    int hardLimit = (m_lMode & kModeHardLimits) != 0;
    DDX_Check(dx, IDC_HARDLIMIT, hardLimit);
    if (dx->m_bSaveAndValidate) {
      m_lMode = hardLimit ? m_lMode | kModeHardLimits : m_lMode & ~kModeHardLimits;
      DDP_Text(dx, IDC_HARDLIMIT, m_lMode, "Mode");
    }
    DDP_PostProcessing(dx);
  }
  // Each edit applies to the control when it loses the focus, the box when it is clicked.
  afx_msg void OnFieldChanged() { UpdateData(TRUE); }
  K_DECLARE_GAUGE_PAGE(CRampPropPage)
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRampPropPage, COlePropertyPage)
  ON_EN_KILLFOCUS(IDC_MINIMUM, OnFieldChanged)
  ON_EN_KILLFOCUS(IDC_VALUE, OnFieldChanged)
  ON_EN_KILLFOCUS(IDC_MEAN, OnFieldChanged)
  ON_EN_KILLFOCUS(IDC_MAXIMUM, OnFieldChanged)
  ON_BN_CLICKED(IDC_HARDLIMIT, OnFieldChanged)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CRampCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "MinValue", m_dMinValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "MaxValue", m_dMaxValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "MeanValue", m_dMeanValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "Value", m_dValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "MinMultiplier", m_dMinMultiplier, OnMinMultiplierChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "MaxMultiplier", m_dMaxMultiplier, OnMaxMultiplierChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "Sigma", m_dSigma, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "Mode", m_lMode, OnChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CRampCtrl, "PeakValue", m_dPeakValue, OnChanged, VT_R8)
  DISP_FUNCTION(CRampCtrl, "UpdateMax", UpdateMax, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8)
  DISP_FUNCTION(CRampCtrl, "SetMultipliers", SetMultipliers, VT_EMPTY, VTS_R8 VTS_R8)
  DISP_FUNCTION(CRampCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CRampCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CRampCtrl, "Configure", Configure, VT_EMPTY, VTS_R8 VTS_R8 VTS_I4)
  DISP_FUNCTION(CRampCtrl, "Update", Update, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8 VTS_R8)
  DISP_FUNCTION(CRampCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(CRampCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CRampCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CRampCtrl, CRampPropPage, K_GAUGE_BASE_ZARU, "RAMPLib", "Ramp", "Orvane.RampCtrl.1", "Ramp Control",
               "ZARU.RampPropPage.1", 0, 0x20191)
