// 24-bit bitmaps: accepted and refused files, device bitmaps in both row orders.
#include <afxwin.h>

#include "../../basekit/tests/basekit_fixture.h"
#include "../../tools/tests/bmpfixture.h"
#include "bitmap24.h"

using ktest::LogCapture;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

class Bitmap24Test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ktest::machineDir() + "/art";
    std::filesystem::create_directories(dir_);
  }
  std::string file(const std::vector<uint8_t> &bytes) {
    std::string name = "b" + std::to_string(n_++) + ".bmp";
    bmpfix::write(dir_ + "/" + name, bytes);
    return name;
  }
  static bmpfix::Rgb quadrant(int x, int y) {  // red top-left, green top-right, blue bottom-left, white bottom-right
    if (y < 2) return x < 2 ? bmpfix::Rgb{255, 0, 0} : bmpfix::Rgb{0, 255, 0};
    return x < 2 ? bmpfix::Rgb{0, 0, 255} : bmpfix::Rgb{255, 255, 255};
  }
  std::string dir_;
  int n_ = 0;
  LogCapture log;
};

}  // namespace

TEST_F(Bitmap24Test, LayoutFigures) {
  struct Case {
    int width, height;
    long rowWidth, total;
  } cases[] = {{1, 2, 4, 8}, {3, 1, 12, 12}, {4, 4, 12, 48}, {5, 3, 16, 48}};
  for (const Case &c : cases) {
    CBitmap24 bmp;
    ASSERT_TRUE(bmp.load(file(bmpfix::make(c.width, c.height, quadrant)).c_str(), dir_.c_str()));
    EXPECT_EQ(bmp.rowWidth(), c.rowWidth) << c.width;
    EXPECT_EQ(bmp.totalBytes(), c.total) << c.width;
    EXPECT_EQ(bmp.length(), c.total);
    EXPECT_NE(bmp.bits(), nullptr);
    EXPECT_EQ(bmp.infoHdr()->biWidth, c.width);
    EXPECT_EQ(bmp.fileHdr()->bfType, 0x4D42);
  }
  // Eight bytes more pixel data than the rows need are kept and ignored.
  std::vector<uint8_t> longer = bmpfix::make(1, 2, quadrant);
  longer.resize(longer.size() + 8, 0);
  bmpfix::put32(longer, 2, uint32_t(longer.size()));
  CBitmap24 bmp;
  ASSERT_TRUE(bmp.load(file(longer).c_str(), dir_.c_str()));
  EXPECT_EQ(bmp.length(), 16);
  EXPECT_EQ(bmp.totalBytes(), 8);
}

TEST_F(Bitmap24Test, RefusesFilesOutsideTheLayout) {
  auto with = [](auto change) {
    bmpfix::Options o;
    change(o);
    return bmpfix::make(4, 4, quadrant, o);
  };
  std::vector<std::pair<const char *, std::vector<uint8_t>>> cases = {
      {"8 bits", with([](bmpfix::Options &o) { o.bitCount = 8; })},
      {"colour table", with([](bmpfix::Options &o) { o.coloursUsed = 16; })},
      {"compressed", with([](bmpfix::Options &o) { o.compression = 1; })},
      {"two planes", with([](bmpfix::Options &o) { o.planes = 2; })},
      {"huge width", with([](bmpfix::Options &o) { o.widthOverride = 0x7FFFFFFF; })},
      {"huge height", with([](bmpfix::Options &o) { o.heightOverride = 0x7FFFFFFF; })},
      {"huge top-down height", with([](bmpfix::Options &o) { o.heightOverride = -0x7FFFFFFF; })},
      {"height 0", with([](bmpfix::Options &o) { o.heightOverride = 0; o.topDown = false; })},
      {"size beyond the file", with([](bmpfix::Options &o) { o.fileSizeDelta = 100; })},
      {"no pixel data", with([](bmpfix::Options &o) { o.fileSizeDelta = -48; })},
  };
  cases[7].second = bmpfix::make(4, 4, quadrant);
  bmpfix::put32(cases[7].second, 22, 0);  // height 0
  std::vector<uint8_t> truncated = bmpfix::make(4, 4, quadrant);
  truncated.resize(truncated.size() - 5);
  cases.push_back({"truncated", truncated});
  std::vector<uint8_t> signature = bmpfix::make(4, 4, quadrant);
  signature[0] = 'M';
  cases.push_back({"signature", signature});
  std::vector<uint8_t> offset = bmpfix::make(4, 4, quadrant);
  bmpfix::put32(offset, 10, 20);  // pixels inside the headers
  cases.push_back({"offset inside the headers", offset});
  cases.push_back({"headers only", std::vector<uint8_t>(truncated.begin(), truncated.begin() + 30)});
  cases.push_back({"negative width", bmpfix::make(4, 4, quadrant)});
  bmpfix::put32(cases.back().second, 18, uint32_t(-4));
  for (auto &[what, bytes] : cases) {
    CBitmap24 bmp;
    EXPECT_FALSE(bmp.load(file(bytes).c_str(), dir_.c_str())) << what;
    EXPECT_EQ(bmp.bits(), nullptr) << what;
  }
  CBitmap24 bmp;
  EXPECT_FALSE(bmp.load("missing.bmp", dir_.c_str()));
  EXPECT_FALSE(bmp.load(std::string(300, 'x').c_str(), dir_.c_str()));
}

