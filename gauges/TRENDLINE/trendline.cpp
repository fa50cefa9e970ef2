// TRENDLINE: (value, time) pairs plotted as severity-coloured points joined by
// lines over the dashed mean and the one-deviation band, the newest value
// marked at the right; all pairs can be shown in the "Data Point Details" list.
#include <afxctl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kcolors.h"
#include "kgaugemodule.h"
#include "palist.h"

namespace {
enum {
  IDD_DATAPOINT_DETAILS = 201,
  IDC_MEAN = 204,
  IDC_SIGMA = 205,
  IDC_MAXIDX = 206,
  IDC_CURVALUE = 207,
  IDC_CURIDX = 208,
  IDC_CURTIME = 209,
  IDC_MULT = 210,
  IDC_DETAILS_LIST = 211
};
const UINT WM_SHOWDETAILS = WM_USER + 1000;

kuser::Resources g_dialogs(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  kuser::DialogTemplate page{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 134, {}};
  const struct {
    int id;
    const char *label;
  } rows[] = {{IDC_MEAN, "Mean:"},        {IDC_SIGMA, "Sigma:"},        {IDC_MULT, "Mult:"},
              {IDC_MAXIDX, "Max Index:"}, {IDC_CURIDX, "Cur Index:"},   {IDC_CURTIME, "Cur Time:"},
              {IDC_CURVALUE, "Cur Value:"}};
  short y = 6;
  for (const auto &r : rows) {
    page.items.push_back({-1, "STATIC", r.label, 0, 6, short(y + 2), 50, 10});
    page.items.push_back({r.id, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, y, 80, 12});
    y += 18;
  }
  t.dialogs.push_back(page);
  t.dialogs.push_back(kuser::DialogTemplate{
      IDD_DATAPOINT_DETAILS, "Data Point Details", "MS Sans Serif", 8,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0, 0, 178, 102,
      {{IDC_DETAILS_LIST, WC_LISTVIEW, "",
        LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 1, 1, 176, 100}}});
  t.dialogs.push_back(kgauge::aboutBox("About Trendline", "Trendline Control, Version 1.0"));
  return t;
}());
}  // namespace

// All pairs in a list: the time as local time and the value.
class CDataPointDetailsDlg : public CDialog {
 public:
  // Takes copies of the pairs; the caller frees them after the modal loop.
  CDataPointDetailsDlg(const double *values, const long *times, long count, CWnd *parent)
      : CDialog(IDD_DATAPOINT_DETAILS, parent), m_pValues(values), m_pTimes(times), m_nCount(count) {}

  CKPaletteListCtrl m_list;
  static CStringList m_headings;

 protected:
  void DoDataExchange(CDataExchange *dx) override {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_DETAILS_LIST, m_list);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_headings.IsEmpty()) {
      m_headings.AddTail("   Data Point Time    ");
      m_headings.AddTail("  Data Value  ");
    }
    {
      CClientDC dc(&m_list);
      CFont *font = m_list.GetFont();
      CFont *old = font ? dc.SelectObject(font) : nullptr;
      int col = 0;
      for (POSITION pos = m_headings.GetHeadPosition(); pos;) {
        const CString &heading = m_headings.GetNext(pos);
        m_list.InsertColumn(col, heading, LVCFMT_LEFT, dc.GetTextExtent(heading).cx + 4, col);
        ++col;
      }
      if (old) dc.SelectObject(old);
    }
    for (long i = 0; i < m_nCount; ++i) {
      CTime t(static_cast<time_t>(m_pTimes[i]));
      CString when, value;
      when.Format("%02d/%02d/%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                  t.GetMinute(), t.GetSecond());
      value.Format("%.2f", m_pValues[i]);
      int row = m_list.InsertItem(int(i), when);
      m_list.SetItemText(row, 1, value);
    }
    CRect client;
    GetClientRect(&client);
    fitList(client.Width(), client.Height());
    return TRUE;
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    fitList(cx, cy);
  }
  DECLARE_MESSAGE_MAP()

 private:
  // The list keeps its top and fills the rest with a one-pixel margin.
  void fitList(int cx, int cy) {
    if (!m_list.m_hWnd) return;
    CRect r;
    m_list.GetWindowRect(&r);
    ScreenToClient(&r);
    m_list.MoveWindow(1, r.top, std::max(0, cx - 2), std::max(0, cy - 1 - r.top));
  }
  const double *m_pValues;
  const long *m_pTimes;
  long m_nCount;
};

