// Session queries: record layouts, statement texts, binds and row buffers.
#include <gtest/gtest.h>

#include "zddbsess.h"
#include "zddbsess_layout.h"

using zdtest::Field;
using zdtest::Probe;

namespace {

// Layout tables: every field of every record with its row column.
static_assert(offsetof(tagZDDBSESSIONS, SessionID) == 0);
static_assert(offsetof(tagZDDBSESSIONS, serialNumber) == 8);
static_assert(offsetof(tagZDDBSESSIONS, userName) == 16);
static_assert(offsetof(tagZDDBSESSIONS, status) == 47);
static_assert(offsetof(tagZDDBSESSIONS, connType) == 58);
static_assert(offsetof(tagZDDBSESSIONS, machine) == 69);
static_assert(offsetof(tagZDDBSESSIONS, connTime) == 134);
const Field kSessionsFields[] = {
    {'d', 0, 0, 8},    {'d', 0, 8, 8},    {'v', 34, 16, 31},  {'v', 14, 47, 11},
    {'v', 14, 58, 11}, {'v', 66, 69, 65}, {'v', 22, 134, 20},
};
static_assert(offsetof(tagZDDBSESSIONDATA, open_cursors) == 0);
static_assert(offsetof(tagZDDBSESSIONDATA, commits) == 8);
static_assert(offsetof(tagZDDBSESSIONDATA, CPU_used) == 16);
static_assert(offsetof(tagZDDBSESSIONDATA, CPU_call_start) == 24);
static_assert(offsetof(tagZDDBSESSIONDATA, CPU_this_call) == 32);
static_assert(offsetof(tagZDDBSESSIONDATA, connect_hsecs) == 40);
static_assert(offsetof(tagZDDBSESSIONDATA, logical_reads) == 48);
static_assert(offsetof(tagZDDBSESSIONDATA, db_block_gets) == 56);
static_assert(offsetof(tagZDDBSESSIONDATA, consistent_gets) == 64);
static_assert(offsetof(tagZDDBSESSIONDATA, physical_reads) == 72);
static_assert(offsetof(tagZDDBSESSIONDATA, db_block_changes) == 80);
static_assert(offsetof(tagZDDBSESSIONDATA, user_calls) == 88);
static_assert(offsetof(tagZDDBSESSIONDATA, parse_count) == 96);
static_assert(offsetof(tagZDDBSESSIONDATA, execute_count) == 104);
static_assert(offsetof(tagZDDBSESSIONDATA, recursive_calls) == 112);
static_assert(offsetof(tagZDDBSESSIONDATA, sorts_disk) == 120);
static_assert(offsetof(tagZDDBSESSIONDATA, sorts_memory) == 128);
static_assert(offsetof(tagZDDBSESSIONDATA, table_scan_rows_gotten) == 136);
static_assert(offsetof(tagZDDBSESSIONDATA, table_scan_blocks_gotten) == 144);
static_assert(offsetof(tagZDDBSESSIONDATA, table_fetch_rowid) == 152);
static_assert(offsetof(tagZDDBSESSIONDATA, table_scans_short) == 160);
static_assert(offsetof(tagZDDBSESSIONDATA, table_scans_long) == 168);
static_assert(offsetof(tagZDDBSESSIONDATA, table_fetch_cont_row) == 176);
static_assert(offsetof(tagZDDBSESSIONDATA, uga_memory_KB) == 184);
static_assert(offsetof(tagZDDBSESSIONDATA, uga_memory_max_KB) == 192);
static_assert(offsetof(tagZDDBSESSIONDATA, pga_memory_KB) == 200);
static_assert(offsetof(tagZDDBSESSIONDATA, pga_memory_max_KB) == 208);
static_assert(offsetof(tagZDDBSESSIONDATA, SQLnet_rndtrips) == 216);
static_assert(offsetof(tagZDDBSESSIONDATA, SQLnetKB_to_client) == 224);
static_assert(offsetof(tagZDDBSESSIONDATA, SQLnetKB_from_client) == 232);
static_assert(offsetof(tagZDDBSESSIONDATA, dblink_rndtrips) == 240);
static_assert(offsetof(tagZDDBSESSIONDATA, dblinkKB_to_client) == 248);
static_assert(offsetof(tagZDDBSESSIONDATA, dblinkKB_from_client) == 256);
static_assert(offsetof(tagZDDBSESSIONDATA, sesstat_date) == 264);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_sid) == 284);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_serial) == 292);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_usrname) == 300);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_status) == 331);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_conn_type) == 342);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_lockwait_TF) == 353);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_lockhold_sid) == 359);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_lockwait_objname) == 367);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_lockwait_objschema) == 398);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_latchwait_TF) == 429);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_latchname) == 435);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_latchhold_sid) == 500);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_program) == 508);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_machine) == 573);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_ospid) == 638);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_sqltext) == 649);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_wait_event) == 17033);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_wait_state) == 17098);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_trx_rbsname) == 17119);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_trx_rbs_TF) == 17150);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_conn_time) == 17156);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_conn_dur_s) == 17176);
static_assert(offsetof(tagZDDBSESSIONDATA, sess_tot_waittime_s) == 17184);
static_assert(offsetof(tagZDDBSESSIONDATA, db_physical_reads) == 17192);
static_assert(offsetof(tagZDDBSESSIONDATA, db_logical_reads) == 17200);
const Field kSessionDataFields[] = {
    {'d', 0, 0, 8},       {'d', 0, 8, 8},       {'d', 0, 16, 8},      {'d', 0, 24, 8},    {'d', 0, 32, 8},
    {'d', 0, 40, 8},      {'d', 0, 48, 8},      {'d', 0, 56, 8},      {'d', 0, 64, 8},    {'d', 0, 72, 8},
    {'d', 0, 80, 8},      {'d', 0, 88, 8},      {'d', 0, 96, 8},      {'d', 0, 104, 8},   {'d', 0, 112, 8},
    {'d', 0, 120, 8},     {'d', 0, 128, 8},     {'d', 0, 136, 8},     {'d', 0, 144, 8},   {'d', 0, 152, 8},
    {'d', 0, 160, 8},     {'d', 0, 168, 8},     {'d', 0, 176, 8},     {'d', 0, 184, 8},   {'d', 0, 192, 8},
    {'d', 0, 200, 8},     {'d', 0, 208, 8},     {'d', 0, 216, 8},     {'d', 0, 224, 8},   {'d', 0, 232, 8},
    {'d', 0, 240, 8},     {'d', 0, 248, 8},     {'d', 0, 256, 8},     {'v', 20, 264, 20}, {'d', 0, 284, 8},
    {'d', 0, 292, 8},     {'v', 31, 300, 31},   {'v', 11, 331, 11},   {'v', 11, 342, 11}, {'v', 6, 353, 6},
    {'d', 0, 359, 8},     {'v', 31, 367, 31},   {'v', 31, 398, 31},   {'v', 6, 429, 6},   {'v', 65, 435, 65},
    {'d', 0, 500, 8},     {'v', 65, 508, 65},   {'v', 65, 573, 65},   {'v', 11, 638, 11}, {'v', 16384, 649, 16384},
    {'v', 65, 17033, 65}, {'v', 21, 17098, 21}, {'v', 31, 17119, 31}, {'v', 6, 17150, 6}, {'v', 20, 17156, 20},
    {'d', 0, 17176, 8},   {'d', 0, 17184, 8},   {'d', 0, 17192, 8},   {'d', 0, 17200, 8},
};
static_assert(offsetof(tagZDDBOPENCURSOR, sqladdr) == 0);
static_assert(offsetof(tagZDDBOPENCURSOR, sqlhash) == 17);
static_assert(offsetof(tagZDDBOPENCURSOR, sqlcmd) == 25);
const Field kOpenCursorsFields[] = {
    {'s', 17, 0, 17},
    {'d', 0, 17, 8},
    {'v', 1002, 25, 1001},
};
static_assert(offsetof(tagZDDBSESSIONEVENT, event) == 0);
static_assert(offsetof(tagZDDBSESSIONEVENT, waits) == 65);
static_assert(offsetof(tagZDDBSESSIONEVENT, timeouts) == 73);
static_assert(offsetof(tagZDDBSESSIONEVENT, waittime) == 81);
const Field kSessionEventsFields[] = {
    {'v', 66, 0, 65},
    {'d', 0, 65, 8},
    {'d', 0, 73, 8},
    {'d', 0, 81, 8},
};
static_assert(offsetof(tagZDDBLOCK, userName) == 0);
static_assert(offsetof(tagZDDBLOCK, SessionID) == 31);
static_assert(offsetof(tagZDDBLOCK, type) == 39);
static_assert(offsetof(tagZDDBLOCK, heldMode) == 80);
static_assert(offsetof(tagZDDBLOCK, requestMode) == 121);
static_assert(offsetof(tagZDDBLOCK, resource1) == 162);
static_assert(offsetof(tagZDDBLOCK, resource2) == 203);
static_assert(offsetof(tagZDDBLOCK, objectName) == 244);
static_assert(offsetof(tagZDDBLOCK, objectSchema) == 275);
static_assert(offsetof(tagZDDBLOCK, objectType) == 306);
const Field kLocksFields[] = {
    {'v', 34, 0, 31},   {'d', 0, 31, 8},    {'v', 42, 39, 41},  {'v', 42, 80, 41},  {'v', 42, 121, 41},
    {'v', 42, 162, 41}, {'v', 42, 203, 41}, {'v', 34, 244, 31}, {'v', 34, 275, 31}, {'v', 14, 306, 13},
};
static_assert(offsetof(tagZDDBSESSIONWAIT, sess_id) == 0);
static_assert(offsetof(tagZDDBSESSIONWAIT, username) == 8);
static_assert(offsetof(tagZDDBSESSIONWAIT, wait_event) == 39);
static_assert(offsetof(tagZDDBSESSIONWAIT, wait_time) == 104);
static_assert(offsetof(tagZDDBSESSIONWAIT, wait_state) == 112);
const Field kSessionWaitListFields[] = {
    {'d', 0, 0, 8}, {'v', 34, 8, 31}, {'v', 66, 39, 65}, {'d', 0, 104, 8}, {'v', 34, 112, 31},
};

