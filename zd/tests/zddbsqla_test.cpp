// SQL area, cache and file I/O lists: record layouts, statement texts, inputs.
#include <gtest/gtest.h>

#include "zddbsqla.h"
#include "zddbsess_layout.h"

using zdtest::Field;
using zdtest::Probe;

namespace {

// Layout tables: every field of every record with its row column.
static_assert(offsetof(tagZDDBSQLAREA, sqla_diskrds) == 0);
static_assert(offsetof(tagZDDBSQLAREA, sqla_diskrds_exec) == 8);
static_assert(offsetof(tagZDDBSQLAREA, sqla_bufgets) == 16);
static_assert(offsetof(tagZDDBSQLAREA, sqla_bufgets_exec) == 24);
static_assert(offsetof(tagZDDBSQLAREA, sqla_sorts) == 32);
static_assert(offsetof(tagZDDBSQLAREA, sqla_execs) == 40);
static_assert(offsetof(tagZDDBSQLAREA, sqla_parses) == 48);
static_assert(offsetof(tagZDDBSQLAREA, sqla_totmem_KB) == 56);
static_assert(offsetof(tagZDDBSQLAREA, sqla_usrsopen) == 64);
static_assert(offsetof(tagZDDBSQLAREA, sqla_addr) == 72);
static_assert(offsetof(tagZDDBSQLAREA, sqla_hash) == 89);
static_assert(offsetof(tagZDDBSQLAREA, sqla_sqlcmd_30) == 97);
static_assert(offsetof(tagZDDBSQLAREA, sqla_rows_proc) == 128);
static_assert(offsetof(tagZDDBSQLAREA, sqla_parse_user) == 136);
const Field kSqlAreaFields[] = {
    {'d', 0, 0, 8},  {'d', 0, 8, 8},    {'d', 0, 16, 8},  {'d', 0, 24, 8},    {'d', 0, 32, 8},
    {'d', 0, 40, 8}, {'d', 0, 48, 8},   {'d', 0, 56, 8},  {'d', 0, 64, 8},    {'s', 17, 72, 17},
    {'d', 0, 89, 8}, {'v', 34, 97, 31}, {'d', 0, 128, 8}, {'v', 34, 136, 31},
};
static_assert(offsetof(tagZDDBUSEROPEN, sess_id) == 0);
static_assert(offsetof(tagZDDBUSEROPEN, sess_serial) == 8);
static_assert(offsetof(tagZDDBUSEROPEN, sess_usrname) == 16);
static_assert(offsetof(tagZDDBUSEROPEN, sess_sqlactive) == 47);
const Field kUserOpensFields[] = {
    {'d', 0, 0, 8},
    {'d', 0, 8, 8},
    {'v', 34, 16, 31},
    {'v', 6, 47, 6},
};
static_assert(offsetof(tagZDDBLIBCACHE, cache_namespace) == 0);
static_assert(offsetof(tagZDDBLIBCACHE, shpool_mem_KB) == 16);
static_assert(offsetof(tagZDDBLIBCACHE, gets) == 24);
static_assert(offsetof(tagZDDBLIBCACHE, gethits) == 32);
static_assert(offsetof(tagZDDBLIBCACHE, pins) == 40);
static_assert(offsetof(tagZDDBLIBCACHE, pinhits) == 48);
static_assert(offsetof(tagZDDBLIBCACHE, reloads) == 56);
const Field kLibCacheFields[] = {
    {'v', 18, 0, 16}, {'d', 0, 16, 8}, {'d', 0, 24, 8}, {'d', 0, 32, 8},
    {'d', 0, 40, 8},  {'d', 0, 48, 8}, {'d', 0, 56, 8},
};
static_assert(offsetof(tagZDDBDICACHE, cache_id) == 0);
static_assert(offsetof(tagZDDBDICACHE, cache_name) == 8);
static_assert(offsetof(tagZDDBDICACHE, usage) == 41);
static_assert(offsetof(tagZDDBDICACHE, gets) == 49);
static_assert(offsetof(tagZDDBDICACHE, getmisses) == 57);
const Field kDiCacheFields[] = {
    {'d', 0, 0, 8}, {'v', 34, 8, 33}, {'d', 0, 41, 8}, {'d', 0, 49, 8}, {'d', 0, 57, 8},
};
static_assert(offsetof(tagZDDBWAITSTAT, blk_class) == 0);
static_assert(offsetof(tagZDDBWAITSTAT, wait_count) == 19);
static_assert(offsetof(tagZDDBWAITSTAT, wait_time) == 27);
const Field kWaitStatFields[] = {
    {'v', 22, 0, 19},
    {'d', 0, 19, 8},
    {'d', 0, 27, 8},
};
static_assert(offsetof(tagZDDBLATCHSTAT, latch_id) == 0);
static_assert(offsetof(tagZDDBLATCHSTAT, latch_name) == 8);
static_assert(offsetof(tagZDDBLATCHSTAT, gets) == 73);
static_assert(offsetof(tagZDDBLATCHSTAT, misses) == 81);
static_assert(offsetof(tagZDDBLATCHSTAT, sleeps) == 89);
static_assert(offsetof(tagZDDBLATCHSTAT, immed_gets) == 97);
static_assert(offsetof(tagZDDBLATCHSTAT, immed_misses) == 105);
const Field kLatchGetmissDetailFields[] = {
    {'d', 0, 0, 8},  {'v', 66, 8, 65}, {'d', 0, 73, 8},  {'d', 0, 81, 8},
    {'d', 0, 89, 8}, {'d', 0, 97, 8},  {'d', 0, 105, 8},
};
static_assert(offsetof(tagZDDBHOG, sess_sid) == 0);
static_assert(offsetof(tagZDDBHOG, sess_serial) == 8);
static_assert(offsetof(tagZDDBHOG, sess_usrname) == 16);
static_assert(offsetof(tagZDDBHOG, sess_status) == 47);
static_assert(offsetof(tagZDDBHOG, sess_conn_type) == 58);
static_assert(offsetof(tagZDDBHOG, sess_conn_secs) == 69);
static_assert(offsetof(tagZDDBHOG, sess_idle_secs) == 77);
static_assert(offsetof(tagZDDBHOG, sess_cpu) == 85);
static_assert(offsetof(tagZDDBHOG, sess_physrds) == 93);
static_assert(offsetof(tagZDDBHOG, sess_blkchgs) == 101);
static_assert(offsetof(tagZDDBHOG, sess_disksorts) == 109);
static_assert(offsetof(tagZDDBHOG, sess_blkgets) == 117);
static_assert(offsetof(tagZDDBHOG, sess_congets) == 125);
static_assert(offsetof(tagZDDBHOG, sess_HOGstat) == 133);
static_assert(offsetof(tagZDDBHOG, sess_machine) == 141);
const Field kHogListFields[] = {
    {'d', 0, 0, 8},   {'d', 0, 8, 8},   {'v', 34, 16, 31}, {'v', 14, 47, 11}, {'v', 14, 58, 11},
    {'d', 0, 69, 8},  {'d', 0, 77, 8},  {'d', 0, 85, 8},   {'d', 0, 93, 8},   {'d', 0, 101, 8},
    {'d', 0, 109, 8}, {'d', 0, 117, 8}, {'d', 0, 125, 8},  {'d', 0, 133, 8},  {'v', 66, 141, 65},
};
static_assert(offsetof(tagZDDBFILEWAIT, event_name) == 0);
static_assert(offsetof(tagZDDBFILEWAIT, total_waits) == 65);
static_assert(offsetof(tagZDDBFILEWAIT, total_waittime) == 73);
const Field kDataFileDetailFields[] = {
    {'v', 66, 0, 65},
    {'d', 0, 65, 8},
    {'d', 0, 73, 8},
};
const Field kRedoLogFileDetailFields[] = {
    {'v', 66, 0, 65},
    {'d', 0, 65, 8},
    {'d', 0, 73, 8},
};
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_name) == 0);
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_tbsname) == 258);
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_physrds) == 289);
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_physwrts) == 297);
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_physblksrd) == 305);
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_physblkswrt) == 313);
static_assert(offsetof(tagZDDBDATAFILEIO2, dbf_blks_per_rd) == 321);
const Field kDatafileIOList2Fields[] = {
    {'v', 258, 0, 258}, {'v', 34, 258, 31}, {'d', 0, 289, 8}, {'d', 0, 297, 8},
    {'d', 0, 305, 8},   {'d', 0, 313, 8},   {'d', 0, 321, 8},
};

