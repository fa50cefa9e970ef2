// "telnet.exe": Debian's telnet in a window of its own, or in this terminal.
#include "launch.h"

int main(int argc, char **argv) {
  std::vector<std::string> args{"/usr/bin/telnet"};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  return klaunch::run("telnet.exe", "Telnet", args);
}
