// Palette-aware dialogs, form views, frames and dialog bars.
#pragma once
#include <afxwin.h>
#include <afxdocview.h>

#include "docaware.h"
#include "docfolder.h"
#include "kcolors.h"
#include "palaware.h"

// The frames' accessors of the shared brushes.
#define K_SHARED_BRUSH_ACCESSORS()                                                        \
  HBRUSH GetBtnFaceHBRUSH() const { return CKColors::GetBtnFaceHBRUSH(); }              \
  HBRUSH GetDlgFaceHBRUSH() const { return CKColors::GetDlgFaceHBRUSH(); }              \
  HBRUSH GetWindowHBRUSH() const { return CKColors::GetWindowHBRUSH(); }                \
  const CBrush *GetBtnFaceBrush() const { return CKColors::GetBtnFaceBrush(); }         \
  const CBrush *GetDlgFaceBrush() const { return CKColors::GetDlgFaceBrush(); }         \
  const CBrush *GetWindowBrush() const { return CKColors::GetWindowBrush(); }

class CKPaletteDialog : public CDialogDocAware, public CKPaletteAwareness {
  DECLARE_DYNAMIC(CKPaletteDialog)
 public:
  // The dialog's page, when its document is a live CDocumentPage; else NULL.
  CDocumentPage *GetDocument() const;
  CString GetDocumentTitleString() const;
  INT_PTR DoModal() override;
  BOOL ContinueModal() override;

  BOOL m_bShowAlternateCursor;
  BOOL m_bFirstShow;

 protected:
  CKPaletteDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument);
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};

class CKPaletteFormView : public CFormView, public CKPaletteAwareness {
  DECLARE_DYNCREATE(CKPaletteFormView)
 public:
  explicit CKPaletteFormView(UINT nIDTemplate);
  // The view's document title when the document is a CDocumentFolder; else "".
  CString GetDocumentTitleString();

 protected:
  CKPaletteFormView() : CFormView(0u) {}
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  DECLARE_MESSAGE_MAP()
};

class CKPaletteFrameWnd : public CFrameWnd, public CKPaletteAwareness {
  DECLARE_DYNCREATE(CKPaletteFrameWnd)
 public:
  CKPaletteFrameWnd() = default;
  K_SHARED_BRUSH_ACCESSORS()

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  DECLARE_MESSAGE_MAP()
};

class CKPaletteMDIFrameWnd : public CMDIFrameWnd, public CKPaletteAwareness {
  DECLARE_DYNCREATE(CKPaletteMDIFrameWnd)
 public:
  CKPaletteMDIFrameWnd() = default;
  K_SHARED_BRUSH_ACCESSORS()
  void ResetClientScrollBars() {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  DECLARE_MESSAGE_MAP()
};

class CKPaletteDialogBar : public CDialogBar {
  DECLARE_DYNAMIC(CKPaletteDialogBar)
 public:
  CKPaletteDialogBar() = default;

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};
