// The process-wide event log.
#include "eventlog.h"

#include <afxwin.h>

#include <cstdint>
#include <cstdio>
#include <mutex>

#include "kregkeys.h"

namespace {

const char *const kLabels[] = {"Event", "Debug", "Alert", "Warning", "Error", "Exception"};

const char kRawBanner[] =
    "/****************************************************************************************/\r\n";

constexpr int kEventTextMax = 1024;
constexpr int kUserTextMax = 10240;
constexpr int kTraceTextMax = 512;
constexpr int kWriteRetries = 5;
constexpr DWORD kRetryPauseMs = 20;

LPCSTR labelOf(tagEventMessageTypes type) {
  int t = int(type);
  return kLabels[t < 0 ? 0 : t > 5 ? 5 : t];
}

// The formatted text, cut to at most maxChars characters.
CString formatCut(int maxChars, LPCSTR format, va_list args) {
  CString out;
  if (!format) return out;
  LPSTR buf = out.GetBuffer(maxChars + 1);
  int n = vsnprintf(buf, size_t(maxChars) + 1, format, args);
  out.ReleaseBuffer(n < 0 ? 0 : n > maxChars ? maxChars : n);
  return out;
}

// Printable ASCII, TAB, CR and LF stay; other bytes become a marker; then
// trailing control characters go.
CString cleanBody(const CString &body) {
  std::string out;
  out.reserve(size_t(body.GetLength()));
  LPCSTR p = body;
  for (int i = 0; i < body.GetLength(); ++i) {
    unsigned char c = (unsigned char)p[i];
    if ((c >= 32 && c <= 126) || c == '\t' || c == '\r' || c == '\n')
      out += char(c);
    else
      out += "<expletive deleted!>";
  }
  while (!out.empty() && (unsigned char)out.back() < 32) out.pop_back();
  return CString(out.c_str(), int(out.size()));
}

CString nowText(LPCSTR format) { return CTime::GetCurrentTime().Format(format); }

LPCSTR appNameOr(LPCSTR given) {
  if (given && *given) return given;
  LPCSTR app = AfxGetAppName();
  return app && *app ? app : nullptr;
}

void initLockOnce() {
  static std::once_flag once;
  std::call_once(once, [] { InitializeCriticalSection(&CKEventLog::m_csFileLock); });
}

BOOL makeFolder(const CString &path) {
  if (path.IsEmpty()) return FALSE;
  if (CreateDirectoryA(path, nullptr)) return TRUE;
  DWORD attrs = GetFileAttributesA(path);
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int CKEventLog::m_nRefCount = 0;
BOOL CKEventLog::m_bInit = FALSE;
BOOL CKEventLog::m_bEnabled = FALSE;
tagEventMessageTypes CKEventLog::m_nLevel = EVT_WARNING;
CString CKEventLog::m_strLogPath;
CString CKEventLog::m_strExeLogFileName;
CString CKEventLog::m_strModuleName;
CString CKEventLog::m_strTimeUp;
CRITICAL_SECTION CKEventLog::m_csFileLock;
BOOL CKEventLog::s_bWriting = FALSE;

BOOL IsValidObject(const CObject *p) { return p && AfxIsLiveObject(p); }

CKEventLog::CKEventLog() {
  // The lock lives for the whole process: a thread may still be posting
  // while the last user object goes away.
  initLockOnce();
  EnterCriticalSection(&m_csFileLock);
  if (m_nRefCount++ == 0) {
    char module[1025] = {0};
    DWORD n = GetModuleFileNameA(nullptr, module, 1024);
    m_strModuleName = CString(module, int(n > 1024 ? 1024 : n));
    m_strTimeUp = nowText("%x, %X");
  }
  LeaveCriticalSection(&m_csFileLock);
}

CKEventLog::~CKEventLog() {
  EnterCriticalSection(&m_csFileLock);
  if (--m_nRefCount <= 0) {
    m_nRefCount = 0;
    m_bInit = FALSE;
  }
  LeaveCriticalSection(&m_csFileLock);
}

BOOL CKEventLog::Init(LPCSTR lpszProgramName) {
  if (m_bInit) return FALSE;
  m_strExeLogFileName = CString(lpszProgramName) + ".LOG";
  {
    CKReadOnlyEventLogKey key;
    m_bEnabled = key.GetEventLogEnabled(TRUE);
    m_nLevel = tagEventMessageTypes(key.GetEventLogLevel(UINT(EVT_WARNING)));
    m_strLogPath = key.GetEventLogPath("");
    if (m_strLogPath.IsEmpty()) m_strLogPath = key.GetStandardEventLogPath();
  }
  m_bInit = makeFolder(m_strLogPath);
  if (m_bInit) {
    {
      CKWritableEventLogKey key;
      key.WriteEventLogPath(m_strLogPath);
      key.WriteEventLogEnabled(m_bEnabled);
      key.WriteEventLogLevel(UINT(m_nLevel));
    }
    if (m_bEnabled) {
      LogWrite(m_strExeLogFileName, kRawBanner, FALSE);
      CString body;
      body.Format("%s Started at %s, Event Logging Enabled.", (LPCSTR)m_strModuleName, (LPCSTR)m_strTimeUp);
      WriteLine(m_strExeLogFileName, "START", body, FALSE);
    }
  }
  return m_bInit;
}

BOOL CKEventLog::ReInit(BOOL bEnabled, tagEventMessageTypes nLevel, LPCSTR lpszPath) {
  if (!m_bInit) return FALSE;
  m_bEnabled = bEnabled;
  int level = int(nLevel);
  m_nLevel = tagEventMessageTypes(level < 0 ? 0 : level > 5 ? 5 : level);
  m_strLogPath = lpszPath ? lpszPath : "";
  {
    CKWritableEventLogKey key;
    key.WriteEventLogEnabled(m_bEnabled);
    key.WriteEventLogLevel(UINT(m_nLevel));
    key.WriteEventLogPath(m_strLogPath);
  }
  m_bInit = makeFolder(m_strLogPath);
  return TRUE;
}

BOOL CKEventLog::IsLoggingEnabled() {
  return m_bEnabled && m_bInit && m_nRefCount > 0 && !m_strLogPath.IsEmpty();
}

CString CKEventLog::CatcherName(const CObject *pCatcher) {
  CString name;
  if (!pCatcher) return name;
  CRuntimeClass *cls = IsValidObject(pCatcher) ? pCatcher->GetRuntimeClass() : nullptr;
  if (cls && cls->m_lpszClassName)
    name = cls->m_lpszClassName;
  else
    name.Format("Invalid CObject* pCatcher 0x%08X", unsigned(uintptr_t(pCatcher) & 0xFFFFFFFFu));
  return name;
}

void CKEventLog::PostEventMessage(tagEventMessageTypes type, int *pMsgBoxFlags, const CObject *pCatcher,
                                  LPCSTR lpszSource, int nLine, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  CString text = formatCut(kEventTextMax, lpszFormat, args);
  va_end(args);
  LogPostEventMessage(type, pMsgBoxFlags, CatcherName(pCatcher), lpszSource, nLine, text);
}

void CKEventLog::PostEventMessage(tagEventMessageTypes type, int *pMsgBoxFlags, LPCSTR lpszCatcher,
                                  LPCSTR lpszSource, int nLine, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  CString text = formatCut(kEventTextMax, lpszFormat, args);
  va_end(args);
  LogPostEventMessage(type, pMsgBoxFlags, lpszCatcher, lpszSource, nLine, text);
}

void CKEventLog::PostUserEvent(const CObject *pCatcher, LPCSTR lpszAction, LPCSTR lpszTitle, LPCSTR lpszSource,
                               int nLine, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  CString text = formatCut(kUserTextMax, lpszFormat, args);
  va_end(args);
  LogPostUserEvent(CatcherName(pCatcher), lpszAction, lpszTitle, lpszSource, nLine, text);
}

void CKEventLog::PostUserEvent(LPCSTR lpszCatcher, LPCSTR lpszAction, LPCSTR lpszTitle, LPCSTR lpszSource,
                               int nLine, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  CString text = formatCut(kEventTextMax, lpszFormat, args);
  va_end(args);
  LogPostUserEvent(lpszCatcher, lpszAction, lpszTitle, lpszSource, nLine, text);
}

void CKEventLog::LogPostEventMessage(tagEventMessageTypes type, int *pMsgBoxFlags, LPCSTR lpszCatcher,
                                     LPCSTR lpszSource, int nLine, LPCSTR lpszText) {
  if (int(type) >= int(m_nLevel)) {
    CString body;
    body.Format("%s (%s:%d) %s", lpszCatcher ? lpszCatcher : "", lpszSource ? lpszSource : "", nLine,
                lpszText ? lpszText : "");
    WriteLine(m_strExeLogFileName, labelOf(type), body, FALSE);
  }
  if (pMsgBoxFlags) {
    UINT style = UINT(*pMsgBoxFlags);
    if (style & 0x70) MessageBeep(style & 0x70);
    *pMsgBoxFlags = AfxMessageBox(lpszText ? lpszText : "", style);
  } else if (type == EVT_EXCEPTION) {
    MessageBeep(MB_ICONHAND);
    LPCSTR app = appNameOr(nullptr);
    CString box;
    box.Format(
        "An internal error has occurred in %s.\n"
        "PROTECTION EXCEPTION from \"%s\" @%s:%d\n"
        "Please report this error to Orvane Technical Support as soon as possible.\n"
        "The program will attempt to repair itself when you press OK.",
        app ? app : "this program", lpszCatcher ? lpszCatcher : "", lpszSource ? lpszSource : "", nLine);
    AfxMessageBox(box, MB_ICONHAND | MB_OK);
  }
}

void CKEventLog::LogPostUserEvent(LPCSTR lpszCatcher, LPCSTR lpszAction, LPCSTR lpszTitle, LPCSTR lpszSource,
                                  int nLine, LPCSTR lpszText) {
  CString location, body;
  location.Format("(%s:%d)", lpszSource ? lpszSource : "", nLine);
  body.Format("%s; %s::%s %s %s", lpszTitle ? lpszTitle : "", lpszCatcher ? lpszCatcher : "",
              lpszAction ? lpszAction : "", (LPCSTR)location, lpszText ? lpszText : "");
  WriteLine(m_strExeLogFileName, "User", body, FALSE);
}

BOOL CKEventLog::DirectWrite(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText, LPCSTR lpszAppName,
                             BOOL bBanner, BOOL bTruncate) {
  if (int(type) < int(m_nLevel)) return TRUE;
  LPCSTR app = appNameOr(lpszAppName);
  CString body;
  if (app)
    body.Format("%s: %s", app, lpszText ? lpszText : "");
  else
    body = lpszText ? lpszText : "";
  if (bBanner) {
    CString banner;
    banner.Format("/********* %s ***************************************/\r\n", (LPCSTR)nowText("%x, %X"));
    body = banner + body;
  }
  return WriteLine(lpszFileName, labelOf(type), body, bTruncate);
}

BOOL CKEventLog::LogAppend(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText, LPCSTR lpszAppName) {
  return DirectWrite(type, lpszFileName, lpszText, lpszAppName, FALSE, FALSE);
}
BOOL CKEventLog::LogAppend(tagEventMessageTypes type, LPCSTR lpszText, LPCSTR lpszAppName) {
  return DirectWrite(type, m_strExeLogFileName, lpszText, lpszAppName, FALSE, FALSE);
}
BOOL CKEventLog::LogTruncate(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText,
                             LPCSTR lpszAppName) {
  return DirectWrite(type, lpszFileName, lpszText, lpszAppName, TRUE, TRUE);
}
BOOL CKEventLog::LogTruncate(tagEventMessageTypes type, LPCSTR lpszText, LPCSTR lpszAppName) {
  return DirectWrite(type, m_strExeLogFileName, lpszText, lpszAppName, TRUE, TRUE);
}
BOOL CKEventLog::LogAppendStart(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText,
                                LPCSTR lpszAppName) {
  return DirectWrite(type, lpszFileName, lpszText, lpszAppName, TRUE, FALSE);
}
BOOL CKEventLog::LogAppendStart(tagEventMessageTypes type, LPCSTR lpszText, LPCSTR lpszAppName) {
  return DirectWrite(type, m_strExeLogFileName, lpszText, lpszAppName, TRUE, FALSE);
}

BOOL CKEventLog::LogAssert(LPCSTR lpszFile, int nLine) {
  LPCSTR app = appNameOr(nullptr);
  CString body;
  if (app)
    body.Format("%s: Assertion Failed, File \"%s\" Line %d!", app, lpszFile ? lpszFile : "", nLine);
  else
    body.Format("Assertion Failed, File \"%s\" Line %d!", lpszFile ? lpszFile : "", nLine);
  return WriteLine(m_strExeLogFileName, "ASSERT", body, FALSE);
}

BOOL CKEventLog::LogTrace(LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  CString text = formatCut(kTraceTextMax, lpszFormat, args);
  va_end(args);
  LPCSTR app = appNameOr(nullptr);
  CString body;
  if (app)
    body.Format("%s: %s", app, (LPCSTR)text);
  else
    body = text;
  return WriteLine(m_strExeLogFileName, "TRACE", body, FALSE);
}

BOOL CKEventLog::LogDump(const CObject *) { return m_bEnabled && m_nRefCount > 0 && m_bInit; }

BOOL CKEventLog::WriteLine(LPCSTR lpszFileName, LPCSTR lpszLabel, const CString &body, BOOL bTruncate) {
  CString clean = cleanBody(body);
  if (clean.IsEmpty()) return FALSE;
  CString line;
  line.Format("%s: %s p%ld t%ld %s\r\n", lpszLabel, (LPCSTR)nowText("%d%b%y %H:%M:%S"),
              long(GetCurrentProcessId()), long(GetCurrentThreadId()), (LPCSTR)clean);
  return LogWrite(lpszFileName, line, bTruncate);
}

BOOL CKEventLog::LogWrite(LPCSTR lpszFileName, LPCSTR lpszText, BOOL bTruncate) {
  if (!m_bInit || !m_bEnabled || m_nRefCount <= 0) return FALSE;
  EnterCriticalSection(&m_csFileLock);
  if (s_bWriting) {
    LeaveCriticalSection(&m_csFileLock);
    return FALSE;
  }
  s_bWriting = TRUE;
  BOOL written = FALSE;
  if (!m_strLogPath.IsEmpty() && lpszFileName && *lpszFileName && lpszText && *lpszText) {
    CString full = m_strLogPath;
    char last = full[full.GetLength() - 1];
    if (last != '\\') full += '\\';
    full += lpszFileName;
    DWORD total = DWORD(strlen(lpszText)), done = 0;
    BOOL emptied = !bTruncate;
    // A file another process holds is tried again a few times; then this one
    // line is dropped and the log stays on.
    for (int attempt = 0; attempt <= kWriteRetries && !written; ++attempt) {
      if (attempt) Sleep(kRetryPauseMs);
      HANDLE h = CreateFileA(full, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
      if (h == INVALID_HANDLE_VALUE) continue;
      if (!emptied)
        emptied = SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(h);
      if (emptied && SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER) {
        DWORD n = 0;
        while (done < total && WriteFile(h, lpszText + done, total - done, &n, nullptr) && n > 0) done += n;
        written = done == total;
      }
      CloseHandle(h);
    }
  }
  s_bWriting = FALSE;
  LeaveCriticalSection(&m_csFileLock);
  return written;
}
