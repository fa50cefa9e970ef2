// The SQL window's panes: statement, result, plan tree and plan step, and
// the splitters that lay them out.
#include <algorithm>
#include <optional>

#include "eventlog.h"
#include "keyring.h"
#include "kframes.h"
#include "kzd.h"
#include "kzdsqla.h"
#include "sqlwpriv.h"
#include "zddb.h"
#include "zdnode.h"

namespace {

const char kSplitterSource[] = "SW_SQLW";
const char kStatementSource[] = "VW_SQLST";
const char kTreeSource[] = "vw_xptre";
const int kMaxLoggedStatement = 9216;

void focusPane(CSplitterWnd &splitter) {
  if (CWnd *pane = splitter.GetPane(0, 0)) pane->SetFocus();
}

// A control's rectangle in its parent's client coordinates.
CRect childRect(CWnd &parent, CWnd &child) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

}  // namespace

namespace ksqlw {

MainWaitCursor::MainWaitCursor() {
  if (CWnd *main = K_AfxGetMainWnd()) m_wait.emplace(main);
}

BOOL CreatePanes(CFormViewSplitterWnd &splitter, CWnd *parent, DWORD style, UINT id, int rows, int cols,
                 std::initializer_list<CRuntimeClass *> panes, CSize size, CCreateContext *context) {
  BOOL made;
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd))) {
    int cell = int(id) - AFX_IDW_PANE_FIRST;
    made = splitter.CreateStatic(static_cast<CFormViewSplitterWnd *>(parent), rows, cols, style, cell / 16,
                                 cell % 16);
  } else {
    made = splitter.CreateStatic(parent, rows, cols, style, id);
  }
  if (!made) return FALSE;
  int at = 0;
  for (CRuntimeClass *pane : panes) {
    if (!splitter.CreateView(at / cols, at % cols, pane, size, context)) return FALSE;
    ++at;
  }
  int cx = 0, cy = 0;
  splitter.GetPaneSizeToFitChildViews(cx, cy, TRUE);
  return TRUE;
}

namespace {
bool buildLevel(const std::vector<double> &levels, size_t &i, int parent, PlanShape &shape) {
  double level = levels[i];
  for (;;) {
    int item = int(i);
    shape.parent[i] = parent;
    ++i;
    if (i < levels.size() && levels[i] > levels[item]) {
      shape.maxLevel = std::max(shape.maxLevel, int(levels[i]) - 1);
      buildLevel(levels, i, item, shape);
    }
    if (!(i < levels.size() && levels[i] == level)) break;
  }
  return i < levels.size();
}
}  // namespace

PlanShape BuildPlanShape(const std::vector<double> &levels) {
  PlanShape shape;
  shape.parent.assign(levels.size(), -2);
  size_t i = 0;
  if (!levels.empty()) buildLevel(levels, i, -1, shape);
  return shape;
}

WalkAction WalkActionFor(int mode, int depth, int shownLevel, bool hasChildren, bool childrenAllHaveChildren) {
  switch (mode) {
    case 0: return WalkExpand;
    case 1: return WalkCollapse;
    case 2: return depth >= shownLevel ? WalkCollapse : WalkExpand;
    case 3: return hasChildren && childrenAllHaveChildren ? WalkExpand : WalkNone;
    default: return WalkNone;
  }
}

}  // namespace ksqlw

////////////////////////////////////////////////////////////////////////////
// CSqlWindowSplitterWnd

IMPLEMENT_DYNCREATE(CSqlWindowSplitterWnd, CFormViewSplitterWnd)
BEGIN_MESSAGE_MAP(CSqlWindowSplitterWnd, CFormViewSplitterWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSqlWindowSplitterWnd::CSqlWindowSplitterWnd() : m_pSqlWindowDocument(nullptr) {}
CSqlWindowSplitterWnd::~CSqlWindowSplitterWnd() = default;

BOOL CSqlWindowSplitterWnd::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID, CCreateContext *pContext) {
  if (!ksqlw::CreatePanes(*this, pParentWnd, dwStyle, nID, 2, 1,
                          {RUNTIME_CLASS(CSqlStatementView), RUNTIME_CLASS(CExplainPlanSplitterWnd)}, CSize(0, 0),
                          pContext))
    return FALSE;
  focusPane(*this);
  if (pContext && pContext->m_pCurrentDoc && AfxIsLiveObject(pContext->m_pCurrentDoc) &&
      pContext->m_pCurrentDoc->IsKindOf(RUNTIME_CLASS(CSqlWindowDocument))) {
    m_pSqlWindowDocument = static_cast<CSqlWindowDocument *>(pContext->m_pCurrentDoc);
    m_pSqlWindowDocument->RegisterSqlWindowSplitter(this);
  }
  return TRUE;
}

