// The gauge base through its two test modules, hosted by class identifier:
// registration, real mouse messages, painting on grabbed pixels, the one
// drawing lock, the cursor, palettes and the multi-line tool tip.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "gaugetest.h"
#include "kcolors.h"
#include "kgaugefixture.h"
#include "kolectl.h"
#include "eventlog.h"

using kgaugetest::GaugeHost;

namespace {

enum { ID_A = 1, ID_B = 2 };
const CRect kRectA(20, 20, 120, 80);   // 100 x 60
const CRect kRectB(130, 20, 230, 80);

// The event log at level 0 in the machine folder.
std::string startLog() {
  static std::string dir;
  static CKEventLog log;
  if (dir.empty()) {
    dir = kgaugetest::machineFolder / "log";
    std::filesystem::create_directories(dir);
    HKEY k = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                    nullptr);
    DWORD zero = 0, one = 1;
    RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE *>(dir.c_str()), DWORD(dir.size()));
    RegSetValueExA(k, "Level", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&zero), 4);
    RegSetValueExA(k, "Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4);
    RegCloseKey(k);
    if (!CKEventLog::m_bInit) log.Init("KGAUGETEST");
    CKEventLog::ReInit(TRUE, EVT_EVENT, dir.c_str());
  }
  return dir + "/KGAUGETEST.LOG";
}

std::string readAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GaugeKit : public ::testing::Test {
 public:
  ~GaugeKit() override { afxctl::setPropertyFrameHook(nullptr); }

 protected:
  static void SetUpTestSuite() {
    startLog();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"GAUGETESTA.OCX", "GAUGETESTB.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override {
    unsetenv("K_DISPLAYDEPTH");
    CClientDC dc(nullptr);
    m_colors.InitPalette("", &dc);
  }
  void TearDown() override { unsetenv("K_DISPLAYDEPTH"); }
  CKColors m_colors;
};

// A host with both test controls.
struct TwoGauges {
  GaugeHost host;
  CGaugeTest a{GAUGETEST_BASE_A}, b{GAUGETEST_BASE_B};
  CKOleControl *pa = nullptr, *pb = nullptr;
  explicit TwoGauges(int x = 0, int y = 0) : host(240, 160, x, y) {
    EXPECT_TRUE(a.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kRectA, &host, ID_A));
    EXPECT_TRUE(b.Create(nullptr, "", WS_CHILD | WS_VISIBLE, kRectB, &host, ID_B));
    host.pump(50);
    pa = kgaugetest::controlObject<CKOleControl>(a);
    pb = kgaugetest::controlObject<CKOleControl>(b);
  }
  void mouse(UINT kind, int x, int y, const CRect &at = kRectA) {
    kuser::injectMouse(host.m_hWnd, kind, at.left + x, at.top + y);
    host.pump(20);
  }
  void press(int x, int y, int upX, int upY) {
    mouse(WM_LBUTTONDOWN, x, y);
    mouse(WM_LBUTTONUP, upX, upY);
  }
  void repaint() {
    a.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    b.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    host.pump(30);
  }
  COLORREF pixelA(int x, int y) { return host.pixel(kRectA.left + x, kRectA.top + y); }
};

