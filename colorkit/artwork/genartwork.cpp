// Draws the artwork the window libraries load by name (24-bit BMP files,
// masks black exactly where the picture is, the hand cursor) into a folder,
// and writes the palette files "kpal24.dat" (every bitmap but the splash)
// and "splash.dat" (the splash) from their colours.
//
//   genartwork <output folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bitmap24file.h"
#include "colorfreq.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

using Painter = std::function<Rgb(int x, int y)>;

void put16(std::vector<uint8_t> &v, size_t at, uint32_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void put32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

// A bottom-up 24-bit BMP; paint(x, y) with y = 0 the top row.
bool writeBmp(const std::string &path, int width, int height, const Painter &paint) {
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> v(54 + stride * size_t(height), 0);
  v[0] = 'B';
  v[1] = 'M';
  put32(v, 2, uint32_t(v.size()));
  put32(v, 10, 54);
  put32(v, 14, 40);
  put32(v, 18, uint32_t(width));
  put32(v, 22, uint32_t(height));
  put16(v, 26, 1);
  put16(v, 28, 24);
  put32(v, 34, uint32_t(stride * size_t(height)));
  put32(v, 38, 2835);
  put32(v, 42, 2835);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgb c = paint(x, y);
      uint8_t *p = &v[54 + size_t(height - 1 - y) * stride + 3 * size_t(x)];
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
    }
  return writeFile(path, v);
}

////////////////////////////////////////////////////////////////////////////
// A PNG with alpha (the cursor), deflate in stored blocks.

uint32_t crc32(const uint8_t *p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  uint32_t n = uint32_t(data.size());
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(n >> (8 * i)));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t c = crc32(out.data() + start, out.size() - start);
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(c >> (8 * i)));
}

bool writePngRgba(const std::string &path, int width, int height,
                  const std::function<uint32_t(int, int)> &rgba) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      uint32_t c = rgba(x, y);
      raw.push_back(uint8_t(c >> 24)), raw.push_back(uint8_t(c >> 16)), raw.push_back(uint8_t(c >> 8));
      raw.push_back(uint8_t(c));
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  uint32_t adler = b << 16 | a;
  for (int i = 3; i >= 0; --i) z.push_back(uint8_t(adler >> (8 * i)));
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr(13, 0);
  for (int i = 0; i < 4; ++i) ihdr[3 - i] = uint8_t(uint32_t(width) >> (8 * i)), ihdr[7 - i] = uint8_t(uint32_t(height) >> (8 * i));
  ihdr[8] = 8, ihdr[9] = 6;  // 8 bits, RGBA
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return writeFile(path, png);
}

////////////////////////////////////////////////////////////////////////////
// Shapes

// Inside the disc of diameter d drawn in a d x d square.
bool inDisc(int x, int y, int d) {
  double r = d / 2.0, dx = x + 0.5 - r, dy = y + 0.5 - r;
  return dx * dx + dy * dy <= r * r;
}

