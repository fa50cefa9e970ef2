// The session detail screen: its splitter and six panes.
#include "swpanes.h"

#include <olectl.h>

#include <cstdlib>

#include "eventlog.h"
#include "kcolors.h"
#include "kdialogs.h"
#include "keyring.h"
#include "kframes.h"
#include "kgaugeids.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kuser.h"
#include "swlists.h"
#include "zddb.h"
#include "zddbstmt.h"

namespace {

std::string clsidText(uint32_t base) {
  char s[64];
  StringFromGUID2(KGaugeClassId(base), s, int(sizeof s));
  return s;
}

const DWORD kOneLineList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_TABSTOP;
const DWORD kValue = SS_RIGHT | SS_SUNKEN;
const DWORD kPicture = BS_OWNERDRAW | WS_DISABLED;

kuser::DialogTemplate pane(int id, short cx, short cy, std::vector<kuser::DialogItem> items) {
  return {id, "", "Arial", 8, WS_CHILD, 0, 0, cx, cy, std::move(items)};
}

kuser::DialogItem label(const char *text, short x, short y, short cx, short cy = 8) {
  return {-1, "STATIC", text, SS_LEFT, x, y, cx, cy};
}

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(pane(IDD_SD_STATUS, 181, 42,
                           {{IDC_SD_TITLE_STATUS, "STATIC", "Session Status", SS_LEFT, 4, 2, 120, 10},
                            {IDC_SD_KILL, "BUTTON", "Kill Session", BS_OWNERDRAW | WS_TABSTOP, 118, 16, 58, 18},
                            {IDC_SD_STATUS, "EDIT", "", ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 4, 19, 108, 12}}));
  t.dialogs.push_back(pane(
      IDD_SD_ACTIVITY, 183, 242,
      {{IDC_SD_TITLE_ACTIVITY, "STATIC", "Session Activity", SS_LEFT, 4, 2, 120, 10},
       label("Commits", 4, 16, 90),
       {IDC_SD_COMMITS, "STATIC", "", kValue, 110, 15, 68, 10},
       label("Open Cursors -- SQL Statement", 4, 30, 104),
       {IDC_SD_OPENCURSORS, "STATIC", "", kValue, 110, 29, 68, 10},
       {IDC_SD_OPENCUR, "LISTBOX", "", kOneLineList, 4, 42, 174, 11},
       label("Total Sorts", 4, 58, 90),
       {IDC_SD_TOTALSORTS, "STATIC", "", kValue, 110, 57, 68, 10},
       label("Disk", 4, 90, 24),
       {IDC_SD_SORTS, clsidText(K_GAUGE_BASE_MEMGRID), "", WS_TABSTOP, 30, 70, 122, 44},
       label("Memory", 154, 90, 26),
       label("Total Table Scans", 4, 120, 90),
       {IDC_SD_TABLESCANS, "STATIC", "", kValue, 110, 119, 68, 10},
       label("Fetches", 4, 132, 90),
       label("Scan", 4, 160, 24),
       {IDC_SD_FETCHES, clsidText(K_GAUGE_BASE_MEMGRID), "", WS_TABSTOP, 30, 142, 122, 44},
       label("Index", 154, 160, 26),
       label("Rollback Segment", 4, 192, 90),
       {IDC_SD_ROLLBACK, "STATIC", "", kValue, 110, 191, 68, 10},
       label("Block Changes", 4, 206, 90),
       {IDC_SD_BLOCKCHANGES, "STATIC", "", kValue, 110, 205, 68, 10},
       label("Physical Reads\nLogical Reads", 4, 220, 90, 18),
       {IDC_SD_READS, "STATIC", "", kValue, 110, 219, 68, 19}}));
  t.dialogs.push_back(pane(IDD_SD_INFO, 183, 177,
                           {{IDC_SD_TITLE_INFO, "STATIC", "Session Information", SS_LEFT, 4, 2, 120, 10},
                            label("User Name", 4, 16, 50),
                            {IDC_SD_USER, "STATIC", "", kValue, 56, 15, 122, 10},
                            label("Program", 4, 30, 50),
                            {IDC_SD_PROGRAM, "LISTBOX", "", kOneLineList, 56, 28, 122, 11},
                            label("Session ID", 4, 44, 50),
                            {IDC_SD_SESSIONID, "STATIC", "", kValue, 56, 43, 36, 10},
                            label(" OS PID", 96, 44, 30),
                            {IDC_SD_OSPID, "STATIC", "", kValue, 128, 43, 50, 10},
                            label("Connect Time", 4, 60, 50),
                            {IDC_SD_CONNECTTIME, "STATIC", "", kValue, 56, 57, 60, 19},
                            label(" CPU sec", 118, 60, 30),
                            {IDC_SD_CPU, "STATIC", "", kValue, 148, 59, 30, 10},
                            label(" Duration", 4, 82, 40),
                            {IDC_SD_DURATION, "STATIC", "", kValue, 44, 81, 48, 10},
                            label(" Wait Time", 94, 82, 36),
                            {IDC_SD_WAITTIME, "STATIC", "", kValue, 130, 81, 48, 10},
                            label("Current SQL", 4, 98, 60),
                            {IDC_SD_SQL, "EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 4, 110,
                             175, 60}}));
  t.dialogs.push_back(pane(IDD_SD_MEMORY, 184, 112,
                           {{IDC_SD_TITLE_MEMORY, "STATIC", "Memory", SS_LEFT, 4, 2, 120, 10},
                            label("Total kB Used", 4, 16, 60),
                            {IDC_SD_TOTALKB, "STATIC", "", kValue, 110, 15, 68, 10},
                            {IDC_SD_MEMGRID, clsidText(K_GAUGE_BASE_MEMGRID), "", WS_TABSTOP, 4, 28, 176, 34},
                            label("Session Hit Ratio", 4, 66, 70),
                            label("Session\nDatabase", 4, 78, 40, 18),
                            {IDC_SD_HITRATIOS, "STATIC", "", kValue, 46, 77, 30, 19},
                            {IDC_SD_EYEBALL, clsidText(K_GAUGE_BASE_DIZOZEV), "", WS_TABSTOP, 96, 64, 84, 44}}));
  t.dialogs.push_back(pane(IDD_SD_CONTENTION, 251, 147,
                           {{IDC_SD_TITLE_CONTENTION, "STATIC", "Contention", SS_LEFT, 4, 2, 120, 10},
                            label("Lock Hold SID", 4, 18, 70),
                            {IDC_SD_LOCKSID, "LISTBOX", "", kOneLineList, 80, 16, 166, 11},
                            label("Object Owner.Name", 4, 38, 70),
                            {IDC_SD_OBJECT, "LISTBOX", "", kOneLineList, 80, 36, 166, 11},
                            label("Latch Hold SID", 4, 58, 70),
                            {IDC_SD_LATCHSID, "LISTBOX", "", kOneLineList, 80, 56, 166, 11},
                            label("Latch Name", 4, 78, 70),
                            {IDC_SD_LATCHNAME, "LISTBOX", "", kOneLineList, 80, 76, 166, 11},
                            label("Session Wait Event", 4, 98, 70),
                            {IDC_SD_WAITEVENT, "LISTBOX", "", kOneLineList, 80, 96, 166, 11},
                            label(" Wait State", 4, 118, 70),
                            {IDC_SD_WAITSTATE, "LISTBOX", "", kOneLineList, 80, 116, 166, 11}}));
  t.dialogs.push_back(pane(
      IDD_SD_SQLNET, 251, 132,
      {{IDC_SD_TITLE_SQLNET, "STATIC", "SQLNET Info", SS_LEFT, 4, 2, 120, 10},
       label("Server Type", 4, 16, 56),
       {IDC_SD_SERVERTYPE, "STATIC", "", kValue, 62, 15, 80, 10},
       label("Client Machine", 4, 30, 56),
       {IDC_SD_MACHINE, "LISTBOX", "", kOneLineList, 62, 28, 150, 11},
       {IDC_SD_MACHINE_PC, "BUTTON", "", kPicture, 216, 24, 20, 20},
       label("Client Calls", 30, 54, 60),
       {IDC_SD_CLIENTCALLS, "STATIC", "", kValue, 30, 64, 60, 10},
       label("DB Link Calls", 150, 54, 60),
       {IDC_SD_LINKCALLS, "STATIC", "", kValue, 150, 64, 60, 10},
       {IDC_SD_PC, "BUTTON", "", kPicture, 4, 84, 24, 24},
       {IDC_SD_CLIENTPIPE, clsidText(K_GAUGE_BASE_ZEZIRAZA), "", WS_TABSTOP, 30, 86, 90, 22},
       {IDC_SD_DB_LEFT, "BUTTON", "", kPicture, 122, 84, 24, 24},
       {IDC_SD_LINKPIPE, clsidText(K_GAUGE_BASE_ZEZIRAZA), "", WS_TABSTOP, 148, 86, 72, 22},
       {IDC_SD_DB_RIGHT, "BUTTON", "", BS_OWNERDRAW | WS_TABSTOP, 222, 84, 24, 24},
       {IDC_SD_LOCAL, "STATIC", "", SS_LEFT, 4, 112, 60, 10, 0, true},
       {IDC_SD_REMOTE, "STATIC", "", SS_LEFT, 150, 112, 60, 10, 0, true},
       {IDC_SD_DB_HIDDEN, "BUTTON", "", BS_OWNERDRAW, 222, 110, 20, 20, 0, true},
       {-1, "STATIC", "Local", SS_LEFT, 70, 112, 30, 8, 0, true},
       {-1, "STATIC", "Remote", SS_LEFT, 110, 112, 30, 8, 0, true}}));
  t.strings.push_back({IDC_SD_SQLWINDOW, "\nGo to SQl Window."});
  t.strings.push_back({IDC_SD_KILL, "\nKills the current session"});
  return t;
}());

