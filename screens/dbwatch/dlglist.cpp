// The detail list base view, its list functions and the filter dialog base.
#include "dlglist.h"

#include "dlgkitres.h"
#include "eventlog.h"
#include "kcolors.h"
#include "kmisc.h"
#include "kzd.h"
#include "kzdsess.h"

namespace {
const char kSource[] = "DlgView";

using klist::mainWindow;

CKStandardDialogFrame *standardFrame(CView *view) {
  return dynamic_cast<CKStandardDialogFrame *>(view->GetParentFrame());
}

void userEvent(CStandardDialogView *view, LPCSTR action) {
  CKEventLog::PostUserEvent(view, action, view->GetDocumentTitleString(), kSource, __LINE__, "%s", "");
}

// Deletes the row arrays and keeps the first two entries.
void shrinkTable(CStandardDialogView *view) {
  while (view->m_table.GetSize() > 2) {
    delete view->m_table[view->m_table.GetSize() - 1];
    view->m_table.RemoveAt(view->m_table.GetSize() - 1);
  }
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// The list functions

namespace klist {

CWnd *mainWindow() {
  CWinThread *thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

CString fmt(LPCSTR format, double value) {
  CString s;
  s.Format(format, value);
  return s;
}

void SetHeadings(CStandardDialogView *view, const KListColumn *columns, int count) {
  while (view->m_table.GetSize() < 2) view->m_table.Add(new CStringArray);
  for (int i = 0; i < count; ++i) {
    view->m_headings.AddTail(columns[i].heading);
    view->m_table[1]->SetAtGrow(i, columns[i].heading);
  }
  view->m_nColumnCount = count;
}

void InsertColumns(CStandardDialogView *view, const KListColumn *columns, int count) {
  while (view->m_table.GetSize() < 2) view->m_table.Add(new CStringArray);
  for (int i = 0; i < count; ++i) {
    view->m_table[0]->SetAtGrow(i, columns[i].printRight ? "RIGHT" : "LEFT");
    view->m_list.InsertColumn(i, columns[i].heading, columns[i].screenRight ? LVCFMT_RIGHT : LVCFMT_LEFT,
                              view->m_list.GetStringWidth(columns[i].heading) + 20);
  }
}

BOOL Refetch(CFormViewKZD *view, CKZdContextData *data, LPCSTR source, short *status) {
  if (data) {
    CKZdContext *context = view->GetConnectionContext();
    if (!context) return FALSE;
    void *position = view->GetInstancePosition();
    if (!position) {
      CKEventLog::PostEventMessage(EVT_ALERT, nullptr, view, source, __LINE__, "%s",
                                   "Could not Refresh Context in OnRefreshContexztData!");
      return FALSE;
    }
    *status = data->Get(context, position);
  }
  return TRUE;
}

void Fill(CStandardDialogView *view, LPCSTR source, int count, const RowFormatter &row,
          const std::function<void(int)> &refreshFrame, const std::function<int()> &fetch,
          const std::function<void()> &afterSizing) {
  CKWaitCursor wait(mainWindow());
  int selected = -1;
  try {
    view->m_list.SetRedraw(FALSE);
    selected = view->m_list.GetNextItem(-1, LVNI_SELECTED);
    view->m_list.DeleteAllItems();
    view->m_nRowCount = 0;
    view->m_nHeightRows = 0;
    shrinkTable(view);
    view->m_nTableRows = 3;
    if (fetch) count = fetch();
    if (count > 0) {
      for (int r = 0; r < count; ++r) {
        CStringArray cells;
        cells.SetSize(view->m_nColumnCount);
        row(r, cells);  // a throw leaves this row out of list and table
        auto *kept = new CStringArray;
        kept->SetSize(view->m_nColumnCount);
        view->m_table.Add(kept);
        view->m_list.InsertItem(r, cells[0]);
        for (int c = 0; c < view->m_nColumnCount; ++c) {
          if (c) view->m_list.SetItemText(r, c, cells[c]);
          CString t = cells[c];
          t.TrimLeft();
          t.TrimRight();
          (*kept)[c] = t;
        }
        view->m_nRowCount = r + 1;
        view->m_nHeightRows = std::min(r + 1, 1000);
        view->m_nTableRows = r + 4;
      }
    }
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, view, source, __LINE__, "%s", "");
  }
  auto *widest = new CStringArray;
  widest->SetSize(view->m_nColumnCount);
  view->m_table.Add(widest);
  view->m_nTableRows = int(view->m_table.GetSize());
  view->CalcControlSize();
  if (afterSizing) afterSizing();
  if (::IsWindow(view->m_list.m_hWnd)) {
    view->m_nSortColumn = view->m_list.GetColumSortIndex();
    if (view->m_nSortColumn >= 0) {
      NMHDR hdr{view->m_hWnd, UINT_PTR(view->m_list.GetDlgCtrlID()), UINT(LVN_COLUMNCLICK)};
      view->m_list.SortColumnIndex(&hdr);
    }
  }
  refreshFrame(selected);
}

void ShowModes(CStandardDialogView *view, int sigma, int autoRefresh) {
  if (!view->m_bToggle) return;
  if (CKStandardDialogFrame *frame = standardFrame(view)) {
    frame->SetSigmaModeOnToolBar(sigma);
    frame->SetAutoRefreshOnToolBar(autoRefresh);
  }
}

void ApplyDeltaMode(int delta, CConnectionDocument *listDoc, CKZdContextData *data) {
  if (listDoc) listDoc->SetDeltaMode(delta);
  if (data) data->setDelta(delta);
}

void SetSigmaMode(CStandardDialogView *view, int *sigmaMode, int sigma, CConnectionDocument *listDoc,
                  CKZdContextData *data) {
  *sigmaMode = sigma;
  if (CKStandardDialogFrame *frame = standardFrame(view)) frame->SetSigmaModeOnToolBar(sigma);
  ApplyDeltaMode(!sigma, listDoc, data);
}

void ToggleAutoRefresh(CStandardDialogView *view, int *autoMode, int *listAutoRefresh) {
  *autoMode = !*autoMode;
  CKStandardDialogFrame *frame = standardFrame(view);
  if (listAutoRefresh && frame) {
    frame->SetAutoRefreshOnToolBar(*autoMode);
    *listAutoRefresh = *autoMode;
  }
}

void OnOptionDeltaMode(CStandardDialogView *view, int *sigmaMode, CConnectionDocument *listDoc,
                       CKZdContextData *data) {
  userEvent(view, "OnOptionDeltaMode()");
  SetSigmaMode(view, sigmaMode, !*sigmaMode, listDoc, data);
  view->OnUpdate(nullptr, 0, nullptr);
}

void OnSigmaDelta(CStandardDialogView *view, int sigma, int *sigmaMode, CConnectionDocument *listDoc,
                  CKZdContextData *data) {
  userEvent(view, sigma ? "OnSigmaMode()" : "OnDeltaMode()");
  SetSigmaMode(view, sigmaMode, sigma, listDoc, data);
  view->OnUpdate(nullptr, 0, nullptr);
}

void OnAutoRefresh(CStandardDialogView *view, LPCSTR action, int *autoMode, int *listAutoRefresh) {
  userEvent(view, action);
  ToggleAutoRefresh(view, autoMode, listAutoRefresh);
}

void UpdateDeltaModeUI(CStandardDialogView *view, int sigmaMode, CCmdUI *pCmdUI) {
  pCmdUI->Enable(view->m_bToggle);
  pCmdUI->SetCheck(view->m_bToggle && !sigmaMode);
}

void UpdateAutoRefreshUI(int autoMode, CCmdUI *pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetCheck(autoMode ? 1 : 0);
}

const KListColumn kLockColumns[9] = {
    {"SID", TRUE, TRUE},           {"Username", FALSE, FALSE},   {"Lock Type", FALSE, FALSE},
    {"Schema.Name", FALSE, FALSE}, {"Held Mode", FALSE, FALSE},  {"Request Mode", FALSE, FALSE},
    {"Object Type", FALSE, FALSE}, {"Resource ID1", TRUE, TRUE}, {"Resource ID2", TRUE, TRUE}};

const KListColumn kSegmentColumns[5] = {{"Schema", FALSE, FALSE},
                                        {"Name", FALSE, FALSE},
                                        {"Tablespace Name", FALSE, FALSE},
                                        {"Type", FALSE, FALSE},
                                        {"Size KB", TRUE, TRUE}};
const KListColumn kSynonymColumns[5] = {{"Synonym Name", FALSE, FALSE},
                                        {"Schema", FALSE, FALSE},
                                        {"Table Name", FALSE, FALSE},
                                        {"Table Schema", FALSE, FALSE},
                                        {"DbLink", FALSE, FALSE}};

void FormatLockRow(const CKZdDataLocks &l, CStringArray &c) {
  c[0].Format("%d", l.SessionID());
  c[1] = l.userName();
  c[2] = l.type();
  c[3].Format("%s.%s", LPCSTR(l.objectSchema()), LPCSTR(l.objectName()));
  c[4] = l.heldMode();
  c[5] = l.requestMode();
  c[6].Format("%s", LPCSTR(l.objectType()));
  c[7] = l.resource1();
  c[8] = l.resource2();
}

void GotoSessionDetail(CStandardDialogView *view, int column, LPCSTR source, BOOL anyId) {
  int item = view->m_list.GetNextItem(-1, LVNI_SELECTED);
  if (anyId)
    CKEventLog::PostUserEvent(view, "OnClickListCtrl()", view->GetDocumentTitleString(), source, __LINE__, "%s",
                              "");
  else
    CKEventLog::PostUserEvent(view, "OnClickListCtrl()", view->GetDocumentTitleString(), source, __LINE__,
                              ", index %d", item);
  if (item < 0) return;
  char text[256] = "";
  view->m_list.GetItemText(item, column, text, 255);
  int sid = atoi(text);
  if (!anyId && sid <= 0) return;
  if (!ActivateSessionDetail(view->GetDocument(), sid)) return;
  view->DestroyParentFrame();
}

BOOL ActivateSessionDetail(CDocument *document, int sid) {
  auto *doc = dynamic_cast<COracleInstanceDocument *>(document);
  if (!doc) return FALSE;
  CSessionDetailActivator activator(UINT(sid), doc->GetConnectString(), doc->GetUserID(), "", "");
  if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(&activator, TRUE);
  return TRUE;
}

}  // namespace klist

////////////////////////////////////////////////////////////////////////////
// CInstOvwDlgView

IMPLEMENT_DYNAMIC(CInstOvwDlgView, CStandardDialogView)

BEGIN_MESSAGE_MAP(CInstOvwDlgView, CStandardDialogView)
  ON_COMMAND(ID_STDDLG_DELTA_MODE, OnOptionDeltaMode)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_DELTA_MODE, OnUpdateOptionDeltaMode)
  ON_COMMAND(ID_STDDLG_SIGMA, OnSigmaMode)
  ON_COMMAND(ID_STDDLG_DELTA, OnDeltaMode)
  ON_COMMAND(IDC_STDBAR_AUTOREFRESH, OnBtnAutoRefresh)
  ON_COMMAND(ID_STDDLG_AUTO_REFRESH, OnOptionAutoRefresh)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_AUTO_REFRESH, OnUpdateOptionAutoRefresh)
