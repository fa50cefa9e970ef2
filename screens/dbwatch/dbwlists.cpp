// The session lists, the lock lists, the lock filter and the session picker.
#include "dbwlists.h"

#include <memory>

#include "dlgkitres.h"
#include "eventlog.h"
#include "kcolors.h"
#include "kframes.h"
#include "kmisc.h"
#include "kregkeys.h"
#include "kuser.h"
#include "kzdtime.h"
#include "roundbtn.h"

namespace {

using klist::count;
using klist::fmt;
using klist::mainWindow;

const char kFilterSource[] = "dvlkfilt";
const char kPickerSource[] = "DlgLkSes";
const char kGotoTip[] = "Goto Session Detail for session performance stats";

enum {
  IDD_LOCK_FILTERS = 345,
  IDD_SESSION_PICKER = 349,
  IDC_LKF_LABEL_SESSION = 1935,
  IDC_LKF_SESSION = 1948,
  IDC_LKF_LABEL_TYPE = 1878,
  IDC_LKF_TYPE = 1881,
  IDC_LKF_GROUP = 1993,
  IDC_PICKER_LIST = 1953,
};

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {
            {IDD_LOCK_FILTERS,
             "Lock Filters",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME,
             0,
             0,
             170,
             112,
             {{IDC_LKF_GROUP, "BUTTON", "", BS_GROUPBOX, 0, 0, 170, 112},
              {IDC_LKF_LABEL_SESSION, "STATIC", "Session", 0, 8, 10, 50, 9},
              {IDC_LKF_SESSION, "LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_TABSTOP, 62, 8, 100, 12},
              {IDC_LKF_LABEL_TYPE, "STATIC", "Lock Type", 0, 8, 28, 50, 9},
              {IDC_LKF_TYPE, "LISTBOX", "", WS_BORDER | WS_TABSTOP, 62, 26, 100, 24},
              {1994, "BUTTON", "Save Filters", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 58, 80, 10},
              {1995, "BUTTON", "Apply", BS_DEFPUSHBUTTON | WS_TABSTOP, 28, 80, 50, 18},
              {1996, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 92, 80, 50, 18}}},
            {IDD_SESSION_PICKER,
             "Session List",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
             0,
             0,
             140,
             100,
             {{IDC_PICKER_LIST, "SysListView32", "",
               LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP, 0, 0, 140, 100}}}}});


// The session lists' columns.
const KListColumn kSessionColumns[] = {
    {"Session ID", FALSE, TRUE},     {"User Name", FALSE, TRUE},    {"Serial Number", FALSE, TRUE},
    {"Session Status", FALSE, TRUE}, {"Connection Type", FALSE, TRUE}, {"Machine Name", FALSE, TRUE},
    {"Connect Time", FALSE, TRUE}};
const KListColumn kHogColumns[] = {
    {"SID", TRUE, TRUE},           {"User Name", FALSE, FALSE},     {"Machine", FALSE, FALSE},
    {"Hog Stat", TRUE, TRUE},      {"Status", FALSE, FALSE},        {"Conn Type", FALSE, FALSE},
    {"Conn Secs", TRUE, TRUE},     {"CPU", TRUE, TRUE},             {"Physical Reads", TRUE, TRUE},
    {"Block Changes", TRUE, TRUE}, {"Disk Sorts", TRUE, TRUE},      {"Block Gets", TRUE, TRUE},
    {"Con Gets", TRUE, TRUE},      {"Idle Secs", TRUE, TRUE},       {"Serial", TRUE, TRUE}};
const KListColumn kWaitColumns[] = {{"SID", TRUE, TRUE},
                                    {"User Name", FALSE, FALSE},
                                    {"Wait Event", FALSE, FALSE},
                                    {"Wait Time", TRUE, TRUE},
                                    {"Wait State", FALSE, FALSE}};

// The free-cell colours for `control` (the shared palette first when needed); NULL for other windows.
HBRUSH freeCellColors(CDC *pDC, CWnd *pWnd, const CWnd &control) {
  if (!pWnd || !::IsWindow(control.m_hWnd) || pWnd->m_hWnd != control.m_hWnd) return nullptr;
  if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
  pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  pDC->SetBkColor(CKColors::GetShmemFreeCellColor(pDC));
  return CKColors::GetShmemFreeCellHBRUSH();
}


}  // namespace

