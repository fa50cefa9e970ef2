// The clock helper as the collectors start it: found on the search path as
// "tickrate.exe", its output redirected into a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

double cpuinfoMhz() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("cpu MHz", 0) == 0) return strtod(line.c_str() + line.find(':') + 1, nullptr);
  return 0;
}

TEST(TickRate, FirstLineIsTheClockInMhz) {
  char path[MAX_PATH];
  ASSERT_GT(SearchPathA(nullptr, "tickrate.exe", nullptr, sizeof path, path, nullptr), 0u);
  char tmp[MAX_PATH], out[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof tmp, tmp), 0u);
  ASSERT_NE(GetTempFileNameA(tmp, "tr", 0, out), 0u);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE f = CreateFileA(out, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = f;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string cmd = std::string(path) + " 4";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(f);
  char host[MAX_PATH];
  std::string text;
  {
    HANDLE r = CreateFileA(out, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ReadFile(r, host, sizeof host - 1, &n, nullptr);
    text.assign(host, n);
    CloseHandle(r);
  }
  DeleteFileA(out);
  double want = cpuinfoMhz();
  std::string first = text.substr(0, text.find('\n'));
  if (want > 0) {
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(first, std::to_string(long(std::lround(want))));
  } else {
    EXPECT_EQ(first, "0");
  }
}

}  // namespace
