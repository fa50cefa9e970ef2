// Image lists and the list and tree controls.
#include <afxwin.h>

#include <map>
#include <memory>

IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

std::map<HIMAGELIST, CImageList *> &imageListObjects() {
  static auto *m = new std::map<HIMAGELIST, CImageList *>;
  return *m;
}

// Temporary objects for handles without one, kept until the handle is seen again.
std::map<HIMAGELIST, std::unique_ptr<CImageList>> &tempImageLists() {
  static auto *m = new std::map<HIMAGELIST, std::unique_ptr<CImageList>>;
  return *m;
}

}  // namespace

CImageList::CImageList() : m_hImageList(nullptr) {}
CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Attach(HIMAGELIST h) {
  if (!h || m_hImageList) return FALSE;
  m_hImageList = h;
  imageListObjects()[h] = this;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  if (h) {
    auto &m = imageListObjects();
    if (auto it = m.find(h); it != m.end() && it->second == this) m.erase(it);
  }
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  HIMAGELIST h = Detach();
  tempImageLists().erase(h);
  return ImageList_Destroy(h);
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF maskColor) {
  CBitmap bmp;
  if (!bmp.Attach(::LoadBitmapA(AfxFindResourceHandle(MAKEINTRESOURCE(bitmapId), RT_BITMAP), MAKEINTRESOURCE(bitmapId))))
    return FALSE;
  BITMAP info{};
  bmp.GetBitmap(&info);
  if (!Create(cx, info.bmHeight, ILC_COLOR24 | ILC_MASK, 0, grow)) return FALSE;
  return Add(&bmp, maskColor) >= 0;
}

int CImageList::Add(CBitmap *bitmap, CBitmap *mask) {
  return ImageList_Add(m_hImageList, bitmap ? HBITMAP(*bitmap) : nullptr, mask ? HBITMAP(*mask) : nullptr);
}

int CImageList::Add(CBitmap *bitmap, COLORREF maskColor) {
  return ImageList_AddMasked(m_hImageList, bitmap ? HBITMAP(*bitmap) : nullptr, maskColor);
}

BOOL CImageList::Draw(CDC *dc, int index, POINT p, UINT style) {
  return dc && ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), p.x, p.y, style);
}

CImageList *CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  if (auto it = imageListObjects().find(h); it != imageListObjects().end()) return it->second;
  auto &slot = tempImageLists()[h];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = h;  // not owned: never destroyed through this object
  }
  return slot.get();
}

////////////////////////////////////////////////////////////////////////////
// CListCtrl

CListCtrl::~CListCtrl() {
  if (m_hWnd) DestroyWindow();
}

LRESULT CListCtrl::send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CListCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
  return CreateEx(0, WC_LISTVIEWA, "", style | WS_CHILD, rect, parent, id);
}

int CListCtrl::InsertColumn(int col, const LV_COLUMN *column) {
  return int(send(LVM_INSERTCOLUMNA, WPARAM(col), reinterpret_cast<LPARAM>(column)));
}

int CListCtrl::InsertColumn(int col, LPCSTR heading, int format, int width, int subItem) {
  LV_COLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.fmt = format;
  c.pszText = const_cast<LPSTR>(heading);
  if (width != -1) c.mask |= LVCF_WIDTH, c.cx = width;
  if (subItem != -1) c.mask |= LVCF_SUBITEM, c.iSubItem = subItem;
  return InsertColumn(col, &c);
}

BOOL CListCtrl::DeleteColumn(int col) { return BOOL(send(LVM_DELETECOLUMN, WPARAM(col))); }
BOOL CListCtrl::GetColumn(int col, LV_COLUMN *column) const {
  return BOOL(send(LVM_GETCOLUMNA, WPARAM(col), reinterpret_cast<LPARAM>(column)));
}
BOOL CListCtrl::SetColumn(int col, const LV_COLUMN *column) {
  return BOOL(send(LVM_SETCOLUMNA, WPARAM(col), reinterpret_cast<LPARAM>(column)));
}
int CListCtrl::GetColumnWidth(int col) const { return int(send(LVM_GETCOLUMNWIDTH, WPARAM(col))); }
BOOL CListCtrl::SetColumnWidth(int col, int cx) { return BOOL(send(LVM_SETCOLUMNWIDTH, WPARAM(col), MAKELPARAM(cx, 0))); }

int CListCtrl::GetItemCount() const { return int(send(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::SetItemCount(int count) { return BOOL(send(LVM_SETITEMCOUNT, WPARAM(count))); }
int CListCtrl::InsertItem(const LV_ITEM *item) { return int(send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item))); }
int CListCtrl::InsertItem(int item, LPCSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }
int CListCtrl::InsertItem(int item, LPCSTR text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
}
namespace {
LV_ITEM itemOf(UINT mask, int item, int subItem, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM lParam) {
  LV_ITEM it{};
  it.mask = mask;
  it.iItem = item;
  it.iSubItem = subItem;
  it.pszText = const_cast<LPSTR>(text);
  it.iImage = image;
  it.state = state;
  it.stateMask = stateMask;
  it.lParam = lParam;
  return it;
}
}  // namespace

int CListCtrl::InsertItem(UINT mask, int item, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM lParam) {
  LV_ITEM it = itemOf(mask, item, 0, text, image, state, stateMask, lParam);
  return InsertItem(&it);
}
BOOL CListCtrl::DeleteItem(int item) { return BOOL(send(LVM_DELETEITEM, WPARAM(item))); }
BOOL CListCtrl::DeleteAllItems() { return BOOL(send(LVM_DELETEALLITEMS)); }
BOOL CListCtrl::GetItem(LV_ITEM *item) const { return BOOL(send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CListCtrl::SetItem(const LV_ITEM *item) { return BOOL(send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM lParam) {
  LV_ITEM it = itemOf(mask, item, subItem, text, image, state, stateMask, lParam);
  return SetItem(&it);
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // Grows the buffer until the text fits.
  for (int size = 256;; size *= 2) {
    CString s;
    LV_ITEM it{};
    it.iSubItem = subItem;
    it.pszText = s.GetBuffer(size);
    it.cchTextMax = size;
    int n = int(send(LVM_GETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&it)));
    s.ReleaseBuffer(n);
    if (n < size - 1 || size >= (1 << 20)) return s;
  }
}

int CListCtrl::GetItemText(int item, int subItem, LPSTR text, int len) const {
  LV_ITEM it{};
  it.iSubItem = subItem;
  it.pszText = text;
  it.cchTextMax = len;
  return int(send(LVM_GETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
  LV_ITEM it{};
  it.iSubItem = subItem;
  it.pszText = const_cast<LPSTR>(text);
  return BOOL(send(LVM_SETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  LV_ITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = item;
  return GetItem(&it) ? DWORD_PTR(it.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) { return SetItem(item, 0, LVIF_PARAM, nullptr, 0, 0, 0, LPARAM(data)); }
UINT CListCtrl::GetItemState(int item, UINT mask) const { return UINT(send(LVM_GETITEMSTATE, WPARAM(item), LPARAM(mask))); }
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LV_ITEM it{};
  it.state = state;
  it.stateMask = mask;
  return SetItemState(item, &it);
}
BOOL CListCtrl::SetItemState(int item, LV_ITEM *it) {
  return BOOL(send(LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(it)));
}
int CListCtrl::GetNextItem(int item, int flags) const { return int(send(LVM_GETNEXTITEM, WPARAM(item), LPARAM(flags))); }
UINT CListCtrl::GetSelectedCount() const { return UINT(send(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::FindItem(LV_FINDINFO *find, int start) const {
  return int(send(LVM_FINDITEMA, WPARAM(start), reinterpret_cast<LPARAM>(find)));
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  return BOOL(send(LVM_SORTITEMS, WPARAM(data), reinterpret_cast<LPARAM>(compare)));
}
BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
  if (!rect) return FALSE;
  rect->left = LONG(code);
  return BOOL(send(LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(rect)));
}
int CListCtrl::HitTest(LVHITTESTINFO *info) const { return int(send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
int CListCtrl::HitTest(CPoint p, UINT *flags) const {
  LVHITTESTINFO info{};
  info.pt = p;
  int r = HitTest(&info);
  if (flags) *flags = info.flags;
  return r;
}
BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) { return BOOL(send(LVM_ENSUREVISIBLE, WPARAM(item), partialOK)); }
int CListCtrl::GetTopIndex() const { return int(send(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return int(send(LVM_GETCOUNTPERPAGE)); }
int CListCtrl::GetStringWidth(LPCSTR text) const { return int(send(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text))); }
BOOL CListCtrl::RedrawItems(int first, int last) { return BOOL(send(LVM_REDRAWITEMS, WPARAM(first), LPARAM(last))); }
BOOL CListCtrl::Update(int item) { return BOOL(send(LVM_UPDATE, WPARAM(item))); }

CImageList *CListCtrl::SetImageList(CImageList *list, int which) {
  auto old = reinterpret_cast<HIMAGELIST>(send(LVM_SETIMAGELIST, WPARAM(which), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  return CImageList::FromHandle(old);
}
CImageList *CListCtrl::GetImageList(int which) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(send(LVM_GETIMAGELIST, WPARAM(which))));
}
COLORREF CListCtrl::GetBkColor() const { return COLORREF(send(LVM_GETBKCOLOR)); }
BOOL CListCtrl::SetBkColor(COLORREF c) { return BOOL(send(LVM_SETBKCOLOR, 0, LPARAM(c))); }
COLORREF CListCtrl::GetTextColor() const { return COLORREF(send(LVM_GETTEXTCOLOR)); }
BOOL CListCtrl::SetTextColor(COLORREF c) { return BOOL(send(LVM_SETTEXTCOLOR, 0, LPARAM(c))); }
COLORREF CListCtrl::GetTextBkColor() const { return COLORREF(send(LVM_GETTEXTBKCOLOR)); }
BOOL CListCtrl::SetTextBkColor(COLORREF c) { return BOOL(send(LVM_SETTEXTBKCOLOR, 0, LPARAM(c))); }
DWORD CListCtrl::SetExtendedStyle(DWORD style) { return DWORD(send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style))); }
DWORD CListCtrl::GetExtendedStyle() const { return DWORD(send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) {
  // Owner-drawn rows come to the control's own DrawItem unless its map takes them.
  if (message == WM_DRAWITEM && !AfxFindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_DRAWITEM, 0)) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

////////////////////////////////////////////////////////////////////////////
// CTreeCtrl

CTreeCtrl::~CTreeCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
  return CreateEx(0, WC_TREEVIEWA, "", style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTA insert) {
  return reinterpret_cast<HTREEITEM>(::SendMessageA(m_hWnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPSTR>(text);
  return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = const_cast<LPSTR>(text);
  ins.item.iImage = image;
  ins.item.iSelectedImage = selectedImage;
  return InsertItem(&ins);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int &image, int &selectedImage) const {
  TVITEMA it{};
  it.hItem = item;
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  if (!::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return FALSE;
  image = it.iImage;
  selectedImage = it.iSelectedImage;
  return TRUE;
}

CImageList *CTreeCtrl::SetImageList(CImageList *list, int kind) {
  auto old = reinterpret_cast<HIMAGELIST>(
      ::SendMessageA(m_hWnd, TVM_SETIMAGELIST, WPARAM(kind), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
  return old ? CImageList::FromHandle(old) : nullptr;
}

CImageList *CTreeCtrl::GetImageList(int kind) const {
  auto h = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TVM_GETIMAGELIST, WPARAM(kind), 0));
  return h ? CImageList::FromHandle(h) : nullptr;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  return BOOL(::SendMessageA(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
UINT CTreeCtrl::GetCount() const { return UINT(::SendMessageA(m_hWnd, TVM_GETCOUNT, 0, 0)); }
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  return reinterpret_cast<HTREEITEM>(::SendMessageA(m_hWnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  return BOOL(::SendMessageA(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  char buf[1024] = {};
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  ::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return CString(buf);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = const_cast<LPSTR>(text);
  return BOOL(::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEMA it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  return ::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) ? DWORD_PTR(it.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMA it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  it.lParam = LPARAM(data);
  return BOOL(::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM lParam, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = mask;
  ins.item.pszText = const_cast<LPSTR>(text);
  ins.item.iImage = image;
  ins.item.iSelectedImage = selectedImage;
  ins.item.state = state;
  ins.item.stateMask = stateMask;
  ins.item.lParam = lParam;
  return InsertItem(&ins);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT stateMask) const {
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = item;
  it.stateMask = stateMask;
  return ::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)) ? it.state & stateMask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
  TVITEMA it{};
  it.mask = TVIF_STATE;
  it.hItem = item;
  it.state = state;
  it.stateMask = stateMask;
  return BOOL(::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  return BOOL(::SendMessageA(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  return BOOL(::SendMessageA(m_hWnd, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  *reinterpret_cast<HTREEITEM *>(rect) = item;
  return BOOL(::SendMessageA(m_hWnd, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT *flags) const {
  TVHITTESTINFO ht{};
  ht.pt = pt;
  HTREEITEM h = reinterpret_cast<HTREEITEM>(::SendMessageA(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
  if (flags) *flags = ht.flags;
  return h;
}

