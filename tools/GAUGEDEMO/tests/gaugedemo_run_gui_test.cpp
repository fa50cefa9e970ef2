// The program's run as a whole: the application's event log (its start line
// and a control's Warning), the palette the sheet builds from "kpal24.dat",
// the tank's real tip under the mouse, and a run from a program folder that
// holds no control module.
#include "demoharness.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "colorfreqfile.h"
#include "eventlog.h"
#include "gaugedemo.h"
#include "kolectl.h"
#include "mltooltip.h"
#include "../../../zd/tests/zddb_support.h"

namespace {

using namespace demotest;
namespace fs = std::filesystem;

const char kChildVariable[] = "K_GAUGEDEMO_RUN_CHILD";

std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sheet's tab of a page, clicked; the page shown.
CWnd &show(COcxPropertySheet &s, int index) {
  showPage(s, index);
  EXPECT_EQ(s.GetActiveIndex(), index);
  return *s.GetActivePage();
}

// The client point of the sheet at the centre of a child of a page.
CPoint centreInSheet(COcxPropertySheet &s, CWnd &child) {
  CRect r;
  child.GetWindowRect(&r);
  CPoint p = r.CenterPoint();
  s.ScreenToClient(&p);
  return p;
}

TEST_F(GaugeDemo, HoverOnTheTankShowsItsFourLineTip) {
  COcxPropertySheet sheet;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    show(s, 2);
    CPpgTankLevel &p = s.m_ppgTankLevel;
    CString box = text(p.GetDlgItem(IDC_TL_TIPTEXT));
    auto *ctl = kgaugetest::controlObject<CKOleControl>(p.m_tank);
    ASSERT_NE(ctl, nullptr);
    HWND tip = ctl->GetToolTip().m_hWnd;
    ASSERT_NE(tip, nullptr);
    CPoint at = centreInSheet(s, p.m_tank);
    kuser::injectMouse(s.m_hWnd, WM_MOUSEMOVE, at.x, at.y);
    kgaugetest::GaugeHost::pump(20);
    kuser::injectMouse(s.m_hWnd, WM_MOUSEMOVE, at.x + 1, at.y);
    kgaugetest::GaugeHost::pump(3000, [&] { return ::IsWindowVisible(tip) != FALSE; });
    ASSERT_TRUE(::IsWindowVisible(tip));
    CMultiLineToolTipCtrl &t = ctl->GetToolTip();
    ASSERT_EQ(t.GetLineCount(), 4);
    EXPECT_STREQ(t.GetCenter()[0], "Fuel Tank Control");
    const char *labels[] = {"Maximum", "Value", "Minimum"};
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(t.GetLeft()[i + 1], labels[i]) << i;
    EXPECT_STREQ(t.GetRight()[1], std::to_string(long(p.m_dMax)).c_str());
    EXPECT_STREQ(t.GetRight()[2], std::to_string(long(p.m_dValue)).c_str());
    EXPECT_STREQ(t.GetRight()[3], std::to_string(long(p.m_dMin)).c_str());
    // Four lines high; the box still holds the escaped line.
    CRect wr;
    ::GetWindowRect(tip, &wr);
    EXPECT_EQ(wr.Height(), 6 * GetSystemMetrics(SM_CYBORDER) + 4 * CMultiLineToolTipCtrl::GetLineHeight());
    EXPECT_EQ(text(p.GetDlgItem(IDC_TL_TIPTEXT)), box);
    EXPECT_EQ(box.Find('\n'), -1);
    EXPECT_EQ(box.Left(19), CString("Fuel Tank Control\\n"));
    kuser::injectMouse(s.m_hWnd, WM_MOUSEMOVE, 2, 2);
    kgaugetest::GaugeHost::pump(500, [&] { return !::IsWindowVisible(tip); });
  });
}

