// Image lists, the list view control and the tree view control.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "commctrl.h"
#include "window.h"

// ---- image lists ---------------------------------------------------------------------------------

struct _IMAGELIST {
  int cx, cy;
  UINT flags;
  COLORREF bk = CLR_NONE;
  // One bitmap each; a mask is white where the image is transparent.
  struct Image {
    HBITMAP image = nullptr;
    HBITMAP mask = nullptr;
  };
  std::vector<Image> images;
};

namespace {

std::vector<HIMAGELIST> &imageLists() {
  static auto *v = new std::vector<HIMAGELIST>;
  return *v;
}
bool liveList(HIMAGELIST l) {
  auto &v = imageLists();
  return l && std::find(v.begin(), v.end(), l) != v.end();
}

void freeImage(_IMAGELIST::Image &im) {
  if (im.image) DeleteObject(im.image);
  if (im.mask) DeleteObject(im.mask);
  im = {};
}

// Copies the cell [x, x+cx) of a bitmap into a new bitmap of the list's size;
// the mask comes from `mask` (the same cell), from `maskColor`, or none.
_IMAGELIST::Image cutImage(HIMAGELIST l, HBITMAP src, int x, HBITMAP mask, COLORREF maskColor, bool useColor) {
  _IMAGELIST::Image im;
  HDC screen = GetDC(nullptr);
  HDC s = CreateCompatibleDC(screen), d = CreateCompatibleDC(screen);
  im.image = CreateCompatibleBitmap(screen, l->cx, l->cy);
  HGDIOBJ os = SelectObject(s, src), od = SelectObject(d, im.image);
  BitBlt(d, 0, 0, l->cx, l->cy, s, x, 0, SRCCOPY);
  if ((l->flags & ILC_MASK) && (mask || useColor)) {
    im.mask = CreateBitmap(l->cx, l->cy, 1, 1, nullptr);
    HDC m = CreateCompatibleDC(screen);
    HGDIOBJ om = SelectObject(m, im.mask);
    if (mask) {
      HGDIOBJ prev = SelectObject(s, mask);
      BitBlt(m, 0, 0, l->cx, l->cy, s, x, 0, SRCCOPY);
      SelectObject(s, prev);
    } else {
      for (int yy = 0; yy < l->cy; ++yy)
        for (int xx = 0; xx < l->cx; ++xx)
          SetPixel(m, xx, yy, GetPixel(d, xx, yy) == maskColor ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
    // The image is black where it is transparent, so it can be ORed over the masked background.
    for (int yy = 0; yy < l->cy; ++yy)
      for (int xx = 0; xx < l->cx; ++xx)
        if (GetPixel(m, xx, yy) != RGB(0, 0, 0)) SetPixel(d, xx, yy, RGB(0, 0, 0));
    SelectObject(m, om);
    DeleteDC(m);
  }
  SelectObject(s, os);
  SelectObject(d, od);
  DeleteDC(s);
  DeleteDC(d);
  ReleaseDC(nullptr, screen);
  return im;
}

int addImages(HIMAGELIST l, HBITMAP image, HBITMAP mask, COLORREF maskColor, bool useColor) {
  if (!liveList(l) || !image) return -1;
  BITMAP bm{};
  if (!GetObjectA(image, sizeof bm, &bm) || bm.bmWidth < l->cx) return -1;
  int first = int(l->images.size());
  for (int x = 0; x + l->cx <= bm.bmWidth; x += l->cx) l->images.push_back(cutImage(l, image, x, mask, maskColor, useColor));
  return first;
}

}  // namespace

extern "C" {

void InitCommonControls() {}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto *l = new _IMAGELIST{cx, cy, flags};
  imageLists().push_back(l);
  return l;
}

BOOL ImageList_Destroy(HIMAGELIST l) {
  if (!liveList(l)) return FALSE;
  for (auto &im : l->images) freeImage(im);
  auto &v = imageLists();
  v.erase(std::find(v.begin(), v.end(), l));
  delete l;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST l) { return liveList(l) ? int(l->images.size()) : 0; }

BOOL ImageList_SetImageCount(HIMAGELIST l, UINT n) {
  if (!liveList(l)) return FALSE;
  while (l->images.size() > n) freeImage(l->images.back()), l->images.pop_back();
  l->images.resize(n);
  return TRUE;
}

int ImageList_Add(HIMAGELIST l, HBITMAP image, HBITMAP mask) { return addImages(l, image, mask, 0, false); }
int ImageList_AddMasked(HIMAGELIST l, HBITMAP image, COLORREF c) { return addImages(l, image, nullptr, c, true); }

int ImageList_ReplaceIcon(HIMAGELIST l, int index, HICON icon) {
  if (!liveList(l) || !icon || index >= int(l->images.size())) return -1;
  // The icon is drawn over a key colour that then becomes the mask.
  const COLORREF key = RGB(255, 0, 255);
  HDC screen = GetDC(nullptr);
  HDC d = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, l->cx, l->cy);
  HGDIOBJ od = SelectObject(d, bmp);
  HBRUSH b = CreateSolidBrush(key);
  RECT rc{0, 0, l->cx, l->cy};
  FillRect(d, &rc, b);
  DeleteObject(b);
  DrawIcon(d, 0, 0, icon);
  SelectObject(d, od);
  DeleteDC(d);
  ReleaseDC(nullptr, screen);
  _IMAGELIST::Image im = cutImage(l, bmp, 0, nullptr, key, true);
  DeleteObject(bmp);
  if (index < 0) {
    l->images.push_back(im);
    return int(l->images.size()) - 1;
  }
  freeImage(l->images[size_t(index)]);
  l->images[size_t(index)] = im;
  return index;
}

BOOL ImageList_Replace(HIMAGELIST l, int index, HBITMAP image, HBITMAP mask) {
  if (!liveList(l) || index < 0 || index >= int(l->images.size()) || !image) return FALSE;
  freeImage(l->images[size_t(index)]);
  l->images[size_t(index)] = cutImage(l, image, 0, mask, 0, false);
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST l, int index) {
  if (!liveList(l)) return FALSE;
  if (index == -1) return ImageList_SetImageCount(l, 0);
  if (index < 0 || index >= int(l->images.size())) return FALSE;
  freeImage(l->images[size_t(index)]);
  l->images.erase(l->images.begin() + index);
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST l, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF, UINT style) {
  if (!liveList(l) || index < 0 || index >= int(l->images.size()) || !dc) return FALSE;
  const auto &im = l->images[size_t(index)];
  if (!im.image) return FALSE;
  int cx = dx > 0 ? std::min(dx, l->cx) : l->cx, cy = dy > 0 ? std::min(dy, l->cy) : l->cy;
  HDC s = CreateCompatibleDC(dc);
  if (bk == CLR_DEFAULT) bk = l->bk;
  bool transparent = im.mask && ((style & ILD_TRANSPARENT) || bk == CLR_NONE);
  if (im.mask && !transparent) {
    HBRUSH b = CreateSolidBrush(bk);
    RECT rc{x, y, x + cx, y + cy};
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  HGDIOBJ os;
  if (im.mask) {
    os = SelectObject(s, im.mask);
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBk = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, cx, cy, s, 0, 0, SRCAND);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    SelectObject(s, im.image);
    BitBlt(dc, x, y, cx, cy, s, 0, 0, SRCPAINT);
  } else {
    os = SelectObject(s, im.image);
    BitBlt(dc, x, y, cx, cy, s, 0, 0, SRCCOPY);
  }
  SelectObject(s, os);
  DeleteDC(s);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST l, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(l, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_GetIconSize(HIMAGELIST l, int *cx, int *cy) {
  if (!liveList(l)) return FALSE;
  if (cx) *cx = l->cx;
  if (cy) *cy = l->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST l, int cx, int cy) {
  if (!liveList(l) || cx <= 0 || cy <= 0) return FALSE;
  ImageList_SetImageCount(l, 0);
  l->cx = cx, l->cy = cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST l, COLORREF c) {
  if (!liveList(l)) return CLR_NONE;
  COLORREF old = l->bk;
  l->bk = c;
  return old;
}
COLORREF ImageList_GetBkColor(HIMAGELIST l) { return liveList(l) ? l->bk : CLR_NONE; }

BOOL ImageList_GetImageInfo(HIMAGELIST l, int index, IMAGEINFO *info) {
  if (!liveList(l) || !info || index < 0 || index >= int(l->images.size())) return FALSE;
  info->hbmImage = l->images[size_t(index)].image;
  info->hbmMask = l->images[size_t(index)].mask;
  info->rcImage = RECT{0, 0, l->cx, l->cy};
  return TRUE;
}
}

// ---- list view -----------------------------------------------------------------------------------

namespace kwin {

namespace {

struct LvColumn {
  std::string text;
  int width = 50;
  int fmt = LVCFMT_LEFT;
  int subItem = 0;
};

struct LvItem {
  std::vector<std::string> texts;  // by sub-item
  int image = 0;
  UINT state = 0;
  LPARAM param = 0;
};

struct LvState {
  std::vector<LvColumn> cols;
  std::vector<LvItem> items;
  HIMAGELIST lists[3] = {nullptr, nullptr, nullptr};
  int top = 0;
  COLORREF bk = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT), textBk = GetSysColor(COLOR_WINDOW);
  DWORD exStyle = 0;
};

LvState &lvState(Window &w) {
  if (!w.control) w.control = std::make_shared<LvState>();
  return *static_cast<LvState *>(w.control.get());
}

bool report(const Window &w) { return (w.style & LVS_TYPEMASK) == LVS_REPORT; }
bool hasHeader(const Window &w) { return report(w) && !(w.style & LVS_NOCOLUMNHEADER); }

int textHeight(HWND h) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm.tmHeight > 0 ? int(tm.tmHeight) : 13;
}

int headerHeight(Window &w) { return hasHeader(w) ? textHeight(w.h) + 6 : 0; }
int rowHeight(Window &w, LvState &st) {
  int h = textHeight(w.h) + 2;
  int cx = 0, cy = 0;
  if (ImageList_GetIconSize(st.lists[LVSIL_SMALL], &cx, &cy)) h = std::max(h, cy + 1);
  return h;
}
int totalWidth(const LvState &st) {
  int t = 0;
  for (auto &c : st.cols) t += c.width;
  return t;
}
int perPage(Window &w, LvState &st) { return std::max(1, (w.height() - headerHeight(w)) / std::max(1, rowHeight(w, st))); }

RECT rowRect(Window &w, LvState &st, int i) {
  int rh = rowHeight(w, st), y = headerHeight(w) + (i - st.top) * rh;
  return RECT{0, y, std::max(totalWidth(st), report(w) ? 0 : w.width()), y + rh};
}

bool valid(const LvState &st, int i) { return i >= 0 && i < int(st.items.size()); }

void repaint(Window &w, LvState &) {
  InvalidateRect(w.h, nullptr, TRUE);  // held while the window's redrawing is off
}

HWND parentOf(const Window &w) { return w.parent ? w.parent : w.owner; }

LRESULT notify(Window &w, UINT code, NMLISTVIEW nm) {
  HWND p = parentOf(w);
  if (!p) return 0;
  nm.hdr = NMHDR{w.h, UINT_PTR(w.id), code};
  return SendMessageA(p, WM_NOTIFY, WPARAM(w.id), reinterpret_cast<LPARAM>(&nm));
}

void setState(Window &w, LvState &st, int i, UINT state, UINT mask) {
  LvItem &it = st.items[size_t(i)];
  UINT now = (it.state & ~mask) | (state & mask);
  if (now == it.state) return;
  // Only one item has the focus.
  if ((now & ~it.state) & LVIS_FOCUSED)
    for (size_t k = 0; k < st.items.size(); ++k)
      if (int(k) != i && (st.items[k].state & LVIS_FOCUSED)) setState(w, st, int(k), 0, LVIS_FOCUSED);
  UINT old = it.state;
  it.state = now;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = it.param;
  notify(w, LVN_ITEMCHANGED, nm);
  repaint(w, st);
}

const std::string &textOf(const LvItem &it, int sub) {
  static const std::string empty;
  return sub >= 0 && sub < int(it.texts.size()) ? it.texts[size_t(sub)] : empty;
}

void setText(LvItem &it, int sub, const char *text) {
  if (sub < 0) return;
  if (sub >= int(it.texts.size())) it.texts.resize(size_t(sub) + 1);
  it.texts[size_t(sub)] = text && text != LPSTR_TEXTCALLBACKA ? text : "";
}

BOOL applyItem(Window &w, LvState &st, const LVITEMA *in) {
  if (!in || !valid(st, in->iItem)) return FALSE;
  LvItem &it = st.items[size_t(in->iItem)];
  if (in->mask & LVIF_TEXT) setText(it, in->iSubItem, in->pszText);
  if (in->iSubItem == 0) {
    if (in->mask & LVIF_IMAGE) it.image = in->iImage;
    if (in->mask & LVIF_PARAM) it.param = in->lParam;
    if (in->mask & LVIF_STATE) setState(w, st, in->iItem, in->state, in->stateMask);
  }
  repaint(w, st);
  return TRUE;
}

int copyText(const std::string &s, char *out, int max) {
  if (!out || max <= 0) return 0;
  int n = std::min(int(s.size()), max - 1);
  std::memcpy(out, s.data(), size_t(n));
  out[n] = 0;
  return n;
}

void paint(Window &w, LvState &st, HDC dc) {
  RECT all{0, 0, w.width(), w.height()};
  HBRUSH bg = CreateSolidBrush(st.bk);
  FillRect(dc, &all, bg);
  DeleteObject(bg);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(w.h, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  int hh = headerHeight(w);
  if (hh) {
    int x = 0;
    for (auto &c : st.cols) {
      RECT r{x, 0, x + c.width, hh};
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      RECT t{r.left + 4, r.top, r.right - 4, r.bottom};
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      UINT align = (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                   : (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      DrawTextA(dc, c.text.c_str(), -1, &t, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += c.width;
    }
  }
  bool focus = GetFocus() == w.h;
  int rows = perPage(w, st) + 1;
  for (int i = st.top; i < int(st.items.size()) && i < st.top + rows; ++i) {
    LvItem &it = st.items[size_t(i)];
    RECT r = rowRect(w, st, i);
    bool sel = (it.state & LVIS_SELECTED) && (focus || (w.style & LVS_SHOWSELALWAYS));
    if (w.style & LVS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTVIEW;
      dis.CtlID = UINT(w.id);
      dis.itemID = UINT(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = ((it.state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((it.state & LVIS_FOCUSED) && focus ? ODS_FOCUS : 0);
      dis.hwndItem = w.h;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = ULONG_PTR(it.param);
      if (HWND p = parentOf(w)) SendMessageA(p, WM_DRAWITEM, WPARAM(w.id), reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : st.text);
    int x = 0;
    size_t ncol = report(w) ? st.cols.size() : 1;
    for (size_t c = 0; c < ncol; ++c) {
      int width = report(w) ? st.cols[c].width : w.width();
      RECT cell{x, r.top, x + width, r.bottom};
      if (c == 0 && st.lists[LVSIL_SMALL]) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(st.lists[LVSIL_SMALL], &cx, &cy);
        ImageList_Draw(st.lists[LVSIL_SMALL], it.image, dc, x + 2, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
        cell.left += cx + 2;
      }
      int sub = report(w) ? st.cols[c].subItem : 0;
      RECT t{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
      int fmt = report(w) ? st.cols[c].fmt & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT;
      UINT align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
      DrawTextA(dc, textOf(it, sub).c_str(), -1, &t, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      x += width;
    }
    if ((it.state & LVIS_FOCUSED) && focus) DrawFocusRect(dc, &r);
  }
  SelectObject(dc, oldFont);
}

int hitRow(Window &w, LvState &st, int y) {
  int hh = headerHeight(w);
  if (y < hh) return -1;
  int i = st.top + (y - hh) / std::max(1, rowHeight(w, st));
  return valid(st, i) ? i : -1;
}

int hitColumn(const LvState &st, int x) {
  int left = 0;
  for (size_t c = 0; c < st.cols.size(); ++c) {
    if (x >= left && x < left + st.cols[c].width) return int(c);
    left += st.cols[c].width;
  }
  return -1;
}

void ensureVisible(Window &w, LvState &st, int i) {
  if (!valid(st, i)) return;
  int n = perPage(w, st);
  if (i < st.top) st.top = i;
  else if (i >= st.top + n) st.top = i - n + 1;
  repaint(w, st);
}

void userSelect(Window &w, LvState &st, int i, bool toggle) {
  if (!valid(st, i)) return;
  bool single = w.style & LVS_SINGLESEL;
  if (!toggle || single)
    for (size_t k = 0; k < st.items.size(); ++k)
      if (int(k) != i && (st.items[k].state & LVIS_SELECTED)) setState(w, st, int(k), 0, LVIS_SELECTED);
  UINT sel = toggle && !single ? (st.items[size_t(i)].state & LVIS_SELECTED) ^ LVIS_SELECTED : LVIS_SELECTED;
  setState(w, st, i, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ensureVisible(w, st, i);
}

}  // namespace

LRESULT listViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  LvState &st = lvState(*w);
  int i = int(INT_PTR(wp));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paint(*w, st, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETREDRAW:
      // The window holds repaints back; switched on, the list repaints itself whole.
      DefWindowProcA(h, msg, wp, lp);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      repaint(*w, st);
      if (HWND p = parentOf(*w)) {
        NMHDR nm{h, UINT_PTR(w->id), msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS};
        SendMessageA(p, WM_NOTIFY, WPARAM(w->id), reinterpret_cast<LPARAM>(&nm));
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      SetFocus(h);
      int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      if (y < headerHeight(*w)) {
        int c = hitColumn(st, x);
        if (c >= 0 && msg == WM_LBUTTONDOWN && !(w->style & LVS_NOSORTHEADER)) {
          NMLISTVIEW nm{};
          nm.iItem = -1;
          nm.iSubItem = c;
          nm.ptAction = POINT{x, y};
          notify(*w, LVN_COLUMNCLICK, nm);
        }
        return 0;
      }
      int row = hitRow(*w, st, y);
      if (row >= 0 && (msg != WM_RBUTTONDOWN || !(st.items[size_t(row)].state & LVIS_SELECTED)))
        userSelect(*w, st, row, msg == WM_LBUTTONDOWN && (wp & MK_CONTROL));
      // A click below the rows clears the selection.
      if (row < 0 && msg == WM_LBUTTONDOWN && !(wp & MK_CONTROL))
        for (size_t k = 0; k < st.items.size(); ++k)
          if (st.items[k].state & LVIS_SELECTED) setState(*w, st, int(k), 0, LVIS_SELECTED);
      if (HWND p = parentOf(*w)) {
        NMHDR nm{h, UINT_PTR(w->id), msg == WM_LBUTTONDOWN ? NM_CLICK : msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RCLICK};
        SendMessageA(p, WM_NOTIFY, WPARAM(w->id), reinterpret_cast<LPARAM>(&nm));
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int n = int(st.items.size());
      if (n == 0) return 0;
      int at = int(SendMessageA(h, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
      switch (wp) {
        case VK_UP: at = std::max(0, at - 1); break;
        case VK_DOWN: at = std::min(n - 1, at + 1); break;
        case VK_HOME: at = 0; break;
        case VK_END: at = n - 1; break;
        case VK_PRIOR: at = std::max(0, at - perPage(*w, st)); break;
        case VK_NEXT: at = std::min(n - 1, at + perPage(*w, st)); break;
        default: return 0;
      }
      userSelect(*w, st, at, false);
      return 0;
    }

    case LVM_GETBKCOLOR: return LRESULT(st.bk);
    case LVM_SETBKCOLOR: st.bk = COLORREF(lp); repaint(*w, st); return TRUE;
    case LVM_GETTEXTCOLOR: return LRESULT(st.text);
    case LVM_SETTEXTCOLOR: st.text = COLORREF(lp); repaint(*w, st); return TRUE;
    case LVM_GETTEXTBKCOLOR: return LRESULT(st.textBk);
    case LVM_SETTEXTBKCOLOR: st.textBk = COLORREF(lp); return TRUE;
    case LVM_GETIMAGELIST: return wp <= 2 ? reinterpret_cast<LRESULT>(st.lists[wp]) : 0;
    case LVM_SETIMAGELIST: {
      if (wp > 2) return 0;
      HIMAGELIST old = st.lists[wp];
      st.lists[wp] = reinterpret_cast<HIMAGELIST>(lp);
      repaint(*w, st);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return LRESULT(st.items.size());
    case LVM_SETITEMCOUNT: st.items.reserve(size_t(std::max(0, i))); return TRUE;
    case LVM_INSERTITEMA: {
      auto *in = reinterpret_cast<const LVITEMA *>(lp);
      if (!in || in->iSubItem != 0 || in->iItem < 0) return -1;
      LvItem it;
      if (in->mask & LVIF_TEXT) setText(it, 0, in->pszText);
      if (in->mask & LVIF_IMAGE) it.image = in->iImage;
      if (in->mask & LVIF_PARAM) it.param = in->lParam;
      int at = std::min(in->iItem, int(st.items.size()));
      if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool desc = w->style & LVS_SORTDESCENDING;
        at = 0;
        while (at < int(st.items.size())) {
          int c = strcasecmp(textOf(st.items[size_t(at)], 0).c_str(), textOf(it, 0).c_str());
          if (desc ? c < 0 : c > 0) break;
          ++at;
        }
      }
      st.items.insert(st.items.begin() + at, it);
      if (in->mask & LVIF_STATE) setState(*w, st, at, in->state, in->stateMask);
      NMLISTVIEW nm{};
      nm.iItem = at;
      nm.lParam = it.param;
      notify(*w, LVN_INSERTITEM, nm);
      repaint(*w, st);
      return at;
    }
    case LVM_DELETEITEM: {
      if (!valid(st, i)) return FALSE;
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.lParam = st.items[size_t(i)].param;
      notify(*w, LVN_DELETEITEM, nm);
      if (!valid(st, i)) return FALSE;
      st.items.erase(st.items.begin() + i);
      st.top = std::max(0, std::min(st.top, int(st.items.size()) - 1));
      repaint(*w, st);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A non-zero answer asks for no LVN_DELETEITEM per item.
      if (!notify(*w, LVN_DELETEALLITEMS, nm))
        for (size_t k = 0; k < st.items.size(); ++k) {
          NMLISTVIEW one{};
          one.iItem = int(k);
          one.lParam = st.items[k].param;
          notify(*w, LVN_DELETEITEM, one);
        }
      st.items.clear();
      st.top = 0;
      repaint(*w, st);
      return TRUE;
    }
    case LVM_GETITEMA: {
      auto *out = reinterpret_cast<LVITEMA *>(lp);
      if (!out || !valid(st, out->iItem)) return FALSE;
      const LvItem &it = st.items[size_t(out->iItem)];
      if (out->mask & LVIF_TEXT) copyText(textOf(it, out->iSubItem), out->pszText, out->cchTextMax);
      if (out->mask & LVIF_IMAGE) out->iImage = it.image;
      if (out->mask & LVIF_PARAM) out->lParam = it.param;
      if (out->mask & LVIF_STATE) out->state = it.state & out->stateMask;
      return TRUE;
    }
    case LVM_SETITEMA: return applyItem(*w, st, reinterpret_cast<const LVITEMA *>(lp));
    case LVM_SETITEMTEXTA: {
      auto *in = reinterpret_cast<const LVITEMA *>(lp);
      if (!in || !valid(st, i)) return FALSE;
      setText(st.items[size_t(i)], in->iSubItem, in->pszText);
      repaint(*w, st);
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto *out = reinterpret_cast<LVITEMA *>(lp);
      if (!out) return 0;
      if (!valid(st, i)) return copyText("", out->pszText, out->cchTextMax);
      return copyText(textOf(st.items[size_t(i)], out->iSubItem), out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      auto *in = reinterpret_cast<const LVITEMA *>(lp);
      if (!in) return FALSE;
      if (i == -1) {
        for (size_t k = 0; k < st.items.size(); ++k) setState(*w, st, int(k), in->state, in->stateMask);
        return TRUE;
      }
      if (!valid(st, i)) return FALSE;
      setState(*w, st, i, in->state, in->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: return valid(st, i) ? LRESULT(st.items[size_t(i)].state & UINT(lp)) : 0;
    case LVM_GETNEXTITEM: {
      UINT flags = UINT(lp);
      int n = int(st.items.size());
      if (flags & LVNI_ABOVE) {
        for (int k = i - 1; k >= 0; --k)
          if ((st.items[size_t(k)].state & (flags & 3)) == (flags & 3)) return k;
        return -1;
      }
      for (int k = std::max(-1, i) + 1; k < n; ++k)
        if ((st.items[size_t(k)].state & (flags & 3)) == (flags & 3)) return k;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(st.items.begin(), st.items.end(), [](auto &x) { return (x.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMA: {
      auto *f = reinterpret_cast<const LVFINDINFOA *>(lp);
      if (!f) return -1;
      int n = int(st.items.size());
      int start = i < -1 ? -1 : i;
      for (int k = 0; k < n; ++k) {
        int at = start + 1 + k;
        if (at >= n) {
          if (!(f->flags & LVFI_WRAP)) break;
          at -= n;
        }
        const LvItem &it = st.items[size_t(at)];
        if (f->flags & LVFI_PARAM) {
          if (it.param == f->lParam) return at;
        } else if (f->flags & (LVFI_STRING | LVFI_PARTIAL)) {
          const char *s = f->psz ? f->psz : "";
          bool hit = (f->flags & LVFI_PARTIAL) ? strncasecmp(textOf(it, 0).c_str(), s, std::strlen(s)) == 0
                                               : strcasecmp(textOf(it, 0).c_str(), s) == 0;
          if (hit) return at;
        }
      }
      return -1;
    }
    case LVM_SORTITEMS: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
      if (!cmp) return FALSE;
      LPARAM data = LPARAM(wp);
      std::stable_sort(st.items.begin(), st.items.end(),
                       [&](const LvItem &a, const LvItem &b) { return cmp(a.param, b.param, data) < 0; });
      repaint(*w, st);
      return TRUE;
    }
    case LVM_GETITEMRECT: {
      auto *r = reinterpret_cast<RECT *>(lp);
      if (!r || !valid(st, i)) return FALSE;
      int code = r->left;
      RECT row = rowRect(*w, st, i);
      int firstWidth = st.cols.empty() ? row.right : st.cols[0].width;
      int icon = 0, cy = 0;
      if (st.lists[LVSIL_SMALL]) ImageList_GetIconSize(st.lists[LVSIL_SMALL], &icon, &cy), icon += 2;
      switch (code) {
        case LVIR_ICON: *r = RECT{row.left, row.top, row.left + icon, row.bottom}; break;
        case LVIR_LABEL: *r = RECT{row.left + icon, row.top, row.left + firstWidth, row.bottom}; break;
        default: *r = row; break;
      }
      return TRUE;
    }
    case LVM_HITTEST: {
      auto *ht = reinterpret_cast<LVHITTESTINFO *>(lp);
      if (!ht) return -1;
      ht->iItem = hitRow(*w, st, ht->pt.y);
      ht->iSubItem = std::max(0, hitColumn(st, ht->pt.x));
      ht->flags = ht->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      return ht->iItem;
    }
    case LVM_GETSTRINGWIDTHA: {
      const char *s = reinterpret_cast<const char *>(lp);
      HDC dc = GetDC(h);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
      SIZE sz{};
      if (s) GetTextExtentPoint32A(dc, s, int(std::strlen(s)), &sz);
      SelectObject(dc, old);
      ReleaseDC(h, dc);
      return sz.cx;
    }
    case LVM_ENSUREVISIBLE: ensureVisible(*w, st, i); return valid(st, i);
    case LVM_GETTOPINDEX: return st.top;
    case LVM_GETCOUNTPERPAGE: return perPage(*w, st);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETHEADER: return 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = st.exStyle;
      DWORD mask = wp ? DWORD(wp) : 0xFFFFFFFFu;
      st.exStyle = (st.exStyle & ~mask) | (DWORD(lp) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return st.exStyle;
    case LVM_INSERTCOLUMNA: {
      auto *in = reinterpret_cast<const LVCOLUMNA *>(lp);
      if (!in || i < 0) return -1;
      LvColumn c;
      if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
      if (in->mask & LVCF_WIDTH) c.width = in->cx;
      if (in->mask & LVCF_FMT) c.fmt = in->fmt;
      int at = std::min(i, int(st.cols.size()));
      c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
      st.cols.insert(st.cols.begin() + at, c);
      repaint(*w, st);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= int(st.cols.size())) return FALSE;
      st.cols.erase(st.cols.begin() + i);
      repaint(*w, st);
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto *out = reinterpret_cast<LVCOLUMNA *>(lp);
      if (!out || i < 0 || i >= int(st.cols.size())) return FALSE;
      const LvColumn &c = st.cols[size_t(i)];
      if (out->mask & LVCF_TEXT) copyText(c.text, out->pszText, out->cchTextMax);
      if (out->mask & LVCF_WIDTH) out->cx = c.width;
      if (out->mask & LVCF_FMT) out->fmt = c.fmt;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      auto *in = reinterpret_cast<const LVCOLUMNA *>(lp);
      if (!in || i < 0 || i >= int(st.cols.size())) return FALSE;
      LvColumn &c = st.cols[size_t(i)];
      if (in->mask & LVCF_TEXT) c.text = in->pszText ? in->pszText : "";
      if (in->mask & LVCF_WIDTH) c.width = in->cx;
      if (in->mask & LVCF_FMT) c.fmt = in->fmt;
      if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
      repaint(*w, st);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      if (!report(*w)) return i == 0 ? w->width() : 0;
      return i >= 0 && i < int(st.cols.size()) ? st.cols[size_t(i)].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (i < 0 || i >= int(st.cols.size())) return FALSE;
      int cx = int(short(LOWORD(lp)));
      if (cx < 0) {
        cx = int(SendMessageA(h, LVM_GETSTRINGWIDTHA, 0, LPARAM(st.cols[size_t(i)].text.c_str()))) + 12;
        if (int(short(LOWORD(lp))) == LVSCW_AUTOSIZE)
          for (auto &it : st.items)
            cx = std::max(cx, int(SendMessageA(h, LVM_GETSTRINGWIDTHA, 0,
                                               LPARAM(textOf(it, st.cols[size_t(i)].subItem).c_str()))) + 12);
      }
      st.cols[size_t(i)].width = cx;
      repaint(*w, st);
      return TRUE;
    }
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

// ---- tree view -----------------------------------------------------------------------------------

namespace {

struct TvNode {
  std::string text;
  LPARAM param = 0;
  int image = 0, selImage = 0;
  UINT state = 0;
  TvNode *parent = nullptr;
  std::vector<std::unique_ptr<TvNode>> kids;
  uintptr_t handle = 0;  // never given to another item of the tree
};

struct TvState {
  TvNode root;
  TvNode *caret = nullptr;
  HIMAGELIST lists[3] = {};
  int top = 0;  // the first row shown
  std::unordered_map<uintptr_t, TvNode *> handles;
  uintptr_t lastHandle = 0;
};

HTREEITEM handleOf(const TvNode *n) { return n ? reinterpret_cast<HTREEITEM>(n->handle) : nullptr; }

// Forgets the handles of n's items (and n's own unless it is the root).
void dropHandles(TvState &st, TvNode *n) {
  for (auto &k : n->kids) dropHandles(st, k.get());
  if (n != &st.root) st.handles.erase(n->handle);
}

TvState &tvState(Window &w) {
  if (!w.control) w.control = std::make_shared<TvState>();
  return *static_cast<TvState *>(w.control.get());
}

bool inTree(TvNode *n, TvNode *find) {
  if (n == find) return true;
  for (auto &k : n->kids)
    if (inTree(k.get(), find)) return true;
  return false;
}

TvNode *nodeOf(TvState &st, HTREEITEM h) {
  auto it = st.handles.find(reinterpret_cast<uintptr_t>(h));
  return it == st.handles.end() ? nullptr : it->second;
}

size_t countOf(const TvNode &n) {
  size_t c = n.kids.size();
  for (auto &k : n.kids) c += countOf(*k);
  return c;
}

// The rows shown: the root's items and, under an expanded item, its own.
struct TvRow {
  TvNode *node;
  int depth;
};
std::vector<TvRow> visibleRows(TvState &st) {
  std::vector<TvRow> rows;
  std::function<void(TvNode &, int)> walk = [&](TvNode &n, int depth) {
    for (auto &k : n.kids) {
      rows.push_back({k.get(), depth});
      if (k->state & TVIS_EXPANDED) walk(*k, depth + 1);
    }
  };
  walk(st.root, 0);
  return rows;
}

int rowHeight(Window &w, TvState &st) {
  int cx = 0, cy = 0;
  if (st.lists[TVSIL_NORMAL]) ImageList_GetIconSize(st.lists[TVSIL_NORMAL], &cx, &cy);
  return std::max(textHeight(w.h) + 2, cy + 1);
}

// The first row shown, kept inside the rows there are.
int topRow(TvState &st, size_t rows) {
  st.top = std::max(0, std::min(st.top, int(rows) - 1));
  return st.top;
}

// Scrolls so that row index is shown whole (the window's height in rows).
void ensureRowShown(Window &w, TvState &st, int index) {
  int page = std::max(1, w.height() / std::max(1, rowHeight(w, st)));
  if (index < st.top) st.top = index;
  else if (index >= st.top + page) st.top = index - page + 1;
}

// Where a row's parts are: the button square, the image and the label.
struct TvLayout {
  RECT row, button, image, label;
};
TvLayout layoutOf(Window &w, TvState &st, const TvRow &r, int index) {
  int rh = rowHeight(w, st), indent = 16;
  int left = (r.depth + ((w.style & TVS_LINESATROOT) ? 1 : 0)) * indent + 2;
  TvLayout l;
  l.row = RECT{0, index * rh, w.width(), (index + 1) * rh};
  l.button = RECT{left - indent + 4, l.row.top + (rh - 9) / 2, left - indent + 13, l.row.top + (rh - 9) / 2 + 9};
  int cx = 0, cy = 0;
  if (st.lists[TVSIL_NORMAL]) ImageList_GetIconSize(st.lists[TVSIL_NORMAL], &cx, &cy);
  l.image = RECT{left, l.row.top + (rh - cy) / 2, left + cx, l.row.top + (rh - cy) / 2 + cy};
  int textLeft = l.image.right + (cx ? 3 : 0);
  SIZE sz{};
  HDC dc = GetDC(w.h);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(w.h, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32A(dc, r.node->text.c_str(), int(r.node->text.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(w.h, dc);
  l.label = RECT{textLeft, l.row.top, textLeft + int(sz.cx) + 4, l.row.bottom};
  return l;
}

void paintTree(Window &w, TvState &st, HDC dc) {
  RECT all{0, 0, w.width(), w.height()};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(w.h, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  auto rows = visibleRows(st);
  bool focused = GetFocus() == w.h;
  int top = topRow(st, rows.size());
  for (size_t i = size_t(top); i < rows.size(); ++i) {
    TvNode *n = rows[i].node;
    TvLayout l = layoutOf(w, st, rows[i], int(i) - top);
    if ((w.style & TVS_HASBUTTONS) && !n->kids.empty() && (rows[i].depth > 0 || (w.style & TVS_LINESATROOT))) {
      FrameRect(dc, &l.button, GetSysColorBrush(COLOR_GRAYTEXT));
      int my = (l.button.top + l.button.bottom) / 2, mx = (l.button.left + l.button.right) / 2;
      RECT h{l.button.left + 2, my, l.button.right - 2, my + 1};
      FillRect(dc, &h, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!(n->state & TVIS_EXPANDED)) {
        RECT v{mx, l.button.top + 2, mx + 1, l.button.bottom - 2};
        FillRect(dc, &v, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    bool sel = n == st.caret;
    if (st.lists[TVSIL_NORMAL])
      ImageList_Draw(st.lists[TVSIL_NORMAL], sel ? n->selImage : n->image, dc, l.image.left, l.image.top,
                     ILD_TRANSPARENT);
    bool shown = sel && (focused || (w.style & TVS_SHOWSELALWAYS));
    if (shown) FillRect(dc, &l.label, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(shown && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT t{l.label.left + 2, l.label.top, l.label.right, l.label.bottom};
    DrawTextA(dc, n->text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

HWND treeParent(const Window &w) { return w.parent ? w.parent : w.owner; }

LRESULT treeNotify(Window &w, UINT code, NMHDR *hdr) {
  HWND p = treeParent(w);
  if (!p) return 0;
  *hdr = NMHDR{w.h, UINT_PTR(w.id), code};
  return SendMessageA(p, WM_NOTIFY, WPARAM(w.id), reinterpret_cast<LPARAM>(hdr));
}

void itemOf(const TvNode *n, TVITEMA &it) {
  it.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  it.hItem = handleOf(n);
  it.lParam = n ? n->param : 0;
  it.state = n ? n->state : 0;
}

// Moves the caret, telling the parent when it changed.
void moveCaret(Window &w, TvState &st, TvNode *n, UINT action) {
  if (n == st.caret) return;
  TvNode *old = st.caret;
  if (old) old->state &= ~UINT(TVIS_SELECTED);
  st.caret = n;
  if (n) n->state |= TVIS_SELECTED;
  InvalidateRect(w.h, nullptr, TRUE);
  NMTREEVIEWA nm{};
  nm.action = action;
  itemOf(old, nm.itemOld);
  itemOf(n, nm.itemNew);
  treeNotify(w, TVN_SELCHANGEDA, &nm.hdr);
}

// Opens or closes an item; the parent is asked first (TVN_ITEMEXPANDING,
// non-zero refuses) and told after (TVN_ITEMEXPANDED).
bool expand(Window &w, TvNode *n, UINT code) {
  if (!n) return false;
  UINT was = n->state, now = was;
  switch (code & 0xF) {
    case TVE_EXPAND: now |= TVIS_EXPANDED; break;
    case TVE_COLLAPSE: now &= ~UINT(TVIS_EXPANDED); break;
    case TVE_TOGGLE: now ^= TVIS_EXPANDED; break;
    default: return false;
  }
  if (now == was) return true;
  NMTREEVIEWA nm{};
  nm.action = (now & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE;
  itemOf(n, nm.itemNew);
  if (treeNotify(w, TVN_ITEMEXPANDINGA, &nm.hdr)) return false;
  n->state = now;
  InvalidateRect(w.h, nullptr, TRUE);
  nm = NMTREEVIEWA{};
  nm.action = (now & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE;
  itemOf(n, nm.itemNew);
  treeNotify(w, TVN_ITEMEXPANDEDA, &nm.hdr);
  return true;
}

// The row under a point and which part of it.
TvNode *hitTest(Window &w, TvState &st, POINT p, UINT *flags) {
  auto rows = visibleRows(st);
  int rh = rowHeight(w, st);
  int top = topRow(st, rows.size());
  int i = p.y >= 0 ? p.y / rh + top : -1;
  *flags = TVHT_NOWHERE;
  if (i < 0 || i >= int(rows.size()) || p.x < 0) return nullptr;
  TvLayout l = layoutOf(w, st, rows[size_t(i)], i - top);
  if (p.x >= l.button.left && p.x < l.button.right) *flags = TVHT_ONITEMBUTTON;
  else if (p.x >= l.image.left && p.x < l.image.right) *flags = TVHT_ONITEMICON;
  else if (p.x >= l.label.left && p.x < l.label.right) *flags = TVHT_ONITEMLABEL;
  else if (p.x < l.image.left) *flags = TVHT_ONITEMINDENT;
  else *flags = TVHT_ONITEMRIGHT;
  return rows[size_t(i)].node;
}

}  // namespace

LRESULT treeViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  TvState &st = tvState(*w);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paintTree(*w, st, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      InvalidateRect(h, nullptr, TRUE);
      NMHDR nm{};
      treeNotify(*w, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);
      UINT flags = 0;
      TvNode *n = hitTest(*w, st, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, &flags);
      if (n && flags == TVHT_ONITEMBUTTON && msg == WM_LBUTTONDOWN) {
        expand(*w, n, TVE_TOGGLE);
        return 0;
      }
      if (n && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))) moveCaret(*w, st, n, TVC_BYMOUSE);
      NMHDR nm{};
      LRESULT r = treeNotify(*w, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, &nm);
      // A double click opens or closes an item unless the parent took it.
      if (msg == WM_LBUTTONDBLCLK && !r && n && !n->kids.empty()) expand(*w, n, TVE_TOGGLE);
      return 0;
    }
    case WM_KEYDOWN: {
      auto rows = visibleRows(st);
      if (rows.empty()) return 0;
      int at = 0;
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].node == st.caret) at = int(i);
      TvNode *c = st.caret;
      switch (wp) {
        case VK_UP: at = std::max(0, at - 1); break;
        case VK_DOWN: at = st.caret ? std::min(int(rows.size()) - 1, at + 1) : 0; break;
        case VK_HOME: at = 0; break;
        case VK_END: at = int(rows.size()) - 1; break;
        case VK_RIGHT: if (c) expand(*w, c, TVE_EXPAND); return 0;
        case VK_LEFT: if (c) expand(*w, c, TVE_COLLAPSE); return 0;
        default: return 0;
      }
      moveCaret(*w, st, rows[size_t(at)].node, TVC_BYKEYBOARD);
      return 0;
    }
    case TVM_GETIMAGELIST: return wp <= 2 ? reinterpret_cast<LRESULT>(st.lists[wp]) : 0;
    case TVM_SETIMAGELIST: {
      if (wp > 2) return 0;
      HIMAGELIST old = st.lists[wp];
      st.lists[wp] = reinterpret_cast<HIMAGELIST>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_INSERTITEMA: {
      auto *in = reinterpret_cast<const TVINSERTSTRUCTA *>(lp);
      if (!in) return 0;
      TvNode *parent = in->hParent == TVI_ROOT || !in->hParent ? &st.root : nodeOf(st, in->hParent);
      if (!parent) return 0;
      auto n = std::make_unique<TvNode>();
      n->parent = parent;
      if (in->item.mask & TVIF_TEXT) n->text = in->item.pszText ? in->item.pszText : "";
      if (in->item.mask & TVIF_PARAM) n->param = in->item.lParam;
      if (in->item.mask & TVIF_IMAGE) n->image = in->item.iImage;
      if (in->item.mask & TVIF_SELECTEDIMAGE) n->selImage = in->item.iSelectedImage;
      if (in->item.mask & TVIF_STATE) n->state = in->item.state & in->item.stateMask & TVIS_EXPANDED;
      TvNode *raw = n.get();
      raw->handle = ++st.lastHandle;
      st.handles[raw->handle] = raw;
      auto &kids = parent->kids;
      if (in->hInsertAfter == TVI_FIRST) {
        kids.insert(kids.begin(), std::move(n));
      } else if (in->hInsertAfter == TVI_SORT) {
        // After the last sibling not greater (siblings inserted so stay sorted).
        auto at = std::upper_bound(kids.begin(), kids.end(), raw->text, [](const std::string &t, auto &k) {
          return strcasecmp(k->text.c_str(), t.c_str()) > 0;
        });
        kids.insert(at, std::move(n));
      } else {
        auto at = std::find_if(kids.begin(), kids.end(), [&](auto &k) { return k.get() == nodeOf(st, in->hInsertAfter); });
        kids.insert(at == kids.end() ? kids.end() : at + 1, std::move(n));
      }
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(handleOf(raw));
    }
    case TVM_DELETEITEM: {
      HTREEITEM item = reinterpret_cast<HTREEITEM>(lp);
      if (item == TVI_ROOT || !item) {
        dropHandles(st, &st.root);
        st.root.kids.clear();
        st.caret = nullptr;
      } else {
        TvNode *n = nodeOf(st, item);
        if (!n) return FALSE;
        if (st.caret && inTree(n, st.caret)) st.caret = nullptr;
        dropHandles(st, n);
        auto &kids = n->parent->kids;
        kids.erase(std::find_if(kids.begin(), kids.end(), [&](auto &k) { return k.get() == n; }));
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_EXPAND: return expand(*w, nodeOf(st, reinterpret_cast<HTREEITEM>(lp)), UINT(wp));
    case TVM_GETITEMRECT: {
      auto *r = reinterpret_cast<RECT *>(lp);
      if (!r) return FALSE;
      TvNode *n = nodeOf(st, *reinterpret_cast<HTREEITEM *>(lp));
      auto rows = visibleRows(st);
      int top = topRow(st, rows.size());
      for (size_t i = 0; i < rows.size(); ++i)
        if (n && rows[i].node == n) {
          TvLayout l = layoutOf(*w, st, rows[i], int(i) - top);
          *r = wp ? l.label : l.row;
          return TRUE;
        }
      return FALSE;
    }
    case TVM_HITTEST: {
      auto *ht = reinterpret_cast<TVHITTESTINFO *>(lp);
      if (!ht) return 0;
      ht->hItem = handleOf(hitTest(*w, st, ht->pt, &ht->flags));
      return reinterpret_cast<LRESULT>(ht->hItem);
    }
    case TVM_GETCOUNT: return LRESULT(countOf(st.root));
    case TVM_GETNEXTITEM: {
      TvNode *n = nodeOf(st, reinterpret_cast<HTREEITEM>(lp));
      TvNode *out = nullptr;
      switch (wp) {
        case TVGN_ROOT: out = st.root.kids.empty() ? nullptr : st.root.kids.front().get(); break;
        case TVGN_CARET: out = st.caret; break;
        case TVGN_CHILD: {
          TvNode *p = n ? n : (lp == 0 || reinterpret_cast<HTREEITEM>(lp) == TVI_ROOT ? &st.root : nullptr);
          out = p && !p->kids.empty() ? p->kids.front().get() : nullptr;
          break;
        }
        case TVGN_PARENT: out = n && n->parent != &st.root ? n->parent : nullptr; break;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
          if (n) {
            auto &kids = n->parent->kids;
            auto it = std::find_if(kids.begin(), kids.end(), [&](auto &k) { return k.get() == n; });
            if (wp == TVGN_NEXT && it + 1 != kids.end()) out = (it + 1)->get();
            if (wp == TVGN_PREVIOUS && it != kids.begin()) out = (it - 1)->get();
          }
          break;
        case TVGN_FIRSTVISIBLE:
        case TVGN_NEXTVISIBLE: {
          auto rows = visibleRows(st);
          if (wp == TVGN_FIRSTVISIBLE) {
            out = rows.empty() ? nullptr : rows[size_t(topRow(st, rows.size()))].node;
          } else if (n) {
            for (size_t i = 0; i + 1 < rows.size(); ++i)
              if (rows[i].node == n) out = rows[i + 1].node;
          }
          break;
        }
        default: break;
      }
      return reinterpret_cast<LRESULT>(handleOf(out));
    }
    case TVM_ENSUREVISIBLE: {
      TvNode *n = nodeOf(st, reinterpret_cast<HTREEITEM>(lp));
      if (!n) return FALSE;
      for (TvNode *p = n->parent; p && p != &st.root; p = p->parent) p->state |= TVIS_EXPANDED;
      auto rows = visibleRows(st);
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].node == n) ensureRowShown(*w, st, int(i));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_SELECTITEM: {
      TvNode *n = nodeOf(st, reinterpret_cast<HTREEITEM>(lp));
      if (lp && !n) return FALSE;
      if (wp != TVGN_CARET) return FALSE;
      // Selecting an item opens the items above it.
      for (TvNode *p = n ? n->parent : nullptr; p && p != &st.root; p = p->parent) p->state |= TVIS_EXPANDED;
      moveCaret(*w, st, n, TVC_UNKNOWN);
      return TRUE;
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
      auto *it = reinterpret_cast<TVITEMA *>(lp);
      TvNode *n = it ? nodeOf(st, it->hItem) : nullptr;
      if (!n) return FALSE;
      if (msg == TVM_GETITEMA) {
        if (it->mask & TVIF_TEXT) copyText(n->text, it->pszText, it->cchTextMax);
        if (it->mask & TVIF_PARAM) it->lParam = n->param;
        if (it->mask & TVIF_IMAGE) it->iImage = n->image;
        if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selImage;
        if (it->mask & TVIF_CHILDREN) it->cChildren = int(n->kids.size());
        if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : ~0U);
      } else {
        if (it->mask & TVIF_TEXT) n->text = it->pszText ? it->pszText : "";
        if (it->mask & TVIF_PARAM) n->param = it->lParam;
        if (it->mask & TVIF_IMAGE) n->image = it->iImage;
        if (it->mask & TVIF_SELECTEDIMAGE) n->selImage = it->iSelectedImage;
        if (it->mask & TVIF_STATE)
          n->state = (n->state & ~(it->stateMask & TVIS_EXPANDED)) | (it->state & it->stateMask & TVIS_EXPANDED);
        InvalidateRect(h, nullptr, TRUE);
      }
      return TRUE;
    }
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace kwin
