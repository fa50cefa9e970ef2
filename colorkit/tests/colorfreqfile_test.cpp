// The palette colour file reader against good and bad files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colorfreq.h"
#include "colorfreqfile.h"

namespace {

class ColorFreqFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kcolorfreq-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string &text) {
    std::string path = dir_ + "/pal" + std::to_string(n_++) + ".dat";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::vector<std::pair<COLORREF, long>> colors(CColorFreqFile &f) {
    std::vector<std::pair<COLORREF, long>> out;
    for (POSITION pos = f.GetColorList().GetHeadPosition(); pos;) {
      auto *c = static_cast<CColorFreq *>(f.GetColorList().GetNext(pos));
      out.push_back({c->m_color, c->m_count});
    }
    return out;
  }
  std::string dir_;
  int n_ = 0;
};

const char kGood[] =
    "2 bitmap file(s) represented.\n"
    "dlg_top.bmp\n"
    "a name with  blanks.bmp\n"
    "\n"
    "3 color(s) represented.\n"
    "00FF8040  Count: 17  R: 64  G: 128  B: 255\n"
    "00000001  Count: 900  R: 1  G: 0  B: 0\n"
    "00102030  Count: 3  R: 48  G: 32  B: 16\n"
    "\n"
    "\n";

}  // namespace

TEST_F(ColorFreqFileTest, ReadsTheFirstTableInFileOrder) {
  CColorFreqFile f;
  // A second table after the first is ignored.
  ASSERT_TRUE(f.Read(write(std::string(kGood) + "1 bitmap file(s) represented.\nx.bmp\n\n1 color(s) represented.\n"
                                                  "00ABCDEF  Count: 5  R: 1  G: 2  B: 3\n\n\n")
                         .c_str()));
  auto c = colors(f);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], (std::pair<COLORREF, long>{RGB(0x40, 0x80, 0xFF), 17}));
  EXPECT_EQ(c[1], (std::pair<COLORREF, long>{RGB(1, 0, 0), 900}));
  EXPECT_EQ(c[2].first, RGB(0x30, 0x20, 0x10));
  EXPECT_EQ(CColorFreqFile::BucketOf(c[0].first), 191);
  ASSERT_EQ(f.GetBucket(191).GetCount(), 1);
  EXPECT_EQ(static_cast<CColorFreq *>(f.GetBucket(191).GetHead())->m_count, 17);
  ASSERT_EQ(f.GetFileNames().GetCount(), 2);
  EXPECT_EQ(f.GetFileNames().GetTail(), "a name with  blanks.bmp");

  // Reading again starts afresh.
  ASSERT_TRUE(f.Read(write("1 bitmap file(s) represented.\na\n\n1 color(s) represented.\n"
                           "00000102  Count: 1  R: 2  G: 1  B: 0\n")
                         .c_str()));
  EXPECT_EQ(colors(f).size(), 1u);
  EXPECT_EQ(f.GetBucket(191).GetCount(), 0);
  EXPECT_EQ(f.GetFileNames().GetCount(), 1);
}

TEST_F(ColorFreqFileTest, RefusesBadFiles) {
  struct Case {
    const char *what;
    std::string text;
  } cases[] = {
      {"no bitmaps", "0 bitmap file(s) represented.\n\n1 color(s) represented.\n00000001  Count: 1\n"},
      {"no colours", "1 bitmap file(s) represented.\na\n\n0 color(s) represented.\n"},
      {"last colour without newline",
       "1 bitmap file(s) represented.\na\n\n2 color(s) represented.\n00000001  Count: 1\n00000002  Count: 2"},
      {"zero count", "1 bitmap file(s) represented.\na\n\n2 color(s) represented.\n00000001  Count: 0\n00000002  Count: 2\n"},
      {"missing count", "1 bitmap file(s) represented.\na\n\n1 color(s) represented.\n00000001  Count:\n"},
      {"only a colour", "1 bitmap file(s) represented.\na\n\n1 color(s) represented.\n00000001\n"},
      {"not hexadecimal", "1 bitmap file(s) represented.\na\n\n1 color(s) represented.\nzz  Count: 4\n"},
      {"all ones", "1 bitmap file(s) represented.\na\n\n1 color(s) represented.\nFFFFFFFF  Count: 4\n"},
      {"blank colour line", "1 bitmap file(s) represented.\na\n\n1 color(s) represented.\n   \n"},
      {"short colour table", "1 bitmap file(s) represented.\na\n\n3 color(s) represented.\n00000001  Count: 1\n"},
      {"short header", "3 bitmap file(s) represented.\na\nb\n"},
      {"empty", ""},
      {"words", "bitmaps\n"},
  };
  for (const Case &c : cases) {
    CColorFreqFile f;
    EXPECT_FALSE(f.Read(write(c.text).c_str())) << c.what;
  }
  CColorFreqFile f;
  EXPECT_FALSE(f.Read((dir_ + "/missing.dat").c_str()));
  EXPECT_FALSE(f.Read(nullptr));
  EXPECT_TRUE(f.GetColorList().IsEmpty());
}

TEST_F(ColorFreqFileTest, NegativeCountsAndLongLines) {
  CColorFreqFile f;
  // A negative name count reads no names; a negative colour count reads one more line.
  EXPECT_TRUE(f.Read(write("-2 bitmap file(s) represented.\n\n-1 color(s) represented.\nextra\n").c_str()));
  EXPECT_TRUE(f.GetColorList().IsEmpty());
  // A name longer than the line buffer continues as the next line.
  std::string longName(600, 'n');
  EXPECT_FALSE(f.Read(write("1 bitmap file(s) represented.\n" + longName + "\n\n1 color(s) represented.\n"
                            "00000001  Count: 1\n")
                          .c_str()));
}

TEST_F(ColorFreqFileTest, ReadsWhatTheFrequencyWriterWrites) {
  CColorFrequencies table;
  table.AddName("art.bmp");
  table.AddPixels(RGB(10, 20, 30), 5);
  table.AddPixels(RGB(200, 100, 50), 9);
  table.AddPixels(RGB(1, 2, 3), 5);
  table.OrderByCount();
  std::string path = dir_ + "/written.dat";
  ASSERT_TRUE(WriteFrequencyTable(table, path.c_str(), 0, FALSE));
  CColorFreqFile f;
  ASSERT_TRUE(f.Read(path.c_str()));
  auto c = colors(f);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], (std::pair<COLORREF, long>{RGB(200, 100, 50), 9}));
  EXPECT_EQ(c[1], (std::pair<COLORREF, long>{RGB(1, 2, 3), 5}));
  EXPECT_EQ(c[2], (std::pair<COLORREF, long>{RGB(10, 20, 30), 5}));
}
