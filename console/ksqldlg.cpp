#include "ksqldlg.h"

#include <algorithm>
#include <exception>

#include "conndoc.h"
#include "eventlog.h"
#include "kcolors.h"
#include "keyring.h"
#include "ktools.h"

namespace {
const char kSource[] = "CKSQSpt";

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {{IDD_SQLSCRIPTS,
                     "My SQL Scripts",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME,
                     0,
                     0,
                     200,
                     120,
                     {{IDC_SQLSCRIPT_LIST, "SysListView32", "",
                       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 0, 0, 200, 120}}},
                    {IDD_SQLSCRIPT_PATH,
                     "My SQL Path",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,
                     0,
                     240,
                     62,
                     {{-1, "STATIC", "Path To My SQL", 0, 7, 7, 160, 9},
                      {IDC_SQLSCRIPT_PATH, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 7, 18, 226, 12},
                      {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 40, 50, 14},
                      {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 183, 40, 50, 14}}}}});

// "03/07/1997  14:05" in local time.
CString localDate(const FILETIME &written) {
  FILETIME local;
  SYSTEMTIME st;
  CString text;
  if (::FileTimeToLocalFileTime(&written, &local) && ::FileTimeToSystemTime(&local, &st))
    text.Format("%02d/%02d/%04d  %02d:%02d", st.wMonth, st.wDay, st.wYear, st.wHour, st.wMinute);
  text.TrimLeft();
  text.TrimRight();
  return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CSqlScriptsDialog, CKPaletteDialog)
  ON_WM_SIZE()
  ON_NOTIFY(NM_CLICK, IDC_SQLSCRIPT_LIST, OnClickListCtrl)
END_MESSAGE_MAP()

CSqlScriptsDialog::CSqlScriptsDialog(const char *lpszFolder, CConnectionDocument *pDocument, CWnd *pParent)
    : CKPaletteDialog(IDD_SQLSCRIPTS, pParent, pDocument),
      m_strFolder(lpszFolder ? lpszFolder : ""),
      m_pDocument(pDocument),
      m_pParent(pParent) {}

void CSqlScriptsDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SQLSCRIPT_LIST, m_listCtrl);
}

BOOL CSqlScriptsDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  if (m_ToolTip.Create(this)) m_ToolTip.AddWindowTooltip(&m_listCtrl, "Goto SQLPlus command line");
  const char *headings[] = {"My SQL Scripts", "Date"};
  for (int i = 0; i < 2; ++i)
    m_listCtrl.InsertColumn(i, headings[i], LVCFMT_LEFT, m_listCtrl.GetStringWidth(headings[i]) + 20);

  int widestName = 0, widestDate = 0, entries = 0;
  {
    CKWaitCursor wait(AfxGetMainWnd());
    m_listCtrl.SetRedraw(FALSE);
    m_listCtrl.DeleteAllItems();
    if (!m_strFolder.IsEmpty()) entries = ListFolder(widestName, widestDate);
  }
  m_listCtrl.SetColumnWidth(0, widestName + 20);
  m_listCtrl.SetColumnWidth(1, widestDate + 20);
  CenterWindow(m_pParent);
  SizeToList(entries, widestName, widestDate);
  m_listCtrl.Invalidate();
  m_listCtrl.SetFocus();
  m_listCtrl.SetRedraw(TRUE);
  m_listCtrl.UpdateWindow();
  return FALSE;
}

int CSqlScriptsDialog::ListFolder(int &widestName, int &widestDate) {
  int entries = 0;
  try {
    CString pattern = m_strFolder + "\\*.*";
    WIN32_FIND_DATA found;
    HANDLE find = ::FindFirstFile(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    bool first = true;
    do {
      CString name = found.cFileName;
      bool listed = name != "." && name != "..";
      if (!first || listed) ++entries;
      first = false;
      if (!listed) continue;
      int item = m_listCtrl.InsertItem(m_listCtrl.GetItemCount(), name);
      CString date = localDate(found.ftLastWriteTime);
      m_listCtrl.SetItemText(item, 1, date);
      widestName = std::max(widestName, m_listCtrl.GetStringWidth(name));
      widestDate = std::max(widestDate, m_listCtrl.GetStringWidth(date));
    } while (::FindNextFile(find, &found));
    ::FindClose(find);
  } catch (const std::exception &) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, 218, "%s", "");
  }
  return entries;
}

