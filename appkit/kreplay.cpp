#include "kreplay.h"

#include <cmath>

#include "conndoc.h"
#include "eventlog.h"
#include "kcolors.h"
#include "kframes.h"
#include "kregkeys.h"
#include "kzdcoll.h"
#include "kzdtime.h"
#include "zddbrepl.h"

namespace {

const char kBarSource[] = "db_rply";
const char kDialogSource[] = "dlg_rcfg";

const DWORD kOwnerDrawn = BS_OWNERDRAW | WS_TABSTOP;
std::string clsidText(const CLSID &id) {
  char s[64];
  StringFromGUID2(id, s, int(sizeof s));
  return s;
}

kuser::Resources s_resources(kuser::thisModule(), [] {
  return kuser::ResourceTable{
        .dialogs =
            {{IDD_REPLAY_BAR,
              "",
              "Arial",
              8,
              WS_CHILD,
              0,
              0,
              446,
              30,
              {{IDC_REPLAY_TOPICON, "BUTTON", "", BS_OWNERDRAW | WS_DISABLED, 2, 3, 22, 22},
               {IDC_REPLAY_LABEL, "STATIC", "Replay", SS_LEFT, 28, 2, 30, 9},
               {IDC_REPLAY_GOPAUSE, "BUTTON", "", kOwnerDrawn, 28, 14, 11, 11},
               {IDC_REPLAY_REWIND, "BUTTON", "", kOwnerDrawn, 42, 14, 11, 11},
               {IDC_REPLAY_STEP, "BUTTON", "", kOwnerDrawn, 56, 14, 11, 11},
               {IDC_TIMELINECTRL_REPLAY, clsidText(CTimeline::GetClsid()), "", WS_TABSTOP, 72, 2, 200, 26},
               {IDC_TOGGLE_SIGMADELTA, clsidText(CToggle::GetClsid()), "", WS_TABSTOP, 280, 2, 22, 12},
               {IDC_REPLAY_CONFIGURE, "BUTTON", "Configure...", kOwnerDrawn, 306, 2, 44, 12},
               {IDC_REPLAY_STATUS, "STATIC", "", SS_CENTER | SS_SUNKEN, 280, 16, 70, 11},
               {IDC_REPLAY_STEP_LABEL, "STATIC", "Step", SS_LEFT, 356, 4, 18, 8},
               {IDC_REPLAY_RATE_LABEL, "STATIC", "Rate", SS_LEFT, 356, 18, 18, 8},
               {IDC_REPLAY_COMBO_STEP, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 376, 2, 40, 100},
               {IDC_REPLAY_COMBO_RATE, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 376, 16, 40, 100},
               {IDC_REPLAY_CLOSE, "BUTTON", "", kOwnerDrawn, 420, 3, 22, 22}}},
             {IDD_REPLAY_CONFIGURE,
              "Replay Configure",
              "MS Sans Serif",
              8,
              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
              0,
              0,
              186,
              100,
              {{-1, "STATIC", "Gather data over the past", SS_LEFT, 7, 9, 84, 8},
               {IDC_REPLAY_DAYS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, 7, 20, 12},
               {-1, "STATIC", "days (min 1, max 30).", SS_LEFT, 116, 9, 66, 8},
               {-1, "STATIC", "Enter the ending date and time.", SS_LEFT, 7, 28, 172, 8},
               {IDC_REPLAY_DATEFRAME, "STATIC", "", SS_LEFT, 7, 40, 120, 14, 0, true},
               {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 78, 50, 14},
               {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 98, 78, 50, 14}}}},
        .strings = {{IDC_REPLAY_COMBO_STEP, "\nSet replay step interval (how far replay moves on each fetch)."},
                    {IDC_REPLAY_COMBO_RATE, "\nSet replay display interval (how often the display moves)."},
                    {IDC_REPLAY_CONFIGURE, "\nConfigure replay time window (duration and endpoint)."},
                    {IDC_REPLAY_GOPAUSE, "\nStart / Stop automatic stepping through replay data points."},
                    {IDC_REPLAY_STEP, "\nSingle-step through replay data."},
                    {IDC_REPLAY_REWIND, "\nRewind replay data to beginning."},
                    {IDC_REPLAY_CLOSE, "\nReturn to real-time operation."},
                    {IDC_TOGGLE_SIGMADELTA, "Toggle between Sigma and Delta Modes."}}};
}());

struct ComboEntry {
  const char *text;
  long seconds;
};
const ComboEntry kStepEntries[] = {{"All", 0},       {"1 min", 60},     {"2 min", 120},   {"5 min", 300},
                                   {"10 min", 600},  {"15 min", 900},   {"20 min", 1200}, {"30 min", 1800},
                                   {"45 min", 2700}, {"1 hr", 3600},    {"1.5 hr", 5400}, {"2 hr", 7200},
                                   {"3 hr", 10800},  {"4 hr", 14400}};
const ComboEntry kRateEntries[] = {{"10 sec", 10},   {"15 sec", 15}, {"20 sec", 20},   {"30 sec", 30},
                                   {"45 sec", 45},   {"1 min", 60},  {"1.5 min", 90},  {"2 min", 120},
                                   {"3 min", 180},   {"5 min", 300}, {"10 min", 600}};

template <size_t N>
void fillCombo(CComboBox &combo, const ComboEntry (&entries)[N]) {
  if (!combo.m_hWnd) return;
  if (combo.GetCount() == 0)
    for (const ComboEntry &e : entries) combo.AddString(e.text);
  for (size_t i = 0; i < N && int(i) < combo.GetCount(); ++i) combo.SetItemData(int(i), DWORD_PTR(entries[i].seconds));
}

long selectedSeconds(CComboBox &combo) {
  if (!combo.m_hWnd) return 0;
  int sel = combo.GetCurSel();
  return sel == CB_ERR ? 0 : long(combo.GetItemData(sel));
}

CString serverText(const CTime &t) {
  CString s;
  s.Format("%4.4d:%2.2d:%2.2d:%2.2d:%2.2d:%2.2d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
           t.GetSecond());
  return s;
}

}  // namespace

