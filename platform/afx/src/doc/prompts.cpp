// Status-bar prompts and tool tips of the framework's own commands.
#include <afxwin.h>

namespace {

const AFX_RESOURCE kPrompts[] = {
    AFX_STRING(ID_FILE_PRINT_SETUP, "Chooses the printer and its options\nPrint Setup"),
    AFX_STRING(ID_APP_EXIT, "Ends the program, asking to save documents\nExit"),
    AFX_STRING(ID_APP_ABOUT, "Shows the program's name, version and copyright\nAbout"),
    AFX_STRING(ID_HELP_INDEX, "Lists the help topics\nHelp Index"),
    AFX_STRING(ID_HELP, "Shows help on the current task or command\nHelp"),
    AFX_STRING(ID_CONTEXT_HELP, "Shows help on the button, menu or window clicked next\nHelp"),
    AFX_STRING(ID_EDIT_UNDO, "Takes back the last action\nUndo"),
    AFX_STRING(ID_EDIT_CUT, "Moves the selection to the Clipboard\nCut"),
    AFX_STRING(ID_EDIT_COPY, "Copies the selection to the Clipboard\nCopy"),
    AFX_STRING(ID_EDIT_PASTE, "Inserts the Clipboard's contents\nPaste"),
    AFX_STRING(ID_EDIT_PASTE_SPECIAL, "Inserts the Clipboard's contents in a chosen format\nPaste Special"),
    AFX_STRING(ID_OLE_INSERT_NEW, "Inserts a new embedded object\nNew Object"),
    AFX_STRING(ID_OLE_EDIT_LINKS, "Edits the linked objects\nEdit Links"),
    AFX_STRING(ID_NEXT_PANE, "Moves to the next pane of the window\nNext Pane"),
    AFX_STRING(ID_PREV_PANE, "Moves to the previous pane of the window\nPrevious Pane"),
};
AFX_MODULE_RESOURCES thePrompts(kPrompts);

}  // namespace
