// Static splitter windows: a grid of panes with borders and bars.
#include <afxext.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd *pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes || m_hWnd) return FALSE;
  m_nRows = nRows, m_nCols = nCols;
  for (int i = 0; i < kMaxPanes; ++i) m_rowInfo[i] = m_colInfo[i] = CRowColInfo();
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), HBRUSH(COLOR_BTNFACE + 1));
  return CWnd::Create(cls, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass *pViewClass, SIZE sizeInit, CCreateContext *pContext) {
  if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass) return FALSE;
  if (GetPane(row, col)) return FALSE;  // the pane is taken
  CObject *obj = pViewClass->CreateObject();
  auto *wnd = dynamic_cast<CWnd *>(obj);
  if (!wnd) {
    delete obj;
    return FALSE;
  }
  if (sizeInit.cx > 0) m_colInfo[col].nIdealSize = sizeInit.cx;
  if (sizeInit.cy > 0) m_rowInfo[row].nIdealSize = sizeInit.cy;
  CRect rect(0, 0, sizeInit.cx, sizeInit.cy);
  if (!wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, UINT(IdFromRowCol(row, col)), pContext)) {
    // A window that came and went deleted its own object (views do); otherwise it is ours.
    if (AfxIsLiveObject(wnd) && !wnd->m_hWnd) delete wnd;
    return FALSE;
  }
  return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd *pane = GetPane(row, col);
  if (pane) pane->DestroyWindow();
}

CWnd *CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h ? CWnd::FromHandlePermanent(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd *pWnd, int *pRow, int *pCol) {
  if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
  int row = id / 16, col = id % 16;
  if (id < 0 || row >= m_nRows || col >= m_nCols) return FALSE;
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int &cyCur, int &cyMin) const {
  cyCur = cyMin = 0;
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rowInfo[row].nCurSize, cyMin = m_rowInfo[row].nMinSize;
}
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rowInfo[row].nIdealSize = std::max(cyIdeal, 0), m_rowInfo[row].nMinSize = std::max(cyMin, 0);
}
void CSplitterWnd::GetColumnInfo(int col, int &cxCur, int &cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= m_nCols) return;
  cxCur = m_colInfo[col].nCurSize, cxMin = m_colInfo[col].nMinSize;
}
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_colInfo[col].nIdealSize = std::max(cxIdeal, 0), m_colInfo[col].nMinSize = std::max(cxMin, 0);
}

namespace {
// Each but the last takes its ideal size while room is left; the last takes the rest.
void layoutAxis(int total, int gap, int n, int *ideal, int *cur) {
  int left = total;
  for (int i = 0; i < n; ++i) {
    int size = i == n - 1 ? left : std::min(ideal[i], left);
    cur[i] = std::max(size, 0);
    left -= cur[i] + gap;
    left = std::max(left, 0);
  }
}
}  // namespace

