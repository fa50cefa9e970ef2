// KBADGE as a program, driven through the test driver: its dialog shows with
// OK and Cancel, and Escape ends the program with 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kuidriver.h"
#include "windows.h"

TEST(KBadgeProgram, DialogShowsAndEscapeEndsIt) {
  char tmpl[] = "/tmp/kbadge-drv.XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl, sock = dir + "/ui.sock";
  {
    ktest::DrivenProgram badge(std::string(K_OUT_DIR) + "/KBADGE", {}, {"K_UI_DRIVER=" + sock, "K_MACHINE_DIR=" + dir},
                               dir + "/err.txt");
    ktest::UiDriver d;
    ASSERT_TRUE(d.connect(sock));
    uintptr_t dlg = d.waitFor({{"class", "#32770"}, {"parent", 0}});
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(d.text(d.child(dlg, IDOK)), "OK");
    EXPECT_EQ(d.text(d.child(dlg, IDCANCEL)), "Cancel");
    d.key(dlg, VK_ESCAPE);  // may end the program before it answers
    EXPECT_EQ(badge.wait(30), 0);
  }
  std::filesystem::remove_all(dir);
}
