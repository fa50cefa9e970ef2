#include "hvpanes.h"

#include <olectl.h>

#include "eventlog.h"
#include "hvcalc.h"
#include "hvlists.h"
#include "kcolors.h"
#include "kdialogs.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kuser.h"

namespace {

std::string clsidText(uint32_t base) {
  char s[64];
  StringFromGUID2(KGaugeClassId(base), s, int(sizeof s));
  return s;
}

const DWORD kOneLineList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_TABSTOP;
const DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
const DWORD kLamp = BS_OWNERDRAW | WS_DISABLED;
const DWORD kValue = SS_LEFT | SS_SUNKEN;
const DWORD kRightValue = SS_RIGHT | SS_SUNKEN;

kuser::DialogTemplate pane(int id, short cx, short cy, std::vector<kuser::DialogItem> items) {
  return {id, "", "Arial", 8, WS_CHILD, 0, 0, cx, cy, std::move(items)};
}

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(pane(
      IDD_PC_CPU, 201, 107,
      {{IDC_CPU_CAPTION, "STATIC", "PC  Performance", SS_LEFT, 4, 2, 120, 10},
       {-1, "STATIC", "% CPU Used (last sample)", SS_LEFT, 4, 15, 92, 8},
       {IDC_CPU_USED, "STATIC", "", kRightValue, 98, 14, 26, 10},
       {IDC_CPU_TREND, clsidText(K_GAUGE_BASE_TRENDLINE), "", WS_TABSTOP, 4, 27, 155, 40},
       {IDC_LAMP_DISK, "BUTTON", "", kLamp, 4, 73, 15, 10},
       {-1, "STATIC", "Disk Space Low", SS_LEFT, 22, 74, 70, 8},
       {IDC_LAMP_MEMORY, "BUTTON", "", kLamp, 4, 88, 15, 10},
       {-1, "STATIC", "Memory Low", SS_LEFT, 22, 89, 70, 8},
       {IDC_LAMP_CPU, "BUTTON", "", kLamp, 100, 73, 15, 10},
       {-1, "STATIC", "CPU Maxed", SS_LEFT, 118, 74, 70, 8},
       {IDC_LAMP_DRIVER, "BUTTON", "", kLamp, 100, 88, 15, 10, 0, true},
       {-1, "STATIC", "Inconsistent Driver", SS_LEFT, 118, 89, 70, 8, 0, true}}));
  t.dialogs.push_back(pane(
      IDD_PC_MEMORY, 196, 192,
      {{IDC_MEM_CAPTION, "STATIC", "Memory", SS_LEFT, 4, 2, 100, 10},
       {IDC_MEM_PHYS_TOTAL, "STATIC", "", SS_LEFT, 4, 15, 90, 8},
       {IDC_MEM_SWAP_TOTAL, "STATIC", "", SS_RIGHT, 98, 15, 95, 8},
       {IDC_MEM_PHYS_GRID, clsidText(K_GAUGE_BASE_MEMGRID), "", WS_TABSTOP, 4, 26, 90, 90},
       {IDC_MEM_SWAP_GRID, clsidText(K_GAUGE_BASE_MEMGRID), "", WS_TABSTOP, 98, 26, 95, 90},
       {-1, "STATIC", "Swap File Type", SS_LEFT, 4, 122, 60, 8},
       {IDC_MEM_SWAP_TYPE, "COMBOBOX", "", kDropList, 66, 120, 127, 60},
       {-1, "STATIC", "Swap File Path", SS_LEFT, 4, 138, 60, 8},
       {IDC_MEM_SWAP_PATH, "COMBOBOX", "", kDropList, 66, 136, 127, 60},
       {IDC_MEM_SWAP_FREE, "STATIC", "", kRightValue, 66, 154, 60, 10},
       {-1, "STATIC", "free swap drive", SS_LEFT, 130, 155, 63, 8},
       {IDC_MEM_NODB, "BUTTON", "", BS_OWNERDRAW | WS_DISABLED, 0, 0, 196, 192}}));
  t.dialogs.push_back(pane(IDD_PC_HOST, 196, 87,
                           {{IDC_HOST_CAPTION, "STATIC", "Host Information", SS_LEFT, 4, 2, 120, 10},
                            {-1, "STATIC", "Host Name", SS_LEFT, 4, 16, 44, 8},
                            {IDC_HOST_NAME, "LISTBOX", "", kOneLineList, 50, 14, 142, 11},
                            {-1, "STATIC", "Chip", SS_LEFT, 4, 30, 44, 8},
                            {IDC_HOST_CHIP, "LISTBOX", "", kOneLineList, 50, 28, 142, 11},
                            {-1, "STATIC", "OS", SS_LEFT, 4, 44, 44, 8},
                            {IDC_HOST_OS, "LISTBOX", "", kOneLineList, 50, 42, 142, 11},
                            {-1, "STATIC", "Mhz", SS_LEFT, 4, 58, 44, 8},
                            {IDC_HOST_MHZ, "STATIC", "", kValue, 50, 57, 40, 10},
                            {-1, "STATIC", "Mac Address", SS_LEFT, 96, 58, 44, 8},
                            {IDC_HOST_MAC, "STATIC", "", kValue, 140, 57, 52, 10},
                            {-1, "STATIC", "IP Address", SS_LEFT, 4, 72, 44, 8},
                            {IDC_HOST_IP, "STATIC", "", kValue, 50, 71, 80, 10}}));
  t.dialogs.push_back(pane(IDD_PC_ACTIVITY, 211, 192,
                           {{IDC_ACT_CAPTION, "STATIC", "Session Activity", SS_LEFT, 4, 2, 120, 10},
                            {-1, "STATIC", "Session Duration", SS_LEFT, 4, 17, 64, 8},
                            {IDC_ACT_DURATION, "STATIC", "", kValue, 70, 16, 100, 10},
                            {-1, "STATIC", "Reboot History", SS_LEFT, 4, 33, 64, 8},
                            {IDC_ACT_REBOOTS, "COMBOBOX", "", kDropList, 70, 31, 136, 80},
                            {-1, "STATIC", "Network Logon ID's", SS_LEFT, 4, 52, 100, 8},
                            {IDC_ACT_TREE, "SysTreeView32", "", WS_BORDER | WS_TABSTOP, 3, 64, 205, 120}}));
  t.dialogs.push_back(pane(
      IDD_PC_NETWORK, 215, 287,
      {{IDC_NET_CAPTION, "STATIC", "Machine Network Status", SS_LEFT, 4, 2, 140, 10},
       {-1, "STATIC", "Adapter Type", SS_LEFT, 4, 16, 50, 8},
       {IDC_NET_ADAPTER, "LISTBOX", "", kOneLineList, 56, 14, 155, 11},
       {-1, "STATIC", "Driver Loaded", SS_LEFT, 4, 30, 50, 8},
       {IDC_NET_DRIVER, "LISTBOX", "", kOneLineList, 56, 28, 155, 11},
       {-1, "STATIC", "Version", SS_LEFT, 4, 44, 50, 8},
       {IDC_NET_DRIVER_VERSION, "STATIC", "", kValue, 56, 43, 155, 10},
       {IDC_NET_TCPIP, "STATIC", "TCP/IP", SS_LEFT, 4, 60, 60, 10},
       {-1, "STATIC", "Vendor", SS_LEFT, 4, 74, 50, 8},
       {IDC_NET_VENDOR, "LISTBOX", "", kOneLineList, 56, 72, 155, 11},
       {-1, "STATIC", "Version", SS_LEFT, 4, 88, 50, 8},
       {IDC_NET_IP_VERSION, "STATIC", "", kValue, 56, 87, 155, 10},
       {-1, "STATIC", "IP Address", SS_LEFT, 4, 102, 50, 8},
       {IDC_NET_IP, "STATIC", "", kValue, 56, 101, 80, 10},
       {-1, "STATIC", "Subnet Mask", SS_LEFT, 4, 116, 50, 8},
       {IDC_NET_SUBNET, "STATIC", "", kValue, 56, 115, 80, 10},
       {IDC_NET_WINS, "BUTTON", "WINS Enabled?", BS_AUTOCHECKBOX | WS_DISABLED, 4, 130, 80, 10},
       {IDC_NET_DNS, "BUTTON", "DNS Enabled?", BS_AUTOCHECKBOX | WS_DISABLED, 100, 130, 80, 10},
       {IDC_NET_VOLUME_CAPTION, "STATIC", "Volume", SS_CENTER, 60, 146, 95, 10},
       {IDC_NET_PICT_PC, "BUTTON", "", kLamp, 4, 168, 30, 30},
       {IDC_NET_VOLUME_PIPE, clsidText(K_GAUGE_BASE_ZEZIRAZA), "", WS_TABSTOP, 60, 157, 95, 22},
       {IDC_NET_RATE_CAPTION, "STATIC", "Rate", SS_CENTER, 60, 181, 95, 10},
       {IDC_NET_RATE_PIPE, clsidText(K_GAUGE_BASE_ZEZIRAZA), "", WS_TABSTOP, 60, 192, 95, 22},
       {IDC_NET_PICT_NET, "BUTTON", "", kLamp, 181, 168, 30, 30},
       {IDC_NET_SEGMENT_CAPTION, "STATIC", "Segment Rate", SS_CENTER, 60, 224, 95, 10},
       {IDC_NET_PICT_SEGNET, "BUTTON", "", kLamp, 4, 236, 30, 30},
       {IDC_NET_SEGMENT, "STATIC", "", SS_CENTER, 0, 268, 50, 8},
       {IDC_NET_SEGMENT_PIPE, clsidText(K_GAUGE_BASE_ZEZIRAZA), "", WS_TABSTOP, 60, 240, 95, 22},
       {IDC_NET_PICT_WORLD, "BUTTON", "", kLamp, 181, 236, 30, 30},
       {IDC_NET_CLIENTS, "STATIC", "", SS_CENTER, 160, 268, 55, 8}}));
  t.bitmaps.push_back({IDB_PC_DRIVES, "hvdrive.bmp"});
  t.bitmaps.push_back({IDB_PC_NETDRIVES, "hvnetdrv.bmp"});
  return t;
}());

