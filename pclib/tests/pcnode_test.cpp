// Node files: names, the record's bytes, damaged files, and agents in other
// processes holding their files (already running, live master, stale claims).
#include <windows.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcfileio.h"
#include "pcnode.h"
#include "zdbase.h"

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/pcnode_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return true;
}();

const BYTE kMacA[6] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
const BYTE kMacB[6] = {0x00, 0xA0, 0xC9, 0x65, 0x43, 0x21};
const BYTE kMacC[6] = {0x08, 0x00, 0x2B, 0x01, 0x02, 0x03};

std::vector<uint8_t> fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian record image, built from the format table.
struct Image {
  std::vector<uint8_t> b;
  Image &u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Image &u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Image &u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  Image &text(const std::string &t) {
    u32(uint32_t(t.size() + 1));
    for (char c : t) u8(uint8_t(c));
    return u8(0);
  }
  Image &mac(const BYTE *m) {
    for (int i = 0; i < 6; ++i) u8(m[i]);
    return *this;
  }
};

Image recordImage(const BYTE *mac, const std::string &user, uint32_t ip, uint16_t port, int16_t master,
                  int16_t active, uint16_t version = 257) {
  Image i;
  i.u16(version).text(user).text("HOST-" + user).text("SEGMENT").mac(mac).u32(ip).u16(port);
  i.u16(uint16_t(master)).u16(uint16_t(active)).u32(4);
  return i;
}

CPcFileNetData record(const BYTE *mac, const char *user, ULONG ip, USHORT port) {
  CPcFileNetData d;
  d.setUserName(user);
  d.setHostName((std::string("HOST-") + user).c_str());
  d.setDomainName("SEGMENT");
  d.setMacAddress(mac, 6);
  d.setIpAddress(ip);
  d.setPort(port);
  d.setOsVer(4);
  return d;
}

// A process of its own; the body's result is its exit code.
struct Child {
  pid_t pid = -1;
  int ready[2] = {-1, -1};  // child -> parent: one byte when set up
  int hold[2] = {-1, -1};   // parent -> child: closed to let it go on

  void start(const std::function<int(Child &)> &body) {
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    fflush(stdout);
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(hold[1]);
      _exit(body(*this));
    }
    close(ready[1]);
    close(hold[0]);
  }
  // In the child.
  void signalReady() {
    char c = 'r';
    (void)!write(ready[1], &c, 1);
  }
  void waitForRelease() {
    char c;
    (void)!read(hold[0], &c, 1);
  }
  // In the parent.
  bool waitReady() {
    char c;
    return read(ready[0], &c, 1) == 1;
  }
  void release() {
    if (hold[1] >= 0) close(hold[1]);
    hold[1] = -1;
  }
  int finish() {
    release();
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

class NodeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/pcnode_cdp.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    cdp = dir;
  }
  void TearDown() override { (void)!system(("rm -rf '" + cdp + "'").c_str()); }
  std::string nodePath(const BYTE *m) {
    char name[32];
    snprintf(name, sizeof name, "/%02X%02X/%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return cdp + name;
  }
  void place(const BYTE *m, const std::vector<uint8_t> &bytes) {
    std::string p = nodePath(m);
    mkdir(p.substr(0, p.rfind('/')).c_str(), 0777);
    writeBytes(p, bytes);
  }
  CPcFileNetData readBack(const BYTE *m) {
    CPcFileIOStream s;
    CPcFileNetData d;
    EXPECT_EQ(s.open(nodePath(m).c_str(), CPcFileIOBase::accessRead), 1);
    EXPECT_EQ(pcReadNodeRecord(s, d), 0);
    return d;
  }
  std::string cdp;
};

TEST_F(NodeFiles, NamesFollowTheMacAddressInCapitals) {
  CPcFileIOStream io;
  CPcFileNet net(cdp.c_str(), kMacA, 6, &io, 1);
  EXPECT_STREQ(net.macDir(), "00A0");
  EXPECT_STREQ(net.macFile(), "C9123456");
  EXPECT_EQ(std::string(net.macPath()), cdp + "/00A0/C9123456");
  EXPECT_EQ(memcmp(net.data().macAddress(), kMacA, 6), 0);
}

