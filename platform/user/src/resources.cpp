// Cursors, icons, message boxes and sounds, and the stand-in's test helpers.
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <cstdio>
#include <map>
#include <mutex>

#include "gdi.h"
#include "glue.h"
#include "kplatform.h"
#include "kuser.h"
#include "window.h"

namespace kuser {
bool findImage(HINSTANCE module, LPCSTR name, bool cursor, ImageResource &out);
}

namespace kwin {
HCURSOR currentCursor = nullptr;
}

using namespace kwin;

namespace {

struct Image {
  bool cursor = false;
  Qt::CursorShape shape = Qt::ArrowCursor;
  bool custom = false;
  QImage image;
  int hotX = 0, hotY = 0;
};

std::mutex g_imgMutex;
std::map<uintptr_t, Image> &images() {
  static auto *m = new std::map<uintptr_t, Image>;
  return *m;
}
std::map<std::pair<HINSTANCE, uintptr_t>, uintptr_t> &loaded() {
  static auto *m = new std::map<std::pair<HINSTANCE, uintptr_t>, uintptr_t>;
  return *m;
}
uintptr_t g_nextImage = 0x3000;

kuser::MessageBoxHook g_boxHook;
kuser::MessageBeepHook g_beepHook;
kuser::WinHelpHook g_helpHook;
std::mutex g_hookMutex;

Qt::CursorShape shapeOf(uintptr_t id) {
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

bool stockCursorId(uintptr_t id) {
  return id == 32512 || id == 32513 || id == 32514 || id == 32515 || id == 32516 || (id >= 32642 && id <= 32646) ||
         (id >= 32648 && id <= 32651);
}

// Artwork for a stock icon: a plain badge in the icon's colour.
QImage stockIconImage(uintptr_t id) {
  ensureApp();
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  QColor c = id == 32513 ? QColor(255, 0, 0) : id == 32515 ? QColor(255, 255, 0) : id == 32514 || id == 32516 ? QColor(0, 0, 255)
                                                                                                              : QColor(0, 128, 128);
  p.setBrush(c);
  p.setPen(Qt::black);
  p.drawEllipse(2, 2, 27, 27);
  return img;
}

std::string programDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

uintptr_t addImage(Image img) {
  std::lock_guard<std::mutex> lock(g_imgMutex);
  uintptr_t h = g_nextImage += 4;
  images()[h] = std::move(img);
  return h;
}

HICON load(HINSTANCE inst, LPCSTR name, bool cursor) {
  uintptr_t id = IS_INTRESOURCE(name) ? uintptr_t(name) : 0;
  if (!inst) {
    bool ok = cursor ? stockCursorId(id) : (id >= 32512 && id <= 32517);
    if (!ok) {
      SetLastError(1814);
      return nullptr;
    }
  }
  // Icons and cursors share numbers (IDI_APPLICATION and IDC_ARROW): keep them apart.
  auto key = std::make_pair(inst, id | (cursor ? uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1) : 0));
  {
    std::lock_guard<std::mutex> lock(g_imgMutex);
    auto it = loaded().find(key);
    if (it != loaded().end()) return reinterpret_cast<HICON>(it->second);
  }
  Image img;
  img.cursor = cursor;
  if (inst) {
    kuser::ImageResource r;
    if (!kuser::findImage(inst, name, cursor, r)) {
      SetLastError(1814);
      return nullptr;
    }
    std::string path = r.file.empty() ? std::string() : programDir() + "/" + r.file;
    QImage file;
    if (!path.empty() && QFileInfo::exists(QString::fromStdString(path))) {
      ensureApp();
      file.load(QString::fromStdString(path));
    }
    uintptr_t stock = r.stock ? uintptr_t(r.stock) : (cursor ? 32512 : 32512);
    if (!file.isNull()) {
      img.custom = true;
      img.image = file.convertToFormat(QImage::Format_ARGB32);
      img.hotX = r.hotX, img.hotY = r.hotY;
    } else if (cursor) {
      img.shape = shapeOf(stock);
    } else {
      img.image = stockIconImage(stock);
    }
  } else if (cursor) {
    img.shape = shapeOf(id);
  } else {
    img.image = stockIconImage(id);
  }
  uintptr_t h = addImage(std::move(img));
  std::lock_guard<std::mutex> lock(g_imgMutex);
  loaded()[key] = h;
  return reinterpret_cast<HICON>(h);
}

const Image *imageOf(HICON h) {
  std::lock_guard<std::mutex> lock(g_imgMutex);
  auto it = images().find(reinterpret_cast<uintptr_t>(h));
  return it == images().end() ? nullptr : &it->second;
}

void applyCursor(HCURSOR c) {
  QWidget *w = widgetOf(cursorWnd);
  if (!w) return;
  const Image *img = imageOf(c);
  if (!img) w->setCursor(Qt::BlankCursor);
  else if (img->custom) w->setCursor(QCursor(QPixmap::fromImage(img->image), img->hotX, img->hotY));
  else w->setCursor(img->shape);
}

}  // namespace

