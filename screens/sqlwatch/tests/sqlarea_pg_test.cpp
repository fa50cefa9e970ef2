// The SQL area against the fixture's server: the thresholds through the
// "Query Filtering" dialog and the registry to the server call, the live
// list of a statement a child ran, loading a row into the SQL window, and
// the cursor users list with its jump to session detail.
#include <filesystem>

#include "pg_listproc.h"
#include "sqlwatch_fixture.h"

using namespace sqlwtest;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

const char kAreaColumns[] =
    "diskrds float8, drx float8, bufgets float8, bgx float8, sorts float8, execs float8, parses float8, "
    "mem float8, users float8, addr varchar, hash float8, cmd varchar, nrows float8, usr varchar";
const char kUserColumns[] = "sid float8, serial float8, usr varchar, active varchar";
const char kFilters[] = "Software\\Orvane\\K\\Query Filters";

// Runs `script` on the dialog captioned `caption` once it shows, from a
// timer of the modal loop that `open` starts; whether it showed.
bool withDialog(const char *caption, const std::function<void(HWND)> &script, const std::function<void()> &open) {
  static const char *s_caption;
  static const std::function<void(HWND)> *s_script;
  static bool s_seen;
  s_caption = caption, s_script = &script, s_seen = false;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dlg = ::FindWindowA(nullptr, s_caption);
    if (!dlg || s_seen) return;
    ::KillTimer(nullptr, id);
    s_seen = true;
    (*s_script)(dlg);
  });
  open();
  ::KillTimer(nullptr, timer);
  return s_seen;
}

