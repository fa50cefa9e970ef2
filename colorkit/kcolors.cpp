// The colour model and the shared palette.
#include "kcolors.h"

#include <cstdio>
#include <vector>

#include "colorfreqfile.h"
#include "eventlog.h"
#include "keyring.h"

namespace {

struct Rgb {
  BYTE r, g, b;
};

const Rgb kSystem[CKColors::kSystemColors] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// The standard colours; fallback < 0 is a plain colour (the RGB itself).
struct Standard {
  Rgb rgb;
  int fallback;
};
const Standard kStandard[CKColors::kStandardColors] = {
    {{183, 187, 209}, COLOR_BTNFACE},      // BtnFace
    {{212, 212, 233}, COLOR_BTNHIGHLIGHT}, // BtnHighlight
    {{147, 151, 182}, COLOR_BTNSHADOW},    // BtnShadow
    {{0, 0, 0}, COLOR_BTNTEXT},            // BtnText
    {{183, 187, 209}, COLOR_BTNFACE},      // DialogFace
    {{48, 44, 90}, COLOR_WINDOW},          // GreyScaleDark
    {{220, 222, 236}, COLOR_WINDOW},       // GreyScaleLight
    {{183, 187, 209}, COLOR_BTNFACE},      // ShmemFace
    {{220, 222, 235}, COLOR_WINDOW},       // ShmemFreeCell
    {{205, 204, 220}, COLOR_BTNHIGHLIGHT}, // ShmemText
    {{0, 0, 0}, -1},                       // SkyBlueWindow
    {{147, 151, 182}, COLOR_BTNSHADOW},    // SplitterWindowBorder
    {{240, 242, 244}, COLOR_WINDOW},       // Window
    {{0, 0, 0}, COLOR_WINDOWFRAME},        // WindowFrame
    {{0, 0, 0}, COLOR_WINDOWTEXT},         // WindowText
    {{0, 0, 0}, COLOR_WINDOWFRAME},        // WindowXORFill
    {{255, 255, 0}, -1},                   // YellowWindow
    {{251, 251, 252}, COLOR_WINDOW},       // NewGreyScaleLight
    {{251, 251, 252}, COLOR_WINDOW},       // EdtWindow
};

const Rgb kSeverity[CKColors::kSeverityColors] = {{255, 255, 167}, {255, 230, 121}, {255, 179, 97}, {255, 143, 81},
                                                   {255, 109, 65},  {255, 92, 57},   {255, 0, 0}};

const char kCatcher[] = "class CKColors";
const char kColorLog[] = "SysColor.Log";

void colorLog(const char *format, ...) AFX_PRINTF(1, 2);
void colorLog(const char *format, ...) {
  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  CKEventLog::LogAppend(EVT_ALERT, kColorLog, text, AfxGetAppName());
}

// A live CDC that holds a device context.
CDC *deviceOf(CDC *pDC) {
  if (!pDC || !AfxIsLiveObject(pDC) || !pDC->IsKindOf(RUNTIME_CLASS(CDC))) return nullptr;
  return pDC->GetSafeHdc() ? pDC : nullptr;
}

HDC attribOf(CDC *dc) { return dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC; }

// The shared brushes in the order they are made and deleted.
struct BrushSlot {
  CBrush *brush;
  const char *name;
  int standard;
  int fallback;
};
const BrushSlot kBrushes[] = {
    {&CKColors::m_BtnFaceBrush, "m_BtnFaceBrush", 0, COLOR_BTNFACE},
    {&CKColors::m_DlgFaceBrush, "m_DlgFaceBrush", 4, COLOR_BTNFACE},
    {&CKColors::m_ShmemFaceBrush, "m_ShmemFaceBrush", 7, COLOR_BTNFACE},
    {&CKColors::m_ShmemFreeCellBrush, "m_ShmemFreeCellBrush", 8, COLOR_WINDOW},
    {&CKColors::m_ShmemTextBrush, "m_ShmemTextBrush", 9, COLOR_BTNHIGHLIGHT},
    {&CKColors::m_SplitterWindowBorderBrush, "m_SplitterWindowBorderBrush", 11, COLOR_BTNSHADOW},
    {&CKColors::m_WindowBrush, "m_WindowBrush", 12, COLOR_WINDOW},
    {&CKColors::m_EdtWindowBrush, "m_EdtWindowBrush", 18, COLOR_WINDOW},
    {&CKColors::m_WindowFrameBrush, "m_WindowFrameBrush", 13, COLOR_WINDOWFRAME},
    {&CKColors::m_WindowTextBrush, "m_WindowTextBrush", 14, COLOR_WINDOWTEXT},
    {&CKColors::m_GreyScaleLightBrush, "m_GreyScaleLightBrush", 6, COLOR_WINDOW},
    {&CKColors::m_NewGreyScaleLightBrush, "m_NewGreyScaleLightBrush", 17, COLOR_WINDOW},
};

void deleteReported(CGdiObject &object, const char *name, const char *where) {
  if (!object.m_hObject) return;
  if (!object.DeleteObject())
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, kCatcher, __FILE__, __LINE__,
                                 "Failed to DeleteObject \"%s.m_hObject\" in %s!", name, where);
}

}  // namespace

