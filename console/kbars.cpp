#include "kbars.h"

#include <cstdlib>

#include "conndoc.h"
#include "dbwatch.h"
#include "eventlog.h"
#include "hostview.h"
#include "kcolors.h"
#include "kconsres.h"
#include "keyring.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kuser.h"
#include "kzdtime.h"
#include "palscope.h"
#include "sesswatch.h"
#include "sqlwatch.h"

namespace {

const char kTopSource[] = "DB_TOP";
const char kServerSource[] = "db_servr";

std::string clsidText(const CLSID &id) {
  char s[64];
  StringFromGUID2(id, s, int(sizeof s));
  return s;
}

const DWORD kRound = BS_OWNERDRAW | WS_TABSTOP;
const DWORD kTextField = BS_OWNERDRAW | BS_FLAT;

struct IntervalEntry {
  const char *text;
  long seconds;
};
const IntervalEntry kIntervals[15] = {
    {"<manual>", 0},      {"10 seconds", 10},   {"15 seconds", 15},   {"20 seconds", 20},   {"30 seconds", 30},
    {"45 seconds", 45},   {"1 minute", 60},     {"2 minutes", 120},   {"5 minutes", 300},   {"10 minutes", 600},
    {"15 minutes", 900},  {"20 minutes", 1200}, {"30 minutes", 1800}, {"45 minutes", 2700}, {"1 hour", 3600}};

kuser::DialogItem label(int id, const char *text, short x, short y, short cx, DWORD align = SS_LEFT) {
  return {id, "STATIC", text, align, x, y, cx, 8};
}

kuser::ResourceTable table() {
  kuser::ResourceTable t;
  // The top bar.
  t.dialogs.push_back(
      {IDD_DIALOGBAR_TOP,
       "",
       "Arial",
       8,
       WS_CHILD,
       0,
       0,
       640,
       30,
       {{IDC_TOP_ICON, "BUTTON", "", BS_OWNERDRAW | WS_DISABLED, 2, 3, 22, 22},
        label(IDC_TOP_CONNECT_LABEL, "Connect String", 28, 2, 90),
        {IDC_TOP_CONNECT, "STATIC", "", SS_LEFT | SS_SUNKEN, 28, 12, 96, 11},
        label(IDC_TOP_INSTANCE_START_LABEL, "Instance Start", 128, 2, 80),
        {IDC_TOP_INSTANCE_START, "STATIC", "", SS_LEFT | SS_SUNKEN, 128, 12, 84, 11},
        label(IDC_TOP_LAST_REFRESH_LABEL, "Last Refresh", 216, 2, 56),
        {IDC_TOP_LAST_REFRESH, "STATIC", "", SS_LEFT | SS_SUNKEN, 216, 12, 56, 11},
        label(IDC_TOP_CLOCK_LABEL, "Current Time", 276, 2, 56),
        {IDC_TOP_CLOCK, "STATIC", "", SS_LEFT | SS_SUNKEN, 276, 12, 56, 11},
        {IDC_TOP_FREE_PERCENT, "BUTTON", "", kTextField | BS_MULTILINE | BS_CENTER, 352, 2, 28, 26, 0, true},
        {IDC_TOP_TOTAL_SIZE, "BUTTON", "", kTextField | BS_LEFT | BS_VCENTER, 382, 3, 54, 11, 0, true},
        {IDC_TOP_FREE_SIZE, "BUTTON", "", kTextField | BS_LEFT | BS_VCENTER, 382, 16, 54, 11, 0, true},
        {IDC_TOP_REFRESH_INTERVAL, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 440, 2, 60, 120},
        {IDC_TOP_TOGGLE_AM, clsidText(CToggle::GetClsid()), "", WS_TABSTOP, 440, 16, 22, 12},
        {IDC_TOP_TOGGLE_SD, clsidText(CToggle::GetClsid()), "", WS_TABSTOP, 466, 16, 22, 12},
        {ID_VIEW_REFRESH_NOW, "BUTTON", "Refresh", kRound, 506, 2, 56, 12},
        {ID_SERVER_REPLAY_MODE, "BUTTON", "", kRound, 568, 3, 22, 22},
        {IDC_TOP_STATUS, "STATIC", "", SS_CENTER, 506, 17, 56, 10, 0, true}}});

  // The left-edge bar.
  std::vector<kuser::DialogItem> left;
  const int leftIds[] = {ID_OPTIONS_SQLPLUS, ID_ACTION_SERVER_CONNECT, ID_LEFTBAR_BROADCAST,
                         ID_ACTION_BACK,     ID_ACTION_FORWARD,        ID_ACTION_GOTO,
                         ID_ACTION_PC_VIEWER, ID_OPTIONS_SQLSCRIPT_PROMPT, ID_OPTIONS_TELNET};
  short y = 4;
  for (int id : leftIds) {
    left.push_back({id, "BUTTON", "", kRound, 2, y, 24, 22});
    y = short(y + 26);
  }
  t.dialogs.push_back({IDD_DIALOGBAR_LEFTEDGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 28, short(y + 2), left});

  // The bottom bars.
  t.dialogs.push_back({IDD_DIALOGBAR_EMPTY, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 600, 24, {}});
  t.dialogs.push_back({IDD_DIALOGBAR_SERVER,
                       "",
                       "MS Sans Serif",
                       8,
                       WS_CHILD,
                       0,
                       0,
                       600,
                       24,
                       {label(IDC_SERVER_SESSIONS_LABEL, "Sessions", 4, 1, 60),
                        {ID_SERVER_SESSION_LIST, "BUTTON", "", kRound, 4, 9, 16, 15},
                        {ID_SERVER_SESSION_WAIT, "BUTTON", "", kRound, 22, 9, 16, 15},
                        {ID_SERVER_SESSION_HOGS, "BUTTON", "", kRound, 40, 9, 16, 15},
                        label(IDC_SERVER_ACTIVITY_LABEL, "Activity", 64, 1, 60),
                        {ID_SERVER_ACTIVITY_LOCKS, "BUTTON", "", kRound, 64, 9, 16, 15},
                        {ID_SERVER_ACTIVITY_ROLLBACK, "BUTTON", "", kRound, 82, 9, 16, 15},
                        {ID_SERVER_ACTIVITY_TEMPORARY, "BUTTON", "", kRound, 100, 9, 16, 15},
                        {ID_ACTION_SERVER_SESSION_DETAIL, "BUTTON", "", kRound, 130, 2, 22, 20},
                        {ID_ACTION_SERVER_INSTANCE_OVERVIEW, "BUTTON", "", kRound, 156, 2, 22, 20},
                        {ID_ACTION_SERVER_SQL_WINDOW, "BUTTON", "", kRound, 182, 2, 22, 20},
                        {ID_ACTION_SERVER_SQL_AREA, "BUTTON", "", kRound, 208, 2, 22, 20},
                        label(IDC_SERVER_OBJECTS_LABEL, "Objects", 240, 1, 76),
                        {ID_SERVER_OBJECT_SYNONYMS, "BUTTON", "", kRound, 240, 9, 16, 15},
                        {ID_SERVER_OBJECT_SEGMENTS, "BUTTON", "", kRound, 258, 9, 16, 15},
                        {ID_SERVER_OBJECT_DATAFILE_IO, "BUTTON", "", kRound, 276, 9, 16, 15},
                        {ID_SERVER_OBJECT_DBLINKS, "BUTTON", "", kRound, 294, 9, 16, 15},
                        {IDC_SERVER_FRAME, "STATIC", "", SS_BLACKFRAME, 0, 0, 320, 24, 0, true}}});
  t.dialogs.push_back({IDD_DIALOGBAR_PC,
                       "",
                       "MS Sans Serif",
                       8,
                       WS_CHILD,
                       0,
                       0,
                       600,
                       24,
                       {label(IDC_PC_CLIENT_LABEL, "Client", 4, 1, 40),
                        {ID_PC_PATH, "BUTTON", "", kRound, 4, 9, 16, 15},
                        {ID_PC_ENV, "BUTTON", "", kRound, 22, 9, 16, 15},
                        {ID_PC_REGISTRY, "BUTTON", "", kRound, 48, 2, 22, 20},
                        {ID_PC_FILE_FINDER, "BUTTON", "", kRound, 74, 2, 22, 20},
                        {ID_PC_DB_CONNECTION, "BUTTON", "", kRound, 100, 2, 22, 20},
                        {ID_PC_CHAT, "BUTTON", "", kRound, 126, 2, 22, 20},
                        label(IDC_PC_ACTIVITY_LABEL, "Activity", 154, 1, 40),
                        {ID_PC_PROC, "BUTTON", "", kRound, 154, 9, 16, 15},
                        {ID_PC_MOD, "BUTTON", "", kRound | WS_DISABLED, 172, 9, 16, 15, 0, true},
                        {ID_PC_SESSIONS, "BUTTON", "", kRound, 204, 9, 16, 15},
                        {IDC_PC_FRAME, "STATIC", "", SS_BLACKFRAME, 0, 0, 230, 24, 0, true},
                        label(IDC_PC_DATABASE_LABEL, "Database", 204, 1, 40)}});

  // The main frame's title, menu and accelerators.
  t.strings.push_back({IDR_MAINFRAME, "K Watchdesk"});
  t.menus.push_back({IDR_MAINFRAME,
                     {{"&File", 0, 0, {{"Close\tCtrl+F4", ID_FILE_CLOSE}, {"E&xit", ID_APP_EXIT}}},
                      {"&Options",
                       0,
                       0,
                       {{"Event Log ...", ID_OPTIONS_EVENT_LOG},
                        {"Telnet", ID_OPTIONS_TELNET},
                        {"SQL Script", ID_OPTIONS_SQLSCRIPT},
                        {"SQL Plus", ID_OPTIONS_SQLPLUS}}},
                      {"&Help",
                       0,
                       0,
                       {{"&Contents", ID_HELP_CONTENTS},
                        {"&Index", ID_HELP_INDEX},
                        {"", 0, MF_SEPARATOR, {}},
                        {"&About K Watchdesk...", ID_APP_ABOUT}}}}});
  const BYTE v = FVIRTKEY;
  t.accelerators.push_back({IDR_MAINFRAME,
                            {{BYTE(v | FCONTROL), 'N', ID_FILE_NEW},
                             {BYTE(v | FCONTROL), 'O', ID_FILE_OPEN},
                             {BYTE(v | FCONTROL), 'S', ID_FILE_SAVE},
                             {BYTE(v | FCONTROL), 'P', ID_FILE_PRINT},
                             {BYTE(v | FCONTROL), 'Z', ID_EDIT_UNDO},
                             {BYTE(v | FALT), VK_BACK, ID_EDIT_UNDO},
                             {BYTE(v | FCONTROL), 'X', ID_EDIT_CUT},
                             {BYTE(v | FSHIFT), VK_DELETE, ID_EDIT_CUT},
                             {BYTE(v | FCONTROL), 'C', ID_EDIT_COPY},
                             {BYTE(v | FCONTROL), VK_INSERT, ID_EDIT_COPY},
                             {BYTE(v | FCONTROL), 'V', ID_EDIT_PASTE},
                             {BYTE(v | FSHIFT), VK_INSERT, ID_EDIT_PASTE},
                             {v, VK_F6, ID_NEXT_PANE},
                             {BYTE(v | FSHIFT), VK_F6, ID_PREV_PANE},
                             {BYTE(v | FCONTROL), VK_TAB, ID_ACTION_FORWARD},
                             {BYTE(v | FSHIFT | FCONTROL), VK_TAB, ID_ACTION_BACK}}});
  return t;
}

kuser::Resources s_resources(kuser::thisModule(), table());

// Fills the bar's background with one colour of the product's palette.
BOOL fillWithKColor(CWnd *wnd, CDC *pDC, COLORREF (*color)(CDC *), bool windowRect) {
  if (!CKColors::IsKColorSupported(pDC)) return FALSE;
  CRect r;
  if (windowRect) {
    wnd->GetWindowRect(&r);
    wnd->ScreenToClient(&r);
  } else {
    wnd->GetClientRect(&r);
  }
  CKPaletteScope palette(pDC);
  pDC->FillSolidRect(&r, color(pDC));
  return TRUE;
}

void showIf(CWnd &w, bool show, int how = SW_SHOWNA) {
  if (w.m_hWnd) w.ShowWindow(show ? how : SW_HIDE);
}

void hideIfVisible(CWnd &w) {
  if (w.m_hWnd && w.IsWindowVisible()) w.ShowWindow(SW_HIDE);
}

// Sets a text field; TRUE when its text changed (without regard to case).
bool setField(CWnd &w, const CString &text) {
  if (!w.m_hWnd) return false;
  CString old;
  w.GetWindowText(old);
  w.SetWindowText(text);
  if (old.CompareNoCase(text) == 0) return false;
  w.Invalidate(TRUE);
  return true;
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CDialogBarTop

IMPLEMENT_DYNAMIC(CDialogBarTop, CKStandardDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarTop, CKStandardDialogBar)
  ON_CONTROL(CBN_DROPDOWN, IDC_TOP_REFRESH_INTERVAL, OnDropdownComboRefreshInterval)
  ON_CONTROL(CBN_CLOSEUP, IDC_TOP_REFRESH_INTERVAL, OnCloseupComboRefreshInterval)
  ON_CONTROL(CBN_SELCHANGE, IDC_TOP_REFRESH_INTERVAL, OnSelchangeComboRefreshInterval)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDialogBarTop, CKStandardDialogBar)
  ON_EVENT(CDialogBarTop, IDC_TOP_TOGGLE_AM, kToggleEventStateChange, OnStateChangeToggleAM, VTS_BOOL)
  ON_EVENT(CDialogBarTop, IDC_TOP_TOGGLE_SD, kToggleEventStateChange, OnStateChangeToggleSD, VTS_BOOL)
END_EVENTSINK_MAP()

CDialogBarTop::CDialogBarTop()
    : m_tsRefreshInterval(0),
      m_bAutoRefresh(FALSE),
      m_bRefreshOnActivate(FALSE),
      m_bDeltaMode(TRUE),
      m_nSavedIntervalIndex(0),
      m_nListIndex(-1) {
  m_strBackgroundBitmap = "dlg_top.bmp";
}

void CDialogBarTop::DoDataExchange(CDataExchange *pDX) {
  CKStandardDialogBar::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TOP_FREE_PERCENT, m_btnFreePercent);
  DDX_Control(pDX, IDC_TOP_TOTAL_SIZE, m_btnTotalSize);
  DDX_Control(pDX, IDC_TOP_FREE_SIZE, m_btnFreeSize);
  DDX_Control(pDX, IDC_TOP_REFRESH_INTERVAL, m_comboInterval);
  DDX_Control(pDX, IDC_TOP_TOGGLE_AM, m_toggleAM);
  DDX_Control(pDX, IDC_TOP_TOGGLE_SD, m_toggleSD);
  DDX_Control(pDX, ID_VIEW_REFRESH_NOW, m_btnRefresh);
  DDX_Control(pDX, ID_SERVER_REPLAY_MODE, m_btnReplay);
  DDX_Control(pDX, IDC_TOP_ICON, m_btnIcon);
  DDX_Control(pDX, IDC_TOP_CONNECT_LABEL, m_labelConnect);
  DDX_Control(pDX, IDC_TOP_INSTANCE_START_LABEL, m_labelInstanceStart);
  DDX_Control(pDX, IDC_TOP_LAST_REFRESH_LABEL, m_labelLastRefresh);
  DDX_Control(pDX, IDC_TOP_CLOCK_LABEL, m_labelClock);
  DDX_Control(pDX, IDC_TOP_STATUS, m_staticStatus);
  DDX_CBIndex(pDX, IDC_TOP_REFRESH_INTERVAL, m_nListIndex);
  DDX_Text(pDX, IDC_TOP_CONNECT, m_strConnect);
  DDX_Text(pDX, IDC_TOP_LAST_REFRESH, m_strLastRefresh);
  DDX_Text(pDX, IDC_TOP_INSTANCE_START, m_strInstanceStart);
  DDX_Text(pDX, IDC_TOP_STATUS, m_strStatus);
}

