// The WAN segment manager without its thread: the segment address, the
// first "segment.dat" (golden bytes), "instseg.dat" versions, merging other
// masters' lists, registering askers, the own segment's master, a file of a
// newer agent and the list's bound.
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pcwanman.h"

namespace {

const bool g_env = [] {
  static char dir[] = "/tmp/pcwanman_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return true;
}();

const BYTE kOwnMac[6] = {0x02, 0xA0, 0xC9, 0x12, 0x34, 0x56};
const BYTE kOtherMac[6] = {0x02, 0x08, 0x2B, 0x01, 0x02, 0x03};
const ULONG kOwnIp = 0x0A010203UL;  // 10.1.2.3/24: segment 10.1.2.255
const ULONG kOwnSegment = 0x0A0102FFUL;

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *text) override {
    all += text;
    all += "\n";
    return 0;
  }
  std::string all;
};

// Little-endian encoder of "segment.dat" records, from the file's layout.
struct Bytes {
  std::vector<uint8_t> b;
  void u32(ULONG v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void u16(USHORT v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  }
  void raw(const BYTE *p, size_t n) { b.insert(b.end(), p, p + n); }
  void text(const char *t) {
    u32(ULONG(strlen(t) + 1));
    raw(reinterpret_cast<const BYTE *>(t), strlen(t) + 1);
  }
  void record(ULONG ip, ULONG rev, short noCdp, short active, const BYTE *mac, const char *domain, const char *host,
              USHORT port, LONG time) {
    static const BYTE zero[6] = {0};
    u32(ip);
    u32(rev);
    u16(USHORT(noCdp));
    u16(USHORT(active));
    raw(mac ? mac : zero, 6);
    text(domain);
    text(host);
    u16(port);
    u32(ULONG(time));
  }
};

std::vector<uint8_t> fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

class WanMan : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pcwanman_cdp.XXXXXX";
    cdp = mkdtemp(tmpl);
    comms = new CZdComms(&sink);
    comms->nodeInfo().setIpAddress(kOwnIp);
    comms->nodeInfo().setSubnetMask(0xFFFFFF00UL);
    comms->nodeInfo().setPort(4321);
    comms->nodeInfo().setHostName("PC1");
    comms->nodeInfo().setDomainName("");
    comms->setMacAddress(kOwnMac, 6);
  }
  void TearDown() override {
    delete comms;
    std::filesystem::remove_all(cdp);
  }
  CPcWanMan *start() {
    CPcWanMan *m = new CPcWanMan(cdp.c_str(), nullptr, comms);
    EXPECT_EQ(m->init(cdp.c_str(), 0), 0);
    return m;
  }
  std::vector<ULONG> addresses(CPcWanMan &m) {
    std::vector<ULONG> out;
    void *pos = m.wanSegmentList().GetHeadPosition();
    while (pos) out.push_back(static_cast<CPcWanData *>(m.wanSegmentList().GetNext(pos))->ipAddress());
    return out;
  }
  void instseg(ULONG tag, const std::vector<ULONG> &addrs) {
    Bytes b;
    b.u32(tag);
    for (ULONG a : addrs) b.u32(a);
    writeFile(cdp + "/instseg.dat", b.b);
  }
  // Another master's list: its tag, its own segment, then more segments.
  std::vector<tagZDWANSEGLIST> theirList(ULONG tag, ULONG rev, const std::vector<ULONG> &more) {
    std::vector<tagZDWANSEGLIST> r(2 + more.size());
    memset(r.data(), 0, r.size() * sizeof r[0]);
    r[0].ipAddress = tag;
    r[1].ipAddress = 0x0A0203FFUL;
    r[1].revisionNumber = rev;
    r[1].isActive = 1;
    memcpy(r[1].macAddress, kOtherMac, 6);
    for (size_t i = 0; i < more.size(); ++i) {
      r[2 + i].ipAddress = more[i];
      r[2 + i].macAddress[5] = BYTE(i + 1);
    }
    return r;
  }
  tagZDNODEID otherMaster() {
    tagZDNODEID id;
    memset(&id, 0, sizeof id);
    id.ipAddress = 0x0A020301UL;
    id.port = 5555;
    strcpy(id.hostName, "PC9");
    return id;
  }

  Sink sink;
  CZdComms *comms = nullptr;
  std::string cdp;
};

TEST(WanSegment, AddressHasEveryHostBitSet) {
  EXPECT_EQ(pcSegmentAddress(0x0A010203UL, 0xFFFFFF00UL), 0x0A0102FFUL);
  EXPECT_EQ(pcSegmentAddress(0xAC100504UL, 0xFFFF0000UL), 0xAC10FFFFUL);
}