TEST_F(Bitmap24Test, DeviceBitmapInBothRowOrders) {
  CClientDC screen(nullptr);
  for (bool topDown : {false, true}) {
    bmpfix::Options o;
    o.topDown = topDown;
    CBitmap24 bmp;
    ASSERT_TRUE(bmp.load(file(bmpfix::make(4, 4, quadrant, o)).c_str(), dir_.c_str()));
    HBITMAP h = bmp.GetSafeHBitmap(&screen);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(bmp.bits(), nullptr) << "bytes freed after the first make";
    EXPECT_EQ(bmp.GetSafeHBitmap(&screen), h);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap *old = mem.SelectObject(&bmp);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(255, 0, 0)) << topDown;
    EXPECT_EQ(mem.GetPixel(3, 0), RGB(0, 255, 0)) << topDown;
    EXPECT_EQ(mem.GetPixel(0, 3), RGB(0, 0, 255)) << topDown;
    EXPECT_EQ(mem.GetPixel(3, 3), RGB(255, 255, 255)) << topDown;
    mem.SelectObject(old);
    size_t before = log.size();
    EXPECT_EQ(bmp.create(&screen, TRUE), nullptr);
    EXPECT_NE(log.since(before).find("Warning: "), std::string::npos);
    EXPECT_NE(log.since(before).find("CBitmap24 (bitmap24:"), std::string::npos);
    EXPECT_NE(log.since(before).find("CBitmap24::create Failed, No Bitmap Data Loaded!"), std::string::npos);
    EXPECT_TRUE(bmp.close());
    EXPECT_FALSE(bmp.close());
    EXPECT_EQ(bmp.bmp(), nullptr);
  }
  CBitmap24 keep;
  ASSERT_TRUE(keep.load(file(bmpfix::make(2, 2, quadrant)).c_str(), dir_.c_str()));
  size_t before = log.size();
  EXPECT_EQ(keep.create(nullptr, TRUE), nullptr);
  EXPECT_NE(log.since(before).find("CBitmap24::create Failed, Device Context Null or Invalid!"), std::string::npos);
  EXPECT_NE(keep.bits(), nullptr) << "the bytes stay";
  EXPECT_NE(keep.create(&screen, FALSE), nullptr);
  EXPECT_NE(keep.bits(), nullptr);
  CBitmap24 empty;
  EXPECT_EQ(empty.GetSafeHBitmap(&screen), nullptr);
}

TEST_F(Bitmap24Test, LoadsTheGeneratedArtwork) {
  CClientDC screen(nullptr);
  for (const char *name : {"dlg_top.bmp", "dlg_bot.bmp", "24lstm.bmp", "32rndm.bmp", "36rndm.bmp", "ktestu.bmp",
                           "ktestd.bmp", "ktestf.bmp", "ktestx.bmp", "Splash24.bmp"}) {
    CBitmap24 bmp;
    ASSERT_TRUE(bmp.load(name, nullptr)) << name;
    EXPECT_NE(bmp.GetSafeHBitmap(&screen), nullptr) << name;
  }
  // A mask is black exactly on its disc.
  CBitmap24 mask;
  ASSERT_TRUE(mask.load("36rndm.bmp"));
  ASSERT_NE(mask.GetSafeHBitmap(&screen), nullptr);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap *old = mem.SelectObject(&mask);
  EXPECT_EQ(mem.GetPixel(18, 18), RGB(0, 0, 0));
  EXPECT_EQ(mem.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mem.GetPixel(18, 0), RGB(0, 0, 0));
  EXPECT_EQ(mem.GetPixel(35, 35), RGB(255, 255, 255));
  mem.SelectObject(old);
}
