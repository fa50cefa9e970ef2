// Storage and collector kinds on hand-built rows: field maps against the
// row layouts (the configuration record's odd offsets included), the
// parameters as built and set, and a failed status fetch after a good one.
#include <gtest/gtest.h>

#include <memory>

#include "kzdcoll.h"
#include "kzdrows.h"
#include "kzdstor.h"
#include "zddbinst.h"
#include "zddbrepl.h"
#include "zddbstor.h"

using namespace kzdtest;

namespace {

typedef CKZdDataSegmentFailMin SFM;
typedef CKZdDataSegmentFail SF;
typedef CKZdDataSegmentList SL;
typedef CKZdDataSynonymList SY;
typedef CKZdDataDbLinkList DL;
typedef CKZdDataShPoolFree SP;
typedef CKZdDataBgStatus BS;
typedef CKZdDataBgConfig BC;
typedef CKZdDataReplayList RL;

const std::vector<Field<BS>> statusMap = {
    text(0, &BS::exec_status),      text(13, &BS::collect_status), text(26, &BS::bench_status),
    text(39, &BS::alarm_status),    text(52, &BS::segwatch_status), text(65, &BS::detail_status),
    text(78, &BS::debug_status),    text(91, &BS::keep_pkgs),       num(104, &BS::collect_interval),
    num(112, &BS::bench_interval),  num(120, &BS::alarm_interval),  num(128, &BS::job_no),
    text(136, &BS::start_sysdate)};

TEST(KZdStorageKinds, FieldMaps) {
  fieldMap<SFM>(sizeof(tagZDDBSEGFAILMIN), {num(0, &SFM::seg_failmin)});
  fieldMap<SF>(sizeof(tagZDDBSEGFAIL), {text(0, &SF::seg_schema), text(31, &SF::seg_name), text(62, &SF::seg_type),
                                        text(93, &SF::seg_tbsname), text(124, &SF::seg_failreason),
                                        text(135, &SF::seg_faildate), num(155, &SF::seg_failmin)});
  fieldMap<SL>(sizeof(tagZDDBSEGMENT), {text(0, &SL::seg_tbsname), text(31, &SL::seg_schema), text(62, &SL::seg_name),
                                        text(93, &SL::seg_type), num(114, &SL::seg_size_KB)});
  fieldMap<SY>(sizeof(tagZDDBSYNONYM), {text(0, &SY::syn_name), text(31, &SY::syn_schema),
                                        text(62, &SY::syn_tblschema), text(93, &SY::syn_tblname),
                                        text(124, &SY::syn_dblink)});
  fieldMap<DL>(sizeof(tagZDDBDBLINK),
               {text(0, &DL::dbl_linkname), text(129, &DL::dbl_schema), text(160, &DL::dbl_remote_schema),
                text(191, &DL::dbl_connect_string), text(447, &DL::dbl_create_date),
                text(467, &DL::dbl_remote_passwd), text(498, &DL::dbl_isopen)});
  fieldMap<SP>(sizeof(tagZDDBSHPOOLFREE),
               {num(0, &SP::shpool_free_KB), num(8, &SP::shpool_maxfree_KB), num(16, &SP::shpool_free_exts)});
  fieldMap<BS>(sizeof(tagZDDBBGSTATUS), statusMap);
  fieldMap<BC>(113, {text(0, &BC::collect), text(13, &BC::segwatch), text(26, &BC::keep_pkgs),
                     num(39, &BC::collect_interval), text(47, &BC::detail_mode), text(60, &BC::detail_purge),
                     text(73, &BC::detail_start_date), text(93, &BC::detail_end_date)});
  fieldMap<RL>(sizeof(tagZDDBREPLAYPOINT), {text(0, &RL::collect_sysdate), num(20, &RL::sysperf_value),
                                            num(28, &RL::collect_seq), text(36, &RL::inst_start_date)});
  // A text that fills its field to the end stops there.
  Row full(sizeof(tagZDDBDBLINK));
  memset(full.bytes.data(), 'x', full.bytes.size());
  CObjList rows;
  rows.AddTail(full.bytes.data());
  DL link;
  link.xfer(rows, nullptr);
  EXPECT_EQ(link.dbl_linkname().GetLength(), 129);
  EXPECT_EQ(link.dbl_isopen().GetLength(), 6);
}

template <class C>
C *made() {
  CObject *o = C::CreateObject();
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CKZdContextData)));
  return static_cast<C *>(o);
}

