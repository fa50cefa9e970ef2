-- One segment and its tablespace, for the segment a time-to-failure row names.
-- Arguments: 1 tablespace, 2 schema, 3 segment name (compared without case).
SELECT s.tablespace AS "Tablespace", s.schema AS "Schema", s.name AS "Segment", s.kind AS "Type",
       s.size_kb AS "Size KB",
       (SELECT (sum(pg_total_relation_size(c2.oid)) / 1024)::bigint
          FROM pg_class c2
          LEFT JOIN pg_tablespace t2 ON t2.oid = c2.reltablespace
         WHERE COALESCE(t2.spcname, s.dbspace) = s.tablespace) AS "Tablespace KB"
  FROM (SELECT COALESCE(t.spcname, d.spcname) AS tablespace, d.spcname AS dbspace, n.nspname AS schema,
               c.relname AS name,
               CASE c.relkind WHEN 'r' THEN 'TABLE' WHEN 'p' THEN 'TABLE PARTITION' WHEN 'i' THEN 'INDEX'
                              WHEN 'I' THEN 'INDEX PARTITION' WHEN 'm' THEN 'MATERIALIZED VIEW'
                              WHEN 't' THEN 'LOBSEGMENT' WHEN 'S' THEN 'SEQUENCE' ELSE c.relkind::text END AS kind,
               (pg_total_relation_size(c.oid) / 1024)::bigint AS size_kb
          FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
          LEFT JOIN pg_tablespace t ON t.oid = c.reltablespace
          CROSS JOIN (SELECT ts.spcname FROM pg_database db JOIN pg_tablespace ts ON ts.oid = db.dattablespace
                       WHERE db.datname = current_database()) d) s
 WHERE upper(s.tablespace) = upper(:'1')
   AND upper(s.schema) = upper(:'2')
   AND upper(s.name) = upper(:'3');
