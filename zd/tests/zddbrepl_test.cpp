// Replay and collector control: record layouts, statement texts, inputs.
#include <gtest/gtest.h>

#include "zddbrepl.h"
#include "zddbsess_layout.h"

using zdtest::Field;
using zdtest::Probe;

namespace {

static_assert(offsetof(C_driver_config_rectype, collect) == 0);
static_assert(offsetof(C_driver_config_rectype, segwatch) == 13);
static_assert(offsetof(C_driver_config_rectype, keep_pkgs) == 26);
static_assert(offsetof(C_driver_config_rectype, collect_interval) == 39);
static_assert(offsetof(C_driver_config_rectype, detail_mode) == 47);
static_assert(offsetof(C_driver_config_rectype, detail_purge) == 60);
static_assert(offsetof(C_driver_config_rectype, detail_start_date) == 73);
static_assert(offsetof(C_driver_config_rectype, detail_end_date) == 93);
const Field kConfigFields[] = {
    {'v', 13, 0, 13}, {'v', 13, 13, 13}, {'v', 13, 26, 13}, {'d', 0, 39, 8},
    {'v', 13, 47, 13}, {'v', 13, 60, 13}, {'v', 20, 73, 20}, {'v', 20, 93, 20},
};
static_assert(offsetof(tagZDDBREPLAYPOINT, sysperf_value) == 20);
static_assert(offsetof(tagZDDBREPLAYPOINT, collect_seq) == 28);
static_assert(offsetof(tagZDDBREPLAYPOINT, inst_start_date) == 36);
const Field kReplayFields[] = {{'v', 22, 0, 20}, {'d', 0, 20, 8}, {'d', 0, 28, 8}, {'v', 22, 36, 20}};
static_assert(offsetof(tagZDDBBGSTATUS, collect_status) == 13);
static_assert(offsetof(tagZDDBBGSTATUS, keep_pkgs) == 91);
static_assert(offsetof(tagZDDBBGSTATUS, collect_interval) == 104);
static_assert(offsetof(tagZDDBBGSTATUS, job_no) == 128);
static_assert(offsetof(tagZDDBBGSTATUS, start_sysdate) == 136);
const Field kStatusFields[] = {
    {'v', 13, 0, 13},  {'v', 13, 13, 13}, {'v', 13, 26, 13}, {'v', 13, 39, 13}, {'v', 13, 52, 13},
    {'v', 13, 65, 13}, {'v', 13, 78, 13}, {'v', 13, 91, 13}, {'d', 0, 104, 8},  {'d', 0, 112, 8},
    {'d', 0, 120, 8},  {'d', 0, 128, 8},  {'v', 20, 136, 20},
};

class ReplayCalls : public ::testing::Test {
 protected:
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(ReplayCalls, RecordsTranslateAtTheirOffsets) {
  Probe<CZdDbDataReplayList> list(&db, 3, "1998:03:02:10:05:09");
  Probe<CZdDbDataBgStatus> status(&db);
  Probe<CZdDbDataBgConfig> config(&db);
  EXPECT_EQ(list.dataSize(), 64u);
  EXPECT_EQ(status.dataSize(), 174u);
  EXPECT_EQ(config.dataSize(), 127u);
  zdtest::checkXlat(list.pXlat(), kReplayFields, std::size(kReplayFields), 64, 56);
  zdtest::checkXlat(status.pXlat(), kStatusFields, std::size(kStatusFields), 174, 156);
  zdtest::checkXlat(config.pXlat(), kConfigFields, std::size(kConfigFields), 127, 113);
  zdtest::checkRowSizeRefused(&list, list.pFetch(), nullptr, 64);
  zdtest::checkRowSizeRefused(&status, nullptr, status.pGet(), 174);
  zdtest::checkRowSizeRefused(&config, nullptr, config.pGet(), 127);
  EXPECT_EQ(status.pOpen(), nullptr);
  EXPECT_EQ(config.pOpen(), nullptr);
}

TEST_F(ReplayCalls, StatementTexts) {
  EXPECT_STREQ(CZdDbReplayStop::statement, "begin k$repl . stop_replay ; END ;");
  EXPECT_STREQ(CZdDbReplayGetInterval::statement,
               "begin :interval:Iinterval := k$repl . replay_interval ( :units:Iunits ) ; END ;");
  EXPECT_STREQ(CZdDbReplaySetInterval::statement,
               "begin k$repl . set_replay_interval ( :interval:Iinterval , :units:Iunits , :rc:Irc ) ; END ;");
  EXPECT_STREQ(CZdDbReplayIsValid::statement,
               "declare temp_result BOOLEAN ; BEGIN temp_result := k$repl . replay_context_valid ; IF temp_result "
               "THEN :result:Iresult := 1 ; END IF ; END ;");
  EXPECT_STREQ(CZdDbReplayInit::statementDate,
               "begin k$repl . init_replay ( :startDate:IstartDate , :rc:Irc ) ; END ;");
  EXPECT_STREQ(CZdDbReplayInit::statementSeq,
               "begin k$repl . init_replay ( :start_seq:Istart_seq , :rc:Irc ) ; END ;");
  const char *ops[] = {"start_detail_collect", "stop_detail_collect", "start_driver", "stop_driver"};
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(std::string(CZdDbBgUtils::statements[i]),
              std::string("begin k$bgproc . ") + ops[i] + " ( :result:Iresult ) ; END ;");
  EXPECT_EQ(std::string(CZdDbBgUtils::statementUpdate),
            "begin k$bgproc . update_driver_config ( :result:Iresult , " +
                zdtest::withIndicators({"collect", "segwatch", "keep_pkgs", "collect_interval", "detail_mode",
                                        "detail_purge", "detail_start_date", "detail_end_date"}) +
                " ) ; END ;");
  EXPECT_EQ(std::string(CZdDbDataBgStatus::statement),
            "begin k$bgproc . get_driver_state ( :nRc , " +
                zdtest::withIndicators({"exec_status", "collect_status", "bench_status", "alarm_status",
                                        "segwatch_status", "detail_status", "debug_status", "keep_pkgs",
                                        "collect_interval", "bench_interval", "alarm_interval", "job_no",
                                        "start_sysdate"}) +
                " ) ; END ;");
  EXPECT_EQ(std::string(CZdDbDataBgConfig::statement),
            "begin k$bgproc . get_driver_config ( :nRc , " +
                zdtest::withIndicators({"collect", "segwatch", "keep_pkgs", "collect_interval", "detail_mode",
                                        "detail_purge", "detail_start_date", "detail_end_date"}) +
                " ) ; END ;");
  EXPECT_STREQ(CZdDbDataReplayList::statement,
               "begin k$repl . open_replay_list ( :curvar , :nTimeSpanDays:InTimeSpanDays , :end_date:Iend_date ) ; "
               "END ;");
}

TEST_F(ReplayCalls, InitDateTexts) {
  struct tm t = {};
  t.tm_year = 98;
  t.tm_mon = 2;
  t.tm_mday = 2;
  t.tm_hour = 10;
  t.tm_min = 5;
  t.tm_sec = 9;
  CZdDbReplayInit fromTm(&db, &t);
  EXPECT_STREQ(fromTm.dateText(), "1998:03:02:10:05:09");
  EXPECT_EQ(fromTm.sequence(), -1);
  struct tm local = t;
  local.tm_isdst = -1;
  CZdDbReplayInit fromTime(&db, mktime(&local));
  EXPECT_STREQ(fromTime.dateText(), "1998:03:02:10:05:09");
  CZdDbReplayInit fromText(&db, "2001:01:01:00:00:00 and a tail that is far too long");
  EXPECT_EQ(strlen(fromText.dateText()), 31u);
  CZdDbReplayInit bySeq(&db, 17);
  EXPECT_EQ(bySeq.sequence(), 17);
  EXPECT_STREQ(bySeq.dateText(), "");
  CZdDbReplayInit noSeq(&db, -1);
  EXPECT_EQ(noSeq.sequence(), -1);
  EXPECT_STREQ(noSeq.dateText(), "");
}

TEST_F(ReplayCalls, UnitsAndCommandDefaults) {
  EXPECT_STREQ(CZdDbReplayUnits::xlatUnits(CZdDbReplayUnits::MINUTES), "MIN");
  EXPECT_STREQ(CZdDbReplayUnits::xlatUnits(CZdDbReplayUnits::HOURS), "HR");
  EXPECT_STREQ(CZdDbReplayUnits::xlatUnits(CZdDbReplayUnits::SECONDS), "SEC");
  CZdDbReplayGetInterval get(&db, CZdDbReplayUnits::HOURS);
  EXPECT_EQ(get.interval(), -1);
  EXPECT_EQ(get.units(), CZdDbReplayUnits::HOURS);
  get.setUnits(CZdDbReplayUnits::SECONDS);
  EXPECT_STREQ(get.xlatUnits(), "SEC");
  CZdDbReplayIsValid valid(&db);
  EXPECT_EQ(valid.isValid(), 0);
  // Commands deliver no rows.
  CZdDbReplayStop stop(&db);
  EXPECT_EQ(stop.next(nullptr), ZD_ERR_UNSUPPORTED);
  EXPECT_EQ(get.next(nullptr), ZD_ERR_UNSUPPORTED);
  CZdDbBgUtils op(&db, 2);
  EXPECT_EQ(op.next(nullptr), ZD_ERR_UNSUPPORTED);
  // Without a connection a command fails with the run-time's code.
  EXPECT_EQ(stop.run(), ZD_ERR_UNKNOWN);
  EXPECT_NE(db.extError(), 0);
}

TEST_F(ReplayCalls, ConfigIsCopiedWholeAndListEndDateMayBeNull) {
  C_driver_config_rectype c;
  memset(&c, 'x', sizeof c);
  CZdDbBgUtils up(&db, &c);
  EXPECT_EQ(memcmp(&up.config(), &c, sizeof c), 0);
  EXPECT_EQ(up.operation(), -1);
  struct Case {
    const char *end;
    const char *sent;
    short ind;
  } cases[] = {{nullptr, "", -1}, {"", "", -1}, {"1998:03:02:10:05:09", "1998:03:02:10:05:09", 0},
               {"1998:03:02:10:05:09:77", "1998:03:02:10:05:09", 0}};
  for (const Case &k : cases) {
    Probe<CZdDbDataReplayList> list(&db, 7, k.end);
    auto *p = static_cast<CZdDbDataReplayList::Params *>(list.fetchData());
    EXPECT_EQ(p->nTimeSpanDays, 7);
    EXPECT_EQ(p->InTimeSpanDays, 0);
    EXPECT_STREQ(p->end_date, k.sent);
    EXPECT_EQ(p->Iend_date, k.ind);
  }
}

}  // namespace
