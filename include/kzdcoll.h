// Kinds of the collector inside the database: its state, its
// configuration and the replay points it stored over a time span.  All
// pair by index and have no counters.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

class CKZdDataBgStatus : public CKZdData {
  KZD_RECORD(CKZdDataBgStatus)
  KZD_TEXT_FIELD(exec_status)
  KZD_TEXT_FIELD(collect_status)
  KZD_TEXT_FIELD(bench_status)
  KZD_TEXT_FIELD(alarm_status)
  KZD_TEXT_FIELD(segwatch_status)
  KZD_TEXT_FIELD(detail_status)
  KZD_TEXT_FIELD(debug_status)
  KZD_TEXT_FIELD(keep_pkgs)
  KZD_PLAIN_FIELD(collect_interval)
  KZD_PLAIN_FIELD(bench_interval)
  KZD_PLAIN_FIELD(alarm_interval)
  KZD_PLAIN_FIELD(job_no)
  KZD_TEXT_FIELD(start_sysdate)
};

class CKZdDataBgConfig : public CKZdData {
  KZD_RECORD(CKZdDataBgConfig)
  KZD_TEXT_FIELD(collect)
  KZD_TEXT_FIELD(segwatch)
  KZD_TEXT_FIELD(keep_pkgs)
  KZD_PLAIN_FIELD(collect_interval)
  KZD_TEXT_FIELD(detail_mode)
  KZD_TEXT_FIELD(detail_purge)
  KZD_TEXT_FIELD(detail_start_date)
  KZD_TEXT_FIELD(detail_end_date)
};

class CKZdDataReplayList : public CKZdData {
  KZD_RECORD(CKZdDataReplayList)
  KZD_TEXT_FIELD(collect_sysdate)
  KZD_PLAIN_FIELD(sysperf_value)
  KZD_PLAIN_FIELD(collect_seq)
  KZD_TEXT_FIELD(inst_start_date)
};

KZD_DB_KIND(CKZdContextDataBgStatus, CKZdDataBgStatus, )
KZD_DB_KIND(CKZdContextDataBgConfig, CKZdDataBgConfig, )

// The points of a span of days up to an end date ("YYYY:MM:DD:HH24:MI:SS";
// empty: now); a span of 0 days or less gives every point.
class CKZdContextDataReplayList : public CKZdDbKindData<CKZdDataReplayList> {
  DECLARE_DYNCREATE(CKZdContextDataReplayList)
 public:
  explicit CKZdContextDataReplayList(CKZdContext *context = nullptr, int timeSpanDays = 0,
                                     const char *endDate = nullptr);
  void SetTimeSpanDays(int days) { m_nTimeSpanDays = days; }
  void SetEndDate(const char *endDate);
  int timeSpanDays() const { return m_nTimeSpanDays; }
  const CString &endDate() const { return m_endDate; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  int m_nTimeSpanDays;
  CString m_endDate;
};
