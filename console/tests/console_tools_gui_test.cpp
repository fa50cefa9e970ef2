// The main frame's own commands on the frame the start-up makes: history
// navigation and Go To, the setting switches and bars, Connect; the outside
// tools started through a recording program; the SQL script list and its
// folder dialog; About and the technical details.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <strings.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "console_fixture.h"
#include "dbwatch.h"
#include "hostview.h"
#include "kaboutdlg.h"
#include "kconsres.h"
#include "kgotodlg.h"
#include "kmainfrm.h"
#include "ksqldlg.h"
#include "ktools.h"
#include "kuser.h"
#include "sesswatch.h"
#include "sqlwatch.h"
#include "zdcomms.h"

namespace fs = std::filesystem;
using namespace ktest;

static const bool clockScaled = (setenv("K_CLOCK_SCALE", "20", 1), setenv("K_NO_MEM_CHECKPOINT", "1", 1),
                                 setenv("TZ", "UTC", 1), true);
static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

// Acts on a modal dialog once the window with that caption shows.
std::function<void(HWND)> g_act;
std::string g_caption;
void CALLBACK onDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND d = ::FindWindowA(nullptr, g_caption.c_str());
  if (!d || !::IsWindowVisible(d)) return;
  ::KillTimer(nullptr, id);
  auto act = g_act;
  act(d);
}
void whenShown(const std::string &caption, std::function<void(HWND)> act) {
  g_caption = caption;
  g_act = std::move(act);
  ::SetTimer(nullptr, 0, 20, onDialog);
}
template <class D>
D *dialogOf(HWND h) {
  return dynamic_cast<D *>(CWnd::FromHandlePermanent(h));
}
void press(HWND dlg, int id) { ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The state a command's update handler gives.
struct StateUI : CCmdUI {
  int enabled = -1, checked = -1;
  void Enable(BOOL on) override {
    enabled = on ? 1 : 0;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int c) override { checked = c; }
};

// A host path in the platform's form.
std::string platformPath(const fs::path &p) {
  std::string s = "C:" + p.string();
  for (char &c : s)
    if (c == '/') c = '\\';
  return s;
}

class ToolsTest : public ConsoleTest {
 protected:
  static CKMDIMainFrame *frame() { return static_cast<CKMDIMainFrame *>(theApp.m_pMainWnd); }
  static void SetUpTestSuite() {
    registerControls();
    startApp(theApp, true);
    ASSERT_NE(dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd), nullptr);
    // The Connect command the start-up posted.
    MSG m;
    while (PeekMessageA(&m, theApp.m_pMainWnd->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
  }
  void SetUp() override { kscreens::reset(); }
  void TearDown() override {
    closeAll();
    frame()->ActivateChildFrame(nullptr);
    kuser::setMessageBoxHook(nullptr);
  }
  StateUI state(UINT id) {
    StateUI ui;
    ui.m_nID = id;
    ui.m_pOther = nullptr;
    frame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }
  void command(UINT id) { frame()->SendMessage(WM_COMMAND, id, 0); }
  CInstanceOverviewDocument *screen(const char *user, const char *connect) {
    CInstanceOverviewDocument *doc = withView(ConsoleTest::overview(user, connect));
    EXPECT_TRUE(theApp.ActivateDocument(doc, TRUE));
    return doc;
  }
  static std::vector<CConnectionDocument *> history() {
    std::vector<CConnectionDocument *> out;
    for (POSITION p = CKDocTemplate::GetHistoryListHeadPosition(); p;)
      out.push_back(CKDocTemplate::GetHistoryListNextDocument(p));
    return out;
  }
  static CConnectionDocument *current() {
    POSITION p = CKDocTemplate::GetCurrentHistoryListPosition();
    return p ? CKDocTemplate::GetHistoryListDocumentAt(p) : nullptr;
  }
  static POSITION positionOf(CConnectionDocument *doc) {
    for (POSITION p = CKDocTemplate::GetHistoryListHeadPosition(); p;) {
      POSITION at = p;
      if (CKDocTemplate::GetHistoryListNextDocument(p) == doc) return at;
    }
    return nullptr;
  }
};


// Back from the first entry and Forward from the last do nothing and are
// disabled; Go To picks a middle entry, Forward then walks the later ones,
// and a new screen goes after it, keeping them; navigation never changes
// the history itself.
TEST_F(ToolsTest, HistoryNavigationAndGoTo) {
  EXPECT_EQ(state(ID_ACTION_GOTO).enabled, 0);
  EXPECT_EQ(state(ID_ACTION_BACK).enabled, 0);
  CInstanceOverviewDocument *a = screen("a", "s1");
  EXPECT_EQ(state(ID_ACTION_GOTO).enabled, 0);  // one entry
  CInstanceOverviewDocument *b = screen("b", "s2");
  CInstanceOverviewDocument *c = screen("c", "s3");
  using H = std::vector<CConnectionDocument *>;
  ASSERT_EQ(history(), (H{a, b, c}));
  EXPECT_EQ(state(ID_ACTION_GOTO).enabled, 1);
  EXPECT_EQ(state(ID_ACTION_FORWARD).enabled, 0);
  EXPECT_EQ(state(ID_ACTION_BACK).enabled, 1);
  command(ID_ACTION_FORWARD);
  EXPECT_EQ(current(), c);

  command(ID_ACTION_BACK);
  EXPECT_EQ(current(), b);
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), b);
  command(ID_ACTION_BACK);
  EXPECT_EQ(current(), a);
  EXPECT_EQ(state(ID_ACTION_BACK).enabled, 0);
  command(ID_ACTION_BACK);
  EXPECT_EQ(current(), a);
  EXPECT_EQ(history(), (H{a, b, c}));
  command(ID_ACTION_FORWARD);
  command(ID_ACTION_FORWARD);
  EXPECT_EQ(current(), c);
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), c);
  EXPECT_EQ(history(), (H{a, b, c}));

  // Go To the first entry in the order of activation, by a double click.
  whenShown("Go To ...", [&](HWND h) {
    auto *dlg = dialogOf<CGotoDialog>(h);
    ::SendDlgItemMessageA(h, IDC_GOTO_ORDER, BM_CLICK, 0, 0);
    HTREEITEM first = dlg->m_treeCtrl.GetRootItem();
    dlg->m_treeCtrl.SelectItem(first);
    CRect r;
    dlg->m_treeCtrl.GetItemRect(first, &r, TRUE);
    dlg->m_treeCtrl.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  });
  command(ID_ACTION_GOTO);
  EXPECT_EQ(current(), a);
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), a);
  EXPECT_EQ(history(), (H{a, b, c}));
  command(ID_ACTION_FORWARD);
  EXPECT_EQ(current(), b);
  command(ID_ACTION_FORWARD);
  EXPECT_EQ(current(), c);

  // Back to the first, then a new screen goes after it.
  command(ID_ACTION_BACK);
  command(ID_ACTION_BACK);
  CInstanceOverviewDocument *d = screen("d", "s4");
  EXPECT_EQ(history(), (H{a, d, b, c}));
  EXPECT_EQ(current(), d);

  // Ctrl+Tab goes Forward, Shift+Ctrl+Tab Back.
  HACCEL accel = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(accel, nullptr);
  ACCEL entries[64];
  int n = ::CopyAcceleratorTableA(accel, entries, 64);
  UINT ctrlTab = 0, shiftCtrlTab = 0;
  for (int i = 0; i < n; ++i)
    if (entries[i].key == VK_TAB && (entries[i].fVirt & FCONTROL))
      ((entries[i].fVirt & FSHIFT) ? shiftCtrlTab : ctrlTab) = entries[i].cmd;
  EXPECT_EQ(ctrlTab, UINT(ID_ACTION_FORWARD));
  EXPECT_EQ(shiftCtrlTab, UINT(ID_ACTION_BACK));
}