// The gauges' saved extents (HIMETRIC of their template size at 8-point Arial).
LONG extentX(int du) { return LONG(du * 4011 / 90); }
LONG extentY(int du) { return LONG(du * 3863 / 90); }
kole::ControlInitData extent(int id, int cx, int cy) {
  return {id, {{"_ExtentX", int(extentX(cx))}, {"_ExtentY", int(extentY(cy))}}};
}
kole::DialogInit s_activityInit(kuser::thisModule(), IDD_SD_ACTIVITY,
                                {extent(IDC_SD_SORTS, 122, 44), extent(IDC_SD_FETCHES, 122, 44)});
kole::DialogInit s_memoryInit(kuser::thisModule(), IDD_SD_MEMORY,
                              {extent(IDC_SD_MEMGRID, 176, 34), extent(IDC_SD_EYEBALL, 84, 44)});
kole::DialogInit s_sqlnetInit(kuser::thisModule(), IDD_SD_SQLNET,
                              {extent(IDC_SD_CLIENTPIPE, 90, 22), extent(IDC_SD_LINKPIPE, 72, 22)});

const char kGotoSessionTip[] = "Goto Session Detail for session performance stats";
const char kGotoSqlTip[] = "Goto SQL Window to analyze and explain SQL";

using klist::fmt;