TEST_F(GaugeKit, RegistrationOfEachTestModule) {
  struct Row {
    uint32_t base;
    const char *progId, *userType, *pageProgId, *libName;
    const char *threading, *insertable, *misc;
  } rows[] = {
      {GAUGETEST_BASE_A, "GAUGETESTA.GaugeTestCtrl.1", "GaugeTestA Control", "GAUGETESTA.GaugeTestPropPage.1",
       "GAUGETESTALib", "Apartment", "<none>", "131473"},
      {GAUGETEST_BASE_B, "GAUGETESTB.GaugeTestCtrl.1", "GaugeTestB Control", "GAUGETESTB.GaugeTestPropPage.1",
       "GAUGETESTBLib", "<no value>", "<no value>", "131217"},
  };
  using kgaugetest::classesValue;
  using kgaugetest::guidText;
  for (const Row &r : rows) {
    CLSID ctl{}, page{};
    ASSERT_EQ(CLSIDFromProgID(r.progId, &ctl), S_OK) << r.progId;
    ASSERT_EQ(CLSIDFromProgID(r.pageProgId, &page), S_OK) << r.pageProgId;
    // Five GUIDs from one base, differing only in the first field.
    EXPECT_EQ(ctl.Data1, r.base + 3);
    EXPECT_EQ(page.Data1, r.base + 4);
    GUID lib = ctl, dispatch = ctl, events = ctl;
    lib.Data1 = r.base, dispatch.Data1 = r.base + 1, events.Data1 = r.base + 2;
    EXPECT_EQ(memcmp(&ctl.Data2, &page.Data2, sizeof(GUID) - 4), 0);
    std::string key = "CLSID\\" + guidText(ctl);
    EXPECT_EQ(classesValue(key), r.userType);
    EXPECT_EQ(classesValue(key + "\\ProgID"), r.progId);
    EXPECT_EQ(classesValue(key + "\\InprocServer32", "ThreadingModel"), r.threading);
    EXPECT_EQ(classesValue(key + "\\Insertable"), r.insertable);
    EXPECT_EQ(classesValue(key + "\\MiscStatus\\1"), r.misc);
    EXPECT_EQ(classesValue(key + "\\TypeLib"), guidText(lib));
    EXPECT_EQ(classesValue(key + "\\Version"), "1.0");
    std::string server = classesValue(key + "\\InprocServer32");
    EXPECT_EQ(classesValue(key + "\\ToolboxBitmap32"), server + ", 1");
    EXPECT_EQ(classesValue("CLSID\\" + guidText(page)), "GaugeTest Property Page");
    EXPECT_EQ(classesValue(std::string(r.pageProgId) + "\\CLSID"), guidText(page));
    EXPECT_EQ(classesValue("TypeLib\\" + guidText(lib) + "\\1.0"), r.libName);
    EXPECT_EQ(classesValue("Interface\\" + guidText(dispatch)), "_DGaugeTest");
    EXPECT_EQ(classesValue("Interface\\" + guidText(events)), "_DGaugeTestEvents");
  }
}

