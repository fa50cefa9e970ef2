// KCONSOLE as a program, offscreen, driven through the test driver: the
// start-up to the Connect dialog and the close that ends it with 0, and a
// machine without a Client Data Path, whose stop box names the key and whose
// program ends with 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  std::unique_ptr<ktest::DrivenProgram> start() {
    return std::make_unique<ktest::DrivenProgram>(
        std::string(K_OUT_DIR) + "/KCONSOLE", std::vector<std::string>{},
        std::vector<std::string>{"K_UI_DRIVER=" + dir + "/ui.sock", "K_MACHINE_DIR=" + dir + "/machine",
                                 "HOME=" + dir, "QT_QPA_PLATFORM=offscreen", "K_NO_MEM_CHECKPOINT=1"},
        dir + "/err.txt");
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
  // No node started: nothing was written into the folders.
  EXPECT_TRUE(fs::is_empty(dir + "/cdp"));
}

}  // namespace
