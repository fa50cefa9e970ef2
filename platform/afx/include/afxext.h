// Application framework, extensions: static splitter windows.
#pragma once
#include <afxwin.h>

// A window split into a fixed grid of panes (static only). Pane ids run from
// AFX_IDW_PANE_FIRST, 16 per row. Each pane cell is framed by a border of
// m_cxBorder x m_cyBorder pixels inside which a view sits (a pane that is
// itself a splitter fills its cell), and cells are m_cxSplitterGap /
// m_cySplitterGap apart: the split bars, which the mouse can drag.
class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  static constexpr int kMaxPanes = 16;

  CSplitterWnd();
  ~CSplitterWnd() override;

  virtual BOOL CreateStatic(CWnd *pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass *pViewClass, SIZE sizeInit, CCreateContext *pContext);
  virtual void DeleteView(int row, int col);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  CWnd *GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsChildPane(CWnd *pWnd, int *pRow, int *pCol);

  // Current (laid-out) and minimum sizes; the ideal size is what the layout tries to give.
  void GetRowInfo(int row, int &cyCur, int &cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int &cxCur, int &cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);

  virtual void RecalcLayout();
  virtual void OnDrawSplitter(CDC *pDC, ESplitType nType, const CRect &rect);

  // Through the parent frame's active view.
  virtual CWnd *GetActivePane(int *pRow = nullptr, int *pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd *pWnd = nullptr);

  // Cell rectangle of a pane in client coordinates.
  CRect GetCellRect(int row, int col) const;

  afx_msg void OnPaint();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);

 protected:
  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  int m_nRows = 0, m_nCols = 0;
  CRowColInfo m_rowInfo[kMaxPanes], m_colInfo[kMaxPanes];
  int m_cxSplitter = 7, m_cySplitter = 7;        // width of a split bar
  int m_cxSplitterGap = 7, m_cySplitterGap = 7;  // space between two cells
  int m_cxBorder = 2, m_cyBorder = 2;            // frame around a view pane
  // Dragging a bar: the column (or row) left of (or above) it, -1 when none.
  int m_nTrackCol = -1, m_nTrackRow = -1;
  int m_nTrackStart = 0;
  DECLARE_MESSAGE_MAP()
};
