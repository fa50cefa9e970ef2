// Storage and shared-server lists: record layouts, statement texts, filters.
#include <gtest/gtest.h>

#include "zddbstor.h"
#include "zddbsess_layout.h"

using zdtest::Field;
using zdtest::Probe;

namespace {

static_assert(offsetof(tagZDDBSEGFAIL, seg_failreason) == 124 && offsetof(tagZDDBSEGFAIL, seg_faildate) == 135 &&
              offsetof(tagZDDBSEGFAIL, seg_failmin) == 155);
static_assert(offsetof(tagZDDBSEGMENT, seg_type) == 93 && offsetof(tagZDDBSEGMENT, seg_size_KB) == 114);
static_assert(offsetof(tagZDDBSYNONYM, syn_dblink) == 124);
static_assert(offsetof(tagZDDBDBLINK, dbl_schema) == 129 && offsetof(tagZDDBDBLINK, dbl_connect_string) == 191 &&
              offsetof(tagZDDBDBLINK, dbl_create_date) == 447 && offsetof(tagZDDBDBLINK, dbl_remote_passwd) == 467 &&
              offsetof(tagZDDBDBLINK, dbl_isopen) == 498);
static_assert(offsetof(tagZDDBROLLBACKSEG, rbs_status) == 39 && offsetof(tagZDDBROLLBACKSEG, rbs_xacts) == 91 &&
              offsetof(tagZDDBROLLBACKSEG, rbs_byteswritten) == 107 && offsetof(tagZDDBROLLBACKSEG, rbs_waits) == 195);
static_assert(offsetof(tagZDDBUNDOSEGTRX, trx_sessid) == 70 && offsetof(tagZDDBUNDOSEGTRX, trx_SQLstmt) == 78);
static_assert(offsetof(tagZDDBMTSDISP, disp_protocol) == 23 && offsetof(tagZDDBMTSDISP, disp_queued) == 68);
static_assert(offsetof(tagZDDBMTSSERV, serv_requests) == 23 && offsetof(tagZDDBMTSSERV, serv_username) == 55);
static_assert(offsetof(tagZDDBMTSRESP, queue_total) == 22);
static_assert(offsetof(tagZDDBMTSREQ, circuit_status) == 39 && offsetof(tagZDDBMTSREQ, queue_name) == 50 &&
              offsetof(tagZDDBMTSREQ, disp_name) == 67);

const Field kSegFailMin[] = {{'d', 0, 0, 8}};
const Field kSegFail[] = {{'v', 34, 0, 31},  {'v', 34, 31, 31}, {'v', 34, 62, 31}, {'v', 34, 93, 31},
                          {'v', 14, 124, 11}, {'v', 22, 135, 20}, {'d', 0, 155, 8}};
const Field kSegment[] = {{'v', 34, 0, 31}, {'v', 34, 31, 31}, {'v', 34, 62, 31}, {'v', 22, 93, 21}, {'d', 0, 114, 8}};
const Field kSynonym[] = {{'v', 34, 0, 31}, {'v', 34, 31, 31}, {'v', 34, 62, 31}, {'v', 34, 93, 31},
                          {'v', 130, 124, 129}};
const Field kDbLink[] = {{'v', 130, 0, 129}, {'v', 34, 129, 31}, {'v', 34, 160, 31}, {'v', 258, 191, 256},
                         {'v', 22, 447, 20}, {'v', 34, 467, 31}, {'v', 6, 498, 6}};
const Field kRollback[] = {{'d', 0, 0, 8},   {'v', 34, 8, 31},  {'v', 22, 39, 21}, {'v', 34, 60, 31},
                           {'d', 0, 91, 8},  {'d', 0, 99, 8},   {'d', 0, 107, 8},  {'d', 0, 115, 8},
                           {'d', 0, 123, 8}, {'d', 0, 131, 8},  {'d', 0, 139, 8},  {'d', 0, 147, 8},
                           {'d', 0, 155, 8}, {'d', 0, 163, 8},  {'d', 0, 171, 8},  {'d', 0, 179, 8},
                           {'d', 0, 187, 8}, {'d', 0, 195, 8}};
const Field kUndo[] = {{'d', 0, 0, 8}, {'v', 34, 8, 31}, {'v', 34, 39, 31}, {'d', 0, 70, 8}, {'v', 16386, 78, 16384}};
const Field kBusy[] = {{'v', 6, 0, 6}, {'d', 0, 6, 8}, {'d', 0, 14, 8}};
const Field kDisp[] = {{'v', 6, 0, 6},  {'v', 18, 6, 17}, {'v', 22, 23, 21}, {'d', 0, 44, 8},
                       {'d', 0, 52, 8}, {'d', 0, 60, 8},  {'d', 0, 68, 8}};
const Field kServ[] = {{'v', 6, 0, 6},  {'v', 18, 6, 17}, {'d', 0, 23, 8},   {'d', 0, 31, 8},
                       {'d', 0, 39, 8}, {'d', 0, 47, 8},  {'v', 34, 55, 31}};
const Field kResp[] = {{'v', 6, 0, 6}, {'d', 0, 6, 8}, {'d', 0, 14, 8}, {'d', 0, 22, 8}};
const Field kReq[] = {{'d', 0, 0, 8}, {'v', 34, 8, 31}, {'v', 14, 39, 11}, {'v', 18, 50, 17}, {'v', 6, 67, 6}};

class StorageLists : public ::testing::Test {
 protected:
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(StorageLists, RecordsTranslateAtTheirOffsets) {
  Probe<CZdDbDataSegmentFailMin> failMin(&db, 0);
  Probe<CZdDbDataSegmentFail> fail(&db, 0);
  Probe<CZdDbDataSegmentList> seg(&db, nullptr, nullptr, nullptr, nullptr);
  Probe<CZdDbDataSynonymList> syn(&db, nullptr, nullptr, nullptr, nullptr);
  Probe<CZdDbDataDbLinkList> link(&db, nullptr);
  Probe<CZdDbDataRollbackSeg> rbs(&db);
  Probe<CZdDbDataUndoSegtrx> undo(&db, 3);
  Probe<CZdDbDataMTSdispBusyList> dispBusy(&db);
  Probe<CZdDbDataMTSservBusyList> servBusy(&db);
  Probe<CZdDbDataMTSdispList> disp(&db);
  Probe<CZdDbDataMTSservList> serv(&db);
  Probe<CZdDbDataMTSrespList> resp(&db);
  Probe<CZdDbDataMTSreqList> req(&db);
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
#define K_CASE(q, rowSize, rec, fields, expected) \
  {#q, &q, q.pXlat(), q.pOpen(), q.pFetch(), q.dataSize(), rowSize, sizeof(rec), fields, std::size(fields), \
   decltype(q)::statement, expected}
  Case cases[] = {
      K_CASE(failMin, 8, tagZDDBSEGFAILMIN, kSegFailMin,
             "begin k$cvar . open_segfailmin_list ( :curvar , :nWindowMin:InWindowMin ) ; END ;"),
      K_CASE(fail, 192, tagZDDBSEGFAIL, kSegFail,
             "begin k$cvar . open_segfail_list ( :curvar , :nWindowMin:InWindowMin ) ; END ;"),
      K_CASE(seg, 140, tagZDDBSEGMENT, kSegment,
             "begin k$cvar . open_segment_list ( :curvar , :segSchema:IsegSchema , :segName:IsegName , "
             ":segTbsname:IsegTbsname , :segType:IsegType ) ; END ;"),
      K_CASE(syn, 276, tagZDDBSYNONYM, kSynonym,
             "begin k$cvar . open_synonym_list ( :curvar , :synSchema:IsynSchema , :synName:IsynName , "
             ":synTblname:IsynTblname , :synTblshema:IsynTblshema ) ; END ;"),
      K_CASE(link, 532, tagZDDBDBLINK, kDbLink, "begin k$cvar . open_dblink_list ( :curvar , :dblName:IdblName ) ; END ;"),
      K_CASE(rbs, 216, tagZDDBROLLBACKSEG, kRollback, "begin k$cvar . open_rollback_seglist ( :curvar ) ; END ;"),
      K_CASE(undo, 16476, tagZDDBUNDOSEGTRX, kUndo, "begin k$cvar . open_undo_segtrx_list ( :curvar , :rbsId ) ; END ;"),
      K_CASE(dispBusy, 24, tagZDDBMTSDISPBUSY, kBusy, "begin k$cvar . open_MTSdisp_busylist ( :curvar ) ; END ;"),
      K_CASE(servBusy, 24, tagZDDBMTSSERVBUSY, kBusy, "begin k$cvar . open_MTSserv_busylist ( :curvar ) ; END ;"),
      K_CASE(disp, 84, tagZDDBMTSDISP, kDisp, "begin k$cvar . open_MTSdisp_list ( :curvar ) ; END ;"),
      K_CASE(serv, 96, tagZDDBMTSSERV, kServ, "begin k$cvar . open_MTSserv_list ( :curvar ) ; END ;"),
      K_CASE(resp, 32, tagZDDBMTSRESP, kResp, "begin k$cvar . open_MTSresponse_list ( :curvar ) ; END ;"),
      K_CASE(req, 88, tagZDDBMTSREQ, kReq, "begin k$cvar . open_MTSrequest_list ( :curvar ) ; END ;"),
  };
#undef K_CASE
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.dataSize, c.rowSize);
    EXPECT_STREQ(c.statement, c.expected);
    zdtest::checkXlat(c.xlat, c.fields, c.n, c.rowSize, c.recSize);
    zdtest::checkRowSizeRefused(c.obj, c.fetch, nullptr, c.rowSize);
    tagZDFETCHDATA block = {nullptr, 0, nullptr, 0, nullptr};
    EXPECT_EQ(c.open("db", nullptr, &block), 1);
  }
}

