// What the replay tests share: the application and a main frame that
// records its top bar and the replay-mode calls.
#pragma once
#include <vector>

#include "conndoc.h"
#include "kframes.h"
#include "kstdapp.h"

namespace replaytest {

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("KTEST") {}
};

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  CControlBar *m_pTop = nullptr;
  std::vector<BOOL> m_replayModes;
  void SetTopDialogBar(CControlBar *bar) override { m_pTop = bar; }
  void OnSetReplayMode(BOOL replay) override { m_replayModes.push_back(replay); }
  void OnRefreshCurrentDocument(CConnectionDocument *) override {}
};

}  // namespace replaytest
