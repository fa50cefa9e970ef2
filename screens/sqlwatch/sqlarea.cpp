// The SQL area: its document with the thresholds and the "Query Filtering"
// dialog, its splitter and list pane, and the cursor users list.
#include <algorithm>
#include <memory>
#include <optional>

#include "dlgframe.h"
#include "dlgkitres.h"
#include "eventlog.h"
#include "keyring.h"
#include "kframes.h"
#include "kstdapp.h"
#include "kzdsqla.h"
#include "sqlwpriv.h"
#include "zddbstmt.h"

namespace {

const char kDocSource[] = "DOC_SQLA";
const char kViewSource[] = "VW_SQLA";
const char kListSource[] = "DViewSA";
const char kUsersSource[] = "DVCurUs";
const size_t kTextBuffer = 32770;

CString fmt(LPCSTR format, double value) {
  CString s;
  s.Format(format, value);
  return s;
}

CString trimmed(CString s) {
  s.TrimLeft();
  s.TrimRight();
  return s;
}

// The filter texts' edits, in the holder's order.
const int kFilterEdits[10] = {IDC_QBE_BUFFERGETS, IDC_QBE_BUFFERGETS_EXEC, IDC_QBE_DISKREADS,
                              IDC_QBE_DISKREADS_EXEC, IDC_QBE_EXECUTIONS, IDC_QBE_MEMORY,
                              IDC_QBE_PARSES, IDC_QBE_ROWS, IDC_QBE_SORTS, IDC_QBE_USERS};

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CSqlAreaDocument

IMPLEMENT_DYNCREATE(CSqlAreaDocument, CSqlWindowDocument)
BEGIN_MESSAGE_MAP(CSqlAreaDocument, CSqlWindowDocument)
  ON_COMMAND(IDC_SQLA_FILTERS, OnQbe)
END_MESSAGE_MAP()

CString CSqlAreaDocument::m_strType = "SQL Area";

CSqlAreaDocument::CSqlAreaDocument()
    : m_nDiskReads(0),
      m_dDiskReadsExec(0),
      m_nBufferGets(0),
      m_dBufferGetsExec(0),
      m_nSorts(0),
      m_nExecutions(0),
      m_nParses(0),
      m_dMemoryKB(0),
      m_nUsersOpening(0),
      m_nRowsProcessed(0),
      m_pDataSQA(nullptr),
      m_dSQLAHash(0) {
  SetAutoUpdate(TRUE);
}

CSqlAreaDocument::~CSqlAreaDocument() {
  if (m_pDataSQA) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kDocSource, 119, "%s",
                                 "Deleting Sql Area Document with live context!");
    delete m_pDataSQA;
    m_pDataSQA = nullptr;
  }
}

BOOL CSqlAreaDocument::DoFirstQuery() {
  {
    CKReadOnlyKeyRing ring;
    m_nDiskReads = ring.GetDiskReads(0);
    m_dDiskReadsExec = ring.GetDiskReadsExec(0);
    m_nBufferGets = ring.GetBufferGets(0);
    m_dBufferGetsExec = ring.GetBufferGetsExec(0);
    m_nSorts = ring.GetSorts(0);
    m_nExecutions = ring.GetExecutions(0);
    m_nParses = ring.GetParses(0);
    m_dMemoryKB = ring.GetMemoryKB(0);
    m_nUsersOpening = ring.GetUsersOpening(0);
    m_nRowsProcessed = ring.GetRowsProcessed(0);
  }
  bool none = !m_nDiskReads && m_dDiskReadsExec == 0 && !m_nBufferGets && m_dBufferGetsExec == 0 && !m_nSorts &&
              !m_nExecutions && !m_nParses && m_dMemoryKB == 0 && !m_nUsersOpening && !m_nRowsProcessed;
  if (none && !DoQueryFilter()) return FALSE;
  return OnInitDocument();
}

