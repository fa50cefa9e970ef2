// The Timeline, "Random!", Shared Memory and Toggle pages.
#include <afxctl.h>

#include "pages.h"

#include <kcrt.h>

////////////////////////////////////////////////////////////////////////////
// Timeline

const std::pair<int, long> CPpgTimeline::kStyleBoxes[12] = {
    {IDC_TM_AUTOT, 0x1},       {IDC_TM_AUTOY, 0x2},       {IDC_TM_BORDER, 0x4},        {IDC_TM_DATAPOINTS, 0x8},
    {IDC_TM_RIGHTALIGN, 0x10}, {IDC_TM_SHOWMEAN, 0x20},   {IDC_TM_SHOWSIGMAS, 0x40},   {IDC_TM_SHOWTSCALE, 0x80},
    {IDC_TM_SHOWYORIGIN, 0x100}, {IDC_TM_SHOWYSCALE, 0x200}, {IDC_TM_SPOTTER, 0x400}, {IDC_TM_SUNKEN, 0x800},
};

BEGIN_MESSAGE_MAP(CPpgTimeline, COcxPropertyPage)
  ON_BN_CLICKED(IDC_TM_GENERATE, OnGenerate)
  ON_BN_CLICKED(IDC_TM_DETERMINISTIC, OnDeterministic)
  ON_BN_CLICKED(IDC_TM_WALK, OnWalk)
  ON_BN_CLICKED(IDC_TM_SETTIME, OnSetTime)
  ON_BN_CLICKED(IDC_TM_SETCURSOR, OnSetCursor)
  ON_EN_CHANGE(IDC_TM_TMIN, OnReadPage)
  ON_EN_CHANGE(IDC_TM_TMAX, OnReadPage)
  ON_EN_CHANGE(IDC_TM_CURSOR, OnReadPage)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_TM_SUNKEN, IDC_TM_RIGHTALIGN, OnStyleBox)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgTimeline, COcxPropertyPage)
  ON_EVENT(CPpgTimeline, IDC_TIMELINE, kTimelineEventCursorIndexChanged, OnCursorIndexChanged, VTS_I4 VTS_R8 VTS_I4)
  ON_EVENT(CPpgTimeline, IDC_TIMELINE, DISPID_CLICK, OnClickTimeline, VTS_NONE)
  ON_EVENT(CPpgTimeline, IDC_TIMELINE, DISPID_DBLCLICK, OnClickTimeline, VTS_NONE)
END_EVENTSINK_MAP()

CPpgTimeline::CPpgTimeline() : COcxPropertyPage(IDD_PPG_TIMELINE) {}

void CPpgTimeline::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TIMELINE, m_timeline);
  DDX_Text(pDX, IDC_TM_STATUS, m_strStatus);
  DDX_Text(pDX, IDC_TM_TIPTEXT, m_strToolTip);
  DDX_Text(pDX, IDC_TM_TMIN, m_lMinTime);
  DDX_Text(pDX, IDC_TM_TMAX, m_lMaxTime);
  DDX_Text(pDX, IDC_TM_CURSOR, m_lCursor);
  for (int i = 0; i < 12; ++i) DDX_Check(pDX, kStyleBoxes[i].first, m_bStyle[i]);
}

BOOL CPpgTimeline::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  long style = m_timeline.GetStyle();
  for (int i = 0; i < 12; ++i) m_bStyle[i] = (style & kStyleBoxes[i].second) != 0;
  m_lCursor = m_timeline.GetCursorIndex();
  LoadControls();
  return TRUE;
}

void CPpgTimeline::OnReadPage() {
  if (!IsLoading()) UpdateData(TRUE);
}

// The control's style is the reference: a click flips the bit the control has.
void CPpgTimeline::OnStyleBox(UINT nID) {
  for (int i = 0; i < 12; ++i) {
    if (kStyleBoxes[i].first != int(nID)) continue;
    long style = m_timeline.GetStyle() ^ kStyleBoxes[i].second;
    m_bStyle[i] = (style & kStyleBoxes[i].second) != 0;
    m_timeline.SetStyle(style);
    LoadControls();
    return;
  }
}

void CPpgTimeline::ShowToolTip(const CString &text) {
  if (!m_bDynamicToolTips) return;
  m_strToolTip = text;
  m_timeline.SetToolTipText(text);
}