// The gauges' saved extents (HIMETRIC of their template size at 8-point Arial).
kole::DialogInit s_cpuInit(kuser::thisModule(), IDD_PC_CPU,
                           {{IDC_CPU_TREND, {{"_ExtentX", 6906}, {"_ExtentY", 1720}}}});
kole::DialogInit s_memInit(kuser::thisModule(), IDD_PC_MEMORY,
                           {{IDC_MEM_PHYS_GRID, {{"_ExtentX", 4011}, {"_ExtentY", 3863}}},
                            {IDC_MEM_SWAP_GRID, {{"_ExtentX", 4233}, {"_ExtentY", 3863}}}});
kole::DialogInit s_netInit(kuser::thisModule(), IDD_PC_NETWORK,
                           {{IDC_NET_VOLUME_PIPE, {{"_ExtentX", 4233}, {"_ExtentY", 952}}},
                            {IDC_NET_RATE_PIPE, {{"_ExtentX", 4233}, {"_ExtentY", 952}}},
                            {IDC_NET_SEGMENT_PIPE, {{"_ExtentX", 4233}, {"_ExtentY", 952}}}});

template <class C>
auto *firstRecord(C *container) {
  return container && container->data().GetSize() ? container->data()[0] : nullptr;
}

void fillOneLine(CListBox &list, const CString &text) {
  if (!list.m_hWnd) return;
  list.ResetContent();
  list.AddString(text);
  list.SetCurSel(-1);
}

