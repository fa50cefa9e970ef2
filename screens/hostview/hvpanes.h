// The five panes of the PC viewer (private to this library).
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxdisp.h>

#include "hostview.h"
#include "kmemgrid.h"
#include "ktrendline.h"
#include "pipeline.h"
#include "roundbtn.h"

enum {
  IDD_PC_CPU = 550, IDD_PC_MEMORY = 551, IDD_PC_HOST = 552, IDD_PC_ACTIVITY = 553, IDD_PC_NETWORK = 554,
  IDB_PC_DRIVES = 571, IDB_PC_NETDRIVES = 572,
  IDC_MEM_PHYS_GRID = 2000, IDC_MEM_SWAP_GRID = 2001, IDC_HOST_IP = 2002, IDC_NET_DRIVER_VERSION = 2003,
  IDC_NET_IP_VERSION = 2004, IDC_NET_SUBNET = 2005, IDC_HOST_MAC = 2006, IDC_ACT_TREE = 2007,
  IDC_ACT_REBOOTS = 2008, IDC_ACT_DURATION = 2009, IDC_HOST_MHZ = 2011, IDC_MEM_SWAP_FREE = 2012,
  IDC_MEM_PHYS_TOTAL = 2013, IDC_MEM_SWAP_TOTAL = 2014, IDC_MEM_SWAP_TYPE = 2015, IDC_MEM_SWAP_PATH = 2016,
  IDC_CPU_USED = 2017, IDC_NET_DRIVER = 2018, IDC_NET_ADAPTER = 2019, IDC_NET_VENDOR = 2021,
  IDC_NET_SEGMENT_PIPE = 2028, IDC_CPU_TREND = 2029, IDC_NET_CAPTION = 2050, IDC_NET_TCPIP = 2051,
  IDC_NET_VOLUME_CAPTION = 2052, IDC_NET_VOLUME_PIPE = 2053, IDC_NET_RATE_PIPE = 2054,
  IDC_NET_SEGMENT_CAPTION = 2055, IDC_NET_IP = 2056, IDC_ACT_CAPTION = 2057, IDC_CPU_CAPTION = 2058,
  IDC_HOST_NAME = 2059, IDC_HOST_CHIP = 2060, IDC_HOST_OS = 2061, IDC_HOST_CAPTION = 2062,
  IDC_MEM_CAPTION = 2063, IDC_LAMP_DISK = 2064, IDC_LAMP_MEMORY = 2065, IDC_LAMP_CPU = 2066,
  IDC_LAMP_DRIVER = 2067, IDC_NET_WINS = 2070, IDC_NET_DNS = 2071, IDC_NET_RATE_CAPTION = 2090,
  IDC_NET_PICT_NET = 2097, IDC_NET_PICT_SEGNET = 2099, IDC_NET_PICT_PC = 2100, IDC_NET_PICT_WORLD = 2101,
  IDC_MEM_NODB = 2102, IDC_NET_SEGMENT = 2119, IDC_NET_CLIENTS = 2120
};

// Every pane: a form view of the splitter.
class CPcViewerView : public CSplitterFormView {
  DECLARE_DYNCREATE(CPcViewerView)
 protected:
  CPcViewerView() : CSplitterFormView(0u) {}
  explicit CPcViewerView(UINT nIDTemplate) : CSplitterFormView(nIDTemplate) {}

 public:
  CPcViewerDocument *GetPcDocument() const;

 protected:
  // Sets the captions in the main frame's bold font.
  void SetBoldCaptions(std::initializer_list<int> ids);
  void PostUserEvent(LPCSTR action, LPCSTR source);
  // The whole text of a one-line list in a pop-up; clears the selection.
  void ShowFullListText(CListBox &list, const CString &text);
  void ShowSelectedListText(CListBox &list, LPCSTR action, LPCSTR source);
  // List boxes on the free-cell colour (host and network panes).
  HBRUSH ListColors(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

class C_CPU_UtilizationView : public CPcViewerView {
  DECLARE_DYNCREATE(C_CPU_UtilizationView)
 public:
  C_CPU_UtilizationView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CTrendline m_trend;
  CRoundBitmapButton m_lampDisk, m_lampMemory, m_lampCpu, m_lampDriver;
  CString m_strCpuUsed;

 protected:
  void OnClickCpuUsageGraph();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CHostInfoView : public CPcViewerView {
  DECLARE_DYNCREATE(CHostInfoView)
 public:
  CHostInfoView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CListBox m_listName, m_listChip, m_listOs;
  CString m_strIp, m_strMac, m_strMhz;

 protected:
  afx_msg void OnSelchangeHostName();
  afx_msg void OnSelchangeHostOs();
  afx_msg void OnSelchangeHostChip();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

class CMemoryView : public CPcViewerView {
  DECLARE_DYNCREATE(CMemoryView)
 public:
  CMemoryView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  Cmemgrid m_gridPhys, m_gridSwap;
  CComboBox m_comboType, m_comboPath;
  CRoundBitmapButton m_btnNoDb;
  CString m_strPhysTotal, m_strSwapTotal, m_strSwapFree;
  int m_nSwapIndex;

 protected:
  void ShowSwapFileFree();
  afx_msg void OnSelchangeSwapFilePath();
  afx_msg void OnSelchangeSwapFileType();
  DECLARE_MESSAGE_MAP()
};

class CActivityView : public CPcViewerView {
  DECLARE_DYNCREATE(CActivityView)
 public:
  CActivityView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CTreeCtrl m_tree;
  CComboBox m_comboReboots;
  CString m_strDuration;
  CBitmap m_bmpDrives, m_bmpNetDrives;
  CImageList m_images;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CNetworkView : public CPcViewerView {
  DECLARE_DYNCREATE(CNetworkView)
 public:
  CNetworkView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnDraw(CDC *pDC) override;

  CListBox m_listAdapter, m_listDriver, m_listVendor;
  CPipeline m_pipeVolume, m_pipeRate, m_pipeSegment;
  CRoundBitmapButton m_pictPc, m_pictNet, m_pictSegNet, m_pictWorld;
  CString m_strDriverVersion, m_strIpVersion, m_strIp, m_strSubnet, m_strSegment, m_strClients;
  int m_bWins, m_bDns;

 protected:
  afx_msg void OnSelchangeNetworkTcpipVendor();
  afx_msg void OnSelchangeNetworkAdapter();
  afx_msg void OnSelchangeNetworkDriver();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
