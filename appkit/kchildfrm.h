// The MDI child frame bound to one connection document: its title, close,
// and scrolling or centring of one fixed-size client view.
#pragma once
#include <afxwin.h>

class CConnectionDocument;

enum { ID_REPLAY_MODE = 32776 };

// One scroll bar's range, page and position.
struct KScrollBarState {
  int nMax = 0;
  int nPage = 0;
  int nPos = 0;
};

// Where the client view goes and what the two bars show, for a client area
// measured without bars and the view's rectangle in client coordinates.
struct KClientViewLayout {
  KScrollBarState horz, vert;
  CPoint viewPos;
};
KClientViewLayout KLayoutClientView(CSize client, const CRect &view, int hBarHeight, int vBarWidth);
// The new position of a bar for a scroll code; -1 for a code that does nothing.
int KScrollBarPosition(UINT code, int pos, int page, int nMin, int nMax, int thumb);

class CConnectionDocumentMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CConnectionDocumentMDIChildWnd)
 public:
  CConnectionDocumentMDIChildWnd();
  ~CConnectionDocumentMDIChildWnd() override;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
              CMDIFrameWnd *pParentWnd, CCreateContext *pContext) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  CConnectionDocument *GetConnectionDocument() const;
  CString GetDocumentTitleString() const;
  BOOL IsConnected() const;
  BOOL IsReplayEnabled() const;

  CWnd *m_pClientView;            // the one view the frame scrolls
  CConnectionDocument *m_pDocument;

  afx_msg void OnDestroy();
  // "Replay Mode": the document's switch.
  afx_msg void OnReplayMode();
  afx_msg void OnUpdateReplayMode(CCmdUI *pCmdUI);

 protected:
  afx_msg void OnWindowPosChanged(WINDOWPOS *lpwndpos);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
  afx_msg void OnClose();
  void scroll(int bar, UINT code, UINT thumb);
  DECLARE_MESSAGE_MAP()
};
