// Colour frequency tables, the frequency file writer and the palette file,
// checked against bytes built from the file layouts; the shared BMP header
// checks.
#include "colorfreq.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bitmap24file.h"
#include "bmpfixture.h"

namespace fs = std::filesystem;

namespace {

class ColorFreqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("k_colorfreq_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char *name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

COLORREF rgb(int r, int g, int b) { return COLORREF(r | g << 8 | b << 16); }

TEST_F(ColorFreqTest, BlockOrderedByCountThenColourValue) {
  CColorFrequencies t;
  t.AddName("one.bmp");
  t.AddName("two.bmp");
  t.AddPixels(rgb(255, 0, 0), 2);
  t.AddPixels(rgb(1, 2, 3), 5);
  t.AddPixels(rgb(0, 0, 255), 2);
  t.AddPixels(rgb(0, 255, 0), 2);
  t.AddPixels(rgb(1, 2, 3), 1);  // same record: 6
  t.OrderByCount();
  std::string f = path("freq.dat");
  FreqWriteStatus st;
  ASSERT_TRUE(WriteFrequencyTable(t, f.c_str(), 0, FALSE, &st));
  EXPECT_EQ(st, kFreqWritten);
  EXPECT_EQ(bmpfix::read(f),
            "2 bitmap file(s) represented.\n"
            "one.bmp\n"
            "two.bmp\n"
            "\n"
            "4 color(s) represented.\n"
            "00030201  Count: 6  R: 1  G: 2  B: 3\n"
            "000000FF  Count: 2  R: 255  G: 0  B: 0\n"
            "0000FF00  Count: 2  R: 0  G: 255  B: 0\n"
            "00FF0000  Count: 2  R: 0  G: 0  B: 255\n"
            "\n\n");

  // Filtered and appended: only colours counted at most twice, the colour
  // count still counts all.
  ASSERT_TRUE(WriteFrequencyTable(t, f.c_str(), 2, TRUE));
  std::string both = bmpfix::read(f);
  EXPECT_EQ(both.substr(both.find("\n\n\n") + 3),
            "2 bitmap file(s) represented.\none.bmp\ntwo.bmp\n\n4 color(s) represented.\n"
            "000000FF  Count: 2  R: 255  G: 0  B: 0\n"
            "0000FF00  Count: 2  R: 0  G: 255  B: 0\n"
            "00FF0000  Count: 2  R: 0  G: 0  B: 255\n\n\n");
}

TEST_F(ColorFreqTest, NothingToWriteLeavesTheFile) {
  std::string f = path("keep.dat");
  bmpfix::write(f, {'x', 'y'});
  CColorFrequencies empty;
  empty.AddName("a.bmp");
  empty.OrderByCount();
  FreqWriteStatus st;
  EXPECT_FALSE(WriteFrequencyTable(empty, f.c_str(), 0, FALSE, &st));
  EXPECT_EQ(st, kFreqNothingToWrite);
  CColorFrequencies many;
  many.AddPixels(rgb(9, 9, 9), 3);
  many.OrderByCount();
  EXPECT_FALSE(WriteFrequencyTable(many, f.c_str(), 2, FALSE, &st));  // no colour counted <= 2
  EXPECT_EQ(st, kFreqNothingToWrite);
  EXPECT_EQ(bmpfix::read(f), "xy");
  EXPECT_FALSE(WriteFrequencyTable(many, path("no/such/dir.dat").c_str(), 0, FALSE, &st));
  EXPECT_EQ(st, kFreqOpenFailed);
}

TEST_F(ColorFreqTest, CountsTheRowsOfABitmapFile) {
  // 3 x 2, top-down: stride 12, padding bytes are not pixels.
  auto bytes = bmpfix::make(3, 2, [](int x, int y) { return bmpfix::Rgb{uint8_t(x), 7, uint8_t(y)}; },
                            bmpfix::Options{.topDown = true});
  std::string f = path("td.bmp");
  bmpfix::write(f, bytes);
  CBitmap24File bmp;
  ASSERT_TRUE(bmp.Load(f.c_str()));
  EXPECT_EQ(bmp.Stride(), 12u);
  EXPECT_EQ(bmp.Rows(), 2u);
  EXPECT_TRUE(bmp.TopDown());
  CColorFrequencies t;
  t.CountBitmap("td.bmp", bmp);
  EXPECT_EQ(t.ColorCount(), 6);
  EXPECT_EQ(t.Names().GetCount(), 1);
  EXPECT_EQ(t.HashList(ColorHash(rgb(2, 7, 1))).GetCount(), 1);
}

TEST(Bmp24Header, ChecksBeyondTheFieldsHueCountSees) {
  auto base = bmpfix::make(2, 2, [](int, int) { return bmpfix::Rgb{1, 2, 3}; });
  struct Case {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> bend;
    bool ok;
  } cases[] = {
      {"as made", [](std::vector<uint8_t> &) {}, true},
      {"two planes", [](std::vector<uint8_t> &v) { bmpfix::put16(v, 26, 2); }, false},
      {"core header of 12 bytes", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 14, 12); }, false},
      {"pixels inside the headers", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 10, 40); }, false},
      {"bfSize at the offset", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 2, 54); }, false},
      {"one row short", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 2, uint32_t(v.size() - 8)); }, false},
      {"width 0", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 18, 0); }, false},
      {"height 0", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 22, 0); }, false},
      {"height INT_MIN", [](std::vector<uint8_t> &v) { bmpfix::put32(v, 22, 0x80000000u); }, false},
  };
  for (const auto &c : cases) {
    auto v = base;
    c.bend(v);
    Bmp24Layout l;
    EXPECT_EQ(CheckBmp24Header(v.data(), v.data() + 14, v.size(), &l), c.ok) << c.what;
  }
  Bmp24Layout l;
  ASSERT_TRUE(CheckBmp24Header(base.data(), base.data() + 14, base.size(), &l));
  EXPECT_EQ(l.offBits, 54u);
  EXPECT_EQ(l.length, 16u);
  EXPECT_EQ(l.stride, 8u);
  EXPECT_EQ(l.imageBytes, 16u);
  // Declared data beyond the real file.
  EXPECT_FALSE(CheckBmp24Header(base.data(), base.data() + 14, base.size() - 1, &l));
}

