// The memory map gauge.
#include "memgridctl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "eventlog.h"
#include "kcolors.h"

namespace {
const char kSource[] = "memgridctl";
enum { IDC_CENTERSTRING = 201 };

kuser::Resources g_page(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{IDD_GAUGE_PROPPAGE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 30,
                                            {{-1, "STATIC", "Center String", 0, 6, 8, 60, 10},
                                             {IDC_CENTERSTRING, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
                                              70, 6, 170, 12}}});
  return t;
}());

void warn(const CObject *who, int line, const CString &text) {
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, who, kSource, line, "%s", static_cast<LPCSTR>(text));
}
}  // namespace

CFont *CSharedMemoryCtrl::m_pCenterFont = nullptr;
int CSharedMemoryCtrl::m_nInstances = 0;

BEGIN_MESSAGE_MAP(CSharedMemoryCtrl, CKOleControl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CSharedMemoryCtrl, CKOleControl)
  DISP_PROPERTY_NOTIFY(CSharedMemoryCtrl, "CenterString", m_strCenterString, OnCenterStringChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CSharedMemoryCtrl, "bAutoScale", m_bAutoScale, OnModified, VT_BOOL)
  DISP_PROPERTY_NOTIFY(CSharedMemoryCtrl, "strUnits", m_strUnits, OnModified, VT_BSTR)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetColumns", SetColumns, VT_BOOL, VTS_I4)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetRowsPerCol", SetRowsPerCol, VT_BOOL, VTS_I4 VTS_I4)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetRowValues", SetRowValues, VT_BOOL, VTS_I4 VTS_I4 VTS_BSTR VTS_R8 VTS_I2)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetColumnValues", SetColumnValues, VT_BOOL, VTS_I4 VTS_BSTR VTS_R8 VTS_I2)
  DISP_FUNCTION(CSharedMemoryCtrl, "Invalidate", Repaint, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(CSharedMemoryCtrl, "GetRowColFromPoint", GetRowColFromPoint, VT_BOOL, VTS_I4 VTS_I4 VTS_PI4 VTS_PI4)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetShowToolTip", SetShowTip, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetToolTipText", SetToolTipTitle, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION(CSharedMemoryCtrl, "Configure", Configure, VT_EMPTY, VTS_BOOL VTS_BSTR VTS_BSTR)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetRowColor", SetRowColor, VT_BOOL, VTS_I4 VTS_I4 VTS_I4)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetShowAlternateCursor", SetShowAltCursor, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetLogScaling", SetLogScaling, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetPenStyle", SetPenStyle, VT_BOOL, VTS_I4 VTS_I4 VTS_I4)
  DISP_FUNCTION(CSharedMemoryCtrl, "SetMaxBoxFill", SetMaxBoxFill, VT_BOOL, VTS_I4 VTS_I4 VTS_R8)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CSharedMemoryCtrl, CKOleControl)
  EVENT_CUSTOM("ClickEx", FireClickEx, VTS_I4 VTS_I4)
  EVENT_CUSTOM("MouseMoveEx", FireMouseMoveEx, VTS_I4 VTS_I4)
  EVENT_CUSTOM("MouseDownEx", FireMouseDownEx, VTS_I4 VTS_I4)
  EVENT_CUSTOM("MouseUpEx", FireMouseUpEx, VTS_I4 VTS_I4)
  EVENT_STOCK_MOUSEDOWN()
  EVENT_STOCK_MOUSEMOVE()
  EVENT_STOCK_MOUSEUP()
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
END_EVENT_MAP()

BEGIN_MESSAGE_MAP(CSharedMemoryPropPage, COlePropertyPage)
  ON_EN_CHANGE(IDC_CENTERSTRING, OnChangeCenterString)
END_MESSAGE_MAP()

void CSharedMemoryPropPage::DoDataExchange(CDataExchange *dx) {
  m_bExchanging = TRUE;
  kgauge::exchangeField(dx, IDC_CENTERSTRING, m_strCenterString, "CenterString");
  DDP_PostProcessing(dx);
  m_bExchanging = FALSE;
}

// Every change in the edit applies the page at once.
void CSharedMemoryPropPage::OnChangeCenterString() {
  if (!m_bExchanging) UpdateData(TRUE);
}

