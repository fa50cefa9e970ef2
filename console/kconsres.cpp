// The screens' resources: menus, accelerators, document strings and the
// prompts of the console's commands.
#include <afxwin.h>

#include "kconsres.h"
#include "kuser.h"

namespace {

using kuser::MenuItem;

MenuItem separator() { return {"", 0, MF_SEPARATOR, {}}; }

// Which of the per-screen differences a menu has.
struct MenuKind {
  bool overview;  // Replay Mode, Probecore Settings and the Window menu; no Data File List
  bool verbs;     // the object verbs placeholder in Edit
};

kuser::MenuResource screenMenu(int id, MenuKind kind) {
  std::vector<MenuItem> edit{{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
                             separator(),
                             {"Cu&t\tCtrl+X", ID_EDIT_CUT},
                             {"&Copy\tCtrl+C", ID_EDIT_COPY},
                             {"&Paste\tCtrl+V", ID_EDIT_PASTE},
                             {"Paste &Special...", ID_EDIT_PASTE_SPECIAL},
                             separator(),
                             {"Insert &New Object...", ID_OLE_INSERT_NEW},
                             {"Lin&ks...", ID_OLE_EDIT_LINKS}};
  if (kind.verbs) edit.push_back({"&Object", ID_OLE_VERB_FIRST});

  std::vector<MenuItem> objects{{"&Segment List", ID_SERVER_OBJECT_SEGMENTS},
                                {"Sy&nonym List", ID_SERVER_OBJECT_SYNONYMS},
                                {"Datafile &I/O List", ID_SERVER_OBJECT_DATAFILE_IO},
                                {"&Database Links", ID_SERVER_OBJECT_DBLINKS}};
  if (!kind.overview) objects.push_back({"Data &File List", ID_SERVER_OBJECT_DATAFILES});

  std::vector<MenuItem> server{{"&Connect", ID_ACTION_SERVER_CONNECT},
                               separator(),
                               {"&Instance Overview", ID_ACTION_SERVER_INSTANCE_OVERVIEW}};
  if (kind.overview) server.push_back({"Replay Mode", ID_SERVER_REPLAY_MODE});
  std::vector<MenuItem> rest{
      {"Session &Detail", ID_ACTION_SERVER_SESSION_DETAIL},
      {"SQL &Area", ID_ACTION_SERVER_SQL_AREA},
      {"S&QL Window", ID_ACTION_SERVER_SQL_WINDOW},
      separator(),
      {"&Sessions",
       0, 0,
       {{"Session &List", ID_SERVER_SESSION_LIST},
        {"Session &Wait", ID_SERVER_SESSION_WAIT},
        {"&Hog Sessions", ID_SERVER_SESSION_HOGS}}},
      {"&Activity",
       0, 0,
       {{"&Locks", ID_SERVER_ACTIVITY_LOCKS},
        {"&Rollback Segments", ID_SERVER_ACTIVITY_ROLLBACK},
        {"&Temporary Segments", ID_SERVER_ACTIVITY_TEMPORARY}}},
      {"&Objects", 0, 0, objects}};
  server.insert(server.end(), rest.begin(), rest.end());

  std::vector<MenuItem> pc{{"PC &Viewer", ID_ACTION_PC_VIEWER},
                           separator(),
                           {"&File Finder", ID_PC_FILE_FINDER},
                           {"&DB Connection", ID_PC_DB_CONNECTION},
                           {"Registry", ID_PC_REGISTRY},
                           {"Chat", ID_PC_CHAT},
                           separator(),
                           {"&Client", 0, 0, {{"&Environment", ID_PC_ENV}, {"&Path", ID_PC_PATH}}},
                           {"&Activity", 0, 0, {{"&Processes", ID_PC_PROC}, {"&Modules", ID_PC_MOD}}},
                           {"&Database", 0, 0, {{"&Sessions", ID_PC_SESSIONS}}}};

  std::vector<MenuItem> actions{{"&Back\tShift+Ctrl+Tab", ID_ACTION_BACK},
                                {"&Forward\tCtrl+Tab", ID_ACTION_FORWARD},
                                {"&Go To\tCtrl+G", ID_ACTION_GOTO},
                                separator(),
                                {"&Server", 0, 0, server},
                                {"&PC", 0, 0, pc},
                                separator(),
                                {"&Broadcast", ID_LEFTBAR_BROADCAST},
                                separator(),
                                {"&Alarms", ID_ACTIONS_ALARMS},
                                {"&Network", ID_ACTIONS_NETWORK}};

  std::vector<MenuItem> view{{"&Top Toolbar", ID_VIEW_TOP_TOOLBAR},
                             {"&Left Toolbar", ID_VIEW_LEFT_TOOLBAR},
                             {"&Bottom Toolbar", ID_VIEW_BOTTOM_TOOLBAR},
                             separator(),
                             {"&Delta Mode", ID_VIEW_DELTA_MODE},
                             {"Refresh &On Activate", ID_VIEW_REFRESH_ON_ACTIVATE},
                             separator(),
                             {"&Refresh Now", ID_VIEW_REFRESH_NOW},
                             {"&Trend Type",
                              0, 0,
                              {{"&Past Hour, Current Day", ID_VIEW_TT_PASTHR},
                               {"Same Hour, &Yesterday", ID_VIEW_TT_YESTERDAY},
                               {"&Same Hour, Last 30 Days", ID_VIEW_TT_LAST30DAYS},
                               {"Same Hour, Same &Day, Last 30 Days", ID_VIEW_TT_SAMEDAY_LAST30DAYS},
                               {"&Last 24 Hours", ID_VIEW_TT_LAST24HOURS}}}};

  std::vector<MenuItem> options{{"Event Log ...", ID_OPTIONS_EVENT_LOG}};
  if (kind.overview) options.push_back({"Probecore Settings ...", ID_OPTIONS_BG_COLLECTOR});
  options.push_back({"Telnet", ID_OPTIONS_TELNET});
  options.push_back({"SQL Script", ID_OPTIONS_SQLSCRIPT});
  options.push_back({"SQL Plus", ID_OPTIONS_SQLPLUS});

  std::vector<MenuItem> bar{
      {"&File", 0, 0, {{"Close\tCtrl+F4", ID_FILE_CLOSE}, {"E&xit\tAlt+F4", ID_APP_EXIT}}},
      {"&Edit", 0, 0, edit},
      {"&Actions", 0, 0, actions},
      {"&View", 0, 0, view},
      {"&Options", 0, 0, options}};
  if (kind.overview) bar.push_back({"&Window", 0, 0, {{"&Refresh", ID_VIEW_REFRESH_NOW}}});
  bar.push_back({"&Help",
                 0, 0,
                 {{"&Contents", ID_HELP_CONTENTS},
                  {"&Index", ID_HELP_INDEX},
                  {"Screen Overview\tF1", ID_HELP},
                  separator(),
                  {"&About K Watchdesk...", ID_APP_ABOUT}}});
  return {id, bar};
}

kuser::AccelResource screenAccel(int id) {
  const BYTE v = FVIRTKEY;
  return {id,
          {{BYTE(v | FCONTROL), 'G', ID_ACTION_GOTO},
           {v, VK_ESCAPE, ID_CANCEL_EDIT_CNTR},
           {v, VK_F1, ID_HELP},
           {BYTE(v | FSHIFT), VK_F1, ID_CONTEXT_HELP},
           {BYTE(v | FCONTROL), VK_F4, ID_FILE_CLOSE},
           {BYTE(v | FALT), VK_F4, ID_APP_EXIT},
           {v, VK_F6, ID_NEXT_PANE},
           {BYTE(v | FSHIFT), VK_F6, ID_PREV_PANE},
           {BYTE(v | FCONTROL), VK_TAB, ID_ACTION_FORWARD},
           {BYTE(v | FSHIFT | FCONTROL), VK_TAB, ID_ACTION_BACK}}};
}

kuser::ResourceTable table() {
  kuser::ResourceTable t;
  const int ids[] = {IDR_KCONSOLE_IOV, IDR_KCONSOLE_SSD, IDR_KCONSOLE_PCV, IDR_KCONSOLE_SQLA, IDR_KCONSOLE_SQLW};
  for (int id : ids) {
    bool overview = id == IDR_KCONSOLE_IOV;
    bool verbs = id != IDR_KCONSOLE_SQLA && id != IDR_KCONSOLE_SQLW;
    t.menus.push_back(screenMenu(id, {overview, verbs}));
    t.accelerators.push_back(screenAccel(id));
    t.strings.push_back({UINT(id), "\nKconsole\nKconsole\n\n\nKconsole.Document\nKconsole Document"});
  }
  const std::pair<UINT, const char *> prompts[] = {
      {ID_OPTIONS_SQLPLUS, "\nSQL Plus"},
      {ID_OPTIONS_SQLSCRIPT_PROMPT, "\nSQL script"},
      {ID_OPTIONS_TELNET, "\nTelnet"},
      {ID_VIEW_TOP_TOOLBAR, "\nShow/hide top toolbar"},
      {ID_VIEW_LEFT_TOOLBAR, "\nShow/hide left toolbar"},
      {ID_VIEW_BOTTOM_TOOLBAR, "\nShow/hide bottom toolbar"},
      {ID_OPTIONS_EVENT_LOG, "\nTurns event logging on/off"},
      {ID_REPLAY_START, "\nAllows you to view historical trend data"},
      {ID_REPLAY_STOP, "\nTerminates viewing historical trends"},
      {ID_SERVER_REPLAY_MODE, "\nEnter Replay Mode for this Instance"},
      {ID_ACTIONS_ALARMS, "\nAlarms:  Fall, 1997"},
      {ID_ACTIONS_NETWORK, "\nNetwork:  Winter, 1997-98"},
      {ID_ACTION_SERVER_SESSION_DETAIL, "\nSession Detail"},
      {ID_ACTION_SERVER_SQL_AREA, "\nSQL Area"},
      {ID_ACTION_SERVER_SQL_WINDOW, "\nSQL Window"},
      {ID_SERVER_ACTIVITY_LOCKS, "\nLocks"},
      {ID_SERVER_ACTIVITY_ROLLBACK, "\nRollback Segments"},
      {ID_SERVER_ACTIVITY_TEMPORARY, "\nTemporary Segments"},
      {ID_SERVER_OBJECT_SEGMENTS, "\nSegment List"},
      {ID_SERVER_OBJECT_SYNONYMS, "\nSynonym List"},
      {ID_SERVER_OBJECT_DBLINKS, "\nDatabase Links"},
      {ID_SERVER_OBJECT_DATAFILE_IO, "\nDatafile I/O List"},
      {ID_SERVER_OBJECT_DATAFILES, "\nIn progress"},
      {ID_SERVER_SESSION_WAIT, "\nSession Wait"},
      {ID_SERVER_SESSION_HOGS, "\nHog Sessions"},
      {ID_SERVER_SESSION_LIST, "\nSession List"},
      {ID_ACTION_SERVER_INSTANCE_OVERVIEW, "\nReplay/Instance Overview"},
      {ID_ACTION_PC_VIEWER, "\nPC Viewer"},
      {ID_PC_FILE_FINDER, "\nFind files on remote PC"},
      {ID_VIEW_REFRESH_NOW, "\nForce screen refresh"},
      {ID_ACTION_SERVER_CONNECT, "\nConnect to Oracle Database"},
      {ID_VIEW_AUTO_REFRESH, "\nToggles Auto Refresh Mode On/Off."},
      {ID_VIEW_DELTA_MODE, "\nToggles Display between Sigma and Delta Mode."},
      {ID_VIEW_REFRESH_ON_ACTIVATE, "\nRefreshes when a window is activated."},
      {ID_LEFTBAR_BROADCAST, "\nBroadcast to Workstation Users."},
      {ID_ACTION_BACK, "\nGo back to the previous screen."},
      {ID_ACTION_FORWARD, "\nGo Forward to the next screen."},
      {ID_ACTION_GOTO, "\nGo to a screen using the history list."},
      {ID_PC_DB_CONNECTION, "\nOracle connection via remote PC"},
      {ID_PC_REGISTRY, "\nView system registry on remote PC"},
      {ID_PC_CHAT, "\nChat with this PC"},
      {ID_VIEW_TT_PASTHR, "\nPast Hour, Current Day"},
      {ID_VIEW_TT_YESTERDAY, "\nSame Hour of Day, Yesterday"},
      {ID_VIEW_TT_LAST30DAYS, "\nSame Hour of the Day, Last 30 Days"},
      {ID_VIEW_TT_SAMEDAY_LAST30DAYS, "\nSame Hour, Same Day, Last 30 Days"},
      {ID_VIEW_TT_LAST24HOURS, "\nLast 24 Hours"},
      {ID_PC_ENV, "\nEnvironment Variables"},
      {ID_PC_PATH, "\nSystem Path"},
      {ID_PC_PROC, "\nActive Processes"},
      {ID_PC_MOD, "\nActive Modules"},
      {ID_PC_SESSIONS, "\nDatabase Sessions"},
      {ID_OPTIONS_SQLSCRIPT, "\nSQL Script"},
      {ID_GOTO_SQLPLUS, "\nGoto SQL Plus"},
      {ID_GOTO_TELNET, "\nGoto Telnet"}};
  for (const auto &[id, text] : prompts) t.strings.push_back({id, text});
  return t;
}

kuser::Resources s_resources(kuser::thisModule(), table());

}  // namespace
