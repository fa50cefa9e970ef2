// The demonstration sheet offscreen, driven from inside its modal loop:
// start-up, the shared boxes, the LoadStrip and Fuel Tank pages, the timer.
#include "demoharness.h"

namespace {

using namespace demotest;

TEST_F(GaugeDemo, StartUpShowsCaptionTabsAndTheFirstPage) {
  COcxPropertySheet sheet;
  INT_PTR r = runSheet(sheet, [&](COcxPropertySheet &s) {
    EXPECT_EQ(text(&s), CString("Orvane OCX Control Show 'n' Tell"));
    const char *tabs[] = {"LoadStrip", "Eyeball",     "Fuel Tank",     "Funnel", "Line Graph",      "Pipeline", "Ramp",
                          "Random!",   "Shared Memory", "Skew",        "Time To Failure", "Timeline", "Toggle"};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(text(s.GetDlgItem(CPropertySheet::kTabFirst + i)), CString(tabs[i])) << i;
    EXPECT_TRUE(s.m_modules.IsEmpty());
    EXPECT_EQ(s.GetActivePage(), &s.m_ppgLoadStrip);
    EXPECT_NE(s.m_ppgLoadStrip.m_strip.GetControlUnknown(), nullptr);
    EXPECT_EQ(s.m_ppgLoadStrip.GetParent(), &s);
    // The system menu ends with the About entry.
    HMENU menu = ::GetSystemMenu(s.m_hWnd, FALSE);
    int n = ::GetMenuItemCount(menu);
    ASSERT_GE(n, 2);
    EXPECT_EQ(::GetMenuItemID(menu, n - 1), UINT(IDM_ABOUTBOX));
    char item[64] = {};
    ::GetMenuStringA(menu, n - 1, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "&About gaugedemo...");
    EXPECT_EQ(::GetMenuItemID(menu, n - 2), UINT(0));
    // Every page shows its gauge controls.
    const std::vector<int> gauges[] = {{IDC_LOADSTRIP}, {IDC_EYEBALL}, {IDC_TANKLEVEL}, {IDC_FUNNEL}, {IDC_TRENDLINE},
                                       {IDC_PIPELINE}, {IDC_RAMP},
                                       {IDC_RND_LOADSTRIP, IDC_RND_EYEBALL, IDC_RND_TANKLEVEL, IDC_RND_FUNNEL,
                                        IDC_RND_XYCHART, IDC_RND_PIPELINE, IDC_RND_RAMP, IDC_RND_MEMGRID,
                                        IDC_RND_TRENDLINE},
                                       {IDC_SHMEM}, {IDC_SKEW}, {IDC_XYCHART}, {IDC_TIMELINE},
                                       {IDC_TOGGLE_WIDE, IDC_TOGGLE_TALL}};
    for (int i = 0; i < 13; ++i) {
      click(s, CPropertySheet::kTabFirst + i);
      EXPECT_EQ(s.GetActiveIndex(), i);
      CWnd *page = s.GetActivePage();
      ASSERT_NE(page->m_hWnd, nullptr);
      EXPECT_TRUE(page->IsWindowVisible()) << i;
      for (int id : gauges[i]) EXPECT_NE(::GetDlgItem(page->m_hWnd, id), nullptr) << i << " " << id;
    }
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_TRUE(sheet.m_modules.IsEmpty());
}

TEST_F(GaugeDemo, PreloadHoldsTheSplashAndLoadsModulesInOrder) {
  unsetenv("K_NO_MEM_CHECKPOINT");
  COcxPropertySheet sheet;
  DWORD start = ::GetTickCount();
  int loaded = -1;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    EXPECT_GE(::GetTickCount() - start, 4000u);
    loaded = int(s.m_modules.GetCount());
  });
  EXPECT_GE(loaded, 2);  // at least the two libraries
  EXPECT_TRUE(sheet.m_modules.IsEmpty());  // freed with the window
}

TEST_F(GaugeDemo, SharedBoxesFollowTheSheetAndLeanModeIsStored) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    EXPECT_FALSE(s.GetDynamicValues());
    EXPECT_FALSE(s.GetDynamicToolTips());
    BOOL stored = leanInRegistry();
    click(s.m_ppgLoadStrip, IDC_DYNAMIC_VALUES);
    EXPECT_TRUE(s.GetDynamicValues());
    click(s, CPropertySheet::kTabFirst + 2);
    ASSERT_EQ(s.GetActivePage(), &s.m_ppgTankLevel);
    EXPECT_EQ(s.m_ppgTankLevel.IsDlgButtonChecked(IDC_DYNAMIC_VALUES), 1u);
    EXPECT_EQ(s.m_ppgTankLevel.IsDlgButtonChecked(IDC_DYNAMIC_TOOLTIPS), 0u);
    // Another box writes nothing.
    EXPECT_EQ(leanInRegistry(), stored);
    click(s.m_ppgTankLevel, IDC_LEANNMEAN);
    EXPECT_TRUE(s.GetLeanMode());
    EXPECT_EQ(leanInRegistry(), 1);
    EXPECT_TRUE(CKColors::IsLeanNMean());
    click(s.m_ppgTankLevel, IDC_LEANNMEAN);
    EXPECT_FALSE(s.GetLeanMode());
    EXPECT_EQ(leanInRegistry(), 0);
  });
  // A new sheet starts with both dynamic boxes clear and reads the stored mode.
  {
    CKWritableKeyRing keys;
    keys.WriteLeanNMean(TRUE);
  }
  COcxPropertySheet again;
  runSheet(again, [&](COcxPropertySheet &s) {
    EXPECT_TRUE(s.GetLeanMode());
    EXPECT_FALSE(s.GetDynamicValues());
    EXPECT_EQ(s.m_ppgLoadStrip.IsDlgButtonChecked(IDC_LEANNMEAN), 1u);
    EXPECT_EQ(s.m_ppgLoadStrip.IsDlgButtonChecked(IDC_DYNAMIC_VALUES), 0u);
  });
}

