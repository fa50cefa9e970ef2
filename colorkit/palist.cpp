// The palette list control.
#include "palist.h"

#include <afxdocview.h>

#include <cstdlib>
#include <cstring>

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"

IMPLEMENT_DYNCREATE(CKPaletteListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CKPaletteListCtrl, CListCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnclick)
  ON_WM_MBUTTONDOWN()
  ON_WM_DESTROY()
  ON_MESSAGE(LVM_GETITEMTEXTA, OnGetItemText)
END_MESSAGE_MAP()

namespace {

struct SortKey {
  const CKPaletteListCtrl *control;
  int column;
  int order;
};

// Non-empty and only digits, "." and "%".
bool isNumeric(const CString &s) {
  if (s.IsEmpty()) return false;
  LPCSTR p = s;
  return strspn(p, "0123456789.%") == size_t(s.GetLength());
}

double numberOf(CString s) {
  std::string digits;
  for (LPCSTR p = s; *p; ++p)
    if (*p != '%') digits += *p;
  return atof(digits.c_str());
}

constexpr int kCellInset = 6;
constexpr int kTextMax = 259;

}  // namespace

CKPaletteListCtrl::CKPaletteListCtrl() : m_nColumns(0), m_nSortColumn(-1), m_nSortOrder(0) {}

CKPaletteListCtrl::~CKPaletteListCtrl() {
  // A window still up here is destroyed by the base, after this class's handlers are gone.
  FreeRows();
  m_aSortStates.RemoveAll();
}

BOOL CKPaletteListCtrl::PreCreateWindow(CREATESTRUCT &cs) {
  cs.style &= ~DWORD(LVS_TYPEMASK);
  cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

////////////////////////////////////////////////////////////////////////////
// Columns

int CKPaletteListCtrl::InsertColumn(int nCol, const LV_COLUMN *pColumn) {
  int index = CListCtrl::InsertColumn(nCol, pColumn);
  addColumn(index);
  return index;
}

int CKPaletteListCtrl::InsertColumn(int nCol, LPCSTR lpszHeading, int nFormat, int nWidth, int nSubItem) {
  int index = CListCtrl::InsertColumn(nCol, lpszHeading, nFormat, nWidth, nSubItem);
  addColumn(index);
  return index;
}

BOOL CKPaletteListCtrl::DeleteColumn(int nCol) {
  if (!CListCtrl::DeleteColumn(nCol)) return FALSE;
  removeColumn(nCol);
  return TRUE;
}

void CKPaletteListCtrl::addColumn(int nCol) {
  if (nCol == -1) return;
  if (nCol > m_aSortStates.GetSize()) nCol = int(m_aSortStates.GetSize());
  m_aSortStates.InsertAt(nCol, 0);
  ++m_nColumns;
}

void CKPaletteListCtrl::removeColumn(int nCol) {
  if (nCol == -1) return;
  if (nCol >= 0 && nCol < m_aSortStates.GetSize()) m_aSortStates.RemoveAt(nCol);
  if (m_nColumns > 0) --m_nColumns;
  if (m_nColumns == 0) m_aSortStates.RemoveAll();
}

int CKPaletteListCtrl::GetColumnSortState(int nCol) const {
  return nCol >= 0 && nCol < m_aSortStates.GetSize() ? m_aSortStates[nCol] : 0;
}

////////////////////////////////////////////////////////////////////////////
// Rows

CStringArray *CKPaletteListCtrl::RowTexts(int nItem) const {
  auto *p = reinterpret_cast<CObject *>(CListCtrl::GetItemData(nItem));
  if (!p || !IsValidObject(p) || !p->IsKindOf(RUNTIME_CLASS(CStringArray))) return nullptr;
  return static_cast<CStringArray *>(p);
}

int CKPaletteListCtrl::handleItemInsert(int nItem, int) {
  if (nItem == -1) return -1;
  auto *texts = new CStringArray;
  texts->SetAtGrow(0, CListCtrl::GetItemText(nItem, 0));
  CListCtrl::SetItemData(nItem, DWORD_PTR(static_cast<CObject *>(texts)));
  CListCtrl::SetItemText(nItem, 0, "");
  return nItem;
}

void CKPaletteListCtrl::handleItemDelete(int nItem, int) {
  delete RowTexts(nItem);
  CListCtrl::SetItemData(nItem, 0);
}

int CKPaletteListCtrl::InsertItem(const LV_ITEM *pItem) {
  return handleItemInsert(CListCtrl::InsertItem(pItem), pItem ? pItem->iItem : -1);
}
int CKPaletteListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
  return handleItemInsert(CListCtrl::InsertItem(nItem, lpszItem), nItem);
}
int CKPaletteListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
  return handleItemInsert(CListCtrl::InsertItem(nItem, lpszItem, nImage), nItem);
}
int CKPaletteListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                                  LPARAM lParam) {
  return handleItemInsert(CListCtrl::InsertItem(nMask, nItem, lpszItem, nState, nStateMask, nImage, lParam), nItem);
}