K_GAUGE_MODULE(CSharedMemoryCtrl, CSharedMemoryPropPage, K_GAUGE_BASE_MEMGRID, "MEMGRIDLib", "memgrid",
               "Orvane.memgridCtrl.1", "memgrid Control", "MEMGRID.memgridPropPage.1", afxRegInsertable, 0x20191)

CSharedMemoryCtrl::CSharedMemoryCtrl() {
  KInitGaugeIIDs();
  if (m_nInstances++ == 0) {
    m_pCenterFont = new CFont;
    m_pCenterFont->CreatePointFont(1000, "ARIAL NARROW");
  }
}

CSharedMemoryCtrl::~CSharedMemoryCtrl() {
  if (--m_nInstances == 0) {
    delete m_pCenterFont;
    m_pCenterFont = nullptr;
  }
}

// The tree.

BOOL CSharedMemoryCtrl::SetColumns(long nCols) {
  if (nCols < 0) return FALSE;
  try {
    m_ShMemArray.SetChildCount(int(nCols));
  } catch (CMemoryException *e) {
    e->Delete();
  }
  return TRUE;
}

CShareMemArray *CSharedMemoryCtrl::Column(long nCol, const char *method) {
  if (nCol < 0 || nCol >= m_ShMemArray.GetSize()) return nullptr;
  CShareMemArray *col = m_ShMemArray.GetChild(int(nCol));
  if (!col) {
    CString text;
    if (method)
      text.Format("CSharedMemoryCtrl::%s, Null Row Element in m_ShMemArray at Index %d.", method, int(nCol));
    else
      text.Format("Null Row Element in m_ShMemArray at Index %d.", int(nCol));
    warn(this, __LINE__, text);
  }
  return col;
}

CShareMemArray *CSharedMemoryCtrl::Row(long nCol, long nRow, const char *method) {
  CShareMemArray *col = Column(nCol, method);
  if (!col || nRow < 0 || nRow >= col->GetSize()) return nullptr;
  return col->GetChild(int(nRow));
}

BOOL CSharedMemoryCtrl::SetRowsPerCol(long nCol, long nRows) {
  if (nRows < 0 || nCol < 0 || nCol >= m_ShMemArray.GetSize()) return FALSE;
  CShareMemArray *col = m_ShMemArray.GetChild(int(nCol));
  if (!col) {
    CString text;
    text.Format("Null Row Element in m_ShMemArray at Index %d.\n", int(nCol));
    warn(this, __LINE__, text);
    return FALSE;
  }
  try {
    col->SetChildCount(int(nRows));
  } catch (CMemoryException *e) {
    e->Delete();
  }
  return TRUE;
}

BOOL CSharedMemoryCtrl::SetRowValues(long nCol, long nRow, LPCSTR lpszTitle, double dValue, short nState) {
  CShareMemArray *row = Row(nCol, nRow, nullptr);
  if (!row) return FALSE;
  row->m_strLabel = lpszTitle ? lpszTitle : "";
  row->m_dValue = dValue;
  row->m_nState = nState;
  return TRUE;
}

BOOL CSharedMemoryCtrl::SetColumnValues(long nCol, LPCSTR lpszTitle, double dValue, short nState) {
  CShareMemArray *col = Column(nCol, "SetColumnValues");
  if (!col) return FALSE;
  col->m_strLabel = lpszTitle ? lpszTitle : "";
  col->m_dValue = dValue;
  col->m_nState = nState;
  return TRUE;
}

BOOL CSharedMemoryCtrl::SetRowColor(long nCol, long nRow, long crColor) {
  CShareMemArray *row = Row(nCol, nRow, "SetRowColor");
  if (!row) return FALSE;
  row->m_crColor = COLORREF(crColor);
  return TRUE;
}

BOOL CSharedMemoryCtrl::SetPenStyle(long nCol, long nRow, long nPenStyle) {
  CShareMemArray *row = Row(nCol, nRow, "SetPenStyle");
  if (!row) return FALSE;
  row->m_nPenStyle = int(nPenStyle);
  return TRUE;
}

