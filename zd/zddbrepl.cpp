// Replay and collector control.
#include "zddbrepl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>

#include "zddbsessrow.h"

ZdSqlStatement::ZdSqlStatement(const char *module, const char *text, unsigned kind, std::vector<KSqlVarDef> vars)
    : m_text(text), m_vars(std::move(vars)) {
  m_table[0] = {static_cast<uint16_t>(kind), static_cast<uint16_t>(m_vars.size()), m_vars.data()};
  m_fd = {KSQL_FD_MAGIC, module, 1, m_table};
}

long ZdSqlStatement::exec(KSqlHostVar *vars, KSqlDesc *desc) const { return exec(m_text, vars, desc); }

long ZdSqlStatement::exec(const char *text, KSqlHostVar *vars, KSqlDesc *desc) const {
  return zdSqlExec(&m_fd, 0, text, vars, static_cast<unsigned>(m_vars.size()), desc);
}

short zdCommandResult(CZdDb *db, long rc, long status) {
  if (!db) return ZD_ERR_UNKNOWN;
  long code = rc != 0 ? rc : status;
  db->extError() = code;
  db->lastError() = code != 0 ? ZD_ERR_UNKNOWN : 0;
  if (code != 0) db->debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
  return db->lastError();
}

namespace {

// A text input as a VARCHAR of capacity N, cut to max characters.
template <unsigned N>
void setVarchar(ZdVarchar<N> &v, const char *s, unsigned max) {
  size_t n = s ? strnlen(s, max) : 0;
  memcpy(v.arr, s ? s : "", n);
  v.len = static_cast<unsigned short>(n);
}

constexpr KSqlVarDef kVarIn = {KSQL_T_VARCHAR, KSQL_IN};
constexpr KSqlVarDef kIntIn = {KSQL_T_INT, KSQL_IN};
constexpr KSqlVarDef kIntOut = {KSQL_T_INT, KSQL_OUT};
constexpr KSqlVarDef kDblIn = {KSQL_T_DOUBLE, KSQL_IN};
constexpr KSqlVarDef kDblOut = {KSQL_T_DOUBLE, KSQL_OUT};

}  // namespace

const char *CZdDbReplayUnits::xlatUnits(tagUNITS units) {
  switch (units) {
    case MINUTES: return "MIN";
    case HOURS: return "HR";
    case SECONDS: return "SEC";
  }
  return "";
}

// --- CZdDbReplayStop

const char CZdDbReplayStop::statement[] = "begin k$repl . stop_replay ; END ;";

CZdDbReplayStop::CZdDbReplayStop(CZdDb *db) : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0) {}

short CZdDbReplayStop::run() {
  static const ZdSqlStatement st("zddbrepl", statement, KSQL_BLOCK, {});
  ZdSqlGuard guard;
  return zdCommandResult(db(), st.exec(nullptr), 0);
}

// --- CZdDbReplayGetInterval

const char CZdDbReplayGetInterval::statement[] =
    "begin :interval:Iinterval := k$repl . replay_interval ( :units:Iunits ) ; END ;";

CZdDbReplayGetInterval::CZdDbReplayGetInterval(CZdDb *db, tagUNITS units)
    : CZdDbReplayUnits(units), CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_interval(-1) {}

short CZdDbReplayGetInterval::run() {
  static const ZdSqlStatement st("zddbrepl", statement, KSQL_BLOCK, {kDblOut, kVarIn});
  double value = 0;
  short Iinterval = 0, Iunits = 0;
  ZdVarchar<32> units;
  setVarchar(units, xlatUnits(), 31);
  KSqlHostVar vars[] = {zdHost(&value, 8, &Iinterval), zdHost(&units, sizeof units, &Iunits)};
  ZdSqlGuard guard;
  long rc = st.exec(vars);
  short status = zdCommandResult(db(), rc, 0);
  if (status == 0) m_interval = Iinterval < 0 ? 0 : static_cast<int>(std::trunc(value));
  return status;
}

// --- CZdDbReplaySetInterval

const char CZdDbReplaySetInterval::statement[] =
    "begin k$repl . set_replay_interval ( :interval:Iinterval , :units:Iunits , :rc:Irc ) ; END ;";

CZdDbReplaySetInterval::CZdDbReplaySetInterval(CZdDb *db, int interval, tagUNITS units)
    : CZdDbReplayUnits(units), CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_interval(interval) {}

short CZdDbReplaySetInterval::run() {
  static const ZdSqlStatement st("zddbrepl", statement, KSQL_BLOCK, {kIntIn, kVarIn, kIntOut});
  int interval = m_interval, rc = 0;
  short Iinterval = 0, Iunits = 0, Irc = 0;
  ZdVarchar<32> units;
  setVarchar(units, xlatUnits(), 31);
  KSqlHostVar vars[] = {zdHost(&interval, 4, &Iinterval), zdHost(&units, sizeof units, &Iunits),
                        zdHost(&rc, 4, &Irc)};
  ZdSqlGuard guard;
  long code = st.exec(vars);
  return zdCommandResult(db(), code, rc);
}

