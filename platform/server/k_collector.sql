-- The collector inside the database (k$bgproc) and replay of what it stored
-- (k$repl).  Included at the end of k_install.sql, after k_stats.sql.
--
-- Collector: start_driver starts, through dblink_send_query, the procedure
-- "k$bgproc".collector_loop in a backend of its own (logged in as the role
-- "k$collector" through the foreign server "k$self"); the procedure loops
-- snapshot, COMMIT, pg_sleep(interval) until the stop flag of
-- "k$bgproc".driver_ctl is set, and outlives the session that started it.
-- Start and stop write driver_ctl through a connection of their own, so that
-- they never wait on the caller's transaction.
--
-- Replay: the session's replay point is the setting k.replay_seq (a sequence
-- number of "k$bgproc".snapshot).  The instance figures that
-- k$inst2.get_Instance, k$trend.get_Instance_trend and k$trend.open_sysperf_list
-- read come from "k$instat".instance_figures(); that function takes the
-- stored figures from "k$repl".replay_figures(), which returns NULL when the
-- session is not replaying.
-- The collector stores "k$instat".live_figures().
--
-- Dates are server local time as 'YYYY:MM:DD:HH24:MI:SS'.

CREATE EXTENSION IF NOT EXISTS dblink;

SET client_min_messages = warning;

-- --- state and history -------------------------------------------------------

CREATE TABLE IF NOT EXISTS "k$bgproc".driver_config (
  id                integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  collect           varchar(12) NOT NULL DEFAULT 'COLLECT' CHECK (collect IN ('COLLECT', 'NO_COLLECT')),
  segwatch          varchar(12) NOT NULL DEFAULT 'NO_SEGWATCH' CHECK (segwatch IN ('NO_SEGWATCH', 'ALL_SEGS', 'TEMP_SEGS')),
  keep_pkgs         varchar(12) NOT NULL DEFAULT 'NO_KEEP' CHECK (keep_pkgs IN ('KEEP', 'NO_KEEP')),
  collect_interval  integer NOT NULL DEFAULT 300 CHECK (collect_interval BETWEEN 1 AND 86400),
  detail_mode       varchar(12) NOT NULL DEFAULT 'MANUAL' CHECK (detail_mode IN ('DAILY', 'MANUAL', 'CONTINUOUS')),
  detail_purge      varchar(12) NOT NULL DEFAULT 'NO_PURGE' CHECK (detail_purge IN ('PURGE', 'NO_PURGE')),
  detail_start_date timestamp,
  detail_end_date   timestamp
);
INSERT INTO "k$bgproc".driver_config (id) VALUES (1) ON CONFLICT DO NOTHING;

-- Written only through a connection of its own (autonomous).
CREATE TABLE IF NOT EXISTS "k$bgproc".driver_ctl (
  id       integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  run_id   bigint NOT NULL DEFAULT 0,
  stop     boolean NOT NULL DEFAULT true,
  detail   boolean NOT NULL DEFAULT false
);
INSERT INTO "k$bgproc".driver_ctl (id) VALUES (1) ON CONFLICT DO NOTHING;

-- Written only by the collector.
CREATE TABLE IF NOT EXISTS "k$bgproc".driver_run (
  id          integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  run_id      bigint,
  pid         integer,
  started     timestamptz,
  last_sample timestamptz,
  samples     bigint NOT NULL DEFAULT 0
);
INSERT INTO "k$bgproc".driver_run (id) VALUES (1) ON CONFLICT DO NOTHING;

CREATE SEQUENCE IF NOT EXISTS "k$bgproc".run_seq;

CREATE TABLE IF NOT EXISTS "k$bgproc".snapshot (
  seq          bigserial PRIMARY KEY,
  run_id       bigint,
  collect_time timestamptz NOT NULL,
  inst_start   timestamptz NOT NULL,
  sysperf      float8,
  figures      jsonb NOT NULL
);
CREATE INDEX IF NOT EXISTS "k$snapshot_time" ON "k$bgproc".snapshot (collect_time);

-- Session detail taken while detail collection is on.
CREATE TABLE IF NOT EXISTS "k$bgproc".detail (
  seq          bigint NOT NULL,
  collect_time timestamptz NOT NULL,
  sessions     jsonb NOT NULL
);

-- --- the collector's own login ----------------------------------------------------
-- A login of this database's own: "k$collector" when no other database of
-- the cluster uses that name, else "k$collector_<database>", so that
-- installing into a second database leaves the first one's working.  The
-- name chosen is kept in driver_login.  Its random password is kept only in
-- the user mapping of the foreign server "k$self"; statement tracking and
-- logging are off while it is set.

SET pg_stat_statements.track = 'none';
SET log_statement = 'none';
SET log_min_duration_statement = -1;
SET log_min_error_statement = panic;

CREATE TABLE IF NOT EXISTS "k$bgproc".driver_login (
  id   integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  role name NOT NULL
);

CREATE OR REPLACE FUNCTION "k$bgproc".collector_role() RETURNS name
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT l.role FROM "k$bgproc".driver_login l
$f$;

-- Whether a role has rights in a database other than this one.
CREATE OR REPLACE FUNCTION "k$bgproc".used_elsewhere(r name) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT EXISTS (
    SELECT 1 FROM pg_shdepend d JOIN pg_roles a ON a.oid = d.refobjid
     WHERE d.refclassid = 'pg_authid'::regclass AND a.rolname = r
       AND ((d.dbid <> 0 AND d.dbid <> (SELECT oid FROM pg_database WHERE datname = current_database()))
            OR (d.classid = 'pg_database'::regclass
                AND d.objid <> (SELECT oid FROM pg_database WHERE datname = current_database()))))
$f$;

DO $d$
DECLARE
  role name := (SELECT l.role FROM "k$bgproc".driver_login l);
BEGIN
  IF role IS NULL OR NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = role) THEN
    IF NOT "k$bgproc".used_elsewhere('k$collector') THEN
      role := 'k$collector';
    ELSIF octet_length('k$collector_' || current_database()) <= 63 THEN
      role := ('k$collector_' || current_database())::name;
    ELSE
      role := ('k$collector_' || (SELECT d.oid FROM pg_database d WHERE d.datname = current_database())::text)::name;
    END IF;
    INSERT INTO "k$bgproc".driver_login (id, role) VALUES (1, role)
      ON CONFLICT (id) DO UPDATE SET role = EXCLUDED.role;
  END IF;
END $d$;

ALTER TABLE "k$bgproc".driver_run ADD COLUMN IF NOT EXISTS last_pass timestamptz;
ALTER TABLE "k$bgproc".driver_run ADD COLUMN IF NOT EXISTS space_err boolean NOT NULL DEFAULT false;

