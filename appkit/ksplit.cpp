#include "ksplit.h"

#include <algorithm>

#include "eventlog.h"
#include "kcolors.h"
#include "kframes.h"

static const char kSplitSource[] = "split_vw";
static const char kViewSource[] = "vw_split";

// ---- fitting ----------------------------------------------------------------

CSize KFitPanes(KPaneFit &g) {
  g.rowFit.assign(size_t(g.rows), 0);
  g.colFit.assign(size_t(g.cols), 0);
  for (int i = 0; i < g.rows; ++i) g.rowFit[size_t(i)] = i < int(g.rowCur.size()) ? g.rowCur[size_t(i)] : 0;
  for (int j = 0; j < g.cols; ++j) g.colFit[size_t(j)] = j < int(g.colCur.size()) ? g.colCur[size_t(j)] : 0;
  for (int i = 0; i < g.rows; ++i)
    for (int j = 0; j < g.cols; ++j) {
      size_t at = size_t(i * g.cols + j);
      KPaneFit::Cell cell = at < g.cells.size() ? g.cells[at] : KPaneFit::Cell();
      CSize pane(0, 0);
      if (cell.kind == KPaneFit::ScrollView) {
        pane = CSize(cell.total.cx + 2 * g.cxBorder, cell.total.cy + 2 * g.cyBorder);
      } else if (cell.kind == KPaneFit::Nested && cell.nested >= 0 && cell.nested < int(g.nested.size())) {
        pane = KFitPanes(g.nested[size_t(cell.nested)]);
      }
      g.colFit[size_t(j)] = std::max(g.colFit[size_t(j)], int(pane.cx));
      g.rowFit[size_t(i)] = std::max(g.rowFit[size_t(i)], int(pane.cy));
    }
  int cx = g.cxGap * std::max(g.cols - 1, 0), cy = g.cyGap * std::max(g.rows - 1, 0);
  for (int w : g.colFit) cx += w;
  for (int h : g.rowFit) cy += h;
  g.fit = CSize(cx, cy);
  return g.fit;
}

// ---- CFormViewSplitterWnd ------------------------------------------------------

IMPLEMENT_DYNCREATE(CFormViewSplitterWnd, CSplitterWnd)
BEGIN_MESSAGE_MAP(CFormViewSplitterWnd, CSplitterWnd)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CFormViewSplitterWnd::CFormViewSplitterWnd()
    : m_bAutoDelete(FALSE), m_nParentRow(-1), m_nParentCol(-1), m_pParentSplitter(nullptr), m_pLastActiveView(nullptr) {}

CFormViewSplitterWnd::~CFormViewSplitterWnd() {
  m_pParentSplitter = nullptr;
  m_pLastActiveView = nullptr;
}

BOOL CFormViewSplitterWnd::CreateStatic(CWnd *pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  return CSplitterWnd::CreateStatic(pParentWnd, nRows, nCols, dwStyle, nID);
}

BOOL CFormViewSplitterWnd::CreateStatic(CFormViewSplitterWnd *pParent, int nRows, int nCols, DWORD dwStyle, int nRow,
                                        int nCol) {
  if (!pParent || !pParent->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd))) return FALSE;
  if (!CSplitterWnd::CreateStatic(pParent, nRows, nCols, dwStyle, UINT(pParent->IdFromRowCol(nRow, nCol))))
    return FALSE;
  m_pParentSplitter = pParent;
  m_nParentRow = nRow;
  m_nParentCol = nCol;
  return TRUE;
}

BOOL CFormViewSplitterWnd::CreateView(int row, int col, CRuntimeClass *pViewClass, SIZE sizeInit,
                                      CCreateContext *pContext) {
  if (!CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext)) return FALSE;
  CWnd *pane = GetPane(row, col);
  if (!pane) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSplitSource, __LINE__, "%s",
                                 "Failed To Create View in CFormViewSplitterWnd::CreateView!\n");
    return FALSE;
  }
  if (pane->IsKindOf(RUNTIME_CLASS(CSplitterFormView))) {
    static_cast<CSplitterFormView *>(pane)->SetRow(row);
    static_cast<CSplitterFormView *>(pane)->SetCol(col);
  }
  return TRUE;
}

