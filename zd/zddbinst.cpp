// Instance and trend queries: instance snapshot, trend baselines, system
// performance points, data-file totals and shared-pool free space.
#include "zddbinst.h"

#include <stdlib.h>
#include <string.h>

#include "zddbsessrow.h"

// --- CZdDbDataInstanceData

const char CZdDbDataInstanceData::statement[] =
    "begin k$inst2 . get_Initparms ( :db_name1:Idb_name1 , :db_domain1:Idb_domain1 , "
    ":db_block_size:Idb_block_size , :processes:Iprocesses , :sessions:Isessions , "
    ":transactions:Itransactions , :enqueue_resources:Ienqueue_resources , :dml_locks:Idml_locks , "
    ":temporary_table_locks:Itemporary_table_locks , :db_files:Idb_files , :open_links:Iopen_links , "
    ":open_cursors1:Iopen_cursors1 ) ; k$inst2 . get_Instance ( :rc , :returnKey:IreturnKey , "
    ":collect_sysdate:Icollect_sysdate , :collect_hsecs:Icollect_hsecs , :db_name:Idb_name , "
    ":db_domain:Idb_domain , :O7kernel_rel:IO7kernel_rel , :inst_start_date:Iinst_start_date , "
    ":archivelog_mode:Iarchivelog_mode , :log_sequence:Ilog_sequence , :tot_size_KB:Itot_size_KB , "
    ":tot_free_KB:Itot_free_KB , :snapshots_exist:Isnapshots_exist , :dblinks_exist:Idblinks_exist , "
    ":open_dblinks_exist:Iopen_dblinks_exist , :Xlock_waits_exist:IXlock_waits_exist , "
    ":tempsegs_exist:Itempsegs_exist , :bgproc_exec_stat:Ibgproc_exec_stat , "
    ":dbfile_waits:Idbfile_waits , :dbfile_waittime:Idbfile_waittime , :lgfile_waits:Ilgfile_waits , "
    ":lgfile_waittime:Ilgfile_waittime , :dbf_physrds:Idbf_physrds , :dbf_physwrts:Idbf_physwrts , "
    ":dbf_physblksrd:Idbf_physblksrd , :dbf_physblkswrt:Idbf_physblkswrt , :IOskew:IIOskew , "
    ":IOstat_secs:IIOstat_secs , :IOstat_date:IIOstat_date , :buffer_busy_waits:Ibuffer_busy_waits , "
    ":buffer_busy_waittime:Ibuffer_busy_waittime , :latch_gets:Ilatch_gets , "
    ":latch_misses:Ilatch_misses , :latch_sleeps:Ilatch_sleeps , :latch_imm_gets:Ilatch_imm_gets , "
    ":latch_imm_misses:Ilatch_imm_misses , :dicache_gets:Idicache_gets , "
    ":dicache_getmisses:Idicache_getmisses , :libcache_gets:Ilibcache_gets , "
    ":libcache_gethits:Ilibcache_gethits , :libcache_pins:Ilibcache_pins , "
    ":libcache_pinhits:Ilibcache_pinhits , :libcache_reloads:Ilibcache_reloads , "
    ":rbs_gets:Irbs_gets , :rbs_waits:Irbs_waits , :rbs_xacts:Irbs_xacts , "
    ":crit_tempseg_extents:Icrit_tempseg_extents , :crit_tempseg_maxexts:Icrit_tempseg_maxexts , "
    ":crit_rbseg_extents:Icrit_rbseg_extents , :crit_rbseg_maxexts:Icrit_rbseg_maxexts , "
    ":active_tempsegs:Iactive_tempsegs , :SGA_size_KB:ISGA_size_KB , :fixed_area_KB:Ifixed_area_KB , "
    ":db_buffer_KB:Idb_buffer_KB , :db_buffer_free_KB:Idb_buffer_free_KB , "
    ":redo_buffer_KB:Iredo_buffer_KB , :shpool_KB:Ishpool_KB , :shpool_free_KB:Ishpool_free_KB , "
    ":shpool_maxfree_KB:Ishpool_maxfree_KB , :shpool_free_exts:Ishpool_free_exts , "
    ":dictionary_cache_KB:Idictionary_cache_KB , :library_cache_KB:Ilibrary_cache_KB , "
    ":SQLarea_KB:ISQLarea_KB , :sess_MTS_KB:Isess_MTS_KB , :logons:Ilogons , "
    ":logons_cum:Ilogons_cum , :open_cursors:Iopen_cursors , :open_cursors_cum:Iopen_cursors_cum , "
    ":commits:Icommits , :db_block_gets:Idb_block_gets , :consistent_gets:Iconsistent_gets , "
    ":logical_reads:Ilogical_reads , :physical_reads:Iphysical_reads , "
    ":enqueue_requests:Ienqueue_requests , :enqueue_timeouts:Ienqueue_timeouts , "
    ":user_calls:Iuser_calls , :parse_count:Iparse_count , :execute_count:Iexecute_count , "
    ":recursive_calls:Irecursive_calls , :sorts_disk:Isorts_disk , :sorts_memory:Isorts_memory , "
    ":table_scan_rows_gotten:Itable_scan_rows_gotten , :table_fetch_rowid:Itable_fetch_rowid , "
    ":table_scans_short:Itable_scans_short , :table_scans_long:Itable_scans_long , "
    ":table_fetch_cont_row:Itable_fetch_cont_row , :redo_size:Iredo_size , "
    ":redo_log_space_req:Iredo_log_space_req , :redo_buf_alloc_retries:Iredo_buf_alloc_retries , "
    ":redo_writes:Iredo_writes , :redo_log_space_wait_time:Iredo_log_space_wait_time , "
    ":redo_entries:Iredo_entries , :redo_blocks_written:Iredo_blocks_written , "
    ":summed_dirty_queue_len:Isummed_dirty_queue_len , :write_requests:Iwrite_requests , "
    ":dirty_buf_inspected:Idirty_buf_inspected , :DBWR_make_free_req:IDBWR_make_free_req , "
    ":DBWR_free_buf_found:IDBWR_free_buf_found , :sess_uga_memory:Isess_uga_memory , "
    ":sess_pga_memory:Isess_pga_memory , :SQLnet_rndtrips:ISQLnet_rndtrips , "
    ":SQLnetKB_to_client:ISQLnetKB_to_client , :SQLnetKB_from_client:ISQLnetKB_from_client , "
    ":dblink_rndtrips:Idblink_rndtrips , :dblinkKB_to_client:IdblinkKB_to_client , "
    ":dblinkKB_from_client:IdblinkKB_from_client , :sysstat_secs:Isysstat_secs , "
    ":sysstat_date:Isysstat_date , :conn_dedicated:Iconn_dedicated , :conn_shared:Iconn_shared , "
    ":MTS_dispatchers:IMTS_dispatchers , :MTS_servers:IMTS_servers , "
    ":disp_busy_hsec:Idisp_busy_hsec , :disp_idle_hsec:Idisp_idle_hsec , "
    ":disp_waittime_hsec:Idisp_waittime_hsec , :disp_totalqueue:Idisp_totalqueue , "
    ":serv_busy_hsec:Iserv_busy_hsec , :serv_idle_hsec:Iserv_idle_hsec , "
    ":serv_waittime_hsec:Iserv_waittime_hsec , :serv_totalqueue:Iserv_totalqueue ) ; END ;";

