// The connect dialog on a machine folder of its own, driven by control ids
// inside its modal loop: defaults, the sorted alias list and the stored
// index, saving edits on a switch, New over an existing name, what OK and
// Cancel store, legacy clear passwords, the name limit; and the Oracle
// dialog base over an overview, another document and none.
#include "dbwatch_fixture.h"

#include <filesystem>

namespace {

using dbwtest::app;
using dbwtest::has;

const UINT WM_SCRIPT = WM_APP + 17;

// The dialog with a script run inside its modal loop.
class CScriptedConnect : public CConnectOracleInstanceDialog {
 public:
  CScriptedConnect() : CConnectOracleInstanceDialog(nullptr) {}
  std::function<void(CScriptedConnect &)> script;
  BOOL initResult = -1;

  CString text(int id) {
    CString s;
    GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  void type(int id, const char *value) { GetDlgItem(id)->SetWindowText(value); }
  void click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(id)->m_hWnd)); }
  void selectAlias(int index) {
    m_comboAlias.SetCurSel(index);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CORI_ALIAS_NAME, CBN_SELCHANGE), LPARAM(m_comboAlias.m_hWnd));
  }
  std::vector<std::string> aliases() {
    std::vector<std::string> out;
    for (int i = 0; i < m_comboAlias.GetCount(); ++i) {
      CString s;
      m_comboAlias.GetLBText(i, s);
      out.push_back(LPCSTR(s));
    }
    return out;
  }
  std::string selected() {
    int i = m_comboAlias.GetCurSel();
    if (i < 0) return "";
    CString s;
    m_comboAlias.GetLBText(i, s);
    return LPCSTR(s);
  }
  BOOL okEnabled() { return GetDlgItem(IDOK)->IsWindowEnabled(); }
  HWND focus() { return ::GetFocus(); }

 protected:
  BOOL OnInitDialog() override {
    initResult = CConnectOracleInstanceDialog::OnInitDialog();
    PostMessage(WM_SCRIPT);
    return initResult;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SCRIPT) {
      if (script) script(*this);
      return 0;
    }
    return CConnectOracleInstanceDialog::WindowProc(message, wParam, lParam);
  }
};

// What the timer does to the "New Alias" dialog once it is up.
std::function<void(HWND)> g_onAliasDialog;
void CALLBACK aliasTimer(HWND wnd, UINT, UINT_PTR id, DWORD) {
  HWND dlg = FindWindowA(nullptr, "New Alias");
  if (!dlg) return;
  KillTimer(wnd, id);
  if (g_onAliasDialog) g_onAliasDialog(dlg);
}

class ConnectDialog : public dbwtest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ktest::deleteTree(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases");
    ktest::deleteTree(HKEY_LOCAL_MACHINE, ("Software\\Orvane\\" + appName()).c_str());
    CKWritableKeyRing().WriteLastAliasUsed(0);
  }
  static std::string appName() { return LPCSTR(CKRegistryKeyRing::GetApplicationName()); }
  static void profile(const char *alias, const char *sid, const char *user, const char *password) {
    CKWritableAliasesKey key(HKEY_LOCAL_MACHINE);
    key.WriteSIDName(alias, sid);
    key.WriteUserID(alias, user);
    key.WritePassword(alias, password);
  }
  static std::string stored(const char *alias, const char *value) {
    HKEY k = nullptr;
    std::string path = std::string("Software\\Orvane\\Aliases\\") + alias;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
    char buf[1024] = {};
    DWORD size = sizeof buf - 1, type = 0;
    LONG rc = RegQueryValueExA(k, value, nullptr, &type, (BYTE *)buf, &size);
    RegCloseKey(k);
    return rc == ERROR_SUCCESS ? std::string(buf) : "<none>";
  }
  INT_PTR run(CScriptedConnect &dlg, std::function<void(CScriptedConnect &)> script) {
    dlg.script = std::move(script);
    return dlg.DoModal();
  }
};

