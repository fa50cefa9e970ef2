// Dialogs from templates: data exchange and validation, keys, control colours
// and owner draw, command-UI and routing, property sheets, file dialogs and a
// screenshot of a sample dialog.
#include <afxdlgs.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "afxtest.h"
#include "kuser.h"

namespace {

enum {
  IDD_FORM = 8100, IDD_COLORS = 8101, IDD_PAGE1 = 8102, IDD_PAGE2 = 8103, IDB_SHOT = 8104,
  IDC_NAME = 1000, IDC_COUNT, IDC_FLAG, IDC_RADIO1, IDC_RADIO2, IDC_KIND, IDC_LIST, IDC_LABEL, IDC_OWNER, IDC_EDIT,
  ID_NOHANDLER = 5000, ID_UPDATED, ID_OWNERCMD,
  WM_SCRIPT = WM_APP + 1,
};

const DWORD kTab = WS_TABSTOP;
kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_FORM, "Connect", "MS Sans Serif", 8, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                       0, 0, 200, 140,
                       {
                           {IDC_LABEL, "STATIC", "&Name:", SS_LEFT, 7, 9, 40, 8},
                           {IDC_NAME, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | kTab, 50, 7, 80, 12},
                           {-1, "STATIC", "&Count:", SS_LEFT, 7, 25, 40, 8},
                           {IDC_COUNT, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | kTab, 50, 23, 40, 12},
                           {IDC_FLAG, "BUTTON", "&Flag", BS_AUTOCHECKBOX | kTab, 7, 40, 60, 10},
                           {IDC_RADIO1, "BUTTON", "One", BS_AUTORADIOBUTTON | WS_GROUP | kTab, 7, 54, 40, 10},
                           {IDC_RADIO2, "BUTTON", "Two", BS_AUTORADIOBUTTON, 50, 54, 40, 10},
                           {IDC_KIND, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_GROUP | kTab, 7, 68, 80, 60},
                           {IDC_LIST, "LISTBOX", "", LBS_NOTIFY | WS_BORDER | kTab, 100, 40, 90, 50},
                           {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | kTab, 140, 7, 50, 14},
                           {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | kTab, 140, 24, 50, 14},
                       }});
  t.dialogs.push_back({IDD_COLORS, "Sample", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 160, 90,
                       {
                           {IDC_LABEL, "STATIC", "Coloured text", SS_LEFT, 10, 10, 80, 10},
                           {IDC_EDIT, "EDIT", "edit", WS_BORDER | kTab, 10, 26, 80, 12},
                           {IDC_OWNER, "BUTTON", "", BS_OWNERDRAW | kTab, 10, 44, 40, 20},
                           {IDC_LIST, "LISTBOX", "", WS_BORDER, 100, 10, 50, 40},
                           {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | kTab, 100, 66, 50, 14},
                       }});
  t.dialogs.push_back({IDD_PAGE1, "General", "MS Sans Serif", 8, WS_CHILD | WS_CAPTION, 0, 0, 150, 60,
                       {{IDC_NAME, "EDIT", "", WS_BORDER | kTab, 10, 10, 80, 12}}});
  t.dialogs.push_back({IDD_PAGE2, "Limits", "MS Sans Serif", 8, WS_CHILD | WS_CAPTION, 0, 0, 150, 80,
                       {{IDC_COUNT, "EDIT", "", WS_BORDER | kTab, 10, 10, 40, 12}}});
  t.bitmaps.push_back({IDB_SHOT, "artefacts/dlg_sample.png", ""});
  return t;
}());

std::vector<std::string> g_boxes;  // texts of the message boxes answered