// Fields of the session detail block in record order.
const char *const kSessionDataNames[] = {"open_cursors",
                                         "commits",
                                         "CPU_used",
                                         "CPU_call_start",
                                         "CPU_this_call",
                                         "connect_hsecs",
                                         "logical_reads",
                                         "db_block_gets",
                                         "consistent_gets",
                                         "physical_reads",
                                         "db_block_changes",
                                         "user_calls",
                                         "parse_count",
                                         "execute_count",
                                         "recursive_calls",
                                         "sorts_disk",
                                         "sorts_memory",
                                         "table_scan_rows_gotten",
                                         "table_scan_blocks_gotten",
                                         "table_fetch_rowid",
                                         "table_scans_short",
                                         "table_scans_long",
                                         "table_fetch_cont_row",
                                         "uga_memory_KB",
                                         "uga_memory_max_KB",
                                         "pga_memory_KB",
                                         "pga_memory_max_KB",
                                         "SQLnet_rndtrips",
                                         "SQLnetKB_to_client",
                                         "SQLnetKB_from_client",
                                         "dblink_rndtrips",
                                         "dblinkKB_to_client",
                                         "dblinkKB_from_client",
                                         "sesstat_date",
                                         "sess_sid",
                                         "sess_serial",
                                         "sess_usrname",
                                         "sess_status",
                                         "sess_conn_type",
                                         "sess_lockwait_TF",
                                         "sess_lockhold_sid",
                                         "sess_lockwait_objname",
                                         "sess_lockwait_objschema",
                                         "sess_latchwait_TF",
                                         "sess_latchname",
                                         "sess_latchhold_sid",
                                         "sess_program",
                                         "sess_machine",
                                         "sess_ospid",
                                         "sess_sqltext",
                                         "sess_wait_event",
                                         "sess_wait_state",
                                         "sess_trx_rbsname",
                                         "sess_trx_rbs_TF",
                                         "sess_conn_time",
                                         "sess_conn_dur_s",
                                         "sess_tot_waittime_s",
                                         "db_physical_reads",
                                         "db_logical_reads"};

