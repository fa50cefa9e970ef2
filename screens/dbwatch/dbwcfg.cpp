// "Configure Oracle Probecore": the collector's state and configuration,
// starting and stopping it and its detail collection, and the new
// configuration as one record.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dbwobjs.h"
#include "eventlog.h"
#include "fpdatetime.h"
#include "kmisc.h"
#include "kuser.h"
#include "kzdtime.h"
#include "roundbtn.h"

namespace {

enum {
  IDD_BG_STATUS = 315,
  IDC_BG_INTERVAL = 2005,
  IDC_BG_JOB = 2006,
  IDC_BG_STARTED = 2007,
  IDC_BG_EXEC = 2008,
  IDC_BG_COLLECT = 2009,
  IDC_BG_SEGWATCH = 2010,
  IDC_BG_KEEP = 2011,
  IDC_BG_DEBUG = 2012,
  IDC_BG_DETAIL = 2013,
  IDC_BG_COLLECT_CFG = 2014,
  IDC_BG_SEGWATCH_CFG = 2015,
  IDC_BG_DETAIL_CFG = 2016,
  IDC_BG_INTERVAL_CFG = 2017,
  IDC_BG_KEEP_CFG = 2018,
  IDC_BG_PURGE_CFG = 2019,
  IDC_BG_INTERVAL_NEW = 2020,
  IDC_BG_LIST_COLLECT = 1997,
  IDC_BG_LIST_DETAIL = 1998,
  IDC_BG_UPDATE = 1999,
  IDC_BG_LIST_SEGWATCH = 2000,
  IDC_BG_LIST_KEEP = 2001,
  IDC_BG_LIST_PURGE = 2002,
  IDC_BG_CANCEL = 2003,
  IDC_BG_REFRESH = 2021,
  IDC_BG_COLLECTOR = 2022,
  IDC_BG_DETAIL_BTN = 2023,
  IDC_BG_START_FRAME = 2024,
  IDC_BG_STOP_FRAME = 2025,
  IDC_BG_START_DATE = 2026,
  IDC_BG_STOP_DATE = 2027,
};

const char kSource[] = "dbwcfg";

const DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER;
const DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
const DWORD kButton = BS_OWNERDRAW | WS_TABSTOP;

// Columns: label 6, current status 92, current config 162, new config 232.
kuser::DialogItem row(int label, LPCSTR text, short y) { return {label, "STATIC", text, 0, 10, short(y + 2), 80, 9}; }
kuser::DialogItem edit(int id, short x, short y, DWORD style = kReadOnly) { return {id, "EDIT", "", style, x, y, 64, 12}; }

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {{IDD_BG_STATUS,
                     "Configure Oracle Probecore",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,
                     0,
                     310,
                     292,
                     {{-1, "STATIC", "Current Status", 0, 92, 4, 64, 9},
                      {-1, "STATIC", "Current Config", 0, 162, 4, 64, 9},
                      {-1, "STATIC", "New Config", 0, 232, 4, 64, 9},
                      {-1, "BUTTON", "&General Probecore Status", BS_GROUPBOX, 4, 15, 302, 61},
                      row(-1, "Execution Status:", 26),
                      edit(IDC_BG_EXEC, 92, 26),
                      row(-1, "Job Number:", 42),
                      edit(IDC_BG_JOB, 92, 42),
                      row(-1, "Started At:", 58),
                      {IDC_BG_STARTED, "EDIT", "", kReadOnly, 92, 58, 120, 12},
                      {IDC_BG_REFRESH, "BUTTON", "&Refresh", kButton, 232, 54, 56, 18},
                      {-1, "BUTTON", "&Collector Status/Configuration", BS_GROUPBOX, 4, 80, 302, 110},
                      row(-1, "Collect Status:", 92),
                      edit(IDC_BG_COLLECT, 92, 92),
                      edit(IDC_BG_COLLECT_CFG, 162, 92),
                      {IDC_BG_LIST_COLLECT, "COMBOBOX", "", kDropList, 232, 92, 64, 12},
                      row(-1, "Segwatch Status:", 108),
                      edit(IDC_BG_SEGWATCH, 92, 108),
                      edit(IDC_BG_SEGWATCH_CFG, 162, 108),
                      {IDC_BG_LIST_SEGWATCH, "COMBOBOX", "", kDropList, 232, 108, 64, 12},
                      row(-1, "Debug Status:", 124),
                      edit(IDC_BG_DEBUG, 92, 124),
                      row(-1, "Keep Packages:", 140),
                      edit(IDC_BG_KEEP, 92, 140),
                      edit(IDC_BG_KEEP_CFG, 162, 140),
                      {IDC_BG_LIST_KEEP, "COMBOBOX", "", kDropList, 232, 140, 64, 12},
                      row(-1, "Collection Interval:", 156),
                      edit(IDC_BG_INTERVAL, 92, 156),
                      edit(IDC_BG_INTERVAL_CFG, 162, 156),
                      edit(IDC_BG_INTERVAL_NEW, 232, 156, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
                      {IDC_BG_COLLECTOR, "BUTTON", "Start", kButton, 232, 170, 56, 18},
                      {-1, "BUTTON", "&Replay Collection Status/Configuration", BS_GROUPBOX, 4, 194, 302, 74},
                      row(-1, "Replay Collector:", 206),
                      edit(IDC_BG_DETAIL, 92, 206),
                      edit(IDC_BG_DETAIL_CFG, 162, 206),
                      {IDC_BG_LIST_DETAIL, "COMBOBOX", "", kDropList, 232, 206, 64, 12},
                      row(-1, "Purge:", 222),
                      edit(IDC_BG_PURGE_CFG, 162, 222),
                      {IDC_BG_LIST_PURGE, "COMBOBOX", "", kDropList, 232, 222, 64, 12},
                      row(-1, "Start Collection at:", 238),
                      {IDC_BG_START_FRAME, "STATIC", "", 0, 92, 238, 100, 12, 0, true},
                      row(-1, "Stop Collection at:", 252),
                      {IDC_BG_STOP_FRAME, "STATIC", "", 0, 92, 252, 100, 12, 0, true},
                      {IDC_BG_DETAIL_BTN, "BUTTON", "Start", kButton, 232, 244, 56, 18, 0, true},
                      {IDOK, "BUTTON", "OK", kButton | BS_DEFPUSHBUTTON, 40, 272, 56, 18},
                      {IDC_BG_UPDATE, "BUTTON", "&Update", kButton | WS_DISABLED, 126, 272, 56, 18},
                      {IDC_BG_CANCEL, "BUTTON", "&Cancel", kButton, 212, 272, 56, 18}}}}});