TEST_F(WanMan, AFirstStartWritesTheTagTheOwnSegmentAndTheInstallersSegments) {
  instseg(0xFFFF0200UL, {0x0A0909FFUL, kOwnSegment, 0x0A0808FFUL});
  CPcWanMan *m = start();
  EXPECT_EQ(addresses(*m), (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment, 0x0A0909FFUL, 0x0A0808FFUL}));
  // The times are the manager's start; take them from the list.
  LONG t = static_cast<CPcWanData *>(m->wanSegmentList().GetHead())->lastConnectTime();
  Bytes want;
  want.record(PC_WAN_TAG, 1, 0, 0, nullptr, "", "", 0, t);
  want.record(kOwnSegment, 1, 0, 1, kOwnMac, "", "PC1", 4321, t);
  want.record(0x0A0909FFUL, 0, 0, 0, nullptr, "", "", 0, 0);
  want.record(0x0A0808FFUL, 0, 0, 0, nullptr, "", "", 0, 0);
  EXPECT_EQ(fileBytes(cdp + "/segment.dat"), want.b);
  delete m;

  // A second start reads the same list back and leaves the file alone.
  m = start();
  EXPECT_EQ(addresses(*m), (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment, 0x0A0909FFUL, 0x0A0808FFUL}));
  EXPECT_EQ(fileBytes(cdp + "/segment.dat"), want.b);
  delete m;
}

TEST_F(WanMan, AnOlderInstallersFileAddsNothing) {
  for (ULONG tag : {0xFFFF0100UL, 0x0A0909FFUL}) {  // 1.0 by its tag, and without one
    std::filesystem::remove(cdp + "/segment.dat");
    instseg(tag, {0x0A0707FFUL});
    CPcWanMan *m = start();
    EXPECT_EQ(addresses(*m), (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment})) << tag;
    delete m;
  }
}

TEST_F(WanMan, ReceivedListsMergeOnceAndOnlyWithAKnownTag) {
  CPcWanMan *m = start();
  tagZDNODEID from = otherMaster();
  for (ULONG tag : {0x0A0203FFUL, 0xFFFF0300UL}) {
    auto list = theirList(tag, 5, {0x0A0505FFUL});
    EXPECT_EQ(m->mergeSegmentList(list.data(), int(list.size()), from), 0);
  }
  EXPECT_EQ(m->ownRevision(), 1u);
  EXPECT_EQ(m->wanSegmentList().GetCount(), 2);

  auto list = theirList(PC_WAN_TAG, 5, {0x0A0505FFUL, 0x0A0606FFUL});
  EXPECT_EQ(m->mergeSegmentList(list.data(), int(list.size()), from), 1);
  ULONG after = m->ownRevision();
  EXPECT_GT(after, 1u);
  EXPECT_EQ(addresses(*m),
            (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment, 0x0A0203FFUL, 0x0A0505FFUL, 0x0A0606FFUL}));
  EXPECT_EQ(m->mergeSegmentList(list.data(), int(list.size()), from), 1);
  EXPECT_EQ(m->ownRevision(), after);
  EXPECT_EQ(m->wanSegmentList().GetCount(), 5);
  // Their segment carries their master's names and port.
  CPcWanData *theirs = static_cast<CPcWanData *>(m->wanSegmentList().GetAt(m->wanSegmentList().FindIndex(2)));
  EXPECT_EQ(std::string(theirs->hostName()), "PC9");
  EXPECT_EQ(theirs->port(), 5555);
  EXPECT_EQ(theirs->revisionNumber(), 5u);
  delete m;
}

TEST_F(WanMan, ASegmentLearntFromAnAskerTakesItsMastersMacAddress) {
  CPcWanMan *m = start();
  tagZDNODEID asker;
  memset(&asker, 0, sizeof asker);
  asker.ipAddress = 0x0A020307UL;
  asker.subnetMask = 0xFFFFFF00UL;
  EXPECT_EQ(m->addSegment(&asker), 0);
  EXPECT_EQ(m->addSegment(&asker), 0);  // known: no second entry
  ASSERT_EQ(m->wanSegmentList().GetCount(), 3);
  CPcWanData *learnt = static_cast<CPcWanData *>(m->wanSegmentList().GetTail());
  EXPECT_FALSE(learnt->hasMacAddress());
  ULONG before = m->ownRevision();
  auto list = theirList(PC_WAN_TAG, 1, {});
  m->mergeSegmentList(list.data(), int(list.size()), otherMaster());
  EXPECT_EQ(0, memcmp(learnt->macAddress(), kOtherMac, 6));
  EXPECT_EQ(m->ownRevision(), before + 1);
  EXPECT_EQ(m->wanSegmentList().GetCount(), 3);
  delete m;
}

