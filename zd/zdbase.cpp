#include "zdbase.h"

#include <climits>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

const char *const kLocalCodes[] = {
    "success",
    "loading/Unloading WinSock",
    "calling socket()",
    "calling setsockopt()",
    "calling gethostname()",
    "calling connect()",
    "calling getsockname()",
    "calling send()",
    "calling closesocket()",
    "calling bind()",
    "calling ioctlsocket()",
    "calling listen()",
    "calling select()",
    "calling accept()",
    "calling recv()",
    "uninitialized node",
    "initializing as Slave",
    "initializing as Master",
    "invalid args passed",
    "no data items available",
    "other end hung up",
    "unsupported function",
    "getting MAC address",
    "allocating memory",
    "unknown error",
    "message fully processed by handler",
    "couldn't dynalink WinSock functions",
    "finding local address",
    "invalid Client Data Path",
    "process already running",
    "master node not found",
    "couldn't init network comms",
    "couldn't get MAC address",
    "writing to file",
    "reading from file",
    "couldn't become a master",
    "couldn't initialize PC collector cache object",
    "couldn't initialize PC collector trends object",
    "couldn't initialize PC collector WAN manager",
    "invalid operation because I am not the segment master",
    "auto-reset Client Data Path",
    "no Computer Name specified",
    "couldn't connect to database",
    "couldn't allocate cursor variable",
    "couldn't open a list",
    "couldn't fetch next items for list",
    "couldn't release cursor variable",
    "error formatting SQL text",
};

const char *const kRemoteCodes[] = {
    nullptr,
    "bad PID",
    "function unavailable",
    "no answer to request",
    "function terminated",
    "no handler for function",
    "function denied",
    "file access error",
    "Oracle database error",
    "cannot set Client Data Path to itself",
    "couldn't WRITE to passed Client Data Path",
};

const char *const kLoci[] = {
    "<ERROR - nested too deeply>", "<user_func>", "init()", "locateMaster()", "shutdown()",
    "destructor()", "udpBroadcast()", "waitServer()", "initMaster()", "createListen()",
    "poll()", "recvBuffer()", "receiveMsg()", "receiveMsgs()", "handleUdp()",
    "handleStream()", "beginConn()", "endConn()", "sendMsg()", "sendMsgs()",
    "sendBuffer()", "getMacAddress()", "ping()",
};

const char *const kRoles[] = {"init only", "slave", "master", "console"};

template <class T, size_t N>
constexpr int countOf(T (&)[N]) {
  return int(N);
}

// Live CZdBase objects of the process, kept by constructor and destructor.
struct LiveObjects {
  std::mutex mutex;
  std::unordered_set<const void *> objects;
};
LiveObjects &live() {
  static auto *l = new LiveObjects;  // outlives static objects
  return *l;
}

char g_dateFileBuffer[64];

// ---- trace formatting

// One conversion of a format: flags, width, precision, length, type.
struct Spec {
  bool left = false, zero = false;
  int width = 0, precision = -1;
  bool starPrecision = false;
  int length = 0;  // -2 hh, -1 h, 0 none, 1 l, 2 ll, 3 z
  char type = 0;
};

// Reads the conversion after a '%' at f; false when it is one the quick
// formatter leaves to the C library.
bool parseSpec(const char *&f, Spec &sp) {
  for (;; ++f) {
    if (*f == '-')
      sp.left = true;
    else if (*f == '0')
      sp.zero = true;
    else
      break;
  }
  while (*f >= '0' && *f <= '9') {
    sp.width = sp.width * 10 + (*f++ - '0');
    if (sp.width > 4096) return false;
  }
  if (*f == '.') {
    ++f;
    if (*f == '*') {
      sp.starPrecision = true;
      ++f;
    } else {
      sp.precision = 0;
      while (*f >= '0' && *f <= '9') {
        sp.precision = sp.precision * 10 + (*f++ - '0');
        if (sp.precision > 1 << 20) return false;
      }
    }
  }
  if (*f == 'h') {
    sp.length = -1;
    if (*++f == 'h') sp.length = -2, ++f;
  } else if (*f == 'l') {
    sp.length = 1;
    if (*++f == 'l') sp.length = 2, ++f;
  } else if (*f == 'z') {
    sp.length = 3;
    ++f;
  }
  sp.type = *f;
  if (!sp.type) return false;
  ++f;
  switch (sp.type) {
    case 'd': case 'i': case 'u': case 'x': case 'X':
      return sp.precision < 0 && !sp.starPrecision;
    case 's':
      return !sp.zero && sp.length == 0;
    case 'c':
      return !sp.zero && sp.length == 0 && sp.precision < 0 && !sp.starPrecision;
    case '%':
      return !sp.left && !sp.zero && sp.width == 0 && sp.precision < 0 && !sp.starPrecision && sp.length == 0;
    default:
      return false;
  }
}

