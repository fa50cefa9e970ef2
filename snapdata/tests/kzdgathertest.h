// Helpers of the discovery tests: segment records, a window that records
// what the gatherers post, and checks of the posted lists.
#pragma once
#include <windows.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "kzdgather.h"
#include "zdmsgnode.h"

#include "../../testsupport/netns_child.h"

inline tagZDWANSEGLIST testSegment(ULONG ip, SHORT active, USHORT port = 0, const BYTE *mac = nullptr) {
  tagZDWANSEGLIST r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  r.ipAddress = ip;
  r.isActive = active;
  r.port = port;
  if (mac) memcpy(r.macAddress, mac, 6);
  return r;
}

class CTestSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
};

// What each window was posted, in order (null for the final message).
inline std::map<HWND, std::vector<CZdMasterCDPs *>> g_posted;

inline LRESULT recordGatherProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER && wp == PC_GATHER_WPARAM) {
    g_posted[h].push_back(reinterpret_cast<CZdMasterCDPs *>(lp));
    return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

// A hidden window of the recording class (registered on first use).
inline HWND recordingWindow() {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = recordGatherProc;
    wc.lpszClassName = "kGatherRecorder";
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExA(0, "kGatherRecorder", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

inline void pumpMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

inline void pumpUntil(const std::function<bool()> &done, int seconds) {
  for (int i = 0; i < seconds * 50 && !done(); ++i) {
    pumpMessages();
    usleep(20000);
  }
  pumpMessages();
}

inline bool finished(HWND w) { return !g_posted[w].empty() && g_posted[w].back() == nullptr; }

// Deletes what a window was posted and the window.
inline void dropWindow(HWND w) {
  for (auto *l : g_posted[w]) delete l;
  g_posted.erase(w);
  DestroyWindow(w);
}

inline const CZdMasterCDP *findEntry(const CZdMasterCDPs *list, ULONG ip) {
  void *pos = list->GetHeadPosition();
  while (pos) {
    const CZdMasterCDP *e = list->GetNext(pos);
    if (e->master.ipAddress == ip) return e;
  }
  return nullptr;
}

// The lists a window was posted (the final 0 checked to come once, last).
inline std::vector<CZdMasterCDPs *> listsOf(HWND w, size_t expected, const char *what) {
  std::vector<CZdMasterCDPs *> got = g_posted[w], lists;
  size_t zeros = 0;
  for (auto *l : got) (l ? lists.push_back(l) : void(++zeros));
  NETNS_CHECK(zeros == 1 && !got.empty() && got.back() == nullptr, "%s: %zu final messages", what, zeros);
  NETNS_CHECK(lists.size() == expected, "%s: %zu lists, %zu expected", what, lists.size(), expected);
  return lists;
}
