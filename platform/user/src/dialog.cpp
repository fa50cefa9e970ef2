// Resource tables of modules, dialog templates, dialog boxes and the dialog manager.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi.h"
#include "glue.h"
#include "kuser.h"
#include "window.h"

namespace kuser {
bool findDialog(HINSTANCE module, LPCSTR name, DialogTemplate &out);
}

using namespace kwin;

namespace {

struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  int defId = 0;
};

DialogState *dialogState(Window &w) {
  if (!w.control) w.control = std::make_shared<DialogState>();
  return static_cast<DialogState *>(w.control.get());
}

DLGPROC dlgProcOf(Window &w) {
  DLGPROC p = nullptr;
  if (w.extra.size() >= DWLP_DLGPROC + sizeof(p)) std::memcpy(&p, w.extra.data() + DWLP_DLGPROC, sizeof p);
  return p;
}

void setMsgResult(Window &w, LONG_PTR v) {
  if (w.extra.size() >= DWLP_MSGRESULT + sizeof(v)) std::memcpy(w.extra.data() + DWLP_MSGRESULT, &v, sizeof v);
}

LONG_PTR msgResult(Window &w) {
  LONG_PTR v = 0;
  if (w.extra.size() >= DWLP_MSGRESULT + sizeof(v)) std::memcpy(&v, w.extra.data() + DWLP_MSGRESULT, sizeof v);
  return v;
}