void CFormViewSplitterWnd::DeleteView(int row, int col) {
  CWnd *pane = GetPane(row, col);
  if (!pane) return;
  if (GetActivePane() == pane) {
    // The next pane in row order takes the activation first.
    CWnd *next = nullptr;
    for (int k = 1; k < m_nRows * m_nCols && !next; ++k) {
      int at = (row * m_nCols + col + k) % (m_nRows * m_nCols);
      next = GetPane(at / m_nCols, at % m_nCols);
    }
    if (next) SetActivePane(0, 0, next);
    else if (CFrameWnd *frame = GetParentFrame()) frame->SetActiveView(nullptr, FALSE);
  }
  if (m_pLastActiveView == pane) m_pLastActiveView = nullptr;
  pane->DestroyWindow();
}

BOOL CFormViewSplitterWnd::ReplacePane(int row, int col, CRuntimeClass *pViewClass, CDocument *pDoc) {
  if (!pViewClass) return FALSE;
  if (CWnd *pane = GetPane(row, col)) {
    if (strcmp(pane->GetRuntimeClass()->m_lpszClassName, pViewClass->m_lpszClassName) == 0) return TRUE;
    DeleteView(row, col);
  }
  CCreateContext context;
  context.m_pCurrentDoc = pDoc;
  if (!CreateView(row, col, pViewClass, CSize(0, 0), &context)) {
    int box = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(EVT_ERROR, &box, this, kSplitSource, __LINE__, "%s",
                                 "Error creating a display window for the K Watchdesk.  This indicates that system "
                                 "resources are probably very low.  Close some other applications and restart the "
                                 "Watchdesk.");
    return FALSE;
  }
  InitialUpdateView(row, col);
  if (CWnd *pane = GetPane(row, col)) pane->ShowWindow(SW_SHOW);
  RecalcLayout();
  return TRUE;
}

void CFormViewSplitterWnd::InitialUpdateViews() {
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) InitialUpdateView(i, j);
}

void CFormViewSplitterWnd::InitialUpdateView(int row, int col) {
  CWnd *pane = GetPane(row, col);
  if (!pane) {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSplitSource, __LINE__,
                                 "Cannot InitialUpdateView at Row %d, Col %d, Null Pane!", row, col);
  } else if (pane->IsKindOf(RUNTIME_CLASS(CView))) {
    static_cast<CView *>(pane)->OnInitialUpdate();
  } else if (pane->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd))) {
    static_cast<CFormViewSplitterWnd *>(pane)->InitialUpdateViews();
  } else {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSplitSource, __LINE__,
                                 "Cannot InitialUpdateView at Row %d, Col %d, unrecognized Window Type!", row, col);
  }
}

CView *CFormViewSplitterWnd::SetActiveView(int row, int col) {
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSplitSource, __LINE__,
                                 "Cannot SetActiveView at Row %d, Col %d, Row or Col Out of range!", row, col);
    return nullptr;
  }
  CWnd *pane = GetPane(row, col);
  if (!pane) {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSplitSource, __LINE__,
                                 "Cannot SetActiveView at Row %d, Col %d, Null Pane!", row, col);
    return nullptr;
  }
  if (pane->IsKindOf(RUNTIME_CLASS(CView))) return static_cast<CView *>(pane);
  if (pane->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd)))
    return static_cast<CFormViewSplitterWnd *>(pane)->SetDefaultActiveView();
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSplitSource, __LINE__,
                               "Cannot SetActiveView at Row %d, Col %d, unrecognized Window Type!", row, col);
  return nullptr;
}

CView *CFormViewSplitterWnd::SetDefaultActiveView() {
  CWnd *pane = GetPane(0, 0);
  CView *view = nullptr;
  if (pane && pane->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd))) {
    view = static_cast<CFormViewSplitterWnd *>(pane)->SetDefaultActiveView();
  } else if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
    view = static_cast<CView *>(pane);
  } else {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSplitSource, __LINE__, "%s",
                                 "Unable to SetDefaultActiveView in CFormViewSplitterWnd, Unknown Pane Type.");
  }
  SetLastActiveView(view);
  return view;
}

