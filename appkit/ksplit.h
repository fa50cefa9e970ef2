// Static splitters of form views, nested in panes and fitted to their views,
// the fixed-pane and parent-tracking variants, and the form view of a pane.
#pragma once
#include <afxext.h>
#include <afxwin.h>

#include <vector>

#include "kzddoc.h"

// One splitter level described for fitting: current row and column sizes,
// border and gap, and what each pane holds (row-major).
struct KPaneFit {
  enum Kind { Missing, ScrollView, Nested, Other };
  struct Cell {
    Kind kind = Missing;
    CSize total;           // a scroll view's total size (device units)
    int nested = -1;       // index into `nested` for a nested splitter
  };
  int rows = 0, cols = 0;
  std::vector<int> rowCur, colCur;
  int cxBorder = 0, cyBorder = 0, cxGap = 0, cyGap = 0;
  std::vector<Cell> cells;
  std::vector<KPaneFit> nested;
  // Results: the fitted sizes of the rows and columns and of the whole.
  std::vector<int> rowFit, colFit;
  CSize fit;
};
// Fits the level and, first, every nested one; panes never shrink.
CSize KFitPanes(KPaneFit &grid);

class CSplitterFormView;

class CFormViewSplitterWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(CFormViewSplitterWnd)
 public:
  CFormViewSplitterWnd();
  ~CFormViewSplitterWnd() override;

  BOOL CreateStatic(CWnd *pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST) override;
  // As the pane (nRow, nCol) of another form-view splitter.
  BOOL CreateStatic(CFormViewSplitterWnd *pParent, int nRows, int nCols, DWORD dwStyle, int nRow, int nCol);
  BOOL CreateView(int row, int col, CRuntimeClass *pViewClass, SIZE sizeInit, CCreateContext *pContext) override;
  void DeleteView(int row, int col) override;
  BOOL ReplacePane(int row, int col, CRuntimeClass *pViewClass, CDocument *pDoc);
  void InitialUpdateViews();
  void InitialUpdateView(int row, int col);
  CView *SetActiveView(int row, int col);
  virtual CView *SetDefaultActiveView();
  CView *SetLastActiveView(CView *pView);
  CView *GetLastActiveView() const { return m_pLastActiveView; }
  void SetActivePane(int row, int col, CWnd *pWnd = nullptr) override;
  void GetPaneSizeToFitChildViews(int &cx, int &cy, BOOL bResize);
  BOOL GetAutoDelete() const { return m_bAutoDelete; }
  void SetAutoDelete(BOOL bAutoDelete) { m_bAutoDelete = bAutoDelete; }
  void PostNcDestroy() override;

  // This level and the nested ones as the fitting sees them.
  void DescribeFit(KPaneFit &grid);

  BOOL m_bAutoDelete;
  int m_nParentRow;
  int m_nParentCol;
  CFormViewSplitterWnd *m_pParentSplitter;
  CView *m_pLastActiveView;

 protected:
  void ApplyFit(const KPaneFit &grid);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()
};

// Bars that cannot be dragged, drawn in the shared palette's colours.
class CFixedPaneSplitterWnd : public CFormViewSplitterWnd {
  DECLARE_DYNCREATE(CFixedPaneSplitterWnd)
 public:
  CFixedPaneSplitterWnd() = default;
  void OnDrawSplitter(CDC *pDC, ESplitType nType, const CRect &rect) override;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  DECLARE_MESSAGE_MAP()
};

// Always takes the size that fits its views.
class CParentTrackingFixedPaneSplitterWnd : public CFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CParentTrackingFixedPaneSplitterWnd)
 public:
  CParentTrackingFixedPaneSplitterWnd() = default;

 protected:
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  DECLARE_MESSAGE_MAP()
};

class CSplitterFormView : public CFormViewKZD {
  DECLARE_DYNCREATE(CSplitterFormView)
 public:
  explicit CSplitterFormView(UINT nIDTemplate);
  ~CSplitterFormView() override;

  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }
  void SetRow(int nRow) { m_nRow = nRow; }
  void SetCol(int nCol) { m_nCol = nCol; }

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView *pActivateView, CView *pDeactiveView) override;

  // Tool-tip texts of the gauges: lines split by "\n", label and value by "\t".
  static CString FormatEyeballToolTipText(LPCSTR title, LPCSTR label, double value, double average, double deviation,
                                          double qsum);
  static CString FormatFunnelToolTipText(LPCSTR title, double queueValue, double queueMean, double queueDeviation,
                                         double waitValue, double waitMean, double waitDeviation);
  static CString FormatRampToolTipTextPeak(LPCSTR title, double current, double peak, double average,
                                           double deviation);
  static CString FormatRampToolTipTextMax(LPCSTR title, double current, double average, double maximum);
  static CString FormatSkewToolTipText(LPCSTR title, LPCSTR firstLabel, double firstValue, LPCSTR secondLabel,
                                       double secondValue);
  static CString FormatPipeToolTipText(LPCSTR title, double sent, double received, LPCSTR unit);
  static CString FormatLineGraphToolTipText(LPCSTR title, LPCSTR label, double value, LPCSTR rangeLabel, double low,
                                            double high);

  int m_nRow;
  int m_nCol;

 protected:
  CSplitterFormView();
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};