void CSqlScriptsDialog::SizeToList(int entries, int widestName, int widestDate) {
  CRect window;
  GetWindowRect(&window);
  int width = window.Width(), height = window.Height();
  // A list without items keeps the template's size, whatever the listing held.
  if (m_listCtrl.GetItemCount() == 0) entries = 0;
  if (entries > 0) {
    CRect item;
    m_listCtrl.GetItemRect(0, &item, LVIR_BOUNDS);
    int h = item.Height();
    if (entries >= 7) {
      CRect main(0, 0, 0, 0);
      if (CWnd *w = AfxGetMainWnd(); w && w->m_hWnd) w->GetWindowRect(&main);
      height = std::min(h * (entries + 2), int(0.8 * main.Height()));
    } else {
      height = h * (entries + 4);
    }
    width = widestName + widestDate + 68;
  } else {
    m_listCtrl.SetColumnWidth(0, width / 2 - 7);
    m_listCtrl.SetColumnWidth(1, width / 2 - 7);
  }
  SetWindowPos(&wndTop, 0, 0, width, height, SWP_NOMOVE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  CenterWindow(m_pParent);
}

void CSqlScriptsDialog::OnSize(UINT nType, int cx, int cy) {
  CKPaletteDialog::OnSize(nType, cx, cy);
  if (!m_listCtrl.m_hWnd) return;
  CRect list;
  m_listCtrl.GetWindowRect(&list);
  ScreenToClient(&list);
  m_listCtrl.MoveWindow(0, list.top, cx, std::max(0, cy - int(list.top)));
}

void CSqlScriptsDialog::OnClickListCtrl(NMHDR *, LRESULT *pResult) {
  HKEY key = nullptr;
  LONG rc = ::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, KEY_READ, &key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 289, "Attempt to open Software\\Oracle = %ld",
                               long(rc));
  if (rc != ERROR_SUCCESS) return;
  CString value;
  BOOL haveTool = KReadMachineText(key, "EXECUTE_SQL", value, &rc);
  ::RegCloseKey(key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, 297, "Attempt to get EXECUTE_SQL = %ld", long(rc));
  std::vector<std::string> args;
  if (!haveTool) {
    args.push_back("sqlplus");
  } else {
    args.push_back(LPCSTR(KSqlToolName(value)));
    if (m_pDocument) {
      CString logon = KSqlLogon(m_pDocument);
      if (!logon.IsEmpty()) args.push_back(LPCSTR(logon));
      int selected = m_listCtrl.GetNextItem(-1, LVNI_SELECTED);
      CKEventLog::PostUserEvent(this, "OnClickListCtrl()", GetDocumentTitleString(), kSource, 335, ", index %d",
                                selected);
      if (selected >= 0)
        args.push_back(std::string("@'") + LPCSTR(m_strFolder) + "\\" + LPCSTR(m_listCtrl.GetItemText(selected, 0)) +
                       "'");
    }
  }
  if (!KStartTool(args)) KToolError(this, "Error executing SQL Plus!", "SQL Execution Error");
  *pResult = 0;
}

BEGIN_MESSAGE_MAP(CSqlScriptPathDialog, CKPaletteDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSqlScriptPathDialog::CSqlScriptPathDialog(CWnd *pParent) : CKPaletteDialog(IDD_SQLSCRIPT_PATH, pParent, nullptr) {}

void CSqlScriptPathDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SQLSCRIPT_PATH, m_strPath);
}

BOOL CSqlScriptPathDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  m_strPath = CKReadOnlyKeyRing().GetSQLScriptPath("");
  UpdateData(FALSE);
  return TRUE;
}

void CSqlScriptPathDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

HBRUSH CSqlScriptPathDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  CClientDC dc(this);
  if (CKColors::IsKPaletteNeeded(&dc)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
  return CKPaletteDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