TEST_F(ConnectDialog, NoProfilesShowTheDefaults) {
  // The defaults are configured beside "Read Only"; the password sealed.
  profile("seed", "", "", "tiger");
  std::string sealed = stored("seed", "Password");
  ASSERT_EQ(sealed.rfind("KSEAL1:", 0), 0u);
  ktest::deleteTree(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases");
  {
    HKEY k = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, ("Software\\Orvane\\" + appName()).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &k, nullptr);
    RegSetValueExA(k, "Default User ID", 0, REG_SZ, (const BYTE *)"scott", 6);
    RegSetValueExA(k, "Default Password", 0, REG_SZ, (const BYTE *)sealed.c_str(), DWORD(sealed.size() + 1));
    RegCloseKey(k);
  }
  CScriptedConnect dlg;  // opens (and makes) the aliases key
  std::string userBefore = dbwtest::userHive(), machineBefore = dbwtest::machineHive();
  std::vector<BOOL> ok;
  INT_PTR rc = run(dlg, [&](CScriptedConnect &d) {
    EXPECT_TRUE(d.aliases().empty());
    EXPECT_STREQ(d.text(IDC_CORI_USER_NAME), "scott");
    EXPECT_STREQ(d.text(IDC_CORI_PASSWORD), "tiger");
    EXPECT_EQ(d.focus(), d.GetDlgItem(IDC_CORI_CONNECT_STRING)->m_hWnd);
    ok.push_back(d.okEnabled());
    d.type(IDC_CORI_CONNECT_STRING, "PGDB");
    ok.push_back(d.okEnabled());
    d.type(IDC_CORI_USER_NAME, "");
    ok.push_back(d.okEnabled());
    d.type(IDC_CORI_USER_NAME, "u");
    ok.push_back(d.okEnabled());
    d.click(IDCANCEL);
  });
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_FALSE(dlg.initResult);
  EXPECT_EQ(ok, (std::vector<BOOL>{FALSE, TRUE, FALSE, TRUE}));
  // Cancel stores nothing in either hive.
  EXPECT_EQ(dbwtest::userHive(), userBefore);
  EXPECT_EQ(dbwtest::machineHive(), machineBefore);
}

TEST_F(ConnectDialog, SortedAliasesAndTheStoredIndex) {
  profile("b", "SIDb", "userb", "pwb");
  profile("a", "SIDa", "usera", "pwa");
  profile("c", "SIDc", "userc", "pwc");
  struct Row {
    int stored;
    const char *selected;
  } rows[] = {{1, "b"}, {3, "a"}, {-1, "a"}, {0, "a"}, {2, "c"}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.stored);
    CKWritableKeyRing().WriteLastAliasUsed(r.stored);
    CScriptedConnect dlg;
    run(dlg, [&](CScriptedConnect &d) {
      EXPECT_EQ(d.aliases(), (std::vector<std::string>{"a", "b", "c"}));
      EXPECT_EQ(d.selected(), r.selected);
      EXPECT_STREQ(d.text(IDC_CORI_CONNECT_STRING), ("SID" + std::string(r.selected)).c_str());
      EXPECT_STREQ(d.text(IDC_CORI_USER_NAME), ("user" + std::string(r.selected)).c_str());
      EXPECT_STREQ(d.text(IDC_CORI_PASSWORD), ("pw" + std::string(r.selected)).c_str());
      d.click(IDCANCEL);
    });
    EXPECT_TRUE(dlg.initResult);
  }
}

TEST_F(ConnectDialog, SwitchingSavesEditsIntoTheOldProfile) {
  profile("a", "SIDA", "usera", "pwa");
  profile("b", "SIDB", "userb", "pwb");
  CScriptedConnect dlg;
  run(dlg, [&](CScriptedConnect &d) {
    d.type(IDC_CORI_USER_NAME, "edited");
    d.selectAlias(1);
    EXPECT_STREQ(d.text(IDC_CORI_USER_NAME), "userb");
    EXPECT_STREQ(d.text(IDC_CORI_CONNECT_STRING), "SIDB");
    d.click(IDCANCEL);
  });
  EXPECT_EQ(stored("a", "User ID"), "edited");
  EXPECT_EQ(stored("b", "User ID"), "userb");
}

