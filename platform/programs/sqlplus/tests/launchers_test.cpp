// The terminal launchers without a display: in the terminal they are
// started from, else they say why and end with code 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tmux.h"

namespace {

const std::string kBin = K_OUT_DIR;

TEST(Launchers, TelnetShowsItsPromptInTheTerminal) {
  Tmux t;
  t.start(Tmux::quote(kBin + "/telnet.exe"));
  ASSERT_TRUE(t.waitFor("telnet>")) << t.screen();
  t.keys("quit");
  t.enter();
  EXPECT_TRUE(t.waitFor("EXITED=0")) << t.screen();
}

TEST(Launchers, WithoutTerminalOrDisplayBothEndWithCodeOne) {
  for (const char *tool : {"telnet.exe", "sqlplus"}) {
    std::string cmd = "env -u DISPLAY " + Tmux::quote(kBin + "/" + tool) + " scott@db </dev/null 2>&1";
    if (std::string(tool) == "telnet.exe") cmd = "env -u DISPLAY " + Tmux::quote(kBin + "/" + tool) + " </dev/null 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << tool;
    EXPECT_EQ(WEXITSTATUS(status), 1) << tool;
    EXPECT_NE(out.find("no display and no terminal"), std::string::npos) << tool << ": " << out;
  }
}

}  // namespace