BOOL CSqlWindowSplitterWnd::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT &, CWnd *pParentWnd, UINT nID,
                                   CCreateContext *pContext) {
  return ksqlw::CreateAutoDeleted(*this, pParentWnd, dwStyle, nID, pContext);
}

BOOL CSqlWindowSplitterWnd::ShowExplainPlanPane() {
  return ReplacePane(1, 0, RUNTIME_CLASS(CExplainPlanSplitterWnd), GetSqlWindowDocument());
}

BOOL CSqlWindowSplitterWnd::ShowExecuteSqlPane() {
  return ReplacePane(1, 0, RUNTIME_CLASS(CExecuteSqlView), GetSqlWindowDocument());
}

CSqlWindowDocument *CSqlWindowSplitterWnd::GetSqlWindowDocument() {
  if (!m_pSqlWindowDocument) return nullptr;
  if (AfxIsLiveObject(m_pSqlWindowDocument) && m_pSqlWindowDocument->IsKindOf(RUNTIME_CLASS(CSqlWindowDocument)))
    return m_pSqlWindowDocument;
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSplitterSource, 81, "%s",
                               "Invalid m_pSqlWindowDocument in CSqlWindowSplitterWnd::GetSqlWindowDocument!");
  return nullptr;
}

void CSqlWindowSplitterWnd::OnDestroy() {
  CSqlWindowDocument *doc = GetSqlWindowDocument();
  if (doc && doc->GetRegisteredSqlWindowSplitter() == this) doc->RegisterSqlWindowSplitter(nullptr);
  m_pSqlWindowDocument = nullptr;
  Default();
}

////////////////////////////////////////////////////////////////////////////
// CExplainPlanSplitterWnd

IMPLEMENT_DYNCREATE(CExplainPlanSplitterWnd, CFormViewSplitterWnd)

CExplainPlanSplitterWnd::CExplainPlanSplitterWnd() = default;
CExplainPlanSplitterWnd::~CExplainPlanSplitterWnd() = default;

BOOL CExplainPlanSplitterWnd::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID, CCreateContext *pContext) {
  if (!pParentWnd || !::IsWindow(pParentWnd->m_hWnd)) return FALSE;
  CRect client;
  pParentWnd->GetClientRect(&client);
  CSize size(std::max(0, (client.Width() - m_cxSplitterGap) / 2), client.Height());
  if (!ksqlw::CreatePanes(*this, pParentWnd, dwStyle, nID, 1, 2,
                          {RUNTIME_CLASS(CExplainPlanTreeView), RUNTIME_CLASS(CExplainPlanListView)}, size, pContext))
    return FALSE;
  focusPane(*this);
  return TRUE;
}

BOOL CExplainPlanSplitterWnd::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT &, CWnd *pParentWnd, UINT nID,
                                     CCreateContext *pContext) {
  return ksqlw::CreateAutoDeleted(*this, pParentWnd, dwStyle, nID, pContext);
}

////////////////////////////////////////////////////////////////////////////
// CSqlWindowView