// Colours of the palette file in the order the palette takes them: after the
// 34 fixed entries, each colour not already there (near-white and near-black
// count as white and black), up to the last entry.
std::vector<COLORREF> expectedFileColours(const std::vector<PALETTEENTRY> &fixed, size_t room) {
  std::set<COLORREF> seen;
  for (const PALETTEENTRY &e : fixed) seen.insert(RGB(e.peRed, e.peGreen, e.peBlue));
  CColorFreqFile file;
  EXPECT_TRUE(file.Read(CKColors::MakeBmpPath("kpal24.dat", nullptr)));
  std::vector<COLORREF> out;
  for (POSITION pos = file.GetColorList().GetHeadPosition(); pos && out.size() < room;) {
    COLORREF c = static_cast<CColorFreq *>(file.GetColorList().GetNext(pos))->m_color;
    BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    COLORREF as = c;
    if (r > 240 && g > 240 && b > 240) as = RGB(255, 255, 255);
    else if (r <= 15 && g <= 15 && b <= 15) as = RGB(0, 0, 0);
    if (seen.count(as)) continue;
    seen.insert(c);
    out.push_back(c);
  }
  return out;
}

std::vector<PALETTEENTRY> paletteEntries() {
  CPalette *pal = CKColors::GetPalette();
  std::vector<PALETTEENTRY> e(256);
  if (!pal || !pal->m_hObject) return {};
  e.resize(pal->GetPaletteEntries(0, 256, e.data()));
  return e;
}

TEST_F(GaugeDemo, PaletteTakesTheFileFromEntry34AndLeanModeNone) {
  COcxPropertySheet sheet;
  std::vector<PALETTEENTRY> full;
  runSheet(sheet, [&](COcxPropertySheet &s) { full = paletteEntries(); });
  ASSERT_GT(full.size(), 34u);
  EXPECT_EQ(int(full.size()), CKColors::m_nPaletteEntries);
  std::vector<PALETTEENTRY> fixed(full.begin(), full.begin() + 34);
  std::vector<COLORREF> want = expectedFileColours(fixed, 256 - 34);
  ASSERT_FALSE(want.empty());
  ASSERT_EQ(full.size(), 34 + want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const PALETTEENTRY &e = full[34 + i];
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), want[i]) << "entry " << 34 + i;
  }
  // Lean'n'Mean: the sheet still names the file, which is not opened: the fixed colours only.
  {
    CKWritableKeyRing keys;
    keys.WriteLeanNMean(TRUE);
  }
  COcxPropertySheet lean;
  std::vector<PALETTEENTRY> few;
  runSheet(lean, [&](COcxPropertySheet &s) { few = paletteEntries(); });
  ASSERT_EQ(few.size(), 28u);
  for (size_t i = 0; i < few.size(); ++i)
    EXPECT_EQ(RGB(few[i].peRed, few[i].peGreen, few[i].peBlue), RGB(full[i].peRed, full[i].peGreen, full[i].peBlue))
        << i;
}

CGaugeDemoApp *g_app = nullptr;
std::function<void(COcxPropertySheet &)> g_appScript;

void CALLBACK runAppScript(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  auto *s = dynamic_cast<COcxPropertySheet *>(AfxGetMainWnd());
  ASSERT_NE(s, nullptr);
  g_appScript(*s);
  s->EndDialog(IDOK);
}

TEST_F(GaugeDemo, TheApplicationLogsItsStartAndAControlsWarning) {
  std::string dir = afxtest::machineFolder / "applog";
  fs::create_directories(dir);
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(k, "Path", 0, REG_SZ, (const BYTE *)dir.c_str(), DWORD(dir.size()));
  RegCloseKey(k);
  ASSERT_NE(g_app, nullptr);
  if (!g_app->m_pszAppName) g_app->m_pszAppName = "GAUGEDEMO";
  std::string before;
  g_appScript = [&](COcxPropertySheet &s) {
    before = readAll(dir + "/" + std::string(CKEventLog::m_strExeLogFileName));
    CWnd &p = show(s, 10);
    ASSERT_EQ(&p, &s.m_ppgTTF);
    type(p, IDC_TTF_MINTIME, "0");
    s.m_ppgTTF.m_chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kgaugetest::GaugeHost::pump(100);
  };
  ::SetTimer(nullptr, 0, 50, runAppScript);
  EXPECT_FALSE(g_app->InitInstance());
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  ASSERT_TRUE(CKEventLog::m_bInit);
  std::string name(CKEventLog::m_strExeLogFileName);
  EXPECT_EQ(name, std::string(g_app->m_pszAppName) + ".LOG");
  std::string log = readAll(dir + "/" + name);
  // The start line, written before the sheet was up.
  size_t start = before.find("Started at ");
  ASSERT_NE(start, std::string::npos) << before;
  EXPECT_NE(before.find(", Event Logging Enabled.", start), std::string::npos) << before;
  EXPECT_NE(before.find("START"), std::string::npos) << before;
  // The chart painted without a time axis says so.
  std::string added = log.substr(before.size());
  EXPECT_NE(added.find("Invalid Time Axis, MinTime must be >= 1 and below MaxTime!"), std::string::npos) << added;
}

