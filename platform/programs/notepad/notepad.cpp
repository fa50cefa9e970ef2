// The text viewer: "notepad.exe FILE" shows the file read-only in a window
// titled with its name until the window is closed.  Without a display it
// says why on standard error and ends with code 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool haveDisplay() {
  return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY") || getenv("QT_QPA_PLATFORM");
}

bool readText(const char *path, std::string &text) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) text.append(buf, got);
  CloseHandle(f);
  // The edit control shows line ends as CR LF.
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) shown += '\r';
    shown += text[i];
  }
  text.swap(shown);
  return true;
}

LRESULT CALLBACK frameProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (HWND edit = GetWindow(wnd, GW_CHILD)) MoveWindow(edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "notepad: no file named\n");
    return 1;
  }
  const char *path = argv[1];
  std::string text;
  if (!readText(path, text)) {
    fprintf(stderr, "notepad: cannot read %s\n", path);
    return 1;
  }
  if (!haveDisplay()) {
    fprintf(stderr, "notepad: no display to show %s\n", path);
    return 1;
  }
  std::string name = path;
  size_t cut = name.find_last_of("\\/");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = frameProc;
  wc.lpszClassName = "KNotepad";
  RegisterClassA(&wc);
  HWND frame = CreateWindowA("KNotepad", name.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640,
                             480, nullptr, nullptr, nullptr, nullptr);
  if (!frame) {
    fprintf(stderr, "notepad: cannot open a window\n");
    return 1;
  }
  RECT rc;
  GetClientRect(frame, &rc);
  CreateWindowA("EDIT", text.c_str(),
                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL,
                0, 0, rc.right, rc.bottom, frame, nullptr, nullptr, nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
