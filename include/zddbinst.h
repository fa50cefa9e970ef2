// Instance and trend queries: instance snapshot, trend baselines, system
// performance points, data-file totals and shared-pool free space.
#pragma once

#include <stdint.h>

#include "zddb.h"

// Row records: byte-packed, every offset part of the format.
#pragma pack(push, 1)

// Record of CZdDbDataInstanceData.
struct tagZDDBINSTANCEDATA {
  char db_name1[20];
  char db_domain1[258];
  double db_block_size;
  double processes;
  double sessions;
  double transactions;
  double enqueue_resources;
  double dml_locks;
  double temporary_table_locks;
  double db_files;
  double open_links;
  double open_cursors1;
  char db_name[20];
  char db_domain[258];
  char O7kernel_rel[21];
  char inst_start_date[20];
  char archivelog_mode[13];
  double log_sequence;
  double tot_size_KB;
  double tot_free_KB;
  char snapshots_exist[6];
  char dblinks_exist[6];
  char open_dblinks_exist[6];
  char Xlock_waits_exist[6];
  char tempsegs_exist[6];
  char bgproc_exec_stat[11];
  double dbfile_waits;
  double dbfile_waittime;
  double lgfile_waits;
  double lgfile_waittime;
  double dbf_physrds;
  double dbf_physwrts;
  double dbf_physblksrd;
  double dbf_physblkswrt;
  double IOskew;
  double IOstat_secs;
  char IOstat_date[20];
  double buffer_busy_waits;
  double buffer_busy_waittime;
  double latch_gets;
  double latch_misses;
  double latch_sleeps;
  double latch_imm_gets;
  double latch_imm_misses;
  double dicache_gets;
  double dicache_getmisses;
  double libcache_gets;
  double libcache_gethits;
  double libcache_pins;
  double libcache_pinhits;
  double libcache_reloads;
  double rbs_gets;
  double rbs_waits;
  double rbs_xacts;
  double crit_tempseg_extents;
  double crit_tempseg_maxexts;
  double crit_rbseg_extents;
  double crit_rbseg_maxexts;
  double active_tempsegs;
  double SGA_size_KB;
  double fixed_area_KB;
  double db_buffer_KB;
  double db_buffer_free_KB;
  double redo_buffer_KB;
  double shpool_KB;
  double shpool_free_KB;
  double shpool_maxfree_KB;
  double shpool_free_exts;
  double dictionary_cache_KB;
  double library_cache_KB;
  double SQLarea_KB;
  double sess_MTS_KB;
  double logons;
  double logons_cum;
  double open_cursors;
  double open_cursors_cum;
  double commits;
  double db_block_gets;
  double consistent_gets;
  double logical_reads;
  double physical_reads;
  double enqueue_requests;
  double enqueue_timeouts;
  double user_calls;
  double parse_count;
  double execute_count;
  double recursive_calls;
  double sorts_disk;
  double sorts_memory;
  double table_scan_rows_gotten;
  double table_fetch_rowid;
  double table_scans_short;
  double table_scans_long;
  double table_fetch_cont_row;
  double redo_size;
  double redo_log_space_req;
  double redo_buf_alloc_retries;
  double redo_writes;
  double redo_log_space_wait_time;
  double redo_entries;
  double redo_blocks_written;
  double summed_dirty_queue_len;
  double write_requests;
  double dirty_buf_inspected;
  double DBWR_make_free_req;
  double DBWR_free_buf_found;
  double sess_uga_memory;
  double sess_pga_memory;
  double SQLnet_rndtrips;
  double SQLnetKB_to_client;
  double SQLnetKB_from_client;
  double dblink_rndtrips;
  double dblinkKB_to_client;
  double dblinkKB_from_client;
  double sysstat_secs;
  char sysstat_date[20];
  double conn_dedicated;
  double conn_shared;
  double MTS_dispatchers;
  double MTS_servers;
  double disp_busy_hsec;
  double disp_idle_hsec;
  double disp_waittime_hsec;
  double disp_totalqueue;
  double serv_busy_hsec;
  double serv_idle_hsec;
  double serv_waittime_hsec;
  double serv_totalqueue;
  char returnKey[21];
  char collect_sysdate[20];
  int32_t collect_hsecs;
};
static_assert(sizeof(tagZDDBINSTANCEDATA) == 1640, "tagZDDBINSTANCEDATA layout");