BOOL isReadOnly() { return CKReadOnlyKeyRing().GetReadOnly(FALSE); }

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CSessionDetailSplitterWnd

IMPLEMENT_DYNCREATE(CSessionDetailSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
BEGIN_MESSAGE_MAP(CSessionDetailSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

CSessionDetailSplitterWnd::CSessionDetailSplitterWnd() = default;
CSessionDetailSplitterWnd::~CSessionDetailSplitterWnd() = default;

BOOL CSessionDetailSplitterWnd::Create(CWnd *pParentWnd, CCreateContext *pContext) {
  if (!CreateStatic(pParentWnd, 1, 3, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  struct Column {
    CFixedPaneSplitterWnd *splitter;
    CRuntimeClass *top, *bottom;
  };
  const Column columns[] = {
      {&m_wndSplitter1, RUNTIME_CLASS(CSessionStatusView), RUNTIME_CLASS(CSessionActivityView)},
      {&m_wndSplitter2, RUNTIME_CLASS(CSessionInfoView), RUNTIME_CLASS(CSessionMemoryView)},
      {&m_wndSplitter3, RUNTIME_CLASS(CSqlNetView), RUNTIME_CLASS(CContentionView)}};
  for (int col = 0; col < 3; ++col) {
    CFixedPaneSplitterWnd &s = *columns[col].splitter;
    if (!s.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, 0, col)) return FALSE;
    if (!s.CreateView(0, 0, columns[col].top, CSize(0, 0), pContext)) return FALSE;
    if (!s.CreateView(1, 0, columns[col].bottom, CSize(0, 0), pContext)) return FALSE;
    if (col == 0) s.SetActivePane(1, 0);
  }
  int cx = 0, cy = 0;
  GetPaneSizeToFitChildViews(cx, cy, TRUE);
  return TRUE;
}

BOOL CSessionDetailSplitterWnd::Create(LPCSTR, LPCSTR, DWORD, const RECT &, CWnd *pParentWnd, UINT,
                                       CCreateContext *pContext) {
  SetAutoDelete(TRUE);
  return Create(pParentWnd, pContext);
}

BOOL CSessionDetailSplitterWnd::PreCreateWindow(CREATESTRUCT &cs) {
  if (!CParentTrackingFixedPaneSplitterWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_VISIBLE;
  return TRUE;
}

void CSessionDetailSplitterWnd::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  CParentTrackingFixedPaneSplitterWnd::OnWindowPosChanging(lpwndpos);
}

////////////////////////////////////////////////////////////////////////////
// CSessionDetailView

IMPLEMENT_DYNCREATE(CSessionDetailView, CSplitterFormView)
BEGIN_MESSAGE_MAP(CSessionDetailView, CSplitterFormView)
END_MESSAGE_MAP()

void CSessionDetailView::OnUpdate(CView *, LPARAM, CObject *) {}
void CSessionDetailView::OnInitialUpdate() { CSplitterFormView::OnInitialUpdate(); }
void CSessionDetailView::DoDataExchange(CDataExchange *pDX) { CSplitterFormView::DoDataExchange(pDX); }

CSessionDetailDocument *CSessionDetailView::GetSessionDocument() const {
  CDocument *doc = CView::GetDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(CSessionDetailDocument)) ? static_cast<CSessionDetailDocument *>(doc)
                                                                      : nullptr;
}

CString CSessionDetailView::FormatDualToolTipText(LPCSTR title, LPCSTR label1, double value1, LPCSTR label2,
                                                  double value2) {
  CString text;
  text.Format("%s\n%s\t%1.0f\n%s\t%1.0f", title, label1, value1, label2, value2);
  return text;
}

void CSessionDetailView::SetBoldCaptions(std::initializer_list<int> ids) {
  CKMDIFrameWnd *frame = K_AfxGetMainWnd();
  HFONT bold = frame ? frame->GetHFontBold() : nullptr;
  if (!bold) return;
  for (int id : ids)
    if (CWnd *caption = GetDlgItem(id)) caption->SendMessage(WM_SETFONT, WPARAM(bold), TRUE);
}

void CSessionDetailView::PostUserEvent(LPCSTR action, LPCSTR source) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), source, __LINE__, "%s", "");
}

void CSessionDetailView::FillOneLine(CListBox &list, const CString &text) {
  if (!::IsWindow(list.m_hWnd)) return;
  list.ResetContent();
  list.AddString(text);
  list.SetCurSel(-1);
}

void CSessionDetailView::ShowFullListText(CListBox &list, const CString &text) {
  CWnd *main = AfxGetMainWnd();
  CRect mainRect, rect;
  if (main) main->GetWindowRect(&mainRect);
  list.GetWindowRect(&rect);
  int limit = mainRect.right - (GetSystemMetrics(SM_CXVSCROLL) + 7);
  BOOL cut = FALSE;
  if (main && rect.right > limit) {
    rect.right = limit;
    cut = TRUE;
  }
  auto *popup = new CEditFullDialog(main, rect, cut, text);
  if (!popup->Create()) delete popup;
  list.SetCurSel(-1);
}