BOOL CDialogBarTop::Create(CWnd *pParent) {
  if (!pParent ||
      !CKStandardDialogBar::Create(pParent, IDD_DIALOGBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, IDD_DIALOGBAR_TOP))
    return FALSE;
  if (m_comboInterval.m_hWnd && m_comboInterval.GetCount() == 0)
    for (const IntervalEntry &e : kIntervals) m_comboInterval.AddString(e.text);
  UpdateData(FALSE);
  {
    CClientDC dc(this);
    m_btnIcon.EnableWindow(FALSE);
    if (CKColors::IsFullPaletteSupported(&dc))
      m_btnIcon.LoadBitmaps("topicon.bmp", "topicon.bmp", "topicon.bmp", "topicon.bmp", "topiconm.bmp");
    else
      m_btnIcon.ShowWindow(SW_HIDE);

    for (int i = 0; i < 15 && i < m_comboInterval.GetCount(); ++i)
      m_comboInterval.SetItemData(i, DWORD_PTR(kIntervals[i].seconds));

    CBitmap24 autoBitmap;
    if (autoBitmap.load("16autu.bmp") && autoBitmap.create(&dc, FALSE)) {
      int w = 2 * autoBitmap.infoHdr()->biWidth, h = std::abs(autoBitmap.infoHdr()->biHeight);
      for (CToggle *t : {&m_toggleAM, &m_toggleSD}) {
        if (!t->m_hWnd) continue;
        CRect r;
        t->GetWindowRect(&r);
        ScreenToClient(&r);
        t->SetWindowPos(nullptr, r.left, r.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  if (m_toggleAM.m_hWnd) {
    m_toggleAM.SetFontDescription("Arial,12.01,700,0,0,0,0");
    m_toggleAM.SetSeparation(0);
    m_toggleAM.Configure(0, "A", "M");
    m_toggleAM.SetToolTipText("Toggle refresh (auto/manual)");
    m_toggleAM.SetShowToolTip(TRUE);
    m_toggleAM.LoadStandardBitmaps(kToggleSet1, "tgl_l.bmp", "16autu.bmp", "16autd.bmp");
    m_toggleAM.LoadStandardBitmaps(kToggleSet2, "tgl_r.bmp", "16manu.bmp", "16mand.bmp");
  }
  if (m_toggleSD.m_hWnd) {
    m_toggleSD.SetFontDescription("Symbol,12.01,700,0,0,0,2");
    m_toggleSD.SetSeparation(0);
    m_toggleSD.Configure(0, "S", "D");
    m_toggleSD.SetToolTipText("Toggle display (summation/difference)");
    m_toggleSD.SetShowToolTip(TRUE);
    m_toggleSD.LoadStandardBitmaps(kToggleSet1, "tgl_l.bmp", "16sigu.bmp", "16sigd.bmp");
    m_toggleSD.LoadStandardBitmaps(kToggleSet2, "tgl_r.bmp", "16delu.bmp", "16deld.bmp");
  }
  m_btnRefresh.LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  m_btnReplay.LoadBitmaps("32repu.bmp", "32repd.bmp", "32repf.bmp", "32repx.bmp", "32rndm.bmp");
  if (!m_gaugeStorage.m_hWnd) {
    // The storage gauge where the template puts it, hidden until a screen has storage.
    CRect r(338, 2, 350, 28);
    ::MapDialogRect(m_hWnd, &r);
    m_gaugeStorage.Create(nullptr, "", WS_CHILD, r, this, IDC_TOP_STORAGE);
  }
  UpdateData(FALSE);
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd(); main && m_staticStatus.m_hWnd)
    m_staticStatus.SendMessage(WM_SETFONT, WPARAM(main->GetHFontBold()), FALSE);
  else if (auto *frame = dynamic_cast<CKMDIFrameWnd *>(pParent); frame && m_staticStatus.m_hWnd)
    m_staticStatus.SendMessage(WM_SETFONT, WPARAM(frame->GetHFontBold()), FALSE);
  return TRUE;
}

void CDialogBarTop::postUserEvent(const char *action, int line) {
  CKMDIFrameWnd *main = K_AfxGetMainWnd();
  CConnectionDocument *doc = main ? main->GetActiveConnectionDocument() : nullptr;
  if (!doc) return;
  CKEventLog::PostUserEvent(this, action, doc->GetTitleString(), kTopSource, line, "%s", "");
}

void CDialogBarTop::OnUpdate(CConnectionDocument *pDocument) {
  if (!pDocument) {
    auto *app = dynamic_cast<CKStdApp *>(AfxGetApp());
    SetAutoRefresh(app ? app->GetAutoRefresh() : FALSE);
    SetDeltaMode(app ? app->GetDeltaMode() : TRUE);
    m_strConnect.Format(" %s", "");
    SetInstanceStartTime(CTime(0), FALSE);
    SetLastRefreshTime(CTime(0), FALSE);
    for (CWnd *w : std::initializer_list<CWnd *>{&m_gaugeStorage, &m_btnFreePercent, &m_btnTotalSize, &m_btnFreeSize})
      hideIfVisible(*w);
    for (CWnd *w : std::initializer_list<CWnd *>{&m_btnReplay, &m_toggleAM, &m_toggleSD, &m_comboInterval,
                                                 &m_btnRefresh, &m_labelInstanceStart, &m_labelConnect})
      showIf(*w, false);
    if (CWnd *w = GetDlgItem(IDC_TOP_INSTANCE_START)) w->ShowWindow(SW_HIDE);
    if (CWnd *w = GetDlgItem(IDC_TOP_CONNECT)) w->ShowWindow(SW_HIDE);
    m_strStatus = "";
    UpdateData(FALSE);
    Invalidate(TRUE);
    UpdateWindow();
    return;
  }
  if (!pDocument->IsKindOf(RUNTIME_CLASS(CConnectionDocument))) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kTopSource, 94,
                                 "NULL or Invalid pDocFrom in CDialogBarTop::OnUpdate!");
    return;
  }
  m_nListIndex = m_nSavedIntervalIndex = pDocument->GetRefreshIntervalIndex();
  SetAutoRefresh(pDocument->GetAutoRefresh());
  m_bRefreshOnActivate = pDocument->GetRefreshOnActivate();
  SetDeltaMode(pDocument->GetDeltaMode());

  m_strConnect.Format(" %s", LPCSTR(pDocument->GetConnectString()));
  SetInstanceStartTime(pDocument->GetStartTime(), FALSE);
  SetLastRefreshTime(pDocument->GetLastRefreshTime(), FALSE);

  double total = pDocument->GetTotalSizeKB() * 1024.0, free = pDocument->GetTotalFreeKB() * 1024.0;
  double percent = total > 0 ? free * 100.0 / total : 0.0;
  double used = total - free;
  CString percentText, totalText = GetScaledString(total, "B Total"), freeText = GetScaledString(free, "B Free");
  percentText.Format("%.0f%%\nFree", percent);
  bool changed = setField(m_btnFreePercent, percentText);
  changed |= setField(m_btnTotalSize, totalText);
  changed |= setField(m_btnFreeSize, freeText);
  // The control's window may come after its site: the calls go through the site.
  m_gaugeStorage.Update(0.0, used, total);
  CString tip;
  tip.Format("Storage\n%s\n%s\n%1.0f%% Free", LPCSTR(totalText), LPCSTR(freeText), percent);
  m_gaugeStorage.SetToolTipText(tip);
  if (total == 0) {
    for (CWnd *w : std::initializer_list<CWnd *>{&m_gaugeStorage, &m_btnFreePercent, &m_btnTotalSize, &m_btnFreeSize})
      hideIfVisible(*w);
  } else {
    m_gaugeStorage.ShowWindow(SW_SHOW);
    for (CWnd *w : std::initializer_list<CWnd *>{&m_btnFreePercent, &m_btnTotalSize, &m_btnFreeSize})
      if (w->m_hWnd && !w->IsWindowVisible()) w->ShowWindow(SW_SHOWNA);
  }
  m_strStatus = (pDocument->GetLastError() & 2) ? "!FAILED!" : "";
  UpdateData(FALSE);

  bool pc = pDocument->IsKindOf(RUNTIME_CLASS(CPcViewerDocument));
  bool sql = pDocument->IsKindOf(RUNTIME_CLASS(CSqlAreaDocument)) ||
             pDocument->IsKindOf(RUNTIME_CLASS(CSqlWindowDocument));
  bool detail = pDocument->IsKindOf(RUNTIME_CLASS(CSessionDetailDocument));
  bool other = !pc && !sql && !detail;
  CWnd *connect = GetDlgItem(IDC_TOP_CONNECT), *start = GetDlgItem(IDC_TOP_INSTANCE_START);
  showIf(m_labelConnect, !pc);
  if (connect) showIf(*connect, !pc);
  showIf(m_btnReplay, other);
  showIf(m_labelInstanceStart, other || detail);
  if (start) showIf(*start, other || detail);
  showIf(m_toggleSD, other || detail, SW_SHOW);
  showIf(m_comboInterval, !sql);
  showIf(m_toggleAM, !sql, SW_SHOW);
  showIf(m_btnRefresh, true);

  if (total != 0 && changed) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

BOOL CDialogBarTop::UpdateClock() {
  CString text = "  " + CKTime::GetTimeInAMPM(CTime::GetCurrentTime());
  CWnd *clock = GetDlgItem(IDC_TOP_CLOCK);
  if (!clock) return FALSE;
  CString now;
  clock->GetWindowText(now);
  if (now == text) return FALSE;
  clock->SetWindowText(text);
  clock->Invalidate(TRUE);
  UpdateWindow();
  return TRUE;
}

void CDialogBarTop::SetAutoRefresh(BOOL bState) {
  m_bAutoRefresh = bState;
  CKWritableKeyRing().WriteAutoRefresh(UINT(bState));
  if (m_toggleAM.m_hWnd) m_toggleAM.SetState(bState);
  if (m_comboInterval.m_hWnd) m_comboInterval.SetCurSel(bState ? m_nSavedIntervalIndex : 0);
  OnSelchangeComboRefreshInterval();
}

void CDialogBarTop::SetDeltaMode(BOOL bState) {
  m_bDeltaMode = bState;
  if (m_toggleSD.m_hWnd) m_toggleSD.SetState(!bState);
}

void CDialogBarTop::SetInstanceStartTime(CTime time, BOOL bUpdate) {
  m_strInstanceStart = time > CTime(0) ? time.Format(" %x ") + CKTime::GetTimeInAMPMNoSec(time) : CString();
  if (bUpdate) UpdateData(FALSE);
}

void CDialogBarTop::SetLastRefreshTime(CTime time, BOOL bUpdate) {
  m_strLastRefresh = time > CTime(0) ? "  " + CKTime::GetTimeInAMPM(time) : CString();
  if (bUpdate) UpdateData(FALSE);
}

void CDialogBarTop::OnSelchangeComboRefreshInterval() {
  UpdateData(TRUE);
  // No entry selected counts as "<manual>" and keeps the saved index.
  long seconds = 0;
  if (m_comboInterval.m_hWnd && m_nListIndex >= 0 && m_nListIndex < m_comboInterval.GetCount())
    seconds = long(m_comboInterval.GetItemData(m_nListIndex));
  m_bAutoRefresh = seconds != 0;
  if (m_toggleAM.m_hWnd) m_toggleAM.SetState(m_bAutoRefresh);
  if (seconds != 0) m_nSavedIntervalIndex = m_nListIndex;
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd())
    if (CConnectionDocument *doc = main->GetActiveConnectionDocument()) {
      doc->SetAutoRefresh(m_bAutoRefresh);
      doc->SetRefreshIntervalIndex(m_nSavedIntervalIndex);
    }
  m_tsRefreshInterval = CTimeSpan(time_t(seconds));
}

void CDialogBarTop::OnDropdownComboRefreshInterval() {
  m_bAutoRefresh = FALSE;
  if (m_toggleAM.m_hWnd) m_toggleAM.SetState(FALSE);
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd())
    if (CConnectionDocument *doc = main->GetActiveConnectionDocument()) {
      postUserEvent("OnDropdownComboRefreshInterval()", 447);
      doc->SetAutoRefresh(FALSE);
    }
}

