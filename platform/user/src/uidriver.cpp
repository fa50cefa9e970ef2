// Test driver of a whole program: with K_UI_DRIVER naming a socket path the
// program listens there (Unix socket, mode 0600) for requests, one JSON object
// a line, and answers each with one line.  Requests run on the window thread,
// inside whatever message loop it is in (modal ones too), after the messages
// posted before them.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "commctrl.h"
#include "gdi.h"
#include "glue.h"
#include "kuser.h"
#include "window.h"
#include "windows.h"

using nlohmann::json;

namespace kwin {
namespace {

std::atomic<UINT> g_driverMessage{0};
DWORD g_guiThread = 0;
std::string g_socketPath;

struct Request {
  json in, out;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};

void finish(Request &r, json out) {
  std::lock_guard<std::mutex> lock(r.m);
  r.out = std::move(out);
  r.done = true;
  r.cv.notify_all();
}

// ---- what the program shows -------------------------------------------------

struct Box {
  std::string kind, caption, text;
  unsigned type = 0;
  uintptr_t owner = 0;
  json answer;  // null while shown
};
std::mutex g_boxMutex;  // boxes may be shown on any thread
std::vector<Box> g_boxes;
std::deque<int> g_boxAnswers;
std::deque<std::string> g_fileAnswers;

// A shown box or file dialog waits for its answer as a user would; on the
// window thread its messages (driver requests among them) go on meanwhile.
template <class T>
T answerOf(Box box, std::deque<T> &answers) {
  size_t i;
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    i = g_boxes.size();
    g_boxes.push_back(std::move(box));
  }
  auto ready = [&] {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    return !answers.empty();
  };
  while (!ready()) {
    if (GetCurrentThreadId() == g_guiThread)
      kuser::pumpMessages(50, ready);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::lock_guard<std::mutex> lock(g_boxMutex);
  T a = answers.front();
  answers.pop_front();
  g_boxes[i].answer = a;
  return a;
}

int onBox(HWND owner, const std::string &text, const std::string &caption, UINT type) {
  return answerOf(Box{"box", caption, text, type, uintptr_t(owner), nullptr}, g_boxAnswers);
}

std::string onFileDialog(const kuser::FileDialogRequest &rq) {
  return answerOf(Box{rq.save ? "save" : "open", rq.title, rq.fileName, unsigned(rq.flags), 0, nullptr},
                  g_fileAnswers);
}

// Every top-level window that became visible, in order: it may be gone
// before a test asks (a splash window on a thread that shows no messages).
std::mutex g_shownMutex;
json g_shown = json::array();

// ---- requests ---------------------------------------------------------------

kuser::DriverPropertyReader &propertyReader() {
  static kuser::DriverPropertyReader r;
  return r;
}

std::string className(HWND h) {
  char buf[256] = {0};
  GetClassNameA(h, buf, sizeof buf);
  return buf;
}

std::string textOf(HWND h) {
  int n = GetWindowTextLengthA(h);
  std::string s(size_t(std::max(n, 0)) + 1, '\0');
  GetWindowTextA(h, s.data(), n + 1);
  s.resize(strlen(s.c_str()));
  return s;
}

json rectJson(const RECT &r) { return json::array({r.left, r.top, r.right, r.bottom}); }

json windowsJson() {
  json list = json::array();
  for (auto &w : all()) {
    if (w->destroying || !IsWindow(w->h)) continue;
    RECT r{};
    GetWindowRect(w->h, &r);
    list.push_back({{"hwnd", uintptr_t(w->h)},
                    {"parent", uintptr_t(w->parent)},
                    {"owner", uintptr_t(w->owner)},
                    {"class", className(w->h)},
                    {"id", uint64_t(w->id)},
                    {"text", w->text},
                    {"style", uint64_t(w->style)},
                    {"visible", IsWindowVisible(w->h) != FALSE},
                    {"enabled", IsWindowEnabled(w->h) != FALSE},
                    {"rect", rectJson(r)},
                    {"template", uint64_t(w->dialogTemplate)}});
  }
  return list;
}

bool is(const std::string &cls, const char *name) { return strcasecmp(cls.c_str(), name) == 0; }

json listBoxItems(HWND h, json &selected) {
  json items = json::array();
  selected = json::array();
  int n = int(SendMessageA(h, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    int len = int(SendMessageA(h, LB_GETTEXTLEN, WPARAM(i), 0));
    std::string s(size_t(std::max(len, 0)) + 1, '\0');
    SendMessageA(h, LB_GETTEXT, WPARAM(i), LPARAM(s.data()));
    s.resize(strlen(s.c_str()));
    items.push_back(s);
    if (SendMessageA(h, LB_GETSEL, WPARAM(i), 0) > 0) selected.push_back(i);
  }
  int cur = int(SendMessageA(h, LB_GETCURSEL, 0, 0));
  if (cur >= 0 && selected.empty()) selected.push_back(cur);
  return items;
}

json comboItems(HWND h, json &selected) {
  json items = json::array();
  int n = int(SendMessageA(h, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    int len = int(SendMessageA(h, CB_GETLBTEXTLEN, WPARAM(i), 0));
    std::string s(size_t(std::max(len, 0)) + 1, '\0');
    SendMessageA(h, CB_GETLBTEXT, WPARAM(i), LPARAM(s.data()));
    s.resize(strlen(s.c_str()));
    items.push_back(s);
  }
  int cur = int(SendMessageA(h, CB_GETCURSEL, 0, 0));
  selected = cur >= 0 ? json::array({cur}) : json::array();
  return items;
}

// The texts an owner-drawn list view shows in row `row`, by column: the
// row drawn by its owner on a memory DC that keeps what is written.
std::vector<std::string> drawnRow(HWND h, int row, const std::vector<int> &widths) {
  std::vector<std::string> cells(widths.size());
  HWND owner = GetParent(h);
  RECT rc{};
  rc.left = LVIR_BOUNDS;
  if (!owner || !SendMessageA(h, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rc))) return cells;
  // Only the texts' x positions count: the row is drawn at the top of a
  // bitmap one row high, wherever it stands in the list.
  rc.bottom -= rc.top;
  rc.top = 0;
  HDC screen = GetDC(h);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, std::max<int>(1, rc.right), std::max<int>(1, rc.bottom));
  HGDIOBJ old = SelectObject(mem, bmp);
  // The control's font, as on the DC it paints on.
  HGDIOBJ oldFont = nullptr;
  if (HFONT font = HFONT(SendMessageA(h, WM_GETFONT, 0, 0))) oldFont = SelectObject(mem, font);
  std::vector<std::pair<int, std::string>> drawn;
  kgdi::recordTexts(mem, &drawn);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTVIEW;
  dis.CtlID = UINT(GetDlgCtrlID(h));
  dis.itemID = UINT(row);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hwndItem = h;
  dis.hDC = mem;
  dis.rcItem = rc;
  LVITEMA it{};
  it.mask = LVIF_PARAM;
  it.iItem = row;
  if (SendMessageA(h, LVM_GETITEMA, 0, LPARAM(&it))) dis.itemData = ULONG_PTR(it.lParam);
  SendMessageA(owner, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
  kgdi::recordTexts(mem, nullptr);
  if (oldFont) SelectObject(mem, oldFont);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(h, screen);
  for (auto &[x, text] : drawn) {
    int left = rc.left;
    for (size_t c = 0; c < widths.size(); ++c) {
      if (x < left + widths[c] || c + 1 == widths.size()) {
        cells[c] += text;
        break;
      }
      left += widths[c];
    }
  }
  return cells;
}

json listViewItems(HWND h, json &selected, json &columns) {
  columns = json::array();
  for (int c = 0;; ++c) {
    char buf[256] = {0};
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = sizeof buf;
    if (!SendMessageA(h, LVM_GETCOLUMNA, WPARAM(c), LPARAM(&col))) break;
    columns.push_back(std::string(buf));
  }
  size_t cols = std::max<size_t>(columns.size(), 1);
  json items = json::array();
  selected = json::array();
  int n = int(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0));
  // An owner-drawn list shows what its owner draws, whatever its items hold.
  bool drawn = (GetWindowLongA(h, GWL_STYLE) & LVS_OWNERDRAWFIXED) && !columns.empty();
  std::vector<int> widths;
  if (drawn)
    for (size_t c = 0; c < cols; ++c) widths.push_back(int(SendMessageA(h, LVM_GETCOLUMNWIDTH, WPARAM(c), 0)));
  for (int i = 0; i < n; ++i) {
    json row = json::array();
    if (drawn) {
      for (auto &cell : drawnRow(h, i, widths)) row.push_back(cell);
      items.push_back(row);
      if (SendMessageA(h, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) selected.push_back(i);
      continue;
    }
    for (size_t c = 0; c < cols; ++c) {
      char buf[1024] = {0};
      LVITEMA it{};
      it.iSubItem = int(c);
      it.pszText = buf;
      it.cchTextMax = sizeof buf;
      SendMessageA(h, LVM_GETITEMTEXTA, WPARAM(i), LPARAM(&it));
      row.push_back(std::string(buf));
    }
    items.push_back(row);
    if (SendMessageA(h, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) selected.push_back(i);
  }
  return items;
}

json treeItems(HWND h, HTREEITEM first, int depth) {
  json items = json::array();
  for (HTREEITEM it = first; it && depth < 64;
       it = HTREEITEM(SendMessageA(h, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(it)))) {
    char buf[1024] = {0};
    TVITEMA tv{};
    tv.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
    tv.hItem = it;
    tv.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
    tv.pszText = buf;
    tv.cchTextMax = sizeof buf;
    SendMessageA(h, TVM_GETITEMA, 0, LPARAM(&tv));
    HTREEITEM child = HTREEITEM(SendMessageA(h, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(it)));
    items.push_back({{"text", std::string(buf)},
                     {"selected", (tv.state & TVIS_SELECTED) != 0},
                     {"expanded", (tv.state & TVIS_EXPANDED) != 0},
                     {"children", treeItems(h, child, depth + 1)}});
  }
  return items;
}

json stateJson(HWND h) {
  std::string cls = className(h);
  json s = {{"hwnd", uintptr_t(h)}, {"class", cls}, {"text", textOf(h)}};
  json selected;
  if (is(cls, "Button")) {
    s["check"] = int(SendMessageA(h, BM_GETCHECK, 0, 0));
  } else if (is(cls, "ListBox") || is(cls, "ComboLBox")) {
    s["items"] = listBoxItems(h, selected);
    s["selected"] = selected;
  } else if (is(cls, "ComboBox")) {
    s["items"] = comboItems(h, selected);
    s["selected"] = selected;
  } else if (is(cls, WC_LISTVIEWA)) {
    json columns;
    s["items"] = listViewItems(h, selected, columns);
    s["columns"] = columns;
    s["selected"] = selected;
  } else if (is(cls, WC_TREEVIEWA)) {
    HTREEITEM root = HTREEITEM(SendMessageA(h, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    s["items"] = treeItems(h, root, 0);
  }
  return s;
}

// A tree item by the texts of its path from the root level; null when not there.
HTREEITEM treeItemAt(HWND h, const json &path) {
  HTREEITEM it = HTREEITEM(SendMessageA(h, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM found = nullptr;
  for (size_t level = 0; level < path.size(); ++level) {
    if (!path[level].is_string()) return nullptr;
    std::string want = path[level];
    for (found = nullptr; it && !found; it = HTREEITEM(SendMessageA(h, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(it)))) {
      char buf[1024] = {0};
      TVITEMA tv{};
      tv.mask = TVIF_TEXT | TVIF_HANDLE;
      tv.hItem = it;
      tv.pszText = buf;
      tv.cchTextMax = sizeof buf;
      SendMessageA(h, TVM_GETITEMA, 0, LPARAM(&tv));
      if (want == buf) found = it;
    }
    if (!found) return nullptr;
    it = HTREEITEM(SendMessageA(h, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(found)));
  }
  return found;
}

HWND topLevelOf(HWND h) {
  HWND top = h;
  while (auto w = get(top)) {
    if (!w->parent) break;
    top = w->parent;
  }
  return top;
}

// A click at a client point of `h` (its centre unless given), delivered
// through the toolkit to its top-level window.
void click(HWND h, const json &in, bool twice) {
  RECT rc{};
  GetClientRect(h, &rc);
  POINT p{in.value("x", int(rc.right / 2)), in.value("y", int(rc.bottom / 2))};
  ClientToScreen(h, &p);
  HWND top = topLevelOf(h);
  ScreenToClient(top, &p);
  kuser::injectMouse(top, WM_MOUSEMOVE, p.x, p.y);
  kuser::injectMouse(top, WM_LBUTTONDOWN, p.x, p.y);
  kuser::injectMouse(top, WM_LBUTTONUP, p.x, p.y);
  if (twice) {
    kuser::injectMouse(top, WM_LBUTTONDBLCLK, p.x, p.y);
    kuser::injectMouse(top, WM_LBUTTONUP, p.x, p.y);
  }
}

int vkOfChar(char c, bool &shift) {
  shift = false;
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 'A' && c <= 'Z') return shift = true, c;
  if (c >= '0' && c <= '9') return c;
  if (c == ' ') return VK_SPACE;
  return 0;
}

HWND hwndOf(const json &in) { return HWND(uintptr_t(in.value("hwnd", uint64_t(0)))); }

// The answer waits in the input queue behind the input just made.
const WPARAM kAnswerMarker = 1;
void answerAfterInput(const std::shared_ptr<Request> &r) {
  MSG m{nullptr, g_driverMessage.load(), kAnswerMarker, LPARAM(new std::shared_ptr<Request>(r)), GetTickCount(), {0, 0}};
  currentQueue().postInput(m);
}

void run(const std::shared_ptr<Request> &self) {
  Request &r = *self;
  const json &in = r.in;
  std::string op = in.value("op", "");
  HWND h = hwndOf(in);
  bool needsWindow = op == "state" || op == "property" || op == "click" || op == "dblclick" || op == "command" ||
                     op == "close" || op == "grab" || op == "item";
  if (needsWindow && !IsWindow(h)) return finish(r, {{"error", "no such window"}});
  if (op == "ping") return finish(r, {{"ok", true}});
  if (op == "windows") return finish(r, {{"ok", true}, {"windows", windowsJson()}});
  if (op == "state") return finish(r, {{"ok", true}, {"state", stateJson(h)}});
  if (op == "property") {
    std::string value;
    auto &reader = propertyReader();
    if (!reader || !reader(h, long(in.value("dispid", 0L)), value))
      return finish(r, {{"error", "no such property"}});
    return finish(r, {{"ok", true}, {"value", value}});
  }
  if (op == "active") {
    // The active child of every MDI client, and the window with the focus.
    json mdi = json::array();
    for (auto &w : all())
      if (!w->destroying && IsWindow(w->h) && is(className(w->h), "MDICLIENT"))
        mdi.push_back({{"client", uintptr_t(w->h)},
                       {"active", uintptr_t(SendMessageA(w->h, WM_MDIGETACTIVE, 0, 0))}});
    return finish(r, {{"ok", true}, {"mdi", mdi}, {"focus", uintptr_t(GetFocus())}});
  }
  if (op == "item") {
    // The client rectangle of a list box or list view row (by index) or of a
    // tree item (by path), to click it, scrolled into view first as a person would.
    std::string cls = className(h);
    WPARAM index = WPARAM(in.value("index", 0));
    RECT rc{}, client{};
    GetClientRect(h, &client);
    bool got = false;
    if (is(cls, "ListBox") || is(cls, "ComboLBox")) {
      got = SendMessageA(h, LB_GETITEMRECT, index, LPARAM(&rc)) != LB_ERR;
      if (got && (rc.top < client.top || rc.bottom > client.bottom)) {
        SendMessageA(h, LB_SETTOPINDEX, index, 0);
        SendMessageA(h, LB_GETITEMRECT, index, LPARAM(&rc));
      }
    } else if (is(cls, WC_TREEVIEWA) && in.contains("path") && in["path"].is_array() && !in["path"].empty()) {
      // A tree item by its path: its label.
      if (HTREEITEM item = treeItemAt(h, in["path"])) {
        SendMessageA(h, TVM_ENSUREVISIBLE, 0, LPARAM(item));
        *reinterpret_cast<HTREEITEM *>(&rc) = item;
        got = SendMessageA(h, TVM_GETITEMRECT, TRUE, LPARAM(&rc)) != 0;
      }
    } else if (is(cls, WC_LISTVIEWA)) {
      SendMessageA(h, LVM_ENSUREVISIBLE, index, FALSE);
      rc.left = LVIR_BOUNDS;
      got = SendMessageA(h, LVM_GETITEMRECT, index, LPARAM(&rc)) != 0;
    }
    if (!got) return finish(r, {{"error", "no such item"}});
    return finish(r, {{"ok", true}, {"rect", rectJson(rc)}});
  }
  if (op == "shown") {
    std::lock_guard<std::mutex> lock(g_shownMutex);
    return finish(r, {{"ok", true}, {"shown", g_shown}});
  }
  if (op == "boxes") {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    json list = json::array();
    for (auto &b : g_boxes)
      list.push_back({{"kind", b.kind}, {"caption", b.caption}, {"text", b.text}, {"type", b.type},
                      {"owner", b.owner}, {"answer", b.answer}});
    return finish(r, {{"ok", true}, {"boxes", list}});
  }
  if (op == "answer_box") {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_boxAnswers.push_back(in.value("answer", IDOK));
    return finish(r, {{"ok", true}});
  }
  if (op == "answer_file") {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_fileAnswers.push_back(in.value("path", ""));
    return finish(r, {{"ok", true}});
  }
  if (op == "grab") {
    std::string path = in.value("path", "");
    if (path.empty()) return finish(r, {{"error", "no path"}});
    bool ok = kuser::grabWindow(h, path);
    return finish(r, ok ? json{{"ok", true}} : json{{"error", "cannot grab"}});
  }
  // Input actions answer once the window thread has taken the input they
  // made: what that starts (a modal loop) then runs on and takes the next
  // requests.
  if (op == "click" || op == "dblclick") {
    click(h, in, op == "dblclick");
    return answerAfterInput(self);
  }
  if (op == "command") {
    PostMessageA(h, WM_COMMAND, MAKEWPARAM(in.value("id", 0), in.value("accelerator", false) ? 1 : 0), 0);
    return finish(r, {{"ok", true}});
  }
  // The window closes once the answer is out ("close_now", posted by the
  // reader): a program that ends on it could end before its answer went.
  if (op == "close") return finish(r, {{"ok", true}});
  if (op == "close_now") {
    if (IsWindow(h)) PostMessageA(h, WM_CLOSE, 0, 0);
    return finish(r, {{"ok", true}});
  }
  if (op == "keys" || op == "type") {
    if (h && !IsWindow(h)) return finish(r, {{"error", "no such window"}});
    if (h) SetFocus(h);
    if (op == "type") {
      for (char c : in.value("text", "")) {
        bool shift;
        int vk = vkOfChar(c, shift);
        kuser::injectKey(vk, std::string(1, c), shift);
      }
    } else {
      for (auto &k : in.value("keys", json::array()))
        kuser::injectKey(k.value("vk", 0), k.value("text", ""), k.value("shift", false), k.value("ctrl", false),
                         k.value("alt", false));
    }
    return answerAfterInput(self);
  }
  finish(r, {{"error", "unknown request"}});
}

// ---- the socket side --------------------------------------------------------

bool sendLine(int fd, const std::string &line) {
  std::string s = line + "\n";
  const char *p = s.data();
  size_t left = s.size();
  while (left) {
    ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, left -= size_t(n);
  }
  return true;
}

// Hands a request to the window thread.
std::shared_ptr<Request> post(json in) {
  auto req = std::make_shared<Request>();
  req->in = std::move(in);
  auto *hold = new std::shared_ptr<Request>(req);
  if (!PostThreadMessageA(g_guiThread, g_driverMessage, 0, LPARAM(hold))) {
    delete hold;
    return nullptr;
  }
  return req;
}

json ask(json in) {
  std::shared_ptr<Request> req = post(std::move(in));
  if (!req) return {{"error", "the window thread is gone"}};
  std::unique_lock<std::mutex> lock(req->m);
  if (!req->cv.wait_for(lock, std::chrono::seconds(120), [&] { return req->done; }))
    return {{"error", "timeout"}};
  return req->out;
}

void serve(int fd) {
  std::string buf;
  char chunk[4096];
  for (;;) {
    size_t nl;
    while ((nl = buf.find('\n')) != std::string::npos) {
      std::string line = buf.substr(0, nl);
      buf.erase(0, nl + 1);
      json out, closing;
      try {
        json in = json::parse(line);
        if (in.is_object() && in.value("op", "") == "close") closing = in.value("hwnd", json());
        out = in.is_object() ? ask(std::move(in)) : json{{"error", "a request is a JSON object"}};
      } catch (const json::exception &e) {
        out = {{"error", std::string("bad request: ") + e.what()}};
      }
      if (!sendLine(fd, out.dump(-1, ' ', false, json::error_handler_t::replace))) return;
      if (!closing.is_null() && out.value("ok", false)) post({{"op", "close_now"}, {"hwnd", closing}});
    }
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    buf.append(chunk, size_t(n));
    if (buf.size() > (1u << 20)) return;  // no line that long
  }
}

// The socket's folder must be the user's own and closed to others.
bool folderIsSafe(const std::string &path, std::string &why) {
  std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  if (dir.empty()) dir = "/";
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return why = "its folder " + dir + " is missing", false;
  if (!S_ISDIR(st.st_mode)) return why = dir + " is not a folder", false;
  if (st.st_uid != geteuid()) return why = "its folder " + dir + " is not the user's", false;
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return why = "its folder " + dir + " is writable by others", false;
  return true;
}

int listenOn(const std::string &path, std::string &why) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return why = "the path is too long", -1;
  memcpy(addr.sun_path, path.c_str(), path.size());
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return why = path + " exists and is no socket of ours", -1;
    unlink(path.c_str());
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return why = strerror(errno), -1;
  mode_t old = umask(0177);
  int b = bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  umask(old);
  if (b != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0) {
    why = strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

UINT driverMessage() { return g_driverMessage.load(); }

void driverNoteShown(const Window &w) {
  if (!g_driverMessage) return;
  std::lock_guard<std::mutex> lock(g_shownMutex);
  g_shown.push_back({{"hwnd", uintptr_t(w.h)},
                     {"class", w.cls ? w.cls->name : std::string()},
                     {"text", w.text},
                     {"template", uint64_t(w.dialogTemplate)},
                     {"owner", uintptr_t(w.owner)}});
}

void runDriverRequest(WPARAM wp, LPARAM lp) {
  auto *hold = reinterpret_cast<std::shared_ptr<Request> *>(lp);
  std::shared_ptr<Request> req = *hold;
  delete hold;
  if (wp == kAnswerMarker) return finish(*req, {{"ok", true}});
  try {
    run(req);
  } catch (const std::exception &e) {
    finish(*req, {{"error", e.what()}});
  }
}

}  // namespace kwin

namespace kuser {

void setDriverPropertyReader(DriverPropertyReader reader) { kwin::propertyReader() = std::move(reader); }

bool startUiDriver() {
  using namespace kwin;
  const char *path = std::getenv("K_UI_DRIVER");
  if (!path || !*path || g_driverMessage) return false;
  std::string why;
  int fd = -1;
  if (folderIsSafe(path, why)) fd = listenOn(path, why);
  if (fd < 0) {
    std::fprintf(stderr, "K_UI_DRIVER: not listening on %s: %s\n", path, why.c_str());
    return false;
  }
  g_socketPath = path;
  g_guiThread = GetCurrentThreadId();
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from now on
  g_driverMessage = RegisterWindowMessageA("KUiDriverRequest");
  setMessageBoxHook(onBox);
  setFileDialogHook(onFileDialog);
  std::atexit([] { unlink(g_socketPath.c_str()); });
  std::thread([fd] {
    for (;;) {
      int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (errno == EINTR) continue;
        return;
      }
      serve(c);
      close(c);
    }
  }).detach();
  return true;
}

}  // namespace kuser