long KReplayStepTarget(const std::vector<long> &times, long c, long stepSeconds, bool &ranOff) {
  long upper = long(times.size()) - 1;
  ranOff = false;
  long tc = times[c];
  if (stepSeconds == 0) tc += 1;
  long target = tc + stepSeconds, prev = tc;
  long i = c + 1;
  for (; i < upper; ++i) {
    long t = times[i];
    if (t < target) {
      prev = t;
      continue;
    }
    if (t - target > target - prev && i > c + 1) --i;
    break;
  }
  if (i >= upper) {
    i = upper;
    ranOff = true;
  }
  return i;
}

bool KReplayRhythmBreak(time_t t0, time_t t1, time_t t2, time_t t3) {
  if (!t0 || !t1 || !t2 || !t3) return false;
  double d0 = double(t1 - t0), d1 = double(t2 - t1), d2 = double(t3 - t2);
  return d1 > 2.002225 * d0 && (d2 * 1.415 < d1 || d1 * 1.415 < d2);
}

////////////////////////////////////////////////////////////////////////////
// CReplayDialogBar

BOOL CReplayDialogBar::s_bSteppingDrawn = FALSE;

IMPLEMENT_DYNAMIC(CReplayDialogBar, CKStandardDialogBar)

BEGIN_MESSAGE_MAP(CReplayDialogBar, CKStandardDialogBar)
  ON_MESSAGE(WM_REPLAY_SETCURSOR, OnSetReplayCursor)
  ON_BN_CLICKED(IDC_REPLAY_CLOSE, OnReplayClose)
  ON_BN_CLICKED(IDC_REPLAY_CONFIGURE, OnReplayConfigure)
  ON_BN_CLICKED(IDC_REPLAY_GOPAUSE, OnReplayGoPause)
  ON_BN_CLICKED(IDC_REPLAY_REWIND, OnReplayRewind)
  ON_BN_CLICKED(IDC_REPLAY_STEP, OnReplayStep)
  ON_CONTROL(CBN_DROPDOWN, IDC_REPLAY_COMBO_RATE, OnDropdownReplayComboRate)
  ON_CONTROL(CBN_DROPDOWN, IDC_REPLAY_COMBO_STEP, OnDropdownReplayComboStep)
  ON_CONTROL(CBN_SELCHANGE, IDC_REPLAY_COMBO_RATE, OnSelchangeReplayComboRate)
  ON_CONTROL(CBN_SELCHANGE, IDC_REPLAY_COMBO_STEP, OnSelchangeReplayComboStep)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOVE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CReplayDialogBar, CKStandardDialogBar)
  ON_EVENT(CReplayDialogBar, IDC_TIMELINECTRL_REPLAY, kTimelineEventCursorIndexChanged,
           OnCursorIndexChangedTimelinectrlReplay, VTS_I4 VTS_R8 VTS_I4)
  ON_EVENT(CReplayDialogBar, IDC_TIMELINECTRL_REPLAY, DISPID_CLICK, OnClickTimelinectrlReplay, VTS_NONE)
  ON_EVENT(CReplayDialogBar, IDC_TOGGLE_SIGMADELTA, kToggleEventStateChange, OnStateChangeToggleSigmaDelta, VTS_BOOL)