TEST_F(StorageLists, WindowOfZeroMinutes) {
  Probe<CZdDbDataSegmentFailMin> minZero(&db, 0), minFive(&db, 5);
  Probe<CZdDbDataSegmentFail> failZero(&db, 0);
  auto *a = static_cast<CZdDbDataSegmentFailMin::Params *>(minZero.fetchData());
  auto *b = static_cast<CZdDbDataSegmentFailMin::Params *>(minFive.fetchData());
  auto *c = static_cast<CZdDbDataSegmentFail::Params *>(failZero.fetchData());
  EXPECT_EQ(a->InWindowMin, -1);
  EXPECT_EQ(b->InWindowMin, 0);
  EXPECT_EQ(b->nWindowMin, 5);
  EXPECT_EQ(c->InWindowMin, 0);
  EXPECT_EQ(c->nWindowMin, 0);
}

TEST_F(StorageLists, EmptyFiltersAreBoundAsNull) {
  Probe<CZdDbDataSegmentList> none(&db, "", nullptr, "", nullptr);
  auto *p = static_cast<CZdDbDataSegmentList::Params *>(none.fetchData());
  for (short i : p->ind) EXPECT_EQ(i, -1);
  std::string longName(90, 'n');
  Probe<CZdDbDataSegmentList> some(&db, "K$ORA", longName.c_str(), "pg_default", "TABLE");
  p = static_cast<CZdDbDataSegmentList::Params *>(some.fetchData());
  for (short i : p->ind) EXPECT_EQ(i, 0);
  EXPECT_STREQ(p->segSchema, "K$ORA");
  EXPECT_EQ(strlen(p->segName), 70u);
  EXPECT_STREQ(p->segType, "TABLE");
  Probe<CZdDbDataSynonymList> syn(&db, "A", "", nullptr, "D");
  auto *s = static_cast<CZdDbDataSynonymList::Params *>(syn.fetchData());
  EXPECT_EQ(s->ind[0], 0);
  EXPECT_EQ(s->ind[1], -1);
  EXPECT_EQ(s->ind[2], -1);
  EXPECT_EQ(s->ind[3], 0);
  Probe<CZdDbDataDbLinkList> l0(&db, ""), l1(&db, "remote");
  EXPECT_EQ(static_cast<CZdDbDataDbLinkList::Params *>(l0.fetchData())->IdblName, -1);
  EXPECT_STREQ(static_cast<CZdDbDataDbLinkList::Params *>(l1.fetchData())->dblName, "remote");
}

}  // namespace