Rgb mix(Rgb a, Rgb b, int step, int steps) {
  auto ch = [&](int p, int q) { return uint8_t(p + (q - p) * step / steps); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// Outside a button's disc: a colour the mask must hide.
const Rgb kOutside = {255, 0, 255};

// A round button state: a shaded disc with a lighter upper half.
Painter buttonState(int d, Rgb face, Rgb light, bool ring) {
  return [=](int x, int y) -> Rgb {
    if (!inDisc(x, y, d)) return kOutside;
    if (ring && !inDisc(x - 3, y - 3, d - 6)) return {255, 204, 0};
    if (!inDisc(x - 1, y - 1, d - 2)) return {32, 32, 64};
    int band = y * 4 / d;  // four shading bands, light at the top
    return mix(light, face, band, 3);
  };
}

bool writeMask(const std::string &dir, const char *name, int d) {
  return writeBmp(dir + "/" + name, d, d, [d](int x, int y) -> Rgb {
    return inDisc(x, y, d) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  });
}

// Inside a capsule (a bar with round ends) filling a w x h box.
bool inCapsule(int x, int y, int w, int h) {
  double r = h / 2.0, cx = std::clamp(x + 0.5, r, w - r), dx = x + 0.5 - cx, dy = y + 0.5 - r;
  return dx * dx + dy * dy <= r * r;
}

// A capsule button state, shaded like the round ones.
Painter capsuleState(int w, int h, Rgb face, Rgb light, bool ring) {
  return [=](int x, int y) -> Rgb {
    if (!inCapsule(x, y, w, h)) return kOutside;
    if (ring && !inCapsule(x - 2, y - 2, w - 4, h - 4)) return {255, 204, 0};
    if (!inCapsule(x - 1, y - 1, w - 2, h - 2)) return {32, 32, 64};
    return mix(light, face, y * 4 / h, 3);
  };
}

bool writeCapsuleMask(const std::string &dir, const char *name, int w, int h) {
  return writeBmp(dir + "/" + name, w, h, [w, h](int x, int y) -> Rgb {
    return inCapsule(x, y, w, h) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  });
}

// A dialog-bar background: horizontal bands and a thin rule.
Painter barBackground(int height, bool ruleAtTop) {
  const Rgb top = {183, 187, 209}, bottom = {147, 151, 182};
  return [=](int x, int y) -> Rgb {
    if ((ruleAtTop && y == 0) || (!ruleAtTop && y == height - 1)) return {48, 44, 90};
    int band = y * 8 / height;
    Rgb c = mix(top, bottom, band, 7);
    if ((x / 64) % 2 && band % 2) c = mix(c, {220, 222, 236}, 1, 4);
    return c;
  };
}

Painter splash(int w, int h) {
  const Rgb deep = {16, 24, 72}, sky = {96, 128, 208};
  return [=](int x, int y) -> Rgb {
    if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return {220, 222, 236};
    int cx = w / 2, cy = h / 2;
    int dx = x - cx, dy = y - cy;
    double r = std::sqrt(double(dx * dx + dy * dy));
    if (r < 60) return mix({255, 230, 121}, {255, 109, 65}, int(r) / 10, 6);  // a sun
    if (y > h - 40 && (x / 16 + y / 8) % 3 == 0) return {48, 44, 90};         // a band of marks
    return mix(deep, sky, y * 12 / h, 12);
  };
}

// The hand pointer (alpha 0 outside the hand), its finger tip at (7, 1).
uint32_t hand(int x, int y) {
  auto finger = [](int x, int y) { return x >= 5 && x <= 9 && y >= 1 && y <= 14; };
  auto palm = [](int x, int y) { return x >= 5 && x <= 20 && y >= 12 && y <= 26; };
  auto knuckles = [](int x, int y) { return x >= 10 && x <= 20 && y >= 9 && y <= 12; };
  auto in = [&](int x, int y) { return finger(x, y) || palm(x, y) || knuckles(x, y); };
  if (!in(x, y)) {
    bool edge = in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1);
    return edge ? 0x000000FFu : 0;
  }
  return 0xFFFFFFFFu;
}

// The two halves of the toggle switch, 16 x 16 each: the left one rounded on
// its left, the right one its mirror, meeting flat in the middle.
const int kToggleSide = 16;
bool inToggleLeft(int x, int y) {
  if (x < 1 || x > 15 || y < 1 || y > 14) return false;
  if (x == 1 && (y <= 2 || y >= 13)) return false;
  if (x == 2 && (y == 1 || y == 14)) return false;
  return true;
}
bool inToggleRight(int x, int y) { return inToggleLeft(kToggleSide - 1 - x, y); }

// 5 x 7 glyphs of the toggle images.
const char *const kGlyphSigma[7] = {"#####", "#....", ".#...", "..#..", ".#...", "#....", "#####"};
const char *const kGlyphDelta[7] = {"..#..", "..#..", ".#.#.", ".#.#.", "#...#", "#...#", "#####"};
const char *const kGlyphA[7] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
const char *const kGlyphM[7] = {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"};

// One toggle button image: the outline dark, the face, the glyph centred;
// outside the button a colour the mask must hide.
Painter toggleButton(bool left, Rgb face, Rgb ink, const char *const glyph[7]) {
  return [=](int x, int y) -> Rgb {
    auto in = [left](int px, int py) { return left ? inToggleLeft(px, py) : inToggleRight(px, py); };
    if (!in(x, y)) return kOutside;
    if (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1)) return {32, 32, 64};
    int gx = x - (left ? 6 : 5), gy = y - 4;
    if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && glyph[gy][gx] == '#') return ink;
    return face;
  };
}

bool writeToggleMask(const std::string &dir, const char *name, bool left) {
  return writeBmp(dir + "/" + name, kToggleSide, kToggleSide, [left](int x, int y) -> Rgb {
    return (left ? inToggleLeft(x, y) : inToggleRight(x, y)) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  });
}

