// The SQL screens' dialog templates (geometry in dialog units).
#include <commctrl.h>

#include "kuser.h"
#include "sqlwpriv.h"

namespace {

const DWORD kRound = BS_OWNERDRAW | WS_TABSTOP;
const DWORD kReport = LVS_REPORT | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP;

kuser::DialogTemplate pane(int id, short cx, short cy, std::vector<kuser::DialogItem> items) {
  return {id, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, cx, cy, std::move(items)};
}

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {
            pane(IDD_SQL_STATEMENT, 400, 120,
                 {{-1, "STATIC", "SQL\n Window", SS_CENTER, 4, 2, 36, 18},
                  {IDC_SQLW_FORMAT, "BUTTON", "Format SQL", kRound, 44, 2, 56, 12},
                  {IDC_SQLW_EXPLAIN, "BUTTON", "Explain Plan", kRound, 104, 2, 56, 12},
                  {IDC_SQLW_EXECUTE, "BUTTON", "Execute SQL", kRound, 164, 2, 56, 12},
                  {IDC_SQLW_EXPLAIN_AS, "BUTTON", "Explain As User", BS_AUTOCHECKBOX | WS_TABSTOP, 228, 4, 66, 10},
                  {IDC_SQLW_USER, "COMBOBOX", "", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 296, 2, 100,
                   80},
                  {IDC_SQLW_STATEMENT, "EDIT", "",
                   ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0, 22, 400,
                   98}}),
            pane(IDD_SQL_RESULT_UNUSED, 400, 100, {{IDC_SQLW_RESULT_LIST, "SysListView32", "", kReport, 0, 0, 400, 100}}),
            pane(IDD_SQL_RESULT, 400, 100, {{IDC_SQLW_RESULT_LIST, "SysListView32", "", kReport, 0, 0, 400, 100}}),
            pane(IDD_EXPLAIN_TREE, 200, 120,
                 {{-1, "BUTTON", "Level Controls", BS_GROUPBOX, 2, 2, 48, 84},
                  {IDC_XPL_SHOWALL, "BUTTON", "Show All", kRound | WS_DISABLED, 6, 12, 40, 12},
                  {IDC_XPL_PREV, "BUTTON", "Prev", kRound | WS_DISABLED, 6, 30, 40, 12},
                  {IDC_XPL_NEXT, "BUTTON", "Next", kRound | WS_DISABLED, 6, 48, 40, 12},
                  {IDC_XPL_HIDEALL, "BUTTON", "Hide All", kRound | WS_DISABLED, 6, 66, 40, 12},
                  {IDC_XPL_TREE, "SysTreeView32", "",
                   TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP, 54, 0, 146, 120}}),
            pane(IDD_EXPLAIN_LIST, 200, 120,
                 {{-1, "STATIC", "Optimizer Mode:", 0, 4, 4, 56, 9},
                  {IDC_XPL_OPTIMIZER, "STATIC", "", 0, 62, 4, 100, 9},
                  {-1, "STATIC", "Cost Optimizer", 0, 4, 16, 80, 9},
                  {-1, "STATIC", "Cost", 0, 4, 26, 40, 9},
                  {-1, "STATIC", "Rows", 0, 48, 26, 40, 9},
                  {-1, "STATIC", "Bytes", 0, 92, 26, 40, 9},
                  {IDC_XPL_COST, "STATIC", "", 0, 4, 36, 40, 9},
                  {IDC_XPL_ROWS, "STATIC", "", 0, 48, 36, 40, 9},
                  {IDC_XPL_BYTES, "STATIC", "", 0, 92, 36, 40, 9},
                  {-1, "STATIC", "Node:", 0, 4, 48, 24, 9},
                  {IDC_XPL_NODE, "STATIC", "", 0, 30, 48, 130, 9},
                  {IDC_XPL_OTHERTAG, "STATIC", "", 0, 4, 60, 156, 9},
                  {IDC_XPL_OTHER, "EDIT", "",
                   ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_DISABLED, 4, 72, 190,
                   44}}),
            pane(IDD_SQL_AREA, 400, 100,
                 {{IDC_SQLA_TITLE, "STATIC", "Sql Area Viewer", 0, 4, 4, 70, 9},
                  {IDC_SQLA_FILTERS, "BUTTON", "Query Filters", kRound, 80, 2, 60, 12},
                  {IDC_SQLA_CURSORUSERS, "BUTTON", "Cursor Users", kRound, 144, 2, 60, 12},
                  {IDC_SQLA_SQLWINDOW, "BUTTON", "SQL Window", kRound, 208, 2, 60, 12},
                  {IDC_SQLA_LIST, "SysListView32", "", kReport | LVS_SINGLESEL, 0, 16, 400, 84}}),
            {IDD_QUERY_FILTER,
             "Query Filtering",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             0,
             0,
             196,
             150,
             {{-1, "BUTTON", "Query Filters", BS_GROUPBOX, 4, 2, 188, 120},
              {-1, "STATIC", "&Buffer Gets:", 0, 10, 14, 70, 9},
              {IDC_QBE_BUFFERGETS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 12, 84, 12},
              {-1, "STATIC", "B&uffer Gets/Exec:", 0, 10, 24, 70, 9},
              {IDC_QBE_BUFFERGETS_EXEC, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 22, 84, 12},
              {-1, "STATIC", "&Disk Reads:", 0, 10, 34, 70, 9},
              {IDC_QBE_DISKREADS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 32, 84, 12},
              {-1, "STATIC", "D&isk Reads/Exec:", 0, 10, 44, 70, 9},
              {IDC_QBE_DISKREADS_EXEC, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 42, 84, 12},
              {-1, "STATIC", "&Executions:", 0, 10, 54, 70, 9},
              {IDC_QBE_EXECUTIONS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 52, 84, 12},
              {-1, "STATIC", "&Memory kB:", 0, 10, 64, 70, 9},
              {IDC_QBE_MEMORY, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 62, 84, 12},
              {-1, "STATIC", "&Parses:", 0, 10, 74, 70, 9},
              {IDC_QBE_PARSES, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 72, 84, 12},
              {-1, "STATIC", "&Rows Processed:", 0, 10, 84, 70, 9},
              {IDC_QBE_ROWS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 82, 84, 12},
              {-1, "STATIC", "&Sorts:", 0, 10, 94, 70, 9},
              {IDC_QBE_SORTS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 92, 84, 12},
              {-1, "STATIC", "Users &Opening:", 0, 10, 104, 70, 9},
              {IDC_QBE_USERS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 100, 102, 84, 12},
              {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 128, 50, 14},
              {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 72, 128, 50, 14},
              {IDC_QBE_SAVE, "BUTTON", "Save", BS_PUSHBUTTON | WS_TABSTOP, 134, 128, 50, 14}}},
            {IDD_USERS_OPENING,
             "Users Opening Cursors",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
             0,
             0,
             200,
             100,
             {{IDC_USERS_LIST, "SysListView32", "", kReport, 0, 0, 200, 100}}}}});

}  // namespace
