// The About dialog (product icon, version, copyright) and the technical
// details it opens: every module file the console loads, with the version
// and size found on disk.
#pragma once
#include <afxwin.h>

#include "kmisc.h"
#include "palwnd.h"
#include "roundbtn.h"

enum {
  IDD_ABOUTBOX = 100,
  IDD_TECHDETAILS = 132,
  IDI_KCONSOLE = 128,
  IDC_ABOUT_VERSION = 1005,
  IDC_TECH_LIST = 1006,
  IDC_ABOUT_TECH = 1012,
};

class CAboutDialog : public CKPaletteDialog {
 public:
  CAboutDialog();

  CString m_strVersion;
  CRoundBitmapButton m_btnOK, m_btnTech;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnTechDetails();
  DECLARE_MESSAGE_MAP()
};

class CTechDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CTechDialog)
 public:
  CTechDialog(CWnd *pParent, CDocumentWndAware *pDocument);

  CRoundBitmapButton m_btnOK;
  CKListCtrlEx m_listCtrl;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
};
