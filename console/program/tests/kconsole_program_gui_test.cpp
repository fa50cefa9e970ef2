// KCONSOLE as a program, offscreen, driven through the test driver: the
// start-up to the Connect dialog and the close that ends it with 0, the
// module files it loads and lists in Tech Details, and a machine without a
// Client Data Path, whose stop box names the key and whose program ends with 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kuidriver.h"
#include "windows.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::string readFile(const std::string &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a sanitizer build reported on standard error ("" when nothing).
std::string sanitizerReports(const std::string &err) {
  std::string text = readFile(err), found;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
      found += line + "\n";
  return found;
}

class KConsoleProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kconsole-prog.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directories(dir + "/machine");
    fs::create_directories(dir + "/cdp");
  }
  void TearDown() override { fs::remove_all(dir); }
  int kreg(const std::string &args) {
    return std::system(("K_MACHINE_DIR='" + dir + "/machine' " K_OUT_DIR "/kreg " + args + " >/dev/null").c_str());
  }
  // preload: the frame loads the module files at start-up (the memory
  // checkpoint's setting K_NO_MEM_CHECKPOINT not set).
  std::unique_ptr<ktest::DrivenProgram> start(bool preload = false) {
    std::vector<std::string> env{"K_UI_DRIVER=" + dir + "/ui.sock", "K_MACHINE_DIR=" + dir + "/machine",
                                 "HOME=" + dir, "QT_QPA_PLATFORM=offscreen"};
    if (!preload) env.push_back("K_NO_MEM_CHECKPOINT=1");
    return std::make_unique<ktest::DrivenProgram>(std::string(K_OUT_DIR) + "/KCONSOLE", std::vector<std::string>{},
                                                  env, dir + "/err.txt");
  }
  std::string dir;
};

TEST_F(KConsoleProgram, StartsToTheConnectDialogAndEndsWithZero) {
  ASSERT_EQ(kreg("set 'HKLM\\Software\\Orvane' 'Client Data Path' sz '" + dir + "/cdp'"), 0);
  auto console = start();
  ktest::UiDriver d;
  ASSERT_TRUE(d.connect(dir + "/ui.sock", 60)) << readFile(dir + "/err.txt");
  uintptr_t frame = d.waitFor({{"text", "K Watchdesk"}, {"parent", 0}}, 60);
  ASSERT_NE(frame, 0u) << d.boxes().dump() << readFile(dir + "/err.txt");
  uintptr_t connect = d.waitFor({{"text", "Connect to Oracle Instance"}}, 60);
  ASSERT_NE(connect, 0u) << d.boxes().dump();
  uintptr_t cancel = d.child(connect, IDCANCEL);
  ASSERT_NE(cancel, 0u);
  ASSERT_TRUE(d.click(cancel));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.find({{"text", "Connect to Oracle Instance"}}) == 0; }, 30));
  EXPECT_NE(d.find({{"text", "K Watchdesk"}, {"parent", 0}}), 0u);
  EXPECT_EQ(d.boxes(), json::array());
  d.closeWindow(frame);
  EXPECT_EQ(console->wait(60), 0) << readFile(dir + "/err.txt");
  EXPECT_EQ(sanitizerReports(dir + "/err.txt"), "");
}

// The console's module files: a library stands in for each, named by its stem.
const char *const kModules[] = {
    "ZDCOMM.dll",   "K_BASEKIT.dll", "K_COLORKIT.dll", "K_GAUGEKIT.dll", "LOADSTRIP.ocx", "DIZOZEV.ocx",
    "TANKLEVEL.ocx", "VERIRA.ocx",   "XYCHART.ocx",    "TRENDLINE.ocx",  "ZEZIRAZA.ocx",  "MEMGRID.ocx",
    "ZARU.ocx",     "DIVA.ocx",      "RIDAZUZE.ocx",   "VUZARU.ocx",     "K_SNAPDATA.dll", "K_APPKIT.dll",
    "K_DLGKIT.dll", "ALERTFRAME.dll", "DBWATCH.dll",   "SQLWATCH.dll",   "SESSWATCH.dll",  "HOSTVIEW.dll"};

std::string libraryOf(const std::string &module) {
  return fs::canonical(fs::path(K_OUT_DIR) / (module.substr(0, module.rfind('.')) + ".so")).string();
}

