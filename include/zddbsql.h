// Embedded SQL module of ZDCOMM: executes one statement through the bound
// SQL library, on the process's communications area.
#pragma once

#include "zddbsqlrt.h"

// Process-wide communications area.
KSQLCA &zdSqlca();

// Lock held by every statement of the process (recursive); a statement step
// holds it from binding its host variables to reading the result.
void zdSqlLock();
void zdSqlUnlock();

struct ZdSqlGuard {
  ZdSqlGuard() { zdSqlLock(); }
  ~ZdSqlGuard() { zdSqlUnlock(); }
  ZdSqlGuard(const ZdSqlGuard &) = delete;
  ZdSqlGuard &operator=(const ZdSqlGuard &) = delete;
};

// Executes statement number stmt of the module fd with text and host
// variables (vars[i] for the i-th distinct variable of the text). A text
// longer than 1,024 characters goes first in pieces of 1,024 characters.
// Returns the communications area's return code.  Without a bound library
// nothing runs and the code is 1012 (not logged on).
long zdSqlExec(const KSqlFd *fd, unsigned int stmt, const char *text, KSqlHostVar *vars,
               unsigned int nvars, KSqlDesc *desc = nullptr);

// The statement table of ZDCOMM's own statements (connection and cursors).
enum ZdSqlStmt {
  ZDSQL_CONNECT = 0,
  ZDSQL_COMMIT_RELEASE,
  ZDSQL_ALLOCATE,
  ZDSQL_CLOSE,
  ZDSQL_COUNT
};
const KSqlFd *zdSqlModule();

// Helpers for statement steps: host variable descriptors.
inline KSqlHostVar zdHost(void *addr, unsigned int len, short *ind = nullptr) {
  KSqlHostVar v;
  v.addr = addr;
  v.len = len;
  v.ind = ind;
  return v;
}

// Oracle VARCHAR host variable of capacity N.
template <unsigned N>
struct ZdVarchar {
  unsigned short len;
  char arr[N];
};

// Copies a VARCHAR into a char[cap] field: cut to cap-1 and NUL-terminated.
void zdCopyVarchar(char *field, unsigned int cap, const void *varchar);

// Entry points of the bound library (null while unbound); zddb.cpp binds them.
struct ZdSqlBinding {
  KSqlCxtFn sqlcxt;
  KSqlCexFn sqlcex;
  KSqlBuftFn sqlbuft;
  KSqlBufFn sqlbuf;
  KSqlGlmFn sqlglm;
  KSqlAldFn sqlald;
  KSqlCluFn sqlclu;
  KSqlPrcFn sqlprc;
  int oldInterface;
};
ZdSqlBinding &zdSqlBinding();