bool writeToggleSet(const std::string &dir, const char *stem, bool left, Rgb up, Rgb down,
                    const char *const glyph[7]) {
  std::string base = dir + "/" + stem;
  return writeBmp(base + "u.bmp", kToggleSide, kToggleSide, toggleButton(left, up, {16, 16, 32}, glyph)) &&
         writeBmp(base + "d.bmp", kToggleSide, kToggleSide, toggleButton(left, down, {255, 255, 255}, glyph));
}

// Replay bar buttons: a shape (a disc), its mask and
// the four states, each with an optional 5 x 7 glyph drawn at a scale.
using Shape = std::function<bool(int x, int y)>;
const char *const kGlyphGo[7] = {"#....", "##...", "###..", "####.", "###..", "##...", "#...."};
const char *const kGlyphRewind[7] = {"#...#", "#..##", "#.###", "#####", "#.###", "#..##", "#...#"};
const char *const kGlyphStep[7] = {"#...#", "##..#", "###.#", "#####", "###.#", "##..#", "#...#"};
const char *const kGlyphPause[7] = {"##.##", "##.##", "##.##", "##.##", "##.##", "##.##", "##.##"};
const char *const kGlyphReturn[7] = {"..#..", ".##..", "#####", ".##.#", "..#.#", "....#", "####."};
const char *const kGlyphTop[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
const char *const kGlyphList[7] = {"#####", ".....", "#####", ".....", "#####", ".....", "#####"};
const char *const kGlyphLock[7] = {".###.", "#...#", "#...#", "#####", "##.##", "##.##", "#####"};
const char *const kGlyphPc[7] = {"#####", "#...#", "#...#", "#####", "..#..", ".###.", "....."};

// Prefixes of the console's round buttons; the leading number is the diameter.
const char *const kConsoleButtonSets[] = {
    "36lb_br", "36lb_bk", "36lb_fo", "36lb_hi", "24sl",   "24sac",   "24sh",    "24al",    "24ars",
    "24ats",   "32sd",    "32rep",   "32sw",    "32sa",   "24osl",   "24orl",   "24odio",  "24odl",
    "24pc_p",  "24pc_v",  "32pc_re", "32pc_ff", "32pc_db", "32pc_c", "24pc_pr", "24pc_m", "24pc_s"};

Painter shapedState(const Shape &in, int w, int h, Rgb face, Rgb light, bool ring, const char *const *glyph,
                    int scale, Rgb ink) {
  return [=](int x, int y) -> Rgb {
    if (!in(x, y)) return kOutside;
    if (ring && !(in(x - 3, y) && in(x + 3, y) && in(x, y - 3) && in(x, y + 3))) return {255, 204, 0};
    if (!(in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1))) return {32, 32, 64};
    if (glyph) {
      int gx = (x - (w - 5 * scale) / 2), gy = (y - (h - 7 * scale) / 2);
      if (gx >= 0 && gy >= 0 && gx < 5 * scale && gy < 7 * scale && glyph[gy / scale][gx / scale] == '#') return ink;
    }
    return mix(light, face, y * 4 / h, 3);
  };
}

bool writeShapedSet(const std::string &dir, const std::string &stem, const Shape &in, int w, int h,
                    const char *const *glyph, int scale, const char *u, const char *d, const char *f, const char *x) {
  const Rgb ink = {255, 255, 255};
  bool ok = writeBmp(dir + "/" + stem + u, w, h, shapedState(in, w, h, {40, 72, 160}, {112, 144, 224}, false, glyph, scale, ink));
  ok &= writeBmp(dir + "/" + stem + d, w, h, shapedState(in, w, h, {16, 32, 96}, {40, 72, 160}, false, glyph, scale, ink));
  if (f) ok &= writeBmp(dir + "/" + stem + f, w, h, shapedState(in, w, h, {40, 72, 160}, {112, 144, 224}, true, glyph, scale, ink));
  ok &= writeBmp(dir + "/" + stem + x, w, h,
                 shapedState(in, w, h, {128, 128, 136}, {176, 176, 184}, false, glyph, scale, {96, 96, 104}));
  return ok;
}