BOOL CSqlAreaDocument::DoQueryFilter() {
  CQueryFilterTexts texts;
  CString *t = texts.m_strTexts;
  t[0].Format("%d", m_nBufferGets);
  t[1].Format("%.0f", m_dBufferGetsExec);
  t[2].Format("%d", m_nDiskReads);
  t[3].Format("%.0f", m_dDiskReadsExec);
  t[4].Format("%d", m_nExecutions);
  t[5].Format("%.0f", m_dMemoryKB);
  t[6].Format("%d", m_nParses);
  t[7].Format("%d", m_nRowsProcessed);
  t[8].Format("%d", m_nSorts);
  t[9].Format("%d", m_nUsersOpening);
  CDialogQBE dialog(&texts, K_AfxGetMainWnd(), this);
  if (dialog.DoModal() != IDOK) return FALSE;
  m_nBufferGets = atoi(t[0]);
  m_dBufferGetsExec = atof(t[1]);
  m_nDiskReads = atoi(t[2]);
  m_dDiskReadsExec = atof(t[3]);
  m_nExecutions = atoi(t[4]);
  m_dMemoryKB = atof(t[5]);
  m_nParses = atoi(t[6]);
  m_nRowsProcessed = atoi(t[7]);
  m_nSorts = atoi(t[8]);
  m_nUsersOpening = atoi(t[9]);
  return TRUE;
}

void CSqlAreaDocument::OnQbe() {
  if (DoQueryFilter()) RefreshContext(updateUser);
}

int CSqlAreaDocument::RefreshContext(tagEnumUpdateFlags) {
  ksqlw::MainWaitCursor wait;
  delete m_pDataSQA;
  m_pDataSQA = nullptr;
  CKZdContext *context = GetConnectionContext();
  void *position = GetInstancePosition();
  if (!context || !position) return FALSE;
  try {
    m_pDataSQA = new CKZdContextDataSqlArea(nullptr, m_nDiskReads, m_dDiskReadsExec, m_nBufferGets,
                                            m_dBufferGetsExec, m_nSorts, m_nExecutions, m_nParses, m_dMemoryKB,
                                            m_nUsersOpening, m_nRowsProcessed);
    m_pDataSQA->Get(context, position);
    UpdateAllViews(nullptr, 0, m_pDataSQA);
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kDocSource, 263, "%s",
                                 "Could not refresh SQL Area Data Context.");
  }
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) main->OnRefreshCurrentDocument(this);
  return m_pDataSQA != nullptr;
}

BOOL CSqlAreaDocument::SetSqlStatement(double hashValue, const char *sqlAddress) {
  std::unique_ptr<char, decltype(&free)> buffer(static_cast<char *>(calloc(1, kTextBuffer)), &free);
  if (!buffer) return FALSE;
  CZdDbDataSqlText text(GetZdDb(), sqlAddress, hashValue);
  short rc = text.run();
  if (rc != 0) return FALSE;
  text.next(buffer.get());
  buffer.get()[kTextBuffer - 1] = 0;
  CSqlWindowDocument::SetSqlStatement(buffer.get() + 2);
  SetSqlHashAddr(hashValue, sqlAddress);
  return TRUE;
}

void CSqlAreaDocument::RestoreExplainPane() {
  if (CSqlWindowSplitterWnd *pane = GetRegisteredSqlWindowSplitter()) pane->ShowExplainPlanPane();
}

int CSqlAreaDocument::InitContext() { return CSqlWindowDocument::InitContext(); }

void CSqlAreaDocument::ResetContext() {
  delete m_pDataSQA;
  m_pDataSQA = nullptr;
  CSqlWindowDocument::ResetContext();
}

void CSqlAreaDocument::DeleteContents() { CConnectionDocument::DeleteContents(); }
void CSqlAreaDocument::Serialize(CArchive &ar) { CSqlWindowDocument::Serialize(ar); }

CString CSqlAreaDocument::GetTitleString() const {
  CInstanceOverviewDocument *owner = GetInstanceOverviewDocument();
  return owner ? owner->GetTitleString() : CString();
}

CString CSqlAreaDocument::GetTypeString() const { return m_strType; }

