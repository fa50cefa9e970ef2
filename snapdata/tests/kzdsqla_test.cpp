// SQL area, cache, latch, file, rollback and hog kinds on hand-built rows:
// field maps against the row layouts, plan texts, the derived values with
// their defaults, pairing by key, and the data file list's two queries.
#include <gtest/gtest.h>

#include <cmath>

#include "kzdfile.h"
#include "kzdorakind.h"
#include "kzdrows.h"
#include "kzdsqla.h"
#include "zddbinst.h"
#include "zddbsqla.h"
#include "zddbstmt.h"
#include "zddbstor.h"

using namespace kzdtest;

namespace {

typedef CKZdDataSqlArea SA;
typedef CKZdDataUserOpens UO;
typedef CKZdDataExplain EX;
typedef CKZdDataLibCache LC;
typedef CKZdDataDiCache DC;
typedef CKZdDataWaitStat WS;
typedef CKZdDataLatchGetmissDetail LA;
typedef CKZdDataDataFileDetail DF;
typedef CKZdDataRedoLogFileDetail RF;
typedef CKZdDataHogList HL;
typedef CKZdDataRollbackSeg RB;
typedef CKZdDataUndoSegtrx UT;
typedef CKZdDataDatafileIOList1 IO1;
typedef CKZdDataDatafileIOList2 IO2;

const std::vector<Field<IO1>> io1Map = {num(0, &IO1::dbf_totfiles), num(8, &IO1::dbf_maxfiles),
                                        num(16, &IO1::dbf_multiblkrd), num(24, &IO1::instUpSecs)};
const std::vector<Field<IO2>> io2Map = {text(0, &IO2::dbf_name),          text(258, &IO2::dbf_tbsname),
                                        num(289, &IO2::dbf_physrds),      num(297, &IO2::dbf_physwrts),
                                        num(305, &IO2::dbf_physblksrd),   num(313, &IO2::dbf_physblkswrt),
                                        num(321, &IO2::dbf_blks_per_rd)};

TEST(KZdSqlAreaKinds, FieldMaps) {
  fieldMap<SA>(sizeof(tagZDDBSQLAREA),
               {num(0, &SA::sqla_diskrds), num(8, &SA::sqla_diskrds_exec), num(16, &SA::sqla_bufgets),
                num(24, &SA::sqla_bufgets_exec), num(32, &SA::sqla_sorts), num(40, &SA::sqla_execs),
                num(48, &SA::sqla_parses), num(56, &SA::sqla_totmem_KB), num(64, &SA::sqla_usrsopen),
                text(72, &SA::sqla_addr), num(89, &SA::sqla_hash), text(97, &SA::sqla_sqlcmd_30),
                num(128, &SA::sqla_rows_proc), text(136, &SA::sqla_parse_user)});
  fieldMap<UO>(sizeof(tagZDDBUSEROPEN), {num(0, &UO::sess_id), num(8, &UO::sess_serial),
                                         text(16, &UO::sess_usrname), text(47, &UO::sess_sqlactive)});
  fieldMap<EX>(sizeof(tagZDDBEXPLAIN),
               {num(0, &EX::level), text(8, &EX::query_plan), num(264, &EX::id), num(272, &EX::rows),
                num(280, &EX::bytes), num(288, &EX::cost), text(296, &EX::optimizer), text(552, &EX::object_node),
                text(681, &EX::other_tag), text(937, &EX::other)});
  fieldMap<LC>(sizeof(tagZDDBLIBCACHE),
               {text(0, &LC::cache_namespace), num(16, &LC::shpool_mem_KB), num(24, &LC::gets),
                num(32, &LC::gethits), num(40, &LC::pins), num(48, &LC::pinhits), num(56, &LC::reloads)});
  fieldMap<DC>(sizeof(tagZDDBDICACHE), {num(0, &DC::cache_id), text(8, &DC::cache_name), num(41, &DC::usage),
                                        num(49, &DC::gets), num(57, &DC::getmisses)});
  fieldMap<WS>(sizeof(tagZDDBWAITSTAT), {text(0, &WS::blk_class), num(19, &WS::wait_count), num(27, &WS::wait_time)});
}

TEST(KZdFileKinds, FieldMaps) {
  fieldMap<LA>(sizeof(tagZDDBLATCHSTAT),
               {num(0, &LA::latch_id), text(8, &LA::latch_name), num(73, &LA::gets), num(81, &LA::misses),
                num(89, &LA::sleeps), num(97, &LA::immed_gets), num(105, &LA::immed_misses)});
  fieldMap<DF>(sizeof(tagZDDBFILEWAIT),
               {text(0, &DF::event_name), num(65, &DF::total_waits), num(73, &DF::total_waittime)});
  fieldMap<RF>(sizeof(tagZDDBFILEWAIT),
               {text(0, &RF::event_name), num(65, &RF::total_waits), num(73, &RF::total_waittime)});
  fieldMap<HL>(sizeof(tagZDDBHOG),
               {num(0, &HL::sess_sid), num(8, &HL::sess_serial), text(16, &HL::sess_usrname),
                text(47, &HL::sess_status), text(58, &HL::sess_conn_type), num(69, &HL::sess_conn_secs),
                num(77, &HL::sess_idle_secs), num(85, &HL::sess_cpu), num(93, &HL::sess_physrds),
                num(101, &HL::sess_blkchgs), num(109, &HL::sess_disksorts), num(117, &HL::sess_blkgets),
                num(125, &HL::sess_congets), num(133, &HL::sess_HOGstat), text(141, &HL::sess_machine)});
  // The rollback row's bytes 99 to 106 hold a value no accessor gives.
  std::vector<Field<RB>> rbMap = {
      num(0, &RB::rbs_id),           text(8, &RB::rbs_name),          text(39, &RB::rbs_status),
      text(60, &RB::rbs_tbsname),    num(91, &RB::rbs_xacts),         num(187, &RB::rbs_gets),
      num(195, &RB::rbs_waits),      num(107, &RB::rbs_byteswritten), num(179, &RB::rbs_wraps),
      num(115, &RB::rbs_size_KB),    num(123, &RB::rbs_highwater_KB), num(131, &RB::rbs_aveactive_KB),
      num(139, &RB::rbs_aveshrink_KB), num(147, &RB::rbs_optimal_KB), num(155, &RB::rbs_shrinks),
      num(163, &RB::rbs_extents),    num(171, &RB::rbs_maxextents)};
  Row rb = mapRow(sizeof(tagZDDBROLLBACKSEG), rbMap);
  rb.num(99, 4242.5);
  CObjList rows;
  rows.AddTail(rb.bytes.data());
  RB rec;
  rec.xfer(rows, nullptr);
  checkMap(rec, rbMap);

  // The statement text runs to the end of the row.
  std::string stmt(sizeof(tagZDDBUNDOSEGTRX) - 78 - 1, 's');
  Row ut = mapRow<UT>(sizeof(tagZDDBUNDOSEGTRX), {num(0, &UT::trx_rbsid), text(8, &UT::trx_rbsname),
                                                  text(39, &UT::trx_usrname), num(70, &UT::trx_sessid)});
  ut.text(78, stmt);
  CObjList utRows;
  utRows.AddTail(ut.bytes.data());
  UT trx;
  trx.xfer(utRows, nullptr);
  checkMap<UT>(trx, {num(0, &UT::trx_rbsid), text(8, &UT::trx_rbsname), text(39, &UT::trx_usrname),
                     num(70, &UT::trx_sessid)});
  EXPECT_EQ(std::string(trx.trx_SQLstmt()), stmt);

  fieldMap<IO1>(sizeof(tagZDDBDATAFILEIO1), io1Map);
  fieldMap<IO2>(sizeof(tagZDDBDATAFILEIO2), io2Map);
  // The data file record takes the instance row first and the file row second.
  Row misc = mapRow(sizeof(tagZDDBDATAFILEIO1), io1Map), file = mapRow(sizeof(tagZDDBDATAFILEIO2), io2Map);
  CObjList two;
  two.AddTail(misc.bytes.data());
  two.AddTail(file.bytes.data());
  CKZdDataDatafileIOList both;
  both.xfer(two, nullptr);
  checkMap(both.datafileMisc(), io1Map);
  checkMap(both.datafileIO(), io2Map);
  // Any other row count fills nothing.
  CObjList one;
  one.AddTail(file.bytes.data());
  CKZdDataDatafileIOList none;
  none.xfer(one, nullptr);
  EXPECT_EQ(none.datafileIO().dbf_physrds(), 0);
  EXPECT_STREQ(none.datafileIO().dbf_name(), "");
}

TEST(KZdSqlAreaKinds, PlanTextsLoseTrailingLineFeeds) {
  struct Case {
    const char *in, *out;
  } cases[] = {{"TABLE ACCESS\n\n", "TABLE ACCESS"}, {"SORT\n ", "SORT\n "}, {"\n", ""}, {"A\nB", "A\nB"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    Row r(sizeof(tagZDDBEXPLAIN));
    r.text(8, c.in).text(296, c.in).text(552, c.in).text(681, c.in).text(937, c.in);
    CObjList rows;
    rows.AddTail(r.bytes.data());
    EX rec;
    rec.xfer(rows, nullptr);
    for (const CString *t : {&rec.query_plan(), &rec.optimizer(), &rec.object_node(), &rec.other_tag(), &rec.other()})
      EXPECT_STREQ(*t, c.out);
  }
}

// A record of REC filled from one row against a previous one of the same
// kind (values before, then now), owned by a container in delta mode or not.
template <class REC>
struct Pair {
  Pair(CKZdContextData &owner, size_t size, const std::vector<std::pair<size_t, double>> &before,
       const std::vector<std::pair<size_t, double>> &now)
      : was(&owner), rec(&owner) {
    Row a(size), b(size);
    for (auto &[at, v] : before) a.num(at, v);
    for (auto &[at, v] : now) b.num(at, v);
    CObjList ra, rb;
    ra.AddTail(a.bytes.data());
    rb.AddTail(b.bytes.data());
    was.xfer(ra, nullptr);
    rec.xfer(rb, &was);
  }
  REC was, rec;
};

TEST(KZdSqlAreaKinds, DerivedValues) {
  CKZdContextDataLibCache owner;
  struct Case {
    const char *what;
    int delta;
    std::function<double()> value;
    double want;
  };
  const size_t LCS = sizeof(tagZDDBLIBCACHE), DCS = sizeof(tagZDDBDICACHE), WSS = sizeof(tagZDDBWAITSTAT);
  const size_t LAS = sizeof(tagZDDBLATCHSTAT), FWS = sizeof(tagZDDBFILEWAIT), RBS = sizeof(tagZDDBROLLBACKSEG);
  // Library cache: gets 24, gethits 32, pins 40, pinhits 48, reloads 56.
  Pair<LC> noPins(owner, LCS, {{24, 100}, {32, 90}, {40, 50}, {48, 40}, {56, 5}},
                  {{24, 300}, {32, 250}, {40, 50}, {48, 40}, {56, 5}});
  Pair<LC> noGets(owner, LCS, {}, {{24, 0.4}, {32, 0.3}});
  // Dictionary cache: gets 49, getmisses 57.
  Pair<DC> di(owner, DCS, {{49, 1000}, {57, 100}}, {{49, 1200}, {57, 110}});
  // Waits: count 19, time 27.
  Pair<WS> ws(owner, WSS, {{19, 10}, {27, 100}}, {{19, 14}, {27, 180}});
  // Latch: gets 73, misses 81, immed_gets 97, immed_misses 105.
  Pair<LA> la(owner, LAS, {{73, 100}, {81, 10}, {97, 40}, {105, 4}}, {{73, 300}, {81, 15}, {97, 40}, {105, 6}});
  // File waits: waits 65, time 73.
  Pair<DF> df(owner, FWS, {{65, 2}, {73, 10}}, {{65, 6}, {73, 30}});
  Pair<RF> rf(owner, FWS, {{65, 0}, {73, 0}}, {{65, 0.2}, {73, 7}});
  // Rollback: gets 187, waits 195.
  Pair<RB> rb(owner, RBS, {{187, 50}, {195, 1}}, {{187, 250}, {195, 3}});
  std::vector<Case> cases = {
      {"no pins in the interval: pin hits", 1, [&] { return noPins.rec.pinhitratio_DER(); }, 100},
      {"no pins in the interval: reloads", 1, [&] { return noPins.rec.reloadpinratio_DER(); }, 100},
      {"library gets hit ratio, delta", 1, [&] { return noPins.rec.gethitratio_DER(); }, 80},
      {"library pin hit ratio, absolute", 0, [&] { return noPins.rec.pinhitratio_DER(); }, 80},
      {"library reloads per pin, absolute", 0, [&] { return noPins.rec.reloadpinratio_DER(); }, 10},
      {"gets below 0.5", 0, [&] { return noGets.rec.gethitratio_DER(); }, 100},
      {"200 gets and 10 misses", 1, [&] { return di.rec.gethitratio_DER(); }, 95},
      {"dictionary absolute", 0, [&] { return di.rec.gethitratio_DER(); }, (1 - 110.0 / 1200) * 100},
      {"wait average, delta", 1, [&] { return ws.rec.waitavg_DER(); }, 20},
      {"wait average, absolute", 0, [&] { return ws.rec.waitavg_DER(); }, 180.0 / 14},
      {"latch miss ratio", 1, [&] { return la.rec.missratio_DER(); }, 2.5},
      {"latch immediate ratio without gets", 1, [&] { return la.rec.immedgetsratio_DER(); }, 0},
      {"latch immediate ratio, absolute", 0, [&] { return la.rec.immedgetsratio_DER(); }, 15},
      {"data file wait average", 1, [&] { return df.rec.avg_wait_DER(); }, 5},
      {"redo log wait average below 0.5 waits", 1, [&] { return rf.rec.avg_wait_DER(); }, 0},
      {"rollback header miss ratio", 1, [&] { return rb.rec.rbs_hdr_getmissratio_DER(); }, 1},
      {"rollback header miss ratio, absolute", 0, [&] { return rb.rec.rbs_hdr_getmissratio_DER(); }, 1.2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    owner.setDelta(c.delta);
    EXPECT_NEAR(c.value(), c.want, 1e-9);
  }
  // The flag is read on every call.
  owner.setDelta(1);
  EXPECT_EQ(ws.rec.wait_count(), 4);
  EXPECT_EQ(rb.rec.rbs_gets(), 200);
  owner.setDelta(0);
  EXPECT_EQ(ws.rec.wait_count(), 14);
  EXPECT_EQ(rb.rec.rbs_gets(), 250);
}

TEST(KZdFileKinds, DataFileValuesInDeltaMode) {
  CKZdContextDataDatafileIOList owner;
  auto fill = [](double up, double rds, double wrts, double blksrd, double blkswrt, const CKZdDataDatafileIOList *was,
                 CKZdDataDatafileIOList &rec) {
    Row misc(sizeof(tagZDDBDATAFILEIO1)), file(sizeof(tagZDDBDATAFILEIO2));
    misc.num(24, up);
    file.num(289, rds).num(297, wrts).num(305, blksrd).num(313, blkswrt);
    CObjList rows;
    rows.AddTail(misc.bytes.data());
    rows.AddTail(file.bytes.data());
    rec.xfer(rows, was);
  };
  CKZdDataDatafileIOList before(&owner), after(&owner);
  fill(1000, 100, 50, 400, 150, nullptr, before);
  fill(1030, 100, 60, 400, 180, &before, after);
  owner.setDelta(1);
  EXPECT_EQ(after.dbf_AvgBlksRead_DER(), 0);  // reads unchanged
  EXPECT_DOUBLE_EQ(after.dbf_AvgBlksWrite_DER(), 3);
  EXPECT_EQ(after.dbf_PhysBlksRead_DER(), 0);
  EXPECT_DOUBLE_EQ(after.dbf_PhysBlksWrite_DER(), 60);  // 30 blocks in 30 seconds
  owner.setDelta(0);
  EXPECT_DOUBLE_EQ(after.dbf_AvgBlksRead_DER(), 4);
  EXPECT_DOUBLE_EQ(after.dbf_AvgBlksWrite_DER(), 3);
  EXPECT_DOUBLE_EQ(after.dbf_PhysBlksRead_DER(), 400 * 60 / 1030.0);
  CKZdDataDatafileIOList fresh(&owner);
  fill(0.4, 0.4, 0, 9, 9, nullptr, fresh);
  EXPECT_EQ(fresh.dbf_AvgBlksRead_DER(), 0);
  EXPECT_EQ(fresh.dbf_PhysBlksWrite_DER(), 0);
}

Bytes libRow(const char *ns, double gets) { return Row(sizeof(tagZDDBLIBCACHE)).text(0, ns).num(24, gets).bytes; }

TEST(KZdSqlAreaKinds, CachesPairByKey) {
  ProbeNode n;
  CKZdContext context(&n.node);
  const KZDLISTKIND &lib = kzdKeyKind<LC, tagZDDBLIBCACHE, &tagZDDBLIBCACHE::cache_namespace, &LC::cache_namespace>();
  CKZdContextDataLibCache libs;
  libs.attach(&context);
  ASSERT_EQ(fetchRows(libs, n, lib, {libRow("SQL AREA", 10), libRow("BODY", 20)}), 0);
  ASSERT_EQ(fetchRows(libs, n, lib, {libRow("BODY", 25), libRow("INDEX", 7), libRow("SQL AREA", 16)}), 0);
  ASSERT_EQ(libs.data().GetSize(), 3);
  context.setDelta(1);
  EXPECT_STREQ(libs.data()[0]->cache_namespace(), "BODY");
  EXPECT_EQ(libs.data()[0]->gets(), 5);
  EXPECT_EQ(libs.data()[1]->gets(), 7);  // new: from 0
  EXPECT_EQ(libs.data()[2]->gets(), 6);
  // A failed run leaves the container empty.
  EXPECT_EQ(fetchRows(libs, n, lib, {libRow("BODY", 1)}, -44), -44);
  EXPECT_EQ(libs.data().GetSize(), 0);
  EXPECT_EQ(g_liveQueries.load(), 0);

  // Dictionary ids 1.04 and 1.0 both read "1.0" and pair with the first.
  const KZDLISTKIND &di = kzdKeyKind<DC, tagZDDBDICACHE, &tagZDDBDICACHE::cache_id, &DC::cache_id>();
  auto diRow = [](double id, double gets) { return Row(sizeof(tagZDDBDICACHE)).num(0, id).num(49, gets).bytes; };
  CKZdContextDataDiCache dis;
  dis.attach(&context);
  ASSERT_EQ(fetchRows(dis, n, di, {diRow(2, 500), diRow(1.04, 100), diRow(1.0, 300)}), 0);
  ASSERT_EQ(fetchRows(dis, n, di, {diRow(1.0, 110), diRow(1.04, 120), diRow(2.06, 510)}), 0);
  EXPECT_EQ(dis.data()[0]->gets(), 10);
  EXPECT_EQ(dis.data()[1]->gets(), 20);
  EXPECT_EQ(dis.data()[2]->gets(), 510);  // "2.1" is not "2.0": from 0
  context.setDelta(0);
  EXPECT_EQ(dis.data()[0]->gets(), 110);

  // A hog-list session with a reused id pairs with the old one.
  const KZDLISTKIND &hog = kzdKeyKind<HL, tagZDDBHOG, &tagZDDBHOG::sess_sid, &HL::sess_sid>();
  auto hogRow = [](double sid, const char *user, double cpu) {
    return Row(sizeof(tagZDDBHOG)).num(0, sid).text(16, user).num(85, cpu).bytes;
  };
  CKZdContextDataHogList hogs;
  hogs.attach(&context);
  ASSERT_EQ(fetchRows(hogs, n, hog, {hogRow(7, "OLD", 50)}), 0);
  ASSERT_EQ(fetchRows(hogs, n, hog, {hogRow(9, "OTHER", 1), hogRow(7, "NEW", 3)}), 0);
  context.setDelta(1);
  EXPECT_EQ(hogs.data()[1]->sess_cpu(), -47);
  EXPECT_EQ(hogs.data()[0]->sess_cpu(), 1);
  // Two latch rows of one name both pair with the first old record.
  const KZDLISTKIND &latch =
      kzdKeyKind<LA, tagZDDBLATCHSTAT, &tagZDDBLATCHSTAT::latch_name, &LA::latch_name>();
  auto latchRow = [](const char *name, double gets) {
    return Row(sizeof(tagZDDBLATCHSTAT)).text(8, name).num(73, gets).bytes;
  };
  CKZdContextDataLatchGetmissDetail latches;
  latches.attach(&context);
  ASSERT_EQ(fetchRows(latches, n, latch, {latchRow("cache", 10), latchRow("cache", 40)}), 0);
  ASSERT_EQ(fetchRows(latches, n, latch, {latchRow("cache", 15), latchRow("cache", 45)}), 0);
  EXPECT_EQ(latches.data()[0]->gets(), 5);
  EXPECT_EQ(latches.data()[1]->gets(), 35);
}

// The data file list's two queries, scripted.
struct HeadedScript {
  short headRun = 0, headNext = 0;
  LONG headExt = 0;
  double up = 0;
  int listBuilt = 0;
  short listRun = 0;
  LONG listExt = 0;
  std::vector<Bytes> files;
  bool listThrows = false;
} g_script;

class HeadQuery : public CZdDbDataBase {
 public:
  explicit HeadQuery(CZdDb *db) : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_db(db) { ++g_liveQueries; }
  ~HeadQuery() override { --g_liveQueries; }
  short run() override {
    m_db->extError() = g_script.headExt;
    return g_script.headRun;
  }
  short next(void *row) override {
    if (g_script.headNext) return g_script.headNext;
    Row r(sizeof(tagZDDBDATAFILEIO1));
    r.num(0, 12).num(8, 200).num(16, 8).num(24, g_script.up);
    memcpy(row, r.bytes.data(), r.bytes.size());
    return 0;
  }

 private:
  CZdDb *m_db;
};

class FilesQuery : public RowsQuery {
 public:
  explicit FilesQuery(CZdDb *db) : RowsQuery(db, g_script.files, g_script.listRun, g_script.listExt) {
    ++g_script.listBuilt;
    if (g_script.listThrows) AfxThrowMemoryException();
  }
};

short headedFetch(CKZdContextDataDatafileIOList &c, ProbeNode &n) {
  return kzdFetchHeadedList(
      &c, c.data(), n.db, [](CZdDb *db) -> CZdDbDataBase * { return new HeadQuery(db); }, sizeof(tagZDDBDATAFILEIO1),
      [](CZdDb *db) -> CZdDbDataBase * { return new FilesQuery(db); }, sizeof(tagZDDBDATAFILEIO2),
      kzdNewRecord<CKZdDataDatafileIOList>);
}

Bytes fileRow(const char *name, double reads) {
  return Row(sizeof(tagZDDBDATAFILEIO2)).text(0, name).num(289, reads).bytes;
}

TEST(KZdFileKinds, DataFileListTakesTwoQueries) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataDatafileIOList c;
  c.attach(&context);
  context.setDelta(1);

  g_script = HeadedScript();
  g_script.up = 100;
  g_script.files = {fileRow("base/1/1259", 4), fileRow("base/1/2619", 6)};
  ASSERT_EQ(headedFetch(c, n), 0);
  g_script.up = 130;
  g_script.files = {fileRow("base/1/1259", 5), fileRow("base/1/2619", 9), fileRow("base/1/2840", 1)};
  ASSERT_EQ(headedFetch(c, n), 0);
  ASSERT_EQ(c.data().GetSize(), 3);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    const CKZdDataDatafileIOList1 &misc = c.data()[i]->datafileMisc();
    EXPECT_EQ(misc.dbf_totfiles(), 12);
    EXPECT_EQ(misc.dbf_maxfiles(), 200);
    EXPECT_EQ(misc.dbf_multiblkrd(), 8);
    EXPECT_EQ(misc.instUpSecs(), i < 2 ? 30 : 130);  // by index: the third had none before
  }
  EXPECT_EQ(c.data()[1]->datafileIO().dbf_physrds(), 3);
  EXPECT_STREQ(c.data()[2]->datafileIO().dbf_name(), "base/1/2840");

  // The file query failing: one zero record, its deltas against the first.
  g_script.listRun = -44;
  EXPECT_EQ(headedFetch(c, n), -44);
  ASSERT_EQ(c.data().GetSize(), 1);
  EXPECT_EQ(c.data()[0]->datafileMisc().instUpSecs(), -130);
  EXPECT_EQ(c.data()[0]->datafileIO().dbf_physrds(), -5);
  context.setDelta(0);
  EXPECT_EQ(c.data()[0]->datafileMisc().dbf_totfiles(), 0);

  struct Case {
    const char *what;
    short headRun, headNext, listRun;
    LONG listExt;
    short rc;
    int records, listBuilt;
  } cases[] = {
      {"instance query failing", -44, 0, 0, 0, -44, 0, 0},
      {"instance query without its row", 0, -19, 0, 0, -19, 0, 0},
      {"no files", 0, 0, -45, 1403, 0, 0, 1},
      {"file query failing with -45", 0, 0, -45, 942, -45, 1, 1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    g_script = HeadedScript();
    g_script.files = {fileRow("f", 1)};
    g_script.headRun = k.headRun;
    g_script.headNext = k.headNext;
    g_script.listRun = k.listRun;
    g_script.listExt = k.listExt;
    EXPECT_EQ(headedFetch(c, n), k.rc);
    EXPECT_EQ(c.data().GetSize(), k.records);
    EXPECT_EQ(g_script.listBuilt, k.listBuilt);
    EXPECT_EQ(g_liveQueries.load(), 0);
  }
  // An exception inside: -23, the old records gone.
  g_script = HeadedScript();
  g_script.files = {fileRow("f", 1)};
  ASSERT_EQ(headedFetch(c, n), 0);
  g_script.listThrows = true;
  EXPECT_EQ(headedFetch(c, n), -23);
  EXPECT_EQ(c.data().GetSize(), 0);
  EXPECT_EQ(g_liveQueries.load(), 0);
  // Without a connection: -15 and nothing built.
  CKZdContextDataDatafileIOList lone;
  EXPECT_EQ(lone.get(n.pos), -15);
  EXPECT_EQ(lone.get(static_cast<tagZDNODEID *>(nullptr)), 1);
}

TEST(KZdSqlAreaKinds, Parameters) {
  CKZdContextDataExplain *made =
      static_cast<CKZdContextDataExplain *>(RUNTIME_CLASS(CKZdContextDataExplain)->CreateObject());
  EXPECT_STREQ(made->sqlAddress(), "");
  EXPECT_EQ(made->sqlHash(), 0);
  EXPECT_STREQ(made->sqlText(), "");
  EXPECT_STREQ(made->parseUser(), "");
  made->SetParms("0000ABCD  ", 7, nullptr, "alice");
  EXPECT_STREQ(made->sqlAddress(), "0000ABCD  ");
  EXPECT_STREQ(made->parseUser(), "alice");
  // The fetch trims the stored address, failing here without a context.
  EXPECT_EQ(made->get(static_cast<void *>(nullptr)), -15);
  EXPECT_STREQ(made->sqlAddress(), "0000ABCD");
  ASSERT_EQ(made->data().GetSize(), 1);  // the zero record
  delete made;

  CKZdContextDataUserOpens opens(nullptr, "00FF \t", 3);
  EXPECT_EQ(opens.get(static_cast<void *>(nullptr)), -15);
  EXPECT_STREQ(opens.sqlAddress(), "00FF");
  EXPECT_EQ(opens.sqlHash(), 3);
  EXPECT_EQ(opens.get(static_cast<tagZDNODEID *>(nullptr)), 1);
  CKZdContextDataUndoSegtrx trx;
  EXPECT_EQ(trx.rbsId(), 0);
  trx.SetRbsId(4);
  EXPECT_EQ(trx.rbsId(), 4);
}

}  // namespace