END_EVENTSINK_MAP()

CReplayDialogBar::CReplayDialogBar(CKMDIFrameWnd *pMainFrame, CConnectionDocument *pDocument)
    : m_nCurrentIndex(0),
      m_pMainFrame(pMainFrame),
      m_pDocument(pDocument),
      m_nDaysBefore(1),
      m_timeEnd(CTime::GetCurrentTime()),
      m_bStepping(FALSE),
      m_timeLastStep(0),
      m_timePoint(0) {
  m_strBackgroundBitmap = "dlg_top.bmp";
}

CReplayDialogBar::~CReplayDialogBar() {}

void CReplayDialogBar::DoDataExchange(CDataExchange *pDX) {
  CKStandardDialogBar::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REPLAY_TOPICON, m_btnTopIcon);
  DDX_Control(pDX, IDC_REPLAY_STEP_LABEL, m_staticStep);
  DDX_Control(pDX, IDC_REPLAY_RATE_LABEL, m_staticRate);
  DDX_Control(pDX, IDC_REPLAY_CLOSE, m_btnReturn);
  DDX_Control(pDX, IDC_REPLAY_COMBO_RATE, m_comboRate);
  DDX_Control(pDX, IDC_REPLAY_COMBO_STEP, m_comboStep);
  DDX_Control(pDX, IDC_REPLAY_CONFIGURE, m_btnConfigure);
  DDX_Control(pDX, IDC_REPLAY_GOPAUSE, m_btnGoPause);
  DDX_Control(pDX, IDC_REPLAY_REWIND, m_btnRewind);
  DDX_Control(pDX, IDC_REPLAY_STATUS, m_staticStatus);
  DDX_Control(pDX, IDC_REPLAY_STEP, m_btnStep);
  DDX_Control(pDX, IDC_REPLAY_LABEL, m_staticReplay);
  DDX_Control(pDX, IDC_TIMELINECTRL_REPLAY, m_timeline);
  DDX_Control(pDX, IDC_TOGGLE_SIGMADELTA, m_toggle);
}

