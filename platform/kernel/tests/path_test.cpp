#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "kpath.h"
#include "ktest.h"
#include "winerror.h"

using kplat::Drive;
using kplat::PathResolver;
using kplat::Share;

namespace {

const char *kMountinfo =
    "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "23 22 0:5 / /proc rw - proc proc rw\n"
    "24 22 0:6 / /sys rw - sysfs sysfs rw\n"
    "25 24 0:7 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
    "26 22 0:20 / /dev/pts rw - devpts devpts rw\n"
    "27 22 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "28 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
    "29 22 8:2 /srv /srv rw - ext4 /dev/sda2 rw\n"
    "30 22 0:40 / /mnt/nas rw - nfs4 nas1:/export/data rw\n"
    "31 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
    "32 22 8:1 /etc/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
    "33 22 8:3 /data/hostname /etc/hostname rw - ext4 /dev/sda3 rw\n"
    "34 22 0:50 / /mnt/my\\040share rw - cifs //fs1/public rw\n"
    "35 22 0:60 / /run/mq rw - mqueue mqueue rw\n"
    "36 22 0:61 / /mnt/ov rw - overlay overlay rw\n"
    "37 22 0:62 / /mnt/dbg rw - debugfs debugfs rw\n"
    "38 22 0:63 / /mnt/tr rw - tracefs tracefs rw\n";

bool notHostname(const std::string &p) { return p != "/etc/hostname"; }

std::string lettersOf(const std::vector<Drive> &drives) {
  std::string out;
  for (const auto &d : drives) out += std::string(1, d.letter) + "=" + d.root + ";";
  return out;
}

TEST(KernelDrives, LettersFollowMountOrderAndRules) {
  auto drives = kplat::drivesFromMountinfo(kMountinfo, {}, notHostname);
  EXPECT_EQ(lettersOf(drives), "C=/;D=/home;E=/tmp;F=/mnt/nas;G=/media/cd;H=/mnt/my share;");
  ASSERT_EQ(drives.size(), 6u);
  EXPECT_EQ(drives[0].type, kplat::kDriveFixed);
  EXPECT_EQ(drives[1].type, kplat::kDriveFixed);
  EXPECT_EQ(drives[2].type, kplat::kDriveRamDisk);
  EXPECT_EQ(drives[3].type, kplat::kDriveRemote);
  EXPECT_EQ(drives[3].remote, "\\\\nas1\\export\\data");
  EXPECT_EQ(drives[4].type, kplat::kDriveCdRom);
  EXPECT_EQ(drives[5].type, kplat::kDriveRemote);
  EXPECT_EQ(drives[5].remote, "\\\\fs1\\public");
}

TEST(KernelDrives, ShareLettersComeFirstAndNothingBeyondZ) {
  auto shares = kplat::parseShares("E:\\\\SRV\\DATA=/srv/share; \\\\SRV\\OTHER=/srv/other;bad entry;X:\\\\A=/x");
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].letter, 'E');
  EXPECT_EQ(shares[0].host, "SRV");
  EXPECT_EQ(shares[0].share, "DATA");
  EXPECT_EQ(shares[1].letter, 0);
  EXPECT_EQ(shares[1].folder, "/srv/other");
  auto drives = kplat::drivesFromMountinfo(kMountinfo, shares, notHostname);
  EXPECT_EQ(lettersOf(drives), "C=/;D=/home;E=/srv/share;F=/tmp;G=/mnt/nas;H=/media/cd;I=/mnt/my share;");
  EXPECT_EQ(drives[2].remote, "\\\\SRV\\DATA");
  EXPECT_EQ(drives[2].type, kplat::kDriveRemote);

  std::string many = "1 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
  for (int i = 0; i < 30; ++i)
    many += "2 1 0:" + std::to_string(100 + i) + " / /m" + std::to_string(i) + " rw - tmpfs tmpfs rw\n";
  drives = kplat::drivesFromMountinfo(many, {}, notHostname);
  ASSERT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.back().letter, 'Z');
  EXPECT_EQ(drives.back().root, "/m22");
}

TEST(KernelDrives, ThisMachineHasCAtRootAndNoPseudoLetters) {
  const PathResolver &r = PathResolver::current();
  const Drive *c = r.drive('c');
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->root, "/");
  for (const auto &d : r.drives()) {
    EXPECT_NE(d.root.rfind("/proc", 0), 0u) << d.root;
    EXPECT_NE(d.root.rfind("/sys", 0), 0u) << d.root;
    EXPECT_NE(d.fsType, "devpts");
    EXPECT_NE(d.fsType, "cgroup");
  }
  EXPECT_EQ(r.platformPath("/usr/bin"), "C:\\usr\\bin");
}

class Resolver : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::string d = dir / "d";
  std::string oldCwd;
  PathResolver r{{Drive{'C', "/"}, Drive{'D', d}}, {Share{"HOST", "SHARE", dir / "share"}}};
  void SetUp() override {
    char buf[PATH_MAX];
    oldCwd = getcwd(buf, sizeof buf);
    for (const char *p : {"d", "d/sub", "d/Alpha", "share", "share/x"}) mkdir((dir / p).c_str(), 0755);
    for (const char *p : {"d/Alpha/beta.TXT", "d/Alpha/SAME", "d/Alpha/Same", "d/Alpha/same", "d/Alpha/Mixed",
                          "d/Alpha/MIXED", "d/ZDCOMM.so"})
      std::ofstream(dir / p) << "x";
    ASSERT_EQ(chdir((dir / "d/sub").c_str()), 0);
  }
  void TearDown() override { (void)!chdir(oldCwd.c_str()); }
};

