// A shaped push button drawn from artwork: one 24-bit image per state and a
// mask (black where the button is) that clips the window to its shape.
#pragma once
#include <afxdlgs.h>
#include <afxwin.h>

#include "bitmap24.h"

// The alternate (hand) cursor of the button.
#define IDC_KHAND_CURSOR 730

class CRoundBitmapButton : public CButton {
  DECLARE_DYNAMIC(CRoundBitmapButton)
 public:
  CRoundBitmapButton();
  ~CRoundBitmapButton() override;

  // Loads and makes the five images (up, down, focus, disabled, mask) beside
  // the program; TRUE only when all five were made.
  BOOL LoadBitmaps(const char *lpszUp, const char *lpszDown, const char *lpszFocus, const char *lpszDisabled,
                   const char *lpszMask);
  // Sizes the window to the up image without moving or redrawing it.
  void SizeToContent();
  void SetShowAlternateCursor(BOOL bShow) { m_bShowAlternateCursor = bShow; }
  BOOL GetShowAlternateCursor() const { return m_bShowAlternateCursor; }
  static HCURSOR GetAlternateHCursor();
  HCURSOR GetAlternateCursor() const { return GetAlternateHCursor(); }
  BOOL HasHitTestRgn() const { return m_bRgnSet; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  static HCURSOR m_hAlternateCursor;

 protected:
  void InitHitTestRgn(CDC *pDC);
  void ResetHitTestRgn();
  // Where the mask lands in the client rectangle: centred where the client
  // is larger, else from the top-left corner.
  CRect MaskPlacement(const CRect &rcClient) const;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  CRgn m_rgnHitTest;
  BOOL m_bRgnSet;
  CString m_strUp, m_strDown, m_strFocus, m_strDisabled, m_strMask;
  CBitmap24 m_bmpUp, m_bmpDown, m_bmpFocus, m_bmpDisabled, m_bmpMask;
  BOOL m_bShowAlternateCursor;
};
