// The detail list base on a test view with rows given by the test, in a real
// list frame: the fill, trimming, selection, an exception in the fill, the
// mode commands and their states; the five list views' column set-up.
#include "dbwatch_fixture.h"
#include "dbwlists.h"

#include <stdexcept>

#include "dlgkitres.h"
#include "kgaugefixture.h"

// A list view over rows the test sets; a row equal to "throw" throws.
class CRowsTestView : public CInstOvwDlgView {
  DECLARE_DYNCREATE(CRowsTestView)
 public:
  static inline std::vector<std::vector<std::string>> s_rows;
  static inline bool s_failed = false;
  static constexpr KListColumn kColumns[] = {{"Name", FALSE, FALSE}, {"Value", TRUE, TRUE}, {"Note", FALSE, FALSE}};
  int fills = 0;
  CRowsTestView() {
    m_strViewName = "Rows Test";
    m_strFileName = "KRows.txt";
    klist::SetHeadings(this, kColumns, 3);
  }
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnInitialUpdate() override {
    UpdateData(FALSE);
    SetInitialFrameSettings();
    klist::InsertColumns(this, kColumns, 3);
    CInstOvwDlgView::OnInitialUpdate();
  }
  void OnUpdate(CView *, LPARAM, CObject *) override {
    ++fills;
    klist::Fill(
        this, GetSourceName(), s_failed ? -1 : int(s_rows.size()),
        [](int r, CStringArray &c) {
          if (s_rows[size_t(r)][0] == "throw") throw std::runtime_error("row");
          for (int i = 0; i < 3; ++i) c[i] = s_rows[size_t(r)][size_t(i)].c_str();
        },
        [this](int item) { RefreshPFrame(item); });
  }
};
IMPLEMENT_DYNCREATE(CRowsTestView, CInstOvwDlgView)

namespace {

using dbwtest::CTestOverview;
using dbwtest::app;

struct CmdState : CCmdUI {
  int check = -1, enabled = -1;
  explicit CmdState(UINT id) { m_nID = id; }
  void SetCheck(int c) override { check = c; }
  void Enable(BOOL e) override { enabled = e; }
};

class DlgList : public dbwtest::ScreenTest {
 protected:
  static void SetUpTestSuite() {
    dbwtest::listSuiteSetUp();
  }
  CTestOverview *folder = nullptr;
  void SetUp() override {
    ScreenTest::SetUp();
    folder = new CTestOverview;
    CRowsTestView::s_rows.clear();
    CRowsTestView::s_failed = false;
  }
  void TearDown() override {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition()) t->GetNextDoc(pos)->OnCloseDocument();
    delete folder;
    ScreenTest::TearDown();
  }
  template <class V>
  V *open(CRuntimeClass *cls) {
    CDocumentPage *page = folder->OpenDetailList(cls);
    if (!page) {
      ADD_FAILURE() << "no page: " << log() << (boxes.empty() ? "" : boxes.back().text);
      return nullptr;
    }
    POSITION pos = page->GetFirstViewPosition();
    kuser::pumpMessages(20);
    return dynamic_cast<V *>(page->GetNextView(pos));
  }
  static std::string cell(CStandardDialogView *v, int r, int c) { return std::string(v->m_list.GetItemText(r, c)); }
  static std::string table(CStandardDialogView *v, int r, int c) { return std::string((*v->m_table[r + 2])[c]); }
};

std::vector<std::vector<std::string>> rows(int n) {
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < n; ++i) out.push_back({"r" + std::to_string(i), std::to_string(i), ""});
  return out;
}

TEST_F(DlgList, FillCountsTrimsAndEmpties) {
  auto *v = open<CRowsTestView>(RUNTIME_CLASS(CRowsTestView));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_nRowCount, 0);
  EXPECT_EQ(v->m_nTableRows, 3);
  EXPECT_EQ(v->m_list.GetItemCount(), 0);

  CRowsTestView::s_rows = {{"a", " 3.0", "x"}, {"b", "2", " y "}, {"c", "1", ""}};
  v->OnUpdate(nullptr, 0, nullptr);
  ASSERT_EQ(v->m_list.GetItemCount(), 3);
  EXPECT_EQ(v->m_nRowCount, 3);
  EXPECT_EQ(v->m_nTableRows, 6);
  EXPECT_EQ(cell(v, 0, 1), " 3.0");
  EXPECT_EQ(table(v, 0, 1), "3.0");
  EXPECT_EQ(table(v, 1, 2), "y");
  EXPECT_EQ((*v->m_table[0])[1], CString("RIGHT"));
  EXPECT_EQ((*v->m_table[1])[2], CString("Note"));

  CRowsTestView::s_rows = rows(1001);
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(v->m_nRowCount, 1001);
  EXPECT_EQ(v->m_nHeightRows, 1000);
  EXPECT_EQ(v->m_nTableRows, 1004);

  CRowsTestView::s_failed = true;  // a failed fetch empties the full list
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(v->m_list.GetItemCount(), 0);
  EXPECT_EQ(v->m_nRowCount, 0);
  EXPECT_EQ(v->m_nTableRows, 3);
  EXPECT_EQ(v->m_table.GetSize(), 3);
}

