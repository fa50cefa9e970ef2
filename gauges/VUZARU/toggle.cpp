// VUZARU: a two-state switch drawn as two adjacent buttons, one pressed.
// From bitmap sets through masks, or plainly as two framed boxes.
#include <afxctl.h>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugemodule.h"
#include "ktitlegauge.h"

namespace {
const char kSource[] = "TogglCtl";
enum { IDC_VERTICAL = 201, IDC_STATE = 202, IDC_TRUE = 203, IDC_FALSE = 204, IDC_SEPARATION = 205 };

kuser::Resources g_dialogs(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kgauge::aboutBox("About Toggle Control", "Toggle Control, Version 1.0"));
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 80,
                                            {{IDC_VERTICAL, "BUTTON", "Vertical", BS_AUTOCHECKBOX | WS_TABSTOP, 6, 6, 60, 12},
                                             {IDC_STATE, "BUTTON", "State", BS_AUTOCHECKBOX | WS_TABSTOP, 70, 6, 60, 12},
                                             {-1, "BUTTON", "Captions", BS_GROUPBOX, 6, 22, 150, 34},
                                             {-1, "STATIC", "True", 0, 12, 34, 20, 10},
                                             {IDC_TRUE, "EDIT", "", WS_TABSTOP | WS_BORDER, 34, 32, 40, 12},
                                             {-1, "STATIC", "False", 0, 80, 34, 20, 10},
                                             {IDC_FALSE, "EDIT", "", WS_TABSTOP | WS_BORDER, 104, 32, 40, 12},
                                             {-1, "STATIC", "Separation", 0, 6, 62, 40, 10},
                                             {IDC_SEPARATION, "EDIT", "", WS_TABSTOP | WS_BORDER, 50, 60, 30, 12}}});
  return t;
}());

// The ten bitmap slots, as indexes 0..9 (slot n is index n - 1).
enum Slot {
  kMask1, kUp1, kDown1, kUpDisabled1, kDownDisabled1,
  kMask2, kUp2, kDown2, kUpDisabled2, kDownDisabled2,
  kSlots
};
}  // namespace