namespace {

constexpr ZdCol kInstanceDataCols[] = {
    {ZDCOL_VAR, 20, 20, "db_name1"},
    {ZDCOL_VAR, 258, 258, "db_domain1"},
    {ZDCOL_DBL, 0, 0, "db_block_size"},
    {ZDCOL_DBL, 0, 0, "processes"},
    {ZDCOL_DBL, 0, 0, "sessions"},
    {ZDCOL_DBL, 0, 0, "transactions"},
    {ZDCOL_DBL, 0, 0, "enqueue_resources"},
    {ZDCOL_DBL, 0, 0, "dml_locks"},
    {ZDCOL_DBL, 0, 0, "temporary_table_locks"},
    {ZDCOL_DBL, 0, 0, "db_files"},
    {ZDCOL_DBL, 0, 0, "open_links"},
    {ZDCOL_DBL, 0, 0, "open_cursors1"},
    {ZDCOL_VAR, 20, 20, "db_name"},
    {ZDCOL_VAR, 258, 258, "db_domain"},
    {ZDCOL_VAR, 21, 21, "O7kernel_rel"},
    {ZDCOL_VAR, 20, 20, "inst_start_date"},
    {ZDCOL_VAR, 13, 13, "archivelog_mode"},
    {ZDCOL_DBL, 0, 0, "log_sequence"},
    {ZDCOL_DBL, 0, 0, "tot_size_KB"},
    {ZDCOL_DBL, 0, 0, "tot_free_KB"},
    {ZDCOL_VAR, 6, 6, "snapshots_exist"},
    {ZDCOL_VAR, 6, 6, "dblinks_exist"},
    {ZDCOL_VAR, 6, 6, "open_dblinks_exist"},
    {ZDCOL_VAR, 6, 6, "Xlock_waits_exist"},
    {ZDCOL_VAR, 6, 6, "tempsegs_exist"},
    {ZDCOL_VAR, 11, 11, "bgproc_exec_stat"},
    {ZDCOL_DBL, 0, 0, "dbfile_waits"},
    {ZDCOL_DBL, 0, 0, "dbfile_waittime"},
    {ZDCOL_DBL, 0, 0, "lgfile_waits"},
    {ZDCOL_DBL, 0, 0, "lgfile_waittime"},
    {ZDCOL_DBL, 0, 0, "dbf_physrds"},
    {ZDCOL_DBL, 0, 0, "dbf_physwrts"},
    {ZDCOL_DBL, 0, 0, "dbf_physblksrd"},
    {ZDCOL_DBL, 0, 0, "dbf_physblkswrt"},
    {ZDCOL_DBL, 0, 0, "IOskew"},
    {ZDCOL_DBL, 0, 0, "IOstat_secs"},
    {ZDCOL_VAR, 20, 20, "IOstat_date"},
    {ZDCOL_DBL, 0, 0, "buffer_busy_waits"},
    {ZDCOL_DBL, 0, 0, "buffer_busy_waittime"},
    {ZDCOL_DBL, 0, 0, "latch_gets"},
    {ZDCOL_DBL, 0, 0, "latch_misses"},
    {ZDCOL_DBL, 0, 0, "latch_sleeps"},
    {ZDCOL_DBL, 0, 0, "latch_imm_gets"},
    {ZDCOL_DBL, 0, 0, "latch_imm_misses"},
    {ZDCOL_DBL, 0, 0, "dicache_gets"},
    {ZDCOL_DBL, 0, 0, "dicache_getmisses"},
    {ZDCOL_DBL, 0, 0, "libcache_gets"},
    {ZDCOL_DBL, 0, 0, "libcache_gethits"},
    {ZDCOL_DBL, 0, 0, "libcache_pins"},
    {ZDCOL_DBL, 0, 0, "libcache_pinhits"},
    {ZDCOL_DBL, 0, 0, "libcache_reloads"},
    {ZDCOL_DBL, 0, 0, "rbs_gets"},
    {ZDCOL_DBL, 0, 0, "rbs_waits"},
    {ZDCOL_DBL, 0, 0, "rbs_xacts"},
    {ZDCOL_DBL, 0, 0, "crit_tempseg_extents"},
    {ZDCOL_DBL, 0, 0, "crit_tempseg_maxexts"},
    {ZDCOL_DBL, 0, 0, "crit_rbseg_extents"},
    {ZDCOL_DBL, 0, 0, "crit_rbseg_maxexts"},
    {ZDCOL_DBL, 0, 0, "active_tempsegs"},
    {ZDCOL_DBL, 0, 0, "SGA_size_KB"},
    {ZDCOL_DBL, 0, 0, "fixed_area_KB"},
    {ZDCOL_DBL, 0, 0, "db_buffer_KB"},
    {ZDCOL_DBL, 0, 0, "db_buffer_free_KB"},
    {ZDCOL_DBL, 0, 0, "redo_buffer_KB"},
    {ZDCOL_DBL, 0, 0, "shpool_KB"},
    {ZDCOL_DBL, 0, 0, "shpool_free_KB"},
    {ZDCOL_DBL, 0, 0, "shpool_maxfree_KB"},
    {ZDCOL_DBL, 0, 0, "shpool_free_exts"},
    {ZDCOL_DBL, 0, 0, "dictionary_cache_KB"},
    {ZDCOL_DBL, 0, 0, "library_cache_KB"},
    {ZDCOL_DBL, 0, 0, "SQLarea_KB"},
    {ZDCOL_DBL, 0, 0, "sess_MTS_KB"},
    {ZDCOL_DBL, 0, 0, "logons"},
    {ZDCOL_DBL, 0, 0, "logons_cum"},
    {ZDCOL_DBL, 0, 0, "open_cursors"},
    {ZDCOL_DBL, 0, 0, "open_cursors_cum"},
    {ZDCOL_DBL, 0, 0, "commits"},
    {ZDCOL_DBL, 0, 0, "db_block_gets"},
    {ZDCOL_DBL, 0, 0, "consistent_gets"},
    {ZDCOL_DBL, 0, 0, "logical_reads"},
    {ZDCOL_DBL, 0, 0, "physical_reads"},
    {ZDCOL_DBL, 0, 0, "enqueue_requests"},
    {ZDCOL_DBL, 0, 0, "enqueue_timeouts"},
    {ZDCOL_DBL, 0, 0, "user_calls"},
    {ZDCOL_DBL, 0, 0, "parse_count"},
    {ZDCOL_DBL, 0, 0, "execute_count"},
    {ZDCOL_DBL, 0, 0, "recursive_calls"},
    {ZDCOL_DBL, 0, 0, "sorts_disk"},
    {ZDCOL_DBL, 0, 0, "sorts_memory"},
    {ZDCOL_DBL, 0, 0, "table_scan_rows_gotten"},
    {ZDCOL_DBL, 0, 0, "table_fetch_rowid"},
    {ZDCOL_DBL, 0, 0, "table_scans_short"},
    {ZDCOL_DBL, 0, 0, "table_scans_long"},
    {ZDCOL_DBL, 0, 0, "table_fetch_cont_row"},
    {ZDCOL_DBL, 0, 0, "redo_size"},
    {ZDCOL_DBL, 0, 0, "redo_log_space_req"},
    {ZDCOL_DBL, 0, 0, "redo_buf_alloc_retries"},
    {ZDCOL_DBL, 0, 0, "redo_writes"},
    {ZDCOL_DBL, 0, 0, "redo_log_space_wait_time"},
    {ZDCOL_DBL, 0, 0, "redo_entries"},
    {ZDCOL_DBL, 0, 0, "redo_blocks_written"},
    {ZDCOL_DBL, 0, 0, "summed_dirty_queue_len"},
    {ZDCOL_DBL, 0, 0, "write_requests"},
    {ZDCOL_DBL, 0, 0, "dirty_buf_inspected"},
    {ZDCOL_DBL, 0, 0, "DBWR_make_free_req"},
    {ZDCOL_DBL, 0, 0, "DBWR_free_buf_found"},
    {ZDCOL_DBL, 0, 0, "sess_uga_memory"},
    {ZDCOL_DBL, 0, 0, "sess_pga_memory"},
    {ZDCOL_DBL, 0, 0, "SQLnet_rndtrips"},
    {ZDCOL_DBL, 0, 0, "SQLnetKB_to_client"},
    {ZDCOL_DBL, 0, 0, "SQLnetKB_from_client"},
    {ZDCOL_DBL, 0, 0, "dblink_rndtrips"},
    {ZDCOL_DBL, 0, 0, "dblinkKB_to_client"},
    {ZDCOL_DBL, 0, 0, "dblinkKB_from_client"},
    {ZDCOL_DBL, 0, 0, "sysstat_secs"},
    {ZDCOL_VAR, 20, 20, "sysstat_date"},
    {ZDCOL_DBL, 0, 0, "conn_dedicated"},
    {ZDCOL_DBL, 0, 0, "conn_shared"},
    {ZDCOL_DBL, 0, 0, "MTS_dispatchers"},
    {ZDCOL_DBL, 0, 0, "MTS_servers"},
    {ZDCOL_DBL, 0, 0, "disp_busy_hsec"},
    {ZDCOL_DBL, 0, 0, "disp_idle_hsec"},
    {ZDCOL_DBL, 0, 0, "disp_waittime_hsec"},
    {ZDCOL_DBL, 0, 0, "disp_totalqueue"},
    {ZDCOL_DBL, 0, 0, "serv_busy_hsec"},
    {ZDCOL_DBL, 0, 0, "serv_idle_hsec"},
    {ZDCOL_DBL, 0, 0, "serv_waittime_hsec"},
    {ZDCOL_DBL, 0, 0, "serv_totalqueue"},
    {ZDCOL_VAR, 21, 21, "returnKey"},
    {ZDCOL_VAR, 20, 20, "collect_sysdate"},
    {ZDCOL_INT, 0, 0, "collect_hsecs"},
};
static_assert(zdRowSize(kInstanceDataCols) == 1674 && zdRecSize(kInstanceDataCols) == sizeof(tagZDDBINSTANCEDATA),
              "CZdDbDataInstanceData row");

// Host variables in order of first appearance: columns, or -1 - k for extra k.
const short kInstanceDataBinds[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  -1,  128, 129, 130, 12,  13,  14,  15,  16,  17,
    18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,
    40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,
    62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,
    84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105,
    106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

const ZdSqlCall &InstanceDataCall() {
  static const ZdSqlCall call(
      "zddbinst", CZdDbDataInstanceData::statement, kInstanceDataCols, kInstanceDataBinds,
      {{KSQL_T_INT, KSQL_OUT}});
  return call;
}

long getInstanceData(const char *, tagZDFETCHDATA *d) {
  const ZdSqlCall &call = InstanceDataCall();
  int status = 0;
  KSqlHostVar extras[1] = {zdHost(&status, 4)};
  return call.getRow(d, extras, 1);
}

}  // namespace

CZdDbDataInstanceData::CZdDbDataInstanceData(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, getInstanceData, zdXlat<InstanceDataCall>, zdRowSize(kInstanceDataCols)) {}

// --- CZdDbDataInstanceTrend

const char CZdDbDataInstanceTrend::statement[] =
    "begin k$trend . get_Instance_trend ( :nTrendType:InTrendType , :nRc:InRc , "
    ":logons_pk:Ilogons_pk , :open_cursors_pk:Iopen_cursors_pk , :sorts_min_pk:Isorts_min_pk , "
    ":table_scans_min_pk:Itable_scans_min_pk , :rbs_xacts_pk:Irbs_xacts_pk , "
    ":active_tempsegs_pk:Iactive_tempsegs_pk , :redo_size_min_pk:Iredo_size_min_pk , "
    ":dbf_physrds_min_pk:Idbf_physrds_min_pk , :dbf_physwrts_min_pk:Idbf_physwrts_min_pk , "
    ":db_buf_hitratio_avg:Idb_buf_hitratio_avg , :db_buf_hitratio_std:Idb_buf_hitratio_std , "
    ":dicache_hitratio_avg:Idicache_hitratio_avg , :dicache_hitratio_std:Idicache_hitratio_std , "
    ":libcache_hitratio_avg:Ilibcache_hitratio_avg , :libcache_hitratio_std:Ilibcache_hitratio_std , "
    ":latch_getmissratio_avg:Ilatch_getmissratio_avg , "
    ":latch_getmissratio_std:Ilatch_getmissratio_std , :IOskew_avg:IIOskew_avg , "
    ":logons_avg:Ilogons_avg , :open_cursors_avg:Iopen_cursors_avg , :sorts_min_avg:Isorts_min_avg , "
    ":table_scans_min_avg:Itable_scans_min_avg , :rbs_xacts_avg:Irbs_xacts_avg , "
    ":active_tempsegs_avg:Iactive_tempsegs_avg , :redo_size_min_avg:Iredo_size_min_avg , "
    ":dbf_physrds_min_avg:Idbf_physrds_min_avg , :dbf_physwrts_min_avg:Idbf_physwrts_min_avg , "
    ":bufbusy_waits_min_avg:Ibufbusy_waits_min_avg , :bufbusy_waits_min_std:Ibufbusy_waits_min_std , "
    ":bufbusy_avgwait_avg:Ibufbusy_avgwait_avg , :bufbusy_avgwait_std:Ibufbusy_avgwait_std , "
    ":dbfileio_waits_min_avg:Idbfileio_waits_min_avg , "
    ":dbfileio_waits_min_std:Idbfileio_waits_min_std , :dbfileio_avgwait_avg:Idbfileio_avgwait_avg , "
    ":dbfileio_avgwait_std:Idbfileio_avgwait_std , :lgfileio_waits_min_avg:Ilgfileio_waits_min_avg , "
    ":lgfileio_waits_min_std:Ilgfileio_waits_min_std , :lgfileio_avgwait_avg:Ilgfileio_avgwait_avg , "
    ":lgfileio_avgwait_std:Ilgfileio_avgwait_std , :db_buf_hitratio_csum:Idb_buf_hitratio_csum , "
    ":dicache_hitratio_csum:Idicache_hitratio_csum , "
    ":libcache_hitratio_csum:Ilibcache_hitratio_csum , "
    ":latch_getmissratio_csum:Ilatch_getmissratio_csum , :logons_std:Ilogons_std , "
    ":open_cursors_std:Iopen_cursors_std , :sorts_min_std:Isorts_min_std , "
    ":table_scans_min_std:Itable_scans_min_std , :rbs_xacts_std:Irbs_xacts_std , "
    ":active_tempsegs_std:Iactive_tempsegs_std , :redo_size_min_std:Iredo_size_min_std , "
    ":dbf_physrds_min_std:Idbf_physrds_min_std , :dbf_physwrts_min_std:Idbf_physwrts_min_std , "
    ":disp_busyrate_avg:Idisp_busyrate_avg , :serv_busyrate_avg:Iserv_busyrate_avg , "
    ":disp_queue_min_avg:Idisp_queue_min_avg , :disp_queue_min_std:Idisp_queue_min_std , "
    ":serv_queue_min_avg:Iserv_queue_min_avg , :serv_queue_min_std:Iserv_queue_min_std , "
    ":disp_queue_avgwait_avg:Idisp_queue_avgwait_avg , "
    ":disp_queue_avgwait_std:Idisp_queue_avgwait_std , "
    ":serv_queue_avgwait_avg:Iserv_queue_avgwait_avg , "
    ":serv_queue_avgwait_std:Iserv_queue_avgwait_std , :sysperf_avg:Isysperf_avg , "
    ":sysperf_std:Isysperf_std , :sysperf_min:Isysperf_min , :sysperf_pk:Isysperf_pk ) ; END ;";

namespace {

constexpr ZdCol kInstanceTrendCols[] = {
    {ZDCOL_DBL, 0, 0, "logons_pk"},
    {ZDCOL_DBL, 0, 0, "open_cursors_pk"},
    {ZDCOL_DBL, 0, 0, "sorts_min_pk"},
    {ZDCOL_DBL, 0, 0, "table_scans_min_pk"},
    {ZDCOL_DBL, 0, 0, "rbs_xacts_pk"},
    {ZDCOL_DBL, 0, 0, "active_tempsegs_pk"},
    {ZDCOL_DBL, 0, 0, "redo_size_min_pk"},
    {ZDCOL_DBL, 0, 0, "dbf_physrds_min_pk"},
    {ZDCOL_DBL, 0, 0, "dbf_physwrts_min_pk"},
    {ZDCOL_DBL, 0, 0, "db_buf_hitratio_avg"},
    {ZDCOL_DBL, 0, 0, "db_buf_hitratio_std"},
    {ZDCOL_DBL, 0, 0, "dicache_hitratio_avg"},
    {ZDCOL_DBL, 0, 0, "dicache_hitratio_std"},
    {ZDCOL_DBL, 0, 0, "libcache_hitratio_avg"},
    {ZDCOL_DBL, 0, 0, "libcache_hitratio_std"},
    {ZDCOL_DBL, 0, 0, "latch_getmissratio_avg"},
    {ZDCOL_DBL, 0, 0, "latch_getmissratio_std"},
    {ZDCOL_DBL, 0, 0, "IOskew_avg"},
    {ZDCOL_DBL, 0, 0, "logons_avg"},
    {ZDCOL_DBL, 0, 0, "open_cursors_avg"},
    {ZDCOL_DBL, 0, 0, "sorts_min_avg"},
    {ZDCOL_DBL, 0, 0, "table_scans_min_avg"},
    {ZDCOL_DBL, 0, 0, "rbs_xacts_avg"},
    {ZDCOL_DBL, 0, 0, "active_tempsegs_avg"},
    {ZDCOL_DBL, 0, 0, "redo_size_min_avg"},
    {ZDCOL_DBL, 0, 0, "dbf_physrds_min_avg"},
    {ZDCOL_DBL, 0, 0, "dbf_physwrts_min_avg"},
    {ZDCOL_DBL, 0, 0, "bufbusy_waits_min_avg"},
    {ZDCOL_DBL, 0, 0, "bufbusy_waits_min_std"},
    {ZDCOL_DBL, 0, 0, "bufbusy_avgwait_avg"},
    {ZDCOL_DBL, 0, 0, "bufbusy_avgwait_std"},
    {ZDCOL_DBL, 0, 0, "dbfileio_waits_min_avg"},
    {ZDCOL_DBL, 0, 0, "dbfileio_waits_min_std"},
    {ZDCOL_DBL, 0, 0, "dbfileio_avgwait_avg"},
    {ZDCOL_DBL, 0, 0, "dbfileio_avgwait_std"},
    {ZDCOL_DBL, 0, 0, "lgfileio_waits_min_avg"},
    {ZDCOL_DBL, 0, 0, "lgfileio_waits_min_std"},
    {ZDCOL_DBL, 0, 0, "lgfileio_avgwait_avg"},
    {ZDCOL_DBL, 0, 0, "lgfileio_avgwait_std"},
    {ZDCOL_DBL, 0, 0, "logons_std"},
    {ZDCOL_DBL, 0, 0, "open_cursors_std"},
    {ZDCOL_DBL, 0, 0, "sorts_min_std"},
    {ZDCOL_DBL, 0, 0, "table_scans_min_std"},
    {ZDCOL_DBL, 0, 0, "rbs_xacts_std"},
    {ZDCOL_DBL, 0, 0, "active_tempsegs_std"},
    {ZDCOL_DBL, 0, 0, "redo_size_min_std"},
    {ZDCOL_DBL, 0, 0, "dbf_physrds_min_std"},
    {ZDCOL_DBL, 0, 0, "dbf_physwrts_min_std"},
    {ZDCOL_DBL, 0, 0, "disp_busyrate_avg"},
    {ZDCOL_DBL, 0, 0, "serv_busyrate_avg"},
    {ZDCOL_DBL, 0, 0, "disp_queue_min_avg"},
    {ZDCOL_DBL, 0, 0, "disp_queue_min_std"},
    {ZDCOL_DBL, 0, 0, "serv_queue_min_avg"},
    {ZDCOL_DBL, 0, 0, "serv_queue_min_std"},
    {ZDCOL_DBL, 0, 0, "disp_queue_avgwait_avg"},
    {ZDCOL_DBL, 0, 0, "disp_queue_avgwait_std"},
    {ZDCOL_DBL, 0, 0, "serv_queue_avgwait_avg"},
    {ZDCOL_DBL, 0, 0, "serv_queue_avgwait_std"},
    {ZDCOL_RSV, 40, 40, "reserved"},
    {ZDCOL_DBL, 0, 0, "db_buf_hitratio_csum"},
    {ZDCOL_DBL, 0, 0, "dicache_hitratio_csum"},
    {ZDCOL_DBL, 0, 0, "libcache_hitratio_csum"},
    {ZDCOL_DBL, 0, 0, "latch_getmissratio_csum"},
    {ZDCOL_DBL, 0, 0, "sysperf_avg"},
    {ZDCOL_DBL, 0, 0, "sysperf_std"},
    {ZDCOL_DBL, 0, 0, "sysperf_min"},
    {ZDCOL_DBL, 0, 0, "sysperf_pk"},
};
static_assert(zdRowSize(kInstanceTrendCols) == 568 && zdRecSize(kInstanceTrendCols) == sizeof(tagZDDBINSTANCETREND),
              "CZdDbDataInstanceTrend row");

// Host variables in order of first appearance: columns, or -1 - k for extra k.
const short kInstanceTrendBinds[] = {-1, -2, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                     15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                     32, 33, 34, 35, 36, 37, 38, 59, 60, 61, 62, 39, 40, 41, 42, 43, 44,
                                     45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 63, 64, 65, 66};

const ZdSqlCall &InstanceTrendCall() {
  static const ZdSqlCall call(
      "zddbinst", CZdDbDataInstanceTrend::statement, kInstanceTrendCols, kInstanceTrendBinds,
      {{KSQL_T_INT, KSQL_IN}, {KSQL_T_INT, KSQL_OUT}});
  return call;
}

long getInstanceTrend(const char *, tagZDFETCHDATA *d) {
  const ZdSqlCall &call = InstanceTrendCall();
  CZdDbDataInstanceTrend::Params *p = static_cast<CZdDbDataInstanceTrend::Params *>(d->pParams);
  if (!p) return 1;
  int nRc = 0;
  short InTrendType = 0, InRc = 0;
  KSqlHostVar extras[2] = {zdHost(&p->nTrendType, 4, &InTrendType), zdHost(&nRc, 4, &InRc)};
  return call.getRow(d, extras, 2, &nRc);
}

}  // namespace

CZdDbDataInstanceTrend::CZdDbDataInstanceTrend(CZdDb *db, int trendType)
    : CZdDbDataBase(db, nullptr, nullptr, getInstanceTrend, zdXlat<InstanceTrendCall>, zdRowSize(kInstanceTrendCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nTrendType = trendType < 1 ? 1 : trendType;
}

// --- CZdDbDataSysPerfList

const char CZdDbDataSysPerfList::statement[] =
    "begin k$trend . open_sysperf_list ( :curvar , :nInterval:InInterval ) ; END ;";

namespace {

constexpr ZdCol kSysPerfListCols[] = {
    {ZDCOL_VAR, 22, 20, "collect_sysdate"},
    {ZDCOL_DBL, 0, 0, "sysperf_value"},
};
static_assert(zdRowSize(kSysPerfListCols) == 32 && zdRecSize(kSysPerfListCols) == sizeof(tagZDDBSYSPERF),
              "CZdDbDataSysPerfList row");

const ZdSqlList &SysPerfListList() {
  static const ZdSqlList list("zddbinst", CZdDbDataSysPerfList::statement, {{KSQL_T_INT, KSQL_IN}}, kSysPerfListCols);
  return list;
}

long openSysPerfList(const char *, void *cursor, tagZDFETCHDATA *d) {
  CZdDbDataSysPerfList::Params *p = static_cast<CZdDbDataSysPerfList::Params *>(d->pParams);
  if (!p) return 1;
  KSqlHostVar in[] = {zdHost(&p->nInterval, 4, &p->IInterval)};
  return SysPerfListList().open(cursor, d, in, sizeof in / sizeof in[0]);
}

}  // namespace

CZdDbDataSysPerfList::CZdDbDataSysPerfList(CZdDb *db, int interval)
    : CZdDbDataBase(db, openSysPerfList, zdFetch<SysPerfListList>, nullptr, zdXlat<SysPerfListList>,
                    zdRowSize(kSysPerfListCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->nInterval = interval;
  p->IInterval = interval == 0 ? -1 : 0;
}

// --- CZdDbDataDatafileIOList1

const char CZdDbDataDatafileIOList1::statement[] =
    "begin k$cvar . get_datafile_misc ( :rc , :dbf_totfiles:Idbf_totfiles , "
    ":dbf_maxfiles:Idbf_maxfiles , "
    ":dbf_multiblkrd:Idbf_multiblkrd ) ; :instUpSecs:IinstUpSecs := k$instat . instance_upsecs ; END "
    ";";

namespace {

constexpr ZdCol kDatafileIOList1Cols[] = {
    {ZDCOL_DBL, 0, 0, "dbf_totfiles"},
    {ZDCOL_DBL, 0, 0, "dbf_maxfiles"},
    {ZDCOL_DBL, 0, 0, "dbf_multiblkrd"},
    {ZDCOL_DBL, 0, 0, "instUpSecs"},
};
static_assert(zdRowSize(kDatafileIOList1Cols) == 32 && zdRecSize(kDatafileIOList1Cols) == sizeof(tagZDDBDATAFILEIO1),
              "CZdDbDataDatafileIOList1 row");

// Host variables in order of first appearance: columns, or -1 - k for extra k.
const short kDatafileIOList1Binds[] = {-1, 0, 1, 2, 3};

const ZdSqlCall &DatafileIOList1Call() {
  static const ZdSqlCall call(
      "zddbinst", CZdDbDataDatafileIOList1::statement, kDatafileIOList1Cols, kDatafileIOList1Binds,
      {{KSQL_T_INT, KSQL_OUT}});
  return call;
}

long getDatafileIOList1(const char *, tagZDFETCHDATA *d) {
  const ZdSqlCall &call = DatafileIOList1Call();
  int status = 0;
  KSqlHostVar extras[1] = {zdHost(&status, 4)};
  return call.getRow(d, extras, 1);
}

}  // namespace

CZdDbDataDatafileIOList1::CZdDbDataDatafileIOList1(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, getDatafileIOList1, zdXlat<DatafileIOList1Call>,
                    zdRowSize(kDatafileIOList1Cols)) {}

// --- CZdDbDataShPoolFree

const char CZdDbDataShPoolFree::statement[] =
    "begin k$inst2 . get_shpool_free ( :nRc , :shpool_free_KB:Ishpool_free_KB , "
    ":shpool_maxfree_KB:Ishpool_maxfree_KB , :shpool_free_exts:Ishpool_free_exts ) ; END ;";

namespace {

constexpr ZdCol kShPoolFreeCols[] = {
    {ZDCOL_DBL, 0, 0, "shpool_free_KB"},
    {ZDCOL_DBL, 0, 0, "shpool_maxfree_KB"},
    {ZDCOL_DBL, 0, 0, "shpool_free_exts"},
};
static_assert(zdRowSize(kShPoolFreeCols) == 24 && zdRecSize(kShPoolFreeCols) == sizeof(tagZDDBSHPOOLFREE),
              "CZdDbDataShPoolFree row");

// Host variables in order of first appearance: columns, or -1 - k for extra k.
const short kShPoolFreeBinds[] = {-1, 0, 1, 2};

const ZdSqlCall &ShPoolFreeCall() {
  static const ZdSqlCall call(
      "zddbinst", CZdDbDataShPoolFree::statement, kShPoolFreeCols, kShPoolFreeBinds,
      {{KSQL_T_INT, KSQL_OUT}});
  return call;
}

long getShPoolFree(const char *, tagZDFETCHDATA *d) {
  const ZdSqlCall &call = ShPoolFreeCall();
  int nRc = 0;
  KSqlHostVar extras[1] = {zdHost(&nRc, 4)};
  return call.getRow(d, extras, 1, &nRc);
}

}  // namespace

CZdDbDataShPoolFree::CZdDbDataShPoolFree(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, getShPoolFree, zdXlat<ShPoolFreeCall>, zdRowSize(kShPoolFreeCols)) {}