TEST(KZdStorageKinds, Parameters) {
  std::unique_ptr<CKZdContextDataSegmentFailMin> failMin(made<CKZdContextDataSegmentFailMin>());
  std::unique_ptr<CKZdContextDataSegmentFail> fail(made<CKZdContextDataSegmentFail>());
  std::unique_ptr<CKZdContextDataSegmentList> segs(made<CKZdContextDataSegmentList>());
  std::unique_ptr<CKZdContextDataSynonymList> syns(made<CKZdContextDataSynonymList>());
  std::unique_ptr<CKZdContextDataDbLinkList> links(made<CKZdContextDataDbLinkList>());
  std::unique_ptr<CKZdContextDataReplayList> replay(made<CKZdContextDataReplayList>());
  EXPECT_EQ(failMin->windowMin(), 0);
  EXPECT_EQ(fail->windowMin(), 0);
  for (const CString *t : {&segs->segSchema(), &segs->segName(), &segs->segTbsname(), &segs->segType(),
                           &syns->synSchema(), &syns->synName(), &syns->synTblname(), &syns->synTblschema(),
                           &links->dbLinkName(), &replay->endDate()})
    EXPECT_STREQ(*t, "");
  EXPECT_EQ(replay->timeSpanDays(), 0);
  EXPECT_EQ(segs->SID(), 0);
  EXPECT_EQ(segs->data().GetSize(), 0);

  fail->SetWindowMin(90);
  EXPECT_EQ(fail->windowMin(), 90);
  segs->SetParms("K$ORAQ", nullptr, "PG_DEFAULT", "TABLE");
  EXPECT_STREQ(segs->segSchema(), "K$ORAQ");
  EXPECT_STREQ(segs->segName(), "");
  EXPECT_STREQ(segs->segTbsname(), "PG_DEFAULT");
  EXPECT_STREQ(segs->segType(), "TABLE");
  CKZdContextDataSegmentList built(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_STREQ(built.segType(), "");
  CKZdContextDataSynonymList synBuilt(nullptr, "A", "B", nullptr, "D");
  EXPECT_STREQ(synBuilt.synName(), "B");
  EXPECT_STREQ(synBuilt.synTblname(), "");
  EXPECT_STREQ(synBuilt.synTblschema(), "D");
  links->SetDbLinkName("LINK%");
  EXPECT_STREQ(links->dbLinkName(), "LINK%");
  links->SetDbLinkName(nullptr);
  EXPECT_STREQ(links->dbLinkName(), "");
  CKZdContextDataReplayList span(nullptr, 3, "1998:03:02:10:05:09");
  EXPECT_EQ(span.timeSpanDays(), 3);
  EXPECT_STREQ(span.endDate(), "1998:03:02:10:05:09");
  span.SetEndDate(nullptr);
  span.SetTimeSpanDays(-1);
  EXPECT_STREQ(span.endDate(), "");
  EXPECT_EQ(span.timeSpanDays(), -1);
  // Oracle kinds only.
  EXPECT_EQ(span.get(static_cast<tagZDNODEID *>(nullptr)), 1);
}

TEST(KZdCollectorKinds, FailedStatusAfterAGoodOne) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataBgStatus status;
  status.attach(&context);
  const KZDLISTKIND &kind = kzdIndexKind<BS, tagZDDBBGSTATUS>();
  ASSERT_EQ(fetchRows(status, n, kind, {mapRow(sizeof(tagZDDBBGSTATUS), statusMap).bytes}), 0);
  ASSERT_EQ(status.data().GetSize(), 1);
  checkMap(*status.data()[0], statusMap);
  EXPECT_EQ(fetchRows(status, n, kind, {mapRow(sizeof(tagZDDBBGSTATUS), statusMap).bytes}, -44), -44);
  ASSERT_EQ(status.data().GetSize(), 1);
  const BS &zero = *status.data()[0];
  for (const Field<BS> &f : statusMap) {
    if (f.num)
      EXPECT_EQ((zero.*f.num)(), 0) << f.at;
    else
      EXPECT_STREQ((zero.*f.text)(), "") << f.at;
  }
  // An empty answer: no record, 0.
  EXPECT_EQ(fetchRows(status, n, kind, {}, ZD_ERR_LIST_FETCH, 1403), 0);
  EXPECT_EQ(status.data().GetSize(), 0);
  EXPECT_EQ(g_liveQueries.load(), 0);
}

}  // namespace
