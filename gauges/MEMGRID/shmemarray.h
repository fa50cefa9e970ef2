// CShareMemArray: one node of the memory map's tree; its elements are its
// child nodes, which it owns.  The root's children are the columns, a
// column's children its rows.
#pragma once
#include <afxcoll.h>
#include <afxwin.h>

class CShareMemArray : public CObArray {
 public:
  CShareMemArray() = default;
  ~CShareMemArray() override;
  CShareMemArray(const CShareMemArray &) = delete;
  CShareMemArray &operator=(const CShareMemArray &) = delete;

  COLORREF m_crColor = COLORREF(-1);  // -1: the memory-map face colour
  int m_nPenStyle = PS_SOLID;         // of the cell's left and right edges
  CRect m_rect;                       // where the layout last placed the node
  double m_dValue = 0.0;
  double m_dMaxBoxFill = 1.0;  // largest share of the parent's total
  CString m_strLabel;
  short m_nState = 1;  // non-zero: each child's text line is 2 pixels higher

  // The child slot i (NULL when it holds no node).
  CShareMemArray *GetChild(int i) const { return static_cast<CShareMemArray *>(GetAt(i)); }
  BOOL HasChildren() const { return GetSize() > 0; }
  // The sum of the children's values; a node without children gives its own.
  double GetValue() const;
  // The value of child i; 0 past the last child or for an empty slot.
  double GetChildValue(int i) const;
  // Deletes the children from n on, or appends empty ones up to n.  A node
  // that cannot be made leaves its slot empty.
  void SetChildCount(int n);
};
