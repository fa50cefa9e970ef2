// ToolHelp32 snapshots and the 16-bit TOOLHELP.DLL walks against /proc.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <set>
#include <thread>

#include "kpath.h"
#include "tlhelp32.h"
#include "toolhelp.h"

namespace {

std::set<DWORD> procScan(const std::string &dir = "/proc") {
  std::set<DWORD> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] >= '0' && e->d_name[0] <= '9') out.insert(DWORD(atol(e->d_name)));
    closedir(d);
  }
  return out;
}

std::set<DWORD> both(const std::set<DWORD> &a, const std::set<DWORD> &b) {
  std::set<DWORD> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.begin()));
  return out;
}

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

std::string selfExe() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : "";
}

std::vector<MODULEENTRY32> modulesOf(DWORD pid) {
  std::vector<MODULEENTRY32> out;
  HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
  EXPECT_NE(s, INVALID_HANDLE_VALUE);
  if (s == INVALID_HANDLE_VALUE) return out;
  MODULEENTRY32 m{};
  m.dwSize = sizeof m;
  for (BOOL ok = Module32First(s, &m); ok; ok = Module32Next(s, &m)) out.push_back(m);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  CloseHandle(s);
  return out;
}

const MODULEENTRY32 *named(const std::vector<MODULEENTRY32> &mods, const char *name) {
  for (const auto &m : mods)
    if (strcmp(m.szModule, name) == 0) return &m;
  return nullptr;
}

TEST(ToolHelp32, ProcessesAgainstProc) {
  std::set<DWORD> before = procScan();
  HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  std::set<DWORD> after = procScan();
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  std::set<DWORD> listed;
  PROCESSENTRY32 self{};
  for (BOOL ok = Process32First(s, &e); ok; ok = Process32Next(s, &e)) {
    listed.insert(e.th32ProcessID);
    if (e.th32ProcessID == DWORD(getpid())) self = e;
  }
  for (DWORD pid : both(before, after)) EXPECT_TRUE(listed.count(pid)) << pid;
  ASSERT_EQ(self.th32ProcessID, DWORD(getpid()));
  EXPECT_EQ(std::string(self.szExeFile), platform(selfExe()));
  EXPECT_EQ(self.th32ParentProcessID, DWORD(getppid()));
  EXPECT_EQ(self.cntThreads, DWORD(procScan("/proc/self/task").size()));
  EXPECT_EQ(self.pcPriClassBase, 8);
  // Its module identifier is its executable's.
  auto mods = modulesOf(0);
  ASSERT_FALSE(mods.empty());
  EXPECT_EQ(mods[0].th32ModuleID, self.th32ModuleID);
  EXPECT_EQ(std::string(mods[0].szExePath), platform(selfExe()));
  // A walk starts again at First; a short entry is refused.
  ASSERT_TRUE(Process32First(s, &e));
  e.dwSize = 100;
  EXPECT_FALSE(Process32Next(s, &e));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_LENGTH);
  CloseHandle(s);
}

TEST(ToolHelp32, ModulesAreTheSameNumberInEveryProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  auto mine = modulesOf(0), theirs = modulesOf(DWORD(child));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  const MODULEENTRY32 *k1 = named(mine, "KERNEL32.so"), *k2 = named(theirs, "KERNEL32.so");
  ASSERT_TRUE(k1 && k2);
  EXPECT_EQ(k1->th32ModuleID, k2->th32ModuleID);
  EXPECT_EQ(k2->th32ProcessID, DWORD(child));
  EXPECT_EQ(std::string(k1->szExePath), platform(std::string(K_OUT_DIR) + "/KERNEL32.so"));
  EXPECT_GT(k1->modBaseSize, 0u);
  std::set<DWORD> ids;
  for (const auto &m : mine) EXPECT_TRUE(ids.insert(m.th32ModuleID).second) << m.szModule;  // each file once

  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, DWORD(child)), INVALID_HANDLE_VALUE);  // gone
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(ToolHelp32, ThreadsOfEveryProcess) {
  std::atomic<bool> stop{false};
  std::thread extra([&] {
    while (!stop) usleep(1000);
  });
  std::set<DWORD> own = procScan("/proc/self/task");
  HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  stop = true;
  extra.join();
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  THREADENTRY32 t{};
  t.dwSize = sizeof t;
  std::set<DWORD> listed, owners;
  for (BOOL ok = Thread32First(s, &t); ok; ok = Thread32Next(s, &t)) {
    owners.insert(t.th32OwnerProcessID);
    if (t.th32OwnerProcessID == DWORD(getpid())) listed.insert(t.th32ThreadID);
  }
  EXPECT_EQ(listed, own);
  EXPECT_GE(own.size(), 2u);
  EXPECT_GT(owners.size(), 1u);
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  EXPECT_FALSE(Process32First(s, &e));  // not asked for
  CloseHandle(s);
}

