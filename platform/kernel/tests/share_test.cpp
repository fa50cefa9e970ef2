#include <gtest/gtest.h>
#include <share.h>
#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "ktest.h"

namespace {

using ktest::slurp;

void spit(const std::string &p, const std::string &s) { std::ofstream(p, std::ios::binary) << s; }

struct OpenCase {
  const char *firstMode;
  int firstShare;
  const char *secondMode;
  int secondShare;
  bool secondOpens;
};

const OpenCase kCases[] = {
    {"r+b", _SH_DENYWR, "rb", _SH_DENYNO, true},    // an update holder still lets others read
    {"r+b", _SH_DENYWR, "wb", _SH_DENYWR, false},   // ... but not write
    {"r+b", _SH_DENYWR, "r+b", _SH_DENYWR, false},  // a second updater is refused
    {"r+b", _SH_DENYWR, "ab", _SH_DENYNO, false},   // appending is writing
    {"rb", _SH_DENYNO, "wb", _SH_DENYWR, true},     // a reader does not stop a writer that shares reading
    {"rb", _SH_DENYWR, "wb", _SH_DENYNO, false},    // a reader that denies writing does
    {"rb", _SH_DENYNO, "rb", _SH_DENYNO, true},
    {"rb", _SH_DENYNO, "rb", _SH_DENYRD, false},    // cannot deny reading while someone reads
    {"rb", _SH_DENYNO, "r+b", _SH_DENYRW, false},
    {"wb", _SH_DENYRW, "rb", _SH_DENYNO, false},
    {"wb", _SH_DENYRD, "rb", _SH_DENYNO, false},
    {"wb", _SH_DENYRD, "r+b", _SH_DENYNO, false},
    {"ab", _SH_DENYNO, "r+b", _SH_DENYNO, true},
    {"wb", _SH_DENYNO, "wb", _SH_DENYNO, true},
};

class SharedOpen : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::string file = dir / "node.dat";
  void SetUp() override {
    setenv("K_MACHINE_DIR", dir.path.c_str(), 1);
    spit(file, "hello");
  }
};

TEST_F(SharedOpen, ModesHoldWithinOneProcess) {
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string(c.firstMode) + "/" + std::to_string(c.firstShare) + " then " + c.secondMode + "/" +
                 std::to_string(c.secondShare));
    FILE *a = _fsopen(file.c_str(), c.firstMode, c.firstShare);
    ASSERT_NE(a, nullptr);
    FILE *b = _fsopen(file.c_str(), c.secondMode, c.secondShare);
    EXPECT_EQ(b != nullptr, c.secondOpens);
    if (b) {
      fclose(b);
    } else {
      EXPECT_EQ(errno, EACCES);
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    }
    fclose(a);
    // Closing the holder frees the file.
    FILE *c2 = _fsopen(file.c_str(), c.secondMode, c.secondShare);
    EXPECT_NE(c2, nullptr);
    if (c2) fclose(c2);
  }
}

TEST_F(SharedOpen, ModesHoldAcrossProcesses) {
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string(c.firstMode) + " then " + c.secondMode);
    FILE *a = _fsopen(file.c_str(), c.firstMode, c.firstShare);
    ASSERT_NE(a, nullptr);
    int rc = ktest::inChild([&] {
      FILE *b = _fsopen(file.c_str(), c.secondMode, c.secondShare);
      if (!b) return GetLastError() == ERROR_SHARING_VIOLATION ? 1 : 2;
      fclose(b);
      return 0;
    });
    EXPECT_EQ(rc, c.secondOpens ? 0 : 1);
    fclose(a);
  }
}

TEST_F(SharedOpen, TruncationOnlyAfterTheLockIsWon) {
  FILE *holder = _fsopen(file.c_str(), "r+b", _SH_DENYWR);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(_fsopen(file.c_str(), "wb", _SH_DENYWR), nullptr);
  EXPECT_EQ(ktest::inChild([&] { return _fsopen(file.c_str(), "wb", _SH_DENYWR) ? 0 : 1; }), 1);
  EXPECT_EQ(slurp(file), "hello");
  fclose(holder);
  FILE *w = _fsopen(file.c_str(), "wb", _SH_DENYWR);
  ASSERT_NE(w, nullptr);
  fclose(w);
  EXPECT_EQ(slurp(file), "");
}

TEST_F(SharedOpen, ReadOnlyFilesStillShare) {
  // Descriptors of a file the user may not write are read-only; their marks
  // still hold.  Run as a user without privileges (root drops them in a child).
  chmod(dir.path.c_str(), 0777);
  chmod(file.c_str(), 0444);
  int rc = ktest::inChild([&] {
    if (geteuid() == 0 && setuid(65534) != 0) return 10;
    FILE *a = _fsopen(file.c_str(), "rb", _SH_DENYWR);
    if (!a) return 1;
    FILE *b = _fsopen(file.c_str(), "rb", _SH_DENYNO);
    if (!b) return 2;
    if (_fsopen(file.c_str(), "rb", _SH_DENYRD)) return 3;
    if (GetLastError() != ERROR_SHARING_VIOLATION) return 4;
    if (_fsopen(file.c_str(), "r+b", _SH_DENYNO)) return 5;
    if (GetLastError() != ERROR_ACCESS_DENIED || errno != EACCES) return 6;
    fclose(a);
    fclose(b);
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(SharedOpen, PlatformPathsAndModes) {
  // Names resolve without case, with either separator.
  std::string mixed = dir.path + "\\NODE.DAT";
  FILE *r = _fsopen(mixed.c_str(), "rb", _SH_DENYNO);
  ASSERT_NE(r, nullptr);
  char buf[8] = {};
  EXPECT_EQ(fread(buf, 1, sizeof buf, r), 5u);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(fwrite("x", 1, 1, r), 0u);  // opened for reading only
  fclose(r);

  FILE *a = _fsopen(file.c_str(), "ab", _SH_DENYWR);
  ASSERT_NE(a, nullptr);
  fputs(" world", a);
  fclose(a);
  EXPECT_EQ(slurp(file), "hello world");

  EXPECT_EQ(_fsopen((dir / "missing.dat").c_str(), "rb", _SH_DENYNO), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(_fsopen((dir / "no/such.dat").c_str(), "wb", _SH_DENYNO), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(_fsopen(file.c_str(), "rb", 0x99), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(_fsopen(file.c_str(), "q", _SH_DENYNO), nullptr);

  // A new file keeps the case it was given.
  FILE *n = _fsopen((dir / "NewFile.Dat").c_str(), "w+b", _SH_DENYWR);
  ASSERT_NE(n, nullptr);
  fclose(n);
  EXPECT_TRUE(std::filesystem::exists(dir / "NewFile.Dat"));
}

}  // namespace