TEST_F(ColorFreqTest, PaletteFileGoldenBytes) {
  CColorFrequencies t;
  t.AddPixels(rgb(10, 20, 30), 9);
  t.AddPixels(rgb(40, 50, 60), 5);
  t.AddPixels(rgb(70, 80, 90), 1);
  t.OrderByCount();
  std::string f = path("pal.pal");
  ASSERT_EQ(WritePaletteFile(f.c_str(), t, 256), kPalWritten);
  std::string got = bmpfix::read(f);
  std::string want("RIFF\x10\x04\x00\x00PAL data\x04\x04\x00\x00\x00\x03\x00\x01", 24);
  want += std::string("\x0a\x14\x1e\x00\x28\x32\x3c\x00\x46\x50\x5a\x00", 12);
  want += std::string(253 * 4, '\0');
  EXPECT_EQ(got.size(), 1048u);
  EXPECT_EQ(got, want);

  ASSERT_EQ(WritePaletteFile(f.c_str(), t, 2), kPalWritten);
  got = bmpfix::read(f);
  EXPECT_EQ(got.size(), 24u + 12u);
  EXPECT_EQ(got.substr(4, 4), std::string("\x1c\x00\x00\x00", 4));
  EXPECT_EQ(got.substr(22, 2), std::string("\x03\x00", 2));

  EXPECT_EQ(WritePaletteFile(path("big.pal").c_str(), t, 65536), kPalTooMany);
  EXPECT_FALSE(fs::exists(path("big.pal")));
  EXPECT_EQ(WritePaletteFile(path("x/y.pal").c_str(), t, 0), kPalOpenFailed);
}

}  // namespace