void copyText(char *dst, size_t cap, LPCSTR text) { snprintf(dst, cap, "%s", text ? text : ""); }

void formatDate(char *dst, size_t cap, const int v[6]) {
  snprintf(dst, cap, "%04d:%02d:%02d:%02d:%02d:%02d", v[0], v[1], v[2], v[3], v[4], v[5]);
}

void userEvent(CDialog *dlg, LPCSTR action, CString title) {
  CKEventLog::PostUserEvent(dlg, action, title, kSource, __LINE__, "%s", "");
}

void readDate(CfpDateTime *field, int v[6]) {
  if (!field || !::IsWindow(field->m_hWnd)) {
    for (int i = 0; i < 6; ++i) v[i] = 0;
    return;
  }
  v[0] = field->GetYear();
  v[1] = field->GetMonth();
  v[2] = field->GetDay();
  v[3] = field->GetHour();
  v[4] = field->GetMinute();
  v[5] = field->GetSecond();
}

void writeDate(CfpDateTime *field, const CString &text) {
  if (!field || !::IsWindow(field->m_hWnd) || text.IsEmpty()) return;
  CTime t = CKTime::GetOracleCTime(text);
  field->SetYear(t.GetYear());
  field->SetMonth(t.GetMonth());
  field->SetDay(t.GetDay());
  field->SetHour(t.GetHour());
  field->SetMinute(t.GetMinute());
  field->SetSecond(t.GetSecond());
}

}  // namespace

