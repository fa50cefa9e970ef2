-- Creates (or updates) the monitoring role and grants it what the console needs:
-- pg_monitor, pg_signal_backend, EXECUTE on the packages and the rights on the
-- plan table; nothing else.
--   psql -X -v ON_ERROR_STOP=1 -d DBNAME -v role=k_monitor -v password=SECRET -f k_grant.sql
SET client_min_messages = warning;
SELECT format('CREATE ROLE %I LOGIN', :'role')
 WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = :'role') \gexec
SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :'role', :'password') \gexec
SELECT format('GRANT pg_monitor, pg_signal_backend TO %I', :'role') \gexec
SELECT format('GRANT USAGE ON SCHEMA %I TO %I', s, :'role'),
       format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO %I', s, :'role')
  FROM unnest(ARRAY['k$sess','k$cvar','k$trend','k$inst2','k$instat','k$repl','k$bgproc','k$decl']) s \gexec
SELECT format('GRANT SELECT, INSERT, DELETE ON public."k$plan_table" TO %I', :'role') \gexec