CPalette CKColors::m_PrivatePalette;
CPalette CKColors::m_PublicPalette;
CBrush CKColors::m_BtnFaceBrush, CKColors::m_DlgFaceBrush, CKColors::m_ShmemFaceBrush,
    CKColors::m_ShmemFreeCellBrush, CKColors::m_ShmemTextBrush, CKColors::m_SplitterWindowBorderBrush,
    CKColors::m_WindowBrush, CKColors::m_EdtWindowBrush, CKColors::m_WindowFrameBrush, CKColors::m_WindowTextBrush,
    CKColors::m_GreyScaleLightBrush, CKColors::m_NewGreyScaleLightBrush;
BOOL CKColors::m_bLeanNMean = FALSE;
int CKColors::m_nPaletteEntries = 0;
int CKColors::m_nRefCount = 0;

CKColors::CKColors(const char *, CDC *) {
  if (m_nRefCount++ == 0) CKEventLog::LogTruncate(EVT_ALERT, kColorLog, "CKColors Ctor", AfxGetAppName());
}

CKColors::~CKColors() {
  if (--m_nRefCount > 0) return;
  m_nRefCount = 0;
  CleanupResources();
  deleteReported(m_PrivatePalette, "m_PrivatePalette", "CKColors::CleanupResources");
}

void CKColors::CleanupResources() {
  for (const BrushSlot &slot : kBrushes) deleteReported(*slot.brush, slot.name, "CKColors::CleanupResources");
  deleteReported(m_PublicPalette, "m_PublicPalette", "CKColors::CleanupResources");
}

////////////////////////////////////////////////////////////////////////////
// Device tests and colours

int CKColors::GetDeviceLogColors(CDC *pDC) {
  CDC *dc = deviceOf(pDC);
  if (!dc) return 0;
  HDC h = attribOf(dc);
  return GetDeviceCaps(h, PLANES) * GetDeviceCaps(h, BITSPIXEL);
}

BOOL CKColors::IsKColorSupported(CDC *pDC) {
  if (!deviceOf(pDC)) return IsPaletteValid();
  int bits = GetDeviceLogColors(pDC);
  if (bits < 8) return FALSE;
  if (bits > 8) return TRUE;
  return IsPaletteValid();
}

BOOL CKColors::IsFullPaletteSupported(CDC *pDC) { return !m_bLeanNMean && IsKColorSupported(pDC); }

BOOL CKColors::IsKPaletteNeeded(CDC *pDC) {
  CDC *dc = deviceOf(pDC);
  if (m_bLeanNMean || !dc) return FALSE;
  return GetDeviceLogColors(dc) == 8 && (GetDeviceCaps(attribOf(dc), RASTERCAPS) & RC_PALETTE) && IsPaletteValid();
}

COLORREF CKColors::GetPaletteRGBColorRef(int index) {
  if (index < 0 || index >= kStandardColors) return PALETTERGB(0, 0, 0);
  const Rgb &c = kStandard[index].rgb;
  return PALETTERGB(c.r, c.g, c.b);
}

COLORREF CKColors::GetRGBColorRef(int index) {
  if (index < 0 || index >= kStandardColors) return 0;
  const Rgb &c = kStandard[index].rgb;
  return RGB(c.r, c.g, c.b);
}

COLORREF CKColors::GetKColor(CDC *pDC, int index) {
  if (IsKColorSupported(pDC)) return GetPaletteRGBColorRef(index);
  int fallback = kStandard[index].fallback;
  return fallback < 0 ? GetRGBColorRef(index) : COLORREF(GetSysColor(fallback));
}

BYTE CKColors::GetKColorRed(int i) { return i >= 0 && i < kStandardColors ? kStandard[i].rgb.r : 0; }
BYTE CKColors::GetKColorGreen(int i) { return i >= 0 && i < kStandardColors ? kStandard[i].rgb.g : 0; }
BYTE CKColors::GetKColorBlue(int i) { return i >= 0 && i < kStandardColors ? kStandard[i].rgb.b : 0; }
BYTE CKColors::GetSystemColorRed(int i) { return i >= 0 && i < kSystemColors ? kSystem[i].r : 0; }
BYTE CKColors::GetSystemColorGreen(int i) { return i >= 0 && i < kSystemColors ? kSystem[i].g : 0; }
BYTE CKColors::GetSystemColorBlue(int i) { return i >= 0 && i < kSystemColors ? kSystem[i].b : 0; }