namespace dbw {

CString OnOffText(const CString &value) {
  if (value.GetLength() <= 2) return "<error>";
  return value.Left(3) == "NO_" ? "OFF" : "ON";
}

BOOL IsOffText(const CString &value) { return OnOffText(value).CompareNoCase("OFF") == 0; }

C_driver_config_rectype KBuildBgConfig(const KBgConfigInput &in) {
  C_driver_config_rectype r;
  memset(&r, 0, sizeof r);
  copyText(r.collect, sizeof r.collect, in.collect == 0 ? "COLLECT" : "NO_COLLECT");
  copyText(r.segwatch, sizeof r.segwatch, in.segwatch == "OFF" ? CString("NO_SEGWATCH") : in.segwatch);
  copyText(r.keep_pkgs, sizeof r.keep_pkgs, in.keep == 0 ? "KEEP" : "NO_KEEP");
  r.collect_interval = atof(in.interval);
  copyText(r.detail_mode, sizeof r.detail_mode, in.detailMode);
  copyText(r.detail_purge, sizeof r.detail_purge, in.purge == 0 ? "PURGE" : "NO_PURGE");
  formatDate(r.detail_start_date, sizeof r.detail_start_date, in.start);
  formatDate(r.detail_end_date, sizeof r.detail_end_date, in.stop);
  return r;
}

BOOL CBgProcessStatusDialog::m_bSettingDates = FALSE;

IMPLEMENT_DYNAMIC(CBgProcessStatusDialog, COracleInstanceDialog)

BEGIN_MESSAGE_MAP(CBgProcessStatusDialog, COracleInstanceDialog)
  ON_CBN_SELCHANGE(IDC_BG_LIST_COLLECT, OnChange)
  ON_CBN_SELCHANGE(IDC_BG_LIST_SEGWATCH, OnChange)
  ON_CBN_SELCHANGE(IDC_BG_LIST_KEEP, OnChange)
  ON_CBN_SELCHANGE(IDC_BG_LIST_DETAIL, OnChange)
  ON_CBN_SELCHANGE(IDC_BG_LIST_PURGE, OnChange)
  ON_EN_CHANGE(IDC_BG_INTERVAL_NEW, OnChange)
  ON_BN_CLICKED(IDC_BG_UPDATE, OnUpdate)
  ON_BN_CLICKED(IDC_BG_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_BG_COLLECTOR, OnCollector)
  ON_BN_CLICKED(IDC_BG_DETAIL_BTN, OnDetail)
  ON_BN_CLICKED(IDC_BG_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CBgProcessStatusDialog::CBgProcessStatusDialog(CWnd *pParent, CDocumentWndAware *pDocument)
    : COracleInstanceDialog(IDD_BG_STATUS, pParent, pDocument),
      m_nCollect(-1),
      m_nDetailMode(-1),
      m_nKeep(-1),
      m_nPurge(-1),
      m_pStart(nullptr),
      m_pStop(nullptr) {}

CBgProcessStatusDialog::~CBgProcessStatusDialog() {
  delete m_pStart;
  delete m_pStop;
}

void CBgProcessStatusDialog::DoDataExchange(CDataExchange *pDX) {
  COracleInstanceDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BG_LIST_COLLECT, m_listCollect);
  DDX_Control(pDX, IDC_BG_LIST_SEGWATCH, m_listSegwatch);
  DDX_Control(pDX, IDC_BG_LIST_KEEP, m_listKeep);
  DDX_Control(pDX, IDC_BG_LIST_DETAIL, m_listDetail);
  DDX_Control(pDX, IDC_BG_LIST_PURGE, m_listPurge);
  DDX_Control(pDX, IDC_BG_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_BG_COLLECTOR, m_btnCollector);
  DDX_Control(pDX, IDC_BG_DETAIL_BTN, m_btnDetail);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_BG_UPDATE, m_btnUpdate);
  DDX_Control(pDX, IDC_BG_CANCEL, m_btnCancel);
  DDX_Text(pDX, IDC_BG_EXEC, m_strExecStatus);
  DDX_Text(pDX, IDC_BG_JOB, m_strJobNumber);
  DDX_Text(pDX, IDC_BG_STARTED, m_strStartedAt);
  DDX_Text(pDX, IDC_BG_COLLECT, m_strCollectStatus);
  DDX_Text(pDX, IDC_BG_COLLECT_CFG, m_strCollectConfig);
  DDX_Text(pDX, IDC_BG_SEGWATCH, m_strSegwatchStatus);
  DDX_Text(pDX, IDC_BG_SEGWATCH_CFG, m_strSegwatchConfig);
  DDX_Text(pDX, IDC_BG_DEBUG, m_strDebugStatus);
  DDX_Text(pDX, IDC_BG_KEEP, m_strKeepStatus);
  DDX_Text(pDX, IDC_BG_KEEP_CFG, m_strKeepConfig);
  DDX_Text(pDX, IDC_BG_INTERVAL, m_strIntervalStatus);
  DDX_Text(pDX, IDC_BG_INTERVAL_CFG, m_strIntervalConfig);
  DDX_Text(pDX, IDC_BG_INTERVAL_NEW, m_strIntervalNew);
  DDX_Text(pDX, IDC_BG_DETAIL, m_strDetailStatus);
  DDX_Text(pDX, IDC_BG_DETAIL_CFG, m_strDetailConfig);
  DDX_Text(pDX, IDC_BG_PURGE_CFG, m_strPurgeConfig);
  DDX_CBIndex(pDX, IDC_BG_LIST_COLLECT, m_nCollect);
  DDX_CBIndex(pDX, IDC_BG_LIST_DETAIL, m_nDetailMode);
  DDX_CBIndex(pDX, IDC_BG_LIST_KEEP, m_nKeep);
  DDX_CBIndex(pDX, IDC_BG_LIST_PURGE, m_nPurge);
  // The segwatch list by its text: an empty text selects nothing.
  if (::IsWindow(m_listSegwatch.m_hWnd)) {
    if (pDX->m_bSaveAndValidate) {
      int i = m_listSegwatch.GetCurSel();
      m_strSegwatch.Empty();
      if (i >= 0) m_listSegwatch.GetLBText(i, m_strSegwatch);
    } else {
      m_listSegwatch.SetCurSel(m_strSegwatch.IsEmpty() ? -1 : m_listSegwatch.FindStringExact(-1, m_strSegwatch));
    }
  }
}

