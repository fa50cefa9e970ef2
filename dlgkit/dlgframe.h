// The frame of a detail list screen and its tool bar (dialog 600): title
// bitmap, summation/difference toggle with the auto-refresh button, the last
// refresh time and the Refresh, Default Size and Filters buttons.
#pragma once
#include <afxwin.h>
#include <afxdisp.h>
#include <afxdocview.h>

#include "ktoggle.h"
#include "palaware.h"
#include "palwnd.h"
#include "roundbtn.h"

class CKStandardDialogFrame;

class CStandardDialogToolBar : public CKPaletteDialogBar {
 public:
  CStandardDialogToolBar();
  ~CStandardDialogToolBar() override;

  BOOL Create(CKStandardDialogFrame *pFrame);
  int CalcMinimumToolBar();
  // Places the controls for a bar `cx` wide (right-aligned when it is wider than the minimum).
  void LayoutControls(int cx);

  BOOL m_bSigmaMode;
  BOOL m_bFilters;
  BOOL m_bToggle;
  CKStatic m_staticAuto;
  CRoundBitmapButton m_btnAutoRefresh;
  CRoundBitmapButton m_btnRefresh;
  CRoundBitmapButton m_btnFilters;
  CRoundBitmapButton m_btnDefaultSize;
  CStatic m_staticTime;
  CKStatic m_staticLastRefresh;
  CRoundBitmapButton m_btnTitle;
  CToggle m_toggle;
  CString m_strTime;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  afx_msg void OnStateChangeToggle(BOOL bState);
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

 private:
  BOOL allControls() const;
};

class CKStandardDialogFrame : public CKPaletteFrameWnd {
  DECLARE_DYNCREATE(CKStandardDialogFrame)
 public:
  CKStandardDialogFrame();
  ~CKStandardDialogFrame() override;

  void SetViewName(const char *lpszName) { m_strViewName = lpszName; }
  CString GetViewName() const { return m_strViewName; }
  void SetLastRefreshTime(CTime time);
  void SetSigmaModeOnToolBar(BOOL bSigma);
  void SetAutoRefreshOnToolBar(BOOL bAuto);
  void SetFilters(BOOL bFilters);
  void SetToggle(BOOL bToggle);
  void LoadBitmap(CString strName, CString strMask);
  int GetToolbarLength();
  int GetToolbarWidth();
  int CalcMinimumToolBar();
  void DestroyFrameWnd();
  CStandardDialogToolBar *GetToolBar() const { return m_pToolBar; }

  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd *pParent = nullptr,
                 CCreateContext *pContext = nullptr) override;

 protected:
  BOOL CreateToolBar();
  BOOL barIsWindow() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnViewToolbar();
  afx_msg void OnUpdateViewToolbar(CCmdUI *pCmdUI);
  afx_msg void OnFileClose();
  afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CStandardDialogToolBar *m_pToolBar;
  CString m_strViewName;
  BOOL m_bAddToTitle = FALSE;  // the frame style's FWS_ADDTOTITLE
};