class CToggleCtrl : public CKTitledGauge {
 public:
  CToggleCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(32, 16);
  }

  short m_nAspect = 0;
  BOOL m_bState = TRUE;
  CString m_strTrueCaption;
  CString m_strFalseCaption;
  short m_nSeparation = 0;
  CString m_strBitmap[kSlots];
  CBitmap24 m_bmp[kSlots];

  enum { eventidStateChange = 1L };
  void FireStateChange(BOOL bState) { FireEvent(eventidStateChange, EVENT_PARAM(VTS_BOOL), bState); }

  void OnChangedNow() {
    InvalidateControl();
    if (m_hWnd) UpdateWindow();
  }
  void OnChanged() { InvalidateControl(); }
  void Configure(short nAspect, LPCTSTR lpszTrueCaption, LPCTSTR lpszFalseCaption) {
    m_nAspect = nAspect;
    m_strTrueCaption = lpszTrueCaption;
    m_strFalseCaption = lpszFalseCaption;
    InvalidateControl();
  }
  // nState selects the sets: bit 0 set 1, bit 1 set 2.
  void storeNames(short nState, std::initializer_list<std::pair<int, LPCTSTR>> names) {
    for (int set = 0; set < 2; ++set) {
      if (!(nState & (1 << set))) continue;
      for (auto &[slot, name] : names) m_strBitmap[set * kMask2 + slot] = name ? name : "";
    }
  }
  BOOL LoadStandardBitmaps(short nState, LPCTSTR lpszBmpMask, LPCTSTR lpszBmpUpEnabled,
                           LPCTSTR lpszBmpDownEnabled) {
    storeNames(nState, {{kMask1, lpszBmpMask}, {kUp1, lpszBmpUpEnabled}, {kDown1, lpszBmpDownEnabled}});
    return TRUE;
  }
  BOOL LoadDisabledBitmaps(short nState, LPCTSTR lpszBmpUpDisabled, LPCTSTR lpszBmpDownDisabled) {
    storeNames(nState, {{kUpDisabled1, lpszBmpUpDisabled}, {kDownDisabled1, lpszBmpDownDisabled}});
    return TRUE;
  }
  BOOL LoadBitmaps(short nState, LPCTSTR lpszBmpMask, LPCTSTR lpszBmpUpEnabled, LPCTSTR lpszBmpDownEnabled,
                   LPCTSTR lpszBmpUpDisabled, LPCTSTR lpszBmpDownDisabled) {
    storeNames(nState, {{kMask1, lpszBmpMask},
                        {kUp1, lpszBmpUpEnabled},
                        {kDown1, lpszBmpDownEnabled},
                        {kUpDisabled1, lpszBmpUpDisabled},
                        {kDownDisabled1, lpszBmpDownDisabled}});
    return TRUE;
  }

  BOOL CanDoFatNHappy() override {
    if (!CKOleControl::CanDoFatNHappy()) {
      for (CBitmap24 &b : m_bmp) LoadBitmap24(&b, "");
      return FALSE;
    }
    for (int i = 0; i < kSlots; ++i) LoadBitmap24(&m_bmp[i], m_strBitmap[i]);
    return m_bmp[kMask1].bmp() && m_bmp[kUp1].bmp() && m_bmp[kDown1].bmp();
  }


  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override {
    ResetHitTestRgn(m_rgnHitTest);
    if (CanDoFatNHappy()) {
      CKDrawScope draw(this, pdc, rcBounds, rcInvalid, FALSE);
      drawBitmaps(draw.dc(), rcBounds);
    } else {
      CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
      drawPlain(draw.dc(), rcBounds);
    }
  }

  K_DECLARE_GAUGE_CTRL(CToggleCtrl)
  K_DECLARE_GAUGE_ABOUTBOX()
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    CKOleControl::OnLButtonDown(nFlags, point);
    if (!m_rgnHitTest.m_hObject || !m_rgnHitTest.PtInRegion(point)) return;
    m_bState = !m_bState;
    InvalidateControl();
    UpdateWindow();
    FireStateChange(m_bState);
  }

 private:
  CBitmap24 *slot(int i) { return m_bmp[i].bmp() ? &m_bmp[i] : nullptr; }
  CBitmap24 *slotOr(int i, int instead) { return slot(i) ? slot(i) : slot(instead); }

  // The mask's size fitted centred into a half, never beyond it.
  static CRect fit(const CRect &half, CBitmap24 *mask) {
    BITMAP bm{};
    if (mask) mask->GetBitmap(&bm);
    CRect r = half;
    r.left += std::max(0, (half.Width() - int(bm.bmWidth)) / 2);
    r.top += std::max(0, (half.Height() - int(bm.bmHeight)) / 2);
    r.right = std::min(r.left + int(bm.bmWidth), half.right);
    r.bottom = std::min(r.top + int(bm.bmHeight), half.bottom);
    return r;
  }

  void drawBitmaps(CDC *dc, const CRect &rcBounds) {
    CBitmap24 *mask1 = slot(kMask1), *up1 = slot(kUp1), *down1 = slot(kDown1);
    CBitmap24 *upDisabled1 = slotOr(kUpDisabled1, kUp1), *downDisabled1 = slotOr(kDownDisabled1, kDown1);
    CBitmap24 *mask2 = slotOr(kMask2, kMask1), *up2 = slotOr(kUp2, kUp1), *down2 = slotOr(kDown2, kDown1);
    CBitmap24 *upDisabled2 = slotOr(kUpDisabled2, kUp1);
    CBitmap24 *downDisabled2 = slot(kDownDisabled2) ? slot(kDownDisabled2) : slotOr(kDownDisabled1, kDown1);

    CRect first = rcBounds, second = rcBounds;
    if (m_nAspect != 0) {
      int mid = rcBounds.top + (rcBounds.bottom - rcBounds.top) / 2;
      first.bottom = second.top = mid;
    } else {
      int mid = rcBounds.left + (rcBounds.right - rcBounds.left) / 2;
      first.right = second.left = mid;
    }
    first = fit(first, mask1);
    second = fit(second, mask2);
    const BOOL disabled = m_hWnd && !IsWindowEnabled();
    if (m_bState) {
      DrawMaskedBitmap(dc, first, disabled ? downDisabled1 : down1, mask1, FALSE);
      DrawMaskedBitmap(dc, second, disabled ? upDisabled2 : up2, mask2, FALSE);
      InitHitTestRgn(m_rgnHitTest, dc, *mask2, second);
    } else {
      DrawMaskedBitmap(dc, second, disabled ? downDisabled2 : down2, mask2, FALSE);
      DrawMaskedBitmap(dc, first, disabled ? upDisabled1 : up1, mask1, FALSE);
      InitHitTestRgn(m_rgnHitTest, dc, *mask1, first);
    }
  }

  void drawPlain(CDC *dc, const CRect &rcBounds) {
    CFont *oldFont = SelectStockFont(dc);
    int s = m_nSeparation;
    CRect first = rcBounds, second = rcBounds;
    const bool stacked = m_nAspect != 0;
    const int extent = stacked ? rcBounds.Height() : rcBounds.Width();
    if (extent / 3 < s) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                   stacked ? "Toggle Control Separation Set Too Tall, Adjusted.\n"
                                           : "Toggle Control Separation Set Too Wide, Adjusted.\n");
      s = extent / 3;
    }
    const int mid = (stacked ? rcBounds.top : rcBounds.left) + extent / 2 + extent % 2;
    (stacked ? first.bottom : first.right) = mid - s / 2;
    (stacked ? second.top : second.left) = mid + s / 2 + s % 2 - 1;
    CRect &sunken = m_bState ? first : second;
    CRect &raised = m_bState ? second : first;
    const COLORREF highlight = CKColors::GetBtnHighlightColor(dc), frame = CKColors::GetWindowFrameColor(dc);
    const COLORREF face = CKColors::GetDialogFaceColor(dc), shadow = CKColors::GetBtnShadowColor(dc);
    CRect inner = raised;
    dc->Draw3dRect(&inner, highlight, frame);
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, face, shadow);
    inner = sunken;
    dc->Draw3dRect(&inner, frame, highlight);
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, shadow, face);

    CRect hit = raised;
    hit.DeflateRect(1, 1);
    if (!hit.IsRectEmpty()) InitHitTestRgn(m_rgnHitTest, hit);

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect text = first;
    text.DeflateRect(1, 1);
    dc->DrawText(m_strTrueCaption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    text = second;
    text.DeflateRect(1, 1);
    dc->DrawText(m_strFalseCaption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
  }
};

