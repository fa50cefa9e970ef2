// The detail lists' control: an owner-drawn report list in the standard
// colours whose cell texts live in the control (one CStringArray per row as
// the row's item data), shortened with "..." to their columns and sorted by
// a click on a column header.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxcoll.h>
#include <afxtempl.h>

#include "palaware.h"

class CKPaletteListCtrl : public CListCtrl, public CKPaletteAwareness {
  DECLARE_DYNCREATE(CKPaletteListCtrl)
 public:
  CKPaletteListCtrl();
  ~CKPaletteListCtrl() override;

  int InsertColumn(int nCol, const LV_COLUMN *pColumn);
  int InsertColumn(int nCol, LPCSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);

  int InsertItem(const LV_ITEM *pItem);
  int InsertItem(int nItem, LPCSTR lpszItem);
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  // Copies at most nLen - 1 characters and a zero; nothing for nLen <= 0.
  int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
  BOOL SetItem(const LV_ITEM *pItem);
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  BOOL GetItem(LV_ITEM *pItem) const;
  // The row's texts belong to the control: item data cannot be set.
  BOOL SetItemData(int, DWORD_PTR) { return FALSE; }
  DWORD_PTR GetItemData(int nItem) const { return CListCtrl::GetItemData(nItem); }

  int GetColumSortIndex() const { return m_nSortColumn; }
  void SetColumSortIndex(int nCol) { m_nSortColumn = nCol; }
  void SetColumSortOrder(int nOrder) { m_nSortOrder = nOrder; }
  int GetColumnSortState(int nCol) const;
  int GetTrackedColumnCount() const { return m_nColumns; }
  // Sorts again by the stored column and order (after a refill).
  void SortColumnIndex(NMHDR *pNMHDR);

  // The text, or its longest prefix with "..." that fits width with the margin.
  static CString makeShortString(CDC *pDC, LPCSTR lpszText, int nWidth, int nMargin);
  // The comparison of two rows' string arrays for a column and order (SortItems).
  static int CALLBACK CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  virtual void addColumn(int nCol);
  virtual void removeColumn(int nCol);
  virtual int handleItemInsert(int nItem, int nRequested);
  virtual void handleItemDelete(int nItem, int nRequested);

  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  afx_msg void OnKillFocus(CWnd *pNewWnd);
  afx_msg void OnColumnclick(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  // A text query of a row answers its stored text, as the row is drawn.
  afx_msg LRESULT OnGetItemText(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CStringArray *RowTexts(int nItem) const;
  void Sort(int nCol, int nOrder);
  void RedrawSelected();
  void FreeRows();

  CArray<int, int> m_aSortStates;
  int m_nColumns;
  int m_nSortColumn;
  int m_nSortOrder;
};
