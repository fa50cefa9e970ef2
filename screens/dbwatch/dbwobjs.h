// The object lists (segments, temporary segments, synonyms, database links),
// their filter dialogs, the time-to-failure list and the collector
// configuration dialog.  Private to this library.
#pragma once
#include <string>
#include <vector>

#include "dlglist.h"
#include "kdialogs.h"
#include "kzdcoll.h"
#include "kzdstor.h"
#include "mltooltip.h"
#include "roundbtn.h"
#include "zddbrepl.h"

class CfpDateTime;

#ifndef DBW_CLASS
// The run-time class of one of these classes from outside the namespace.
#define DBW_CLASS(name) (&dbw::name::class##name)
#endif

namespace dbw {

// The application's main window (for the wait cursor).
inline CWnd *MainWindow() {
  CWinThread *thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}
// A number in a printf format.
inline CString FormatNumber(LPCSTR format, double value) {
  CString s;
  s.Format(format, value);
  return s;
}

// The segment and synonym windows: four filter texts, every fill fetches.
class CObjectFilterView : public CInstOvwDlgView {
  DECLARE_DYNAMIC(CObjectFilterView)
 protected:
  CObjectFilterView(const KListColumn *columns, int count);

 public:
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnInitialUpdate() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 protected:
  // The document's filter into the window's members (initial update).
  virtual void TakeDocumentFilter(COracleInstanceDocument *folder) {}
  // Fetches into a new container (step 3 of the fill): the record count, or
  // -1 when the fetch failed.
  virtual int FetchRows(CKZdContext *context, void *position) = 0;
  virtual void FormatRow(int r, CStringArray &cells) = 0;
  virtual void DropRows() = 0;
  void FillObjects();

  const KListColumn *m_pColumns;
  int m_nColumns;
  DECLARE_MESSAGE_MAP()
};

class CViewSegmentList : public CObjectFilterView {
  DECLARE_DYNCREATE(CViewSegmentList)
 public:
  CViewSegmentList();
  CString m_strSegmentName, m_strSegmentSchema, m_strSegmentTBS, m_strSegmentType;
  LPCSTR GetSourceName() const override { return "dvsegli"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DisplayFilterDialog() override;

 protected:
  CViewSegmentList(const KListColumn *columns, int count);
  void TakeDocumentFilter(COracleInstanceDocument *folder) override;
  int FetchRows(CKZdContext *context, void *position) override;
  void FormatRow(int r, CStringArray &cells) override;
  void DropRows() override { m_pRows.reset(); }
  std::unique_ptr<CKZdContextDataSegmentList> m_pRows;
};

class CViewTempSegment : public CViewSegmentList {
  DECLARE_DYNCREATE(CViewTempSegment)
 public:
  CViewTempSegment();
  LPCSTR GetSourceName() const override { return "DVTmSeg"; }
  void DisplayFilterDialog() override {}

 protected:
  void TakeDocumentFilter(COracleInstanceDocument *) override {}
  int FetchRows(CKZdContext *context, void *position) override;
  void FormatRow(int r, CStringArray &cells) override;
};

class CViewSynonymList : public CObjectFilterView {
  DECLARE_DYNCREATE(CViewSynonymList)
 public:
  CViewSynonymList();
  CString m_strSynonymName, m_strSynonymSchema, m_strSynonymTblName, m_strSynonymTblSchema;
  LPCSTR GetSourceName() const override { return "DVSynL"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void DisplayFilterDialog() override;

 protected:
  void TakeDocumentFilter(COracleInstanceDocument *folder) override;
  int FetchRows(CKZdContext *context, void *position) override;
  void FormatRow(int r, CStringArray &cells) override;
  void DropRows() override { m_pRows.reset(); }
  std::unique_ptr<CKZdContextDataSynonymList> m_pRows;
};

class CViewDBLinkList : public CInstOvwDlgView {
  DECLARE_DYNCREATE(CViewDBLinkList)
 public:
  CViewDBLinkList();
  CKZdContextDataDbLinkList m_dbLinks;
  CKZdContextData *GetListContextData() override { return &m_dbLinks; }
  LPCSTR GetSourceName() const override { return "dvdblli"; }
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// The filter dialogs' common part: four edits, each exchanged with its
// member, limited to what the query binds, saved under the dialog key.
class CObjectFilterDialog : public CFilterDialog {
  DECLARE_DYNAMIC(CObjectFilterDialog)
 public:
  struct Field {
    int id;
    CString *member;
    LPCSTR value;  // name of the saved value
    int limit;     // characters the query binds
  };
  CObjectFilterDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument, CString keyName);

  CString m_strKeyName;
  CCaretEdit m_edits[4];
  CButton m_group;

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void LoadFilters();
  void SaveFilters();

