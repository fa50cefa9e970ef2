// The six panes of the session detail screen (private to this library).
#pragma once
#include <afxwin.h>
#include <afxdisp.h>

#include <initializer_list>

#include "keyeball.h"
#include "kmemgrid.h"
#include "mltooltip.h"
#include "pipeline.h"
#include "roundbtn.h"
#include "sesswatch.h"

enum {
  IDD_SD_STATUS = 400, IDD_SD_ACTIVITY = 401, IDD_SD_INFO = 402, IDD_SD_MEMORY = 403, IDD_SD_CONTENTION = 406,
  IDD_SD_SQLNET = 407,
  IDC_SD_COMMITS = 2353, IDC_SD_OPENCURSORS = 2354, IDC_SD_TOTALSORTS = 2355, IDC_SD_TABLESCANS = 2357,
  IDC_SD_ROLLBACK = 2360, IDC_SD_BLOCKCHANGES = 2361, IDC_SD_USER = 2362, IDC_SD_CONNECTTIME = 2363,
  IDC_SD_SESSIONID = 2364, IDC_SD_DURATION = 2366, IDC_SD_WAITTIME = 2368, IDC_SD_CPU = 2370,
  IDC_SD_TOTALKB = 2371, IDC_SD_HITRATIOS = 2372, IDC_SD_READS = 2374, IDC_SD_EYEBALL = 2376, IDC_SD_OSPID = 2377,
  IDC_SD_SERVERTYPE = 2380, IDC_SD_CLIENTCALLS = 2382, IDC_SD_LINKCALLS = 2383, IDC_SD_CLIENTPIPE = 2396,
  IDC_SD_LINKPIPE = 2398, IDC_SD_MEMGRID = 2400, IDC_SD_SORTS = 2401, IDC_SD_FETCHES = 2402, IDC_SD_SQL = 2403,
  IDC_SD_SQLWINDOW = 2405, IDC_SD_LOCKSID = 2410, IDC_SD_LATCHSID = 2411, IDC_SD_MACHINE = 2412,
  IDC_SD_KILL = 2417, IDC_SD_STATUS = 2418, IDC_SD_TITLE_STATUS = 2420, IDC_SD_TITLE_ACTIVITY = 2421,
  IDC_SD_TITLE_INFO = 2422, IDC_SD_TITLE_MEMORY = 2423, IDC_SD_TITLE_SQLNET = 2424, IDC_SD_TITLE_CONTENTION = 2425,
  IDC_SD_LOCAL = 2426, IDC_SD_REMOTE = 2427, IDC_SD_WAITEVENT = 2428, IDC_SD_WAITSTATE = 2429,
  IDC_SD_LATCHNAME = 2430, IDC_SD_OBJECT = 2432, IDC_SD_DB_HIDDEN = 2435, IDC_SD_DB_LEFT = 2436,
  IDC_SD_PC = 2437, IDC_SD_DB_RIGHT = 2438, IDC_SD_MACHINE_PC = 2439, IDC_SD_PROGRAM = 2441
};

// Base of every pane.
class CSessionDetailView : public CSplitterFormView {
  DECLARE_DYNCREATE(CSessionDetailView)
 protected:
  CSessionDetailView() : CSplitterFormView(0u) {}
  explicit CSessionDetailView(UINT nIDTemplate) : CSplitterFormView(nIDTemplate) {}

 public:
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnInitialUpdate() override;
  void DoDataExchange(CDataExchange *pDX) override;
  CSessionDetailDocument *GetSessionDocument() const;

  static CString FormatDualToolTipText(LPCSTR title, LPCSTR label1, double value1, LPCSTR label2, double value2);

 protected:
  void SetBoldCaptions(std::initializer_list<int> ids);
  void PostUserEvent(LPCSTR action, LPCSTR source);
  // The whole text of a one-line list in a pop-up; clears the selection.
  void ShowFullListText(CListBox &list, const CString &text);
  // Empties a one-line list and gives it the text as its only line.
  static void FillOneLine(CListBox &list, const CString &text);
  // List boxes on the free-cell colour, the palette first when needed.
  HBRUSH ListColors(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  // The hand cursor over the given fields.
  BOOL HandCursor(CWnd *pWnd, std::initializer_list<CWnd *> fields, UINT nHitTest, UINT message);
  // The gauge click without a detail screen.
  void NoClick(LPCSTR action, LPCSTR source);
  DECLARE_MESSAGE_MAP()
};

class CSessionStatusView : public CSessionDetailView {
  DECLARE_DYNCREATE(CSessionStatusView)
 public:
  CSessionStatusView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CRoundBitmapButton m_btnKill;
  CStatic m_title;
  CEdit m_editStatus;
  CString m_strStatus;

