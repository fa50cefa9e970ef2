// The agent's command line: "/CLOSE", "/QUIET", "/LOG" with an optional
// "=" and level, the rest being the Client Data Path.
#include <cstring>

#include "agent.h"

namespace {
// Removes the first occurrence of word; its position, or null when absent.
char *removeWord(char *line, const char *word) {
  char *at = strstr(line, word);
  if (at) memmove(at, at + strlen(word), strlen(at + strlen(word)) + 1);
  return at;
}
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void agentTakeSwitches(char *line, int *level, int *close, int *quiet) {
  if (removeWord(line, "/CLOSE")) *close = 1;
  if (removeWord(line, "/QUIET")) *quiet = 1;
  char *log = strstr(line, "/LOG");
  if (!log) return;
  char *eq = strchr(log + 4, '=');
  if (!eq) {
    removeWord(log, "/LOG");
    return;
  }
  char *p = eq + 1;
  while (isBlank(*p)) ++p;
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value < 1000000) value = value * 10 + (*p - '0');
  *level = int(value);
  while (isBlank(*p)) ++p;
  memmove(log, p, strlen(p) + 1);
}

int agentIsBlank(const char *line) {
  for (; *line; ++line)
    if (!isBlank(*line)) return 0;
  return 1;
}

void agentTrim(char *line) {
  char *start = line;
  while (isBlank(*start)) ++start;
  size_t n = strlen(start);
  while (n && isBlank(start[n - 1])) --n;
  memmove(line, start, n);
  line[n] = 0;
}