// Writes into a buffer of size bytes, cut as vsnprintf cuts.
struct Out {
  char *buf;
  size_t size, n = 0;
  void put(char c) {
    if (n + 1 < size) buf[n] = c;
    ++n;
  }
  void put(const char *s, size_t len) {
    if (n + 1 < size) {
      size_t take = size - 1 - n < len ? size - 1 - n : len;
      memcpy(buf + n, s, take);
    }
    n += len;
  }
  void pad(char c, int count) {
    for (int i = 0; i < count; ++i) put(c);
  }
};

void putField(Out &o, const Spec &sp, const char *sign, const char *text, size_t len) {
  int fill = sp.width - int(len) - int(strlen(sign));
  if (fill < 0) fill = 0;
  if (sp.left) {
    o.put(sign, strlen(sign));
    o.put(text, len);
    o.pad(' ', fill);
  } else if (sp.zero) {
    o.put(sign, strlen(sign));
    o.pad('0', fill);
    o.put(text, len);
  } else {
    o.pad(' ', fill);
    o.put(sign, strlen(sign));
    o.put(text, len);
  }
}

// The text of a format with the conversions above: the same as vsnprintf
// gives, in a fraction of its time.  Returns the untruncated length.
size_t formatTrace(char *buf, size_t size, const char *format, va_list args) {
  // Any other conversion: the C library formats the whole line from the start.
  va_list again;
  va_copy(again, args);
  auto byLibrary = [&]() -> size_t {
    int n = vsnprintf(buf, size, format, again);
    va_end(again);
    return n < 0 ? 0 : size_t(n);
  };
  Out o{buf, size};
  const char *f = format;
  while (*f) {
    const char *pct = strchr(f, '%');
    if (!pct) {
      o.put(f, strlen(f));
      break;
    }
    o.put(f, size_t(pct - f));
    f = pct + 1;
    Spec sp;
    if (!parseSpec(f, sp)) return byLibrary();
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    switch (sp.type) {
      case '%': o.put('%'); break;
      case 'c': {
        char c = char(va_arg(args, int));
        putField(o, sp, "", &c, 1);
        break;
      }
      case 's': {
        int prec = sp.starPrecision ? va_arg(args, int) : sp.precision;
        const char *s = va_arg(args, const char *);
        if (!s) s = prec < 0 || prec >= 6 ? "(null)" : "";
        size_t len = prec < 0 ? strlen(s) : strnlen(s, size_t(prec));
        putField(o, sp, "", s, len);
        break;
      }
      default: {
        bool negative = false;
        unsigned long long v;
        if (sp.type == 'd' || sp.type == 'i') {
          long long x;
          switch (sp.length) {
            case -2: x = (signed char)va_arg(args, int); break;
            case -1: x = (short)va_arg(args, int); break;
            case 1: x = va_arg(args, long); break;
            case 2: x = va_arg(args, long long); break;
            case 3: x = va_arg(args, ptrdiff_t); break;
            default: x = va_arg(args, int); break;
          }
          negative = x < 0;
          v = negative ? 0ULL - (unsigned long long)x : (unsigned long long)x;
        } else {
          switch (sp.length) {
            case -2: v = (unsigned char)va_arg(args, unsigned); break;
            case -1: v = (unsigned short)va_arg(args, unsigned); break;
            case 1: v = va_arg(args, unsigned long); break;
            case 2: v = va_arg(args, unsigned long long); break;
            case 3: v = va_arg(args, size_t); break;
            default: v = va_arg(args, unsigned); break;
          }
        }
        if (sp.type == 'x' || sp.type == 'X') {
          const char *hex = sp.type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
          do *--p = hex[v & 15]; while (v >>= 4);
        } else {
          do *--p = char('0' + v % 10); while (v /= 10);
        }
        putField(o, sp, negative ? "-" : "", p, size_t(end - p));
        break;
      }
    }
  }
  va_end(again);
  if (size) buf[o.n < size ? o.n : size - 1] = '\0';
  return o.n;
}