HBRUSH CSessionDetailView::ListColors(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    pDC->SetTextColor(CKColors::GetWindowTextColor(pDC));
    pDC->SetBkColor(CKColors::GetShmemFreeCellColor(pDC));
    return CKColors::GetShmemFreeCellHBRUSH();
  }
  return CKPaletteFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CSessionDetailView::HandCursor(CWnd *pWnd, std::initializer_list<CWnd *> fields, UINT nHitTest, UINT message) {
  if (pWnd)
    for (CWnd *field : fields)
      if (::IsWindow(field->m_hWnd) && field->m_hWnd == pWnd->m_hWnd) {
        if (HCURSOR hand = CRoundBitmapButton::GetAlternateHCursor()) {
          ::SetCursor(hand);
          return TRUE;
        }
        break;
      }
  return CSplitterFormView::OnSetCursor(pWnd, nHitTest, message);
}

void CSessionDetailView::NoClick(LPCSTR action, LPCSTR source) {
  PostUserEvent(action, source);
  if (CSessionDetailDocument *doc = GetSessionDocument()) doc->DisplayNoClickEvent();
}

////////////////////////////////////////////////////////////////////////////
// Session Status

IMPLEMENT_DYNCREATE(CSessionStatusView, CSessionDetailView)
BEGIN_MESSAGE_MAP(CSessionStatusView, CSessionDetailView)
  ON_BN_CLICKED(IDC_SD_KILL, OnButtonKillsession)
END_MESSAGE_MAP()

CSessionStatusView::CSessionStatusView() : CSessionDetailView(IDD_SD_STATUS) {}

void CSessionStatusView::DoDataExchange(CDataExchange *pDX) {
  CSessionDetailView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_KILL, m_btnKill);
  DDX_Control(pDX, IDC_SD_TITLE_STATUS, m_title);
  DDX_Control(pDX, IDC_SD_STATUS, m_editStatus);
  DDX_Text(pDX, IDC_SD_STATUS, m_strStatus);
}

void CSessionStatusView::EnableKill() {
  if (::IsWindow(m_btnKill.m_hWnd)) m_btnKill.EnableWindow(!isReadOnly());
}

void CSessionStatusView::OnInitialUpdate() {
  CSessionDetailView::OnInitialUpdate();
  SetBoldCaptions({IDC_SD_TITLE_STATUS});
  if (::IsWindow(m_btnKill.m_hWnd))
    m_btnKill.LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  EnableKill();
}

void CSessionStatusView::OnUpdate(CView *, LPARAM, CObject *) {
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  m_strStatus = doc->GetStatus();
  EnableKill();
  UpdateData(FALSE);
}

void CSessionStatusView::OnButtonKillsession() {
  PostUserEvent("OnButtonKillsession()", "VW_SSTAT");
  MessageBeep(MB_ICONQUESTION);
  if (MessageBox("Are you SURE you want to kill this session?", "Confirmation", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  CKWaitCursor wait(AfxGetMainWnd());
  doc->KillCurrentSession();
}

////////////////////////////////////////////////////////////////////////////
// Session Activity

IMPLEMENT_DYNCREATE(CSessionActivityView, CSessionDetailView)
BEGIN_MESSAGE_MAP(CSessionActivityView, CSessionDetailView)
  ON_LBN_SELCHANGE(IDC_SD_OPENCUR, OnSelchangeListOpencur)
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSessionActivityView, CSessionDetailView)
  ON_EVENT(CSessionActivityView, IDC_SD_FETCHES, -600, OnClickShmemFetches, VTS_NONE)
  ON_EVENT(CSessionActivityView, IDC_SD_SORTS, -600, OnClickShmemMemorySorts, VTS_NONE)
END_EVENTSINK_MAP()

CSessionActivityView::CSessionActivityView() : CSessionDetailView(IDD_SD_ACTIVITY) {}

void CSessionActivityView::DoDataExchange(CDataExchange *pDX) {
  CSessionDetailView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_TITLE_ACTIVITY, m_title);
  DDX_Control(pDX, IDC_SD_OPENCUR, m_listOpenCursors);
  DDX_Control(pDX, IDC_SD_SORTS, m_sorts);
  DDX_Control(pDX, IDC_SD_FETCHES, m_fetches);
  DDX_Text(pDX, IDC_SD_COMMITS, m_strCommits);
  DDX_Text(pDX, IDC_SD_OPENCURSORS, m_strOpenCursors);
  DDX_Text(pDX, IDC_SD_TOTALSORTS, m_strTotalSorts);
  DDX_Text(pDX, IDC_SD_TABLESCANS, m_strTableScans);
  DDX_Text(pDX, IDC_SD_ROLLBACK, m_strRollback);
  DDX_Text(pDX, IDC_SD_BLOCKCHANGES, m_strBlockChanges);
  DDX_Text(pDX, IDC_SD_READS, m_strReads);
}

void CSessionActivityView::OnInitialUpdate() {
  CSessionDetailView::OnInitialUpdate();
  SetBoldCaptions({IDC_SD_TITLE_ACTIVITY});
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_listOpenCursors, "See list of all open cursors");
}

