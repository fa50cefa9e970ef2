-- Package bodies that answer the session, instance, trend, SQL area, cache
-- and file I/O calls from PostgreSQL's own statistics.  Included at the end
-- of k_install.sql; every function only reads.
--
-- Conventions of these bodies:
--   dates       server local time as 'YYYY:MM:DD:HH24:MI:SS'
--   session     serial = backend start in whole seconds modulo 2^31
--   SQL area    address = 16 hex digits of the query id, hash = user id
--   times       wait times in centiseconds, fields named ..._s in seconds
--
-- Sources: sessions, waits and statements of sessions from pg_stat_activity;
-- locks from pg_locks and pg_blocking_pids; a backend's CPU and memory from
-- /proc (readable when the owner of these functions is a superuser);
-- instance figures from pg_stat_database, pg_stat_bgwriter, pg_stat_wal,
-- pg_shmem_allocations and pg_settings; the SQL area from pg_stat_statements;
-- data files from the relations and pg_statio_*.  Figures PostgreSQL does not
-- keep (dictionary cache gets, latch gets, rollback segments, shared
-- servers, network round trips, per-session counters) are 0.

SET client_min_messages = warning;

-- pg_stat_statements, when the server preloads it.
DO $d$
BEGIN
  IF pg_catalog.current_setting('shared_preload_libraries') ~ '(^|[ ,])"?pg_stat_statements"?($|[ ,])'
     AND EXISTS (SELECT 1 FROM pg_catalog.pg_available_extensions WHERE name = 'pg_stat_statements') THEN
    CREATE EXTENSION IF NOT EXISTS pg_stat_statements;
  END IF;
END $d$;

-- --- helpers ---------------------------------------------------------------------

CREATE OR REPLACE FUNCTION "k$instat".fmt_date(t timestamptz) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT to_char(t, 'YYYY:MM:DD:HH24:MI:SS')::varchar
$f$;

CREATE OR REPLACE FUNCTION "k$instat".serial_of(t timestamptz) RETURNS float8
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT (floor(extract(epoch FROM t))::bigint % 2147483648)::float8
$f$;

CREATE OR REPLACE FUNCTION "k$instat".tf(b boolean) RETURNS varchar
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT CASE WHEN b THEN 'TRUE' ELSE 'FALSE' END::varchar
$f$;

-- Client machine of a backend.
CREATE OR REPLACE FUNCTION "k$instat".machine_of(host text, addr inet, port integer) RETURNS varchar
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT COALESCE(host, pg_catalog.host(addr), CASE WHEN port = -1 THEN 'local' END, '')::varchar
$f$;

-- Wait event of a backend, "type:event".
CREATE OR REPLACE FUNCTION "k$instat".event_of(etype text, ev text) RETURNS varchar
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT CASE WHEN ev IS NULL THEN NULL ELSE COALESCE(etype || ':', '') || ev END::varchar
$f$;

-- Query id as the SQL area's address text, and back.
CREATE OR REPLACE FUNCTION "k$instat".sql_addr(q bigint) RETURNS varchar
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT upper(lpad(to_hex(q), 16, '0'))::varchar
$f$;
CREATE OR REPLACE FUNCTION "k$instat".sql_queryid(addr varchar) RETURNS bigint
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT CASE WHEN addr ~ '^[0-9A-Fa-f]{1,16}$' THEN ('x' || lpad(addr, 16, '0'))::bit(64)::bigint END
$f$;

-- CPU (centiseconds) and memory (KB) of a server process from /proc, read
-- as the owner whoever calls (a list's query runs at fetch time as the
-- caller); NULL where the server may not read them.
CREATE OR REPLACE FUNCTION "k$instat".proc_usage(p integer, OUT cpu_hsecs float8, OUT rss_kb float8, OUT hwm_kb float8)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  st text;
  f text[];
  s text;
BEGIN
  BEGIN
    st := pg_read_file('/proc/' || p || '/stat', 0, 4096, true);
    IF st IS NOT NULL THEN
      f := regexp_split_to_array(substr(st, strpos(st, ') ') + 2), ' ');
      cpu_hsecs := (f[12]::bigint + f[13]::bigint)::float8;
    END IF;
    s := pg_read_file('/proc/' || p || '/status', 0, 8192, true);
    IF s IS NOT NULL THEN
      rss_kb := (regexp_match(s, 'VmRSS:\s+(\d+)'))[1]::float8;
      hwm_kb := (regexp_match(s, 'VmHWM:\s+(\d+)'))[1]::float8;
    END IF;
  EXCEPTION WHEN OTHERS THEN
    NULL;
  END;
END $f$;

-- Rows of pg_stat_statements summed by query id and user; empty when the
-- module is not loaded.
CREATE OR REPLACE FUNCTION "k$instat".statements()
RETURNS TABLE(queryid bigint, userid oid, query text, plans float8, calls float8, rows float8,
              blks_hit float8, blks_read float8, temp_blks float8)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  nsp name;
