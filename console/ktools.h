// The outside tools the console starts: telnet and the command-line SQL tool,
// each from an argument vector and never through a shell.
#pragma once
#include <afxwin.h>

#include <string>
#include <vector>

class CConnectionDocument;

// A text value of a machine-wide key, read into at most 512 bytes and ended
// inside them; `rc` gets the result the debug lines show (234 for a text too
// long).  FALSE when the value is missing or too long.
BOOL KReadMachineText(HKEY key, LPCSTR lpszValue, CString &out, LONG *rc);

// The SQL tool for the "EXECUTE_SQL" value V: V followed by "w" when "Vw.exe"
// is on the search path, else V.
CString KSqlToolName(const CString &value);

// "user@connect" for a document whose user, password and connect string are
// all known; "" otherwise.  The password is never part of it.
CString KSqlLogon(CConnectionDocument *pDoc);

// Starts a program from its arguments (the first names it, looked up on the
// search path), normal priority, not waited for.
BOOL KStartTool(const std::vector<std::string> &args);

// Beep and the exclamation box over the window.
void KToolError(CWnd *pWnd, LPCSTR lpszText, LPCSTR lpszCaption);

// SQL Plus: the tool named by "EXECUTE_SQL" (else "sqlplus"), logged on to
// the document's database when it has a logon; failures shown over pOwner.
// The debug lines name pOwner and lpszSource.
void KStartSqlPlus(CWnd *pOwner, CConnectionDocument *pDoc, LPCSTR lpszSource);
// Telnet: "telnet.exe" on the search path.
void KStartTelnet(CWnd *pOwner);
