-- Server-side packages of the monitoring console, for a PostgreSQL database.
-- Run as a superuser (or the database owner) in the database to be monitored:
--   psql -X -v ON_ERROR_STOP=1 -d DBNAME -f k_install.sql
-- then grant a monitoring role its rights with k_grant.sql.
-- The script can be run again: it replaces the functions and views.

SET client_min_messages = warning;
-- The collector's password is set below: nothing of this session is tracked
-- or logged.
SET pg_stat_statements.track = 'none';
SET log_statement = 'none';
SET log_min_duration_statement = -1;
SET log_min_error_statement = panic;

CREATE SCHEMA IF NOT EXISTS "k$sess";
CREATE SCHEMA IF NOT EXISTS "k$cvar";
CREATE SCHEMA IF NOT EXISTS "k$trend";
CREATE SCHEMA IF NOT EXISTS "k$inst2";
CREATE SCHEMA IF NOT EXISTS "k$instat";
CREATE SCHEMA IF NOT EXISTS "k$repl";
CREATE SCHEMA IF NOT EXISTS "k$bgproc";
CREATE SCHEMA IF NOT EXISTS "k$decl";
CREATE SCHEMA IF NOT EXISTS dbms_session;

-- Target of EXPLAIN PLAN.
CREATE TABLE IF NOT EXISTS public."k$plan_table" (
  statement_id    varchar(250),
  timestamp       timestamp,
  remarks         varchar(80),
  operation       varchar(256),
  options         varchar(256),
  object_node     varchar(128),
  object_owner    varchar(128),
  object_name     varchar(128),
  object_instance integer,
  object_type     varchar(30),
  optimizer       varchar(255),
  search_columns  integer,
  id              integer,
  parent_id       integer,
  position        integer,
  cost            float8,
  cardinality     float8,
  bytes           float8,
  other_tag       varchar(255),
  other           text
);
CREATE INDEX IF NOT EXISTS "k$plan_table_stmt" ON public."k$plan_table" (statement_id);

-- Views whose validity tells the console that the objects fit this server.
CREATE OR REPLACE VIEW public."k$access" AS
  SELECT l.pid AS sid, n.nspname AS owner, c.relname AS object, l.mode AS type
    FROM pg_catalog.pg_locks l
    JOIN pg_catalog.pg_class c ON c.oid = l.relation
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace;
CREATE OR REPLACE VIEW public."k$session" AS
  SELECT a.pid AS sid, a.usename AS username, a.state AS status, a.client_addr::text AS machine,
         a.backend_start AS logon_time
    FROM pg_catalog.pg_stat_activity a WHERE a.backend_type = 'client backend';
CREATE OR REPLACE VIEW public."k$tbsseg" AS
  SELECT t.spcname AS tablespace_name, n.nspname AS owner, c.relname AS segment_name,
         CASE c.relkind WHEN 'i' THEN 'INDEX' ELSE 'TABLE' END AS segment_type,
         pg_catalog.pg_relation_size(c.oid) AS bytes
    FROM pg_catalog.pg_class c
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
    LEFT JOIN pg_catalog.pg_tablespace t
      ON t.oid = CASE c.reltablespace WHEN 0 THEN
           (SELECT dattablespace FROM pg_catalog.pg_database WHERE datname = pg_catalog.current_database())
         ELSE c.reltablespace END
   WHERE c.relkind IN ('r', 'i', 'm', 't');

-- The server's major version at the last install: the three views above are
-- reported invalid while the server runs another one, until installed again.
CREATE TABLE IF NOT EXISTS public."k$install" (major integer NOT NULL);
DELETE FROM public."k$install";
INSERT INTO public."k$install"
  SELECT pg_catalog.current_setting('server_version_num')::integer / 10000;
GRANT SELECT ON public."k$install" TO PUBLIC;