CView *CFormViewSplitterWnd::SetLastActiveView(CView *pView) {
  CView *old = m_pLastActiveView;
  m_pLastActiveView = pView;
  if (pView != old && m_hWnd) {
    CWnd *up = GetOwner();
    if (!up) up = GetParent();
    if (up && up->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd)))
      static_cast<CFormViewSplitterWnd *>(up)->SetLastActiveView(pView);
  }
  return old;
}

void CFormViewSplitterWnd::SetActivePane(int row, int col, CWnd *pWnd) {
  CWnd *pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  if (pane->IsKindOf(RUNTIME_CLASS(CView))) {
    if (CFrameWnd *frame = GetParentFrame()) frame->SetActiveView(static_cast<CView *>(pane), TRUE);
  } else if (pane->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) {
    static_cast<CSplitterWnd *>(pane)->SetActivePane(0, 0, nullptr);
  } else {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSplitSource, __LINE__, "%s",
                                 "Next pane is not a view of SplitterWnd - calling SetFocus.");
    pane->SetFocus();
  }
}

namespace {
int s_fitDepth = 0;
bool s_fitChanged = false;
}  // namespace

void CFormViewSplitterWnd::DescribeFit(KPaneFit &g) {
  g = KPaneFit();
  g.rows = m_nRows, g.cols = m_nCols;
  g.cxBorder = m_cxBorder, g.cyBorder = m_cyBorder, g.cxGap = m_cxSplitterGap, g.cyGap = m_cySplitterGap;
  for (int i = 0; i < m_nRows; ++i) g.rowCur.push_back(m_rowInfo[i].nCurSize);
  for (int j = 0; j < m_nCols; ++j) g.colCur.push_back(m_colInfo[j].nCurSize);
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) {
      KPaneFit::Cell cell;
      CWnd *pane = GetPane(i, j);
      if (!pane) {
        CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSplitSource, __LINE__, "%s",
                                     "Encountered Null CWnd* in CFormViewSplitterWnd::GetPaneSizeToFitChildViews.");
      } else if (pane->IsKindOf(RUNTIME_CLASS(CScrollView))) {
        cell.kind = KPaneFit::ScrollView;
        cell.total = static_cast<CScrollView *>(pane)->GetTotalSize();
      } else if (pane->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd))) {
        cell.kind = KPaneFit::Nested;
        cell.nested = int(g.nested.size());
        g.nested.emplace_back();
        static_cast<CFormViewSplitterWnd *>(pane)->DescribeFit(g.nested.back());
      } else {
        cell.kind = KPaneFit::Other;
        CKEventLog::PostEventMessage(
            EVT_DEBUG, nullptr, this, kSplitSource, __LINE__,
            "Unknown Window Type at (R%d, C%d) in CFormViewSplitterWnd::ResizePanesToFitChildViews.\n", i, j);
      }
      g.cells.push_back(cell);
    }
}

// Sets every row and column whose fitted size differs as its new ideal size,
// here and in the nested splitters.
void CFormViewSplitterWnd::ApplyFit(const KPaneFit &g) {
  for (int i = 0; i < m_nRows && i < g.rows; ++i)
    if (g.rowFit[size_t(i)] != m_rowInfo[i].nCurSize) {
      SetRowInfo(i, g.rowFit[size_t(i)], m_rowInfo[i].nMinSize);
      s_fitChanged = true;
    }
  for (int j = 0; j < m_nCols && j < g.cols; ++j)
    if (g.colFit[size_t(j)] != m_colInfo[j].nCurSize) {
      SetColumnInfo(j, g.colFit[size_t(j)], m_colInfo[j].nMinSize);
      s_fitChanged = true;
    }
  for (int i = 0; i < g.rows; ++i)
    for (int j = 0; j < g.cols; ++j) {
      const KPaneFit::Cell &cell = g.cells[size_t(i * g.cols + j)];
      if (cell.kind != KPaneFit::Nested) continue;
      CWnd *pane = GetPane(i, j);
      if (pane && pane->IsKindOf(RUNTIME_CLASS(CFormViewSplitterWnd)))
        static_cast<CFormViewSplitterWnd *>(pane)->ApplyFit(g.nested[size_t(cell.nested)]);
    }
}

