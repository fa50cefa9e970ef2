// Driving the modal dialogs that the code under test opens itself: a timer
// finds the dialog by its caption inside the modal loop and acts on it.
#pragma once
#include <afxwin.h>

#include "dbwatch_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace dbwobjs {

inline std::string &pendingCaption() {
  static std::string caption;
  return caption;
}
inline std::function<void(HWND)> &pendingAction() {
  static std::function<void(HWND)> act;
  return act;
}
inline void CALLBACK dialogTimer(HWND wnd, UINT, UINT_PTR id, DWORD) {
  HWND dlg = FindWindowA(nullptr, pendingCaption().c_str());
  if (!dlg) return;
  KillTimer(wnd, id);
  auto act = pendingAction();
  act(dlg);
}
// Runs act on the dialog of that caption once it is up.
inline void whenDialog(CWnd *owner, const char *caption, std::function<void(HWND)> act) {
  pendingCaption() = caption;
  pendingAction() = std::move(act);
  SetTimer(owner->m_hWnd, 91, 20, dialogTimer);
}

inline std::string textOf(HWND dlg, int id) {
  char buf[256] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}
inline void click(HWND dlg, int id) {
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dlg, id)));
}
// Fills the edits (in the table's order) and applies, with "Save Filters" as given.
inline void applyFilter(HWND dlg, const std::vector<int> &ids, const std::vector<std::string> &values, bool save) {
  for (size_t i = 0; i < ids.size(); ++i) SetDlgItemTextA(dlg, ids[i], values[i].c_str());
  SendMessageA(GetDlgItem(dlg, 1994), BM_SETCHECK, save ? BST_CHECKED : BST_UNCHECKED, 0);
  click(dlg, 1995);
}
inline const std::vector<int> kSegmentIds = {1884, 1883, 1885, 1886};
inline const std::vector<int> kSynonymIds = {1884, 1883, 1891, 1890};

// A dialog with a script run inside its modal loop, once it is up.
template <class Base>
class CScripted : public Base {
 public:
  using Base::Base;
  std::function<void(CScripted &)> script;

 protected:
  static constexpr UINT WM_SCRIPT = WM_APP + 23;
  BOOL OnInitDialog() override {
    BOOL r = Base::OnInitDialog();
    this->PostMessage(WM_SCRIPT);
    return r;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SCRIPT) {
      if (script) script(*this);
      return 0;
    }
    return Base::WindowProc(message, wParam, lParam);
  }
};

// A screen test with an overview connected to the program's own database.
class ConnectedTest : public dbwtest::PgScreenTest {
 protected:
  static void SetUpTestSuite() { dbwtest::listSuiteSetUp(); }
  dbwtest::CTestOverview *doc = nullptr;
  // False when the test is to stop (skipped or failed).
  bool connectTo(const char *dbName) {
    openDb(dbName);
    if (IsSkipped() || HasFatalFailure()) return false;
    doc = new dbwtest::CTestOverview;
    EXPECT_TRUE(doc->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1));
    return !HasFailure();
  }
  void TearDown() override {
    if (CVirtualDialogDocTemplate *t = dbwtest::app().m_pListTemplate)
      for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition())
        t->GetNextDoc(pos)->OnCloseDocument();
    delete doc;
    doc = nullptr;
    ScreenTest::TearDown();
  }
};

}  // namespace dbwobjs