void click(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
std::string itemText(HWND dlg, int id) {
  char text[64] = "";
  ::GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

std::string columnText(CListCtrl &list, int c) {
  char text[128] = "";
  LVCOLUMN col{};
  col.mask = LVCF_TEXT;
  col.pszText = text;
  col.cchTextMax = sizeof text;
  list.GetColumn(c, &col);
  return text;
}

void notify(CWnd &view, CWnd &list, UINT code) {
  NMHDR hdr{list.m_hWnd, UINT_PTR(list.GetDlgCtrlID()), code};
  view.SendMessage(WM_NOTIFY, WPARAM(hdr.idFrom), LPARAM(&hdr));
}

class SqlAreaPg : public SqlScreenTest {
 protected:
  static void SetUpTestSuite() { listSuiteSetUp(); }
  void SetUp() override {
    SqlScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ktest::deleteTree(HKEY_CURRENT_USER, kFilters);
  }
  void TearDown() override {
    closeLists();
    SqlScreenTest::TearDown();
  }
  void closeLists() {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    while (t) {
      POSITION pos = t->GetFirstDocPosition();
      if (!pos) break;
      t->GetNextDoc(pos)->OnCloseDocument();
    }
  }
  CSqlAreaDocument *area() { return page<CSqlAreaDocument>(RUNTIME_CLASS(CSqlAreaDocument)); }
  Screen showArea(CSqlAreaDocument *doc) { return show(doc, RUNTIME_CLASS(CSqlAreaSplitterWnd)); }
  CSqlAreaView *areaPane(const Screen &s) { return dynamic_cast<CSqlAreaView *>(s.splitter->GetPane(0, 0)); }
  CFormViewSplitterWnd *windowPart(const Screen &s) {
    return dynamic_cast<CFormViewSplitterWnd *>(s.splitter->GetPane(1, 0));
  }
  // The only cursor users list open.
  CViewCursorUsers *usersList() {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    POSITION pos = t ? t->GetFirstDocPosition() : nullptr;
    CDocument *doc = pos ? t->GetNextDoc(pos) : nullptr;
    POSITION v = doc ? doc->GetFirstViewPosition() : nullptr;
    return v ? dynamic_cast<CViewCursorUsers *>(doc->GetNextView(v)) : nullptr;
  }
  static void storeAll(int first) {
    CKWritableKeyRing ring;
    ring.WriteDiskReads(first);
    ring.WriteDiskReadsExec(2.5);
    ring.WriteBufferGets(3);
    ring.WriteBufferGetsExec(4);
    ring.WriteSorts(10);
    ring.WriteExecutions(6);
    ring.WriteParses(7);
    ring.WriteMemoryKB(8);
    ring.WriteUsersOpening(9);
    ring.WriteRowsProcessed(11);
  }
  // A row of the replaced list: address, hash, statement, user.
  static std::vector<std::string> areaRow(const char *addr, const char *hash, const char *cmd) {
    return {"1", "2", "3", "4", "5", "6", "7", "8", "9", std::string("'") + addr + "'", hash,
            std::string("'") + cmd + "'", "11", "'scott'"};
  }
};

TEST_F(SqlAreaPg, ThresholdsReachTheServerCall) {
  zdtest::ReplacedListProc list(db->env(), "\"k$cvar\".open_sqlarea_list", kAreaColumns);
  ASSERT_TRUE(list.ok()) << list.error();
  ASSERT_TRUE(list.setRows({areaRow("00000000000000A1", "10", "select 1"), areaRow("00000000000000A2", "10", "select 2")}));

  // Nothing stored: the dialog opens; Cancel gives FALSE and no call.
  CSqlAreaDocument *doc = area();
  BOOL first = TRUE;
  EXPECT_TRUE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDCANCEL); },
                         [&] { first = doc->DoFirstQuery(); }));
  EXPECT_FALSE(first);
  EXPECT_TRUE(list.calls().empty());
  // OK with all fields 0 lists everything.
  Screen s = showArea(doc);
  CSqlAreaView *pane = areaPane(s);
  ASSERT_NE(pane, nullptr);
  std::string shown;
  EXPECT_TRUE(withDialog("Query Filtering",
                         [&](HWND dlg) {
                           shown = itemText(dlg, IDC_QBE_SORTS) + itemText(dlg, IDC_QBE_DISKREADS_EXEC);
                           click(dlg, IDOK);
                         },
                         [&] { first = doc->DoFirstQuery(); }));
  EXPECT_TRUE(first);
  EXPECT_EQ(shown, "00");
  EXPECT_EQ(list.calls(), std::vector<std::string>{"0, 0, 0, 0, 0, 0, 0, 0, 0, 0"});
  EXPECT_EQ(pane->m_list.GetItemCount(), 2);
  EXPECT_EQ(columnText(pane->m_list, 4), "Sorts");
  EXPECT_EQ(str(pane->m_list.GetItemText(1, 12)), "00000000000000A2");
  EXPECT_EQ(str(pane->m_list.GetItemText(1, 11)), "scott");
  EXPECT_EQ(str(pane->m_list.GetItemText(1, 4)), "5");

  // Stored values: each reaches its own argument, and the headings show them.
  storeAll(1);
  CSqlAreaDocument *stored = area();
  Screen t = showArea(stored);
  EXPECT_FALSE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDCANCEL); },
                          [&] { first = stored->DoFirstQuery(); }));
  EXPECT_TRUE(first);
  ASSERT_EQ(list.calls().size(), 2u);
  EXPECT_EQ(list.calls()[1], "1, 2.5, 3, 4, 10, 6, 7, 8, 9, 11");
  CSqlAreaView *storedPane = areaPane(t);
  const char *headings[10] = {"Disk Reads >= 1",    "Disk Reads/Exec >= 2.50", "Buffer Gets >= 3",
                              "Buffer Gets/Exec >= 4.00", "Sorts >= 10",        "Executions >= 6",
                              "Parse Calls >= 7",   "Memory KBytes >= 8.00",   "Users Opening >= 9",
                              "Rows Proc >= 11"};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(columnText(storedPane->m_list, c), headings[c]);
  EXPECT_EQ(columnText(storedPane->m_list, 11), "Parse User");

  // A stored 2.5 shows as "2" and is 2 after OK; Save writes the registry
  // while the list keeps its thresholds until OK.
  EXPECT_TRUE(withDialog("Query Filtering",
                         [&](HWND dlg) {
                           shown = itemText(dlg, IDC_QBE_DISKREADS_EXEC);
                           ::SetDlgItemTextA(dlg, IDC_QBE_SORTS, "12");
                           click(dlg, IDC_QBE_SAVE);
                           click(dlg, IDCANCEL);
                         },
                         [&] { first = stored->DoQueryFilter(); }));
  EXPECT_FALSE(first);
  EXPECT_EQ(shown, "2");
  EXPECT_EQ(CKReadOnlyKeyRing().GetSorts(0), 12);
  EXPECT_EQ(CKReadOnlyKeyRing().GetDiskReadsExec(0), 2.0);
  EXPECT_EQ(stored->m_nSorts, 10);
  EXPECT_EQ(stored->m_dDiskReadsExec, 2.5);
  EXPECT_TRUE(withDialog("Query Filtering", [](HWND dlg) { click(dlg, IDOK); },
                         [&] { stored->OnCmdMsg(IDC_SQLA_FILTERS, CN_COMMAND, nullptr, nullptr); }));
  EXPECT_EQ(stored->m_dDiskReadsExec, 2.0);
  ASSERT_EQ(list.calls().size(), 3u);
  EXPECT_EQ(list.calls()[2], "1, 2, 3, 4, 10, 6, 7, 8, 9, 11");
  EXPECT_EQ(columnText(storedPane->m_list, 1), "Disk Reads/Exec >= 2.00");

  // The server found none: a first record without an address leaves the
  // list empty, and no row to load.
  storedPane->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  notify(*storedPane, storedPane->m_list, NM_CLICK);
  EXPECT_EQ(storedPane->m_nSelected, 1);
  EXPECT_TRUE(storedPane->m_btnSqlWindow.IsWindowEnabled());
  ASSERT_TRUE(list.setRows({areaRow("", "0", "")}));
  EXPECT_TRUE(stored->RefreshContext(CDocumentKZD::updateUser));
  EXPECT_EQ(storedPane->m_list.GetItemCount(), 0);
  EXPECT_EQ(storedPane->m_nSelected, -1);
  EXPECT_FALSE(storedPane->m_btnSqlWindow.IsWindowEnabled());
  EXPECT_FALSE(storedPane->m_btnCursorUsers.IsWindowEnabled());
}

}  // namespace

dbwtest::CTestApp theApp;