void loadLamp(CRoundBitmapButton &lamp, const char *bitmap, bool show) {
  if (!lamp.m_hWnd) return;
  lamp.LoadBitmaps(bitmap, bitmap, bitmap, bitmap, "mskbtn.bmp");
  if (!show) return;
  lamp.ShowWindow(SW_SHOW);
  lamp.Invalidate();
  lamp.UpdateWindow();
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CPCViewerSplitterWnd

IMPLEMENT_DYNCREATE(CPCViewerSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
BEGIN_MESSAGE_MAP(CPCViewerSplitterWnd, CParentTrackingFixedPaneSplitterWnd)
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

CPCViewerSplitterWnd::CPCViewerSplitterWnd() { EnableAutomation(); }
CPCViewerSplitterWnd::~CPCViewerSplitterWnd() = default;

BOOL CPCViewerSplitterWnd::Create(CWnd *pParentWnd, CCreateContext *pContext) {
  if (!CreateStatic(pParentWnd, 1, 3, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  struct Column {
    CFixedPaneSplitterWnd *splitter;
    CRuntimeClass *top, *bottom;
  };
  const Column columns[] = {{&m_wndSplitter1, RUNTIME_CLASS(C_CPU_UtilizationView), RUNTIME_CLASS(CActivityView)},
                            {&m_wndSplitter2, RUNTIME_CLASS(CHostInfoView), RUNTIME_CLASS(CMemoryView)}};
  for (int col = 0; col < 2; ++col) {
    CFixedPaneSplitterWnd &s = *columns[col].splitter;
    if (!s.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, 0, col)) return FALSE;
    if (!s.CreateView(0, 0, columns[col].top, CSize(0, 0), pContext)) return FALSE;
    if (!s.CreateView(1, 0, columns[col].bottom, CSize(0, 0), pContext)) return FALSE;
  }
  if (!CreateView(0, 2, RUNTIME_CLASS(CNetworkView), CSize(0, 0), pContext)) return FALSE;
  int cx = 0, cy = 0;
  GetPaneSizeToFitChildViews(cx, cy, TRUE);
  return TRUE;
}

BOOL CPCViewerSplitterWnd::Create(LPCSTR, LPCSTR, DWORD, const RECT &, CWnd *pParentWnd, UINT,
                                  CCreateContext *pContext) {
  SetAutoDelete(TRUE);
  return Create(pParentWnd, pContext);
}

BOOL CPCViewerSplitterWnd::PreCreateWindow(CREATESTRUCT &cs) {
  if (!CParentTrackingFixedPaneSplitterWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_VISIBLE;
  return TRUE;
}

void CPCViewerSplitterWnd::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  CParentTrackingFixedPaneSplitterWnd::OnWindowPosChanging(lpwndpos);
}

////////////////////////////////////////////////////////////////////////////
// CPcViewerView

IMPLEMENT_DYNCREATE(CPcViewerView, CSplitterFormView)
BEGIN_MESSAGE_MAP(CPcViewerView, CSplitterFormView)
END_MESSAGE_MAP()

CPcViewerDocument *CPcViewerView::GetPcDocument() const {
  CDocument *doc = CView::GetDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(CPcViewerDocument)) ? static_cast<CPcViewerDocument *>(doc) : nullptr;
}

void CPcViewerView::SetBoldCaptions(std::initializer_list<int> ids) {
  CKMDIFrameWnd *frame = K_AfxGetMainWnd();
  HFONT bold = frame ? frame->GetHFontBold() : nullptr;
  if (!bold) return;
  for (int id : ids)
    if (CWnd *caption = GetDlgItem(id)) caption->SendMessage(WM_SETFONT, WPARAM(bold), TRUE);
}

void CPcViewerView::PostUserEvent(LPCSTR action, LPCSTR source) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), source, __LINE__, "%s", action);
}

void CPcViewerView::ShowFullListText(CListBox &list, const CString &text) {
  CWnd *main = AfxGetMainWnd();
  CRect mainRect, rect;
  if (main) main->GetWindowRect(&mainRect);
  list.GetWindowRect(&rect);
  int limit = mainRect.right - (GetSystemMetrics(SM_CXVSCROLL) + 7);
  BOOL clipped = FALSE;
  if (main && rect.right > limit) {
    rect.right = limit;
    clipped = TRUE;
  }
  auto *popup = new CEditFullDialog(main, rect, clipped, text);
  if (!popup->Create()) delete popup;
  list.SetCurSel(-1);
}