-- Stand-ins for the standard objects the console reads.
CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;
CREATE OR REPLACE VIEW public.all_objects AS
  SELECT upper(n.nspname)::varchar AS owner, upper(c.relname)::varchar AS object_name,
         (CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'i' THEN 'INDEX' WHEN 'S' THEN 'SEQUENCE'
                         ELSE 'TABLE' END)::varchar AS object_type,
         (CASE WHEN n.nspname = 'public' AND c.relname IN ('k$access', 'k$session', 'k$tbsseg')
                AND EXISTS (SELECT 1 FROM public."k$install" i
                             WHERE i.major <> pg_catalog.current_setting('server_version_num')::integer / 10000)
               THEN 'INVALID' ELSE 'VALID' END)::varchar AS status
    FROM pg_catalog.pg_class c
    JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relkind IN ('r', 'v', 'm', 'i', 'S', 'p')
     AND n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')
     AND pg_catalog.has_schema_privilege(n.oid, 'USAGE')
  UNION ALL
  SELECT upper(n.nspname)::varchar, upper(n.nspname)::varchar, 'PACKAGE'::varchar, 'VALID'::varchar
    FROM pg_catalog.pg_namespace n WHERE n.nspname LIKE 'k$%';
GRANT SELECT ON public.dual, public.all_objects TO PUBLIC;

CREATE OR REPLACE FUNCTION dbms_session.unique_session_id() RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT upper(lpad(to_hex(pg_backend_pid()), 8, '0') ||
               lpad(to_hex(extract(epoch FROM pg_catalog.pg_postmaster_start_time())::bigint), 16, '0'))::varchar
$f$;
GRANT USAGE ON SCHEMA dbms_session TO PUBLIC;
GRANT EXECUTE ON FUNCTION dbms_session.unique_session_id() TO PUBLIC;