void CDialogBarTop::OnCloseupComboRefreshInterval() {
  postUserEvent("OnCloseupComboRefreshInterval()", 456);
  OnSelchangeComboRefreshInterval();
}

void CDialogBarTop::OnStateChangeToggleAM(BOOL bState) {
  m_bAutoRefresh = bState;
  postUserEvent("OnStateChangeToggleAM()", 590);
  if (m_comboInterval.m_hWnd) m_comboInterval.SetCurSel(m_bAutoRefresh ? m_nSavedIntervalIndex : 0);
  OnSelchangeComboRefreshInterval();
}

void CDialogBarTop::OnStateChangeToggleSD(BOOL bState) {
  m_bDeltaMode = !bState;
  CKMDIFrameWnd *main = K_AfxGetMainWnd();
  if (CConnectionDocument *doc = main ? main->GetActiveConnectionDocument() : nullptr) {
    postUserEvent("OnStateChangeToggleSD()", 603);
    doc->SetDeltaMode(m_bDeltaMode);
  }
}

BOOL CDialogBarTop::OnEraseBkgnd(CDC *pDC) {
  if (DrawBackgroundBitmap(pDC)) return TRUE;
  if (fillWithKColor(this, pDC, &CKColors::GetDialogFaceColor, false)) return TRUE;
  return CKStandardDialogBar::OnEraseBkgnd(pDC);
}

