// The control classes: static, button and edit.
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdlib>
#include <cstring>

#include "gdi.h"
#include "glue.h"
#include "kuser.h"
#include "window.h"

namespace kwin {

namespace {

RECT clientOf(const Window &w) { return RECT{0, 0, w.width(), w.height()}; }

HBRUSH controlColor(HWND h, UINT msg, HDC dc) {
  HWND parent = GetParent(h);
  HBRUSH b = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, msg, WPARAM(dc), LPARAM(h))) : nullptr;
  if (!b) b = reinterpret_cast<HBRUSH>(DefWindowProcA(h, msg, WPARAM(dc), LPARAM(h)));
  return b;
}

void notifyParent(Window &w, UINT code) {
  if (w.parent) SendMessageA(w.parent, WM_COMMAND, MAKEWPARAM(w.id, code), LPARAM(w.h));
}

HGDIOBJ selectFont(HDC dc, const Window &w) {
  return w.font ? SelectObject(dc, w.font) : nullptr;
}

}  // namespace

// ---- static ---------------------------------------------------------------------

LRESULT staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  DWORD type = w->style & SS_TYPEMASK;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc = clientOf(*w);
      switch (type) {
        case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
        case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); break;
        case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
        case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); break;
        case SS_ETCHEDFRAME: {
          RECT in = rc;
          OffsetRect(&in, 1, 1);
          FrameRect(dc, &in, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
          in = {rc.left, rc.top, rc.right - 1, rc.bottom - 1};
          FrameRect(dc, &in, GetSysColorBrush(COLOR_BTNSHADOW));
          break;
        }
        case SS_OWNERDRAW: {
          controlColor(h, WM_CTLCOLORSTATIC, dc);
          DRAWITEMSTRUCT dis{ODT_STATIC, UINT(w->id), 0, ODA_DRAWENTIRE,
                             UINT((w->style & WS_DISABLED) ? ODS_DISABLED : 0), h, dc, rc, 0};
          if (w->parent) SendMessageA(w->parent, WM_DRAWITEM, w->id, LPARAM(&dis));
          break;
        }
        case SS_ICON: {
          HBRUSH b = controlColor(h, WM_CTLCOLORSTATIC, dc);
          if (b) FillRect(dc, &rc, b);
          if (w->icon) DrawIcon(dc, 0, 0, w->icon);
          break;
        }
        case SS_BITMAP: {
          HBRUSH b = controlColor(h, WM_CTLCOLORSTATIC, dc);
          if (b) FillRect(dc, &rc, b);
          HBITMAP bm = reinterpret_cast<HBITMAP>(w->icon);
          BITMAP info{};
          if (bm && GetObjectA(bm, sizeof info, &info)) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, bm);
            int x = 0, y = 0;
            if (w->style & SS_CENTERIMAGE) x = (rc.right - info.bmWidth) / 2, y = (rc.bottom - info.bmHeight) / 2;
            BitBlt(dc, x, y, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
          }
          break;
        }
        default: {
          HBRUSH b = controlColor(h, WM_CTLCOLORSTATIC, dc);
          if (b) FillRect(dc, &rc, b);
          HGDIOBJ old = selectFont(dc, *w);
          UINT fmt = DT_EXPANDTABS;
          if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
          else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
          else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) fmt |= DT_SINGLELINE;
          else fmt |= DT_WORDBREAK;
          if (w->style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
          if (w->style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
          if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
          DrawTextA(dc, w->text.c_str(), -1, &rc, fmt);
          if (old) SelectObject(dc, old);
          break;
        }
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
      DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_CREATE: {
      // An icon or bitmap static of a template names its image in its text ("#id" or a name).
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      if ((type != SS_ICON && type != SS_BITMAP) || !cs || !cs->lpszName || IS_INTRESOURCE(cs->lpszName) || !*cs->lpszName)
        return 0;
      LPCSTR name = cs->lpszName;
      if (name[0] == '#') name = MAKEINTRESOURCE(std::atoi(name + 1));
      w->icon = type == SS_ICON ? LoadIconA(w->inst, name) : reinterpret_cast<HICON>(LoadBitmapA(w->inst, name));
      return 0;
    }
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON:
    case STM_SETIMAGE: {
      HICON old = w->icon;
      w->icon = reinterpret_cast<HICON>(msg == STM_SETICON ? wp : lp);
      InvalidateRect(h, nullptr, TRUE);
      return LRESULT(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE: return LRESULT(w->icon);
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) notifyParent(*w, 0 /* STN_CLICKED */);
      return 0;
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

// ---- button ----------------------------------------------------------------------

namespace {
struct ButtonState {
  bool pressed = false;
  bool tracking = false;
  UINT check = BST_UNCHECKED;
  HGDIOBJ image = nullptr;  // BM_SETIMAGE's bitmap (not owned)
};

ButtonState &buttonState(Window &w) {
  if (!w.control) w.control = std::make_shared<ButtonState>();
  return *static_cast<ButtonState *>(w.control.get());
}

void setPressed(Window &w, bool on) {
  ButtonState &st = buttonState(w);
  if (st.pressed == on) return;
  st.pressed = on;
  InvalidateRect(w.h, nullptr, TRUE);
}

void click(Window &w) {
  ButtonState &st = buttonState(w);
  DWORD type = w.style & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) st.check = st.check ? BST_UNCHECKED : BST_CHECKED;
  else if (type == BS_AUTO3STATE) st.check = (st.check + 1) % 3;
  else if (type == BS_AUTORADIOBUTTON) {
    if (auto p = get(w.parent))
      for (HWND c : p->children) {
        auto cw = get(c);
        if (cw && cw != get(w.h) && cw->cls == w.cls && (cw->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
          buttonState(*cw).check = BST_UNCHECKED;
          InvalidateRect(c, nullptr, TRUE);
        }
      }
    st.check = BST_CHECKED;
  }
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW) InvalidateRect(w.h, nullptr, TRUE);
  notifyParent(w, BN_CLICKED);
}

void paintButton(Window &w, HDC dc) {
  ButtonState &st = buttonState(w);
  DWORD type = w.style & BS_TYPEMASK;
  RECT rc = clientOf(w);
  bool focus = GetFocus() == w.h, disabled = (w.style & WS_DISABLED) != 0;
  if (type == BS_OWNERDRAW) {
    controlColor(w.h, WM_CTLCOLORBTN, dc);
    UINT state = (st.pressed ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (disabled ? ODS_DISABLED : 0);
    DRAWITEMSTRUCT dis{ODT_BUTTON, UINT(w.id), 0, ODA_DRAWENTIRE, state, w.h, dc, rc, 0};
    if (w.parent) SendMessageA(w.parent, WM_DRAWITEM, w.id, LPARAM(&dis));
    return;
  }
  HBRUSH bg = controlColor(w.h, WM_CTLCOLORBTN, dc);
  HGDIOBJ oldFont = selectFont(dc, w);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  UINT align = (w.style & BS_CENTER) == BS_LEFT ? DT_LEFT : (w.style & BS_CENTER) == BS_RIGHT ? DT_RIGHT : DT_CENTER;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (w.style & BS_PUSHLIKE)) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    RECT r = rc;
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    bool down = st.pressed || ((w.style & BS_PUSHLIKE) && st.check);
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW));
    HGDIOBJ op = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
    SelectObject(dc, dark);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top - 1);
    SelectObject(dc, op);
    DeleteObject(light);
    DeleteObject(dark);
    RECT t = rc;
    if (down) OffsetRect(&t, 1, 1);
    BITMAP info{};
    if ((w.style & BS_BITMAP) && st.image && GetObjectA(st.image, sizeof info, &info)) {
      // The image, centred, in place of the text.
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, st.image);
      BitBlt(dc, t.left + (t.right - t.left - info.bmWidth) / 2, t.top + (t.bottom - t.top - info.bmHeight) / 2,
             info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      if (focus) {
        RECT f = rc;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
      }
      if (oldFont) SelectObject(dc, oldFont);
      return;
    }
    UINT fmt = align | ((w.style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER));
    DrawTextA(dc, w.text.c_str(), -1, &t, fmt);
    if (focus) {
      RECT f = rc;
      InflateRect(&f, -4, -4);
      DrawFocusRect(dc, &f);
    }
  } else if (type == BS_GROUPBOX) {
    if (bg) FillRect(dc, &rc, bg);
    SIZE ext{0, 0};
    GetTextExtentPoint32A(dc, w.text.c_str(), int(w.text.size()), &ext);
    RECT frame{rc.left, rc.top + ext.cy / 2, rc.right, rc.bottom};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    if (!w.text.empty()) {
      RECT t{rc.left + 8, rc.top, rc.left + 12 + ext.cx, rc.top + ext.cy};
      if (bg) FillRect(dc, &t, bg);
      t.left += 2;
      DrawTextA(dc, w.text.c_str(), -1, &t, DT_LEFT | DT_SINGLELINE);
    }
  } else {
    // Check boxes and radio buttons: a 13-pixel box, then the text.
    if (bg) FillRect(dc, &rc, bg);
    int top = (rc.bottom - 13) / 2;
    bool leftText = (w.style & BS_LEFTTEXT) != 0;
    RECT box{leftText ? rc.right - 13 : 0, top, leftText ? rc.right : 13, top + 13};
    FillRect(dc, &box, GetSysColorBrush(disabled ? COLOR_BTNFACE : COLOR_WINDOW));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    if (st.check) {
      HPEN p = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ op = SelectObject(dc, p);
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        HGDIOBJ ob = SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
        Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
        SelectObject(dc, ob);
      } else {
        MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
        LineTo(dc, box.left + 5, box.top + 9);
        LineTo(dc, box.left + 10, box.top + 3);
      }
      SelectObject(dc, op);
      DeleteObject(p);
    }
    RECT t = rc;
    if (leftText) t.right -= 17;
    else t.left += 17;
    DrawTextA(dc, w.text.c_str(), -1, &t, align == DT_CENTER ? DT_LEFT | DT_SINGLELINE | DT_VCENTER
                                                           : align | DT_SINGLELINE | DT_VCENTER);
    if (focus) {
      RECT f = t;
      DrawFocusRect(dc, &f);
    }
  }
  if (oldFont) SelectObject(dc, oldFont);
}
}  // namespace

