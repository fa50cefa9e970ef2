// The tool-tip text rule and the sample generators over scripted numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "ocxpage.h"

#include <kcrt.h>

namespace {

struct Script {
  std::deque<int> numbers;
  int drawn = 0;
  explicit Script(std::initializer_list<int> n) : numbers(n) {
    kplat::setRandHook([this] {
      ++drawn;
      if (numbers.empty()) return 0;
      int v = numbers.front();
      numbers.pop_front();
      return v;
    });
  }
  ~Script() { kplat::setRandHook(nullptr); }
};

TEST(GaugeDemoToolTip, UnescapeTable) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"A\\nB\\tC\\rD\\xE\\", "A\nB\tC\rD\\xE\\"},
      {"", ""},
      {"\\\\n", "\\\n"},
      {"LoadStrip Control\\nTotal Threads\\t12\\n", "LoadStrip Control\nTotal Threads\t12\n"},
      {"Fuel Tank Control\\nMaximum\\t100\\nValue\\t30\\nMinimum\\t0\\n",
       "Fuel Tank Control\nMaximum\t100\nValue\t30\nMinimum\t0\n"},
      {"plain", "plain"},
      {"\\", "\\"},
  };
  for (const Case &c : cases) EXPECT_EQ(COcxPropertyPage::UnescapeToolTipText(c.in), CString(c.out)) << c.in;
}

TEST(GaugeDemoSamples, RangeOfR) {
  Script s{0, 16383, 32767};
  EXPECT_EQ(COcxPropertyPage::R(100), 0);
  EXPECT_EQ(COcxPropertyPage::R(100), 49);
  EXPECT_EQ(COcxPropertyPage::R(100), 100);
}

TEST(GaugeDemoSamples, LoadStripEyeballTankXychart) {
  {
    Script s{437, 32767, 0};  // r(150) = 2 threads: 100, 0
    KDemoSample k = COcxPropertyPage::MakeLoadStripSample("T");
    EXPECT_EQ(k.count, 2);
    EXPECT_EQ(k.values, (std::vector<double>{100, 0}));
    EXPECT_EQ(k.text, CString("T\nTotal Threads\t2\n"));
  }
  {
    Script s{32767, 0, 16383, 32767};  // mean 105, sigma -5, value 49, sum 10
    KDemoSample k = COcxPropertyPage::MakeEyeballSample("T");
    EXPECT_EQ(k.mean, 105);
    EXPECT_EQ(k.sigma, -5);
    EXPECT_EQ(k.value, 49);
    EXPECT_EQ(k.sum, 10);
    EXPECT_EQ(k.text, CString("T\nValue\t49\nMean\t105\nSigma\t-5\nCuSum\t10\n"));
  }
  {
    Script s{1000, 32767};
    KDemoSample k = COcxPropertyPage::MakeTankLevelSample("T");
    EXPECT_EQ(k.maximum, 1000);
    EXPECT_EQ(k.value, 1000);
    EXPECT_EQ(k.minimum, 0);
    EXPECT_EQ(k.text, CString("T\nMaximum\t1000\nValue\t1000\nMinimum\t0\n"));
  }
  {
    Script s{4916, 32767, 0, 16383};  // r(20) = 3
    KDemoSample k = COcxPropertyPage::MakeXychartSample("T");
    EXPECT_EQ(k.count, 3);
    EXPECT_EQ(k.times, (std::vector<long>{2400, 0, 1199}));
    EXPECT_EQ(k.text, CString("T\nTotal Failures\t3\n"));
  }
}

TEST(GaugeDemoSamples, FunnelDrawsAFreshGForEachValue) {
  // severity, queue mean, sigma, g, wait mean, sigma, g
  Script s{32767, 0, 32767, 32767, 32767, 32767, 0};
  KDemoSample k = COcxPropertyPage::MakeFunnelSample("T");
  EXPECT_EQ(s.drawn, 7);
  EXPECT_EQ(k.severity, 6);
  EXPECT_EQ(k.mean, 200);
  EXPECT_EQ(k.sigma, 100);
  EXPECT_EQ(k.value, 200 - 200 + 500);
  EXPECT_EQ(k.waitMean, 600);
  EXPECT_EQ(k.waitSigma, 100);
  EXPECT_EQ(k.waitValue, 600 - 200);
  EXPECT_EQ(k.peak, 9999);
  EXPECT_EQ(k.waitPeak, 9999);
  EXPECT_EQ(k.text, CString("T\nQueue\tWait\n500\tValue\t400\n9999\tPeak\t9999\n200\tMean\t600\n100\tSigma\t100\n"));
}

TEST(GaugeDemoSamples, PipelineOddAndEvenBranches) {
  Script s{7, 3, 5, 9, 2};  // send: 7, odd -> 7 * 32768 + 5; receive: 9, even -> 9
  KDemoSample k = COcxPropertyPage::MakePipelineSample("T");
  EXPECT_EQ(k.send, 7.0 * 32768 + 5);
  EXPECT_EQ(k.receive, 9);
  EXPECT_EQ(s.drawn, 5);
  EXPECT_EQ(k.text, CString("T\nTx Value\t229381\nRx Value\t9\n"));
}

