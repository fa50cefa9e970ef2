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

// The tool-tip section of a regular page: the show box, the render box and the text box.
void toolTipSection(std::vector<DialogItem> &it, int show, const char *showText, int render, const char *renderText,
                    int text) {
  it.push_back({show, "BUTTON", showText, kCheck, 7, 152, 90, 10});
  it.push_back({render, "BUTTON", renderText, kCheck, 100, 152, 110, 10});
  it.push_back({text, "EDIT", "", kEdit, 7, 166, 316, 12});
}

void check(std::vector<DialogItem> &it, int id, const char *text, short x, short y, short w = 75, bool hidden = false) {
  it.push_back({id, "BUTTON", text, kCheck, x, y, w, 10, 0, hidden});
}

void group(std::vector<DialogItem> &it, const char *text, short x, short y, short w, short h) {
  it.push_back({-1, "BUTTON", text, BS_GROUPBOX, x, y, w, h});
}

DialogTemplate funnelPage() {
  std::vector<DialogItem> it{{IDC_FUNNEL, gauge(K_GAUGE_BASE_VERIRA), "", WS_TABSTOP, 7, 7, 100, 140}};
  group(it, "Queue", 110, 2, 105, 72);
  labelled(it, IDC_FN_QVALUE, "Value", 113, 12);
  labelled(it, IDC_FN_QPEAK, "Peak", 113, 27);
  labelled(it, IDC_FN_QMEAN, "Mean", 113, 42);
  labelled(it, IDC_FN_QSIGMA, "Sigma", 113, 57);
  group(it, "Wait", 218, 2, 105, 72);
  labelled(it, IDC_FN_WVALUE, "Value", 221, 12);
  labelled(it, IDC_FN_WPEAK, "Peak", 221, 27);
  labelled(it, IDC_FN_WMEAN, "Mean", 221, 42);
  labelled(it, IDC_FN_WSIGMA, "Sigma", 221, 57);
  group(it, "Multipliers", 110, 76, 213, 42);
  labelled(it, IDC_FN_QMAX, "Q-Max", 113, 86);
  labelled(it, IDC_FN_QMIN, "Q-Min", 113, 101);
  labelled(it, IDC_FN_WMAX, "W-Max", 221, 86);
  labelled(it, IDC_FN_WMIN, "W-Min", 221, 101);
  labelled(it, IDC_FN_SEVERITY, "Severity", 113, 124);
  toolTipSection(it, IDC_FN_SHOWTIP, "Show Tool Tips", IDC_FN_RENDER, "Render Default Tool Tips", IDC_FN_TIPTEXT);
  return page(IDD_PPG_FUNNEL, "Funnel", std::move(it));
}

DialogTemplate lineGraphPage() {
  std::vector<DialogItem> it{{IDC_TRENDLINE, gauge(K_GAUGE_BASE_TRENDLINE), "", WS_TABSTOP, 7, 7, 316, 140}};
  toolTipSection(it, IDC_LG_SHOWTIP, "Show Tool Tips", IDC_LG_RENDER, "Render Default ToolTips", IDC_LG_TIPTEXT);
  return page(IDD_PPG_LINEGRAPH, "Line Graph", std::move(it));
}

DialogTemplate pipelinePage() {
  std::vector<DialogItem> it{{IDC_PIPELINE, gauge(K_GAUGE_BASE_ZEZIRAZA), "", WS_TABSTOP, 7, 7, 316, 40}};
  labelled(it, IDC_PL_TX, "Tx Value", 7, 52);
  labelled(it, IDC_PL_RX, "Rx Value", 7, 67);
  labelled(it, IDC_PL_MIN, "Minimum", 7, 82);
  labelled(it, IDC_PL_MAX, "Maximum", 7, 97);
  labelled(it, IDC_PL_DESCRIPTION, "Description", 7, 112);
  labelled(it, IDC_PL_UNITS, "Units", 7, 127);
  check(it, IDC_PL_SHOWSCALE, "Show Scale", 120, 52);
  check(it, IDC_PL_RIGHTFILL, "Right Fill", 120, 65);
  check(it, IDC_PL_SHOWCAPTION, "Show Caption", 120, 78);
  check(it, IDC_PL_HATCH, "Hatch Marks", 120, 91);
  check(it, IDC_PL_SHOWVALUE, "Show Value", 120, 104);
  check(it, IDC_PL_DUPLEX, "Full Duplex", 120, 117);
  group(it, "Fill", 210, 50, 80, 52);
  it.push_back({IDC_PL_LINEAR, "BUTTON", "Linear", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 216, 60, 60, 10});
  it.push_back({IDC_PL_LOG10, "BUTTON", "Log 10", BS_AUTORADIOBUTTON, 216, 73, 60, 10});
  it.push_back({IDC_PL_LOG2, "BUTTON", "Log 2", BS_AUTORADIOBUTTON, 216, 86, 60, 10});
  toolTipSection(it, IDC_PL_SHOWTIP, "Show Tool Tips", IDC_PL_RENDER, "Render Default ToolTips", IDC_PL_TIPTEXT);
  it[it.size() - 3].style |= WS_GROUP;  // the show box ends the radio group
  return page(IDD_PPG_PIPELINE, "Pipeline", std::move(it));
}