void CPpgTimeline::OnGenerate() {
  KDemoSample s = MakeTimelineSample(TimeTitle());
  m_timeline.SetPointCount(s.count);
  for (long i = 0; i < s.count; ++i) {
    m_timeline.SetPoint(i, s.values[size_t(i)], s.times[size_t(i)]);
    m_timeline.SetPointStyle(i, s.styles[size_t(i)]);
  }
  ShowToolTip(s.text);
  m_lMinTime = s.times.front();
  m_lMaxTime = s.times.back();
  m_timeline.SetTimeSpan(m_lMinTime, m_lMaxTime);
  LoadControls();
  m_timeline.Invalidate();
}

void CPpgTimeline::OnDeterministic() {
  const long n = 1000;
  long now = long(CTime::GetCurrentTime().GetTime());
  CString text;
  text.Format("%s\n%s\t%d\n%s\t%d\n%s\t%d", LPCSTR(TimeTitle()), "Points", int(n), "Highest", 99, "Lowest", 0);
  m_timeline.SetPointCount(n);
  for (long i = 0; i < n; ++i) m_timeline.SetPoint(i, double(i % 100), now + 100 * i);
  ShowToolTip(text);
  m_lMinTime = now;
  m_lMaxTime = now + 100 * (n - 1);
  m_timeline.SetTimeSpan(m_lMinTime, m_lMaxTime);
  m_timeline.Invalidate();
  LoadControls();
}

// Moves the cursor over every point, 50 ms apiece; the page does not respond meanwhile.
void CPpgTimeline::OnWalk() {
  long n = m_timeline.GetPointCount();
  for (long i = 0; i < n; ++i) {
    m_timeline.SetCursorIndex(i);
    m_timeline.CenterCursorInViewPort();
    m_timeline.Invalidate();
    m_timeline.UpdateWindow();
    Sleep(50);
  }
}

void CPpgTimeline::OnSetTime() {
  if (!UpdateData(TRUE)) return;
  m_timeline.SetTimeSpan(m_lMinTime, m_lMaxTime);
  m_timeline.Invalidate();
}

void CPpgTimeline::OnSetCursor() {
  if (!UpdateData(TRUE)) return;
  m_timeline.SetCursorIndex(m_lCursor);
  m_timeline.CenterCursorInViewPort();
  m_timeline.Invalidate();
}

void CPpgTimeline::OnSheetTimer() {
  KDemoSample s = MakeTimelineSample(TimeTitle());
  if (m_bDynamicValues) {
    m_timeline.SetPointCount(s.count);
    for (long i = 0; i < s.count; ++i) m_timeline.SetPoint(i, s.values[size_t(i)], s.times[size_t(i)]);
    m_timeline.Invalidate();
  }
  ShowToolTip(s.text);
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgTimeline::OnCursorIndexChanged(long index, double value, long time) {
  m_strStatus.Format("PointChange: nPoint %ld/%ld; dValue %1.2f; tmTime %ld", index, m_timeline.GetPointCount(), value,
                     time);
  m_lCursor = m_timeline.GetCursorIndex();
  LoadControls();
}

void CPpgTimeline::OnClickTimeline() { MessageBeep(MB_ICONASTERISK); }

////////////////////////////////////////////////////////////////////////////
// "Random!"

BEGIN_MESSAGE_MAP(CPpgRandom, COcxPropertyPage)
  ON_BN_CLICKED(IDC_RND_USE_LOADSTRIP, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_EYEBALL, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_TANKLEVEL, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_FUNNEL, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_XYCHART, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_PIPELINE, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_RAMP, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_MEMGRID, OnUseBox)
  ON_BN_CLICKED(IDC_RND_USE_TRENDLINE, OnUseBox)
END_MESSAGE_MAP()

CPpgRandom::CPpgRandom() : COcxPropertyPage(IDD_PPG_RANDOM) {}

void CPpgRandom::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RND_LOADSTRIP, m_strip);
  DDX_Control(pDX, IDC_RND_EYEBALL, m_eye);
  DDX_Control(pDX, IDC_RND_TANKLEVEL, m_tank);
  DDX_Control(pDX, IDC_RND_FUNNEL, m_funnel);
  DDX_Control(pDX, IDC_RND_XYCHART, m_xychart);
  DDX_Control(pDX, IDC_RND_PIPELINE, m_pipe);
  DDX_Control(pDX, IDC_RND_RAMP, m_ramp);
  DDX_Control(pDX, IDC_RND_MEMGRID, m_memgrid);
  DDX_Control(pDX, IDC_RND_TRENDLINE, m_trend);
  DDX_Check(pDX, IDC_RND_USE_LOADSTRIP, m_bLoadStrip);
  DDX_Check(pDX, IDC_RND_USE_EYEBALL, m_bEyeball);
  DDX_Check(pDX, IDC_RND_USE_TANKLEVEL, m_bTankLevel);
  DDX_Check(pDX, IDC_RND_USE_FUNNEL, m_bFunnel);
  DDX_Check(pDX, IDC_RND_USE_XYCHART, m_bXychart);
  DDX_Check(pDX, IDC_RND_USE_PIPELINE, m_bPipeline);
  DDX_Check(pDX, IDC_RND_USE_RAMP, m_bRamp);
  DDX_Check(pDX, IDC_RND_USE_MEMGRID, m_bMemgrid);
  DDX_Check(pDX, IDC_RND_USE_TRENDLINE, m_bTrendline);
}

