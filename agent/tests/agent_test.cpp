// The agent's command line, its log writer, and what its sink stores in the
// registry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "agent.h"
#include "agenttest.h"
#include "zdmsgnode.h"

namespace {

using agenttest::lines;
using agenttest::readAll;

// A machine folder of the test's own (registry hives, the log).
const std::string g_dir = [] {
  char tmpl[] = "/tmp/agent_test.XXXXXX";
  std::string d = mkdtemp(tmpl);
  setenv("K_MACHINE_DIR", d.c_str(), 1);
  return d;
}();

struct CmdCase {
  const char *line;  // as typed; the agent upper-cases it first
  int level, close, quiet;
  const char *rest;  // after the switches are taken and the line trimmed
};

TEST(AgentCommandLine, SwitchesAreTakenAndTheRestIsThePath) {
  const CmdCase cases[] = {
      {"/log=3 c:\\orvane\\cdp", 3, 0, 0, "C:\\ORVANE\\CDP"},
      {"/QUIET", -1, 0, 1, ""},
      {"/LOG \\\\SRV\\CDP", -1, 0, 0, "\\\\SRV\\CDP"},
      {"/close /quiet /log = 12  d:\\x", 12, 1, 1, "D:\\X"},
      {"d:\\x /Log=4", 4, 0, 0, "D:\\X"},
      {"/CLOSE/QUIET", -1, 1, 1, ""},
      {"e:\\a /close /close", -1, 1, 0, "E:\\A  /CLOSE"},
      {"/LOG=", 0, 0, 0, ""},
      {"  \t c:\\p\t ", -1, 0, 0, "C:\\P"},
  };
  for (const CmdCase &c : cases) {
    char buf[AGENT_CMDLINE_SIZE];
    lstrcpynA(buf, c.line, sizeof buf);
    CharUpperA(buf);
    int level = -1, close = 0, quiet = 0;
    agentTakeSwitches(buf, &level, &close, &quiet);
    agentTrim(buf);
    EXPECT_EQ(level, c.level) << c.line;
    EXPECT_EQ(close, c.close) << c.line;
    EXPECT_EQ(quiet, c.quiet) << c.line;
    EXPECT_STREQ(buf, c.rest) << c.line;
  }
}

TEST(AgentCommandLine, BlankMeansTheRegistryIsAsked) {
  EXPECT_TRUE(agentIsBlank(""));
  EXPECT_TRUE(agentIsBlank(" \t "));
  EXPECT_FALSE(agentIsBlank(" x "));
}

// An object of the library with call sites on its stack.
class Traced : public CZdBase {
 public:
  explicit Traced(CZdIO *sink) : CZdBase(sink) {}
  short shutdown() override { return 0; }
  short poll(LONG) override { return 0; }
  CZdBase *newObject(CZdBase *) override { return nullptr; }
  using CZdBase::pushLocus;
};

class AgentLog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = g_dir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    agentSetLogFolder(dir.c_str());
    agentResetLog();
    g_nTraceLevel = -1;
  }
  std::string log() { return readAll(dir + "/hostward.log"); }
  std::string dir;
  CAgentIO sink;
};

TEST_F(AgentLog, TheFirstRecordOfARunEmptiesTheFile) {
  std::ofstream(dir + "/hostward.log") << "left from the run before\n";
  agentLogLine("one %d\n", 1);
  agentLogLine("two\n");
  EXPECT_EQ(log(), "one 1\ntwo\n");
  agentResetLog();
  agentLogLine("three\n");
  EXPECT_EQ(log(), "three\n");
}

TEST_F(AgentLog, LevelLinesAndErrorReportsWithCallSitesInnermostFirst) {
  g_nTraceLevel = 2;
  Traced obj(&sink);
  obj.debug(1, "zdcomms.cpp", 77, "Turned on %s", "UDP");
  obj.debug(3, "zdcomms.cpp", 78, "not written");
  obj.pushLocus(ZD_LOCUS_INIT);
  obj.pushLocus(ZD_LOCUS_BEGIN_CONN);
  obj.pushLocus(ZD_LOCUS_SEND_MSG);
  obj.lastError() = ZD_ERR_CONNECT;
  obj.extError() = 111;
  obj.debug(0, "zdsend.cpp", 1234, "");
  std::vector<std::string> l = lines(log());
  ASSERT_EQ(l.size(), 5u) << log();
  EXPECT_EQ(l[0].rfind("L1 - ", 0), 0u) << l[0];
  EXPECT_NE(l[0].find("zdcomms.cpp:0077 - Turned on UDP (0x"), std::string::npos) << l[0];
  EXPECT_EQ(l[1].rfind("ER - ", 0), 0u) << l[1];
  EXPECT_NE(l[1].find("  zdsend.cpp:1234 - Error " + std::string(CZdIO::rc(ZD_ERR_CONNECT)) + " (111)"),
            std::string::npos)
      << l[1];
  EXPECT_EQ(l[2], std::string("\t") + CZdIO::locus(ZD_LOCUS_SEND_MSG));
  EXPECT_EQ(l[3], std::string("\t") + CZdIO::locus(ZD_LOCUS_BEGIN_CONN));
  EXPECT_EQ(l[4], std::string("\t") + CZdIO::locus(ZD_LOCUS_INIT));
}

