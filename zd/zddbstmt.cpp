// SQL text, explain plan, user statements and session commands.
#include "zddbstmt.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "zddbrepl.h"
#include "zddbsessrow.h"

#define ZD_NCOLS(cols) (sizeof cols / sizeof cols[0])

namespace {

constexpr unsigned kMaxStatement = 16383;

template <unsigned N>
void setVarchar(ZdVarchar<N> &v, const char *s, unsigned max) {
  size_t n = s ? strnlen(s, max) : 0;
  memcpy(v.arr, s ? s : "", n);
  v.len = static_cast<unsigned short>(n);
}

template <unsigned N>
void getVarchar(char *out, size_t cap, const ZdVarchar<N> &v, short ind) {
  size_t n = ind < 0 ? 0 : v.len;
  if (n > N) n = N;
  if (n > cap - 1) n = cap - 1;
  memcpy(out, v.arr, n);
  out[n] = 0;
}

char *copyText(const char *s, size_t max) {
  if (!s || !*s) return nullptr;
  size_t n = strnlen(s, max);
  char *p = static_cast<char *>(malloc(n + 1));
  if (!p) return nullptr;
  memcpy(p, s, n);
  p[n] = 0;
  return p;
}

// Drops trailing white space (never the first character) and a final ";".
void trimStatement(char *s) {
  size_t n = strlen(s);
  while (n > 1 && isspace(static_cast<unsigned char>(s[n - 1]))) n--;
  if (n > 0 && s[n - 1] == ';') n--;
  s[n] = 0;
}

const ZdSqlStatement &immediate() {
  static const ZdSqlStatement st("zddbstmt", "", KSQL_EXEC_IMMEDIATE, {});
  return st;
}

long execImmediate(const char *text) { return immediate().exec(text, nullptr); }

long switchSchema(const char *name) {
  char text[100];
  if (!zdSchemaSwitchText(text, sizeof text, name)) return 972;
  return execImmediate(text);
}

}  // namespace

bool zdSchemaSwitchText(char *out, size_t cap, const char *name) {
  std::string s = "ALTER SESSION SET CURRENT_SCHEMA = \"";
  for (const char *p = name ? name : ""; *p; p++) {
    s += *p;
    if (*p == '"') s += '"';
  }
  s += '"';
  if (s.size() > 99 || s.size() + 1 > cap) {
    if (cap) out[0] = 0;
    return false;
  }
  memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

// --- CZdDbDataSqlText

const char CZdDbDataSqlText::statement[] =
    "begin :data := k$cvar . get_sqlcmd ( :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;";

namespace {

constexpr ZdCol kSqlTextCols[] = {{ZDCOL_VAR, 16384, 16384, "data"}};
const short kSqlTextBinds[] = {0, -1, -2};

const ZdSqlCall &SqlTextCall() {
  static const ZdSqlCall call("zddbstmt", CZdDbDataSqlText::statement, kSqlTextCols, 1,
                              {kSqlTextBinds, kSqlTextBinds + 3}, {{KSQL_T_STRING, KSQL_IN}, {KSQL_T_DOUBLE, KSQL_IN}});
  return call;
}

// Reads a statement's text into a row buffer of 16,386 bytes.
long readSqlText(CZdDbDataSqlText::Params *p, void *row) {
  long rows = 0;
  tagZDFETCHDATA d = {row, 16386, &rows, 0, p};
  KSqlHostVar extras[] = {zdHost(p->sqlAddr, sizeof p->sqlAddr, &p->IsqlAddr), zdHost(&p->sqlHash, 8, &p->IsqlHash)};
  return SqlTextCall().get(&d, extras, 2);
}

long getSqlText(const char *, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataSqlText::Params *>(d->pParams);
  if (!p || d->nRowSize != 16386) return 1;
  long rc = readSqlText(p, d->pRowBuffer);
  if (rc != 0) return rc;
  if (d->pRowsRead) *d->pRowsRead = 1;
  return 1403;
}

long xlatSqlText(void *rec, void *buf, int index) {
  auto *r = static_cast<tagZDDBSQLTEXT *>(rec);
  const char *row = static_cast<const char *>(buf) + size_t(index) * 16386;
  memset(r, 0, sizeof *r);
  uint16_t len;
  memcpy(&len, row, 2);
  r->len = len;
  size_t n = len > 16383 ? 16383 : len;
  memcpy(r->text, row + 2, n);
  return 0;
}

}  // namespace

CZdDbDataSqlText::CZdDbDataSqlText(CZdDb *db, const char *sqlAddress, double sqlHash)
    : CZdDbDataBase(db, nullptr, nullptr, getSqlText, xlatSqlText, 16386) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  if (sqlAddress) snprintf(p->sqlAddr, sizeof p->sqlAddr, "%s", sqlAddress);
  p->sqlHash = sqlHash;
}

