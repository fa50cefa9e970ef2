// The console and the PCs the PC dialogs' tests talk to, in the test
// process: a console node on a private machine folder, a PC endpoint with
// the test's handler (FAKE) listening on its own, and a stranger's
// endpoint; message boxes are collected.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "driven_dialog.h"
#include "kcolors.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zdcomms.h"
#include "zdnode.h"

namespace hostviewtest {

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

class CNodeApp : public CKStdApp {
 public:
  CNodeApp() : CKStdApp("KTEST") {}
  void setNode(CZdNodeConsole *node) { m_pNode = node; }
};

// A private machine folder, the product colours and a console node on it;
// null when the node does not start.
inline CZdNodeConsole *startConsoleNode(CZdIO *sink) {
  static ktest::MachineEnvironment env;
  env.SetUp();
  static CKColors colors;
  CClientDC dc(nullptr);
  colors.InitPalette("", &dc);
  std::filesystem::create_directories(ktest::machineDir() + "/cdp");
  auto *node = new CZdNodeConsole((ktest::machineDir() + "/cdp").c_str());
  if (node->init(sink, "") != 0 || node->initComms() != 0) return nullptr;
  return node;
}

template <class FAKE>
class PcDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    node = startConsoleNode(&sink);
    ASSERT_NE(node, nullptr);
    app().setNode(node);
    ASSERT_EQ(pcEp.init(ZD_ROLE_CONSOLE), 0);
    pcEp.add(&pc);
    poller = new Poller(pcEp);
    ASSERT_EQ(strangerEp.init(ZD_ROLE_CONSOLE), 0);
  }
  static void TearDownTestSuite() {
    delete poller;
    pcEp.remove(&pc);
    pcEp.shutdown();
    strangerEp.shutdown();
    app().setNode(nullptr);
    if (node) node->shutdown();
  }
  void SetUp() override {
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    pcId = tagZDNODEID{};
    pcId.ipAddress = pcEp.nodeInfo().ipAddress();
    pcId.port = pcEp.nodeInfo().port();
    strcpy(pcId.userName, "ann");
    strcpy(pcId.hostName, "PC1");
    strcpy(pcId.domainName, "WORK");
    handlersBefore = handlers();
  }
  void TearDown() override { kuser::setMessageBoxHook(nullptr); }
  static int handlers() { return node->comms()->msgHandlers().GetCount(); }
  // Whether the handlers are back to those before the test within about
  // three seconds, waiting without taking messages.
  bool handlersBackWithoutPumping() const {
    for (int i = 0; i < 150; ++i, Sleep(20))
      if (handlers() == handlersBefore) return true;
    return false;
  }
  // The application object of the test program.
  static CNodeApp &app() { return *static_cast<CNodeApp *>(AfxGetApp()); }

  static inline QuietSink sink;
  static inline CZdNodeConsole *node = nullptr;
  static inline FAKE pc;
  static inline CZdComms pcEp{&sink};
  static inline CZdComms strangerEp{&sink};
  static inline Poller *poller = nullptr;
  tagZDNODEID pcId{};
  std::vector<std::string> boxes;
  int handlersBefore = 0;
};

}  // namespace hostviewtest
