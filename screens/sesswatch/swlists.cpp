// The session detail's list windows and the open-cursors pop-up.
#include "swlists.h"

#include <cstring>
#include <memory>

#include "dlgkitres.h"
#include "eventlog.h"
#include "kcolors.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kuser.h"
#include "roundbtn.h"
#include "zddb.h"
#include "zddbstmt.h"

namespace {

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {{IDD_OPEN_CURSORS,
                     "",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_VISIBLE | WS_THICKFRAME,
                     0,
                     0,
                     140,
                     52,
                     {{IDC_SD_OPENCUR, "LISTBOX", "",
                       LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0, 140, 52}}}}});

using klist::count;
using klist::fmt;
using klist::mainWindow;

const KListColumn kWaitColumns[] = {{"Event Name", FALSE, FALSE},
                                    {"Waits", TRUE, TRUE},
                                    {"Timeouts", TRUE, TRUE},
                                    {"Total Wait", TRUE, TRUE},
                                    {"Average Wait", TRUE, TRUE}};

}  // namespace

CString OpenCursorAddress(const CKZdDataOpenCursors &record) {
  const unsigned char *bytes = record.sqladdr();
  if (!bytes) return CString();
  CString text(std::string(reinterpret_cast<const char *>(bytes), strnlen(reinterpret_cast<const char *>(bytes),
                                                                          CKZdDataOpenCursors::addressBytes))
                   .c_str());
  text.TrimRight();
  return text;
}

////////////////////////////////////////////////////////////////////////////
// CInstSDDlgView

IMPLEMENT_DYNAMIC(CInstSDDlgView, CStandardDialogView)

BEGIN_MESSAGE_MAP(CInstSDDlgView, CStandardDialogView)
  ON_COMMAND(ID_STDDLG_DELTA_MODE, OnOptionDeltaMode)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_DELTA_MODE, OnUpdateOptionDeltaMode)
  ON_COMMAND(ID_STDDLG_SIGMA, OnSigmaMode)
  ON_COMMAND(ID_STDDLG_DELTA, OnDeltaMode)
  ON_COMMAND(IDC_STDBAR_AUTOREFRESH, OnBtnAutoRefresh)
  ON_COMMAND(ID_STDDLG_AUTO_REFRESH, OnOptionAutoRefresh)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_AUTO_REFRESH, OnUpdateOptionAutoRefresh)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CInstSDDlgView::CInstSDDlgView(const KListColumn *columns, int n, LPCSTR source)
    : m_nFetchStatus(-15), m_bSigmaMode(1), m_bAutoRefreshMode(0), m_pColumns(columns), m_nColumns(n),
      m_lpszSource(source) {
  m_bBusy = TRUE;
  m_bFilters = FALSE;
  klist::SetHeadings(this, columns, n);
}
CInstSDDlgView::~CInstSDDlgView() = default;

CKDVISDDocument *CInstSDDlgView::GetListDocument() const {
  return dynamic_cast<CKDVISDDocument *>(CView::GetDocument());
}

CSessionDetailDocument *CInstSDDlgView::GetSessionDetailDocument() const {
  CKDVISDDocument *doc = GetListDocument();
  return doc ? doc->GetSessionDetailDocument() : nullptr;
}

void CInstSDDlgView::OnInitialUpdate() {
  UpdateData(FALSE);
  SetInitialFrameSettings();
  {
    CKWaitCursor wait(mainWindow());
    klist::InsertColumns(this, m_pColumns, m_nColumns);
  }
  CKDVISDDocument *doc = GetListDocument();
  if (CSessionDetailDocument *detail = doc ? doc->GetSessionDetailDocument() : nullptr) {
    m_bSigmaMode = !detail->GetDeltaMode();
    m_bAutoRefreshMode = doc->m_bListAutoRefresh;
    ApplyDeltaMode(!m_bSigmaMode);
  }
  CStandardDialogView::OnInitialUpdate();
}

