// Instance kinds: the instance overview with its eight sub-records, the
// trend baselines and the system performance series.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

// Field lists, in declaration order: T triples, P figures, S texts.
#define KZD_OVERVIEW_INIT_FIELDS(T, P, S)                                                                  \
  P(db_block_size) P(processes) P(sessions) P(transactions) P(enqueue_resources) P(dml_locks)             \
      P(temporary_table_locks) P(db_files) P(open_links)
#define KZD_OVERVIEW_ID_FIELDS(T, P, S)                                                                    \
  S(db_name) S(db_domain) S(O7kernel_rel) S(inst_start_date) S(archivelog_mode) P(log_sequence)           \
      P(tot_size_KB) P(tot_free_KB)
#define KZD_OVERVIEW_TF_FIELDS(T, P, S)                                                                    \
  S(snapshots_exist) S(dblinks_exist) S(open_dblinks_exist) S(Xlock_waits_exist) S(tempsegs_exist)        \
      S(bgproc_exec_stat)
#define KZD_OVERVIEW_IO_FIELDS(T, P, S)                                                                    \
  T(dbfile_waits) T(dbfile_waittime) T(lgfile_waits) T(lgfile_waittime) T(dbf_physrds) T(dbf_physwrts)    \
      T(dbf_physblksrd) T(dbf_physblkswrt) T(IOstat_secs) P(IOskew) S(IOstat_date)
#define KZD_OVERVIEW_SGAACTIVE_FIELDS(T, P, S)                                                             \
  T(buffer_busy_waits) T(buffer_busy_waittime) T(latch_gets) T(latch_misses) T(latch_sleeps)              \
      T(latch_imm_gets) T(latch_imm_misses) T(dicache_gets) T(dicache_getmisses) T(libcache_gets)         \
          T(libcache_gethits) T(libcache_pins) T(libcache_pinhits) T(libcache_reloads) T(rbs_gets)        \
              T(rbs_waits) P(rbs_xacts) P(crit_tempseg_extents) P(crit_tempseg_maxexts)                   \
                  P(crit_rbseg_extents) P(crit_rbseg_maxexts) P(active_tempsegs)
#define KZD_OVERVIEW_SGADATA_FIELDS(T, P, S)                                                               \
  P(SGA_size_KB) P(fixed_area_KB) P(db_buffer_KB) P(db_buffer_free_KB) P(redo_buffer_KB) P(shpool_KB)     \
      P(shpool_free_KB) P(shpool_maxfree_KB) P(shpool_free_exts) P(dictionary_cache_KB)                   \
          P(library_cache_KB) P(SQLarea_KB) P(sess_MTS_KB)
#define KZD_OVERVIEW_SYS_FIELDS(T, P, S)                                                                   \
  P(logons) P(logons_cum) P(open_cursors) P(open_cursors_cum) T(commits) T(db_block_gets)                 \
      T(consistent_gets) T(logical_reads) T(physical_reads) T(enqueue_requests) T(enqueue_timeouts)       \
          T(user_calls) T(parse_count) T(execute_count) T(recursive_calls) T(sorts_disk) T(sorts_memory)  \
              T(table_scan_rows_gotten) T(table_fetch_rowid) T(table_scans_short) T(table_scans_long)     \
                  T(table_fetch_cont_row) T(redo_size) T(redo_log_space_req) T(redo_buf_alloc_retries)    \
                      T(redo_writes) T(redo_log_space_wait_time) T(redo_entries) T(redo_blocks_written)   \
                          T(summed_dirty_queue_len) T(write_requests) T(dirty_buf_inspected)              \
                              T(DBWR_make_free_req) T(DBWR_free_buf_found) P(sess_uga_memory)             \
                                  P(sess_pga_memory) T(SQLnet_rndtrips) T(SQLnetKB_to_client)             \
                                      T(SQLnetKB_from_client) T(dblink_rndtrips) T(dblinkKB_to_client)    \
                                          T(dblinkKB_from_client) T(sysstat_secs) S(sysstat_date)
#define KZD_OVERVIEW_SQLNET_FIELDS(T, P, S)                                                                \
  P(conn_dedicated) P(conn_shared) P(MTS_dispatchers) P(MTS_servers) T(disp_busy_hsec) T(disp_idle_hsec)  \
      T(disp_waittime_hsec) T(disp_totalqueue) T(serv_busy_hsec) T(serv_idle_hsec) T(serv_waittime_hsec)  \
          T(serv_totalqueue) P(sysstat_secs)