void CDialogBarTop::OnPaint() { CPaintDC dc(this); }

////////////////////////////////////////////////////////////////////////////
// CDialogBarLeftEdge

IMPLEMENT_DYNAMIC(CDialogBarLeftEdge, CKStandardDialogBar)

BEGIN_MESSAGE_MAP(CDialogBarLeftEdge, CKStandardDialogBar)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDialogBarLeftEdge::CDialogBarLeftEdge() { m_strBackgroundBitmap = ""; }

void CDialogBarLeftEdge::DoDataExchange(CDataExchange *pDX) {
  CKStandardDialogBar::DoDataExchange(pDX);
  DDX_Control(pDX, ID_OPTIONS_SQLPLUS, m_btnSqlPlus);
  DDX_Control(pDX, ID_ACTION_SERVER_CONNECT, m_btnConnect);
  DDX_Control(pDX, ID_LEFTBAR_BROADCAST, m_btnBroadcast);
  DDX_Control(pDX, ID_ACTION_BACK, m_btnBack);
  DDX_Control(pDX, ID_ACTION_FORWARD, m_btnForward);
  DDX_Control(pDX, ID_ACTION_GOTO, m_btnHistory);
  DDX_Control(pDX, ID_ACTION_PC_VIEWER, m_btnPcViewer);
  DDX_Control(pDX, ID_OPTIONS_SQLSCRIPT_PROMPT, m_btnSqlScript);
  DDX_Control(pDX, ID_OPTIONS_TELNET, m_btnTelnet);
}

