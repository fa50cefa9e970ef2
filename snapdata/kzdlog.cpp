// Event lines of the snapshot data model.
#include "kzdlog.h"

#include <cstdio>

#include "eventlog.h"

void kzdPost(int type, const CObject *sender, const char *source, int line, const char *format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  CKEventLog::PostEventMessage(tagEventMessageTypes(type), nullptr, sender, source, line, "%s", text);
}