// --- CZdDbDataExplain

const char CZdDbDataExplain::statementId[] =
    "declare session_id_temp VARCHAR2 ( 200 ) ; BEGIN session_id_temp := 'XPLN' || dbms_session . unique_session_id "
    "; select USER , session_id_temp into :current_user:Icurrent_user , :stmt_id:Istmt_id from dual ; END ;";
const char CZdDbDataExplain::statementError[] =
    "begin OPEN :curvar FOR SELECT NULL , :error_msg , NULL , NULL , NULL , NULL , NULL , NULL , NULL , NULL FROM "
    "dual ; END ;";
const char CZdDbDataExplain::statementList[] =
    "begin k$cvar . open_explain_list ( :rc , :stmt_id:Istmt_id , :curvar ) ; END ;";

namespace {

constexpr ZdCol kExplainCols[] = {
    {ZDCOL_DBL, 0, 0, "level"},           {ZDCOL_VAR, 258, 256, "query_plan"},  {ZDCOL_DBL, 0, 0, "id"},
    {ZDCOL_DBL, 0, 0, "rows"},            {ZDCOL_DBL, 0, 0, "bytes"},           {ZDCOL_DBL, 0, 0, "cost"},
    {ZDCOL_VAR, 258, 256, "optimizer"},   {ZDCOL_VAR, 130, 129, "object_node"}, {ZDCOL_VAR, 258, 256, "other_tag"},
    {ZDCOL_VAR, 16386, 16384, "other"},
};
static_assert(zdRowSize(kExplainCols) == 17340 && zdRecSize(kExplainCols) == sizeof(tagZDDBEXPLAIN),
              "CZdDbDataExplain row");

// Fetch and translate only: the cursor is opened by the open step below.
const ZdSqlList &ExplainRows() {
  static const ZdSqlList list("zddbstmt", CZdDbDataExplain::statementList, {}, kExplainCols, ZD_NCOLS(kExplainCols));
  return list;
}

long openExplain(const char *, void *cursor, tagZDFETCHDATA *d) {
  auto *p = static_cast<CZdDbDataExplain::Params *>(d->pParams);
  if (!p || !cursor) return 1;
  ZdSqlGuard guard;
  // 1. The statement, or its text by address and hash.
  std::string stmt;
  if (p->statement) {
    stmt = p->statement;
  } else {
    CZdDbDataSqlText::Params q = {};
    memcpy(q.sqlAddr, p->sqlAddr, sizeof q.sqlAddr);
    q.sqlHash = p->sqlHash;
    std::string row(16386, '\0');
    long rc = readSqlText(&q, row.data());
    if (rc != 0) return rc;
    uint16_t len;
    memcpy(&len, row.data(), 2);
    stmt.assign(row.data() + 2, len > kMaxStatement ? kMaxStatement : len);
    stmt = stmt.c_str();
  }
  stmt.resize(strlen(stmt.c_str()));
  {
    std::string tmp = stmt;
    trimStatement(tmp.data());
    stmt = tmp.c_str();
  }
  if (stmt.size() > kMaxStatement) stmt.resize(kMaxStatement);

  // 2. Current user and statement id.
  static const ZdSqlStatement idBlock("zddbstmt", CZdDbDataExplain::statementId, KSQL_BLOCK,
                                      {{KSQL_T_VARCHAR, KSQL_OUT}, {KSQL_T_VARCHAR, KSQL_OUT}});
  ZdVarchar<30> user;
  ZdVarchar<250> id;
  user.len = 30;
  id.len = 250;
  short Iuser = 0, Iid = 0;
  KSqlHostVar idVars[] = {zdHost(&user, sizeof user, &Iuser), zdHost(&id, sizeof id, &Iid)};
  long rc = idBlock.exec(idVars);
  if (rc != 0) return rc;
  getVarchar(p->currentUser, sizeof p->currentUser, user, Iuser);
  getVarchar(p->stmtId, sizeof p->stmtId, id, Iid);

  // 3. Rows of an earlier explain of this session.
  std::string del = std::string("DELETE FROM K$PLAN_TABLE WHERE STATEMENT_ID='") + p->stmtId + "'";
  rc = execImmediate(del.c_str());
  if (rc != 0 && rc != 1403) return rc;

  // 4. Schema of the parse user.
  if (p->parseUser) {
    rc = switchSchema(p->parseUser);
    if (rc != 0) return rc;
    p->fSwitched = 1;
  }

  // 5. The explain itself; its failure is delivered as a row.
  std::string text = std::string("EXPLAIN PLAN SET STATEMENT_ID='") + p->stmtId + "' INTO K$PLAN_TABLE FOR ";
  text += stmt;
  if (text.size() > kMaxStatement) text.resize(kMaxStatement);
  long explainRc = execImmediate(text.c_str());
  char message[256] = "";
  if (explainRc != 0) {
    size_t cap = sizeof message - 1, len = 0;
    ZdSqlBinding &b = zdSqlBinding();
    if (b.sqlglm) b.sqlglm(message, &cap, &len);
    message[len < sizeof message ? len : sizeof message - 1] = 0;
  }

  // 6. Back to the session's own user.
  if (p->fSwitched) {
    switchSchema(p->currentUser);
    p->fSwitched = 0;
  }

  // 8. The plan rows, or the one row with the message.
  if (explainRc != 0) {
    static const ZdSqlStatement errBlock("zddbstmt", CZdDbDataExplain::statementError, KSQL_BLOCK,
                                         {{KSQL_T_CURSOR, KSQL_INOUT}, {KSQL_T_VARCHAR, KSQL_IN}});
    ZdVarchar<256> msg;
    setVarchar(msg, message, 255);
    KSqlHostVar vars[] = {zdHost(cursor, sizeof(KSqlCursor)), zdHost(&msg, sizeof msg)};
    rc = errBlock.exec(vars);
  } else {
    static const ZdSqlStatement listBlock("zddbstmt", CZdDbDataExplain::statementList, KSQL_BLOCK,
                                          {{KSQL_T_INT, KSQL_OUT}, {KSQL_T_VARCHAR, KSQL_IN},
                                           {KSQL_T_CURSOR, KSQL_INOUT}});
    int listRc = 0;
    ZdVarchar<250> sid;
    setVarchar(sid, p->stmtId, 249);
    short Isid = 0;
    KSqlHostVar vars[] = {zdHost(&listRc, 4), zdHost(&sid, sizeof sid, &Isid), zdHost(cursor, sizeof(KSqlCursor))};
    rc = listBlock.exec(vars);
  }
  if (rc == 0) d->fOpen = 1;
  return rc;
}

}  // namespace