BOOL CReplayDialogBar::Create(CWnd *pParent) {
  if (!pParent || !CKStandardDialogBar::Create(pParent, IDD_REPLAY_BAR, CBRS_TOP | CBRS_BORDER_BOTTOM, IDD_REPLAY_BAR))
    return FALSE;
  m_bAutoDelete = TRUE;  // the framework deletes the bar after its window
  UpdateReplayButtons();
  fillCombo(m_comboStep, kStepEntries);
  fillCombo(m_comboRate, kRateEntries);
  m_timeEnd = CTime::GetCurrentTime();

  {
    CClientDC dc(this);
    m_btnTopIcon.EnableWindow(FALSE);
    if (CKColors::IsFullPaletteSupported(&dc))
      m_btnTopIcon.LoadBitmaps("topicon.bmp", "topicon.bmp", "topicon.bmp", "topicon.bmp", "topiconm.bmp");
    else
      m_btnTopIcon.ShowWindow(SW_HIDE);
  }
  m_btnReturn.LoadBitmaps("32iovu.bmp", "32iovd.bmp", "32iovf.bmp", "32iovx.bmp", "32rndm.bmp");
  m_btnConfigure.LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  m_btnGoPause.LoadBitmaps("16Rp_GoU.bmp", "16Rp_GoD.bmp", "16Rp_GoU.bmp", "16Rp_GoX.bmp", "16Rp_Msk.bmp");
  m_btnRewind.LoadBitmaps("16Rp_RwU.bmp", "16Rp_RwD.bmp", "16Rp_RwU.bmp", "16Rp_RwX.bmp", "16Rp_Msk.bmp");
  m_btnStep.LoadBitmaps("16Rp_StU.bmp", "16Rp_StD.bmp", "16Rp_StU.bmp", "16Rp_StX.bmp", "16Rp_Msk.bmp");

  if (m_pMainFrame && m_staticReplay.m_hWnd) m_staticReplay.SendMessage(WM_SETFONT, WPARAM(m_pMainFrame->GetHFontBold()), 0);
  SetBarStyle(GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);

  if (m_pDocument) {
    CKReadOnlyAliasKey key(m_pDocument->GetAlias(), HKEY_CURRENT_USER);
    m_nDaysBefore = key.GetReplayDaysBefore(1);
    SetNearestComboIndex(m_comboStep, int(key.GetReplayStepIntervalSeconds(1800)));
    SetNearestComboIndex(m_comboRate, int(key.GetReplayRefreshIntervalSeconds(10)));
  } else {
    m_nDaysBefore = 1;
    if (m_comboStep.m_hWnd) m_comboStep.SetCurSel(0);
    if (m_comboRate.m_hWnd) m_comboRate.SetCurSel(0);
  }

  if (m_toggle.m_hWnd) {
    CBitmap24 sigma;
    if (sigma.load("16sigu.bmp")) {
      CRect r;
      m_toggle.GetWindowRect(&r);
      ScreenToClient(&r);
      m_toggle.SetWindowPos(nullptr, r.left, r.top, 2 * sigma.infoHdr()->biWidth, std::abs(sigma.infoHdr()->biHeight),
                            SWP_NOZORDER | SWP_NOACTIVATE);
      sigma.unload();
    }
    m_toggle.SetSeparation(0);
    m_toggle.Configure(0, "S", "D");
    m_toggle.SetToolTipText("Toggle display (summation/difference)");
    m_toggle.LoadStandardBitmaps(kToggleSet1, "tgl_l.bmp", "16sigu.bmp", "16sigd.bmp");
    m_toggle.LoadStandardBitmaps(kToggleSet2, "tgl_r.bmp", "16delu.bmp", "16deld.bmp");
  }
  CRect client;
  GetClientRect(&client);
  layout(client.Width());
  return TRUE;
}

CString CReplayDialogBar::title() const { return m_pDocument ? m_pDocument->GetTitleString() : CString(); }

void CReplayDialogBar::setStatus(LPCSTR text, BOOL repaintNow) {
  if (!m_staticStatus.m_hWnd) return;
  m_staticStatus.SetWindowText(text);
  if (repaintNow) m_staticStatus.UpdateWindow();
}

void CReplayDialogBar::writeAliasValue(const char *name, long value) {
  if (!m_pDocument) return;
  CKWritableAliasKey key(m_pDocument->GetAlias(), HKEY_CURRENT_USER);
  if (strcmp(name, "Replay Days Before") == 0) key.WriteReplayDaysBefore(int(value));
  else if (strcmp(name, "Replay Step Interval") == 0) key.WriteReplayStepIntervalSeconds(value);
  else key.WriteReplayRefreshIntervalSeconds(value);
}

void CReplayDialogBar::stopStepping() {
  m_bStepping = FALSE;
  UpdateReplayButtons();
}

long CReplayDialogBar::GetReplayStepSeconds() { return selectedSeconds(m_comboStep); }
long CReplayDialogBar::GetReplayRateSeconds() { return selectedSeconds(m_comboRate); }

