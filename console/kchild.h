// The screens' MDI child frames: captionless and borderless, always
// maximised over the MDI client, one visible at a time, filled by the
// screen's pane; and the commands, states and help of each kind of screen.
#pragma once
#include <afxwin.h>

#include "kchildfrm.h"

class CConnectionDocument;
class COracleInstanceDocument;
class CInstanceOverviewDocument;
class CPcViewerDocument;

class CKMDIChildFrame : public CConnectionDocumentMDIChildWnd {
  DECLARE_DYNCREATE(CKMDIChildFrame)
 public:
  CKMDIChildFrame();
  ~CKMDIChildFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  // Adds or removes the MDI client's sunken edge.
  void SetClientEdge(BOOL bEdge);

  CWnd *m_pPaneWnd;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext *pContext) override;
  // The frame's document, NULL when it has none.
  CConnectionDocument *GetFrameDocument() const;
  void SetMaximizedPlacement(CWnd *pWnd);
  void Help(DWORD context);

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  afx_msg void OnMDIActivate(BOOL bActivate, CWnd *pActivateWnd, CWnd *pDeactivateWnd);
  afx_msg void OnDestroy();
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg LRESULT OnCloseScreen(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

class COracleInstanceChildFrame : public CKMDIChildFrame {
  DECLARE_DYNCREATE(COracleInstanceChildFrame)
 public:
  COracleInstanceChildFrame();
  ~COracleInstanceChildFrame() override;

 protected:
  // The frame's document when it is an Oracle document, else NULL.
  COracleInstanceDocument *GetOracleDocument() const;
  BOOL IsConnectedOracle() const;
  BOOL IsLive() const;  // connected and not replaying
  // The user event of a handler; TRUE when the list action may run.
  BOOL ServerListCommand(LPCSTR action);
  void SwitchTo(int kind, LPCSTR name);

  afx_msg void OnServerSessionList();
  afx_msg void OnServerActivityLocks();
  afx_msg void OnServerActivityRollbackSegments();
  afx_msg void OnServerActivityTemporarySegments();
  afx_msg void OnServerObjectSegmentList();
  afx_msg void OnServerObjectSynonymList();
  afx_msg void OnServerObjectDatabaseLinks();
  afx_msg void OnServerObjectDatafileIo();
  afx_msg void OnServerSessionHogs();
  afx_msg void OnServerSessionWait();
  afx_msg void OnActionServerInstanceOverview();
  afx_msg void OnActionServerSessionDetail();
  afx_msg void OnActionServerSqlArea();
  afx_msg void OnActionServerSqlWindow();
  afx_msg void OnLeftbarBroadcast();
  afx_msg void OnUpdateLive(CCmdUI *pCmdUI);
  afx_msg void OnUpdateConnected(CCmdUI *pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class CInstanceOverviewChildFrame : public COracleInstanceChildFrame {
  DECLARE_DYNCREATE(CInstanceOverviewChildFrame)
 public:
  CInstanceOverviewChildFrame();
  ~CInstanceOverviewChildFrame() override;

 protected:
  CInstanceOverviewDocument *GetOverviewDocument() const;
  void SetTrendType(LPCSTR action, int type);

  afx_msg void OnViewTtPastHr();
  afx_msg void OnViewTtYesterday();
  afx_msg void OnViewTtLast30days();
  afx_msg void OnViewTtSamedayLast30days();
  afx_msg void OnViewTtLast24hours();
  afx_msg void OnUpdateTrendType(CCmdUI *pCmdUI);
  afx_msg void OnOptionsBgCollector();
  afx_msg void OnUpdateOptionsBgCollector(CCmdUI *pCmdUI);
  afx_msg void OnReplayMode();
  afx_msg void OnUpdateReplayMode(CCmdUI *pCmdUI);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};

class CSessionDetailChildFrame : public COracleInstanceChildFrame {
  DECLARE_DYNCREATE(CSessionDetailChildFrame)
 public:
  CSessionDetailChildFrame();
  ~CSessionDetailChildFrame() override;

 protected:
  afx_msg void OnUpdateDisabled(CCmdUI *pCmdUI);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};

class CSqlAreaChildFrame : public COracleInstanceChildFrame {
  DECLARE_DYNCREATE(CSqlAreaChildFrame)
 public:
  CSqlAreaChildFrame();
  ~CSqlAreaChildFrame() override;

 protected:
  afx_msg void OnUpdateDisabled(CCmdUI *pCmdUI);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};

class CSqlWindowChildFrame : public COracleInstanceChildFrame {
  DECLARE_DYNCREATE(CSqlWindowChildFrame)
 public:
  CSqlWindowChildFrame();
  ~CSqlWindowChildFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;

 protected:
  afx_msg void OnUpdateDisabled(CCmdUI *pCmdUI);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};

class CPcViewerChildFrame : public CKMDIChildFrame {
  DECLARE_DYNCREATE(CPcViewerChildFrame)
 public:
  CPcViewerChildFrame();
  ~CPcViewerChildFrame() override;

 protected:
  CPcViewerDocument *GetConnectedPcDocument() const;

  afx_msg void OnPcEnv();
  afx_msg void OnPcPath();
  afx_msg void OnPcProc();
  afx_msg void OnPcMod();
  afx_msg void OnPcSessions();
  afx_msg void OnLeftbarBroadcast();
  afx_msg void OnUpdateConnectedPc(CCmdUI *pCmdUI);
  afx_msg void OnUpdatePcMod(CCmdUI *pCmdUI);
  afx_msg void OnUpdatePcSessions(CCmdUI *pCmdUI);
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};

// Starts the console node's network side when it is not running; FALSE (after
// the "Communications error" box over pParent) when it cannot start.
BOOL KEnsureNetworkSide(CWnd *pParent);