void CSessionActivityView::OnUpdate(CView *, LPARAM, CObject *) {
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  m_strBlockChanges = fmt("%1.0lf", doc->GetBlockChanges());
  m_strCommits = fmt("%1.0lf", doc->GetCommits());
  m_strOpenCursors = fmt("%1.0lf", doc->GetOpenCursorCount());
  m_strRollback = doc->GetRollbackSegment();
  m_strTotalSorts = fmt("%1.0lf", doc->GetTotalSorts());
  m_strTableScans = fmt("%1.0lf", doc->GetTotalTableScans());
  m_strOpenCursor = doc->GetCurrentSQL();
  m_strReads.Format("%1.0f\n%1.0f", doc->GetPhysicalReads(), doc->GetLogicalReads());
  UpdateData(FALSE);
  FillOneLine(m_listOpenCursors, m_strOpenCursor);
  struct Grid {
    Cmemgrid &grid;
    double first, second;
    LPCSTR title, label1, label2;
  } const grids[] = {
      {m_sorts, doc->GetDiskSorts(), doc->GetMemorySorts(), "Sorts", "Disk", "Memory"},
      {m_fetches, doc->GetLongTableScansFetches(), doc->GetIndexFetches(), "Table Fetches",
       "Long Table Scans Fetches", "Index Fetches"}};
  for (const Grid &g : grids) {
    if (!::IsWindow(g.grid.m_hWnd)) continue;
    g.grid.SetColumns(2);
    g.grid.SetRowsPerCol(0, 1);
    g.grid.SetRowsPerCol(1, 1);
    g.grid.SetRowValues(0, 0, "", g.first, 0);
    g.grid.SetRowValues(1, 0, "", g.second, 0);
    g.grid.SetToolTipText(FormatDualToolTipText(g.title, g.label1, g.first, g.label2, g.second));
    g.grid.Invalidate();
  }
}

void CSessionActivityView::OnSelchangeListOpencur() {
  if (!::IsWindow(m_listOpenCursors.m_hWnd)) return;
  PostUserEvent("OnSelchangeListOpencur()", "VW_SACTV");
  if (m_listOpenCursors.GetCurSel() >= 0) {
    CRect rect;
    m_listOpenCursors.GetWindowRect(&rect);
    CWnd *main = AfxGetMainWnd();
    auto *popup = new COpenCursorsDialog(GetSessionDocument(), main, rect);
    if (!popup->Create(IDD_OPEN_CURSORS, main)) delete popup;
  }
  m_listOpenCursors.SetCurSel(-1);
}

HBRUSH CSessionActivityView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  return ListColors(pDC, pWnd, nCtlColor);
}

BOOL CSessionActivityView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  return HandCursor(pWnd, {&m_listOpenCursors}, nHitTest, message);
}

void CSessionActivityView::OnClickShmemFetches() { NoClick("OnClickShmemFetches()", "VW_SACTV"); }
void CSessionActivityView::OnClickShmemMemorySorts() { NoClick("OnClickShmemMemorySorts()", "VW_SACTV"); }

////////////////////////////////////////////////////////////////////////////
// Session Information

BEGIN_MESSAGE_MAP(CSqlEdit, CEdit)
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void CSqlEdit::OnLButtonDblClk(UINT, CPoint) {
  CWnd *parent = GetParent();
  auto *pane = parent ? dynamic_cast<CSessionInfoView *>(CWnd::FromHandlePermanent(parent->m_hWnd)) : nullptr;
  if (!pane) return;
  CString statement;
  GetWindowText(statement);
  pane->GotoSqlWindow(statement);
}

IMPLEMENT_DYNCREATE(CSessionInfoView, CSessionDetailView)
BEGIN_MESSAGE_MAP(CSessionInfoView, CSessionDetailView)
  ON_COMMAND(IDC_SD_SQLWINDOW, OnButtonSqlWindowSi)
  ON_LBN_SELCHANGE(IDC_SD_PROGRAM, OnSelchangeListProgram)
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSessionInfoView::CSessionInfoView() : CSessionDetailView(IDD_SD_INFO) {}

void CSessionInfoView::DoDataExchange(CDataExchange *pDX) {
  CSessionDetailView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_PROGRAM, m_listProgram);
  DDX_Control(pDX, IDC_SD_TITLE_INFO, m_title);
  DDX_Control(pDX, IDC_SD_SQL, m_editSql);
  DDX_Text(pDX, IDC_SD_SQL, m_strSql);
  DDX_Text(pDX, IDC_SD_CONNECTTIME, m_strConnectTime);
  DDX_Text(pDX, IDC_SD_CPU, m_strCpu);
  DDX_Text(pDX, IDC_SD_DURATION, m_strDuration);
  DDX_Text(pDX, IDC_SD_SESSIONID, m_strSessionId);
  DDX_Text(pDX, IDC_SD_USER, m_strUser);
  DDX_Text(pDX, IDC_SD_WAITTIME, m_strWaitTime);
  DDX_Text(pDX, IDC_SD_OSPID, m_strOsPid);
}

void CSessionInfoView::OnInitialUpdate() {
  CSessionDetailView::OnInitialUpdate();
  SetBoldCaptions({IDC_SD_TITLE_INFO});
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_editSql, kGotoSqlTip);
}

void CSessionInfoView::OnUpdate(CView *, LPARAM, CObject *) {
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  m_strConnectTime = doc->GetConnectTime();
  m_strCpu = fmt("%1.1lf", doc->GetCpuUsed() * 0.01);
  m_strSql = doc->GetCurrentSQL();
  m_strDuration = doc->GetDuration();
  m_strProgram = doc->GetProgram();
  m_strSessionId = fmt("%1.0lf", doc->GetSessionID());
  m_strUser = doc->GetUserName();
  m_strWaitTime = doc->GetWaitTime();
  m_strOsPid = doc->GetOsPid();
  UpdateData(FALSE);
  FillOneLine(m_listProgram, m_strProgram);
}