extern "C" {

HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name) { return static_cast<HCURSOR>(load(inst, name, true)); }
HICON LoadIconA(HINSTANCE inst, LPCSTR name) { return load(inst, name, false); }
BOOL DestroyIcon(HICON icon) { return imageOf(icon) ? TRUE : FALSE; }  // loaded images are shared
BOOL DestroyCursor(HCURSOR cursor) { return imageOf(cursor) ? TRUE : FALSE; }

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  const Image *img = imageOf(icon);
  if (!img || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  QImage pic = img->image.isNull() ? QImage(32, 32, QImage::Format_ARGB32) : img->image;
  if (img->image.isNull()) pic.fill(Qt::transparent);
  pic = pic.convertToFormat(QImage::Format_ARGB32);
  // The colour bitmap on black; the mask black where the picture is.
  auto color = std::make_shared<kgdi::Bitmap>();
  color->image = QImage(pic.size(), QImage::Format_RGB32);
  auto mask = std::make_shared<kgdi::Bitmap>();
  mask->bitsPixel = 1;
  mask->image = QImage(pic.size(), QImage::Format_RGB32);
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x) {
      QRgb c = pic.pixel(x, y);
      int a = qAlpha(c);
      color->image.setPixel(x, y, qRgb(qRed(c) * a / 255, qGreen(c) * a / 255, qBlue(c) * a / 255));
      mask->image.setPixel(x, y, a >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
  info->fIcon = img->cursor ? FALSE : TRUE;
  info->xHotspot = DWORD(img->cursor ? img->hotX : pic.width() / 2);
  info->yHotspot = DWORD(img->cursor ? img->hotY : pic.height() / 2);
  info->hbmMask = static_cast<HBITMAP>(kgdi::add(mask));
  info->hbmColor = static_cast<HBITMAP>(kgdi::add(color));
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = currentCursor;
  currentCursor = cursor;
  if (isGuiThread()) applyCursor(cursor);
  return old;
}

HCURSOR GetCursor(void) { return currentCursor; }

BOOL DrawIcon(HDC h, int x, int y, HICON icon) {
  kgdi::DC *dc = kgdi::dcOf(h);
  const Image *img = imageOf(icon);
  QImage *target = dc ? dc->image() : nullptr;
  if (!target || !img) return FALSE;
  QImage pic = img->image;
  if (pic.isNull()) pic = stockIconImage(32512);
  QPainter p(target);
  p.setClipRegion(dc->effectiveClip());
  p.drawImage(x + dc->s.org.x, y + dc->s.org.y, pic);
  p.end();
  if (dc->wnd) kgdi::windowDrawn(dc->wnd);
  return TRUE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string t = text ? text : "", c = caption ? caption : "Error";
  kuser::MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_boxHook;
  }
  if (hook) return hook(owner, t, c, type);
  UINT kind = type & MB_TYPEMASK;
  if (!hasDisplay() || !isGuiThread()) {
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    return (kind == MB_YESNO || kind == MB_YESNOCANCEL) ? IDNO : IDOK;
  }
  QMessageBox box;
  box.setWindowTitle(QString::fromLatin1(c.c_str()));
  box.setText(QString::fromLatin1(t.c_str()));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
  switch (kind) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons set;
  for (auto &b : buttons) set |= b.first;
  box.setStandardButtons(set);
  size_t def = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
  if (type & (MB_SETFOREGROUND | MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HWND top = owner;
  if (auto w = get(top))
    while (w->parent) w = get(w->parent), top = w->h;
  bool reenable = top && IsWindowEnabled(top);
  if (reenable) EnableWindow(top, FALSE);
  bool done = false;
  QObject::connect(&box, &QMessageBox::finished, [&] { done = true; });
  box.show();
  box.raise();
  box.activateWindow();
  // The program's windows keep receiving their messages while the box is up.
  while (!done) {
    MSG m;
    bool quit = false;
    while (!done && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quit = true;
        break;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (quit) {
      PostQuitMessage(int(m.wParam));
      box.close();
      break;
    }
    if (!done) {
      uint64_t due = currentQueue().nextDue(), now = nowMs();
      waitEvents(due == UINT64_MAX ? 100000 : due <= now ? 0 : std::min<int64_t>(kplat::realMicros(int64_t(due - now) * 1000), 100000));
    }
  }
  if (reenable) EnableWindow(top, TRUE);
  QAbstractButton *clicked = box.clickedButton();
  for (auto &b : buttons)
    if (clicked && box.button(b.first) == clicked) return b.second;
  return (kind == MB_YESNO) ? IDNO : (kind == MB_OK ? IDOK : IDCANCEL);
}

BOOL MessageBeep(UINT type) {
  kuser::MessageBeepHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_beepHook;
  }
  if (hook) hook(type);
  else if (hasDisplay() && isGuiThread()) QApplication::beep();
  return TRUE;
}

BOOL WinHelpA(HWND wnd, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  kuser::WinHelpHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_helpHook;
  }
  if (hook) hook(wnd, helpFile ? helpFile : "", command, data);
  return FALSE;
}

}  // extern "C"

