// Instance and trend queries: record layouts, statement texts, binds.
#include <gtest/gtest.h>

#include "zddbinst.h"
#include "zddbsess_layout.h"

using zdtest::Field;
using zdtest::Probe;

namespace {

// Layout tables: every field of every record with its row column.
static_assert(offsetof(tagZDDBINSTANCEDATA, db_name1) == 0);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_domain1) == 20);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_block_size) == 278);
static_assert(offsetof(tagZDDBINSTANCEDATA, processes) == 286);
static_assert(offsetof(tagZDDBINSTANCEDATA, sessions) == 294);
static_assert(offsetof(tagZDDBINSTANCEDATA, transactions) == 302);
static_assert(offsetof(tagZDDBINSTANCEDATA, enqueue_resources) == 310);
static_assert(offsetof(tagZDDBINSTANCEDATA, dml_locks) == 318);
static_assert(offsetof(tagZDDBINSTANCEDATA, temporary_table_locks) == 326);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_files) == 334);
static_assert(offsetof(tagZDDBINSTANCEDATA, open_links) == 342);
static_assert(offsetof(tagZDDBINSTANCEDATA, open_cursors1) == 350);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_name) == 358);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_domain) == 378);
static_assert(offsetof(tagZDDBINSTANCEDATA, O7kernel_rel) == 636);
static_assert(offsetof(tagZDDBINSTANCEDATA, inst_start_date) == 657);
static_assert(offsetof(tagZDDBINSTANCEDATA, archivelog_mode) == 677);
static_assert(offsetof(tagZDDBINSTANCEDATA, log_sequence) == 690);
static_assert(offsetof(tagZDDBINSTANCEDATA, tot_size_KB) == 698);
static_assert(offsetof(tagZDDBINSTANCEDATA, tot_free_KB) == 706);
static_assert(offsetof(tagZDDBINSTANCEDATA, snapshots_exist) == 714);
static_assert(offsetof(tagZDDBINSTANCEDATA, dblinks_exist) == 720);
static_assert(offsetof(tagZDDBINSTANCEDATA, open_dblinks_exist) == 726);
static_assert(offsetof(tagZDDBINSTANCEDATA, Xlock_waits_exist) == 732);
static_assert(offsetof(tagZDDBINSTANCEDATA, tempsegs_exist) == 738);
static_assert(offsetof(tagZDDBINSTANCEDATA, bgproc_exec_stat) == 744);
static_assert(offsetof(tagZDDBINSTANCEDATA, dbfile_waits) == 755);
static_assert(offsetof(tagZDDBINSTANCEDATA, dbfile_waittime) == 763);
static_assert(offsetof(tagZDDBINSTANCEDATA, lgfile_waits) == 771);
static_assert(offsetof(tagZDDBINSTANCEDATA, lgfile_waittime) == 779);
static_assert(offsetof(tagZDDBINSTANCEDATA, dbf_physrds) == 787);
static_assert(offsetof(tagZDDBINSTANCEDATA, dbf_physwrts) == 795);
static_assert(offsetof(tagZDDBINSTANCEDATA, dbf_physblksrd) == 803);
static_assert(offsetof(tagZDDBINSTANCEDATA, dbf_physblkswrt) == 811);
static_assert(offsetof(tagZDDBINSTANCEDATA, IOskew) == 819);
static_assert(offsetof(tagZDDBINSTANCEDATA, IOstat_secs) == 827);
static_assert(offsetof(tagZDDBINSTANCEDATA, IOstat_date) == 835);
static_assert(offsetof(tagZDDBINSTANCEDATA, buffer_busy_waits) == 855);
static_assert(offsetof(tagZDDBINSTANCEDATA, buffer_busy_waittime) == 863);
static_assert(offsetof(tagZDDBINSTANCEDATA, latch_gets) == 871);
static_assert(offsetof(tagZDDBINSTANCEDATA, latch_misses) == 879);
static_assert(offsetof(tagZDDBINSTANCEDATA, latch_sleeps) == 887);
static_assert(offsetof(tagZDDBINSTANCEDATA, latch_imm_gets) == 895);
static_assert(offsetof(tagZDDBINSTANCEDATA, latch_imm_misses) == 903);
static_assert(offsetof(tagZDDBINSTANCEDATA, dicache_gets) == 911);
static_assert(offsetof(tagZDDBINSTANCEDATA, dicache_getmisses) == 919);
static_assert(offsetof(tagZDDBINSTANCEDATA, libcache_gets) == 927);
static_assert(offsetof(tagZDDBINSTANCEDATA, libcache_gethits) == 935);
static_assert(offsetof(tagZDDBINSTANCEDATA, libcache_pins) == 943);
static_assert(offsetof(tagZDDBINSTANCEDATA, libcache_pinhits) == 951);
static_assert(offsetof(tagZDDBINSTANCEDATA, libcache_reloads) == 959);
static_assert(offsetof(tagZDDBINSTANCEDATA, rbs_gets) == 967);
static_assert(offsetof(tagZDDBINSTANCEDATA, rbs_waits) == 975);
static_assert(offsetof(tagZDDBINSTANCEDATA, rbs_xacts) == 983);
static_assert(offsetof(tagZDDBINSTANCEDATA, crit_tempseg_extents) == 991);
static_assert(offsetof(tagZDDBINSTANCEDATA, crit_tempseg_maxexts) == 999);
static_assert(offsetof(tagZDDBINSTANCEDATA, crit_rbseg_extents) == 1007);
static_assert(offsetof(tagZDDBINSTANCEDATA, crit_rbseg_maxexts) == 1015);
static_assert(offsetof(tagZDDBINSTANCEDATA, active_tempsegs) == 1023);
static_assert(offsetof(tagZDDBINSTANCEDATA, SGA_size_KB) == 1031);
static_assert(offsetof(tagZDDBINSTANCEDATA, fixed_area_KB) == 1039);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_buffer_KB) == 1047);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_buffer_free_KB) == 1055);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_buffer_KB) == 1063);
static_assert(offsetof(tagZDDBINSTANCEDATA, shpool_KB) == 1071);
static_assert(offsetof(tagZDDBINSTANCEDATA, shpool_free_KB) == 1079);
static_assert(offsetof(tagZDDBINSTANCEDATA, shpool_maxfree_KB) == 1087);
static_assert(offsetof(tagZDDBINSTANCEDATA, shpool_free_exts) == 1095);
static_assert(offsetof(tagZDDBINSTANCEDATA, dictionary_cache_KB) == 1103);
static_assert(offsetof(tagZDDBINSTANCEDATA, library_cache_KB) == 1111);
static_assert(offsetof(tagZDDBINSTANCEDATA, SQLarea_KB) == 1119);
static_assert(offsetof(tagZDDBINSTANCEDATA, sess_MTS_KB) == 1127);
static_assert(offsetof(tagZDDBINSTANCEDATA, logons) == 1135);
static_assert(offsetof(tagZDDBINSTANCEDATA, logons_cum) == 1143);
static_assert(offsetof(tagZDDBINSTANCEDATA, open_cursors) == 1151);
static_assert(offsetof(tagZDDBINSTANCEDATA, open_cursors_cum) == 1159);
static_assert(offsetof(tagZDDBINSTANCEDATA, commits) == 1167);
static_assert(offsetof(tagZDDBINSTANCEDATA, db_block_gets) == 1175);
static_assert(offsetof(tagZDDBINSTANCEDATA, consistent_gets) == 1183);
static_assert(offsetof(tagZDDBINSTANCEDATA, logical_reads) == 1191);
static_assert(offsetof(tagZDDBINSTANCEDATA, physical_reads) == 1199);
static_assert(offsetof(tagZDDBINSTANCEDATA, enqueue_requests) == 1207);
static_assert(offsetof(tagZDDBINSTANCEDATA, enqueue_timeouts) == 1215);
static_assert(offsetof(tagZDDBINSTANCEDATA, user_calls) == 1223);
static_assert(offsetof(tagZDDBINSTANCEDATA, parse_count) == 1231);
static_assert(offsetof(tagZDDBINSTANCEDATA, execute_count) == 1239);
static_assert(offsetof(tagZDDBINSTANCEDATA, recursive_calls) == 1247);
static_assert(offsetof(tagZDDBINSTANCEDATA, sorts_disk) == 1255);
static_assert(offsetof(tagZDDBINSTANCEDATA, sorts_memory) == 1263);
static_assert(offsetof(tagZDDBINSTANCEDATA, table_scan_rows_gotten) == 1271);
static_assert(offsetof(tagZDDBINSTANCEDATA, table_fetch_rowid) == 1279);
static_assert(offsetof(tagZDDBINSTANCEDATA, table_scans_short) == 1287);
static_assert(offsetof(tagZDDBINSTANCEDATA, table_scans_long) == 1295);
static_assert(offsetof(tagZDDBINSTANCEDATA, table_fetch_cont_row) == 1303);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_size) == 1311);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_log_space_req) == 1319);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_buf_alloc_retries) == 1327);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_writes) == 1335);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_log_space_wait_time) == 1343);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_entries) == 1351);
static_assert(offsetof(tagZDDBINSTANCEDATA, redo_blocks_written) == 1359);
static_assert(offsetof(tagZDDBINSTANCEDATA, summed_dirty_queue_len) == 1367);
static_assert(offsetof(tagZDDBINSTANCEDATA, write_requests) == 1375);
static_assert(offsetof(tagZDDBINSTANCEDATA, dirty_buf_inspected) == 1383);
static_assert(offsetof(tagZDDBINSTANCEDATA, DBWR_make_free_req) == 1391);
static_assert(offsetof(tagZDDBINSTANCEDATA, DBWR_free_buf_found) == 1399);
static_assert(offsetof(tagZDDBINSTANCEDATA, sess_uga_memory) == 1407);
static_assert(offsetof(tagZDDBINSTANCEDATA, sess_pga_memory) == 1415);
static_assert(offsetof(tagZDDBINSTANCEDATA, SQLnet_rndtrips) == 1423);
static_assert(offsetof(tagZDDBINSTANCEDATA, SQLnetKB_to_client) == 1431);
static_assert(offsetof(tagZDDBINSTANCEDATA, SQLnetKB_from_client) == 1439);
static_assert(offsetof(tagZDDBINSTANCEDATA, dblink_rndtrips) == 1447);
static_assert(offsetof(tagZDDBINSTANCEDATA, dblinkKB_to_client) == 1455);
static_assert(offsetof(tagZDDBINSTANCEDATA, dblinkKB_from_client) == 1463);
static_assert(offsetof(tagZDDBINSTANCEDATA, sysstat_secs) == 1471);
static_assert(offsetof(tagZDDBINSTANCEDATA, sysstat_date) == 1479);
static_assert(offsetof(tagZDDBINSTANCEDATA, conn_dedicated) == 1499);
static_assert(offsetof(tagZDDBINSTANCEDATA, conn_shared) == 1507);
static_assert(offsetof(tagZDDBINSTANCEDATA, MTS_dispatchers) == 1515);
static_assert(offsetof(tagZDDBINSTANCEDATA, MTS_servers) == 1523);
static_assert(offsetof(tagZDDBINSTANCEDATA, disp_busy_hsec) == 1531);
static_assert(offsetof(tagZDDBINSTANCEDATA, disp_idle_hsec) == 1539);
static_assert(offsetof(tagZDDBINSTANCEDATA, disp_waittime_hsec) == 1547);
static_assert(offsetof(tagZDDBINSTANCEDATA, disp_totalqueue) == 1555);
static_assert(offsetof(tagZDDBINSTANCEDATA, serv_busy_hsec) == 1563);
static_assert(offsetof(tagZDDBINSTANCEDATA, serv_idle_hsec) == 1571);
static_assert(offsetof(tagZDDBINSTANCEDATA, serv_waittime_hsec) == 1579);
static_assert(offsetof(tagZDDBINSTANCEDATA, serv_totalqueue) == 1587);
static_assert(offsetof(tagZDDBINSTANCEDATA, returnKey) == 1595);
static_assert(offsetof(tagZDDBINSTANCEDATA, collect_sysdate) == 1616);
static_assert(offsetof(tagZDDBINSTANCEDATA, collect_hsecs) == 1636);
const Field kInstanceDataFields[] = {
    {'v', 20, 0, 20},    {'v', 258, 20, 258}, {'d', 0, 278, 8},   {'d', 0, 286, 8},     {'d', 0, 294, 8},
    {'d', 0, 302, 8},    {'d', 0, 310, 8},    {'d', 0, 318, 8},   {'d', 0, 326, 8},     {'d', 0, 334, 8},
    {'d', 0, 342, 8},    {'d', 0, 350, 8},    {'v', 20, 358, 20}, {'v', 258, 378, 258}, {'v', 21, 636, 21},
    {'v', 20, 657, 20},  {'v', 13, 677, 13},  {'d', 0, 690, 8},   {'d', 0, 698, 8},     {'d', 0, 706, 8},
    {'v', 6, 714, 6},    {'v', 6, 720, 6},    {'v', 6, 726, 6},   {'v', 6, 732, 6},     {'v', 6, 738, 6},
    {'v', 11, 744, 11},  {'d', 0, 755, 8},    {'d', 0, 763, 8},   {'d', 0, 771, 8},     {'d', 0, 779, 8},
    {'d', 0, 787, 8},    {'d', 0, 795, 8},    {'d', 0, 803, 8},   {'d', 0, 811, 8},     {'d', 0, 819, 8},
    {'d', 0, 827, 8},    {'v', 20, 835, 20},  {'d', 0, 855, 8},   {'d', 0, 863, 8},     {'d', 0, 871, 8},
    {'d', 0, 879, 8},    {'d', 0, 887, 8},    {'d', 0, 895, 8},   {'d', 0, 903, 8},     {'d', 0, 911, 8},
    {'d', 0, 919, 8},    {'d', 0, 927, 8},    {'d', 0, 935, 8},   {'d', 0, 943, 8},     {'d', 0, 951, 8},
    {'d', 0, 959, 8},    {'d', 0, 967, 8},    {'d', 0, 975, 8},   {'d', 0, 983, 8},     {'d', 0, 991, 8},
    {'d', 0, 999, 8},    {'d', 0, 1007, 8},   {'d', 0, 1015, 8},  {'d', 0, 1023, 8},    {'d', 0, 1031, 8},
    {'d', 0, 1039, 8},   {'d', 0, 1047, 8},   {'d', 0, 1055, 8},  {'d', 0, 1063, 8},    {'d', 0, 1071, 8},
    {'d', 0, 1079, 8},   {'d', 0, 1087, 8},   {'d', 0, 1095, 8},  {'d', 0, 1103, 8},    {'d', 0, 1111, 8},
    {'d', 0, 1119, 8},   {'d', 0, 1127, 8},   {'d', 0, 1135, 8},  {'d', 0, 1143, 8},    {'d', 0, 1151, 8},
    {'d', 0, 1159, 8},   {'d', 0, 1167, 8},   {'d', 0, 1175, 8},  {'d', 0, 1183, 8},    {'d', 0, 1191, 8},
    {'d', 0, 1199, 8},   {'d', 0, 1207, 8},   {'d', 0, 1215, 8},  {'d', 0, 1223, 8},    {'d', 0, 1231, 8},
    {'d', 0, 1239, 8},   {'d', 0, 1247, 8},   {'d', 0, 1255, 8},  {'d', 0, 1263, 8},    {'d', 0, 1271, 8},
    {'d', 0, 1279, 8},   {'d', 0, 1287, 8},   {'d', 0, 1295, 8},  {'d', 0, 1303, 8},    {'d', 0, 1311, 8},
    {'d', 0, 1319, 8},   {'d', 0, 1327, 8},   {'d', 0, 1335, 8},  {'d', 0, 1343, 8},    {'d', 0, 1351, 8},
    {'d', 0, 1359, 8},   {'d', 0, 1367, 8},   {'d', 0, 1375, 8},  {'d', 0, 1383, 8},    {'d', 0, 1391, 8},
    {'d', 0, 1399, 8},   {'d', 0, 1407, 8},   {'d', 0, 1415, 8},  {'d', 0, 1423, 8},    {'d', 0, 1431, 8},
    {'d', 0, 1439, 8},   {'d', 0, 1447, 8},   {'d', 0, 1455, 8},  {'d', 0, 1463, 8},    {'d', 0, 1471, 8},
    {'v', 20, 1479, 20}, {'d', 0, 1499, 8},   {'d', 0, 1507, 8},  {'d', 0, 1515, 8},    {'d', 0, 1523, 8},
    {'d', 0, 1531, 8},   {'d', 0, 1539, 8},   {'d', 0, 1547, 8},  {'d', 0, 1555, 8},    {'d', 0, 1563, 8},
    {'d', 0, 1571, 8},   {'d', 0, 1579, 8},   {'d', 0, 1587, 8},  {'v', 21, 1595, 21},  {'v', 20, 1616, 20},
    {'i', 0, 1636, 4},
};
static_assert(offsetof(tagZDDBINSTANCETREND, logons_pk) == 0);
static_assert(offsetof(tagZDDBINSTANCETREND, open_cursors_pk) == 8);
static_assert(offsetof(tagZDDBINSTANCETREND, sorts_min_pk) == 16);
static_assert(offsetof(tagZDDBINSTANCETREND, table_scans_min_pk) == 24);
static_assert(offsetof(tagZDDBINSTANCETREND, rbs_xacts_pk) == 32);
static_assert(offsetof(tagZDDBINSTANCETREND, active_tempsegs_pk) == 40);
static_assert(offsetof(tagZDDBINSTANCETREND, redo_size_min_pk) == 48);
static_assert(offsetof(tagZDDBINSTANCETREND, dbf_physrds_min_pk) == 56);
static_assert(offsetof(tagZDDBINSTANCETREND, dbf_physwrts_min_pk) == 64);
static_assert(offsetof(tagZDDBINSTANCETREND, db_buf_hitratio_avg) == 72);
static_assert(offsetof(tagZDDBINSTANCETREND, db_buf_hitratio_std) == 80);
static_assert(offsetof(tagZDDBINSTANCETREND, dicache_hitratio_avg) == 88);
static_assert(offsetof(tagZDDBINSTANCETREND, dicache_hitratio_std) == 96);
static_assert(offsetof(tagZDDBINSTANCETREND, libcache_hitratio_avg) == 104);
static_assert(offsetof(tagZDDBINSTANCETREND, libcache_hitratio_std) == 112);
static_assert(offsetof(tagZDDBINSTANCETREND, latch_getmissratio_avg) == 120);
static_assert(offsetof(tagZDDBINSTANCETREND, latch_getmissratio_std) == 128);
static_assert(offsetof(tagZDDBINSTANCETREND, IOskew_avg) == 136);
static_assert(offsetof(tagZDDBINSTANCETREND, logons_avg) == 144);
static_assert(offsetof(tagZDDBINSTANCETREND, open_cursors_avg) == 152);
static_assert(offsetof(tagZDDBINSTANCETREND, sorts_min_avg) == 160);
static_assert(offsetof(tagZDDBINSTANCETREND, table_scans_min_avg) == 168);
static_assert(offsetof(tagZDDBINSTANCETREND, rbs_xacts_avg) == 176);
static_assert(offsetof(tagZDDBINSTANCETREND, active_tempsegs_avg) == 184);
static_assert(offsetof(tagZDDBINSTANCETREND, redo_size_min_avg) == 192);
static_assert(offsetof(tagZDDBINSTANCETREND, dbf_physrds_min_avg) == 200);
static_assert(offsetof(tagZDDBINSTANCETREND, dbf_physwrts_min_avg) == 208);
static_assert(offsetof(tagZDDBINSTANCETREND, bufbusy_waits_min_avg) == 216);
static_assert(offsetof(tagZDDBINSTANCETREND, bufbusy_waits_min_std) == 224);
static_assert(offsetof(tagZDDBINSTANCETREND, bufbusy_avgwait_avg) == 232);
static_assert(offsetof(tagZDDBINSTANCETREND, bufbusy_avgwait_std) == 240);
static_assert(offsetof(tagZDDBINSTANCETREND, dbfileio_waits_min_avg) == 248);
static_assert(offsetof(tagZDDBINSTANCETREND, dbfileio_waits_min_std) == 256);
static_assert(offsetof(tagZDDBINSTANCETREND, dbfileio_avgwait_avg) == 264);
static_assert(offsetof(tagZDDBINSTANCETREND, dbfileio_avgwait_std) == 272);
static_assert(offsetof(tagZDDBINSTANCETREND, lgfileio_waits_min_avg) == 280);
static_assert(offsetof(tagZDDBINSTANCETREND, lgfileio_waits_min_std) == 288);
static_assert(offsetof(tagZDDBINSTANCETREND, lgfileio_avgwait_avg) == 296);
static_assert(offsetof(tagZDDBINSTANCETREND, lgfileio_avgwait_std) == 304);
static_assert(offsetof(tagZDDBINSTANCETREND, logons_std) == 312);
static_assert(offsetof(tagZDDBINSTANCETREND, open_cursors_std) == 320);
static_assert(offsetof(tagZDDBINSTANCETREND, sorts_min_std) == 328);
static_assert(offsetof(tagZDDBINSTANCETREND, table_scans_min_std) == 336);
static_assert(offsetof(tagZDDBINSTANCETREND, rbs_xacts_std) == 344);
static_assert(offsetof(tagZDDBINSTANCETREND, active_tempsegs_std) == 352);
static_assert(offsetof(tagZDDBINSTANCETREND, redo_size_min_std) == 360);
static_assert(offsetof(tagZDDBINSTANCETREND, dbf_physrds_min_std) == 368);
static_assert(offsetof(tagZDDBINSTANCETREND, dbf_physwrts_min_std) == 376);
static_assert(offsetof(tagZDDBINSTANCETREND, disp_busyrate_avg) == 384);
static_assert(offsetof(tagZDDBINSTANCETREND, serv_busyrate_avg) == 392);
static_assert(offsetof(tagZDDBINSTANCETREND, disp_queue_min_avg) == 400);
static_assert(offsetof(tagZDDBINSTANCETREND, disp_queue_min_std) == 408);
static_assert(offsetof(tagZDDBINSTANCETREND, serv_queue_min_avg) == 416);
static_assert(offsetof(tagZDDBINSTANCETREND, serv_queue_min_std) == 424);
static_assert(offsetof(tagZDDBINSTANCETREND, disp_queue_avgwait_avg) == 432);
static_assert(offsetof(tagZDDBINSTANCETREND, disp_queue_avgwait_std) == 440);
static_assert(offsetof(tagZDDBINSTANCETREND, serv_queue_avgwait_avg) == 448);
static_assert(offsetof(tagZDDBINSTANCETREND, serv_queue_avgwait_std) == 456);
static_assert(offsetof(tagZDDBINSTANCETREND, reserved) == 464);
static_assert(offsetof(tagZDDBINSTANCETREND, db_buf_hitratio_csum) == 504);
static_assert(offsetof(tagZDDBINSTANCETREND, dicache_hitratio_csum) == 512);
static_assert(offsetof(tagZDDBINSTANCETREND, libcache_hitratio_csum) == 520);
static_assert(offsetof(tagZDDBINSTANCETREND, latch_getmissratio_csum) == 528);
static_assert(offsetof(tagZDDBINSTANCETREND, sysperf_avg) == 536);
static_assert(offsetof(tagZDDBINSTANCETREND, sysperf_std) == 544);
static_assert(offsetof(tagZDDBINSTANCETREND, sysperf_min) == 552);
static_assert(offsetof(tagZDDBINSTANCETREND, sysperf_pk) == 560);
const Field kInstanceTrendFields[] = {
    {'d', 0, 0, 8},   {'d', 0, 8, 8},   {'d', 0, 16, 8},  {'d', 0, 24, 8},  {'d', 0, 32, 8},    {'d', 0, 40, 8},
    {'d', 0, 48, 8},  {'d', 0, 56, 8},  {'d', 0, 64, 8},  {'d', 0, 72, 8},  {'d', 0, 80, 8},    {'d', 0, 88, 8},
    {'d', 0, 96, 8},  {'d', 0, 104, 8}, {'d', 0, 112, 8}, {'d', 0, 120, 8}, {'d', 0, 128, 8},   {'d', 0, 136, 8},
    {'d', 0, 144, 8}, {'d', 0, 152, 8}, {'d', 0, 160, 8}, {'d', 0, 168, 8}, {'d', 0, 176, 8},   {'d', 0, 184, 8},
    {'d', 0, 192, 8}, {'d', 0, 200, 8}, {'d', 0, 208, 8}, {'d', 0, 216, 8}, {'d', 0, 224, 8},   {'d', 0, 232, 8},
    {'d', 0, 240, 8}, {'d', 0, 248, 8}, {'d', 0, 256, 8}, {'d', 0, 264, 8}, {'d', 0, 272, 8},   {'d', 0, 280, 8},
    {'d', 0, 288, 8}, {'d', 0, 296, 8}, {'d', 0, 304, 8}, {'d', 0, 312, 8}, {'d', 0, 320, 8},   {'d', 0, 328, 8},
    {'d', 0, 336, 8}, {'d', 0, 344, 8}, {'d', 0, 352, 8}, {'d', 0, 360, 8}, {'d', 0, 368, 8},   {'d', 0, 376, 8},
    {'d', 0, 384, 8}, {'d', 0, 392, 8}, {'d', 0, 400, 8}, {'d', 0, 408, 8}, {'d', 0, 416, 8},   {'d', 0, 424, 8},
    {'d', 0, 432, 8}, {'d', 0, 440, 8}, {'d', 0, 448, 8}, {'d', 0, 456, 8}, {'r', 40, 464, 40}, {'d', 0, 504, 8},
    {'d', 0, 512, 8}, {'d', 0, 520, 8}, {'d', 0, 528, 8}, {'d', 0, 536, 8}, {'d', 0, 544, 8},   {'d', 0, 552, 8},
    {'d', 0, 560, 8},
};
static_assert(offsetof(tagZDDBSYSPERF, collect_sysdate) == 0);
static_assert(offsetof(tagZDDBSYSPERF, sysperf_value) == 20);
const Field kSysPerfListFields[] = {
    {'v', 22, 0, 20},
    {'d', 0, 20, 8},
};
static_assert(offsetof(tagZDDBDATAFILEIO1, dbf_totfiles) == 0);
static_assert(offsetof(tagZDDBDATAFILEIO1, dbf_maxfiles) == 8);
static_assert(offsetof(tagZDDBDATAFILEIO1, dbf_multiblkrd) == 16);
static_assert(offsetof(tagZDDBDATAFILEIO1, instUpSecs) == 24);
const Field kDatafileIOList1Fields[] = {
    {'d', 0, 0, 8},
    {'d', 0, 8, 8},
    {'d', 0, 16, 8},
    {'d', 0, 24, 8},
};
static_assert(offsetof(tagZDDBSHPOOLFREE, shpool_free_KB) == 0);
static_assert(offsetof(tagZDDBSHPOOLFREE, shpool_maxfree_KB) == 8);
static_assert(offsetof(tagZDDBSHPOOLFREE, shpool_free_exts) == 16);
const Field kShPoolFreeFields[] = {
    {'d', 0, 0, 8},
    {'d', 0, 8, 8},
    {'d', 0, 16, 8},
};