class SessionQueries : public ::testing::Test {
 protected:
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(SessionQueries, RecordsTranslateAtTheirOffsets) {
  Probe<CZdDbDataSessions> sessions(&db);
  Probe<CZdDbDataSessionData> data(&db, 7);
  Probe<CZdDbDataOpenCursors> cursors(&db, 7);
  Probe<CZdDbDataSessionEvents> events(&db, 7);
  Probe<CZdDbDataLocks> locks(&db, 7, 0);
  Probe<CZdDbDataSessionWaitList> waits(&db);
  struct Case {
    const char *name;
    ZDDB_XLAT xlat;
    ZDDB_FETCH fetch;
    ZDDB_GET get;
    unsigned dataSize, rowSize, recSize;
    const Field *fields;
    size_t n;
  } cases[] = {
      {"sessions", sessions.pXlat(), sessions.pFetch(), sessions.pGet(), sessions.dataSize(), 176,
       sizeof(tagZDDBSESSIONS), kSessionsFields, std::size(kSessionsFields)},
      {"detail", data.pXlat(), data.pFetch(), data.pGet(), data.dataSize(), 17244, sizeof(tagZDDBSESSIONDATA),
       kSessionDataFields, std::size(kSessionDataFields)},
      {"cursors", cursors.pXlat(), cursors.pFetch(), cursors.pGet(), cursors.dataSize(), 1029,
       sizeof(tagZDDBOPENCURSOR), kOpenCursorsFields, std::size(kOpenCursorsFields)},
      {"events", events.pXlat(), events.pFetch(), events.pGet(), events.dataSize(), 92, sizeof(tagZDDBSESSIONEVENT),
       kSessionEventsFields, std::size(kSessionEventsFields)},
      {"locks", locks.pXlat(), locks.pFetch(), locks.pGet(), locks.dataSize(), 352, sizeof(tagZDDBLOCK), kLocksFields,
       std::size(kLocksFields)},
      {"waits", waits.pXlat(), waits.pFetch(), waits.pGet(), waits.dataSize(), 156, sizeof(tagZDDBSESSIONWAIT),
       kSessionWaitListFields, std::size(kSessionWaitListFields)},
  };
  static_assert(sizeof(tagZDDBSESSIONS) == 154 && sizeof(tagZDDBSESSIONDATA) == 17208 &&
                sizeof(tagZDDBOPENCURSOR) == 1026 && sizeof(tagZDDBSESSIONEVENT) == 89 && sizeof(tagZDDBLOCK) == 319 &&
                sizeof(tagZDDBSESSIONWAIT) == 143);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(+c.dataSize, +c.rowSize);
    zdtest::checkXlat(c.xlat, c.fields, c.n, c.rowSize, c.recSize);
    zdtest::checkRowSizeRefused(nullptr, c.fetch, c.get, c.rowSize);
  }
  // The detail block is a single-row call, the others cursor lists.
  EXPECT_TRUE(data.pOpen() == nullptr && data.pFetch() == nullptr && data.pGet() != nullptr);
  EXPECT_TRUE(locks.pOpen() != nullptr && locks.pGet() == nullptr);
}

