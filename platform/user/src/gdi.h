// GDI objects, device contexts and the display model (plain classes over QImage).
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "windows.h"

namespace kgdi {

enum class Kind { Pen = OBJ_PEN, Brush = OBJ_BRUSH, Palette = OBJ_PAL, Font = OBJ_FONT, Bitmap = OBJ_BITMAP, Region = OBJ_REGION };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  QImage pattern;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONTA lf{};
  QFont qfont;
  bool made = false;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  QImage image;     // always RGB32; colours already those of the device
  int bitsPixel = 24;
  bool mono() const { return bitsPixel == 1; }
  void *selectedIn = nullptr;
};

struct Palette : Object {
  Palette() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
  std::vector<int> slots;  // system palette slot of each entry after realisation
  unsigned generation = 0; // system palette generation the slots belong to
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  QRegion rgn;
};

// Handle table: handles are opaque numbers; objects live while a handle or a
// device context holds them.
HGDIOBJ add(std::shared_ptr<Object> obj);
std::shared_ptr<Object> find(HGDIOBJ h);
template <class T>
std::shared_ptr<T> get(HGDIOBJ h, Kind k) {
  auto o = find(h);
  if (!o || o->kind != k) return nullptr;
  return std::static_pointer_cast<T>(o);
}
bool remove(HGDIOBJ h);
HGDIOBJ stock(int index);
QRegion *regionOf(HRGN h);

// The display: depth from the settings, the system palette at 8 bits.
struct SystemPalette {
  std::array<COLORREF, 256> color{};
  std::array<const void *, 256> owner{};  // palette that holds a free slot
  const void *foreground = nullptr;
  unsigned generation = 1;
};
int displayDepth();
std::mutex &displayMutex();
SystemPalette &systemPalette();
const std::array<COLORREF, 20> &staticColors();

struct DCState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Palette> palette;
  HGDIOBJ hPen, hBrush, hFont, hPalette;
  COLORREF textColor = 0, bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, polyFill = ALTERNATE, stretchMode = 1;
  UINT textAlign = 0;
  POINT pos{0, 0};
  POINT org{0, 0};  // device = logical + org
  bool hasClip = false;
  QRegion clip;     // device coordinates
  bool paletteBackground = false;
};

// A printer page (or a preview of one): its metrics and the painter of the
// job, active between the start and the end of the document.
struct PrintSurface {
  virtual ~PrintSurface() = default;
  virtual QPainter *painter() = 0;
  virtual int caps(int index) = 0;
};

struct DC {
  DC();
  std::shared_ptr<PrintSurface> print;  // printer and preview DCs
  bool memory = false;
  HWND wnd = nullptr;
  int depth = 24;
  bool paintClip = false;
  QRegion paint;  // update region during BeginPaint (device coordinates)
  std::shared_ptr<Bitmap> bitmap;  // memory DC's selected bitmap
  HGDIOBJ hBitmap = nullptr;
  DCState s;
  std::vector<DCState> saved;
  // Texts drawn on it (x where each run starts, the run), when set: how the
  // test driver reads what an owner-drawn control shows.
  std::vector<std::pair<int, std::string>> *drawnTexts = nullptr;

  QImage *image();          // drawing surface, or null
  bool monoTarget() { return memory && bitmap && bitmap->mono(); }
  QRegion effectiveClip();  // device coordinates, within the surface
  QRgb devColor(COLORREF c);   // colour as the device shows it
  QRgb mapPixel(QRgb rgb);     // a bitmap pixel as the device keeps it
  int bitsPixel() { return monoTarget() ? 1 : depth; }
};

DC *dcOf(HDC h);
// Collects the texts drawn on a DC into `sink` (null: stops).
void recordTexts(HDC h, std::vector<std::pair<int, std::string>> *sink);
HDC addDC(std::unique_ptr<DC> dc);
void removeDC(HDC h);
HDC windowDC(HWND wnd, const QRegion *paint);
// A printer DC (print.cpp): device name, output (file or port) and DEVMODEA.
HDC printerDC(LPCSTR device, LPCSTR output, const void *devMode);

// Helpers for other parts of the stand-in.
QFont fontFor(const LOGFONTA &lf);
std::shared_ptr<Font> fontOf(HFONT h);  // stock system font when null/unknown
int dialogBaseX(HFONT f);
int dialogBaseY(HFONT f);
QImage *windowImage(HWND wnd);          // backing image of a window (glue)
void windowDrawn(HWND wnd);             // schedule showing a window's image (glue)
void paletteChanged(HWND by);           // broadcast WM_PALETTECHANGED (windows)
COLORREF sysColor(int index);
QRgb toQRgb(COLORREF c);
COLORREF fromQRgb(QRgb c);
DWORD ropResult(DWORD code, DWORD p, DWORD s, DWORD d);

}  // namespace kgdi
