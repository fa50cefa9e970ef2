// LOADSTRIP: one thin bar per server thread in a sunken box, each filled from
// the bottom by the thread's busy percentage, with the thread count above.
#include <afxctl.h>

#include <algorithm>
#include <vector>

#include "kcolors.h"
#include "kgaugemodule.h"
#include "ktitlegauge.h"

namespace {
const int kBase = 4;  // height of a bar's base, in pixels

kuser::Resources g_dialogs(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 62, {}});
  t.dialogs.push_back(kgauge::aboutBox("About LoadStrip", "LoadStrip Control, Version 1.0"));
  return t;
}());

// The bar of a percentage in r: a base of four pixels, filled upwards.
void drawBar(CDC *dc, const CRect &r, long p) {
  if (p > 99) p = 100;
  if (p < 1) p = 0;
  const COLORREF face = CKColors::GetBtnFaceColor(dc);
  if (p == 0) {
    CRect base(r.left, r.bottom - kBase, r.right, r.bottom);
    if (!base.IsRectEmpty()) dc->FillSolidRect(&base, face);
    return;
  }
  if (!r.IsRectEmpty()) dc->FillSolidRect(&r, face);
  CRect busy(r.left, r.bottom + (r.top + kBase - r.bottom) * p / 100 - kBase, r.right, r.bottom);
  if (!busy.IsRectEmpty()) dc->FillSolidRect(&busy, CKColors::GetWindowFrameColor(dc));
}
}  // namespace

class CLoadStripCtrl : public CKTitledGauge {
 public:
  CLoadStripCtrl() {
    KInitGaugeIIDs();
    SetShowAlternateCursor(TRUE);
  }

  std::vector<long> m_values;
  long m_lThreadCount = 0;
  CString m_strUnits;
  BOOL m_bShowUnits = TRUE;

  void OnChanged() { InvalidateControl(); }
  // The list only grows; a smaller count draws fewer bars.
  void OnThreadCountChanged() {
    GrowToCount(m_values, m_lThreadCount);
    SetModifiedFlag();
  }
  BOOL SetThreadValue(long lIndex, long lValue) {
    if (lIndex < 0 || lIndex >= long(m_values.size())) return FALSE;
    m_values[size_t(lIndex)] = lValue;
    return TRUE;
  }
  K_DECLARE_GAUGE_ABOUTBOX()

  void RebuildToolTipText() override {
    long long sum = 0;
    for (long v : m_values) sum += v;
    long mean = m_values.empty() ? 0 : long(sum / (long long)m_values.size());
    CString text;
    text.Format("%s\nThreads\t%d\nBusy Rate\t%ld", static_cast<LPCSTR>(GetTooltipTitle()), int(m_values.size()), mean);
    SetToolTipText(text);
  }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CLoadStripCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

void CLoadStripCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  ResetHitTestRgn(m_rgnHitTest);
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  CRect box = rcBounds;
  CRect strip;
  if (m_bShowUnits) {
    const int h = dc->GetTextExtent("T", 1).cy;
    strip.SetRect(L, T, R, T + h - 1);
    box.SetRect(L, T + h - 1, R, B);
  }
  InitHitTestRgn(m_rgnHitTest, box);

  if (m_bShowUnits) {
    dc->FillSolidRect(&strip, CKColors::GetDialogFaceColor(dc));
    CString caption;
    caption.Format("%ld", m_lThreadCount);
    if (!m_strUnits.IsEmpty()) caption += " " + m_strUnits;
    COLORREF oldText = dc->SetTextColor(CKColors::GetWindowFrameColor(dc));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(caption, &strip, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
  }

  dc->FillSolidRect(&box, m_lThreadCount != 0 ? CKColors::GetWindowColor(dc) : CKColors::GetDialogFaceColor(dc));
  dc->Draw3dRect(&box, CKColors::GetBtnShadowColor(dc), CKColors::GetBtnHighlightColor(dc));
  CRect in = box;
  in.DeflateRect(1, 1);
  dc->Draw3dRect(&in, CKColors::GetWindowFrameColor(dc), CKColors::GetBtnFaceColor(dc));
  in.DeflateRect(1, 1);

  const long n = m_lThreadCount;
  if (n > 0) {
    const int w = in.Width();
    int g = int(w / n);
    if (g < 2) g = 2;
    int most = w / 6 > 20 ? 21 : w / 6;
    if (g > most) g = most;
    int gap = g / 4;
    if (gap < 1) gap = 1;
    if (gap > 3) gap = 3;
    long bars = g == 0 ? 0 : std::min<long>((w - 1) / g, n);
    for (long i = 0; i < bars; ++i) {
      const int x = in.left + int(i) * g;
      drawBar(dc, CRect(x + gap, in.top + 1, x + g, in.bottom), size_t(i) < m_values.size() ? m_values[size_t(i)] : 0);
    }
  }

  CPen frame(PS_SOLID, 1, CKColors::GetWindowFrameColor(dc));
  CPen *old = dc->SelectObject(&frame);
  const int k = box.Height() / 2;
  dc->MoveTo(in.left, in.bottom - kBase);
  dc->LineTo(in.right, in.bottom - kBase);
  dc->MoveTo(in.left, in.bottom - k);
  dc->LineTo(in.right, in.bottom - k);
  dc->SelectObject(old);
}

class CLoadStripPropPage : public COlePropertyPage {
 public:
  CLoadStripPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  void DoDataExchange(CDataExchange *dx) override { DDP_PostProcessing(dx); }
  K_DECLARE_GAUGE_PAGE(CLoadStripPropPage)
};

BEGIN_DISPATCH_MAP(CLoadStripCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CLoadStripCtrl, "ThreadCount", m_lThreadCount, OnThreadCountChanged, VT_I4)
  DISP_PROPERTY_NOTIFY(CLoadStripCtrl, "Units", m_strUnits, OnChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CLoadStripCtrl, "ShowUnits", m_bShowUnits, OnChanged, VT_BOOL)
  DISP_FUNCTION(CLoadStripCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CLoadStripCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CLoadStripCtrl, "SetThreadValue", SetThreadValue, VT_BOOL, VTS_I4 VTS_I4)
  DISP_FUNCTION(CLoadStripCtrl, "Invalidate", Repaint, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CLoadStripCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(CLoadStripCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CLoadStripCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CLoadStripCtrl, CLoadStripPropPage, K_GAUGE_BASE_LOADSTRIP, "LOADSTRIPLib", "LoadStrip",
               "Orvane.LoadStripCtrl.1", "LoadStrip Control", "LOADSTRIP.LoadStripPropPage.1", 0, 0x20191)