// Fields of the instance record in record order.
const char *const kInstanceNames[] = {"db_name1",
                                      "db_domain1",
                                      "db_block_size",
                                      "processes",
                                      "sessions",
                                      "transactions",
                                      "enqueue_resources",
                                      "dml_locks",
                                      "temporary_table_locks",
                                      "db_files",
                                      "open_links",
                                      "open_cursors1",
                                      "db_name",
                                      "db_domain",
                                      "O7kernel_rel",
                                      "inst_start_date",
                                      "archivelog_mode",
                                      "log_sequence",
                                      "tot_size_KB",
                                      "tot_free_KB",
                                      "snapshots_exist",
                                      "dblinks_exist",
                                      "open_dblinks_exist",
                                      "Xlock_waits_exist",
                                      "tempsegs_exist",
                                      "bgproc_exec_stat",
                                      "dbfile_waits",
                                      "dbfile_waittime",
                                      "lgfile_waits",
                                      "lgfile_waittime",
                                      "dbf_physrds",
                                      "dbf_physwrts",
                                      "dbf_physblksrd",
                                      "dbf_physblkswrt",
                                      "IOskew",
                                      "IOstat_secs",
                                      "IOstat_date",
                                      "buffer_busy_waits",
                                      "buffer_busy_waittime",
                                      "latch_gets",
                                      "latch_misses",
                                      "latch_sleeps",
                                      "latch_imm_gets",
                                      "latch_imm_misses",
                                      "dicache_gets",
                                      "dicache_getmisses",
                                      "libcache_gets",
                                      "libcache_gethits",
                                      "libcache_pins",
                                      "libcache_pinhits",
                                      "libcache_reloads",
                                      "rbs_gets",
                                      "rbs_waits",
                                      "rbs_xacts",
                                      "crit_tempseg_extents",
                                      "crit_tempseg_maxexts",
                                      "crit_rbseg_extents",
                                      "crit_rbseg_maxexts",
                                      "active_tempsegs",
                                      "SGA_size_KB",
                                      "fixed_area_KB",
                                      "db_buffer_KB",
                                      "db_buffer_free_KB",
                                      "redo_buffer_KB",
                                      "shpool_KB",
                                      "shpool_free_KB",
                                      "shpool_maxfree_KB",
                                      "shpool_free_exts",
                                      "dictionary_cache_KB",
                                      "library_cache_KB",
                                      "SQLarea_KB",
                                      "sess_MTS_KB",
                                      "logons",
                                      "logons_cum",
                                      "open_cursors",
                                      "open_cursors_cum",
                                      "commits",
                                      "db_block_gets",
                                      "consistent_gets",
                                      "logical_reads",
                                      "physical_reads",
                                      "enqueue_requests",
                                      "enqueue_timeouts",
                                      "user_calls",
                                      "parse_count",
                                      "execute_count",
                                      "recursive_calls",
                                      "sorts_disk",
                                      "sorts_memory",
                                      "table_scan_rows_gotten",
                                      "table_fetch_rowid",
                                      "table_scans_short",
                                      "table_scans_long",
                                      "table_fetch_cont_row",
                                      "redo_size",
                                      "redo_log_space_req",
                                      "redo_buf_alloc_retries",
                                      "redo_writes",
                                      "redo_log_space_wait_time",
                                      "redo_entries",
                                      "redo_blocks_written",
                                      "summed_dirty_queue_len",
                                      "write_requests",
                                      "dirty_buf_inspected",
                                      "DBWR_make_free_req",
                                      "DBWR_free_buf_found",
                                      "sess_uga_memory",
                                      "sess_pga_memory",
                                      "SQLnet_rndtrips",
                                      "SQLnetKB_to_client",
                                      "SQLnetKB_from_client",
                                      "dblink_rndtrips",
                                      "dblinkKB_to_client",
                                      "dblinkKB_from_client",
                                      "sysstat_secs",
                                      "sysstat_date",
                                      "conn_dedicated",
                                      "conn_shared",
                                      "MTS_dispatchers",
                                      "MTS_servers",
                                      "disp_busy_hsec",
                                      "disp_idle_hsec",
                                      "disp_waittime_hsec",
                                      "disp_totalqueue",
                                      "serv_busy_hsec",
                                      "serv_idle_hsec",
                                      "serv_waittime_hsec",
                                      "serv_totalqueue",
                                      "returnKey",
                                      "collect_sysdate",
                                      "collect_hsecs"};