BOOL CKPaletteListCtrl::DeleteItem(int nItem) {
  handleItemDelete(nItem, nItem);
  return CListCtrl::DeleteItem(nItem);
}

void CKPaletteListCtrl::FreeRows() {
  if (!m_hWnd) return;
  for (int i = 0, n = CListCtrl::GetItemCount(); i < n; ++i) handleItemDelete(i, i);
}

BOOL CKPaletteListCtrl::DeleteAllItems() {
  FreeRows();
  return CListCtrl::DeleteAllItems();
}

BOOL CKPaletteListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
  CStringArray *texts = RowTexts(nItem);
  if (!texts || nSubItem < 0) return FALSE;
  texts->SetAtGrow(nSubItem, lpszText ? lpszText : "");
  return TRUE;
}

CString CKPaletteListCtrl::GetItemText(int nItem, int nSubItem) const {
  CStringArray *texts = RowTexts(nItem);
  if (!texts || nSubItem < 0 || nSubItem >= texts->GetSize()) return "";
  return texts->GetAt(nSubItem);
}

LRESULT CKPaletteListCtrl::OnGetItemText(WPARAM wParam, LPARAM lParam) {
  auto *item = reinterpret_cast<LVITEMA *>(lParam);
  if (!item || !RowTexts(int(wParam))) return Default();
  return GetItemText(int(wParam), item->iSubItem, item->pszText, item->cchTextMax);
}

int CKPaletteListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
  if (!lpszText || nLen <= 0) return 0;
  CString text = GetItemText(nItem, nSubItem);
  if (text.GetLength() >= nLen) {
    memcpy(lpszText, (LPCSTR)text, size_t(nLen - 1));
    lpszText[nLen - 1] = '\0';
    return nLen;
  }
  memcpy(lpszText, (LPCSTR)text, size_t(text.GetLength()) + 1);
  return text.GetLength();
}

BOOL CKPaletteListCtrl::SetItem(const LV_ITEM *pItem) {
  if (!pItem) return FALSE;
  CStringArray *texts = RowTexts(pItem->iItem);
  if (!texts) return FALSE;
  LV_ITEM item = *pItem;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.iSubItem >= 0) texts->SetAtGrow(item.iSubItem, item.pszText);
  item.mask &= ~UINT(LVIF_TEXT);
  if (item.iSubItem == 0) {
    item.mask |= LVIF_PARAM;
    item.lParam = LPARAM(static_cast<CObject *>(texts));
  } else {
    item.mask &= ~UINT(LVIF_PARAM);
  }
  return item.mask ? CListCtrl::SetItem(&item) : TRUE;
}

BOOL CKPaletteListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState,
                                UINT nStateMask, LPARAM lParam) {
  LV_ITEM item{};
  item.mask = nMask;
  item.iItem = nItem;
  item.iSubItem = nSubItem;
  item.pszText = const_cast<LPSTR>(lpszItem);
  item.iImage = nImage;
  item.state = nState;
  item.stateMask = nStateMask;
  item.lParam = lParam;
  return SetItem(&item);
}

