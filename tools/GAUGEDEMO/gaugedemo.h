// GAUGEDEMO: the application object.
#pragma once
#include <afxwin.h>

#include "eventlog.h"

class CGaugeDemoApp : public CWinApp {
 public:
  CGaugeDemoApp() = default;
  BOOL InitInstance() override;

  CKEventLog m_eventLog;
};
