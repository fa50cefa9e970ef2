// The text viewer without a display, and with a file it cannot read.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct Result {
  int code;
  std::string err;
};

Result run(const std::string &args) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(K_OUT_DIR) +
                    "/notepad " + args + " 2>&1";
  Result r{-1, ""};
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.err += buf;
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Notepad, SaysWhyWhenItCannotShowTheFile) {
  char tmpl[] = "/tmp/knotepad-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string file = dir + "/read me.txt";
  std::ofstream(file) << "line one\nline two\n";
  Result noDisplay = run("'" + file + "'");
  EXPECT_EQ(noDisplay.code, 1);
  EXPECT_EQ(noDisplay.err, "notepad: no display to show " + file + "\n");
  Result missing = run("'" + dir + "/nosuch.txt'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "notepad: cannot read " + dir + "/nosuch.txt\n");
  Result none = run("");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "notepad: no file named\n");
  unlink(file.c_str());
  rmdir(dir.c_str());
}

}  // namespace
