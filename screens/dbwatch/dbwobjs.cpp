// The segment, temporary segment, synonym and database link lists, the
// segment and synonym filter dialogs, and the time-to-failure list with its
// SQL tool launch.
#include "dbwobjs.h"

#include <cstring>
#include <memory>

#include "eventlog.h"
#include "kmisc.h"
#include "kplatform.h"
#include "kregkeys.h"
#include "kuser.h"

namespace {

enum {
  IDD_SEGMENT_FILTERS = 346,
  IDD_SYNONYM_FILTERS = 348,
  IDC_FILTER_SCHEMA = 1883,
  IDC_FILTER_NAME = 1884,
  IDC_FILTER_TBS = 1885,
  IDC_FILTER_TYPE = 1886,
  IDC_FILTER_TBL_SCHEMA = 1890,
  IDC_FILTER_TBL_NAME = 1891,
  IDC_FILTER_GROUP = 1993,
};

// What the segment and synonym queries bind of each text.
const int kBindText = 70;
const int kBindSegType = 60;

const char kTimeFailTip[] = "Goto SQLPlus command line";
const char kDialogSource[] = "dbwobjs";
const int kFailWindowMin = 2880;

kuser::DialogTemplate filterTemplate(int id, LPCSTR caption, LPCSTR labels[4], const int ids[4]) {
  kuser::DialogTemplate t{id, caption, "MS Sans Serif", 8,
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0, 0, 200, 130,
                          {{IDC_FILTER_GROUP, "BUTTON", "", BS_GROUPBOX, 0, 0, 200, 130}}};
  for (int i = 0; i < 4; ++i) {
    short y = short(10 + 18 * i);
    t.items.push_back({-1, "STATIC", labels[i], 0, 8, short(y + 2), 82, 9});
    t.items.push_back({ids[i], "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, y, 100, 13});
  }
  t.items.push_back({1994, "BUTTON", "Save Filters", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 84, 80, 10});
  // The base dialog binds Apply and Cancel as plain buttons.
  t.items.push_back({1995, "BUTTON", "Apply", BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 102, 50, 16});
  t.items.push_back({1996, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 112, 102, 50, 16});
  return t;
}

LPCSTR kSegmentLabels[4] = {"Segment Name", "Segment Schema", "Segment Tablespace", "Segment Type"};
const int kSegmentIds[4] = {IDC_FILTER_NAME, IDC_FILTER_SCHEMA, IDC_FILTER_TBS, IDC_FILTER_TYPE};
LPCSTR kSynonymLabels[4] = {"Synonym Name", "Synonym Schema", "Synonym Table Name", "Synonym Table Schema"};
const int kSynonymIds[4] = {IDC_FILTER_NAME, IDC_FILTER_SCHEMA, IDC_FILTER_TBL_NAME, IDC_FILTER_TBL_SCHEMA};

kuser::Resources s_resources(kuser::thisModule(),
                             kuser::ResourceTable{.dialogs = {filterTemplate(IDD_SEGMENT_FILTERS,
                                                                             "Segment List Filters",
                                                                             kSegmentLabels, kSegmentIds),
                                                              filterTemplate(IDD_SYNONYM_FILTERS,
                                                                             "Synonym List Filters",
                                                                             kSynonymLabels, kSynonymIds)}});

const KListColumn kTempSegmentColumns[] = {{"Tablespace Name", FALSE, FALSE},
                                           {"Schema", FALSE, FALSE},
                                           {"Name", TRUE, TRUE},
                                           {"Type", FALSE, FALSE},
                                           {"Size KB", TRUE, TRUE}};
const KListColumn kDbLinkColumns[] = {{"Dblink Name", FALSE, FALSE},    {"Owner", TRUE, TRUE},
                                      {"Remote User", TRUE, TRUE},      {"Connect String", TRUE, TRUE},
                                      {"Create Date", TRUE, TRUE},      {"Remote Password", TRUE, TRUE}};
const KListColumn kTimeFailColumns[] = {{"Schema", FALSE, FALSE},      {"Name", FALSE, FALSE},
                                        {"Type", FALSE, FALSE},        {"Tablespace", FALSE, FALSE},
                                        {"Fail Reason", FALSE, FALSE}, {"Fail Date", FALSE, FALSE},
                                        {"Fail Min", TRUE, TRUE}};

// The overview document behind a list document; NULL unless both are instance documents.
COracleInstanceDocument *filterFolder(CInstOvwDlgView *view) {
  CKInstOvwDlgDocument *doc = view->GetListDocument();
  return doc ? doc->GetDocumentFolder() : nullptr;
}

// A machine value of at most 512 bytes, ended inside them; otherwise missing.
BOOL readMachineText(HKEY key, LPCSTR name, CString &out, LONG *rc) {
  char text[512] = {};
  DWORD type = 0, size = sizeof text;
  LONG r = ::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  bool ended = r == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && memchr(text, 0, sizeof text);
  *rc = ended ? ERROR_SUCCESS : r ? r : ERROR_MORE_DATA;
  if (!ended) return FALSE;
  out = text;
  return TRUE;
}

}  // namespace

namespace dbw {

////////////////////////////////////////////////////////////////////////////
// Segment and synonym windows

IMPLEMENT_DYNAMIC(CObjectFilterView, CDetailRowsView)

CObjectFilterView::CObjectFilterView(const KListColumn *columns, int n) : CDetailRowsView(columns, n) {
  m_bBusy = FALSE;
  m_bToggle = FALSE;
}

void CObjectFilterView::OnColumnsInserted() {
  if (COracleInstanceDocument *folder = filterFolder(this)) TakeDocumentFilter(folder);
}

void CObjectFilterView::FillObjects() {
  auto *doc = dynamic_cast<COracleInstanceDocument *>(CView::GetDocument());
  auto fetch = [&]() -> int {
    if (!doc) return -1;
    CKZdContext *context = doc->GetConnectionContext();
    void *position = doc->GetInstancePosition();
    if (!context || !position) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, GetSourceName(), __LINE__, "%s",
                                   "Could not get Database Context");
      return -1;
    }
    return FetchRows(context, position);
  };
  klist::Fill(
      this, GetSourceName(), 0, [this](int r, CStringArray &c) { FormatRow(r, c); },
      [this](int item) { RefreshPFrame(item); }, fetch, [this] { DropRows(); });
}

// The filter flow of a window: the dialog opens with the saved values; on
// Apply the window takes them and fetches again.
template <class Dialog, class Take>
static void runWindowFilter(CInstOvwDlgView *view, Take take) {
  auto *doc = dynamic_cast<COracleInstanceDocument *>(view->CView::GetDocument());
  if (!doc) return;
  Dialog dlg(view, doc, view->m_strViewName);
  if (dlg.DoModal() != IDOK) return;
  take(dlg);
  if (dlg.m_bSaveFilters) dlg.SaveFilters();
  view->m_bAlwaysDefaultSize = TRUE;
  view->OnUpdate(nullptr, 0, nullptr);
}

IMPLEMENT_DYNCREATE(CViewSegmentList, CObjectFilterView)

CViewSegmentList::CViewSegmentList() : CViewSegmentList(klist::kSegmentColumns, klist::count(klist::kSegmentColumns)) {
  m_strViewName = "Segment List Details";
  m_strFileName = "KSeg.txt";
  m_strBitmap = "SGLIST.bmp";
  m_strBitmapMask = "SGLISTM.bmp";
  m_bFilters = TRUE;
}

CViewSegmentList::CViewSegmentList(const KListColumn *columns, int n) : CObjectFilterView(columns, n) {}

void CViewSegmentList::TakeDocumentFilter(COracleInstanceDocument *folder) {
  m_strSegmentName = folder->GetSegmentName();
  m_strSegmentSchema = folder->GetSegmentSchema();
  m_strSegmentTBS = folder->GetSegmentSchTBS();
  m_strSegmentType = folder->GetSegmentSchType();
}

void CViewSegmentList::OnUpdate(CView *, LPARAM, CObject *) { FillObjects(); }

int CViewSegmentList::FetchRows(CKZdContext *context, void *position) {
  m_pRows = std::make_unique<CKZdContextDataSegmentList>(nullptr, m_strSegmentSchema, m_strSegmentName,
                                                         m_strSegmentTBS, m_strSegmentType);
  if (m_pRows->Get(context, position) != 0) return -1;
  return int(m_pRows->data().GetSize());
}

void CViewSegmentList::FormatRow(int r, CStringArray &c) {
  const CKZdDataSegmentList &s = *m_pRows->data()[r];
  c[0] = s.seg_schema();
  c[1] = s.seg_name();
  c[2] = s.seg_tbsname();
  c[3] = s.seg_type();
  c[4] = klist::fmt("%1.0f", s.seg_size_KB());
}

void CViewSegmentList::DisplayFilterDialog() {
  runWindowFilter<CSegmentFilterDialog>(this, [this](CSegmentFilterDialog &dlg) {
    m_strSegmentName = dlg.GetFilterName();
    m_strSegmentSchema = dlg.GetFilterSchema();
    m_strSegmentTBS = dlg.GetFilterTBS();
    m_strSegmentType = dlg.GetFilterType();
  });
}

IMPLEMENT_DYNCREATE(CViewTempSegment, CViewSegmentList)

CViewTempSegment::CViewTempSegment() : CViewSegmentList(kTempSegmentColumns, klist::count(kTempSegmentColumns)) {
  m_strViewName = "Temporary Segment Details";
  m_strFileName = "KTmpSeg.txt";
  m_strBitmap = "TSGLIST.bmp";
  m_strBitmapMask = "TSGLISTM.bmp";
  m_bFilters = FALSE;
}

int CViewTempSegment::FetchRows(CKZdContext *context, void *position) {
  m_pRows = std::make_unique<CKZdContextDataSegmentList>(nullptr, "", "", "", "TEMPORARY");
  if (m_pRows->Get(context, position) != 0) return -1;
  return int(m_pRows->data().GetSize());
}

void CViewTempSegment::FormatRow(int r, CStringArray &c) {
  const CKZdDataSegmentList &s = *m_pRows->data()[r];
  c[0] = s.seg_tbsname();
  c[1] = s.seg_schema();
  c[2] = s.seg_name();
  c[3] = s.seg_type();
  c[4] = klist::fmt("%1.0f", s.seg_size_KB());
}

IMPLEMENT_DYNCREATE(CViewSynonymList, CObjectFilterView)

CViewSynonymList::CViewSynonymList() : CObjectFilterView(klist::kSynonymColumns, klist::count(klist::kSynonymColumns)) {
  m_strViewName = "Synonym List Details";
  m_strFileName = "KSyn.txt";
  m_strBitmap = "SYLIST.bmp";
  m_strBitmapMask = "SYLISTM.bmp";
  m_bFilters = TRUE;
}

void CViewSynonymList::TakeDocumentFilter(COracleInstanceDocument *folder) {
  m_strSynonymName = folder->GetSynonymName();
  m_strSynonymSchema = folder->GetSynonymSchema();
  m_strSynonymTblName = folder->GetSynonymTblName();
  m_strSynonymTblSchema = folder->GetSynonymTblSchema();
}

void CViewSynonymList::OnUpdate(CView *, LPARAM, CObject *) { FillObjects(); }

int CViewSynonymList::FetchRows(CKZdContext *context, void *position) {
  m_pRows = std::make_unique<CKZdContextDataSynonymList>(nullptr, m_strSynonymSchema, m_strSynonymName,
                                                         m_strSynonymTblName, m_strSynonymTblSchema);
  if (m_pRows->Get(context, position) != 0) return -1;
  return int(m_pRows->data().GetSize());
}

void CViewSynonymList::FormatRow(int r, CStringArray &c) {
  const CKZdDataSynonymList &s = *m_pRows->data()[r];
  c[0] = s.syn_name();
  c[1] = s.syn_schema();
  c[2] = s.syn_tblname();
  c[3] = s.syn_tblschema();
  c[4] = s.syn_dblink();
}

void CViewSynonymList::DisplayFilterDialog() {
  runWindowFilter<CSynonymFilterDialog>(this, [this](CSynonymFilterDialog &dlg) {
    m_strSynonymName = dlg.GetFilterName();
    m_strSynonymSchema = dlg.GetFilterSchema();
    m_strSynonymTblName = dlg.GetFilterTblName();
    m_strSynonymTblSchema = dlg.GetFilterTblSchema();
  });
}

////////////////////////////////////////////////////////////////////////////
// Database links

IMPLEMENT_DYNCREATE(CViewDBLinkList, CDetailRowsView)

CViewDBLinkList::CViewDBLinkList() : CDetailRowsView(kDbLinkColumns, klist::count(kDbLinkColumns)), m_dbLinks(nullptr, "") {
  m_strViewName = "Database Link List";
  m_strFileName = "KDBLink.txt";
  m_strBitmap = "LILIST.bmp";
  m_strBitmapMask = "LILISTM.bmp";
  m_bFilters = FALSE;
  m_bToggle = FALSE;
  m_bBusy = FALSE;
}

void CViewDBLinkList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_dbLinks.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataDbLinkList &l = *m_dbLinks.data()[r];
    c[0] = l.dbl_linkname();
    c[1] = l.dbl_schema();
    c[2] = l.dbl_remote_schema();
    c[3] = l.dbl_connect_string();
    c[4] = l.dbl_create_date();
    c[5] = l.dbl_remote_passwd().IsEmpty() ? "" : "********";  // the text itself is never shown
  });
}