CStringList CDataPointDetailsDlg::m_headings;

BEGIN_MESSAGE_MAP(CDataPointDetailsDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class CTrendlineCtrl : public CKOleControl {
 public:
  CTrendlineCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(140, 31);
    SetShowAlternateCursor(TRUE);
  }
  ~CTrendlineCtrl() override {
    delete[] m_pValues;
    delete[] m_pTimes;
  }

  double m_dMean = 50.0;
  double m_dSigma = 25.0;
  long m_lCurIdx = 0;
  long m_lCurTime = 0;
  double m_dCurValue = 0.0;
  long m_lMaxIdx = 0;
  double m_dMult = 2.0;
  double m_dMaxValue = 0.0;
  double *m_pValues = nullptr;
  long *m_pTimes = nullptr;
  long m_lAllocated = 0;

  void OnChanged() {
    InvalidateControl();
    SetModifiedFlag();
  }
  void OnMultChanged() { SetModifiedFlag(); }

  long GetCurIdx() { return m_lCurIdx; }
  void SetCurIdx(long n) {
    m_lCurIdx = m_lMaxIdx > 0 ? std::min(std::max(n, 0L), m_lMaxIdx - 1) : 0;
    m_dCurValue = m_lMaxIdx > 0 ? m_pValues[m_lCurIdx] : 0.0;
    m_lCurTime = m_lMaxIdx > 0 ? m_pTimes[m_lCurIdx] : 0;
    OnChanged();
  }
  long GetCurTime() { return m_lCurTime; }
  void SetCurTime(long t) { writeCurrent(m_pTimes, m_lCurTime, t); }
  double GetCurValue() { return m_dCurValue; }
  void SetCurValue(double v) { writeCurrent(m_pValues, m_dCurValue, v); }
  long GetMaxIdx() { return m_lMaxIdx; }
  void SetMaxIdx(long n) {
    resize(n);
    OnChanged();
  }

  void SetPair(long nIdx, double dValue, long tmTime) {
    if (nIdx < 0 || nIdx >= m_lMaxIdx) return;
    m_pValues[nIdx] = dValue, m_pTimes[nIdx] = tmTime;
    m_lCurIdx = nIdx, m_dCurValue = dValue, m_lCurTime = tmTime;
  }
  void Invalidate() { InvalidateControl(); }
  void SetToolTipTitle(LPCTSTR lpszTitle) {
    SetTooltipTitle(lpszTitle);
    RebuildToolTipText();
  }
  void SetShowTip(BOOL bShow) { SetShowToolTip(bShow); }
  void Configure(long lMaxIdx, double dMean, double dSigma, double dMaxValue, double dMult) {
    if (m_hWnd) SendMessage(WM_SETREDRAW, FALSE);
    resize(lMaxIdx);
    m_dMean = dMean, m_dSigma = dSigma, m_dMaxValue = dMaxValue, m_dMult = dMult;
    SetModifiedFlag();
    if (m_hWnd) SendMessage(WM_SETREDRAW, TRUE);
    InvalidateControl();
  }
  void SetShowAltCursor(BOOL bShow) { SetShowAlternateCursor(bShow); }
  K_DECLARE_GAUGE_ABOUTBOX()

  void RebuildToolTipText() override {
    CString text;
    text.Format("%s", static_cast<LPCSTR>(GetTooltipTitle()));
    SetToolTipText(text);
  }
  void FireClickEvent() override { FireClick(); }
  // A double click that counts also opens the details.
  void FireDblClickEvent() override {
    FireDblClick();
    if (m_hWnd) PostMessage(WM_SHOWDETAILS);
  }

  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    CKOleControl::DoPropExchange(px);
    PX_Double(px, "Mean", m_dMean, 50.0);
    PX_Double(px, "Sigma", m_dSigma, 25.0);
    PX_Double(px, "Mult", m_dMult, 2.0);
  }
  void OnResetState() override { CKOleControl::OnResetState(); }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CTrendlineCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg LRESULT OnShowDetails(WPARAM, LPARAM) {
    if (m_lMaxIdx <= 0) return 0;
    const long n = m_lMaxIdx;
    double *values = new double[size_t(n)];
    long *times = new long[size_t(n)];
    std::copy(m_pValues, m_pValues + n, values);
    std::copy(m_pTimes, m_pTimes + n, times);
    {
      CDataPointDetailsDlg dlg(values, times, n, this);
      dlg.DoModal();
    }
    delete[] values;
    delete[] times;
    return 0;
  }
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    CKOleControl::OnLButtonDown(nFlags, point);
    SetCapture();
  }
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point) {
    CKOleControl::OnLButtonUp(nFlags, point);
    ReleaseCapture();
  }

 private:
  // Into the current pair when there is one, else the current field becomes 0.
  template <class T>
  void writeCurrent(T *pairs, T &current, T value) {
    if (m_lCurIdx < m_lMaxIdx)
      pairs[m_lCurIdx] = current = value;
    else
      current = T();
    OnChanged();
  }
  void resize(long n) {
    n = std::max(n, 0L);
    double *values = nullptr;
    long *times = nullptr;
    if (n > 0) {
      values = new double[size_t(n)]();
      times = new long[size_t(n)]();
      const long keep = std::min(m_lAllocated, n);
      std::copy(m_pValues, m_pValues + keep, values);
      std::copy(m_pTimes, m_pTimes + keep, times);
    } else {
      m_lCurIdx = 0, m_dCurValue = 0.0, m_lCurTime = 0;
    }
    delete[] m_pValues;
    delete[] m_pTimes;
    m_pValues = values, m_pTimes = times, m_lAllocated = n, m_lMaxIdx = n;
  }
};