void CInstSDDlgView::OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags) {
  if (CKZdContextData *data = GetListContextData()) {
    CSessionDetailDocument *detail = GetSessionDetailDocument();
    CKZdContext *context = detail ? detail->GetSessionContext() : nullptr;
    if (!context) return;
    void *position = GetInstancePosition();
    if (!position) {
      CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, "DViewISD", __LINE__, "%s",
                                   "Could not Refresh Context in OnRefreshContexztData!");
      return;
    }
    m_nFetchStatus = data->Get(context, position);
  }
  OnUpdate(nullptr, 0, nullptr);
}

void CInstSDDlgView::RefreshPFrame(int nItem) {
  klist::ShowModes(this, m_bSigmaMode, m_bAutoRefreshMode);
  CStandardDialogView::RefreshPFrame(nItem);
}

void CInstSDDlgView::SetSigmaMode(int sigma) {
  klist::SetSigmaMode(this, &m_bSigmaMode, sigma, GetListDocument(), GetListContextData());
}

void CInstSDDlgView::ApplyDeltaMode(int delta) { klist::ApplyDeltaMode(delta, GetListDocument(), GetListContextData()); }

void CInstSDDlgView::FillFetched(const std::function<int(CKZdContext *, void *)> &fetch,
                                 const klist::RowFormatter &row, const std::function<void()> &done) {
  CKDVISDDocument *doc = GetListDocument();
  auto inFill = [&]() -> int {
    if (!doc || !doc->GetSessionDetailDocument()) return -1;
    CKZdContext *context = doc->GetConnectionContext();
    void *position = doc->GetInstancePosition();
    if (!context || !position) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, GetSourceName(), __LINE__, "%s",
                                   "Could not get Database Context");
      return -1;
    }
    return fetch(context, position);
  };
  klist::Fill(this, GetSourceName(), 0, row, [this](int item) { RefreshPFrame(item); }, inFill, done);
}

void CInstSDDlgView::OnOptionDeltaMode() {
  klist::OnOptionDeltaMode(this, &m_bSigmaMode, GetListDocument(), GetListContextData());
}
void CInstSDDlgView::OnUpdateOptionDeltaMode(CCmdUI *pCmdUI) { klist::UpdateDeltaModeUI(this, m_bSigmaMode, pCmdUI); }
void CInstSDDlgView::OnSigmaMode() { klist::OnSigmaDelta(this, 1, &m_bSigmaMode, GetListDocument(), GetListContextData()); }
void CInstSDDlgView::OnDeltaMode() { klist::OnSigmaDelta(this, 0, &m_bSigmaMode, GetListDocument(), GetListContextData()); }
void CInstSDDlgView::OnBtnAutoRefresh() {
  CKDVISDDocument *doc = GetListDocument();
  klist::OnAutoRefresh(this, "OnBtnAutoRefresh()", &m_bAutoRefreshMode, doc ? &doc->m_bListAutoRefresh : nullptr);
}
void CInstSDDlgView::OnOptionAutoRefresh() {
  CKDVISDDocument *doc = GetListDocument();
  klist::OnAutoRefresh(this, "OnOptionAutoRefresh()", &m_bAutoRefreshMode, doc ? &doc->m_bListAutoRefresh : nullptr);
}
void CInstSDDlgView::OnUpdateOptionAutoRefresh(CCmdUI *pCmdUI) { klist::UpdateAutoRefreshUI(m_bAutoRefreshMode, pCmdUI); }
void CInstSDDlgView::OnSize(UINT nType, int cx, int cy) { CStandardDialogView::OnSize(nType, cx, cy); }

////////////////////////////////////////////////////////////////////////////
// The four lists

IMPLEMENT_DYNCREATE(CViewLockList, CInstSDDlgView)

CViewLockList::CViewLockList() : CInstSDDlgView(klist::kLockColumns, count(klist::kLockColumns), "DVLckLst") {
  m_strViewName = "Lock List Details";
  m_strFileName = "KLocks.txt";
  m_strBitmap = "llist.bmp";
  m_strBitmapMask = "llistm.bmp";
  m_bToggle = FALSE;
}

