// Toolkit glue: the application object, window widgets and their events.
#include "glue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

#include "gdi.h"
#include "kplatform.h"

namespace kwin {

namespace {
std::mutex g_appMutex;
std::atomic<bool> g_appReady{false};
std::thread::id g_guiThread;
bool g_display = false;

class Waker : public QObject {
 public:
  std::atomic<bool> pending{false};
  bool event(QEvent *e) override {
    if (e->type() == QEvent::User) {
      pending = false;
      return true;
    }
    return QObject::event(e);
  }
};
Waker *g_waker = nullptr;
QTimer *g_deadline = nullptr;
}  // namespace

void ensureApp() {
  if (g_appReady.load()) return;
  std::lock_guard<std::mutex> lock(g_appMutex);
  if (g_appReady.load()) return;
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");  // no display: run headless
    QByteArray qpa = qgetenv("QT_QPA_PLATFORM");
    if (qpa.startsWith("offscreen") || qpa.startsWith("minimal")) {
      // Headless: the process's log is for the program; the toolkit keeps only its errors.
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
      });
    }
    static int argc = 1;
    static char name[] = "k";
    static char *argv[] = {name, nullptr};
    auto *app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
  }
  QString platform = QGuiApplication::platformName();
  g_display = platform != "offscreen" && platform != "minimal";

  g_guiThread = std::this_thread::get_id();
  g_waker = new Waker;
  g_deadline = new QTimer;
  g_deadline->setSingleShot(true);
  QObject::connect(g_deadline, &QTimer::timeout, [] {});
  currentQueue().waker = [] {
    if (!g_waker->pending.exchange(true)) QCoreApplication::postEvent(g_waker, new QEvent(QEvent::User));
  };
  g_appReady = true;
}

bool isGuiThread() { return g_appReady.load() && std::this_thread::get_id() == g_guiThread; }
bool hasDisplay() {
  ensureApp();
  return g_display;
}

void waitEvents(int64_t realMicros) {
  if (realMicros == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  if (realMicros > 0) g_deadline->start(int(std::min<int64_t>((realMicros + 999) / 1000, 1 << 30)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  g_deadline->stop();
}

// ---- keys -------------------------------------------------------------------

namespace {
struct KeyMap {
  int qt;
  int vk;
};
const KeyMap kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},     {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Help, VK_HELP},     {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Print, VK_SNAPSHOT},
};
int vkOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  for (const KeyMap &k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}
int qtOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  for (const KeyMap &k : kKeys)
    if (k.vk == vk) return k.qt;
  return Qt::Key_unknown;
}
thread_local std::map<int, std::string> t_keyText;
thread_local int t_keySerial = 0;
}  // namespace

thread_local bool forwardingKey = false;

std::string takeKeyText(LPARAM lp) {
  int serial = int((lp >> 16) & 0xFF);
  auto it = t_keyText.find(serial);
  if (it == t_keyText.end()) return {};
  std::string s = it->second;
  t_keyText.erase(it);
  return s;
}

void postKey(HWND target, QKeyEvent *e, bool down) {
  int vk = vkOf(e->key());
  if (!vk && e->text().isEmpty()) return;
  Qt::KeyboardModifiers mods = e->modifiers();
  setKeyState(VK_SHIFT, mods & Qt::ShiftModifier);
  setKeyState(VK_CONTROL, mods & Qt::ControlModifier);
  setKeyState(VK_MENU, mods & Qt::AltModifier);
  if (vk) setKeyState(vk, down);
  HWND to = focusWnd ? focusWnd : target;
  auto w = get(to);
  if (!w) return;
  int serial = (++t_keySerial) & 0xFF;
  if (down && !e->text().isEmpty()) {
    QByteArray t = e->text().toLatin1();
    t_keyText[serial] = std::string(t.constData(), size_t(t.size()));
    if (t_keyText.size() > 200) t_keyText.erase(t_keyText.begin());
  }
  MSG m{};
  m.hwnd = to;
  bool alt = mods & Qt::AltModifier;
  m.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = WPARAM(vk ? vk : (e->text().toLatin1().isEmpty() ? 0 : BYTE(e->text().toLatin1()[0])));
  m.lParam = LPARAM(1 | (serial << 16) | (down ? 0 : (3u << 30)));
  m.time = DWORD(nowMs());
  w->queue->postInput(m);
}