// The connect form: every kind of exchange the system uses.
class FormDialog : public CDialog {
 public:
  FormDialog() : CDialog(IDD_FORM) {}
  CString m_name = "orcl";
  int m_count = 5;
  int m_flag = 1;
  int m_radio = 1;
  CString m_kind = "TCP";
  CString m_item = "beta";
  CEdit m_edit;
  CComboBox m_kindBox;
  CListBox m_list;
  std::function<void(FormDialog &)> script;  // run once the dialog is up
  int oks = 0;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetTimer(99, 5000, nullptr);  // a dialog the test failed to end ends itself
    PostMessage(WM_SCRIPT);
    return TRUE;
  }
  void DoDataExchange(CDataExchange *dx) override {
    if (!dx->m_bSaveAndValidate) {
      DDX_Control(dx, IDC_KIND, m_kindBox);
      DDX_Control(dx, IDC_LIST, m_list);
      if (m_kindBox.GetCount() == 0)
        for (const char *s : {"TCP", "IPX", "NetBEUI"}) m_kindBox.AddString(s);
      if (m_list.GetCount() == 0)
        for (const char *s : {"alpha", "beta", "gamma"}) m_list.AddString(s);
    }
    DDX_Control(dx, IDC_NAME, m_edit);
    DDX_Text(dx, IDC_NAME, m_name);
    DDV_MaxChars(dx, m_name, 5);
    DDX_Text(dx, IDC_COUNT, m_count);
    DDV_MinMaxInt(dx, m_count, 1, 99);
    DDX_Check(dx, IDC_FLAG, m_flag);
    DDX_Radio(dx, IDC_RADIO1, m_radio);
    DDX_CBString(dx, IDC_KIND, m_kind);
    DDX_LBString(dx, IDC_LIST, m_item);
  }
  void OnOK() override {
    ++oks;
    CDialog::OnOK();
  }
  void press(int key) { ::PostMessageA(::GetFocus() ? ::GetFocus() : m_edit.m_hWnd, WM_KEYDOWN, key, 0); }

 protected:
  afx_msg LRESULT OnScript(WPARAM, LPARAM) {
    if (script) script(*this);
    return 0;
  }
  afx_msg void OnTimer(UINT_PTR) { EndDialog(-2); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FormDialog, CDialog)
  ON_MESSAGE(WM_SCRIPT, OnScript)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CString text(CWnd *w) {
  CString s;
  w->GetWindowText(s);
  return s;
}

class Dlg : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    kuser::setMessageBoxHook([](HWND, const std::string &t, const std::string &, UINT) {
      g_boxes.push_back(t);
      return IDOK;
    });
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    kuser::setMenuHook(nullptr);
    kuser::setFileDialogHook(nullptr);
  }
};

TEST_F(Dlg, TemplateControlsAndDataExchangeBothWays) {
  FormDialog d;
  d.script = [](FormDialog &d) {
    // The template's controls, with their ids and texts, hold the members.
    EXPECT_EQ(text(d.GetDlgItem(IDC_LABEL)), CString("&Name:"));
    EXPECT_EQ(text(d.GetDlgItem(IDOK)), CString("OK"));
    EXPECT_EQ(text(d.GetDlgItem(IDC_NAME)), CString("orcl"));
    EXPECT_EQ(text(d.GetDlgItem(IDC_COUNT)), CString("5"));
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_FLAG), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_RADIO1), 0u);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_RADIO2), 1u);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_KIND, CB_GETCURSEL), 2);  // sorted: IPX NetBEUI TCP
    EXPECT_EQ(d.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, IDC_NAME)), &d.m_edit);  // DDX_Control subclassed it
    EXPECT_EQ(d.m_edit.GetLimitText(), 5u);  // DDV_MaxChars limits the field
    // The user changes everything, then presses Enter.
    d.SetDlgItemText(IDC_NAME, "prod");
    d.SetDlgItemText(IDC_COUNT, " 42 ");
    d.CheckDlgButton(IDC_FLAG, 0);
    d.SendDlgItemMessage(IDC_RADIO1, BM_CLICK);
    d.SendDlgItemMessage(IDC_KIND, CB_SETCURSEL, 0);
    d.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 2);
    d.GotoDlgCtrl(d.GetDlgItem(IDC_COUNT));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDC_COUNT));
    d.NextDlgCtrl();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDC_FLAG));
    d.press(VK_RETURN);
  };
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_hWnd, nullptr);
  EXPECT_EQ(d.m_name, CString("prod"));
  EXPECT_EQ(d.m_count, 42);
  EXPECT_EQ(d.m_flag, 0);
  EXPECT_EQ(d.m_radio, 0);
  EXPECT_EQ(d.m_kind, CString("IPX"));
  EXPECT_EQ(d.m_item, CString("gamma"));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Dlg, EscapeCancelsWithoutTouchingTheMembers) {
  FormDialog d;
  d.script = [](FormDialog &d) {
    d.SetDlgItemText(IDC_NAME, "other");
    d.press(VK_ESCAPE);
  };
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(d.m_name, CString("orcl"));
  EXPECT_EQ(d.oks, 0);
}

