// Session kinds on hand-built rows and blocks: field maps against the row
// layouts, derived values, and the session detail context's fetch with
// its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "kzddetail.h"
#include "kzdprobe.h"
#include "kzdsess.h"
#include "zddbsess.h"

namespace {

typedef std::vector<unsigned char> Bytes;

void putD(Bytes &b, size_t at, double v) { memcpy(&b[at], &v, sizeof v); }
void putS(Bytes &b, size_t at, const char *s) { memcpy(&b[at], s, strlen(s) + 1); }

// Fills a record of class REC from one row, against a previous record.
template <class REC>
void fill(REC &rec, Bytes &row, const CKZdData *previous = nullptr) {
  CObjList rows;
  rows.AddTail(row.data());
  rec.xfer(rows, previous);
}

struct Num {
  const char *what;
  std::function<double()> read;
  double want;
};
void checkAll(const std::vector<Num> &nums) {
  for (const Num &n : nums) EXPECT_EQ(n.read(), n.want) << n.what;
}

TEST(KZdSessionList, FieldMaps) {
  Bytes s(sizeof(tagZDDBSESSIONS), 0);
  putD(s, 0, 123.9);
  putD(s, 8, -5.7);
  putS(s, 16, "SCOTT");
  putS(s, 47, "ACTIVE");
  putS(s, 58, "DEDICATED");
  memset(&s[69], 'M', 65);  // a full field without its NUL
  putS(s, 134, "1998:03:29:10:00:00");
  CKZdDataSessions sess;
  fill(sess, s);
  EXPECT_EQ(sess.SessionID(), 123);
  EXPECT_EQ(sess.serialNumber(), -5);
  EXPECT_STREQ(sess.userName(), "SCOTT");
  EXPECT_STREQ(sess.status(), "ACTIVE");
  EXPECT_STREQ(sess.connType(), "DEDICATED");
  EXPECT_EQ(sess.machine(), CString(std::string(65, 'M').c_str()));
  EXPECT_STREQ(sess.connTime(), "1998:03:29:10:00:00");

  Bytes l(sizeof(tagZDDBLOCK), 0);
  const char *texts[] = {"TX", "Exclusive", "None", "65539", "1234", "EMP", "SCOTT", "TABLE"};
  size_t at[] = {39, 80, 121, 162, 203, 244, 275, 306};
  putS(l, 0, "SYS");
  putD(l, 31, 17.9);
  for (int i = 0; i < 8; ++i) putS(l, at[i], texts[i]);
  CKZdDataLocks lock;
  fill(lock, l);
  EXPECT_STREQ(lock.userName(), "SYS");
  EXPECT_EQ(lock.SessionID(), 17);
  const CString *got[] = {&lock.type(), &lock.heldMode(), &lock.requestMode(), &lock.resource1(),
                          &lock.resource2(), &lock.objectName(), &lock.objectSchema(), &lock.objectType()};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(*got[i], texts[i]) << at[i];

  Bytes w(sizeof(tagZDDBSESSIONWAIT), 0);
  putD(w, 0, 42);
  putS(w, 8, "SYSTEM");
  putS(w, 39, "enqueue");
  putD(w, 104, 3.5);
  putS(w, 112, "WAITING");
  CKZdDataSessionWaitList wait;
  fill(wait, w);
  EXPECT_EQ(wait.sess_id(), 42);
  EXPECT_STREQ(wait.username(), "SYSTEM");
  EXPECT_STREQ(wait.wait_event(), "enqueue");
  EXPECT_EQ(wait.wait_time(), 3.5);
  EXPECT_STREQ(wait.wait_state(), "WAITING");

  // Triples against the previous record, read in both modes.
  CKZdContextDataSessionEvents owner;
  Bytes e(sizeof(tagZDDBSESSIONEVENT), 0);
  putS(e, 0, "db file sequential read");
  putD(e, 65, 10);
  putD(e, 73, 2);
  putD(e, 81, 300);
  CKZdDataSessionEvents first(&owner), second(&owner);
  fill(first, e);
  putD(e, 65, 15);
  putD(e, 73, 2);
  putD(e, 81, 450);
  fill(second, e, &first);
  EXPECT_STREQ(second.event(), "db file sequential read");
  checkAll({{"waits", [&] { return second.waits(); }, 15},
            {"timeouts", [&] { return second.timeouts(); }, 2},
            {"waittime", [&] { return second.waittime(); }, 450}});
  owner.setDelta(1);
  checkAll({{"waits", [&] { return second.waits(); }, 5},
            {"timeouts", [&] { return second.timeouts(); }, 0},
            {"waittime", [&] { return second.waittime(); }, 150},
            {"first waits", [&] { return first.waits(); }, 10}});

  // A row list of two entries fills nothing.
  CObjList two;
  two.AddTail(s.data());
  two.AddTail(s.data());
  CKZdDataSessions unfilled;
  unfilled.xfer(two, nullptr);
  EXPECT_EQ(unfilled.SessionID(), 0);
  EXPECT_TRUE(unfilled.userName().IsEmpty());
}

TEST(KZdSessionList, OpenCursorsOwnTheirAddressBytes) {
  Bytes c(sizeof(tagZDDBOPENCURSOR), 0);
  const unsigned char addr[17] = {'0', '0', 'A', 0, 'F', 0xff, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  memcpy(&c[0], addr, 17);
  putD(c, 17, 987654321);
  putS(c, 25, "SELECT * FROM EMP");
  CKZdDataOpenCursors *a = new CKZdDataOpenCursors, *b = new CKZdDataOpenCursors;
  EXPECT_EQ(a->sqladdr(), nullptr);
  fill(*a, c);
  fill(*b, c);
  ASSERT_NE(a->sqladdr(), nullptr);
  ASSERT_NE(b->sqladdr(), nullptr);
  EXPECT_NE(a->sqladdr(), b->sqladdr());
  EXPECT_EQ(&a->sqladdr(), &a->sqladdr());  // the record's own pointer
  EXPECT_EQ(memcmp(a->sqladdr(), addr, 17), 0);  // bytes past a NUL are copied too
  EXPECT_EQ(a->sqlhash(), 987654321);
  EXPECT_STREQ(a->sqlcmd(), "SELECT * FROM EMP");
  memset(&c[0], 0, 17);  // the row buffer is reused for the next row
  delete a;
  EXPECT_EQ(memcmp(b->sqladdr(), addr, 17), 0);
  // A second fill replaces the copy.
  fill(*b, c);
  EXPECT_EQ(memcmp(b->sqladdr(), Bytes(17, 0).data(), 17), 0);
  delete b;
}

TEST(KZdSessionList, ContainerDefaults) {
  CKZdContextDataLocks *locks =
      static_cast<CKZdContextDataLocks *>(RUNTIME_CLASS(CKZdContextDataLocks)->CreateObject());
  ASSERT_NE(locks, nullptr);
  EXPECT_EQ(locks->SID(), 0);
  locks->SetParms(12, 0);
  EXPECT_EQ(locks->SID(), 12);
  locks->SetSid(7);
  EXPECT_EQ(locks->SID(), 7);
  delete locks;
  CKZdContextDataOpenCursors cursors;
  cursors.setSID(9);
  EXPECT_EQ(cursors.SID(), 9);
  // The node form does nothing.
  CKZdContextDataSessions sessions;
  tagZDNODEID id{};
  EXPECT_EQ(static_cast<CKZdContextData &>(sessions).get(&id), 1);
  EXPECT_EQ(sessions.data().GetSize(), 0);
}

////////////////////////////////////////////////////////////////////////////
// The session detail context over a scripted block

class BlockQuery : public CZdDbDataBase {
 public:
  BlockQuery(CZdDb *db, const Bytes &block, short runStatus, short nextStatus)
      : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, unsigned(block.size())), m_block(block),
        m_run(runStatus), m_next(nextStatus) {
    ++g_liveQueries;
  }
  ~BlockQuery() override { --g_liveQueries; }
  short run() override { return m_run; }
  short next(void *row) override {
    memcpy(row, m_block.data(), m_block.size());  // even when it then fails
    return m_next;
  }

 private:
  Bytes m_block;
  short m_run, m_next;
};

class ScriptedDetail : public CKZdContextSessionDetail {
 public:
  ScriptedDetail(CZdNodeBase *node, int sid) : CKZdContextSessionDetail(node, sid) {}
  Bytes block = Bytes(blockSize, 0);
  short runStatus = 0, nextStatus = 0;
  bool failAllocation = false, noQuery = false;
  int allocations = 0, queries = 0, querySid = -1;