TEST_F(GaugeDemo, LoadStripPageDrivesTheControl) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    CPpgLoadStrip &p = s.m_ppgLoadStrip;
    CWnd *set = p.GetDlgItem(IDC_LS_SETVALUE);
    type(p, IDC_LS_TOTAL, "0");
    EXPECT_EQ(p.m_strip.GetThreadCount(), 0);
    EXPECT_FALSE(set->IsWindowEnabled());
    type(p, IDC_LS_TOTAL, "5");
    EXPECT_EQ(p.m_strip.GetThreadCount(), 5);
    type(p, IDC_LS_INDEX, "5");
    EXPECT_FALSE(set->IsWindowEnabled());
    type(p, IDC_LS_INDEX, "4");
    EXPECT_TRUE(set->IsWindowEnabled());
    type(p, IDC_LS_VALUE, "101");
    boxes.clear();
    click(p, IDC_LS_SETVALUE);
    EXPECT_EQ(boxes.size(), 1u);
    type(p, IDC_LS_VALUE, "60");
    click(p, IDC_LS_SHOWUNITS);
    EXPECT_EQ(p.m_strip.GetShowUnits(), p.m_bShowUnits);
    type(p, IDC_LS_UNITS, "CPU");
    EXPECT_EQ(p.m_strip.GetUnits(), CString("CPU"));
    // Render default: the box takes the escaped text.
    click(p, IDC_LS_RENDER);
    EXPECT_EQ(text(p.GetDlgItem(IDC_LS_TIPTEXT)), CString("LoadStrip Control\\nTotal Threads\\t5\\n"));
    // The timer with Dynamic Values: 40 threads drawn enable "Set This Value" for Total Threads 0.
    type(p, IDC_LS_TOTAL, "0");
    EXPECT_FALSE(set->IsWindowEnabled());
    type(p, IDC_LS_INDEX, "0");
    click(p, IDC_DYNAMIC_VALUES);
    std::deque<int> numbers{40 * 32767 / 150 + 1};
    kplat::setRandHook([&] {
      if (numbers.empty()) return 16383;
      int v = numbers.front();
      numbers.pop_front();
      return v;
    });
    s.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(p.m_strip.GetThreadCount(), 40);
    EXPECT_EQ(text(p.GetDlgItem(IDC_LS_TOTAL)), CString("40"));
    EXPECT_TRUE(set->IsWindowEnabled());
  });
}

