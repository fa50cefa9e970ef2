// Small dialogs of the console framework.
#pragma once
#include <afxwin.h>

#include "kmisc.h"
#include "palwnd.h"

class CConnectionDocument;

enum { IDD_CANCLOSE = 752, IDC_CANCLOSE_LIST = 2902, IDC_CANCLOSE_TEXT = 2903 };
enum { IDD_EDITBTN = 750, IDC_EDITBTN_BUTTON = 2901, IDC_EDITBTN_EDIT = 2902 };
enum { IDD_EDITFULL = 751, IDC_EDITFULL_EDIT = 2900 };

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

// An edit control with a solid caret at least 3 pixels wide, one text line high.
class CCaretEdit : public CEdit {
 public:
  CCaretEdit();

  int m_nCaretHeight;
  CPoint m_ptCaret;

 protected:
  afx_msg void OnSetFocus(CWnd *pOldWnd);
  afx_msg void OnKillFocus(CWnd *pNewWnd);
  DECLARE_MESSAGE_MAP()
};

// A dialog bound to a connection document.
class CConnectionDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CConnectionDialog)
 public:
  CConnectionDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument);
  CConnectionDocument *GetConnectionDocument() const;
  CString GetConnectionTitleString() const;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  DECLARE_MESSAGE_MAP()
};

// A pop-up that closes and deletes itself when it loses activation, unless modal.
class CDoaDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CDoaDialog)
 public:
  CDoaDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument);
  void SetAutoDelete(BOOL bAutoDelete) { m_bAutoDelete = bAutoDelete; }
  BOOL DestroyWindow() override;
  INT_PTR DoModal() override;
  void OnSizeDetail(CListCtrl *pList, int cx, int cy);

  BOOL m_bAutoDelete;
  BOOL m_bDoModal;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
  DECLARE_MESSAGE_MAP()
};

// A resizable dialog around one list control.
class CKListDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CKListDialog)
 public:
  CKListDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument);
  virtual BOOL Create(CWnd *pParent);
  INT_PTR DoModal() override;
  void ResizeListCtrl();

  UINT m_nIDTemplate;
  BOOL m_bDoModal;
  CKListCtrlEx m_listCtrl;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  DECLARE_MESSAGE_MAP()
};

// A text with a "..." button over a screen rectangle; the button sends a command to the parent.
class CEditBtnDialog : public CDoaDialog {
  DECLARE_DYNAMIC(CEditBtnDialog)
 public:
  CEditBtnDialog(CWnd *pParent, CRect rect, CString strText, UINT nCommand);
  BOOL Create();

  CEdit m_editDeb;
  CButton m_btnDeb;
  CString m_strText;
  CRect m_rect;
  CWnd *m_pParent;
  UINT m_nCommand;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnButtonDeb();
  afx_msg void OnChangeDebEdit();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

// A read-only text over a screen rectangle (a list cell or field), widened to
// the text in fit mode 0.
class CEditFullDialog : public CDoaDialog {
  DECLARE_DYNAMIC(CEditFullDialog)
 public:
  CEditFullDialog(CWnd *pParent, CRect rect, int nFitMode, CString strText);
  BOOL Create();

  CEdit m_editFull;
  CString m_strText;
  CRect m_rect;
  CWnd *m_pParent;
  int m_nFitMode;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
