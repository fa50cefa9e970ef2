// The gauge demonstration sheet.
#include "ocxsheet.h"

#include <cstdlib>

#include "keyring.h"
#include "splash.h"

#include <kcrt.h>

IMPLEMENT_DYNAMIC(COcxPropertySheet, CKPalettePropertySheet)

BEGIN_MESSAGE_MAP(COcxPropertySheet, CKPalettePropertySheet)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

namespace {
const char *const kModules[] = {"k_basekit.dll", "k_gaugekit.dll", "LoadStrip.ocx", "EyeBall.ocx", "TankLevel.ocx",
                                "Funnel.ocx",    "xychart.ocx",    "trendline.ocx", "pipeline.ocx", "memgrid.ocx",
                                "Ramp.ocx",      "Skew.ocx",       "toggle.ocx"};
constexpr UINT_PTR kTimer = 1;
}  // namespace

COcxPropertySheet::COcxPropertySheet(CWnd *pParentWnd)
    : CKPalettePropertySheet(IDS_SHEET_CAPTION, pParentWnd, 0),
      m_colors("", nullptr),
      m_modules(10),
      m_bLeanNMean(FALSE),
      m_bDynamicValues(FALSE),
      m_bDynamicToolTips(FALSE) {
  AddPage(&m_ppgLoadStrip);
  AddPage(&m_ppgEyeball);
  AddPage(&m_ppgTankLevel);
  AddPage(&m_ppgFunnel);
  AddPage(&m_ppgLineGraph);
  AddPage(&m_ppgPipeLine);
  AddPage(&m_ppgRamp);
  AddPage(&m_ppgRandom);
  AddPage(&m_ppgShmem);
  AddPage(&m_ppgSkew);
  AddPage(&m_ppgTTF);
  AddPage(&m_ppgTimeline);
  AddPage(&m_ppgToggle);
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

COcxPropertySheet::~COcxPropertySheet() {
  if (m_hWnd) DestroyWindow();
  UnloadModules();
}

void COcxPropertySheet::PreloadModules() {
  for (const char *name : kModules) {
    CString path = CKColors::MakeBmpPath(name, nullptr);
    if (HMODULE h = ::LoadLibraryA(path)) m_modules.AddTail(h);
  }
}

void COcxPropertySheet::UnloadModules() {
  while (!m_modules.IsEmpty()) ::FreeLibrary(m_modules.RemoveHead());
}

int COcxPropertySheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKPalettePropertySheet::OnCreate(lpCreateStruct) == -1) return -1;
  CClientDC dc(this);
  m_colors.InitPalette("splash.dat", &dc);
  CKSplashDialog splash(this, "Splash24.bmp", 0);
  splash.Display(this);
  if (!std::getenv("K_NO_MEM_CHECKPOINT")) {
    DWORD start = ::GetTickCount();
    PreloadModules();
    while (::GetTickCount() - start < 4000) ::Sleep(500);
  }
  srand(unsigned(CTime::GetCurrentTime().GetTime()));
  SetTimer(kTimer, 5000, nullptr);
  {
    CKReadOnlyKeyRing keys;
    m_bLeanNMean = keys.GetLeanNMean(FALSE);
  }
  m_colors.InitPalette("kpal24.dat", nullptr);
  if (splash.m_hWnd) splash.DestroyWindow();
  m_colors.RealizePalette(&dc);
  return 0;
}

void COcxPropertySheet::OnDestroy() {
  KillTimer(kTimer);
  CKPalettePropertySheet::OnDestroy();
  UnloadModules();
}

BOOL COcxPropertySheet::OnInitDialog() {
  CKPalettePropertySheet::OnInitDialog();
  CString about;
  about.LoadString(IDS_ABOUTBOX);
  if (!about.IsEmpty())
    if (CMenu *menu = CMenu::FromHandle(::GetSystemMenu(m_hWnd, FALSE))) {
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return TRUE;
}

void COcxPropertySheet::SetLeanMode(BOOL bLeanNMean) {
  if (bLeanNMean == m_bLeanNMean) return;
  m_bLeanNMean = bLeanNMean;
  {
    CKWritableKeyRing keys;
    keys.WriteLeanNMean(m_bLeanNMean);
  }
  if (!m_hWnd) return;
  CClientDC dc(this);
  m_colors.InitPalette(m_bLeanNMean ? nullptr : "kpal24.dat", nullptr);
  m_colors.RealizePalette(&dc);
  Invalidate(TRUE);
}

void COcxPropertySheet::OnTimer(UINT_PTR nIDEvent) {
  Default();
  if (nIDEvent != kTimer) return;
  CPropertyPage *page = GetActivePage();
  if (page && page->m_hWnd && page->IsKindOf(RUNTIME_CLASS(COcxPropertyPage)))
    static_cast<COcxPropertyPage *>(page)->OnSheetTimer();
}

void COcxPropertySheet::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CGaugeDemoAboutBox about(this);
    about.DoModal();
    return;
  }
  CKPalettePropertySheet::OnSysCommand(nID, lParam);
}

void COcxPropertySheet::OnPaint() {
  if (!IsIconic()) {
    CKPalettePropertySheet::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, WPARAM(dc.GetSafeHdc()), 0);
  int cxIcon = GetSystemMetrics(SM_CXICON);
  int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  dc.DrawIcon((rect.Width() - cxIcon + 1) / 2, (rect.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR COcxPropertySheet::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }
