// VUZARU through its wrapper: registration and maps, the bitmap sets as the
// hosts load them (presses, state by automation, replacements, disabled
// images), the plain drawing's geometry and frames, Symbol captions, the page.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "eventlog.h"
#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "ktoggle.h"

using kgaugetest::GaugeHost;

namespace {

const int kId = 9;


int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ToggleHost : public GaugeHost {
 public:
  std::vector<BOOL> changes;
  void OnStateChange(BOOL bState) { changes.push_back(bState); }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(ToggleHost, GaugeHost)
  ON_EVENT(ToggleHost, kId, kToggleEventStateChange, OnStateChange, VTS_BOOL)
END_EVENTSINK_MAP()

struct Toggle {
  ToggleHost host;
  CToggle toggle;
  CRect at;
  explicit Toggle(const CRect &r = CRect(20, 20, 52, 36), bool pump = true) : at(r) {
    EXPECT_TRUE(toggle.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &host, kId));
    if (pump) host.pump(50);
  }
  // As the list-screen tool bar sets it up.
  void standardSets() {
    toggle.SetSeparation(0);
    toggle.Configure(0, "S", "D");
    EXPECT_TRUE(toggle.LoadStandardBitmaps(kToggleSet1, "tgl_l.bmp", "16sigu.bmp", "16sigd.bmp"));
    EXPECT_TRUE(toggle.LoadStandardBitmaps(kToggleSet2, "tgl_r.bmp", "16delu.bmp", "16deld.bmp"));
  }
  void repaint() {
    toggle.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF px(int x, int y) { return host.pixel(at.left + x, at.top + y); }
  void press(int x, int y) { host.click(at.left + x, at.top + y); }
};

struct Bmp {
  CBitmap24 b;
  explicit Bmp(const char *name) { EXPECT_TRUE(b.load(name)) << name; }
  COLORREF at(int x, int y) {
    BYTE *p = b.bits() + size_t(b.infoHdr()->biHeight - 1 - y) * size_t(b.rowWidth()) + 3 * size_t(x);
    return RGB(p[2], p[1], p[0]);
  }
};

class ToggleTest : public kgaugetest::DepthTest {
 protected:
  static void SetUpTestSuite() {
    kgaugetest::EventLogWatch::file();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  // The 32 x 16 toggle shows `left` through tgl_l.bmp at x 0 and `right` through
  // `rightMask` at x 16, and the parent's background outside both masks.
  void expectButtons(Toggle &t, const char *left, const char *right, const char *rightMask = "tgl_r.bmp") {
    Bmp l(left), r(right), lm("tgl_l.bmp"), rm(rightMask);
    int shown = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        COLORREF wantL = lm.at(x, y) == RGB(0, 0, 0) ? l.at(x, y) : GaugeHost::kBackground;
        COLORREF wantR = rm.at(x, y) == RGB(0, 0, 0) ? r.at(x, y) : GaugeHost::kBackground;
        shown += lm.at(x, y) == RGB(0, 0, 0);
        ASSERT_EQ(t.px(x, y), wantL) << left << " at " << x << "," << y;
        ASSERT_EQ(t.px(16 + x, y), wantR) << right << " at " << x << "," << y;
      }
    EXPECT_GT(shown, 150);
  }
};

TEST_F(ToggleTest, RegistrationMapsAndStartValues) {
  using kgaugetest::classesValue;
  using kgaugetest::guidText;
  kgaugetest::expectRegistration("Orvane.ToggleCtrl.1", CToggle::GetClsid(), "Toggle Control", false,
                                 "VUZARU.TogglePropPage.1", K_GAUGE_BASE_VUZARU);
  std::string key = "CLSID\\" + guidText(CToggle::GetClsid());
  EXPECT_EQ(classesValue(key + "\\InprocServer32", "ThreadingModel"), "<no value>");
  EXPECT_EQ(classesValue("TypeLib\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_VUZARU, 0)) + "\\1.0"), "TOGGLELib");
  EXPECT_EQ(classesValue("Interface\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_VUZARU, 1))), "_DToggle");
  EXPECT_EQ(classesValue("Interface\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_VUZARU, 2))), "_DToggleEvents");
  EXPECT_EQ(classesValue("CLSID\\" + guidText(K_GAUGE_GUID(K_GAUGE_BASE_VUZARU, 4))), "Toggle Property Page");

  Toggle t;
  kgaugetest::expectDispatchMap(t.toggle, {{"Aspect", 1}, {"State", 2}, {"TrueCaption", 3}, {"FalseCaption", 4},
                                           {"Separation", 5}, {"Configure", 6}, {"SetShowToolTip", 7},
                                           {"SetToolTipText", 8}, {"LoadStandardBitmaps", 9},
                                           {"LoadDisabledBitmaps", 10}, {"LoadBitmaps", 11}, {"Font", -512},
                                           {"AboutBox", -552}});
  EXPECT_EQ(kgaugetest::eventIds(t.toggle),
            (std::vector<std::string>{"StateChange 1", "Click -600", "DblClick -601"}));

  EXPECT_EQ(t.toggle.GetAspect(), 0);
  EXPECT_TRUE(t.toggle.GetState());
  EXPECT_EQ(t.toggle.GetSeparation(), 0);
  EXPECT_EQ(t.toggle.GetTrueCaption(), "");
  t.toggle.Configure(1, "A", "M");
  EXPECT_EQ(t.toggle.GetAspect(), 1);
  EXPECT_EQ(t.toggle.GetTrueCaption(), "A");
  EXPECT_EQ(t.toggle.GetFalseCaption(), "M");
  t.toggle.SetToolTipText("Toggle display (summation/difference)");
  EXPECT_STREQ(kgaugetest::controlObject<CKOleControl>(t.toggle)->GetToolTipText(),
               "Toggle display (summation/difference)");
}

TEST_F(ToggleTest, PressesFlipOnlyTheOtherButton) {
  {
    // Before the first paint there is no region: a press changes nothing.
    Toggle early(CRect(20, 20, 52, 36), false);
    early.standardSets();
    early.toggle.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(24, 8));
    early.toggle.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(24, 8));
    EXPECT_TRUE(early.toggle.GetState());
    EXPECT_TRUE(early.host.changes.empty());
  }
  Toggle t;
  t.standardSets();
  t.repaint();
  expectButtons(t, "16sigd.bmp", "16delu.bmp");
  t.host.grab(std::string(K_OUT_DIR) + "/artefacts/toggle.png");

  t.press(8, 8);  // the pressed one
  EXPECT_TRUE(t.toggle.GetState());
  EXPECT_TRUE(t.host.changes.empty());
  expectButtons(t, "16sigd.bmp", "16delu.bmp");

  t.press(24, 8);
  EXPECT_FALSE(t.toggle.GetState());
  EXPECT_EQ(t.host.changes, std::vector<BOOL>{FALSE});
  expectButtons(t, "16sigu.bmp", "16deld.bmp");
  t.press(24, 8);  // now the pressed one
  EXPECT_EQ(t.host.changes.size(), 1u);

  t.toggle.SetState(TRUE);  // repaints at once, no event
  t.host.pump(10);
  expectButtons(t, "16sigd.bmp", "16delu.bmp");
  EXPECT_EQ(t.host.changes.size(), 1u);
}

TEST_F(ToggleTest, ReplacementsAndDisabledImages) {
  {
    Toggle t;
    EXPECT_TRUE(t.toggle.LoadStandardBitmaps(kToggleSet1, "tgl_l.bmp", "16sigu.bmp", "16sigd.bmp"));
    t.repaint();
    // Set 2 comes from set 1, its mask too.
    expectButtons(t, "16sigd.bmp", "16sigu.bmp", "tgl_l.bmp");
  }
  struct Case {
    bool set1Disabled, set2Disabled;
    BOOL state;
    const char *left, *right;
  } cases[] = {
      {true, true, TRUE, "16autd.bmp", "16manu.bmp"},     // slots 5 and 9
      {true, true, FALSE, "16autu.bmp", "16mand.bmp"},    // slots 4 and 10
      {false, false, TRUE, "16sigd.bmp", "16sigu.bmp"},   // 5 -> 3, 9 -> 2
      {false, false, FALSE, "16sigu.bmp", "16sigd.bmp"},  // 4 -> 2, 10 -> 5 -> 3
      {true, false, FALSE, "16autu.bmp", "16autd.bmp"},   // 10 -> 5
  };
  for (const Case &c : cases) {
    Toggle t;
    t.standardSets();
    if (c.set1Disabled) t.toggle.LoadDisabledBitmaps(kToggleSet1, "16autu.bmp", "16autd.bmp");
    if (c.set2Disabled) t.toggle.LoadDisabledBitmaps(kToggleSet2, "16manu.bmp", "16mand.bmp");
    t.toggle.SetState(c.state);
    t.toggle.EnableWindow(FALSE);
    t.repaint();
    SCOPED_TRACE(std::string(c.left) + " " + c.right);
    expectButtons(t, c.left, c.right);
  }
  // All five names of both sets at once.
  Toggle t;
  t.toggle.LoadBitmaps(kToggleBothSets, "tgl_l.bmp", "16manu.bmp", "16mand.bmp", "16autu.bmp", "16autd.bmp");
  t.repaint();
  expectButtons(t, "16mand.bmp", "16manu.bmp", "tgl_l.bmp");
}

TEST_F(ToggleTest, ReducedColoursDrawPlainlyWithNamesSet) {
  setDepth("4");
  Toggle t;
  t.standardSets();
  t.repaint();
  CClientDC dc(&t.toggle);
  // The sunken first button's outer top-left edge, not an image.
  EXPECT_EQ(t.px(0, 5), CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(t.px(31, 5), CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF);
  EXPECT_EQ(t.px(5, 1), CKColors::GetBtnShadowColor(&dc) & 0xFFFFFF);
  t.press(24, 8);
  EXPECT_EQ(t.host.changes, std::vector<BOOL>{FALSE});
}

TEST_F(ToggleTest, PlainGeometryTable) {
  setDepth("4");
  struct Case {
    short aspect, separation;
    BOOL state;
    const char *warning;                    // or nullptr
    std::vector<std::pair<int, char>> line;  // offset along the split: F frame, H highlight, S shadow, D face
  } cases[] = {
      {0, 20, TRUE, "Too Wide", {{0, 'F'}, {1, 'S'}, {8, 'D'}, {9, 'H'}, {10, 'D'}, {18, 'D'}, {19, 'H'}, {20, 'D'}, {28, 'S'}, {29, 'F'}}},
      {0, 0, TRUE, nullptr, {{13, 'D'}, {14, 'H'}, {15, 'D'}, {29, 'F'}}},
      {0, 1, TRUE, nullptr, {{13, 'D'}, {14, 'H'}, {15, 'H'}, {16, 'D'}}},
      {0, 0, FALSE, nullptr, {{0, 'H'}, {1, 'D'}, {13, 'S'}, {14, 'F'}, {15, 'S'}, {28, 'D'}, {29, 'H'}}},
      {1, 20, TRUE, "Too Tall", {{0, 'F'}, {9, 'H'}, {10, 'D'}, {18, 'D'}, {19, 'H'}, {29, 'F'}}},
      {0, -4, TRUE, nullptr, {{12, 'H'}, {13, 'D'}, {15, 'D'}, {16, 'H'}, {17, 'D'}}},  // not adjusted: overlapping
  };
  for (const Case &c : cases) {
    Toggle t(CRect(20, 20, 50, 50));  // 30 x 30
    t.toggle.SetAspect(c.aspect);
    t.toggle.SetSeparation(c.separation);
    t.toggle.SetState(c.state);
    t.host.pump(20);
    kgaugetest::EventLogWatch log;
    t.repaint();
    std::string added = log.since();
    CClientDC dc(&t.toggle);
    std::map<char, COLORREF> colour = {{'F', CKColors::GetWindowFrameColor(&dc) & 0xFFFFFF},
                                       {'H', CKColors::GetBtnHighlightColor(&dc) & 0xFFFFFF},
                                       {'S', CKColors::GetBtnShadowColor(&dc) & 0xFFFFFF},
                                       {'D', CKColors::GetDialogFaceColor(&dc) & 0xFFFFFF}};
    std::string what = std::to_string(c.aspect) + "/" + std::to_string(c.separation) + "/" + std::to_string(c.state);
    const char *wide = "Toggle Control Separation Set Too Wide, Adjusted.";
    const char *tall = "Toggle Control Separation Set Too Tall, Adjusted.";
    EXPECT_EQ(occurrences(added, wide), c.warning && std::string(c.warning) == "Too Wide" ? 1 : 0) << what;
    EXPECT_EQ(occurrences(added, tall), c.warning && std::string(c.warning) == "Too Tall" ? 1 : 0) << what;
    for (auto &[offset, kind] : c.line) {
      COLORREF got = c.aspect ? t.px(15, offset) : t.px(offset, 7);
      EXPECT_EQ(got, colour[kind]) << what << " at " << offset << " want " << kind;
    }
  }
}

TEST_F(ToggleTest, SymbolCaptionsShowSigmaAndDelta) {
  setDepth("4");
  Toggle t(CRect(20, 20, 80, 44));  // 60 x 24: halves 30 wide
  t.toggle.SetFontDescription("Symbol,12,700,0,0,0,2");
  t.toggle.Configure(0, "S", "D");
  t.repaint();
  CClientDC screen(&t.toggle);
  // The ink a caption leaves in its box, against the same text drawn in a given font.
  auto reference = [&](const char *text, BYTE charset, const CRect &box) {
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -16;  // 12 points
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = charset;
    strcpy(lf.lfFaceName, "Symbol");
    font.CreateFontIndirect(&lf);
    CDC mem;
    CBitmap bmp;
    mem.CreateCompatibleDC(&screen);
    bmp.CreateCompatibleBitmap(&screen, box.Width(), box.Height());
    CBitmap *oldBmp = mem.SelectObject(&bmp);
    CFont *oldFont = mem.SelectObject(&font);
    mem.FillSolidRect(0, 0, box.Width(), box.Height(), RGB(255, 255, 255));
    mem.SetBkMode(TRANSPARENT);
    CRect r(0, 0, box.Width(), box.Height());
    mem.DrawText(text, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    std::string ink;
    for (int y = 1; y < box.Height() - 1; ++y)
      for (int x = 1; x < box.Width() - 1; ++x) ink += mem.GetPixel(x, y) == RGB(0, 0, 0) ? '#' : '.';
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBmp);
    return ink;
  };
  auto shown = [&](const CRect &box) {
    std::string ink;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
      for (int x = box.left + 1; x < box.right - 1; ++x) ink += t.px(x, y) == RGB(0, 0, 0) ? '#' : '.';
    return ink;
  };
  // Separation 0: first (0, 0, 30, 24), second from 29; the captions sit one in.
  CRect first(1, 1, 29, 23), second(30, 1, 59, 23);
  std::string s = shown(first), d = shown(second);
  EXPECT_EQ(s, reference("S", SYMBOL_CHARSET, first));
  EXPECT_NE(s, reference("S", ANSI_CHARSET, first));
  EXPECT_EQ(d, reference("D", SYMBOL_CHARSET, second));
  EXPECT_NE(d, reference("D", ANSI_CHARSET, second));
  t.host.grab(std::string(K_OUT_DIR) + "/artefacts/toggle_plain.png");
}

// A bar template placing the toggle by class identifier with its stored
// state (extent and the Symbol caption font), bound to the wrapper.
enum { IDD_BAR = 700, IDC_TOGGLE_SD = 1023 };
kuser::Resources g_bar(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_BAR, "Bar", "MS Sans Serif", 8, WS_POPUP | WS_VISIBLE, 0, 0, 160, 40,
                       {{IDC_TOGGLE_SD, kgaugetest::guidText(CToggle::GetClsid()), "", WS_TABSTOP, 10, 10, 40, 16}}});
  return t;
}());
kole::DialogInit g_barInit(kuser::thisModule(), IDD_BAR,
                           {{IDC_TOGGLE_SD,
                             {{"_ExtentX", 1191}, {"_ExtentY", 476}, {"Font", "Symbol,12.01,700,0,0,0,2"}}}});

class Bar : public CDialog {
 public:
  Bar() : CDialog(IDD_BAR) {}
  CToggle m_toggle;
  std::vector<BOOL> changes;
  void DoDataExchange(CDataExchange *dx) override { DDX_Control(dx, IDC_TOGGLE_SD, m_toggle); }
  void OnStateChangeToggleSD(BOOL bState) { changes.push_back(bState); }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(Bar, CDialog)
  ON_EVENT(Bar, IDC_TOGGLE_SD, kToggleEventStateChange, OnStateChangeToggleSD, VTS_BOOL)
END_EVENTSINK_MAP()

TEST_F(ToggleTest, OnATemplateWithInitData) {
  setDepth("4");
  Bar bar;
  ASSERT_TRUE(bar.Create(IDD_BAR));
  kuser::pumpMessages(30);
  EXPECT_EQ(bar.m_toggle.GetFontDescription(), "Symbol,12.01,700,0,0,0,2");
  bar.m_toggle.Configure(0, "S", "D");
  bar.m_toggle.SetState(TRUE);
  CRect r;
  bar.m_toggle.GetWindowRect(&r);
  bar.ScreenToClient(&r);
  kuser::injectMouse(bar.m_hWnd, WM_LBUTTONDOWN, r.left + r.Width() * 3 / 4, r.top + r.Height() / 2);
  kuser::pumpMessages(20);
  kuser::injectMouse(bar.m_hWnd, WM_LBUTTONUP, r.left + r.Width() * 3 / 4, r.top + r.Height() / 2);
  kuser::pumpMessages(20);
  EXPECT_EQ(bar.changes, std::vector<BOOL>{FALSE});
  EXPECT_FALSE(bar.m_toggle.GetState());
  bar.DestroyWindow();
}

TEST_F(ToggleTest, PageStateBoxAppliesAtOnce) {
  Toggle t;
  BOOL during = TRUE;
  CString caption;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    page->CheckDlgButton(202, BST_UNCHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(202, BN_CLICKED), LPARAM(page->GetDlgItem(202)->m_hWnd));
    during = t.toggle.GetState();
    page->SetDlgItemText(203, "On");
    caption = t.toggle.GetTrueCaption();
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(t.toggle.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_FALSE(during);
  EXPECT_EQ(caption, "On");
}

}  // namespace
