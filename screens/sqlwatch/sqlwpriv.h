// The SQL screens' own classes (not exported), their dialog ids and the
// pure steps the panes take: the statement clean-up, the plan tree's shape
// and the walk's rule.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "dlglist.h"
#include "kdialogs.h"
#include "kmisc.h"
#include "mltooltip.h"
#include "roundbtn.h"
#include "sqlwatch.h"

class CKZdDataExplain;

enum {
  IDD_SQL_STATEMENT = 500,
  IDD_SQL_RESULT_UNUSED = 501,
  IDD_SQL_AREA = 502,
  IDD_QUERY_FILTER = 503,
  IDD_USERS_OPENING = 505,
  IDD_EXPLAIN_TREE = 506,
  IDD_EXPLAIN_LIST = 507,
  IDD_SQL_RESULT = 508,

  IDC_SQLW_RESULT_LIST = 3301,
  IDC_SQLW_STATEMENT = 3302,
  IDC_SQLW_EXPLAIN = 3303,
  IDC_SQLW_EXECUTE = 3304,
  IDC_SQLW_FORMAT = 3305,
  IDC_SQLA_LIST = 3308,
  IDC_SQLA_TITLE = 3309,
  IDC_XPL_TREE = 3310,
  IDC_SQLA_SQLWINDOW = 3313,
  IDC_SQLW_EXPLAIN_AS = 3314,
  IDC_XPL_PREV = 3314,
  IDC_XPL_SHOWALL = 3315,
  IDC_SQLA_FILTERS = 3315,
  IDC_XPL_HIDEALL = 3316,
  IDC_QBE_DISKREADS = 3317,
  IDC_QBE_DISKREADS_EXEC = 3318,
  IDC_QBE_BUFFERGETS = 3319,
  IDC_QBE_BUFFERGETS_EXEC = 3320,
  IDC_QBE_SORTS = 3321,
  IDC_QBE_EXECUTIONS = 3322,
  IDC_QBE_PARSES = 3323,
  IDC_QBE_MEMORY = 3324,
  IDC_QBE_USERS = 3325,
  IDC_QBE_ROWS = 3326,
  IDC_QBE_SAVE = 3329,
  IDC_SQLW_USER = 3330,
  IDC_SQLA_CURSORUSERS = 3331,
  IDC_USERS_LIST = 3332,
  IDC_XPL_NEXT = 3036,
  IDC_XPL_OTHER = 3037,
  IDC_XPL_OTHERTAG = 3038,
  IDC_XPL_NODE = 3039,
  IDC_XPL_BYTES = 3040,
  IDC_XPL_ROWS = 3041,
  IDC_XPL_COST = 3042,
  IDC_XPL_OPTIMIZER = 3043,
};

// One tree step of the plan walk, posted to the tree pane with the item.
#define WM_PLAN_WALK (WM_USER + 1000)

namespace ksqlw {

// The text that goes to the server: runs of blanks and line breaks between
// words become one blank; quoted text and comments stay as they are.
std::string CleanStatement(const char *text);
// The text without its trailing blanks.
CString TrimBlanks(const CString &text);

// The plan tree over the records' levels in container order: each record's
// parent record (-1 at the top) and the deepest level shown (max level).
// Built as the tree pane builds it; records past the first level's end are
// left out (their parent is -2).
struct PlanShape {
  std::vector<int> parent;
  int maxLevel = 0;
};
PlanShape BuildPlanShape(const std::vector<double> &levels);

// The wait cursor on the main window, when there is one.
class MainWaitCursor {
 public:
  MainWaitCursor();

 private:
  std::optional<CKWaitCursor> m_wait;
};

// A static splitter of rows x cols (nested in a form-view splitter's cell
// when its parent is one) with one pane of each class in row-major order,
// each of the initial size, fitted to its views.
BOOL CreatePanes(CFormViewSplitterWnd &splitter, CWnd *parent, DWORD style, UINT id, int rows, int cols,
                 std::initializer_list<CRuntimeClass *> panes, CSize size, CCreateContext *context);

// The general creation of a splitter pane: freed with its window.
template <class SPLITTER>
BOOL CreateAutoDeleted(SPLITTER &splitter, CWnd *parent, DWORD style, UINT id, CCreateContext *context) {
  splitter.SetAutoDelete(TRUE);
  return splitter.Create(parent, style, id, context);
}

// What one walk step does to an item.
enum WalkAction { WalkNone, WalkExpand, WalkCollapse };
WalkAction WalkActionFor(int mode, int depth, int shownLevel, bool hasChildren, bool childrenAllHaveChildren);

}  // namespace ksqlw

