// The shared server, buffer busy, latch, system performance, rollback
// segment, file I/O, cache and free memory lists, and the undo segment
// transactions dialog.
#include "dbwlists2.h"

#include <memory>

#include "eventlog.h"
#include "kuser.h"

namespace {

using klist::count;
using klist::fmt;
using klist::mainWindow;

const char kUndoSource[] = "DlgUndoS";
const char kRbsSource[] = "DVRBSeg";

enum { IDD_UNDO_SEGMENT = 332, IDC_UNDO_LIST = 1906 };

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {{IDD_UNDO_SEGMENT,
                     "Undo Segment Transactions",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME,
                     0,
                     0,
                     320,
                     120,
                     {{IDC_UNDO_LIST, "SysListView32", "",
                       LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP, 0, 0, 320, 120}}}}});



// Columns: heading, right on screen, "RIGHT" when printed.
const KListColumn kReqColumns[] = {{"Session Id", TRUE, TRUE},
                                   {"User Name", FALSE, FALSE},
                                   {"Circuit Status", FALSE, FALSE},
                                   {"Queue Name", FALSE, FALSE},
                                   {"Dispatcher", FALSE, FALSE}};
const KListColumn kServColumns[] = {{"Name", FALSE, FALSE},     {"Status", FALSE, FALSE},
                                    {"Requests", TRUE, TRUE},   {"Idle", TRUE, TRUE},
                                    {"Busy", TRUE, TRUE},       {"Busy Rate", TRUE, TRUE},
                                    {"SID", TRUE, TRUE},        {"User Name", FALSE, FALSE}};
// The dispatcher and response queue lists print the other way round.
const KListColumn kDispColumns[] = {{"Name", FALSE, TRUE},      {"Status", FALSE, TRUE},
                                    {"Protocol", FALSE, TRUE},  {"Idle", TRUE, FALSE},
                                    {"Busy", TRUE, FALSE},      {"Busy Rate", TRUE, FALSE},
                                    {"Sessions", TRUE, FALSE},  {"Queued", TRUE, FALSE}};
const KListColumn kRespColumns[] = {{"Dispatcher", FALSE, TRUE},
                                    {"Queue Size", TRUE, FALSE},
                                    {"Queue Wait", TRUE, FALSE},
                                    {"Queue Total", TRUE, FALSE},
                                    {"Average Wait", TRUE, FALSE}};
const KListColumn kBufferColumns[] = {
    {"Block Class", FALSE, FALSE}, {"Wait Count", TRUE, TRUE}, {"Wait Time", TRUE, TRUE}, {"Avg Wait", TRUE, TRUE}};
const KListColumn kLatchColumns[] = {{"Id", TRUE, TRUE},          {"Latch Name", FALSE, FALSE},
                                     {"Gets", TRUE, TRUE},        {"Misses", TRUE, TRUE},
                                     {"GetMiss Ratio", TRUE, TRUE}, {"Sleeps", TRUE, TRUE},
                                     {"Immed Gets", TRUE, TRUE},  {"Immed Misses", TRUE, TRUE},
                                     {"Immed GetMiss Ratio", TRUE, TRUE}};
const KListColumn kSysPerfColumns[] = {{"Collection Date", FALSE, FALSE}, {"Data Point Value", TRUE, TRUE}};
const KListColumn kRbsColumns[] = {
    {"Id", FALSE, FALSE},          {"Name", TRUE, TRUE},          {"Status", FALSE, FALSE},
    {"Tbs Name", TRUE, TRUE},      {"Trx", TRUE, TRUE},           {"Hdr Getmissratio", TRUE, TRUE},
    {"Gets", TRUE, TRUE},          {"Waits", TRUE, TRUE},         {"Bytes Written", TRUE, TRUE},
    {"Wraps", TRUE, TRUE},         {"Size KB", TRUE, TRUE},       {"Highwater KB", TRUE, TRUE},
    {"Avg Active KB", TRUE, TRUE}, {"Avg Shrink KB", TRUE, TRUE}, {"Optimal KB", TRUE, TRUE},
    {"Shrinks", TRUE, TRUE},       {"Extents", TRUE, TRUE},       {"Max Extents", TRUE, TRUE}};
