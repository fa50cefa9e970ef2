#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "kpath.h"
#include "ktest.h"

namespace {

const std::string kOut = K_OUT_DIR;
const std::string kModules = kOut + "/kernel-test-modules";

// Child modes: "load:NAME" exits with the loaded variant's number, 10 when
// the module is missing, 11 for a bad image, 12 for a missing entry point;
// "whoami:NAME" prints the program's and the module's file names.
int child(const std::string &mode) {
  size_t c = mode.find(':');
  std::string what = mode.substr(0, c), name = mode.substr(c + 1);
  HMODULE h = LoadLibraryA(name.c_str());
  if (!h) return GetLastError() == ERROR_MOD_NOT_FOUND ? 10 : GetLastError() == ERROR_BAD_EXE_FORMAT ? 11 : 13;
  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(h, "ktestVariant"));
  if (!fn) return 12;
  if (what == "whoami") {
    char buf[MAX_PATH];
    GetModuleFileNameA(nullptr, buf, sizeof buf);
    printf("%s\n", buf);
    GetModuleFileNameA(h, buf, sizeof buf);
    printf("%s\n", buf);
  }
  int v = fn();
  FreeLibrary(h);
  return v;
}
ktest::ChildMain childMain(child);

class KernelModules : public ::testing::Test {
 protected:
  ktest::TempDir dir{kOut + "/.."};  // same file system as the output folder, for hard links
  std::string prog = dir / "prog";
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    ASSERT_TRUE(ktest::placeFile(ktest::selfPath(), prog));
    ASSERT_TRUE(ktest::placeFile(kOut + "/KERNEL32.so", dir / "KERNEL32.so"));
  }
  int load(const std::string &name, const std::string &path = "/usr/bin:/bin") {
    return ktest::runChild(prog, {"KTEST_CHILD=load:" + name, "PATH=" + path}).code;
  }
};

TEST_F(KernelModules, ProgramFolderThenPathWithoutCase) {
  EXPECT_EQ(load("ktestmod.dll"), 10);  // absent
  ASSERT_TRUE(ktest::placeFile(kModules + "/v2/KTestMod.so", dir / "KTestMod.so"));
  EXPECT_EQ(load("KTESTMOD.DLL"), 2);
  EXPECT_EQ(load("ktestmod"), 2);  // no extension means ".DLL"
  EXPECT_EQ(load("KtestMod.ocx"), 2);
  std::filesystem::remove(dir / "KTestMod.so");
  // Found through PATH, after the program's folder.
  EXPECT_EQ(load("ktestmod.dll", "/usr/bin:" + kModules + "/v1"), 1);
  ASSERT_TRUE(ktest::placeFile(kModules + "/v2/KTestMod.so", dir / "KTestMod.so"));
  EXPECT_EQ(load("ktestmod.dll", kModules + "/v1"), 2);
}

TEST_F(KernelModules, BadImagesAndFileNames) {
  std::ofstream(dir / "BROKEN.so") << "not a library";
  EXPECT_EQ(load("broken.dll"), 11);
  ASSERT_TRUE(ktest::placeFile(kModules + "/v1/KTESTMOD.so", dir / "KTESTMOD.so"));
  auto r = ktest::runChild(prog, {"KTEST_CHILD=whoami:ktestmod.dll"});
  EXPECT_EQ(r.code, 1);
  const auto &res = kplat::PathResolver::current();
  std::string folder = res.platformPath(dir.path);
  EXPECT_EQ(r.out, folder + "\\prog\n" + folder + "\\KTESTMOD.so\n");
}

TEST(KernelModulesHere, LoadByPathHandlesAndEntryPoints) {
  std::string v2 = kplat::PathResolver::current().platformPath(kModules + "/v2");
  HMODULE h = LoadLibraryA((v2 + "\\ktestmod.dll").c_str());
  ASSERT_NE(h, nullptr);
  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(h, "ktestVariant"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 2);
  EXPECT_EQ(GetProcAddress(h, "noSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  // A name that only a dependency defines is not the module's entry point.
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));

  // The kernel itself is a module of the program's folder, already loaded.
  EXPECT_NE(GetModuleHandleA("kernel32.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("ktestmod.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  HMODULE k = LoadLibraryA("KERNEL32");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(reinterpret_cast<void *>(GetProcAddress(k, "GetTickCount")), reinterpret_cast<void *>(&GetTickCount));
  char buf[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(k, buf, sizeof buf), 0u);
  EXPECT_EQ(std::string(buf), kplat::PathResolver::current().platformPath(kOut + "/KERNEL32.so"));
  FreeLibrary(k);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0u);
  EXPECT_EQ(SetErrorMode(0), (UINT)SEM_FAILCRITICALERRORS);
}

}  // namespace
