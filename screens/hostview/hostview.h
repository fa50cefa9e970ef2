// The PC viewer screens' public classes.
#pragma once
#include <afxwin.h>

#include "conndoc.h"
#include "dlgview.h"
#include "kzdnodeid.h"
#include "kzdpc.h"
#include "ksplit.h"
#include "kmisc.h"
#include "objlist.h"
#include "palwnd.h"
#include "roundbtn.h"

#if defined(__GNUC__)
#define HOSTVIEW_API __attribute__((visibility("default")))
#else
#define HOSTVIEW_API
#endif

// "Choose a PC": template, controls, image strips and the bar's cursor.
#define IDD_CHOOSE_PC 555
#define IDC_CHPC_LIST_PC 2010
#define IDC_CHPC_TREE_WAN 2104
#define IDC_CHPC_SPLITTER_PLACE 2105
#define IDC_CHPC_SPLITTER 2106
#define IDC_CHPC_CDP 2113
#define IDC_CHPC_CDP_LABEL 2114
#define IDC_CHPC_CHANGE_CDP 2115
#define IDC_CHPC_GATHERING 2117
#define IDB_CHPC_SEGMENTS 566
#define IDB_CHPC_PCS 567
#define IDC_CHPC_SPLIT_CURSOR 568

class CZdNodeConsole;
class CZdDb;
class CKZdContext;
class CPcGathererMgr;
class CZdMasterCDPs;
struct tagZDWANSEGLIST;

class HOSTVIEW_API CPcConnectionDocument : public CConnectionDocument {
  DECLARE_DYNCREATE(CPcConnectionDocument)
 protected:
  explicit CPcConnectionDocument(CDocumentFolder *pFolder = nullptr);

 public:
  ~CPcConnectionDocument() override;

  CZdDb *GetZdDb() override;
  CKZdContext *GetConnectionContext() override;
  CKZdNodeID *GetDestNodeID() override;
  void *GetInstancePosition() override;
  BOOL IsConnected() override;
  BOOL IsReplayEnabled() override;
  BOOL IsInReplayMode() override;
  BOOL IsEqualTo(CConnectionDocument &other) override;
  int SortLexical(CConnectionDocument &other) override;

  // The document's containers; NULL here.
  virtual CKZdContextDataPcDisks *GetContextDataPcDisks();
  virtual CKZdContextDataPcStatus *GetContextDataPcStatus();
  virtual CKZdContextDataPcReboots *GetContextDataPcReboots();
  virtual CKZdContextDataPcSegment *GetContextDataPcSegment();

  // Host and user of the PC; "" without a node identity.
  CString GetHostName();
  CString GetUserNameA();
};

class CPcViewerDocument;

// A document living as a page of a PC viewer: every connection question
// goes to the viewer above it.
class HOSTVIEW_API CPcViewerDocumentPage : public CPcConnectionDocument {
  DECLARE_DYNCREATE(CPcViewerDocumentPage)
 protected:
  CPcViewerDocumentPage();

 public:
  ~CPcViewerDocumentPage() override;

  void Serialize(CArchive &ar) override;
  void ActivateAnotherDocument() override;
  CKZdNodeID *GetDestNodeID() override;
  BOOL IsConnected() override;
  CKZdContext *GetConnectionContext() override;
  CKZdContextDataPcDisks *GetContextDataPcDisks() override;
  CKZdContextDataPcStatus *GetContextDataPcStatus() override;
  CKZdContextDataPcReboots *GetContextDataPcReboots() override;
  CKZdContextDataPcSegment *GetContextDataPcSegment() override;
  int GetRefreshOnActivate() override;
  int GetAutoRefresh() override;
  int GetDeltaMode() override;
  int GetRefreshIntervalIndex() override;
  void SetAutoRefresh(int value) override;
  void SetRefreshOnActivate(int value) override;
  void SetRefreshIntervalIndex(int value) override;
  void SetDeltaMode(int mode) override;

  // The direct folder when it is a viewer; else NULL.
  CPcViewerDocument *GetDocumentFolder() const;
  // The viewer above, through pages of pages; NULL when there is none.
  CPcViewerDocument *GetPcViewerDocument() const;

 protected:
  using CPcConnectionDocument::SetDeltaMode;
};

class HOSTVIEW_API CPcViewerDocument : public CPcConnectionDocument {
  DECLARE_DYNCREATE(CPcViewerDocument)
 protected:
  CPcViewerDocument();

 public:
  ~CPcViewerDocument() override;

  static CString m_strType;

  // TRUE when the document is set up for that PC.
  virtual BOOL ChoosePC(tagZDNODEID &node);
  // Each opens one detail list screen of the PC.
  virtual void DisplayEnvList();
  virtual void DisplayPathList();
  virtual void DisplayProcessList();
  virtual void DisplaySessionList();
  // The module list of one process; FALSE when no list view was made.
  BOOL DisplayModuleList(DWORD processId);
  void DoChat();

