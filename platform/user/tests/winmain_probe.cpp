// A program on the WINMAIN entry: prints the command line it was handed.
#include <cstdio>
#include "windows.h"

int WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int) {
  std::printf("[%s] prev=%d same=%d\n", cmdLine, prev != nullptr, instance == GetModuleHandleA(nullptr));
  return 7;
}