TEST_F(GaugeDemo, FuelTankPageStartsWithTheDefaultTipAndFollowsTheTimer) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    click(s, CPropertySheet::kTabFirst + 2);
    CPpgTankLevel &p = s.m_ppgTankLevel;
    ASSERT_NE(p.m_hWnd, nullptr);
    EXPECT_EQ(p.IsDlgButtonChecked(IDC_TL_SHOWTIP), 1u);
    EXPECT_EQ(p.IsDlgButtonChecked(IDC_TL_RENDER), 1u);
    CString tip = text(p.GetDlgItem(IDC_TL_TIPTEXT));
    EXPECT_EQ(tip.Left(19), CString("Fuel Tank Control\\n"));
    type(p, IDC_TL_MAX, "200");
    EXPECT_EQ(p.m_tank.GetMaxValue(), 200);
    type(p, IDC_TL_VALUE, "70");
    EXPECT_EQ(p.m_tank.GetValue(), 70);
    type(p, IDC_TL_MIN, "10");
    EXPECT_EQ(p.m_tank.GetMinValue(), 10);
    click(p, IDC_TL_SHOWFREE);
    EXPECT_EQ(p.m_tank.GetShowFree(), p.m_bShowFree);
    // A text that is no number: the message and no call.
    boxes.clear();
    type(p, IDC_TL_VALUE, "x");
    EXPECT_GE(boxes.size(), 1u);
    EXPECT_EQ(p.m_tank.GetValue(), 70);
    type(p, IDC_TL_VALUE, "70");
    // Neither flag: the timer changes nothing.
    s.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(p.m_tank.GetMaxValue(), 200);
    // Dynamic Values: the drawn minimum, value and maximum.
    click(p, IDC_DYNAMIC_VALUES);
    std::deque<int> numbers{1000, 32767};
    kplat::setRandHook([&] {
      int v = numbers.empty() ? 0 : numbers.front();
      if (!numbers.empty()) numbers.pop_front();
      return v;
    });
    s.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(p.m_tank.GetMaxValue(), 1000);
    EXPECT_EQ(p.m_tank.GetValue(), 1000);
    EXPECT_EQ(p.m_tank.GetMinValue(), 0);
    EXPECT_EQ(text(p.GetDlgItem(IDC_TL_MAX)), CString("1000"));
    EXPECT_EQ(text(p.GetDlgItem(IDC_TL_TIPTEXT)), tip);  // the tip stays
    // Dynamic Tool Tips alone: the box takes the drawn text, the values stay.
    click(p, IDC_DYNAMIC_VALUES);
    click(p, IDC_DYNAMIC_TOOLTIPS);
    numbers = {5, 5};
    s.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(p.m_tank.GetMaxValue(), 1000);
    CString fresh = text(p.GetDlgItem(IDC_TL_TIPTEXT));
    EXPECT_NE(fresh.Find("\nMaximum\t5\n"), -1) << fresh;
  });
}

TEST_F(GaugeDemo, SystemCommandsMinimiseAndClose) {
  COcxPropertySheet sheet;
  INT_PTR r = runSheet(sheet, [&](COcxPropertySheet &s) {
    EXPECT_EQ(HICON(s.SendMessage(WM_QUERYDRAGICON)), s.m_hIcon);
    EXPECT_NE(s.m_hIcon, nullptr);
    s.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    kgaugetest::GaugeHost::pump(20);
    EXPECT_TRUE(s.IsIconic());
    s.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    kgaugetest::GaugeHost::pump(20);
    EXPECT_FALSE(s.IsIconic());
    s.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  }, false);
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_TRUE(sheet.m_modules.IsEmpty());
}

}  // namespace

namespace {

TEST_F(GaugeDemo, EyeballPageKeepsAFractionBeingTyped) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    click(s, CPropertySheet::kTabFirst + 1);
    CPpgEyeball &p = s.m_ppgEyeball;
    ASSERT_NE(p.m_hWnd, nullptr);
    EXPECT_EQ(text(p.GetDlgItem(IDC_EB_TIPTEXT)).Left(17), CString("Eyeball Control\\n"));
    for (const char *typed : {"1", "1.", "1.5"}) type(p, IDC_EB_VALUE, typed);
    EXPECT_EQ(text(p.GetDlgItem(IDC_EB_VALUE)), CString("1.5"));
    EXPECT_EQ(p.m_eye.GetValue(), 1.5);
    CString tip = text(p.GetDlgItem(IDC_EB_TIPTEXT));
    EXPECT_NE(tip.Find("Value\\t2\\n"), -1) << tip;  // "%1.0f" of 1.5
    type(p, IDC_EB_MAX, "150");
    EXPECT_EQ(p.m_eye.GetMaxValue(), 150);
  });
}

}  // namespace

namespace {

TEST_F(GaugeDemo, RealClicksOnTheTankAndTheEyeballBeep) {
  COcxPropertySheet sheet;
  std::vector<UINT> beeps;
  kuser::setMessageBeepHook([&](UINT t) { beeps.push_back(t); });
  runSheet(sheet, [&](COcxPropertySheet &s) {
    click(s, CPropertySheet::kTabFirst + 2);
    CRect r;
    s.m_ppgTankLevel.m_tank.GetWindowRect(&r);
    s.ScreenToClient(&r);
    CPoint c = r.CenterPoint();
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONDOWN, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONUP, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONASTERISK}));
    beeps.clear();
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONDBLCLK, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONUP, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONASTERISK, MB_ICONHAND})) << beeps.size();
    // The eyeball's double click: the asterisk twice.
    click(s, CPropertySheet::kTabFirst + 1);
    s.m_ppgEyeball.m_eye.GetWindowRect(&r);
    s.ScreenToClient(&r);
    c = r.CenterPoint();
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONDOWN, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONUP, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    beeps.clear();
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONDBLCLK, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    kuser::injectMouse(s.m_hWnd, WM_LBUTTONUP, c.x, c.y);
    kgaugetest::GaugeHost::pump(20);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONASTERISK, MB_ICONASTERISK})) << beeps.size();
  });
  kuser::setMessageBeepHook(nullptr);
}

}  // namespace

