// The colour model: the shared palette built from the fixed colours and a
// colour file, colours at simulated display depths, severities, scales, paths.
#include <afxwin.h>

#include <cstdlib>
#include <regex>

#include "../../basekit/tests/basekit_fixture.h"
#include "kcolors.h"
#include "keyring.h"

using ktest::LogCapture;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

// The program's folder in the platform's form, and in the host's.
std::string programDir() { return K_OUT_DIR; }

class KColorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("K_DISPLAYDEPTH", "24", 1);
    setLeanNMean(0);
    paletteFile_ = "t_kcolors_" + std::to_string(getpid()) + ".dat";
  }
  void TearDown() override {
    std::filesystem::remove(programDir() + "/" + paletteFile_);
    setenv("K_DISPLAYDEPTH", "24", 1);
  }
  static void setLeanNMean(DWORD on) {
    CKWritableKeyRing ring;
    ring.WriteLeanNMean(on);
  }
  // A colour file of the given colours, one pixel count each, beside the program.
  void writePalette(const std::vector<COLORREF> &colors) {
    std::ofstream f(programDir() + "/" + paletteFile_, std::ios::binary);
    f << "1 bitmap file(s) represented.\nart.bmp\n\n" << colors.size() << " color(s) represented.\n";
    for (COLORREF c : colors) {
      char line[80];
      snprintf(line, sizeof line, "00%02X%02X%02X  Count: 1  R: %d  G: %d  B: %d\n", GetBValue(c), GetGValue(c),
               GetRValue(c), GetRValue(c), GetGValue(c), GetBValue(c));
      f << line;
    }
    f << "\n\n";
  }
  std::string colorLog() const { return ktest::readFile(std::string(CKEventLog::m_strLogPath) + "/SysColor.Log"); }
  std::vector<PALETTEENTRY> entries(CPalette *palette) {
    std::vector<PALETTEENTRY> e(size_t(palette->GetEntryCount()));
    if (!e.empty()) palette->GetPaletteEntries(0, UINT(e.size()), e.data());
    return e;
  }

  LogCapture log;
  std::string paletteFile_;
};

bool hasEntry(const std::vector<PALETTEENTRY> &e, int r, int g, int b) {
  for (const PALETTEENTRY &p : e)
    if (p.peRed == r && p.peGreen == g && p.peBlue == b) return true;
  return false;
}

}  // namespace

TEST_F(KColorsTest, PaletteTakesFixedColoursThenTheFileWithoutDuplicates) {
  writePalette({RGB(8, 15, 3), RGB(241, 250, 255), RGB(240, 240, 240), RGB(183, 187, 209), RGB(1, 200, 2),
                RGB(1, 200, 2)});
  CKColors colors;
  ASSERT_TRUE(colors.InitPalette(paletteFile_.c_str()));
  EXPECT_EQ(CKColors::m_nPaletteEntries, 34 + 2);
  auto e = entries(colors.GetPrivatePalette());
  ASSERT_EQ(e.size(), 36u);
  EXPECT_EQ(e[0].peRed, 0);
  EXPECT_EQ(e[19].peRed, 255);
  EXPECT_EQ((int)e[20].peRed, 183);  // BtnFace, the first standard colour placed
  EXPECT_EQ((int)e[34].peRed, 240);
  EXPECT_EQ((int)e[35].peGreen, 200);
  EXPECT_FALSE(hasEntry(e, 8, 15, 3));
  EXPECT_FALSE(hasEntry(e, 241, 250, 255));
  std::string text = colorLog();
  EXPECT_NE(text.find("CKColors Ctor"), std::string::npos);
  EXPECT_NE(text.find("Loading System Colors ..."), std::string::npos);
  EXPECT_NE(text.find("Loading Standard K Colors ..."), std::string::npos);
  EXPECT_NE(text.find("Loading Severity Colors ..."), std::string::npos);
  EXPECT_NE(text.find("Loading Colors from C:\\"), std::string::npos) << text;
  EXPECT_NE(text.find("DUP: R ==   8, G ==  15, B ==   3"), std::string::npos);
  EXPECT_NE(text.find(" 34: R == 240, G == 240, B == 240"), std::string::npos);
  EXPECT_EQ(CKColors::GetPalette()->m_hObject, nullptr) << "not handed over yet";
}

TEST_F(KColorsTest, FullPaletteAndOneColourMore) {
  std::vector<COLORREF> colors;
  for (int i = 0; (int)colors.size() < 222; ++i) colors.push_back(RGB(20 + i % 200, 30 + i / 200, 100));
  writePalette(colors);
  {
    CKColors c;
    ASSERT_TRUE(c.InitPalette(paletteFile_.c_str()));
    EXPECT_EQ(CKColors::m_nPaletteEntries, 256);
    EXPECT_EQ(colorLog().find("ran out of palette space"), std::string::npos);
  }
  colors.push_back(RGB(7, 200, 200));
  writePalette(colors);
  size_t before = log.size();
  CKColors c;
  ASSERT_TRUE(c.InitPalette(paletteFile_.c_str()));
  EXPECT_EQ(CKColors::m_nPaletteEntries, 256);
  EXPECT_NE(colorLog().find("Warning: KColors ran out of palette space after 222 colors from file!\r\n"),
            std::string::npos);
  EXPECT_NE(log.since(before).find("class CKColors"), std::string::npos);
  EXPECT_NE(log.since(before).find("KColors ran out of palette space after 222 colors from file!"),
            std::string::npos);
}