void CSqlAreaDocument::SetDeltaMode(int mode, int children, int views) {
  CInstanceOverviewDocumentPage::SetDeltaMode(mode, children, views);
}

////////////////////////////////////////////////////////////////////////////
// CDialogQBE

IMPLEMENT_DYNAMIC(CDialogQBE, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CDialogQBE, CKPaletteDialog)
  ON_BN_CLICKED(IDC_QBE_SAVE, OnSave)
END_MESSAGE_MAP()

CDialogQBE::CDialogQBE(CQueryFilterTexts *pTexts, CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_QUERY_FILTER, pParent, pDocument), m_pTexts(pTexts) {}
CDialogQBE::~CDialogQBE() = default;

void CDialogQBE::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  for (int i = 0; i < 10; ++i) DDX_Text(pDX, kFilterEdits[i], m_strTexts[i]);
}

BOOL CDialogQBE::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  if (m_pTexts)
    for (int i = 0; i < 10; ++i) m_strTexts[i] = m_pTexts->m_strTexts[i];
  UpdateData(FALSE);
  return TRUE;
}

void CDialogQBE::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pTexts)
    for (int i = 0; i < 10; ++i) m_pTexts->m_strTexts[i] = m_strTexts[i];
  CKPaletteDialog::OnOK();
}

void CDialogQBE::OnSave() {
  if (!UpdateData(TRUE)) return;
  CKWritableKeyRing ring;
  ring.WriteBufferGets(atoi(m_strTexts[0]));
  ring.WriteBufferGetsExec(atof(m_strTexts[1]));
  ring.WriteDiskReads(atoi(m_strTexts[2]));
  ring.WriteDiskReadsExec(atof(m_strTexts[3]));
  ring.WriteExecutions(atoi(m_strTexts[4]));
  ring.WriteMemoryKB(atof(m_strTexts[5]));
  ring.WriteParses(atoi(m_strTexts[6]));
  ring.WriteRowsProcessed(atoi(m_strTexts[7]));
  ring.WriteSorts(atoi(m_strTexts[8]));
  ring.WriteUsersOpening(atoi(m_strTexts[9]));
}

////////////////////////////////////////////////////////////////////////////
// CSqlAreaSplitterWnd

IMPLEMENT_DYNCREATE(CSqlAreaSplitterWnd, CFormViewSplitterWnd)

CSqlAreaSplitterWnd::CSqlAreaSplitterWnd() = default;
CSqlAreaSplitterWnd::~CSqlAreaSplitterWnd() = default;

BOOL CSqlAreaSplitterWnd::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID, CCreateContext *pContext) {
  return ksqlw::CreatePanes(*this, pParentWnd, dwStyle, nID, 2, 1,
                            {RUNTIME_CLASS(CSqlAreaView), RUNTIME_CLASS(CSqlWindowSplitterWnd)}, CSize(0, 0), pContext);
}

BOOL CSqlAreaSplitterWnd::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT &, CWnd *pParentWnd, UINT nID,
                                 CCreateContext *pContext) {
  return ksqlw::CreateAutoDeleted(*this, pParentWnd, dwStyle, nID, pContext);
}

////////////////////////////////////////////////////////////////////////////
// CSqlAreaView

IMPLEMENT_DYNCREATE(CSqlAreaView, CSqlWindowView)
BEGIN_MESSAGE_MAP(CSqlAreaView, CSqlWindowView)
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_NOTIFY(NM_CLICK, IDC_SQLA_LIST, OnClickList)
  ON_NOTIFY(NM_DBLCLK, IDC_SQLA_LIST, OnDblclkList)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_SQLA_LIST, OnColumnClickList)
  ON_BN_CLICKED(IDC_SQLA_SQLWINDOW, OnSqlWindow)
  ON_BN_CLICKED(IDC_SQLA_CURSORUSERS, OnCursorUsers)
END_MESSAGE_MAP()