TEST_F(NodeFiles, RecordBytesFollowTheFormatAndReadBack) {
  std::string path = cdp + "/record";
  CPcFileNetData d = record(kMacA, "alice", 0x0A4D000BUL, 4321);
  d.setIsMaster(1);
  d.setIsActive(1);
  EXPECT_EQ(d.isDirty(), 1);
  {
    CPcFileIOStream s;
    ASSERT_EQ(s.open(path.c_str(), CPcFileIOBase::accessWrite), 1);
    ASSERT_EQ(pcWriteNodeRecord(s, d), 0);
  }
  EXPECT_EQ(fileBytes(path), recordImage(kMacA, "alice", 0x0A4D000BUL, 4321, 1, 1).b);

  CPcFileIOStream s;
  ASSERT_EQ(s.open(path.c_str(), CPcFileIOBase::accessRead), 1);
  CPcFileNetData back;
  ASSERT_EQ(pcReadNodeRecord(s, back), 0);
  EXPECT_STREQ(back.userName(), "alice");
  EXPECT_STREQ(back.hostName(), "HOST-alice");
  EXPECT_STREQ(back.domainName(), "SEGMENT");
  EXPECT_EQ(memcmp(back.macAddress(), kMacA, 6), 0);
  EXPECT_EQ(back.ipAddress(), 0x0A4D000BUL);
  EXPECT_EQ(back.port(), 4321);
  EXPECT_EQ(back.isMaster(), 1);
  EXPECT_EQ(back.isActive(), 1);
  EXPECT_EQ(back.osVer(), 4);
  EXPECT_EQ(back.isDirty(), 0);
}

TEST_F(NodeFiles, DamagedRecordsDoNotRead) {
  std::vector<uint8_t> good = recordImage(kMacA, "alice", 1, 2, 0, 0).b;
  std::vector<uint8_t> noNul = good;
  noNul[2 + 4 + 5] = 'x';  // the user name's NUL
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"version 256", recordImage(kMacA, "alice", 1, 2, 0, 0, 256).b},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"text without its NUL", noNul},
      {"zero text length", Image().u16(257).u32(0).b},
      {"text over the cap", Image().u16(257).text(std::string(PC_NODEFILE_MAX_TEXT, 'a')).b},
      {"huge text length", Image().u16(257).u32(0x7FFFFFF0).b},
      {"empty file", {}},
  };
  for (const Case &c : cases) {
    std::string path = cdp + "/damaged";
    writeBytes(path, c.bytes);
    CPcFileIOStream s;
    ASSERT_EQ(s.open(path.c_str(), CPcFileIOBase::accessRead), 1);
    CPcFileNetData d;
    EXPECT_EQ(pcReadNodeRecord(s, d), 1) << c.what;
  }
}

TEST_F(NodeFiles, AnAgentWritesItsFileAndClearsItsFlagsWhenDestroyed) {
  CPcFileIOStream io;
  {
    CPcFileNet net(cdp.c_str(), kMacA, 6, &io, 1);
    net.data() = record(kMacA, "alice", 0x0A4D000BUL, 4321);
    ASSERT_EQ(net.init(1), 0);
    // Alone in the folder: the scan completes and the agent becomes master.
    EXPECT_EQ(net.data().isMaster(), 1);
    EXPECT_EQ(net.data().isActive(), 1);
    EXPECT_EQ(fileBytes(nodePath(kMacA)), recordImage(kMacA, "alice", 0x0A4D000BUL, 4321, 1, 1).b);
  }
  EXPECT_EQ(fileBytes(nodePath(kMacA)), recordImage(kMacA, "alice", 0x0A4D000BUL, 4321, 0, 0).b);

  // Started again, it reads its old record.
  CPcFileNet again(cdp.c_str(), kMacA, 6, &io, 1);
  ASSERT_EQ(again.init(1), 0);
  EXPECT_STREQ(again.data().userName(), "alice");
  EXPECT_EQ(again.data().port(), 4321);
}

