// The session and lock list windows, the lock filter and the session picker.
// Private to this library: other screen libraries have classes of the same names.
#pragma once
#include "dlglist.h"
#include "kzdfile.h"
#include "kzdsess.h"
#include "mltooltip.h"

// The run-time class of one of these classes from outside the namespace.
#define DBW_CLASS(name) (&dbw::name::class##name)

namespace dbw {

// A list whose rows are sessions: tool tip and going to session detail.
class CSessionRowsView : public CInstOvwDlgView {
  DECLARE_DYNAMIC(CSessionRowsView)
 protected:
  CSessionRowsView(const KListColumn *columns, int count, BOOL anyId);

 public:
  CMultiLineToolTipCtrl m_toolTip;
  void OnInitialUpdate() override;
  void OnClickListCtrl() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 protected:
  const KListColumn *m_pColumns;
  int m_nColumns;
  BOOL m_bAnyId;
  DECLARE_MESSAGE_MAP()
};

class CViewSessionList : public CSessionRowsView {
  DECLARE_DYNCREATE(CViewSessionList)
 public:
  CViewSessionList();
  CKZdContextDataSessions m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVSSnLst"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewHogList : public CSessionRowsView {
  DECLARE_DYNCREATE(CViewHogList)
 public:
  CViewHogList();
  CKZdContextDataHogList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVSHog"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewSessionWait : public CSessionRowsView {
  DECLARE_DYNCREATE(CViewSessionWait)
 public:
  CViewSessionWait();
  CKZdContextDataSessionWaitList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "dvswait"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

// The two lock lists: every fill fetches with the current filters.
class CLockRowsView : public CSessionRowsView {
  DECLARE_DYNAMIC(CLockRowsView)
 protected:
  CLockRowsView();

 public:
  int m_nFilterSid;
  int m_bFilterAllLocks;
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DisplayFilterDialog() override;
};

class CViewLockList : public CLockRowsView {
  DECLARE_DYNCREATE(CViewLockList)
 public:
  CViewLockList();
  LPCSTR GetSourceName() const override { return "DVLckLst"; }
  void OnInitialUpdate() override;
  void LoadLockFilter();
};

class CViewExLockWaits : public CLockRowsView {
  DECLARE_DYNCREATE(CViewExLockWaits)
 public:
  CViewExLockWaits();
  LPCSTR GetSourceName() const override { return "DVElckWt"; }
};

// The lock filter dialog (345).
class CLockFilterDialog : public CFilterDialog {
  DECLARE_DYNAMIC(CLockFilterDialog)
 public:
  CLockFilterDialog(CWnd *pParent, CDocumentWndAware *pDocument, CString keyName);

  CString m_strLockType;
  CString m_strSid;
  int m_nSid;
  int m_bAllLocks;
  CString m_strKeyName;
  CStatic m_group, m_labelSession, m_labelType;
  CListBox m_listType, m_listSession;

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void LoadFilters();
  int IsAllLocks();
  void SaveFilters();

 protected:
  afx_msg void OnSelchangeListSession();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};

// The session picker (349).
class CSessionListDialog : public COracleInstanceDialog {
  DECLARE_DYNAMIC(CSessionListDialog)
 public:
  CSessionListDialog(CRect position, CWnd *pParent, CDocumentWndAware *pDocument);

  CString m_strSelection;
  int m_nSelectedSid;
  CKListCtrlEx m_list;
  CKZdContextDataSessions m_sessions;
  CRect m_rcPosition;
  CWnd *m_pParent;
  static CStringList &Headings();

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg void OnDblclkList(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()
};

}  // namespace dbw
