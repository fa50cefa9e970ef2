// CSharedMemoryCtrl: how a memory area divides into parts, as a grid of
// columns side by side, each cut into rows stacked top to bottom, sized by
// their share of the values after room for their texts.
#pragma once
#include "kgaugemodule.h"
#include "ktitlegauge.h"
#include "memtext.h"
#include "shmemarray.h"


class CSharedMemoryCtrl : public CKTitledGauge {
 public:
  CSharedMemoryCtrl();
  ~CSharedMemoryCtrl() override;

  void OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) override;

  BOOL SetColumns(long nCols);
  BOOL SetRowsPerCol(long nCol, long nRows);
  BOOL SetRowValues(long nCol, long nRow, LPCSTR lpszTitle, double dValue, short nState);
  BOOL SetColumnValues(long nCol, LPCSTR lpszTitle, double dValue, short nState);
  BOOL GetRowColFromPoint(long x, long y, long *plCol, long *plRow);
  void Configure(BOOL bAutoScale, LPCSTR lpszUnits, LPCSTR lpszBackBmp);
  BOOL SetRowColor(long nCol, long nRow, long crColor);
  BOOL SetPenStyle(long nCol, long nRow, long nPenStyle);
  BOOL SetMaxBoxFill(long nCol, long nRow, double dPercent);

  CShareMemArray m_ShMemArray;
  static CFont *m_pCenterFont;  // "ARIAL NARROW" at 100 points, shared by all instances
  static int m_nInstances;

 protected:
  long m_lPressCol = -1, m_lPressRow = -1;
  long m_lMoveCol = -1, m_lMoveRow = -1;
  BOOL m_bLogScaling = FALSE;
  CBitmap24 m_bmpCell;
  BOOL m_bShowBitmap = FALSE;
  CString m_strCenterString;
  BOOL m_bAutoScale = FALSE;
  CString m_strUnits;

  void OnCenterStringChanged() { InvalidateControl(); }
  void OnModified() { SetModifiedFlag(); }
  void SetLogScaling(BOOL bLogScaling) { m_bLogScaling = bLogScaling; }

  // The row node of a column, or NULL (a missing column node posts its warning under `method`).
  CShareMemArray *Column(long nCol, const char *method);
  CShareMemArray *Row(long nCol, long nRow, const char *method);

  double Share(double v) const;
  CString ValueText(const CShareMemArray &node, BOOL bPainting) const;
  int TextWidth(CDC *dc, const CShareMemArray &node) const;
  int LineHeight(CDC *dc, const CShareMemArray &node) const;
  void DrawVerticalBoxRecurse(CDC *dc, CShareMemArray &node, const CRect &r);
  void DrawHorizontalBoxRecurse(CDC *dc, CShareMemArray &node, const CRect &r);
  void FillLeaves(CDC *dc, CShareMemArray &node);
  void DrawLeaves(CDC *dc, CShareMemArray &node);
  void BlendBitmap(CDC *dc, const CRect &bounds);

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);

  void FireClickEx(long lCol, long lRow) { FireEvent(1, EVENT_PARAM(VTS_I4 VTS_I4), lCol, lRow); }
  void FireMouseMoveEx(long lCol, long lRow) { FireEvent(2, EVENT_PARAM(VTS_I4 VTS_I4), lCol, lRow); }
  void FireMouseDownEx(long lCol, long lRow) { FireEvent(3, EVENT_PARAM(VTS_I4 VTS_I4), lCol, lRow); }
  void FireMouseUpEx(long lCol, long lRow) { FireEvent(4, EVENT_PARAM(VTS_I4 VTS_I4), lCol, lRow); }

  K_DECLARE_GAUGE_CTRL(CSharedMemoryCtrl)
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

class CSharedMemoryPropPage : public COlePropertyPage {
 public:
  CSharedMemoryPropPage() : COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION) {}
  CString m_strCenterString;
  void DoDataExchange(CDataExchange *dx) override;
  afx_msg void OnChangeCenterString();
  K_DECLARE_GAUGE_PAGE(CSharedMemoryPropPage)
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bExchanging = FALSE;
};