DialogTemplate rampPage() {
  std::vector<DialogItem> it{{IDC_RAMP, gauge(K_GAUGE_BASE_ZARU), "", WS_TABSTOP, 7, 7, 60, 140}};
  labelled(it, IDC_RP_CURRENT, "Current", 75, 7);
  labelled(it, IDC_RP_PEAK, "Peak", 75, 22);
  labelled(it, IDC_RP_MEAN, "Mean", 75, 37);
  labelled(it, IDC_RP_SIGMA, "Sigma", 75, 52);
  group(it, "Limits", 180, 2, 143, 42);
  labelled(it, IDC_RP_MIN, "Minimum", 185, 12);
  labelled(it, IDC_RP_MAX, "Maximum", 185, 27);
  check(it, IDC_RP_HARD, "Use Hard Limits", 185, 50, 100);
  check(it, IDC_RP_USEMINMULT, "Use Min Multiplier", 185, 64, 100);
  it.push_back({IDC_RP_MINMULT, "EDIT", "", kEdit, 195, 76, 50, 12});
  check(it, IDC_RP_USEMAXMULT, "Use Max Multiplier", 185, 92, 100);
  it.push_back({IDC_RP_MAXMULT, "EDIT", "", kEdit, 195, 104, 50, 12});
  toolTipSection(it, IDC_RP_SHOWTIP, "Show Tool Tip Text", IDC_RP_RENDER, "Render Default Tool Tips", IDC_RP_TIPTEXT);
  return page(IDD_PPG_RAMP, "Ramp", std::move(it));
}

DialogTemplate skewPage() {
  std::vector<DialogItem> it{{IDC_SKEW, gauge(K_GAUGE_BASE_DIVA), "", WS_TABSTOP, 7, 7, 140, 100}};
  labelled(it, IDC_SK_CURRENT, "Current", 160, 7);
  labelled(it, IDC_SK_MEAN, "Mean", 160, 22);
  it.push_back({IDC_SK_HANDLED, "BUTTON", "Handled", BS_OWNERDRAW | WS_TABSTOP, 160, 50, 30, 30});
  it.push_back({-1, "STATIC", "Handled", SS_LEFT, 160, 84, 40, 8});
  it.push_back({IDC_SK_UNHANDLED, "BUTTON", "Unhandled", BS_OWNERDRAW | WS_TABSTOP, 220, 50, 30, 30});
  it.push_back({-1, "STATIC", "Unhandled", SS_LEFT, 220, 84, 40, 8});
  toolTipSection(it, IDC_SK_SHOWTIP, "Show Tool Tips", IDC_SK_RENDER, "Render Default Tool Tips", IDC_SK_TIPTEXT);
  return page(IDD_PPG_SKEW, "Skew", std::move(it));
}

DialogTemplate ttfPage() {
  std::vector<DialogItem> it{{IDC_XYCHART, gauge(K_GAUGE_BASE_XYCHART), "", WS_TABSTOP, 7, 7, 150, 120}};
  group(it, "TTF Intervals", 165, 2, 158, 72);
  labelled(it, IDC_TTF_FAILURE1, "Failure 1", 170, 12);
  labelled(it, IDC_TTF_FAILURE2, "Failure 2", 170, 27);
  labelled(it, IDC_TTF_FAILURE3, "Failure 3", 170, 42);
  labelled(it, IDC_TTF_FAILURE4, "Failure 4", 170, 57);
  labelled(it, IDC_TTF_REDALERT, "Red Alert Time", 170, 80);
  labelled(it, IDC_TTF_MINTIME, "Min Time", 170, 95);
  labelled(it, IDC_TTF_MAXTIME, "Max Time", 170, 110);
  check(it, IDC_TTF_HATCH, "Show Hatch Marks", 170, 128, 100);
  toolTipSection(it, IDC_TTF_SHOWTIP, "Show Tool Tip Text", IDC_TTF_RENDER, "Render Default Tool Tips", IDC_TTF_TIPTEXT);
  return page(IDD_PPG_TTF, "Time To Failure", std::move(it));
}