BOOL CDialogBarLeftEdge::Create(CWnd *pParent) {
  if (!pParent || !CKStandardDialogBar::Create(pParent, IDD_DIALOGBAR_LEFTEDGE, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                                               IDD_DIALOGBAR_LEFTEDGE))
    return FALSE;
  UpdateData(FALSE);
  m_btnSqlPlus.LoadBitmaps("sqlplu.bmp", "sqlpld.bmp", "sqlplu.bmp", "sqlplx.bmp", "36lb_scm.bmp");
  m_btnConnect.LoadBitmaps("36lb_scu.bmp", "36lb_scd.bmp", "36lb_scf.bmp", "36lb_scx.bmp", "36lb_scm.bmp");
  SetupRoundButton(m_btnBroadcast, 36, "36lb_br", nullptr);
  SetupRoundButton(m_btnBack, 36, "36lb_bk", nullptr);
  SetupRoundButton(m_btnForward, 36, "36lb_fo", nullptr);
  SetupRoundButton(m_btnHistory, 36, "36lb_hi", nullptr);
  m_btnPcViewer.LoadBitmaps("36lb_pcu.bmp", "36lb_pcd.bmp", "36lb_pcf.bmp", "36lb_pcx.bmp", "36lb_scm.bmp");
  m_btnSqlScript.LoadBitmaps("reportu.bmp", "reportd.bmp", "reportu.bmp", "reportx.bmp", "36lb_scm.bmp");
  m_btnTelnet.LoadBitmaps("telnetu.bmp", "telnetd.bmp", "telnetu.bmp", "telnetx.bmp", "36lb_scm.bmp");
  return TRUE;
}