const char *const CSqlAreaView::m_ColumnNames[14] = {
    "Disk Reads",    "Disk Reads/Exec", "Buffer Gets",   "Buffer Gets/Exec",
    "Sorts",         "Executions",      "Parse Calls",   "Memory KBytes",
    "Users Opening", "Rows Proc",       "-------------------SQL Statement--------------------",
    "Parse User",    "SQL Addr",        "SQL Hash"};

CSqlAreaView::CSqlAreaView() : CSqlWindowView(IDD_SQL_AREA), m_nSelected(-1) {}
CSqlAreaView::~CSqlAreaView() = default;

CSqlAreaDocument *CSqlAreaView::GetAreaDocument() const {
  CSqlWindowDocument *doc = GetSqlDocument();
  return doc && doc->IsKindOf(RUNTIME_CLASS(CSqlAreaDocument)) ? static_cast<CSqlAreaDocument *>(doc) : nullptr;
}

void CSqlAreaView::DoDataExchange(CDataExchange *pDX) {
  CSqlWindowView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SQLA_FILTERS, m_btnFilters);
  DDX_Control(pDX, IDC_SQLA_CURSORUSERS, m_btnCursorUsers);
  DDX_Control(pDX, IDC_SQLA_SQLWINDOW, m_btnSqlWindow);
  DDX_Control(pDX, IDC_SQLA_LIST, m_list);
  DDX_Control(pDX, IDC_SQLA_TITLE, m_title);
}

void CSqlAreaView::EnableRowButtons() {
  if (m_btnSqlWindow.m_hWnd) m_btnSqlWindow.EnableWindow(m_nSelected >= 0);
  if (m_btnCursorUsers.m_hWnd) m_btnCursorUsers.EnableWindow(m_nSelected >= 0);
}

void CSqlAreaView::OnInitialUpdate() {
  CSqlWindowView::OnInitialUpdate();
  EnableRowButtons();
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  for (int c = 0; c < 14; ++c)
    m_list.InsertColumn(c, m_ColumnNames[c], LVCFMT_LEFT, m_list.GetStringWidth(m_ColumnNames[c]) + 15);
  for (CRoundBitmapButton *b : {&m_btnFilters, &m_btnCursorUsers, &m_btnSqlWindow}) LoadCigar(*b);
}

void CSqlAreaView::Layout(int cx, int) {
  if (!m_list.m_hWnd || !m_btnFilters.m_hWnd) return;
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(1, 1);
  CRect button;
  m_btnFilters.GetWindowRect(&button);
  ScreenToClient(&button);
  int top = rect.top + button.bottom;
  SetScrollSizes(MM_TEXT, CSize(cx, 3 * top));
  m_list.MoveWindow(rect.left, top, rect.Width(), std::max(int(rect.bottom) - top, 3 * top - top));
}

void CSqlAreaView::OnSize(UINT nType, int cx, int cy) {
  CSqlWindowView::OnSize(nType, cx, cy);
  if (m_list.m_hWnd) Layout(cx, cy);
}

