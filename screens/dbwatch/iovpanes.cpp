// The instance overview screen: its splitter and the five panes of gauges.
#include "iovpanes.h"

#include <olectl.h>

#include <cmath>
#include <cstdlib>

#include "dbwlists.h"
#include "eventlog.h"
#include "kcolors.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kuser.h"
#include "kzdinst.h"
#include "kzdmts.h"
#include "kzdstor.h"
#include "kzdtime.h"

namespace {

std::string clsidText(uint32_t base) {
  char s[64];
  StringFromGUID2(KGaugeClassId(base), s, int(sizeof s));
  return s;
}

const DWORD kValue = SS_RIGHT;
const DWORD kSunkenValue = SS_RIGHT | SS_SUNKEN;
const DWORD kRoundButton = BS_OWNERDRAW | WS_TABSTOP;
const DWORD kPicture = BS_OWNERDRAW | WS_DISABLED;

kuser::DialogItem gauge(int id, uint32_t base, short x, short y, short cx, short cy) {
  return {id, clsidText(base), "", WS_TABSTOP, x, y, cx, cy};
}

kuser::DialogTemplate form(int id, short cx, short cy, std::vector<kuser::DialogItem> items) {
  return {id, "", "Arial", 8, WS_CHILD, 0, 0, cx, cy, std::move(items)};
}

// A ramp row of the Session Activity form: value, label, gauge.
void rampRow(std::vector<kuser::DialogItem> &items, int value, int ramp, const char *label, short y, short cy = 8) {
  items.push_back({value, "STATIC", "", kValue, 4, short(y + 6), 30, 10});
  items.push_back({-1, "STATIC", label, SS_LEFT, 38, short(y + 6), 54, cy});
  items.push_back(gauge(ramp, K_GAUGE_BASE_ZARU, 94, y, 48, 20));
}

// An eyeball row of the SGA Memory form: gauge, label, two-line value.
void eyeRow(std::vector<kuser::DialogItem> &items, int eye, int value, const char *label, short y) {
  items.push_back(gauge(eye, K_GAUGE_BASE_DIZOZEV, 4, y, 50, 32));
  items.push_back({-1, "STATIC", label, SS_LEFT, 58, short(y + 12), 70, 8});
  items.push_back({-1, "STATIC", "Curr\nAvg", SS_LEFT, 130, short(y + 8), 24, 16});
  items.push_back({value, "STATIC", "", kValue, 156, short(y + 8), 40, 16});
}

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(form(IDD_IOV_SYSTEMPERFORMANCE, 146, 85,
                           {{IDC_IOV_SYSPERF_TITLE, "STATIC", "System Performance", SS_LEFT, 4, 2, 138, 10},
                            gauge(IDC_IOV_SYSPERF_GRAPH, K_GAUGE_BASE_TRENDLINE, 3, 13, 140, 31),
                            {IDC_IOV_TRENDTYPE_LABEL, "STATIC", "Trend Type", SS_LEFT, 4, 48, 40, 8},
                            {IDC_IOV_TRENDTYPE, "EDIT", "", ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 46, 46,
                             96, 11},
                            {IDC_IOV_BTN_XLOCK, "BUTTON", "", kRoundButton, 4, 60, 12, 11},
                            {IDC_IOV_XLOCK_TEXT, "STATIC", "XlockWaits Inactive", SS_LEFT, 18, 62, 80, 8},
                            {IDC_IOV_BTN_DBLINKS, "BUTTON", "", kRoundButton, 4, 73, 12, 11},
                            {IDC_IOV_DBLINKS_TEXT, "STATIC", "DB Links Inactive", SS_LEFT, 18, 75, 80, 8},
                            {IDC_IOV_BTN_BKGSTATUS, "BUTTON", "", kRoundButton, 100, 62, 12, 11},
                            {IDC_IOV_BKGSTATUS_TEXT, "STATIC", "", SS_LEFT, 113, 62, 32, 18}}));

  std::vector<kuser::DialogItem> session = {
      {IDC_IOV_SESSIONS_TITLE, "STATIC", "Session Activity", SS_LEFT, 4, 2, 138, 10}};
  rampRow(session, IDC_IOV_SESSIONS, IDC_IOV_RAMP_SESSIONS, "Sessions", 14);
  rampRow(session, IDC_IOV_CURSORS, IDC_IOV_RAMP_CURSORS, "Open Cursors", 36);
  rampRow(session, IDC_IOV_SORTS, IDC_IOV_RAMP_SORTS, "Sorts/Min", 58);
  rampRow(session, IDC_IOV_SCANS, IDC_IOV_RAMP_SCANS, "Table Scans/Min", 80);
  session.push_back({IDC_IOV_SEGMENTS_TITLE, "STATIC", "Segment Activity", SS_LEFT, 4, 103, 138, 10});
  rampRow(session, IDC_IOV_RBS_XACTS, IDC_IOV_RAMP_RBS, "Rollback Transactions", 114, 16);
  rampRow(session, IDC_IOV_TEMPSEGS, IDC_IOV_RAMP_TEMPSEGS, "Temporary\nSegments", 136, 16);
  session.push_back({IDC_IOV_FAILURE_TITLE, "STATIC", "Time to Failure", SS_LEFT, 4, 157, 138, 8});
  session.push_back(gauge(IDC_IOV_XY_FAILURE, K_GAUGE_BASE_XYCHART, 5, 166, 135, 40));
  t.dialogs.push_back(form(IDD_IOV_SESSIONACTIVITY, 146, 207, std::move(session)));

  std::vector<kuser::DialogItem> sga = {
      {IDC_IOV_SGA_TITLE, "STATIC", "SGA Memory", SS_LEFT, 4, 2, 190, 10},
      {IDC_IOV_TOTAL_MEMORY_LABEL, "STATIC", "Total Memory", SS_LEFT, 4, 14, 60, 8},
      {IDC_IOV_TOTAL_MEMORY, "STATIC", "", kValue, 66, 14, 80, 8},
      gauge(IDC_IOV_SGA_GRID, K_GAUGE_BASE_MEMGRID, 5, 26, 190, 130)};
  eyeRow(sga, IDC_IOV_EYE_DBBUF, IDC_IOV_DBBUF_TEXT, "DB Buffer Hit Ratio", 162);
  eyeRow(sga, IDC_IOV_EYE_DICACHE, IDC_IOV_DICACHE_TEXT, "Dict Cache Hit Ratio", 196);
  eyeRow(sga, IDC_IOV_EYE_LIBCACHE, IDC_IOV_LIBCACHE_TEXT, "Lib Cache Hit Ratio", 230);
  eyeRow(sga, IDC_IOV_EYE_LATCH, IDC_IOV_LATCH_TEXT, "Latch Getmiss Ratio", 264);
  t.dialogs.push_back(form(IDD_IOV_SGAMEMORY, 201, 302, std::move(sga)));

  t.dialogs.push_back(form(
      IDD_IOV_SQLNETINFO, 275, 171,
      {{IDC_IOV_SQLNET_TITLE, "STATIC", "SQLNet Info", SS_LEFT, 4, 2, 200, 10},
       {-1, "STATIC", "CONNECTIONS:", SS_LEFT, 4, 20, 60, 8},
       {-1, "STATIC", "Dedicated", SS_CENTER, 70, 13, 50, 8},
       {-1, "STATIC", "Shared", SS_CENTER, 130, 13, 50, 8},
       {IDC_IOV_CONN_DEDICATED, "STATIC", "", kSunkenValue, 70, 23, 50, 10},
       {IDC_IOV_CONN_SHARED, "STATIC", "", kSunkenValue, 130, 23, 50, 10},
       {-1, "BUTTON", "", BS_GROUPBOX, 4, 36, 267, 84},
       gauge(IDC_IOV_LINE_DISPATCHERS, K_GAUGE_BASE_LOADSTRIP, 10, 46, 110, 24),
       {IDC_IOV_MTS_TITLE, "STATIC", "MTS", SS_CENTER, 122, 54, 30, 10},
       gauge(IDC_IOV_LINE_SERVERS, K_GAUGE_BASE_LOADSTRIP, 155, 46, 110, 24),
       gauge(IDC_IOV_FUNNEL_RESPONSE, K_GAUGE_BASE_VERIRA, 10, 74, 60, 32),
       {-1, "STATIC", "Response Queue", SS_CENTER, 4, 108, 72, 8},
       {-1, "STATIC", "Entries / Min", SS_CENTER, 90, 80, 95, 8},
       {-1, "STATIC", "Avg Wait", SS_CENTER, 90, 94, 95, 8},
       gauge(IDC_IOV_FUNNEL_REQUEST, K_GAUGE_BASE_VERIRA, 205, 74, 60, 32),
       {-1, "STATIC", "Request Queue", SS_CENTER, 199, 108, 72, 8},
       {IDC_IOV_PICT_CLIENT, "BUTTON", "", kPicture, 4, 132, 30, 30},
       {IDC_IOV_CLIENT_CALLS, "STATIC", "", SS_CENTER, 38, 124, 82, 8},
       gauge(IDC_IOV_PIPE_CLIENT, K_GAUGE_BASE_ZEZIRAZA, 38, 134, 82, 22),
       {IDC_IOV_PICT_DB, "BUTTON", "", kPicture, 123, 132, 30, 30},
       {IDC_IOV_DBLINK_CALLS, "STATIC", "", SS_CENTER, 156, 124, 82, 8},
       gauge(IDC_IOV_PIPE_DBLINK, K_GAUGE_BASE_ZEZIRAZA, 156, 134, 82, 22),
       {IDC_IOV_PICT_DBLINK, "BUTTON", "", kPicture, 241, 132, 30, 30}}));

