// Trend sampling, the network statistics file and the reboot history.
#include <windows.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/kernel/tests/ktest.h"
#include "pccache.h"
#include "pctrends.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fileBytes(const std::string &path) {
  std::string s = ktest::slurp(path);
  return Bytes(s.begin(), s.end());
}

void putFile(const std::string &path, const Bytes &b) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(b.data(), 1, b.size(), f);
  fclose(f);
}

void le(Bytes &b, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}

Bytes rebootRecord(short version, LONG boot, LONG end) {
  Bytes b;
  le(b, uint16_t(version), 2);
  le(b, uint32_t(boot), 4);
  le(b, uint32_t(end), 4);
  return b;
}

LONG readLong(const Bytes &b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(b[at + i]) << (8 * i);
  return LONG(v);
}

// The boot time as the platform's clock gives it.
LONG bootTime() { return LONG(time(nullptr) - LONG(GetTickCount64() / 1000)); }

class Collectors {
 public:
  Collectors() { cache_.init(); }
  ~Collectors() { cache_.shutdown(); }

 private:
  CPcCache cache_;
};

// ---- the scaled-clock run, in a child of its own

int child(const std::string &mode) {
  if (mode != "trends") return 2;
  const char *dir = getenv("TREND_DIR");
  if (!dir) return 3;
  Collectors collectors;
  std::string stem = std::string(dir) + "/NODE";
  if (CPcTrends::canAccess() != 0) return 10;

  // The statistics file is held elsewhere at start: the first writes fail.
  CPcFileIOStream holder;
  if (!holder.open((stem + ".NET").c_str(), CPcFileIOBase::accessWrite)) return 11;

  CPcTrends trends;
  if (!trends.init(stem.c_str())) return 12;

  // A reader copies the list while the sampler appends.
  std::atomic<bool> done{false}, bad{false};
  std::atomic<int> copies{0};
  std::thread reader([&] {
    while (!done) {
      CPcTrendDatas copy;
      int n = trends.copyTrends(copy);
      if (n != copy.GetCount() || n > PC_TREND_SAMPLES) bad = true;
      LONG prev = 0;
      for (void *pos = copy.GetHeadPosition(); pos;) {
        CPcTrendData *d = copy.GetNext(pos);
        if (d->endTime() < prev) bad = true;
        prev = d->endTime();
      }
      ++copies;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  auto snapshot = [&] {
    CPcTrendDatas copy;
    trends.copyTrends(copy);
    std::vector<LONG> ends;
    for (void *pos = copy.GetHeadPosition(); pos;) ends.push_back(copy.GetNext(pos)->endTime());
    return ends;
  };

  // The first step samples at once and gives up on the held file.
  while (snapshot().empty() || !CPcTrends::canAccess()) Sleep(100);
  if (!ktest::slurp(stem + ".NET").empty()) return 13;
  holder.close();
  LONG first = snapshot().front();

  // Wait for the first sample to be dropped (61 samples taken).
  std::vector<LONG> ends;
  for (int i = 0; i < 24000; ++i) {  // 100 minutes at most
    ends = snapshot();
    if (!ends.empty() && ends.front() != first) break;
    Sleep(250);
  }
  printf("count %zu\n", ends.size());
  printf("dropped %d\n", !ends.empty() && ends.front() > first ? 1 : 0);
  int minutes = 1;
  for (size_t i = 1; i < ends.size(); ++i)
    // Never two samples in one minute (a stalled machine at this clock
    // scale may skip one).
    if (ends[i] / 60 <= ends[i - 1] / 60) minutes = 0;
  printf("minutes %d\n", minutes);

  // A reader of the statistics file: wait, hold the sampler, read, release.
  while (!CPcTrends::canAccess()) Sleep(100);
  CPcTrends::stopTrending();
  CPcFileIOStream in;
  CPcTrendData onFile;
  int readOk = in.open((stem + ".NET").c_str(), CPcFileIOBase::accessRead) &&
               CPcTrends::readTrendRecord(in, onFile) == 0;
  in.close();
  CPcTrends::startTrending();
  std::vector<LONG> now = snapshot();
  bool recent = false;
  for (size_t i = now.size() >= 2 ? now.size() - 2 : 0; i < now.size(); ++i) recent = recent || now[i] == onFile.endTime();
  printf("netfile %d\n", readOk && recent ? 1 : 0);

  done = true;
  reader.join();
  printf("reader %d %d\n", bad ? 0 : 1, copies > 10 ? 1 : 0);
  trends.stop();
  printf("stopped %zu\n", snapshot().size());
  return 0;
}
ktest::ChildMain childMain(child);

class Trends : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  Collectors collectors;
  std::string stem() const { return dir / "NODE"; }
  std::string trn() const { return stem() + ".TRN"; }
  std::string net() const { return stem() + ".NET"; }
};

TEST_F(Trends, RecordBytes) {
  CPcTrendData t;
  t.startTime() = 0x01020304;
  t.endTime() = 0x0A0B0C0D;
  t.cpuUsage() = 0x1234;
  t.bytesRcvd() = 1.5;
  t.bytesSent() = -2.0;
  CPcRebootData r;
  r.setStartTime(0x11223344);
  r.setEndTime(0x55667788);
  {
    CPcFileIOStream f;
    ASSERT_TRUE(f.open(net().c_str(), CPcFileIOBase::accessWrite));
    EXPECT_EQ(CPcTrends::writeTrendRecord(f, t), 0);
    f.close();
    ASSERT_TRUE(f.open(trn().c_str(), CPcFileIOBase::accessWrite));
    EXPECT_EQ(CPcTrends::writeRebootRecord(f, r), 0);
  }
  Bytes net{0x00, 0x01, 0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A, 0x34, 0x12,
            0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0xC0};
  EXPECT_EQ(fileBytes(this->net()), net);
  EXPECT_EQ(fileBytes(trn()), rebootRecord(256, 0x11223344, 0x55667788));

  CPcFileIOStream f;
  CPcTrendData back;
  ASSERT_TRUE(f.open(this->net().c_str(), CPcFileIOBase::accessRead));
  ASSERT_EQ(CPcTrends::readTrendRecord(f, back), 0);
  EXPECT_EQ(back.startTime(), t.startTime());
  EXPECT_EQ(back.endTime(), t.endTime());
  EXPECT_EQ(back.cpuUsage(), t.cpuUsage());
  EXPECT_EQ(back.bytesRcvd(), 1.5);
  EXPECT_EQ(back.bytesSent(), -2.0);
  f.close();

  // Another version, or a short record, is refused.
  net[0] = 0x01;
  putFile(this->net(), net);
  ASSERT_TRUE(f.open(this->net().c_str(), CPcFileIOBase::accessRead));
  EXPECT_NE(CPcTrends::readTrendRecord(f, back), 0);
  f.close();
  putFile(trn(), Bytes{0x00, 0x01, 0x44, 0x33});
  CPcRebootData rb;
  ASSERT_TRUE(f.open(trn().c_str(), CPcFileIOBase::accessRead));
  EXPECT_NE(CPcTrends::readRebootRecord(f, rb), 0);
}

// Each case: the reboot file before init, and the boots it must hold after
// (the last one being the current boot).
TEST_F(Trends, RebootHistory) {
  LONG boot = bootTime();
  LONG old1 = boot - 86400, old2 = boot - 3600;
  struct Case {
    const char *what;
    Bytes before;
    std::vector<LONG> keptBoots;  // records before the current boot's
  };
  Bytes two = rebootRecord(256, old1, old1 + 100);
  Bytes second = rebootRecord(256, old2, old2 + 100);
  two.insert(two.end(), second.begin(), second.end());
  Bytes torn = two;
  torn.insert(torn.end(), {0x00, 0x01, 0x12, 0x34, 0x56});
  Bytes restart = rebootRecord(256, old1, old1 + 5);
  Bytes sameBoot = rebootRecord(256, boot - 20, boot + 5);
  restart.insert(restart.end(), sameBoot.begin(), sameBoot.end());
  Bytes badLast = two;
  badLast[10] = 0x07;
  std::vector<Case> cases = {
      {"no file", {}, {}},
      {"a restart within the same boot", restart, {old1}},
      {"a later boot", two, {old1, old2}},
      {"a torn last record", torn, {old1, old2}},
      {"a last record of another version", badLast, {}},
      {"an empty file", Bytes{}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(trn().c_str());
    if (strcmp(c.what, "no file") != 0) putFile(trn(), c.before);
    CPcTrends trends;
    ASSERT_EQ(trends.init(stem().c_str()), 1);
    LONG started = time(nullptr);
    trends.stop();
    Bytes after = fileBytes(trn());
    ASSERT_EQ(after.size(), (c.keptBoots.size() + 1) * 10);
    for (size_t i = 0; i < c.keptBoots.size(); ++i) {
      EXPECT_EQ(Bytes(after.begin() + i * 10, after.begin() + i * 10 + 10),
                Bytes(c.before.begin() + i * 10, c.before.begin() + i * 10 + 10));
      EXPECT_EQ(readLong(after, i * 10 + 2), c.keptBoots[i]);
    }
    size_t last = c.keptBoots.size() * 10;
    EXPECT_EQ(after[last], 0x00);
    EXPECT_EQ(after[last + 1], 0x01);
    EXPECT_NEAR(readLong(after, last + 2), bootTime(), 2);
    EXPECT_NEAR(readLong(after, last + 6), started, 2);
  }
}

TEST_F(Trends, RebootDataEndsNowAndStopWritesZeros) {
  LONG boot = bootTime();
  putFile(trn(), rebootRecord(256, boot - 1000, boot - 900));
  CPcTrends trends;
  ASSERT_EQ(trends.init(stem().c_str()), 1);
  EXPECT_STREQ(trends.rebootFileName(), trn().c_str());
  EXPECT_STREQ(trends.netStatsName(), net().c_str());
  Sleep(1500);
  CPcRebootDatas boots;
  ASSERT_EQ(trends.rebootData(boots), 1);
  ASSERT_EQ(boots.GetCount(), 2);
  EXPECT_EQ(boots.GetHead()->startTime(), boot - 1000);
  EXPECT_EQ(boots.GetHead()->endTime(), boot - 900);
  EXPECT_NEAR(boots.GetTail()->startTime(), boot, 2);
  EXPECT_NEAR(boots.GetTail()->endTime(), LONG(time(nullptr)), 1);
  while (!boots.IsEmpty()) delete boots.RemoveHead();

  // The first sample is on file.
  CPcTrendDatas copy;
  // One sample at once, and one more when a whole minute passed meanwhile.
  int samples = trends.copyTrends(copy);
  EXPECT_GE(samples, 1);
  EXPECT_LE(samples, 2);
  EXPECT_EQ(fileBytes(net()).size(), size_t(PC_TREND_RECORD_SIZE));

  trends.stop();
  Bytes zeros(PC_TREND_RECORD_SIZE, 0);
  zeros[1] = 0x01;
  EXPECT_EQ(fileBytes(net()), zeros);
  EXPECT_EQ(trends.trends().GetCount(), 0);
  EXPECT_EQ(trends.rebootFile(), nullptr);
}

TEST_F(Trends, NoHistoryNoThread) {
  // The reboot file cannot be made: its name is a folder.
  ASSERT_EQ(mkdir(trn().c_str(), 0700), 0);
  CPcTrends trends;
  EXPECT_EQ(trends.init(stem().c_str()), 0);
  Sleep(200);
  EXPECT_EQ(trends.trends().GetCount(), 0);
}

TEST(TrendsScaled, SixtySamplesAtWholeMinutes) {
  ktest::TempDir dir;
  auto r = ktest::runChild(ktest::selfPath(),
                           {"KTEST_CHILD=trends", "K_CLOCK_SCALE=240", "TREND_DIR=" + dir.path});
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("count 60\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("dropped 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("minutes 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("netfile 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reader 1 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("stopped 0\n"), std::string::npos) << r.out;
}

}  // namespace