void CReplayDialogBar::LoadReplayList(int nDaysBefore, CTime timeEnd) {
  setStatus("Loading Data Points ...");
  CTime start = timeEnd - CTimeSpan(time_t(nDaysBefore) * 86400);
  CString endText = timeEnd.Format("%x at %X");
  CString server = serverText(timeEnd);
  m_arraySequence.RemoveAll();
  m_arrayInstanceStart.RemoveAll();
  if (m_timeline.m_hWnd) {
    m_timeline.SetPointCount(0);
    m_timeline.SetTimeSpan(long(start.GetTime()), long(timeEnd.GetTime()));
  }
  if (m_pDocument && m_timeline.m_hWnd) {
    CKZdContextDataReplayList list(nullptr, nDaysBefore, server);
    short status = list.Get(m_pDocument->GetConnectionContext(), m_pDocument->GetInstancePosition());
    if (status != 0) {
      int box = MB_ICONEXCLAMATION;
      CKEventLog::PostEventMessage(EVT_ERROR, &box, this, kBarSource, 474,
                                   "There are no Replay Data Points for the %d day(s) ending %s", nDaysBefore,
                                   LPCSTR(endText));
      setStatus("Data Point Load Error");
    } else {
      int n = int(list.data().GetSize());
      if (n == 0) {
        int box = MB_ICONINFORMATION;
        CKEventLog::PostEventMessage(EVT_DEBUG, &box, this, kBarSource, 426,
                                     "Found No Replay Data Points for the %d day(s) ending %s, return Code %d.",
                                     nDaysBefore, LPCSTR(endText), int(status));
        setStatus("No Data Points In Range");
      }
      m_nCurrentIndex = n - 1;
      m_arraySequence.SetSize(n);
      m_arrayInstanceStart.SetSize(n);
      m_timeline.SetPointCount(n);
      std::vector<time_t> t(size_t(n), 0);
      for (int i = 0; i < n; ++i) {
        CKZdDataReplayList *rec = list.data()[i];
        m_arraySequence[i] = double(rec->collect_seq());
        m_arrayInstanceStart[i] = CKTime::GetOracleCTime(rec->inst_start_date());
        t[size_t(i)] = CKTime::GetOracleCTime(rec->collect_sysdate()).GetTime();
        m_timeline.SetPoint(i, double(rec->sysperf_value()), long(t[size_t(i)]));
      }
      for (int i = 1; i < n; ++i) {
        if (CString(list.data()[i]->inst_start_date()) != CString(list.data()[i - 1]->inst_start_date()))
          m_timeline.SetPointStyle(i, 3);
        else if (i >= 3 && KReplayRhythmBreak(t[size_t(i - 3)], t[size_t(i - 2)], t[size_t(i - 1)], t[size_t(i)]))
          m_timeline.SetPointStyle(i - 1, 1);
      }
    }
  }
  PostMessage(WM_REPLAY_SETCURSOR, 0, 1);
}

LRESULT CReplayDialogBar::OnSetReplayCursor(WPARAM wParam, LPARAM lParam) {
  if (!m_timeline.m_hWnd) return 0;
  m_timeline.SetCursorIndex(long(wParam));
  if (lParam) m_timeline.CenterCursorInViewPort();
  m_timeline.Invalidate();
  return 0;
}

void CReplayDialogBar::OnCursorIndexChangedTimelinectrlReplay(long nIndex, double, long lTime) {
  int count = int(std::min(m_arraySequence.GetSize(), m_arrayInstanceStart.GetSize()));
  if (nIndex < 0 || nIndex >= count) return;
  if (m_pDocument) {
    if (nIndex < m_nCurrentIndex || m_arrayInstanceStart[nIndex] != m_arrayInstanceStart[m_nCurrentIndex])
      m_pDocument->FlushReplayContexts(FALSE);
    m_nCurrentIndex = int(nIndex);
    double seq = m_arraySequence[nIndex];
    CZdDb *db = m_pDocument->GetZdDb();
    CZdDbReplayInit init(db, int(seq));
    short status = db ? init.run() : short(ZD_ERR_UNSUPPORTED);
    if (status == 0) {
      m_pDocument->OnRefresh(CDocumentKZD::updateReplay);
      m_timePoint = CTime(time_t(lTime));
      setStatus(m_timePoint.Format("%x at %I:%M:%S %p"));
      m_timeline.CenterCursorInViewPort();
      m_timeline.Invalidate();
    } else {
      int box = MB_ICONEXCLAMATION;
      CKEventLog::PostEventMessage(EVT_ERROR, &box, this, kBarSource, 386,
                                   "Failed to replay data point %ld (Sequence No %1.0f).  Return code \"%s\" (%hd, %ld).",
                                   nIndex, seq, CZdIO::rc(status), status, db ? long(db->extError()) : 0L);
      m_bStepping = FALSE;
    }
  }
  UpdateReplayButtons();
}