void forwardKey(QWidget *control, UINT msg, WPARAM wp, LPARAM) {
  if (!control) return;
  Qt::KeyboardModifiers mods;
  if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
  forwardingKey = true;
  if (msg == WM_CHAR) {
    char c = char(wp);
    int key = (c >= 'a' && c <= 'z') ? Qt::Key_A + (c - 'a') : (c >= 'A' && c <= 'Z') ? Qt::Key_A + (c - 'A') : Qt::Key_unknown;
    if (c == '\r') key = Qt::Key_Return;
    QKeyEvent ev(QEvent::KeyPress, key, mods & ~Qt::ControlModifier, QString(QChar::fromLatin1(c)));
    QCoreApplication::sendEvent(control, &ev);
  } else {
    QKeyEvent ev(msg == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress, qtOf(int(wp)), mods);
    QCoreApplication::sendEvent(control, &ev);
  }
  forwardingKey = false;
}

// ---- widget ---------------------------------------------------------------------

KWidget::KWidget(HWND h, QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags), h(h) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void KWidget::resizeImage(int w, int hgt) {
  w = std::max(w, 0), hgt = std::max(hgt, 0);
  if (image.width() == w && image.height() == hgt && !image.isNull()) return;
  QImage img(std::max(w, 1), std::max(hgt, 1), QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!image.isNull()) {
    QPainter p(&img);
    p.drawImage(0, 0, image);
  }
  image = img;
}

void KWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.drawImage(0, 0, image);
}

void KWidget::resizeEvent(QResizeEvent *e) { resizeImage(e->size().width(), e->size().height()); }

// ---- frame ---------------------------------------------------------------------

KFrame::KFrame(HWND h, QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags), h(h) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void KFrame::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintWindowBars(h, p);
}

namespace {
// Window rectangle that a frame geometry stands for.
RECT rectOfFrame(const Window &w, const QRect &g) {
  return RECT{g.left() - w.ncWm.left, g.top() - w.ncWm.top, g.left() + g.width() + w.ncWm.right,
              g.top() + g.height() + w.ncWm.bottom};
}
void placeClient(Window &w) {
  auto *kw = static_cast<KWidget *>(w.widget);
  if (!kw) return;
  kw->resizeImage(w.width(), w.height());
  kw->setGeometry(w.nc.left - w.ncWm.left, w.nc.top - w.ncWm.top, std::max(1, w.width()), std::max(1, w.height()));
  kw->setVisible(w.width() > 0 && w.height() > 0);
}
}  // namespace

// The window manager moved or resized a top-level window: the platform's path is
// WM_WINDOWPOSCHANGED, whose default handling sends WM_SIZE and WM_MOVE.
void KFrame::resizeEvent(QResizeEvent *) {
  auto w = get(h);
  if (!w || w->parent) return;
  RECT r = rectOfFrame(*w, geometry());
  if (r.right - r.left == w->windowWidth() && r.bottom - r.top == w->windowHeight()) return;
  int oldCw = w->width(), oldCh = w->height();
  w->rect.right = w->rect.left + (r.right - r.left);
  w->rect.bottom = w->rect.top + (r.bottom - r.top);
  placeClient(*w);
  invalidate(*w, QRegion(0, 0, w->width(), w->height()), true);
  bool clientSized = oldCw != w->width() || oldCh != w->height();
  WINDOWPOS wp{h, nullptr, w->rect.left, w->rect.top, w->windowWidth(), w->windowHeight(),
               UINT(SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE) | kNoClientMove | (clientSized ? 0u : kNoClientSize)};
  send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void KFrame::moveEvent(QMoveEvent *) {
  auto w = get(h);
  if (!w || w->parent) return;
  RECT r = rectOfFrame(*w, geometry());
  if (r.left == w->rect.left && r.top == w->rect.top) return;
  w->rect = {r.left, r.top, r.left + w->windowWidth(), r.top + w->windowHeight()};
  WINDOWPOS wp{h, nullptr, w->rect.left, w->rect.top, w->windowWidth(), w->windowHeight(),
               UINT(SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE) | kNoClientSize};
  send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void KFrame::closeEvent(QCloseEvent *e) {
  e->ignore();  // the procedure decides (WM_CLOSE)
  if (get(h)) send(h, WM_CLOSE, 0, 0);
}

namespace {
UINT buttonMsg(Qt::MouseButton b, UINT l, UINT r, UINT mid);
POINT framePoint(HWND h, QMouseEvent *e) {
  auto w = get(h);
  QPoint p = e->position().toPoint();
  return w ? POINT{p.x() + w->ncWm.left, p.y() + w->ncWm.top} : POINT{p.x(), p.y()};
}
}  // namespace

// A press on the frame: a child first asks whether to activate, as in its client area.
void KFrame::mousePressEvent(QMouseEvent *e) {
  auto w = get(h);
  if (!w) return;
  UINT msg = buttonMsg(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
  if (!msg) return;
  POINT pt = framePoint(h, e);
  if (w->parent) {
    HWND top = h;
    while (auto t = get(top)) {
      if (!t->parent) break;
      top = t->parent;
    }
    QPoint g = e->globalPosition().toPoint();
    LRESULT hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(g.x(), g.y()));
    LRESULT r = SendMessageA(h, WM_MOUSEACTIVATE, WPARAM(top), MAKELPARAM(hit, msg));
    if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || !IsWindow(h)) return;
  }
  if (msg == WM_LBUTTONDOWN) pressWindowBar(h, pt);
}
void KFrame::mouseMoveEvent(QMouseEvent *e) {
  if (e->buttons() & Qt::LeftButton) trackWindowBar(h, framePoint(h, e), false);
}
void KFrame::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) trackWindowBar(h, framePoint(h, e), true);
}

