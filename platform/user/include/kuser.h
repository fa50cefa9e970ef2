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

struct ResourceTable {
  std::vector<DialogTemplate> dialogs;
  std::vector<ImageResource> icons;
  std::vector<ImageResource> cursors;
  std::vector<std::pair<UINT, std::string>> strings;
};

// The module (shared library or program) that holds an address.
HINSTANCE moduleOf(const void *address);
// The running program's module.
HINSTANCE programModule();
// Adds resources to a module's table (later entries with the same id replace earlier ones).
void addResources(HINSTANCE module, const ResourceTable &table);

// Registers a table at load time: `static kuser::Resources res(kuser::thisModule(), {...});`
struct Resources {
  Resources(HINSTANCE module, const ResourceTable &table) { addResources(module, table); }
};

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

// Draws a window with its children into a PNG file; FALSE when it cannot.
bool grabWindow(HWND wnd, const std::string &pngPath);
// The pixel at (x, y) of a window's client area as shown (children included).
COLORREF windowPixel(HWND wnd, int x, int y);
// Display depth in bits per pixel (machine setting "DisplayDepth", 24 by default).
int displayDepth();
// Delivers a mouse event through the toolkit at client point (x, y) of a
// top-level window, as a user's click or move would (masks and capture apply).
// kind: WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP.
void injectMouse(HWND topLevel, UINT kind, int x, int y);
// Delivers a key press (and release) through the toolkit to the focus window.
void injectKey(int virtualKey, const std::string &text = "", bool shift = false, bool control = false);
// Runs the thread's message loop for a while (tests): dispatches every message
// that arrives until `ms` milliseconds of the process clock have passed or the
// predicate holds.
void pumpMessages(int ms, const std::function<bool()> &until = nullptr);

}  // namespace kuser
