// Appends how it was started to the file $K_TOOL_RECORD: "arg <text>" per
// argument, "env <entry>" per environment entry, "stdin <text>" for what
// waited on standard input, then "stdin-hex" (the same in hex), "stdin-kind"
// (pipe, tty or other), "stdin-eof" (1 when the writer had closed it), one
// "fd <n> <target>" per open descriptor, and "end".
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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
  env.close();
  std::string input;
  bool eof = false;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 200) > 0 && (p.revents & (POLLIN | POLLHUP))) {
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    char buf[4096];
    ssize_t n;
    while ((n = read(STDIN_FILENO, buf, sizeof buf)) > 0) input.append(buf, size_t(n));
    eof = n == 0;
  }
  out << "stdin " << input << "\n";
  out << "stdin-hex ";
  for (unsigned char c : input) {
    char h[3];
    snprintf(h, sizeof h, "%02x", c);
    out << h;
  }
  struct stat st;
  const char *kind = fstat(STDIN_FILENO, &st) != 0 ? "none"
                     : S_ISFIFO(st.st_mode)       ? "pipe"
                     : isatty(STDIN_FILENO)       ? "tty"
                                                  : "other";
  out << "\nstdin-kind " << kind << "\nstdin-eof " << (eof ? 1 : 0) << "\n";
  if (DIR *d = opendir("/proc/self/fd")) {
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] == '.' || atoi(e->d_name) == dirfd(d)) continue;
      char target[512] = {};
      std::string path = std::string("/proc/self/fd/") + e->d_name;
      ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
      out << "fd " << e->d_name << " " << (n > 0 ? target : "?") << "\n";
    }
    closedir(d);
  }
  out << "end\n";
  std::ofstream(file, std::ios::app) << out.str();
  return 0;
}