// Fields of the trend record in record order (without the reserved doubles).
const char *const kTrendNames[] = {"logons_pk",
                                   "open_cursors_pk",
                                   "sorts_min_pk",
                                   "table_scans_min_pk",
                                   "rbs_xacts_pk",
                                   "active_tempsegs_pk",
                                   "redo_size_min_pk",
                                   "dbf_physrds_min_pk",
                                   "dbf_physwrts_min_pk",
                                   "db_buf_hitratio_avg",
                                   "db_buf_hitratio_std",
                                   "dicache_hitratio_avg",
                                   "dicache_hitratio_std",
                                   "libcache_hitratio_avg",
                                   "libcache_hitratio_std",
                                   "latch_getmissratio_avg",
                                   "latch_getmissratio_std",
                                   "IOskew_avg",
                                   "logons_avg",
                                   "open_cursors_avg",
                                   "sorts_min_avg",
                                   "table_scans_min_avg",
                                   "rbs_xacts_avg",
                                   "active_tempsegs_avg",
                                   "redo_size_min_avg",
                                   "dbf_physrds_min_avg",
                                   "dbf_physwrts_min_avg",
                                   "bufbusy_waits_min_avg",
                                   "bufbusy_waits_min_std",
                                   "bufbusy_avgwait_avg",
                                   "bufbusy_avgwait_std",
                                   "dbfileio_waits_min_avg",
                                   "dbfileio_waits_min_std",
                                   "dbfileio_avgwait_avg",
                                   "dbfileio_avgwait_std",
                                   "lgfileio_waits_min_avg",
                                   "lgfileio_waits_min_std",
                                   "lgfileio_avgwait_avg",
                                   "lgfileio_avgwait_std",
                                   "logons_std",
                                   "open_cursors_std",
                                   "sorts_min_std",
                                   "table_scans_min_std",
                                   "rbs_xacts_std",
                                   "active_tempsegs_std",
                                   "redo_size_min_std",
                                   "dbf_physrds_min_std",
                                   "dbf_physwrts_min_std",
                                   "disp_busyrate_avg",
                                   "serv_busyrate_avg",
                                   "disp_queue_min_avg",
                                   "disp_queue_min_std",
                                   "serv_queue_min_avg",
                                   "serv_queue_min_std",
                                   "disp_queue_avgwait_avg",
                                   "disp_queue_avgwait_std",
                                   "serv_queue_avgwait_avg",
                                   "serv_queue_avgwait_std",
                                   "db_buf_hitratio_csum",
                                   "dicache_hitratio_csum",
                                   "libcache_hitratio_csum",
                                   "latch_getmissratio_csum",
                                   "sysperf_avg",
                                   "sysperf_std",
                                   "sysperf_min",
                                   "sysperf_pk"};