class SqlAreaQueries : public ::testing::Test {
 protected:
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(SqlAreaQueries, RecordsTranslateAtTheirOffsets) {
  Probe<CZdDbDataSqlArea> area(&db, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  Probe<CZdDbDataUserOpens> opens(&db, "ABC", 1);
  Probe<CZdDbDataLibCache> lib(&db);
  Probe<CZdDbDataDiCache> di(&db);
  Probe<CZdDbDataWaitStat> wait(&db);
  Probe<CZdDbDataLatchGetmissDetail> latch(&db);
  Probe<CZdDbDataHogList> hog(&db);
  Probe<CZdDbDataDataFileDetail> dbwr(&db);
  Probe<CZdDbDataRedoLogFileDetail> lgwr(&db);
  Probe<CZdDbDataDatafileIOList2> io(&db);
  static_assert(sizeof(tagZDDBSQLAREA) == 167 && sizeof(tagZDDBUSEROPEN) == 53 && sizeof(tagZDDBLIBCACHE) == 64 &&
                sizeof(tagZDDBDICACHE) == 65 && sizeof(tagZDDBWAITSTAT) == 35 && sizeof(tagZDDBLATCHSTAT) == 113 &&
                sizeof(tagZDDBHOG) == 206 && sizeof(tagZDDBFILEWAIT) == 81 && sizeof(tagZDDBDATAFILEIO2) == 329);
  struct Case {
    const char *name;
    CZdDbDataBase *obj;
    ZDDB_XLAT xlat;
    ZDDB_OPEN open;
    ZDDB_FETCH fetch;
    unsigned dataSize, rowSize, recSize;
    const Field *fields;
    size_t n;
    const char *statement, *expected;
  };
#define K_CASE(name, q, rowSize, rec, fields, expected) \
  {name,                                                \
   &q,                                                  \
   q.pXlat(),                                           \
   q.pOpen(),                                           \
   q.pFetch(),                                          \
   q.dataSize(),                                        \
   rowSize,                                             \
   sizeof(rec),                                         \
   fields,                                              \
   std::size(fields),                                   \
   decltype(q)::statement,                              \
   expected}
  Case cases[] = {
      K_CASE("sqlarea", area, 177, tagZDDBSQLAREA, kSqlAreaFields,
             "begin k$cvar . open_sqlarea_list ( :curvar , :nDiskRds:IDiskRds , :dDiskRdsExec:IDiskRdsExec , "
             ":nBufGets:IBufGets , :dBufGetsExec:IBufGetsExec , :nSorts:ISorts , :nExecs:IExecs , :nParses:IParses , "
             ":dTotMemKB:ITotMemKB , :nUsersOpen:IUsersOpen , :nRowsProc:IRowsProc ) ; END ;"),
      K_CASE("useropens", opens, 60, tagZDDBUSEROPEN, kUserOpensFields,
             "begin k$cvar . open_sql_usropens ( :curvar , :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;"),
      K_CASE("libcache", lib, 68, tagZDDBLIBCACHE, kLibCacheFields, "begin k$cvar . open_libcache ( :curvar ) ; END ;"),
      K_CASE("dicache", di, 68, tagZDDBDICACHE, kDiCacheFields, "begin k$cvar . open_dicache ( :curvar ) ; END ;"),
      K_CASE("waitstat", wait, 40, tagZDDBWAITSTAT, kWaitStatFields,
             "begin k$cvar . open_waitstat ( :curvar ) ; END ;"),
      K_CASE("latch", latch, 116, tagZDDBLATCHSTAT, kLatchGetmissDetailFields,
             "begin k$cvar . open_latchstat ( :curvar ) ; END ;"),
      K_CASE("hog", hog, 224, tagZDDBHOG, kHogListFields, "begin k$cvar . open_session_hoglist ( :curvar ) ; END ;"),
      K_CASE("dbwr", dbwr, 84, tagZDDBFILEWAIT, kDataFileDetailFields,
             "begin k$cvar . open_DBWR_Iowaits ( :curvar ) ; END ;"),
      K_CASE("lgwr", lgwr, 84, tagZDDBFILEWAIT, kRedoLogFileDetailFields,
             "begin k$cvar . open_LGWR_Iowaits ( :curvar ) ; END ;"),
      K_CASE("io", io, 336, tagZDDBDATAFILEIO2, kDatafileIOList2Fields,
             "begin k$cvar . open_datafile_io_list ( :curvar ) ; END ;"),
  };
#undef K_CASE
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(+c.dataSize, +c.rowSize);
    EXPECT_STREQ(c.statement, c.expected);
    EXPECT_NE(+c.open, nullptr);
    zdtest::checkXlat(c.xlat, c.fields, c.n, c.rowSize, c.recSize);
    zdtest::checkRowSizeRefused(c.obj, c.fetch, nullptr, c.rowSize);
    // Without a cursor variable the open step runs nothing.
    tagZDFETCHDATA block = {nullptr, 0, nullptr, 0, nullptr};
    EXPECT_EQ(c.open("db", nullptr, &block), 1);
    EXPECT_EQ(+block.fOpen, 0);
  }
}

TEST_F(SqlAreaQueries, ThresholdsAreSentAsValues) {
  Probe<CZdDbDataSqlArea> zero(&db, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  auto *p = static_cast<CZdDbDataSqlArea::Params *>(zero.fetchData());
  for (short i : p->ind) EXPECT_EQ(i, 0);
  EXPECT_EQ(+p->nDiskRds, 0);
  Probe<CZdDbDataSqlArea> q(&db, 1, 2.5, 3, 4.5, 5, 6, 7, 8.5, 9, 10);
  p = static_cast<CZdDbDataSqlArea::Params *>(q.fetchData());
  EXPECT_TRUE(p->nDiskRds == 1 && p->dDiskRdsExec == 2.5 && p->nBufGets == 3 && p->dBufGetsExec == 4.5 &&
              p->nSorts == 5 && p->nExecs == 6 && p->nParses == 7 && p->dTotMemKB == 8.5 && p->nUsersOpen == 9 &&
              p->nRowsProc == 10);
  for (short i : p->ind) EXPECT_EQ(i, 0);
}

TEST_F(SqlAreaQueries, AddressHoldsAtMostSixteenCharacters) {
  struct Case {
    const char *in, *sent;
  } cases[] = {
      {"00000000DEADBEEF", "00000000DEADBEEF"}, {"0123456789ABCDEF77", "0123456789ABCDEF"}, {"", ""}, {nullptr, ""}};
  for (const Case &c : cases) {
    Probe<CZdDbDataUserOpens> q(&db, c.in, 12.0);
    auto *p = static_cast<CZdDbDataUserOpens::Params *>(q.fetchData());
    EXPECT_STREQ(p->sqlAddr, c.sent);
    EXPECT_EQ(+p->sqlHash, 12.0);
    EXPECT_EQ(+p->IsqlAddr, 0);
    EXPECT_EQ(+p->IsqlHash, 0);
  }
}

}  // namespace