const KListColumn kFileWaitColumns[] = {{"Event Name", FALSE, FALSE},
                                        {"Total Waits", TRUE, TRUE},
                                        {"Total Wait Time", TRUE, TRUE},
                                        {"Avg Wait", TRUE, TRUE}};
const KListColumn kFileIOColumns[] = {
    {"File Name", FALSE, FALSE},   {"Tablespace Name", FALSE, FALSE}, {"Physical Reads", TRUE, TRUE},
    {"Physical Writes", TRUE, TRUE}, {"Blks Read", TRUE, TRUE},       {"Blks Written", TRUE, TRUE},
    {"Avg Blks/Read", TRUE, TRUE}, {"Avg Blks/Write", TRUE, TRUE},    {"Blk Reads/Min", TRUE, TRUE},
    {"Blk Writes/Min", TRUE, TRUE}};
const KListColumn kDictColumns[] = {{"Cache Id", TRUE, TRUE}, {"Cache Name", FALSE, FALSE}, {"Usage", TRUE, TRUE},
                                    {"Gets", TRUE, TRUE},     {"Getmisses", TRUE, TRUE},    {"Get Hit Ratio", TRUE, TRUE}};
const KListColumn kLibColumns[] = {
    {"Cache Namespace", FALSE, FALSE}, {"ShPool Mem kB", TRUE, TRUE}, {"Gets", TRUE, TRUE},
    {"GetHits", TRUE, TRUE},           {"GetHit Ratio", TRUE, TRUE},  {"Pins", TRUE, TRUE},
    {"PinHits", TRUE, TRUE},           {"PinHit Ratio", TRUE, TRUE},  {"Reloads", TRUE, TRUE},
    {"Reload/Pin Ratio", TRUE, TRUE}};
const KListColumn kFreeColumns[] = {{"Description", FALSE, FALSE}, {"Data", TRUE, TRUE}};

// The names and flags a list view's constructor sets.
void name(CStandardDialogView *v, LPCSTR view, LPCSTR file, LPCSTR bitmap, LPCSTR mask, BOOL toggle) {
  v->m_strViewName = view;
  v->m_strFileName = file;
  v->m_strBitmap = bitmap;
  v->m_strBitmapMask = mask;
  v->m_bToggle = toggle;
  v->m_bFilters = FALSE;
}

}  // namespace

namespace dbw {

////////////////////////////////////////////////////////////////////////////
// CDetailRowsView

IMPLEMENT_DYNAMIC(CDetailRowsView, CInstOvwDlgView)

BEGIN_MESSAGE_MAP(CDetailRowsView, CInstOvwDlgView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDetailRowsView::CDetailRowsView(const KListColumn *columns, int n) : m_pColumns(columns), m_nColumns(n) {
  klist::SetHeadings(this, columns, n);
}

void CDetailRowsView::OnInitialUpdate() {
  UpdateData(FALSE);
  SetInitialFrameSettings();
  {
    CKWaitCursor wait(mainWindow());
    klist::InsertColumns(this, m_pColumns, m_nColumns);
    OnColumnsInserted();
  }
  CInstOvwDlgView::OnInitialUpdate();
}

void CDetailRowsView::OnSize(UINT nType, int cx, int cy) { CStandardDialogView::OnSize(nType, cx, cy); }

////////////////////////////////////////////////////////////////////////////
// Shared servers

IMPLEMENT_DYNCREATE(CViewMTSReqList, CSessionRowsView)

CViewMTSReqList::CViewMTSReqList() : CSessionRowsView(kReqColumns, count(kReqColumns), FALSE) {
  name(this, "MTS Request Queue Details", "KMTSReq.txt", "MTREQ.bmp", "MTREQM.bmp", TRUE);
}

void CViewMTSReqList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataMTSreqList &q = *m_data.data()[r];
    c[0] = fmt("%1.0f", q.sess_id());
    c[1] = q.sess_username();
    c[2] = q.circuit_status();
    c[3] = q.queue_name();
    c[4] = q.disp_name();
  });
}