void CPcViewerView::ShowSelectedListText(CListBox &list, LPCSTR action, LPCSTR source) {
  PostUserEvent(action, source);
  if (!UpdateData(TRUE) || !list.m_hWnd || list.GetCurSel() != 0) return;
  CString text;
  list.GetText(0, text);
  ShowFullListText(list, text);
}

HBRUSH CPcViewerView::ListColors(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  if (CKColors::IsKPaletteNeeded(pDC)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    pDC->SetTextColor(CKColors::GetWindowTextColor(pDC));
    pDC->SetBkColor(CKColors::GetShmemFreeCellColor(pDC));
    return CKColors::GetShmemFreeCellHBRUSH();
  }
  return CKPaletteFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

////////////////////////////////////////////////////////////////////////////
// PC performance

IMPLEMENT_DYNCREATE(C_CPU_UtilizationView, CPcViewerView)
BEGIN_MESSAGE_MAP(C_CPU_UtilizationView, CPcViewerView)
END_MESSAGE_MAP()
BEGIN_EVENTSINK_MAP(C_CPU_UtilizationView, CPcViewerView)
  ON_EVENT(C_CPU_UtilizationView, IDC_CPU_TREND, -600, OnClickCpuUsageGraph, VTS_NONE)
END_EVENTSINK_MAP()

C_CPU_UtilizationView::C_CPU_UtilizationView() : CPcViewerView(IDD_PC_CPU) {}

void C_CPU_UtilizationView::DoDataExchange(CDataExchange *pDX) {
  CPcViewerView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CPU_TREND, m_trend);
  DDX_Control(pDX, IDC_LAMP_DISK, m_lampDisk);
  DDX_Control(pDX, IDC_LAMP_MEMORY, m_lampMemory);
  DDX_Control(pDX, IDC_LAMP_CPU, m_lampCpu);
  DDX_Control(pDX, IDC_LAMP_DRIVER, m_lampDriver);
  DDX_Text(pDX, IDC_CPU_USED, m_strCpuUsed);
}

void C_CPU_UtilizationView::OnInitialUpdate() {
  CPcViewerView::OnInitialUpdate();
  SetBoldCaptions({IDC_CPU_CAPTION});
}

void C_CPU_UtilizationView::OnUpdate(CView *, LPARAM, CObject *) {
  CPcViewerDocument *doc = GetPcDocument();
  CKZdContextDataPcStatus *status = doc ? doc->GetContextDataPcStatus() : nullptr;
  if (!status || status->data().GetSize() == 0) return;
  std::vector<std::vector<unsigned short>> perRecord;
  std::vector<unsigned short> samples;
  std::vector<long> stops;
  for (INT_PTR i = 0; i < status->data().GetSize(); ++i) {
    perRecord.emplace_back();
    const auto &rates = status->data()[i]->network().rate();
    for (INT_PTR k = 0; k < rates.GetSize(); ++k) {
      perRecord.back().push_back(rates[k]->cpuUsage());
      samples.push_back(rates[k]->cpuUsage());
      stops.push_back(rates[k]->stop());
    }
  }
  if (!samples.empty() && m_trend.m_hWnd) {
    hostview::CpuStats s = hostview::CpuStatistics(samples);
    m_trend.Configure(s.n, s.mean, s.sigma, 100.0, 2.0);
    m_trend.SetToolTipText(CSplitterFormView::FormatLineGraphToolTipText("CPU Usage Rate", "Average", s.mean,
                                                                        "Normal Range", s.lower, s.upper));
    for (size_t k = 0; k < samples.size(); ++k) m_trend.SetPair(long(k), double(samples[k]), stops[k]);
  }
  const CKZdDataPcStatus &first = *status->data()[0];
  loadLamp(m_lampDisk, hostview::DiskLowLamp(first.lowDisk()), true);
  loadLamp(m_lampMemory, hostview::MemoryLowLamp(first.memory().physAvail(), first.memory().physUsage()), true);
  loadLamp(m_lampDriver, hostview::kLampUnused, false);
  loadLamp(m_lampCpu, hostview::CpuMaxedLamp(perRecord), true);
  m_strCpuUsed.Format("%hu", doc->GetCpuUsed());
  UpdateData(FALSE);
}

void C_CPU_UtilizationView::OnClickCpuUsageGraph() {
  PostUserEvent("OnClickCpuUsageGraph()", "VW_CPU");
  CPcViewerDocument *doc = GetPcDocument();
  if (doc && K_AfxGetApp())
    K_AfxGetApp()->CreateVirtualDialog(doc, RUNTIME_CLASS(CViewSysPerf), RUNTIME_CLASS(CKPCDlgDocument), 0, nullptr,
                                       TRUE);
}

////////////////////////////////////////////////////////////////////////////
// Host information

IMPLEMENT_DYNCREATE(CHostInfoView, CPcViewerView)
BEGIN_MESSAGE_MAP(CHostInfoView, CPcViewerView)
  ON_LBN_SELCHANGE(IDC_HOST_NAME, OnSelchangeHostName)
  ON_LBN_SELCHANGE(IDC_HOST_OS, OnSelchangeHostOs)
  ON_LBN_SELCHANGE(IDC_HOST_CHIP, OnSelchangeHostChip)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHostInfoView::CHostInfoView() : CPcViewerView(IDD_PC_HOST) {}