END_MESSAGE_MAP()

CInstOvwDlgView::CInstOvwDlgView() : m_nFetchStatus(-15), m_bSigmaMode(1), m_bAutoRefreshMode(0) {}
CInstOvwDlgView::~CInstOvwDlgView() = default;

CKInstOvwDlgDocument *CInstOvwDlgView::GetListDocument() const {
  return dynamic_cast<CKInstOvwDlgDocument *>(CView::GetDocument());
}

void CInstOvwDlgView::OnInitialUpdate() {
  if (CKInstOvwDlgDocument *doc = GetListDocument()) {
    CInstanceOverviewDocument *overview = doc->GetInstanceOverviewDocument();
    m_bSigmaMode = !(overview ? overview->GetDeltaMode() : 0);
    m_bAutoRefreshMode = doc->m_bListAutoRefresh;
    ApplyDeltaMode(!m_bSigmaMode);
  }
  CStandardDialogView::OnInitialUpdate();
}

void CInstOvwDlgView::OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags) {
  if (klist::Refetch(this, GetListContextData(), kSource, &m_nFetchStatus)) OnUpdate(nullptr, 0, nullptr);
}

void CInstOvwDlgView::RefreshPFrame(int nItem) {
  klist::ShowModes(this, m_bSigmaMode, m_bAutoRefreshMode);
  CStandardDialogView::RefreshPFrame(nItem);
}

