// The scaffolding of the list window benchmarks: an application whose list
// windows go through one template, an offscreen main frame on a machine
// folder of the bench's own (tool bar control registered), and one list
// window of a given view.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dlgtempl.h"
#include "kbench.h"
#include "kframes.h"
#include "kstdapp.h"
#include "kuser.h"

namespace kbench {

class ListApp : public CKStdApp {
 public:
  explicit ListApp(const char *name) : CKStdApp(name) {}
  CVirtualDialogDocTemplate *m_pTemplate = nullptr;
  CDocumentPage *CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass, CRuntimeClass *docClass,
                                     UINT id, CRuntimeClass *frameClass, BOOL visible) override {
    return m_pTemplate->CreateVirtualDialog(folder, viewClass, docClass, id, frameClass, visible);
  }
};

class MainFrame : public CKMDIFrameWnd {
 public:
  void SetTopDialogBar(CControlBar *) override {}
};

class Folder : public CDocumentFolder {
 public:
  Folder() { m_bAutoDelete = FALSE; }
};

// One list window of view class V in document class docClass, for the run of a bench.
template <class V>
class ListWindow {
 public:
  // Sets up the machine folder and the main frame; view() is NULL when something failed.
  ListWindow(ListApp &app, CRuntimeClass *viewClass, CRuntimeClass *docClass) : app_(app) {
    if (!mkdtemp(dir_)) return;
    made_ = true;
    setenv("K_MACHINE_DIR", dir_, 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (chdir(K_OUT_DIR) != 0 || !registerModule("VUZARU.OCX")) {
      std::fprintf(stderr, "cannot register the tool bar's control\n");
      return;
    }
    main = new MainFrame;
    if (!main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768))) return;
    app_.m_pMainWnd = main;
    app_.m_pTemplate = new CVirtualDialogDocTemplate;
    page_ = app_.m_pTemplate->CreateVirtualDialog(&folder_, viewClass, docClass, 0, nullptr, TRUE);
    if (!page_) return;
    POSITION pos = page_->GetFirstViewPosition();
    view_ = dynamic_cast<V *>(page_->GetNextView(pos));
    kuser::pumpMessages(50);
  }
  ListWindow(const ListWindow &) = delete;
  ListWindow &operator=(const ListWindow &) = delete;
  ~ListWindow() {
    if (page_) page_->OnCloseDocument();
    app_.m_pMainWnd = nullptr;
    if (main) main->DestroyWindow();
    if (made_) std::filesystem::remove_all(dir_);
  }
  V *view() const { return view_; }
  MainFrame *main = nullptr;

 private:
  ListApp &app_;
  char dir_[32] = "/tmp/kbench-XXXXXX";
  bool made_ = false;
  Folder folder_;
  CDocumentPage *page_ = nullptr;
  V *view_ = nullptr;
};

}  // namespace kbench
