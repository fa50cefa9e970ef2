// The test driver in a real program: a windowed probe started as a child
// with K_UI_DRIVER, driven over its socket as a test of a whole program is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "kuidriver.h"
#include "windows.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::string readFile(const std::string &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The probe program with the driver on `socket`, offscreen.
struct Probe : ktest::DrivenProgram {
  Probe(const std::string &socket, const std::string &errFile)
      : DrivenProgram(std::string(K_OUT_DIR) + "/kuser_uidriver_probe", {},
                      {"K_UI_DRIVER=" + socket, "QT_QPA_PLATFORM=offscreen"}, errFile) {}
};

class UiDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kuidrv.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(m_dir, fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }
  std::string m_dir;
};

TEST_F(UiDriverTest, DrivesAProgramThroughItsWindowsBoxesAndDialogs) {
  std::string sock = m_dir + "/ui.sock";
  Probe probe(sock, m_dir + "/err.txt");
  ktest::UiDriver d;
  ASSERT_TRUE(d.connect(sock)) << readFile(m_dir + "/err.txt");
  struct stat st {};
  ASSERT_EQ(lstat(sock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  uintptr_t main = d.waitFor({{"class", "KDriverProbe"}, {"text", "Driver probe"}});
  ASSERT_NE(main, 0u);
  json w;
  for (auto &x : d.windows())
    if (x.value("hwnd", uintptr_t(0)) == main) w = x;
  EXPECT_EQ(w.value("parent", 1), 0);
  EXPECT_TRUE(w.value("enabled", false));
  EXPECT_TRUE(w.value("style", 0u) & WS_CAPTION);

  // Control states.
  json list = d.state(d.child(main, 103));
  EXPECT_EQ(list["items"], json::array({"alpha", "beta"}));
  EXPECT_EQ(list["selected"], json::array());
  json combo = d.state(d.child(main, 104));
  EXPECT_EQ(combo["items"], json::array({"one", "two"}));
  EXPECT_EQ(combo["selected"], json::array({1}));
  EXPECT_EQ(d.state(d.child(main, 105)).value("check", -1), 1);
  json lv = d.state(d.child(main, 106));
  EXPECT_EQ(lv["columns"], json::array({"Name", "Size"}));
  EXPECT_EQ(lv["items"], json::parse(R"([["file.txt","42"]])"));
  json tree = d.state(d.child(main, 107));
  ASSERT_EQ(tree["items"].size(), 1u);
  EXPECT_EQ(tree["items"][0].value("text", ""), "Root");
  EXPECT_EQ(tree["items"][0]["children"][0].value("text", ""), "Leaf");

  // Typed text reaches the edit; a real click on a list row selects it.
  uintptr_t edit = d.child(main, 102);
  ASSERT_TRUE(d.type(edit, "Hi there 42"));
  EXPECT_EQ(ktest::UiDriver::until([&] { return d.text(edit) == "Hi there 42"; }, 10), true);
  json active = d.request({{"op", "active"}});
  EXPECT_EQ(active.value("focus", uintptr_t(0)), edit);
  EXPECT_EQ(active.value("mdi", json()), json::array());
  EXPECT_EQ(d.activeChild(), 0u);
  ASSERT_TRUE(d.clickAt(d.child(main, 103), 20, 4));
  EXPECT_EQ(d.state(d.child(main, 103))["selected"], json::array({0}));
  // A row found by its index: the second one.
  ASSERT_TRUE(d.clickItem(d.child(main, 103), 1));
  EXPECT_EQ(d.state(d.child(main, 103))["selected"], json::array({1}));
  // The top-level windows shown so far: the probe's own.
  json shown = d.shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].value("hwnd", uintptr_t(0)), main);
  EXPECT_EQ(shown[0].value("text", ""), "Driver probe");
  // A tree item found by its path; a path that is not there.
  uintptr_t treew = d.child(main, 107);
  ASSERT_TRUE(d.clickTreeItem(treew, json::array({"Root"})));
  EXPECT_TRUE(d.state(treew)["items"][0].value("selected", false));
  EXPECT_FALSE(d.clickTreeItem(treew, json::array({"Root", "Nowhere"})));

  // A click that shows a box: the box waits, requests go on in its loop.
  ASSERT_TRUE(d.click(d.child(main, 101)));
  json box = d.waitForBox(1);
  ASSERT_TRUE(box.is_object());
  EXPECT_EQ(box.value("caption", ""), "Probe");
  EXPECT_EQ(box.value("text", ""), "Proceed?");
  EXPECT_EQ(box.value("type", 0u) & MB_TYPEMASK, unsigned(MB_YESNO));
  EXPECT_TRUE(box["answer"].is_null());
  EXPECT_EQ(d.text(edit), "Hi there 42");
  ASSERT_TRUE(d.answerBox(IDYES));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.text(edit) == "yes"; }, 10));
  EXPECT_EQ(d.boxes()[0].value("answer", 0), IDYES);

  // A command as a menu sends it; the file dialog takes the answer given.
  ASSERT_TRUE(d.command(main, 200));
  json dlg = d.waitForBox(2);
  EXPECT_EQ(dlg.value("kind", ""), "open");
  EXPECT_EQ(dlg.value("caption", ""), "Open a probe file");
  ASSERT_TRUE(d.answerFile(m_dir + "/chosen.txt"));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.text(edit) == m_dir + "/chosen.txt"; }, 10));
  ASSERT_TRUE(d.command(main, 200));
  d.waitForBox(3);
  ASSERT_TRUE(d.answerFile(""));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.text(edit) == "cancelled"; }, 10));

  // A grab is a PNG of the window's size.
  std::string png = m_dir + "/probe.png";
  ASSERT_TRUE(d.grab(main, png));
  EXPECT_EQ(readFile(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // Closing ends the program with its code; the socket goes with it.
  ASSERT_TRUE(d.closeWindow(main));
  EXPECT_EQ(probe.wait(30), 0);
  EXPECT_FALSE(fs::exists(sock));
}

TEST_F(UiDriverTest, BadRequestsGetAnErrorAndLoseNothing) {
  std::string sock = m_dir + "/ui.sock";
  Probe probe(sock, m_dir + "/err.txt");
  ktest::UiDriver d;
  ASSERT_TRUE(d.connect(sock));
  uintptr_t main = d.waitFor({{"class", "KDriverProbe"}});
  ASSERT_NE(main, 0u);
  struct Case {
    json request;
    std::string error;
  } cases[] = {
      {json("a string"), "a request is a JSON object"},
      {{{"op", "fly"}}, "unknown request"},
      {{{"op", "state"}, {"hwnd", 12345}}, "no such window"},
      {{{"op", "click"}}, "no such window"},
      {{{"op", "grab"}, {"hwnd", main}}, "no path"},
      {{{"op", "property"}, {"hwnd", main}, {"dispid", 1}}, "no such property"},
      {{{"op", "item"}, {"hwnd", main}, {"index", 0}}, "no such item"},
  };
  for (auto &c : cases) {
    json a = d.request(c.request);
    EXPECT_EQ(a.value("error", ""), c.error) << c.request.dump();
  }
  // A line that is no JSON at all.
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    // One client at a time: this one waits until the first leaves.
    d.disconnect();
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    std::string line = "{not json\n";
    ASSERT_EQ(send(fd, line.data(), line.size(), 0), ssize_t(line.size()));
    char buf[512] = {0};
    ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string(buf).find("bad request"), std::string::npos) << buf;
    close(fd);
  }
  ASSERT_TRUE(d.connect(sock));
  EXPECT_TRUE(ktest::UiDriver::ok(d.request({{"op", "ping"}})));
  EXPECT_EQ(d.find({{"class", "KDriverProbe"}}), main);
}

