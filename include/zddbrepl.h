// Replay and collector control: replay commands, the list of stored data
// points, the collector's state and configuration.
#pragma once

#include <stdint.h>
#include <time.h>

#include <vector>

#include "zddb.h"
#include "zddbsql.h"

#pragma pack(push, 1)

// Collector configuration (113 bytes).
struct C_driver_config_rectype {
  char collect[13];
  char segwatch[13];
  char keep_pkgs[13];
  double collect_interval;
  char detail_mode[13];
  char detail_purge[13];
  char detail_start_date[20];
  char detail_end_date[20];
};
static_assert(sizeof(C_driver_config_rectype) == 113, "C_driver_config_rectype layout");

// Record of CZdDbDataReplayList.
struct tagZDDBREPLAYPOINT {
  char collect_sysdate[20];
  double sysperf_value;
  double collect_seq;
  char inst_start_date[20];
};
static_assert(sizeof(tagZDDBREPLAYPOINT) == 56, "tagZDDBREPLAYPOINT layout");

// Record of CZdDbDataBgStatus.
struct tagZDDBBGSTATUS {
  char exec_status[13];
  char collect_status[13];
  char bench_status[13];
  char alarm_status[13];
  char segwatch_status[13];
  char detail_status[13];
  char debug_status[13];
  char keep_pkgs[13];
  double collect_interval;
  double bench_interval;
  double alarm_interval;
  double job_no;
  char start_sysdate[20];
};
static_assert(sizeof(tagZDDBBGSTATUS) == 156, "tagZDDBBGSTATUS layout");

#pragma pack(pop)

// One statement of a command object, with its host variable table.
class ZdSqlStatement {
 public:
  ZdSqlStatement(const char *module, const char *text, unsigned kind, std::vector<KSqlVarDef> vars);
  long exec(KSqlHostVar *vars, KSqlDesc *desc = nullptr) const;
  long exec(const char *text, KSqlHostVar *vars, KSqlDesc *desc = nullptr) const;
  const char *text() const { return m_text; }

 private:
  const char *m_text;
  std::vector<KSqlVarDef> m_vars;
  KSqlStmtDef m_table[1];
  KSqlFd m_fd;
};

// Result of a command: extError = the return code, else the status output;
// -24 when it is not 0.
short zdCommandResult(CZdDb *db, long rc, long status);

class CZdDbReplayUnits {
 public:
  enum tagUNITS { MINUTES = 0, HOURS = 1, SECONDS = 2 };
  explicit CZdDbReplayUnits(tagUNITS units = MINUTES) : units_(units) {}
  virtual ~CZdDbReplayUnits() {}
  tagUNITS units() const { return units_; }
  void setUnits(tagUNITS units) { units_ = units; }
  // "MIN", "HR" or "SEC".
  static const char *xlatUnits(tagUNITS units);
  const char *xlatUnits() const { return xlatUnits(units_); }

 protected:
  tagUNITS units_;
};

class CZdDbReplayStop : public CZdDbDataBase {
 public:
  explicit CZdDbReplayStop(CZdDb *db);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  static const char statement[];
};

class CZdDbReplayGetInterval : public CZdDbReplayUnits, public CZdDbDataBase {
 public:
  CZdDbReplayGetInterval(CZdDb *db, tagUNITS units);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  int interval() const { return m_interval; }
  static const char statement[];

 private:
  int m_interval;
};

class CZdDbReplaySetInterval : public CZdDbReplayUnits, public CZdDbDataBase {
 public:
  CZdDbReplaySetInterval(CZdDb *db, int interval, tagUNITS units);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  static const char statement[];

 private:
  int m_interval;
};

class CZdDbReplayIsValid : public CZdDbDataBase {
 public:
  explicit CZdDbReplayIsValid(CZdDb *db);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  int isValid() const { return m_valid; }
  static const char statement[];

 private:
  int m_valid;
};

class CZdDbReplayInit : public CZdDbDataBase {
 public:
  CZdDbReplayInit(CZdDb *db, time_t when);
  CZdDbReplayInit(CZdDb *db, const struct tm *when);
  CZdDbReplayInit(CZdDb *db, const char *date);
  CZdDbReplayInit(CZdDb *db, int sequence);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  const char *dateText() const { return m_date; }
  int sequence() const { return m_seq; }
  static const char statementDate[];
  static const char statementSeq[];

 private:
  void setDate(const struct tm *t);
  char m_date[32];
  int m_seq;  // -1: by date
};

class CZdDbBgUtils : public CZdDbDataBase {
 public:
  CZdDbBgUtils(CZdDb *db, int operation);
  CZdDbBgUtils(CZdDb *db, const C_driver_config_rectype *config);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  int operation() const { return m_op; }
  const C_driver_config_rectype &config() const { return m_config; }
  static const char *const statements[4];
  static const char statementUpdate[];

 private:
  int m_op;  // -1: update
  C_driver_config_rectype m_config;
};

class CZdDbDataReplayList : public CZdDbDataBase {
 public:
  CZdDbDataReplayList(CZdDb *db, int timeSpanDays, const char *endDate);
  struct Params {
    int nTimeSpanDays;
    char end_date[20];
    short InTimeSpanDays;
    short Iend_date;
  };
  static const char statement[];
};

class CZdDbDataBgStatus : public CZdDbDataBase {
 public:
  explicit CZdDbDataBgStatus(CZdDb *db);
  static const char statement[];
};

class CZdDbDataBgConfig : public CZdDbDataBase {
 public:
  explicit CZdDbDataBgConfig(CZdDb *db);
  static const char statement[];
};