TEST_F(AgentLog, NothingAboveTheTraceLevel) {
  Traced obj(&sink);
  g_nTraceLevel = 1;
  obj.debug(2, "x.cpp", 1, "discovery");
  EXPECT_FALSE(std::filesystem::exists(dir + "/hostward.log"));
  // By default (-1) not even errors.
  g_nTraceLevel = -1;
  obj.debug(0, "x.cpp", 2, "");
  EXPECT_FALSE(std::filesystem::exists(dir + "/hostward.log"));
  g_nTraceLevel = 1;
  obj.debug(1, "x.cpp", 3, "event");
  EXPECT_EQ(lines(log()).size(), 1u);
}

// A received chunk of data type 61 as the node hands it over.
std::vector<BYTE> cdpChange(const char *path, size_t pathBytes) {
  std::vector<BYTE> block(ZD_MSG_HDR_SIZE + sizeof(tagZDCDPPATH), 0);
  auto *h = reinterpret_cast<PZDMSGHDR>(block.data());
  h->msgType = ZD_MSG_COMMAND;
  h->dataType = ZD_DT_CDPCHANGE;
  h->recordCount = 1;
  h->recordSize = sizeof(tagZDCDPPATH);
  h->totalSize = USHORT(block.size());
  auto *rec = reinterpret_cast<tagZDCDPPATH *>(block.data() + ZD_MSG_HDR_SIZE);
  rec->size = sizeof(tagZDCDPPATH);
  rec->version = ZD_RECORD_VERSION;
  memcpy(rec->path, path, pathBytes);
  return block;
}

short handOver(CAgentIO &sink, std::vector<BYTE> &block) {
  CZdCommsMsgs msgs;
  PZDMSGHDR chunk = zdAllocChunk(block.size());
  memcpy(chunk, block.data(), block.size());
  msgs.add(new CZdCommsMsg(chunk));
  void *conn = nullptr;
  return sink.notify(nullptr, conn, &msgs);
}

std::string storedPath(DWORD *bytes = nullptr) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AGENT_ORVANE_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  char buf[600];
  DWORD type = 0, size = sizeof buf;
  LONG rc = RegQueryValueExA(key, AGENT_CDP_VALUE, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return "<no value>";
  if (bytes) *bytes = size;
  return std::string(buf, size);
}

TEST(AgentSink, ACommittedPathChangeIsStoredAndNotTaken) {
  CAgentIO sink;
  auto block = cdpChange("\\\\PC1\\C\\SHARED\\CDP", 18);
  EXPECT_EQ(handOver(sink, block), 0);
  DWORD bytes = 0;
  EXPECT_EQ(storedPath(&bytes), "\\\\PC1\\C\\SHARED\\CDP");
  EXPECT_EQ(bytes, 18u);  // no terminating NUL
  char back[AGENT_CMDLINE_SIZE];
  memset(back, 'x', sizeof back);
  agentReadValue(AGENT_CDP_VALUE, back, sizeof back);
  EXPECT_STREQ(back, "\\\\PC1\\C\\SHARED\\CDP");

  // A path that fills its field without an end is cut inside the field.
  std::string full(256, 'A');
  block = cdpChange(full.c_str(), 256);
  EXPECT_EQ(handOver(sink, block), 0);
  EXPECT_EQ(storedPath(), std::string(255, 'A'));

  // Other messages are not the sink's.
  block = cdpChange("\\\\PC1\\C\\OTHER", 13);
  reinterpret_cast<PZDMSGHDR>(block.data())->msgType = ZD_MSG_REQUEST;
  EXPECT_EQ(handOver(sink, block), 0);
  EXPECT_EQ(storedPath(), std::string(255, 'A'));
}

TEST(AgentSink, AValueLongerThanTheBufferReadsEmpty) {
  ASSERT_TRUE(agentWriteValue(AGENT_MAC_VALUE, "00112233445566778899AABB"));
  char mac[AGENT_MAC_SIZE];
  agentReadValue(AGENT_MAC_VALUE, mac, sizeof mac);
  EXPECT_STREQ(mac, "");
  ASSERT_TRUE(agentWriteValue(AGENT_MAC_VALUE, "00A0C9112233"));
  agentReadValue(AGENT_MAC_VALUE, mac, sizeof mac);
  EXPECT_STREQ(mac, "00A0C9112233");
}

TEST(AgentMessages, APostedCopyIsReadOnlyOverItsStatedSizes) {
  std::vector<BYTE> block(ZD_MSG_HDR_SIZE + 6, 0);
  auto *h = reinterpret_cast<PZDMSGHDR>(block.data());
  h->totalSize = USHORT(block.size());
  PZDMSGHDR copy = agentCopyChunk(h, DWORD(block.size()));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(agentCopyReadable(block.size(), LPARAM(copy)));
  EXPECT_FALSE(agentCopyReadable(block.size() - 1, LPARAM(copy)));  // shorter than its total size
  copy->totalSize = 100;
  EXPECT_FALSE(agentCopyReadable(100, LPARAM(copy)));  // shorter than a header
  EXPECT_FALSE(agentCopyReadable(ZD_MSG_HDR_SIZE, 0));
  agentFreeCopy(copy);
}

}  // namespace
