// The pipeline gauge.
#include "pipectl.h"

#include <algorithm>
#include <cmath>

#include "eventlog.h"
#include "kcolors.h"

namespace {
const char kSource[] = "PipeCtl";
const char kSourceLog[] = "PipeLog2";
const UINT_PTR kTimerId = 1;

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 90,
                                            {{-1, "STATIC", "Minimum", 0, 6, 6, 60, 10},
                                             {201, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 4, 80, 12},
                                             {-1, "STATIC", "Maximum", 0, 6, 22, 60, 10},
                                             {202, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 20, 80, 12},
                                             {-1, "STATIC", "Value", 0, 6, 38, 60, 10},
                                             {203, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 36, 80, 12},
                                             {-1, "STATIC", "Description", 0, 6, 54, 60, 10},
                                             {204, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 52, 170, 12},
                                             {-1, "STATIC", "Units", 0, 6, 70, 60, 10},
                                             {205, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 68, 80, 12}}});
  return t;
}());

void event(const CObject *who, const char *source, int line, const char *text) {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, who, source, line, "%s", text);
}

// A text box of width w centred on x, kept within [l, r).
CRect textBox(int x, int w, int l, int r, int top, int bottom) {
  int left = std::max(l, std::min(x, r - w));
  return CRect(left, top, left + w, bottom);
}

