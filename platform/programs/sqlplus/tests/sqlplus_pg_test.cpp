// "sqlplus user@connect @'script'" in a terminal without a display: psql asks
// for the password, runs the script against the database and waits at its
// prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