void CFormViewSplitterWnd::GetPaneSizeToFitChildViews(int &cx, int &cy, BOOL bResize) {
  if (s_fitDepth++ == 0) s_fitChanged = false;
  KPaneFit g;
  DescribeFit(g);
  CSize fit = KFitPanes(g);
  cx = fit.cx, cy = fit.cy;
  if (bResize) ApplyFit(g);
  if (--s_fitDepth == 0 && s_fitChanged) {
    s_fitChanged = false;
    RecalcLayout();
  }
}

void CFormViewSplitterWnd::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

void CFormViewSplitterWnd::OnShowWindow(BOOL, UINT) { Default(); }

// ---- CFixedPaneSplitterWnd --------------------------------------------------------

IMPLEMENT_DYNCREATE(CFixedPaneSplitterWnd, CFormViewSplitterWnd)
BEGIN_MESSAGE_MAP(CFixedPaneSplitterWnd, CFormViewSplitterWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOVE()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

void CFixedPaneSplitterWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CFixedPaneSplitterWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CFixedPaneSplitterWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CFixedPaneSplitterWnd::OnMove(int, int) { Default(); }

void CFixedPaneSplitterWnd::OnPaletteChanged(CWnd *) {
  Default();
  Invalidate(TRUE);
}

void CFixedPaneSplitterWnd::OnDrawSplitter(CDC *pDC, ESplitType nType, const CRect &rect) {
  if (!pDC) {
    RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    return;
  }
  CPalette *old = nullptr;
  bool selected = CKColors::IsKPaletteNeeded(pDC);
  if (selected) old = pDC->SelectPalette(CKColors::GetPalette(), FALSE);
  COLORREF border = CKColors::GetSplitterWindowBorderColor(pDC);
  CRect inner = rect;
  inner.DeflateRect(1, 1);
  switch (nType) {
    case splitBar: pDC->FillSolidRect(&rect, border); break;
    case splitBorder:
      pDC->Draw3dRect(&rect, border, border);
      pDC->Draw3dRect(&inner, border, border);
      break;
    case splitBox: {
      COLORREF face = CKColors::GetDialogFaceColor(pDC);
      pDC->Draw3dRect(&rect, border, face);
      pDC->Draw3dRect(&inner, border, face);
      break;
    }
    case splitIntersection: break;
  }
  if (selected) pDC->SelectPalette(old, FALSE);
}

// ---- CParentTrackingFixedPaneSplitterWnd ------------------------------------------

IMPLEMENT_DYNCREATE(CParentTrackingFixedPaneSplitterWnd, CFixedPaneSplitterWnd)
BEGIN_MESSAGE_MAP(CParentTrackingFixedPaneSplitterWnd, CFixedPaneSplitterWnd)
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

void CParentTrackingFixedPaneSplitterWnd::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  Default();
  CWnd *parent = GetParent();
  if (!lpwndpos || !::IsWindow(m_hWnd) || !parent || !::IsWindow(parent->m_hWnd)) return;
  int cx = -1, cy = -1;
  GetPaneSizeToFitChildViews(cx, cy, FALSE);
  if (cx < 0 && cy < 0) return;
  lpwndpos->cx = cx;
  lpwndpos->cy = cy;
}

// ---- CSplitterFormView --------------------------------------------------------------

IMPLEMENT_DYNCREATE(CSplitterFormView, CFormViewKZD)
BEGIN_MESSAGE_MAP(CSplitterFormView, CFormViewKZD)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CSplitterFormView::CSplitterFormView() : CFormViewKZD(0), m_nRow(-1), m_nCol(-1) {}
CSplitterFormView::CSplitterFormView(UINT nIDTemplate) : CFormViewKZD(nIDTemplate), m_nRow(-1), m_nCol(-1) {}
CSplitterFormView::~CSplitterFormView() = default;

int CSplitterFormView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CFormViewKZD::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

namespace {
BOOL CALLBACK setFontProc(HWND h, LPARAM font) {
  ::SendMessageA(h, WM_SETFONT, WPARAM(font), FALSE);
  return TRUE;
}
}  // namespace