void CSqlAreaView::OnUpdate(CView *, LPARAM lHint, CObject *pHint) {
  if (!(lHint == 0 || (lHint & 1)) || !m_list.m_hWnd) return;
  if (!pHint) {
    m_list.DeleteAllItems();
    return;
  }
  if (!AfxIsLiveObject(pHint) || !pHint->IsKindOf(RUNTIME_CLASS(CKZdContextDataSqlArea))) return;
  CSqlAreaDocument *doc = GetAreaDocument();
  if (!doc) return;
  auto &records = static_cast<CKZdContextDataSqlArea *>(pHint)->data();
  // 1.
  m_nSelected = m_list.GetNextItem(-1, LVNI_SELECTED);
  m_btnCursorUsers.EnableWindow(m_nSelected >= 0);
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  // 2. Headings with the thresholds.
  const double thresholds[10] = {double(doc->m_nDiskReads), doc->m_dDiskReadsExec, double(doc->m_nBufferGets),
                                 doc->m_dBufferGetsExec,    double(doc->m_nSorts),  double(doc->m_nExecutions),
                                 double(doc->m_nParses),    doc->m_dMemoryKB,       double(doc->m_nUsersOpening),
                                 double(doc->m_nRowsProcessed)};
  for (int c = 0; c < 10; ++c) {
    CString heading = m_ColumnNames[c];
    if (thresholds[c] != 0) {
      if (c == 1 || c == 3 || c == 7) heading.Format("%s >= %0.2f", m_ColumnNames[c], thresholds[c]);
      else heading.Format("%s >= %d", m_ColumnNames[c], int(thresholds[c]));
    }
    LVCOLUMN col{};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<LPSTR>(LPCSTR(heading));
    m_list.SetColumn(c, &col);
    if (thresholds[c] != 0) {
      int wide = m_list.GetStringWidth(heading) + 14;
      if (wide > m_list.GetColumnWidth(c)) m_list.SetColumnWidth(c, wide);
    }
  }
  // 3.
  m_ColumnWidths.SetSize(14);
  for (int c = 0; c < 14; ++c) m_ColumnWidths[c] = m_list.GetColumnWidth(c);
  // 4. The server found no statement: an empty list, and no row to load.
  if (records.GetSize() > 0 && CString(records[0]->sqla_addr()).IsEmpty()) {
    m_nSelected = -1;
    EnableRowButtons();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    return;
  }
  // 5.
  for (INT_PTR r = 0; r < records.GetSize(); ++r) {
    const CKZdDataSqlArea &s = *records[r];
    CString cells[14] = {fmt("%1.0f", s.sqla_diskrds()),   fmt("%1.0f", s.sqla_diskrds_exec()),
                         fmt("%1.0f", s.sqla_bufgets()),   fmt("%1.0f", s.sqla_bufgets_exec()),
                         fmt("%1.0f", s.sqla_sorts()),     fmt("%1.0f", s.sqla_execs()),
                         fmt("%1.0f", s.sqla_parses()),    fmt("%1.0f", s.sqla_totmem_KB()),
                         fmt("%1.0f", s.sqla_usrsopen()),  fmt("%1.0f", s.sqla_rows_proc()),
                         CString(s.sqla_sqlcmd_30()),      CString(s.sqla_parse_user()),
                         CString(s.sqla_addr()),           fmt("%1.0f", s.sqla_hash())};
    int item = m_list.InsertItem(int(r), cells[0]);
    for (int c = 0; c < 14; ++c) {
      if (c) m_list.SetItemText(item, c, cells[c]);
      m_ColumnWidths[c] = std::max(m_ColumnWidths[c], m_list.GetStringWidth(cells[c]) + 20);
    }
  }
  // 6.
  for (int c = 0; c < 14; ++c) m_list.SetColumnWidth(c, m_ColumnWidths[c]);
  if (m_list.GetColumSortIndex() >= 0) {
    NMHDR hdr{m_hWnd, UINT_PTR(m_list.GetDlgCtrlID()), UINT(LVN_COLUMNCLICK)};
    m_list.SortColumnIndex(&hdr);
  }
  if (m_nSelected >= m_list.GetItemCount()) m_nSelected = -1;
  if (m_nSelected >= 0) {
    m_list.EnsureVisible(m_nSelected, FALSE);
    m_list.SetItemState(m_nSelected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  EnableRowButtons();
  m_list.Invalidate();
  m_list.SetFocus();
  m_list.SetRedraw(TRUE);
  m_list.UpdateWindow();
  UpdateData(FALSE);
}

void CSqlAreaView::LoadRow(int row) {
  CSqlAreaDocument *doc = GetAreaDocument();
  if (!doc || row < 0 || row >= m_list.GetItemCount()) return;
  CString address = m_list.GetItemText(row, 12);
  double hash = atof(m_list.GetItemText(row, 13));
  CString user = m_list.GetItemText(row, 11);
  doc->SetSqlStatement(hash, address);
  doc->SetExplainAsUser(user);
  doc->UpdateAllViews(this, 14, nullptr);
}

void CSqlAreaView::OnClickList(NMHDR *, LRESULT *pResult) {
  int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  CKEventLog::PostUserEvent(this, "OnClickListSqlArea", GetDocumentTitleString(), kViewSource, 433, ", index %d",
                            selected);
  m_nSelected = selected;
  EnableRowButtons();
  if (pResult) *pResult = 0;
}

void CSqlAreaView::OnDblclkList(NMHDR *, LRESULT *pResult) {
  if (m_nSelected >= 0) {
    if (CSqlAreaDocument *doc = GetAreaDocument()) doc->RestoreExplainPane();
    LoadRow(m_nSelected);
  }
  CKEventLog::PostUserEvent(this, "OnDblclkListSqlArea", GetDocumentTitleString(), kViewSource, 447, "%s", "");
  m_nSelected = m_list.GetNextItem(-1, LVNI_SELECTED);
  EnableRowButtons();
  if (pResult) *pResult = 0;
}

void CSqlAreaView::OnColumnClickList(NMHDR *, LRESULT *pResult) {
  if (pResult) *pResult = 0;
}

void CSqlAreaView::OnSqlWindow() { LoadRow(m_nSelected); }

void CSqlAreaView::OnCursorUsers() {
  CKEventLog::PostUserEvent(this, "OnButtonCursorUsers()", GetDocumentTitleString(), kViewSource, 467, "%s", "");
  CSqlAreaDocument *doc = GetAreaDocument();
  if (!doc || !doc->GetNode() || !doc->GetInstancePosition()) return;
  if (m_nSelected < 0 || m_nSelected >= m_list.GetItemCount()) return;
  doc->SetSQLAAddr(m_list.GetItemText(m_nSelected, 12));
  doc->SetSQLAHash(atof(m_list.GetItemText(m_nSelected, 13)));
  if (CKStdApp *app = K_AfxGetApp())
    app->CreateVirtualDialog(doc, RUNTIME_CLASS(CViewCursorUsers), RUNTIME_CLASS(CKDVSQLAreaDoc), 0, nullptr, TRUE);
}

BOOL CSqlAreaView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (pWnd && m_list.m_hWnd && pWnd->m_hWnd == m_list.m_hWnd) {
    if (HCURSOR cursor = CRoundBitmapButton::GetAlternateHCursor()) {
      ::SetCursor(cursor);
      return TRUE;
    }
  }
  return CSqlWindowView::OnSetCursor(pWnd, nHitTest, message);
}

////////////////////////////////////////////////////////////////////////////
// CKDVSQLAreaDoc

IMPLEMENT_DYNCREATE(CKDVSQLAreaDoc, CInstanceOverviewDocumentPage)
BEGIN_MESSAGE_MAP(CKDVSQLAreaDoc, CInstanceOverviewDocumentPage)
END_MESSAGE_MAP()

CKDVSQLAreaDoc::CKDVSQLAreaDoc() : m_strTypeString("K Detailed Data Dialog"), m_nDeltaMode(0), m_bListAutoRefresh(0) {}
CKDVSQLAreaDoc::~CKDVSQLAreaDoc() = default;

CSqlAreaDocument *CKDVSQLAreaDoc::GetSqlAreaDocument() const {
  CDocumentFolder *folder = CDocumentPage::GetDocumentFolder();
  return folder && AfxIsLiveObject(folder) && folder->IsKindOf(RUNTIME_CLASS(CSqlAreaDocument))
             ? static_cast<CSqlAreaDocument *>(folder)
             : nullptr;
}

BOOL CKDVSQLAreaDoc::OnNewDocument() { return OnNewListDocument(); }
void CKDVSQLAreaDoc::SetTitle(LPCSTR) { CInstanceOverviewDocumentPage::SetTitle(GetTypeAndTitle()); }

CString CKDVSQLAreaDoc::GetTitleString() const {
  CSqlAreaDocument *area = GetSqlAreaDocument();
  return area ? area->GetTitleString() + "/" : CString();
}

CString CKDVSQLAreaDoc::GetTypeString() const { return m_strTypeString; }
void CKDVSQLAreaDoc::SetTypeString(LPCSTR type) { m_strTypeString = type ? type : ""; }
int CKDVSQLAreaDoc::GetDeltaMode() { return m_nDeltaMode; }
void CKDVSQLAreaDoc::SetDeltaMode(int mode) { m_nDeltaMode = mode; }
BOOL CKDVSQLAreaDoc::CanRefreshNow(tagEnumUpdateFlags flags) { return CanRefreshListNow(flags, m_bListAutoRefresh); }
int CKDVSQLAreaDoc::InitContext() { return TRUE; }
int CKDVSQLAreaDoc::RefreshContext(tagEnumUpdateFlags flags) {
  RefreshAllContextDatasInViews(flags);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CSQLAreaDlgView

IMPLEMENT_DYNAMIC(CSQLAreaDlgView, CStandardDialogView)
BEGIN_MESSAGE_MAP(CSQLAreaDlgView, CStandardDialogView)
  ON_COMMAND(ID_STDDLG_DELTA_MODE, OnOptionDeltaMode)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_DELTA_MODE, OnUpdateOptionDeltaMode)
  ON_COMMAND(ID_STDDLG_SIGMA, OnSigmaMode)
  ON_COMMAND(ID_STDDLG_DELTA, OnDeltaMode)
  ON_COMMAND(IDC_STDBAR_AUTOREFRESH, OnAutoRefresh)
  ON_COMMAND(ID_STDDLG_AUTO_REFRESH, OnAutoRefresh)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_AUTO_REFRESH, OnUpdateAutoRefresh)