DO $d$
DECLARE
  pw text := encode(sha256((gen_random_uuid()::text || clock_timestamp()::text || random()::text)::bytea), 'hex');
  sock text := split_part(current_setting('unix_socket_directories'), ',', 1);
  host text;
  role name := "k$bgproc".collector_role();
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = role) THEN
    EXECUTE format('CREATE ROLE %I LOGIN NOINHERIT', role);
  END IF;
  EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', role, pw);
  -- A database that took a login of its own leaves the shared one of
  -- earlier versions without rights here.
  IF role <> 'k$collector' AND EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'k$collector') THEN
    EXECUTE 'REVOKE ALL ON ALL TABLES IN SCHEMA "k$bgproc" FROM "k$collector"';
    EXECUTE 'REVOKE ALL ON ALL SEQUENCES IN SCHEMA "k$bgproc" FROM "k$collector"';
    EXECUTE 'REVOKE ALL ON ALL ROUTINES IN SCHEMA "k$bgproc", "k$instat" FROM "k$collector"';
    EXECUTE 'REVOKE ALL ON SCHEMA "k$bgproc", "k$instat", "k$inst2" FROM "k$collector"';
    EXECUTE format('REVOKE CONNECT ON DATABASE %I FROM "k$collector"', current_database());
  END IF;
  host := CASE WHEN btrim(sock) <> '' THEN btrim(sock) ELSE '127.0.0.1' END;
  IF EXISTS (SELECT 1 FROM pg_foreign_server WHERE srvname = 'k$self') THEN
    EXECUTE 'DROP SERVER "k$self" CASCADE';
  END IF;
  EXECUTE format('CREATE SERVER "k$self" FOREIGN DATA WRAPPER dblink_fdw OPTIONS (host %L, port %L, dbname %L)',
                 host, current_setting('port'), current_database());
  EXECUTE format('CREATE USER MAPPING FOR %I SERVER "k$self" OPTIONS (user %L, password %L)',
                 current_user, role, pw);
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), role);
  EXECUTE format('GRANT USAGE ON SCHEMA "k$bgproc", "k$instat", "k$inst2" TO %I', role);
  EXECUTE format('GRANT SELECT ON "k$bgproc".driver_config TO %I', role);
  EXECUTE format('GRANT SELECT, UPDATE ON "k$bgproc".driver_ctl TO %I', role);
  EXECUTE format('GRANT SELECT, INSERT, UPDATE ON "k$bgproc".driver_run TO %I', role);
  EXECUTE format('GRANT SELECT, INSERT ON "k$bgproc".snapshot, "k$bgproc".detail TO %I', role);
  EXECUTE format('GRANT USAGE ON SEQUENCE "k$bgproc".snapshot_seq_seq TO %I', role);
END $d$;

-- --- helpers -------------------------------------------------------------------

-- Runs one statement in a connection of its own (committed at once).
CREATE OR REPLACE FUNCTION "k$bgproc".autonomous(sql text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM dblink_exec('k$self', sql);
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".fmt(t timestamptz) RETURNS varchar
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT to_char(t, 'YYYY:MM:DD:HH24:MI:SS')::varchar
$f$;

-- A date text, or NULL when it is not one ('YYYY:MM:DD:HH24:MI:SS').
CREATE OR REPLACE FUNCTION "k$bgproc".parse_date(s varchar) RETURNS timestamptz
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF s IS NULL OR s !~ '^\d{4}:\d{2}:\d{2}:\d{2}:\d{2}:\d{2}$' THEN
    RETURN NULL;
  END IF;
  RETURN to_timestamp(s, 'YYYY:MM:DD:HH24:MI:SS');
EXCEPTION WHEN OTHERS THEN
  RETURN NULL;
END $f$;

-- Process id of the running collector, or NULL.
CREATE OR REPLACE FUNCTION "k$bgproc".running_pid() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
  SELECT r.pid FROM "k$bgproc".driver_run r JOIN "k$bgproc".driver_ctl c ON c.run_id = r.run_id
   WHERE r.pid IS NOT NULL AND NOT c.stop
     AND EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = r.pid AND a.usename = "k$bgproc".collector_role()
                    AND a.backend_start <= r.started)
$f$;

-- The collector's state as the instance overview shows it.
CREATE OR REPLACE FUNCTION "k$bgproc".exec_state() RETURNS varchar
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
  SELECT (CASE
            WHEN c.stop THEN 'INACTIVE'
            WHEN r.run_id IS DISTINCT FROM c.run_id OR r.pid IS NULL THEN 'IN_QUEUE'
            WHEN NOT EXISTS (SELECT 1 FROM pg_stat_activity a
                              WHERE a.pid = r.pid AND a.usename = "k$bgproc".collector_role()) THEN 'UNCERTAIN'
            WHEN r.space_err THEN 'SPACE_ERR'
            WHEN r.last_pass IS NULL THEN 'IN_QUEUE'
            ELSE 'ACTIVE' END)::varchar
    FROM "k$bgproc".driver_ctl c CROSS JOIN "k$bgproc".driver_run r
$f$;

-- Stores one snapshot of figures taken at ts; its sequence number.
CREATE OR REPLACE FUNCTION "k$bgproc".store_snapshot(my_run bigint, ts timestamptz, r "k$inst2".instance_t)
RETURNS bigint
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  seq bigint;
BEGIN
  -- The snapshot's time is the one its figures carry.
  r.collect_sysdate := to_char(ts, 'YYYY:MM:DD:HH24:MI:SS');
  r.returnKey := to_char(ts, 'YYYYMMDDHH24MISS');
  INSERT INTO "k$bgproc".snapshot (run_id, collect_time, inst_start, sysperf, figures)
  VALUES (my_run, ts, pg_postmaster_start_time(), "k$instat".sysperf_of(r), to_jsonb(r))
  RETURNING snapshot.seq INTO seq;
  RETURN seq;
END $f$;

-- --- the collector --------------------------------------------------------------

CREATE OR REPLACE PROCEDURE "k$bgproc".collector_loop(my_run bigint)
LANGUAGE plpgsql AS $f$
DECLARE
  ctl record;
  cfg record;
  ts timestamptz;
  waited integer;
