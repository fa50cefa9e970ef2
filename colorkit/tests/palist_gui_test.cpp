// The palette list control: texts kept by the control, column sorting,
// shortening, drawing.
#include <afxwin.h>
#include <afxcmn.h>
#include <kuser.h>

#include "colorkit_fixture.h"
#include "kcolors.h"
#include "palist.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

constexpr UINT ID_LIST = 300;

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "List", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(0, 0, 380, 260), &parent, ID_LIST));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80);
    list.InsertColumn(2, "Other", LVCFMT_LEFT, 80);
  }
  void TearDown() override {
    if (parent.m_hWnd) parent.DestroyWindow();
    ktest::settleWindows();
  }
  void fill(const std::vector<std::vector<std::string>> &rows) {
    list.DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(list.InsertItem(int(i), rows[i][0].c_str()), int(i));
      for (size_t c = 1; c < rows[i].size(); ++c) ASSERT_TRUE(list.SetItemText(int(i), int(c), rows[i][c].c_str()));
    }
  }
  std::vector<std::string> column(int c) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back((LPCSTR)list.GetItemText(i, c));
    return out;
  }
  void click(int col) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = list.m_hWnd;
    nm.hdr.idFrom = ID_LIST;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = col;
    parent.SendMessage(WM_NOTIFY, ID_LIST, LPARAM(&nm));
  }
  CWnd parent;
  CKPaletteListCtrl list;
  ktest::LogCapture log;
};

}  // namespace

TEST_F(ListTest, StyleColumnsAndTextsLiveInTheControl) {
  EXPECT_EQ(list.GetStyle() & 0x40F, DWORD(LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED));
  EXPECT_EQ(list.GetTrackedColumnCount(), 3);
  fill({{"alpha", "1", "x"}, {"beta", "2", "y"}, {"gamma", "3", "z"}});
  // The list view itself holds no text; a text query of the window answers
  // the row's stored text.
  char held[32] = "?";
  LVITEMA query{};
  query.pszText = held;
  query.cchTextMax = sizeof held;
  list.DefWindowProc(LVM_GETITEMTEXTA, 0, LPARAM(&query));
  EXPECT_EQ(std::string(held), "") << "the window holds no text";
  EXPECT_EQ(std::string(list.CListCtrl::GetItemText(0, 0)), "alpha");
  EXPECT_EQ(std::string(list.CListCtrl::GetItemText(2, 2)), "z");
  EXPECT_EQ(std::string(list.GetItemText(0, 0)), "alpha");
  EXPECT_EQ(std::string(list.GetItemText(2, 2)), "z");
  EXPECT_EQ(std::string(list.GetItemText(2, 7)), "");
  EXPECT_FALSE(list.SetItemData(1, 1234));
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "2");
  auto *texts = reinterpret_cast<CObject *>(list.GetItemData(1));
  ASSERT_TRUE(texts && texts->IsKindOf(RUNTIME_CLASS(CStringArray)));

  char buf[8] = "unset!";
  EXPECT_EQ(list.GetItemText(0, 0, buf, 0), 0);
  EXPECT_STREQ(buf, "unset!");
  EXPECT_EQ(list.GetItemText(0, 0, buf, -3), 0);
  EXPECT_EQ(list.GetItemText(0, 0, buf, 3), 3);
  EXPECT_STREQ(buf, "al");
  EXPECT_EQ(list.GetItemText(0, 0, buf, 8), 5);
  EXPECT_STREQ(buf, "alpha");

  LV_ITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = 1;
  item.iSubItem = 2;
  item.pszText = const_cast<char *>("yy");
  EXPECT_TRUE(list.SetItem(&item));
  EXPECT_EQ(std::string(list.GetItemText(1, 2)), "yy");
  char got[16] = {0};
  item.pszText = got;
  item.cchTextMax = sizeof got;
  item.iSubItem = 0;
  EXPECT_TRUE(list.GetItem(&item));
  EXPECT_STREQ(got, "beta");

  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(column(0), (std::vector<std::string>{"beta", "gamma"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"yy", "z"}));
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_EQ(list.GetTrackedColumnCount(), 2);
  // A row added behind the control's back has no texts.
  int raw = list.CListCtrl::InsertItem(5, "raw");
  EXPECT_FALSE(list.SetItemText(raw, 1, "x"));
  EXPECT_EQ(std::string(list.GetItemText(raw, 0)), "");
}