TEST(GaugeDemoSamples, RampAndTrendlineStatistics) {
  {
    Script s{0, 32767, 16383};
    KDemoSample k = COcxPropertyPage::MakeRampSample("T");
    EXPECT_EQ(k.mean, 200);
    EXPECT_EQ(k.sigma, 100);
    EXPECT_NEAR(k.value, 200 - 200 + 500 * 16383 / 32767.0, 1e-9);
    EXPECT_EQ(k.peak, 9999);
  }
  {
    // 25 points (r(175) = 0): times grow by 10, values alternate 0 and 100.
    std::initializer_list<int> none{};
    Script s(none);
    std::vector<int> numbers{0};
    for (int i = 0; i < 25; ++i) numbers.push_back(10), numbers.push_back(i % 2 ? 32767 : 0);
    s.numbers.assign(numbers.begin(), numbers.end());
    KDemoSample k = COcxPropertyPage::MakeTrendlineSample("T");
    ASSERT_EQ(k.count, 25);
    EXPECT_EQ(k.times[1] - k.times[0], 10);
    EXPECT_EQ(k.highest, 100);
    EXPECT_EQ(k.lowest, 0);
    EXPECT_NEAR(k.mean, 1200.0 / 25, 1e-9);
    double var = (13 * 48.0 * 48.0 + 12 * 52.0 * 52.0) / 25;
    EXPECT_NEAR(k.sigma, std::sqrt(var), 1e-9);
    EXPECT_EQ(k.text.Right(1) == "\n", false);
  }
}

TEST(GaugeDemoSamples, TimelineSteps) {
  // 5 points (r(995) = 0); d per point: 51 (style 3, x1000), 52 (the step), else x60.
  auto d = [](int v) { return v * 32767 / 100 + 1; };  // r(100) = v
  Script s{0, d(51), 5, d(52), 6, d(10), 7, d(51), 8, d(0), 9};
  KDemoSample k = COcxPropertyPage::MakeTimelineSample("T");
  ASSERT_EQ(k.count, 5);
  EXPECT_EQ(k.styles, (std::vector<short>{3, 0, 0, 3, 0}));
  EXPECT_EQ(k.times[1] - k.times[0], 2);
  EXPECT_EQ(k.times[2] - k.times[1], 120);
  EXPECT_EQ(k.times[3] - k.times[2], 2000);
  EXPECT_EQ(k.times[4] - k.times[3], 120);
  EXPECT_EQ(k.text, CString("T\nPoints\t5\nHighest\t0\nLowest\t0"));
}

}  // namespace

namespace {

// A 24-bit BMP of the program folder: width, height and pixels (top row first), RGB.
struct Bmp {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

bool readBmp(const std::string &name, Bmp &out) {
  FILE *f = std::fopen((std::string(K_OUT_DIR) + "/" + name).c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> d;
  unsigned char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) d.insert(d.end(), buf, buf + n);
  std::fclose(f);
  auto u32 = [&](size_t at) { return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24; };
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || (d[28] | d[29] << 8) != 24) return false;
  uint32_t off = u32(10);
  out.w = int(u32(18));
  int rawH = int(int32_t(u32(22)));
  out.h = std::abs(rawH);
  size_t stride = (size_t(out.w) * 3 + 3) & ~size_t(3);
  if (d.size() < off + stride * size_t(out.h)) return false;
  out.px.resize(size_t(out.w) * size_t(out.h));
  for (int y = 0; y < out.h; ++y) {
    size_t row = off + stride * size_t(rawH > 0 ? out.h - 1 - y : y);
    for (int x = 0; x < out.w; ++x) {
      const unsigned char *p = &d[row + size_t(x) * 3];
      out.px[size_t(y) * size_t(out.w) + size_t(x)] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

// The artwork the pages load: each mask is black exactly where its pictures are
// (magenta outside them), and white elsewhere.
TEST(GaugeDemoArtwork, MasksAreBlackExactlyWhereThePicturesAre) {
  struct Set {
    const char *mask;
    std::vector<const char *> pictures;
  } sets[] = {
      {"32iovm.bmp", {"32iovu.bmp", "32iovd.bmp"}},
      {"16Msk.bmp", {"16u.bmp", "16d.bmp"}},
      {"36rndm.bmp", {"36lb_fou.bmp", "36lb_fod.bmp", "36lb_fof.bmp", "36lb_fox.bmp", "36lb_bku.bmp", "36lb_bkd.bmp",
                      "36lb_bkf.bmp", "36lb_bkx.bmp"}},
  };
  const uint32_t black = 0, white = 0xFFFFFF, outside = 0xFF00FF;
  for (const Set &s : sets) {
    Bmp mask;
    ASSERT_TRUE(readBmp(s.mask, mask)) << s.mask;
    size_t blacks = 0;
    for (uint32_t p : mask.px) {
      ASSERT_TRUE(p == black || p == white) << s.mask;
      blacks += p == black;
    }
    EXPECT_GT(blacks, mask.px.size() / 2) << s.mask;
    for (const char *name : s.pictures) {
      Bmp pic;
      ASSERT_TRUE(readBmp(name, pic)) << name;
      ASSERT_EQ(pic.w, mask.w) << name;
      ASSERT_EQ(pic.h, mask.h) << name;
      for (size_t i = 0; i < pic.px.size(); ++i)
        ASSERT_EQ(pic.px[i] != outside, mask.px[i] == black) << name << " pixel " << i;
    }
  }
  FILE *icon = std::fopen((std::string(K_OUT_DIR) + "/gaugedemo32.png").c_str(), "rb");
  ASSERT_NE(icon, nullptr);
  std::fclose(icon);
}

}  // namespace
