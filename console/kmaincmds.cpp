// The main frame's own commands: the active screen's setting switches, the
// bars' visibility, Back / Forward / Go To through the history of screens,
// the event log options, Connect, PC Viewer and the outside tools.
#include "dbwatch.h"
#include "eventlog.h"
#include "hostview.h"
#include "kchild.h"
#include "kconsres.h"
#include "kdoctempl.h"
#include "keyring.h"
#include "kgotodlg.h"
#include "klogdlg.h"
#include "kmainfrm.h"
#include "kmdiapp.h"
#include "ksqldlg.h"
#include "ktools.h"
#include "kzdnodeid.h"

namespace {
const char kSource[] = "KCONSOLEMain";

void userEvent(CKMDIMainFrame *frame, LPCSTR action, int line) {
  CKEventLog::PostUserEvent(frame, action, "", kSource, line, "%s", "");
}

bool barVisible(CControlBar *bar) { return bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE); }

// Activates the history entry at pos without changing the history.
void activateAt(POSITION pos) {
  CConnectionDocument *doc = CKDocTemplate::GetHistoryListDocumentAt(pos);
  if (!doc || !CKDocTemplate::SetCurrentHistoryListPosition(pos)) return;
  if (CKMDIApp *app = K_MDIApp()) app->ActivateDocument(doc, FALSE);
}

// The entry before (back) or after the current one; NULL when there is none.
POSITION stepFromCurrent(bool back) {
  POSITION pos = CKDocTemplate::GetCurrentHistoryListPosition();
  if (!pos) return nullptr;
  if (back)
    CKDocTemplate::GetHistoryListPrevDocument(pos);
  else
    CKDocTemplate::GetHistoryListNextDocument(pos);
  return pos;
}
}  // namespace

// ---- the screen's settings -----------------------------------------------------------------

void CKMDIMainFrame::OnViewDeltaMode() {
  CConnectionDocument *doc = GetActiveConnectionDocument();
  if (!doc) return;
  doc->SetDeltaMode(!doc->GetDeltaMode());
  m_wndDialogBarTop.OnUpdate(doc);
}

void CKMDIMainFrame::OnUpdateViewDeltaMode(CCmdUI *pCmdUI) {
  CConnectionDocument *doc = GetActiveConnectionDocument();
  pCmdUI->Enable(doc && doc->HasDeltaMode());
  pCmdUI->SetCheck(doc && doc->GetDeltaMode() ? 1 : 0);
}

void CKMDIMainFrame::OnViewAutoRefresh() {
  CConnectionDocument *doc = GetActiveConnectionDocument();
  if (!doc) return;
  doc->SetAutoRefresh(!doc->GetAutoRefresh());
  m_wndDialogBarTop.OnUpdate(doc);
}

void CKMDIMainFrame::OnUpdateViewAutoRefresh(CCmdUI *pCmdUI) {
  CConnectionDocument *doc = GetActiveConnectionDocument();
  pCmdUI->Enable(doc != nullptr);
  pCmdUI->SetCheck(doc && doc->GetAutoRefresh() ? 1 : 0);
}

void CKMDIMainFrame::OnViewRefreshOnActivate() {
  CConnectionDocument *doc = GetActiveConnectionDocument();
  if (!doc) return;
  doc->SetRefreshOnActivate(!doc->GetRefreshOnActivate());
  m_wndDialogBarTop.OnUpdate(doc);
}

void CKMDIMainFrame::OnUpdateViewRefreshOnActivate(CCmdUI *pCmdUI) {
  CConnectionDocument *doc = GetActiveConnectionDocument();
  pCmdUI->Enable(doc != nullptr);
  pCmdUI->SetCheck(doc && doc->GetRefreshOnActivate() ? 1 : 0);
}

// ---- bars ---------------------------------------------------------------------------------------

void CKMDIMainFrame::OnViewTopToolbar() {
  if (m_pTopDialogBar != &m_wndDialogBarTop) return;
  ShowControlBar(&m_wndDialogBarTop, !barVisible(&m_wndDialogBarTop), FALSE);
  RecalcLayout();
}

void CKMDIMainFrame::OnUpdateViewTopToolbar(CCmdUI *pCmdUI) {
  pCmdUI->Enable(m_pTopDialogBar == &m_wndDialogBarTop);
  pCmdUI->SetCheck(barVisible(&m_wndDialogBarTop) ? 1 : 0);
}

void CKMDIMainFrame::OnViewLeftToolbar() {
  ShowControlBar(&m_wndDialogBarLeftEdge, !barVisible(&m_wndDialogBarLeftEdge), FALSE);
  RecalcLayout();
}

void CKMDIMainFrame::OnUpdateViewLeftToolbar(CCmdUI *pCmdUI) {
  pCmdUI->SetCheck(barVisible(&m_wndDialogBarLeftEdge) ? 1 : 0);
}

void CKMDIMainFrame::OnViewBottomToolbar() {
  if (!m_pBottomDialogBar) return;
  ShowControlBar(m_pBottomDialogBar, !barVisible(m_pBottomDialogBar), FALSE);
  RecalcLayout();
}