namespace dbw {

////////////////////////////////////////////////////////////////////////////
// Lists of sessions

IMPLEMENT_DYNAMIC(CSessionRowsView, CInstOvwDlgView)

BEGIN_MESSAGE_MAP(CSessionRowsView, CInstOvwDlgView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSessionRowsView::CSessionRowsView(const KListColumn *columns, int n, BOOL anyId)
    : m_pColumns(columns), m_nColumns(n), m_bAnyId(anyId) {
  m_bBusy = TRUE;
  klist::SetHeadings(this, columns, n);
}

void CSessionRowsView::OnInitialUpdate() {
  UpdateData(FALSE);
  SetInitialFrameSettings();
  {
    CKWaitCursor wait(mainWindow());
    klist::InsertColumns(this, m_pColumns, m_nColumns);
    if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, kGotoTip);
  }
  CInstOvwDlgView::OnInitialUpdate();
}

void CSessionRowsView::OnClickListCtrl() { klist::GotoSessionDetail(this, 0, GetSourceName(), m_bAnyId); }

void CSessionRowsView::OnSize(UINT nType, int cx, int cy) { CStandardDialogView::OnSize(nType, cx, cy); }

IMPLEMENT_DYNCREATE(CViewSessionList, CSessionRowsView)

CViewSessionList::CViewSessionList() : CSessionRowsView(kSessionColumns, count(kSessionColumns), FALSE) {
  m_strViewName = "Session List Details";
  m_strFileName = "KSess.txt";
  m_strBitmap = "SLIST.bmp";
  m_strBitmapMask = "SLISTM.bmp";
  m_bToggle = FALSE;
  m_bFilters = FALSE;
}

void CViewSessionList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataSessions &s = *m_data.data()[r];
    c[0] = fmt("%1.0f", s.SessionID());
    c[1] = s.userName();
    c[2] = fmt("%1.0f", s.serialNumber());
    c[3] = s.status();
    c[4] = s.connType();
    c[5] = s.machine();
    CTime t = CKTime::GetOracleCTime(s.connTime());
    c[6] = t.Format(" %x ") + CKTime::GetTimeInAMPM(t);
  });
}

IMPLEMENT_DYNCREATE(CViewHogList, CSessionRowsView)

CViewHogList::CViewHogList() : CSessionRowsView(kHogColumns, count(kHogColumns), FALSE) {
  m_strViewName = "Session Hog List";
  m_strFileName = "KHogSes.txt";
  m_strBitmap = "shlist.bmp";
  m_strBitmapMask = "shlistm.bmp";
  m_bToggle = TRUE;
  m_bFilters = FALSE;
}

void CViewHogList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataHogList &h = *m_data.data()[r];
    c[0] = fmt("%1.0f", h.sess_sid());
    c[1] = h.sess_usrname();
    c[2] = h.sess_machine();
    c[3] = fmt("%1.1f", h.sess_HOGstat());
    c[4] = h.sess_status();
    c[5] = h.sess_conn_type();
    c[6] = fmt("%1.0f", h.sess_conn_secs());
    c[7] = fmt("%1.0f", h.sess_cpu());
    c[8] = fmt("%1.0f", h.sess_physrds());
    c[9] = fmt("%1.0f", h.sess_blkchgs());
    c[10] = fmt("%1.0f", h.sess_disksorts());
    c[11] = fmt("%1.0f", h.sess_blkgets());
    c[12] = fmt("%1.0f", h.sess_congets());
    c[13] = fmt("%1.0f", h.sess_idle_secs());
    c[14] = fmt("%1.0f", h.sess_serial());
  });
}

IMPLEMENT_DYNCREATE(CViewSessionWait, CSessionRowsView)

CViewSessionWait::CViewSessionWait() : CSessionRowsView(kWaitColumns, count(kWaitColumns), TRUE) {
  m_strViewName = "Session Wait list";
  m_strFileName = "KSesWait.txt";
  m_strBitmap = "SWLIST.bmp";
  m_strBitmapMask = "SWLISTM.bmp";
  m_bToggle = FALSE;
  m_bFilters = FALSE;
}

