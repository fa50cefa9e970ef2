// The caret: one per thread, owned by a window, drawn blinking by inverting
// its rectangle in the owner's picture while shown. Over a control's text
// field (an edit's) it is an inverting overlay above the field instead.
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "gdi.h"
#include "glue.h"
#include "kuser.h"
#include "window.h"

namespace {
class CaretOverlay : public QWidget {
 public:
  explicit CaretOverlay(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.fillRect(rect(), Qt::white);
  }
};

struct Caret {
  HWND owner = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 1;     // ShowCaret counts down to 0
  bool drawn = false;  // inverted in the picture right now
  QPointer<CaretOverlay> overlay;
};
thread_local Caret t_caret;
constexpr UINT_PTR kBlinkTimer = 0x7E01;

void dropOverlay(Caret &c) {
  if (c.overlay) delete c.overlay.data();
  c.overlay = nullptr;
}

void invert(Caret &c) {
  if (QWidget *surface = kwin::caretSurface(c.owner)) {
    if (!c.overlay || c.overlay->parentWidget() != surface) {
      dropOverlay(c);
      c.overlay = new CaretOverlay(surface);
    }
    c.drawn = !c.drawn;
    c.overlay->setGeometry(c.pos.x, c.pos.y, c.width, c.height);
    c.overlay->raise();
    c.overlay->setVisible(c.drawn);
    return;
  }
  QImage *img = kgdi::windowImage(c.owner);
  if (!img) return;
  QRect r = QRect(c.pos.x, c.pos.y, c.width, c.height) & img->rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(img->scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) line[x] = (~line[x] & 0xFFFFFFu) | 0xFF000000u;
  }
  c.drawn = !c.drawn;
  kgdi::windowDrawn(c.owner);
}
void erase(Caret &c) {
  if (c.drawn) invert(c);
}
void CALLBACK blink(HWND, UINT, UINT_PTR, DWORD) {
  Caret &c = t_caret;
  if (c.owner && c.hidden == 0 && IsWindow(c.owner)) invert(c);
}
}  // namespace

extern "C" {

UINT GetCaretBlinkTime(void) { return 530; }

BOOL CreateCaret(HWND h, HBITMAP, int width, int height) {
  if (!IsWindow(h)) return FALSE;
  DestroyCaret();
  Caret &c = t_caret;
  c.owner = h;  // the position stays where the last caret left it
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.hidden = 1;
  c.drawn = false;
  return TRUE;
}

BOOL DestroyCaret(void) {
  Caret &c = t_caret;
  if (!c.owner) return FALSE;
  if (IsWindow(c.owner)) erase(c);
  KillTimer(nullptr, kBlinkTimer);
  dropOverlay(c);
  POINT last = c.pos;
  c = Caret();
  c.pos = last;
  return TRUE;
}

BOOL ShowCaret(HWND h) {
  Caret &c = t_caret;
  if (!c.owner || (h && h != c.owner) || c.hidden == 0) return FALSE;
  if (--c.hidden == 0) {
    invert(c);
    SetTimer(nullptr, kBlinkTimer, GetCaretBlinkTime(), blink);
  }
  return TRUE;
}

BOOL HideCaret(HWND h) {
  Caret &c = t_caret;
  if (!c.owner || (h && h != c.owner)) return FALSE;
  if (c.hidden++ == 0) {
    erase(c);
    KillTimer(nullptr, kBlinkTimer);
  }
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret &c = t_caret;
  if (!c.owner) return FALSE;
  bool was = c.drawn;
  erase(c);
  c.pos = {x, y};
  if (was) invert(c);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT pt) {
  if (!pt) return FALSE;
  *pt = t_caret.pos;
  return t_caret.owner != nullptr;
}

}  // extern "C"

void kwin::dropCaret(HWND h) {
  if (t_caret.owner == h) {
    KillTimer(nullptr, kBlinkTimer);
    dropOverlay(t_caret);
    t_caret = Caret();
  }
}

namespace kuser {
bool caretOf(HWND &owner, SIZE &size, bool &visible) {
  const Caret &c = t_caret;
  owner = c.owner;
  size = {c.width, c.height};
  visible = c.owner && c.hidden == 0;
  return c.owner != nullptr;
}
}  // namespace kuser