void CKMDIMainFrame::OnUpdateViewBottomToolbar(CCmdUI *pCmdUI) {
  if (!m_pBottomDialogBar) {
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(barVisible(m_pBottomDialogBar) ? 1 : 0);
}

// ---- history ------------------------------------------------------------------------------------

void CKMDIMainFrame::OnLeftBarBack() {
  userEvent(this, "OnLeftBarBack()", __LINE__);
  if (POSITION pos = stepFromCurrent(true)) activateAt(pos);
}

void CKMDIMainFrame::OnUpdateLeftBarBack(CCmdUI *pCmdUI) { pCmdUI->Enable(stepFromCurrent(true) != nullptr); }

void CKMDIMainFrame::OnLeftBarForward() {
  userEvent(this, "OnLeftBarForward()", __LINE__);
  if (POSITION pos = stepFromCurrent(false)) activateAt(pos);
}

void CKMDIMainFrame::OnUpdateLeftBarForward(CCmdUI *pCmdUI) { pCmdUI->Enable(stepFromCurrent(false) != nullptr); }

void CKMDIMainFrame::OnLeftBarHistory() {
  userEvent(this, "OnLeftBarHistory()", __LINE__);
  CGotoDialog dlg(this, nullptr);
  if (dlg.DoModal() == IDOK && dlg.m_SelectedPosition) activateAt(dlg.m_SelectedPosition);
}

void CKMDIMainFrame::OnUpdateLeftBarHistory(CCmdUI *pCmdUI) {
  POSITION head = CKDocTemplate::GetHistoryListHeadPosition();
  pCmdUI->Enable(head && head != CKDocTemplate::GetHistoryListTailPosition());
}

// ---- options ------------------------------------------------------------------------------------

void CKMDIMainFrame::OnOptionsEventLog() {
  userEvent(this, "OnOptionsEventLog()", __LINE__);
  CEventLoggingDialog dlg(nullptr);
  dlg.DoModal();
}

void CKMDIMainFrame::OnOptionsSQLScriptDir() {
  userEvent(this, "OnOptionsSQLScriptDir()", __LINE__);
  RunSQLScriptFlow(TRUE);
}

void CKMDIMainFrame::RunSQLScriptFlow(BOOL ask) {
  if (ask) {
    CSqlScriptPathDialog path(this);
    if (path.DoModal() != IDOK) return;
    m_strSQLScriptPath = path.GetPath();
  }
  CKWritableKeyRing().WriteSQLScriptPath(m_strSQLScriptPath);
  CSqlScriptsDialog scripts(m_strSQLScriptPath, GetActiveConnectionDocument(), this);
  scripts.DoModal();
}

// ---- screens ------------------------------------------------------------------------------------

void CKMDIMainFrame::OnLeftbarConnectInstance() {
  userEvent(this, "OnLeftbarConnectInstance()", __LINE__);
  CConnectOracleInstanceDialog dlg(nullptr);
  INT_PTR answer = dlg.DoModal();
  {
    CClientDC dc(this);
    m_colors.InitPalette("kpal24.dat", &dc);
    m_colors.RealizePalette(&dc);
  }
  UpdateWindow();
  if (answer != IDOK) return;
  CInstanceOverviewActivator activator(dlg.GetConnectString(), dlg.GetUserID(), dlg.GetPassword(),
                                       dlg.GetAliasName());
  if (CKMDIApp *app = K_MDIApp()) app->ActivateDocument(&activator, TRUE);
}

void CKMDIMainFrame::OnLeftbarPcviewer() {
  userEvent(this, "OnLeftbarPcviewer()", __LINE__);
  if (!KEnsureNetworkSide(this)) return;
  CKMDIApp *app = K_MDIApp();
  CChoosePCDialog dlg(this, app ? app->GetNode() : nullptr, nullptr, nullptr);
  INT_PTR answer = dlg.DoModal();
  UpdateWindow();
  if (answer != IDOK || !app) return;
  CKZdNodeID node(dlg.GetDest());
  CZdNodeActivator activator(node);
  app->ActivateDocument(&activator, TRUE);
}

// ---- outside tools ------------------------------------------------------------------------------

void CKMDIMainFrame::OnLeftbarTelnet() {
  userEvent(this, "OnLeftbarTelnet()", __LINE__);
  KStartTelnet(this);
}

void CKMDIMainFrame::OnLeftbarSQLPlus() {
  userEvent(this, "OnLeftbarSQLPlus()", __LINE__);
  KStartSqlPlus(this, GetActiveConnectionDocument(), kSource);
}

void CKMDIMainFrame::OnLeftbarSQLScript() {
  userEvent(this, "OnLeftbarSQLPlus()", __LINE__);
  HKEY key = nullptr;
  LONG rc = ::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, KEY_READ, &key);
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, __LINE__, "Attempt to open Software\\Orvane = %ld",
                               long(rc));
  BOOL known = FALSE;
  if (rc == ERROR_SUCCESS) {
    CString folder;
    BOOL present = KReadMachineText(key, "SQLSCRIPT_DIR", folder, &rc);
    ::RegCloseKey(key);
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSource, __LINE__, "Attempt to get SQLSCRIPT_DIR = %ld",
                                 long(rc));
    if (present) {
      m_strSQLScriptPath = folder;
      known = !folder.IsEmpty();
    }
  }
  RunSQLScriptFlow(!known);
}