BOOL CBgProcessStatusDialog::OnInitDialog() {
  COracleInstanceDialog::OnInitDialog();
  for (CRoundBitmapButton *b : {&m_btnRefresh, &m_btnCollector, &m_btnDetail, &m_btnOK, &m_btnUpdate, &m_btnCancel})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  const std::pair<CComboBox *, std::vector<LPCSTR>> lists[] = {
      {&m_listCollect, {"ON", "OFF"}},
      {&m_listSegwatch, {"OFF", "ALL_SEGS", "TEMP_SEGS"}},
      {&m_listKeep, {"ON", "OFF"}},
      {&m_listDetail, {"DAILY", "MANUAL", "CONTINUOUS"}},
      {&m_listPurge, {"ON", "OFF"}}};
  for (const auto &[list, entries] : lists) {
    list->ResetContent();
    for (LPCSTR e : entries) list->AddString(e);
  }
  static CFont font;
  if (!font.GetSafeHandle()) font.CreatePointFont(80, "MS Sans Serif");
  CfpDateTime **fields[2] = {&m_pStart, &m_pStop};
  const int frames[2] = {IDC_BG_START_FRAME, IDC_BG_STOP_FRAME};
  const int ids[2] = {IDC_BG_START_DATE, IDC_BG_STOP_DATE};
  for (int i = 0; i < 2; ++i) {
    CRect rect(0, 0, 0, 0);
    if (CWnd *frame = GetDlgItem(frames[i])) {
      frame->GetWindowRect(&rect);
      ScreenToClient(&rect);
    }
    *fields[i] = new CfpDateTime;
    if ((*fields[i])->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, UINT(ids[i])))
      (*fields[i])->SetFont(&font);
  }
  RefreshStatus();
  return TRUE;
}

