// The program entry: hands the command line to WinMain as the platform does
// (the arguments after the program name, joined by single blanks).
#include <string>
#include "windows.h"
#include "kuser.h"

int main(int argc, char **argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  kuser::startUiDriver();
  return WinMain(kuser::programModule(), nullptr, line.data(), SW_SHOWDEFAULT);
}