TEST(ToolHelp32, BoundByNameFromTheKernel) {
  HMODULE k = LoadLibraryA("KERNEL32.DLL");
  ASSERT_NE(k, nullptr);
  for (const char *name : {"CreateToolhelp32Snapshot", "Module32First", "Module32Next", "Process32First",
                           "Process32Next", "Thread32First", "Thread32Next"})
    EXPECT_NE(GetProcAddress(k, name), nullptr) << name;
  EXPECT_EQ(GetProcAddress(k, "CreateToolhelp32Snapshot"), reinterpret_cast<FARPROC>(&CreateToolhelp32Snapshot));
  FreeLibrary(k);
}

TEST(ToolHelp16, TasksAndModulesAgainstProc) {
  HMODULE th = LoadLibraryA("TOOLHELP.DLL");
  ASSERT_NE(th, nullptr);
  auto taskFirst = reinterpret_cast<TASKFIRSTPROC>(GetProcAddress(th, "TaskFirst"));
  auto taskNext = reinterpret_cast<TASKNEXTPROC>(GetProcAddress(th, "TaskNext"));
  auto moduleFirst = reinterpret_cast<MODULEFIRSTPROC>(GetProcAddress(th, "ModuleFirst"));
  auto moduleNext = reinterpret_cast<MODULENEXTPROC>(GetProcAddress(th, "ModuleNext"));
  auto findHandle = reinterpret_cast<MODULEFINDHANDLEPROC>(GetProcAddress(th, "ModuleFindHandle"));
  ASSERT_TRUE(taskFirst && taskNext && moduleFirst && moduleNext && findHandle);
  EXPECT_EQ(GetProcAddress(th, "GlobalFirst"), nullptr);
  EXPECT_EQ(GetProcAddress(th, "GlobalNext"), nullptr);

  std::set<DWORD> before = procScan();
  TASKENTRY t{};
  t.dwSize = sizeof t;
  std::set<DWORD> tasks;
  TASKENTRY self{};
  for (BOOL ok = taskFirst(&t); ok; ok = taskNext(&t)) {
    tasks.insert(t.hTask);
    if (t.hTask == DWORD(getpid())) self = t;
  }
  std::set<DWORD> after = procScan();
  for (DWORD pid : both(before, after)) EXPECT_TRUE(tasks.count(pid)) << pid;
  ASSERT_EQ(self.hTask, DWORD(getpid()));
  EXPECT_EQ(self.dwSize, 76u);
  MODULEENTRY m{};
  m.dwSize = sizeof m;
  ASSERT_EQ(findHandle(&m, self.hModule), self.hModule);
  EXPECT_EQ(std::string(m.szExePath), platform(selfExe()));
  EXPECT_EQ(findHandle(&m, 0), 0u);

  auto mods32 = modulesOf(0);
  const MODULEENTRY32 *kernel = named(mods32, "KERNEL32.so");
  ASSERT_NE(kernel, nullptr);
  bool sawKernel = false, sawSelf = false;
  m = MODULEENTRY{};
  m.dwSize = sizeof m;
  for (BOOL ok = moduleFirst(&m); ok; ok = moduleNext(&m)) {
    sawKernel = sawKernel || m.hModule == kernel->th32ModuleID;
    sawSelf = sawSelf || m.hModule == self.hModule;
  }
  EXPECT_TRUE(sawKernel);
  EXPECT_TRUE(sawSelf);
  m.dwSize = 10;
  EXPECT_FALSE(moduleFirst(&m));
  FreeLibrary(th);
}

}  // namespace
