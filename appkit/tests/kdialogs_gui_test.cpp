// The framework's small dialogs on the offscreen platform: pop-ups over a
// screen rectangle that close when another window is activated, the list
// dialog's least height, and the wide caret.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "kdialogs.h"
#include "kuser.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

enum { IDD_LISTTEST = 9201, IDC_LISTTEST = 9202, IDD_DOATEST = 9203, ID_PICK = 33001 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_LISTTEST, "List", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 0,
                       0, 200, 120, {{IDC_LISTTEST, "SysListView32", "", WS_BORDER, 0, 20, 200, 100}}});
  t.dialogs.push_back({IDD_DOATEST, "Doa", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION, 0, 0, 100, 50, {}});
  return t;
}());

class CPickFrame : public CFrameWnd {
 public:
  std::vector<UINT> picked;
  afx_msg void OnPick() { picked.push_back(ID_PICK); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPickFrame, CFrameWnd)
  ON_COMMAND(ID_PICK, OnPick)
END_MESSAGE_MAP()

class CTestListDialog : public CKListDialog {
 public:
  CTestListDialog() : CKListDialog(IDD_LISTTEST, nullptr, nullptr) {}

 protected:
  void DoDataExchange(CDataExchange *pDX) override {
    CKListDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LISTTEST, m_listCtrl);
  }
};

class DialogsTest : public ::testing::Test {
 protected:
  CPickFrame *frame = nullptr;
  CFrameWnd *other = nullptr;
  void SetUp() override {
    frame = new CPickFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    other = new CFrameWnd;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(620, 0, 800, 200)));
  }
  void TearDown() override {
    other->DestroyWindow();
    frame->DestroyWindow();
    kuser::pumpMessages(10);
  }
  // Another window of the program becomes active.
  void activateOther() {
    other->ShowWindow(SW_SHOW);
    other->SetActiveWindow();
    kuser::pumpMessages(100);
  }
  static CRect windowRect(HWND h) {
    CRect r;
    ::GetWindowRect(h, &r);
    return r;
  }
};

TEST_F(DialogsTest, EditFullWidensToItsTextOnlyInFitModeZero) {
  const char *text = "A text much wider than the narrow cell it covers";
  for (int mode : {0, 1}) {
    auto *dlg = new CEditFullDialog(frame, CRect(100, 100, 140, 118), mode, text);
    ASSERT_TRUE(dlg->Create());
    HWND h = dlg->m_hWnd;
    int width;
    {
      CClientDC dc(dlg);
      width = dc.GetTextExtent(text).cx;
    }
    ASSERT_GT(width, 40);
    CRect r = windowRect(h);
    EXPECT_EQ(r.left, 100) << mode;
    EXPECT_EQ(r.top, 100) << mode;
    EXPECT_EQ(r.bottom, 123) << mode;  // 5 lower than the cell
    EXPECT_EQ(r.Width(), mode == 0 ? width : 40) << mode;
    CString shown;
    dlg->m_editFull.GetWindowText(shown);
    EXPECT_EQ(shown, text);
    dlg->DestroyWindow();  // deletes the object
    EXPECT_FALSE(::IsWindow(h));
  }
}

TEST_F(DialogsTest, ActivatingAnotherWindowClosesAndDeletesThePopUps) {
  auto *full = new CEditFullDialog(frame, CRect(10, 10, 200, 30), 1, "full");
  ASSERT_TRUE(full->Create());
  HWND fh = full->m_hWnd;
  kuser::pumpMessages(50);
  EXPECT_TRUE(::IsWindow(fh));
  activateOther();
  EXPECT_FALSE(::IsWindow(fh));
  EXPECT_FALSE(AfxIsLiveObject(full));

  other->ShowWindow(SW_HIDE);
  auto *btn = new CEditBtnDialog(frame, CRect(10, 10, 200, 30), "btn", ID_PICK);
  ASSERT_TRUE(btn->Create());
  HWND bh = btn->m_hWnd;
  kuser::pumpMessages(50);
  EXPECT_TRUE(::IsWindow(bh));
  activateOther();
  EXPECT_FALSE(::IsWindow(bh));
  EXPECT_FALSE(AfxIsLiveObject(btn));
  EXPECT_TRUE(frame->picked.empty());
}