IMPLEMENT_DYNCREATE(CViewMTSServList, CSessionRowsView)

CViewMTSServList::CViewMTSServList() : CSessionRowsView(kServColumns, count(kServColumns), FALSE) {
  name(this, "MTS Servers Details", "KMTSSrv.txt", "MTSELST.bmp", "MTSELSTM.bmp", TRUE);
}

void CViewMTSServList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataMTSservList &s = *m_data.data()[r];
    c[0] = s.serv_name();
    c[1] = s.serv_status();
    c[2] = fmt("%1.0f", s.serv_requests());
    c[3] = fmt("%1.0f", s.serv_idle());
    c[4] = fmt("%1.0f", s.serv_busy());
    c[5] = fmt("%1.0f%%", s.serv_busyrate_DER());
    c[6] = fmt("%1.0f", s.serv_sid());
    c[7] = s.serv_username();
  });
}

void CViewMTSServList::OnClickListCtrl() { klist::GotoSessionDetail(this, 6, GetSourceName(), FALSE); }

IMPLEMENT_DYNCREATE(CViewMTSDispList, CDetailRowsView)

CViewMTSDispList::CViewMTSDispList() : CDetailRowsView(kDispColumns, count(kDispColumns)) {
  name(this, "MTS Dispatchers Details", "KMTSDisp.txt", "MTDI.bmp", "MTDIM.bmp", TRUE);
}

void CViewMTSDispList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataMTSdispList &d = *m_data.data()[r];
    c[0] = d.disp_name();
    c[1] = d.disp_status();
    c[2] = d.disp_protocol();
    c[3] = fmt("%1.0f", d.disp_idle());
    c[4] = fmt("%1.0f", d.disp_busy());
    c[5] = fmt("%1.0f%%", d.disp_busyrate_DER());
    c[6] = fmt("%1.0f", d.disp_sessions());
    c[7] = fmt("%1.0f", d.disp_queued());
  });
}

IMPLEMENT_DYNCREATE(CViewMTSRespList, CDetailRowsView)

CViewMTSRespList::CViewMTSRespList() : CDetailRowsView(kRespColumns, count(kRespColumns)) {
  name(this, "MTS Response Queue Details", "KMTSRsp.txt", "MTSRESQ.bmp", "MTSRESQM.bmp", TRUE);
}

void CViewMTSRespList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataMTSrespList &q = *m_data.data()[r];
    c[0] = q.disp_name();
    c[1] = fmt("%1.0f", q.queue_size());
    c[2] = fmt("%1.0f", q.queue_wait());
    c[3] = fmt("%1.0f", q.queue_total());
    c[4] = fmt("%1.0f", q.queue_avg_wait_DER());
  });
}

////////////////////////////////////////////////////////////////////////////
// Buffer busy waits, latches, system performance

IMPLEMENT_DYNCREATE(CViewDBBufferList, CDetailRowsView)

CViewDBBufferList::CViewDBBufferList() : CDetailRowsView(kBufferColumns, count(kBufferColumns)) {
  name(this, "Database Buffer Busy Wait Details", "KBufBsy.txt", "dbulst.bmp", "dbulstm.bmp", TRUE);
}

void CViewDBBufferList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataWaitStat &w = *m_data.data()[r];
    c[0] = w.blk_class();
    c[1] = fmt("%1.0f", w.wait_count());
    c[2] = fmt("%1.0f", w.wait_time());
    c[3] = fmt("%1.1f", w.waitavg_DER());
  });
}

IMPLEMENT_DYNCREATE(CViewLatchGetMiss, CDetailRowsView)

CViewLatchGetMiss::CViewLatchGetMiss() : CDetailRowsView(kLatchColumns, count(kLatchColumns)) {
  name(this, "Latch Get Miss Details", "KLatch.txt", "lalist.bmp", "lalistm.bmp", TRUE);
}