// --- CZdDbReplayIsValid

const char CZdDbReplayIsValid::statement[] =
    "declare temp_result BOOLEAN ; BEGIN temp_result := k$repl . replay_context_valid ; IF temp_result THEN "
    ":result:Iresult := 1 ; END IF ; END ;";

CZdDbReplayIsValid::CZdDbReplayIsValid(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_valid(0) {}

short CZdDbReplayIsValid::run() {
  static const ZdSqlStatement st("zddbrepl", statement, KSQL_BLOCK, {kIntOut});
  int result = 0;
  short Iresult = 0;
  KSqlHostVar vars[] = {zdHost(&result, 4, &Iresult)};
  ZdSqlGuard guard;
  short status = zdCommandResult(db(), st.exec(vars), 0);
  m_valid = status == 0 && result == 1 ? 1 : 0;
  return status;
}

// --- CZdDbReplayInit

const char CZdDbReplayInit::statementDate[] = "begin k$repl . init_replay ( :startDate:IstartDate , :rc:Irc ) ; END ;";
const char CZdDbReplayInit::statementSeq[] = "begin k$repl . init_replay ( :start_seq:Istart_seq , :rc:Irc ) ; END ;";

void CZdDbReplayInit::setDate(const struct tm *t) {
  m_date[0] = 0;
  if (t)
    snprintf(m_date, sizeof m_date, "%04d:%02d:%02d:%02d:%02d:%02d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
             t->tm_hour, t->tm_min, t->tm_sec);
}

CZdDbReplayInit::CZdDbReplayInit(CZdDb *db, time_t when)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_seq(-1) {
  struct tm t;
  setDate(localtime_r(&when, &t));
}

CZdDbReplayInit::CZdDbReplayInit(CZdDb *db, const struct tm *when)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_seq(-1) {
  setDate(when);
}

CZdDbReplayInit::CZdDbReplayInit(CZdDb *db, const char *date)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_seq(-1) {
  m_date[0] = 0;
  if (date) snprintf(m_date, sizeof m_date, "%.31s", date);
}

CZdDbReplayInit::CZdDbReplayInit(CZdDb *db, int sequence)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_seq(sequence) {
  m_date[0] = 0;
}

short CZdDbReplayInit::run() {
  int rc = 0;
  short Irc = 0;
  ZdSqlGuard guard;
  if (m_seq == -1) {
    static const ZdSqlStatement st("zddbrepl", statementDate, KSQL_BLOCK, {kVarIn, kIntOut});
    ZdVarchar<32> date;
    setVarchar(date, m_date, 31);
    short Idate = 0;
    KSqlHostVar vars[] = {zdHost(&date, sizeof date, &Idate), zdHost(&rc, 4, &Irc)};
    long code = st.exec(vars);
    return zdCommandResult(db(), code, rc);
  }
  static const ZdSqlStatement st("zddbrepl", statementSeq, KSQL_BLOCK, {kIntIn, kIntOut});
  int seq = m_seq;
  short Iseq = 0;
  KSqlHostVar vars[] = {zdHost(&seq, 4, &Iseq), zdHost(&rc, 4, &Irc)};
  long code = st.exec(vars);
  return zdCommandResult(db(), code, rc);
}

// --- CZdDbBgUtils

const char *const CZdDbBgUtils::statements[4] = {
    "begin k$bgproc . start_detail_collect ( :result:Iresult ) ; END ;",
    "begin k$bgproc . stop_detail_collect ( :result:Iresult ) ; END ;",
    "begin k$bgproc . start_driver ( :result:Iresult ) ; END ;",
    "begin k$bgproc . stop_driver ( :result:Iresult ) ; END ;",
};

const char CZdDbBgUtils::statementUpdate[] =
    "begin k$bgproc . update_driver_config ( :result:Iresult , :collect:Icollect , :segwatch:Isegwatch , "
    ":keep_pkgs:Ikeep_pkgs , :collect_interval:Icollect_interval , :detail_mode:Idetail_mode , "
    ":detail_purge:Idetail_purge , :detail_start_date:Idetail_start_date , :detail_end_date:Idetail_end_date ) ; "
    "END ;";

CZdDbBgUtils::CZdDbBgUtils(CZdDb *db, int operation)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_op(operation) {
  memset(&m_config, 0, sizeof m_config);
}

CZdDbBgUtils::CZdDbBgUtils(CZdDb *db, const C_driver_config_rectype *config)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_op(-1) {
  memset(&m_config, 0, sizeof m_config);
  if (config) memcpy(&m_config, config, sizeof m_config);
}

short CZdDbBgUtils::run() {
  int result = 0;
  short Iresult = 0;
  ZdSqlGuard guard;
  if (m_op >= 0) {
    if (m_op > 3) return zdCommandResult(db(), 1, 0);
    static const ZdSqlStatement ops[4] = {
        {"zddbrepl", statements[0], KSQL_BLOCK, {kIntOut}},
        {"zddbrepl", statements[1], KSQL_BLOCK, {kIntOut}},
        {"zddbrepl", statements[2], KSQL_BLOCK, {kIntOut}},
        {"zddbrepl", statements[3], KSQL_BLOCK, {kIntOut}},
    };
    KSqlHostVar vars[] = {zdHost(&result, 4, &Iresult)};
    long code = ops[m_op].exec(vars);
    return zdCommandResult(db(), code, result);
  }
  static const ZdSqlStatement st("zddbrepl", statementUpdate, KSQL_BLOCK,
                                 {kIntOut, kVarIn, kVarIn, kVarIn, kDblIn, kVarIn, kVarIn, kVarIn, kVarIn});
  // Flags whole when shorter than 13 characters, else their first 12;
  // dates whole when shorter than 20, else their first 19.
  ZdVarchar<13> collect, segwatch, keep, mode, purge;
  ZdVarchar<20> start, end;
  setVarchar(collect, m_config.collect, 12);
  setVarchar(segwatch, m_config.segwatch, 12);
  setVarchar(keep, m_config.keep_pkgs, 12);
  setVarchar(mode, m_config.detail_mode, 12);
  setVarchar(purge, m_config.detail_purge, 12);
  setVarchar(start, m_config.detail_start_date, 19);
  setVarchar(end, m_config.detail_end_date, 19);
  double interval = m_config.collect_interval;
  short ind[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  KSqlHostVar vars[] = {zdHost(&result, 4, &Iresult),         zdHost(&collect, sizeof collect, &ind[0]),
                        zdHost(&segwatch, sizeof segwatch, &ind[1]), zdHost(&keep, sizeof keep, &ind[2]),
                        zdHost(&interval, 8, &ind[3]),         zdHost(&mode, sizeof mode, &ind[4]),
                        zdHost(&purge, sizeof purge, &ind[5]),  zdHost(&start, sizeof start, &ind[6]),
                        zdHost(&end, sizeof end, &ind[7])};
  long code = st.exec(vars);
  return zdCommandResult(db(), code, result);
}

// --- CZdDbDataReplayList

const char CZdDbDataReplayList::statement[] =
    "begin k$repl . open_replay_list ( :curvar , :nTimeSpanDays:InTimeSpanDays , :end_date:Iend_date ) ; END ;";

namespace {

constexpr ZdCol kReplayCols[] = {
    {ZDCOL_VAR, 22, 20, "collect_sysdate"},
    {ZDCOL_DBL, 0, 0, "sysperf_value"},
    {ZDCOL_DBL, 0, 0, "collect_seq"},
    {ZDCOL_VAR, 22, 20, "inst_start_date"},
};
static_assert(zdRowSize(kReplayCols) == 64 && zdRecSize(kReplayCols) == sizeof(tagZDDBREPLAYPOINT),
              "CZdDbDataReplayList row");

const ZdSqlList &ReplayList() {
  static const ZdSqlList list("zddbrepl", CZdDbDataReplayList::statement,
                              {{KSQL_T_INT, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}}, kReplayCols,
                              sizeof kReplayCols / sizeof kReplayCols[0]);
  return list;
}

long openReplayList(const char *, void *cursor, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataReplayList::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nTimeSpanDays, 4, &p->InTimeSpanDays),
                      zdHost(p->end_date, sizeof p->end_date, &p->Iend_date)};
  return ReplayList().open(cursor, d, in, 2);
}

}  // namespace

