-- Creates (or updates) the monitoring role and grants it what the console needs:
-- pg_monitor, pg_signal_backend, EXECUTE on the procedures the console calls
-- and the rights on the plan table; nothing else.
--   psql -X -v ON_ERROR_STOP=1 -d DBNAME -v role=k_monitor -v password=SECRET -f k_grant.sql
-- Run as a superuser: the password is set with statement tracking and
-- logging off for this session, so it reaches no log or statistics view.
SET client_min_messages = warning;
SET pg_stat_statements.track = 'none';
SET log_statement = 'none';
SET log_min_duration_statement = -1;
SET log_min_error_statement = panic;
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = :'role') \gexec
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'role', :'password') \gexec
RESET log_min_error_statement;
RESET log_min_duration_statement;
RESET log_statement;
RESET pg_stat_statements.track;
SELECT format('GRANT pg_monitor, pg_signal_backend TO %I', :'role') \gexec
SELECT format('GRANT USAGE ON SCHEMA %I TO %I', s, :'role'),
       format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM %I', s, :'role')
  FROM unnest(ARRAY['k$sess','k$cvar','k$trend','k$inst2','k$instat','k$repl','k$bgproc','k$decl']) s \gexec
-- The procedures and functions the console calls, and no helper.
SELECT format('GRANT EXECUTE ON FUNCTION %s TO %I', p.oid::regprocedure, :'role')
  FROM pg_catalog.pg_proc p
  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
  JOIN (VALUES
    ('k$sess', 'get_dbhitratio_data'), ('k$sess', 'get_session_data'), ('k$sess', 'open_opencurs_list'),
    ('k$sess', 'open_sessevent_list'), ('k$sess', 'currsqlparsusr'),
    ('k$cvar', 'open_session_list2'), ('k$cvar', 'open_lock_list'), ('k$cvar', 'open_sqlarea_list'),
    ('k$cvar', 'open_sql_usropens'), ('k$cvar', 'open_explain_list'), ('k$cvar', 'open_libcache'),
    ('k$cvar', 'open_dicache'), ('k$cvar', 'open_waitstat'), ('k$cvar', 'open_segfailmin_list'),
    ('k$cvar', 'open_segfail_list'), ('k$cvar', 'open_latchstat'), ('k$cvar', 'open_dbwr_iowaits'),
    ('k$cvar', 'open_lgwr_iowaits'), ('k$cvar', 'open_session_hoglist'), ('k$cvar', 'open_segment_list'),
    ('k$cvar', 'open_synonym_list'), ('k$cvar', 'open_dblink_list'), ('k$cvar', 'get_datafile_misc'),
    ('k$cvar', 'open_datafile_io_list'), ('k$cvar', 'open_rollback_seglist'), ('k$cvar', 'open_undo_segtrx_list'),
    ('k$cvar', 'open_mtsdisp_busylist'), ('k$cvar', 'open_mtsserv_busylist'), ('k$cvar', 'open_mtsdisp_list'),
    ('k$cvar', 'open_mtsserv_list'), ('k$cvar', 'open_mtsresponse_list'), ('k$cvar', 'open_mtsrequest_list'),
    ('k$cvar', 'open_sessionwait_list'), ('k$cvar', 'get_sqlcmd'),
    ('k$trend', 'get_instance_trend'), ('k$trend', 'open_sysperf_list'),
    ('k$inst2', 'get_initparms'), ('k$inst2', 'get_instance'), ('k$inst2', 'get_shpool_free'),
    ('k$instat', 'instance_upsecs'),
    ('k$repl', 'stop_replay'), ('k$repl', 'set_replay_interval'), ('k$repl', 'init_replay'),
    ('k$repl', 'open_replay_list'), ('k$repl', 'replay_interval'), ('k$repl', 'replay_context_valid'),
    ('k$bgproc', 'start_detail_collect'), ('k$bgproc', 'stop_detail_collect'), ('k$bgproc', 'start_driver'),
    ('k$bgproc', 'stop_driver'), ('k$bgproc', 'update_driver_config'), ('k$bgproc', 'get_driver_state'),
    ('k$bgproc', 'get_driver_config'),
    ('k$decl', 'get_parse_user')) v(nsp, proname)
    ON v.nsp = n.nspname AND v.proname = p.proname
 ORDER BY 1 \gexec
SELECT format('GRANT SELECT, INSERT, DELETE ON public."k$plan_table" TO %I', :'role') \gexec
