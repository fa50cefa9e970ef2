// "sqlplus user@connect @'script'" in a terminal without a display: psql asks
// for the password, runs the script against the database and waits at its
// prompt.  "sqlplus @'script' args" with the login on a pipe: psql logs on
// without asking and without the password anywhere but in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kpath.h"
#include "tmux.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = K_OUT_DIR;

std::string env(const char *name) {
  const char *v = getenv(name);
  return v ? v : "";
}

TEST(SqlPlus, AsksForThePasswordRunsTheScriptAndWaitsAtItsPrompt) {
  std::string connect = env("K_PG_CONNECT"), user = env("K_PG_USER"), password = env("K_PG_PASSWORD");
  ASSERT_FALSE(connect.empty()) << "needs the PostgreSQL fixture";
  fs::path dir = fs::temp_directory_path() / ("k-sqlplus-" + std::to_string(getpid()));
  fs::create_directories(dir / "My Scripts");
  fs::path script = dir / "My Scripts" / "it's mine.sql";
  std::ofstream(script) << "SELECT 'script' || ' ran' AS outcome;\n";
  std::string platform = kplat::PathResolver::current().platformPath(script.string());
  ASSERT_EQ(platform.rfind("C:\\", 0), 0u) << platform;

  Tmux t;
  t.start(Tmux::quote(kBin + "/sqlplus") + " " + Tmux::quote(user + "@" + connect) + " " +
          Tmux::quote("@'" + platform + "'"));
  ASSERT_TRUE(t.waitFor("Password")) << t.screen();
  EXPECT_EQ(t.screen().find("script ran"), std::string::npos);
  t.keys(password);
  t.enter();
  ASSERT_TRUE(t.waitFor("script ran")) << t.screen();
  EXPECT_TRUE(t.waitFor("kwatch=>")) << t.screen();
  // The password was typed, never shown or passed on.
  EXPECT_EQ(t.screen().find(password), std::string::npos);
  t.keys("\\q");
  t.enter();
  EXPECT_TRUE(t.waitFor("EXITED=0")) << t.screen();
  fs::remove_all(dir);
}

// The text of /proc/<pid>/<what> with NULs as blanks.
std::string procText(const std::string &pid, const char *what) {
  std::ifstream in("/proc/" + pid + "/" + what, std::ios::binary);
  std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char &c : t)
    if (!c) c = ' ';
  return t;
}

// The processes whose command line holds `part`.
std::vector<std::string> processesWith(const std::string &part) {
  std::vector<std::string> pids;
  for (const auto &e : fs::directory_iterator("/proc")) {
    std::string pid = e.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (procText(pid, "cmdline").find(part) != std::string::npos) pids.push_back(pid);
  }
  return pids;
}

TEST(SqlPlus, ScriptWithTheLoginOnAPipeLogsOnWithoutAsking) {
  std::string connect = env("K_PG_CONNECT"), user = env("K_PG_USER"), password = env("K_PG_PASSWORD");
  ASSERT_FALSE(connect.empty()) << "needs the PostgreSQL fixture";
  fs::path dir = fs::temp_directory_path() / ("k-sqlplus-pipe-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path fifo = dir / "login";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string script = kplat::PathResolver::current().platformPath(kBin + "/ksql/KTFAIL1.sql");
  auto started = fs::file_time_type::clock::now();

  Tmux t;
  // The segment the script shows: one of the packages' own tables.
  // Started without the fixture's secrets in its environment, as a console would start it.
  t.start("env -u K_PG_PASSWORD -u K_PG_ADMIN_PASSWORD -u PGPASSWORD " + Tmux::quote(kBin + "/sqlplus") + " " +
          Tmux::quote("@'" + script + "'") + " PG_DEFAULT " +
          Tmux::quote("K$BGPROC") + " DRIVER_CONFIG < " + Tmux::quote(fifo.string()));
  int fd = -1;
  for (int i = 0; i < 200 && fd < 0; ++i) {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(fd, 0) << t.screen();
  std::string login = user + "/" + password + "@" + connect + "\n";
  ASSERT_EQ(write(fd, login.data(), login.size()), ssize_t(login.size()));
  close(fd);

  ASSERT_TRUE(t.waitFor("driver_config")) << t.screen();
  EXPECT_TRUE(t.waitFor("kwatch=>")) << t.screen();
  std::string screen = t.screen();
  EXPECT_EQ(screen.find("Password"), std::string::npos) << screen;
  EXPECT_NE(screen.find("k$bgproc"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(1 row)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(password), std::string::npos);

  // The password is in no command line or environment of the launcher or psql.
  std::vector<std::string> pids;
  for (const std::string &p : processesWith("DRIVER_CONFIG")) {
    std::string line = procText(p, "cmdline");
    if (line.rfind(kBin + "/sqlplus ", 0) == 0 || line.find("psql --dbname=") != std::string::npos)
      pids.push_back(p);
  }
  EXPECT_EQ(pids.size(), 2u);
  for (const std::string &p : pids) {
    SCOPED_TRACE(procText(p, "cmdline"));
    EXPECT_EQ(procText(p, "cmdline").find(password), std::string::npos);
    EXPECT_EQ(procText(p, "environ").find(password), std::string::npos);
  }
  // Nor in a file of the temporary folder written since the start.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(fs::temp_directory_path(),
                                                  fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code fe;
    if (!it->is_regular_file(fe) || it->file_size(fe) > (1 << 20) || it->last_write_time(fe) < started) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(password), std::string::npos) << it->path();
  }

  t.keys("\\q");
  t.enter();
  EXPECT_TRUE(t.waitFor("EXITED=0")) << t.screen();
  fs::remove_all(dir);
}

}  // namespace
