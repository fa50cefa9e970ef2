// The control classes: list box, combo box and scroll bar; window scroll bars.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

#include "gdi.h"
#include "glue.h"
#include "window.h"

namespace kwin {

namespace {

RECT clientOf(const Window &w) { return RECT{0, 0, w.width(), w.height()}; }

HWND notifyTarget(const Window &w) { return w.parent ? w.parent : w.owner; }

void notify(const Window &w, UINT code) {
  if (HWND t = notifyTarget(w)) SendMessageA(t, WM_COMMAND, MAKEWPARAM(w.id, code), LPARAM(w.h));
}

HBRUSH controlColor(HWND h, HWND parent, UINT msg, HDC dc) {
  HBRUSH b = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, msg, WPARAM(dc), LPARAM(h))) : nullptr;
  if (!b) b = reinterpret_cast<HBRUSH>(DefWindowProcA(h, msg, WPARAM(dc), LPARAM(h)));
  return b;
}

int lineHeight(HFONT f) { return QFontMetrics(kgdi::fontOf(f)->qfont).height() + 1; }

// Items of a list box or a combo box's list (plain data).
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ItemList {
  std::vector<Item> items;
  int cur = -1;
  bool sorted = false;

  int insert(int at, const char *text) {
    Item it{text ? text : "", 0, false};
    if (at < 0 || at > int(items.size())) at = int(items.size());
    items.insert(items.begin() + at, it);
    if (cur >= at) ++cur;
    return at;
  }
  int add(const char *text) {
    if (!sorted) return insert(-1, text);
    std::string t = text ? text : "";
    int at = 0;
    while (at < int(items.size()) && strcasecmp(items[size_t(at)].text.c_str(), t.c_str()) <= 0) ++at;
    return insert(at, text);
  }
  int remove(int at) {
    if (at < 0 || at >= int(items.size())) return -1;
    items.erase(items.begin() + at);
    if (cur == at) cur = -1;
    else if (cur > at) --cur;
    return int(items.size());
  }
  bool valid(int i) const { return i >= 0 && i < int(items.size()); }
  // Prefix (or exact) match without case, starting after `after`, wrapping.
  int find(int after, const char *text, bool exact) const {
    std::string t = text ? text : "";
    int n = int(items.size());
    for (int k = 0; k < n; ++k) {
      int i = (after + 1 + k + n) % n;
      if (after < -1 || after >= n) i = k;
      const std::string &s = items[size_t(i)].text;
      if (exact ? strcasecmp(s.c_str(), t.c_str()) == 0 : strncasecmp(s.c_str(), t.c_str(), t.size()) == 0) return i;
    }
    return -1;
  }
};

// The messages list boxes and combo boxes share (LB_ and CB_ numbering mapped by the caller).
enum class Op { Add, Insert, Delete, Reset, Count, GetText, GetTextLen, GetData, SetData, Find, FindExact, None };

struct ListState {
  ItemList list;
  int top = 0;
  int hext = 0;
  int itemHeight = 0;
  HWND combo = nullptr;  // set for a combo box's drop-down list
};

struct ComboState {
  ItemList list;
  HWND edit = nullptr;
  HWND drop = nullptr;  // the drop-down list while shown
  bool quiet = false;
};

LRESULT itemOp(ItemList &l, Op op, WPARAM wp, LPARAM lp) {
  int i = int(INT_PTR(wp));
  switch (op) {
    case Op::Add: return l.add(reinterpret_cast<const char *>(lp));
    case Op::Insert: return l.insert(i, reinterpret_cast<const char *>(lp));
    case Op::Delete: return l.remove(i) < 0 ? LB_ERR : LRESULT(l.items.size());
    case Op::Reset: l.items.clear(), l.cur = -1; return 0;
    case Op::Count: return LRESULT(l.items.size());
    case Op::GetText:
      if (!l.valid(i) || !lp) return LB_ERR;
      std::strcpy(reinterpret_cast<char *>(lp), l.items[size_t(i)].text.c_str());
      return LRESULT(l.items[size_t(i)].text.size());
    case Op::GetTextLen: return l.valid(i) ? LRESULT(l.items[size_t(i)].text.size()) : LB_ERR;
    case Op::GetData: return l.valid(i) ? LRESULT(l.items[size_t(i)].data) : LB_ERR;
    case Op::SetData:
      if (!l.valid(i)) return LB_ERR;
      l.items[size_t(i)].data = ULONG_PTR(lp);
      return 0;
    case Op::Find: return l.find(i, reinterpret_cast<const char *>(lp), false);
    case Op::FindExact: return l.find(i, reinterpret_cast<const char *>(lp), true);
    default: return LB_ERR;
  }
}

