// What the machine collectors read: version blocks, settings files, free
// space, drive letters of mounts, walks that stay on their mount, the
// program rule of searches and the kernel module itself.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <windows.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kpath.h"
#include "ktest.h"
#include "kversion.h"

namespace {

using ktest::slurp;

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

std::string outDir() { return K_OUT_DIR; }

struct Version {
  bool ok = false;
  VS_FIXEDFILEINFO fixed{};
  std::string translation, company, description;
};

Version versionOf(const std::string &file) {
  Version v;
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  if (!size) return v;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(file.c_str(), 0, size, block.data())) return v;
  void *p = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(block.data(), "\\", &p, &len) || len != sizeof(VS_FIXEDFILEINFO)) return v;
  memcpy(&v.fixed, p, sizeof v.fixed);
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &len) || len != 4) return v;
  WORD pair[2];
  memcpy(pair, p, 4);
  char code[16];
  snprintf(code, sizeof code, "%04X%04X", pair[0], pair[1]);
  v.translation = code;
  if (VerQueryValueA(block.data(), ("\\StringFileInfo\\" + v.translation + "\\CompanyName").c_str(), &p, &len))
    v.company.assign(static_cast<char *>(p), len - 1);
  if (VerQueryValueA(block.data(), ("\\StringFileInfo\\" + v.translation + "\\FileDescription").c_str(), &p, &len))
    v.description.assign(static_cast<char *>(p), len - 1);
  EXPECT_FALSE(VerQueryValueA(block.data(), ("\\StringFileInfo\\" + v.translation + "\\NoSuchName").c_str(), &p, &len));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040704B0\\CompanyName", &p, &len));
  v.ok = true;
  return v;
}

class KernelMachine : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  void SetUp() override { setenv("K_MACHINE_DIR", dir.path.c_str(), 1); }
};

TEST_F(KernelMachine, OurModulesCarryAVersionBlock) {
  for (const char *name : {"KERNEL32.DLL", "KMARKER.DLL"}) {
    SCOPED_TRACE(name);
    Version v = versionOf(platform(outDir()) + "\\" + name);
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.fixed.dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(v.fixed.dwProductVersionMS, v.fixed.dwFileVersionMS);
    EXPECT_EQ(v.fixed.dwProductVersionLS, v.fixed.dwFileVersionLS);
    EXPECT_EQ(v.fixed.dwFileType, (DWORD)VFT_DLL);
    EXPECT_EQ(v.translation, "040904E4");
    EXPECT_EQ(v.company, "Orvane");
  }
  EXPECT_EQ(versionOf(platform(outDir()) + "\\KERNEL32.DLL").description, "KERNEL32");
  EXPECT_EQ(versionOf(platform(outDir()) + "\\kmarker.dll").description, "Marker test module");
  Version self = versionOf(platform(ktest::selfPath()));
  ASSERT_TRUE(self.ok);
  EXPECT_EQ(self.fixed.dwFileType, (DWORD)VFT_APP);
}

TEST_F(KernelMachine, VersionIsReadWithoutLoadingTheFile) {
  std::string marker = dir / "marker";
  setenv("KTEST_MARKER", marker.c_str(), 1);
  ASSERT_TRUE(versionOf(outDir() + "/KMARKER.so").ok);
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The fixture is real: loading the module does leave the marker.
  EXPECT_EQ(ktest::inChild([&] { return LoadLibraryA((outDir() + "/KMARKER.so").c_str()) ? 0 : 1; }), 0);
  EXPECT_TRUE(std::filesystem::exists(marker));
  unsetenv("KTEST_MARKER");
}