 protected:
  Field m_fields[4];
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// "Segment List Filters" (346).
class CSegmentFilterDialog : public CObjectFilterDialog {
  DECLARE_DYNAMIC(CSegmentFilterDialog)
 public:
  CSegmentFilterDialog(CWnd *pParent, CDocumentWndAware *pDocument, CString keyName);
  CString m_strFilterName, m_strFilterSchema, m_strFilterTBS, m_strFilterType;
  CString GetFilterName() const { return m_strFilterName; }
  CString GetFilterSchema() const { return m_strFilterSchema; }
  CString GetFilterTBS() const { return m_strFilterTBS; }
  CString GetFilterType() const { return m_strFilterType; }
};

// "Synonym List Filters" (348).
class CSynonymFilterDialog : public CObjectFilterDialog {
  DECLARE_DYNAMIC(CSynonymFilterDialog)
 public:
  CSynonymFilterDialog(CWnd *pParent, CDocumentWndAware *pDocument, CString keyName);
  CString m_strFilterName, m_strFilterSchema, m_strFilterTblName, m_strFilterTblSchema;
  CString GetFilterName() const { return m_strFilterName; }
  CString GetFilterSchema() const { return m_strFilterSchema; }
  CString GetFilterTblName() const { return m_strFilterTblName; }
  CString GetFilterTblSchema() const { return m_strFilterTblSchema; }
};

// The SQL tool's command for a launch: the argument vector and the login
// for its standard input (empty: none).
struct KSqlLaunch {
  std::vector<std::string> args;
  CString login;
};
// Starts the tool with the login written into a pipe on its standard input.
BOOL KStartSqlTool(const KSqlLaunch &launch);

// "Time Fail Details": segments expected to fail, and the SQL tool on one.
class CViewTimeFail : public CInstOvwDlgView {
  DECLARE_DYNCREATE(CViewTimeFail)
 public:
  CViewTimeFail();
  CMultiLineToolTipCtrl m_toolTip;
  CKZdContextData *GetListContextData() override { return nullptr; }
  LPCSTR GetSourceName() const override { return "DVTmFail"; }
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnClickListCtrl() override;
  // The launch a double click starts (its debug and user events posted);
  // FALSE when nothing is to start.
  BOOL ComposeLaunch(KSqlLaunch &launch);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

// The collector configuration record from the dialog's control states.
struct KBgConfigInput {
  int collect;           // list 1997 index
  CString segwatch;      // list 2000 text
  int keep;              // list 2001 index
  CString interval;      // edit 2020
  CString detailMode;    // list 1998 text
  int purge;             // list 2002 index
  int start[6], stop[6]; // year, month, day, hour, minute, second
};
C_driver_config_rectype KBuildBgConfig(const KBgConfigInput &in);
// "OFF", "ON" or "<error>"; TRUE when the value reads "OFF".
CString OnOffText(const CString &value);
BOOL IsOffText(const CString &value);

// "Configure Oracle Probecore" (315).
class CBgProcessStatusDialog : public COracleInstanceDialog {
  DECLARE_DYNAMIC(CBgProcessStatusDialog)
 public:
  CBgProcessStatusDialog(CWnd *pParent, CDocumentWndAware *pDocument);
  ~CBgProcessStatusDialog() override;

  CString m_strExecStatus, m_strJobNumber, m_strStartedAt;
  CString m_strCollectStatus, m_strCollectConfig;
  CString m_strSegwatchStatus, m_strSegwatchConfig;
  CString m_strDebugStatus;
  CString m_strKeepStatus, m_strKeepConfig;
  CString m_strIntervalStatus, m_strIntervalConfig, m_strIntervalNew;
  CString m_strDetailStatus, m_strDetailConfig;
  CString m_strPurgeConfig;
  int m_nCollect, m_nDetailMode, m_nKeep, m_nPurge;
  CString m_strSegwatch;
  CString m_strStart, m_strStop;
  static BOOL m_bSettingDates;

  CfpDateTime *m_pStart;
  CfpDateTime *m_pStop;
  CComboBox m_listCollect, m_listSegwatch, m_listKeep, m_listDetail, m_listPurge;
  CRoundBitmapButton m_btnRefresh, m_btnCollector, m_btnDetail, m_btnOK, m_btnUpdate, m_btnCancel;

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void RefreshStatus();
  // The record the controls give now.
  C_driver_config_rectype BuildConfig();

 protected:
  afx_msg void OnChange();
  afx_msg void OnUpdate();
  afx_msg void OnRefresh();
  afx_msg void OnCollector();
  afx_msg void OnDetail();
  afx_msg void OnCancelButton();
  void RunCommand(CWnd &button, int startOp, int stopOp, LPCSTR failure);
  DECLARE_MESSAGE_MAP()
};

}  // namespace dbw