BOOL CPpgRandom::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  LoadControls();
  srand(unsigned(CTime::GetCurrentTime().GetTime()));
  m_eye.SetMaxMinValues(100.0, 0.0);
  m_funnel.Configure(2.0, 3.0, 2.0, 3.0);
  m_ramp.SetMinMultiplier(2.0);
  m_ramp.SetMaxMultiplier(3.0);
  m_ramp.SetMode(6);
  return TRUE;
}

void CPpgRandom::OnUseBox() { UpdateData(TRUE); }

// Every tick feeds the ticked controls, whatever the two dynamic flags say.
void CPpgRandom::OnSheetTimer() {
  if (m_bLoadStrip) {
    KDemoSample s = MakeLoadStripSample(TimeTitle());
    m_strip.SetThreadCount(s.count);
    m_strip.SetToolTipText(s.text);
    for (long i = 0; i < s.count; ++i) m_strip.SetThreadValue(i, long(s.values[size_t(i)]));
    m_strip.Invalidate();
  }
  if (m_bEyeball) {
    KDemoSample s = MakeEyeballSample(TimeTitle());
    m_eye.SetValues(s.value, s.mean, s.sigma, s.sum);
    m_eye.SetToolTipText(s.text);
  }
  if (m_bTankLevel) {
    KDemoSample s = MakeTankLevelSample(TimeTitle());
    m_tank.Update(s.minimum, s.value, s.maximum);
    m_tank.SetToolTipText(s.text);
  }
  if (m_bFunnel) {
    KDemoSample s = MakeFunnelSample(TimeTitle());
    m_funnel.UpdateQueue(s.value, s.mean, s.sigma, s.peak, TRUE);
    m_funnel.UpdateWait(s.waitValue, s.waitMean, s.waitSigma, s.waitPeak, s.severity, TRUE);
    m_funnel.SetToolTipText(s.text);
  }
  if (m_bXychart) {
    KDemoSample s = MakeXychartSample(TimeTitle());
    m_xychart.SetFailureCount(s.count);
    for (long i = 0; i < s.count; ++i) m_xychart.SetFailureTime(i, s.times[size_t(i)], Rand() % 2);
    m_xychart.Invalidate();
    m_xychart.SetToolTipText(s.text);
  }
  if (m_bTrendline) {
    KDemoSample s = MakeTrendlineSample(TimeTitle());
    m_trend.Configure(s.count, s.mean, s.sigma, 0.0, 2.0);
    for (long i = 0; i < s.count; ++i) m_trend.SetPair(i, s.values[size_t(i)], s.times[size_t(i)]);
    m_trend.CWnd::Invalidate(TRUE);
    m_trend.SetToolTipText(s.text);
  }
  if (m_bPipeline) {
    KDemoSample s = MakePipelineSample(TimeTitle());
    m_pipe.Update(s.send, s.receive, "B");
    m_pipe.SetToolTipText(s.text);
  }
  if (m_bRamp) {
    KDemoSample s = MakeRampSample(TimeTitle());
    m_ramp.Update(s.value, s.peak, s.mean, s.sigma);
    m_ramp.SetToolTipText(s.text);
  }
  if (m_bMemgrid) FillMemgridSample(m_memgrid);
}

////////////////////////////////////////////////////////////////////////////
// Shared Memory