namespace {

// Ends the About box that a system-menu choice opened, after reading it.
struct AboutSeen {
  bool seen = false;
  CString caption, version;
  bool hasOk = false, hasIcon = false;
};
AboutSeen g_about;

void CALLBACK readAbout(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = ::GetActiveWindow();
  char title[64] = {};
  if (box) ::GetWindowTextA(box, title, sizeof title);
  if (CString(title) != "About gaugedemo") return;  // not open yet
  ::KillTimer(nullptr, id);
  g_about.seen = true;
  char buf[128] = {};
  ::GetWindowTextA(box, buf, sizeof buf);
  g_about.caption = buf;
  for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    ::GetWindowTextA(c, buf, sizeof buf);
    if (CString(buf) == "gaugedemo Version 1.0") g_about.version = buf;
    if (::GetDlgCtrlID(c) == IDOK && CString(buf) == "OK") g_about.hasOk = true;
    if (::SendMessageA(c, STM_GETICON, 0, 0)) g_about.hasIcon = true;
  }
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(GaugeDemo, AltSpaceOpensTheSystemMenuAndItsAboutEntryTheAboutBox) {
  COcxPropertySheet sheet;
  std::vector<UINT> offered;
  kuser::setMenuHook([&](HMENU menu, HWND, int, int) -> UINT {
    int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) offered.push_back(::GetMenuItemID(menu, i));
    return IDM_ABOUTBOX;
  });
  g_about = {};
  runSheet(sheet, [&](COcxPropertySheet &s) {
    s.m_ppgLoadStrip.GetDlgItem(IDC_LS_TOTAL)->SetFocus();
    UINT_PTR t = ::SetTimer(nullptr, 0, 50, readAbout);
    kuser::injectKey(VK_SPACE, " ", false, false, true);
    kgaugetest::GaugeHost::pump(50);
    ::KillTimer(nullptr, t);
    EXPECT_TRUE(s.m_hWnd != nullptr);
  });
  kuser::setMenuHook(nullptr);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.back(), UINT(IDM_ABOUTBOX));
  EXPECT_TRUE(g_about.seen);
  EXPECT_EQ(g_about.caption, CString("About gaugedemo"));
  EXPECT_EQ(g_about.version, CString("gaugedemo Version 1.0"));
  EXPECT_TRUE(g_about.hasOk);
  EXPECT_TRUE(g_about.hasIcon);
}

TEST_F(GaugeDemo, MinimisedTheSheetPaintsItsIconCentred) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    s.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    kgaugetest::GaugeHost::pump(20);
    ASSERT_TRUE(s.IsIconic());
    s.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    kgaugetest::GaugeHost::pump(20);
    CRect r;
    s.GetClientRect(&r);
    int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
    int x = (r.Width() - cx + 1) / 2, y = (r.Height() - cy + 1) / 2;
    // The dial's red needle at the icon's centre, its white face above, its frame at the top.
    EXPECT_EQ(kuser::windowPixel(s.m_hWnd, x + cx / 2, y + cy / 2), RGB(0xD0, 0x18, 0x18));
    EXPECT_EQ(kuser::windowPixel(s.m_hWnd, x + cx / 2 - 6, y + cy / 2 - 3), RGB(0xF0, 0xF0, 0xF8));
    EXPECT_EQ(HICON(s.SendMessage(WM_QUERYDRAGICON)), s.m_hIcon);
    s.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    s.SendMessage(WM_SYSCOMMAND, SC_MOVE);  // no window system to move it here: nothing else happens
    kgaugetest::GaugeHost::pump(20);
    EXPECT_FALSE(s.IsIconic());
  });
}

// A sheet whose creation fails: DoModal ends at once with -1, before any page exists.
class FailingSheet : public COcxPropertySheet {
 public:
  bool pageExisted = true;
  int created = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT) {
    ++created;
    pageExisted = m_ppgLoadStrip.m_hWnd != nullptr;
    return -1;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FailingSheet, COcxPropertySheet)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(GaugeDemo, ASheetWhoseCreationFailsEndsWithMinusOne) {
  FailingSheet sheet;
  UINT_PTR fallback = ::SetTimer(nullptr, 0, 20000, endLeftOpen);
  EXPECT_EQ(sheet.DoModal(), -1);
  ::KillTimer(nullptr, fallback);
  EXPECT_EQ(sheet.created, 1);
  EXPECT_FALSE(sheet.pageExisted);
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(sheet.m_ppgLoadStrip.m_hWnd, nullptr);
}

}  // namespace
