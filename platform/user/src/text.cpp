// Fonts and text: the fixed font map, text out, extents, DrawText layout.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "gdi.h"
#include "glue.h"

namespace kgdi {

QFont fontFor(const LOGFONTA &lf) {
  kwin::ensureApp();
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  std::transform(face.begin(), face.end(), face.begin(), ::tolower);
  bool mono = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
  for (const char *m : {"courier", "mono", "fixedsys", "terminal", "console", "fixed"})
    if (face.find(m) != std::string::npos) mono = true;
  QFont f(mono ? "DejaVu Sans Mono" : "DejaVu Sans");
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setKerning(false);
  int weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 900);
  f.setWeight(QFont::Weight(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfHeight < 0) {
    f.setPixelSize(std::max(1, int(-lf.lfHeight)));
  } else {
    // Cell height: the largest size whose line height fits.
    int want = lf.lfHeight == 0 ? 16 : int(lf.lfHeight);
    int px = std::max(1, want);
    for (; px > 1; --px) {
      f.setPixelSize(px);
      if (QFontMetrics(f).height() <= want) break;
    }
    f.setPixelSize(px);
  }
  return f;
}

std::shared_ptr<Font> fontOf(HFONT h) {
  auto f = get<Font>(h, Kind::Font);
  if (!f) f = get<Font>(stock(SYSTEM_FONT), Kind::Font);
  if (!f->made) {
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    if (!f->made) f->qfont = fontFor(f->lf), f->made = true;
  }
  return f;
}

namespace {
int avgWidth(const QFontMetrics &fm) {
  static const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
}
}  // namespace

int dialogBaseX(HFONT f) { return avgWidth(QFontMetrics(fontOf(f)->qfont)); }
int dialogBaseY(HFONT f) { return QFontMetrics(fontOf(f)->qfont).height(); }

}  // namespace kgdi

using namespace kgdi;