CZdDbDataExplain::CZdDbDataExplain(CZdDb *db, const char *sqlAddress, double sqlHash, const char *statement,
                                   const char *parseUser)
    : CZdDbDataBase(db, openExplain, zdFetch<ExplainRows>, nullptr, zdXlat<ExplainRows>, zdRowSize(kExplainCols)) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->statement = copyText(statement, kMaxStatement);
  if (sqlAddress) snprintf(p->sqlAddr, sizeof p->sqlAddr, "%s", sqlAddress);
  p->sqlHash = sqlHash;
  p->parseUser = copyText(parseUser, 255);
}

CZdDbDataExplain::~CZdDbDataExplain() {
  Params *p = static_cast<Params *>(m_pFetchData);
  if (!p) return;
  if (p->fSwitched) {
    ZdSqlGuard guard;
    switchSchema(p->currentUser);
    p->fSwitched = 0;
  }
  free(p->statement);
  free(p->parseUser);
}

// --- CZdDbDataSqlExec

struct CZdDbDataSqlExec::Params {
  KSqlDesc *select;
  KSqlDesc *bind;
  char *schema;
  char *statement;
  tagZDSQLEXEC desc;
  int fSwitched;
  int fOpen;  // the dynamic cursor of a query is open
  int fReadOnly;
  char currentUser[31];
  short *inds;
  int *widths;
};