TEST_F(WanMan, AddSegmentIgnoresNarrowMasksAndRefusesNothingElse) {
  CPcWanMan *m = start();
  EXPECT_EQ(m->addSegment(nullptr), ZD_ERR_UNKNOWN);
  tagZDNODEID asker;
  memset(&asker, 0, sizeof asker);
  asker.ipAddress = 0x0B000001UL;
  for (ULONG mask : {0UL, 0x0000FFFFUL}) {
    asker.subnetMask = mask;
    EXPECT_EQ(m->addSegment(&asker), 0);
  }
  EXPECT_EQ(m->wanSegmentList().GetCount(), 2);
  asker.subnetMask = 0x00010000UL;
  EXPECT_EQ(m->addSegment(&asker), 0);
  EXPECT_EQ(m->wanSegmentList().GetCount(), 3);
  delete m;
}

TEST_F(WanMan, OurOwnSegmentWithAZeroMacAddressIsRefused) {
  CPcWanMan *m = start();
  // Among their segments, and as their own: never a second entry, and our
  // own entry keeps its master.
  auto list = theirList(PC_WAN_TAG, 2, {kOwnSegment});
  memset(list[2].macAddress, 0, 6);
  m->mergeSegmentList(list.data(), int(list.size()), otherMaster());
  EXPECT_EQ(addresses(*m), (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment, 0x0A0203FFUL}));
  auto ours = theirList(PC_WAN_TAG, 9, {0x0A0404FFUL});
  ours[1].ipAddress = kOwnSegment;
  memset(ours[1].macAddress, 0, 6);
  m->mergeSegmentList(ours.data(), int(ours.size()), otherMaster());
  EXPECT_NE(sink.all.find("Got our own segment address with a Zero MAC address"), std::string::npos);
  EXPECT_EQ(addresses(*m), (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment, 0x0A0203FFUL}));
  CPcWanData *own = static_cast<CPcWanData *>(m->wanSegmentList().GetAt(m->wanSegmentList().FindIndex(1)));
  EXPECT_EQ(std::string(own->hostName()), "PC1");
  EXPECT_EQ(0, memcmp(own->macAddress(), kOwnMac, 6));
  delete m;
}

TEST_F(WanMan, TheOwnSegmentsMasterIsThisNode) {
  CPcWanMan *m = start();
  tagZDNODEID master;
  memset(&master, 0, sizeof master);
  EXPECT_EQ(m->getSegmentMaster(kOwnSegment, kOwnMac, 6, &master), 0);
  EXPECT_EQ(master.ipAddress, kOwnIp);
  EXPECT_EQ(master.port, 4321);
  EXPECT_EQ(std::string(master.hostName), "PC1");
  EXPECT_EQ(0, memcmp(master.macAddress, kOwnMac, 6));
  delete m;
}

TEST_F(WanMan, TheListHoldsAtMost1024Segments) {
  CPcWanMan *m = start();
  tagZDNODEID asker;
  memset(&asker, 0, sizeof asker);
  asker.subnetMask = 0xFFFFFF00UL;
  for (int i = 0; i < 1100; ++i) {
    asker.ipAddress = 0x0C000001UL + (ULONG(i) << 8);
    m->addSegment(&asker);
  }
  EXPECT_EQ(m->wanSegmentList().GetCount(), PC_WAN_MAX_SEGMENTS);
  EXPECT_NE(sink.all.find("Refused segment"), std::string::npos);
  delete m;
}

TEST_F(WanMan, ASegmentFileOfANewerAgentEndsTheProcessWithCode1) {
  Bytes b;
  b.record(0xFFFF0300UL, 1, 0, 0, nullptr, "", "", 0, 0);
  writeFile(cdp + "/segment.dat", b.b);
  EXPECT_EXIT(
      {
        CPcWanMan m(cdp.c_str(), nullptr, comms);
        m.init(cdp.c_str(), 0);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(WanMan, AFileWithoutATagIsWrittenAgain) {
  Bytes b;
  b.record(0x0A0909FFUL, 3, 0, 1, kOtherMac, "", "OLD", 1, 0);
  writeFile(cdp + "/segment.dat", b.b);
  CPcWanMan *m = start();
  EXPECT_EQ(addresses(*m), (std::vector<ULONG>{PC_WAN_TAG, kOwnSegment}));
  std::vector<uint8_t> f = fileBytes(cdp + "/segment.dat");
  ASSERT_GE(f.size(), 4u);
  ULONG first;
  memcpy(&first, f.data(), 4);
  EXPECT_EQ(first, PC_WAN_TAG);
  EXPECT_NE(sink.all.find("Segment.dat file with no VERSION tag"), std::string::npos);
  delete m;
}

}  // namespace
