// Stand-in for the installer that SETUPRUN starts: it installs nothing.  It
// records each run (its arguments and current folder) as one line appended
// to the file that K_SETUP_LOG names, and ends with the exit code that
// K_SETUP_EXIT gives (0 when unset).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
  const char *log = getenv("K_SETUP_LOG");
  if (log && *log) {
    char cwd[PATH_MAX];
    std::string line = "cwd=";
    line += getcwd(cwd, sizeof cwd) ? cwd : "?";
    line += " argc=" + std::to_string(argc);
    for (int i = 1; i < argc; ++i) line += std::string(" [") + argv[i] + "]";
    if (FILE *f = fopen(log, "a")) {
      fprintf(f, "%s\n", line.c_str());
      fclose(f);
    }
  }
  const char *code = getenv("K_SETUP_EXIT");
  return code ? atoi(code) : 0;
}
