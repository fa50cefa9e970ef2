// The base view of every detail list screen: a form view on dialog 602 whose
// report list fills it. It sizes the list from its widest texts, places its
// frame at the default size (centred over the main window) or where the user
// left it, spreads the spare width over the columns, and saves the list as text.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

#include <functional>
#include <utility>
#include <vector>

#include "conndoc.h"
#include "kmisc.h"
#include "kzddoc.h"

// The printed list's column bands: each band a run of whole columns whose
// right ends stay within printWidth (from the page's left edge), each column
// starting at `margin` or where the previous one of its band ends. A column
// that does not fit even at the margin opens its band alone: no band is empty.
struct KPrintBands {
  std::vector<std::pair<int, int>> bands;  // first and last column
  std::vector<int> columnX;                // each column's start
};
KPrintBands KCalcPrintBands(const std::vector<int> &columnWidths, int margin, int printWidth);

// What page p (from 1) of a printed list shows: the band and the rows (from 0),
// all bands of the first rows coming before the next rows.
struct KPrintPage {
  int band, firstRow, lastRow;
};
KPrintPage KPrintPageOf(int page, int bandCount, int rowsPerPage, int rowCount);
// The number of pages: bands times the row pages (rounded up); 0 for no rows.
int KPrintPageCount(int bandCount, int rowsPerPage, int rowCount);

#define IDD_STDDIALOG_VIEW 602
#define IDC_STDVIEW_LIST 3603

class CStandardDialogView : public CFormViewKZD {
  DECLARE_DYNCREATE(CStandardDialogView)
 protected:
  CStandardDialogView();

 public:
  ~CStandardDialogView() override;

  CString m_strBitmap;
  CString m_strBitmapMask;
  int m_nSortColumn;
  int m_nRowCount;
  int m_nColumnCount;
  int m_nControlHeight;
  int m_nControlWidth;
  int m_nColumnsWidth;
  int m_nTableRows;
  CStringList m_headings;
  CArray<CStringArray *, CStringArray *> m_table;
  CArray<CArray<int, int> *, CArray<int, int> *> m_printBands;
  CArray<CStringArray *, CStringArray *> m_selectedRows;
  CArray<int, int> m_printColumnX;
  CArray<int, int> m_columnWidths;
  int m_nHeightRows;
  BOOL m_bBusy;
  CFont m_fontScreen;
  CFont m_fontPrint;
  BOOL m_bColumnsSized;
  BOOL m_bNeverSaved;
  int m_nScreenLineHeight;
  int m_nPrintLineHeight, m_nPrintMargin, m_nPrintWidth, m_nPrintRowCount, m_nRowsPerPage, m_nBandCount;
  CKListCtrlEx m_list;
  BOOL m_bDefaultPositionMode;
  BOOL m_bDefaultSettingMode;
  BOOL m_bColumnsUnchanged;
  BOOL m_bFilters;
  BOOL m_bAlwaysDefaultSize;
  BOOL m_bToggle;
  BOOL m_bUseStoredPosition;
  BOOL m_bVerticalScroll;
  CRect m_rectDefault;
  CRect m_rectDefaultWindow;
  CString m_strViewName;
  CString m_strFileName;
  CString m_strSavePath;

  void Serialize(CArchive &ar) override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC *pDC) override;
  virtual void DisplayFilterDialog();
  virtual void OnClickListCtrl();
  virtual void RefreshPFrame(int nItem);

  CConnectionDocument *GetDocument() const;
  void SetInitialFrameSettings();
  void CalcControlSize();
  void SetColSizeSetting();
  void SetFrameWindow(int nItem);
  void CalcWinPos();
  CRect CalcDefaultSize();
  BOOL GetRegistryFramePos(WINDOWPLACEMENT &wp);
  void DisplayFrameWindow(int nItem);
  void WriteWinPos();
  void DestroyParentFrame();
  BOOL IsSelected();
  CString FormatHeader();
  BOOL SaveFile(const char *lpszPath);
  void SerializeSelected(CArchive &ar);
  // Printing: the column bands measured in pDC with the print font, and the copies of the selected rows.
  void CalcPrintLineCt(CDC *pDC);
  void CreateSelectArray();
  BOOL OnPreparePrinting(CPrintInfo *pInfo) override;
  void OnBeginPrinting(CDC *pDC, CPrintInfo *pInfo) override;
  void OnPrint(CDC *pDC, CPrintInfo *pInfo) override;
  void OnEndPrintPreview(CDC *pDC, CPrintInfo *pInfo, POINT point, CPreviewView *pView) override;
  void PrintPageHeader(CDC *pDC, UINT nPage);
  void PrintPage(CDC *pDC, CPrintInfo *pInfo);
  void SelectPrintPage(CDC *pDC, CPrintInfo *pInfo);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg void OnDblclkListCtrl(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnOptionRefresh();
  afx_msg void OnUpdateOptionRefresh(CCmdUI *pCmdUI);
  afx_msg void OnBtnRefresh();
  afx_msg void OnOptionDefaultsize();
  afx_msg void OnUpdateOptionDefaultsize(CCmdUI *pCmdUI);
  afx_msg void OnBtnDefaultSettings();
  afx_msg void OnBtnFilters();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();
  DECLARE_MESSAGE_MAP()

 private:
  class CKStandardDialogFrame *standardFrame() const;
  void writeRow(CArchive &ar, const CStringArray &cells);
  void userEvent(LPCSTR action);
  // Each selected item's column texts, in list order.
  void forSelectedRows(const std::function<void(CStringArray &)> &take);
  CDocumentFolder *documentFolder() const;
  // The rows of the page being printed, each cell from `cell` (row from 0, column), placed in its band.
  void printRows(CDC *pDC, CPrintInfo *pInfo, const std::function<CString(int, int)> &cell);
  BOOL m_bWriteFailed = FALSE;  // the last Serialize reported a failed write
};
