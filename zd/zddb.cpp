// The connection to one Oracle instance: process-wide binding of the SQL
// library, CONNECT / COMMIT WORK RELEASE and the statement steps.
#include "zddb.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "zddbsql.h"

namespace {

// Binding state, guarded by CZdBase::m_CriticalSection.
HMODULE g_hLibrary = nullptr;
const char *const kSqlLib18 = "SQLLIB18.DLL";
const char *const kSqlLib80 = "SQLLIB80.DLL";
const char *const kSqlLib17 = "SQLLIB17.DLL";
char g_szLastTried[256] = "";
int g_nRefCount = 0;
int g_fFailed = 0;
CZdDb *g_pInitObject = nullptr;
char g_szLastError[513] = "";

// The process's one default connection: held by one CZdDb from a
// successful CONNECT to its COMMIT WORK RELEASE.
std::mutex g_connMutex;
std::condition_variable g_connFree;
const CZdDb *g_pConnOwner = nullptr;
const auto kConnectWait = std::chrono::seconds(5);

bool acquireConnection(const CZdDb *db) {
  std::unique_lock<std::mutex> lock(g_connMutex);
  if (!g_connFree.wait_for(lock, kConnectWait, [] { return g_pConnOwner == nullptr; })) return false;
  g_pConnOwner = db;
  return true;
}

void releaseConnection(const CZdDb *db) {
  std::lock_guard<std::mutex> lock(g_connMutex);
  if (g_pConnOwner == db) {
    g_pConnOwner = nullptr;
    g_connFree.notify_all();
  }
}

char *copyText(const char *text) {
  if (!text) text = "";
  size_t n = strnlen(text, 255);
  char *p = static_cast<char *>(malloc(n + 1));
  if (p) {
    memcpy(p, text, n);
    p[n] = 0;
  }
  return p;
}

template <typename T>
T entry(const char *name) {
  return reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(g_hLibrary, name)));
}

void clearEntryPoints() {
  ZdSqlBinding &b = zdSqlBinding();
  b = ZdSqlBinding();
}

}  // namespace

