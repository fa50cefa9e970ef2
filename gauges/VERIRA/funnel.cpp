// VERIRA: a queue figure as the liquid in a funnel's cone and a wait figure
// as the level in its spout, each against its normal range, with mean lines.
#include <afxctl.h>

#include <algorithm>
#include <cmath>

#include "eventlog.h"
#include "funnelmath.h"
#include "kcolors.h"
#include "kgaugemodule.h"

namespace {
const char kSource[] = "funnelCt";
enum {
  IDC_QUEUEMEAN = 201,
  IDC_WAITMEAN = 202,
  IDC_QUEUESIGMA = 205,
  IDC_QUEUEMAX = 206,
  IDC_QUEUEVALUE = 207,
  IDC_WAITSIGMA = 208,
  IDC_WAITMAX = 209,
  IDC_WAITVALUE = 210,
  IDC_QUEUEMIN = 211,
  IDC_WAITMIN = 212
};
const DWORD kRopAndNot = 0x00220326u;  // destination AND NOT source

kuser::Resources g_dialogs(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  kuser::DialogTemplate page{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 110, {}};
  struct Row {
    int id;
    const char *label;
    short x, y;
  } rows[] = {{IDC_QUEUEMEAN, "Queue Mean:", 6, 14},   {IDC_QUEUESIGMA, "Queue Sigma:", 6, 30},
              {IDC_QUEUEVALUE, "Queue Value:", 6, 46}, {IDC_WAITMEAN, "Wait Mean:", 6, 62},
              {IDC_WAITSIGMA, "Wait Sigma:", 6, 78},   {IDC_WAITVALUE, "Wait Value:", 6, 94},
              {IDC_QUEUEMIN, "Queue Min", 136, 14},    {IDC_QUEUEMAX, "Queue Max", 136, 30},
              {IDC_WAITMIN, "Wait Min", 136, 46},      {IDC_WAITMAX, "Wait Max", 136, 62}};
  page.items.push_back({-1, "BUTTON", "Data Points", BS_GROUPBOX, 2, 2, 124, 106});
  page.items.push_back({-1, "BUTTON", "Muitipliers", BS_GROUPBOX, 132, 2, 114, 74});
  for (const Row &r : rows) {
    page.items.push_back({-1, "STATIC", r.label, 0, r.x, short(r.y + 2), 50, 10});
    page.items.push_back({r.id, "EDIT", "", WS_TABSTOP | WS_BORDER, short(r.x + 54), r.y, 52, 12});
  }
  t.dialogs.push_back(page);
  t.dialogs.push_back(kgauge::aboutBox("About Funnel", "Funnel Control, Version 1.0"));
  return t;
}());

// An off-screen work surface: a bitmap of the target's kind
// selected into a memory context.
struct Surface {
  CDC dc;
  CBitmap bmp;
  CBitmap *old = nullptr;
  bool ok = false;
  Surface(CDC *like, int w, int h) {
    ok = w > 0 && h > 0 && dc.CreateCompatibleDC(like) && bmp.CreateCompatibleBitmap(like, w, h);
    if (ok) old = dc.SelectObject(&bmp);
  }
  ~Surface() {
    if (old) dc.SelectObject(old);
  }
};

// A bitmap selected into a memory context for reading or copying.
struct Selected {
  CDC dc;
  CBitmap *old = nullptr;
  bool ok = false;
  Selected(CDC *like, CBitmap &bmp) {
    ok = bmp.m_hObject && dc.CreateCompatibleDC(like);
    if (ok) old = dc.SelectObject(&bmp);
  }
  ~Selected() {
    if (old) dc.SelectObject(old);
  }
};

SIZE sizeOf(CBitmap &bmp) {
  BITMAP bm{};
  if (bmp.m_hObject) bmp.GetBitmap(&bm);
  return {bm.bmWidth, bm.bmHeight};
}

void tile(CDC &to, int w, int h, CDC &from, SIZE t) {
  if (t.cx <= 0 || t.cy <= 0) return;
  for (int y = 0; y < h; y += t.cy)
    for (int x = 0; x < w; x += t.cx) to.BitBlt(x, y, t.cx, t.cy, &from, 0, 0, SRCCOPY);
}

