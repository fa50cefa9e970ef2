// Small dialogs of the console framework.
#pragma once
#include <afxwin.h>

#include "palwnd.h"

enum { IDD_CANCLOSE = 752, IDC_CANCLOSE_LIST = 2902, IDC_CANCLOSE_TEXT = 2903 };

// Asks before a screen with dependent screens closes; lists every screen that
// closes with it, the deepest first and the screen itself last.  IDOK lets
// the close go on.
class CCanCloseDialog : public CKPaletteDialog {
 public:
  CCanCloseDialog(CWnd *pParent, CDocumentWndAware *pDocument);

  CListBox m_listPages;
  CString m_strMessage;

  // Adds the folder's pages (walked first) and then the folder; the count added.
  static int AddDependentPages(CDocument *pDoc, CListBox &list);

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
};
