// PC data replies over a real connection: an answering endpoint in a child
// process (its handler is the node's PC data branch), each reply's records
// against the collectors read here of the same machine, byte by byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <sys/stat.h>

#include <strings.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "pcperf.h"
#include "pcfileio.h"
#include "pcnode.h"
#include "pctrends.h"
#include "zdmsgpc.h"

#include "../../testsupport/netns_child.h"

namespace {

using netns::env;
using netns::exists;

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

class PcDataIO : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    return zdPcDataRequest(comms, conn, (*msgs)[0]->msgHdr(), trends, net);
  }
  CPcTrends *trends = nullptr;
  CPcFileNet *net = nullptr;
};

int runAnswerer() {
  std::string dir = env("K_ZDPC_DIR");
  QuietSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  PcDataIO io;
  CPcTrends trends;
  if (trends.init((dir + "/node").c_str())) io.trends = &trends;
  const BYTE mac[6] = {2, 0x77, 0, 0, 0, 9};
  CPcFileIOStream netIo;
  CPcFileNet net((dir + "/cdp").c_str(), mac, 6, &netIo, 0);
  io.net = &net;
  ep.add(&io);
  std::ofstream(dir + "/port.tmp") << ep.nodeInfo().port() << " " << getpid() << "\n";
  rename((dir + "/port.tmp").c_str(), (dir + "/port").c_str());
  for (int i = 0; i < 1200 && !exists(dir + "/stop"); ++i) Sleep(100);
  ep.remove(&io);
  ep.shutdown();
  trends.stop();
  return 0;
}

const int g_role = [] {
  if (env("K_ZDPC_ROLE") == "answerer") {
    fflush(stdout);
    _exit(runAnswerer());
  }
  static char dir[] = "/tmp/zdmsgpc_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(dir), 1);
  return 0;
}();

template <class R>
std::vector<R> records(CZdMsgGetBase &req, short *rc) {
  std::vector<R> out;
  *rc = req.run();
  R r;
  while (*rc == 0 && req.next(&r, 1) == 0) out.push_back(r);
  return out;
}

// The bytes of a text field as the layout fills it: the text, then zeros.
void putField(std::vector<BYTE> &img, size_t at, size_t size, const char *text) {
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) memcpy(img.data() + at, text, n);
}
template <class T>
void putValue(std::vector<BYTE> &img, size_t at, T v) {
  memcpy(img.data() + at, &v, sizeof v);
}
std::vector<BYTE> head(size_t size) {
  std::vector<BYTE> img(size, 0);
  putValue<uint32_t>(img, 0, uint32_t(size));
  putValue<uint32_t>(img, 4, 0x00010000u);
  return img;
}
template <class R>
std::vector<BYTE> bytes(const R &r) {
  const BYTE *p = reinterpret_cast<const BYTE *>(&r);
  return std::vector<BYTE>(p, p + sizeof r);
}

class PcData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = env("K_MACHINE_DIR");
    child = netns::startProgram({netns::selfExe()}, [] {
      setenv("K_ZDPC_ROLE", "answerer", 1);
      setenv("K_ZDPC_DIR", dir.c_str(), 1);
      setenv("K_ZDPC_MARK", "the answerer's own", 1);
    });
    for (int i = 0; i < 300 && !exists(dir + "/port"); ++i) usleep(50000);
    std::ifstream in(dir + "/port");
    int port = 0;
    in >> port >> childPid;
    sink = new QuietSink;
    ep = new CZdComms(sink);
    ASSERT_EQ(ep->init(ZD_ROLE_CONSOLE), 0);
    memset(&peer, 0, sizeof peer);
    peer.ipAddress = ep->nodeInfo().ipAddress();
    peer.port = USHORT(port);
  }
  static void TearDownTestSuite() {
    std::ofstream(dir + "/stop") << "\n";
    netns::waitChild(child, 10);
    ep->shutdown();
    delete ep;
    delete sink;
  }
  void SetUp() override { ASSERT_NE(peer.port, 0) << "the answering process did not start"; }

  static std::string dir;
  static pid_t child;
  static ULONG childPid;
  static QuietSink *sink;
  static CZdComms *ep;
  static tagZDNODEID peer;
};
std::string PcData::dir;
pid_t PcData::child;
ULONG PcData::childPid;
QuietSink *PcData::sink;
CZdComms *PcData::ep;
tagZDNODEID PcData::peer;

