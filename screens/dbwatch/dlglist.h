// The detail list windows' base view, its list functions and the filter
// dialog base, shared with the other instance screen libraries.
#pragma once
#include <functional>

#include "dbwatch.h"
#include "dlgframe.h"
#include "dlgview.h"

class CKZdContextData;
class CKZdDataLocks;

// One column of a detail list.
struct KListColumn {
  LPCSTR heading;
  BOOL screenRight;  // LVCFMT_RIGHT on screen, else LVCFMT_LEFT
  BOOL printRight;   // "RIGHT" when printed, else "LEFT"
};

// The list functions: every detail list view of the instance screens runs
// these on itself, with its own mode members, container and source name.
namespace klist {

// The main window of the current thread (none without a thread object).
CWnd *mainWindow();
// A cell: a double in a printf format.
CString fmt(LPCSTR format, double value);
// The number of columns of a column table.
template <size_t N>
constexpr int count(const KListColumn (&)[N]) {
  return int(N);
}

// Names and headings of a new view (its constructor).
void SetHeadings(CStandardDialogView *view, const KListColumn *columns, int count);
// Alignments and list columns (initial update, step 3).
void InsertColumns(CStandardDialogView *view, const KListColumn *columns, int count);
// Fetches the container anew; FALSE when nothing was fetched and nothing is to be redrawn.
BOOL Refetch(CFormViewKZD *view, CKZdContextData *data, LPCSTR source, short *status);
// Formats the cells of record r (one per column) into cells; may throw.
using RowFormatter = std::function<void(int r, CStringArray &cells)>;
// The list fill over count records (count < 0: failed fetch); `fetch`, when
// given, runs inside the fill and returns the record count (< 0 on failure).
void Fill(CStandardDialogView *view, LPCSTR source, int count, const RowFormatter &row,
          const std::function<void(int)> &refreshFrame, const std::function<int()> &fetch = nullptr,
          const std::function<void()> &afterSizing = nullptr);
// The tool bar's sigma and auto state (when the view has the toggle).
void ShowModes(CStandardDialogView *view, int sigma, int autoRefresh);
// Sigma mode: the window's flag, the tool bar, the list document's and the container's delta mode.
void SetSigmaMode(CStandardDialogView *view, int *sigmaMode, int sigma, CConnectionDocument *listDoc,
                  CKZdContextData *data);
void ApplyDeltaMode(int delta, CConnectionDocument *listDoc, CKZdContextData *data);
// Inverts the auto switch and passes it to the tool bar and the list document's switch.
void ToggleAutoRefresh(CStandardDialogView *view, int *autoMode, int *listAutoRefresh);
// The handlers of 36706, 36708, 36709, 36714 and 36715 (user event first).
void OnOptionDeltaMode(CStandardDialogView *view, int *sigmaMode, CConnectionDocument *listDoc,
                       CKZdContextData *data);
void OnSigmaDelta(CStandardDialogView *view, int sigma, int *sigmaMode, CConnectionDocument *listDoc,
                  CKZdContextData *data);
void OnAutoRefresh(CStandardDialogView *view, LPCSTR action, int *autoMode, int *listAutoRefresh);
void UpdateDeltaModeUI(CStandardDialogView *view, int sigmaMode, CCmdUI *pCmdUI);
void UpdateAutoRefreshUI(int autoMode, CCmdUI *pCmdUI);
// The lock lists' columns and the cells of one lock.
extern const KListColumn kLockColumns[9];
// The segment and synonym lists' columns.
extern const KListColumn kSegmentColumns[5];
extern const KListColumn kSynonymColumns[5];
void FormatLockRow(const CKZdDataLocks &lock, CStringArray &cells);
// Double click on a session row: the session detail screen of the id in `column`.
// anyId: the id goes on whatever its value, and the event has no index text.
void GotoSessionDetail(CStandardDialogView *view, int column, LPCSTR source, BOOL anyId);
// Activates the session detail screen of sid when doc is an Oracle instance document; FALSE otherwise.
BOOL ActivateSessionDetail(CDocument *doc, int sid);

}  // namespace klist

class CInstOvwDlgView : public CStandardDialogView {
  DECLARE_DYNAMIC(CInstOvwDlgView)
 protected:
  CInstOvwDlgView();

 public:
  ~CInstOvwDlgView() override;

  short m_nFetchStatus;
  int m_bSigmaMode;
  int m_bAutoRefreshMode;

  virtual CKZdContextData *GetListContextData() = 0;
  CKInstOvwDlgDocument *GetListDocument() const;
  void OnInitialUpdate() override;
  void RefreshPFrame(int nItem) override;
  void SetSigmaMode(int sigma);
  void ApplyDeltaMode(int delta);
  // The source name of the view's events.
  virtual LPCSTR GetSourceName() const { return "DlgView"; }

 protected:
  void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags flags) override;
  // The list fill over the records that RowCount and FormatRow give.
  void FillList(int count, const klist::RowFormatter &row);

  afx_msg void OnOptionDeltaMode();
  afx_msg void OnUpdateOptionDeltaMode(CCmdUI *pCmdUI);
  afx_msg void OnSigmaMode();
  afx_msg void OnDeltaMode();
  afx_msg void OnBtnAutoRefresh();
  afx_msg void OnOptionAutoRefresh();
  afx_msg void OnUpdateOptionAutoRefresh(CCmdUI *pCmdUI);
  DECLARE_MESSAGE_MAP()
};

// Base of the list filter dialogs.
class CFilterDialog : public COracleInstanceDialog {
  DECLARE_DYNAMIC(CFilterDialog)
 public:
  CFilterDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument);
  ~CFilterDialog() override;

  int m_bSaveFilters;
  CButton m_btnSaveFilters;
  CButton m_btnApply;
  CButton m_btnCancel;

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  afx_msg void OnSaveFilters();
  afx_msg void OnApply();
  afx_msg void OnCancelButton();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()
};