void CViewLockList::OnUpdate(CView *, LPARAM, CObject *) {
  std::unique_ptr<CKZdContextDataLocks> locks;
  FillFetched(
      [&](CKZdContext *context, void *position) {
        locks = std::make_unique<CKZdContextDataLocks>(nullptr, int(GetSessionDetailDocument()->GetSID()), 1);
        return locks->Get(context, position) == 0 ? int(locks->data().GetSize()) : -1;
      },
      [&](int r, CStringArray &c) { klist::FormatLockRow(*locks->data()[r], c); },
      [&] { locks.reset(); });
}

IMPLEMENT_DYNCREATE(CViewSegmentList, CInstSDDlgView)

CViewSegmentList::CViewSegmentList() : CInstSDDlgView(klist::kSegmentColumns, count(klist::kSegmentColumns), "dvsegli") {
  m_strViewName = "Segment List Details";
  m_strFileName = "KSeg.txt";
  m_strBitmap = "SGLIST.bmp";
  m_strBitmapMask = "SGLISTM.bmp";
  m_bToggle = FALSE;
}

void CViewSegmentList::OnUpdate(CView *, LPARAM, CObject *) {
  std::unique_ptr<CKZdContextDataSegmentList> segments;
  FillFetched(
      [&](CKZdContext *context, void *position) {
        m_strSchema = GetSessionDetailDocument()->GetUserName();
        segments = std::make_unique<CKZdContextDataSegmentList>(nullptr, m_strSchema, m_strName, m_strTablespace,
                                                                m_strType);
        return segments->Get(context, position) == 0 ? int(segments->data().GetSize()) : -1;
      },
      [&](int r, CStringArray &c) {
        const CKZdDataSegmentList &s = *segments->data()[r];
        c[0] = s.seg_schema();
        c[1] = s.seg_name();
        c[2] = s.seg_tbsname();
        c[3] = s.seg_type();
        c[4] = fmt("%1.0f", s.seg_size_KB());
      },
      [&] { segments.reset(); });
}

IMPLEMENT_DYNCREATE(CViewSynonymList, CInstSDDlgView)

CViewSynonymList::CViewSynonymList() : CInstSDDlgView(klist::kSynonymColumns, count(klist::kSynonymColumns), "DVSynL") {
  m_strViewName = "Synonym List Details";
  m_strFileName = "KSyn.txt";
  m_strBitmap = "SYLIST.bmp";
  m_strBitmapMask = "SYLISTM.bmp";
  m_bToggle = FALSE;
}

void CViewSynonymList::OnUpdate(CView *, LPARAM, CObject *) {
  std::unique_ptr<CKZdContextDataSynonymList> synonyms;
  FillFetched(
      [&](CKZdContext *context, void *position) {
        m_strSchema = GetSessionDetailDocument()->GetUserName();
        synonyms = std::make_unique<CKZdContextDataSynonymList>(nullptr, m_strSchema, m_strName, m_strTable,
                                                                m_strTableSchema);
        return synonyms->Get(context, position) == 0 ? int(synonyms->data().GetSize()) : -1;
      },
      [&](int r, CStringArray &c) {
        const CKZdDataSynonymList &s = *synonyms->data()[r];
        c[0] = s.syn_name();
        c[1] = s.syn_schema();
        c[2] = s.syn_tblname();
        c[3] = s.syn_tblschema();
        c[4] = s.syn_dblink();
      },
      [&] { synonyms.reset(); });
}

IMPLEMENT_DYNCREATE(CViewSessionWait, CInstSDDlgView)

CViewSessionWait::CViewSessionWait() : CInstSDDlgView(kWaitColumns, count(kWaitColumns), "dvswait") {
  m_strViewName = "Session Wait list";
  m_strFileName = "KSesWait.txt";
  m_strBitmap = "SWLIST.bmp";
  m_strBitmapMask = "SWLISTM.bmp";
  m_bToggle = TRUE;
}

