// The main frame's own commands on the frame the start-up makes, over
// overviews of the fixture's server: history navigation and Go To, the
// setting switches and bars, Connect through the connect dialog, and SQL
// Plus and the script list started through a recording program.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "console_real_fixture.h"
#include "dbwatch.h"
#include "kconsres.h"
#include "kgotodlg.h"
#include "kmainfrm.h"
#include "ksqldlg.h"
#include "ktools.h"
#include "kuser.h"
#include "sqlwatch.h"

namespace fs = std::filesystem;
using namespace ktest;

static const bool clockScaled = (setenv("K_NO_MEM_CHECKPOINT", "1", 1), setenv("TZ", "UTC", 1), true);
static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

// Overviews of a database of the program's own, each connect string a
// service name of it, all with the fixture's login.
class ToolsPg : public ToolsTest {
 protected:
  static void SetUpTestSuite() {
    ToolsTest::SetUpTestSuite();
    pg = zdtest::PgEnv::get();
    db = serviceDb("k_console_tools", {"s1", "s2", "s3", "s4", "svc", "svc2", "db1"},
                   machineDir() + "/pg_service.conf");
    // The tools the console starts inherit this process's environment: the
    // fixture's passwords leave it, so a password there came from the console.
    unsetenv("K_PG_PASSWORD");
    unsetenv("K_PG_ADMIN_PASSWORD");
  }
  void SetUp() override {
    if (!db) GTEST_SKIP() << "K_PG_CONNECT is not set (the pg fixture is not running)";
  }
  CInstanceOverviewDocument *screen(const char *connect) {
    CInstanceOverviewDocument *doc =
        theApp.GetInstanceOverviewDocument(connect, pg.user.c_str(), pg.password.c_str(), "", TRUE);
    EXPECT_NE(doc, nullptr) << connect << ": " << shown.boxes.size() << " boxes";
    if (doc) EXPECT_TRUE(theApp.ActivateDocument(doc, TRUE));
    return doc;
  }
  static inline zdtest::PackagedDb *db = nullptr;
  static inline zdtest::PgEnv pg;
  Boxes shown;
};

