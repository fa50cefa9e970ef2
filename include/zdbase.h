// Status codes, the host sink, message handlers and the base of the
// library's active objects.
#pragma once
#include <windows.h>

#include <cstdarg>

#include "objlist.h"

class CZdComms;
class CZdCommsMsgs;
class CZdBase;

// Local status codes (0 and negative); remote codes are positive.
#define ZD_SUCCESS 0
#define ZD_ERR_WINSOCK (-1)
#define ZD_ERR_SOCKET (-2)
#define ZD_ERR_SETSOCKOPT (-3)
#define ZD_ERR_GETHOSTNAME (-4)
#define ZD_ERR_CONNECT (-5)
#define ZD_ERR_GETSOCKNAME (-6)
#define ZD_ERR_SEND (-7)
#define ZD_ERR_CLOSESOCKET (-8)
#define ZD_ERR_BIND (-9)
#define ZD_ERR_IOCTLSOCKET (-10)
#define ZD_ERR_LISTEN (-11)
#define ZD_ERR_SELECT (-12)
#define ZD_ERR_ACCEPT (-13)
#define ZD_ERR_RECV (-14)
#define ZD_ERR_UNINITIALIZED (-15)
#define ZD_ERR_INIT_SLAVE (-16)
#define ZD_ERR_INIT_MASTER (-17)
#define ZD_ERR_INVALID_ARGS (-18)
#define ZD_ERR_NO_DATA (-19)
#define ZD_ERR_HUNG_UP (-20)
#define ZD_ERR_UNSUPPORTED (-21)
#define ZD_ERR_MAC_ADDRESS (-22)
#define ZD_ERR_MEMORY (-23)
#define ZD_ERR_UNKNOWN (-24)
#define ZD_ERR_PROCESSED (-25)
#define ZD_ERR_DYNALINK (-26)
#define ZD_ERR_LOCAL_ADDRESS (-27)
#define ZD_ERR_INVALID_CDP (-28)
#define ZD_ERR_ALREADY_RUNNING (-29)
#define ZD_ERR_NO_MASTER (-30)
#define ZD_ERR_NETWORK_INIT (-31)
#define ZD_ERR_NO_MAC_ADDRESS (-32)
#define ZD_ERR_FILE_WRITE (-33)
#define ZD_ERR_FILE_READ (-34)
#define ZD_ERR_BECOME_MASTER (-35)
#define ZD_ERR_CACHE_INIT (-36)
#define ZD_ERR_TRENDS_INIT (-37)
#define ZD_ERR_WAN_INIT (-38)
#define ZD_ERR_NOT_MASTER (-39)
#define ZD_ERR_CDP_RESET (-40)
#define ZD_ERR_NO_COMPUTER_NAME (-41)
#define ZD_ERR_DB_CONNECT (-42)
#define ZD_ERR_CURSOR_ALLOC (-43)
#define ZD_ERR_LIST_OPEN (-44)
#define ZD_ERR_LIST_FETCH (-45)
#define ZD_ERR_CURSOR_RELEASE (-46)
#define ZD_ERR_SQL_FORMAT (-47)

#define ZD_RC_BAD_PID 1
#define ZD_RC_UNAVAILABLE 2
#define ZD_RC_NO_ANSWER 3
#define ZD_RC_TERMINATED 4
#define ZD_RC_NO_HANDLER 5
#define ZD_RC_DENIED 6
#define ZD_RC_FILE_ACCESS 7
#define ZD_RC_ORACLE 8
#define ZD_RC_CDP_SELF 9
#define ZD_RC_CDP_WRITE 10

// Call sites.
#define ZD_LOCUS_NESTED 0
#define ZD_LOCUS_USER_FUNC 1
#define ZD_LOCUS_INIT 2
#define ZD_LOCUS_LOCATE_MASTER 3
#define ZD_LOCUS_SHUTDOWN 4
#define ZD_LOCUS_DESTRUCTOR 5
#define ZD_LOCUS_UDP_BROADCAST 6
#define ZD_LOCUS_WAIT_SERVER 7
#define ZD_LOCUS_INIT_MASTER 8
#define ZD_LOCUS_CREATE_LISTEN 9
#define ZD_LOCUS_POLL 10
#define ZD_LOCUS_RECV_BUFFER 11
#define ZD_LOCUS_RECEIVE_MSG 12
#define ZD_LOCUS_RECEIVE_MSGS 13
#define ZD_LOCUS_HANDLE_UDP 14
#define ZD_LOCUS_HANDLE_STREAM 15
#define ZD_LOCUS_BEGIN_CONN 16
#define ZD_LOCUS_END_CONN 17
#define ZD_LOCUS_SEND_MSG 18
#define ZD_LOCUS_SEND_MSGS 19
#define ZD_LOCUS_SEND_BUFFER 20
#define ZD_LOCUS_GET_MAC_ADDRESS 21
#define ZD_LOCUS_PING 22

