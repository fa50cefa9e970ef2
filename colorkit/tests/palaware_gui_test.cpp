// Palette-aware windows: backgrounds and control colours at simulated display
// depths, palette queries, the transparent static.
#include <afxwin.h>
#include <kuser.h>

#include "colorkit_fixture.h"
#include "kcolors.h"
#include "palaware.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

constexpr UINT ID_EDIT = 201, ID_LABEL = 202;

// A window that takes the mix-in's colours, else erases white.
class PalWnd : public CWnd, public CKPaletteAwareness {
 public:
  int QueryNewPalette() { return OnQueryNewPaletteInternal(this); }
  BOOL PaletteChanged(CWnd *focus) { return OnPaletteChangedInternal(this, focus); }

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC *dc) {
    if (OnEraseBkgndInternal(this, dc)) return TRUE;
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(255, 255, 255));
    return TRUE;
  }
  afx_msg HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT type) {
    if (HBRUSH b = OnCtlColorInternal(this, dc, wnd, type)) return b;
    return CWnd::OnCtlColor(dc, wnd, type);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PalWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class PaletteAwareTest : public ::testing::Test {
 protected:
  void TearDown() override {
    setenv("K_DISPLAYDEPTH", "24", 1);
    ktest::settleWindows();
  }
  static BOOL make(CWnd &w) {
    return w.CreateEx(0, AfxRegisterWndClass(0), "Pal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 160, 100, nullptr,
                      nullptr);
  }
  ktest::LogCapture log;
};

}  // namespace

TEST_F(PaletteAwareTest, NoPaletteYetMeansTheFrameworkDecides) {
  PalWnd w;
  ASSERT_TRUE(make(w));
  EXPECT_EQ(w.QueryNewPalette(), -1);
  w.DestroyWindow();
}

TEST_F(PaletteAwareTest, BackgroundAndControlColoursByDepth) {
  struct Case {
    const char *depth;
    bool palette;
  } cases[] = {{"4", false}, {"8", true}, {"16", true}, {"24", true}};
  for (const Case &c : cases) {
    setenv("K_DISPLAYDEPTH", c.depth, 1);
    CKColors colors;
    PalWnd w;
    ASSERT_TRUE(make(w));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &w, ID_EDIT));
    {
      CClientDC dc(&w);
      ASSERT_TRUE(colors.InitPalette("", &dc));
    }
    w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CClientDC dc(&w);
    COLORREF expect = c.palette ? dc.GetNearestColor(PALETTERGB(183, 187, 209)) : RGB(255, 255, 255);
    if (c.palette && atoi(c.depth) == 8) {
      CPalette *old = dc.SelectPalette(CKColors::GetPalette(), FALSE);
      expect = dc.GetNearestColor(PALETTERGB(183, 187, 209));
      dc.SelectPalette(old, FALSE);
    }
    EXPECT_EQ(kuser::windowPixel(w.m_hWnd, 140, 60), expect) << c.depth;  // inside the client area
    if (c.palette && atoi(c.depth) != 16) {
      EXPECT_EQ(expect, RGB(183, 187, 209)) << "an exact entry at " << c.depth;
    }

    CDC *edc = edit.GetDC();
    HBRUSH scroll = HBRUSH(w.SendMessage(WM_CTLCOLORSCROLLBAR, WPARAM(edc->m_hDC), LPARAM(edit.m_hWnd)));
    HBRUSH button = HBRUSH(w.SendMessage(WM_CTLCOLORBTN, WPARAM(edc->m_hDC), LPARAM(edit.m_hWnd)));
    HBRUSH label = HBRUSH(w.SendMessage(WM_CTLCOLORSTATIC, WPARAM(edc->m_hDC), LPARAM(edit.m_hWnd)));
    COLORREF labelText = edc->GetTextColor(), labelBack = edc->GetBkColor();
    HBRUSH brush = HBRUSH(w.SendMessage(WM_CTLCOLOREDIT, WPARAM(edc->m_hDC), LPARAM(edit.m_hWnd)));
    if (c.palette) {
      EXPECT_EQ(label, CKColors::GetDlgFaceHBRUSH());
      EXPECT_EQ(labelText, PALETTERGB(0, 0, 0));
      EXPECT_EQ(labelBack, PALETTERGB(183, 187, 209));
      EXPECT_EQ(brush, CKColors::GetEdtWindowHBRUSH());
      EXPECT_EQ(edc->GetBkColor(), PALETTERGB(251, 251, 252));
      EXPECT_EQ(button, CKColors::GetBtnFaceHBRUSH());
      EXPECT_NE(scroll, CKColors::GetBtnFaceHBRUSH());
    } else {
      for (HBRUSH b : {brush, label, button})
        for (HBRUSH ours : {CKColors::GetEdtWindowHBRUSH(), CKColors::GetDlgFaceHBRUSH(), CKColors::GetBtnFaceHBRUSH()})
          EXPECT_NE(b, ours) << "the framework answers at " << c.depth;
    }
    edit.ReleaseDC(edc);
    EXPECT_EQ(w.QueryNewPalette() >= 0, true);
    EXPECT_EQ(w.PaletteChanged(&w), c.palette);
    w.DestroyWindow();
  }
}

TEST_F(PaletteAwareTest, StaticDrawsRightAlignedColouredTextWithoutErasing) {
  PalWnd w;
  ASSERT_TRUE(make(w));
  CKStatic label;
  ASSERT_TRUE(label.Create("abc", WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(0, 0, 150, 40), &w, ID_LABEL));
  label.TextColor() = RGB(255, 0, 0);
  EXPECT_EQ(label.TextColor(), RGB(255, 0, 0));
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  int redLeft = 0, redRight = 0, face = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 150; ++x) {
      COLORREF p = kuser::windowPixel(w.m_hWnd, x, y);
      if (p == RGB(255, 0, 0)) (x < 75 ? redLeft : redRight)++;
      if (p == RGB(183, 187, 209)) ++face;
    }
  EXPECT_EQ(redLeft, 0);
  EXPECT_GT(redRight, 0);
  EXPECT_GT(face, 150 * 30) << "the parent's background shows through";
  w.DestroyWindow();
}


