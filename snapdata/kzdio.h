// The console's sink for the communications library: every trace becomes a
// line of the process's event log.
#pragma once
#include <zdbase.h>

class CKZdIO : public CZdIO {
 public:
  CKZdIO();
  ~CKZdIO() override;
  // The console handles no unsolicited message here: always 0.
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  // Levels 1 to 4 post the text; level 0 posts the status and the call-site trail.
  int debug(CZdBase *object, int level, const char *file, int line, const char *text) override;
  void sendItOnOut(const char *text);
};