namespace {
WPARAM mouseKeys(QMouseEvent *e) {
  WPARAM k = 0;
  if (e->buttons() & Qt::LeftButton) k |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) k |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) k |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) k |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}
void postMouse(HWND from, QMouseEvent *e, UINT msg) {
  HWND to = captureWnd ? captureWnd : from;
  QPoint g = e->globalPosition().toPoint();
  if (!captureWnd) {
    // Windows that call themselves transparent (static labels) pass the mouse to their parent.
    for (auto w = get(to); w && w->parent; w = get(to)) {
      if (SendMessageA(to, WM_NCHITTEST, 0, MAKELPARAM(g.x(), g.y())) != HTTRANSPARENT) break;
      to = w->parent;
    }
  }
  auto w = get(to);
  KWidget *tw = widgetOf(to);
  if (!w || !tw) return;
  if (w->parent && (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN)) {
    // A click into a child window first asks it (and so its parents) whether to activate.
    HWND top = to;
    while (auto t = get(top)) {
      if (!t->parent) break;
      top = t->parent;
    }
    LRESULT r = SendMessageA(to, WM_MOUSEACTIVATE, WPARAM(top), MAKELPARAM(HTCLIENT, msg));
    if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || !IsWindow(to)) return;
    w = get(to);
    tw = widgetOf(to);
    if (!w || !tw) return;
  }
  QPoint c = tw->mapFromGlobal(g);
  MSG m{};
  m.hwnd = to;
  m.message = msg;
  m.wParam = mouseKeys(e);
  m.lParam = MAKELPARAM(c.x(), c.y());
  m.time = DWORD(nowMs());
  m.pt = {g.x(), g.y()};
  w->queue->postInput(m);
}
UINT buttonMsg(Qt::MouseButton b, UINT l, UINT r, UINT mid) {
  return b == Qt::LeftButton ? l : b == Qt::RightButton ? r : b == Qt::MiddleButton ? mid : 0;
}
}  // namespace

void KWidget::mousePressEvent(QMouseEvent *e) {
  if (UINT m = buttonMsg(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN)) postMouse(h, e, m);
}
void KWidget::mouseReleaseEvent(QMouseEvent *e) {
  if (UINT m = buttonMsg(e->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP)) postMouse(h, e, m);
}
void KWidget::mouseDoubleClickEvent(QMouseEvent *e) {
  auto w = get(h);
  bool dbl = w && w->cls && (w->cls->wc.style & CS_DBLCLKS);
  UINT m = dbl ? buttonMsg(e->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK)
               : buttonMsg(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
  if (m) postMouse(h, e, m);
}
void KWidget::mouseMoveEvent(QMouseEvent *e) { postMouse(h, e, WM_MOUSEMOVE); }
void KWidget::keyPressEvent(QKeyEvent *e) { postKey(h, e, true); }
void KWidget::keyReleaseEvent(QKeyEvent *e) { postKey(h, e, false); }
void KWidget::focusInEvent(QFocusEvent *) {
  if (focusWnd != h && get(h) && !forwardingKey) SetFocus(h);
}

bool KWidget::event(QEvent *e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      if (get(h)) {
        send(h, WM_ACTIVATE, WA_ACTIVE, 0);
        send(h, WM_QUERYNEWPALETTE, 0, 0);
      }
      break;
    case QEvent::WindowDeactivate:
      if (get(h)) send(h, WM_ACTIVATE, WA_INACTIVE, 0);
      break;
    default: break;
  }
  return QWidget::event(e);
}

