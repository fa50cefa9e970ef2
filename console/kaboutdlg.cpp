#include "kaboutdlg.h"

#include "kcolors.h"
#include "kmdiapp.h"
#include "pccache.h"

namespace {

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {{IDD_ABOUTBOX,
                     "About R Uzurud...",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,
                     0,
                     230,
                     80,
                     {{-1, "STATIC", "", SS_ICON, 10, 10, 20, 20},
                      {IDC_ABOUT_VERSION, "STATIC", "", SS_LEFT | SS_NOPREFIX, 40, 10, 180, 9},
                      {-1, "STATIC", "Copyright (C) Orvane", SS_LEFT, 40, 24, 180, 9},
                      {IDOK, "BUTTON", "OK", BS_OWNERDRAW | WS_TABSTOP | WS_GROUP, 40, 48, 50, 22},
                      {IDC_ABOUT_TECH, "BUTTON", "Tech Details", BS_OWNERDRAW | WS_TABSTOP, 140, 48, 50, 22}}},
                    {IDD_TECHDETAILS,
                     "R Uzurud Technical Details",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,
                     0,
                     240,
                     180,
                     {{-1, "STATIC", "Loaded &DLL's:", SS_LEFT, 7, 7, 100, 9},
                      {IDC_TECH_LIST, "SysListView32", "",
                       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED, 7, 18, 226, 128},
                      {IDOK, "BUTTON", "OK", BS_OWNERDRAW | WS_TABSTOP, 95, 152, 50, 22}}}},
        .icons = {{IDI_KCONSOLE, "", IDI_APPLICATION}},
        .strings = {{ID_APP_ABOUT, "\nDisplay program information, version number and copyright"}}});

void loadCigar(CRoundBitmapButton &button) {
  button.LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
}

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDialog, CKPaletteDialog)
  ON_BN_CLICKED(IDC_ABOUT_TECH, OnTechDetails)
END_MESSAGE_MAP()

CAboutDialog::CAboutDialog() : CKPaletteDialog(IDD_ABOUTBOX, nullptr, nullptr) {}

void CAboutDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_ABOUT_TECH, m_btnTech);
  DDX_Text(pDX, IDC_ABOUT_VERSION, m_strVersion);
}

BOOL CAboutDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadCigar(m_btnOK);
  loadCigar(m_btnTech);
  // The static of the product icon is the first control.
  if (CWnd *icon = GetWindow(GW_CHILD))
    icon->SendMessage(STM_SETICON, WPARAM(AfxGetApp()->LoadIcon(IDI_KCONSOLE)), 0);
  m_strVersion = CString("K Version ") + "Version 1.1a (Build v0101030)";
  UpdateData(FALSE);
  return TRUE;
}

void CAboutDialog::OnTechDetails() {
  CTechDialog dlg(this, nullptr);
  dlg.DoModal();
}

IMPLEMENT_DYNAMIC(CTechDialog, CKPaletteDialog)

CTechDialog::CTechDialog(CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_TECHDETAILS, pParent, pDocument) {}

void CTechDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_TECH_LIST, m_listCtrl);
}

BOOL CTechDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadCigar(m_btnOK);
  const char *headings[] = {"Name", "Version", "Size"};
  for (int i = 0; i < 3; ++i) m_listCtrl.InsertColumn(i, headings[i], LVCFMT_LEFT, 100);
  {
    CKWaitCursor wait(AfxGetMainWnd());
    auto *cache = new CPcCache;
    cache->init();
    if (CKMDIApp *app = K_MDIApp()) {
      int row = 0;
      for (POSITION pos = app->m_ModuleFiles.GetHeadPosition(); pos; ++row) {
        CString name = app->m_ModuleFiles.GetNext(pos);
        CString path = CKColors::MakeBmpPath(name, nullptr);
        ZDFILEINFO info;
        memset(&info, 0, sizeof info);
        setFileInfo(path, &info);
        int item = m_listCtrl.InsertItem(row, name);
        m_listCtrl.SetItemText(item, 1, info.version);
        CString size;
        size.Format("%ld", long(info.size));
        m_listCtrl.SetItemText(item, 2, size);
      }
    }
    cache->shutdown();
    delete cache;
  }
  UpdateData(FALSE);
  return TRUE;
}

void CKMDIApp::OnAppAbout() {
  CAboutDialog dlg;
  dlg.DoModal();
}
