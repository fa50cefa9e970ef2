// The list screens' frame and its tool bar.
#include "dlgframe.h"

#include "bitmap24.h"
#include "dlgkitres.h"
#include "eventlog.h"
#include "kcolors.h"
#include "kframes.h"
#include "kzdtime.h"

////////////////////////////////////////////////////////////////////////////
// CStandardDialogToolBar

BEGIN_MESSAGE_MAP(CStandardDialogToolBar, CKPaletteDialogBar)
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CStandardDialogToolBar, CKPaletteDialogBar)
  ON_EVENT(CStandardDialogToolBar, IDC_STDBAR_TOGGLE, 1, OnStateChangeToggle, VTS_BOOL)
END_EVENTSINK_MAP()

CStandardDialogToolBar::CStandardDialogToolBar() : m_bSigmaMode(TRUE), m_bFilters(FALSE), m_bToggle(TRUE) {}

CStandardDialogToolBar::~CStandardDialogToolBar() = default;

void CStandardDialogToolBar::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialogBar::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STDBAR_AUTO, m_staticAuto);
  DDX_Control(pDX, IDC_STDBAR_AUTOREFRESH, m_btnAutoRefresh);
  DDX_Control(pDX, IDC_STDBAR_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_STDBAR_FILTERS, m_btnFilters);
  DDX_Control(pDX, IDC_STDBAR_DEFAULTSIZE, m_btnDefaultSize);
  DDX_Control(pDX, IDC_STDBAR_TIME, m_staticTime);
  DDX_Control(pDX, IDC_STDBAR_LASTREFRESH, m_staticLastRefresh);
  DDX_Control(pDX, IDC_STDBAR_TITLE, m_btnTitle);
  DDX_Control(pDX, IDC_STDBAR_TOGGLE, m_toggle);
  DDX_Text(pDX, IDC_STDBAR_TIME, m_strTime);
}