#define KZD_TREND_TREND_FIELDS(P)                                                                          \
  P(logons_pk) P(open_cursors_pk) P(sorts_min_pk) P(table_scans_min_pk) P(rbs_xacts_pk)                   \
  P(active_tempsegs_pk) P(redo_size_min_pk) P(dbf_physrds_min_pk) P(dbf_physwrts_min_pk)                  \
  P(db_buf_hitratio_avg) P(db_buf_hitratio_std) P(dicache_hitratio_avg) P(dicache_hitratio_std)           \
  P(libcache_hitratio_avg) P(libcache_hitratio_std) P(latch_getmissratio_avg) P(latch_getmissratio_std)   \
  P(IOskew_avg) P(logons_avg) P(open_cursors_avg) P(sorts_min_avg) P(table_scans_min_avg)                 \
  P(rbs_xacts_avg) P(active_tempsegs_avg) P(redo_size_min_avg) P(dbf_physrds_min_avg)                     \
  P(dbf_physwrts_min_avg) P(bufbusy_waits_min_avg) P(bufbusy_waits_min_std) P(bufbusy_avgwait_avg)        \
  P(bufbusy_avgwait_std) P(dbfileio_waits_min_avg) P(dbfileio_waits_min_std) P(dbfileio_avgwait_avg)      \
  P(dbfileio_avgwait_std) P(lgfileio_waits_min_avg) P(lgfileio_waits_min_std) P(lgfileio_avgwait_avg)     \
  P(lgfileio_avgwait_std) P(logons_std) P(open_cursors_std) P(sorts_min_std) P(table_scans_min_std)       \
  P(rbs_xacts_std) P(active_tempsegs_std) P(redo_size_min_std) P(dbf_physrds_min_std)                     \
  P(dbf_physwrts_min_std) P(disp_busyrate_avg) P(serv_busyrate_avg) P(disp_queue_min_avg)                 \
  P(disp_queue_min_std) P(serv_queue_min_avg) P(serv_queue_min_std) P(disp_queue_avgwait_avg)             \
  P(disp_queue_avgwait_std) P(serv_queue_avgwait_avg) P(serv_queue_avgwait_std)
#define KZD_TREND_CUSUM_FIELDS(P) \
  P(db_buf_hitratio_csum) P(dicache_hitratio_csum) P(libcache_hitratio_csum) P(latch_getmissratio_csum)
#define KZD_TREND_SYSPERF_FIELDS(P) P(sysperf_avg) P(sysperf_std) P(sysperf_min) P(sysperf_pk)

// Opens a record class with its fields and a fill of one row; the class
// goes on in public access and is closed where it is used.
#define KZD_SUB_RECORD(CLASS, FIELDS) \
  class CLASS : public CKZdData {     \
    KZD_RECORD(CLASS)                 \
    FIELDS                            \
   public:

////////////////////////////////////////////////////////////////////////////
// Instance overview

KZD_SUB_RECORD(CKZdDataInstanceOverviewInit,
               KZD_TEXT_FIELD(db_name) KZD_TEXT_FIELD(db_domain)
                   KZD_OVERVIEW_INIT_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD)
                       KZD_PLAIN_FIELD(open_cursors))
};

KZD_SUB_RECORD(CKZdDataInstanceOverviewId,
               KZD_OVERVIEW_ID_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD))
};

KZD_SUB_RECORD(CKZdDataInstanceOverviewTF,
               KZD_OVERVIEW_TF_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD))
};

KZD_SUB_RECORD(CKZdDataInstanceOverviewIO,
               KZD_OVERVIEW_IO_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD))
  // Per minute of IOstat_secs.
  double dbf_physrds_min_DER() const;
  double dbf_physwrts_min_DER() const;
  double dbfile_waits_min_DER() const;
  double lgfile_waits_min_DER() const;
  // Wait time per wait.
  double dbfile_avgwait_DER() const;
  double lgfile_avgwait_DER() const;
};

// Fills from a list of two: the row, then the sys sub-record of the same
// snapshot, whose seconds (as its accessor gives them at the fill) it keeps.
KZD_SUB_RECORD(CKZdDataInstanceOverviewSGAActive,
               KZD_OVERVIEW_SGAACTIVE_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD)
                   KZD_PLAIN_FIELD(sysstat_secs))
  double buffer_busy_waits_min_DER() const;
  double bufferbusy_avgwait_DER() const;
  double dicache_hitratio_DER() const;
  double libcache_hitratio_DER() const;
  double latch_getmiss_ratio_DER() const;
};

KZD_SUB_RECORD(CKZdDataInstanceOverviewSGAData,
               KZD_OVERVIEW_SGADATA_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD))
};

KZD_SUB_RECORD(CKZdDataInstanceOverviewSys,
               KZD_OVERVIEW_SYS_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD))
  double totsorts_min_DER() const;
  double totscans_min_DER() const;
  double redosize_min_DER() const;
  double DB_buf_hitratio_DER() const;
};

KZD_SUB_RECORD(CKZdDataInstanceOverviewSqlNet,
               KZD_OVERVIEW_SQLNET_FIELDS(KZD_TRIPLE_FIELD, KZD_PLAIN_FIELD, KZD_TEXT_FIELD))
  double server_busyrate_DER() const;
  double dispatcher_busyrate_DER() const;
  double server_queue_avgwait_DER() const;
  double dispatcher_queue_avgwait_DER() const;
  // Per second of the row's whole seconds.
  double disp_totalqueue_min_DER() const;
  double serv_totalqueue_min_DER() const;
};