 protected:
  void *allocateBlock(size_t bytes) override {
    ++allocations;
    return failAllocation ? nullptr : CKZdContextSessionDetail::allocateBlock(bytes);
  }
  CZdDbDataBase *newQuery(CZdDb *db, int sid) override {
    ++queries;
    querySid = sid;
    return noQuery ? nullptr : new BlockQuery(db, block, runStatus, nextStatus);
  }
};

// Every figure of the block that a kind reads, by its offset.
std::vector<Num> blockFigures(DetailKinds &k, std::function<double(size_t)> at) {
  return {
      {"openCursors", [&] { return k.a().openCursors(); }, at(0)},
      {"commits", [&] { return k.a().commits(); }, at(8)},
      {"diskSorts", [&] { return k.a().diskSorts(); }, at(120)},
      {"memorySorts", [&] { return k.a().memorySorts(); }, at(128)},
      {"longTableScans", [&] { return k.a().longTableScans(); }, at(168)},
      {"shortTableScans", [&] { return k.a().shortTableScans(); }, at(160)},
      {"blockChanges", [&] { return k.a().blockChanges(); }, at(80)},
      {"table_scan_rows_gotten", [&] { return k.a().table_scan_rows_gotten(); }, at(136)},
      {"table_scan_blocks_gotten", [&] { return k.a().table_scan_blocks_gotten(); }, at(144)},
      {"index_fetches", [&] { return k.a().index_fetches(); }, at(152)},
      {"info duration", [&] { return k.i().duration(); }, at(17176)},
      {"waitTime", [&] { return k.i().waitTime(); }, at(17184)},
      {"cpuUsed", [&] { return k.i().cpuUsed(); }, at(16)},
      {"db_physical_reads", [&] { return k.h().db_physical_reads(); }, at(17192)},
      {"db_logical_reads", [&] { return k.h().db_logical_reads(); }, at(17200)},
      {"pga", [&] { return k.m().pga(); }, at(200)},
      {"uga", [&] { return k.m().uga(); }, at(184)},
      {"physicalReads", [&] { return k.m().physicalReads(); }, at(72)},
      {"logicalReads", [&] { return k.m().logicalReads(); }, at(48)},
      {"consistentGets", [&] { return k.m().consistentGets(); }, at(64)},
      {"dbBlockGets", [&] { return k.m().dbBlockGets(); }, at(56)},
      {"net duration", [&] { return k.n().duration(); }, at(17176)},
      {"clientCalls", [&] { return k.n().clientCalls(); }, at(216)},
      {"dblinkCalls", [&] { return k.n().dblinkCalls(); }, at(240)},
      {"clientKbSent", [&] { return k.n().clientKbSent(); }, at(232)},
      {"clientKbRcvd", [&] { return k.n().clientKbRcvd(); }, at(224)},
      {"dblinkKbSent", [&] { return k.n().dblinkKbSent(); }, at(256)},
      {"dblinkKbRcvd", [&] { return k.n().dblinkKbRcvd(); }, at(248)},
      {"cpuCallStart", [&] { return k.s().cpuCallStart(); }, at(24)},
      {"cpuThisCall", [&] { return k.s().cpuThisCall(); }, at(32)},
      {"connect_hsecs", [&] { return k.s().connect_hsecs(); }, at(40)},
      {"ugaMemoryMaxKB", [&] { return k.s().ugaMemoryMaxKB(); }, at(192)},
      {"pgaMemoryMaxKB", [&] { return k.s().pgaMemoryMaxKB(); }, at(208)},
      {"sqlNetRndTrips", [&] { return k.s().sqlNetRndTrips(); }, at(216)},
      {"sqlNetKBToClient", [&] { return k.s().sqlNetKBToClient(); }, at(224)},
      {"sqlNetKBFromClient", [&] { return k.s().sqlNetKBFromClient(); }, at(232)},
      {"dblinkRndTrips", [&] { return k.s().dblinkRndTrips(); }, at(240)},
      {"serial", [&] { return k.status.data()[0]->serial(); }, at(292)},
  };
}

const size_t kFigureOffsets[] = {0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  120,   128,   136,  144,
                                 152, 160, 168, 184, 192, 200, 208, 216, 224, 232, 240, 248,   256,   292,  17176,
                                 17184, 17192, 17200};
double figureAt(size_t offset) { return 1000 + offset; }

// The figures of blockFigures that are not triples.
bool isPlain(const char *what) {
  for (const char *plain : {"openCursors", "info duration", "pga", "uga", "cpuCallStart", "cpuThisCall",
                            "connect_hsecs", "ugaMemoryMaxKB", "pgaMemoryMaxKB", "sqlNetRndTrips",
                            "sqlNetKBToClient", "sqlNetKBFromClient", "dblinkRndTrips", "serial"})
    if (!strcmp(what, plain)) return true;
  return false;
}

Bytes fullBlock() {
  Bytes b(CKZdContextSessionDetail::blockSize, 0);
  for (size_t at : kFigureOffsets) putD(b, at, figureAt(at));
  putD(b, 284, 17.9);
  putD(b, 359, -5.7);
  putD(b, 500, 123.9);
  putS(b, 264, "1998:03:29:10:00:00");
  putS(b, 300, "SCOTT");
  putS(b, 331, "ACTIVE");
  putS(b, 342, "DEDICATED");
  putS(b, 353, "TRUE");
  putS(b, 367, "EMP");
  putS(b, 398, "OWNER");
  putS(b, 429, "FALSE");
  putS(b, 435, "cache buffers chains");
  putS(b, 508, "sqlplus.exe");
  putS(b, 573, "PC17");
  putS(b, 638, "4242");
  memset(&b[649], 'q', 16383);  // the longest statement
  putS(b, 17033, "enqueue");
  putS(b, 17098, "WAITING");
  putS(b, 17119, "RBS01");
  putS(b, 17150, "YES");
  putS(b, 17156, "1998:03:29:09:00:00");
  return b;
}

TEST(KZdSessionDetail, FieldMaps) {
  ProbeNode n;
  ScriptedDetail context(&n.node, 33);
  DetailKinds k;
  k.attach(&context);
  context.block = fullBlock();
  ASSERT_EQ(context.get(n.pos), 0);
  EXPECT_EQ(k.sizes(), std::vector<int>(9, 1));
  checkAll(blockFigures(k, figureAt));
  EXPECT_EQ(k.i().SessionID(), 17);
  EXPECT_EQ(k.c().lockWaitSID(), -5);
  EXPECT_EQ(k.c().latchWaitSID(), 123);
  struct Text {
    const CString &got;
    const char *want;
  } texts[] = {
      {k.a().sesstat_date(), "1998:03:29:10:00:00"}, {k.a().rollbackSegment(), "RBS01"},
      {k.i().userName(), "SCOTT"}, {k.i().program(), "sqlplus.exe"}, {k.i().connectTime(), "1998:03:29:09:00:00"},
      {k.i().osPID(), "4242"}, {k.net.data()[0]->connectionType(), "DEDICATED"},
      {k.net.data()[0]->clientMachine(), "PC17"}, {k.c().lockWaitObjectName(), "EMP"},
      {k.c().lockWaitOwnerName(), "OWNER"}, {k.c().latchWaitLatchName(), "cache buffers chains"},
      {k.c().sessionWaitWaitEvent(), "enqueue"}, {k.c().sessionWaitWaitState(), "WAITING"},
      {k.d().sessLockwaitTF(), "TRUE"}, {k.d().sessLatchwaitTF(), "FALSE"}, {k.d().sessTrxRbsTF(), "YES"},
      {k.status.data()[0]->status(), "ACTIVE"},
  };
  for (const Text &t : texts) EXPECT_STREQ(t.got, t.want);
  EXPECT_EQ(k.i().currentSQL().GetLength(), 16383);

  // Deltas against the first fetch: every figure grew by its offset.
  Bytes grown = context.block;
  for (size_t at : kFigureOffsets) putD(grown, at, 2 * figureAt(at));
  context.block = grown;
  context.setDelta(1);
  ASSERT_EQ(context.get(n.pos), 0);
  std::vector<Num> figures = blockFigures(k, figureAt);
  // Plain figures read the same in both modes: their values doubled.
  for (Num &f : figures)
    if (isPlain(f.what)) f.want *= 2;
  checkAll(figures);
  EXPECT_EQ(context.querySid, 33);
}

struct BlockCase {
  const char *what;
  std::vector<std::pair<size_t, double>> before, now;  // before: empty for one fetch
  std::function<double(DetailKinds &)> derived;
  double want;
};

TEST(KZdSessionDetail, DerivedValues) {
  auto scans = [](DetailKinds &k) { return k.a().long_table_scan_fetches_DER(); };
  auto hitDb = [](DetailKinds &k) { return k.h().hitRatioDb_DER(); };
  auto hitSession = [](DetailKinds &k) { return k.m().hitRatioSession_DER(); };
  auto sent = [](DetailKinds &k) { return k.n().clientKbMinSent_DER(); };
  auto rcvd = [](DetailKinds &k) { return k.n().clientKbMinRcvd_DER(); };
  auto linkSent = [](DetailKinds &k) { return k.n().dblinkKbMinSent_DER(); };
  auto linkRcvd = [](DetailKinds &k) { return k.n().dblinkKbMinRcvd_DER(); };
  const size_t rows = 136, blocks = 144, shortScans = 160, longScans = 168, dur = 17176;
  std::vector<BlockCase> cases = {
      {"1,000 rows, 100 blocks, 30 short scans", {}, {{rows, 1000}, {blocks, 100}, {shortScans, 30}}, scans, 0},
      {"20 short scans", {}, {{rows, 1000}, {blocks, 100}, {shortScans, 20}}, scans, 200},
      {"5,000 rows, 5 short scans", {}, {{rows, 5000}, {blocks, 100}, {shortScans, 5}}, scans, 4000},
      {"0.4 blocks", {}, {{rows, 1000}, {blocks, 0.4}, {shortScans, 0}}, scans, 0},
      {"-0.6 blocks divides", {}, {{rows, 3}, {blocks, -0.6}, {shortScans, 1}}, scans, 23},
      {"scans in delta mode", {{rows, 1000}, {blocks, 100}, {shortScans, 10}},
       {{rows, 3000}, {blocks, 200}, {shortScans, 15}}, scans, 1600},
      {"total sorts", {}, {{120, 3}, {128, 40}}, [](DetailKinds &k) { return k.a().totalSorts_DER(); }, 43},
      {"total scans", {}, {{longScans, 2}, {shortScans, 5}},
       [](DetailKinds &k) { return k.a().totalTableScans_DER(); }, 7},
      {"db hit ratio", {}, {{17192, 10}, {17200, 200}}, hitDb, 95},
      {"db hit ratio without reads", {}, {{17192, 0}, {17200, 0}}, hitDb, 0},
      {"db hit ratio, no reads in the interval", {{17192, 10}, {17200, 200}}, {{17192, 10}, {17200, 200}}, hitDb,
       0},
      {"session hit ratio", {}, {{72, 30}, {56, 40}, {64, 60}}, hitSession, 70},
      {"session hit ratio without reads", {}, {{72, 0}, {56, 0}, {64, 0}}, hitSession, 0},
      {"total KB", {}, {{200, 300}, {184, 12}}, [](DetailKinds &k) { return k.m().totalKBUsed_DER(); }, 312},
      {"sent, absolute", {}, {{dur, 120}, {232, 10}}, sent, 5},
      {"received, absolute", {}, {{dur, 120}, {224, 30}}, rcvd, 15},
      {"link sent, absolute", {}, {{dur, 120}, {256, 40}}, linkSent, 20},
      {"link received, absolute", {}, {{dur, 120}, {248, 2}}, linkRcvd, 1},
      {"sent, delta", {{dur, 100}, {232, 100}}, {{dur, 130}, {232, 160}}, sent, 120},
      {"received, delta", {{dur, 100}, {224, 100}}, {{dur, 160}, {224, 130}}, rcvd, 30},
      {"link sent, delta", {{dur, 100}, {256, 0}}, {{dur, 110}, {256, 1}}, linkSent, 6},
      {"link received, delta", {{dur, 100}, {248, 5}}, {{dur, 115}, {248, 10}}, linkRcvd, 20},
      {"rate without time", {}, {{dur, 0.4}, {232, 100}}, sent, 0},
  };
  for (const BlockCase &c : cases) {
    SCOPED_TRACE(c.what);
    ProbeNode n;
    ScriptedDetail context(&n.node, 1);
    DetailKinds k;
    k.attach(&context);
    if (!c.before.empty()) {
      for (auto [at, v] : c.before) putD(context.block, at, v);
      ASSERT_EQ(context.get(n.pos), 0);
      context.setDelta(1);
      context.block.assign(context.block.size(), 0);
    }
    for (auto [at, v] : c.now) putD(context.block, at, v);
    ASSERT_EQ(context.get(n.pos), 0);
    EXPECT_DOUBLE_EQ(c.derived(k), c.want);
  }
}

TEST(KZdSessionDetail, IdenticalBlocksInDeltaModeGiveZeros) {
  ProbeNode n;
  ScriptedDetail context(&n.node, 1);
  DetailKinds k;
  k.attach(&context);
  context.block = fullBlock();
  ASSERT_EQ(context.get(n.pos), 0);
  context.setDelta(1);
  ASSERT_EQ(context.get(n.pos), 0);
  std::vector<Num> figures = blockFigures(k, [](size_t) { return 0.0; });
  checkAll({{"commits", [&] { return k.a().commits(); }, 0},
            {"cpuUsed", [&] { return k.i().cpuUsed(); }, 0},
            {"clientCalls", [&] { return k.n().clientCalls(); }, 0},
            {"hitRatioDb", [&] { return k.h().hitRatioDb_DER(); }, 0},
            {"hitRatioSession", [&] { return k.m().hitRatioSession_DER(); }, 0},
            {"long scans", [&] { return k.a().long_table_scan_fetches_DER(); }, 0},
            {"sent", [&] { return k.n().clientKbMinSent_DER(); }, 0},
            {"received", [&] { return k.n().clientKbMinRcvd_DER(); }, 0},
            {"link sent", [&] { return k.n().dblinkKbMinSent_DER(); }, 0},
            {"link received", [&] { return k.n().dblinkKbMinRcvd_DER(); }, 0}});
  for (const Num &f : figures)
    if (!isPlain(f.what)) EXPECT_EQ(f.read(), 0) << f.what;
}

TEST(KZdSessionDetail, BlockAllocatedOnceAndZeroedEachFetch) {
  ProbeNode n;
  ScriptedDetail context(&n.node, 5);
  DetailKinds k;
  k.attach(&context);
  EXPECT_EQ(context.buffer(), nullptr);
  context.block = fullBlock();
  ASSERT_EQ(context.get(n.pos), 0);
  void *block = context.buffer();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memcmp(block, context.block.data(), context.block.size()), 0);
  EXPECT_EQ(context.allocations, 1);