namespace {
struct KShmemRow {
  long column, row;
  const char *label;
  double value;
  short kind;
};
const KShmemRow kShmemRows[] = {
    {0, 0, "Free Buffers", 0.0, 2},     {0, 1, "DB Buffers", 800.0, 1},  {0, 2, "Redo Buffers", 16.0, 1},
    {0, 3, "Fixed Area", 37.9, 1},      {1, 0, "Free Shared Pool", 456.0, 2}, {1, 1, "SQL Area", 1113.4, 1},
    {1, 2, "Dict Cache", 271.5, 1},     {1, 3, "Lib Cache", 615.0, 1},   {1, 4, "Session MTS", 0.0, 1},
    {1, 5, "Other", 1312.6, 1},
};
}  // namespace

BEGIN_MESSAGE_MAP(CPpgShmem, COcxPropertyPage)
  ON_BN_CLICKED(IDC_SM_UPDATE, OnUpdate)
  ON_EN_CHANGE(IDC_SM_CENTER, OnChangeCenter)
  ON_BN_CLICKED(IDC_SM_SHOWTIP, OnShowToolTip)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgShmem, COcxPropertyPage)
  ON_EVENT(CPpgShmem, IDC_SHMEM, DISPID_CLICK, OnClickGrid, VTS_NONE)
  ON_EVENT(CPpgShmem, IDC_SHMEM, DISPID_DBLCLICK, OnDblClickGrid, VTS_NONE)
  ON_EVENT(CPpgShmem, IDC_SHMEM, DISPID_MOUSEDOWN, OnMouseDownGrid, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS)
  ON_EVENT(CPpgShmem, IDC_SHMEM, DISPID_MOUSEUP, OnMouseUpGrid, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS)
  ON_EVENT(CPpgShmem, IDC_SHMEM, DISPID_MOUSEMOVE, OnMouseMoveGrid, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS)
  ON_EVENT(CPpgShmem, IDC_SHMEM, kGridClickEx, OnClickEx, VTS_I4 VTS_I4)
  ON_EVENT(CPpgShmem, IDC_SHMEM, kGridMouseMoveEx, OnMouseMoveEx, VTS_I4 VTS_I4)
  ON_EVENT(CPpgShmem, IDC_SHMEM, kGridMouseDownEx, OnMouseDownEx, VTS_I4 VTS_I4)
  ON_EVENT(CPpgShmem, IDC_SHMEM, kGridMouseUpEx, OnMouseUpEx, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CPpgShmem::CPpgShmem() : COcxPropertyPage(IDD_PPG_SHMEM) {}

void CPpgShmem::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SHMEM, m_grid);
  DDX_Control(pDX, IDC_SM_EVENTS, m_events);
  DDX_Text(pDX, IDC_SM_CENTER, m_strCenter);
  DDX_Check(pDX, IDC_SM_SHOWTIP, m_bShowToolTip);
}

void CPpgShmem::SetFixedRows(bool values) {
  m_grid.SetColumns(2);
  m_grid.SetRowsPerCol(0, 4);
  m_grid.SetRowsPerCol(1, 6);
  for (const KShmemRow &r : kShmemRows) {
    if (values && r.column == 0 && r.row == 3) m_grid.SetRowColor(0, 3, RGB(255, 0, 255));
    m_grid.SetRowValues(r.column, r.row, r.label, values ? r.value : 0.0, r.kind);
    if (values && r.column == 1 && r.row == 2) m_grid.SetRowColor(1, 2, RGB(255, 255, 0));
  }
}

BOOL CPpgShmem::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  SetFixedRows(false);
  m_bShowToolTip = TRUE;
  LoadControls();
  m_grid.SetShowToolTip(TRUE);
  m_grid.SetToolTipText("");
  return TRUE;
}

void CPpgShmem::OnUpdate() {
  m_events.ResetContent();
  SetFixedRows(true);
  m_grid.Invalidate();
  LoadControls();
}

void CPpgShmem::OnChangeCenter() {
  if (IsLoading() || !UpdateData(TRUE)) return;
  m_grid.SetCenterString(m_strCenter);
}

void CPpgShmem::OnShowToolTip() {
  if (UpdateData(TRUE)) m_grid.SetShowToolTip(m_bShowToolTip);
}

void CPpgShmem::OnSheetTimer() {
  if (m_bDynamicValues) FillMemgridSample(m_grid);
  if (m_bDynamicToolTips) m_grid.SetToolTipText(TimeTitle());
  if (m_bDynamicValues || m_bDynamicToolTips) LoadControls();
}