void CViewLatchGetMiss::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataLatchGetmissDetail &l = *m_data.data()[r];
    c[0] = fmt("%1.01f", l.latch_id());
    c[1] = l.latch_name();
    c[2] = fmt("%1.0f", l.gets());
    c[3] = fmt("%1.0f", l.misses());
    c[4] = fmt("%1.0f%%", l.missratio_DER());
    c[5] = fmt("%1.0f", l.sleeps());
    c[6] = fmt("%1.0f", l.immed_gets());
    c[7] = fmt("%1.0f", l.immed_misses());
    c[8] = fmt("%1.0f%%", l.immedgetsratio_DER());
  });
}

IMPLEMENT_DYNCREATE(CViewSysPerf, CDetailRowsView)

CViewSysPerf::CViewSysPerf() : CDetailRowsView(kSysPerfColumns, count(kSysPerfColumns)) {
  name(this, "System Performance Details", "SysPerf.txt", "SysPLst.bmp", "SysPLstm.bmp", FALSE);
}

// The first fetch already asks for the last 120 minutes.
void CViewSysPerf::OnColumnsInserted() { m_data.SetInterval(120); }

void CViewSysPerf::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_data.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataSysPerfList &p = *m_data.data()[r];
    c[0] = p.collect_sysdate();
    c[1] = fmt("%1.0f", p.sysperf_value());
  });
}

////////////////////////////////////////////////////////////////////////////
// Rollback segments

IMPLEMENT_DYNCREATE(CViewRollbackSeg, CDetailRowsView)

CViewRollbackSeg::CViewRollbackSeg() : CDetailRowsView(kRbsColumns, count(kRbsColumns)) {
  name(this, "Rollback Segment Details", "KRBSeg.txt", "RSGLIST.bmp", "RSGLISTM.bmp", TRUE);
}

void CViewRollbackSeg::OnColumnsInserted() {
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, "Goto Undo Segment List to find rollback segment users");
}

// Starts with auto refresh on, sorted by "Trx", the most first.
void CViewRollbackSeg::OnInitialUpdate() {
  CDetailRowsView::OnInitialUpdate();
  m_bAutoRefreshMode = 1;
  CKInstOvwDlgDocument *doc = GetListDocument();
  auto *frame = dynamic_cast<CKStandardDialogFrame *>(GetParentFrame());
  if (doc && frame) {
    frame->SetAutoRefreshOnToolBar(1);
    doc->m_bListAutoRefresh = 1;
  }
  if (::IsWindow(m_list.m_hWnd)) {
    m_list.SetColumSortIndex(4);
    m_list.SetColumSortOrder(2);
    NMHDR hdr{m_hWnd, UINT_PTR(m_list.GetDlgCtrlID()), UINT(LVN_COLUMNCLICK)};
    m_list.SortColumnIndex(&hdr);
    m_nSortColumn = 4;
  }
}

void CViewRollbackSeg::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_rollbackSegs.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataRollbackSeg &s = *m_rollbackSegs.data()[r];
    c[0] = fmt("%1.0f", s.rbs_id());
    c[1] = s.rbs_name();
    c[2] = s.rbs_status();
    c[3] = s.rbs_tbsname();
    c[4] = fmt("%1.0f", s.rbs_xacts());
    c[5] = fmt("%1.1f%%", s.rbs_hdr_getmissratio_DER());
    c[6] = fmt("%1.0f", s.rbs_gets());
    c[7] = fmt("%1.0f", s.rbs_waits());
    c[8] = fmt("%1.0f", s.rbs_byteswritten());
    c[9] = fmt("%1.0f", s.rbs_wraps());
    c[10] = fmt("%1.0f", s.rbs_size_KB());
    c[11] = fmt("%1.0f", s.rbs_highwater_KB());
    c[12] = fmt("%1.0f", s.rbs_aveactive_KB());
    c[13] = fmt("%1.0f", s.rbs_aveshrink_KB());
    c[14] = fmt("%1.0f", s.rbs_optimal_KB());
    c[15] = fmt("%1.0f", s.rbs_shrinks());
    c[16] = fmt("%1.0f", s.rbs_extents());
    c[17] = fmt("%1.0f", s.rbs_maxextents());
  });
}

