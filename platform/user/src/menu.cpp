// Menus, pop-up menu tracking, accelerator tables and bitmaps from module resources.
#include <unistd.h>

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi.h"
#include "glue.h"
#include "kuser.h"
#include "window.h"

namespace kuser {
bool findAccel(HINSTANCE module, LPCSTR name, AccelResource &out);
}

using namespace kwin;

namespace {

struct Item {
  std::string text;
  UINT id = 0;
  UINT flags = 0;  // MF_ state and type bits, MF_POPUP
  HMENU sub = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
  int defaultItem = -1;
};

std::recursive_mutex g_mutex;
std::map<uintptr_t, Menu> &menus() {
  static auto *m = new std::map<uintptr_t, Menu>;
  return *m;
}
std::map<HWND, HMENU> &windowMenus() {
  static auto *m = new std::map<HWND, HMENU>;
  return *m;
}
std::map<HWND, HMENU> &systemMenus() {
  static auto *m = new std::map<HWND, HMENU>;
  return *m;
}
uintptr_t g_next = 0x5000;
kuser::MenuHook g_hook;

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT | MFT_RADIOCHECK;

Menu *menuOf(HMENU h) {
  auto it = menus().find(reinterpret_cast<uintptr_t>(h));
  return it == menus().end() ? nullptr : &it->second;
}

HMENU newMenu(bool popup) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  uintptr_t h = g_next += 4;
  menus()[h].popup = popup;
  return reinterpret_cast<HMENU>(h);
}

// The item named by position or by command (searched through pop-ups); its menu.
Item *findItem(HMENU h, UINT pos, UINT flags, Menu **owner = nullptr, int *index = nullptr) {
  Menu *m = menuOf(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (pos >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = int(pos);
    return &m->items[pos];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item &it = m->items[i];
    if (!it.sub && it.id == pos && !(it.flags & MF_SEPARATOR)) {
      if (owner) *owner = m;
      if (index) *index = int(i);
      return &it;
    }
    if (it.sub)
      if (Item *in = findItem(it.sub, pos, flags, owner, index)) return in;
  }
  return nullptr;
}

Item makeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  Item it;
  it.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK | MF_OWNERDRAW | MF_BITMAP);
  if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(idOrPopup);
  else it.id = UINT(idOrPopup);
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
  return it;
}

void destroyTree(HMENU h) {
  Menu *m = menuOf(h);
  if (!m) return;
  std::vector<HMENU> subs;
  for (auto &it : m->items)
    if (it.sub) subs.push_back(it.sub);
  menus().erase(reinterpret_cast<uintptr_t>(h));
  for (HMENU s : subs) destroyTree(s);
}

HMENU build(const std::vector<kuser::MenuItem> &items, bool popup) {
  HMENU h = newMenu(popup);
  for (const kuser::MenuItem &mi : items) {
    if (!mi.popup.empty()) AppendMenuA(h, (mi.flags & kStateBits) | MF_POPUP, UINT_PTR(build(mi.popup, true)), mi.text.c_str());
    else if (mi.text.empty() && mi.id == 0) AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
    else AppendMenuA(h, mi.flags & (kStateBits | MF_MENUBREAK | MF_MENUBARBREAK), mi.id, mi.text.c_str());
  }
  return h;
}

bool selectable(const Item &it) { return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) && !it.sub; }

// Toolkit menu of a pop-up (display only): items carry their command in data.
void fillQMenu(QMenu *q, HMENU h, HWND owner) {
  std::vector<Item> items;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (Menu *m = menuOf(h)) items = m->items;
  }
  for (const Item &it : items) {
    if (it.flags & MF_SEPARATOR) {
      q->addSeparator();
      continue;
    }
    QString text = QString::fromLatin1(it.text.c_str());
    if (it.sub) {
      QMenu *sub = q->addMenu(text);
      HMENU s = it.sub;
      QObject::connect(sub, &QMenu::aboutToShow, [sub, s, owner] {
        SendMessageA(owner, WM_INITMENUPOPUP, WPARAM(s), 0);
        sub->clear();
        fillQMenu(sub, s, owner);
      });
      // The sub-menu's own items are filled when it opens.
      fillQMenu(sub, s, owner);
      continue;
    }
    QAction *a = q->addAction(text);
    a->setData(it.id);
    a->setEnabled(selectable(it));
    a->setCheckable((it.flags & MF_CHECKED) != 0);
    a->setChecked((it.flags & MF_CHECKED) != 0);
  }
}