// Back from the first entry and Forward from the last do nothing and are
// disabled; Go To picks a middle entry, Forward then walks the later ones,
// and a new screen goes after it, keeping them; navigation never changes
// the history itself.
TEST_F(ToolsPg, HistoryNavigationAndGoTo) {
  EXPECT_EQ(state(ID_ACTION_GOTO).enabled, 0);
  EXPECT_EQ(state(ID_ACTION_BACK).enabled, 0);
  CInstanceOverviewDocument *a = screen("s1");
  EXPECT_EQ(state(ID_ACTION_GOTO).enabled, 0);  // one entry
  CInstanceOverviewDocument *b = screen("s2");
  CInstanceOverviewDocument *c = screen("s3");
  ASSERT_TRUE(a && b && c);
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
  CInstanceOverviewDocument *d = screen("s4");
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
TEST_F(ToolsPg, GoToShowsTheHistoryInBothViews) {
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

  CInstanceOverviewDocument *iov = screen("svc");
  ASSERT_NE(iov, nullptr);
  // The SQL area asks for its thresholds first (none stored): OK keeps them zero.
  whenShown("Query Filtering", [](HWND h) { press(h, IDOK); });
  auto *sql = theApp.GetSqlAreaDocument(iov, TRUE);
  notShown();
  ASSERT_NE(sql, nullptr);
  ASSERT_TRUE(theApp.ActivateDocument(sql, TRUE));
  auto *win = theApp.GetSqlWindowDocument(iov, "select 1", pg.user.c_str(), "A1", 5.0, TRUE);
  ASSERT_TRUE(theApp.ActivateDocument(win, TRUE));
  auto *iov2 = screen("svc2");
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
TEST_F(ToolsPg, SwitchesAndBars) {
  EXPECT_EQ(state(ID_VIEW_AUTO_REFRESH).enabled, 0);
  EXPECT_EQ(state(ID_VIEW_DELTA_MODE).enabled, 0);
  CInstanceOverviewDocument *doc = screen("svc");
  ASSERT_NE(doc, nullptr);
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

// Connect cancelled leaves the screens as they were; OK on the dialog's
// fields opens the overview of that logon, and the same logon again brings
// it forward.
TEST_F(ToolsPg, ConnectActivatesTheOverview) {
  CInstanceOverviewDocument *doc = screen("svc");
  ASSERT_NE(doc, nullptr);
  bool asked = false;
  whenShown("Connect to Oracle Instance", [&](HWND h) {
    asked = true;
    press(h, IDCANCEL);
  });
  command(ID_ACTION_SERVER_CONNECT);
  EXPECT_TRUE(asked);
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), doc);
  EXPECT_EQ(history().size(), 1u);

  auto logon = [&](HWND h) {
    typeInto(h, IDC_CORI_CONNECT_STRING, "svc2");
    typeInto(h, IDC_CORI_USER_NAME, pg.user);
    typeInto(h, IDC_CORI_PASSWORD, pg.password);
    press(h, IDOK);
  };
  whenShown("Connect to Oracle Instance", logon);
  command(ID_ACTION_SERVER_CONNECT);
  CInstanceOverviewDocument *opened = theApp.GetInstanceOverviewDocument("svc2", pg.user.c_str(), "", "", FALSE);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, doc);
  EXPECT_STREQ(opened->GetTitle(), ("Instance Overview: //svc2/" + pg.user).c_str());
  EXPECT_TRUE(opened->IsConnected());
  EXPECT_EQ(current(), opened);
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), opened);
  EXPECT_EQ(history().size(), 2u);
  // The same logon again brings that overview forward.
  ASSERT_TRUE(theApp.ActivateDocument(doc, TRUE));
  whenShown("Connect to Oracle Instance", logon);
  command(ID_ACTION_SERVER_CONNECT);
  EXPECT_EQ(theApp.GetInstanceOverviewDocument("svc2", pg.user.c_str(), "", "", FALSE), opened);
  EXPECT_EQ(frame()->GetActiveConnectionDocument(), opened);
  EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();
}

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
TEST_F(ToolsPg, SqlToolLaunches) {
  Recorder rec;
  fs::create_directories(rec.dir / "scripts" / "sub dir");
  std::ofstream(rec.dir / "scripts" / "it's my.sql") << "select 1 from dual;\n";
  std::string folder = platformPath(rec.dir / "scripts");
  std::string tool = rec.tool("rec");
  CInstanceOverviewDocument *doc = screen("db1");
  ASSERT_NE(doc, nullptr);
  const std::string secret = pg.password, logon = pg.user + "@db1";
  size_t mark = logMark();

  using V = std::vector<std::string>;
  // SQL Plus.
  setOracle(tool.c_str());
  command(ID_OPTIONS_SQLPLUS);
  std::string env, input;
  EXPECT_EQ(rec.next(&env, &input), (V{tool, logon}));
  EXPECT_EQ(env.find(secret), std::string::npos);
  EXPECT_EQ(input.find(secret), std::string::npos);
  // The windowed variant on the search path.
  std::string windowed = rec.tool("recw.exe");
  command(ID_OPTIONS_SQLPLUS);
  EXPECT_EQ(rec.next(), (V{tool + "w", logon}));
  fs::remove(rec.dir / "recw.exe");
  // Overviews whose connect failed for an empty password, connect string
  // or user ID: no logon.
  struct {
    const char *connect;
    std::string user, password;
  } failed[] = {{"db1", pg.user, ""}, {"", pg.user, secret}, {"db1", "", secret}};
  for (const auto &f : failed) {
    auto *other = static_cast<CInstanceOverviewDocument *>(RUNTIME_CLASS(CInstanceOverviewDocument)->CreateObject());
    EXPECT_FALSE(other->ChooseInstance(f.connect, f.user.c_str(), f.password.c_str(), "", TRUE));
    KStartSqlPlus(frame(), other, "test");
    EXPECT_EQ(rec.next(), (V{tool})) << f.connect << "/" << f.user;
    other->DeleteContents();
    delete other;
  }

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
  EXPECT_EQ(rec.next(&env, &input), (V{tool, logon, "@'" + folder + "\\it's my.sql'"}));
  EXPECT_EQ(env.find(secret), std::string::npos);
  EXPECT_EQ(input.find(secret), std::string::npos);
  click(doc, "sub dir");
  EXPECT_EQ(rec.next(), (V{tool, logon, "@'" + folder + "\\sub dir'"}));
  click(doc, "");
  EXPECT_EQ(rec.next(), (V{tool, logon}));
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
}  // namespace