void drawIn(CDC *dc, const CString &text, CRect box, UINT align = DT_CENTER) {
  dc->DrawText(text, &box, align | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

int CPipelineCtrl::m_nPipelineCount = 0;

BEGIN_MESSAGE_MAP(CPipelineCtrl, CKOleControl)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CPipelineCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "Description", m_strDescription, OnChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "Units", m_strUnits, OnChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "FillMode", m_nFillMode, OnFillModeChanged, VT_I2)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "FillFromRight", m_bFillFromRight, OnChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "ShowCaption", m_bShowCaption, OnChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "ShowScale", m_bShowScale, OnChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "MaxValue", m_dMaxValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "MinValue", m_dMinValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "ShowValue", m_bShowValue, OnChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "SendValue", m_dSendValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "ReceiveValue", m_dReceiveValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "FullDuplex", m_bFullDuplex, OnChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CPipelineCtrl, "ShowHatchMarks", m_bShowHatchMarks, OnChanged, VT_BOOL)
  DISP_FUNCTION(CPipelineCtrl, "SetToolTipText", SetTipText, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CPipelineCtrl, "SetShowToolTip", SetShowToolTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CPipelineCtrl, "Configure", Configure, VT_EMPTY, VTS_R8 VTS_R8 VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(CPipelineCtrl, "Update", Update, VT_EMPTY, VTS_R8 VTS_R8 VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CPipelineCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

BEGIN_MESSAGE_MAP(CPipelinePropPage, COlePropertyPage)
  ON_EN_KILLFOCUS(201, OnEditKillFocus)
  ON_EN_KILLFOCUS(202, OnEditKillFocus)
  ON_EN_KILLFOCUS(203, OnEditKillFocus)
  ON_EN_KILLFOCUS(204, OnEditKillFocus)
  ON_EN_KILLFOCUS(205, OnEditKillFocus)
END_MESSAGE_MAP()

void CPipelinePropPage::DoDataExchange(CDataExchange *dx) {
  kgauge::exchangeField(dx, 201, m_dMin, "MinValue");
  kgauge::exchangeField(dx, 202, m_dMax, "MaxValue");
  kgauge::exchangeField(dx, 203, m_dValue, "SendValue");
  kgauge::exchangeField(dx, 204, m_strDescription, "Description");
  kgauge::exchangeField(dx, 205, m_strUnits, "Units");
  DDP_PostProcessing(dx);
}

K_GAUGE_MODULE(CPipelineCtrl, CPipelinePropPage, K_GAUGE_BASE_ZEZIRAZA, "PIPELINELib", "Pipeline",
               "Orvane.PipelineCtrl.1", "Pipeline Control", "ZEZIRAZA.PipelinePropPage.1", 0, 0x20191)

CPipelineCtrl::CPipelineCtrl()
    : m_nCountdown{0, 0},
      m_nReload{4, 4},
      m_nPhase{0, 0},
      m_bFromRight{FALSE, TRUE},
      m_nFillMode(2),
      m_bFillFromRight(FALSE),
      m_bShowCaption(FALSE),
      m_bShowScale(FALSE),
      m_dMaxValue(1000.0),
      m_dMinValue(0.0),
      m_bShowValue(TRUE),
      m_dSendValue(0.0),
      m_dReceiveValue(0.0),
      m_bFullDuplex(TRUE),
      m_bShowHatchMarks(FALSE) {
  KInitGaugeIIDs();
  ++m_nPipelineCount;
}

CPipelineCtrl::~CPipelineCtrl() { --m_nPipelineCount; }

void CPipelineCtrl::RebuildToolTipText() {
  CString text;
  text.Format("%s", static_cast<LPCSTR>(m_strTooltipTitle));
  CKOleControl::SetToolTipText(text);
}

void CPipelineCtrl::SetTipText(LPCSTR title) {
  SetTooltipTitle(title);
  RebuildToolTipText();
}

void CPipelineCtrl::OnFillModeChanged() {
  if (m_nFillMode < 0 || m_nFillMode > 2) {
    event(this, kSource, __LINE__, "Invalid Fill Mode, Using Linear!");
    m_nFillMode = 0;
  }
  InvalidateControl();
}

void CPipelineCtrl::Configure(double min, double max, LPCSTR description, LPCSTR units) {
  m_dMinValue = min;
  m_dMaxValue = max;
  m_strDescription = description ? description : "";
  m_strUnits = units ? units : "";
  InvalidateControl();
}

void CPipelineCtrl::Update(double send, double receive, LPCSTR units) {
  m_dSendValue = send;
  m_dReceiveValue = receive;
  m_strUnits = units ? units : "";
  InvalidateControl();
}

int CPipelineCtrl::OnCreate(LPCREATESTRUCT cs) {
  int rc = CKOleControl::OnCreate(cs);
  if (rc == 0) SetTimer(kTimerId, 100);
  return rc;
}

void CPipelineCtrl::OnSize(UINT type, int cx, int cy) {
  CKOleControl::OnSize(type, cx, cy);
  GetClientRect(&m_rcControl);
}

void CPipelineCtrl::OnDestroy() {
  KillTimer(kTimerId);
  CKOleControl::OnDestroy();
}

void CPipelineCtrl::ResetBands() {
  for (int i = 0; i < 2; ++i) {
    m_rgnBand[i].DeleteObject();
    m_rcBand[i].SetRectEmpty();
  }
}

////////////////////////////////////////////////////////////////////////////
// Painting

void CPipelineCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  ResetHitTestRgn(m_rgnHitTest);
  ResetBands();
  int h = dc->GetTextExtent("T", 1).cy;

  CRect pipe = rcBounds, top = rcBounds, bottom = rcBounds;
  if ((m_bFullDuplex && m_bShowScale) || (!m_bFullDuplex && m_bShowValue)) {
    top.bottom = top.top + h;
    pipe.top = top.bottom;
  } else {
    top.bottom = top.top;
  }
  if (m_bShowScale) {
    bottom.top = bottom.bottom - h;
    pipe.bottom = bottom.top;
  } else {
    bottom.top = bottom.bottom;
  }

  int w = pipe.Height() / 2;
  if (w % 2 == 0) ++w;
  CRect leftCap(pipe.left, pipe.top, pipe.left + w, pipe.bottom);
  CRect rightCap(pipe.right - w, pipe.top, pipe.right, pipe.bottom);
  const CRect &nearCap = m_bFillFromRight ? rightCap : leftCap;
  const CRect &farCap = m_bFillFromRight ? leftCap : rightCap;
  int dir = m_bFillFromRight ? -1 : 1;
  int nearX = nearCap.CenterPoint().x + dir;
  int farX = farCap.CenterPoint().x - dir;
  CRect body(std::min(nearX, farX), pipe.top, std::max(nearX, farX), pipe.bottom - 1);

  dc->Ellipse(&farCap);
  CRgn fill, nearRgn, farRgn;
  fill.CreateRectRgnIndirect(&body);
  nearRgn.CreateEllipticRgnIndirect(&nearCap);
  farRgn.CreateEllipticRgnIndirect(&farCap);
  fill.CombineRgn(&fill, &nearRgn, RGN_OR);
  {
    CBrush window(CKColors::GetWindowColor(dc));
    dc->SelectClipRgn(&fill);
    dc->FillRgn(&fill, &window);
    dc->SelectClipRgn(nullptr);
  }
  InitHitTestRgn(m_rgnHitTest, fill);
  InitHitTestRgn(m_rgnHitTest, farRgn);

  int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF oldText = dc->SetTextColor(CKColors::GetWindowTextColor(dc));
  if (m_bShowCaption) {
    CString caption;
    if (!m_strDescription.IsEmpty()) caption = m_strDescription + " ";
    CString v;
    v.Format("%1.0f", m_dSendValue);
    caption += v;
    if (!m_strUnits.IsEmpty()) caption += " " + m_strUnits;
    drawIn(dc, caption, pipe, DT_CENTER | DT_VCENTER);
  }

  switch (m_nFillMode) {
    case 0:
      DrawLinear(dc, body, nearCap, farCap, nearX, farX, top, bottom);
      break;
    case 1:
      DrawLog(dc, pipe, body, nearX, farX, top, bottom);
      break;
    default:
      DrawAnimated(dc, body, nearX, farX, top, bottom);
      break;
  }

  CGdiObject *oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
  dc->MoveTo(nearX, body.top);
  dc->LineTo(farX, body.top);
  dc->MoveTo(nearX, body.bottom);
  dc->LineTo(farX, body.bottom);
  dc->Ellipse(&nearCap);
  dc->SelectObject(oldBrush);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}

void CPipelineCtrl::DrawLinear(CDC *dc, const CRect &body, const CRect &nearCap, const CRect &farCap, int nearX,
                               int farX, const CRect &top, const CRect &bottom) {
  int L = farX - nearX;
  if (L == 0) {
    event(this, kSource, __LINE__, "Cannot draw value in PipeLineCtrl, no pixel Width.");
    return;
  }
  if (std::fabs(m_dMaxValue - m_dMinValue) < 1) {
    event(this, kSource, __LINE__, "Cannot draw value in PipeLineCtrl, MaxValue == MidValue.");
    return;
  }
  if (m_bShowScale) {
    CString lo, hi;
    lo.Format("%1.0f", m_dMinValue);
    hi.Format("%1.0f", m_dMaxValue);
    int wl = dc->GetTextExtent(lo).cx, wh = dc->GetTextExtent(hi).cx;
    drawIn(dc, lo, textBox(nearX, wl, bottom.left, bottom.right, bottom.top, bottom.bottom));
    drawIn(dc, hi, textBox(farX, wh, bottom.left, bottom.right, bottom.top, bottom.bottom));
  }
  double v = m_dSendValue;
  bool forward = m_dMaxValue > m_dMinValue;
  if (forward) {
    if (v > m_dMaxValue) {
      event(this, kSource, __LINE__, "Max > Min &&  Value > Max in PipeLineCtrl.");
      v = m_dMaxValue;
    } else if (v < m_dMinValue) {
      event(this, kSource, __LINE__, "WARNING: Max > Min &&  Value < Min) in PipeLineCtrl.");
      v = m_dMinValue;
    }
  } else {
    if (v > m_dMinValue) {
      event(this, kSource, __LINE__, "Min > Max &&  Value > Min in PipeLineCtrl.");
      v = m_dMinValue;
    } else if (v < m_dMaxValue) {
      event(this, kSource, __LINE__, "Min > Max &&  Value < Max in PipeLineCtrl.");
      v = m_dMaxValue;
    }
  }

  // The liquid: from its start cap to the front, the start cap's and the
  // front's halves towards the far end drawn over it in XOR.
  int dir = farX > nearX ? 1 : -1;
  CRect start = forward ? nearCap : farCap;
  int dx = 0;
  bool filled = false;
  if (forward) {
    dx = int((v - m_dMinValue) * L / (m_dMaxValue - m_dMinValue));
    filled = v > m_dMinValue;
  } else {
    dx = int((v - m_dMaxValue) * L / (m_dMinValue - m_dMaxValue));
    filled = v > m_dMaxValue;
    dx = -dx;
  }
  CRect front = start;
  front.OffsetRect(dx, 0);
  if (filled) {
    CBrush xorBrush(CKColors::GetWindowFrameColor(dc) ^ CKColors::GetWindowColor(dc));
    CBrush *oldBrush = dc->SelectObject(&xorBrush);
    int oldRop = dc->SetROP2(R2_XORPEN);
    int a = start.CenterPoint().x, b = front.CenterPoint().x;
    if (dx != 0) dc->Rectangle(std::min(a, b) - 1, start.top, std::max(a, b) + 1 + 1, start.bottom);
    // The half of an ellipse towards the far end.
    int towards = forward ? dir : -dir;
    for (const CRect *e : {&start, &front}) {
      int cx = e->CenterPoint().x;
      if (towards > 0)
        dc->Chord(e->left, e->top, e->right, e->bottom, cx, e->bottom, cx, e->top);
      else
        dc->Chord(e->left, e->top, e->right, e->bottom, cx, e->top, cx, e->bottom);
    }
    dc->SetROP2(oldRop);
    dc->SelectObject(oldBrush);
  }
  (void)body;
  if (m_bShowValue) {
    CString text;
    text.Format("%4.0f %s", v, static_cast<LPCSTR>(m_strUnits));
    int tw = dc->GetTextExtent(text).cx;
    drawIn(dc, text, textBox(front.CenterPoint().x - tw / 2, tw, bottom.left, bottom.right, top.top, top.bottom));
  }
}

void CPipelineCtrl::DrawLog(CDC *dc, const CRect &pipe, const CRect &body, int nearX, int farX, const CRect &top,
                            const CRect &bottom) {
  int dir = farX >= nearX ? 1 : -1;
  int span = std::abs(farX - nearX);
  int d = span / 3;
  if (d % 3 == 2) ++d;
  int major[4] = {0, d, span - d, span};
  for (int k = 0; k < 4; ++k) {
    int x = nearX + dir * major[k];
    dc->MoveTo(x, body.bottom);
    dc->LineTo(x, body.bottom - 4);
    if (k == 0) continue;
    for (int i = 2; i <= 9; ++i) {
      int mx = nearX + dir * (major[k - 1] + int(std::log10(double(i)) * d));
      dc->MoveTo(mx, body.bottom);
      dc->LineTo(mx, body.bottom - 3);
    }
  }
  double v = std::max(1.0, m_dSendValue);
  double l = std::log10(v);
  int index = 0;
  while (l > 3 && index < 3) {
    l -= 3;
    ++index;
  }
  l = std::min(l, 3.0);
  int ph = pipe.Height();
  if (ph < 8) event(this, kSourceLog, __LINE__, "Pipe should be at least 8 pels high for logarithmic mode.");
  int bh = index == 0 ? std::max(1, ph / 8) : index == 1 ? std::max(1, ph / 4) : index == 2 ? std::max(1, ph / 2) : ph;
  if ((ph - bh) % 2) ++bh;
  bh = std::min(bh, ph);
  int bandTop = pipe.top + (ph - bh) / 2;
  int whole = int(l);
  double frac = l - whole;
  int pos = whole >= 3 ? major[3] : major[whole] + int(frac * (major[whole + 1] - major[whole]));
  pos = std::max(1, pos);
  int endX = nearX + dir * pos;
  {
    CBrush xorBrush(CKColors::GetWindowFrameColor(dc) ^ CKColors::GetWindowColor(dc));
    CBrush *oldBrush = dc->SelectObject(&xorBrush);
    int oldRop = dc->SetROP2(R2_XORPEN);
    dc->Rectangle(std::min(nearX, endX), bandTop, std::max(nearX, endX), bandTop + bh);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldBrush);
  }
  if (m_bShowValue) {
    CString text = PipeDecimalText(v, m_strUnits);
    int tw = dc->GetTextExtent(text).cx;
    drawIn(dc, text, textBox(endX - tw / 2, tw, bottom.left, bottom.right, top.top, top.bottom));
  }
  if (m_bShowScale) {
    CString labels[4] = {CString("1") + PipeSuffix(index), CString("10") + PipeSuffix(index),
                         CString("100") + PipeSuffix(index), CString("1") + PipeSuffix(index + 1)};
    for (int k = 0; k < 4; ++k) {
      int x = nearX + dir * major[k];
      int tw = dc->GetTextExtent(labels[k]).cx;
      int left = k == 0 ? (dir > 0 ? x : x - tw) : k == 3 ? (dir > 0 ? x - tw : x) : x - tw / 2;
      drawIn(dc, labels[k], textBox(left, tw, bottom.left, bottom.right, bottom.top, bottom.bottom));
    }
  }
}