////////////////////////////////////////////////////////////////////////////
// Panes

class CSqlWindowView : public CSplitterFormView {
  DECLARE_DYNAMIC(CSqlWindowView)
 protected:
  explicit CSqlWindowView(UINT nIDTemplate);

 public:
  ~CSqlWindowView() override;
  CSqlWindowDocument *GetSqlDocument() const;
  void DoDataExchange(CDataExchange *pDX) override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // The three (or four) cigar buttons' images.
  static void LoadCigar(CRoundBitmapButton &button);
  DECLARE_MESSAGE_MAP()
};

class CSqlStatementView : public CSqlWindowView {
  DECLARE_DYNCREATE(CSqlStatementView)
 public:
  CSqlStatementView();
  ~CSqlStatementView() override;

  CComboBox m_comboUser;
  CButton m_checkExplainAs;
  CRoundBitmapButton m_btnFormat;
  CRoundBitmapButton m_btnExplain;
  CRoundBitmapButton m_btnExecute;
  CEdit m_editStatement;
  CString m_strStatement;
  int m_bExplainAs;
  CString m_strExplainAsUser;
  CFont m_font;

  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void UpdateButtons();
  void Layout(int cx, int cy);
  // The user for explain and execution: the combo's when the box is checked.
  CString ChosenUser() const;
  void WriteControls();
  bool m_bWriting = false;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnExplainPlan();
  afx_msg void OnExecuteSql();
  afx_msg void OnFormatSql();
  afx_msg void OnChangeStatement();
  afx_msg void OnEditUpdateUser();
  afx_msg void OnSelChangeUser();
  afx_msg void OnEditUndo();
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditUndo(CCmdUI *pCmdUI);
  afx_msg void OnUpdateEditCutCopy(CCmdUI *pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI *pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class CExecuteSqlView : public CSqlWindowView {
  DECLARE_DYNCREATE(CExecuteSqlView)
 public:
  CExecuteSqlView();
  ~CExecuteSqlView() override;

  CKListCtrlEx m_list;

  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void Fill();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CExplainPlanTreeView : public CSqlWindowView {
  DECLARE_DYNCREATE(CExplainPlanTreeView)
 public:
  CExplainPlanTreeView();
  ~CExplainPlanTreeView() override;

  CRoundBitmapButton m_btnShowAll;
  CRoundBitmapButton m_btnPrev;
  CRoundBitmapButton m_btnNext;
  CRoundBitmapButton m_btnHideAll;
  CTreeCtrl m_tree;
  CArray<HTREEITEM, HTREEITEM> m_stack;
  int m_nStackDepth;
  int m_nWalkMode;
  int m_nShownLevel;
  int m_nMaxLevel;

  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void StartWalk(int mode);
  void Layout(int cx, int cy);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowAll();
  afx_msg void OnHideAll();
  afx_msg void OnNext();
  afx_msg void OnPrev();
  afx_msg void OnSelchangedExplainTree(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg LRESULT OnPlanWalk(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void EndWalk();
  void Visit(HTREEITEM item);
  // Each walk's steps carry its number; a step of an ended walk is dropped.
  int m_nWalkSerial = 0;
  bool m_bWalking = false;
};

class CExplainPlanListView : public CSqlWindowView {
  DECLARE_DYNCREATE(CExplainPlanListView)
 public:
  CExplainPlanListView();
  ~CExplainPlanListView() override;

  CStatic m_staticOtherTag;
  CStatic m_staticBytes;
  CEdit m_editOther;
  CString m_strBytes, m_strCost, m_strOptimizer, m_strOther, m_strOtherTag, m_strRows, m_strNode;

  void DoDataExchange(CDataExchange *pDX) override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void Layout();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CExplainPlanSplitterWnd : public CFormViewSplitterWnd {
  DECLARE_DYNCREATE(CExplainPlanSplitterWnd)
 public:
  CExplainPlanSplitterWnd();
  ~CExplainPlanSplitterWnd() override;
  BOOL Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID, CCreateContext *pContext);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext) override;
};

////////////////////////////////////////////////////////////////////////////
// SQL area

class CSqlAreaView : public CSqlWindowView {
  DECLARE_DYNCREATE(CSqlAreaView)
 public:
  CSqlAreaView();
  ~CSqlAreaView() override;

  static const char *const m_ColumnNames[14];

  CRoundBitmapButton m_btnFilters;
  CRoundBitmapButton m_btnCursorUsers;
  CRoundBitmapButton m_btnSqlWindow;
  CKListCtrlEx m_list;
  CStatic m_title;
  int m_nSelected;
  CArray<int, int> m_ColumnWidths;

  CSqlAreaDocument *GetAreaDocument() const;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void Layout(int cx, int cy);
  void LoadRow(int row);
  void EnableRowButtons();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClickList(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnDblclkList(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnColumnClickList(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnSqlWindow();
  afx_msg void OnCursorUsers();
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};

class CQueryFilterTexts : public CObject {
 public:
  // Buffer gets, buffer gets per execution, disk reads, disk reads per
  // execution, executions, memory KB, parses, rows processed, sorts, users opening.
  CString m_strTexts[10];
};

class CDialogQBE : public CKPaletteDialog {
  DECLARE_DYNAMIC(CDialogQBE)
 public:
  CDialogQBE(CQueryFilterTexts *pTexts, CWnd *pParent, CDocumentWndAware *pDocument);
  ~CDialogQBE() override;

  CQueryFilterTexts *m_pTexts;
  CString m_strTexts[10];

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  afx_msg void OnSave();
  DECLARE_MESSAGE_MAP()
};

// The document of the SQL area's list windows.
class CKDVSQLAreaDoc : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CKDVSQLAreaDoc)
 protected:
  CKDVSQLAreaDoc();

 public:
  ~CKDVSQLAreaDoc() override;

  CString m_strTypeString;
  int m_nDeltaMode;
  int m_bListAutoRefresh;

  CSqlAreaDocument *GetSqlAreaDocument() const;
  BOOL OnNewDocument() override;
  void SetTitle(LPCSTR title) override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  void SetTypeString(LPCSTR type) override;
  int GetDeltaMode() override;
  void SetDeltaMode(int mode) override;
  using CInstanceOverviewDocumentPage::SetDeltaMode;
  BOOL CanRefreshNow(tagEnumUpdateFlags flags) override;
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  DECLARE_MESSAGE_MAP()
};

class CSQLAreaDlgView : public CStandardDialogView {
  DECLARE_DYNAMIC(CSQLAreaDlgView)
 protected:
  CSQLAreaDlgView();

 public:
  ~CSQLAreaDlgView() override;

  int m_bSigmaMode;
  int m_bAutoRefreshMode;

  void RefreshPFrame(int nItem) override;
  // The list's own container; NULL here.
  virtual CKZdContextData *GetListContextData() { return nullptr; }
  CKDVSQLAreaDoc *GetListDocument() const;
  void OnInitialUpdate() override;
  void SetSigmaMode(int sigma);

 protected:
  void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags flags) override;
  afx_msg void OnOptionDeltaMode();
  afx_msg void OnUpdateOptionDeltaMode(CCmdUI *pCmdUI);
  afx_msg void OnSigmaMode();
  afx_msg void OnDeltaMode();
  afx_msg void OnAutoRefresh();
  afx_msg void OnUpdateAutoRefresh(CCmdUI *pCmdUI);
  DECLARE_MESSAGE_MAP()
};

class CViewCursorUsers : public CSQLAreaDlgView {
  DECLARE_DYNCREATE(CViewCursorUsers)
 public:
  CViewCursorUsers();
  ~CViewCursorUsers() override;

  CMultiLineToolTipCtrl m_toolTip;

  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnClickListCtrl() override;
  DECLARE_MESSAGE_MAP()
};