// The undo segment transactions of the row's segment; a transaction chosen
// there leads to its session's detail screen and closes this window.
void CViewRollbackSeg::OnClickListCtrl() {
  int item = m_list.GetNextItem(-1, LVNI_SELECTED);
  CKEventLog::PostUserEvent(this, "OnClickListCtrl()", GetDocumentTitleString(), kRbsSource, __LINE__, ", index %d",
                            item);
  if (item < 0) return;
  char text[256] = "";
  m_list.GetItemText(item, 0, text, 255);
  int rbsId = atoi(text);
  if (rbsId < 0) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kRbsSource, __LINE__, "%s", "Invalid Rollback Segment ID");
    return;
  }
  CKInstOvwDlgDocument *doc = GetListDocument();
  CUndoSegmentDialog dlg(mainWindow(), doc, rbsId);
  INT_PTR result = dlg.DoModal();
  UpdateWindow();
  if (result != IDOK) return;
  if (dlg.m_nSelectedSid == 0) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kRbsSource, __LINE__, "%s",
                                 "Invalid Undo Segment Transaction ID");
    return;
  }
  if (klist::ActivateSessionDetail(doc, dlg.m_nSelectedSid) && doc) doc->OnCloseDocument();
}

////////////////////////////////////////////////////////////////////////////
// CUndoSegmentDialog

IMPLEMENT_DYNAMIC(CUndoSegmentDialog, COracleInstanceDialog)

BEGIN_MESSAGE_MAP(CUndoSegmentDialog, COracleInstanceDialog)
  ON_WM_SIZE()
  ON_NOTIFY(NM_DBLCLK, IDC_UNDO_LIST, OnDblclkList)
END_MESSAGE_MAP()

CStringList &CUndoSegmentDialog::Headings() {
  static CStringList headings;
  return headings;
}

CUndoSegmentDialog::CUndoSegmentDialog(CWnd *pParent, CDocumentWndAware *pDocument, int nRbsId)
    : COracleInstanceDialog(IDD_UNDO_SEGMENT, pParent, pDocument), m_nRbsId(nRbsId), m_nSelectedSid(0), m_bSidChosen(0) {
  m_pParentWnd = pParent;
  if (Headings().IsEmpty()) {
    for (LPCSTR h : {"RBS Id", "RBS Name", "User Name", "Session ID", "          SQL Statement         "})
      Headings().AddTail(h);
  }
}

void CUndoSegmentDialog::DoDataExchange(CDataExchange *pDX) {
  COracleInstanceDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_UNDO_LIST, m_list);
}

BOOL CUndoSegmentDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  const BOOL right[] = {TRUE, FALSE, FALSE, TRUE, FALSE};
  int col = 0;
  for (POSITION pos = Headings().GetHeadPosition(); pos && col < 5; ++col) {
    CString h = Headings().GetNext(pos);
    m_list.InsertColumn(col, h, right[col] ? LVCFMT_RIGHT : LVCFMT_LEFT, m_list.GetStringWidth(h) + 20);
  }
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, "Goto Session Detail for session performance stats");
  {
    CKWaitCursor wait(mainWindow());
    CKZdContext *context = GetConnectionContext();
    void *position = GetInstancePosition();
    if (context && position && m_nRbsId >= 0) {
      auto trx = std::make_unique<CKZdContextDataUndoSegtrx>(nullptr, m_nRbsId);
      try {
        if (trx->Get(context, position) == 0) {
          for (int r = 0; r < int(trx->data().GetSize()); ++r) {
            const CKZdDataUndoSegtrx &t = *trx->data()[r];
            m_list.InsertItem(r, fmt("%1.0f", t.trx_rbsid()));
            m_list.SetItemText(r, 1, t.trx_rbsname());
            m_list.SetItemText(r, 2, t.trx_usrname());
            m_list.SetItemText(r, 3, fmt("%1.0f", t.trx_sessid()));
            m_list.SetItemText(r, 4, t.trx_SQLstmt());
          }
        }
      } catch (...) {
        CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kUndoSource, __LINE__, "%s", "");
      }
    } else {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kUndoSource, __LINE__, "%s",
                                   "Could not get Database Context");
    }
  }
  // Centred on the parent, then 80 pixels right and 114 down.
  CenterWindow(m_pParentWnd);
  CRect rect;
  GetWindowRect(&rect);
  MoveWindow(rect.left + 80, rect.top + 114, rect.Width(), rect.Height(), TRUE);
  return TRUE;
}

