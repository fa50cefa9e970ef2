// The console's main frame as the application's start-up makes it, without
// a screen: bars in their slots, title and menu, the hidden-slot rule, the
// top bar's storage figures, size bounds, colours, palette and a screenshot.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console_frame_fixture.h"
#include "kcolors.h"

using namespace ktest;

namespace {

// A screen whose storage figures, connect string and last error the test sets.
class CStorageDoc : public CConnectionDocument {
 public:
  CStorageDoc() : CConnectionDocument(nullptr) {}
  double totalKB = 0, freeKB = 0;
  double GetTotalSizeKB() override { return totalKB; }
  double GetTotalFreeKB() override { return freeKB; }
  CString GetConnectString() const override { return "svc"; }
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
  void setLastError(int e) { m_nLastError = e; }
};

// The start-up posted the Connect command exactly once; the frame starts in
// the no-screen state with its own title, menu and bars.
TEST_F(FrameTest, StartsInTheNoScreenStateWithConnectPosted) {
  EXPECT_EQ(postedConnects, 1);

  CKMDIMainFrame &f = *frame();
  EXPECT_EQ(textOf(&f), "K Watchdesk");
  HMENU menu = ::GetMenu(f.m_hWnd);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(::GetMenuItemCount(menu), 3);
  char text[64];
  ::GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Options");
  EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarTop);
  EXPECT_EQ(f.GetBottomSlotBar(), &f.m_wndDialogBarEmpty);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarTop));
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarEmpty));
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarLeftEdge));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarServer));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarPc));
  EXPECT_EQ(f.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_EQ(f.m_wndMDIClient.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_TRUE(f.m_strSQLScriptPath.IsEmpty());

  // Bars at their edges, the MDI client between them.
  CRect client, top = windowRect(f.m_wndDialogBarTop), bottom = windowRect(f.m_wndDialogBarEmpty),
                left = windowRect(f.m_wndDialogBarLeftEdge), mdi = windowRect(f.m_wndMDIClient);
  f.GetClientRect(&client);
  f.ClientToScreen(&client);
  EXPECT_EQ(top.TopLeft(), client.TopLeft());
  EXPECT_EQ(top.Width(), client.Width());
  EXPECT_EQ(bottom.bottom, client.bottom);
  EXPECT_EQ(bottom.Width(), client.Width());
  EXPECT_EQ(left.left, client.left);
  EXPECT_EQ(left.top, top.bottom);
  EXPECT_EQ(left.bottom, bottom.top);
  EXPECT_EQ(mdi, CRect(left.right, top.bottom, client.right, bottom.top));

  // Without a screen the top bar shows only the clock and the labels of the times.
  CDialogBarTop &bar = f.m_wndDialogBarTop;
  for (int id : {IDC_TOP_CONNECT, IDC_TOP_INSTANCE_START, IDC_TOP_REFRESH_INTERVAL, ID_VIEW_REFRESH_NOW,
                 ID_SERVER_REPLAY_MODE, IDC_TOP_TOGGLE_AM, IDC_TOP_TOGGLE_SD, IDC_TOP_STORAGE, IDC_TOP_STATUS})
    EXPECT_FALSE(itemVisible(bar, id)) << id;
  EXPECT_TRUE(itemVisible(bar, IDC_TOP_CLOCK));
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_CONNECT)), " ");
  // Buttons whose commands nobody handles are disabled.
  EXPECT_FALSE(bar.GetDlgItem(ID_VIEW_REFRESH_NOW)->IsWindowEnabled());
}

// A slot the user hid stays hidden when another bar takes it, and when the
// standard bar comes back.
TEST_F(FrameTest, AHiddenSlotStaysHidden) {
  CKMDIMainFrame &f = *frame();
  CDialogBarEmpty other;
  ASSERT_TRUE(other.Create(&f));
  other.ShowWindow(SW_HIDE);
  f.ShowControlBar(&f.m_wndDialogBarTop, FALSE, FALSE);
  f.SetTopDialogBar(&other);
  EXPECT_EQ(f.GetTopSlotBar(), &other);
  EXPECT_FALSE(styleVisible(&other));
  f.SetTopDialogBar(nullptr);
  EXPECT_EQ(f.GetTopSlotBar(), &f.m_wndDialogBarTop);
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarTop));
  // Shown again, the next bar in the slot is shown.
  f.ShowControlBar(&f.m_wndDialogBarTop, TRUE, FALSE);
  f.SetTopDialogBar(&other);
  EXPECT_TRUE(styleVisible(&other));
  EXPECT_FALSE(styleVisible(&f.m_wndDialogBarTop));
  f.SetTopDialogBar(nullptr);
  EXPECT_TRUE(styleVisible(&f.m_wndDialogBarTop));
  other.DestroyWindow();
}