BOOL CKPaletteListCtrl::GetItem(LV_ITEM *pItem) const {
  if (!pItem) return FALSE;
  LV_ITEM item = *pItem;
  item.mask &= ~UINT(LVIF_TEXT);
  if (item.mask && !CListCtrl::GetItem(&item)) return FALSE;
  item.mask = pItem->mask;
  item.pszText = pItem->pszText;
  item.cchTextMax = pItem->cchTextMax;
  *pItem = item;
  if ((pItem->mask & LVIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0)
    GetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText, pItem->cchTextMax);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// Sorting

int CALLBACK CKPaletteListCtrl::CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
  const auto *key = reinterpret_cast<const SortKey *>(lParamSort);
  auto *a = reinterpret_cast<CObject *>(lParam1), *b = reinterpret_cast<CObject *>(lParam2);
  if (!key || !IsValidObject(key->control) || !key->control->IsKindOf(RUNTIME_CLASS(CKPaletteListCtrl))) return 0;
  if (!a || !b || !IsValidObject(a) || !IsValidObject(b) || !a->IsKindOf(RUNTIME_CLASS(CStringArray)) ||
      !b->IsKindOf(RUNTIME_CLASS(CStringArray)))
    return 0;
  auto *ra = static_cast<CStringArray *>(a), *rb = static_cast<CStringArray *>(b);
  CString ta = key->column >= 0 && key->column < ra->GetSize() ? ra->GetAt(key->column) : CString();
  CString tb = key->column >= 0 && key->column < rb->GetSize() ? rb->GetAt(key->column) : CString();
  int result;
  if (isNumeric(ta) && isNumeric(tb)) {
    double va = numberOf(ta), vb = numberOf(tb);
    result = va < vb ? -1 : va > vb ? 1 : 0;
  } else {
    result = ta.CompareNoCase(tb);
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
  }
  return key->order == 2 ? -result : result;
}

void CKPaletteListCtrl::Sort(int nCol, int nOrder) {
  CWaitCursor wait;
  SendMessage(WM_SETREDRAW, FALSE);
  SortKey key{this, nCol, nOrder};
  CListCtrl::SortItems(CompareRows, DWORD_PTR(&key));
  SendMessage(WM_SETREDRAW, TRUE);
  Invalidate();
}

void CKPaletteListCtrl::OnColumnclick(NMHDR *pNMHDR, LRESULT *pResult) {
  auto *pNMListView = reinterpret_cast<NM_LISTVIEW *>(pNMHDR);
  if (!pNMListView || !AfxIsValidAddress(pNMListView, sizeof(NM_LISTVIEW), FALSE)) {
    CKEventLog::PostEventMessage(
        EVT_WARNING, nullptr, this, "kpallstc", __LINE__,
        "Invalid address pNMListView detected in CKPaletteListCtrl::OnColumnclick (pNMHDR=%lX, pNMListView=%lX)",
        (unsigned long)(uintptr_t)pNMHDR, (unsigned long)(uintptr_t)pNMListView);
    return;
  }
  m_nSortColumn = pNMListView->iSubItem;
  int state = GetColumnSortState(m_nSortColumn);
  for (int i = 0; i < m_aSortStates.GetSize(); ++i) m_aSortStates[i] = 0;
  state = state == 1 ? 2 : 1;
  if (m_nSortColumn >= 0 && m_nSortColumn < m_aSortStates.GetSize()) m_aSortStates[m_nSortColumn] = state;
  m_nSortOrder = state;
  Sort(m_nSortColumn, m_nSortOrder);
  if (pResult) *pResult = 0;
}

void CKPaletteListCtrl::SortColumnIndex(NMHDR *) {
  if (m_nSortColumn < 0) return;
  if (m_nSortColumn < m_aSortStates.GetSize()) m_aSortStates[m_nSortColumn] = m_nSortOrder;
  Sort(m_nSortColumn, m_nSortOrder);
}

////////////////////////////////////////////////////////////////////////////
// Drawing

CString CKPaletteListCtrl::makeShortString(CDC *pDC, LPCSTR lpszText, int nWidth, int nMargin) {
  CString text(lpszText ? lpszText : "");
  if (text.IsEmpty() || pDC->GetTextExtent(text).cx + nMargin <= nWidth) return text;
  int dots = pDC->GetTextExtent("...", 3).cx;
  int n = text.GetLength();
  while (n > 1 && pDC->GetTextExtent(text, n).cx + dots + nMargin > nWidth) --n;
  return text.Left(n) + "...";
}

void CKPaletteListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis) return;
  CDC *dc = CDC::FromHandle(dis->hDC);
  int nItem = int(dis->itemID);
  char label[kTextMax + 1] = {0};
  LV_ITEM item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  item.iItem = nItem;
  item.stateMask = UINT(-1);
  item.pszText = label;
  item.cchTextMax = sizeof label;
  GetItem(&item);
  bool focus = ::GetFocus() == m_hWnd;
  bool highlight = ((item.state & LVIS_SELECTED) && (focus || (GetStyle() & LVS_SHOWSELALWAYS))) ||
                   (item.state & LVIS_DROPHILITED);
  CRect bounds, labelRect, iconRect;
  CListCtrl::GetItemRect(nItem, &bounds, LVIR_BOUNDS);
  CListCtrl::GetItemRect(nItem, &labelRect, LVIR_LABEL);
  CListCtrl::GetItemRect(nItem, &iconRect, LVIR_ICON);
  CRect area = bounds;
  area.left = labelRect.left;

  CKPaletteScope palette(dc);
  COLORREF text = highlight ? RGB(255, 255, 255) : CKColors::GetWindowTextColor(dc);
  COLORREF back = highlight ? RGB(0, 0, 0) : CKColors::GetDialogFaceColor(dc);
  COLORREF oldText = dc->SetTextColor(text), oldBack = dc->SetBkColor(back);
  dc->FillSolidRect(&area, back);

  int right = labelRect.left;
  for (int col = 0;; ++col) {
    LV_COLUMN column{};
    column.mask = LVCF_WIDTH | LVCF_FMT;
    if (!CListCtrl::GetColumn(col, &column)) break;
    int width = column.cx;
    if (col == 0 && !iconRect.IsRectEmpty()) {
      if (CImageList *images = CListCtrl::GetImageList(LVSIL_SMALL)) {
        IMAGEINFO info{};
        if (images->GetImageInfo(item.iImage, &info)) width -= info.rcImage.right - info.rcImage.left;
        images->Draw(dc, item.iImage, iconRect.TopLeft(), ILD_TRANSPARENT);
      }
    }
    CRect cell(right, area.top, right + width, area.bottom);
    right = cell.right;
    CString full = GetItemText(nItem, col).Left(kTextMax);
    if (full.IsEmpty()) continue;
    CString shown = makeShortString(dc, full, cell.Width(), 2 * kCellInset);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;
    if (shown == full) {
      int justify = column.fmt & (LVCFMT_RIGHT | LVCFMT_CENTER);
      format |= justify == LVCFMT_RIGHT ? DT_RIGHT : justify == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    }
    CRect textRect = cell;
    textRect.DeflateRect(kCellInset, 0);
    dc->DrawText(shown, &textRect, format);
  }
  if ((item.state & LVIS_FOCUSED) && focus) dc->DrawFocusRect(&area);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

////////////////////////////////////////////////////////////////////////////
// Messages

BOOL CKPaletteListCtrl::OnEraseBkgnd(CDC *pDC) { return OnEraseBkgndInternal(this, pDC) || CListCtrl::OnEraseBkgnd(pDC); }

void CKPaletteListCtrl::RedrawSelected() {
  for (int i = CListCtrl::GetNextItem(-1, LVNI_SELECTED); i != -1; i = CListCtrl::GetNextItem(i, LVNI_SELECTED))
    CListCtrl::RedrawItems(i, i);
}

void CKPaletteListCtrl::OnSetFocus(CWnd *) { RedrawSelected(); }

void CKPaletteListCtrl::OnKillFocus(CWnd *pNewWnd) {
  CListCtrl::OnKillFocus(pNewWnd);
  RedrawSelected();
}

void CKPaletteListCtrl::OnMButtonDown(UINT nFlags, CPoint point) { CListCtrl::OnMButtonDown(nFlags, point); }

void CKPaletteListCtrl::OnDestroy() {
  FreeRows();
  CListCtrl::OnDestroy();
}
