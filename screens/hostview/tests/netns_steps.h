// Steps that a test's console side and its orchestrating side share through
// files in the harness folder (K_NETNS_DIR).
#pragma once
#include <unistd.h>

#include <fstream>
#include <string>

#include "kuser.h"
#include "netns_child.h"

namespace hvsteps {

inline std::string syncFile(const std::string &name) { return netns::env("K_NETNS_DIR") + "/sync." + name; }
inline void signalStep(const std::string &name) { std::ofstream(syncFile(name)) << "\n"; }
// Pumps the thread's messages while it waits.
inline bool waitStep(const std::string &name, int seconds = 120) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (access(syncFile(name).c_str(), F_OK) == 0) return true;
    kuser::pumpMessages(100);
  }
  return false;
}
// The orchestrating side's wait, without messages (up to two minutes).
inline void awaitStep(const std::string &name) {
  for (int i = 0; i < 1200 && access(syncFile(name).c_str(), F_OK) != 0; ++i) usleep(100000);
}

}  // namespace hvsteps
