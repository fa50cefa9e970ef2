// SQL run-time library over libpq: executes the statement shapes listed in
// zddbsqlrt.h on one process-wide PostgreSQL connection.
#include "zddbsqlrt.h"

#include <dlfcn.h>
#include <libpq-fe.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sqlparse.h"

#ifndef KSQL_EXPORT
#define KSQL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace ksql {

namespace {

constexpr int kNoData = 1403;
constexpr int kPrefetch = 500;

struct PgResult {
  PGresult *r = nullptr;
  PgResult() = default;
  explicit PgResult(PGresult *p) : r(p) {}
  PgResult(const PgResult &) = delete;
  PgResult &operator=(const PgResult &) = delete;
  PgResult(PgResult &&o) noexcept : r(o.r) { o.r = nullptr; }
  PgResult &operator=(PgResult &&o) noexcept {
    if (this != &o) {
      if (r) PQclear(r);
      r = o.r;
      o.r = nullptr;
    }
    return *this;
  }
  ~PgResult() {
    if (r) PQclear(r);
  }
};

struct CursorState {
  PgResult batch;
  int pos = 0;
  bool done = false;
  long rows = 0;
  int fields = -1;  // columns of the cursor, once fetched
  uint32_t tx = 0;  // transaction that holds the portal
};

struct DynState {
  std::string text;
  bool prepared = false;
  bool isQuery = false;
  bool open = false;
  PgResult described;
  CursorState cur;
  std::string portal;
};

// Maps a PostgreSQL SQLSTATE onto the error number the console knows.
int mapSqlState(const char *state) {
  if (!state || strlen(state) != 5) return 604;
  struct Entry {
    const char *state;
    int code;
  };
  static const Entry exact[] = {
      {"28P01", 1017}, {"28000", 1017}, {"42601", 900},  {"42P01", 942},   {"42703", 904},
      {"42883", 6550}, {"42501", 1031}, {"22012", 1476}, {"22P02", 1722},  {"22001", 12899},
      {"22003", 1438}, {"23505", 1},    {"23502", 1400}, {"23503", 2291},  {"23514", 2290},
      {"40P01", 60},   {"40001", 8177}, {"55P03", 54},   {"57014", 1013},  {"34000", 1001},
      {"24000", 1002}, {"P0001", 6510}, {"57P01", 28},   {"3D000", 12514}, {"53200", 4031},
      {"53100", 1652}, {"0A000", 3001}, {"25006", 1456}, {"42P07", 955},   {"42704", 4043},
  };
  for (const Entry &e : exact)
    if (memcmp(state, e.state, 5) == 0) return e.code;
  switch (state[0] * 256 + state[1]) {
    case '0' * 256 + '8': return 3113;
    case '2' * 256 + '2': return 6502;
    case '2' * 256 + '3': return 1;
    case '4' * 256 + '2': return 900;
    case '5' * 256 + '3': return 4031;
    case '5' * 256 + '7': return 1089;
    case 'P' * 256 + '0': return 6550;
    default: return 604;
  }
}

class Runtime {
 public:
  std::recursive_mutex lock;
  std::string pieces;   // statement text handed over in pieces
  std::string message;  // text of the last error

  Runtime() {
    // libpq does not release everything when unloaded: keep it resident
    // while this module comes and goes.
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&PQconnectdbParams), &info) && info.dli_fname)
      dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  ~Runtime() { dropConnection(); }
  void execute(KSqlExd *exd, const KSqlFd *fd);
  void getMessage(char *buf, size_t *bufSize, size_t *msgLen);

 private:
  PGconn *conn_ = nullptr;
  bool inTx_ = false;
  bool savepoint_ = false;   // a savepoint guards the current statement
  bool userChange_ = false;  // a user statement changed data in the transaction
  std::string deferred_;     // statements sent in front of the next query
  std::string prefix_;
  std::map<std::string, CursorState> cursors_;
  uint32_t cursorSerial_ = 0;
  DynState dyn_;
  bool check_ = false;  // only check the shapes of a block's statements
  uint32_t txSerial_ = 0;

  KSQLCA *ca_ = nullptr;
  const KSqlStmtDef *def_ = nullptr;
  KSqlExd *exd_ = nullptr;

  void fail(int code, const std::string &text);
  void failResult(PGresult *r);
  void succeed() {
    ca_->code = 0;
    ca_->msgLen = 0;
    ca_->msg[0] = 0;
  }
  bool connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  void dropConnection();
  bool needConnection();

  PgResult query(const std::string &sql);
  bool begin(bool needTx);
  void end(bool ok);
  int openCursors() const;

  void doConnect();
  void doCommitRelease();
  void doAllocate();
  void doClose();
  void doFetch();
  void doBlock(const std::string &text);
  void doSelectInto(const std::string &text);
  void doImmediate(const std::string &text);
  void doPrepare();
  void doDescribe(bool select);
  void doDynOpen(bool readOnly);
  void doDynFetch();
  void doDynClose();
  void setSchema(const std::string &schema);
  void explainPlan(const std::string &id, const Token &table, const std::string &stmt);

  // block interpreter
  struct Local {
    std::string type;  // SQL cast type
    std::string value;
    bool null = true;
  };
  struct Ctx {
    std::vector<Token> toks;
    size_t pos = 0;
    std::vector<int> hv;  // token index -> host variable index (or -1)
    std::map<std::string, Local> locals;
  };
  bool bindNames(Ctx &c);
  std::string literal(int var);
  std::string sqlOf(Ctx &c, size_t from, size_t to, bool plsql);
  bool isCall(Ctx &c, size_t from, size_t to);
  std::string callSql(Ctx &c, size_t from, size_t to, std::vector<int> *outs);
  bool runStatement(Ctx &c, size_t from, size_t to);
  bool runStatements(Ctx &c, size_t &pos, bool untilEndIf);
  bool storeOut(int var, PGresult *r, int row, int col);
  bool storeCursor(int var, const char *portal);
  bool selectInto(Ctx &c, size_t from, size_t to);
  bool fetchRow(CursorState &cs, const std::string &portal, PGresult *&r, int &row);
};

Runtime &rt() {
  static Runtime r;  // destroyed when the module is unloaded
  return r;
}