std::vector<std::string> slice(const std::vector<std::string> &v, const std::string &from, const std::string &to) {
  auto a = std::find(v.begin(), v.end(), from), b = std::find(v.begin(), v.end(), to);
  EXPECT_TRUE(a != v.end() && b != v.end() && a <= b) << from << " .. " << to;
  return std::vector<std::string>(a, b + 1);
}

class InstanceQueries : public ::testing::Test {
 protected:
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(InstanceQueries, RecordsTranslateAtTheirOffsets) {
  Probe<CZdDbDataInstanceData> inst(&db);
  Probe<CZdDbDataInstanceTrend> trend(&db, 2);
  Probe<CZdDbDataSysPerfList> perf(&db, 5);
  Probe<CZdDbDataDatafileIOList1> files(&db);
  Probe<CZdDbDataShPoolFree> pool(&db);
  static_assert(sizeof(tagZDDBINSTANCEDATA) == 1640 && sizeof(tagZDDBINSTANCETREND) == 568 &&
                sizeof(tagZDDBSYSPERF) == 28 && sizeof(tagZDDBDATAFILEIO1) == 32 && sizeof(tagZDDBSHPOOLFREE) == 24);
  struct Case {
    const char *name;
    CZdDbDataBase *obj;
    ZDDB_XLAT xlat;
    ZDDB_FETCH fetch;
    ZDDB_GET get;
    unsigned dataSize, rowSize, recSize;
    const Field *fields;
    size_t n;
  } cases[] = {
      {"instance", &inst, inst.pXlat(), inst.pFetch(), inst.pGet(), inst.dataSize(), 1674, sizeof(tagZDDBINSTANCEDATA),
       kInstanceDataFields, std::size(kInstanceDataFields)},
      {"trend", &trend, trend.pXlat(), trend.pFetch(), trend.pGet(), trend.dataSize(), 568,
       sizeof(tagZDDBINSTANCETREND), kInstanceTrendFields, std::size(kInstanceTrendFields)},
      {"sysperf", &perf, perf.pXlat(), perf.pFetch(), perf.pGet(), perf.dataSize(), 32, sizeof(tagZDDBSYSPERF),
       kSysPerfListFields, std::size(kSysPerfListFields)},
      {"datafiles", &files, files.pXlat(), files.pFetch(), files.pGet(), files.dataSize(), 32,
       sizeof(tagZDDBDATAFILEIO1), kDatafileIOList1Fields, std::size(kDatafileIOList1Fields)},
      {"shpool", &pool, pool.pXlat(), pool.pFetch(), pool.pGet(), pool.dataSize(), 24, sizeof(tagZDDBSHPOOLFREE),
       kShPoolFreeFields, std::size(kShPoolFreeFields)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(+c.dataSize, +c.rowSize);
    zdtest::checkXlat(c.xlat, c.fields, c.n, c.rowSize, c.recSize);
    zdtest::checkRowSizeRefused(c.obj, c.fetch, c.get, c.rowSize);
  }
  EXPECT_TRUE(perf.pOpen() != nullptr && perf.pGet() == nullptr);
  EXPECT_TRUE(inst.pOpen() == nullptr && trend.pOpen() == nullptr && files.pOpen() == nullptr &&
              pool.pOpen() == nullptr);
}

TEST_F(InstanceQueries, InstanceBlockTextFollowsItsFieldTable) {
  std::vector<std::string> rec(std::begin(kInstanceNames), std::end(kInstanceNames));
  ASSERT_EQ(rec.size(), 131u);
  std::vector<std::string> initparms = slice(rec, "db_name1", "open_cursors1");
  std::vector<std::string> instance = slice(rec, "returnKey", "collect_hsecs");
  auto rest = slice(rec, "db_name", "serv_totalqueue");
  instance.insert(instance.end(), rest.begin(), rest.end());
  std::string text = "begin k$inst2 . get_Initparms ( " + zdtest::withIndicators(initparms) +
                     " ) ; k$inst2 . get_Instance ( :rc , " + zdtest::withIndicators(instance) + " ) ; END ;";
  EXPECT_EQ(text.size(), 4528u);
  EXPECT_EQ(std::string(CZdDbDataInstanceData::statement), text);
  std::vector<std::string> binds = initparms;
  binds.push_back("rc");
  binds.insert(binds.end(), instance.begin(), instance.end());
  EXPECT_EQ(binds.size(), 132u);
  EXPECT_EQ(zdtest::hostNames(CZdDbDataInstanceData::statement), binds);
}

TEST_F(InstanceQueries, TrendBlockTextFollowsItsFieldTable) {
  std::vector<std::string> rec(std::begin(kTrendNames), std::end(kTrendNames));
  ASSERT_EQ(rec.size(), 66u);
  std::vector<std::string> outs = slice(rec, "logons_pk", "lgfileio_avgwait_std");
  for (auto part :
       {slice(rec, "db_buf_hitratio_csum", "latch_getmissratio_csum"), slice(rec, "logons_std", "dbf_physwrts_min_std"),
        slice(rec, "disp_busyrate_avg", "serv_queue_avgwait_std"), slice(rec, "sysperf_avg", "sysperf_pk")})
    outs.insert(outs.end(), part.begin(), part.end());
  ASSERT_EQ(outs.size(), 66u);
  std::string text = "begin k$trend . get_Instance_trend ( :nTrendType:InTrendType , :nRc:InRc , " +
                     zdtest::withIndicators(outs) + " ) ; END ;";
  EXPECT_EQ(text.size(), 2826u);
  EXPECT_EQ(std::string(CZdDbDataInstanceTrend::statement), text);
  std::vector<std::string> binds = {"nTrendType", "nRc"};
  binds.insert(binds.end(), outs.begin(), outs.end());
  EXPECT_EQ(zdtest::hostNames(CZdDbDataInstanceTrend::statement), binds);
}

TEST_F(InstanceQueries, SmallCallsAndInputs) {
  EXPECT_STREQ(CZdDbDataSysPerfList::statement,
               "begin k$trend . open_sysperf_list ( :curvar , :nInterval:InInterval ) ; END ;");
  EXPECT_STREQ(CZdDbDataDatafileIOList1::statement,
               "begin k$cvar . get_datafile_misc ( :rc , :dbf_totfiles:Idbf_totfiles , :dbf_maxfiles:Idbf_maxfiles , "
               ":dbf_multiblkrd:Idbf_multiblkrd ) ; :instUpSecs:IinstUpSecs := k$instat . instance_upsecs ; END ;");
  EXPECT_STREQ(CZdDbDataShPoolFree::statement,
               "begin k$inst2 . get_shpool_free ( :nRc , :shpool_free_KB:Ishpool_free_KB , "
               ":shpool_maxfree_KB:Ishpool_maxfree_KB , :shpool_free_exts:Ishpool_free_exts ) ; END ;");
  // Trend types below 1 are sent as 1.
  for (auto [type, sent] : std::vector<std::pair<int, int>>{{0, 1}, {-4, 1}, {1, 1}, {3, 3}}) {
    Probe<CZdDbDataInstanceTrend> t(&db, type);
    EXPECT_EQ(static_cast<CZdDbDataInstanceTrend::Params *>(t.fetchData())->nTrendType, sent) << type;
  }
  // An interval of 0 binds NULL.
  for (auto [interval, ind] : std::vector<std::pair<int, short>>{{0, -1}, {15, 0}, {-1, 0}}) {
    Probe<CZdDbDataSysPerfList> s(&db, interval);
    auto *p = static_cast<CZdDbDataSysPerfList::Params *>(s.fetchData());
    EXPECT_EQ(+p->nInterval, interval);
    EXPECT_EQ(+p->IInterval, ind) << interval;
  }
}

TEST_F(InstanceQueries, DomainIsCutAndReservedStaysZero) {
  Probe<CZdDbDataInstanceData> inst(&db);
  std::vector<unsigned char> row(1674, 0);
  uint16_t len = 258;
  memcpy(&row[22], &len, 2);  // db_domain1 follows db_name1 (2 + 20 bytes)
  memset(&row[24], 'd', 258);
  tagZDDBINSTANCEDATA rec;
  inst.pXlat()(&rec, row.data(), 0);
  EXPECT_EQ(strlen(rec.db_domain1), 257u);
  EXPECT_EQ(+rec.db_name1[0], 0);

  Probe<CZdDbDataInstanceTrend> trend(&db, 1);
  std::vector<unsigned char> trow(568, 0xFF);
  tagZDDBINSTANCETREND t;
  trend.pXlat()(&t, trow.data(), 0);
  for (int k = 0; k < 5; k++) EXPECT_EQ(+t.reserved[k], 0.0);
}

}  // namespace