namespace kuser {

void setMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_boxHook = std::move(hook);
}

void setWinHelpHook(WinHelpHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_helpHook = std::move(hook);
}

void setMessageBeepHook(MessageBeepHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_beepHook = std::move(hook);
}

bool grabWindow(HWND wnd, const std::string &pngPath) {
  QWidget *w = widgetOf(wnd);
  if (!w) return false;
  return w->grab().save(QString::fromStdString(pngPath), "PNG");
}

COLORREF windowPixel(HWND wnd, int x, int y) {
  QWidget *w = widgetOf(wnd);
  if (!w) return CLR_INVALID;
  QImage img = w->grab().toImage();
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return CLR_INVALID;
  return kgdi::fromQRgb(img.pixel(x, y));
}

bool windowPixels(HWND wnd, std::vector<COLORREF> &pixels, int &width, int &height) {
  pixels.clear();
  width = height = 0;
  QWidget *w = widgetOf(wnd);
  if (!w) return false;
  QImage img = w->grab().toImage();
  width = img.width(), height = img.height();
  pixels.reserve(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(kgdi::fromQRgb(img.pixel(x, y)));
  return true;
}

COLORREF framePixel(HWND wnd, int x, int y) {
  auto w = get(wnd);
  if (!w || !w->frame) return CLR_INVALID;
  QImage img = w->frame->grab().toImage();
  x -= w->ncWm.left, y -= w->ncWm.top;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return CLR_INVALID;
  return kgdi::fromQRgb(img.pixel(x, y));
}

int displayDepth() { return kgdi::displayDepth(); }

void injectMouse(HWND topLevel, UINT kind, int x, int y) {
  static Qt::MouseButtons held;
  QWidget *top = widgetOf(topLevel);
  auto tw = get(topLevel);
  if (!top || !tw) return;
  if (tw->rgn)
    if (QRegion *r = kgdi::regionOf(tw->rgn); r && !r->contains(QPoint(x, y))) return;
  QPoint p(x, y);
  QWidget *target = top->childAt(p);
  if (!target) target = top;
  // Outside the client area the frame takes it (menu bar, window scroll bars).
  if (!top->rect().contains(p) && tw->frame && tw->frame->rect().contains(top->mapTo(tw->frame, p))) target = tw->frame;
  // Presses and releases reach the widget that took the press, as the toolkit's grab does.
  static QPointer<QWidget> grabbed;
  if (kind != WM_LBUTTONDOWN && kind != WM_RBUTTONDOWN && kind != WM_LBUTTONDBLCLK && grabbed) target = grabbed;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (kind) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress, button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease, button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick, button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress, button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease, button = Qt::RightButton; break;
    default: break;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button, grabbed = target;
  if (type == QEvent::MouseButtonRelease) held &= ~button;
  QPointF local = target == tw->frame ? QPointF(top->mapTo(target, p)) : target->mapFrom(top, p);
  QPointF global = top->mapToGlobal(p);
  QMouseEvent ev(type, local, local, global, button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &ev);
  if (type == QEvent::MouseButtonRelease && !held) grabbed = nullptr;
}

void injectKey(int vk, const std::string &text, bool shift, bool control, bool alt) {
  QWidget *w = widgetOf(focusWnd);
  if (!w) return;
  QWidget *target = w->focusProxy() ? w->focusProxy() : w;
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  if (alt) mods |= Qt::AltModifier;
  int key = Qt::Key_unknown;
  if (vk >= 'A' && vk <= 'Z') key = Qt::Key_A + (vk - 'A');
  else if (vk >= '0' && vk <= '9') key = Qt::Key_0 + (vk - '0');
  else {
    switch (vk) {
      case VK_TAB: key = shift ? Qt::Key_Backtab : Qt::Key_Tab; break;
      case VK_RETURN: key = Qt::Key_Return; break;
      case VK_ESCAPE: key = Qt::Key_Escape; break;
      case VK_SPACE: key = Qt::Key_Space; break;
      case VK_BACK: key = Qt::Key_Backspace; break;
      case VK_LEFT: key = Qt::Key_Left; break;
      case VK_RIGHT: key = Qt::Key_Right; break;
      case VK_UP: key = Qt::Key_Up; break;
      case VK_DOWN: key = Qt::Key_Down; break;
      case VK_HOME: key = Qt::Key_Home; break;
      case VK_END: key = Qt::Key_End; break;
      case VK_DELETE: key = Qt::Key_Delete; break;
      default: break;
    }
  }
  QString t = QString::fromLatin1(text.c_str());
  QKeyEvent down(QEvent::KeyPress, key, mods, t);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, t);
  QCoreApplication::sendEvent(target, &up);
}

void pumpMessages(int ms, const std::function<bool()> &until) {
  uint64_t end = nowMs() + uint64_t(std::max(ms, 0));
  MessageQueue &q = currentQueue();
  for (;;) {
    if (until && until()) return;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));
        return;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
      if (until && until()) return;
    }
    uint64_t now = nowMs();
    if (now >= end) return;
    uint64_t due = std::min(end, q.nextDue());
    int64_t us = due <= now ? 0 : kplat::realMicros(int64_t(due - now) * 1000);
    if (us == 0) continue;
    if (isGuiThread()) waitEvents(us);
    else q.waitSignal(us);
  }
}

}  // namespace kuser

namespace kwin {

void setWidgetIcon(Window &w, HICON icon) {
  if (!w.frame || w.parent) return;
  const Image *img = imageOf(icon);
  w.frame->setWindowIcon(img && !img->image.isNull() ? QIcon(QPixmap::fromImage(img->image)) : QIcon());
}

}  // namespace kwin