BEGIN
  UPDATE "k$bgproc".driver_run
     SET run_id = my_run, pid = pg_catalog.pg_backend_pid(), started = pg_catalog.clock_timestamp(),
         last_sample = NULL, samples = 0, last_pass = NULL, space_err = false;
  COMMIT;
  LOOP
    SELECT * INTO ctl FROM "k$bgproc".driver_ctl;
    EXIT WHEN ctl.stop OR ctl.run_id <> my_run;
    SELECT * INTO cfg FROM "k$bgproc".driver_config;
    IF cfg.collect = 'COLLECT' THEN
      BEGIN
        PERFORM pg_catalog.pg_stat_clear_snapshot();
        ts := pg_catalog.clock_timestamp();
        PERFORM "k$bgproc".store_snapshot(my_run, ts, "k$instat".live_figures());
        IF ctl.detail THEN
          INSERT INTO "k$bgproc".detail (seq, collect_time, sessions)
          SELECT pg_catalog.currval('"k$bgproc".snapshot_seq_seq'), pg_catalog.clock_timestamp(),
                 COALESCE(pg_catalog.jsonb_agg(pg_catalog.jsonb_build_object(
                   'pid', a.pid, 'user', a.usename, 'state', a.state, 'event', a.wait_event)), '[]'::jsonb)
            FROM pg_catalog.pg_stat_activity a WHERE a.backend_type = 'client backend';
        END IF;
        UPDATE "k$bgproc".driver_run
           SET last_sample = pg_catalog.clock_timestamp(), samples = samples + 1, space_err = false;
      EXCEPTION
        WHEN disk_full OR insufficient_resources THEN
          UPDATE "k$bgproc".driver_run SET space_err = true;
        WHEN OTHERS THEN
          -- One failed pass (a statistics view that errs meanwhile) stops
          -- nothing: the next pass tries again.
          RAISE LOG 'k$collector: snapshot skipped: %', SQLERRM;
      END;
    END IF;
    UPDATE "k$bgproc".driver_run SET last_pass = pg_catalog.clock_timestamp();
    COMMIT;
    waited := 0;
    WHILE waited < cfg.collect_interval LOOP
      PERFORM pg_catalog.pg_sleep(1);
      waited := waited + 1;
      SELECT * INTO ctl FROM "k$bgproc".driver_ctl;
      COMMIT;
      EXIT WHEN ctl.stop OR ctl.run_id <> my_run;
    END LOOP;
  END LOOP;
  UPDATE "k$bgproc".driver_run SET pid = NULL WHERE run_id = my_run;
  COMMIT;
END $f$;
REVOKE ALL ON PROCEDURE "k$bgproc".collector_loop(bigint) FROM PUBLIC;

-- --- k$bgproc ---------------------------------------------------------------------
-- Status 0: done; 1: refused value; 2: the collector did not start; 3: not running.