BOOL CStandardDialogToolBar::Create(CKStandardDialogFrame *pFrame) {
  if (!CKPaletteDialogBar::Create(pFrame, IDD_STDDIALOG_TOOLBAR, CBRS_TOP, IDW_STDDIALOG_TOOLBAR)) return FALSE;
  UpdateData(FALSE);
  {
    CClientDC dc(this);
    CBitmap24 sigma;
    if (sigma.load("16sigu.bmp") && sigma.create(&dc, TRUE) && m_toggle.m_hWnd) {
      CRect r;
      m_toggle.GetWindowRect(&r);
      ScreenToClient(&r);
      m_toggle.MoveWindow(r.left, r.top, 2 * int(sigma.infoHdr()->biWidth), int(sigma.infoHdr()->biHeight));
    }
  }
  m_toggle.SetSeparation(0);
  m_toggle.Configure(0, "S", "D");
  m_toggle.SetToolTipText("Toggle display (summation/difference)");
  m_toggle.SetShowToolTip(TRUE);
  m_toggle.LoadStandardBitmaps(1, "tgl_l.bmp", "16sigu.bmp", "16sigd.bmp");
  m_toggle.LoadStandardBitmaps(2, "tgl_r.bmp", "16delu.bmp", "16deld.bmp");
  for (CRoundBitmapButton *b : {&m_btnRefresh, &m_btnFilters, &m_btnDefaultSize})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  m_btnFilters.ShowWindow(SW_HIDE);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CStandardDialogToolBar::allControls() const {
  for (const CWnd *w : {static_cast<const CWnd *>(&m_staticAuto), static_cast<const CWnd *>(&m_btnAutoRefresh),
                        static_cast<const CWnd *>(&m_btnRefresh), static_cast<const CWnd *>(&m_btnFilters),
                        static_cast<const CWnd *>(&m_btnDefaultSize), static_cast<const CWnd *>(&m_staticTime),
                        static_cast<const CWnd *>(&m_staticLastRefresh), static_cast<const CWnd *>(&m_btnTitle),
                        static_cast<const CWnd *>(&m_toggle)})
    if (!::IsWindow(w->m_hWnd)) return FALSE;
  return TRUE;
}

namespace {
int widthOf(const CWnd &w) {
  CRect r;
  w.GetWindowRect(&r);
  return r.Width();
}

// Moves a control to x in its parent, keeping its top, width and height.
void placeAt(CWnd &w, int x) {
  CRect r;
  w.GetWindowRect(&r);
  w.GetParent()->ScreenToClient(&r);
  w.SetWindowPos(nullptr, x, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct Slot {
  CWnd *wnd;
  int gap;  // to the next one
};
}  // namespace

int CStandardDialogToolBar::CalcMinimumToolBar() {
  if (!::IsWindow(m_hWnd)) return 0;
  int w = widthOf(m_btnTitle) + 12;
  if (m_bToggle) w += widthOf(m_toggle) + widthOf(m_btnAutoRefresh) + widthOf(m_staticAuto) + 22;
  w += widthOf(m_staticLastRefresh) + widthOf(m_staticTime) + widthOf(m_btnRefresh) + widthOf(m_btnDefaultSize) + 41;
  if (m_bFilters) w += widthOf(m_btnFilters) + 12;
  return w;
}

void CStandardDialogToolBar::LayoutControls(int cx) {
  if (!allControls()) return;
  // Left to right, each with the gap that follows it.
  std::vector<Slot> slots;
  if (m_bToggle) slots.insert(slots.end(), {{&m_toggle, 7}, {&m_btnAutoRefresh, 0}, {&m_staticAuto, 15}});
  slots.insert(slots.end(), {{&m_staticLastRefresh, 5}, {&m_staticTime, 12}, {&m_btnRefresh, 12}, {&m_btnDefaultSize, 12}});
  if (m_bFilters) slots.push_back({&m_btnFilters, 12});
  if (CalcMinimumToolBar() < cx) {
    int right = cx - 10;
    for (size_t i = slots.size(); i-- > 0;) {
      int left = right - widthOf(*slots[i].wnd);
      placeAt(*slots[i].wnd, left);
      if (i > 0) right = left - slots[i - 1].gap;
    }
  } else {
    int x = widthOf(m_btnTitle) + 12;
    for (const Slot &s : slots) {
      placeAt(*s.wnd, x);
      x += widthOf(*s.wnd) + s.gap;
    }
  }
}

void CStandardDialogToolBar::OnSize(UINT nType, int cx, int cy) {
  CKPaletteDialogBar::OnSize(nType, cx, cy);
  LayoutControls(cx);
}

void CStandardDialogToolBar::OnMove(int x, int y) { CKPaletteDialogBar::OnMove(x, y); }
void CStandardDialogToolBar::OnShowWindow(BOOL bShow, UINT nStatus) { CKPaletteDialogBar::OnShowWindow(bShow, nStatus); }
void CStandardDialogToolBar::OnDestroy() { CKPaletteDialogBar::OnDestroy(); }

void CStandardDialogToolBar::OnStateChangeToggle(BOOL bState) {
  m_bSigmaMode = bState;
  if (auto *frame = dynamic_cast<CKStandardDialogFrame *>(GetParent()))
    frame->OnCmdMsg(bState ? ID_STDDLG_SIGMA : ID_STDDLG_DELTA, CN_COMMAND, nullptr, nullptr);
  m_toggle.SetState(bState);
}

////////////////////////////////////////////////////////////////////////////
// CKStandardDialogFrame

IMPLEMENT_DYNCREATE(CKStandardDialogFrame, CKPaletteFrameWnd)

BEGIN_MESSAGE_MAP(CKStandardDialogFrame, CKPaletteFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_VIEW_TOOLBAR, OnViewToolbar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateViewToolbar)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_WM_ACTIVATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CKStandardDialogFrame::CKStandardDialogFrame() : m_pToolBar(nullptr) {}

CKStandardDialogFrame::~CKStandardDialogFrame() { delete m_pToolBar; }

BOOL CKStandardDialogFrame::barIsWindow() const { return m_pToolBar && ::IsWindow(m_pToolBar->m_hWnd); }

int CKStandardDialogFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKPaletteFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!CreateToolBar()) return -1;
  RecalcLayout();
  return 0;
}

BOOL CKStandardDialogFrame::CreateToolBar() {
  m_pToolBar = new CStandardDialogToolBar;
  if (!m_pToolBar->Create(this)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, "frm_sdlg", __LINE__,
                                 "Failed to create top tool bar on View Dialogs!");
    return FALSE;
  }
  m_pToolBar->SetBarStyle(m_pToolBar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  return TRUE;
}

void CKStandardDialogFrame::SetLastRefreshTime(CTime time) {
  if (!barIsWindow()) return;
  m_pToolBar->m_strTime = time.GetTime() > 0 ? "  " + CKTime::GetTimeInAMPM(time) : CString("");
  m_pToolBar->UpdateData(FALSE);
}

void CKStandardDialogFrame::SetSigmaModeOnToolBar(BOOL bSigma) {
  if (!barIsWindow()) return;
  m_pToolBar->m_bSigmaMode = bSigma;
  m_pToolBar->m_toggle.SetState(bSigma);
}

void CKStandardDialogFrame::SetAutoRefreshOnToolBar(BOOL bAuto) {
  if (!m_pToolBar) return;
  const char *image = bAuto ? "radf.bmp" : "rade.bmp";
  CRoundBitmapButton &b = m_pToolBar->m_btnAutoRefresh;
  b.LoadBitmaps(image, image, image, image, "radm.bmp");
  if (::IsWindow(b.m_hWnd)) b.Invalidate();
}

void CKStandardDialogFrame::SetFilters(BOOL bFilters) {
  if (!m_pToolBar) return;
  m_pToolBar->m_bFilters = bFilters;
  if (!bFilters || !barIsWindow()) return;
  CRect r;
  m_pToolBar->GetClientRect(&r);
  m_pToolBar->LayoutControls(r.Width());
  m_pToolBar->m_btnFilters.ShowWindow(SW_SHOW);
  m_pToolBar->Invalidate();
}

void CKStandardDialogFrame::SetToggle(BOOL bToggle) {
  if (!m_pToolBar) return;
  m_pToolBar->m_bToggle = bToggle;
  if (bToggle || !barIsWindow()) return;
  m_pToolBar->m_toggle.ShowWindow(SW_HIDE);
  m_pToolBar->m_btnAutoRefresh.ShowWindow(SW_HIDE);
  m_pToolBar->m_staticAuto.ShowWindow(SW_HIDE);
  m_pToolBar->Invalidate();
}

void CKStandardDialogFrame::LoadBitmap(CString strName, CString strMask) {
  if (!barIsWindow()) return;
  CRoundBitmapButton &b = m_pToolBar->m_btnTitle;
  b.EnableWindow(FALSE);
  CClientDC dc(m_pToolBar);
  if (CKColors::IsFullPaletteSupported(&dc)) b.LoadBitmaps(strName, strName, strName, strName, strMask);
  else b.ShowWindow(SW_HIDE);
}

int CKStandardDialogFrame::GetToolbarLength() {
  if (!barIsWindow()) return 0;
  CRect r;
  m_pToolBar->m_btnTitle.GetWindowRect(&r);
  return r.Height() + 26;
}

int CKStandardDialogFrame::GetToolbarWidth() {
  if (!barIsWindow()) return 0;
  CRect r;
  m_pToolBar->GetWindowRect(&r);
  return r.Width();
}

int CKStandardDialogFrame::CalcMinimumToolBar() { return barIsWindow() ? m_pToolBar->CalcMinimumToolBar() : 0; }

void CKStandardDialogFrame::DestroyFrameWnd() { DestroyWindow(); }

void CKStandardDialogFrame::OnViewToolbar() {
  if (!barIsWindow()) return;
  ShowControlBar(m_pToolBar, !m_pToolBar->IsVisible(), FALSE);
  RecalcLayout();
}

void CKStandardDialogFrame::OnUpdateViewToolbar(CCmdUI *pCmdUI) {
  if (!barIsWindow()) {
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(m_pToolBar->IsVisible() ? 1 : 0);
}

void CKStandardDialogFrame::OnFileClose() {}

void CKStandardDialogFrame::OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized) {
  CKPaletteFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_INACTIVE)
    if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) main->SetActiveExtraFrame(this);
}

void CKStandardDialogFrame::OnDestroy() {
  CKPaletteFrameWnd::OnDestroy();
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) {
    if (main->GetActiveExtraFrame() == this) main->SetActiveExtraFrame(nullptr);
    main->SetFocus();
  }
}

void CKStandardDialogFrame::OnSize(UINT nType, int cx, int cy) { CKPaletteFrameWnd::OnSize(nType, cx, cy); }

BOOL CKStandardDialogFrame::LoadFrame(UINT nIDResource, DWORD dwStyle, CWnd *pParent, CCreateContext *pContext) {
  m_bAddToTitle = (dwStyle & FWS_ADDTOTITLE) != 0;
  return CKPaletteFrameWnd::LoadFrame(nIDResource, dwStyle, pParent, pContext);
}

void CKStandardDialogFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!m_bAddToTitle) return;
  CDocument *doc = bAddToTitle ? GetActiveDocument() : nullptr;
  SetWindowText(doc ? LPCSTR(doc->GetTitle()) : "");
}