LRESULT buttonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  ButtonState &st = buttonState(*w);
  DWORD type = w->style & BS_TYPEMASK;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      paintButton(*w, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(h);
      SetCapture(h);
      st.tracking = true;
      setPressed(*w, true);
      return 0;
    case WM_MOUSEMOVE:
      if (st.tracking) {
        RECT rc = clientOf(*w);
        setPressed(*w, PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st.tracking) {
        st.tracking = false;
        bool was = st.pressed;
        setPressed(*w, false);
        ReleaseCapture();
        if (was && IsWindow(h)) click(*w);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (st.tracking && reinterpret_cast<HWND>(lp) != h) {
        st.tracking = false;
        setPressed(*w, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && type != BS_GROUPBOX) setPressed(*w, true);
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE && st.pressed) {
        setPressed(*w, false);
        click(*w);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (msg == WM_KILLFOCUS && st.pressed && !st.tracking) setPressed(*w, false);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETTEXT:
      DefWindowProcA(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case BM_GETCHECK: return st.check;
    case BM_SETCHECK:
      st.check = UINT(wp);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case BM_GETSTATE:
      return st.check | (st.pressed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
    case BM_SETSTATE: setPressed(*w, wp != 0); return 0;
    case BM_SETSTYLE:
      w->style = (w->style & ~0xFFFFu) | (DWORD(wp) & 0xFFFFu);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case BM_CLICK: click(*w); return 0;
    case BM_GETIMAGE: return wp == IMAGE_BITMAP ? LRESULT(st.image) : 0;
    case BM_SETIMAGE: {
      if (wp != IMAGE_BITMAP) return 0;
      HGDIOBJ previous = st.image;
      st.image = reinterpret_cast<HGDIOBJ>(lp);
      InvalidateRect(h, nullptr, TRUE);
      return LRESULT(previous);
    }
    case WM_GETDLGCODE:
      switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

// ---- edit ---------------------------------------------------------------------------

namespace {
struct EditState;

void followInsertion(HWND h);

class EditFilter : public QObject {
 public:
  explicit EditFilter(HWND h) : h(h) {}
  HWND h;
  bool placeAfterPaint = true;
  bool eventFilter(QObject *, QEvent *e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (forwardingKey) return false;
        postKey(h, static_cast<QKeyEvent *>(e), e->type() == QEvent::KeyPress);
        return true;
      case QEvent::FocusIn:
        if (!forwardingKey && focusWnd != h && IsWindow(h)) SetFocus(h);
        return false;
      case QEvent::Paint:
        // The field places its text line when it first paints: a caret made
        // before that goes to the line afterwards.
        if (placeAfterPaint) {
          placeAfterPaint = false;
          HWND wnd = h;
          QMetaObject::invokeMethod(this, [wnd] { followInsertion(wnd); }, Qt::QueuedConnection);
        }
        return false;
      default: return false;
    }
  }
};

struct EditState {
  QLineEdit *line = nullptr;
  QPlainTextEdit *multi = nullptr;
  bool quiet = true;  // no notifications while being built
  int limit = 0;      // characters the user may type (0: no limit); texts set by the program are kept whole
  QWidget *widget() const { return line ? static_cast<QWidget *>(line) : multi; }
};

EditState &editState(Window &w) {
  if (!w.control) w.control = std::make_shared<EditState>();
  return *static_cast<EditState *>(w.control.get());
}

// The field's own text cursor is not drawn: the edit shows the thread's caret.
class NoCursorStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption *o, const QWidget *w) const override {
    return m == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(m, o, w);
  }
};
QStyle *noCursorStyle() {
  static NoCursorStyle *style = new NoCursorStyle;
  return style;
}

// Where the insertion point is, in the edit's client coordinates.
QRect insertionRect(EditState &st) {
  if (st.line) return st.line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (st.multi) return st.multi->cursorRect().translated(st.multi->viewport()->mapTo(st.multi, QPoint(0, 0)));
  return {};
}
bool ownsCaret(HWND h) {
  HWND owner = nullptr;
  SIZE size{};
  bool visible = false;
  return kuser::caretOf(owner, size, visible) && owner == h;
}
void followInsertion(HWND h) {
  auto w = get(h);
  if (!w || !ownsCaret(h)) return;
  QRect r = insertionRect(editState(*w));
  POINT now{};
  GetCaretPos(&now);
  if (now.x != r.x() || now.y != r.y()) SetCaretPos(r.x(), r.y());
}

// Text as the platform sees it: lines end in CR LF.
std::string winText(EditState &st) {
  if (st.line) return st.line->text().toLatin1().toStdString();
  if (st.multi) return st.multi->toPlainText().replace("\n", "\r\n").toLatin1().toStdString();
  return {};
}
QString qtText(const char *s, bool multi) {
  QString t = QString::fromLatin1(s ? s : "");
  if (multi) t.replace("\r\n", "\n").replace('\r', '\n');
  return t;
}
int toQt(EditState &st, int pos) {
  if (!st.multi) return pos;
  QString t = st.multi->toPlainText();
  int win = 0, i = 0;
  for (; i < t.size() && win < pos; ++i) win += t[i] == '\n' ? 2 : 1;
  return i;
}
int toWin(EditState &st, int pos) {
  if (!st.multi) return pos;
  QString t = st.multi->toPlainText();
  int win = 0;
  for (int i = 0; i < pos && i < t.size(); ++i) win += t[i] == '\n' ? 2 : 1;
  return win;
}
int textLength(EditState &st) {
  if (st.line) return int(st.line->text().size());
  if (st.multi) return toWin(st, int(st.multi->toPlainText().size()));
  return 0;
}
void selection(EditState &st, int &start, int &end) {
  if (st.line) {
    if (st.line->hasSelectedText()) {
      start = st.line->selectionStart();
      end = start + int(st.line->selectedText().size());
    } else {
      start = end = st.line->cursorPosition();
    }
  } else if (st.multi) {
    QTextCursor c = st.multi->textCursor();
    start = toWin(st, c.selectionStart());
    end = toWin(st, c.selectionEnd());
  } else {
    start = end = 0;
  }
}
void setSelection(EditState &st, int start, int end) {
  int len = textLength(st);
  if (start < 0) {  // remove the selection, keep the caret
    int s, e;
    selection(st, s, e);
    start = end = e;
  }
  if (end < 0 || end > len) end = len;
  if (start > len) start = len;
  if (st.line) {
    st.line->setSelection(start, end - start);
    if (start == end) st.line->setCursorPosition(end);
  } else if (st.multi) {
    QTextCursor c = st.multi->textCursor();
    c.setPosition(toQt(st, start));
    c.setPosition(toQt(st, end), QTextCursor::KeepAnchor);
    st.multi->setTextCursor(c);
  }
}
}  // namespace

LRESULT editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = get(h);
  if (!w) return 0;
  EditState &st = editState(*w);
  bool multi = (w->style & ES_MULTILINE) != 0;
  switch (msg) {
    case WM_CREATE: {
      auto *host = static_cast<QWidget *>(w->widget);
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      if (!host) return 0;
      bool frame = (w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE);
      if (multi) {
        st.multi = new QPlainTextEdit(host);
        st.multi->setFrameShape(frame ? QFrame::StyledPanel : QFrame::NoFrame);
        st.multi->setVerticalScrollBarPolicy((w->style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        st.multi->setHorizontalScrollBarPolicy((w->style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        bool wrap = !(w->style & (ES_AUTOHSCROLL | WS_HSCROLL));
        st.multi->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        st.multi->setReadOnly(w->style & ES_READONLY);
        st.multi->setTabChangesFocus(true);
        st.multi->setCursorWidth(0);
        QObject::connect(st.multi, &QPlainTextEdit::textChanged, [h] {
          auto win = get(h);
          if (win && !editState(*win).quiet) notifyParent(*win, EN_CHANGE);
        });
        QObject::connect(st.multi, &QPlainTextEdit::cursorPositionChanged, [h] { followInsertion(h); });
      } else {
        st.line = new QLineEdit(host);
        st.line->setFrame(frame);
        st.line->setReadOnly(w->style & ES_READONLY);
        if (w->style & ES_PASSWORD) st.line->setEchoMode(QLineEdit::Password);
        if (w->style & ES_CENTER) st.line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (w->style & ES_RIGHT) st.line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        st.line->setStyle(noCursorStyle());
        QObject::connect(st.line, &QLineEdit::textChanged, [h] {
          auto win = get(h);
          if (win && !editState(*win).quiet) notifyParent(*win, EN_CHANGE);
        });
        QObject::connect(st.line, &QLineEdit::cursorPositionChanged, [h] { followInsertion(h); });
      }
      QWidget *inner = st.widget();
      auto *filter = new EditFilter(h);
      filter->setParent(inner);
      inner->installEventFilter(filter);
      inner->setGeometry(0, 0, w->width(), w->height());
      inner->show();
      host->setFocusProxy(inner);
      QString text = qtText(cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "", multi);
      if (st.line) st.line->setText(text);
      else st.multi->setPlainText(text);
      st.quiet = false;
      return 0;
    }
    case WM_SIZE:
      if (QWidget *inner = st.widget()) inner->setGeometry(0, 0, LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_SETTEXT:
      if (!st.widget()) return DefWindowProcA(h, msg, wp, lp);
      if (st.line) st.line->setText(qtText(reinterpret_cast<const char *>(lp), false));
      else st.multi->setPlainText(qtText(reinterpret_cast<const char *>(lp), true));
      return TRUE;
    case WM_GETTEXT: {
      if (!st.widget()) return DefWindowProcA(h, msg, wp, lp);
      if (wp == 0 || !lp) return 0;
      std::string t = winText(st);
      size_t n = std::min<size_t>(wp - 1, t.size());
      std::memcpy(reinterpret_cast<char *>(lp), t.data(), n);
      reinterpret_cast<char *>(lp)[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      if (!st.widget()) return DefWindowProcA(h, msg, wp, lp);
      return textLength(st);
    case EM_GETSEL: {
      int s, e;
      selection(st, s, e);
      if (wp) *reinterpret_cast<DWORD *>(wp) = DWORD(s);
      if (lp) *reinterpret_cast<DWORD *>(lp) = DWORD(e);
      return MAKELRESULT(std::min(s, 0xFFFF), std::min(e, 0xFFFF));
    }
    case EM_SETSEL: setSelection(st, int(INT_PTR(wp)), int(lp)); return 0;
    case EM_REPLACESEL: {
      QString t = qtText(reinterpret_cast<const char *>(lp), multi);
      if (st.line) st.line->insert(t);
      else if (st.multi) st.multi->textCursor().insertText(t);
      return 0;
    }
    case EM_SETREADONLY:
      if (wp) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      if (st.line) st.line->setReadOnly(wp != 0);
      if (st.multi) st.multi->setReadOnly(wp != 0);
      return TRUE;
    case EM_LIMITTEXT:
      st.limit = wp ? int(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 0;
      return 0;
    case EM_GETLIMITTEXT: return st.limit ? st.limit : 0x7FFFFFFE;
    case EM_GETLINECOUNT: return st.multi ? st.multi->blockCount() : 1;
    case EM_GETMODIFY: return st.line ? st.line->isModified() : st.multi ? st.multi->document()->isModified() : 0;
    case EM_SETMODIFY:
      if (st.line) st.line->setModified(wp != 0);
      if (st.multi) st.multi->document()->setModified(wp != 0);
      return 0;
    case EM_SCROLLCARET:
      if (st.multi) st.multi->ensureCursorVisible();
      return TRUE;
    case EM_LINEINDEX: {
      if (!st.multi) return 0;
      int line = int(INT_PTR(wp));
      if (line < 0) line = st.multi->textCursor().blockNumber();
      QTextBlock b = st.multi->document()->findBlockByNumber(line);
      return b.isValid() ? toWin(st, b.position()) : -1;
    }
    case EM_LINELENGTH: {
      if (!st.multi) return textLength(st);
      QTextBlock b = st.multi->document()->findBlock(toQt(st, int(INT_PTR(wp))));
      return b.isValid() ? b.length() - 1 : 0;
    }
    case WM_CUT: if (st.line) st.line->cut(); if (st.multi) st.multi->cut(); return 0;
    case WM_COPY: if (st.line) st.line->copy(); if (st.multi) st.multi->copy(); return 0;
    case WM_PASTE: if (st.line) st.line->paste(); if (st.multi) st.multi->paste(); return 0;
    case WM_CLEAR: return SendMessageA(h, EM_REPLACESEL, 0, LPARAM(""));
    case WM_UNDO:
    case EM_UNDO: if (st.line) st.line->undo(); if (st.multi) st.multi->undo(); return TRUE;
    case EM_CANUNDO:
      return st.line ? st.line->isUndoAvailable() : st.multi ? st.multi->document()->isUndoAvailable() : FALSE;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      bool ctrl = GetKeyState(VK_CONTROL) < 0;
      switch (wp) {
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        case VK_PRIOR: case VK_NEXT: case VK_DELETE: case VK_BACK: case VK_INSERT:
          forwardKey(st.widget(), msg, wp, lp);
          return 0;
        default:
          if (ctrl) forwardKey(st.widget(), msg, wp, lp);
          return 0;
      }
    }
    case WM_CHAR: {
      unsigned char c = static_cast<unsigned char>(wp);
      if (c < 0x20 && !(c == '\r' && multi)) return 0;
      if (st.limit) {
        int s, e;
        selection(st, s, e);
        if (textLength(st) - (e - s) >= st.limit) {
          notifyParent(*w, EN_MAXTEXT);
          return 0;
        }
      }
      forwardKey(st.widget(), msg, wp, lp);
      return 0;
    }
    case WM_SETFOCUS:
      if (QWidget *inner = st.widget()) {
        forwardingKey = true;
        inner->setFocus(Qt::OtherFocusReason);
        forwardingKey = false;
        QRect r = insertionRect(st);
        CreateCaret(h, nullptr, 1, r.height() > 0 ? r.height() : inner->fontMetrics().height());
        SetCaretPos(r.x(), r.y());
        ShowCaret(h);
      }
      notifyParent(*w, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (ownsCaret(h)) DestroyCaret();
      notifyParent(*w, EN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wp);
      if (QWidget *inner = st.widget()) inner->setFont(kgdi::fontOf(w->font)->qfont);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      bool ro = (w->style & (ES_READONLY | WS_DISABLED)) != 0;
      HBRUSH b = controlColor(h, ro ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
      if (QWidget *inner = st.widget()) {
        QPalette pal = inner->palette();
        kgdi::DC *d = kgdi::dcOf(dc);
        if (d) pal.setColor(QPalette::Text, QColor(d->devColor(d->s.textColor)));
        if (auto br = kgdi::get<kgdi::Brush>(b, kgdi::Kind::Brush); br && br->style != BS_NULL && d)
          pal.setColor(QPalette::Base, QColor(d->devColor(br->color)));
        inner->setPalette(pal);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             ((multi && (w->style & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
    default: return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace kwin

QWidget *kwin::caretSurface(HWND h) {
  auto w = get(h);
  if (!w || !w->control || !w->cls || w->cls->wc.lpfnWndProc != editProc) return nullptr;
  return editState(*w).widget();
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT || !QGuiApplication::instance()) return FALSE;
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}
