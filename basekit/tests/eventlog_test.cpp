// The event log: line format, level filter, cleaning, catchers, message
// boxes, settings at run time, writers in several threads and processes.
#include <afxwin.h>
#include <kuser.h>
#include <sys/wait.h>

#include <atomic>
#include <regex>
#include <set>
#include <thread>

#include "basekit_fixture.h"
#include "kregkeys.h"

using ktest::LogCapture;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

class TestObject : public CObject {
  DECLARE_DYNAMIC(TestObject)
};
IMPLEMENT_DYNAMIC(TestObject, CObject)

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(log.path());
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT type) {
      boxes.push_back({text, type});
      return IDNO;
    });
    kuser::setMessageBeepHook([this](UINT type) { beeps.push_back(type); });
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    kuser::setMessageBeepHook(nullptr);
    CKEventLog::ReInit(TRUE, EVT_EVENT, CKEventLog::m_strLogPath);
  }
  std::vector<std::string> lines() const { return ktest::linesOf(log.text()); }

  LogCapture log;
  std::vector<std::pair<std::string, UINT>> boxes;
  std::vector<UINT> beeps;
};

std::string ids() { return "p" + std::to_string(GetCurrentProcessId()) + " t" + std::to_string(GetCurrentThreadId()); }

const char kTime[] = R"(\d{2}[A-Z][a-z]{2}\d{2} \d{2}:\d{2}:\d{2})";

}  // namespace

TEST_F(EventLogTest, LinesCarryLabelTimeAndIds) {
  TestObject obj;
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, &obj, "src\\view.cpp", 42, "value %d of %s", 7, "x");
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "KIO", "zdcomms.cpp", 9, "%s", "100% done");
  CKEventLog::PostUserEvent(&obj, "OnFileClose()", "Sessions", "frame.cpp", 3, "closed %d", 1);
  EXPECT_TRUE(CKEventLog::LogAppend(EVT_ALERT, "SysColor.Log", "palette built", "KCONSOLE"));
  EXPECT_TRUE(CKEventLog::LogAssert("a.cpp", 5));
  EXPECT_TRUE(CKEventLog::LogTrace("trace %s", "t"));
  const std::string pre = std::string("^(\\w+): ") + kTime + " " + ids() + " ";
  auto l = lines();
  ASSERT_EQ(l.size(), 5u) << log.text();
  EXPECT_TRUE(std::regex_match(l[0], std::regex(pre + R"(TestObject \(src\\view\.cpp:42\) value 7 of x$)"))) << l[0];
  EXPECT_TRUE(std::regex_match(l[0], std::regex("^Warning: .*"))) << l[0];
  EXPECT_TRUE(std::regex_match(l[1], std::regex("^Error: " + std::string(kTime) + ".* KIO \\(zdcomms\\.cpp:9\\) 100% done$")))
      << l[1];
  EXPECT_TRUE(std::regex_match(l[2], std::regex("^User: .* Sessions; TestObject::OnFileClose\\(\\) \\(frame\\.cpp:3\\) closed 1$")))
      << l[2];
  EXPECT_TRUE(std::regex_match(l[3], std::regex(R"(^ASSERT: .* Assertion Failed, File "a\.cpp" Line 5!$)"))) << l[3];
  EXPECT_TRUE(std::regex_match(l[4], std::regex("^TRACE: .* trace t$"))) << l[4];
  auto sys = ktest::linesOf(ktest::readFile(std::string(CKEventLog::m_strLogPath) + "/SysColor.Log"));
  ASSERT_FALSE(sys.empty());
  EXPECT_TRUE(std::regex_match(sys.back(), std::regex(pre + "KCONSOLE: palette built$"))) << sys.back();
  EXPECT_EQ(log.text().substr(log.text().size() - 2), "\r\n");
}

TEST_F(EventLogTest, InitWritesBannerAndStartLineOnce) {
  // Reset the log's state by letting the capture's object be the last one.
  std::string dir = (LPCSTR)CKEventLog::m_strLogPath;
  CKEventLog::m_bInit = FALSE;
  CKEventLog other;
  ASSERT_TRUE(other.Init("KTEST"));
  EXPECT_FALSE(other.Init("KTEST"));
  std::string text = log.text();
  EXPECT_EQ(text.find("/" + std::string(88, '*') + "/\r\nSTART: "), 0u) << text;
  EXPECT_NE(text.find("Started at "), std::string::npos);
  EXPECT_NE(text.find(", Event Logging Enabled.\r\n"), std::string::npos);
  CKReadOnlyEventLogKey key;
  EXPECT_EQ(std::string(key.GetEventLogPath("")), dir);
  EXPECT_EQ(key.GetEventLogLevel(9), 0u);
  EXPECT_EQ(key.GetEventLogEnabled(FALSE), TRUE);
}