IMPLEMENT_DYNAMIC(CSqlWindowView, CSplitterFormView)
BEGIN_MESSAGE_MAP(CSqlWindowView, CSplitterFormView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSqlWindowView::CSqlWindowView(UINT nIDTemplate) : CSplitterFormView(nIDTemplate) {}
CSqlWindowView::~CSqlWindowView() = default;

CSqlWindowDocument *CSqlWindowView::GetSqlDocument() const {
  CDocument *doc = CView::GetDocument();
  return doc && AfxIsLiveObject(doc) && doc->IsKindOf(RUNTIME_CLASS(CSqlWindowDocument))
             ? static_cast<CSqlWindowDocument *>(doc)
             : nullptr;
}

void CSqlWindowView::DoDataExchange(CDataExchange *pDX) { CFormViewKZD::DoDataExchange(pDX); }
void CSqlWindowView::OnSize(UINT nType, int cx, int cy) { CSplitterFormView::OnSize(nType, cx, cy); }

void CSqlWindowView::LoadCigar(CRoundBitmapButton &button) {
  button.LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
}

////////////////////////////////////////////////////////////////////////////
// CSqlStatementView

IMPLEMENT_DYNCREATE(CSqlStatementView, CSqlWindowView)
BEGIN_MESSAGE_MAP(CSqlStatementView, CSqlWindowView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_SQLW_EXPLAIN, OnExplainPlan)
  ON_BN_CLICKED(IDC_SQLW_EXECUTE, OnExecuteSql)
  ON_BN_CLICKED(IDC_SQLW_FORMAT, OnFormatSql)
  ON_EN_CHANGE(IDC_SQLW_STATEMENT, OnChangeStatement)
  ON_CBN_EDITUPDATE(IDC_SQLW_USER, OnEditUpdateUser)
  ON_CBN_SELCHANGE(IDC_SQLW_USER, OnSelChangeUser)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCutCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCutCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
END_MESSAGE_MAP()

CSqlStatementView::CSqlStatementView() : CSqlWindowView(IDD_SQL_STATEMENT), m_bExplainAs(0) {}
CSqlStatementView::~CSqlStatementView() = default;

int CSqlStatementView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CSqlWindowView::OnCreate(lpCreateStruct) == -1) return -1;
  CClientDC dc(this);
  int height = -(9 * dc.GetDeviceCaps(LOGPIXELSY) / 72);
  m_font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 2, 1, 0, 0, "Arial");
  return 0;
}

void CSqlStatementView::DoDataExchange(CDataExchange *pDX) {
  CSqlWindowView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SQLW_USER, m_comboUser);
  DDX_Control(pDX, IDC_SQLW_EXPLAIN_AS, m_checkExplainAs);
  DDX_Control(pDX, IDC_SQLW_FORMAT, m_btnFormat);
  DDX_Control(pDX, IDC_SQLW_EXPLAIN, m_btnExplain);
  DDX_Control(pDX, IDC_SQLW_EXECUTE, m_btnExecute);
  DDX_Control(pDX, IDC_SQLW_STATEMENT, m_editStatement);
  DDX_Text(pDX, IDC_SQLW_STATEMENT, m_strStatement);
  DDX_Check(pDX, IDC_SQLW_EXPLAIN_AS, m_bExplainAs);
  DDX_CBString(pDX, IDC_SQLW_USER, m_strExplainAsUser);
}

void CSqlStatementView::OnInitialUpdate() {
  CSqlWindowView::OnInitialUpdate();
  m_checkExplainAs.EnableWindow(FALSE);
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  LoadCigar(m_btnFormat);
  LoadCigar(m_btnExplain);
  LoadCigar(m_btnExecute);
  m_editStatement.SetFocus();
  m_btnFormat.EnableWindow(FALSE);
  m_btnExplain.EnableWindow(FALSE);
  m_btnExecute.EnableWindow(FALSE);
}

void CSqlStatementView::Layout(int cx, int) {
  if (!m_editStatement.m_hWnd || !m_btnExecute.m_hWnd) return;
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(1, 1);
  int top = rect.top + childRect(*this, m_btnExecute).bottom;
  SetScrollSizes(MM_TEXT, CSize(cx, 2 * top));
  m_editStatement.MoveWindow(rect.left, top, rect.Width(), std::max(int(rect.bottom) - top, 2 * top - top));
}

void CSqlStatementView::OnSize(UINT nType, int cx, int cy) {
  CSqlWindowView::OnSize(nType, cx, cy);
  if (m_editStatement.m_hWnd) Layout(cx, cy);
}

void CSqlStatementView::UpdateButtons() {
  if (!m_btnExecute.m_hWnd || !UpdateData(TRUE)) return;
  CString text = m_strStatement;
  text.TrimLeft();
  m_btnFormat.EnableWindow(!text.IsEmpty());
  m_btnExplain.EnableWindow(!text.IsEmpty());
  m_btnExecute.EnableWindow(text.Left(6).CompareNoCase("select") == 0);
}