KWidget *widgetOf(HWND h) {
  auto w = get(h);
  return w ? static_cast<KWidget *>(w->widget) : nullptr;
}

void createWidget(Window &w) {
  if (!isGuiThread()) return;  // windows of other threads have no widget
  QWidget *parent = nullptr;
  Qt::WindowFlags flags;
  if (w.parent) {
    parent = widgetOf(w.parent);
  } else {
    flags = Qt::Window;
    if (!(w.style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    if (w.exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
    if (w.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (w.exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  }
  auto *fr = new KFrame(w.h, parent, flags);
  auto *kw = new KWidget(w.h, fr, Qt::WindowFlags());
  w.frame = fr;
  w.widget = kw;
  QObject::connect(kw, &QObject::destroyed, [h = w.h] {
    if (auto win = get(h)) win->widget = nullptr;
  });
  QObject::connect(fr, &QObject::destroyed, [h = w.h] {
    if (auto win = get(h)) win->frame = nullptr, win->widget = nullptr;
  });
  syncGeometry(w);
  setWidgetTitle(w);
  if (w.style & WS_DISABLED) fr->setEnabled(false);
  if (parent && !(w.style & WS_VISIBLE)) fr->hide();  // stays hidden when its parent shows
}

void destroyWidget(Window &w) {
  QWidget *fr = w.frame;
  w.frame = nullptr;
  w.widget = nullptr;
  if (!fr) return;
  fr->hide();
  fr->deleteLater();
}

void syncGeometry(Window &w) {
  QWidget *fr = w.frame;
  if (!fr) return;
  int fw = w.windowWidth() - w.ncWm.left - w.ncWm.right, fh = w.windowHeight() - w.ncWm.top - w.ncWm.bottom;
  fr->setGeometry(w.rect.left + w.ncWm.left, w.rect.top + w.ncWm.top, std::max(1, fw), std::max(1, fh));
  placeClient(w);
  fr->update();
}

void repaintFrame(Window &w) {
  if (w.frame && isGuiThread()) w.frame->update();
}

void showWidget(Window &w, bool show, bool activate) {
  QWidget *kw = w.frame;
  if (!kw) return;
  if (show) {
    kw->show();
    if (!w.parent && activate) {
      if (g_display) kw->raise();
      kw->activateWindow();
    }
  } else {
    kw->hide();
  }
}

void setTopmost(Window &w, bool on) {
  QWidget *kw = w.frame;
  if (!kw || w.parent) return;
  bool visible = kw->isVisible();
  kw->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) kw->show();
  if (g_display) kw->raise();
}

void setWidgetEnabled(Window &w, bool on) {
  if (w.frame) w.frame->setEnabled(on);
}

void setWidgetTitle(Window &w) {
  if (w.frame && !w.parent) w.frame->setWindowTitle(QString::fromLatin1(w.text.c_str()));
  if (w.frame && w.parent && (w.style & WS_CAPTION) == WS_CAPTION) w.frame->update();
}

// On a real display the toolkit window shows its minimised state; the
// window's picture is kept and painted either way.
void setWidgetMinimized(Window &w, bool on) {
  if (!w.frame || w.parent || !hasDisplay()) return;
  w.frame->setWindowState(on ? (w.frame->windowState() | Qt::WindowMinimized)
                             : (w.frame->windowState() & ~Qt::WindowMinimized));
}

void setWidgetMask(Window &w, const QRegion *mask) {
  if (!w.frame) return;
  if (mask) w.frame->setMask(mask->translated(-w.ncWm.left, -w.ncWm.top));
  else w.frame->clearMask();
}

void focusWidget(Window &w) {
  if (!w.widget) return;
  QWidget *target = w.widget->focusProxy() ? w.widget->focusProxy() : w.widget;
  target->setFocus(Qt::OtherFocusReason);
}

}  // namespace kwin

namespace kgdi {
QImage *windowImage(HWND wnd) {
  kwin::KWidget *kw = kwin::widgetOf(wnd);
  return kw ? &kw->image : nullptr;
}
void windowDrawn(HWND wnd) {
  if (!kwin::isGuiThread()) return;
  if (QWidget *kw = kwin::widgetOf(wnd)) kw->update();
}
}  // namespace kgdi
