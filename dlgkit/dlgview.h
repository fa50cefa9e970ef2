// The base view of every detail list screen: a form view on dialog 602 whose
// report list fills it. It sizes the list from its widest texts, places its
// frame at the default size (centred over the main window) or where the user
// left it, spreads the spare width over the columns, and saves the list as text.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

#include "conndoc.h"
#include "kmisc.h"
#include "kzddoc.h"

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
  DECLARE_MESSAGE_MAP()

 private:
  class CKStandardDialogFrame *standardFrame() const;
  void writeRow(CArchive &ar, const CStringArray &cells);
  void userEvent(LPCSTR action);
  BOOL m_bWriteFailed = FALSE;  // the last Serialize reported a failed write
};
