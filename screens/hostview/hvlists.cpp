#include "hvlists.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "dbwatch.h"
#include "dlgframe.h"
#include "eventlog.h"
#include "hvcalc.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kzdtime.h"
#include "zdmsgpc.h"
#include "zdnode.h"

using hostview::Row;
using hostview::RowAdder;

namespace {

CKStdApp *app() { return K_AfxGetApp(); }

struct Column {
  const char *heading;
  bool right;
  int extra;
};

CString trimmed(CString s) {
  s.TrimLeft();
  s.TrimRight();
  return s;
}

}  // namespace

namespace hostview {

// The refill every list shares: the fetch adds rows through `add`; FALSE
// from it leaves the list empty.
void Refill(CStandardDialogView &v, const std::function<bool(const RowAdder &)> &fetch) {
  CKWaitCursor wait(AfxGetMainWnd());
  auto &list = v.m_list;  // its own row texts: inserted, set and freed by it
  const bool haveList = list.m_hWnd != nullptr;
  int selected = -1;
  if (haveList) {
    selected = list.GetNextItem(-1, LVNI_SELECTED);
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
  }
  v.m_nRowCount = 0;
  while (v.m_table.GetSize() > 2) {
    delete v.m_table[v.m_table.GetSize() - 1];
    v.m_table.RemoveAt(v.m_table.GetSize() - 1);
  }
  int items = 0;
  bool ok = fetch([&](const Row &cells) {
    auto *row = new CStringArray;
    for (const CString &c : cells) row->Add(trimmed(c));
    v.m_table.Add(row);
    // The list keeps texts of its own (its item data, which it frees); they
    // stay with the row through a sort.
    CObject *key = row;
    if (haveList) {
      int at = list.InsertItem(items, cells.empty() ? "" : LPCSTR(cells[0]));
      for (int c = 1; c < int(cells.size()); ++c) list.SetItemText(at, c, cells[size_t(c)]);
      if (at >= 0) key = reinterpret_cast<CObject *>(list.GetItemData(at));
    }
    ++items;
    return key;
  });
  (void)ok;
  v.m_nRowCount = items;
  v.m_nHeightRows = items;
  auto *last = new CStringArray;
  for (int c = 0; c < v.m_nColumnCount; ++c) last->Add("");
  v.m_table.Add(last);
  v.m_nTableRows = int(v.m_table.GetSize());
  v.CalcControlSize();
  if (haveList) {
    list.SetRedraw(TRUE);
    v.m_nSortColumn = v.m_list.GetColumSortIndex();
    if (v.m_nSortColumn != -1) {
      NMHDR notice{list.m_hWnd, UINT_PTR(list.GetDlgCtrlID()), UINT(LVN_COLUMNCLICK)};
      v.m_list.SortColumnIndex(&notice);
    }
  }
  v.RefreshPFrame(selected);
}

}  // namespace hostview

