// A module that leaves a marker file when it is loaded.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void leaveMarker() {
  if (const char *p = getenv("KTEST_MARKER"))
    if (FILE *f = fopen(p, "w")) fclose(f);
}