  t.dialogs.push_back(form(
      IDD_IOV_IOSUBSYSTEM, 271, 122,
      {{IDC_IOV_IO_TITLE, "STATIC", " I/O Subsystem", SS_LEFT, 4, 2, 263, 10},
       {IDC_IOV_DATAFILES_TITLE, "STATIC", " Data Files", SS_LEFT, 4, 14, 130, 10},
       {IDC_IOV_REDOLOGS_TITLE, "STATIC", " Redo Log Files", SS_LEFT, 138, 14, 130, 10},
       {-1, "STATIC", "Reads/Min", SS_LEFT, 4, 30, 40, 8},
       {IDC_IOV_DBF_READS, "STATIC", "", kValue, 44, 30, 32, 8},
       gauge(IDC_IOV_RAMP_PHYSREADS, K_GAUGE_BASE_ZARU, 80, 25, 52, 18),
       {-1, "STATIC", " Writes/Min", SS_LEFT, 4, 50, 40, 8},
       {IDC_IOV_DBF_WRITES, "STATIC", "", kValue, 44, 50, 32, 8},
       gauge(IDC_IOV_RAMP_PHYSWRITES, K_GAUGE_BASE_ZARU, 80, 45, 52, 18),
       {-1, "STATIC", " Waits/Min", SS_LEFT, 4, 72, 40, 8},
       {IDC_IOV_DBF_WAITS, "STATIC", "", kValue, 44, 72, 32, 8},
       {-1, "STATIC", "Avg Wait (hsec)", SS_LEFT, 4, 88, 40, 16},
       {IDC_IOV_DBF_AVGWAIT, "STATIC", "", kValue, 44, 90, 32, 8},
       gauge(IDC_IOV_FUNNEL_DATAFILE, K_GAUGE_BASE_VERIRA, 80, 66, 52, 40),
       {IDC_IOV_ARCHIVELOG, "STATIC", "Archive Log Mode", SS_LEFT, 140, 26, 128, 8},
       {-1, "STATIC", "Log Space Requests", SS_LEFT, 140, 38, 62, 8},
       {IDC_IOV_LOG_SPACEREQ, "STATIC", "", kValue, 204, 38, 30, 8},
       {-1, "STATIC", "Redo Size/Min", SS_LEFT, 140, 54, 46, 8},
       {IDC_IOV_REDO_SIZE, "STATIC", "", kValue, 176, 54, 48, 8},
       gauge(IDC_IOV_RAMP_REDOSIZE, K_GAUGE_BASE_ZARU, 226, 49, 42, 18),
       {-1, "STATIC", " Waits/Min", SS_LEFT, 140, 74, 40, 8},
       {IDC_IOV_LOG_WAITS, "STATIC", "", kValue, 182, 74, 40, 8},
       {-1, "STATIC", "Avg Wait (hsec)", SS_LEFT, 140, 90, 40, 16},
       {IDC_IOV_LOG_AVGWAIT, "STATIC", "", kValue, 182, 92, 40, 8},
       gauge(IDC_IOV_FUNNEL_REDOLOG, K_GAUGE_BASE_VERIRA, 226, 68, 42, 40)}));
  return t;
}());

// A gauge's saved extent (HIMETRIC of its template size at 8-point Arial).
kole::ControlInitData extent(int id, int cx, int cy) {
  return {id, {{"_ExtentX", int(std::lround(cx * 44.56))}, {"_ExtentY", int(std::lround(cy * 43.0))}}};
}

kole::DialogInit s_sysperfInit(kuser::thisModule(), IDD_IOV_SYSTEMPERFORMANCE,
                               {extent(IDC_IOV_SYSPERF_GRAPH, 140, 31)});
kole::DialogInit s_sessionInit(kuser::thisModule(), IDD_IOV_SESSIONACTIVITY,
                               {extent(IDC_IOV_RAMP_SESSIONS, 48, 20), extent(IDC_IOV_RAMP_CURSORS, 48, 20),
                                extent(IDC_IOV_RAMP_SORTS, 48, 20), extent(IDC_IOV_RAMP_SCANS, 48, 20),
                                extent(IDC_IOV_RAMP_RBS, 48, 20), extent(IDC_IOV_RAMP_TEMPSEGS, 48, 20),
                                extent(IDC_IOV_XY_FAILURE, 135, 40)});
kole::DialogInit s_sgaInit(kuser::thisModule(), IDD_IOV_SGAMEMORY,
                           {extent(IDC_IOV_SGA_GRID, 190, 130), extent(IDC_IOV_EYE_DBBUF, 50, 32),
                            extent(IDC_IOV_EYE_DICACHE, 50, 32), extent(IDC_IOV_EYE_LIBCACHE, 50, 32),
                            extent(IDC_IOV_EYE_LATCH, 50, 32)});
kole::DialogInit s_sqlnetInit(kuser::thisModule(), IDD_IOV_SQLNETINFO,
                              {extent(IDC_IOV_LINE_DISPATCHERS, 110, 24), extent(IDC_IOV_LINE_SERVERS, 110, 24),
                               extent(IDC_IOV_FUNNEL_RESPONSE, 60, 32), extent(IDC_IOV_FUNNEL_REQUEST, 60, 32),
                               extent(IDC_IOV_PIPE_CLIENT, 82, 22), extent(IDC_IOV_PIPE_DBLINK, 82, 22)});
kole::DialogInit s_ioInit(kuser::thisModule(), IDD_IOV_IOSUBSYSTEM,
                          {extent(IDC_IOV_RAMP_PHYSREADS, 52, 18), extent(IDC_IOV_RAMP_PHYSWRITES, 52, 18),
                           extent(IDC_IOV_FUNNEL_DATAFILE, 52, 40), extent(IDC_IOV_RAMP_REDOSIZE, 42, 18),
                           extent(IDC_IOV_FUNNEL_REDOLOG, 42, 40)});

template <class C>
auto *firstRecord(C *container) {
  return container && container->data().GetSize() ? container->data()[0] : nullptr;
}

// A deviation of exactly 0 counts as 1.
double sigmaOf(double sigma) { return sigma == 0.0 ? 1.0 : sigma; }

CString formatCount(double value) {
  CString s;
  s.Format("%1.0lf", value);
  return s;
}

// The ramps of a pane: mode 7 and multipliers 3, 3.
void setUpRamps(std::initializer_list<CRamp *> ramps) {
  for (CRamp *ramp : ramps) {
    if (!ramp->m_hWnd) continue;
    ramp->SetMode(7);
    ramp->SetMultipliers(3.0, 3.0);
  }
}

void updateRamp(CRamp &ramp, double value, double peak, double mean, double sigma, LPCSTR toolTip) {
  if (!ramp.m_hWnd) return;
  ramp.Update(value, peak, mean, sigmaOf(sigma));
  ramp.SetToolTipText(toolTip);
}

