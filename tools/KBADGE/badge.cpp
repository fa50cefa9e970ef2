#include "badge.h"

#include <kuser.h>

namespace {

// Dialog 102: a pop-up without caption, in the task bar, with OK and Cancel
// at the right and an empty static text created hidden.  Icon 128 is the
// program's 32 x 32 artwork.
kuser::Resources g_resources(kuser::thisModule(), kuser::ResourceTable{
    .dialogs = {{IDD_BADGE, "", "MS Sans Serif", 8, DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 185, 92,
                 {
                     {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 128, 7, 50, 14},
                     {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 128, 24, 50, 14},
                     {-1, "STATIC", "", SS_LEFT, 7, 7, 110, 78, 0, true},
                 },
                 WS_EX_APPWINDOW}},
    .icons = {{IDI_BADGE, "badge32.bmp", IDI_APPLICATION}},
});

}  // namespace

BEGIN_MESSAGE_MAP(CBadgeDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CBadgeDialog::CBadgeDialog(CWnd *parent) : CDialog(IDD, parent) { m_hIcon = AfxGetApp()->LoadIcon(IDI_BADGE); }

BOOL CBadgeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return TRUE;
}

void CBadgeDialog::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
  int cxIcon = GetSystemMetrics(SM_CXICON);
  int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  int x = (rect.Width() - cxIcon + 1) / 2;
  int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CBadgeDialog::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

CBadgeApp::CBadgeApp() {}

BOOL CBadgeApp::InitInstance() {
  CBadgeDialog dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  return FALSE;
}