DialogTemplate timelinePage() {
  std::vector<DialogItem> it{{IDC_TIMELINE, gauge(K_GAUGE_BASE_RIDAZUZE), "", WS_TABSTOP, 7, 7, 316, 60}};
  it.push_back({IDC_TM_STATUS, "STATIC", "", SS_LEFT | SS_SUNKEN, 7, 70, 316, 10});
  it.push_back({IDC_TM_GENERATE, "BUTTON", "Generate DataStream", kPush, 7, 84, 80, 14});
  it.push_back({IDC_TM_DETERMINISTIC, "BUTTON", "Deterministic", kPush, 7, 100, 80, 14});
  it.push_back({IDC_TM_WALK, "BUTTON", "Take A Walk", kPush, 7, 116, 80, 14});
  it.push_back({-1, "STATIC", "tMin", SS_LEFT, 92, 86, 20, 8});
  it.push_back({IDC_TM_TMIN, "EDIT", "", kEdit, 112, 84, 50, 12});
  it.push_back({-1, "STATIC", "tMax", SS_LEFT, 92, 100, 20, 8});
  it.push_back({IDC_TM_TMAX, "EDIT", "", kEdit, 112, 98, 50, 12});
  it.push_back({IDC_TM_SETTIME, "BUTTON", "Set Time Dimensions", kPush, 92, 112, 70, 14});
  it.push_back({-1, "STATIC", "yMin", SS_LEFT, 92, 130, 20, 8});
  it.push_back({IDC_TM_YMIN, "EDIT", "", kEdit, 112, 128, 50, 12});
  it.push_back({-1, "STATIC", "yMax", SS_LEFT, 92, 144, 20, 8});
  it.push_back({IDC_TM_YMAX, "EDIT", "", kEdit, 112, 142, 50, 12});
  it.push_back({-1, "STATIC", "nPoints", SS_LEFT, 7, 134, 30, 8});
  it.push_back({IDC_TM_NPOINTS, "EDIT", "", kEdit, 40, 132, 47, 12});
  it.push_back({-1, "STATIC", "Cursor Index", SS_LEFT, 7, 150, 45, 8});
  it.push_back({IDC_TM_CURSOR, "EDIT", "", kEdit, 52, 148, 25, 12});
  it.push_back({IDC_TM_SETCURSOR, "BUTTON", "Set", kPush, 79, 148, 10, 12});
  check(it, IDC_TM_AUTOT, "AutoScale T Axis", 167, 84);
  check(it, IDC_TM_AUTOY, "AutoScale Y Axis", 167, 95, 75, true);
  check(it, IDC_TM_BORDER, "Border", 167, 95);
  check(it, IDC_TM_DATAPOINTS, "DataPoints", 167, 106);
  check(it, IDC_TM_RIGHTALIGN, "Right Align", 167, 117);
  check(it, IDC_TM_SHOWMEAN, "Show Mean", 167, 128);
  check(it, IDC_TM_SHOWSIGMAS, "Show Sigmas", 247, 84);
  check(it, IDC_TM_SHOWTSCALE, "Show T Scale", 247, 95, 75, true);
  check(it, IDC_TM_SHOWYORIGIN, "Show Y Origin", 247, 95, 75, true);
  check(it, IDC_TM_SHOWYSCALE, "Show Y Scale", 247, 95, 75, true);
  check(it, IDC_TM_SPOTTER, "Spotter Scope", 247, 95);
  check(it, IDC_TM_SUNKEN, "Sunken", 247, 106);
  check(it, IDC_TM_SHOWTIP, "Show Tool Tip Text", 167, 142, 75);
  check(it, IDC_TM_RENDER, "Render Default Tool Tips", 247, 142, 76);
  it.push_back({IDC_TM_TIPTEXT, "EDIT", "", kEdit, 167, 155, 156, 12});
  return page(IDD_PPG_TIMELINE, "Timeline", std::move(it));
}