TEST_F(SessionQueries, DetailBlockTextFollowsItsFieldTable) {
  std::vector<std::string> names(std::begin(kSessionDataNames), std::end(kSessionDataNames));
  ASSERT_EQ(names.size(), 59u);
  std::vector<std::string> outputs(names.begin(), names.end() - 2);  // the two hit-ratio reads come last
  std::string text =
      "begin k$sess . get_dbhitratio_data ( :nRc:InRc , :db_physical_reads:Idb_physical_reads , "
      ":db_logical_reads:Idb_logical_reads ) ; k$sess . get_session_data ( :nID:InID , :nRc:InRc , " +
      zdtest::withIndicators(outputs) + " ) ; END ;";
  EXPECT_EQ(text.size(), 2210u);
  EXPECT_EQ(std::string(CZdDbDataSessionData::statement), text);
  EXPECT_EQ(strlen(CZdDbDataSessionData::statement), 2210u);
  // Bind order: nRc, the two reads, nID, then the 57 outputs.
  std::vector<std::string> binds = {"nRc", "db_physical_reads", "db_logical_reads", "nID"};
  binds.insert(binds.end(), outputs.begin(), outputs.end());
  EXPECT_EQ(zdtest::hostNames(CZdDbDataSessionData::statement), binds);
  EXPECT_EQ(binds.size(), 61u);
}