TEST_F(EventLogTest, LevelFiltersTypedEventsOnly) {
  ASSERT_TRUE(CKEventLog::ReInit(TRUE, EVT_WARNING, CKEventLog::m_strLogPath));
  for (int type = 0; type <= 5; ++type)
    CKEventLog::PostEventMessage(tagEventMessageTypes(type), nullptr, "T", "f", type, "type %d", type);
  EXPECT_TRUE(CKEventLog::LogAppend(EVT_ALERT, "direct", nullptr));  // filtered counts as success
  CKEventLog::PostUserEvent("T", "OnX()", "title", "f", 1, "user");
  EXPECT_TRUE(CKEventLog::LogTrace("traced"));
  boxes.clear();  // the Exception's stop box
  auto l = lines();
  ASSERT_EQ(l.size(), 5u) << log.text();
  EXPECT_EQ(l[0].rfind("Warning: ", 0), 0u);
  EXPECT_EQ(l[1].rfind("Error: ", 0), 0u);
  EXPECT_EQ(l[2].rfind("Exception: ", 0), 0u);
  EXPECT_EQ(l[3].rfind("User: ", 0), 0u);
  EXPECT_EQ(l[4].rfind("TRACE: ", 0), 0u);

  CKEventLog::ReInit(TRUE, tagEventMessageTypes(9), CKEventLog::m_strLogPath);
  EXPECT_EQ(CKEventLog::m_nLevel, EVT_EXCEPTION);
  CKEventLog::ReInit(TRUE, tagEventMessageTypes(-1), CKEventLog::m_strLogPath);
  EXPECT_EQ(CKEventLog::m_nLevel, EVT_EVENT);
  CKEventLog::ReInit(FALSE, EVT_EVENT, CKEventLog::m_strLogPath);
  size_t before = log.size();
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "T", "f", 1, "while disabled");
  EXPECT_EQ(log.size(), before);
}

TEST_F(EventLogTest, BodiesAreCleaned) {
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, "T", "f", 1, "bell\a high\xC8 end");
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, "T", "f", 2, "two\r\nlines\r\n");
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, "", "", 0, "%s", "");  // catcher and location stay
  size_t before = log.size();
  CKEventLog::LogAppend(EVT_ALERT, "\t\r\n\t", nullptr);
  EXPECT_EQ(log.size(), before) << "a body of only tabs and line breaks writes nothing";
  std::string text = log.text();
  EXPECT_NE(text.find(" bell<expletive deleted!> high<expletive deleted!> end\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" two\r\nlines\r\nAlert: "), std::string::npos) << text;
  EXPECT_EQ(text.find("lines\r\n\r\n"), std::string::npos);
}

TEST_F(EventLogTest, CatcherTexts) {
  EXPECT_EQ(std::string(CKEventLog::CatcherName(nullptr)), "");
  TestObject live;
  EXPECT_EQ(std::string(CKEventLog::CatcherName(&live)), "TestObject");
  EXPECT_TRUE(IsValidObject(&live));
  auto *gone = new TestObject;
  volatile uintptr_t address = uintptr_t(gone);
  delete gone;
  const CObject *stale = reinterpret_cast<const CObject *>(uintptr_t(address));
  char expect[64];
  snprintf(expect, sizeof expect, "Invalid CObject* pCatcher 0x%08X", unsigned(uintptr_t(stale) & 0xFFFFFFFFu));
  EXPECT_FALSE(IsValidObject(stale));
  EXPECT_EQ(std::string(CKEventLog::CatcherName(stale)), expect);
  static char foreign[64];
  EXPECT_FALSE(IsValidObject(reinterpret_cast<const CObject *>(foreign)));
  CKEventLog::PostEventMessage(EVT_ALERT, nullptr, stale, "f", 1, "x");
  EXPECT_NE(log.text().find(std::string(expect) + " (f:1) x"), std::string::npos);
}

TEST_F(EventLogTest, MessageBoxes) {
  CKEventLog::ReInit(FALSE, EVT_EVENT, CKEventLog::m_strLogPath);
  CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, "CView", "view.cpp", 12, "crash");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, UINT(MB_ICONHAND | MB_OK));
  EXPECT_NE(boxes[0].first.find("PROTECTION EXCEPTION from \"CView\" @view.cpp:12"), std::string::npos);
  EXPECT_EQ(std::count(boxes[0].first.begin(), boxes[0].first.end(), '\n'), 3);
  EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONHAND});

  int flags = MB_YESNO | MB_ICONQUESTION;
  CKEventLog::PostEventMessage(EVT_EVENT, &flags, "T", "f", 1, "Proceed %s?", "now");
  EXPECT_EQ(flags, IDNO);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].first, "Proceed now?");
  EXPECT_EQ(boxes[1].second, UINT(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(beeps.back(), UINT(MB_ICONQUESTION));
  flags = MB_OK;
  CKEventLog::PostEventMessage(EVT_WARNING, &flags, "T", "f", 1, "quiet");
  EXPECT_EQ(beeps.size(), 2u) << "no icon, no sound";
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "T", "f", 1, "no box");
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(log.text().empty());
}

