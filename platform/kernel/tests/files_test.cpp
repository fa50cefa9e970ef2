#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include "kpath.h"
#include "ktest.h"

namespace {

using ktest::slurp;

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

class KernelFiles : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::string oldCwd;
  void SetUp() override {
    setenv("K_MACHINE_DIR", dir.path.c_str(), 1);
    char buf[PATH_MAX];
    oldCwd = getcwd(buf, sizeof buf);
  }
  void TearDown() override {
    (void)!chdir(oldCwd.c_str());
    unsetenv("K_UNC");
  }
  std::vector<std::string> find(const std::string &pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(std::string(fd.cFileName) + ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    while (FindNextFileA(h, &fd));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(KernelFiles, HandlesReadWriteSeekAndShare) {
  std::string name = platform(dir / "data.bin");
  HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "234");
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 9u);
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // reads the last byte, then end of file
  EXPECT_EQ(n, 1u);
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);

  // It is held deny-write: another writer fails here and in a second process,
  // a reader that shares writing gets in.
  EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ktest::inChild([&] {
              HANDLE w = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CREATE_ALWAYS, 0, nullptr);
              return w == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1;
            }),
            0);
  EXPECT_EQ(slurp(dir / "data.bin"), "0123456789");  // the refused CREATE_ALWAYS truncated nothing
  HANDLE r = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(r));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  // Creation dispositions.
  EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);
  CloseHandle(h);
  EXPECT_EQ(CreateFileA((dir / "none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateFileA((dir / "no/none").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileA(dir.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  h = CreateFileA((dir / "gone.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                  nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.tmp"));
}

TEST_F(KernelFiles, FoldersDeleteMoveCopyAttributes) {
  std::string base = platform(dir.path);
  ASSERT_TRUE(CreateDirectoryA((base + "\\Reports").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA((base + "\\REPORTS").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA((base + "\\a\\b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  std::ofstream(dir / "Reports/one.txt") << "one";
  EXPECT_EQ(GetFileAttributesA((base + "\\reports").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((base + "\\reports\\ONE.TXT").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA((base + "\\reports\\two.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(CopyFileA((base + "\\REPORTS\\one.txt").c_str(), (base + "\\Reports\\Two.txt").c_str(), TRUE));
  EXPECT_EQ(slurp(dir / "Reports/Two.txt"), "one");
  EXPECT_FALSE(CopyFileA((base + "\\reports\\one.txt").c_str(), (base + "\\reports\\two.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  EXPECT_FALSE(MoveFileA((base + "\\reports\\one.txt").c_str(), (base + "\\reports\\TWO.TXT").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileA((base + "\\reports\\one.txt").c_str(), (base + "\\Three.txt").c_str()));
  EXPECT_EQ(slurp(dir / "Three.txt"), "one");
  EXPECT_TRUE(MoveFileA((base + "\\three.txt").c_str(), (base + "\\THREE.TXT").c_str()));  // case-only rename
  EXPECT_TRUE(std::filesystem::exists(dir / "THREE.TXT"));

  EXPECT_FALSE(RemoveDirectoryA((base + "\\reports").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFileA((base + "\\reports").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFileA((base + "\\reports\\two.TXT").c_str()));
  EXPECT_FALSE(DeleteFileA((base + "\\reports\\two.TXT").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(RemoveDirectoryA((base + "\\reports").c_str()));
}

TEST_F(KernelFiles, FindFileListsLikeThePlatform) {
  for (const char *f : {"Alpha.TXT", "beta.txt", "gamma.dat", "README", "x.y.z"}) std::ofstream(dir / f) << f;
  mkdir((dir / "Sub").c_str(), 0755);
  ASSERT_EQ(symlink((dir / "Sub").c_str(), (dir / "link").c_str()), 0);
  std::string base = platform(dir.path);
  using V = std::vector<std::string>;
  // Listed by name without case; a link is a file.
  EXPECT_EQ(find(base + "\\*"), (V{"./", "../", "Alpha.TXT", "beta.txt", "gamma.dat", "link", "README", "Sub/",
                                  "x.y.z"}));
  EXPECT_EQ(find(base + "\\*.txt"), (V{"Alpha.TXT", "beta.txt"}));
  EXPECT_EQ(find(base + "\\*."), (V{"./", "../", "link", "README", "Sub/"}));
  EXPECT_EQ(find(base + "\\?????.*"), (V{"Alpha.TXT", "gamma.dat", "x.y.z"}));
  EXPECT_EQ(find(base + "\\readme"), (V{"README"}));
  EXPECT_EQ(find(base + "/SUB/*.*"), (V{"./", "../"}));
  EXPECT_TRUE(find(base + "\\*.exe").empty());
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  WIN32_FIND_DATAA fd;
  EXPECT_EQ(FindFirstFileA((base + "\\nosuch\\*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

  HANDLE h = FindFirstFileA((base + "\\gamma.dat").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.nFileSizeLow, 9u);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  uint64_t wt = (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
  uint64_t nt = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  EXPECT_LT(nt > wt ? nt - wt : wt - nt, 600ull * 10000000);
  FindClose(h);

  // A root lists no dot entries.
  std::vector<std::string> root = find("C:\\*");
  EXPECT_TRUE(std::find(root.begin(), root.end(), "./") == root.end());
  EXPECT_TRUE(std::find(root.begin(), root.end(), "usr/") != root.end());
  EXPECT_TRUE(std::find(root.begin(), root.end(), "proc/") == root.end());  // another mount
}

TEST_F(KernelFiles, PlatformFormPathsAndTempFiles) {
  ASSERT_TRUE(SetCurrentDirectoryA(platform(dir.path).c_str()));
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  EXPECT_EQ(std::string(buf), platform(dir.path));
  EXPECT_EQ(n, strlen(buf));
  EXPECT_EQ(buf[1], ':');
  EXPECT_EQ(GetCurrentDirectoryA(3, buf), n + 1);  // too small: the size needed
  EXPECT_FALSE(SetCurrentDirectoryA("nosuch"));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  LPSTR part = nullptr;
  n = GetFullPathNameA("sub\\..\\file.txt", sizeof buf, buf, &part);
  EXPECT_EQ(std::string(buf), platform(dir.path) + "\\file.txt");
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "file.txt");

  setenv("TMP", dir.path.c_str(), 1);
  n = GetTempPathA(sizeof buf, buf);
  EXPECT_EQ(std::string(buf), platform(dir.path) + "\\");
  unsetenv("TMP");
  std::string tmp = platform(dir.path);
  UINT u = GetTempFileNameA(tmp.c_str(), "zdc", 0, buf);
  ASSERT_NE(u, 0u);
  char expect[MAX_PATH];
  snprintf(expect, sizeof expect, "%s\\zdc%X.TMP", tmp.c_str(), u);
  EXPECT_STREQ(buf, expect);
  EXPECT_NE(GetFileAttributesA(buf), INVALID_FILE_ATTRIBUTES);  // created
  {
    // owner-only whatever the umask lets through
    mode_t old = umask(0);
    char name[32];
    UINT u3 = GetTempFileNameA(tmp.c_str(), "zdm", 0, buf);
    umask(old);
    snprintf(name, sizeof name, "/zdm%X.TMP", u3);
    struct stat st;
    ASSERT_EQ(stat((dir.path + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  UINT u2 = GetTempFileNameA(tmp.c_str(), "zdc", 0, buf);
  EXPECT_NE(u2, u);
  EXPECT_EQ(GetTempFileNameA(tmp.c_str(), "zd", 0x1234, buf), 0x1234u);
  EXPECT_EQ(std::string(buf), tmp + "\\zd1234.TMP");
  EXPECT_EQ(GetFileAttributesA(buf), INVALID_FILE_ATTRIBUTES);  // a given number creates nothing
  EXPECT_EQ(GetTempFileNameA((tmp + "\\nosuch").c_str(), "zd", 0, buf), 0u);

  n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  EXPECT_EQ(std::string(buf).substr(1, 2), ":\\");
  EXPECT_NE(std::string(buf).find("t_platform_kernel_files_test"), std::string::npos);
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, 4), 4u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(strlen(buf), 3u);
}

TEST_F(KernelFiles, DrivesAndNetworkConnections) {
  std::string shared = dir / "shared";
  mkdir(shared.c_str(), 0755);
  std::ofstream(shared + "/node.dat") << "n";
  setenv("K_UNC", ("N:\\\\PCSERVER\\DATA=" + shared + ";\\\\PCSERVER\\LOGS=" + dir.path).c_str(), 1);

  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("n:"), DRIVE_REMOTE);
  EXPECT_EQ(GetDriveTypeA("C:\\usr"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeA("\\\\PCSERVER\\LOGS\\"), DRIVE_REMOTE);
  EXPECT_EQ(GetDriveTypeA("\\\\PCSERVER\\NONE\\"), DRIVE_NO_ROOT_DIR);
  DWORD mask = GetLogicalDrives();
  EXPECT_TRUE(mask & (1u << 2));
  EXPECT_TRUE(mask & (1u << ('N' - 'A')));
  char buf[512];
  DWORD n = GetLogicalDriveStringsA(sizeof buf, buf);
  EXPECT_EQ(std::string(buf, 4), std::string("C:\\\0", 4));
  EXPECT_EQ(buf[n], 0);
  EXPECT_EQ(GetLogicalDriveStringsA(2, buf), n + 1);

  DWORD size = sizeof buf;
  EXPECT_EQ(WNetGetConnectionA("N:", buf, &size), (DWORD)NO_ERROR);
  EXPECT_STREQ(buf, "\\\\PCSERVER\\DATA");
  size = 4;
  EXPECT_EQ(WNetGetConnectionA("n:", buf, &size), (DWORD)ERROR_MORE_DATA);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(WNetGetConnectionA("C:", buf, &size), (DWORD)ERROR_NOT_CONNECTED);
  EXPECT_EQ(WNetGetConnectionA("C", buf, &size), (DWORD)ERROR_BAD_DEVICE);

  // The share is reached by drive letter and by UNC name.
  EXPECT_NE(GetFileAttributesA("N:\\NODE.DAT"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("\\\\pcserver\\data\\node.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA("\\\\PCSERVER\\NONE\\node.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_NET_NAME);
  EXPECT_EQ(GetFileAttributesA("\\\\OTHER\\DATA\\node.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_NETPATH);
  EXPECT_EQ(platform(shared + "/node.dat"), "N:\\node.dat");

  DWORD spc = 0, bps = 0, freeC = 0, total = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeC, &total));
  EXPECT_EQ(bps, 512u);
  EXPECT_GT(total, 0u);
  EXPECT_LE(freeC, total);
  EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &spc, &bps, &freeC, &total));
  char fs[32];
  DWORD serial = 0, maxc = 0, flags = 0;
  ASSERT_TRUE(GetVolumeInformationA("C:\\", nullptr, 0, &serial, &maxc, &flags, fs, sizeof fs));
  EXPECT_EQ(maxc, 255u);
  EXPECT_GT(strlen(fs), 0u);
}

TEST_F(KernelFiles, SearchPathAndEnvironment) {
  std::string bin = dir / "bin";
  mkdir(bin.c_str(), 0755);
  std::ofstream(bin + "/KProbe.exe") << "x";
  std::ofstream(bin + "/PCLIB.so") << "x";
  std::string oldPath = getenv("PATH");
  std::string pathWin = platform(bin) + ";C:\\usr\\bin";
  ASSERT_TRUE(SetEnvironmentVariableA("Path", pathWin.c_str()));
  EXPECT_EQ(std::string(getenv("PATH")), bin + ":/usr/bin");
  char buf[1024];
  DWORD n = GetEnvironmentVariableA("PATH", buf, sizeof buf);
  EXPECT_EQ(std::string(buf), pathWin);
  EXPECT_EQ(GetEnvironmentVariableA("PATH", buf, 2), n + 1);
  EXPECT_EQ(GetEnvironmentVariableA("K_NO_SUCH_VARIABLE", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);

  LPSTR part = nullptr;
  n = SearchPathA(nullptr, "kprobe", ".exe", sizeof buf, buf, &part);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(buf), platform(bin) + "\\kprobe.exe");
  EXPECT_STREQ(part, "kprobe.exe");
  EXPECT_GT(SearchPathA(nullptr, "pclib.dll", nullptr, sizeof buf, buf, nullptr), 0u);  // through the module rule
  EXPECT_EQ(SearchPathA(nullptr, "nosuch.exe", nullptr, sizeof buf, buf, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // The system folder comes before PATH.
  std::string sys = dir / "windows/system32";
  std::filesystem::create_directories(sys);
  std::ofstream(sys + "/KPROBE.EXE") << "x";
  ASSERT_GT(GetSystemDirectoryA(buf, sizeof buf), 0u);
  EXPECT_EQ(std::string(buf), platform(sys));
  n = SearchPathA(nullptr, "kprobe.exe", nullptr, sizeof buf, buf, nullptr);
  EXPECT_EQ(std::string(buf), platform(sys) + "\\kprobe.exe");
  GetWindowsDirectoryA(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), platform(dir / "windows"));
  setenv("K_PLATFORM", "95", 1);
  GetSystemDirectoryA(buf, sizeof buf);
  EXPECT_EQ(std::string(buf), platform(dir / "windows/system"));
  unsetenv("K_PLATFORM");

  LPSTR block = GetEnvironmentStringsA();
  ASSERT_NE(block, nullptr);
  bool sawPath = false;
  for (const char *e = block; *e; e += strlen(e) + 1)
    if (strncmp(e, "PATH=", 5) == 0) sawPath = std::string(e + 5) == pathWin;
  EXPECT_TRUE(sawPath);
  FreeEnvironmentStringsA(block);

  ASSERT_TRUE(SetEnvironmentVariableA("K_TEST_VALUE", "a;b"));
  EXPECT_EQ(GetEnvironmentVariableA("k_test_value", buf, sizeof buf), 3u);
  ASSERT_TRUE(SetEnvironmentVariableA("K_TEST_VALUE", nullptr));
  EXPECT_EQ(getenv("K_TEST_VALUE"), nullptr);
  setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