// A refused value keeps the dialog open with the framework's message; the fixed value ends it.
TEST_F(Dlg, ValidationRefusesWithTheFrameworksMessages) {
  CString tooLong, range, whole;
  ASSERT_TRUE(tooLong.LoadString(AFX_IDP_PARSE_STRING_SIZE));
  EXPECT_EQ(tooLong, CString("Please enter no more than %d characters."));
  tooLong.Format(static_cast<LPCSTR>(CString(MAKEINTRESOURCE(AFX_IDP_PARSE_STRING_SIZE))), 5);
  range.Format(static_cast<LPCSTR>(CString(MAKEINTRESOURCE(AFX_IDP_PARSE_INT_RANGE))), 1L, 99L);
  whole.LoadString(AFX_IDP_PARSE_INT);

  struct Case {
    const char *name, *count;
    CString prompt;
    int refusedId;  // the field that gets the focus back
  } cases[] = {
      {"toolong", "5", tooLong, IDC_NAME},
      {"ok", "100", range, IDC_COUNT},
      {"ok", "4x", whole, IDC_COUNT},
  };
  for (const Case &c : cases) {
    g_boxes.clear();
    FormDialog d;
    int focusAfter = 0;
    bool openAtBox = false;
    kuser::setMessageBoxHook([&](HWND, const std::string &t, const std::string &, UINT type) {
      g_boxes.push_back(t);
      EXPECT_EQ(type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
      openAtBox = ::IsWindowVisible(d.m_hWnd);
      d.PostMessage(WM_SCRIPT);  // the user reads it, then corrects the fields
      return IDOK;
    });
    d.script = [&, first = true](FormDialog &d) mutable {
      if (first) {
        first = false;
        d.SetDlgItemText(IDC_NAME, c.name);
        d.SetDlgItemText(IDC_COUNT, c.count);
        d.press(VK_RETURN);
        return;
      }
      focusAfter = ::GetDlgCtrlID(::GetFocus());
      d.SetDlgItemText(IDC_NAME, "good");
      d.SetDlgItemText(IDC_COUNT, "7");
      d.press(VK_RETURN);
    };
    EXPECT_EQ(d.DoModal(), IDOK) << c.prompt;
    ASSERT_EQ(g_boxes.size(), 1u) << c.prompt;
    EXPECT_EQ(g_boxes[0], std::string(c.prompt));
    EXPECT_TRUE(openAtBox);
    EXPECT_EQ(d.oks, 2);
    EXPECT_EQ(focusAfter, c.refusedId) << c.prompt;
    EXPECT_EQ(d.m_name, CString("good"));
    EXPECT_EQ(d.m_count, 7);
  }
}

// A modeless dialog that colours its controls and draws its owner-drawn button.
class ColorDialog : public CDialog {
 public:
  ColorDialog() : CDialog(IDD_COLORS) {}
  CBrush red{RGB(255, 0, 0)}, yellow{RGB(255, 255, 0)}, cyan{RGB(0, 255, 255)};
  std::vector<UINT> kinds;
  int draws = 0;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_LIST, LB_ADDSTRING, 0, LPARAM("item"));
    return TRUE;
  }

 protected:
  afx_msg HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT kind) {
    kinds.push_back(kind);
    switch (kind) {
      case CTLCOLOR_STATIC:
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(255, 0, 0));
        return red;
      case CTLCOLOR_EDIT: return yellow;
      case CTLCOLOR_LISTBOX: return cyan;
      default: return CDialog::OnCtlColor(dc, wnd, kind);
    }
  }
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id != IDC_OWNER || dis->CtlType != ODT_BUTTON) return;
    ++draws;
    CBrush green(RGB(0, 128, 0));
    ::FillRect(dis->hDC, &dis->rcItem, green);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColorDialog, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// Where a control is, in the dialog's client area.
