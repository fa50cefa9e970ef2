// Interface between the embedded SQL module of ZDCOMM and the SQL run-time
// library (SQLLIB18.DLL / SQLLIB80.DLL / SQLLIB17.DLL): the communications
// area, the statement table, the statement descriptor, cursor variables and
// the dynamic SQL descriptor.  Both sides include this header only.
//
// Statement shapes the run-time executes (any other text is refused with
// error 900, "invalid SQL statement"):
//   KSQL_CONNECT          CONNECT :user IDENTIFIED BY :password USING :db
//   KSQL_COMMIT_RELEASE   COMMIT WORK RELEASE
//   KSQL_CURSOR_ALLOCATE  ALLOCATE :curvar
//   KSQL_CURSOR_CLOSE     CLOSE :curvar
//   KSQL_CURSOR_FETCH     FETCH :curvar INTO :a:Ia , :b:Ib ...
//   KSQL_BLOCK            PL/SQL block "begin ... END ;" or
//                         "declare ... BEGIN ... END ;" whose statements are
//                         package procedure calls  pkg . proc ( args ) ;
//                         assignments  :x := pkg . f ( args ) ;
//                         local assignments  v := expr ;
//                         IF v THEN :x := expr ; END IF ;
//                         SELECT list INTO :a , :b FROM ... ;
//                         OPEN :curvar FOR SELECT ... ;
//   KSQL_SELECT_INTO      SELECT list INTO :a:b FROM ...
//   KSQL_EXEC_IMMEDIATE   ALTER SESSION SET CURRENT_SCHEMA = "name"
//                         DELETE FROM ... ; EXPLAIN PLAN SET STATEMENT_ID='id'
//                         INTO table FOR statement ; ALTER SYSTEM KILL
//                         SESSION 'sid,serial'
//   KSQL_DYN_PREPARE      PREPARE S FROM :text (text is the host variable)
//   KSQL_DYN_DESCRIBE_BIND, KSQL_DYN_DESCRIBE_SELECT  DESCRIBE ... INTO desc
//   KSQL_DYN_OPEN         OPEN C [USING DESCRIPTOR desc]
//   KSQL_DYN_OPEN_READ_ONLY  the same in a read-only transaction of its own
//                         (error 1453 while the session's transaction holds
//                         changes or open cursors)
//   KSQL_DYN_FETCH        FETCH C USING DESCRIPTOR desc
//   KSQL_DYN_CLOSE        CLOSE C
// Host variables appear in the text as ":name" (":name:Iname" with an
// indicator); the descriptor lists them in order of first appearance.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 4)

// Communications area: one per process.
typedef struct KSQLCA {
  char id[8];           // "KSQLCA"
  int32_t code;         // 0, 1403 (no data) or the error number
  int32_t rows;         // rows processed, cumulative for a cursor
  uint16_t msgLen;      // short message (cut); sqlglm gives the whole text
  char msg[70];
  int32_t warn;         // 1 when a fetched text was cut
} KSQLCA;

enum KSqlKind {
  KSQL_CONNECT = 1,
  KSQL_COMMIT_RELEASE = 2,
  KSQL_CURSOR_ALLOCATE = 3,
  KSQL_CURSOR_CLOSE = 4,
  KSQL_CURSOR_FETCH = 5,
  KSQL_BLOCK = 6,
  KSQL_SELECT_INTO = 7,
  KSQL_EXEC_IMMEDIATE = 8,
  KSQL_DYN_PREPARE = 9,
  KSQL_DYN_DESCRIBE_BIND = 10,
  KSQL_DYN_DESCRIBE_SELECT = 11,
  KSQL_DYN_OPEN = 12,
  KSQL_DYN_FETCH = 13,
  KSQL_DYN_CLOSE = 14,
  KSQL_DYN_OPEN_READ_ONLY = 15
};

// External types of host variables.
enum KSqlType {
  KSQL_T_INT = 3,       // 32-bit integer
  KSQL_T_DOUBLE = 4,    // 8-byte IEEE double
  KSQL_T_STRING = 5,    // NUL-terminated text; length = buffer size
  KSQL_T_VARCHAR = 9,   // uint16 length + bytes; length = 2 + capacity
  KSQL_T_CURSOR = 102   // KSqlCursor
};

enum KSqlDir { KSQL_IN = 1, KSQL_OUT = 2, KSQL_INOUT = 3 };

