// The collector cache, the version-information reader, the process killer
// and the processor clock.
#include <windows.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pccache.h"
#include "kpath.h"

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/pccache_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return true;
}();

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

struct TempDir {
  std::string path;
  TempDir() {
    char t[] = "/tmp/pccache-XXXXXX";
    path = mkdtemp(t);
  }
  ~TempDir() {
    std::error_code ignored;  // a destructor must not throw
    std::filesystem::remove_all(path, ignored);
  }
};

class PcCache : public ::testing::Test {
 protected:
  CPcCache cache;
  void SetUp() override { ASSERT_EQ(cache.init(), 0); }
  void TearDown() override { cache.shutdown(); }
};

TEST_F(PcCache, FileInfoOfOurModuleAndOfOtherFiles) {
  ZDFILEINFO fi;
  std::string zdcomm = std::string(K_OUT_DIR) + "/ZDCOMM.so";
  setFileInfo(platform(zdcomm).c_str(), &fi);
  struct stat st;
  ASSERT_EQ(stat(zdcomm.c_str(), &st), 0);
  EXPECT_STREQ(fi.version, "1.0.0.0");
  EXPECT_STREQ(fi.company, "Orvane");
  EXPECT_STREQ(fi.description, "ZDCOMM");
  EXPECT_EQ(fi.time, int32_t(st.st_mtime));
  EXPECT_EQ(fi.size, int32_t(st.st_size));

  TempDir dir;
  std::ofstream(dir.path + "/plain.txt") << "twelve bytes";
  setFileInfo(platform(dir.path + "/plain.txt").c_str(), &fi);
  EXPECT_STREQ(fi.version, "<unknown>");
  EXPECT_STREQ(fi.company, "");
  EXPECT_STREQ(fi.description, "");
  EXPECT_EQ(fi.size, 12);
  EXPECT_GT(fi.time, 0);

  // A missing path is not cached: found once it exists.
  std::string later = platform(dir.path + "/later.txt");
  int before = CPcCache::fileInfoCount();
  setFileInfo(later.c_str(), &fi);
  EXPECT_EQ(fi.time, 0);
  EXPECT_EQ(fi.size, 0);
  EXPECT_EQ(CPcCache::fileInfoCount(), before);
  std::ofstream(dir.path + "/later.txt") << "abc";
  setFileInfo(later.c_str(), &fi);
  EXPECT_EQ(fi.size, 3);

  // A cached path in another case is answered from the cache.
  std::ofstream(dir.path + "/later.txt") << "abcdefgh";
  std::string upper = later;
  for (auto &c : upper) c = char(toupper((unsigned char)c));
  setFileInfo(upper.c_str(), &fi);
  EXPECT_EQ(fi.size, 3);
}

TEST_F(PcCache, FileInfoCacheKeepsTheNewestEntries) {
  TempDir dir;
  ZDFILEINFO fi;
  std::string first = platform(dir.path + "/f0");
  for (int i = 0; i <= CPcCache::kMaxFileInfos; ++i) {
    std::string f = dir.path + "/f" + std::to_string(i);
    std::ofstream(f) << "x";
    setFileInfo(platform(f).c_str(), &fi);
    if (i == 0) {
      std::ofstream(f) << "xx";  // cached as 1 byte
      setFileInfo(first.c_str(), &fi);
      EXPECT_EQ(fi.size, 1);
    }
  }
  EXPECT_EQ(CPcCache::fileInfoCount(), CPcCache::kMaxFileInfos);
  setFileInfo(first.c_str(), &fi);  // the oldest was dropped: read anew
  EXPECT_EQ(fi.size, 2);
}

TEST(PcCacheUsers, OnlyTheLastShutdownReleases) {
  CPcCache a, b;
  ASSERT_EQ(a.init(), 0);
  ASSERT_EQ(b.init(), 0);
  TempDir dir;
  std::string f = dir.path + "/kept";
  std::ofstream(f) << "1";
  ZDFILEINFO fi;
  setFileInfo(platform(f).c_str(), &fi);
  int n = CPcCache::fileInfoCount();
  EXPECT_GT(n, 0);
  EXPECT_EQ(a.shutdown(), 0);
  EXPECT_EQ(CPcCache::fileInfoCount(), n);
  EXPECT_EQ(b.shutdown(), 0);
  EXPECT_EQ(CPcCache::fileInfoCount(), 0);
  EXPECT_EQ(b.shutdown(), 0);  // without a platform object: nothing
}

TEST(PcKill, EndsAChildButNotAnotherUsersProcess) {
  pid_t child = fork();
  if (child == 0) {
    pause();
    _exit(0);
  }
  EXPECT_NE(killProcess((unsigned long)child), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(killProcess(0), 0);
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t other = fork();
  if (other == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(killProcess((unsigned long)other), 0);
  EXPECT_EQ(kill(other, 0), 0);  // still running
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

TEST_F(PcCache, ClockComesFromTheHelperBesideTheProgram) {
  // A clock file in the current folder is not read.
  TempDir dir;
  std::ofstream(dir.path + "/tickrate.dat") << "1234\n";
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  short mhz = processorClockMhz();
  ASSERT_EQ(chdir(cwd), 0);
  double want = 0;
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line) && want == 0)
    if (line.rfind("cpu MHz", 0) == 0) want = strtod(line.c_str() + line.find(':') + 1, nullptr);
  if (want > 0)
    EXPECT_EQ(mhz, short(std::lround(want)));
  else
    EXPECT_EQ(mhz, -1);
  EXPECT_EQ(processorClockMhz(), mhz);  // measured once
}

TEST(PcOS16Cache, ReadsTheWindowsSettingsAndLoadsToolHelp) {
  setenv("K_PLATFORM", "WIN32S", 1);
  CPcOS16Cache c;
  EXPECT_EQ(c.init(), 0);
  EXPECT_NE(c.toolHelp(), nullptr);
  EXPECT_EQ(CPcOS16Cache::ipxtsrData(), nullptr);
  EXPECT_EQ(CPcOS16Cache::wnetGetUser(), nullptr);  // "USER.EXE" does not load
  char login[256];
  DWORD n = sizeof login;
  ASSERT_TRUE(GetUserNameA(login, &n));
  ASSERT_NE(CPcOS16Cache::userName(), nullptr);
  EXPECT_STREQ(CPcOS16Cache::userName(), login);
  const SWAPFILE_DATA &swap = CPcOS16Cache::swapfileData();
  std::ifstream in("/proc/swaps");
  std::string line, file, type;
  uint64_t kb = 0;
  std::getline(in, line);
  if (std::getline(in, line)) {
    std::stringstream(line) >> file >> type >> kb;
    EXPECT_EQ(swap.type, 1);
    EXPECT_EQ(std::string(swap.path), platform(file).substr(0, 127));
    EXPECT_EQ(swap.size, uint32_t(kb * 1024));
    EXPECT_EQ(swap.drive, (unsigned char)platform(file)[0]);
  } else {
    EXPECT_EQ(swap.type, 0);
    EXPECT_EQ(swap.size, 0u);
    EXPECT_EQ(swap.drive, 0);
  }
  EXPECT_EQ(c.shutdown(), 0);
  EXPECT_EQ(c.toolHelp(), nullptr);
  unsetenv("K_PLATFORM");
}

}  // namespace