namespace {

using ExecParams = CZdDbDataSqlExec::Params;

constexpr int kDescEntries = 2048;
constexpr int kMaxName = 45;

const ZdSqlStatement &dynStatement(int which) {
  static const ZdSqlStatement st[] = {
      {"zddbstmt", "PREPARE S FROM :text", KSQL_DYN_PREPARE, {{KSQL_T_STRING, KSQL_IN}}},
      {"zddbstmt", "DESCRIBE BIND VARIABLES FOR S INTO bnd", KSQL_DYN_DESCRIBE_BIND, {}},
      {"zddbstmt", "DESCRIBE SELECT LIST FOR S INTO sel", KSQL_DYN_DESCRIBE_SELECT, {}},
      {"zddbstmt", "OPEN C USING DESCRIPTOR bnd", KSQL_DYN_OPEN, {}},
      {"zddbstmt", "FETCH C USING DESCRIPTOR sel", KSQL_DYN_FETCH, {}},
      {"zddbstmt", "CLOSE C", KSQL_DYN_CLOSE, {}},
      {"zddbstmt", "OPEN C USING DESCRIPTOR bnd", KSQL_DYN_OPEN_READ_ONLY, {}},
  };
  return st[which];
}
enum { DYN_PREPARE, DYN_DESC_BIND, DYN_DESC_SELECT, DYN_OPEN, DYN_FETCH, DYN_CLOSE, DYN_OPEN_READ_ONLY };

// Text after leading blanks and comments.
const char *skipLead(const char *s) {
  for (;;) {
    while (*s && isspace(static_cast<unsigned char>(*s))) s++;
    if (s[0] == '-' && s[1] == '-') {
      while (*s && *s != '\n') s++;
    } else if (s[0] == '/' && s[1] == '*') {
      const char *e = strstr(s + 2, "*/");
      if (!e) return s + strlen(s);
      s = e + 2;
    } else {
      return s;
    }
  }
}

void freeColumns(ExecParams *p) {
  if (!p) return;
  for (int i = 0; i < p->desc.nColumns; i++) {
    if (p->desc.ppszHeadings) free(p->desc.ppszHeadings[i]);
    if (p->desc.ppszValues) free(p->desc.ppszValues[i]);
  }
  free(p->desc.ppszHeadings);
  free(p->desc.ppszValues);
  free(p->inds);
  free(p->widths);
  p->desc.ppszHeadings = p->desc.ppszValues = nullptr;
  p->inds = nullptr;
  p->widths = nullptr;
  p->desc.nColumns = 0;
  if (p->select)
    for (int i = 0; i < p->select->max; i++) {
      p->select->items[i].value = nullptr;
      p->select->items[i].ind = nullptr;
    }
}

long describeColumns(ExecParams *p) {
  KSqlDesc *sel = p->select;
  int n = sel->found < 0 ? 0 : sel->found > sel->max ? sel->max : sel->found;
  sel->count = n;
  p->desc.nColumns = 0;
  if (n == 0) return 0;
  p->desc.ppszHeadings = static_cast<char **>(calloc(n, sizeof(char *)));
  p->desc.ppszValues = static_cast<char **>(calloc(n, sizeof(char *)));
  p->inds = static_cast<short *>(calloc(n, sizeof(short)));
  p->widths = static_cast<int *>(calloc(n, sizeof(int)));
  if (!p->desc.ppszHeadings || !p->desc.ppszValues || !p->inds || !p->widths) return 1;
  p->desc.nColumns = n;
  ZdSqlBinding &b = zdSqlBinding();
  for (int i = 0; i < n; i++) {
    KSqlDescItem &it = sel->items[i];
    it.type = static_cast<int16_t>(it.type & 0x7fff);
    int width;
    switch (it.type) {
      case 2: {
        int prec = 0, scale = 0;
        uint32_t len = it.len;
        if (b.sqlprc) b.sqlprc(&len, &prec, &scale);
        if (prec == 0) prec = 40;
        width = scale < 1 ? prec : prec + 2;
        break;
      }
      case 8:
      case 24: width = 240; break;
      case 11: width = 18; break;
      case 12: width = 20; break;
      case 23: width = static_cast<int>(it.len) * 2; break;
      default: width = static_cast<int>(it.len); break;
    }
    if (width < 0) width = 0;
    p->widths[i] = width;
    p->desc.ppszValues[i] = static_cast<char *>(calloc(width + 1, 1));
    std::string name(it.name ? it.name : "", it.nameLen > kMaxName ? kMaxName : (it.nameLen < 0 ? 0 : it.nameLen));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    int hlen = static_cast<int>(name.size()) > width ? static_cast<int>(name.size()) : width;
    p->desc.ppszHeadings[i] = static_cast<char *>(calloc(hlen + 1, 1));
    if (!p->desc.ppszValues[i] || !p->desc.ppszHeadings[i]) return 1;
    snprintf(p->desc.ppszHeadings[i], hlen + 1, "%-*s", width, name.c_str());
    it.len = static_cast<uint32_t>(width);
    it.value = p->desc.ppszValues[i];
    it.ind = &p->inds[i];
    if (it.type != 24) it.type = 96;
  }
  return 0;
}

long openSqlExec(const char *, void *, tagZDFETCHDATA *d) {
  auto *p = static_cast<ExecParams *>(d->pParams);
  if (!p || !p->statement || !p->select || !p->bind) return 1;
  ZdSqlGuard guard;
  // 1. Clear the description.
  freeColumns(p);
  p->desc.fIsSelect = p->desc.fIsRollback = 0;
  p->desc.nRowsProcessed = -1;
  p->fOpen = 0;
  long first = 0;
  // 2. Schema switch.
  if (p->schema) {
    static const ZdSqlStatement userBlock("zddbstmt", "begin SELECT USER INTO :current_user:Icurrent_user FROM DUAL ; END ;",
                                          KSQL_BLOCK, {{KSQL_T_VARCHAR, KSQL_OUT}});
    ZdVarchar<30> user;
    user.len = 30;
    short Iuser = 0;
    KSqlHostVar vars[] = {zdHost(&user, sizeof user, &Iuser)};
    first = userBlock.exec(vars);
    if (first == 0) {
      getVarchar(p->currentUser, sizeof p->currentUser, user, Iuser);
      first = switchSchema(p->schema);
      if (first == 0) p->fSwitched = 1;
    }
  }
  // 3. Prepare, describe, open.
  if (first == 0) {
    trimStatement(p->statement);
    KSqlHostVar text[] = {zdHost(p->statement, static_cast<unsigned>(strlen(p->statement) + 1))};
    first = dynStatement(DYN_PREPARE).exec(text);
  }
  if (first == 0) {
    first = dynStatement(DYN_DESC_BIND).exec(nullptr, p->bind);
    if (first == 0) p->bind->count = p->bind->found > p->bind->max ? p->bind->max : p->bind->found;
  }
  if (first == 0) first = dynStatement(DYN_DESC_SELECT).exec(nullptr, p->select);
  if (first == 0) first = dynStatement(p->fReadOnly ? DYN_OPEN_READ_ONLY : DYN_OPEN).exec(nullptr, p->bind);
  // 5. Flags: a query describes result columns.
  if (first == 0) {
    p->desc.fIsSelect = p->select->found > 0;
    p->desc.fIsRollback = strncasecmp(skipLead(p->statement), "ROLLBACK", 8) == 0;
    if (p->desc.fIsSelect) {
      p->fOpen = 1;
      first = describeColumns(p);
    } else {
      p->desc.nRowsProcessed = zdSqlca().rows;
      dynStatement(DYN_CLOSE).exec(nullptr);
    }
  }
  // 4, 8. Back to the session's user, keeping the first failure.
  if (p->fSwitched) {
    long back = switchSchema(p->currentUser);
    p->fSwitched = 0;
    if (first == 0) first = back;
  }
  return first;
}

long fetchSqlExec(void *, tagZDFETCHDATA *d) {
  auto *p = static_cast<ExecParams *>(d->pParams);
  if (!p || d->nRowSize != 0) return 1;
  if (!p->desc.fIsSelect) {
    if (d->pRowsRead) *d->pRowsRead = 1;
    return 1403;
  }
  if (!p->fOpen) return 1403;
  ZdSqlGuard guard;
  for (int i = 0; i < p->desc.nColumns; i++) memset(p->desc.ppszValues[i], 0, p->widths[i] + 1);
  long rc = dynStatement(DYN_FETCH).exec(nullptr, p->select);
  if (rc == 0) {
    if (d->pRowsRead) *d->pRowsRead = zdSqlca().rows;
    for (int i = 0; i < p->desc.nColumns; i++) {
      p->desc.ppszValues[i][p->widths[i]] = 0;
      if (p->inds[i] < 0) p->desc.ppszValues[i][0] = 0;
    }
  } else {
    dynStatement(DYN_CLOSE).exec(nullptr);
    zdSqlca().code = static_cast<int32_t>(rc);
    p->fOpen = 0;
  }
  return rc;
}

long xlatSqlExec(void *, void *, int) { return 0; }

}  // namespace