CRect placeOf(CWnd &dlg, int id) {
  CRect r;
  dlg.GetDlgItem(id)->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

TEST_F(Dlg, ControlColoursAndOwnerDrawReachTheParentAndThePixels) {
  ColorDialog d;
  ASSERT_TRUE(d.Create(IDD_COLORS));
  kuser::pumpMessages(60);
  EXPECT_GT(d.draws, 0);
  auto has = [&](UINT k) { return std::find(d.kinds.begin(), d.kinds.end(), k) != d.kinds.end(); };
  EXPECT_TRUE(has(CTLCOLOR_STATIC));
  EXPECT_TRUE(has(CTLCOLOR_EDIT));
  EXPECT_TRUE(has(CTLCOLOR_LISTBOX));
  CRect label = placeOf(d, IDC_LABEL), owner = placeOf(d, IDC_OWNER), edit = placeOf(d, IDC_EDIT), list = placeOf(d, IDC_LIST);
  // Background of the static (far right of its text), the owner-drawn button, the edit and the list.
  EXPECT_EQ(kuser::windowPixel(d.m_hWnd, label.right - 2, label.bottom - 2), RGB(255, 0, 0));
  EXPECT_EQ(kuser::windowPixel(d.m_hWnd, owner.CenterPoint().x, owner.CenterPoint().y), RGB(0, 128, 0));
  EXPECT_EQ(kuser::windowPixel(d.m_hWnd, edit.right - 4, edit.CenterPoint().y), RGB(255, 255, 0));
  EXPECT_EQ(kuser::windowPixel(d.m_hWnd, list.right - 4, list.bottom - 4), RGB(0, 255, 255));
  // The static's text is drawn in the colour the parent chose.
  bool white = false;
  for (int x = label.left; x < label.right && !white; ++x)
    for (int y = label.top; y < label.bottom && !white; ++y) white = kuser::windowPixel(d.m_hWnd, x, y) == RGB(255, 255, 255);
  EXPECT_TRUE(white);
  d.DestroyWindow();
}

// The sample dialog on the offscreen display, kept as a PNG in the output folder.
TEST_F(Dlg, ScreenshotOfTheSampleDialogShowsControlsWhereTheTemplatePutsThem) {
  ColorDialog d;
  ASSERT_TRUE(d.Create(IDD_COLORS));
  kuser::pumpMessages(60);
  // Template positions in dialog units map to the pixels the controls have.
  // (x, y, cx, cy) of the template.
  for (auto [id, rc] : std::vector<std::pair<int, CRect>>{{IDC_LABEL, {10, 10, 80, 10}}, {IDC_OWNER, {10, 44, 40, 20}},
                                                          {IDC_LIST, {100, 10, 50, 40}}, {IDOK, {100, 66, 50, 14}}}) {
    d.MapDialogRect(&rc);
    CRect at = placeOf(d, id);
    EXPECT_EQ(at.left, rc.left) << id;
    EXPECT_EQ(at.top, rc.top) << id;
    EXPECT_EQ(at.Width(), rc.right) << id;
    EXPECT_EQ(at.Height(), rc.bottom) << id;
  }
  std::filesystem::create_directories(std::string(K_OUT_DIR) + "/artefacts");
  std::string png = std::string(K_OUT_DIR) + "/artefacts/dlg_sample.png";
  ASSERT_TRUE(kuser::grabWindow(d.m_hWnd, png));
  // Read the kept image back and check it.
  HBITMAP shot = ::LoadBitmapA(kuser::thisModule(), MAKEINTRESOURCE(IDB_SHOT));
  ASSERT_NE(shot, nullptr);
  BITMAP bm{};
  ::GetObjectA(shot, sizeof bm, &bm);
  CRect client;
  d.GetClientRect(&client);
  EXPECT_EQ(bm.bmWidth, client.Width());
  EXPECT_EQ(bm.bmHeight, client.Height());
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SelectObject(dc, shot);
  CRect owner = placeOf(d, IDC_OWNER), label = placeOf(d, IDC_LABEL), ok = placeOf(d, IDOK);
  EXPECT_EQ(::GetPixel(dc, owner.left + 1, owner.top + 1), RGB(0, 128, 0));
  EXPECT_EQ(::GetPixel(dc, owner.right - 2, owner.bottom - 2), RGB(0, 128, 0));
  EXPECT_NE(::GetPixel(dc, owner.right + 2, owner.top + 1), RGB(0, 128, 0));  // the button ends there
  EXPECT_EQ(::GetPixel(dc, label.right - 2, label.top + 1), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(dc, ok.left, ok.top), ::GetSysColor(COLOR_WINDOWFRAME));  // the default button's frame
  EXPECT_EQ(::GetPixel(dc, 2, 2), ::GetSysColor(COLOR_BTNFACE));                // the dialog's own background
  ::DeleteDC(dc);
  ::DeleteObject(shot);
  d.DestroyWindow();
}

// Command-UI and routing: a window owns the dialog and handles one of its commands.
class OwnerWnd : public CWnd {
 public:
  int commands = 0;

 protected:
  afx_msg void OnOwnerCmd() { ++commands; }
  afx_msg void OnUpdateOwnerCmd(CCmdUI *ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnerWnd, CWnd)
  ON_COMMAND(ID_OWNERCMD, OnOwnerCmd)
  ON_UPDATE_COMMAND_UI(ID_OWNERCMD, OnUpdateOwnerCmd)
END_MESSAGE_MAP()

class MenuDialog : public CDialog {
 public:
  MenuDialog() : CDialog(IDD_COLORS) {}
  int updates = 0;

 protected:
  afx_msg void OnUpdateUpdated(CCmdUI *ui) {
    ++updates;
    ui->Enable(TRUE);
    ui->SetCheck(1);
    ui->SetText("&Updated");
  }
  afx_msg void OnUpdateOwnerCmd(CCmdUI *ui) { ui->ContinueRouting(); }  // the owner decides
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MenuDialog, CDialog)
  ON_UPDATE_COMMAND_UI(ID_UPDATED, OnUpdateUpdated)
  ON_UPDATE_COMMAND_UI(ID_OWNERCMD, OnUpdateOwnerCmd)
END_MESSAGE_MAP()

TEST_F(Dlg, CommandUiDisablesUnhandledChecksHandledAndRoutesToTheOwner) {
  OwnerWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  MenuDialog d;
  ASSERT_TRUE(d.Create(IDD_COLORS, &owner));
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, ID_NOHANDLER, "&Nobody");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, ID_UPDATED, "Before");
  menu.AppendMenu(MF_STRING, ID_OWNERCMD, "&Owner's");
  std::vector<UINT> states;
  CString updatedText;
  kuser::setMenuHook([&](HMENU m, HWND, int, int) -> UINT {
    for (UINT id : {ID_NOHANDLER, ID_UPDATED, ID_OWNERCMD}) states.push_back(::GetMenuState(m, id, MF_BYCOMMAND));
    CMenu::FromHandle(m)->GetMenuString(ID_UPDATED, updatedText, MF_BYCOMMAND);
    return ID_OWNERCMD;
  });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &d));
  kuser::pumpMessages(30);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0] & (MF_GRAYED | MF_DISABLED), UINT(MF_GRAYED | MF_DISABLED));  // no handler anywhere
  EXPECT_EQ(states[1], UINT(MF_CHECKED));                                          // enabled and checked
  EXPECT_EQ(states[2], UINT(MF_CHECKED));  // routed on to the owner, which handles and checks it
  EXPECT_EQ(updatedText, CString("&Updated"));
  EXPECT_EQ(d.updates, 1);
  EXPECT_EQ(owner.commands, 1);  // the chosen command went through the dialog to its owner

  // A command nobody handles is not taken.
  EXPECT_FALSE(d.OnCmdMsg(ID_NOHANDLER, CN_COMMAND, nullptr, nullptr));
  // Controls are updated the same way: a control whose id has no handler is disabled.
  CCmdUI ui;
  ui.m_nID = ID_NOHANDLER;
  ui.m_pOther = d.GetDlgItem(IDC_EDIT);
  ui.DoUpdate(&d, TRUE);
  EXPECT_FALSE(d.GetDlgItem(IDC_EDIT)->IsWindowEnabled());
  d.DestroyWindow();
  owner.DestroyWindow();
}