void CViewSessionWait::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataSessionWaitList &w = *m_data.data()[r];
    c[0] = fmt("%1.0f", w.sess_id());
    c[1] = w.username();
    c[2] = w.wait_event();
    c[3] = fmt("%1.0f", w.wait_time());
    c[4] = w.wait_state();
  });
}

////////////////////////////////////////////////////////////////////////////
// Lock lists

IMPLEMENT_DYNAMIC(CLockRowsView, CSessionRowsView)

CLockRowsView::CLockRowsView()
    : CSessionRowsView(klist::kLockColumns, count(klist::kLockColumns), FALSE), m_nFilterSid(0), m_bFilterAllLocks(0) {
  m_strBitmap = "llist.bmp";
  m_strBitmapMask = "llistm.bmp";
  m_bFilters = TRUE;
  m_bToggle = FALSE;
}

void CLockRowsView::OnUpdate(CView *, LPARAM, CObject *) {
  auto *doc = dynamic_cast<COracleInstanceDocument *>(CView::GetDocument());
  if (!doc) return;
  std::unique_ptr<CKZdContextDataLocks> locks;
  auto fetch = [&]() -> int {
    CKZdContext *context = doc->GetConnectionContext();
    void *position = doc->GetInstancePosition();
    if (!context || !position) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, GetSourceName(), __LINE__, "%s",
                                   "Could not get Database Context");
      return -1;
    }
    locks = std::make_unique<CKZdContextDataLocks>(nullptr, m_nFilterSid, m_bFilterAllLocks);
    if (locks->Get(context, position) != 0) return -1;
    return int(locks->data().GetSize());
  };
  klist::Fill(
      this, GetSourceName(), 0,
      [&](int r, CStringArray &c) { klist::FormatLockRow(*locks->data()[r], c); },
      [this](int item) { RefreshPFrame(item); }, fetch, [&] { locks.reset(); });
}

void CLockRowsView::DisplayFilterDialog() {
  auto *doc = dynamic_cast<COracleInstanceDocument *>(CView::GetDocument());
  if (!doc) return;
  CLockFilterDialog dlg(this, doc, m_strViewName);
  if (dlg.DoModal() != IDOK) return;
  m_nFilterSid = dlg.m_nSid;
  m_bFilterAllLocks = dlg.IsAllLocks();
  if (dlg.m_bSaveFilters) dlg.SaveFilters();
  m_bAlwaysDefaultSize = TRUE;
  OnUpdate(nullptr, 0, nullptr);
}

IMPLEMENT_DYNCREATE(CViewLockList, CLockRowsView)

CViewLockList::CViewLockList() {
  m_strViewName = "Lock List Details";
  m_strFileName = "KLocks.txt";
}

void CViewLockList::OnInitialUpdate() {
  UpdateData(FALSE);
  SetInitialFrameSettings();
  {
    CKWaitCursor wait(mainWindow());
    klist::InsertColumns(this, m_pColumns, m_nColumns);
    LoadLockFilter();
    if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, kGotoTip);
  }
  CInstOvwDlgView::OnInitialUpdate();
}

void CViewLockList::LoadLockFilter() {
  CKReadOnlyDialogKey key(m_strViewName);
  m_nFilterSid = atoi(key.GetValue("Filter SID", ""));
  m_bFilterAllLocks = key.GetValue("Filter Lock Type", "") == "ALL LOCKS" ? 1 : 0;
}

IMPLEMENT_DYNCREATE(CViewExLockWaits, CLockRowsView)

CViewExLockWaits::CViewExLockWaits() {
  m_strViewName = "Exclusive Lock Wait Details";
  m_strFileName = "KExLock.txt";
}

////////////////////////////////////////////////////////////////////////////
// CLockFilterDialog

IMPLEMENT_DYNAMIC(CLockFilterDialog, CFilterDialog)

BEGIN_MESSAGE_MAP(CLockFilterDialog, CFilterDialog)
  ON_CONTROL(LBN_SELCHANGE, IDC_LKF_SESSION, OnSelchangeListSession)
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLockFilterDialog::CLockFilterDialog(CWnd *pParent, CDocumentWndAware *pDocument, CString keyName)
    : CFilterDialog(IDD_LOCK_FILTERS, pParent, pDocument),
      m_strLockType("CONTENTION"),
      m_nSid(0),
      m_bAllLocks(0),
      m_strKeyName(keyName) {}