CZdDbDataSqlExec::CZdDbDataSqlExec(CZdDb *db, const char *statement, tagZDSQLEXEC *result, const char *schema,
                                   int readOnly)
    : CZdDbDataBase(db, openSqlExec, fetchSqlExec, nullptr, xlatSqlExec, 0), m_pResult(result) {
  Params *p = zdParams<Params>();
  m_pFetchData = p;
  if (!p) return;
  p->fReadOnly = readOnly != 0;
  ZdSqlBinding &b = zdSqlBinding();
  if (b.sqlald) {
    p->select = b.sqlald(kDescEntries, kMaxName, 0);
    p->bind = b.sqlald(kDescEntries, kMaxName, kMaxName);
  }
  p->schema = copyText(schema, 255);
  size_t n = statement ? strnlen(statement, kMaxStatement) : 0;
  p->statement = static_cast<char *>(calloc(n + 1, 1));
  if (p->statement && n) memcpy(p->statement, statement, n);
  p->desc.pszStatement = p->statement;
  p->desc.nRowsProcessed = -1;
}

CZdDbDataSqlExec::~CZdDbDataSqlExec() {
  Params *p = static_cast<Params *>(m_pFetchData);
  if (!p) return;
  ZdSqlGuard guard;
  if (p->fOpen) dynStatement(DYN_CLOSE).exec(nullptr);
  freeColumns(p);
  ZdSqlBinding &b = zdSqlBinding();
  if (b.sqlclu) {
    if (p->select) b.sqlclu(p->select);
    if (p->bind) b.sqlclu(p->bind);
  }
  free(p->schema);
  free(p->statement);
}