END_MESSAGE_MAP()

CSQLAreaDlgView::CSQLAreaDlgView() : m_bSigmaMode(TRUE), m_bAutoRefreshMode(0) {}
CSQLAreaDlgView::~CSQLAreaDlgView() = default;

CKDVSQLAreaDoc *CSQLAreaDlgView::GetListDocument() const {
  CDocument *doc = CView::GetDocument();
  return doc && AfxIsLiveObject(doc) && doc->IsKindOf(RUNTIME_CLASS(CKDVSQLAreaDoc)) ? static_cast<CKDVSQLAreaDoc *>(doc)
                                                                                    : nullptr;
}

void CSQLAreaDlgView::OnInitialUpdate() {
  if (CKDVSQLAreaDoc *doc = GetListDocument()) {
    CSqlAreaDocument *area = doc->GetSqlAreaDocument();
    int delta = area ? area->GetDeltaMode() : 0;
    m_bSigmaMode = !delta;
    m_bAutoRefreshMode = doc->m_bListAutoRefresh;
    klist::ApplyDeltaMode(delta, doc, GetListContextData());
  }
  CStandardDialogView::OnInitialUpdate();
}

void CSQLAreaDlgView::SetSigmaMode(int sigma) {
  klist::SetSigmaMode(this, &m_bSigmaMode, sigma, GetListDocument(), GetListContextData());
}