// Record of CZdDbDataInstanceTrend.
struct tagZDDBINSTANCETREND {
  double logons_pk;
  double open_cursors_pk;
  double sorts_min_pk;
  double table_scans_min_pk;
  double rbs_xacts_pk;
  double active_tempsegs_pk;
  double redo_size_min_pk;
  double dbf_physrds_min_pk;
  double dbf_physwrts_min_pk;
  double db_buf_hitratio_avg;
  double db_buf_hitratio_std;
  double dicache_hitratio_avg;
  double dicache_hitratio_std;
  double libcache_hitratio_avg;
  double libcache_hitratio_std;
  double latch_getmissratio_avg;
  double latch_getmissratio_std;
  double IOskew_avg;
  double logons_avg;
  double open_cursors_avg;
  double sorts_min_avg;
  double table_scans_min_avg;
  double rbs_xacts_avg;
  double active_tempsegs_avg;
  double redo_size_min_avg;
  double dbf_physrds_min_avg;
  double dbf_physwrts_min_avg;
  double bufbusy_waits_min_avg;
  double bufbusy_waits_min_std;
  double bufbusy_avgwait_avg;
  double bufbusy_avgwait_std;
  double dbfileio_waits_min_avg;
  double dbfileio_waits_min_std;
  double dbfileio_avgwait_avg;
  double dbfileio_avgwait_std;
  double lgfileio_waits_min_avg;
  double lgfileio_waits_min_std;
  double lgfileio_avgwait_avg;
  double lgfileio_avgwait_std;
  double logons_std;
  double open_cursors_std;
  double sorts_min_std;
  double table_scans_min_std;
  double rbs_xacts_std;
  double active_tempsegs_std;
  double redo_size_min_std;
  double dbf_physrds_min_std;
  double dbf_physwrts_min_std;
  double disp_busyrate_avg;
  double serv_busyrate_avg;
  double disp_queue_min_avg;
  double disp_queue_min_std;
  double serv_queue_min_avg;
  double serv_queue_min_std;
  double disp_queue_avgwait_avg;
  double disp_queue_avgwait_std;
  double serv_queue_avgwait_avg;
  double serv_queue_avgwait_std;
  double reserved[5];
  double db_buf_hitratio_csum;
  double dicache_hitratio_csum;
  double libcache_hitratio_csum;
  double latch_getmissratio_csum;
  double sysperf_avg;
  double sysperf_std;
  double sysperf_min;
  double sysperf_pk;
};
static_assert(sizeof(tagZDDBINSTANCETREND) == 568, "tagZDDBINSTANCETREND layout");

// Record of CZdDbDataSysPerfList.
struct tagZDDBSYSPERF {
  char collect_sysdate[20];
  double sysperf_value;
};
static_assert(sizeof(tagZDDBSYSPERF) == 28, "tagZDDBSYSPERF layout");

// Record of CZdDbDataDatafileIOList1.
struct tagZDDBDATAFILEIO1 {
  double dbf_totfiles;
  double dbf_maxfiles;
  double dbf_multiblkrd;
  double instUpSecs;
};
static_assert(sizeof(tagZDDBDATAFILEIO1) == 32, "tagZDDBDATAFILEIO1 layout");

// Record of CZdDbDataShPoolFree.
struct tagZDDBSHPOOLFREE {
  double shpool_free_KB;
  double shpool_maxfree_KB;
  double shpool_free_exts;
};
static_assert(sizeof(tagZDDBSHPOOLFREE) == 24, "tagZDDBSHPOOLFREE layout");

#pragma pack(pop)

class CZdDbDataInstanceData : public CZdDbDataBase {
 public:
  explicit CZdDbDataInstanceData(CZdDb *db);
  static const char statement[];
};

class CZdDbDataInstanceTrend : public CZdDbDataBase {
 public:
  CZdDbDataInstanceTrend(CZdDb *db, int trendType);
  struct Params {
    int nTrendType;
  };
  static const char statement[];
};

class CZdDbDataSysPerfList : public CZdDbDataBase {
 public:
  CZdDbDataSysPerfList(CZdDb *db, int interval);
  struct Params {
    int nInterval;
    short IInterval;
  };
  static const char statement[];
};

class CZdDbDataDatafileIOList1 : public CZdDbDataBase {
 public:
  explicit CZdDbDataDatafileIOList1(CZdDb *db);
  static const char statement[];
};

class CZdDbDataShPoolFree : public CZdDbDataBase {
 public:
  explicit CZdDbDataShPoolFree(CZdDb *db);
  static const char statement[];
};