void CSqlStatementView::OnUpdate(CView *, LPARAM lHint, CObject *) {
  CSqlWindowDocument *doc = GetSqlDocument();
  if (!doc || !m_editStatement.m_hWnd) return;
  if (lHint == 0 || (lHint & 2)) {
    m_strStatement = doc->GetSqlStatement();
    WriteControls();
    UpdateButtons();
    m_editStatement.SetFont(&m_font);
  }
  if (!(lHint & 8) || !doc->GetNode() || !doc->GetInstancePosition()) return;
  m_comboUser.ResetContent();
  CString user = doc->GetExplainAsUser();
  if (!user.IsEmpty()) m_comboUser.AddString(user);
  m_checkExplainAs.EnableWindow(FALSE);
  m_bExplainAs = 0;
  if (doc->GetSqlHashValue() != 0 && *doc->GetSqlAddr()) {
    ksqlw::MainWaitCursor wait;
    CKZdContext context(doc->GetNode());
    CKZdContextDataUserOpens opens(&context, doc->GetSqlAddr(), doc->GetSqlHashValue());
    if (context.get(doc->GetInstancePosition()) == 0) {
      auto &records = opens.data();
      for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        CString name = records[i]->sess_usrname();
        if (m_comboUser.FindStringExact(-1, name) == CB_ERR) m_comboUser.AddString(name);
      }
    }
  }
  if (m_comboUser.GetCount() > 0) {
    m_strExplainAsUser = user;
    if (m_strExplainAsUser.IsEmpty()) m_comboUser.GetLBText(0, m_strExplainAsUser);
    m_bExplainAs = 1;
    m_checkExplainAs.EnableWindow(TRUE);
  }
  WriteControls();
}

CString CSqlStatementView::ChosenUser() const { return m_bExplainAs ? m_strExplainAsUser : CString(); }

void CSqlStatementView::OnExecuteSql() {
  CSqlWindowDocument *doc = GetSqlDocument();
  CString text;
  if (m_editStatement.m_hWnd) m_editStatement.GetWindowText(text);
  CKEventLog::PostUserEvent(this, "OnExecuteSql()", GetDocumentTitleString(), kStatementSource, 169,
                            "Statement \"%s\"", LPCSTR(text.Left(kMaxLoggedStatement)));
  if (!doc || !UpdateData(TRUE)) return;
  if (CKReadOnlyKeyRing().GetReadOnly(FALSE)) {
    CString statement = doc->GetSqlStatement();
    statement.TrimLeft();
    if (statement.Left(6).CompareNoCase("Select") != 0) {
      MessageBeep(MB_ICONEXCLAMATION);
      AfxMessageBox("Only SELECT statements allowed!", MB_ICONEXCLAMATION);
      return;
    }
  }
  if (!doc->ExecuteSQL(ChosenUser())) {
    CString message;
    message.Format("Execution error '%s'\nOracle Error %ld", CZdDb::getLastError(), doc->GetLastDbExtError());
    MessageBeep(MB_ICONEXCLAMATION);
    ::MessageBoxA(m_hWnd, message, "SQL Execution Error", MB_ICONEXCLAMATION);
  }
  doc->UpdateAllViews(this, 6, nullptr);
}

void CSqlStatementView::OnExplainPlan() {
  CKEventLog::PostUserEvent(this, "OnExplainPlan()", GetDocumentTitleString(), kStatementSource, 215, "%s", "");
  CSqlWindowDocument *doc = GetSqlDocument();
  if (!doc || !UpdateData(TRUE)) return;
  doc->ExplainPlan(ChosenUser());
}

void CSqlStatementView::OnFormatSql() {
  CKEventLog::PostUserEvent(this, "OnFormatSql()", GetDocumentTitleString(), kStatementSource, 226, "%s", "");
  if (CSqlWindowDocument *doc = GetSqlDocument()) doc->FormatSql();
}

void CSqlStatementView::WriteControls() {
  // The edit's change notice while its text is written would read the
  // half-written controls back.
  m_bWriting = true;
  UpdateData(FALSE);
  m_bWriting = false;
}

void CSqlStatementView::OnChangeStatement() {
  if (m_bWriting) return;
  CSqlWindowDocument *doc = GetSqlDocument();
  if (!doc || !UpdateData(TRUE)) return;
  doc->SetSqlStatement(m_strStatement);
  UpdateButtons();
}