bool writeShapeMask(const std::string &dir, const char *name, const Shape &in, int w, int h) {
  return writeBmp(dir + "/" + name, w, h, [in](int x, int y) { return in(x, y) ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
}

bool countInto(CColorFrequencies &table, const std::string &dir, const char *name) {
  CBitmap24File bmp;
  if (!bmp.Load((dir + "/" + name).c_str())) return false;
  table.CountBitmap(name, bmp);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: genartwork <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;

  // The eyeball gauge's ellipse background, stretched over the whole control.
  ok &= writeBmp(dir + "/eb_bkg.bmp", 32, 16, [](int, int) -> Rgb { return {200, 232, 208}; });
  // The ramp's texture and its mask: black where the texture shows (every other column).
  ok &= writeBmp(dir + "/fnltx.bmp", 4, 4, [](int, int) -> Rgb { return {96, 96, 96}; });
  ok &= writeBmp(dir + "/fnltxm.bmp", 4, 4, [](int x, int) -> Rgb {
    return x % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  });
  // The funnel: a cone 48 x 40 over a spout 12 x 24, the cone's liquid area,
  // the falling stream and the splash (black where they show) and the seven
  // severity overlays of the splash.
  auto inCone = [](int x, int y) { return std::fabs(x + 0.5 - 24) <= 24 - 18.0 * y / 39; };
  auto inLiquid = [](int x, int y) { return std::fabs(x + 0.5 - 22) <= 20 - 16.0 * y / 35; };
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  ok &= writeBmp(dir + "/fnltp.bmp", 48, 40, [&](int x, int y) -> Rgb {
    if (!inCone(x, y)) return kOutside;
    return inCone(x - 1, y) && inCone(x + 1, y) && y > 0 ? Rgb{224, 232, 240} : Rgb{112, 120, 136};
  });
  ok &= writeBmp(dir + "/fnltpm.bmp", 48, 40, [&](int x, int y) { return inCone(x, y) ? black : white; });
  ok &= writeBmp(dir + "/fnltfm.bmp", 44, 36, [&](int x, int y) { return inLiquid(x, y) ? black : white; });
  ok &= writeBmp(dir + "/fnltu.bmp", 12, 24, [](int x, int) -> Rgb {
    return x == 0 || x == 11 ? Rgb{112, 120, 136} : Rgb{224, 232, 240};
  });
  ok &= writeBmp(dir + "/fnltum.bmp", 12, 24, [&](int, int) { return black; });
  ok &= writeBmp(dir + "/tudripm.bmp", 12, 32, [&](int x, int) { return x == 5 || x == 6 ? black : white; });
  ok &= writeBmp(dir + "/tudrips.bmp", 12, 6, [&](int x, int y) { return y >= 2 || (x >= 3 && x <= 8) ? black : white; });
  const Rgb overlays[] = {{96, 200, 96}, {160, 216, 80}, {224, 224, 64}, {240, 176, 48},
                          {240, 128, 40}, {232, 80, 32},  {216, 24, 24}};
  for (int i = 0; i < 7; ++i)
    ok &= writeBmp(dir + "/tutrans" + std::to_string(i + 1) + ".bmp", 12, 6, [&](int, int y) -> Rgb {
      return y == 0 ? overlays[i] : mix(overlays[i], white, 1, 3);
    });
  ok &= writeMask(dir, "24lstm.bmp", 24);
  ok &= writeMask(dir, "32rndm.bmp", 32);
  ok &= writeMask(dir, "36rndm.bmp", 36);
  // The state images of the test prefix "ktest", for the 36-pixel mask.
  ok &= writeBmp(dir + "/ktestu.bmp", 36, 36, buttonState(36, {40, 72, 160}, {112, 144, 224}, false));
  ok &= writeBmp(dir + "/ktestd.bmp", 36, 36, buttonState(36, {16, 32, 96}, {40, 72, 160}, false));
  ok &= writeBmp(dir + "/ktestf.bmp", 36, 36, buttonState(36, {40, 72, 160}, {112, 144, 224}, true));
  ok &= writeBmp(dir + "/ktestx.bmp", 36, 36, buttonState(36, {128, 128, 136}, {176, 176, 184}, false));
  ok &= writeBmp(dir + "/dlg_top.bmp", 1024, 48, barBackground(48, false));
  ok &= writeBmp(dir + "/dlg_bot.bmp", 1024, 32, barBackground(32, true));
  ok &= writeBmp(dir + "/Splash24.bmp", 376, 196, splash(376, 196));
  ok &= writePngRgba(dir + "/khand.png", 32, 32, hand);
  // The storage tank's empty space and liquid, stretched over the whole control.
  ok &= writeBmp(dir + "/fuel_bkg.bmp", 32, 64, [](int, int) -> Rgb { return {216, 224, 240}; });
  ok &= writeBmp(dir + "/fuel_frg.bmp", 32, 64, [](int, int) -> Rgb { return {32, 96, 200}; });
  // The memory map's cell pictures, blended over the grid: a memory chip with its pins, and a disk.
  ok &= writeBmp(dir + "/memphys.bmp", 40, 28, [](int x, int y) -> Rgb {
    bool body = x >= 6 && x < 34 && y >= 4 && y < 24;
    bool pin = !body && (x - 8) % 5 < 2 && x >= 8 && x < 33 && (y < 4 || y >= 24);
    return body ? Rgb{40, 40, 48} : pin ? Rgb{200, 176, 64} : Rgb{0, 0, 0};
  });
  ok &= writeBmp(dir + "/memvirt.bmp", 36, 36, [](int x, int y) -> Rgb {
    int dx = x - 18, dy = y - 18, d = dx * dx + dy * dy;
    return d < 16 ? Rgb{0, 0, 0} : d < 256 ? Rgb{96, 112, 160} : d < 324 ? Rgb{32, 40, 72} : Rgb{0, 0, 0};
  });

  // The toggle switch: masks of both halves and the image sets its hosts load
  // (summation/difference, automatic/manual refresh).
  ok &= writeToggleMask(dir, "tgl_l.bmp", true);
  ok &= writeToggleMask(dir, "tgl_r.bmp", false);
  ok &= writeToggleSet(dir, "16sig", true, {176, 200, 240}, {72, 104, 176}, kGlyphSigma);
  ok &= writeToggleSet(dir, "16del", false, {176, 232, 200}, {64, 144, 104}, kGlyphDelta);
  ok &= writeToggleSet(dir, "16aut", true, {240, 224, 168}, {184, 144, 48}, kGlyphA);
  ok &= writeToggleSet(dir, "16man", false, {232, 184, 184}, {168, 80, 80}, kGlyphM);

  // The list screens' tool bar: capsule buttons and the auto-refresh light (full, empty) with their masks.
  ok &= writeBmp(dir + "/cigaru.bmp", 84, 18, capsuleState(84, 18, {40, 72, 160}, {112, 144, 224}, false));
  ok &= writeBmp(dir + "/cigard.bmp", 84, 18, capsuleState(84, 18, {16, 32, 96}, {40, 72, 160}, false));
  ok &= writeBmp(dir + "/cigarf.bmp", 84, 18, capsuleState(84, 18, {40, 72, 160}, {112, 144, 224}, true));
  ok &= writeBmp(dir + "/cigarx.bmp", 84, 18, capsuleState(84, 18, {128, 128, 136}, {176, 176, 184}, false));
  ok &= writeCapsuleMask(dir, "cigarm.bmp", 84, 18);
  ok &= writeBmp(dir + "/radf.bmp", 14, 14, buttonState(14, {0, 160, 48}, {120, 232, 140}, false));
  ok &= writeBmp(dir + "/rade.bmp", 14, 14, buttonState(14, {96, 96, 104}, {168, 168, 176}, false));
  ok &= writeMask(dir, "radm.bmp", 14);
  // 16-pixel step buttons and their masks, and the top icon.
  Shape disc16 = [](int x, int y) { return x >= 0 && y >= 0 && x < 16 && y < 16 && inDisc(x, y, 16); };
  Shape disc32 = [](int x, int y) { return x >= 0 && y >= 0 && x < 32 && y < 32 && inDisc(x, y, 32); };
  ok &= writeShapedSet(dir, "32iov", disc32, 32, 32, kGlyphReturn, 3, "u.bmp", "d.bmp", "f.bmp", "x.bmp");
  ok &= writeShapeMask(dir, "16Rp_Msk.bmp", disc16, 16, 16);
  ok &= writeShapeMask(dir, "16Msk.bmp", disc16, 16, 16);
  // The gauge demonstration: the mask of the "32iov" set, a 16-pixel set over
  // "16Msk.bmp" and the program's icon (a dial); its "36lb_" round buttons are
  // the console's.
  ok &= writeShapeMask(dir, "32iovm.bmp", disc32, 32, 32);
  ok &= writeBmp(dir + "/16u.bmp", 16, 16,
                 shapedState(disc16, 16, 16, {40, 72, 160}, {112, 144, 224}, false, kGlyphGo, 1, {255, 255, 255}));
  ok &= writeBmp(dir + "/16d.bmp", 16, 16,
                 shapedState(disc16, 16, 16, {16, 32, 96}, {40, 72, 160}, false, kGlyphGo, 1, {255, 255, 255}));
  ok &= writePngRgba(dir + "/gaugedemo32.png", 32, 32, [](int x, int y) -> uint32_t {
    if (!inDisc(x, y, 32)) return 0;
    if (!inDisc(x - 2, y - 2, 28)) return 0x202040FFu;
    double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
    // The needle from the centre towards the upper right.
    double along = (dx - dy) / std::sqrt(2.0), across = (dx + dy) / std::sqrt(2.0);
    if (along >= -1 && along <= 12 && std::fabs(across) <= 1.2) return 0xD01818FFu;
    return dy > 4 ? 0x3C6CC0FFu : 0xF0F0F8FFu;
  });
  const std::pair<const char *, const char *const *> replaySets[] = {
      {"16Rp_Go", kGlyphGo}, {"16Rp_Rw", kGlyphRewind}, {"16Rp_St", kGlyphStep}, {"16Rp_Pa", kGlyphPause}};
  for (const auto &[stem, glyph] : replaySets)
    ok &= writeShapedSet(dir, stem, disc16, 16, 16, glyph, 1, "U.bmp", "D.bmp", nullptr, "X.bmp");
  ok &= writeShapeMask(dir, "topiconm.bmp", disc32, 32, 32);
  // The detail lists' tool bar pictures, each with its mask (SLIST.bmp with the frames' below).
  const struct {
    const char *picture, *mask;
    Rgb face, light;
    const char *const *glyph;
  } lists[] = {{"shlist.bmp", "shlistm.bmp", {176, 56, 32}, {232, 144, 120}, kGlyphList},
               {"SWLIST.bmp", "SWLISTM.bmp", {160, 120, 16}, {232, 200, 104}, kGlyphList},
               {"llist.bmp", "llistm.bmp", {96, 96, 112}, {176, 176, 192}, kGlyphLock},
               {"sd_pc.bmp", "sd_pcm.bmp", {40, 96, 152}, {136, 184, 224}, kGlyphPc}};
  for (const auto &l : lists) {
    ok &= writeShapeMask(dir, l.mask, disc32, 32, 32);
    ok &= writeBmp(dir + "/" + l.picture, 32, 32,
                   shapedState(disc32, 32, 32, l.face, l.light, false, l.glyph, 3, {255, 255, 255}));
  }
  // The shared server, wait, rollback, file and cache lists' pictures, each with its mask.
  const std::pair<const char *, const char *> instanceLists[] = {
      {"MTREQ.bmp", "MTREQM.bmp"},   {"MTSELST.bmp", "MTSELSTM.bmp"}, {"MTDI.bmp", "MTDIM.bmp"},
      {"MTSRESQ.bmp", "MTSRESQM.bmp"}, {"dbulst.bmp", "dbulstm.bmp"}, {"lalist.bmp", "lalistm.bmp"},
      {"RSGLIST.bmp", "RSGLISTM.bmp"}, {"DFQ.bmp", "DFQM.bmp"},       {"REDO.bmp", "REDOM.bmp"},
      {"DFLIST.bmp", "DFLISTM.bmp"}, {"DILIST.bmp", "DILISTM.bmp"},   {"Liblst.bmp", "Liblstm.bmp"},
      {"FRLST.bmp", "FRLSTM.bmp"}};
  for (const auto &[picture, mask] : instanceLists) {
    ok &= writeShapeMask(dir, mask, disc32, 32, 32);
    ok &= writeBmp(dir + "/" + picture, 32, 32,
                   shapedState(disc32, 32, 32, {32, 112, 136}, {136, 200, 216}, false, kGlyphList, 3, {255, 255, 255}));
  }
  // The object and time-to-failure lists' tool bar pictures with their masks.
  const struct {
    const char *picture, *mask;
    Rgb face, light;
  } objectLists[] = {{"SGLIST.bmp", "SGLISTM.bmp", {32, 112, 160}, {128, 192, 232}},
                     {"TSGLIST.bmp", "TSGLISTM.bmp", {120, 64, 160}, {192, 152, 232}},
                     {"SYLIST.bmp", "SYLISTM.bmp", {24, 136, 96}, {120, 216, 176}},
                     {"LILIST.bmp", "LILISTM.bmp", {168, 96, 24}, {240, 184, 112}},
                     {"timfl.bmp", "timflm.bmp", {184, 32, 48}, {240, 128, 136}}};
  for (const auto &l : objectLists) {
    ok &= writeShapeMask(dir, l.mask, disc32, 32, 32);
    ok &= writeBmp(dir + "/" + l.picture, 32, 32,
                   shapedState(disc32, 32, 32, l.face, l.light, false, kGlyphList, 3, {255, 255, 255}));
  }
  ok &= writeBmp(dir + "/topicon.bmp", 32, 32,
                 shapedState(disc32, 32, 32, {96, 40, 120}, {184, 128, 208}, false, kGlyphTop, 3, {255, 255, 255}));

  // The console's bar buttons: sets by diameter and prefix for the standard
  // masks, and the left-edge bar's explicit sets over the 36-pixel disc.
  auto discOf = [](int d) -> Shape { return [d](int x, int y) { return x >= 0 && y >= 0 && x < d && y < d && inDisc(x, y, d); }; };
  for (const char *stem : kConsoleButtonSets) {
    int d = std::atoi(stem);
    const char *const *glyph = std::string(stem) == "32rep" ? kGlyphGo : nullptr;
    ok &= writeShapedSet(dir, stem, discOf(d), d, d, glyph, 3, "u.bmp", "d.bmp", "f.bmp", "x.bmp");
  }
  ok &= writeShapedSet(dir, "36lb_sc", discOf(36), 36, 36, kGlyphA, 3, "u.bmp", "d.bmp", "f.bmp", "x.bmp");
  ok &= writeShapedSet(dir, "36lb_pc", discOf(36), 36, 36, kGlyphM, 3, "u.bmp", "d.bmp", "f.bmp", "x.bmp");
  ok &= writeShapeMask(dir, "36lb_scm.bmp", discOf(36), 36, 36);
  for (const char *stem : {"sqlpl", "report", "telnet"})
    ok &= writeShapedSet(dir, stem, discOf(36), 36, 36, nullptr, 3, "u.bmp", "d.bmp", nullptr, "x.bmp");

  // The PC viewer: status lamps and their mask, the network pictures with
  // masks, the no-database backdrop, the list screens' frame bitmaps, and the
  // drive tree's two image strips (three 16 x 16 images each on teal).
  const std::pair<const char *, Rgb> lamps[] = {
      {"rbtn.bmp", {200, 32, 32}}, {"ybtn.bmp", {232, 200, 32}}, {"abtn.bmp", {32, 168, 64}}, {"xbtn.bmp", {128, 128, 136}}};
  // One colour each inside the disc, so a grabbed pixel tells them apart.
  for (const auto &[name, face] : lamps)
    ok &= writeBmp(dir + "/" + name, 14, 14, [face = face](int x, int y) { return inDisc(x, y, 14) ? face : kOutside; });
  ok &= writeMask(dir, "mskbtn.bmp", 14);
  const std::pair<std::string, Rgb> pictures[] = {
      {"pc", {64, 96, 160}}, {"network", {48, 136, 96}}, {"world", {40, 104, 184}}, {"nodb", {168, 168, 176}},
      {"db", {176, 112, 40}}};
  for (const auto &[stem, face] : pictures) {
    int d = stem == "nodb" ? 64 : 32;
    ok &= writeBmp(dir + "/" + stem + ".bmp", d, d, buttonState(d, face, mix(face, {255, 255, 255}, 1, 2), false));
    ok &= writeMask(dir, (stem + "m.bmp").c_str(), d);
  }
  const std::pair<const char *, const char *> frames[] = {{"ProLst.bmp", "ProLstM.bmp"}, {"ModLst.bmp", "ModLstM.bmp"},
                                                          {"EnvLst.bmp", "EnvLstM.bmp"}, {"SysP.bmp", "SysPM.bmp"},
                                                          {"SLIST.bmp", "SLISTM.bmp"},   {"SysPLst.bmp", "SysPLstm.bmp"}};
  for (const auto &[picture, mask] : frames) {
    ok &= writeBmp(dir + "/" + picture, 32, 32, buttonState(32, {96, 40, 120}, {184, 128, 208}, false));
    ok &= writeMask(dir, mask, 32);
  }
  auto driveStrip = [](Rgb a, Rgb b, Rgb c) -> Painter {
    return [=](int x, int y) -> Rgb {
      int k = x / 16, lx = x % 16;
      if (lx < 2 || lx > 13 || y < 4 || y > 12) return {0, 128, 128};
      return k == 0 ? a : k == 1 ? b : c;
    };
  };
  ok &= writeBmp(dir + "/hvdrive.bmp", 48, 16, driveStrip({96, 96, 104}, {160, 160, 168}, {200, 48, 48}));
  ok &= writeBmp(dir + "/hvnetdrv.bmp", 48, 16, driveStrip({40, 104, 184}, {120, 168, 224}, {200, 48, 48}));
  // The file finder's preset-menu arrow: a 7 x 11 triangle pointing right.
  ok &= writeBmp(dir + "/hvtri.bmp", 7, 11, [](int x, int y) -> Rgb {
    return x <= std::min(y, 10 - y) ? Rgb{0, 0, 0} : Rgb{192, 192, 192};
  });
  // The registry and file icons (16 x 16, RGBA): closed and open folder,
  // text and binary document, computer.
  auto rgba = [](Rgb c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | 0xFFu; };
  const Rgb folder{224, 192, 64}, folderDark{160, 128, 32}, paper{248, 248, 248}, ink{64, 64, 64};
  ok &= writePngRgba(dir + "/hvfoldc.png", 16, 16, [&](int x, int y) -> uint32_t {
    if (y >= 3 && y <= 4 && x >= 1 && x <= 6) return rgba(folderDark);
    if (y >= 5 && y <= 13 && x >= 1 && x <= 14) return rgba(y == 5 || y == 13 || x == 1 || x == 14 ? folderDark : folder);
    return 0;
  });
  ok &= writePngRgba(dir + "/hvfoldo.png", 16, 16, [&](int x, int y) -> uint32_t {
    if (y >= 3 && y <= 4 && x >= 1 && x <= 6) return rgba(folderDark);
    if (y >= 5 && y <= 13 && x >= 1 && x <= 3) return rgba(folderDark);
    if (y >= 8 && y <= 13 && x >= 2 + (13 - y) / 2 && x <= 15 - (13 - y) / 3) return rgba(folder);
    return 0;
  });
  auto document = [&](bool text) {
    return [=](int x, int y) -> uint32_t {
      if (x < 3 || x > 12 || y < 1 || y > 14) return 0;
      if (x == 3 || x == 12 || y == 1 || y == 14) return rgba(ink);
      if (text) return (y % 3 == 0 && x >= 5 && x <= 10) ? rgba(ink) : rgba(paper);
      return ((x + y) % 4 == 0 && y >= 3 && y <= 12) ? rgba(Rgb{48, 96, 176}) : rgba(paper);
    };
  };
  ok &= writePngRgba(dir + "/hvtext.png", 16, 16, document(true));
  ok &= writePngRgba(dir + "/hvbin.png", 16, 16, document(false));
  ok &= writePngRgba(dir + "/hvpc.png", 16, 16, [&](int x, int y) -> uint32_t {
    if (y >= 1 && y <= 10 && x >= 1 && x <= 14)
      return rgba(y == 1 || y == 10 || x == 1 || x == 14 ? ink : Rgb{64, 128, 192});
    if (y == 11 && x >= 6 && x <= 9) return rgba(ink);
    if (y >= 12 && y <= 13 && x >= 3 && x <= 12) return rgba(Rgb{176, 176, 176});
    return 0;
  });

  CColorFrequencies art, splashColors;
  for (const char *name : {"dlg_top.bmp", "dlg_bot.bmp", "ktestu.bmp", "ktestd.bmp", "ktestf.bmp", "ktestx.bmp",
                           "24lstm.bmp", "32rndm.bmp", "36rndm.bmp"})
    ok &= countInto(art, dir, name);
  ok &= countInto(splashColors, dir, "Splash24.bmp");
  art.OrderByCount();
  splashColors.OrderByCount();
  ok &= WriteFrequencyTable(art, (dir + "/kpal24.dat").c_str(), 0, FALSE) != FALSE;
  ok &= WriteFrequencyTable(splashColors, (dir + "/splash.dat").c_str(), 0, FALSE) != FALSE;
  if (!ok) {
    fprintf(stderr, "genartwork: could not write the artwork into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