TEST_F(ListTest, ColumnClicksSortAscendingThenDescending) {
  fill({{"b", "10%", "2"}, {"a", "9.5%", "3"}, {"c", "100%", "1"}});
  EXPECT_EQ(list.GetColumSortIndex(), -1);
  list.SortColumnIndex(nullptr);  // no column chosen: nothing
  EXPECT_EQ(column(0), (std::vector<std::string>{"b", "a", "c"}));

  click(2);
  EXPECT_EQ(list.GetColumSortIndex(), 2);
  EXPECT_EQ(list.GetColumnSortState(2), 1);
  EXPECT_EQ(column(2), (std::vector<std::string>{"1", "2", "3"}));
  click(2);
  EXPECT_EQ(list.GetColumnSortState(2), 2);
  EXPECT_EQ(column(2), (std::vector<std::string>{"3", "2", "1"}));
  click(2);
  EXPECT_EQ(list.GetColumnSortState(2), 1);
  EXPECT_EQ(column(2), (std::vector<std::string>{"1", "2", "3"}));
  click(0);
  EXPECT_EQ(list.GetColumnSortState(0), 1);
  EXPECT_EQ(list.GetColumnSortState(2), 0);
  EXPECT_EQ(column(0), (std::vector<std::string>{"a", "b", "c"}));
  click(1);
  EXPECT_EQ(column(1), (std::vector<std::string>{"9.5%", "10%", "100%"})) << "numeric with percent signs";

  // A refill keeps the chosen column and order for SortColumnIndex.
  click(1);
  fill({{"x", "5"}, {"y", "50"}, {"z", "7"}});
  list.SortColumnIndex(nullptr);
  EXPECT_EQ(column(1), (std::vector<std::string>{"50", "7", "5"}));
  EXPECT_EQ(list.GetColumnSortState(1), 2);

  struct Case {
    std::vector<std::string> cells, ascending;
  } cases[] = {{{"10", "9"}, {"9", "10"}},
               {{"n/a", "10"}, {"10", "n/a"}},
               {{"-2", "-1"}, {"-1", "-2"}},
               {{"Beta", "alpha"}, {"alpha", "Beta"}}};
  for (const Case &c : cases) {
    fill({{c.cells[0]}, {c.cells[1]}});
    list.SetColumSortIndex(0);
    list.SetColumSortOrder(1);
    list.SortColumnIndex(nullptr);
    EXPECT_EQ(column(0), c.ascending) << c.cells[0] << " " << c.cells[1];
  }
}

TEST_F(ListTest, ShortStringsFitTheirWidth) {
  CClientDC dc(&list);
  int full = dc.GetTextExtent("abcdefgh", 8).cx;
  EXPECT_EQ(std::string(CKPaletteListCtrl::makeShortString(&dc, "abcdefgh", full + 12, 12)), "abcdefgh");
  EXPECT_EQ(std::string(CKPaletteListCtrl::makeShortString(&dc, "", 0, 12)), "");
  CString cut = CKPaletteListCtrl::makeShortString(&dc, "abcdefgh", full + 11, 12);
  ASSERT_GT(cut.GetLength(), 3);
  EXPECT_EQ(std::string(cut.Right(3)), "...");
  EXPECT_LE(dc.GetTextExtent(cut).cx + 12, full + 11);
  std::string kept = std::string(cut.Left(cut.GetLength() - 3));
  EXPECT_EQ(std::string("abcdefgh").rfind(kept, 0), 0u);
  // The longest prefix that fits: one more character would not.
  EXPECT_GT(dc.GetTextExtent((kept + "h").substr(0, kept.size() + 1).c_str()).cx + dc.GetTextExtent("...").cx + 12,
            full + 11);
  EXPECT_EQ(std::string(CKPaletteListCtrl::makeShortString(&dc, "W", 1, 12)), "W...");
}

TEST_F(ListTest, RowsDrawInTheStandardColours) {
  fill({{"first", "1"}, {"second", "2"}});
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  CRect row0, row1;
  list.GetItemRect(0, &row0, LVIR_BOUNDS);
  list.GetItemRect(1, &row1, LVIR_BOUNDS);
  CPoint origin(0, 0);
  list.ClientToScreen(&origin);
  parent.ScreenToClient(&origin);
  auto at = [&](int x, int y) { return kuser::windowPixel(parent.m_hWnd, origin.x + x, origin.y + y); };
  EXPECT_EQ(at(row0.right - 2, row0.top + 1), RGB(183, 187, 209)) << "DialogFace behind a plain row";
  EXPECT_EQ(at(row1.right - 2, row1.top + 1), RGB(0, 0, 0)) << "black behind a selected row";
  int textPixels = 0;
  for (int x = row0.left; x < row0.left + 90; ++x)
    for (int y = row0.top; y < row0.bottom; ++y) textPixels += at(x, y) != RGB(183, 187, 209);
  EXPECT_GT(textPixels, 0);
}