void CLockFilterDialog::DoDataExchange(CDataExchange *pDX) {
  CFilterDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LKF_GROUP, m_group);
  DDX_Control(pDX, IDC_LKF_LABEL_SESSION, m_labelSession);
  DDX_Control(pDX, IDC_LKF_LABEL_TYPE, m_labelType);
  DDX_Control(pDX, IDC_LKF_TYPE, m_listType);
  DDX_Control(pDX, IDC_LKF_SESSION, m_listSession);
  DDX_LBString(pDX, IDC_LKF_TYPE, m_strLockType);
  DDX_LBString(pDX, IDC_LKF_SESSION, m_strSid);
}

BOOL CLockFilterDialog::OnInitDialog() {
  CFilterDialog::OnInitDialog();
  CKWaitCursor wait(mainWindow());
  LoadFilters();
  m_listSession.ResetContent();
  m_listSession.AddString(m_strSid);
  m_listSession.SetCurSel(-1);
  m_listType.ResetContent();
  m_listType.AddString("ALL LOCKS");
  m_listType.AddString("CONTENTION");
  m_listType.SetCurSel(m_strLockType == "CONTENTION" ? 1 : 0);
  UpdateData(FALSE);
  m_listSession.SetCurSel(-1);  // one click always opens the picker
  return TRUE;
}

void CLockFilterDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kFilterSource, __LINE__, "%s", "");
  UpdateData(TRUE);
  CFilterDialog::OnOK();
}

void CLockFilterDialog::LoadFilters() {
  CKReadOnlyDialogKey key(m_strKeyName);
  m_strSid = key.GetValue("Filter SID", m_strSid);
  m_strLockType = key.GetValue("Filter Lock Type", m_strLockType);
  m_nSid = atoi(m_strSid);
  IsAllLocks();
}

int CLockFilterDialog::IsAllLocks() {
  m_bAllLocks = m_strLockType == "ALL LOCKS" ? 1 : 0;
  return m_bAllLocks;
}

void CLockFilterDialog::SaveFilters() {
  CKWritableDialogKey key(m_strKeyName);
  CString sid;
  if (m_nSid != 0) sid.Format("%d", m_nSid);
  key.WriteValue("Filter SID", sid);
  key.WriteValue("Filter Lock Type", m_strLockType);
}

void CLockFilterDialog::OnSelchangeListSession() {
  if (!::IsWindow(m_listSession.m_hWnd) || !GetOracleInstanceDocument()) return;
  CKEventLog::PostUserEvent(this, "OnSelchangeListSession()", GetDocumentTitleString(), kFilterSource, __LINE__,
                            "%s", "");
  if (m_listSession.GetCurSel() != LB_ERR) {
    CRect box;
    m_listSession.GetWindowRect(&box);
    CSessionListDialog picker(box, this, GetOracleInstanceDocument());
    if (picker.DoModal() == IDOK) {
      m_strSid = picker.m_strSelection;
      m_nSid = picker.m_nSelectedSid;
      m_listSession.ResetContent();
      m_listSession.AddString(m_strSid);
    }
  }
  m_listSession.SetCurSel(-1);
}

void CLockFilterDialog::OnSize(UINT nType, int cx, int cy) {
  CFilterDialog::OnSize(nType, cx, cy);
  if (::IsWindow(m_listType.m_hWnd) && ::IsWindow(m_listSession.m_hWnd) && ::IsWindow(m_labelSession.m_hWnd) &&
      ::IsWindow(m_labelType.m_hWnd) && ::IsWindow(m_group.m_hWnd)) {
    CRect g;
    m_group.GetWindowRect(&g);
    ScreenToClient(&g);
    CRect client;
    GetClientRect(&client);
    m_group.MoveWindow(0, g.top, client.Width(), client.bottom - g.top);
    Invalidate();
    UpdateWindow();
  }
}

BOOL CLockFilterDialog::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (pWnd && ::IsWindow(m_listSession.m_hWnd) && pWnd->m_hWnd == m_listSession.m_hWnd) {
    if (HCURSOR c = CRoundBitmapButton::GetAlternateHCursor()) ::SetCursor(c);
    return TRUE;
  }
  return CFilterDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CLockFilterDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (HBRUSH b = freeCellColors(pDC, pWnd, m_listSession)) return b;
  return CFilterDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

