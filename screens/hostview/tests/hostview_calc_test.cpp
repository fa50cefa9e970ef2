// The PC viewer's computations as tables: CPU statistics and lamps, swap
// space and grid, the texts of drives, reboots, durations, segments and
// titles, and the rows of the process, environment, path and session lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "hvcalc.h"

using namespace hostview;

namespace {

std::string s(const CString &c) { return std::string(LPCSTR(c)); }

class PinnedZone : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    tzset();
  }
};
const auto *g_zone = ::testing::AddGlobalTestEnvironment(new PinnedZone);

}  // namespace

TEST(CpuPane, StatisticsOfTheSamples) {
  struct Case {
    std::vector<unsigned short> samples;
    long n;
    double mean, sigma, lower, upper;
  } cases[] = {
      {{10, 20, 30}, 3, 20, 10, 10, 30},
      {{95}, 1, 95, 0, 95, 95},
      {{95, 5}, 2, 50, 63.6396, 0, 100},
      {{}, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    CpuStats st = CpuStatistics(c.samples);
    EXPECT_EQ(st.n, c.n);
    EXPECT_NEAR(st.mean, c.mean, 1e-4);
    EXPECT_NEAR(st.sigma, c.sigma, 1e-4);
    EXPECT_NEAR(st.lower, c.lower, 1e-4);
    EXPECT_NEAR(st.upper, c.upper, 1e-4);
  }
}

TEST(CpuPane, CpuMaxedLooksAtTheLastThreeRecords) {
  using R = std::vector<std::vector<unsigned short>>;
  struct Case {
    R records;
    const char *lamp;
  } cases[] = {
      {{{95}}, kLampAlarm},
      {{{85}}, kLampWarning},
      {{{80}}, kLampNormal},
      {{{95, 5}}, kLampNormal},
      // Six records: only records 3, 4 and 5 count.
      {{{10}, {10}, {10}, {95}, {92}, {91}}, kLampAlarm},
      {{{99}, {99}, {99}, {10}, {10}, {10}}, kLampNormal},
      // No sample in the last three records, or none at all.
      {{{99}, {}, {}, {}}, kLampUnused},
      {{{}, {}}, kLampUnused},
      {{}, kLampUnused},
  };
  for (const Case &c : cases) EXPECT_STREQ(CpuMaxedLamp(c.records), c.lamp);
}

TEST(CpuPane, MemoryLowAndDiskLamps) {
  struct Case {
    unsigned long avail, usage;
    const char *lamp;
  } cases[] = {
      {8, 100, kLampAlarm},     {10, 100, kLampAlarm},   {12, 100, kLampWarning}, {15, 100, kLampWarning},
      {40, 100, kLampNormal},   {0, 0, kLampUnused},     {5, 0, kLampUnused},
      // Figures whose product wraps in 32 bits.
      {0xFFFFFFFFul, 0xFFFFFFFFul, kLampNormal}, {400000000ul, 4000000000ul, kLampAlarm},
  };
  for (const Case &c : cases) EXPECT_STREQ(MemoryLowLamp(c.avail, c.usage), c.lamp) << c.avail << "/" << c.usage;
  EXPECT_STREQ(DiskLowLamp(1), kLampAlarm);
  EXPECT_STREQ(DiskLowLamp(0), kLampNormal);
}

TEST(MemoryPane, SwapDriveFree) {
  const unsigned long MB = 1ul << 20;
  struct Case {
    unsigned long pageMax, pageTotal;
    bool swapFile;
    unsigned long mbFree, expected;
  } cases[] = {
      {100, 40 * MB, true, 7, 60 * MB},            // megabytes below 0xFFFF
      {0xFFFE, 0, false, 0, 0xFFFEul * MB},          // just below: still megabytes, no wrap
      {0xFFFF, 5 * MB, true, 300, 300 * MB},         // at 0xFFFF: the first swap file
      {0xFFFF, 5 * MB, false, 300, 0},               // without a swap file entry
      {0x10000000, 0, true, 8192, 8192ul * MB},      // bytes: 8,192 MB free
      {8192, 0, false, 0, 8192ul * MB},              // 8,192 MB: no 32-bit wrap
      {100, 200 * MB, true, 0, 0},                   // pageTotal above pageMax MB
  };
  for (const Case &c : cases)
    EXPECT_EQ(SwapDriveFree(c.pageMax, c.pageTotal, c.swapFile, c.mbFree), c.expected) << c.pageMax;
}

TEST(MemoryPane, SwapGridRows) {
  auto two = SwapGridRows(10, 20, 1024);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].label, "Free Swap");
  EXPECT_FALSE(two[0].face);
  EXPECT_EQ(two[1].label, "Used Swap");
  EXPECT_EQ(two[1].state, 1);
  EXPECT_TRUE(two[1].face);

  auto three = SwapGridRows(10, 20, 1025);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].label, "Potential Swap");
  EXPECT_EQ(three[0].value, 1025);
  EXPECT_TRUE(three[0].dotted);
  EXPECT_TRUE(three[0].face);
  EXPECT_FALSE(three[0].halfFilled);
  EXPECT_EQ(three[1].label, "Free Swap");
  EXPECT_EQ(three[2].label, "Used Swap");
  EXPECT_TRUE(SwapGridRows(2048, 20, 5000)[0].halfFilled);
  EXPECT_TRUE(SwapGridRows(20, 2048, 5000)[0].halfFilled);
}