bool isWhite(COLORREF c) { return (c & 0xFFFFFF) == 0xFFFFFF; }
}  // namespace

class CFunnelCtrl : public CKOleControl {
 public:
  CFunnelCtrl() {
    KInitGaugeIIDs();
    SetInitialSize(64, 96);
    SetShowAlternateCursor(TRUE);
    ++m_nFunnels;
  }
  ~CFunnelCtrl() override {
    if (--m_nFunnels == 0) unloadArtwork();
  }

  double m_dQueueMean = 100.0;
  double m_dQueueSigma = 1.0;
  double m_dQueueValue = 0.0;
  double m_dWaitMean = 100.0;
  double m_dWaitSigma = 1.0;
  double m_dWaitValue = 0.0;
  double m_dQueueMinMultiplier = 1.0;
  double m_dWaitMinMultiplier = 1.0;
  double m_dQueueMaxMultiplier = 3.0;
  double m_dWaitMaxMultiplier = 3.0;
  double m_dQueuePeak = 105.0;
  double m_dWaitPeak = 105.0;
  long m_lSeverity = 0;

  static int m_nFunnels;
  static CBitmap24 m_bmpCone, m_bmpConeMask, m_bmpLiquidArea, m_bmpLiquid, m_bmpLiquidMask, m_bmpSpout,
      m_bmpSpoutMask, m_bmpDrip, m_bmpSplash;
  static CBitmap24 m_bmpSeverity[7];

  void OnChanged() { InvalidateControl(); }
  void OnQueueMinChanged() { checkMultiplier(m_dQueueMinMultiplier, "Queue Min"), InvalidateControl(); }
  void OnWaitMinChanged() { checkMultiplier(m_dWaitMinMultiplier, "Wait Min"), InvalidateControl(); }
  void OnQueueMaxChanged() { checkMultiplier(m_dQueueMaxMultiplier, "Queue Max"), InvalidateControl(); }
  void OnWaitMaxChanged() { checkMultiplier(m_dWaitMaxMultiplier, "Wait Max"), InvalidateControl(); }
  void OnSeverityChanged() { checkSeverity(), InvalidateControl(); }

  void Configure(double dQueueMin, double dQueueMax, double dWaitMin, double dWaitMax) {
    m_dQueueMinMultiplier = dQueueMin, m_dQueueMaxMultiplier = dQueueMax;
    m_dWaitMinMultiplier = dWaitMin, m_dWaitMaxMultiplier = dWaitMax;
    checkMultiplier(m_dWaitMinMultiplier, "Wait Min");
    checkMultiplier(m_dQueueMinMultiplier, "Queue Min");
    checkMultiplier(m_dWaitMaxMultiplier, "Wait Max");
    checkMultiplier(m_dQueueMaxMultiplier, "Queue Max");
    InvalidateControl();
  }
  void UpdateWait(double dValue, double dMean, double dSigma, double dPeak, long lSeverity, BOOL bRedraw) {
    m_dWaitValue = dValue, m_dWaitMean = dMean, m_dWaitSigma = dSigma, m_dWaitPeak = dPeak, m_lSeverity = lSeverity;
    checkSeverity();
    if (bRedraw) InvalidateControl();
  }
  void UpdateQueue(double dValue, double dMean, double dSigma, double dPeak, BOOL bRedraw) {
    m_dQueueValue = dValue, m_dQueueMean = dMean, m_dQueueSigma = dSigma, m_dQueuePeak = dPeak;
    if (bRedraw) InvalidateControl();
  }
  void SetToolTipTitle(LPCTSTR lpszTitle) {
    SetTooltipTitle(lpszTitle);
    RebuildToolTipText();
  }
  void SetShowTip(BOOL bShow) { SetShowToolTip(bShow); }
  void SetShowAltCursor(BOOL bShow) { SetShowAlternateCursor(bShow); }
  K_DECLARE_GAUGE_ABOUTBOX()