Op listOp(UINT msg) {
  switch (msg) {
    case LB_ADDSTRING: return Op::Add;
    case LB_INSERTSTRING: return Op::Insert;
    case LB_DELETESTRING: return Op::Delete;
    case LB_RESETCONTENT: return Op::Reset;
    case LB_GETCOUNT: return Op::Count;
    case LB_GETTEXT: return Op::GetText;
    case LB_GETTEXTLEN: return Op::GetTextLen;
    case LB_GETITEMDATA: return Op::GetData;
    case LB_SETITEMDATA: return Op::SetData;
    case LB_FINDSTRING: return Op::Find;
    case LB_FINDSTRINGEXACT: return Op::FindExact;
    default: return Op::None;
  }
}

Op comboOp(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING: return Op::Add;
    case CB_INSERTSTRING: return Op::Insert;
    case CB_DELETESTRING: return Op::Delete;
    case CB_RESETCONTENT: return Op::Reset;
    case CB_GETCOUNT: return Op::Count;
    case CB_GETLBTEXT: return Op::GetText;
    case CB_GETLBTEXTLEN: return Op::GetTextLen;
    case CB_GETITEMDATA: return Op::GetData;
    case CB_SETITEMDATA: return Op::SetData;
    case CB_FINDSTRING: return Op::Find;
    case CB_FINDSTRINGEXACT: return Op::FindExact;
    default: return Op::None;
  }
}

template <class T>
T &stateOf(Window &w) {
  if (!w.control) w.control = std::make_shared<T>();
  return *static_cast<T *>(w.control.get());
}

}  // namespace

// ---- list box ------------------------------------------------------------------------