TEST(ActivityPane, DriveTexts) {
  struct Case {
    char id;
    bool local, low;
    long size, used;
    const char *login, *unc, *text;
    int image;
  } cases[] = {
      {'C', true, false, 4096, 1024, "", "", "C: [4.0 GB Total; 3.0 GB Free]", 0},
      {'X', false, false, 100, 50, "", "", "X: <no UNC path> '<Unk>' [100 MB Total; 50 MB Free]", 3},
      {'Y', false, true, 2048, 2000, "Ann", "\\\\SRV\\Share", "Y: \\\\srv\\share 'ann' [2.0 GB Total; 48 MB Free] <--low", 5},
      {'D', true, true, 1, 1, "", "", "D: [1.0 MB Total; 0 kB Free] <--low", 2},
  };
  for (const Case &c : cases) {
    int image = -1;
    CString text = DriveItemText(c.id, c.local, c.low, c.size, c.used, c.login, c.unc, image);
    EXPECT_EQ(s(text), c.text);
    EXPECT_EQ(image, c.image) << c.id;
  }
}

TEST(ActivityPane, RebootsDurationAndTimes) {
  std::vector<CString> texts = RebootTexts({1000000000, 1700000000});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(s(texts[0]), "2023/11/14 10:13:20 PM");  // the newest, last record first
  EXPECT_EQ(s(texts[1]), "2001/09/09 01:46:40 AM");
  EXPECT_TRUE(RebootTexts({}).empty());
  EXPECT_EQ(s(DurationText(3725)), "1 hrs, 2 min");
  EXPECT_EQ(s(DurationText(59)), "0 hrs, 0 min");
  EXPECT_EQ(s(DurationText(90061)), "25 hrs, 1 min");
  EXPECT_EQ(s(LocalTimeText(0, "<unknown>")), "<unknown>");
}

TEST(NetworkPane, SegmentAndClients) {
  EXPECT_EQ(s(SegmentPrefix("10.1.2.3")), "10.1.2");
  EXPECT_EQ(s(SegmentPrefix("host")), "host");
  EXPECT_EQ(s(SegmentPrefix("")), "");
  EXPECT_EQ(s(ClientsText(true, 1)), "1 client");
  EXPECT_EQ(s(ClientsText(true, 2)), "2 clients");
  EXPECT_EQ(s(ClientsText(true, 0)), "no clients");
  EXPECT_EQ(s(ClientsText(false, 5)), "no clients");
  EXPECT_EQ(s(MegabytesText(3.0 * 1048576)), "3");
}