void CViewSessionWait::OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags) {
  CKWaitCursor wait(mainWindow());
  CKEventLog::PostUserEvent(this, "OnEventsRefresh()", GetDocumentTitleString(), GetSourceName(), __LINE__, "%s", "");
  CSessionDetailDocument *detail = GetSessionDetailDocument();
  CKZdContext *context = detail ? detail->GetSessionContext() : nullptr;
  void *position = GetInstancePosition();
  if (!context || !position || !context->IsKindOf(RUNTIME_CLASS(CKZdContextSessionDetail))) return;
  try {
    m_data.setSID(int(detail->GetSID()));
    m_nFetchStatus = m_data.Get(context, position);
    OnUpdate(nullptr, 0, nullptr);
    if (m_nFetchStatus != 0)
      CKEventLog::PostEventMessage(EVT_ALERT, nullptr, this, GetSourceName(), __LINE__, "%s",
                                   "Cannot Refresh SessionEvents!");
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, GetSourceName(), __LINE__, "%s", "");
  }
}

void CViewSessionWait::OnUpdate(CView *, LPARAM, CObject *) {
  klist::Fill(
      this, GetSourceName(), m_nFetchStatus == 0 ? int(m_data.data().GetSize()) : -1,
      [this](int r, CStringArray &c) {
        const CKZdDataSessionEvents &e = *m_data.data()[r];
        c[0] = e.event();
        c[1] = fmt("%.0f", e.waits());
        c[2] = fmt("%.0f", e.timeouts());
        c[3] = fmt("%.0f", e.waittime());
        c[4] = e.waits() == 0 ? CString("0") : fmt("%.01f", e.waittime() / e.waits());
      },
      [this](int item) { RefreshPFrame(item); });
}

////////////////////////////////////////////////////////////////////////////
// COpenCursorsDialog

BEGIN_MESSAGE_MAP(COpenCursorsDialog, CDoaDialog)
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
  ON_CONTROL(LBN_DBLCLK, IDC_SD_OPENCUR, OnDblclkListOpenCursors)
END_MESSAGE_MAP()

COpenCursorsDialog::COpenCursorsDialog(CSessionDetailDocument *pDoc, CWnd *pParent, CRect rect)
    : CDoaDialog(IDD_OPEN_CURSORS, pParent, nullptr), m_pDoc(pDoc), m_rect(rect), m_pParent(pParent) {
  m_rect.right += 250;
  m_rect.bottom += 150;
}

BOOL COpenCursorsDialog::Create(UINT nIDTemplate, CWnd *pParent) { return CDoaDialog::Create(nIDTemplate, pParent); }

void COpenCursorsDialog::DoDataExchange(CDataExchange *pDX) {
  CDoaDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SD_OPENCUR, m_list);
}

