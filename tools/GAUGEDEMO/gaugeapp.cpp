#include "gaugedemo.h"

#include <afxdisp.h>

#include "ocxsheet.h"

BOOL CGaugeDemoApp::InitInstance() {
  AfxEnableControlContainer();
  m_eventLog.Init(m_pszAppName);
  Enable3dControls();
  COcxPropertySheet sheet;
  m_pMainWnd = &sheet;
  sheet.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
