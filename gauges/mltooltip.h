// A tool tip that shows up to 16 lines, each with a left, a centre and a
// right column ("\n" between lines, "\t" between columns), on a pale yellow
// background with a 3-D frame; with no lines it is a plain tool tip.
#pragma once
#include <afxwin.h>

class CMultiLineToolTipCtrl : public CToolTipCtrl {
  DECLARE_DYNAMIC(CMultiLineToolTipCtrl)
 public:
  enum { kMaxLines = 16 };
  CMultiLineToolTipCtrl();
  ~CMultiLineToolTipCtrl() override;

  int AddWindowTooltip(CWnd *pWnd, const char *lpszText);
  void UpdateMultiLineTipText(const char *lpszText);
  int ParseToolTipString(const char *lpszText);

  int GetLineCount() const { return m_nLines; }
  const CStringArray &GetLeft() const { return m_saLeft; }
  const CStringArray &GetCenter() const { return m_saCenter; }
  const CStringArray &GetRight() const { return m_saRight; }
  static int GetLineHeight() { return m_cyLine; }
  static CFont *GetTipFont() { return &m_fntFont; }

 protected:
  CStringArray m_saLeft;
  CStringArray m_saCenter;
  CStringArray m_saRight;
  int m_nLines;

  static CFont m_fntFont;
  static CBrush m_bgBrush;
  static int m_cyLine;
  static int m_nRefCount;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