bool isTabStop(HWND c) {
  auto w = get(c);
  return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

bool isEdit(HWND c) {
  auto w = get(c);
  return w && w->cls->wc.lpfnWndProc == editProc;
}

void focusControl(HWND c) {
  if (!c) return;
  SetFocus(c);
  if (isEdit(c)) SendMessageA(c, EM_SETSEL, 0, -1);
}

int defaultId(HWND dlg) {
  auto w = get(dlg);
  if (!w) return 0;
  if (int id = dialogState(*w)->defId) return id;
  for (HWND c : w->children) {
    auto cw = get(c);
    if (cw && cw->cls->wc.lpfnWndProc == buttonProc && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return int(cw->id);
  }
  return 0;
}

}  // namespace

extern "C" {

HWND CreateDialogParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  kuser::DialogTemplate t;
  if (!kuser::findDialog(inst, name, t)) {
    SetLastError(1814);  // the resource name is not in the module
    return nullptr;
  }
  ensureApp();
  HFONT font;
  bool owns = false;
  if (!t.font.empty()) {
    LOGFONTA lf{};
    lf.lfHeight = -((t.pointSize > 0 ? t.pointSize : 8) * 96 + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, t.font.c_str(), LF_FACESIZE - 1);
    font = CreateFontIndirectA(&lf);
    owns = true;
  } else {
    font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  }
  int bx = kgdi::dialogBaseX(font), by = kgdi::dialogBaseY(font);
  auto px = [&](int v) { return (v * bx + 2) / 4; };
  auto py = [&](int v) { return (v * by + 4) / 8; };
  DWORD style = t.style;
  bool visible = style & WS_VISIBLE;
  style &= ~WS_VISIBLE;
  int x = px(t.x), y = py(t.y), cx = px(t.cx), cy = py(t.cy);
  // The template gives the client area; the window adds its frame and caption.
  RECT outer{0, 0, cx, cy};
  AdjustWindowRectEx(&outer, style, FALSE, t.exStyle);
  cx = outer.right - outer.left, cy = outer.bottom - outer.top;
  if (!(style & WS_CHILD)) {
    POINT o{0, 0};
    if (parent) ClientToScreen(parent, &o);
    x += o.x, y += o.y;
    if (style & DS_CENTER) {
      RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (parent) GetWindowRect(parent, &area);
      x = area.left + (area.right - area.left - cx) / 2;
      y = area.top + (area.bottom - area.top - cy) / 2;
    }
  }
  pendingDlgProc = proc;
  HWND h = CreateWindowExA(t.exStyle, "#32770", t.caption.c_str(), style, x, y, cx, cy, parent, nullptr, inst, nullptr);
  pendingDlgProc = nullptr;
  if (!h) {
    if (owns) DeleteObject(font);
    return nullptr;
  }
  auto w = get(h);
  if (IS_INTRESOURCE(name)) w->dialogTemplate = UINT_PTR(name);
  DialogState *ds = dialogState(*w);
  ds->font = font;
  ds->ownsFont = owns;
  SendMessageA(h, WM_SETFONT, WPARAM(font), FALSE);
  for (const kuser::DialogItem &it : t.items) {
    DWORD cs = it.style | WS_CHILD;
    if (!(it.style & WS_POPUP) && !it.hidden) cs |= WS_VISIBLE;
    HWND c = CreateWindowExA(it.exStyle, it.cls.c_str(), it.text.c_str(), cs, px(it.x), py(it.y), px(it.cx), py(it.cy), h,
                             reinterpret_cast<HMENU>(uintptr_t(it.id)), inst, nullptr);
    if (!c) {
      DestroyWindow(h);
      return nullptr;
    }
    SendMessageA(c, WM_SETFONT, WPARAM(font), FALSE);
  }
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  LRESULT r = SendMessageA(h, WM_INITDIALOG, WPARAM(first), param);
  if (!IsWindow(h)) return nullptr;
  if (r && first && IsWindow(first)) focusControl(first);
  if (visible) ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

INT_PTR DialogBoxParamA(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  HWND owner = parent;
  if (auto p = get(owner))
    while (p->parent) p = get(p->parent), owner = p->h;
  bool reenable = owner && IsWindowEnabled(owner);
  HWND h = CreateDialogParamA(inst, name, parent, proc, param);
  if (!h) return -1;
  if (reenable) EnableWindow(owner, FALSE);
  auto w = get(h);
  if (!w->dialogEnded && !(w->style & WS_VISIBLE)) ShowWindow(h, SW_SHOWNORMAL);
  while (IsWindow(h) && !w->dialogEnded) {
    MSG m;
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (got < 0) break;
    if (!IsDialogMessageA(h, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  INT_PTR result = w->dialogEnded ? w->dialogResult : -1;
  if (reenable) EnableWindow(owner, TRUE);
  if (IsWindow(h)) DestroyWindow(h);
  return result;
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  auto w = get(dlg);
  if (!w || !w->dialog) return FALSE;
  w->dialogEnded = true;
  w->dialogResult = result;
  ShowWindow(dlg, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  DLGPROC proc = dlgProcOf(*w);
  setMsgResult(*w, 0);
  INT_PTR r = proc ? proc(h, msg, wp, lp) : 0;
  if (!IsWindow(h)) return r;
  if (r) {
    switch (msg) {
      case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_INITDIALOG:
        return r;
      default: return msgResult(*w);
    }
  }
  switch (msg) {
    case WM_ERASEBKGND: {
      HBRUSH b = reinterpret_cast<HBRUSH>(SendMessageA(h, WM_CTLCOLORDLG, wp, LPARAM(h)));
      if (!b) return 0;
      RECT rc{0, 0, w->width(), w->height()};
      FillRect(reinterpret_cast<HDC>(wp), &rc, b);
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      int id = defaultId(h);
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: dialogState(*w)->defId = int(wp); return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp)
                               : GetNextDlgTabItem(h, IsChild(h, GetFocus()) ? GetFocus() : nullptr, wp != 0);
      if (target && IsChild(h, target)) focusControl(target);
      return 0;
    }
    case WM_SETFOCUS: {
      HWND c = w->dialogFocus && IsChild(h, w->dialogFocus) ? w->dialogFocus : GetNextDlgTabItem(h, nullptr, FALSE);
      if (c) focusControl(c);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        if (IsChild(h, GetFocus())) w->dialogFocus = GetFocus();
      } else if (!IsChild(h, GetFocus())) {
        HWND c = w->dialogFocus && IsChild(h, w->dialogFocus) ? w->dialogFocus : GetNextDlgTabItem(h, nullptr, FALSE);
        if (c) focusControl(c);
        else SetFocus(h);
      }
      return 0;
    case WM_NCDESTROY: {
      DialogState *ds = dialogState(*w);
      if (ds->ownsFont && ds->font) DeleteObject(ds->font), ds->font = nullptr;
      return 0;
    }
    case WM_COMMAND: return 0;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  auto w = get(dlg);
  if (!w) return nullptr;
  std::vector<HWND> kids = w->children;
  if (previous) std::reverse(kids.begin(), kids.end());
  auto it = ctl ? std::find(kids.begin(), kids.end(), ctl) : kids.end();
  size_t n = kids.size(), start = it == kids.end() ? 0 : size_t(it - kids.begin()) + 1;
  for (size_t i = 0; i < n; ++i) {
    HWND c = kids[(start + i) % n];
    if (isTabStop(c)) return c;
  }
  return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  auto w = get(dlg);
  if (!w || w->children.empty()) return nullptr;
  std::vector<HWND> &kids = w->children;
  auto it = std::find(kids.begin(), kids.end(), ctl);
  if (it == kids.end()) return kids.front();
  // The group runs from a WS_GROUP control to the one before the next WS_GROUP.
  size_t i = size_t(it - kids.begin()), first = i;
  while (first > 0 && !(get(kids[first])->style & WS_GROUP)) --first;
  size_t last = i + 1;
  while (last < kids.size() && !(get(kids[last])->style & WS_GROUP)) ++last;
  size_t count = last - first;
  for (size_t k = 1; k <= count; ++k) {
    size_t j = previous ? first + (i - first + count - k) % count : first + (i - first + k) % count;
    auto cw = get(kids[j]);
    if ((cw->style & WS_VISIBLE) && !(cw->style & WS_DISABLED)) return kids[j];
  }
  return ctl;
}

BOOL IsDialogMessageA(HWND dlg, LPMSG msg) {
  if (!msg || !IsWindow(dlg)) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
    LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
    bool wantAll = code & DLGC_WANTALLKEYS;
    switch (msg->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        if (msg->message == WM_KEYDOWN) {
          HWND cur = GetFocus();
          HWND next = GetNextDlgTabItem(dlg, IsChild(dlg, cur) ? cur : nullptr, GetKeyState(VK_SHIFT) < 0);
          if (next) focusControl(next);
        }
        return TRUE;
      case VK_RETURN:
        if (wantAll) break;
        if (msg->message == WM_KEYDOWN) {
          HWND focus = GetFocus();
          int id = 0;
          LRESULT fc = focus && IsChild(dlg, focus) ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
          if (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) id = GetDlgCtrlID(focus);
          else {
            LRESULT d = SendMessageA(dlg, DM_GETDEFID, 0, 0);
            id = HIWORD(d) == DC_HASDEFID ? LOWORD(d) : IDOK;
          }
          HWND btn = GetDlgItem(dlg, id);
          if (!btn || IsWindowEnabled(btn)) SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(btn));
        }
        return TRUE;
      case VK_ESCAPE:
        if (wantAll) break;
        if (msg->message == WM_KEYDOWN) {
          HWND btn = GetDlgItem(dlg, IDCANCEL);
          if (!btn || IsWindowEnabled(btn)) SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(btn));
        }
        return TRUE;
      default: break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR text, int count) {
  if (text && count > 0) text[0] = 0;
  HWND c = GetDlgItem(dlg, id);
  return c ? UINT(GetWindowTextA(c, text, count)) : 0;
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  char buf[16];
  if (isSigned) std::snprintf(buf, sizeof buf, "%d", int(value));
  else std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemTextA(dlg, id, buf);
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL *translated, BOOL isSigned) {
  char buf[64];
  if (translated) *translated = FALSE;
  if (!GetDlgItemTextA(dlg, id, buf, sizeof buf)) return 0;
  char *end = nullptr;
  const char *p = buf;
  while (*p == ' ') ++p;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || (!isSigned && v < 0)) return 0;
  while (*end == ' ') ++end;
  if (*end) return 0;
  if (translated) *translated = TRUE;
  return UINT(v);
}

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessageA(c, msg, wp, lp) : 0;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? UINT(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND dlg, LPRECT rc) {
  auto w = get(dlg);
  if (!w || !rc || !w->dialog) return FALSE;
  HFONT f = dialogState(*w)->font;
  int bx = kgdi::dialogBaseX(f), by = kgdi::dialogBaseY(f);
  rc->left = (rc->left * bx + 2) / 4, rc->right = (rc->right * bx + 2) / 4;
  rc->top = (rc->top * by + 4) / 8, rc->bottom = (rc->bottom * by + 4) / 8;
  return TRUE;
}

LONG GetDialogBaseUnits(void) {
  HFONT f = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  return MAKELONG(kgdi::dialogBaseX(f), kgdi::dialogBaseY(f));
}

int LoadStringA(HINSTANCE inst, UINT id, LPSTR buffer, int size) {
  std::string s;
  if (!buffer || size <= 0 || !kuser::findString(inst, id, s)) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  int n = std::min<int>(size - 1, int(s.size()));
  std::memcpy(buffer, s.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

}  // extern "C"