BOOL COpenCursorsDialog::OnInitDialog() {
  CDoaDialog::OnInitDialog();
  CKZdContext *context = m_pDoc ? m_pDoc->GetSessionContext() : nullptr;
  void *position = m_pDoc ? m_pDoc->GetInstancePosition() : nullptr;
  CZdDb *db = m_pDoc ? m_pDoc->GetZdDb() : nullptr;
  UINT sid = m_pDoc ? m_pDoc->GetSID() : 0;
  if (!context || !db || !sid) {
    AfxMessageBox("Cannot load cursors!", MB_OK);
    return TRUE;
  }
  short status;
  {
    CWinThread *thread = AfxGetThread();
    CKWaitCursor wait(thread ? thread->GetMainWnd() : nullptr);
    m_cursors.setSID(int(sid));
    m_cursors.setDelta(m_pDoc->GetDeltaMode());
    status = m_cursors.Get(context, position);
  }
  if (!::IsWindow(m_list.m_hWnd)) return TRUE;
  CKMDIFrameWnd *frame = K_AfxGetMainWnd();
  HFONT font = frame ? frame->GetHFontNormal() : nullptr;
  SendMessage(WM_SETFONT, WPARAM(font), FALSE);
  CClientDC dc(this);
  HGDIOBJ before = font ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
  int widest = 0;
  if (status == 0) {
    for (INT_PTR i = 0; i < m_cursors.data().GetSize(); ++i) {
      CString text = m_cursors.data()[i]->sqlcmd();
      text.TrimRight();
      CSize extent = dc.GetTextExtent(text);
      if (extent.cx > widest) widest = extent.cx;
      m_list.SendMessage(LB_INSERTSTRING, WPARAM(i), LPARAM(LPCSTR(text)));
    }
  }
  m_list.SetFocus();
  if (m_cursors.data().GetSize() == 0) {
    m_rect.right -= 200;
    m_rect.bottom -= 100;
  }
  MoveWindow(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), FALSE);
  m_list.SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(widest), 0);
  if (before) ::SelectObject(dc.GetSafeHdc(), before);
  if (m_toolTip.Create(this)) m_toolTip.AddWindowTooltip(&m_list, "Goto SQL Window to analyze and explain SQL");
  return FALSE;
}

void COpenCursorsDialog::OnSize(UINT, int, int) {
  Default();
  if (!::IsWindow(m_list.m_hWnd)) return;
  CRect r;
  GetWindowRect(&r);
  m_list.MoveWindow(-1, 0, r.Width() + 3, r.Height() + 1, TRUE);
}

HBRUSH COpenCursorsDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  CClientDC dc(this);
  if (CKColors::IsKColorSupported(&dc)) pDC->SelectPalette(CKColors::GetPalette(), FALSE);
  if (nCtlColor == CTLCOLOR_LISTBOX) {
    pDC->SetTextColor(CKColors::GetWindowTextColor(pDC));
    pDC->SetBkColor(CKColors::GetShmemFreeCellColor(pDC));
    return CKColors::GetShmemFreeCellHBRUSH();
  }
  return CDoaDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL COpenCursorsDialog::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (pWnd && ::IsWindow(m_list.m_hWnd) && pWnd->m_hWnd == m_list.m_hWnd) {
    if (HCURSOR hand = CRoundBitmapButton::GetAlternateHCursor()) {
      ::SetCursor(hand);
      return TRUE;
    }
  }
  return CDoaDialog::OnSetCursor(pWnd, nHitTest, message);
}

void COpenCursorsDialog::OnDblclkListOpenCursors() {
  CKEventLog::PostUserEvent(this, "OnDblclkListOpenCursors()", m_pDoc ? LPCSTR(m_pDoc->GetTitleString()) : "",
                            "swlists", __LINE__, "%s", "");
  CWinThread *thread = AfxGetThread();
  CKWaitCursor wait(thread ? thread->GetMainWnd() : nullptr);
  int item = m_list.GetCurSel();
  if (item < 0 || item >= m_cursors.data().GetSize() || !m_pDoc) return;
  // Everything the last step needs: hiding the pop-up destroys and deletes it.
  CString connect = m_pDoc->GetConnectString(), user = m_pDoc->GetUserID(), password = m_pDoc->GetPassword(),
          alias = m_pDoc->GetAlias();
  const CKZdDataOpenCursors &record = *m_cursors.data()[item];
  CString address = OpenCursorAddress(record);
  double hash = record.sqlhash();
  CString statement = record.sqlcmd();
  CString parseUser;
  if (CZdDb *db = m_pDoc->GetZdDb()) {
    auto *lookup = new CZdDbGetParseUser(db, address, hash);
    lookup->run();
    parseUser = lookup->parseUser();
    delete lookup;
  }
  ShowWindow(SW_HIDE);
  CSqlWindowActivator activator(connect, user, password, alias, statement, parseUser, address, hash);
  if (CKStdApp *app = K_AfxGetApp()) app->ActivateDocument(&activator, TRUE);
}