// Storage figures from the screen's totals; a failed refresh's mark; a
// document of the wrong class changes nothing.
TEST_F(FrameTest, TopBarStorageStatusAndWrongClass) {
  CDialogBarTop &bar = frame()->m_wndDialogBarTop;
  CStorageDoc doc;
  doc.totalKB = double(1 << 20);
  doc.freeKB = double(1 << 18);
  bar.OnUpdate(&doc);
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_FREE_PERCENT)), "25%\nFree");
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_TOTAL_SIZE)), " 1.0 GB Total");
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_FREE_SIZE)), " 256 MB Free");
  EXPECT_EQ(bar.m_gaugeStorage.GetMinValue(), 0.0);
  EXPECT_EQ(bar.m_gaugeStorage.GetValue(), 805306368.0);
  EXPECT_EQ(bar.m_gaugeStorage.GetMaxValue(), 1073741824.0);
  for (int id : {IDC_TOP_STORAGE, IDC_TOP_FREE_PERCENT, IDC_TOP_TOTAL_SIZE, IDC_TOP_FREE_SIZE})
    EXPECT_TRUE(itemVisible(bar, id)) << id;
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_CONNECT)), " svc");
  EXPECT_EQ(bar.GetStatusText(), "");

  doc.setLastError(2);
  bar.OnUpdate(&doc);
  EXPECT_EQ(bar.GetStatusText(), "!FAILED!");
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_STATUS)), "!FAILED!");
  EXPECT_FALSE(itemVisible(bar, IDC_TOP_STATUS));  // the field stays hidden

  doc.totalKB = 0;
  doc.setLastError(0);
  bar.OnUpdate(&doc);
  for (int id : {IDC_TOP_STORAGE, IDC_TOP_FREE_PERCENT, IDC_TOP_TOTAL_SIZE, IDC_TOP_FREE_SIZE})
    EXPECT_FALSE(itemVisible(bar, id)) << id;

  size_t mark = logMark();
  CDocument plain;
  bar.OnUpdate(reinterpret_cast<CConnectionDocument *>(&plain));
  std::string log = logSince(mark);
  EXPECT_TRUE(has(log, "NULL or Invalid pDocFrom in CDialogBarTop::OnUpdate!"));
  EXPECT_TRUE(has(log, "DB_TOP"));
  EXPECT_EQ(textOf(bar.GetDlgItem(IDC_TOP_CONNECT)), " svc");
}

// The frame's size stays within 1024 x 768 plus the borders and at least 640 x 480.
TEST_F(FrameTest, SizeStaysWithinBounds) {
  CKMDIMainFrame &f = *frame();
  CRect saved = windowRect(f);
  int fx = ::GetSystemMetrics(SM_CXFRAME), fy = ::GetSystemMetrics(SM_CYFRAME);
  f.SetWindowPos(nullptr, 0, 0, 1600, 1200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(windowRect(f).Size(), CSize(1024 + 2 * fx, 768 + 2 * fy));
  f.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(windowRect(f).Size(), CSize(640, 480));
  f.SetWindowPos(nullptr, saved.left, saved.top, saved.Width(), saved.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The left-edge bar is painted in the splitter border colour.
TEST_F(FrameTest, LeftEdgeColour) {
  CKMDIMainFrame &f = *frame();
  kuser::pumpMessages(50);
  CRect r;
  f.m_wndDialogBarLeftEdge.GetClientRect(&r);
  CClientDC dc(&f.m_wndDialogBarLeftEdge);
  COLORREF border = CKColors::GetSplitterWindowBorderColor(&dc) & 0xFFFFFF;
  EXPECT_EQ(kuser::windowPixel(f.m_wndDialogBarLeftEdge.m_hWnd, 0, r.bottom - 1), border);
  EXPECT_EQ(kuser::windowPixel(f.m_wndDialogBarLeftEdge.m_hWnd, r.right - 1, r.bottom - 1), border);
}

// The frame realises the shared palette only on a palette device: the first
// query answers TRUE and leaves the frame to repaint, a second one FALSE;
// the frame's own palette change does nothing.
TEST_F(FrameTest, PaletteIsRealisedOnAPaletteDeviceOnly) {
  CKMDIMainFrame &f = *frame();
  struct Depth {
    explicit Depth(const char *d) { setenv("K_DISPLAYDEPTH", d, 1); }
    ~Depth() { unsetenv("K_DISPLAYDEPTH"); }
  };
  auto settle = [&] {
    f.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kuser::pumpMessages(50);
  };
  auto pending = [](CWnd &w) {
    CRect r;
    return w.GetUpdateRect(&r, FALSE) != FALSE;
  };
  {
    Depth d("24");
    settle();
    EXPECT_FALSE(f.SendMessage(WM_QUERYNEWPALETTE));
    EXPECT_FALSE(pending(f));
  }
  Depth d("8");
  {
    CClientDC dc(&f);
    ASSERT_TRUE(CKColors::IsKPaletteNeeded(&dc));
  }
  // Nothing has realised the palette at this depth yet.
  EXPECT_TRUE(f.SendMessage(WM_QUERYNEWPALETTE));
  EXPECT_TRUE(pending(f));
  settle();
  EXPECT_FALSE(f.SendMessage(WM_QUERYNEWPALETTE));
  EXPECT_FALSE(pending(f));
  f.SendMessage(WM_PALETTECHANGED, WPARAM(f.m_hWnd));
  EXPECT_FALSE(pending(f));
}

// A screenshot of the no-screen state, kept as an artefact.
TEST_F(FrameTest, NoScreenScreenshot) {
  CKMDIMainFrame &f = *frame();
  std::string dir = std::string(K_OUT_DIR) + "/artifacts";
  std::filesystem::create_directories(dir);
  kuser::pumpMessages(50);
  ASSERT_TRUE(kuser::grabWindow(f.m_hWnd, dir + "/console_noscreen.png"));
  // The empty bar's background art at the bottom edge.
  CRect r;
  f.m_wndDialogBarEmpty.GetClientRect(&r);
  EXPECT_NE(kuser::windowPixel(f.m_wndDialogBarEmpty.m_hWnd, r.Width() / 2, r.Height() / 2),
            kuser::windowPixel(f.m_wndDialogBarLeftEdge.m_hWnd, 2, 2));

}

}  // namespace