////////////////////////////////////////////////////////////////////////////
// Filter dialogs

IMPLEMENT_DYNAMIC(CObjectFilterDialog, CFilterDialog)

BEGIN_MESSAGE_MAP(CObjectFilterDialog, CFilterDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CObjectFilterDialog::CObjectFilterDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument,
                                         CString keyName)
    : CFilterDialog(nIDTemplate, pParent, pDocument), m_strKeyName(keyName), m_fields{} {}

void CObjectFilterDialog::DoDataExchange(CDataExchange *pDX) {
  CFilterDialog::DoDataExchange(pDX);
  for (int i = 0; i < 4; ++i) DDX_Control(pDX, m_fields[i].id, m_edits[i]);
  DDX_Control(pDX, IDC_FILTER_GROUP, m_group);
  for (const Field &f : m_fields) DDX_Text(pDX, f.id, *f.member);
}

BOOL CObjectFilterDialog::OnInitDialog() {
  CFilterDialog::OnInitDialog();
  for (int i = 0; i < 4; ++i)
    if (::IsWindow(m_edits[i].m_hWnd)) m_edits[i].LimitText(m_fields[i].limit);
  CKWaitCursor wait(klist::mainWindow());
  LoadFilters();
  UpdateData(FALSE);
  return TRUE;
}

void CObjectFilterDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kDialogSource, __LINE__, "%s", "");
  UpdateData(TRUE);
  CFilterDialog::OnOK();
}

void CObjectFilterDialog::LoadFilters() {
  CKReadOnlyDialogKey key(m_strKeyName);
  for (const Field &f : m_fields) *f.member = key.GetValue(f.value, *f.member).Left(f.limit);
}

void CObjectFilterDialog::SaveFilters() {
  CKWritableDialogKey key(m_strKeyName);
  for (const Field &f : m_fields) key.WriteValue(f.value, *f.member);
}

void CObjectFilterDialog::OnSize(UINT nType, int cx, int cy) {
  CFilterDialog::OnSize(nType, cx, cy);
  if (::IsWindow(m_group.m_hWnd)) {
    CRect g;
    m_group.GetWindowRect(&g);
    ScreenToClient(&g);
    CRect client;
    GetClientRect(&client);
    m_group.MoveWindow(0, g.top, client.Width(), client.bottom - g.top);
    Invalidate();
    UpdateWindow();
  }
}

IMPLEMENT_DYNAMIC(CSegmentFilterDialog, CObjectFilterDialog)

CSegmentFilterDialog::CSegmentFilterDialog(CWnd *pParent, CDocumentWndAware *pDocument, CString keyName)
    : CObjectFilterDialog(IDD_SEGMENT_FILTERS, pParent, pDocument, keyName) {
  m_fields[0] = {IDC_FILTER_NAME, &m_strFilterName, "Filter Name", kBindText};
  m_fields[1] = {IDC_FILTER_SCHEMA, &m_strFilterSchema, "Filter Schema", kBindText};
  m_fields[2] = {IDC_FILTER_TBS, &m_strFilterTBS, "Filter TBS", kBindText};
  m_fields[3] = {IDC_FILTER_TYPE, &m_strFilterType, "Filter Type", kBindSegType};
}

