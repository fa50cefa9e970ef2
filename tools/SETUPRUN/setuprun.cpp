// SETUPRUN: started from an installation medium, runs the installer
// "orvane\setup" beside it and ends with the installer's exit code.
#include <windows.h>

#include <cstdio>

#include "installer.h"

int main(int argc, char **argv) {
  if (argc > 1 || argc < 1 || !argv[0]) return 0;
  std::optional<std::string> installer = InstallerPath(argv[0]);
  if (!installer) return 0;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(installer->c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    fprintf(stderr, "Unable to start %s\n", installer->c_str());
    return 1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  if (!GetExitCodeProcess(pi.hProcess, &code)) code = 1;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return int(code);
}
