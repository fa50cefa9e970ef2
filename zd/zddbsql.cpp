// Embedded SQL module: the statement table of the connection's own
// statements and the one call per statement into the bound library.
#include "zddbsql.h"

#include <string.h>

#include <mutex>

namespace {

std::recursive_mutex &sqlMutex() {
  static std::recursive_mutex *m = new std::recursive_mutex;
  return *m;
}

KSQLCA g_sqlca;
unsigned int g_moduleContext = 0;
ZdSqlBinding g_binding;

const KSqlVarDef kConnectVars[] = {
    {KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}, {KSQL_T_STRING, KSQL_IN}};
const KSqlVarDef kCursorVar[] = {{KSQL_T_CURSOR, KSQL_INOUT}};

const KSqlStmtDef kTable[ZDSQL_COUNT] = {
    {KSQL_CONNECT, 3, kConnectVars},
    {KSQL_COMMIT_RELEASE, 0, nullptr},
    {KSQL_CURSOR_ALLOCATE, 1, kCursorVar},
    {KSQL_CURSOR_CLOSE, 1, kCursorVar},
};

const KSqlFd kModule = {KSQL_FD_MAGIC, "zddb", ZDSQL_COUNT, kTable};

}  // namespace

KSQLCA &zdSqlca() { return g_sqlca; }
ZdSqlBinding &zdSqlBinding() { return g_binding; }
const KSqlFd *zdSqlModule() { return &kModule; }

void zdSqlLock() { sqlMutex().lock(); }
void zdSqlUnlock() { sqlMutex().unlock(); }

long zdSqlExec(const KSqlFd *fd, unsigned int stmt, const char *text, KSqlHostVar *vars,
               unsigned int nvars, KSqlDesc *desc) {
  ZdSqlGuard guard;
  ZdSqlBinding &b = g_binding;
  bool current = !b.oldInterface;
  if (current ? !b.sqlcxt : !b.sqlcex) {
    g_sqlca.code = 1012;
    return g_sqlca.code;
  }
  const char *rest = text ? text : "";
  size_t len = strlen(rest);
  char piece[KSQL_PIECE + 1];
  while (len > KSQL_PIECE) {
    memcpy(piece, rest, KSQL_PIECE);
    piece[KSQL_PIECE] = 0;
    if (current) {
      if (b.sqlbuft) b.sqlbuft(nullptr, piece);
    } else if (b.sqlbuf) {
      b.sqlbuf(piece);
    }
    rest += KSQL_PIECE;
    len -= KSQL_PIECE;
  }
  KSqlExd exd;
  exd.stmt = stmt;
  exd.ca = &g_sqlca;
  exd.text = rest;
  exd.nvars = nvars;
  exd.vars = vars;
  exd.desc = desc;
  if (current)
    b.sqlcxt(nullptr, &g_moduleContext, &exd, fd);
  else
    b.sqlcex(g_moduleContext, &exd, fd);
  return g_sqlca.code;
}

void zdCopyVarchar(char *field, unsigned int cap, const void *varchar) {
  if (!field || cap == 0) return;
  unsigned short n;
  memcpy(&n, varchar, 2);
  if (n > cap - 1) n = static_cast<unsigned short>(cap - 1);
  memcpy(field, static_cast<const char *>(varchar) + 2, n);
  field[n] = 0;
}