// Go To offscreen: both views of a scripted history, OK only for a new
// position, a double click on the current entry confirming, and Cancel.
TEST_F(ToolsTest, GoToShowsTheHistoryInBothViews) {
  // An empty history: the five groups, or nothing.
  whenShown("Go To ...", [&](HWND h) {
    auto *dlg = dialogOf<CGotoDialog>(h);
    CTreeCtrl &t = dlg->m_treeCtrl;
    EXPECT_EQ(t.GetCount(), 5u);
    EXPECT_EQ(t.GetChildItem(t.GetRootItem()), nullptr);
    EXPECT_FALSE(dlg->m_btnOK.IsWindowEnabled());
    ::SendDlgItemMessageA(h, IDC_GOTO_ORDER, BM_CLICK, 0, 0);
    EXPECT_EQ(t.GetCount(), 0u);
    press(h, IDCANCEL);
  });
  {
    CGotoDialog dlg(frame(), nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }

  CInstanceOverviewDocument *iov = screen("scott", "svc");
  auto *sql = theApp.GetSqlAreaDocument(iov, TRUE);
  ASSERT_TRUE(theApp.ActivateDocument(sql, TRUE));
  auto *win = theApp.GetSqlWindowDocument(iov, "select 1", "scott", "A1", 5.0, TRUE);
  ASSERT_TRUE(theApp.ActivateDocument(win, TRUE));
  auto *iov2 = screen("adam", "svc2");
  std::vector<CConnectionDocument *> docs{iov, sql, win, iov2};
  ASSERT_EQ(history(), docs);
  EXPECT_EQ(CGotoDialog::ImageOf(sql), 2);  // exactly its class, not the SQL window it derives from
  EXPECT_EQ(CGotoDialog::ImageOf(win), 3);
  EXPECT_EQ(CGotoDialog::ImageOf(nullptr), 5);

  whenShown("Go To ...", [&](HWND h) {
    auto *dlg = dialogOf<CGotoDialog>(h);
    CTreeCtrl &t = dlg->m_treeCtrl;
    // Logical view: five groups with their class images, the screens under them.
    HTREEITEM g = t.GetRootItem();
    const int counts[5] = {2, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i, g = t.GetNextSiblingItem(g)) {
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(t.GetItemText(g), CGotoDialog::kGroupTexts[i]);
      int image = -1, sel = -1;
      t.GetItemImage(g, image, sel);
      EXPECT_EQ(image, i);
      EXPECT_EQ(sel, i);
      EXPECT_EQ(t.GetItemState(g, TVIS_EXPANDED) != 0, i == 0) << i;
      int n = 0;
      for (HTREEITEM k = t.GetChildItem(g); k; k = t.GetNextSiblingItem(k), ++n) {
        auto pos = POSITION(t.GetItemData(k));
        CConnectionDocument *doc = CKDocTemplate::GetHistoryListDocumentAt(pos);
        EXPECT_EQ(CGotoDialog::ImageOf(doc), i);
        EXPECT_EQ(t.GetItemText(k), doc->GetTitleString());
        t.GetItemImage(k, image, sel);
        EXPECT_EQ(image, 5);
      }
      EXPECT_EQ(n, counts[i]) << i;
    }
    EXPECT_EQ(g, nullptr);
    EXPECT_FALSE(dlg->m_btnOK.IsWindowEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(IDC_GOTO_CLEAR)->IsWindowVisible());
    // The current screen keeps OK disabled; another enables it.
    HTREEITEM overviews = t.GetRootItem();
    HTREEITEM second = t.GetNextSiblingItem(t.GetChildItem(overviews));
    t.SelectItem(second);
    EXPECT_EQ(dlg->m_SelectedPosition, positionOf(iov2));
    EXPECT_FALSE(dlg->m_btnOK.IsWindowEnabled());
    t.SelectItem(t.GetChildItem(overviews));
    EXPECT_TRUE(dlg->m_btnOK.IsWindowEnabled());
    t.SelectItem(overviews);  // a group holds no position
    EXPECT_EQ(dlg->m_SelectedPosition, nullptr);
    EXPECT_FALSE(dlg->m_btnOK.IsWindowEnabled());

    // Activation view: one item per entry in history order, images by class.
    t.SelectItem(t.GetChildItem(overviews));
    ::SendDlgItemMessageA(h, IDC_GOTO_ORDER, BM_CLICK, 0, 0);
    EXPECT_FALSE(dlg->m_btnOK.IsWindowEnabled());
    EXPECT_EQ(t.GetCount(), 4u);
    HTREEITEM k = t.GetRootItem();
    for (size_t i = 0; i < docs.size(); ++i, k = t.GetNextSiblingItem(k)) {
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(POSITION(t.GetItemData(k)), positionOf(docs[i]));
      EXPECT_EQ(t.GetItemText(k), docs[i]->GetTypeAndTitle());
      int image = -1, sel = -1;
      t.GetItemImage(k, image, sel);
      EXPECT_EQ(image, CGotoDialog::ImageOf(docs[i]));
    }
    // A double click on the current entry still confirms.
    HTREEITEM last = t.GetNextSiblingItem(t.GetNextSiblingItem(t.GetNextSiblingItem(t.GetRootItem())));
    t.SelectItem(last);
    EXPECT_FALSE(dlg->m_btnOK.IsWindowEnabled());
    CRect r;
    t.GetItemRect(last, &r, TRUE);
    t.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  });
  CGotoDialog dlg(frame(), nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_SelectedPosition, positionOf(iov2));
  EXPECT_EQ(history(), docs);
  EXPECT_EQ(current(), iov2);
}

// The three switches flip the screen's settings, checked by them; the bar
// commands are checked by visibility, Top Toolbar only while the top bar
// holds the top slot.
TEST_F(ToolsTest, SwitchesAndBars) {
  EXPECT_EQ(state(ID_VIEW_AUTO_REFRESH).enabled, 0);
  EXPECT_EQ(state(ID_VIEW_DELTA_MODE).enabled, 0);
  CInstanceOverviewDocument *doc = screen("scott", "svc");
  ASSERT_EQ(frame()->GetActiveConnectionDocument(), doc);
  struct {
    UINT id;
    std::function<int()> get;
  } switches[] = {{ID_VIEW_AUTO_REFRESH, [&] { return doc->GetAutoRefresh(); }},
                  {ID_VIEW_REFRESH_ON_ACTIVATE, [&] { return doc->GetRefreshOnActivate(); }},
                  {ID_VIEW_DELTA_MODE, [&] { return doc->GetDeltaMode(); }}};
  for (auto &s : switches) {
    int before = s.get() ? 1 : 0;
    EXPECT_EQ(state(s.id).checked, before) << s.id;
    EXPECT_EQ(state(s.id).enabled, s.id == ID_VIEW_DELTA_MODE ? (doc->HasDeltaMode() ? 1 : 0) : 1) << s.id;
    command(s.id);
    EXPECT_EQ(s.get() ? 1 : 0, 1 - before) << s.id;
    EXPECT_EQ(state(s.id).checked, 1 - before) << s.id;
    command(s.id);
    EXPECT_EQ(s.get() ? 1 : 0, before) << s.id;
  }

  CKMDIMainFrame &f = *frame();
  auto visible = [](CWnd &w) { return (w.GetStyle() & WS_VISIBLE) != 0; };
  struct {
    UINT id;
    CControlBar *bar;
  } bars[] = {{ID_VIEW_TOP_TOOLBAR, &f.m_wndDialogBarTop},
              {ID_VIEW_LEFT_TOOLBAR, &f.m_wndDialogBarLeftEdge},
              {ID_VIEW_BOTTOM_TOOLBAR, f.GetBottomSlotBar()}};
  for (auto &b : bars) {
    ASSERT_NE(b.bar, nullptr);
    EXPECT_TRUE(visible(*b.bar));
    EXPECT_EQ(state(b.id).checked, 1) << b.id;
    command(b.id);
    EXPECT_FALSE(visible(*b.bar)) << b.id;
    EXPECT_EQ(state(b.id).checked, 0) << b.id;
    command(b.id);
    EXPECT_TRUE(visible(*b.bar)) << b.id;
  }
  EXPECT_EQ(state(ID_VIEW_TOP_TOOLBAR).enabled, 1);
  // Another bar in the top slot (as the replay bar takes it): disabled, and the command does nothing.
  f.SetTopDialogBar(&f.m_wndDialogBarEmpty);
  EXPECT_EQ(state(ID_VIEW_TOP_TOOLBAR).enabled, 0);
  command(ID_VIEW_TOP_TOOLBAR);
  EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarEmpty);
  f.SetTopDialogBar(nullptr);
  EXPECT_EQ(state(ID_VIEW_TOP_TOOLBAR).enabled, 1);
}