// A socket path in a folder that is not safe is refused: the program runs
// without the driver and says why.
TEST_F(UiDriverTest, RefusesAnUnsafeSocketPath) {
  struct Case {
    const char *name;
    std::function<bool(const std::string &dir)> prepare;  // false: cannot be made here
    std::string why;
  } cases[] = {
      {"open folder", [](const std::string &dir) { return chmod(dir.c_str(), 0777) == 0; }, "writable by others"},
      {"folder of another user",
       [](const std::string &dir) {
         struct passwd *nobody = getpwnam("nobody");
         return geteuid() == 0 && nobody && chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
       },
       "is not the user's"},
      {"a file at the path",
       [](const std::string &dir) {
         std::ofstream(dir + "/ui.sock") << "keep me";
         return true;
       },
       "is no socket of ours"},
  };
  for (auto &c : cases) {
    std::string dir = m_dir + "/" + c.name;
    fs::create_directory(dir);
    chmod(dir.c_str(), 0700);
    if (!c.prepare(dir)) {
      std::printf("skipped: %s (needs root)\n", c.name);
      continue;
    }
    std::string err = m_dir + "/err-" + std::to_string(&c - cases) + ".txt";
    std::string sock = dir + "/ui.sock";
    bool wasFile = fs::exists(sock);
    {
      Probe probe(sock, err);
      EXPECT_TRUE(ktest::UiDriver::until([&] { return readFile(err).find("K_UI_DRIVER") != std::string::npos; },
                                         30))
          << c.name;
      EXPECT_NE(readFile(err).find(c.why), std::string::npos) << c.name << ": " << readFile(err);
    }
    struct stat st {};
    bool exists = lstat(sock.c_str(), &st) == 0;
    EXPECT_EQ(exists, wasFile) << c.name;
    if (wasFile) {
      EXPECT_EQ(readFile(sock), "keep me");
    }
  }
}

}  // namespace