void CSessionInfoView::OnButtonSqlWindowSi() {
  PostUserEvent("OnButtonSqlWindowSi()", "VW_SINFO");
  UpdateData(TRUE);
}

void CSessionInfoView::OnSelchangeListProgram() {
  PostUserEvent("OnSelchangeListProgram()", "VW_SINFO");
  if (!::IsWindow(m_listProgram.m_hWnd) || m_listProgram.GetCurSel() != 0) return;
  ShowFullListText(m_listProgram, m_strProgram);
}

void CSessionInfoView::GotoSqlWindow(const CString &statement) {
  PostUserEvent("OnLButtonDblClk()", "VW_SINFO");
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  CString explainAs;
  if (CZdDb *db = doc->GetZdDb()) {
    auto *lookup = new CZdDbCurrParseUser(db, doc->GetSessionID());
    lookup->run();
    explainAs = lookup->CurrParseUser();
    delete lookup;
  }
  if (explainAs.IsEmpty()) explainAs = doc->GetUserName();
  CSqlWindowActivator activator(doc->GetConnectString(), doc->GetUserID(), doc->GetPassword(), doc->GetAlias(),
                                statement, explainAs, "", 0.0);
  if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(&activator, TRUE);
}

HBRUSH CSessionInfoView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (pWnd && ::IsWindow(m_editSql.m_hWnd) && pWnd->m_hWnd == m_editSql.m_hWnd) {
    if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
    pDC->SetTextColor(CKColors::GetWindowTextColor(pDC));
    pDC->SetBkColor(CKColors::GetNewGreyScaleLightColor(pDC));
    return CKColors::GetNewGreyScaleLightHBRUSH();
  }
  return ListColors(pDC, pWnd, nCtlColor);
}

BOOL CSessionInfoView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  return HandCursor(pWnd, {&m_editSql}, nHitTest, message);
}

////////////////////////////////////////////////////////////////////////////
// Memory

IMPLEMENT_DYNCREATE(CSessionMemoryView, CSessionDetailView)
BEGIN_MESSAGE_MAP(CSessionMemoryView, CSessionDetailView)
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSessionMemoryView, CSessionDetailView)
  ON_EVENT(CSessionMemoryView, IDC_SD_EYEBALL, -600, OnClickEyeballSessionHitRatio, VTS_NONE)
  ON_EVENT(CSessionMemoryView, IDC_SD_MEMGRID, -600, OnClickMemgridctrl, VTS_NONE)
END_EVENTSINK_MAP()

CSessionMemoryView::CSessionMemoryView() : CSessionDetailView(IDD_SD_MEMORY) {}

void CSessionMemoryView::DoDataExchange(CDataExchange *pDX) {
  CSessionDetailView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_TITLE_MEMORY, m_title);
  DDX_Control(pDX, IDC_SD_EYEBALL, m_eyeball);
  DDX_Control(pDX, IDC_SD_MEMGRID, m_memgrid);
  DDX_Text(pDX, IDC_SD_TOTALKB, m_strTotalKB);
  DDX_Text(pDX, IDC_SD_HITRATIOS, m_strHitRatios);
}

void CSessionMemoryView::OnInitialUpdate() {
  CSessionDetailView::OnInitialUpdate();
  SetBoldCaptions({IDC_SD_TITLE_MEMORY});
  if (::IsWindow(m_memgrid.m_hWnd)) m_memgrid.Configure(TRUE, "B", "");
  if (::IsWindow(m_eyeball.m_hWnd)) m_eyeball.SetShowAlternateCursor(FALSE);
}

void CSessionMemoryView::OnUpdate(CView *, LPARAM, CObject *) {
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  double pga = doc->GetPGA(), uga = doc->GetUGA();
  if (::IsWindow(m_memgrid.m_hWnd)) {
    m_memgrid.SetColumns(2);
    m_memgrid.SetRowsPerCol(0, 1);
    m_memgrid.SetRowsPerCol(1, 1);
    m_memgrid.SetRowValues(0, 0, "PGA", pga * 1024, 1);
    m_memgrid.SetRowValues(1, 0, "UGA", uga * 1024, 1);
    m_memgrid.SetToolTipText(FormatDualToolTipText("Memory", "PGA", pga, "UGA", uga));
    m_memgrid.Invalidate();
  }
  double ratio = doc->GetSessionHitRatio();
  if (::IsWindow(m_eyeball.m_hWnd)) {
    double sigma = doc->GetDbBufHitratioStd();
    m_eyeball.SetValues(ratio, doc->GetDbBufHitratioAvg(), sigma == 0 ? 1.0 : sigma, 0.0);
    m_eyeball.SetToolTipText("Session Hit Ratio|Hit Ratio");
  }
  m_strTotalKB = fmt("%1.0f", doc->GetTotalKBUsed());
  m_strHitRatios.Format("%1.0f%s\n%1.0f%s", ratio, "%", doc->GetDatabaseHitRatio(), "%");
  UpdateData(FALSE);
}

void CSessionMemoryView::OnClickEyeballSessionHitRatio() { NoClick("OnClickEyeballSessionHitRatio()", "VW_SMEM"); }
void CSessionMemoryView::OnClickMemgridctrl() { NoClick("OnClickMemgridctrl()", "VW_SMEM"); }

