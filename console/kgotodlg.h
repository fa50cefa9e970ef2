// The Go To dialog: the history of screens as a tree, by order of activation
// or grouped by kind; OK hands back the chosen history position.
#pragma once
#include <afxwin.h>

#include <afxcmn.h>

#include "palwnd.h"
#include "roundbtn.h"

enum {
  IDD_GOTO = 123,
  IDC_GOTO_CLEAR = 1024,
  IDC_GOTO_TREE = 1029,
  IDC_GOTO_ORDER = 1030,
  IDC_GOTO_LOGICAL = 1031,
  IDI_GOTO_PCVIEWER = 1032,
  IDI_GOTO_SQLAREA = 1033,
  IDI_GOTO_SESSION = 1034,
  IDI_GOTO_OVERVIEW = 1040,
  IDI_GOTO_SQLWINDOW = 1041,
  IDI_GOTO_SCREEN = 1042,
};

class CGotoDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CGotoDialog)
 public:
  CGotoDialog(CWnd *pParent, CDocumentWndAware *pDocument);

  enum { kImages = 6, kGroups = 5 };
  // The image of a document's class, compared exactly; 5 for any other.
  static int ImageOf(const CObject *pDoc);
  static const UINT kIconIds[kImages];
  static const char *const kGroupTexts[kGroups];

  POSITION m_SelectedPosition;
  int m_nDisplayMode;
  CTreeCtrl m_treeCtrl;
  CRoundBitmapButton m_btnOK, m_btnCancel, m_btnClear;
  HICON m_hIcons[kImages];
  CImageList m_imageList;
  HTREEITEM m_hGroups[kGroups];

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillTree();
  afx_msg void OnGotoOrder();
  afx_msg void OnGotoLogical();
  afx_msg void OnSelchangedTree(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnDblclkTree(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnClearList();
  DECLARE_MESSAGE_MAP()
};