BEGIN_MESSAGE_MAP(CToggleCtrl, CKOleControl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CToggleCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CToggleCtrl, "Aspect", m_nAspect, OnChangedNow, VT_I2)
  DISP_PROPERTY_NOTIFY(CToggleCtrl, "State", m_bState, OnChangedNow, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CToggleCtrl, "TrueCaption", m_strTrueCaption, OnChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CToggleCtrl, "FalseCaption", m_strFalseCaption, OnChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CToggleCtrl, "Separation", m_nSeparation, OnChanged, VT_I2)
  DISP_FUNCTION(CToggleCtrl, "Configure", Configure, VT_EMPTY, VTS_I2 VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(CToggleCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CToggleCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CToggleCtrl, "LoadStandardBitmaps", LoadStandardBitmaps, VT_BOOL, VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(CToggleCtrl, "LoadDisabledBitmaps", LoadDisabledBitmaps, VT_BOOL, VTS_I2 VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(CToggleCtrl, "LoadBitmaps", LoadBitmaps, VT_BOOL,
                VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR)
  DISP_STOCKPROP_FONT()
  DISP_FUNCTION_ID(CToggleCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CToggleCtrl, CKOleControl)
  EVENT_CUSTOM("StateChange", FireStateChange, VTS_BOOL)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

class CTogglePropPage : public COlePropertyPage {
 public:
  CTogglePropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  int m_bVertical = FALSE, m_bState = FALSE;
  CString m_strTrue, m_strFalse;
  short m_nSeparation = 0;
  void DoDataExchange(CDataExchange *dx) override {
    DDP_Check(dx, IDC_VERTICAL, m_bVertical, "Aspect");
    DDX_Check(dx, IDC_VERTICAL, m_bVertical);
    DDP_Check(dx, IDC_STATE, m_bState, "State");
    DDX_Check(dx, IDC_STATE, m_bState);
    kgauge::exchangeField(dx, IDC_TRUE, m_strTrue, "TrueCaption");
    kgauge::exchangeField(dx, IDC_FALSE, m_strFalse, "FalseCaption");
    kgauge::exchangeField(dx, IDC_SEPARATION, m_nSeparation, "Separation");
    DDV_MinMaxShort(dx, m_nSeparation, 0, 12);
    DDP_PostProcessing(dx);
  }
  // The boxes and the captions apply at once; Separation with the page.
  // (Not while the page fills its edits.)
  BOOL OnInitDialog() override {
    BOOL r = COlePropertyPage::OnInitDialog();
    m_bReady = TRUE;
    return r;
  }
  afx_msg void OnApplyNow() {
    if (m_bReady) UpdateData(TRUE);
  }
  BOOL m_bReady = FALSE;
  K_DECLARE_GAUGE_PAGE(CTogglePropPage)
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTogglePropPage, COlePropertyPage)
  ON_BN_CLICKED(IDC_VERTICAL, OnApplyNow)
  ON_BN_CLICKED(IDC_STATE, OnApplyNow)
  ON_EN_CHANGE(IDC_TRUE, OnApplyNow)
  ON_EN_CHANGE(IDC_FALSE, OnApplyNow)
END_MESSAGE_MAP()

K_GAUGE_MODULE(CToggleCtrl, CTogglePropPage, K_GAUGE_BASE_VUZARU, "TOGGLELib", "Toggle", "Orvane.ToggleCtrl.1",
               "Toggle Control", "VUZARU.TogglePropPage.1", 0, 0x20191)