namespace {

// The page's context, its node's endpoint and the PC; false when one is missing.
struct PcLink {
  CKZdContext *context = nullptr;
  CZdComms *comms = nullptr;
  tagZDNODEID *node = nullptr;
  explicit PcLink(CFormViewKZD &v) {
    CDocumentKZD *doc = v.GetDocument();
    if (!doc) return;
    context = doc->GetConnectionContext();
    CKZdNodeID *id = doc->GetDestNodeID();
    node = id ? id->GetPZdNodeId() : nullptr;
    CZdNodeBase *base = context ? context->node() : nullptr;
    comms = base ? base->comms() : nullptr;
    if (comms && !comms->isInit()) comms = nullptr;
  }
  bool ok() const { return context && comms && node; }
};

void commError(LPCSTR text) {
  MessageBeep(MB_ICONEXCLAMATION);
  AfxGetMainWnd() ? AfxGetMainWnd()->MessageBox(text, "Comm Error", MB_ICONEXCLAMATION)
                  : AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// The environment records of the PC; false after the message box.
bool fetchEnvironment(CFormViewKZD &v, std::vector<tagZDPCENV> &records, LPCSTR failure) {
  PcLink link(v);
  short rc = ZD_ERR_UNINITIALIZED;
  if (link.ok()) {
    CZdMsgGetPcEnv request(link.comms, link.node);
    rc = request.run();
    tagZDPCENV r{};
    if (rc == 0)
      while (request.next(&r, 1) == 0) records.push_back(r);
  }
  if (rc != 0) commError(failure);
  return rc == 0;
}

const Column kProcessColumns[] = {{"Process Name", false, 30}, {"Status", false, 30}, {"Time Started", false, 30},
                                  {"Version", false, 30},      {"PID", true, 30}};
const Column kModuleColumns[] = {{"Name", false, 20}, {"Path", true, 20}, {"Version", true, 20},
                                 {"Time", true, 20},  {"Size", true, 20}, {"MID", true, 20}};
const Column kEnvColumns[] = {{"Variable Name", false, 30}, {"Variable Value", false, 30}};
const Column kPathColumns[] = {{"Search Order", true, 30}, {"Path", false, 60}};
const Column kSessionColumns[] = {{"State", false, 30},       {"Database", false, 30},     {"Session ID", true, 30},
                                  {"User Name", false, 30},   {"Session Status", false, 30}, {"Start Time", true, 30},
                                  {"Serial Number", true, 30}, {"Connection Type", false, 30}};
const Column kSysPerfColumns[] = {{"Collection Date", false, 20}, {"Data Point Value", true, 20}};

}  // namespace

namespace {
template <size_t N>
void describeT(CStandardDialogView &v, LPCSTR name, LPCSTR file, LPCSTR bitmap, LPCSTR mask, const Column (&c)[N]) {
  v.m_strViewName = name;
  v.m_strFileName = file;
  v.m_strBitmap = bitmap;
  v.m_strBitmapMask = mask;
  v.m_nColumnCount = int(N);
  v.m_table.Add(new CStringArray);
  v.m_table.Add(new CStringArray);
  for (const Column &col : c) {
    v.m_headings.AddTail(col.heading);
    v.m_table[1]->Add(col.heading);
  }
  v.m_nTableRows = 2;
}
template <size_t N>
void insertColumnsT(CStandardDialogView &v, const Column (&c)[N]) {
  v.UpdateData(FALSE);
  v.SetInitialFrameSettings();
  CKWaitCursor wait(AfxGetMainWnd());
  for (size_t i = 0; i < N; ++i) {
    int width = v.m_list.m_hWnd ? v.m_list.GetStringWidth(c[i].heading) + c[i].extra : c[i].extra;
    if (v.m_list.m_hWnd) v.m_list.InsertColumn(int(i), c[i].heading, c[i].right ? LVCFMT_RIGHT : LVCFMT_LEFT, width);
    v.m_table[0]->Add(c[i].right ? "RIGHT" : "LEFT");
  }
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// CKPCDlgDocument

IMPLEMENT_DYNCREATE(CKPCDlgDocument, CPcViewerDocumentPage)

CKPCDlgDocument::CKPCDlgDocument() : m_strTypeString("K Detailed Data Dialog") {}
CKPCDlgDocument::~CKPCDlgDocument() = default;

void CKPCDlgDocument::SetTitle(LPCSTR) {
  CDocumentFolder *folder = CDocumentPage::GetDocumentFolder();
  CPcViewerDocumentPage::SetTitle(folder ? LPCSTR(folder->GetTypeAndTitle()) : "");
}
BOOL CKPCDlgDocument::OnNewDocument() {
  if (!CPcViewerDocumentPage::OnNewDocument()) return FALSE;
  return OnInitDocument();
}
CString CKPCDlgDocument::GetTitleString() const {
  CPcViewerDocument *owner = GetPcViewerDocument();
  return owner ? owner->GetTitleString() + "/" : CString();
}
CString CKPCDlgDocument::GetTypeString() const { return m_strTypeString; }
void CKPCDlgDocument::SetTypeString(LPCSTR type) { m_strTypeString = type ? type : ""; }
int CKPCDlgDocument::InitContext() { return TRUE; }
int CKPCDlgDocument::RefreshContext(tagEnumUpdateFlags flags) {
  RefreshAllContextDatasInViews(flags);
  return TRUE;
}
void CKPCDlgDocument::ResetContext() { CPcViewerDocumentPage::ResetContext(); }
BOOL CKPCDlgDocument::IsInReplayMode() {
  CPcViewerDocument *owner = GetPcViewerDocument();
  return owner ? owner->IsInReplayMode() : FALSE;
}
CTime CKPCDlgDocument::GetLastRefreshTime() {
  CPcViewerDocument *owner = GetPcViewerDocument();
  return owner && owner->IsInReplayMode() ? owner->GetLastRefreshTime() : CPcViewerDocumentPage::GetLastRefreshTime();
}

////////////////////////////////////////////////////////////////////////////
// CPCDlgView

IMPLEMENT_DYNCREATE(CPCDlgView, CStandardDialogView)
BEGIN_MESSAGE_MAP(CPCDlgView, CStandardDialogView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CPCDlgView::CPCDlgView() { m_bToggle = FALSE; }
CPCDlgView::~CPCDlgView() = default;

void CPCDlgView::RefreshPFrame(int nItem) {
  CWnd *parent = GetParentFrame();
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CKStandardDialogFrame)))
    static_cast<CKStandardDialogFrame *>(parent)->SetSigmaModeOnToolBar(0);
  CStandardDialogView::RefreshPFrame(nItem);
}

void CPCDlgView::OnSize(UINT nType, int cx, int cy) {
  CStandardDialogView::OnSize(nType, cx, cy);
  if (m_list.m_hWnd) {
    SetScrollSizes(MM_TEXT, CSize(cx, cy));
    m_list.MoveWindow(-1, 0, cx + 3, cy + 1);
  }
}

////////////////////////////////////////////////////////////////////////////
// Process list

IMPLEMENT_DYNCREATE(CViewProcessList, CPCDlgView)

CViewProcessList::CViewProcessList() {
  describeT(*this, "Process List", "KProcs.txt", "ProLst.bmp", "ProLstM.bmp", kProcessColumns);
}
CViewProcessList::~CViewProcessList() = default;

void CViewProcessList::OnInitialUpdate() {
  insertColumnsT(*this, kProcessColumns);
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, "Goto Module List for process DLL info");
  CPCDlgView::OnInitialUpdate();
}