////////////////////////////////////////////////////////////////////////////
// SQLNET Info

IMPLEMENT_DYNCREATE(CSqlNetView, CSessionDetailView)
BEGIN_MESSAGE_MAP(CSqlNetView, CSessionDetailView)
  ON_CONTROL(LBN_DBLCLK, IDC_SD_MACHINE, OnCMachineDotDotDotMessage)
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(CSqlNetView, CSessionDetailView)
  ON_EVENT(CSqlNetView, IDC_SD_CLIENTPIPE, -600, OnClickPipelineClientKbSent, VTS_NONE)
  ON_EVENT(CSqlNetView, IDC_SD_LINKPIPE, -600, OnClickPipelineDbKbSent, VTS_NONE)
END_EVENTSINK_MAP()

CSqlNetView::CSqlNetView() : CSessionDetailView(IDD_SD_SQLNET) {}

void CSqlNetView::DoDataExchange(CDataExchange *pDX) {
  CSessionDetailView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_MACHINE_PC, m_btnMachinePc);
  DDX_Control(pDX, IDC_SD_DB_HIDDEN, m_btnDbHidden);
  DDX_Control(pDX, IDC_SD_DB_LEFT, m_btnDbLeft);
  DDX_Control(pDX, IDC_SD_DB_RIGHT, m_btnDbRight);
  DDX_Control(pDX, IDC_SD_PC, m_btnPc);
  DDX_Control(pDX, IDC_SD_SERVERTYPE, m_serverType);
  DDX_Control(pDX, IDC_SD_REMOTE, m_remote);
  DDX_Control(pDX, IDC_SD_LOCAL, m_local);
  DDX_Control(pDX, IDC_SD_TITLE_SQLNET, m_title);
  DDX_Control(pDX, IDC_SD_MACHINE, m_listMachine);
  DDX_Control(pDX, IDC_SD_CLIENTPIPE, m_clientPipe);
  DDX_Control(pDX, IDC_SD_LINKPIPE, m_linkPipe);
  DDX_Text(pDX, IDC_SD_CLIENTCALLS, m_strClientCalls);
  DDX_Text(pDX, IDC_SD_LINKCALLS, m_strLinkCalls);
  DDX_Text(pDX, IDC_SD_SERVERTYPE, m_strServerType);
}

void CSqlNetView::OnInitialUpdate() {
  CSessionDetailView::OnInitialUpdate();
  SetBoldCaptions({IDC_SD_TITLE_SQLNET, IDC_SD_LOCAL, IDC_SD_REMOTE});
  auto load = [](CRoundBitmapButton &b, const char *picture, const char *mask) {
    if (::IsWindow(b.m_hWnd)) b.LoadBitmaps(picture, picture, picture, picture, mask);
  };
  load(m_btnPc, "pc.bmp", "pcm.bmp");
  load(m_btnDbLeft, "db.bmp", "dbm.bmp");
  load(m_btnDbRight, "db.bmp", "dbm.bmp");
  load(m_btnDbHidden, "db.bmp", "dbm.bmp");
  load(m_btnMachinePc, "sd_pc.bmp", "sd_pcm.bmp");
  for (CPipeline *pipe : {&m_clientPipe, &m_linkPipe}) {
    if (!::IsWindow(pipe->m_hWnd)) continue;
    pipe->Configure(0.0, 250.0, "", "B");
    pipe->SetFillMode(2);
  }
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_listMachine, "Goto PC Viewer to diagnose client problems");
}

void CSqlNetView::OnUpdate(CView *, LPARAM, CObject *) {
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  m_strClientCalls = fmt("%1.0lf", doc->GetClientCalls());
  m_strMachine = doc->GetClientMachine();
  m_strLinkCalls = fmt("%1.0lf", doc->GetLinkCalls());
  m_strServerType = doc->GetServerType();
  if (::IsWindow(m_clientPipe.m_hWnd)) {
    double sent = doc->GetClientKbSent() * 1024, received = doc->GetClientKbReceived() * 1024;
    m_clientPipe.Update(sent, received, "B");
    m_clientPipe.SetToolTipText(FormatPipeToolTipText("Client SQLNet", sent, received, "B"));
  }
  if (::IsWindow(m_linkPipe.m_hWnd)) {
    double sent = doc->GetLinkKbReceived() * 1024, received = doc->GetLinkKbSent() * 1024;
    m_linkPipe.Update(sent, received, "B");
    m_linkPipe.SetToolTipText(FormatPipeToolTipText("Dblink SQLNet", sent, received, "B"));
  }
  UpdateData(FALSE);
  FillOneLine(m_listMachine, m_strMachine);
}

void CSqlNetView::OnCMachineDotDotDotMessage() {
  PostUserEvent("OnCMachineDotDotDotMessage()", "VW_SQLNT");
  if (m_strMachine.CompareNoCase("<none>") == 0) return;
  CKWaitCursor wait(AfxGetMainWnd());
  CPcViewActivator activator(m_strMachine);
  if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(&activator, TRUE);
  if (::IsWindow(m_listMachine.m_hWnd)) m_listMachine.SetCurSel(-1);
}

HBRUSH CSqlNetView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) { return ListColors(pDC, pWnd, nCtlColor); }

BOOL CSqlNetView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  return HandCursor(pWnd, {&m_listMachine}, nHitTest, message);
}