  // A failed query: the same block, zeroed, and every kind rebuilt from it;
  // a next that wrote part of a row before failing leaves zeros too.
  struct Fail {
    const char *what;
    short run, next;
    bool noQuery;
    void *position;
    short rc;
  } fails[] = {
      {"run fails", -44, 0, false, n.pos, -44},
      {"the session is gone", -45, 0, false, n.pos, -45},
      {"next fails", 0, -45, false, n.pos, -45},
      {"no query object", 0, 0, true, n.pos, -23},
      {"no connection at the position", 0, 0, false, &n, -15},
  };
  for (const Fail &f : fails) {
    SCOPED_TRACE(f.what);
    context.block = fullBlock();
    context.runStatus = 0;
    context.nextStatus = 0;
    context.noQuery = false;
    context.setDelta(0);
    ASSERT_EQ(context.get(n.pos), 0);
    context.runStatus = f.run;
    context.nextStatus = f.next;
    context.noQuery = f.noQuery;
    context.setDelta(1);
    EXPECT_EQ(context.get(f.position), f.rc);
    EXPECT_EQ(context.buffer(), block);
    EXPECT_EQ(context.allocations, 1);
    EXPECT_EQ(g_liveQueries.load(), 0);
    EXPECT_EQ(memcmp(block, Bytes(context.block.size(), 0).data(), context.block.size()), 0);
    EXPECT_EQ(k.sizes(), std::vector<int>(9, 1));
    // Triples: minus the last value; plain figures: 0.
    std::vector<Num> figures = blockFigures(k, [](size_t at) { return -figureAt(at); });
    for (Num &f : figures)
      if (isPlain(f.what)) f.want = 0;
    checkAll(figures);
    EXPECT_TRUE(k.i().userName().IsEmpty());
    EXPECT_TRUE(k.status.data()[0]->status().IsEmpty());
    EXPECT_EQ(k.i().SessionID(), 0);
  }
}

