// Appends how it was started to the file $K_TOOL_RECORD: "arg <text>" per
// argument, "env <entry>" per environment entry, "stdin <text>" for what
// waited on standard input, then "end".
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv) {
  const char *file = getenv("K_TOOL_RECORD");
  if (!file) return 2;
  std::ostringstream out;
  for (int i = 0; i < argc; ++i) out << "arg " << argv[i] << "\n";
  std::ifstream env("/proc/self/environ", std::ios::binary);
  std::string entry;
  while (std::getline(env, entry, '\0')) out << "env " << entry << "\n";
  std::string input;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    char buf[4096];
    ssize_t n;
    while ((n = read(STDIN_FILENO, buf, sizeof buf)) > 0) input.append(buf, size_t(n));
  }
  out << "stdin " << input << "\nend\n";
  std::ofstream(file, std::ios::app) << out.str();
  return 0;
}
