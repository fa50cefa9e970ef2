// The user's SQL scripts: the list of a folder's files with their dates, a
// click starting the SQL tool on one; and the dialog that asks for the folder.
#pragma once
#include <afxwin.h>

#include <afxcmn.h>

#include "kmisc.h"
#include "mltooltip.h"
#include "palwnd.h"

class CConnectionDocument;

enum {
  IDD_SQLSCRIPT_PATH = 137,
  IDD_SQLSCRIPTS = 138,
  IDC_SQLSCRIPT_PATH = 1055,
  IDC_SQLSCRIPT_LIST = 1056,
};

class CSqlScriptsDialog : public CKPaletteDialog {
 public:
  CSqlScriptsDialog(const char *lpszFolder, CConnectionDocument *pDocument, CWnd *pParent);

  CKListCtrlEx m_listCtrl;
  CMultiLineToolTipCtrl m_ToolTip;
  CString m_strFolder;
  CConnectionDocument *m_pDocument;
  CWnd *m_pParent;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  // Lists the folder; returns the number of listing entries after the first
  // one, plus one when the first is itself listed.
  int ListFolder(int &widestName, int &widestDate);
  void SizeToList(int entries, int widestName, int widestDate);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClickListCtrl(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()
};

class CSqlScriptPathDialog : public CKPaletteDialog {
 public:
  explicit CSqlScriptPathDialog(CWnd *pParent);
  CString GetPath() const { return m_strPath; }

  CString m_strPath;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