void CUndoSegmentDialog::OnDblclkList(NMHDR *, LRESULT *pResult) {
  {
    CKWaitCursor wait(mainWindow());
    int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item >= 0) {
      char text[256] = "";
      m_list.GetItemText(item, 3, text, 255);
      m_nSelectedSid = atoi(text);
      m_bSidChosen = 1;
      OnOK();
    }
  }
  *pResult = 0;
}

void CUndoSegmentDialog::OnOK() {
  if (!m_bSidChosen) m_nSelectedSid = 0;
  CKPaletteDialog::OnOK();
}

void CUndoSegmentDialog::OnCancel() { CKPaletteDialog::OnCancel(); }

void CUndoSegmentDialog::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (::IsWindow(m_list.m_hWnd)) {
    CRect client;
    GetClientRect(&client);
    FitControl(&m_list, client.Width(), client.bottom);
  }
}

////////////////////////////////////////////////////////////////////////////
// File waits and data file I/O

namespace {
template <class Record>
void fileWaitCells(const Record &w, CStringArray &c) {
  c[0] = w.event_name();
  c[1] = fmt("%1.0f", w.total_waits());
  c[2] = fmt("%1.0f", w.total_waittime());
  c[3] = fmt("%1.01f", w.avg_wait_DER());
}
}  // namespace

IMPLEMENT_DYNCREATE(CViewDataFile, CDetailRowsView)

CViewDataFile::CViewDataFile() : CDetailRowsView(kFileWaitColumns, count(kFileWaitColumns)) {
  name(this, "Data File Details", "KDFilIO.txt", "DFQ.bmp", "DFQM.bmp", TRUE);
}

void CViewDataFile::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_dataFileWaits.data().GetSize()),
           [this](int r, CStringArray &c) { fileWaitCells(*m_dataFileWaits.data()[r], c); });
}

IMPLEMENT_DYNCREATE(CViewRedoLogFile, CDetailRowsView)

CViewRedoLogFile::CViewRedoLogFile() : CDetailRowsView(kFileWaitColumns, count(kFileWaitColumns)) {
  name(this, "Redo Logfile Details", "KLgFilIO.txt", "REDO.bmp", "REDOM.bmp", TRUE);
}

void CViewRedoLogFile::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_redoLogWaits.data().GetSize()),
           [this](int r, CStringArray &c) { fileWaitCells(*m_redoLogWaits.data()[r], c); });
}

IMPLEMENT_DYNCREATE(CViewDatafileIOList, CDetailRowsView)

CViewDatafileIOList::CViewDatafileIOList() : CDetailRowsView(kFileIOColumns, count(kFileIOColumns)) {
  name(this, "Data File IO List", "KDatFil.txt", "DFLIST.bmp", "DFLISTM.bmp", TRUE);
}

void CViewDatafileIOList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_dataFileIO.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataDatafileIOList &f = *m_dataFileIO.data()[r];
    const CKZdDataDatafileIOList2 &io = f.datafileIO();
    c[0] = io.dbf_name();
    c[1] = io.dbf_tbsname();
    c[2] = fmt("%1.0f", io.dbf_physrds());
    c[3] = fmt("%1.0f", io.dbf_physwrts());
    c[4] = fmt("%1.0f", io.dbf_physblksrd());
    c[5] = fmt("%1.0f", io.dbf_physblkswrt());
    c[6] = fmt("%1.1f", f.dbf_AvgBlksRead_DER());
    c[7] = fmt("%1.1f", f.dbf_AvgBlksWrite_DER());
    c[8] = fmt("%1.0f", f.dbf_PhysBlksRead_DER());
    c[9] = fmt("%1.0f", f.dbf_PhysBlksWrite_DER());
  });
}

////////////////////////////////////////////////////////////////////////////
// The shared pool