CZdDbDataReplayList::CZdDbDataReplayList(CZdDb *db, int timeSpanDays, const char *endDate)
    : CZdDbDataBase(db, openReplayList, zdFetch<ReplayList>, nullptr, zdXlat<ReplayList>, zdRowSize(kReplayCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nTimeSpanDays = timeSpanDays;
  if (endDate && *endDate) snprintf(p->end_date, sizeof p->end_date, "%.19s", endDate);
  else p->Iend_date = -1;
}

// --- CZdDbDataBgStatus

const char CZdDbDataBgStatus::statement[] =
    "begin k$bgproc . get_driver_state ( :nRc , :exec_status:Iexec_status , :collect_status:Icollect_status , "
    ":bench_status:Ibench_status , :alarm_status:Ialarm_status , :segwatch_status:Isegwatch_status , "
    ":detail_status:Idetail_status , :debug_status:Idebug_status , :keep_pkgs:Ikeep_pkgs , "
    ":collect_interval:Icollect_interval , :bench_interval:Ibench_interval , :alarm_interval:Ialarm_interval , "
    ":job_no:Ijob_no , :start_sysdate:Istart_sysdate ) ; END ;";

namespace {

constexpr ZdCol kBgStatusCols[] = {
    {ZDCOL_VAR, 13, 13, "exec_status"},    {ZDCOL_VAR, 13, 13, "collect_status"},
    {ZDCOL_VAR, 13, 13, "bench_status"},   {ZDCOL_VAR, 13, 13, "alarm_status"},
    {ZDCOL_VAR, 13, 13, "segwatch_status"}, {ZDCOL_VAR, 13, 13, "detail_status"},
    {ZDCOL_VAR, 13, 13, "debug_status"},   {ZDCOL_VAR, 13, 13, "keep_pkgs"},
    {ZDCOL_DBL, 0, 0, "collect_interval"}, {ZDCOL_DBL, 0, 0, "bench_interval"},
    {ZDCOL_DBL, 0, 0, "alarm_interval"},   {ZDCOL_DBL, 0, 0, "job_no"},
    {ZDCOL_VAR, 20, 20, "start_sysdate"},
};
static_assert(zdRowSize(kBgStatusCols) == 174 && zdRecSize(kBgStatusCols) == sizeof(tagZDDBBGSTATUS),
              "CZdDbDataBgStatus row");

const short kBgStatusBinds[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

const ZdSqlCall &BgStatusCall() {
  static const ZdSqlCall call("zddbrepl", CZdDbDataBgStatus::statement, kBgStatusCols,
                              sizeof kBgStatusCols / sizeof kBgStatusCols[0],
                              {kBgStatusBinds, kBgStatusBinds + sizeof kBgStatusBinds / sizeof kBgStatusBinds[0]},
                              {{KSQL_T_INT, KSQL_OUT}});
  return call;
}

long getBgStatus(const char *, tagZDFETCHDATA *d) {
  int nRc = 0;
  KSqlHostVar extras[1] = {zdHost(&nRc, 4)};
  long rc = BgStatusCall().get(d, extras, 1);
  if (rc != 0) return rc;
  if (nRc != 0) return nRc;
  if (d->pRowsRead) *d->pRowsRead = 1;
  return 1403;
}

}  // namespace

CZdDbDataBgStatus::CZdDbDataBgStatus(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, getBgStatus, zdXlat<BgStatusCall>, zdRowSize(kBgStatusCols)) {}

// --- CZdDbDataBgConfig

const char CZdDbDataBgConfig::statement[] =
    "begin k$bgproc . get_driver_config ( :nRc , :collect:Icollect , :segwatch:Isegwatch , :keep_pkgs:Ikeep_pkgs , "
    ":collect_interval:Icollect_interval , :detail_mode:Idetail_mode , :detail_purge:Idetail_purge , "
    ":detail_start_date:Idetail_start_date , :detail_end_date:Idetail_end_date ) ; END ;";

namespace {

constexpr ZdCol kBgConfigCols[] = {
    {ZDCOL_VAR, 13, 13, "collect"},      {ZDCOL_VAR, 13, 13, "segwatch"},
    {ZDCOL_VAR, 13, 13, "keep_pkgs"},    {ZDCOL_DBL, 0, 0, "collect_interval"},
    {ZDCOL_VAR, 13, 13, "detail_mode"},  {ZDCOL_VAR, 13, 13, "detail_purge"},
    {ZDCOL_VAR, 20, 20, "detail_start_date"}, {ZDCOL_VAR, 20, 20, "detail_end_date"},
};
static_assert(zdRowSize(kBgConfigCols) == 127 && zdRecSize(kBgConfigCols) == sizeof(C_driver_config_rectype),
              "CZdDbDataBgConfig row");

const short kBgConfigBinds[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7};

const ZdSqlCall &BgConfigCall() {
  static const ZdSqlCall call("zddbrepl", CZdDbDataBgConfig::statement, kBgConfigCols,
                              sizeof kBgConfigCols / sizeof kBgConfigCols[0],
                              {kBgConfigBinds, kBgConfigBinds + sizeof kBgConfigBinds / sizeof kBgConfigBinds[0]},
                              {{KSQL_T_INT, KSQL_OUT}});
  return call;
}

long getBgConfig(const char *, tagZDFETCHDATA *d) {
  int nRc = 0;
  KSqlHostVar extras[1] = {zdHost(&nRc, 4)};
  long rc = BgConfigCall().get(d, extras, 1);
  if (rc != 0) return rc;
  if (nRc != 0) return nRc;
  if (d->pRowsRead) *d->pRowsRead = 1;
  return 1403;
}

}  // namespace

CZdDbDataBgConfig::CZdDbDataBgConfig(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, getBgConfig, zdXlat<BgConfigCall>, zdRowSize(kBgConfigCols)) {}