// A button's picture for all four states, over the round mask, repainted.
void loadButtonImage(CRoundBitmapButton &button, const char *image) {
  if (!button.m_hWnd) return;
  button.LoadBitmaps(image, image, image, image, "mskbtn.bmp");
  button.Invalidate(TRUE);
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CInstanceOverviewSplitterWnd

IMPLEMENT_DYNCREATE(CInstanceOverviewSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
BEGIN_MESSAGE_MAP(CInstanceOverviewSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()
BEGIN_DISPATCH_MAP(CInstanceOverviewSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
END_DISPATCH_MAP()
BEGIN_INTERFACE_MAP(CInstanceOverviewSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
END_INTERFACE_MAP()

CInstanceOverviewSplitterWnd::CInstanceOverviewSplitterWnd() = default;
CInstanceOverviewSplitterWnd::~CInstanceOverviewSplitterWnd() = default;

BOOL CInstanceOverviewSplitterWnd::Create(CWnd *pParentWnd, CCreateContext *pContext) {
  const DWORD style = WS_CHILD | WS_VISIBLE;
  const CSize none(0, 0);
  if (!CreateStatic(pParentWnd, 1, 3, style, AFX_IDW_PANE_FIRST)) return FALSE;
  if (!m_wndSplitterLeft.CreateStatic(this, 2, 1, style, 0, 0)) return FALSE;
  if (!CreateView(0, 1, DBW_CLASS(CSgaMemoryView), none, pContext)) return FALSE;
  if (!m_wndSplitterRight.CreateStatic(this, 2, 1, style, 0, 2)) return FALSE;
  if (!m_wndSplitterLeft.CreateView(0, 0, DBW_CLASS(CSystemPerformanceView), none, pContext)) return FALSE;
  if (!m_wndSplitterLeft.CreateView(1, 0, DBW_CLASS(CSessionActivityView), none, pContext)) return FALSE;
  if (!m_wndSplitterRight.CreateView(1, 0, DBW_CLASS(CIOSubSystemView), none, pContext)) return FALSE;
  if (!m_wndSplitterRight.CreateView(0, 0, DBW_CLASS(CSqlNetInfoView), none, pContext)) return FALSE;
  SetActivePane(0, 1);
  int cx = 0, cy = 0;
  GetPaneSizeToFitChildViews(cx, cy, TRUE);
  return TRUE;
}

BOOL CInstanceOverviewSplitterWnd::Create(LPCSTR, LPCSTR, DWORD, const RECT &, CWnd *pParentWnd, UINT,
                                          CCreateContext *pContext) {
  SetAutoDelete(TRUE);
  return Create(pParentWnd, pContext);
}

BOOL CInstanceOverviewSplitterWnd::PreCreateWindow(CREATESTRUCT &cs) {
  if (!CParentTrackingFixedPaneSplitterWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_VISIBLE;
  return TRUE;
}

LRESULT CInstanceOverviewSplitterWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CParentTrackingFixedPaneSplitterWnd::DefWindowProc(message, wParam, lParam);
}

void CInstanceOverviewSplitterWnd::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  CParentTrackingFixedPaneSplitterWnd::OnWindowPosChanging(lpwndpos);
}

namespace dbw {

////////////////////////////////////////////////////////////////////////////
// CInstanceOverviewView

IMPLEMENT_DYNCREATE(CInstanceOverviewView, CSplitterFormView)
BEGIN_MESSAGE_MAP(CInstanceOverviewView, CSplitterFormView)
END_MESSAGE_MAP()

CInstanceOverviewView::CInstanceOverviewView() : CSplitterFormView(0u) {}
CInstanceOverviewView::CInstanceOverviewView(UINT nIDTemplate) : CSplitterFormView(nIDTemplate) {}
CInstanceOverviewView::~CInstanceOverviewView() = default;

void CInstanceOverviewView::DoDataExchange(CDataExchange *pDX) { CFormViewKZD::DoDataExchange(pDX); }

CInstanceOverviewDocument *CInstanceOverviewView::GetOverviewDocument() const {
  CDocument *doc = m_pDocument;
  return doc && doc->IsKindOf(RUNTIME_CLASS(CInstanceOverviewDocument)) ? static_cast<CInstanceOverviewDocument *>(doc)
                                                                         : nullptr;
}

void CInstanceOverviewView::InitialExchange() {
  UpdateData(TRUE);
  UpdateData(FALSE);
}

BOOL CInstanceOverviewView::IsReplaying() const {
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  return doc && doc->IsInReplayMode();
}

void CInstanceOverviewView::SetBoldTitles(std::initializer_list<int> ids) {
  CKMDIFrameWnd *frame = K_AfxGetMainWnd();
  HFONT bold = frame ? frame->GetHFontBold() : nullptr;
  if (!bold) return;
  for (int id : ids)
    if (CWnd *title = GetDlgItem(id)) title->SendMessage(WM_SETFONT, WPARAM(bold), FALSE);
}

void CInstanceOverviewView::PostClickEvent(LPCSTR action, LPCSTR source, int line, LPCSTR text) {
  CString title = GetDocumentTitleString();
  if (text)
    CKEventLog::PostUserEvent(this, action, title, source, line, "%s", text);
  else
    CKEventLog::PostUserEvent(this, action, title, source, line, nullptr);
}

void CInstanceOverviewView::OpenList(LPCSTR viewClass) {
  OpenList(COracleInstanceDocument::GetDetailListViewClass(viewClass));
}

void CInstanceOverviewView::OpenList(CRuntimeClass *viewClass) {
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->OpenDetailList(viewClass);
}

////////////////////////////////////////////////////////////////////////////
// System Performance

namespace {
const char kSysPerfSource[] = "VW_SYSPF";

struct StatusFace {
  const char *status, *image, *text;
};
const StatusFace kCollectorStates[] = {{"ACTIVE", "abtn.bmp", "Probecore\nActive"},
                                       {"INACTIVE", "rbtn.bmp", "Probecore\nInactive"},
                                       {"UNCERTAIN", "ybtn.bmp", "Probecore\nUncertain"},
                                       {"IN_QUEUE", "ybtn.bmp", "Probecore\nIn Queue"},
                                       {"SPACE_ERR", "rbtn.bmp", "Probecore\nSpace Err"}};

const char *const kTrendTypes[] = {"Past Hr, Curr Day", "Same Hr, Yesteday", "Same Hr, Last 30 Days",
                                   "Same Hr & Day,Last 30 Days", "Last 24 Hours"};
}  // namespace

IMPLEMENT_DYNCREATE(CSystemPerformanceView, CInstanceOverviewView)
BEGIN_MESSAGE_MAP(CSystemPerformanceView, CInstanceOverviewView)
  ON_BN_CLICKED(IDC_IOV_BTN_BKGSTATUS, OnButtonBkgstatus)
  ON_BN_CLICKED(IDC_IOV_BTN_XLOCK, OnExclusiveLockWaits)
  ON_BN_CLICKED(IDC_IOV_BTN_DBLINKS, OnOpenLinks)
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSystemPerformanceView, CInstanceOverviewView)
  ON_EVENT(CSystemPerformanceView, IDC_IOV_SYSPERF_GRAPH, -600, OnClickSystemPerformanceGraph, VTS_NONE)
END_EVENTSINK_MAP()

CSystemPerformanceView::CSystemPerformanceView() : CInstanceOverviewView(IDD_IOV_SYSTEMPERFORMANCE) {}
CSystemPerformanceView::~CSystemPerformanceView() = default;

void CSystemPerformanceView::DoDataExchange(CDataExchange *pDX) {
  CInstanceOverviewView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IOV_SYSPERF_GRAPH, m_graph);
  DDX_Control(pDX, IDC_IOV_BTN_XLOCK, m_btnXlock);
  DDX_Control(pDX, IDC_IOV_BTN_DBLINKS, m_btnDbLinks);
  DDX_Control(pDX, IDC_IOV_BTN_BKGSTATUS, m_btnBkgStatus);
  DDX_Text(pDX, IDC_IOV_TRENDTYPE, m_strTrendType);
  DDX_Text(pDX, IDC_IOV_XLOCK_TEXT, m_strXlock);
  DDX_Text(pDX, IDC_IOV_DBLINKS_TEXT, m_strDbLinks);
  DDX_Text(pDX, IDC_IOV_BKGSTATUS_TEXT, m_strBkgStatus);
}

void CSystemPerformanceView::OnInitialUpdate() {
  InitialExchange();
  CInstanceOverviewView::OnInitialUpdate();
  SetBoldTitles({IDC_IOV_SYSPERF_TITLE});
}

void CSystemPerformanceView::OnUpdate(CView *, LPARAM, CObject *) {
  UpdateData(TRUE);
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  if (!doc) return;
  if (const CKZdDataInstanceOverview *record = firstRecord(doc->GetContextDataIOV())) {
    BOOL xlock = record->tf().Xlock_waits_exist().CompareNoCase("TRUE") == 0;
    loadButtonImage(m_btnXlock, xlock ? "rbtn.bmp" : "xbtn.bmp");
    m_strXlock = CString("Xlock Waits ") + (xlock ? "Active" : "Inactive");
    BOOL links = record->tf().open_dblinks_exist().CompareNoCase("TRUE") == 0;
    loadButtonImage(m_btnDbLinks, links ? "ybtn.bmp" : "xbtn.bmp");
    m_strDbLinks = CString("DB Links ") + (links ? "Active" : "Inactive");
    CString status = doc->GetBackgroundStatus();
    const char *image = "xbtn.bmp";
    for (const StatusFace &face : kCollectorStates)
      if (status.CompareNoCase(face.status) == 0) {
        image = face.image;
        m_strBkgStatus = face.text;
      }
    loadButtonImage(m_btnBkgStatus, image);
  }
  if (CKZdContextDataSysPerfList *perf = doc->GetContextDataSysPerfList(); perf && m_graph.m_hWnd) {
    long n = long(perf->data().GetSize());
    double avg = doc->GetSysperfAvg(), std = doc->GetSysperfStd();
    m_graph.Configure(n, avg, std, 0.0, 2.0);
    double low = std > avg ? 0.0 : avg - std;
    m_graph.SetToolTipText(CSplitterFormView::FormatLineGraphToolTipText("System Performance", "Benchmark Average",
                                                                        avg, "Normal Range", low, avg + std));
    for (long i = 0; i < n; ++i) {
      const CKZdDataSysPerfList *point = perf->data()[i];
      m_graph.SetPair(i, point->sysperf_value(), long(CKTime::GetOracleCTime(point->collect_sysdate()).GetTime()));
    }
  }
  if (m_graph.m_hWnd) m_graph.SetShowAlternateCursor(TRUE);
  int type = doc->GetCurrentTrendType();
  if (type >= 1 && type <= 5) m_strTrendType = kTrendTypes[type - 1];
  BOOL replay = doc->IsInReplayMode();
  m_btnDbLinks.SetShowAlternateCursor(!replay);
  m_btnXlock.SetShowAlternateCursor(!replay);
  m_btnBkgStatus.SetShowAlternateCursor(TRUE);
  UpdateData(FALSE);
}

void CSystemPerformanceView::OnButtonBkgstatus() {
  PostClickEvent("OnButtonBkgstatus()", kSysPerfSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayBgProcessStatus();
}

void CSystemPerformanceView::OnExclusiveLockWaits() {
  if (IsReplaying()) return;
  PostClickEvent("OnExclusiveLockWaits()", kSysPerfSource, __LINE__);
  if (GetOverviewDocument() && !IsReplaying()) OpenList(DBW_CLASS(CViewExLockWaits));
}

void CSystemPerformanceView::OnOpenLinks() {
  if (IsReplaying()) return;
  PostClickEvent("OnOpenLinks()", kSysPerfSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DoObjectDbLinkList();
}

void CSystemPerformanceView::OnClickSystemPerformanceGraph() {
  PostClickEvent("OnClickSystemPerformanceGraph()", kSysPerfSource, __LINE__);
  OpenList("CViewSysPerf");
}

////////////////////////////////////////////////////////////////////////////
// Session Activity

namespace {
const char kSessionSource[] = "VW_SESAC";
}

IMPLEMENT_DYNCREATE(CSessionActivityView, CInstanceOverviewView)
BEGIN_MESSAGE_MAP(CSessionActivityView, CInstanceOverviewView)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSessionActivityView, CInstanceOverviewView)
  ON_EVENT(CSessionActivityView, IDC_IOV_RAMP_SESSIONS, -600, OnClickRampSessions, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_IOV_RAMP_RBS, -600, OnClickRampActiveUndoTransactions, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_IOV_RAMP_TEMPSEGS, -600, OnClickRampTempSegments, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_IOV_RAMP_CURSORS, -600, OnClickRampCursors, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_IOV_RAMP_SORTS, -600, OnClickRampSortsMin, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_IOV_RAMP_SCANS, -600, OnClickRampTableScansMin, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_IOV_XY_FAILURE, -600, OnClickGraphPendingFailure, VTS_NONE)
END_EVENTSINK_MAP()

CSessionActivityView::CSessionActivityView() : CInstanceOverviewView(IDD_IOV_SESSIONACTIVITY) {}
CSessionActivityView::~CSessionActivityView() = default;

void CSessionActivityView::DoDataExchange(CDataExchange *pDX) {
  CInstanceOverviewView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IOV_RAMP_SESSIONS, m_rampSessions);
  DDX_Control(pDX, IDC_IOV_RAMP_CURSORS, m_rampCursors);
  DDX_Control(pDX, IDC_IOV_RAMP_SORTS, m_rampSorts);
  DDX_Control(pDX, IDC_IOV_RAMP_SCANS, m_rampScans);
  DDX_Control(pDX, IDC_IOV_RAMP_RBS, m_rampRbs);
  DDX_Control(pDX, IDC_IOV_RAMP_TEMPSEGS, m_rampTempsegs);
  DDX_Control(pDX, IDC_IOV_XY_FAILURE, m_failures);
  DDX_Text(pDX, IDC_IOV_SESSIONS, m_strSessions);
  DDX_Text(pDX, IDC_IOV_CURSORS, m_strCursors);
  DDX_Text(pDX, IDC_IOV_SORTS, m_strSorts);
  DDX_Text(pDX, IDC_IOV_SCANS, m_strScans);
  DDX_Text(pDX, IDC_IOV_RBS_XACTS, m_strRbsXacts);
  DDX_Text(pDX, IDC_IOV_TEMPSEGS, m_strTempsegs);
}

void CSessionActivityView::OnInitialUpdate() {
  InitialExchange();
  setUpRamps({&m_rampSessions, &m_rampCursors, &m_rampSorts, &m_rampScans, &m_rampRbs, &m_rampTempsegs});
  CInstanceOverviewView::OnInitialUpdate();
  SetBoldTitles({IDC_IOV_FAILURE_TITLE, IDC_IOV_SESSIONS_TITLE, IDC_IOV_SEGMENTS_TITLE});
}

void CSessionActivityView::OnUpdate(CView *, LPARAM, CObject *) {
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  if (!doc) return;
  if (m_failures.m_hWnd) {
    m_failures.SetFailureCount(0);
    m_failures.SetToolTipText("Pending Failures\nClick for details");
    if (CKZdContextDataSegmentFail *fail = doc->GetContextDataSegmentFail()) {
      long n = long(fail->data().GetSize());
      m_failures.SetFailureCount(n);
      for (long i = 0; i < n; ++i) {
        const CKZdDataSegmentFail *f = fail->data()[i];
        const CString &type = f->seg_type();
        long temp = type.GetLength() >= 4 && type.Left(4).CompareNoCase("temp") == 0 ? 1 : 0;
        m_failures.SetFailureTime(i, long(std::trunc(f->seg_failmin())), temp);
      }
    }
    m_failures.Invalidate();
  }
  m_strTempsegs = formatCount(doc->GetActiveTempsegs());
  m_strRbsXacts = formatCount(doc->GetRbsXacts());
  m_strCursors = formatCount(doc->GetOpenCursors());
  m_strScans = formatCount(doc->GetTotscansMinDER());
  m_strSessions = formatCount(doc->GetLogons());
  m_strSorts = formatCount(doc->GetTotSortsMinDER());
  updateRamp(m_rampSessions, doc->GetLogons(), doc->GetLogonsPk(), doc->GetLogonsAvg(), doc->GetLogonsStd(),
             "Session Count");
  updateRamp(m_rampCursors, doc->GetOpenCursors(), doc->GetOpenCursorsPk(), doc->GetOpenCursorsAvg(),
             doc->GetOpenCursorsStd(), "Open Cursors");
  updateRamp(m_rampSorts, doc->GetTotSortsMinDER(), doc->GetSortsMinPk(), doc->GetSortsMinAvg(),
             doc->GetSortsMinStd(), "Sorts/Minute");
  updateRamp(m_rampScans, doc->GetTotscansMinDER(), doc->GetTableScansMinPk(), doc->GetTableScansMinAvg(),
             doc->GetTableScansMinStd(), "Scans/Minute");
  updateRamp(m_rampRbs, doc->GetRbsXacts(), doc->GetRbsXactsPk(), doc->GetRbsXactsAvg(), doc->GetRbsXactsStd(),
             "Active Undo Transactions");
  updateRamp(m_rampTempsegs, doc->GetActiveTempsegs(), doc->GetActiveTempsegsPk(), doc->GetActiveTempsegsAvg(),
             doc->GetActiveTempsegsStd(), "Temporary Segments");
  UpdateData(FALSE);
}

BOOL CSessionActivityView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (pWnd && !IsReplaying()) {
    int id = pWnd->GetDlgCtrlID();
    if (id == IDC_IOV_RAMP_SESSIONS || id == IDC_IOV_RAMP_RBS || id == IDC_IOV_RAMP_TEMPSEGS) {
      if (HCURSOR hand = CRoundBitmapButton::GetAlternateHCursor()) ::SetCursor(hand);
      return TRUE;
    }
  }
  return CInstanceOverviewView::OnSetCursor(pWnd, nHitTest, message);
}

void CSessionActivityView::OnClickRampSessions() {
  PostClickEvent("OnClickRampSessions()", kSessionSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DoSessionList();
}

void CSessionActivityView::OnClickRampActiveUndoTransactions() {
  PostClickEvent("OnClickRampActiveUndoTransactions()", kSessionSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DoActivityRollbackSegments();
}

void CSessionActivityView::OnClickRampTempSegments() {
  PostClickEvent("OnClickRampTempSegments()", kSessionSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DoActivityTemporarySegments();
}

void CSessionActivityView::OnClickRampCursors() {
  PostClickEvent("OnClickRampCursors()", kSessionSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

void CSessionActivityView::OnClickRampSortsMin() {
  PostClickEvent("OnClickRampSortsMin()", kSessionSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

void CSessionActivityView::OnClickRampTableScansMin() {
  PostClickEvent("OnClickRampTableScansMin()", kSessionSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

void CSessionActivityView::OnClickGraphPendingFailure() {
  PostClickEvent("OnClickGraphPendingFailure()", kSessionSource, __LINE__);
  OpenList("CViewTimeFail");
}

////////////////////////////////////////////////////////////////////////////
// SGA Memory

namespace {
const char kSgaSource[] = "VW_MEMUS";

enum class Hand { No, OutsideReplay, Yes };
struct SgaCell {
  long column, row;
  const char *label;
  double (CInstanceOverviewDocument::*getter)();
  short flag;
  const char *toolTip;
  Hand hand;
  // A detail stub of the document, or the list's view class.
  BOOL (CInstanceOverviewDocument::*stub)(CRect);
  const char *list;
  BOOL listInReplay;
};
const SgaCell kSgaCells[] = {
    {0, 0, "Free Buffers", &CInstanceOverviewDocument::GetDbBufferFreeKB, 0, "Free Buffers", Hand::No,
     &CInstanceOverviewDocument::DisplayFreeBufferDetail, nullptr, FALSE},
    {0, 1, "DB Buffers", &CInstanceOverviewDocument::GetDbBuffer, 1, "DB Buffers\t\nClick for details.\t",
     Hand::OutsideReplay, nullptr, "CViewDBBufferList", FALSE},
    {0, 2, "Redo Buffers", &CInstanceOverviewDocument::GetRedoBufferKB, 1, "Redo Buffer", Hand::No,
     &CInstanceOverviewDocument::DisplayRedoBufferDetail, nullptr, FALSE},
    {0, 3, "Fixed Area", &CInstanceOverviewDocument::GetFixedAreaKB, 1, "Fixed Area\t", Hand::No,
     &CInstanceOverviewDocument::DisplayFixedAreaDetail, nullptr, FALSE},
    {1, 0, "Free Shared Pool", &CInstanceOverviewDocument::GetShpoolFreeKB, 0,
     "Free Shared Pool\t\nClick for details.\t", Hand::OutsideReplay, nullptr, "CViewFreeMemory", FALSE},
    {1, 1, "SQL Area", &CInstanceOverviewDocument::GetSQLareaKB, 1, "SQL Area", Hand::No,
     &CInstanceOverviewDocument::DisplaySQLAreaDetail, nullptr, FALSE},
    {1, 2, "Dict Cache", &CInstanceOverviewDocument::GetDictionaryCacheKB, 1,
     "Dictionary Cache\t\nClick for details.\t", Hand::Yes, nullptr, "CViewDictCacheList", TRUE},
    {1, 3, "Lib Cache", &CInstanceOverviewDocument::GetLibraryCacheKB, 1, "Library Cache\t\nClick for details.\t",
     Hand::Yes, nullptr, "CViewLibCacheList", TRUE},
    {1, 4, "Session MTS", &CInstanceOverviewDocument::GetSessMTSKB, 1, "Session MTS", Hand::No,
     &CInstanceOverviewDocument::DisplaySessionMTSDetail, nullptr, FALSE},
    {1, 5, "Other", &CInstanceOverviewDocument::GetOtherMemory, 1, "Other", Hand::No,
     &CInstanceOverviewDocument::DisplayOtherDetail, nullptr, FALSE}};

const SgaCell *sgaCell(long column, long row) {
  for (const SgaCell &c : kSgaCells)
    if (c.column == column && c.row == row) return &c;
  return nullptr;
}

struct EyeRow {
  CEyeBall CSgaMemoryView::*eye;
  CString CSgaMemoryView::*text;
  double (CInstanceOverviewDocument::*value)(), (CInstanceOverviewDocument::*mean)(),
      (CInstanceOverviewDocument::*sigma)(), (CInstanceOverviewDocument::*qsum)();
  const char *toolTip;
};
}  // namespace

IMPLEMENT_DYNCREATE(CSgaMemoryView, CInstanceOverviewView)
BEGIN_MESSAGE_MAP(CSgaMemoryView, CInstanceOverviewView)
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSgaMemoryView, CInstanceOverviewView)
  ON_EVENT(CSgaMemoryView, IDC_IOV_SGA_GRID, 1, OnClickExSgaMemory, VTS_I4 VTS_I4)
  ON_EVENT(CSgaMemoryView, IDC_IOV_SGA_GRID, 2, OnMouseMoveExSgaMemory, VTS_I4 VTS_I4)
  ON_EVENT(CSgaMemoryView, IDC_IOV_EYE_DBBUF, -600, OnClickEyeballDbBufferHitRatio, VTS_NONE)
  ON_EVENT(CSgaMemoryView, IDC_IOV_EYE_DICACHE, -600, OnClickEyeballDictCacheHitRatio, VTS_NONE)
  ON_EVENT(CSgaMemoryView, IDC_IOV_EYE_LIBCACHE, -600, OnClickEyeballLibCacheHitRatio, VTS_NONE)
  ON_EVENT(CSgaMemoryView, IDC_IOV_EYE_LATCH, -600, OnClickEyeballLatchGetMissRatio, VTS_NONE)
END_EVENTSINK_MAP()

CSgaMemoryView::CSgaMemoryView() : CInstanceOverviewView(IDD_IOV_SGAMEMORY) {}
CSgaMemoryView::~CSgaMemoryView() = default;

void CSgaMemoryView::DoDataExchange(CDataExchange *pDX) {
  CInstanceOverviewView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IOV_SGA_GRID, m_grid);
  DDX_Control(pDX, IDC_IOV_EYE_DBBUF, m_eyeDbBuffer);
  DDX_Control(pDX, IDC_IOV_EYE_DICACHE, m_eyeDictCache);
  DDX_Control(pDX, IDC_IOV_EYE_LIBCACHE, m_eyeLibCache);
  DDX_Control(pDX, IDC_IOV_EYE_LATCH, m_eyeLatch);
  DDX_Text(pDX, IDC_IOV_TOTAL_MEMORY, m_strTotalMemory);
  DDX_Text(pDX, IDC_IOV_DBBUF_TEXT, m_strDbBuffer);
  DDX_Text(pDX, IDC_IOV_DICACHE_TEXT, m_strDictCache);
  DDX_Text(pDX, IDC_IOV_LIBCACHE_TEXT, m_strLibCache);
  DDX_Text(pDX, IDC_IOV_LATCH_TEXT, m_strLatch);
}

void CSgaMemoryView::OnInitialUpdate() {
  InitialExchange();
  for (CEyeBall *eye : {&m_eyeDbBuffer, &m_eyeDictCache, &m_eyeLibCache, &m_eyeLatch})
    if (eye->m_hWnd) eye->SetMargin("100");
  if (m_eyeDbBuffer.m_hWnd) m_eyeDbBuffer.SetMaxMinValues(100, 0);
  if (m_eyeDictCache.m_hWnd) m_eyeDictCache.SetMaxMinValues(100, 0);
  if (m_eyeLibCache.m_hWnd) m_eyeLibCache.SetMaxMinValues(100, 0);
  if (m_eyeLatch.m_hWnd) m_eyeLatch.SetMaxMinValues(0, 100);
  if (m_eyeDbBuffer.m_hWnd) m_eyeDbBuffer.SetShowAlternateCursor(FALSE);
  CInstanceOverviewView::OnInitialUpdate();
  SetBoldTitles({IDC_IOV_SGA_TITLE});
}

void CSgaMemoryView::OnUpdate(CView *, LPARAM, CObject *) {
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  if (!doc) return;
  if (m_eyeDbBuffer.m_hWnd) m_eyeDbBuffer.SetShowAlternateCursor(!doc->IsInReplayMode());
  for (CEyeBall *eye : {&m_eyeLatch, &m_eyeLibCache, &m_eyeDictCache})
    if (eye->m_hWnd) eye->SetShowAlternateCursor(TRUE);
  m_strTotalMemory = GetScaledString(doc->GetSGASizeKB() * 1024, "B");
  using D = CInstanceOverviewDocument;
  static const EyeRow rows[] = {
      {&CSgaMemoryView::m_eyeDbBuffer, &CSgaMemoryView::m_strDbBuffer, &D::GetDBBufHitratioDER,
       &D::GetDbBufHitratioAvg, &D::GetDbBufHitratioStd, &D::GetDbBufHitRatioCsum, "DB Buffer|Hit Ratio"},
      {&CSgaMemoryView::m_eyeDictCache, &CSgaMemoryView::m_strDictCache, &D::GetDicacheHitratioDER,
       &D::GetDicacheHitratioAvg, &D::GetDicacheHitratioStd, &D::GetDiCacheHitRatioCsum,
       "Dictionary Cache|Hit Ratio"},
      {&CSgaMemoryView::m_eyeLibCache, &CSgaMemoryView::m_strLibCache, &D::GetLibcacheHitratioDER,
       &D::GetLibcacheHitratioAvg, &D::GetLibcacheHitratioStd, &D::GetLibCacheHitratioCsum,
       "Library Cache|Hit Ratio"},
      {&CSgaMemoryView::m_eyeLatch, &CSgaMemoryView::m_strLatch, &D::GetLatchGetmissRatioDER,
       &D::GetLatchGetmissratioAvg, &D::GetLatchGetmissratioStd, &D::GetLatchGetMissRatioCsum,
       "Latch Gets|Miss Ratio"}};
  for (const EyeRow &r : rows) {
    double value = (doc->*r.value)(), mean = (doc->*r.mean)();
    CEyeBall &eye = this->*r.eye;
    if (eye.m_hWnd) eye.SetValues(value, mean, (doc->*r.sigma)(), (doc->*r.qsum)());
    (this->*r.text).Format("%1.0f%%\n%1.0f%%", value, mean);
    if (eye.m_hWnd) eye.SetToolTipText(r.toolTip);
  }
  if (m_grid.m_hWnd) {
    m_grid.SetCenterString("SGA");
    m_grid.SetColumns(2);
    m_grid.SetRowsPerCol(0, 4);
    m_grid.SetRowsPerCol(1, 6);
    COLORREF free;
    {
      CClientDC dc(this);
      free = CKColors::GetShmemFreeCellColor(&dc);
    }
    m_grid.SetRowColor(0, 0, long(free));
    m_grid.SetRowColor(1, 0, long(free));
    m_grid.Configure(TRUE, "B", "");
    for (const SgaCell &c : kSgaCells) m_grid.SetRowValues(c.column, c.row, c.label, (doc->*c.getter)() * 1024, c.flag);
    m_grid.Invalidate();
  }
  if (!doc->IsConnected()) Invalidate(TRUE);
  UpdateData(FALSE);
}

void CSgaMemoryView::OnMouseMoveExSgaMemory(long column, long row) {
  if (!m_grid.m_hWnd) return;
  m_grid.SetShowAlternateCursor(FALSE);
  const SgaCell *cell = sgaCell(column, row);
  if (!cell) return;
  m_grid.SetToolTipText(cell->toolTip);
  if (cell->hand == Hand::Yes || (cell->hand == Hand::OutsideReplay && !IsReplaying()))
    m_grid.SetShowAlternateCursor(TRUE);
}

void CSgaMemoryView::OnClickExSgaMemory(long column, long row) {
  const SgaCell *cell = sgaCell(column, row);
  if (IsReplaying() && !(cell && cell->listInReplay)) return;
  CRect rect;
  m_grid.GetWindowRect(&rect);
  CString text;
  text.Format(", row %ld, col %ld", row, column);
  PostClickEvent("OnClickExSgaMemory()", kSgaSource, __LINE__, text);
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  if (!cell || !doc) return;
  if (cell->stub)
    (doc->*cell->stub)(rect);
  else if (cell->listInReplay || !doc->IsInReplayMode())
    OpenList(cell->list);
}

void CSgaMemoryView::OnClickEyeballDbBufferHitRatio() {
  PostClickEvent("OnClickEyeballDbBufferHitRatio()", kSgaSource, __LINE__);
  if (GetOverviewDocument() && !IsReplaying()) OpenList("CViewDBBufferList");
}

void CSgaMemoryView::OnClickEyeballDictCacheHitRatio() {
  PostClickEvent("OnClickEyeballDictCacheHitRatio()", kSgaSource, __LINE__);
  OpenList("CViewDictCacheList");
}

void CSgaMemoryView::OnClickEyeballLibCacheHitRatio() {
  PostClickEvent("OnClickEyeballLibCacheHitRatio()", kSgaSource, __LINE__);
  OpenList("CViewLibCacheList");
}

void CSgaMemoryView::OnClickEyeballLatchGetMissRatio() {
  PostClickEvent("OnClickEyeballLatchGetMissRatio()", kSgaSource, __LINE__);
  OpenList("CViewLatchGetMiss");
}

////////////////////////////////////////////////////////////////////////////
// SQLNet Info

namespace {
const char kSqlNetSource[] = "vw_sqlni";
const double kQueueThreshold = 0.001;
const double kNoPeak = 1e308;
}  // namespace

IMPLEMENT_DYNCREATE(CSqlNetInfoView, CInstanceOverviewView)
BEGIN_MESSAGE_MAP(CSqlNetInfoView, CInstanceOverviewView)
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSqlNetInfoView, CInstanceOverviewView)
  ON_EVENT(CSqlNetInfoView, IDC_IOV_FUNNEL_REQUEST, -600, OnClickFunnelRequest, VTS_NONE)
  ON_EVENT(CSqlNetInfoView, IDC_IOV_FUNNEL_RESPONSE, -600, OnClickFunnelResponse, VTS_NONE)
  ON_EVENT(CSqlNetInfoView, IDC_IOV_LINE_SERVERS, -600, OnClickLineRequest, VTS_NONE)
  ON_EVENT(CSqlNetInfoView, IDC_IOV_LINE_DISPATCHERS, -600, OnClickLineResponse, VTS_NONE)
  ON_EVENT(CSqlNetInfoView, IDC_IOV_PIPE_DBLINK, -600, OnClickPipeDblinkToClient, VTS_NONE)
  ON_EVENT(CSqlNetInfoView, IDC_IOV_PIPE_CLIENT, -600, OnClickPipeSqlnetToClient, VTS_NONE)
END_EVENTSINK_MAP()

CSqlNetInfoView::CSqlNetInfoView() : CInstanceOverviewView(IDD_IOV_SQLNETINFO) {}
CSqlNetInfoView::~CSqlNetInfoView() = default;

void CSqlNetInfoView::DoDataExchange(CDataExchange *pDX) {
  CInstanceOverviewView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IOV_FUNNEL_REQUEST, m_funnelRequest);
  DDX_Control(pDX, IDC_IOV_FUNNEL_RESPONSE, m_funnelResponse);
  DDX_Control(pDX, IDC_IOV_LINE_DISPATCHERS, m_lineDispatchers);
  DDX_Control(pDX, IDC_IOV_LINE_SERVERS, m_lineServers);
  DDX_Control(pDX, IDC_IOV_PIPE_CLIENT, m_pipeClient);
  DDX_Control(pDX, IDC_IOV_PIPE_DBLINK, m_pipeDbLink);
  DDX_Control(pDX, IDC_IOV_PICT_CLIENT, m_pictClient);
  DDX_Control(pDX, IDC_IOV_PICT_DB, m_pictDb);
  DDX_Control(pDX, IDC_IOV_PICT_DBLINK, m_pictDbLink);
  DDX_Text(pDX, IDC_IOV_CLIENT_CALLS, m_strClientCalls);
  DDX_Text(pDX, IDC_IOV_DBLINK_CALLS, m_strDbLinkCalls);
  DDX_Text(pDX, IDC_IOV_CONN_DEDICATED, m_strDedicated);
  DDX_Text(pDX, IDC_IOV_CONN_SHARED, m_strShared);
}

void CSqlNetInfoView::OnInitialUpdate() {
  InitialExchange();
  if (m_pictClient.m_hWnd) m_pictClient.LoadBitmaps("pc.bmp", "pc.bmp", "pc.bmp", "pc.bmp", "pcm.bmp");
  for (CRoundBitmapButton *db : {&m_pictDb, &m_pictDbLink})
    if (db->m_hWnd) db->LoadBitmaps("db.bmp", "db.bmp", "db.bmp", "db.bmp", "dbm.bmp");
  for (CRoundBitmapButton *p : {&m_pictClient, &m_pictDb, &m_pictDbLink})
    if (p->m_hWnd) p->EnableWindow(FALSE);
  for (CPipeline *pipe : {&m_pipeDbLink, &m_pipeClient}) {
    if (!pipe->m_hWnd) continue;
    pipe->Configure(0.0, 1000.0, "", "B");
    pipe->SetFillMode(2);
  }
  if (m_lineServers.m_hWnd) m_lineServers.SetUnits("Servers");
  if (m_lineDispatchers.m_hWnd) m_lineDispatchers.SetUnits("Dispatchers");
  for (CFunnel *funnel : {&m_funnelRequest, &m_funnelResponse})
    if (funnel->m_hWnd) funnel->Configure(2.0, 3.0, 2.0, 3.0);
  CInstanceOverviewView::OnInitialUpdate();
  SetBoldTitles({IDC_IOV_SQLNET_TITLE, IDC_IOV_MTS_TITLE});
}

void CSqlNetInfoView::UpdateQueueFunnel(CFunnel &funnel, double queue, double queueMean, double queueSigma,
                                        double wait, double waitMean, double waitSigma, LPCSTR toolTip) {
  if (queue <= kQueueThreshold || wait <= kQueueThreshold) queue = wait = 0;
  for (double *v : {&queueMean, &queueSigma, &wait, &waitMean, &waitSigma})
    if (*v <= kQueueThreshold) *v = 0;
  if (!funnel.m_hWnd) return;
  funnel.UpdateQueue(queue, queueMean, queueSigma, kNoPeak, FALSE);
  int severity = CKColors::GetSeverity(wait, waitMean, waitSigma);
  funnel.UpdateWait(wait, waitMean, waitSigma, kNoPeak, severity, TRUE);
  funnel.SetToolTipText(toolTip);
}

namespace {
// A busy line: one thread per record, its rate cut to a whole number.
template <class Container, class Rate>
void updateBusyLine(CLoadStrip &line, Container *busy, Rate rate, LPCSTR toolTip) {
  if (!line.m_hWnd) return;
  if (busy) {
    long n = long(busy->data().GetSize());
    line.SetThreadCount(n);
    for (long i = 0; i < n; ++i) line.SetThreadValue(i, long(std::trunc((busy->data()[i]->*rate)())));
  } else {
    line.SetThreadCount(0);
  }
  line.SetToolTipText(toolTip);
  line.Invalidate();
}
}  // namespace

void CSqlNetInfoView::OnUpdate(CView *, LPARAM, CObject *) {
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  if (!doc) return;
  m_strClientCalls.Format("Client Calls %1.0f", doc->GetSQLnetRndtrips());
  m_strDbLinkCalls.Format("DB Link Calls %1.0f", doc->GetDblinkRndtrips());
  m_strDedicated.Format("%1.0f", doc->GetConnDedicated());
  m_strShared.Format("%1.0f", doc->GetConnShared());
  updateBusyLine(m_lineDispatchers, doc->GetContextDataMTSdispBusy(), &CKZdDataMTSdispBusyList::disp_busyrate_DER,
                 "Dispatchers");
  updateBusyLine(m_lineServers, doc->GetContextDataMTSservBusy(), &CKZdDataMTSservBusyList::serv_busyrate_DER,
                 "Servers");
  if (const CKZdDataInstanceTrend *record = firstRecord(doc->GetContextDataInstanceTrend())) {
    const CKZdDataInstanceTrendTrend &t = record->trend();
    UpdateQueueFunnel(m_funnelResponse, doc->GetDispTotalqueueMin(), t.disp_queue_min_avg(), t.disp_queue_min_std(),
                      doc->GetDispatcherQueueAvgwait(), t.disp_queue_avgwait_avg(), t.disp_queue_avgwait_std(),
                      "Response Queue");
    UpdateQueueFunnel(m_funnelRequest, doc->GetServTotalqueueMin(), t.serv_queue_min_avg(), t.serv_queue_min_std(),
                      doc->GetServerQueueAvgwait(), t.serv_queue_avgwait_avg(), t.serv_queue_avgwait_std(),
                      "Request Queue");
  }
  if (m_pipeClient.m_hWnd) {
    double from = doc->GetSQLnetKBFromClient() * 1024, to = doc->GetSQLnetKBToClient() * 1024;
    m_pipeClient.Update(from, to, "B");
    m_pipeClient.SetToolTipText(CSplitterFormView::FormatPipeToolTipText("SQLNet Client Traffic", from, to, "B"));
  }
  if (m_pipeDbLink.m_hWnd) {
    double to = doc->GetDblinkKBToClient() * 1024, from = doc->GetDblinkKBFromClient() * 1024;
    m_pipeDbLink.Update(to, from, "B");
    m_pipeDbLink.SetToolTipText(CSplitterFormView::FormatPipeToolTipText("SQLNet DbLink Traffic", to, from, "B"));
  }
  BOOL replay = doc->IsInReplayMode();
  for (CFunnel *funnel : {&m_funnelResponse, &m_funnelRequest})
    if (funnel->m_hWnd) funnel->SetShowAlternateCursor(!replay);
  for (CLoadStrip *line : {&m_lineDispatchers, &m_lineServers})
    if (line->m_hWnd) line->SetShowAlternateCursor(TRUE);
  UpdateData(FALSE);
}

void CSqlNetInfoView::OnClickFunnelRequest() {
  PostClickEvent("OnClickFunnelRequest()", kSqlNetSource, __LINE__);
  if (GetOverviewDocument() && !IsReplaying()) OpenList("CViewMTSReqList");
}

void CSqlNetInfoView::OnClickFunnelResponse() {
  PostClickEvent("OnClickFunnelResponse()", kSqlNetSource, __LINE__);
  if (GetOverviewDocument() && !IsReplaying()) OpenList("CViewMTSRespList");
}

void CSqlNetInfoView::OnClickLineRequest() {
  PostClickEvent("OnClickLineRequest()", kSqlNetSource, __LINE__);
  OpenList("CViewMTSServList");
}

void CSqlNetInfoView::OnClickLineResponse() {
  PostClickEvent("OnClickLineResponse()", kSqlNetSource, __LINE__);
  OpenList("CViewMTSDispList");
}

void CSqlNetInfoView::OnClickPipeDblinkToClient() {
  PostClickEvent("OnClickPipeDblinkToClient()", kSqlNetSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

void CSqlNetInfoView::OnClickPipeSqlnetToClient() {
  PostClickEvent("OnClickPipeSqlnetToClient()", kSqlNetSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

////////////////////////////////////////////////////////////////////////////
// I/O Subsystem

namespace {
const char kIoSource[] = "VW_IOSUB";

// A file funnel: queue and wait with the 1.0 rule, severity from the wait.
void updateFileFunnel(CFunnel &funnel, double queue, double queueMean, double queueSigma, double queuePeak,
                      double wait, double waitMean, double waitSigma, double waitPeak, LPCSTR toolTip) {
  if (!funnel.m_hWnd) return;
  funnel.UpdateQueue(queue, queueMean, sigmaOf(queueSigma), queuePeak, FALSE);
  int severity = CKColors::GetSeverity(wait, waitMean, sigmaOf(waitSigma));
  funnel.UpdateWait(wait, waitMean, sigmaOf(waitSigma), waitPeak, severity, TRUE);
  funnel.SetToolTipText(toolTip);
}
}  // namespace

IMPLEMENT_DYNCREATE(CIOSubSystemView, CInstanceOverviewView)
BEGIN_MESSAGE_MAP(CIOSubSystemView, CInstanceOverviewView)
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CIOSubSystemView, CInstanceOverviewView)
  ON_EVENT(CIOSubSystemView, IDC_IOV_FUNNEL_DATAFILE, -600, OnClickFunnelDataFile, VTS_NONE)
  ON_EVENT(CIOSubSystemView, IDC_IOV_FUNNEL_REDOLOG, -600, OnClickFunnelRedoLog, VTS_NONE)
  ON_EVENT(CIOSubSystemView, IDC_IOV_RAMP_REDOSIZE, -600, OnClickRampBytesPerMinute, VTS_NONE)
  ON_EVENT(CIOSubSystemView, IDC_IOV_RAMP_PHYSREADS, -600, OnClickRampPhysicalReads, VTS_NONE)
  ON_EVENT(CIOSubSystemView, IDC_IOV_RAMP_PHYSWRITES, -600, OnClickRampPhysicalWrites, VTS_NONE)
END_EVENTSINK_MAP()

CIOSubSystemView::CIOSubSystemView() : CInstanceOverviewView(IDD_IOV_IOSUBSYSTEM) {}
CIOSubSystemView::~CIOSubSystemView() = default;

void CIOSubSystemView::DoDataExchange(CDataExchange *pDX) {
  CInstanceOverviewView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IOV_FUNNEL_DATAFILE, m_funnelDataFile);
  DDX_Control(pDX, IDC_IOV_FUNNEL_REDOLOG, m_funnelRedoLog);
  DDX_Control(pDX, IDC_IOV_RAMP_PHYSREADS, m_rampReads);
  DDX_Control(pDX, IDC_IOV_RAMP_PHYSWRITES, m_rampWrites);
  DDX_Control(pDX, IDC_IOV_RAMP_REDOSIZE, m_rampRedoSize);
  DDX_Text(pDX, IDC_IOV_ARCHIVELOG, m_strArchiveLog);
  DDX_Text(pDX, IDC_IOV_REDO_SIZE, m_strRedoSize);
  DDX_Text(pDX, IDC_IOV_LOG_AVGWAIT, m_strLogAvgwait);
  DDX_Text(pDX, IDC_IOV_LOG_SPACEREQ, m_strLogSpaceReq);
  DDX_Text(pDX, IDC_IOV_LOG_WAITS, m_strLogWaits);
  DDX_Text(pDX, IDC_IOV_DBF_AVGWAIT, m_strDbfAvgwait);
  DDX_Text(pDX, IDC_IOV_DBF_READS, m_strDbfReads);
  DDX_Text(pDX, IDC_IOV_DBF_WAITS, m_strDbfWaits);
  DDX_Text(pDX, IDC_IOV_DBF_WRITES, m_strDbfWrites);
}

void CIOSubSystemView::OnInitialUpdate() {
  InitialExchange();
  setUpRamps({&m_rampRedoSize, &m_rampReads, &m_rampWrites});
  for (CFunnel *funnel : {&m_funnelDataFile, &m_funnelRedoLog})
    if (funnel->m_hWnd) funnel->Configure(2.0, 3.0, 2.0, 3.0);
  CInstanceOverviewView::OnInitialUpdate();
  SetBoldTitles({IDC_IOV_REDOLOGS_TITLE, IDC_IOV_IO_TITLE, IDC_IOV_DATAFILES_TITLE});
}

void CIOSubSystemView::OnUpdate(CView *, LPARAM, CObject *) {
  CInstanceOverviewDocument *doc = GetOverviewDocument();
  if (!doc) return;
  updateFileFunnel(m_funnelDataFile, doc->GetDbfileWaitsMinDER(), doc->GetDbfileioWaitsMinAvg(),
                   doc->GetDbfileioWaitsMinStd(), doc->GetDbfileioWaitsMinPk(), doc->GetDbfileAvgwaitDER(),
                   doc->GetDbfileioAvgwaitAvg(), doc->GetDbfileioAvgwaitStd(), doc->GetDbfileioAvgwaitPk(),
                   "Data Files");
  updateFileFunnel(m_funnelRedoLog, doc->GetLgfileWaitsMinDER(), doc->GetLgfileioWaitsMinAvg(),
                   doc->GetLgfileioWaitsMinStd(), doc->GetLgfileioWaitsMinPk(), doc->GetLgfileAvgwaitDER(),
                   doc->GetLgfileioAvgwaitAvg(), doc->GetLgfileAvgwaitStd(), doc->GetLgfileAvgwaitPk(),
                   "Redo Logs");
  updateRamp(m_rampReads, doc->GetDbfPhysrdsMinDER(), doc->GetDbfPhysrdsMinPk(), doc->GetDbfPhysrdsMinAvg(),
             doc->GetDbfPhysrdsMinStd(), "Physical Reads/Min");
  updateRamp(m_rampWrites, doc->GetDbfPhyswrtsMinDER(), doc->GetDbfPhyswrtsMinPk(), doc->GetDbfPhyswrtsMinAvg(),
             doc->GetDbfPhyswrtsMinStd(), "Physical Writes/Min");
  updateRamp(m_rampRedoSize, doc->GetRedoSizeMinDER(), doc->GetRedoSizeMinPk(), doc->GetRedoSizeMinAvg(),
             doc->GetRedoSizeMinStd(), "Bytes/Minute");
  m_strArchiveLog = doc->GetArchiveLogStatus();
  m_strRedoSize = GetScaledString(doc->GetRedoSizeMinDER(), "B");
  m_strLogAvgwait = formatCount(doc->GetLgfileAvgwaitDER());
  m_strLogSpaceReq = formatCount(doc->GetRedoLogSpaceReq());
  m_strLogWaits = formatCount(doc->GetLgfileWaitsMinDER());
  m_strDbfAvgwait = formatCount(doc->GetDbfileAvgwaitDER());
  m_strDbfReads = formatCount(doc->GetDbfPhysrdsMinDER());
  m_strDbfWaits = formatCount(doc->GetDbfileWaitsMinDER());
  m_strDbfWrites = formatCount(doc->GetDbfPhyswrtsMinDER());
  for (CFunnel *funnel : {&m_funnelDataFile, &m_funnelRedoLog})
    if (funnel->m_hWnd) funnel->SetShowAlternateCursor(TRUE);
  UpdateData(FALSE);
}

void CIOSubSystemView::OnClickFunnelDataFile() {
  PostClickEvent("OnClickFunnelDataFile()", kIoSource, __LINE__);
  OpenList("CViewDataFile");
}

void CIOSubSystemView::OnClickFunnelRedoLog() {
  PostClickEvent("OnClickFunnelRedoLog()", kIoSource, __LINE__);
  OpenList("CViewRedoLogFile");
}

void CIOSubSystemView::OnClickRampBytesPerMinute() {
  PostClickEvent("OnClickRampBytesPerMinute()", kIoSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

void CIOSubSystemView::OnClickRampPhysicalReads() {
  PostClickEvent("OnClickRampPhysicalReads()", kIoSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

void CIOSubSystemView::OnClickRampPhysicalWrites() {
  PostClickEvent("OnClickRampPhysicalWrites()", kIoSource, __LINE__);
  if (CInstanceOverviewDocument *doc = GetOverviewDocument()) doc->DisplayNoClickEvent();
}

}  // namespace dbw
