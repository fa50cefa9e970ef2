// The agent's sink: the log writer and the handler of the messages no
// registered handler took (Client Data Path changes, chat, broadcast).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agent.h"
#include "zdmsgnode.h"

char g_szCommandLine[AGENT_CMDLINE_SIZE] = "";
int g_nTraceLevel = -1;
HINSTANCE g_hInstance = nullptr;
HWND g_hWnd = nullptr;
CZdNodePC *g_pNode = nullptr;
CZdIO *g_pSink = nullptr;
int g_fTimer = 0;
int g_nPolling = 0;

namespace {
// Serialises the log file between the library's threads and the main thread.
struct LogLock {
  CRITICAL_SECTION cs;
  LogLock() { InitializeCriticalSection(&cs); }
  ~LogLock() { DeleteCriticalSection(&cs); }
};
LogLock &logLock() {
  static LogLock lock;
  return lock;
}
char g_szLogPath[MAX_PATH] = "";
int g_fLogOpened = 0;

// Writes bytes to the log; the first opening of a run empties it.
void writeLog(const std::string &bytes) {
  EnterCriticalSection(&logLock().cs);
  if (!g_szLogPath[0]) {
    char dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    agentSetLogFolder(n && n < sizeof dir ? dir : ".");
  }
  HANDLE f = CreateFileA(g_szLogPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         g_fLogOpened ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    g_fLogOpened = 1;
    SetFilePointer(f, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(f);
  }
  LeaveCriticalSection(&logLock().cs);
}

std::string format(const char *fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

std::string printf2(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string printf2(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = format(fmt, args);
  va_end(args);
  return s;
}
}  // namespace

void agentSetLogFolder(const char *folder) {
  EnterCriticalSection(&logLock().cs);
  size_t n = strlen(folder);
  snprintf(g_szLogPath, sizeof g_szLogPath, "%s%s%s", folder,
           n && (folder[n - 1] == '\\' || folder[n - 1] == '/') ? "" : "\\", AGENT_LOG_NAME);
  LeaveCriticalSection(&logLock().cs);
}

const char *agentLogPath() { return g_szLogPath; }

void agentResetLog() {
  EnterCriticalSection(&logLock().cs);
  g_fLogOpened = 0;
  LeaveCriticalSection(&logLock().cs);
}

void agentLogLine(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = format(fmt, args);
  va_end(args);
  writeLog(s);
}

int CAgentIO::debug(CZdBase *object, int level, const char *file, int line, const char *text) {
  if (level > g_nTraceLevel) return 0;
  // Called inside the library's critical section, which also guards the prefix buffer.
  const char *prefix = CZdIO::formatDateFile(file, line);
  if (level > 0) {
    writeLog(printf2("L%d - %s%s\n", level, prefix, text ? text : ""));
    return 0;
  }
  short status = object ? object->lastError() : 0;
  long ext = object ? long(object->extError()) : 0;
  std::string rec = printf2("ER - %sError %s (%ld)\n", prefix, CZdIO::rc(status), ext);
  if (object)
    for (int i = object->locusDepth() - 1; i >= 0; --i) rec += printf2("\t%s\n", CZdIO::locus(object->locus(i)));
  writeLog(rec);
  return 0;
}

// ---- registry

void agentReadValue(const char *name, char *out, DWORD size) {
  if (!size) return;
  out[0] = 0;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AGENT_ORVANE_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD type = 0, got = size - 1;
  // The value is stored without its terminating NUL: end what was read.
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(out), &got) == ERROR_SUCCESS &&
      type == REG_SZ && got < size)
    out[got] = 0;
  else
    out[0] = 0;
  RegCloseKey(key);
}

int agentWriteValue(const char *name, const char *text) {
  HKEY key;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, AGENT_ORVANE_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, &disposition) != ERROR_SUCCESS)
    return 0;
  LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), DWORD(strlen(text)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// ---- received messages

PZDMSGHDR agentCopyChunk(const void *chunk, DWORD size) {
  auto *copy = static_cast<PZDMSGHDR>(malloc(size < sizeof(ZDMSGHDR) ? sizeof(ZDMSGHDR) : size));
  if (copy) {
    memset(copy, 0, sizeof(ZDMSGHDR));
    memcpy(copy, chunk, size);
  }
  return copy;
}

void agentFreeCopy(PZDMSGHDR copy) { free(copy); }

int agentCopyReadable(WPARAM size, LPARAM copy) {
  auto *h = reinterpret_cast<PZDMSGHDR>(copy);
  return h && size >= ZD_MSG_HDR_SIZE && size >= h->totalSize;
}

// Chat admission (chat.cpp): the result the sink answers a chat message with.
short agentAdmitChat(const tagZDMSGHDR *h);
void agentForgetChat();

short CAgentIO::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  if (!msgs || msgs->count() == 0 || !(*msgs)[0]) return 0;
  PZDMSGHDR h = (*msgs)[0]->msgHdr();
  if (!h) return 0;
  if (h->msgType == ZD_MSG_COMMAND && h->dataType == ZD_DT_CDPCHANGE) {
    // A committed Client Data Path change: the path at offset 8 of the record.
    const size_t at = ZD_MSG_HDR_SIZE + offsetof(tagZDCDPPATH, path);
    if (h->totalSize > at) {
      char path[sizeof(tagZDCDPPATH::path)];
      zdFieldText(path, sizeof path, reinterpret_cast<const char *>(h) + at, h->totalSize - at);
      agentWriteValue(AGENT_CDP_VALUE, path);
    }
    return 0;
  }
  if (h->dataType != ZD_DT_CHAT && h->dataType != ZD_DT_BROADCAST) return 0;
  short result = h->dataType == ZD_DT_CHAT ? agentAdmitChat(h) : short(0);
  if (result == 0) {
    DWORD size = h->totalSize < ZD_MSG_HDR_SIZE ? ZD_MSG_HDR_SIZE : h->totalSize;
    PZDMSGHDR copy = agentCopyChunk(h, size);
    if (!copy || !g_hWnd || !PostMessageA(g_hWnd, WM_AGENT_MESSAGE, WPARAM(size), LPARAM(copy))) {
      agentFreeCopy(copy);
      if (h->dataType == ZD_DT_CHAT && h->msgType == ZD_MSG_REQUEST) agentForgetChat();
      result = ZD_ERR_UNKNOWN;
    }
  }
  tagZDNODEID sender = h->sender;
  short rc = comms->sendAck(connection, &sender, h->msgType, h->dataType, result, 0, 0, 0);
  return rc == 0 ? ZD_ERR_PROCESSED : rc;
}
