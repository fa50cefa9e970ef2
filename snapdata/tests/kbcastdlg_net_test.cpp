// The broadcast dialog on a console PC (scripts/netns) with HOSTWARD agents
// on two other PCs of the segment: the scan lists both agents, Select All
// moves them, a send reaches the live agent and reports the ended one.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../colorkit/tests/colorkit_fixture.h"
#include "kbcastdlgtest.h"
#include "kuser.h"
#include "zdmsgnode.h"

namespace {

using netns::env;
using netns::exists;
using netns::fails;

CWinApp theApp("KBCASTNET");

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

std::string readAll(const std::string &path) { return netns::fileText(path); }
using bcast::joined;
using bcast::texts;
using bcast::Sink;

std::string entryOf(int pc, USHORT port) { return bcast::entryOf("PC" + std::to_string(pc), pcAddress(pc), port); }

const UINT WM_STEP = WM_APP + 7;

// Drives the dialog from inside its modal loop, one step per posted message.
class DrivenDialog : public CBroadcastDialog {
 public:
  DrivenDialog(CZdNodeBase *node, USHORT port1, USHORT port3)
      : CBroadcastDialog(node, nullptr, nullptr, nullptr), m_node(node), m_port1(port1), m_port3(port3) {}

  std::set<std::string> statuses;
  std::vector<std::string> candidates, afterSelectAll, afterSend, afterMove, afterSecondSend;
  bool grabbed = false;
  int imagePixels = 0, facePixels = 0, wrongPixels = 0;
  std::vector<std::string> afterTooLong;
  std::string okAfterTooLong;
  std::string okAfterSend, okAfterMove, okAfterSecondSend;
  // With both lists emptied, a change of the text disables and clears it.
  bool editEnabledWhenEmpty = true;
  std::string editTextWhenEmpty = "?";
  int waits = 0;

 protected:
  BOOL OnInitDialog() override {
    CBroadcastDialog::OnInitDialog();
    if (!m_strStatus.IsEmpty()) statuses.insert(LPCSTR(m_strStatus));
    PostMessage(WM_STEP);
    return TRUE;
  }
  void click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(id)->m_hWnd)); }
  std::string okText() {
    CString t;
    m_btnOK.GetWindowText(t);
    return LPCSTR(t);
  }
  // Each enabled round button shows its up image inside the mask, the
  // dialog's face outside it.
  void screenshot() {
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::string dir = std::string(K_OUT_DIR) + "/artefacts";
    std::filesystem::create_directories(dir);
    grabbed = kuser::grabWindow(m_hWnd, dir + "/broadcast_dialog.png");
    const COLORREF face = RGB(183, 187, 209);
    for (CRoundBitmapButton *b : {&m_btnFind, &m_btnCancel, &m_btnSelAll}) {
      CRect r;
      b->GetWindowRect(&r);
      ScreenToClient(&r);
      int ox = r.left + (r.Width() - 84) / 2, oy = r.top + (r.Height() - 18) / 2;
      for (CPoint p : {CPoint(4, 9), CPoint(79, 9), CPoint(8, 4)}) {
        if (kuser::windowPixel(m_hWnd, ox + p.x, oy + p.y) == ktest::artPixel("cigaru.bmp", p.x, p.y))
          ++imagePixels;
        else
          ++wrongPixels;
      }
      for (CPoint p : {CPoint(0, 0), CPoint(83, 17), CPoint(1, 16)}) {
        if (kuser::windowPixel(m_hWnd, ox + p.x, oy + p.y) == face)
          ++facePixels;
        else
          ++wrongPixels;
      }
    }
  }
  afx_msg LRESULT OnStep(WPARAM, LPARAM) {
    if (!m_strStatus.IsEmpty()) statuses.insert(LPCSTR(m_strStatus));
    switch (m_step) {
      case 0:
        if (m_staticStatus.IsWindowVisible() && ++waits < 1200) {
          Sleep(100);
          PostMessage(WM_STEP);
          return 0;
        }
        candidates = texts(m_listNotSelected);
        screenshot();
        click(IDC_BC_BTN_SEL_ALL);
        afterSelectAll = texts(m_listSelected);
        {
          // End PC3's agent now that the list is built.
          tagZDNODEID agent{};
          agent.ipAddress = pcAddress(3);
          agent.port = m_port3;
          CZdMsgShutdown m(m_node->comms(), &agent);
          m.run();
          Sleep(3000);
        }
        // Too long a text: the validation's message, nothing sent.
        m_editMessage.SetWindowText(std::string(513, 'x').c_str());
        click(IDOK);
        afterTooLong = texts(m_listSelected);
        okAfterTooLong = okText();
        m_editMessage.SetWindowText("Hello stations");
        click(IDOK);
        afterSend = texts(m_listSelected);
        okAfterSend = okText();
        // Move the reached agent back: the button reads Send again.
        for (int i = 0; i < m_listSelected.GetCount(); ++i)
          if (afterSend[size_t(i)].find("Success!") != std::string::npos) m_listSelected.SetCurSel(i);
        click(IDC_BC_BTN_DESEL_ONE);
        afterMove = texts(m_listSelected);
        okAfterMove = okText();
        click(IDOK);
        afterSecondSend = texts(m_listSelected);
        okAfterSecondSend = okText();
        m_listSelected.ResetContent();
        m_listNotSelected.ResetContent();
        m_editMessage.SetWindowText("Still here");
        editEnabledWhenEmpty = m_editMessage.IsWindowEnabled() != FALSE;
        {
          CString t;
          m_editMessage.GetWindowText(t);
          editTextWhenEmpty = LPCSTR(t);
        }
        click(IDOK);  // Done
        break;
    }
    ++m_step;
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CZdNodeBase *m_node;
  USHORT m_port1, m_port3;
  int m_step = 0;
};
BEGIN_MESSAGE_MAP(DrivenDialog, CBroadcastDialog)
  ON_MESSAGE(WM_STEP, OnStep)