// This thread's line buffer and its " (0x%08lX)" suffix.
struct TraceLine {
  char text[ZD_TRACE_BUFFER_SIZE];
  char suffix[32];
  size_t suffixLength = 0;
  DWORD thread = 0;
};
TraceLine &traceLine() {
  thread_local TraceLine t;
  DWORD id = GetCurrentThreadId();
  if (id != t.thread || !t.suffixLength) {
    int n = snprintf(t.suffix, sizeof t.suffix, " (0x%08lX)", (unsigned long)id);
    t.suffixLength = n > 0 ? size_t(n) : 0;
    t.thread = id;
  }
  return t;
}

}  // namespace

CRITICAL_SECTION CZdBase::m_CriticalSection;
CRITICAL_SECTION CZdBase::m_UserCriticalSection;
int CZdBase::m_nRefCount = 0;

// ---- CZdIO ----

int CZdIO::debug(CZdBase *, int, const char *, int, const char *) { return 0; }

int CZdIO::traceLevel() const { return INT_MAX; }

int CZdIO::shutdown(CZdBase *) { return 1; }

const char *CZdIO::rc(short code) {
  if (code <= 0 && -code < countOf(kLocalCodes)) return kLocalCodes[-code];
  if (code > 0 && code < countOf(kRemoteCodes)) return kRemoteCodes[code];
  return kLocalCodes[0];
}

const char *CZdIO::locus(int index) {
  if (index < 0 || index >= countOf(kLoci)) index = 0;
  return kLoci[index];
}

const char *CZdIO::role(int index) {
  if (index < 0 || index >= countOf(kRoles)) index = 0;
  return kRoles[index];
}

const char *CZdIO::formatDateFile(const char *file, int line) {
  static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  SYSTEMTIME st;
  GetSystemTime(&st);
  // The C run-time's text form of the time, without its year and newline.
  char when[32];
  snprintf(when, sizeof when, "%.3s %.3s%3d %.2d:%.2d:%.2d", days[st.wDayOfWeek % 7],
           months[(st.wMonth + 11) % 12], int(st.wDay), int(st.wHour), int(st.wMinute), int(st.wSecond));
  when[19] = '\0';

  const char *name = file ? file : "";
  if (const char *p = strrchr(name, '\\'))
    name = p + 1;
  else if (const char *q = strrchr(name, '/'))
    name = q + 1;
  size_t len = strlen(name);
  if (len >= 13) name += len - 12;

  snprintf(g_dateFileBuffer, sizeof g_dateFileBuffer, "%s - %12s:%04d - ", when, name, line);
  return g_dateFileBuffer;
}

// ---- CZdBase ----

CZdBase::CZdBase(CZdIO *sink)
    : m_pIO(sink),
      m_nRole(ZD_ROLE_NONE),
      m_sLastError(0),
      m_lExtError(0),
      m_nLocusDepth(0),
      m_nLocus{},
      m_pTraceBuffer(nullptr),
      m_nQuit(0),
      m_fIsInit(0),
      m_fIsCopy(0),
      m_pMaster(nullptr),
      m_nLiveCopies(0) {
  LiveObjects &l = live();
  std::lock_guard<std::mutex> g(l.mutex);
  if (m_nRefCount++ == 0) {
    InitializeCriticalSection(&m_CriticalSection);
    InitializeCriticalSection(&m_UserCriticalSection);
  }
  l.objects.insert(this);
}