TEST_F(NodeFiles, ASecondAgentOfTheMachineGetsAlreadyRunningAfterTheRetry) {
  Child holder;
  holder.start([&](Child &c) {
    CPcFileIOStream io;
    CPcFileNet net(cdp.c_str(), kMacA, 6, &io, 1);
    net.data() = record(kMacA, "first", 1, 1);
    if (net.init(1) != 0) return 1;
    c.signalReady();
    c.waitForRelease();
    return 0;
  });
  ASSERT_TRUE(holder.waitReady());
  {
    CPcFileIOStream io;
    CPcFileNet second(cdp.c_str(), kMacA, 6, &io, 1);
    EXPECT_EQ(second.init(1), ZD_ERR_ALREADY_RUNNING);
    EXPECT_FALSE(io.isOpen());
  }
  EXPECT_EQ(holder.finish(), 0);

  // A scan of another process holds the file for a moment only: the agent
  // retries and starts.
  Child scanner;
  scanner.start([&](Child &c) {
    CPcFileIOStream f;
    if (!f.open(nodePath(kMacA).c_str(), CPcFileIOBase::accessUpdate)) return 1;
    c.signalReady();
    Sleep(300);
    return 0;
  });
  ASSERT_TRUE(scanner.waitReady());
  CPcFileIOStream io;
  CPcFileNet agent(cdp.c_str(), kMacA, 6, &io, 1);
  EXPECT_EQ(agent.init(1), 0);
  EXPECT_EQ(scanner.finish(), 0);
}

TEST_F(NodeFiles, TheLiveMasterOfAnotherProcessIsFoundAndAStaleOneCleared) {
  Child master;
  master.start([&](Child &c) {
    CPcFileIOStream io;
    CPcFileNet *net = new CPcFileNet(cdp.c_str(), kMacA, 6, &io, 1);
    net->data() = record(kMacA, "master", 0x0A4D000BUL, 5000);
    if (net->init(1) != 0 || !net->data().isMaster()) return 1;
    c.signalReady();
    c.waitForRelease();
    _exit(0);  // ends without the last write, as a crashed agent
  });
  ASSERT_TRUE(master.waitReady());

  CPcFileIOStream readerIo;
  CPcFileNet reader(cdp.c_str(), kMacC, 6, &readerIo, 0);
  ASSERT_EQ(reader.init(0), 0);
  EXPECT_EQ(memcmp(reader.masterData().macAddress(), kMacA, 6), 0);
  EXPECT_EQ(reader.masterData().port(), 5000);
  EXPECT_STREQ(reader.masterData().userName(), "master");

  // The slave's own file still claims master from a run that crashed.
  place(kMacB, recordImage(kMacB, "slave", 0x0A4D000CUL, 5001, 1, 1).b);
  {
    CPcFileIOStream io;
    CPcFileNet slave(cdp.c_str(), kMacB, 6, &io, 1);
    slave.data() = record(kMacB, "slave", 0x0A4D000CUL, 5001);
    ASSERT_EQ(slave.init(1), 0);
    EXPECT_EQ(slave.data().isMaster(), 0);
    EXPECT_EQ(slave.data().isActive(), 1);
    EXPECT_EQ(memcmp(slave.masterData().macAddress(), kMacA, 6), 0);
    EXPECT_EQ(fileBytes(nodePath(kMacB)), recordImage(kMacB, "slave", 0x0A4D000CUL, 5001, 0, 1).b);

    CObjList list;
    EXPECT_EQ(slave.nodeList(&list), ZD_ERR_NO_MASTER);
    std::set<std::string> users;
    while (!list.IsEmpty()) {
      CPcFileNetData *d = static_cast<CPcFileNetData *>(list.RemoveHead());
      users.insert(d->userName());
      delete d;
    }
    EXPECT_EQ(users, (std::set<std::string>{"master", "slave"}));
  }

  EXPECT_EQ(master.finish(), 0);
  EXPECT_EQ(readBack(kMacA).isMaster(), 1);  // the crashed master's claim stays

  // The next scan clears it: no live master remains.
  EXPECT_EQ(reader.locateMaster(), ZD_ERR_NO_MASTER);
  EXPECT_EQ(readBack(kMacA).isMaster(), 0);
  EXPECT_EQ(readBack(kMacA).isActive(), 0);

  CPcFileIOStream io;
  CPcFileNet next(cdp.c_str(), kMacB, 6, &io, 1);
  ASSERT_EQ(next.init(1), 0);
  EXPECT_EQ(next.data().isMaster(), 1);
}