IMPLEMENT_DYNAMIC(CSynonymFilterDialog, CObjectFilterDialog)

CSynonymFilterDialog::CSynonymFilterDialog(CWnd *pParent, CDocumentWndAware *pDocument, CString keyName)
    : CObjectFilterDialog(IDD_SYNONYM_FILTERS, pParent, pDocument, keyName) {
  m_fields[0] = {IDC_FILTER_NAME, &m_strFilterName, "Filter Name", kBindText};
  m_fields[1] = {IDC_FILTER_SCHEMA, &m_strFilterSchema, "Filter Schema", kBindText};
  m_fields[2] = {IDC_FILTER_TBL_NAME, &m_strFilterTblName, "Filter Tbl Name", kBindText};
  m_fields[3] = {IDC_FILTER_TBL_SCHEMA, &m_strFilterTblSchema, "Filter Tbl Schema", kBindText};
}

////////////////////////////////////////////////////////////////////////////
// Time to failure

IMPLEMENT_DYNCREATE(CViewTimeFail, CDetailRowsView)

CViewTimeFail::CViewTimeFail() : CDetailRowsView(kTimeFailColumns, klist::count(kTimeFailColumns)) {
  m_strViewName = "Time Fail Details";
  m_strFileName = "KSegFail.txt";
  m_strBitmap = "timfl.bmp";
  m_strBitmapMask = "timflm.bmp";
  m_bFilters = FALSE;
  m_bToggle = FALSE;
  m_bBusy = FALSE;
}