void CReplayDialogBar::StepReplay() {
  if (!m_timeline.m_hWnd) return;
  long c = m_timeline.GetCursorIndex();
  long upper = m_timeline.GetUpperBound();
  double value = 0;
  long tc = 0;
  if (c < 0 || upper < 0 || !m_timeline.GetPoint(c, &value, &tc)) {
    PostMessage(WM_REPLAY_SETCURSOR, 0, 1);
    return;
  }
  std::vector<long> times(size_t(upper) + 1, 0);
  for (long i = 0; i <= upper; ++i) {
    long t = 0;
    m_timeline.GetPoint(i, &value, &t);
    times[size_t(i)] = t;
  }
  bool ranOff = false;
  long i = KReplayStepTarget(times, c, GetReplayStepSeconds(), ranOff);
  if (ranOff) stopStepping();
  PostMessage(WM_REPLAY_SETCURSOR, WPARAM(i), 1);
}

void CReplayDialogBar::OnReplayTick() {
  if (!m_timeline.m_hWnd) return;
  long start = 0, end = 0;
  m_timeline.GetTimeSpan(&start, &end);
  long perPixel = long(m_timeline.GetTimePerViewPortPixel() + 0.5);
  CTime now = CTime::GetCurrentTime();
  if (long(now.GetTime()) > end + perPixel) {
    m_timeline.SetTimeSpan(start, long(now.GetTime()));
    m_timeline.Invalidate();
  }
  long r = GetReplayRateSeconds();
  if (m_bStepping && r > 0 && m_timeLastStep + CTimeSpan(r) < now) {
    m_timeLastStep = now;
    StepReplay();
  }
}

void CReplayDialogBar::UpdateReplayButtons() {
  if (!m_btnGoPause.m_hWnd) return;
  if (m_bStepping != s_bSteppingDrawn) {
    s_bSteppingDrawn = m_bStepping;
    if (m_bStepping)
      m_btnGoPause.LoadBitmaps("16Rp_PaU.bmp", "16Rp_PaD.bmp", "16Rp_PaU.bmp", "16Rp_PaX.bmp", "16Msk.bmp");
    else
      m_btnGoPause.LoadBitmaps("16Rp_GoU.bmp", "16Rp_GoD.bmp", "16Rp_GoU.bmp", "16Rp_GoX.bmp", "16Msk.bmp");
    m_btnGoPause.Invalidate();
  }
  long upper = m_timeline.m_hWnd ? m_timeline.GetUpperBound() : -1;
  long cursor = m_timeline.m_hWnd ? m_timeline.GetCursorIndex() : -1;
  m_btnGoPause.EnableWindow(upper > 0);
  if (m_btnStep.m_hWnd) m_btnStep.EnableWindow(cursor < upper);
  if (m_btnRewind.m_hWnd) m_btnRewind.EnableWindow(upper > 0 && cursor > 0);
  m_btnGoPause.Invalidate();
  if (m_btnStep.m_hWnd) m_btnStep.Invalidate();
  if (m_btnRewind.m_hWnd) m_btnRewind.Invalidate();
  Invalidate();
}

void CReplayDialogBar::OnReplayClose() {
  CKEventLog::PostUserEvent(this, "OnReplayClose()", title(), kBarSource, 644, "%s", "");
  stopStepping();
  if (m_pDocument) m_pDocument->ExitReplay();
}

void CReplayDialogBar::OnReplayConfigure() {
  CKEventLog::PostUserEvent(this, "OnReplayConfigure()", title(), kBarSource, 654, "%s", "");
  stopStepping();
  CReplayConfigureDialog dlg(AfxGetMainWnd(), m_pDocument);
  dlg.m_nDaysBefore = m_nDaysBefore;
  if (dlg.DoModal() != IDOK) return;
  m_nDaysBefore = dlg.m_nDaysBefore;
  if (m_pDocument) {
    writeAliasValue("Replay Days Before", m_nDaysBefore);
    m_timeEnd = dlg.m_timeEnd;
    LoadReplayList(m_nDaysBefore, m_timeEnd);
  }
}

void CReplayDialogBar::OnReplayGoPause() {
  CKEventLog::PostUserEvent(this, "OnReplayGoPause()", title(), kBarSource, 673, "%s", "");
  m_bStepping = !m_bStepping;
  m_btnGoPause.SetState(FALSE);
  UpdateReplayButtons();
  if (m_bStepping && m_timeline.m_hWnd && m_timeline.GetCursorIndex() == m_timeline.GetUpperBound()) {
    setStatus("Rewinding ...", TRUE);
    PostMessage(WM_REPLAY_SETCURSOR, 0, 1);
  }
}