TEST_F(EventLogTest, TextsAreCutAndEmptyFolderEndsLogging) {
  std::string big(20000, 'u');
  CKEventLog::PostUserEvent(static_cast<const CObject *>(nullptr), "A", "T", "f", 1, "%s", big.c_str());
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "C", "f", 1, "%s", big.c_str());
  auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].size() - l[0].find_last_of(' ') - 1, 10240u);
  EXPECT_EQ(l[1].size() - l[1].find_last_of(' ') - 1, 1024u);

  std::string dir = (LPCSTR)CKEventLog::m_strLogPath;
  EXPECT_TRUE(CKEventLog::ReInit(TRUE, EVT_EVENT, nullptr));
  EXPECT_FALSE(CKEventLog::m_bInit);
  EXPECT_FALSE(CKEventLog::IsLoggingEnabled());
  EXPECT_FALSE(CKEventLog::LogAppend(EVT_ERROR, "lost", nullptr));
  EXPECT_FALSE(CKEventLog::ReInit(TRUE, EVT_EVENT, dir.c_str())) << "only Init starts it again";
  CKEventLog::m_bInit = TRUE;
}

TEST_F(EventLogTest, TruncateEmptiesTheFile) {
  CKEventLog::LogAppend(EVT_ALERT, "SysColor.Log", "old", nullptr);
  EXPECT_TRUE(CKEventLog::LogTruncate(EVT_ALERT, "SysColor.Log", "fresh", "APP"));
  std::string text = ktest::readFile(std::string(CKEventLog::m_strLogPath) + "/SysColor.Log");
  EXPECT_EQ(text.find("old"), std::string::npos);
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(^Alert: .* /\*{9} .+ \*{39}/\r\nAPP: fresh\r\n$)"))) << text;
}

namespace {
void writeLines(const std::string &tag, int count) {
  for (int i = 0; i < count; ++i)
    CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "W", "w.cpp", i, "%s-%d %s", tag.c_str(), i,
                                 std::string(200, 'a' + i % 26).c_str());
}
}  // namespace

TEST_F(EventLogTest, ThreadsAndProcessesWriteWholeLines) {
  constexpr int kLines = 150;
  pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    std::thread t(writeLines, "c2", kLines);
    writeLines("c1", kLines);
    t.join();
    _exit(0);
  }
  std::thread t(writeLines, "p2", kLines);
  writeLines("p1", kLines);
  t.join();
  int status = 0;
  waitpid(kid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  std::regex whole(std::string("^Error: ") + kTime + R"( p\d+ t\d+ W \(w\.cpp:(\d+)\) (\w\w)-(\d+) ([a-z])+$)");
  std::set<std::string> seen;
  for (const std::string &line : lines()) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
    int i = std::stoi(m[3]);
    EXPECT_EQ(m[1], m[3].str());
    EXPECT_EQ(line.back(), char('a' + i % 26));
    EXPECT_TRUE(seen.insert(m[2].str() + m[3].str()).second);
  }
  // Lines another process kept waiting past the retries may drop; nearly all arrive.
  EXPECT_GE(seen.size(), size_t(4 * kLines * 95 / 100));
}

TEST_F(EventLogTest, LineDroppedWhileAnotherProcessHoldsTheFile) {
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "T", "f", 1, "first");
  int held[2], release[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) {
    HANDLE h = CreateFileA(log.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char c = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
    (void)!write(held[1], &c, 1);
    (void)!read(release[0], &c, 1);
    CloseHandle(h);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(held[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "T", "f", 2, "dropped");
  (void)!write(release[1], &c, 1);
  waitpid(kid, nullptr, 0);
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "T", "f", 3, "after");
  EXPECT_TRUE(CKEventLog::m_bEnabled);
  auto l = lines();
  ASSERT_EQ(l.size(), 2u) << log.text();
  EXPECT_NE(l[0].find(" first"), std::string::npos);
  EXPECT_NE(l[1].find(" after"), std::string::npos);
}