// An accelerator table: its entries.
std::mutex g_accelMutex;
std::map<uintptr_t, std::vector<ACCEL>> &accels() {
  static auto *m = new std::map<uintptr_t, std::vector<ACCEL>>;
  return *m;
}
uintptr_t g_nextAccel = 0x6000;

std::string programDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

namespace kwin {
void dropMenus(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  windowMenus().erase(h);
  auto it = systemMenus().find(h);
  if (it != systemMenus().end()) {
    destroyTree(it->second);
    systemMenus().erase(it);
  }
}
}  // namespace kwin

namespace kuser {
void setMenuHook(MenuHook hook) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  g_hook = std::move(hook);
}
}  // namespace kuser

namespace {
// Opens a pop-up for its owner: the bar (or the pop-up itself) is initialised first, then the pop-up.
BOOL trackPopup(HMENU menu, HMENU initMenu, UINT index, UINT flags, int x, int y, HWND owner) {
  SendMessageA(owner, WM_INITMENU, WPARAM(initMenu), 0);
  if (!IsWindow(owner)) return FALSE;
  bool sysMenu;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    auto it = systemMenus().find(owner);
    sysMenu = it != systemMenus().end() && it->second == menu;
  }
  SendMessageA(owner, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(index, sysMenu ? TRUE : FALSE));
  if (!IsWindow(owner)) return FALSE;
  kuser::MenuHook hook;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    hook = g_hook;
  }
  UINT chosen = 0;
  if (hook) {
    chosen = hook(menu, owner, x, y);
    // Only an item a user could pick counts.
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Item *it = chosen ? findItem(menu, chosen, MF_BYCOMMAND) : nullptr;
    if (!it || !selectable(*it)) chosen = 0;
  } else if (hasDisplay() && isGuiThread()) {
    QMenu q;
    fillQMenu(&q, menu, owner);
    QAction *a = q.exec(QPoint(x, y));
    if (a) chosen = a->data().toUInt();
  }
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  if (chosen && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

struct BarItem {
  RECT rect;
  std::string text;
  HMENU sub;
  UINT id, flags;
};
HWND g_barHot = nullptr;
int g_barHotIndex = -1;

QFont barFont() { return QGuiApplication::font(); }

// The bar's items laid out left to right in the strip above the client area.
std::vector<BarItem> barLayout(HWND h) {
  std::vector<BarItem> out;
  auto w = get(h);
  if (!w || !w->menuBar) return out;
  HMENU bar = GetMenu(h);
  std::vector<Item> items;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (Menu *m = menuOf(bar)) items = m->items;
  }
  QFontMetrics fm(barFont());
  int cy = GetSystemMetrics(SM_CYMENU);
  int top = w->nc.top - cy, x = w->nc.left, right = w->windowWidth() - w->nc.right;
  for (const Item &it : items) {
    if (it.flags & MF_SEPARATOR) continue;
    QString text = QString::fromLatin1(it.text.c_str());
    int cx = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 12;
    if (x >= right) break;
    out.push_back({RECT{x, top, std::min(x + cx, right), top + cy}, it.text, it.sub, it.id, it.flags});
    x += cx;
  }
  return out;
}
}  // namespace

