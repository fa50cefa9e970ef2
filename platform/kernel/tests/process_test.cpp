#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <fstream>
#include <sstream>
#include <thread>

#include "kpath.h"
#include "kplatform.h"
#include "ktest.h"

namespace {

using ktest::slurp;

// Child modes: "args" prints the arguments after the program and the working
// folder; "exit" exits with its argument; "sleep" waits to be ended.
int child(const std::string &mode) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> argv;
  std::string a;
  while (std::getline(in, a, '\0')) argv.push_back(a);
  if (mode == "args") {
    for (size_t i = 1; i < argv.size(); ++i) printf("[%s]", argv[i].c_str());
    char buf[PATH_MAX];
    printf("\n%s\n", getcwd(buf, sizeof buf));
    fprintf(stderr, "to stderr\n");
    return 0;
  }
  if (mode == "mark") {
    std::string text;
    for (size_t i = 1; i < argv.size(); ++i) text += "[" + argv[i] + "]";
    char buf[PATH_MAX];
    std::ofstream(getenv("KTEST_MARK")) << text << "\n" << getcwd(buf, sizeof buf) << "\n";
    return 0;
  }
  if (mode == "cat") {
    // Standard input to its end, then every other descriptor of the same pipe.
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    printf("[%s]", text.c_str());
    std::error_code ec;
    std::string input = std::filesystem::read_symlink("/proc/self/fd/0", ec).string();
    for (const auto &e : std::filesystem::directory_iterator("/proc/self/fd")) {
      int fd = atoi(e.path().filename().c_str());
      std::string target = std::filesystem::read_symlink(e.path(), ec).string();
      if (fd != 0 && target == input) printf(" fd %d %s", fd, target.c_str());
    }
    printf("\n");
    return 0;
  }
  if (mode == "exit") return argv.size() > 1 ? atoi(argv[1].c_str()) : 0;
  if (mode == "sleep") {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
  }
  return 99;
}
ktest::ChildMain childMain(child);

std::string platform(const std::string &host) { return kplat::PathResolver::current().platformPath(host); }

class KernelProcess : public ::testing::Test {
 protected:
  ktest::TempDir dir;
  std::string self = ktest::selfPath();
  void TearDown() override { unsetenv("KTEST_CHILD"); }
  PROCESS_INFORMATION start(const std::string &mode, std::string cmd, DWORD flags = 0, const char *cwd = nullptr,
                            STARTUPINFOA *si = nullptr) {
    setenv("KTEST_CHILD", mode.c_str(), 1);
    STARTUPINFOA plain{};
    plain.cb = sizeof plain;
    PROCESS_INFORMATION pi{};
    BOOL ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, si != nullptr, flags, nullptr, cwd,
                             si ? si : &plain, &pi);
    unsetenv("KTEST_CHILD");
    EXPECT_TRUE(ok) << cmd << " " << GetLastError();
    return pi;
  }
  DWORD finish(PROCESS_INFORMATION &pi) {
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
  }
};

TEST(KernelCommandLine, SplitsAsThePlatform) {
  using V = std::vector<std::string>;
  struct {
    const char *line;
    V args;
  } cases[] = {
      {"tickrate.exe 4", V{"tickrate.exe", "4"}},
      {"  a\t b  ", V{"a", "b"}},
      {"\"C:\\Program Files\\x.exe\" -v", V{"C:\\Program Files\\x.exe", "-v"}},
      {"a\\\\b c\\d", V{"a\\\\b", "c\\d"}},  // backslashes not before a quote stay
      {"\"a\\\"b\"", V{"a\"b"}},              // 2n+1 backslashes: a literal quote
      {"\"a\\\\\" b", V{"a\\", "b"}},          // 2n backslashes: n, and the quote closes
      {"x\"y z\"w", V{"xy zw"}},
      {"\"\"", V{""}},
      {"", V{}},
  };
  for (const auto &c : cases) EXPECT_EQ(kplat::splitCommandLine(c.line), c.args) << c.line;
}

TEST(KernelCommandLine, JoinIsTheInverseOfSplit) {
  using V = std::vector<std::string>;
  struct {
    V args;
    const char *line;
  } cases[] = {
      {V{"sqlplus"}, "sqlplus"},
      {V{"sqlplusw", "scott@db"}, "sqlplusw scott@db"},
      {V{"sqlplus", "@'C:\\My Scripts\\it's my.sql'"}, "sqlplus \"@'C:\\My Scripts\\it's my.sql'\""},
      {V{"a\"b"}, "\"a\\\"b\""},
      {V{"a\\\"b"}, "\"a\\\\\\\"b\""},  // backslashes before a quote double
      {V{"end\\ here\\"}, "\"end\\ here\\\\\""},        // and before the closing quote
      {V{"x", "", "y"}, "x \"\" y"},
      {V{"tab\there"}, "\"tab\there\""},
      {V{"c:\\a\\b"}, "c:\\a\\b"},
      {V{}, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kplat::joinCommandLine(c.args), c.line);
    EXPECT_EQ(kplat::splitCommandLine(kplat::joinCommandLine(c.args)), c.args) << c.line;
  }
}

TEST_F(KernelProcess, ArgumentsFolderAndRedirectedOutput) {
  std::string out = platform(dir / "out.txt");
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE f = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = f;
  si.hStdError = f;
  std::string cmd = "\"" + self + "\" one \"two words\" th\\\"ree $HOME;ls";
  PROCESS_INFORMATION pi = start("args", cmd, 0, platform(dir.path).c_str(), &si);
  EXPECT_EQ(finish(pi), 0u);
  CloseHandle(f);
  // No shell: "$HOME;ls" arrives as it was written.
  EXPECT_EQ(slurp(dir / "out.txt"), "to stderr\n[one][two words][th\"ree][$HOME;ls]\n" + dir.path + "\n");
}