typedef struct KSqlVarDef {
  uint16_t type;        // KSqlType
  uint16_t dir;         // KSqlDir
} KSqlVarDef;

// Statement table entry.
typedef struct KSqlStmtDef {
  uint16_t kind;        // KSqlKind
  uint16_t nvars;
  const KSqlVarDef *vars;
} KSqlStmtDef;

// Module file descriptor.
typedef struct KSqlFd {
  uint32_t magic;       // KSQL_FD_MAGIC
  const char *module;
  uint32_t nstmts;
  const KSqlStmtDef *table;
} KSqlFd;

#define KSQL_FD_MAGIC 0x4B53464Du
#define KSQL_PIECE 1024

typedef struct KSqlHostVar {
  void *addr;
  uint32_t len;         // bytes at addr
  int16_t *ind;         // may be null
} KSqlHostVar;

// Statement descriptor handed with each execution.
typedef struct KSqlExd {
  uint32_t stmt;        // index into the module's statement table
  KSQLCA *ca;
  const char *text;     // the text, or its remainder after the pieces
  uint32_t nvars;
  KSqlHostVar *vars;
  struct KSqlDesc *desc;  // dynamic SQL descriptor, if the statement uses one
} KSqlExd;

// Cursor variable; zero-filled before ALLOCATE.
typedef struct KSqlCursor {
  uint32_t magic;       // KSQL_CURSOR_MAGIC once allocated
  int32_t state;        // 0 free, 1 allocated, 2 open, 3 closed
  uint32_t serial;
  char portal[64];
} KSqlCursor;

#define KSQL_CURSOR_MAGIC 0x4B534355u

// Dynamic SQL descriptor (sqlald / sqlclu).
typedef struct KSqlDescItem {
  char *name;           // column or placeholder name, maxName bytes
  int16_t nameLen;
  int16_t type;         // 1 VARCHAR2, 2 NUMBER, 8 LONG, 11 ROWID, 12 DATE,
                        // 23 RAW, 24 LONG RAW, 96 CHAR; bit 0x8000: NULL allowed
  uint32_t len;         // described length; NUMBER: precision << 8 | scale
  char *value;          // caller's buffer for FETCH
  int16_t *ind;         // caller's indicator
  char *indName;
  int16_t indNameLen;
} KSqlDescItem;

typedef struct KSqlDesc {
  int32_t max;          // entries allocated
  int32_t found;        // set by DESCRIBE
  int32_t count;        // entries in use, set by the caller
  int32_t maxName;
  int32_t maxIndName;
  KSqlDescItem *items;
} KSqlDesc;

#pragma pack(pop)

// Entry points, resolved by name.
typedef void (*KSqlCxtFn)(void **ctx, unsigned int *modctx, KSqlExd *exd, const KSqlFd *fd);
typedef void (*KSqlCexFn)(unsigned int modctx, KSqlExd *exd, const KSqlFd *fd);
typedef void (*KSqlBuftFn)(void **ctx, const char *piece);
typedef void (*KSqlBufFn)(const char *piece);
typedef void (*KSqlGlmFn)(char *buf, size_t *bufSize, size_t *msgLen);
typedef KSqlDesc *(*KSqlAldFn)(int count, size_t maxName, size_t maxIndName);
typedef void (*KSqlCluFn)(KSqlDesc *desc);
typedef void (*KSqlPrcFn)(uint32_t *len, int *precision, int *scale);

#ifdef __cplusplus
}

// Layouts shared by the module and the run-time.
static_assert(sizeof(KSQLCA) == 92 && offsetof(KSQLCA, code) == 8 && offsetof(KSQLCA, rows) == 12 &&
                  offsetof(KSQLCA, msgLen) == 16 && offsetof(KSQLCA, msg) == 18 && offsetof(KSQLCA, warn) == 88,
              "KSQLCA layout");
static_assert(sizeof(KSqlVarDef) == 4 && offsetof(KSqlStmtDef, vars) == 4, "statement table layout");
static_assert(sizeof(KSqlCursor) == 76 && offsetof(KSqlCursor, portal) == 12, "cursor variable layout");
static_assert(offsetof(KSqlHostVar, len) == sizeof(void *) && offsetof(KSqlHostVar, ind) == sizeof(void *) + 4,
              "host variable layout");
#endif