int CDialogBarLeftEdge::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKStandardDialogBar::OnCreate(lpCreateStruct) == -1) return -1;
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  return 0;
}

BOOL CDialogBarLeftEdge::OnEraseBkgnd(CDC *pDC) {
  if (fillWithKColor(this, pDC, &CKColors::GetSplitterWindowBorderColor, true)) return TRUE;
  return CKStandardDialogBar::OnEraseBkgnd(pDC);
}

HBRUSH CDialogBarLeftEdge::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  return CKPaletteDialogBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialogBarLeftEdge::OnPaint() { CPaintDC dc(this); }

////////////////////////////////////////////////////////////////////////////
// CDialogBarEmpty

IMPLEMENT_DYNAMIC(CDialogBarEmpty, CKStandardDialogBar)

CDialogBarEmpty::CDialogBarEmpty() { m_strBackgroundBitmap = "dlg_bot.bmp"; }

BOOL CDialogBarEmpty::Create(CWnd *pParent) {
  if (!pParent ||
      !CKStandardDialogBar::Create(pParent, IDD_DIALOGBAR_EMPTY, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, IDD_DIALOGBAR_EMPTY))
    return FALSE;
  UpdateData(FALSE);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CButtonGroupDialogBar

IMPLEMENT_DYNAMIC(CButtonGroupDialogBar, CKStandardDialogBar)

BEGIN_MESSAGE_MAP(CButtonGroupDialogBar, CKStandardDialogBar)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CButtonGroupDialogBar, CKStandardDialogBar)
END_EVENTSINK_MAP()