class CKZdDataInstanceOverview : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataInstanceOverview)
 public:
  CKZdDataInstanceOverview() = default;
  explicit CKZdDataInstanceOverview(const CKZdContextData *owner);
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CKZdDataInstanceOverviewInit &init() const { return m_init; }
  const CKZdDataInstanceOverviewId &id() const { return m_id; }
  const CKZdDataInstanceOverviewTF &tf() const { return m_tf; }
  const CKZdDataInstanceOverviewIO &io() const { return m_io; }
  const CKZdDataInstanceOverviewSGAActive &sgaActive() const { return m_sgaActive; }
  const CKZdDataInstanceOverviewSGAData &sgaData() const { return m_sgaData; }
  const CKZdDataInstanceOverviewSys &sys() const { return m_sys; }
  const CKZdDataInstanceOverviewSqlNet &sqlNet() const { return m_sqlNet; }
  const CString &returnKey() const { return m_returnKey; }
  const CString &collectSysDate() const { return m_collectSysDate; }
  const int &collectHSecs() const { return m_collectHSecs; }

 private:
  CKZdDataInstanceOverviewInit m_init;
  CKZdDataInstanceOverviewId m_id;
  CKZdDataInstanceOverviewTF m_tf;
  CKZdDataInstanceOverviewIO m_io;
  CKZdDataInstanceOverviewSGAActive m_sgaActive;
  CKZdDataInstanceOverviewSGAData m_sgaData;
  CKZdDataInstanceOverviewSys m_sys;
  CKZdDataInstanceOverviewSqlNet m_sqlNet;
  CString m_returnKey, m_collectSysDate;
  int m_collectHSecs = 0;
};

KZD_DB_KIND(CKZdContextDataInstanceOverview, CKZdDataInstanceOverview, )

////////////////////////////////////////////////////////////////////////////
// Instance trend and system performance

KZD_SUB_RECORD(CKZdDataInstanceTrendTrend, KZD_TREND_TREND_FIELDS(KZD_PLAIN_FIELD))
};
KZD_SUB_RECORD(CKZdDataInstanceTrendCusum, KZD_TREND_CUSUM_FIELDS(KZD_PLAIN_FIELD))
};
KZD_SUB_RECORD(CKZdDataInstanceTrendSysperf, KZD_TREND_SYSPERF_FIELDS(KZD_PLAIN_FIELD))
};

class CKZdDataInstanceTrend : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataInstanceTrend)
 public:
  CKZdDataInstanceTrend() = default;
  explicit CKZdDataInstanceTrend(const CKZdContextData *owner)
      : CKZdData(owner), m_trend(owner), m_cusum(owner), m_sysperf(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CKZdDataInstanceTrendTrend &trend() const { return m_trend; }
  const CKZdDataInstanceTrendCusum &cusum() const { return m_cusum; }
  const CKZdDataInstanceTrendSysperf &sysperf() const { return m_sysperf; }

 private:
  CKZdDataInstanceTrendTrend m_trend;
  CKZdDataInstanceTrendCusum m_cusum;
  CKZdDataInstanceTrendSysperf m_sysperf;
};

KZD_SUB_RECORD(CKZdDataSysPerfList, KZD_TEXT_FIELD(collect_sysdate) KZD_PLAIN_FIELD(sysperf_value))
};

// The baselines of one trend type (0 until set: the server's first).
class CKZdContextDataInstanceTrend : public CKZdDbKindData<CKZdDataInstanceTrend> {
  DECLARE_DYNCREATE(CKZdContextDataInstanceTrend)
 public:
  CKZdContextDataInstanceTrend() = default;
  CKZdContextDataInstanceTrend(CKZdContext *context, int trendType)
      : CKZdDbKindData(context), m_nTrendType(trendType) {}
  void SetTrendType(int trendType) { m_nTrendType = trendType; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 protected:
  explicit CKZdContextDataInstanceTrend(CKZdContext *context) : CKZdDbKindData(context) {}

 private:
  int m_nTrendType = 0;
};

// The performance series at one interval (0 until set: the server's own).
class CKZdContextDataSysPerfList : public CKZdDbKindData<CKZdDataSysPerfList> {
  DECLARE_DYNCREATE(CKZdContextDataSysPerfList)
 public:
  CKZdContextDataSysPerfList() = default;
  CKZdContextDataSysPerfList(CKZdContext *context, int interval) : CKZdDbKindData(context), m_nInterval(interval) {}
  void SetInterval(int interval) { m_nInterval = interval; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 protected:
  explicit CKZdContextDataSysPerfList(CKZdContext *context) : CKZdDbKindData(context) {}

 private:
  int m_nInterval = 0;
};
