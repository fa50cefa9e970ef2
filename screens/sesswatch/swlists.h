// The session detail's list windows, their document and the open-cursors
// pop-up. Private to this library: the instance screens have list classes of
// the same names.
#pragma once
#include "dlglist.h"
#include "kdialogs.h"
#include "kzdsess.h"
#include "kzdstor.h"
#include "mltooltip.h"
#include "sesswatch.h"

enum { IDD_OPEN_CURSORS = 408, IDC_SD_OPENCUR = 2414 };

// The document of the session detail's list windows.
class CKDVISDDocument : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CKDVISDDocument)
 protected:
  CKDVISDDocument();

 public:
  ~CKDVISDDocument() override;

  void SetTitle(LPCSTR title) override;
  BOOL OnNewDocument() override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  void SetTypeString(LPCSTR type) override;
  int GetDeltaMode() override;
  void SetDeltaMode(int mode) override;
  BOOL CanRefreshNow(tagEnumUpdateFlags flags) override;
  using CInstanceOverviewDocumentPage::SetDeltaMode;
  CSessionDetailDocument *GetSessionDetailDocument() const;

  CString m_strTypeString;
  int m_nDeltaMode;
  // The list's own switch for timer refreshes (1 lets them through).
  int m_bListAutoRefresh;

 protected:
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  DECLARE_MESSAGE_MAP()
};

// Base of the session detail's list views.
class CInstSDDlgView : public CStandardDialogView {
  DECLARE_DYNAMIC(CInstSDDlgView)
 protected:
  CInstSDDlgView(const KListColumn *columns, int count, LPCSTR source);

 public:
  ~CInstSDDlgView() override;

  short m_nFetchStatus;
  int m_bSigmaMode;
  int m_bAutoRefreshMode;

  virtual CKZdContextData *GetListContextData() = 0;
  CKDVISDDocument *GetListDocument() const;
  CSessionDetailDocument *GetSessionDetailDocument() const;
  void OnInitialUpdate() override;
  void RefreshPFrame(int nItem) override;
  void SetSigmaMode(int sigma);
  void ApplyDeltaMode(int delta);
  LPCSTR GetSourceName() const { return m_lpszSource; }

 protected:
  void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags flags) override;
  // The list fill over records that a fetch inside the fill gives (the
  // lock, segment and synonym lists): the list document's connection.
  void FillFetched(const std::function<int(CKZdContext *, void *)> &fetch, const klist::RowFormatter &row,
                   const std::function<void()> &done);

  const KListColumn *m_pColumns;
  int m_nColumns;
  LPCSTR m_lpszSource;

  afx_msg void OnOptionDeltaMode();
  afx_msg void OnUpdateOptionDeltaMode(CCmdUI *pCmdUI);
  afx_msg void OnSigmaMode();
  afx_msg void OnDeltaMode();
  afx_msg void OnBtnAutoRefresh();
  afx_msg void OnOptionAutoRefresh();
  afx_msg void OnUpdateOptionAutoRefresh(CCmdUI *pCmdUI);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CViewLockList : public CInstSDDlgView {
  DECLARE_DYNCREATE(CViewLockList)
 public:
  CViewLockList();
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewSegmentList : public CInstSDDlgView {
  DECLARE_DYNCREATE(CViewSegmentList)
 public:
  CViewSegmentList();
  CString m_strSchema, m_strName, m_strTablespace, m_strType;
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DisplayFilterDialog() override {}
};

class CViewSynonymList : public CInstSDDlgView {
  DECLARE_DYNCREATE(CViewSynonymList)
 public:
  CViewSynonymList();
  CString m_strSchema, m_strName, m_strTable, m_strTableSchema;
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DisplayFilterDialog() override {}
};

class CViewSessionWait : public CInstSDDlgView {
  DECLARE_DYNCREATE(CViewSessionWait)
 public:
  CViewSessionWait();
  CKZdContextDataSessionEvents m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

 protected:
  void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags flags) override;
};

// The statements of the session's open cursors over the field that opened it.
class COpenCursorsDialog : public CDoaDialog {
 public:
  COpenCursorsDialog(CSessionDetailDocument *pDoc, CWnd *pParent, CRect rect);
  BOOL Create(UINT nIDTemplate, CWnd *pParent);

  CSessionDetailDocument *m_pDoc;
  CRect m_rect;
  CWnd *m_pParent;
  CListBox m_list;
  CMultiLineToolTipCtrl m_toolTip;
  CKZdContextDataOpenCursors m_cursors;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg void OnDblclkListOpenCursors();
  DECLARE_MESSAGE_MAP()
};

// The address text of a cursor record, trailing blanks removed.
CString OpenCursorAddress(const CKZdDataOpenCursors &record);