namespace kwin {
std::vector<RECT> menuBarItems(HWND h) {
  std::vector<RECT> out;
  for (const BarItem &b : barLayout(h)) out.push_back(b.rect);
  return out;
}

void paintMenuBar(HWND h, QPainter &p) {
  auto w = get(h);
  if (!w || !w->menuBar) return;
  auto sys = [](int i) {
    COLORREF c = GetSysColor(i);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  int cy = GetSystemMetrics(SM_CYMENU);
  p.fillRect(QRect(w->nc.left, w->nc.top - cy, w->windowWidth() - w->nc.left - w->nc.right, cy), sys(COLOR_MENU));
  p.setFont(barFont());
  auto items = barLayout(h);
  for (size_t i = 0; i < items.size(); ++i) {
    const BarItem &b = items[i];
    QRect r(b.rect.left, b.rect.top, b.rect.right - b.rect.left, b.rect.bottom - b.rect.top);
    bool hot = g_barHot == h && g_barHotIndex == int(i);
    if (hot) p.fillRect(r, sys(COLOR_HIGHLIGHT));
    bool gray = (b.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    p.setPen(sys(gray ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, QString::fromLatin1(b.text.c_str()));
  }
}

// A press on the bar: an item with a pop-up opens it below the item, a plain item sends its command.
bool pressMenuBar(HWND h, POINT pt) {
  auto w = get(h);
  if (!w || !w->menuBar) return false;
  auto items = barLayout(h);
  for (size_t i = 0; i < items.size(); ++i) {
    const BarItem &b = items[i];
    if (pt.x < b.rect.left || pt.x >= b.rect.right || pt.y < b.rect.top || pt.y >= b.rect.bottom) continue;
    if (b.flags & (MF_GRAYED | MF_DISABLED)) return true;
    HMENU bar = GetMenu(h);
    if (!b.sub) {
      SendMessageA(h, WM_INITMENU, WPARAM(bar), 0);
      if (IsWindow(h)) PostMessageA(h, WM_COMMAND, MAKEWPARAM(b.id, 0), 0);
      return true;
    }
    POINT o = windowOrigin(*w);
    g_barHot = h, g_barHotIndex = int(i);
    repaintFrame(*w);
    trackPopup(b.sub, bar, UINT(i), TPM_LEFTALIGN | TPM_TOPALIGN, o.x + b.rect.left, o.y + b.rect.bottom, h);
    g_barHot = nullptr, g_barHotIndex = -1;
    if (auto still = get(h)) repaintFrame(*still);
    return true;
  }
  return false;
}
}  // namespace kwin

extern "C" {

HMENU CreateMenu(void) { return newMenu(false); }
HMENU CreatePopupMenu(void) { return newMenu(true); }

BOOL DestroyMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (!menuOf(h)) return FALSE;
  destroyTree(h);
  return TRUE;
}

BOOL IsMenu(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return menuOf(h) != nullptr;
}

HMENU LoadMenuA(HINSTANCE inst, LPCSTR name) {
  kuser::MenuResource r;
  if (!kuser::findMenu(inst, name, r)) {
    SetLastError(1814);
    return nullptr;
  }
  return build(r.items, false);
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *m = menuOf(h);
  if (!m) return FALSE;
  m->items.push_back(makeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *m = menuOf(h);
  if (!m) return FALSE;
  if (pos == UINT(-1) && (flags & MF_BYPOSITION)) return AppendMenuA(h, flags, idOrPopup, text);
  Menu *owner = nullptr;
  int index = 0;
  if (!findItem(h, pos, flags, &owner, &index)) {
    if (!(flags & MF_BYPOSITION)) return FALSE;
    owner = m, index = int(m->items.size());
  }
  owner->items.insert(owner->items.begin() + index, makeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Item *it = findItem(h, pos, flags);
  if (!it) return FALSE;
  *it = makeItem(flags, idOrPopup, text);
  return TRUE;
}

BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *owner = nullptr;
  int index = 0;
  if (!findItem(h, pos, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + index);
  return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *owner = nullptr;
  int index = 0;
  if (!findItem(h, pos, flags, &owner, &index)) return FALSE;
  HMENU sub = owner->items[size_t(index)].sub;
  owner->items.erase(owner->items.begin() + index);
  if (sub) destroyTree(sub);
  return TRUE;
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Item *it = findItem(h, id, check);
  if (!it) return DWORD(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~UINT(MF_CHECKED | MFT_RADIOCHECK)) | (check & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    Item *it = findItem(h, i, flags);
    if (!it) continue;
    if (i == check) it->flags |= MF_CHECKED | MFT_RADIOCHECK, found = true;
    else it->flags &= ~UINT(MF_CHECKED | MFT_RADIOCHECK);
  }
  return found;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Item *it = findItem(h, id, enable);
  if (!it) return -1;
  BOOL old = BOOL(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Item *it = findItem(h, id, flags);
  if (!it) return UINT(-1);
  UINT r = it->flags & (kStateBits | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK);
  if (it->sub) {
    Menu *s = menuOf(it->sub);
    r |= MF_POPUP | (UINT(s ? s->items.size() : 0) << 8);
  }
  return r;
}

int GetMenuItemCount(HMENU h) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *m = menuOf(h);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *m = menuOf(h);
  if (!m || pos < 0 || pos >= int(m->items.size())) return UINT(-1);
  const Item &it = m->items[size_t(pos)];
  return it.sub ? UINT(-1) : (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

HMENU GetSubMenu(HMENU h, int pos) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *m = menuOf(h);
  if (!m || pos < 0 || pos >= int(m->items.size())) return nullptr;
  return m->items[size_t(pos)].sub;
}

int GetMenuStringA(HMENU h, UINT id, LPSTR text, int count, UINT flags) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Item *it = findItem(h, id, flags);
  if (!it) {
    if (text && count > 0) text[0] = 0;
    return 0;
  }
  if (!text || count <= 0) return int(it->text.size());
  int n = std::min<int>(count - 1, int(it->text.size()));
  std::memcpy(text, it->text.data(), size_t(n));
  text[n] = 0;
  return n;
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Menu *m = menuOf(h);
  if (!m) return FALSE;
  for (auto &it : m->items) it.flags &= ~UINT(MF_DEFAULT);
  if (item == UINT(-1)) return TRUE;
  Item *it = findItem(h, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  it->flags |= MF_DEFAULT;
  return TRUE;
}

HMENU GetMenu(HWND wnd) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  auto it = windowMenus().find(wnd);
  return it == windowMenus().end() ? nullptr : it->second;
}

BOOL SetMenu(HWND wnd, HMENU menu) {
  if (!IsWindow(wnd) || (GetWindowLongA(wnd, GWL_STYLE) & WS_CHILD)) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (menu && !menuOf(menu)) return FALSE;
    if (menu) windowMenus()[wnd] = menu;
    else windowMenus().erase(wnd);
  }
  menuBarChanged(wnd, menu != nullptr);
  return TRUE;
}

BOOL DrawMenuBar(HWND wnd) { return IsWindow(wnd); }

HMENU GetSystemMenu(HWND wnd, BOOL revert) {
  if (!IsWindow(wnd)) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  auto it = systemMenus().find(wnd);
  if (revert) {
    if (it != systemMenus().end()) destroyTree(it->second), systemMenus().erase(it);
    return nullptr;
  }
  if (it != systemMenus().end()) return it->second;
  HMENU h = newMenu(true);
  AppendMenuA(h, MF_STRING, 0xF120, "&Restore");
  AppendMenuA(h, MF_STRING, 0xF010, "&Move");
  AppendMenuA(h, MF_STRING, 0xF000, "&Size");
  AppendMenuA(h, MF_STRING, 0xF020, "Mi&nimize");
  AppendMenuA(h, MF_STRING, 0xF030, "Ma&ximize");
  AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(h, MF_STRING, 0xF060, "&Close\tAlt+F4");
  systemMenus()[wnd] = h;
  return h;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  return trackPopup(menu, menu, 0, flags, x, y, owner);
}

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (!entries || count <= 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_accelMutex);
  uintptr_t h = g_nextAccel += 4;
  accels()[h].assign(entries, entries + count);
  return reinterpret_cast<HACCEL>(h);
}

HACCEL LoadAcceleratorsA(HINSTANCE inst, LPCSTR name) {
  kuser::AccelResource r;
  if (!kuser::findAccel(inst, name, r) || r.entries.empty()) {
    SetLastError(1814);
    return nullptr;
  }
  return CreateAcceleratorTableA(r.entries.data(), int(r.entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL h) {
  std::lock_guard<std::mutex> lock(g_accelMutex);
  return accels().erase(reinterpret_cast<uintptr_t>(h)) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL h, LPACCEL entries, int count) {
  std::lock_guard<std::mutex> lock(g_accelMutex);
  auto it = accels().find(reinterpret_cast<uintptr_t>(h));
  if (it == accels().end()) return 0;
  int n = int(it->second.size());
  if (!entries) return n;
  n = std::min(n, std::max(count, 0));
  std::copy(it->second.begin(), it->second.begin() + n, entries);
  return n;
}

int TranslateAcceleratorA(HWND wnd, HACCEL h, LPMSG msg) {
  if (!msg || !IsWindow(wnd)) return 0;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key && !chr) return 0;
  std::vector<ACCEL> table;
  {
    std::lock_guard<std::mutex> lock(g_accelMutex);
    auto it = accels().find(reinterpret_cast<uintptr_t>(h));
    if (it == accels().end()) return 0;
    table = it->second;
  }
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = GetKeyState(VK_MENU) < 0 || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR;
  for (const ACCEL &a : table) {
    if (a.fVirt & FVIRTKEY) {
      if (!key || a.key != WORD(msg->wParam)) continue;
      if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl || bool(a.fVirt & FALT) != alt) continue;
    } else {
      if (!chr || a.key != WORD(msg->wParam & 0xFF)) continue;
      if (bool(a.fVirt & FALT) != alt) continue;
    }
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

HBITMAP LoadBitmapA(HINSTANCE inst, LPCSTR name) {
  kuser::BitmapResource r;
  if (!kuser::findBitmap(inst, name, r)) {
    SetLastError(1814);
    return nullptr;
  }
  ensureApp();
  QImage img;
  if (r.file.empty() || !img.load(QString::fromStdString(programDir() + "/" + r.file))) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto bm = std::make_shared<kgdi::Bitmap>();
  bm->bitsPixel = 24;
  bm->image = img.convertToFormat(QImage::Format_RGB32);
  return static_cast<HBITMAP>(kgdi::add(bm));
}

}  // extern "C"