BEGIN
  SELECT n.nspname INTO nsp FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
   WHERE e.extname = 'pg_stat_statements';
  IF nsp IS NULL THEN
    RETURN;
  END IF;
  BEGIN
    RETURN QUERY EXECUTE format(
      'SELECT s.queryid, s.userid, min(s.query), sum(s.plans)::float8, sum(s.calls)::float8, sum(s.rows)::float8,'
      ' sum(s.shared_blks_hit + s.local_blks_hit)::float8, sum(s.shared_blks_read + s.local_blks_read)::float8,'
      ' sum(s.temp_blks_read + s.temp_blks_written)::float8'
      ' FROM %I.pg_stat_statements s WHERE s.queryid IS NOT NULL GROUP BY s.queryid, s.userid', nsp);
  EXCEPTION WHEN OTHERS THEN
    RETURN;
  END;
END $f$;

-- Shared memory: total, buffer pool, WAL buffers and unused space (bytes).
CREATE OR REPLACE FUNCTION "k$instat".shmem(OUT total float8, OUT buffers float8, OUT wal float8, OUT free float8)
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  SELECT sum(allocated_size)::float8,
         COALESCE(sum(allocated_size) FILTER (WHERE name = 'Buffer Blocks'), 0)::float8,
         COALESCE(sum(allocated_size) FILTER (WHERE name = 'XLOG Ctl'), 0)::float8,
         COALESCE(sum(allocated_size) FILTER (WHERE name IS NULL), 0)::float8
    INTO total, buffers, wal, free FROM pg_shmem_allocations;
EXCEPTION WHEN OTHERS THEN
  total := pg_size_bytes(current_setting('shared_memory_size'))::float8;
  buffers := current_setting('shared_buffers')::float8;
  wal := 0;
  free := 0;
END $f$;

-- Size of the cluster's databases (KB); one being created or dropped
-- meanwhile counts as 0.
CREATE OR REPLACE FUNCTION "k$instat".databases_kb() RETURNS float8
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  d oid;
  total float8 := 0;
BEGIN
  FOR d IN SELECT oid FROM pg_database WHERE datallowconn LOOP
    BEGIN
      total := total + pg_database_size(d);
    EXCEPTION WHEN OTHERS THEN
      NULL;
    END;
  END LOOP;
  RETURN total / 1024;
END $f$;

-- The instance figures from the live statistics (also what the collector stores).
CREATE OR REPLACE FUNCTION "k$instat".live_figures() RETURNS "k$inst2".instance_t
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  r "k$inst2".instance_t;
  now_ts timestamptz := clock_timestamp();
  up float8 := extract(epoch FROM clock_timestamp() - pg_postmaster_start_time());
  blk float8 := current_setting('block_size')::float8;
  d record;
  b record;
  w record;
  t record;
  m record;
  s record;
