// Toolkit glue: the one application object, window widgets, event waits.
#pragma once
#include <QImage>
#include <QWidget>
#include "window.h"

namespace kwin {

void ensureApp();
bool isGuiThread();
bool hasDisplay();  // a real display (not the offscreen platform)

// Widget of a window: shows its backing image and turns toolkit events into messages.
class KWidget : public QWidget {
 public:
  KWidget(HWND h, QWidget *parent, Qt::WindowFlags flags);
  HWND h;
  QImage image;  // the window's client area as drawn by its procedure
  void resizeImage(int w, int h);

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
  void mouseDoubleClickEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void keyPressEvent(QKeyEvent *) override;
  void keyReleaseEvent(QKeyEvent *) override;
  void focusInEvent(QFocusEvent *) override;
  bool event(QEvent *) override;
};

// The window's frame: the non-client area that is ours to draw (borders, window
// scroll bars), with the client widget inside; a top-level one is the toolkit window.
class KFrame : public QWidget {
 public:
  KFrame(HWND h, QWidget *parent, Qt::WindowFlags flags);
  HWND h;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void moveEvent(QMoveEvent *) override;
  void closeEvent(QCloseEvent *) override;
  void mousePressEvent(QMouseEvent *) override;
  void mouseMoveEvent(QMouseEvent *) override;
  void mouseReleaseEvent(QMouseEvent *) override;
};

void createWidget(Window &w);
void destroyWidget(Window &w);
void syncGeometry(Window &w);
void repaintFrame(Window &w);  // the non-client area changed
void showWidget(Window &w, bool show, bool activate);
void setTopmost(Window &w, bool on);
void setWidgetEnabled(Window &w, bool on);
void setWidgetTitle(Window &w);
void setWidgetMinimized(Window &w, bool on);
void setWidgetIcon(Window &w, HICON icon);  // the big icon: the toolkit's window icon
void setWidgetMask(Window &w, const QRegion *mask);
void focusWidget(Window &w);
KWidget *widgetOf(HWND h);

// Waits on the toolkit thread for events or the deadline (real microseconds, -1 none).
void waitEvents(int64_t realMicros);

// Key events: posts the platform's key messages for a toolkit key event.
void postKey(HWND target, QKeyEvent *e, bool down);
// Passes a key message on to a toolkit control (edit controls).
void forwardKey(QWidget *control, UINT msg, WPARAM wp, LPARAM lp);
extern thread_local bool forwardingKey;
std::string takeKeyText(LPARAM lp);

}  // namespace kwin