void CSQLAreaDlgView::OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags) {
  short status = 0;
  if (klist::Refetch(this, GetListContextData(), kListSource, &status)) OnUpdate(nullptr, 0, nullptr);
}

void CSQLAreaDlgView::RefreshPFrame(int nItem) {
  CFrameWnd *frame = GetParentFrame();
  if (frame && frame->IsKindOf(RUNTIME_CLASS(CKStandardDialogFrame)))
    static_cast<CKStandardDialogFrame *>(frame)->SetSigmaModeOnToolBar(FALSE);
  CStandardDialogView::RefreshPFrame(nItem);
}

void CSQLAreaDlgView::OnOptionDeltaMode() {
  klist::OnOptionDeltaMode(this, &m_bSigmaMode, GetListDocument(), GetListContextData());
}
void CSQLAreaDlgView::OnUpdateOptionDeltaMode(CCmdUI *pCmdUI) { klist::UpdateDeltaModeUI(this, m_bSigmaMode, pCmdUI); }
void CSQLAreaDlgView::OnSigmaMode() { klist::OnSigmaDelta(this, 1, &m_bSigmaMode, GetListDocument(), GetListContextData()); }
void CSQLAreaDlgView::OnDeltaMode() { klist::OnSigmaDelta(this, 0, &m_bSigmaMode, GetListDocument(), GetListContextData()); }

