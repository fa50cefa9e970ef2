// A small windowed program on the WINMAIN entry for the test driver's tests:
// "Ask" shows a yes/no box and writes the answer into the edit; command 200
// asks for a file to open and writes the path (or "cancelled"); closing the
// window ends the program with code 0.
#include "commctrl.h"
#include "commdlg.h"
#include "windows.h"

namespace {

HWND g_edit;

LRESULT CALLBACK proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_COMMAND:
      if (LOWORD(wp) == 101 && HIWORD(wp) == BN_CLICKED) {
        int a = MessageBoxA(h, "Proceed?", "Probe", MB_YESNO | MB_ICONQUESTION);
        SetWindowTextA(g_edit, a == IDYES ? "yes" : "no");
        return 0;
      }
      if (LOWORD(wp) == 200) {
        char file[260] = "start.txt";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = h;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = "Open a probe file";
        SetWindowTextA(g_edit, GetOpenFileNameA(&ofn) ? file : "cancelled");
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(h, m, wp, lp);
}

HWND child(const char *cls, const char *text, DWORD style, int x, int y, int w, int hgt, HWND parent, int id) {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, hgt, parent, HMENU(INT_PTR(id)),
                         nullptr, nullptr);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = "KDriverProbe";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "KDriverProbe", "Driver probe", WS_OVERLAPPEDWINDOW, 10, 10, 420, 320, nullptr,
                              nullptr, instance, nullptr);
  child("Button", "Ask", BS_PUSHBUTTON, 10, 10, 80, 24, main, 101);
  g_edit = child("Edit", "", WS_BORDER | ES_AUTOHSCROLL, 100, 10, 200, 24, main, 102);
  HWND list = child("ListBox", "", WS_BORDER | LBS_NOTIFY, 10, 40, 120, 60, main, 103);
  SendMessageA(list, LB_ADDSTRING, 0, LPARAM("alpha"));
  SendMessageA(list, LB_ADDSTRING, 0, LPARAM("beta"));
  HWND combo = child("ComboBox", "", CBS_DROPDOWNLIST, 140, 40, 120, 100, main, 104);
  SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("one"));
  SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("two"));
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  HWND check = child("Button", "Check", BS_AUTOCHECKBOX, 270, 40, 100, 24, main, 105);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  HWND lv = child(WC_LISTVIEWA, "", LVS_REPORT | WS_BORDER, 10, 110, 200, 100, main, 106);
  const char *heads[] = {"Name", "Size"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 90;
    col.pszText = const_cast<char *>(heads[c]);
    SendMessageA(lv, LVM_INSERTCOLUMNA, WPARAM(c), LPARAM(&col));
  }
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.pszText = const_cast<char *>("file.txt");
  SendMessageA(lv, LVM_INSERTITEMA, 0, LPARAM(&it));
  it.iSubItem = 1;
  it.pszText = const_cast<char *>("42");
  SendMessageA(lv, LVM_SETITEMTEXTA, 0, LPARAM(&it));
  HWND tree = child(WC_TREEVIEWA, "", TVS_HASBUTTONS | WS_BORDER, 220, 110, 180, 100, main, 107);
  TVINSERTSTRUCTA ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<char *>("Root");
  HTREEITEM root = HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&ins)));
  ins.hParent = root;
  ins.item.pszText = const_cast<char *>("Leaf");
  SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&ins));
  ShowWindow(main, show);
  UpdateWindow(main);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}