  void DeleteContents() override;
  void Serialize(CArchive &ar) override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  CString FormatPendingCloseMessage() const override;
  CKZdContext *GetConnectionContext() override;
  CKZdNodeID *GetDestNodeID() override;
  BOOL IsConnected() override;
  int GetRefreshOnActivate() override;
  int GetAutoRefresh() override;
  int GetDeltaMode() override;
  int GetRefreshIntervalIndex() override;
  void SetAutoRefresh(int value) override;
  void SetRefreshOnActivate(int value) override;
  void SetRefreshIntervalIndex(int value) override;
  void SetDeltaMode(int mode) override;
  CKZdContextDataPcDisks *GetContextDataPcDisks() override;
  CKZdContextDataPcStatus *GetContextDataPcStatus() override;
  CKZdContextDataPcReboots *GetContextDataPcReboots() override;
  CKZdContextDataPcSegment *GetContextDataPcSegment() override;

  // Typed getters: "" or 0 without a record.
  CString GetMacAddress();
  CString GetIPAddress();
  CString GetHostName();
  CString GetProcessorChip();
  CString GetOS();
  CString GetSubnetMask();
  CString GetIpVendor();
  CString GetIpVersion();
  CString GetAdapterType();
  CString GetDriverLoaded();
  CString GetDriverVersion();
  short GetProcessorMhz();
  unsigned short GetCpuUsed();
  long GetTimeStarted();
  long GetDuration();
  unsigned long GetMemoryPhysicalTotal();
  unsigned long GetMemoryPhysicalFree();
  unsigned long GetMemoryPhysicalUsage();
  unsigned long GetMemorySwapToal();
  unsigned long GetMemorySwapFree();
  unsigned long GetMemorySwapUsage();
  unsigned long GetMemorySwapDriveFree();
  CString GetSwapFileType();
  CString GetSwapFilePath();
  unsigned long GetCurrentSockets();
  CString GetBytesReceived();
  CString GetBytesSent();
  CString GetBytesTotal();
  CString GetBytesReceivedPerMinute();
  CString GetBytesSentPerMinute();
  CString GetBytesTotalPerMinute();
  char GetNetworkLoginID();
  long GetPcRebootTimeStarted(int index);
  // Figures the agent does not send.
  CString GetDatabaseConnections() { return CString(); }
  CString GetDatabasesConnected() { return CString(); }
  CString GetDbFileDate() { return CString(); }
  CString GetDbFileName() { return CString(); }
  CString GetDbFileSize() { return CString(); }
  CString GetDbFileVersion() { return CString(); }
  CString GetPcFileDate() { return CString(); }
  CString GetPcFileName() { return CString(); }
  CString GetPcFileSize() { return CString(); }
  CString GetPcFileVersion() { return CString(); }
  CString GetAverageSockets() { return CString(); }
  CString GetProcessStatus(int) { return CString(); }
  CString GetProcessID(int) { return CString(); }
  CString GetProcessVersion(int) { return CString(); }
  CString GetProcessName(int) { return CString(); }
  long GetProcessTimeStarted(int) { return 0; }
  long GetThreadCount() { return 0; }
  long GetProcessCount() { return 0; }

 protected:
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;
  void SetDeltaMode(int mode, int children, int views) override;

  // File Finder, DB Connection, Registry and Chat: always enabled; without a
  // PC identity they show "Select an active PC!" instead of acting.
  afx_msg void OnUpdatePcCommand(CCmdUI *pCmdUI);
  afx_msg void OnPcFileFinder();
  afx_msg void OnPcDbConnection();
  afx_msg void OnPcRegistry();
  afx_msg void OnPcChat();
  void OnUpdateBroadcast(CCmdUI *pCmdUI) override;
  void OnBroadcast() override;
  DECLARE_MESSAGE_MAP()

  CKZdContext *m_pConnectionContext;
  CKZdNodeID m_destNodeID;
  CDocTemplate *m_pChatTemplate;
  CKZdContextDataPcDisks m_dataPcDisks;
  CKZdContextDataHost m_dataHost;
  CKZdContextDataProcess m_dataProcess;
  CKZdContextDataPcStatus m_dataPcStatus;
  CKZdContextDataPcReboots m_dataPcReboots;
  CKZdContextDataPcSegment m_dataPcSegment;
  BOOL m_bAutoRefresh;
  BOOL m_bRefreshOnActivate;
  BOOL m_bDeltaMode;
  int m_nRefreshIntervalIndex;