TEST_F(NodeFiles, TheNodeListSkipsDamagedFilesAndClearsStaleMasters) {
  place(kMacA, recordImage(kMacA, "alice", 1, 1, 1, 1).b);  // master claim, nobody runs
  place(kMacB, recordImage(kMacB, "bob", 2, 2, 0, 1).b);
  place(kMacC, recordImage(kMacC, "old", 3, 3, 0, 0, 256).b);
  const BYTE kMacD[6] = {0x08, 0x00, 0x2B, 0x09, 0x09, 0x09};
  place(kMacD, std::vector<uint8_t>{1, 1, 0xFF});
  // Trend files and folders beside the node files are not node files.
  writeBytes(cdp + "/00A0/C9123456.NET", recordImage(kMacA, "trend", 1, 1, 1, 1).b);
  mkdir((cdp + "/00A0/SUB").c_str(), 0777);
  writeBytes(cdp + "/segment.dat", {1, 2, 3});

  CPcFileIOStream io;
  CPcFileNet reader(cdp.c_str(), kMacC, 6, &io, 0);
  CObjList list;
  EXPECT_EQ(reader.nodeList(&list), ZD_ERR_NO_MASTER);
  std::vector<std::string> users;
  while (!list.IsEmpty()) {
    CPcFileNetData *d = static_cast<CPcFileNetData *>(list.RemoveHead());
    users.push_back(d->userName());
    if (users.back() == "alice") {
      EXPECT_EQ(d->isMaster(), 0);
      EXPECT_EQ(d->isActive(), 0);
    }
    delete d;
  }
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::string>{"alice", "bob"}));
  EXPECT_EQ(readBack(kMacA).isMaster(), 0);
  EXPECT_EQ(readBack(kMacB).isActive(), 1);  // not a master claim: left alone
}

int collect(const char *path, void *user) {
  auto *seen = static_cast<std::vector<std::string> *>(user);
  seen->push_back(path);
  return seen->size() >= 2 ? 1 : 0;  // stops at the second
}

TEST_F(NodeFiles, TrendFilesOfEveryNodeFolder) {
  place(kMacA, recordImage(kMacA, "alice", 1, 1, 0, 0).b);
  writeBytes(nodePath(kMacA) + ".NET", {1});
  place(kMacC, recordImage(kMacC, "carol", 1, 1, 0, 0).b);
  writeBytes(nodePath(kMacC) + ".net", {1});
  writeBytes(nodePath(kMacC) + ".TRN", {1});

  CPcFileIOStream io;
  CPcFileNet reader(cdp.c_str(), kMacC, 6, &io, 0);
  std::vector<std::string> seen;
  EXPECT_EQ(reader.netStats(collect, &seen), 0);
  ASSERT_EQ(seen.size(), 2u);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen[0], nodePath(kMacA) + ".NET");
  EXPECT_EQ(seen[1], nodePath(kMacC) + ".net");
}

// Alone in the folder it would be master, but its record cannot be written
// (the file is a full device): the start fails.
TEST_F(NodeFiles, AnAgentWhoseFileCannotBeWrittenFailsEvenAsMaster) {
  std::string p = nodePath(kMacA);
  mkdir(p.substr(0, p.rfind('/')).c_str(), 0777);
  ASSERT_EQ(symlink("/dev/full", p.c_str()), 0);
  CPcFileIOStream io;
  CPcFileNet agent(cdp.c_str(), kMacA, 6, &io, 1);
  agent.data() = record(kMacA, "alice", 0x0A4D000BUL, 4321);
  EXPECT_EQ(agent.init(1), ZD_ERR_FILE_WRITE);
}

TEST_F(NodeFiles, AMissingClientDataPathFailsEveryScan) {
  std::string missing = cdp + "/missing";
  CPcFileIOStream io;
  CPcFileNet reader(missing.c_str(), kMacA, 6, &io, 0);
  EXPECT_EQ(reader.init(0), ZD_ERR_INVALID_CDP);
  EXPECT_EQ(reader.locateMaster(), ZD_ERR_INVALID_CDP);
  CObjList list;
  EXPECT_EQ(reader.nodeList(&list), ZD_ERR_INVALID_CDP);
  std::vector<std::string> seen;
  EXPECT_EQ(reader.netStats(collect, &seen), ZD_ERR_INVALID_CDP);

  CPcFileIOStream agentIo;
  CPcFileNet agent(missing.c_str(), kMacA, 6, &agentIo, 1);
  EXPECT_EQ(agent.init(1), ZD_ERR_INVALID_CDP);
}

}  // namespace