void CPipelineCtrl::DrawAnimated(CDC *dc, const CRect &body, int nearX, int farX, const CRect &top,
                                 const CRect &bottom) {
  int span = std::abs(farX - nearX);
  int d = span / 6;
  if (!m_bFillFromRight && span % 6 > 3) ++d;
  int mid = span / 2;
  int marks[7] = {0, d, mid - d, mid, mid + d, span - d, span};
  int left = std::min(nearX, farX), right = std::max(nearX, farX);

  CRect inner = body;
  inner.DeflateRect(0, 2);
  int halves = m_bFullDuplex ? 2 : 1;
  CRect half[2] = {inner, inner};
  if (m_bFullDuplex) {
    half[0].bottom = inner.top + inner.Height() / 2;
    half[1].top = half[0].bottom;
  }

  if (m_bShowHatchMarks) {
    for (int k = 0; k < 7; ++k) {
      int x = left + marks[k];
      dc->MoveTo(x, body.top), dc->LineTo(x, body.top + 3);
      dc->MoveTo(x, body.bottom), dc->LineTo(x, body.bottom - 3);
      if (k == 6) continue;
      for (double f : {0.5, std::log(3.0) / std::log(4.0)}) {
        int mx = left + marks[k] + int(f * d);
        dc->MoveTo(mx, body.top), dc->LineTo(mx, body.top + 2);
        dc->MoveTo(mx, body.bottom), dc->LineTo(mx, body.bottom - 2);
      }
    }
  }

  bool full = CKColors::IsFullPaletteSupported(dc);
  for (int i = 0; i < halves; ++i) {
    double value = i == 0 ? m_dSendValue : m_dReceiveValue;
    // The send half fills from the near end, the receive half from the other.
    BOOL fromRight = i == 0 ? m_bFillFromRight : !m_bFillFromRight;
    m_bFromRight[i] = fromRight;
    int dir = fromRight ? -1 : 1;
    int start = fromRight ? right : left;
    double L = value > 1 ? std::log(value) / std::log(4.0) : 0;
    int index = 0, reload = 4;
    while (L >= 5.5 && index < 4) {
      L -= 5;
      ++index;
      reload /= 2;
    }
    m_nReload[i] = reload;
    L = std::min(L, 6.0);

    if (m_bShowScale) {
      const CRect &band = (i == 0 && m_bFullDuplex) ? top : bottom;
      CString labels[4] = {CString("1") + PipeSuffix(index), CString("16") + PipeSuffix(index),
                           CString("256") + PipeSuffix(index), CString("4") + PipeSuffix(index + 1)};
      for (int k = 0; k < 4; ++k) {
        int x = start + dir * marks[2 * k];
        int tw = dc->GetTextExtent(labels[k]).cx;
        drawIn(dc, labels[k], textBox(x - tw / 2, tw, band.left, band.right, band.top, band.bottom));
      }
    }

    const CRect &hr = half[i];
    int hh = hr.Height();
    if (hh < 9) event(this, kSourceLog, __LINE__, "Pipe should be at least 9 pels high for logarithmic mode.");
    int thick = index == 0 ? 1
                : index == 1 ? std::max(3, hh / 8)
                : index == 2 ? std::max(5, hh / 4)
                : index == 3 ? std::max(9, hh / 2)
                             : hh;
    thick = std::max(0, std::min(thick, hh));
    int whole = int(L);
    double frac = L - whole;
    int len = whole >= 6 ? marks[6] : marks[whole] + int(frac * (marks[whole + 1] - marks[whole] + 1));
    len = std::min(len + 3, span);
    int bandTop = hr.top + (hh - thick) / 2;
    int endX = start + dir * len;
    CRect band(std::min(start, endX), bandTop, std::max(start, endX), bandTop + thick);
    m_rcBand[i] = band;
    m_rgnBand[i].CreateRectRgnIndirect(&band);
    if (m_bShowValue) {
      CString text = " " + PipeBinaryText(value, m_strUnits) + " ";
      int tw = dc->GetTextExtent(text).cx;
      int middle = (left + right) / 2;
      bool pastMiddle = fromRight ? endX < middle : endX > middle;
      // Before the middle the text follows the band; past it, it sits inside the band's far end.
      int tl = pastMiddle ? (fromRight ? endX : endX - tw) : (fromRight ? endX - tw : endX);
      CRect box(tl, hr.top, tl + tw, hr.bottom);
      drawIn(dc, text, box, DT_CENTER | DT_VCENTER);
      CRgn cut;
      cut.CreateRectRgnIndirect(&box);
      m_rgnBand[i].CombineRgn(&m_rgnBand[i], &cut, RGN_DIFF);
    }
    if (full) {
      PaintStripes(dc, i);
    } else {
      CBrush frame(CKColors::GetWindowFrameColor(dc));
      dc->FillRgn(&m_rgnBand[i], &frame);
    }
  }
}