BOOL CSharedMemoryCtrl::SetMaxBoxFill(long nCol, long nRow, double dPercent) {
  CShareMemArray *row = Row(nCol, nRow, "SetMaxBoxFill");
  if (!row) return FALSE;
  row->m_dMaxBoxFill = dPercent;
  return TRUE;
}

void CSharedMemoryCtrl::Configure(BOOL bAutoScale, LPCSTR lpszUnits, LPCSTR lpszBackBmp) {
  m_bAutoScale = bAutoScale;
  m_strUnits = lpszUnits ? lpszUnits : "";
  LoadBitmap24(&m_bmpCell, lpszBackBmp ? lpszBackBmp : "");
  m_bShowBitmap = TRUE;
}

BOOL CSharedMemoryCtrl::GetRowColFromPoint(long x, long y, long *plCol, long *plRow) {
  long col = -1, row = -1;
  const CPoint pt(static_cast<int>(x), static_cast<int>(y));
  if (m_ShMemArray.m_rect.PtInRect(pt)) {
    for (int c = 0; c < m_ShMemArray.GetSize(); ++c) {
      CShareMemArray *column = m_ShMemArray.GetChild(c);
      if (!column || !column->m_rect.PtInRect(pt)) continue;
      col = c;
      if (!column->HasChildren()) {
        row = 0;
      } else {
        for (int r = 0; r < column->GetSize(); ++r) {
          CShareMemArray *cell = column->GetChild(r);
          if (cell && cell->m_rect.PtInRect(pt)) {
            row = r;
            break;
          }
        }
      }
      break;
    }
  }
  if (plCol) *plCol = col;
  if (plRow) *plRow = row;
  return col >= 0 && row >= 0;
}

// Mouse.

void CSharedMemoryCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  GetRowColFromPoint(point.x, point.y, &m_lPressCol, &m_lPressRow);
  if (m_lPressCol >= 0 && m_lPressRow >= 0) FireMouseDownEx(m_lPressCol, m_lPressRow);
  CKOleControl::OnLButtonDown(nFlags, point);
}

void CSharedMemoryCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  long col, row;
  GetRowColFromPoint(point.x, point.y, &col, &row);
  if ((col != m_lMoveCol || row != m_lMoveRow) && col >= 0 && row >= 0) FireMouseMoveEx(col, row);
  m_lMoveCol = col, m_lMoveRow = row;
  CKOleControl::OnMouseMove(nFlags, point);
}

void CSharedMemoryCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  long col, row;
  GetRowColFromPoint(point.x, point.y, &col, &row);
  FireMouseUpEx(col, row);
  if (col == m_lPressCol && row == m_lPressRow) FireClickEx(col, row);
  m_lPressCol = m_lPressRow = -1;
  CKOleControl::OnLButtonUp(nFlags, point);
}

// Layout.

double CSharedMemoryCtrl::Share(double v) const { return m_bLogScaling && v > 0 ? std::log10(v) : v; }

CString CSharedMemoryCtrl::ValueText(const CShareMemArray &node, BOOL bPainting) const {
  const double v = node.GetValue();
  if (m_bAutoScale) return MemgridSizeText(v, m_strUnits);
  CString text;
  text.Format(bPainting ? " %01.0lf" : "%01.0lf", v);
  return text;
}

int CSharedMemoryCtrl::TextWidth(CDC *dc, const CShareMemArray &node) const {
  CString text = node.m_strLabel;
  if (!text.IsEmpty()) text += "...";
  text += ValueText(node, FALSE);
  return dc->GetTextExtent(text).cx;
}

int CSharedMemoryCtrl::LineHeight(CDC *dc, const CShareMemArray &node) const {
  const int label = dc->GetTextExtent(node.m_strLabel).cy, value = dc->GetTextExtent(ValueText(node, FALSE)).cy;
  return std::max(label, value) + (node.m_nState ? 2 : 0);
}