TEST_F(SessionQueries, ListStatementsAndInputs) {
  EXPECT_STREQ(CZdDbDataSessions::statement, "begin k$cvar . open_session_list2 ( :curvar ) ; END ;");
  EXPECT_STREQ(CZdDbDataOpenCursors::statement, "begin k$sess . open_opencurs_list ( :curvar , :nSid ) ; END ;");
  EXPECT_STREQ(CZdDbDataSessionEvents::statement, "begin k$sess . open_sessevent_list ( :curvar , :nSid ) ; END ;");
  EXPECT_STREQ(CZdDbDataLocks::statement,
               "begin k$cvar . open_lock_list ( :curvar , :nSid:ISid , :szType:IszType ) ; END ;");
  EXPECT_STREQ(CZdDbDataSessionWaitList::statement, "begin k$cvar . open_sessionwait_list ( :curvar ) ; END ;");

  // Session 0 binds NULL for the lock list, a value for the other lists.
  struct LockCase {
    int sid, all;
    short ind;
    const char *type;
  } lockCases[] = {
      {0, 0, -1, "CONTENTION"}, {0, 1, -1, "ALL LOCKS"}, {42, 7, 0, "ALL LOCKS"}, {42, 0, 0, "CONTENTION"}};
  for (const LockCase &c : lockCases) {
    Probe<CZdDbDataLocks> q(&db, c.sid, c.all);
    auto *p = static_cast<CZdDbDataLocks::Params *>(q.fetchData());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(+p->nSid, +c.sid);
    EXPECT_EQ(+p->ISid, +c.ind);
    EXPECT_STREQ(p->szType, c.type);
    EXPECT_EQ(+p->IszType, 0);
  }
  Probe<CZdDbDataOpenCursors> cursors(&db, 0);
  EXPECT_EQ(static_cast<CZdDbDataOpenCursors::Params *>(cursors.fetchData())->nSid, 0);
  Probe<CZdDbDataSessionEvents> events(&db, 12);
  EXPECT_EQ(static_cast<CZdDbDataSessionEvents::Params *>(events.fetchData())->nSid, 12);
  Probe<CZdDbDataSessionData> data(&db, 33);
  EXPECT_EQ(static_cast<CZdDbDataSessionData::Params *>(data.fetchData())->nID, 33);
}

TEST_F(SessionQueries, TextsAreCutToTheirFields) {
  // An SQL text over 16,383 characters and an open cursor's text over 1,000.
  Probe<CZdDbDataSessionData> data(&db, 1);
  std::vector<unsigned char> row(17244, 0);
  unsigned sqlOff = 0;
  for (const Field &f : kSessionDataFields) {
    if (f.off == offsetof(tagZDDBSESSIONDATA, sess_sqltext)) break;
    sqlOff += zdtest::rowBytes(f);
  }
  uint16_t len = 16384;
  memcpy(&row[sqlOff], &len, 2);
  memset(&row[sqlOff + 2], 'q', 16384);
  auto rec = std::make_unique<tagZDDBSESSIONDATA>();
  data.pXlat()(rec.get(), row.data(), 0);
  EXPECT_EQ(strlen(rec->sess_sqltext), 16383u);
  EXPECT_EQ(+rec->sess_wait_event[0], 0);

  Probe<CZdDbDataOpenCursors> cursors(&db, 1);
  std::vector<unsigned char> crow(1029, 0);
  memcpy(&crow[0], "0123456789ABCDEF", 17);
  double hash = 4242;
  memcpy(&crow[17], &hash, 8);
  len = 1002;
  memcpy(&crow[25], &len, 2);
  memset(&crow[27], 's', 1002);
  tagZDDBOPENCURSOR c;
  cursors.pXlat()(&c, crow.data(), 0);
  EXPECT_STREQ(c.sqladdr, "0123456789ABCDEF");
  EXPECT_EQ(+c.sqlhash, 4242);
  EXPECT_EQ(strlen(c.sqlcmd), 1000u);
}

}  // namespace