TEST_F(KernelMachine, FilesWithoutAVersionBlock) {
  std::string kernel = slurp(outDir() + "/KERNEL32.so");
  ASSERT_GT(kernel.size(), 4096u);
  std::ofstream(dir / "text.txt") << "plain text";
  std::ofstream(dir / "empty.bin");
  std::ofstream(dir / "half.so", std::ios::binary) << kernel.substr(0, 40);
  std::string foreign = std::filesystem::canonical("/bin/true").string();
  std::vector<uint8_t> desc;
  EXPECT_TRUE(kplat::readVersionNote(reinterpret_cast<const uint8_t *>(kernel.data()), kernel.size(), desc));
  for (const std::string &f : {foreign, dir / "text.txt", dir / "empty.bin", dir / "half.so", dir / "missing.dll"}) {
    SCOPED_TRACE(f);
    DWORD handle;
    EXPECT_EQ(GetFileVersionInfoSizeA(platform(f).empty() ? f.c_str() : platform(f).c_str(), &handle), 0u);
    EXPECT_NE(GetLastError(), 0u);
  }
  EXPECT_EQ(GetFileVersionInfoSizeA((dir / "missing.dll").c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // A block with its signature changed is refused, as is one whose strings run out.
  std::string bad = kernel;
  size_t at = bad.find("\xBD\x04\xEF\xFE");
  ASSERT_NE(at, std::string::npos);
  bad[at] = 0;
  EXPECT_FALSE(kplat::readVersionNote(reinterpret_cast<const uint8_t *>(bad.data()), bad.size(), desc));
  bad = kernel;
  size_t company = bad.find(std::string("CompanyName\0Orvane\0", 19));
  ASSERT_NE(company, std::string::npos);
  size_t end = bad.find(std::string("KERNEL32\0\0", 10), company);
  ASSERT_NE(end, std::string::npos);
  std::fill(bad.begin() + long(company), bad.begin() + long(end + 10), 'x');
  EXPECT_FALSE(kplat::readVersionNote(reinterpret_cast<const uint8_t *>(bad.data()), bad.size(), desc));
  // Too small a buffer is refused, not cut.
  DWORD size = GetFileVersionInfoSizeA((outDir() + "/KERNEL32.so").c_str(), nullptr);
  std::vector<char> small(size - 1);
  EXPECT_FALSE(GetFileVersionInfoA((outDir() + "/KERNEL32.so").c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(KernelMachine, SettingsFiles) {
  std::string ini = dir / "app.ini";
  std::ofstream(ini) << "; comment\r\n[First]\r\nName = Value one \r\nQuoted=\"  spaced  \"\r\n"
                        "[second]\nkey=2\nlong=abcdefghij\n";
  std::string file = platform(ini);
  char buf[64];
  EXPECT_EQ(GetPrivateProfileStringA("first", "NAME", "d", buf, sizeof buf, file.c_str()), 9u);
  EXPECT_STREQ(buf, "Value one");
  GetPrivateProfileStringA("First", "Quoted", "", buf, sizeof buf, file.c_str());
  EXPECT_STREQ(buf, "  spaced  ");
  EXPECT_EQ(GetPrivateProfileStringA("Second", "missing", "fallback  ", buf, sizeof buf, file.c_str()), 8u);
  EXPECT_STREQ(buf, "fallback");
  EXPECT_EQ(GetPrivateProfileStringA("Second", "long", "", buf, 5, file.c_str()), 4u);
  EXPECT_STREQ(buf, "abcd");
  DWORD n = GetPrivateProfileStringA("second", nullptr, "", buf, sizeof buf, file.c_str());
  EXPECT_EQ(std::string(buf, n + 1), std::string("key\0long\0\0", 10));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, file.c_str());
  EXPECT_EQ(std::string(buf, n + 1), std::string("First\0second\0\0", 14));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, 9, file.c_str());  // cut as the platform cuts
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(std::string(buf, 9), std::string("First\0s\0\0", 9));
  EXPECT_EQ(GetPrivateProfileStringA("x", "y", "none", buf, sizeof buf, (dir / "nosuch.ini").c_str()), 4u);

  // SYSTEM.INI of the Windows folder follows /proc/swaps and the login.
  std::string swapFile;
  uint64_t kb = 0;
  {
    std::ifstream in("/proc/swaps");
    std::string line;
    std::getline(in, line);
    if (std::getline(in, line)) {
      std::stringstream ss(line);
      std::string type;
      ss >> swapFile >> type >> kb;
    }
  }
  char path[MAX_PATH], size[32];
  DWORD got = GetPrivateProfileStringA("386Enh", "PagingFile", "", path, sizeof path, "SYSTEM.INI");
  GetPrivateProfileStringA("386Enh", "MaxPagingFileSize", "0", size, sizeof size, "system.ini");
  if (swapFile.empty()) {
    EXPECT_EQ(got, 0u);
    EXPECT_STREQ(size, "0");
  } else {
    EXPECT_EQ(std::string(path), platform(swapFile));
    EXPECT_EQ(std::string(size), std::to_string(kb));
  }
  char user[256], login[256];
  DWORD un = sizeof login;
  ASSERT_TRUE(GetUserNameA(login, &un));
  GetPrivateProfileStringA("Network", "UserName", "", user, sizeof user, "SYSTEM.INI");
  EXPECT_STREQ(user, login);
  EXPECT_TRUE(std::filesystem::exists(dir / "windows/SYSTEM.INI"));
}

TEST_F(KernelMachine, FreeSpaceAgainstStatvfs) {
  DWORD spc = 0, bps = 0, freeC = 0, total = 0;
  struct statvfs before, after;
  ASSERT_EQ(statvfs("/", &before), 0);
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeC, &total));
  ASSERT_EQ(statvfs("/", &after), 0);
  uint64_t cluster = uint64_t(spc) * bps;
  uint64_t unit = after.f_frsize;
  EXPECT_LT(uint64_t(after.f_blocks) * unit - uint64_t(total) * cluster, cluster);
  uint64_t freeBytes = uint64_t(freeC) * cluster;
  uint64_t lo = std::min(before.f_bavail, after.f_bavail) * unit, hi = std::max(before.f_bavail, after.f_bavail) * unit;
  EXPECT_LE(freeBytes, hi);
  EXPECT_GE(freeBytes + cluster, lo);
}

// In a mount namespace of its own: a tmpfs is a RAM disk, a proc mount gets
// no letter, and a folder bind-mounted below a walk is left out of it.
TEST_F(KernelMachine, MountsLettersAndWalks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  std::string ram = dir / "ram", proc = dir / "proc", walk = dir / "walk", src = dir / "src";
  for (const auto &d : {ram, proc, walk, walk + "/bound", walk + "/plain", src}) mkdir(d.c_str(), 0755);
  std::ofstream(src + "/inside") << "x";
  int rc = ktest::inChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 10;
    if (mount("none", ram.c_str(), "tmpfs", 0, "size=1m") != 0) return 11;
    if (mount("proc", proc.c_str(), "proc", 0, nullptr) != 0) return 12;
    if (mount(src.c_str(), (walk + "/bound").c_str(), nullptr, MS_BIND, nullptr) != 0) return 13;
    const auto &r = kplat::PathResolver::current();
    const kplat::Drive *ramDrive = nullptr;
    for (const auto &d : r.drives()) {
      if (d.root == proc) return 20;
      if (d.root == ram) ramDrive = &d;
    }
    if (!ramDrive) return 21;
    char root[] = "X:\\";
    root[0] = ramDrive->letter;
    if (GetDriveTypeA(root) != DRIVE_RAMDISK) return 22;
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((platform(walk) + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 23;
    do names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    if (names != std::vector<std::string>{".", "..", "plain"}) return 24;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(KernelMachine, SearchRulesAndTheKernelModule) {
  std::string bin = dir / "bin";
  mkdir(bin.c_str(), 0755);
  std::ofstream(bin + "/notes.txt") << "x";
  std::ofstream(bin + "/helper") << "x";
  std::string oldPath = getenv("PATH");
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  char buf[MAX_PATH];
  // A default extension only for a name without one.
  ASSERT_GT(SearchPathA(nullptr, "notes.txt", ".exe", sizeof buf, buf, nullptr), 0u);
  EXPECT_EQ(std::string(buf), platform(bin) + "\\notes.txt");
  EXPECT_EQ(SearchPathA(nullptr, "notes", ".exe", sizeof buf, buf, nullptr), 0u);
  // "NAME.EXE" is the program NAME of our output folder only; a program of
  // another folder has no ".EXE" name.
  EXPECT_EQ(SearchPathA(nullptr, "HELPER.EXE", nullptr, sizeof buf, buf, nullptr), 0u);
  EXPECT_EQ(SearchPathA(nullptr, "helper", ".EXE", sizeof buf, buf, nullptr), 0u);
  ASSERT_GT(SearchPathA(nullptr, "helper", nullptr, sizeof buf, buf, nullptr), 0u);
  ASSERT_GT(SearchPathA(nullptr, "TICKRATE.EXE", nullptr, sizeof buf, buf, nullptr), 0u);
  EXPECT_EQ(std::string(buf), platform(outDir()) + "\\tickrate");
  setenv("PATH", oldPath.c_str(), 1);

  HMODULE k = LoadLibraryA("KERNEL32.DLL");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(GetProcAddress(k, "GetVersion"), reinterpret_cast<FARPROC>(&GetVersion));
  EXPECT_EQ(LoadLibraryA("USER.EXE"), nullptr);
  FreeLibrary(k);
}

}  // namespace

namespace {

int threadCount() {
  int n = 0;
  for (const auto &e : std::filesystem::directory_iterator("/proc/self/task")) n += !e.path().empty();
  return n;
}

// A collector opens every process of the machine and closes each handle at
// once: nothing stays behind per handle, and a held handle still signals.
TEST(KernelProcessHandles, ClosedHandlesLeaveNoWatchers) {
  pid_t parent = getppid();
  int before = threadCount();
  for (int i = 0; i < 200; ++i) {
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, DWORD(parent));
    ASSERT_NE(h, nullptr);
    CloseHandle(h);
  }
  Sleep(400);
  EXPECT_LE(threadCount(), before + 2);

  // One pipe hands the grandchild's pid up, the other lets it go.
  int pidPipe[2], go[2];
  ASSERT_EQ(pipe(pidPipe), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t grandchild = 0;
  pid_t child = fork();
  if (child == 0) {
    // A process that is not our child: forked by a child that exits at once.
    pid_t g = fork();
    if (g == 0) {
      char c;
      (void)!read(go[0], &c, 1);
      _exit(0);
    }
    (void)!write(pidPipe[1], &g, sizeof g);
    _exit(0);
  }
  waitpid(child, nullptr, 0);
  ASSERT_EQ(read(pidPipe[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(grandchild));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, 300), (DWORD)WAIT_TIMEOUT);
  (void)!write(go[1], "x", 1);
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  for (int fd : {pidPipe[0], pidPipe[1], go[0], go[1]}) close(fd);
  CloseHandle(h);
}

}  // namespace
