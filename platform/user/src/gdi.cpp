// GDI objects, device contexts, colours, bitmaps, raster operations, shapes,
// regions and palettes.
#include "gdi.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "kplatform.h"

namespace kgdi {

// ---- handle table --------------------------------------------------------

namespace {
std::mutex g_tableMutex;
std::unordered_map<uintptr_t, std::shared_ptr<Object>> &table() {
  static auto *t = new std::unordered_map<uintptr_t, std::shared_ptr<Object>>;
  return *t;
}
std::atomic<uintptr_t> g_next{0x1000};

std::mutex g_dcMutex;
std::unordered_map<uintptr_t, std::unique_ptr<DC>> &dcs() {
  static auto *t = new std::unordered_map<uintptr_t, std::unique_ptr<DC>>;
  return *t;
}
}  // namespace

HGDIOBJ add(std::shared_ptr<Object> obj) {
  uintptr_t id = g_next.fetch_add(4);
  std::lock_guard<std::mutex> lock(g_tableMutex);
  table()[id] = std::move(obj);
  return reinterpret_cast<HGDIOBJ>(id);
}

std::shared_ptr<Object> find(HGDIOBJ h) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto it = table().find(reinterpret_cast<uintptr_t>(h));
  return it == table().end() ? nullptr : it->second;
}

bool remove(HGDIOBJ h) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto it = table().find(reinterpret_cast<uintptr_t>(h));
  if (it == table().end()) return false;
  if (it->second->stock) return true;
  table().erase(it);
  return true;
}

QRegion *regionOf(HRGN h) {
  auto r = get<Region>(h, Kind::Region);
  return r ? &r->rgn : nullptr;  // the table keeps it alive
}

QRgb toQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF fromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

COLORREF sysColor(int index) {
  static const COLORREF table[] = {
      RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225)};
  if (index < 0 || index >= int(sizeof(table) / sizeof(table[0]))) return 0;
  return table[index];
}