std::string upper(std::string s) {
  for (char &ch : s) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string quoteIdent(const std::string &s) {
  std::string out = "\"";
  for (char ch : s) {
    out += ch;
    if (ch == '"') out += '"';
  }
  return out + "\"";
}

std::string lowerIdent(const Token &t) {
  if (t.kind == Token::QIdent) return quoteIdent(t.text);
  std::string s = t.text;
  for (char &ch : s) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  return quoteIdent(s);
}

void Runtime::fail(int code, const std::string &text) {
  char head[32];
  snprintf(head, sizeof head, "ORA-%05d: ", code);
  // One line: the server's lines are joined with single blanks.
  message = head;
  const size_t headLen = message.size();
  bool joined = false;
  for (char ch : text) {
    if (ch == '\n' || ch == '\r') {
      while (message.size() > headLen && isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
      joined = message.size() > headLen;
      continue;
    }
    if (joined) {
      if (isspace(static_cast<unsigned char>(ch))) continue;
      message += ' ';
      joined = false;
    }
    message += ch;
  }
  while (message.size() > headLen && isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
  ca_->code = code;
  size_t n = std::min(message.size(), sizeof ca_->msg - 1);
  memcpy(ca_->msg, message.data(), n);
  ca_->msg[n] = 0;
  ca_->msgLen = static_cast<uint16_t>(n);
}

void Runtime::failResult(PGresult *r) {
  const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const char *prim = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string text = prim ? prim : (conn_ ? PQerrorMessage(conn_) : "no connection");
  if (!connected()) {
    fail(3113, "end-of-file on communication channel: " + text);
    dropConnection();
    return;
  }
  fail(mapSqlState(state), text);
}

void Runtime::dropConnection() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
  inTx_ = savepoint_ = userChange_ = false;
  deferred_.clear();
  prefix_.clear();
  cursors_.clear();
  dyn_ = DynState();
}

bool Runtime::needConnection() {
  if (connected()) return true;
  if (conn_) {
    dropConnection();
    fail(3114, "not connected to ORACLE");
  } else {
    fail(1012, "not logged on");
  }
  return false;
}

int Runtime::openCursors() const {
  int n = 0;
  for (auto &c : cursors_)
    if (!c.second.done || c.second.batch.r) n++;
  if (dyn_.open && dyn_.isQuery) n++;
  return n;
}

// Sends one simple query (with any deferred and prefix statements in front)
// and returns the result of the last statement, or the first failure.
PgResult Runtime::query(const std::string &sql) {
  std::string full = deferred_ + prefix_ + sql;
  deferred_.clear();
  prefix_.clear();
  PgResult last;
  if (!PQsendQuery(conn_, full.c_str())) return PgResult(nullptr);
  PgResult bad;
  while (PGresult *r = PQgetResult(conn_)) {
    ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE) {
      if (!bad.r) bad = PgResult(r);
      else PQclear(r);
    } else {
      last = PgResult(r);
    }
  }
  if (bad.r) return bad;
  return last;
}

bool isOk(const PgResult &r) {
  if (!r.r) return false;
  ExecStatusType st = PQresultStatus(r.r);
  return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
}

// Every statement runs inside a savepoint when a transaction is open, so
// that one failure never aborts the session's transaction.
bool Runtime::begin(bool needTx) {
  savepoint_ = false;
  if (inTx_) {
    prefix_ = "SAVEPOINT k_sp;";
    savepoint_ = true;
  } else if (needTx) {
    prefix_ = "BEGIN;";
    inTx_ = true;
    txSerial_++;
  }
  return true;
}

void Runtime::end(bool ok) {
  prefix_.clear();
  if (!inTx_ || !connected()) return;
  // The implicit transaction ends whenever no cursor is open and no user
  // change is pending, since statistics and now() stay fixed within it.
  if (openCursors() == 0 && !userChange_) {
    PgResult r = query(ok ? "COMMIT" : "ROLLBACK");
    inTx_ = false;
    savepoint_ = false;
    return;
  }
  if (savepoint_) {
    if (ok) {
      deferred_ = "RELEASE SAVEPOINT k_sp;";
    } else {
      PgResult r = query("ROLLBACK TO SAVEPOINT k_sp; RELEASE SAVEPOINT k_sp");
    }
  } else if (!ok) {
    PgResult r = query("ROLLBACK");
    inTx_ = false;
  }
  savepoint_ = false;
}

void Runtime::getMessage(char *buf, size_t *bufSize, size_t *msgLen) {
  size_t cap = bufSize ? *bufSize : 0;
  size_t n = std::min(message.size(), cap);
  if (buf && n) memcpy(buf, message.data(), n);
  if (buf && n < cap) buf[n] = 0;
  if (msgLen) *msgLen = n;
}

void Runtime::execute(KSqlExd *exd, const KSqlFd *fd) {
  // The text is read only by the statements that carry one (not by FETCH).
  std::string text;
  auto takeText = [&]() -> const std::string & {
    text = pieces;
    if (exd->text) text += exd->text;
    pieces.clear();
    return text;
  };
  struct Forget {
    std::string &pieces;
    ~Forget() { pieces.clear(); }
  } forget{pieces};
  if (!exd || !exd->ca) return;
  ca_ = exd->ca;
  exd_ = exd;
  memcpy(ca_->id, "KSQLCA\0", 8);
  ca_->warn = 0;
  if (!fd || fd->magic != KSQL_FD_MAGIC || exd->stmt >= fd->nstmts) {
    fail(900, "invalid SQL statement");
    return;
  }
  def_ = &fd->table[exd->stmt];
  if (def_->nvars != exd->nvars || (exd->nvars && !exd->vars)) {
    fail(1008, "not all variables bound");
    return;
  }
  switch (def_->kind) {
    case KSQL_CONNECT: doConnect(); return;
    case KSQL_COMMIT_RELEASE: doCommitRelease(); return;
    default: break;
  }
  if (!needConnection()) return;
  ca_->rows = 0;
  switch (def_->kind) {
    case KSQL_CURSOR_ALLOCATE: doAllocate(); break;
    case KSQL_CURSOR_CLOSE: doClose(); break;
    case KSQL_CURSOR_FETCH: doFetch(); break;
    case KSQL_BLOCK: doBlock(takeText()); break;
    case KSQL_SELECT_INTO: doSelectInto(takeText()); break;
    case KSQL_EXEC_IMMEDIATE: doImmediate(takeText()); break;
    case KSQL_DYN_PREPARE: doPrepare(); break;
    case KSQL_DYN_DESCRIBE_BIND: doDescribe(false); break;
    case KSQL_DYN_DESCRIBE_SELECT: doDescribe(true); break;
    case KSQL_DYN_OPEN: doDynOpen(false); break;
    case KSQL_DYN_OPEN_READ_ONLY: doDynOpen(true); break;
    case KSQL_DYN_FETCH: doDynFetch(); break;
    case KSQL_DYN_CLOSE: doDynClose(); break;
    default: fail(900, "invalid SQL statement"); break;
  }
}

// --- host variables ----------------------------------------------------------

std::string hostText(const KSqlVarDef &d, const KSqlHostVar &v) {
  if (!v.addr) return std::string();
  if (d.type == KSQL_T_STRING) {
    const char *p = static_cast<const char *>(v.addr);
    return std::string(p, strnlen(p, v.len));
  }
  if (d.type == KSQL_T_VARCHAR && v.len >= 2) {
    uint16_t n;
    memcpy(&n, v.addr, 2);
    n = std::min<uint16_t>(n, static_cast<uint16_t>(std::min<uint32_t>(v.len - 2, 65535)));
    return std::string(static_cast<const char *>(v.addr) + 2, n);
  }
  return std::string();
}

void Runtime::doConnect() {
  if (def_->nvars < 3) {
    fail(1008, "not all variables bound");
    return;
  }
  std::string user = hostText(def_->vars[0], exd_->vars[0]);
  std::string pass = hostText(def_->vars[1], exd_->vars[1]);
  std::string db = hostText(def_->vars[2], exd_->vars[2]);
  if (conn_) dropConnection();
  // The connect string travels in a 40-byte wire field.
  if (db.size() > 39) {
    fail(12154, "TNS:could not resolve the connect identifier specified");
    return;
  }
  std::vector<std::string> keys, vals;
  auto add = [&](const char *k, const std::string &v) {
    keys.push_back(k);
    vals.push_back(v);
  };
  if (!db.empty()) {
    size_t colon = db.find(':'), slash = db.find('/');
    if (colon == std::string::npos && slash == std::string::npos) {
      add("service", db);
    } else {
      std::string host = db.substr(0, std::min(colon, slash));
      if (!host.empty()) add("host", host);
      if (colon != std::string::npos) {
        std::string port = db.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1);
        if (!port.empty()) add("port", port);
      }
      if (slash != std::string::npos && slash + 1 < db.size()) add("dbname", db.substr(slash + 1));
    }
  }
  if (!user.empty()) add("user", user);
  add("password", pass);
  add("connect_timeout", "10");
  add("application_name", "kwatchdesk");
  add("client_encoding", "UTF8");
  std::vector<const char *> k, v;
  for (size_t i = 0; i < keys.size(); i++) {
    k.push_back(keys[i].c_str());
    v.push_back(vals[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn *c = PQconnectdbParams(k.data(), v.data(), 0);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    std::string err = c ? PQerrorMessage(c) : "out of memory";
    if (c) PQfinish(c);
    // Keep the server's last line only; libpq prefixes the address.
    size_t p = err.find("FATAL:");
    if (p != std::string::npos) err = err.substr(p + 6);
    while (!err.empty() && isspace(static_cast<unsigned char>(err.front()))) err.erase(0, 1);
    while (!err.empty() && isspace(static_cast<unsigned char>(err.back()))) err.pop_back();
    int code = 12541;
    if (err.find("password authentication failed") != std::string::npos ||
        err.find("no password supplied") != std::string::npos ||
        (err.find("role") != std::string::npos && err.find("does not exist") != std::string::npos))
      code = 1017;
    else if (err.find("database") != std::string::npos && err.find("does not exist") != std::string::npos)
      code = 12514;
    else if (err.find("translate host name") != std::string::npos ||
             err.find("service file") != std::string::npos ||
             err.find("definition of service") != std::string::npos ||
             err.find("invalid port") != std::string::npos)
      code = 12154;
    else if (err.find("timeout") != std::string::npos)
      code = 12170;
    std::string text = code == 1017 ? "invalid username/password; logon denied" : "TNS:unable to connect";
    fail(code, text + " (" + err + ")");
    return;
  }
  conn_ = c;
  PQsetNoticeProcessor(conn_, [](void *, const char *) {}, nullptr);
  succeed();
}

void Runtime::doCommitRelease() {
  if (!connected()) {
    if (conn_) dropConnection();
    fail(1012, "not logged on");
    return;
  }
  deferred_.clear();
  bool ok = true;
  PgResult r;
  if (inTx_) {
    r = query("COMMIT");
    ok = isOk(r);
  }
  if (!ok) failResult(r.r);
  dropConnection();
  if (ok) succeed();
}

KSqlCursor *cursorVar(const KSqlStmtDef *def, KSqlExd *exd, int i = 0) {
  if (def->nvars <= i || def->vars[i].type != KSQL_T_CURSOR) return nullptr;
  if (!exd->vars[i].addr || exd->vars[i].len < sizeof(KSqlCursor)) return nullptr;
  return static_cast<KSqlCursor *>(exd->vars[i].addr);
}

void Runtime::doAllocate() {
  KSqlCursor *c = cursorVar(def_, exd_);
  if (!c) {
    fail(1001, "invalid cursor");
    return;
  }
  memset(c, 0, sizeof *c);
  c->magic = KSQL_CURSOR_MAGIC;
  c->state = 1;
  c->serial = ++cursorSerial_;
  succeed();
}

void Runtime::doClose() {
  KSqlCursor *c = cursorVar(def_, exd_);
  if (!c || c->magic != KSQL_CURSOR_MAGIC) {
    fail(1001, "invalid cursor");
    return;
  }
  auto it = cursors_.find(c->portal);
  bool ok = true;
  PgResult r;
  // A portal of a transaction that has ended is gone already.
  bool live = it != cursors_.end() && inTx_ && it->second.tx == txSerial_;
  if (it != cursors_.end()) cursors_.erase(it);
  if (c->state == 2 && live) {
    begin(true);
    r = query("CLOSE " + quoteIdent(c->portal));
    ok = isOk(r);
    if (!ok) failResult(r.r);
    end(ok);
    if (!connected()) return;
  }
  c->state = 3;
  if (ok) succeed();
}

bool Runtime::fetchRow(CursorState &cs, const std::string &portal, PGresult *&res, int &row) {
  if (cs.batch.r && cs.pos < PQntuples(cs.batch.r)) {
    res = cs.batch.r;
    row = cs.pos++;
    return true;
  }
  cs.batch = PgResult();
  cs.pos = 0;
  if (cs.done) return false;
  begin(true);
  PgResult r = query("FETCH FORWARD " + std::to_string(kPrefetch) + " FROM " + quoteIdent(portal));
  if (!isOk(r)) {
    failResult(r.r);
    cs.done = true;
    end(false);
    return false;
  }
  int n = PQntuples(r.r);
  cs.fields = PQnfields(r.r);
  if (n < kPrefetch) cs.done = true;
  if (n > 0) cs.batch = std::move(r);
  end(true);
  if (n == 0) return false;
  res = cs.batch.r;
  row = cs.pos++;
  return true;
}

void Runtime::doFetch() {
  KSqlCursor *c = cursorVar(def_, exd_);
  if (!c || c->magic != KSQL_CURSOR_MAGIC || c->state != 2) {
    fail(c && c->magic == KSQL_CURSOR_MAGIC ? 1002 : 1001, c && c->magic == KSQL_CURSOR_MAGIC ? "fetch out of sequence" : "invalid cursor");
    return;
  }
  auto it = cursors_.find(c->portal);
  if (it == cursors_.end()) {
    fail(1002, "fetch out of sequence");
    return;
  }
  CursorState &cs = it->second;
  PGresult *res = nullptr;
  int row = 0;
  ca_->code = 0;
  bool got = fetchRow(cs, it->first, res, row);
  ca_->rows = static_cast<int32_t>(cs.rows);
  if (ca_->code != 0) return;
  int cols = cs.fields;
  if (cols >= 0 && cols != static_cast<int>(def_->nvars) - 1) {
    fail(1007, "variable not in select list");
    return;
  }
  if (!got) {
    fail(kNoData, "no data found");
    return;
  }
  for (int i = 0; i < cols; i++) storeOut(i + 1, res, row, i);
  cs.rows++;
  ca_->rows = static_cast<int32_t>(cs.rows);
  ca_->code = 0;
  ca_->msgLen = 0;
}

// A number as the server writes it; what from_chars does not take (a sign
// or blanks in front) goes through strtod.
double parseNumber(const char *s, int len) {
  double x = 0;
  auto [end, ec] = std::from_chars(s, s + len, x);
  if (ec == std::errc() && end == s + len) return x;
  return strtod(s, nullptr);
}

bool Runtime::storeOut(int var, PGresult *r, int row, int col) {
  const KSqlVarDef &d = def_->vars[var];
  KSqlHostVar &v = exd_->vars[var];
  bool null = PQgetisnull(r, row, col);
  const char *s = null ? "" : PQgetvalue(r, row, col);
  int len = null ? 0 : PQgetlength(r, row, col);
  if (v.ind) *v.ind = null ? -1 : 0;
  if (!v.addr) return true;
  switch (d.type) {
    case KSQL_T_INT: {
      if (v.len < 4) break;
      int32_t x = 0;
      if (!null) {
        if (s[0] == 't' && s[1] == 0) x = 1;
        else if (s[0] == 'f' && s[1] == 0) x = 0;
        else {
          double dv = parseNumber(s, len);
          if (std::isnan(dv)) dv = 0;
          dv = std::trunc(dv);
          x = dv > 2147483647.0 ? INT32_MAX : dv < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(dv);
        }
      }
      memcpy(v.addr, &x, 4);
      break;
    }
    case KSQL_T_DOUBLE: {
      if (v.len < 8) break;
      double x = 0;
      if (!null) x = s[0] == 't' && s[1] == 0 ? 1 : s[0] == 'f' && s[1] == 0 ? 0 : parseNumber(s, len);
      memcpy(v.addr, &x, 8);
      break;
    }
    case KSQL_T_STRING: {
      if (v.len == 0) break;
      size_t n = std::min<size_t>(len, v.len - 1);
      memcpy(v.addr, s, n);
      static_cast<char *>(v.addr)[n] = 0;
      if (n < static_cast<size_t>(len)) {
        ca_->warn = 1;
        if (v.ind) *v.ind = static_cast<int16_t>(std::min(len, 32767));
      }
      break;
    }
    case KSQL_T_VARCHAR: {
      if (v.len < 2) break;
      size_t cap = std::min<size_t>(v.len - 2, 65535);
      size_t n = std::min<size_t>(len, cap);
      uint16_t n16 = static_cast<uint16_t>(n);
      memcpy(v.addr, &n16, 2);
      memcpy(static_cast<char *>(v.addr) + 2, s, n);
      if (n < static_cast<size_t>(len)) {
        ca_->warn = 1;
        if (v.ind) *v.ind = static_cast<int16_t>(std::min(len, 32767));
      }
      break;
    }
    case KSQL_T_CURSOR:
      if (null) {
        fail(1001, "invalid cursor");
        return false;
      }
      return storeCursor(var, s);
    default:
      break;
  }
  return true;
}

bool Runtime::storeCursor(int var, const char *portal) {
  KSqlCursor *c = cursorVar(def_, exd_, var);
  if (!c || c->magic != KSQL_CURSOR_MAGIC) {
    fail(1001, "invalid cursor");
    return false;
  }
  if (strlen(portal) >= sizeof c->portal) {
    fail(1001, "invalid cursor");
    return false;
  }
  if (c->state == 2) cursors_.erase(c->portal);
  snprintf(c->portal, sizeof c->portal, "%s", portal);
  c->state = 2;
  CursorState cs;
  cs.tx = txSerial_;
  cursors_[c->portal] = std::move(cs);
  return true;
}

std::string Runtime::literal(int var) {
  const KSqlVarDef &d = def_->vars[var];
  const KSqlHostVar &v = exd_->vars[var];
  const char *cast = d.type == KSQL_T_INT ? "integer" : d.type == KSQL_T_DOUBLE ? "pg_catalog.float8" : "varchar";
  if ((v.ind && *v.ind < 0) || !v.addr) return std::string("NULL::") + cast;
  char buf[64];
  switch (d.type) {
    case KSQL_T_INT: {
      int32_t x;
      memcpy(&x, v.addr, 4);
      snprintf(buf, sizeof buf, "'%d'::integer", x);
      return buf;
    }
    case KSQL_T_DOUBLE: {
      double x;
      memcpy(&x, v.addr, 8);
      snprintf(buf, sizeof buf, "'%.17g'::pg_catalog.float8", x);
      return buf;
    }
    case KSQL_T_STRING:
    case KSQL_T_VARCHAR: {
      std::string s = hostText(d, v);
      char *q = PQescapeLiteral(conn_, s.data(), s.size());
      if (!q) return "NULL::varchar";
      std::string out = std::string(q) + "::varchar";
      PQfreemem(q);
      return out;
    }
    default:
      return "NULL";
  }
}

// --- PL/SQL blocks -------------------------------------------------------------

bool Runtime::bindNames(Ctx &c) {
  std::vector<std::string> names;
  c.hv.assign(c.toks.size(), -1);
  for (size_t i = 0; i < c.toks.size(); i++) {
    if (c.toks[i].kind != Token::Host) continue;
    std::string n = upper(c.toks[i].text);
    size_t k = 0;
    while (k < names.size() && names[k] != n) k++;
    if (k == names.size()) names.push_back(n);
    c.hv[i] = static_cast<int>(k);
  }
  if (names.size() != def_->nvars) {
    fail(1008, "not all variables bound");
    return false;
  }
  return true;
}

static bool isWord(const Token &t, const char *w) {
  return t.kind == Token::Ident && strcasecmp(t.text.c_str(), w) == 0;
}
static bool isPunct(const Token &t, const char *p) { return t.kind == Token::Punct && t.text == p; }

// A package call: ident . ident [ ( ... ) ] spanning exactly [from, to).
bool Runtime::isCall(Ctx &c, size_t from, size_t to) {
  if (to < from + 3) return false;
  if (c.toks[from].kind != Token::Ident || !isPunct(c.toks[from + 1], ".") ||
      c.toks[from + 2].kind != Token::Ident)
    return false;
  if (c.locals.count(upper(c.toks[from].text))) return false;
  if (to == from + 3) return true;
  if (!isPunct(c.toks[from + 3], "(") || !isPunct(c.toks[to - 1], ")")) return false;
  int depth = 0;
  for (size_t i = from + 3; i < to; i++) {
    if (isPunct(c.toks[i], "(")) depth++;
    if (isPunct(c.toks[i], ")") && --depth == 0 && i != to - 1) return false;
  }
  return depth == 0;
}

// SQL text for the tokens [from, to): host inputs and locals become literals;
// in PL/SQL expressions "pkg . f" without parentheses is a call.
std::string Runtime::sqlOf(Ctx &c, size_t from, size_t to, bool plsql) {
  std::string out;
  for (size_t i = from; i < to; i++) {
    const Token &t = c.toks[i];
    std::string piece;
    if (t.kind == Token::Host) {
      piece = literal(c.hv[i]);
    } else if (t.kind == Token::Ident && c.locals.count(upper(t.text))) {
      Local &l = c.locals[upper(t.text)];
      if (l.null) {
        piece = "NULL::" + l.type;
      } else {
        char *q = PQescapeLiteral(conn_, l.value.data(), l.value.size());
        piece = std::string(q ? q : "NULL") + "::" + l.type;
        if (q) PQfreemem(q);
      }
    } else if (plsql && t.kind == Token::Ident && i + 2 < to && isPunct(c.toks[i + 1], ".") &&
               c.toks[i + 2].kind == Token::Ident) {
      piece = lowerIdent(t) + "." + lowerIdent(c.toks[i + 2]);
      i += 2;
      if (!(i + 1 < to && isPunct(c.toks[i + 1], "("))) piece += "()";
    } else if (t.kind == Token::String) {
      char *q = PQescapeLiteral(conn_, t.text.data(), t.text.size());
      piece = q ? q : "''";
      if (q) PQfreemem(q);
    } else if (t.kind == Token::QIdent) {
      piece = quoteIdent(t.text);
    } else {
      piece = t.text;
    }
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

// "SELECT * FROM schema.func(inputs)"; collects the output variables in order.
std::string Runtime::callSql(Ctx &c, size_t from, size_t to, std::vector<int> *outs) {
  std::string sql = "SELECT * FROM " + lowerIdent(c.toks[from]) + "." + lowerIdent(c.toks[from + 2]) + "(";
  std::vector<std::string> args;
  if (to > from + 3) {
    size_t start = from + 4;
    int depth = 0;
    for (size_t i = from + 4; i < to; i++) {
      bool last = i == to - 1;
      if (!last && isPunct(c.toks[i], "(")) depth++;
      if (!last && isPunct(c.toks[i], ")")) depth--;
      if (last || (depth == 0 && isPunct(c.toks[i], ","))) {
        if (i > start) {
          if (i == start + 1 && c.toks[start].kind == Token::Host) {
            int var = c.hv[start];
            const KSqlVarDef &d = def_->vars[var];
            bool isIn = d.type != KSQL_T_CURSOR && (d.dir & KSQL_IN);
            bool isOut = d.type == KSQL_T_CURSOR || (d.dir & KSQL_OUT);
            if (isIn) args.push_back(literal(var));
            if (isOut && outs) outs->push_back(var);
          } else {
            args.push_back(sqlOf(c, start, i, true));
          }
        }
        start = i + 1;
      }
    }
  }
  for (size_t i = 0; i < args.size(); i++) sql += (i ? ", " : "") + args[i];
  return sql + ")";
}

bool Runtime::selectInto(Ctx &c, size_t from, size_t to) {
  // SELECT list INTO targets FROM rest
  size_t into = from;
  int depth = 0;
  for (; into < to; into++) {
    if (isPunct(c.toks[into], "(")) depth++;
    if (isPunct(c.toks[into], ")")) depth--;
    if (depth == 0 && isWord(c.toks[into], "INTO")) break;
  }
  if (into == to) {
    fail(900, "invalid SQL statement");
    return false;
  }
  size_t fromKw = into + 1;
  while (fromKw < to && !isWord(c.toks[fromKw], "FROM")) fromKw++;
  std::vector<size_t> targets;
  for (size_t i = into + 1; i < fromKw; i++) {
    if (isPunct(c.toks[i], ",")) continue;
    if (c.toks[i].kind == Token::Host ||
        (c.toks[i].kind == Token::Ident && c.locals.count(upper(c.toks[i].text))))
      targets.push_back(i);
    else {
      fail(900, "invalid SQL statement");
      return false;
    }
  }
  std::string sql = "SELECT " + sqlOf(c, from + 1, into, false);
  if (fromKw < to) sql += " " + sqlOf(c, fromKw, to, false);
  PgResult r = query(sql);
  if (!isOk(r)) {
    failResult(r.r);
    return false;
  }
  int n = PQntuples(r.r);
  if (n == 0) {
    fail(kNoData, "no data found");
    return false;
  }
  if (n > 1) {
    fail(1422, "exact fetch returns more than requested number of rows");
    return false;
  }
  if (PQnfields(r.r) != static_cast<int>(targets.size())) {
    fail(6550, "wrong number of values in the INTO list");
    return false;
  }
  for (size_t k = 0; k < targets.size(); k++) {
    const Token &t = c.toks[targets[k]];
    if (t.kind == Token::Host) {
      if (!storeOut(c.hv[targets[k]], r.r, 0, static_cast<int>(k))) return false;
    } else {
      Local &l = c.locals[upper(t.text)];
      l.null = PQgetisnull(r.r, 0, static_cast<int>(k));
      l.value = PQgetvalue(r.r, 0, static_cast<int>(k));
    }
  }
  ca_->rows = 1;
  return true;
}

// One statement of a block, tokens [from, to) without the ";".
bool Runtime::runStatement(Ctx &c, size_t from, size_t to) {
  if (from == to) return true;
  for (size_t i = from; i < to; i++)
    if (isPunct(c.toks[i], ";")) {
      fail(900, "invalid SQL statement");
      return false;
    }
  const Token &t0 = c.toks[from];
  // :x := expr   or   local := expr
  if (to > from + 2 && isPunct(c.toks[from + 1], ":=")) {
    bool host = t0.kind == Token::Host;
    if (!host && !(t0.kind == Token::Ident && c.locals.count(upper(t0.text)))) {
      fail(900, "invalid SQL statement");
      return false;
    }
    if (check_) return true;
    std::string sql = isCall(c, from + 2, to) ? callSql(c, from + 2, to, nullptr)
                                              : "SELECT " + sqlOf(c, from + 2, to, true);
    PgResult r = query(sql);
    if (!isOk(r)) {
      failResult(r.r);
      return false;
    }
    if (PQntuples(r.r) != 1 || PQnfields(r.r) < 1) {
      fail(6503, "function returned without value");
      return false;
    }
    if (host) return storeOut(c.hv[from], r.r, 0, 0);
    Local &l = c.locals[upper(t0.text)];
    l.null = PQgetisnull(r.r, 0, 0);
    l.value = PQgetvalue(r.r, 0, 0);
    return true;
  }
  if (isWord(t0, "SELECT")) {
    if (check_) {
      for (size_t i = from; i < to; i++)
        if (isWord(c.toks[i], "INTO")) return true;
      fail(900, "invalid SQL statement");
      return false;
    }
    return selectInto(c, from, to);
  }
  if (isWord(t0, "OPEN") && to > from + 3 && c.toks[from + 1].kind == Token::Host &&
      isWord(c.toks[from + 2], "FOR") && isWord(c.toks[from + 3], "SELECT")) {
    int var = c.hv[from + 1];
    if (def_->vars[var].type != KSQL_T_CURSOR) {
      fail(900, "invalid SQL statement");
      return false;
    }
    if (check_) return true;
    std::string name = "k_cur_" + std::to_string(++cursorSerial_);
    PgResult r = query("DECLARE " + quoteIdent(name) + " NO SCROLL CURSOR FOR " + sqlOf(c, from + 3, to, false));
    if (!isOk(r)) {
      failResult(r.r);
      return false;
    }
    return storeCursor(var, name.c_str());
  }
  if (isCall(c, from, to)) {
    if (check_) return true;
    std::vector<int> outs;
    std::string sql = callSql(c, from, to, &outs);
    PgResult r = query(sql);
    if (!isOk(r)) {
      failResult(r.r);
      return false;
    }
    if (outs.empty()) return true;
    if (PQntuples(r.r) != 1 || PQnfields(r.r) != static_cast<int>(outs.size())) {
      fail(6550, "wrong number or types of arguments in call to '" + upper(c.toks[from + 2].text) + "'");
      return false;
    }
    for (size_t k = 0; k < outs.size(); k++)
      if (!storeOut(outs[k], r.r, 0, static_cast<int>(k))) return false;
    return true;
  }
  fail(900, "invalid SQL statement");
  return false;
}

// Statements up to END ; (or END IF ; inside an IF).
bool Runtime::runStatements(Ctx &c, size_t &pos, bool untilEndIf) {
  size_t n = c.toks.size();
  while (pos < n) {
    const Token &t = c.toks[pos];
    if (isWord(t, "END")) {
      if (untilEndIf) {
        if (pos + 2 < n && isWord(c.toks[pos + 1], "IF") && isPunct(c.toks[pos + 2], ";")) {
          pos += 3;
          return true;
        }
      } else if (pos + 1 < n && isPunct(c.toks[pos + 1], ";") && pos + 2 == n) {
        pos += 2;
        return true;
      }
      fail(900, "invalid SQL statement");
      return false;
    }
    if (isWord(t, "IF")) {
      // IF local THEN statements END IF ;
      if (pos + 2 >= n || !isWord(c.toks[pos + 2], "THEN") || !c.locals.count(upper(c.toks[pos + 1].text))) {
        fail(900, "invalid SQL statement");
        return false;
      }
      Local &l = c.locals[upper(c.toks[pos + 1].text)];
      bool cond = !l.null && (l.value == "t" || l.value == "true" || l.value == "1");
      pos += 3;
      if (cond || check_) {
        if (!runStatements(c, pos, true)) return false;
      } else {
        int depth = 0;
        while (pos < n) {
          if (isWord(c.toks[pos], "IF")) depth++;
          if (isWord(c.toks[pos], "END") && pos + 1 < n && isWord(c.toks[pos + 1], "IF")) {
            if (depth == 0) break;
            depth--;
          }
          pos++;
        }
        if (pos + 2 >= n || !isPunct(c.toks[pos + 2], ";")) {
          fail(900, "invalid SQL statement");
          return false;
        }
        pos += 3;
      }
      continue;
    }
    size_t end = pos;
    int depth = 0;
    while (end < n && !(depth == 0 && isPunct(c.toks[end], ";"))) {
      if (isPunct(c.toks[end], "(")) depth++;
      if (isPunct(c.toks[end], ")")) depth--;
      end++;
    }
    if (end == n) {
      fail(900, "invalid SQL statement");
      return false;
    }
    if (!runStatement(c, pos, end)) return false;
    pos = end + 1;
  }
  fail(900, "invalid SQL statement");
  return false;
}

void Runtime::doBlock(const std::string &text) {
  Ctx c;
  if (!tokenize(text, c.toks) || c.toks.empty()) {
    fail(900, "invalid SQL statement");
    return;
  }
  if (!bindNames(c)) return;
  size_t pos = 0;
  if (isWord(c.toks[0], "DECLARE")) {
    pos = 1;
    // name TYPE [ ( n ) ] ;
    while (pos < c.toks.size() && !isWord(c.toks[pos], "BEGIN")) {
      if (pos + 1 >= c.toks.size() || c.toks[pos].kind != Token::Ident || c.toks[pos + 1].kind != Token::Ident) {
        fail(900, "invalid SQL statement");
        return;
      }
      Local l;
      std::string type = upper(c.toks[pos + 1].text);
      l.type = type == "BOOLEAN" ? "boolean" : (type == "NUMBER" || type == "INTEGER") ? "numeric" : "varchar";
      std::string name = upper(c.toks[pos].text);
      pos += 2;
      while (pos < c.toks.size() && !isPunct(c.toks[pos], ";")) pos++;
      pos++;
      c.locals[name] = l;
    }
  }
  if (pos >= c.toks.size() || !isWord(c.toks[pos], "BEGIN")) {
    fail(900, "invalid SQL statement");
    return;
  }
  pos++;
  bool hasCursor = false;
  for (uint16_t i = 0; i < def_->nvars; i++) hasCursor |= def_->vars[i].type == KSQL_T_CURSOR;
  // Several statements run in one transaction so that a failure undoes them all.
  int calls = 0;
  for (auto &t : c.toks) calls += isPunct(t, ";");
  // The whole block must be of known shapes before anything runs.
  size_t checkPos = pos;
  check_ = true;
  bool shaped = runStatements(c, checkPos, false);
  check_ = false;
  if (!shaped) return;
  begin(hasCursor || calls > 2);
  ca_->code = 0;
  bool ok = runStatements(c, pos, false);
  end(ok);
  if (ok) succeed();
}

void Runtime::doSelectInto(const std::string &text) {
  Ctx c;
  if (!tokenize(text, c.toks) || c.toks.empty() || !isWord(c.toks[0], "SELECT")) {
    fail(900, "invalid SQL statement");
    return;
  }
  if (!bindNames(c)) return;
  size_t to = c.toks.size();
  if (isPunct(c.toks[to - 1], ";")) to--;
  for (size_t i = 0; i < to; i++)
    if (isPunct(c.toks[i], ";")) {
      fail(900, "invalid SQL statement");
      return;
    }
  begin(false);
  bool ok = selectInto(c, 0, to);
  end(ok || ca_->code == kNoData);
  if (ok) succeed();
}

// --- execute immediate -----------------------------------------------------------

void Runtime::doImmediate(const std::string &text) {
  std::vector<Token> toks;
  if (!tokenize(text, toks) || toks.empty()) {
    fail(900, "invalid SQL statement");
    return;
  }
  size_t n = toks.size();
  if (isPunct(toks[n - 1], ";")) n--;
  auto word = [&](size_t i, const char *w) { return i < n && isWord(toks[i], w); };
  bool explainShape = word(0, "EXPLAIN") && word(1, "PLAN");
  for (size_t i = 0; i < n && !explainShape; i++)
    if (isPunct(toks[i], ";")) {
      fail(900, "invalid SQL statement");
      return;
    }
  std::string sql;
  bool isDelete = false;
  if (word(0, "ALTER") && word(1, "SESSION") && word(2, "SET") && word(3, "CURRENT_SCHEMA") && n == 6 &&
      isPunct(toks[4], "=") && (toks[5].kind == Token::QIdent || toks[5].kind == Token::Ident)) {
    std::string schema = toks[5].kind == Token::QIdent ? toks[5].text : upper(toks[5].text);
    setSchema(schema);
    return;
  } else if (word(0, "DELETE") && word(1, "FROM")) {
    Ctx c;
    c.toks = toks;
    c.hv.assign(toks.size(), -1);
    for (auto &t : c.toks)
      if (t.kind == Token::Host) {
        fail(1008, "not all variables bound");
        return;
      }
    sql = sqlOf(c, 0, n, false);
    isDelete = true;
  } else if (word(0, "EXPLAIN") && word(1, "PLAN")) {
    // EXPLAIN PLAN SET STATEMENT_ID='id' INTO table FOR statement
    size_t i = 2;
    std::string id;
    if (word(i, "SET") && word(i + 1, "STATEMENT_ID") && i + 3 < n && isPunct(toks[i + 2], "=") &&
        toks[i + 3].kind == Token::String) {
      id = toks[i + 3].text;
      i += 4;
    }
    if (!word(i, "INTO") || i + 2 >= n || !word(i + 2, "FOR")) {
      fail(900, "invalid SQL statement");
      return;
    }
    // The statement is everything after FOR, as written.
    size_t forPos = toks[i + 2].offset + 3;
    std::string stmt = text.substr(forPos);
    explainPlan(id, toks[i + 1], stmt);
    return;
  } else if (word(0, "ALTER") && word(1, "SYSTEM") && word(2, "KILL") && word(3, "SESSION") && n == 5 &&
             toks[4].kind == Token::String) {
    int sid = 0, serial = 0;
    if (sscanf(toks[4].text.c_str(), "%d,%d", &sid, &serial) != 2) {
      fail(26, "missing or invalid session ID");
      return;
    }
    // The session serial number is the backend's start time in whole
    // seconds, modulo 2^31; both numbers must match.
    char q[400];
    snprintf(q, sizeof q,
             "SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity "
             "WHERE pid = %d AND (pg_catalog.floor(EXTRACT(epoch FROM backend_start))::pg_catalog.int8 "
             "OPERATOR(pg_catalog.%%) 2147483648) = %d "
             "AND datname = pg_catalog.current_database() AND pid <> pg_catalog.pg_backend_pid()",
             sid, serial);
    begin(false);
    PgResult r = query(q);
    bool ok = isOk(r);
    if (!ok) failResult(r.r);
    else if (PQntuples(r.r) == 0) {
      fail(30, "User session ID does not exist.");
      ok = false;
    } else if (strcmp(PQgetvalue(r.r, 0, 0), "t") != 0) {
      fail(1031, "insufficient privileges");
      ok = false;
    }
    end(ok);
    if (ok) succeed();
    return;
  } else {
    fail(900, "invalid SQL statement");
    return;
  }
  begin(false);
  PgResult r = query(sql);
  bool ok = isOk(r);
  if (!ok) failResult(r.r);
  end(ok);
  if (!ok) return;
  long rows = atol(PQcmdTuples(r.r));
  ca_->rows = static_cast<int32_t>(rows);
  if (isDelete && rows == 0) fail(kNoData, "no data found");
  else succeed();
}

// Offset of the text after leading blanks and comments.
size_t skipLead(const std::string &s) {
  size_t i = 0, n = s.size();
  for (;;) {
    while (i < n && isspace(static_cast<unsigned char>(s[i]))) i++;
    if (i + 1 < n && s[i] == '-' && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') i++;
    } else if (i + 1 < n && s[i] == '/' && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      if (e == std::string::npos) return n;
      i = e + 2;
    } else {
      return i;
    }
  }
}

// CURRENT_SCHEMA: pg_catalog first, then the user's schema, then the
// schema of the stand-ins.  The user must exist.
void Runtime::setSchema(const std::string &schema) {
  begin(false);
  {
    PgResult flush = query("");  // BEGIN or SAVEPOINT in front
  }
  const char *params[1] = {schema.c_str()};
  PgResult r(PQexecParams(conn_, "SELECT 1 FROM pg_catalog.pg_roles WHERE rolname OPERATOR(pg_catalog.=) $1", 1,
                          nullptr, params, nullptr, nullptr, 0));
  bool ok = isOk(r);
  if (!ok) {
    failResult(r.r);
    end(false);
    return;
  }
  if (PQntuples(r.r) == 0) {
    fail(1435, "user does not exist");
    end(false);
    return;
  }
  std::string path = "pg_catalog, " + quoteIdent(schema) + ", public";
  const char *set[1] = {path.c_str()};
  PgResult w(PQexecParams(conn_, "SELECT pg_catalog.set_config('search_path', $1, false)", 1, nullptr, set, nullptr,
                          nullptr, 0));
  ok = isOk(w);
  if (!ok) failResult(w.r);
  end(ok);
  if (ok) succeed();
}

// EXPLAIN PLAN: the statement is prepared (one statement only), explained
// with NULL arguments in JSON form inside a savepoint that is rolled back,
// and its plan turned into rows of the plan table.
void Runtime::explainPlan(const std::string &id, const Token &table, const std::string &stmtIn) {
  std::string stmt = stmtIn;
  while (!stmt.empty() && (isspace(static_cast<unsigned char>(stmt.back())) || stmt.back() == ';')) stmt.pop_back();
  // An unqualified plan table is the stand-ins' own, never one on the path.
  std::string target = table.kind == Token::QIdent ? quoteIdent(table.text) : lowerIdent(table);
  target = "public." + target;
  begin(true);
  {
    PgResult flush = query("");  // BEGIN or SAVEPOINT in front
  }
  PgResult sp = query("SAVEPOINT k_xpl");
  bool prepared = false;
  std::string plan;
  PgResult fail_;
  bool ok = isOk(sp);
  if (ok) {
    PgResult prep(PQprepare(conn_, "k_xpl", stmt.c_str(), 0, nullptr));
    ok = isOk(prep);
    if (!ok) fail_ = std::move(prep);
    prepared = ok;
  }
  if (ok) {
    PgResult d(PQdescribePrepared(conn_, "k_xpl"));
    ok = isOk(d);
    std::string exec = "EXPLAIN (FORMAT JSON) EXECUTE k_xpl";
    if (ok) {
      int n = PQnparams(d.r);
      for (int k = 0; k < n; k++) exec += k ? ", NULL" : "(NULL";
      if (n) exec += ")";
      PgResult e(PQexecParams(conn_, exec.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
      ok = isOk(e) && PQntuples(e.r) == 1;
      if (ok) plan = PQgetvalue(e.r, 0, 0);
      else fail_ = std::move(e);
    } else {
      fail_ = std::move(d);
    }
  }
  if (!ok) {
    if (fail_.r) failResult(fail_.r);
    else fail(604, "error occurred at recursive SQL level 1");
  }
  int code = ca_->code;
  std::string msg = message;
  if (connected()) {
    PgResult back = query("ROLLBACK TO SAVEPOINT k_xpl; RELEASE SAVEPOINT k_xpl");
    if (prepared) PgResult(query("DEALLOCATE k_xpl"));
  }
  if (!ok) {
    end(false);
    ca_->code = code;
    message = msg;
    return;
  }
  // The run-time's own statement: every name qualified, and nothing of the
  // switched schema on the path while it runs.
  std::string ins =
      "WITH RECURSIVE t(path, node) AS ("
      " SELECT ARRAY[]::pg_catalog.int4[], ($2::pg_catalog.json OPERATOR(pg_catalog.->) 0"
      "  OPERATOR(pg_catalog.->) 'Plan')"
      " UNION ALL"
      " SELECT t.path OPERATOR(pg_catalog.||) c.ord::pg_catalog.int4, c.value FROM t"
      " CROSS JOIN LATERAL pg_catalog.json_array_elements(COALESCE(t.node OPERATOR(pg_catalog.->) 'Plans',"
      "  '[]'::pg_catalog.json)) WITH ORDINALITY AS c(value, ord)"
      "), n AS (SELECT path, node, (pg_catalog.row_number() OVER (ORDER BY path) OPERATOR(pg_catalog.-) 1)"
      "::pg_catalog.int4 AS id FROM t) "
      "INSERT INTO " + target +
      " (statement_id, \"timestamp\", operation, options, object_owner, object_name, id, parent_id, position,"
      " cost, cardinality, bytes, other)"
      " SELECT $1, localtimestamp, pg_catalog.upper(n.node OPERATOR(pg_catalog.->>) 'Node Type'),"
      " pg_catalog.upper(COALESCE(n.node OPERATOR(pg_catalog.->>) 'Join Type',"
      "  n.node OPERATOR(pg_catalog.->>) 'Strategy', n.node OPERATOR(pg_catalog.->>) 'Operation',"
      "  n.node OPERATOR(pg_catalog.->>) 'Scan Direction', '')),"
      " n.node OPERATOR(pg_catalog.->>) 'Schema',"
      " COALESCE(n.node OPERATOR(pg_catalog.->>) 'Relation Name', n.node OPERATOR(pg_catalog.->>) 'Index Name',"
      "  n.node OPERATOR(pg_catalog.->>) 'CTE Name', n.node OPERATOR(pg_catalog.->>) 'Function Name'),"
      " n.id, p.id,"
      " CASE WHEN pg_catalog.cardinality(n.path) OPERATOR(pg_catalog.=) 0"
      "  THEN (n.node OPERATOR(pg_catalog.->>) 'Total Cost')::pg_catalog.float8"
      "  ELSE n.path[pg_catalog.cardinality(n.path)] END,"
      " (n.node OPERATOR(pg_catalog.->>) 'Total Cost')::pg_catalog.float8,"
      " (n.node OPERATOR(pg_catalog.->>) 'Plan Rows')::pg_catalog.float8,"
      " (n.node OPERATOR(pg_catalog.->>) 'Plan Rows')::pg_catalog.float8 OPERATOR(pg_catalog.*)"
      "  (n.node OPERATOR(pg_catalog.->>) 'Plan Width')::pg_catalog.float8,"
      " NULLIF(pg_catalog.concat_ws(' AND ', n.node OPERATOR(pg_catalog.->>) 'Index Cond',"
      "  n.node OPERATOR(pg_catalog.->>) 'Hash Cond', n.node OPERATOR(pg_catalog.->>) 'Merge Cond',"
      "  n.node OPERATOR(pg_catalog.->>) 'Join Filter', n.node OPERATOR(pg_catalog.->>) 'Filter'), '')"
      " FROM n LEFT JOIN n p ON pg_catalog.cardinality(n.path) OPERATOR(pg_catalog.>) 0"
      "  AND p.path OPERATOR(pg_catalog.=) n.path[1:pg_catalog.cardinality(n.path) OPERATOR(pg_catalog.-) 1]";
  PgResult path(PQexec(conn_, "SELECT pg_catalog.current_setting('search_path'),"
                              " pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', true)"));
  ok = isOk(path) && PQntuples(path.r) == 1;
  if (!ok) {
    failResult(path.r);
    end(false);
    return;
  }
  std::string saved = PQgetvalue(path.r, 0, 0);
  const char *params[2] = {id.c_str(), plan.c_str()};
  PgResult w(PQexecParams(conn_, ins.c_str(), 2, nullptr, params, nullptr, nullptr, 0));
  ok = isOk(w);
  if (!ok) {
    failResult(w.r);
  } else {
    const char *back[1] = {saved.c_str()};
    PgResult b(PQexecParams(conn_, "SELECT pg_catalog.set_config('search_path', $1, true)", 1, nullptr, back, nullptr,
                            nullptr, 0));
    ok = isOk(b);
    if (!ok) failResult(b.r);
  }
  end(ok);
  if (ok) succeed();
}

// --- dynamic SQL -----------------------------------------------------------------

int16_t describeType(Oid type, int mod, uint32_t *len) {
  switch (type) {
    case 20: case 21: case 23: case 26:  // int8 int2 int4 oid
      *len = (type == 20 ? 19u : type == 21 ? 5u : 10u) << 8;
      return 2;
    case 700: case 701:  // float4 float8
      *len = 0;
      return 2;
    case 1700:  // numeric
      if (mod >= 4) {
        int p = ((mod - 4) >> 16) & 0xffff, s = (mod - 4) & 0xffff;
        *len = static_cast<uint32_t>(p << 8 | (s & 0xff));
      } else {
        *len = 0;
      }
      return 2;
    case 1082: case 1114: case 1184:  // date timestamp timestamptz
      *len = 7;
      return 12;
    case 17:  // bytea
      *len = 2000;
      return 23;
    case 1042:  // bpchar
      *len = mod > 4 ? mod - 4 : 1;
      return 96;
    case 16:  // bool
      *len = 5;
      return 1;
    case 25: case 114: case 3802: case 142:  // text json jsonb xml
      *len = 0;
      return 8;
    case 1043:  // varchar(n)
      *len = mod > 4 ? static_cast<uint32_t>(mod - 4) : 4000;
      return 1;
    case 27: case 28:  // tid xid: row locators
      *len = 18;
      return 11;
    default:
      *len = mod > 4 ? static_cast<uint32_t>(mod - 4) : 4000;
      return 1;
  }
}

void Runtime::doPrepare() {
  if (def_->nvars < 1) {
    fail(1008, "not all variables bound");
    return;
  }
  std::string text = hostText(def_->vars[0], exd_->vars[0]);
  if (dyn_.open) doDynClose();
  bool had = dyn_.prepared;
  dyn_ = DynState();
  // A failed parse must not abort an open transaction.
  if (inTx_) prefix_ = "SAVEPOINT k_sp;";
  if (had || !prefix_.empty() || !deferred_.empty()) {
    PgResult r = query(had ? "DEALLOCATE k_dyn" : "");
  }
  // One statement only: the extended protocol refuses several.
  PgResult r(PQprepare(conn_, "k_dyn", text.c_str(), 0, nullptr));
  bool ok = isOk(r);
  if (ok) {
    PgResult d(PQdescribePrepared(conn_, "k_dyn"));
    ok = isOk(d);
    if (ok) dyn_.described = std::move(d);
    else failResult(d.r);
  } else {
    failResult(r.r);
  }
  if (inTx_) {
    if (ok) deferred_ = "RELEASE SAVEPOINT k_sp;";
    else PgResult(query("ROLLBACK TO SAVEPOINT k_sp; RELEASE SAVEPOINT k_sp"));
  }
  if (!ok) return;
  dyn_.text = text;
  dyn_.prepared = true;
  dyn_.isQuery = PQnfields(dyn_.described.r) > 0;
  succeed();
}

void Runtime::doDescribe(bool select) {
  KSqlDesc *d = exd_->desc;
  if (!dyn_.prepared || !d) {
    fail(1003, "no statement parsed");
    return;
  }
  PGresult *r = dyn_.described.r;
  int n = select ? PQnfields(r) : PQnparams(r);
  d->found = n;
  for (int i = 0; i < n && i < d->max; i++) {
    KSqlDescItem &it = d->items[i];
    std::string name = select ? PQfname(r, i) : ":" + std::to_string(i + 1);
    if (select) name = upper(name);
    size_t cap = d->maxName > 0 ? static_cast<size_t>(d->maxName) : 0;
    size_t nn = std::min(name.size(), cap);
    if (it.name && nn) memcpy(it.name, name.data(), nn);
    it.nameLen = static_cast<int16_t>(nn);
    if (select) {
      it.type = static_cast<int16_t>(describeType(PQftype(r, i), PQfmod(r, i), &it.len) | 0x8000);
    } else {
      it.type = 1;
      it.len = 0;
    }
  }
  succeed();
}

void Runtime::doDynOpen(bool readOnly) {
  if (!dyn_.prepared) {
    fail(1003, "no statement parsed");
    return;
  }
  if (readOnly) {
    // A read-only run needs a transaction of its own.
    if (inTx_ && (userChange_ || openCursors() > 0)) {
      fail(1453, "SET TRANSACTION must be first statement of transaction");
      return;
    }
    if (inTx_) {
      PgResult r = query("COMMIT");
      inTx_ = false;
    }
  }
  const char *const readOnlyBegin = "BEGIN TRANSACTION READ ONLY;";
  std::string lead = dyn_.text.substr(skipLead(dyn_.text));
  std::string word;
  for (char ch : lead) {
    if (!isalpha(static_cast<unsigned char>(ch))) break;
    word += static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  }
  if (dyn_.isQuery) {
    begin(true);
    if (readOnly) prefix_ = readOnlyBegin;
    dyn_.portal = "k_dyn_" + std::to_string(++cursorSerial_);
    PgResult r = query("DECLARE " + quoteIdent(dyn_.portal) + " NO SCROLL CURSOR FOR " + dyn_.text);
    bool ok = isOk(r);
    if (ok) dyn_.open = true;
    else failResult(r.r);
    end(ok);
    if (ok) succeed();
    return;
  }
  if (word == "COMMIT" || word == "ROLLBACK" || word == "BEGIN" || word == "END") {
    // Transaction control typed by the user ends the session's transaction.
    PgResult r = query(inTx_ ? (word == "ROLLBACK" ? "ROLLBACK" : "COMMIT") : "SELECT 1");
    bool ok = isOk(r);
    inTx_ = false;
    userChange_ = false;
    cursors_.clear();
    if (!ok) failResult(r.r);
    else {
      ca_->rows = 0;
      succeed();
    }
    return;
  }
  begin(true);
  if (readOnly) prefix_ = readOnlyBegin;
  {
    PgResult flush = query("");  // BEGIN or SAVEPOINT in front
  }
  PgResult r(PQexecPrepared(conn_, "k_dyn", 0, nullptr, nullptr, nullptr, 0));
  bool ok = isOk(r);
  long rows = 0;
  if (ok) {
    rows = atol(PQcmdTuples(r.r));
    if (!readOnly) userChange_ = true;
  } else {
    failResult(r.r);
  }
  end(ok);
  if (!ok) return;
  ca_->rows = static_cast<int32_t>(rows);
  dyn_.open = true;
  succeed();
}

void Runtime::doDynFetch() {
  KSqlDesc *d = exd_->desc;
  if (!dyn_.open || !dyn_.isQuery || !d) {
    fail(1002, "fetch out of sequence");
    return;
  }
  PGresult *res = nullptr;
  int row = 0;
  ca_->code = 0;
  if (!fetchRow(dyn_.cur, dyn_.portal, res, row)) {
    ca_->rows = static_cast<int32_t>(dyn_.cur.rows);
    if (ca_->code == 0) fail(kNoData, "no data found");
    return;
  }
  int cols = std::min(PQnfields(res), d->count);
  for (int i = 0; i < cols; i++) {
    KSqlDescItem &it = d->items[i];
    bool null = PQgetisnull(res, row, i);
    if (it.ind) *it.ind = null ? -1 : 0;
    if (!it.value) continue;
    // blank-padded text of the described width
    // Straight from the result into the value buffer.
    uint32_t width = it.len;
    size_t len = null ? 0 : static_cast<size_t>(PQgetlength(res, row, i));
    size_t n = std::min<size_t>(len, width);
    if (n) memcpy(it.value, PQgetvalue(res, row, i), n);
    if ((it.type & 0x7fff) == 24) continue;
    if (width > n) memset(it.value + n, ' ', width - n);
  }
  dyn_.cur.rows++;
  ca_->rows = static_cast<int32_t>(dyn_.cur.rows);
  succeed();
}

void Runtime::doDynClose() {
  bool ok = true;
  if (dyn_.open && dyn_.isQuery) {
    dyn_.open = false;
    begin(true);
    PgResult r = query("CLOSE " + quoteIdent(dyn_.portal));
    ok = isOk(r);
    if (!ok) failResult(r.r);
    end(ok);
  }
  dyn_.open = false;
  dyn_.cur = CursorState();
  if (ok) succeed();
}

}  // namespace
}  // namespace ksql

using ksql::rt;

// --- entry points --------------------------------------------------------------

#ifndef KSQL_NO_CXT
KSQL_EXPORT void sqlcxt(void **ctx, unsigned int *modctx, KSqlExd *exd, const KSqlFd *fd) {
  std::lock_guard<std::recursive_mutex> g(rt().lock);
  rt().execute(exd, fd);
}
#endif

KSQL_EXPORT void sqlcex(unsigned int modctx, KSqlExd *exd, const KSqlFd *fd) {
  std::lock_guard<std::recursive_mutex> g(rt().lock);
  rt().execute(exd, fd);
}

#ifndef KSQL_NO_BUFT
KSQL_EXPORT void sqlbuft(void **ctx, const char *piece) {
  std::lock_guard<std::recursive_mutex> g(rt().lock);
  if (piece) rt().pieces.append(piece, strnlen(piece, KSQL_PIECE));
}
#endif

KSQL_EXPORT void sqlbuf(const char *piece) {
  std::lock_guard<std::recursive_mutex> g(rt().lock);
  if (piece) rt().pieces.append(piece, strnlen(piece, KSQL_PIECE));
}

KSQL_EXPORT void sqlglm(char *buf, size_t *bufSize, size_t *msgLen) {
  std::lock_guard<std::recursive_mutex> g(rt().lock);
  rt().getMessage(buf, bufSize, msgLen);
}

KSQL_EXPORT KSqlDesc *sqlald(int count, size_t maxName, size_t maxIndName) {
  if (count < 0 || count > 65535 || maxName > 4096 || maxIndName > 4096) return nullptr;
  KSqlDesc *d = static_cast<KSqlDesc *>(calloc(1, sizeof(KSqlDesc)));
  if (!d) return nullptr;
  d->max = count;
  d->maxName = static_cast<int32_t>(maxName);
  d->maxIndName = static_cast<int32_t>(maxIndName);
  d->items = static_cast<KSqlDescItem *>(calloc(count ? count : 1, sizeof(KSqlDescItem)));
  bool ok = d->items != nullptr;
  for (int i = 0; ok && i < count; i++) {
    d->items[i].name = static_cast<char *>(calloc(maxName + 1, 1));
    if (maxIndName) d->items[i].indName = static_cast<char *>(calloc(maxIndName + 1, 1));
    ok = d->items[i].name && (!maxIndName || d->items[i].indName);
  }
  if (!ok) {
    for (int i = 0; d->items && i < count; i++) {
      free(d->items[i].name);
      free(d->items[i].indName);
    }
    free(d->items);
    free(d);
    return nullptr;
  }
  return d;
}

KSQL_EXPORT void sqlclu(KSqlDesc *d) {
  if (!d) return;
  for (int i = 0; d->items && i < d->max; i++) {
    free(d->items[i].name);
    free(d->items[i].indName);
  }
  free(d->items);
  free(d);
}

KSQL_EXPORT void sqlprc(uint32_t *len, int *precision, int *scale) {
  uint32_t v = len ? *len : 0;
  if (precision) *precision = static_cast<int>((v >> 8) & 0xffff);
  if (scale) *scale = static_cast<int>(static_cast<int8_t>(v & 0xff));
  if (len) *len = v >> 8;
}
