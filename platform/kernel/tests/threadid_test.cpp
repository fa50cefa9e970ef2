#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <thread>

namespace {

DWORD kernelId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

TEST(KernelThreadId, IsTheKernelsInEveryThreadAndAfterFork) {
  DWORD main = GetCurrentThreadId();
  EXPECT_EQ(main, kernelId());
  EXPECT_EQ(GetCurrentThreadId(), main);  // the cached value

  DWORD inThread = 0, kernelInThread = 0;
  std::thread t([&] {
    inThread = GetCurrentThreadId();
    kernelInThread = kernelId();
  });
  t.join();
  EXPECT_EQ(inThread, kernelInThread);
  EXPECT_NE(inThread, main);
  // A thread of a CreateThread start routine as well.
  HANDLE h = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return GetCurrentThreadId() == kernelId() ? 0 : 1; }, nullptr, 0, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  DWORD code = 9;
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(h);

  // The child of a fork is a new thread: its id is its own, not the parent's.
  pid_t pid = fork();
  if (pid == 0) {
    DWORD id = GetCurrentThreadId();
    _exit(id == kernelId() && id == DWORD(getpid()) && id != main ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  EXPECT_EQ(GetCurrentThreadId(), main);
}

}  // namespace