BOOL CBgProcessStatusDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_CHANGE && (LOWORD(wParam) == IDC_BG_START_DATE || LOWORD(wParam) == IDC_BG_STOP_DATE) &&
      !m_bSettingDates)
    m_btnUpdate.EnableWindow(TRUE);
  return COracleInstanceDialog::OnCommand(wParam, lParam);
}

void CBgProcessStatusDialog::OnChange() {
  if (m_bSettingDates) return;  // the dialog's own writes
  CKWaitCursor wait(dbw::MainWindow());
  if (UpdateData(TRUE)) m_btnUpdate.EnableWindow(TRUE);
}

void CBgProcessStatusDialog::RefreshStatus() {
  CKWaitCursor wait(dbw::MainWindow());
  struct Setting {
    Setting() { m_bSettingDates = TRUE; }
    ~Setting() { m_bSettingDates = FALSE; }
  } setting;
  for (CString *s : {&m_strExecStatus, &m_strJobNumber, &m_strStartedAt, &m_strCollectStatus, &m_strCollectConfig,
                     &m_strSegwatchStatus, &m_strSegwatchConfig, &m_strDebugStatus, &m_strKeepStatus,
                     &m_strKeepConfig, &m_strIntervalStatus, &m_strIntervalConfig, &m_strIntervalNew,
                     &m_strDetailStatus, &m_strDetailConfig, &m_strPurgeConfig, &m_strSegwatch, &m_strStart,
                     &m_strStop})
    s->Empty();
  m_nCollect = m_nDetailMode = m_nKeep = m_nPurge = -1;
  UpdateData(FALSE);
  m_btnCollector.EnableWindow(TRUE);
  m_btnCollector.SetWindowText("Start");
  m_btnDetail.EnableWindow(FALSE);
  m_btnDetail.SetWindowText("Start");
  m_btnDetail.ShowWindow(SW_HIDE);
  m_btnUpdate.EnableWindow(FALSE);

  COracleInstanceDocument *doc = GetOracleInstanceDocument();
  if (!doc || !doc->IsConnected()) return;
  CKZdContext *context = GetConnectionContext();
  void *position = GetInstancePosition();
  if (!context || !position) return;

  CKZdContextDataBgStatus state;
  if (state.Get(context, position) != 0 || state.data().GetSize() < 1) return;
  const CKZdDataBgStatus &s = *state.data()[0];
  m_strExecStatus = s.exec_status();
  if (s.job_no() != 0) {
    m_btnCollector.SetWindowText("Stop");
    m_strCollectStatus = s.collect_status();
    m_strSegwatchStatus = s.segwatch_status();
    m_strDetailStatus = s.detail_status();
    m_strDebugStatus = s.debug_status();
    m_strKeepStatus = s.keep_pkgs();
    m_strIntervalStatus = dbw::FormatNumber("%.0f", s.collect_interval());
    m_strJobNumber = dbw::FormatNumber("%.0f", s.job_no());
    CTime started = CKTime::GetOracleCTime(s.start_sysdate());
    m_strStartedAt = started.Format(" %x ") + CKTime::GetTimeInAMPM(started);
  }
  UpdateData(FALSE);

  CKZdContextDataBgConfig config;
  if (config.Get(context, position) != 0 || config.data().GetSize() < 1) return;
  const CKZdDataBgConfig &c = *config.data()[0];
  m_strCollectConfig = OnOffText(c.collect());
  m_nCollect = IsOffText(c.collect()) ? 1 : 0;
  m_strSegwatchConfig = m_strSegwatch = c.segwatch() == "NO_SEGWATCH" ? CString("OFF") : c.segwatch();
  m_strKeepConfig = OnOffText(c.keep_pkgs());
  m_nKeep = IsOffText(c.keep_pkgs()) ? 1 : 0;
  m_strIntervalConfig = m_strIntervalNew = dbw::FormatNumber("%.0f", c.collect_interval());
  m_strDetailConfig = c.detail_mode();
  m_nDetailMode = ::IsWindow(m_listDetail.m_hWnd) ? m_listDetail.FindStringExact(-1, c.detail_mode()) : -1;
  if (m_nDetailMode < 0) m_nDetailMode = -1;
  if (m_nDetailMode == 1 && s.job_no() != 0) {
    if (m_strDetailStatus.CompareNoCase("ACTIVE") == 0) m_btnDetail.SetWindowText("Stop");
    m_btnDetail.ShowWindow(SW_SHOW);
    m_btnDetail.EnableWindow(TRUE);
  }
  m_strPurgeConfig = OnOffText(c.detail_purge());
  m_nPurge = IsOffText(c.detail_purge()) ? 1 : 0;
  m_strStart = c.detail_start_date();
  m_strStop = c.detail_end_date();
  writeDate(m_pStart, m_strStart);
  writeDate(m_pStop, m_strStop);
  UpdateData(FALSE);
}

