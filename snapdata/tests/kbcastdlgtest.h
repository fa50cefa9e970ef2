// Helpers of the broadcast dialog's network tests: HOSTWARD agents on the
// harness PCs, their ports, the dialog's entries and list boxes.
#pragma once
#include <afxwin.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "kbcastdlg.h"
#include "zdcomms.h"
#include "zdnode.h"

#include "../../testsupport/netns_child.h"

namespace bcast {

inline USHORT portInLog(const std::string &log) {
  std::smatch m;
  if (!std::regex_search(log, m, std::regex("Connected as [^\\n]*, ([0-9]+)\\)"))) return 0;
  return USHORT(atoi(m[1].str().c_str()));
}

// A candidate's text: "user, host (address, port)".
inline std::string entryOf(const std::string &host, ULONG ip, USHORT port) {
  char text[160];
  snprintf(text, sizeof text, "root, %s (%s, %hu)", host.c_str(), CZdNodeInfo::ipAddress(ip), port);
  return text;
}

inline std::vector<std::string> texts(CListBox &list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString t;
    list.GetText(i, t);
    out.push_back(LPCSTR(t));
  }
  return out;
}

inline std::string joined(const std::vector<std::string> &v) {
  std::string s;
  for (auto &t : v) s += "[" + t + "]";
  return s;
}

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

// The environment of the harness's programs on PCs 1 to pcs: a faster
// clock and each PC's C drive as a share.
inline void agentEnv(int pcs) {
  setenv("K_CLOCK_SCALE", "10", 1);
  std::string unc;
  for (int i = 1; i <= pcs; ++i) unc += "\\\\PC" + std::to_string(i) + "\\C=/;";
  setenv("K_UNC", unc.c_str(), 1);
}

// HOSTWARD of binDir on a PC with its Client Data Path, its standard error
// into the PC's folder; setup sets its environment.
inline pid_t startAgent(int pc, const std::string &binDir, const std::string &cdp,
                        const std::function<void()> &setup) {
  std::string err = netns::pcDir(pc) + "/agent.err";
  unlink((netns::pcDir(pc) + "/hostward.log").c_str());
  return netns::startProgram({"/bin/bash", netns::env("K_NETNS"), "exec", netns::env("K_NETNS_ID"),
                              std::to_string(pc), "--", "/bin/bash", "-c", "exec \"$0\" \"$1\" 2>\"$2\"",
                              binDir + "/HOSTWARD", cdp, err},
                             setup);
}

// The agent's log once it holds text (or after seconds).
inline std::string waitLog(int pc, const std::string &text, int seconds = 60) {
  std::string log;
  for (int i = 0; i < seconds * 10; ++i) {
    log = netns::fileText(netns::pcDir(pc) + "/hostward.log");
    if (log.find(text) != std::string::npos) break;
    usleep(100000);
  }
  return log;
}

}  // namespace bcast