TEST_F(GaugeKit, ClicksAndDoubleClicksFromRealMouseMessages) {
  TwoGauges g;
  ASSERT_NE(g.pa, nullptr);
  // A release without a press fires nothing.
  g.mouse(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(g.host.count("1:Click"), 0);
  // A press and a release nearby: one click.
  g.press(30, 30, 32, 31);
  EXPECT_EQ(g.host.count("1:Click"), 1);
  // Too far apart: none.
  g.press(30, 30, 30, 36);
  EXPECT_EQ(g.host.count("1:Click"), 1);
  // A double click: one click for the first release, one double click, and
  // the release after it alone fires nothing.
  g.host.events.clear();
  g.mouse(WM_LBUTTONDOWN, 40, 30);
  g.mouse(WM_LBUTTONUP, 40, 30);
  g.mouse(WM_LBUTTONDBLCLK, 40, 30);
  EXPECT_EQ(g.pa->GetLastMouseDown(), CPoint(-1, -1));
  g.mouse(WM_LBUTTONUP, 40, 30);
  EXPECT_EQ(g.host.count("1:Click"), 1);
  EXPECT_EQ(g.host.count("1:DblClick"), 1);
  // With a region: a press inside and a release outside fires nothing.
  g.a.SetRegion(0, 0, 20, 20);
  g.host.events.clear();
  g.press(18, 5, 21, 5);
  EXPECT_EQ(g.host.count("1:Click"), 0);
  g.press(18, 5, 19, 5);
  EXPECT_EQ(g.host.count("1:Click"), 1);
  // Moves reach the host; presses and releases never as MouseDown or MouseUp.
  g.mouse(WM_MOUSEMOVE, 50, 40);
  g.mouse(WM_MOUSEMOVE, 52, 40);
  EXPECT_GE(g.host.count("1:MouseMove"), 1);
  EXPECT_EQ(g.host.count("1:MouseDown"), 0);
  EXPECT_EQ(g.host.count("1:MouseUp"), 0);
  // The other module's control saw none of it.
  EXPECT_EQ(g.host.count("2:Click"), 0);
}

TEST_F(GaugeKit, PaintingFillsWithTheDialogFaceOrKeepsTheParent) {
  TwoGauges g;
  CClientDC dc(&g.host);
  COLORREF face = CKColors::GetDialogFaceColor(&dc) & 0xFFFFFF;
  COLORREF parent = g.host.pixel(5, 5);
  ASSERT_NE(face, parent) << "the host's background must differ from the dialog face";
  g.a.SetFill(TRUE);
  g.repaint();
  EXPECT_EQ(g.pixelA(2, 2), face);
  EXPECT_EQ(g.pixelA(95, 55), face);
  EXPECT_EQ(g.pixelA(15, 15), RGB(200, 0, 0));
  g.a.SetFill(FALSE);
  g.repaint();
  EXPECT_EQ(g.pixelA(2, 2), parent);
  EXPECT_EQ(g.pixelA(15, 15), RGB(200, 0, 0));
  EXPECT_GT(g.a.Draws(), 0);
  // The parent's font is selected into the memory context.
  LOGFONT lf{};
  g.host.font.GetLogFont(&lf);
  CString want;
  want.Format("%s,%ld", lf.lfFaceName, long(lf.lfHeight));
  EXPECT_STREQ(g.a.SeenFont(), want);
  g.host.grab(std::string(K_OUT_DIR) + "/artefacts/gauge_base.png");
}

TEST_F(GaugeKit, MaskedBitmapShowsTheImageWhereTheMaskIsBlack) {
  for (BOOL intermediate : {FALSE, TRUE}) {
    TwoGauges g;
    g.a.SetFill(TRUE);
    ASSERT_TRUE(g.a.SetMasked("ktestu.bmp", "36rndm.bmp", 50, 10, intermediate));
    g.repaint();
    CBitmap24 image, mask;
    ASSERT_TRUE(image.load("ktestu.bmp"));
    ASSERT_TRUE(mask.load("36rndm.bmp"));
    CClientDC dc(&g.host);
    COLORREF face = CKColors::GetDialogFaceColor(&dc) & 0xFFFFFF;
    auto filePixel = [](CBitmap24 &b, int x, int y) {
      BYTE *p = b.bits() + size_t(b.infoHdr()->biHeight - 1 - y) * size_t(b.rowWidth()) + 3 * size_t(x);
      return RGB(p[2], p[1], p[0]);
    };
    int shown = 0, kept = 0;
    for (int y = 0; y < 36; y += 3)
      for (int x = 0; x < 36; x += 3) {
        COLORREF got = g.pixelA(50 + x, 10 + y);
        if (filePixel(mask, x, y) == RGB(0, 0, 0)) {
          EXPECT_EQ(got, filePixel(image, x, y)) << x << "," << y << " intermediate " << intermediate;
          ++shown;
        } else {
          EXPECT_EQ(got, face) << x << "," << y << " intermediate " << intermediate;
          ++kept;
        }
      }
    EXPECT_GT(shown, 20);
    EXPECT_GT(kept, 20);
  }
}

TEST_F(GaugeKit, TheDrawingLockIsOneForAllModules) {
  TwoGauges g;
  ASSERT_NE(g.pa, nullptr);
  ASSERT_NE(g.pb, nullptr);
  CRect bounds(0, 0, 8, 8);
  auto othersEnter = [] {
    std::atomic<BOOL> entered{FALSE};
    std::thread t([&] {
      if (TryEnterCriticalSection(&CKOleControl::m_csGDILock)) {
        entered = TRUE;
        LeaveCriticalSection(&CKOleControl::m_csGDILock);
      }
    });
    t.join();
    return BOOL(entered);
  };
  {
    CClientDC dc(&g.a);
    { CKDrawScope draw(g.pa, &dc, bounds, bounds, TRUE); }
    EXPECT_TRUE(othersEnter()) << "after EndDraw";
    try {
      CKDrawScope draw(g.pa, &dc, bounds, bounds, TRUE);
      EXPECT_NE(g.pa->GetMemDC(), nullptr);
      throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(g.pa->GetMemDC(), nullptr);
    EXPECT_TRUE(othersEnter()) << "after a draw that threw";
  }
  // While a control of one module draws, a control of the other waits.
  CClientDC dc(&g.a);
  g.pa->BeginDraw(&dc, bounds, bounds, TRUE);
  std::atomic<bool> entered{false}, done{false};
  std::atomic<bool> aWasDone{false};
  std::thread t([&] {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    g.pb->BeginDraw(&mem, bounds, bounds, TRUE);
    entered = true;
    aWasDone = g.pa->GetMemDC() == nullptr;
    g.pb->EndDraw(&mem, bounds, bounds);
    done = true;
  });
  g.host.pump(200, [&] { return entered.load(); });
  EXPECT_FALSE(entered.load());
  g.pa->EndDraw(&dc, bounds, bounds);
  g.host.pump(3000, [&] { return done.load(); });
  t.join();
  EXPECT_TRUE(entered.load());
  EXPECT_TRUE(aWasDone.load());
}

TEST_F(GaugeKit, DrawEventsCarryTwentyCharactersOfTheTipText) {
  std::string log = startLog();
  TwoGauges g;
  g.a.SetToolTipText("0123456789abcdefghijKLMNOP");
  size_t from = readAll(log).size();
  g.repaint();
  std::string lines = readAll(log).substr(from);
  EXPECT_TRUE(std::regex_search(lines, std::regex(R"(BeginDraw\(\), HDC 0x[0-9A-F]{8}, TT-Text 0123456789abcdefghij\b)")))
      << lines;
  EXPECT_TRUE(std::regex_search(lines, std::regex(R"(EndDraw\(\), HDC 0x[0-9A-F]{8}, TT-Text 0123456789abcdefghij\b)")))
      << lines;
  EXPECT_EQ(lines.find("KLMN"), std::string::npos);
  EXPECT_NE(lines.find("KOLECTL"), std::string::npos);
}

TEST_F(GaugeKit, HandCursorOverTheRegionOnly) {
  TwoGauges g;
  ASSERT_NE(CKOleControl::GetAlternateHCursor(), nullptr);
  g.a.SetShowAlternateCursor(TRUE);
  g.a.SetRegion(0, 0, 30, 30);
  auto cursorAt = [&](int x, int y) {
    g.mouse(WM_MOUSEMOVE, x, y);
    ::SetCursor(nullptr);
    ::SendMessage(g.a.m_hWnd, WM_SETCURSOR, WPARAM(g.a.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  };
  EXPECT_EQ(cursorAt(10, 10), CKOleControl::GetAlternateHCursor());
  EXPECT_NE(cursorAt(60, 40), CKOleControl::GetAlternateHCursor());
  g.a.SetShowAlternateCursor(FALSE);
  EXPECT_NE(cursorAt(10, 10), CKOleControl::GetAlternateHCursor());
}

TEST_F(GaugeKit, QueryNewPaletteReportsChangesOnlyAt8Bits) {
  for (const char *depth : {"8", "24"}) {
    setenv("K_DISPLAYDEPTH", depth, 1);
    CKColors colors;
    {
      CClientDC dc(nullptr);
      ASSERT_TRUE(colors.InitPalette("", &dc));
    }
    TwoGauges g;
    // Another palette takes the display's free entries first.
    CPalette other;
    {
      std::vector<BYTE> buf(sizeof(LOGPALETTE) + 200 * sizeof(PALETTEENTRY));
      auto *lp = reinterpret_cast<LOGPALETTE *>(buf.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = 200;
      for (int i = 0; i < 200; ++i) lp->palPalEntry[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2 + 7), 0};
      ASSERT_TRUE(other.CreatePalette(lp));
      CClientDC screen(nullptr);
      CPalette *old = screen.SelectPalette(&other, FALSE);
      screen.RealizePalette();
      screen.SelectPalette(old, FALSE);
    }
    LRESULT changed = ::SendMessage(g.a.m_hWnd, WM_QUERYNEWPALETTE, 0, 0);
    if (atoi(depth) == 8)
      EXPECT_NE(changed, 0) << depth;
    else
      EXPECT_EQ(changed, 0) << depth;
  }
}

// Mask files written by the test: "ring", "column", "lone".
void writeMask(const std::string &path, int w, int h, const std::vector<std::string> &rows) {
  size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> v(54 + stride * size_t(h), 0);
  auto put16 = [&](size_t at, uint32_t x) { v[at] = uint8_t(x), v[at + 1] = uint8_t(x >> 8); };
  auto put32 = [&](size_t at, uint32_t x) { put16(at, x & 0xFFFF), put16(at + 2, x >> 16); };
  v[0] = 'B', v[1] = 'M';
  put32(2, uint32_t(v.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  put16(26, 1);
  put16(28, 24);
  put32(34, uint32_t(stride * size_t(h)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t c = rows[size_t(y)][size_t(x)] == '#' ? 0 : 255;
      uint8_t *p = &v[54 + size_t(h - 1 - y) * stride + 3 * size_t(x)];
      p[0] = p[1] = p[2] = c;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(v.data()), std::streamsize(v.size()));
}

TEST_F(GaugeKit, MaskScanAddsRunsWithTheirClosingPixel) {
  // The control is 100 x 60; the masks go at (10, 10) except where they must
  // reach the bottom row (52 + 8 = 60).
  struct Case {
    const char *name;
    std::vector<std::string> rows;
    CPoint at;
    std::vector<CRect> rects;  // what the region must equal
  } cases[] = {
      {"ring.bmp",
       {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"},
       {10, 10},
       // Columns 1 and 4 run rows 1..4, closed by row 5; columns 2 and 3 hold two runs of one pixel each.
       {{11, 11, 12, 16}, {14, 11, 15, 16}, {12, 11, 14, 13}, {12, 14, 14, 16}}},
      {"column.bmp", {"....", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#.."}, {10, 52}, {{11, 53, 12, 60}}},
      {"lone.bmp", {"....", "....", "....", "..#."}, {10, 56}, {}},
  };
  TwoGauges g;
  for (const Case &c : cases) {
    std::string dir = kgaugetest::machineFolder.path;
    int w = int(c.rows[0].size()), h = int(c.rows.size());
    writeMask(dir + "/" + c.name, w, h, c.rows);
    CBitmap24 mask;
    ASSERT_TRUE(mask.load(c.name, dir.c_str())) << c.name;
    CClientDC dc(&g.a);
    ASSERT_TRUE(mask.create(&dc, TRUE));
    CRgn region;
    g.pa->InitHitTestRgn(region, &dc, mask, CRect(c.at.x, c.at.y, c.at.x + w, c.at.y + h));
    CRgn want;
    want.CreateRectRgn(0, 0, 0, 0);
    for (const CRect &r : c.rects) {
      CRgn part;
      part.CreateRectRgnIndirect(&r);
      want.CombineRgn(&want, &part, RGN_OR);
    }
    if (c.rects.empty()) {
      EXPECT_EQ(region.m_hObject, nullptr) << c.name << ": nothing added";
      continue;
    }
    ASSERT_NE(region.m_hObject, nullptr) << c.name;
    EXPECT_TRUE(region.EqualRgn(&want)) << c.name;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        bool in = false;
        for (const CRect &r : c.rects) in |= r.PtInRect(CPoint(x, y)) != FALSE;
        ASSERT_EQ(region.PtInRegion(x, y) != FALSE, in) << c.name << " at " << x << "," << y;
      }
  }
  // No device bitmap: nothing happens.
  CBitmap24 none;
  CRgn untouched;
  CClientDC dc(&g.a);
  g.pa->InitHitTestRgn(untouched, &dc, none, CRect(0, 0, 10, 10));
  EXPECT_EQ(untouched.m_hObject, nullptr);
}

// The tip window of a control, once shown (NULL when it does not show).
HWND hoverTip(TwoGauges &g, int x, int y, const CRect &at = kRectA, int waitMs = 1500) {
  CKOleControl *ctl = at == kRectA ? g.pa : g.pb;
  g.mouse(WM_MOUSEMOVE, x, y, at);
  g.mouse(WM_MOUSEMOVE, x + 1, y, at);
  HWND tip = ctl->GetToolTip().m_hWnd;
  g.host.pump(waitMs, [&] { return tip && ::IsWindowVisible(tip); });
  return tip && ::IsWindowVisible(tip) ? tip : nullptr;
}

TEST_F(GaugeKit, MultiLineTipSizeColoursAndColumns) {
  TwoGauges g;
  const char *text = "Title line\nLeft\tMiddle\tRight\nonly centre";
  g.a.SetToolTipText(text);
  HWND tip = hoverTip(g, 40, 30);
  ASSERT_NE(tip, nullptr);
  g.host.pump(50);
  CRect wr;
  ::GetWindowRect(tip, &wr);
  // The size from the formula, measured with the tip's own font.
  CWnd *tipWnd = CWnd::FromHandle(tip);
  CClientDC dc(tipWnd);
  CFont *old = dc.SelectObject(CMultiLineToolTipCtrl::GetTipFont());
  int scroll = GetSystemMetrics(SM_CXVSCROLL);
  int left = dc.GetTextExtent("Left").cx, right = dc.GetTextExtent("Right").cx;
  int centerSides = dc.GetTextExtent("Middle").cx + scroll;
  int centerOnly = std::max(dc.GetTextExtent("Title line").cx, dc.GetTextExtent("only centre").cx) + scroll;
  dc.SelectObject(old);
  int cx = std::max(left + right + scroll + centerSides, centerOnly) + 6;
  int cy = 6 + 3 * CMultiLineToolTipCtrl::GetLineHeight();
  EXPECT_EQ(wr.Width(), cx);
  EXPECT_EQ(wr.Height(), cy);
  EXPECT_EQ(CMultiLineToolTipCtrl::GetLineHeight() > 0, true);
  // The font: 10 points at 96 pixels per inch.
  LOGFONT lf{};
  CMultiLineToolTipCtrl::GetTipFont()->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, 13);
  // Below the cursor (at the last move's screen point).
  CPoint cursor(kRectA.left + 41, kRectA.top + 30);
  g.host.ClientToScreen(&cursor);
  EXPECT_EQ(wr.left, cursor.x);
  EXPECT_EQ(wr.top, cursor.y + GetSystemMetrics(SM_CYCURSOR));

  EXPECT_EQ(kuser::windowPixel(tip, 2, 2), RGB(255, 255, 224));
  EXPECT_EQ(kuser::windowPixel(tip, 0, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(kuser::windowPixel(tip, cx - 1, cy - 1), GetSysColor(COLOR_WINDOWFRAME));
  // Inks of the second line: left column at the left, right at the right,
  // centre around the middle.
  int line = CMultiLineToolTipCtrl::GetLineHeight();
  int top = 3 + line, bottom = 3 + 2 * line;
  int minX = cx, maxX = -1;
  std::vector<int> inks;
  for (int x = 3; x < cx - 3; ++x)
    for (int y = top; y < bottom; ++y)
      if (kuser::windowPixel(tip, x, y) != RGB(255, 255, 224)) {
        inks.push_back(x);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        break;
      }
  ASSERT_FALSE(inks.empty());
  EXPECT_LE(minX, 3 + 2);
  EXPECT_GE(maxX, cx - 3 - 3);
  int mid = cx / 2, middleWidth = centerSides - scroll;
  int inMiddle = 0;
  for (int x : inks) inMiddle += x >= mid - middleWidth / 2 - 2 && x <= mid + middleWidth / 2 + 2;
  EXPECT_GT(inMiddle, middleWidth / 3);
  EXPECT_TRUE(kuser::grabWindow(tip, std::string(K_OUT_DIR) + "/artefacts/gauge_tooltip.png"));
  // It hides when the mouse leaves.
  kuser::injectMouse(g.host.m_hWnd, WM_MOUSEMOVE, 5, 120);
  g.host.pump(500, [&] { return !::IsWindowVisible(tip); });
  EXPECT_FALSE(::IsWindowVisible(tip));
}

TEST_F(GaugeKit, TipMovesLeftAndAboveAtTheScreenEdges) {
  int sx = GetSystemMetrics(SM_CXFULLSCREEN), sy = GetSystemMetrics(SM_CYFULLSCREEN);
  TwoGauges g(sx - 240, sy - 100);
  g.b.SetToolTipText("A rather long first line of text\nsecond\tline");
  HWND tip = hoverTip(g, 80, 50, kRectB);
  ASSERT_NE(tip, nullptr);
  CRect wr;
  ::GetWindowRect(tip, &wr);
  CPoint cursor(kRectB.left + 81, kRectB.top + 50);
  g.host.ClientToScreen(&cursor);
  EXPECT_EQ(wr.left, cursor.x + GetSystemMetrics(SM_CXCURSOR) - wr.Width());
  EXPECT_EQ(wr.top, cursor.y - wr.Height());
  EXPECT_LE(wr.right, sx + GetSystemMetrics(SM_CXCURSOR));
  EXPECT_LT(wr.bottom, cursor.y + 1);
}

TEST_F(GaugeKit, EmptyTextOrHiddenTipShowsNothing) {
  TwoGauges g;
  g.a.SetToolTipText("");
  EXPECT_EQ(hoverTip(g, 40, 30, kRectA, 900), nullptr);
  g.a.SetToolTipText("Shown\ttext");
  g.a.SetShowToolTip(FALSE);
  EXPECT_EQ(hoverTip(g, 50, 30, kRectA, 900), nullptr);
  g.a.SetShowToolTip(TRUE);
  EXPECT_NE(hoverTip(g, 60, 30), nullptr);
}

TEST_F(GaugeKit, PlainTipShowsItsToolsText) {
  GaugeHost host;
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 40, host.m_hWnd, nullptr));
  CMultiLineToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&host, TTS_ALWAYSTIP));
  EXPECT_TRUE(tip.AddWindowTooltip(&child, "Plain text"));
  tip.Activate(TRUE);
  kuser::injectMouse(host.m_hWnd, WM_MOUSEMOVE, 40, 30);
  host.pump(20);
  kuser::injectMouse(host.m_hWnd, WM_MOUSEMOVE, 41, 30);
  host.pump(1500, [&] { return ::IsWindowVisible(tip.m_hWnd) != FALSE; });
  ASSERT_TRUE(::IsWindowVisible(tip.m_hWnd));
  CString shown;
  tip.GetWindowText(shown);
  EXPECT_STREQ(shown, "Plain text");
  host.pump(50);
  CRect rc;
  tip.GetClientRect(&rc);
  int ink = 0;
  for (int y = 0; y < rc.Height(); ++y)
    for (int x = 2; x < rc.Width() - 2; ++x) ink += kuser::windowPixel(tip.m_hWnd, x, y) == GetSysColor(COLOR_INFOTEXT);
  EXPECT_GT(ink, 10);
  EXPECT_EQ(kuser::windowPixel(tip.m_hWnd, 2, 1), GetSysColor(COLOR_INFOBK));
  // A button press hides it.
  kuser::injectMouse(host.m_hWnd, WM_LBUTTONDOWN, 41, 30);
  host.pump(50);
  EXPECT_FALSE(::IsWindowVisible(tip.m_hWnd));
  kuser::injectMouse(host.m_hWnd, WM_LBUTTONUP, 41, 30);
  host.pump(20);
}

TEST_F(GaugeKit, PageBoxAppliesOnClick) {
  TwoGauges g;
  g.a.SetFill(TRUE);
  UINT shown = 99;
  BOOL fillBeforeClose = TRUE;
  CString caption;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    frame.GetWindowText(caption);
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    shown = page->IsDlgButtonChecked(201);
    page->CheckDlgButton(201, BST_UNCHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(201, BN_CLICKED), LPARAM(page->GetDlgItem(201)->m_hWnd));
    BOOL fill = TRUE;
    g.a.GetProperty(kTestFill, VT_BOOL, &fill);
    fillBeforeClose = fill;
    frame.PostMessage(WM_COMMAND, IDCANCEL);
  });
  ASSERT_EQ(g.a.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(caption, CString("GaugeTestA Control Properties"));
  EXPECT_EQ(shown, UINT(BST_CHECKED));
  EXPECT_FALSE(fillBeforeClose) << "applied by the click, before the frame closed";
}

}  // namespace