void CViewTimeFail::OnColumnsInserted() {
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, kTimeFailTip);
}

void CViewTimeFail::OnInitialUpdate() {
  CDetailRowsView::OnInitialUpdate();
  OnUpdate(nullptr, 0, nullptr);
}

void CViewTimeFail::OnUpdate(CView *, LPARAM, CObject *) {
  std::unique_ptr<CKZdContextDataSegmentFail> fails;
  auto fetch = [&]() -> int {
    CKZdContext *context = GetConnectionContext();
    void *position = GetInstancePosition();
    if (!context || !position) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, GetSourceName(), __LINE__, "%s",
                                   "Could not get Database Context");
      return -1;
    }
    fails = std::make_unique<CKZdContextDataSegmentFail>(nullptr, kFailWindowMin);
    if (fails->Get(context, position) != 0) return -1;
    return int(fails->data().GetSize());
  };
  klist::Fill(
      this, GetSourceName(), 0,
      [&](int r, CStringArray &c) {
        const CKZdDataSegmentFail &s = *fails->data()[r];
        c[0] = s.seg_schema();
        c[1] = s.seg_name();
        c[2] = s.seg_type();
        c[3] = s.seg_tbsname();
        c[4] = s.seg_failreason();
        c[5] = s.seg_faildate();
        c[6] = klist::fmt("%1.0f", s.seg_failmin());
      },
      [this](int item) { RefreshPFrame(item); }, fetch,
      [&] {
        m_bBusy = m_list.GetItemCount() > 0;  // the drill-down cursor only over rows
        fails.reset();
      });
}

void CViewTimeFail::OnClickListCtrl() {
  KSqlLaunch launch;
  if (!ComposeLaunch(launch)) return;
  if (!KStartSqlTool(launch)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    MessageBox("Error executing SQL Plus!", "SQL Execution Error", MB_ICONEXCLAMATION);
  }
}