 protected:
  void EnableKill();
  afx_msg void OnButtonKillsession();
  DECLARE_MESSAGE_MAP()
};

class CSessionActivityView : public CSessionDetailView {
  DECLARE_DYNCREATE(CSessionActivityView)
 public:
  CSessionActivityView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CStatic m_title;
  CListBox m_listOpenCursors;
  CString m_strOpenCursor;
  Cmemgrid m_sorts, m_fetches;
  CString m_strCommits, m_strOpenCursors, m_strTotalSorts, m_strTableScans, m_strRollback, m_strBlockChanges,
      m_strReads;
  CMultiLineToolTipCtrl m_toolTip;

 protected:
  afx_msg void OnSelchangeListOpencur();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  void OnClickShmemFetches();
  void OnClickShmemMemorySorts();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

// The current statement: a double click opens the SQL window on it.
class CSqlEdit : public CEdit {
 protected:
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CSessionInfoView : public CSessionDetailView {
  DECLARE_DYNCREATE(CSessionInfoView)
 public:
  CSessionInfoView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CListBox m_listProgram;
  CString m_strProgram;
  CStatic m_title;
  CSqlEdit m_editSql;
  CString m_strSql;
  CString m_strConnectTime, m_strCpu, m_strDuration, m_strSessionId, m_strUser, m_strWaitTime, m_strOsPid;
  CMultiLineToolTipCtrl m_toolTip;

  // The SQL window on the statement (the current-SQL field's double click).
  void GotoSqlWindow(const CString &statement);

 protected:
  afx_msg void OnButtonSqlWindowSi();
  afx_msg void OnSelchangeListProgram();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};

class CSessionMemoryView : public CSessionDetailView {
  DECLARE_DYNCREATE(CSessionMemoryView)
 public:
  CSessionMemoryView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CStatic m_title;
  CEyeBall m_eyeball;
  Cmemgrid m_memgrid;
  CString m_strTotalKB, m_strHitRatios;

 protected:
  void OnClickEyeballSessionHitRatio();
  void OnClickMemgridctrl();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CSqlNetView : public CSessionDetailView {
  DECLARE_DYNCREATE(CSqlNetView)
 public:
  CSqlNetView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CRoundBitmapButton m_btnMachinePc, m_btnDbHidden, m_btnDbLeft, m_btnDbRight, m_btnPc;
  CStatic m_serverType, m_remote, m_local, m_title;
  CListBox m_listMachine;
  CString m_strMachine;
  CPipeline m_clientPipe, m_linkPipe;
  CString m_strClientCalls, m_strLinkCalls, m_strServerType;
  CMultiLineToolTipCtrl m_toolTip;

 protected:
  afx_msg void OnCMachineDotDotDotMessage();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  void OnClickPipelineClientKbSent();
  void OnClickPipelineDbKbSent();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CContentionView : public CSessionDetailView {
  DECLARE_DYNCREATE(CContentionView)
 public:
  CContentionView();
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DoDataExchange(CDataExchange *pDX) override;

  CListBox m_listWaitEvent, m_listWaitState, m_listObject, m_listLatchName, m_listLatchSid, m_listLockSid;
  CStatic m_title;
  CString m_strWaitEvent, m_strWaitState, m_strObject, m_strLatchName, m_strLatchSid, m_strLockSid;
  CMultiLineToolTipCtrl m_toolTip;

 protected:
  void GotoHolder(CListBox &list, LPCSTR action);
  void ShowSelected(CListBox &list, const CString &text, LPCSTR action);
  afx_msg void OnLatchDotDotDotMessage();
  afx_msg void OnLockDotDotDotMessage();
  afx_msg void OnSelchangeListLatchName();
  afx_msg void OnSelchangeListObject();
  afx_msg void OnSelchangeListWaitEvent();
  afx_msg void OnSelchangeListWaitState();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
