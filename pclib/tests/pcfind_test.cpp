// File search over a small tree.
#include <windows.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/kernel/tests/ktest.h"
#include "kpath.h"
#include "pccache.h"
#include "pcfind.h"

namespace {

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

std::string upper(std::string s) {
  for (char &c : s) c = c == '\\' ? '/' : char(toupper((unsigned char)c));
  return s;
}

// Counts the timer calls; stops at call number stopAt (0: never).
class Probe : public CPcFileFind {
 public:
  using CPcFileFind::CPcFileFind;
  int timer(int final) override {
    (final ? finals : ticks)++;
    return stopAt && ticks >= stopAt;
  }
  int ticks = 0, finals = 0, stopAt = 0;
};

// root/ A.EXE B.EXE B.DLL C.TXT NOTE, sub/ B.EXE D.EXE, sub/deeper/ E.COM,
// .hidden/ F.EXE, and a link "loop" back to root.
class FileFind : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::string root, letter, start, prefix;
  CPcCache cache;
  void SetUp() override {
    cache.init();
    root = dir / "root";
    for (auto d : {"", "/sub", "/sub/deeper", "/.hidden"}) mkdir((root + d).c_str(), 0755);
    for (auto f : {"/A.EXE", "/B.EXE", "/B.DLL", "/C.TXT", "/NOTE", "/sub/B.EXE", "/sub/D.EXE", "/sub/deeper/E.COM",
                   "/.hidden/F.EXE"})
      std::ofstream(root + f) << f;
    ASSERT_EQ(symlink(root.c_str(), (root + "/loop").c_str()), 0);
    std::string p = platform(root);
    letter = p.substr(0, 1);
    start = p.substr(2);
    prefix = upper(p) + "/";
  }
  void TearDown() override { cache.shutdown(); }

  // path + name of each result, below the root's folder when it is there.
  std::vector<std::string> found(CPcFileFind &f, int isPath = -1) {
    std::vector<std::string> out;
    for (void *pos = f.resultSet().GetHeadPosition(); pos;) {
      CPcFileFindData *d = f.resultSet().GetNext(pos);
      if (isPath >= 0) {
        EXPECT_EQ(d->isPath(), isPath) << d->name();
      }
      std::string s = std::string(d->path()) + d->name();
      out.push_back(s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s);
    }
    return out;
  }
};