void CViewProcessList::OnUpdate(CView *, LPARAM, CObject *) {
  hostview::Refill(*this, [&](const hostview::RowAdder &add) {
    PcLink link(*this);
    short rc = ZD_ERR_UNINITIALIZED;
    if (link.ok()) {
      CZdMsgGetPcProcesses request(link.comms, link.node);
      rc = request.run();
      tagZDPCPROCESS r{};
      if (rc == 0)
        while (request.next(&r, 1) == 0) add(hostview::ProcessRow(r));
    }
    if (rc != 0) commError("Error getting active processes!");
    return rc == 0;
  });
}

void CViewProcessList::OnClickListCtrl() {
  CKWaitCursor wait(AfxGetMainWnd());
  unsigned long pid = 0;
  int item = m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
  if (item >= 0) {
    char text[256] = {};
    m_list.GetItemText(item, 4, text, 255);
    pid = strtoul(text, nullptr, 10);
  }
  auto *page = dynamic_cast<CPcViewerDocumentPage *>(GetDocument());
  if (CPcViewerDocument *owner = page ? page->GetPcViewerDocument() : nullptr) owner->DisplayModuleList(pid);
}

////////////////////////////////////////////////////////////////////////////
// Module list

IMPLEMENT_DYNCREATE(CViewModuleList, CPCDlgView)

CViewModuleList::CViewModuleList() : m_bSkipUpdate(1), m_ulPID(0) {
  describeT(*this, "Module List", "KModul.txt", "ModLst.bmp", "ModLstM.bmp", kModuleColumns);
}
CViewModuleList::~CViewModuleList() = default;

void CViewModuleList::OnInitialUpdate() {
  insertColumnsT(*this, kModuleColumns);
  CPCDlgView::OnInitialUpdate();
}