CString CKColors::MakeBmpPath(const char *lpszName, const char *lpszDir) {
  CString name(lpszName ? lpszName : "");
  if (!lpszDir) {
    char module[MAX_PATH + 1] = {0};
    DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
    CString path(module, int(n > MAX_PATH ? MAX_PATH : n));
    int slash = path.ReverseFind('\\');
    if (path.GetLength() >= 5 && slash >= 0) return path.Left(slash + 1) + name;
    return name;
  }
  if (!*lpszDir) return name;
  CString dir(lpszDir);
  if (dir[dir.GetLength() - 1] != '\\') dir += '\\';
  return dir + name;
}

////////////////////////////////////////////////////////////////////////////
// Severities and scales

int CKColors::GetSeverity(double value, double mean, double sigma) {
  if (value == 0.0 || mean == 0.0 || sigma == 0.0) return 0;
  const double s = sigma;
  if (value < mean - 0.5 * s) return 0;
  if (value < mean + 0.5 * s) return 1;
  if (value < mean + s) return 2;
  if (value < mean + 2 * s) return 3;
  if (value < mean + 3 * s) return 4;
  if (value < mean + 4 * s) return 5;
  return 6;
}

COLORREF CKColors::GetSeverityColor(CDC *pDC, int nSeverity) {
  if (nSeverity < 0 || nSeverity > 6) {
    nSeverity = nSeverity < 0 ? 0 : 6;
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, kCatcher, __FILE__, __LINE__, "Severity Color Out Of Range.");
  }
  if (!m_bLeanNMean && IsKColorSupported(pDC)) {
    const Rgb &c = kSeverity[nSeverity];
    return PALETTERGB(c.r, c.g, c.b);
  }
  if (nSeverity <= 2) return RGB(255, 255, 255);
  if (nSeverity <= 4) return RGB(255, 255, 0);
  return RGB(255, 0, 0);
}

void CKColors::SpectrumRGBGreyScale(int index, int count, BYTE &r, BYTE &g, BYTE &b) {
  const Rgb &light = kStandard[6].rgb, &dark = kStandard[5].rgb;
  if (count < 1) {
    r = light.r, g = light.g, b = light.b;
    return;
  }
  if (index < 0) index = 0;
  if (index > count - 1) index = count - 1;
  auto channel = [&](int l, int d) { return BYTE(l + (d - l) * (index + 3) / (count + 3)); };
  r = channel(light.r, dark.r);
  g = channel(light.g, dark.g);
  b = channel(light.b, dark.b);
}

void CKColors::SpectrumRGBRainbow(int index, int count, BYTE &r, BYTE &g, BYTE &b) {
  int rr = 128, gg = 128, bb = 128;
  if (count >= 1) {
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    int third = count / 3;
    if (third <= 1) third = 1;
    if (index < third) {
      int e = index * 128 / third;
      rr = 255 - e;
      gg = e + 127;
    } else if (index < 2 * third) {
      gg = (third - index) * 128 / third - 1;
      bb = (index - third) * 128 / third + 127;
    } else {
      bb = (2 * third - index) * 128 / third - 1;
      rr = (index - 2 * third) * 128 / third + 127;
    }
  }
  r = BYTE(rr & 0xFF);
  g = BYTE(gg & 0xFF);
  b = BYTE(bb & 0xFF);
}

////////////////////////////////////////////////////////////////////////////
// Building and realising the palette

void CKColors::AddColorToMap(CColorIndexMap &map, BYTE r, BYTE g, BYTE b, long index) {
  map.SetAt(RGB(r, g, b), index);
}

BOOL CKColors::IsColorInMap(CColorIndexMap &map, BYTE r, BYTE g, BYTE b, long &index) {
  return map.Lookup(RGB(r, g, b), index);
}