TEST_F(Resolver, FullPathsInPlatformForm) {
  struct {
    const char *in, *out;
  } cases[] = {
      {"file.txt", "D:\\sub\\file.txt"},
      {"..\\a/b", "D:\\a\\b"},
      {"\\x\\.\\y", "D:\\x\\y"},
      {"D:foo", "D:\\sub\\foo"},
      {"c:foo", "C:\\foo"},
      {"C:\\a\\..\\..\\b", "C:\\b"},
      {"d:/", "D:\\"},
      {"/usr//bin/../lib", "C:\\usr\\lib"},
      {"\\\\HOST\\SHARE\\a\\..\\b", "\\\\HOST\\SHARE\\b"},
      {"//host/share/..", "\\\\host\\share\\"},
  };
  for (const auto &c : cases) EXPECT_EQ(r.fullPath(c.in), c.out) << c.in;
  EXPECT_EQ(r.fullPath(d + "/Alpha"), "D:\\Alpha");  // a host path below a mount
  uint32_t err = 0;
  EXPECT_EQ(r.fullPath("", &err), "");
  EXPECT_EQ(err, (uint32_t)ERROR_INVALID_NAME);
  EXPECT_EQ(r.fullPath("\\\\HOST", &err), "");
  EXPECT_EQ(err, (uint32_t)ERROR_BAD_PATHNAME);
  EXPECT_TRUE(PathResolver::isRoot("D:\\"));
  EXPECT_TRUE(PathResolver::isRoot("\\\\H\\S\\"));
  EXPECT_FALSE(PathResolver::isRoot("D:\\x"));
}

TEST_F(Resolver, NamesResolveWithoutCase) {
  struct {
    const char *in;
    std::string out;
  } cases[] = {
      {"D:\\ALPHA\\BETA.txt", d + "/Alpha/beta.TXT"},
      {"d:/alpha/same", d + "/Alpha/same"},             // exact case first
      {"D:\\Alpha\\sAmE", d + "/Alpha/SAME"},            // else the first in byte order
      {"D:\\Alpha\\mixed", d + "/Alpha/MIXED"},
      {"D:\\alpha\\NewDir\\File.Txt", d + "/Alpha/NewDir/File.Txt"},  // new names keep their case
      {"D:\\zdcomm.dll", d + "/ZDCOMM.so"},              // the module rule
      {"D:\\zdcomm.ocx", d + "/ZDCOMM.so"},
      {"..\\ALPHA", d + "/Alpha"},
      {"\\\\host\\share\\X\\y", dir / "share/x/y"},
      {"C:\\", "/"},
  };
  for (const auto &c : cases) EXPECT_EQ(r.hostPath(c.in), c.out) << c.in;
  uint32_t err = 0;
  EXPECT_EQ(r.hostPath("\\\\HOST\\OTHER\\x", &err), "");
  EXPECT_EQ(err, (uint32_t)ERROR_BAD_NET_NAME);
  EXPECT_EQ(r.hostPath("\\\\NOPE\\SHARE", &err), "");
  EXPECT_EQ(err, (uint32_t)ERROR_BAD_NETPATH);
  EXPECT_EQ(r.hostPath("Q:\\x", &err), "");
  EXPECT_EQ(err, (uint32_t)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(r.platformPath(d + "/Alpha/beta.TXT"), "D:\\Alpha\\beta.TXT");
  EXPECT_EQ(r.platformPath(d), "D:\\");
  EXPECT_EQ(r.platformPath(dir / "dd"), r.fullPath(dir / "dd"));
  EXPECT_EQ(r.platformPath(dir / "dd").substr(0, 3), "C:\\");
}

TEST(KernelFindPattern, MatchesAsThePlatform) {
  struct {
    const char *pattern, *name;
    bool match;
  } cases[] = {
      {"*", "readme", true},       {"*", ".", true},           {"*", "..", true},
      {"*.*", "readme", true},     {"*.*", "a.b.c", true},     {"*.*", "..", true},
      {"*.", "readme", true},      {"*.", "a.txt", false},     {"*.", ".", true},
      {"abc.", "ABC", true},       {"abc.", "abc.d", false},   {"*.TXT", "notes.txt", true},
      {"*.txt", "notes.txt.bak", false}, {"*.exe", "a.exe.x", false}, {"?.c", "a.c", true},
      {"?.c", "ab.c", false},      {"a?c", "AXC", true},       {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},  {"ab.*", "ab", true},       {"ab.*", "ab.x", true},
      {"ab.*", "abc", false},      {"*.txt", ".", false},      {"x*", "..", false},
      {"*a", "banana", true},      {"*an*a", "banana", true},
  };
  for (const auto &c : cases) EXPECT_EQ(kplat::matchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(KernelModuleRule, NameIsBaseWithSo) {
  EXPECT_EQ(kplat::moduleFileName("ZDCOMM.DLL"), "ZDCOMM.so");
  EXPECT_EQ(kplat::moduleFileName("C:\\bin\\Gauge.OCX"), "Gauge.so");
  EXPECT_EQ(kplat::moduleFileName("wsock32"), "wsock32.so");
}

}  // namespace