BOOL CViewTimeFail::ComposeLaunch(KSqlLaunch &launch) {
  if (m_list.GetItemCount() == 0) return FALSE;
  LPCSTR source = GetSourceName();
  HKEY key = nullptr;
  LONG rc = ::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, KEY_READ, &key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, source, __LINE__, "Attempt to open Software\\Orvane = %ld",
                               long(rc));
  CString script;
  if (rc == ERROR_SUCCESS) {
    CString home;
    BOOL haveHome = readMachineText(key, "ORVANE_HOME", home, &rc);
    ::RegCloseKey(key);
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, source, __LINE__, "Attempt to get ORVANE_HOME = %ld",
                                 long(rc));
    if (haveHome) script = "@'" + home + "\\ksql\\KTFAIL1.sql'";
  }
  rc = ::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, KEY_READ, &key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, source, __LINE__, "Attempt to open Software\\Oracle = %ld",
                               long(rc));
  if (rc != ERROR_SUCCESS) return FALSE;
  CString tool;
  BOOL haveTool = readMachineText(key, "EXECUTE_SQL", tool, &rc);
  ::RegCloseKey(key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, source, __LINE__, "Attempt to get EXECUTE_SQL = %ld",
                               long(rc));
  if (!haveTool) {
    launch.args.push_back("sqlplus");
  } else {
    char found[MAX_PATH];
    BOOL windowed = ::SearchPath(nullptr, tool + "w.exe", nullptr, sizeof found, found, nullptr) != 0;
    launch.args.push_back(LPCSTR(windowed ? tool + "w" : tool));
    if (CKInstOvwDlgDocument *doc = GetListDocument()) {
      CString user = doc->GetUserID(), password = doc->GetPassword(), connect = doc->GetConnectString();
      if (!user.IsEmpty() && !password.IsEmpty() && !connect.IsEmpty())
        launch.login = user + "/" + password + "@" + connect;
      int item = m_list.GetNextItem(-1, LVNI_SELECTED);
      CKEventLog::PostUserEvent(this, "OnClickListCtrl()", GetDocumentTitleString(), source, __LINE__, ", index %d",
                                item);
      if (!script.IsEmpty()) launch.args.push_back(LPCSTR(script));
      for (int column : {3, 0, 1})
        launch.args.push_back(item < 0 ? std::string("NULL") : std::string(LPCSTR(m_list.GetItemText(item, column))));
    }
  }
  return TRUE;
}

BOOL KStartSqlTool(const KSqlLaunch &launch) {
  std::string line = kplat::joinCommandLine(launch.args);
  STARTUPINFO startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  BOOL piped = !launch.login.IsEmpty();
  if (piped) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return FALSE;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION info;
  memset(&info, 0, sizeof info);
  BOOL started = ::CreateProcess(nullptr, line.data(), nullptr, nullptr, piped, NORMAL_PRIORITY_CLASS, nullptr,
                                 nullptr, &startup, &info);
  if (readEnd) ::CloseHandle(readEnd);
  if (started && writeEnd) {
    std::string text = std::string(LPCSTR(launch.login)) + "\n";
    DWORD written = 0;
    ::WriteFile(writeEnd, text.data(), DWORD(text.size()), &written, nullptr);
    std::fill(text.begin(), text.end(), '\0');
  }
  if (writeEnd) ::CloseHandle(writeEnd);
  if (!started) return FALSE;
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return TRUE;
}

}  // namespace dbw

////////////////////////////////////////////////////////////////////////////
// The instance document's filter dialogs

namespace {
template <class Dialog, class Take>
BOOL runDocumentFilter(COracleInstanceDocument *doc, LPCSTR keyName, Take take) {
  Dialog dlg(nullptr, doc, keyName);
  if (dlg.DoModal() != IDOK) return FALSE;
  take(dlg);
  if (dlg.m_bSaveFilters) dlg.SaveFilters();
  return TRUE;
}
}  // namespace

BOOL COracleInstanceDocument::DisplaySegmentFilterDlg() {
  return runDocumentFilter<dbw::CSegmentFilterDialog>(this, "Segment List Details", [this](auto &dlg) {
    m_strSegmentName = dlg.GetFilterName();
    m_strSegmentSchema = dlg.GetFilterSchema();
    m_strSegmentSchTBS = dlg.GetFilterTBS();
    m_strSegmentSchType = dlg.GetFilterType();
  });
}

BOOL COracleInstanceDocument::DisplaySynonymFilterDlg() {
  return runDocumentFilter<dbw::CSynonymFilterDialog>(this, "Synonym List Details", [this](auto &dlg) {
    m_strSynonymName = dlg.GetFilterName();
    m_strSynonymSchema = dlg.GetFilterSchema();
    m_strSynonymTblName = dlg.GetFilterTblName();
    m_strSynonymTblSchema = dlg.GetFilterTblSchema();
  });
}

CRuntimeClass *dbwObjectListClass(LPCSTR name) {
  for (CRuntimeClass *c : {DBW_CLASS(CViewSegmentList), DBW_CLASS(CViewTempSegment), DBW_CLASS(CViewSynonymList),
                           DBW_CLASS(CViewDBLinkList), DBW_CLASS(CViewTimeFail)})
    if (strcmp(c->m_lpszClassName, name) == 0) return c;
  return nullptr;
}