void CInstOvwDlgView::SetSigmaMode(int sigma) {
  klist::SetSigmaMode(this, &m_bSigmaMode, sigma, GetListDocument(), GetListContextData());
}

void CInstOvwDlgView::ApplyDeltaMode(int delta) { klist::ApplyDeltaMode(delta, GetListDocument(), GetListContextData()); }

void CInstOvwDlgView::FillList(int count, const klist::RowFormatter &row) {
  klist::Fill(this, GetSourceName(), m_nFetchStatus == 0 ? count : -1, row,
              [this](int item) { RefreshPFrame(item); });
}

void CInstOvwDlgView::OnOptionDeltaMode() {
  klist::OnOptionDeltaMode(this, &m_bSigmaMode, GetListDocument(), GetListContextData());
}
void CInstOvwDlgView::OnUpdateOptionDeltaMode(CCmdUI *pCmdUI) { klist::UpdateDeltaModeUI(this, m_bSigmaMode, pCmdUI); }
void CInstOvwDlgView::OnSigmaMode() {
  klist::OnSigmaDelta(this, 1, &m_bSigmaMode, GetListDocument(), GetListContextData());
}
void CInstOvwDlgView::OnDeltaMode() {
  klist::OnSigmaDelta(this, 0, &m_bSigmaMode, GetListDocument(), GetListContextData());
}
void CInstOvwDlgView::OnBtnAutoRefresh() {
  CKInstOvwDlgDocument *doc = GetListDocument();
  klist::OnAutoRefresh(this, "OnBtnAutoRefresh()", &m_bAutoRefreshMode, doc ? &doc->m_bListAutoRefresh : nullptr);
}
void CInstOvwDlgView::OnOptionAutoRefresh() {
  CKInstOvwDlgDocument *doc = GetListDocument();
  klist::OnAutoRefresh(this, "OnOptionAutoRefresh()", &m_bAutoRefreshMode, doc ? &doc->m_bListAutoRefresh : nullptr);
}
void CInstOvwDlgView::OnUpdateOptionAutoRefresh(CCmdUI *pCmdUI) { klist::UpdateAutoRefreshUI(m_bAutoRefreshMode, pCmdUI); }