// Connect cancelled leaves the screens as they were; OK opens the overview
// for the dialog's logon through its activator.
TEST_F(ToolsTest, ConnectActivatesTheOverview) {
  CInstanceOverviewDocument *doc = screen("scott", "svc");
  command(ID_ACTION_SERVER_CONNECT);
  EXPECT_TRUE(kscreens::called("CConnectOracleInstanceDialog"));
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), doc);
  EXPECT_EQ(history().size(), 1u);

  auto &s = kscreens::script();
  s.connectAnswer = IDOK;
  s.connectString = "svc2";
  s.connectUser = "adam";
  s.connectPassword = "pw2";
  s.connectAlias = "two";
  command(ID_ACTION_SERVER_CONNECT);
  CInstanceOverviewDocument *opened = theApp.GetInstanceOverviewDocument("svc2", "adam", "pw2", "two", FALSE);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, doc);
  EXPECT_EQ(current(), opened);
  EXPECT_EQ(history().size(), 2u);
  // The same logon again brings that overview forward.
  command(ID_ACTION_SERVER_CONNECT);
  EXPECT_EQ(theApp.GetInstanceOverviewDocument("svc2", "adam", "pw2", "two", FALSE), opened);
}

// About shows the version; Tech Details one row per module file, in list
// order, with the version and size found on disk.
TEST_F(ToolsTest, AboutAndTechDetails) {
  std::vector<std::vector<std::string>> rows;
  whenShown("About R Uzurud...", [&](HWND h) {
    char text[128] = {};
    ::GetDlgItemTextA(h, IDC_ABOUT_VERSION, text, sizeof text);
    EXPECT_STREQ(text, "K Version Version 1.1a (Build v0101030)");
    whenShown("R Uzurud Technical Details", [&rows](HWND t) {
      auto *dlg = dialogOf<CTechDialog>(t);
      CKListCtrlEx &list = dlg->m_listCtrl;
      for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back({std::string(LPCSTR(list.GetItemText(i, 0))), std::string(LPCSTR(list.GetItemText(i, 1))),
                        std::string(LPCSTR(list.GetItemText(i, 2)))});
      press(t, IDOK);
    });
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_TECH, BN_CLICKED), 0);
    press(h, IDOK);
  });
  theApp.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr);

  ASSERT_EQ(rows.size(), size_t(theApp.m_ModuleFiles.GetCount()));
  ASSERT_EQ(rows.size(), 24u);
  POSITION pos = theApp.m_ModuleFiles.GetHeadPosition();
  bool sawZdcomm = false, sawMissing = false;
  for (auto &row : rows) {
    std::string name = LPCSTR(theApp.m_ModuleFiles.GetNext(pos));
    EXPECT_EQ(row[0], name);
    fs::path file = fs::path(K_OUT_DIR) / name;
    // Modules are looked for beside the program; a library stands in for "NAME.dll".
    std::string stem = name.substr(0, name.rfind('.'));
    fs::path so = fs::path(K_OUT_DIR) / (stem + ".so");
    if (!fs::exists(file) && !fs::exists(so)) {
      EXPECT_EQ(row[1], "<unknown>") << name;
      EXPECT_EQ(row[2], "0") << name;
      sawMissing = true;
    }
    if (strcasecmp(name.c_str(), "ZDCOMM.DLL") == 0) {
      sawZdcomm = true;
      ASSERT_TRUE(fs::exists(so));
      struct stat st {};
      ASSERT_EQ(stat(so.c_str(), &st), 0);
      EXPECT_EQ(row[2], std::to_string(st.st_size));
      EXPECT_NE(row[1], "<unknown>");
      EXPECT_EQ(std::count(row[1].begin(), row[1].end(), '.'), 3) << row[1];
    }
  }
  EXPECT_TRUE(sawZdcomm);
  // Once every module is built none is missing; a missing one shows "<unknown>" and 0 (above).
  (void)sawMissing;
}