namespace {
// The row of value v in r on a scale topped by s.
int rowOf(double v, double s, const CRect &r) {
  const double f = s == 0 ? 0.0 : v / s;
  return r.bottom - int(std::trunc((r.bottom - r.top) * f));
}
}  // namespace

void CTrendlineCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  CRect r = rcBounds;
  r.right -= 1, r.bottom -= 1;
  const long t0 = m_lMaxIdx > 0 ? m_pTimes[0] : 0;
  const long span = m_lMaxIdx > 0 ? m_pTimes[m_lMaxIdx - 1] - t0 : 0;

  CPen frame(PS_SOLID, 1, CKColors::GetWindowTextColor(dc));
  CPen *oldPen = dc->SelectObject(&frame);
  dc->MoveTo(r.left, r.top), dc->LineTo(r.right, r.top);
  dc->MoveTo(r.left, r.bottom), dc->LineTo(r.right, r.bottom);

  CRect g = r;
  g.top += 1, g.bottom -= 1;
  double s = std::max(m_dMult * m_dSigma + m_dMean, 2 * m_dMean);
  if (m_dMaxValue != 0) s = m_dMaxValue;

  CPen mean(PS_DASHDOTDOT, 1, CKColors::GetWindowTextColor(dc));
  dc->SelectObject(&mean);
  dc->MoveTo(g.left, rowOf(m_dMean, s, g)), dc->LineTo(g.right, rowOf(m_dMean, s, g));
  CPen band(PS_SOLID, 1, RGB(0, 0, 128));
  dc->SelectObject(&band);
  dc->MoveTo(g.left, rowOf(m_dMean + m_dSigma, s, g)), dc->LineTo(g.right, rowOf(m_dMean + m_dSigma, s, g));
  if (m_dSigma < m_dMean)
    dc->MoveTo(g.left, rowOf(m_dMean - m_dSigma, s, g)), dc->LineTo(g.right, rowOf(m_dMean - m_dSigma, s, g));

  CRect p = g;
  p.top += 1;
  p.right = g.left + (g.right - g.left) * 95 / 100;
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  dc->SelectObject(&white);
  dc->MoveTo(p.right, p.top), dc->LineTo(p.right, p.bottom);

  auto pointY = [&](double v) { return rowOf(v, s, p); };
  if (m_lMaxIdx > 1) {
    CPoint last;
    for (long i = 0; i < m_lMaxIdx; ++i) {
      const int x = span == 0 ? p.left
                              : p.left + int(std::trunc(double(p.right - p.left) * (m_pTimes[i] - t0) / span));
      int y = pointY(m_pValues[i]), radius = 2;
      if (y < p.top) y = p.top, radius = 4;
      CBrush fill(CKColors::GetSeverityColor(dc, CKColors::GetSeverity(m_pValues[i], m_dMean, m_dSigma)));
      CBrush *oldBrush = dc->SelectObject(&fill);
      dc->Ellipse(x - radius, y - radius, x + radius, y + radius);
      dc->SelectObject(oldBrush);
      if (i > 0) dc->MoveTo(last), dc->LineTo(x, y);
      last = CPoint(x, y);
    }
  }
  if (m_lMaxIdx > 0) {
    const int y = pointY(m_pValues[m_lMaxIdx - 1]);
    if (y >= p.top) {
      POINT diamond[] = {{p.right - 4, y}, {p.right, y - 4}, {p.right + 4, y}, {p.right, y + 4}};
      CRgn rgn;
      rgn.CreatePolygonRgn(diamond, 4, WINDING);
      CBrush yellow(RGB(255, 255, 0));
      dc->FillRgn(&rgn, &yellow);
    }
  }
  dc->SelectObject(oldPen);
}