void CPpgShmem::Report(const CString &line) { m_events.InsertString(0, line); }

void CPpgShmem::OnClickGrid() {
  MessageBeep(MB_ICONASTERISK);
  Report("Click!");
}

void CPpgShmem::OnDblClickGrid() {
  MessageBeep(MB_ICONASTERISK);
  Report("DblClick!");
}

void CPpgShmem::ReportButton(const char *what, long x, long y) {
  long column = -1, row = -1;
  m_grid.GetRowColFromPoint(x, y, &column, &row);
  CString s;
  s.Format("%s: Pixel (%ld, %ld) ... Row %ld, Col %ld", what, x, y, row, column);
  Report(s);
}

void CPpgShmem::OnMouseDownGrid(short, short, long x, long y) { ReportButton("MouseDown", x, y); }
void CPpgShmem::OnMouseUpGrid(short, short, long x, long y) { ReportButton("MouseUp", x, y); }

// Reports a cell once, when the mouse enters it.
void CPpgShmem::OnMouseMoveGrid(short, short, long x, long y) {
  long column = -1, row = -1;
  m_grid.GetRowColFromPoint(x, y, &column, &row);
  if (column == m_lLastCol && row == m_lLastRow) return;
  m_lLastCol = column, m_lLastRow = row;
  CString s;
  s.Format("Shmem Cell (%d,%d)", int(column), int(row));
  Report(s);
  m_grid.SetToolTipText(s);
}

#define K_SHMEM_EX(handler, text)               \
  void CPpgShmem::handler(long column, long row) { \
    CString s;                                  \
    s.Format(text " ... Row %ld, Col %ld", row, column); \
    Report(s);                                  \
  }
K_SHMEM_EX(OnClickEx, "ClickEx")
K_SHMEM_EX(OnMouseMoveEx, "MouseMoveEx")
K_SHMEM_EX(OnMouseDownEx, "MouseDownEx")
K_SHMEM_EX(OnMouseUpEx, "MouseUpEx")
#undef K_SHMEM_EX

////////////////////////////////////////////////////////////////////////////
// Toggle

BEGIN_MESSAGE_MAP(CPpgToggle, COcxPropertyPage)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPpgToggle, COcxPropertyPage)
  ON_EVENT(CPpgToggle, IDC_TOGGLE_WIDE, DISPID_CLICK, OnClickToggle, VTS_NONE)
  ON_EVENT(CPpgToggle, IDC_TOGGLE_WIDE, DISPID_DBLCLICK, OnClickToggle, VTS_NONE)
  ON_EVENT(CPpgToggle, IDC_TOGGLE_TALL, DISPID_CLICK, OnClickToggle, VTS_NONE)
  ON_EVENT(CPpgToggle, IDC_TOGGLE_TALL, DISPID_DBLCLICK, OnClickToggle, VTS_NONE)
END_EVENTSINK_MAP()

CPpgToggle::CPpgToggle() : COcxPropertyPage(IDD_PPG_TOGGLE) {}

void CPpgToggle::DoDataExchange(CDataExchange *pDX) {
  COcxPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TOGGLE_WIDE, m_wide);
  DDX_Control(pDX, IDC_TOGGLE_TALL, m_tall);
}

BOOL CPpgToggle::OnInitDialog() {
  COcxPropertyPage::OnInitDialog();
  LoadControls();
  m_wide.SetSeparation(3);
  m_tall.SetSeparation(3);
  m_wide.Configure(1, "A", "M");
  m_tall.Configure(1, "S", "D");
  m_wide.SetToolTipText("Toggle Collection mode between automatic and manual refresh.");
  m_tall.SetToolTipText("Toggle Collection mode between summation (sigma) and difference (delta).");
  m_wide.SetShowToolTip(TRUE);
  m_tall.SetShowToolTip(TRUE);
  m_wide.SetAspect(0);
  m_tall.LoadStandardBitmaps(1, "32iovm.bmp", "32iovu.bmp", "32iovd.bmp");
  m_tall.LoadStandardBitmaps(2, "16msk.bmp", "16u.bmp", "16d.bmp");
  m_wide.LoadStandardBitmaps(1, "16msk.bmp", "16u.bmp", "16d.bmp");
  return TRUE;
}

void CPpgToggle::OnClickToggle() { MessageBeep(MB_ICONASTERISK); }