// A modal pop-up of the same kind never closes on deactivation.
CFrameWnd *g_other = nullptr;
bool g_aliveAfterDeactivation = false;
void CALLBACK deactivateModal(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dlg = ::FindWindowA(nullptr, "Doa");
  if (!dlg) return;
  ::KillTimer(nullptr, id);
  g_other->ShowWindow(SW_SHOW);
  g_other->SetActiveWindow();
  kuser::pumpMessages(100);
  g_aliveAfterDeactivation = ::IsWindow(dlg);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(DialogsTest, ModalDoaDialogStaysWhenAnotherWindowIsActivated) {
  g_other = other;
  g_aliveAfterDeactivation = false;
  CDoaDialog dlg(IDD_DOATEST, frame, nullptr);
  ::SetTimer(nullptr, 0, 20, deactivateModal);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(g_aliveAfterDeactivation);
}

TEST_F(DialogsTest, EditBtnUndoesTypingAndRoutesItsButtonToTheParent) {
  {
    // The same key typed into a plain field changes it.
    CEdit plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, 78));
    plain.SetFocus();
    kuser::injectKey('X', "X");
    kuser::pumpMessages(50);
    CString typed;
    plain.GetWindowText(typed);
    EXPECT_EQ(typed, "X");
    plain.DestroyWindow();
  }
  auto *dlg = new CEditBtnDialog(frame, CRect(50, 60, 250, 80), "fixed", ID_PICK);
  ASSERT_TRUE(dlg->Create());
  HWND h = dlg->m_hWnd;
  CRect r = windowRect(h);
  EXPECT_EQ(r, CRect(50, 60, 250, 80));
  // The field fills the left, the button is the square at the right end.
  CRect edit = windowRect(dlg->m_editDeb.m_hWnd), button = windowRect(dlg->m_btnDeb.m_hWnd);
  CRect client;
  dlg->GetClientRect(&client);
  EXPECT_EQ(edit.Width(), client.Width() - client.Height());
  EXPECT_EQ(button.Width(), client.Height() - 1);
  EXPECT_EQ(::GetFocus(), dlg->m_editDeb.m_hWnd);
  kuser::injectKey('X', "X");
  kuser::pumpMessages(50);
  CString shown;
  dlg->m_editDeb.GetWindowText(shown);
  EXPECT_EQ(shown, "fixed");
  ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_EDITBTN_BUTTON, BN_CLICKED), LPARAM(dlg->m_btnDeb.m_hWnd));
  EXPECT_EQ(frame->picked, std::vector<UINT>{ID_PICK});
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(AfxIsLiveObject(dlg));
}

TEST_F(DialogsTest, ListDialogKeepsSixtyPixelsBelowTheListTop) {
  auto *dlg = new CTestListDialog;
  ASSERT_TRUE(dlg->Create(frame));
  HWND h = dlg->m_hWnd;
  CRect win = windowRect(h), list = windowRect(dlg->m_listCtrl.m_hWnd);
  const int least = list.top - win.top + 60;
  dlg->SetWindowPos(nullptr, 0, 0, win.Width(), 10, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(windowRect(h).Height(), least);
  dlg->SetWindowPos(nullptr, 0, 0, win.Width(), least + 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(windowRect(h).Height(), least + 40);
  // The list covers the client below its top, a pixel beyond on the left, right and bottom.
  CRect client, l;
  dlg->GetClientRect(&client);
  dlg->m_listCtrl.GetWindowRect(&l);
  dlg->ScreenToClient(&l);
  EXPECT_EQ(l.left, -1);
  EXPECT_EQ(l.right, client.right + 1);
  EXPECT_EQ(l.bottom, client.bottom + 1);
  dlg->DestroyWindow();
  EXPECT_FALSE(AfxIsLiveObject(dlg));
}

TEST_F(DialogsTest, CaretEditCaretIsWideAndOneLineHigh) {
  CCaretEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), frame, 77));
  CFont font;
  font.CreatePointFont(100, "MS Sans Serif");
  edit.SetFont(&font, FALSE);
  edit.SetFocus();
  HWND owner = nullptr;
  SIZE size{};
  bool visible = false;
  ASSERT_TRUE(kuser::caretOf(owner, size, visible));
  EXPECT_EQ(owner, edit.m_hWnd);
  EXPECT_TRUE(visible);
  EXPECT_EQ(size.cx, std::max(3, ::GetSystemMetrics(SM_CXBORDER)));
  CClientDC dc(&edit);
  CFont *old = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  EXPECT_EQ(size.cy, tm.tmHeight);
  frame->SetFocus();
  EXPECT_FALSE(kuser::caretOf(owner, size, visible));
  edit.DestroyWindow();
}

}  // namespace