TEST_F(PcData, ProcessesCarryTheAnswerersOwnRecord) {
  CZdMsgGetPcProcesses req(ep, &peer);
  short rc;
  auto recs = records<tagZDPCPROCESS>(req, &rc);
  ASSERT_EQ(rc, 0);
  const tagZDPCPROCESS *own = nullptr;
  for (auto &r : recs) {
    EXPECT_EQ(r.size, 568u);
    EXPECT_EQ(r.version, 0x00010000u);
    if (r.pid == childPid) own = &r;
  }
  ASSERT_NE(own, nullptr);
  CPcProcess here;
  bool found = false;
  for (int ok = here.first(); ok; ok = here.next()) {
    if (here.pid() != childPid) continue;
    found = true;
    std::vector<BYTE> img = head(568);
    putField(img, 8, 256, here.path());
    putField(img, 264, 256, here.fileName());
    putField(img, 520, 24, here.version());
    putValue<int32_t>(img, 544, here.date());
    putValue<uint32_t>(img, 548, here.size());
    putValue<uint32_t>(img, 552, here.pid());
    putValue<int32_t>(img, 556, here.timeStarted());
    putValue<uint32_t>(img, 560, here.priority());
    EXPECT_EQ(bytes(*own), img);
  }
  EXPECT_TRUE(found);
}

TEST_F(PcData, ModulesOfAProcessAndOfNone) {
  CZdMsgGetPcModules req(ep, &peer, childPid);
  short rc;
  auto recs = records<tagZDPCMODULE>(req, &rc);
  ASSERT_EQ(rc, 0);
  CPcModule here(childPid);
  std::vector<std::vector<BYTE>> want;
  for (int ok = here.first(); ok; ok = here.next()) {
    std::vector<BYTE> img = head(560);
    putField(img, 8, 256, here.path());
    putField(img, 264, 256, here.fileName());
    putField(img, 520, 24, here.version());
    putValue<int32_t>(img, 544, here.date());
    putValue<uint32_t>(img, 548, here.size());
    putValue<uint32_t>(img, 552, here.pid());
    putValue<uint32_t>(img, 556, here.mid());
    want.push_back(img);
  }
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(recs.size(), want.size());
  for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(bytes(recs[i]), want[i]) << i;

  // A process that does not exist: a header-only reply.
  CZdMsgGetPcModules none(ep, &peer, 0x7FFFFFF0u);
  EXPECT_EQ(none.run(), 0);
  ASSERT_EQ(none.msgs()->count(), 1);
  EXPECT_EQ((*none.msgs())[0]->msgHdr()->recordCount, 0);
  tagZDPCMODULE r;
  EXPECT_EQ(none.next(&r, 1), ZD_ERR_NO_DATA);
}

TEST_F(PcData, DrivesLocalThenNetworkWithTheirLowMark) {
  CZdMsgGetPcDisks req(ep, &peer);
  short rc;
  auto recs = records<tagZDPCDISK>(req, &rc);
  std::vector<std::vector<BYTE>> want;
  auto expect = [&](CPcDiskBase &d, bool local) {
    for (int ok = d.first(); ok; ok = d.next()) {
      std::vector<BYTE> img = head(536);
      img[8] = BYTE(d.id());
      putValue<int16_t>(img, 10, local ? 1 : 0);
      bool low = d.size() == 0 || (1.0 - double(d.used()) / double(d.size())) * 100.0 < 10.0;
      putValue<int16_t>(img, 12, low ? 1 : 0);
      putValue<uint32_t>(img, 16, d.size());
      putValue<uint32_t>(img, 20, d.used());
      if (!local) {
        putField(img, 24, 256, d.userLogin());
        putField(img, 280, 256, d.uncPath());
      }
      want.push_back(img);
    }
  };
  CPcDiskLocal local;
  expect(local, true);
  CPcDiskRemote remote;
  expect(remote, false);
  ASSERT_FALSE(want.empty());  // C: at least
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(recs.size(), want.size());
  for (size_t i = 0; i < recs.size(); ++i) {
    // Used space moves between two readings of a busy machine: compare it apart.
    std::vector<BYTE> got = bytes(recs[i]);
    int32_t usedGot, usedWant;
    memcpy(&usedGot, got.data() + 20, 4);
    memcpy(&usedWant, want[i].data() + 20, 4);
    EXPECT_NEAR(usedGot, usedWant, 64) << i;
    memcpy(got.data() + 20, want[i].data() + 20, 4);
    got[12] = want[i][12];
    EXPECT_EQ(got, want[i]) << i;
  }
}