  void RebuildToolTipText() override {
    auto v = [](double x) { return getValue(x, -1e20, 1e20); };
    CString text;
    text.Format("%s\nQueue Value\t%s\nMean\t%s\nNormal Range\t%s to %s\nWait Value\t%s\nMean\t%s\nNormal Range\t%s to %s",
                static_cast<LPCSTR>(GetTooltipTitle()), static_cast<LPCSTR>(v(m_dQueueValue)),
                static_cast<LPCSTR>(v(m_dQueueMean)),
                static_cast<LPCSTR>(getValue(m_dQueueMean - m_dQueueSigma, 0, 1e20)),
                static_cast<LPCSTR>(v(m_dQueueMean + m_dQueueSigma)), static_cast<LPCSTR>(v(m_dWaitValue)),
                static_cast<LPCSTR>(v(m_dWaitMean)),
                static_cast<LPCSTR>(getValue(m_dWaitMean - m_dWaitSigma, 0, 1e20)),
                static_cast<LPCSTR>(v(m_dWaitMean + m_dWaitSigma)));
    SetToolTipText(text);
  }
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }

  BOOL CanDoFatNHappy() override {
    if (!CKOleControl::CanDoFatNHappy()) {
      unloadArtwork();
      return FALSE;
    }
    struct File {
      CBitmap24 *bmp;
      const char *name;
    } files[] = {{&m_bmpCone, "fnltp.bmp"},       {&m_bmpConeMask, "fnltpm.bmp"},  {&m_bmpLiquidArea, "fnltfm.bmp"},
                 {&m_bmpLiquid, "fnltx.bmp"},     {&m_bmpLiquidMask, "fnltxm.bmp"}, {&m_bmpSpout, "fnltu.bmp"},
                 {&m_bmpSpoutMask, "fnltum.bmp"}, {&m_bmpDrip, "tudripm.bmp"},    {&m_bmpSplash, "tudrips.bmp"}};
    for (const File &f : files)
      if (!f.bmp->bmp() && !LoadBitmap24(f.bmp, f.name)) return FALSE;
    for (int i = 0; i < 7; ++i) {
      CString name;
      name.Format("tutrans%d.bmp", i + 1);
      if (!m_bmpSeverity[i].bmp() && !LoadBitmap24(&m_bmpSeverity[i], name)) return FALSE;
    }
    return TRUE;
  }

  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    CKOleControl::DoPropExchange(px);
  }
  void OnResetState() override { CKOleControl::OnResetState(); }
  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  K_DECLARE_GAUGE_CTRL(CFunnelCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 private:
  void checkMultiplier(double &multiplier, const char *which) {
    if (multiplier >= 0.1) return;
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                 "Illegal %s Multiplier value %g, must be >= 0.1", which, multiplier);
    multiplier = 0.1;
  }
  void checkSeverity() {
    if (m_lSeverity < 0) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                   "Severity level %d Too Low, Adjusted to Minimum %d.", int(m_lSeverity), 0);
      m_lSeverity = 0;
    } else if (m_lSeverity > 6) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__,
                                   "Severity level %d Too High, Adjusted to Maximum %d.", int(m_lSeverity), 6);
      m_lSeverity = 6;
    }
  }
  void unloadArtwork() {
    for (CBitmap24 *b : {&m_bmpCone, &m_bmpConeMask, &m_bmpLiquidArea, &m_bmpLiquid, &m_bmpLiquidMask, &m_bmpSpout,
                         &m_bmpSpoutMask, &m_bmpDrip, &m_bmpSplash})
      if (b->bmp()) LoadBitmap24(b, "");
    for (CBitmap24 &b : m_bmpSeverity)
      if (b.bmp()) LoadBitmap24(&b, "");
  }
  void drawPlain(CDC *dc, const CRect &rcBounds, const FunnelRange &q, const FunnelRange &w, double queueValue);
  void drawRich(CDC *dc, const CRect &rcBounds, const FunnelRange &q, const FunnelRange &w, double queueValue);
  void drawConeLiquid(CDC *dc, const CRect &area, int level);
  void drawConeMeanLine(CDC *dc, const CRect &area, int height);
  void drawSpoutLiquid(CDC *dc, const CRect &spout, const FunnelRange &w);
};

