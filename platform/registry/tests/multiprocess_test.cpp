// Several processes (and threads) writing one hive at once lose nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kPerThread = 60;

// Writes values "<tag>-<i>" and, every tenth, a subkey; returns the number of failures.
int writeMany(const std::string &tag) {
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return 1000;
  int failures = 0;
  for (DWORD i = 0; i < kPerThread; ++i) {
    std::string name = tag + "-" + std::to_string(i);
    if (RegSetValueExA(k, name.c_str(), 0, REG_DWORD, (const BYTE *)&i, 4) != ERROR_SUCCESS) ++failures;
    if (i % 10 == 0) {
      HKEY sub = nullptr;
      if (RegCreateKeyExA(k, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr) != ERROR_SUCCESS)
        ++failures;
      else
        RegCloseKey(sub);
    }
  }
  RegCloseKey(k);
  return failures;
}

}  // namespace

TEST(RegistryProcesses, ConcurrentWritersKeepEachOthersValues) {
  char tmpl[] = "/tmp/kreg-mp-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  setenv("K_MACHINE_DIR", dir.c_str(), 1);
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &k, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "before", 0, REG_SZ, (const BYTE *)"kept", 4), ERROR_SUCCESS);

  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const char *procs[] = {"A", "B"};
  pid_t kids[2];
  for (int p = 0; p < 2; ++p) {
    kids[p] = fork();
    ASSERT_GE(kids[p], 0);
    if (kids[p] == 0) {
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // start together when the parent closes the pipe
      int fails[2] = {0, 0};
      std::thread t([&] { fails[1] = writeMany(std::string(procs[p]) + "t"); });
      fails[0] = writeMany(procs[p]);
      t.join();
      _exit(fails[0] + fails[1] == 0 ? 0 : 1);
    }
  }
  close(go[0]);
  close(go[1]);
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // The handle opened before the others wrote sees all of it.
  DWORD nValues = 0, nSub = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &nSub, nullptr, nullptr, &nValues, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(nValues, 1u + 4 * kPerThread);
  EXPECT_EQ(nSub, 4u * (kPerThread / 10));
  for (std::string tag : {"A", "At", "B", "Bt"})
    for (DWORD i = 0; i < kPerThread; ++i) {
      DWORD v = 0xFFFF, size = 4, type = 0;
      std::string name = tag + "-" + std::to_string(i);
      ASSERT_EQ(RegQueryValueExA(k, name.c_str(), nullptr, &type, (BYTE *)&v, &size), ERROR_SUCCESS) << name;
      EXPECT_EQ(v, i);
      EXPECT_EQ(type, DWORD(REG_DWORD));
    }
  char buf[8];
  DWORD size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "before", nullptr, nullptr, (BYTE *)buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(buf, size), "kept");
  RegCloseKey(k);
  for (auto &e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  unsetenv("K_MACHINE_DIR");
  fs::remove_all(dir);
}