void CHostInfoView::DoDataExchange(CDataExchange *pDX) {
  CPcViewerView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HOST_NAME, m_listName);
  DDX_Control(pDX, IDC_HOST_CHIP, m_listChip);
  DDX_Control(pDX, IDC_HOST_OS, m_listOs);
  DDX_Text(pDX, IDC_HOST_IP, m_strIp);
  DDX_Text(pDX, IDC_HOST_MAC, m_strMac);
  DDX_Text(pDX, IDC_HOST_MHZ, m_strMhz);
}

void CHostInfoView::OnInitialUpdate() {
  CPcViewerView::OnInitialUpdate();
  SetBoldCaptions({IDC_HOST_CAPTION});
}

void CHostInfoView::OnUpdate(CView *, LPARAM, CObject *) {
  CPcViewerDocument *doc = GetPcDocument();
  if (!doc) return;
  m_strIp = doc->GetIPAddress();
  m_strMac = doc->GetMacAddress();
  m_strMhz.Format("%hd", doc->GetProcessorMhz());
  UpdateData(FALSE);
  fillOneLine(m_listOs, doc->GetOS());
  fillOneLine(m_listName, doc->GetHostName());
  fillOneLine(m_listChip, doc->GetProcessorChip());
}

void CHostInfoView::OnSelchangeHostName() { ShowSelectedListText(m_listName, "OnSelchangeHostName()", "VW_HOST"); }
void CHostInfoView::OnSelchangeHostOs() { ShowSelectedListText(m_listOs, "OnSelchangeHostOs()", "VW_HOST"); }
void CHostInfoView::OnSelchangeHostChip() { ShowSelectedListText(m_listChip, "OnSelchangeHostChip()", "VW_HOST"); }
HBRUSH CHostInfoView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) { return ListColors(pDC, pWnd, nCtlColor); }

////////////////////////////////////////////////////////////////////////////
// Memory

IMPLEMENT_DYNCREATE(CMemoryView, CPcViewerView)
BEGIN_MESSAGE_MAP(CMemoryView, CPcViewerView)
  ON_CBN_SELCHANGE(IDC_MEM_SWAP_PATH, OnSelchangeSwapFilePath)
  ON_CBN_SELCHANGE(IDC_MEM_SWAP_TYPE, OnSelchangeSwapFileType)
END_MESSAGE_MAP()

CMemoryView::CMemoryView() : CPcViewerView(IDD_PC_MEMORY), m_nSwapIndex(0) {}

void CMemoryView::DoDataExchange(CDataExchange *pDX) {
  CPcViewerView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MEM_PHYS_GRID, m_gridPhys);
  DDX_Control(pDX, IDC_MEM_SWAP_GRID, m_gridSwap);
  DDX_Control(pDX, IDC_MEM_SWAP_TYPE, m_comboType);
  DDX_Control(pDX, IDC_MEM_SWAP_PATH, m_comboPath);
  DDX_Control(pDX, IDC_MEM_NODB, m_btnNoDb);
  DDX_Text(pDX, IDC_MEM_PHYS_TOTAL, m_strPhysTotal);
  DDX_Text(pDX, IDC_MEM_SWAP_TOTAL, m_strSwapTotal);
  DDX_Text(pDX, IDC_MEM_SWAP_FREE, m_strSwapFree);
  DDX_CBIndex(pDX, IDC_MEM_SWAP_PATH, m_nSwapIndex);
}

void CMemoryView::OnInitialUpdate() {
  CPcViewerView::OnInitialUpdate();
  SetBoldCaptions({IDC_MEM_CAPTION});
  if (m_gridPhys.m_hWnd) m_gridPhys.Configure(TRUE, "B", "memphys.bmp");
  if (m_gridSwap.m_hWnd) m_gridSwap.Configure(TRUE, "B", "memvirt.bmp");
  if (m_btnNoDb.m_hWnd) {
    m_btnNoDb.LoadBitmaps("nodb.bmp", "nodb.bmp", "nodb.bmp", "nodb.bmp", "nodbm.bmp");
    m_btnNoDb.EnableWindow(FALSE);
    m_btnNoDb.ShowWindow(SW_HIDE);
  }
}