int CFunnelCtrl::m_nFunnels = 0;
CBitmap24 CFunnelCtrl::m_bmpCone, CFunnelCtrl::m_bmpConeMask, CFunnelCtrl::m_bmpLiquidArea, CFunnelCtrl::m_bmpLiquid,
    CFunnelCtrl::m_bmpLiquidMask, CFunnelCtrl::m_bmpSpout, CFunnelCtrl::m_bmpSpoutMask, CFunnelCtrl::m_bmpDrip,
    CFunnelCtrl::m_bmpSplash;
CBitmap24 CFunnelCtrl::m_bmpSeverity[7];

void CFunnelCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  ResetHitTestRgn(m_rgnHitTest);
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  const FunnelRange q = FunnelRangeOf(m_dQueueMean, m_dQueueSigma, m_dQueueMinMultiplier, m_dQueueMaxMultiplier,
                                      m_dQueuePeak);
  const FunnelRange w =
      FunnelRangeOf(m_dWaitMean, m_dWaitSigma, m_dWaitMinMultiplier, m_dWaitMaxMultiplier, m_dWaitPeak);
  const double queueValue = std::max(std::min(m_dQueueValue, q.upper), q.lower);
  if (CanDoFatNHappy())
    drawRich(dc, rcBounds, q, w, queueValue);
  else
    drawPlain(dc, rcBounds, q, w, queueValue);
}

void CFunnelCtrl::drawPlain(CDC *dc, const CRect &rcBounds, const FunnelRange &q, const FunnelRange &w,
                            double queueValue) {
  const int L = rcBounds.left, T = rcBounds.top, R = rcBounds.right, B = rcBounds.bottom;
  const int spoutWidth = GetSystemMetrics(SM_CXVSCROLL);
  if (R - L < 2 * spoutWidth) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "Funnel too thin, please widen it!");
    return;
  }
  const int coneBottom = T + (B - T) * 60 / 100;
  const int sl = L + (R - L - spoutWidth) / 2, sr = sl + spoutWidth;
  if (CKColors::GetBtnFaceColor(dc) != CKColors::GetBtnShadowColor(dc)) {
    POINT outline[] = {{sl, B}, {sl, coneBottom}, {L, T}, {R, T}, {sr, coneBottom}, {sr, B}};
    CRgn rgn;
    rgn.CreatePolygonRgn(outline, 6, WINDING);
    CBrush shadow(CKColors::GetBtnShadowColor(dc));
    dc->FillRgn(&rgn, &shadow);
  }
  POINT inner[] = {{sl + 1, B - 1}, {sl + 1, coneBottom}, {L + 1, T + 1}, {R - 1, T + 1}, {sr - 1, coneBottom},
                   {sr - 1, B - 1}};
  CRgn clip;
  clip.CreatePolygonRgn(inner, 6, WINDING);
  InitHitTestRgn(m_rgnHitTest, clip);
  dc->SelectClipRgn(&clip);
  const COLORREF liquid = CKColors::GetWindowColor(dc);

  if (q.upper > m_dQueueMean && m_dQueueMean > q.lower) {
    const double H = coneBottom - T, g = spoutWidth, h = (R - L - spoutWidth) / 2.0;
    const int x = FunnelLiquidPixels(FunnelShare(queueValue, q.lower, q.upper), H, g, h);
    const int xm = FunnelLiquidPixels(FunnelShare(m_dQueueMean, q.lower, q.upper), H, g, h);
    dc->FillSolidRect(CRect(L, coneBottom - x - 1, R, coneBottom), liquid);
    DrawMeanLine(dc, CPoint(L, coneBottom - xm), CPoint(R, coneBottom - xm));
  }
  if (w.upper > m_dWaitMean && m_dWaitMean > w.lower) {
    const int spoutHeight = B - coneBottom;
    const int level = int(std::lround(spoutHeight * FunnelShare(m_dWaitValue, w.lower, w.upper)));
    const int mean = int(std::lround(spoutHeight * (m_dWaitMean - w.lower) / (w.upper - w.lower)));
    dc->FillSolidRect(CRect(sl, B - level, sr, B), liquid);
    DrawMeanLine(dc, CPoint(sl, B - mean), CPoint(sr, B - mean));
  }
  dc->SelectClipRgn(nullptr);
}