namespace {

int listItemHeight(Window &w, ListState &st) { return st.itemHeight > 0 ? st.itemHeight : lineHeight(w.font); }

int border(const Window &w) { return (w.style & WS_BORDER) || (w.exStyle & WS_EX_CLIENTEDGE) ? 1 : 0; }

int visibleRows(Window &w, ListState &st) {
  return std::max(1, (w.height() - 2 * border(w)) / std::max(1, listItemHeight(w, st)));
}

void ensureVisible(Window &w, ListState &st, int i) {
  if (i < 0) return;
  int rows = visibleRows(w, st);
  if (i < st.top) st.top = i;
  else if (i >= st.top + rows) st.top = i - rows + 1;
}

bool multiSel(const Window &w) { return (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

void paintList(Window &w, ListState &st, HDC dc) {
  RECT rc = clientOf(w);
  HWND colorParent = st.combo ? GetParent(st.combo) : w.parent;
  HBRUSH bg = controlColor(w.h, colorParent, WM_CTLCOLORLISTBOX, dc);
  COLORREF text = GetTextColor(dc);
  if (bg) FillRect(dc, &rc, bg);
  int b = border(w);
  if (b) FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ oldFont = w.font ? SelectObject(dc, w.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  int ih = listItemHeight(w, st);
  bool owner = (w.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  bool focus = GetFocus() == w.h;
  for (int i = st.top, y = b; i < int(st.list.items.size()) && y < rc.bottom - b; ++i, y += ih) {
    RECT r{b, y, rc.right - b, y + ih};
    bool sel = multiSel(w) ? st.list.items[size_t(i)].selected : i == st.list.cur;
    if (owner) {
      UINT state = (sel ? ODS_SELECTED : 0) | (focus && i == st.list.cur ? ODS_FOCUS : 0);
      DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(w.id), UINT(i), ODA_DRAWENTIRE, state, w.h, dc, r,
                         st.list.items[size_t(i)].data};
      if (HWND t = notifyTarget(w)) SendMessageA(t, WM_DRAWITEM, w.id, LPARAM(&dis));
      continue;
    }
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT t = r;
    t.left += 2;
    DrawTextA(dc, st.list.items[size_t(i)].text.c_str(), -1, &t,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((w.style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
    if (focus && i == st.list.cur) DrawFocusRect(dc, &r);
  }
  if (oldFont) SelectObject(dc, oldFont);
}

// A drop-down list reports to its combo box, other list boxes to their parent.
void listNotify(Window &w, ListState &st, UINT code) {
  if (st.combo) SendMessageA(st.combo, WM_COMMAND, MAKEWPARAM(w.id, code), LPARAM(w.h));
  else notify(w, code);
}

void userSelect(Window &w, ListState &st, int i, bool toggle) {
  if (!st.list.valid(i)) return;
  if (multiSel(w) && toggle) st.list.items[size_t(i)].selected = !st.list.items[size_t(i)].selected;
  else if (multiSel(w)) {
    for (auto &it : st.list.items) it.selected = false;
    st.list.items[size_t(i)].selected = true;
  }
  bool changed = st.list.cur != i || multiSel(w);
  st.list.cur = i;
  ensureVisible(w, st, i);
  InvalidateRect(w.h, nullptr, TRUE);
  if (changed && ((w.style & LBS_NOTIFY) || st.combo)) listNotify(w, st, LBN_SELCHANGE);
}

}  // namespace

LRESULT listBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  ListState &st = stateOf<ListState>(*w);
  if (msg == WM_CREATE) {
    st.list.sorted = (w->style & LBS_SORT) != 0;
    return 0;
  }
  Op op = listOp(msg);
  if (op != Op::None) {
    LRESULT r = itemOp(st.list, op, wp, lp);
    if (op == Op::Add || op == Op::Insert || op == Op::Delete || op == Op::Reset) {
      if (op == Op::Reset) st.top = 0;
      st.top = std::max(0, std::min(st.top, int(st.list.items.size()) - 1));
      InvalidateRect(h, nullptr, TRUE);
    }
    return r;
  }
  int i = int(INT_PTR(wp));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paintList(*w, st, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case LB_SETCURSEL:
      if (i != -1 && !st.list.valid(i)) return LB_ERR;
      st.list.cur = i;
      if (multiSel(*w))
        for (size_t k = 0; k < st.list.items.size(); ++k) st.list.items[k].selected = int(k) == i;
      ensureVisible(*w, st, i);
      InvalidateRect(h, nullptr, TRUE);
      return i;
    case LB_GETCURSEL: return multiSel(*w) ? st.list.cur : (st.list.cur < 0 ? LB_ERR : st.list.cur);
    case LB_SETSEL: {
      int at = int(lp);
      if (!multiSel(*w)) return LB_ERR;
      for (size_t k = 0; k < st.list.items.size(); ++k)
        if (at == -1 || int(k) == at) st.list.items[k].selected = wp != 0;
      InvalidateRect(h, nullptr, TRUE);
      return at == -1 || st.list.valid(at) ? 0 : LB_ERR;
    }
    case LB_GETSEL:
      if (!st.list.valid(i)) return LB_ERR;
      return multiSel(*w) ? st.list.items[size_t(i)].selected : i == st.list.cur;
    case LB_GETSELCOUNT: {
      if (!multiSel(*w)) return LB_ERR;
      return std::count_if(st.list.items.begin(), st.list.items.end(), [](auto &x) { return x.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multiSel(*w)) return LB_ERR;
      int n = 0, *out = reinterpret_cast<int *>(lp);
      for (size_t k = 0; k < st.list.items.size() && n < int(wp); ++k)
        if (st.list.items[k].selected) out[n++] = int(k);
      return n;
    }
    case LB_SELECTSTRING: {
      int f = st.list.find(i, reinterpret_cast<const char *>(lp), false);
      if (f < 0) return LB_ERR;
      return SendMessageA(h, LB_SETCURSEL, WPARAM(f), 0);
    }
    case LB_GETTOPINDEX: return st.top;
    case LB_SETTOPINDEX:
      if (!st.list.valid(i)) return LB_ERR;
      st.top = i;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETITEMRECT: {
      if (!st.list.valid(i) || !lp) return LB_ERR;
      int ih = listItemHeight(*w, st), b = border(*w);
      *reinterpret_cast<RECT *>(lp) = RECT{b, b + (i - st.top) * ih, w->width() - b, b + (i - st.top + 1) * ih};
      return 0;
    }
    case LB_SETITEMHEIGHT: st.itemHeight = int(LOWORD(lp)); InvalidateRect(h, nullptr, TRUE); return 0;
    case LB_GETITEMHEIGHT: return listItemHeight(*w, st);
    case LB_SETHORIZONTALEXTENT: st.hext = int(wp); return 0;
    case LB_GETHORIZONTALEXTENT: return st.hext;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!st.combo) SetFocus(h);
      int at = st.top + (GET_Y_LPARAM(lp) - border(*w)) / std::max(1, listItemHeight(*w, st));
      if (!st.list.valid(at)) return 0;
      userSelect(*w, st, at, (w->style & LBS_MULTIPLESEL) || (wp & MK_CONTROL));
      if (msg == WM_LBUTTONDBLCLK && ((w->style & LBS_NOTIFY) || st.combo)) listNotify(*w, st, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN: {
      int n = int(st.list.items.size()), at = st.list.cur;
      if (n == 0) return 0;
      switch (wp) {
        case VK_UP: at = std::max(0, at - 1); break;
        case VK_DOWN: at = std::min(n - 1, at + 1); break;
        case VK_HOME: at = 0; break;
        case VK_END: at = n - 1; break;
        case VK_PRIOR: at = std::max(0, at - visibleRows(*w, st)); break;
        case VK_NEXT: at = std::min(n - 1, at + visibleRows(*w, st)); break;
        default: return 0;
      }
      if (at != st.list.cur) userSelect(*w, st, at, false);
      return 0;
    }
    case WM_SETFOCUS: InvalidateRect(h, nullptr, TRUE); if (w->style & LBS_NOTIFY) notify(*w, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: InvalidateRect(h, nullptr, TRUE); if (w->style & LBS_NOTIFY) notify(*w, LBN_KILLFOCUS); return 0;
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wp); if (lp) InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

// ---- combo box ----------------------------------------------------------------------------

namespace {

constexpr int kComboEdit = 1001;
constexpr int kComboList = 1000;

int arrowWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

void showText(Window &w, ComboState &st) {
  std::string t = st.list.valid(st.list.cur) ? st.list.items[size_t(st.list.cur)].text : std::string();
  if (st.edit) {
    st.quiet = true;
    SetWindowTextA(st.edit, t.c_str());
    st.quiet = false;
  } else {
    w.text = t;
  }
  InvalidateRect(w.h, nullptr, TRUE);
}

void closeDrop(Window &w, ComboState &st, bool ok) {
  if (!st.drop) return;
  HWND d = st.drop;
  st.drop = nullptr;
  DestroyWindow(d);
  notify(w, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  notify(w, CBN_CLOSEUP);
}

void openDrop(Window &w, ComboState &st) {
  if (st.drop || st.list.items.empty()) return;
  notify(w, CBN_DROPDOWN);
  int ih = lineHeight(w.font);
  int rows = std::min<int>(8, int(st.list.items.size()));
  POINT p{0, w.height()};
  ClientToScreen(w.h, &p);
  HWND d = CreateWindowExA(0, "ComboLBox", "", WS_POPUP | WS_BORDER | LBS_NOTIFY, p.x, p.y, w.width(), rows * ih + 2,
                           w.h, nullptr, w.inst, nullptr);
  if (!d) return;
  auto dw = get(d);
  ListState &ls = stateOf<ListState>(*dw);
  ls.combo = w.h;
  ls.list.items = st.list.items;
  ls.list.cur = st.list.cur;
  dw->font = w.font;
  dw->id = kComboList;
  st.drop = d;
  // The list shows without taking the focus from the combo box.
  if (QWidget *q = widgetOf(d)) {
    q->setAttribute(Qt::WA_ShowWithoutActivating);
    q->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  }
  ShowWindow(d, SW_SHOWNA);
}

void comboSelect(Window &w, ComboState &st, int i) {
  if (!st.list.valid(i) || i == st.list.cur) return;
  st.list.cur = i;
  showText(w, st);
  notify(w, CBN_SELCHANGE);
}

void paintCombo(Window &w, ComboState &st, HDC dc) {
  RECT rc = clientOf(w);
  DWORD type = w.style & 3;
  bool list = type == CBS_DROPDOWNLIST;
  HBRUSH bg = controlColor(w.h, w.parent, list ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT, dc);
  FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  int aw = arrowWidth();
  RECT arrow{rc.right - aw, rc.top + 1, rc.right - 1, rc.bottom - 1};
  FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ ob = SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
  POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  Polygon(dc, tri, 3);
  SelectObject(dc, op);
  SelectObject(dc, ob);
  if (list) {
    HGDIOBJ of = w.font ? SelectObject(dc, w.font) : nullptr;
    RECT t{rc.left + 3, rc.top + 1, arrow.left - 1, rc.bottom - 1};
    bool focus = GetFocus() == w.h;
    if (focus) {
      FillRect(dc, &t, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, w.text.c_str(), -1, &t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (of) SelectObject(dc, of);
  }
}

}  // namespace

LRESULT comboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  ComboState &st = stateOf<ComboState>(*w);
  DWORD type = w->style & 3;
  if (msg == WM_CREATE) {
    st.list.sorted = (w->style & CBS_SORT) != 0;
    if (type != CBS_DROPDOWNLIST) {
      st.edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2, 2,
                                std::max(1, w->width() - arrowWidth() - 3), std::max(1, w->height() - 4), h,
                                reinterpret_cast<HMENU>(kComboEdit), w->inst, nullptr);
    }
    return 0;
  }
  Op op = comboOp(msg);
  if (op != Op::None) {
    LRESULT r = itemOp(st.list, op, wp, lp);
    if (op == Op::Delete || op == Op::Reset) showText(*w, st);
    return r == LB_ERR ? CB_ERR : r;
  }
  int i = int(INT_PTR(wp));
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paintCombo(*w, st, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case CB_SETCURSEL:
      if (i != -1 && !st.list.valid(i)) {
        st.list.cur = -1;
        showText(*w, st);
        return CB_ERR;
      }
      st.list.cur = i;
      showText(*w, st);
      return i;
    case CB_GETCURSEL: return st.list.cur < 0 ? CB_ERR : st.list.cur;
    case CB_SELECTSTRING: {
      int f = st.list.find(i, reinterpret_cast<const char *>(lp), false);
      if (f < 0) return CB_ERR;
      st.list.cur = f;
      showText(*w, st);
      return f;
    }
    case CB_SHOWDROPDOWN:
      if (wp) openDrop(*w, st);
      else closeDrop(*w, st, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return st.drop != nullptr;
    case CB_LIMITTEXT: return st.edit ? SendMessageA(st.edit, EM_LIMITTEXT, wp, 0) : CB_ERR;
    case CB_GETEDITSEL: return st.edit ? SendMessageA(st.edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL: return st.edit ? SendMessageA(st.edit, EM_SETSEL, LOWORD(lp), HIWORD(lp)) : CB_ERR;
    case WM_SETTEXT:
      if (st.edit) {
        st.quiet = true;
        SetWindowTextA(st.edit, reinterpret_cast<const char *>(lp));
        st.quiet = false;
        return TRUE;
      }
      return CB_ERR;  // a drop-down list shows only its items
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (st.edit) return SendMessageA(st.edit, msg, wp, lp);
      return DefWindowProcA(h, msg, wp, lp);
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lp);
      if (from && from == st.edit && HIWORD(wp) == EN_CHANGE && !st.quiet) {
        notify(*w, CBN_EDITUPDATE);
        notify(*w, CBN_EDITCHANGE);
      } else if (from && from == st.edit && HIWORD(wp) == EN_SETFOCUS) {
        notify(*w, CBN_SETFOCUS);
      } else if (from && from == st.drop && HIWORD(wp) == LBN_SELCHANGE) {
        int at = int(SendMessageA(from, LB_GETCURSEL, 0, 0));
        closeDrop(*w, st, true);
        comboSelect(*w, st, at);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (GetFocus() != h && !st.edit) SetFocus(h);
      if (st.drop) closeDrop(*w, st, false);
      else openDrop(*w, st);
      return 0;
    case WM_KEYDOWN: {
      int n = int(st.list.items.size()), at = st.list.cur;
      if (wp == VK_F4) {
        st.drop ? closeDrop(*w, st, false) : openDrop(*w, st);
        return 0;
      }
      if (wp == VK_ESCAPE || wp == VK_RETURN) {
        closeDrop(*w, st, wp == VK_RETURN);
        return 0;
      }
      if (n == 0) return 0;
      if (wp == VK_UP) at = std::max(0, at - 1);
      else if (wp == VK_DOWN) at = std::min(n - 1, at + 1);
      else if (wp == VK_HOME) at = 0;
      else if (wp == VK_END) at = n - 1;
      else return 0;
      comboSelect(*w, st, at);
      return 0;
    }
    case WM_SETFOCUS:
      if (st.edit) SetFocus(st.edit);
      else {
        InvalidateRect(h, nullptr, TRUE);
        notify(*w, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!st.edit) {
        InvalidateRect(h, nullptr, TRUE);
        notify(*w, CBN_KILLFOCUS);
      }
      return 0;
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wp);
      if (st.edit) SendMessageA(st.edit, WM_SETFONT, wp, lp);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_DESTROY:
      if (st.drop) DestroyWindow(st.drop), st.drop = nullptr;
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

// ---- scroll bars -------------------------------------------------------------------------

namespace {

struct ScrollState {
  SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
  bool visible = true;
  bool disabled = false;
  bool tracking = false;
};

std::mutex g_scrollMutex;
std::map<std::pair<HWND, int>, ScrollState> &windowBars() {
  static auto *m = new std::map<std::pair<HWND, int>, ScrollState>;
  return *m;
}

int clampPos(const SCROLLINFO &si, int pos) {
  int maxPos = si.nMax - std::max<int>(int(si.nPage) - 1, 0);
  return std::max(si.nMin, std::min(pos, std::max(si.nMin, maxPos)));
}

void applyInfo(SCROLLINFO &si, const SCROLLINFO &in) {
  if (in.fMask & SIF_RANGE) si.nMin = in.nMin, si.nMax = std::max(in.nMin, in.nMax);
  if (in.fMask & SIF_PAGE) si.nPage = std::min<UINT>(in.nPage, UINT(si.nMax - si.nMin + 1));
  if (in.fMask & SIF_POS) si.nPos = in.nPos;
  si.nPos = clampPos(si, si.nPos);
}

void readInfo(const SCROLLINFO &si, SCROLLINFO &out) {
  if (out.fMask & SIF_RANGE) out.nMin = si.nMin, out.nMax = si.nMax;
  if (out.fMask & SIF_PAGE) out.nPage = si.nPage;
  if (out.fMask & SIF_POS) out.nPos = si.nPos;
  if (out.fMask & SIF_TRACKPOS) out.nTrackPos = si.nTrackPos;
}

bool vertical(const Window &w) { return (w.style & SBS_VERT) != 0; }

// Thumb rectangle along a bar of the given length and arrow size (from, to).
void thumbSpan(int len, int arrow, const ScrollState &st, int &from, int &to) {
  int track = std::max(0, len - 2 * arrow);
  int range = st.si.nMax - st.si.nMin + 1;
  int thumb = st.si.nPage ? std::max(8, int(int64_t(track) * int(st.si.nPage) / std::max(1, range))) : std::min(arrow, track);
  thumb = std::min(thumb, track);
  int span = std::max(1, range - std::max<int>(int(st.si.nPage), 1));
  int pos = st.tracking ? st.si.nTrackPos : st.si.nPos;
  from = arrow + int(int64_t(track - thumb) * (pos - st.si.nMin) / span);
  to = from + thumb;
}
void thumbSpan(const Window &w, const ScrollState &st, int &from, int &to) {
  bool v = vertical(w);
  thumbSpan(v ? w.height() : w.width(), v ? w.width() : w.height(), st, from, to);
}

// Track position for a point along the bar while the thumb is dragged.
int trackPos(int len, int arrow, const ScrollState &st, int at) {
  int track = std::max(1, len - 2 * arrow);
  int range = st.si.nMax - st.si.nMin + 1 - std::max<int>(int(st.si.nPage), 1);
  return clampPos(st.si, st.si.nMin + int(int64_t(at - arrow) * std::max(range, 0) / track));
}

// The bar's part under a point along it: a line, page or thumb step.
enum class Part { LineUp, LineDown, PageUp, PageDown, Thumb };
Part partAt(int len, int arrow, const ScrollState &st, int at) {
  int from, to;
  thumbSpan(len, arrow, st, from, to);
  if (at < arrow) return Part::LineUp;
  if (at >= len - arrow) return Part::LineDown;
  if (at < from) return Part::PageUp;
  if (at >= to) return Part::PageDown;
  return Part::Thumb;
}
UINT codeOf(Part p) {
  switch (p) {
    case Part::LineUp: return SB_LINEUP;
    case Part::LineDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

void scrollTo(Window &w, UINT code, int pos) {
  HWND t = notifyTarget(w);
  if (t) SendMessageA(t, vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), LPARAM(w.h));
}

void paintScroll(Window &w, ScrollState &st, HDC dc) {
  RECT rc = clientOf(w);
  HBRUSH bg = controlColor(w.h, w.parent, WM_CTLCOLORSCROLLBAR, dc);
  FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_SCROLLBAR));
  bool v = vertical(w);
  int arrow = v ? w.width() : w.height();
  RECT a1 = v ? RECT{0, 0, rc.right, arrow} : RECT{0, 0, arrow, rc.bottom};
  RECT a2 = v ? RECT{0, rc.bottom - arrow, rc.right, rc.bottom} : RECT{rc.right - arrow, 0, rc.right, rc.bottom};
  for (RECT *a : {&a1, &a2}) {
    FillRect(dc, a, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, a, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  if (st.disabled) return;
  int from, to;
  thumbSpan(w, st, from, to);
  RECT th = v ? RECT{0, from, rc.right, to} : RECT{from, 0, to, rc.bottom};
  FillRect(dc, &th, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &th, GetSysColorBrush(COLOR_BTNSHADOW));
}

}  // namespace

LRESULT scrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  ScrollState &st = stateOf<ScrollState>(*w);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paintScroll(*w, st, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case SBM_SETSCROLLINFO: {
      auto *in = reinterpret_cast<SCROLLINFO *>(lp);
      if (!in) return st.si.nPos;
      applyInfo(st.si, *in);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return st.si.nPos;
    }
    case SBM_GETSCROLLINFO: {
      auto *out = reinterpret_cast<SCROLLINFO *>(lp);
      if (!out) return FALSE;
      readInfo(st.si, *out);
      return TRUE;
    }
    case SBM_SETPOS: {
      int old = st.si.nPos;
      st.si.nPos = clampPos(st.si, int(wp));
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return st.si.nPos;
    case SBM_SETRANGE:
      st.si.nMin = int(wp), st.si.nMax = std::max(int(wp), int(lp));
      st.si.nPos = clampPos(st.si, st.si.nPos);
      return 0;
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int *>(wp) = st.si.nMin;
      if (lp) *reinterpret_cast<int *>(lp) = st.si.nMax;
      return 0;
    case WM_LBUTTONDOWN: {
      if (st.disabled) return 0;
      int at = vertical(*w) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
      int len = vertical(*w) ? w->height() : w->width();
      int arrow = vertical(*w) ? w->width() : w->height();
      Part part = partAt(len, arrow, st, at);
      if (part != Part::Thumb) {
        scrollTo(*w, codeOf(part), 0);
      } else {
        st.tracking = true;
        st.si.nTrackPos = st.si.nPos;
        SetCapture(h);
        return 0;
      }
      scrollTo(*w, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st.tracking) {
        int at = vertical(*w) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
        int len = vertical(*w) ? w->height() : w->width();
        int arrow = vertical(*w) ? w->width() : w->height();
        st.si.nTrackPos = trackPos(len, arrow, st, at);
        InvalidateRect(h, nullptr, TRUE);
        scrollTo(*w, SB_THUMBTRACK, st.si.nTrackPos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st.tracking) {
        st.tracking = false;
        ReleaseCapture();
        scrollTo(*w, SB_THUMBPOSITION, st.si.nTrackPos);
        scrollTo(*w, SB_ENDSCROLL, 0);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case WM_ENABLE: st.disabled = !wp; InvalidateRect(h, nullptr, TRUE); return 0;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

bool isScrollBarControl(HWND h) {
  auto w = get(h);
  return w && w->cls->wc.lpfnWndProc == scrollBarProc;
}

// ---- window scroll bars -------------------------------------------------------------------

namespace {
// A window bar's rectangle in window coordinates; empty when the bar is not shown.
QRect barRect(const Window &w, int bar) {
  int right = w.windowWidth() - w.nc.right, bottom = w.windowHeight() - w.nc.bottom;
  if (bar == SB_VERT && (w.style & WS_VSCROLL)) return QRect(right, w.nc.top, GetSystemMetrics(SM_CXVSCROLL), bottom - w.nc.top);
  if (bar == SB_HORZ && (w.style & WS_HSCROLL)) return QRect(w.nc.left, bottom, right - w.nc.left, GetSystemMetrics(SM_CYHSCROLL));
  return QRect();
}
bool showsBar(const SCROLLINFO &si) {
  return si.nMax > si.nMin && (si.nPage == 0 || si.nMax - si.nMin + 1 > int(si.nPage));
}
QColor sys(int index) {
  COLORREF c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
struct WindowTrack {
  HWND wnd = nullptr;
  int bar = 0;
};
WindowTrack g_track;
}  // namespace

void paintWindowBars(HWND h, QPainter &p) {
  auto w = get(h);
  if (!w) return;
  p.translate(-w->ncWm.left, -w->ncWm.top);
  QRect all(0, 0, w->windowWidth(), w->windowHeight());
  QRect client(w->nc.left, w->nc.top, w->width(), w->height());
  // Borders and edges: the face colour with a shadow line outside.
  QRegion rest = QRegion(all) - QRegion(client);
  for (const QRect &r : rest) p.fillRect(r, sys(COLOR_BTNFACE));
  RECT edge = styleInsets(w->style, w->exStyle);
  if (edge.left > 0 && (w->ncWm.left == 0)) {
    p.setPen(sys(COLOR_WINDOWFRAME));
    p.drawRect(all.adjusted(0, 0, -1, -1));
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION && w->ncWm.top == 0) {
    int cy = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    QRect cap(edge.left, edge.top - cy, w->windowWidth() - edge.left - edge.right, cy);
    HWND root = h;
    while (auto r = get(root)) {
      if (!r->parent) break;
      root = r->parent;
    }
    bool active = GetActiveWindow() == root;
    p.fillRect(cap, sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    p.setPen(sys(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    p.drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(w->text.c_str()));
  }
  std::lock_guard<std::mutex> lock(g_scrollMutex);
  for (int bar : {SB_VERT, SB_HORZ}) {
    QRect r = barRect(*w, bar);
    if (r.isEmpty()) continue;
    const ScrollState &st = windowBars()[{h, bar}];
    bool v = bar == SB_VERT;
    int len = v ? r.height() : r.width(), arrow = v ? r.width() : r.height();
    p.fillRect(r, sys(COLOR_SCROLLBAR));
    QRect a1 = v ? QRect(r.left(), r.top(), r.width(), arrow) : QRect(r.left(), r.top(), arrow, r.height());
    QRect a2 = v ? QRect(r.left(), r.bottom() + 1 - arrow, r.width(), arrow) : QRect(r.right() + 1 - arrow, r.top(), arrow, r.height());
    for (const QRect &a : {a1, a2}) {
      p.fillRect(a, sys(COLOR_BTNFACE));
      p.setPen(sys(COLOR_BTNSHADOW));
      p.drawRect(a.adjusted(0, 0, -1, -1));
    }
    if (st.disabled) continue;
    int from, to;
    thumbSpan(len, arrow, st, from, to);
    QRect th = v ? QRect(r.left(), r.top() + from, r.width(), to - from) : QRect(r.left() + from, r.top(), to - from, r.height());
    p.fillRect(th, sys(COLOR_BTNFACE));
    p.setPen(sys(COLOR_BTNSHADOW));
    p.drawRect(th.adjusted(0, 0, -1, -1));
  }
}

bool pressWindowBar(HWND h, POINT pt) {
  auto w = get(h);
  if (!w) return false;
  for (int bar : {SB_VERT, SB_HORZ}) {
    QRect r = barRect(*w, bar);
    if (!r.contains(QPoint(pt.x, pt.y))) continue;
    bool v = bar == SB_VERT;
    int len = v ? r.height() : r.width(), arrow = v ? r.width() : r.height();
    int at = v ? pt.y - r.top() : pt.x - r.left();
    Part part;
    {
      std::lock_guard<std::mutex> lock(g_scrollMutex);
      ScrollState &st = windowBars()[{h, bar}];
      if (st.disabled) return true;
      part = partAt(len, arrow, st, at);
      if (part == Part::Thumb) {
        st.tracking = true;
        st.si.nTrackPos = st.si.nPos;
        g_track = {h, bar};
        return true;
      }
    }
    UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
    SendMessageA(h, msg, MAKEWPARAM(codeOf(part), 0), 0);
    if (IsWindow(h)) SendMessageA(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    return true;
  }
  return false;
}

void trackWindowBar(HWND h, POINT pt, bool release) {
  if (g_track.wnd != h) return;
  auto w = get(h);
  if (!w) {
    g_track = {};
    return;
  }
  int bar = g_track.bar;
  QRect r = barRect(*w, bar);
  bool v = bar == SB_VERT;
  int pos;
  {
    std::lock_guard<std::mutex> lock(g_scrollMutex);
    ScrollState &st = windowBars()[{h, bar}];
    if (!r.isEmpty()) st.si.nTrackPos = trackPos(v ? r.height() : r.width(), v ? r.width() : r.height(), st, v ? pt.y - r.top() : pt.x - r.left());
    pos = st.si.nTrackPos;
    if (release) st.tracking = false, g_track = {};
  }
  repaintFrame(*w);
  UINT msg = v ? WM_VSCROLL : WM_HSCROLL;
  SendMessageA(h, msg, MAKEWPARAM(release ? SB_THUMBPOSITION : SB_THUMBTRACK, pos), 0);
  if (release && IsWindow(h)) SendMessageA(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void dropScrollBars(HWND h) {
  std::lock_guard<std::mutex> lock(g_scrollMutex);
  auto &m = windowBars();
  m.erase({h, SB_HORZ});
  m.erase({h, SB_VERT});
}

}  // namespace kwin

using namespace kwin;

namespace {
// Shows or hides a window's own scroll bar: the style bit follows, and the frame is re-laid.
void setWindowBar(HWND h, int bar, bool show, bool redraw) {
  auto w = get(h);
  if (!w || !hasNonClient(*w)) return;
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (((w->style & bit) != 0) == show) {
    if (redraw) repaintFrame(*w);
    return;
  }
  if (show) w->style |= bit;
  else w->style &= ~bit;
  frameChanged(h);
}
}  // namespace

extern "C" {

int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info || !IsWindow(h)) return 0;
  if (bar == SB_CTL) return int(SendMessageA(h, SBM_SETSCROLLINFO, redraw, LPARAM(info)));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  int pos;
  bool show;
  {
    std::lock_guard<std::mutex> lock(g_scrollMutex);
    ScrollState &st = windowBars()[{h, bar}];
    applyInfo(st.si, *info);
    pos = st.si.nPos;
    show = st.visible = showsBar(st.si);
  }
  // As on the platform, a window bar shows while its range exceeds its page.
  setWindowBar(h, bar, show, redraw != FALSE);
  return pos;
}

BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO info) {
  if (!info || !IsWindow(h)) return FALSE;
  if (bar == SB_CTL) return BOOL(SendMessageA(h, SBM_GETSCROLLINFO, 0, LPARAM(info)));
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  std::lock_guard<std::mutex> lock(g_scrollMutex);
  readInfo(windowBars()[{h, bar}].si, *info);
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof old, SIF_POS};
  if (!GetScrollInfo(h, bar, &old)) return 0;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(h, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND h, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS};
  return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!IsWindow(h)) return FALSE;
  SetScrollInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, int *minPos, int *maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE};
  if (!GetScrollInfo(h, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  if (!IsWindow(h)) return FALSE;
  if (bar == SB_CTL) return ShowWindow(h, show ? SW_SHOW : SW_HIDE), TRUE;
  for (int b : {SB_HORZ, SB_VERT})
    if (bar == b || bar == SB_BOTH) {
      {
        std::lock_guard<std::mutex> lock(g_scrollMutex);
        windowBars()[{h, b}].visible = show != 0;
      }
      setWindowBar(h, b, show != 0, true);
    }
  return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  if (!IsWindow(h)) return FALSE;
  if (bar == SB_CTL) return EnableWindow(h, arrows != ESB_DISABLE_BOTH), TRUE;
  {
    std::lock_guard<std::mutex> lock(g_scrollMutex);
    for (int b : {SB_HORZ, SB_VERT})
      if (int(bar) == b || bar == SB_BOTH) windowBars()[{h, b}].disabled = arrows == ESB_DISABLE_BOTH;
  }
  if (auto w = get(h)) repaintFrame(*w);
  return TRUE;
}

}  // extern "C"