void CPipelineCtrl::PaintStripes(CDC *dc, int i) {
  if (!m_rgnBand[i].m_hObject || m_rcBand[i].IsRectEmpty()) return;
  int sw = std::max(1, m_rcControl.Width() / 54);
  const CRect &band = m_rcBand[i];
  dc->SelectClipRgn(&m_rgnBand[i]);
  int n = (band.Width() + sw - 1) / sw;
  for (int k = 0; k < n; ++k) {
    BYTE r, g, b;
    CKColors::SpectrumRGBRainbow((k - m_nPhase[i] + 18) % 18, 18, r, g, b);
    int x = m_bFromRight[i] ? band.right - (k + 1) * sw : band.left + k * sw;
    CRect stripe(std::max(x, int(band.left)), band.top, std::min(x + sw, int(band.right)), band.bottom);
    dc->FillSolidRect(&stripe, PALETTERGB(r, g, b));
  }
  dc->SelectClipRgn(nullptr);
}

void CPipelineCtrl::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return;
  CClientDC dc(this);
  if (!CKColors::IsFullPaletteSupported(&dc) || m_rcControl.Width() == 0) return;
  EnterCriticalSection(&m_csGDILock);
  CPalette *oldPalette = nullptr;
  if (CKColors::IsKPaletteNeeded(&dc)) {
    oldPalette = dc.SelectPalette(CKColors::GetPalette(), FALSE);
    dc.RealizePalette();
  }
  if (m_nFillMode == 2) {
    for (int i = 0; i < 2; ++i) {
      if (!m_rgnBand[i].m_hObject) continue;
      if (--m_nCountdown[i] <= 0) {
        m_nPhase[i] = m_nPhase[i] == 0 ? 17 : m_nPhase[i] - 1;
        PaintStripes(&dc, i);
        m_nCountdown[i] = m_nReload[i];
      }
    }
  }
  if (oldPalette) dc.SelectPalette(oldPalette, FALSE);
  LeaveCriticalSection(&m_csGDILock);
}