short CZdDbDataSqlExec::run() {
  short status = CZdDbDataBase::run();
  Params *p = static_cast<Params *>(m_pFetchData);
  if (status == 0 && p && m_pResult) *m_pResult = p->desc;
  return status;
}

short CZdDbDataSqlExec::next(void *record) {
  if (record) return ZD_ERR_INVALID_ARGS;
  short status = CZdDbDataBase::next(nullptr);
  Params *p = static_cast<Params *>(m_pFetchData);
  if (status == 0 && p && m_pResult) *m_pResult = p->desc;
  return status;
}

// --- CZdDbDataKillSession

CZdDbDataKillSession::CZdDbDataKillSession(CZdDb *db, int sessionId, int serial)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0) {
  snprintf(m_szText, sizeof m_szText, "ALTER SYSTEM KILL SESSION '%d,%d'", sessionId, serial);
}

short CZdDbDataKillSession::run() {
  if (!db()) return ZD_ERR_UNKNOWN;
  ZdSqlGuard guard;
  long rc = execImmediate(m_szText);
  db()->extError() = rc;
  db()->lastError() = rc != 0 ? ZD_ERR_LIST_FETCH : 0;
  if (rc != 0) db()->debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
  return db()->lastError();
}

short CZdDbDataKillSession::next(void *record) { return record ? ZD_ERR_INVALID_ARGS : ZD_ERR_NO_DATA; }

