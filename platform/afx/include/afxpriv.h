// Application framework: the print preview window.
#pragma once
#include <afxwin.h>

#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NEXT 0xE301
#define AFX_ID_PREVIEW_PREV 0xE302
#define AFX_ID_PREVIEW_PRINT 0xE303

// Shows the pages of a view in the view's frame, in its place, with Print,
// Next Page, Prev Page and Close buttons along the top.
class CPreviewView : public CView {
  DECLARE_DYNAMIC(CPreviewView)
 public:
  CPreviewView();
  ~CPreviewView() override;  // deletes the print information and the printer DC

  // Takes the view, its print information (owned from now) and the printer DC.
  BOOL SetPrintView(CView *printView, CPrintInfo *info, HDC printerDC);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  void SetCurrentPage(UINT page);
  CRect GetPageRect() const;  // where the page shows, client coordinates

  void OnDraw(CDC *dc) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC *dc);
  afx_msg void OnPreviewClose();
  afx_msg void OnPreviewPrint();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();

  CView *m_pPrintView = nullptr;
  CPrintInfo *m_pPreviewInfo = nullptr;
  CDC m_dcPrint;  // the printer's attributes
  UINT m_nCurrentPage = 1;

 protected:
  void LayoutButtons();
  void UpdateButtons();
  HWND m_buttons[4] = {};
  HBITMAP m_hPage = nullptr;
  UINT m_nPageShown = 0;  // page m_hPage holds; 0: none
  CSize m_sizePage;
  DECLARE_MESSAGE_MAP()
};