END_MESSAGE_MAP()

int runConsole() {
  USHORT port1 = USHORT(atoi(env("K_PORT1").c_str())), port3 = USHORT(atoi(env("K_PORT3").c_str()));
  Sink sink;
  CZdNodeConsole node(cdp().c_str());
  if (node.init(&sink, "") != 0) return 11;
  if (node.initComms() != 0) return 12;
  std::vector<std::string> boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  {
    DrivenDialog dlg(&node, port1, port3);
    INT_PTR rc = dlg.DoModal();
    NETNS_CHECK(rc == IDOK, "DoModal %d", int(rc));
    // The change notice and OK each validate the text.
    bool validation = !boxes.empty();
    for (auto &b : boxes) validation = validation && b.find("512") != std::string::npos;
    NETNS_CHECK(validation, "message boxes: %zu %s", boxes.size(), boxes.empty() ? "" : boxes[0].c_str());
    NETNS_CHECK(dlg.afterTooLong == dlg.afterSelectAll && dlg.okAfterTooLong == "Send", "after 513 characters %s, %s",
                joined(dlg.afterTooLong).c_str(), dlg.okAfterTooLong.c_str());
    std::string e1 = entryOf(1, port1), e3 = entryOf(3, port3);
    NETNS_CHECK(dlg.candidates == (std::vector<std::string>{e1, e3}), "candidates %s",
                joined(dlg.candidates).c_str());
    NETNS_CHECK(dlg.grabbed && dlg.imagePixels == 9 && dlg.facePixels == 9 && dlg.wrongPixels == 0,
                "screenshot %d: %d image, %d face, %d wrong pixels", int(dlg.grabbed), dlg.imagePixels,
                dlg.facePixels, dlg.wrongPixels);
    NETNS_CHECK(dlg.afterSelectAll == dlg.candidates, "recipients %s", joined(dlg.afterSelectAll).c_str());
    // The master's segment list holds its own segment: it is scanned too,
    // and its PCs, already listed, are not listed twice.
    std::string seen;
    for (auto &t : dlg.statuses) seen += "[" + t + "]";
    NETNS_CHECK(dlg.statuses == (std::set<std::string>{"Scanning for segment masters...",
                                                       "Getting PC's from around the world..."}),
                "statuses seen: %s", seen.c_str());
    NETNS_CHECK(!dlg.isBlinking(), "still blinking");
    std::string error3;
    for (auto &t : dlg.afterSend)
      if (t.rfind(e3 + " **ERROR: \"", 0) == 0) error3 = t;
    NETNS_CHECK(dlg.afterSend.size() == 2 && dlg.afterSend[0] == e1 + " Success!" && !error3.empty() &&
                    std::regex_search(error3, std::regex("\\(-?[0-9]+\\)$")),
                "after the send %s", joined(dlg.afterSend).c_str());
    NETNS_CHECK(dlg.okAfterSend == "Done" && dlg.okAfterMove == "Send" && dlg.okAfterSecondSend == "Done",
                "OK read %s, %s, %s", dlg.okAfterSend.c_str(), dlg.okAfterMove.c_str(),
                dlg.okAfterSecondSend.c_str());
    NETNS_CHECK(dlg.afterMove == std::vector<std::string>{error3}, "after the move %s",
                joined(dlg.afterMove).c_str());
    NETNS_CHECK(dlg.afterSecondSend.size() == 1 && dlg.afterSecondSend[0].rfind(error3 + " **ERROR: \"", 0) == 0,
                "second send %s", joined(dlg.afterSecondSend).c_str());
    NETNS_CHECK(!dlg.editEnabledWhenEmpty && dlg.editTextWhenEmpty.empty(), "both lists empty: edit %s, \"%s\"",
                dlg.editEnabledWhenEmpty ? "enabled" : "disabled", dlg.editTextWhenEmpty.c_str());
  }
  kuser::setMessageBoxHook(nullptr);
  node.shutdown();
  fflush(stdout);
  return fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

void agentEnv() { bcast::agentEnv(3); }

pid_t startAgent(int pc) { return bcast::startAgent(pc, binDir(), cdp(), agentEnv); }
std::string waitLog(int pc, const std::string &text) { return bcast::waitLog(pc, text); }
USHORT portInLog(const std::string &log) { return bcast::portInLog(log); }

TEST(BroadcastDialogNet, ListsTheAgentsAndSendsToEach) {
  mkdir(cdp().c_str(), 0777);
  pid_t a1 = startAgent(1);
  std::string log1 = waitLog(1, "MAC Address is");
  USHORT port1 = portInLog(log1);
  ASSERT_NE(port1, 0) << log1;
  pid_t a3 = startAgent(3);
  std::string log3 = waitLog(3, "MAC Address is");
  USHORT port3 = portInLog(log3);
  ASSERT_NE(port3, 0) << log3;

  pid_t console = netns::startOnPc(2, g_exe, [&] {
    agentEnv();
    setenv("K_BCAST_ROLE", "console", 1);
    setenv("K_PORT1", std::to_string(port1).c_str(), 1);
    setenv("K_PORT3", std::to_string(port3).c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(console, 240), 0);
  // The ended agent is gone; the live one showed the text in its box.
  EXPECT_EQ(netns::waitChild(a3, 30), 0);
  std::string err1 = readAll(netns::pcDir(1) + "/agent.err");
  EXPECT_NE(err1.find("Hello stations"), std::string::npos) << err1;

  kill(a1, SIGTERM);
  netns::waitChild(a1, 30);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_BCAST_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
