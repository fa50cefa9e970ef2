// Connecting where no database run-time module can be found: the test
// program runs again from a folder of its own that holds every module of the
// output folder but the SQL libraries, with a PATH that names none.
#include "dbwatch_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using dbwtest::app;
using dbwtest::CTestOverview;
using dbwtest::has;

const char kChildVariable[] = "K_DBWATCH_NORUNTIME_CHILD";

class NoRuntime : public dbwtest::ScreenTest {};

// Runs in the child only.
TEST_F(NoRuntime, ChildChooseInstanceFailsWithoutTheModule) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs in the child program";
  for (const char *name : {"SQLLIB18.DLL", "SQLLIB80.DLL", "SQLLIB17.DLL"})
    EXPECT_EQ(::LoadLibraryA(name), nullptr) << name;
  CTestOverview doc;
  BOOL got = doc.ChooseInstance("127.0.0.1:1/none", "scott", "not-the-password", "", 1);
  std::string lines = log();
  EXPECT_FALSE(got);
  EXPECT_STREQ(doc.GetTitle(), "Disconnected");
  EXPECT_FALSE(doc.IsReallyConnected());
  ASSERT_EQ(boxes.size(), 1u) << lines;
  EXPECT_TRUE(has(boxes[0].text, "Error creating database connection.  Return code")) << boxes[0].text;
  EXPECT_TRUE(has(boxes[0].text, "(-21, ")) << boxes[0].text;
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  EXPECT_FALSE(has(boxes[0].text, "not-the-password"));
  EXPECT_FALSE(has(lines, "not-the-password"));
  EXPECT_EQ(app().GetNode()->dbs().GetCount(), 0);
  // A second try binds nothing either and boxes again.
  boxes.clear();
  EXPECT_FALSE(doc.ChooseInstance("127.0.0.1:1/none", "scott", "not-the-password", "", 1));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(has(boxes[0].text, "(-21, ")) << boxes[0].text;
  EXPECT_EQ(app().GetNode()->dbs().GetCount(), 0);
  doc.DeleteContents();
}

TEST(NoRuntimeParent, ChooseInstanceReportsTheMissingModule) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child's own run";
  namespace fs = std::filesystem;
  // Here the module is found.
  HMODULE here = ::LoadLibraryA("SQLLIB18.DLL");
  ASSERT_NE(here, nullptr);
  ::FreeLibrary(here);
  char tmpl[] = "/tmp/k-dbwatch-noruntime-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  fs::path exe = dir / "noruntime";
  fs::copy_file("/proc/self/exe", exe);
  fs::permissions(exe, fs::perms::owner_all);
  // The other modules stay where the program looks for them.
  for (const auto &e : fs::directory_iterator(K_OUT_DIR)) {
    std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.rfind("SQLLIB", 0) == 0 || name.find(".so") == std::string::npos) continue;
    fs::create_symlink(e.path(), dir / name);
  }
  std::string out;
  int rc = zdtest::runProgram({exe.string(), "--gtest_filter=NoRuntime.*"},
                              {std::string(kChildVariable) + "=1", "PATH=/nonexistent-k-folder",
                               "LD_LIBRARY_PATH=" K_OUT_DIR},
                              &out);
  fs::remove_all(dir);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_TRUE(has(out, "[  PASSED  ] 1 test")) << out;
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