void CSqlStatementView::OnEditUpdateUser() {
  if (!UpdateData(TRUE)) return;
  if (m_strExplainAsUser.IsEmpty()) {
    m_bExplainAs = 0;
    WriteControls();
  }
  m_checkExplainAs.EnableWindow(!m_strExplainAsUser.IsEmpty());
}

void CSqlStatementView::OnSelChangeUser() {
  m_checkExplainAs.EnableWindow(FALSE);
  int sel = m_comboUser.GetCurSel();
  if (sel == CB_ERR) return;
  CString text;
  m_comboUser.GetLBText(sel, text);
  if (!text.IsEmpty()) m_checkExplainAs.EnableWindow(TRUE);
}

void CSqlStatementView::OnEditUndo() { m_editStatement.SendMessage(EM_UNDO); }
void CSqlStatementView::OnEditCut() { m_editStatement.SendMessage(WM_CUT); }
void CSqlStatementView::OnEditCopy() { m_editStatement.SendMessage(WM_COPY); }
void CSqlStatementView::OnEditPaste() { m_editStatement.SendMessage(WM_PASTE); }

void CSqlStatementView::OnUpdateEditUndo(CCmdUI *pCmdUI) {
  pCmdUI->Enable(m_editStatement.m_hWnd && m_editStatement.SendMessage(EM_CANUNDO) != 0);
}

void CSqlStatementView::OnUpdateEditCutCopy(CCmdUI *pCmdUI) {
  int start = 0, end = 0;
  if (m_editStatement.m_hWnd) m_editStatement.GetSel(start, end);
  pCmdUI->Enable(start != end);
}

void CSqlStatementView::OnUpdateEditPaste(CCmdUI *pCmdUI) { pCmdUI->Enable(IsClipboardFormatAvailable(CF_TEXT)); }

////////////////////////////////////////////////////////////////////////////
// CExecuteSqlView

IMPLEMENT_DYNCREATE(CExecuteSqlView, CSqlWindowView)
BEGIN_MESSAGE_MAP(CExecuteSqlView, CSqlWindowView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CExecuteSqlView::CExecuteSqlView() : CSqlWindowView(IDD_SQL_RESULT) {}
CExecuteSqlView::~CExecuteSqlView() = default;

void CExecuteSqlView::DoDataExchange(CDataExchange *pDX) {
  CSqlWindowView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SQLW_RESULT_LIST, m_list);
}

void CExecuteSqlView::OnInitialUpdate() { CSqlWindowView::OnInitialUpdate(); }

void CExecuteSqlView::OnUpdate(CView *, LPARAM lHint, CObject *) {
  if (!m_list.m_hWnd || !(lHint == 0 || (lHint & 4))) return;
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  while (m_list.DeleteColumn(0)) {
  }
  Fill();
  m_list.SetRedraw(TRUE);
}

void CExecuteSqlView::Fill() {
  CSqlWindowDocument *doc = GetSqlDocument();
  if (!doc) return;
  ksqlw::MainWaitCursor wait;
  const CStringArray &headings = doc->GetExecHeadings();
  const auto &rows = doc->GetExecData();
  for (INT_PTR c = 0; c < headings.GetSize(); ++c) {
    int width = m_list.GetStringWidth(ksqlw::TrimBlanks(headings[c]));
    for (INT_PTR r = 0; r < rows.GetSize(); ++r)
      if (c < rows[r]->GetSize()) width = std::max(width, m_list.GetStringWidth(ksqlw::TrimBlanks((*rows[r])[c])));
    m_list.InsertColumn(int(c), headings[c], LVCFMT_LEFT, width + 20);
  }
  for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
    const CStringArray &cells = *rows[r];
    if (cells.GetSize() == 0) continue;
    int item = m_list.InsertItem(int(r), ksqlw::TrimBlanks(cells[0]));
    for (INT_PTR c = 1; c < cells.GetSize(); ++c) m_list.SetItemText(item, int(c), ksqlw::TrimBlanks(cells[c]));
  }
  if (m_list.GetColumSortIndex() >= 0) {
    NMHDR hdr{m_hWnd, UINT_PTR(m_list.GetDlgCtrlID()), UINT(LVN_COLUMNCLICK)};
    m_list.SortColumnIndex(&hdr);
  }
}