void CViewModuleList::OnUpdate(CView *, LPARAM, CObject *) {
  if (m_bSkipUpdate) {
    m_bSkipUpdate = 0;
    return;
  }
  hostview::Refill(*this, [&](const hostview::RowAdder &add) {
    PcLink link(*this);
    if (!link.context || !link.node) return false;
    CKZdContextDataModuleList modules(nullptr, m_ulPID);
    if (modules.Get(link.context, link.node) != 0) return false;
    try {
      for (INT_PTR i = 0; i < modules.data().GetSize(); ++i) {
        const CKZdDataModuleList &m = *modules.data()[i];
        CString size, mid;
        size.Format("%ld", m.lSize());
        mid.Format("%lu", m.ulMID());
        add({m.szName().IsEmpty() ? hostview::FileNameOf(m.szPath()) : m.szName(), m.szPath(), m.szVersion(),
             hostview::LocalTimeText(m.tmDate(), "<unnkown>"), size, mid});
      }
    } catch (...) {
      CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, "DVModul", __LINE__,
                                   "Exception while building the module list.");
    }
    return true;
  });
}

////////////////////////////////////////////////////////////////////////////
// Environment and path lists

IMPLEMENT_DYNCREATE(CViewEnvList, CPCDlgView)

CViewEnvList::CViewEnvList() {
  describeT(*this, "Environment Variables", "KEnVbl.txt", "EnvLst.bmp", "EnvLstM.bmp", kEnvColumns);
}
CViewEnvList::~CViewEnvList() = default;
void CViewEnvList::OnInitialUpdate() {
  insertColumnsT(*this, kEnvColumns);
  CPCDlgView::OnInitialUpdate();
}
void CViewEnvList::OnUpdate(CView *, LPARAM, CObject *) {
  hostview::Refill(*this, [&](const hostview::RowAdder &add) {
    std::vector<tagZDPCENV> records;
    if (!fetchEnvironment(*this, records, "Error getting variables!")) return false;
    for (const Row &row : hostview::EnvironmentRows(records)) add(row);
    return true;
  });
}

IMPLEMENT_DYNCREATE(CViewPathList, CPCDlgView)

CViewPathList::CViewPathList() {
  describeT(*this, "System Path", "KSysPath.txt", "SysP.bmp", "SysPM.bmp", kPathColumns);
}
CViewPathList::~CViewPathList() = default;
void CViewPathList::OnInitialUpdate() {
  insertColumnsT(*this, kPathColumns);
  CPCDlgView::OnInitialUpdate();
}
void CViewPathList::OnUpdate(CView *, LPARAM, CObject *) {
  hostview::Refill(*this, [&](const hostview::RowAdder &add) {
    std::vector<tagZDPCENV> records;
    if (!fetchEnvironment(*this, records, "Error getting path!")) return false;
    for (const Row &row : hostview::PathRows(records)) add(row);
    return true;
  });
}

////////////////////////////////////////////////////////////////////////////
// Database sessions

IMPLEMENT_DYNCREATE(CViewSessionList, CPCDlgView)

CViewSessionList::CViewSessionList() {
  describeT(*this, "Database Sessions", "KPcSess.txt", "SList.bmp", "SListM.bmp", kSessionColumns);
}
CViewSessionList::~CViewSessionList() { clearInstances(); }

void CViewSessionList::clearInstances() {
  for (INT_PTR i = 0; i < m_instances.GetSize(); ++i) delete m_instances[i];
  m_instances.RemoveAll();
  m_rowInstance.clear();
}

void CViewSessionList::OnInitialUpdate() {
  insertColumnsT(*this, kSessionColumns);
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, "Goto Session Detail for session performance stats");
  CPCDlgView::OnInitialUpdate();
}

