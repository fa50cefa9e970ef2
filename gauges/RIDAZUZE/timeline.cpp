// RIDAZUZE: the replay timeline.  A line graph of timed data points along a
// time axis, a scroll strip with a thumb when the series is wider than the
// control, and a cursor point picked by a click.
#include <afxctl.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <new>
#include <vector>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugemodule.h"
#include "ktitlegauge.h"

namespace {
const char kDrawSource[] = "tl_Draw";
const char kCtlSource[] = "tlCtl";
const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(127, 127, 127);
const COLORREF kNavy = RGB(0, 0, 128);

enum : DWORD {
  kStyleFullAxis = 0x1,
  kStyleTopBottomLines = 0x4,
  kStyleMarkers = 0x8,
  kStyleAlignRight = 0x10,
  kStyleMean = 0x20,
  kStyleSigma = 0x40,
  kStyleStrip = 0x400,
  kStyleFrames = 0x800,
  kStyleDefault = 0xC70
};
enum : LONG { kPointGap = 1, kPointAlert = 2 };

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 62, {}});
  return t;
}());

int roundInt(double v) { return int(std::lround(v)); }
}  // namespace

class CTimelineCtrl : public CKTitledGauge {
 public:
  CTimelineCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(300, 40);
    m_dwStyle = kStyleDefault;
  }

  BOOL m_bLayoutDirty = TRUE;
  CRect m_rectStrip, m_rectGraph, m_rectTop;
  double m_dMean = 0, m_dSigma = 0;
  double m_dMax = 0, m_dMin = 1000000.0;
  int m_nScroll = 0;
  int m_nAlign = 0;
  double m_dTimePerPixel = 0.0;
  CPoint m_ptPress;
  BOOL m_bDragging = FALSE;
  int m_nDragOffset = 0;
  int m_nMinGap = INT_MAX;
  LONG m_lSpanStart = 0, m_lSpanEnd = 0;
  LONG m_lDefaultStyle = 0;
  std::vector<LONG> m_styles;
  std::vector<LONG> m_times;
  std::vector<double> m_values;
  std::vector<int> m_stripX, m_stripY;
  std::vector<int> m_x, m_y;
  std::vector<int> m_redSpan, m_gapPoints;
  LONG m_lCursor = -1;

  enum { eventidCursorIndexChanged = 1L };
  void FireCursorIndexChanged(long index, double value, long time) {
    FireEvent(eventidCursorIndexChanged, EVENT_PARAM(VTS_I4 VTS_R8 VTS_I4), index, value, time);
  }

  int count() const { return int(std::min(m_times.size(), m_values.size())); }

  // --- Automation ---------------------------------------------------------

  void OnCursorIndexChanged() {
    const int n = count();
    if (m_lCursor < -1 || m_lCursor > n - 1) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kCtlSource, __LINE__,
                                   "OnCursorIndexChanged:  Attempt to Set Cursor Index to %d, Out Of Range!",
                                   int(m_lCursor));
      m_lCursor = -1;
    }
    RebuildToolTipText();
    if (m_lCursor < 0) FireCursorIndexChanged(-1, 0.0, 0);
    else FireCursorIndexChanged(m_lCursor, m_values[size_t(m_lCursor)], m_times[size_t(m_lCursor)]);
  }
  long GetDefaultPointStyle() { return m_lDefaultStyle; }
  void SetDefaultPointStyle(long style) {
    for (LONG &s : m_styles)
      if (s == m_lDefaultStyle) s = LONG(style);
    m_lDefaultStyle = LONG(style);
    InvalidateControl();
  }
  void SetTipText(LPCTSTR text) { SetToolTipText(text); }
  void Invalidate() {
    RebuildToolTipText();
    InvalidateControl();
  }
  BOOL SetPointCount(long nCount) {
    if (nCount < 0) return FALSE;
    if (!resizeAll(size_t(nCount), size_t(nCount))) return FALSE;
    m_bLayoutDirty = TRUE;
    m_lCursor = -1;
    m_nScroll = 0;
    SetShowToolTip(nCount != 0);
    OnCursorIndexChanged();
    return TRUE;
  }
  BOOL GetPoint(long index, double *value, long *time) {
    if (index < 0 || index >= count()) return FALSE;
    if (value) *value = m_values[size_t(index)];
    if (time) *time = m_times[size_t(index)];
    return TRUE;
  }
  BOOL SetPoint(long index, double value, long time) {
    if (index < 0 || index >= count()) return FALSE;
    m_times[size_t(index)] = LONG(time);
    m_values[size_t(index)] = value;
    m_styles[size_t(index)] = m_lDefaultStyle;
    m_bLayoutDirty = TRUE;
    return TRUE;
  }
  BOOL SetPointGrow(long index, double value, long time) {
    if (index < 0) return FALSE;
    const size_t need = size_t(int64_t(index) + 1);
    if (!resizeAll(std::max(need, m_times.size()), std::max(need, m_values.size()))) return FALSE;
    return SetPoint(index, value, time);
  }
  long GetUpperBound() { return count() - 1; }
  long GetPointCount() { return count(); }
  void CenterCursorInViewPort() {
    const int a = m_lCursor >= 0 && m_lCursor < LONG(m_x.size()) ? m_x[size_t(m_lCursor)] : -1;
    const int viewport = viewportWidth(), series = seriesWidth(), half = viewport / 2;
    int scroll = a - half > series - viewport ? series - viewport : a - half;
    m_nScroll = std::max(0, scroll);
    InvalidateControl();
  }
  void SetStyleBits(long style) { SetStyle(DWORD(style)); }
  long GetStyleBits() { return long(GetStyle()); }
  void OnStyleChanged() override {
    m_bLayoutDirty = TRUE;
    InvalidateControl();
  }
  BOOL SetPointStyle(long index, long style) {
    if (index < 0 || size_t(index) >= m_styles.size()) return FALSE;
    m_styles[size_t(index)] = LONG(style);
    return TRUE;
  }
  BOOL GetPointStyle(long index, long *style) {
    if (index < 0 || index >= count()) return FALSE;
    if (style) *style = m_styles[size_t(index)];
    return TRUE;
  }
  void SetTimeSpan(long start, long end) {
    m_lSpanStart = LONG(start);
    m_lSpanEnd = LONG(end);
    m_bLayoutDirty = TRUE;
  }
  void GetTimeSpan(long *start, long *end) {
    if (start) *start = m_lSpanStart;
    if (end) *end = m_lSpanEnd;
  }
  double GetTimePerViewPortPixel() { return m_dTimePerPixel; }

  // --- Base operations ----------------------------------------------------

  // The whole replay span and the cursor, not the title alone.
  void RebuildToolTipText() override {
    const int n = count();
    if (n == 0) {
      SetToolTipText("");
      return;
    }
    CString body;
    if (m_lCursor >= 0 && m_lCursor < n)
      body.Format("Start\t%s\nCursor\t%s\nEnd\t%s", static_cast<LPCSTR>(timeText(m_times[0])),
                  static_cast<LPCSTR>(timeText(m_times[size_t(m_lCursor)])),
                  static_cast<LPCSTR>(timeText(m_times[size_t(n - 1)])));
    else
      body.Format("Start\t%s\nEnd\t%s", static_cast<LPCSTR>(timeText(m_times[0])),
                  static_cast<LPCSTR>(timeText(m_times[size_t(n - 1)])));
    CString text;
    text.Format("Replay Timeline\n\n%s\n\nDataPoint\t%d/%d", static_cast<LPCSTR>(body), int(m_lCursor + 1), n);
    SetToolTipText(text);
  }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CTimelineCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT, int, int) {
    Default();
    relayoutClient();
  }
  afx_msg void OnMove(int, int) {
    Default();
    relayoutClient();
  }

 private:
  static CString timeText(LONG t) {
    time_t tt = time_t(t);
    struct tm local {};
    char buf[128] = "";
    if (localtime_r(&tt, &local)) strftime(buf, sizeof buf, "%x at %H:%M:%S", &local);
    return buf;
  }

  // Sizes the time and style arrays to `times` and the values to `values`;
  // nothing changes when memory runs out.
  bool resizeAll(size_t times, size_t values) {
    try {
      m_times.reserve(times);
      m_styles.reserve(times);
      m_values.reserve(values);
    } catch (const std::exception &) {
      return false;
    }
    m_times.resize(times, 0);
    m_styles.resize(times, 0);
    m_values.resize(values, 0.0);
    return true;
  }

  void relayoutClient() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    layout(client);
  }

  // --- Time axis ----------------------------------------------------------

  bool useSpan() const { return !(m_dwStyle & kStyleFullAxis) && m_lSpanStart < m_lSpanEnd; }
  LONG firstTime() const { return useSpan() ? m_lSpanStart : (count() ? m_times[0] : 0); }
  LONG lastTime() const { return useSpan() ? m_lSpanEnd : (count() ? m_times[size_t(count() - 1)] : 1); }
  int viewportWidth() const {
    return std::max(0, m_rectGraph.Width() - 2 * GetSystemMetrics(SM_CXBORDER));
  }
  // Seconds over the time per pixel; 0 while no time per pixel is known.
  int perPixel(double seconds) const { return m_dTimePerPixel > 0 ? roundInt(seconds / m_dTimePerPixel) : 0; }
  int seriesWidth() const { return perPixel(double(lastTime()) - double(firstTime())); }
  int screenX(int i) const {
    int lead = m_dTimePerPixel > 0 ? int((double(m_times[0]) - double(firstTime())) / m_dTimePerPixel) : 0;
    return m_x[size_t(i)] + m_nAlign + lead - m_nScroll + 1;
  }
  // The thumb's left and right in client coordinates.
  void thumb(int &left, int &right) const {
    CRect inner = m_rectStrip;
    inner.DeflateRect(1, 1);
    const int series = seriesWidth();
    if (series <= 0) {
      left = inner.left, right = inner.right;
      return;
    }
    left = m_rectStrip.left + 1 + int(double(m_nScroll) / series * inner.Width());
    right = m_rectStrip.left + 1 + int(double(m_nScroll + viewportWidth()) / series * inner.Width());
  }
  int stripColumn(int i, int width) const {
    const double range = double(lastTime()) - double(firstTime());
    if (range == 0 || width <= 0) return 0;
    return roundInt((double(m_times[size_t(i)]) - double(firstTime())) / range * width);
  }
  static int scaleY(const CRect &r, double value, double smallest, double largest) {
    double f = largest == smallest ? 0.0 : (value - smallest) / (largest - smallest);
    return roundInt(r.bottom - (r.bottom - r.top) * f);
  }

  // --- Layout -------------------------------------------------------------

  void positions() {
    const int n = count();
    m_x.assign(size_t(n), 0);
    m_y.assign(size_t(n), 0);
    if (n < 2) {
      m_nMinGap = INT_MAX;
      return;
    }
    m_dMax = m_dMin = m_values[0];
    for (int i = 0; i < n; ++i) m_dMax = std::max(m_dMax, m_values[size_t(i)]), m_dMin = std::min(m_dMin, m_values[size_t(i)]);
    int64_t gap = INT_MAX;
    for (int j = 3; j < n; ++j) {
      int64_t g0 = int64_t(m_times[size_t(j)]) - m_times[size_t(j - 1)];
      int64_t g1 = int64_t(m_times[size_t(j - 1)]) - m_times[size_t(j - 2)];
      int64_t g2 = int64_t(m_times[size_t(j - 2)]) - m_times[size_t(j - 3)];
      if (g0 < gap && g1 < gap && g2 < gap) gap = std::max({g0, g1, g2});
    }
    if (gap < 1) gap = 1;
    m_nMinGap = int(gap);
    m_dTimePerPixel = m_nMinGap * 0.3333333333333333;
    for (int i = 1; i < n; ++i)
      m_x[size_t(i)] = std::max(m_x[size_t(i - 1)] + 1, perPixel(double(m_times[size_t(i)]) - double(m_times[0])));
  }

  void layout(const CRect &bounds) {
    positions();
    m_rectStrip = CRect(bounds.left, bounds.bottom, bounds.right, bounds.bottom);
    m_rectTop = CRect(bounds.left, bounds.top, bounds.right, bounds.top);
    m_rectGraph = bounds;
    m_nAlign = 0;
    const int viewport = viewportWidth(), series = seriesWidth();
    if (series > viewport && (m_dwStyle & kStyleStrip)) {
      const int height = bounds.Height(), least = 2 * GetSystemMetrics(SM_CYHSCROLL);
      int top = bounds.bottom - height / 3;
      if (height < least) {
        CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kDrawSource, __LINE__,
                                     "CTimeLineCtrl too small to show anything, should be at least %d pixels tall!",
                                     least);
        top = bounds.bottom - height / 2;
      }
      m_rectStrip.top = top;
      m_rectGraph.bottom = top;
    } else if (series <= viewport && (m_dwStyle & kStyleAlignRight)) {
      m_nAlign = viewport - series - 1;
    }
    const int n = count();
    CRect plot = m_rectGraph;
    plot.DeflateRect(1, 2);
    for (int i = 0; i < n; ++i) m_y[size_t(i)] = scaleY(plot, m_values[size_t(i)], m_dMin, m_dMax);

    m_stripX.clear(), m_stripY.clear(), m_redSpan.clear(), m_gapPoints.clear();
    CRect strip = m_rectStrip;
    strip.DeflateRect(1, 3);
    const int width = strip.Width();
    std::vector<double> sum(size_t(std::max(0, width) + 1), 0.0);
    std::vector<int> points(sum.size(), 0);
    for (int i = 0; i < n && width > 0; ++i) {
      int column = stripColumn(i, width);
      if (column < 0 || column > width) continue;
      if (m_styles[size_t(i)] & kPointAlert) m_redSpan.push_back(i);
      else if (m_styles[size_t(i)] & kPointGap) m_gapPoints.push_back(i);
      sum[size_t(column)] += m_values[size_t(i)];
      ++points[size_t(column)];
    }
    for (size_t c = 0; c < points.size() && width > 0; ++c) {
      if (!points[c]) continue;
      int y = scaleY(strip, double(std::lround(sum[c] / points[c])), m_dMin, m_dMax);
      y = std::clamp(y, int(strip.top), int(strip.bottom));
      m_stripX.push_back(int(c));
      m_stripY.push_back(y - m_rectStrip.top);
    }
    if (m_nScroll + viewport > series) m_nScroll = std::max(0, series - viewport + 1);
  }

  // The nearest point to a client x; -1 without points.
  int nearest(int x) const {
    const int n = count();
    if (n == 0 || int(m_x.size()) < n) return -1;
    if (n == 1) return 0;
    const int pos = x - (screenX(0) - m_x[0]);
    int lo = 0, hi = n - 1;
    if (pos <= m_x[0]) return 0;
    if (pos >= m_x[size_t(hi)]) return hi;
    while (hi - lo > 1) {
      int mid = (lo + hi) / 2;
      if (m_x[size_t(mid)] == pos) return mid;
      (m_x[size_t(mid)] < pos ? lo : hi) = mid;
    }
    if (m_x[size_t(lo)] == pos) return lo;
    if (m_x[size_t(hi)] == pos) return hi;
    return pos - m_x[size_t(lo)] <= m_x[size_t(hi)] - pos ? lo : hi;
  }

  // --- Painting -----------------------------------------------------------

  void statistics() {
    const int n = count() - 1;
    m_dMax = 0, m_dMin = 1000000.0, m_dMean = 0, m_dSigma = 0;
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
      m_dMax = std::max(m_dMax, m_values[size_t(i)]);
      m_dMin = std::min(m_dMin, m_values[size_t(i)]);
      m_dMean += m_values[size_t(i)];
    }
    m_dMean /= n;
    for (int i = 0; i < n; ++i) m_dSigma += (m_values[size_t(i)] - m_dMean) * (m_values[size_t(i)] - m_dMean);
    m_dSigma = std::sqrt(m_dSigma / n);
  }

  static void marker(CDC *dc, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) dc->SetPixel(x + dx, y + dy, dx && dy ? kGrey : kWhite);
  }
  void vline(CDC *dc, int x, int top, int bottom, COLORREF color) {
    CPoint from(x, top), to(x, bottom);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    DrawLine(dc, from, to, color, PS_SOLID, 1);
    dc->SetBkMode(oldMode);
  }

  void paintGraph(CDC *dc) {
    CRect g = m_rectGraph;
    const COLORREF dark = CKColors::GetGreyScaleDarkColor(dc), light = CKColors::GetGreyScaleLightColor(dc);
    if (m_dwStyle & kStyleTopBottomLines) {
      dc->FillSolidRect(g.left, g.top, g.Width(), 1, dark);
      dc->FillSolidRect(g.left, g.bottom - 1, g.Width(), 1, dark);
      g.DeflateRect(0, 1);
    }
    if (m_dwStyle & kStyleFrames) dc->Draw3dRect(&g, dark, light);
    CRect inside = g;
    inside.DeflateRect(1, 1);
    if (inside.IsRectEmpty()) return;
    CRgn clip;
    clip.CreateRectRgnIndirect(&inside);
    dc->SelectClipRgn(&clip);
    dc->FillSolidRect(&inside, (m_dwStyle & kStyleStrip) ? CKColors::GetSplitterWindowBorderColor(dc)
                                                          : CKColors::GetDialogFaceColor(dc));
    const int n = count();
    int first = 0, last = n - 1;
    for (int i = 0; i < n; ++i)
      if (screenX(i) <= g.left) first = i;
    for (int i = n - 1; i >= 0; --i)
      if (screenX(i) >= g.right - 1) last = i;
    if (last < first) last = first;
    for (int i = std::max(first, 1); i <= last; ++i)
      if (m_styles[size_t(i)] & kPointAlert)
        dc->FillSolidRect(CRect(screenX(i - 1) + 1, g.top, screenX(i), g.bottom), kRed);

    CRect plot = m_rectGraph;
    plot.DeflateRect(1, 2);
    if (m_dwStyle & kStyleMean) {
      CPoint from(g.left, scaleY(plot, m_dMean, m_dMin, m_dMax)), to(g.right, from.y);
      int oldMode = dc->SetBkMode(TRANSPARENT);
      DrawLine(dc, from, to, CKColors::GetWindowTextColor(dc), PS_DASHDOTDOT, 1);
      dc->SetBkMode(oldMode);
    }
    if (m_dwStyle & kStyleSigma) {
      for (double v : {m_dMean + m_dSigma, m_dMean - m_dSigma}) {
        CPoint from(g.left, scaleY(plot, v, m_dMin, m_dMax)), to(g.right, from.y);
        DrawLine(dc, from, to, kNavy, PS_SOLID, 1);
      }
    }
    auto afterGap = [&](int i) { return i == first || (m_styles[size_t(i)] & kPointGap); };
    if (n == 1) {
      marker(dc, screenX(0), m_y[0] - 1);
    } else {
      int prev = first;
      for (int i = first + 1; screenX(prev) < g.right && i < n; ++i) {
        if (!(m_styles[size_t(i)] & kPointGap)) {
          CPoint from(screenX(prev), m_y[size_t(prev)] - 1), to(screenX(i), m_y[size_t(i)] - 1);
          DrawLine(dc, from, to, kWhite, PS_SOLID, 1);
        }
        if ((m_dwStyle & kStyleMarkers) || (afterGap(i) && afterGap(prev))) marker(dc, screenX(prev), m_y[size_t(prev)] - 1);
        prev = i;
      }
      if ((m_dwStyle & kStyleMarkers) || afterGap(prev)) marker(dc, screenX(prev), m_y[size_t(prev)] - 1);
    }
    if (m_lCursor >= 0 && m_lCursor < n) {
      int x = screenX(int(m_lCursor));
      if (x >= g.left && x < g.right) vline(dc, x, g.top, g.bottom, dark);
    }
    dc->SelectClipRgn(nullptr);
  }

  void paintStrip(CDC *dc) {
    const CRect s = m_rectStrip;
    CRect inner = s;
    inner.DeflateRect(1, 1);
    const COLORREF face = CKColors::GetDialogFaceColor(dc), border = CKColors::GetSplitterWindowBorderColor(dc);
    const COLORREF dark = CKColors::GetGreyScaleDarkColor(dc), light = CKColors::GetGreyScaleLightColor(dc);
    const bool frames = (m_dwStyle & kStyleFrames) != 0;
    dc->FillSolidRect(&s, face);
    int tl = 0, tr = 0;
    thumb(tl, tr);
    CRect thumbRect(tl, frames ? s.top + 2 : inner.top, tr, frames ? s.bottom - 2 : inner.bottom);
    dc->FillSolidRect(&thumbRect, border);

    CRect columns = s;
    columns.DeflateRect(1, 3);
    for (size_t k = 1; k < m_stripX.size(); ++k) {
      CPoint from(columns.left + m_stripX[k - 1], s.top + m_stripY[k - 1] - 1);
      CPoint to(columns.left + m_stripX[k], s.top + m_stripY[k] - 1);
      DrawLine(dc, from, to, kWhite, PS_SOLID, 1);
    }
    const int width = columns.Width();
    auto stretch = [&](int i) {
      return CRect(columns.left + stripColumn(i - 1, width), s.top + 2, columns.left + stripColumn(i, width),
                   s.bottom - 2);
    };
    for (int i : m_gapPoints) {
      if (i <= 0) continue;
      CRect r = stretch(i), in;
      dc->FillSolidRect(&r, face);
      if (in.IntersectRect(&r, &thumbRect)) dc->FillSolidRect(&in, border);
    }
    for (int i : m_redSpan) {
      if (i <= 0) continue;
      CRect r = stretch(i);
      dc->FillSolidRect(&r, kRed);
    }
    if (frames) dc->Draw3dRect(&thumbRect, light, dark);
    if (m_lCursor >= 0 && m_lCursor < LONG(m_x.size())) {
      const int series = seriesWidth();
      int x = inner.left + (series > 0 ? roundInt(double(m_x[size_t(m_lCursor)]) / series * inner.Width()) : 0);
      bool inThumb = frames && x >= thumbRect.left && x < thumbRect.right;
      vline(dc, x, inThumb ? thumbRect.top + 1 : inner.top, inThumb ? thumbRect.bottom - 1 : inner.bottom, dark);
    }
    if (frames) dc->Draw3dRect(&s, dark, light);
  }
};

void CTimelineCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, FALSE);
  CDC *dc = draw.dc();
  if (m_bLayoutDirty) {
    layout(rcBounds);
    m_bLayoutDirty = FALSE;
  }
  statistics();
  if (count() < 2) {
    dc->FillSolidRect(&rcBounds, CKColors::GetSplitterWindowBorderColor(dc));
    return;
  }
  if (!m_rectStrip.IsRectEmpty()) paintStrip(dc);
  if (!m_rectGraph.IsRectEmpty()) paintGraph(dc);
  if (m_dwStyle & kStyleFrames)
    dc->Draw3dRect(&rcBounds, CKColors::GetGreyScaleDarkColor(dc), CKColors::GetGreyScaleLightColor(dc));
}

void CTimelineCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CKOleControl::OnLButtonDown(nFlags, point);
  SetCapture();
  m_ptPress = point;
  const int viewport = viewportWidth(), series = seriesWidth();
  if (!m_rectStrip.PtInRect(point) || series <= viewport) return;
  int tl = 0, tr = 0;
  thumb(tl, tr);
  if (point.x > tr) {
    m_nScroll = std::min(m_nScroll + viewport, series - viewport + 1);
  } else if (point.x >= tl) {
    CRect inner = m_rectStrip;
    inner.DeflateRect(1, 1);
    if (inner.Width() <= 0) return;
    m_bDragging = TRUE;
    m_nDragOffset = point.x - tl;
    return;
  } else {
    m_nScroll = std::max(m_nScroll - viewport, 0);
  }
  InvalidateControl();
}

void CTimelineCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  CKOleControl::OnMouseMove(nFlags, point);
  if (!m_bDragging) return;
  CRect inner = m_rectStrip;
  inner.DeflateRect(1, 1);
  if (inner.Width() <= 0) return;
  const int x = m_rectStrip.PtInRect(point) ? point.x : m_ptPress.x;
  int scroll = int(double(x - m_nDragOffset) * seriesWidth() / inner.Width());
  if (scroll < 1) scroll = 0;
  m_nScroll = std::min(scroll, seriesWidth() - viewportWidth() + 1);
  InvalidateControl();
}

void CTimelineCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CKOleControl::OnLButtonUp(nFlags, point);
  ReleaseCapture();
  if (m_bDragging) {
    m_bDragging = FALSE;
    return;
  }
  if (!m_rectGraph.PtInRect(point) || !m_rectGraph.PtInRect(m_ptPress)) return;
  const int n = count();
  int k = nearest(m_ptPress.x);
  if (k < 0) return;
  if (screenX(k) < m_rectGraph.left && k + 1 < n) ++k;
  else if (screenX(k) > m_rectGraph.right - 1 && k > 0) --k;
  if (k == m_lCursor || k >= n) return;
  m_lCursor = k;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  OnCursorIndexChanged();
}

BEGIN_MESSAGE_MAP(CTimelineCtrl, CKOleControl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
  ON_WM_MOVE()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CTimelineCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CTimelineCtrl, "CursorIndex", m_lCursor, OnCursorIndexChanged, VT_I4)
  DISP_PROPERTY_EX(CTimelineCtrl, "DefaultPointStyle", GetDefaultPointStyle, SetDefaultPointStyle, VT_I4)
  DISP_FUNCTION(CTimelineCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CTimelineCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CTimelineCtrl, "SetToolTipText", SetTipText, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CTimelineCtrl, "Invalidate", Invalidate, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CTimelineCtrl, "SetPointCount", SetPointCount, VT_BOOL, VTS_I4)
  DISP_FUNCTION(CTimelineCtrl, "GetPoint", GetPoint, VT_BOOL, VTS_I4 VTS_PR8 VTS_PI4)
  DISP_FUNCTION(CTimelineCtrl, "SetPoint", SetPoint, VT_BOOL, VTS_I4 VTS_R8 VTS_I4)
  DISP_FUNCTION(CTimelineCtrl, "SetPointGrow", SetPointGrow, VT_BOOL, VTS_I4 VTS_R8 VTS_I4)
  DISP_FUNCTION(CTimelineCtrl, "GetUpperBound", GetUpperBound, VT_I4, VTS_NONE)
  DISP_FUNCTION(CTimelineCtrl, "GetPointCount", GetPointCount, VT_I4, VTS_NONE)
  DISP_FUNCTION(CTimelineCtrl, "CenterCursorInViewPort", CenterCursorInViewPort, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CTimelineCtrl, "SetStyle", SetStyleBits, VT_EMPTY, VTS_I4)
  DISP_FUNCTION(CTimelineCtrl, "GetStyle", GetStyleBits, VT_I4, VTS_NONE)
  DISP_FUNCTION(CTimelineCtrl, "SetPointStyle", SetPointStyle, VT_BOOL, VTS_I4 VTS_I4)
  DISP_FUNCTION(CTimelineCtrl, "GetPointStyle", GetPointStyle, VT_BOOL, VTS_I4 VTS_PI4)
  DISP_FUNCTION(CTimelineCtrl, "SetTimeSpan", SetTimeSpan, VT_EMPTY, VTS_I4 VTS_I4)
  DISP_FUNCTION(CTimelineCtrl, "GetTimeSpan", GetTimeSpan, VT_EMPTY, VTS_PI4 VTS_PI4)
  DISP_FUNCTION(CTimelineCtrl, "GetTimePerViewPortPixel", GetTimePerViewPortPixel, VT_R8, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTimelineCtrl, CKOleControl)
  EVENT_CUSTOM("CursorIndexChanged", FireCursorIndexChanged, VTS_I4 VTS_R8 VTS_I4)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

class CTimelinePropPage : public COlePropertyPage {
 public:
  CTimelinePropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  void DoDataExchange(CDataExchange *dx) override { DDP_PostProcessing(dx); }
  K_DECLARE_GAUGE_PAGE(CTimelinePropPage)
};

K_GAUGE_MODULE(CTimelineCtrl, CTimelinePropPage, K_GAUGE_BASE_RIDAZUZE, "TIMELINELib", "Timeline",
               "RIDAZUZE.TimelineCtrl.1", "Timeline Control", "RIDAZUZE.TimelinePropPage.1", afxRegApartmentThreading,
               0x20191)