TEST_F(DlgList, SelectionIsKeptByPositionAndNeverBecomesAllRows) {
  auto *v = open<CRowsTestView>(RUNTIME_CLASS(CRowsTestView));
  ASSERT_NE(v, nullptr);
  CRowsTestView::s_rows = rows(4);
  v->OnUpdate(nullptr, 0, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(v->m_list.GetItemState(i, LVIS_SELECTED)) << i;  // none selected
  v->m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  CRowsTestView::s_rows = {{"z", "9", ""}, {"y", "8", ""}, {"x", "7", ""}, {"w", "6", ""}};
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(v->m_list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(cell(v, 2, 0), "x");
  CRowsTestView::s_rows = rows(2);
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(v->m_list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(DlgList, AThrowingRowStopsTheFillAndTheTableStaysWhole) {
  auto *v = open<CRowsTestView>(RUNTIME_CLASS(CRowsTestView));
  ASSERT_NE(v, nullptr);
  CRowsTestView::s_rows = {{"a", "1", ""}, {"b", "2", ""}, {"throw", "", ""}, {"d", "4", ""}};
  mark = dbwtest::logMark();
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(v->m_list.GetItemCount(), 2);
  EXPECT_EQ(v->m_nRowCount, 2);
  EXPECT_EQ(v->m_nTableRows, 5);
  EXPECT_EQ(v->m_table.GetSize(), 5);
  EXPECT_NE(log().find("Exception"), std::string::npos) << log();
  std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/krows_throw.txt";
  ASSERT_TRUE(v->SaveFile(path.c_str()));
  std::string text = ktest::readFile(path);
  EXPECT_NE(text.find("a,1,"), std::string::npos);
  EXPECT_NE(text.find("b,2,"), std::string::npos);
  EXPECT_EQ(text.find("d,4"), std::string::npos);
}

TEST_F(DlgList, ModeCommandsRedisplayAndShowTheirStates) {
  auto *v = open<CRowsTestView>(RUNTIME_CLASS(CRowsTestView));
  ASSERT_NE(v, nullptr);
  auto *doc = dynamic_cast<CKInstOvwDlgDocument *>(v->GetListDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(v->m_bSigmaMode, 1);  // the overview is in sigma
  EXPECT_EQ(v->m_bAutoRefreshMode, 0);
  int fills = v->fills;
  v->SendMessage(WM_COMMAND, ID_STDDLG_DELTA, 0);
  EXPECT_EQ(v->m_bSigmaMode, 0);
  EXPECT_EQ(doc->GetDeltaMode(), 1);
  EXPECT_EQ(v->fills, fills + 1);
  CmdState delta(ID_STDDLG_DELTA_MODE);
  delta.DoUpdate(v, FALSE);
  EXPECT_EQ(delta.enabled, 1);
  EXPECT_EQ(delta.check, 1);
  v->SendMessage(WM_COMMAND, ID_STDDLG_DELTA_MODE, 0);
  EXPECT_EQ(v->m_bSigmaMode, 1);
  EXPECT_EQ(doc->GetDeltaMode(), 0);
  v->SendMessage(WM_COMMAND, ID_STDDLG_SIGMA, 0);
  EXPECT_EQ(v->m_bSigmaMode, 1);
  EXPECT_EQ(v->fills, fills + 3);
  v->m_bToggle = FALSE;
  CmdState off(ID_STDDLG_DELTA_MODE);
  off.DoUpdate(v, FALSE);
  EXPECT_EQ(off.enabled, 0);

  v->SendMessage(WM_COMMAND, IDC_STDBAR_AUTOREFRESH, 0);
  EXPECT_EQ(v->m_bAutoRefreshMode, 1);
  EXPECT_EQ(doc->m_bListAutoRefresh, 1);
  CmdState autoState(ID_STDDLG_AUTO_REFRESH);
  autoState.DoUpdate(v, FALSE);
  EXPECT_EQ(autoState.enabled, 1);
  EXPECT_EQ(autoState.check, 1);
  v->SendMessage(WM_COMMAND, ID_STDDLG_AUTO_REFRESH, 0);
  EXPECT_EQ(doc->m_bListAutoRefresh, 0);
  for (const char *e : {"OnSigmaMode()", "OnDeltaMode()", "OnOptionDeltaMode()", "OnBtnAutoRefresh()",
                        "OnOptionAutoRefresh()"})
    EXPECT_NE(log().find(e), std::string::npos) << e;
}

TEST_F(DlgList, ColumnSpecsOfTheFiveViews) {
  struct Row {
    CRuntimeClass *cls;
    const char *name, *file, *bitmap, *mask;
    BOOL filters, toggle;
    int columns;
    const char *first, *last;
    int rightColumn;
  } rowsTable[] = {
      {DBW_CLASS(CViewSessionList), "Session List Details", "KSess.txt", "SLIST.bmp", "SLISTM.bmp", 0, 0, 7,
       "Session ID", "Connect Time", -1},
      {DBW_CLASS(CViewHogList), "Session Hog List", "KHogSes.txt", "shlist.bmp", "shlistm.bmp", 0, 1, 15,
       "SID", "Serial", 0},
      {DBW_CLASS(CViewSessionWait), "Session Wait list", "KSesWait.txt", "SWLIST.bmp", "SWLISTM.bmp", 0, 0,
       5, "SID", "Wait State", 3},
      {DBW_CLASS(CViewLockList), "Lock List Details", "KLocks.txt", "llist.bmp", "llistm.bmp", 1, 0, 9,
       "SID", "Resource ID2", 7},
      {DBW_CLASS(CViewExLockWaits), "Exclusive Lock Wait Details", "KExLock.txt", "llist.bmp",
       "llistm.bmp", 1, 0, 9, "SID", "Resource ID2", 8},
  };
  for (const Row &r : rowsTable) {
    SCOPED_TRACE(r.name);
    auto *v = open<CInstOvwDlgView>(r.cls);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v->m_strViewName), r.name);
    EXPECT_EQ(std::string(v->m_strFileName), r.file);
    EXPECT_EQ(std::string(v->m_strBitmap), r.bitmap);
    EXPECT_EQ(std::string(v->m_strBitmapMask), r.mask);
    EXPECT_EQ(v->m_bFilters, r.filters);
    EXPECT_EQ(v->m_bToggle, r.toggle);
    EXPECT_TRUE(v->m_bBusy);
    EXPECT_EQ(v->m_nColumnCount, r.columns);
    EXPECT_EQ(std::string((*v->m_table[1])[0]), r.first);
    EXPECT_EQ(std::string((*v->m_table[1])[r.columns - 1]), r.last);
    EXPECT_EQ(v->m_list.GetTrackedColumnCount(), r.columns);
    if (r.rightColumn >= 0) {
      EXPECT_EQ(std::string((*v->m_table[0])[r.rightColumn]), "RIGHT");
      LVCOLUMN col{};
      col.mask = LVCF_FMT;
      ASSERT_TRUE(v->m_list.GetColumn(r.rightColumn, &col));
      EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    }
    // without a connection nothing is fetched and the list is empty
    EXPECT_EQ(v->m_list.GetItemCount(), 0);
  }
  // The session list prints every column right, shows them all left.
  auto *s = open<CInstOvwDlgView>(DBW_CLASS(CViewSessionList));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string((*s->m_table[0])[1]), "RIGHT");
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  ASSERT_TRUE(s->m_list.GetColumn(1, &col));
  EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
}

TEST_F(DlgList, ALockListWithoutAConnectionWarnsAndStaysEmpty) {
  auto *v = open<dbw::CViewLockList>(DBW_CLASS(CViewLockList));
  ASSERT_NE(v, nullptr);
  EXPECT_NE(log().find("Could not get Database Context"), std::string::npos) << log();
  EXPECT_EQ(v->m_list.GetItemCount(), 0);
}

TEST_F(DlgList, GoingToSessionDetail) {
  struct Row {
    CRuntimeClass *cls;
    const char *id;  // nullptr: no selection
    int activations;
  } table[] = {
      {DBW_CLASS(CViewSessionList), nullptr, 0}, {DBW_CLASS(CViewSessionList), "0", 0},
      {DBW_CLASS(CViewSessionList), "-3", 0},    {DBW_CLASS(CViewHogList), "abc", 0},
      {DBW_CLASS(CViewHogList), "42", 1},        {DBW_CLASS(CViewLockList), "17", 1},
      {DBW_CLASS(CViewSessionWait), "0", 1},
  };
  for (const Row &r : table) {
    SCOPED_TRACE(std::string(r.cls->m_lpszClassName) + " " + (r.id ? r.id : "none"));
    app().m_activations.clear();
    auto *v = open<CInstOvwDlgView>(r.cls);
    ASSERT_NE(v, nullptr);
    CWnd *frame = v->GetParentFrame();
    HWND frameWnd = frame->m_hWnd;
    v->m_list.InsertItem(0, r.id ? r.id : "5");
    if (r.id) v->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    mark = dbwtest::logMark();
    v->OnClickListCtrl();
    kuser::pumpMessages(10);
    EXPECT_NE(log().find("OnClickListCtrl()"), std::string::npos);
    ASSERT_EQ(int(app().m_activations.size()), r.activations);
    if (r.activations) {
      EXPECT_FALSE(::IsWindow(frameWnd));
    } else {
      EXPECT_TRUE(::IsWindow(frameWnd));
    }
  }
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