// The files a process has mapped.
std::set<std::string> mappedFiles(pid_t pid) {
  std::set<std::string> files;
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(in, line);) {
    size_t slash = line.find('/');
    if (slash != std::string::npos) files.insert(line.substr(slash));
  }
  return files;
}

TEST_F(KConsoleProgram, MapsItsModuleFilesAndListsThemInTechDetails) {
  ASSERT_EQ(kreg("set 'HKLM\\Software\\Orvane' 'Client Data Path' sz '" + dir + "/cdp'"), 0);
  auto console = start(true);
  ktest::UiDriver d;
  ASSERT_TRUE(d.connect(dir + "/ui.sock", 60)) << readFile(dir + "/err.txt");
  uintptr_t connect = d.waitFor({{"text", "Connect to Oracle Instance"}}, 60);
  ASSERT_NE(connect, 0u) << d.boxes().dump() << readFile(dir + "/err.txt");
  ASSERT_TRUE(d.click(d.child(connect, IDCANCEL)));
  uintptr_t frame = d.waitFor({{"text", "K Watchdesk"}, {"parent", 0}}, 30);
  ASSERT_NE(frame, 0u);

  std::set<std::string> mapped = mappedFiles(console->pid());
  for (const char *module : kModules) EXPECT_TRUE(mapped.count(libraryOf(module))) << module;

  ASSERT_TRUE(d.command(frame, 0xE140));  // About
  uintptr_t about = d.waitFor({{"text", "About R Uzurud..."}}, 30);
  ASSERT_NE(about, 0u) << d.boxes().dump();
  ASSERT_TRUE(d.click(d.child(about, 1012)));  // Tech Details
  uintptr_t tech = d.waitFor({{"text", "R Uzurud Technical Details"}}, 30);
  ASSERT_NE(tech, 0u);
  json list = d.state(d.child(tech, 1006));
  EXPECT_EQ(list.value("columns", json()), json({"Name", "Version", "Size"}));
  json rows = list.value("items", json::array());
  ASSERT_EQ(rows.size(), std::size(kModules)) << list.dump();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The name as drawn: whole, or its start with "..." where the column is too narrow.
    std::string name = rows[i][0], full = kModules[i];
    bool cut = name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0 &&
               full.rfind(name.substr(0, name.size() - 3), 0) == 0;
    EXPECT_TRUE(name == full || cut) << name << " for " << full;
    EXPECT_NE(rows[i][1], "<unknown>") << name;
    struct stat st {};
    ASSERT_EQ(stat(libraryOf(kModules[i]).c_str(), &st), 0) << name;
    EXPECT_EQ(rows[i][2], std::to_string(st.st_size)) << name;
  }
  ASSERT_TRUE(d.click(d.child(tech, IDOK)));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.find({{"text", "R Uzurud Technical Details"}}) == 0; }, 30));
  ASSERT_TRUE(d.click(d.child(about, IDOK)));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.find({{"text", "About R Uzurud..."}}) == 0; }, 30));
  EXPECT_EQ(d.boxes(), json::array());
  d.closeWindow(frame);
  EXPECT_EQ(console->wait(60), 0) << readFile(dir + "/err.txt");
  EXPECT_EQ(sanitizerReports(dir + "/err.txt"), "");
}

TEST_F(KConsoleProgram, WithoutAClientDataPathTheStopBoxNamesTheKeyAndTheCodeIsOne) {
  auto console = start();
  ktest::UiDriver d;
  ASSERT_TRUE(d.connect(dir + "/ui.sock", 60));
  json box = d.waitForBox(1, 60);
  ASSERT_TRUE(box.is_object()) << readFile(dir + "/err.txt");
  EXPECT_NE(box.value("text", "").find("Client Data Path"), std::string::npos) << box.dump();
  EXPECT_EQ(box.value("type", 0u) & MB_ICONMASK, unsigned(MB_ICONSTOP));
  d.answerBox(IDOK);
  EXPECT_EQ(console->wait(60), 1) << readFile(dir + "/err.txt");
  EXPECT_EQ(sanitizerReports(dir + "/err.txt"), "");
  // No node started: nothing was written into the folders.
  EXPECT_TRUE(fs::is_empty(dir + "/cdp"));
}

}  // namespace