void CExecuteSqlView::OnSize(UINT nType, int cx, int cy) {
  CSqlWindowView::OnSize(nType, cx, cy);
  if (m_list.m_hWnd) m_list.MoveWindow(0, 0, std::max(0, cx - 1), std::max(0, cy - 1));
}

////////////////////////////////////////////////////////////////////////////
// CExplainPlanTreeView

IMPLEMENT_DYNCREATE(CExplainPlanTreeView, CSqlWindowView)
BEGIN_MESSAGE_MAP(CExplainPlanTreeView, CSqlWindowView)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_XPL_SHOWALL, OnShowAll)
  ON_BN_CLICKED(IDC_XPL_HIDEALL, OnHideAll)
  ON_BN_CLICKED(IDC_XPL_NEXT, OnNext)
  ON_BN_CLICKED(IDC_XPL_PREV, OnPrev)
  ON_NOTIFY(TVN_SELCHANGED, IDC_XPL_TREE, OnSelchangedExplainTree)
  ON_MESSAGE(WM_PLAN_WALK, OnPlanWalk)
END_MESSAGE_MAP()

CExplainPlanTreeView::CExplainPlanTreeView()
    : CSqlWindowView(IDD_EXPLAIN_TREE), m_nStackDepth(0), m_nWalkMode(0), m_nShownLevel(0), m_nMaxLevel(0) {}
CExplainPlanTreeView::~CExplainPlanTreeView() = default;

void CExplainPlanTreeView::DoDataExchange(CDataExchange *pDX) {
  CSqlWindowView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_XPL_SHOWALL, m_btnShowAll);
  DDX_Control(pDX, IDC_XPL_PREV, m_btnPrev);
  DDX_Control(pDX, IDC_XPL_NEXT, m_btnNext);
  DDX_Control(pDX, IDC_XPL_HIDEALL, m_btnHideAll);
  DDX_Control(pDX, IDC_XPL_TREE, m_tree);
}

void CExplainPlanTreeView::OnInitialUpdate() {
  CSqlWindowView::OnInitialUpdate();
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  for (CRoundBitmapButton *b : {&m_btnShowAll, &m_btnPrev, &m_btnNext, &m_btnHideAll}) {
    LoadCigar(*b);
    b->EnableWindow(FALSE);
  }
}

void CExplainPlanTreeView::Layout(int, int) {
  if (!m_tree.m_hWnd || !m_btnShowAll.m_hWnd) return;
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(1, 1);
  int left = rect.left + childRect(*this, m_btnShowAll).right;
  SetScrollSizes(MM_TEXT, CSize(2 * left, rect.Height()));
  m_tree.MoveWindow(left, rect.top, std::max(int(rect.right) - left, left), rect.Height());
}

void CExplainPlanTreeView::OnSize(UINT nType, int cx, int cy) {
  CSqlWindowView::OnSize(nType, cx, cy);
  Layout(cx, cy);
}

void CExplainPlanTreeView::OnUpdate(CView *, LPARAM, CObject *pHint) {
  if (!m_tree.m_hWnd) return;
  m_tree.SetRedraw(FALSE);
  // Queued steps of a running walk name items that go now.
  EndWalk();
  m_tree.SetRedraw(FALSE);
  for (HTREEITEM item = m_tree.GetRootItem(); item;) {
    m_tree.SetItemData(item, 0);
    HTREEITEM next = m_tree.GetChildItem(item);
    while (!next && item) {
      next = m_tree.GetNextSiblingItem(item);
      if (!next) item = m_tree.GetParentItem(item);
    }
    item = next;
  }
  m_tree.DeleteAllItems();
  if (pHint && AfxIsLiveObject(pHint) && pHint->IsKindOf(RUNTIME_CLASS(CKZdContextDataExplain))) {
    m_nShownLevel = 0;
    m_nMaxLevel = 0;
    auto &steps = static_cast<CKZdContextDataExplain *>(pHint)->data();
    std::vector<double> levels;
    for (INT_PTR i = 0; i < steps.GetSize(); ++i) levels.push_back(steps[i]->level());
    ksqlw::PlanShape shape = ksqlw::BuildPlanShape(levels);
    std::vector<HTREEITEM> items(levels.size(), nullptr);
    for (size_t i = 0; i < levels.size(); ++i) {
      int parent = shape.parent[i];
      if (parent == -2) continue;
      CString text;
      text.Format("%s (%.0f)", LPCSTR(steps[INT_PTR(i)]->query_plan()), steps[INT_PTR(i)]->cost());
      HTREEITEM under = parent < 0 ? TVI_ROOT : items[size_t(parent)];
      items[i] = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, text, 0, 0, 0, 0, LPARAM(steps[INT_PTR(i)]), under,
                                   TVI_LAST);
    }
    m_nMaxLevel = shape.maxLevel;
  }
  m_tree.SetRedraw(TRUE);
  BOOL any = m_tree.GetCount() > 0;
  m_btnShowAll.EnableWindow(any);
  m_btnHideAll.EnableWindow(any);
  m_btnNext.EnableWindow(any);
  m_btnPrev.EnableWindow(FALSE);
  if (any) StartWalk(3);
}