// Nine controls, each with the box that chooses whether it gets new data.
DialogTemplate randomPage() {
  const std::pair<int, int> boxes[] = {
      {IDC_RND_LOADSTRIP, IDC_RND_USE_LOADSTRIP}, {IDC_RND_EYEBALL, IDC_RND_USE_EYEBALL},
      {IDC_RND_TANKLEVEL, IDC_RND_USE_TANKLEVEL}, {IDC_RND_FUNNEL, IDC_RND_USE_FUNNEL},
      {IDC_RND_XYCHART, IDC_RND_USE_XYCHART},     {IDC_RND_PIPELINE, IDC_RND_USE_PIPELINE},
      {IDC_RND_RAMP, IDC_RND_USE_RAMP},           {IDC_RND_MEMGRID, IDC_RND_USE_MEMGRID},
      {IDC_RND_TRENDLINE, IDC_RND_USE_TRENDLINE}};
  const uint32_t bases[] = {K_GAUGE_BASE_LOADSTRIP, K_GAUGE_BASE_DIZOZEV, K_GAUGE_BASE_TANKLEVEL,
                            K_GAUGE_BASE_VERIRA,    K_GAUGE_BASE_XYCHART, K_GAUGE_BASE_ZEZIRAZA,
                            K_GAUGE_BASE_ZARU,      K_GAUGE_BASE_MEMGRID, K_GAUGE_BASE_TRENDLINE};
  std::vector<DialogItem> it;
  for (int i = 0; i < 9; ++i) {
    short x = short(7 + (i % 5) * 64), y = short(7 + (i / 5) * 88);
    it.push_back({boxes[i].first, gauge(bases[i]), "", WS_TABSTOP, x, y, 50, 85});
    it.push_back({boxes[i].second, "BUTTON", "", kCheck, short(x + 52), y, 10, 10});
  }
  return page(IDD_PPG_RANDOM, "Random!", std::move(it), true);
}

DialogTemplate shmemPage() {
  std::vector<DialogItem> it{{IDC_SHMEM, gauge(K_GAUGE_BASE_MEMGRID), "", WS_TABSTOP, 7, 7, 180, 140}};
  it.push_back({-1, "STATIC", "Mouse Events", SS_LEFT, 195, 7, 80, 8});
  it.push_back({IDC_SM_EVENTS, "LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP, 195, 17, 128, 100});
  it.push_back({IDC_SM_UPDATE, "BUTTON", "Update", kPush, 195, 121, 50, 14});
  it.push_back({IDC_SM_CENTER, "EDIT", "", kEdit, 250, 122, 73, 12});
  check(it, IDC_SM_SHOWTIP, "Show Tool Tips", 195, 140);
  return page(IDD_PPG_SHMEM, "Shared Memory", std::move(it));
}

DialogTemplate togglePage() {
  std::vector<DialogItem> it{{IDC_TOGGLE_WIDE, gauge(K_GAUGE_BASE_VUZARU), "", WS_TABSTOP, 7, 7, 120, 40},
                             {IDC_TOGGLE_TALL, gauge(K_GAUGE_BASE_VUZARU), "", WS_TABSTOP, 150, 7, 40, 120}};
  return page(IDD_PPG_TOGGLE, "Toggle", std::move(it));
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
  t.dialogs.push_back(funnelPage());
  t.dialogs.push_back(lineGraphPage());
  t.dialogs.push_back(pipelinePage());
  t.dialogs.push_back(rampPage());
  t.dialogs.push_back(randomPage());
  t.dialogs.push_back(shmemPage());
  t.dialogs.push_back(skewPage());
  t.dialogs.push_back(ttfPage());
  t.dialogs.push_back(timelinePage());
  t.dialogs.push_back(togglePage());
  t.icons.push_back({IDR_MAINFRAME, "gaugedemo32.png", IDI_APPLICATION});
  t.strings.push_back({IDS_ABOUTBOX, "&About gaugedemo..."});
  t.strings.push_back({IDS_SHEET_CAPTION, "Orvane OCX Control Show 'n' Tell"});
  return t;
}

kuser::Resources g_resources(kuser::thisModule(), table());

}  // namespace

// Keeps this file's table in programs that link the library.
void KGaugeDemoResources() { (void)&g_resources; }
