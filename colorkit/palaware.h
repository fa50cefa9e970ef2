// Palette-aware windows: the mix-in that paints backgrounds and controls in
// the standard colours and keeps the shared palette realised, and the window
// classes built on it or beside it.
#pragma once
#include <afxdlgs.h>
#include <afxwin.h>

class CKPaletteAwareness {
 public:
  virtual ~CKPaletteAwareness() {}

 protected:
  // FALSE when the device shows no palette colours (the caller erases as the framework does).
  BOOL OnEraseBkgndInternal(CWnd *pWnd, CDC *pDC);
  BOOL OnPaletteChangedInternal(CWnd *pWnd, CWnd *pFocusWnd);
  // -1 without a shared palette, else the entries realised (0 when not needed).
  int OnQueryNewPaletteInternal(CWnd *pWnd);
  // NULL: not handled.
  HBRUSH OnCtlColorInternal(CWnd *pWnd, CDC *pDC, CWnd *pCtl, UINT nCtlColor);
};

// The standard control colours of a control type on pDC (colours tested on
// pClientDC); NULL for message boxes, scroll bars and other types.
// bEditAsWindow: edit controls take the Window colours.
HBRUSH KApplyControlColors(CDC *pDC, CDC *pClientDC, UINT nCtlColor, BOOL bEditAsWindow);
// Tree controls keep the framework's colours in dialogs and form views.
BOOL KIsTreeControl(CWnd *pWnd);

class CKPalettePropertyPage : public CPropertyPage, public CKPaletteAwareness {
  DECLARE_DYNCREATE(CKPalettePropertyPage)
 public:
  explicit CKPalettePropertyPage(UINT nIDTemplate);

 protected:
  CKPalettePropertyPage() = default;
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  DECLARE_MESSAGE_MAP()
};

class CKPalettePropertySheet : public CPropertySheet, public CKPaletteAwareness {
  DECLARE_DYNAMIC(CKPalettePropertySheet)
 public:
  explicit CKPalettePropertySheet(UINT nIDCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CKPalettePropertySheet(const char *pszCaption, CWnd *pParentWnd = nullptr, UINT iSelectPage = 0);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

// The MDI client area: the SplitterWindowBorder colour and no scroll bars.
class CKPaletteMDIClientWnd : public CWnd {
 public:
  CKPaletteMDIClientWnd() = default;
  void ResetScrollBars();

 protected:
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  DECLARE_MESSAGE_MAP()
};

// Transparent text in a chosen colour.
class CKStatic : public CStatic {
 public:
  CKStatic();
  COLORREF &TextColor() { return m_crText; }

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnPaint();
  afx_msg HBRUSH CtlColor(CDC *pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

  COLORREF m_crText;
};

// A button painted as an ellipse filling its client rectangle.
class CKPaletteButton : public CButton {
 public:
  CKPaletteButton() = default;
  BOOL IsValidPalette() const { return FALSE; }
  CPalette *GetPalette() const { return nullptr; }

 protected:
  afx_msg HBRUSH CtlColor(CDC *pDC, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
