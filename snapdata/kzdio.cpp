// The console's communications sink.
#include "kzdio.h"

#include "eventlog.h"

namespace {

const char kCatcher[] = "KIO";

tagEventMessageTypes typeOfLevel(int level) {
  switch (level) {
    case ZD_TRACE_ERROR:
    case ZD_TRACE_EVENT:
      return EVT_WARNING;
    case ZD_TRACE_DISCOVERY:
      return EVT_ALERT;
    case ZD_TRACE_MESSAGE:
      return EVT_DEBUG;
    default:  // socket detail and anything finer
      return EVT_EVENT;
  }
}

}  // namespace

CKZdIO::CKZdIO() {}
CKZdIO::~CKZdIO() {}

short CKZdIO::notify(CZdComms *, void *&, CZdCommsMsgs *) { return 0; }

int CKZdIO::debug(CZdBase *object, int level, const char *file, int line, const char *text) {
  tagEventMessageTypes type = typeOfLevel(level);
  if (level != ZD_TRACE_ERROR || !object) {
    CKEventLog::PostEventMessage(type, nullptr, kCatcher, file, line, "%s", text ? text : "");
    return 0;
  }
  // The error report: the status and its system error, then the call sites
  // from the innermost out.
  if (object->lastError() == ZD_ERR_UNINITIALIZED) return 0;
  CKEventLog::PostEventMessage(type, nullptr, kCatcher, file, line, "%s (%d)", CZdIO::rc(object->lastError()),
                               int(object->extError()));
  for (int pos = object->locusDepth() - 1; pos >= 0; --pos)
    CKEventLog::PostEventMessage(type, nullptr, kCatcher, file, line, "\t%s", CZdIO::locus(object->locus(pos)));
  return 0;
}

void CKZdIO::sendItOnOut(const char *) {}
