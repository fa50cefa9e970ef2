-- Storage and shared-server lists, SQL text, explain plan and parse users.
-- Included at the end of k_install.sql.  Where PostgreSQL has no counterpart
-- (synonyms, rollback segments and their transactions, segment-failure
-- forecasts, dispatchers and shared servers) a list has no rows.

SET client_min_messages = warning;

-- Segments: the relations of this database with their sizes and tablespaces.
-- A filter is a LIKE pattern compared without case; NULL applies none.
CREATE OR REPLACE FUNCTION "k$cvar".open_segment_list(segSchema varchar, segName varchar, segTbsname varchar, segType varchar, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR
    SELECT s.tbs, s.owner, s.name, s.kind, s.kb
      FROM (SELECT COALESCE(t.spcname, d.spcname)::varchar AS tbs, n.nspname::varchar AS owner,
                   c.relname::varchar AS name,
                   (CASE c.relkind WHEN 'r' THEN 'TABLE' WHEN 'p' THEN 'TABLE PARTITION' WHEN 'i' THEN 'INDEX'
                                   WHEN 'I' THEN 'INDEX PARTITION' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                   WHEN 't' THEN 'LOBSEGMENT' WHEN 'S' THEN 'SEQUENCE' END)::varchar AS kind,
                   (pg_total_relation_size(c.oid)::float8 / 1024)::float8 AS kb
              FROM pg_class c
              JOIN pg_namespace n ON n.oid = c.relnamespace
              LEFT JOIN pg_tablespace t ON t.oid = c.reltablespace
              CROSS JOIN (SELECT s.spcname FROM pg_database db JOIN pg_tablespace s ON s.oid = db.dattablespace
                           WHERE db.datname = current_database()) d
             WHERE c.relkind IN ('r', 'p', 'i', 'I', 'm', 't', 'S')
               AND NOT (n.nspname = 'pg_toast' AND c.relkind = 'i')) s
     WHERE (segSchema IS NULL OR upper(s.owner) LIKE upper(segSchema))
       AND (segName IS NULL OR upper(s.name) LIKE upper(segName))
       AND (segTbsname IS NULL OR upper(s.tbs) LIKE upper(segTbsname))
       AND (segType IS NULL OR upper(s.kind) LIKE upper(segType))
     ORDER BY s.tbs, s.owner, s.name;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_synonym_list(synSchema varchar, synName varchar, synTblname varchar, synTblshema varchar, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

-- Database links: foreign servers with their user mappings.  A remote
-- password is never read out: "****" when the mapping holds one.
CREATE OR REPLACE FUNCTION "k$cvar".open_dblink_list(dblName varchar, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR
    SELECT s.srvname::varchar,
           COALESCE(r.rolname, CASE WHEN m.umuser = 0 THEN 'PUBLIC' END, '')::varchar,
           COALESCE((SELECT split_part(o, '=', 2) FROM unnest(m.umoptions) o WHERE o LIKE 'user=%' LIMIT 1), '')::varchar,
           concat_ws('', (SELECT substr(o, 6) FROM unnest(s.srvoptions) o WHERE o LIKE 'host=%' LIMIT 1),
                     ':' || (SELECT substr(o, 6) FROM unnest(s.srvoptions) o WHERE o LIKE 'port=%' LIMIT 1),
                     '/' || (SELECT substr(o, 8) FROM unnest(s.srvoptions) o WHERE o LIKE 'dbname=%' LIMIT 1))::varchar,
           ''::varchar,
           (CASE WHEN EXISTS (SELECT 1 FROM unnest(m.umoptions) o WHERE o LIKE 'password=%') THEN '****' ELSE '' END)::varchar,
           'NO'::varchar
      FROM pg_foreign_server s
      LEFT JOIN pg_user_mapping m ON m.umserver = s.oid
      LEFT JOIN pg_roles r ON r.oid = m.umuser
     WHERE s.srvname NOT LIKE 'k$%'
       AND (dblName IS NULL OR upper(s.srvname) LIKE upper(dblName))
     ORDER BY s.srvname, 2;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_segfailmin_list(nWindowMin integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_segfail_list(nWindowMin integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar,
                         NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_rollback_seglist(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8, NULL::float8,
    NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8, NULL::float8,
    NULL::float8, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_undo_segtrx_list(rbsId integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::float8, NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSdisp_busylist(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSserv_busylist(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSdisp_list(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8,
                         NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSserv_list(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::varchar, NULL::float8, NULL::float8, NULL::float8, NULL::float8,
                         NULL::varchar WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSresponse_list(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::varchar, NULL::float8, NULL::float8, NULL::float8 WHERE false;
END $f$;

CREATE OR REPLACE FUNCTION "k$cvar".open_MTSrequest_list(OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  OPEN curvar FOR SELECT NULL::float8, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar WHERE false;
END $f$;

-- --- SQL text, parse users, explain ------------------------------------------------
-- A statement of the SQL area: address = 16 hex digits of its query id,
-- hash = the id of the user who runs it.

CREATE OR REPLACE FUNCTION "k$cvar".get_sqlcmd(sqlAddr varchar, sqlHash float8) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  q bigint := "k$instat".sql_queryid(sqlAddr);
  u oid := CASE WHEN sqlHash >= 0 AND sqlHash < 4294967296 AND sqlHash = trunc(sqlHash) THEN sqlHash::bigint::oid END;
  t text;
BEGIN
  IF q IS NULL OR u IS NULL THEN
    RETURN NULL;
  END IF;
  SELECT s.query INTO t FROM "k$instat".statements() s WHERE s.queryid = q AND s.userid = u LIMIT 1;
  IF t IS NULL THEN
    SELECT a.query INTO t FROM pg_stat_activity a WHERE a.query_id = q AND a.usesysid = u LIMIT 1;
  END IF;
  RETURN t;
END $f$;

-- The user of a statement of the SQL area; NULL when address and hash name
-- no statement there.
CREATE OR REPLACE FUNCTION "k$decl".get_parse_user(sqlAddr varchar, sqlHash float8) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
DECLARE
  q bigint := "k$instat".sql_queryid(sqlAddr);
  u oid := CASE WHEN sqlHash >= 0 AND sqlHash < 4294967296 AND sqlHash = trunc(sqlHash) THEN sqlHash::bigint::oid END;
BEGIN
  IF q IS NULL OR u IS NULL THEN
    RETURN NULL;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM "k$instat".statements() s WHERE s.queryid = q AND s.userid = u)
     AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.query_id = q AND a.usesysid = u) THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT r.rolname::varchar FROM pg_roles r WHERE r.oid = u);
END $f$;

-- The user of the statement a session is running.
CREATE OR REPLACE FUNCTION "k$sess".currSQLparsusr(sessId float8) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN (SELECT a.usename::varchar FROM pg_stat_activity a
           WHERE a.pid::float8 = sessId AND a.query IS NOT NULL AND a.query <> '' LIMIT 1);
END $f$;

-- Plan rows of a statement id, in tree order, indented by level.
CREATE OR REPLACE FUNCTION "k$cvar".open_explain_list(stmt_id varchar, OUT rc integer, OUT curvar refcursor)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$
BEGIN
  rc := 0;
  OPEN curvar FOR
    WITH RECURSIVE t AS (
      SELECT p.*, 0 AS lvl, ARRAY[p.id] AS path FROM public."k$plan_table" p
       WHERE p.statement_id = stmt_id AND p.parent_id IS NULL
      UNION ALL
      SELECT c.*, t.lvl + 1, t.path || c.id FROM public."k$plan_table" c
        JOIN t ON c.parent_id = t.id AND c.statement_id = stmt_id
       WHERE t.lvl < 100)
    SELECT t.lvl::float8,
           (repeat('  ', t.lvl) || COALESCE(t.operation, '') ||
              CASE WHEN COALESCE(t.options, '') <> '' THEN ' ' || t.options ELSE '' END ||
              CASE WHEN t.object_name IS NOT NULL
                   THEN ' ' || COALESCE(t.object_owner || '.', '') || t.object_name ELSE '' END)::varchar,
           t.id::float8, t.cardinality, t.bytes, t.cost, t.optimizer::varchar, t.object_node::varchar,
           t.other_tag::varchar, t.other::varchar
      FROM t ORDER BY t.path;
END $f$;

DO $d$
DECLARE s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['k$cvar','k$decl','k$sess'] LOOP
    EXECUTE format('REVOKE ALL ON ALL FUNCTIONS IN SCHEMA %I FROM PUBLIC', s);
  END LOOP;
END $d$;
