// The program's resources: the About box, the sheet's strings, the icon and
// the thirteen page templates with their gauge controls placed by class
// identifier.
#include <afxwin.h>
#include <kuser.h>
#include <objbase.h>

#include <string>

#include "demores.h"
#include "kgaugeids.h"

namespace {

using kuser::DialogItem;
using kuser::DialogTemplate;

std::string gauge(uint32_t base) {
  char s[64];
  StringFromGUID2(KGaugeClassId(base), s, int(sizeof s));
  return s;
}

constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr short kPageW = 330, kPageH = 200;

// The three boxes every page carries; "Random!" creates the dynamic ones hidden.
void sharedBoxes(std::vector<DialogItem> &items, bool hiddenDynamic = false) {
  items.push_back({IDC_LEANNMEAN, "BUTTON", "Lean 'n' Mean", kCheck, 7, 184, 70, 10});
  items.push_back({IDC_DYNAMIC_VALUES, "BUTTON", "Dynamic Values", kCheck, 90, 184, 70, 10, 0, hiddenDynamic});
  items.push_back({IDC_DYNAMIC_TOOLTIPS, "BUTTON", "Dynamic Tool Tips", kCheck, 173, 184, 80, 10, 0, hiddenDynamic});
}

DialogTemplate page(int id, const char *caption, std::vector<DialogItem> items, bool hiddenDynamic = false) {
  sharedBoxes(items, hiddenDynamic);
  return {id, caption, "MS Sans Serif", 8, kPageStyle, 0, 0, kPageW, kPageH, std::move(items)};
}

// A labelled edit box: the label left of the box.
void labelled(std::vector<DialogItem> &items, int id, const char *label, short x, short y, short w = 50) {
  items.push_back({-1, "STATIC", label, SS_LEFT, x, short(y + 2), 50, 8});
  items.push_back({id, "EDIT", "", kEdit, short(x + 52), y, w, 12});
}

DialogTemplate loadStripPage() {
  std::vector<DialogItem> it{{IDC_LOADSTRIP, gauge(K_GAUGE_BASE_LOADSTRIP), "", WS_TABSTOP, 7, 7, 150, 100}};
  labelled(it, IDC_LS_TOTAL, "Total Threads", 170, 7);
  labelled(it, IDC_LS_INDEX, "Index", 170, 23);
  labelled(it, IDC_LS_VALUE, "Value", 170, 39);
  it.push_back({IDC_LS_SETVALUE, "BUTTON", "Set This Value", kPush, 170, 55, 70, 14});
  it.push_back({IDC_LS_REDRAW, "BUTTON", "Redraw Control", kPush, 245, 55, 70, 14});
  it.push_back({IDC_LS_SHOWUNITS, "BUTTON", "Show Caption", kCheck, 170, 75, 80, 10});
  it.push_back({IDC_LS_UNITS, "EDIT", "", kEdit, 170, 88, 100, 12});
  it.push_back({IDC_LS_SHOWTIP, "BUTTON", "Show Tool Tips", kCheck, 7, 130, 80, 10});
  it.push_back({IDC_LS_RENDER, "BUTTON", "Render Default Tool Tips", kCheck, 90, 130, 110, 10});
  it.push_back({IDC_LS_TIPTEXT, "EDIT", "", kEdit, 7, 145, 316, 12});
  return page(IDD_PPG_LOADSTRIP, "LoadStrip", std::move(it));
}

DialogTemplate tankLevelPage() {
  std::vector<DialogItem> it{{IDC_TANKLEVEL, gauge(K_GAUGE_BASE_TANKLEVEL), "", WS_TABSTOP, 7, 7, 80, 110}};
  labelled(it, IDC_TL_MAX, "Max", 170, 7);
  labelled(it, IDC_TL_VALUE, "Value", 170, 23);
  labelled(it, IDC_TL_MIN, "Min", 170, 39);
  it.push_back({IDC_TL_SHOWFREE, "BUTTON", "Show Free", kCheck, 170, 58, 80, 10});
  it.push_back({IDC_TL_SHOWTIP, "BUTTON", "Enable Tool Tip", kCheck, 7, 130, 80, 10});
  it.push_back({IDC_TL_RENDER, "BUTTON", "Render Default ToolTips", kCheck, 90, 130, 110, 10});
  it.push_back({IDC_TL_TIPTEXT, "EDIT", "", kEdit, 7, 145, 316, 12});
  return page(IDD_PPG_TANKLEVEL, "Fuel Tank", std::move(it));
}

DialogTemplate eyeballPage() {
  std::vector<DialogItem> it{{IDC_EYEBALL, gauge(K_GAUGE_BASE_DIZOZEV), "", WS_TABSTOP, 7, 7, 110, 110}};
  labelled(it, IDC_EB_VALUE, "Value", 130, 7);
  labelled(it, IDC_EB_MEAN, "Mean", 130, 23);
  labelled(it, IDC_EB_SIGMA, "Sigma", 130, 39);
  labelled(it, IDC_EB_QSUM, "QSum", 130, 55);
  labelled(it, IDC_EB_MAX, "Max", 230, 7, 40);
  labelled(it, IDC_EB_MIN, "Min", 230, 23, 40);
  labelled(it, IDC_EB_MARGIN, "Margin", 230, 39, 40);
  it.push_back({IDC_EB_SHOWTIP, "BUTTON", "Show Tool Tip Text", kCheck, 7, 130, 80, 10});
  it.push_back({IDC_EB_RENDER, "BUTTON", "Render Default ToolTips", kCheck, 90, 130, 110, 10});
  it.push_back({IDC_EB_TIPTEXT, "EDIT", "", kEdit, 7, 145, 316, 12});
  return page(IDD_PPG_EYEBALL, "Eyeball", std::move(it));
}

// Pages whose own boxes are not laid out yet: their gauge controls and the shared boxes.
DialogTemplate gaugePage(int id, const char *caption, std::vector<std::pair<int, uint32_t>> gauges,
                         bool hiddenDynamic = false) {
  std::vector<DialogItem> it;
  // Many gauges: five in a row, two rows above the shared boxes.
  bool many = gauges.size() > 3;
  short cx = many ? 60 : 100, cy = many ? 85 : 120;
  short x = 7, y = 7;
  for (auto &[ctl, base] : gauges) {
    it.push_back({ctl, gauge(base), "", WS_TABSTOP, x, y, cx, cy});
    x = short(x + cx + 5);
    if (x > kPageW - cx) x = 7, y = short(y + cy + 4);
  }
  return page(id, caption, std::move(it), hiddenDynamic);
}

kuser::ResourceTable table() {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_ABOUTBOX, "About gaugedemo", "MS Sans Serif", 8,
                       DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 217, 55,
                       {
                           {-1, "STATIC", "#128", SS_ICON, 11, 17, 20, 20},
                           {-1, "STATIC", "gaugedemo Version 1.0", SS_LEFT | SS_NOPREFIX, 40, 10, 119, 8},
                           {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 7, 32, 14},
                       }});
  t.dialogs.push_back(loadStripPage());
  t.dialogs.push_back(tankLevelPage());
  t.dialogs.push_back(eyeballPage());
  t.dialogs.push_back(gaugePage(IDD_PPG_FUNNEL, "Funnel", {{IDC_FUNNEL, K_GAUGE_BASE_VERIRA}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_LINEGRAPH, "Line Graph", {{IDC_TRENDLINE, K_GAUGE_BASE_TRENDLINE}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_PIPELINE, "Pipeline", {{IDC_PIPELINE, K_GAUGE_BASE_ZEZIRAZA}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_RAMP, "Ramp", {{IDC_RAMP, K_GAUGE_BASE_ZARU}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_RANDOM, "Random!",
                                {{IDC_RND_LOADSTRIP, K_GAUGE_BASE_LOADSTRIP},
                                 {IDC_RND_EYEBALL, K_GAUGE_BASE_DIZOZEV},
                                 {IDC_RND_TANKLEVEL, K_GAUGE_BASE_TANKLEVEL},
                                 {IDC_RND_FUNNEL, K_GAUGE_BASE_VERIRA},
                                 {IDC_RND_XYCHART, K_GAUGE_BASE_XYCHART},
                                 {IDC_RND_PIPELINE, K_GAUGE_BASE_ZEZIRAZA},
                                 {IDC_RND_RAMP, K_GAUGE_BASE_ZARU},
                                 {IDC_RND_MEMGRID, K_GAUGE_BASE_MEMGRID},
                                 {IDC_RND_TRENDLINE, K_GAUGE_BASE_TRENDLINE}},
                                true));
  t.dialogs.push_back(gaugePage(IDD_PPG_SHMEM, "Shared Memory", {{IDC_SHMEM, K_GAUGE_BASE_MEMGRID}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_SKEW, "Skew", {{IDC_SKEW, K_GAUGE_BASE_DIVA}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_TTF, "Time To Failure", {{IDC_XYCHART, K_GAUGE_BASE_XYCHART}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_TIMELINE, "Timeline", {{IDC_TIMELINE, K_GAUGE_BASE_RIDAZUZE}}));
  t.dialogs.push_back(gaugePage(IDD_PPG_TOGGLE, "Toggle",
                                {{IDC_TOGGLE_WIDE, K_GAUGE_BASE_VUZARU}, {IDC_TOGGLE_TALL, K_GAUGE_BASE_VUZARU}}));
  t.icons.push_back({IDR_MAINFRAME, "gaugedemo32.bmp", IDI_APPLICATION});
  t.strings.push_back({IDS_ABOUTBOX, "&About gaugedemo..."});
  t.strings.push_back({IDS_SHEET_CAPTION, "Orvane OCX Control Show 'n' Tell"});
  return t;
}

kuser::Resources g_resources(kuser::thisModule(), table());

}  // namespace

// Keeps this file's table in programs that link the library.
void KGaugeDemoResources() { (void)&g_resources; }
