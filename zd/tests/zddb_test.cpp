// Binding of the SQL library by name, over the variants of the build.
#include <gtest/gtest.h>

#include "zddb_child.h"

namespace {

TEST(ZdDbBinding, Scenarios) {
  struct Case {
    const char *scenario;
    std::string path;
  } cases[] = {
      {"none", "/nonexistent-k-folder"},
      {"old", K_OUT_DIR "/sqlold"},
      {"nocxt", K_OUT_DIR "/sqlnocxt:" K_OUT_DIR "/sqlold"},
      {"refs", K_OUT_DIR},
  };
  for (auto &c : cases) {
    std::string out;
    EXPECT_EQ(zdtest::runScenario(c.scenario, c.path, &out), 0) << c.scenario << "\n" << out;
  }
}

TEST(ZdDbBinding, NoLibraryStatementsDoNothing) {
  // In this process nothing was bound: statements fail without running.
  KSQLCA &ca = zdSqlca();
  ca.code = 0;
  EXPECT_EQ(zdSqlExec(zdSqlModule(), ZDSQL_COMMIT_RELEASE, "COMMIT WORK RELEASE", nullptr, 0), 1012);
  EXPECT_STREQ(CZdDb::getLastError(), "");
  zdtest::Sink sink;
  CZdDb db(&sink, nullptr);
  EXPECT_EQ(db.shutdown(), 0);
  EXPECT_EQ(CZdDb::libraryRefCount(), 0);
}

}  // namespace