void CSharedMemoryCtrl::DrawVerticalBoxRecurse(CDC *dc, CShareMemArray &node, const CRect &r) {
  node.m_rect = r;
  const int count = node.GetSize();
  if (count == 0) return;
  std::vector<double> share(static_cast<size_t>(count));
  std::vector<int> width(static_cast<size_t>(count), 0);
  double total = 0;
  int widths = 0;
  for (int i = 0; i < count; ++i) {
    share[size_t(i)] = Share(node.GetChildValue(i));
    if (CShareMemArray *child = node.GetChild(i))
      for (int k = 0; k < child->GetSize(); ++k)
        if (CShareMemArray *cell = child->GetChild(k)) width[size_t(i)] = std::max(width[size_t(i)], TextWidth(dc, *cell));
    total += share[size_t(i)];
    widths += width[size_t(i)];
  }
  const int free = r.right - r.left - widths;
  const double scale = free >= 1 && total > 0 ? double(free) / total : 0.0;
  int x = r.left;
  for (int i = 0; i < count; ++i) {
    CShareMemArray *child = node.GetChild(i);
    if (!child) continue;
    if (x > r.right - 2) {
      CString text;
      text.Format("Cannot draw box %d in DrawVerticalBoxRecurse!", i);
      warn(this, __LINE__, text);
      continue;
    }
    const int extra = scale > 0 ? int(std::trunc(share[size_t(i)] * scale + 0.5)) : free / count;
    int right = std::min(x + width[size_t(i)] + extra, r.right - 1);
    if (i == count - 1) right = r.right - 1;
    DrawHorizontalBoxRecurse(dc, *child, CRect(x, r.top, right, r.bottom));
    x = right;
  }
}

void CSharedMemoryCtrl::DrawHorizontalBoxRecurse(CDC *dc, CShareMemArray &node, const CRect &r) {
  node.m_rect = r;
  const int count = node.GetSize();
  if (count == 0) return;
  double total = 0;
  for (int i = 0; i < count; ++i) total += Share(node.GetChildValue(i));
  const int h = LineHeight(dc, node);
  const int avail = r.bottom - count * h - r.top + 1;
  const double scale = avail >= 1 && total > 0 ? double(avail) / total : 0.0;
  double carry = 0, remaining = total;
  int y = r.top;
  for (int i = 0; i < count; ++i) {
    CShareMemArray *child = node.GetChild(i);
    if (!child) continue;
    if (y > r.bottom - 2) {
      CString text;
      text.Format("Cannot draw box %d in DrawHorizontalBoxRecurse!", i);
      warn(this, __LINE__, text);
      continue;
    }
    int d;
    if (scale == 0) {
      d = avail / count;
    } else {
      double f = node.GetChildValue(i);
      // The excess cut from a capped row enlarges the rows after it; none
      // is left to share out once a capped row held the whole total.
      if (carry > 0 && remaining > 0) {
        const double enlarged = (carry / remaining + 1) * f;
        carry += f - enlarged;
        f = enlarged;
      }
      f = Share(f);
      const double m = child->m_dMaxBoxFill;
      if (total > 0 && f / total > m) {
        carry += f - m * total;
        remaining -= f;
        f = m * total;
      }
      d = int(std::trunc(f * scale + 0.5));
    }
    int bottom = std::min(y + h + d, r.bottom - 1);
    if (i == count - 1) bottom = r.bottom - 1;
    DrawVerticalBoxRecurse(dc, *child, CRect(r.left, y, r.right, bottom));
    y = bottom;
  }
}

// Painting.

void CSharedMemoryCtrl::FillLeaves(CDC *dc, CShareMemArray &node) {
  if (!node.HasChildren()) {
    const COLORREF c = node.m_crColor == COLORREF(-1) ? CKColors::GetShmemFaceColor(dc) : node.m_crColor;
    if (!node.m_rect.IsRectEmpty()) dc->FillSolidRect(&node.m_rect, c);
    return;
  }
  for (int i = 0; i < node.GetSize(); ++i)
    if (CShareMemArray *child = node.GetChild(i)) FillLeaves(dc, *child);
}

