// Services of the USER/GDI stand-in itself (not platform API): resource
// tables of a module, test hooks for message boxes and sounds, window grabs.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "windows.h"

namespace kuser {

// One control of a dialog template; geometry in dialog units.
struct DialogItem {
  int id;
  std::string cls;   // "STATIC", "BUTTON", "EDIT", or a registered class
  std::string text;
  DWORD style;       // WS_CHILD and WS_VISIBLE are implied unless WS_POPUP
  short x, y, cx, cy;
  DWORD exStyle = 0;
  bool hidden = false;  // created without WS_VISIBLE
};

// A dialog template: found by its id (or name) in the module that added it.
struct DialogTemplate {
  int id;
  std::string caption;
  std::string font;  // face name; empty uses the system font
  int pointSize;
  DWORD style;
  short x, y, cx, cy;
  std::vector<DialogItem> items;
  DWORD exStyle = 0;
  std::string name;  // set to find the template by name instead of id
};

// An icon or cursor resource: artwork file in the program's folder (PNG or
// BMP), or, when the file is empty or missing, the look of a stock one.
struct ImageResource {
  int id;
  std::string file;
  LPCSTR stock = nullptr;  // IDI_... or IDC_...
  int hotX = 0, hotY = 0;
};

// A menu item; a non-empty `popup` makes it a pop-up, an item without text and id a separator.
struct MenuItem {
  std::string text;  // "&Open\tCtrl+O"
  UINT id = 0;
  UINT flags = 0;    // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, ...
  std::vector<MenuItem> popup;
};

struct MenuResource {
  int id;
  std::vector<MenuItem> items;
};

struct AccelResource {
  int id;
  std::vector<ACCEL> entries;
};

// A bitmap resource: the name of an artwork file (BMP or PNG) in the program's folder.
struct BitmapResource {
  int id;
  std::string file;
  std::string name;  // set to find it by name instead of id
};

struct ResourceTable {
  std::vector<DialogTemplate> dialogs;
  std::vector<ImageResource> icons;
  std::vector<ImageResource> cursors;
  std::vector<std::pair<UINT, std::string>> strings;
  std::vector<MenuResource> menus;
  std::vector<AccelResource> accelerators;
  std::vector<BitmapResource> bitmaps;
};

// A raw entry of a module's store: type and name as MAKEINTRESOURCE or text,
// data as the type lays it out (RT_STRING: NUL-terminated text, size without the NUL).
struct RawResource {
  LPCSTR lpszType;
  LPCSTR lpszName;
  const void *pData;
  UINT nSize;
};

// The module (shared library or program) that holds an address.
HINSTANCE moduleOf(const void *address);
// The running program's module.
HINSTANCE programModule();
// Adds resources to a module's table (later entries with the same id replace earlier ones).
void addResources(HINSTANCE module, const ResourceTable &table);

// Registers a table at load time: `static kuser::Resources res(kuser::thisModule(), {...});`
// The table is withdrawn when the object goes (the module is unloaded).
struct Resources {
  Resources(HINSTANCE module, const ResourceTable &table);
  ~Resources();
  Resources(const Resources &) = delete;
  Resources &operator=(const Resources &) = delete;
};

// Raw entries filed under a module for `owner` (kept by pointer: static data),
// withdrawn by removeRaw(owner).
void addRaw(const void *owner, HINSTANCE module, const RawResource *entries, UINT count);
void removeRaw(const void *owner);

// The one look-up of the module store.  Types: RT_STRING, RT_DIALOG, RT_MENU,
// RT_ACCELERATOR, RT_BITMAP, RT_ICON/RT_GROUP_ICON, RT_CURSOR/RT_GROUP_CURSOR,
// or any type of raw entries.  No module: the program.
bool hasResource(HINSTANCE module, LPCSTR name, LPCSTR type);
// The raw entry (strings included), NULL when absent.
const RawResource *findRaw(HINSTANCE module, LPCSTR name, LPCSTR type);
// The module that has it: `first`, then every module in the order it first registered.
HINSTANCE findResourceModule(LPCSTR name, LPCSTR type, HINSTANCE first);
bool findString(HINSTANCE module, UINT id, std::string &out);
bool findDialog(HINSTANCE module, LPCSTR name, DialogTemplate &out);
bool findMenu(HINSTANCE module, LPCSTR name, MenuResource &out);
bool findBitmap(HINSTANCE module, LPCSTR name, BitmapResource &out);
// Tests: takes every entry of that type and name out of a module's tables, as
// if it had never been registered (no module: the program); how many it took.
int removeResource(HINSTANCE module, LPCSTR name, LPCSTR type);

// Test hook for the open and save file dialogs: gets the dialog's title,
// initial folder, initial name and filter ("Text (*.txt)|*.txt"); returns the
// chosen path (platform form or Linux path), empty for Cancel.
struct FileDialogRequest {
  bool save;
  std::string title, initialDir, fileName, filter, defExt;
  DWORD flags;
};
using FileDialogHook = std::function<std::string(const FileDialogRequest &request)>;
void setFileDialogHook(FileDialogHook hook);

// Test hook for pop-up menus: returns the command chosen (0: none).
using MenuHook = std::function<UINT(HMENU menu, HWND owner, int x, int y)>;
void setMenuHook(MenuHook hook);

namespace {
// The module of the translation unit that calls it.
inline HINSTANCE thisModule() {
  static const char marker = 0;
  return moduleOf(&marker);
}
}  // namespace

// Test hook for message boxes: called instead of showing one; returns the answer.
using MessageBoxHook = std::function<int(HWND owner, const std::string &text, const std::string &caption, UINT type)>;
void setMessageBoxHook(MessageBoxHook hook);
// Test hook for sounds.
using MessageBeepHook = std::function<void(UINT type)>;
void setMessageBeepHook(MessageBeepHook hook);
// Test hook for WinHelp: gets the help file, command and data.
using WinHelpHook = std::function<void(HWND owner, const std::string &file, UINT command, ULONG_PTR data)>;
void setWinHelpHook(WinHelpHook hook);

// Test hook for the print and print-setup dialogs: gets the settings the dialog
// would show, changes them as a user would and returns true for OK.
struct PrintDialogRequest {
  bool setup;                         // the Print Setup dialog
  DWORD flags;                        // PRINTDLG flags as the caller set them
  std::vector<std::string> printers;  // printers of the machine; none: only a PDF file
  std::string printer;                // empty: print into the PDF file below
  std::string outputFile;
  int orientation;                    // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
  int paper;                          // DMPAPER_A4, DMPAPER_LETTER, ...
  DWORD range;                        // PD_ALLPAGES, PD_SELECTION or PD_PAGENUMS
  int fromPage, toPage, minPage, maxPage;
};
using PrintDialogHook = std::function<bool(PrintDialogRequest &request)>;
void setPrintDialogHook(PrintDialogHook hook);
// A device context with the page metrics of a printer DC that draws a page,
// scaled to the bitmap's width, onto `page` (print preview).  DeleteDC ends it.
HDC createPreviewDC(HDC printer, HBITMAP page);

// Draws a window with its children into a PNG file; FALSE when it cannot.
bool grabWindow(HWND wnd, const std::string &pngPath);
// A pixel of a window's non-client frame as drawn here, in window coordinates.
COLORREF framePixel(HWND wnd, int x, int y);
// The pixel at (x, y) of a window's client area as shown (children included).
COLORREF windowPixel(HWND wnd, int x, int y);
// Every pixel of a window's client area as shown, row by row, in one grab; false without a window.
bool windowPixels(HWND wnd, std::vector<COLORREF> &pixels, int &width, int &height);
// The calling thread's caret: its owner, size and whether it is shown; false when there is none.
bool caretOf(HWND &owner, SIZE &size, bool &visible);
// Display depth in bits per pixel (machine setting "DisplayDepth", 24 by default).
int displayDepth();
// Delivers a mouse event through the toolkit at client point (x, y) of a
// top-level window, as a user's click or move would (masks and capture apply).
// kind: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK (the second press
// of a double click), WM_RBUTTONDOWN, WM_RBUTTONUP.
void injectMouse(HWND topLevel, UINT kind, int x, int y);
// Delivers a key press (and release) through the toolkit to the focus window.
void injectKey(int virtualKey, const std::string &text = "", bool shift = false, bool control = false,
               bool alt = false);
// Test driver of a whole program: listens on the Unix socket that K_UI_DRIVER
// names, when it does (the program entry calls it).  False when not started.
bool startUiDriver();
// How the driver reads a hosted control's property by dispatch identifier
// (set by the control host): false when the window hosts no such property.
using DriverPropertyReader = std::function<bool(HWND wnd, long dispid, std::string &value)>;
void setDriverPropertyReader(DriverPropertyReader reader);
// Runs the thread's message loop for a while (tests): dispatches every message
// that arrives until `ms` milliseconds of the process clock have passed or the
// predicate holds.
void pumpMessages(int ms, const std::function<bool()> &until = nullptr);

}  // namespace kuser