TEST_F(FileFind, SpecificationsOverADriveWalk) {
  using V = std::vector<std::string>;
  struct Case {
    std::vector<const char *> specs;
    V expect;
  } cases[] = {
      {{"*.EXE"}, {"A.EXE", "B.EXE", "SUB/B.EXE", "SUB/D.EXE"}},
      // Without an extension: each of the fixed list in turn, tree by tree.
      {{"B"}, {"B.EXE", "SUB/B.EXE", "B.DLL"}},
      {{"E"}, {"SUB/DEEPER/E.COM"}},
      // A folder part keeps the search in the top folder; only the name counts.
      {{"X:\\other\\*.EXE"}, {"A.EXE", "B.EXE"}},
      {{"sub/D"}, {}},
      // Found twice, listed once.
      {{"A.EXE", "*.EXE", "a.exe"}, {"A.EXE", "B.EXE", "SUB/B.EXE", "SUB/D.EXE"}},
      {{"*.TXT", "NOTE"}, {"C.TXT"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.specs[0]);
    Probe f(start.c_str(), 0, 0, 0);
    for (auto s : c.specs) f.addFileSpec(s);
    f.addDriveLetter(char(tolower(letter[0])));
    f.search();
    EXPECT_EQ(found(f, 0), c.expect);
    EXPECT_EQ(f.finals, 1);
    EXPECT_GE(f.ticks, c.expect.empty() ? 0 : 1);
  }
}

TEST_F(FileFind, ResultFields) {
  Probe f(start.c_str(), 0, 0, 0);
  f.addFileSpec("A.EXE");
  f.addDriveLetter(letter[0]);
  f.search();
  ASSERT_EQ(f.resultSet().GetCount(), 1);
  CPcFileFindData *d = f.resultSet().GetHead();
  struct stat st;
  ASSERT_EQ(stat((root + "/A.EXE").c_str(), &st), 0);
  EXPECT_STREQ(d->name(), "A.EXE");
  EXPECT_EQ(std::string(d->path()), prefix);
  EXPECT_EQ(d->size(), LONG(st.st_size));
  EXPECT_EQ(d->date(), LONG(st.st_mtime));
  EXPECT_STREQ(d->version(), "<unknown>");
  // A new search starts afresh.
  f.search();
  EXPECT_EQ(f.resultSet().GetCount(), 1);
}

TEST_F(FileFind, SpecsAndDriveLetters) {
  Probe f("", 0, 0, 0);
  for (auto s : {"", "C:", "dir\\", "a/b:", "x/"}) f.addFileSpec(s);
  EXPECT_EQ(f.specCount(), 0);
  f.search();  // no pattern: nothing, not even the final timer
  EXPECT_EQ(f.finals, 0);
  f.addFileSpec("C:\\x");
  EXPECT_EQ(f.specCount(), 1);
  EXPECT_STREQ(f.driveLetters(), "");
  f.addDriveLetter('c');
  f.addDriveLetter('D');
  EXPECT_STREQ(f.driveLetters(), "CD");
  f.addDriveLetter('0');
  EXPECT_STREQ(f.driveLetters(), "0");
  f.addDriveLetter('e');
  EXPECT_STREQ(f.driveLetters(), "E");
  f.addDriveLetter('?');
  EXPECT_STREQ(f.driveLetters(), "0");
}

TEST_F(FileFind, NoDriveWalk) {
  for (const char *drives : {"", "0", "c0"}) {
    SCOPED_TRACE(drives);
    Probe f(start.c_str(), 1, 1, 0);
    f.addFileSpec("*.EXE");
    for (const char *d = drives; *d; ++d) f.addDriveLetter(*d == 'c' ? letter[0] : *d);
    f.search();
    EXPECT_EQ(f.resultSet().GetCount(), 0);
    EXPECT_EQ(f.finals, 1);
  }
}

TEST_F(FileFind, SearchPathThenDrives) {
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  std::string path = "  " + platform(root + "/sub") + " ;; ; " + platform(root) + "\t";
  SetEnvironmentVariableA("PATH", path.c_str());
  Probe f(start.c_str(), 0, 0, 1);
  f.addFileSpec("*.EXE");
  f.search();
  EXPECT_EQ(found(f, 1), (std::vector<std::string>{"SUB/B.EXE", "SUB/D.EXE", "A.EXE", "B.EXE"}));

  // With the drive walk as well: what the path found is not listed again.
  Probe g(start.c_str(), 0, 0, 1);
  g.addFileSpec("*.EXE");
  g.addDriveLetter(letter[0]);
  g.search();
  EXPECT_EQ(found(g), (std::vector<std::string>{"SUB/B.EXE", "SUB/D.EXE", "A.EXE", "B.EXE"}));
  SetEnvironmentVariableA("PATH", oldPath.c_str());
}

TEST_F(FileFind, TimerStopsTheWalk) {
  Probe f(start.c_str(), 0, 0, 0);
  f.stopAt = 1;
  f.addFileSpec("*.EXE");
  f.addFileSpec("*.DLL");
  f.addDriveLetter(letter[0]);
  f.addDriveLetter(letter[0]);
  f.search();
  EXPECT_EQ(f.ticks, 1);
  EXPECT_EQ(f.finals, 0);
  EXPECT_EQ(found(f), (std::vector<std::string>{"A.EXE"}));
}

// A tmpfs mounted below the walk is not entered from there, and is a drive
// of its own when its letter is asked for.
TEST_F(FileFind, MountsAreDrivesOfTheirOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  std::string mnt = root + "/mnt";
  mkdir(mnt.c_str(), 0755);
  int rc = ktest::inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 10;
    if (mount("none", mnt.c_str(), "tmpfs", 0, "size=1m") != 0) return 11;
    std::string inner = mnt;
    for (char c : start) {
      if (c == '\\') {
        mkdir(inner.c_str(), 0755);
        inner += '/';
      } else {
        inner += c;
      }
    }
    mkdir(inner.c_str(), 0755);
    std::ofstream(inner + "/M.EXE") << "m";
    std::ofstream(mnt + "/TOP.EXE") << "t";
    char other = 0;
    for (const auto &d : kplat::PathResolver::current().drives())
      if (d.root == mnt) other = d.letter;
    if (!other) return 12;
    Probe f(start.c_str(), 0, 0, 0);
    f.addFileSpec("*.EXE");
    f.addDriveLetter(char(tolower(letter[0])));
    f.addDriveLetter(char(tolower(other)));
    f.search();
    std::vector<std::string> want = {"A.EXE", "B.EXE", "SUB/B.EXE", "SUB/D.EXE", upper(std::string(1, other) + ":" + start) + "/M.EXE"};
    return found(f) == want ? 0 : 13;
  });
  EXPECT_EQ(rc, 0);
}

}  // namespace