void CMemoryView::OnUpdate(CView *, LPARAM, CObject *) {
  CPcViewerDocument *doc = GetPcDocument();
  if (!doc) return;
  m_strPhysTotal = GetScaledString(double(doc->GetMemoryPhysicalUsage()) + double(doc->GetMemoryPhysicalFree()),
                                   "B physical");
  m_strSwapTotal = GetScaledString(double(doc->GetMemorySwapUsage()) + double(doc->GetMemorySwapFree()), "B virtual");
  CClientDC dc(this);
  COLORREF freeColor = CKColors::GetShmemFreeCellColor(&dc), face = CKColors::GetShmemFaceColor(&dc);
  CString tip;
  if (m_gridPhys.m_hWnd) {
    unsigned long physFree = doc->GetMemoryPhysicalFree(), physUsed = doc->GetMemoryPhysicalUsage();
    m_gridPhys.SetColumns(1);
    m_gridPhys.SetRowsPerCol(0, 2);
    m_gridPhys.SetRowValues(0, 0, "Free", double(physFree), 0);
    m_gridPhys.SetRowColor(0, 0, long(freeColor));
    m_gridPhys.SetRowValues(0, 1, "Usage", double(physUsed), 1);
    tip.Format("Physical Memory\nFree\t%lu kB\nUsed\t%lu kB", physFree >> 10, physUsed >> 10);
    m_gridPhys.SetToolTipText(tip);
    m_gridPhys.Invalidate();
  }
  if (m_gridSwap.m_hWnd) {
    unsigned long swapFree = doc->GetMemorySwapFree(), swapUsed = doc->GetMemorySwapUsage();
    std::vector<hostview::GridRow> rows = hostview::SwapGridRows(swapFree, swapUsed, doc->GetMemorySwapDriveFree());
    m_gridSwap.SetColumns(1);
    m_gridSwap.SetRowsPerCol(0, long(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      const hostview::GridRow &row = rows[r];
      m_gridSwap.SetRowValues(0, long(r), row.label.c_str(), row.value, row.state);
      m_gridSwap.SetRowColor(0, long(r), long(row.face ? face : freeColor));
      if (row.dotted) m_gridSwap.SetPenStyle(0, long(r), 5);
      if (row.halfFilled) m_gridSwap.SetMaxBoxFill(0, long(r), 0.5);
    }
    tip.Format("Swap Memory\nFree\t%lu kB\nUsed\t%lu kB", swapFree >> 10, swapUsed >> 10);
    m_gridSwap.SetToolTipText(tip);
    m_gridSwap.Invalidate();
  }
  if (m_comboType.m_hWnd) {
    m_comboType.ResetContent();
    m_comboType.AddString(doc->GetSwapFileType());
    m_comboType.SetCurSel(0);
  }
  auto *status = firstRecord(doc->GetContextDataPcStatus());
  if (m_comboPath.m_hWnd) {
    m_comboPath.ResetContent();
    if (status)
      for (INT_PTR i = 0; i < status->memory().swapFile().GetSize(); ++i)
        m_comboPath.AddString(status->memory().swapFile()[i]->path());
    m_comboPath.SetCurSel(0);
  }
  m_nSwapIndex = 0;
  if (m_btnNoDb.m_hWnd) {
    m_btnNoDb.EnableWindow(FALSE);
    if (doc->IsConnected()) {
      m_btnNoDb.ShowWindow(SW_HIDE);
    } else {
      m_btnNoDb.ShowWindow(SW_SHOW);
      Invalidate();
    }
  }
  UpdateData(FALSE);
  ShowSwapFileFree();
}

void CMemoryView::ShowSwapFileFree() {
  if (!UpdateData(TRUE)) return;
  CPcViewerDocument *doc = GetPcDocument();
  auto *status = doc ? firstRecord(doc->GetContextDataPcStatus()) : nullptr;
  if (!status || m_nSwapIndex < 0 || m_nSwapIndex >= status->memory().swapFile().GetSize()) return;
  m_strSwapFree.Format("%luMB", status->memory().swapFile()[m_nSwapIndex]->mbFree());
  UpdateData(FALSE);
}

void CMemoryView::OnSelchangeSwapFilePath() {
  PostUserEvent("OnSelchangeSwapFilePath()", "VW_MEM");
  ShowSwapFileFree();
}
void CMemoryView::OnSelchangeSwapFileType() { PostUserEvent("OnSelchangeSwapFileType()", "VW_MEM"); }

////////////////////////////////////////////////////////////////////////////
// Session activity

IMPLEMENT_DYNCREATE(CActivityView, CPcViewerView)
BEGIN_MESSAGE_MAP(CActivityView, CPcViewerView)
END_MESSAGE_MAP()

CActivityView::CActivityView() : CPcViewerView(IDD_PC_ACTIVITY) {}

void CActivityView::DoDataExchange(CDataExchange *pDX) {
  CPcViewerView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACT_TREE, m_tree);
  DDX_Control(pDX, IDC_ACT_REBOOTS, m_comboReboots);
  DDX_Text(pDX, IDC_ACT_DURATION, m_strDuration);
}

void CActivityView::OnInitialUpdate() {
  CPcViewerView::OnInitialUpdate();
  SetBoldCaptions({IDC_ACT_CAPTION});
  HINSTANCE module = kuser::thisModule();
  HBITMAP drives = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_PC_DRIVES));
  HBITMAP netDrives = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_PC_NETDRIVES));
  if (!drives || !netDrives) {
    if (drives) ::DeleteObject(drives);
    if (netDrives) ::DeleteObject(netDrives);
    return;
  }
  m_bmpDrives.Attach(drives);
  m_bmpNetDrives.Attach(netDrives);
  BITMAP info{};
  m_bmpDrives.GetBitmap(&info);
  if (!m_images.Create(info.bmWidth / 3, info.bmHeight, ILC_MASK, 2, 0)) return;
  for (CBitmap *b : {&m_bmpDrives, &m_bmpNetDrives})
    if (m_images.Add(b, RGB(0, 128, 128)) < 0) break;
  if (m_tree.m_hWnd) m_tree.SetImageList(&m_images, TVSIL_NORMAL);
}

