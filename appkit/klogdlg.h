// The event logging dialog: logging on or off, the lowest type written and
// the folder of the log files; OK hands them to the running log.
#pragma once
#include <afxwin.h>

#include "palwnd.h"

enum {
  IDD_EVENTLOGGING = 700,
  IDC_LIST_LEVEL = 2700,
  IDC_CHECK_ENABLE_LOGGING = 2701,
  IDC_EDIT_LOG_PATH = 2702,
  IDC_BUTTON_BROWSE = 2703,
};

class CEventLoggingDialog : public CKPaletteDialog {
 public:
  explicit CEventLoggingDialog(CWnd *pParent = nullptr);

  CButton m_btnOK;
  CListBox m_listLevel;
  BOOL m_bEnabled;
  CString m_strPath;

  static const char *const kLevelTexts[6];

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelchangeListLevel();
  afx_msg void OnCheckEnableLogging();
  afx_msg void OnButtonBrowse();
  DECLARE_MESSAGE_MAP()
};