CRect CSplitterWnd::GetCellRect(int row, int col) const {
  int x = 0, y = 0;
  for (int j = 0; j < col; ++j) x += m_colInfo[j].nCurSize + m_cxSplitterGap;
  for (int i = 0; i < row; ++i) y += m_rowInfo[i].nCurSize + m_cySplitterGap;
  return CRect(x, y, x + m_colInfo[col].nCurSize, y + m_rowInfo[row].nCurSize);
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int ideal[kMaxPanes], cur[kMaxPanes];
  for (int j = 0; j < m_nCols; ++j) ideal[j] = m_colInfo[j].nIdealSize;
  layoutAxis(client.Width(), m_cxSplitterGap, m_nCols, ideal, cur);
  for (int j = 0; j < m_nCols; ++j) m_colInfo[j].nCurSize = cur[j];
  for (int i = 0; i < m_nRows; ++i) ideal[i] = m_rowInfo[i].nIdealSize;
  layoutAxis(client.Height(), m_cySplitterGap, m_nRows, ideal, cur);
  for (int i = 0; i < m_nRows; ++i) m_rowInfo[i].nCurSize = cur[i];
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) {
      CWnd *pane = GetPane(i, j);
      if (!pane) continue;
      CRect r = GetCellRect(i, j);
      if (!pane->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) r.DeflateRect(m_cxBorder, m_cyBorder);
      pane->SetWindowPos(nullptr, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
  Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC *) { return TRUE; }  // OnPaint covers all

void CSplitterWnd::OnDrawSplitter(CDC *pDC, ESplitType nType, const CRect &rect) {
  if (!pDC) {
    RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    return;
  }
  COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW),
           light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  switch (nType) {
    case splitBorder:
      pDC->Draw3dRect(&rect, shadow, light);
      pDC->Draw3dRect(rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2, ::GetSysColor(COLOR_WINDOWFRAME),
                      face);
      break;
    case splitBox:
      pDC->Draw3dRect(&rect, face, ::GetSysColor(COLOR_WINDOWFRAME));
      pDC->Draw3dRect(rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2, light, shadow);
      break;
    case splitBar:
    case splitIntersection: pDC->FillSolidRect(&rect, face); break;
  }
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Bars between the cells, their crossings, then the border of every view pane.
  for (int j = 0; j + 1 < m_nCols; ++j) {
    CRect c = GetCellRect(0, j);
    OnDrawSplitter(&dc, splitBar, CRect(c.right, 0, c.right + m_cxSplitterGap, client.bottom));
  }
  for (int i = 0; i + 1 < m_nRows; ++i) {
    CRect c = GetCellRect(i, 0);
    OnDrawSplitter(&dc, splitBar, CRect(0, c.bottom, client.right, c.bottom + m_cySplitterGap));
  }
  for (int i = 0; i + 1 < m_nRows; ++i)
    for (int j = 0; j + 1 < m_nCols; ++j) {
      CRect c = GetCellRect(i, j);
      OnDrawSplitter(&dc, splitIntersection, CRect(c.right, c.bottom, c.right + m_cxSplitterGap, c.bottom + m_cySplitterGap));
    }
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) {
      CWnd *pane = GetPane(i, j);
      if (pane && pane->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) continue;
      OnDrawSplitter(&dc, splitBorder, GetCellRect(i, j));
    }
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  m_nTrackCol = m_nTrackRow = -1;
  for (int j = 0; j + 1 < m_nCols; ++j) {
    CRect c = GetCellRect(0, j);
    if (point.x >= c.right && point.x < c.right + m_cxSplitterGap) m_nTrackCol = j, m_nTrackStart = c.left;
  }
  for (int i = 0; i + 1 < m_nRows && m_nTrackCol < 0; ++i) {
    CRect c = GetCellRect(i, 0);
    if (point.y >= c.bottom && point.y < c.bottom + m_cySplitterGap) m_nTrackRow = i, m_nTrackStart = c.top;
  }
  if (m_nTrackCol >= 0 || m_nTrackRow >= 0) SetCapture();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) {
  if (m_nTrackCol < 0 && m_nTrackRow < 0) return;
  if (m_nTrackCol >= 0) m_colInfo[m_nTrackCol].nIdealSize = std::max(0, int(point.x) - m_nTrackStart - m_cxSplitterGap / 2);
  if (m_nTrackRow >= 0) m_rowInfo[m_nTrackRow].nIdealSize = std::max(0, int(point.y) - m_nTrackStart - m_cySplitterGap / 2);
  m_nTrackCol = m_nTrackRow = -1;
  ::ReleaseCapture();
  RecalcLayout();
}

CWnd *CSplitterWnd::GetActivePane(int *pRow, int *pCol) {
  CFrameWnd *frame = GetParentFrame();
  CWnd *view = frame ? frame->GetActiveView() : CWnd::FromHandlePermanent(::GetFocus());
  return IsChildPane(view, pRow, pCol) ? view : nullptr;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd *pWnd) {
  CWnd *pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  if (auto *view = dynamic_cast<CView *>(pane)) {
    if (CFrameWnd *frame = GetParentFrame()) frame->SetActiveView(view);
  } else {
    pane->SetFocus();
  }
}