C_driver_config_rectype CBgProcessStatusDialog::BuildConfig() {
  KBgConfigInput in;
  in.collect = m_nCollect;
  in.segwatch = m_strSegwatch;
  in.keep = m_nKeep;
  in.interval = m_strIntervalNew;
  if (m_nDetailMode >= 0 && ::IsWindow(m_listDetail.m_hWnd)) m_listDetail.GetLBText(m_nDetailMode, in.detailMode);
  in.purge = m_nPurge;
  readDate(m_pStart, in.start);
  readDate(m_pStop, in.stop);
  return KBuildBgConfig(in);
}

void CBgProcessStatusDialog::OnUpdate() {
  userEvent(this, "OnUpdate()", GetDocumentTitleString());
  CKWaitCursor wait(dbw::MainWindow());
  if (!UpdateData(TRUE)) return;
  COracleInstanceDocument *doc = GetOracleInstanceDocument();
  if (doc && doc->IsConnected() && GetZdDb()) {
    C_driver_config_rectype record = BuildConfig();
    m_strStart = record.detail_start_date;
    m_strStop = record.detail_end_date;
    CZdDbBgUtils update(GetZdDb(), &record);
    if (update.run() != 0) {
      ::MessageBeep(MB_ICONEXCLAMATION);
      MessageBox("Couldn't update background collector!", "Background Update Error", MB_ICONEXCLAMATION);
    }
  }
  RefreshStatus();
}

void CBgProcessStatusDialog::RunCommand(CWnd &button, int startOp, int stopOp, LPCSTR failure) {
  UpdateData(TRUE);
  COracleInstanceDocument *doc = GetOracleInstanceDocument();
  if (!doc || !doc->IsConnected() || !GetZdDb()) return;
  CString caption;
  button.GetWindowText(caption);
  CZdDbBgUtils command(GetZdDb(), caption.CompareNoCase("Start") == 0 ? startOp : stopOp);
  if (command.run() != 0) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    MessageBox(failure, "Background Update Error", MB_ICONEXCLAMATION);
    return;
  }
  RefreshStatus();
}

void CBgProcessStatusDialog::OnRefresh() {
  userEvent(this, "OnRefresh()", GetDocumentTitleString());
  RefreshStatus();
}
void CBgProcessStatusDialog::OnCollector() {
  userEvent(this, "OnCollector()", GetDocumentTitleString());
  RunCommand(m_btnCollector, 2, 3, "Couldn't process the background collector!");
}
void CBgProcessStatusDialog::OnDetail() {
  userEvent(this, "OnDetail()", GetDocumentTitleString());
  RunCommand(m_btnDetail, 0, 1, "Couldn't process the detail collector!");
}
void CBgProcessStatusDialog::OnCancelButton() { OnCancel(); }

}  // namespace dbw

BOOL CInstanceOverviewDocument::DisplayBgProcessStatus() {
  dbw::CBgProcessStatusDialog dlg(AfxGetMainWnd(), this);
  return dlg.DoModal() == IDOK;
}