// Property sheet pages exchange their data when they are left and when the sheet closes.
class NamePage : public CPropertyPage {
 public:
  NamePage() : CPropertyPage(IDD_PAGE1) {}
  CString m_name = "first";
  void DoDataExchange(CDataExchange *dx) override {
    DDX_Text(dx, IDC_NAME, m_name);
    DDV_MaxChars(dx, m_name, 8);
  }
};
class CountPage : public CPropertyPage {
 public:
  CountPage() : CPropertyPage(IDD_PAGE2) {}
  int m_count = 3;
  int activations = 0;
  BOOL OnSetActive() override {
    ++activations;
    return CPropertyPage::OnSetActive();
  }
  void DoDataExchange(CDataExchange *dx) override { DDX_Text(dx, IDC_COUNT, m_count); }
};

class ScriptSheet : public CPropertySheet {
 public:
  using CPropertySheet::CPropertySheet;
  std::function<void(ScriptSheet &)> script;

 protected:
  BOOL OnInitDialog() override {
    CPropertySheet::OnInitDialog();
    PostMessage(WM_SCRIPT);
    return TRUE;
  }
  afx_msg LRESULT OnScript(WPARAM, LPARAM) {
    if (script) script(*this);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ScriptSheet, CPropertySheet)
  ON_MESSAGE(WM_SCRIPT, OnScript)
END_MESSAGE_MAP()

TEST_F(Dlg, PropertySheetShowsPagesFromTemplatesAndKeepsTheirData) {
  NamePage p1;
  CountPage p2;
  ScriptSheet sheet("Options");
  sheet.AddPage(&p1);
  sheet.AddPage(&p2);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  sheet.script = [&](ScriptSheet &s) {
    CString caption;
    s.GetWindowText(caption);
    EXPECT_EQ(caption, CString("Options"));
    EXPECT_EQ(text(s.GetDlgItem(CPropertySheet::kTabFirst)), CString("General"));
    EXPECT_EQ(text(s.GetDlgItem(CPropertySheet::kTabFirst + 1)), CString("Limits"));
    ASSERT_NE(p1.m_hWnd, nullptr);
    EXPECT_EQ(p2.m_hWnd, nullptr);  // made when first shown
    EXPECT_EQ(text(p1.GetDlgItem(IDC_NAME)), CString("first"));
    // A refused value keeps its page.
    p1.SetDlgItemText(IDC_NAME, "far too long");
    s.SendDlgItemMessage(CPropertySheet::kTabFirst + 1, BM_CLICK);
    EXPECT_EQ(s.GetActiveIndex(), 0);
    EXPECT_EQ(g_boxes.size(), 1u);
    p1.SetDlgItemText(IDC_NAME, "second");
    s.SendDlgItemMessage(CPropertySheet::kTabFirst + 1, BM_CLICK);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    EXPECT_EQ(s.GetActivePage(), &p2);
    EXPECT_FALSE(p1.IsWindowVisible());
    EXPECT_TRUE(p2.IsWindowVisible());
    EXPECT_EQ(text(p2.GetDlgItem(IDC_COUNT)), CString("3"));
    p2.SetDlgItemText(IDC_COUNT, "12");
    ::PostMessageA(p2.GetDlgItem(IDC_COUNT)->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  };
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(p1.m_name, CString("second"));
  EXPECT_EQ(p2.m_count, 12);
  EXPECT_EQ(p2.activations, 1);
}

TEST_F(Dlg, FileDialogIsAnsweredByTheHook) {
  std::vector<kuser::FileDialogRequest> seen;
  kuser::setFileDialogHook([&](const kuser::FileDialogRequest &r) {
    seen.push_back(r);
    return seen.size() == 1 ? std::string("C:\\data\\report") : std::string();
  });
  CFileDialog save(FALSE, "txt", "notes.txt", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                   "Text files (*.txt)|*.txt|All files (*.*)|*.*||");
  ASSERT_EQ(save.DoModal(), IDOK);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].save);
  EXPECT_EQ(seen[0].fileName, "notes.txt");
  EXPECT_EQ(seen[0].filter, "Text files (*.txt)|*.txt|All files (*.*)|*.*");
  EXPECT_EQ(seen[0].flags, DWORD(0x806));
  EXPECT_EQ(save.GetPathName(), CString("C:\\data\\report.txt"));  // the default extension is added
  EXPECT_EQ(save.GetFileName(), CString("report.txt"));
  EXPECT_EQ(save.GetFileExt(), CString("txt"));
  EXPECT_EQ(save.GetFileTitle(), CString("report"));

  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_FALSE(seen.back().save);
}

}  // namespace