void CFunnelCtrl::drawRich(CDC *dc, const CRect &rcBounds, const FunnelRange &q, const FunnelRange &w,
                           double queueValue) {
  const SIZE cone = sizeOf(m_bmpConeMask), spout = sizeOf(m_bmpSpoutMask), area = sizeOf(m_bmpLiquidArea);
  const int needW = std::max(cone.cx, spout.cx), needH = cone.cy + spout.cy;
  const int width = rcBounds.Width(), height = rcBounds.Height();
  if (height < needH)
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, __LINE__,
                                 "Funnel Control Not Tall Enough, is %d, needs %d.", height, needH);
  if (width < needW)
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, __LINE__,
                                 "Funnel Control Not Wide Enough, is %d, needs %d.", width, needW);
  const int ox = rcBounds.left + std::max(0, (width - needW) / 2);
  const int oy = rcBounds.top + std::max(0, (height - needH) / 2);
  const CRect coneAt(CPoint(ox + (needW - cone.cx) / 2, oy), CSize(cone.cx, cone.cy));
  const int spoutTop = coneAt.bottom;
  const int spoutHeight = std::max(0, std::min<int>(spout.cy, rcBounds.bottom - spoutTop));
  const CRect spoutAt(CPoint(ox + (needW - spout.cx) / 2, spoutTop), CSize(spout.cx, spoutHeight));
  const CRect areaAt(CPoint(coneAt.left + (cone.cx - area.cx) / 2, coneAt.bottom - area.cy), CSize(area.cx, area.cy));

  POINT outline[] = {{coneAt.left, coneAt.top},      {coneAt.right, coneAt.top},   {spoutAt.right, spoutTop},
                     {spoutAt.right, spoutAt.bottom}, {spoutAt.left, spoutAt.bottom}, {spoutAt.left, spoutTop}};
  CRgn hit;
  hit.CreatePolygonRgn(outline, 6, WINDING);
  InitHitTestRgn(m_rgnHitTest, hit);

  DrawMaskedBitmap(dc, coneAt, &m_bmpCone, &m_bmpConeMask, FALSE);
  if (q.upper > m_dQueueMean && m_dQueueMean > q.lower) {
    const double H = area.cy, g = spout.cx, h = (cone.cx - spout.cx) / 2.0;
    int x = FunnelLiquidPixels(FunnelShare(queueValue, q.lower, q.upper), H, g, h);
    if (m_dQueueValue > 0 && x < 1) x = std::min(1, area.cy);
    drawConeLiquid(dc, areaAt, x);
    drawConeMeanLine(dc, areaAt, FunnelLiquidPixels(FunnelShare(m_dQueueMean, q.lower, q.upper), H, g, h));
  }
  if (spoutHeight > 0) {
    DrawMaskedBitmap(dc, spoutAt, &m_bmpSpout, &m_bmpSpoutMask, FALSE);
    if (w.upper > w.lower) {
      drawSpoutLiquid(dc, spoutAt, w);
      const int mean = int(std::lround(spoutHeight * (m_dWaitMean - w.lower) / (w.upper - w.lower)));
      const int y = spoutAt.bottom - std::min(std::max(mean, 1), spoutHeight);
      DrawMeanLine(dc, CPoint(spoutAt.left, y), CPoint(spoutAt.right, y));
    }
  }
}

// The liquid image tiled over the liquid area up to the level (rows from the bottom).
void CFunnelCtrl::drawConeLiquid(CDC *dc, const CRect &area, int level) {
  const int w = area.Width(), h = area.Height();
  Surface mask(dc, w, h), color(dc, w, h);
  Selected tileMask(dc, m_bmpLiquidMask), tileImage(dc, m_bmpLiquid), liquidArea(dc, m_bmpLiquidArea);
  if (!mask.ok || !color.ok || !tileMask.ok || !tileImage.ok || !liquidArea.ok) return;
  tile(mask.dc, w, h, tileMask.dc, sizeOf(m_bmpLiquidMask));
  mask.dc.BitBlt(0, 0, w, h, &liquidArea.dc, 0, 0, SRCPAINT);
  if (h - level > 0) mask.dc.FillSolidRect(0, 0, w, h - level, RGB(255, 255, 255));
  tile(color.dc, w, h, tileImage.dc, sizeOf(m_bmpLiquid));
  color.dc.BitBlt(0, 0, w, h, &mask.dc, 0, 0, kRopAndNot);
  dc->BitBlt(area.left, area.top, w, h, &mask.dc, 0, 0, SRCAND);
  dc->BitBlt(area.left, area.top, w, h, &color.dc, 0, 0, SRCPAINT);
}

