// The process-wide event log: one text file per program in the configured
// folder, typed events, user events and direct writes.  All state is static;
// objects only count users.
#pragma once
#include <afx.h>

enum tagEventMessageTypes {
  EVT_EVENT = 0,
  EVT_DEBUG = 1,
  EVT_ALERT = 2,
  EVT_WARNING = 3,
  EVT_ERROR = 4,
  EVT_EXCEPTION = 5,
};

// TRUE when p is a live framework object of this process.
BOOL IsValidObject(const CObject *p);

class CKEventLog {
 public:
  CKEventLog();
  virtual ~CKEventLog();

  // Reads the settings of the "Event Logging" key, prepares the folder and
  // writes the start line; FALSE when already initialised or the folder fails.
  BOOL Init(LPCSTR lpszProgramName);
  static BOOL ReInit(BOOL bEnabled, tagEventMessageTypes nLevel, LPCSTR lpszPath);
  static BOOL IsLoggingEnabled();

  static void PostEventMessage(tagEventMessageTypes type, int *pMsgBoxFlags, const CObject *pCatcher,
                               LPCSTR lpszSource, int nLine, LPCSTR lpszFormat, ...) AFX_PRINTF(6, 7);
  static void PostEventMessage(tagEventMessageTypes type, int *pMsgBoxFlags, LPCSTR lpszCatcher, LPCSTR lpszSource,
                               int nLine, LPCSTR lpszFormat, ...) AFX_PRINTF(6, 7);
  static void PostUserEvent(const CObject *pCatcher, LPCSTR lpszAction, LPCSTR lpszTitle, LPCSTR lpszSource,
                            int nLine, LPCSTR lpszFormat, ...) AFX_PRINTF(6, 7);
  static void PostUserEvent(LPCSTR lpszCatcher, LPCSTR lpszAction, LPCSTR lpszTitle, LPCSTR lpszSource, int nLine,
                            LPCSTR lpszFormat, ...) AFX_PRINTF(6, 7);
  static void LogPostEventMessage(tagEventMessageTypes type, int *pMsgBoxFlags, LPCSTR lpszCatcher,
                                  LPCSTR lpszSource, int nLine, LPCSTR lpszText);
  static void LogPostUserEvent(LPCSTR lpszCatcher, LPCSTR lpszAction, LPCSTR lpszTitle, LPCSTR lpszSource,
                               int nLine, LPCSTR lpszText);

  static BOOL LogAppend(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText, LPCSTR lpszAppName);
  static BOOL LogAppend(tagEventMessageTypes type, LPCSTR lpszText, LPCSTR lpszAppName);
  static BOOL LogTruncate(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText, LPCSTR lpszAppName);
  static BOOL LogTruncate(tagEventMessageTypes type, LPCSTR lpszText, LPCSTR lpszAppName);
  static BOOL LogAppendStart(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText,
                             LPCSTR lpszAppName);
  static BOOL LogAppendStart(tagEventMessageTypes type, LPCSTR lpszText, LPCSTR lpszAppName);
  static BOOL LogAssert(LPCSTR lpszFile, int nLine);
  static BOOL LogTrace(LPCSTR lpszFormat, ...) AFX_PRINTF(1, 2);
  static BOOL LogDump(const CObject *pObject);

  // The catcher text of an object: its run-time class name, the invalid-
  // pointer text, or empty for NULL.
  static CString CatcherName(const CObject *pCatcher);

  static int m_nRefCount;
  static BOOL m_bInit;
  static BOOL m_bEnabled;
  static tagEventMessageTypes m_nLevel;
  static CString m_strLogPath;
  static CString m_strExeLogFileName;
  static CString m_strModuleName;
  static CString m_strTimeUp;
  static CRITICAL_SECTION m_csFileLock;

 protected:
  // Appends (or writes to an emptied file) the text; FALSE when the log is
  // off, the call is nested, or the line was dropped after its retries.
  static BOOL LogWrite(LPCSTR lpszFileName, LPCSTR lpszText, BOOL bTruncate);

 private:
  static BOOL WriteLine(LPCSTR lpszFileName, LPCSTR lpszLabel, const CString &body, BOOL bTruncate);
  static BOOL DirectWrite(tagEventMessageTypes type, LPCSTR lpszFileName, LPCSTR lpszText, LPCSTR lpszAppName,
                          BOOL bBanner, BOOL bTruncate);
  static BOOL s_bWriting;
};