void CSharedMemoryCtrl::DrawLeaves(CDC *dc, CShareMemArray &node) {
  if (node.HasChildren()) {
    for (int i = 0; i < node.GetSize(); ++i)
      if (CShareMemArray *child = node.GetChild(i)) DrawLeaves(dc, *child);
    return;
  }
  const CRect &c = node.m_rect;
  const COLORREF frame = CKColors::GetWindowFrameColor(dc);
  CPen edge, solid(PS_SOLID, 1, frame);
  if (!edge.CreatePen(node.m_nPenStyle, 1, frame)) edge.CreatePen(PS_SOLID, 1, frame);
  CPen *old = dc->SelectObject(&edge);
  dc->MoveTo(c.left, c.top);
  dc->LineTo(c.left, c.bottom);
  dc->MoveTo(c.right, c.bottom);
  dc->LineTo(c.right, c.top);
  dc->SelectObject(&solid);
  dc->MoveTo(c.left, c.top);
  dc->LineTo(c.right + 1, c.top);
  dc->MoveTo(c.right, c.bottom);
  dc->LineTo(c.left - 1, c.bottom);
  dc->SelectObject(old);

  CRect text(c.left + 3, c.top + 2, c.right - 3, c.bottom - 2);
  if (c.right - c.left - 6 > 1) {
    const COLORREF oldText = dc->SetTextColor(CKColors::GetWindowTextColor(dc));
    const COLORREF oldBack = dc->SetBkColor(CKColors::GetShmemFaceColor(dc));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(node.m_strLabel, &text, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc->DrawText(ValueText(node, TRUE), &text, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
  }
}

// The bitmap XOR the drawing under it, centred in the bounds.
void CSharedMemoryCtrl::BlendBitmap(CDC *dc, const CRect &bounds) {
  BITMAP bm{};
  m_bmpCell.GetBitmap(&bm);
  const int x = bounds.left + std::max(0, (bounds.Width() - bm.bmWidth) / 2);
  const int y = bounds.top + std::max(0, (bounds.Height() - bm.bmHeight) / 2);
  CDC image, scratch;
  CBitmap work;
  if (!image.CreateCompatibleDC(dc) || !scratch.CreateCompatibleDC(dc) ||
      !work.CreateCompatibleBitmap(dc, bm.bmWidth, bm.bmHeight))
    return;
  CPalette *oldImagePal = nullptr, *oldScratchPal = nullptr;
  if (CKColors::IsKPaletteNeeded(dc)) {
    oldImagePal = image.SelectPalette(CKColors::GetPalette(), FALSE);
    oldScratchPal = scratch.SelectPalette(CKColors::GetPalette(), FALSE);
  }
  const COLORREF oldText = dc->SetTextColor(CKColors::GetShmemFreeCellColor(dc));
  const COLORREF oldBack = dc->SetBkColor(CKColors::GetShmemFaceColor(dc));
  CBitmap *oldImage = image.SelectObject(&m_bmpCell);
  CBitmap *oldWork = scratch.SelectObject(&work);
  scratch.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &image, 0, 0, SRCCOPY);
  scratch.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, dc, x, y, SRCINVERT);
  dc->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &scratch, 0, 0, SRCCOPY);
  scratch.SelectObject(oldWork);
  image.SelectObject(oldImage);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  if (oldImagePal) image.SelectPalette(oldImagePal, FALSE);
  if (oldScratchPal) scratch.SelectPalette(oldScratchPal, FALSE);
}

void CSharedMemoryCtrl::OnDraw(CDC *pdc, const CRect &rcBounds, const CRect &rcInvalid) {
  CKDrawScope draw(this, pdc, rcBounds, rcInvalid, TRUE);
  CDC *dc = draw.dc();
  dc->FillSolidRect(&rcBounds, CKColors::GetShmemFaceColor(dc));
  DrawVerticalBoxRecurse(pdc, m_ShMemArray, rcBounds);
  FillLeaves(dc, m_ShMemArray);
  if (m_bShowBitmap && m_bmpCell.bmp()) BlendBitmap(dc, rcBounds);
  if (!m_strCenterString.IsEmpty()) {
    CFont *oldFont = m_pCenterFont ? dc->SelectObject(m_pCenterFont) : nullptr;
    const COLORREF oldText = dc->SetTextColor(CKColors::GetShmemTextColor(dc));
    const COLORREF oldBack = dc->SetBkColor(CKColors::GetShmemFaceColor(dc));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect box = rcBounds;
    dc->DrawText(m_strCenterString, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    if (oldFont) dc->SelectObject(oldFont);
  }
  DrawLeaves(dc, m_ShMemArray);
}