void CSplitterFormView::OnInitialUpdate() {
  CFormViewKZD::OnInitialUpdate();
  {
    CClientDC dc(this);
    if (CKColors::IsKColorSupported(&dc)) {
      CPalette *old = nullptr;
      bool selected = CKColors::IsKPaletteNeeded(&dc);
      if (selected) old = dc.SelectPalette(CKColors::GetPalette(), FALSE);
      dc.RealizePalette();
      if (selected) dc.SelectPalette(old, FALSE);
    }
  }
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) {
    HFONT font = main->GetHFontNormal();
    SendMessage(WM_SETFONT, WPARAM(font), FALSE);
    ::EnumChildWindows(m_hWnd, setFontProc, LPARAM(font));
  }
}

void CSplitterFormView::OnActivateView(BOOL bActivate, CView *pActivateView, CView *pDeactiveView) {
  CKEventLog::PostEventMessage(EVT_EVENT, nullptr, this, kViewSource, __LINE__, "%s::OnActivateView ( %s, AVw %s, DVw %s )",
                               GetRuntimeClass()->m_lpszClassName, bActivate ? "TRUE" : "FALSE",
                               pActivateView ? pActivateView->GetRuntimeClass()->m_lpszClassName : "NULL",
                               pDeactiveView ? pDeactiveView->GetRuntimeClass()->m_lpszClassName : "NULL");
  CFormViewKZD::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

CString CSplitterFormView::FormatEyeballToolTipText(LPCSTR title, LPCSTR label, double value, double average,
                                                    double deviation, double qsum) {
  CString s;
  s.Format("%s\n%s\t%1.0f%%\n%s\t%1.0f%%\n%s\t%1.0f%%\n%s\t%1.0f%%\n", title, label, value, "Average", average,
           "Std Deviation", deviation, "Qsum", qsum);
  return s;
}

CString CSplitterFormView::FormatFunnelToolTipText(LPCSTR title, double queueValue, double queueMean,
                                                   double queueDeviation, double waitValue, double waitMean,
                                                   double waitDeviation) {
  CString s;
  s.Format("%s\nQueue Value\t%1.0f\nMean\t%1.0f\nStd Deviation\t%1.0f\nWait Value\t%1.0f\nMean\t%1.0f\nStd Deviation\t%1.0f",
           title, queueValue, queueMean, queueDeviation, waitValue, waitMean, waitDeviation);
  return s;
}

CString CSplitterFormView::FormatRampToolTipTextPeak(LPCSTR title, double current, double peak, double average,
                                                     double deviation) {
  CString s;
  s.Format("%s\nCurrent\t%1.0f\nPeak\t%1.0f\nAverage\t%1.0f\nStd Dev\t%1.0f", title, current, peak, average, deviation);
  return s;
}

CString CSplitterFormView::FormatRampToolTipTextMax(LPCSTR title, double current, double average, double maximum) {
  CString s;
  s.Format("%s\nCurrent\t%1.0f\nAverage\t%1.0f\nMax\t%1.0f", title, current, average, maximum);
  return s;
}

CString CSplitterFormView::FormatSkewToolTipText(LPCSTR title, LPCSTR firstLabel, double firstValue,
                                                 LPCSTR secondLabel, double secondValue) {
  CString s;
  s.Format("%s\n%s\t%1.0f\n%s\t%1.0f", title, firstLabel, firstValue, secondLabel, secondValue);
  return s;
}

CString CSplitterFormView::FormatPipeToolTipText(LPCSTR title, double sent, double received, LPCSTR unit) {
  CString s;
  s.Format("%s\nSent\t%1.0f %s\nReceived\t%1.0f %s", title, sent, unit, received, unit);
  return s;
}

CString CSplitterFormView::FormatLineGraphToolTipText(LPCSTR title, LPCSTR label, double value, LPCSTR rangeLabel,
                                                      double low, double high) {
  CString s;
  s.Format("%s\n%s\t%1.0f\n%s\t%1.0f to %1.0f", title, label, value, rangeLabel, low, high);
  return s;
}