class CTrendlinePropPage : public COlePropertyPage {
 public:
  CTrendlinePropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dMean = 0, m_dSigma = 0, m_dMult = 0, m_dCurValue = 0;
  long m_lMaxIdx = 0, m_lCurIdx = 0, m_lCurTime = 0;
  void DoDataExchange(CDataExchange *dx) override {
    kgauge::exchangeField(dx, IDC_MEAN, m_dMean, "Mean");
    kgauge::exchangeField(dx, IDC_SIGMA, m_dSigma, "Sigma");
    kgauge::exchangeField(dx, IDC_MULT, m_dMult, "Mult");
    kgauge::exchangeField(dx, IDC_MAXIDX, m_lMaxIdx, "MaxIdx");
    kgauge::exchangeField(dx, IDC_CURIDX, m_lCurIdx, "CurIdx");
    kgauge::exchangeField(dx, IDC_CURTIME, m_lCurTime, "CurTime");
    kgauge::exchangeField(dx, IDC_CURVALUE, m_dCurValue, "CurValue");
    DDP_PostProcessing(dx);
  }
  K_DECLARE_GAUGE_PAGE(CTrendlinePropPage)
};

BEGIN_MESSAGE_MAP(CTrendlineCtrl, CKOleControl)
  ON_MESSAGE(WM_SHOWDETAILS, OnShowDetails)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CTrendlineCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CTrendlineCtrl, "Mean", m_dMean, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CTrendlineCtrl, "Sigma", m_dSigma, OnChanged, VT_R8)
  DISP_PROPERTY_EX(CTrendlineCtrl, "CurIdx", GetCurIdx, SetCurIdx, VT_I4)
  DISP_PROPERTY_EX(CTrendlineCtrl, "CurTime", GetCurTime, SetCurTime, VT_I4)
  DISP_PROPERTY_EX(CTrendlineCtrl, "CurValue", GetCurValue, SetCurValue, VT_R8)
  DISP_PROPERTY_EX(CTrendlineCtrl, "MaxIdx", GetMaxIdx, SetMaxIdx, VT_I4)
  DISP_PROPERTY_NOTIFY(CTrendlineCtrl, "Mult", m_dMult, OnMultChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CTrendlineCtrl, "MaxValue", m_dMaxValue, OnChanged, VT_R8)
  DISP_FUNCTION(CTrendlineCtrl, "SetPair", SetPair, VT_EMPTY, VTS_I4 VTS_R8 VTS_I4)
  DISP_FUNCTION(CTrendlineCtrl, "Invalidate", Invalidate, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CTrendlineCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CTrendlineCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CTrendlineCtrl, "Configure", Configure, VT_EMPTY, VTS_I4 VTS_R8 VTS_R8 VTS_R8 VTS_R8)
  DISP_FUNCTION(CTrendlineCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_STOCKPROP_BACKCOLOR()
  DISP_FUNCTION_ID(CTrendlineCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTrendlineCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CTrendlineCtrl, CTrendlinePropPage, K_GAUGE_BASE_TRENDLINE, "TRENDLINELib", "Trendline",
               "Orvane.TrendlineCtrl.1", "Trendline Control", "TRENDLINE.TrendlinePropPage.1", 0, 0x20191)