int CKColors::InitPaletteStruct(LOGPALETTE *pPalette, int first, int last, const char *lpszPaletteFile) {
  CColorIndexMap map;
  int next = first;
  auto offer = [&](BYTE r, BYTE g, BYTE b) {
    BYTE fr = r, fg = g, fb = b;
    if (r > 240 && g > 240 && b > 240) fr = fg = fb = 255;
    else if (r <= 15 && g <= 15 && b <= 15) fr = fg = fb = 0;
    long found = 0;
    if (IsColorInMap(map, fr, fg, fb, found)) {
      colorLog("DUP: R == %3d, G == %3d, B == %3d", r, g, b);
      return;
    }
    PALETTEENTRY &e = pPalette->palPalEntry[next];
    e.peRed = r;
    e.peGreen = g;
    e.peBlue = b;
    e.peFlags = 0;
    colorLog("%3d: R == %3d, G == %3d, B == %3d", next, r, g, b);
    AddColorToMap(map, r, g, b, next);
    ++next;
  };

  colorLog("Loading System Colors ...");
  for (int i = 0; i < kSystemColors && next < last; ++i) offer(kSystem[i].r, kSystem[i].g, kSystem[i].b);
  colorLog("Loading Standard K Colors ...");
  for (int i = 0; i < kStandardColors && next < last; ++i)
    offer(kStandard[i].rgb.r, kStandard[i].rgb.g, kStandard[i].rgb.b);
  if (!m_bLeanNMean) {
    colorLog("Loading Severity Colors ...");
    for (int i = 0; i < kSeverityColors && next < last; ++i) offer(kSeverity[i].r, kSeverity[i].g, kSeverity[i].b);
  }
  if (!m_bLeanNMean && lpszPaletteFile && *lpszPaletteFile) {
    CString path = MakeBmpPath(lpszPaletteFile, nullptr);
    colorLog("Loading Colors from %s ...", (LPCSTR)path);
    CColorFreqFile file;
    if (!file.Read(path)) {
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, kCatcher, __FILE__, __LINE__,
                                   "Could not open Color Palette File %s !", (LPCSTR)path);
      colorLog("Warning:  Could not open Color Palette File %s !", (LPCSTR)path);
    } else {
      int taken = 0;
      for (POSITION pos = file.GetColorList().GetHeadPosition(); pos;) {
        auto *c = static_cast<CColorFreq *>(file.GetColorList().GetNext(pos));
        if (next > last) {
          CKEventLog::PostEventMessage(EVT_WARNING, nullptr, kCatcher, __FILE__, __LINE__,
                                       "KColors ran out of palette space after %d colors from file!", taken);
          colorLog("Warning: KColors ran out of palette space after %d colors from file!\n", taken);
          break;
        }
        offer(GetRValue(c->m_color), GetGValue(c->m_color), GetBValue(c->m_color));
        ++taken;
      }
    }
  }
  return next - first;
}

BOOL CKColors::InitPalette(const char *lpszPaletteFile, CDC *pDC) {
  {
    CKReadOnlyKeyRing ring;
    m_bLeanNMean = ring.GetLeanNMean(FALSE);
  }
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + (kPaletteSize - 1) * sizeof(PALETTEENTRY), 0);
  auto *palette = reinterpret_cast<LOGPALETTE *>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = kPaletteSize;
  if (m_PrivatePalette.m_hObject) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, kCatcher, __FILE__, __LINE__,
                                 "Deleting Existing HPALETTE in CKColors::InitPalette!");
    deleteReported(m_PrivatePalette, "m_PrivatePalette", "CKColors::InitPalette");
  }
  colorLog("Initializing Palette.");
  m_nPaletteEntries = InitPaletteStruct(palette, 0, kPaletteSize - 1, lpszPaletteFile);
  palette->palNumEntries = WORD(m_nPaletteEntries);
  if (m_nPaletteEntries == 0) return FALSE;
  if (!m_PrivatePalette.CreatePalette(palette)) return FALSE;
  if (pDC) return RealizePalette(pDC);
  return TRUE;
}

BOOL CKColors::RealizePalette(CDC *pDC) {
  if (!m_PrivatePalette.m_hObject) return FALSE;
  CleanupResources();
  m_PublicPalette.Attach(m_PrivatePalette.Detach());
  CDC *dc = deviceOf(pDC);
  CPalette *previous = nullptr;
  bool selected = false;
  if (dc) {
    if (dc->GetDeviceCaps(DRIVERVERSION)) {
      previous = dc->SelectPalette(&m_PublicPalette, FALSE);
      selected = true;
      UINT mapped = dc->RealizePalette();
      colorLog("%d Color Entries Loaded, %d Unique Palette Entries Realized.", m_nPaletteEntries, int(mapped));
    } else {
      colorLog("Device Context hDC == NULL, No Palette Support, Palette Not Realized.");
    }
  }
  BOOL palette = IsKColorSupported(pDC);
  for (const BrushSlot &slot : kBrushes)
    slot.brush->CreateSolidBrush(palette ? GetPaletteRGBColorRef(slot.standard) : COLORREF(GetSysColor(slot.fallback)));
  if (selected) dc->SelectPalette(previous, FALSE);
  return TRUE;
}