void CExplainPlanTreeView::StartWalk(int mode) {
  m_nWalkMode = mode;
  m_stack.RemoveAll();
  m_nStackDepth = 0;
  ++m_nWalkSerial;
  HTREEITEM root = m_tree.GetRootItem();
  if (!root) {
    EndWalk();
    return;
  }
  m_bWalking = true;
  m_tree.SetRedraw(FALSE);
  PostMessage(WM_PLAN_WALK, WPARAM(m_nWalkSerial), LPARAM(root));
}

void CExplainPlanTreeView::EndWalk() {
  bool was = m_bWalking;
  m_bWalking = false;
  ++m_nWalkSerial;
  m_nWalkMode = 0;
  m_stack.RemoveAll();
  m_nStackDepth = 0;
  if (was && m_tree.m_hWnd) m_tree.SetRedraw(TRUE);
}

LRESULT CExplainPlanTreeView::OnPlanWalk(WPARAM wParam, LPARAM lParam) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
  // A step of an ended walk, or of an item that is gone, is dropped.
  TVITEM probe{};
  probe.mask = TVIF_HANDLE;
  probe.hItem = item;
  if (!m_bWalking || int(wParam) != m_nWalkSerial || !m_tree.m_hWnd || !m_tree.SendMessage(TVM_GETITEMA, 0, LPARAM(&probe))) return 0;
  Visit(item);
  return 0;
}

void CExplainPlanTreeView::Visit(HTREEITEM item) {
  HTREEITEM child = m_tree.GetChildItem(item);
  bool allHaveChildren = child != nullptr;
  for (HTREEITEM c = child; c; c = m_tree.GetNextSiblingItem(c))
    if (!m_tree.GetChildItem(c)) allHaveChildren = false;
  switch (ksqlw::WalkActionFor(m_nWalkMode, m_nStackDepth, m_nShownLevel, child != nullptr, allHaveChildren)) {
    case ksqlw::WalkExpand: m_tree.Expand(item, TVE_EXPAND); break;
    case ksqlw::WalkCollapse: m_tree.Expand(item, TVE_COLLAPSE); break;
    case ksqlw::WalkNone: break;
  }
  HTREEITEM next = nullptr;
  if (child) {
    m_stack.Add(item);
    ++m_nStackDepth;
    next = child;
  } else {
    next = m_tree.GetNextSiblingItem(item);
    while (!next && m_stack.GetSize() > 0) {
      HTREEITEM parent = m_stack[m_stack.GetSize() - 1];
      m_stack.RemoveAt(m_stack.GetSize() - 1);
      --m_nStackDepth;
      next = m_tree.GetNextSiblingItem(parent);
    }
  }
  if (next) PostMessage(WM_PLAN_WALK, WPARAM(m_nWalkSerial), LPARAM(next));
  else EndWalk();
}

void CExplainPlanTreeView::OnHideAll() {
  if (m_bWalking && m_nWalkMode != 0) return;
  m_nShownLevel = 0;
  m_btnPrev.EnableWindow(FALSE);
  m_btnNext.EnableWindow(TRUE);
  StartWalk(1);
}

void CExplainPlanTreeView::OnNext() {
  if (m_bWalking && m_nWalkMode != 0) return;
  ++m_nShownLevel;
  m_btnNext.EnableWindow(m_nShownLevel < m_nMaxLevel);
  m_btnPrev.EnableWindow(TRUE);
  StartWalk(2);
}

void CExplainPlanTreeView::OnPrev() {
  if (m_bWalking && m_nWalkMode != 0) return;
  --m_nShownLevel;
  m_btnPrev.EnableWindow(m_nShownLevel >= 1);
  m_btnNext.EnableWindow(TRUE);
  StartWalk(2);
}