TEST_F(PcData, ALowDriveIsOneWithLessThanATenthFree) {
  struct Case {
    ULONG size, used;
    SHORT low;
  } cases[] = {{0, 0, 1}, {1000, 899, 0}, {1000, 901, 1}, {1000, 0, 0}, {1000, 1000, 1}, {3, 3, 1}};
  for (const Case &c : cases) EXPECT_EQ(CZdMsgSendPcDisks::isLow(c.size, c.used), c.low) << c.size << "/" << c.used;
}

TEST_F(PcData, TheEnvironmentIsTheAnswerersOwn) {
  CZdMsgGetPcEnv req(ep, &peer);
  short rc;
  auto recs = records<tagZDPCENV>(req, &rc);
  ASSERT_EQ(rc, 0);
  int marks = 0;
  for (auto &r : recs) {
    EXPECT_EQ(r.size, 1288u);
    if (strcmp(r.name, "K_ZDPC_MARK") == 0) {
      ++marks;
      std::vector<BYTE> img = head(1288);
      putField(img, 8, 256, "K_ZDPC_MARK");
      putField(img, 264, 1024, "the answerer's own");
      EXPECT_EQ(bytes(r), img);
    }
  }
  EXPECT_EQ(marks, 1);
}

TEST_F(PcData, GlobalInformationIsOneRecord) {
  CZdMsgGetPcGlobal req(ep, &peer);
  short rc;
  auto recs = records<tagZDPCGLOBAL>(req, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(recs.size(), 1u);
  CPcMachineInfo info;
  std::vector<BYTE> img = head(1296);
  putValue<int32_t>(img, 8, info.osVersion());
  putValue<uint32_t>(img, 12, info.osVersionMajor());
  putValue<uint32_t>(img, 16, info.osVersionMinor());
  putValue<uint32_t>(img, 20, info.osVersionBuild());
  putValue<int32_t>(img, 24, info.processor());
  putValue<uint16_t>(img, 28, info.processorLevel());
  putValue<uint16_t>(img, 30, info.processorRevision());
  putValue<int16_t>(img, 96, int16_t(info.hasCdrom()));
  img[98] = BYTE(info.cdromID());
  CPcNetworkAdapter adapter;
  if (adapter.first()) {
    putField(img, 104, 256, adapter.tcpipVendor());
    putField(img, 360, 256, adapter.tcpipPath());
    putField(img, 616, 80, adapter.tcpipVersion());
    putField(img, 696, 256, adapter.type());
    putField(img, 952, 256, adapter.driver());
    putField(img, 1208, 80, adapter.version());
  }
  putValue<uint32_t>(img, 1288, ep->nodeInfo().subnetMask());
  std::vector<BYTE> got = bytes(recs[0]);
  // The processor clock is the answerer's own measurement.
  got[32] = got[33] = 0;
  EXPECT_EQ(got, img);
}

TEST_F(PcData, StatusIsOneRecordWithItsDerivedFields) {
  CZdMsgGetPcStatus req(ep, &peer);
  short rc;
  auto recs = records<tagZDPCSTATUS>(req, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(recs.size(), 1u);
  const tagZDPCSTATUS &r = recs[0];
  EXPECT_EQ(r.size, 2200u);
  CPcMachineInfo info;
  EXPECT_NEAR(r.tmStarted, info.tmStarted(), 1);
  EXPECT_EQ(r.daysActive, CZdMsgSendPcStatus::daysActive(r.tmDuration));
  CPcMachineStatus status;
  status.first();
  std::string swap = status.swapFilePath() ? status.swapFilePath() : "";
  for (char &c : swap) c = char(tolower((unsigned char)c));
  EXPECT_EQ(std::string(r.swapFilePath), swap.substr(0, 2047));
  int named = 0, low = 0;
  CPcDiskLocal local;
  for (int ok = local.first(); ok; ok = local.next()) {
    char drive[3] = {char(tolower((unsigned char)local.id())), ':', 0};
    named += swap.find(drive) != std::string::npos;
    low |= local.isLow() ? 1 : 0;
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r.mbFree[i] != 0 || i < named, i < named) << i;
  EXPECT_EQ(r.lowDisk, low);
  for (BYTE b : {r.reserved1[0], r.reserved2[0], r.reserved3[0], r.reserved4[0], r.reserved5[0]}) EXPECT_EQ(b, 0);
  EXPECT_EQ(r.totalPhys, status.totalPhys());
}

TEST_F(PcData, DaysActiveCountAStartedDay) {
  const LONG cases[][2] = {{0, 0}, {1, 1}, {86399, 1}, {86400, 1}, {86401, 2}, {3 * 86400, 3}};
  for (auto &c : cases) EXPECT_EQ(CZdMsgSendPcStatus::daysActive(c[0]), c[1]) << c[0];
}

TEST_F(PcData, TrendSamplesAndTheBootHistory) {
  CZdMsgGetPcReboots boots(ep, &peer);
  short rc;
  auto recs = records<tagZDPCREBOOT>(boots, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_FALSE(recs.empty());
  LONG now = LONG(time(nullptr));
  for (auto &r : recs) {
    EXPECT_EQ(r.size, 16u);
    EXPECT_LE(r.startTime, r.endTime);
  }
  EXPECT_NEAR(recs.back().endTime, now, 5);
  CPcMachineInfo info;
  EXPECT_NEAR(recs.back().startTime, info.tmStarted(), 2);

  // No sample before the first whole minute: a header-only reply; the records are whole.
  CZdMsgGetPcTrends trends(ep, &peer);
  EXPECT_EQ(trends.run(), 0);
  ASSERT_GE(trends.msgs()->count(), 1);
  tagZDPCTREND t;
  while (trends.next(&t, 1) == 0) {
    EXPECT_EQ(t.size, 40u);
    EXPECT_LE(t.startTime, t.endTime);
  }
}

// The chunks of a file view: result, param 1, sequence and record bytes of each.
struct ViewChunk {
  short result;
  ULONG param1;
  USHORT sequence;
  std::string bytes;
};
std::vector<ViewChunk> view(CZdComms *ep, tagZDNODEID *peer, const std::string &path, short *rc) {
  CZdMsgGetFileView req(ep, peer, path.c_str());
  *rc = req.run();
  std::vector<ViewChunk> out;
  for (int i = 0; i < req.msgs()->count(); ++i) {
    PZDMSGHDR h = (*req.msgs())[i]->msgHdr();
    std::string b(reinterpret_cast<const char *>(h) + ZD_MSG_HDR_SIZE, h->totalSize - ZD_MSG_HDR_SIZE);
    EXPECT_EQ(h->recordSize, b.size());
    EXPECT_EQ(h->recordCount, b.empty() ? 0 : 1);
    out.push_back({h->result, h->param1, h->sequence, b});
  }
  tagZDFILEVIEW none;
  EXPECT_EQ(req.next(&none, 1), ZD_ERR_UNKNOWN);
  return out;
}

TEST_F(PcData, AFileViewSendsOnePiecePerChunk) {
  const size_t piece = 63792;
  std::string content;
  for (size_t i = 0; i < piece + 1; ++i) content += char('a' + i % 26);
  struct Case {
    size_t bytes;
    std::vector<USHORT> sequences;
  } cases[] = {{0, {0}}, {1, {0}}, {piece, {0}}, {piece + 1, {1, 0xFFFF}}};
  for (const Case &c : cases) {
    std::string path = dir + "/view" + std::to_string(c.bytes);
    std::ofstream(path, std::ios::binary) << content.substr(0, c.bytes);
    short rc;
    auto chunks = view(ep, &peer, path, &rc);
    EXPECT_EQ(rc, 0) << c.bytes;
    ASSERT_EQ(chunks.size(), c.sequences.size()) << c.bytes;
    std::string all;
    for (size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].sequence, c.sequences[i]) << c.bytes;
      EXPECT_EQ(chunks[i].result, 0);
      EXPECT_LE(chunks[i].bytes.size(), piece);
      all += chunks[i].bytes;
    }
    EXPECT_EQ(all, content.substr(0, c.bytes)) << c.bytes;
  }
}

TEST_F(PcData, AFileViewThatCannotBeSentSaysWhy) {
  short rc;
  auto missing = view(ep, &peer, dir + "/no such file", &rc);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(rc, ZD_RC_FILE_ACCESS);
  EXPECT_EQ(missing[0].param1, ULONG(ENOENT));
  EXPECT_EQ(missing[0].sequence, 0);

  // Above the limit (a sparse file: nothing is read).
  std::string big = dir + "/big";
  FILE *f = fopen(big.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(ftruncate(fileno(f), off_t(ZD_MAX_FILEVIEW_BYTES + 1)), 0);
  fclose(f);
  auto refused = view(ep, &peer, big, &rc);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(rc, ZD_RC_FILE_ACCESS);
  EXPECT_EQ(refused[0].param1, ULONG(EFBIG));
  EXPECT_TRUE(refused[0].bytes.empty());
  unlink(big.c_str());
}

// A node's trend file beside its node file in a Client Data Path.
void writeTrendFile(const std::string &cdp, int node, const std::vector<std::array<double, 5>> &samples) {
  std::string folder = cdp + "/0277";
  mkdir(cdp.c_str(), 0777);
  mkdir(folder.c_str(), 0777);
  char name[32];
  snprintf(name, sizeof name, "/000000%02X.NET", node);
  CPcFileIOStream f;
  ASSERT_TRUE(f.open((folder + name).c_str(), CPcFileIOBase::accessWrite));
  for (auto &v : samples) {
    CPcTrendData t;
    t.startTime() = LONG(v[0]);
    t.endTime() = LONG(v[1]);
    t.cpuUsage() = short(v[2]);
    t.bytesRcvd() = v[3];
    t.bytesSent() = v[4];
    ASSERT_EQ(CPcTrends::writeTrendRecord(f, t), 0);
  }
}

TEST_F(PcData, NetworkTrendsSumTheNodesWithSamples) {
  std::string cdp = dir + "/cdp";
  // No node has samples yet: nodes 0 and zeros.
  writeTrendFile(cdp, 1, {});
  {
    CZdMsgGetNetTrends req(ep, &peer);
    short rc;
    auto recs = records<tagZDNETTRENDS>(req, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(bytes(recs[0]), head(56));
  }
  writeTrendFile(cdp, 1, {{1000, 1060, 10, 100, 50}, {1060, 1120, 30, 300, 150}});
  writeTrendFile(cdp, 2, {{940, 1000, 20, 1000, 500}});
  writeTrendFile(cdp, 3, {{2000, 2060, 5, 7, 7}});
  writeTrendFile(cdp, 4, {{0, 60, 99, 99, 99}});  // a node whose first sample has no start is left out
  CZdMsgGetNetTrends req(ep, &peer);
  short rc;
  auto recs = records<tagZDNETTRENDS>(req, &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(recs.size(), 1u);
  std::vector<BYTE> img = head(56);
  putValue<int32_t>(img, 8, 940);
  putValue<int32_t>(img, 12, 2060);
  putValue<uint16_t>(img, 16, 3);
  putValue<uint16_t>(img, 18, (10 + 30 + 20 + 5) / 3);
  putValue<double>(img, 24, 1407.0);
  putValue<double>(img, 32, 707.0);
  putValue<double>(img, 40, 1407.0 / 3);
  putValue<double>(img, 48, 707.0 / 3);
  EXPECT_EQ(bytes(recs[0]), img);
}

// A file search: the acknowledgement's result, then every result record
// until the end marker (false when it did not come within seconds).
bool fileFind(CZdComms *ep, tagZDNODEID *peer, const char *drives, const std::string &folder, const char *specs,
              short *ack, std::vector<tagZDPCFILEFIND> *found, int seconds = 60, bool cancel = false) {
  tagZDPCFILEFIND req{};
  strcpy(req.req.drives, drives);
  strcpy(req.req.folder, folder.c_str());
  strcpy(req.req.fileSpecs, specs);
  CZdMsgGetPcFileFind ask(ep, peer, &req);
  ask.setMsgID(zdNextMsgID());
  CZdMsgAnswerIO *answers = new CZdMsgAnswerIO(CZdMsgAnswerMatch(ZD_DT_PCFILEFIND, ask.msgID(), peer->ipAddress));
  ep->add(answers);
  *ack = ask.run();
  if (cancel) {
    CZdMsgCancelPcFileFind stop(ep, peer, ask.msgID());
    EXPECT_EQ(stop.run(), 0);
  }
  bool ended = false;
  for (int i = 0; i < seconds * 10 && !ended && *ack == 0; ++i) {
    CZdCommsMsgs msgs;
    if (answers->receive(&msgs, 100) != 0) continue;
    for (int c = 0; c < msgs.count(); ++c) {
      PZDMSGHDR h = msgs[c]->msgHdr();
      if (h->recordCount == 0) ended = true;
      for (int r = 0; r < h->recordCount; ++r) {
        tagZDPCFILEFIND rec;
        memcpy(&rec, reinterpret_cast<BYTE *>(h) + ZD_MSG_HDR_SIZE + r * sizeof rec, sizeof rec);
        found->push_back(rec);
      }
    }
  }
  ep->remove(answers);
  return ended;
}

TEST_F(PcData, AFileSearchSendsItsResultsThenItsEnd) {
  std::string folder = dir + "/find";
  mkdir(folder.c_str(), 0777);
  for (const char *f : {"/a.txt", "/b.txt", "/c.dat"}) std::ofstream(folder + f) << "x";
  short ack;
  std::vector<tagZDPCFILEFIND> found;
  ASSERT_TRUE(fileFind(ep, &peer, "C", folder, "*.txt;*.none", &ack, &found));
  EXPECT_EQ(ack, 0);
  ASSERT_EQ(found.size(), 2u);
  std::vector<std::string> names;
  for (auto &r : found) {
    EXPECT_EQ(r.size, 560u);
    EXPECT_EQ(r.version, 0x00010000u);
    names.push_back(r.res.name);
    EXPECT_EQ(r.res.fileSize, 1);
    std::string path = r.res.path;
    for (char &c : path) c = char(tolower((unsigned char)c));
    EXPECT_NE(path.find("/find/"), std::string::npos) << r.res.path;
  }
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(strcasecmp(names[0].c_str(), "a.txt"), 0) << names[0];
  EXPECT_EQ(strcasecmp(names[1].c_str(), "b.txt"), 0) << names[1];

  // Nothing found: only the end.
  found.clear();
  ASSERT_TRUE(fileFind(ep, &peer, "C", folder, "*.nothing", &ack, &found));
  EXPECT_TRUE(found.empty());
  // No drive and no path search: nothing is walked.
  ASSERT_TRUE(fileFind(ep, &peer, "", folder, "*.txt", &ack, &found));
  EXPECT_TRUE(found.empty());
}

TEST_F(PcData, TheAskersCancelStopsASearch) {
  short ack;
  std::vector<tagZDPCFILEFIND> found;
  // A walk of the whole drive finding many files would take long; the cancel ends it.
  EXPECT_TRUE(fileFind(ep, &peer, "C", "", "*.h", &ack, &found, 5, true));
  EXPECT_EQ(ack, 0);
}

}  // namespace