TEST(KZdSessionDetail, AllocationFailureLeavesEveryKindAsItWas) {
  ProbeNode n;
  ScriptedDetail good(&n.node, 5), bad(&n.node, 5);
  DetailKinds k;
  k.attach(&good);
  good.block = fullBlock();
  ASSERT_EQ(good.get(n.pos), 0);
  const CKZdDataSessionActivity *before = &k.a();
  k.attach(&bad);
  bad.failAllocation = true;
  EXPECT_EQ(bad.get(n.pos), -23);
  EXPECT_EQ(bad.buffer(), nullptr);
  EXPECT_EQ(bad.queries, 0);
  EXPECT_EQ(&k.a(), before);
  EXPECT_EQ(k.sizes(), std::vector<int>(9, 1));
  EXPECT_EQ(k.a().commits(), figureAt(8));
  // The allocation is tried again on the next fetch.
  bad.failAllocation = false;
  bad.block = fullBlock();
  EXPECT_EQ(bad.get(n.pos), 0);
  EXPECT_EQ(bad.allocations, 2);
  EXPECT_NE(&k.a(), before);
}

TEST(KZdSessionDetail, KindsWithoutABlock) {
  ProbeNode n;
  ScriptedDetail detail(&n.node, 5);
  CKZdContext plain(&n.node);
  DetailKinds k;
  k.attach(&detail);
  detail.block = fullBlock();
  ASSERT_EQ(detail.get(n.pos), 0);
  // Attached to another kind of context, or to a detail context that has
  // not fetched yet: the old records go, none is built.
  ScriptedDetail fresh(&n.node, 5);
  for (CKZdContext *c : {static_cast<CKZdContext *>(&plain), static_cast<CKZdContext *>(&fresh)}) {
    k.attach(&detail);
    ASSERT_EQ(detail.get(n.pos), 0);
    for (CKZdContextData *kind : k.all()) {
      kind->attach(c);
      EXPECT_EQ(kind->get(n.pos), -15) << kind->GetRuntimeClass()->m_lpszClassName;
    }
    EXPECT_EQ(k.sizes(), std::vector<int>(9, 0));
  }
}

TEST(KZdSessionDetail, ContainerParametersSelectNothing) {
  ProbeNode n;
  ScriptedDetail context(&n.node, 5);
  DetailKinds k;
  k.attach(&context);
  k.activity.setSID(99);
  k.miscstat.SetParms(98, 0);
  k.miscdat.SetSid(97);
  k.status.setSID(96);
  context.block = fullBlock();
  ASSERT_EQ(context.get(n.pos), 0);
  EXPECT_EQ(context.querySid, 5);
  EXPECT_EQ(k.activity.SID(), 99);
  EXPECT_EQ(k.miscstat.SID(), 98);
  EXPECT_EQ(k.miscdat.SID(), 97);
  EXPECT_EQ(k.i().SessionID(), 17);
  CKZdContextDataMiscstat defaults;
  EXPECT_EQ(defaults.SID(), 0);
  tagZDNODEID id{};
  EXPECT_EQ(context.get(&id), 1);
  EXPECT_EQ(static_cast<CKZdContextData &>(k.memory).get(&id), 1);
}

}  // namespace