#define BINDTRACE(...)                                                               \
  do {                                                                               \
    if (receiver) receiver->debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

int CZdDb::bindLibrary(CZdDb *receiver) {
  g_pInitObject = receiver;
  if (g_fFailed) return 0;
  if (g_hLibrary) {
    g_nRefCount++;
    return 1;
  }
  BINDTRACE("Loading SQL Library");
  g_fFailed = 1;
  BINDTRACE("SQLLIB80 == %s; SQLLIB18 == %s; SQLLIB17 == %s", kSqlLib80, kSqlLib18, kSqlLib17);
  const char *const names[3] = {kSqlLib18, kSqlLib80, kSqlLib17};
  for (const char *name : names) {
    strncpy(g_szLastTried, name, sizeof g_szLastTried - 1);
    g_szLastTried[sizeof g_szLastTried - 1] = 0;
    g_hLibrary = LoadLibraryA(g_szLastTried);
    BINDTRACE("Result of loading %s is 0x%08lX", g_szLastTried, (unsigned long)(UINT_PTR)g_hLibrary);
    if (g_hLibrary) break;
  }
  if (!g_hLibrary) return 0;
  BINDTRACE("Load worked");
  ZdSqlBinding &b = zdSqlBinding();
  char up[256];
  size_t i = 0;
  for (; g_szLastTried[i] && i < sizeof up - 1; i++) up[i] = (char)toupper((unsigned char)g_szLastTried[i]);
  up[i] = 0;
  b.oldInterface = strstr(up, "SQLLIB17.DLL") != nullptr;
  b.sqlald = entry<KSqlAldFn>("sqlald");
  b.sqlclu = entry<KSqlCluFn>("sqlclu");
  b.sqlglm = entry<KSqlGlmFn>("sqlglm");
  b.sqlprc = entry<KSqlPrcFn>("sqlprc");
  b.sqlcex = entry<KSqlCexFn>("sqlcex");
  b.sqlbuf = entry<KSqlBufFn>("sqlbuf");
  b.sqlcxt = entry<KSqlCxtFn>("sqlcxt");
  b.sqlbuft = entry<KSqlBuftFn>("sqlbuft");
  BINDTRACE("sqlald = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlald);
  BINDTRACE("sqlclu = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlclu);
  BINDTRACE("sqlglm = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlglm);
  BINDTRACE("sqlprc = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlprc);
  BINDTRACE("sqlcex = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlcex);
  BINDTRACE("sqlbuf = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlbuf);
  BINDTRACE("sqlcxt = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlcxt);
  BINDTRACE("sqlbuft = 0x%08lX", (unsigned long)(UINT_PTR)b.sqlbuft);
  bool complete = b.sqlald && b.sqlclu && b.sqlglm && b.sqlprc && b.sqlcex && b.sqlbuf &&
                  (b.oldInterface || (b.sqlcxt && b.sqlbuft));
  if (!complete) {
    FreeLibrary(g_hLibrary);
    g_hLibrary = nullptr;
    clearEntryPoints();
    return 0;
  }
  g_fFailed = 0;
  g_nRefCount = 1;
  return 1;
}

void CZdDb::releaseLibrary() {
  // The caller holds the statement lock: no statement is inside the library.
  if (g_nRefCount > 0 && --g_nRefCount == 0 && g_hLibrary) {
    clearEntryPoints();
    FreeLibrary(g_hLibrary);
    g_hLibrary = nullptr;
  }
}

int CZdDb::libraryRefCount() {
  EnterCriticalSection(&m_CriticalSection);
  int n = g_nRefCount;
  LeaveCriticalSection(&m_CriticalSection);
  return n;
}

const char *CZdDb::libraryLastTried() { return g_szLastTried; }
int CZdDb::libraryIsOld() { return zdSqlBinding().oldInterface; }

CZdDb::CZdDb(CZdIO *sink, const char *libraryName)
    : CZdBase(sink),
      m_pszUser(nullptr),
      m_pszPassword(nullptr),
      m_pszDbName(nullptr),
      m_pszConnect(nullptr),
      m_fConnected(0),
      m_fHoldsLibrary(0),
      m_fOwnsConnection(0) {
  m_szLibraryName[0] = 0;
  if (libraryName) {
    strncpy(m_szLibraryName, libraryName, sizeof m_szLibraryName - 1);
    m_szLibraryName[sizeof m_szLibraryName - 1] = 0;
  }
  m_pszUser = copyText("");
  m_pszPassword = copyText("");
  m_pszDbName = copyText("");
  m_pszConnect = copyText("");
}

CZdDb::~CZdDb() {
  shutdown();
  freeTexts();
}

void CZdDb::freeTexts() {
  if (m_pszPassword) memset(m_pszPassword, 0, strlen(m_pszPassword));
  free(m_pszUser);
  free(m_pszPassword);
  free(m_pszDbName);
  free(m_pszConnect);
  m_pszUser = m_pszPassword = m_pszDbName = m_pszConnect = nullptr;
}

short CZdDb::init(const char *user, const char *password, const char *dbName, const char *connect) {
  lastError() = 0;
  if (isInit()) return 0;
  extError() = 0;
  pushLocus(ZD_LOCUS_INIT);
  freeTexts();
  m_pszUser = copyText(user);
  m_pszPassword = copyText(password);
  m_pszDbName = copyText(dbName);
  m_pszConnect = copyText(connect);
  if (!m_pszUser || !m_pszPassword || !m_pszDbName || !m_pszConnect) {
    lastError() = ZD_ERR_MEMORY;
    debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
    popLocus();
    return lastError();
  }
  // An object that failed to connect still holds its library reference.
  if (!m_fHoldsLibrary) {
    EnterCriticalSection(&m_CriticalSection);
    int bound = bindLibrary(this);
    g_pInitObject = nullptr;
    LeaveCriticalSection(&m_CriticalSection);
    if (!bound) {
      lastError() = ZD_ERR_UNSUPPORTED;
      debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
      popLocus();
      return lastError();
    }
    m_fHoldsLibrary = 1;
  }
  debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Using %s to interface to SQL", g_szLastTried);
  setIsInit(1);

  if (!acquireConnection(this)) {
    lastError() = ZD_ERR_DB_CONNECT;
    setIsInit(0);
    debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
    popLocus();
    return lastError();
  }
  char user256[256], pass256[256], conn256[256];
  memset(user256, 0, sizeof user256);
  memset(pass256, 0, sizeof pass256);
  memset(conn256, 0, sizeof conn256);
  strncpy(user256, m_pszUser, 255);
  strncpy(pass256, m_pszPassword, 255);
  strncpy(conn256, m_pszConnect, 255);
  KSqlHostVar vars[3] = {zdHost(user256, 256), zdHost(pass256, 256), zdHost(conn256, 256)};
  long rc;
  {
    ZdSqlGuard guard;
    rc = zdSqlExec(zdSqlModule(), ZDSQL_CONNECT,
                   "CONNECT :user IDENTIFIED BY :password USING :db", vars, 3);
  }
  memset(pass256, 0, sizeof pass256);
  extError() = rc;
  if (rc != 0) {
    releaseConnection(this);
    lastError() = ZD_ERR_DB_CONNECT;
    debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
    setIsInit(0);
  } else {
    m_fOwnsConnection = 1;
    m_fConnected = 1;
  }
  popLocus();
  return lastError();
}

short CZdDb::shutdown() {
  lastError() = 0;
  extError() = 0;
  pushLocus(ZD_LOCUS_SHUTDOWN);
  if (m_fConnected) {
    if (m_fOwnsConnection) {
      ZdSqlGuard guard;
      extError() = zdSqlExec(zdSqlModule(), ZDSQL_COMMIT_RELEASE, "COMMIT WORK RELEASE", nullptr, 0);
      // The library drops the connection whatever the outcome.
      m_fOwnsConnection = 0;
      releaseConnection(this);
    } else {
      extError() = 1012;  // not logged on: the connection is gone
    }
    if (extError() != 0) {
      lastError() = ZD_ERR_UNKNOWN;
      debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
    } else {
      m_fConnected = 0;
    }
  }
  if (m_fHoldsLibrary) {
    m_fHoldsLibrary = 0;
    ZdSqlGuard guard;  // lock order: statements, then the binding state
    EnterCriticalSection(&m_CriticalSection);
    releaseLibrary();
    LeaveCriticalSection(&m_CriticalSection);
  }
  setIsInit(0);
  popLocus();
  return lastError();
}

short CZdDb::poll(LONG) { return 0; }

CZdBase *CZdDb::newObject(CZdBase *other) {
  CZdDb *src = dynamic_cast<CZdDb *>(other);
  if (!src) return nullptr;
  CZdDb *db = new CZdDb(src->io(), src->m_szLibraryName);
  db->lastError() = db->init(src->userName(), src->password(), src->dbName(), src->connect());
  return db;
}

const char *CZdDb::getLastError() {
  ZdSqlGuard guard;
  memset(g_szLastError, 0, sizeof g_szLastError);
  KSqlGlmFn glm = zdSqlBinding().sqlglm;
  if (glm) {
    size_t size = 512, len = 0;
    glm(g_szLastError, &size, &len);
    if (len > 512) len = 512;
    g_szLastError[len] = 0;
  }
  size_t n = strlen(g_szLastError);
  while (n > 0 && isspace((unsigned char)g_szLastError[n - 1])) g_szLastError[--n] = 0;
  return g_szLastError;
}

// --- statement steps -------------------------------------------------------------

short CZdDb::open(void *&cursor, ZDDB_OPEN step, tagZDFETCHDATA *data) {
  lastError() = 0;
  extError() = 0;
  pushLocus(ZD_LOCUS_USER_FUNC);
  ZdSqlGuard guard;
  KSqlCursor *cv = static_cast<KSqlCursor *>(calloc(1, sizeof(KSqlCursor)));
  if (!cv) {
    lastError() = ZD_ERR_MEMORY;
    debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
    popLocus();
    return lastError();
  }
  KSqlHostVar var = zdHost(cv, sizeof(KSqlCursor));
  extError() = zdSqlExec(zdSqlModule(), ZDSQL_ALLOCATE, "ALLOCATE :curvar", &var, 1);
  cursor = cv;
  if (extError() != 0) {
    lastError() = ZD_ERR_CURSOR_ALLOC;
    debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
    popLocus();
    return lastError();
  }
  debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Allocated cursor variable 0x%08lX",
        (unsigned long)(UINT_PTR)cv);
  extError() = step ? step(m_pszDbName, cv, data) : 1;
  if (extError() != 0) {
    lastError() = ZD_ERR_LIST_OPEN;
    debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
  }
  popLocus();
  return lastError();
}

short CZdDb::fetch(void *cursor, ZDDB_FETCH step, tagZDFETCHDATA *data) {
  lastError() = 0;
  extError() = 0;
  pushLocus(ZD_LOCUS_USER_FUNC);
  {
    ZdSqlGuard guard;
    extError() = step ? step(cursor, data) : 1;
  }
  if (extError() != 0) {
    lastError() = ZD_ERR_LIST_FETCH;
    if (extError() != 1403) debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
  } else {
    debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__,
          "Called database fetch routine 0x%08lX( pData = 0x%08lX, hCursor = 0x%08lX )",
          (unsigned long)(UINT_PTR)step, (unsigned long)(UINT_PTR)data, (unsigned long)(UINT_PTR)cursor);
  }
  popLocus();
  return lastError();
}

short CZdDb::get(ZDDB_GET step, tagZDFETCHDATA *data) {
  lastError() = 0;
  extError() = 0;
  pushLocus(ZD_LOCUS_USER_FUNC);
  {
    ZdSqlGuard guard;
    extError() = step ? step(m_pszDbName, data) : 1;
  }
  if (extError() != 0) {
    lastError() = ZD_ERR_LIST_FETCH;
    if (extError() != 1403) debug(ZD_TRACE_ERROR, __FILE__, __LINE__, "");
  } else {
    debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Called database get routine 0x%08lX( pData = 0x%08lX )",
          (unsigned long)(UINT_PTR)step, (unsigned long)(UINT_PTR)data);
  }
  popLocus();
  return lastError();
}

short CZdDb::xlat(ZDDB_XLAT step, void *record, void *rowBuffer, int index) {
  lastError() = 0;
  if (step) step(record, rowBuffer, index);
  return 0;
}

short CZdDb::close(void *&cursor, int isOpen) {
  if (cursor) {
    if (isOpen) {
      debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Closed cursor 0x%08lX", (unsigned long)(UINT_PTR)cursor);
      KSqlHostVar var = zdHost(cursor, sizeof(KSqlCursor));
      zdSqlExec(zdSqlModule(), ZDSQL_CLOSE, "CLOSE :curvar", &var, 1);
    }
    free(cursor);
    cursor = nullptr;
  }
  return lastError();
}