namespace {

QString latin(LPCSTR text, int count) {
  if (!text) return QString();
  if (count < 0) count = int(std::strlen(text));
  return QString::fromLatin1(text, count);
}

QFont dcFont(DC *dc) { return fontOf(static_cast<HFONT>(dc->s.hFont))->qfont; }

// A symbol character set puts Greek letters where the Latin ones stand.
QString symbolLetters(QString s) {
  static const char16_t upper[26] = {0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399,
                                     0x3D1, 0x39A, 0x39B, 0x39C, 0x39D, 0x39F, 0x3A0, 0x398, 0x3A1,
                                     0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396};
  static const char16_t lower[26] = {0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9,
                                     0x3D5, 0x3BA, 0x3BB, 0x3BC, 0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1,
                                     0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6};
  for (QChar &c : s) {
    char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z') c = QChar(upper[u - 'A']);
    else if (u >= 'a' && u <= 'z') c = QChar(lower[u - 'a']);
  }
  return s;
}

// The text as the DC's font draws it.
QString dcText(DC *dc, LPCSTR text, int count) {
  QString s = latin(text, count);
  if (fontOf(static_cast<HFONT>(dc->s.hFont))->lf.lfCharSet == SYMBOL_CHARSET) s = symbolLetters(s);
  return s;
}

// Draws one run of text with its top-left at logical (x, y).
void drawRun(DC *dc, QPainter &p, int x, int y, const QString &s, const QRect *clip) {
  if (dc->drawnTexts) dc->drawnTexts->push_back({x, s.toStdString()});
  QFont f = dcFont(dc);
  QFontMetrics fm(f);
  int w = fm.horizontalAdvance(s);
  if (clip) {
    p.save();
    p.setClipRect(*clip, Qt::IntersectClip);
  }
  if (dc->s.bkMode == OPAQUE) p.fillRect(QRect(x, y, w, fm.height()), QColor(dc->devColor(dc->s.bkColor)));
  p.setFont(f);
  p.setPen(QColor(dc->devColor(dc->s.textColor)));
  p.drawText(QPoint(x, y + fm.ascent()), s);
  if (clip) p.restore();
}

struct Painter {
  explicit Painter(DC *dc) : dc(dc), p(dc->print && dc->print->painter() ? *dc->print->painter() : own) {
    if (&p != &own) {  // a printer page: the job's painter, state kept around this call
      p.save();
      if (dc->s.hasClip) p.setClipRegion(dc->s.clip);
      p.translate(dc->s.org.x, dc->s.org.y);
      return;
    }
    QImage *img = dc->image();
    if (!img || img->isNull()) return;
    p.begin(img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setClipRegion(dc->effectiveClip());
    p.translate(dc->s.org.x, dc->s.org.y);
  }
  ~Painter() {
    if (&p != &own) {
      p.restore();
      return;
    }
    if (p.isActive()) p.end();
    if (!dc->memory && dc->wnd) windowDrawn(dc->wnd);
  }
  DC *dc;
  QPainter own;
  QPainter &p;
};

}  // namespace

extern "C" {

HFONT CreateFontIndirectA(const LOGFONTA *lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<Font>();
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  f->qfont = fontFor(f->lf);
  f->made = true;
  return static_cast<HFONT>(add(f));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL GetTextExtentPoint32A(HDC h, LPCSTR text, int count, LPSIZE size) {
  DC *dc = dcOf(h);
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  QFontMetrics fm(dcFont(dc));
  size->cx = fm.horizontalAdvance(dcText(dc, text, count));
  size->cy = fm.height();
  return TRUE;
}

BOOL GetTextMetricsA(HDC h, LPTEXTMETRICA tm) {
  DC *dc = dcOf(h);
  if (!dc || !tm) return FALSE;
  auto font = fontOf(static_cast<HFONT>(dc->s.hFont));
  QFontMetrics fm(font->qfont);
  *tm = {};
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmInternalLeading = std::max(0, fm.height() - font->qfont.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.horizontalAdvance('x');
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = font->lf.lfWeight ? font->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = font->lf.lfItalic;
  tm->tmUnderlined = font->lf.lfUnderline;
  tm->tmStruckOut = font->lf.lfStrikeOut;
  bool mono = font->qfont.family().contains("Mono");
  tm->tmPitchAndFamily = BYTE((mono ? 0 : TMPF_FIXED_PITCH) | (mono ? FF_MODERN : FF_SWISS) | 0x04);
  tm->tmCharSet = font->lf.lfCharSet == SYMBOL_CHARSET ? BYTE(SYMBOL_CHARSET) : BYTE(ANSI_CHARSET);
  return TRUE;
}

int GetTextFaceA(HDC h, int count, LPSTR face) {
  DC *dc = dcOf(h);
  if (!dc) return 0;
  QByteArray name = dcFont(dc).family().toLatin1();
  if (!face) return int(name.size()) + 1;
  if (count <= 0) return 0;
  int n = std::min<int>(count - 1, int(name.size()));
  std::memcpy(face, name.constData(), n);
  face[n] = 0;
  return n;
}

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT *rc, LPCSTR text, UINT count, const INT *) {
  DC *dc = dcOf(h);
  if (!dc || (!dc->image() && !dc->print)) return FALSE;
  Painter pt(dc);
  if (!pt.p.isActive()) return FALSE;
  QRect box;
  if (rc) box = QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
  if (rc && (options & ETO_OPAQUE)) pt.p.fillRect(box, QColor(dc->devColor(dc->s.bkColor)));
  if (!text || count == 0) return TRUE;
  QString s = dcText(dc, text, int(count));
  QFontMetrics fm(dcFont(dc));
  int w = fm.horizontalAdvance(s);
  UINT a = dc->s.textAlign;
  if (a & TA_UPDATECP) x = dc->s.pos.x, y = dc->s.pos.y;
  int left = x;
  if ((a & TA_CENTER) == TA_CENTER) left = x - w / 2;
  else if (a & TA_RIGHT) left = x - w;
  int top = y;
  if ((a & TA_BASELINE) == TA_BASELINE) top = y - fm.ascent();
  else if (a & TA_BOTTOM) top = y - fm.height();
  if (a & TA_UPDATECP) dc->s.pos.x = (a & TA_RIGHT) && (a & TA_CENTER) != TA_CENTER ? left : left + w;
  drawRun(dc, pt.p, left, top, s, (rc && (options & ETO_CLIPPED)) ? &box : nullptr);
  return TRUE;
}

BOOL TextOutA(HDC h, int x, int y, LPCSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutA(h, x, y, 0, nullptr, text, UINT(count), nullptr);
}

int DrawTextA(HDC h, LPCSTR text, int count, LPRECT rc, UINT fmt) {
  DC *dc = dcOf(h);
  if (!dc || !rc || !text) return 0;
  QString all = dcText(dc, text, count);
  QFontMetrics fm(dcFont(dc));
  int lineH = fm.height() + ((fmt & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
  int width = rc->right - rc->left;

  // Prefix characters: "&x" underlines x, "&&" is one ampersand.
  auto strip = [&](const QString &s, int *underline) {
    if (fmt & DT_NOPREFIX) return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
      if (s[i] == '&' && i + 1 < s.size()) {
        ++i;
        if (s[i] != '&' && underline && *underline < 0) *underline = int(out.size());
      } else if (s[i] == '&') {
        continue;
      }
      out += s[i];
    }
    return out;
  };
  auto expand = [&](QString s) {
    if (!(fmt & DT_EXPANDTABS)) return s;
    int tab = 8 * fm.horizontalAdvance(' ');
    QString out;
    for (QChar c : s) {
      if (c == '\t') {
        int next = (fm.horizontalAdvance(out) / tab + 1) * tab;
        do out += ' ';
        while (fm.horizontalAdvance(out) < next);
      } else {
        out += c;
      }
    }
    return out;
  };

  struct Line {
    QString text;
    int underline = -1;
  };
  std::vector<Line> lines;
  QStringList paragraphs;
  if (fmt & DT_SINGLELINE) {
    QString s = all;
    s.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    paragraphs << s;
  } else {
    QString s = all;
    s.replace("\r\n", "\n").replace('\r', '\n');
    paragraphs = s.split('\n');
  }
  for (const QString &para : paragraphs) {
    int ul = -1;
    QString p = expand(strip(para, &ul));
    if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) {
      // Greedy word wrap; blanks at a break are dropped; a word wider than
      // the rectangle stays whole on its own line.
      int start = 0, n = int(p.size());
      if (n == 0) lines.push_back({QString(), -1});
      while (start < n) {
        int lastBreak = -1, i = start;
        for (; i < n; ++i) {
          if (p[i] == ' ') lastBreak = i;
          if (fm.horizontalAdvance(p.mid(start, i - start + 1)) > width && p[i] != ' ') break;
        }
        int end;
        if (i >= n) end = n;
        else if (lastBreak >= start) end = lastBreak;
        else {
          end = i;  // no blank: run to the end of the word
          while (end < n && p[end] != ' ') ++end;
        }
        QString piece = p.mid(start, end - start);
        while (piece.endsWith(' ')) piece.chop(1);
        int u = (ul >= start && ul < end) ? ul - start : -1;
        lines.push_back({piece, u});
        start = end;
        while (start < n && p[start] == ' ') ++start;
      }
    } else {
      lines.push_back({p, ul});
    }
  }

  // Ellipses for lines wider than the rectangle.
  if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    const QString dots = "...";
    for (Line &l : lines) {
      if (fm.horizontalAdvance(l.text) <= width) continue;
      if (fmt & DT_PATH_ELLIPSIS) {
        int slash = int(l.text.lastIndexOf('\\'));
        QString tail = slash >= 0 ? l.text.mid(slash) : QString();
        QString head = slash >= 0 ? l.text.left(slash) : l.text;
        while (!head.isEmpty() && fm.horizontalAdvance(head + dots + tail) > width) head.chop(1);
        l.text = head + dots + tail;
      } else {
        QString t = l.text;
        while (!t.isEmpty() && fm.horizontalAdvance(t + dots) > width) {
          if (fmt & DT_WORD_ELLIPSIS) {
            int sp = int(t.lastIndexOf(' '));
            t = sp > 0 ? t.left(sp) : t.left(t.size() - 1);
          } else {
            t.chop(1);
          }
        }
        l.text = t + dots;
      }
      if (l.underline >= l.text.size() - 3) l.underline = -1;
    }
  }

  int total = int(lines.size()) * lineH;
  int maxW = 0;
  for (const Line &l : lines) maxW = std::max(maxW, fm.horizontalAdvance(l.text));
  int y = rc->top;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = rc->top + (rc->bottom - rc->top - lineH) / 2;
    else if (fmt & DT_BOTTOM) y = rc->bottom - lineH;
  }
  if (fmt & DT_CALCRECT) {
    if (!(fmt & DT_WORDBREAK) || maxW > width) rc->right = rc->left + maxW;
    rc->bottom = rc->top + total;
    return total;
  }
  Painter pt(dc);
  if (!pt.p.isActive()) return 0;
  QRect box(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
  if (!(fmt & DT_NOCLIP)) pt.p.setClipRect(box, Qt::IntersectClip);
  for (const Line &l : lines) {
    int w = fm.horizontalAdvance(l.text);
    int x = rc->left;
    if (fmt & DT_CENTER) x = rc->left + (width - w) / 2;
    else if (fmt & DT_RIGHT) x = rc->right - w;
    drawRun(dc, pt.p, x, y, l.text, nullptr);
    if (l.underline >= 0 && l.underline < l.text.size()) {
      int ux = x + fm.horizontalAdvance(l.text.left(l.underline));
      int uw = fm.horizontalAdvance(l.text.at(l.underline));
      int uy = y + fm.ascent() + 1;
      pt.p.fillRect(QRect(ux, uy, uw, 1), QColor(dc->devColor(dc->s.textColor)));
    }
    y += lineH;
  }
  return (y - rc->top);
}

}  // extern "C"