TEST_F(ConnectDialog, NewOverAnExistingNameAndANewName) {
  profile("a", "SIDA", "usera", "pwa");
  profile("b", "SIDB", "userb", "pwb");
  std::string nameToType;
  g_onAliasDialog = [&](HWND dlg) {
    SetWindowTextA(GetDlgItem(dlg, IDC_ALIAS_NAME_EDIT), nameToType.c_str());
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dlg, IDOK)));
  };
  auto pressNew = [&](CScriptedConnect &d, const char *name) {
    nameToType = name;
    SetTimer(d.m_hWnd, 77, 20, aliasTimer);
    d.click(IDC_CORI_NEW);
  };

  // No: nothing changes.
  {
    CScriptedConnect dlg;
    run(dlg, [&](CScriptedConnect &d) {
      pressNew(d, "b");
      EXPECT_EQ(d.selected(), "a");
      EXPECT_STREQ(d.text(IDC_CORI_CONNECT_STRING), "SIDA");
      d.click(IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Alias \"b\" exists.  Do you want to overwrite this profile?");
    EXPECT_EQ(boxes[0].type & (MB_TYPEMASK | MB_ICONMASK | 0xF00),
              UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(stored("b", "SID"), "SIDB");
  }
  // Yes: the old profile goes, the fields show the defaults for it.
  answer = [](const std::string &, UINT) { return IDYES; };
  {
    CScriptedConnect dlg;
    run(dlg, [&](CScriptedConnect &d) {
      pressNew(d, "b");
      EXPECT_EQ(d.selected(), "b");
      EXPECT_STREQ(d.text(IDC_CORI_CONNECT_STRING), "");
      EXPECT_STREQ(d.text(IDC_CORI_USER_NAME), "");
      EXPECT_EQ(d.focus(), d.GetDlgItem(IDC_CORI_CONNECT_STRING)->m_hWnd);
      d.click(IDCANCEL);
    });
    EXPECT_EQ(stored("b", "SID"), "<none>");
  }
  // A new name is stored only once OK is pressed.
  {
    CScriptedConnect dlg;
    INT_PTR rc = run(dlg, [&](CScriptedConnect &d) {
      pressNew(d, "aa");
      EXPECT_EQ(d.aliases(), (std::vector<std::string>{"a", "aa"}));
      EXPECT_EQ(d.selected(), "aa");
      EXPECT_EQ(stored("aa", "SID"), "<none>");
      d.type(IDC_CORI_CONNECT_STRING, "SIDAA");
      d.type(IDC_CORI_USER_NAME, "useraa");
      d.type(IDC_CORI_PASSWORD, "secret-aa");
      d.click(IDOK);
    });
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(stored("aa", "SID"), "SIDAA");
    EXPECT_STREQ(dlg.GetAliasName(), "aa");
  }
  g_onAliasDialog = nullptr;
}

TEST_F(ConnectDialog, OkStoresTheSortedIndexAndASealedPassword) {
  profile("b", "SIDB", "userb", "old");
  profile("c", "SIDC", "userc", "pwc");
  CKWritableKeyRing().WriteLastAliasUsed(1);
  CScriptedConnect dlg;
  INT_PTR rc = run(dlg, [&](CScriptedConnect &d) {
    EXPECT_EQ(d.selected(), "c");
    d.selectAlias(0);
    d.type(IDC_CORI_PASSWORD, "s3cret-word");
    d.click(IDOK);
  });
  EXPECT_EQ(rc, IDOK);
  EXPECT_EQ(CKReadOnlyKeyRing().GetLastAliasUsed(99), 0);
  std::string pw = stored("b", "Password");
  EXPECT_EQ(pw.rfind("KSEAL1:", 0), 0u) << pw;
  EXPECT_FALSE(has(pw, "s3cret-word"));
  EXPECT_STREQ(CKReadOnlyAliasesKey(HKEY_LOCAL_MACHINE).GetPassword("b", ""), "s3cret-word");
  EXPECT_STREQ(dlg.GetPassword(), "s3cret-word");
  EXPECT_STREQ(dlg.GetUserID(), "userb");
  EXPECT_STREQ(dlg.GetConnectString(), "SIDB");
  std::string lines = log();
  EXPECT_TRUE(has(lines, "OnOK()")) << lines;
  EXPECT_TRUE(has(lines, "//SIDB/userb (Alias b)")) << lines;
  EXPECT_TRUE(has(lines, "DLG_CORI")) << lines;
  EXPECT_FALSE(has(lines, "s3cret-word")) << lines;

  // A profile that sorts before the last one used shifts the next selection.
  profile("a", "SIDA", "usera", "pwa");
  CScriptedConnect next;
  run(next, [&](CScriptedConnect &d) {
    EXPECT_EQ(d.selected(), "a");
    d.click(IDCANCEL);
  });
}

TEST_F(ConnectDialog, LegacyClearTextAndTheNameLimit) {
  profile("legacy", "SIDL", "userl", "x");
  {
    HKEY k = nullptr;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\legacy", 0, KEY_ALL_ACCESS, &k);
    RegSetValueExA(k, "Password", 0, REG_SZ, (const BYTE *)"clear-old", 10);
    RegCloseKey(k);
  }
  std::string longName(31, 'n');
  profile(longName.c_str(), "SIDN", "usern", "pwn");
  CScriptedConnect dlg;
  INT_PTR rc = run(dlg, [&](CScriptedConnect &d) {
    ASSERT_EQ(d.aliases(), (std::vector<std::string>{"legacy", longName}));
    EXPECT_STREQ(d.text(IDC_CORI_PASSWORD), "clear-old");
    size_t before = boxes.size();
    d.selectAlias(1);
    EXPECT_EQ(boxes.size(), before + 1);  // the framework's validation message
    d.click(IDOK);
    EXPECT_TRUE(::IsWindow(d.m_hWnd));
    d.selectAlias(0);
    d.click(IDCANCEL);
  });
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_EQ(stored(longName.c_str(), "User ID"), "usern");
}

TEST_F(ConnectDialog, Screenshot) {
  profile("a", "SIDA", "usera", "pwa");
  std::string png = std::string(K_OUT_DIR) + "/screens_dbwatch_connect_342.png";
  std::filesystem::remove(png);
  CScriptedConnect dlg;
  run(dlg, [&](CScriptedConnect &d) {
    d.ShowWindow(SW_SHOW);
    d.UpdateWindow();
    EXPECT_TRUE(kuser::grabWindow(d.m_hWnd, png));
    // The round buttons keep inside their masks: the corners are the dialog's.
    CRect r;
    d.GetDlgItem(IDOK)->GetWindowRect(&r);
    EXPECT_GT(r.Width(), 0);
    d.click(IDCANCEL);
  });
  EXPECT_TRUE(std::filesystem::exists(png));
}

// The base of the document-aware dialogs.
class CPlainDialog : public COracleInstanceDialog {
 public:
  explicit CPlainDialog(CDocumentWndAware *doc) : COracleInstanceDialog(IDD_ALIAS_NAME, nullptr, doc) {}
};

class COtherDoc : public CDocumentPage {
 public:
  COtherDoc() { m_bAutoDelete = FALSE; }
};

class CStringsOverview : public dbwtest::CTestOverview {
 public:
  void set(const char *connect, const char *user) { m_strConnectString = connect, m_strUserID = user; }
};

TEST_F(ConnectDialog, OracleDialogBase) {
  CStringsOverview overview;
  overview.set("PGDB", "scott");
  COtherDoc other;
  struct Row {
    const char *what;
    CDocumentWndAware *doc;
    bool oracle;
  } rows[] = {{"an overview", &overview, true}, {"another document", &other, false}, {"none", nullptr, false}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    CPlainDialog dlg(r.doc);
    EXPECT_EQ(dlg.GetOracleInstanceDocument(), r.oracle ? &overview : nullptr);
    EXPECT_EQ(dlg.IsConnected(), r.oracle ? TRUE : FALSE);
    EXPECT_EQ(dlg.GetContextDataIOV(), r.oracle ? overview.GetContextDataIOV() : nullptr);
    if (!r.oracle) {
      EXPECT_EQ(dlg.GetZdDb(), nullptr);
      EXPECT_EQ(dlg.GetInstancePosition(), nullptr);
      EXPECT_EQ(dlg.GetConnectionContext(), nullptr);
    }
  }

  // FitControl: x 0, the width, down to the bottom, from the control's top.
  CPlainDialog dlg(nullptr);
  ASSERT_TRUE(dlg.Create(IDD_ALIAS_NAME, nullptr));
  CWnd *edit = dlg.GetDlgItem(IDC_ALIAS_NAME_EDIT);
  CRect before;
  edit->GetWindowRect(&before);
  dlg.ScreenToClient(&before);
  dlg.FitControl(edit, 123, before.top + 50);
  CRect after;
  edit->GetWindowRect(&after);
  dlg.ScreenToClient(&after);
  EXPECT_EQ(after.left, 0);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.Width(), 123);
  EXPECT_EQ(after.bottom, before.top + 50);
  CWnd notAWindow;
  dlg.FitControl(&notAWindow, 10, 10);
  dlg.FitControl(nullptr, 10, 10);
  dlg.DestroyWindow();
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