TEST_F(KColorsTest, MissingFileAndReducedColourMode) {
  {
    CKColors c;
    size_t before = log.size();
    ASSERT_TRUE(c.InitPalette("no_such_palette.dat"));
    EXPECT_EQ(CKColors::m_nPaletteEntries, 34);
    EXPECT_NE(log.since(before).find("Could not open Color Palette File C:\\"), std::string::npos);
    EXPECT_NE(colorLog().find("Warning:  Could not open Color Palette File "), std::string::npos);
  }
  writePalette({RGB(1, 200, 2)});
  setLeanNMean(1);
  CKColors c;
  ASSERT_TRUE(c.InitPalette(paletteFile_.c_str()));
  EXPECT_TRUE(CKColors::IsLeanNMean());
  EXPECT_EQ(CKColors::m_nPaletteEntries, 28);
  EXPECT_EQ(colorLog().find("Loading Colors from"), std::string::npos);
  EXPECT_EQ(colorLog().find("Loading Severity Colors"), std::string::npos);
}

TEST_F(KColorsTest, ColoursAndBrushesAtEachDisplayDepth) {
  CKColors colors;
  struct Case {
    const char *depth;
    bool paletteColours;  // with the shared palette realised
    bool paletteNeeded;
  } cases[] = {{"4", false, false}, {"8", true, true}, {"16", true, false}, {"24", true, false}};
  for (const Case &c : cases) {
    setenv("K_DISPLAYDEPTH", c.depth, 1);
    CClientDC dc(nullptr);
    ASSERT_TRUE(colors.InitPalette("", &dc)) << c.depth;
    EXPECT_EQ(CKColors::GetDeviceLogColors(&dc), atoi(c.depth));
    EXPECT_EQ(CKColors::IsKColorSupported(&dc), c.paletteColours) << c.depth;
    EXPECT_EQ(CKColors::IsKPaletteNeeded(&dc), c.paletteNeeded) << c.depth;
    if (c.paletteColours) {
      EXPECT_EQ(CKColors::GetBtnFaceColor(&dc), PALETTERGB(183, 187, 209));
      EXPECT_EQ(CKColors::GetSkyBlueWindowColor(&dc), PALETTERGB(0, 0, 0));
      EXPECT_EQ(CKColors::GetSeverityColor(&dc, 3), PALETTERGB(255, 143, 81));
    } else {
      EXPECT_EQ(CKColors::GetBtnFaceColor(&dc), COLORREF(GetSysColor(COLOR_BTNFACE)));
      EXPECT_EQ(CKColors::GetYellowWindowColor(&dc), RGB(255, 255, 0));
      EXPECT_EQ(CKColors::GetShmemTextColor(&dc), COLORREF(GetSysColor(COLOR_BTNHIGHLIGHT)));
      EXPECT_EQ(CKColors::GetSeverityColor(&dc, 2), RGB(255, 255, 255));
      EXPECT_EQ(CKColors::GetSeverityColor(&dc, 4), RGB(255, 255, 0));
      EXPECT_EQ(CKColors::GetSeverityColor(&dc, 5), RGB(255, 0, 0));
    }
    LOGBRUSH lb{};
    ASSERT_TRUE(CKColors::GetDlgFaceBrush()->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, c.paletteColours ? PALETTERGB(183, 187, 209) : COLORREF(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(CKColors::GetWindowHBRUSH(), HBRUSH(CKColors::m_WindowBrush.m_hObject));
    EXPECT_NE(CKColors::GetWindowHBRUSH(), nullptr);
  }
  // Without a device context the test follows the shared palette alone.
  EXPECT_TRUE(CKColors::IsKColorSupported(nullptr));
  EXPECT_EQ(CKColors::GetDeviceLogColors(nullptr), 0);
  CDC empty;
  EXPECT_EQ(CKColors::GetDeviceLogColors(&empty), 0);
  EXPECT_FALSE(CKColors::IsKPaletteNeeded(&empty));
}

TEST_F(KColorsTest, HandOverOnceRealisesOnAPaletteDevice) {
  setenv("K_DISPLAYDEPTH", "8", 1);
  CKColors colors;
  ASSERT_TRUE(colors.InitPalette(""));
  CClientDC dc(nullptr);
  size_t before = colorLog().size();
  ASSERT_TRUE(colors.RealizePalette(&dc));
  EXPECT_NE(CKColors::GetPalette()->m_hObject, nullptr);
  EXPECT_EQ(colors.GetPrivatePalette()->m_hObject, nullptr);
  EXPECT_TRUE(std::regex_search(colorLog().substr(before),
                                std::regex("34 Color Entries Loaded, \\d+ Unique Palette Entries Realized\\.")))
      << colorLog().substr(before);
  HBRUSH brush = CKColors::GetBtnFaceHBRUSH();
  EXPECT_FALSE(colors.RealizePalette(&dc));
  EXPECT_EQ(CKColors::GetBtnFaceHBRUSH(), brush) << "a second hand-over keeps the brushes";
  EXPECT_NE(dc.GetCurrentPalette()->m_hObject, CKColors::GetPalette()->m_hObject) << "previous palette selected back";
}

TEST_F(KColorsTest, LastUserFreesEverything) {
  {
    CKColors a, b;
    CClientDC dc(nullptr);
    ASSERT_TRUE(a.InitPalette("", &dc));
    EXPECT_EQ(CKColors::m_nRefCount, 2);
  }
  EXPECT_EQ(CKColors::m_nRefCount, 0);
  EXPECT_EQ(CKColors::GetPalette()->m_hObject, nullptr);
  EXPECT_EQ(CKColors::GetBtnFaceHBRUSH(), nullptr);
}

TEST(KColorsStatic, Severities) {
  struct Case {
    double value, mean, sigma;
    int severity;
  } cases[] = {{0, 10, 2, 0},  {10, 0, 2, 0},   {10, 10, 0, 0},  {10, 10, -0.0, 0}, {8.9, 10, 2, 0},
               {9, 10, 2, 1},  {10.9, 10, 2, 1}, {11, 10, 2, 2}, {12, 10, 2, 3},    {13.9, 10, 2, 3},
               {14, 10, 2, 4}, {16, 10, 2, 5},  {17.9, 10, 2, 5}, {18, 10, 2, 6},   {1e9, 10, 2, 6}};
  for (const Case &c : cases)
    EXPECT_EQ(CKColors::GetSeverity(c.value, c.mean, c.sigma), c.severity) << c.value << " " << c.mean << " " << c.sigma;
}

TEST(KColorsStatic, OutOfRangeSeverityColourIsLogged) {
  LogCapture log;
  size_t before = log.size();
  EXPECT_EQ(CKColors::GetSeverityColor(nullptr, 9), CKColors::GetSeverityColor(nullptr, 6));
  EXPECT_EQ(CKColors::GetSeverityColor(nullptr, -2), CKColors::GetSeverityColor(nullptr, 0));
  std::string text = log.since(before);
  EXPECT_NE(text.find("Warning: "), std::string::npos);
  EXPECT_NE(text.find("class CKColors ("), std::string::npos);
  EXPECT_NE(text.find("Severity Color Out Of Range."), std::string::npos);
}

TEST(KColorsStatic, Scales) {
  struct Case {
    int index, count;
    BYTE r, g, b;
  } rainbow[] = {{0, 18, 255, 127, 128}, {6, 18, 128, 255, 127}, {12, 18, 127, 128, 255},
                 {17, 18, 233, 128, 149}, {40, 18, 233, 128, 149}, {3, 0, 128, 128, 128}, {0, 2, 255, 127, 128}},
    grey[] = {{0, 10, 181, 181, 203}, {9, 10, 62, 58, 102}, {-5, 10, 181, 181, 203}, {2, 0, 220, 222, 236},
              {2, -3, 220, 222, 236}};
  for (const Case &c : rainbow) {
    BYTE r, g, b;
    CKColors::SpectrumRGBRainbow(c.index, c.count, r, g, b);
    EXPECT_EQ((std::tuple<int, int, int>(r, g, b)), (std::tuple<int, int, int>(c.r, c.g, c.b))) << c.index << "/" << c.count;
  }
  for (const Case &c : grey) {
    BYTE r, g, b;
    CKColors::SpectrumRGBGreyScale(c.index, c.count, r, g, b);
    EXPECT_EQ((std::tuple<int, int, int>(r, g, b)), (std::tuple<int, int, int>(c.r, c.g, c.b))) << c.index << "/" << c.count;
  }
}

TEST(KColorsStatic, TablesAndPaths) {
  EXPECT_EQ(CKColors::GetKColorRed(0), 183);
  EXPECT_EQ(CKColors::GetKColorBlue(18), 252);
  EXPECT_EQ(CKColors::GetKColorRed(19), 0);
  EXPECT_EQ(CKColors::GetKColorGreen(-1), 0);
  EXPECT_EQ(CKColors::GetSystemColorGreen(9), 202);
  EXPECT_EQ(CKColors::GetSystemColorBlue(-1), 0);
  EXPECT_EQ(CKColors::GetSystemColorRed(20), 0);
  EXPECT_EQ(std::string(CKColors::MakeBmpPath("a.bmp", "C:\\art")), "C:\\art\\a.bmp");
  EXPECT_EQ(std::string(CKColors::MakeBmpPath("a.bmp", "C:\\art\\")), "C:\\art\\a.bmp");
  EXPECT_EQ(std::string(CKColors::MakeBmpPath("a.bmp", "")), "a.bmp");
  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string prog(module, n);
  EXPECT_EQ(std::string(CKColors::MakeBmpPath("a.bmp", nullptr)), prog.substr(0, prog.rfind('\\') + 1) + "a.bmp");
}
