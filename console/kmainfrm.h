// The console's main window: splash, palettes and preloaded modules at
// creation, the five dialog bars and which of them stand in the top and
// bottom slots, the clock timer, command routing through the bars, and the
// window's placement kept between runs.
#pragma once
#include <afxwin.h>

#include "kbars.h"
#include "kframes.h"
#include "palaware.h"

#define K_MAINFRAME_TIMER 2

class CConsoleMDIClientWnd : public CKPaletteMDIClientWnd {
 public:
  CConsoleMDIClientWnd() = default;
};

class CKMDIMainFrame : public CKMDIFrameWnd {
  DECLARE_DYNAMIC(CKMDIMainFrame)
 public:
  CKMDIMainFrame();
  ~CKMDIMainFrame() override;

  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL ActivateChildFrame(CConnectionDocument *doc) override;
  void OnSetReplayMode(BOOL replay) override;
  void SetTopDialogBar(CControlBar *bar) override;
  void OnRefreshCurrentDocument(CConnectionDocument *doc) override;
  void SetBottomDialogBar(CControlBar *bar);

  void PreloadModules();
  void FreeModules();
  // One timer step: the clock, then the active screen when the clock text changed.
  void Tick();

  CControlBar *GetTopSlotBar() const { return m_pTopDialogBar; }
  CControlBar *GetBottomSlotBar() const { return m_pBottomDialogBar; }

  CConsoleMDIClientWnd m_wndMDIClient;
  CList<HMODULE, HMODULE> m_ModuleHandles;
  CDialogBarLeftEdge m_wndDialogBarLeftEdge;
  CDialogBarTop m_wndDialogBarTop;
  CDialogBarEmpty m_wndDialogBarEmpty;
  CDialogBarPc m_wndDialogBarPc;
  CDialogBarServer m_wndDialogBarServer;
  CString m_strSQLScriptPath;

 protected:
  // Puts a bar in a slot, keeping the slot hidden when the user hid it.
  void setSlot(CControlBar *&slot, CControlBar *bar);
  void updateBars(CConnectionDocument *doc);
  void invalidateNow(CWnd *wnd);
  // Realises the shared palette; TRUE when entries changed (and everything was repainted).
  BOOL realizeAndRepaint();

  // Commands of the frame itself: setting switches, bars, history, tools.
  void RunSQLScriptFlow(BOOL ask);
  afx_msg void OnViewDeltaMode();
  afx_msg void OnUpdateViewDeltaMode(CCmdUI *pCmdUI);
  afx_msg void OnViewAutoRefresh();
  afx_msg void OnUpdateViewAutoRefresh(CCmdUI *pCmdUI);
  afx_msg void OnViewRefreshOnActivate();
  afx_msg void OnUpdateViewRefreshOnActivate(CCmdUI *pCmdUI);
  afx_msg void OnViewTopToolbar();
  afx_msg void OnUpdateViewTopToolbar(CCmdUI *pCmdUI);
  afx_msg void OnViewLeftToolbar();
  afx_msg void OnUpdateViewLeftToolbar(CCmdUI *pCmdUI);
  afx_msg void OnViewBottomToolbar();
  afx_msg void OnUpdateViewBottomToolbar(CCmdUI *pCmdUI);
  afx_msg void OnLeftBarBack();
  afx_msg void OnUpdateLeftBarBack(CCmdUI *pCmdUI);
  afx_msg void OnLeftBarForward();
  afx_msg void OnUpdateLeftBarForward(CCmdUI *pCmdUI);
  afx_msg void OnLeftBarHistory();
  afx_msg void OnUpdateLeftBarHistory(CCmdUI *pCmdUI);
  afx_msg void OnOptionsEventLog();
  afx_msg void OnOptionsSQLScriptDir();
  afx_msg void OnLeftbarConnectInstance();
  afx_msg void OnLeftbarPcviewer();
  afx_msg void OnLeftbarTelnet();
  afx_msg void OnLeftbarSQLPlus();
  afx_msg void OnLeftbarSQLScript();

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  DECLARE_MESSAGE_MAP()

  CControlBar *m_pTopDialogBar;
  CControlBar *m_pBottomDialogBar;
};