void CActivityView::OnUpdate(CView *, LPARAM, CObject *) {
  CPcViewerDocument *doc = GetPcDocument();
  if (!doc) return;
  if (m_tree.m_hWnd) {
    m_tree.SetRedraw(FALSE);
    m_tree.DeleteAllItems();
    if (CKZdContextDataPcDisks *disks = doc->GetContextDataPcDisks())
      for (INT_PTR i = 0; i < disks->data().GetSize(); ++i) {
        const CKZdDataPcDisks &d = *disks->data()[i];
        int image = 0;
        CString text = hostview::DriveItemText(d.chID(), d.fIsLocal() != 0, d.fIsLow() != 0, d.lSize(), d.lUsed(),
                                               d.szUserLogin(), d.szUncPath(), image);
        if (!m_tree.InsertItem(text, image, image, TVI_ROOT, TVI_SORT))
          m_tree.InsertItem(text, image, image, TVI_ROOT, TVI_LAST);
      }
    m_tree.SetRedraw(TRUE);
  }
  if (m_comboReboots.m_hWnd) {
    m_comboReboots.ResetContent();
    std::vector<long> starts;
    if (CKZdContextDataPcReboots *reboots = doc->GetContextDataPcReboots())
      for (INT_PTR i = 0; i < reboots->data().GetSize(); ++i) starts.push_back(reboots->data()[i]->tmStart());
    for (const CString &text : hostview::RebootTexts(starts)) m_comboReboots.AddString(text);
    if (m_comboReboots.GetCount() > 0) m_comboReboots.SetCurSel(0);
  }
  m_strDuration = hostview::DurationText(doc->GetDuration());
  UpdateData(FALSE);
}

////////////////////////////////////////////////////////////////////////////
// Network status

IMPLEMENT_DYNCREATE(CNetworkView, CPcViewerView)
BEGIN_MESSAGE_MAP(CNetworkView, CPcViewerView)
  ON_LBN_SELCHANGE(IDC_NET_VENDOR, OnSelchangeNetworkTcpipVendor)
  ON_LBN_SELCHANGE(IDC_NET_ADAPTER, OnSelchangeNetworkAdapter)
  ON_LBN_SELCHANGE(IDC_NET_DRIVER, OnSelchangeNetworkDriver)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CNetworkView::CNetworkView() : CPcViewerView(IDD_PC_NETWORK), m_bWins(0), m_bDns(0) {}

void CNetworkView::DoDataExchange(CDataExchange *pDX) {
  CPcViewerView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NET_ADAPTER, m_listAdapter);
  DDX_Control(pDX, IDC_NET_DRIVER, m_listDriver);
  DDX_Control(pDX, IDC_NET_VENDOR, m_listVendor);
  DDX_Control(pDX, IDC_NET_VOLUME_PIPE, m_pipeVolume);
  DDX_Control(pDX, IDC_NET_RATE_PIPE, m_pipeRate);
  DDX_Control(pDX, IDC_NET_SEGMENT_PIPE, m_pipeSegment);
  DDX_Control(pDX, IDC_NET_PICT_PC, m_pictPc);
  DDX_Control(pDX, IDC_NET_PICT_NET, m_pictNet);
  DDX_Control(pDX, IDC_NET_PICT_SEGNET, m_pictSegNet);
  DDX_Control(pDX, IDC_NET_PICT_WORLD, m_pictWorld);
  DDX_Text(pDX, IDC_NET_DRIVER_VERSION, m_strDriverVersion);
  DDX_Text(pDX, IDC_NET_IP_VERSION, m_strIpVersion);
  DDX_Text(pDX, IDC_NET_IP, m_strIp);
  DDX_Text(pDX, IDC_NET_SUBNET, m_strSubnet);
  DDX_Text(pDX, IDC_NET_SEGMENT, m_strSegment);
  DDX_Text(pDX, IDC_NET_CLIENTS, m_strClients);
  DDX_Check(pDX, IDC_NET_WINS, m_bWins);
  DDX_Check(pDX, IDC_NET_DNS, m_bDns);
}

void CNetworkView::OnInitialUpdate() {
  CPcViewerView::OnInitialUpdate();
  SetBoldCaptions({IDC_NET_CAPTION, IDC_NET_TCPIP, IDC_NET_VOLUME_CAPTION, IDC_NET_RATE_CAPTION,
                   IDC_NET_SEGMENT_CAPTION});
  struct Picture {
    CRoundBitmapButton *button;
    const char *bitmap, *mask;
  };
  for (const Picture &p : {Picture{&m_pictPc, "pc.bmp", "pcm.bmp"}, Picture{&m_pictNet, "network.bmp", "networkm.bmp"},
                           Picture{&m_pictSegNet, "network.bmp", "networkm.bmp"},
                           Picture{&m_pictWorld, "world.bmp", "worldm.bmp"}})
    if (p.button->m_hWnd) p.button->LoadBitmaps(p.bitmap, p.bitmap, p.bitmap, p.bitmap, p.mask);
  struct Pipe {
    CPipeline *pipe;
    const char *units;
  };
  for (const Pipe &p : {Pipe{&m_pipeRate, "B/min"}, Pipe{&m_pipeSegment, "B/min"}, Pipe{&m_pipeVolume, "B"}})
    if (p.pipe->m_hWnd) {
      p.pipe->Configure(0.0, 250.0, "", p.units);
      p.pipe->SetFillMode(2);
    }
}