void CReplayDialogBar::OnReplayRewind() {
  CKEventLog::PostUserEvent(this, "OnReplayRewind()", title(), kBarSource, 691, "%s", "");
  m_bStepping = FALSE;
  setStatus("Rewinding ...", TRUE);
  m_btnRewind.SetState(FALSE);
  m_btnRewind.SetCheck(0);
  UpdateReplayButtons();
  PostMessage(WM_REPLAY_SETCURSOR, 0, 1);
}

void CReplayDialogBar::OnReplayStep() {
  CKEventLog::PostUserEvent(this, "OnReplayStep()", title(), kBarSource, 706, "%s", "");
  m_bStepping = FALSE;
  m_btnStep.SetState(FALSE);
  m_btnStep.SetCheck(0);
  UpdateReplayButtons();
  StepReplay();
}

void CReplayDialogBar::OnDropdownReplayComboRate() {
  CKEventLog::PostUserEvent(this, "OnDropdownReplayComboRate()", title(), kBarSource, 726, "%s", "");
  stopStepping();
}

void CReplayDialogBar::OnDropdownReplayComboStep() {
  CKEventLog::PostUserEvent(this, "OnDropdownReplayComboStep()", title(), kBarSource, 733, "%s", "");
  stopStepping();
}

void CReplayDialogBar::OnClickTimelinectrlReplay() {
  CKEventLog::PostUserEvent(this, "OnClickTimelinectrlReplay()", title(), kBarSource, 740, "%s", "");
  stopStepping();
}

void CReplayDialogBar::OnSelchangeReplayComboRate() {
  long seconds = GetReplayRateSeconds();
  CKEventLog::PostUserEvent(this, "OnSelchangeReplayComboRate()", title(), kBarSource, 748, "Rate = %d", int(seconds));
  writeAliasValue("Replay Refresh Interval", seconds);
}

void CReplayDialogBar::OnSelchangeReplayComboStep() {
  long seconds = GetReplayStepSeconds();
  CKEventLog::PostUserEvent(this, "OnSelchangeReplayComboStep()", title(), kBarSource, 759, "Step = %d", int(seconds));
  writeAliasValue("Replay Step Interval", seconds);
}

void CReplayDialogBar::OnStateChangeToggleSigmaDelta(BOOL bState) {
  CKEventLog::PostUserEvent(this, "OnStateChangeToggleSigmaDelta()", title(), kBarSource, 769, "%s", "");
  if (m_pDocument) m_pDocument->SetDeltaMode(!bState);
}

void CReplayDialogBar::layout(int w) {
  if (!m_hWnd || !m_btnTopIcon.m_hWnd || !m_staticReplay.m_hWnd) return;
  auto rectOf = [this](CWnd &c) {
    CRect r;
    c.GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  };
  auto place = [this](CWnd &c, int left, int top, int width, int height) {
    c.SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  };
  // Puts c's right edge at right; its left.
  auto rightAt = [&](CWnd &c, int right) {
    CRect r = rectOf(c);
    place(c, right - r.Width(), r.top, r.Width(), r.Height());
    return right - r.Width();
  };
  int gap = rectOf(m_staticReplay).left - rectOf(m_btnTopIcon).right;
  int frame = ::GetSystemMetrics(SM_CXFRAME);
  int x = w;
  if (m_btnReturn.m_hWnd) x = rightAt(m_btnReturn, x - frame);
  if (m_comboStep.m_hWnd) {
    x = rightAt(m_comboStep, x - frame);
    if (m_comboRate.m_hWnd) {
      CRect s = rectOf(m_comboStep), r = rectOf(m_comboRate);
      place(m_comboRate, s.left, r.top, s.Width(), r.Height());
    }
  }
  if (m_staticStep.m_hWnd) {
    x = rightAt(m_staticStep, x - 1);
    if (m_staticRate.m_hWnd) {
      CRect s = rectOf(m_staticStep), r = rectOf(m_staticRate);
      place(m_staticRate, s.left, r.top, s.Width(), r.Height());
    }
  }
  int x2 = x - gap;
  if (m_btnConfigure.m_hWnd) x = rightAt(m_btnConfigure, x2);
  if (m_toggle.m_hWnd) x = rightAt(m_toggle, x - gap);
  if (m_staticStatus.m_hWnd) {
    CRect r = rectOf(m_staticStatus);
    place(m_staticStatus, x, r.top, x2 - x, r.Height());
  }
  if (m_timeline.m_hWnd) {
    CRect r = rectOf(m_timeline);
    if (x - gap > r.left) place(m_timeline, r.left, r.top, x - gap - r.left, r.Height());
  }
  Invalidate();
}