CZdBase::~CZdBase() {
  EnterCriticalSection(&m_CriticalSection);
  if (m_fIsCopy) {
    leaveMaster();
    m_MsgHandlers.RemoveAll();
  } else {
    while (!m_MsgHandlers.IsEmpty()) {
      int before = m_MsgHandlers.GetCount();
      CZdMsgIO *handler = static_cast<CZdMsgIO *>(m_MsgHandlers.GetHead());
      remove(handler);
      if (m_MsgHandlers.GetCount() == before) m_MsgHandlers.RemoveHead();
      if (handler != m_pIO) delete handler;
    }
  }
  // Copies that outlive their master object stand alone from now on.
  void *pos = m_Copies.GetHeadPosition();
  while (pos) {
    CZdBase *copy = static_cast<CZdBase *>(m_Copies.GetNext(pos));
    if (isLiveObject(copy) && copy->m_pMaster == this) copy->m_pMaster = nullptr;
  }
  m_Copies.RemoveAll();
  m_nLiveCopies = 0;
  delete[] m_pTraceBuffer;
  m_pTraceBuffer = nullptr;
  LeaveCriticalSection(&m_CriticalSection);

  LiveObjects &l = live();
  std::lock_guard<std::mutex> g(l.mutex);
  l.objects.erase(this);
  if (--m_nRefCount == 0) {
    DeleteCriticalSection(&m_UserCriticalSection);
    DeleteCriticalSection(&m_CriticalSection);
  }
}

int CZdBase::isLiveObject(const void *object) {
  if (!object) return 0;
  LiveObjects &l = live();
  std::lock_guard<std::mutex> g(l.mutex);
  return l.objects.count(object) ? 1 : 0;
}

CZdBase *CZdBase::masterObject() {
  LiveObjects &l = live();
  std::lock_guard<std::mutex> g(l.mutex);
  CZdBase *object = this;
  // Bounded walk: a chain longer than the number of live objects is a loop.
  for (size_t hops = 0; object->m_pMaster && hops <= l.objects.size(); ++hops) {
    if (!l.objects.count(object->m_pMaster)) break;
    object = object->m_pMaster;
  }
  return object;
}

void CZdBase::joinMaster(CZdBase *master) {
  if (!master || master == this) return;
  EnterCriticalSection(&m_CriticalSection);
  CZdBase *root = master->masterObject();
  if (root != this) {
    m_fIsCopy = 1;
    m_pMaster = root;
    m_MsgHandlers.RemoveAll();
    void *pos = root->m_MsgHandlers.GetHeadPosition();
    while (pos) m_MsgHandlers.AddTail(root->m_MsgHandlers.GetNext(pos));
    if (!root->m_Copies.Find(this)) {
      root->m_Copies.AddTail(this);
      ++root->m_nLiveCopies;
    }
  }
  LeaveCriticalSection(&m_CriticalSection);
}

void CZdBase::leaveMaster() {
  EnterCriticalSection(&m_CriticalSection);
  CZdBase *root = m_pMaster;
  if (root && isLiveObject(root)) {
    if (void *pos = root->m_Copies.Find(this)) {
      root->m_Copies.RemoveAt(pos);
      if (root->m_nLiveCopies > 0) --root->m_nLiveCopies;
    }
  }
  m_pMaster = nullptr;
  m_MsgHandlers.RemoveAll();
  LeaveCriticalSection(&m_CriticalSection);
}

short CZdBase::init(int role) {
  m_nRole = role;
  return 0;
}

void CZdBase::setQuit(int quit) {
  EnterCriticalSection(&m_CriticalSection);
  m_nQuit = quit;
  LeaveCriticalSection(&m_CriticalSection);
}

int CZdBase::locus(int position) const {
  if (position < 0 || position >= m_nLocusDepth) position = 0;
  if (position >= ZD_MAX_LOCUS) return 0;
  return m_nLocus[position];
}

void CZdBase::pushLocus(int locus, const char *file, int line) {
  if (traces(ZD_TRACE_SOCKET)) debug(ZD_TRACE_SOCKET, file, line, "Entering %s", CZdIO::locus(locus));
  pushLocus(locus);
}

void CZdBase::debug(int level, const char *file, int line, const char *format, ...) {
  if (!traces(level)) return;
  va_list args;
  va_start(args, format);
  vdebug(level, file, line, format, args);
  va_end(args);
}