// Runs a copy of this program from a folder of its own (the copy makes a
// machine folder of its own); its exit status and output.
int runCopy(const fs::path &dir, const std::string &filter, std::string &out) {
  fs::path exe = dir / "gaugedemorun";
  fs::copy_file("/proc/self/exe", exe);
  fs::permissions(exe, fs::perms::owner_all);
  return zdtest::runProgram({exe.string(), "--gtest_filter=" + filter},
                            {std::string(kChildVariable) + "=1", "LD_LIBRARY_PATH=" K_OUT_DIR}, &out);
}

// In the child only: every page shows its controls, registered from the output folder.
TEST_F(GaugeDemo, ChildEveryPageShowsItsControls) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs in the child program";
  unsetenv("K_NO_MEM_CHECKPOINT");
  for (const char *m : {"TANKLEVEL.OCX", "XYCHART.OCX", "LOADSTRIP.OCX"})
    EXPECT_EQ(::LoadLibraryA((LPCSTR)(CKColors::MakeBmpPath("", nullptr) + m)), nullptr) << m;
  COcxPropertySheet sheet;
  int modules = -1;
  runSheet(sheet, [&](COcxPropertySheet &s) {
    modules = int(s.m_modules.GetCount());
    for (int i = 0; i < 13; ++i) {
      CWnd &page = show(s, i);
      ASSERT_NE(page.m_hWnd, nullptr) << i;
      for (int id : pageGauges()[size_t(i)]) {
        CWnd *c = page.GetDlgItem(id);
        ASSERT_NE(c, nullptr) << i << " " << id;
        COleControlSite *site = page.m_pCtrlCont ? page.m_pCtrlCont->FindItem(UINT(id)) : nullptr;
        ASSERT_NE(site, nullptr) << i << " " << id;
        EXPECT_NE(site->m_pDispatch, nullptr) << i << " " << id;
        EXPECT_EQ(site->m_hWnd, c->m_hWnd) << i << " " << id;
        EXPECT_TRUE(c->IsWindowVisible()) << i << " " << id;
      }
    }
  });
  EXPECT_EQ(modules, 2);
  EXPECT_TRUE(sheet.m_modules.IsEmpty());
}

TEST(GaugeDemoRun, FromAFolderWithoutControlModules) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child's own run";
  char tmpl[] = "/tmp/k-gaugedemo-run-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  // Everything of the output folder but the control modules.
  const std::set<std::string> controls{"LOADSTRIP", "DIZOZEV", "TANKLEVEL", "VERIRA",  "TRENDLINE", "ZEZIRAZA",
                                       "ZARU",      "MEMGRID", "DIVA",      "XYCHART", "RIDAZUZE",  "VUZARU"};
  for (const auto &e : fs::directory_iterator(K_OUT_DIR)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().filename().string();
    std::string stem = name.substr(0, name.find('.'));
    if (controls.count(stem) || name.rfind("t_", 0) == 0) continue;
    fs::create_symlink(e.path(), dir / name);
  }
  std::string out;
  int rc = runCopy(dir, "GaugeDemo.Child*", out);
  fs::remove_all(dir);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace

CGaugeDemoApp theApp;
const bool g_appSet = (g_app = &theApp, true);
