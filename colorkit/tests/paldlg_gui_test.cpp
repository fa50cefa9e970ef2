// A palette dialog with round buttons on the screen, the standard dialog bar
// with its background bitmap and combo helper.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxdocview.h>
#include <kuser.h>

#include "colorkit_fixture.h"
#include "kcolors.h"
#include "palwnd.h"
#include "roundbtn.h"
#include "stdbar.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

enum { IDD_PAGETEST = 9120, IDC_PAGETREE = 9121, IDD_PALTEST = 9100, IDC_ROUND = 9101, IDC_TREE = 9102, IDC_LABEL = 9103, IDD_BARTEST = 9110, IDC_COMBO = 9111,
       IDC_BARROUND = 9112 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_PALTEST, "Palette Test", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                       160, 90,
                       {{IDC_ROUND, "BUTTON", "", BS_OWNERDRAW, 10, 10, 40, 30},
                        {IDC_LABEL, "STATIC", "Label", SS_LEFT, 70, 10, 60, 10}}});
  t.dialogs.push_back({IDD_PAGETEST, "Page", "MS Sans Serif", 8, WS_CHILD, 0, 0, 120, 60, {}});
  t.dialogs.push_back({IDD_BARTEST, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 300, 30,
                       {{IDC_COMBO, "COMBOBOX", "", CBS_DROPDOWNLIST, 200, 4, 60, 80}}});
  return t;
}());

class TestDialog : public CKPaletteDialog {
 public:
  explicit TestDialog(CDocumentWndAware *doc = nullptr) : CKPaletteDialog(IDD_PALTEST, nullptr, doc) {}
  BOOL OnInitDialog() override {
    CKPaletteDialog::OnInitDialog();
    round.SubclassDlgItem(IDC_ROUND, this);
    round.LoadBitmaps("ktestu.bmp", "ktestd.bmp", "ktestf.bmp", "ktestx.bmp", "36rndm.bmp");
    return TRUE;
  }
  CRoundBitmapButton round;
};

// Ends itself from its modal loop; counts the paints that came before.
class ModalDialog : public CKPaletteDialog {
 public:
  ModalDialog() : CKPaletteDialog(IDD_PALTEST, nullptr, nullptr) {}
  int paints = 0, paintsBeforeTimer = -1;

 protected:
  BOOL OnInitDialog() override {
    CKPaletteDialog::OnInitDialog();
    SetTimer(7, 300);
    return TRUE;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++paints;
  }
  afx_msg void OnTimer(UINT_PTR) {
    KillTimer(7);
    paintsBeforeTimer = paints;
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ModalDialog, CKPaletteDialog)
  ON_WM_PAINT()
  ON_WM_TIMER()
END_MESSAGE_MAP()

class TitledPage : public CDocumentPage {
 public:
  TitledPage() : CDocumentPage(nullptr) {}
  CString GetTitleString() const override { return "Sessions on PROD"; }
};

class TestBar : public CKStandardDialogBar {
 public:
  using CKStandardDialogBar::SetupRoundButton;
};

class PaletteDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CClientDC screen(nullptr);
    ASSERT_TRUE(colors.InitPalette("kpal24.dat", &screen));
  }
  void TearDown() override {
    ktest::settleWindows();
  }
  ktest::LogCapture log;
  CKColors colors;
};

}  // namespace

TEST_F(PaletteDialogTest, ScreenshotShowsDialogFaceAndTheButtonThroughItsMask) {
  size_t before = log.size();
  TestDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_PALTEST));
  EXPECT_NE(log.since(before).find("Event: "), std::string::npos);
  EXPECT_NE(log.since(before).find("(KPALDLG:"), std::string::npos);
  EXPECT_NE(log.since(before).find("CKPaletteDialog::OnInitDialog(), \"Palette Test\", "), std::string::npos)
      << log.since(before);
  dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::string dir = std::string(K_OUT_DIR) + "/artefacts";
  std::filesystem::create_directories(dir);
  std::string png = dir + "/palette_dialog.png";
  ASSERT_TRUE(kuser::grabWindow(dlg.m_hWnd, png));

  CRect button;
  dlg.round.GetWindowRect(&button);
  dlg.ScreenToClient(&button);
  CRect client;
  dlg.GetClientRect(&client);
  // The dialog's face.
  EXPECT_EQ(kuser::windowPixel(dlg.m_hWnd, client.right - 3, client.bottom - 3), RGB(183, 187, 209));
  // The 36-pixel image centred in the button: inside its disc the image, outside it the face.
  int ox = button.left + (button.Width() - 36) / 2, oy = button.top + (button.Height() - 36) / 2;
  for (CPoint p : {CPoint(18, 18), CPoint(18, 6), CPoint(10, 28)})
    EXPECT_EQ(kuser::windowPixel(dlg.m_hWnd, ox + p.x, oy + p.y), ktest::artPixel("ktestu.bmp", p.x, p.y)) << p.x << "," << p.y;
  EXPECT_EQ(kuser::windowPixel(dlg.m_hWnd, ox + 1, oy + 1), RGB(183, 187, 209));
  EXPECT_EQ(kuser::windowPixel(dlg.m_hWnd, button.left, button.top), RGB(183, 187, 209));
  EXPECT_EQ(dlg.GetDocument(), nullptr);
  EXPECT_EQ(dlg.GetDocumentTitleString(), "");
  dlg.DestroyWindow();
}

