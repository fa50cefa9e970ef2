#include "ktools.h"

#include <cstring>

#include "conndoc.h"
#include "eventlog.h"
#include "kplatform.h"

BOOL KReadMachineText(HKEY key, LPCSTR lpszValue, CString &out, LONG *rc) {
  char text[512] = {};
  DWORD type = 0, size = sizeof text;
  LONG r = ::RegQueryValueEx(key, lpszValue, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
  bool ended = r == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && memchr(text, 0, sizeof text);
  if (rc) *rc = ended ? ERROR_SUCCESS : r ? r : ERROR_MORE_DATA;
  if (!ended) return FALSE;
  out = text;
  return TRUE;
}

CString KSqlToolName(const CString &value) {
  char found[MAX_PATH];
  CString windowed = value + "w";
  if (::SearchPath(nullptr, windowed + ".exe", nullptr, sizeof found, found, nullptr) != 0) return windowed;
  return value;
}

CString KSqlLogon(CConnectionDocument *pDoc) {
  if (!pDoc) return "";
  CString user = pDoc->GetUserID(), password = pDoc->GetPassword(), connect = pDoc->GetConnectString();
  if (user.IsEmpty() || password.IsEmpty() || connect.IsEmpty()) return "";
  return user + "@" + connect;
}

BOOL KStartTool(const std::vector<std::string> &args) {
  std::string line = kplat::joinCommandLine(args);
  STARTUPINFO startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  memset(&info, 0, sizeof info);
  if (!::CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                       &startup, &info))
    return FALSE;
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return TRUE;
}

void KToolError(CWnd *pWnd, LPCSTR lpszText, LPCSTR lpszCaption) {
  ::MessageBeep(MB_ICONEXCLAMATION);
  if (pWnd && pWnd->m_hWnd)
    pWnd->MessageBox(lpszText, lpszCaption, MB_ICONEXCLAMATION);
  else
    ::MessageBox(nullptr, lpszText, lpszCaption, MB_ICONEXCLAMATION);
}

void KStartSqlPlus(CWnd *pOwner, CConnectionDocument *pDoc, LPCSTR lpszSource) {
  std::vector<std::string> args;
  HKEY key = nullptr;
  LONG rc = ::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, KEY_READ, &key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, pOwner, lpszSource, __LINE__,
                               "Attempt to open Software\\Oracle = %ld", long(rc));
  CString value;
  BOOL haveTool = FALSE;
  if (rc == ERROR_SUCCESS) {
    haveTool = KReadMachineText(key, "EXECUTE_SQL", value, &rc);
    ::RegCloseKey(key);
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, pOwner, lpszSource, __LINE__, "Attempt to get EXECUTE_SQL = %ld",
                                 long(rc));
  }
  if (!haveTool) {
    args.push_back("sqlplus");
  } else {
    args.push_back(LPCSTR(KSqlToolName(value)));
    CString logon = KSqlLogon(pDoc);
    if (!logon.IsEmpty()) args.push_back(LPCSTR(logon));
  }
  if (!KStartTool(args)) KToolError(pOwner, "Error executing SQL Plus!", "SQL Execution Error");
}

void KStartTelnet(CWnd *pOwner) {
  if (!KStartTool({"telnet.exe"})) KToolError(pOwner, "Error executing Telnet!", "Telnet Execution Error");
}
