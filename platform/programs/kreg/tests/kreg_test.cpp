// kreg run as a program on a machine folder of the test's own: typed values
// set and read back, bad input refused with the value kept.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "windows.h"
#include "winreg.h"

namespace {

struct ToolRun {
  int code;
  std::string out;
};

std::string g_dir;

ToolRun kreg(const std::string &args) {
  std::string cmd = "K_MACHINE_DIR='" + g_dir + "' " K_OUT_DIR "/kreg " + args + " 2>&1";
  FILE *p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 256> buf;
  while (p && fgets(buf.data(), int(buf.size()), p)) out += buf.data();
  int st = p ? pclose(p) : -1;
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

class Kreg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/kreg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    g_dir = tmpl;
    setenv("K_MACHINE_DIR", tmpl, 1);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(g_dir); }
};

TEST_F(Kreg, SetsAndReadsTypedValues) {
  struct Case {
    const char *set, *get, *expect;
  } cases[] = {
      {R"('HKLM\Software\K' 'Client Data Path' sz '/srv/k cdp')", R"('HKEY_LOCAL_MACHINE\Software\K' 'Client Data Path')",
       "/srv/k cdp\n"},
      {R"('HKCU\Software\K\Alias\local' SID expand_sz '%HOME%/x')", R"('HKCU\Software\K\Alias\local' SID)", "%HOME%/x\n"},
      {R"('HKLM\Software\K' Level dword 4294967295)", R"('HKLM\Software\K' Level)", "4294967295\n"},
      {R"('HKLM\Software\K' Mask dword 0x10)", R"('HKLM\Software\K' Mask)", "16\n"},
      {R"('HKLM\Software\K' Blob binary '00 ff 7A')", R"('HKLM\Software\K' Blob)", "00ff7a\n"},
      {R"('HKLM\Software\K\Empty' '' sz 'default text')", R"('HKLM\Software\K\Empty' '')", "default text\n"},
  };
  for (auto &c : cases) {
    ToolRun s = kreg(std::string("set ") + c.set);
    EXPECT_EQ(s.code, 0) << c.set << ": " << s.out;
    ToolRun g = kreg(std::string("get ") + c.get);
    EXPECT_EQ(g.code, 0) << c.get << ": " << g.out;
    EXPECT_EQ(g.out, c.expect) << c.get;
  }
  // The program's registry sees what the tool wrote.
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\K", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD type = 0, v = 0, size = sizeof v;
  EXPECT_EQ(RegQueryValueExA(k, "Mask", nullptr, &type, reinterpret_cast<BYTE *>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(v, 16u);
  RegCloseKey(k);
}

TEST_F(Kreg, BadInputIsRefusedAndKeepsTheValue) {
  ASSERT_EQ(kreg(R"(set 'HKLM\Software\Keep' N dword 7)").code, 0);
  ASSERT_EQ(kreg(R"(set 'HKLM\Software\Keep' B binary 0102)").code, 0);
  struct Case {
    const char *args, *why;
  } cases[] = {
      {R"(set 'HKLM\Software\Keep' N dword -1)", "not a 32-bit number"},
      {R"(set 'HKLM\Software\Keep' N dword 4294967296)", "not a 32-bit number"},
      {R"(set 'HKLM\Software\Keep' N dword 12abc)", "not a 32-bit number"},
      {R"(set 'HKLM\Software\Keep' B binary 012)", "not hexadecimal bytes"},
      {R"(set 'HKLM\Software\Keep' B binary zz)", "not hexadecimal bytes"},
      {R"(set 'HKLM\Software\Keep' N qword 1)", "unknown type"},
      {R"(set 'HKXX\Software\Keep' N dword 1)", "unknown root"},
      {R"(get 'HKLM\Software\Missing' N)", "no key"},
      {R"(get 'HKLM\Software\Keep' Missing)", "no value"},
      {R"(set 'HKLM\Software\Keep' N)", "usage"},
      {"", "usage"},
  };
  for (auto &c : cases) {
    ToolRun r = kreg(c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << c.args << ": " << r.out;
  }
  EXPECT_EQ(kreg(R"(get 'HKLM\Software\Keep' N)").out, "7\n");
  EXPECT_EQ(kreg(R"(get 'HKLM\Software\Keep' B)").out, "0102\n");
}

}  // namespace