// Across the inside of the liquid area on the row of the given height; the
// edges are found by halving between the centre and each side.
void CFunnelCtrl::drawConeMeanLine(CDC *dc, const CRect &area, int height) {
  const int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  Selected liquidArea(dc, m_bmpLiquidArea);
  if (!liquidArea.ok) return;
  const int row = std::min(std::max(h - height, 0), h - 1), centre = w / 2;
  auto white = [&](int x) { return isWhite(liquidArea.dc.GetPixel(x, row)); };
  if (white(centre)) return;
  // Halves between an inside column and a column past the edge (white or outside).
  auto edge = [&](int inside, int past) {
    while (std::abs(past - inside) > 1) {
      int mid = (inside + past) / 2;
      (white(mid) ? past : inside) = mid;
    }
    return past;
  };
  const int left = edge(centre, -1), right = edge(centre, w);
  DrawMeanLine(dc, CPoint(area.left + left, area.top + row), CPoint(area.left + right, area.top + row));
}

// The wait level in the spout: the falling stream above it, the splash at it
// and solid liquid below, coloured by the severity.
void CFunnelCtrl::drawSpoutLiquid(CDC *dc, const CRect &spout, const FunnelRange &r) {
  const int w = spout.Width(), h = spout.Height();
  const SIZE drip = sizeOf(m_bmpDrip), splash = sizeOf(m_bmpSplash);
  const double unit = (r.upper - r.lower) / h;
  const double value = std::min(std::max(m_dWaitValue, r.lower), r.upper + splash.cy * unit);
  const int level = h - int(std::lround((value - r.lower) / unit));  // row of the splash's top
  CBitmap24 &overlay = m_bmpSeverity[std::min(std::max<long>(m_lSeverity, 0), 6L)];
  Surface shape(dc, w, h), color(dc, w, h);
  Selected dripAt(dc, m_bmpDrip), splashAt(dc, m_bmpSplash), overlayAt(dc, overlay), maskAt(dc, m_bmpSpoutMask);
  if (!shape.ok || !color.ok || !dripAt.ok || !splashAt.ok || !overlayAt.ok || !maskAt.ok) return;

  shape.dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  if (level > 0 && (m_dQueueValue > 0 || m_dWaitValue > 0)) {
    const int rows = std::min<int>(level, drip.cy);
    shape.dc.BitBlt(0, level - rows, w, rows, &dripAt.dc, 0, drip.cy - rows, SRCCOPY);
  }
  shape.dc.BitBlt(0, level, w, splash.cy, &splashAt.dc, 0, 0, SRCCOPY);
  if (level + splash.cy < h) shape.dc.FillSolidRect(0, level + splash.cy, w, h - level - splash.cy, RGB(0, 0, 0));

  const COLORREF stream = overlayAt.dc.GetPixel(sizeOf(overlay).cx / 2, 0);
  if (level > 0) color.dc.FillSolidRect(0, 0, w, level, stream);
  color.dc.BitBlt(0, level, w, splash.cy, &overlayAt.dc, 0, 0, SRCCOPY);
  if (level + splash.cy < h)
    color.dc.FillSolidRect(0, level + splash.cy, w, h - level - splash.cy,
                           CKColors::GetSeverityColor(dc, int(std::min(std::max<long>(m_lSeverity, 0), 6L))));

  shape.dc.BitBlt(0, 0, w, h, &maskAt.dc, 0, 0, SRCPAINT);
  color.dc.BitBlt(0, 0, w, h, &shape.dc, 0, 0, kRopAndNot);
  dc->BitBlt(spout.left, spout.top, w, h, &shape.dc, 0, 0, SRCAND);
  dc->BitBlt(spout.left, spout.top, w, h, &color.dc, 0, 0, SRCPAINT);
}