void CReplayDialogBar::OnSize(UINT nType, int cx, int cy) {
  CKStandardDialogBar::OnSize(nType, cx, cy);
  layout(cx);
}

void CReplayDialogBar::OnDestroy() {
  CKStandardDialogBar::OnDestroy();
  if (!m_pDocument) return;
  CConnectionDocument *doc = m_pDocument;
  doc->OnReplayDialogDestroying();
  writeAliasValue("Replay Days Before", m_nDaysBefore);
  writeAliasValue("Replay Step Interval", GetReplayStepSeconds());
  writeAliasValue("Replay Refresh Interval", GetReplayRateSeconds());
}

void CReplayDialogBar::OnPaint() { CPaintDC dc(this); }

void CReplayDialogBar::OnMove(int x, int y) { CKStandardDialogBar::OnMove(x, y); }

////////////////////////////////////////////////////////////////////////////
// CReplayConfigureDialog

IMPLEMENT_DYNAMIC(CReplayConfigureDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CReplayConfigureDialog, CKPaletteDialog)
END_MESSAGE_MAP()

CReplayConfigureDialog::CReplayConfigureDialog(CWnd *pParent, CConnectionDocument *pDocument)
    : CKPaletteDialog(IDD_REPLAY_CONFIGURE, pParent, pDocument), m_timeEnd(CTime::GetCurrentTime()), m_nDaysBefore(1) {}

void CReplayConfigureDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REPLAY_DATEFRAME, m_staticDateFrame);
  DDX_Text(pDX, IDC_REPLAY_DAYS, m_nDaysBefore);
  DDV_MinMaxInt(pDX, m_nDaysBefore, 1, 30);
  DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CReplayConfigureDialog::OnInitDialog() {
  BOOL result = CKPaletteDialog::OnInitDialog();
  CRect r;
  if (CWnd *frame = GetDlgItem(IDC_REPLAY_DATEFRAME)) {
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
  }
  if (m_dateTime.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, IDC_REPLAY_DATETIME)) {
    CClientDC dc(this);
    m_font.CreatePointFont(80, "MS Sans Serif", &dc);
    m_dateTime.SendMessage(WM_SETFONT, WPARAM(m_font.GetSafeHandle()), FALSE);
  }
  m_timeEnd = CTime::GetCurrentTime();
  m_strEndTime = serverText(m_timeEnd);
  UpdateData(FALSE);
  return result;
}

void CReplayConfigureDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!m_dateTime.m_hWnd) return;
  int year = m_dateTime.GetYear(), month = m_dateTime.GetMonth(), day = m_dateTime.GetDay();
  CTime now = CTime::GetCurrentTime();
  CTime chosen(year, month, day, m_dateTime.GetHour(), m_dateTime.GetMinute(), m_dateTime.GetSecond());
  if (chosen > now) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    MessageBox("Please do not enter future dates!", "Date Error", MB_ICONEXCLAMATION);
    return;
  }
  bool today = year == now.GetYear() && month == now.GetMonth() && day == now.GetDay();
  int hour = today ? now.GetHour() : 23, minute = today ? now.GetMinute() : 59, second = today ? now.GetSecond() : 59;
  m_strEndTime.Format("%04d:%02d:%02d:%02d:%02d:%02d", year, month, day, hour, minute, second);
  m_timeEnd = CKTime::GetOracleCTime(m_strEndTime);
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kDialogSource, 111, "%s", LPCSTR(m_strEndTime));
  EndDialog(IDOK);
}

void CReplayConfigureDialog::OnCancel() {
  CKEventLog::PostUserEvent(this, "OnCancel()", GetDocumentTitleString(), kDialogSource, 69, "%s", "");
  EndDialog(IDCANCEL);
}
