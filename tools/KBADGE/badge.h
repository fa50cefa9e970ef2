// KBADGE: one modal dialog that carries the program icon.
#pragma once
#include <afxwin.h>
#include <afxdlgs.h>

enum { IDD_BADGE = 102, IDI_BADGE = 128 };

class CBadgeDialog : public CDialog {
 public:
  explicit CBadgeDialog(CWnd *parent = nullptr);
  enum { IDD = IDD_BADGE };

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  DECLARE_MESSAGE_MAP()

  HICON m_hIcon;
};

class CBadgeApp : public CWinApp {
 public:
  CBadgeApp();
  BOOL InitInstance() override;
};
