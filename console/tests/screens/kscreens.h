// Test classes of the screen libraries' names: each test sets their answers
// here and reads back what the console asked of them.
#pragma once
#include <afxwin.h>

#include <map>
#include <string>
#include <vector>

#include "kzdnodeid.h"
#include "zdwire.h"

class CSqlWindowSplitterWnd;

namespace kscreens {

// What one test document reports.
struct DocState {
  CString user, connect, password, alias;
  BOOL connected = TRUE;
  BOOL replaying = FALSE;
  void *instancePosition = nullptr;
  int trendType = 1;
  CString statement, explainAs, sqlAddress;
  double hashValue = 0;
  CKZdNodeID node;
  bool hasNode = false;
  CSqlWindowSplitterWnd *splitter = nullptr;  // the registered pane of a SQL window
};

struct Script {
  BOOL chooseInstance = TRUE;  // ChooseInstance's answer
  BOOL choosePC = TRUE;        // ChoosePC's answer
  BOOL setSID = TRUE;          // SetSID's answer
  BOOL newConnected = TRUE;    // a new document reports connected
  INT_PTR choosePcAnswer = 2;  // CChoosePCDialog::DoModal (IDCANCEL)
  tagZDNODEID chosen{};        // the identity it then holds
  INT_PTR connectAnswer = 2;   // CConnectOracleInstanceDialog::DoModal (IDCANCEL)
  CString connectString, connectUser, connectPassword, connectAlias;  // what it then holds
  std::vector<std::string> calls;  // "Name argument" of every scripted call
};

Script &script();
// The state of a test document (made on first use).
DocState &state(const CObject *doc);
void reset();
// Whether the call was made (exactly that text).
bool called(const std::string &call);

}  // namespace kscreens
