// The console's dialog bars: the top bar with the active screen's state and
// refresh controls, the left-edge bar and the three bottom bars.
#pragma once
#include <afxwin.h>

#include <utility>
#include <vector>

#include "ktanklevel.h"
#include "ktoggle.h"
#include "palaware.h"
#include "roundbtn.h"
#include "stdbar.h"

#define IDD_DIALOGBAR_TOP 105
#define IDD_DIALOGBAR_LEFTEDGE 106
#define IDD_DIALOGBAR_PC 110
#define IDD_DIALOGBAR_SERVER 111
#define IDD_DIALOGBAR_EMPTY 136

#define IDC_TOP_LAST_REFRESH 1001
#define IDC_TOP_CLOCK 1002
#define IDC_TOP_INSTANCE_START 1003
#define IDC_TOP_REFRESH_INTERVAL 1004
#define IDC_TOP_CONNECT 1016
#define IDC_TOP_STORAGE 1017
#define IDC_TOP_LAST_REFRESH_LABEL 1018
#define IDC_TOP_CLOCK_LABEL 1019
#define IDC_TOP_FREE_SIZE 1020
#define IDC_TOP_TOTAL_SIZE 1021
#define IDC_TOP_TOGGLE_AM 1022
#define IDC_TOP_TOGGLE_SD 1023
#define IDC_SERVER_FRAME 1025
#define IDC_PC_FRAME 1026
#define IDC_TOP_FREE_PERCENT 1027
#define IDC_TOP_STATUS 1028
#define IDC_TOP_ICON 1045
#define IDC_SERVER_SESSIONS_LABEL 1046
#define IDC_SERVER_ACTIVITY_LABEL 1047
#define IDC_SERVER_OBJECTS_LABEL 1048
#define IDC_TOP_CONNECT_LABEL 1049
#define IDC_TOP_INSTANCE_START_LABEL 1050
#define IDC_PC_CLIENT_LABEL 33254
#define IDC_PC_ACTIVITY_LABEL 33257
#define IDC_PC_DATABASE_LABEL 33260

class CConnectionDocument;

class CDialogBarTop : public CKStandardDialogBar {
  DECLARE_DYNAMIC(CDialogBarTop)
 public:
  CDialogBarTop();

  BOOL Create(CWnd *pParent);
  void OnUpdate(CConnectionDocument *pDocument) override;
  // Re-formats the clock; TRUE when its text changed.
  BOOL UpdateClock();
  CTimeSpan GetRefreshInterval() const { return m_tsRefreshInterval; }
  void SetAutoRefresh(BOOL bState);
  void SetRefreshOnActivate(BOOL bState) { m_bRefreshOnActivate = bState; }
  void SetDeltaMode(BOOL bState);
  void SetInstanceStartTime(CTime time, BOOL bUpdate);
  void SetLastRefreshTime(CTime time, BOOL bUpdate);

  BOOL GetAutoRefresh() const { return m_bAutoRefresh; }
  BOOL GetRefreshOnActivate() const { return m_bRefreshOnActivate; }
  BOOL GetDeltaMode() const { return m_bDeltaMode; }
  int GetSavedIntervalIndex() const { return m_nSavedIntervalIndex; }
  const CString &GetStatusText() const { return m_strStatus; }

  CTankLevel m_gaugeStorage;
  CToggle m_toggleAM, m_toggleSD;
  CComboBox m_comboInterval;
  CRoundBitmapButton m_btnFreePercent, m_btnTotalSize, m_btnFreeSize, m_btnRefresh, m_btnReplay, m_btnIcon;
  CKStatic m_labelConnect, m_labelInstanceStart, m_labelLastRefresh, m_labelClock, m_staticStatus;

  afx_msg void OnDropdownComboRefreshInterval();
  afx_msg void OnCloseupComboRefreshInterval();
  afx_msg void OnSelchangeComboRefreshInterval();
  afx_msg void OnStateChangeToggleAM(BOOL bState);
  afx_msg void OnStateChangeToggleSD(BOOL bState);

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  // Posts one of the bar's user events for the active screen.
  void postUserEvent(const char *action, int line);

  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

  CTimeSpan m_tsRefreshInterval;
  BOOL m_bAutoRefresh;
  BOOL m_bRefreshOnActivate;
  BOOL m_bDeltaMode;
  int m_nSavedIntervalIndex;
  int m_nListIndex;
  CString m_strConnect;
  CString m_strLastRefresh;
  CString m_strInstanceStart;
  CString m_strStatus;
};

class CDialogBarLeftEdge : public CKStandardDialogBar {
  DECLARE_DYNAMIC(CDialogBarLeftEdge)
 public:
  CDialogBarLeftEdge();
  BOOL Create(CWnd *pParent);

  CRoundBitmapButton m_btnSqlPlus, m_btnConnect, m_btnBroadcast, m_btnBack, m_btnForward, m_btnHistory, m_btnPcViewer,
      m_btnSqlScript, m_btnTelnet;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CDialogBarEmpty : public CKStandardDialogBar {
  DECLARE_DYNAMIC(CDialogBarEmpty)
 public:
  CDialogBarEmpty();
  BOOL Create(CWnd *pParent);
};

// A bottom bar of round buttons in groups under white bold labels; each
// derived bar names its buttons, their diameters and prefixes, and its labels.
class CButtonGroupDialogBar : public CKStandardDialogBar {
  DECLARE_DYNAMIC(CButtonGroupDialogBar)
 public:
  CButtonGroupDialogBar();
  ~CButtonGroupDialogBar() override;

  CFont m_fontBold;

 protected:
  struct RoundButton {
    int id;
    CRoundBitmapButton *button;
    int diameter;
    const char *prefix;
  };
  // Creates the bar from its template, binds and loads the buttons and colours the labels.
  BOOL CreateBar(CWnd *pParent, UINT nID);
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

  std::vector<RoundButton> m_buttons;
  std::vector<std::pair<int, CKStatic *>> m_labels;
};

class CDialogBarServer : public CButtonGroupDialogBar {
  DECLARE_DYNAMIC(CDialogBarServer)
 public:
  CDialogBarServer();
  BOOL Create(CWnd *pParent);
  void OnUpdate(CConnectionDocument *pDocument) override;
  // The overview/replay button's face: the instance overview set while replaying.
  void SetReplayMode(BOOL bReplaying);

  CRoundBitmapButton m_btnSessionList, m_btnSessionWait, m_btnHogs, m_btnLocks, m_btnRollback, m_btnTemporary,
      m_btnSessionDetail, m_btnReplay, m_btnSqlWindow, m_btnSqlArea, m_btnSynonyms, m_btnSegments, m_btnDatafileIO,
      m_btnDbLinks;
  CKStatic m_labelSessions, m_labelActivity, m_labelObjects;
};

class CDialogBarPc : public CButtonGroupDialogBar {
  DECLARE_DYNAMIC(CDialogBarPc)
 public:
  CDialogBarPc();
  BOOL Create(CWnd *pParent);

  CRoundBitmapButton m_btnPath, m_btnEnv, m_btnRegistry, m_btnFileFinder, m_btnDbConnection, m_btnChat, m_btnProcesses,
      m_btnModules, m_btnSessions;
  CKStatic m_labelClient, m_labelActivity, m_labelDatabase;
};