// ---- outside tools ---------------------------------------------------------------------------

// The arguments of the next run of the recording program (waits for it),
// with its environment and input; the record is used up.
std::vector<std::string> nextRun(const fs::path &record, std::string *environment = nullptr,
                                 std::string *input = nullptr) {
  for (int i = 0; i < 200 && readFile(record).find("\nend\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string text = readFile(record);
  fs::remove(record);
  std::vector<std::string> args;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("arg ", 0) == 0) args.push_back(line.substr(4));
    if (line.rfind("env ", 0) == 0 && environment) *environment += line.substr(4) + "\n";
    if (line.rfind("stdin ", 0) == 0 && input) *input += line.substr(6);
  }
  return args;
}

// A folder of its own with copies of the recording program; the record
// file it writes.
class Recorder {
 public:
  Recorder() {
    char tmpl[] = "/tmp/ktools.XXXXXX";
    dir = mkdtemp(tmpl);
    record = dir / "record.txt";
    setenv("K_TOOL_RECORD", record.c_str(), 1);
  }
  ~Recorder() {
    unsetenv("K_TOOL_RECORD");
    fs::remove_all(dir);
  }
  // A copy of the recorder named name; its platform path.
  std::string tool(const std::string &name) {
    fs::copy_file(fs::path(K_OUT_DIR) / "k_toolrecorder", dir / name, fs::copy_options::overwrite_existing);
    return platformPath(dir / name);
  }
  std::vector<std::string> next(std::string *environment = nullptr, std::string *input = nullptr) {
    return nextRun(record, environment, input);
  }
  bool ran() const { return fs::exists(record); }
  fs::path dir, record;
};

