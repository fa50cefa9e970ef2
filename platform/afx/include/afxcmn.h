// Application framework: image lists and the list and tree controls
// (included by afxwin.h).
#pragma once
#include <afx.h>
#include <commctrl.h>

class CImageList : public CObject {
  DECLARE_DYNCREATE(CImageList)
 public:
  CImageList();
  ~CImageList() override;  // destroys a list still attached

  HIMAGELIST m_hImageList;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A strip of images cx wide from bitmap resource id, transparent where maskColor is.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF maskColor);
  BOOL Attach(HIMAGELIST h);
  HIMAGELIST Detach();
  BOOL DeleteImageList();
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  int Add(CBitmap *bitmap, CBitmap *mask);
  int Add(CBitmap *bitmap, COLORREF maskColor);
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  BOOL Draw(CDC *dc, int index, POINT p, UINT style);
  COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL GetImageInfo(int index, IMAGEINFO *info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
  // The object of a handle: its own, or a temporary one.
  static CImageList *FromHandle(HIMAGELIST h);
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  CListCtrl() = default;
  ~CListCtrl() override;

  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);

  // Columns.
  int InsertColumn(int col, const LV_COLUMN *column);
  int InsertColumn(int col, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int col);
  BOOL GetColumn(int col, LV_COLUMN *column) const;
  BOOL SetColumn(int col, const LV_COLUMN *column);
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int cx);

  // Items.
  int GetItemCount() const;
  BOOL SetItemCount(int count);
  int InsertItem(const LV_ITEM *item);
  int InsertItem(int item, LPCSTR text);
  int InsertItem(int item, LPCSTR text, int image);
  int InsertItem(UINT mask, int item, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM lParam);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  BOOL GetItem(LV_ITEM *item) const;
  BOOL SetItem(const LV_ITEM *item);
  BOOL SetItem(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM lParam);
  CString GetItemText(int item, int subItem) const;
  int GetItemText(int item, int subItem, LPSTR text, int len) const;
  BOOL SetItemText(int item, int subItem, LPCSTR text);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  UINT GetItemState(int item, UINT mask) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  BOOL SetItemState(int item, LV_ITEM *item2);
  int GetNextItem(int item, int flags) const;
  UINT GetSelectedCount() const;
  int FindItem(LV_FINDINFO *find, int start = -1) const;
  // Orders the items by compare(lParam1, lParam2, data) < 0.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
  BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
  int HitTest(LVHITTESTINFO *info) const;
  int HitTest(CPoint p, UINT *flags = nullptr) const;
  BOOL EnsureVisible(int item, BOOL partialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
  int GetStringWidth(LPCSTR text) const;
  BOOL RedrawItems(int first, int last);
  BOOL Update(int item);

  // Appearance.
  CImageList *SetImageList(CImageList *list, int which);
  CImageList *GetImageList(int which) const;
  COLORREF GetBkColor() const;
  BOOL SetBkColor(COLORREF c);
  COLORREF GetTextColor() const;
  BOOL SetTextColor(COLORREF c);
  COLORREF GetTextBkColor() const;
  BOOL SetTextBkColor(COLORREF c);
  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;

  // Owner-drawn lists draw their rows here (from the parent's WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};

class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  CTreeCtrl() = default;
  ~CTreeCtrl() override;

  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
  HTREEITEM InsertItem(LPTVINSERTSTRUCTA insert);
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL GetItemImage(HTREEITEM item, int &image, int &selectedImage) const;
  CImageList *SetImageList(CImageList *list, int kind);
  CImageList *GetImageList(int kind) const;
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  UINT GetCount() const;
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  BOOL SelectItem(HTREEITEM item);
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM lParam, HTREEITEM parent, HTREEITEM after);
  UINT GetItemState(HTREEITEM item, UINT stateMask) const;
  BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
  // Opens the items above and scrolls the item into view.
  BOOL EnsureVisible(HTREEITEM item);
  BOOL ItemHasChildren(HTREEITEM item) const;
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint pt, UINT *flags = nullptr) const;
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
};

// The tool-tip control ("tooltips_class32").
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl() override;

  // A popup tip owned by parent's window; style adds TTS_ bits.
  BOOL Create(CWnd *parent, DWORD style = 0);
  BOOL AddTool(CWnd *wnd, LPCSTR text = LPSTR_TEXTCALLBACK, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
  BOOL AddTool(CWnd *wnd, UINT textId, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
  void DelTool(CWnd *wnd, UINT_PTR toolId = 0);
  void UpdateTipText(LPCSTR text, CWnd *wnd, UINT_PTR toolId = 0);
  // The tool's text; empty for a tool the tip does not have.
  void GetText(CString &text, CWnd *wnd, UINT_PTR toolId = 0) const;
  int GetToolCount() const;
  void Activate(BOOL activate);
  void RelayEvent(LPMSG msg);
  void Pop();

 protected:
  void FillInToolInfo(TOOLINFO &ti, CWnd *wnd, UINT_PTR toolId) const;
};


// The animation control.
class CAnimateCtrl : public CWnd {
  DECLARE_DYNAMIC(CAnimateCtrl)
 public:
  CAnimateCtrl() = default;
  ~CAnimateCtrl() override;

  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
  // Opens a clip file or resource; FALSE when it cannot be shown.
  BOOL Open(LPCSTR fileName);
  BOOL Open(UINT id);
  BOOL Play(UINT from, UINT to, UINT repeat);
  BOOL Stop();
  BOOL Close();
};
