// The processor clock helper: writes the clock in MHz, read from
// /proc/cpuinfo, as the first line of its standard output.  The argument
// (the processor generation) is accepted and not needed here.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int, char **) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) != 0) continue;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    double mhz = strtod(line.c_str() + colon + 1, nullptr);
    if (mhz > 0) {
      printf("%ld\n", long(mhz + 0.5));
      return 0;
    }
  }
  // No clock figure (some virtual machines and architectures): 0, unknown.
  printf("0\n");
  return 1;
}
