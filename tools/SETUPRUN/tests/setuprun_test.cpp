// SETUPRUN: where it looks for the installer, and how it starts it.
#include "installer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runprog.h"

namespace fs = std::filesystem;

namespace {

TEST(SetupRun, InstallerPath) {
  struct Case {
    const char *program;
    const char *installer;  // null: none
  } cases[] = {
      {"D:\\SETUP.EXE", "d:\\orvane\\setup"},
      {"setup", "\\orvane\\setup"},
      {"D:SETUP.EXE", "d:\\orvane\\setup"},
      {"D:\\SETUP\\SETUP.EXE", "d:\\setup\\orvane\\setup"},
      {"/media/CD/Setup", "/media/cd/orvane\\setup"},
      {"D:\\INSTALL.EXE", nullptr},
      {"D:\\SETUP\\INSTALL.EXE", nullptr},
  };
  for (const auto &c : cases) {
    auto got = InstallerPath(c.program);
    if (c.installer)
      EXPECT_EQ(got.value_or("<none>"), c.installer) << c.program;
    else
      EXPECT_FALSE(got.has_value()) << c.program;
  }
}

class SetupRunProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("k_setuprun_" + std::to_string(getpid()));
    fs::create_directories(root_ / "cwd");
    log_ = (root_ / "setup.log").string();
    setenv("K_SETUP_LOG", log_.c_str(), 1);
    setenv("K_SETUP_EXIT", "3", 1);
  }
  void TearDown() override {
    fs::remove_all(root_);
    unsetenv("K_SETUP_LOG");
    unsetenv("K_SETUP_EXIT");
  }
  // A medium folder: a link to SETUPRUN named linkName and, unless
  // withoutInstaller, the installer stand-in as ORVANE/SETUP.
  fs::path medium(const std::string &folder, const std::string &linkName, bool withInstaller = true) {
    fs::path m = root_ / folder;
    fs::create_directories(m);
    fs::create_symlink(std::string(K_OUT_DIR) + "/SETUPRUN", m / linkName);
    if (withInstaller) {
      fs::create_directories(m / "ORVANE");
      fs::copy_file(std::string(K_OUT_DIR) + "/setup", m / "ORVANE" / "SETUP");
    }
    return m;
  }
  runprog::Result start(const fs::path &link, const std::vector<std::string> &args = {}) {
    return runprog::run(link.string(), args, {.cwd = (root_ / "cwd").string()});
  }
  std::vector<std::string> runs() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  fs::path root_;
  std::string log_;
};

TEST_F(SetupRunProgram, StartsTheInstallerBesideIt) {
  fs::path m = medium("CD", "SETUP");
  auto r = start(m / "SETUP");
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(runs(), std::vector<std::string>{"cwd=" + (root_ / "cwd").string() + " argc=1"});

  // With an argument, or under a name without "setup": nothing starts.
  EXPECT_EQ(start(m / "SETUP", {"x"}).code, 0);
  fs::create_symlink(std::string(K_OUT_DIR) + "/SETUPRUN", m / "INSTALL");
  EXPECT_EQ(start(m / "INSTALL").code, 0);
  EXPECT_EQ(runs().size(), 1u);
}

TEST_F(SetupRunProgram, FolderNamesAreNotCommands) {
  fs::path m = medium("a b;c&d$(touch x)", "Setup");
  auto r = start(m / "Setup");
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(runs().size(), 1u);
  for (auto &e : fs::recursive_directory_iterator(root_)) EXPECT_NE(e.path().filename(), "x") << e.path();
}

TEST_F(SetupRunProgram, MissingInstaller) {
  fs::path m = medium("CD", "SETUP", false);
  auto r = start(m / "SETUP");
  EXPECT_EQ(r.code, 1);
  std::string lower = m.string();
  for (char &c : lower) c = char(tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(r.err, "Unable to start " + lower + "/orvane\\setup\n");
  EXPECT_TRUE(runs().empty());
}

}  // namespace