 private:
  // The PC command's common part: its user event, then FALSE (after the box)
  // when the PC identity has no user name.
  BOOL pcCommandAllowed(LPCSTR action);
  CDocumentPage *openList(CRuntimeClass *viewClass);
};

class HOSTVIEW_API CPCViewerSplitterWnd : public CParentTrackingFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CPCViewerSplitterWnd)
 public:
  CPCViewerSplitterWnd();
  ~CPCViewerSplitterWnd() override;

  // Builds the grid of the five panes.
  virtual BOOL Create(CWnd *pParentWnd, CCreateContext *pContext);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;

  CFixedPaneSplitterWnd m_wndSplitter1;
  CFixedPaneSplitterWnd m_wndSplitter2;

 protected:
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  DECLARE_MESSAGE_MAP()
};

// The page document of the PC detail lists.
class HOSTVIEW_API CKPCDlgDocument : public CPcViewerDocumentPage {
  DECLARE_DYNCREATE(CKPCDlgDocument)
 protected:
  CKPCDlgDocument();

 public:
  ~CKPCDlgDocument() override;

  CString m_strTypeString;

  void SetTitle(LPCSTR lpszTitle) override;
  BOOL OnNewDocument() override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  void SetTypeString(LPCSTR type) override;
  BOOL IsInReplayMode() override;
  CTime GetLastRefreshTime() override;

 protected:
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;
};

// The base view of the PC detail lists.
class HOSTVIEW_API CPCDlgView : public CStandardDialogView {
  DECLARE_DYNCREATE(CPCDlgView)
 protected:
  CPCDlgView();

 public:
  ~CPCDlgView() override;
  void RefreshPFrame(int nItem) override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// The vertical bar between two panes of a dialog: dragged with the mouse,
// it reports its new rectangle to its parent (WM_USER, 2779).
class HOSTVIEW_API CBrixSplitter : public CWnd {
 public:
  CBrixSplitter();
  ~CBrixSplitter() override;
  void setIndent(int indent) { m_nIndent = indent; }
  int indent() const { return m_nIndent; }
  BOOL isDragging() const { return m_bDragging; }
  HCURSOR cursor() const { return m_hCursor; }

 protected:
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  HCURSOR m_hCursor;
  BOOL m_bDragging;
  CRect m_rcStart;
  int m_nIndent;
};

// The modal "Choose a PC" dialog: the segments of the network in a tree, the
// PCs of one segment in a list; after OK it holds the chosen identity.
class HOSTVIEW_API CChoosePCDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CChoosePCDialog)
 public:
  CChoosePCDialog(CWnd *pParent, CZdNodeConsole *pNode, const char *machine, CConnectionDocument *pDoc);
  ~CChoosePCDialog() override;

  // The chosen PC (all zero unless the dialog ended with OK).
  tagZDNODEID GetDest() const { return m_nodeChosen; }

  CStatic m_staticGathering, m_staticCdpLabel;
  CEdit m_editCdp;
  CStatic m_staticSplitter;
  CRoundBitmapButton m_btnChangeCdp, m_btnCancel, m_btnOK;
  CTreeCtrl m_treeWan;
  CKListCtrlEx m_listPc;
  CString m_strClientDataPath;
  CString m_strGathering;
  CString m_strMachine;
  int m_nSelectedPC;
  CStringList m_headings;
  CZdNodeConsole *m_pConsole;
  tagZDNODEID m_nodeChosen;
  CBitmap m_bitmaps[2];
  CImageList m_images;
  tagZDNODEID m_nodeMaster;
  CObjList m_segments;
  CPcGathererMgr *m_pGatherer;
  BOOL m_bGathering;
  BOOL m_bScanForMachine;
  UINT_PTR m_nTimer;
  void *m_posFoundSegment;
  tagZDNODEID *m_pFoundNode;
  CBrixSplitter m_splitter;
  int m_cxButtonRow, m_cyButtonsToBottom, m_cyGapAboveButtons, m_xMargin;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnDblclkListCtrlPc(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnItemchangedChpcListPc(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnSelchangedChpcTreeWan(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnDblclkChpcTreeWan(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnChpcChangeCdp();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  void loadWans();
  void addTreeEntry(const tagZDWANSEGLIST *segment);
  void loadNodes(tagZDWANSEGLIST *segment = nullptr);
  void freeTreeData();
  void handleGathererResponse(LPARAM lParam);
  void handleGathererResponse1(CZdMasterCDPs *list);
  void handleGathererResponse2(CZdMasterCDPs *list);
  void handleSplitterMove(const RECT *bar);
  void addInactiveSegments();
  void reportMachineSearch();
  void cancelSelf();
  tagZDNODEID rowNode(int row) const;
  void userEvent(LPCSTR action, int line);
  BOOL m_bInactiveShown;
};
