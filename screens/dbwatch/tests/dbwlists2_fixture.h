// What the tests of the shared server, wait, rollback, file and cache lists
// share: an application that keeps the session ids it was asked for, list
// windows opened as pages of a folder, and a script run inside the undo
// segment dialog's modal loop.
#pragma once
#include "dbwatch_fixture.h"
#include "dbwlists2.h"

#include <functional>
#include <string>
#include <vector>

#include "dlgkitres.h"

namespace dbwtest {

// The test application, keeping the session of every session detail request.
class CSidApp : public CTestApp {
 public:
  std::vector<UINT> m_sids;
  using CTestApp::ActivateDocument;
  BOOL ActivateDocument(CDocumentActivator *activator, BOOL activate) override {
    if (auto *s = dynamic_cast<CSessionDetailActivator *>(activator)) m_sids.push_back(s->m_nSessionID);
    return CTestApp::ActivateDocument(activator, activate);
  }
};
inline CSidApp &sidApp() { return *static_cast<CSidApp *>(K_AfxGetApp()); }

// A command's state as a menu would see it.
struct CmdState : CCmdUI {
  int check = -1, enabled = -1;
  explicit CmdState(UINT id) { m_nID = id; }
  void SetCheck(int c) override { check = c; }
  void Enable(BOOL e) override { enabled = e; }
};
inline int deltaModeEnabled(CView *v) {
  CmdState s(ID_STDDLG_DELTA_MODE);
  s.DoUpdate(v, FALSE);
  return s.enabled;
}

// The view of a list window opened as a page of folder; null when none.
template <class V>
V *openList(COracleInstanceDocument *folder, CRuntimeClass *cls) {
  CDocumentPage *page = folder->OpenDetailList(cls);
  if (!page) return nullptr;
  kuser::pumpMessages(20);
  POSITION pos = page->GetFirstViewPosition();
  return dynamic_cast<V *>(page->GetNextView(pos));
}
inline void closeLists() {
  if (CVirtualDialogDocTemplate *t = app().m_pListTemplate)
    for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition())
      t->GetNextDoc(pos)->OnCloseDocument();
}
inline std::string cell(CStandardDialogView *v, int r, int c) { return std::string(v->m_list.GetItemText(r, c)); }
inline std::string stored(CStandardDialogView *v, int r, int c) { return std::string((*v->m_table[r + 2])[c]); }
// Every row's cells as the list shows them.
inline std::vector<std::vector<std::string>> shown(CStandardDialogView *v) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < v->m_list.GetItemCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < v->m_nColumnCount; ++c) rows.back().push_back(cell(v, r, c));
  }
  return rows;
}
// The list row whose column c reads text; -1 when none.
inline int rowOf(CStandardDialogView *v, int c, const std::string &text) {
  for (int r = 0; r < v->m_list.GetItemCount(); ++r)
    if (cell(v, r, c) == text) return r;
  return -1;
}
inline void selectRow(CStandardDialogView *v, int r) {
  for (int i = 0; i < v->m_list.GetItemCount(); ++i) v->m_list.SetItemState(i, i == r ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Runs script once on the undo segment dialog, from inside its modal loop
// (a timer of the main window looks for it).
inline std::function<void(dbw::CUndoSegmentDialog &)> &undoScript() {
  static std::function<void(dbw::CUndoSegmentDialog &)> script;
  return script;
}
inline void CALLBACK undoTimer(HWND wnd, UINT, UINT_PTR id, DWORD) {
  HWND dlg = ::FindWindowA(nullptr, "Undo Segment Transactions");
  auto *d = dlg ? dynamic_cast<dbw::CUndoSegmentDialog *>(CWnd::FromHandlePermanent(dlg)) : nullptr;
  if (!d) return;
  ::KillTimer(wnd, id);
  auto script = std::move(undoScript());
  undoScript() = nullptr;
  if (script) script(*d);
}
inline void duringUndoDialog(CWnd *main, std::function<void(dbw::CUndoSegmentDialog &)> script) {
  undoScript() = std::move(script);
  ::SetTimer(main->m_hWnd, 0x5e6, 20, undoTimer);
}
// A double click on row r of the dialog's list.
inline void doubleClick(dbw::CUndoSegmentDialog &d, int r) {
  d.m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  NMHDR hdr{d.m_list.m_hWnd, UINT_PTR(1906), UINT(NM_DBLCLK)};
  d.SendMessage(WM_NOTIFY, 1906, LPARAM(&hdr));
}

// A list test on the program's own database: an overview connected to it
// and counting in sigma (each window chooses its own mode).
class ListsPgTest : public PgScreenTest {
 protected:
  static void SetUpTestSuite() { listSuiteSetUp(); }
  explicit ListsPgTest(const char *dbName) : m_dbName(dbName) {}
  // Before the connection: tables and the like.
  virtual void prepareDb() {}
  CTestOverview *doc = nullptr;
  void SetUp() override {
    openDb(m_dbName);
    if (IsSkipped() || HasFatalFailure()) return;
    prepareDb();
    doc = new CTestOverview;
    ASSERT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
    doc->SetDeltaMode(0);
    sidApp().m_sids.clear();
  }
  void TearDown() override {
    closeLists();
    delete doc;
    ScreenTest::TearDown();
  }
  template <class V>
  V *open(CRuntimeClass *cls) {
    return openList<V>(doc, cls);
  }
  static void refresh(CInstOvwDlgView *v) { v->GetListDocument()->OnViewRefreshNow(); }
  static void setSigma(CInstOvwDlgView *v, bool sigma) {
    v->SendMessage(WM_COMMAND, sigma ? ID_STDDLG_SIGMA : ID_STDDLG_DELTA, 0);
  }

 private:
  const char *m_dbName;
};

}  // namespace dbwtest