BEGIN
  SELECT COALESCE(sum(xact_commit), 0)::float8 AS commits, COALESCE(sum(blks_read), 0)::float8 AS reads,
         COALESCE(sum(blks_hit), 0)::float8 AS hits, COALESCE(sum(blk_read_time), 0)::float8 AS read_ms,
         COALESCE(sum(temp_files), 0)::float8 AS temp_files, COALESCE(sum(sessions), 0)::float8 AS sessions,
         min(stats_reset) AS reset
    INTO d FROM pg_stat_database;
  SELECT * INTO b FROM pg_stat_bgwriter;
  SELECT * INTO w FROM pg_stat_wal;
  SELECT COALESCE(sum(seq_tup_read), 0)::float8 AS seq_rows, COALESCE(sum(idx_tup_fetch), 0)::float8 AS idx_fetch,
         COALESCE(sum(seq_scan) FILTER (WHERE c.relpages <= 4), 0)::float8 AS short_scans,
         COALESCE(sum(seq_scan) FILTER (WHERE c.relpages > 4), 0)::float8 AS long_scans
    INTO t FROM pg_stat_all_tables a JOIN pg_class c ON c.oid = a.relid;
  SELECT * INTO m FROM "k$instat".shmem();
  SELECT COALESCE(sum(calls), 0) AS calls, COALESCE(sum(plans), 0) AS plans INTO s FROM "k$instat".statements();

  r.rc := 0;
  r.returnKey := to_char(now_ts, 'YYYYMMDDHH24MISS');
  r.collect_sysdate := "k$instat".fmt_date(now_ts);
  r.collect_hsecs := (floor(up * 100)::bigint % 2147483648)::integer;
  r.db_name := current_database();
  r.db_domain := '';
  r.O7kernel_rel := split_part(current_setting('server_version'), ' ', 1);
  r.inst_start_date := "k$instat".fmt_date(pg_postmaster_start_time());
  r.archivelog_mode := CASE WHEN current_setting('archive_mode') IN ('on', 'always') THEN 'ARCHIVELOG'
                            ELSE 'NOARCHIVELOG' END;
  r.log_sequence := CASE WHEN pg_is_in_recovery() THEN 0
                         ELSE floor((pg_current_wal_lsn() - '0/0'::pg_lsn) /
                                    pg_size_bytes(current_setting('wal_segment_size'))) END;
  r.tot_size_KB := "k$instat".databases_kb();
  r.tot_free_KB := 0;
  r.snapshots_exist := "k$instat".tf(EXISTS (SELECT 1 FROM "k$bgproc".snapshot));
  r.dblinks_exist := "k$instat".tf(EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname NOT LIKE 'k$%'));
  r.open_dblinks_exist := 'FALSE';
  r.Xlock_waits_exist := "k$instat".tf(EXISTS (SELECT 1 FROM pg_locks WHERE NOT granted));
  r.tempsegs_exist := 'FALSE';
  r.bgproc_exec_stat := "k$bgproc".exec_state();
  r.dbfile_waits := d.reads;
  r.dbfile_waittime := d.read_ms / 10;
  r.lgfile_waits := w.wal_sync;
  r.lgfile_waittime := w.wal_sync_time / 10;
  r.dbf_physrds := d.reads;
  r.dbf_physwrts := b.buffers_checkpoint + b.buffers_clean + b.buffers_backend;
  r.dbf_physblksrd := d.reads;
  r.dbf_physblkswrt := r.dbf_physwrts;
  SELECT COALESCE(stddev_pop(x) / NULLIF(avg(x), 0), 0) INTO r.IOskew
    FROM (SELECT (COALESCE(heap_blks_read, 0) + COALESCE(idx_blks_read, 0))::float8 AS x
            FROM pg_statio_all_tables) io;
  r.IOstat_secs := extract(epoch FROM now_ts - COALESCE(d.reset, pg_postmaster_start_time()));
  r.IOstat_date := r.collect_sysdate;
  r.buffer_busy_waits := (SELECT count(*) FROM pg_stat_activity
                           WHERE wait_event IN ('BufferPin', 'BufferContent', 'BufferMapping'));
  r.buffer_busy_waittime := 0;
  r.latch_gets := 0;
  r.latch_misses := (SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'LWLock');
  r.latch_sleeps := 0;
  r.latch_imm_gets := 0;
  r.latch_imm_misses := 0;
  r.dicache_gets := 0;
  r.dicache_getmisses := 0;
  r.libcache_gets := s.calls;
  r.libcache_gethits := GREATEST(s.calls - s.plans, 0);
  r.libcache_pins := s.calls;
  r.libcache_pinhits := GREATEST(s.calls - s.plans, 0);
  r.libcache_reloads := 0;
  r.rbs_gets := 0;
  r.rbs_waits := 0;
  r.rbs_xacts := (SELECT count(*) FROM pg_stat_activity WHERE backend_xid IS NOT NULL);
  r.crit_tempseg_extents := 0;
  r.crit_tempseg_maxexts := 0;
  r.crit_rbseg_extents := 0;
  r.crit_rbseg_maxexts := 0;
  r.active_tempsegs := 0;
  r.SGA_size_KB := m.total / 1024;
  r.db_buffer_KB := m.buffers / 1024;
  r.db_buffer_free_KB := 0;
  r.redo_buffer_KB := m.wal / 1024;
  r.fixed_area_KB := 0;
  r.shpool_KB := (m.total - m.buffers - m.wal) / 1024;
  r.shpool_free_KB := m.free / 1024;
  r.shpool_maxfree_KB := m.free / 1024;
  r.shpool_free_exts := CASE WHEN m.free > 0 THEN 1 ELSE 0 END;
  r.dictionary_cache_KB := 0;
  r.library_cache_KB := 0;
  r.SQLarea_KB := 0;
  r.sess_MTS_KB := 0;
  r.logons := (SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend');
  r.logons_cum := d.sessions;
  r.open_cursors := 0;
  r.open_cursors_cum := 0;
  r.commits := d.commits;
  r.db_block_gets := 0;
  r.consistent_gets := d.hits + d.reads;
  r.logical_reads := d.hits + d.reads;
  r.physical_reads := d.reads;
  r.enqueue_requests := 0;
  r.enqueue_timeouts := 0;
  r.user_calls := s.calls;
  r.parse_count := s.plans;
  r.execute_count := s.calls;
  r.recursive_calls := (SELECT COALESCE(sum(calls), 0) FROM pg_stat_user_functions);
  r.sorts_disk := d.temp_files;
  r.sorts_memory := 0;
  r.table_scan_rows_gotten := t.seq_rows;
  r.table_fetch_rowid := t.idx_fetch;
  r.table_scans_short := t.short_scans;
  r.table_scans_long := t.long_scans;
  r.table_fetch_cont_row := 0;
  r.redo_size := w.wal_bytes;
  r.redo_log_space_req := 0;
  r.redo_buf_alloc_retries := w.wal_buffers_full;
  r.redo_writes := w.wal_write;
  r.redo_log_space_wait_time := 0;
  r.redo_entries := w.wal_records;
  r.redo_blocks_written := floor(w.wal_bytes / current_setting('wal_block_size')::float8);
  r.summed_dirty_queue_len := 0;
  r.write_requests := b.checkpoints_timed + b.checkpoints_req;
  r.dirty_buf_inspected := 0;
  r.DBWR_make_free_req := b.buffers_alloc;
  r.DBWR_free_buf_found := 0;
  r.sess_uga_memory := 0;
  r.sess_pga_memory := 0;
  r.SQLnet_rndtrips := 0;
  r.SQLnetKB_to_client := 0;
  r.SQLnetKB_from_client := 0;
  r.dblink_rndtrips := 0;
  r.dblinkKB_to_client := 0;
  r.dblinkKB_from_client := 0;
  r.sysstat_secs := up;
  r.sysstat_date := r.collect_sysdate;
  r.conn_dedicated := r.logons;
  r.conn_shared := 0;
  r.MTS_dispatchers := 0;
  r.MTS_servers := 0;
  r.disp_busy_hsec := 0;
  r.disp_idle_hsec := 0;
  r.disp_waittime_hsec := 0;
  r.disp_totalqueue := 0;
  r.serv_busy_hsec := 0;
  r.serv_idle_hsec := 0;
  r.serv_waittime_hsec := 0;
  r.serv_totalqueue := 0;
  RETURN r;
END $f$;

-- The instance figures that get_Instance, get_Instance_trend and
-- open_sysperf_list read: the stored figures at the session's replay point
-- while it replays (k_collector.sql), else the live statistics.
CREATE OR REPLACE FUNCTION "k$instat".instance_figures() RETURNS "k$inst2".instance_t
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  r "k$inst2".instance_t := "k$repl".replay_figures();
BEGIN
  -- A stored record may hold NULL figures: IS NOT NULL would need them all.
  IF r IS DISTINCT FROM NULL THEN
    RETURN r;
  END IF;
  RETURN "k$instat".live_figures();
END $f$;

-- Performance index of a set of figures: the buffer hit ratio in percent.
CREATE OR REPLACE FUNCTION "k$instat".sysperf_of(r "k$inst2".instance_t) RETURNS float8
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT CASE WHEN COALESCE(r.logical_reads, 0) > 0
              THEN 100 * (1 - r.physical_reads / r.logical_reads) ELSE 100 END
$f$;

-- --- session queries ------------------------------------------------------------

CREATE OR REPLACE FUNCTION "k$cvar".open_session_list2(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT a.pid::float8, "k$instat".serial_of(a.backend_start), COALESCE(a.usename, '')::varchar,
           (CASE WHEN a.state = 'active' THEN 'ACTIVE' ELSE 'INACTIVE' END)::varchar,
           (CASE WHEN a.backend_type = 'client backend' THEN 'DEDICATED' ELSE 'BACKGROUND' END)::varchar,
           "k$instat".machine_of(a.client_hostname, a.client_addr, a.client_port),
           "k$instat".fmt_date(a.backend_start)
      FROM pg_stat_activity a
     WHERE a.pid IS NOT NULL AND a.backend_start IS NOT NULL
     ORDER BY a.pid;
END $f$;

CREATE OR REPLACE FUNCTION "k$sess".get_dbhitratio_data(OUT nRc integer, OUT db_physical_reads float8, OUT db_logical_reads float8)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  SELECT COALESCE(sum(blks_read), 0)::float8, COALESCE(sum(blks_read + blks_hit), 0)::float8
    INTO db_physical_reads, db_logical_reads FROM pg_stat_database;
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$sess".get_session_data(nID integer, OUT nRc integer, OUT open_cursors float8, OUT commits float8, OUT CPU_used float8, OUT CPU_call_start float8, OUT CPU_this_call float8, OUT connect_hsecs float8, OUT logical_reads float8, OUT db_block_gets float8, OUT consistent_gets float8, OUT physical_reads float8, OUT db_block_changes float8, OUT user_calls float8, OUT parse_count float8, OUT execute_count float8, OUT recursive_calls float8, OUT sorts_disk float8, OUT sorts_memory float8, OUT table_scan_rows_gotten float8, OUT table_scan_blocks_gotten float8, OUT table_fetch_rowid float8, OUT table_scans_short float8, OUT table_scans_long float8, OUT table_fetch_cont_row float8, OUT uga_memory_KB float8, OUT uga_memory_max_KB float8, OUT pga_memory_KB float8, OUT pga_memory_max_KB float8, OUT SQLnet_rndtrips float8, OUT SQLnetKB_to_client float8, OUT SQLnetKB_from_client float8, OUT dblink_rndtrips float8, OUT dblinkKB_to_client float8, OUT dblinkKB_from_client float8, OUT sesstat_date varchar, OUT sess_sid float8, OUT sess_serial float8, OUT sess_usrname varchar, OUT sess_status varchar, OUT sess_conn_type varchar, OUT sess_lockwait_TF varchar, OUT sess_lockhold_sid float8, OUT sess_lockwait_objname varchar, OUT sess_lockwait_objschema varchar, OUT sess_latchwait_TF varchar, OUT sess_latchname varchar, OUT sess_latchhold_sid float8, OUT sess_program varchar, OUT sess_machine varchar, OUT sess_ospid varchar, OUT sess_sqltext varchar, OUT sess_wait_event varchar, OUT sess_wait_state varchar, OUT sess_trx_rbsname varchar, OUT sess_trx_rbs_TF varchar, OUT sess_conn_time varchar, OUT sess_conn_dur_s float8, OUT sess_tot_waittime_s float8)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  a record;
  u record;
  blockers integer[];
  w record;
  now_ts timestamptz := clock_timestamp();
BEGIN
  PERFORM pg_stat_clear_snapshot();
  SELECT * INTO a FROM pg_stat_activity WHERE pid = nID;
  IF NOT FOUND THEN
    nRc := 1403;  -- no such session
    RETURN;
  END IF;
  SELECT * INTO u FROM "k$instat".proc_usage(a.pid);
  blockers := pg_blocking_pids(a.pid);
  SELECT c.relname, n.nspname INTO w
    FROM pg_locks l LEFT JOIN pg_class c ON c.oid = l.relation LEFT JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE l.pid = a.pid AND NOT l.granted LIMIT 1;

  open_cursors := CASE WHEN a.pid = pg_backend_pid() THEN (SELECT count(*) FROM pg_cursors) ELSE 0 END;
  commits := 0;
  CPU_used := COALESCE(u.cpu_hsecs, 0);
  CPU_call_start := 0;
  CPU_this_call := 0;
  connect_hsecs := floor(extract(epoch FROM now_ts - a.backend_start) * 100);
  logical_reads := 0;
  db_block_gets := 0;
  consistent_gets := 0;
  physical_reads := 0;
  db_block_changes := 0;
  user_calls := 0;
  parse_count := 0;
  execute_count := 0;
  recursive_calls := 0;
  sorts_disk := 0;
  sorts_memory := 0;
  table_scan_rows_gotten := 0;
  table_scan_blocks_gotten := 0;
  table_fetch_rowid := 0;
  table_scans_short := 0;
  table_scans_long := 0;
  table_fetch_cont_row := 0;
  uga_memory_KB := 0;
  uga_memory_max_KB := 0;
  pga_memory_KB := COALESCE(u.rss_kb, 0);
  pga_memory_max_KB := COALESCE(u.hwm_kb, 0);
  SQLnet_rndtrips := 0;
  SQLnetKB_to_client := 0;
  SQLnetKB_from_client := 0;
  dblink_rndtrips := 0;
  dblinkKB_to_client := 0;
  dblinkKB_from_client := 0;
  sesstat_date := "k$instat".fmt_date(now_ts);
  sess_sid := a.pid;
  sess_serial := "k$instat".serial_of(a.backend_start);
  sess_usrname := COALESCE(a.usename, '');
  sess_status := CASE WHEN a.state = 'active' THEN 'ACTIVE' ELSE 'INACTIVE' END;
  sess_conn_type := CASE WHEN a.backend_type = 'client backend' THEN 'DEDICATED' ELSE 'BACKGROUND' END;
  sess_lockwait_TF := "k$instat".tf(cardinality(blockers) > 0);
  sess_lockhold_sid := COALESCE(blockers[1], 0);
  sess_lockwait_objname := COALESCE(w.relname, '');
  sess_lockwait_objschema := COALESCE(w.nspname, '');
  sess_latchwait_TF := "k$instat".tf(a.wait_event_type = 'LWLock');
  sess_latchname := CASE WHEN a.wait_event_type = 'LWLock' THEN a.wait_event ELSE '' END;
  sess_latchhold_sid := 0;
  sess_program := COALESCE(NULLIF(a.application_name, ''), a.backend_type, '');
  sess_machine := "k$instat".machine_of(a.client_hostname, a.client_addr, a.client_port);
  sess_ospid := a.pid::varchar;
  sess_sqltext := COALESCE(a.query, '');
  sess_wait_event := COALESCE("k$instat".event_of(a.wait_event_type, a.wait_event), '');
  sess_wait_state := CASE WHEN a.wait_event IS NOT NULL THEN 'WAITING' ELSE 'WAITED SHORT TIME' END;
  sess_trx_rbsname := COALESCE(a.backend_xid::varchar, '');
  sess_trx_rbs_TF := "k$instat".tf(a.backend_xid IS NOT NULL);
  sess_conn_time := "k$instat".fmt_date(a.backend_start);
  sess_conn_dur_s := floor(extract(epoch FROM now_ts - a.backend_start));
  sess_tot_waittime_s := CASE WHEN a.wait_event IS NOT NULL AND a.state_change IS NOT NULL
                              THEN floor(extract(epoch FROM now_ts - a.state_change)) ELSE 0 END;
  nRc := 0;
END $f$;

-- The statement each session is running or ran last, keyed as in the SQL area.
CREATE OR REPLACE FUNCTION "k$sess".open_opencurs_list(nSid integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT "k$instat".sql_addr(a.query_id), a.usesysid::bigint::float8, a.query::varchar
      FROM pg_stat_activity a
     WHERE a.pid = nSid AND a.query_id IS NOT NULL AND COALESCE(a.query, '') <> '';
END $f$;

-- The wait a session is in now.
CREATE OR REPLACE FUNCTION "k$sess".open_sessevent_list(nSid integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT "k$instat".event_of(a.wait_event_type, a.wait_event), 1::float8, 0::float8,
           COALESCE(floor(extract(epoch FROM clock_timestamp() - a.state_change) * 100), 0)::float8
      FROM pg_stat_activity a
     WHERE a.pid = nSid AND a.wait_event IS NOT NULL;
END $f$;

-- Locks: 'CONTENTION' lists the waiting locks and the granted locks that
-- block them on the same object; 'ALL LOCKS' every lock of the other
-- sessions.  A NULL session lists all sessions.
CREATE OR REPLACE FUNCTION "k$cvar".open_lock_list(nSid integer, szType varchar, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    WITH l AS (SELECT * FROM pg_locks WHERE pid IS NOT NULL AND pid <> pg_backend_pid())
    SELECT COALESCE(a.usename, '')::varchar, l.pid::float8, upper(l.locktype)::varchar,
           (CASE WHEN l.granted THEN l.mode ELSE 'None' END)::varchar,
           (CASE WHEN l.granted THEN 'None' ELSE l.mode END)::varchar,
           COALESCE(l.relation::text, l.transactionid::text, l.virtualxid, l.objid::text, '')::varchar,
           concat_ws(',', l.page, l.tuple, l.objsubid)::varchar,
           COALESCE(c.relname, '')::varchar, COALESCE(n.nspname, '')::varchar,
           (CASE c.relkind WHEN 'r' THEN 'TABLE' WHEN 'p' THEN 'TABLE' WHEN 'i' THEN 'INDEX'
                           WHEN 'I' THEN 'INDEX' WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW'
                           WHEN 'm' THEN 'MAT VIEW' WHEN 't' THEN 'TOAST' ELSE '' END)::varchar
      FROM l
      LEFT JOIN pg_stat_activity a ON a.pid = l.pid
      LEFT JOIN pg_class c ON c.oid = l.relation
      LEFT JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE (nSid IS NULL OR l.pid = nSid)
       AND (upper(COALESCE(szType, '')) = 'ALL LOCKS'
            OR NOT l.granted
            OR EXISTS (SELECT 1 FROM l w
                        WHERE NOT w.granted AND l.pid = ANY (pg_blocking_pids(w.pid))
                          AND w.locktype = l.locktype
                          AND w.database IS NOT DISTINCT FROM l.database
                          AND w.relation IS NOT DISTINCT FROM l.relation
                          AND w.page IS NOT DISTINCT FROM l.page
                          AND w.tuple IS NOT DISTINCT FROM l.tuple
                          AND w.virtualxid IS NOT DISTINCT FROM l.virtualxid
                          AND w.transactionid IS NOT DISTINCT FROM l.transactionid
                          AND w.classid IS NOT DISTINCT FROM l.classid
                          AND w.objid IS NOT DISTINCT FROM l.objid
                          AND w.objsubid IS NOT DISTINCT FROM l.objsubid))
     ORDER BY l.pid, l.locktype, l.relation;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_sessionwait_list(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT a.pid::float8, COALESCE(a.usename, '')::varchar, "k$instat".event_of(a.wait_event_type, a.wait_event),
           COALESCE(floor(extract(epoch FROM clock_timestamp() - COALESCE(a.state_change, a.backend_start)) * 100),
                    0)::float8,
           'WAITING'::varchar
      FROM pg_stat_activity a
     WHERE a.wait_event IS NOT NULL AND a.pid <> pg_backend_pid()
     ORDER BY a.pid;
END $f$;

-- --- instance and trend queries -------------------------------------------------

CREATE OR REPLACE FUNCTION "k$inst2".get_Initparms(OUT db_name1 varchar, OUT db_domain1 varchar, OUT db_block_size float8, OUT processes float8, OUT sessions float8, OUT transactions float8, OUT enqueue_resources float8, OUT dml_locks float8, OUT temporary_table_locks float8, OUT db_files float8, OUT open_links float8, OUT open_cursors1 float8)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  conns float8 := current_setting('max_connections')::float8;
BEGIN
  PERFORM pg_stat_clear_snapshot();
  db_name1 := current_database();
  db_domain1 := '';
  db_block_size := current_setting('block_size')::float8;
  processes := conns + current_setting('autovacuum_max_workers')::float8 + current_setting('max_worker_processes')::float8;
  sessions := conns;
  transactions := conns + current_setting('max_prepared_transactions')::float8;
  enqueue_resources := current_setting('max_locks_per_transaction')::float8 * (conns + current_setting('max_prepared_transactions')::float8);
  dml_locks := enqueue_resources;
  temporary_table_locks := 0;
  db_files := current_setting('max_files_per_process')::float8;
  open_links := 0;
  open_cursors1 := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$inst2".get_Instance() RETURNS "k$inst2".instance_t
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN "k$instat".instance_figures();
END $f$;

CREATE OR REPLACE FUNCTION "k$inst2".get_shpool_free(OUT nRc integer, OUT shpool_free_KB float8, OUT shpool_maxfree_KB float8, OUT shpool_free_exts float8)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  m record;
BEGIN
  SELECT * INTO m FROM "k$instat".shmem();
  shpool_free_KB := m.free / 1024;
  shpool_maxfree_KB := m.free / 1024;
  shpool_free_exts := CASE WHEN m.free > 0 THEN 1 ELSE 0 END;
  nRc := 0;
END $f$;

-- Data files: the relation files of this database.
CREATE OR REPLACE FUNCTION "k$cvar".get_datafile_misc(OUT rc integer, OUT dbf_totfiles float8, OUT dbf_maxfiles float8, OUT dbf_multiblkrd float8)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  SELECT count(*)::float8 INTO dbf_totfiles FROM pg_class WHERE relkind IN ('r', 'i', 't', 'm', 'S');
  dbf_maxfiles := current_setting('max_files_per_process')::float8;
  dbf_multiblkrd := 1;
  rc := 0;
END $f$;

-- One row per relation that get_datafile_misc counts, read or not, in the
-- order of their oids: a file keeps its place from one list to the next.
CREATE OR REPLACE FUNCTION "k$cvar".open_datafile_io_list(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT COALESCE(pg_relation_filepath(c.oid), c.relname::text)::varchar,
           COALESCE(t.spcname, 'pg_default')::varchar,
           io.rds, 0::float8, io.rds, 0::float8, (CASE WHEN io.rds > 0 THEN 1 ELSE 0 END)::float8
      FROM pg_class c
      LEFT JOIN pg_tablespace t ON t.oid = c.reltablespace
      LEFT JOIN pg_statio_all_tables st ON st.relid = c.oid
      LEFT JOIN pg_statio_all_indexes si ON si.indexrelid = c.oid
      LEFT JOIN pg_statio_all_sequences sq ON sq.relid = c.oid
      CROSS JOIN LATERAL (SELECT COALESCE(CASE c.relkind WHEN 'i' THEN si.idx_blks_read
                                                         WHEN 'S' THEN sq.blks_read
                                                         ELSE st.heap_blks_read END, 0)::float8 AS rds) io
     WHERE c.relkind IN ('r', 'i', 't', 'm', 'S')
     ORDER BY c.oid;
END $f$;

-- --- SQL area, cache and file I/O lists ------------------------------------------

CREATE OR REPLACE FUNCTION "k$cvar".open_sqlarea_list(nDiskRds integer, dDiskRdsExec float8, nBufGets integer, dBufGetsExec float8, nSorts integer, nExecs integer, nParses integer, dTotMemKB float8, nUsersOpen integer, nRowsProc integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    WITH s AS (
      SELECT q.*, q.blks_read AS diskrds, q.blks_hit + q.blks_read AS bufgets,
             (SELECT count(*) FROM pg_stat_activity a WHERE a.query_id = q.queryid AND a.usesysid = q.userid)::float8
               AS users
        FROM "k$instat".statements() q)
    SELECT s.diskrds, s.diskrds / GREATEST(s.calls, 1), s.bufgets, s.bufgets / GREATEST(s.calls, 1),
           s.temp_blks, s.calls, s.plans, 0::float8, s.users,
           "k$instat".sql_addr(s.queryid), s.userid::bigint::float8, left(regexp_replace(s.query, '\s+', ' ', 'g'), 30)::varchar, s.rows,
           COALESCE(r.rolname, s.userid::text)::varchar
      FROM s LEFT JOIN pg_roles r ON r.oid = s.userid
     WHERE s.diskrds >= COALESCE(nDiskRds, 0)
       AND s.diskrds / GREATEST(s.calls, 1) >= COALESCE(dDiskRdsExec, 0)
       AND s.bufgets >= COALESCE(nBufGets, 0)
       AND s.bufgets / GREATEST(s.calls, 1) >= COALESCE(dBufGetsExec, 0)
       AND s.temp_blks >= COALESCE(nSorts, 0)
       AND s.calls >= COALESCE(nExecs, 0)
       AND s.plans >= COALESCE(nParses, 0)
       AND 0 >= COALESCE(dTotMemKB, 0)
       AND s.users >= COALESCE(nUsersOpen, 0)
       AND s.rows >= COALESCE(nRowsProc, 0)
     ORDER BY s.bufgets DESC, s.queryid;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_sql_usropens(sqlAddr varchar, sqlHash float8, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  q bigint := "k$instat".sql_queryid(sqlAddr);
  u oid := CASE WHEN sqlHash >= 0 AND sqlHash < 4294967296 AND sqlHash = trunc(sqlHash) THEN sqlHash::bigint::oid END;
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT a.pid::float8, "k$instat".serial_of(a.backend_start), COALESCE(a.usename, '')::varchar,
           "k$instat".tf(a.state = 'active')
      FROM pg_stat_activity a
     WHERE q IS NOT NULL AND u IS NOT NULL AND a.query_id = q AND a.usesysid = u
     ORDER BY a.pid;
END $f$;

-- Library cache: the statement area from pg_stat_statements; the other
-- namespaces have no counterpart.
CREATE OR REPLACE FUNCTION "k$cvar".open_libcache(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    WITH s AS (SELECT COALESCE(sum(calls), 0)::float8 AS calls, COALESCE(sum(plans), 0)::float8 AS plans
                 FROM "k$instat".statements())
    SELECT v.ns::varchar, 0::float8,
           (CASE WHEN v.n = 1 THEN s.calls ELSE 0 END)::float8,
           (CASE WHEN v.n = 1 THEN GREATEST(s.calls - s.plans, 0) ELSE 0 END)::float8,
           (CASE WHEN v.n = 1 THEN s.calls ELSE 0 END)::float8,
           (CASE WHEN v.n = 1 THEN GREATEST(s.calls - s.plans, 0) ELSE 0 END)::float8,
           0::float8
      FROM (VALUES (1, 'SQL AREA'), (2, 'TABLE/PROCEDURE'), (3, 'BODY'), (4, 'TRIGGER'), (5, 'INDEX'),
                   (6, 'CLUSTER')) v(n, ns), s
     ORDER BY v.n;
END $f$;

-- Dictionary cache: usage is the number of catalogue entries of each kind.
CREATE OR REPLACE FUNCTION "k$cvar".open_dicache(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT v.n::float8, v.name::varchar, v.usage::float8, 0::float8, 0::float8
      FROM (VALUES (0, 'dc_tablespaces', (SELECT count(*) FROM pg_tablespace)),
                   (1, 'dc_users', (SELECT count(*) FROM pg_roles)),
                   (2, 'dc_objects', (SELECT count(*) FROM pg_class)),
                   (3, 'dc_columns', (SELECT count(*) FROM pg_attribute WHERE attnum > 0)),
                   (4, 'dc_sequences', (SELECT count(*) FROM pg_sequence)),
                   (5, 'dc_constraints', (SELECT count(*) FROM pg_constraint)),
                   (6, 'dc_histogram_defs', (SELECT count(*) FROM pg_statistic))) v(n, name, usage)
     ORDER BY v.n;
END $f$;

-- Block class waits: sessions waiting on a buffer now.
CREATE OR REPLACE FUNCTION "k$cvar".open_waitstat(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT v.cls::varchar,
           (CASE WHEN v.n = 1 THEN (SELECT count(*) FROM pg_stat_activity
                                     WHERE wait_event IN ('BufferPin', 'BufferContent', 'BufferMapping'))
                 ELSE 0 END)::float8,
           0::float8
      FROM (VALUES (1, 'data block'), (2, 'segment header'), (3, 'undo header'), (4, 'undo block'),
                   (5, 'free list')) v(n, cls)
     ORDER BY v.n;
END $f$;

-- Latches: the lightweight locks, with the sessions waiting on each now.
CREATE OR REPLACE FUNCTION "k$cvar".open_latchstat(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    WITH names AS (
      SELECT unnest(ARRAY['BufferMapping', 'BufferContent', 'LockManager', 'ProcArray', 'WALInsert', 'WALWrite',
                          'XidGen', 'CLogControl']) AS name
      UNION
      SELECT wait_event FROM pg_stat_activity WHERE wait_event_type = 'LWLock')
    SELECT (row_number() OVER (ORDER BY n.name) - 1)::float8, n.name::varchar, 0::float8,
           (SELECT count(*) FROM pg_stat_activity a WHERE a.wait_event_type = 'LWLock' AND a.wait_event = n.name)::float8,
           0::float8, 0::float8, 0::float8
      FROM names n
     ORDER BY n.name;
END $f$;

-- Sessions by CPU used.
CREATE OR REPLACE FUNCTION "k$cvar".open_session_hoglist(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT a.pid::float8, "k$instat".serial_of(a.backend_start), COALESCE(a.usename, '')::varchar,
           (CASE WHEN a.state = 'active' THEN 'ACTIVE' ELSE 'INACTIVE' END)::varchar,
           (CASE WHEN a.backend_type = 'client backend' THEN 'DEDICATED' ELSE 'BACKGROUND' END)::varchar,
           floor(extract(epoch FROM clock_timestamp() - a.backend_start))::float8,
           (CASE WHEN a.state LIKE 'idle%' AND a.state_change IS NOT NULL
                 THEN floor(extract(epoch FROM clock_timestamp() - a.state_change)) ELSE 0 END)::float8,
           COALESCE(u.cpu_hsecs, 0), 0::float8, 0::float8, 0::float8, 0::float8, 0::float8,
           COALESCE(u.cpu_hsecs, 0),
           "k$instat".machine_of(a.client_hostname, a.client_addr, a.client_port)
      FROM pg_stat_activity a
      LEFT JOIN LATERAL "k$instat".proc_usage(a.pid) u ON true
     WHERE a.backend_type = 'client backend'
     ORDER BY COALESCE(u.cpu_hsecs, 0) DESC, a.pid;
END $f$;

-- Database writer waits: reads of data files, buffer writes, checkpoints.
CREATE OR REPLACE FUNCTION "k$cvar".open_DBWR_Iowaits(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT 'db file sequential read'::varchar, COALESCE(sum(d.blks_read), 0)::float8,
           COALESCE(sum(d.blk_read_time) / 10, 0)::float8
      FROM pg_stat_database d
    UNION ALL
    SELECT 'db file parallel write', (b.buffers_checkpoint + b.buffers_clean)::float8,
           (b.checkpoint_write_time / 10)::float8
      FROM pg_stat_bgwriter b
    UNION ALL
    SELECT 'checkpoint completed', (b.checkpoints_timed + b.checkpoints_req)::float8,
           (b.checkpoint_sync_time / 10)::float8
      FROM pg_stat_bgwriter b;
END $f$;

-- Log writer waits: WAL writes and syncs.
CREATE OR REPLACE FUNCTION "k$cvar".open_LGWR_Iowaits(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR
    SELECT 'log file parallel write'::varchar, w.wal_write::float8, (w.wal_write_time / 10)::float8
      FROM pg_stat_wal w
    UNION ALL
    SELECT 'log file sync', w.wal_sync::float8, (w.wal_sync_time / 10)::float8
      FROM pg_stat_wal w;
END $f$;

-- Only roles granted by k_grant.sql may call the packages and helpers.
DO $d$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['k$sess','k$cvar','k$trend','k$inst2','k$instat'] LOOP
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
  END LOOP;
END $d$;