////////////////////////////////////////////////////////////////////////////
// CFilterDialog

IMPLEMENT_DYNAMIC(CFilterDialog, COracleInstanceDialog)

BEGIN_MESSAGE_MAP(CFilterDialog, COracleInstanceDialog)
  ON_BN_CLICKED(1994, OnSaveFilters)
  ON_BN_CLICKED(1995, OnApply)
  ON_BN_CLICKED(1996, OnCancelButton)
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFilterDialog::CFilterDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument)
    : COracleInstanceDialog(nIDTemplate, pParent, pDocument), m_bSaveFilters(0) {}
CFilterDialog::~CFilterDialog() = default;

void CFilterDialog::DoDataExchange(CDataExchange *pDX) {
  COracleInstanceDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1995, m_btnApply);
  DDX_Control(pDX, 1994, m_btnSaveFilters);
  DDX_Check(pDX, 1994, m_bSaveFilters);
}

BOOL CFilterDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  CKWaitCursor wait(mainWindow());
  UpdateData(FALSE);
  return TRUE;
}

void CFilterDialog::OnOK() {
  UpdateData(TRUE);
  CKPaletteDialog::OnOK();
}
void CFilterDialog::OnCancel() { CKPaletteDialog::OnCancel(); }
void CFilterDialog::OnSaveFilters() { UpdateData(TRUE); }
void CFilterDialog::OnApply() { OnOK(); }
void CFilterDialog::OnCancelButton() { OnCancel(); }

void CFilterDialog::OnSize(UINT nType, int cx, int cy) {
  COracleInstanceDialog::OnSize(nType, cx, cy);
  Invalidate();
  UpdateWindow();
}

BOOL CFilterDialog::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  return CKPaletteDialog::OnSetCursor(pWnd, nHitTest, message);
}

HBRUSH CFilterDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  return CKPaletteDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