void setOracle(const char *value) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Oracle", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(k, "EXECUTE_SQL", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), DWORD(strlen(value) + 1));
  else
    RegDeleteValueA(k, "EXECUTE_SQL");
  RegCloseKey(k);
}
void dropOracle() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Oracle"); }

// The message boxes ("caption|text|icon") and beeps while it lives.
struct Boxes {
  std::vector<std::string> boxes;
  std::vector<UINT> beeps;
  Boxes() {
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &caption, UINT type) {
      boxes.push_back(caption + "|" + text + "|" + std::to_string(type & MB_ICONMASK));
      return IDOK;
    });
    kuser::setMessageBeepHook([this](UINT type) { beeps.push_back(type); });
  }
  ~Boxes() {
    kuser::setMessageBoxHook(nullptr);
    kuser::setMessageBeepHook(nullptr);
  }
};

// Clicks a row of the script list (or below its rows with -1) and lets the dialog go.
void clickScript(HWND h, int row) {
  auto *dlg = dialogOf<CSqlScriptsDialog>(h);
  CKListCtrlEx &list = dlg->m_listCtrl;
  CRect r;
  if (row >= 0) {
    list.GetItemRect(row, &r, LVIR_BOUNDS);
  } else {
    list.GetClientRect(&r);
    r.top = r.bottom - 4;
  }
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2));
  press(h, IDCANCEL);
}