// --- CZdDbGetParseUser

const char CZdDbGetParseUser::statement[] =
    "begin :data:Idata := k$decl . get_parse_user ( :sqlAddr:IsqlAddr , :sqlHash:IsqlHash ) ; END ;";

CZdDbGetParseUser::CZdDbGetParseUser(CZdDb *db, const char *sqlAddress, double sqlHash)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_dHash(sqlHash) {
  m_szAddr[0] = 0;
  m_szUser[0] = 0;
  if (sqlAddress) snprintf(m_szAddr, sizeof m_szAddr, "%.16s", sqlAddress);
}

short CZdDbGetParseUser::run() {
  static const ZdSqlStatement st("zddbstmt", statement, KSQL_BLOCK,
                                 {{KSQL_T_VARCHAR, KSQL_OUT}, {KSQL_T_VARCHAR, KSQL_IN}, {KSQL_T_DOUBLE, KSQL_IN}});
  ZdVarchar<256> data;
  ZdVarchar<17> addr;
  data.len = 256;
  setVarchar(addr, m_szAddr, 16);
  double hash = m_dHash;
  short Idata = 0, Iaddr = 0, Ihash = 0;
  KSqlHostVar vars[] = {zdHost(&data, sizeof data, &Idata), zdHost(&addr, sizeof addr, &Iaddr),
                        zdHost(&hash, 8, &Ihash)};
  m_szUser[0] = 0;
  ZdSqlGuard guard;
  short status = zdCommandResult(db(), st.exec(vars), 0);
  if (status == 0) getVarchar(m_szUser, sizeof m_szUser, data, Idata);
  return status;
}

// --- CZdDbCurrParseUser

const char CZdDbCurrParseUser::statement[] =
    "begin :currSQLparusr:IcurrSQLparusr := k$sess . currSQLparsusr ( :sessId:IsessId ) ; END ;";

CZdDbCurrParseUser::CZdDbCurrParseUser(CZdDb *db, double sessionId)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_dSession(sessionId) {
  m_szUser[0] = 0;
}

short CZdDbCurrParseUser::run() {
  static const ZdSqlStatement st("zddbstmt", statement, KSQL_BLOCK,
                                 {{KSQL_T_VARCHAR, KSQL_OUT}, {KSQL_T_DOUBLE, KSQL_IN}});
  ZdVarchar<31> user;
  user.len = 31;
  double sess = m_dSession;
  short Iuser = 0, Isess = 0;
  KSqlHostVar vars[] = {zdHost(&user, sizeof user, &Iuser), zdHost(&sess, 8, &Isess)};
  m_szUser[0] = 0;
  ZdSqlGuard guard;
  short status = zdCommandResult(db(), st.exec(vars), 0);
  if (status == 0) getVarchar(m_szUser, sizeof m_szUser, user, Iuser);
  return status;
}

// --- CZdDbGetKOraMismatch

const char CZdDbGetKOraMismatch::statement[] =
    "select count(*)  into :b0:b1  from ALL_OBJECTS where ((object_name in ('K$ACCESS','K$SESSION','K$TBSSEG') and "
    "object_type='VIEW') and status='INVALID')";

CZdDbGetKOraMismatch::CZdDbGetKOraMismatch(CZdDb *db)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0), m_nCount(0) {}

short CZdDbGetKOraMismatch::run() {
  static const ZdSqlStatement st("zddbstmt", statement, KSQL_SELECT_INTO, {{KSQL_T_INT, KSQL_OUT}});
  int count = 0;
  short ind = 0;
  KSqlHostVar vars[] = {zdHost(&count, 4, &ind)};
  ZdSqlGuard guard;
  short status = zdCommandResult(db(), st.exec(vars), 0);
  m_nCount = status == 0 ? count : ZD_ERR_UNKNOWN;
  return status;
}