TEST(Document, TitlesAndNameOrder) {
  struct Case {
    const char *domain, *host, *user, *title;
  } cases[] = {{"D", "H", "u", "//D/H/u"}, {"", "H", "u", "//H/u"}, {"", "", "u", "u"},
               {"", "PC1", "", "//PC1"},   {"D", "", "u", "//D/u"},  {"", "", "", ""}};
  for (const Case &c : cases) EXPECT_EQ(s(PcTitle(c.domain, c.host, c.user)), c.title);
  EXPECT_EQ(ComparePcNames("pc1", "Ann", "PC1", "ann"), 0);
  EXPECT_LT(ComparePcNames("pc1", "Ann", "PC2", "ann"), 0);
  EXPECT_GT(ComparePcNames("pc1", "bob", "PC1", "ann"), 0);
}

namespace {
tagZDPCPROCESS process(const char *path, const char *name, unsigned long priority, long started) {
  tagZDPCPROCESS r{};
  strncpy(r.path, path, sizeof r.path);
  strncpy(r.fileName, name, sizeof r.fileName);
  strncpy(r.fileVersion, "1.2", sizeof r.fileVersion);
  r.pid = 4321;
  r.priority = priority;
  r.timeStarted = started;
  return r;
}
tagZDPCENV env(const char *name, const char *value) {
  tagZDPCENV r{};
  strncpy(r.name, name, sizeof r.name);
  strncpy(r.value, value, sizeof r.value);
  return r;
}
}  // namespace

TEST(Lists, ProcessRows) {
  Row row = ProcessRow(process("C:\\Program Files\\agent.exe", "", 3, 1000000000));
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(s(row[0]), "agent.exe");
  EXPECT_EQ(s(row[1]), "Normal");
  EXPECT_EQ(s(row[2]), "2001/09/09 01:46:40 AM");
  EXPECT_EQ(s(row[3]), "1.2");
  EXPECT_EQ(s(row[4]), "4321");
  EXPECT_EQ(s(ProcessRow(process("/usr/bin/sleep", "", 0, 0))[0]), "sleep");
  EXPECT_EQ(s(ProcessRow(process("/usr/bin/sleep", "named", 0, 0))[0]), "named");
  EXPECT_EQ(s(ProcessRow(process("", "", 0, 0))[2]), "<unknown>");
  const char *names[] = {"indeterminate", "High", "Idle", "Normal", "RealTime"};
  for (unsigned long p = 0; p < 5; ++p) EXPECT_EQ(s(ProcessRow(process("", "x", p, 0))[1]), names[p]);
  EXPECT_EQ(s(ProcessRow(process("", "x", 7, 0))[1]), "7");
  // A name filling its whole field is cut at the field.
  tagZDPCPROCESS full = process("", "", 1, 0);
  memset(full.fileName, 'n', sizeof full.fileName);
  EXPECT_EQ(ProcessRow(full)[0].GetLength(), int(sizeof full.fileName));
}

TEST(Lists, EnvironmentAndPath) {
  std::vector<tagZDPCENV> records = {env("path", "/usr/bin;/bin"), env("TEMP", "/tmp"), env("", "lost")};
  auto vars = EnvironmentRows(records);
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(s(vars[0][0]), "TEMP");
  EXPECT_EQ(s(vars[0][1]), "/tmp");
  auto paths = PathRows(records);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(s(paths[0][0]), "1");
  EXPECT_EQ(s(paths[0][1]), "/usr/bin");
  EXPECT_EQ(s(paths[1][1]), "/bin");

  auto gaps = PathRows({env("PATH", "A;;B;")});
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(s(gaps[0][0]) + s(gaps[0][1]) + s(gaps[1][0]) + s(gaps[1][1]), "1A2B");
  auto twice = PathRows({env("PATH", "A;B"), env("Path", "C")});
  ASSERT_EQ(twice.size(), 3u);
  EXPECT_EQ(s(twice[2][0]), "3");
  EXPECT_EQ(s(twice[2][1]), "C");
  EXPECT_TRUE(PathRows({env("PATH", ";;")}).empty());
}

TEST(Lists, SessionCells) {
  EXPECT_EQ(s(SessionState(2000, 1000)), "DEAD");
  EXPECT_EQ(s(SessionState(1000, 2000)), "Live");
  EXPECT_EQ(s(SessionState(1000, 1000)), "Live");
  EXPECT_EQ(s(SessionStartText(1000000000)), "2001/09/09 01:46:40");
}