CREATE OR REPLACE FUNCTION "k$bgproc".start_driver(OUT result integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  run bigint;
  i integer;
  conn text := 'k$collector_' || pg_backend_pid();
BEGIN
  PERFORM pg_stat_clear_snapshot();
  IF "k$bgproc".running_pid() IS NOT NULL THEN
    result := 0;
    RETURN;
  END IF;
  run := nextval('"k$bgproc".run_seq');
  PERFORM "k$bgproc".autonomous(format('UPDATE "k$bgproc".driver_ctl SET run_id = %s, stop = false', run));
  result := 2;
  BEGIN
    IF conn = ANY (COALESCE(dblink_get_connections(), ARRAY[]::text[])) THEN
      PERFORM dblink_disconnect(conn);
    END IF;
    PERFORM dblink_connect(conn, 'k$self');
    PERFORM dblink_exec(conn, 'SET search_path = pg_catalog, pg_temp');
    PERFORM dblink_exec(conn, 'SET client_min_messages = error');
    PERFORM dblink_exec(conn, 'SET application_name = ''k$collector''');
    PERFORM dblink_exec(conn, 'SET idle_in_transaction_session_timeout = 0');
    PERFORM dblink_exec(conn, 'SET statement_timeout = 0');
    PERFORM dblink_exec(conn, 'SET client_connection_check_interval = 0');
    PERFORM dblink_send_query(conn, format('CALL "k$bgproc".collector_loop(%s)', run));
    FOR i IN 1 .. 100 LOOP
      IF EXISTS (SELECT 1 FROM "k$bgproc".driver_run WHERE run_id = run AND pid IS NOT NULL) THEN
        result := 0;
        EXIT;
      END IF;
      PERFORM pg_sleep(0.05);
    END LOOP;
  EXCEPTION WHEN OTHERS THEN
    result := 2;
  END;
  -- The collector's backend runs on without its client: no connection of
  -- this session is left open.
  IF conn = ANY (COALESCE(dblink_get_connections(), ARRAY[]::text[])) THEN
    PERFORM dblink_disconnect(conn);
  END IF;
  IF result <> 0 THEN
    PERFORM "k$bgproc".autonomous(format('UPDATE "k$bgproc".driver_ctl SET stop = true WHERE run_id = %s', run));
  END IF;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".stop_driver(OUT result integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "k$bgproc".autonomous('UPDATE "k$bgproc".driver_ctl SET stop = true');
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".start_detail_collect(OUT result integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "k$bgproc".autonomous('UPDATE "k$bgproc".driver_ctl SET detail = true');
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".stop_detail_collect(OUT result integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM "k$bgproc".autonomous('UPDATE "k$bgproc".driver_ctl SET detail = false');
  result := 0;
END $f$;

-- Values are checked here and refused with status 1, never stored broken.
-- An empty detail_mode keeps the stored one; empty dates clear them.
CREATE OR REPLACE FUNCTION "k$bgproc".update_driver_config(collect varchar, segwatch varchar, keep_pkgs varchar, collect_interval float8, detail_mode varchar, detail_purge varchar, detail_start_date varchar, detail_end_date varchar, OUT result integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  c record;
  ds timestamptz;
  de timestamptz;
BEGIN
  SELECT * INTO c FROM "k$bgproc".driver_config;
  result := 1;
  IF collect IS NULL OR collect NOT IN ('COLLECT', 'NO_COLLECT') THEN RETURN; END IF;
  IF segwatch IS NULL OR segwatch NOT IN ('NO_SEGWATCH', 'ALL_SEGS', 'TEMP_SEGS') THEN RETURN; END IF;
  IF keep_pkgs IS NULL OR keep_pkgs NOT IN ('KEEP', 'NO_KEEP') THEN RETURN; END IF;
  IF collect_interval IS NULL OR collect_interval <> trunc(collect_interval)
     OR collect_interval < 1 OR collect_interval > 86400 THEN RETURN; END IF;
  IF COALESCE(detail_mode, '') <> '' AND detail_mode NOT IN ('DAILY', 'MANUAL', 'CONTINUOUS') THEN RETURN; END IF;
  IF detail_purge IS NULL OR detail_purge NOT IN ('PURGE', 'NO_PURGE') THEN RETURN; END IF;
  IF COALESCE(detail_start_date, '') <> '' THEN
    ds := "k$bgproc".parse_date(detail_start_date);
    IF ds IS NULL THEN RETURN; END IF;
  END IF;
  IF COALESCE(detail_end_date, '') <> '' THEN
    de := "k$bgproc".parse_date(detail_end_date);
    IF de IS NULL THEN RETURN; END IF;
  END IF;
  UPDATE "k$bgproc".driver_config d
     SET collect = update_driver_config.collect, segwatch = update_driver_config.segwatch,
         keep_pkgs = update_driver_config.keep_pkgs, collect_interval = update_driver_config.collect_interval::integer,
         detail_mode = COALESCE(NULLIF(update_driver_config.detail_mode, ''), d.detail_mode),
         detail_purge = update_driver_config.detail_purge, detail_start_date = ds, detail_end_date = de;
  result := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".get_driver_state(OUT nRc integer, OUT exec_status varchar, OUT collect_status varchar, OUT bench_status varchar, OUT alarm_status varchar, OUT segwatch_status varchar, OUT detail_status varchar, OUT debug_status varchar, OUT keep_pkgs varchar, OUT collect_interval float8, OUT bench_interval float8, OUT alarm_interval float8, OUT job_no float8, OUT start_sysdate varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  c record;
  k record;
  r record;
  p integer;
BEGIN
  PERFORM pg_stat_clear_snapshot();
  p := "k$bgproc".running_pid();
  SELECT * INTO c FROM "k$bgproc".driver_config;
  SELECT * INTO k FROM "k$bgproc".driver_ctl;
  SELECT * INTO r FROM "k$bgproc".driver_run;
  exec_status := CASE WHEN p IS NOT NULL THEN 'RUNNING' ELSE 'STOPPED' END;
  collect_status := c.collect;
  bench_status := 'NO_BENCH';
  alarm_status := 'NO_ALARM';
  segwatch_status := c.segwatch;
  detail_status := CASE WHEN k.detail AND p IS NOT NULL THEN 'ACTIVE' ELSE 'INACTIVE' END;
  debug_status := 'NO_DEBUG';
  keep_pkgs := c.keep_pkgs;
  collect_interval := c.collect_interval;
  bench_interval := 0;
  alarm_interval := 0;
  job_no := COALESCE(p, 0);
  start_sysdate := CASE WHEN p IS NOT NULL THEN "k$bgproc".fmt(r.started) END;
  nRc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$bgproc".get_driver_config(OUT nRc integer, OUT collect varchar, OUT segwatch varchar, OUT keep_pkgs varchar, OUT collect_interval float8, OUT detail_mode varchar, OUT detail_purge varchar, OUT detail_start_date varchar, OUT detail_end_date varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  c record;
BEGIN
  SELECT * INTO c FROM "k$bgproc".driver_config;
  collect := c.collect;
  segwatch := c.segwatch;
  keep_pkgs := c.keep_pkgs;
  collect_interval := c.collect_interval;
  detail_mode := c.detail_mode;
  detail_purge := c.detail_purge;
  detail_start_date := "k$bgproc".fmt(c.detail_start_date);
  detail_end_date := "k$bgproc".fmt(c.detail_end_date);
  nRc := 0;
END $f$;

-- --- k$repl ------------------------------------------------------------------------
-- Status 0: done; 1: no such data point; 2: not a date; 3: refused interval.

-- Stored figures at the session's replay point, or NULL when not replaying.
CREATE OR REPLACE FUNCTION "k$repl".replay_figures() RETURNS "k$inst2".instance_t
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  s text := current_setting('k.replay_seq', true);
  r "k$inst2".instance_t;
BEGIN
  IF s IS NULL OR s !~ '^\d+$' THEN
    RETURN NULL;
  END IF;
  SELECT (jsonb_populate_record(NULL::"k$inst2".instance_t, figures)).* INTO r
    FROM "k$bgproc".snapshot WHERE seq = s::bigint;
  IF NOT FOUND THEN
    RETURN NULL;
  END IF;
  RETURN r;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".stop_replay() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM set_config('k.replay_seq', '', false);
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".init_replay(startDate varchar, OUT rc integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  t timestamptz;
  s bigint;
BEGIN
  IF COALESCE(startDate, '') = '' THEN
    SELECT min(seq) INTO s FROM "k$bgproc".snapshot;
  ELSE
    t := "k$bgproc".parse_date(startDate);
    IF t IS NULL THEN
      rc := 2;
      RETURN;
    END IF;
    SELECT seq INTO s FROM "k$bgproc".snapshot WHERE collect_time >= t ORDER BY collect_time, seq LIMIT 1;
  END IF;
  IF s IS NULL THEN
    rc := 1;
    RETURN;
  END IF;
  PERFORM set_config('k.replay_seq', s::text, false);
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".init_replay(start_seq integer, OUT rc integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM "k$bgproc".snapshot WHERE seq = start_seq) THEN
    rc := 1;
    RETURN;
  END IF;
  PERFORM set_config('k.replay_seq', start_seq::text, false);
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".unit_secs(units varchar) RETURNS integer
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT CASE upper(units) WHEN 'SEC' THEN 1 WHEN 'MIN' THEN 60 WHEN 'HR' THEN 3600 END
$f$;

-- The step between replayed data points; by default the collect interval.
CREATE OR REPLACE FUNCTION "k$repl".set_replay_interval("interval" integer, units varchar, OUT rc integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  u integer := "k$repl".unit_secs(units);
BEGIN
  IF u IS NULL OR "interval" IS NULL OR "interval" < 0 OR "interval"::bigint * u > 86400 * 366 THEN
    rc := 3;
    RETURN;
  END IF;
  PERFORM set_config('k.replay_step', ("interval" * u)::text, false);
  rc := 0;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".replay_interval(units varchar) RETURNS float8
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  u integer := "k$repl".unit_secs(units);
  s text := current_setting('k.replay_step', true);
  secs float8;
BEGIN
  IF u IS NULL THEN
    RETURN NULL;
  END IF;
  IF s IS NOT NULL AND s ~ '^\d+$' THEN
    secs := s::float8;
  ELSE
    SELECT collect_interval INTO secs FROM "k$bgproc".driver_config;
  END IF;
  RETURN secs / u;
END $f$;

CREATE OR REPLACE FUNCTION "k$repl".replay_context_valid() RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  s text := current_setting('k.replay_seq', true);
BEGIN
  RETURN s IS NOT NULL AND s ~ '^\d+$' AND EXISTS (SELECT 1 FROM "k$bgproc".snapshot WHERE seq = s::bigint);
END $f$;

-- Data points of the nTimeSpanDays days up to end_date (now when NULL);
-- every point when nTimeSpanDays is 0 or less.
CREATE OR REPLACE FUNCTION "k$repl".open_replay_list(nTimeSpanDays integer, end_date varchar, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  e timestamptz := COALESCE("k$bgproc".parse_date(end_date), clock_timestamp());
BEGIN
  OPEN curvar FOR
    SELECT "k$bgproc".fmt(s.collect_time), s.sysperf, s.seq::float8, "k$bgproc".fmt(s.inst_start)
      FROM "k$bgproc".snapshot s
     WHERE s.collect_time <= e
       AND (COALESCE(nTimeSpanDays, 0) <= 0 OR s.collect_time > e - make_interval(days => nTimeSpanDays))
     ORDER BY s.seq;
END $f$;


-- --- k$trend from the history ------------------------------------------------------
-- "Now" is the session's replay point while it replays, else the clock.

-- Time of the session's replay point, or NULL when not replaying.
CREATE OR REPLACE FUNCTION "k$repl".replay_time() RETURNS timestamptz
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
  SELECT s.collect_time FROM "k$bgproc".snapshot s
   WHERE s.seq = (SELECT CASE WHEN v ~ '^\d+$' THEN v::bigint END FROM current_setting('k.replay_seq', true) v)
$f$;

-- 100 * num / den, NULL when den is not positive.  Without a search_path of
-- its own, so that it is inlined into the trend query (and run only there:
-- EXECUTE is the owner's).
CREATE OR REPLACE FUNCTION "k$trend".pct(num float8, den float8) RETURNS float8
LANGUAGE sql IMMUTABLE AS $f$
  SELECT CASE WHEN den > 0 THEN 100 * num / den END
$f$;

-- num / den, NULL when den is not positive.
CREATE OR REPLACE FUNCTION "k$trend".per(num float8, den float8) RETURNS float8
LANGUAGE sql IMMUTABLE AS $f$
  SELECT CASE WHEN den > 0 THEN num / den END
$f$;

-- Baselines over the snapshots of a window (by trend type):
--   1 the last hour, today      2 the same clock hour yesterday
--   3 that clock hour on each of the 30 days before today
--   4 that clock hour on the same weekday within those 30 days
--   5 the last 24 hours
-- Levels (logons, open cursors, ...) give peak, mean and sample deviation
-- over the snapshots; per-minute figures come from the differences between
-- consecutive snapshots of one run (within one day for types 3 and 4);
-- ratios are taken from the window's sums, their deviations from the
-- per-interval ratios; the cumulative ratios are those of the window's
-- last snapshot.  Without a snapshot in the window the live figures stand
-- in as the only one.
CREATE OR REPLACE FUNCTION "k$trend".get_Instance_trend(nTrendType integer, OUT nRc integer, OUT logons_pk float8, OUT open_cursors_pk float8, OUT sorts_min_pk float8, OUT table_scans_min_pk float8, OUT rbs_xacts_pk float8, OUT active_tempsegs_pk float8, OUT redo_size_min_pk float8, OUT dbf_physrds_min_pk float8, OUT dbf_physwrts_min_pk float8, OUT db_buf_hitratio_avg float8, OUT db_buf_hitratio_std float8, OUT dicache_hitratio_avg float8, OUT dicache_hitratio_std float8, OUT libcache_hitratio_avg float8, OUT libcache_hitratio_std float8, OUT latch_getmissratio_avg float8, OUT latch_getmissratio_std float8, OUT IOskew_avg float8, OUT logons_avg float8, OUT open_cursors_avg float8, OUT sorts_min_avg float8, OUT table_scans_min_avg float8, OUT rbs_xacts_avg float8, OUT active_tempsegs_avg float8, OUT redo_size_min_avg float8, OUT dbf_physrds_min_avg float8, OUT dbf_physwrts_min_avg float8, OUT bufbusy_waits_min_avg float8, OUT bufbusy_waits_min_std float8, OUT bufbusy_avgwait_avg float8, OUT bufbusy_avgwait_std float8, OUT dbfileio_waits_min_avg float8, OUT dbfileio_waits_min_std float8, OUT dbfileio_avgwait_avg float8, OUT dbfileio_avgwait_std float8, OUT lgfileio_waits_min_avg float8, OUT lgfileio_waits_min_std float8, OUT lgfileio_avgwait_avg float8, OUT lgfileio_avgwait_std float8, OUT db_buf_hitratio_csum float8, OUT dicache_hitratio_csum float8, OUT libcache_hitratio_csum float8, OUT latch_getmissratio_csum float8, OUT logons_std float8, OUT open_cursors_std float8, OUT sorts_min_std float8, OUT table_scans_min_std float8, OUT rbs_xacts_std float8, OUT active_tempsegs_std float8, OUT redo_size_min_std float8, OUT dbf_physrds_min_std float8, OUT dbf_physwrts_min_std float8, OUT disp_busyrate_avg float8, OUT serv_busyrate_avg float8, OUT disp_queue_min_avg float8, OUT disp_queue_min_std float8, OUT serv_queue_min_avg float8, OUT serv_queue_min_std float8, OUT disp_queue_avgwait_avg float8, OUT disp_queue_avgwait_std float8, OUT serv_queue_avgwait_avg float8, OUT serv_queue_avgwait_std float8, OUT sysperf_avg float8, OUT sysperf_std float8, OUT sysperf_min float8, OUT sysperf_pk float8)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  t timestamptz := COALESCE("k$repl".replay_time(), clock_timestamp());
  ty integer := CASE WHEN nTrendType BETWEEN 1 AND 5 THEN nTrendType ELSE 1 END;
  day0 timestamptz := date_trunc('day', t);
  hour0 timestamptz := date_trunc('hour', t);
  lo timestamptz;
  a record;
BEGIN
  PERFORM pg_stat_clear_snapshot();
  lo := CASE ty WHEN 1 THEN day0 WHEN 2 THEN hour0 - interval '1 day' WHEN 5 THEN t - interval '24 hours'
                ELSE day0 - interval '30 days' END;
  WITH win AS (
    SELECT s.seq, s.run_id, s.collect_time, s.sysperf, s.figures
      FROM "k$bgproc".snapshot s
     WHERE s.collect_time >= lo AND s.collect_time <= t
       AND CASE ty
             WHEN 1 THEN s.collect_time > t - interval '1 hour'
             WHEN 2 THEN s.collect_time < hour0 - interval '1 day' + interval '1 hour'
             WHEN 3 THEN s.collect_time < day0 AND extract(hour FROM s.collect_time) = extract(hour FROM t)
             WHEN 4 THEN s.collect_time < day0 AND extract(hour FROM s.collect_time) = extract(hour FROM t)
                         AND extract(isodow FROM s.collect_time) = extract(isodow FROM t)
             ELSE s.collect_time > t - interval '24 hours' END),
  src AS (
    SELECT * FROM win
    UNION ALL
    SELECT 0, NULL, t, "k$instat".sysperf_of(l), to_jsonb(l) FROM "k$instat".instance_figures() l
     WHERE NOT EXISTS (SELECT 1 FROM win)),
  f AS (
    SELECT s.seq, s.run_id, s.collect_time, s.sysperf, x.*,
           CASE WHEN ty IN (3, 4) THEN date_trunc('day', s.collect_time) END AS slice
      FROM src s,
           jsonb_to_record(s.figures) AS x(logons float8, open_cursors float8, rbs_xacts float8, active_tempsegs float8,
             ioskew float8, sorts_disk float8, sorts_memory float8, table_scans_short float8, table_scans_long float8,
             redo_size float8, dbf_physrds float8, dbf_physwrts float8, physical_reads float8, logical_reads float8,
             dicache_gets float8, dicache_getmisses float8, libcache_gets float8, libcache_gethits float8,
             latch_gets float8, latch_misses float8, buffer_busy_waits float8, buffer_busy_waittime float8,
             dbfile_waits float8, dbfile_waittime float8, lgfile_waits float8, lgfile_waittime float8,
             disp_busy_hsec float8, disp_idle_hsec float8, serv_busy_hsec float8, serv_idle_hsec float8,
             disp_totalqueue float8, serv_totalqueue float8, disp_waittime_hsec float8, serv_waittime_hsec float8,
             sysstat_secs float8)),
  d AS (
    SELECT f.*,
           row_number() OVER (ORDER BY f.collect_time DESC, f.seq DESC) AS rn,
           extract(epoch FROM f.collect_time - lag(f.collect_time) OVER w) / 60 AS mins,
           (f.sorts_disk + f.sorts_memory) - lag(f.sorts_disk + f.sorts_memory) OVER w AS d_sorts,
           (f.table_scans_short + f.table_scans_long) - lag(f.table_scans_short + f.table_scans_long) OVER w AS d_scans,
           f.redo_size - lag(f.redo_size) OVER w AS d_redo,
           f.dbf_physrds - lag(f.dbf_physrds) OVER w AS d_rds,
           f.dbf_physwrts - lag(f.dbf_physwrts) OVER w AS d_wrts,
           f.physical_reads - lag(f.physical_reads) OVER w AS d_phys,
           f.logical_reads - lag(f.logical_reads) OVER w AS d_log,
           f.dicache_gets - lag(f.dicache_gets) OVER w AS d_dgets,
           f.dicache_getmisses - lag(f.dicache_getmisses) OVER w AS d_dmiss,
           f.libcache_gets - lag(f.libcache_gets) OVER w AS d_lgets,
           f.libcache_gethits - lag(f.libcache_gethits) OVER w AS d_lhits,
           f.latch_gets - lag(f.latch_gets) OVER w AS d_latch,
           f.latch_misses - lag(f.latch_misses) OVER w AS d_lmiss,
           f.buffer_busy_waits - lag(f.buffer_busy_waits) OVER w AS d_bbw,
           f.buffer_busy_waittime - lag(f.buffer_busy_waittime) OVER w AS d_bbwt,
           f.dbfile_waits - lag(f.dbfile_waits) OVER w AS d_dbw,
           f.dbfile_waittime - lag(f.dbfile_waittime) OVER w AS d_dbwt,
           f.lgfile_waits - lag(f.lgfile_waits) OVER w AS d_lgw,
           f.lgfile_waittime - lag(f.lgfile_waittime) OVER w AS d_lgwt,
           f.disp_busy_hsec - lag(f.disp_busy_hsec) OVER w AS d_dbusy,
           f.disp_idle_hsec - lag(f.disp_idle_hsec) OVER w AS d_didle,
           f.serv_busy_hsec - lag(f.serv_busy_hsec) OVER w AS d_sbusy,
           f.serv_idle_hsec - lag(f.serv_idle_hsec) OVER w AS d_sidle,
           f.disp_totalqueue - lag(f.disp_totalqueue) OVER w AS d_dq,
           f.serv_totalqueue - lag(f.serv_totalqueue) OVER w AS d_sq,
           f.disp_waittime_hsec - lag(f.disp_waittime_hsec) OVER w AS d_dqw,
           f.serv_waittime_hsec - lag(f.serv_waittime_hsec) OVER w AS d_sqw
      FROM f
    WINDOW w AS (PARTITION BY f.run_id, f.slice ORDER BY f.collect_time, f.seq)),
  -- Per interval: a counter that went back (a reset) gives no value.
  r AS (
    SELECT d.*,
           CASE WHEN d.mins > 0 AND d.d_sorts >= 0 THEN d.d_sorts / d.mins END AS sorts_r,
           CASE WHEN d.mins > 0 AND d.d_scans >= 0 THEN d.d_scans / d.mins END AS scans_r,
           CASE WHEN d.mins > 0 AND d.d_redo >= 0 THEN d.d_redo / d.mins END AS redo_r,
           CASE WHEN d.mins > 0 AND d.d_rds >= 0 THEN d.d_rds / d.mins END AS rds_r,
           CASE WHEN d.mins > 0 AND d.d_wrts >= 0 THEN d.d_wrts / d.mins END AS wrts_r,
           CASE WHEN d.mins > 0 AND d.d_bbw >= 0 THEN d.d_bbw / d.mins END AS bbw_r,
           CASE WHEN d.mins > 0 AND d.d_dbw >= 0 THEN d.d_dbw / d.mins END AS dbw_r,
           CASE WHEN d.mins > 0 AND d.d_lgw >= 0 THEN d.d_lgw / d.mins END AS lgw_r,
           CASE WHEN d.mins > 0 AND d.d_dq >= 0 THEN d.d_dq / d.mins END AS dq_r,
           CASE WHEN d.mins > 0 AND d.d_sq >= 0 THEN d.d_sq / d.mins END AS sq_r,
           CASE WHEN d.d_phys >= 0 THEN "k$trend".pct(d.d_log - d.d_phys, d.d_log) END AS hit_r,
           CASE WHEN d.d_dmiss >= 0 THEN "k$trend".pct(d.d_dgets - d.d_dmiss, d.d_dgets) END AS di_r,
           CASE WHEN d.d_lhits >= 0 THEN "k$trend".pct(d.d_lhits, d.d_lgets) END AS lib_r,
           CASE WHEN d.d_lmiss >= 0 THEN "k$trend".pct(d.d_lmiss, d.d_latch) END AS latch_r,
           CASE WHEN d.d_bbwt >= 0 THEN "k$trend".per(d.d_bbwt, d.d_bbw) END AS bbwait_r,
           CASE WHEN d.d_dbwt >= 0 THEN "k$trend".per(d.d_dbwt, d.d_dbw) END AS dbwait_r,
           CASE WHEN d.d_lgwt >= 0 THEN "k$trend".per(d.d_lgwt, d.d_lgw) END AS lgwait_r,
           CASE WHEN d.d_dqw >= 0 THEN "k$trend".per(d.d_dqw, d.d_dq) END AS dqwait_r,
           CASE WHEN d.d_sqw >= 0 THEN "k$trend".per(d.d_sqw, d.d_sq) END AS sqwait_r,
           GREATEST(COALESCE(d.sysstat_secs, 0) / 60, 1) AS upmins
      FROM d)
  SELECT max(logons) AS logons_pk, avg(logons) AS logons_avg, stddev_samp(logons) AS logons_std,
         max(open_cursors) AS oc_pk, avg(open_cursors) AS oc_avg, stddev_samp(open_cursors) AS oc_std,
         max(rbs_xacts) AS rbs_pk, avg(rbs_xacts) AS rbs_avg, stddev_samp(rbs_xacts) AS rbs_std,
         max(active_tempsegs) AS ts_pk, avg(active_tempsegs) AS ts_avg, stddev_samp(active_tempsegs) AS ts_std,
         avg(ioskew) AS ioskew_avg,
         max(sorts_r) AS sorts_pk, avg(sorts_r) AS sorts_avg, stddev_samp(sorts_r) AS sorts_std,
         max(scans_r) AS scans_pk, avg(scans_r) AS scans_avg, stddev_samp(scans_r) AS scans_std,
         max(redo_r) AS redo_pk, avg(redo_r) AS redo_avg, stddev_samp(redo_r) AS redo_std,
         max(rds_r) AS rds_pk, avg(rds_r) AS rds_avg, stddev_samp(rds_r) AS rds_std,
         max(wrts_r) AS wrts_pk, avg(wrts_r) AS wrts_avg, stddev_samp(wrts_r) AS wrts_std,
         avg(bbw_r) AS bbw_avg, stddev_samp(bbw_r) AS bbw_std,
         avg(dbw_r) AS dbw_avg, stddev_samp(dbw_r) AS dbw_std,
         avg(lgw_r) AS lgw_avg, stddev_samp(lgw_r) AS lgw_std,
         avg(dq_r) AS dq_avg, stddev_samp(dq_r) AS dq_std,
         avg(sq_r) AS sq_avg, stddev_samp(sq_r) AS sq_std,
         "k$trend".pct(sum(d_log - d_phys) FILTER (WHERE hit_r IS NOT NULL),
                       sum(d_log) FILTER (WHERE hit_r IS NOT NULL)) AS hit_avg, stddev_samp(hit_r) AS hit_std,
         "k$trend".pct(sum(d_dgets - d_dmiss) FILTER (WHERE di_r IS NOT NULL),
                       sum(d_dgets) FILTER (WHERE di_r IS NOT NULL)) AS di_avg, stddev_samp(di_r) AS di_std,
         "k$trend".pct(sum(d_lhits) FILTER (WHERE lib_r IS NOT NULL),
                       sum(d_lgets) FILTER (WHERE lib_r IS NOT NULL)) AS lib_avg, stddev_samp(lib_r) AS lib_std,
         "k$trend".pct(sum(d_lmiss) FILTER (WHERE latch_r IS NOT NULL),
                       sum(d_latch) FILTER (WHERE latch_r IS NOT NULL)) AS latch_avg, stddev_samp(latch_r) AS latch_std,
         "k$trend".per(sum(d_bbwt) FILTER (WHERE bbwait_r IS NOT NULL),
                       sum(d_bbw) FILTER (WHERE bbwait_r IS NOT NULL)) AS bbwait_avg, stddev_samp(bbwait_r) AS bbwait_std,
         "k$trend".per(sum(d_dbwt) FILTER (WHERE dbwait_r IS NOT NULL),
                       sum(d_dbw) FILTER (WHERE dbwait_r IS NOT NULL)) AS dbwait_avg, stddev_samp(dbwait_r) AS dbwait_std,
         "k$trend".per(sum(d_lgwt) FILTER (WHERE lgwait_r IS NOT NULL),
                       sum(d_lgw) FILTER (WHERE lgwait_r IS NOT NULL)) AS lgwait_avg, stddev_samp(lgwait_r) AS lgwait_std,
         "k$trend".per(sum(d_dqw) FILTER (WHERE dqwait_r IS NOT NULL),
                       sum(d_dq) FILTER (WHERE dqwait_r IS NOT NULL)) AS dqwait_avg, stddev_samp(dqwait_r) AS dqwait_std,
         "k$trend".per(sum(d_sqw) FILTER (WHERE sqwait_r IS NOT NULL),
                       sum(d_sq) FILTER (WHERE sqwait_r IS NOT NULL)) AS sqwait_avg, stddev_samp(sqwait_r) AS sqwait_std,
         "k$trend".pct(sum(d_dbusy), sum(d_dbusy + d_didle)) AS dbusy_avg,
         "k$trend".pct(sum(d_sbusy), sum(d_sbusy + d_sidle)) AS sbusy_avg,
         avg(sysperf) AS sp_avg, stddev_samp(sysperf) AS sp_std, min(sysperf) AS sp_min, max(sysperf) AS sp_pk,
         -- the window's last snapshot: cumulative ratios, and rates since
         -- the instance started where no interval gives one
         max("k$trend".pct(logical_reads - physical_reads, logical_reads)) FILTER (WHERE rn = 1) AS hit_c,
         max("k$trend".pct(dicache_gets - dicache_getmisses, dicache_gets)) FILTER (WHERE rn = 1) AS di_c,
         max("k$trend".pct(libcache_gethits, libcache_gets)) FILTER (WHERE rn = 1) AS lib_c,
         max("k$trend".pct(latch_misses, latch_gets)) FILTER (WHERE rn = 1) AS latch_c,
         max("k$trend".per(buffer_busy_waittime, buffer_busy_waits)) FILTER (WHERE rn = 1) AS bbwait_c,
         max("k$trend".per(dbfile_waittime, dbfile_waits)) FILTER (WHERE rn = 1) AS dbwait_c,
         max("k$trend".per(lgfile_waittime, lgfile_waits)) FILTER (WHERE rn = 1) AS lgwait_c,
         max((sorts_disk + sorts_memory) / upmins) FILTER (WHERE rn = 1) AS sorts_c,
         max((table_scans_short + table_scans_long) / upmins) FILTER (WHERE rn = 1) AS scans_c,
         max(redo_size / upmins) FILTER (WHERE rn = 1) AS redo_c,
         max(dbf_physrds / upmins) FILTER (WHERE rn = 1) AS rds_c,
         max(dbf_physwrts / upmins) FILTER (WHERE rn = 1) AS wrts_c,
         max(buffer_busy_waits / upmins) FILTER (WHERE rn = 1) AS bbw_c,
         max(dbfile_waits / upmins) FILTER (WHERE rn = 1) AS dbw_c,
         max(lgfile_waits / upmins) FILTER (WHERE rn = 1) AS lgw_c
    INTO a FROM r;

  logons_pk := COALESCE(a.logons_pk, 0);
  open_cursors_pk := COALESCE(a.oc_pk, 0);
  sorts_min_pk := COALESCE(a.sorts_pk, a.sorts_c, 0);
  table_scans_min_pk := COALESCE(a.scans_pk, a.scans_c, 0);
  rbs_xacts_pk := COALESCE(a.rbs_pk, 0);
  active_tempsegs_pk := COALESCE(a.ts_pk, 0);
  redo_size_min_pk := COALESCE(a.redo_pk, a.redo_c, 0);
  dbf_physrds_min_pk := COALESCE(a.rds_pk, a.rds_c, 0);
  dbf_physwrts_min_pk := COALESCE(a.wrts_pk, a.wrts_c, 0);
  db_buf_hitratio_avg := COALESCE(a.hit_avg, a.hit_c, 100);
  db_buf_hitratio_std := COALESCE(a.hit_std, 0);
  dicache_hitratio_avg := COALESCE(a.di_avg, a.di_c, 0);
  dicache_hitratio_std := COALESCE(a.di_std, 0);
  libcache_hitratio_avg := COALESCE(a.lib_avg, a.lib_c, 0);
  libcache_hitratio_std := COALESCE(a.lib_std, 0);
  latch_getmissratio_avg := COALESCE(a.latch_avg, a.latch_c, 0);
  latch_getmissratio_std := COALESCE(a.latch_std, 0);
  IOskew_avg := COALESCE(a.ioskew_avg, 0);
  logons_avg := COALESCE(a.logons_avg, 0);
  open_cursors_avg := COALESCE(a.oc_avg, 0);
  sorts_min_avg := COALESCE(a.sorts_avg, a.sorts_c, 0);
  table_scans_min_avg := COALESCE(a.scans_avg, a.scans_c, 0);
  rbs_xacts_avg := COALESCE(a.rbs_avg, 0);
  active_tempsegs_avg := COALESCE(a.ts_avg, 0);
  redo_size_min_avg := COALESCE(a.redo_avg, a.redo_c, 0);
  dbf_physrds_min_avg := COALESCE(a.rds_avg, a.rds_c, 0);
  dbf_physwrts_min_avg := COALESCE(a.wrts_avg, a.wrts_c, 0);
  bufbusy_waits_min_avg := COALESCE(a.bbw_avg, a.bbw_c, 0);
  bufbusy_waits_min_std := COALESCE(a.bbw_std, 0);
  bufbusy_avgwait_avg := COALESCE(a.bbwait_avg, a.bbwait_c, 0);
  bufbusy_avgwait_std := COALESCE(a.bbwait_std, 0);
  dbfileio_waits_min_avg := COALESCE(a.dbw_avg, a.dbw_c, 0);
  dbfileio_waits_min_std := COALESCE(a.dbw_std, 0);
  dbfileio_avgwait_avg := COALESCE(a.dbwait_avg, a.dbwait_c, 0);
  dbfileio_avgwait_std := COALESCE(a.dbwait_std, 0);
  lgfileio_waits_min_avg := COALESCE(a.lgw_avg, a.lgw_c, 0);
  lgfileio_waits_min_std := COALESCE(a.lgw_std, 0);
  lgfileio_avgwait_avg := COALESCE(a.lgwait_avg, a.lgwait_c, 0);
  lgfileio_avgwait_std := COALESCE(a.lgwait_std, 0);
  db_buf_hitratio_csum := COALESCE(a.hit_c, 100);
  dicache_hitratio_csum := COALESCE(a.di_c, 0);
  libcache_hitratio_csum := COALESCE(a.lib_c, 0);
  latch_getmissratio_csum := COALESCE(a.latch_c, 0);
  logons_std := COALESCE(a.logons_std, 0);
  open_cursors_std := COALESCE(a.oc_std, 0);
  sorts_min_std := COALESCE(a.sorts_std, 0);
  table_scans_min_std := COALESCE(a.scans_std, 0);
  rbs_xacts_std := COALESCE(a.rbs_std, 0);
  active_tempsegs_std := COALESCE(a.ts_std, 0);
  redo_size_min_std := COALESCE(a.redo_std, 0);
  dbf_physrds_min_std := COALESCE(a.rds_std, 0);
  dbf_physwrts_min_std := COALESCE(a.wrts_std, 0);
  disp_busyrate_avg := COALESCE(a.dbusy_avg, 0);
  serv_busyrate_avg := COALESCE(a.sbusy_avg, 0);
  disp_queue_min_avg := COALESCE(a.dq_avg, 0);
  disp_queue_min_std := COALESCE(a.dq_std, 0);
  serv_queue_min_avg := COALESCE(a.sq_avg, 0);
  serv_queue_min_std := COALESCE(a.sq_std, 0);
  disp_queue_avgwait_avg := COALESCE(a.dqwait_avg, 0);
  disp_queue_avgwait_std := COALESCE(a.dqwait_std, 0);
  serv_queue_avgwait_avg := COALESCE(a.sqwait_avg, 0);
  serv_queue_avgwait_std := COALESCE(a.sqwait_std, 0);
  sysperf_avg := COALESCE(a.sp_avg, 0);
  sysperf_std := COALESCE(a.sp_std, 0);
  sysperf_min := COALESCE(a.sp_min, 0);
  sysperf_pk := COALESCE(a.sp_pk, 0);
  nRc := 0;
END $f$;

-- The stored performance samples of the last nInterval minutes up to now, in
-- time order (every stored one for NULL or 0); the live sample when there
-- is none.
CREATE OR REPLACE FUNCTION "k$trend".open_sysperf_list(nInterval integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  t timestamptz := COALESCE("k$repl".replay_time(), clock_timestamp());
BEGIN
  PERFORM pg_stat_clear_snapshot();
  IF NOT EXISTS (SELECT 1 FROM "k$bgproc".snapshot s
                  WHERE s.collect_time <= t
                    AND (COALESCE(nInterval, 0) <= 0 OR s.collect_time > t - make_interval(mins => nInterval))) THEN
    OPEN curvar FOR
      SELECT f.collect_sysdate::varchar, "k$instat".sysperf_of(f) FROM "k$instat".instance_figures() f;
    RETURN;
  END IF;
  OPEN curvar FOR
    SELECT "k$bgproc".fmt(s.collect_time), s.sysperf
      FROM "k$bgproc".snapshot s
     WHERE s.collect_time <= t
       AND (COALESCE(nInterval, 0) <= 0 OR s.collect_time > t - make_interval(mins => nInterval))
     ORDER BY s.collect_time, s.seq;
END $f$;

-- The dblink calls resolve in the extension's own schema only.
DO $d$
DECLARE
  s name;
  f text;
BEGIN
  SELECT n.nspname INTO s FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = 'dblink';
  FOREACH f IN ARRAY ARRAY['autonomous(text)', 'start_driver()', 'stop_driver()'] LOOP
    EXECUTE format('ALTER FUNCTION "k$bgproc".%s SET search_path = pg_catalog, %I, pg_temp', f, s);
  END LOOP;
END $d$;

-- Only roles granted by k_grant.sql may call the packages; the helpers are
-- the owner's alone (and the collector's login runs its loop).
DO $d$
DECLARE
  s text;
  f regprocedure;
  role name := "k$bgproc".collector_role();
BEGIN
  FOREACH s IN ARRAY ARRAY['k$repl','k$bgproc','k$instat','k$trend'] LOOP
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
  END LOOP;
  EXECUTE format('GRANT EXECUTE ON FUNCTION "k$instat".live_figures(), "k$instat".sysperf_of("k$inst2".instance_t) TO %I',
                 role);
  EXECUTE format('GRANT EXECUTE ON PROCEDURE "k$bgproc".collector_loop(bigint) TO %I', role);
  EXECUTE format('GRANT EXECUTE ON FUNCTION "k$bgproc".store_snapshot(bigint, timestamptz, "k$inst2".instance_t) TO %I',
                 role);
  -- dblink reaches the server's address and other databases: the owner's only.
  FOR f IN SELECT p.oid::regprocedure FROM pg_depend d
             JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'dblink'
             JOIN pg_proc p ON p.oid = d.objid
            WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_extension'::regclass AND d.deptype = 'e' LOOP
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
  END LOOP;
END $d$;