// A pipe on the child's standard input: the child gets the read end alone,
// so it sees the end of the input once the parent closes its end; a write
// after the reader went fails without ending the writer.
TEST_F(KernelProcess, PipeToTheChildsStandardInput) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &sa, 0));
  std::string out = platform(dir / "out.txt");
  HANDLE f = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = readEnd;
  si.hStdOutput = f;
  si.hStdError = f;
  PROCESS_INFORMATION pi = start("cat", "\"" + self + "\"", 0, nullptr, &si);
  CloseHandle(readEnd);
  CloseHandle(f);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(writeEnd, "user/pw@db\n", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  EXPECT_TRUE(CloseHandle(writeEnd));
  EXPECT_EQ(finish(pi), 0u);
  EXPECT_EQ(slurp(dir / "out.txt"), "[user/pw@db\n]\n");

  // Nobody reads any more.
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  EXPECT_TRUE(CloseHandle(readEnd));
  EXPECT_FALSE(WriteFile(writeEnd, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_DATA));
  char c;
  DWORD got = 0;
  EXPECT_FALSE(ReadFile(writeEnd, &c, 1, &got, nullptr));  // a write end only writes
  EXPECT_TRUE(CloseHandle(writeEnd));
  EXPECT_FALSE(CreatePipe(nullptr, &writeEnd, nullptr, 0));
}

TEST_F(KernelProcess, ExitCodesSearchAndMissingPrograms) {
  // "NAME.EXE" found on PATH as the program NAME.
  ASSERT_TRUE(ktest::placeFile(self, dir / "kchild"));
  std::string oldPath = getenv("PATH");
  setenv("PATH", (oldPath + ":" + dir.path).c_str(), 1);
  PROCESS_INFORMATION pi = start("exit", "KCHILD.EXE 42");
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(finish(pi), 42u);

  char cmd[] = "no-such-program.exe";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  EXPECT_FALSE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  std::ofstream(dir / "notexec.exe") << "text";
  chmod((dir / "notexec.exe").c_str(), 0755);
  std::string bad = dir / "notexec.exe";
  EXPECT_FALSE(CreateProcessA(nullptr, bad.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_EXE_FORMAT);
  std::string ok = self;
  EXPECT_FALSE(CreateProcessA(nullptr, ok.data(), nullptr, nullptr, FALSE, 0, nullptr, (dir / "nosuch").c_str(), &si,
                              &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
}

TEST_F(KernelProcess, TerminatePriorityTimesAndOpen) {
  PROCESS_INFORMATION pi = start("sleep", "\"" + self + "\"", IDLE_PRIORITY_CLASS);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(GetPriorityClass(pi.hProcess), (DWORD)IDLE_PRIORITY_CLASS);
  FILETIME created, exited, kernel, user, now;
  ASSERT_TRUE(GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user));
  GetSystemTimeAsFileTime(&now);
  auto v = [](const FILETIME &f) { return (int64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  EXPECT_LT(std::llabs(v(now) - v(created)), 60ll * 10000000);

  // A second handle by id shares the state of the child.
  HANDLE other = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pi.dwProcessId);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(TerminateProcess(other, 1));  // not opened for ending
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  ASSERT_TRUE(TerminateProcess(pi.hProcess, 7));
  EXPECT_EQ(WaitForSingleObject(other, 20000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(other, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(other);
  EXPECT_EQ(finish(pi), 7u);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), (DWORD)NORMAL_PRIORITY_CLASS);
}

TEST(KernelProcessOpen, EndingIsRefusedForInitSelfAndAncestors) {
  for (DWORD pid : {DWORD(1), DWORD(getpid()), DWORD(getppid())}) {
    EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, pid), nullptr) << pid;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0x7FFFFFF0u), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  HANDLE parent = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, DWORD(getppid()));
  ASSERT_NE(parent, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(parent, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  CloseHandle(parent);
}

}  // namespace

namespace {
TEST_F(KernelProcess, WinExecFindsTheProgramInTheCurrentFolder) {
  ASSERT_TRUE(ktest::placeFile(self, dir / "my prog"));
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  std::string mark = dir / "mark.txt";
  setenv("KTEST_MARK", mark.c_str(), 1);
  setenv("KTEST_CHILD", "mark", 1);
  EXPECT_GT(WinExec("\"my prog.exe\" one \"two words\"", 1), 31u);
  unsetenv("KTEST_CHILD");
  std::string got;
  for (int i = 0; i < 200 && got.find('\n', got.find('\n') + 1) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = slurp(mark);
  }
  EXPECT_EQ(got, "[one][two words]\n" + dir.path + "\n");

  std::ofstream(dir / "notexec.exe") << "text";
  chmod((dir / "notexec.exe").c_str(), 0755);
  EXPECT_EQ(WinExec("notexec.exe", 1), 11u);
  EXPECT_EQ(WinExec("no-such-program.exe a", 1), 2u);
  EXPECT_EQ(WinExec("C:\\no-such-folder-k\\x.exe", 1), 3u);
  EXPECT_EQ(WinExec("", 1), 2u);
  EXPECT_EQ(chdir(here), 0);
  unsetenv("KTEST_MARK");
}
}  // namespace