void CZdBase::vdebug(int level, const char *file, int line, const char *format, va_list args) {
  if (!traces(level)) return;
  // The line is formatted on this thread's own buffer; the section guards
  // the object's buffer and the sink's call.
  TraceLine &t = traceLine();
  size_t room = ZD_TRACE_BUFFER_SIZE - t.suffixLength;
  formatTrace(t.text, room, format ? format : "", args);
  size_t n = strlen(t.text);
  memcpy(t.text + n, t.suffix, t.suffixLength + 1);
  n += t.suffixLength;
  EnterCriticalSection(&m_CriticalSection);
  if (!m_pTraceBuffer) m_pTraceBuffer = new (std::nothrow) char[ZD_TRACE_BUFFER_SIZE];
  if (m_pTraceBuffer) {
    memcpy(m_pTraceBuffer, t.text, n + 1);
    m_pIO->debug(this, level, file, line, m_pTraceBuffer);
  }
  LeaveCriticalSection(&m_CriticalSection);
}

CZdMsgIO *CZdBase::add(CZdMsgIO *handler) {
  if (m_pMaster) {
    debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Object 0x%08lX adding msg handler 0x%08lX",
          (unsigned long)(UINT_PTR)this, (unsigned long)(UINT_PTR)handler);
    EnterCriticalSection(&m_CriticalSection);
    CZdBase *root = masterObject();
    LeaveCriticalSection(&m_CriticalSection);
    if (root != this) return root->add(handler);
  }
  debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Master Object 0x%08lX adding msg handler 0x%08lX",
        (unsigned long)(UINT_PTR)this, (unsigned long)(UINT_PTR)handler);
  if (!handler) return nullptr;
  EnterCriticalSection(&m_CriticalSection);
  if (!m_MsgHandlers.Find(handler)) {
    m_MsgHandlers.AddHead(handler);
    void *pos = m_Copies.GetHeadPosition();
    while (pos) {
      CZdBase *copy = static_cast<CZdBase *>(m_Copies.GetNext(pos));
      if (isLiveObject(copy) && !copy->m_MsgHandlers.Find(handler)) copy->m_MsgHandlers.AddHead(handler);
    }
  }
  LeaveCriticalSection(&m_CriticalSection);
  return handler;
}

short CZdBase::remove(CZdMsgIO *handler) {
  if (m_pMaster) {
    debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Object 0x%08lX removing msg handler 0x%08lX",
          (unsigned long)(UINT_PTR)this, (unsigned long)(UINT_PTR)handler);
    EnterCriticalSection(&m_CriticalSection);
    CZdBase *root = masterObject();
    LeaveCriticalSection(&m_CriticalSection);
    if (root != this) return root->remove(handler);
  }
  debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Master Object 0x%08lX removing msg handler 0x%08lX",
        (unsigned long)(UINT_PTR)this, (unsigned long)(UINT_PTR)handler);
  EnterCriticalSection(&m_CriticalSection);
  removeInternal(handler);
  void *pos = m_Copies.GetHeadPosition();
  while (pos) {
    CZdBase *copy = static_cast<CZdBase *>(m_Copies.GetNext(pos));
    if (!isLiveObject(copy)) {
      debug(ZD_TRACE_DISCOVERY, __FILE__, __LINE__, "Found a bad object copy 0x%08lX",
            (unsigned long)(UINT_PTR)copy);
      continue;
    }
    copy->removeInternal(handler);
  }
  LeaveCriticalSection(&m_CriticalSection);
  return 0;
}

short CZdBase::removeInternal(CZdMsgIO *handler) {
  EnterCriticalSection(&m_CriticalSection);
  short status = ZD_ERR_UNKNOWN;
  if (!m_MsgHandlers.IsEmpty()) {
    if (void *pos = m_MsgHandlers.Find(handler)) {
      m_MsgHandlers.RemoveAt(pos);
      status = 0;
    }
  }
  LeaveCriticalSection(&m_CriticalSection);
  return status;
}

short CZdBase::enterCritical() {
  EnterCriticalSection(&m_UserCriticalSection);
  return 0;
}

short CZdBase::leaveCritical() {
  LeaveCriticalSection(&m_UserCriticalSection);
  return 0;
}
