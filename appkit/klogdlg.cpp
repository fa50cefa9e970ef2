#include "klogdlg.h"

#include <algorithm>

#include "eventlog.h"
#include "kregkeys.h"

namespace {
const char kSource[] = "dlg_log";

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{.dialogs = {{IDD_EVENTLOGGING,
                                      "Event Logging",
                                      "MS Sans Serif",
                                      8,
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                      0,
                                      0,
                                      260,
                                      150,
                                      {{-1, "STATIC", "Logging Level", 0, 7, 7, 150, 9},
                                       {IDC_LIST_LEVEL, "LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 7,
                                        18, 180, 60},
                                       {IDC_CHECK_ENABLE_LOGGING, "BUTTON", "Enable Logging",
                                        BS_AUTOCHECKBOX | WS_TABSTOP, 7, 84, 100, 10},
                                       {-1, "STATIC", "Event Log Path", 0, 7, 100, 150, 9},
                                       {IDC_EDIT_LOG_PATH, "EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 7, 111,
                                        180, 12},
                                       {IDC_BUTTON_BROWSE, "BUTTON", "Browse ...", BS_PUSHBUTTON | WS_TABSTOP, 192, 110,
                                        60, 14, 0, true},
                                       {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 7, 50, 14},
                                       {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 203, 24, 50, 14}}}}});
}  // namespace

const char *const CEventLoggingDialog::kLevelTexts[6] = {
    "All Events",
    "Debug Messages, Alerts ...",
    "Alerts, Warnings, Errors and Exceptions",
    "Warnings, Errors and Exceptions (Recommended)",
    "Errors and Exceptions Only",
    "Exceptions Only",
};

BEGIN_MESSAGE_MAP(CEventLoggingDialog, CKPaletteDialog)
  ON_CONTROL(LBN_SELCHANGE, IDC_LIST_LEVEL, OnSelchangeListLevel)
  ON_BN_CLICKED(IDC_CHECK_ENABLE_LOGGING, OnCheckEnableLogging)
  ON_BN_CLICKED(IDC_BUTTON_BROWSE, OnButtonBrowse)
END_MESSAGE_MAP()

CEventLoggingDialog::CEventLoggingDialog(CWnd *pParent)
    : CKPaletteDialog(IDD_EVENTLOGGING, pParent, nullptr), m_bEnabled(FALSE) {}

void CEventLoggingDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_LIST_LEVEL, m_listLevel);
  DDX_Check(pDX, IDC_CHECK_ENABLE_LOGGING, m_bEnabled);
  DDX_Text(pDX, IDC_EDIT_LOG_PATH, m_strPath);
}

BOOL CEventLoggingDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  CKReadOnlyEventLogKey key;
  for (const char *text : kLevelTexts) m_listLevel.AddString(text);
  int level = int(key.GetEventLogLevel(4));
  level = std::max(0, std::min(level, m_listLevel.GetCount() - 1));
  m_listLevel.SetCurSel(level);
  m_bEnabled = key.GetEventLogEnabled(TRUE);
  m_strPath = key.GetEventLogPath("");
  if (m_strPath.IsEmpty()) m_strPath = CKEventLogKey::GetStandardEventLogPath();
  UpdateData(FALSE);
  return TRUE;
}

void CEventLoggingDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kSource, 62, "%s", "");
  if (!UpdateData(TRUE)) return;
  int level = m_listLevel.GetCurSel();
  CKEventLog::ReInit(m_bEnabled, tagEventMessageTypes(std::max(level, 0)), m_strPath);
  EndDialog(IDOK);
}

void CEventLoggingDialog::OnSelchangeListLevel() {
  CKEventLog::PostUserEvent(this, "OnSelchangeListLevel()", GetDocumentTitleString(), kSource, 74, "%s", "");
}

void CEventLoggingDialog::OnButtonBrowse() {
  CKEventLog::PostUserEvent(this, "OnButtonBrowse()", GetDocumentTitleString(), kSource, 81, "%s", "");
}

void CEventLoggingDialog::OnCheckEnableLogging() {
  CKEventLog::PostUserEvent(this, "OnCheckEnableLogging()", GetDocumentTitleString(), kSource, 88, "%s", "");
}