TEST_F(PaletteDialogTest, TreeControlsKeepTheFrameworksColours) {
  TestDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_PALTEST));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(5, 60, 100, 100), &dlg, IDC_TREE));
  CWnd *label = dlg.GetDlgItem(IDC_LABEL);
  CClientDC dc(&dlg);
  HBRUSH forLabel = HBRUSH(dlg.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(label->m_hWnd)));
  HBRUSH forTree = HBRUSH(dlg.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(tree.m_hWnd)));
  EXPECT_EQ(forLabel, CKColors::GetDlgFaceHBRUSH());
  EXPECT_NE(forTree, CKColors::GetDlgFaceHBRUSH());
  dlg.DestroyWindow();
}

TEST_F(PaletteDialogTest, PropertyPagesColourTreeControlsToo) {
  CFrameWnd *frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  CKPalettePropertyPage page(IDD_PAGETEST);
  ASSERT_TRUE(page.Create(IDD_PAGETEST, frame));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 60), &page, IDC_PAGETREE));
  CClientDC dc(&page);
  HBRUSH forTree = HBRUSH(page.SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.m_hDC), LPARAM(tree.m_hWnd)));
  EXPECT_EQ(forTree, CKColors::GetDlgFaceHBRUSH());
  page.ShowWindow(SW_SHOW);
  page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(kuser::windowPixel(page.m_hWnd, 150, 80), RGB(183, 187, 209));
  page.DestroyWindow();
  frame->DestroyWindow();
}

TEST_F(PaletteDialogTest, MDIClientAreaHasTheBorderColourAndNoEdge) {
  CFrameWnd *frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Client", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
  CKPaletteMDIClientWnd client;
  ASSERT_TRUE(client.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                              CRect(0, 0, 200, 100), frame, 1));
  EXPECT_EQ(client.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ASSERT_TRUE(::GetScrollInfo(client.m_hWnd, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 0);
  EXPECT_EQ(si.nPage, 0u);
  size_t before = log.size();
  client.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(kuser::windowPixel(client.m_hWnd, 20, 20), RGB(147, 151, 182));
  EXPECT_NE(log.since(before).find("CKPaletteMDIClientWnd::OnEraseBkgnd"), std::string::npos);
  client.DestroyWindow();
  frame->DestroyWindow();
}

TEST_F(PaletteDialogTest, DocumentAccessorsNameThePage) {
  auto *page = new TitledPage;
  {
    TestDialog dlg(page);
    EXPECT_EQ(dlg.GetDocument(), page);
    EXPECT_EQ(dlg.GetDocumentTitleString(), "Sessions on PROD");
  }
  page->OnCloseDocument();
}

TEST_F(PaletteDialogTest, ModalDialogPaintsOnItsFirstTurn) {
  ModalDialog dlg;
  EXPECT_TRUE(dlg.m_bFirstShow);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(dlg.m_bFirstShow);
  EXPECT_GE(dlg.paintsBeforeTimer, 1);
}

TEST_F(PaletteDialogTest, StandardBarBackgroundAndRoundButtons) {
  CFrameWnd *frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 200)));
  TestBar bar;
  bar.m_strBackgroundBitmap = "dlg_top.bmp";
  ASSERT_TRUE(bar.Create(frame, IDD_BARTEST, CBRS_TOP, AFX_IDW_DIALOGBAR));
  bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  for (CPoint p : {CPoint(2, 2), CPoint(100, 10), CPoint(70, 20)})
    EXPECT_EQ(kuser::windowPixel(bar.m_hWnd, p.x, p.y), ktest::artPixel("dlg_top.bmp", p.x, p.y)) << p.x << "," << p.y;

  CWnd *combo = bar.GetDlgItem(IDC_COMBO);
  CComboBox box;
  box.Attach(combo->m_hWnd);
  CKStandardDialogBar::SetNearestComboIndex(box, 5);  // no entries: nothing
  EXPECT_EQ(box.GetCurSel(), -1);
  for (int n : {10, 15, 20, 30}) box.SetItemData(box.AddString(std::to_string(n).c_str()), DWORD_PTR(n));
  struct Case {
    int value, expect;
  } cases[] = {{17, 15}, {18, 20}, {25, 20}, {14, 10}, {5, 10}, {99, 30}, {20, 20}, {10, 10}};
  for (const Case &c : cases) {
    CKStandardDialogBar::SetNearestComboIndex(box, c.value);
    EXPECT_EQ(int(box.GetItemData(box.GetCurSel())), c.expect) << c.value;
  }
  box.Detach();

  CRoundBitmapButton round;
  ASSERT_TRUE(round.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 4, 46, 40), &bar, IDC_BARROUND));
  size_t before = log.size();
  bar.SetupRoundButton(round, 36, "ktest", "ignored");
  EXPECT_EQ(log.since(before).find("Warning: "), std::string::npos);
  bar.SetupRoundButton(round, 28, "ktest", nullptr);
  EXPECT_NE(log.since(before).find("Unknown Round Button Diameter in CKStandardDialogBar::SetupRoundButton!"),
            std::string::npos);
  bar.SetupRoundButton(round, 24, "", nullptr);
  EXPECT_NE(log.since(before).find("Empty RoundButton Bitmap String in CKStandardDialogBar::SetupRoundButton!"),
            std::string::npos);
  EXPECT_NE(log.since(before).find("(db_kstd:"), std::string::npos);
  bar.DestroyWindow();
  frame->DestroyWindow();
}