void CSQLAreaDlgView::OnAutoRefresh() {
  CKDVSQLAreaDoc *doc = GetListDocument();
  klist::OnAutoRefresh(this, "OnAutoRefresh()", &m_bAutoRefreshMode, doc ? &doc->m_bListAutoRefresh : nullptr);
}

void CSQLAreaDlgView::OnUpdateAutoRefresh(CCmdUI *pCmdUI) {
  pCmdUI->Enable(m_bAutoRefreshMode != 0);
  pCmdUI->SetCheck(0);
}

////////////////////////////////////////////////////////////////////////////
// CViewCursorUsers

namespace {
const KListColumn kUserColumns[] = {
    {"SID", TRUE, TRUE}, {"User Name", FALSE, FALSE}, {"SQL Active", FALSE, FALSE}, {"Serial", TRUE, TRUE}};
}

IMPLEMENT_DYNCREATE(CViewCursorUsers, CSQLAreaDlgView)
BEGIN_MESSAGE_MAP(CViewCursorUsers, CSQLAreaDlgView)
END_MESSAGE_MAP()

CViewCursorUsers::CViewCursorUsers() {
  m_strViewName = "Cursor Users List";
  m_strFileName = "KCurUsr.txt";
  m_bToggle = FALSE;
  klist::SetHeadings(this, kUserColumns, 4);
}
CViewCursorUsers::~CViewCursorUsers() = default;

void CViewCursorUsers::OnInitialUpdate() {
  UpdateData(FALSE);
  SetInitialFrameSettings();
  {
    ksqlw::MainWaitCursor wait;
    klist::InsertColumns(this, kUserColumns, 4);
    if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, "Goto Session Detail for session performance stats");
  }
  CSQLAreaDlgView::OnInitialUpdate();
}

void CViewCursorUsers::OnUpdate(CView *, LPARAM, CObject *) {
  CKDVSQLAreaDoc *doc = GetListDocument();
  CSqlAreaDocument *area = doc ? doc->GetSqlAreaDocument() : nullptr;
  std::unique_ptr<CKZdContextDataUserOpens> opens;
  auto fetch = [&]() -> int {
    if (!doc || !area) return -1;
    CKZdContext *context = doc->GetConnectionContext();
    void *position = doc->GetInstancePosition();
    if (!context || !position) return -1;
    opens = std::make_unique<CKZdContextDataUserOpens>(nullptr, area->GetSQLAAddr(), area->GetSQLAHash());
    if (opens->Get(context, position) != 0) return -1;
    return int(opens->data().GetSize());
  };
  klist::Fill(
      this, kUsersSource, 0,
      [&](int r, CStringArray &c) {
        const CKZdDataUserOpens &u = *opens->data()[r];
        c[0] = trimmed(fmt("%1.0f", u.sess_id()));
        c[1] = trimmed(u.sess_usrname());
        c[2] = trimmed(u.sess_sqlactive());
        c[3] = trimmed(fmt("%1.0f", u.sess_serial()));
      },
      [this](int item) { RefreshPFrame(item); }, fetch, [&] { opens.reset(); });
}

void CViewCursorUsers::OnClickListCtrl() {
  int item = m_list.GetNextItem(-1, LVNI_SELECTED);
  CKEventLog::PostUserEvent(this, "OnClickListCtrl()", GetDocumentTitleString(), kUsersSource, 249, ", index %d",
                            item);
  if (item < 0) return;
  int sid = atoi(m_list.GetItemText(item, 0));
  CKDVSQLAreaDoc *doc = GetListDocument();
  if (sid < 1 || !doc) return;
  CSessionDetailActivator activator(UINT(sid), doc->GetConnectString(), doc->GetUserID(), "", "");
  if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(&activator, TRUE);
  DestroyParentFrame();
}