// SQL Plus and a click in the script list, with the tool a recording
// program: which argument vector each case starts, and that the password
// goes nowhere.
TEST_F(ToolsTest, SqlToolLaunches) {
  Recorder rec;
  fs::create_directories(rec.dir / "scripts" / "sub dir");
  std::ofstream(rec.dir / "scripts" / "it's my.sql") << "select 1 from dual;\n";
  std::string folder = platformPath(rec.dir / "scripts");
  std::string tool = rec.tool("rec");
  CInstanceOverviewDocument *doc = screen("scott", "db1");
  const char *secret = "Tiger-s3cret";
  kscreens::state(doc).password = secret;
  size_t mark = logMark();

  using V = std::vector<std::string>;
  // SQL Plus.
  setOracle(tool.c_str());
  command(ID_OPTIONS_SQLPLUS);
  std::string env, input;
  EXPECT_EQ(rec.next(&env, &input), (V{tool, "scott@db1"}));
  EXPECT_EQ(env.find(secret), std::string::npos);
  EXPECT_EQ(input.find(secret), std::string::npos);
  // The windowed variant on the search path.
  std::string windowed = rec.tool("recw.exe");
  command(ID_OPTIONS_SQLPLUS);
  EXPECT_EQ(rec.next(), (V{tool + "w", "scott@db1"}));
  fs::remove(rec.dir / "recw.exe");
  // An empty password or connect string: no logon.
  kscreens::state(doc).password = "";
  command(ID_OPTIONS_SQLPLUS);
  EXPECT_EQ(rec.next(), (V{tool}));
  kscreens::state(doc).password = secret;
  kscreens::state(doc).connect = "";
  command(ID_OPTIONS_SQLPLUS);
  EXPECT_EQ(rec.next(), (V{tool}));
  kscreens::state(doc).connect = "db1";

  // Clicks in the script list: the file (its quote kept inside one
  // argument), a sub-folder, the empty area.
  auto click = [&](CConnectionDocument *d, const std::string &name) {
    whenShown("My SQL Scripts", [&](HWND h) {
      auto *dlg = dialogOf<CSqlScriptsDialog>(h);
      int row = -1;
      for (int i = 0; i < dlg->m_listCtrl.GetItemCount(); ++i)
        if (std::string(LPCSTR(dlg->m_listCtrl.GetItemText(i, 0))) == name) row = i;
      clickScript(h, row);
    });
    CSqlScriptsDialog dlg(folder.c_str(), d, frame());
    dlg.DoModal();
  };
  click(doc, "it's my.sql");
  EXPECT_EQ(rec.next(&env, &input), (V{tool, "scott@db1", "@'" + folder + "\\it's my.sql'"}));
  EXPECT_EQ(env.find(secret), std::string::npos);
  EXPECT_EQ(input.find(secret), std::string::npos);
  click(doc, "sub dir");
  EXPECT_EQ(rec.next(), (V{tool, "scott@db1", "@'" + folder + "\\sub dir'"}));
  click(doc, "");
  EXPECT_EQ(rec.next(), (V{tool, "scott@db1"}));
  click(nullptr, "it's my.sql");
  EXPECT_EQ(rec.next(), (V{tool}));

  // No Oracle key: a click starts nothing.
  dropOracle();
  click(doc, "it's my.sql");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(rec.ran());

  std::string log = logSince(mark);
  EXPECT_EQ(log.find(secret), std::string::npos);
  EXPECT_NE(log.find("Attempt to open Software\\Oracle = "), std::string::npos);
  EXPECT_NE(log.find("OnClickListCtrl()"), std::string::npos);
  EXPECT_NE(log.find(", index 0"), std::string::npos);
  EXPECT_EQ(log.find(tool), std::string::npos);  // no tool command line in the log
}

// The program run again from a folder of its own, which holds the output
// folder's libraries and the recording program as "sqlplus" but no
// "telnet.exe": the fallback to "sqlplus" and telnet failing to start.
TEST_F(ToolsTest, FallbackToolAndTelnetFailureInAProgramFolder) {
  Recorder rec;
  int code = runChildFrom(
      "ToolsChild.FallbackToolAndTelnetFailure",
      [](const std::string &name) { return fs::path(name).extension() == ".so"; }, {{"PATH", "<child folder>"}});
  EXPECT_EQ(code, 0);
}

// PC Viewer with the network side failing (no sockets module beside the
// program): the communications error over the frame, no dialog.
TEST_F(ToolsTest, PcViewerWithoutTheNetworkOpensNoDialog) {
  int code = runChildFrom(
      "ToolsChild.PcViewerWithoutNetwork",
      [](const std::string &name) {
        return fs::path(name).extension() == ".so" && strncasecmp(name.c_str(), "WSOCK32", 7) != 0;
      },
      {{"PATH", "<child folder>"}});
  EXPECT_EQ(code, 0);
}