IMPLEMENT_DYNCREATE(CViewDictCacheList, CDetailRowsView)

CViewDictCacheList::CViewDictCacheList() : CDetailRowsView(kDictColumns, count(kDictColumns)) {
  name(this, "Dictionary Cache Details", "KDCache.txt", "DILIST.bmp", "DILISTM.bmp", TRUE);
}

void CViewDictCacheList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_dictCaches.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataDiCache &d = *m_dictCaches.data()[r];
    c[0] = fmt("%4.01f", d.cache_id());
    c[1] = d.cache_name();
    c[2] = fmt("%1.0f", d.usage());
    c[3] = fmt("%1.0f", d.gets());
    c[4] = fmt("%1.0f", d.getmisses());
    c[5] = fmt("%2.0f%%", d.gethitratio_DER());
  });
}

IMPLEMENT_DYNCREATE(CViewLibCacheList, CDetailRowsView)

CViewLibCacheList::CViewLibCacheList() : CDetailRowsView(kLibColumns, count(kLibColumns)) {
  name(this, "Library Cache Details", "KLCache.txt", "Liblst.bmp", "Liblstm.bmp", TRUE);
}

void CViewLibCacheList::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(int(m_libCaches.data().GetSize()), [this](int r, CStringArray &c) {
    const CKZdDataLibCache &l = *m_libCaches.data()[r];
    c[0] = l.cache_namespace();
    c[1] = fmt("%1.0f", l.shpool_mem_KB());
    c[2] = fmt("%1.0f", l.gets());
    c[3] = fmt("%1.0f", l.gethits());
    c[4] = fmt("%1.0f%%", l.gethitratio_DER());
    c[5] = fmt("%1.0f", l.pins());
    c[6] = fmt("%1.0f", l.pinhits());
    c[7] = fmt("%1.0f%%", l.pinhitratio_DER());
    c[8] = fmt("%1.0f", l.reloads());
    c[9] = fmt("%1.0f%%", l.reloadpinratio_DER());
  });
}

IMPLEMENT_DYNCREATE(CViewFreeMemory, CDetailRowsView)

CViewFreeMemory::CViewFreeMemory() : CDetailRowsView(kFreeColumns, count(kFreeColumns)) {
  name(this, "Free Memory Details", "KSPFree.txt", "FRLST.bmp", "FRLSTM.bmp", FALSE);
}

// Three fixed rows from the one record; none without it.
void CViewFreeMemory::OnUpdate(CView *, LPARAM, CObject *) {
  FillList(m_freeMemory.data().GetSize() > 0 ? 3 : -1, [this](int r, CStringArray &c) {
    const CKZdDataShPoolFree &f = *m_freeMemory.data()[0];
    static const char *const kRows[] = {"Total Free (KB)", "Largest Free Extent (KB)", "Total Free Extents"};
    c[0] = kRows[r];
    c[1] = r == 0 ? fmt("%1.0f", f.shpool_free_KB())
                  : r == 1 ? fmt("%1.1f", f.shpool_maxfree_KB()) : fmt("%1.0f", f.shpool_free_exts());
  });
}

}  // namespace dbw

// The lists of this file by class name.
CRuntimeClass *dbwOwnListClass2(LPCSTR name) {
  for (CRuntimeClass *c :
       {DBW_CLASS(CViewMTSReqList), DBW_CLASS(CViewMTSServList), DBW_CLASS(CViewMTSDispList),
        DBW_CLASS(CViewMTSRespList), DBW_CLASS(CViewDBBufferList), DBW_CLASS(CViewLatchGetMiss),
        DBW_CLASS(CViewSysPerf), DBW_CLASS(CViewRollbackSeg), DBW_CLASS(CViewDataFile), DBW_CLASS(CViewRedoLogFile),
        DBW_CLASS(CViewDatafileIOList), DBW_CLASS(CViewDictCacheList), DBW_CLASS(CViewLibCacheList),
        DBW_CLASS(CViewFreeMemory)})
    if (strcmp(c->m_lpszClassName, name) == 0) return c;
  return nullptr;
}