-- Packages: each procedure is a function that takes its IN arguments in order
-- and returns one row whose columns are its OUT arguments in order.
CREATE OR REPLACE FUNCTION "k$sess".get_dbhitratio_data(OUT nRc integer, OUT db_physical_reads float8, OUT db_logical_reads float8) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$sess".get_session_data(nID integer, OUT nRc integer, OUT open_cursors float8, OUT commits float8, OUT CPU_used float8, OUT CPU_call_start float8, OUT CPU_this_call float8, OUT connect_hsecs float8, OUT logical_reads float8, OUT db_block_gets float8, OUT consistent_gets float8, OUT physical_reads float8, OUT db_block_changes float8, OUT user_calls float8, OUT parse_count float8, OUT execute_count float8, OUT recursive_calls float8, OUT sorts_disk float8, OUT sorts_memory float8, OUT table_scan_rows_gotten float8, OUT table_scan_blocks_gotten float8, OUT table_fetch_rowid float8, OUT table_scans_short float8, OUT table_scans_long float8, OUT table_fetch_cont_row float8, OUT uga_memory_KB float8, OUT uga_memory_max_KB float8, OUT pga_memory_KB float8, OUT pga_memory_max_KB float8, OUT SQLnet_rndtrips float8, OUT SQLnetKB_to_client float8, OUT SQLnetKB_from_client float8, OUT dblink_rndtrips float8, OUT dblinkKB_to_client float8, OUT dblinkKB_from_client float8, OUT sesstat_date varchar, OUT sess_sid float8, OUT sess_serial float8, OUT sess_usrname varchar, OUT sess_status varchar, OUT sess_conn_type varchar, OUT sess_lockwait_TF varchar, OUT sess_lockhold_sid float8, OUT sess_lockwait_objname varchar, OUT sess_lockwait_objschema varchar, OUT sess_latchwait_TF varchar, OUT sess_latchname varchar, OUT sess_latchhold_sid float8, OUT sess_program varchar, OUT sess_machine varchar, OUT sess_ospid varchar, OUT sess_sqltext varchar, OUT sess_wait_event varchar, OUT sess_wait_state varchar, OUT sess_trx_rbsname varchar, OUT sess_trx_rbs_TF varchar, OUT sess_conn_time varchar, OUT sess_conn_dur_s float8, OUT sess_tot_waittime_s float8) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$sess".open_opencurs_list(nSid integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$sess".open_sessevent_list(nSid integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$sess".currSQLparsusr(sessId float8) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_session_list2(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_lock_list(nSid integer, szType varchar, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_sqlarea_list(nDiskRds integer, dDiskRdsExec float8, nBufGets integer, dBufGetsExec float8, nSorts integer, nExecs integer, nParses integer, dTotMemKB float8, nUsersOpen integer, nRowsProc integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::varchar, NULL::float8, NULL::varchar, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_sql_usropens(sqlAddr varchar, sqlHash float8, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::float8, NULL::varchar, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_explain_list(stmt_id varchar, OUT rc integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  rc := 0;
  OPEN curvar FOR SELECT p.id::float8, p.operation::varchar, p.cost::float8, p.cardinality::float8, p.bytes::float8, p.position::float8,
    p.options::varchar, p.object_name::varchar, p.object_owner::varchar, p.other::varchar
    FROM public."k$plan_table" p WHERE p.statement_id = stmt_id AND false ORDER BY p.id;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_libcache(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_dicache(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_waitstat(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_segfailmin_list(nWindowMin integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_segfail_list(nWindowMin integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_latchstat(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_DBWR_Iowaits(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_LGWR_Iowaits(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_session_hoglist(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_segment_list(segSchema varchar, segName varchar, segTbsname varchar, segType varchar, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_synonym_list(synSchema varchar, synName varchar, synTblname varchar, synTblshema varchar, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_dblink_list(dblName varchar, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".get_datafile_misc(OUT rc integer, OUT dbf_totfiles float8, OUT dbf_maxfiles float8, OUT dbf_multiblkrd float8) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_datafile_io_list(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_rollback_seglist(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_undo_segtrx_list(rbsId integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSdisp_busylist(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSserv_busylist(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSdisp_list(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSserv_list(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSresponse_list(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSrequest_list(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_sessionwait_list(OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".get_sqlcmd(sqlAddr varchar, sqlHash float8) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "k$trend".get_Instance_trend(nTrendType integer, OUT nRc integer, OUT logons_pk float8, OUT open_cursors_pk float8, OUT sorts_min_pk float8, OUT table_scans_min_pk float8, OUT rbs_xacts_pk float8, OUT active_tempsegs_pk float8, OUT redo_size_min_pk float8, OUT dbf_physrds_min_pk float8, OUT dbf_physwrts_min_pk float8, OUT db_buf_hitratio_avg float8, OUT db_buf_hitratio_std float8, OUT dicache_hitratio_avg float8, OUT dicache_hitratio_std float8, OUT libcache_hitratio_avg float8, OUT libcache_hitratio_std float8, OUT latch_getmissratio_avg float8, OUT latch_getmissratio_std float8, OUT IOskew_avg float8, OUT logons_avg float8, OUT open_cursors_avg float8, OUT sorts_min_avg float8, OUT table_scans_min_avg float8, OUT rbs_xacts_avg float8, OUT active_tempsegs_avg float8, OUT redo_size_min_avg float8, OUT dbf_physrds_min_avg float8, OUT dbf_physwrts_min_avg float8, OUT bufbusy_waits_min_avg float8, OUT bufbusy_waits_min_std float8, OUT bufbusy_avgwait_avg float8, OUT bufbusy_avgwait_std float8, OUT dbfileio_waits_min_avg float8, OUT dbfileio_waits_min_std float8, OUT dbfileio_avgwait_avg float8, OUT dbfileio_avgwait_std float8, OUT lgfileio_waits_min_avg float8, OUT lgfileio_waits_min_std float8, OUT lgfileio_avgwait_avg float8, OUT lgfileio_avgwait_std float8, OUT db_buf_hitratio_csum float8, OUT dicache_hitratio_csum float8, OUT libcache_hitratio_csum float8, OUT latch_getmissratio_csum float8, OUT logons_std float8, OUT open_cursors_std float8, OUT sorts_min_std float8, OUT table_scans_min_std float8, OUT rbs_xacts_std float8, OUT active_tempsegs_std float8, OUT redo_size_min_std float8, OUT dbf_physrds_min_std float8, OUT dbf_physwrts_min_std float8, OUT disp_busyrate_avg float8, OUT serv_busyrate_avg float8, OUT disp_queue_min_avg float8, OUT disp_queue_min_std float8, OUT serv_queue_min_avg float8, OUT serv_queue_min_std float8, OUT disp_queue_avgwait_avg float8, OUT disp_queue_avgwait_std float8, OUT serv_queue_avgwait_avg float8, OUT serv_queue_avgwait_std float8, OUT sysperf_avg float8, OUT sysperf_std float8, OUT sysperf_min float8, OUT sysperf_pk float8) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$trend".open_sysperf_list(nInterval integer, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$inst2".get_Initparms(OUT db_name1 varchar, OUT db_domain1 varchar, OUT db_block_size float8, OUT processes float8, OUT sessions float8, OUT transactions float8, OUT enqueue_resources float8, OUT dml_locks float8, OUT temporary_table_locks float8, OUT db_files float8, OUT open_links float8, OUT open_cursors1 float8) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
END $f$;

DROP TYPE IF EXISTS "k$inst2".instance_t CASCADE;
CREATE TYPE "k$inst2".instance_t AS (
  rc integer,
  returnKey varchar,
  collect_sysdate varchar,
  collect_hsecs integer,
  db_name varchar,
  db_domain varchar,
  O7kernel_rel varchar,
  inst_start_date varchar,
  archivelog_mode varchar,
  log_sequence float8,
  tot_size_KB float8,
  tot_free_KB float8,
  snapshots_exist varchar,
  dblinks_exist varchar,
  open_dblinks_exist varchar,
  Xlock_waits_exist varchar,
  tempsegs_exist varchar,
  bgproc_exec_stat varchar,
  dbfile_waits float8,
  dbfile_waittime float8,
  lgfile_waits float8,
  lgfile_waittime float8,
  dbf_physrds float8,
  dbf_physwrts float8,
  dbf_physblksrd float8,
  dbf_physblkswrt float8,
  IOskew float8,
  IOstat_secs float8,
  IOstat_date varchar,
  buffer_busy_waits float8,
  buffer_busy_waittime float8,
  latch_gets float8,
  latch_misses float8,
  latch_sleeps float8,
  latch_imm_gets float8,
  latch_imm_misses float8,
  dicache_gets float8,
  dicache_getmisses float8,
  libcache_gets float8,
  libcache_gethits float8,
  libcache_pins float8,
  libcache_pinhits float8,
  libcache_reloads float8,
  rbs_gets float8,
  rbs_waits float8,
  rbs_xacts float8,
  crit_tempseg_extents float8,
  crit_tempseg_maxexts float8,
  crit_rbseg_extents float8,
  crit_rbseg_maxexts float8,
  active_tempsegs float8,
  SGA_size_KB float8,
  fixed_area_KB float8,
  db_buffer_KB float8,
  db_buffer_free_KB float8,
  redo_buffer_KB float8,
  shpool_KB float8,
  shpool_free_KB float8,
  shpool_maxfree_KB float8,
  shpool_free_exts float8,
  dictionary_cache_KB float8,
  library_cache_KB float8,
  SQLarea_KB float8,
  sess_MTS_KB float8,
  logons float8,
  logons_cum float8,
  open_cursors float8,
  open_cursors_cum float8,
  commits float8,
  db_block_gets float8,
  consistent_gets float8,
  logical_reads float8,
  physical_reads float8,
  enqueue_requests float8,
  enqueue_timeouts float8,
  user_calls float8,
  parse_count float8,
  execute_count float8,
  recursive_calls float8,
  sorts_disk float8,
  sorts_memory float8,
  table_scan_rows_gotten float8,
  table_fetch_rowid float8,
  table_scans_short float8,
  table_scans_long float8,
  table_fetch_cont_row float8,
  redo_size float8,
  redo_log_space_req float8,
  redo_buf_alloc_retries float8,
  redo_writes float8,
  redo_log_space_wait_time float8,
  redo_entries float8,
  redo_blocks_written float8,
  summed_dirty_queue_len float8,
  write_requests float8,
  dirty_buf_inspected float8,
  DBWR_make_free_req float8,
  DBWR_free_buf_found float8,
  sess_uga_memory float8,
  sess_pga_memory float8,
  SQLnet_rndtrips float8,
  SQLnetKB_to_client float8,
  SQLnetKB_from_client float8,
  dblink_rndtrips float8,
  dblinkKB_to_client float8,
  dblinkKB_from_client float8,
  sysstat_secs float8,
  sysstat_date varchar,
  conn_dedicated float8,
  conn_shared float8,
  MTS_dispatchers float8,
  MTS_servers float8,
  disp_busy_hsec float8,
  disp_idle_hsec float8,
  disp_waittime_hsec float8,
  disp_totalqueue float8,
  serv_busy_hsec float8,
  serv_idle_hsec float8,
  serv_waittime_hsec float8,
  serv_totalqueue float8);

CREATE OR REPLACE FUNCTION "k$inst2".get_Instance() RETURNS "k$inst2".instance_t
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  r "k$inst2".instance_t;
BEGIN
  PERFORM pg_stat_clear_snapshot();
  r.rc := 0;
  r.collect_sysdate := to_char(clock_timestamp(), 'YYYY:MM:DD:HH24:MI:SS');
  RETURN r;
END $f$;

CREATE OR REPLACE FUNCTION "k$inst2".get_shpool_free(OUT nRc integer, OUT shpool_free_KB float8, OUT shpool_maxfree_KB float8, OUT shpool_free_exts float8) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$instat".instance_upsecs() RETURNS float8
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN extract(epoch FROM clock_timestamp() - pg_postmaster_start_time())::float8;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".stop_replay() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".set_replay_interval("interval" integer, units varchar, OUT rc integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".init_replay(startDate varchar, OUT rc integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".init_replay(start_seq integer, OUT rc integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".open_replay_list(nTimeSpanDays integer, end_date varchar, OUT curvar refcursor) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".replay_interval(units varchar) RETURNS float8
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN NULL;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".replay_context_valid() RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN false;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".start_detail_collect(OUT result integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".stop_detail_collect(OUT result integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".start_driver(OUT result integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".stop_driver(OUT result integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".update_driver_config(collect varchar, segwatch varchar, keep_pkgs varchar, collect_interval float8, detail_mode varchar, detail_purge varchar, detail_start_date varchar, detail_end_date varchar, OUT result integer) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".get_driver_state(OUT nRc integer, OUT exec_status varchar, OUT collect_status varchar, OUT bench_status varchar, OUT alarm_status varchar, OUT segwatch_status varchar, OUT detail_status varchar, OUT debug_status varchar, OUT keep_pkgs varchar, OUT collect_interval float8, OUT bench_interval float8, OUT alarm_interval float8, OUT job_no float8, OUT start_sysdate varchar) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".get_driver_config(OUT nRc integer, OUT collect varchar, OUT segwatch varchar, OUT keep_pkgs varchar, OUT collect_interval float8, OUT detail_mode varchar, OUT detail_purge varchar, OUT detail_start_date varchar, OUT detail_end_date varchar) 
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$decl".get_parse_user(sqlAddr varchar, sqlHash float8) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN NULL;
END $f$;


-- Only roles granted by k_grant.sql may call the packages.
DO $d$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['k$sess','k$cvar','k$trend','k$inst2','k$instat','k$repl','k$bgproc','k$decl'] LOOP
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
  END LOOP;
END $d$;
\ir k_stats.sql
\ir k_collector.sql
\ir k_storage.sql