TEST(ToolsChild, PcViewerWithoutNetwork) {
  if (!inChild()) GTEST_SKIP() << "runs in the child of PcViewerWithoutTheNetworkOpensNoDialog";
  registerControls();
  startApp(theApp, true);
  auto *frame = dynamic_cast<CKMDIMainFrame *>(theApp.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  kscreens::reset();
  Boxes shown;
  frame->SendMessage(WM_COMMAND, ID_ACTION_PC_VIEWER, 0);
  ASSERT_EQ(shown.boxes.size(), 1u);
  EXPECT_EQ(shown.boxes[0].rfind("Communications error|", 0), 0u) << shown.boxes[0];
  EXPECT_EQ(shown.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  for (const auto &call : kscreens::script().calls) EXPECT_EQ(call.rfind("CChoosePCDialog", 0), std::string::npos);
  EXPECT_EQ(theApp.GetFirstPCViewerDocPosition(), nullptr);
}

TEST(ToolsChild, FallbackToolAndTelnetFailure) {
  if (!inChild()) GTEST_SKIP() << "runs in the child of FallbackToolAndTelnetFailureInAProgramFolder";
  fs::path record = getenv("K_TOOL_RECORD");
  fs::copy_file(fs::path(K_OUT_DIR) / "k_toolrecorder", fs::path(getenv("K_CONSOLE_CHILD")) / "sqlplus");
  using V = std::vector<std::string>;
  // No Oracle key, a key without the value, a value too long for its 512 bytes.
  dropOracle();
  KStartSqlPlus(nullptr, nullptr, "test");
  EXPECT_EQ(nextRun(record), (V{"sqlplus"}));
  setOracle(nullptr);
  KStartSqlPlus(nullptr, nullptr, "test");
  EXPECT_EQ(nextRun(record), (V{"sqlplus"}));
  setOracle(std::string(600, 'x').c_str());
  KStartSqlPlus(nullptr, nullptr, "test");
  EXPECT_EQ(nextRun(record), (V{"sqlplus"}));

  Boxes shown;
  KStartTelnet(nullptr);
  EXPECT_EQ(shown.boxes, (V{"Telnet Execution Error|Error executing Telnet!|" + std::to_string(MB_ICONEXCLAMATION)}));
  EXPECT_EQ(shown.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
}

// A SQL tool that cannot start: the beep and the box.
TEST_F(ToolsTest, SqlToolThatCannotStartSaysIt) {
  Boxes shown;
  setOracle("C:\\no\\such\\tool");
  command(ID_OPTIONS_SQLPLUS);
  dropOracle();
  ASSERT_EQ(shown.boxes.size(), 1u);
  EXPECT_EQ(shown.boxes[0], "SQL Execution Error|Error executing SQL Plus!|" + std::to_string(MB_ICONEXCLAMATION));
  EXPECT_EQ(shown.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
}

// ---- SQL scripts ------------------------------------------------------------------------------

void touch(const fs::path &p, int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  time_t when = timegm(&t);
  struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, p.c_str(), times, 0);
}

struct Listed {
  std::map<std::string, std::string> rows;
  int count = 0;
  CRect window, item;
  int col0 = 0, col1 = 0, widestName = 0, widestDate = 0;
};

// Opens the script list on a folder and reads what it shows.
Listed listScripts(const std::string &folder, CWnd *parent) {
  Listed out;
  whenShown("My SQL Scripts", [&](HWND h) {
    auto *dlg = dialogOf<CSqlScriptsDialog>(h);
    CKListCtrlEx &list = dlg->m_listCtrl;
    out.count = list.GetItemCount();
    for (int i = 0; i < out.count; ++i) {
      CString name = list.GetItemText(i, 0), date = list.GetItemText(i, 1);
      out.rows[LPCSTR(name)] = LPCSTR(date);
      out.widestName = std::max(out.widestName, list.GetStringWidth(name));
      out.widestDate = std::max(out.widestDate, list.GetStringWidth(date));
    }
    dlg->GetWindowRect(&out.window);
    if (out.count) list.GetItemRect(0, &out.item, LVIR_BOUNDS);
    out.col0 = list.GetColumnWidth(0);
    out.col1 = list.GetColumnWidth(1);
    press(h, IDCANCEL);
  });
  CSqlScriptsDialog dlg(folder.c_str(), nullptr, parent);
  dlg.DoModal();
  return out;
}

// Names and dates of files and sub-folders, without "." and ".."; the
// dialog's size for an empty folder, three files and fifty.
TEST_F(ToolsTest, ScriptListNamesDatesAndSizes) {
  Recorder rec;
  fs::path dir = rec.dir / "three";
  fs::create_directories(dir / "older");
  for (const char *f : {"report.sql", "it's my.sql"}) std::ofstream(dir / f) << "select 1;\n";
  touch(dir / "report.sql", 1997, 3, 7, 14, 5);
  touch(dir / "it's my.sql", 2001, 12, 31, 23, 59);
  touch(dir / "older", 1999, 1, 2, 3, 4);
  Listed three = listScripts(platformPath(dir), frame());
  using M = std::map<std::string, std::string>;
  EXPECT_EQ(three.rows, (M{{"report.sql", "03/07/1997  14:05"},
                           {"it's my.sql", "12/31/2001  23:59"},
                           {"older", "01/02/1999  03:04"}}));
  int h = three.item.Height();
  ASSERT_GT(h, 0);
  EXPECT_EQ(three.window.Height(), h * 8);
  EXPECT_EQ(three.window.Width(), three.widestName + three.widestDate + 68);
  EXPECT_EQ(three.col0, three.widestName + 20);
  EXPECT_EQ(three.col1, three.widestDate + 20);

  // An empty folder (its listing still holds "..") keeps the template size, columns equal.
  fs::create_directories(rec.dir / "empty");
  Listed empty = listScripts(platformPath(rec.dir / "empty"), frame());
  Listed missing = listScripts(platformPath(rec.dir / "no such folder"), frame());
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(missing.window.Size(), empty.window.Size());
  EXPECT_EQ(empty.col0, empty.window.Width() / 2 - 7);
  EXPECT_EQ(empty.col1, empty.col0);
  Listed none = listScripts("", frame());
  EXPECT_EQ(none.window.Size(), empty.window.Size());

  // Fifty files: as tall as the list, but no more than 0.8 of the main window.
  fs::create_directories(rec.dir / "fifty");
  for (int i = 0; i < 50; ++i) std::ofstream(rec.dir / "fifty" / ("s" + std::to_string(i) + ".sql")) << "";
  Listed fifty = listScripts(platformPath(rec.dir / "fifty"), frame());
  EXPECT_EQ(fifty.count, 50);
  CRect main;
  frame()->GetWindowRect(&main);
  EXPECT_EQ(fifty.window.Height(), std::min(fifty.item.Height() * 53, int(0.8 * main.Height())));
  EXPECT_LT(fifty.window.Height(), fifty.item.Height() * 53);
}

// The path dialog shows the stored folder and writes nothing; the flow
// asks only when the folder is unknown (SQL Script Dir always) and stores
// it after OK.
TEST_F(ToolsTest, ScriptFolderFlow) {
  Recorder rec;
  std::string folder = platformPath(rec.dir);
  auto stored = [] { return std::string(LPCSTR(CKReadOnlyKeyRing().GetSQLScriptPath("<none>"))); };
  std::vector<std::string> shown;
  auto answerPath = [&](const std::string &newPath, int button) {
    whenShown("My SQL Path", [&, newPath, button](HWND h) {
      char text[600] = {};
      ::GetDlgItemTextA(h, IDC_SQLSCRIPT_PATH, text, sizeof text);
      shown.push_back(text);
      ::SetDlgItemTextA(h, IDC_SQLSCRIPT_PATH, newPath.c_str());
      if (button == IDOK) {
        // The script list follows; note its folder and close it.
        whenShown("My SQL Scripts", [&](HWND s) {
          shown.push_back("list " + std::string(LPCSTR(dialogOf<CSqlScriptsDialog>(s)->m_strFolder)));
          press(s, IDCANCEL);
        });
      }
      press(h, button);
    });
  };
  CKWritableKeyRing().WriteSQLScriptPath("C:\\before");
  // Cancel: nothing stored, no list.
  answerPath("C:\\other", IDCANCEL);
  command(ID_OPTIONS_SQLSCRIPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"C:\\before"}));
  EXPECT_EQ(stored(), "C:\\before");
  // OK: the folder is stored and listed.
  shown.clear();
  answerPath(folder, IDOK);
  command(ID_OPTIONS_SQLSCRIPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"C:\\before", "list " + folder}));
  EXPECT_EQ(stored(), folder);
  EXPECT_EQ(std::string(LPCSTR(frame()->m_strSQLScriptPath)), folder);
  // SQL script with the folder known: the list at once.
  shown.clear();
  whenShown("My SQL Scripts", [&](HWND s) {
    shown.push_back("list " + std::string(LPCSTR(dialogOf<CSqlScriptsDialog>(s)->m_strFolder)));
    press(s, IDCANCEL);
  });
  command(ID_OPTIONS_SQLSCRIPT_PROMPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"list " + folder}));
  // Empty: asked first.
  CKWritableKeyRing().WriteSQLScriptPath("");
  shown.clear();
  answerPath(folder, IDOK);
  command(ID_OPTIONS_SQLSCRIPT_PROMPT);
  EXPECT_EQ(shown, (std::vector<std::string>{"", "list " + folder}));
  // A value too long for its 512 bytes counts as missing: asked first.
  CKWritableKeyRing().WriteSQLScriptPath(std::string(600, 'x').c_str());
  shown.clear();
  answerPath(folder, IDCANCEL);
  command(ID_OPTIONS_SQLSCRIPT_PROMPT);
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
