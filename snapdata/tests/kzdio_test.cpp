// The console's communications sink writes the library's traces into the event log.
#include <gtest/gtest.h>

#include <regex>

#include "../../basekit/tests/basekit_fixture.h"
#include "kzdio.h"

using ktest::LogCapture;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

// A library object whose status and call sites the test sets.
class TracingObject : public CZdBase {
 public:
  explicit TracingObject(CZdIO *sink) : CZdBase(sink) {}
  short shutdown() override { return 0; }
  short poll(LONG) override { return 0; }
  CZdBase *newObject(CZdBase *) override { return nullptr; }
  void push(int locus) { pushLocus(locus); }
};

class KZdIOTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove(log.path()); }
  std::vector<std::string> lines() const { return ktest::linesOf(log.text()); }
  LogCapture log;
  CKZdIO sink;
  TracingObject object{&sink};
};

}  // namespace

TEST_F(KZdIOTest, LevelsMapToEventTypes) {
  struct Case {
    int level;
    const char *label;
  } cases[] = {{1, "Warning"}, {2, "Alert"}, {3, "Debug"}, {4, "Event"}};
  for (const Case &c : cases) object.debug(c.level, "zdcomms.cpp", 120, "traced at %d", c.level);
  object.lastError() = ZD_ERR_CONNECT;
  object.debug(0, "zdcomms.cpp", 7, "%s", "");
  auto l = lines();
  ASSERT_EQ(l.size(), 5u) << log.text();
  for (size_t i = 0; i < 4; ++i) {
    std::regex re("^" + std::string(cases[i].label) +
                  R"(: \S+ \S+ p\d+ t\d+ KIO \(zdcomms\.cpp:120\) traced at \d \(0x[0-9A-F]{8}\)$)");
    EXPECT_TRUE(std::regex_match(l[i], re)) << l[i];
  }
  EXPECT_EQ(l[4].rfind("Warning: ", 0), 0u);
  EXPECT_NE(l[4].find("KIO (zdcomms.cpp:7) calling connect() (0)"), std::string::npos) << l[4];
  void *connection = nullptr;
  EXPECT_EQ(sink.notify(nullptr, connection, nullptr), 0);
}

TEST_F(KZdIOTest, ErrorReportIsStatusAndCallSites) {
  object.lastError() = ZD_ERR_UNINITIALIZED;
  object.debug(0, "zdcomms.cpp", 1, "%s", "");
  EXPECT_TRUE(log.text().empty()) << log.text();

  object.lastError() = ZD_ERR_NO_DATA;
  object.extError() = 0;
  object.push(ZD_LOCUS_INIT);          // outer
  object.push(ZD_LOCUS_LOCATE_MASTER);  // inner
  object.debug(0, "zdnode.cpp", 33, "%s", "ignored text");
  auto l = lines();
  ASSERT_EQ(l.size(), 3u) << log.text();
  EXPECT_TRUE(std::regex_search(l[0], std::regex(R"(KIO \(zdnode\.cpp:33\) no data items available \(0\)$)"))) << l[0];
  EXPECT_TRUE(std::regex_search(l[1], std::regex("KIO \\(zdnode\\.cpp:33\\) \tlocateMaster\\(\\)$"))) << l[1];
  EXPECT_TRUE(std::regex_search(l[2], std::regex("KIO \\(zdnode\\.cpp:33\\) \tinit\\(\\)$"))) << l[2];
  EXPECT_EQ(log.text().find("ignored text"), std::string::npos);
}

TEST_F(KZdIOTest, PercentSignsAndSocketTraceLevel) {
  object.debug(1, "f.cpp", 1, "%s", "100% sure %d %s");
  EXPECT_NE(log.text().find(") 100% sure %d %s (0x"), std::string::npos) << log.text();

  CKEventLog::ReInit(TRUE, EVT_DEBUG, CKEventLog::m_strLogPath);
  size_t before = log.size();
  object.debug(4, "f.cpp", 2, "socket detail");
  EXPECT_EQ(log.size(), before);
  CKEventLog::ReInit(TRUE, EVT_EVENT, CKEventLog::m_strLogPath);
  object.debug(4, "f.cpp", 3, "socket detail");
  EXPECT_NE(log.since(before).find("Event: "), std::string::npos);
}