HGDIOBJ stock(int index) {
  static HGDIOBJ handles[DC_PEN + 1] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    auto brush = [](int style, COLORREF c) {
      auto b = std::make_shared<Brush>();
      b->style = style;
      b->color = c;
      b->stock = true;
      return add(b);
    };
    auto pen = [](int style, COLORREF c) {
      auto p = std::make_shared<Pen>();
      p->style = style;
      p->color = c;
      p->stock = true;
      return add(p);
    };
    auto font = [](int height, int weight, BYTE pitch, const char *face) {
      auto f = std::make_shared<Font>();
      f->lf.lfHeight = height;
      f->lf.lfWeight = weight;
      f->lf.lfPitchAndFamily = pitch;
      std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
      f->stock = true;
      // The toolkit font is made on first use (needs the application).
      return add(f);
    };
    handles[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    handles[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
    handles[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
    handles[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
    handles[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
    handles[NULL_BRUSH] = brush(BS_NULL, 0);
    handles[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    handles[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    handles[NULL_PEN] = pen(PS_NULL, 0);
    handles[OEM_FIXED_FONT] = font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    handles[ANSI_FIXED_FONT] = font(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    handles[ANSI_VAR_FONT] = font(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    handles[SYSTEM_FONT] = font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    handles[DEVICE_DEFAULT_FONT] = font(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    handles[SYSTEM_FIXED_FONT] = font(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    handles[DEFAULT_GUI_FONT] = font(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    auto pal = std::make_shared<Palette>();
    for (COLORREF c : staticColors()) pal->entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
    pal->stock = true;
    handles[DEFAULT_PALETTE] = add(pal);
    handles[DC_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    handles[DC_PEN] = pen(PS_SOLID, 0);
  });
  if (index < 0 || index > DC_PEN) return nullptr;
  return handles[index];
}

// ---- display ---------------------------------------------------------------

const std::array<COLORREF, 20> &staticColors() {
  static const std::array<COLORREF, 20> c = {
      RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
      RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
      RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
      RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  return c;
}

int displayDepth() {
  // The environment may change it while the process runs (tests); the file is read once.
  const char *env = std::getenv("K_DISPLAYDEPTH");
  static const std::string file = kplat::machineSetting("DisplayDepth", "24");
  int d = std::atoi(env ? env : file.c_str());
  switch (d) {
    case 1: case 4: case 8: case 16: case 24: case 32: return d;
    default: return 24;
  }
}

std::mutex &displayMutex() {
  static std::mutex m;
  return m;
}

SystemPalette &systemPalette() {
  static SystemPalette *p = [] {
    auto *s = new SystemPalette;
    const auto &st = staticColors();
    for (int i = 0; i < 10; ++i) s->color[i] = st[i];
    for (int i = 0; i < 10; ++i) s->color[246 + i] = st[10 + i];
    for (int i = 10; i < 246; ++i) s->color[i] = 0;
    return s;
  }();
  return *p;
}

namespace {
int dist(COLORREF a, QRgb b) {
  int dr = int(GetRValue(a)) - qRed(b), dg = int(GetGValue(a)) - qGreen(b), db = int(GetBValue(a)) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}
QRgb nearestOf(const COLORREF *colors, size_t n, QRgb c) {
  size_t best = 0;
  int bestD = INT32_MAX;
  for (size_t i = 0; i < n; ++i) {
    int d = dist(colors[i], c);
    if (d < bestD) bestD = d, best = i;
  }
  return toQRgb(colors[best]);
}
const COLORREF kVga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                           RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                           RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                           RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
QRgb q565(QRgb c) {
  int r = qRed(c) & 0xF8, g = qGreen(c) & 0xFC, b = qBlue(c) & 0xF8;
  return qRgb(r | (r >> 5), g | (g >> 6), b | (b >> 5));
}
// Colour of a logical palette entry as the display shows it now.
QRgb paletteEntryColor(Palette &pal, size_t i) {
  const PALETTEENTRY &e = pal.entries[i];
  QRgb want = qRgb(e.peRed, e.peGreen, e.peBlue);
  std::lock_guard<std::mutex> lock(displayMutex());
  SystemPalette &sp = systemPalette();
  if (pal.generation == sp.generation && i < pal.slots.size() && pal.slots[i] >= 0)
    return toQRgb(sp.color[pal.slots[i]]);
  // Not realised: the nearest colour the display holds.
  std::vector<COLORREF> inUse;
  for (int s = 0; s < 256; ++s)
    if (s < 10 || s >= 246 || sp.owner[s]) inUse.push_back(sp.color[s]);
  return nearestOf(inUse.data(), inUse.size(), want);
}
size_t nearestEntry(const Palette &pal, QRgb c) {
  size_t best = 0;
  int bestD = INT32_MAX;
  for (size_t i = 0; i < pal.entries.size(); ++i) {
    const PALETTEENTRY &e = pal.entries[i];
    int d = dist(RGB(e.peRed, e.peGreen, e.peBlue), c);
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}
}  // namespace

// ---- device contexts ------------------------------------------------------

DC::DC() {
  s.hPen = stock(BLACK_PEN);
  s.hBrush = stock(WHITE_BRUSH);
  s.hFont = stock(SYSTEM_FONT);
  s.hPalette = stock(DEFAULT_PALETTE);
  s.pen = get<Pen>(s.hPen, Kind::Pen);
  s.brush = get<Brush>(s.hBrush, Kind::Brush);
  s.font = get<Font>(s.hFont, Kind::Font);
  s.palette = get<Palette>(s.hPalette, Kind::Palette);
  depth = displayDepth();
}

QImage *DC::image() {
  if (memory) return bitmap ? &bitmap->image : nullptr;
  return wnd ? windowImage(wnd) : nullptr;
}

QRegion DC::effectiveClip() {
  QImage *img = image();
  if (!img) return QRegion();
  QRegion r(0, 0, img->width(), img->height());
  if (paintClip) r &= paint;
  if (s.hasClip) r &= s.clip;
  return r;
}

QRgb DC::mapPixel(QRgb c) {
  if (monoTarget()) return qGray(c) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  switch (depth) {
    case 1: return qGray(c) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    case 4: return nearestOf(kVga, 16, c);
    case 8:
      if (s.palette && !s.palette->stock && !s.palette->entries.empty())
        return paletteEntryColor(*s.palette, nearestEntry(*s.palette, c));
      return nearestOf(staticColors().data(), 20, c);
    case 16: return q565(c);
    default: return c | 0xFF000000u;
  }
}

QRgb DC::devColor(COLORREF c) {
  DWORD kind = c >> 24;
  QRgb rgb = toQRgb(c & 0xFFFFFF);
  if (kind == 1) {  // palette index
    size_t i = c & 0xFFFF;
    if (!s.palette || i >= s.palette->entries.size()) return qRgb(0, 0, 0);
    const PALETTEENTRY &e = s.palette->entries[i];
    rgb = qRgb(e.peRed, e.peGreen, e.peBlue);
    if (depth == 8 && !monoTarget()) return paletteEntryColor(*s.palette, i);
    return mapPixel(rgb);
  }
  if (kind == 2 && depth == 8 && !monoTarget()) return mapPixel(rgb);  // nearest entry of the selected palette
  if (depth == 8 && !monoTarget()) return nearestOf(staticColors().data(), 20, rgb);
  return mapPixel(rgb);
}

DC *dcOf(HDC h) {
  std::lock_guard<std::mutex> lock(g_dcMutex);
  auto it = dcs().find(reinterpret_cast<uintptr_t>(h));
  return it == dcs().end() ? nullptr : it->second.get();
}

void recordTexts(HDC h, std::vector<std::pair<int, std::string>> *sink) {
  if (DC *dc = dcOf(h)) dc->drawnTexts = sink;
}

HDC addDC(std::unique_ptr<DC> dc) {
  uintptr_t id = g_next.fetch_add(4);
  std::lock_guard<std::mutex> lock(g_dcMutex);
  dcs()[id] = std::move(dc);
  return reinterpret_cast<HDC>(id);
}

void removeDC(HDC h) {
  std::unique_ptr<DC> dead;
  std::lock_guard<std::mutex> lock(g_dcMutex);
  auto it = dcs().find(reinterpret_cast<uintptr_t>(h));
  if (it == dcs().end()) return;
  dead = std::move(it->second);
  dcs().erase(it);
  if (dead->bitmap && dead->bitmap->selectedIn == dead.get()) dead->bitmap->selectedIn = nullptr;
}

HDC windowDC(HWND wnd, const QRegion *paint) {
  auto dc = std::make_unique<DC>();
  dc->wnd = wnd;
  if (paint) {
    dc->paintClip = true;
    dc->paint = *paint;
  }
  return addDC(std::move(dc));
}

DWORD ropResult(DWORD code, DWORD p, DWORD s, DWORD d) {
  DWORD r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

}  // namespace kgdi

using namespace kgdi;

namespace {

struct Paint {
  // A painter on the DC's surface with its clip and origin; inactive when the DC has no surface.
  explicit Paint(DC *dc) : dc(dc), p(jobPainter(dc) ? *jobPainter(dc) : own) {
    if (&p != &own) {  // a printer page: the job's painter, state kept around this call
      p.save();
      if (dc->s.hasClip) p.setClipRegion(dc->s.clip);
      p.translate(dc->s.org.x, dc->s.org.y);
      return;
    }
    QImage *img = dc ? dc->image() : nullptr;
    if (!img || img->isNull()) return;
    p.begin(img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setClipRegion(dc->effectiveClip());
    p.translate(dc->s.org.x, dc->s.org.y);
    switch (dc->s.rop2) {
      case R2_XORPEN: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
      case R2_NOT: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
      case R2_MASKPEN: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
      case R2_MERGEPEN: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
      case R2_NOTCOPYPEN: p.setCompositionMode(QPainter::RasterOp_NotSource); break;
      case R2_NOTXORPEN: p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
      default: break;
    }
  }
  ~Paint() {
    if (&p != &own) {
      p.restore();
      return;
    }
    if (p.isActive()) p.end();
    if (dc && !dc->memory && dc->wnd) windowDrawn(dc->wnd);
  }
  bool ok() const { return p.isActive(); }
  QPen pen() {
    Pen &pn = *dc->s.pen;
    int style = pn.style & PS_STYLE_MASK;
    if (style == PS_NULL) return Qt::NoPen;
    QPen q(QColor(dc->devColor(pn.color)));
    q.setWidth(pn.width <= 1 ? 0 : pn.width);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    if (pn.width <= 1) {
      switch (style) {
        case PS_DASH: q.setDashPattern({6, 2}); break;
        case PS_DOT: q.setDashPattern({1, 1}); break;
        case PS_DASHDOT: q.setDashPattern({3, 1, 1, 1}); break;
        case PS_DASHDOTDOT: q.setDashPattern({3, 1, 1, 1, 1, 1}); break;
        default: break;
      }
    }
    return q;
  }
  QBrush brush() {
    Brush &b = *dc->s.brush;
    if (b.style == BS_NULL) return Qt::NoBrush;
    QColor c(dc->devColor(b.color));
    if (b.style == BS_HATCHED) {
      static const Qt::BrushStyle hs[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern, Qt::FDiagPattern,
                                          Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(c, hs[std::clamp(b.hatch, 0, 5)]);
    }
    if (b.style == BS_PATTERN && !b.pattern.isNull()) return QBrush(b.pattern);
    return QBrush(c);
  }
  static QPainter *jobPainter(DC *dc) { return dc && dc->print ? dc->print->painter() : nullptr; }
  DC *dc;
  QPainter own;
  QPainter &p;
};

QRect rectOf(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

// One-pixel solid line without its last point.
void plainLine(DC *dc, int x0, int y0, int x1, int y1) {
  QImage *img = dc->image();
  if (!img) return;
  QRegion clip = dc->effectiveClip();
  QRgb color = dc->devColor(dc->s.pen->color);
  int style = dc->s.pen->style & PS_STYLE_MASK;
  x0 += dc->s.org.x, x1 += dc->s.org.x, y0 += dc->s.org.y, y1 += dc->s.org.y;
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, n = 0;
  // Dash patterns as runs of pixels on, off, on, ...
  static const std::vector<int> patterns[] = {{}, {6, 2}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
  const std::vector<int> &pat = style >= PS_DASH && style <= PS_DASHDOTDOT ? patterns[style] : patterns[0];
  int period = 0;
  for (int v : pat) period += v;
  while (!(x0 == x1 && y0 == y1)) {
    bool on = true;
    if (period) {
      int at = n % period, k = 0;
      while (at >= pat[size_t(k)]) at -= pat[size_t(k++)];
      on = (k % 2) == 0;
    }
    if (on && clip.contains(QPoint(x0, y0))) {
      QRgb *px = reinterpret_cast<QRgb *>(img->scanLine(y0)) + x0;
      DWORD pen = color & 0xFFFFFF, d = *px & 0xFFFFFF, v;
      switch (dc->s.rop2) {
        case R2_BLACK: v = 0; break;
        case R2_WHITE: v = 0xFFFFFF; break;
        case R2_NOP: v = d; break;
        case R2_NOT: v = ~d; break;
        case R2_XORPEN: v = pen ^ d; break;
        case R2_NOTXORPEN: v = ~(pen ^ d); break;
        case R2_MASKPEN: v = pen & d; break;
        case R2_MERGEPEN: v = pen | d; break;
        case R2_NOTCOPYPEN: v = ~pen; break;
        case R2_NOTMASKPEN: v = ~(pen & d); break;
        case R2_NOTMERGEPEN: v = ~(pen | d); break;
        case R2_MASKNOTPEN: v = ~pen & d; break;
        case R2_MASKPENNOT: v = pen & ~d; break;
        case R2_MERGENOTPEN: v = ~pen | d; break;
        case R2_MERGEPENNOT: v = pen | ~d; break;
        default: v = pen; break;
      }
      *px = 0xFF000000u | (v & 0xFFFFFF);
    }
    ++n;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void fillRegion(DC *dc, const QRegion &rgn, HBRUSH hb) {
  std::shared_ptr<Brush> b;
  uintptr_t v = reinterpret_cast<uintptr_t>(hb);
  if (v > 0 && v <= 31) {  // COLOR_x + 1
    b = std::make_shared<Brush>();
    b->color = sysColor(int(v) - 1);
  } else {
    b = get<Brush>(hb, Kind::Brush);
  }
  if (!b || b->style == BS_NULL) return;
  Paint pt(dc);
  if (!pt.ok()) return;
  pt.p.setCompositionMode(QPainter::CompositionMode_Source);
  auto saved = dc->s.brush;
  dc->s.brush = b;
  QBrush qb = pt.brush();
  dc->s.brush = saved;
  for (const QRect &r : rgn) pt.p.fillRect(r, qb);
}

}  // namespace

extern "C" {

HDC CreateCompatibleDC(HDC dc) {
  auto d = std::make_unique<DC>();
  d->memory = true;
  if (DC *src = dcOf(dc)) d->depth = src->depth;
  // A new memory DC holds a 1x1 monochrome bitmap.
  auto bm = std::make_shared<Bitmap>();
  bm->image = QImage(1, 1, QImage::Format_RGB32);
  bm->image.fill(Qt::black);
  bm->bitsPixel = 1;
  bm->stock = true;
  d->bitmap = bm;
  d->hBitmap = nullptr;
  return addDC(std::move(d));
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init) {
  if (driver && strcasecmp(driver, "WINSPOOL") == 0) return printerDC(device, output, init);
  if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
  auto d = std::make_unique<DC>();
  d->memory = true;
  auto bm = std::make_shared<Bitmap>();
  bm->image = QImage(1024, 768, QImage::Format_RGB32);
  bm->image.fill(Qt::white);
  bm->bitsPixel = d->depth;
  d->bitmap = bm;
  return addDC(std::move(d));
}

BOOL DeleteDC(HDC dc) {
  if (!dcOf(dc)) return FALSE;
  removeDC(dc);
  return TRUE;
}

int SaveDC(HDC h) {
  DC *dc = dcOf(h);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC h, int saved) {
  DC *dc = dcOf(h);
  if (!dc || dc->saved.empty()) return FALSE;
  int n = int(dc->saved.size());
  int idx = saved < 0 ? n + saved : saved - 1;
  if (idx < 0 || idx >= n) return FALSE;
  dc->s = dc->saved[idx];
  dc->saved.resize(idx);
  return TRUE;
}

int GetDeviceCaps(HDC h, int index) {
  DC *dc = dcOf(h);
  if (!dc) return 0;
  if (dc->print) return dc->print->caps(index);
  int bits = dc->bitsPixel();
  switch (index) {
    case DRIVERVERSION: return 0x0400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 1024 * 254 / 960;
    case VERTSIZE: return 768 * 254 / 960;
    case HORZRES: return 1024;
    case VERTRES: return 768;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMCOLORS: return bits <= 8 ? (bits == 8 ? 20 : (1 << bits)) : -1;
    case NUMBRUSHES: case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: {
      int caps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
      if (bits == 8) caps |= RC_PALETTE;
      return caps;
    }
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case SIZEPALETTE: return bits == 8 ? 256 : 0;
    case NUMRESERVED: return bits == 8 ? 20 : 0;
    case COLORRES: return bits == 8 ? 18 : 24;
    default: return 0;
  }
}

HGDIOBJ GetStockObject(int index) { return stock(index); }

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC *dc = dcOf(h);
  if (!dc) return nullptr;
  auto o = find(obj);
  if (!o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case Kind::Pen:
      old = dc->s.hPen, dc->s.hPen = obj, dc->s.pen = std::static_pointer_cast<Pen>(o);
      return old;
    case Kind::Brush:
      old = dc->s.hBrush, dc->s.hBrush = obj, dc->s.brush = std::static_pointer_cast<Brush>(o);
      return old;
    case Kind::Font:
      old = dc->s.hFont, dc->s.hFont = obj, dc->s.font = std::static_pointer_cast<Font>(o);
      return old;
    case Kind::Bitmap: {
      if (!dc->memory) return nullptr;
      auto bm = std::static_pointer_cast<Bitmap>(o);
      if (bm->selectedIn && bm->selectedIn != dc) return nullptr;  // one DC at a time
      if (dc->bitmap && dc->bitmap->selectedIn == dc) dc->bitmap->selectedIn = nullptr;
      old = dc->hBitmap;
      if (!old) {
        // The initial 1x1 bitmap has a handle of its own once handed out.
        old = add(dc->bitmap);
      }
      dc->bitmap = bm;
      dc->hBitmap = obj;
      bm->selectedIn = dc;
      return old;
    }
    case Kind::Region: {
      dc->s.hasClip = true;
      dc->s.clip = std::static_pointer_cast<Region>(o)->rgn.translated(dc->s.org.x, dc->s.org.y);
      return reinterpret_cast<HGDIOBJ>(uintptr_t(dc->s.clip.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION));
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DC *dc = dcOf(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.hPen;
    case OBJ_BRUSH: return dc->s.hBrush;
    case OBJ_FONT: return dc->s.hFont;
    case OBJ_PAL: return dc->s.hPalette;
    case OBJ_BITMAP: return dc->hBitmap;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  if (!obj) return FALSE;
  auto o = find(obj);
  if (!o) return FALSE;
  if (o->kind == Kind::Bitmap && std::static_pointer_cast<Bitmap>(o)->selectedIn) return FALSE;
  return remove(obj) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  if (DC *dc = dcOf(reinterpret_cast<HDC>(obj))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  auto o = find(obj);
  return o ? DWORD(o->kind) : 0;
}

int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
  auto o = find(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Bitmap: {
      auto b = std::static_pointer_cast<Bitmap>(o);
      if (!out) return sizeof(BITMAP);
      if (size < int(sizeof(BITMAP))) return 0;
      BITMAP bm{};
      bm.bmWidth = b->image.width();
      bm.bmHeight = b->image.height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b->bitsPixel);
      bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
      std::memcpy(out, &bm, sizeof bm);
      return sizeof bm;
    }
    case Kind::Font: {
      if (!out) return sizeof(LOGFONTA);
      int n = std::min<int>(size, sizeof(LOGFONTA));
      std::memcpy(out, &std::static_pointer_cast<Font>(o)->lf, n);
      return n;
    }
    case Kind::Pen: {
      if (!out) return sizeof(LOGPEN);
      if (size < int(sizeof(LOGPEN))) return 0;
      auto p = std::static_pointer_cast<Pen>(o);
      LOGPEN lp{UINT(p->style), {p->width, 0}, p->color};
      std::memcpy(out, &lp, sizeof lp);
      return sizeof lp;
    }
    case Kind::Brush: {
      if (!out) return sizeof(LOGBRUSH);
      if (size < int(sizeof(LOGBRUSH))) return 0;
      auto b = std::static_pointer_cast<Brush>(o);
      LOGBRUSH lb{UINT(b->style), b->color, ULONG_PTR(b->hatch)};
      std::memcpy(out, &lb, sizeof lb);
      return sizeof lb;
    }
    case Kind::Palette: {
      if (size < int(sizeof(WORD)) || !out) return sizeof(WORD);
      WORD n = WORD(std::static_pointer_cast<Palette>(o)->entries.size());
      std::memcpy(out, &n, sizeof n);
      return sizeof n;
    }
    default: return 0;
  }
}

// ---- attributes --------------------------------------------------------------

#define DC_OR(h, fail) \
  DC *dc = dcOf(h);    \
  if (!dc) return fail

COLORREF SetTextColor(HDC h, COLORREF c) { DC_OR(h, CLR_INVALID); std::swap(dc->s.textColor, c); return c; }
COLORREF GetTextColor(HDC h) { DC_OR(h, CLR_INVALID); return dc->s.textColor; }
COLORREF SetBkColor(HDC h, COLORREF c) { DC_OR(h, CLR_INVALID); std::swap(dc->s.bkColor, c); return c; }
COLORREF GetBkColor(HDC h) { DC_OR(h, CLR_INVALID); return dc->s.bkColor; }
int SetBkMode(HDC h, int m) {
  DC_OR(h, 0);
  if (m != TRANSPARENT && m != OPAQUE) return 0;
  std::swap(dc->s.bkMode, m);
  return m;
}
int GetBkMode(HDC h) { DC_OR(h, 0); return dc->s.bkMode; }
int SetROP2(HDC h, int r) {
  DC_OR(h, 0);
  if (r < R2_BLACK || r > R2_WHITE) return 0;
  std::swap(dc->s.rop2, r);
  return r;
}
int GetROP2(HDC h) { DC_OR(h, 0); return dc->s.rop2; }
UINT SetTextAlign(HDC h, UINT a) { DC_OR(h, 0xFFFFFFFFu); std::swap(dc->s.textAlign, a); return a; }
UINT GetTextAlign(HDC h) { DC_OR(h, 0xFFFFFFFFu); return dc->s.textAlign; }
int SetPolyFillMode(HDC h, int m) { DC_OR(h, 0); std::swap(dc->s.polyFill, m); return m; }
int SetStretchBltMode(HDC h, int m) { DC_OR(h, 0); std::swap(dc->s.stretchMode, m); return m; }
int SetMapMode(HDC h, int m) { DC_OR(h, 0); return m == MM_TEXT ? MM_TEXT : 0; }
BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  DC_OR(h, FALSE);
  if (old) *old = dc->s.org;
  dc->s.org = {x, y};
  return TRUE;
}
BOOL GetViewportOrgEx(HDC h, LPPOINT org) { DC_OR(h, FALSE); if (org) *org = dc->s.org; return TRUE; }
BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT old) {
  DC_OR(h, FALSE);
  if (old) *old = {-dc->s.org.x, -dc->s.org.y};
  dc->s.org = {-x, -y};
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  DC_OR(h, FALSE);
  if (old) *old = dc->s.org;
  dc->s.org.x += x, dc->s.org.y += y;
  return TRUE;
}
BOOL SetBrushOrgEx(HDC h, int, int, LPPOINT old) { DC_OR(h, FALSE); if (old) *old = {0, 0}; return TRUE; }
COLORREF GetNearestColor(HDC h, COLORREF c) { DC_OR(h, CLR_INVALID); return fromQRgb(dc->devColor(c)); }

// ---- pens and brushes -------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_shared<Pen>();
  p->style = style;
  p->width = std::max(width, 0);
  p->color = color;
  return static_cast<HPEN>(add(p));
}
HPEN CreatePenIndirect(const LOGPEN *lp) {
  return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}
HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<Brush>();
  b->color = color;
  return static_cast<HBRUSH>(add(b));
}
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<Brush>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return static_cast<HBRUSH>(add(b));
}
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto bm = get<Bitmap>(bitmap, Kind::Bitmap);
  if (!bm) return nullptr;
  auto b = std::make_shared<Brush>();
  b->style = BS_PATTERN;
  b->pattern = bm->image.copy();
  return static_cast<HBRUSH>(add(b));
}
HBRUSH CreateBrushIndirect(const LOGBRUSH *lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(stock(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
  }
}

// ---- bitmaps ----------------------------------------------------------------

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  auto bm = std::make_shared<Bitmap>();
  bm->bitsPixel = bitsPerPixel == 1 ? 1 : int(bitsPerPixel);
  bm->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  bm->image.fill(Qt::black);
  if (bits && bitsPerPixel == 1) {
    int stride = ((width + 15) / 16) * 2;
    const BYTE *b = static_cast<const BYTE *>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool on = b[y * stride + x / 8] & (0x80 >> (x % 8));
        bm->image.setPixel(x, y, on ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      }
  } else if (bits && bitsPerPixel == 32) {
    const BYTE *b = static_cast<const BYTE *>(bits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE *p = b + (y * width + x) * 4;
        bm->image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
      }
  }
  return static_cast<HBITMAP>(add(bm));
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  DC *dc = dcOf(h);
  if (!dc || width < 0 || height < 0) return nullptr;
  auto bm = std::make_shared<Bitmap>();
  bm->bitsPixel = dc->bitsPixel();
  bm->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  bm->image.fill(Qt::black);
  return static_cast<HBITMAP>(add(bm));
}

HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER *hdr, DWORD init, const void *bits, const BITMAPINFO *info,
                       UINT usage) {
  DC *dc = dcOf(h);
  if (!dc || !hdr || hdr->biWidth <= 0 || hdr->biHeight == 0) return nullptr;
  int w = hdr->biWidth, hgt = std::abs(hdr->biHeight);
  if (int64_t(w) * hgt > (int64_t(1) << 28)) return nullptr;
  auto bm = std::make_shared<Bitmap>();
  bm->bitsPixel = dc->bitsPixel();
  bm->image = QImage(w, hgt, QImage::Format_RGB32);
  bm->image.fill(Qt::black);
  if (init & CBM_INIT) {
    if (!bits || !info || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER &bi = info->bmiHeader;
    if (bi.biCompression != BI_RGB) return nullptr;
    int bpp = bi.biBitCount;
    if (bpp != 24 && bpp != 32 && bpp != 8 && bpp != 4 && bpp != 1) return nullptr;
    long stride = ((long(w) * bpp + 31) / 32) * 4;
    const BYTE *src = static_cast<const BYTE *>(bits);
    const RGBQUAD *colors = info->bmiColors;
    bool bottomUp = bi.biHeight > 0;
    for (int row = 0; row < hgt; ++row) {
      const BYTE *line = src + stride * row;
      int y = bottomUp ? hgt - 1 - row : row;
      QRgb *out = reinterpret_cast<QRgb *>(bm->image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        QRgb c;
        if (bpp == 24) c = qRgb(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]);
        else if (bpp == 32) c = qRgb(line[x * 4 + 2], line[x * 4 + 1], line[x * 4]);
        else {
          int idx = bpp == 8 ? line[x] : bpp == 4 ? (line[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF
                                                  : (line[x / 8] >> (7 - x % 8)) & 1;
          const RGBQUAD &q = colors[idx];
          c = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        out[x] = dc->mapPixel(c);
      }
    }
  }
  return static_cast<HBITMAP>(add(bm));
}

int GetDIBits(HDC h, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto bm = get<Bitmap>(bitmap, Kind::Bitmap);
  if (!dcOf(h) || !bm || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER &bi = info->bmiHeader;
  int w = bm->image.width(), hgt = bm->image.height();
  if (!bits) {
    bi.biWidth = w;
    bi.biHeight = hgt;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biCompression = BI_RGB;
    bi.biSizeImage = DWORD(((w * 3 + 3) & ~3) * hgt);
    return hgt;
  }
  if (bi.biBitCount != 24 && bi.biBitCount != 32) return 0;
  int bpp = bi.biBitCount;
  long stride = ((long(w) * bpp + 31) / 32) * 4;
  BYTE *out = static_cast<BYTE *>(bits);
  UINT done = 0;
  for (UINT row = start; row < start + lines && int(row) < hgt; ++row, ++done) {
    int y = bi.biHeight > 0 ? hgt - 1 - int(row) : int(row);
    const QRgb *in = reinterpret_cast<const QRgb *>(bm->image.constScanLine(y));
    BYTE *line = out + stride * (row - start);
    for (int x = 0; x < w; ++x) {
      BYTE *p = line + x * (bpp / 8);
      p[0] = BYTE(qBlue(in[x])), p[1] = BYTE(qGreen(in[x])), p[2] = BYTE(qRed(in[x]));
      if (bpp == 32) p[3] = 0;
    }
  }
  return int(done);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  auto bm = get<Bitmap>(bitmap, Kind::Bitmap);
  if (!bm || !size) return FALSE;
  size->cx = size->cy = 0;
  return TRUE;
}

// ---- block transfers ------------------------------------------------------------

namespace {
bool usesSource(DWORD rop) {
  DWORD code = (rop >> 16) & 0xFF;
  return ((code >> 2) & 0x33) != (code & 0x33);
}
bool usesPattern(DWORD rop) {
  DWORD code = (rop >> 16) & 0xFF;
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}

BOOL blit(DC *dst, int x, int y, int cx, int cy, DC *src, int x1, int y1, int cx1, int cy1, DWORD rop) {
  QImage *dimg = dst ? dst->image() : nullptr;
  if (!dimg) return FALSE;
  bool needSrc = usesSource(rop);
  QImage sourceCopy;
  bool srcMono = false;
  QRgb srcBk = 0;
  if (needSrc) {
    QImage *simg = src ? src->image() : nullptr;
    if (!simg) return FALSE;
    int sx = x1 + src->s.org.x, sy = y1 + src->s.org.y;
    QImage part(std::abs(cx1), std::abs(cy1), QImage::Format_RGB32);
    part.fill(Qt::black);
    const int sw = simg->width(), sh = simg->height(), pw = part.width(), ph = part.height();
    for (int j = 0; j < ph; ++j) {
      int yy = sy + (cy1 < 0 ? -j - 1 : j);
      if (yy < 0 || yy >= sh) continue;
      const QRgb *in = reinterpret_cast<const QRgb *>(simg->constScanLine(yy));
      QRgb *out = reinterpret_cast<QRgb *>(part.scanLine(j));
      for (int i = 0; i < pw; ++i) {
        int xx = sx + (cx1 < 0 ? -i - 1 : i);
        if (xx >= 0 && xx < sw) out[i] = in[xx];
      }
    }
    if (part.width() != std::abs(cx) || part.height() != std::abs(cy)) {
      if (cx == 0 || cy == 0) return TRUE;
      // Nearest-neighbour stretch.
      QImage scaled(std::abs(cx), std::abs(cy), QImage::Format_RGB32);
      for (int j = 0; j < scaled.height(); ++j) {
        const QRgb *in = reinterpret_cast<const QRgb *>(part.constScanLine(int(int64_t(j) * part.height() / scaled.height())));
        QRgb *out = reinterpret_cast<QRgb *>(scaled.scanLine(j));
        for (int i = 0; i < scaled.width(); ++i) out[i] = in[int64_t(i) * part.width() / scaled.width()];
      }
      part = scaled;
    }
    if (cx < 0) part = part.mirrored(true, false);
    if (cy < 0) part = part.mirrored(false, true);
    sourceCopy = part;
    srcMono = src->monoTarget();
    srcBk = src->devColor(src->s.bkColor) & 0xFFFFFF;
  }
  if (cx < 0) x += cx, cx = -cx;
  if (cy < 0) y += cy, cy = -cy;
  int dx = x + dst->s.org.x, dy = y + dst->s.org.y;
  DWORD pat = 0;
  if (usesPattern(rop)) {
    auto &b = *dst->s.brush;
    pat = b.style == BS_NULL ? 0 : (dst->devColor(b.color) & 0xFFFFFF);
  }
  bool dstMono = dst->monoTarget();
  QRgb textC = dst->devColor(dst->s.textColor) & 0xFFFFFF, bkC = dst->devColor(dst->s.bkColor) & 0xFFFFFF;
  DWORD code = (rop >> 16) & 0xFF;
  QRegion clip = dst->effectiveClip() & QRegion(dx, dy, cx, cy);
  // The common operations go without the general ternary evaluation.
  auto run = [&](auto op) {
    for (const QRect &r : clip) {
      for (int yy = r.top(); yy <= r.bottom(); ++yy) {
        QRgb *d = reinterpret_cast<QRgb *>(dimg->scanLine(yy));
        const QRgb *s = needSrc ? reinterpret_cast<const QRgb *>(sourceCopy.constScanLine(yy - dy)) : nullptr;
        for (int xx = r.left(); xx <= r.right(); ++xx) {
          DWORD sv = 0;
          if (s) {
            sv = s[xx - dx] & 0xFFFFFF;
            if (srcMono && !dstMono) sv = sv ? bkC : textC;  // white -> background, black -> text
            else if (!srcMono && dstMono) sv = sv == srcBk ? 0xFFFFFF : 0;
          }
          DWORD v = op(pat, sv, d[xx] & 0xFFFFFF) & 0xFFFFFF;
          if (dstMono) v = qGray(QRgb(v)) >= 128 ? 0xFFFFFF : 0;
          d[xx] = 0xFF000000u | v;
        }
      }
    }
  };
  switch (code) {
    case 0xCC: run([](DWORD, DWORD s, DWORD) { return s; }); break;
    case 0x88: run([](DWORD, DWORD s, DWORD d) { return s & d; }); break;
    case 0xEE: run([](DWORD, DWORD s, DWORD d) { return s | d; }); break;
    case 0x66: run([](DWORD, DWORD s, DWORD d) { return s ^ d; }); break;
    case 0x33: run([](DWORD, DWORD s, DWORD) { return ~s; }); break;
    case 0xBB: run([](DWORD, DWORD s, DWORD d) { return ~s | d; }); break;
    case 0xF0: run([](DWORD p, DWORD, DWORD) { return p; }); break;
    default: run([code](DWORD p, DWORD s, DWORD d) { return ropResult(code, p, s, d); }); break;
  }
  if (!dst->memory && dst->wnd) windowDrawn(dst->wnd);
  return TRUE;
}
}  // namespace

BOOL BitBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, DWORD rop) {
  return blit(dcOf(hdst), x, y, cx, cy, dcOf(hsrc), x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int x1, int y1, int cx1, int cy1, DWORD rop) {
  return blit(dcOf(hdst), x, y, cx, cy, dcOf(hsrc), x1, y1, cx1, cy1, rop);
}

BOOL PatBlt(HDC h, int x, int y, int cx, int cy, DWORD rop) {
  if (usesSource(rop)) return FALSE;
  return blit(dcOf(h), x, y, cx, cy, nullptr, 0, 0, cx, cy, rop);
}

COLORREF GetPixel(HDC h, int x, int y) {
  DC *dc = dcOf(h);
  QImage *img = dc ? dc->image() : nullptr;
  if (!img) return CLR_INVALID;
  QPoint p(x + dc->s.org.x, y + dc->s.org.y);
  if (!img->rect().contains(p)) return CLR_INVALID;
  if ((dc->paintClip && !dc->paint.contains(p)) || (dc->s.hasClip && !dc->s.clip.contains(p))) return CLR_INVALID;
  return fromQRgb(img->pixel(p));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DC *dc = dcOf(h);
  QImage *img = dc ? dc->image() : nullptr;
  if (!img) return CLR_INVALID;
  QPoint p(x + dc->s.org.x, y + dc->s.org.y);
  if (!dc->effectiveClip().contains(p)) return CLR_INVALID;
  QRgb c = dc->devColor(color);
  img->setPixel(p, c);
  if (!dc->memory && dc->wnd) windowDrawn(dc->wnd);
  return fromQRgb(c);
}

// ---- shapes -------------------------------------------------------------------

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  DC_OR(h, FALSE);
  if (old) *old = dc->s.pos;
  dc->s.pos = {x, y};
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DC_OR(h, FALSE);
  if (!dc->image() && !dc->print) return FALSE;
  Pen &pn = *dc->s.pen;
  int style = pn.style & PS_STYLE_MASK;
  if (style != PS_NULL) {
    if (pn.width <= 1 && !dc->print) {
      plainLine(dc, dc->s.pos.x, dc->s.pos.y, x, y);
      if (!dc->memory && dc->wnd) windowDrawn(dc->wnd);
    } else {
      Paint pt(dc);
      pt.p.setPen(pt.pen());
      pt.p.drawLine(dc->s.pos.x, dc->s.pos.y, x, y);
    }
  }
  dc->s.pos = {x, y};
  return TRUE;
}

BOOL Polyline(HDC h, const POINT *pts, int n) {
  DC_OR(h, FALSE);
  if (!pts || n < 2) return FALSE;
  POINT saved = dc->s.pos;
  MoveToEx(h, pts[0].x, pts[0].y, nullptr);
  for (int i = 1; i < n; ++i) LineTo(h, pts[i].x, pts[i].y);
  dc->s.pos = saved;
  return TRUE;
}

namespace {
// Outline inside [l, r) x [t, b) with the pen, interior with the brush.
BOOL shape(HDC h, int l, int t, int r, int b, int kind, int rw = 0, int rh = 0) {
  DC_OR(h, FALSE);
  Paint pt(dc);
  if (!pt.ok()) return FALSE;
  QRect box = rectOf(l, t, r, b);
  QPen pen = pt.pen();
  int pw = dc->s.pen->width;
  QRect rr;
  if (pen.style() == Qt::NoPen) {
    rr = QRect(box.left(), box.top(), box.width() - 1, box.height() - 1);  // one smaller without a pen
    pt.p.setPen(Qt::NoPen);
    pt.p.setBrush(pt.brush());
    QRect fill(rr.left(), rr.top(), rr.width(), rr.height());
    if (kind == 0) pt.p.fillRect(fill, pt.brush());
    else if (kind == 1) pt.p.drawEllipse(fill);
    else pt.p.drawRoundedRect(fill, rw / 2.0, rh / 2.0);
    return TRUE;
  }
  if (pw <= 1) rr = QRect(box.left(), box.top(), box.width() - 1, box.height() - 1);
  else rr = box.adjusted(pw / 2, pw / 2, -(pw + 1) / 2, -(pw + 1) / 2);
  pt.p.setPen(pen);
  pt.p.setBrush(pt.brush());
  if (kind == 0) pt.p.drawRect(rr);
  else if (kind == 1) pt.p.drawEllipse(rr);
  else pt.p.drawRoundedRect(rr, rw / 2.0, rh / 2.0);
  return TRUE;
}
}  // namespace

BOOL Rectangle(HDC h, int l, int t, int r, int b) { return shape(h, l, t, r, b, 0); }
BOOL Ellipse(HDC h, int l, int t, int r, int b) { return shape(h, l, t, r, b, 1); }
BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int hh) { return shape(h, l, t, r, b, 2, w, hh); }

BOOL Polygon(HDC h, const POINT *pts, int n) {
  DC_OR(h, FALSE);
  if (!pts || n < 2) return FALSE;
  Paint pt(dc);
  if (!pt.ok()) return FALSE;
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  pt.p.setPen(pt.pen());
  pt.p.setBrush(pt.brush());
  pt.p.drawPolygon(poly, dc->s.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return TRUE;
}

namespace {
double angleOf(const QRectF &box, int x, int y) {
  QPointF c = box.center();
  return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
}
BOOL arcish(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind) {
  DC_OR(h, FALSE);
  Paint pt(dc);
  if (!pt.ok()) return FALSE;
  QRectF box(rectOf(l, t, r, b).adjusted(0, 0, -1, -1));
  double a1 = angleOf(box, x1, y1), a2 = angleOf(box, x2, y2);
  double span = a2 - a1;
  if (span <= 0) span += 360;
  pt.p.setPen(pt.pen());
  if (kind == 1) {
    pt.p.setBrush(pt.brush());
    pt.p.drawPie(box, int(a1 * 16), int(span * 16));
  } else if (kind == 2) {
    pt.p.setBrush(pt.brush());
    pt.p.drawChord(box, int(a1 * 16), int(span * 16));
  } else {
    pt.p.drawArc(box, int(a1 * 16), int(span * 16));
  }
  return TRUE;
}
}  // namespace

BOOL Pie(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return arcish(h, l, t, r, b, x1, y1, x2, y2, 1); }
BOOL Arc(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return arcish(h, l, t, r, b, x1, y1, x2, y2, 0); }
BOOL Chord(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return arcish(h, l, t, r, b, x1, y1, x2, y2, 2); }

int FillRect(HDC h, const RECT *rc, HBRUSH brush) {
  DC_OR(h, 0);
  if (!rc) return 0;
  QRect r = rectOf(rc->left, rc->top, rc->right, rc->bottom).translated(dc->s.org.x, dc->s.org.y);
  fillRegion(dc, QRegion(r), brush);
  return 1;
}

int FrameRect(HDC h, const RECT *rc, HBRUSH brush) {
  DC_OR(h, 0);
  if (!rc) return 0;
  QRect r = rectOf(rc->left, rc->top, rc->right, rc->bottom).translated(dc->s.org.x, dc->s.org.y);
  if (r.isEmpty()) return 1;
  QRegion frame = QRegion(r) - QRegion(r.adjusted(1, 1, -1, -1));
  fillRegion(dc, frame, brush);
  return 1;
}

BOOL InvertRect(HDC h, const RECT *rc) {
  if (!rc) return FALSE;
  return PatBlt(h, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC h, const RECT *rc) {
  DC_OR(h, FALSE);
  QImage *img = dc->image();
  if (!rc || !img) return FALSE;
  QRect r = rectOf(rc->left, rc->top, rc->right, rc->bottom).translated(dc->s.org.x, dc->s.org.y);
  if (r.isEmpty()) return TRUE;
  QRegion clip = dc->effectiveClip();
  auto inv = [&](int x, int y) {
    if (clip.contains(QPoint(x, y))) img->setPixel(x, y, 0xFF000000u | (~img->pixel(x, y) & 0xFFFFFF));
  };
  // Dotted: every other pixel, inverted, so a second call removes it.
  for (int x = r.left(); x <= r.right(); x += 2) inv(x, r.top());
  for (int x = r.left() + ((r.height() - 1) & 1); x <= r.right(); x += 2)
    if (r.height() > 1) inv(x, r.bottom());
  for (int y = r.top() + 2; y < r.bottom(); y += 2) inv(r.left(), y);
  for (int y = r.top() + 2 - ((r.width() - 1) & 1); y < r.bottom(); y += 2)
    if (r.width() > 1 && y > r.top()) inv(r.right(), y);
  if (!dc->memory && dc->wnd) windowDrawn(dc->wnd);
  return TRUE;
}

// ---- regions ----------------------------------------------------------------------

namespace {
HRGN newRegion(const QRegion &r) {
  auto o = std::make_shared<Region>();
  o->rgn = r;
  return static_cast<HRGN>(add(o));
}
int complexity(const QRegion &r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return newRegion(QRegion(rectOf(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT *rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr; }
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  QRect box = rectOf(l, t, r, b);
  return newRegion(box.isEmpty() ? QRegion() : QRegion(box, QRegion::Ellipse));
}
HRGN CreateEllipticRgnIndirect(const RECT *rc) { return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr; }
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  QRect box = rectOf(l, t, r, b);
  QPainterPath path;
  path.addRoundedRect(box, w / 2.0, h / 2.0);
  return newRegion(QRegion(path.toFillPolygon().toPolygon()) & QRegion(box));
}
HRGN CreatePolygonRgn(const POINT *pts, int n, int mode) {
  if (!pts || n < 3) return nullptr;
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return newRegion(QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  QRegion *d = regionOf(dst), *ra = regionOf(a), *rb = regionOf(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  QRegion r;
  switch (mode) {
    case RGN_AND: r = *ra & *rb; break;
    case RGN_OR: r = *ra | *rb; break;
    case RGN_XOR: r = *ra ^ *rb; break;
    case RGN_DIFF: r = *ra - *rb; break;
    case RGN_COPY: r = *ra; break;
    default: return ERROR;
  }
  *d = r;
  return complexity(r);
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  QRegion *d = regionOf(h);
  if (!d) return FALSE;
  *d = QRegion(rectOf(l, t, r, b));
  return TRUE;
}
BOOL PtInRegion(HRGN h, int x, int y) {
  QRegion *d = regionOf(h);
  return d && d->contains(QPoint(x, y));
}
BOOL RectInRegion(HRGN h, const RECT *rc) {
  QRegion *d = regionOf(h);
  return d && rc && d->intersects(rectOf(rc->left, rc->top, rc->right, rc->bottom));
}
BOOL EqualRgn(HRGN a, HRGN b) {
  QRegion *ra = regionOf(a), *rb = regionOf(b);
  return ra && rb && *ra == *rb;
}
int GetRgnBox(HRGN h, LPRECT rc) {
  QRegion *d = regionOf(h);
  if (!d || !rc) return ERROR;
  QRect b = d->boundingRect();
  if (d->isEmpty()) *rc = {0, 0, 0, 0};
  else *rc = {b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return complexity(*d);
}
int OffsetRgn(HRGN h, int x, int y) {
  QRegion *d = regionOf(h);
  if (!d) return ERROR;
  d->translate(x, y);
  return complexity(*d);
}
BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) {
  DC_OR(h, FALSE);
  QRegion *r = regionOf(rgn);
  if (!r) return FALSE;
  fillRegion(dc, r->translated(dc->s.org.x, dc->s.org.y), brush);
  return TRUE;
}
BOOL FrameRgn(HDC h, HRGN rgn, HBRUSH brush, int w, int hh) {
  DC_OR(h, FALSE);
  QRegion *r = regionOf(rgn);
  if (!r) return FALSE;
  QRegion inner = *r & r->translated(w, 0) & r->translated(-w, 0) & r->translated(0, hh) & r->translated(0, -hh);
  fillRegion(dc, (*r - inner).translated(dc->s.org.x, dc->s.org.y), brush);
  return TRUE;
}
BOOL InvertRgn(HDC h, HRGN rgn) {
  DC_OR(h, FALSE);
  QRegion *r = regionOf(rgn);
  if (!r) return FALSE;
  for (const QRect &q : *r) PatBlt(h, q.x(), q.y(), q.width(), q.height(), DSTINVERT);
  return TRUE;
}
int SelectClipRgn(HDC h, HRGN rgn) {
  DC_OR(h, ERROR);
  if (!rgn) {
    dc->s.hasClip = false;
    dc->s.clip = QRegion();
    return SIMPLEREGION;
  }
  QRegion *r = regionOf(rgn);
  if (!r) return ERROR;
  dc->s.hasClip = true;
  dc->s.clip = r->translated(dc->s.org.x, dc->s.org.y);
  return complexity(dc->s.clip);
}
int GetClipBox(HDC h, LPRECT rc) {
  DC_OR(h, ERROR);
  if (!rc) return ERROR;
  QRegion c = dc->effectiveClip();
  QRect b = c.boundingRect().translated(-dc->s.org.x, -dc->s.org.y);
  if (c.isEmpty()) *rc = {0, 0, 0, 0};
  else *rc = {b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return complexity(c);
}
int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  DC_OR(h, ERROR);
  QRegion add(rectOf(l, t, r, b).translated(dc->s.org.x, dc->s.org.y));
  dc->s.clip = dc->s.hasClip ? (dc->s.clip & add) : add;
  dc->s.hasClip = true;
  return complexity(dc->s.clip);
}
int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  DC_OR(h, ERROR);
  QImage *img = dc->image();
  QRegion base = dc->s.hasClip ? dc->s.clip : QRegion(0, 0, img ? img->width() : 0, img ? img->height() : 0);
  dc->s.clip = base - QRegion(rectOf(l, t, r, b).translated(dc->s.org.x, dc->s.org.y));
  dc->s.hasClip = true;
  return complexity(dc->s.clip);
}

// ---- palettes ------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE *lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
  auto p = std::make_shared<Palette>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(add(p));
}

HPALETTE SelectPalette(HDC h, HPALETTE pal, BOOL background) {
  DC_OR(h, nullptr);
  auto p = get<Palette>(pal, Kind::Palette);
  if (!p) return nullptr;
  HPALETTE old = static_cast<HPALETTE>(dc->s.hPalette);
  dc->s.hPalette = pal;
  dc->s.palette = p;
  dc->s.paletteBackground = background != FALSE;
  return old;
}

UINT RealizePalette(HDC h) {
  DC *dc = dcOf(h);
  if (!dc) return GDI_ERROR;
  if (dc->depth != 8 || !dc->s.palette || dc->s.palette->stock) return 0;
  Palette &pal = *dc->s.palette;
  UINT changed = 0;
  {
    std::lock_guard<std::mutex> lock(displayMutex());
    SystemPalette &sp = systemPalette();
    bool fg = !dc->s.paletteBackground;
    if (fg && sp.foreground != &pal) {
      // The foreground palette takes every free slot back from the others.
      for (int s = 10; s < 246; ++s)
        if (sp.owner[s] && sp.owner[s] != &pal) sp.owner[s] = nullptr;
      sp.foreground = &pal;
      ++sp.generation;
    }
    std::vector<int> slots(pal.entries.size(), -1);
    for (size_t i = 0; i < pal.entries.size(); ++i) {
      const PALETTEENTRY &e = pal.entries[i];
      COLORREF want = RGB(e.peRed, e.peGreen, e.peBlue);
      int found = -1;
      if (!(e.peFlags & PC_NOCOLLAPSE))
        for (int s = 0; s < 256 && found < 0; ++s) {
          bool usable = s < 10 || s >= 246 || sp.owner[s];  // any colour the display holds
          if (usable && sp.color[s] == want) found = s;
        }
      if (found < 0)
        for (int s = 10; s < 246 && found < 0; ++s)
          if (!sp.owner[s]) {
            sp.owner[s] = &pal;
            sp.color[s] = want;
            found = s;
            ++changed;
          }
      if (found < 0) {  // no free slot: the nearest colour held
        int bestD = INT32_MAX;
        for (int s = 0; s < 256; ++s) {
          if (!(s < 10 || s >= 246 || sp.owner[s])) continue;
          int d = dist(sp.color[s], toQRgb(want));
          if (d < bestD) bestD = d, found = s;
        }
      }
      slots[i] = found;
    }
    if (changed) ++sp.generation;
    pal.slots = std::move(slots);
    pal.generation = sp.generation;
    // Palettes realised earlier keep their slots when nothing moved.
  }
  if (changed && !dc->s.paletteBackground) paletteChanged(dc->wnd);
  return changed;
}

UINT GetPaletteEntries(HPALETTE h, UINT start, UINT count, LPPALETTEENTRY out) {
  auto p = get<Palette>(h, Kind::Palette);
  if (!p) return 0;
  if (!out) return UINT(p->entries.size());
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n) out[n] = p->entries[i];
  return n;
}

UINT SetPaletteEntries(HPALETTE h, UINT start, UINT count, const PALETTEENTRY *in) {
  auto p = get<Palette>(h, Kind::Palette);
  if (!p || !in || p->stock) return 0;
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; ++i, ++n) p->entries[i] = in[n];
  p->generation = 0;
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF c) {
  auto p = get<Palette>(h, Kind::Palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  return UINT(nearestEntry(*p, toQRgb(c & 0xFFFFFF)));
}

UINT GetSystemPaletteEntries(HDC h, UINT start, UINT count, LPPALETTEENTRY out) {
  DC_OR(h, 0);
  if (dc->depth != 8) return 0;
  if (!out) return 256;
  std::lock_guard<std::mutex> lock(displayMutex());
  SystemPalette &sp = systemPalette();
  UINT n = 0;
  for (UINT i = start; i < 256 && n < count; ++i, ++n)
    out[n] = {GetRValue(sp.color[i]), GetGValue(sp.color[i]), GetBValue(sp.color[i]), 0};
  return n;
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  auto o = find(obj);
  if (!o) return FALSE;
  if (o->kind == Kind::Palette) std::static_pointer_cast<Palette>(o)->generation = 0;
  return TRUE;
}

BOOL GdiFlush(void) { return TRUE; }

}  // extern "C"