class CFunnelPropPage : public COlePropertyPage {
 public:
  CFunnelPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  double m_dQueueMean = 0, m_dQueueSigma = 0, m_dQueueMax = 0, m_dQueueValue = 0, m_dWaitMean = 0, m_dWaitSigma = 0,
         m_dWaitMax = 0, m_dWaitValue = 0, m_dQueueMin = 0, m_dWaitMin = 0;
  void DoDataExchange(CDataExchange *dx) override {
    kgauge::exchangeField(dx, IDC_QUEUEMEAN, m_dQueueMean, "QueueMean");
    kgauge::exchangeField(dx, IDC_QUEUESIGMA, m_dQueueSigma, "QueueSigma");
    kgauge::exchangeField(dx, IDC_QUEUEMAX, m_dQueueMax, "QueueMaxMultiplier");
    DDV_MinMaxDouble(dx, m_dQueueMax, 0.0, 100.0);
    kgauge::exchangeField(dx, IDC_QUEUEVALUE, m_dQueueValue, "QueueValue");
    kgauge::exchangeField(dx, IDC_WAITMEAN, m_dWaitMean, "WaitMean");
    kgauge::exchangeField(dx, IDC_WAITSIGMA, m_dWaitSigma, "WaitSigma");
    kgauge::exchangeField(dx, IDC_WAITMAX, m_dWaitMax, "WaitMaxMultiplier");
    DDV_MinMaxDouble(dx, m_dWaitMax, 0.0, 100.0);
    kgauge::exchangeField(dx, IDC_WAITVALUE, m_dWaitValue, "WaitValue");
    kgauge::exchangeField(dx, IDC_QUEUEMIN, m_dQueueMin, "QueueMinMultiplier");
    DDV_MinMaxDouble(dx, m_dQueueMin, 0.1, 100.0);
    kgauge::exchangeField(dx, IDC_WAITMIN, m_dWaitMin, "WaitMinMultiplier");
    DDV_MinMaxDouble(dx, m_dWaitMin, 0.1, 100.0);
    DDP_PostProcessing(dx);
  }
  // Leaving either mean writes the page to the control at once.
  afx_msg void OnKillFocusMean() { UpdateData(TRUE); }
  K_DECLARE_GAUGE_PAGE(CFunnelPropPage)
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFunnelPropPage, COlePropertyPage)
  ON_EN_KILLFOCUS(IDC_QUEUEMEAN, OnKillFocusMean)
  ON_EN_KILLFOCUS(IDC_WAITMEAN, OnKillFocusMean)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CFunnelCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "QueueMean", m_dQueueMean, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "QueueSigma", m_dQueueSigma, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "QueueValue", m_dQueueValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "WaitMean", m_dWaitMean, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "WaitSigma", m_dWaitSigma, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "WaitValue", m_dWaitValue, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "QueueMinMultiplier", m_dQueueMinMultiplier, OnQueueMinChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "WaitMinMultiplier", m_dWaitMinMultiplier, OnWaitMinChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "QueueMaxMultiplier", m_dQueueMaxMultiplier, OnQueueMaxChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "WaitMaxMultiplier", m_dWaitMaxMultiplier, OnWaitMaxChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "QueuePeak", m_dQueuePeak, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "WaitPeak", m_dWaitPeak, OnChanged, VT_R8)
  DISP_PROPERTY_NOTIFY(CFunnelCtrl, "Severity", m_lSeverity, OnSeverityChanged, VT_I4)
  DISP_FUNCTION(CFunnelCtrl, "Configure", Configure, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8 VTS_R8)
  DISP_FUNCTION(CFunnelCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CFunnelCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CFunnelCtrl, "UpdateWait", UpdateWait, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_I4 VTS_BOOL)
  DISP_FUNCTION(CFunnelCtrl, "UpdateQueue", UpdateQueue, VT_EMPTY, VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_BOOL)
  DISP_FUNCTION(CFunnelCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(CFunnelCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CFunnelCtrl, CKOleControl)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

K_GAUGE_MODULE(CFunnelCtrl, CFunnelPropPage, K_GAUGE_BASE_VERIRA, "FUNNELLib", "Funnel", "Orvane.FunnelCtrl.1", "*",
               "VERIRA.FunnelPropPage.1", afxRegInsertable, 0x20191)