void CViewSessionList::OnUpdate(CView *, LPARAM, CObject *) {
  clearInstances();
  auto *page = dynamic_cast<CPcViewerDocumentPage *>(GetDocument());
  CPcViewerDocument *owner = page ? page->GetPcViewerDocument() : nullptr;
  CString host = page ? page->CPcConnectionDocument::GetHostName() : CString();
  long pcStarted = owner ? owner->GetTimeStarted() : 0;
  hostview::Refill(*this, [&](const hostview::RowAdder &add) {
    CKStdApp *a = app();
    if (!a) return true;
    POSITION pos = a->GetFirstInstanceOverviewDocPosition();
    while (pos) {
      CInstanceOverviewDocument *overview = a->GetNextInstanceOverviewDocument(pos);
      CDocumentKZD *doc = overview;
      if (!doc) continue;
      CString connect = doc->GetConnectString(), user = doc->GetUserID();
      bool seen = false;
      for (INT_PTR i = 0; i < m_instances.GetSize() && !seen; ++i)
        seen = m_instances[i]->m_strConnect.CompareNoCase(connect) == 0 &&
               m_instances[i]->m_strUser.CompareNoCase(user) == 0;
      if (seen) continue;
      CKZdContext *context = doc->GetConnectionContext();
      void *position = doc->GetInstancePosition();
      if (!context || !position) continue;
      auto *entry = new CInstanceSessions(connect, user);
      int index = int(m_instances.Add(entry));
      if (entry->m_dataSessions.Get(context, position) != 0) continue;
      for (INT_PTR i = 0; i < entry->m_dataSessions.data().GetSize(); ++i) {
        const CKZdDataSessions &s = *entry->m_dataSessions.data()[i];
        if (s.machine().CompareNoCase(host) != 0) continue;
        long connected = long(CKTime::GetOracleCTime(s.connTime()).GetTime());
        CString id, serial;
        id.Format("%.0f", s.SessionID());
        serial.Format("%1.0f", s.serialNumber());
        CObject *row = add({hostview::SessionState(pcStarted, connected), connect, id, s.userName(), s.status(),
             hostview::SessionStartText(connected), serial, s.connType()});
        m_rowInstance[row] = index;
      }
    }
    return true;
  });
}

void CViewSessionList::OnClickListCtrl() {
  if (!UpdateData(TRUE) || !m_list.m_hWnd) return;
  int item = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (item < 0) return;
  CKWaitCursor wait(AfxGetMainWnd());
  char text[256] = {};
  m_list.GetItemText(item, 2, text, 255);
  long sid = strtol(text, nullptr, 10);
  if (sid <= 0) return;
  auto found = m_rowInstance.find(reinterpret_cast<CObject *>(m_list.GetItemData(item)));
  int index = found == m_rowInstance.end() ? 0 : found->second;
  if (index < 0 || index >= m_instances.GetSize()) return;
  CString connect = m_instances[index]->m_strConnect, user = m_instances[index]->m_strUser;
  clearInstances();
  CSessionDetailActivator activator(UINT(sid), connect, user, "", "");
  if (app()) app()->ActivateDocument(&activator, TRUE);
  DestroyParentFrame();
}

////////////////////////////////////////////////////////////////////////////
// System performance

IMPLEMENT_DYNCREATE(CViewSysPerf, CPCDlgView)

CViewSysPerf::CViewSysPerf() {
  describeT(*this, "System Performance Details", "SysPerf.txt", "SysPLst.bmp", "SysPLstm.bmp", kSysPerfColumns);
}
CViewSysPerf::~CViewSysPerf() = default;
void CViewSysPerf::OnInitialUpdate() {
  insertColumnsT(*this, kSysPerfColumns);
  CPCDlgView::OnInitialUpdate();
}

void CViewSysPerf::OnUpdate(CView *, LPARAM, CObject *) {
  hostview::Refill(*this, [&](const hostview::RowAdder &add) {
    PcLink link(*this);
    if (!link.ok()) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, "dvsysp", __LINE__, "Could not get Database Context");
      return false;
    }
    if (m_dataStatus.Get(link.context, link.node) != 0) return false;
    try {
      for (INT_PTR i = 0; i < m_dataStatus.data().GetSize(); ++i) {
        const auto &rates = m_dataStatus.data()[i]->network().rate();
        for (INT_PTR k = 0; k < rates.GetSize(); ++k) {
          CTime stop(time_t(rates[k]->stop()));
          CString value;
          value.Format("%1.0f", double(rates[k]->cpuUsage()));
          add({stop.Format(" %x ") + CKTime::GetTimeInAMPM(stop), value});
        }
      }
    } catch (...) {
      CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, "dvsysp", __LINE__,
                                   "Exception while building the performance list.");
    }
    return true;
  });
}