////////////////////////////////////////////////////////////////////////////
// CSessionListDialog

IMPLEMENT_DYNAMIC(CSessionListDialog, COracleInstanceDialog)

BEGIN_MESSAGE_MAP(CSessionListDialog, COracleInstanceDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_NOTIFY(NM_DBLCLK, IDC_PICKER_LIST, OnDblclkList)
END_MESSAGE_MAP()

CStringList &CSessionListDialog::Headings() {
  static CStringList headings;
  return headings;
}

CSessionListDialog::CSessionListDialog(CRect position, CWnd *pParent, CDocumentWndAware *pDocument)
    : COracleInstanceDialog(IDD_SESSION_PICKER, pParent, pDocument),
      m_strSelection("ALL"),
      m_nSelectedSid(0),
      m_rcPosition(position.left, position.top, position.right + 70, position.bottom + 150),
      m_pParent(pParent) {
  if (Headings().IsEmpty()) {
    Headings().AddTail("SID");
    Headings().AddTail("User Name");
  }
}

void CSessionListDialog::DoDataExchange(CDataExchange *pDX) {
  COracleInstanceDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PICKER_LIST, m_list);
}

BOOL CSessionListDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  if (!::IsWindow(m_list.m_hWnd)) return TRUE;
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd())
    SendMessage(WM_SETFONT, WPARAM(frame->GetHFontNormal()), 0);
  int col = 0;
  for (POSITION pos = Headings().GetHeadPosition(); pos; ++col) {
    CString h = Headings().GetNext(pos);
    m_list.InsertColumn(col, h, col == 0 ? LVCFMT_RIGHT : LVCFMT_LEFT, m_list.GetStringWidth(h) + 20);
  }
  m_list.InsertItem(0, "0");
  m_list.SetItemText(0, 1, "ALL");
  CKZdContext *context = GetConnectionContext();
  void *position = GetInstancePosition();
  if (context && position) {
    try {
      if (m_sessions.Get(context, position) == 0) {
        for (int r = 0; r < int(m_sessions.data().GetSize()); ++r) {
          m_list.InsertItem(r + 1, fmt("%1.0f", m_sessions.data()[r]->SessionID()));
          m_list.SetItemText(r + 1, 1, m_sessions.data()[r]->userName());
        }
      }
    } catch (...) {
      CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kPickerSource, __LINE__, "%s", "");
    }
  } else {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kPickerSource, __LINE__, "%s",
                                 "Could not get Database Context");
  }
  m_list.SetFocus();
  SetWindowPos(nullptr, m_rcPosition.left, m_rcPosition.top, m_rcPosition.Width(), m_rcPosition.Height(),
               SWP_NOZORDER | SWP_NOREDRAW);
  return FALSE;
}

void CSessionListDialog::OnOK() {
  int item = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (item >= 0) {
    char first[256] = "", second[256] = "";
    m_list.GetItemText(item, 0, first, 255);
    int got = m_list.GetItemText(item, 1, second, 255);
    m_strSelection = second[0] ? CString(first) + " : " + second : CString(first);
    m_nSelectedSid = got > 0 ? atoi(first) : 0;
  }
  CKPaletteDialog::OnOK();
}

void CSessionListDialog::OnCancel() { CKPaletteDialog::OnCancel(); }

void CSessionListDialog::OnDblclkList(NMHDR *, LRESULT *pResult) {
  OnOK();
  *pResult = 0;
}

void CSessionListDialog::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (::IsWindow(m_list.m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    FitControl(&m_list, client.Width(), client.bottom);
  }
}

HBRUSH CSessionListDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (HBRUSH b = freeCellColors(pDC, pWnd, m_list)) return b;
  return CKPaletteDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

}  // namespace dbw

// The object lists' classes (dbwobjs.cpp).
CRuntimeClass *dbwObjectListClass(LPCSTR name);

CRuntimeClass *dbwOwnListClass(LPCSTR name) {
  for (CRuntimeClass *c : {DBW_CLASS(CViewSessionList), DBW_CLASS(CViewHogList),
                           DBW_CLASS(CViewSessionWait), DBW_CLASS(CViewLockList),
                           DBW_CLASS(CViewExLockWaits)})
    if (strcmp(c->m_lpszClassName, name) == 0) return c;
  return dbwObjectListClass(name);
}
