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
-- One login per database ("k$collector_<database>"), so that installing into
-- a second database of the cluster leaves the first one's working.  Its
-- random password is kept only in the user mapping of the foreign server
-- "k$self"; statement tracking and logging are off while it is set.

SET pg_stat_statements.track = 'none';
SET log_statement = 'none';
SET log_min_duration_statement = -1;
SET log_min_error_statement = panic;

CREATE OR REPLACE FUNCTION "k$bgproc".collector_role() RETURNS name
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $f$
  SELECT (CASE WHEN octet_length('k$collector_' || current_database()) <= 63
               THEN 'k$collector_' || current_database()
               ELSE 'k$collector_' || (SELECT d.oid FROM pg_database d WHERE d.datname = current_database())::text
          END)::name
$f$;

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
  -- The cluster-wide login of earlier versions loses its rights here.
  IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'k$collector') THEN
    EXECUTE 'DROP OWNED BY "k$collector"';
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

-- --- the collector --------------------------------------------------------------

CREATE OR REPLACE PROCEDURE "k$bgproc".collector_loop(my_run bigint)
LANGUAGE plpgsql AS $f$
DECLARE
  ctl record;
  cfg record;
  r "k$inst2".instance_t;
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
        r := "k$instat".live_figures();
        -- The snapshot's time is the one its figures carry.
        r.collect_sysdate := pg_catalog.to_char(ts, 'YYYY:MM:DD:HH24:MI:SS');
        r.returnKey := pg_catalog.to_char(ts, 'YYYYMMDDHH24MISS');
        INSERT INTO "k$bgproc".snapshot (run_id, collect_time, inst_start, sysperf, figures)
        VALUES (my_run, ts, pg_catalog.pg_postmaster_start_time(),
                "k$instat".sysperf_of(r), pg_catalog.to_jsonb(r));
        IF ctl.detail THEN
          INSERT INTO "k$bgproc".detail (seq, collect_time, sessions)
          SELECT pg_catalog.currval('"k$bgproc".snapshot_seq_seq'), pg_catalog.clock_timestamp(),
                 COALESCE(pg_catalog.jsonb_agg(pg_catalog.jsonb_build_object(
                   'pid', a.pid, 'user', a.usename, 'state', a.state, 'event', a.wait_event)), '[]'::jsonb)
            FROM pg_catalog.pg_stat_activity a WHERE a.backend_type = 'client backend';
        END IF;
        UPDATE "k$bgproc".driver_run
           SET last_sample = pg_catalog.clock_timestamp(), samples = samples + 1, space_err = false;
      EXCEPTION WHEN disk_full OR insufficient_resources THEN
        UPDATE "k$bgproc".driver_run SET space_err = true;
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
  detail_status := CASE WHEN k.detail THEN 'DETAIL' ELSE 'NO_DETAIL' END;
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
  IF u IS NULL OR "interval" IS NULL OR "interval" < 1 OR "interval"::bigint * u > 86400 * 366 THEN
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
  FOREACH s IN ARRAY ARRAY['k$repl','k$bgproc','k$instat'] LOOP
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
  END LOOP;
  EXECUTE format('GRANT EXECUTE ON FUNCTION "k$instat".live_figures(), "k$instat".sysperf_of("k$inst2".instance_t) TO %I',
                 role);
  EXECUTE format('GRANT EXECUTE ON PROCEDURE "k$bgproc".collector_loop(bigint) TO %I', role);
  -- dblink reaches the server's address and other databases: the owner's only.
  FOR f IN SELECT p.oid::regprocedure FROM pg_depend d
             JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'dblink'
             JOIN pg_proc p ON p.oid = d.objid
            WHERE d.classid = 'pg_proc'::regclass AND d.refclassid = 'pg_extension'::regclass AND d.deptype = 'e' LOOP
    EXECUTE format('REVOKE ALL ON FUNCTION %s FROM PUBLIC', f);
  END LOOP;
END $d$;