CButtonGroupDialogBar::CButtonGroupDialogBar() {
  m_strBackgroundBitmap = "dlg_bot.bmp";
  m_fontBold.CreatePointFont(90, "Arial Bold");
}

CButtonGroupDialogBar::~CButtonGroupDialogBar() { m_fontBold.DeleteObject(); }

void CButtonGroupDialogBar::DoDataExchange(CDataExchange *pDX) {
  CKStandardDialogBar::DoDataExchange(pDX);
  for (const auto &[id, label] : m_labels) DDX_Control(pDX, id, *label);
  for (const RoundButton &b : m_buttons) DDX_Control(pDX, b.id, *b.button);
}

BOOL CButtonGroupDialogBar::CreateBar(CWnd *pParent, UINT nID) {
  if (!pParent || !CKStandardDialogBar::Create(pParent, nID, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, nID)) return FALSE;
  UpdateData(FALSE);
  for (const RoundButton &b : m_buttons) SetupRoundButton(*b.button, b.diameter, b.prefix, nullptr);
  for (const auto &[id, label] : m_labels) {
    if (!label->m_hWnd) continue;
    label->TextColor() = RGB(255, 255, 255);
    label->SendMessage(WM_SETFONT, WPARAM(m_fontBold.GetSafeHandle()), TRUE);
  }
  return TRUE;
}