void CNetworkView::OnUpdate(CView *, LPARAM, CObject *) {
  CPcViewerDocument *doc = GetPcDocument();
  if (!doc) return;
  m_strDriverVersion = doc->GetDriverVersion();
  m_strSubnet = doc->GetSubnetMask();
  m_strIp = doc->GetIPAddress();
  m_strIpVersion = doc->GetIpVersion();
  m_strSegment = hostview::SegmentPrefix(m_strIp);
  auto *segment = firstRecord(doc->GetContextDataPcSegment());
  m_strClients = hostview::ClientsText(segment != nullptr, segment ? segment->nodes() : 0);
  CKZdContextDataPcStatus *status = doc->GetContextDataPcStatus();
  if (auto *first = firstRecord(status)) {
    m_bWins = int(first->network().winsEnabled());
    m_bDns = int(first->network().dnsEnabled());
    const auto &rates = status->data()[status->data().GetSize() - 1]->network().rate();
    if (rates.GetSize() && m_pipeRate.m_hWnd) {
      m_pipeRate.Update(rates[0]->bytesSent(), rates[0]->bytesRcvd(), "B/min");
      m_pipeRate.SetToolTipText(CSplitterFormView::FormatPipeToolTipText("Network Rate", rates[0]->bytesSent(),
                                                                         rates[0]->bytesRcvd(), "B/min"));
    }
    if (m_pipeVolume.m_hWnd) {
      m_pipeVolume.Update(first->network().bytesSent(), first->network().bytesRcvd(), "B");
      m_pipeVolume.SetToolTipText(CSplitterFormView::FormatPipeToolTipText(
          "Network Total", first->network().bytesSent(), first->network().bytesRcvd(), "B"));
    }
  }
  if (segment && m_pipeSegment.m_hWnd) {
    m_pipeSegment.Update(segment->bytesSentTotal(), segment->bytesRcvdTotal(), "B");
    m_pipeSegment.SetToolTipText(CSplitterFormView::FormatPipeToolTipText("Segment Total", segment->bytesSentTotal(),
                                                                          segment->bytesRcvdTotal(), "B"));
  }
  UpdateData(FALSE);
  fillOneLine(m_listVendor, doc->GetIpVendor());
  fillOneLine(m_listDriver, doc->GetDriverLoaded());
  fillOneLine(m_listAdapter, doc->GetAdapterType());
}

namespace {
CRect childRect(CWnd &parent, CWnd &child) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}
}  // namespace

void CNetworkView::OnDraw(CDC *pDC) {
  if (!m_pictPc.m_hWnd || !m_pipeVolume.m_hWnd || !m_pipeRate.m_hWnd || !m_pictNet.m_hWnd ||
      !m_pipeSegment.m_hWnd || !m_pictSegNet.m_hWnd || !m_pictWorld.m_hWnd)
    return;
  CRect pc = childRect(*this, m_pictPc), volume = childRect(*this, m_pipeVolume), rate = childRect(*this, m_pipeRate);
  CRect net = childRect(*this, m_pictNet), segNet = childRect(*this, m_pictSegNet);
  CRect segment = childRect(*this, m_pipeSegment), world = childRect(*this, m_pictWorld);
  int midY = (volume.CenterPoint().y + rate.CenterPoint().y) / 2;
  // Left: the PC picture forks to both pipes.
  int startX = pc.right - 6, pipesLeft = std::min(volume.left, rate.left) - 3, forkX = (startX + pipesLeft) / 2;
  pDC->MoveTo(startX, midY);
  pDC->LineTo(forkX, midY);
  pDC->MoveTo(forkX, volume.CenterPoint().y);
  pDC->LineTo(forkX, rate.CenterPoint().y);
  pDC->MoveTo(forkX, volume.CenterPoint().y);
  pDC->LineTo(volume.left - 3, volume.CenterPoint().y);
  pDC->MoveTo(forkX, rate.CenterPoint().y);
  pDC->LineTo(rate.left - 3, rate.CenterPoint().y);
  // Right: the mirror image into the network picture.
  int endX = net.left + 6, pipesRight = std::max(volume.right, rate.right) + 3, joinX = (endX + pipesRight) / 2;
  pDC->MoveTo(volume.right + 3, volume.CenterPoint().y);
  pDC->LineTo(joinX, volume.CenterPoint().y);
  pDC->MoveTo(rate.right + 3, rate.CenterPoint().y);
  pDC->LineTo(joinX, rate.CenterPoint().y);
  pDC->MoveTo(joinX, volume.CenterPoint().y);
  pDC->LineTo(joinX, rate.CenterPoint().y);
  pDC->MoveTo(joinX, midY);
  pDC->LineTo(endX, midY);
  // The segment row: network picture, segment pipe, world picture.
  int segY = segment.CenterPoint().y;
  pDC->MoveTo(segNet.right - 6, segY);
  pDC->LineTo(segment.left - 3, segY);
  pDC->MoveTo(segment.right + 3, segY);
  pDC->LineTo(world.left + 6, segY);
}

void CNetworkView::OnSelchangeNetworkTcpipVendor() {
  ShowSelectedListText(m_listVendor, "OnSelchangeNetworkTcpipVendor()", "VW_NET");
}
void CNetworkView::OnSelchangeNetworkAdapter() {
  ShowSelectedListText(m_listAdapter, "OnSelchangeNetworkAdapter()", "VW_NET");
}
void CNetworkView::OnSelchangeNetworkDriver() {
  ShowSelectedListText(m_listDriver, "OnSelchangeNetworkDriver()", "VW_NET");
}
HBRUSH CNetworkView::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) { return ListColors(pDC, pWnd, nCtlColor); }
