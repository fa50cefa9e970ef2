// The resources of the detail list screens: menu, accelerators and prompts
// of the frame, and the tool bar's dialog with the toggle's stored state.
#include <afxwin.h>
#include <olectl.h>

#include "dlgkitres.h"
#include "kgaugeids.h"
#include "kuser.h"

namespace {

#define VUZARU_CLASS "{6A7D1093-4B47-11D1-9A3C-0040056B217E}"
static_assert(K_GAUGE_BASE_VUZARU + 3 == 0x6A7D1093, "the toggle's class identifier");

kuser::MenuResource menu601() {
  return {IDR_STDDIALOG,
          {{"&File", 0, 0,
            {{"&Save", ID_FILE_SAVE},
             {"Save&As...", ID_FILE_SAVE_AS},
             {"&Print...", ID_FILE_PRINT},
             {"Print Pre&view", ID_FILE_PRINT_PREVIEW},
             {"Print &Setup", ID_FILE_PRINT_SETUP},
             {"Close\tCtrl+F4", ID_FILE_CLOSE}}},
           {"&View", 0, 0, {{"&Toolbar", ID_VIEW_TOOLBAR}}},
           {"&Options", 0, 0,
            {{"&Delta Mode", ID_STDDLG_DELTA_MODE},
             {"&Refresh Now", ID_STDDLG_REFRESH_NOW},
             {"Default &Size", ID_STDDLG_DEFAULT_SIZE},
             {"&Auto Refresh", ID_STDDLG_AUTO_REFRESH}}},
           {"&Help", 0, 0, {{"&Help Topics", ID_HELP_FINDER}, {"", 0}, {"&About Dialog", ID_APP_ABOUT}}}}};
}

kuser::AccelResource accel601() {
  const BYTE ctrl = FCONTROL | FVIRTKEY;
  return {IDR_STDDIALOG,
          {{ctrl, 'O', ID_FILE_OPEN},
           {ctrl, 'P', ID_FILE_PRINT},
           {ctrl, VK_F4, ID_FILE_CLOSE},
           {ctrl, 'X', ID_FILE_CLOSE}}};
}

kuser::DialogTemplate toolbar600() {
  return {IDD_STDDIALOG_TOOLBAR,
          "",
          "MS Sans Serif",
          8,
          WS_CHILD,
          0,
          0,
          435,
          21,
          {{IDC_STDBAR_TITLE, "BUTTON", "", BS_OWNERDRAW | WS_DISABLED, 0, 3, 30, 14},
           {IDC_STDBAR_TOGGLE, VUZARU_CLASS, "", WS_TABSTOP, 35, 5, 30, 11},
           {IDC_STDBAR_DEFAULTSIZE, "BUTTON", "Default Size", BS_OWNERDRAW | WS_TABSTOP, 310, 4, 60, 13},
           {IDC_STDBAR_LASTREFRESH, "STATIC", "Last Refresh", SS_LEFT, 129, 6, 42, 10},
           {IDC_STDBAR_TIME, "STATIC", "Static", SS_LEFT | SS_SUNKEN, 169, 4, 51, 10},
           {IDC_STDBAR_FILTERS, "BUTTON", "Filters ...", BS_OWNERDRAW | WS_TABSTOP, 375, 4, 60, 13},
           {IDC_STDBAR_REFRESH, "BUTTON", "Refresh", BS_OWNERDRAW | WS_TABSTOP, 240, 4, 60, 13},
           {IDC_STDBAR_AUTOREFRESH, "BUTTON", "", BS_OWNERDRAW | WS_TABSTOP, 71, 5, 18, 10},
           {IDC_STDBAR_AUTO, "STATIC", "Auto", SS_LEFT, 95, 6, 16, 8}}};
}

kuser::ResourceTable table() {
  kuser::ResourceTable t;
  t.dialogs.push_back(toolbar600());
  t.menus.push_back(menu601());
  t.accelerators.push_back(accel601());
  t.strings = {{ID_STDDLG_REFRESH_NOW, "\nRefresh data now"},
               {ID_STDDLG_SAVE_SETTINGS, "\nSave dialog settings on exit"},
               {ID_STDDLG_PRINT_SETUP_PROMPT, "Change the printer and printing options\nPrint Setup"},
               {ID_STDDLG_EXIT, "Quit the current view\nExit"},
               {ID_STDDLG_DELTA_MODE, "\nToggles display between sigma and delta mode."},
               {IDC_STDBAR_DEFAULTSIZE, "\nDisplays dialog in its original size"},
               {IDC_STDBAR_FILTERS, "\nDisplays a dialog to enter filters"},
               {IDC_STDBAR_REFRESH, "\nForces list screen refresh"},
               {ID_STDDLG_DEFAULT_SIZE, "\nDisplays dialog in its original size"},
               {ID_STDDLG_AUTO_REFRESH, "\nAuto Refresh"},
               {ID_FILE_CLOSE, "Close the active document\nClose"},
               {ID_FILE_SAVE, "Save the active document\nSave"},
               {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
               {ID_FILE_PRINT, "Prints the file"},
               {ID_FILE_PRINT_PREVIEW, "Print preview"},
               {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
               {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"}};
  return t;
}

kuser::Resources s_resources(kuser::thisModule(), table());
kole::DialogInit s_toolbarInit(kuser::thisModule(), IDD_STDDIALOG_TOOLBAR,
                               {{IDC_STDBAR_TOGGLE,
                                 {{"_ExtentX", 1191}, {"_ExtentY", 476}, {"Font", "Arial,8.25,400,0,0,0,0"}}}});

}  // namespace
