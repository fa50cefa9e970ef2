// CKOleControl: the base of every gauge control.  Off-screen painting under
// one process-wide lock, the multi-line tool tip, click detection inside a
// hit-test region, the alternate cursor, palette handling and 24-bit artwork.
#pragma once
#include <afxctl.h>

#include "bitmap24.h"
#include "mltooltip.h"

class CKOleControl : public COleControl {
  DECLARE_DYNAMIC(CKOleControl)
 public:
  CKOleControl();
  ~CKOleControl() override;

  // Added virtual operations, in slot order.
  virtual BOOL CanDoFatNHappy();
  virtual void RebuildToolTipText() = 0;
  virtual void OnStyleChanged() {}
  virtual void BeginDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid, BOOL bFill);
  virtual void EndDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid);
  virtual void FireClickEvent() = 0;
  virtual void FireDblClickEvent() = 0;

  void SetStyle(DWORD dwStyle);
  DWORD GetStyle() const { return m_dwStyle; }
  void SetToolTipText(const char *lpszText);
  void SetShowToolTip(BOOL bShow);
  void SetTooltipTitle(const char *lpszTitle) { m_strTooltipTitle = lpszTitle ? lpszTitle : ""; }
  const CString &GetTooltipTitle() const { return m_strTooltipTitle; }
  const CString &GetToolTipText() const { return m_strToolTipText; }
  BOOL GetShowToolTip() const { return m_bShowToolTip; }
  BOOL IsToolTipUsable() const { return m_bToolTipUsable; }
  void SetShowAlternateCursor(BOOL bShow) { m_bShowAlternateCursor = bShow; }
  BOOL GetShowAlternateCursor() const { return m_bShowAlternateCursor; }
  HCURSOR GetAlternateCursor() const { return GetAlternateHCursor(); }
  static HCURSOR GetAlternateHCursor();

  static BOOL IsFullPaletteSupported(CDC *pDC);
  static CPalette *GetPalette();
  static BOOL IsLeanNMean();

  BOOL IsClick(const CPoint &point, const CPoint &down);
  void RelayEvent(UINT message, WPARAM wParam, LPARAM lParam);

  void ResetHitTestRgn(CRgn &rgn) { rgn.DeleteObject(); }
  void InitHitTestRgn(CRgn &rgn, CRgn &part);
  void InitHitTestRgn(CRgn &rgn, const CRect &rect);
  void InitHitTestRgn(CRgn &rgn, CDC *pDC, CBitmap24 &mask, CRect place);

  HBITMAP LoadBitmap24(CBitmap24 *pBitmap, const char *lpszFile);
  HBITMAP LoadBackgroundBitmap(const char *lpszFile) { return LoadBitmap24(&m_bmpBackground, lpszFile); }
  void DrawBackgroundBitmap(CDC *pDC, const CRect &rect, int nUnused);
  void DrawMaskedBitmap(CDC *pDC, const CRect &rect, CBitmap24 *pImage, CBitmap24 *pMask, BOOL bIntermediate);
  void DrawMeanLine(CDC *pDC, const CPoint &from, const CPoint &to);
  void DrawLine(CDC *pDC, CPoint &from, CPoint &to, COLORREF color, int nPenStyle, int nWidth);

  // The memory device context between BeginDraw and EndDraw (NULL outside).
  CDC *GetMemDC() { return m_pMemDC; }
  CRgn &GetHitTestRgn() { return m_rgnHitTest; }
  const CPoint &GetLastMouseDown() const { return m_ptLastMouseDown; }
  CMultiLineToolTipCtrl &GetToolTip() { return m_ToolTip; }

  static int m_nRefCount;
  static CRITICAL_SECTION m_csGDILock;
  static COLORREF m_ColorRefMean;
  static const char *pszDummyToolTipText;

 protected:
  DWORD m_dwStyle;
  CString m_strTooltipTitle;
  BOOL m_bShowAlternateCursor;
  CPoint m_ptLastMouseDown;
  CBitmap24 m_bmpBackground;

  // Painting state, between BeginDraw and EndDraw only.
  CDC *m_pTargetDC;
  CBitmap *m_pMemBitmap;
  CBitmap *m_pOldBitmap;
  CPalette *m_pOldMemPalette;
  CPalette *m_pOldTargetPalette;
  CDC *m_pMemDC;
  CPen *m_pPen;
  CPen *m_pOldPen;
  CBrush *m_pBrush;
  CBrush *m_pOldBrush;
  CFont *m_pOldFont;
  BOOL m_bFontSelected;

  CRgn m_rgnHitTest;
  CMultiLineToolTipCtrl m_ToolTip;
  BOOL m_bToolTipUsable;
  CString m_strToolTipText;
  BOOL m_bShowToolTip;

  BOOL IsToolTipLive();
  void DrawWithPen(CDC *pDC, const CPoint &from, const CPoint &to, int nPenStyle, int nWidth, COLORREF color,
                   const char *lpszFailure);

  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
};

// Pairs BeginDraw and EndDraw for one drawing routine: EndDraw runs when the
// scope ends, also when the drawing throws.
class CKDrawScope {
 public:
  CKDrawScope(CKOleControl *pCtl, CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid, BOOL bFill)
      : m_pCtl(pCtl), m_pdc(pdc), m_rcBounds(rcBounds), m_rcInvalid(rcInvalid) {
    m_pCtl->BeginDraw(pdc, rcBounds, rcInvalid, bFill);
  }
  ~CKDrawScope() { m_pCtl->EndDraw(m_pdc, m_rcBounds, m_rcInvalid); }
  CDC *dc() const { return m_pCtl->GetMemDC(); }
  CKDrawScope(const CKDrawScope &) = delete;
  CKDrawScope &operator=(const CKDrawScope &) = delete;

 private:
  CKOleControl *m_pCtl;
  CDC *m_pdc;
  CRect m_rcBounds, m_rcInvalid;
};

// Value texts of the tool tips.
CString getValue(double value, double min, double max);
CString getMinValue(double value, double min);
CString getMaxValue(double value, double max);