void CExplainPlanTreeView::OnShowAll() {
  if (m_bWalking && m_nWalkMode != 0) return;
  m_nShownLevel = m_nMaxLevel;
  m_btnPrev.EnableWindow(TRUE);
  m_btnNext.EnableWindow(FALSE);
  StartWalk(0);
}

void CExplainPlanTreeView::OnSelchangedExplainTree(NMHDR *pNMHDR, LRESULT *pResult) {
  auto *nm = reinterpret_cast<NMTREEVIEW *>(pNMHDR);
  auto *record = reinterpret_cast<CObject *>(nm->itemNew.lParam);
  if (record && AfxIsLiveObject(record) && record->IsKindOf(RUNTIME_CLASS(CKZdDataExplain))) {
    if (CSqlWindowDocument *doc = GetSqlDocument()) doc->UpdateAllViews(this, 0, record);
  } else {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kTreeSource, 373, "%s",
                                 "Invalid PQWsDataExplain in CExplainPlanTreeView::OnSelchangedExplainTree!");
  }
  if (pResult) *pResult = 0;
}

////////////////////////////////////////////////////////////////////////////
// CExplainPlanListView

IMPLEMENT_DYNCREATE(CExplainPlanListView, CSqlWindowView)
BEGIN_MESSAGE_MAP(CExplainPlanListView, CSqlWindowView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CExplainPlanListView::CExplainPlanListView() : CSqlWindowView(IDD_EXPLAIN_LIST) {}
CExplainPlanListView::~CExplainPlanListView() = default;

void CExplainPlanListView::DoDataExchange(CDataExchange *pDX) {
  CSqlWindowView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_XPL_OTHERTAG, m_staticOtherTag);
  DDX_Control(pDX, IDC_XPL_BYTES, m_staticBytes);
  DDX_Control(pDX, IDC_XPL_OTHER, m_editOther);
  DDX_Text(pDX, IDC_XPL_BYTES, m_strBytes);
  DDX_Text(pDX, IDC_XPL_COST, m_strCost);
  DDX_Text(pDX, IDC_XPL_OPTIMIZER, m_strOptimizer);
  DDX_Text(pDX, IDC_XPL_OTHER, m_strOther);
  DDX_Text(pDX, IDC_XPL_OTHERTAG, m_strOtherTag);
  DDX_Text(pDX, IDC_XPL_ROWS, m_strRows);
  DDX_Text(pDX, IDC_XPL_NODE, m_strNode);
}

void CExplainPlanListView::OnUpdate(CView *, LPARAM, CObject *pHint) {
  if (!m_editOther.m_hWnd) return;
  if (pHint && AfxIsLiveObject(pHint) && pHint->IsKindOf(RUNTIME_CLASS(CKZdDataExplain))) {
    auto *step = static_cast<CKZdDataExplain *>(pHint);
    m_strBytes.Format("%.0f", step->bytes());
    m_strCost.Format("%.0f", step->cost());
    m_strRows.Format("%.0f", step->rows());
    m_strNode = step->object_node();
    m_strOptimizer = step->optimizer();
    m_strOther = step->other();
    m_strOtherTag = step->other_tag();
    m_editOther.EnableWindow(!m_strOther.IsEmpty());
    UpdateData(FALSE);
    Layout();
    return;
  }
  m_strBytes = m_strCost = m_strRows = m_strNode = m_strOptimizer = m_strOther = m_strOtherTag = "";
  m_editOther.EnableWindow(FALSE);
  UpdateData(FALSE);
}

void CExplainPlanListView::Layout() {
  if (!m_editOther.m_hWnd || !m_staticOtherTag.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int top = childRect(*this, m_staticOtherTag).bottom + 5;
  int left = childRect(*this, m_editOther).left;
  m_editOther.MoveWindow(left, top, std::max(0, client.Width() - 5), std::max(0, int(client.bottom) - top - 10));
}

void CExplainPlanListView::OnSize(UINT nType, int cx, int cy) {
  if (m_editOther.m_hWnd) {
    SetScrollSizes(MM_TEXT, CSize(cx, cy));
    Layout();
  }
  CSqlWindowView::OnSize(nType, cx, cy);
}