HBRUSH CButtonGroupDialogBar::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  return CKPaletteDialogBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

////////////////////////////////////////////////////////////////////////////
// CDialogBarServer

IMPLEMENT_DYNAMIC(CDialogBarServer, CButtonGroupDialogBar)

CDialogBarServer::CDialogBarServer() {
  m_labels = {{IDC_SERVER_SESSIONS_LABEL, &m_labelSessions},
              {IDC_SERVER_ACTIVITY_LABEL, &m_labelActivity},
              {IDC_SERVER_OBJECTS_LABEL, &m_labelObjects}};
  m_buttons = {{ID_SERVER_SESSION_LIST, &m_btnSessionList, 24, "24sl"},
               {ID_SERVER_SESSION_WAIT, &m_btnSessionWait, 24, "24sac"},
               {ID_SERVER_SESSION_HOGS, &m_btnHogs, 24, "24sh"},
               {ID_SERVER_ACTIVITY_LOCKS, &m_btnLocks, 24, "24al"},
               {ID_SERVER_ACTIVITY_ROLLBACK, &m_btnRollback, 24, "24ars"},
               {ID_SERVER_ACTIVITY_TEMPORARY, &m_btnTemporary, 24, "24ats"},
               {ID_ACTION_SERVER_SESSION_DETAIL, &m_btnSessionDetail, 32, "32sd"},
               {ID_ACTION_SERVER_INSTANCE_OVERVIEW, &m_btnReplay, 32, "32rep"},
               {ID_ACTION_SERVER_SQL_WINDOW, &m_btnSqlWindow, 32, "32sw"},
               {ID_ACTION_SERVER_SQL_AREA, &m_btnSqlArea, 32, "32sa"},
               {ID_SERVER_OBJECT_SYNONYMS, &m_btnSynonyms, 24, "24osl"},
               {ID_SERVER_OBJECT_SEGMENTS, &m_btnSegments, 24, "24orl"},
               {ID_SERVER_OBJECT_DATAFILE_IO, &m_btnDatafileIO, 24, "24odio"},
               {ID_SERVER_OBJECT_DBLINKS, &m_btnDbLinks, 24, "24odl"}};
}

BOOL CDialogBarServer::Create(CWnd *pParent) { return CreateBar(pParent, IDD_DIALOGBAR_SERVER); }

void CDialogBarServer::SetReplayMode(BOOL bReplaying) {
  SetupRoundButton(m_btnReplay, 32, bReplaying ? "32iov" : "32rep", nullptr);
}

void CDialogBarServer::OnUpdate(CConnectionDocument *pDocument) {
  CRoundBitmapButton *storage[] = {&m_btnRollback, &m_btnTemporary, &m_btnDatafileIO, &m_btnDbLinks};
  if (pDocument && !pDocument->IsKindOf(RUNTIME_CLASS(CConnectionDocument))) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kServerSource, 294,
                                 "NULL or Invalid pDocFrom in CDialogBarServer::OnUpdate!");
    return;
  }
  bool detail = pDocument && pDocument->IsKindOf(RUNTIME_CLASS(CSessionDetailDocument));
  for (CRoundBitmapButton *b : storage) showIf(*b, !detail, SW_SHOW);
  UpdateData(FALSE);
  if (!detail) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

////////////////////////////////////////////////////////////////////////////
// CDialogBarPc

IMPLEMENT_DYNAMIC(CDialogBarPc, CButtonGroupDialogBar)

CDialogBarPc::CDialogBarPc() {
  m_labels = {{IDC_PC_CLIENT_LABEL, &m_labelClient},
              {IDC_PC_ACTIVITY_LABEL, &m_labelActivity},
              {IDC_PC_DATABASE_LABEL, &m_labelDatabase}};
  m_buttons = {{ID_PC_PATH, &m_btnPath, 24, "24pc_p"},
               {ID_PC_ENV, &m_btnEnv, 24, "24pc_v"},
               {ID_PC_REGISTRY, &m_btnRegistry, 32, "32pc_re"},
               {ID_PC_FILE_FINDER, &m_btnFileFinder, 32, "32pc_ff"},
               {ID_PC_DB_CONNECTION, &m_btnDbConnection, 32, "32pc_db"},
               {ID_PC_CHAT, &m_btnChat, 32, "32pc_c"},
               {ID_PC_PROC, &m_btnProcesses, 24, "24pc_pr"},
               {ID_PC_MOD, &m_btnModules, 24, "24pc_m"},
               {ID_PC_SESSIONS, &m_btnSessions, 24, "24pc_s"}};
}

BOOL CDialogBarPc::Create(CWnd *pParent) { return CreateBar(pParent, IDD_DIALOGBAR_PC); }