// Roles (also the endpoint's init mode).
#define ZD_ROLE_INIT_ONLY 0
#define ZD_ROLE_SLAVE 1
#define ZD_ROLE_MASTER 2
#define ZD_ROLE_CONSOLE 3
#define ZD_ROLE_NONE 4

#define ZD_MAX_LOCUS 100
#define ZD_TRACE_BUFFER_SIZE 12288

// Trace levels.
#define ZD_TRACE_ERROR 0
#define ZD_TRACE_EVENT 1
#define ZD_TRACE_DISCOVERY 2
#define ZD_TRACE_MESSAGE 3
#define ZD_TRACE_SOCKET 4

// A message handler; once registered with CZdBase::add it belongs to the
// master object until removed.
class CZdMsgIO {
 public:
  virtual ~CZdMsgIO() {}
  // 0: not mine (offer it to the next handler); -25: consumed; any other
  // code: consumed with that status.  Setting connection to null takes it over.
  virtual short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) = 0;
};

// The sink a host program gives the library.
class CZdIO : public CZdMsgIO {
 public:
  virtual ~CZdIO() {}
  virtual short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) = 0;
  // Every trace line of the objects using this sink.
  virtual int debug(CZdBase *object, int level, const char *file, int line, const char *text);
  // The highest trace level this sink shows; a line above it is neither
  // formatted nor passed to debug.  By default every level.
  virtual int traceLevel() const;
  // A peer asks this process to shut down; non-zero consents.
  virtual int shutdown(CZdBase *object);

  static const char *rc(short code);
  static const char *locus(int index);
  static const char *role(int index);
  // "Www Mmm dd hh:mm:ss - <file>:<line> - " (UTC) in one process-wide
  // buffer; use it under CZdBase::m_CriticalSection.
  static const char *formatDateFile(const char *file, int line);
};

class CZdBase {
 public:
  explicit CZdBase(CZdIO *sink);
  virtual ~CZdBase();

  virtual CZdMsgIO *add(CZdMsgIO *handler);
  virtual short remove(CZdMsgIO *handler);
  virtual short init(int role);
  virtual short shutdown() = 0;
  virtual short poll(LONG microseconds) = 0;
  virtual CZdBase *newObject(CZdBase *master) = 0;
  virtual short enterCritical();
  virtual short leaveCritical();

  int role() const { return m_nRole; }
  void setRole(int role) { m_nRole = role; }
  int isInit() const { return m_fIsInit; }
  void setIsInit(int isInit) { m_fIsInit = isInit; }
  int quit() const { return m_nQuit; }
  void setQuit(int quit);
  short &lastError() { return m_sLastError; }
  LONG &extError() { return m_lExtError; }
  CZdIO *&io() { return m_pIO; }
  CObjList &msgHandlers() { return m_MsgHandlers; }

  int isCopy() const { return m_fIsCopy; }
  CZdBase *master() const { return m_pMaster; }
  int liveCopies() const { return m_nLiveCopies; }
  CObjList &copies() { return m_Copies; }

  int locusDepth() const { return m_nLocusDepth; }
  int locus(int position) const;
  int locus() const { return locus(m_nLocusDepth - 1); }
  void popLocus() {
    if (m_nLocusDepth > 0) --m_nLocusDepth;
  }

  void debug(int level, const char *file, int line, const char *format, ...)
      __attribute__((format(printf, 5, 6)));
  void vdebug(int level, const char *file, int line, const char *format, va_list args);
  // Whether a trace line of this level reaches the sink.
  bool traces(int level) const { return m_pIO && level <= m_pIO->traceLevel(); }

  // Whether the object is a live CZdBase of this process.
  static int isLiveObject(const void *object);

  static CRITICAL_SECTION m_CriticalSection;
  static CRITICAL_SECTION m_UserCriticalSection;
  static int m_nRefCount;

 protected:
  virtual short removeInternal(CZdMsgIO *handler);

  void pushLocus(int locus) {
    if (m_nLocusDepth < ZD_MAX_LOCUS) m_nLocus[m_nLocusDepth] = locus;
    ++m_nLocusDepth;
  }
  void pushLocus(int locus, const char *file, int line);

  // A per-thread copy joins the master object it was made from (following
  // master pointers): takes its handler list, enters its copy list and
  // live-copy count.  leaveMaster undoes it and forgets the handlers; the
  // destructor calls it for a copy that has not left.
  void joinMaster(CZdBase *master);
  void leaveMaster();

  CZdIO *m_pIO;
  int m_nRole;
  short m_sLastError;
  LONG m_lExtError;
  int m_nLocusDepth;
  int m_nLocus[ZD_MAX_LOCUS];
  char *m_pTraceBuffer;
  CObjList m_MsgHandlers;
  int m_nQuit;
  int m_fIsInit;
  int m_fIsCopy;
  CZdBase *m_pMaster;
  int m_nLiveCopies;
  CObjList m_Copies;

 private:
  CZdBase *masterObject();
  CZdBase(const CZdBase &) = delete;
  CZdBase &operator=(const CZdBase &) = delete;
};