void CSqlNetView::OnClickPipelineClientKbSent() { NoClick("OnClickPipelineClientKbSent()", "VW_SQLNT"); }
void CSqlNetView::OnClickPipelineDbKbSent() { NoClick("OnClickPipelineDbKbSent()", "VW_SQLNT"); }

////////////////////////////////////////////////////////////////////////////
// Contention

IMPLEMENT_DYNCREATE(CContentionView, CSessionDetailView)
BEGIN_MESSAGE_MAP(CContentionView, CSessionDetailView)
  ON_CONTROL(LBN_DBLCLK, IDC_SD_LATCHSID, OnLatchDotDotDotMessage)
  ON_CONTROL(LBN_DBLCLK, IDC_SD_LOCKSID, OnLockDotDotDotMessage)
  ON_LBN_SELCHANGE(IDC_SD_LATCHNAME, OnSelchangeListLatchName)
  ON_LBN_SELCHANGE(IDC_SD_OBJECT, OnSelchangeListObject)
  ON_LBN_SELCHANGE(IDC_SD_WAITEVENT, OnSelchangeListWaitEvent)
  ON_LBN_SELCHANGE(IDC_SD_WAITSTATE, OnSelchangeListWaitState)
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CContentionView::CContentionView() : CSessionDetailView(IDD_SD_CONTENTION) {}

void CContentionView::DoDataExchange(CDataExchange *pDX) {
  CSessionDetailView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_WAITEVENT, m_listWaitEvent);
  DDX_Control(pDX, IDC_SD_WAITSTATE, m_listWaitState);
  DDX_Control(pDX, IDC_SD_OBJECT, m_listObject);
  DDX_Control(pDX, IDC_SD_LATCHNAME, m_listLatchName);
  DDX_Control(pDX, IDC_SD_LATCHSID, m_listLatchSid);
  DDX_Control(pDX, IDC_SD_LOCKSID, m_listLockSid);
  DDX_Control(pDX, IDC_SD_TITLE_CONTENTION, m_title);
}

void CContentionView::OnInitialUpdate() {
  CSessionDetailView::OnInitialUpdate();
  SetBoldCaptions({IDC_SD_TITLE_CONTENTION});
  if (m_toolTip.Create(this)) {
    m_toolTip.AddWindowTooltip(&m_listLatchSid, kGotoSessionTip);
    m_toolTip.AddWindowTooltip(&m_listLockSid, kGotoSessionTip);
  }
}

void CContentionView::OnUpdate(CView *, LPARAM, CObject *) {
  CSessionDetailDocument *doc = GetSessionDocument();
  if (!doc) return;
  m_strLatchSid = doc->GetLatchSid();
  m_strLockSid = doc->GetLockSid();
  CString owner = doc->GetLockOwner(), object = doc->GetLockObject();
  m_strObject = (owner + object).IsEmpty() ? CString("<none>") : owner + "." + object;
  m_strWaitEvent = doc->GetWaitEvent();
  m_strWaitState = doc->GetWaitState();
  m_strLatchName = doc->GetLatchName();
  UpdateData(FALSE);
  FillOneLine(m_listLatchSid, m_strLatchSid);
  FillOneLine(m_listLockSid, m_strLockSid);
  FillOneLine(m_listObject, m_strObject);
  FillOneLine(m_listWaitEvent, m_strWaitEvent);
  FillOneLine(m_listWaitState, m_strWaitState);
  FillOneLine(m_listLatchName, m_strLatchName);
}

void CContentionView::GotoHolder(CListBox &list, LPCSTR action) {
  PostUserEvent(action, "VW_CNTTN");
  CString text;
  if (::IsWindow(list.m_hWnd) && list.GetCount() > 0) list.GetText(0, text);
  int sid = atoi(text);
  CSessionDetailDocument *doc = GetSessionDocument();
  if (sid != 0 && doc) {
    CSessionDetailActivator activator(UINT(sid), doc->GetConnectString(), doc->GetUserID(), "", "");
    if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(&activator, TRUE);
  }
  if (::IsWindow(list.m_hWnd)) list.SetCurSel(-1);
}

void CContentionView::ShowSelected(CListBox &list, const CString &text, LPCSTR action) {
  PostUserEvent(action, "VW_CNTTN");
  if (!::IsWindow(list.m_hWnd) || list.GetCurSel() != 0) return;
  ShowFullListText(list, text);
}

void CContentionView::OnLatchDotDotDotMessage() { GotoHolder(m_listLatchSid, "OnLatchDotDotDotMessage()"); }
void CContentionView::OnLockDotDotDotMessage() { GotoHolder(m_listLockSid, "OnLockDotDotDotMessage()"); }
void CContentionView::OnSelchangeListLatchName() {
  ShowSelected(m_listLatchName, m_strLatchName, "OnSelchangeListLatchName()");
}
void CContentionView::OnSelchangeListObject() { ShowSelected(m_listObject, m_strObject, "OnSelchangeListObject()"); }
void CContentionView::OnSelchangeListWaitEvent() {
  ShowSelected(m_listWaitEvent, m_strWaitEvent, "OnSelchangeListWaitEvent()");
}
void CContentionView::OnSelchangeListWaitState() {
  ShowSelected(m_listWaitState, m_strWaitState, "OnSelchangeListWaitState()");
}

HBRUSH CContentionView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) { return ListColors(pDC, pWnd, nCtlColor); }

BOOL CContentionView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  return HandCursor(pWnd, {&m_listLockSid, &m_listLatchSid}, nHitTest, message);
}
